/*
 * Guides a gas-adsorption analysis through up to three pages: choosing samples, running them and
 * reviewing the result. The base class keeps the settings, counters and sample list that the pages
 * share, streams them to the unit's state file and sets the header buttons. The derived class
 * builds the pages, checks the samples before a start and removes generated sample files that were
 * not used. Construction has a fixed order: read the state file, resume a saved run, then allow
 * saving. From then on showing a page saves the state, with a run page's own data at the end of
 * the record.
 */
#include "analysis/editors/AnalysisWizard.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <istream>
#include <ostream>
#include <system_error>

#include "analysis/editors/AnalysisSelectSamplesState.h"
#include "analysis/editors/GasReviewState.h"
#include "analysis/ParameterBlock.h"
#include "analysiscond/GasAdsAnalysisCond.h"
#include "calibration/CalData.h"
#include "calibration/CalInfo.h"
#include "core/BaseUnits.h"
#include "core/BinaryIO.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "core/RestartCounter.h"
#include "core/UnitTables.h"
#include "instrument/InstConfigHalden.h"
#include "instrument/ScrCommTransport.h"
#include "platform/ProgramFolder.h"
#include "platform/ui/App.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Shell.h"
#include "sample/SampleReports.h"
#include "ui/Container.h"
#include "reportui/reportout/ReportDestEditors.h"
#include "sample/GasAdsMethod.h"
#include "sample/GasAdsSample.h"
#include "sample/GasAdsSmpInfo.h"
#include "collecteddata/GasAdsCollectedData.h"
#include "status/StatusSrc.h"
#include "storage/BaseRequest.h"
#include "storage/FileManager.h"
#include "storage/Hub.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVPostErrorDlg.h"
#include "ui/ZVView.h"
#include "ui/statemachine/WizardHeader.h"
#include "platform/ui/Gdi.h"
#include "ui/DialogFont.h"

using namespace NBinaryIO;

namespace {

// The context's manager wins and the program-wide one is the fallback. DiscardUnstartedSamples
// still allows for a null result.
CFileManager* ManagerOf(const SAnalysisWizardContext& context)
{
    return context.pManager != nullptr ? context.pManager : GetFileManager();
}

// Without a configuration the result is an empty spec, which makes CAnalysisWizardNormal attach
// without reading anything.
CFileSpec StateFileOf(const SAnalysisWizardContext& context)
{
    return context.pConfig ? context.pConfig->GetStatusFileSpec() : CFileSpec();
}

CStr Message(UINT nId) { return CStr(nId); }

// The sample's Po comes from the Po tube.
bool UsesPoTube(const PoAndTDC& poT) { return poT.GetPoSelection() == PO_PSAT_TUBE && poT.GetTemperatureMode() == TEMP_FROM_PO; }

bool IsPoMeasuredPerPoint(WORD nOption) { return nOption == PO_EVERY_POINT || nOption == PO_EVERY_POINT_SHIFTED; }

// The transducer word of the adsorptive: 1 for krypton, which measures on
// the 10 mmHg transducer.
bool IsKryptonAdsorptive(const CGasAdsAnalysisCond& cond)
{
    return cond.GetAdsorptiveData().GetDosingMode() == CGasAdsAdsorptiveData::DOSING_SECOND;
}

// Whether this process may make files in the folder.
bool IsFolderWritable(const CFileSpec& spec)
{
    // access() judges by the process's real user and group ids and only for this moment, so
    // creating a file afterwards can still fail and has to be checked on its own.
    return spec.DirectoryExists() && ::access(spec.GetDriveDirectory().ToUtf8().c_str(), W_OK) == 0;
}

// The destinations dialog with the wizard's caption.
class CWizardDestDlg : public CReportDestDlg {
public:
    using CReportDestDlg::CReportDestDlg;
    BOOL OnInitDialog() override
    {
        const BOOL bResult = CReportDestDlg::OnInitDialog();
        // Set after the base has initialised the dialog, so that it replaces whatever caption the
        // base put there.
        SetWindowText(Message(CAnalysisWizard::IDS_DESTINATIONS_CAPTION).ToU16String());
        return bResult;
    }
};

} // namespace

// ---- CAnalysisWizard ----------------------------------------------------------------------------

CAnalysisWizard::CAnalysisWizard(const SAnalysisWizardContext& context)
    : CWizzardHandler(),
      CCoordSubset(ManagerOf(context), StateFileOf(context), Hub::ACCESS_WRITE, false),
      m_Context(context),
      m_FirstDest(REPORT_DEST_SCREEN, CFileSpec(), 1, 1, 0, 1),
      m_SecondDest(REPORT_DEST_SCREEN, CFileSpec(), 1, 1, 0, 1),
      m_pList(std::make_shared<CGasAnalysisSamplesData>())
{
    // Named with its class because a virtual call in a constructor would not reach a derived
    // override anyway. SetDefaults leaves the page index alone, so that is set separately.
    CAnalysisWizard::SetDefaults();
    m_nCurrentIndex = 0;
    // The arguments are the current state, the event and the next state, with 0 standing for no
    // page. For example, event 1 on the selection page leads to the run, and event 3 there leads
    // out to 0.
    AddTransition(0, 0, SUBSTATE_SELECT);
    AddTransition(SUBSTATE_SELECT, 3, 0);
    AddTransition(SUBSTATE_SELECT, 1, SUBSTATE_RUN);
    // A quick start has no review: events 1 and 2 both lead from the run back to the selection.
    // The other kinds go to the review on either event, and from there on to a new selection or
    // out.
    if (m_Context.nKind == KIND_QUICK_START) {
        AddTransition(SUBSTATE_RUN, 1, SUBSTATE_SELECT);
        AddTransition(SUBSTATE_RUN, 2, SUBSTATE_SELECT);
    } else {
        AddTransition(SUBSTATE_RUN, 2, SUBSTATE_REVIEW);
        AddTransition(SUBSTATE_RUN, 1, SUBSTATE_REVIEW);
        AddTransition(SUBSTATE_REVIEW, 1, SUBSTATE_SELECT);
        AddTransition(SUBSTATE_REVIEW, 3, 0);
    }
}

