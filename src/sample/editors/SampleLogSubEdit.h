#pragma once
// CSampleLogSubEdit: shows a sample log in a list box of a form, one line
// per entry (date-time text, a tab, the text), the newest on top; new
// entries appear as they are added. Tab stops at 0 and 72 dialog units.
#include "sample/SampleLog.h"
#include "ui/SubEditor.h"

class CListBox;
class CZVBaseView;

class CSampleLogSubEdit : public CSubEditor, public ISampleLogListView {
public:
    // Sets the tab stops and attaches itself to the log, which fills the
    // list.
    CSampleLogSubEdit(CSampleLog* pLog, CZVBaseView* pView, CListBox* pListBox);
    // Detaches itself from the log.
    ~CSampleLogSubEdit() override;

    void InsertLineAtTop(const CStr& line) override;
    void ScrollToTop() override;

private:
    CSampleLog* m_pLog;
    CListBox* m_pListBox;
};
