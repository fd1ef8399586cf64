/*
 * Runs the confirmation page on which the user picks ports, a gas and target values for an
 * evacuation or a backfill, then hands the choice to the degas system. The configuration is the
 * shared state: the page's fields write straight into its conditions and selection flags, and the
 * start check reads them back. Ports can become busy while the page is open, so they are checked
 * again at the start. The wizard type and its page point at each other, and the page clears the
 * type's pointer when it is destroyed.
 */
#include "degas/unit/editors/EvacBackfillWiz.h"

#include <map>

#include "core/Format.h"
#include "degas/unit/DegasSystemKex.h"
#include "degas/unit/InstrumentSystemKex.h"
#include "platform/ui/App.h"
#include "ui/DialogFonts.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVComboBoxField.h"
#include "ui/ZVNumericEditField.h"
#include "ui/ZVPostErrorDlg.h"
#include "ui/ZVStaticField.h"
#include "ui/statemachine/WizzardView.h"
#include "instrument/confmon/WizConfMonCtrl.h"

namespace {

constexpr int kWidthChars = 59;
constexpr int kEvacuateLines = 23;
constexpr int kBackfillLines = 20;

void ShowProblemsModeless(const CStr& text)
{
    auto* pDialog = new CZVPostErrorDlg(AfxGetMainWnd(), text, true, false);
    // Only a dialog whose window could not be created is deleted here; an open one has to outlive
    // this call.
    if (!pDialog->CreateModeless(AfxGetMainWnd()))
        delete pDialog;
}

CWizTypeEvacBackfillKex::ProblemSink& Sink()
{
    static CWizTypeEvacBackfillKex::ProblemSink sink = &ShowProblemsModeless;
    return sink;
}

} // namespace

// The entries live in a static map, whose elements never move, so the wizard kinds can keep their
// addresses. A second call with the same offset overwrites that entry for every holder.
const SInstrumentWindowInfo& DegasWindowInfo(WORD nOffset, const char16_t* pKey, DWORD nTitle, DWORD nRunningTitle)
{
    static std::map<WORD, SInstrumentWindowInfo> infos;
    SInstrumentWindowInfo& info = infos[nOffset];
    info.nCommandOffset = nOffset;
    info.strPlacementKey = CStr(pKey);
    info.nTitleId = nTitle;
    info.nIconId = 2013;
    info.nAltTitleId = nRunningTitle;
    return info;
}

const SWizConfMonKind& EvacuateWizardKind()
{
    static const SWizConfMonKind kind{1394, &DegasWindowInfo(32, u"EvacWindow", 11288, 11289),
                                      NEvacBackfill::CWizType::IDD_EVACUATE};
    return kind;
}

const SWizConfMonKind& BackfillWizardKind()
{
    static const SWizConfMonKind kind{1395, &DegasWindowInfo(33, u"BackfillWindow", 11290, 11291),
                                      NEvacBackfill::CWizType::IDD_BACKFILL};
    return kind;
}