CAnalysisWizard::~CAnalysisWizard() = default;

WORD CAnalysisWizard::PartCodeOf(int nKind)
{
    // A kind outside 0 to 4 gets the code of kind 0 instead of reading past the table, so -1 and 5
    // both give kPartCodes[0].
    return nKind >= 0 && nKind < 5 ? kPartCodes[nKind] : kPartCodes[0];
}

WORD CAnalysisWizard::GetCode() const { return PartCodeOf(m_Context.nKind); }

int CAnalysisWizard::RespondToRequest(const SEventSourceKey& key, CBaseRequest& request)
{
    // The state file is shared with the unit's other parts.
    if (request.GetCode() == 0)
        return CBaseZVI::ANSWER_AGREE;
    // Requests with another code get the usual answer of the coordinated subset.
    return CCoordSubset::RespondToRequest(key, request);
}

// Resets the settings and both sets of counters, but neither the current page nor its index.
// ReadData also relies on it for records it does not parse, so a new stored field needs its
// default here.
void CAnalysisWizard::SetDefaults()
{
    m_pList->SetDefaults();
    m_FirstDest.SetDefaults();
    m_SecondDest.SetDefaults();
    m_Po.SetStoredValue(m_Po.GetDefault());
    m_BathTemp.SetStoredValue(m_BathTemp.GetDefault());
    m_nPCPKind = 0;
    m_BlankCounters.fill(0);
    m_PCPCounters.fill(0);
    m_strSerial.Empty();
    m_RefVolume.SetStoredValue(m_RefVolume.GetDefault());
}

// Counts the fields that WriteData puts out, so a field added there has to be added here as well.
DWORD CAnalysisWizard::GetSize() const
{
    DWORD nSize = 1 + 1 + m_pList->GetSize() + m_SecondDest.GetSize() + m_FirstDest.GetSize() + 8 + 8 + 2 +
                  2 * kPorts + 2 * PCP_KINDS + m_strSerial.GetStreamSize() + 8 + 2;
    // The same condition as in WriteData, so that the run page's data are counted just when they
    // are written.
    if (m_nCurrentIndex == SUBSTATE_RUN && m_pCurrentState != nullptr)
        nSize += m_pCurrentState->GetStateSize();
    return nSize;
}

WORD CAnalysisWizard::ReadData(std::istream& is)
{
    // A record of an older version is not parsed at all: the defaults are taken and the read still
    // counts as successful.
    if (GetVersion() < kVersion) {
        SetDefaults();
        return 1;
    }
    // The old page goes first, because pages share the sample list that is about to be read over.
    DropSubState();
    std::uint8_t nMarker = 0;
    if (!ReadU8(is, nMarker) || nMarker != kMarker)
        return 0;
    // The second destination comes before the first, as WriteData stores them. Swapping the two
    // here would exchange the user's destinations without any read error.
    if (m_pList->Read(is) == 0 || m_SecondDest.Read(is) == 0 || m_FirstDest.Read(is) == 0)
        return 0;
    // The remaining values are read into locals and reach the members only when all of them
    // arrived. A record cut short here leaves the old counters and temperatures in place, though
    // the list and the destinations have already been replaced.
    double dPo = 0.0, dBath = 0.0, dVolume = 0.0;
    std::uint16_t nKind = 0;
    std::array<std::uint16_t, kPorts> blank{};
    std::array<std::uint16_t, PCP_KINDS> pcp{};
    CStr strSerial;
    std::int16_t nIndex = -1;
    bool bOk = ReadDouble(is, dPo) && ReadDouble(is, dBath) && ReadU16(is, nKind);
    // Once bOk is false the && stops further reads, so the loops run on without touching the
    // stream.
    for (auto& n : blank)
        bOk = bOk && ReadU16(is, n);
    for (auto& n : pcp)
        bOk = bOk && ReadU16(is, n);
    bOk = bOk && strSerial.ReadBinary(is) && ReadDouble(is, dVolume) && ReadI16(is, nIndex);
    if (!bOk) {
        is.setstate(std::ios::failbit);
        return 0;
    }
    m_Po.SetStoredValue(dPo);
    m_BathTemp.SetStoredValue(dBath);
    m_nPCPKind = nKind;
    for (int i = 0; i < kPorts; ++i)
        m_BlankCounters[static_cast<std::size_t>(i)] = blank[static_cast<std::size_t>(i)];
    for (int i = 0; i < PCP_KINDS; ++i)
        m_PCPCounters[static_cast<std::size_t>(i)] = pcp[static_cast<std::size_t>(i)];
    m_strSerial = strSerial;
    m_RefVolume.SetStoredValue(dVolume);
    // Only a run is brought back. A record saved on the selection or review page loads with index
    // 0 and no page.
    m_nCurrentIndex = 0;
    if (nIndex == SUBSTATE_RUN) {
        CWizzardState* pRun = CreateState(SUBSTATE_RUN);
        // The settings have been taken over by now, so a run page that cannot be made does not
        // fail the read. The run's data at the end of the record stay unread.
        if (pRun == nullptr)
            return 1;
        SetCurrentState(pRun, SUBSTATE_RUN, 0);
        // A run that was read only in part must not be continued: the page is dropped and the
        // stream marked as failed, while the settings read before it stay.
        if (!pRun->ReadState(is)) {
            DropSubState();
            is.setstate(std::ios::failbit);
            return 0;
        }
        // Without the unit's script channel the run is not restored; its
        // samples are told (the run state's Resume refuses and says so).
        if (m_Context.pScript == nullptr || !m_Context.pScript->IsReady()) {
            (void)pRun->Resume();
            DropSubState();
        }
    }
    return is.good() ? 1 : 0;
}

