/*
 * Starts the networked degas units one after another and takes each from connection to service.
 * CInstInitKex makes the configuration, the unit object and the physical layer, then stacks the
 * data link and the start-up check on it; when that check succeeds, CInstInitInitKex asks the unit
 * for its calibration and status in a fixed sequence and hands over a finished instrument. Each
 * unit passes the chain on once, whether it succeeds, fails or is still waiting for a connection.
 * Failed units are removed later, from the timer.
 */
#include "degas/unit/InstInitKex.h"

#include <utility>

#include "comm/CommDataLink.h"
#include "comm/CommTiming.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "core/RestartCounter.h"
#include "core/SettingsFile.h"
#include "degas/DegasMessageTexts.h"
#include "degas/unit/DegixChain.h"
#include "degas/unit/DemoPhysicalKex.h"
#include "degas/unit/InstConfigKex.h"
#include "degas/unit/InstrumentSystemKex.h"
#include "degas/unit/ScrDGXSteps.h"
#include "instrument/InstInitStartup.h"
#include "instrument/ScrCommTransport.h"
#include "instrument/WireBytes.h"

namespace {

// The restart task is bracketed by this call and EndTask; an installed service replaces the
// built-in counter in either one separately.
void BeginTask()
{
    auto& services = GetUnitTableServices();
    if (services.restartTaskBegin)
        services.restartTaskBegin();
    else
        RestartTaskBegin();
}

void EndTask()
{
    auto& services = GetUnitTableServices();
    if (services.restartTaskEnd)
        services.restartTaskEnd();
    else
        RestartTaskEnd();
}

// Byte offset in the calibration block of the 32-bit value that OnCalibration requires to be zero.
constexpr DWORD kModeOffset = 64;

} // namespace

SDegasStartServices& GetDegasStartServices()
{
    static SDegasStartServices services;
    return services;
}

// ---- the chain ------------------------------------------------------------------------------

void CInstInitKex::RegisterStartup()
{
    CInitStartupType* pTable = GetInitStartupType(kPrepUnitTable);
    if (pTable == nullptr)
        return;
    // The units' script kind is filled before the first unit starts.
    const std::function<void()>& install = GetDegasStartServices().installScriptKind;
    pTable->StartUnits(&CInstInitKex::StartUnit, install ? install : std::function<void()>(&RegisterDegixScriptKind),
                       kMaximumUnits);
}

// A number past the configured count ends the chain. With two units configured, unit 2 calls
// StartUnit(3), which makes nothing and closes the restart task.
void CInstInitKex::StartUnit(int nUnit)
{
    CInitStartupType* pTable = GetInitStartupType(kPrepUnitTable);
    if (pTable == nullptr || nUnit > pTable->GetConfiguredCount()) {
        EndTask();
        return;
    }
    // The unit object owns the set-up object from here on.
    auto* pSetup = new CInstInitKex(nUnit, false);
    if (GetDegasStartServices().onSetupCreated)
        GetDegasStartServices().onSetupCreated(pSetup);
}

void CInstInitKex::RequestRestart(int nUnit)
{
    CInitStartupType* pTable = GetInitStartupType(kPrepUnitTable);
    if (pTable == nullptr)
        return;
    // A maximum of 0 is taken to mean that the table has not read its count yet, so it is read
    // before the reread that leads to RestartUnit.
    if (pTable->GetMaximumCount() == 0)
        pTable->ReadUnitCount(kMaximumUnits);
    pTable->RereadUnitCount([](short n) { RestartUnit(n); }, nUnit);
}

void CInstInitKex::RestartUnit(int nUnit)
{
    CInitStartupType* pTable = GetInitStartupType(kPrepUnitTable);
    if (pTable == nullptr || nUnit > pTable->GetConfiguredCount() || nUnit < 1)
        return;
    // The task begins only after the range checks, so a rejected number leaves none open. It ends
    // when this unit advances its chain or is removed, without starting the unit after it.
    BeginTask();
    auto* pSetup = new CInstInitKex(nUnit, true);
    if (GetDegasStartServices().onSetupCreated)
        GetDegasStartServices().onSetupCreated(pSetup);
}

// ---- one unit -------------------------------------------------------------------------------

