/*
 * Holds four scheduled entries, each with a daily time window, a file list and a started flag, and
 * decides when one is due. The record is read and written whole, in one fixed field order shared
 * by ReadData, WriteData and GetSize. IsEntryDue combines the file list, the started flag, the
 * chosen weekday or day of the month, and the window. A started entry stays not due until its flag
 * is cleared, which ClearPassedStarts does once the window has ended. Windows are compared as
 * seconds of the local day, not as full times.
 */
#include "diagnostics/ScrScheduleDiagnosticData.h"

#include <istream>
#include <ostream>

#include "core/BinaryIO.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "core/Seams.h"
#include "logs/InstConfigBase.h"
#include "storage/FileManager.h"
#include "storage/Hub.h"

namespace {

CFileManager* ManagerOr(CFileManager* pManager)
{
    return pManager != nullptr ? pManager : GetFileManager();
}

} // namespace

// ---- entries ----------------------------------------------------------------------------------

std::int64_t SSchedDiagEntry::DefaultTime()
{
    // Gives local midnight of 1 January 1971, as tm_year counts from 1900. The value therefore
    // depends on the time zone, and -1 lets mktime work out daylight saving itself.
    std::tm local{};
    local.tm_year = 71;
    local.tm_mon = 0;
    local.tm_mday = 1;
    local.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&local));
}

std::int64_t LocalTimeOnDay(std::time_t day, int nHour, int nMinute, int nSecond)
{
    std::tm local{};
    // Takes the calendar day from the given time and replaces only its clock time. Daylight saving
    // is worked out anew, because the new hour may lie on the other side of a change.
    localtime_r(&day, &local);
    local.tm_hour = nHour;
    local.tm_min = nMinute;
    local.tm_sec = nSecond;
    local.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&local));
}

// ---- the part ---------------------------------------------------------------------------------

CScrScheduleDiagnosticData::CScrScheduleDiagnosticData(const CFileSpec& file, std::shared_ptr<CInstConfigBase> pConfig,
                                                       CFileManager* pManager)
    : CCoordSubset(ManagerOr(pManager), file, Hub::ACCESS_WRITE, false), m_pConfig(std::move(pConfig))
{
    // Has to precede AttachToFile, so that values read from the file are not reset.
    SetDefaults();
    AttachToFile();
    if (!IsValid() && !file.IsEmpty())
        LogPostError(FormatToStr(MakeFormatFromId(IDS_CANNOT_OPEN) % file.GetPath()));
}

CScrScheduleDiagnosticData::~CScrScheduleDiagnosticData() = default;

void CScrScheduleDiagnosticData::SetDefaults()
{
    for (int i = 0; i < kEntryCount; ++i) {
        m_entries[i] = SSchedDiagEntry();
        m_bStarted[i] = 0;
    }
    m_eShownFreq = eMonthly;
    m_nWeekday = 0;
    m_nMonthDay = 0;
}

DWORD CScrScheduleDiagnosticData::GetSize() const
{
    DWORD nSize = 1;
    for (const SSchedDiagEntry& entry : m_entries) {
        // Start, end, file count, prompt flag, prompt minutes and started flag: 26 bytes before
        // the files. With four entries and no files the record is 1 + 4 * 26 + 8 = 113 bytes.
        nSize += 8 + 8 + 4 + 2 + 2 + 2;
        for (const CFileSpec& file : entry.m_files)
            nSize += file.GetSize();
    }
    return nSize + 4 + 2 + 2;
}

