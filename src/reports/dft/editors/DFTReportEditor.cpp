/*
 * Binds a DFT report type's settings to whichever form it is opened with, creating optional fields
 * only for controls the form holds. The smoothing and model groups report back to the editor as
 * their sink: a model change drops every computed flag and calls Refresh, a new user weight drops
 * one flag and calls Restart. The second-sample buttons for choosing and clearing both go through
 * SetSecondSample, which ends in the same path as a model change. Handlers that change settings
 * test AcceptsChanges or the field's enabled state first.
 */
#include "reports/dft/editors/DFTReportEditor.h"

#include "core/Event.h"
#include "platform/ui/Wnd.h"
#include "reports/dft/DFTCalc.h"
#include "reports/dft/DFTModelID.h"
#include "reports/dft/DFTModelList.h"
#include "reports/dft/DFTReportType.h"
#include "reports/dft/editors/DFTModelIDEdit.h"
#include "reports/dft/editors/DFTRegularizationEdit.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportEditRules.h"
#include "sample/SampleBase.h"
#include "storage/CoordSubset.h"
#include "storage/FileSubsystem.h"
#include "storage/Hub.h"
#include "storage/SampleFiles.h"
#include "ui/Container.h"
#include "ui/ContainerFrames.h"
#include "ui/DialogTemplateSize.h"
#include "ui/FileSelector.h"
#include "ui/FileSelectorPreset.h"
#include "ui/FrameServices.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckListBoxField.h"

namespace {

constexpr LONG kSamplePreset = 3;
constexpr LONG kSampleFileKind = 1;
// The labels of the second model's variant and list.
constexpr UINT kSecondChoiceLabel = CDFTReportEditor::IDC_SECOND_MODEL_BASE + 3;
constexpr UINT kSecondListLabel = CDFTReportEditor::IDC_SECOND_MODEL_BASE + 5;
// The control whose presence marks a form as the dual-model page.
constexpr UINT kSecondList = CDFTReportEditor::IDC_SECOND_MODEL_BASE + 4;

// The program's file chooser on the samples folder: one existing "*.SMP".
bool ChooseSampleFile(CWnd* pParent, CFileSpec& chosen)
{
    const SFileSelectorPreset* pPreset = GetFileSelectorPreset(kSamplePreset);
    if (pPreset == nullptr)
        return false;
    // The flags and title are changed on a copy, so the shared preset stays as it is for its other
    // users.
    SFileSelectorPreset preset = *pPreset;
    preset.m_strTitle = CStr(CDFTReportEditor::IDS_CHOOSE_SECOND_TITLE);
    preset.SetFlag(kMultipleFiles, false);
    preset.SetFlag(kMustExist, true);
    CFileSubsystem* pFiles = GetFileSubsystem();
    CDataLocation* pLocation = pFiles != nullptr ? pFiles->GetSamplesLocation() : nullptr;
    CFileSpec start;
    if (pLocation != nullptr)
        start.SetDirectoryPath(pLocation->GetFolder());
    start.SetBaseName(u"*");
    start.SetExtension(u"SMP");
    CFileSelector chooser(&preset, start, pLocation, 0, CStr(), pParent);
    chooser.AddFileType(kSampleFileKind);
    chooser.DoModal();
    // A cancelled dialog or an empty selection returns before chosen is touched.
    if (chooser.GetResult() != 0 || chooser.GetFirstSelectedFile().IsEmpty())
        return false;
    chosen.SetPath(chooser.GetFirstSelectedFile());
    return true;
}

CDFTReportEditor::SampleChooser& Chooser()
{
    // One static for the whole program: a chooser set through SetSampleChooser holds for every
    // editor, not just one.
    static CDFTReportEditor::SampleChooser chooser = &ChooseSampleFile;
    return chooser;
}

// A button of the form, when the form holds it.
CZVButtonField* AddButton(CDFTReportEditor& editor, UINT nId, int (CDFTReportEditor::*pHandler)(zEvent*))
{
    // There is no test for the control here; the callers ask HasControl first.
    auto* pButton = new CZVButtonField(nId);
    editor.AddField(pButton);
    editor.DisableFieldWhenReadOnly(pButton, true, true);
    pButton->AddHandler<EVT_CLICK>(&editor, pHandler, nId);
    return pButton;
}

} // namespace

