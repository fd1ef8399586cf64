/*
 * Supplies editors with small, independent helpers for window creation, state queries, folder
 * checks, snapshot rollback and number parsing; none keeps state between calls.
 */
#include "analysiscond/editors/EditorSupport.h"

#include "analysiscond/editors/PressTableEditor.h"
#include "core/DataContainer.h"
#include "core/Logger.h"
#include "storage/BaseRequest.h"
#include "storage/FileSubsystem.h"
#include "ui/Container.h"
#include "ui/DialogFont.h"
#include "ui/Editor.h"
#include "ui/MessageFormDlg.h"

CContainer* AsContainer(CWnd* pParent)
{
    return dynamic_cast<CContainer*>(pParent);
}

void CreatePageWindow(CZVFormView* pView, CWnd* pParent, UINT nTemplateId)
{
    // A view gets its window at most once, and never here when the parent is a container.
    if (!pParent || AsContainer(pParent) || pView->GetSafeHwnd())
        return;
    if (pView->Create(nullptr, u"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, CRect(), pParent, nTemplateId))
        pView->SetFont(GetDialogFont(), TRUE);
}

int QueryStateWord(CZVIEditor& editor, WORD& nWord)
{
    CodeRequest request(4, CZVIEditor::REQ_STATE_CODES);
    const int nAnswer = editor.GetObserver().SendRequest(editor.GetObjectKey(), request);
    // Copied whatever the answer, so callers must check the returned value before using the word.
    nWord = request.GetWord();
    return nAnswer;
}

bool IsInOwnDataFolder(const CFileSpec& spec)
{
    if (spec.IsEmpty())
        return false;
    // Without a default location the answer is false.
    CDataLocation* pOwn = CFileSubsystem::GetDefaultLocation();
    return pOwn &&
           spec.GetDriveDirectory().ToU16String() == CFileSpec(pOwn->GetFolder()).GetDriveDirectory().ToU16String();
}

// True lets the caller go on. An unmodified dialog is rolled back without a question; any answer
// but yes keeps the changes.
bool AskDiscardDialogChanges(CMessageFormDlg& dialog, CDataContainer& record)
{
    if (!record.HasSnapshots())
        return true;
    if (dialog.IsModified() && LogAskYesNoDefaultNoId(IDS_DISCARD_DIALOG_CHANGES, &dialog) != LOG_ANSWER_YES)
        return false;
    record.RestoreSnapshot();
    return true;
}

bool NGridCells::ParseTrimmed(const TFormatter<double>& formatter, const CStr& strText, double& dValue)
{
    CStr trimmed(strText);
    trimmed.Trim();
    // Blank text fails and leaves dValue untouched.
    if (trimmed.IsEmpty())
        return false;
    int nEnd = 0;
    return formatter.Parse(trimmed, nEnd, dValue);
}
