/*
 * Gives a view a button that reports clicks as events, either by subclassing a template control in
 * Attach or by creating its own window in a constructor. A mouse click, notified through the
 * parent, and the Return key both end in OnClicked, which raises the event. Focus changes are
 * passed on to the field base, which activates the field or checks its value.
 */
#include "ui/ZVButtonField.h"

#include "platform/ui/Resources.h"
#include "ui/DialogFont.h"
#include "ui/ZVBaseView.h"

namespace {

constexpr DWORD kDefaultButtonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

// The tooltip is created with TTS_NOPREFIX, which would show an "&" as it stands, so the mnemonic
// marks are removed first.
CStr TipTextWithoutAmpersands(const CStr& strText)
{
    CStr strOut(strText);
    strOut.DeleteAll(CStr(u"&"));
    return strOut;
}

} // namespace

CZVButtonField::CZVButtonField(UINT nID) : CZVField(nID) {}

CZVButtonField::CZVButtonField(const SZVFieldCreate& create) : CZVField(create.pView, create.nID)
{
    CWnd* pParent = create.pView ? create.pView->GetViewWindow() : nullptr;
    DWORD dwStyle = create.dwStyle != 0 ? create.dwStyle : kDefaultButtonStyle;
    if (create.nIconId != 0)
        dwStyle |= BS_ICON;
    m_strWindowText = create.strText;
    CreateButton(pParent, create.rect, dwStyle, create.strText, create.nIconId);
}

CZVButtonField::CZVButtonField(CZVBaseView* pView, UINT nID, UINT nIconId) : CZVField(pView, nID)
{
    CWnd* pParent = pView ? pView->GetViewWindow() : nullptr;
    CWnd* pOld = pParent ? pParent->GetDlgItem(static_cast<int>(nID)) : nullptr;
    if (!pOld)
        return;
    // Text and rectangle must be read before the old control is destroyed. The rectangle is
    // converted because GetWindowRect gives screen coordinates, while a child is created in its
    // parent's.
    const CStr strText(pOld->GetWindowText());
    CRect rect;
    pOld->GetWindowRect(&rect);
    pParent->ScreenToClient(&rect);
    pOld->DestroyWindow();
    m_strWindowText = strText;
    CreateButton(pParent, rect, kDefaultButtonStyle, strText, nIconId);
}

CZVButtonField::~CZVButtonField()
{
    m_pToolTip.reset();
}

void CZVButtonField::CreateButton(CWnd* pParent, const CRect& rect, DWORD dwStyle, const CStr& strText,
                                  UINT nIconId)
{
    if (!pParent || !::IsWindow(pParent->GetSafeHwnd()))
        return;
    // If creation fails the object stays without a window, and GetWindow returns null.
    if (!CButton::Create(strText.GetString(), dwStyle, rect, pParent, m_nID))
        return;
    SetFont(GetDialogFont(), TRUE);
    if (nIconId != 0)
        SetIconImage(nIconId, strText);
}

void CZVButtonField::SetIconImage(UINT nIconId, const CStr& strText)
{
    // A missing icon does not stop the setup: the tooltip is still created and names the button.
    if (HICON hIcon = LoadIcon(nIconId))
        SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(hIcon));
    // An icon button offers its caption as tooltip.
    m_pToolTip = std::make_unique<CToolTipCtrl>();
    if (!m_pToolTip->Create(this, TTS_NOPREFIX | TTS_ALWAYSTIP)) {
        m_pToolTip.reset();
        return;
    }
    m_pToolTip->SetWindowPos(nullptr, 0, 0, 0, 0,
                             SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    const CStr strTip = TipTextWithoutAmpersands(strText);
    m_pToolTip->AddTool(this, strTip.GetString());
}

bool CZVButtonField::Attach(CZVBaseView* pView)
{
    // A button that created its own window is ready, so neither subclassing nor the base's Attach
    // runs for it.
    if (::IsWindow(GetSafeHwnd()))
        return true;
    if (!CZVField::Attach(pView) || m_nID == 0)
        return false;
    CWnd* pParent = m_pView->GetViewWindow();
    if (!pParent || !pParent->GetDlgItem(static_cast<int>(m_nID)))
        return false;
    if (!SubclassDlgItem(m_nID, pParent))
        return false;
    ReapplyState();
    // A text remembered before the control was bound replaces the template's caption; an empty one
    // leaves that caption. The copy keeps the argument independent of the member while SetText
    // runs.
    const CStr strRemembered = m_strWindowText;
    if (!strRemembered.IsEmpty())
        SetText(strRemembered);
    return true;
}

CWnd* CZVButtonField::GetWindow()
{
    return ::IsWindow(GetSafeHwnd()) ? this : nullptr;
}

void CZVButtonField::OnClicked()
{
    Raise(static_cast<CWnd*>(this), EVT_CLICK, m_nID);
}

void CZVButtonField::OnSetFocus(CWnd* /*pOldWnd*/)
{
    Default();
    Activate();
}

void CZVButtonField::OnKillFocus(CWnd* pNewWnd)
{
    // The value is checked before the default handling, the reverse of the order in OnSetFocus.
    CheckValue(pNewWnd);
    Default();
}

void CZVButtonField::OnChar(UINT nChar, UINT /*nRepeat*/, UINT /*nFlags*/)
{
    Default();
    // Return presses a push button. A check box or a radio button is no
    // button to press: Return leaves its state, and what it stands for, as
    // they are (the space bar and the mouse click it).
    if (nChar == 13 && !IsStateButton())
        OnClicked();
}

bool CZVButtonField::IsStateButton() const
{
    // Button types are numbers within the mask, not separate bits, so they must be compared whole:
    // BS_AUTOCHECKBOX (3) also contains the bit of BS_DEFPUSHBUTTON (1).
    switch (GetStyle() & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_AUTORADIOBUTTON:
        return true;
    default:
        return false;
    }
}

BOOL CZVButtonField::OnChildNotify(UINT message, WPARAM wParam, LPARAM /*lParam*/, LRESULT* /*pResult*/)
{
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED)
        OnClicked();
    // The parent sees the click too (dialogs end on their OK and Cancel
    // buttons).
    return FALSE;
}
