/*
 * Builds the option windows of the HK report and ties their fields to the report's own settings.
 * The registry row at the end opens either the plain option form or its interactive form, which
 * recalculates and redraws through the OnSettingsChanged hook. From the option form the user
 * reaches a modal parameters dialog, and through the sub-report list the column and plot windows.
 * The non-modal editors take a snapshot first, then create and attach their fields, fill the
 * lists, apply the enabling rules and lock fields last. The lists are matched to settings by line
 * number, so each list and its lookup table have to be filled together.
 */
#include "reports/mesopore/editors/HKEditors.h"

#include <algorithm>
#include <utility>

#include "core/DataLocation.h"
#include "core/EditorRegistry.h"
#include "core/OptionKeys.h"
#include "core/UnitList.h"
#include "core/UnitTables.h"
#include "reports/framework/ReportEditRules.h"
#include "reports/mesopore/HKReportType.h"
#include "reports/model/ReportTableBuilders.h"
#include "storage/FileSubsystem.h"
#include "ui/Container.h"
#include "ui/DialogTemplateSize.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVCheckListBoxField.h"
#include "ui/ZVComboBoxField.h"
#include "ui/ZVMinMaxSubEditor.h"
#include "ui/ZVNumericEditField.h"
#include "ui/ZVRadioField.h"
#include "ui/ZVStaticField.h"

namespace {

// In the secured mode a file in the file subsystem's own data folder may
// not be edited; the folders are compared canonical, so that a link, ".."
// or a trailing separator does not open the lock.
bool SecuredDataFile(const CHKReportType& type) { return IsSecuredDataFile(type.GetFileSpec()); }

// The caller owns the new field until AddField takes it, and must delete it when AddField refuses.
// The field works on the double behind pValue, which therefore has to outlive it.
CZVNumericEditField<double>* Number(UINT nID, double* pValue, int nWidth, int nDecimals, const CUnitList& units,
                                    double dLower, double dUpper, int nKind = 0)
{
    auto* pField = new CZVNumericEditField<double>(nID, pValue, nWidth, nDecimals, nKind, 0, 0, units);
    pField->SetLimits(dLower, dUpper);
    return pField;
}

// The y units of an HK plot kind.
CUnitList HKPlotUnits(std::int32_t nKind)
{
    // A kind other than the derivative counts as a volume here, the same fallback as in
    // HKPlotEditor::ShowKind, so the units and the selected kind agree.
    return nKind == NHK::PLOT_DERIVATIVE ? CUnitList(DifferentialVolume_T::Instance())
                                         : CUnitList(Volume_T::Instance());
}

} // namespace

// ---- HKAdsOptionsEditor ------------------------------------------------------------------------

HKAdsOptionsEditor::HKAdsOptionsEditor(CWnd* pParent, CHKPhysicalParams& params, bool bComputed, bool bReadOnly)
    : CZVFormDialog(IDD_HK_PARAMETERS, pParent), m_session(params, bComputed, bReadOnly)
{
    using namespace NHKEditor;
    m_pSolids = new CZVComboBoxField(IDC_HK_SOLID_LIST);
    // AddField hands back the same pointer when it takes the field. Otherwise the field still
    // belongs to this constructor, and the null pointer tells the later methods to leave the list
    // out.
    if (AddField(m_pSolids) != m_pSolids) {
        delete m_pSolids;
        m_pSolids = nullptr;
    }
    // The number fields get addresses inside the session's two records, not inside the report.
    // After a choice in a list the handlers make the fields reread these same addresses.
    CPhysParameter& solid = m_session.Adsorbent();
    CPhysParameter& gas = m_session.Adsorbate();
    // The last two arguments sort the quantities: diameters and sigmas are lengths and follow
    // SelectionEnabled; the other three of each group are dispersion quantities and follow
    // DispersionEnabled.
    AddNumber(IDC_HK_SOLID_D, &solid.m_dDiameter, kMinDiameter, kMaxDiameter, false, true);
    AddNumber(IDC_HK_SOLID_SIGMA, &solid.m_dSecondLength, kMinSigma, kMaxSigma, false, true);
    AddNumber(IDC_HK_SOLID_ALPHA, &solid.m_dPolarizability, kMinPolarizability, kMaxPolarizability, true, false);
    AddNumber(IDC_HK_SOLID_CHI, &solid.m_dSusceptibility, kMinSusceptibility, kMaxSusceptibility, true, false);
    AddNumber(IDC_HK_SOLID_NS, &solid.m_dDensity, kMinSurfaceDensity, kMaxSurfaceDensity, true, false);
    m_pGases = new CZVComboBoxField(IDC_HK_GAS_LIST);
    if (AddField(m_pGases) != m_pGases) {
        delete m_pGases;
        m_pGases = nullptr;
    }
    AddNumber(IDC_HK_GAS_D, &gas.m_dDiameter, kMinDiameter, kMaxDiameter, false, true);
    AddNumber(IDC_HK_GAS_SIGMA, &gas.m_dSecondLength, kMinSigma, kMaxSigma, false, true);
    AddNumber(IDC_HK_GAS_ALPHA, &gas.m_dPolarizability, kMinPolarizability, kMaxPolarizability, true, false);
    AddNumber(IDC_HK_GAS_CHI, &gas.m_dSusceptibility, kMinSusceptibility, kMaxSusceptibility, true, false);
    AddNumber(IDC_HK_GAS_NS, &gas.m_dDensity, kMinSurfaceDensity, kMaxSurfaceDensity, true, false);
    if (m_pSolids)
        m_pSolids->AddHandler<EVT_SELCHANGE>(this, &HKAdsOptionsEditor::OnAdsorbentChosen, IDC_HK_SOLID_LIST,
                                             IDC_HK_SOLID_LIST);
    if (m_pGases)
        m_pGases->AddHandler<EVT_SELCHANGE>(this, &HKAdsOptionsEditor::OnAdsorbateChosen, IDC_HK_GAS_LIST,
                                            IDC_HK_GAS_LIST);
}

