/*
 * Runs the volume calibration of a unit as a wizard whose phase decides the page shown: choice of
 * action, measuring conditions, running measurement, results. The first button moves the phase on
 * or hands the chosen volumes to Accept, which logs them, sends them to the analyzer and leaves
 * the wizard. During a run the script channel drives things instead, through OnDataReply and
 * OnScriptState. The phase and values are kept in the unit's status file, so a run can be taken up
 * again after a restart. CCalVolume owns the wizard and opens its frame; the unit is marked busy
 * from OnEntry to OnExit.
 */
#include "calibration/editors/CalVolume.h"

#include <cstdio>
#include <istream>
#include <ostream>

#include "calibration/editors/CalCommands.h"
#include "calibration/CalInfo.h"
#include "core/DateTime.h"
#include "core/Event.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "core/RestartCounter.h"
#include "instrument/InstConfigHalden.h"
#include "instrument/ScrScriptHalden.h"
#include "logs/InstLog.h"
#include "manualcontrol/ManualSrc.h"
#include "platform/ui/App.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WinConst.h"
#include "platform/ui/Wnd.h"
#include "storage/BaseRequest.h"
#include "storage/Hub.h"
#include "ui/DialogFonts.h"
#include "ui/ZVFormView.h"
#include "ui/ZVNumericEditField.h"
#include "ui/ZVRadioField.h"
#include "ui/statemachine/WizzardView.h"
#include "instrument/confmon/WizConfMon.h"

namespace {

constexpr int kFrameWidthChars = 70;
constexpr int kFrameHeightLines = 22;

// Four decimals without a unit, so 12.34567 becomes 12.3457.
CStr FixedText(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.4f", value);
    return CStr::FromUtf8(buffer);
}

// Does nothing without a page or before the page has a window, so callers need not check for
// either.
void SetItemText(CZVFormView* pView, UINT nId, const CStr& text)
{
    if (pView != nullptr && pView->GetSafeHwnd() != nullptr)
        pView->SetDlgItemText(static_cast<int>(nId), text.ToU16String());
}

// A page of the wizard: a form view of the page's template whose fields
// work on the wizard's values.
class CCalVolumePage : public CZVFormView {
public:
    CCalVolumePage(CWnd* pFrame, UINT nTemplateId, CCalVolumeWizard& wizard)
        : CZVFormView(pFrame, nTemplateId), m_pWizard(&wizard)
    {
    }

    // The view's window is destroyed: the wizard forgets the page.
    void Close() override
    {
        // The wizard must drop its pointer before the base class closes the view, or later replies
        // would be written to a dead page.
        if (m_pWizard != nullptr)
            m_pWizard->ForgetPage(this);
        CZVFormView::Close();
    }
    // The wizard goes before the page.
    void Orphan() { m_pWizard = nullptr; }

    // Hides the krypton controls as well when the wizard is already gone.
    void KryptonControls(std::initializer_list<UINT> ids)
    {
        const bool bShow = m_pWizard != nullptr && m_pWizard->ShowsKrypton();
        for (UINT nId : ids)
            ShowControl(nId, bShow ? SW_SHOW : SW_HIDE);
    }

private:
    CCalVolumeWizard* m_pWizard;
};

} // namespace

// ---- the wizard ---------------------------------------------------------------------------------

