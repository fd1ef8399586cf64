/*
 * Paints one stored text; SetText replaces it and invalidates the window, if there is one, so that
 * Draw runs again.
 */
#include "ui/TextView.h"

#include "ui/DialogFonts.h"

CTextView::CTextView(CWnd* pFrame, const CRect& rect) : CZVDrawView(pFrame, rect, GetSysColor(COLOR_BTNFACE)) {}

void CTextView::SetText(const CStr& strText)
{
    m_strText = strText;
    if (::IsWindow(GetSafeHwnd()))
        Invalidate(TRUE);
}

void CTextView::Draw(CDC* pDC)
{
    if (!pDC)
        return;
    CFont* pOld = pDC->SelectObject(GetHeavyDialogFont());
    CRect rect;
    GetClientRect(&rect);
    const std::u16string text = m_strText.ToU16String();
    const CSize extent = pDC->GetTextExtent(text);
    // With a client height of 400 and a text height of 16, y is 200 - 64 = 136; with a height of
    // 100 it is -14, and the top stays at 0.
    const int y = rect.CenterPoint().y - 4 * extent.cy;
    if (y > 0)
        rect.top = y;
    pDC->DrawText(text, &rect, DT_CENTER);
    pDC->SelectObject(pOld);
}
