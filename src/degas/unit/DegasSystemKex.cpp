/*
 * Starts degas, evacuation and backfill runs on a unit's ports and follows each port until it is
 * idle again. A start collects the free ports into one request block, marks them busy, counts a
 * restart task and notes the kind of run, then sends the block. The unit's answers arrive in
 * OnPortState, which logs the end of a run and later frees the port. Start requests raised at the
 * unit take the same path as the wizards' starts, with the quick-start conditions. Living systems
 * stand in a map by unit number, through which the condition editors reach them.
 */
#include "degas/unit/DegasSystemKex.h"

#include <map>

#include "instrument/units/InstrumentSystemBase.h"
#include "core/DateTime.h"
#include "core/Format.h"
#include "core/RestartCounter.h"
#include "core/Seams.h"
#include "degas/unit/ComDGXOp.h"
#include "degas/unit/DegasSamplesData.h"
#include "degas/unit/DegixChain.h"
#include "degas/unit/EvacBackfill.h"
#include "degas/unit/InstConfigKex.h"
#include "degas/unit/InstrumentDGX.h"
#include "degas/unit/InstrumentSystemKex.h"
#include "logs/InstLog.h"
#include "sample/DegasCond.h"
#include "sample/DegasUnitSource.h"
#include "sample/GasAdsSample.h"

namespace {

// The function-local static is made on first use, so a setter called during static initialisation
// already finds it.
CDegasSystemKex::WindowMaker& Maker()
{
    static CDegasSystemKex::WindowMaker maker;
    return maker;
}

CDegasSystemKex::StatusWindowShower& Shower()
{
    static CDegasSystemKex::StatusWindowShower shower;
    return shower;
}

// The degas systems by unit number.
std::map<int, CDegasSystemKex*>& Systems()
{
    // The map does not own the systems: the constructor enters them and the destructor takes them
    // out.
    static std::map<int, CDegasSystemKex*> systems;
    return systems;
}

std::size_t At(int nPort) { return static_cast<std::size_t>(nPort); }

} // namespace

CDegasSystemInterfaceKex::~CDegasSystemInterfaceKex() = default;

// The maker is used only in the constructor, so a system that already exists gets no windows from
// one set later.
void CDegasSystemKex::SetWindowMaker(WindowMaker maker) { Maker() = std::move(maker); }

void CDegasSystemKex::SetStatusWindowShower(StatusWindowShower shower) { Shower() = std::move(shower); }

// The check is passed as a function, so it sees the makers installed at the time it is called.
const CSeam kDegasSystemWindowsSeam("Degas system windows", "degas/unit", CSeam::FMissingParts([] {
    return MissingSeamParts({{"window maker", static_cast<bool>(Maker())},
                             {"status window shower", static_cast<bool>(Shower())}});
}));

CDegasSystemKex* CDegasSystemKex::ForUnit(int nUnit)
{
    // Looking up with find keeps a question about an unknown unit from adding a null entry.
    const auto it = Systems().find(nUnit);
    return it != Systems().end() ? it->second : nullptr;
}

CDegasSystemKex::CDegasSystemKex(CInstrumentSystemKex* pUnit, CInstrumentDGX& instrument,
                                 std::shared_ptr<CInstConfigKex> pConfig, std::shared_ptr<NInstLog::CInstLogBase> pLog,
                                 CFileManager* pManager)
    : m_pUnit(pUnit), m_Instrument(instrument), m_pConfig(std::move(pConfig)), m_pLog(std::move(pLog)),
      m_pManager(pManager)
{
    // The member is used here because the parameter pConfig has been moved from. The configuration
    // must not be null, while the unit and the log may be.
    m_pQuickStart = std::make_shared<NDGX::CQuickStartData>(m_pConfig->GetConfigFileSpec(), pManager);
    m_pSamples = std::make_shared<NDGX::CDegasSamplesData>(m_pConfig->GetStatusFileSpec(), pManager);

    // Ports that still hold a sample from an earlier run of the program stay
    // busy until the unit reports them idle.
    for (int p = 0; p < kDegasPortsKex; ++p) {
        // Only a degas start writes a port record, so a sample found here means a degas run. The
        // restart task begun here matches the one that OnPortState ends at state 0.
        if (!m_pSamples->HasSample(p))
            continue;
        m_pConfig->SetPortBusy(p);
        SetPortSample(p);
        RestartTaskBegin();
        m_Runs[At(p)] = ERun::Degas;
    }

    // Registered before the window maker runs, so the windows can already find the system by its
    // unit number.
    Systems()[m_pConfig->GetInfo()] = this;
    if (m_pUnit != nullptr && Maker())
        Maker()(*this);

    // Attached last, since the notifications use the port records, busy flags and run kinds set up
    // above.
    CManualDGXSnk::Attach(m_Instrument.GetManualSource());
    COperDGXSnk::Attach(m_Instrument.GetOperationSource());
}

