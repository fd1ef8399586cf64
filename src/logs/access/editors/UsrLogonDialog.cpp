/*
 * Puts the logon and set-new-password dialogs on screen and ties them to the exchange with the
 * utility. InstallUsrLogonDialogs hands over two functions: one runs the logon dialog over the
 * caller's values, the other keeps events moving while an answer is awaited. OK in the logon
 * dialog copies the fields into those values and passes the dialog itself along as the CLogonUI,
 * so the exchange can come back for an error box, a question or the nested password dialog.
 */
#include "logs/access/editors/UsrLogonDialog.h"

#include <QCoreApplication>
#include <QEventLoop>

#include "core/Logger.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVTextEditField.h"

using namespace NUsrLogon;

namespace {

// The check box's text when it asks to log out after the start.
constexpr const char16_t* kLogoutText = u"&Log out after start)";

// The view owns the field once AddField hands the same pointer back; with any other result the
// field is deleted here and the caller gets null, which is why the field pointers are tested
// before use.
template <class Field>
Field* AddOwnedField(CZVBaseView& view, Field* pField)
{
    if (view.AddField(pField) != pField) {
        delete pField;
        return nullptr;
    }
    return pField;
}

void EnableOK(CZVFormDialog& dialog, bool bEnable)
{
    if (CZVButtonField* pOK = dialog.GetOKField())
        pOK->Enable(bEnable);
}

} // namespace

// ---- set new password --------------------------------------------------------------------------

CUsrLogonSetPasswordDialog::CUsrLogonSetPasswordDialog(CWnd* pParent, const CStr& strUserId)
    : CMessageFormDlg(pParent, kTemplateId), m_strUserId(strUserId)
{
}

CUsrLogonSetPasswordDialog::~CUsrLogonSetPasswordDialog() = default;

BOOL CUsrLogonSetPasswordDialog::OnInitDialog()
{
    m_pPassword = AddOwnedField(*this, new CZVTextEditField(kPasswordId, &m_strPassword, kMaxPassword));
    AddOwnedField(*this, new CZVTextEditField(kRepeatId, &m_strRepeat, kMaxPassword));
    return CMessageFormDlg::OnInitDialog();
}

bool CUsrLogonSetPasswordDialog::QueryOK()
{
    if (!CMessageFormDlg::QueryOK())
        return false;
    // The texts come from the controls, so they are what the user sees now, whatever the bound
    // strings hold.
    const CStr strPassword(GetDlgItemText(static_cast<int>(kPasswordId)).c_str());
    const CStr strRepeat(GetDlgItemText(static_cast<int>(kRepeatId)).c_str());
    EnableOK(*this, false);
    CStr strError;
    const bool bAccepted = CUsrLogon::SetNewPassword(m_strUserId, strPassword, strRepeat, strError, m_strAnswerText);
    // OK stays disabled after acceptance, as the dialog then closes; only a refusal goes on to
    // enable it again.
    if (bAccepted)
        return true;
    if (!strError.IsEmpty())
        GetLogger()->Post(strError, LOG_KIND_ERROR, static_cast<CWnd*>(this));
    if (m_pPassword)
        m_pPassword->SetFocus();
    EnableOK(*this, true);
    return false;
}

// ---- logon ----------------------------------------------------------------------------------------

CUsrLogonDialog::CUsrLogonDialog(CWnd* pParent, SLogonValues& values)
    : CMessageFormDlg(pParent, kTemplateId), m_Values(values), m_strUserId(values.strUserId)
{
}

CUsrLogonDialog::~CUsrLogonDialog() = default;

BOOL CUsrLogonDialog::OnInitDialog()
{
    m_strPassword.Empty();
    // One check box serves two flags: bLogoff in mode 2, bChangeRequest in the others. QueryOK
    // writes back by the same split and leaves the other flag as it was.
    m_bCheck = m_Values.nDialogMode == 2 ? (m_Values.bLogoff ? 1 : 0) : (m_Values.bChangeRequest ? 1 : 0);
    m_pUserId = AddOwnedField(*this, new CZVTextEditField(kUserIdId, &m_strUserId, kMaxUserId));
    m_pPassword = AddOwnedField(*this, new CZVTextEditField(kPasswordId, &m_strPassword, kMaxPassword));
    m_pCheck = AddOwnedField(*this, new CZVCheckField(kCheckId, &m_bCheck));
    const BOOL bDefaultFocus = CMessageFormDlg::OnInitDialog();
    const int nMode = m_Values.nDialogMode;
    if (nMode != 0 && m_pUserId)
        m_pUserId->Enable(false);
    if (nMode == 2)
        SetDlgItemText(static_cast<int>(kCheckId), kLogoutText);
    if (nMode == 3 && m_pCheck)
        m_pCheck->Show(false);
    CZVTextEditField* pFocus = nMode == 0 ? m_pUserId : m_pPassword;
    if (pFocus) {
        pFocus->SetFocus();
        // FALSE tells the dialog code that the focus is already set, so the default focus does not
        // replace it.
        return FALSE;
    }
    return bDefaultFocus;
}

bool CUsrLogonDialog::QueryOK()
{
    if (!CMessageFormDlg::QueryOK())
        return false;
    m_Values.strUserId = CStr(GetDlgItemText(static_cast<int>(kUserIdId)).c_str());
    m_Values.strPassword = CStr(GetDlgItemText(static_cast<int>(kPasswordId)).c_str());
    const bool bChecked = IsDlgButtonChecked(static_cast<int>(kCheckId)) != 0;
    if (m_Values.nDialogMode == 2)
        m_Values.bLogoff = bChecked;
    else
        m_Values.bChangeRequest = bChecked;
    EnableOK(*this, false);
    // OK is disabled for the whole call, including any boxes or the password dialog that it opens
    // through this object.
    const bool bClose = CUsrLogon::CheckUserInfo(m_Values, *this);
    EnableOK(*this, true);
    if (!bClose && m_pPassword)
        m_pPassword->SetFocus();
    return bClose;
}

void CUsrLogonDialog::PostError(const CStr& strText)
{
    if (!strText.IsEmpty())
        GetLogger()->Post(strText, LOG_KIND_ERROR, static_cast<CWnd*>(this));
}

bool CUsrLogonDialog::AskYesNo(const CStr& strText)
{
    // Every answer but LOG_ANSWER_YES counts as No.
    return GetLogger()->Post(strText, LOG_KIND_YESNO, static_cast<CWnd*>(this)) == LOG_ANSWER_YES;
}

bool CUsrLogonDialog::RunSetPassword(const CStr& strUserId, CStr& strAnswerText)
{
    CUsrLogonSetPasswordDialog dialog(this, strUserId);
    if (!dialog.RunModal())
        return false;
    strAnswerText = dialog.GetAnswerText();
    return true;
}

// ---- installation -----------------------------------------------------------------------------------

namespace {

bool RunLogonDialog(SLogonValues& values, void* pParent)
{
    CUsrLogonDialog dialog(static_cast<CWnd*>(pParent), values);
    return dialog.RunModal();
}

void PaintWhileWaiting()
{
    // Clicks and keys are left in the queue, so they cannot start a second exchange inside the
    // waiting one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

void InstallUsrLogonDialogs()
{
    SetLogonDialogRunner(&RunLogonDialog);
    SetWaitPump(&PaintWhileWaiting);
}
