#pragma once
// The service-mode password prompt: a dialog that asks for the service
// access code. A wrong code shows string 4313, empties the entry and keeps
// the dialog open; Cancel ends the prompt without the service mode. The
// program holds only the code's hash (core/PasswordHash.h).
#include "ui/MessageFormDlg.h"

class CZVTextEditField;

class CTestPasswordDlg : public CMessageFormDlg {
public:
    static constexpr UINT kTemplateId = 1035;
    // The entry field: at most 32 printable characters, not empty.
    static constexpr UINT kEntryId = 1014;

    CTestPasswordDlg(CWnd* pParent, const CStr& strTitle);
    ~CTestPasswordDlg() override;

    BOOL OnInitDialog() override;
    // True (the dialog closes) for the service access code.
    bool QueryOK() override;

    CZVTextEditField* GetEntryField() const { return m_pEntry; }

private:
    CStr m_strEntry;
    CZVTextEditField* m_pEntry;   // owned by the view
};

// The option keys that let the prompt pass at once.
inline constexpr int kServicePromptSkipKeyA = 4;
inline constexpr int kServicePromptSkipKeyB = 5;

// 1 at once when option key 4 or 5 is on; otherwise shows the prompt over
// the parent, titled with the application's name, and answers 1 when it was
// confirmed with the access code, else 0. The scope ("ALL" for the service
// mode command) names what the prompt opens.
WORD ServiceModePasswordPrompt(CWnd* pParent, const CStr& strAppName, const CStr& strScope);