CInstInitKex::CInstInitKex(int nUnit, bool bRestart) : m_nUnit(static_cast<std::int16_t>(nUnit)), m_bRestart(bRestart)
{
    m_Timer.SetHandler(this);
    RegisterDegasMessageTexts();
    m_pConfig = CreateConfigKex(nUnit);
    m_pSystem = new CInstrumentSystemKex(this, m_pConfig);
    auto& services = GetDegasStartServices();
    m_pProgress = services.makeProgress ? services.makeProgress(this) : std::make_unique<CInstInitProgressKex>();
    if (m_pProgress)
        m_pProgress->SetTitle(CStr(MakeFormatFromId(IDS_TITLE) % GetUnitName()));
    SetProgressText(IDS_PROGRESS_START);
    // A demonstration unit has nothing to connect to, so its link stack is built at once and no
    // connection timer runs.
    if (m_pConfig->IsDemo()) {
        auto pDemo = std::make_unique<CDemoPhysicalKex>();
        CCommPhysical* pLayer = pDemo.get();
        m_pPhysical = std::move(pDemo);
        BuildLinkStack(pLayer);
        return;
    }
    auto pTcp = std::make_unique<CCommPhysicalTCP>(this);
    CCommPhysicalTCP* pLayer = pTcp.get();
    m_pPhysical = std::move(pTcp);
    // State and timer are set before the announcement starts. OnConnected changes the one and
    // cancels the other, so setting them afterwards could undo a connection reported during the
    // call.
    m_nState = kAwaitingConnection;
    m_Timer.Start(NCommTiming::Scaled(kConnectWait));
    // The unit's address settings with its own "TCPPort" (1040 unless set).
    STcpLinkAddresses addresses = ReadUnitTcpLink(*m_pConfig, CStr(u"Kex"));
    addresses.nPort = CCommPhysicalTCP::ReadTcpPort(CSettingsFile(m_pConfig->GetSettingsFileSpec()),
                                                    m_pConfig->GetUnitName());
    pLayer->SetAddresses(addresses.strModel, addresses.strSerial, addresses.strAddress, addresses.nPort,
                         addresses.strLocalAddress);
    pLayer->StartAnnouncement();
}

// The TCP layer is detached first so that it cannot call back into an object being destroyed. The
// rest goes from the top of the stack down, because each part works through the one below it:
// initialisation, start-up check, data link, physical layer.
CInstInitKex::~CInstInitKex()
{
    m_Timer.Cancel();
    if (auto* pTcp = dynamic_cast<CCommPhysicalTCP*>(m_pPhysical.get()))
        pTcp->DetachNotify();
    m_pInit.reset();
    m_pStartup.reset();
    m_pLink.reset();
    m_pPhysical.reset();
    m_pProgress.reset();
}

// Called from the constructor for a demonstration unit and from OnConnected for a TCP unit. The
// start-up check gets this object as its receiver, and OnStartupDone carries on from there.
void CInstInitKex::BuildLinkStack(CCommPhysical* pLayer)
{
    m_pLink = std::make_unique<CCommDataLink>(pLayer);
    m_pStartup = std::make_unique<CInstInitStartup>(m_pLink.get(), this, m_pConfig);
    auto& services = GetDegasStartServices();
    if (services.firmwareFile)
        m_pStartup->CheckFirmware(services.firmwareFile(*m_pConfig));
    else
        m_pStartup->CheckFirmware();
}

CStr CInstInitKex::GetUnitName() const { return m_pConfig ? m_pConfig->GetDisplayName() : CStr(); }

UINT CInstInitKex::GetFirmwareQuestionId(const CStr&, const CStr&) { return IDS_FIRMWARE_QUESTION; }

void CInstInitKex::SetProgressText(UINT nStringId)
{
    if (m_pProgress)
        m_pProgress->SetProgress(CStr(MakeFormatFromId(nStringId)));
}

void CInstInitKex::ShowIdentityText(const CStr& text)
{
    if (m_pProgress)
        m_pProgress->SetIdentity(text);
}

void CInstInitKex::ShowFirmwareText(const CStr& text)
{
    if (m_pProgress)
        m_pProgress->SetFirmware(text);
}

void CInstInitKex::ShowProgressText(UINT nStringId) { SetProgressText(nStringId); }

void* CInstInitKex::GetDialogWindow() { return m_pProgress ? m_pProgress->GetWindow() : nullptr; }

void CInstInitKex::CloseStartupDialog() { m_pProgress.reset(); }

void CInstInitKex::PostUnitMessage(UINT nStringId)
{
    const CStr text(MakeFormatFromId(nStringId) % GetUnitName());
    auto& services = GetDegasStartServices();
    if (services.post)
        services.post(text);
    else
        LogPostMessage(text);
}

