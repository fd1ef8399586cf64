/*
 * Looks after one networked degas unit from its creation through connection, reconnection and
 * removal. On connection it takes over the instrument object, puts a log monitor on its script
 * channel, registers or reopens the windows, makes the degas system and calls the installed hooks,
 * which supply the views and the calibration work; an empty hook is skipped. Records from the
 * script channel pass through the monitor to OnLogMessage, which turns them into text for notices,
 * the event log and the port logs. The instrument's channels hold plain pointers to the monitor
 * and the port samples, so LeaveInstrument has to run before any of them is freed.
 */
#include "degas/unit/InstrumentSystemKex.h"

#include <array>
#include <cstring>

#include "core/Format.h"
#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "core/Seams.h"
#include "degas/unit/DegasSystemKex.h"
#include "degas/unit/DegixChain.h"
#include "degas/unit/InstInitKex.h"
#include "instrument/ScrCommTransport.h"
#include "logs/InstLog.h"
#include "instrument/WireBytes.h"
#include "sample/GasAdsSample.h"
#include "scripts/ScrAnlScript.h"
#include "scripts/ScrLogMonitor.h"

namespace {

constexpr int kSecuredModeKey = 9;
// Ports run from 0 to 5. The same count sizes the sample array and limits which low bits of a
// record's flags are read as ports.
constexpr int kPorts = 6;

// The log monitor as the place of the unit's texts.
class CMonitorTarget : public CDegixLogTarget {
public:
    explicit CMonitorTarget(CScrLogMonitor& monitor) : m_Monitor(monitor) {}
    void PostNotice(const CStr& text) override { m_Monitor.PostNotice(text); }
    void LogText(const BYTE* p, DWORD n, const CStr& text) override { m_Monitor.LogText(p, n, text); }
    void AddPortLogEntry(int nPort, const BYTE* p, DWORD n, const CStr& text, WORD nFlag) override
    {
        m_Monitor.AddPortLogEntry(nPort, p, n, text, nFlag);
    }
    CStr GetStepLine(WORD nStep) const override
    {
        // With no script known to the monitor the step line is empty, so the record is still
        // logged, only without text.
        const CScrAnlScript* pScript = m_Monitor.GetLogScript();
        return pScript ? pScript->GetStepLine(nStep) : CStr();
    }

private:
    CScrLogMonitor& m_Monitor;
};

// The log monitor as the consumer of the port samples: the operation
// status source passes on the sample each port holds, and the texts the
// unit flags for a port go to that sample's log. The sample is kept as long
// as it holds its port, so its log outlives every record handed to it.
class CMonitorPortSamples : public COperDGXPortSamples {
public:
    explicit CMonitorPortSamples(CScrLogMonitor& monitor) : m_Monitor(monitor) {}
    void SetPortSample(int nPort, const std::shared_ptr<CGasAdsSample>& pSample) override
    {
        if (nPort < 0 || nPort >= kPorts)
            return;
        // The monitor is switched to the new log before the slot is overwritten, because that
        // assignment may release the old sample together with its log. A null sample clears the
        // port in both places.
        m_Monitor.SetPortSampleLog(nPort, pSample ? pSample->GetSampleLog() : nullptr);
        m_Samples[static_cast<std::size_t>(nPort)] = pSample;
    }

private:
    CScrLogMonitor& m_Monitor;
    std::array<std::shared_ptr<CGasAdsSample>, kPorts> m_Samples;
};

} // namespace

// A function-local static is built on first use, so static initialisers elsewhere can call this
// whatever order they run in.
SDegasUnitHooks& GetDegasUnitHooks()
{
    static SDegasUnitHooks hooks;
    return hooks;
}

void SetDegasUnitHooks(SDegasUnitHooks hooks)
{
    // The whole set is replaced, not merged: a hook left empty in the new set is empty afterwards,
    // even if it was filled before.
    GetDegasUnitHooks() = std::move(hooks);
}

const CSeam kDegasUnitHooksSeam("Degas unit hooks", "degas/unit", CSeam::FMissingParts([] {
    // The hooks are looked up on each call, not when the seam is constructed, so the answer
    // reflects whatever has been installed by then.
    const SDegasUnitHooks& h = GetDegasUnitHooks();
    return MissingSeamParts({{"view", static_cast<bool>(h.view)},
                             {"onCreated", static_cast<bool>(h.onCreated)},
                             {"onConnected", static_cast<bool>(h.onConnected)},
                             {"addCalibrationCommands", static_cast<bool>(h.addCalibrationCommands)},
                             {"onCalibrationBlock", static_cast<bool>(h.onCalibrationBlock)},
                             {"writeCalibrationReport", static_cast<bool>(h.writeCalibrationReport)},
                             {"loadCalibration", static_cast<bool>(h.loadCalibration)},
                             {"saveCalibration", static_cast<bool>(h.saveCalibration)},
                             {"onDestroying", static_cast<bool>(h.onDestroying)}});
}));