HKAdsOptionsEditor::~HKAdsOptionsEditor() = default;

void HKAdsOptionsEditor::AddNumber(UINT nID, double* pValue, double dLower, double dUpper, bool bDispersion,
                                   bool bLength)
{
    // Lengths in the display length unit with 3 decimals; the small
    // dispersion quantities as stored, in exponent form.
    auto* pField = bLength ? Number(nID, pValue, 7, 3, CUnitList(SmallLength_T::Instance()), dLower, dUpper)
                           : Number(nID, pValue, 10, 3, CUnitList(), dLower, dUpper, 1);
    // A refused field is dropped before it reaches m_fields, so the loops over m_fields need no
    // null check.
    if (AddField(pField) != pField) {
        delete pField;
        return;
    }
    // The two kinds of quantity are locked by different conditions of the session, so the lengths
    // can stay open while the dispersion quantities are disabled. The state is fixed here once; no
    // later method of the dialog enables the numbers again.
    if (bDispersion ? !m_session.DispersionEnabled() : !m_session.SelectionEnabled())
        pField->Enable(false);
    m_fields.push_back(pField);
}

// The two lists are not in m_fields and are looked up by their own pointers. Null means an unknown
// ID or a field that was refused in the constructor.
CZVField* HKAdsOptionsEditor::GetField(UINT nID) const
{
    if (m_pSolids && nID == IDC_HK_SOLID_LIST)
        return m_pSolids;
    if (m_pGases && nID == IDC_HK_GAS_LIST)
        return m_pGases;
    for (CZVField* pField : m_fields)
        if (pField->GetID() == nID)
            return pField;
    return nullptr;
}

BOOL HKAdsOptionsEditor::OnInitDialog()
{
    // The base class initialises the dialog before the lists are filled, and its result is passed
    // on unchanged.
    const BOOL bResult = CZVFormDialog::OnInitDialog();
    if (m_pSolids) {
        m_pSolids->ResetContent();
        const std::vector<CStr> names = m_session.AdsorbentNames();
        const std::vector<int> rows = m_session.AdsorbentRows();
        // Names and rows run in parallel. The row goes into the item data of the line AddString
        // returned, so OnAdsorbentChosen finds the right row even where line and row numbers
        // differ.
        for (std::size_t i = 0; i < names.size(); ++i) {
            const int line = m_pSolids->AddString(names[i]);
            m_pSolids->SetItemData(line, rows[i]);
            if (rows[i] == m_session.GetAdsorbentRow())
                m_pSolids->SetSelection(line, true);
        }
        m_pSolids->Enable(m_session.SelectionEnabled());
    }
    if (m_pGases) {
        m_pGases->ResetContent();
        for (const CStr& name : m_session.AdsorbateNames())
            m_pGases->AddString(name);
        // Gases carry no row number: both this selection and OnAdsorbateChosen identify them by
        // name, so the list text has to match the stored name.
        m_pGases->SelectString(m_session.Adsorbate().m_strName, true);
        m_pGases->Enable(m_session.SelectionEnabled());
    }
    for (CZVField* pField : m_fields)
        pField->UpdateFromValue();
    return bResult;
}

// Loads the chosen row into the session and then rereads all numbers, since one choice can replace
// several of them. A negative line means nothing is selected and leaves the session as it is.
int HKAdsOptionsEditor::OnAdsorbentChosen(zEvent* /*pEvt*/)
{
    if (!m_pSolids)
        return 0;
    const int line = m_pSolids->GetSelection();
    if (line >= 0)
        m_session.ChooseAdsorbent(static_cast<int>(m_pSolids->GetItemData(line)));
    for (CZVField* pField : m_fields)
        pField->UpdateFromValue();
    return 0;
}

