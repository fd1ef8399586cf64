/*
 * Runs one degas station: it starts degas programs on the ports, follows them through the
 * station's status records and keeps a sample record for each running port. StartDegas stores the
 * sample, marks the port START_SENT and sends the program. The channel then reports back through
 * the On... handlers, which update the port state, the sample's log and the status window, if one
 * is open. OnPortDone closes each port's record and compares the start state with the run state,
 * sending again or cancelling where they disagree. Samples are saved whenever one is added or
 * finished, so a run can be picked up at the next identification.
 */
#include "degas/prep/Tornell.h"

#include <cmath>
#include <ctime>

#include "analysiscond/AnalysisCondValues.h"
#include "core/Format.h"
#include "core/FormattedNumeric.h"
#include "core/Logger.h"
#include "core/SystemLog.h"
#include "degas/prep/TornellChain.h"
#include "sample/DegasCond.h"
#include "storage/FileManager.h"

namespace {

enum : UINT {
    IDS_BAD_MODEL_SERIAL = 11073,
    IDS_NOT_RUX_SERIAL = 11074,
    IDS_INFO_TITLE = 11079,
    IDS_PORT_IDLE = 11093,
    IDS_PORT_RAMP = 11094,
    IDS_PORT_SOAK = 11095,
    IDS_PORT_COMPLETE = 11096,
    IDS_MSG_STEP = 11097,
    IDS_MSG_F = 11098,
    IDS_MSG_T = 11099,
    IDS_MSG_E = 11100,
    IDS_MSG_K = 11101,
    IDS_MSG_C = 11102,
    IDS_POST_T = 11103,
    IDS_POST_E = 11104,
    IDS_IDENTIFIED = 11116,
    IDS_UNIT_CLOSED = 11117,
    IDS_START_TITLE = 11119,
    IDS_LINK_NETWORK = 11121,
    IDS_LINK_SERIAL = 11122,
    IDS_BAD_MODEL = 11124,
    IDS_NOT_RUX = 11125,
};

bool IsPort(int nPort)
{
    return nPort >= 0 && nPort < CTornell::kPortCount;
}

// Callers check IsPort first or loop over the ports: a port of -1 would turn into a huge index
// here.
std::size_t At(int nPort)
{
    return static_cast<std::size_t>(nPort);
}

__time64_t Now()
{
    return static_cast<__time64_t>(std::time(nullptr));
}

// The value in the active units without padding, a blank, the units text.
template <class T>
CStr WithUnits(const T& value)
{
    CStr text;
    value.FormatForEdit(text);
    text.Trim();
    CStr units;
    value.GetUnitsText(units);
    text.Append(u" ");
    text.Append(units);
    return text;
}

CStr Temperature(WORD nValue)
{
    return WithUnits(DQxTempTarget(static_cast<double>(nValue)));
}

CStr RampRate(const TFormattedNumeric<double>& rate)
{
    // Cuts the rate to a whole number just as DegasSteps does for the station, so the text shows
    // the rate that is sent: 10.7 appears as 10.
    return WithUnits(UIRampRate(static_cast<unsigned short>(static_cast<int>(rate.GetDisplayValue()))));
}

} // namespace

CTornell::CTornell(CTornellChain* pChain, UINT nCommandBase, int nStationNumber, int nAddress,
                   const CFileSpec& unitFile)
    : m_UnitFile(unitFile)
    , m_pChain(pChain)
    , m_nCommandBase(nCommandBase)
    , m_nStationNumber(nStationNumber)
    , m_nAddress(nAddress)
{
    // The array receives this unit, so it is created only after the chain, the address and the
    // file have their values.
    m_pSamples = std::make_unique<CTornellSampleArray>(this, GetFileManager(), m_UnitFile, kArrayAccess);
}

CTornell::~CTornell()
{
    (void)SystemLogWrite(Now(), CStr(MakeFormatFromId(IDS_UNIT_CLOSED) % m_Serial));
    // The window and the channel both lead back into methods that use m_pSamples without a null
    // check, so they go before the samples do.
    CloseStatusWindow();
    Detach();
    // The records close their samples; the array file was saved with every
    // change.
    m_pSamples.reset();
}

// ---- link ------------------------------------------------------------------------