CCalVolumeWizard::CCalVolumeWizard(CCalVolume* pController, std::shared_ptr<CInstConfigHalden> pConfig,
                                   CManualSrc* pManual, std::shared_ptr<NInstLog::CInstLogBase> pLog,
                                   CScrCommTransport* pChannel, CFileManager* pManager)
    : CWizzardHandler(),
      CCoordSubset(pManager, NCalUnit::StatusFile(pConfig), Hub::ACCESS_WRITE, false),
      CScrStateNotify(pChannel),
      CCalDataRequester(pChannel),
      m_pController(pController),
      m_pConfig(std::move(pConfig)),
      m_pManual(pManual),
      m_pLog(std::move(pLog))
{
    // Defaults come first, so the values are complete even if the file supplies no record.
    SetDefaults();
    AttachToFile();
    // Only a running measurement is taken up again, and only while the
    // channel can still report it.
    if (m_Values.nPhase == SCalVolumeValues::PHASE_RUNNING && pChannel != nullptr && pChannel->IsReady()) {
        CWizzardState::Resume();
        if (m_pConfig)
            m_pConfig->SetBusy();
        RestartTaskBegin();
        // As in StartMeasurement, the first button stays off until the script ends.
        EnableButton(0, 0);
        m_bResumed = true;
    } else {
        // Any other stored phase, such as an open results page, is dropped and the wizard starts
        // from the beginning.
        m_Values.nPhase = SCalVolumeValues::PHASE_IDLE;
    }
    // A request noted in the stored record belongs to the former session, so none counts as
    // outstanding now.
    m_Values.bDataRequested = 0;
    // Storage is used only if the file part is valid and this first write succeeds; Save checks
    // the flag.
    m_bStored = CCoordSubset::IsValid() && SaveToFile(CFileSpec()) != 0;
    ShowButton(1, 0);
    ShowButton(2, 0);
    SetButtonText(0, CStr(IDS_START));
    SetButtonText(3, CStr(IDS_CANCEL));
    // The notifications are attached last, so a report from the channel finds the phase and
    // buttons already set.
    CScrStateNotify::Attach();
    CScrDataNotify::Attach();
}

CCalVolumeWizard::~CCalVolumeWizard()
{
    // Every page is one of ours; the shown one outlives this part.
    if (m_pPage != nullptr)
        static_cast<CCalVolumePage*>(m_pPage)->Orphan();
    m_pPage = nullptr;
    m_pCancel.reset();
    CScrStateNotify::Detach();
    CScrDataNotify::Detach();
}

// Code 0 is always agreed to here; every other request gets the file part's answer.
int CCalVolumeWizard::RespondToRequest(const SEventSourceKey& key, CBaseRequest& request)
{
    if (request.GetCode() == 0)
        return CBaseZVI::ANSWER_AGREE;
    return CCoordSubset::RespondToRequest(key, request);
}

void CCalVolumeWizard::SetDefaults() { m_Values.SetDefaults(); }

WORD CCalVolumeWizard::ReadData(std::istream& is)
{
    // Read into a copy, so a record that fails halfway leaves the current values untouched.
    SCalVolumeValues values = m_Values;
    if (!values.ReadRecord(is, GetVersion()))
        return 0;
    m_Values = values;
    return 1;
}

WORD CCalVolumeWizard::WriteData(std::ostream& os) { return m_Values.WriteRecord(os) ? 1 : 0; }

// After one failed write m_bStored turns false and later calls do nothing; the wizard then goes on
// without storage.
void CCalVolumeWizard::Save()
{
    if (!m_bStored)
        return;
    if (SaveToFile(CFileSpec()) == 0)
        m_bStored = false;
    else
        Flush();
}

void CCalVolumeWizard::Rebuild()
{
    // The flag is set before the update, so that the view builds the page of the new phase instead
    // of keeping the old one. Callers therefore change nPhase first.
    if (m_pWizardView)
        m_pWizardView->m_bRebuild = 1;
    UpdateView();
}

bool CCalVolumeWizard::ShowsKrypton() const { return m_pConfig && m_pConfig->ShowsKryptonValues(); }

CStr CCalVolumeWizard::VolumeText(double value) const
{
    CStr text;
    DSysVolume(value).FormatWithUnits(text, 0);
    return text;
}

