/*
 * Holds what belongs to one running analyzer unit and ties the lifetimes together. The
 * configuration is set first; SetInstrument then makes the objects that work on the instrument's
 * sources and registers functions that create the windows' views, which look the instrument up
 * through the unit when called. AttachLogMonitor is a separate, later step. Incoming log records
 * pass through FormatAnalyzerLogRecord, which makes one text and sends it to the targets chosen by
 * the record's flags. The destructor takes the parts down so that users go before the instrument
 * they read.
 */
#include "app/analyzer/InstrumentSystemHalden.h"
#include "core/Seams.h"

#include "status/StatusSrc.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "calibration/CalInfo.h"
#include "calibration/editors/CalSystem.h"
#include "core/Defaults.h"
#include "core/Format.h"
#include "core/OptionKeys.h"
#include "instrument/InstConfigHalden.h"
#include "instrument/WireBytes.h"
#include "logs/InstLog.h"
#include "manualcontrol/editors/ManualControlViewHalden.h"
#include "platform/ui/Wnd.h"
#include "scripts/ScrAnlScript.h"
#include "scripts/ScrLogMonitor.h"
#include "servicetest/editors/ServiceTestController.h"
#include "status/editors/DiagViewHalvik.h"
#include "status/Instrument.h"
#include "status/editors/AllReadingsView.h"
#include "status/editors/FullStatusView.h"
#include "status/editors/LastPointStatusView.h"
#include "status/editors/StatusButtonView.h"
#include "ui/DialogFonts.h"
#include "ui/statemachine/InstrumentSystemFrame.h"

CPrepStationLink::~CPrepStationLink() = default;

namespace {

PrepStationLinkFactory& PrepFactory()
{
    static PrepStationLinkFactory factory;
    return factory;
}

constexpr int kOptionKeyPrepStation = 21;
constexpr int kAnalyzerTableIndex = 0;
// "All Readings - <unit>".
constexpr DWORD kAllReadingsTitle = 4964;

// The cast goes through the base because the pointer was stored as a base pointer; a direct cast
// from void* would give a wrong address if the base part did not lie at the start of the object.
// Null stays null.
CInstrumentSystemHalden* UnitOf(void* pContext)
{
    // The windows are given the unit's base part as their context.
    return static_cast<CInstrumentSystemHalden*>(static_cast<CInstrumentSystemBase*>(pContext));
}

// Null when there is no unit or the unit has no instrument yet; most view functions below then
// create no view.
CInstrument* InstrumentOf(void* pContext)
{
    CInstrumentSystemHalden* pUnit = UnitOf(pContext);
    return pUnit ? pUnit->GetInstrument() : nullptr;
}

CWnd* CreateManualControlView(void* pContext, CInstrumentSystemFrame* pFrame, const CRect& rect)
{
    CInstrument* pInstrument = InstrumentOf(pContext);
    if (pInstrument == nullptr)
        return nullptr;
    return new CManualControlViewHalden(pFrame, pInstrument->GetManualSource(), UnitOf(pContext)->GetConfig(), rect);
}

CWnd* CreateLastPointView(void* pContext, CInstrumentSystemFrame* pFrame, const CRect& rect)
{
    CInstrument* pInstrument = InstrumentOf(pContext);
    if (pInstrument == nullptr)
        return nullptr;
    return new CLastPointStatusView(pInstrument->GetStatusSource(), pFrame, UnitOf(pContext)->GetConfig(), rect);
}

// Needs no instrument, unlike the other views: the buttons depend on the unit's index alone, which
// is 0 without a configuration.
CWnd* CreateButtonView(void* pContext, CInstrumentSystemFrame* pFrame, const CRect& rect)
{
    const auto& config = UnitOf(pContext)->GetConfig();
    const auto& rows = CStatusButtonView::AnalyzerButtons();
    return new CStatusButtonView(pFrame, rect, config ? config->GetUnitIndex() : 0, rows.data(),
                                 static_cast<int>(rows.size()), CZVView::LAYOUT_SPREAD);
}

CWnd* CreateFullStatusView(void* pContext, CInstrumentSystemFrame* pFrame, const CRect& rect)
{
    CInstrument* pInstrument = InstrumentOf(pContext);
    if (pInstrument == nullptr)
        return nullptr;
    return new CFullStatusView(pInstrument->GetStatusSource(), pFrame, UnitOf(pContext)->GetConfig(), rect);
}

CWnd* CreateAllReadingsView(void* pContext, CInstrumentSystemFrame* pFrame, const CRect& rect)
{
    CInstrument* pInstrument = InstrumentOf(pContext);
    if (pInstrument == nullptr)
        return nullptr;
    return new CAllReadingsViewHxxx(pFrame, pInstrument->GetStatusSource(), UnitOf(pContext)->GetHaldenConfig(),
                                    rect);
}

CWnd* CreateDiagView(void* pContext, CInstrumentSystemFrame* pFrame, const CRect& rect)
{
    CInstrument* pInstrument = InstrumentOf(pContext);
    if (pInstrument == nullptr)
        return nullptr;
    return new CDiagViewHalvik(pInstrument->GetDiagData(), pFrame, rect);
}

} // namespace

