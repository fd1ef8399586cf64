/*
 * Ties the controls of a report-options form to one CReportOptionsBase object, which the fields
 * edit in place through the addresses it gives out. The constructor takes a snapshot, builds the
 * fields the form has controls for, applies the state rules and attaches the fields. Later, event
 * handlers change the options and mark the editor modified, while UpdateAllFields carries values
 * the other way, from the options to the screen. DisableClearedGroups has to come last wherever
 * fields may have been enabled again. The highlighted entry of the report list decides which
 * type's editor can be opened.
 */
#include "reportui/reportout/ROBaseEditor.h"

#include "core/Event.h"
#include "core/Logger.h"
#include "platform/ProgramFolder.h"
#include "reports/framework/ReportOptions.h"
#include "reports/framework/ReportType.h"
#include "reports/framework/editors/ReportCheckList.h"
#include "storage/FileSubsystem.h"
#include "ui/Container.h"
#include "ui/DialogFont.h"
#include "ui/FileSelectCombo.h"
#include "ui/FileSelector.h"
#include "ui/FileSelectorPreset.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVCheckListBoxField.h"
#include "ui/ZVNumericEditField.h"
#include "ui/ZVTextEditField.h"

namespace {

// The file kind of report-options files, and of the logo pictures ("*.EMF").
constexpr int kReportOptionsFileKind = 4;
constexpr LONG kLogoFileKind = 28;
// The chooser preset for opening a file.
constexpr LONG kOpenPreset = 1;
constexpr int kCaptionLength = 51;
// Chosen logos keep their folder: a path needs more room than the 41
// characters of a bare name.
constexpr int kLogoFileLength = 255;
// Logo sizes in inches: 5 wide with 3 decimals, 0.1 to 7.5.
constexpr int kLogoSizeWidth = 5;
constexpr int kLogoSizeDecimals = 3;
constexpr double kLogoSizeMin = 0.1;
constexpr double kLogoSizeMax = 7.5;

// The result is null both for a null parent and for a window of another class; the constructor
// tests pParent as well to tell the two apart.
CContainer* AsContainer(CWnd* pParent)
{
    return dynamic_cast<CContainer*>(pParent);
}

// A null object gives an empty spec, because the base class is constructed before the
// constructor's body can test the pointer.
CFileSpec FileSpecOf(const CReportOptionsBase* pOptions)
{
    return pOptions ? pOptions->GetFileSpec() : CFileSpec();
}

// The base takes the file path by pointer and uses it only while it is
// constructed: a temporary of the full expression serves.
const CFileSpec* AddressOf(const CFileSpec& spec)
{
    return &spec;
}

// Yields null while there is no file subsystem; the file list is then built with a null location.
CDataLocation* ReportOptionsLocation()
{
    CFileSubsystem* pFiles = GetFileSubsystem();
    return pFiles ? pFiles->GetFileTypeRecord(kReportOptionsFileKind) : nullptr;
}

// Works downwards: first the frame's own editors, then each child frame with its editors in turn.
// Empty child slots are skipped, and frames above the given one are not touched.
void ShowCurrentValues(CContainer& frame)
{
    for (Editor* pEditor : frame.GetEditors())
        pEditor->UpdateAllFields();
    for (int i = 0; i < frame.GetChildFrameCount(); ++i)
        if (CContainer* pChild = frame.GetChildFrame(i))
            ShowCurrentValues(*pChild);
}

} // namespace

bool LoadReportOptionsFile(CReportOptionsBase& options, const CFileSpec& spec)
{
    // Starts at 0 so that a failed load that sets no code posts nothing here. The result is false
    // with or without a code, so a caller learns of the failure but not of its reason.
    int nError = 0;
    if (options.LoadFromOptionsFile(spec, kReportOptionsLoadMode, nError))
        return true;
    // An unreadable record was posted by its file; the rest is told here.
    if (nError != 0)
        LogPostErrorCode(nError, spec);
    return false;
}

