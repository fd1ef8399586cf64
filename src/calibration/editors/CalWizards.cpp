/*
 * Runs four calibration wizards that share one course: choose, run an analyzer script, finish. A
 * controller owns its wizard and opens the frame; CreateFrame() enters an idle wizard, which marks
 * the unit busy and builds a page for its phase. Button 0 builds the script and SendAndRun() sends
 * it; from then on the script channel drives the wizard through OnScriptState(), and button 3 only
 * asks for an abort. Phase, flags and measured values live in a part of the unit's status file, so
 * Start() can take up a script that was still running. Busy mark and restart task must be given
 * back on every way out.
 */
#include "calibration/editors/CalWizards.h"

#include <istream>
#include <ostream>

#include "calibration/editors/CalCommands.h"
#include "calibration/CalInfo.h"
#include "calibration/CalValues.h"
#include "collecteddata/SampleTubeData.h"
#include "core/BaseUnits.h"
#include "core/DateTime.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "core/RestartCounter.h"
#include "core/SystemLog.h"
#include "core/UnitTables.h"
#include "instrument/InstConfigHalden.h"
#include "instrument/ScrScriptHalden.h"
#include "logs/InstLog.h"
#include "platform/ui/App.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WinConst.h"
#include "platform/ui/Wnd.h"
#include "storage/BaseRequest.h"
#include "storage/Hub.h"
#include "ui/DialogFonts.h"
#include "ui/ZVCheckField.h"
#include "ui/statemachine/WizzardView.h"
#include "instrument/confmon/WizConfMon.h"

namespace {

// Sets the caller's clock object and returns the same instant as a 32-bit number, so a log entry
// and a device request made from one call carry the same time.
std::int32_t NowSeconds(CDateTime& now)
{
    now.SetNow();
    return static_cast<std::int32_t>(now.GetTime());
}

// The rule of the wizards that need no service mode: the wizard's own
// window is open, or the unit is free; in the secured mode also a
// logged-on user with the audit log on.
bool CalWizardCommandAllowed(const CInstConfigHalden& config, bool bActive)
{
    // An active wizard has marked the unit busy itself; without the bActive test its own mark
    // would grey the command that brings its window back.
    if (!bActive && config.IsBusy())
        return false;
    // In the secured mode both conditions must hold: a user name that is not empty and an enabled
    // audit log.
    if (IsOptionKeyOn(kOptionKeySecuredMode))
        return SystemLogUserNameLength() > 0 && SystemLogIsEnabled() != 0;
    return true;
}

} // namespace

// ---- pages --------------------------------------------------------------------------------------

CCalWizardPage::CCalWizardPage(CWnd* pFrame, UINT nTemplateId, CCalScriptWizard* pWizard)
    : CZVFormView(pFrame, nTemplateId), m_pWizard(pWizard)
{
}

// The wizard must drop its pointer before the window goes, or a later update would write to a
// closed page. The pointer is null-tested because a page can be cut off from its wizard first.
void CCalWizardPage::Close()
{
    if (m_pWizard != nullptr)
        m_pWizard->ForgetPage(this);
    CZVFormView::Close();
}

void CCalWizardPage::SetText(UINT nId, const CStr& text)
{
    // Text set while the page has no window is dropped, not kept for later.
    if (GetSafeHwnd() != nullptr)
        SetDlgItemText(static_cast<int>(nId), text.ToU16String());
}

void CCalWizardPage::Show(UINT nId, bool bShow) { ShowControl(nId, bShow ? SW_SHOW : SW_HIDE); }

CCalReadingsView::CCalReadingsView(CWnd* pFrame, UINT nTemplateId, CCalScriptWizard* pWizard, CManualSrc* pManual,
                                   CStatusSrc* pStatus)
    : CCalWizardPage(pFrame, nTemplateId, pWizard), CManualSnk(pManual), CStatusSnk(pStatus)
{
}

CCalReadingsView::~CCalReadingsView() = default;

// Call this on a fully constructed view: each reading goes through the virtual ReadingText(),
// which the derived view supplies. A missing source is skipped, and its fields then stay as the
// template has them.
void CCalReadingsView::Connect()
{
    SetText(IDC_PO_CAPTION, CCalScriptWizard::PoCaption());
    if (CManualSnk::GetSource() != nullptr)
        CManualSnk::Connect();
    if (CStatusSnk::GetSource() != nullptr)
        CStatusSnk::Attach();
}

// Accepts transducer indexes 0 to 5 and writes to the control at IDC_READING_FIRST plus the index,
// so index 3 goes to the fourth reading field. An empty text means the view does not show that
// transducer, and the field is left alone.
void CCalReadingsView::OnPressure(int nIndex, double value, double)
{
    if (nIndex < 0 || nIndex > 5)
        return;
    const CStr text = ReadingText(nIndex, value);
    if (!text.IsEmpty())
        SetText(IDC_READING_FIRST + static_cast<UINT>(nIndex), text);
}

