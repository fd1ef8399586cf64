#pragma once
// The dialogs of the networked degas units:
//   CAddDGXDialog (7028)    the serial of a new unit (100); a serial that
//                           another installed program records is refused
//                           with 11131 and the dialog stays open
//   CRemoveDGXDialog (7029) the recorded units that are not busy (100)
//   CUnitConfigDlg (7021)   a unit's identity (160, 161), the program (162),
//                           its serial (159) and the removal button 170,
//                           disabled when the unit may not be removed
// The add and remove dialogs are modeless under the main window and mark
// the chain busy while they exist; each deletes itself when its window goes.
#include <vector>

#include "degas/unit/DegixChain.h"
#include "degas/unit/InstConfigKex.h"
#include "ui/ZVFormDialog.h"

class CZVButtonField;
class CZVComboBoxField;

class CAddDGXDialog : public CZVFormDialog {
public:
    enum : UINT { IDD = 7028, IDC_SERIAL = 100 };
    explicit CAddDGXDialog(CWnd* pParent);
    ~CAddDGXDialog() override;

    BOOL OnInitDialog() override;
    bool QueryOK() override;
    void PostNcDestroy() override;

private:
    std::vector<CDegixChain::SUsedSerial> m_Used;
};

class CRemoveDGXDialog : public CZVFormDialog {
public:
    enum : UINT { IDD = 7029, IDC_UNITS = 100 };
    explicit CRemoveDGXDialog(CWnd* pParent);
    ~CRemoveDGXDialog() override;

    BOOL OnInitDialog() override;
    bool QueryOK() override;
    void PostNcDestroy() override;
    CZVComboBoxField* GetUnitsField() const { return m_pUnits; }

private:
    CZVComboBoxField* m_pUnits;
    std::vector<int> m_Indices;
};

class CUnitConfigDlg : public CZVFormDialog {
public:
    enum : UINT {
        IDD = 7021,
        IDC_SERIAL = 159,
        IDC_IDENTITY1 = 160,
        IDC_IDENTITY2 = 161,
        IDC_IDENTITY3 = 162,
        IDC_REMOVE = 170,
        IDS_CAPTION = 11126,
    };
    CUnitConfigDlg(CWnd* pParent, const CInstConfigKex::SDialogArgs& args);
    ~CUnitConfigDlg() override;

    BOOL OnInitDialog() override;
    bool IsRemoveChosen() const { return m_bRemove; }

private:
    int OnRemove(zEvent* pEvent);

    CInstConfigKex::SDialogArgs m_Args;
    CZVButtonField* m_pRemove;
    bool m_bRemove = false;
};
