/*
 * Brings the configured analyzer units up in a chain. StartAnalyzerUnit makes a set-up object
 * whose constructor builds the unit's system object, configuration, dialog and physical layer;
 * BuildLinkStack then runs the start-up channel, whose verdict arrives in OnStartupDone. From
 * there CInstInitInitHalden moves on by callbacks, from script channel to calibration to first
 * status, and ends in Finish. Success starts the next unit from Finish; failure goes through
 * OnStartupFailed and the timer, which removes the unit and then starts the next. A number above
 * the configured count ends the chain and clears the running flag that both entry points set.
 */
#include "app/analyzer/InstInitHalden.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "app/analyzer/AnalyzerSetup.h"
#include "app/analyzer/InstInitDialog.h"
#include "app/analyzer/InstrumentSystemHalden.h"
#include "calibration/CalInfo.h"
#include "comm/CommDataLink.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "core/RestartCounter.h"
#include "instrument/InstConfigHalden.h"
#include "instrument/InstInitStartup.h"
#include "instrument/ScrCommTransport.h"
#include "instrument/WireBytes.h"
#include "scripts/ScrInstrumentKind.h"
#include "sim/DemoPhysicalHalden.h"
#include "status/Instrument.h"

namespace {

constexpr UINT IDS_FIRMWARE_QUESTION = 4691;
// The smallest buffer handed to the instrument object. It also covers the busy bytes of the three
// ports, the last of which lies at 428.
constexpr DWORD kStatusReplySize = 516;

// Asks or reports through the replaceable service when one is set. Otherwise a yes/no question
// returns the user's answer, and a text of another kind is logged and answered with LOG_ANSWER_OK.
int Post(const CStr& text, int nKind, void* pParent = nullptr)
{
    auto& services = GetAnalyzerStartServices();
    if (services.post)
        return services.post(text, nKind, pParent);
    if (nKind == LOG_KIND_YESNO)
        return LogAskYesNo(text, pParent);
    LogPostMessage(text);
    return LOG_ANSWER_OK;
}

// Set by both entry points before they call StartAnalyzerUnit, because that call may itself end
// the chain; set afterwards, the flag would stay on with nothing running.
bool s_bChainRunning = false;

// Balances the begin call of BeginAnalyzerStartChain. The flag is cleared first, so that code run
// by the end call already sees the chain as finished.
void EndChain()
{
    s_bChainRunning = false;
    auto& services = GetUnitTableServices();
    if (services.restartTaskEnd)
        services.restartTaskEnd();
    else
        RestartTaskEnd();
}

} // namespace

SAnalyzerStartServices& GetAnalyzerStartServices()
{
    static SAnalyzerStartServices services;
    return services;
}

void StartAnalyzerUnits()
{
    CInitStartupType* pTable = GetInitStartupType(kAnalyzerTable);
    if (pTable == nullptr)
        return;
    pTable->StartUnits(
        [](int nUnit) {
            s_bChainRunning = true;
            StartAnalyzerUnit(nUnit);
        },
        &InstallHaldenScriptKind, kMaximumUnits);
    // With no unit configured there is nothing to start, so the user is offered the set-up
    // instead, or the replacement service runs.
    if (pTable->GetConfiguredCount() <= 0) {
        if (GetAnalyzerStartServices().onNoUnit)
            GetAnalyzerStartServices().onNoUnit();
        else
            NAnalyzerSetup::OfferSetupWithoutUnit();
    }
}

// The running operation is counted before the unit is started: if nUnit is above the configured
// count, StartAnalyzerUnit calls EndChain before it returns, and the end must find its begin.
void BeginAnalyzerStartChain(int nUnit)
{
    auto& services = GetUnitTableServices();
    if (services.restartTaskBegin)
        services.restartTaskBegin();
    else
        RestartTaskBegin();
    s_bChainRunning = true;
    StartAnalyzerUnit(nUnit);
}