// Starts a fresh pass: marks the unit busy, loads the present volumes from the calibration block
// (or the block defaults when there is no calibration state) and clears earlier results. Resending
// is preselected, so pressing the first button at once sends the present volumes again.
void CCalVolumeWizard::OnEntry()
{
    CWizzardStateMgr::OnEntry();
    if (m_pConfig)
        m_pConfig->SetBusy();
    m_Values.nPhase = SCalVolumeValues::PHASE_TYPE;
    const CCalInfo* pInfo = m_pConfig ? m_pConfig->GetCalInfo() : nullptr;
    const SCalBlock block = pInfo != nullptr ? pInfo->GetRecord().GetBlock() : SCalBlock::Defaults();
    m_Values.current = DSysVolume(block.GetFloat(SCalBlock::W_SYSTEM_VOLUME));
    m_Values.currentKr = DKrVolume(block.GetFloat(SCalBlock::W_KR_VOLUME));
    m_Values.typed = DSysVolume(block.GetFloat(SCalBlock::W_REFERENCE_VOLUME));
    m_Values.nAction = SCalVolumeValues::RESEND;
    m_Values.last = m_Values.lastKr = m_Values.mean = m_Values.meanKr = 0.0;
    m_Values.deviation = m_Values.deviationKr = 0.0;
    m_Values.nCompleted = 0;
    m_Values.bDataRequested = 0;
    SetButtonText(3, CStr(IDS_CANCEL));
    EnableButton(0, 1);
    Rebuild();
    Save();
}

// The common end of all four actions. One time stamp serves both the log entry and the device
// request, so the two can be matched. OnExit comes last because it sets the phase to idle and
// releases the unit.
void CCalVolumeWizard::Accept(const CStr& logText, double manifold, double krypton, double reference)
{
    CDateTime now;
    now.SetNow();
    if (m_pLog)
        InstLogWriteCalibration(*m_pLog, now, logText, true);
    LogPostMessage(CStr(MakeFormatFromId(IDS_NOTICE) % (m_pConfig ? m_pConfig->GetDisplayName() : CStr())));
    if (CCalInfo* pInfo = m_pConfig ? m_pConfig->GetCalInfo() : nullptr)
        pInfo->SetCopyPending();
    // The request takes the volumes in this order: manifold, krypton, reference.
    const double values[3] = {manifold, krypton, reference};
    if (m_pManual != nullptr)
        m_pManual->CalRequest13(values, static_cast<std::int32_t>(now.GetTime()));
    OnExit();
}

void CCalVolumeWizard::OnButtonEvent0()
{
    const WORD nPhase = m_Values.nPhase;
    // Resending and typed values need no measurement, so both are settled here for the first and
    // the results page alike. Only the measuring actions get as far as the switch.
    if (nPhase == SCalVolumeValues::PHASE_TYPE || nPhase == SCalVolumeValues::PHASE_RESULTS) {
        if (m_Values.nAction == SCalVolumeValues::RESEND) {
            const CCalInfo* pInfo = m_pConfig ? m_pConfig->GetCalInfo() : nullptr;
            // The block's own reference volume is sent back with the resent volumes; it is 0 when
            // there is no calibration state.
            const double reference =
                pInfo != nullptr ? pInfo->GetRecord().GetBlock().GetFloat(SCalBlock::W_REFERENCE_VOLUME) : 0.0;
            Accept(CStr(MakeFormatFromId(IDS_LOG_RESEND) % VolumeText(m_Values.current.GetValue())),
                   m_Values.current.GetValue(), m_Values.currentKr.GetValue(), reference);
            return;
        }
        if (m_Values.nAction == SCalVolumeValues::TYPED) {
            // The reference volume goes out as 0: the analyzer keeps its own.
            Accept(CStr(MakeFormatFromId(IDS_LOG_TYPED) % VolumeText(m_Values.typed.GetValue())),
                   m_Values.typed.GetValue(), m_Values.typedKr.GetValue(), 0.0);
            return;
        }
    }
    switch (m_Values.nPhase) {
    case SCalVolumeValues::PHASE_TYPE:
        m_Values.nPhase = SCalVolumeValues::PHASE_CONDITIONS;
        Rebuild();
        Save();
        break;
    case SCalVolumeValues::PHASE_CONDITIONS:
        StartMeasurement();
        break;
    case SCalVolumeValues::PHASE_RUNNING:
        // A press during a run does not change the phase; it only rebuilds the page and stores the
        // values.
        if (RestartTaskIsActive()) {
            Rebuild();
            Save();
        }
        break;
    case SCalVolumeValues::PHASE_RESULTS:
        // Measured volumes go out with the reference volume they were measured against, unlike the
        // typed ones, which send 0.
        if (m_Values.nAction == SCalVolumeValues::MEASURE)
            Accept(CStr(MakeFormatFromId(IDS_LOG_LAST) % FixedText(m_Values.last)), m_Values.last,
                   m_Values.lastKr, m_Values.reference.GetValue());
        else if (m_Values.nAction == SCalVolumeValues::AVERAGES)
            Accept(CStr(MakeFormatFromId(IDS_LOG_AVERAGES) % m_Values.averaged.GetValue() % FixedText(m_Values.mean)),
                   m_Values.mean, m_Values.meanKr, m_Values.reference.GetValue());
        break;
    default:
        break;
    }
}