CInstrumentSystemKex::CInstrumentSystemKex(CInstInitKex* pSetup, std::shared_ptr<CInstConfigKex> pConfig)
    : CInstrumentSystemBase(pSetup), m_pConfig(std::move(pConfig)), m_pSetup(pSetup)
{
    // The chain's starting marks are indexed from 0 while unit numbers start at 1, so unit 1 sets
    // mark 0. The mark stays until OnConnected or the destructor clears it.
    if (CDegixChain* pChain = CDegixChain::GetExisting())
        pChain->SetUnitStarting(GetUnitNumber() - 1, true);
    AttachConfig(m_pConfig, kPrepUnitTable);
    // The hook runs once the configuration is attached, but there is no instrument yet; work that
    // needs the channels belongs in onConnected.
    if (auto& hooks = GetDegasUnitHooks(); hooks.onCreated)
        hooks.onCreated(*this);
}

CInstrumentSystemKex::~CInstrumentSystemKex()
{
    // A unit deleted before it ever connected still carries the mark set in the constructor, so it
    // is cleared here as well.
    if (CDegixChain* pChain = CDegixChain::GetExisting())
        pChain->SetUnitStarting(GetUnitNumber() - 1, false);
    // The windows go first, so that each view leaves its status source
    // while the instrument still exists.
    DeleteWindowControllers();
    if (auto& hooks = GetDegasUnitHooks(); hooks.onDestroying)
        hooks.onDestroying(*this);
    // The parts go before the instrument because they may refer to it; the degas system, for one,
    // is handed a reference to it.
    m_Parts.clear();
    if (m_pInstrument)
        LeaveInstrument(*m_pInstrument);
    m_pInstrument.reset();
}

// Undoes the links OnConnected made from the instrument to this object. Both plain pointers are
// cleared first, then the port samples are freed before the monitor, since they hold a reference
// to it. The instrument itself is left alive for the caller to release.
void CInstrumentSystemKex::LeaveInstrument(CInstrumentDGX& instrument)
{
    if (COperDGXSrc* pSource = instrument.GetOperationSource())
        pSource->SetPortSampleTable(nullptr);
    if (CScrCommTransport* pScript = instrument.GetScriptChannel())
        pScript->SetLogMonitor(nullptr);
    m_pPortSamples.reset();
    m_pLogMonitor.reset();
}