CDegasSystemKex::~CDegasSystemKex()
{
    // The windows go while the system is still whole, as they may refer to it.
    m_Windows.clear();
    // The entry is removed only if it is still this object's; a newer system for the same unit may
    // have replaced it.
    if (const auto it = Systems().find(m_pConfig->GetInfo()); it != Systems().end() && it->second == this)
        Systems().erase(it);
    CManualDGXSnk::Detach();
    COperDGXSnk::DetachFromSource();
}

bool CDegasSystemKex::CanStart()
{
    // The start methods do not ask this themselves, so a start raised at the unit goes ahead while
    // a wizard is open.
    return m_pConfig->HasFreePort() && !m_bWizardOpen;
}

CStr CDegasSystemKex::UnitName() const { return m_pConfig->GetDisplayName(); }

void CDegasSystemKex::WriteLog(const CStr& text)
{
    if (m_pLog != nullptr)
        InstLogWriteAnalysis(*m_pLog, CDateTime().SetNow(), text, true);
}

void CDegasSystemKex::SetPortSample(int nPort)
{
    COperDGXSrc* pSource = m_Instrument.GetOperationSource();
    if (pSource == nullptr)
        return;
    const CPortState* pPort = m_pSamples->GetPort(nPort);
    // Stays null when the port has no sample or one of another type, and that null is passed on to
    // the source.
    std::shared_ptr<CGasAdsSample> pSample;
    if (pPort != nullptr)
        pSample = std::dynamic_pointer_cast<CGasAdsSample>(pPort->GetSample());
    pSource->SetPortSample(nPort, pSample);
}

void CDegasSystemKex::StartDegas(const DegasCondsKex& conds, bool bQuickStart)
{
    DegasStartBlockKex block;
    for (int p = 0; p < kDegasPortsKex; ++p) {
        const std::shared_ptr<CDegasCond>& pCond = conds[At(p)];
        // Ports that are busy are passed over, even when a condition is given for them.
        if (pCond == nullptr || m_pConfig->IsPortBusy(p))
            continue;
        // Entries are packed without gaps: with conditions for the free ports 1 and 4, ports
        // starts with 1, 4, params[0] belongs to port 1, params[1] to port 4, and count is 2.
        const int k = block.count++;
        block.ports[At(k)] = p;
        const CStr name = bQuickStart ? CStr(MakeFormatFromId(IDS_QUICK_START_NAME) % (p + 1)) : CStr();
        const CStr logText(MakeFormatFromId(IDS_STARTED) % UnitName().ToWide() % (p + 1));
        // Fills the block's entry in place and replaces the port record; the sample and the port
        // text below are read from that new record, so this call must come first.
        m_pSamples->SetPort(p, name, *pCond, block.params[At(k)], logText);
        SetPortSample(p);
        m_pConfig->SetPortBusy(p);
        RestartTaskBegin();
        m_Runs[At(p)] = ERun::Degas;
        if (COperDGXSrc* pSource = m_Instrument.GetOperationSource())
            pSource->SetPortText(p, m_pSamples->GetPortName(p));
        WriteLog(logText);
    }
    // One request carries all the ports collected above, so it is sent after the loop.
    if (CComDGXOpFE* pChannel = m_Instrument.GetOperationChannel())
        (void)pChannel->StartDegas(block);
    ShowStatusWindow();
}