// Sends the measuring script and switches to the running phase. It needs a gas inlet valve
// assigned to N2; valve 0 means there is none, and the wizard then stays on the conditions page
// after an error message.
void CCalVolumeWizard::StartMeasurement()
{
    const WORD nValve = m_pConfig ? m_pConfig->GetGasInletValve(CStr(u"N2")) : 0;
    if (nValve == 0) {
        LogPostErrorId(IDS_NO_NITROGEN);
        Rebuild();
        Save();
        return;
    }
    CScrScriptHalden script(CScrScriptBase::kOperationCapacity);
    BuildCalVolumeScript(script, m_Values.repeats.GetValue(), nValve,
                         static_cast<float>(m_Values.reference.GetValue()),
                         static_cast<float>(m_Values.referenceTemp.GetValue()));
    // Cleared before the script goes out: OnScriptState judges by nCompleted whether there are
    // results, and a count left from an earlier run would open the results page for a run that
    // measured nothing.
    m_Values.bDataRequested = 0;
    m_Values.nCompleted = 0;
    if (CScrCommTransport* pChannel = CScrStateNotify::GetChannel())
        pChannel->SendScript(script, kStepNumber);
    m_Values.nPhase = SCalVolumeValues::PHASE_RUNNING;
    // Marks the run as a restart task. Each way out of the running phase ends it once, either in
    // OnScriptState or in OnExit.
    RestartTaskBegin();
    EnableButton(0, 0);
    Rebuild();
    m_pCancel.reset();
    // Fetched after Rebuild, so the cancel question gets the window of the operation page and not
    // of the page just replaced.
    CZVFrameInterface* pView = GetStateWindow();
    m_pCancel = std::make_unique<CCalibConfirmCancel>(this, m_pLog, pView != nullptr ? pView->GetViewWindow() : nullptr,
                                                      CStr(IDS_CANCEL_LOG), CStr(), CStr());
    Save();
}

// Outside a run the wizard simply exits. During a run the user is asked first, but only while
// m_pCancel exists: a resumed run has none, and OnScriptState drops it on states 3 and 4, so the
// script is then aborted without a question.
void CCalVolumeWizard::OnButtonEvent3()
{
    if (m_Values.nPhase != SCalVolumeValues::PHASE_RUNNING) {
        OnExit();
        return;
    }
    // The wizard stays until the analyzer reports the script gone.
    if (!m_pCancel || m_pCancel->Query())
        if (CScrCommTransport* pChannel = CScrStateNotify::GetChannel())
            pChannel->AbortScript();
}

void CCalVolumeWizard::OnExit()
{
    // Tested before the phase is overwritten below. A run that reached the results page has
    // already ended its restart task and is no longer in this phase.
    if (m_Values.nPhase == SCalVolumeValues::PHASE_RUNNING)
        RestartTaskEnd();
    m_pCancel.reset();
    m_Values.nPhase = SCalVolumeValues::PHASE_IDLE;
    m_pPage = nullptr;
    CWizzardHandler::OnExit();
    // Stored with the idle phase, so the next start does not take up a finished run.
    Save();
    if (m_pConfig)
        m_pConfig->ClearBusy();
}