// Null options still give a valid editor, but one without fields: the body returns right after the
// snapshot and the field pointers stay null. That is why the other methods test these pointers
// before using them.
CROBaseEditor::CROBaseEditor(UINT nFormId, CWnd* pParent, CReportOptionsBase* pOptions)
    : CZVIEditor(nFormId, AsContainer(pParent), pOptions, pOptions ? pOptions->GetHub() : nullptr,
                 AddressOf(FileSpecOf(pOptions))),
      m_pOptions(pOptions)
{
    // Covers a parent that is no container when the base class has made no window. It must stand
    // before the HasControl tests, which look for controls inside this window.
    if (pParent && !AsContainer(pParent) && !GetSafeHwnd()) {
        if (Create(nullptr, u"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, CRect(), pParent, nFormId))
            SetFont(GetDialogFont(), TRUE);
    }
    // Taken before any field is bound, so the snapshot holds the options as they were handed in.
    SnapshotObject();
    if (!m_pOptions)
        return;
    // The file list is bound to this string by address, so the text is set before the field is
    // built.
    m_strFileText = m_pOptions->GetDescription();

    // The file list, the two buttons and the report list.
    m_pFiles = new CFileSelectComboField(IDC_RO_FILES, ReportOptionsLocation(), &m_strFileText,
                                         CStr(CGasAdsReportOpt::kFileMask), true, CStr());
    AddField(m_pFiles);
    m_pFiles->AddHandler<EVT_SELCHANGE>(this, &CROBaseEditor::OnFileChosen, IDC_RO_FILES);
    m_pOverlays = new CZVButtonField(IDC_RO_OVERLAYS);
    AddField(m_pOverlays);
    m_pEditType = new CZVButtonField(IDC_RO_EDIT_TYPE);
    AddField(m_pEditType);
    m_pReports = new CZVCheckListBoxField(IDC_RO_REPORTS);
    AddField(m_pReports);
    AddSecured(m_pReports);
    m_pReports->AddHandler<EVT_CHECK>(this, &CROBaseEditor::OnReportChecked, IDC_RO_REPORTS);
    m_pReports->AddHandler<EVT_SELCHANGE>(this, &CROBaseEditor::OnReportSelected, IDC_RO_REPORTS);
    m_pReports->AddHandler<EVT_DBLCLK>(this, &CROBaseEditor::OnReportDoubleClicked, IDC_RO_REPORTS);
    FillReportCheckList(*m_pReports, *m_pOptions);

    // The optional groups.
    if (HasControl(IDC_RO_SHOW_CAPTION)) {
        // The check box works directly on the flag inside the options, so the options object has
        // to stay alive as long as the field is in use.
        m_pShowCaption = new CZVCheckField(IDC_RO_SHOW_CAPTION, m_pOptions->GetShowCaptionAddress());
        AddField(m_pShowCaption);
        AddSecured(m_pShowCaption);
        // The caption is looked for only inside the check box's branch: a form with a caption
        // control but no show-caption box gets no caption field. The logo file name depends on the
        // show-logo box in the same way.
        if (HasControl(IDC_RO_CAPTION)) {
            m_pCaption = new CZVTextEditField(IDC_RO_CAPTION, m_pOptions->GetCaptionAddress(), kCaptionLength);
            AddField(m_pCaption);
            AddSecured(m_pCaption);
            m_pShowCaption->EnableWhenChecked(m_pCaption);
        }
    }
    if (HasControl(IDC_RO_SHOW_LOGO)) {
        m_pShowLogo = new CZVCheckField(IDC_RO_SHOW_LOGO, m_pOptions->GetShowLogoAddress());
        AddField(m_pShowLogo);
        AddSecured(m_pShowLogo);
        if (HasControl(IDC_RO_LOGO_FILE)) {
            m_pLogoFile = new CZVTextEditField(IDC_RO_LOGO_FILE, m_pOptions->GetLogoFileAddress(), kLogoFileLength);
            AddField(m_pLogoFile);
        }
    }
    // From here on the logo controls are tested one by one, so a form may have this button or the
    // size fields without the show-logo box.
    if (HasControl(IDC_RO_LOGO_BROWSE)) {
        m_pLogoBrowse = new CZVButtonField(IDC_RO_LOGO_BROWSE);
        AddField(m_pLogoBrowse);
    }
    if (HasControl(IDC_RO_LOGO_HEIGHT)) {
        m_pLogoHeight = new CZVNumericEditField<double>(IDC_RO_LOGO_HEIGHT, m_pOptions->GetLogoHeightAddress(),
                                                        kLogoSizeWidth, kLogoSizeDecimals, IDC_RO_LOGO_HEIGHT_LABEL,
                                                        IDC_RO_LOGO_HEIGHT_UNIT);
        m_pLogoHeight->SetLimits(kLogoSizeMin, kLogoSizeMax);
        AddField(m_pLogoHeight);
    }
    if (HasControl(IDC_RO_LOGO_WIDTH)) {
        m_pLogoWidth = new CZVNumericEditField<double>(IDC_RO_LOGO_WIDTH, m_pOptions->GetLogoWidthAddress(),
                                                       kLogoSizeWidth, kLogoSizeDecimals, IDC_RO_LOGO_WIDTH_LABEL,
                                                       IDC_RO_LOGO_WIDTH_UNIT);
        m_pLogoWidth->SetLimits(kLogoSizeMin, kLogoSizeMax);
        AddField(m_pLogoWidth);
    }
    if (HasControl(IDC_RO_LOGO_MORE)) {
        m_pLogoMore = new CZVButtonField(IDC_RO_LOGO_MORE);
        AddField(m_pLogoMore);
    }
    // The casts give the braced list one element type, without which the loop would not compile.
    // An entry is null where the form lacks the control.
    for (CZVField* pField : {static_cast<CZVField*>(m_pLogoFile), static_cast<CZVField*>(m_pLogoBrowse),
                             static_cast<CZVField*>(m_pLogoHeight), static_cast<CZVField*>(m_pLogoWidth),
                             static_cast<CZVField*>(m_pLogoMore)}) {
        if (!pField)
            continue;
        // Every logo field present falls under the read-only rules, but it follows the check box
        // only if the form has one.
        AddSecured(pField);
        if (m_pShowLogo)
            m_pShowLogo->EnableWhenChecked(pField);
    }

    // The options' state, then the groups whose flag is clear.
    CodeRequest request(4, REQ_STATE_CODES);
    // The word in the request counts as an answer only when the result is 1; otherwise the fields
    // keep the state they were built with.
    if (GetObserver().SendRequest(GetObjectKey(), request) == 1)
        ApplyFieldStateRules(request.GetWord(), false);
    // Runs whether or not the request was answered. Moved above the rules, it could be undone by
    // them, and a field of a switched-off group would be open for input.
    DisableClearedGroups();

    m_pOverlays->AddHandler<EVT_CLICK>(this, &CROBaseEditor::OnChooseOverlays, IDC_RO_OVERLAYS);
    m_pEditType->AddHandler<EVT_CLICK>(this, &CROBaseEditor::OnEditReportType, IDC_RO_EDIT_TYPE);
    if (m_pLogoBrowse)
        m_pLogoBrowse->AddHandler<EVT_CLICK>(this, &CROBaseEditor::OnChooseLogo, IDC_RO_LOGO_BROWSE);
    AttachFields();
    // Needs the report list filled, since the button's state comes from the highlighted entry.
    UpdateEditButton();
    if (m_pOwner)
        m_pOwner->SetViewTitle(this);
}

CROBaseEditor::~CROBaseEditor() = default;

// Asks the live window rather than a table of forms: a form drops a field simply by leaving out
// its control. Before the window exists the answer is false.
bool CROBaseEditor::HasControl(UINT nID) const
{
    return GetDlgItem(static_cast<int>(nID)) != nullptr;
}

void CROBaseEditor::AddSecured(CZVField* pField)
{
    DisableFieldWhenReadOnly(pField, true, true);
}

// This method disables fields and never enables them; enabling is left to the check boxes and the
// state rules. With the caption flag 1 and the logo flag 0, the caption is left as it is and the
// logo fields are disabled. The call in the constructor runs this version even for a derived
// class, because C++ does not dispatch to overrides there, so a derived editor must handle its own
// groups once it is built.
void CROBaseEditor::DisableClearedGroups()
{
    if (!m_pOptions)
        return;
    if (m_pCaption && m_pOptions->GetShowCaption() == 0)
        m_pCaption->Disable();
    if (m_pOptions->GetShowLogo() != 0)
        return;
    for (CZVField* pField : {static_cast<CZVField*>(m_pLogoFile), static_cast<CZVField*>(m_pLogoBrowse),
                             static_cast<CZVField*>(m_pLogoHeight), static_cast<CZVField*>(m_pLogoWidth),
                             static_cast<CZVField*>(m_pLogoMore)})
        if (pField)
            pField->Disable();
}

// The description is fetched first because the base class refreshes the file list from
// m_strFileText. After that the check list is emptied and filled anew, since its entries depend on
// the options and a loaded file may have changed them.
void CROBaseEditor::UpdateAllFields()
{
    if (m_pOptions)
        m_strFileText = m_pOptions->GetDescription();
    // Showing the options is no change of them: the report list, whose
    // refresh commits its selection, stays silent meanwhile.
    const bool bWasEnabled = m_pReports ? m_pReports->SetEnabled(false) : false;
    CZVIEditor::UpdateAllFields();
    if (m_pReports && m_pOptions) {
        // Read before the list is emptied. What is kept is the position, not the type: position 2
        // of 3 entries is highlighted again, position 4 is dropped when only 3 remain, and in a
        // list with other entries the same position may mean another type.
        const int nHighlight = m_pReports->GetSelection();
        m_pReports->ResetContent();
        FillReportCheckList(*m_pReports, *m_pOptions);
        if (nHighlight >= 0 && nHighlight < m_pReports->GetItemCount())
            m_pReports->SetSelection(nHighlight, true);
    }
    // Puts back the state found on entry instead of switching events on, so a list that was
    // already silent stays silent.
    if (m_pReports)
        m_pReports->SetEnabled(bWasEnabled);
    DisableClearedGroups();
    // Comes after the highlight is restored, because the button depends on it.
    UpdateEditButton();
}

void CROBaseEditor::RespondToNotification(const SEventSourceKey& key, CBaseRequest& request)
{
    // Requests about other objects, of another kind or with another code are dropped without
    // reaching the base class. The kind is tested before the code is read.
    if (key != GetObjectKey() || request.GetKind() != CBaseRequest::KIND_CODES ||
        request.GetCode() != REQ_STATE_CHANGED)
        return;
    CZVIEditor::RespondToNotification(key, request);
    DisableClearedGroups();
}

CReportTypeBase* CROBaseEditor::GetHighlightedType()
{
    // The position in the list is translated with the help of the options that filled it, so the
    // list has to be refilled whenever the options are replaced; otherwise an entry could lead to
    // the wrong type.
    if (!m_pReports || !m_pOptions)
        return nullptr;
    return ReportTypeOfEntry(*m_pReports, *m_pOptions, m_pReports->GetSelection());
}

void CROBaseEditor::UpdateEditButton()
{
    if (!m_pEditType)
        return;
    const CReportTypeBase* pType = GetHighlightedType();
    // A form ID of 0 stands for a type without an editor. OpenReportTypeEditor applies the same
    // test, so the button and the double click agree.
    m_pEditType->Enable(pType != nullptr && pType->GetEditorFormID() != 0);
}

// ---- events ------------------------------------------------------------------------------------

int CROBaseEditor::OnFileChosen(zEvent* /*pEvt*/)
{
    CFileSpec spec;
    // The result of the load is not needed here: on failure LoadOptionsFile has already put the
    // list's text back. A selection that yields no file leaves the options alone.
    if (m_pFiles && m_pFiles->GetSelectedFile(spec, false) && !spec.IsEmpty())
        LoadOptionsFile(spec);
    return 0;
}

bool CROBaseEditor::LoadOptionsFile(const CFileSpec& spec)
{
    if (!m_pOptions)
        return false;
    if (!LoadReportOptionsFile(*m_pOptions, spec)) {
        // The list shows the options' own description again.
        m_strFileText = m_pOptions->GetDescription();
        // The field still shows the file just chosen, so it is told to read the bound string
        // again.
        if (m_pFiles)
            m_pFiles->UpdateFromValue();
        return false;
    }
    // Every view of the frame shows the options taken over (the frame's own
    // update would put each editor back to its snapshot and undo the load).
    if (m_pOwner)
        ShowCurrentValues(*m_pOwner);
    else
        UpdateAllFields();
    // Marks this editor alone; the other views of the frame are merely refreshed.
    SetModified(true);
    return true;
}

int CROBaseEditor::OnReportChecked(zEvent* pEvt)
{
    if (!m_pReports || !m_pOptions || !pEvt)
        return 0;
    // The event's first parameter is the position of the toggled entry. The editor counts as
    // modified only if ApplyReportCheck reports a change.
    if (ApplyReportCheck(*m_pReports, *m_pOptions, static_cast<int>(pEvt->param1)))
        SetModified(true);
    return 1;
}

int CROBaseEditor::OnReportSelected(zEvent* /*pEvt*/)
{
    UpdateEditButton();
    return 0;
}

int CROBaseEditor::OnReportDoubleClicked(zEvent* /*pEvt*/)
{
    // A double click does not pass through the button and its enabled state, so the method called
    // here makes its own checks.
    OpenReportTypeEditor();
    return 1;
}

int CROBaseEditor::OnChooseOverlays(zEvent* /*pEvt*/)
{
    // Any result other than 1 leaves the modified mark as it was.
    if (m_pOptions && m_pOptions->ChooseOverlayFiles() == 1)
        SetModified(true);
    return 1;
}

int CROBaseEditor::OnEditReportType(zEvent* /*pEvt*/)
{
    OpenReportTypeEditor();
    return 1;
}

int CROBaseEditor::OpenReportTypeEditor()
{
    CReportTypeBase* pType = GetHighlightedType();
    // The child frame is opened by the owner frame, so an editor without one returns -1 even for a
    // type that has an editor.
    if (!pType || !m_pOwner)
        return -1;
    const UINT nFormId = pType->GetEditorFormID();
    if (nFormId == 0)
        return -1;
    // The type's frame is destroyed again when it made no editor. Most
    // types open their editor through their edit mix-in; a few as parts.
    return m_pOwner->OpenChildFrame(
        this, nFormId,
        [pType](CContainer* pChild) {
            // A nonzero result means the type has made its editor, and the frame is kept.
            // Otherwise the option editor of its CEditReportType is tried; a type that is no
            // CReportType, or has no such part, ends in false.
            if (pType->Edit(pChild) != 0)
                return true;
            auto* pReport = dynamic_cast<CReportType*>(pType);
            CEditReportType* pEdit = pReport != nullptr ? pReport->GetEditReportType() : nullptr;
            return pEdit != nullptr && pEdit->OpenOptionEditor(pChild);
        },
        pType);
}

int CROBaseEditor::OnChooseLogo(zEvent* /*pEvt*/)
{
    if (!m_pOptions)
        return 1;
    // Works on a copy because the chooser receives a pointer to a preset it may change; the shared
    // preset stays as it is.
    SFileSelectorPreset preset = *GetFileSelectorPreset(kOpenPreset);
    CFileSpec start;
    // The chooser starts in the program folder, with the file pattern standing in place of a name.
    start.SetDirectoryPath(CStr(platform::GetProgramFolder()) + u"/");
    start.SetFileName(CStr(u"*.EMF"));
    CFileSelector chooser(&preset, start, nullptr, 0, CStr(), this);
    chooser.AddFileType(kLogoFileKind);
    chooser.DoModal();
    // Both a result of 0 and a nonempty file are required; in any other case the logo and the
    // modified mark stay untouched.
    if (chooser.GetResult() != 0 || chooser.GetFirstSelectedFile().IsEmpty())
        return 1;
    // The name goes into the options first, and the text field then reads it from there. The field
    // may be missing on forms that have only the chooser button.
    m_pOptions->SetLogoFile(chooser.GetFirstSelectedFile());
    if (m_pLogoFile)
        m_pLogoFile->UpdateFromValue();
    SetModified(true);
    return 1;
}
