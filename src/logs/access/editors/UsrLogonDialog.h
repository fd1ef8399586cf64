#pragma once
// The dialogs of the secured mode's logon: the logon dialog (1131), whose OK
// asks the administration utility to check the user id and password, and
// the set-new-password dialog (1132), whose OK hands the new password and
// its repetition to the utility (the utility compares them).
//
// Logon dialog modes: 0 free logon (focus on the user id); 1 the user id
// given by the utility (field disabled, focus on the password); 2 a current
// user logs on again (id disabled; the check box asks to log out after the
// start); 3 the same without the check box. In modes 0, 1 and 3 the check box
// asks for a password change.
#include "logs/access/UsrLogon.h"
#include "ui/MessageFormDlg.h"

class CZVCheckField;
class CZVTextEditField;

class CUsrLogonSetPasswordDialog : public CMessageFormDlg {
public:
    static constexpr UINT kTemplateId = 1132;
    static constexpr UINT kPasswordId = 1063;
    static constexpr UINT kRepeatId = 1071;
    static constexpr int kMaxPassword = 29;

    CUsrLogonSetPasswordDialog(CWnd* pParent, const CStr& strUserId);
    ~CUsrLogonSetPasswordDialog() override;

    BOOL OnInitDialog() override;
    // True (the dialog closes) when the utility accepted the new password;
    // otherwise its error text is shown and the dialog stays open.
    bool QueryOK() override;

    // The error text of the utility's accepting answer.
    const CStr& GetAnswerText() const { return m_strAnswerText; }

private:
    CStr m_strUserId;
    CStr m_strPassword;
    CStr m_strRepeat;
    CStr m_strAnswerText;
    CZVTextEditField* m_pPassword = nullptr;   // owned by the view
};

class CUsrLogonDialog : public CMessageFormDlg, private NUsrLogon::CLogonUI {
public:
    static constexpr UINT kTemplateId = 1131;
    static constexpr UINT kUserIdId = 1024;
    static constexpr UINT kPasswordId = 1036;
    static constexpr UINT kCheckId = 1051;
    static constexpr int kMaxUserId = 21;
    static constexpr int kMaxPassword = 29;

    CUsrLogonDialog(CWnd* pParent, NUsrLogon::SLogonValues& values);
    ~CUsrLogonDialog() override;

    BOOL OnInitDialog() override;
    // Asks the utility; true when the dialog closes (logged on, or the
    // application is locked).
    bool QueryOK() override;

    CZVTextEditField* GetUserIdField() const { return m_pUserId; }
    CZVCheckField* GetCheckField() const { return m_pCheck; }

private:
    void PostError(const CStr& strText) override;
    bool AskYesNo(const CStr& strText) override;
    bool RunSetPassword(const CStr& strUserId, CStr& strAnswerText) override;

    NUsrLogon::SLogonValues& m_Values;
    CStr m_strUserId;
    CStr m_strPassword;
    WORD m_bCheck = 0;
    CZVTextEditField* m_pUserId = nullptr;     // owned by the view
    CZVTextEditField* m_pPassword = nullptr;   // owned by the view
    CZVCheckField* m_pCheck = nullptr;         // owned by the view
};

// Installs the logon dialog as the exchange's dialog runner, and the wait
// pump that keeps the windows painting while the utility answers.
void InstallUsrLogonDialogs();
