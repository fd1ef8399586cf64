#pragma once
// CInstrumentSystemHalden: one analyzer unit inside the program, the root of
// the unit's objects. To what every unit has (configuration, event log,
// menu, windows) it adds the analyzer's instrument object, the script log
// monitor that turns the analyzer's recorded log entries into texts, the
// calibration system, the analysis controllers and, when a prep station is
// attached to the analyzer, the prep station's link.
//
// The unit's set-up object makes it first of all and gives it the
// configuration; the initialisation after the start-up gives it the
// instrument object, which makes the rest. Deleting it deletes the whole
// unit, the set-up object and the link stack included.
//
// User-interface thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/analyzer/AnalysisControllerFactory.h"
#include "instrument/units/InstrumentSystemBase.h"

class CCalSystem;
class CInstConfigHalden;
class CInstrument;
class CScrLogMonitor;

// The link to a prep station attached to an analyzer: what the analyzer
// unit keeps of it. The prep-station chain installs the factory that makes
// the real link; until then the stand-in keeps the values it was made with.
class CPrepStationLink {
public:
    virtual ~CPrepStationLink();
};

struct SPrepStationLinkArgs {
    int nCommandBase = 0;
    int nIndex = 0;
    std::uint16_t nPort = 0;
    CStr strAddress;
};

using PrepStationLinkFactory = std::function<std::shared_ptr<CPrepStationLink>(const SPrepStationLinkArgs& args)>;
void SetPrepStationLinkFactory(PrepStationLinkFactory factory);

class CPrepStationLinkStandIn : public CPrepStationLink {
public:
    explicit CPrepStationLinkStandIn(SPrepStationLinkArgs args) : m_Args(std::move(args)) {}
    const SPrepStationLinkArgs& GetArgs() const { return m_Args; }

private:
    SPrepStationLinkArgs m_Args;
};

class CInstrumentSystemHalden : public CInstrumentSystemBase {
public:
    // The windows of the analyzer besides the instrument, status and event-log
    // windows.
    static const SInstrumentWindowInfo& GetAllReadingsWindowInfo();
    static const SInstrumentWindowInfo& GetDiagViewWindowInfo();
    // The prep station's port when the settings name none ("PrepPort" of the
    // unit's section).
    static constexpr std::uint16_t kDefaultPrepStationPort = 52000;
    // The option key that makes the analyzer a Halvik.
    static constexpr int kOptionKeyHalvik = 17;
    // The offsets of two analyzer commands from the unit's command base.
    enum : int { kInitializedCommand = 32, kServiceModeCommand = 47 };

    CInstrumentSystemHalden(CInstrumentComBase* pSetup, int nUnit);
    ~CInstrumentSystemHalden() override;

    // Virtual operations of the base.
    void LoadCalibration(const CFileSpec& file) override;
    void SaveCalibration(const CFileSpec& file) override;
    // The body of the unit's information file: the calibration report.
    void WriteUnitInfoBody(std::u16string& text) override;
    void SetupMenu() override;

    // Appends the calibration text report (nothing before the unit has its
    // calibration system).
    void WriteCalibrationText(std::u16string& text) const;

    void SetConfig(std::shared_ptr<CInstConfigHalden> pConfig);
    const std::shared_ptr<CInstConfigHalden>& GetHaldenConfig() const { return m_pConfig; }
    // Takes the instrument object and makes the log monitor, the windows,
    // the service-test controllers, the calibration system and the prep
    // station's link.
    void SetInstrument(std::unique_ptr<CInstrument> pInstrument);
    CInstrument* GetInstrument() const { return m_pInstrument.get(); }
    CScrLogMonitor* GetLogMonitor() const { return m_pLogMonitor.get(); }
    CCalSystem* GetCalSystem() const { return m_pCalSystem.get(); }
    CPrepStationLink* GetPrepStationLink() const { return m_pPrepLink.get(); }
    int GetUnitNumber() const { return m_nUnit; }
    // Attaches the log monitor to the script channel (the unit is ready).
    void AttachLogMonitor();

    void AddController(std::unique_ptr<CAnalysisControllerItem> pController);
    const std::vector<std::unique_ptr<CAnalysisControllerItem>>& GetControllers() const { return m_Controllers; }

    // The analyzer unit of the start-up table's slot 0 to 5, or null.
    static CInstrumentSystemHalden* GetAnalyzerSystem(int nIndex);

    // The text of a recorded log entry of the analyzer, and where it goes.
    static void FormatAnalyzerLogRecord(const BYTE* pRecord, DWORD nLength, CScrLogMonitor& monitor,
                                        CInstConfigBase* pConfig);
    // Where the text of a record with the flags goes: a notice (bit 3), an
    // event (bit 4), the sample logs of the ports of bits 0 to 2; a port's
    // entry is -1 when it gets nothing, else the entry's last argument
    // (0 under the secured mode for a text that is an event as well).
    struct SLogTargets {
        bool bNotice = false;
        bool bEvent = false;
        int portEntry[3] = {-1, -1, -1};
    };
    static SLogTargets GetAnalyzerLogTargets(WORD nFlags);
    // The text alone (empty when the record gives none).
    static CStr FormatAnalyzerLogText(const BYTE* pRecord, DWORD nLength, const CScrLogMonitor* pMonitor,
                                      CInstConfigBase* pConfig);

private:
    void RegisterWindows();

    std::shared_ptr<CInstConfigHalden> m_pConfig;
    std::unique_ptr<CInstrument> m_pInstrument;
    std::unique_ptr<CScrLogMonitor> m_pLogMonitor;
    std::unique_ptr<CCalSystem> m_pCalSystem;
    std::vector<std::unique_ptr<CAnalysisControllerItem>> m_Controllers;
    std::int16_t m_nUnit;
    std::shared_ptr<CPrepStationLink> m_pPrepLink;
};