namespace NEvacBackfill {

// ---- the wizard kind ------------------------------------------------------------------------

CWizType::CWizType(const SWizConfMonKind& kind, std::shared_ptr<CConfig> pConfig)
    : CWizConfMonType(kind), m_pConfig(std::move(pConfig)), m_Record(*m_pConfig)
{
    m_Record.SetDefaults();
}

CWizType::~CWizType()
{
    // The page refers back to this object even in its destructor, so its window is destroyed while
    // the object is still whole.
    if (m_pView != nullptr && m_pView->GetSafeHwnd() != nullptr)
        m_pView->DestroyWindow();
}

std::unique_ptr<CWizConfMonOp> CWizType::CreateOperation()
{
    return std::make_unique<NWizConfMon::CWizOpConfirmOnly>();
}

CZVFrameInterface* CWizType::CreateConfirmView(CWizzardView* pHost, CWizConfMonWizard& wizard)
{
    if (pHost == nullptr || pHost->GetOwnerFrame() == nullptr)
        return nullptr;
    // Set before the page is built, because the page's constructor already updates the start
    // button and asks this type for its wizard.
    m_pWizard = &wizard;
    m_pView = new CConfirmView(pHost->GetOwnerFrame(), *this);
    return m_pView;
}

void CWizType::DropPageView()
{
    m_pView = nullptr;
}

int CWizType::GetFrameWidth()
{
    static const int nWidth = kWidthChars * static_cast<int>(GetHeavyDialogFontMetrics().tmAveCharWidth);
    return nWidth;
}

int CWizType::GetFrameHeight()
{
    const TEXTMETRIC& tm = GetHeavyDialogFontMetrics();
    const int nLine = static_cast<int>(tm.tmHeight + tm.tmExternalLeading);
    // With a line of 20 pixels, an evacuation page is 23 * 20 = 460 high and a backfill page 400.
    return (m_pConfig->IsEvacuate() ? kEvacuateLines : kBackfillLines) * nLine;
}

// ---- the page -------------------------------------------------------------------------------

CConfirmView::CConfirmView(CWnd* pFrame, CWizType& type)
    : CZVFormView(pFrame, type.GetConfig().IsEvacuate() ? CWizType::IDD_EVACUATE : CWizType::IDD_BACKFILL),
      m_Type(type)
{
    // The fields must exist before they are attached, and OpenPage needs them attached as it
    // selects, hides and refreshes them.
    BuildFields();
    CZVFormView::AttachFields();
    OpenPage();
}

CConfirmView::~CConfirmView()
{
    m_Type.DropPageView();
}

void CConfirmView::BuildFields()
{
    CConfig& config = m_Type.GetConfig();
    CCond& cond = config.GetConditions();
    if (config.IsEvacuate()) {
        AddField(new CZVNumericEditField<double>(IDC_EVAC_RATE, &cond.m_EvacRate, IDC_EVAC_RATE + 1, 0));
        AddField(new CZVNumericEditField<double>(IDC_UNRES_EVAC, &cond.m_UnresEvac, IDC_UNRES_EVAC + 1, 0));
        AddField(new CZVNumericEditField<double>(IDC_VAC_LEVEL, &cond.m_VacLevel, IDC_VAC_LEVEL + 1, 0));
    } else {
        AddField(new CZVNumericEditField<double>(IDC_BACKFILL_TARGET, &cond.m_BackfillTarget, IDC_BACKFILL_TARGET + 2,
                                                 0));
    }
    // Runs before the gas list and the port boxes are added, so only the numeric fields get this
    // handler; the others have their own.
    for (int i = 0; i < GetFieldCount(); ++i)
        GetFieldAt(i)->AddHandler<EVT_COMMIT>(this, &CConfirmView::OnValueChanged, GetFieldAt(i)->GetID(),
                                              GetFieldAt(i)->GetID());
    m_pGas = new CZVComboBoxField(IDC_GAS);
    AddField(m_pGas);
    if (config.HasGasList()) {
        std::vector<CStr> gases = config.GetGasList();
        // An empty gas list still offers the default gas, so the box has something to select.
        if (gases.empty())
            gases.push_back(CStr(CCond::kDefaultGas));
        for (const CStr& gas : gases)
            m_pGas->AddString(gas);
    }
    m_pGas->AddHandler<EVT_SELCHANGE>(this, &CConfirmView::OnGasSelected, IDC_GAS, IDC_GAS);
    for (int i = 0; i < config.GetPortCount() && i < kMaxPorts; ++i) {
        WORD& flag = config.GetSelectionFlag(i);
        flag = 0;   // a stored selection is never reused
        const UINT nId = IDC_PORT_FIRST + static_cast<UINT>(i);
        auto* pCheck = new CZVCheckField(nId, &flag);
        AddField(pCheck);
        pCheck->AddHandler<EVT_CLICK>(this, &CConfirmView::OnPortClicked, nId, nId);
        if (config.IsPortBusy(i))
            pCheck->Disable();
        m_Ports.push_back(pCheck);
    }
}

void CConfirmView::OpenPage()
{
    CConfig& config = m_Type.GetConfig();
    CCond& cond = config.GetConditions();
    int nGas = -1;
    // The stored gas is tried first, then the default. The inner loop stops at the first match: a
    // stored gas found at index 2 makes the second pass do nothing. If neither is listed, the
    // first entry is taken.
    for (const CStr& wanted : {cond.m_GasName, CStr(CCond::kDefaultGas)}) {
        for (int i = 0; nGas < 0 && i < m_pGas->GetItemCount(); ++i)
            if (m_pGas->GetItemText(i) == wanted)
                nGas = i;
    }
    if (nGas < 0 && m_pGas->GetItemCount() > 0)
        nGas = 0;
    if (nGas >= 0)
        m_pGas->SetSelection(nGas, true);
    for (int i = 0; i < config.GetPortCount() && i < kMaxPorts; ++i) {
        if (config.IsPortWithheld(i)) {
            config.GetSelectionFlag(i) = 0;
            m_Ports[static_cast<std::size_t>(i)]->Hide();
        }
    }
    // Hides the boxes beyond the configured ports; with three ports these start at IDC_PORT_FIRST
    // + 3. They have no field object, so the window is reached by its id.
    for (int j = config.GetPortCount(); j < kMaxPorts; ++j)
        if (CWnd* pItem = GetDlgItem(static_cast<int>(IDC_PORT_FIRST) + j))
            pItem->ShowWindow(SW_HIDE);
    if (!config.HasGasList()) {
        m_pGas->Hide();
        if (CWnd* pLabel = GetDlgItem(IDC_GAS_LABEL))
            pLabel->ShowWindow(SW_HIDE);
    }
    UpdateAllFields();
    // Copies the selected gas into the conditions, so a fallback choice replaces a stored name
    // that is no longer listed.
    OnGasChanged();
}

void CConfirmView::UpdateAllFields()
{
    CConfig& config = m_Type.GetConfig();
    for (int i = 0; i < static_cast<int>(m_Ports.size()); ++i) {
        if (config.IsPortBusy(i)) {
            // A port that became busy loses its tick in the configuration first, so that both the
            // box and the start button are refreshed from the cleared flag.
            config.GetSelectionFlag(i) = 0;
            m_Ports[static_cast<std::size_t>(i)]->UpdateFromValue();
            m_Ports[static_cast<std::size_t>(i)]->Disable();
        }
    }
    CZVFormView::UpdateAllFields();
    UpdateStartButton();
}

void CConfirmView::UpdateStartButton()
{
    CConfig& config = m_Type.GetConfig();
    bool bChosen = false;
    for (int i = 0; i < static_cast<int>(m_Ports.size()); ++i)
        bChosen = bChosen || config.GetSelectionFlag(i) != 0;
    // Starting needs at least one ticked port and no error in an enabled field; an error in a
    // disabled field does not block it.
    WizConfMonEnableButton0(m_Type.GetWizard(), bChosen && !AnyEnabledFieldHasError());
}

void CConfirmView::OnGasChanged()
{
    CConfig& config = m_Type.GetConfig();
    if (!config.HasGasList())
        return;
    // With nothing selected the stored gas name stays as it was.
    const int nSel = m_pGas->GetSelection();
    if (nSel >= 0)
        config.GetConditions().m_GasName = m_pGas->GetItemText(nSel);
}

int CConfirmView::OnPortClicked(zEvent*)
{
    UpdateStartButton();
    return 1;
}

int CConfirmView::OnGasSelected(zEvent*)
{
    OnGasChanged();
    return 1;
}

int CConfirmView::OnValueChanged(zEvent*)
{
    UpdateStartButton();
    return 1;
}

} // namespace NEvacBackfill

