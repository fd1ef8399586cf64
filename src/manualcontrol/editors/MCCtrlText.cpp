/*
 * Draws the written parts of a schematic with GDI calls and makes copies of them for a layout. The
 * three classes work alike: the constructor sets size and key, a setter stores m_strText without
 * painting, and a later Draw paints the element from its members. Copy builds a new object from
 * the prototype's members, with key 0, and leaves the placing to PlaceCopy. It does not hand on
 * the text, so that has to be set on the copy itself.
 */
#include "manualcontrol/editors/MCCtrlText.h"

#include <cstdlib>

#include "platform/ui/Gdi.h"
#include "ui/DialogFonts.h"

CMCCtrlText::CMCCtrlText(CSize size, char chKey, short nFormat)
    : CMCCtrlBitmap(0, 0, 0, 0, 0, 0), m_nFormat(nFormat)
{
    SetSize(size.cx, size.cy);
    SetKey(chKey);
    SetNumbered();
}

void CMCCtrlText::Draw(CDC* pDC)
{
    if (!pDC)
        return;
    // The view passes one buffer context to its controls in turn, so font, colours and modes
    // changed here must be put back before the next control draws.
    const int nSaved = pDC->SaveDC();
    // The fill covers the previous text; in the transparent mode set below, old glyphs would
    // otherwise show between the new ones.
    pDC->FillSolidRect(CRect(m_x, m_y, m_x + m_cx + 1, m_y + m_cy), pDC->GetBkColor());
    pDC->SelectObject(GetHeavyDialogFont());
    pDC->SetBkMode(TRANSPARENT);
    CRect rect(m_x, m_y, m_x + m_cx, m_y + m_cy);
    pDC->DrawText(m_strText.ToU16String(), &rect, static_cast<UINT>(m_nFormat) | DT_SINGLELINE);
    pDC->RestoreDC(nSaved);
}

void CMCCtrlText::Erase(CDC* pDC)
{
    if (pDC)
        pDC->FillSolidRect(CRect(m_x, m_y, m_x + m_cx, m_y + m_cy), pDC->GetBkColor());
}

std::unique_ptr<CMCControl> CMCCtrlText::Copy(CPoint position, char chSuffix)
{
    auto pCopy = std::make_unique<CMCCtrlText>(CSize(m_cx, m_cy), 0, m_nFormat);
    PlaceCopy(position, chSuffix, pCopy.get());
    // Set again after PlaceCopy, so that the copy ends with the prototype's size in any case.
    pCopy->SetSize(m_cx, m_cy);
    return pCopy;
}

// ---------------------------------------------------------------------------

CMCCtrlBorderText::CMCCtrlBorderText(CSize size, CSize margins, short nBorder, short nFlags, char chKey,
                                     short nFormat)
    : CMCCtrlBitmap(0, 1, 0, 0, 0, 0), m_Margins(margins), m_nBorder(nBorder), m_nFlags(nFlags), m_nFormat(nFormat)
{
    SetSize(size.cx, size.cy);
    SetKey(chKey);
    SetNumbered();
}

int CMCCtrlBorderText::ScaleFontHeight(int nHeight, int nNumerator, int nDpi)
{
    // Either value at zero would be divided by below, so such a ratio leaves the height as it is.
    if (nDpi <= 0 || nNumerator <= 0)
        return nHeight;
    // Integer division rounds down, so the quotient may be too small and is raised until it scales
    // back to nHeight. Height 13 with 100 and 120 gives 1300 / 120 = 10, which scales back to 12;
    // 11 scales back to 13 and is returned.
    int h = nHeight * nNumerator / nDpi;
    while (h * nDpi / nNumerator < nHeight)
        ++h;
    return h;
}

bool CMCCtrlBorderText::SetTextIfChanged(const CStr& strText)
{
    if (m_strText.ToU16String() == strText.ToU16String())
        return false;
    m_strText = strText;
    return true;
}