void CCalReadingsView::OnPortMessage(int nPort, BYTE, CStr strText)
{
    // Only messages of port 0 reach the status line; those of other ports would overwrite it.
    if (nPort == 0)
        SetText(IDC_STATUS, strText);
}

namespace {

// TValue decides both the number format and the units text, so the two cannot disagree. The text
// resource must take the number first and the units second.
template <class TValue>
CStr ReadingWithUnits(UINT nTextId, double value)
{
    TValue formatted(value);
    CStr number;
    CStr units;
    formatted.FormatForDisplay(number);
    formatted.GetUnitsText(units);
    return CStr(MakeFormatFromId(nTextId) % number % units);
}

} // namespace

CStr CCalServoView::ReadingText(int nTransducer, double value) const
{
    // Only transducer 0 is shown; the empty text for the others makes OnPressure() skip them.
    return nTransducer == 0 ? ReadingWithUnits<DCalibrationPressure>(IDS_READING, value) : CStr();
}

CStr CCalPressZeroView::ReadingText(int nTransducer, double value) const
{
    // Index 5 has a value type of its own; indexes 0 to 4 share DPressure3.
    return nTransducer == 5 ? ReadingWithUnits<DPressure5>(IDS_READING, value)
                            : ReadingWithUnits<DPressure3>(IDS_READING, value);
}

CStr CCalMatchXDucerView::ReadingText(int, double value) const
{
    return ReadingWithUnits<DCalibrationPressure>(IDS_READING, value);
}

// ---- the shared wizard --------------------------------------------------------------------------

CCalScriptWizard::CCalScriptWizard(const SCalWizardUnit& unit)
    : CWizzardHandler(),
      CCoordSubset(unit.pManager, NCalUnit::StatusFile(unit.pConfig), Hub::ACCESS_WRITE, false),
      CScrStateNotify(unit.pChannel),
      m_Unit(unit)
{
}

// The page and the channel both hold a way back to this object. The page is orphaned first, then
// the cancel question goes, and last the channel is detached so that no state report arrives
// afterwards.
CCalScriptWizard::~CCalScriptWizard()
{
    if (m_pPage != nullptr)
        m_pPage->Orphan();
    m_pPage = nullptr;
    m_pCancel.reset();
    CScrStateNotify::Detach();
}

// Called from the constructors of the derived wizards, not from the base one: SetDefaults() and
// the record functions are virtual and work on m_Values, which does not exist until the derived
// part is being built.
void CCalScriptWizard::Start()
{
    // The defaults go in before the file is attached, so that stored values replace them and not
    // the other way round.
    SetDefaults();
    AttachToFile();
    // Only a running script is taken up again, and only while the channel
    // can still report it.
    CScrCommTransport* pChannel = m_Unit.pChannel;
    if (GetPhase() == kRunning && pChannel != nullptr && pChannel->IsReady()) {
        CWizzardState::Resume();
        if (m_Unit.pConfig)
            m_Unit.pConfig->SetBusy();
        // Opens the same restart task SendAndRun() would have opened; OnExit() or the handler of
        // the script's end closes it.
        RestartTaskBegin();
        EnableButton(0, 0);
        m_bResumed = true;
    } else {
        // Any other stored phase belongs to a window that is no longer open, so the wizard starts
        // idle.
        SetPhase(0);
    }
    // Remembers whether the part could be written at all; Save() does nothing while this is false.
    m_bStored = CCoordSubset::IsValid() && SaveToFile(CFileSpec()) != 0;
    ShowButton(1, 0);
    ShowButton(2, 0);
    SetButtonText(0, CStr(IDS_START));
    SetButtonText(3, CStr(IDS_CANCEL));
    CScrStateNotify::Attach();
}

int CCalScriptWizard::RespondToRequest(const SEventSourceKey& key, CBaseRequest& request)
{
    // Code 0 is agreed to here and does not reach CCoordSubset; the other requests go on to it.
    if (request.GetCode() == 0)
        return CBaseZVI::ANSWER_AGREE;
    return CCoordSubset::RespondToRequest(key, request);
}

bool CCalScriptWizard::Has10mmHg() const { return m_Unit.pConfig && m_Unit.pConfig->Has10mmHgTransducer(); }

CStr CCalScriptWizard::PoCaption()
{
    return CStr(MakeFormatFromId(IDS_PO_CAPTION) %
                CBaseUnits::Instance().GetUnitLabel(CUnitList(GasPo_T::Instance()), 0));
}

// Writes the part and flushes it. One failed write clears m_bStored, which stops all later saves
// of this object, while the wizard itself goes on working from memory.
void CCalScriptWizard::Save()
{
    if (!m_bStored)
        return;
    if (SaveToFile(CFileSpec()) == 0)
        m_bStored = false;
    else
        Flush();
}

void CCalScriptWizard::Rebuild()
{
    // The flag has to be set before UpdateView(), which otherwise has no sign that the page must
    // be made anew for the changed phase.
    if (m_pWizardView)
        m_pWizardView->m_bRebuild = 1;
    UpdateView();
}

