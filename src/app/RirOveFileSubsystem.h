#pragma once
// CRirOveFileSubsystem: the analyzer's file subsystem, of the model "Halden".
//
// Beside what every file subsystem keeps it holds the two options of the
// live graphs of the analysis windows, read from the section "private" of
// the program's settings when it is made and written back only when it
// goes:
//   "LiveGraphMode"  0 or 1 (any other stored value reads as 1), default 1;
//   "ThermalTransp"  0 or 1, default 0.
// Commands 1180 and 1181 choose the mode, 1182 toggles the thermal
// transpiration; each then redraws the live graphs. The main frame checks
// the three items when a menu opens.
#include <cstdint>

#include "app/AnalyzerModels.h"
#include "storage/FileSubsystem.h"

class CRirOveFileSubsystem : public CFileSubsystem {
public:
    // The model text stamped on the files: the analyzer's own model.
    static constexpr const char16_t* kModel = NAnalyzerModels::kCurrentModel;
    enum : UINT { ID_LIVE_GRAPH_MODE_0 = 1180, ID_LIVE_GRAPH_MODE_1 = 1181, ID_THERMAL_TRANSP = 1182 };

    CRirOveFileSubsystem();
    ~CRirOveFileSubsystem() override;

    // The base's menu handling, then the handler of 1180 to 1182.
    void SetupMenuProcessing(zMenu* pMenu) override;
    // Commands 1180 to 1182; 1.
    int OnLiveGraphCommand(zEvent* pEvt);

    LONG GetLiveGraphMode() const { return m_nLiveGraphMode; }
    bool IsThermalTranspOn() const { return m_bThermalTransp != 0; }

private:
    void Publish() const;

    LONG m_nLiveGraphMode;
    std::int16_t m_bThermalTransp;
};