// The counterpart for the gas, with the line's text as the key instead of item data.
int HKAdsOptionsEditor::OnAdsorbateChosen(zEvent* /*pEvt*/)
{
    if (!m_pGases)
        return 0;
    const int line = m_pGases->GetSelection();
    if (line >= 0)
        m_session.ChooseAdsorbate(m_pGases->GetItemText(line));
    for (CZVField* pField : m_fields)
        pField->UpdateFromValue();
    return 0;
}

// Brings the typed numbers into the session before Accept looks at them; disabled fields are left
// out, so their text can't change a locked value. Accept runs in either case, but its refusal
// counts only while selection is enabled: a dialog the user can't correct still closes with OK.
bool HKAdsOptionsEditor::QueryOK()
{
    for (CZVField* pField : m_fields)
        if (pField->IsEnabled())
            pField->Commit();
    return m_session.Accept() || !m_session.SelectionEnabled();
}

// ---- CHKEditor ---------------------------------------------------------------------------------

template <class F>
F* CHKEditor::Add(F* pField)
{
    // Takes ownership of pField and returns null in three cases: no field was created, the form
    // has no control with that ID, or AddField refuses it. The control is looked up before
    // AddField, so a form may leave controls out and every caller has to test the result. Fields
    // that pass are entered in m_fields for GetField and for the final locking.
    if (pField == nullptr || GetDlgItem(static_cast<int>(pField->GetID())) == nullptr || AddField(pField) != pField) {
        delete pField;
        return nullptr;
    }
    m_fields.push_back(pField);
    return pField;
}

CHKEditor::CHKEditor(CContainer* pFrame, CHKReportType& type, UINT nFormId)
    : CZVIEditor(nFormId, pFrame, &type, type.GetHub(), nullptr), m_type(type)
{
    // The snapshot comes before NormalizeSource, which may change the stored source; taken
    // afterwards, it would no longer hold the value the report came with.
    SnapshotObject();
    // A stored source the group does not have shows, and is stored, as 0.
    NHKEditor::NormalizeSource(type);
    auto* pSource = Add(CZVRadioField::Create(IDC_HK_SOURCE_COMPUTED, IDC_HK_SOURCE_ENTERED, type.GetIPSourceAddress()));
    m_pComputed = Add(new CZVStaticField(IDC_HK_COMPUTED_VALUE));
    auto* pLabel = Add(new CZVStaticField(IDC_HK_COMPUTED_LABEL));
    auto* pEntered = Add(Number(IDC_HK_ENTERED, type.GetEnteredIPAddress(), 10, 3, CUnitList(), NHKEditor::kMinEntered,
                                NHKEditor::kMaxEntered, 1));
    auto* pParams = Add(new CZVButtonField(IDC_HK_PARAMETERS));
    auto* pModel = Add(CZVRadioField::Create(IDC_HK_SLIT, IDC_HK_SPHERE, type.GetPoreModelAddress()));
    for (auto [nID, pWord] : {std::pair{IDC_HK_CHENG_YANG, type.GetChengYangAddress()},
                              std::pair{IDC_HK_SMOOTHED, type.GetSmoothedAddress()}})
        if (auto* pCheck = Add(new CZVCheckField(nID, pWord)))
            pCheck->AddHandler<EVT_CLICK>(this, &CHKEditor::OnChange, nID);
    // Only the side that belongs to the chosen source is open: the computed value with its label,
    // or the entered number. Each link is made only if both of its fields exist on the form.
    if (pSource) {
        if (m_pComputed)
            pSource->EnableWhenChecked(m_pComputed, IDC_HK_SOURCE_COMPUTED);
        if (pLabel)
            pSource->EnableWhenChecked(pLabel, IDC_HK_SOURCE_COMPUTED);
        if (pEntered)
            pSource->EnableWhenChecked(pEntered, IDC_HK_SOURCE_ENTERED);
        pSource->AddHandler<EVT_CLICK>(this, &CHKEditor::OnSourceChanged, IDC_HK_SOURCE_COMPUTED);
    }
    if (pModel) {
        // The sphere model takes no interaction parameter.
        if (pSource)
            pModel->EnableWhenUnchecked(pSource, IDC_HK_SPHERE);
        pModel->AddHandler<EVT_CLICK>(this, &CHKEditor::OnChange, IDC_HK_SLIT);
    }
    if (pEntered)
        pEntered->AddHandler<EVT_COMMIT>(this, &CHKEditor::OnChange, IDC_HK_ENTERED);
    if (pParams)
        pParams->AddHandler<EVT_CLICK>(this, &CHKEditor::OnParameters, IDC_HK_PARAMETERS);
    // The sub-report controls are set up only on a form that has both the list and the pressures
    // button. Elsewhere m_pList stays null, and the methods that use the list return at once.
    if (GetDlgItem(static_cast<int>(IDC_HK_SUB_REPORTS)) != nullptr &&
        GetDlgItem(static_cast<int>(IDC_HK_PRESSURES)) != nullptr) {
        if (auto* pPressures = Add(new CZVButtonField(IDC_HK_PRESSURES)))
            pPressures->AddHandler<EVT_CLICK>(this, &CHKEditor::OnPressures, IDC_HK_PRESSURES);
        if (auto* pOptions = Add(new CZVButtonField(IDC_HK_SUB_OPTIONS)))
            pOptions->AddHandler<EVT_CLICK>(this, &CHKEditor::OnSubReportOptions, IDC_HK_SUB_OPTIONS);
        m_pList = Add(new CZVCheckListBoxField(IDC_HK_SUB_REPORTS));
        if (m_pList)
        {
            m_pList->AddHandler<EVT_CHECK>(this, &CHKEditor::OnSubReportChecked, IDC_HK_SUB_REPORTS);
            // A double-click shares the handler of the options button, so both open the line that
            // is selected at that moment.
            m_pList->AddHandler<EVT_DBLCLK>(this, &CHKEditor::OnSubReportOptions, IDC_HK_SUB_REPORTS);
        }
    }
    // The order matters from here on: the fields are attached, then filled, then
    // RefreshFieldStates applies the links made above. The lock for a restricted user comes last,
    // because the links could otherwise open a field again.
    AttachFields();
    ShowComputedParameter();
    FillSubReports();
    RefreshFieldStates();
    if (IsRestrictedUser())
        for (CZVField* pField : m_fields)
            pField->Enable(false);
}