void CDegasSystemKex::Evacuate(const std::vector<int>& ports, const NEvacBackfill::CCond& cond)
{
    EvacuateBlockKex block;
    block.evacRate = static_cast<float>(cond.m_EvacRate.GetValue());
    block.unresEvac = static_cast<float>(cond.m_UnresEvac.GetValue());
    block.vacLevel = static_cast<float>(cond.m_VacLevel.GetValue());
    for (int p : ports) {
        // A port is marked busy as soon as it is taken, which also drops duplicates: free port 2
        // listed twice gives one entry. The count test keeps the index inside the six entries.
        if (!IsDegasPortKex(p) || m_pConfig->IsPortBusy(p) || block.count >= kDegasPortsKex)
            continue;
        block.ports[At(block.count++)] = p;
        m_pConfig->SetPortBusy(p);
        RestartTaskBegin();
        // No port record is written for an evacuation, so the kind of run is known only in memory.
        m_Runs[At(p)] = ERun::Evacuation;
    }
    if (CComDGXOpFE* pChannel = m_Instrument.GetOperationChannel())
        (void)pChannel->Evacuate(block);
    ShowStatusWindow();
}

void CDegasSystemKex::Backfill(const std::vector<int>& ports, const NEvacBackfill::CCond& cond)
{
    BackfillBlockKex block;
    // The target pressure is the only value of the conditions that a backfill sends.
    block.target = static_cast<float>(cond.m_BackfillTarget.GetValue());
    for (int p : ports) {
        // Same filter as in Evacuate: bad numbers, busy ports and repeats are left out.
        if (!IsDegasPortKex(p) || m_pConfig->IsPortBusy(p) || block.count >= kDegasPortsKex)
            continue;
        block.ports[At(block.count++)] = p;
        m_pConfig->SetPortBusy(p);
        RestartTaskBegin();
        m_Runs[At(p)] = ERun::Backfill;
    }
    if (CComDGXOpFE* pChannel = m_Instrument.GetOperationChannel())
        (void)pChannel->Backfill(block);
    ShowStatusWindow();
}

void CDegasSystemKex::OnPortState(int nPort, std::int32_t nState, const CStr&)
{
    if (!IsDegasPortKex(nPort))
        return;
    // The run has ended but the port is not free yet: the busy flag and run kind stay until state
    // 0, and EndedText below still needs the kind.
    if (nState == 1 || nState == 2) {
        m_pSamples->EndPort(nPort, nState == 2);
        if (CComDGXOpFE* pChannel = m_Instrument.GetOperationChannel())
            (void)pChannel->ReleasePort(nPort);
        if (COperDGXSrc* pSource = m_Instrument.GetOperationSource())
            pSource->SetPortSample(nPort, nullptr);
        WriteLog(EndedText(nPort, nState == 2));
    } else if (nState == 0) {
        m_pSamples->ClearPort(nPort, UnitName());
        // The busy test pairs each end of a restart task with its beginning; a repeated state 0
        // must not end a task twice.
        if (m_pConfig->IsPortBusy(nPort)) {
            RestartTaskEnd();
            m_pConfig->ClearPortBusy(nPort);
        }
        if (COperDGXSrc* pSource = m_Instrument.GetOperationSource())
            pSource->SetPortText(nPort, CStr());
        // Forgotten so that a later run not started here is not logged under the old kind.
        m_Runs[At(nPort)] = ERun::Unknown;
    }
}

CDegasSystemKex::ERun CDegasSystemKex::GetPortRun(int nPort) const
{
    return IsDegasPortKex(nPort) ? m_Runs[At(nPort)] : ERun::Unknown;
}

