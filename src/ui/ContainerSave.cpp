// The file frame's save and close flows: saving the object into its file,
// the question before a save under a new name, the close prompt, discarding
// changes and the answers to the request hub's close requests.
#include "ui/Container.h"

#include "core/Format.h"
#include "core/Logger.h"
#include "storage/CoordSubset.h"
#include "storage/FileManager.h"
#include "storage/FileSubsystem.h"
#include "storage/SubsetFile.h"
#include "ui/FrameServices.h"
#include "ui/SaveAsMessageBox.h"
#include "ui/TabPanel.h"
#include "ui/ZVButtonField.h"

namespace {

// Strings 4041 and 4042 are used as they stand. The others are formats that take one argument: the
// frame's title for the change and close questions, the stored model text for 4721, the file's
// path for 5026 and 5027.
constexpr UINT IDS_SAVE_CHANGES = 4040;
constexpr UINT IDS_CHANGES_DROPPED = 4044;
constexpr UINT IDS_SAVE_ERRORS = 4041;
constexpr UINT IDS_CLOSE_ERRORS = 4042;
constexpr UINT IDS_HUB_CLOSE_ERRORS = 4415;
constexpr UINT IDS_HUB_CLOSE_SAVE = 4416;
constexpr UINT IDS_OTHER_FAMILY = 4721;
constexpr UINT IDS_NO_FOLDER = 5026;
constexpr UINT IDS_NOT_WRITABLE = 5027;

// The hub's close requests: an access request with one of these values.
constexpr LONG kCloseValue1 = 2;
constexpr LONG kCloseValue2 = 8;

bool IsScriptSampleFile(const CFileSpec& spec)
{
    return spec.HasExtensionOf(CStr(u"*.SVT")) || spec.HasExtensionOf(CStr(u"*.SVT-Kex"));
}

} // namespace

// The title the messages name the frame by. It falls back to the window text, which an editor's
// units caption may have set.
CStr CContainer::GetQuestionTitle() const
{
    if (!m_strTitle.IsEmpty())
        return m_strTitle;
    return CStr(GetWindowText());
}