void CInstrumentSystemKex::OnConnected(std::unique_ptr<CInstrumentDGX> pInstrument)
{
    if (CDegixChain* pChain = CDegixChain::GetExisting())
        pChain->SetUnitStarting(GetUnitNumber() - 1, false);
    // A unit that connects again (its link was dropped and made anew) keeps
    // its windows and controllers. What reads the old instrument leaves it
    // first: the open windows close (and open again below), the parts the
    // hooks made for the old connection go, the log monitor leaves the old
    // script channel. The old instrument itself goes last, once every
    // controller follows the new script channel.
    std::unique_ptr<CInstrumentDGX> pOld = std::move(m_pInstrument);
    std::vector<CInstrumentControllerBase*> reopen;
    if (pOld) {
        // The open windows have to be noted before CloseAllWindows, as an existing frame is the
        // only sign that a controller's window was open.
        for (CInstrumentControllerBase* pController : GetWindowControllers())
            if (pController->GetFrame() != nullptr)
                reopen.push_back(pController);
        CloseAllWindows();
        m_Parts.clear();
        LeaveInstrument(*pOld);
    }
    m_pInstrument = std::move(pInstrument);
    // A null instrument leaves the unit disconnected: the service-test controllers let go of the
    // old channel first, and the old instrument is then freed as pOld leaves scope.
    if (!m_pInstrument) {
        RebindServiceTestControllers(nullptr);
        return;
    }
    m_pInstrument->SetEventLog(GetInstLog());
    if (CScrCommTransport* pScript = m_pInstrument->GetScriptChannel()) {
        m_pLogMonitor = std::make_unique<CScrLogMonitor>(
            pScript, kLogCode, m_pConfig, GetInstLog(),
            [this](const BYTE* pRecord, DWORD nLength, CScrLogMonitor& monitor, CInstConfigBase* pConfig) {
                if (pConfig == nullptr)
                    return;
                // The adapter lives on the stack for this one record and only refers to the
                // monitor, so OnLogMessage must not keep a pointer to it.
                CMonitorTarget target(monitor);
                OnLogMessage(pRecord, nLength, target);
            },
            nullptr);
        pScript->SetLogMonitor(m_pLogMonitor.get());
        // The monitor takes the port samples before the degas system is
        // made: a port that still holds a sample from before a restart of
        // the program logs into it too.
        if (COperDGXSrc* pSource = m_pInstrument->GetOperationSource()) {
            m_pPortSamples = std::make_unique<CMonitorPortSamples>(*m_pLogMonitor);
            pSource->SetPortSampleTable(m_pPortSamples.get());
        }
    }
    // Windows can reopen only after m_pInstrument is set, because CreateView returns null without
    // it, and after RegisterWindows has given the service-test controllers the new script channel.
    RegisterWindows();
    for (CInstrumentControllerBase* pController : reopen)
        pController->OpenOrRestore();
    if (m_pConfig)
        KeepPart(std::make_shared<CDegasSystemKex>(this, *m_pInstrument, m_pConfig, GetInstLog()));
    const SDegasUnitHooks& hooks = GetDegasUnitHooks();
    if (hooks.onConnected)
        hooks.onConnected(*this);
    if (hooks.addCalibrationCommands)
        hooks.addCalibrationCommands(*this);
    // The monitor attaches last, when the windows, the degas system and the hooks' own parts are
    // already in place for the records it passes on.
    if (m_pLogMonitor)
        m_pLogMonitor->AttachToChannel();
    pOld.reset();
}

const SInstrumentWindowInfo& CInstrumentSystemKex::GetStatusWindowInfo()
{
    // One static record serves all units, and the reference returned stays valid after any unit is
    // deleted. The other two window records work the same way.
    static const SInstrumentWindowInfo info{2, 1, CStr(u"DGXStatusWindow"), 4961, 2014, 0};
    return info;
}

const SInstrumentWindowInfo& CInstrumentSystemKex::GetSchematicWindowInfo()
{
    static const SInstrumentWindowInfo info{1, 1, CStr(u"DGXInstrumentWindow"), 4959, 2013, 0};
    return info;
}

const SInstrumentWindowInfo& CInstrumentSystemKex::GetDiagWindowInfo()
{
    static const SInstrumentWindowInfo info{36, 0, CStr(u"DGXDiagViewWindow"), 4963, 2013, 0};
    return info;
}

// Common path of the three hook-supplied views. It returns null when the context is not a unit of
// this class, when the unit has no instrument, or when no view hook or creator is installed.
CWnd* CInstrumentSystemKex::CreateView(EDegasUnitView kind, void* pContext, CInstrumentSystemFrame* pFrame,
                                       const CRect& rect)
{
    // The windows are given the unit's base part as their context.
    auto* pUnit = dynamic_cast<CInstrumentSystemKex*>(static_cast<CInstrumentSystemBase*>(pContext));
    const auto& hooks = GetDegasUnitHooks();
    if (pUnit == nullptr || pUnit->GetInstrument() == nullptr || !hooks.view)
        return nullptr;
    const SDegasUnitView view = hooks.view(kind);
    // The creator receives the original context, not pUnit. It must cast the void pointer back to
    // CInstrumentSystemBase first; casting straight to the derived class could give a wrong
    // address.
    return view.pfnCreate != nullptr ? view.pfnCreate(pContext, pFrame, rect) : nullptr;
}

CWnd* CInstrumentSystemKex::CreateStatusView(void* pContext, CInstrumentSystemFrame* pFrame, const CRect& rect)
{
    return CreateView(EDegasUnitView::kStatus, pContext, pFrame, rect);
}

CWnd* CInstrumentSystemKex::CreateSchematicView(void* pContext, CInstrumentSystemFrame* pFrame, const CRect& rect)
{
    return CreateView(EDegasUnitView::kSchematic, pContext, pFrame, rect);
}

CWnd* CInstrumentSystemKex::CreateDiagView(void* pContext, CInstrumentSystemFrame* pFrame, const CRect& rect)
{
    return CreateView(EDegasUnitView::kDiagnostics, pContext, pFrame, rect);
}