WORD CScrScheduleDiagnosticData::ReadData(std::istream& is)
{
    if (GetVersion() != kVersion)
        return 0;
    // Everything is read into locals and taken over only at the end, so a record that breaks off
    // in the third entry changes nothing in the part.
    SSchedDiagEntry entries[kEntryCount];
    WORD started[kEntryCount] = {0, 0, 0, 0};
    for (int i = 0; i < kEntryCount; ++i) {
        SSchedDiagEntry& entry = entries[i];
        std::int32_t nFiles = 0;
        if (!NBinaryIO::ReadI64(is, entry.m_tStart) || !NBinaryIO::ReadI64(is, entry.m_tEnd) ||
            !NBinaryIO::ReadI32(is, nFiles) || nFiles < 0)
            return 0;
        // The count must fit the bytes that are left before a file is read.
        const std::int64_t nLeft = NBinaryIO::RemainingBytes(is);
        // Dividing the bytes left, rather than multiplying the count, cannot overflow. A damaged
        // count is refused here before the loop starts; a negative nLeft skips the test.
        if (nLeft >= 0 && static_cast<std::int64_t>(nFiles) > nLeft / kMinFileRecord)
            return 0;
        // The reservation is bounded as well, so the stored count alone does not decide how much
        // memory is asked for; the vector still grows as files are read.
        entry.m_files.reserve(NBinaryIO::BoundedReserve(static_cast<std::uint64_t>(nFiles), sizeof(CFileSpec)));
        for (std::int32_t f = 0; f < nFiles; ++f) {
            CFileSpec file;
            if (!file.ReadData(is))
                return 0;
            entry.m_files.push_back(file);
        }
        if (!NBinaryIO::ReadU16(is, entry.m_bPrompt) || !NBinaryIO::ReadU16(is, entry.m_nPromptMinutes) ||
            !NBinaryIO::ReadU16(is, started[i]))
            return 0;
    }
    std::int32_t nShown = 0;
    WORD nWeekday = 0;
    WORD nMonthDay = 0;
    if (!NBinaryIO::ReadI32(is, nShown) || !NBinaryIO::ReadU16(is, nWeekday) || !NBinaryIO::ReadU16(is, nMonthDay))
        return 0;
    // Nothing below can fail, so the part changes either completely or not at all.
    for (int i = 0; i < kEntryCount; ++i) {
        m_entries[i] = std::move(entries[i]);
        m_bStarted[i] = started[i];
    }
    m_eShownFreq = nShown;
    m_nWeekday = nWeekday;
    m_nMonthDay = nMonthDay;
    return 1;
}

WORD CScrScheduleDiagnosticData::WriteData(std::ostream& os)
{
    // The order must stay that of ReadData. The number writes are not checked one by one; a
    // failure remains in the stream's state and is caught by the final test.
    for (int i = 0; i < kEntryCount; ++i) {
        SSchedDiagEntry& entry = m_entries[i];
        NBinaryIO::WriteI64(os, entry.m_tStart);
        NBinaryIO::WriteI64(os, entry.m_tEnd);
        NBinaryIO::WriteI32(os, static_cast<std::int32_t>(entry.m_files.size()));
        for (CFileSpec& file : entry.m_files)
            if (!file.WriteData(os))
                return 0;
        NBinaryIO::WriteU16(os, entry.m_bPrompt);
        NBinaryIO::WriteU16(os, entry.m_nPromptMinutes);
        NBinaryIO::WriteU16(os, m_bStarted[i]);
    }
    NBinaryIO::WriteI32(os, m_eShownFreq);
    NBinaryIO::WriteU16(os, m_nWeekday);
    NBinaryIO::WriteU16(os, m_nMonthDay);
    return os.good() ? 1 : 0;
}

namespace {

CSeamSlot<FScrScheduleDialog> g_ScheduleDialog("Diagnostic schedule dialog", "diagnostics");

} // namespace

void SetScrScheduleDialog(FScrScheduleDialog dialog)
{
    g_ScheduleDialog.Set(std::move(dialog));
}

WORD CScrScheduleDiagnosticData::Edit(CContainer*)
{
    const FScrScheduleDialog dialog = g_ScheduleDialog.Get();
    return dialog && dialog(*this) ? 1 : 0;
}

bool CScrScheduleDiagnosticData::Load()
{
    if (!IsValid()) {
        SetDefaults();
        return false;
    }
    (void)LoadFromFile(CFileSpec(), Hub::ACCESS_WRITE);   // a file without the record gives the defaults
    return true;
}

bool CScrScheduleDiagnosticData::Save()
{
    if (!IsValid() || SaveToFile(CFileSpec()) == 0)
        return false;
    // Counts records written, so it goes up even when the flush that follows fails.
    ++m_nSaves;
    return Flush() != 0;
}

int CScrScheduleDiagnosticData::GetInstrumentKind() const
{
    return m_pConfig && m_pConfig->GetKindFlag() ? 1 : 0;
}

// ---- entries ------------------------------------------------------------------------------------

SSchedDiagEntry& CScrScheduleDiagnosticData::GetEntry(int nIndex)
{
    // An index outside falls back to entry 0, so the reference is valid for every index; the
    // getters below rely on this.
    return m_entries[IsIndex(nIndex) ? nIndex : 0];
}