// Returns 0 both without a configuration and without an "N2" inlet. Callers treat 0 differently:
// port volumes puts it into the script, while servo valve and transducer match refuse to start.
BYTE CCalScriptWizard::NitrogenValve() const
{
    return m_Unit.pConfig ? m_Unit.pConfig->GetGasInletValve(CStr(u"N2")) : 0;
}

// Begins a fresh run from idle; CreateFrame() calls it only in phase 0. The unit becomes busy here
// and stays so until OnExit().
void CCalScriptWizard::OnEntry()
{
    CWizzardStateMgr::OnEntry();
    if (m_Unit.pConfig)
        m_Unit.pConfig->SetBusy();
    SetPhase(1);
    // The derived wizard clears its old values before Rebuild(), so that the first page is built
    // from the new state.
    OnEntering();
    SetButtonText(0, CStr(IDS_START));
    SetButtonText(3, CStr(IDS_CANCEL));
    EnableButton(0, 1);
    Rebuild();
    Save();
}

// Common start of the four wizards. The script must be complete on entry; afterwards the phase is
// kRunning, button 0 is disabled and only channel reports move the wizard on.
void CCalScriptWizard::SendAndRun(CScrScriptHalden& script, UINT nCancelLogId)
{
    if (m_Unit.pChannel != nullptr)
        m_Unit.pChannel->SendScript(script, kStepNumber);
    SetPhase(kRunning);
    // Must be matched by one RestartTaskEnd(), which OnExit() calls only if the phase is still
    // kRunning.
    RestartTaskBegin();
    EnableButton(0, 0);
    Rebuild();
    m_pCancel.reset();
    // Fetched after Rebuild(), since the cancel question needs the window of the running page and
    // not of the page just replaced. Without a view it gets a null parent.
    CZVFrameInterface* pView = GetStateWindow();
    m_pCancel = std::make_unique<CCalibConfirmCancel>(this, m_Unit.pLog, pView != nullptr ? pView->GetViewWindow() : nullptr,
                                                      CStr(nCancelLogId), CStr(), CStr());
    Save();
}

// Tells the user, writes the same text to the instrument log and marks the calibration data as
// waiting to be copied. Log and calibration info are each skipped if absent; without a
// configuration the unit name in the text is empty.
void CCalScriptWizard::Notify(UINT nTextId)
{
    const CStr text(MakeFormatFromId(nTextId) % (m_Unit.pConfig ? m_Unit.pConfig->GetDisplayName() : CStr()));
    LogPostMessage(text);
    CDateTime now;
    now.SetNow();
    if (m_Unit.pLog)
        InstLogWriteCalibration(*m_Unit.pLog, now, text, true);
    if (CCalInfo* pInfo = m_Unit.pConfig ? m_Unit.pConfig->GetCalInfo() : nullptr)
        pInfo->SetCopyPending();
}

// Closes at once unless a script runs. With a script, the cancel guard is asked first; where there
// is none, as after a resume or once the script has ended, the abort goes out without a question.
void CCalScriptWizard::OnButtonEvent3()
{
    if (GetPhase() != kRunning) {
        OnExit();
        return;
    }
    // The wizard stays until the analyzer reports the script gone.
    if (!m_pCancel || m_pCancel->Query())
        if (m_Unit.pChannel != nullptr)
            m_Unit.pChannel->AbortScript();
}

// Common way out for every phase, including an idle one. The phase is read before it is reset,
// because the cleanup depends on it.
void CCalScriptWizard::OnExit()
{
    const bool bWasActive = GetPhase() != 0;
    // Only a running phase still holds the restart task; a wizard that went on to its results has
    // closed it already.
    if (GetPhase() == kRunning)
        RestartTaskEnd();
    m_pCancel.reset();
    SetPhase(0);
    m_pPage = nullptr;
    CWizzardHandler::OnExit();
    Save();
    // An idle wizard must not clear the busy mark, which may then belong to another user of the
    // unit.
    if (bWasActive && m_Unit.pConfig)
        m_Unit.pConfig->ClearBusy();
}

// A script ends in two steps. States 3 and 4 report the end, 3 meaning finished, and leave the
// phase at kRunning; state 0 then reports the script gone, and OnScriptGone() moves the wizard on.
// Reports outside kRunning are ignored.
void CCalScriptWizard::OnScriptState(int nState)
{
    if (GetPhase() != kRunning)
        return;
    switch (nState) {
    case 3:
    case 4:
        // The derived wizard gets its turn before FinishScript(), so port volumes can still ask
        // for its data while the script is being held.
        OnScriptEnded(nState == 3);
        if (m_Unit.pChannel != nullptr)
            m_Unit.pChannel->FinishScript();
        m_pCancel.reset();
        break;
    case 0:
        OnScriptGone();
        break;
    default:
        break;
    }
}

// Closes an instructions or results page but leaves a running script alone, since closing the
// window would not stop the analyzer.
void CCalScriptWizard::CloseForSecuredMode()
{
    const std::int32_t nPhase = GetPhase();
    if (nPhase != 0 && nPhase != kRunning)
        OnExit();
}

