#pragma once
// CScrScheduleDiagnosticData: a unit's schedule of diagnostic service tests,
// the part with record code 1615 of its own small container file
// ("scheddiagtests<serial>.dat" in the unit's folder).
//
// Four entries, one per frequency (EScheduleFreq: 0 monthly, 1 weekly, 2
// daily, 3 once). Each has a window of the day (m_tStart to m_tEnd; only
// their local time of day counts), the service-test files to run in it, in
// order, and a prompt option with its minutes (15, 30, 45 or 60). The monthly
// entry applies on one day of the month (m_nMonthDay, 0 for the 1st), the
// weekly one on one weekday (m_nWeekday, 0 Sunday), the daily and one-time
// entries every day. A started flag per entry keeps it from starting twice in
// one window.
//
// Record (version 1, after the version byte; little-endian), per entry 0 to 3:
//   i64 m_tStart, i64 m_tEnd, i32 file count n, n file specifications (their
//   binary form), u16 m_bPrompt, u16 m_nPromptMinutes, u16 started flag
// then i32 m_eShownFreq, u16 m_nWeekday, u16 m_nMonthDay. A file count below
// 0 or beyond what the bytes left can hold (at least 10 bytes per file) fails
// the read before any file is read; a failed read leaves the defaults.
//
// Due rule (the unit's scheduler applies it): an entry is due when it has a
// file, its started flag is clear, its day matches (monthly: today's day of
// the month is m_nMonthDay + 1; weekly: today's weekday, 1 Sunday to 7
// Saturday, is m_nWeekday + 1) and the time of day lies in its window: start
// <= now <= end, or, for a window whose end is earlier than its start (it
// runs past midnight), now >= start or now <= end. Times of day are local
// (localtime_r): hours x 3600 + minutes x 60 + seconds.
//
// User-interface thread only.
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include "core/FileSpec.h"
#include "platform/Types.h"
#include "storage/CoordSubset.h"

class CInstConfigBase;
class CFileManager;

enum EScheduleFreq : std::int32_t {
    eMonthly = 0,
    eWeekly = 1,
    eDaily = 2,
    eOnce = 3,
};

// One entry of the schedule.
struct SSchedDiagEntry {
    // 1 January 1971 00:00:00 local time.
    static std::int64_t DefaultTime();

    std::int64_t m_tStart = DefaultTime();
    std::int64_t m_tEnd = DefaultTime();
    std::vector<CFileSpec> m_files;
    WORD m_bPrompt = 0;
    WORD m_nPromptMinutes = 15;

    bool operator==(const SSchedDiagEntry& other) const = default;
};

class CScrScheduleDiagnosticData;

// The schedule dialog on a schedule, true when it closed with OK; the
// diagnostics editors install it at start-up (none: Edit gives 0).
using FScrScheduleDialog = std::function<bool(CScrScheduleDiagnosticData& data)>;
void SetScrScheduleDialog(FScrScheduleDialog dialog);

class CScrScheduleDiagnosticData : public CCoordSubset {
public:
    static constexpr WORD kCode = 1615;
    static constexpr BYTE kVersion = 1;
    static constexpr int kEntryCount = 4;
    // The shortest stored file specification: E0, the form number and an
    // empty text record.
    static constexpr std::int64_t kMinFileRecord = 10;
    // %1% the file's path.
    static constexpr UINT IDS_CANNOT_OPEN = 3627;

    // Creates the part on the file through the manager (the program's when
    // none is given) with its defaults and attaches it, which reads the
    // stored schedule. A file that cannot be attached posts 3627 with its
    // path; the defaults stay.
    CScrScheduleDiagnosticData(const CFileSpec& file, std::shared_ptr<CInstConfigBase> pConfig,
                               CFileManager* pManager = nullptr);
    ~CScrScheduleDiagnosticData() override;

    // ---- the part -------------------------------------------------------------------------
    WORD GetCode() const override { return kCode; }
    BYTE GetCurrentVersion() const override { return kVersion; }
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    // Runs the schedule dialog (2333) on this schedule; 1 when it closed
    // with OK. The caller reloads the schedule before, saves it after OK and
    // reloads it after Cancel: the dialog edits in place.
    WORD Edit(CContainer* pContainer) override;
    bool Edit() { return Edit(nullptr) != 0; }

    // Reads the schedule again from its file (the defaults when it holds
    // none); true when the part has its file.
    bool Load();
    // Writes the schedule into its file; false (the error posted by the
    // file) when it could not be written.
    bool Save();

    // ---- entries ------------------------------------------------------------------------------
    // Entry 0 to 3 (any other index gives entry 0).
    SSchedDiagEntry& GetEntry(int nIndex);
    const SSchedDiagEntry& GetEntry(int nIndex) const;
    int GetFileCount(int nIndex) const;
    bool IsPromptSet(int nIndex) const;
    WORD GetPromptMinutes(int nIndex) const;
    WORD GetWeekday() const { return m_nWeekday; }
    WORD GetMonthDay() const { return m_nMonthDay; }
    void SetWeekday(WORD nDay) { m_nWeekday = nDay; }
    void SetMonthDay(WORD nDay) { m_nMonthDay = nDay; }
    bool IsStarted(int nIndex) const;
    // Any nonzero flag is stored as 1.
    void SetStarted(int nIndex, int nFlag);
    // No entry has a file.
    bool IsEmpty() const;
    // Clears the started flag of each entry whose window has ended by the
    // local time of day of `now`: a window within one day once the time of
    // day is later than its end; a window past midnight only once the time
    // of day is later than its end and earlier than its start (a flag set
    // at 23:45 in a window from 22:00 to 02:00 stays until 02:00 has
    // passed).
    void ClearPassedStarts(std::time_t now);
    void ClearPassedStarts() { ClearPassedStarts(std::time(nullptr)); }
    // Entry 3 back to the entry defaults and its started flag clear.
    void ResetOnceEntry();
    // The due rule above at the time `now`.
    bool IsEntryDue(int nIndex, std::time_t now) const;

    // The entry shown last in the editor (EScheduleFreq; a stored value
    // outside 0 to 3 is kept until the editor shows it), the day of the
    // weekly entry (0 Sunday to 6 Saturday) and of the monthly entry (0 for
    // the 1st to 30 for the 31st). The editor binds its fields to them.
    std::int32_t m_eShownFreq = eMonthly;
    WORD m_nWeekday = 0;
    WORD m_nMonthDay = 0;

    const std::shared_ptr<CInstConfigBase>& GetConfig() const { return m_pConfig; }
    // How often Save wrote the schedule.
    int GetSaveCount() const { return m_nSaves; }
    // 0 analyzer, 1 degas unit.
    int GetInstrumentKind() const;

    // Whether the time of day `nNow` lies in the window from `nStart` to
    // `nEnd` (seconds since midnight; both ends count).
    static bool IsInWindow(int nStart, int nEnd, int nNow);
    // The local time of day of a time value in seconds since midnight.
    static int LocalSecondOfDay(std::int64_t nTime);

private:
    static bool IsIndex(int nIndex) { return nIndex >= 0 && nIndex < kEntryCount; }

    std::shared_ptr<CInstConfigBase> m_pConfig;
    SSchedDiagEntry m_entries[kEntryCount];
    WORD m_bStarted[kEntryCount] = {0, 0, 0, 0};
    int m_nSaves = 0;
};

// A time value of the local time of day h:m:s on the local date of `day`.
std::int64_t LocalTimeOnDay(std::time_t day, int nHour, int nMinute, int nSecond);