bool IsAnalyzerStartRunning()
{
    return s_bChainRunning;
}

// Units count from 1. With two units configured, 1 and 2 each get a set-up object and 3 ends the
// chain, as does a null table.
void StartAnalyzerUnit(int nUnit)
{
    CInitStartupType* pTable = GetInitStartupType(kAnalyzerTable);
    if (pTable == nullptr || nUnit > pTable->GetConfiguredCount()) {
        EndChain();
        return;
    }
    // The unit's system object owns the set-up object from here on.
    auto* pSetup = new CInstInitHalden(nUnit);
    // Called after the constructor has returned, so a demonstration unit already has its link
    // stack by now, while a TCP unit has started its announcement.
    if (GetAnalyzerStartServices().onSetupCreated)
        GetAnalyzerStartServices().onSetupCreated(pSetup);
}

// ---- CCommInstInitDialog ------------------------------------------------------------

CCommInstInitDialog::CCommInstInitDialog(CInstInitHalden* pOwner, CStr strTitle)
    : m_pOwner(pOwner), m_Title(std::move(strTitle))
{
}

CCommInstInitDialog::~CCommInstInitDialog() = default;

void CCommInstInitDialog::SetFieldText(UINT nField, const CStr& text)
{
    switch (nField) {
    case kIdentityField:
        m_Identity = text;
        break;
    case kFirmwareField:
        m_Firmware = text;
        break;
    case kProgressField:
        m_Progress = text;
        break;
    // Another field id is ignored here, and GetFieldText answers an empty text for it.
    default:
        break;
    }
}

CStr CCommInstInitDialog::GetFieldText(UINT nField) const
{
    switch (nField) {
    case kIdentityField:
        return m_Identity;
    case kFirmwareField:
        return m_Firmware;
    case kProgressField:
        return m_Progress;
    default:
        return CStr();
    }
}

void CCommInstInitDialog::Cancel()
{
    // The owner deletes this dialog when it closes it.
    CInstInitHalden* pOwner = m_pOwner;
    // OnStartupFailed defers the removal to the timer, so the owner is still there for the second
    // call. That call deletes this dialog, so no member may be touched after it.
    pOwner->OnStartupFailed();
    pOwner->CloseStartupDialog();
}

// ---- CInstInitHalden ------------------------------------------------------------------

CInstInitHalden::CInstInitHalden(int nUnit) : m_nUnit(static_cast<std::int16_t>(nUnit))
{
    // The handler is set before the steps below that can start the timer.
    m_Timer.SetHandler(this);
    m_pSystem = new CInstrumentSystemHalden(this, nUnit);
    m_pConfig = CreateHaldenConfig(nUnit);
    m_pSystem->SetConfig(m_pConfig);
    // The title contains the unit's name, which GetUnitName reads from m_pConfig; shown before the
    // configuration is set, the dialog would have an empty name.
    ShowStartupDialog();
    if (m_pConfig->IsDemo()) {
        if (GetAnalyzerStartServices().onDemoUnit)
            GetAnalyzerStartServices().onDemoUnit(*m_pConfig);
        else
            (void)NAnalyzerSetup::MakeDemoUnitFiles(*m_pConfig);
        // The demonstration layer needs no connection, so the link stack is built within the
        // constructor and the state stays kNothingAwaited.
        auto pDemo = std::make_unique<CDemoPhysicalHalden>();
        CCommPhysical* pLayer = pDemo.get();
        m_pPhysical = std::move(pDemo);
        BuildLinkStack(pLayer);
        return;
    }
    // The option key decides which model name goes into the unit's TCP address settings.
    const CStr strModel(IsOptionKeyOn(CInstrumentSystemHalden::kOptionKeyHalvik) ? u"Halvik" : u"Halden");
    auto pTcp = std::make_unique<CCommPhysicalTCP>(this);
    CCommPhysicalTCP* pLayer = pTcp.get();
    m_pPhysical = std::move(pTcp);
    // State and timer are set before the announcement starts, so that the layer's answer finds
    // them in place.
    m_nState = kAwaitingConnection;
    m_Timer.Start(kConnectWait);
    // The unit's address settings with its own "TCPPort" (1040 unless set).
    if (m_pSystem != nullptr && m_pSystem->GetConfig()) {
        STcpLinkAddresses addresses = ReadUnitTcpLink(*m_pSystem->GetConfig(), strModel);
        addresses.nPort = CCommPhysicalTCP::ReadTcpPort(CSettingsFile(m_pSystem->GetConfig()->GetSettingsFileSpec()),
                                                        m_pSystem->GetConfig()->GetUnitName());
        pLayer->SetAddresses(addresses.strModel, addresses.strSerial, addresses.strAddress, addresses.nPort,
                             addresses.strLocalAddress);
    }
    // "LinkAcknowledged" 1 runs the data link's CRC, acknowledgements and
    // resends over TCP too (a test setting for links that lose frames).
    if (m_pSystem != nullptr && m_pSystem->GetConfig()) {
        // Left out, the setting reads 0 and the layer is marked reliable; a value other than 0
        // gives SetReliable(false).
        std::int16_t nAcknowledged = 0;
        m_pSystem->GetConfig()->ReadInt(CStr(u"LinkAcknowledged"), nAcknowledged, 0);
        pLayer->SetReliable(nAcknowledged == 0);
    }
    // Comes last, since the announcement works with the addresses and the reliability set above.
    pLayer->StartAnnouncement();
}

