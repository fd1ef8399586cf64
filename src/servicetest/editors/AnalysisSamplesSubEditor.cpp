/*
 * Connects dialog controls to the entries of a samples list. UpdateEntryDisplay copies an entry's
 * object into buffers and fields, and CommitEntry copies edits back. While an editor frame is open
 * for an entry, its editing controls are locked and the group follows the frame's close and
 * save-as events. OnSampleWritten notes in replacement the file an entry is to take, and the close
 * or save-as handler then sets it into the list. Changes to the entries' files are reported to the
 * host through a callback and to the main window by a posted message.
 */
#include "servicetest/editors/AnalysisSamplesSubEditor.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/Logger.h"
#include "platform/ui/App.h"
#include "platform/ui/WinConst.h"
#include "storage/SampleFiles.h"
#include "ui/FrameServices.h"
#include "sample/SampleInformationBase.h"
#include "sample/editors/SmpInfoEditors.h"
#include "servicetest/AnalysisSamplesData.h"
#include "servicetest/ScrSampleInfo.h"
#include "runlink/CapabilityRegistry.h"
#include "storage/CoordSubset.h"
#include "storage/FileManager.h"
#include "storage/FileSubsystem.h"
#include "ui/Container.h"
#include "ui/FileSelectCombo.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVFormView.h"
#include "ui/ZVTextEditField.h"

namespace {

// The static_cast relies on the sender being a CWnd; the dynamic_cast then gives null for a window
// that is not a CContainer.
CContainer* FrameOf(const zEvent* pEvt)
{
    return pEvt ? dynamic_cast<CContainer*>(static_cast<CWnd*>(pEvt->sender)) : nullptr;
}

CStr SamplesFolder()
{
    CFileSubsystem* pFiles = GetFileSubsystem();
    if (pFiles == nullptr || pFiles->GetSamplesLocation() == nullptr)
        return CStr();
    return pFiles->GetSamplesLocation()->GetFolder();
}

CDataLocation* MethodsLocation()
{
    CFileSubsystem* pFiles = GetFileSubsystem();
    return pFiles ? pFiles->GetMethodsLocation() : nullptr;
}

} // namespace

CAnalysisSamplesSubEditor::CAnalysisSamplesSubEditor(CZVFormView* pHost, std::shared_ptr<CAnalysisSamplesData> pList,
                                                     bool bMassFields, int nTemplateOption)
    : CSubEditor(pHost), m_pHost(pHost), m_pList(std::move(pList))
{
    const int nCount = m_pList ? m_pList->GetEntryCount() : 0;
    // Sized once, before the fields are made: they keep the addresses of buffers such as strPath,
    // so a later resize could leave them pointing at freed memory.
    m_Entries.resize(static_cast<std::size_t>(nCount));
    if (m_pList)
        m_pList->SetFollower(this);
    for (int i = 0; i < nCount; ++i) {
        SEntryFields& entry = m_Entries[static_cast<std::size_t>(i)];
        const UINT n = static_cast<UINT>(i);
        // Each kind of control has a run of ids, with entry i at the first id plus i.
        // EntryOfButton reverses this to find the entry of a click.
        entry.pNew = MakeButton(IDC_NEW + n, &CAnalysisSamplesSubEditor::OnNewButton);
        entry.pBrowse = MakeButton(IDC_BROWSE + n, &CAnalysisSamplesSubEditor::OnBrowseButton);
        entry.pOpen = MakeButton(IDC_OPEN + n, &CAnalysisSamplesSubEditor::OnOpenButton);
        entry.pClear = MakeButton(IDC_CLEAR + n, &CAnalysisSamplesSubEditor::OnClearButton);
        if (HasControl(IDC_PATH + n)) {
            entry.pPath = new CZVTextEditField(IDC_PATH + n, &entry.strPath, kPathLength);
            AddField(entry.pPath);
            // The path is for display only; CommitEntry takes the file from the object and never
            // from this field.
            entry.pPath->Enable(false);
        }
        if (HasControl(IDC_IDENTIFIER + n)) {
            entry.pIdentifier = new CZVTextEditField(IDC_IDENTIFIER + n, &entry.strIdentifier, kIdentifierLength);
            AddField(entry.pIdentifier);
        }
        if (bMassFields && HasControl(IDC_MASS + n)) {
            // A density, tare or gross control that the dialog lacks is passed on as id 0.
            auto present = [&](UINT nId) { return HasControl(nId) ? nId : 0u; };
            entry.pMassFields = new CMassFieldsSubEditor(m_pHost, &entry.mass, IDC_MASS + n, present(IDC_DENSITY + n),
                                                         present(IDC_TARE + n), present(IDC_GROSS + n), 0, 0);
        }
        // The reload can leave the entry with an editor frame that was already open, so that
        // frame's closing has to be followed from the start.
        m_pList->ReloadEntry(i, CAnalysisSamplesData::ACCESS_EDIT, true);
        if (CContainer* pEditor = m_pList->GetEntryEditor(i))
            FollowClose(pEditor);
        // Only a starting state, without object or editor; UpdateAll at the end of the constructor
        // sets the real one.
        UpdateEntryControls(i, false, false);
    }
    if (HasControl(IDC_TEMPLATE)) {
        m_strTemplate = CStr(IDS_TEMPLATE_CAPTION);
        m_pTemplate = new CFileSelectComboField(IDC_TEMPLATE, MethodsLocation(), &m_strTemplate, CStr(u"*.MTH"),
                                                nTemplateOption != 0, m_pList ? m_pList->m_strModelKey : CStr());
        AddField(m_pTemplate);
        m_pTemplate->AddHandler<EVT_SELCHANGE>(this, &CAnalysisSamplesSubEditor::OnTemplateSelected);
    }
    if (m_pHost && ::IsWindow(m_pHost->GetSafeHwnd()))
        m_pHost->AttachFields();
    UpdateAll();
}