// The order of the fields has to match ReadData exactly, since apart from the leading marker
// nothing in the record tells one field from the next.
WORD CAnalysisWizard::WriteData(std::ostream& os)
{
    bool bOk = WriteU8(os, kMarker) && m_pList->Write(os) != 0 && m_SecondDest.Write(os) != 0 &&
               m_FirstDest.Write(os) != 0 && WriteDouble(os, m_Po.GetValue()) &&
               WriteDouble(os, m_BathTemp.GetValue()) && WriteU16(os, m_nPCPKind);
    for (WORD n : m_BlankCounters)
        bOk = bOk && WriteU16(os, n);
    for (WORD n : m_PCPCounters)
        bOk = bOk && WriteU16(os, n);
    // The index stands right before the run's data because ReadData learns from it whether such
    // data follow.
    bOk = bOk && m_strSerial.WriteBinary(os) && WriteDouble(os, m_RefVolume.GetValue()) &&
          WriteI16(os, m_nCurrentIndex);
    if (bOk && m_nCurrentIndex == SUBSTATE_RUN && m_pCurrentState != nullptr)
        bOk = m_pCurrentState->WriteState(os);
    return bOk && os.good() ? 1 : 0;
}

// The wizard owns its page, so the pointer and the index have to be reset together with the
// delete. Otherwise WriteData or a button handler could act on a page that is gone.
void CAnalysisWizard::DropSubState()
{
    delete m_pCurrentState;
    m_pCurrentState = nullptr;
    m_nCurrentIndex = 0;
}

CZVFrameInterface* CAnalysisWizard::CreateStateView(CWizzardView* pHost)
{
    // Index 0 means that no page is set, and then there is nothing to show.
    const int nIndex = m_nCurrentIndex;
    if (nIndex != SUBSTATE_SELECT && nIndex != SUBSTATE_RUN && nIndex != SUBSTATE_REVIEW)
        return nullptr;
    CZVFrameInterface* pView = CWizzardHandler::CreateStateView(pHost);
    // Sets the buttons for the page first and lets the selection page correct Start afterwards. In
    // the other order ApplyButtons would enable Start again even when the page had disabled it.
    ApplyButtons(nIndex);
    // The page decides whether Start can be pressed.
    if (auto* pSelect = dynamic_cast<CAnalysisSelectSamplesState*>(m_pCurrentState))
        if (CAnalysisSelectSamplesStateView* pPage = pSelect->GetPage())
            pPage->UpdateStartButton();
    // Saving as the last step makes the file name the page now shown and, for a run, hold that
    // page's state.
    SaveState();
    return pView;
}

// Does nothing while saving is suppressed or the subset is not valid. Flush follows only a save
// that worked, and a failed save is not reported to the caller.
void CAnalysisWizard::SaveState()
{
    if (m_bSaveSuppressed == 0 && IsValid() && SaveToFile(CFileSpec()) != 0)
        Flush();
}

// Button 1 moves forward, 2 cancels and 3 finishes. Each page sets the visibility of all four
// buttons, because the header keeps whatever the previous page left.
void CAnalysisWizard::ApplyButtons(int nIndex)
{
    switch (nIndex) {
    case SUBSTATE_SELECT:
        ShowButton(0, 0);
        ShowButton(1, 1);
        EnableButton(1, 1);
        SetButtonText(1, Message(IDS_START));
        ShowButton(2, 0);
        ShowButton(3, 1);
        EnableButton(3, 1);
        SetButtonText(3, Message(IDS_FINISH));
        break;
    case SUBSTATE_RUN:
        ShowButton(0, 0);
        EnableButton(0, 0);
        ShowButton(1, 0);
        EnableButton(1, 0);
        ShowButton(2, 1);
        EnableButton(2, 1);
        SetButtonText(2, Message(IDS_CANCEL));
        ShowButton(3, 1);
        // Finish stays visible but disabled during a run, which leaves Cancel as the one button
        // that can be pressed.
        EnableButton(3, 0);
        SetButtonText(3, Message(IDS_FINISH));
        break;
    case SUBSTATE_REVIEW:
        ShowButton(0, 0);
        EnableButton(0, 0);
        ShowButton(1, 1);
        EnableButton(1, 1);
        SetButtonText(1, Message(IDS_NEXT));
        ShowButton(2, 0);
        EnableButton(2, 0);
        // The caption is not set here: the run page is the only one that leads to the review, and
        // it has already put Finish on this button.
        ShowButton(3, 1);
        EnableButton(3, 1);
        break;
    default:
        break;
    }
}