// Called when the frame is opened for a resumed run. The flag is cleared so this happens once;
// after that, reopening leaves the page alone.
void CCalVolumeWizard::RefreshResumed()
{
    m_bResumed = false;
    Rebuild();
    Save();
}

void CCalVolumeWizard::ForgetPage(const CZVFormView* pPage)
{
    // An old view may close after its successor was created; the comparison keeps the new page's
    // pointer.
    if (m_pPage == pPage)
        m_pPage = nullptr;
}

void CCalVolumeWizard::OnDataReply(const BYTE* pBlock, DWORD nLength)
{
    const bool bHas10 = m_pConfig && m_pConfig->Has10mmHgTransducer();
    // The page is refilled only when the values accept the block; a rejected reply changes nothing
    // on the screen.
    if (m_Values.TakeDataReply(pBlock, nLength, bHas10))
        FillOperationPage();
}

// Follows the script during a run; reports in any other phase are ignored. States 3 and 4 fetch
// the data and finish the script, state 0 ends the run. With nCompleted at 3, state 0 opens the
// results page; with 0 it leaves the wizard.
void CCalVolumeWizard::OnScriptState(int nState)
{
    if (m_Values.nPhase != SCalVolumeValues::PHASE_RUNNING)
        return;
    switch (nState) {
    case 3:
    case 4:
        // The data are asked for before the script is finished, because state 0 decides by
        // nCompleted whether there is anything to show.
        RequestDataIfNone();
        if (CScrCommTransport* pChannel = CScrStateNotify::GetChannel())
            pChannel->FinishScript();
        m_pCancel.reset();
        break;
    case 0:
        if (m_Values.nCompleted > 0) {
            m_Values.nPhase = SCalVolumeValues::PHASE_RESULTS;
            RestartTaskEnd();
            // The last measured volume is preselected, so the resend choice from the first page
            // does not carry over to the results.
            m_Values.nAction = SCalVolumeValues::MEASURE;
            EnableButton(0, 1);
            m_pCancel.reset();
            Rebuild();
            Save();
        } else {
            // Nothing was measured: no results page.
            OnExit();
        }
        break;
    default:
        break;
    }
}

CStr CCalVolumeWizard::ProgressText() const
{
    return CStr(MakeFormatFromId(IDS_PROGRESS) % m_Values.ProgressRepeat() % m_Values.repeats.GetValue());
}

// The caption tells what OnButtonEvent0 will do: on the first page only the measuring action leads
// to another page, the others end the wizard. In the running phase the caption stays as it was.
void CCalVolumeWizard::UpdateButtonCaption()
{
    if (m_Values.nPhase == SCalVolumeValues::PHASE_TYPE)
        SetButtonText(0, CStr(m_Values.nAction == SCalVolumeValues::MEASURE ? IDS_NEXT : IDS_CLOSE));
    else if (m_Values.nPhase == SCalVolumeValues::PHASE_RESULTS)
        SetButtonText(0, CStr(IDS_CLOSE));
    else if (m_Values.nPhase == SCalVolumeValues::PHASE_CONDITIONS)
        SetButtonText(0, CStr(IDS_START));
}

void CCalVolumeWizard::FillOperationPage()
{
    if (m_pPage == nullptr || m_Values.nPhase != SCalVolumeValues::PHASE_RUNNING)
        return;
    SetItemText(m_pPage, IDC_PROGRESS, ProgressText());
    // Until the first repeat is complete only the progress line is written, so no zeros appear as
    // results.
    if (m_Values.nCompleted == 0)
        return;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "Average (of %d)", static_cast<int>(m_Values.nCompleted));
    SetItemText(m_pPage, IDC_AVERAGE_OF, CStr::FromUtf8(buffer));
    SetItemText(m_pPage, IDC_LAST, FixedText(m_Values.last));
    SetItemText(m_pPage, IDC_MEAN, FixedText(m_Values.mean));
    SetItemText(m_pPage, IDC_DEVIATION, FixedText(m_Values.deviation));
    if (ShowsKrypton()) {
        SetItemText(m_pPage, IDC_LAST_KR, FixedText(m_Values.lastKr));
        SetItemText(m_pPage, IDC_MEAN_KR, FixedText(m_Values.meanKr));
        SetItemText(m_pPage, IDC_DEVIATION_KR, FixedText(m_Values.deviationKr));
    }
}

