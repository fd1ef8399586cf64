#pragma once
// The modeless dialog of the cancel question (form 1075): the explanatory
// text in field 100 when there is one, the question's caption as title. OK
// confirms the cancel through its question, Cancel only closes.
#include "ui/ZVFormDialog.h"

class CCalibConfirmCancel;

class CCalibConfirmCancelDlg : public CZVFormDialog {
public:
    CCalibConfirmCancelDlg(CCalibConfirmCancel& question, CWnd* pParent, const CStr& caption, const CStr& text);

    BOOL OnInitDialog() override;
    bool OnOKProcessing() override;
    bool OnCancelProcessing() override;

private:
    CCalibConfirmCancel& m_Question;
    CStr m_Text;
};
