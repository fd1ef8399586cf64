#pragma once
// The settings dialog of a data report (form 1055): the title, the record
// set the items read (the report's own name stays first in the combo when
// the script's registry lacks it) and the item list with buttons that add
// an item of each kind through the item's own dialog, edit, delete and
// move the selected item. It edits the report in place; the report's Edit
// restores it on Cancel.
#include "ui/MessageFormDlg.h"

class CScrRecordDataRegistry;
class CScrRptData;
class CZVButtonField;
class CZVComboBoxField;
class CZVListBoxField;
struct zEvent;

class CScrRptDataEdit : public CMessageFormDlg {
public:
    enum : UINT {
        IDD = 1055,
        IDC_TITLE = 1551,
        IDC_RECORD_SET = 1550,
        IDC_ITEMS = 1560,
        IDC_ADD_TABLE = 1552,
        IDC_ADD_GRAPH = 1553,
        IDC_ADD_1D_STAT = 1554,
        IDC_ADD_HISTOGRAM = 1558,
        IDC_ADD_2D_STAT = 1555,
        IDC_EDIT = 1556,
        IDC_DELETE = 1557,
        IDC_UP = 1526,
        IDC_DOWN = 1527,
    };

    CScrRptDataEdit(int nInstrumentKind, CWnd* pParent, CScrRptData& report, CScrRecordDataRegistry* pRegistry);
    ~CScrRptDataEdit() override;

    bool AttachFields() override;
    // Takes the chosen set once more (a choice made without a selection
    // event too).
    bool QueryOK() override;

    // The list's selected entry (the empty end entry is the item count).
    int GetSelectedEntry();

private:
    void FillList(int nSelect);
    void UpdateButtons();
    void AddItem(short kind);
    void EditSelected();
    int OnAdd(zEvent* pEvent);
    int OnEdit(zEvent* pEvent);
    int OnDelete(zEvent* pEvent);
    int OnUp(zEvent* pEvent);
    int OnDown(zEvent* pEvent);
    int OnSelect(zEvent* pEvent);
    int OnRecordSet(zEvent* pEvent);

    int m_nKind;
    CScrRptData& m_Report;
    CScrRecordDataRegistry* m_pRegistry;
    int m_nSet = 0;
    CZVListBoxField* m_pList = nullptr;
    CZVComboBoxField* m_pSets = nullptr;
    CZVButtonField* m_pEdit = nullptr;
    CZVButtonField* m_pDelete = nullptr;
};