// ---- the degas unit's wizard ------------------------------------------------------------------

CWizTypeEvacBackfillKex::CWizTypeEvacBackfillKex(CDegasSystemInterfaceKex& system,
                                                 std::shared_ptr<CEvacBackfillConfigKex> pConfig)
    : CWizType(pConfig->IsEvacuate() ? EvacuateWizardKind() : BackfillWizardKind(), pConfig), m_System(system)
{
}

CWizTypeEvacBackfillKex::~CWizTypeEvacBackfillKex() = default;

void CWizTypeEvacBackfillKex::SetProblemSink(ProblemSink sink)
{
    // Passing null restores the modeless dialog.
    Sink() = sink != nullptr ? sink : &ShowProblemsModeless;
}

bool CWizTypeEvacBackfillKex::IsAvailable() { return m_System.CanStart(); }

void CWizTypeEvacBackfillKex::OnWizardBegin()
{
    CWizType::OnWizardBegin();
    // The system is told the wizard is open after the base has begun, and told it is closed before
    // the base ends, so the two calls nest.
    m_System.SetWizardOpen(true);
}

void CWizTypeEvacBackfillKex::OnWizardEnd()
{
    m_System.SetWizardOpen(false);
    CWizType::OnWizardEnd();
}

// Not a mere query: when it returns true, the evacuation or backfill has already been requested.
// One busy port stops the whole start. With ports 0 and 2 ticked and port 2 now busy, flag 2 is
// cleared, the message names port 3, nothing is started and false is returned; port 0 stays ticked
// for another try.
bool CWizTypeEvacBackfillKex::CanStart()
{
    NEvacBackfill::CConfig& config = GetConfig();
    WizConfMonEnableButton0(GetWizard(), false);
    CStr problems;
    std::vector<int> ports;
    for (int i = 0; i < config.GetPortCount(); ++i) {
        WORD& flag = config.GetSelectionFlag(i);
        if (flag == 0)
            continue;
        if (config.IsPortBusy(i)) {
            flag = 0;
            // Ports are numbered from 0 in the code and from 1 in the message.
            problems += CStr(MakeFormatFromId(IDS_PORT_BUSY) % (i + 1));
            problems += CStr(u"\r\n");
        } else {
            WizConfMonEnableButton0(GetWizard(), true);
            ports.push_back(i);
        }
    }
    if (problems.IsEmpty()) {
        // Nothing ticked: refused without a message, and the button stays disabled from above.
        if (ports.empty())
            return false;
        if (config.IsEvacuate())
            m_System.Evacuate(ports, config.GetConditions());
        else
            m_System.Backfill(ports, config.GetConditions());
        return true;
    }
    // Refreshes the page before reporting, so the cleared boxes and the button already show the
    // new state when the message appears.
    if (NEvacBackfill::CConfirmView* pView = GetPageView())
        pView->UpdateAllFields();
    Sink()(problems);
    return false;
}
