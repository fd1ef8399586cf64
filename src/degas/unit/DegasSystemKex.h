#pragma once
// The degas controller of one connected networked degas unit. It owns the
// unit's quick-start conditions and port records (NDGX::CQuickStartData,
// NDGX::CDegasSamplesData), turns what the degas, evacuate and backfill
// wizards decide into operation requests 10, 11 and 12, and keeps the
// configuration's port-busy flags, the operation status source's port texts
// and samples and the unit's event log in step. It follows the ports' states
// (operation status) and the start and stop requests raised at the unit
// (manual status).
//
// A port is busy from the request that takes it until the unit reports it
// idle (state 0); only that report clears the busy flag and ends the restart
// task counted for it. States 1 and 2 end the run for the sample (status 64,
// sample log, request 15) and leave the port busy.
//
// The event log says what ended on a port: a degas (11203, 11202 when
// cancelled), an evacuation (11233, 11234) or a backfill (11235, 11236),
// as started on the port; a run whose start this program did not see (an
// evacuation or backfill left running when the program ended) is a run
// (11237, 11238).
//
// Made at connection with the unit's instrument object; the four wizard
// windows (degas +31, evacuate +32, backfill +33, quick start +34 of the
// command base) come from the window maker that the wizards' library
// installs. While the degas, evacuate or backfill window is open CanStart is
// false, so the other two cannot open.
//
// User-interface thread only.
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "core/Str.h"
#include "degas/unit/DegasRecordsKex.h"
#include "degas/unit/ManualDGX.h"
#include "degas/unit/OperDGX.h"

class CDegasCond;
class CFileManager;
class CInstConfigKex;
class CInstrumentDGX;
class CInstrumentSystemKex;
namespace NEvacBackfill {
class CCond;
}
namespace NInstLog {
class CInstLogBase;
}
namespace NDGX {
class CQuickStartData;
class CDegasSamplesData;
} // namespace NDGX

using DegasCondsKex = std::array<std::shared_ptr<CDegasCond>, kDegasPortsKex>;

// What the wizards call.
class CDegasSystemInterfaceKex {
public:
    virtual ~CDegasSystemInterfaceKex();
    virtual void SetWizardOpen(bool bOpen) = 0;
    virtual bool CanStart() = 0;
    // Empty conditions leave their ports out.
    virtual void StartDegas(const DegasCondsKex& conds, bool bQuickStart) = 0;
    virtual void Evacuate(const std::vector<int>& ports, const NEvacBackfill::CCond& cond) = 0;
    virtual void Backfill(const std::vector<int>& ports, const NEvacBackfill::CCond& cond) = 0;
};

class CDegasSystemKex : public CDegasSystemInterfaceKex, public CManualDGXSnk, public COperDGXSnk {
public:
    static constexpr int kStatusWindowOffset = 2;
    static constexpr UINT IDS_STARTED = 11201;          // %1% unit, %2% port
    static constexpr UINT IDS_ENDED_STATE2 = 11202;     // %1% unit, %2% port
    static constexpr UINT IDS_ENDED_STATE1 = 11203;     // %1% unit, %2% port
    static constexpr UINT IDS_QUICK_START_NAME = 11278; // %1% port
    static constexpr UINT IDS_EVACUATED = 11233;        // %1% unit, %2% port; 11234 cancelled
    static constexpr UINT IDS_BACKFILLED = 11235;       // %1% unit, %2% port; 11236 cancelled
    static constexpr UINT IDS_RUN_ENDED = 11237;        // %1% unit, %2% port; 11238 cancelled

    // What a port was started for.
    enum class ERun { Unknown, Degas, Evacuation, Backfill };

    // Makes the wizard windows of a degas system (installed by the wizards'
    // library; none: no windows).
    using WindowMaker = std::function<void(CDegasSystemKex& system)>;
    static void SetWindowMaker(WindowMaker maker);
    // Opens or brings forward a system's status window; false when it could
    // not (installed by the wizards' library; without it, or when it
    // answers false, the unit's status-window command is posted).
    using StatusWindowShower = std::function<bool(CDegasSystemKex& system)>;
    static void SetStatusWindowShower(StatusWindowShower shower);