// True means the caller may go on, not that a file was written: an unmodified frame also gives
// true. With m_bCloseAfterSave the result is CanClose's answer instead.
bool CContainer::Save(bool bReopen)
{
    // 1. Nothing to save.
    if (!IsModified()) {
        // A child frame has nothing to keep open for, so saving it without changes simply closes
        // it.
        if (m_nKind != KIND_TOP)
            PostMessage(WM_CLOSE);
        SetTitleText(CStr());
        return true;
    }
    // 2. Fields in error block the save.
    if (AnyViewHasError()) {
        BringWindowToTop();
        LogPostErrorId(IDS_SAVE_ERRORS);
        return false;
    }
    if (m_nKind != KIND_TOP) {
        // 3. A child frame hands its changes to its parent.
        if (m_pParent) {
            // The child writes no file. The parent is marked modified here, so the changes reach
            // the disk only when the top frame is saved.
            m_pParent->m_bModified = true;
            m_pParent->UpdateSaveButton();
        }
        // The marks go before the close is posted, so that the close finds nothing left to ask
        // about.
        SetModifiedAll(false);
        PostMessage(WM_CLOSE);
    } else if (m_pObject) {
        // 4. In place, or under a new name for another family's file.
        CFileManager* pManager = m_pObject->GetManager();
        CSubsetFile* pFile = m_pObject->GetSubsetFile();
        const CStr strModel = pManager ? pManager->GetModelText(m_pObject->GetCode()) : CStr();
        const CStr strStored = pFile ? pFile->GetAttribute(0) : CStr();
        const CFileSpec spec = m_pObject->GetFileSpec();
        // A new name is needed only when all four tests fail. With an existing, non-default file
        // storing "A" and an object whose model text is "B", the user is asked; with "A" and "A",
        // or with nothing stored, the save goes in place.
        const bool bInPlace = !spec.Exists() || strStored.IsEmpty() || m_pObject->IsDefaultFile() ||
                              strStored.ToU16String() == strModel.ToU16String();
        if (bInPlace) {
            if (m_bSaveAsMode) {
                // A failed or cancelled save-as keeps the frame and its marks,
                // and nobody hears of a save.
                if (!GetFrameServices().SaveContainerAs(*this, true))
                    return false;
                SetSaveAsMode(false);
            } else {
                // Folder and write access are tested before anything is changed, so either failure
                // leaves the object, its file and the marks as they were.
                if (!spec.DirectoryExists()) {
                    LogPostError(MakeFormatFromId(IDS_NO_FOLDER) % spec.GetPath());
                    return false;
                }
                if (!spec.IsWritable()) {
                    LogPostError(MakeFormatFromId(IDS_NOT_WRITABLE) % spec.GetPath());
                    return false;
                }
                // The folder becomes the current one of the matching data location, scripts having
                // their own. This happens before the write, so it holds even if the write then
                // fails.
                if (!m_pObject->IsDefaultFile())
                    if (CFileSubsystem* pFiles = GetFileSubsystem()) {
                        CDataLocation* pLocation = IsScriptSampleFile(spec)
                                                       ? pFiles->GetScriptsLocation()
                                                       : &pFiles->GetDataLocation(m_pObject->GetCode());
                        if (pLocation)
                            pLocation->SetFolder(spec.GetDriveDirectory());
                    }
                if (!m_pObject->SaveToFile(CFileSpec())) {
                    // Nothing claims success: the marks stay and the user is told.
                    const int nError = m_pObject->GetFileError();
                    // Error code 0 means the object gave no reason for the failure, so the general
                    // "not writable" text with the path stands in.
                    if (nError != 0)
                        LogPostErrorCode(nError, spec);
                    else
                        LogPostError(MakeFormatFromId(IDS_NOT_WRITABLE) % spec.GetPath());
                    return false;
                }
                GetFrameServices().ForgetPendingAttributes(spec);
                // The subset file is fetched again because the pointer taken before the save need
                // not be the one the object holds now. The model text is stamped in only after a
                // successful write, which makes the next save compare equal and go in place.
                if (pFile = m_pObject->GetSubsetFile(); pFile) {
                    if (pFile->GetAttribute(0).ToU16String() != strModel.ToU16String())
                        pFile->SetAttribute(0, strModel);
                    // Script and sample files carry the model text twice. Attribute 8 is copied
                    // after attribute 0 has been brought up to date, and both must be set before
                    // WriteAttributes.
                    if (IsScriptSampleFile(spec))
                        pFile->SetAttribute(8, pFile->GetAttribute(0));
                    pFile->WriteAttributes();
                }
                m_pObject->Flush();
                SetModifiedAll(false);
            }
        } else {
            // 6. Another instrument family wrote the file: ask before a save
            // under a new name.
            BringWindowToTop();
            bool bCancelled = true;
            ShowSaveAsPrompt(bCancelled, MakeFormatFromId(IDS_OTHER_FAMILY) % strStored);
            if (bCancelled)
                return false;
            const bool bSaved = GetFrameServices().SaveContainerAs(*this, bReopen);
            if (!bSaved)
                return false;   // the marks stay: nothing was written
            // Without a reopen the save ends here: observers are told, but the title, the focus
            // and m_bCloseAfterSave are left alone.
            if (!bReopen) {
                SetModifiedAll(false);
                NotifyObserversSaved();
                return true;
            }
        }
    }
    // 7. Saved.
    if (Editor* pEditor = GetCurrentEditor())
        pEditor->FocusActiveField();
    SetTitleText(CStr());
    NotifyObserversSaved();
    if (m_bCloseAfterSave) {
        // CanClose can still refuse, and then Save returns false although the data has been saved.
        // The close is posted, not sent, so this method finishes before the window handles it.
        const bool bClosed = CanClose();
        if (bClosed)
            PostMessage(WM_CLOSE);
        GetFrameServices().RedrawMainWindow();
        return bClosed;
    }
    return true;
}

// Only result 0 of the box lets the save go on; any other value counts as cancelled.
void CContainer::ShowSaveAsPrompt(bool& bCancelled, const CStr& strMessage)
{
    CSaveAsMessageBox box(this, strMessage, GetQuestionTitle());
    box.RunModal();
    bCancelled = box.GetResult() != 0;
}

namespace {
// One flag for all frames of the program, not one per frame.
bool g_bClosingWithoutQuestions = false;
} // namespace

void CContainer::SetClosingWithoutQuestions(bool bOn) { g_bClosingWithoutQuestions = bOn; }

bool CContainer::IsClosingWithoutQuestions() { return g_bClosingWithoutQuestions; }

