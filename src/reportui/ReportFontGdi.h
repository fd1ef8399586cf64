#pragma once
// The report font on a device context: its GDI logical font for the
// device's resolution, and the selection of that font and its colour into
// a device context, undone by Restore. No Qt here.
#include "platform/ui/Gdi.h"
#include "reports/model/ReportFont.h"

// The effective font as a logical font for the device: height
// -(height x LOGPIXELSY / 100) truncated toward zero, width 0, escapement
// and orientation the record's own angle, weight 700 when bold else 0,
// italic, underline and strikeout from the style bits, character set,
// precisions, quality and pitch 0, the face cut to 31 characters. The
// default fonts are read first when they have not been yet. A null device
// counts as the screen.
LOGFONT ToLogFont(const ReportFont& font, CDC* dc);

// One selection of a report font into a device context: SelectInto makes
// the font, selects it and sets the text colour to the effective colour
// (whether or not the font says automatic colour), remembering what they
// replaced; Restore puts both back and deletes the font. A selection still
// in place when the object goes is restored then.
class CSelectedReportFont {
public:
    CSelectedReportFont() = default;
    ~CSelectedReportFont();
    CSelectedReportFont(const CSelectedReportFont&) = delete;
    CSelectedReportFont& operator=(const CSelectedReportFont&) = delete;

    void SelectInto(const ReportFont& font, CDC* dc);
    void Restore(CDC* dc);
    bool IsSelected() const { return m_pDC != nullptr; }

private:
    CFont m_Font;
    CFont* m_pPrevious = nullptr;
    COLORREF m_PreviousColor = 0;
    CDC* m_pDC = nullptr;
};