const SSchedDiagEntry& CScrScheduleDiagnosticData::GetEntry(int nIndex) const
{
    return m_entries[IsIndex(nIndex) ? nIndex : 0];
}

int CScrScheduleDiagnosticData::GetFileCount(int nIndex) const
{
    return static_cast<int>(GetEntry(nIndex).m_files.size());
}

bool CScrScheduleDiagnosticData::IsPromptSet(int nIndex) const
{
    return GetEntry(nIndex).m_bPrompt != 0;
}

WORD CScrScheduleDiagnosticData::GetPromptMinutes(int nIndex) const
{
    return GetEntry(nIndex).m_nPromptMinutes;
}

bool CScrScheduleDiagnosticData::IsStarted(int nIndex) const
{
    return m_bStarted[IsIndex(nIndex) ? nIndex : 0] != 0;
}

void CScrScheduleDiagnosticData::SetStarted(int nIndex, int nFlag)
{
    m_bStarted[IsIndex(nIndex) ? nIndex : 0] = nFlag != 0 ? 1 : 0;
}

bool CScrScheduleDiagnosticData::IsEmpty() const
{
    for (const SSchedDiagEntry& entry : m_entries)
        if (!entry.m_files.empty())
            return false;
    return true;
}

int CScrScheduleDiagnosticData::LocalSecondOfDay(std::int64_t nTime)
{
    const std::time_t t = static_cast<std::time_t>(nTime);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr)
        return 0;
    // Drops the date: 14:30:05 on any day gives 52205. The result is at most 86399, or 86400 in a
    // leap second.
    return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

bool CScrScheduleDiagnosticData::IsInWindow(int nStart, int nEnd, int nNow)
{
    // Both ends belong to the window. An end before the start means it runs past midnight: for
    // 22:00 to 02:00 (79200 to 7200), 01:00 (3600) is inside by the second test and 12:00 (43200)
    // by neither.
    if (nEnd >= nStart)
        return nStart <= nNow && nNow <= nEnd;
    return nNow >= nStart || nNow <= nEnd;
}

void CScrScheduleDiagnosticData::ClearPassedStarts(std::time_t now)
{
    const int n = LocalSecondOfDay(now);
    for (int i = 0; i < kEntryCount; ++i) {
        const int s = LocalSecondOfDay(m_entries[i].m_tStart);
        const int e = LocalSecondOfDay(m_entries[i].m_tEnd);
        // A window past midnight is still open between its start and the
        // end of the day.
        const bool bEnded = e < s ? (e < n && n < s) : e < n;
        // For 22:00 to 02:00 the flag is cleared at 03:00 but kept at 23:00 and at 01:00. For
        // 08:00 to 10:00 it is cleared from one second past 10:00 until midnight, and a call at
        // 07:00 leaves it alone. The end second itself still counts as open, as in IsInWindow.
        if (bEnded)
            m_bStarted[i] = 0;
    }
}

void CScrScheduleDiagnosticData::ResetOnceEntry()
{
    // The started flag lives outside the entry, so it has to be reset along with it.
    m_entries[eOnce] = SSchedDiagEntry();
    m_bStarted[eOnce] = 0;
}

bool CScrScheduleDiagnosticData::IsEntryDue(int nIndex, std::time_t now) const
{
    // The index is tested first because the array accesses after it depend on it. Here an index
    // outside means not due, without the fallback to entry 0.
    if (!IsIndex(nIndex) || m_entries[nIndex].m_files.empty() || m_bStarted[nIndex] != 0)
        return false;
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr)
        return false;
    // m_nMonthDay counts from 0 while tm_mday counts from 1: a stored 0 means the 1st, and a
    // stored 30 is due only in months with 31 days.
    if (nIndex == eMonthly && local.tm_mday != m_nMonthDay + 1)
        return false;
    // Both sides count from 0 with Sunday first, so a stored 1 means Monday.
    if (nIndex == eWeekly && local.tm_wday + 1 != m_nWeekday + 1)
        return false;
    const int nNow = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    // Entries other than the monthly and weekly ones come here without any test of the day.
    return IsInWindow(LocalSecondOfDay(m_entries[nIndex].m_tStart), LocalSecondOfDay(m_entries[nIndex].m_tEnd), nNow);
}
