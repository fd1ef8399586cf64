#pragma once
// CRptRichEditCtrl: the rich-edit control of report text windows, over the
// window layer's rich-text control. This is the part that report text
// windows need: creation as a report control, RTF in and out of the
// program's strings, the alignment and the character format of the whole
// text, the text item's display options and the content height. The script
// reports complete it with their own keys and menu.
//
// RTF lives in the program's strings as one character per byte; a character
// above 0xFF (RTF that went through a wide-character conversion) goes in as
// its \u escape.
// No Qt here.
#include <string>

#include "core/Str.h"
#include "platform/ui/RichEditCtrl.h"
#include "reports/model/ReportFont.h"

class CRptRichEditCtrl : public CRichEditCtrl {
public:
    // The display options of a text item (its flag bits 2 to 6).
    enum : unsigned {
        kAutoVScroll = 0x01,
        kAutoHScroll = 0x02,
        kAutoHeight = 0x04,
        kReadOnly = 0x08,
        kUniformFormat = 0x10,
    };

    // A visible child with tab stop, want-return, automatic vertical
    // scrolling and multiple lines.
    bool Create(const RECT& rect, CWnd* pParent, UINT nID);

    // The contents as RTF in a string, and RTF from a string (nothing for
    // an empty string or a text that is not RTF).
    CStr StreamOutText() const;
    void StreamInText(const CStr& rtf);

    // Paragraph alignment of the whole text: 0 left, 1 centre, 2 right.
    void SetAlignment(int nAlign);
    // A report font's character format for the whole text.
    void ApplyCharFormat(const SReportCharFormat& format);
    // The options as kAutoVScroll .. kUniformFormat.
    void SetControlOptions(unsigned nOptions);
    unsigned GetControlOptions() const { return m_nOptions; }

    // With automatic height the control sizes itself to its content.
    void OnContentsChanged() override;

private:
    void FitHeight();

    unsigned m_nOptions = kAutoVScroll;
};

// The program's string of an RTF text, and back.
CStr RtfToStr(const std::string& rtf);
std::string StrToRtf(const CStr& text);
// A report font's character format as the control takes it.
CHARFORMAT ToRichEditFormat(const SReportCharFormat& format);