    // The window maker is called when pUnit is given; pManager null takes
    // the program's file manager.
    CDegasSystemKex(CInstrumentSystemKex* pUnit, CInstrumentDGX& instrument, std::shared_ptr<CInstConfigKex> pConfig,
                    std::shared_ptr<NInstLog::CInstLogBase> pLog, CFileManager* pManager = nullptr);
    ~CDegasSystemKex() override;
    CDegasSystemKex(const CDegasSystemKex&) = delete;
    CDegasSystemKex& operator=(const CDegasSystemKex&) = delete;

    // ---- the wizards' interface ------------------------------------------------------
    void SetWizardOpen(bool bOpen) override { m_bWizardOpen = bOpen; }
    bool CanStart() override;
    void StartDegas(const DegasCondsKex& conds, bool bQuickStart) override;
    void Evacuate(const std::vector<int>& ports, const NEvacBackfill::CCond& cond) override;
    void Backfill(const std::vector<int>& ports, const NEvacBackfill::CCond& cond) override;

    // ---- the fan-outs -------------------------------------------------------------------
    void OnPortState(int nPort, std::int32_t nState, const CStr& text) override;
    void OnPortStartRequest(const std::vector<int>& ports) override;
    void OnPortStopRequest(const std::vector<int>& ports) override;

    // The quick-start condition of a port; null outside 0 to 5.
    std::shared_ptr<CDegasCond> GetQuickStartCondition(int nPort) const;
    // Opens or brings forward the unit's status window (command base + 2),
    // never closes it.
    void ShowStatusWindow();

    bool IsWizardOpen() const { return m_bWizardOpen; }
    ERun GetPortRun(int nPort) const;
    // The event log's text of a run that ended on a port (state 1, or 2 when
    // cancelled).
    CStr EndedText(int nPort, bool bCancelled) const;
    CInstrumentSystemKex* GetUnit() const { return m_pUnit; }
    CInstrumentDGX& GetInstrument() const { return m_Instrument; }
    const std::shared_ptr<CInstConfigKex>& GetConfig() const { return m_pConfig; }
    const std::shared_ptr<NInstLog::CInstLogBase>& GetInstLog() const { return m_pLog; }
    const std::shared_ptr<NDGX::CQuickStartData>& GetQuickStartData() const { return m_pQuickStart; }
    const std::shared_ptr<NDGX::CDegasSamplesData>& GetSamplesData() const { return m_pSamples; }
    CFileManager* GetFileManager() const { return m_pManager; }

    // The wizard windows' controllers, kept until the system goes (they go
    // first).
    void KeepWindow(std::shared_ptr<void> pWindow) { m_Windows.push_back(std::move(pWindow)); }

    // The degas system of a unit (by its unit number 1 to 4), or null.
    static CDegasSystemKex* ForUnit(int nUnit);

private:
    void WriteLog(const CStr& text);
    CStr UnitName() const;
    void SetPortSample(int nPort);

    CInstrumentSystemKex* m_pUnit;
    CInstrumentDGX& m_Instrument;
    std::shared_ptr<CInstConfigKex> m_pConfig;
    std::shared_ptr<NInstLog::CInstLogBase> m_pLog;
    CFileManager* m_pManager;
    std::shared_ptr<NDGX::CQuickStartData> m_pQuickStart;
    std::shared_ptr<NDGX::CDegasSamplesData> m_pSamples;
    bool m_bWizardOpen = false;
    std::array<ERun, kDegasPortsKex> m_Runs{};
    std::vector<std::shared_ptr<void>> m_Windows;
};

// Answers the degas-condition editors' questions about the units' ports
// with the quick-start conditions of their degas systems (each unit makes
// its own when it connects).
void InstallDegasUnitSource();