CZVField* CHKEditor::GetField(UINT nID) const
{
    for (CZVField* pField : m_fields)
        if (pField->GetID() == nID)
            return pField;
    return nullptr;
}

// After the base class has put the settings back, the texts derived from them are rebuilt. The
// hook runs last, so the interactive editor calculates with the restored settings.
void CHKEditor::RefreshFromInterface()
{
    CZVIEditor::RefreshFromInterface();
    ShowComputedParameter();
    FillSubReports();
    OnSettingsChanged();
}

void CHKEditor::ShowComputedParameter()
{
    if (m_pComputed)
        m_pComputed->SetText(NHKEditor::ComputedParameterText(m_type.GetPhysParams()));
}

void CHKEditor::OnUnitsChanged()
{
    // The line texts are built by SubReportLines, so a change of units needs the whole list filled
    // again, not only the number fields.
    CZVIEditor::OnUnitsChanged();
    FillSubReports();
}

// Rebuilds m_lines and the list together, so that index i means the same sub-report in both;
// OnSubReportChecked and OpenSubReportEditor rely on this. The plot editor calls it too, after a
// plot changes its kind.
void CHKEditor::FillSubReports()
{
    if (!m_pList)
        return;
    // Showing the sub-reports changes none of them: the list's selection
    // commits without marking the options changed.
    const bool bWasEnabled = m_pList->SetEnabled(false);
    // Read before ResetContent empties the list. With no selection, -1 becomes 0 and the first
    // line is selected.
    const int selected = std::max(0, m_pList->GetSelection());
    m_pList->ResetContent();
    m_lines = NHKEditor::SubReportLines(m_type);
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        m_pList->AddString(CStr(m_lines[i].nTextId));
        m_pList->MarkItem(static_cast<int>(i), m_type.GetFlag(m_lines[i].nFlag) != 0);
    }
    // Keeps the selection only if that line still exists: with three lines a former selection of 2
    // is kept, with two lines nothing is selected here.
    if (selected < static_cast<int>(m_lines.size()))
        m_pList->SetSelection(selected, true);
    // Puts back the earlier state instead of simply enabling, so a list that was locked stays
    // locked after a refill.
    m_pList->SetEnabled(bWasEnabled);
}

int CHKEditor::OnChange(zEvent* /*pEvt*/)
{
    OnSettingsChanged();
    return 0;
}

int CHKEditor::OnSourceChanged(zEvent* pEvt)
{
    // Brings the computed value up to date when the user switches to it, before the change hook
    // runs.
    if (m_type.GetIPSource() == HK_IP_COMPUTED)
        ShowComputedParameter();
    return OnChange(pEvt);
}

bool CHKEditor::IsParametersReadOnly() const { return SecuredDataFile(m_type); }

int CHKEditor::OnParameters(zEvent* /*pEvt*/)
{
    // The dialog gets the report's parameters by reference, and its session decides what is
    // written back. Any source other than the entered one is passed as computed.
    HKAdsOptionsEditor dialog(this, m_type.GetPhysParams(), m_type.GetIPSource() != HK_IP_ENTERED,
                              IsParametersReadOnly());
    if (dialog.RunModal()) {
        // The displayed parameter is derived from the tables the dialog has just changed, so it is
        // renewed before the recalculation and the modified mark. After Cancel none of the three
        // steps runs.
        ShowComputedParameter();
        OnSettingsChanged();
        SetModified(true);
    }
    return 0;
}