void CTornell::Attach(CSimpleCom* pLink, bool bResetPorts)
{
    if (pLink == nullptr)
        return;
    m_pChannel = std::make_unique<CTornellCom>(pLink, m_nAddress);
    // Ports are reset before the notifications are connected, so the first records of the new
    // channel meet cleared states. Without bResetPorts the states from the earlier connection stay
    // and the next records are compared with them.
    if (bResetPorts)
        for (int nPort = 0; nPort < kPortCount; ++nPort)
            ResetPort(nPort, true);
    m_pChannel->SetNotify(this);
    m_pChannel->Identify();
}

void CTornell::Detach()
{
    if (m_pChannel == nullptr)
        return;
    // Notifications are cut first, so that nothing the channel does while it is destroyed reaches
    // this unit.
    m_pChannel->ClearNotify();
    m_pChannel.reset();
}

// ---- commands for the windows ----------------------------------------------------------

bool CTornell::SetTemperature(int nPort, unsigned nTemperature)
{
    // False stands for a missing channel as well as for a command the channel did not take; the
    // other port commands answer in the same way.
    return m_pChannel != nullptr && m_pChannel->SetTemperature(nPort, nTemperature);
}

bool CTornell::SetValve(int nPort, bool bOpen)
{
    if (m_pChannel == nullptr)
        return false;
    return bOpen ? m_pChannel->OpenValve(nPort) : m_pChannel->CloseValve(nPort);
}

bool CTornell::Skip(int nPort)
{
    return m_pChannel != nullptr && m_pChannel->Skip(nPort);
}

bool CTornell::Cancel(int nPort)
{
    return m_pChannel != nullptr && m_pChannel->Cancel(nPort);
}

// ---- information ---------------------------------------------------------------------

TornellPortInfo CTornell::GetPortInfo(int nPort) const
{
    TornellPortInfo info;
    if (!IsPort(nPort))
        return info;
    if (auto pSample = m_pSamples->GetSample(nPort)) {
        CFileSpec path;
        pSample->GetFileSpec(path);
        if (!path.IsEmpty())
            info.strSample = path.GetCompactPath(kPathChars);
    }
    const TornellPortState& port = m_Ports[At(nPort)];
    info.strStatus = port.strStatus;
    info.nTemperature = port.nTemperature;
    info.nSetPoint = port.nSetPoint;
    info.nValve = port.nValve;
    return info;
}

const TornellPortState& CTornell::GetPortState(int nPort) const
{
    // One shared default state serves every port out of range, so the returned reference stays
    // valid and callers need no check of their own.
    static const TornellPortState s_none;
    return IsPort(nPort) ? m_Ports[At(nPort)] : s_none;
}

int CTornell::GetStartState(int nPort) const
{
    return IsPort(nPort) ? m_StartStates[At(nPort)] : START_NONE;
}

WORD CTornell::GetRetryCount(int nPort) const
{
    return IsPort(nPort) ? m_Retries[At(nPort)] : 0;
}

CFileSpec CTornell::GetConditionsFile(int nPort) const
{
    CFileSpec file(m_UnitFile);
    // The address keeps the stations' files apart: port 0 of address 2 uses "2-1.DEG", while
    // address 0 has no prefix and uses "1.DEG".
    const CStr name = m_nAddress > 0 ? CStr(MakeFormat(u"%1%-%2%.DEG") % m_nAddress % (nPort + 1))
                                     : CStr(MakeFormat(u"%1%.DEG") % (nPort + 1));
    file.SetFileName(name);
    return file;
}

void CTornell::WriteLog(int nPort, const CStr& text)
{
    // Text for a port without a sample goes to the system log and is kept, unlike in LogMessage,
    // which drops it.
    auto pSample = m_pSamples->GetSample(nPort);
    if (pSample != nullptr)
        pSample->AddLogEntry(text);
    else
        (void)SystemLogWrite(Now(), text);
}

std::shared_ptr<CTornellSample> CTornell::CreatePortSample()
{
    return m_pChain != nullptr ? m_pChain->CreatePortSample() : std::make_shared<CTornellSampleGas>();
}

void CTornell::CloseStatusWindow()
{
    if (m_pStatusWindow == nullptr)
        return;
    // The member is cleared before the window is told to go, so a call that comes back during
    // Destroy finds no window. ForgetUnit comes before Destroy so that the closing window no
    // longer turns to this unit.
    ITornellStatusWindow* pWindow = m_pStatusWindow;
    m_pStatusWindow = nullptr;
    pWindow->ForgetUnit();
    pWindow->Destroy();
}

