// Fuzz target: arbitrary bytes read as a degas unit's port record, as its
// port-record part (current and older form), and as the evacuate/backfill
// values with the wizard's record around them. Whatever was read must write
// back whole, and the written form must read back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "degas/unit/DegasSamplesData.h"
#include "degas/unit/EvacBackfill.h"
#include "degas/unit/PortState.h"

namespace {

void Check(bool bOk)
{
    if (!bOk)
        __builtin_trap();
}

std::string Written(CDataContainer& record)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    Check(record.Write(os) != 0);
    const std::string bytes = os.str();
    Check(bytes.size() == record.GetSize());
    return bytes;
}

template <class Make>
void RoundTrip(Make make, const std::string& input)
{
    auto first = make();
    std::istringstream is(input, std::ios::in | std::ios::binary);
    const bool bRead = first->Read(is) != 0;
    const std::string written = Written(*first);
    if (!bRead)
        return;
    auto again = make();
    std::istringstream back(written, std::ios::in | std::ios::binary);
    Check(again->Read(back) != 0);
    Check(Written(*again) == written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    RoundTrip([] { return std::make_unique<CPortState>(); }, input);
    RoundTrip([] { return std::make_unique<NEvacBackfill::CCond>(); }, input);
    {
        CEvacBackfillConfigKex config(true, nullptr, nullptr);
        NEvacBackfill::CWizRecord record(config);
        std::istringstream is(input, std::ios::in | std::ios::binary);
        (void)record.Read(is);
        Written(record);
    }
    {
        // A part without a file: the record alone, in memory.
        NDGX::CDegasSamplesData samples{CFileSpec()};
        std::istringstream is(input, std::ios::in | std::ios::binary);
        (void)samples.Read(is);
        Written(samples);
        for (int p = 0; p < samples.GetPortCount(); ++p)
            (void)samples.GetPortName(p);
    }
    return 0;
}
