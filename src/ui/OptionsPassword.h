#pragma once
// COptionsPassword: the options password dialog that guards the user modes
// (restricted, basic, advanced). One masked text field of up to 32
// characters. Mode 1 checks the entry against the stored password (a wrong
// one shows string 4313 and the dialog stays open for another try); any
// other mode stores the entry as the new password. The password is stored
// as a hash only (core/PasswordHash.h). Run it modally (RunModal), then read
// IsAccepted: true only when OK closed it and the check or the storing
// passed.
#include "ui/MessageFormDlg.h"

class CZVTextEditField;

class COptionsPassword : public CMessageFormDlg {
public:
    // The templates: 1076 sets the password, 1077 asks for it.
    static constexpr UINT kSetTemplateId = 1076;
    static constexpr UINT kCheckTemplateId = 1077;
    // The entry field.
    static constexpr UINT kEntryId = 1021;

    COptionsPassword(CWnd* pParent, int nMode);
    ~COptionsPassword() override;

    BOOL OnInitDialog() override;
    // Checks or stores the entry; false keeps the dialog open.
    bool QueryOK() override;
    void OnCancel() override;

    int GetMode() const { return m_nMode; }
    bool IsAccepted() const { return m_bAccepted != 0; }
    CZVTextEditField* GetEntryField() const { return m_pEntry; }

private:
    int m_nMode;
    CStr m_strEntry;
    BYTE m_bAccepted;
    CZVTextEditField* m_pEntry;   // owned by the view
};

// Runs the options password dialog modally over the parent and answers
// whether it was accepted.
bool RunOptionsPasswordDialog(CWnd* pParent, int nMode);