// ---- menu commands ---------------------------------------------------------------------

bool CTornell::ShowStatusWindow()
{
    if (m_pChannel == nullptr)
        return true;
    if (m_pStatusWindow != nullptr) {
        m_pStatusWindow->Restore();
        return true;
    }
    if (GetTornellServices().createStatusWindow)
        m_pStatusWindow = GetTornellServices().createStatusWindow(*this);
    return true;
}

// Works in two passes around the dialog. The first gives each port an entry: a port that holds a
// sample is entered as busy, a free one gets a new sample that is not stored yet. The second
// stores and starts the chosen free ports and sets the other free ones back to START_NONE. The
// result is true even when the dialog was refused.
bool CTornell::StartDegas()
{
    (void)ShowStatusWindow();
    TornellStartEntries entries;
    for (int nPort = 0; nPort < kPortCount; ++nPort) {
        TornellStartEntry& entry = entries[At(nPort)];
        entry.pSample = m_pSamples->GetSample(nPort);
        entry.bBusy = 1;
        if (entry.pSample == nullptr) {
            // While the dialog is open, status records may still arrive; this state makes OnIdle
            // leave the port alone until the choice is made.
            m_StartStates[At(nPort)] = START_PREPARING;
            entry.pSample = CreatePortSample();
            entry.bBusy = 0;
        }
        entry.pConditions = std::make_shared<CDegasCond>(GetFileManager(), GetConditionsFile(nPort),
                                                         entry.bBusy != 0 ? 3 : 4, kConditionsKind);
    }
    TornellChosenPorts chosen{};
    const CStr title(MakeFormatFromId(IDS_START_TITLE) % m_nStationNumber % m_Serial);
    // Stays false when no dialog is installed, which then counts as a refusal and releases the
    // free ports.
    bool bAccepted = false;
    if (GetTornellServices().runStartDialog)
        bAccepted = GetTornellServices().runStartDialog(*this, entries, chosen, title, m_pStatusWindow);
    for (int nPort = 0; nPort < kPortCount; ++nPort) {
        TornellStartEntry& entry = entries[At(nPort)];
        if (!bAccepted) {
            if (entry.bBusy == 0)
                m_StartStates[At(nPort)] = START_NONE;
            continue;
        }
        if (entry.pSample == nullptr || entry.pConditions == nullptr) {
            m_StartStates[At(nPort)] = START_NONE;
            continue;
        }
        // A busy port already has a run of its own; whatever was chosen for it, its sample and
        // start state are left as they are.
        if (entry.bBusy != 0)
            continue;
        if (chosen[At(nPort)] == 0) {
            m_StartStates[At(nPort)] = START_NONE;
            continue;
        }
        // The order matters: SendDegasProgram takes the conditions from the stored sample, so the
        // sample has to be in the array and begun with its conditions before the program is sent.
        m_pSamples->SetSample(nPort, entry.pSample);
        entry.pSample->BeginDegas(*entry.pConditions);
        if (m_pStatusWindow != nullptr) {
            CFileSpec path;
            entry.pSample->GetFileSpec(path);
            m_pStatusWindow->SetSampleText(nPort, path.GetCompactPath(kPathChars));
        }
        m_StartStates[At(nPort)] = START_SENT;
        SendDegasProgram(nPort);
    }
    // One save after the loop covers all the ports started together.
    if (bAccepted)
        SaveSamples();
    return true;
}

bool CTornell::ShowInfo()
{
    STornellInfo info;
    info.strTitle = CStr(MakeFormatFromId(IDS_INFO_TITLE) % m_nStationNumber % m_Serial);
    CStr link;
    // Without a chain or a link the name stays empty and the link counts as serial.
    if (m_pChain != nullptr && m_pChain->GetLink() != nullptr)
        link = m_pChain->GetLink()->GetDescription();
    const bool bNetwork = m_pChain != nullptr && m_pChain->IsNetworked();
    info.strLink = CStr(MakeFormatFromId(bNetwork ? IDS_LINK_NETWORK : IDS_LINK_SERIAL) % link);
    info.strStation = CStr(MakeFormat(u"%1%") % m_nStationNumber);
    info.strSerial = m_Serial;
    info.strFirstIdentity = m_FirstIdentity;
    info.strSecondIdentity = m_SecondIdentity;
    if (GetTornellServices().showInfo)
        GetTornellServices().showInfo(info);
    return true;
}

