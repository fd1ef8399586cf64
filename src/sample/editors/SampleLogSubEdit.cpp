/*
 * Passes a sample log's lines on to a list box; either pointer may be null, and the steps that
 * need it are then skipped.
 */
#include "sample/editors/SampleLogSubEdit.h"

#include <vector>

#include "platform/ui/Controls.h"

CSampleLogSubEdit::CSampleLogSubEdit(CSampleLog* pLog, CZVBaseView* pView, CListBox* pListBox)
    : CSubEditor(pView), m_pLog(pLog), m_pListBox(pListBox)
{
    // The tab stops come first because attaching already fills the list.
    if (m_pListBox != nullptr)
        m_pListBox->SetTabStops(std::vector<int>{0, 72});
    if (m_pLog != nullptr)
        m_pLog->AttachSubEdit(this);
}

CSampleLogSubEdit::~CSampleLogSubEdit()
{
    // The log is used here, so it must outlive this object.
    if (m_pLog != nullptr)
        m_pLog->DetachSubEdit();
}

void CSampleLogSubEdit::InsertLineAtTop(const CStr& line)
{
    if (m_pListBox != nullptr)
        m_pListBox->InsertString(0, line.GetString());
}

void CSampleLogSubEdit::ScrollToTop()
{
    if (m_pListBox != nullptr)
        m_pListBox->SetTopIndex(0);
}