void CAnalysisWizard::AttachHeader(CWizardHeader* pHeader)
{
    m_pHeader = pHeader;
    if (pHeader == nullptr) {
        // The button went with the header.
        m_pCloseValves = nullptr;
        return;
    }
    // An existing button is kept, so repeated calls do not add a second one. Without a window
    // there is no device context to measure the caption with, and a later call can still create
    // the button.
    if (m_pCloseValves != nullptr || !::IsWindow(pHeader->GetSafeHwnd()))
        return;
    const CStr strCaption = Message(IDS_CLOSE_VALVES);
    CClientDC dc(pHeader);
    CFont* pOld = dc.SelectObject(GetDialogFont());
    const CSize extent = dc.GetTextExtent(strCaption.ToU16String());
    // The old font has to be selected back before the device context goes out of scope, as GDI
    // requires.
    dc.SelectObject(pOld);
    SZVFieldCreate create;
    create.pView = pHeader;
    // The button is 8 pixels wider and higher than its text: a caption measured at 90 by 16 gives
    // a field of 98 by 24.
    create.rect = CRect(0, 0, extent.cx + 8, extent.cy + 8);
    create.strText = strCaption;
    create.nID = IDC_CLOSE_VALVES;
    m_pCloseValves = new CZVButtonField(create);
    m_pCloseValves->AddHandler<EVT_CLICK>(this, &CAnalysisWizard::OnCloseValves, IDC_CLOSE_VALVES);
    pHeader->AddLayoutField(m_pCloseValves, CZVView::LAYOUT_RIGHT);
    // A header attached in the middle of a run starts with the button hidden.
    m_pCloseValves->Show(m_nCurrentIndex != SUBSTATE_RUN);
    pHeader->Layout();
}

int CAnalysisWizard::OnCloseValves(zEvent* /*pEvt*/)
{
    // Without a status source the click is still taken as handled, but nothing happens.
    if (m_Context.pSource != nullptr)
        m_Context.pSource->CloseAllValves();
    return 1;
}

void CAnalysisWizard::ShowCloseValves(bool bShow)
{
    if (m_pCloseValves != nullptr)
        m_pCloseValves->Show(bShow);
}

int CAnalysisWizard::EditReportDestinations()
{
    // The dialog works on copies, so cancelling leaves both destinations as they were. Accepting
    // takes over both and saves them at once.
    CReportDest first(m_FirstDest);
    CReportDest second(m_SecondDest);
    CWizardDestDlg dialog(AfxGetMainWnd(), &first, &second);
    if (dialog.RunModal()) {
        m_FirstDest = first;
        m_SecondDest = second;
        SaveState();
    }
    return 1;
}

WORD& CAnalysisWizard::PCPCounterRef(int nKind)
{
    // An unknown kind yields a reference to counter 0, so writing through it changes that counter.
    // GetPCPCounter differs: it answers the value 0 for such a kind.
    return m_PCPCounters[static_cast<std::size_t>(nKind >= 0 && nKind < PCP_KINDS ? nKind : 0)];
}

WORD CAnalysisWizard::GetPCPCounter(int nKind) const
{
    return nKind >= 0 && nKind < PCP_KINDS ? m_PCPCounters[static_cast<std::size_t>(nKind)] : 0;
}

void CAnalysisWizard::AdvancePCPCounter()
{
    // The kind comes from the state file without a range check, so it is tested before it is used
    // as an index.
    if (m_nPCPKind >= PCP_KINDS)
        return;
    WORD& n = m_PCPCounters[m_nPCPKind];
    // The counter runs through a single digit: 8 becomes 9, and 9 becomes 0 again.
    n = n + 1 > 9 ? 0 : static_cast<WORD>(n + 1);
}

WORD CAnalysisWizard::GetBlankCounter(int nPort) const
{
    return nPort >= 0 && nPort < kPorts ? m_BlankCounters[static_cast<std::size_t>(nPort)] : 0;
}

void CAnalysisWizard::SetBlankCounter(int nPort, WORD nValue)
{
    // A port outside 0 to kPorts - 1 is ignored, just as GetBlankCounter answers 0 for one.
    if (nPort >= 0 && nPort < kPorts)
        m_BlankCounters[static_cast<std::size_t>(nPort)] = nValue;
}

// ---- CAnalysisWizardNormal -------------------------------------------------------------------

CAnalysisWizardNormal::CAnalysisWizardNormal(const SAnalysisWizardContext& context) : CAnalysisWizard(context)
{
    // Attaching has to wait for this constructor: while the base is being constructed, virtual
    // calls would not reach this class's overrides, such as the one that creates the run page.
    if (StateFileOf(context).IsEmpty())
        AttachWithoutReading();
    else
        AttachToFile();
    (void)Resume();
    // Saving is allowed only now. An earlier save could replace the stored state before it was
    // read and the run resumed. The save that follows records the outcome and counts a resumed
    // run.
    m_bSaveSuppressed = 0;
    SaveState();
}

CAnalysisWizardNormal::~CAnalysisWizardNormal()
{
    // Balances the RestartTaskBegin of a run that is still counted when the wizard goes away.
    if (m_bRunCounted)
        RestartTaskEnd();
}

void CAnalysisWizardNormal::SaveState()
{
    CAnalysisWizard::SaveState();
    // Runs even when the save was skipped or failed, because the count follows the run and not the
    // file.
    CountRun();
}

void CAnalysisWizardNormal::CountRun()
{
    // While saving is suppressed (the construction) nothing is counted yet.
    const bool bRunning = m_bSaveSuppressed == 0 && IsRunning() && GetCurrentState() != nullptr;
    // Only a change is passed on, which keeps begin and end in pairs. The first save of a run
    // calls RestartTaskBegin, further saves during it do nothing, and the first save after it
    // calls RestartTaskEnd.
    if (bRunning == m_bRunCounted)
        return;
    m_bRunCounted = bRunning;
    if (bRunning)
        RestartTaskBegin();
    else
        RestartTaskEnd();
}

