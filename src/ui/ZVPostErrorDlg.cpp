/*
 * Builds a dialog around one text field over the message member, adjusts the caption and the
 * buttons once the window exists, and ties the object's life to its window when it runs modeless.
 */
#include "ui/ZVPostErrorDlg.h"

#include "platform/ui/App.h"
#include "platform/ui/ResourceData.h"
#include "ui/ZVTextEditField.h"

namespace {

CStr ApplicationName()
{
    CWinApp* pApp = AfxGetApp();
    return pApp ? CStr(pApp->m_pszAppName) : CStr();
}

UINT TemplateFor(bool bLargeTemplate)
{
    return bLargeTemplate ? DialogId(CZVPostErrorDlg::kLargeTemplateId) : DialogId(CZVPostErrorDlg::kSmallTemplateId);
}

} // namespace

CZVPostErrorDlg::CZVPostErrorDlg(CWnd* pParent, const CStr& strMessage, bool bLargeTemplate, bool bTwoButtons)
    : CZVFormDialog(TemplateFor(bLargeTemplate), pParent, CStr()),
      m_strMessage(strMessage),
      m_bTwoButtons(bTwoButtons)
{
    SetTitle(ApplicationName());
    // The text is shown as it is: no character filter, no length limit.
    AddField(new CZVTextEditField(kTextControlId, &m_strMessage, 0, 0, 0, 0));
}

CZVPostErrorDlg::~CZVPostErrorDlg() = default;

bool CZVPostErrorDlg::CreateModeless(CWnd* pParent)
{
    return CreateWithTemplate(pParent ? pParent : AfxGetMainWnd(), GetTemplateId());
}

BOOL CZVPostErrorDlg::OnInitDialog()
{
    const BOOL bResult = CZVFormDialog::OnInitDialog();
    if (!GetTitle().IsEmpty())
        SetWindowText(GetTitle().ToU16String());
    CWnd* pOK = GetDlgItem(IDOK);
    CWnd* pCancel = GetDlgItem(IDCANCEL);
    if (!m_bTwoButtons && pOK && pCancel) {
        CRect ok;
        CRect cancel;
        pOK->GetWindowRect(&ok);
        pCancel->GetWindowRect(&cancel);
        // GetWindowRect gives screen coordinates, while MoveWindow places a child in its parent's
        // client coordinates, so both rectangles are converted first.
        ScreenToClient(&ok);
        ScreenToClient(&cancel);
        // The mean of the two left edges: with OK at 40 and Cancel at 120, OK moves to 80 and
        // keeps its size.
        const int nLeft = (ok.left + cancel.left) / 2;
        pOK->MoveWindow(nLeft, ok.top, ok.Width(), ok.Height(), TRUE);
        pCancel->ShowWindow(SW_HIDE);
    }
    return bResult;
}

void CZVPostErrorDlg::PostNcDestroy()
{
    CZVFormDialog::PostNcDestroy();
    // Deletion comes last because no member may be used after it; a modal dialog stays with its
    // caller.
    if (IsModeless())
        delete this;
}