SDFTSampleFilter DFTSampleFilter(IReportSample& sample)
{
    SDFTSampleFilter filter;
    // Only a CSampleBase has a status to give; for other samples the filter keeps its initial one.
    if (const auto* pBase = dynamic_cast<const CSampleBase*>(&sample))
        filter.nStatus = pBase->GetStatus();
    GAD dataSet(&sample);
    (void)sample.PrepareDataSet(dataSet);   // a sample without points still names its adsorptive
    // The sample's own temperature comes first, and the data set's property is read only when that
    // is zero or below. A sample giving 0.0 with a property of 77.3 yields 77.3.
    filter.dTemperature = sample.GetAnalysisTemperature();
    if (filter.dTemperature <= 0.0)
        filter.dTemperature = dataSet.GetProperty(GAD::PROP_ANALYSIS_TEMPERATURE);
    filter.strAdsorptive = dataSet.GetAdsorptive();
    return filter;
}

CDFTReportEditor::CDFTReportEditor(CContainer* pFrame, UINT nFormId, CDFTReportType& type)
    : CZVIEditor(nFormId, pFrame, &type, type.GetHub(), nullptr), m_type(type)
{
    // Cancel restores the settings as they are now.
    SnapshotObject();
    if (HasControl(IDC_PRESSURES))
        AddButton(*this, IDC_PRESSURES, &CDFTReportEditor::OnReportPressures);
    m_pSmoothing = new CDFTRegularizationEdit(m_type.m_regularization, this, this);
    if (HasControl(IDC_SUB_REPORTS)) {
        m_pList = new CZVCheckListBoxField(IDC_SUB_REPORTS);
        AddField(m_pList);
        DisableFieldWhenReadOnly(m_pList, true, true);
        m_pList->AddHandler<EVT_SELCHANGE>(this, &CDFTReportEditor::OnSubReportSelected, IDC_SUB_REPORTS);
        m_pList->AddHandler<EVT_CHECK>(this, &CDFTReportEditor::OnSubReportChecked, IDC_SUB_REPORTS);
        m_pList->AddHandler<EVT_DBLCLK>(this, &CDFTReportEditor::OnSubReportEdit, IDC_SUB_REPORTS);
    }
    if (HasControl(IDC_SUB_REPORT_EDIT))
        m_pEdit = AddButton(*this, IDC_SUB_REPORT_EDIT, &CDFTReportEditor::OnSubReportEdit);
    // Settings that name no model yet show the model the report uses for
    // the sample.
    if (dft::NamesNoModel(m_type.m_model))
        if (IReportSample* pOwn = m_type.GetOwnSample()) {
            // This comes after the snapshot, so Cancel also takes back the model filled in here,
            // and before the model group is built, so that its first fill can already select it. A
            // result that still names no model is not stored.
            GAD dataSet(pOwn);
            (void)pOwn->PrepareDataSet(dataSet);
            const CDFTModelID chosen = dft::ModelForDataSet(m_type.m_model, dataSet);
            if (!dft::NamesNoModel(chosen))
                m_type.m_model = chosen;
        }
    m_pModel = new CDFTModelIDEdit(GetDFTModelList(), m_type.m_model, this, IDC_MODEL_BASE, this,
                                   m_type.IsDualModel());
    // The dual-model page: the second model and the second sample.
    m_bDualForm = HasControl(kSecondList);
    if (m_bDualForm) {
        // The last argument is fixed to true: the second model is always picked from the
        // dual-model kernels and has no first variant.
        m_pSecondModel = new CDFTModelIDEdit(GetDFTModelList(), m_type.m_secondModel, this, IDC_SECOND_MODEL_BASE,
                                             this, true);
        if (HasControl(IDC_CHOOSE_SECOND))
            AddButton(*this, IDC_CHOOSE_SECOND, &CDFTReportEditor::OnChooseSecondSample);
        if (HasControl(IDC_CLEAR_SECOND))
            AddButton(*this, IDC_CLEAR_SECOND, &CDFTReportEditor::OnClearSecondSample);
        if (HasControl(IDC_OPEN_SECOND)) {
            // Opening a window changes nothing: no read-only rule.
            auto* pOpen = new CZVButtonField(IDC_OPEN_SECOND);
            AddField(pOpen);
            pOpen->AddHandler<EVT_CLICK>(this, &CDFTReportEditor::OnOpenSecondSample, IDC_OPEN_SECOND);
        }
    }
    // From here on the order counts: the fields need their controls before the groups are
    // refreshed, and the enabling steps follow once the lists and samples are known.
    AttachFields();
    m_pSmoothing->Refresh();
    m_pModel->Refresh();
    m_pModel->ShowSecondChoice(m_type.IsPoreSize());
    if (IReportSample* pOwn = m_type.GetOwnSample()) {
        // The filter refills the list. A stored model that does not suit the sample is then shown
        // as no selection, but the identifier itself is left unchanged.
        const SDFTSampleFilter filter = DFTSampleFilter(*pOwn);
        m_pModel->SetSample(filter.nStatus, filter.dTemperature, filter.strAdsorptive);
    }
    if (m_bDualForm) {
        m_pSecondModel->Refresh();
        IReportSample* pOwn = m_type.GetOwnSample();
        SetControlText(IDC_FIRST_PROMPT, pOwn != nullptr ? pOwn->GetPromptValue(1) : CStr());
        // The sample is kept in a member because its presence decides later which of the second
        // model's controls are enabled.
        m_pSecondSample = m_type.OpenSecondSample();
        if (m_pSecondSample) {
            const SDFTSampleFilter filter = DFTSampleFilter(*m_pSecondSample);
            m_pSecondModel->SetSample(filter.nStatus, filter.dTemperature, filter.strAdsorptive);
        }
        SetControlText(IDC_SECOND_PROMPT,
                       m_pSecondSample ? m_pSecondSample->GetPromptValue(1) : CStr(IDS_NO_SECOND_SAMPLE));
        EnableSecondSampleControls();
    }
    FillSubReports();
    RefreshFieldStates();
    // This has to come last: the steps above enable fields by their own state and would undo it.
    if (IsRestrictedUser())
        for (int i = 0; i < GetFieldCount(); ++i)
            GetFieldAt(i)->Enable(false);
}