void CMCCtrlBorderText::Draw(CDC* pDC)
{
    if (!pDC)
        return;
    // These are the pixels the outermost outline runs through, hence the -1 at the right and the
    // bottom. With m_x 10, width 100 and margin 2 it spans columns 12 to 107.
    const int left = m_x + m_Margins.cx;
    const int right = m_x + m_cx - m_Margins.cx - 1;
    const int top = m_y + m_Margins.cy;
    const int bottom = m_y + m_cy - 1;
    const COLORREF background = pDC->GetBkColor();
    const int nSaved = pDC->SaveDC();
    CFont* pFont = GetHeavyDialogFont();
    // Declared outside the block that creates it because it stays selected until RestoreDC; a font
    // must not be destroyed while a context uses it.
    CFont scaled;
    const int nDpi = pDC->GetDeviceCaps(LOGPIXELSY);
    if (!m_strText.IsEmpty() && nDpi != 96 && pFont) {
        LOGFONT lf;
        pFont->GetLogFont(&lf);
        // A negative lfHeight asks for a character height instead of a cell height, so the scaling
        // works on the positive amount and the sign is put back. If the font can't be created, the
        // unscaled one is used.
        lf.lfHeight = -ScaleFontHeight(std::abs(static_cast<int>(lf.lfHeight)), 100, nDpi);
        if (scaled.CreateFontIndirect(&lf))
            pFont = &scaled;
    }
    pDC->SelectObject(pFont);
    pDC->SelectStockObject(BLACK_PEN);
    pDC->SetBkMode(TRANSPARENT);
    // Each outline lies one pixel inside the one before; the fifth point closes it. A border of 0
    // draws none.
    for (int i = 0; i < m_nBorder; ++i) {
        const POINT outline[] = {{left + i, top + i},
                                 {left + i, bottom - i},
                                 {right - i, bottom - i},
                                 {right - i, top + i},
                                 {left + i, top + i}};
        pDC->Polyline(outline, 5);
    }
    // Keeps the fill clear of the innermost outline. With left 12 and a border of 2 the outlines
    // take columns 12 and 13, and the fill starts at 15.
    CRect inner(left + m_nBorder + 1, top + m_nBorder + 1, right - m_nBorder - 1, bottom - m_nBorder);
    pDC->FillSolidRect(inner, background);
    // DrawText honours DT_VCENTER only together with DT_SINGLELINE, which has to come from the
    // format or the flags.
    pDC->DrawText(m_strText.ToU16String(), &inner,
                  static_cast<UINT>(m_nFormat) | static_cast<UINT>(m_nFlags) | DT_VCENTER);
    pDC->RestoreDC(nSaved);
}

void CMCCtrlBorderText::Erase(CDC* pDC)
{
    if (pDC)
        pDC->FillSolidRect(CRect(m_x + m_Margins.cx, m_y + m_Margins.cy, m_x + m_cx - m_Margins.cx,
                                 m_y + m_cy - m_Margins.cy),
                           pDC->GetBkColor());
}

std::unique_ptr<CMCControl> CMCCtrlBorderText::Copy(CPoint position, char chSuffix)
{
    auto pCopy = std::make_unique<CMCCtrlBorderText>(CSize(m_cx, m_cy), m_Margins, m_nBorder, m_nFlags, 0, m_nFormat);
    PlaceCopy(position, chSuffix, pCopy.get());
    pCopy->SetSize(m_cx, m_cy);
    return pCopy;
}

// ---------------------------------------------------------------------------

CMCRedWarningCtrl::CMCRedWarningCtrl(CSize size, CSize margins, short nBorder, short nFlags, char chKey)
    : CMCCtrlBitmap(0, 1, 0, 0, 0, 0), m_Margins(margins), m_nBorder(nBorder), m_nFlags(nFlags)
{
    SetSize(size.cx, size.cy);
    SetKey(chKey);
    SetNumbered();
}

bool CMCRedWarningCtrl::SetTextIfChanged(const CStr& strText)
{
    if (m_strText.ToU16String() == strText.ToU16String())
        return false;
    m_strText = strText;
    return true;
}

void CMCRedWarningCtrl::Draw(CDC* pDC)
{
    if (!pDC)
        return;
    const int left = m_x + m_Margins.cx;
    const int right = m_x + m_cx - m_Margins.cx - 1;
    const int top = m_y + m_Margins.cy;
    const int bottom = m_y + m_cy - 1;
    const int nSaved = pDC->SaveDC();
    pDC->SelectObject(GetHeavyDialogFont());
    pDC->SelectStockObject(BLACK_PEN);
    pDC->SetBkMode(TRANSPARENT);
    // No outline is drawn here; the border width only insets the red area. The +1 is needed
    // because right and bottom are the last pixels inside, while a rectangle ends before its right
    // and bottom edge.
    pDC->FillSolidRect(CRect(left + m_nBorder, top + m_nBorder, right - m_nBorder + 1, bottom - m_nBorder + 1),
                       kMCWarningColor);
    pDC->SetTextColor(kMCTintColor);
    CRect text(left + m_nBorder + 4, top + m_nBorder + 1, right - m_nBorder + 2, bottom - m_nBorder);
    pDC->DrawText(m_strText.ToU16String(), &text,
                  static_cast<UINT>(m_nFormat) | static_cast<UINT>(m_nFlags) | DT_VCENTER);
    pDC->RestoreDC(nSaved);
}

std::unique_ptr<CMCControl> CMCRedWarningCtrl::Copy(CPoint position, char chSuffix)
{
    // The format is not passed: the copy gets the same word break from the member's initial value.
    auto pCopy = std::make_unique<CMCRedWarningCtrl>(CSize(m_cx, m_cy), m_Margins, m_nBorder, m_nFlags, 0);
    PlaceCopy(position, chSuffix, pCopy.get());
    pCopy->SetSize(m_cx, m_cy);
    return pCopy;
}
