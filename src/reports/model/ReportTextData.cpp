/*
 * Keeps one text with its flag byte and font, and turns a line count into a box height. The
 * setters store first and then call Notify, so a listener finds the new state in place. Write and
 * Read go through the same fields in the same order, so a change to one needs the same change in
 * the other.
 */
#include "reports/model/ReportTextData.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <limits>
#include <ostream>

#include "core/BinaryIO.h"
#include "reports/model/ReportStream.h"
#include "reports/model/SheetCells.h"

using namespace NBinaryIO;

CReportTextData::CReportTextData() : CReportDataItemBase(kText), CReportVersionCtrl(7427, 16)
{
    m_font.SetUseDefault(true);
    m_font.SetDefaultIndex(1);
}

CReportTextData::~CReportTextData() = default;

void CReportTextData::SetCaptionText(const CStr& text)
{
    m_nTextSet = 1;
    m_strText = text;
    Notify(kTextSet);
}

void CReportTextData::SetRichText(const CStr& rtf)
{
    m_nTextSet = 0;
    m_strText = rtf;
    Notify(kTextSet);
}

void CReportTextData::SetFontRecord(const ReportFont& font)
{
    m_font = font;
    Notify(kFontSet);
}

void CReportTextData::SetAlignment(int nAlign)
{
    // Replaces only the two low bits: flags 0x0C with alignment 1 become 0x0D, the options
    // untouched.
    m_nTextFlags = static_cast<std::uint8_t>((m_nTextFlags & ~3u) | static_cast<unsigned>(nAlign & 3));
    Notify(kAlignSet);
}

void CReportTextData::SetTextFlag(int nBit, bool bOn)
{
    // Bits 0 and 1 hold the alignment, so they and bit 7 are refused without a change code.
    if (nBit < 2 || nBit > 6)
        return;
    const auto mask = static_cast<std::uint8_t>(1u << nBit);
    m_nTextFlags = bOn ? static_cast<std::uint8_t>(m_nTextFlags | mask) : static_cast<std::uint8_t>(m_nTextFlags & ~mask);
    Notify(kFlagsSet);
}

double CReportTextData::LineHeight(std::uint32_t nFontHeight)
{
    const double s = nFontHeight;
    if (nFontHeight <= 15)
        return -0.0008 * s * s * s * s + 0.0313 * s * s * s - 0.42 * s * s + 3.3289 * s + 8.0;
    return 1.25 * s + 8.0;
}

void CReportTextData::FitHeightToLines(int nLines)
{
    // The total is rounded, not each line: font height 10 gives 22.589 a line, so two lines make
    // 45.178 and a height of 45.
    const double h = std::floor(nLines * LineHeight(static_cast<std::uint32_t>(m_font.GetOwn().height)) + 0.5);
    const double limit = std::numeric_limits<std::int32_t>::max();
    // Casting a double beyond the int32 range is undefined, hence the clamp first.
    const auto nHeight = static_cast<std::int32_t>(std::clamp(h, -limit, limit));
    SetSize(GetWidth(), nHeight, true);
}

bool CReportTextData::Write(std::ostream& os) const
{
    WriteCommon(os);
    WriteVersionPair(os);
    WriteU8(os, m_nTextFlags);
    WriteI32(os, m_nTextSet);
    NReportStream::WriteStr(os, m_strText);
    return m_font.Write(os);
}

bool CReportTextData::Read(std::istream& is)
{
    // Stops at the first part that fails; parts read before it keep their new values.
    return ReadCommon(is) && ReadVersionPair(is) && ReadU8(is, m_nTextFlags) && ReadI32(is, m_nTextSet) &&
           NReportStream::ReadStr(is, m_strText) && m_font.Read(is);
}

void CReportTextData::ExportToSheet(CXlsSheetWriter& sheet, int nRow, int nColumn, int& nRows, int& nColumns)
{
    NSheetCells::Text(sheet, nRow, nColumn, m_strText);
    nRows = 1;
    nColumns = 1;
}