CInstInitHalden::~CInstInitHalden()
{
    if (GetAnalyzerStartServices().onSetupRemoved)
        GetAnalyzerStartServices().onSetupRemoved(this);
    // Stops the timer and the TCP notifications first, so that neither calls into this object
    // while its parts go.
    m_Timer.Cancel();
    if (auto* pTcp = dynamic_cast<CCommPhysicalTCP*>(m_pPhysical.get()))
        pTcp->DetachNotify();
    // Users go before what they use: the initialisation holds plain pointers to the device channel
    // and the link, these two channels point to the link, and the link points to the physical
    // layer.
    m_pInit.reset();
    m_pDevice.reset();
    m_pStartup.reset();
    m_pLink.reset();
    m_pPhysical.reset();
    m_pDialog.reset();
}

// Runs once the layer can carry frames: from the constructor for a demonstration unit, from
// OnConnected for TCP. m_pPhysical keeps owning the layer; the link gets a plain pointer.
void CInstInitHalden::BuildLinkStack(CCommPhysical* pLayer)
{
    m_pLink = std::make_unique<CCommDataLink>(pLayer);
    m_pDevice = std::make_unique<CDeviceHalden>(m_pLink.get(), m_pConfig);
    // This pointer stays usable after TakeDevice has moved the ownership to the instrument object.
    m_pDeviceRef = m_pDevice.get();
    m_pStartup = std::make_unique<CInstInitStartup>(m_pLink.get(), this, m_pConfig);
    m_pStartup->SetConfigControlIds(kAddressFieldId, kAddressButtonId, kBoardButtonId);
    auto& services = GetAnalyzerStartServices();
    if (services.firmwareFile)
        m_pStartup->CheckFirmware(services.firmwareFile(*m_pConfig));
    else
        m_pStartup->CheckFirmware();
}

// Leaves m_pDevice empty, so a second call returns null and the destructor no longer deletes the
// channel.
std::unique_ptr<CDeviceHalden> CInstInitHalden::TakeDevice()
{
    return std::move(m_pDevice);
}

CStr CInstInitHalden::GetUnitName() const
{
    return m_pConfig ? m_pConfig->GetDisplayName() : CStr();
}

// The same question is used whatever the two versions are.
UINT CInstInitHalden::GetFirmwareQuestionId(const CStr&, const CStr&)
{
    return IDS_FIRMWARE_QUESTION;
}