// Recomputes mean and deviation for the count now in the field and shows them. It runs on every
// text change, so the figures follow the typing.
void CCalVolumeWizard::OnAverageCountChanged()
{
    const bool bHas10 = m_pConfig && m_pConfig->Has10mmHgTransducer();
    m_Values.ComputeAverages(false, bHas10);
    FillResultsPage();
}

void CCalVolumeWizard::FillResultsPage()
{
    if (m_pPage == nullptr || m_Values.nPhase != SCalVolumeValues::PHASE_RESULTS)
        return;
    SetItemText(m_pPage, IDC_RESULT_LAST, FixedText(m_Values.last));
    SetItemText(m_pPage, IDC_RESULT_MEAN, FixedText(m_Values.mean));
    SetItemText(m_pPage, IDC_DEVIATION, FixedText(m_Values.deviation));
    if (ShowsKrypton()) {
        SetItemText(m_pPage, IDC_RESULT_LAST_KR, FixedText(m_Values.lastKr));
        SetItemText(m_pPage, IDC_RESULT_MEAN_KR, FixedText(m_Values.meanKr));
        SetItemText(m_pPage, IDC_DEVIATION_KR, FixedText(m_Values.deviationKr));
    }
}

// Builds the page of the current phase and hands it to the caller; the wizard keeps only a plain
// pointer, cleared through ForgetPage. Returns null when there is no owner frame or the phase has
// no page, as when idle.
CZVFrameInterface* CCalVolumeWizard::CreateStateView(CWizzardView* pHost)
{
    m_pPage = nullptr;
    if (pHost == nullptr || pHost->GetOwnerFrame() == nullptr)
        return nullptr;
    CWnd* pFrame = pHost->GetOwnerFrame();
    CCalVolumePage* pPage = nullptr;
    auto radios = [this](CCalVolumePage* pView, UINT nLast) {
        auto* pRadio = new CZVRadioField(static_cast<int>(IDC_ACTION_FIRST), static_cast<int>(nLast),
                                         &m_Values.nAction);
        // A radio field the page did not take is deleted here, and no handler is attached to it.
        if (pView->AddField(pRadio) != pRadio) {
            delete pRadio;
            return;
        }
        for (int nEvent : {EVT_CLICK, EVT_COMMIT})
            pRadio->AddHandlerRecord(
                nEvent, this,
                [this](zEvent*) {
                    UpdateButtonCaption();
                    return 0;
                },
                IDC_ACTION_FIRST, nLast);
    };
    switch (m_Values.nPhase) {
    case SCalVolumeValues::PHASE_TYPE: {
        pPage = new CCalVolumePage(pFrame, IDD_TYPE, *this);
        // The range ends at the measuring action, so averages cannot be chosen before there are
        // results; the results page extends it to AVERAGES.
        radios(pPage, static_cast<UINT>(IDC_ACTION_FIRST) + static_cast<UINT>(SCalVolumeValues::MEASURE));
        pPage->AddField(new CZVNumericEditField<double>(IDC_TYPED, &m_Values.typed, 0, 0));
        pPage->AddField(new CZVNumericEditField<double>(IDC_TYPED_KR, &m_Values.typedKr, 0, 0));
        pPage->AttachFields();
        CStr text;
        SetItemText(pPage, IDC_CURRENT, m_Values.current.FormatWithUnits(text, 0));
        SetItemText(pPage, IDC_CURRENT_KR, m_Values.currentKr.FormatWithUnits(text, 0));
        pPage->KryptonControls({IDC_CURRENT_KR, IDC_TYPED_KR, IDC_TYPED_KR_LABEL, IDC_KR_HEADING});
        break;
    }
    case SCalVolumeValues::PHASE_CONDITIONS:
        pPage = new CCalVolumePage(pFrame, IDD_CONDITIONS, *this);
        pPage->AddField(new CZVNumericEditField<unsigned short>(IDC_REPEATS, &m_Values.repeats, 0, 0));
        pPage->AddField(new CZVNumericEditField<double>(IDC_REFERENCE, &m_Values.reference, 0, IDC_REFERENCE_UNITS));
        pPage->AddField(new CZVNumericEditField<double>(IDC_REFERENCE_TEMP, &m_Values.referenceTemp, 0, 0));
        pPage->AttachFields();
        break;
    case SCalVolumeValues::PHASE_RUNNING:
        pPage = new CCalVolumePage(pFrame, IDD_OPERATION, *this);
        pPage->KryptonControls({IDC_LAST_KR, IDC_MEAN_KR, IDC_DEVIATION_KR, IDC_KR_HEADING});
        // Set ahead of the common assignment below, because FillOperationPage writes through
        // m_pPage and returns at once when it is null.
        m_pPage = pPage;
        FillOperationPage();
        break;
    case SCalVolumeValues::PHASE_RESULTS: {
        pPage = new CCalVolumePage(pFrame, IDD_RESULTS, *this);
        radios(pPage, static_cast<UINT>(IDC_ACTION_FIRST) + static_cast<UINT>(SCalVolumeValues::AVERAGES));
        // This field edits m_Values.repeats, the same value as the repeats field of the conditions
        // page. A count entered here therefore also changes the number of repeats.
        auto* pCount = new CZVNumericEditField<unsigned short>(IDC_AVERAGE_COUNT, &m_Values.repeats, 0, 0);
        if (pPage->AddField(pCount) == pCount) {
            pCount->SetOption(true);
            for (int nEvent : {EVT_COMMIT, EVT_TEXT_CHANGED})
                pCount->AddHandlerRecord(
                    nEvent, this,
                    [this](zEvent*) {
                        OnAverageCountChanged();
                        return 0;
                    },
                    IDC_AVERAGE_COUNT, IDC_AVERAGE_COUNT);
        } else {
            delete pCount;
        }
        pPage->AttachFields();
        pPage->KryptonControls({IDC_RESULT_LAST_KR, IDC_RESULT_MEAN_KR, IDC_DEVIATION_KR, IDC_KR_HEADING});
        m_pPage = pPage;
        // Computes the averages once at opening, so the page does not wait for an edit to show
        // figures. It needs m_pPage, set just above.
        OnAverageCountChanged();
        break;
    }
    default:
        return nullptr;
    }
    m_pPage = pPage;
    UpdateButtonCaption();
    return pPage;
}