int CHKEditor::OnPressures(zEvent* /*pEvt*/)
{
    if (m_type.EditReportPressures(this))
        SetModified(true);
    return 0;
}

// Compares every line with its flag instead of relying on the event to name the line. A flag of 0
// with a checked line becomes 1 and marks the editor modified; a second event then finds both
// equal and does nothing.
int CHKEditor::OnSubReportChecked(zEvent* /*pEvt*/)
{
    if (!m_pList)
        return 0;
    const int line = m_pList->GetSelection();
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const bool bChecked = m_pList->IsChecked(static_cast<int>(i));
        if (!m_pList->IsEnabled()) {
            // A list that may not be edited keeps its marks.
            m_pList->MarkItem(static_cast<int>(i), m_type.GetFlag(m_lines[i].nFlag) != 0);
            continue;
        }
        if ((m_type.GetFlag(m_lines[i].nFlag) != 0) != bChecked) {
            m_type.SetFlag(m_lines[i].nFlag, bChecked ? 1 : 0);
            SetModified(true);
        }
    }
    (void)line;
    return 0;
}

// ---- the interactive editor ----------------------------------------------------------------------

CHKInteractiveEditor::CHKInteractiveEditor(CContainer* pFrame, CHKReportType& type, GADList& dataSets)
    : CHKEditor(pFrame, type, IDD), SInteractiveSets(type, dataSets), CInteractiveReport(m_typeTarget, this, IDD)
{
    // While the CHKEditor constructor runs, the hook is still its empty version, so the first
    // calculation has to be started here. It comes before the panes, whose graph and table are
    // filled from the results.
    type.Calculate(m_sets);
    // The graph at the top left, the option controls beside it, the result
    // table below the graph and the isotherm's range window beside that.
    CreateGraphPane(kGraphPane, true);
    CreateTablePane(2, 0.5);
    Recalculate(true);
}

// Results first, panes second: the pane methods below read what Calculate left in the report.
void CHKInteractiveEditor::OnSettingsChanged()
{
    GetReportType().Calculate(m_sets);
    UpdatePanes();
}

void CHKInteractiveEditor::SetupPaneGraph(int nPane, CReportModel& model, CReportGraphData& graph)
{
    // The base may ask for other panes as well; only the graph pane has a graph to set up.
    if (nPane == kGraphPane)
        GetReportType().SetupInteractiveGraph(graph, model, m_sets);
}

void CHKInteractiveEditor::FillPaneGraph(int nPane, CReportGraphData& graph)
{
    if (nPane == kGraphPane)
        GetReportType().FillInteractiveGraph(graph, m_sets);
}

void CHKInteractiveEditor::FillResultTable(CReportParamTable& table)
{
    for (const auto& [label, value] : GetReportType().InteractiveResultRows())
        table.AddRow(label, value);
}

void CHKInteractiveEditor::OnSize(UINT type, int cx, int cy)
{
    // The form handles the new size first, then the panes are laid out for the same width and
    // height.
    CHKEditor::OnSize(type, cx, cy);
    LayoutPanes(cx, cy, nullptr, nullptr, nullptr, nullptr);
}

namespace {

// Returns false, with nothing created, when the frame or the data sets are missing or the form's
// template can't be found. The window has to arrive as a CContainer pointer turned into void*,
// because the cast back makes no check. The data sets are passed on by reference.
bool OpenHKInteractiveEditor(CHKReportType& type, GADList* pDataSets, void* pParentWindow)
{
    auto* pFrame = static_cast<CContainer*>(pParentWindow);
    if (pFrame == nullptr || pDataSets == nullptr || !CDialogTemplateSize(CHKInteractiveEditor::IDD).IsValid())
        return false;
    new CHKInteractiveEditor(pFrame, type, *pDataSets);
    return true;
}

// Follows the same rules without data sets, and checks the template of the plain option form.
bool OpenHKEditor(CHKReportType& type, void* pParentWindow)
{
    auto* pFrame = static_cast<CContainer*>(pParentWindow);
    if (pFrame == nullptr || !CDialogTemplateSize(IDD_HK_OPTIONS).IsValid())
        return false;
    new CHKEditor(pFrame, type);
    return true;
}

// This library's editor row (core/EditorRegistry.h).
const CEditorRows kHKRows("reports/mesopore/editors",
                          {ReportKindEditorRow(RC_HK, SHKEditorHooks{&OpenHKEditor, &OpenHKInteractiveEditor})});

} // namespace

