#pragma once
// CReportTextData (item kind 0): one block of text in one font.
//
// Text flags: bits 0-1 alignment (0 left, 1 centred, 2 right); bits 2 to 6
// options of the text window (2 and 3 set in a new item).
// Change codes: 6 text set, 7 font set, 8 alignment set, 9 text flags set.
//
// Record after the common item part: u16 7427, u16 16, u8 text flags,
// i32 plain-text flag (1 plain text, 0 RTF), text (string record), font (51-byte block).
#include <cstdint>
#include <iosfwd>

#include "core/Str.h"
#include "reports/model/ReportDataItemBase.h"
#include "reports/model/ReportFont.h"
#include "reports/model/ReportVersionCtrl.h"

class CReportTextData : public CReportDataItemBase, public CReportVersionCtrl {
public:
    enum EChange : std::int32_t { kTextSet = 6, kFontSet = 7, kAlignSet = 8, kFlagsSet = 9 };

    CReportTextData();
    ~CReportTextData() override;

    // A plain text (the plain-text flag set).
    void SetCaptionText(const CStr& text);
    // A text in RTF (the plain-text flag cleared), as a text window stores
    // the user's edits; change 6 too.
    void SetRichText(const CStr& rtf);
    const CStr& GetText() const { return m_strText; }
    // The plain-text flag: 1 plain text, 0 RTF.
    bool IsPlainText() const { return m_nTextSet != 0; }
    void SetFontRecord(const ReportFont& font);
    const ReportFont& GetFont() const { return m_font; }
    void SetAlignLeft() { SetAlignment(0); }
    void SetLayoutMode() { SetAlignment(1); }
    void SetAlignRight() { SetAlignment(2); }
    int GetAlignment() const { return m_nTextFlags & 3; }
    // Text flag bits 2 to 6.
    void SetTextFlag(int nBit, bool bOn);
    void SetTextFlag2(bool bOn) { SetTextFlag(2, bOn); }
    void SetTextFlag3(bool bOn) { SetTextFlag(3, bOn); }
    void SetTextFlag4(bool bOn) { SetTextFlag(4, bOn); }
    void SetTextFlag5(bool bOn) { SetTextFlag(5, bOn); }
    void SetTextFlag6(bool bOn) { SetTextFlag(6, bOn); }
    std::uint8_t GetTextFlags() const { return m_nTextFlags; }

    // Keeps the width and sets the height for a number of lines of the
    // font's height.
    void FitHeightToLines(int nLines);
    // The height of one line for a font height in layout units.
    static double LineHeight(std::uint32_t nFontHeight);

    bool Write(std::ostream& os) const override;
    bool Read(std::istream& is) override;
    void ExportToSheet(CXlsSheetWriter& sheet, int nRow, int nColumn, int& nRows, int& nColumns) override;

private:
    void SetAlignment(int nAlign);

    std::uint8_t m_nTextFlags = 0x0C;
    std::int32_t m_nTextSet = 1;
    CStr m_strText;
    ReportFont m_font;
};
