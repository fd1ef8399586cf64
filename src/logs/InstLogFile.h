#pragma once
// The file store of a unit's event log: one binary file "<serial>.log" in
// the unit folder. Each entry is appended as one record when it is written;
// an iterator reads the whole file, filters it and holds the matching
// entries. Once a day, on the first write of the day, the file is purged.
//
// File layout: records one after the other, oldest first, no header; all
// numbers little-endian. One record:
//   u16   form: 2 for every record written (readers take 0, 1 and 2)
//   text  form 1: u16 count n, then n narrow characters (Windows-1252;
//         the text ends at the first zero byte);
//         forms 0 and 2: a CStr record: E0, u16 1, u32 byte count (twice the
//         length plus 2, 0 for an empty text), UTF-16LE text, zero unit
//   u16   the event number
//   18 B  the time: nine signed 16-bit fields (CDateTime)
// A record with an empty text is 29 bytes. Reading ends at the first record
// that cannot be read whole (a form above 2, a short record): a file that
// ends inside a record gives every complete record before it. Neither the
// description's version nor argument values are kept: an entry read back
// takes the newest description of its event number and has no arguments.
//
// Writing rules:
//   1. An entry's record is built whole in memory and appended with one
//      write, so an interrupted program leaves the record whole or absent.
//      A missing unit folder is created for it.
//   2. The purge never writes into the log itself: it writes the kept
//      records to "<serial>.TMP" beside it, syncs it and renames it over the
//      log (the commit point), then syncs the folder. Any failure before the
//      rename leaves the old log as it was; the temporary file is removed.
//   3. "LogFileUpdate" (the unit's section) is set to today's date only
//      after the rename, so a failed purge is tried again on the next write.
//   4. A log that cannot be read (other than missing) is not purged.
//
// Purge: the entries of events 0 to 4 older than their age limit (days, keys
// "Analysis" 60, "Calibration" 90, "Message" 60, "Service" 60 and
// "Conductivity" 90; "0" means now, "-1" 65535 days) and every entry of
// event 5 and above are dropped, except that the newest 10,000 entries are
// kept whatever their age.
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/DateTime.h"
#include "core/FileSpec.h"
#include "core/Str.h"
#include "logs/InstLog.h"

namespace NInstLogFile {

// One record as stored.
struct SRecord {
    CStr strText;
    std::uint16_t nEvent = 0;
    CDateTime time;
};

inline constexpr std::uint16_t kRecordForm = 2;

// Writes one record (form 2) to the stream.
void WriteRecord(std::ostream& os, const CStr& strText, std::uint16_t nEvent, const CDateTime& time);
// The bytes of one record (form 2).
std::string EncodeRecord(const CStr& strText, std::uint16_t nEvent, const CDateTime& time);
// Reads one record; false when it cannot be read whole (reading ends).
bool ReadRecord(std::istream& is, SRecord& record);
// Reads records until one fails and calls `take` for each.
template <class Take>
void ReadRecords(std::istream& is, Take take)
{
    SRecord record;
    while (ReadRecord(is, record))
        take(record);
}

} // namespace NInstLogFile

class CInstLogFile : public NInstLog::CData {
public:
    // The entries the purge keeps whatever their age.
    static constexpr std::size_t kKeepNewest = 10000;

    // Computes the file from the configuration's owner: the unit folder, the
    // serial number as base name, extension "log" (empty without an owner
    // or with a serial the configuration refused).
    explicit CInstLogFile(std::shared_ptr<NInstLog::CConfig> pConfig);
    ~CInstLogFile() override;

    std::shared_ptr<NInstLog::CIteratorImpl> CreateIterator(int nLimit, const NInstLog::SEventFilter& filter) override;
    // Appends the entry's record, then runs the purge. Before the first
    // append, the first bytes of a record that a killed writer left at the
    // end of the file are cut.
    void Write(const NInstLog::SEventEntry& entry) override;

    const CFileSpec& GetFileSpec() const { return m_File; }
    // The temporary file of the purge: the log's name with extension "TMP".
    CFileSpec GetTempFileSpec() const;
    // Runs the purge now unless it ran today (see the header comment).
    void Purge();
    // How many entries the purge keeps whatever their age (tests use fewer).
    void SetKeepNewest(std::size_t nCount) { m_nKeepNewest = nCount; }

    // Today's date as the purge records it: the date text of the user's
    // locale, or "YYYY-MM-DD" while date texts are not available.
    static CStr TodayText(CDateTime& now);
    // The rename of the purge's commit (tests make it fail).
    using RenameFunc = int (*)(const char* from, const char* to);
    static void SetRenameFunc(RenameFunc pRename);

private:
    // The configuration holds this store: a weak pointer, so that the two
    // do not keep each other alive.
    std::weak_ptr<NInstLog::CConfig> m_pConfig;
    CFileSpec m_File;
    std::size_t m_nKeepNewest = kKeepNewest;
    // The end of the log was checked for a record cut short (once, before
    // this store's first append).
    bool m_bTailChecked = false;
};

// The entries of a log file that match the filter, in the filter's order, at
// most `nLimit` of the newest when it is above 0. With a null configuration
// nothing is read.
class CFileIterator : public NInstLog::CIteratorImpl {
public:
    CFileIterator(std::shared_ptr<NInstLog::CConfig> pConfig, const CFileSpec& file, int nLimit,
                  const NInstLog::SEventFilter& filter);

    void Next() override;
    bool AtEnd() const override;
    const NInstLog::SEventEntry& Current() const override;
    std::size_t GetCount() const { return m_Entries.size(); }

private:
    std::shared_ptr<NInstLog::CConfig> m_pConfig;
    std::vector<NInstLog::SEventEntry> m_Entries;
    std::size_t m_nCursor = 0;
};

// A new file store for the configuration.
std::shared_ptr<NInstLog::CData> CreateInstLogFile(std::shared_ptr<NInstLog::CConfig> pConfig);