// The factory is read when SetInstrument makes the link, so it has to be set before that; links
// already made stay as they are.
void SetPrepStationLinkFactory(PrepStationLinkFactory factory)
{
    PrepFactory() = std::move(factory);
}

// One description serves the windows of all units; being static, it stays valid for callers that
// keep the reference.
const SInstrumentWindowInfo& CInstrumentSystemHalden::GetAllReadingsWindowInfo()
{
    static const SInstrumentWindowInfo info{15, 0, CStr(u"AllReadingsWindow"), kAllReadingsTitle, 2013, 0};
    return info;
}

const SInstrumentWindowInfo& CInstrumentSystemHalden::GetDiagViewWindowInfo()
{
    static const SInstrumentWindowInfo info{48, 0, CStr(u"DiagViewWindow"), 4963, 2013, 0};
    return info;
}

CInstrumentSystemHalden::CInstrumentSystemHalden(CInstrumentComBase* pSetup, int nUnit)
    : CInstrumentSystemBase(pSetup), m_nUnit(static_cast<std::int16_t>(nUnit))
{
}

CInstrumentSystemHalden::~CInstrumentSystemHalden()
{
    // The windows' views read the instrument's sources: they close first.
    CloseAllWindows();
    // The controllers and the log monitor work with sources and a script channel that belong to
    // the instrument, so they go before it. The configuration, which the others share, is released
    // last.
    m_Controllers.clear();
    DeleteWindowControllers();
    m_pLogMonitor.reset();
    m_pCalSystem.reset();
    m_pInstrument.reset();
    m_pPrepLink.reset();
    m_pConfig.reset();
}

// Keeps the pointer under its own type for this class and hands it to the base as well. It has to
// run before SetInstrument, which passes m_pConfig on to the objects it makes.
void CInstrumentSystemHalden::SetConfig(std::shared_ptr<CInstConfigHalden> pConfig)
{
    m_pConfig = pConfig;
    AttachConfig(std::move(pConfig), kAnalyzerTableIndex);
}

