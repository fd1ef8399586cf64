/*
 * Binds a static control to a field in one of two ways: one constructor creates the window itself,
 * while the other two leave it to Attach to subclass the template's control.
 */
#include "ui/ZVStaticField.h"

#include "ui/DialogFonts.h"
#include "ui/ZVBaseView.h"

CZVStaticField::CZVStaticField(UINT nID) : CZVField(nID) {}

CZVStaticField::CZVStaticField(CZVBaseView* pView, UINT nID) : CZVField(pView, nID) {}

CZVStaticField::CZVStaticField(CZVBaseView* pView, const CRect& rect, DWORD dwStyle, UINT nID)
    : CZVField(pView, nID)
{
    CWnd* pParent = pView ? pView->GetViewWindow() : nullptr;
    if (!pParent)
        return;
    if (CStatic::Create(m_strWindowText.GetString(), dwStyle != 0 ? dwStyle : kDefaultStyle, rect, pParent, nID))
        SetFont(GetHeavyDialogFont(), TRUE);
}

CZVStaticField::~CZVStaticField() = default;

bool CZVStaticField::Attach(CZVBaseView* pView)
{
    // A window that already exists, created by the constructor or subclassed earlier, must not be
    // subclassed again.
    if (::IsWindow(GetSafeHwnd()))
        return true;
    // The base attaches first because m_pView is used right below; id 0 names no control to take
    // over.
    if (!CZVField::Attach(pView) || m_nID == 0)
        return false;
    CWnd* pParent = m_pView->GetViewWindow();
    if (!pParent || !pParent->GetDlgItem(static_cast<int>(m_nID)) || !SubclassDlgItem(m_nID, pParent))
        return false;
    ReapplyState();
    const CStr strRemembered = m_strWindowText;
    if (!strRemembered.IsEmpty())
        SetText(strRemembered);
    return true;
}

CWnd* CZVStaticField::GetWindow()
{
    return ::IsWindow(GetSafeHwnd()) ? this : nullptr;
}