// Needs kHKRows to be constructed already, so it must not be called from the static initialisation
// of another source file.
void InstallHKEditors()
{
    kHKRows.Install();
}

// ---- sub-report editors ------------------------------------------------------------------------

int CHKEditor::OnSubReportOptions(zEvent* /*pEvt*/)
{
    // The selection may be -1; OpenSubReportEditor turns that away, so no check is needed here.
    if (m_pList)
        OpenSubReportEditor(m_pList->GetSelection());
    return 0;
}

// Chooses the window by the line's flag, not by its position: flag 0 opens the columns, and flags
// 1 and 2 open plots 0 and 1. Returns null for a line outside m_lines, without an owner container
// or without the form's template.
CContainer* CHKEditor::OpenSubReportEditor(int nLine)
{
    if (nLine < 0 || nLine >= static_cast<int>(m_lines.size()))
        return nullptr;
    const int flag = m_lines[static_cast<std::size_t>(nLine)].nFlag;
    const UINT formId = flag == 0 ? IDD_HK_COLUMNS : IDD_HK_PLOT;
    CContainer* pFrame = GetOwnerContainer();
    if (pFrame == nullptr || !CDialogTemplateSize(formId).IsValid())
        return nullptr;
    // Each window has its page key: the columns 11034, the plots 11035 and
    // 11036 (both plots share their form).
    const UINT nKey = IDD_HK_COLUMNS + static_cast<UINT>(flag);
    // The flag is captured by value, so a later refill of m_lines can't affect the new window. The
    // plot editor also gets this editor as its parent and refreshes the list through it, so the
    // option editor has to outlive the plot window.
    const int nChild = pFrame->OpenChildFrame(
        this, nKey,
        [this, flag](CContainer* pChild) {
            if (flag == 0)
                new HKColumnEditor(pChild, m_type);
            else
                new HKPlotEditor(pChild, m_type, flag - 1, this);
        },
        nullptr, /*bActivateOpen=*/true);
    return pFrame->GetChildFrame(nChild);
}

HKColumnEditor::HKColumnEditor(CContainer* pFrame, CHKReportType& type)
    : CZVIEditor(IDD_HK_COLUMNS, pFrame, &type.GetColumns(), type.GetHub(), nullptr), m_type(type)
{
    SnapshotObject();
    // The control IDs follow one another: column 0 is 11021 and column 5 is 11026. A missing combo
    // leaves a null at its index, so the index remains the column number.
    for (int i = 0; i < 6; ++i) {
        const UINT nID = IDC_HK_COLUMN_FIRST + static_cast<UINT>(i);
        auto* pCombo = new CZVComboBoxField(nID);
        if (GetDlgItem(static_cast<int>(nID)) == nullptr || AddField(pCombo) != pCombo) {
            delete pCombo;
            continue;
        }
        pCombo->AddHandler<EVT_SELCHANGE>(this, &HKColumnEditor::OnColumnChosen, nID, nID);
        m_aCombos[static_cast<std::size_t>(i)] = pCombo;
    }
    AttachFields();
    FillCombos();
    RefreshFieldStates();
    // Comes after RefreshFieldStates, as in CHKEditor, but the columns are also locked for a
    // secured data file.
    if (IsRestrictedUser() || SecuredDataFile(m_type))
        for (CZVComboBoxField* pCombo : m_aCombos)
            if (pCombo)
                pCombo->Enable(false);
}

void HKColumnEditor::RefreshFromInterface()
{
    CZVIEditor::RefreshFromInterface();
    FillCombos();
}

void HKColumnEditor::FillCombos()
{
    for (int i = 0; i < 6; ++i) {
        CZVComboBoxField* pCombo = m_aCombos[static_cast<std::size_t>(i)];
        if (!pCombo)
            continue;
        pCombo->ResetContent();
        for (UINT k = 0; k < NHK::COL_COUNT; ++k)
            pCombo->AddString(CStr(7240 + k));
        const WORD kind = m_type.GetColumns().GetColumn(static_cast<WORD>(i)).GetKindWord();
        pCombo->SetSelection(kind < NHK::COL_COUNT ? kind : 0, true);
    }
}

int HKColumnEditor::OnColumnChosen(zEvent* /*pEvt*/)
{
    for (int i = 0; i < 6; ++i) {
        CZVComboBoxField* pCombo = m_aCombos[static_cast<std::size_t>(i)];
        if (!pCombo)
            continue;
        const int line = pCombo->GetSelection();
        const WORD before = m_type.GetColumns().GetColumn(static_cast<WORD>(i)).GetKindWord();
        if (line >= 0 && static_cast<WORD>(line) != before) {
            m_type.GetColumns().SetColumnKind(static_cast<WORD>(i), static_cast<HKColumnEnum>(line));
            SetModified(true);
        }
    }
    return 0;
}

