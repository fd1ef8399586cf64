// Reads arbitrary bytes as the record of a one-variable (first byte even)
// or two-variable (odd) statistics item, in whatever version the record's
// own version byte names. What was read must write exactly GetSize bytes
// and read back to the same bytes; its rows' texts are formatted and
// described as the reports do. Nothing may crash, hang or allocate without
// bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "scriptreports/ScrRpt1DStat.h"
#include "scriptreports/ScrRpt2DStat.h"
#include "scripts/ScrInstrumentKind.h"

namespace {

std::string Written(CDataContainer& record)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    record.Write(os);
    if (os.str().size() != record.GetSize())
        std::abort();
    return os.str();
}

template <typename Item>
void Exercise(const std::string& bytes, WORD nStatistics)
{
    Item item(0);
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    item.Read(is);
    const std::string written = Written(item);
    Item back(0);
    std::istringstream again(written, std::ios::in | std::ios::binary);
    if (back.Read(again) == 0 || Written(back) != written)
        std::abort();
    for (WORD i = 0; i < nStatistics; ++i) {
        item.MakeResultTexts(i, 1.25, false);
        item.DescribeLimits(i, 1);
        item.DescribeLimits(i, 2);
        item.GetUnitText(i);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const bool s_bInstalled = [] {
        InstallHaldenScriptKind();
        return true;
    }();
    (void)s_bInstalled;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0)
        Exercise<CScrRpt1DStat>(bytes, kScr1DStatCount);
    else
        Exercise<CScrRpt2DStat>(bytes, kScr2DStatCount);
    return 0;
}