CDFTReportEditor::~CDFTReportEditor() = default;

void CDFTReportEditor::SetSampleChooser(SampleChooser chooser)
{
    // Null puts the program's own file dialog back.
    Chooser() = chooser != nullptr ? chooser : &ChooseSampleFile;
}

bool CDFTReportEditor::HasControl(UINT nId)
{
    // Without a view window the answer is false, so optional fields are then left out.
    CWnd* pView = GetViewWindow();
    return pView != nullptr && pView->GetDlgItem(static_cast<int>(nId)) != nullptr;
}

bool CDFTReportEditor::AcceptsChanges() const
{
    return !IsReadOnly() && !IsRestrictedUser();
}

void CDFTReportEditor::SetControlText(UINT nId, const CStr& text)
{
    CWnd* pView = GetViewWindow();
    if (CWnd* pControl = pView != nullptr ? pView->GetDlgItem(static_cast<int>(nId)) : nullptr)
        pControl->SetWindowText(text.ToU16String());
}

void CDFTReportEditor::SetFilterSample(WORD nStatus, double dTemperature, const CStr& adsorptive)
{
    m_pModel->SetSample(nStatus, dTemperature, adsorptive);
}

void CDFTReportEditor::ModelChanged()
{
    // The flags go first. An editor that recalculates in Refresh starts over only when it finds no
    // computed slot; with the old flags it would merely redraw the old fits.
    m_type.ClearComputedFlags();
    Refresh();
}