// The connection may arrive after the wait has run out and the next units have started. The steps
// are the same then, since AdvanceChain ignores a second call.
void CInstInitKex::OnConnected(CCommPhysicalTCP* pLayer)
{
    m_nState = kRunning;
    m_Timer.Cancel();
    pLayer->DetachNotify();
    SetProgressText(IDS_PROGRESS_START);
    BuildLinkStack(pLayer);
}

// Two messages result: the connection failure here and the general unit failure from
// OnStartupFailed.
void CInstInitKex::OnFailed(CCommPhysicalTCP* pLayer, int)
{
    pLayer->DetachNotify();
    PostUnitMessage(IDS_CONNECT_FAILED);
    OnStartupFailed();
}

void CInstInitKex::OnClosed(CCommPhysicalTCP*) {}

void CInstInitKex::OnStartupDone(bool bStarted)
{
    if (!bStarted) {
        OnStartupFailed();
        return;
    }
    // An earlier initialisation is destroyed before the new one is made, so that two never use the
    // link's channels together.
    m_pInit.reset();
    m_pInit = std::make_unique<CInstInitInitKex>(m_pLink.get(), this, m_pSystem, m_pConfig);
    m_pInit->Begin();
}

// Only marks the unit and starts the timer. The caller can be an object that removal destroys,
// such as the TCP layer in OnFailed, so deleting the unit here would pull it away beneath its own
// call. The state check keeps repeated failures from posting again or restarting the delay.
void CInstInitKex::OnStartupFailed()
{
    if (m_nState == kFailed)
        return;
    PostUnitMessage(IDS_UNIT_FAILED);
    m_nState = kFailed;
    m_Timer.Start(kRemovalDelay);
}

bool CInstInitKex::OnLinkTimeout(unsigned nRetryCount)
{
    // The test is strict: a retry count equal to kMaxLinkTimeouts is still tolerated, and the next
    // one fails the unit. Once it has failed, further timeouts are ignored.
    if (nRetryCount > kMaxLinkTimeouts && m_nState != kFailed) {
        PostUnitMessage(IDS_LINK_LOST);
        if (m_pSystem != nullptr)
            m_pSystem->WriteLogMessage(CStr(MakeFormatFromId(IDS_LINK_LOST) % GetUnitName()));
        OnStartupFailed();
    }
    return false;
}

// The flag is set before StartUnit, which constructs the next unit within this call. It also lets
// the connection timeout and a later success both call here while starting the next unit only
// once.
void CInstInitKex::AdvanceChain()
{
    if (m_bChainAdvanced)
        return;
    m_bChainAdvanced = true;
    if (m_bRestart)
        EndTask();
    else
        StartUnit(m_nUnit + 1);
}

void CInstInitKex::OnInitialised()
{
    m_bInService = true;
    // Table slots count from 0 and units from 1, so unit 1 takes slot 0.
    RegisterUnit(kPrepUnitTable, m_nUnit - 1, m_pSystem);
    CloseStartupDialog();
    m_pSystem->WriteLogMessage(CStr(MakeFormatFromId(IDS_UNIT_READY) % GetUnitName()));
    AdvanceChain();
}

// A refused unit is not entered in the unit table, but the units after it still get their turn.
void CInstInitKex::OnCalibrationRefused() { AdvanceChain(); }

void CInstInitKex::OnTimeOut()
{
    switch (m_nState) {
    // The chain may still be waiting for this unit. If unit 2 fails during start-up, StartUnit(3)
    // runs here; if it fails after reaching service, the flag is already set and nothing more is
    // started.
    case kFailed: {
        // Everything below goes with the unit object: take what is needed
        // first.
        const bool bAdvance = !m_bChainAdvanced;
        const bool bRestart = m_bRestart;
        const int nUnit = m_nUnit;
        CInstrumentSystemKex* pSystem = m_pSystem;
        // A unit in service first leaves the table with its command popup;
        // its reconnect popup then takes the place.
        CInitStartupType* pTable = GetInitStartupType(kPrepUnitTable);
        // A unit the table holds must be closed through the table, which would otherwise keep a
        // pointer to a deleted object; one that never got that far is deleted directly.
        if (pTable != nullptr && pTable->HoldsUnit(pSystem))
            pTable->CloseUnit(pSystem, false);
        else
            delete pSystem;
        if (CDegixChain* pChain = CDegixChain::GetExisting())
            pChain->AddConnectMenu(nUnit);
        // From here on only the local copies may be used, because this object is already gone.
        if (bAdvance) {
            if (bRestart)
                EndTask();
            else
                StartUnit(nUnit + 1);
        }
        return;
    }
    case kAwaitingConnection:
        // The unit keeps waiting for its connection, but the units after it
        // start now.
        SetProgressText(IDS_PROGRESS_NO_CONNECTION);
        AdvanceChain();
        return;
    default:
        return;
    }
}

