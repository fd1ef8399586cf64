#include "diagnostics/ScrScheduleDiagnosticData.h"

#include "logs/InstConfigBase.h"

CScrScheduleDiagnosticData::CScrScheduleDiagnosticData(const CFileSpec& file, std::shared_ptr<CInstConfigBase> pConfig)
    : m_File(file)
    , m_pConfig(std::move(pConfig))
{
}

CScrScheduleDiagnosticData::~CScrScheduleDiagnosticData() = default;

SScheduleDiagnosticEntry& CScrScheduleDiagnosticData::GetEntry(int nEntry)
{
    return m_Entries[nEntry >= 0 && nEntry < kEntryCount ? nEntry : 0];
}

const SScheduleDiagnosticEntry& CScrScheduleDiagnosticData::GetEntry(int nEntry) const
{
    return m_Entries[nEntry >= 0 && nEntry < kEntryCount ? nEntry : 0];
}

int CScrScheduleDiagnosticData::GetTestFileCount(int nEntry) const
{
    return static_cast<int>(GetEntry(nEntry).testFiles.size());
}

bool CScrScheduleDiagnosticData::IsReportEnabled(int nEntry) const
{
    return GetEntry(nEntry).bReport != 0;
}

bool CScrScheduleDiagnosticData::IsRunMarked(int nEntry) const
{
    return GetEntry(nEntry).bRunMark != 0;
}

void CScrScheduleDiagnosticData::SetRunMark(int nEntry, int nValue)
{
    GetEntry(nEntry).bRunMark = nValue != 0 ? 1 : 0;
}

bool CScrScheduleDiagnosticData::HasNoTestFiles() const
{
    for (const auto& entry : m_Entries)
        if (!entry.testFiles.empty())
            return false;
    return true;
}

void CScrScheduleDiagnosticData::ClearFinishedRunMarks(std::time_t now)
{
    const int n = LocalSecondOfDay(now);
    for (auto& entry : m_Entries) {
        const int s = LocalSecondOfDay(entry.tStart);
        const int e = LocalSecondOfDay(entry.tEnd);
        const bool bEnded = e < s ? (e < n && n < s) : e < n;
        if (bEnded)
            entry.bRunMark = 0;
    }
}

void CScrScheduleDiagnosticData::ClearOneTimeEntry()
{
    std::tm tm{};
    tm.tm_year = 71;
    tm.tm_mon = 0;
    tm.tm_mday = 1;
    tm.tm_isdst = -1;
    const std::int64_t t = static_cast<std::int64_t>(std::mktime(&tm));
    SScheduleDiagnosticEntry& entry = m_Entries[kOneTimeEntry];
    entry.tStart = t;
    entry.tEnd = t;
    entry.testFiles.clear();
    entry.bReport = 0;
    entry.nReportSetting = 15;
    entry.bRunMark = 0;
}

bool CScrScheduleDiagnosticData::Load()
{
    return true;
}

bool CScrScheduleDiagnosticData::Save()
{
    ++m_nSaves;
    return true;
}

bool CScrScheduleDiagnosticData::Edit()
{
    return false;
}

int LocalSecondOfDay(std::int64_t time)
{
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm tm{};
    if (localtime_r(&t, &tm) == nullptr)
        return 0;
    return tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec;
}

std::int64_t LocalTimeOnDay(std::time_t day, int nHour, int nMinute, int nSecond)
{
    std::tm tm{};
    localtime_r(&day, &tm);
    tm.tm_hour = nHour;
    tm.tm_min = nMinute;
    tm.tm_sec = nSecond;
    tm.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&tm));
}
