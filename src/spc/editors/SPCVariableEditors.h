#pragma once
// The dialogs of the process-control variables: the variable chooser (form
// 495) with its second page (form 497), which tick the variables the SPC
// follows, and the question before recomputed values are written back into
// the sample files (form 2238).
#include <memory>
#include <vector>

#include "spc/SPCChooser.h"
#include "spc/SPCValueClasses.h"
#include "ui/MessageFormDlg.h"

class CBaseSPCVarList;
class CZVField;
struct zEvent;

// Which user parameters (index 0 to 2) are marked to be omitted: the
// default sample's marks (IsSPCUserParameterOmitted) unless the caller
// gives another answer.
using SPCUserParameterOmitted = bool (*)(int index);

class CGLSPCOptionsEditor : public CMessageFormDlg {
public:
    enum : UINT { IDD = 495, IDC_MORE = 1899, IDC_USER_PARAMETER = 1843 };

    CGLSPCOptionsEditor(CWnd* pParent, CBaseSPCVarList& list,
                        SPCUserParameterOmitted isOmitted = &IsSPCUserParameterOmitted);
    ~CGLSPCOptionsEditor() override;

    bool AttachFields() override;
    bool OnOKProcessing() override;
    // Runs the second page on the same ticks.
    int OnAdvanced(zEvent* pEvt);

    CSPCChooserTicks& GetTicks() { return m_Ticks; }

private:
    CBaseSPCVarList& m_List;
    CSPCChooserTicks m_Ticks;
    SPCUserParameterOmitted m_IsOmitted;
};

class CGLSPCAdvancedEditor : public CMessageFormDlg {
public:
    enum : UINT { IDD = 497 };

    CGLSPCAdvancedEditor(CWnd* pParent, CSPCChooserTicks& ticks);
    ~CGLSPCAdvancedEditor() override;
    bool AttachFields() override;

private:
    CSPCChooserTicks& m_Ticks;
};

// Runs the chooser on the list; true when it closed with OK (the list then
// holds the ticked variables).
bool EditSPCVariableList(CWnd* pParent, CBaseSPCVarList& list,
                         SPCUserParameterOmitted isOmitted = &IsSPCUserParameterOmitted);

class CSPCSaveMessageBox : public CMessageFormDlg {
public:
    enum : UINT { IDD = 2238, IDC_DO_NOT_ASK = 1023 };
    explicit CSPCSaveMessageBox(CWnd* pParent);
    ~CSPCSaveMessageBox() override;
    bool AttachFields() override;
    WORD m_bDoNotAsk = 0;
};

// Shows the question; true for OK, with the box's state in `doNotAsk`.
bool AskSPCWriteBack(CWnd* pParent, WORD& doNotAsk);
