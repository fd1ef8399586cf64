#include "logs/InstLogFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <iterator>
#include <sstream>

#include "core/BinaryIO.h"
#include "core/Format.h"
#include "logs/InstConfigBase.h"
#include "platform/AtomicFile.h"

using namespace NInstLog;

namespace NInstLogFile {

void WriteRecord(std::ostream& os, const CStr& strText, std::uint16_t nEvent, const CDateTime& time)
{
    NBinaryIO::WriteU16(os, kRecordForm);
    strText.WriteBinary(os);
    NBinaryIO::WriteU16(os, nEvent);
    time.WriteData(os);
}

std::string EncodeRecord(const CStr& strText, std::uint16_t nEvent, const CDateTime& time)
{
    std::ostringstream os(std::ios::binary);
    WriteRecord(os, strText, nEvent, time);
    return std::move(os).str();
}

bool ReadRecord(std::istream& is, SRecord& record)
{
    if (!is.good() || is.peek() == std::char_traits<char>::eof())
        return false;
    std::uint16_t nForm = 0;
    if (!NBinaryIO::ReadU16(is, nForm) || nForm > 2)
        return false;
    if (nForm == 1) {
        std::uint16_t nCount = 0;
        if (!NBinaryIO::ReadU16(is, nCount))
            return false;
        std::vector<unsigned char> bytes;
        if (!NBinaryIO::ReadBytes(is, nCount, bytes))
            return false;
        // The characters up to the first zero byte, as every narrow text.
        const auto zero = std::find(bytes.begin(), bytes.end(), 0);
        record.strText.AssignNarrow(reinterpret_cast<const char*>(bytes.data()),
                                    static_cast<std::size_t>(zero - bytes.begin()));
    } else if (!record.strText.ReadBinary(is)) {
        return false;
    }
    if (!NBinaryIO::ReadU16(is, record.nEvent) || !record.time.ReadData(is))
        return false;
    return is.good();
}

} // namespace NInstLogFile

namespace {

using NInstLogFile::SRecord;

CInstLogFile::RenameFunc g_pRename = &std::rename;

// The age keys of the purge, in the order they are read, with their event
// numbers and default ages in days.
struct SAgeKey {
    const char16_t* pszKey;
    const char16_t* pszDefault;
    int nEvent;
};
constexpr SAgeKey kAgeKeys[] = {
    {u"Analysis", u"60", INSTLOG_ANALYSIS},
    {u"Calibration", u"90", INSTLOG_CALIBRATION},
    {u"Message", u"60", INSTLOG_MESSAGE},
    {u"Conductivity", u"90", INSTLOG_CONDUCTIVITY},
    {u"Service", u"60", INSTLOG_SERVICE},
};
constexpr int kAgedEvents = 5;   // events 0 to 4 have an age limit
constexpr __time64_t kSecondsPerDay = 86400;
// A log file larger than this is not read (nor purged): 10,000 entries take
// a few megabytes.
constexpr std::size_t kMaxLogBytes = std::size_t(1) << 30;

// An age text as a decimal integer taken as an unsigned 16-bit number of
// days ("-1" is 65535); text that is no number is 0.
unsigned AgeDays(const CStr& strText)
{
    long long value = 0;
    try {
        value = std::stoll(strText.ToUtf8());
    } catch (const std::exception&) {
        value = 0;
    }
    return static_cast<std::uint16_t>(static_cast<unsigned long long>(value) & 0xFFFF);
}

// Reads the log file's records, oldest first, and calls `take` for each (it
// may move from the record). False when the file exists but cannot be read
// whole (so that the purge never rewrites the log from a part of it); a
// missing file reads as empty. The file is read whole first: the records are
// then parsed from memory.
template <class Take>
bool ForEachRecord(const CFileSpec& file, Take take)
{
    if (file.IsEmpty())
        return true;
    std::string bytes;
    const int error = platform::ReadWholeFile(file.GetPath().ToUtf8(), bytes, kMaxLogBytes);
    if (error != 0)
        return error == ENOENT;
    std::istringstream memory(std::move(bytes), std::ios::binary);
    NInstLogFile::ReadRecords(memory, take);
    return true;
}

// Writes the bytes to the temporary file, syncs it and renames it over the
// log; syncs the folder. 0, or the errno of the step that failed (the
// temporary file is then removed and the log left as it was).
int ReplaceLog(const std::string& logPath, const std::string& tempPath, const std::string& bytes)
{
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    struct stat old {};
    if (::stat(logPath.c_str(), &old) == 0)
        (void)::fchmod(fd, old.st_mode & 07777);   // the log keeps its permissions; a failure changes nothing else
    int error = platform::WriteAllToFd(fd, bytes.data(), bytes.size());
    if (!error && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && !error)
        error = errno;
    if (!error && g_pRename(tempPath.c_str(), logPath.c_str()) != 0)
        error = errno ? errno : EIO;
    if (error) {
        ::unlink(tempPath.c_str());
        return error;
    }
    const std::size_t slash = logPath.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : logPath.substr(0, slash + 1);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);   // some file systems refuse; the rename is done either way
        ::close(dir);
    }
    return 0;
}