CWnd* CInstrumentSystemKex::CreateLogView(void* pContext, CInstrumentSystemFrame* pFrame, const CRect& rect)
{
    auto* pUnit = static_cast<CInstrumentSystemBase*>(pContext);
    // Unlike the other views, the log needs neither an instrument nor a view hook, so it can be
    // shown while the unit is disconnected.
    if (pUnit == nullptr || !pUnit->GetInstLog())
        return nullptr;
    return InstLogDispatch(pUnit->GetInstLog(), pFrame, rect, 0);
}

void CInstrumentSystemKex::RegisterWindows()
{
    const auto& hooks = GetDegasUnitHooks();
    // This return comes before the registered flag is set, so a later connection can still
    // register the windows once a view hook is present.
    if (!hooks.view || !m_pInstrument)
        return;
    CScrCommTransport* pScript = m_pInstrument->GetScriptChannel();
    // Registered once; a unit that connects again only has its service-test
    // controllers follow the new script channel.
    if (m_bWindowsRegistered) {
        for (int nMode : kServiceTestModes)
            AddServiceTestController(reinterpret_cast<void*>(&CreateSchematicView), nMode, pScript);
        return;
    }
    m_bWindowsRegistered = true;
    const SDegasUnitView status = hooks.view(EDegasUnitView::kStatus);
    const SDegasUnitView schematic = hooks.view(EDegasUnitView::kSchematic);
    const SDegasUnitView diagnostics = hooks.view(EDegasUnitView::kDiagnostics);
    AddWindowController(GetStatusWindowInfo(), &CreateStatusView, status.nHeight, status.nWidth, nullptr, 0, nullptr,
                        0);
    AddWindowController(GetLogWindowInfo(), &CreateLogView, kLogHeight, kLogWidth, nullptr, 0, nullptr, 0);
    AddWindowController(GetSchematicWindowInfo(), &CreateSchematicView, schematic.nHeight, schematic.nWidth, nullptr,
                        0, nullptr, 0);
    AddWindowController(GetDiagWindowInfo(), &CreateDiagView, diagnostics.nHeight, diagnostics.nWidth, nullptr, 0,
                        nullptr, 0);
    for (int nMode : kServiceTestModes)
        AddServiceTestController(reinterpret_cast<void*>(&CreateSchematicView), nMode, pScript);
}

void CInstrumentSystemKex::InsertUnitMenu(int nUnit, int, int nMenuId)
{
    CDegixChain* pChain = CDegixChain::GetExisting();
    if (pChain == nullptr)
        return;
    // The popup builder captures this object, so RemoveUnitMenu has to take the popup out while
    // the unit still exists.
    pChain->InsertUnitPopup(nUnit, [this, nMenuId](CMenu& popup) { return BuildUnitPopup(popup, nMenuId); });
    AddUnitMenuHandlers(GetAppMenu());
}

void CInstrumentSystemKex::RemoveUnitMenu(int nPosition)
{
    CDegixChain* pChain = CDegixChain::GetExisting();
    if (pChain == nullptr)
        return;
    RemoveUnitMenuHandlers();
    // The position counts from 0 but the chain's menu call counts from 1: position 0 removes the
    // menu of unit 1.
    pChain->RemoveUnitMenu(nPosition + 1);
}

void CInstrumentSystemKex::LoadCalibration(const CFileSpec& file)
{
    if (auto& hooks = GetDegasUnitHooks(); hooks.loadCalibration)
        hooks.loadCalibration(*this, file);
}

void CInstrumentSystemKex::SaveCalibration(const CFileSpec& file)
{
    if (auto& hooks = GetDegasUnitHooks(); hooks.saveCalibration)
        hooks.saveCalibration(*this, file);
}

// Returns false only when the unit is busy, after telling the user why. Without a chain there is
// nothing to remove and the result is still true.
bool CInstrumentSystemKex::RemoveUnit()
{
    if (m_pConfig && m_pConfig->IsBusy()) {
        // Removing a unit that runs a degas would leave its samples marked
        // as degassing for good: the user finishes or cancels the run first.
        const CStr text(MakeFormatFromId(IDS_UNIT_BUSY) % m_pConfig->GetNameText());
        auto& services = GetDegixChainServices();
        if (services.postError)
            services.postError(text);
        else
            LogPostError(text);
        return false;
    }
    if (CDegixChain* pChain = CDegixChain::GetExisting())
        pChain->RemoveUnit(GetUnitNumber() - 1);
    return true;
}