bool CTornell::UpdateMenu(UINT nCommand) const
{
    const bool bReady = m_pChannel != nullptr && m_nIdentResult == IDENT_ACCEPTED;
    // Only the command at base + 1 also needs a port whose run state is idle; for the others an
    // accepted station with a channel is enough.
    if (nCommand != m_nCommandBase + 1)
        return bReady;
    if (!bReady)
        return false;
    for (const TornellPortState& port : m_Ports)
        if (port.nRunState == RUN_IDLE)
            return true;
    return false;
}

// ---- runs --------------------------------------------------------------------------

std::vector<STornellStep> CTornell::DegasSteps(const CDegasCond& conditions)
{
    return TakeSteps(conditions.GetCount(), [&](int i) {
        const WORD n = static_cast<WORD>(i);
        STornellStep step;
        step.nSoakTemperature = static_cast<int>(conditions.GetSoakTemp(n).GetValue());
        // Fractions are cut, not rounded, for the temperature and the rate: a ramp rate of 2.9 is
        // sent as 2.
        step.nRampRate = static_cast<std::uint16_t>(static_cast<int>(conditions.GetRampRate(n).GetDisplayValue()));
        step.nSoakTime = conditions.GetSoakTime(n).GetValue();
        return step;
    });
}

void CTornell::SendDegasProgram(int nPort)
{
    if (m_pChannel == nullptr || !IsPort(nPort))
        return;
    auto pSample = m_pSamples->GetSample(nPort);
    CDegasCond* pConditions = pSample != nullptr ? pSample->GetDegasCond() : nullptr;
    if (pConditions == nullptr)
        return;
    (void)m_pChannel->SendDegasProgram(nPort, DegasSteps(*pConditions));
    // The result of the send is ignored because a lost program is noticed later: the port stays
    // idle in START_SENT, and OnPortDone counts its records from this zero until it sends again.
    m_Retries[At(nPort)] = 0;
}

void CTornell::FinishPortSample(int nPort)
{
    auto pSample = m_pSamples->GetSample(nPort);
    if (pSample == nullptr)
        return;
    // The local pointer keeps the record alive while the array lets go of it. The save comes last,
    // so that the file no longer lists the finished run.
    pSample->EndDegas();
    m_pSamples->ClearSample(nPort);
    SaveSamples();
    if (m_pStatusWindow != nullptr)
        m_pStatusWindow->SetSampleText(nPort, CStr());
}

void CTornell::SaveSamples()
{
    // A failed save is posted by the file layer; the ports keep their
    // records in memory and the next change saves them again.
    (void)m_pSamples->Save();
}

void CTornell::ResetPort(int nPort, bool bFull)
{
    if (!IsPort(nPort))
        return;
    TornellPortState& port = m_Ports[At(nPort)];
    m_StartStates[At(nPort)] = START_NONE;
    port.nSetPoint = 0;
    port.nRunState = RUN_IDLE;
    port.nStep = 0;
    port.nSoakValue = 0;
    port.strStatus.LoadResString(IDS_PORT_IDLE);
    port.nMessageKind = MSG_NONE;
    port.nMessageStep = 0;
    port.nMessageMinutes = 0;
    // Temperature and valve are measured values that stay true when a run ends, so only a full
    // reset, made for a new connection, clears them.
    if (bFull) {
        port.nTemperature = 0;
        port.nValve = 0;
    }
}

// ---- identification --------------------------------------------------------------------