// Takes the instrument over and builds what depends on it. A null pointer drops the present
// instrument and builds nothing.
void CInstrumentSystemHalden::SetInstrument(std::unique_ptr<CInstrument> pInstrument)
{
    m_pInstrument = std::move(pInstrument);
    if (!m_pInstrument)
        return;
    CScrCommTransport* pScript = m_pInstrument->GetScriptChannel();
    // Without a script channel there is no log monitor, and AttachLogMonitor then does nothing.
    if (pScript != nullptr) {
        m_pLogMonitor = std::make_unique<CScrLogMonitor>(pScript, CScrLogMonitor::kAnalyzerCode, m_pConfig,
                                                         GetInstLog(), &FormatAnalyzerLogRecord, nullptr);
        // The channel gets a plain pointer to the monitor, which this object owns. Attaching waits
        // until the set-up's Finish calls AttachLogMonitor.
        pScript->SetLogMonitor(m_pLogMonitor.get());
    }
    RegisterWindows();
    AddServiceTestController(reinterpret_cast<void*>(&CreateManualControlView), 0, pScript);
    AddServiceTestController(reinterpret_cast<void*>(&CreateManualControlView), 2, pScript);
    // Made after the instrument, whose manual source and device it uses; until then the
    // calibration methods below have no effect.
    m_pCalSystem = std::make_unique<CCalSystem>(m_pConfig, m_pInstrument->GetManualSource(),
                                                m_pInstrument->GetDevice(), GetInstLog());
    m_pCalSystem->AddWizards(GetWindowUnit(), pScript, m_pInstrument->GetStatusSource());
    // The link is made only for a real analyzer with the option key on; a demonstration unit gets
    // none.
    if (IsOptionKeyOn(kOptionKeyPrepStation) && m_pConfig && !m_pConfig->IsDemo()) {
        SPrepStationLinkArgs args;
        // Command ids lie 100 apart per unit, in step with the menu base in SetupMenu: unit 1 gets
        // 4016, unit 2 gets 4116.
        args.nCommandBase = (m_nUnit - 1) * 100 + 4016;
        args.nIndex = m_nUnit - 1;
        // Ports above 32767 do not fit the settings' 16-bit integers: read
        // the text. Anything but a port number gives the default.
        CStr strPort;
        m_pConfig->ReadString(CStr(u"PrepPort"), strPort, CStr());
        const std::string port = strPort.ToUtf8();
        unsigned long nPort = 0;
        // Checked before the conversion, so that std::stoul cannot throw: five digits at most
        // cannot overflow, and a sign, a blank or a letter is refused.
        if (!port.empty() && port.size() <= 5 && port.find_first_not_of("0123456789") == std::string::npos)
            nPort = std::stoul(port);
        // "40000" is taken as it is, while "0", "70000" and "12a" give the default port.
        args.nPort = nPort > 0 && nPort <= 65535 ? static_cast<std::uint16_t>(nPort) : kDefaultPrepStationPort;
        m_pConfig->ReadString(CStr(u"TCPAddr"), args.strAddress, CStr(u"192.168.0.100"));
        // Both kinds of link get the same arguments, so the unit need not know which one it holds.
        m_pPrepLink = PrepFactory() ? PrepFactory()(args) : std::make_shared<CPrepStationLinkStandIn>(args);
    }
}

void CInstrumentSystemHalden::RegisterWindows()
{
    // The sizes are counted in lines and average characters of the dialog font, so the windows
    // grow with it.
    const TEXTMETRIC& tm = GetHeavyDialogFontMetrics();
    const int nLine = static_cast<int>(tm.tmHeight + tm.tmExternalLeading);
    const int nChar = static_cast<int>(tm.tmAveCharWidth);
    // The instrument window: manual control, last points, buttons; the status
    // window: full status and buttons; the event-log window. A window's
    // first height is its whole client area, the panes below the main view
    // included: the status window opens with what its view asks for (eight
    // lines for each of the three ports, 122 characters across) above its
    // row of buttons, so that no column heading is cut.
    const int nButtons = 3 * nLine;
    // With a line of 16 and a character of 8, the instrument window is 560 by 960 (35 lines, 120
    // characters) and the status window 433 by 976: 384 for the three ports, 1 more, and 48 for
    // the buttons.
    CreateUnitWindows(&CreateManualControlView, nLine * 140 / 4, nChar * 120, &CreateFullStatusView,
                      8 * nLine * CStatusSrc::kPorts + 1 + nButtons, nChar * 122, &CreateLastPointView,
                      4 * nLine + 4, &CreateButtonView, nButtons);
    // Both open at the size their views ask for. Every analyzer unit keeps
    // its diagnostics record and offers its Diagnostics window in the unit's
    // menu, whatever the model: the window is there for every unit.
    AddWindowController(GetAllReadingsWindowInfo(), &CreateAllReadingsView, 0, 0, nullptr, 0, nullptr, 0);
    AddWindowController(GetDiagViewWindowInfo(), &CreateDiagView, 0, 0, nullptr, 0, nullptr, 0);
}

// Called from Finish once the unit is ready, after SetInstrument has made the monitor.
void CInstrumentSystemHalden::AttachLogMonitor()
{
    if (m_pLogMonitor)
        m_pLogMonitor->AttachToChannel();
}

void CInstrumentSystemHalden::AddController(std::unique_ptr<CAnalysisControllerItem> pController)
{
    // A null controller is dropped, so the list holds real objects only.
    if (pController)
        m_Controllers.push_back(std::move(pController));
}

