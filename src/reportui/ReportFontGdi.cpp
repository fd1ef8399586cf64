// Report fonts on device contexts.
#include "reportui/ReportFontGdi.h"

#include <algorithm>

LOGFONT ToLogFont(const ReportFont& font, CDC* dc)
{
    // The device's vertical resolution scales the height: a font height of 13 gives -(13 x 96 /
    // 100) = -12 at 96 dpi and -78 at 600 dpi.
    int dpi = 96;
    if (dc)
        dpi = dc->GetDeviceCaps(LOGPIXELSY);
    const SReportFontEntry e = font.GetEffective();
    LOGFONT lf;
    lf.lfHeight = font.GetLogHeight(dpi);
    lf.lfWidth = 0;
    lf.lfEscapement = e.angle;
    lf.lfOrientation = e.angle;
    lf.lfWeight = (e.style & RF_BOLD) ? FW_BOLD : FW_DONTCARE;
    lf.lfItalic = (e.style & RF_ITALIC) ? 1 : 0;
    lf.lfUnderline = (e.style & RF_UNDERLINE) ? 1 : 0;
    lf.lfStrikeOut = (e.style & RF_STRIKEOUT) ? 1 : 0;
    lf.lfCharSet = 0;
    lf.lfOutPrecision = 0;
    lf.lfClipPrecision = 0;
    lf.lfQuality = 0;
    lf.lfPitchAndFamily = 0;
    const std::u16string& face = e.face.ToU16String();
    const std::size_t n = std::min<std::size_t>(face.size(), 31);
    std::copy(face.begin(), face.begin() + static_cast<std::ptrdiff_t>(n), lf.lfFaceName);
    return lf;
}

CSelectedReportFont::~CSelectedReportFont()
{
    // The destructor still uses the context, so the context must outlive a selection that is in
    // place.
    if (m_pDC)
        Restore(m_pDC);
}

void CSelectedReportFont::SelectInto(const ReportFont& font, CDC* dc)
{
    if (!dc)
        return;
    // Undoing an earlier selection first keeps m_pPrevious from recording this object's own font
    // as the one to put back.
    if (m_pDC)
        Restore(m_pDC);
    const LOGFONT lf = ToLogFont(font, dc);
    m_Font.CreateFontIndirect(&lf);
    m_pPrevious = dc->SelectObject(&m_Font);
    m_PreviousColor = dc->SetTextColor(font.GetColor());
    m_pDC = dc;
}

void CSelectedReportFont::Restore(CDC* dc)
{
    // Only the context that holds the selection is accepted, so a second Restore does nothing.
    if (!dc || dc != m_pDC)
        return;
    dc->SetTextColor(m_PreviousColor);
    if (m_pPrevious)
        dc->SelectObject(m_pPrevious);
    // GDI does not delete a font that is still selected, so this follows putting the previous font
    // back.
    m_Font.DeleteObject();
    m_pPrevious = nullptr;
    m_pDC = nullptr;
}