// The list is shared and can outlive this group, so the handlers and the follower pointer that
// refer to this object must go. The follower is cleared only while it is still this group, which
// leaves a later one in place.
CAnalysisSamplesSubEditor::~CAnalysisSamplesSubEditor()
{
    if (!m_pList)
        return;
    for (int i = 0; i < m_pList->GetEntryCount(); ++i) {
        if (CContainer* pEditor = m_pList->GetEntryEditor(i)) {
            StopFollowing(pEditor);
            m_pList->SetEntryEditor(i, nullptr);
        }
    }
    if (m_pList->GetFollower() == this)
        m_pList->SetFollower(nullptr);
}

// ---- fields -------------------------------------------------------------------------------------------

bool CAnalysisSamplesSubEditor::HasControl(UINT nID) const
{
    // Without a live host window the answer is false for any id, and the constructor then makes no
    // fields at all.
    return m_pHost && ::IsWindow(m_pHost->GetSafeHwnd()) && m_pHost->GetDlgItem(static_cast<int>(nID)) != nullptr;
}

// Returns null for a control the dialog lacks, so the same group works with layouts that have
// fewer buttons. Code that uses the stored pointers has to test them first.
CZVButtonField* CAnalysisSamplesSubEditor::MakeButton(UINT nID, int (CAnalysisSamplesSubEditor::*handler)(zEvent*))
{
    if (!HasControl(nID))
        return nullptr;
    auto* pButton = new CZVButtonField(nID);
    AddField(pButton);
    pButton->AddHandler<EVT_CLICK>(this, handler);
    return pButton;
}

// Gives the entry index, or -1 for an id outside the run. With a first id of 100 and three
// entries, id 102 gives 2 and id 103 gives -1. The lower bound is tested before the subtraction
// because unsigned ids would wrap around.
int CAnalysisSamplesSubEditor::EntryOfButton(const zEvent* pEvt, UINT nFirstId) const
{
    if (!pEvt || pEvt->id < nFirstId)
        return -1;
    const int i = static_cast<int>(pEvt->id - nFirstId);
    return i < static_cast<int>(m_Entries.size()) ? i : -1;
}

