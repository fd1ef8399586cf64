/*
 * Builds a row of buttons from a descriptor table and turns clicks into menu commands. The
 * constructor copies the table, measures each label, creates a button with its command already
 * worked out, and finally runs the layout. A row's index fixes its control id, and GetButton
 * relies on that to find the button again. Layout width and content size both come from the
 * preferred width.
 */
#include "status/editors/StatusButtonView.h"

#include <algorithm>

#include "platform/ui/App.h"
#include "platform/ui/Gdi.h"
#include "ui/DialogFont.h"
#include "ui/DialogFonts.h"

namespace {

constexpr DWORD kButtonStyle = WS_CHILD | WS_VISIBLE;

int HeavyCharHeight()
{
    return GetHeavyDialogFontMetrics().tmHeight;
}

SZVFieldCreate ButtonCreate(CZVBaseView* pView, UINT nID, const CStr& strLabel, const CRect& rect)
{
    SZVFieldCreate create;
    create.pView = pView;
    create.nID = nID;
    create.strText = strLabel;
    create.rect = rect;
    create.dwStyle = kButtonStyle;
    return create;
}

} // namespace

// ---- the button ------------------------------------------------------------------------

CZVMenuButtonField::CZVMenuButtonField(CZVBaseView* pView, UINT nID, const CStr& strLabel, const CRect& rect,
                                       UINT nCommand)
    : CZVButtonField(ButtonCreate(pView, nID, strLabel, rect)), m_nCommand(nCommand)
{
}

CZVMenuButtonField::~CZVMenuButtonField() = default;

// Without a main window the click has no effect.
void CZVMenuButtonField::OnClicked()
{
    // Posted, never sent: the command runs once the click has been handled.
    if (CWnd* pMain = AfxGetMainWnd())
        pMain->PostMessage(WM_COMMAND, m_nCommand, 0);
}

// ---- the strip ---------------------------------------------------------------------------

const std::vector<SStatusButton>& CStatusButtonView::AnalyzerButtons()
{
    static const std::vector<SStatusButton> rows = {
        {1052, 13450, 0}, {1018, 13451, 0}, {0, 13452, 30}, {0, 13453, 31}, {1087, 13454, 0},
    };
    return rows;
}

UINT CStatusButtonView::CommandOf(const SStatusButton& row, int nCommandBase)
{
    // With a base of 2000, the row {0, 13452, 30} gives 2030, while {1052, 13450, 0} gives 1052
    // whatever the base.
    return static_cast<UINT>(row.nCommand != 0 ? row.nCommand : nCommandBase + row.nOffset);
}

// The bottom of the given rect is ignored; the height comes from the font. The rows are copied, so
// the caller's array need not outlive the call, and a null or empty table gives a strip without
// buttons.
CStatusButtonView::CStatusButtonView(CWnd* pParent, const CRect& rect, int nCommandBase, const SStatusButton* pRows,
                                     int nRows, int nLayoutKind)
    : CZVView(pParent, CRect(rect.left, rect.top, rect.right, rect.top + 3 * HeavyCharHeight()), 0)
{
    if (pRows != nullptr && nRows > 0)
        m_Rows.assign(pRows, pRows + nRows);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    // Text extents depend on the selected font, so the dialog font must be in the DC before
    // measuring. The old font goes back in after the loop, before the DC is destroyed.
    CFont* pOldFont = dc.SelectObject(GetDialogFont());
    for (std::size_t i = 0; i < m_Rows.size(); ++i) {
        const CStr strLabel(static_cast<UINT>(m_Rows[i].nLabelId));
        const CSize size = dc.GetTextExtent(strLabel.ToU16String());
        // Only the size matters at this point: a label of 40 by 16 gives a button of 48 by 24, and
        // Layout sets the position later.
        const CRect buttonRect(0, 0, size.cx + 8, size.cy + 8);
        auto* pButton = new CZVMenuButtonField(this, kFirstControlId + static_cast<UINT>(i), strLabel, buttonRect,
                                               CommandOf(m_Rows[i], nCommandBase));
        AddLayoutField(pButton, nLayoutKind);
    }
    dc.SelectObject(pOldFont);
    // The row keeps its width: in a narrower window it scrolls, so that
    // every button stays within reach.
    SetContentSize(CSize(GetPreferredWidth(), GetPreferredHeight()));
    Layout();
}

CStatusButtonView::~CStatusButtonView() = default;

CZVMenuButtonField* CStatusButtonView::GetButton(int nIndex) const
{
    // The cast yields null if the field found is not a menu button.
    return dynamic_cast<CZVMenuButtonField*>(FindField(kFirstControlId + static_cast<UINT>(nIndex)));
}

CRect CStatusButtonView::GetLayoutRect()
{
    CRect rect = CZVView::GetLayoutRect();
    // With an average character width of 6 the minimum is 690, so a 500 wide strip is laid out at
    // 690 and an 800 wide one at 800.
    rect.right = rect.left + std::max(static_cast<int>(rect.Width()), GetPreferredWidth());
    return rect;
}

int CStatusButtonView::GetPreferredWidth()
{
    return 115 * GetHeavyDialogFontMetrics().tmAveCharWidth;
}

int CStatusButtonView::GetPreferredHeight()
{
    const TEXTMETRIC& tm = GetHeavyDialogFontMetrics();
    return 3 * (tm.tmHeight + tm.tmExternalLeading);
}