// Takes the settings as they stand at the call, so the kind of PCP and the first destination must
// be set before the run page is created.
CAnlysisState::SContext CAnalysisWizardNormal::RunContext() const
{
    CAnlysisState::SContext run;
    run.pSource = m_Context.pSource;
    run.pDevice = m_Context.pDevice;
    run.pScript = m_Context.pScript;
    run.pManual = m_Context.pManual;
    run.pConfig = m_Context.pConfig;
    run.pDiag = m_Context.pDiag;
    run.nRunKind = m_Context.nKind;
    // Set to 1 only when both tests hold: a PCP analysis whose kind is PCP_VB.
    run.nReferenceFlag = m_Context.nKind == KIND_PCP && m_nPCPKind == PCP_VB ? 1 : 0;
    run.pLiveLog = m_Context.pLiveLog;
    run.pOutput = std::make_shared<CAnalysisWizardRunOutput>(m_Context.pEventLog, m_FirstDest);
    return run;
}

void CAnalysisWizardNormal::OnEntry()
{
    CWizzardHandler::OnEntry();
    // Creating the selection page also empties the sample list, so entering the wizard starts with
    // a fresh selection. The busy mark set next is taken back by OnExit.
    SetCurrentState(CreateSubState(SUBSTATE_SELECT), SUBSTATE_SELECT, 1);
    if (m_Context.pConfig)
        m_Context.pConfig->SetBusy();
    SaveState();
}

void CAnalysisWizardNormal::OnExit()
{
    CWizzardHandler::OnExit();
    // The list has to let go of its samples before the clean-up, since DiscardUnstartedSamples
    // keeps a file that is still open.
    m_pList->SetDefaults();
    DiscardUnstartedSamples();
    SaveState();
    if (m_Context.pConfig)
        m_Context.pConfig->ClearBusy();
}

// Continues a page that was restored from the state file. Without a page it returns false and
// leaves the busy mark as it is; a page that refuses to resume is deleted and the mark cleared.
bool CAnalysisWizardNormal::Resume()
{
    if (m_pCurrentState == nullptr)
        return false;
    if (m_pCurrentState->Resume()) {
        if (m_Context.pConfig)
            m_Context.pConfig->SetBusy();
        m_nStatus = STATUS_ACTIVE;
        return true;
    }
    if (m_Context.pConfig)
        m_Context.pConfig->ClearBusy();
    DropSubState();
    return false;
}

// Builds the page for an index and sets its buttons. The caller gets a new object to own, or null
// for an unknown index, in which case the buttons stay unchanged.
CWizzardState* CAnalysisWizardNormal::CreateSubState(int nIndex)
{
    CWizzardState* pState = nullptr;
    switch (nIndex) {
    case SUBSTATE_SELECT: {
        ShowCloseValves(true);
        m_pList->SetDefaults();
        UINT nDialog = IDD_SELECT;
        if (m_Context.nKind == KIND_BLANK)
            nDialog = IDD_SELECT_BLANK;
        else if (m_Context.nKind == KIND_PCP)
            nDialog = IDD_SELECT_PCP;
        else if (m_Context.nKind == KIND_QUICK_START)
            nDialog = IDD_SELECT_QUICK;
        // Clears what an earlier selection left behind. It has to come before the loop below,
        // which records new files in m_MadeFiles; afterwards it could delete the samples just
        // made.
        DiscardUnstartedSamples();
        // These two kinds start with a generated sample on each port where one can be made and
        // saved; a port where that fails stays empty. Only quick-start files are recorded for
        // removal, so blank-tube files remain on disk.
        if (m_Context.nKind == KIND_BLANK || m_Context.nKind == KIND_QUICK_START) {
            for (int i = 0; i < m_pList->GetEntryCount(); ++i) {
                std::shared_ptr<CGasAdsSample> pSample =
                    m_Context.nKind == KIND_BLANK ? MakeBlankTubeSample(i) : MakeQuickStartSample();
                // The file is written at once: the selection loads its
                // ports from their files.
                if (pSample && pSample->SaveToFile(CFileSpec()) != 0) {
                    m_pList->SetSample(i, pSample);
                    // The file as made, with what the save leaves for the
                    // file's close written now: a clean-up removes it only
                    // while nobody changed it since.
                    if (m_Context.nKind == KIND_QUICK_START) {
                        (void)pSample->Flush();
                        m_MadeFiles.push_back(CFileStamp::Take(pSample->GetFileSpec()));
                    }
                }
            }
        }
        pState = new CAnalysisSelectSamplesState(this, m_pList, m_Context.nKind, m_Context.pConfig, nDialog);
        break;
    }
    case SUBSTATE_RUN: {
        // The run takes the selection's samples: their files stay.
        m_MadeFiles.clear();
        ShowCloseValves(false);
        // The header can still be null here when the run is restored during construction;
        // AttachHeader passes it on later.
        auto* pRun = new CAnlysisState(this, m_pHeader, m_pList, RunContext());
        pState = pRun;
        break;
    }
    case SUBSTATE_REVIEW:
        pState = new CGasReviewState(this, m_pHeader, m_pList);
        ShowCloseValves(false);
        break;
    default:
        return nullptr;
    }
    // Also done in CreateStateView, but a page made without its view needs its buttons set as
    // well.
    ApplyButtons(nIndex);
    return pState;
}

void CAnalysisWizardNormal::AttachHeader(CWizardHeader* pHeader)
{
    CAnalysisWizard::AttachHeader(pHeader);
    // A run page created while the state file was read is older than the header, so it is handed
    // over here if the page is a CGasReviewState.
    if (pHeader != nullptr && m_nCurrentIndex == SUBSTATE_RUN)
        if (auto* pRun = dynamic_cast<CGasReviewState*>(m_pCurrentState))
            pRun->SetRunFrame(pHeader);
}