CStr CDegasSystemKex::EndedText(int nPort, bool bCancelled) const
{
    // The text for a cancelled run is one above the normal one, here 11238 after 11237. This
    // choice stands when the kind of run is unknown.
    UINT nId = IDS_RUN_ENDED + (bCancelled ? 1 : 0);
    switch (GetPortRun(nPort)) {
    case ERun::Degas:
        // The degas pair runs the other way round, cancelled 11202 and ended 11203, so adding 1
        // would pick the wrong text.
        nId = bCancelled ? IDS_ENDED_STATE2 : IDS_ENDED_STATE1;
        break;
    case ERun::Evacuation:
        nId = IDS_EVACUATED + (bCancelled ? 1 : 0);
        break;
    case ERun::Backfill:
        nId = IDS_BACKFILLED + (bCancelled ? 1 : 0);
        break;
    case ERun::Unknown:
        break;
    }
    return CStr(MakeFormatFromId(nId) % UnitName().ToWide() % (nPort + 1));
}

void CDegasSystemKex::OnPortStartRequest(const std::vector<int>& ports)
{
    // Every entry starts out null, and StartDegas leaves out the ports that are not set below.
    DegasCondsKex conds;
    bool bAny = false;
    for (int p : ports) {
        if (!IsDegasPortKex(p) || m_pSamples->HasSample(p) || m_pConfig->IsPortBusy(p))
            continue;
        conds[At(p)] = m_pQuickStart->GetCondition(p);
        bAny = true;
    }
    if (bAny)
        StartDegas(conds, true);
    // Acknowledges the whole list, including the ports passed over above.
    if (CManualDGXSrc* pSource = m_Instrument.GetManualSource())
        (void)pSource->AcknowledgePortRequests(true, false, ports);
}

void CDegasSystemKex::OnPortStopRequest(const std::vector<int>& ports)
{
    for (int p : ports) {
        // HasSample is also false for numbers outside 0 to 5, so no separate range test is needed.
        if (!m_pSamples->HasSample(p))
            continue;
        // Only asks for the cancel; the record and the busy flag change when the unit reports the
        // port's new state.
        if (CComDGXOpFE* pChannel = m_Instrument.GetOperationChannel())
            (void)pChannel->CancelPort(p);
    }
    if (CManualDGXSrc* pSource = m_Instrument.GetManualSource())
        (void)pSource->AcknowledgePortRequests(false, true, ports);
}

std::shared_ptr<CDegasCond> CDegasSystemKex::GetQuickStartCondition(int nPort) const
{
    return m_pQuickStart->GetCondition(nPort);
}

void CDegasSystemKex::ShowStatusWindow()
{
    // The unit's status-window command closes the window while it is open
    // (it is open from the unit's connection on): the window is opened or
    // brought forward directly where the windows' library can.
    if (Shower() && Shower()(*this))
        return;
    // Reached when no shower is installed or it answered false.
    PostUnitCommand(static_cast<UINT>(m_pConfig->GetUnitIndex() + kStatusWindowOffset));
}

// ---- installation ------------------------------------------------------------------------------

namespace {

// The units' port conditions for the degas-condition editors.
class CDegasUnitSourceKex : public IDegasUnitSource {
public:
    int GetUnitCount() const override
    {
        const CDegixChain* pChain = CDegixChain::GetExisting();
        // Before a chain exists there are no units to offer.
        return pChain != nullptr ? pChain->GetUnitCount() : 0;
    }
    // The editors count units from 0 and the map from 1, so unit 0 is looked up as 1.
    bool IsVacuumDegasUnit(int nUnit) const override { return CDegasSystemKex::ForUnit(nUnit + 1) != nullptr; }
    std::shared_ptr<const CDegasCond> GetPortConditions(int nUnit, int nPort) const override
    {
        const CDegasSystemKex* pSystem = CDegasSystemKex::ForUnit(nUnit + 1);
        return pSystem != nullptr ? pSystem->GetQuickStartCondition(nPort) : nullptr;
    }
};

} // namespace

void InstallDegasUnitSource()
{
    // The static object lives until the program ends, so the pointer handed over stays valid, and
    // installing again passes the same object.
    static CDegasUnitSourceKex s_source;
    SetDegasUnitSource(&s_source);
}
