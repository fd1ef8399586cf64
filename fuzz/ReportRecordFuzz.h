#pragma once
// The check that the settings-record targets of report types share:
// arbitrary bytes read as the type's record (version byte first), then
// handed to its three older-record import hooks.
//
// A record that reads must write again with exactly GetSize bytes, and the
// written record must read back into a fresh type and write the same bytes.
// After each hook the type must still write a record of its GetSize.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "reports/framework/ReportType.h"

namespace halden::fuzz {

inline void CheckRecord(bool condition)
{
    if (!condition)
        std::abort();
}

template <class T>
std::string WrittenRecord(T& type)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    CheckRecord(type.Write(os) != 0);
    const std::string bytes = os.str();
    CheckRecord(bytes.size() == type.GetSize());
    return bytes;
}

// NewType makes a fresh type with its defaults.
template <class NewType>
void FuzzReportRecord(const std::uint8_t* data, std::size_t size, NewType newType)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    auto type = newType();
    std::istringstream is(input, std::ios::in | std::ios::binary);
    const bool bRead = type->Read(is) != 0;
    const std::string first = WrittenRecord(*type);
    if (bRead) {
        auto again = newType();
        std::istringstream back(first, std::ios::in | std::ios::binary);
        CheckRecord(again->Read(back) != 0);
        CheckRecord(WrittenRecord(*again) == first);
    }
    for (auto kind : {CEditReportType::LEGACY_VQT, CEditReportType::LEGACY_SM, CEditReportType::LEGACY_SI}) {
        auto hooked = newType();
        hooked->ImportLegacyOptions(kind, data, size);
        WrittenRecord(*hooked);
    }
}

} // namespace halden::fuzz
