/*
 * Lets the user change a sample's report options, either field by field in a full form or by
 * picking a stored options file in a combo. Two factory functions travel in an editor row, and
 * installing that row makes both editors reachable through the options class's hooks. Fields are
 * bound to addresses: those of the options themselves in the full form, that of a local copy of
 * the description in the combo. Data changed from elsewhere therefore has to be pushed back into
 * the fields. Both constructors add their fields before they attach them.
 */
#include "reportui/reportout/GasAdsReportOptEditor.h"

#include "core/EditorRegistry.h"
#include "core/Event.h"
#include "reports/framework/ReportOptions.h"
#include "runlink/CapabilityRegistry.h"
#include "storage/FileManager.h"
#include "storage/FileSubsystem.h"
#include "ui/Container.h"
#include "ui/DialogTemplateSize.h"
#include "ui/FileSelectCombo.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVNumericEditField.h"

namespace {

// The capability of files that carry the thermal-transpiration settings.
constexpr LONG CAP_TRANSPIRATION = 1041;
// The stem diameter: 5 wide with 2 decimals.
constexpr int kDiameterWidth = 5;
constexpr int kDiameterDecimals = 2;
// The file kind of report-options files.
constexpr int kReportOptionsKind = 4;
// The model-text attribute of a file.
constexpr short kModelAttribute = 0;

// Returns 1 when an editor was opened and 0 when the form's template is not valid, in which case
// no window is attempted.
WORD EditReportOptions(CGasAdsReportOpt& options, CContainer* pContainer)
{
    if (!CDialogTemplateSize(CGasAdsReportOpt::kEditorFormId).IsValid())
        return 0;
    new CGasAdsReportOptEditor(CGasAdsReportOpt::kEditorFormId, pContainer, &options);
    return 1;
}

CSubEditor* CreateNoviceReports(CGasAdsReportOpt& options, CZVBaseView* pView, UINT nControlId)
{
    return new CNoviceReportsSubEditor(pView, &options, nControlId);
}

} // namespace

// ---- the full editor ------------------------------------------------------------------------------

CGasAdsReportOptEditor::CGasAdsReportOptEditor(UINT nFormId, CWnd* pParent, CGasAdsReportOpt* pOptions)
    : CROBaseEditor(nFormId, pParent, pOptions), m_pGasAdsOptions(pOptions)
{
    // Without options no field is made and the pointers stay null, which is why the other methods
    // test them before use.
    if (!m_pGasAdsOptions)
        return;
    if (HasControl(IDC_RO_TRANSPIRATION)) {
        // The field works on the option's own storage, so the options object must outlive this
        // editor.
        m_pTranspiration = new CZVCheckField(IDC_RO_TRANSPIRATION, m_pGasAdsOptions->GetTranspirationAddress());
        AddField(m_pTranspiration);
        AddSecured(m_pTranspiration);
    }
    if (HasControl(IDC_RO_TUBE_DIAMETER)) {
        m_pDiameter = new CZVNumericEditField<double>(IDC_RO_TUBE_DIAMETER, m_pGasAdsOptions->GetTubeDiameterAddress(),
                                                      kDiameterWidth, kDiameterDecimals, IDC_RO_TUBE_DIAMETER_LABEL,
                                                      IDC_RO_TUBE_DIAMETER_UNIT, CUnitList());
        // The upper limit fits the field: 12.00 takes exactly the 5 characters of kDiameterWidth.
        m_pDiameter->SetLimits(CReportOptionsSubset::kMinTubeDiameter, CReportOptionsSubset::kMaxTubeDiameter);
        AddField(m_pDiameter);
        // A read-only file's diameter is not edited either.
        AddSecured(m_pDiameter);
        // The link needs both controls; on a form without the switch the diameter does not depend
        // on one.
        if (m_pTranspiration)
            m_pTranspiration->EnableWhenChecked(m_pDiameter);
    }
    // Without the capability the fields are hidden, not left out, so the steps below can treat
    // them like any others. The label and the unit are hidden by control id.
    if (!LookUpCapability(m_pGasAdsOptions->GetPartMap(), CAP_TRANSPIRATION)) {
        if (m_pTranspiration)
            m_pTranspiration->Show(false);
        if (m_pDiameter)
            m_pDiameter->Show(false);
        ShowControl(IDC_RO_TUBE_DIAMETER_LABEL, SW_HIDE);
        ShowControl(IDC_RO_TUBE_DIAMETER_UNIT, SW_HIDE);
    }
    if (HasControl(IDC_RO_IMPORTED)) {
        m_pImported = new CZVButtonField(IDC_RO_IMPORTED);
        AddField(m_pImported);
        AddSecured(m_pImported);
        m_pImported->AddHandler<EVT_CLICK>(this, &CGasAdsReportOptEditor::OnEditImported, IDC_RO_IMPORTED);
    }
    AttachFields();
    // The field-state rules are applied only when the request is answered with 1; the word it
    // brought back then selects them.
    CodeRequest request(4, REQ_STATE_CODES);
    if (GetObserver().SendRequest(GetObjectKey(), request) == 1)
        ApplyFieldStateRules(request.GetWord(), false);
    // A call from the base constructor would reach only the base version, as this class's part
    // does not exist at that point. This call is what covers the diameter and the button.
    DisableClearedGroups();
}