// ---- the controller -----------------------------------------------------------------------------

const SInstrumentWindowInfo& CCalVolume::WindowInfo()
{
    static const SInstrumentWindowInfo info{kCommandOffset, 0, CStr(u"VolumeWindow"), IDS_TITLE, 3055, 0};
    return info;
}

CCalVolume::CCalVolume(std::shared_ptr<CInstrumentWindowUnit> pUnit, std::shared_ptr<CInstConfigHalden> pConfig,
                       CManualSrc* pManual, std::shared_ptr<NInstLog::CInstLogBase> pLog,
                       CScrCommTransport* pChannel, CFileManager* pManager)
    : CInstrumentControllerBase(std::move(pUnit), WindowInfo(), false), m_pConfig(pConfig)
{
    auto pWizard =
        std::make_unique<CCalVolumeWizard>(this, std::move(pConfig), pManual, std::move(pLog), pChannel, pManager);
    // A borrowed pointer to the concrete wizard; m_pHandler owns it.
    m_pWizard = pWizard.get();
    m_pHandler = std::move(pWizard);
    // After construction the phase is other than idle only when a running measurement was resumed,
    // so the flag marks that case.
    SetPlacementFlags(m_pWizard->GetPhase() != SCalVolumeValues::PHASE_IDLE ? 1 : 0);
    RegisterCommand();
}