bool CTornell::OnIdentify(const CStr& second, const CStr& first, const CStr& serial)
{
    m_SecondIdentity = second;
    m_FirstIdentity = first;
    // An empty serial does not erase one learned earlier, so titles and messages can still name
    // the station.
    if (!serial.IsEmpty())
        m_Serial = serial;
    (void)SystemLogWrite(Now(), CStr(MakeFormatFromId(IDS_IDENTIFIED) % m_Serial));
    CStr message;
    if (second.IsEmpty()) {
        m_nIdentResult = IDENT_REJECTED;
        message = m_Serial.IsEmpty() ? CStr(MakeFormatFromId(IDS_BAD_MODEL) % m_nStationNumber)
                                     : CStr(MakeFormatFromId(IDS_BAD_MODEL_SERIAL) % m_nStationNumber % m_Serial);
    } else if (second.Find(u"Rux") < 0) {
        m_nIdentResult = IDENT_REJECTED;
        message = m_Serial.IsEmpty() ? CStr(MakeFormatFromId(IDS_NOT_RUX) % m_nStationNumber)
                                     : CStr(MakeFormatFromId(IDS_NOT_RUX_SERIAL) % m_nStationNumber % m_Serial);
    } else {
        m_nIdentResult = IDENT_ACCEPTED;
    }
    const bool bNetwork = m_pChain != nullptr && m_pChain->IsNetworked();
    // On a networked chain a refusal is posted only if the station was accepted at least once
    // before; until then it is refused silently. On a serial link each refusal is posted.
    if (!message.IsEmpty() && (!bNetwork || m_bIdentifiedBefore))
        LogPostError(message);
    if (m_nIdentResult != IDENT_ACCEPTED)
        return false;
    if (!m_bIdentifiedBefore) {
        m_bIdentifiedBefore = true;
        OnFirstIdentify();
    }
    if (m_pChain != nullptr)
        m_pChain->Supervise(true);
    return true;
}

void CTornell::OnFirstIdentify()
{
    // A sample present at the first identification belongs to a run recorded earlier, so the
    // window opens by itself to show it. One such port is enough.
    for (int nPort = 0; nPort < kPortCount; ++nPort)
        if (m_pSamples->GetSample(nPort) != nullptr) {
            (void)ShowStatusWindow();
            return;
        }
}

void CTornell::OnLost()
{
    // Only the flag is set; samples and port states stay, so the runs can be followed further once
    // the station answers again.
    m_bLost = true;
}

// ---- status records -----------------------------------------------------------------------

void CTornell::OnReadings(int nPort, std::uint16_t nTemperature, std::uint16_t nSetPoint, bool bValveOpen)
{
    if (!IsPort(nPort))
        return;
    TornellPortState& port = m_Ports[At(nPort)];
    // The window is called only for values that changed, which spares it a redraw on each poll.
    // Supervise below is called for every record, changed or not.
    if (port.nTemperature != nTemperature) {
        port.nTemperature = nTemperature;
        if (m_pStatusWindow != nullptr)
            m_pStatusWindow->SetTemperature(nPort, nTemperature);
    }
    if (port.nSetPoint != nSetPoint) {
        port.nSetPoint = nSetPoint;
        if (m_pStatusWindow != nullptr)
            m_pStatusWindow->SetSetPoint(nPort, nSetPoint);
    }
    const WORD nValve = bValveOpen ? 1 : 0;
    if (port.nValve != nValve) {
        port.nValve = nValve;
        if (m_pStatusWindow != nullptr)
            m_pStatusWindow->SetValve(nPort, nValve);
    }
    if (m_pChain != nullptr)
        m_pChain->Supervise(true);
}

void CTornell::ShowStatusText(int nPort)
{
    if (m_pStatusWindow != nullptr)
        m_pStatusWindow->SetStatusText(nPort, m_Ports[At(nPort)].strStatus);
}

void CTornell::OnIdle(int nPort)
{
    if (!IsPort(nPort))
        return;
    // A port with a start pending still reports idle until the program takes hold. Taking that for
    // the end of a run would close the sample that was just stored.
    if (m_StartStates[At(nPort)] != START_NONE)
        return;
    const bool bHasSample = m_pSamples->GetSample(nPort) != nullptr;
    // Nothing changes for a port that was idle already, unless it still holds a sample: then the
    // run ended unobserved and its record has to be closed.
    if (m_Ports[At(nPort)].nRunState == RUN_IDLE && !bHasSample)
        return;
    if (bHasSample)
        FinishPortSample(nPort);
    ResetPort(nPort, false);
    ShowStatusText(nPort);
}