void CInstInitKex::WriteUnitInfo(std::u16string& text) const
{
    if (!m_pConfig)
        return;
    text += m_pConfig->GetReportedIdentity().ToU16String() + u"\n";
    text += m_pConfig->GetReportedFirmware().ToU16String() + u"\n";
    text += m_pConfig->GetNameText().ToU16String() + u"\n";
}

// ---- the initialisation ---------------------------------------------------------------------

CInstInitInitKex::CInstInitInitKex(CCommDataLink* pLink, CInstInitKex* pSetup, CInstrumentSystemKex* pSystem,
                                   std::shared_ptr<CInstConfigKex> pConfig)
    : CInstConfigData(pConfig), m_pSetup(pSetup), m_pSystem(pSystem), m_pConfig(std::move(pConfig))
{
    // The three front ends share one data link. They belong to this object until OnManualStatus
    // moves them into the instrument.
    m_pScript = std::make_unique<CScrCommTransport>(pLink, kScriptChannel);
    m_pOperation = std::make_unique<CComDGXOpFE>(pLink);
    m_pManual = std::make_unique<CComDGXManFE>(pLink);
    Register();
}

CInstInitInitKex::~CInstInitInitKex() = default;

// Ends the sequence by its step alone: every answer handler compares the step first, so an answer
// that arrives late finds no match and is dropped.
void CInstInitInitKex::Stop() { m_nStep = kStopped; }

void CInstInitInitKex::Begin()
{
    // Here and in the later handlers the step is set before the request is sent, so that an answer
    // delivered during the call is already expected.
    m_nStep = kOpening;
    if (!m_pOperation->Open(this))
        Stop();
}

void CInstInitInitKex::OnOpen(const BYTE*)
{
    if (m_nStep != kOpening)
        return;
    m_nStep = kReadingCalibration;
    if (!m_pOperation->ReadCalibration(0, this))
        Stop();
}

void CInstInitInitKex::OnCalibration(const BYTE* p72)
{
    if (m_nStep != kReadingCalibration)
        return;
    // The hook sees the block before the mode is tested, so it also receives the block of a unit
    // that is then refused.
    if (auto& hooks = GetDegasUnitHooks(); hooks.onCalibrationBlock)
        hooks.onCalibrationBlock(*m_pSystem, p72);
    if (NWire::GetI32(p72 + kModeOffset) != 0) {
        Stop();
        m_pSetup->OnCalibrationRefused();
        return;
    }
    m_nStep = kEndingInitialisation;
    if (!m_pOperation->EndInitialisation(this))
        Stop();
}

void CInstInitInitKex::OnInitialisationEnded()
{
    if (m_nStep != kEndingInitialisation)
        return;
    m_pScript->StartReporting();
    m_nStep = kReadingStatus;
    if (!m_pOperation->RequestStatus(this))
        Stop();
}

void CInstInitInitKex::OnStatus(const BYTE* p152)
{
    if (m_nStep != kReadingStatus)
        return;
    // The status is kept because the instrument is built from it only after the manual status has
    // arrived in a later call.
    std::copy(p152, p152 + sizeof m_Status, m_Status);
    m_nStep = kReadingManual;
    if (!m_pManual->RequestStatus(&m_ManualNotify))
        Stop();
}

void CInstInitInitKex::OnManualStatus(const BYTE* p192)
{
    if (m_nStep != kReadingManual)
        return;
    m_nStep = kDone;
    // The operation front end is about to move into the instrument and will outlive its use here,
    // so it must stop reporting to this object first.
    m_pOperation->Unregister(this);
    auto pInstrument = std::make_unique<CInstrumentDGX>(std::move(m_pScript), std::move(m_pOperation), m_Status,
                                                        std::move(m_pManual), p192, m_pConfig);
    // The unit object receives its instrument before OnInitialised enters it in the table and
    // starts the next unit, so it is complete when others can find it there.
    m_pSystem->OnConnected(std::move(pInstrument));
    m_pSetup->OnInitialised();
}