// Clearing the flag first makes this a single event: opening the window again does not rebuild the
// page a second time.
void CCalScriptWizard::RefreshResumed()
{
    m_bResumed = false;
    Rebuild();
    Save();
}

void CCalScriptWizard::ForgetPage(const CZVFormView* pPage)
{
    // The comparison matters when a new page is already registered while the old one closes: the
    // old page must not wipe out its successor.
    if (m_pPage == pPage)
        m_pPage = nullptr;
}

// ---- port volumes -------------------------------------------------------------------------------

CCalPortVolumesWizard::CCalPortVolumesWizard(const SCalWizardUnit& unit)
    : CCalScriptWizard(unit), CCalDataRequester(unit.pChannel)
{
    Start();
    // A request made before a restart no longer counts, so that the data can be asked for again.
    // It is reset after Start(), which may have loaded the old mark.
    m_Values.bDataRequested = 0;
    CScrDataNotify::Attach();
}

// Detached here, while m_Values still exists, because data replies are stored in it.
CCalPortVolumesWizard::~CCalPortVolumesWizard() { CScrDataNotify::Detach(); }

WORD CCalPortVolumesWizard::ReadData(std::istream& is) { return m_Values.ReadRecord(is, GetVersion()) ? 1 : 0; }
WORD CCalPortVolumesWizard::WriteData(std::ostream& os) { return m_Values.WriteRecord(os) ? 1 : 0; }

CStr CCalPortVolumesWizard::VolumeText(double value)
{
    CStr text;
    DPortVolume(value).FormatWithUnits(text, 0);
    return text;
}

CStr CCalPortVolumesWizard::ProgressText() const
{
    // Rounds are counted from 0 but shown from 1: with nRounds at 2 the text names round 3.
    return CStr(MakeFormatFromId(IDS_PROGRESS) % (m_Values.nRounds + 1) % SCalPortVolumesValues::kRepeats);
}

void CCalPortVolumesWizard::OnEntering()
{
    for (auto& port : m_Values.volumes)
        port.fill(0.0);
}

// Starts the script on the instructions page and sends the means on the results page. During the
// run the button does nothing; an unexpected phase closes the wizard.
void CCalPortVolumesWizard::OnButtonEvent0()
{
    switch (m_Values.nPhase) {
    case SCalPortVolumesValues::PHASE_INSTRUCTIONS: {
        CScrScriptHalden script(CScrScriptBase::kOperationCapacity);
        // Without an "N2" inlet the valve goes as 0: the analyzer decides.
        BuildCalPortVolumesScript(script, NitrogenValve());
        // Without this reset RequestDataIfNone() would take the request of an earlier run for one
        // of this run and ask for nothing.
        m_Values.bDataRequested = 0;
        // Values of an earlier run are never sent for this one.
        m_Values.ClearMeasurement();
        SendAndRun(script, IDS_CANCEL_LOG);
        break;
    }
    case SCalPortVolumesValues::PHASE_RESULTS:
        // The button is disabled in this case too, but the test here keeps a partial set of means
        // from ever being sent.
        if (m_Values.AllPortsMeasured())
            SendMeans();
        break;
    case SCalPortVolumesValues::PHASE_RUNNING: break;
    default: OnExit(); break;
    }
}

// Sends one mean per port, in port order, with the time also used for the log entry. OnExit() must
// come last, as it ends the wizard's hold on the unit.
void CCalPortVolumesWizard::SendMeans()
{
    CDateTime now;
    const std::int32_t nTime = NowSeconds(now);
    double means[3];
    for (int p = 0; p < 3; ++p)
        means[p] = m_Values.Mean(p);
    CStr units;
    DPortVolume().GetUnitsText(units);
    // Formats the bare number, because the log text takes the units as separate arguments, six in
    // all for three ports.
    auto edit = [](double value) {
        CStr text;
        DPortVolume(value).FormatForEdit(text);
        return text;
    };
    const CStr logText(MakeFormatFromId(IDS_LOG) % edit(means[0]) % units % edit(means[1]) % units %
                       edit(means[2]) % units);
    if (m_Unit.pLog)
        InstLogWriteCalibration(*m_Unit.pLog, now, logText, true);
    if (CCalInfo* pInfo = m_Unit.pConfig ? m_Unit.pConfig->GetCalInfo() : nullptr)
        pInfo->SetCopyPending();
    if (m_Unit.pManual != nullptr)
        m_Unit.pManual->CalRequest12(means, nTime);
    LogPostMessage(CStr(MakeFormatFromId(IDS_NOTICE) % (m_Unit.pConfig ? m_Unit.pConfig->GetDisplayName() : CStr())));
    OnExit();
}

void CCalPortVolumesWizard::OnDataReply(const BYTE* pBlock, DWORD nLength)
{
    // A block that TakeDataReply() refuses changes nothing on the page.
    if (m_Values.TakeDataReply(pBlock, nLength))
        FillPage(false);
}