void CInstInitHalden::ShowStartupDialog()
{
    const CStr strTitle = FormatToStr(MakeFormatFromId(CCommInstInitDialog::IDS_TITLE) % GetUnitName());
    auto& services = GetAnalyzerStartServices();
    m_pDialog = services.makeDialog ? services.makeDialog(this, strTitle)
                                    : std::make_unique<CCommInstInitForm>(this, strTitle);
    // Must follow the assignment of m_pDialog, because SetProgressText drops its text while there
    // is no dialog.
    SetProgressText(IDS_PROGRESS_START);
}

void CInstInitHalden::SetProgressText(UINT nStringId)
{
    if (m_pDialog)
        m_pDialog->SetFieldText(CCommInstInitDialog::kProgressField, FormatToStr(MakeFormatFromId(nStringId)));
}

void CInstInitHalden::ShowIdentityText(const CStr& text)
{
    if (m_pDialog)
        m_pDialog->SetFieldText(CCommInstInitDialog::kIdentityField, text);
}

void CInstInitHalden::ShowFirmwareText(const CStr& text)
{
    if (m_pDialog)
        m_pDialog->SetFieldText(CCommInstInitDialog::kFirmwareField, text);
}

void CInstInitHalden::ShowProgressText(UINT nStringId)
{
    SetProgressText(nStringId);
}

void* CInstInitHalden::GetDialogWindow()
{
    return m_pDialog ? m_pDialog->GetWindow() : nullptr;
}

// Deletes the dialog. Texts sent later are dropped, GetDialogWindow answers null, and a second
// call does nothing.
void CInstInitHalden::CloseStartupDialog()
{
    m_pDialog.reset();
}

void CInstInitHalden::OnConnected(CCommPhysicalTCP* pLayer)
{
    m_nState = kNothingAwaited;
    m_Timer.Cancel();
    // The TCP layer stops reporting to this object here; trouble on the link then arrives through
    // OnLinkTimeout.
    pLayer->DetachNotify();
    SetProgressText(IDS_PROGRESS_START);
    BuildLinkStack(pLayer);
}

void CInstInitHalden::OnFailed(CCommPhysicalTCP* pLayer, int)
{
    pLayer->DetachNotify();
    OnStartupFailed();
}

void CInstInitHalden::OnClosed(CCommPhysicalTCP*) {}

void CInstInitHalden::OnStartupDone(bool bStarted)
{
    if (!bStarted) {
        OnStartupFailed();
        return;
    }
    // The handshake runs again whenever the link comes back (a connection
    // made again, a reset): a unit already initialised keeps its script
    // channel, instrument and windows, which a running analysis holds.
    if (m_pInit)
        return;
    m_pInit = std::make_unique<CInstInitInitHalden>(m_pLink.get(), m_pDeviceRef, this, m_pSystem, m_pConfig);
    m_pInit->Start();
}

void CInstInitHalden::OnStartupFailed()
{
    // Several paths can report the same failure, such as Cancel, the TCP layer and Finish. The
    // state lets the first one through, so the message is posted and the removal timed once.
    if (m_nState == kFailed)
        return;
    PostUnitMessage(IDS_UNIT_FAILED);
    m_nState = kFailed;
    m_Timer.Start(kRemovalDelay);
}

void CInstInitHalden::PostUnitMessage(UINT nStringId)
{
    Post(FormatToStr(MakeFormatFromId(nStringId) % GetUnitName()), LOG_KIND_MESSAGE);
}