CGasAdsReportOptEditor::~CGasAdsReportOptEditor() = default;

void CGasAdsReportOptEditor::DisableClearedGroups()
{
    CROBaseEditor::DisableClearedGroups();
    if (!m_pGasAdsOptions)
        return;
    // These tests only ever disable a field; enabling it again is left to other code, such as the
    // link to the switch.
    if (m_pDiameter && m_pGasAdsOptions->GetOptionWord() == 0)
        m_pDiameter->Disable();
    if (m_pImported && !HasImportedDistributionsEditor())
        m_pImported->Disable();
}

int CGasAdsReportOptEditor::OnEditImported(zEvent* /*pEvt*/)
{
    // The view is marked only when the call reports a change, so an unchanged visit leaves it as
    // it was.
    if (m_pGasAdsOptions && m_pGasAdsOptions->EditImportedDistributions(static_cast<CWnd*>(this)))
        SetModified(true);
    return 0;
}

// ---- the simple sample editor's combo -----------------------------------------------------------------

CNoviceReportsSubEditor::CNoviceReportsSubEditor(CZVBaseView* pView, CGasAdsReportOpt* pOptions, UINT nControlId)
    : CSubEditor(pView), m_pOptions(pOptions)
{
    // The combo is bound to this copy and not to the options, so the copy has to be renewed
    // whenever the options change; Refresh does that.
    if (m_pOptions)
        m_strDescription = m_pOptions->GetDescription();
    CFileSubsystem* pFiles = GetFileSubsystem();
    CFileManager* pManager = GetFileManager();
    // The model text is read from the options' own file and handed to the combo; it stays empty
    // when there is no file manager or no options.
    const CStr model = pManager && m_pOptions ? pManager->GetAttributeText(m_pOptions->GetFileSpec(), kModelAttribute)
                                              : CStr();
    m_pCombo = new CFileSelectComboField(nControlId, pFiles ? pFiles->GetFileTypeRecord(kReportOptionsKind) : nullptr,
                                         &m_strDescription, CStr(CGasAdsReportOpt::kFileMask), true, model);
    AddField(m_pCombo);
    DisableFieldWhenReadOnly(m_pCombo, true, true);
    if (pView)
        pView->AttachFields();
    m_pCombo->AddHandler<EVT_SELCHANGE>(this, &CNoviceReportsSubEditor::OnFileChosen, nControlId);
    // Binding alone is not relied on to show the text; this puts the description into the combo,
    // as Refresh does later.
    m_pCombo->UpdateFromValue();
}

CNoviceReportsSubEditor::~CNoviceReportsSubEditor() = default;

void CNoviceReportsSubEditor::Refresh()
{
    if (m_pOptions)
        m_strDescription = m_pOptions->GetDescription();
    if (m_pCombo)
        m_pCombo->UpdateFromValue();
}

int CNoviceReportsSubEditor::OnFileChosen(zEvent* /*pEvt*/)
{
    CFileSpec spec;
    // An event without a usable selection is ignored. The result of the load is not needed here,
    // because LoadOptionsFile brings the display up to date on failure too.
    if (m_pCombo && m_pCombo->GetSelectedFile(spec, false) && !spec.IsEmpty())
        LoadOptionsFile(spec);
    return 0;
}

bool CNoviceReportsSubEditor::LoadOptionsFile(const CFileSpec& spec)
{
    if (!m_pOptions)
        return false;
    const bool bLoaded = LoadReportOptionsFile(*m_pOptions, spec);
    // After a load the owner's other fields still show the old values, so all are updated before
    // the view is marked modified. After a failure the combo still shows the chosen file, and
    // Refresh returns it to the description of the options in force.
    if (bLoaded && m_pOwner) {
        m_pOwner->UpdateAllFields();
        m_pOwner->SetModified(true);
    } else {
        Refresh();
    }
    return bLoaded;
}

namespace {

CGasAdsReportOpt::SEditorHooks ReportOptionsEditors()
{
    // The hooks are plain function pointers, so the editors keep no state between calls.
    CGasAdsReportOpt::SEditorHooks hooks;
    hooks.pEdit = &EditReportOptions;
    hooks.pCreateNovice = &CreateNoviceReports;
    return hooks;
}

// This library's editor rows (core/EditorRegistry.h).
const CEditorRows kReportOptionsRows("reportui/reportout", {RecordEditorRow(CGasAdsReportOpt::kDataId, ReportOptionsEditors())});

} // namespace

void InstallReportOptionsEditors()
{
    // The rows are a namespace-scope object built during static initialisation, so this must not
    // be called from another file's static initialiser.
    kReportOptionsRows.Install();
}