// Finished and cancelled scripts are treated alike: the data is requested unless that was already
// done during the run.
void CCalPortVolumesWizard::OnScriptEnded(bool) { RequestDataIfNone(); }

// Shows the results also after a cancelled run. The phase changes before Rebuild(), which picks
// the page by it, and the restart task ends here because OnExit() will no longer see kRunning.
void CCalPortVolumesWizard::OnScriptGone()
{
    m_Values.nPhase = SCalPortVolumesValues::PHASE_RESULTS;
    RestartTaskEnd();
    m_pCancel.reset();
    SetButtonText(0, CStr(IDS_CLOSE));
    // With a port still unmeasured button 0 stays disabled, and button 3 is the way to leave.
    EnableButton(0, m_Values.AllPortsMeasured() ? 1 : 0);
    Rebuild();
    Save();
}

// Serves both pages, which use the same template. The running page gets the newest values and the
// progress text, the results page the third stored volume of each port; mean and deviation come
// from the same calls in both.
void CCalPortVolumesWizard::FillPage(bool bResults)
{
    CCalWizardPage* pPage = bResults ? Page() : m_pOperation;
    if (pPage == nullptr)
        return;
    for (int p = 0; p < 3; ++p) {
        const auto ip = static_cast<UINT>(p);
        // For the second port, p = 1, the results page reads volumes[1][2] and the running page
        // newest[1].
        const double value = bResults ? m_Values.volumes[static_cast<std::size_t>(p)][2]
                                      : m_Values.newest[static_cast<std::size_t>(p)];
        // While running, a port without a measurement keeps its fields untouched instead of
        // showing zeros.
        if (!bResults && m_Values.stats[static_cast<std::size_t>(p)].Count() <= 0)
            continue;
        pPage->SetText(IDC_NEWEST + ip, VolumeText(value));
        pPage->SetText(IDC_MEAN + ip, VolumeText(m_Values.Mean(p)));
        pPage->SetText(IDC_DEVIATION + ip, VolumeText(m_Values.Deviation(p)));
    }
    if (!bResults)
        pPage->SetText(IDC_PROGRESS, ProgressText());
}

CZVFrameInterface* CCalPortVolumesWizard::CreateStateView(CWizzardView* pHost)
{
    // Both page pointers are cleared before anything else, so that a data reply cannot write to
    // the page being replaced, even when no new page is made.
    m_pOperation = nullptr;
    SetPage(nullptr);
    if (pHost == nullptr || pHost->GetOwnerFrame() == nullptr)
        return nullptr;
    CWnd* pFrame = pHost->GetOwnerFrame();
    CCalWizardPage* pPage = nullptr;
    switch (m_Values.nPhase) {
    case SCalPortVolumesValues::PHASE_INSTRUCTIONS:
        pPage = new CCalWizardPage(pFrame, IDD_INSTRUCTIONS, this);
        SetButtonText(0, CStr(IDS_START));
        break;
    case SCalPortVolumesValues::PHASE_RUNNING:
        pPage = new CCalWizardPage(pFrame, IDD_OPERATION, this);
        pPage->SetText(IDC_PROGRESS, CStr(MakeFormatFromId(IDS_PROGRESS) % 1 % SCalPortVolumesValues::kRepeats));
        pPage->AttachFields();
        // Data replies write through this pointer, which is set only for the running page; in
        // other phases FillPage(false) returns at once.
        m_pOperation = pPage;
        break;
    case SCalPortVolumesValues::PHASE_RESULTS:
        pPage = new CCalWizardPage(pFrame, IDD_OPERATION, this);
        // Needed ahead of the common SetPage() below, because FillPage(true) finds its page
        // through Page().
        SetPage(pPage);
        FillPage(true);
        SetButtonText(0, CStr(IDS_CLOSE));
        pPage->AttachFields();
        break;
    default:
        return nullptr;
    }
    SetPage(pPage);
    return pPage;
}

// ---- servo valve --------------------------------------------------------------------------------

CCalServoWizard::CCalServoWizard(const SCalWizardUnit& unit) : CCalScriptWizard(unit) { Start(); }
CCalServoWizard::~CCalServoWizard() = default;

WORD CCalServoWizard::ReadData(std::istream& is) { return m_Values.ReadRecord(is, GetVersion()) ? 1 : 0; }
WORD CCalServoWizard::WriteData(std::ostream& os) { return m_Values.WriteRecord(os) ? 1 : 0; }

void CCalServoWizard::OnButtonEvent0()
{
    if (m_Values.nPhase != 1)
        return;
    const BYTE nValve = NitrogenValve();
    // Without a nitrogen inlet the wizard stays on its first page with nothing sent, so the user
    // can correct the setup and press the button again.
    if (nValve == 0) {
        LogPostErrorId(IDS_NO_NITROGEN);
        return;
    }
    CDateTime now;
    CScrScriptHalden script(CScrScriptBase::kOperationCapacity);
    BuildCalServoScript(script, NowSeconds(now), nValve);
    SendAndRun(script, IDS_CANCEL_LOG);
}