// Decides whether the frame may go, saving or discarding on the way, but never closes it: the
// callers post WM_CLOSE. Save calls it in turn when m_bCloseAfterSave is set, so marks cleared by
// then keep the question from coming twice.
bool CContainer::CanClose()
{
    if (m_pObject)
        GetFrameServices().ForgetPendingAttributes(m_pObject->GetFileSpec());
    if (g_bClosingWithoutQuestions) {
        // Dropped changes leave a line in the log, since nobody is asked. The object itself is not
        // reloaded; only the marks are cleared.
        if (IsModified()) {
            LogPostLogOnly(MakeFormatFromId(IDS_CHANGES_DROPPED) % GetQuestionTitle());
            SetModifiedAll(false);
        }
        return true;
    }
    // Saving is not offered here because Save refuses while a field is in error. The choice is to
    // discard or to stay, and an unmodified frame discards without a question.
    if (AnyViewHasError()) {
        if (IsModified() && LogAskYesNoDefaultNo(CStr(IDS_CLOSE_ERRORS), static_cast<CWnd*>(this)) == LOG_ANSWER_NO)
            return false;
        DiscardChanges();
        return true;
    }
    if (IsModified()) {
        BringWindowToTop();
        const int nAnswer =
            LogAskYesNoCancel(MakeFormatFromId(IDS_SAVE_CHANGES) % GetQuestionTitle(), static_cast<CWnd*>(this));
        // For a top frame a failed or cancelled save keeps the frame open.
        if (nAnswer == LOG_ANSWER_YES)
            return m_nKind != KIND_TOP || Save(false);
        if (nAnswer == LOG_ANSWER_NO) {
            DiscardChanges();
            return true;
        }
        // Cancel, or any answer other than yes and no, keeps the frame and its changes.
        return false;
    }
    return true;
}

void CContainer::DiscardChanges()
{
    // A child frame goes back to the snapshot of its current editor, as its data has no file of
    // its own here; a top frame reads its object from the file again. The marks are cleared last,
    // so that none set during the refresh remains.
    if (m_nKind != KIND_TOP) {
        if (Editor* pEditor = GetCurrentEditor())
            pEditor->RefreshFromInterface();
    } else if (m_pObject) {
        m_pObject->LoadFromFile(CFileSpec(), Hub::ACCESS_READ);
    }
    SetModifiedAll(false);
}

void CContainer::CloseFrame()
{
    if (CanClose())
        PostMessage(WM_CLOSE);
}

void CContainer::RespondToNotification(const SEventSourceKey& key, CBaseRequest& request)
{
    if (!m_pObject || key != m_FileKey)
        return;
    // The kind is tested before the cast below: only a request of kind KIND_CODES is treated as a
    // CodeRequest.
    if (request.GetKind() != CBaseRequest::KIND_CODES || request.GetCode() != REQ_STATE_NOTIFY)
        return;
    m_pObject->OnStateRequest(this, static_cast<CodeRequest&>(request).GetWord());
}

// Answers for this frame's file only; other keys are none of its concern. State changes are always
// agreed to, while a close request is refused if fields are in error, the user declines or the
// save fails.
int CContainer::RespondToRequest(const SEventSourceKey& key, CBaseRequest& request)
{
    if (!m_pObject || key != m_FileKey)
        return CBaseZVI::ANSWER_NOT_CONCERNED;
    if (request.GetKind() == CBaseRequest::KIND_CODES && request.GetCode() == REQ_STATE_CHANGED) {
        if (!m_pObject->IsDefaultFile()) {
            const WORD nState = static_cast<CodeRequest&>(request).GetWord();
            // One of the three lowest state bits must be set: state 4 gives 4 & 7 = 4 and may
            // enable the button, state 8 gives 0 and disables it.
            if (GetReportButton())
                GetReportButton()->Enable((nState & 7) != 0 && CanReportSample());
            FillSelector();
            if (m_pTabPanel)
                m_pTabPanel->FitTabs();
        }
        return CBaseZVI::ANSWER_AGREE;
    }
    if (request.GetCode() != REQ_CLOSE ||
        (request.GetValue() != kCloseValue1 && request.GetValue() != kCloseValue2))
        return CBaseZVI::ANSWER_NOT_CONCERNED;
    if (AnyViewHasError()) {
        LogPostError(MakeFormatFromId(IDS_HUB_CLOSE_ERRORS) % GetQuestionTitle());
        return CBaseZVI::ANSWER_REFUSE;
    }
    if (IsModified()) {
        // There is no way to discard here: anything but yes refuses the hub's request and leaves
        // the changes in place.
        if (LogAskYesNo(MakeFormatFromId(IDS_HUB_CLOSE_SAVE) % GetQuestionTitle(), static_cast<CWnd*>(this)) !=
            LOG_ANSWER_YES)
            return CBaseZVI::ANSWER_REFUSE;
        const bool bSaved = Save(false);
        // The frame closes only after a successful save, so the CanClose inside CloseFrame should
        // find no changes to ask about.
        if (bSaved)
            CloseFrame();
        return bSaved ? CBaseZVI::ANSWER_AGREE : CBaseZVI::ANSWER_REFUSE;
    }
    // Nothing is modified, so this Save takes its first branch: it resets the title and writes no
    // file.
    Save(false);
    CloseFrame();
    return CBaseZVI::ANSWER_AGREE;
}
