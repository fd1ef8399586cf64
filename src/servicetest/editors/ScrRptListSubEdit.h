#pragma once
// CScrRptListSubEdit: the field group with which the reports of a test are
// added, edited, deleted and reordered: the check list 1521 (with the
// end-of-list entry, where new reports go) and the buttons whose controls
// the owning view has: 1514 add a data report, 1664 add a summary, 1515
// add a log report, 1516 edit the selected report (the end-of-list entry:
// add a data report), 1517 delete it, 1520 delete all after a question,
// 1524 and 1525 move it up and down. It keeps a snapshot of the list while
// it lives.
#include "ui/SubEditor.h"

class CScrRptList;
class CScrRptListField;
class CZVButtonField;
class CZVFormView;
struct zEvent;

enum : UINT {
    IDC_SCR_RPT_LIST = 1521,
    IDC_SCR_RPT_ADD_DATA = 1514,
    IDC_SCR_RPT_ADD_SUMMARY = 1664,
    IDC_SCR_RPT_ADD_LOG = 1515,
    IDC_SCR_RPT_EDIT = 1516,
    IDC_SCR_RPT_DELETE = 1517,
    IDC_SCR_RPT_DELETE_ALL = 1520,
    IDC_SCR_RPT_UP = 1524,
    IDC_SCR_RPT_DOWN = 1525,
    IDS_SCR_RPT_DELETE_ALL = 4718,
};

class CScrRptListSubEdit : public CSubEditor {
public:
    CScrRptListSubEdit(int nKind, CZVFormView* pOwner, CScrRptList* pList);
    ~CScrRptListSubEdit() override;

    CScrRptListField* GetField() const { return m_pField; }
    // Inserts a copy of every report of the other list at the insert
    // position, refreshes and marks the view modified.
    void ImportReports(const CScrRptList& other);
    void Refresh() override;

    int OnAddData(zEvent*);
    int OnAddSummary(zEvent*);
    int OnAddLog(zEvent*);
    int OnEdit(zEvent*);
    int OnDelete(zEvent*);
    int OnDeleteAll(zEvent*);
    int OnUp(zEvent*);
    int OnDown(zEvent*);
    int OnSelect(zEvent*);

private:
    CZVButtonField* MakeButton(UINT nID, int (CScrRptListSubEdit::*handler)(zEvent*));
    bool HasControl(UINT nID) const;
    // The selected report's position, or the count (nothing or the
    // end-of-list entry selected).
    WORD InsertPosition();
    void Add(short code);
    void RefreshAndSelect(int nEntry);
    void MarkModified();
    void UpdateButtons();

    int m_nKind;
    CZVFormView* m_pView;
    CScrRptList* m_pList;
    CScrRptListField* m_pField = nullptr;
    CZVButtonField* m_pEdit = nullptr;
    CZVButtonField* m_pDelete = nullptr;
};
