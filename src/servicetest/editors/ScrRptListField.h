#pragma once
// CScrRptListField: a test's report list as a check list. Entry i shows
// the title of report i, checked while its output flag is set; with the
// end-of-list flag an empty, unchecked entry follows the reports (where new
// reports are appended). Checking or clearing an entry sets the report's
// output flag at once; the end-of-list entry changes nothing.
//
// CScrRptListDlg (dialog 2232): only the output marks of a list, in field
// 2233 without the end-of-list entry.
#include "ui/MessageFormDlg.h"
#include "ui/ZVCheckListBoxField.h"

class CScrRptList;
struct zEvent;

enum : UINT {
    IDD_SCR_REPORT_LIST = 2232,
    IDC_SCR_REPORT_LIST = 2233,
};

class CScrRptListField : public CZVCheckListBoxField {
public:
    CScrRptListField(CScrRptList* pList, UINT nID, bool bEndEntry);
    ~CScrRptListField() override;

    // Attaches the control once; a second call does nothing.
    bool Attach(CZVBaseView* pView) override;
    // Rebuilds the entries, keeping the first visible entry while it is
    // below the new count and the selected entry (entry 0 without one).
    void UpdateFromValue() override;

    int OnCheck(zEvent* pEvt);
    bool HasEndEntry() const { return m_bEndEntry; }

private:
    void Fill();

    CScrRptList* m_pList;
    bool m_bEndEntry;
    bool m_bAttached = false;
};

class CScrRptListDlg : public CMessageFormDlg {
public:
    CScrRptListDlg(CWnd* pParent, CScrRptList* pList);
    ~CScrRptListDlg() override;

    CScrRptListField* GetList() const { return m_pField; }

private:
    CScrRptListField* m_pField = nullptr;
};

// Runs the dialog over the list; true when it ended with OK.
bool RunScrRptListDialog(CWnd* pParent, CScrRptList& list);