// One timer serves several waits, and m_nState tells which of them has run out.
void CInstInitHalden::OnTimeOut()
{
    switch (m_nState) {
    case kFailed: {
        // Copied to a local because removing the system object deletes this object too; after
        // that, only locals may be used.
        const int nUnit = m_nUnit;
        // A unit already in the start-up table leaves it (and the menu bar)
        // through the table; either way this object goes with the unit.
        CInstrumentSystemHalden* pSystem = m_pSystem;
        CInitStartupType* pTable = GetInitStartupType(kAnalyzerTable);
        if (pTable != nullptr && pTable->HoldsUnit(pSystem))
            pTable->CloseUnit(pSystem, false);
        else
            delete pSystem;
        StartAnalyzerUnit(nUnit + 1);
        return;
    }
    // A long wait is not a failure: the progress text is set again, the timer is not restarted,
    // and the connection attempt goes on.
    case kAwaitingConnection:
        SetProgressText(IDS_PROGRESS_START);
        return;
    case kClosing:
        // The data link has returned from the call that gave up: close every
        // unit of this link (the last one deletes this object).
        ShutDownUnitObjects();
        return;
    default:
        return;
    }
}

bool CInstInitHalden::OnLinkTimeout(unsigned nRetryCount)
{
    // Counts 0 to 5 return false and leave the unit alone; from 6 on it is given up.
    if (nRetryCount < 6)
        return false;
    if (!m_bStarted) {
        // Not in the start-up table yet: nothing would close the unit and the
        // chain would wait forever. Give it up like any failed start-up.
        OnStartupFailed();
        return true;
    }
    // Further timeouts while closing do not restart the timer, so they cannot put the removal off.
    if (m_nState != kClosing) {
        m_nState = kClosing;
        m_Timer.Start(kRemovalDelay);
    }
    return true;
}

void CInstInitHalden::Finish(bool bReady)
{
    if (!bReady) {
        OnStartupFailed();
        return;
    }
    // From now on a lost link takes the closing path in OnLinkTimeout rather than that of a failed
    // start-up.
    m_bStarted = true;
    m_pSystem->AttachLogMonitor();
    CloseStartupDialog();
    m_pSystem->WriteLogMessage(FormatToStr(MakeFormatFromId(IDS_UNIT_READY) % GetUnitName()));
    // Passes the chain on: after unit 1 it starts unit 2, or ends the chain if 1 was the last.
    StartAnalyzerUnit(m_nUnit + 1);
}

// ---- CInstInitInitHalden --------------------------------------------------------------

constexpr int CInstInitInitHalden::kControllerKinds[];

CInstInitInitHalden::CInstInitInitHalden(CCommDataLink* pLink, CDeviceHalden* pDevice, CInstInitHalden* pSetup,
                                         CInstrumentSystemHalden* pSystem, std::shared_ptr<CInstConfigHalden> pConfig)
    : m_pSetup(pSetup), m_pSystem(pSystem), m_pConfig(std::move(pConfig)), m_pLink(pLink), m_pDevice(pDevice)
{
}

CInstInitInitHalden::~CInstInitInitHalden()
{
    // If the channel was not handed to the instrument, its pointer to this object is cleared
    // before the channel is deleted.
    if (m_pScript)
        m_pScript->SetInitNotifier(nullptr);
    m_pScript.reset();
}

void CInstInitInitHalden::Start()
{
    m_pScript = std::make_unique<CScrCommTransport>(m_pLink, kScriptChannel);
    m_pScriptRef = m_pScript.get();
    m_pScript->SetInitNotifier(this);
    // Set before reporting starts, so that the channel's report finds one item outstanding.
    m_nPending = 1;
    m_pScript->StartReporting();
}

void CInstInitInitHalden::OnItemReady(CInitItem*)
{
    // The report that brings the count from 1 to 0 goes on to the calibration; later ones find 0
    // and are ignored.
    if (m_nPending <= 0 || --m_nPending > 0)
        return;
    SendCalibrationAtConnect(*m_pConfig, *m_pDevice, this);
}

void CInstInitInitHalden::OnCalibrationAccepted()
{
    m_pDevice->RequestStatus(this);
}