void CCalServoWizard::OnScriptEnded(bool bFinished)
{
    // A cancelled script leaves no notice, no log entry and no copy mark.
    if (bFinished)
        Notify(IDS_NOTICE);
}

// Phase 1 gives the instructions and kRunning the live readings. Any other phase has no page, and
// the null result leaves the page pointer cleared.
CZVFrameInterface* CCalServoWizard::CreateStateView(CWizzardView* pHost)
{
    SetPage(nullptr);
    if (pHost == nullptr || pHost->GetOwnerFrame() == nullptr)
        return nullptr;
    CWnd* pFrame = pHost->GetOwnerFrame();
    CCalWizardPage* pPage = nullptr;
    if (m_Values.nPhase == 1) {
        pPage = new CCalWizardPage(pFrame, IDD_INSTRUCTIONS, this);
    } else if (m_Values.nPhase == kRunning) {
        auto* pView = new CCalServoView(pFrame, IDD_RUNNING, this, m_Unit.pManual, m_Unit.pStatus);
        pView->Connect();
        pPage = pView;
    } else {
        return nullptr;
    }
    SetPage(pPage);
    return pPage;
}

// ---- pressure zero ------------------------------------------------------------------------------

CCalPressZeroWizard::CCalPressZeroWizard(const SCalWizardUnit& unit) : CCalScriptWizard(unit) { Start(); }
CCalPressZeroWizard::~CCalPressZeroWizard() = default;

// The defaults depend on whether the unit has the 10 mmHg transducer, so the unit data must be in
// place before Start() calls this.
void CCalPressZeroWizard::SetDefaults() { m_Values.SetDefaults(Has10mmHg()); }
WORD CCalPressZeroWizard::ReadData(std::istream& is) { return m_Values.ReadRecord(is, GetVersion()) ? 1 : 0; }
WORD CCalPressZeroWizard::WriteData(std::ostream& os) { return m_Values.WriteRecord(os) ? 1 : 0; }

void CCalPressZeroWizard::OnButtonEvent0()
{
    if (m_Values.nPhase != 1)
        return;
    CDateTime now;
    CScrScriptHalden script(CScrScriptBase::kOperationCapacity);
    BuildCalPressZeroScript(script, m_Values, Has10mmHg(), NowSeconds(now));
    SendAndRun(script, IDS_CANCEL_LOG);
}

void CCalPressZeroWizard::OnScriptEnded(bool bFinished)
{
    // Even a finished script is not reported as a calibration unless at least one chosen
    // transducer counts for this unit.
    if (bFinished && m_Values.AnyCounted(Has10mmHg()))
        Notify(IDS_NOTICE);
}

CZVFrameInterface* CCalPressZeroWizard::CreateStateView(CWizzardView* pHost)
{
    SetPage(nullptr);
    if (pHost == nullptr || pHost->GetOwnerFrame() == nullptr)
        return nullptr;
    CWnd* pFrame = pHost->GetOwnerFrame();
    const bool bHas10 = Has10mmHg();
    CCalWizardPage* pPage = nullptr;
    if (m_Values.nPhase == 1) {
        pPage = new CCalWizardPage(pFrame, IDD_CHOOSE, this);
        for (UINT i = 0; i < 6; ++i) {
            // The check box works directly on the wizard's flag, so the flags must outlive the
            // page's fields. AddField() returns the field if the page took it; otherwise it is
            // still owned here and is deleted.
            auto* pField = new CZVCheckField(IDC_FLAG_FIRST + i, &m_Values.flags[i]);
            if (pPage->AddField(pField) != pField)
                delete pField;
        }
        pPage->AttachFields();
        pPage->SetText(IDC_FLAG_FIRST + 4, PoCaption());
        // The sixth choice is hidden on a unit without the 10 mmHg transducer; Counts() gets the
        // same condition for the readings.
        pPage->Show(IDC_FLAG_FIRST + 5, bHas10);
    } else if (m_Values.nPhase == kRunning) {
        auto* pView = new CCalPressZeroView(pFrame, IDD_RUNNING, this, m_Unit.pManual, m_Unit.pStatus);
        // Unchosen readings are hidden before Connect(), so the first values arrive on a page that
        // is already arranged.
        for (int i = 0; i < 6; ++i) {
            const bool bShow = m_Values.Counts(i, bHas10);
            pView->Show(CCalReadingsView::IDC_READING_FIRST + static_cast<UINT>(i), bShow);
            pView->Show(CCalReadingsView::IDC_LABEL_FIRST + static_cast<UINT>(i), bShow);
        }
        pView->Connect();
        pPage = pView;
    } else {
        return nullptr;
    }
    SetPage(pPage);
    return pPage;
}

// ---- transducer match ---------------------------------------------------------------------------

CCalMatchXDucerWizard::CCalMatchXDucerWizard(const SCalWizardUnit& unit) : CCalScriptWizard(unit) { Start(); }
CCalMatchXDucerWizard::~CCalMatchXDucerWizard() = default;