void CTornell::OnRamp(int nPort, std::uint16_t nStep)
{
    if (!IsPort(nPort))
        return;
    TornellPortState& port = m_Ports[At(nPort)];
    // The same step reported again changes nothing. The text is built once per step, so it must
    // not contain values that vary within a ramp.
    if (port.nRunState == RUN_RAMP && port.nStep == nStep)
        return;
    port.nRunState = RUN_RAMP;
    port.nStep = nStep;
    port.strStatus.Empty();
    auto pSample = m_pSamples->GetSample(nPort);
    const CDegasCond* pConditions = pSample != nullptr ? pSample->GetDegasCond() : nullptr;
    // The station counts steps from 0 and the text from 1: step 1 of a 3-step program reads as 2
    // of 3. Without conditions, or with a step beyond them, the status stays blank.
    if (pConditions != nullptr && nStep < pConditions->GetCount())
        port.strStatus = CStr(MakeFormatFromId(IDS_PORT_RAMP) % (nStep + 1) % pConditions->GetCount() %
                              WithUnits(pConditions->GetSoakTemp(nStep)) %
                              RampRate(pConditions->GetRampRate(nStep)));
    ShowStatusText(nPort);
}

void CTornell::OnSoak(int nPort, std::uint16_t nStep, std::uint16_t nSoakValue)
{
    if (!IsPort(nPort))
        return;
    TornellPortState& port = m_Ports[At(nPort)];
    // Unlike in a ramp, the soak value is part of the comparison, because the text shows it and
    // has to follow it.
    if (port.nRunState == RUN_SOAK && port.nStep == nStep && port.nSoakValue == nSoakValue)
        return;
    port.nRunState = RUN_SOAK;
    port.nStep = nStep;
    port.nSoakValue = nSoakValue;
    port.strStatus.Empty();
    auto pSample = m_pSamples->GetSample(nPort);
    const CDegasCond* pConditions = pSample != nullptr ? pSample->GetDegasCond() : nullptr;
    if (pConditions != nullptr && nStep < pConditions->GetCount())
        port.strStatus = CStr(MakeFormatFromId(IDS_PORT_SOAK) % (nStep + 1) % pConditions->GetCount() %
                              WithUnits(pConditions->GetSoakTemp(nStep)) % nSoakValue);
    ShowStatusText(nPort);
}

void CTornell::OnComplete(int nPort)
{
    if (!IsPort(nPort))
        return;
    TornellPortState& port = m_Ports[At(nPort)];
    // The sample is not closed here; it stays with the port until OnIdle or OnPortDone finishes
    // it.
    if (port.nRunState == RUN_COMPLETE)
        return;
    port.nRunState = RUN_COMPLETE;
    port.strStatus.LoadResString(IDS_PORT_COMPLETE);
    ShowStatusText(nPort);
}

// ---- messages ----------------------------------------------------------------------------

bool CTornell::NewMessage(int nPort, int nKind, WORD nMinutes, WORD nStep)
{
    TornellPortState& port = m_Ports[At(nPort)];
    // Tells a new message from a repeat by kind and minutes, and for MSG_S by step too. Message F
    // at minute 12 is new the first time and a repeat the second time; after OnNoMessage has reset
    // the kind, the same report counts as new again.
    const bool bNew = port.nMessageKind != nKind || port.nMessageMinutes != nMinutes ||
                      (nKind == MSG_S && port.nMessageStep != nStep);
    port.nMessageKind = nKind;
    port.nMessageMinutes = nMinutes;
    if (nKind == MSG_S)
        port.nMessageStep = nStep;
    return bNew;
}

void CTornell::LogMessage(int nPort, WORD nMinutes, const CStr& text)
{
    // The entry carries the station's minutes rather than the time of arrival. Without a sample
    // there is no log to put it in and the text is dropped.
    if (auto pSample = m_pSamples->GetSample(nPort))
        pSample->AddLogEntryAt(nMinutes, text);
}

void CTornell::Acknowledge(int nPort)
{
    if (m_pChannel != nullptr)
        (void)m_pChannel->ClearMessage(nPort);
}

void CTornell::OnNoMessage(int nPort)
{
    if (IsPort(nPort))
        m_Ports[At(nPort)].nMessageKind = MSG_NONE;
}

void CTornell::OnStepMessage(int nPort, std::uint16_t nStep, std::uint16_t nMinutes)
{
    if (!IsPort(nPort))
        return;
    if (NewMessage(nPort, MSG_S, nMinutes, nStep)) {
        auto pSample = m_pSamples->GetSample(nPort);
        const CDegasCond* pConditions = pSample != nullptr ? pSample->GetDegasCond() : nullptr;
        if (pConditions != nullptr && nStep < pConditions->GetCount())
            LogMessage(nPort, nMinutes,
                       CStr(MakeFormatFromId(IDS_MSG_STEP) % (nStep + 1) % pConditions->GetCount() %
                            WithUnits(pConditions->GetSoakTemp(nStep)) % RampRate(pConditions->GetRampRate(nStep)) %
                            WithUnits(pConditions->GetSoakTime(nStep))));
    }
    // Sent for repeats too, because the result of an earlier clear command is not checked and that
    // command may have been dropped.
    Acknowledge(nPort);
}