// New and Browse need only that no editor is open. Identifier, Clear and the mass fields also need
// an object, since they act on it. Open stays enabled while an editor is open, because it then
// brings that frame to the front.
void CAnalysisSamplesSubEditor::UpdateEntryControls(int i, bool bHasObject, bool bEditorOpen)
{
    if (i < 0 || i >= static_cast<int>(m_Entries.size()))
        return;
    SEntryFields& entry = m_Entries[static_cast<std::size_t>(i)];
    if (entry.pIdentifier)
        entry.pIdentifier->Enable(bHasObject && !bEditorOpen);
    if (entry.pNew)
        entry.pNew->Enable(!bEditorOpen);
    if (entry.pBrowse)
        entry.pBrowse->Enable(!bEditorOpen);
    if (entry.pOpen)
        entry.pOpen->Enable(bHasObject);
    if (entry.pClear)
        entry.pClear->Enable(bHasObject && !bEditorOpen);
    if (entry.pMassFields)
        entry.pMassFields->EnableFields(bHasObject && !bEditorOpen);
}

void CAnalysisSamplesSubEditor::UpdateAll()
{
    for (int i = 0; i < static_cast<int>(m_Entries.size()); ++i)
        UpdateEntryDisplay(i);
}

// Fills the buffers first and refreshes the fields afterwards, since the fields show what the
// buffers hold. Without an object the texts become empty; without sample information the mass
// block returns to its defaults, so no values of an earlier file stay visible.
void CAnalysisSamplesSubEditor::UpdateEntryDisplay(int i)
{
    if (i < 0 || i >= static_cast<int>(m_Entries.size()))
        return;
    SEntryFields& entry = m_Entries[static_cast<std::size_t>(i)];
    const std::shared_ptr<CSampleBase> pObject = m_pList->GetSampleEntry(i);
    const CSampleInformationBase* pInfo = pObject ? std::as_const(*pObject).GetSampleInfo() : nullptr;
    if (!pObject) {
        entry.strPath.Empty();
        entry.strIdentifier.Empty();
    } else {
        // Shortened to the same length that the path field was created with.
        entry.strPath = pObject->GetFileSpec().GetCompactPath(kPathLength);
        entry.strIdentifier = pObject->GetDescription();
    }
    if (pInfo)
        entry.mass = pInfo->m_MassBlock;
    else
        entry.mass.SetDefaults();
    if (entry.pPath)
        entry.pPath->UpdateFromValue();
    if (entry.pIdentifier)
        entry.pIdentifier->UpdateFromValue();
    if (entry.pMassFields)
        entry.pMassFields->Refresh();
    UpdateEntryControls(i, pObject != nullptr, m_pList->GetEntryEditor(i) != nullptr);
}

void CAnalysisSamplesSubEditor::CommitAll()
{
    for (int i = 0; i < static_cast<int>(m_Entries.size()); ++i)
        CommitEntry(i);
}

// Works in two steps: the fields write into the entry's buffers, then the buffers go into the
// object. An entry without an object is left alone, so its buffers are not written anywhere.
void CAnalysisSamplesSubEditor::CommitEntry(int i)
{
    if (i < 0 || i >= static_cast<int>(m_Entries.size()))
        return;
    SEntryFields& entry = m_Entries[static_cast<std::size_t>(i)];
    const std::shared_ptr<CSampleBase> pObject = m_pList->GetSampleEntry(i);
    if (!pObject)
        return;
    if (entry.pIdentifier) {
        entry.pIdentifier->Commit();
        pObject->SetDescription(entry.strIdentifier);
    }
    if (entry.pMassFields) {
        entry.pMassFields->CommitAll();
        // Must come after the fields are committed and before the block is copied, or the object
        // would get a gross mass that does not match the masses just typed.
        entry.mass.UpdateGrossMass();
        if (CSampleInformationBase* pInfo = pObject->GetSampleInfo())
            pInfo->m_MassBlock = entry.mass;
    }
    const CFileSpec own = pObject->GetFileSpec();
    // Where the two differ, the object's own file wins and the list is brought in line with it.
    if (own != m_pList->GetEntryFile(i))
        m_pList->SetEntryFile(i, own, false, true);
}

// Closes the editor frames one after another, then commits the fields and saves the files. A frame
// that refuses to close ends the save with false before anything is committed here; frames closed
// earlier in the loop stay closed.
bool CAnalysisSamplesSubEditor::SaveEntries()
{
    CRunListFrames& frames = GetRunListFrames();
    for (int i = 0; i < static_cast<int>(m_Entries.size()); ++i) {
        CContainer* pEditor = m_pList->GetEntryEditor(i);
        if (!pEditor)
            continue;
        // Stopped before the close, so that OnEditorClosed does not change the entries in the
        // middle of this loop. If the frame stays open, its closing is followed again.
        StopFollowing(pEditor);
        if (!frames.CloseFrame(pEditor)) {
            FollowClose(pEditor);
            return false;
        }
        m_pList->SetEntryEditor(i, nullptr);
        UpdateEntryControls(i, m_pList->GetSampleEntry(i) != nullptr, false);
    }
    CommitAll();
    return m_pList->SaveEntryFiles();
}

