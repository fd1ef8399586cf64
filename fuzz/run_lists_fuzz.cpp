// Reads arbitrary bytes as a run's file list record (a one-entry and a
// three-entry list) and as the information record of a service-test file
// (every version). The first byte chooses the record; the rest is the record
// with its version byte. A record that was read must write exactly GetSize
// bytes and read back the same; nothing may crash, hang or allocate without
// bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "servicetest/AnalysisSamplesData.h"
#include "servicetest/ScrSampleInfo.h"

namespace {

template <class T>
std::string ReadAndCheck(T& record, const std::string& bytes)
{
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    record.Read(is);
    std::ostringstream os(std::ios::out | std::ios::binary);
    record.Write(os);
    if (os.str().size() != record.GetSize())
        std::abort();
    return os.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
    case 0:
    case 2: {
        const int nEntries = data[0] % 3 == 0 ? 3 : 1;
        CAnalysisSamplesData list(300, nEntries, 1, 0x48);
        const std::string written = ReadAndCheck(list, bytes);
        CAnalysisSamplesData again(300, nEntries, 1, 0x48);
        if (ReadAndCheck(again, written) != written)
            std::abort();
        if (list.CountLoadedEntries() != 0)
            std::abort();
        break;
    }
    default: {
        CScrSampleInfo info(0, static_cast<CFileManager*>(nullptr));
        const std::string written = ReadAndCheck(info, bytes);
        if (info.GetVersion() != CScrSampleInfo::kVersion)
            std::abort();
        CScrSampleInfo again(0, static_cast<CFileManager*>(nullptr));
        if (ReadAndCheck(again, written) != written)
            std::abort();
        break;
    }
    }
    return 0;
}