// Works directly on the report's plot record through m_plot, so nPlot must be a valid plot index
// and the report must outlive the window.
HKPlotEditor::HKPlotEditor(CContainer* pFrame, CHKReportType& type, int nPlot, CHKEditor* pParent)
    : CZVIEditor(IDD_HK_PLOT, pFrame, &type.GetPlot(nPlot), type.GetHub(), nullptr), m_plot(type.GetPlot(nPlot)),
      m_pParent(pParent)
{
    SnapshotObject();
    // The flag indices used below are 0 for the line, 1 for the points, 2 for the automatic x
    // range and 3 for the automatic y range.
    const auto flag = [this](int i) { return reinterpret_cast<WORD*>(&m_plot.SelectFlag(i)); };
    // This helper and the two after it follow one rule: a field without a control on the form, or
    // one refused by AddField, is deleted and comes back as null.
    const auto addCheck = [&](UINT nID, WORD* pWord) -> CZVCheckField* {
        auto* pField = new CZVCheckField(nID, pWord);
        if (GetDlgItem(static_cast<int>(nID)) == nullptr || AddField(pField) != pField) {
            delete pField;
            return nullptr;
        }
        return pField;
    };
    const auto addCombo = [&](UINT nID) -> CZVComboBoxField* {
        auto* pField = new CZVComboBoxField(nID);
        if (GetDlgItem(static_cast<int>(nID)) == nullptr || AddField(pField) != pField) {
            delete pField;
            return nullptr;
        }
        return pField;
    };
    const auto addNumber = [&](UINT nID, double* pValue, int nWidth, int nDecimals, const CUnitList& units,
                               double lo, double hi, int nLabel, int nUnit) -> CZVNumericEditField<double>* {
        auto* pField = new CZVNumericEditField<double>(nID, pValue, nWidth, nDecimals, 0, nLabel, nUnit, units);
        pField->SetLimits(lo, hi);
        if (GetDlgItem(static_cast<int>(nID)) == nullptr || AddField(pField) != pField) {
            delete pField;
            return nullptr;
        }
        return pField;
    };
    m_pLine = addCheck(IDC_HK_PLOT_LINE, flag(0));
    m_pPoints = addCheck(IDC_HK_PLOT_POINTS, flag(1));
    m_pKind = addCombo(IDC_HK_PLOT_KIND);
    m_pOverlay = addCombo(IDC_HK_PLOT_OVERLAY);
    auto* pAutoX = addCheck(IDC_HK_PLOT_AUTO_X, flag(2));
    const CUnitList width(SmallLength_T::Instance());
    auto* pXMin = addNumber(IDC_HK_PLOT_X_MIN, &m_plot.AxisLimits(0).x, 7, 1, width, 0.0, 99999.0, 11057, 0);
    auto* pXMax = addNumber(IDC_HK_PLOT_X_MAX, &m_plot.AxisLimits(1).x, 5, 1, width, 0.0, 99999.0, 0, 11051);
    auto* pAutoY = addCheck(IDC_HK_PLOT_AUTO_Y, flag(3));
    // The y units depend on the plot kind, whereas x is a width for both kinds. That is why only
    // the y fields are kept as members, for ShowKindUnits to change later.
    const CUnitList yUnits = HKPlotUnits(m_plot.m_nPlotKind);
    auto* pYMin = addNumber(IDC_HK_PLOT_Y_MIN, &m_plot.AxisLimits(0).y, 9, 4, yUnits, -9999.0, 9999.0, 11060, 0);
    auto* pYMax = addNumber(IDC_HK_PLOT_Y_MAX, &m_plot.AxisLimits(1).y, 9, 4, yUnits, -9999.0, 9999.0, 0, 11052);
    m_pYMin = pYMin;
    m_pYMax = pYMax;
    // The pair check needs both ends of the range and is left out if either field is missing.
    if (pYMin && pYMax)
        new CZVMinMaxSubEditor<double>(this, pYMin, pYMax, 0.0);
    // The limits can be edited only while the automatic range is switched off; the y axis below
    // works the same way.
    if (pAutoX) {
        for (CZVField* pField : {static_cast<CZVField*>(pXMin), static_cast<CZVField*>(pXMax)})
            if (pField)
                pAutoX->EnableWhenUnchecked(pField, true);
    }
    if (pAutoY) {
        for (CZVField* pField : {static_cast<CZVField*>(pYMin), static_cast<CZVField*>(pYMax)})
            if (pField)
                pAutoY->EnableWhenUnchecked(pField, true);
    }
    if (m_pLine)
        m_pLine->AddHandler<EVT_CLICK>(this, &HKPlotEditor::OnLineOrPoints, IDC_HK_PLOT_LINE);
    if (m_pPoints)
        m_pPoints->AddHandler<EVT_CLICK>(this, &HKPlotEditor::OnLineOrPoints, IDC_HK_PLOT_POINTS);
    if (m_pKind)
        m_pKind->AddHandler<EVT_SELCHANGE>(this, &HKPlotEditor::OnKindChosen, IDC_HK_PLOT_KIND, IDC_HK_PLOT_KIND);
    if (m_pOverlay)
        m_pOverlay->AddHandler<EVT_SELCHANGE>(this, &HKPlotEditor::OnOverlayChosen, IDC_HK_PLOT_OVERLAY,
                                              IDC_HK_PLOT_OVERLAY);
    AttachFields();
    if (m_pKind) {
        m_pKind->ResetContent();
        m_pKind->AddString(CStr(7252));
        m_pKind->AddString(CStr(7253));
    }
    // Runs after the kind list is filled, since it selects a line in it, and before the field
    // states are applied and locked.
    ShowKind();
    RefreshFieldStates();
    if (IsRestrictedUser())
        DisableAllFields();
}