void CAnalysisSamplesSubEditor::ShowEntry(int i, bool bShow)
{
    if (i < 0 || i >= static_cast<int>(m_Entries.size()))
        return;
    SEntryFields& entry = m_Entries[static_cast<std::size_t>(i)];
    // The casts give the braced list one common element type, which the loop needs to deduce it.
    for (CZVField* pField : {static_cast<CZVField*>(entry.pPath), static_cast<CZVField*>(entry.pIdentifier),
                             static_cast<CZVField*>(entry.pNew), static_cast<CZVField*>(entry.pBrowse),
                             static_cast<CZVField*>(entry.pOpen), static_cast<CZVField*>(entry.pClear)})
        if (pField)
            pField->Show(bShow);
    if (entry.pMassFields)
        entry.pMassFields->ShowFields(bShow);
    // A hidden entry is treated as one without an object, which disables Open, Clear, the
    // identifier and the mass fields.
    UpdateEntryControls(i, bShow && m_pList->GetSampleEntry(i) != nullptr, m_pList->GetEntryEditor(i) != nullptr);
}

// Refuses before anything is committed when a mass field holds an error, so a bad value does not
// reach the object. On success the controls are locked ahead of the frame; OnOpenButton sets them
// again from the real state, which unlocks them if no frame came up.
bool CAnalysisSamplesSubEditor::BeginEntryEdit(int i)
{
    if (i >= 0 && i < static_cast<int>(m_Entries.size())) {
        CMassFieldsSubEditor* pMass = m_Entries[static_cast<std::size_t>(i)].pMassFields;
        if (pMass && pMass->AnyHasError())
            return false;
    }
    CommitEntry(i);
    UpdateEntryControls(i, true, true);
    return true;
}

// Does nothing here, and the calls in this class ignore the result.
bool CAnalysisSamplesSubEditor::OnEntryChanged(int)
{
    return true;
}

// ---- following frames ----------------------------------------------------------------------------------------

void CAnalysisSamplesSubEditor::FollowClose(CContainer* pFrame)
{
    if (!pFrame)
        return;
    // Removing before adding leaves one registration however often the same frame is followed;
    // otherwise one close would be handled twice.
    pFrame->RemoveHandler<EVT_LIFECYCLE>(this, &CAnalysisSamplesSubEditor::OnEditorClosed, WM_FRAME_CLOSE);
    pFrame->AddHandler<EVT_LIFECYCLE>(this, &CAnalysisSamplesSubEditor::OnEditorClosed, WM_FRAME_CLOSE);
}

void CAnalysisSamplesSubEditor::FollowSaveAs(CContainer* pFrame)
{
    if (!pFrame)
        return;
    pFrame->RemoveHandler<EVT_LIFECYCLE>(this, &CAnalysisSamplesSubEditor::OnEditorSavedAs, WM_FRAME_SAVED_AS);
    pFrame->AddHandler<EVT_LIFECYCLE>(this, &CAnalysisSamplesSubEditor::OnEditorSavedAs, WM_FRAME_SAVED_AS);
}

void CAnalysisSamplesSubEditor::StopFollowingClose(CContainer* pFrame)
{
    if (pFrame)
        pFrame->RemoveHandler<EVT_LIFECYCLE>(this, &CAnalysisSamplesSubEditor::OnEditorClosed, WM_FRAME_CLOSE);
}

void CAnalysisSamplesSubEditor::StopFollowingSaveAs(CContainer* pFrame)
{
    if (pFrame)
        pFrame->RemoveHandler<EVT_LIFECYCLE>(this, &CAnalysisSamplesSubEditor::OnEditorSavedAs, WM_FRAME_SAVED_AS);
}

void CAnalysisSamplesSubEditor::StopFollowing(CContainer* pFrame)
{
    StopFollowingClose(pFrame);
    StopFollowingSaveAs(pFrame);
}

