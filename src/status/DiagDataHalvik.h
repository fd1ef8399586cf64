#pragma once
// The analyzer's diagnostics record: the unit's CDiagData with its four
// counters at fixed positions, stored in the unit's status file
// "<serial>.sst", and fed by the analysis run and the status source:
//
//   position  counter                    fed by
//   0         CAnalysisCountDiag         CountAnalysisStart / CountAnalysisComplete
//   1         CPumpSvcDiag               its own clock
//   2         CManifoldOutgasRateDiag    the status part's unit value (item 37), 0 never
//   3         CNitrogenP0Diag            Po readings of ports measuring nitrogen
//
// The analysis events are ignored until the record is complete (registered
// with its source). Every event is written to the file at once.
//
// Plain C++ (the counters draw through the window layer's device context).
#include <memory>

#include "diagnostics/DiagData.h"
#include "status/StatusSrc.h"

class CInstConfigBase;

class CDiagDataHalvik : public CDiagData, public CStatusSnk {
public:
    enum : int { DIAG_ANALYSIS_COUNT = 0, DIAG_PUMP = 1, DIAG_OUTGAS = 2, DIAG_NITROGEN_PO = 3 };
    // The outgas rate at which the lamps of its counter turn red.
    static constexpr float kOutgasLimit = 10.0f;

    // Builds the record on the unit's status file (through the manager;
    // the program's file manager when null), loads it, saves it once and
    // joins the source (which may be null: then the record hears no status).
    CDiagDataHalvik(std::shared_ptr<CInstConfigBase> pConfig, CStatusSrc* pSource, CFileManager* pManager = nullptr);
    ~CDiagDataHalvik() override;

    // One analysis started on a port: the started count goes up by one.
    void CountAnalysisStart();
    // A port's analysis ended with collected rows: the completed count.
    void CountAnalysisComplete();
    // A Po reading of a nitrogen analysis.
    void AddNitrogenPo(double value);
    // A Po reading of a port whose adsorptive has the name: counted only when
    // the name is "N2" in any letter case.
    void AddSatPressureReading(const CStr& strAdsorptive, double value);
    static bool IsNitrogen(const CStr& strAdsorptive);

    // The unit value of the status part: a new outgas rate unless it is 0.
    void OnUnitValue(float value) override;

    bool IsReady() const { return m_bReady != 0; }
    // False when the first save after loading failed.
    bool IsSaved() const { return m_bSaved; }

private:
    BYTE m_bReady = 0;
    bool m_bSaved = false;
};
