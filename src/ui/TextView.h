#pragma once
// CTextView: a draw view that shows one text in the heavy dialog font,
// centred across the view. In a tall view the text block starts four text
// heights above the vertical centre; in a view of at most eight text heights
// it starts at the top. Line breaks in the text start new lines.
#include "core/Str.h"
#include "ui/ZVDrawView.h"

class CTextView : public CZVDrawView {
public:
    // A view with the button-face colour as background and no text.
    CTextView(CWnd* pFrame, const CRect& rect);

    // Stores the text and repaints the whole view.
    void SetText(const CStr& strText);
    const CStr& GetText() const { return m_strText; }

    void Draw(CDC* pDC) override;

protected:
    CStr m_strText;
};