// The callback is optional; a group without one skips the step.
void CAnalysisSamplesSubEditor::UpdateHost()
{
    if (m_UpdateHost)
        m_UpdateHost();
}

// Posted and not sent, so the main window handles the message from its queue after the current
// change has finished.
void CAnalysisSamplesSubEditor::PostFilesChanged()
{
    if (CWnd* pMain = AfxGetMainWnd(); pMain && ::IsWindow(pMain->GetSafeHwnd()))
        pMain->PostMessage(WM_RUN_FILES_CHANGED, 0, 0);
}

// The description is shown for any sample, but operator, number and flag exist only in
// CScrSampleInfo. For another kind of information those three controls keep their earlier text.
void CAnalysisSamplesSubEditor::ShowTestInfo(const CSampleBase* pObject)
{
    if (!pObject || !m_pHost)
        return;
    const auto* pInfo = dynamic_cast<const CScrSampleInfo*>(pObject->GetSampleInfo());
    if (HasControl(IDC_TEST_TEXT))
        m_pHost->SetDlgItemText(IDC_TEST_TEXT, pObject->GetDescription().ToU16String());
    if (!pInfo)
        return;
    if (HasControl(IDC_TEST_OPERATOR))
        m_pHost->SetDlgItemText(IDC_TEST_OPERATOR, pInfo->GetPromptValue(2).ToU16String());
    if (HasControl(IDC_TEST_NUMBER))
        m_pHost->SetDlgItemText(IDC_TEST_NUMBER, CStr::FromUtf8(std::to_string(pInfo->GetOptionNumber())).ToU16String());
    if (HasControl(IDC_TEST_FLAG))
        m_pHost->SetDlgItemText(IDC_TEST_FLAG,
                                pInfo->IsOptionSet() ? CStr(IDS_OPTION_SET).ToU16String() : std::u16string(u" "));
}

// Shows the entry with the lowest index that holds an object. When no entry has one, the controls
// keep what they showed before.
void CAnalysisSamplesSubEditor::ShowFirstTestInfo()
{
    for (int i = 0; i < static_cast<int>(m_Entries.size()); ++i) {
        if (const std::shared_ptr<CSampleBase> pObject = m_pList->GetSampleEntry(i)) {
            ShowTestInfo(pObject.get());
            return;
        }
    }
}

bool CAnalysisSamplesSubEditor::IsTemplateMade(const CFileSpec& file) const
{
    return !file.IsEmpty() && std::find(m_TemplateMade.begin(), m_TemplateMade.end(), file) != m_TemplateMade.end();
}

void CAnalysisSamplesSubEditor::ForgetTemplateMade(const CFileSpec& file)
{
    std::erase(m_TemplateMade, file);
}

// ---- buttons -------------------------------------------------------------------------------------------------

int CAnalysisSamplesSubEditor::OnOpenButton(zEvent* pEvt)
{
    const int i = EntryOfButton(pEvt, IDC_OPEN);
    if (i < 0)
        return 1;
    // An entry already in an editor is not committed again: its fields are locked, and the frame
    // only has to come to the front.
    if (CContainer* pEditor = m_pList->GetEntryEditor(i)) {
        GetRunListFrames().BringToFront(pEditor);
        return 1;
    }
    if (!m_pList->GetSampleEntry(i) || !BeginEntryEdit(i))
        return 1;
    if (CContainer* pEditor = m_pList->OpenEntryEditor(i))
        FollowClose(pEditor);
    UpdateEntryControls(i, m_pList->GetSampleEntry(i) != nullptr, m_pList->GetEntryEditor(i) != nullptr);
    UpdateHost();
    return 1;
}