void HKPlotEditor::ShowKind()
{
    if (m_pKind)
        m_pKind->SetSelection(m_plot.m_nPlotKind == NHK::PLOT_DERIVATIVE ? 1 : 0, true);
    FillOverlays();
    ShowKindUnits();
}

// The restored plot may have another kind, so the overlay list, the units and the parent's list
// line are rebuilt along with the fields.
void HKPlotEditor::RefreshFromInterface()
{
    CZVIEditor::RefreshFromInterface();
    ShowKind();
    UpdateAllFields();
    if (m_pParent)
        m_pParent->FillSubReports();
}

void HKPlotEditor::ShowKindUnits()
{
    const bool bDerivative = m_plot.m_nPlotKind == NHK::PLOT_DERIVATIVE;
    SetUnitsCaption(CStr(bDerivative ? IDS_HK_DERIVATIVE_UNITS : IDS_HK_CUMULATIVE_UNITS),
                    CUnitList(CircleArea_T::Instance()));
    for (CZVNumericEditField<double>* pField : {m_pYMin, m_pYMax})
        if (pField)
            pField->SetUnits(HKPlotUnits(m_plot.m_nPlotKind));
}

void HKPlotEditor::FillOverlays()
{
    // The overlay is corrected for the current kind before the choices are fetched, so the loop
    // below compares them with the corrected value.
    NHKEditor::FixOverlay(m_plot);
    m_overlays = NHKEditor::OverlayChoices(m_plot.m_nPlotKind);
    if (!m_pOverlay)
        return;
    m_pOverlay->ResetContent();
    int selected = 0;
    for (std::size_t i = 0; i < m_overlays.size(); ++i) {
        m_pOverlay->AddString(CStr(7250 + m_overlays[i]));
        if (m_overlays[i] == static_cast<WORD>(m_plot.m_nOverlay))
            selected = static_cast<int>(i);
    }
    m_pOverlay->SetSelection(selected, true);
}

// Tells KeepOneCurve which box was clicked: 1 for the points, 0 for the line or a missing event.
// Its result names the flag whose box has to be reread, 0 or 1; with another value neither box is
// touched.
int HKPlotEditor::OnLineOrPoints(zEvent* pEvt)
{
    const int cleared = pEvt != nullptr && pEvt->id == IDC_HK_PLOT_POINTS ? 1 : 0;
    const int set = NHKEditor::KeepOneCurve(m_plot, cleared);
    if (set == 0 && m_pLine)
        m_pLine->UpdateFromValue();
    if (set == 1 && m_pPoints)
        m_pPoints->UpdateFromValue();
    SetModified(true);
    return 0;
}

int HKPlotEditor::OnKindChosen(zEvent* /*pEvt*/)
{
    if (!m_pKind)
        return 0;
    const int line = m_pKind->GetSelection();
    const std::int32_t kind = line == 1 ? NHK::PLOT_DERIVATIVE : NHK::PLOT_CUMULATIVE;
    if (kind != m_plot.m_nPlotKind) {
        m_plot.m_nPlotKind = kind;
        SetModified(true);
    }
    // The new kind must already be stored, because both the offered overlays and the units are
    // derived from it. The correction in FillOverlays may also change the stored overlay.
    FillOverlays();
    ShowKindUnits();
    if (m_pParent)
        m_pParent->FillSubReports();
    return 0;
}

int HKPlotEditor::OnOverlayChosen(zEvent* /*pEvt*/)
{
    if (!m_pOverlay)
        return 0;
    const int line = m_pOverlay->GetSelection();
    // Translates the line back through m_overlays, and ignores a line outside that table,
    // including -1.
    if (line >= 0 && static_cast<std::size_t>(line) < m_overlays.size()) {
        m_plot.m_nOverlay = static_cast<HKOverlayEnum>(m_overlays[static_cast<std::size_t>(line)]);
        SetModified(true);
    }
    return 0;
}