void CInstrumentSystemKex::ReturnToConnectMenu()
{
    if (CDegixChain* pChain = CDegixChain::GetExisting())
        pChain->AddConnectMenu(GetUnitNumber());
}

// Appends to the text and never clears it: the calibration report comes first, then a title
// between two lines of 80 dashes, then the set-up object's information. Without a set-up object
// the report ends after the heading.
void CInstrumentSystemKex::WriteReport(std::u16string& text)
{
    if (auto& hooks = GetDegasUnitHooks(); hooks.writeCalibrationReport)
        hooks.writeCalibrationReport(*this, text);
    const std::u16string dashes(80, u'-');
    text += dashes + u"\n";
    text += CStr(MakeFormatFromId(IDS_INFO_TITLE)).ToU16String() + u"\n";
    text += dashes + u"\n";
    if (m_pSetup != nullptr)
        m_pSetup->WriteUnitInfo(text);
}

// Decodes one record: length at byte 0, code at 8, flags at 10, kind at 12, then 4-byte floats
// from kLogHead on. The kind and code choose the text, the flags choose where it goes. A kind
// other than 0 or 1 gives an empty text, but its flags are still obeyed.
void CInstrumentSystemKex::OnLogMessage(const BYTE* pRecord, DWORD nSize, CDegixLogTarget& target)
{
    if (!m_pConfig || pRecord == nullptr || nSize < kLogHead)
        return;
    // Only the values the record holds are read: its own length must lie
    // between the head and the bytes received.
    const DWORD nLength = NWire::GetU16(pRecord);
    if (nLength < kLogHead || nLength > nSize)
        return;
    // The division drops an incomplete value: 10 bytes after the head give 2 values, and the last
    // 2 bytes are not decoded.
    const int nValues = static_cast<int>((nLength - kLogHead) / 4);
    const WORD nCode = NWire::GetU16(pRecord + 8);
    const WORD nFlags = NWire::GetU16(pRecord + 10);
    const WORD nKind = NWire::GetU16(pRecord + 12);
    std::vector<float> values;
    for (int i = 0; i < nValues; ++i)
        values.push_back(NWire::GetFloat(pRecord + kLogHead + 4 * static_cast<DWORD>(i)));

    CStr text;
    if (nKind == 0 && nCode != 0) {
        // Values are arguments of the unit's text, never a format of their own.
        boost::wformat format = MakeFormatFromId(IDS_STEP_MESSAGE_BASE + nCode);
        // Eight arguments are always supplied, with 0.0 for those the record lacks, so a text may
        // refer to any of %1% to %8% however short the record is.
        for (int i = 0; i < 8; ++i)
            format % static_cast<double>(i < nValues ? values[static_cast<std::size_t>(i)] : 0.0f);
        text = FormatToStr(format);
    } else if (nKind == 0) {
        if (nValues > 0) {
            // The first value is really an integer in a float's place, so its bits are copied
            // rather than converted. Bits 0x00010005 give step 5; a numeric conversion of that
            // tiny float would give 0.
            std::uint32_t bits = 0;
            std::memcpy(&bits, &values[0], 4);
            text = target.GetStepLine(static_cast<WORD>(bits & 0xFFFF));
        }
    } else if (nKind == 1) {
        text = FormatDegixMessage(kUnitMessageBase + nCode, nValues, values.data(), m_pConfig);
        // This one message also carries data: besides being shown as text, its first value updates
        // the outgas rate in the operation source.
        if (nCode == kOutgasCode && nValues > 0 && m_pInstrument && m_pInstrument->GetOperationSource())
            m_pInstrument->GetOperationSource()->SetOutgasRate(values[0]);
    }
    if ((nFlags & kShowFlag) != 0)
        target.PostNotice(text);
    if ((nFlags & kEventLogFlag) != 0)
        target.LogText(pRecord, nLength, text);
    // The flag passed is 0 only when the option key is on and the record also goes to the event
    // log; in all other cases it is 1. It is the same for every port of the record.
    const WORD nAudit = IsOptionKeyOn(kSecuredModeKey) && (nFlags & kEventLogFlag) != 0 ? 0 : 1;
    for (int p = 0; p < kPorts; ++p)
        if ((nFlags & (1u << p)) != 0)
            target.AddPortLogEntry(p, pRecord, nLength, text, nAudit);
}
