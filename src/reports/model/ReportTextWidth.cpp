#include "reports/model/ReportTextWidth.h"

#include <algorithm>
#include <string>

namespace {

// Advance widths in thousandths of an em of the characters 32 to 126.
constexpr std::int16_t kWidths[95] = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,   // space to /
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556,                                 // 0 to 9
    278, 278, 584, 584, 584, 556, 1015,                                               // : to @
    667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833,                  // A to M
    722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611,                  // N to Z
    278, 278, 278, 469, 556, 333,                                                     // [ to `
    556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833,                  // a to m
    556, 556, 556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500,                  // n to z
    334, 260, 334, 584,                                                               // { to ~
};

std::int64_t Units(std::u16string_view text)
{
    std::int64_t nUnits = 0;
    for (const char16_t ch : text)
        nUnits += ch >= 32 && ch <= 126 ? kWidths[ch - 32] : 1000;
    return nUnits;
}

std::int32_t Scaled(std::int64_t nUnits, const ReportFont& font)
{
    const SReportFontEntry entry = font.GetEffective();
    // A default entry without a height draws in the font's own height.
    LONG nGiven = entry.height != 0 ? entry.height : font.GetOwn().height;
    if (nGiven == 0)
        nGiven = ReportFont().GetOwn().height;
    const std::int64_t nHeight = std::max<std::int64_t>(1, nGiven < 0 ? -std::int64_t(nGiven) : std::int64_t(nGiven));
    std::int64_t nScaled = nUnits * nHeight;   // thousandths of a hundredth
    if (entry.style & RF_BOLD)
        nScaled += nScaled / 10;
    return static_cast<std::int32_t>((nScaled + 999) / 1000);
}

} // namespace

std::int32_t EstimateReportTextWidth(const CStr& text, const ReportFont& font)
{
    return Scaled(Units(text.ToU16String()), font);
}

std::int32_t EstimateReportWordWidth(const CStr& text, const ReportFont& font)
{
    const std::u16string& all = text.ToU16String();
    std::int64_t nWidest = 0;
    std::size_t nStart = 0;
    while (nStart <= all.size()) {
        const std::size_t nEnd = std::min(all.find(u' ', nStart), all.size());
        nWidest = std::max(nWidest, Units(std::u16string_view(all).substr(nStart, nEnd - nStart)));
        nStart = nEnd + 1;
    }
    return Scaled(nWidest, font);
}
