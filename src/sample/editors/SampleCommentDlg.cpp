/*
 * Builds the dialog's one text field when the window is initialised and runs the dialog for
 * callers that only want the text.
 */
#include "sample/editors/SampleCommentDlg.h"

#include "ui/ZVEditField.h"
#include "ui/ZVTextEditField.h"

CSampleCommentDlg::CSampleCommentDlg(CWnd* pParent) : CMessageFormDlg(pParent, kTemplateId) {}

CSampleCommentDlg::~CSampleCommentDlg() = default;

BOOL CSampleCommentDlg::OnInitDialog()
{
    m_pComment = new CZVTextEditField(kCommentId, &m_strComment, kMaxCommentLength,
                                      EDIT_MULTILINE_TEXT | EDIT_EMPTY_ALLOWED, 0, 0);
    // AddField answers the same pointer when it takes the field over; otherwise the field is still
    // ours to delete.
    if (AddField(m_pComment) != m_pComment) {
        delete m_pComment;
        m_pComment = nullptr;
    }
    return CMessageFormDlg::OnInitDialog();
}

bool RunSampleCommentDialog(void* pParentWindow, CStr& text)
{
    CSampleCommentDlg dialog(static_cast<CWnd*>(pParentWindow));
    // On this path the caller's text is left as it was.
    if (!dialog.RunModal())
        return false;
    text = dialog.GetComment();
    return true;
}