void CDFTReportEditor::UserValueChanged()
{
    // The other weights' results still hold, so just the user's slot is dropped. Because computed
    // slots remain, Refresh could take the calculation as done; Restart asks for a new run
    // outright.
    m_type.ClearComputedFlag(CDFTRegularization::kUserIndex);
    Restart();
}

// ---- second sample -------------------------------------------------------------------------------

void CDFTReportEditor::EnableSecondSampleControls()
{
    if (!m_bDualForm)
        return;
    // Two conditions, as looking is allowed where changing is not. With a sample open in a
    // read-only editor, the open button and the labels are on while the model choices and the
    // clear button are off. With no sample, all of them are off.
    const bool bOpen = m_pSecondSample != nullptr;
    const bool bChange = bOpen && AcceptsChanges();
    m_pSecondModel->EnableChoices(bChange);
    EnableControl(IDC_CLEAR_SECOND, bChange);
    EnableControl(IDC_OPEN_SECOND, bOpen);
    EnableControl(kSecondChoiceLabel, bOpen);
    EnableControl(kSecondListLabel, bOpen);
}

void CDFTReportEditor::SetSecondSample(const CStr& path)
{
    if (!m_bDualForm)
        return;
    // The path is stored first, since OpenSecondSample takes no argument and works from the type's
    // settings. An empty path, or one that cannot be opened, leaves a null sample: the prompt
    // shows the no-sample text and the second model's choices are disabled.
    m_type.m_strSecondSample = path;
    m_pSecondSample = m_type.OpenSecondSample();
    if (m_pSecondSample) {
        const SDFTSampleFilter filter = DFTSampleFilter(*m_pSecondSample);
        m_pSecondModel->SetSample(filter.nStatus, filter.dTemperature, filter.strAdsorptive);
    }
    SetControlText(IDC_SECOND_PROMPT,
                   m_pSecondSample ? m_pSecondSample->GetPromptValue(1) : CStr(IDS_NO_SECOND_SAMPLE));
    EnableSecondSampleControls();
    UpdateAllFields();
    SetModified(true);
    // Last, so that the recalculation it sets off sees the new sample and its filter.
    ModelChanged();
}

int CDFTReportEditor::OnChooseSecondSample(zEvent* /*pEvt*/)
{
    if (!AcceptsChanges())
        return 1;
    CFileSpec chosen;
    // A cancelled choice must not go on to SetSecondSample, where an empty path means clearing the
    // sample.
    if (!Chooser()(GetViewWindow(), chosen) || chosen.GetPath().IsEmpty())
        return 1;
    SetSecondSample(chosen.GetPath());
    return 1;
}

int CDFTReportEditor::OnClearSecondSample(zEvent* /*pEvt*/)
{
    if (AcceptsChanges())
        SetSecondSample(CStr());
    return 1;
}

int CDFTReportEditor::OnOpenSecondSample(zEvent* /*pEvt*/)
{
    // Only a path that names a regular file is opened.
    const CStr path = dft::CanonicalSampleFile(m_type.m_strSecondSample);
    if (path.IsEmpty())
        return 1;
    const CFileSpec sampleFile(path);
    // A sample that is already open is brought to the front rather than opened in a second window.
    if (CContainer* pOpen = GetFrameServices().FindOpenFrame(sampleFile)) {
        pOpen->BringWindowToTop();
        return 1;
    }
    // The unique_ptr destroys the object on each early return below; it is given up only once a
    // frame has been opened for it.
    std::unique_ptr<CCoordSubset> pObject = CreateObjectForFile(sampleFile, Hub::ACCESS_WRITE, true);
    if (!pObject || !pObject->IsValid() || !GetSampleFiles().IsSample(*pObject))
        return 1;
    // The frame owns the object it shows; without a frame it goes.
    if (OpenEditorFrame(*pObject) != nullptr)
        (void)pObject.release();
    return 1;
}

// ---- sub-reports ---------------------------------------------------------------------------------