// A writer killed in the middle of a record (the system can cut a write
// short at a page boundary) leaves the record's first bytes at the end of
// the log, and a record appended after them would be read as part of them:
// every later entry would be lost. Such a tail is cut before the first
// append. A file that is damaged inside (a record that is not short but
// wrong) is left as it is.
void CutTornTail(const std::string& path)
{
    std::string bytes;
    if (platform::ReadWholeFile(path, bytes, kMaxLogBytes) != 0 || bytes.empty())
        return;
    const std::size_t size = bytes.size();
    std::istringstream in(std::move(bytes), std::ios::binary);
    SRecord record;
    std::streamoff end = 0;
    while (NInstLogFile::ReadRecord(in, record))
        end = in.tellg();
    if (end < 0 || static_cast<std::size_t>(end) >= size || !in.eof())
        return;
    (void)::truncate(path.c_str(), end);   // a failure leaves the log as it was
}

// Creates the folder of the log when it is missing (a new installation has no
// unit folder yet); true when it exists afterwards.
bool CreateUnitFolder(const CFileSpec& file)
{
    try {
        return file.CreateDirectory();
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

// ---- CInstLogFile --------------------------------------------------------------------------------

CInstLogFile::CInstLogFile(std::shared_ptr<CConfig> pConfig)
    : m_pConfig(pConfig)
{
    const std::shared_ptr<CInstConfigBase> pOwner = pConfig ? pConfig->GetOwner() : nullptr;
    if (pOwner && pOwner->IsValid() && !pOwner->GetUnitFolder().IsEmpty()) {
        m_File = pOwner->GetUnitFolder();
        m_File.SetFileName(pOwner->GetNameText() + CStr(u".log"));
    }
}

CInstLogFile::~CInstLogFile() = default;

std::shared_ptr<NInstLog::CData> CreateInstLogFile(std::shared_ptr<CConfig> pConfig)
{
    return std::make_shared<CInstLogFile>(std::move(pConfig));
}

void CInstLogFile::SetRenameFunc(RenameFunc pRename)
{
    g_pRename = pRename ? pRename : &std::rename;
}

CFileSpec CInstLogFile::GetTempFileSpec() const
{
    CFileSpec spec = m_File;
    if (!spec.IsEmpty())
        spec.SetExtension(u"TMP");
    return spec;
}

std::shared_ptr<CIteratorImpl> CInstLogFile::CreateIterator(int nLimit, const SEventFilter& filter)
{
    return std::make_shared<CFileIterator>(m_pConfig.lock(), m_File, nLimit, filter);
}

void CInstLogFile::Write(const SEventEntry& entry)
{
    if (!m_File.IsEmpty()) {
        const std::string record =
            NInstLogFile::EncodeRecord(entry.m_strText, static_cast<std::uint16_t>(entry.GetEvent()), entry.m_Time);
        const std::string path = m_File.GetPath().ToUtf8();
        if (!m_bTailChecked) {
            m_bTailChecked = true;
            CutTornTail(path);
        }
        int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0 && errno == ENOENT && CreateUnitFolder(m_File))
            fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
        if (fd >= 0) {
            (void)platform::WriteAllToFd(fd, record.data(), record.size());   // a failed write loses this entry only
            ::close(fd);
        }
    }
    Purge();
}

CStr CInstLogFile::TodayText(CDateTime& now)
{
    CStr strDate = now.FormatDate();
    if (strDate.IsEmpty()) {
        strDate = CStr(MakeFormat(u"%04d-%02d-%02d") % (now.GetYear() + 1900) % (now.GetMonth() + 1) % now.GetDay());
    }
    return strDate;
}

void CInstLogFile::Purge()
{
    const std::shared_ptr<CConfig> pConfig = m_pConfig.lock();
    const std::shared_ptr<CInstConfigBase> pOwner = pConfig ? pConfig->GetOwner() : nullptr;
    if (!pOwner || m_File.IsEmpty())
        return;
    CDateTime now;
    now.SetNow();
    const CStr strToday = TodayText(now);
    CStr strLastPurge;
    pOwner->ReadString(CStr(u"LogFileUpdate"), strLastPurge, CStr());
    if (strLastPurge.ToU16String() == strToday.ToU16String())
        return;

    __time64_t limits[kAgedEvents] = {};
    const __time64_t tNow = now.GetTime();
    for (const SAgeKey& age : kAgeKeys) {
        CStr strDays;
        pOwner->ReadString(CStr(age.pszKey), strDays, CStr(age.pszDefault));
        limits[age.nEvent] = tNow - static_cast<__time64_t>(AgeDays(strDays)) * kSecondsPerDay;
    }

    std::deque<SRecord> records;
    // (Reading the next record sets every field of the one moved from.)
    if (!ForEachRecord(m_File, [&records](SRecord& record) { records.push_back(std::move(record)); }))
        return;
    // Oldest to newest; the newest m_nKeepNewest stay whatever their age.
    const std::size_t nCount = records.size();
    const std::size_t nFirstKept = nCount > m_nKeepNewest ? nCount - m_nKeepNewest : 0;
    std::ostringstream kept(std::ios::binary);
    std::size_t nKept = 0;
    for (std::size_t i = 0; i < nCount; ++i) {
        const SRecord& record = records[i];
        const bool bYoung = record.nEvent < kAgedEvents && record.time.GetTime() >= limits[record.nEvent];
        if (i >= nFirstKept || bYoung) {
            NInstLogFile::WriteRecord(kept, record.strText, record.nEvent, record.time);
            ++nKept;
        }
    }
    if (nKept < nCount &&
        ReplaceLog(m_File.GetPath().ToUtf8(), GetTempFileSpec().GetPath().ToUtf8(), std::move(kept).str()) != 0)
        return;
    pOwner->WriteString(CStr(u"LogFileUpdate"), strToday);
}

// ---- CFileIterator ----------------------------------------------------------------------------------

CFileIterator::CFileIterator(std::shared_ptr<CConfig> pConfig, const CFileSpec& file, int nLimit,
                             const SEventFilter& filter)
    : m_pConfig(std::move(pConfig))
{
    if (!m_pConfig)
        return;
    // Filtered as they are read; an unreadable file lists nothing.
    std::deque<SEventEntry> kept;
    (void)ForEachRecord(file, [&](const SRecord& record) {
        if (!filter.IsWithinBounds(record.time) || !filter.SelectsEvent(record.nEvent))
            return;
        kept.emplace_back(m_pConfig->GetDesc(record.nEvent, -1), record.strText, record.time);
        if (nLimit > 0 && kept.size() > static_cast<std::size_t>(nLimit))
            kept.pop_front();   // a limit keeps the newest
    });
    m_Entries.assign(std::make_move_iterator(kept.begin()), std::make_move_iterator(kept.end()));
    if (filter.m_bNewestFirst)
        std::reverse(m_Entries.begin(), m_Entries.end());
}

void CFileIterator::Next()
{
    if (!AtEnd())
        ++m_nCursor;
}

bool CFileIterator::AtEnd() const
{
    return m_nCursor >= m_Entries.size();
}

const SEventEntry& CFileIterator::Current() const
{
    return AtEnd() ? GetNullEntry() : m_Entries[m_nCursor];
}