// The new frame's file does not belong to the entry yet. The entry is emptied and only remembers
// the frame and its expected file; it takes a file once OnSampleWritten has reported a write and
// the frame is then saved under a new name or closed.
int CAnalysisSamplesSubEditor::OnNewButton(zEvent* pEvt)
{
    const int i = EntryOfButton(pEvt, IDC_NEW);
    if (i < 0 || !m_pList->IsEntrySelectable(i))
        return 1;
    ClearEntry(i);
    const WORD nCode = m_pList->GetEntryFileCode();
    if (CFileManager* pManager = GetFileManager()) {
        // The model text comes from the default file of this code and is made current before the
        // frame creates its new file.
        pManager->OpenDefaultFile(nCode);
        SelectCurrentModel(pManager->GetModelText(nCode));
    }
    CContainer* pFrame = GetFrameServices().NewFileFrame(nCode);
    if (!pFrame)
        return 1;
    FollowClose(pFrame);
    FollowSaveAs(pFrame);
    SEntryFields& entry = m_Entries[static_cast<std::size_t>(i)];
    // The key by which OnSampleWritten recognizes the first write from this frame, since the entry
    // itself has no file to compare.
    entry.expected = pFrame->GetObject() ? pFrame->GetObject()->GetFileSpec() : CFileSpec();
    entry.replacement.Clear();
    UpdateEntryControls(i, false, true);
    m_pList->SetEntryEditor(i, pFrame);
    return 1;
}

bool CAnalysisSamplesSubEditor::BrowseEntry(int i, bool bSeveral)
{
    // The files and frames as they are before the browse.
    std::vector<CFileSpec> before;
    // Frames of entries without an object, such as one opened by New whose file the entry has not
    // taken yet.
    std::vector<CContainer*> bareEditors;
    for (int j = 0; j < m_pList->GetEntryCount(); ++j) {
        if (m_pList->GetSampleEntry(j))
            before.push_back(m_pList->GetEntryFile(j));
        else if (CContainer* pEditor = m_pList->GetEntryEditor(j))
            bareEditors.push_back(pEditor);
    }
    const bool bBrowsed = m_pList->BrowseForEntries(i, bSeveral);
    CRunListFrames& frames = GetRunListFrames();
    // A file may have moved to another entry, so all entries are searched before its frame is let
    // go. If the entries held A and B before and hold B and C now, only the frame of A loses its
    // handlers. FindOpenFrame may give null, which StopFollowing accepts.
    for (const CFileSpec& file : before) {
        bool bHeld = false;
        for (int j = 0; j < m_pList->GetEntryCount(); ++j)
            bHeld = bHeld || (m_pList->GetSampleEntry(j) && m_pList->GetEntryFile(j) == file);
        if (!bHeld)
            StopFollowing(frames.FindOpenFrame(file));
    }
    // These entries had a frame but no object and have gained an object while keeping that frame.
    // Their old handlers are dropped; for an assigned entry FollowClose below restores the close
    // handler, so the save-as handler is the one that stays off.
    for (int j = 0; j < m_pList->GetEntryCount(); ++j) {
        CContainer* pEditor = m_pList->GetEntryEditor(j);
        if (m_pList->GetSampleEntry(j) && pEditor &&
            std::find(bareEditors.begin(), bareEditors.end(), pEditor) != bareEditors.end())
            StopFollowing(pEditor);
    }
    // The handlers above are tidied even when the browse reports false; only the display and the
    // notices are skipped.
    if (!bBrowsed)
        return false;
    for (int j = 0; j < m_pList->GetEntryCount(); ++j) {
        // The mark picks out the entries to show again and is cleared once they are handled, so a
        // later browse does not treat them as newly filled.
        if (!m_pList->IsAssigned(j))
            continue;
        FollowClose(m_pList->GetEntryEditor(j));
        UpdateEntryDisplay(j);
        OnEntryChanged(j);
        m_pList->ClearAssigned(j);
    }
    ShowFirstTestInfo();
    UpdateHost();
    PostFilesChanged();
    return true;
}

int CAnalysisSamplesSubEditor::OnBrowseButton(zEvent* pEvt)
{
    const int i = EntryOfButton(pEvt, IDC_BROWSE);
    if (i >= 0)
        BrowseEntry(i, true);
    return 1;
}