// The index counts from 0, so unit 1 is index 0. An index out of range, a missing table, an empty
// slot or a unit of another class gives null.
CInstrumentSystemHalden* CInstrumentSystemHalden::GetAnalyzerSystem(int nIndex)
{
    if (nIndex < 0 || nIndex >= CInitStartupType::kSlotCount)
        return nullptr;
    CInitStartupType* pTable = GetInitStartupType(kAnalyzerTable);
    return pTable ? dynamic_cast<CInstrumentSystemHalden*>(pTable->GetUnit(nIndex)) : nullptr;
}

// Does nothing until SetInstrument has made the calibration system; the same holds for saving.
void CInstrumentSystemHalden::LoadCalibration(const CFileSpec& file)
{
    if (m_pCalSystem && m_pCalSystem->GetCalInfo())
        m_pCalSystem->GetCalInfo()->LoadFrom(file);
}

void CInstrumentSystemHalden::SaveCalibration(const CFileSpec& file)
{
    if (m_pCalSystem && m_pCalSystem->GetCalInfo())
        m_pCalSystem->GetCalInfo()->SaveAs(file);
}

// Leaves the text as it is while there is no calibration to report.
void CInstrumentSystemHalden::WriteCalibrationText(std::u16string& text) const
{
    if (m_pCalSystem && m_pCalSystem->GetCalInfo())
        m_pCalSystem->GetCalInfo()->WriteReport(text);
}

void CInstrumentSystemHalden::WriteUnitInfoBody(std::u16string& text)
{
    WriteCalibrationText(text);
}

namespace {

// The replaceable service decides when it is set; otherwise the program's defaults do, and without
// defaults the mode counts as off.
bool ServiceModeOn()
{
    if (GetUnitSystemServices().isServiceMode)
        return GetUnitSystemServices().isServiceMode();
    const CDefaults* pDefaults = GetDefaults();
    return pDefaults != nullptr && pDefaults->IsServiceMode();
}

// Null while there is no menu or its handle has not been made; SetupMenu then leaves this unit's
// items alone.
CMenu* UnitMenuBar()
{
    zMenu* pMenu = GetUnitSystemServices().appMenu ? GetUnitSystemServices().appMenu()
                                                   : dynamic_cast<zMenu*>(CInstrumentControllerBase::GetMenuServer());
    if (pMenu == nullptr || pMenu->GetHandle() == nullptr)
        return nullptr;
    return CMenu::FromHandle(static_cast<HMENU>(pMenu->GetHandle()));
}

} // namespace

void CInstrumentSystemHalden::SetupMenu()
{
    if (m_pConfig) {
        if (CMenu* pMenu = UnitMenuBar()) {
            // Each unit has its own block of 100 command ids: 4000 for unit 1, 4100 for unit 2.
            const UINT nBase = static_cast<UINT>((m_nUnit - 1) * 100 + 4000);
            // Service mode alone is not enough: the command is greyed while the unit is busy.
            const bool bService = ServiceModeOn() && !m_pConfig->IsBusy();
            pMenu->EnableMenuItem(nBase + kServiceModeCommand, MF_BYCOMMAND | (bService ? MF_ENABLED : MF_GRAYED));
            // This item is only ever greyed here. The flag follows the analyzer's status, from
            // which the initialisation sets it.
            if (!m_pConfig->IsInitialized())
                pMenu->EnableMenuItem(nBase + kInitializedCommand, MF_BYCOMMAND | MF_GRAYED);
        }
    }
    // The base part runs even without a configuration or a menu bar.
    CInstrumentSystemBase::SetupMenu();
}