void CTornell::OnMessageF(int nPort, std::uint16_t nMinutes)
{
    if (!IsPort(nPort))
        return;
    if (NewMessage(nPort, MSG_F, nMinutes))
        LogMessage(nPort, nMinutes, CStr().LoadResString(IDS_MSG_F));
    Acknowledge(nPort);
}

void CTornell::OnMessageT(int nPort, std::uint16_t nMinutes, std::uint16_t nTemperature1,
                          std::uint16_t nTemperature2)
{
    if (!IsPort(nPort))
        return;
    if (NewMessage(nPort, MSG_T, nMinutes)) {
        const CStr t1 = Temperature(nTemperature1);
        const CStr t2 = Temperature(nTemperature2);
        LogMessage(nPort, nMinutes, CStr(MakeFormatFromId(IDS_MSG_T) % (nPort + 1) % t1 % t2));
        // The error is posted even when the port has no sample, in which case LogMessage leaves no
        // trace.
        LogPostError(CStr(MakeFormatFromId(IDS_POST_T) % m_nStationNumber % (nPort + 1) % t1 % t2));
    }
    Acknowledge(nPort);
}

void CTornell::OnMessageE(int nPort, std::uint16_t nMinutes)
{
    if (!IsPort(nPort))
        return;
    if (NewMessage(nPort, MSG_E, nMinutes)) {
        LogMessage(nPort, nMinutes, CStr().LoadResString(IDS_MSG_E));
        LogPostError(CStr(MakeFormatFromId(IDS_POST_E) % m_nStationNumber));
    }
    Acknowledge(nPort);
}

void CTornell::OnMessageK(int nPort, std::uint16_t nMinutes)
{
    if (!IsPort(nPort))
        return;
    // This message names the port counted from 0.
    if (NewMessage(nPort, MSG_K, nMinutes))
        LogMessage(nPort, nMinutes, CStr(MakeFormatFromId(IDS_MSG_K) % nPort));
    Acknowledge(nPort);
}

void CTornell::OnMessageC(int nPort, std::uint16_t nMinutes)
{
    if (!IsPort(nPort))
        return;
    if (NewMessage(nPort, MSG_C, nMinutes)) {
        LogMessage(nPort, nMinutes, CStr(MakeFormatFromId(IDS_MSG_C) % (nPort + 1)));
        // The mark stays with the sample, so it outlives the port's message state, which the next
        // OnNoMessage or reset clears.
        if (auto pSample = m_pSamples->GetSample(nPort))
            pSample->SetMessageCSeen();
    }
    Acknowledge(nPort);
}

// ---- end of a port record ----------------------------------------------------------------

void CTornell::OnPortDone(int nPort)
{
    if (!IsPort(nPort))
        return;
    const std::size_t p = At(nPort);
    const TornellPortState& port = m_Ports[p];
    const bool bIdle = port.nRunState == RUN_IDLE;
    const bool bHasSample = m_pSamples->GetSample(nPort) != nullptr;
    // An idle port gives up its sample only when no message is open and no start is pending.
    // Otherwise, a port seen running after START_SENT has taken its program, and the start is
    // over.
    if (bIdle && port.nMessageKind == MSG_NONE && m_StartStates[p] == START_NONE && bHasSample)
        FinishPortSample(nPort);
    else if (m_StartStates[p] == START_SENT && !bIdle)
        m_StartStates[p] = START_NONE;
    if (m_StartStates[p] == START_SENT) {
        ++m_Retries[p];
        // Each record that still finds the port idle counts as one. The program is sent again on
        // record kStartRetries + 1, and SendDegasProgram sets the count back to 0, so the attempts
        // go on at that interval until the port runs or the start state changes.
        if (m_Retries[p] > kStartRetries)
            SendDegasProgram(nPort);
    }
    // A port running without a sample has no conditions and no log here, so its run is cancelled.
    // This repeats with each record until the port reports idle or gets a sample.
    if (!bIdle && m_pSamples->GetSample(nPort) == nullptr)
        (void)Cancel(nPort);
}