WORD CCalMatchXDucerWizard::ReadData(std::istream& is) { return m_Values.ReadRecord(is, GetVersion()) ? 1 : 0; }
WORD CCalMatchXDucerWizard::WriteData(std::ostream& os) { return m_Values.WriteRecord(os) ? 1 : 0; }

void CCalMatchXDucerWizard::OnButtonEvent0()
{
    if (m_Values.nPhase != 1)
        return;
    const BYTE nValve = NitrogenValve();
    if (nValve == 0) {
        LogPostErrorId(IDS_NO_NITROGEN);
        return;
    }
    CDateTime now;
    CScrScriptHalden script(CScrScriptBase::kOperationCapacity);
    BuildCalMatchScript(script, m_Values, NowSeconds(now), nValve);
    SendAndRun(script, IDS_CANCEL_LOG);
}

void CCalMatchXDucerWizard::OnScriptEnded(bool bFinished)
{
    // With no transducer chosen nothing was matched, so the end of the script is not announced.
    if (bFinished && m_Values.AnySet())
        Notify(IDS_NOTICE);
}

CZVFrameInterface* CCalMatchXDucerWizard::CreateStateView(CWizzardView* pHost)
{
    SetPage(nullptr);
    if (pHost == nullptr || pHost->GetOwnerFrame() == nullptr)
        return nullptr;
    CWnd* pFrame = pHost->GetOwnerFrame();
    CCalWizardPage* pPage = nullptr;
    if (m_Values.nPhase == 1) {
        pPage = new CCalWizardPage(pFrame, IDD_CHOOSE, this);
        for (UINT i = 0; i < 4; ++i) {
            auto* pField = new CZVCheckField(IDC_FLAG_FIRST + i, &m_Values.flags[i]);
            if (pPage->AddField(pField) != pField)
                delete pField;
        }
        pPage->AttachFields();
        pPage->SetText(IDC_FLAG_FIRST + 3, PoCaption());
    } else if (m_Values.nPhase == kRunning) {
        auto* pView = new CCalMatchXDucerView(pFrame, IDD_RUNNING, this, m_Unit.pManual, m_Unit.pStatus);
        // Readings are numbered from 1 here but flags from 0: reading 4 follows flags[3], the
        // choice captioned with PoCaption(). Reading 0 has no flag and is left as the template
        // shows it.
        for (int i = 1; i <= 4; ++i) {
            const bool bShow = m_Values.flags[static_cast<std::size_t>(i - 1)] != 0;
            pView->Show(CCalReadingsView::IDC_READING_FIRST + static_cast<UINT>(i), bShow);
            pView->Show(CCalReadingsView::IDC_LABEL_FIRST + static_cast<UINT>(i), bShow);
        }
        pView->Connect();
        pPage = pView;
    } else {
        return nullptr;
    }
    SetPage(pPage);
    return pPage;
}

// ---- controllers --------------------------------------------------------------------------------

CCalWizardController::CCalWizardController(std::shared_ptr<CInstrumentWindowUnit> pUnit,
                                           const SInstrumentWindowInfo& info,
                                           std::shared_ptr<CInstConfigHalden> pConfig)
    : CInstrumentControllerBase(std::move(pUnit), info, false), m_pConfig(std::move(pConfig))
{
}

// The wizard is owned by this controller and goes with it, so a frame that still exists must first
// let go of its wizard view.
CCalWizardController::~CCalWizardController()
{
    if (m_pFrame)
        m_pFrame->SetWizardView(nullptr);
}

void CCalWizardController::Own(std::unique_ptr<CCalScriptWizard> pWizard, int nWidthChars, int nHeightLines)
{
    // The plain pointer is taken before the move, which leaves pWizard empty. Both pointers name
    // the same object, and m_pHandler owns it.
    m_pScriptWizard = pWizard.get();
    m_pHandler = std::move(pWizard);
    m_nWidthChars = nWidthChars;
    m_nHeightLines = nHeightLines;
    // Right after construction the phase is nonzero only if Start() took up a running script.
    SetPlacementFlags(m_pScriptWizard->GetPhase() != 0 ? 1 : 0);
    RegisterCommand();
}

bool CCalWizardController::IsCommandEnabled() const
{
    return m_pConfig && m_pScriptWizard != nullptr &&
           CalWizardCommandAllowed(*m_pConfig, m_pScriptWizard->GetPhase() != 0);
}

int CCalWizardController::OnMenuCommand(zEvent* pEvent)
{
    // Posted by an accelerator, the command may arrive while its item is
    // greyed: it does nothing then.
    if (!IsCommandEnabled())
        return 1;
    return CInstrumentControllerBase::OnMenuCommand(pEvent);
}

// Closing the window acts like button 3, so a running script is aborted through the cancel
// question and the window does not just vanish. An idle wizard ignores the command.
void CCalWizardController::OnCloseCommand(UINT)
{
    if (m_pScriptWizard != nullptr && m_pScriptWizard->GetPhase() != 0)
        m_pScriptWizard->OnButtonEvent(3);
}