void CAnalysisWizardNormal::HandleButton1()
{
    if (m_nCurrentIndex == SUBSTATE_SELECT) {
        // Start is offered only while a port holds a sample; a run without
        // one is never begun.
        if (m_pList->GetSampleCount() == 0 || !m_pList->CanCloseEntryFiles())
            return;
        // Lasts until the end of this block, so the wait cursor covers the whole check.
        CWaitCursor wait;
        if (!CheckSamplesBeforeRun())
            return;
    }
    // From the review page the event goes out without any check, as the run is already over there.
    OnEvent(1);
}

void CAnalysisWizardNormal::HandleButton3()
{
    // The list is emptied, the unused files removed and the result saved before event 3 leads out
    // of the pages. The list comes first because a file its samples hold open would be kept.
    m_pList->SetDefaults();
    DiscardUnstartedSamples();
    SaveState();
    OnEvent(3);
}

// ---- generated samples -------------------------------------------------------------------------

void CAnalysisWizardNormal::DiscardUnstartedSamples()
{
    std::vector<CFileStamp> files;
    // Takes the whole list over at once, so each file is considered a single time: one that is
    // kept below is not tried again on the next clean-up.
    files.swap(m_MadeFiles);
    CFileManager* pManager = ManagerOf(m_Context);
    for (const CFileStamp& stamp : files) {
        const CFileSpec& file = stamp.GetFile();
        // Still held (the sample's window is open, or a port has it): kept.
        if (stamp.IsEmpty() || (pManager != nullptr && pManager->FindOpenFile(file) != nullptr))
            continue;
        // Saved by the user, or changed otherwise since it was made: kept.
        if (!stamp.RemoveIfUnchanged())
            continue;
        if (pManager != nullptr) {
            CFileSpec folder;
            folder.SetDirectoryPath(file.GetDriveDirectory());
            // The manager is told to read the folder again, since the file was removed without
            // going through it.
            pManager->RefreshDirectory(folder);
        }
    }
}

CFileSpec CAnalysisWizardNormal::DataSubFolder(const CStr& strName)
{
    CFileSpec spec;
    // The name "blank", for example, gives the folder data/blank/ below the program folder.
    spec.SetDirectoryPath(CStr(platform::GetProgramFolder()) + u"/data/" + strName + u"/");
    return spec;
}

std::shared_ptr<CGasAdsSample> CAnalysisWizardNormal::MakeBlankTubeSample(int nPort)
{
    if (nPort < 0 || nPort >= kPorts)
        return nullptr;
    CFileSpec spec = DataSubFolder(CStr(u"blank"));
    if (!spec.DirectoryExists()) {
        std::error_code ec;
        // This overload reports failure through the error code instead of throwing. The code
        // itself is not looked at; whether the folder exists afterwards decides.
        std::filesystem::create_directories(std::filesystem::path(spec.GetDriveDirectory().ToUtf8()), ec);
        if (!spec.DirectoryExists())
            return nullptr;
    }
    // A reference, so names found taken move the port's stored counter on and are not tried again
    // next time. The free name itself does not move it: the following call finds that file and
    // steps past it.
    WORD& nCounter = m_BlankCounters[static_cast<std::size_t>(nPort)];
    // Wraps as the 16-bit counter does; a folder that holds every name gives up.
    for (int nTried = 0; nTried <= 0xFFFF; ++nTried) {
        // The number is the counter plus one: port 0 with counter 4 tries BK1-0000005.smp and, if
        // that exists, BK1-0000006.smp. The sum is an int, so counter 65535 gives 0065536 before
        // the counter wraps to 0.
        spec.SetFileName(FormatToStr(MakeFormat(CStr(u"BK%d-%07d.smp")) % (nPort + 1) % (nCounter + 1)));
        if (!spec.Exists())
            break;
        nCounter = static_cast<WORD>(nCounter + 1);
    }
    if (!IsFolderWritable(spec) || !spec.IsWritable()) {
        // The message depends on the cause: a missing folder, or one that exists but does not
        // accept the file.
        LogPostError(FormatToStr(MakeFormatFromId(spec.DirectoryExists() ? IDS_NOT_WRITABLE : IDS_FOLDER_MISSING) %
                                 spec.GetPath()));
        return nullptr;
    }
    auto pSample = std::make_shared<CGasAdsSample>(ManagerOf(m_Context), spec, CSampleBase::MODE_EDIT);
    if (!pSample->IsValid())
        return nullptr;
    pSample->SetDescription(spec.GetName());
    if (CGasAdsSmpInfo* pInfo = pSample->GetGasAdsSmpInfo())
        pInfo->GetSampleMassBlock().SetUnitMass();
    return pSample;
}

std::shared_ptr<CGasAdsSample> CAnalysisWizardNormal::MakeQuickStartSample()
{
    // The shared pointer takes over the new sample. A null result becomes an empty pointer, which
    // CreateSubState tests before saving.
    return std::shared_ptr<CGasAdsSample>(CreateSampleForPort());
}

// ---- the pre-run check -----------------------------------------------------------------------------

bool CAnalysisWizardNormal::CanPairPo(const CGasAdsSample* pFirst, const CGasAdsSample* pSecond)
{
    // Decides whether two samples' Po settings can go together. Two tube users need the same tube
    // gas, and a tube beside a per-point measurement needs the other sample's adsorptive: a tube
    // with N2 fits a per-point sample on N2 but not one on Ar. Other combinations pass; a missing
    // sample or missing conditions fail.
    if (pFirst == nullptr || pSecond == nullptr || pFirst->GetAnalysisCond() == nullptr ||
        pSecond->GetAnalysisCond() == nullptr)
        return false;
    const CGasAdsAnalysisCond& a = *pFirst->GetAnalysisCond();
    const CGasAdsAnalysisCond& b = *pSecond->GetAnalysisCond();
    const bool bTubeA = UsesPoTube(a.GetPoAndT());
    const bool bTubeB = UsesPoTube(b.GetPoAndT());
    if (bTubeA && bTubeB)
        return a.GetPoAndT().m_sPsatGasFormula == b.GetPoAndT().m_sPsatGasFormula;
    if (bTubeA && IsPoMeasuredPerPoint(b.GetPoAndT().GetPoSelection()))
        return a.GetPoAndT().m_sPsatGasFormula == b.GetAdsorptiveData().GetFormula();
    if (IsPoMeasuredPerPoint(a.GetPoAndT().GetPoSelection()) && bTubeB)
        return a.GetAdsorptiveData().GetFormula() == b.GetPoAndT().m_sPsatGasFormula;
    return true;
}