// Order matters: the handlers go first, so that a later event of the frame does not act on this
// entry. The file is copied while the entry still has it, and the object is released before the
// file may be removed from disk.
void CAnalysisSamplesSubEditor::ClearEntry(int i)
{
    if (i < 0 || i >= static_cast<int>(m_Entries.size()) || !m_pList->IsEntrySelectable(i))
        return;
    StopFollowing(m_pList->GetEntryEditor(i));
    const CFileSpec file = m_pList->GetEntryFile(i);
    m_pList->ReleaseEntry(i);
    // Only a file this group made from a template is its own to delete.
    if (m_pTemplate && IsTemplateMade(file)) {
        (void)file.Remove();
        ForgetTemplateMade(file);
    }
    m_pList->SetSample(i, nullptr);
    SEntryFields& entry = m_Entries[static_cast<std::size_t>(i)];
    // Forgetting both pending files keeps a frame that is still open from putting its file back
    // into the cleared entry.
    entry.expected.Clear();
    entry.replacement.Clear();
    UpdateEntryDisplay(i);
    OnEntryChanged(i);
    UpdateHost();
    PostFilesChanged();
}

int CAnalysisSamplesSubEditor::OnClearButton(zEvent* pEvt)
{
    const int i = EntryOfButton(pEvt, IDC_CLEAR);
    if (i >= 0)
        ClearEntry(i);
    return 1;
}

// Leaves the generated name as it is. ApplyTemplate calls this after a new sample name was made
// and skips the entry if the file is empty afterwards.
void CAnalysisSamplesSubEditor::MakeNewFileName(CFileSpec&, const CFileSpec&) {}

int CAnalysisSamplesSubEditor::OnTemplateSelected(zEvent*)
{
    if (!m_pTemplate)
        return 1;
    CFileSpec templateFile;
    if (!m_pTemplate->GetSelectedFile(templateFile, false) || templateFile.IsEmpty())
        return 1;
    ApplyTemplate(templateFile);
    return 1;
}

// Gives each selectable entry its own new file, filled from the template and saved at once.
// Entries that cannot be selected keep what they hold.
void CAnalysisSamplesSubEditor::ApplyTemplate(const CFileSpec& templateFile)
{
    for (int i = 0; i < static_cast<int>(m_Entries.size()); ++i) {
        if (!m_pList->IsEntrySelectable(i))
            continue;
        const CFileSpec old = m_pList->GetEntryFile(i);
        if (!old.IsEmpty()) {
            // The same order as in ClearEntry, but without its notices: the host and the main
            // window are told once, after the loop.
            StopFollowing(m_pList->GetEntryEditor(i));
            m_pList->ReleaseEntry(i);
            if (IsTemplateMade(old)) {
                (void)old.Remove();
                ForgetTemplateMade(old);
            }
            m_pList->SetSample(i, nullptr);
            UpdateEntryDisplay(i);
        }
        CFileSpec file;
        file.SetDirectoryPath(SamplesFolder());
        file.SetFileName(CStr(u"*.SMP"));
        file = GetSampleFiles().MakeNewSampleFileSpec(file);
        MakeNewFileName(file, templateFile);
        if (file.IsEmpty() || !m_pList->SetEntryFile(i, file, false, true))
            continue;
        // Recorded before the template is applied, so that a later clear or template choice
        // removes this file even if the next step fails.
        m_TemplateMade.push_back(file);
        const std::shared_ptr<CSampleBase> pObject = m_pList->GetSampleEntry(i);
        if (!pObject->ApplyTemplateFile(templateFile)) {
            LogPostErrorCode(pObject->GetFileError(), file);
            // A failure ends the loop, as the remaining entries would use the same template.
            // Entries already filled keep their files, and the notices below are still given.
            break;
        }
        (void)pObject->SaveToFile(CFileSpec());   // a failed save was posted by the object
        m_pList->ClearAssigned(i);
        UpdateEntryDisplay(i);
    }
    UpdateHost();
    PostFilesChanged();
}

// ---- the frames' notifications --------------------------------------------------------------------------------

void CAnalysisSamplesSubEditor::OnSampleWritten(const CFileSpec& ownFile, const CFileSpec& writtenFile)
{
    for (int i = 0; i < static_cast<int>(m_Entries.size()); ++i) {
        SEntryFields& entry = m_Entries[static_cast<std::size_t>(i)];
        const CFileSpec entryFile = m_pList->GetEntryFile(i);
        // An entry without a file must not match here, so the empty case is ruled out before the
        // comparison.
        if (m_pList->GetEntryEditor(i) && !entryFile.IsEmpty() && entryFile == ownFile) {
            // With A.SMP open in the editor, a plain save writes A.SMP and leaves no replacement,
            // while saving as B.SMP makes B.SMP the replacement. The list itself is not changed
            // until the frame's save-as or close event arrives.
            entry.replacement = writtenFile == ownFile ? CFileSpec() : writtenFile;
            entry.expected.Clear();
            UpdateEntryDisplay(i);
            OnEntryChanged(i);
            PostFilesChanged();
        } else if (!entry.expected.IsEmpty() && entry.expected == ownFile) {
            // The first write from a frame opened by New: the written file is kept for the entry
            // even if its name did not change, because the entry has no file yet. Clearing
            // expected makes this happen once.
            entry.replacement = writtenFile;
            entry.expected.Clear();
        }
    }
}