void CCalWizardController::CloseForSecuredMode()
{
    if (m_pScriptWizard != nullptr)
        m_pScriptWizard->CloseForSecuredMode();
}

// Returns the existing frame or makes one, then brings the wizard into step with it. A null result
// means that the window could not be opened, and the wizard is then left untouched.
CInstrumentSystemFrame* CCalWizardController::CreateFrame()
{
    if (!m_pFrame) {
        CCalWizardFrame* pFrame = MakeFrame();
        if (!pFrame->Open()) {
            // A frame already registered as m_pFrame is only forgotten here; one that was never
            // registered is still owned by this function and is deleted.
            if (m_pFrame == pFrame)
                m_pFrame = nullptr;
            else
                delete pFrame;
            return nullptr;
        }
    }
    // An idle wizard is entered anew and a resumed one gets its page built. In any other case the
    // window is already showing the current phase and nothing is reset.
    if (m_pScriptWizard->GetPhase() == 0)
        m_pScriptWizard->OnEntry();
    else if (m_pScriptWizard->IsResumed())
        m_pScriptWizard->RefreshResumed();
    return m_pFrame;
}

void CCalWizardController::OnMenuSetup(UINT nCommandId)
{
    if (CWnd* pMain = AfxGetMainWnd())
        if (CMenu* pMenu = pMain->GetMenu())
            pMenu->EnableMenuItem(nCommandId, MF_BYCOMMAND | (IsCommandEnabled() ? MF_ENABLED : MF_GRAYED));
    CInstrumentControllerBase::OnMenuSetup(nCommandId);
}

CCalWizardFrame::CCalWizardFrame(CInstrumentControllerBase* pController, CCalScriptWizard* pWizard, int nWidthChars,
                                 int nHeightLines)
    : CInstrumentSystemFrame(pController), m_pWizard(pWizard)
{
    // The size follows the dialog font: 70 characters by 16 lines, with an average width of 8 and
    // a line height of 20 pixels, gives 560 by 320.
    const TEXTMETRIC& tm = GetHeavyDialogFontMetrics();
    m_nWidth = nWidthChars * static_cast<int>(tm.tmAveCharWidth);
    m_nHeight = nHeightLines * static_cast<int>(tm.tmHeight + tm.tmExternalLeading);
}

bool CCalWizardFrame::Open()
{
    // The window is created empty; its real size comes from the minimum track size set after the
    // views exist.
    if (!CreateChild(CRect(0, 0, 0, 0)))
        return false;
    CreateHandlerViews(m_pWizard);
    SetMinTrackSize(CRect(0, 0, m_nWidth, m_nHeight));
    return true;
}

const SInstrumentWindowInfo& CCalPortVolumes::WindowInfo()
{
    static const SInstrumentWindowInfo info{39, 0, CStr(u"PortVolumesWindow"), IDS_TITLE, 3055, 0};
    return info;
}

CCalPortVolumes::CCalPortVolumes(std::shared_ptr<CInstrumentWindowUnit> pUnit, const SCalWizardUnit& unit)
    : TCalWizardController(std::move(pUnit), WindowInfo(), unit, 70, 16)
{
}

// Unlike the rule of the base controller, this one does not look at the wizard's phase.
bool CCalPortVolumes::IsCommandEnabled() const
{
    // Also greyed while this wizard runs: it keeps the unit busy.
    return m_pConfig && CalCommandAllowed(*m_pConfig);
}

const SInstrumentWindowInfo& CCalServo::WindowInfo()
{
    static const SInstrumentWindowInfo info{40, 0, CStr(u"ServoWindow"), IDS_TITLE, 3056, 0};
    return info;
}

CCalServo::CCalServo(std::shared_ptr<CInstrumentWindowUnit> pUnit, const SCalWizardUnit& unit)
    : TCalWizardController(std::move(pUnit), WindowInfo(), unit, 65, 22)
{
}

const SInstrumentWindowInfo& CCalPressZero::WindowInfo()
{
    static const SInstrumentWindowInfo info{37, 0, CStr(u"PressZeroWindow"), IDS_TITLE, 3053, 0};
    return info;
}

CCalPressZero::CCalPressZero(std::shared_ptr<CInstrumentWindowUnit> pUnit, const SCalWizardUnit& unit)
    : TCalWizardController(std::move(pUnit), WindowInfo(), unit, 65, 22)
{
}

const SInstrumentWindowInfo& CCalMatchXDucer::WindowInfo()
{
    static const SInstrumentWindowInfo info{46, 0, CStr(u"MatchXDucerWindow"), IDS_TITLE, 3053, 0};
    return info;
}

CCalMatchXDucer::CCalMatchXDucer(std::shared_ptr<CInstrumentWindowUnit> pUnit, const SCalWizardUnit& unit)
    : TCalWizardController(std::move(pUnit), WindowInfo(), unit, 65, 22)
{
}