// Gathers the errors of all samples into one text and returns true only if there are none.
// Answering No to a question ends the check at once without an error text. It also changes the
// samples: the wizard's Po and bath temperature are written into their conditions even when the
// check fails.
bool CAnalysisWizardNormal::CheckSamplesBeforeRun()
{
    m_strLastCheckErrors.Empty();
    CStr strErrors;
    const CStr strCRLF2(u"\r\n\r\n");
    if (m_Context.nKind == KIND_PCP) {
        for (int i = 0; i < m_pList->GetSampleCount(); ++i) {
            std::shared_ptr<CGasAdsSample> pSample = m_pList->GetGasSampleEntry(i);
            // Status bits within the reuse mask are ignored. With a mask of 1, a status of 1
            // passes without a question, while 5 leaves 4 and asks.
            if (!pSample || (pSample->GetStatus() & ~m_pList->GetReuseMask()) == 0)
                continue;
            const CStr strQuestion =
                FormatToStr(MakeFormatFromId(IDS_REUSE_SAMPLE) % pSample->GetFileSpec().GetFileName());
            // Yes clears the sample's earlier data: Return answers No.
            if (AfxMessageBox(strQuestion.ToU16String(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
                return false;
            // Cleared and saved sample by sample, so a No to a later question does not bring back
            // the data of the samples already confirmed.
            pSample->SetStatus(kStatusNew);
            if (CGasAdsCollectedData* pData = pSample->GetGasAdsCollectedData())
                pData->SetDefaults();
            pSample->SaveToFile(CFileSpec());
        }
    } else if (m_pList->GetSelectionWord() == 0) {
        // The check goes on after this, so the user sees the samples' own errors together with it.
        strErrors = Message(IDS_NOT_READY);
    }

    // A PCP analysis counts as a krypton run only for two of its kinds; the others are held to the
    // rule for ordinary gases.
    const bool bKryptonRun =
        m_Context.nKind == KIND_KRYPTON || (m_Context.nKind == KIND_PCP && (m_nPCPKind == PCP_KB || m_nPCPKind == PCP_KR));
    const CStr strPoUnit = CBaseUnits::Instance().GetUnitLabel(CUnitList(GasPo_T::Instance()), 0);
    for (int j = 0; j < m_pList->GetEntryCount(); ++j) {
        std::shared_ptr<CGasAdsSample> pSample = m_pList->GetGasSampleEntry(j);
        if (!pSample || pSample->GetAnalysisCond() == nullptr)
            continue;
        CGasAdsAnalysisCond& cond = *pSample->GetAnalysisCond();
        PoAndTDC& poT = cond.GetPoAndT();
        CStr strSample;
        const CStr strHeader =
            FormatToStr(MakeFormatFromId(IDS_SAMPLE_HEADER) % pSample->GetFileSpec().GetCompactPath(kHeaderPathLength));
        // Must come before the free-space test below, which derives its temperature from this
        // block.
        poT.SetPo(m_Po.GetValue());
        poT.SetBathTemperature(m_BathTemp.GetValue());

        // The way of collecting decides which list must not be empty: the pressure table when
        // collecting by table, the doses otherwise.
        if (cond.GetIsoCollectType() != CGasAdsAnalysisCond::COLLECT_BY_TABLE) {
            if (cond.GetDoseOpt().GetCount() == 0)
                strSample += FormatToStr(MakeFormatFromId(IDS_NO_DOSES) % strHeader) + strCRLF2;
        } else if (cond.GetPressureTable().GetCount() == 0) {
            strSample += FormatToStr(MakeFormatFromId(IDS_NO_PRESSURES) % strHeader) + strCRLF2;
        }
        const CGasAdsAnalysisBackf& backf = cond.GetBackf();
        // A missing backfill is a question and not an error. No leaves the check at once and drops
        // the errors gathered so far.
        if (backf.m_bBackfill == 0) {
            const CStr strQuestion = FormatToStr(MakeFormatFromId(IDS_NO_BACKFILL) % strHeader);
            if (AfxMessageBox(strQuestion.ToU16String(), MB_YESNO | MB_ICONQUESTION) == IDNO)
                return false;
        }
        const CStr strAdsorptive = cond.GetAdsorptiveData().GetFormula();
        // The gas matters if either of the two backfills is on; otherwise the name stays empty and
        // the inlet test below skips it. The Po gas is treated the same way when the tube is not
        // used.
        const CStr strBackfillGas = backf.m_bBackfill != 0 || backf.m_bTermBackfill != 0 ? backf.m_strBackfillGas : CStr();
        const CStr strPoGas = UsesPoTube(poT) ? poT.m_sPsatGasFormula : CStr();
        // Without a configuration the inlets are unknown, so these three tests are left out and do
        // not count as errors.
        if (const CInstConfigHalden* pConfig = m_Context.pConfig.get()) {
            if (!pConfig->HasGasInlet(strAdsorptive))
                strSample += FormatToStr(MakeFormatFromId(IDS_ADSORPTIVE_INLET) % strAdsorptive % strHeader);
            if (!strBackfillGas.IsEmpty() && !pConfig->HasGasInlet(strBackfillGas))
                strSample += FormatToStr(MakeFormatFromId(IDS_BACKFILL_INLET) % strBackfillGas % strHeader);
            if (!strPoGas.IsEmpty() && !pConfig->HasGasInlet(strPoGas))
                strSample += FormatToStr(MakeFormatFromId(IDS_PO_GAS_INLET) % strPoGas % strHeader);
        }
        // The run and the gas have to agree in both directions: a krypton run refuses other gases,
        // and other runs refuse krypton.
        const bool bKryptonGas = IsKryptonAdsorptive(cond);
        if (bKryptonRun && !bKryptonGas)
            strSample += Message(IDS_NEEDS_KRYPTON);
        if (!bKryptonRun && bKryptonGas)
            strSample += Message(IDS_KRYPTON_ONLY);
        // Krypton rules out a Po that is measured once or at each point. A Po tube is accepted
        // only if it holds the adsorptive itself.
        const WORD nPoOption = poT.GetPoSelection();
        if (bKryptonGas && (nPoOption == PO_ONCE || IsPoMeasuredPerPoint(nPoOption)))
            strSample += FormatToStr(MakeFormatFromId(IDS_KRYPTON_PO) % strPoUnit);
        if (bKryptonGas && nPoOption == PO_PSAT_TUBE && strAdsorptive.CompareNoCase(strPoGas) != 0)
            strSample += FormatToStr(MakeFormatFromId(IDS_KRYPTON_PO_TUBE) % strPoUnit);
        // A port volume that is not a number would reach the sample's data.
        if (!std::isfinite(GetCalibratedPortVolume(j)))
            strSample += FormatToStr(MakeFormatFromId(IDS_PORT_VOLUME) % (j + 1));
        // Written as a negated comparison so that a NaN temperature is reported too: 0, -5 and NaN
        // all fail, while 77.35 passes.
        if (cond.GetFreespace().GetFreeSpaceType() == FREESPACE_CALCULATED &&
            !(NParameterBlock::FreeSpaceTemperature(poT) > 0.0))
            strSample += Message(IDS_NO_TEMPERATURE);
        // Compares only with earlier entries, so each pair is tested once and its message stands
        // under the later sample. Four samples make six comparisons.
        for (int k = 0; k < j; ++k) {
            std::shared_ptr<CGasAdsSample> pOther = m_pList->GetGasSampleEntry(k);
            if (!pOther || pOther->GetAnalysisCond() == nullptr)
                continue;
            const CStr strOther = pOther->GetAnalysisCond()->GetAdsorptiveData().GetFormula();
            if (strAdsorptive.CompareNoCase(strOther) != 0)
                strSample += FormatToStr(MakeFormatFromId(IDS_ADSORPTIVES_DIFFER) % strAdsorptive % strHeader %
                                         (k + 1) % strOther);
            if (!CanPairPo(pSample.get(), pOther.get()))
                strSample += Message(IDS_PO_PAIRING) + strCRLF2;
        }
        // The header goes in only with at least one message, so samples in order leave no trace in
        // the text.
        if (!strSample.IsEmpty())
            strErrors += strHeader + strSample;
    }
    if (strErrors.IsEmpty())
        return true;
    // Kept for the last check only: the text is emptied at the start, so after a No it is empty
    // although the check returned false.
    m_strLastCheckErrors = strErrors;
    // The refusal stays on record in the error log, one line for the whole
    // text, after the dialog that shows it is gone.
    CStr strLine(strErrors);
    // A line break of \r\n turns into two blanks, which the replacement below makes into one.
    strLine.ReplaceChar(u'\r', u' ');
    strLine.ReplaceChar(u'\n', u' ');
    strLine.Replace(CStr(u"  "), CStr(u" "));
    strLine.Trim();
    LogPostLogOnly(strLine);
    ShowCheckErrors(strErrors);
    return false;
}

double CAnalysisWizardNormal::GetCalibratedPortVolume(int nPort) const
{
    const SCalBlock cal = NAnalysisUnit::CalibrationOf(m_Context.pConfig.get());
    // The port index is added to the position of the first volume, so port 2 reads W_PORT_VOLUME +
    // 2. The index is not checked here and must be a valid port counted from 0.
    return static_cast<double>(cal.GetFloat(SCalBlock::W_PORT_VOLUME + nPort));
}

void CAnalysisWizardNormal::ShowCheckErrors(const CStr& strText)
{
    // The dialog is modeless, so it stays open after this method returns and must not be a local
    // object or be deleted here. Only a failed creation leaves it to this method to delete.
    auto* pDialog = new CZVPostErrorDlg(AfxGetMainWnd(), strText, true, false);
    if (!pDialog->CreateModeless(AfxGetMainWnd()))
        delete pDialog;
}

// ---- the run's output ----------------------------------------------------------------------------

CAnalysisWizardRunOutput::CAnalysisWizardRunOutput(std::shared_ptr<NInstLog::CInstLogBase> pLog,
                                                   const CReportDest& dest)
    : CAnalysisRunOutputStandIn(std::move(pLog)), m_Dest(dest)
{
}

CAnalysisWizardRunOutput::~CAnalysisWizardRunOutput() = default;

// Sends out the report of a finished sample, but only if there is a sample and the destination's
// report flag is set. The entry number plays no part.
void CAnalysisWizardRunOutput::AfterAnalysis(int /*nEntry*/, const std::shared_ptr<CGasAdsSample>& pSample)
{
    if (pSample && m_Dest.GetReportFlag() != 0)
        ::ReportSampleFile(pSample->GetFileSpec(), m_Dest, false, false);
}
