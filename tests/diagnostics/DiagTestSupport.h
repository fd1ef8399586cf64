#pragma once
// What the diagnostics tests share: a unit configuration with its own
// section of the settings for every test, a record with the analyzer's
// four counters over a status file, a pinned time zone with local times in
// it, and the pictures of the dialogs.
#include <ctime>
#include <filesystem>
#include <memory>

#include "core/FileSpec.h"
#include "diagnostics/DiagCounters.h"
#include "diagnostics/DiagData.h"
#include "logs/InstConfigBase.h"

class CWnd;

namespace diagtest {

// Central European time with its summer time: no time-zone files needed.
inline constexpr const char* kZone = "CET-1CEST,M3.5.0,M10.5.0/3";

inline CFileSpec SpecOf(const std::filesystem::path& path) { return CFileSpec(CStr::FromUtf8(path.string())); }
// The time of a local date and time (summer time as the date has it).
inline std::time_t LocalTime(int nYear, int nMonth, int nDay, int nHour, int nMinute, int nSecond)
{
    std::tm tm{};
    tm.tm_year = nYear - 1900;
    tm.tm_mon = nMonth - 1;
    tm.tm_mday = nDay;
    tm.tm_hour = nHour;
    tm.tm_min = nMinute;
    tm.tm_sec = nSecond;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}
// Saves a picture of the window in the test's folder, and in
// HALDEN_SCREENSHOT_DIR when that is set (the dialogs' tests).
void SavePicture(CWnd* pWnd, const char* pszName);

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
