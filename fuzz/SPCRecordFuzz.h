#pragma once
// The check of the process-control record targets: a record read from
// arbitrary bytes writes exactly GetSize bytes, and those bytes read back
// into a record that writes them again unchanged.
#include <cstdlib>
#include <sstream>
#include <string>

#include "core/DataContainer.h"

namespace halden::fuzz {

inline std::string WriteChecked(CDataContainer& record)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    record.Write(os);
    if (os.str().size() != record.GetSize())
        std::abort();
    return os.str();
}

template <class Make>
void CheckRecord(const std::string& bytes, Make make)
{
    auto first = make();
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    first->Read(is);
    const std::string written = WriteChecked(*first);
    auto second = make();
    std::istringstream again(written, std::ios::in | std::ios::binary);
    if (!second->Read(again))
        std::abort();
    if (WriteChecked(*second) != written)
        std::abort();
}

} // namespace halden::fuzz