CCalVolume::~CCalVolume()
{
    // The frame may outlive the controller. It must let go of the wizard view here, because the
    // wizard is destroyed after this body.
    if (m_pFrame)
        m_pFrame->SetWizardView(nullptr);
}

bool CCalVolume::IsCommandEnabled() const
{
    if (!m_pConfig)
        return false;
    const bool bActive = m_pWizard->GetPhase() != SCalVolumeValues::PHASE_IDLE;
    // An open wizard stays reachable. It has marked the unit busy itself, so CalCommandAllowed
    // would refuse the command that brings its window back.
    if (bActive)
        return true;
    return CalCommandAllowed(*m_pConfig);
}

int CCalVolume::OnMenuCommand(zEvent* pEvent)
{
    if (!IsCommandEnabled())
        return 1;
    return CInstrumentControllerBase::OnMenuCommand(pEvent);
}

// Closing the window counts as the cancel button: a run asks and aborts, any other page exits.
void CCalVolume::OnCloseCommand(UINT)
{
    if (m_pWizard->GetPhase() != SCalVolumeValues::PHASE_IDLE)
        m_pWizard->OnButtonEvent(3);
}

// A running measurement is left to finish; the pages that only wait for input are closed.
void CCalVolume::CloseForSecuredMode()
{
    const WORD nPhase = m_pWizard->GetPhase();
    if (nPhase != SCalVolumeValues::PHASE_IDLE && nPhase != SCalVolumeValues::PHASE_RUNNING)
        m_pWizard->OnExit();
}

// Opens the frame, or reuses the one already there, and then brings the wizard in step with it. An
// idle wizard starts a new pass and a resumed one is redrawn once; in any other phase the wizard
// keeps its page and values.
CInstrumentSystemFrame* CCalVolume::CreateFrame()
{
    if (!m_pFrame) {
        auto* pFrame = new CCalVolumeFrame(this, m_pWizard);
        if (!pFrame->Open()) {
            // A frame that already stands in m_pFrame is only forgotten here; one that does not is
            // deleted.
            if (m_pFrame == pFrame)
                m_pFrame = nullptr;
            else
                delete pFrame;
            return nullptr;
        }
    }
    if (m_pWizard->GetPhase() == SCalVolumeValues::PHASE_IDLE)
        m_pWizard->OnEntry();
    else if (m_pWizard->IsResumed())
        m_pWizard->RefreshResumed();
    return m_pFrame;
}

void CCalVolume::OnMenuSetup(UINT nCommandId)
{
    if (CWnd* pMain = AfxGetMainWnd())
        if (CMenu* pMenu = pMain->GetMenu())
            pMenu->EnableMenuItem(nCommandId, MF_BYCOMMAND | (IsCommandEnabled() ? MF_ENABLED : MF_GRAYED));
    CInstrumentControllerBase::OnMenuSetup(nCommandId);
}

CCalVolumeFrame::CCalVolumeFrame(CCalVolume* pController, CCalVolumeWizard* pWizard)
    : CInstrumentSystemFrame(pController), m_pWizard(pWizard)
{
    const TEXTMETRIC& tm = GetHeavyDialogFontMetrics();
    m_nWidth = kFrameWidthChars * static_cast<int>(tm.tmAveCharWidth);
    m_nHeight = kFrameHeightLines * static_cast<int>(tm.tmHeight + tm.tmExternalLeading);
}

// The window is created empty and must exist before the wizard's views are placed in it; the
// computed size is applied as the minimum. On failure the frame is not deleted here, that is left
// to CreateFrame.
bool CCalVolumeFrame::Open()
{
    if (!CreateChild(CRect(0, 0, 0, 0)))
        return false;
    CreateHandlerViews(m_pWizard);
    SetMinTrackSize(CRect(0, 0, m_nWidth, m_nHeight));
    return true;
}
