#pragma once
// What the diagnostics tests share: a unit configuration with its own
// section of the settings for every test, and a record with the analyzer's
// four counters over a status file.
#include <filesystem>
#include <memory>

#include "diagnostics/DiagCounters.h"
#include "diagnostics/DiagData.h"
#include "logs/InstConfigBase.h"

namespace diagtest {

inline int g_nUnit = 0;

class CUnitConfig : public CInstConfigBase {
public:
    CUnitConfig() : CInstConfigBase(++g_nUnit, CStr(), CStr(u"Unit %d")) {}
};

// Counters 0 analysis count, 1 pump service, 2 outgas rate (limit 10),
// 3 nitrogen saturation pressure.
class CAnalyzerDiag : public CDiagData {
public:
    CAnalyzerDiag(CFileManager* pManager, const std::filesystem::path& file, std::shared_ptr<CInstConfigBase> pConfig)
        : CDiagData(pManager, CFileSpec(CStr::FromUtf8(file.string())), CStr(u"Unit 1"))
    {
        AddDiag(std::make_unique<CAnalysisCountDiag>(this));
        AddDiag(std::make_unique<CPumpSvcDiag>(this, std::move(pConfig)));
        AddDiag(std::make_unique<CManifoldOutgasRateDiag>(this, 10.0f));
        AddDiag(std::make_unique<CNitrogenP0Diag>(this));
        Load();
    }
    CAnalysisCountDiag* Count() { return static_cast<CAnalysisCountDiag*>(GetDiag(0)); }
    CPumpSvcDiag* Pump() { return static_cast<CPumpSvcDiag*>(GetDiag(1)); }
    CManifoldOutgasRateDiag* Rate() { return static_cast<CManifoldOutgasRateDiag*>(GetDiag(2)); }
    CNitrogenP0Diag* Stat() { return static_cast<CNitrogenP0Diag*>(GetDiag(3)); }
};

} // namespace diagtest