// Looks at one byte per port, at 320 + 52 * port + 4, that is 324, 376 and 428. Offsets beyond the
// data are skipped, so a short status counts as not busy.
bool CInstInitInitHalden::IsAnyPortBusy(const BYTE* pData, DWORD nSize)
{
    for (DWORD nPort = 0; nPort < 3; ++nPort) {
        const DWORD at = kInstrumentPart + nPort * kPortRecord + 4;
        if (at < nSize && pData[at] != 0)
            return true;
    }
    return false;
}

void CInstInitInitHalden::OnStatus(const BYTE* pData, DWORD nSize)
{
    // Done for every status, not just the first. The value takes bytes 304 to 307, hence the least
    // size of 308.
    if (pData != nullptr && nSize >= 308)
        m_pConfig->SetInitialized(NWire::GetU32(pData + 304) != 0);
    if (m_nState != 0)
        return;
    // Leaves state 0 before anything is built, so that a status arriving meanwhile, for instance
    // while the question below is open, does not build the unit twice.
    m_nState = 1;
    const int nUnit = m_pSetup->GetUnitNumber();
    // Slots count from 0, so unit 1 takes slot 0. Once registered, a unit that is refused below is
    // removed through the table by OnTimeOut.
    RegisterUnit(kAnalyzerTable, nUnit - 1, m_pSystem);

    // The instrument object reads a whole status reply.
    std::vector<BYTE> reply(std::max<DWORD>(nSize, kStatusReplySize), 0);
    // The buffer starts as zeros: a reply of 400 bytes leaves 400 to 515 zero, while one of 600 is
    // kept whole.
    if (pData != nullptr)
        std::memcpy(reply.data(), pData, nSize);
    // The instrument takes the channel over, so this object stops listening to it first.
    std::unique_ptr<CScrCommTransport> pScript = std::move(m_pScript);
    if (pScript)
        pScript->SetInitNotifier(nullptr);
    m_pSystem->SetInstrument(
        std::make_unique<CInstrument>(m_pSetup->TakeDevice(), reply.data(), std::move(pScript), m_pConfig));
    CInstrument* pInstrument = m_pSystem->GetInstrument();

    // The controllers borrow the sources, channel and device of the instrument, so they can be
    // made only after SetInstrument.
    for (int nKind : kControllerKinds) {
        SAnalysisControllerArgs args;
        args.pConfig = m_pSystem->GetHaldenConfig();
        args.pManual = pInstrument->GetManualSource();
        args.pStatus = pInstrument->GetStatusSource();
        args.pScript = pInstrument->GetScriptChannel();
        args.pEventLog = m_pSystem->GetInstLog();
        args.pInstrumentConfig = pInstrument->GetConfig();
        args.nKind = nKind;
        args.pWindowUnit = m_pSystem->GetWindowUnit();
        args.pDevice = pInstrument->GetDevice();
        if (!pInstrument->GetDiagDataList().empty())
            args.pDiag = pInstrument->GetDiagData();
        args.pLiveLog = m_pSystem->GetLogMonitor();
        m_pSystem->AddController(MakeAnalysisController(args));
    }

    // Asks before taking over an analyzer that reports a busy port while the configuration does
    // not count as busy. An answer other than yes gives the unit up; yes sends the take-over
    // command and goes on.
    if (IsAnyPortBusy(reply.data(), static_cast<DWORD>(reply.size())) && !m_pConfig->IsBusy()) {
        const CStr text = FormatToStr(MakeFormatFromId(IDS_PORT_BUSY) % m_pConfig->GetDisplayName());
        if (Post(text, LOG_KIND_YESNO, m_pSetup->GetDialogWindow()) != LOG_ANSWER_YES) {
            m_nState = 3;
            m_pSetup->Finish(false);
            return;
        }
        m_pSetup->SetProgressText(IDS_TAKING_OVER);
        pInstrument->GetDevice()->SendRunControl26(kTakeOverMask);
    }
    m_nState = 3;
    pInstrument->StartPolling();
    m_pSetup->Finish(true);
}