// Handles two cases for each entry: a pending replacement is now set into the list, or the entry
// just lets go of the closing frame and keeps its object.
int CAnalysisSamplesSubEditor::OnEditorClosed(zEvent* pEvt)
{
    CContainer* pClosing = FrameOf(pEvt);
    for (int i = 0; i < static_cast<int>(m_Entries.size()); ++i) {
        SEntryFields& entry = m_Entries[static_cast<std::size_t>(i)];
        CContainer* pEditor = m_pList->GetEntryEditor(i);
        // A replacement is taken when the entry has no frame or its own frame is the one closing.
        // The close of another entry's frame leaves it pending while this entry's frame is open.
        if (!entry.replacement.IsEmpty() && (pEditor == nullptr || pEditor == pClosing)) {
            StopFollowingSaveAs(pEditor);
            StopFollowingClose(pEditor);
            // Copied and cleared before the list is changed, so a notice raised during
            // SetEntryFile finds nothing pending and cannot apply it twice.
            const CFileSpec replacement = entry.replacement;
            entry.replacement.Clear();
            m_pList->SetEntryFile(i, replacement, false, true);
            // The closing frame goes now; the entry keeps only a frame that
            // stays open.
            CContainer* pNow = m_pList->GetEntryEditor(i);
            if (pNow == pClosing)
                m_pList->SetEntryEditor(i, nullptr);
            else
                FollowClose(pNow);
            m_pList->ClearAssigned(i);
            UpdateEntryDisplay(i);
            OnEntryChanged(i);
            PostFilesChanged();
        } else if (pEditor != nullptr && pEditor == pClosing) {
            StopFollowing(pEditor);
            m_pList->SetEntryEditor(i, nullptr);
            // No replacement was noted, as with a new file that was closed without being written,
            // so the entry stops waiting for one.
            entry.expected.Clear();
            UpdateEntryDisplay(i);
        }
        UpdateEntryControls(i, m_pList->GetSampleEntry(i) != nullptr, m_pList->GetEntryEditor(i) != nullptr);
    }
    // Only the entry of the closing frame was shown again (rule 5).
    UpdateHost();
    ShowFirstTestInfo();
    return 1;
}

// Here the frame stays open under its new file. The entry is found by comparing its replacement
// with the file of the frame's object, so OnSampleWritten must have run before and the object must
// already carry the new name.
int CAnalysisSamplesSubEditor::OnEditorSavedAs(zEvent* pEvt)
{
    CContainer* pSender = FrameOf(pEvt);
    if (!pSender)
        return 0;
    const CFileSpec senderFile = pSender->GetObject() ? pSender->GetObject()->GetFileSpec() : CFileSpec();
    for (int i = 0; i < static_cast<int>(m_Entries.size()); ++i) {
        SEntryFields& entry = m_Entries[static_cast<std::size_t>(i)];
        if (entry.replacement.IsEmpty() || entry.replacement != senderFile)
            continue;
        const CFileSpec replacement = entry.replacement;
        entry.replacement.Clear();
        m_pList->SetEntryFile(i, replacement, false, true);
        m_pList->ClearAssigned(i);
        UpdateEntryDisplay(i);
        // The editor is passed as open because the sending frame goes on showing the file, so the
        // entry's fields stay locked.
        UpdateEntryControls(i, m_pList->GetSampleEntry(i) != nullptr, true);
        // The entry took another file, as after a browse: told like one.
        OnEntryChanged(i);
        UpdateHost();
        // Only the save-as handler is removed; a close handler on the frame stays, so the entry
        // can still let go of it later.
        StopFollowingSaveAs(pSender);
        PostFilesChanged();
    }
    ShowFirstTestInfo();
    return 0;
}