// Makes the text of one log record. The message number is at byte 8, the kind at byte 12, and
// 4-byte values follow the head. A record shorter than the head, or one of a kind other than 0 and
// 1, gives an empty text.
CStr CInstrumentSystemHalden::FormatAnalyzerLogText(const BYTE* pRecord, DWORD nLength,
                                                    const CScrLogMonitor* pMonitor, CInstConfigBase* pConfig)
{
    if (pConfig == nullptr || pRecord == nullptr || nLength < CScrLogMonitor::kRecordHead)
        return CStr();
    const WORD nMessage = NWire::GetU16(pRecord + 8);
    const WORD nKind = NWire::GetU16(pRecord + 12);
    // Counts whole values only: 10 bytes after the head make 2 values, and the last 2 bytes are
    // not read.
    const DWORD nCount = (nLength - CScrLogMonitor::kRecordHead) / 4;
    float values[8] = {};
    for (DWORD i = 0; i < nCount && i < 8; ++i) {
        const DWORD nBits = NWire::GetU32(pRecord + CScrLogMonitor::kRecordHead + 4 * i);
        // Copies the bits instead of converting the number: 0x3F800000 becomes 1.0, not
        // 1065353216.
        std::memcpy(&values[i], &nBits, sizeof nBits);
    }
    // At most eight values are passed on, the size of the local array; with 12 in the record, the
    // last 4 are left out.
    if (nKind == 0 && nMessage != 0)
        return CInstConfigHalden::FormatAnalyzerMessage(CInstConfigHalden::EMessages::Log, nMessage,
                                                        static_cast<int>(std::min<DWORD>(nCount, 8)), values);
    if (nKind == 0) {
        // Kind 0 with message 0 refers to a script step. The first value is read as an integer
        // here, and its low 16 bits are the step: 0x00010005 gives 5. Without a script or a value
        // the text is empty.
        const CScrAnlScript* pScript = pMonitor ? pMonitor->GetLogScript() : nullptr;
        if (pScript == nullptr || nCount == 0)
            return CStr();
        return pScript->GetStepLine(static_cast<WORD>(NWire::GetU32(pRecord + CScrLogMonitor::kRecordHead) & 0xFFFF));
    }
    if (nKind == 1) {
        // Sized by the record, since this kind passes on all of its values and may have more than
        // eight.
        std::vector<float> all(nCount);
        for (DWORD i = 0; i < nCount; ++i) {
            const DWORD nBits = NWire::GetU32(pRecord + CScrLogMonitor::kRecordHead + 4 * i);
            std::memcpy(&all[i], &nBits, sizeof nBits);
        }
        return CInstConfigHalden::FormatAnalyzerMessage(CInstConfigHalden::EMessages::Instrument, nMessage,
                                                        static_cast<int>(nCount), all.data());
    }
    return CStr();
}

void CInstrumentSystemHalden::FormatAnalyzerLogRecord(const BYTE* pRecord, DWORD nLength, CScrLogMonitor& monitor,
                                                      CInstConfigBase* pConfig)
{
    if (pConfig == nullptr || pRecord == nullptr || nLength < CScrLogMonitor::kRecordHead)
        return;
    // The text is made once, so the notice, the event log and the port logs show the same words.
    const CStr text = FormatAnalyzerLogText(pRecord, nLength, &monitor, pConfig);
    // The flags that choose the targets are the 16-bit value at byte 10 of the record; they have
    // no influence on the text.
    const SLogTargets targets = GetAnalyzerLogTargets(NWire::GetU16(pRecord + 10));
    if (targets.bNotice)
        monitor.PostNotice(text);
    if (targets.bEvent)
        monitor.LogText(pRecord, nLength, text);
    // A negative entry means that the port gets no line; 0 and 1 are both written and handed on
    // with the record.
    for (int nPort = 0; nPort < 3; ++nPort) {
        if (targets.portEntry[nPort] >= 0)
            monitor.AddPortLogEntry(nPort, pRecord, nLength, text, static_cast<WORD>(targets.portEntry[nPort]));
    }
}

// Bits 0 to 2 stand for the three ports, 0x08 for a notice and 0x10 for the event log. Flags of
// 0x1A thus give a notice, an event and an entry for port 1, counted from 0.
CInstrumentSystemHalden::SLogTargets CInstrumentSystemHalden::GetAnalyzerLogTargets(WORD nFlags)
{
    SLogTargets targets;
    targets.bNotice = (nFlags & 0x08) != 0;
    targets.bEvent = (nFlags & 0x10) != 0;
    // In secured mode a record that also goes to the event log has its port entries marked 0
    // instead of 1: 0x12 gives port 1 the value 0, but 0x02 still gives it 1.
    const bool bQuiet = IsOptionKeyOn(kOptionKeySecuredMode) && targets.bEvent;
    for (int nPort = 0; nPort < 3; ++nPort) {
        if ((nFlags & (1u << nPort)) != 0)
            targets.portEntry[nPort] = bQuiet ? 0 : 1;
    }
    return targets;
}

// This library's seam (core/Seams.h).
const CSeam kPrepStationLinkFactorySeam("Prep station links", "app/analyzer", [] { return static_cast<bool>(PrepFactory()); });
