#pragma once
// CSaveAsMessageBox: the question a file frame asks before it saves its
// object under a new name (the file was written by another instrument
// family): the message in a static field, OK and Cancel. The caller runs it
// modally and reads GetResult (nonzero: cancelled).
#include "core/Str.h"
#include "ui/ZVFormDialog.h"

class CContainer;
class CZVStaticField;

class CSaveAsMessageBox : public CZVFormDialog {
public:
    enum : UINT { IDD = 2236, IDC_MESSAGE = 1022 };

    // The dialog over the frame, titled with the given title.
    CSaveAsMessageBox(CContainer* pContainer, const CStr& strMessage, const CStr& strTitle);
    ~CSaveAsMessageBox() override;

    BOOL OnInitDialog() override;
    const CStr& GetMessage() const { return m_strMessage; }

private:
    CStr m_strMessage;
    CStr m_strTitle;
    CZVStaticField* m_pMessageField;
};
