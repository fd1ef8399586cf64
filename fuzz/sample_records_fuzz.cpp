// Reads arbitrary bytes as the records of the sample file's own parts: the
// sample information (every version), the sample-ID control and the sample
// log, and a log entry. The first byte chooses the record; the rest is the
// record with its version byte. A record that was read must write exactly
// GetSize bytes; nothing may crash, hang or allocate without bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "sample/GasAdsSmpInfo.h"
#include "sample/NewSampleIDControl.h"
#include "sample/SampleLog.h"

namespace {

template <class T>
void ReadAndCheck(T& record, const std::string& bytes)
{
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    record.Read(is);
    std::ostringstream os(std::ios::out | std::ios::binary);
    record.Write(os);
    if (os.str().size() != record.GetSize())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
    case 0: {
        CGasAdsSmpInfo info;
        ReadAndCheck(info, bytes);
        info.GetSuffixIndex();
        info.ReplacePromptMarker(1, CStr(u"000-001"));
        break;
    }
    case 1: {
        NewSampleIDControl control;
        ReadAndCheck(control, bytes);
        control.FormatSampleID();
        control.GetCurrentSampleID();
        break;
    }
    case 2: {
        CSampleLog log;
        ReadAndCheck(log, bytes);
        break;
    }
    default: {
        CSampleLogItem item;
        ReadAndCheck(item, bytes);
        break;
    }
    }
    return 0;
}