void CDFTReportEditor::FillSubReports()
{
    if (m_pList == nullptr)
        return;
    // Each mark raises the check event: the marks of the entries still to
    // come must not be taken for the user's.
    m_bFilling = true;
    m_pList->ResetContent();
    const CDFTSubReportList& reports = m_type.GetSubReports();
    for (WORD i = 0; i < reports.GetCount(); ++i) {
        const CBaseReport* pReport = reports.GetAt(i);
        if (pReport == nullptr)
            continue;
        const int nItem = m_pList->AddItem(pReport->GetName(), i, false);
        m_pList->CheckItem(nItem, pReport->IsEnabled());
    }
    m_bFilling = false;
    // Called by hand so that the edit button matches the selection left after the refill.
    OnSubReportSelected(nullptr);
}

int CDFTReportEditor::OnSubReportSelected(zEvent* /*pEvt*/)
{
    if (m_pEdit == nullptr || m_pList == nullptr)
        return 0;
    const int nItem = m_pList->GetSelection();
    // With no row selected the report is null, which disables the edit button.
    const CBaseReport* pReport = nItem >= 0 ? m_type.GetSubReports().GetAt(static_cast<WORD>(nItem)) : nullptr;
    m_pEdit->Enable(pReport != nullptr && pReport->IsEditable() && !IsRestrictedUser());
    return 0;
}

int CDFTReportEditor::OnSubReportChecked(zEvent* /*pEvt*/)
{
    if (m_pList == nullptr || m_bFilling)
        return 0;
    CDFTSubReportList& reports = m_type.GetSubReports();
    // The event does not say which mark changed, so the marks are compared with the reports one by
    // one. Only a real difference is stored and marks the editor modified.
    for (WORD i = 0; i < reports.GetCount(); ++i) {
        CBaseReport* pReport = reports.GetAt(i);
        if (pReport == nullptr)
            continue;
        const bool bChecked = m_pList->IsChecked(i);
        if (!m_pList->IsEnabled()) {
            // A list that may not be edited keeps its marks.
            m_bFilling = true;
            // Putting the mark back raises the check event again; the flag makes that nested call
            // return at once.
            m_pList->CheckItem(i, pReport->IsEnabled());
            m_bFilling = false;
            continue;
        }
        if (pReport->IsEnabled() != bChecked) {
            pReport->SetEnabled(bChecked ? 1 : 0);
            SetModified(true);
        }
    }
    return 0;
}

int CDFTReportEditor::OnSubReportEdit(zEvent* /*pEvt*/)
{
    if (m_pList == nullptr)
        return 0;
    const int nItem = m_pList->GetSelection();
    CBaseReport* pReport = nItem >= 0 ? m_type.GetSubReports().GetAt(static_cast<WORD>(nItem)) : nullptr;
    // A double-click arrives here without passing the edit button, so the button's disabled state
    // is not enough and IsEditable is asked again.
    if (pReport != nullptr && pReport->IsEditable())
        (void)pReport->Edit(this);   // nothing opens without its form: nothing to tell
    return 1;
}

int CDFTReportEditor::OnReportPressures(zEvent* /*pEvt*/)
{
    // The test for changes comes first, so the pressure dialog does not even open in a read-only
    // editor. A false result from the dialog leaves settings and results alone.
    if (!AcceptsChanges() || !m_type.EditReportPressures(GetViewWindow()))
        return 1;
    SetModified(true);
    // The fits depend on the pressures, so this takes the same path as a new model and drops every
    // computed flag.
    ModelChanged();
    return 1;
}

bool OpenDFTReportEditor(CDFTReportType& type, void* pParentWindow)
{
    // The cast is unchecked: the caller must pass a CContainer or null.
    auto* pFrame = static_cast<CContainer*>(pParentWindow);
    const UINT nFormId = type.GetEditorFormID();
    // The form is checked before anything is built, so a false result leaves the frame untouched.
    if (pFrame == nullptr || nFormId == 0 || !CDialogTemplateSize(nFormId).IsValid())
        return false;
    new CDFTReportEditor(pFrame, nFormId, type);
    return true;
}
