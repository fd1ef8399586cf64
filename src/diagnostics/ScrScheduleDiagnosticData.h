#pragma once
// CScrScheduleDiagnosticData: a unit's diagnostics schedule. Four entries
// (0 to 3), each a window of the day (start and end times; only their local
// time of day counts; an end before the start crosses midnight), the test
// files to run in it, a report flag and setting, and a run mark that keeps
// the entry from starting twice in one window. Entry 0 applies on one day of
// the month (0-based), entry 1 on one weekday (0 = Sunday), entries 2 and 3
// every day; entry 3 is a one-time entry, reset after its run.
//
// Stand-in: the schedule's file, its record and its editor are not built
// yet. Load and Save keep nothing on disk (they count their calls), Edit
// changes nothing and answers false. The run-mark rules are the schedule's
// own and stay when the file comes.
#include <cstdint>
#include <ctime>
#include <memory>
#include <vector>

#include "core/FileSpec.h"
#include "platform/Types.h"

class CInstConfigBase;

struct SScheduleDiagnosticEntry {
    std::int64_t tStart = 0;   // seconds since 1970; its local time of day counts
    std::int64_t tEnd = 0;
    std::vector<CFileSpec> testFiles;
    WORD bReport = 0;
    WORD nReportSetting = 15;
    WORD bRunMark = 0;
};

class CScrScheduleDiagnosticData {
public:
    enum { kEntryCount = 4, kOneTimeEntry = 3 };

    CScrScheduleDiagnosticData(const CFileSpec& file, std::shared_ptr<CInstConfigBase> pConfig);
    virtual ~CScrScheduleDiagnosticData();
    CScrScheduleDiagnosticData(const CScrScheduleDiagnosticData&) = delete;
    CScrScheduleDiagnosticData& operator=(const CScrScheduleDiagnosticData&) = delete;

    // Entry 0 to 3 (any other index gives entry 0).
    SScheduleDiagnosticEntry& GetEntry(int nEntry);
    const SScheduleDiagnosticEntry& GetEntry(int nEntry) const;
    int GetMonthDay() const { return m_nMonthDay; }
    int GetWeekday() const { return m_nWeekday; }
    void SetMonthDay(int nDay) { m_nMonthDay = nDay; }
    void SetWeekday(int nDay) { m_nWeekday = nDay; }
    int GetTestFileCount(int nEntry) const;
    bool IsReportEnabled(int nEntry) const;
    bool IsRunMarked(int nEntry) const;
    // Stores value != 0.
    void SetRunMark(int nEntry, int nValue);
    // No entry has a test file.
    bool HasNoTestFiles() const;

    // Clears the run mark of each entry whose window has ended by the local
    // time of day of `now`: a window within one day once its end lies before
    // the time of day; a window across midnight only once the time of day
    // lies after its end and before its start (a mark set at 23:00 in a
    // window 22:00 to 02:00 stays until 02:00 has passed).
    void ClearFinishedRunMarks(std::time_t now);
    // Resets entry 3: start and end 1 January 1971 00:00:00 local time, no
    // test files, report flag 0, report setting 15, run mark clear.
    void ClearOneTimeEntry();

    // The schedule's file (stand-in: nothing is read or written).
    virtual bool Load();
    virtual bool Save();
    // Runs the schedule's editor; true when it ended with OK (stand-in: false).
    virtual bool Edit();

    const CFileSpec& GetFileSpec() const { return m_File; }
    int GetSaveCount() const { return m_nSaves; }

private:
    CFileSpec m_File;
    std::shared_ptr<CInstConfigBase> m_pConfig;
    SScheduleDiagnosticEntry m_Entries[kEntryCount];
    int m_nMonthDay = 0;
    int m_nWeekday = 0;
    int m_nSaves = 0;
};

// The local time of day of a time stamp, in seconds since midnight.
int LocalSecondOfDay(std::int64_t time);
// A time stamp of today's (the day of `day`) local time of day h:m:s.
std::int64_t LocalTimeOnDay(std::time_t day, int nHour, int nMinute, int nSecond);
