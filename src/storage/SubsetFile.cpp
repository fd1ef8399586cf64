#include "storage/SubsetFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <map>
#include <new>
#include <optional>
#include <string>

#include "core/BinaryIO.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "storage/BaseRequest.h"
#include "storage/Hub.h"
#include "storage/Segment.h"
#include "storage/SubsetFileBuffer.h"

namespace {

// Texts posted by the container file.
constexpr UINT IDS_RECORD_SIZE_MISMATCH = 3604;   // path, code, bytes written, bytes expected
constexpr UINT IDS_NOTHING_WRITTEN = 3607;        // path
constexpr UINT IDS_DIRECTORY_FULL = 3608;         // path

CSubsetFileDefaultSourceInterface* g_pDefaultSource = nullptr;
CSubsetFileAttributeCacheInterface* g_pAttributeCache = nullptr;

constexpr std::int64_t kMaxOffset = INT32_MAX;
constexpr std::int64_t kLabelSize = static_cast<std::int64_t>(CRecordLabel::kSize);
// Free regions whose labels wait for the end of the write hold; past this
// many they are written at the next commit.
constexpr std::size_t kUnlabelledLimit = 32;
// Records announced at least this large go straight from the part's memory
// into the file.
constexpr DWORD kDirectRecordSize = 256u << 10;
// FindEntryForWrite: no entry left for a new code.
constexpr int kDirectoryFull = -2;
// A file compacts itself after a commit that leaves more than a third of it
// free, or after a save that leaves more than an eighth free; never for
// less than twice the room that rewriting its largest record leaves free
// from commit to commit (the record's and a directory's place), which the
// next rewrites take again.
constexpr std::int64_t kLooseShare = 3;
constexpr std::int64_t kSaveLooseShare = 8;

std::array<char, CRecordLabel::kSize> LabelBytes(const CRecordLabel& label)
{
    std::array<char, CRecordLabel::kSize> bytes{};
    label.Encode(bytes.data());
    return bytes;
}

} // namespace

// ---- service interfaces ----------------------------------------------------------

CSubsetFileErrorNotifyInterface::~CSubsetFileErrorNotifyInterface() = default;
CSubsetFileDefaultSourceInterface::~CSubsetFileDefaultSourceInterface() = default;
CSubsetFileAttributeCacheInterface::~CSubsetFileAttributeCacheInterface() = default;

void SetSubsetFileDefaultSource(CSubsetFileDefaultSourceInterface* pSource)
{
    g_pDefaultSource = pSource;
}

CSubsetFileDefaultSourceInterface* GetSubsetFileDefaultSource()
{
    return g_pDefaultSource;
}

void SetSubsetFileAttributeCache(CSubsetFileAttributeCacheInterface* pCache)
{
    g_pAttributeCache = pCache;
}

CSubsetFileAttributeCacheInterface* GetSubsetFileAttributeCache()
{
    return g_pAttributeCache;
}

// ---- record reading ----------------------------------------------------------------

namespace NSubsetFile {

bool PostsOwnError(int code)
{
    return code != ERR_READ_ONLY && code != ERR_NOT_FOUND && code != ERR_NOT_CONTAINER && code != ERR_COPY_SEGMENTS;
}

std::int64_t StreamLength(std::istream& is)
{
    std::streambuf* buffer = is.rdbuf();
    if (buffer == nullptr)
        return -1;
    const std::streampos here = buffer->pubseekoff(0, std::ios::cur, std::ios::in);
    const std::streampos end = buffer->pubseekoff(0, std::ios::end, std::ios::in);
    if (here != std::streampos(-1))
        buffer->pubseekpos(here, std::ios::in);
    return end == std::streampos(-1) ? -1 : static_cast<std::int64_t>(end);
}

namespace {

// A record its part refuses: its bytes are damaged (error 1008, beside the
// numbers of SubsetFile.h; its text says so, with no number of the system).
constexpr int ERR_CONTENT = 1008;

// The record read shared by the stream and the IO forms: `length` is the
// file's length (-1: unknown), `fetch` (at, buffer, count) reads up to count
// bytes at an offset and returns how many it read (-1 on failure, errno set).
// Label and record arrive with one read into one block, and the object
// parses from that block in place.
template <class TFetch>
int ReadRecordWith(std::int64_t length, TFetch fetch, WORD code, std::int32_t offset, std::int32_t size,
                   CDataContainer* pObject, int refusedError, CRecordBlock& block)
{
    if (offset < 0 || length < 0 || std::int64_t(offset) + kLabelSize > length)
        return ERR_SEEK;
    // The record must lie within the file before a block is allocated for it;
    // a size that does not fit is a label the file does not hold.
    const bool fits = size >= 0 && std::int64_t(offset) + kLabelSize + size <= length;
    const std::size_t total = std::size_t(kLabelSize) + (fits && pObject != nullptr ? std::size_t(size) : 0);
    if (!block.Reserve(total))
        return ENOMEM;
    errno = 0;
    const std::int64_t got = fetch(offset, block.Data(), total);
    if (got < kLabelSize)
        return ERR_SEEK;
    CRecordLabel label;
    label.Decode(block.Data());
    if (!fits || label.GetCode() != code || label.GetSize() != size)
        return ERR_LABEL;
    if (pObject == nullptr)
        return ERR_NOT_FOUND;
    if (got != std::int64_t(total))
        return errno != 0 ? errno : EIO;
    CRecordReadBuffer buffer(block.Data() + kLabelSize, std::size_t(size));
    std::istream record(&buffer);
    errno = 0;
    if (!pObject->Read(record)) {
        if (refusedError != 0)
            return refusedError;
        // The bytes are in memory: a record its part refuses is damaged,
        // unless memory ran out.
        return errno == ENOMEM ? ENOMEM : ERR_CONTENT;
    }
    return 0;
}

// A large record: its label is read and checked as in ReadRecordWith, then
// the object parses straight from the file, its large reads landing in its
// own memory.
int ReadLargeRecord(CSubsetFileIO& io, WORD code, std::int32_t offset, std::int32_t size, CDataContainer& object,
                    int refusedError, CRecordBlock& staging)
{
    const std::int64_t length = io.Size();
    if (offset < 0 || length < 0 || std::int64_t(offset) + kLabelSize > length)
        return ERR_SEEK;
    const bool fits = std::int64_t(offset) + kLabelSize + size <= length;
    char bytes[CRecordLabel::kSize] = {};
    if (io.ReadAt(offset, bytes, sizeof bytes) != kLabelSize)
        return ERR_SEEK;
    CRecordLabel label;
    label.Decode(bytes);
    if (!fits || label.GetCode() != code || label.GetSize() != size)
        return ERR_LABEL;
    CRecordDirectReadBuffer buffer(io, offset + kLabelSize, std::size_t(size), staging);
    std::istream record(&buffer);
    errno = 0;
    const bool read = object.Read(record) != 0;
    if (buffer.Error() != 0)
        return buffer.Error();
    if (!read) {
        if (refusedError != 0)
            return refusedError;
        // The buffer reported no failure of the reads: the content is
        // damaged, unless memory ran out.
        return errno == ENOMEM ? ENOMEM : ERR_CONTENT;
    }
    return 0;
}

} // namespace

int ReadRecord(std::istream* pStream, WORD code, std::int32_t offset, std::int32_t size, CDataContainer* pObject,
               int refusedError)
{
    if (pStream == nullptr)
        return ERR_NOT_FOUND;
    pStream->clear();
    std::streambuf* buffer = pStream->rdbuf();
    if (buffer == nullptr)
        return ERR_NOT_FOUND;
    const std::streampos end = buffer->pubseekoff(0, std::ios::end, std::ios::in);
    const std::int64_t length = end == std::streampos(-1) ? -1 : static_cast<std::int64_t>(end);
    auto fetch = [&](std::int64_t at, char* out, std::size_t count) -> std::int64_t {
        pStream->clear();
        if (buffer->pubseekpos(at, std::ios::in) != std::streampos(at))
            return -1;
        pStream->read(out, static_cast<std::streamsize>(count));
        return static_cast<std::int64_t>(pStream->gcount());
    };
    CRecordBlock block;
    return ReadRecordWith(length, fetch, code, offset, size, pObject, refusedError, block);
}

int ReadRecord(CSubsetFileIO* pIO, WORD code, std::int32_t offset, std::int32_t size, CDataContainer* pObject,
               int refusedError, CRecordBlock* pBlock)
{
    if (pIO == nullptr)
        return ERR_NOT_FOUND;
    CRecordBlock own;
    if (pObject != nullptr && size >= std::int32_t(kDirectRecordSize))
        return ReadLargeRecord(*pIO, code, offset, size, *pObject, refusedError, pBlock != nullptr ? *pBlock : own);
    auto fetch = [&](std::int64_t at, char* out, std::size_t count) { return pIO->ReadAt(at, out, count); };
    return ReadRecordWith(pIO->Size(), fetch, code, offset, size, pObject, refusedError,
                          pBlock != nullptr ? *pBlock : own);
}

} // namespace NSubsetFile

using namespace NSubsetFile;

namespace {

std::int64_t SteadyMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A segment that stays open commits its data at most this often (R5).
constexpr std::int64_t kSegmentCommitInterval = 1000;
// A reader whose bytes another program's commit may have replaced reads
// again (R7): at once for the first few tries, then a millisecond apart, for
// about two seconds of commits one after another at most.
constexpr int kStableTries = 2000;
constexpr int kQuickTries = 4;

// A temporary name beside `path` for a file being created (R6).
std::string TemporaryNameFor(const std::string& path, unsigned attempt)
{
    const std::filesystem::path p(path);
    const std::string name =
        "." + p.filename().string() + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    return (p.parent_path() / name).string();
}

// Moves `from` to `to` unless `to` exists; errno set on failure.
bool RenameNoReplace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: a hard link refuses an existing name too.
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    ::unlink(from.c_str());
    return true;
}

} // namespace

// ---- construction --------------------------------------------------------------------

CSubsetFile::CSubsetFile(Hub* pOwner, const CFileSpec& fileSpec, const SEventSourceKey& fileKey, LONG accessType)
    : CBaseZVI(pOwner)
    , m_bReadOnly(accessType == ACCESS_READ || accessType == ACCESS_READ_FORCED ? 1 : 0)
    , m_FileSpec(fileSpec)
    , m_FileKey(fileKey)
    , m_nAccessType(accessType)
{
    m_Header.Prepare(ContainerFileNow());
    m_pAttributes = std::make_unique<CFAttrSubset>(GetHub(), nullptr);

    const std::string path = m_FileSpec.GetPath().ToFileSystem();
    std::error_code ec;
    // A name that cannot even be looked up (a loop of symbolic links, a
    // folder that may not be searched) gives its own error, not "missing".
    const bool exists = std::filesystem::exists(path, ec);
    if (!path.empty() && (exists || (ec && ec != std::errc::no_such_file_or_directory &&
                                     ec != std::errc::not_a_directory))) {
        OpenExisting();
        return;
    }
    bool folderExists = false;
    try {
        folderExists = m_FileSpec.DirectoryExists();
    } catch (const std::exception&) {
        folderExists = false;
    }
    if (folderExists && (accessType == ACCESS_READ_WRITE || IsOptionKeyOn(kOptionKeySecuredMode))) {
        // A new file, kept in memory until its first write.
        m_Header.SetDirectory(-1, 0);
        m_pDirectory = std::make_unique<CDirectory>(GetHub());
        m_pDirectory->SetSegmentThreshold(GetSegmentThresholdFor(m_FileSpec));
        m_bValid = 1;
        return;
    }
    NotifyError(ERR_NO_FILE);
}

bool CSubsetFile::OpenExisting()
{
    const std::string path = m_FileSpec.GetPath().ToFileSystem();
    // Only an ordinary file is opened: a pipe would block the window until
    // some other program wrote to it, a device never ends. The name is
    // checked first, the opened file again (the name may change between),
    // and the open itself never waits.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        NotifyError(ERR_NOT_REGULAR);
        return false;
    }
    errno = 0;
    int fd = ::open(path.c_str(), (m_bReadOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0 && !m_bReadOnly && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        // A file the user may read but not write opens read-only.
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd >= 0)
            m_bReadOnly = 1;
    }
    if (fd < 0) {
        NotifyError(errno == EISDIR ? ERR_NOT_REGULAR : CurrentErrno());
        return false;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        NotifyError(ERR_NOT_REGULAR);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    m_pIO = MakeSubsetFileIO(fd);

    // The header and the directory it names, read again when another
    // program committed the file meanwhile (R7).
    int error = EBUSY;
    bool rebuilt = false;
    for (int attempt = 0; attempt < kStableTries; ++attempt) {
        PauseBeforeTry(attempt);
        CFileHeader header;
        int counter = -1;
        if (!ReadCommittedState(header, counter)) {
            // The bytes that never change from commit to commit are wrong.
            m_pIO.reset();
            m_nLastError = ERR_NOT_CONTAINER;
            return false;
        }
        m_Header = header;
        m_pDirectory = std::make_unique<CDirectory>(GetHub());
        m_pDirectory->SetSegmentThreshold(GetSegmentThresholdFor(m_FileSpec));
        m_pDirectory->GetData().SetNoFreeList(header.IsVersion01());
        error = ReadDirectory(counter, rebuilt);
        if (IsStillCommitted(header, counter))
            break;
        error = EBUSY;
    }
    if (error != 0) {
        NotifyError(error);
        m_pIO.reset();
        m_pDirectory.reset();
        return false;
    }
    if (rebuilt)
        LogSalvage();
    m_bValid = 1;
    ReadSubset(*m_pAttributes);
    return true;
}

int CSubsetFile::ReadDirectory(int counter, bool& rebuilt)
{
    // A directory that cannot be parsed, or that names places the file does
    // not have, is a damaged file (1003).
    rebuilt = false;
    const int error = ReadRecord(m_pIO.get(), CDirectory::kCode, m_Header.GetDirectoryOffset(),
                                 m_Header.GetDirectorySize(), m_pDirectory.get(), ERR_LABEL);
    if (error != 0)
        return error;
    if (!CheckDirectory(rebuilt))
        return ERR_LABEL;
    m_wCommitCounter = WORD(counter < 0 ? 0 : counter);
    return 0;
}

bool CSubsetFile::CheckDirectory(bool& rebuilt)
{
    CDirectoryData& data = m_pDirectory->GetData();
    const std::int64_t length = m_pIO->Size();
    const std::int32_t offset = m_Header.GetDirectoryOffset();
    const std::int32_t size = m_Header.GetDirectorySize();
    const WORD threshold = m_pDirectory->GetSegmentThreshold();
    if (!data.ValidateEntries(length, offset, size, threshold))
        return false;
    if (data.ValidateFreeList(length, offset, size, threshold))
        return true;
    // The entries are sound but the free list names space they use (or is
    // out of order): it is rebuilt from the entries, and the next commit
    // writes the corrected directory.
    data.RebuildFreeList(offset, size, threshold);
    rebuilt = true;
    return true;
}

void CSubsetFile::LogSalvage()
{
    m_bSalvaged = true;
    LogPostLogOnly(CStr(MakeFormat(L"The free-space list of %1% contradicted its records and was rebuilt.") %
                        m_FileSpec.GetPath()));
}

int CSubsetFile::ReadCommitCounter(std::int32_t offset)
{
    unsigned char label[CRecordLabel::kSize] = {};
    bool failed = false;
    if (offset < 0 || ReadAt(offset, label, sizeof label, failed) != sizeof label || failed)
        return -1;
    return label[kCounterInLabel] | (label[kCounterInLabel + 1] << 8);
}

bool CSubsetFile::ReadCommittedState(CFileHeader& header, int& counter)
{
    // Read before every unheld segment transfer: decoded straight from the
    // bytes, without a stream.
    unsigned char raw[CFileHeader::kSize] = {};
    bool failed = false;
    if (ReadAt(0, raw, sizeof raw, failed) != sizeof raw || failed)
        return false;
    header.Decode(raw);
    if (!header.IsValid())
        return false;
    counter = ReadCommitCounter(header.GetDirectoryOffset());
    return true;
}

bool CSubsetFile::SameState(const CFileHeader& a, int counterA, const CFileHeader& b, int counterB)
{
    return a.GetDirectoryOffset() == b.GetDirectoryOffset() && a.GetDirectorySize() == b.GetDirectorySize() &&
           a.GetModified() == b.GetModified() && counterA == counterB;
}

bool CSubsetFile::IsCommittedState(const CFileHeader& header, int counter) const
{
    return SameState(header, counter, m_Header, m_wCommitCounter);
}

bool CSubsetFile::IsStillCommitted(const CFileHeader& header, int counter)
{
    CFileHeader now;
    int nowCounter = -1;
    return ReadCommittedState(now, nowCounter) && SameState(now, nowCounter, header, counter);
}

bool CSubsetFile::CommittedAnew()
{
    CFileHeader header;
    int counter = -1;
    return !ReadCommittedState(header, counter) || !IsCommittedState(header, counter);
}

bool CSubsetFile::ReadsAlone() const
{
    // The holder of the write hold is the only one that commits the file
    // (R7). (Uncommitted changes without it, on a file system without
    // locks, leave the header as it was: the checks hold there as well.)
    return m_bWriteHold;
}

void CSubsetFile::PauseBeforeTry(int attempt)
{
    // Another program commits the file right now: the first tries follow
    // at once, the later ones leave it a moment.
    if (attempt >= kQuickTries)
        ::usleep(1000);
}

bool CSubsetFile::RefreshIfChanged()
{
    // Nobody else commits while this file holds the write hold, and changes
    // not yet committed here must not give way to another directory.
    if (!m_pIO || m_bWriteHold || m_bDirty || !m_pDirectory)
        return true;
    for (int attempt = 0; attempt < kStableTries; ++attempt) {
        PauseBeforeTry(attempt);
        CFileHeader header;
        int counter = -1;
        if (!ReadCommittedState(header, counter))
            continue;   // a header on its way to the disk: read it again
        if (IsCommittedState(header, counter))
            return true;
        // Committed anew by another program: its directory replaces ours,
        // once it is read whole before the next commit of that program.
        const CFileHeader oldHeader = m_Header;
        const WORD oldCounter = m_wCommitCounter;
        auto directory = std::make_unique<CDirectory>(GetHub());
        directory->SetSegmentThreshold(m_pDirectory->GetSegmentThreshold());
        directory->GetData().SetNoFreeList(header.IsVersion01());
        std::swap(directory, m_pDirectory);
        m_Header = header;
        bool rebuilt = false;
        const int error = ReadDirectory(counter, rebuilt);
        const bool stable = IsStillCommitted(header, counter);
        if (error != 0 || !stable) {
            std::swap(directory, m_pDirectory);
            m_Header = oldHeader;
            m_wCommitCounter = oldCounter;
            if (!stable)
                continue;
            // This file keeps the state it had.
            NotifyError(error);
            return false;
        }
        if (rebuilt)
            LogSalvage();
        // Open segments follow their records to where the new directory
        // puts them. One that is gone, or shorter than it was (a segment
        // never shrinks: another one took its code), is read no further.
        std::vector<CSeqFileSegment*> gone;
        for (CSeqFileSegment* s = m_pSegments; s != nullptr; s = s->m_pNext) {
            const int index = m_pDirectory->GetData().Find(s->m_wCode);
            if (index < 0 ||
                std::int64_t(m_pDirectory->GetData().GetAt(WORD(index)).nSize) - kLabelSize < s->m_nLength)
                gone.push_back(s);
            else
                RefreshSegments(s->m_wCode);
        }
        for (CSeqFileSegment* s : gone)
            s->Fail(CSeqFileSegment::SEG_NO_RECORD);
        const int index = m_pDirectory->GetData().Find(CFAttrSubset::kCode);
        if (index >= 0) {
            const SDirectoryEntry& e = m_pDirectory->GetData().GetAt(WORD(index));
            if (ReadRecord(m_pIO.get(), CFAttrSubset::kCode, e.nOffset, e.nSize, m_pAttributes.get()) != 0) {
                if (!IsStillCommitted(header, counter))
                    continue;   // this state is already followed by another one
                m_pAttributes->SetDefaults();
            } else if (!IsStillCommitted(header, counter)) {
                continue;
            }
        }
        return true;
    }
    NotifyError(EBUSY);
    return false;
}

CSubsetFile::~CSubsetFile()
{
    // Open write segments commit their data as they close; anything else
    // not committed (a deletion never followed by a write) is dropped.
    while (m_pSegments != nullptr)
        m_pSegments->Detach();
    // R13: only commits of this open leave labels to write or a free end to
    // cut; a file this open only read is not written at its close.
    WriteFreeLabels();
    if (m_nCommits > 0)
        CutFreeEnd();
    m_pIO.reset();
    m_pAttributes.reset();
    m_pDirectory.reset();
}

void CSubsetFile::OnFileEvent(const SEventSourceKey&, CBaseRequest&) {}

int CSubsetFile::RespondToRequest(const SEventSourceKey&, CBaseRequest&)
{
    return ANSWER_NOT_CONCERNED;
}

void CSubsetFile::NotifyError(int code)
{
    m_nLastError = code;
    LogPostErrorCode(code, m_FileSpec);
}

int CSubsetFile::CurrentErrno()
{
    return errno != 0 ? errno : EIO;
}

void CSubsetFile::PostSizeMismatch(WORD code, std::size_t written, DWORD expected)
{
    m_nLastError = ERR_SIZE;
    if (written == 0) {
        LogPostError(CStr(MakeFormatFromId(IDS_NOTHING_WRITTEN) % m_FileSpec.GetPath()));
        return;
    }
    LogPostError(CStr(MakeFormatFromId(IDS_RECORD_SIZE_MISMATCH) % m_FileSpec.GetPath() % code %
                      static_cast<unsigned long long>(written) % expected));
}

bool CSubsetFile::IsSegmentCode(WORD code) const
{
    const WORD threshold =
        m_pDirectory ? m_pDirectory->GetSegmentThreshold() : CDirectoryData::kDefaultSegmentThreshold;
    return code >= threshold;
}

// ---- write hold ----------------------------------------------------------------------

bool CSubsetFile::TakeWriteHold()
{
    if (m_bWriteHold || !m_pIO)
        return true;   // a file in memory takes the lock when it is created
    if (!m_pIO->Lock(kHoldLockByte, true)) {
        if (errno == EAGAIN || errno == EACCES) {
            m_nLastError = ERR_LOCKED;
            return false;
        }
        return true;   // a file system without locks: nothing to coordinate with
    }
    // Someone else may have committed since the directory was read; nobody
    // commits from now on.
    RefreshIfChanged();
    m_bWriteHold = true;
    return true;
}

void CSubsetFile::DropWriteHold()
{
    if (!m_bWriteHold)
        return;
    if (m_bDirty)
        (void)Commit();
    WriteFreeLabels();   // R13, as at the close
    if (m_nCommits > 0)
        CutFreeEnd();
    m_bWriteHold = false;
    if (m_pIO)
        m_pIO->Unlock(kHoldLockByte);
}

// ---- raw transfers -------------------------------------------------------------------

void CSubsetFile::WriteFreeLabels()
{
    if (m_Unlabelled.empty())
        return;
    std::vector<SPendingFree> labels;
    labels.swap(m_Unlabelled);
    if (!m_pIO || !m_pDirectory)
        return;
    const CFreeList& free = m_pDirectory->GetData().GetFreeList();
    for (const SPendingFree& p : labels) {
        // Still free as a whole: no record was placed there since.
        if (!free.Contains(p.nOffset, p.nLength))
            continue;
        const auto label = LabelBytes(CRecordLabel::MakeFree(p.nLabelSize));
        (void)m_pIO->WriteAt(p.nOffset, label.data(), label.size());   // a hint only
    }
}

void CSubsetFile::CutFreeEnd()
{
    // Nothing any directory, committed or not, names lies past the used end
    // (R11); only the holder of the write hold may cut the file.
    if (!m_pIO || !m_pDirectory || !m_bWriteHold || m_bReadOnly)
        return;
    CutAt(UsedEnd());
}

void CSubsetFile::CutAt(std::int64_t end)
{
    const std::int64_t length = m_pIO->Size();
    if (length > end && !m_pIO->Truncate(end))
        return;   // a file left longer loses nothing
    m_nWrittenEnd = std::min(m_nWrittenEnd, end);
}

void CSubsetFile::DropLabelsIn(std::int64_t offset, std::int64_t count)
{
    // New bytes over a region's start: its old label is gone anyway.
    const std::int64_t end = offset + count;
    std::erase_if(m_Unlabelled, [&](const SPendingFree& p) {
        return p.nOffset < end && offset < std::int64_t(p.nOffset) + kLabelSize;
    });
}

bool CSubsetFile::WriteAt2(std::int64_t offset, const void* first, std::size_t firstCount, const void* second,
                           std::size_t secondCount)
{
    if (!m_pIO) {
        errno = EBADF;
        return false;
    }
    if (!m_Unlabelled.empty())
        DropLabelsIn(offset, std::int64_t(firstCount + secondCount));
    m_nWrittenEnd = std::max(m_nWrittenEnd, offset + std::int64_t(firstCount + secondCount));
    errno = 0;
    return m_pIO->WriteAt2(offset, first, firstCount, second, secondCount);
}

bool CSubsetFile::WriteAt(std::int64_t offset, const void* data, std::size_t count)
{
    if (!m_pIO) {
        errno = EBADF;
        return false;
    }
    if (!m_Unlabelled.empty())
        DropLabelsIn(offset, std::int64_t(count));
    m_nWrittenEnd = std::max(m_nWrittenEnd, offset + std::int64_t(count));
    errno = 0;
    return m_pIO->WriteAt(offset, data, count);
}

std::size_t CSubsetFile::ReadAt(std::int64_t offset, void* data, std::size_t count, bool& bFailed)
{
    bFailed = false;
    if (!m_pIO) {
        bFailed = true;
        return 0;
    }
    errno = 0;
    const std::int64_t got = m_pIO->ReadAt(offset, data, count);
    if (got < 0) {
        bFailed = true;
        return 0;
    }
    return static_cast<std::size_t>(got);
}

bool CSubsetFile::SyncFile()
{
    if (!m_pIO)
        return false;
    errno = 0;
    return m_pIO->Sync();
}

bool CSubsetFile::WriteHeader()
{
    unsigned char bytes[CFileHeader::kSize];
    m_Header.Encode(bytes);
    return WriteAt(0, bytes, sizeof bytes);
}

// Beside the writing rules of SubsetFile.h: closing a file, or ending its
// write hold, writes nothing when this open made no commit, or when its
// last save ended with Flush. A file opened and closed without a save, or
// closed after its save, keeps its bytes and its time of change; free space
// past its used end (left by a crash, by another program, or by the room of
// R11) goes with its next save. Call it R13.
WORD CSubsetFile::Flush()
{
    if (!m_pIO)
        return 0;
    // The end of a save: its freed regions get their labels and the free
    // end goes now (R3, R11), so that the close has nothing left to write
    // (R13).
    WriteFreeLabels();
    CutFreeEnd();
    return 1;
}

WORD CSubsetFile::Reopen()
{
    if (!m_pIO)
        return 0;
    RefreshIfChanged();
    return 1;
}

// ---- reading -----------------------------------------------------------------------

WORD CSubsetFile::ReadSubset(CFileZVI& object)
{
    return ReadSubsetAs(object, object.GetCode());
}

WORD CSubsetFile::ReadSubsetAs(CFileZVI& object, WORD code)
{
    int error = EBUSY;
    for (int attempt = 0; attempt < kStableTries; ++attempt) {
        PauseBeforeTry(attempt);
        if ((code != CDirectory::kCode || attempt > 0) && !RefreshIfChanged())
            return 0;   // posted
        bool found = false;
        std::int32_t offset = 0;
        std::int32_t size = 0;
        if (code == CDirectory::kCode) {
            found = true;
            offset = m_Header.GetDirectoryOffset();
            size = m_Header.GetDirectorySize();
        } else if (m_pDirectory) {
            const int index = m_pDirectory->GetData().Find(code);
            if (index >= 0) {
                found = true;
                offset = m_pDirectory->GetData().GetAt(WORD(index)).nOffset;
                size = m_pDirectory->GetData().GetAt(WORD(index)).nSize;
            }
        }
        error = ERR_NOT_FOUND;
        if (found && m_pIO) {
            CRecordBlockUse block(m_ReadBlock);
            error = ReadRecord(m_pIO.get(), code, offset, size, &object, 0, &block.Get());
        }
        // What was read is the record (or its absence) only when nobody
        // committed the file since its directory was read (R7); else the
        // record is looked for again in the new directory.
        if (!m_pIO || ReadsAlone() || !CommittedAnew())
            break;
        error = EBUSY;
    }
    if (error == 0)
        return 1;

    if (error != ERR_NOT_FOUND) {
        object.SetDefaults();
        // The record is there but damaged or unreadable: an error, never a
        // reason to take the default file's record, which a later save would
        // write over the measured data (R9).
        NotifyError(error);
        return 0;
    }
    m_nLastError = ERR_NOT_FOUND;
    // A record the file lacks comes from the default file of its kind. Its
    // defaults are set only when that fails too: an object's defaults can
    // reach beyond its own record (a sample's reset its parts, which may
    // just have taken the default file's values).
    if (code != CDirectory::kCode && code != 102)
        if (CSubsetFileDefaultSourceInterface* source = GetSubsetFileDefaultSource())
            if (source->ReadFromDefaultFile(object, code))
                return 1;
    object.SetDefaults();
    return 0;
}

WORD CSubsetFile::ReadSubsetShared(CFileZVI& object, bool shared)
{
    return ReadSubsetShared(object, shared, object.GetCode());
}

WORD CSubsetFile::ReadSubsetShared(CFileZVI& object, bool shared, WORD code)
{
    Hub* hub = GetHub();
    if (shared && m_wOpenCount > 1 && hub != nullptr) {
        const SEventSourceKey key = hub->FindKey(code, m_FileSpec.GetPath());
        if (!key.IsEmpty()) {
            CDataRequest request(CBaseRequest::REQ_DATA, 1);
            const int answer = hub->BroadcastRequest(&object, key, request);
            if (answer == ANSWER_REFUSE) {
                NotifyError(ERR_REFUSED);
                return 0;
            }
            if (answer == ANSWER_AGREE)
                return object.Read(request.GetStream());
        }
    }
    return ReadSubsetAs(object, code);
}

std::set<WORD> CSubsetFile::GetCodes() const
{
    std::set<WORD> codes;
    if (m_pDirectory) {
        const CDirectoryData& data = m_pDirectory->GetData();
        for (WORD i = 0; i < data.GetCount(); ++i)
            codes.insert(data.GetAt(i).wCode);
    }
    return codes;
}

LONG CSubsetFile::GetRecordSize(WORD code) const
{
    if (!m_pDirectory)
        return 0;
    const int index = m_pDirectory->GetData().Find(code);
    return index < 0 ? 0 : m_pDirectory->GetData().GetAt(WORD(index)).nSize;
}

// ---- writing -----------------------------------------------------------------------

bool CSubsetFile::CreateOnDisk()
{
    // R6: the new file is made complete under a temporary name and then
    // takes its own name, never over a file that appeared meanwhile.
    const std::string path = m_FileSpec.GetPath().ToFileSystem();
    std::string temporary;
    int fd = -1;
    for (unsigned attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = TemporaryNameFor(path, attempt);
        errno = 0;
        fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        NotifyError(CurrentErrno());
        return false;
    }
    m_pIO = MakeSubsetFileIO(fd);
    const auto discard = [&](int error) {
        m_pIO.reset();
        m_bWriteHold = false;
        m_Header.SetDirectory(-1, 0);
        m_Pending.clear();
        m_Unlabelled.clear();
        ::unlink(temporary.c_str());
        NotifyError(error);
        return false;
    };
    m_bWriteHold = m_pIO->Lock(kHoldLockByte, true);
    const std::int32_t now = ContainerFileNow();
    m_Header.SetCreated(now);
    m_Header.SetModified(now);
    m_Header.SetDirectory(-1, 0);
    m_wCommitCounter = WORD(-1);   // the first commit writes 0
    m_bDirty = true;
    if (!WriteDirectory())
        return discard(m_nLastError != 0 ? m_nLastError : EIO);
    errno = 0;
    if (!RenameNoReplace(temporary, path))
        return discard(CurrentErrno());
    if (!SyncFolderOf(path)) {
        // The file is complete under its name; only the folder entry may not
        // be durable yet. Reported, but the file is the caller's.
        NotifyError(CurrentErrno());
    }
    return true;
}

std::int64_t CSubsetFile::UsedEnd() const
{
    std::int64_t end = StateEnd();
    if (m_Header.HasDirectory())
        end = std::max(end, std::int64_t(m_Header.GetDirectoryOffset()) + m_Header.GetDirectorySize() + kLabelSize);
    for (const SPendingFree& p : m_Pending)
        end = std::max(end, std::int64_t(p.nOffset) + p.nLength);
    return end;
}

std::int64_t CSubsetFile::StateEnd() const
{
    std::int64_t end = std::int64_t(CFileHeader::kSize);
    if (m_pDirectory) {
        const CDirectoryData& data = m_pDirectory->GetData();
        for (WORD i = 0; i < data.GetCount(); ++i) {
            const SDirectoryEntry& e = data.GetAt(i);
            const std::int64_t extent = IsSegmentCode(e.wCode) ? e.nSize : e.nSize + kLabelSize;
            end = std::max(end, std::int64_t(e.nOffset) + extent);
        }
    }
    return std::max(end, m_nReservedEnd);
}

std::int64_t CSubsetFile::Unplaced(CFreeList free, std::int64_t lead, std::int64_t directory)
{
    const std::int64_t both = lead + directory;
    if (both > kMaxOffset)
        return both;
    if (free.HasFit(std::int32_t(both)))
        return 0;
    const bool directoryFits = free.FirstFit(std::int32_t(directory)) > 0;
    const bool leadFits = lead == 0 || free.FirstFit(std::int32_t(lead)) > 0;
    if (!directoryFits && !leadFits)
        return both;
    return (directoryFits ? 0 : directory) + (leadFits ? 0 : lead);
}

std::int32_t CSubsetFile::Allocate(std::int64_t n)
{
    if (n <= 0 || n > kMaxOffset) {
        NotifyError(EFBIG);
        return 0;
    }
    CFreeList& free = m_pDirectory->GetData().GetFreeList();
    std::int32_t fit = free.FirstFit(static_cast<std::int32_t>(n));
    if (fit > 0)
        return fit;
    if (CSeqFileSegment* writer = FindWriteSegment()) {
        // The open write segment stays the last thing in the file: it moves
        // up and leaves room in front of it (R2).
        const int index = m_pDirectory->GetData().Find(writer->GetCode());
        if (index >= 0) {
            if (!ShiftWriteSegment(index, n))
                return 0;
            fit = free.FirstFit(static_cast<std::int32_t>(n));
            return fit;
        }
    }
    const std::int64_t end = UsedEnd();
    free.Trim(end);
    if (end + n > kMaxOffset) {
        NotifyError(EFBIG);
        return 0;
    }
    return static_cast<std::int32_t>(end);
}

bool CSubsetFile::ShiftWriteSegment(int entryIndex, std::int64_t n)
{
    SDirectoryEntry& entry = m_pDirectory->GetData().GetAt(WORD(entryIndex));
    const std::int64_t from = entry.nOffset;
    const std::int64_t length = entry.nSize;
    // The segment's copy starts a whole number of 64 KiB steps up, past the
    // end of everything the file uses plus n bytes, so the copy overlaps
    // neither its old place (which the committed directory still names) nor
    // anything else; [used end, new place) is free at once, the old place
    // with the next commit (R3).
    const std::int64_t base = std::max(UsedEnd(), from + length);
    const std::int64_t need = base + n - from;
    const std::int64_t gap = (need + kSegmentShift - 1) / kSegmentShift * kSegmentShift;
    const std::int64_t to = from + gap;
    if (to + length > kMaxOffset) {
        NotifyError(EFBIG);
        return false;
    }
    if (!CopyBytes(from, to, length))
        return false;
    m_bDirty = true;
    entry.nOffset = static_cast<std::int32_t>(to);
    m_Pending.push_back(SPendingFree{static_cast<std::int32_t>(from), static_cast<std::int32_t>(length),
                                     static_cast<std::int32_t>(length - kLabelSize)});
    CFreeList& free = m_pDirectory->GetData().GetFreeList();
    free.Trim(base);
    free.Free(static_cast<std::int32_t>(base), static_cast<std::int32_t>(to - base));
    RefreshSegments(entry.wCode);
    return true;
}

bool CSubsetFile::CopyBytes(std::int64_t from, std::int64_t to, std::int64_t length)
{
    std::vector<char> chunk(std::size_t(std::min<std::int64_t>(length, kShiftChunk)));
    for (std::int64_t done = 0; done < length;) {
        const std::size_t count = static_cast<std::size_t>(std::min<std::int64_t>(length - done, kShiftChunk));
        bool failed = false;
        if (ReadAt(from + done, chunk.data(), count, failed) != count || failed) {
            NotifyError(failed ? CurrentErrno() : EIO);
            return false;
        }
        if (!WriteAt(to + done, chunk.data(), count)) {
            NotifyError(CurrentErrno());
            return false;
        }
        done += std::int64_t(count);
    }
    return true;
}

bool CSubsetFile::IsLoose(bool save) const
{
    const CDirectoryData& data = m_pDirectory->GetData();
    const std::int64_t free = data.GetFreeList().FreeBytes();
    if (free * (save ? kSaveLooseShare : kLooseShare) <= UsedEnd())
        return false;
    std::int64_t largest = 0;
    for (WORD i = 0; i < data.GetCount(); ++i) {
        const SDirectoryEntry& e = data.GetAt(i);
        largest = std::max(largest, IsSegmentCode(e.wCode) ? e.nSize : e.nSize + kLabelSize);
    }
    return free > 2 * (largest + kLabelSize + std::int64_t(m_pDirectory->GetSize()));
}

void CSubsetFile::Compact()
{
    CDirectoryData& data = m_pDirectory->GetData();
    CFreeList& free = data.GetFreeList();
    const auto directoryRegion = static_cast<std::int32_t>(kLabelSize + m_pDirectory->GetSize());
    const CSeqFileSegment* writer = FindWriteSegment();
    // The commit's own directory goes below the places given up, when a
    // free region holds it now.
    const bool keepDirectoryRoom = free.HasFit(directoryRegion);
    std::vector<WORD> order(data.GetCount());
    for (WORD i = 0; i < data.GetCount(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&data](WORD a, WORD b) { return data.GetAt(a).nOffset > data.GetAt(b).nOffset; });
    bool moved = false;
    // From the top down, each record (or closed segment) into the first free
    // region below it that holds it; the first that finds none ends it.
    for (WORD index : order) {
        SDirectoryEntry& e = data.GetAt(index);
        if (writer != nullptr && e.wCode == writer->GetCode())
            break;
        const bool segment = IsSegmentCode(e.wCode);
        const std::int64_t extent = segment ? std::int64_t(e.nSize) : std::int64_t(e.nSize) + kLabelSize;
        if (extent < kLabelSize || extent > kMaxOffset)
            break;
        CFreeList trial = free;
        const std::int32_t to = trial.FirstFit(std::int32_t(extent));
        if (to <= 0 || to >= e.nOffset || (keepDirectoryRoom && !trial.HasFit(directoryRegion)))
            break;
        free = trial;
        if (!CopyBytes(e.nOffset, to, extent)) {
            free.Free(to, std::int32_t(extent));
            break;
        }
        // R3: the old place becomes free with the commit below.
        m_Pending.push_back(SPendingFree{e.nOffset, std::int32_t(extent), std::int32_t(extent - kLabelSize)});
        e.nOffset = to;
        m_bDirty = true;
        RefreshSegments(e.wCode);
        moved = true;
    }
    if (moved)
        (void)WriteDirectory();   // a failure was posted; the moves commit with the next commit
}

bool CSubsetFile::CommitDirectory(const SLeadRecord* pLead)
{
    if (!WriteDirectory(pLead))
        return false;
    // R12: the file compacts itself when much of it is free.
    if (m_nGroupDepth == 0 && m_nReservedEnd == 0 && IsLoose(m_bSaving))
        Compact();
    return true;
}

bool CSubsetFile::WriteDirectory(const SLeadRecord* pLead)
{
    if (!m_pIO || !m_pDirectory)
        return false;
    CDirectoryData& data = m_pDirectory->GetData();
    CFreeList& free = data.GetFreeList();
    // Room for every region this commit gives back (the pending ones, a lead
    // record's old place, the directory's old place, a gap before a shifted
    // segment), so that the size taken now is the size written.
    free.Reserve(m_Pending.size() + 5);
    const std::size_t leadSize = pLead != nullptr ? pLead->pBuffer->Size() : 0;
    const std::int64_t directoryRegion = kLabelSize + std::int64_t(m_pDirectory->GetSize());
    // An open write segment that must move up to make room does so first:
    // its copy is done and entered whatever becomes of this commit, and a
    // failed commit below undoes only what follows.
    if (CSeqFileSegment* writer = FindWriteSegment()) {
        const std::int64_t need = Unplaced(free, std::int64_t(leadSize), directoryRegion);
        const int index = data.Find(writer->GetCode());
        if (need > 0 && need <= kMaxOffset && index >= 0 && !ShiftWriteSegment(index, need))
            return false;
    }
    const DWORD size = m_pDirectory->GetSize();

    const CFreeList savedFree = free;
    const CFileHeader savedHeader = m_Header;
    const std::vector<SPendingFree> savedPending = m_Pending;
    const bool savedDirty = m_bDirty;
    const WORD savedCount = data.GetCount();
    const SDirectoryEntry savedEntry = pLead != nullptr && pLead->nIndex >= 0 ? data.GetAt(WORD(pLead->nIndex))
                                                                               : SDirectoryEntry{};
    const auto restore = [&]() {
        free = savedFree;
        m_Header = savedHeader;
        m_Pending = savedPending;
        if (pLead != nullptr) {
            // The lead record was never committed: its entry is as it was.
            if (pLead->nIndex >= 0)
                data.GetAt(WORD(pLead->nIndex)) = savedEntry;
            else if (data.GetCount() > savedCount)
                data.RemoveAt(WORD(data.GetCount() - 1));
            m_bDirty = savedDirty;
        }
    };

    // R2: the new directory (and the lead record) go where the committed
    // one does not look (R10 for where).
    std::int32_t place = 0;
    std::int32_t offset = 0;
    const std::int64_t both = std::int64_t(leadSize) + directoryRegion;
    if (pLead == nullptr) {
        offset = Allocate(directoryRegion);
    } else if (both <= kMaxOffset && free.HasFit(std::int32_t(both))) {
        place = Allocate(both);
        offset = place + static_cast<std::int32_t>(leadSize);
    } else {
        offset = free.FirstFit(std::int32_t(directoryRegion));
        place = free.FirstFit(std::int32_t(leadSize));
        if (offset == 0 && place == 0) {
            place = Allocate(both);
            offset = place + static_cast<std::int32_t>(leadSize);
        } else if (offset == 0) {
            offset = Allocate(directoryRegion);
        } else if (place == 0) {
            place = Allocate(std::int64_t(leadSize));
        }
    }
    if (offset <= 0 || (pLead != nullptr && place <= 0)) {
        restore();
        return false;
    }
    const bool joined = pLead != nullptr && offset == place + std::int64_t(leadSize);
    if (pLead != nullptr) {
        const auto recordSize = static_cast<std::int32_t>(pLead->pBuffer->Written());
        CRecordLabel(pLead->wCode, recordSize).Encode(pLead->pBuffer->Data());
        EnterRecord(pLead->wCode, pLead->nIndex, place, recordSize);
    }
    if (m_Header.HasDirectory()) {
        m_Pending.push_back(SPendingFree{m_Header.GetDirectoryOffset(),
                                         static_cast<std::int32_t>(kLabelSize + m_Header.GetDirectorySize()),
                                         m_Header.GetDirectorySize()});
    }
    // R3: the directory written now is the first to list these regions as
    // free.
    for (const SPendingFree& p : m_Pending)
        free.Free(p.nOffset, p.nLength);
    // R11: free space at the end of what the new state uses leaves the list;
    // the file is cut there once the commit holds.
    const std::int64_t stateEnd = std::max(StateEnd(), std::int64_t(offset) + kLabelSize + std::int64_t(size));
    free.Trim(stateEnd);
    const DWORD finalSize = m_pDirectory->GetSize();
    m_Header.SetModified(ContainerFileNow());

    if (finalSize != size) {
        restore();
        PostSizeMismatch(CDirectory::kCode, finalSize, size);
        return false;
    }
    // Label, version byte and directory, encoded straight into one block
    // that the file keeps from commit to commit.
    const std::size_t total = std::size_t(kLabelSize) + size;
    if (!m_DirectoryBlock.Reserve(total)) {
        restore();
        NotifyError(ENOMEM);
        return false;
    }
    char* bytes = m_DirectoryBlock.Data();
    CRecordLabel(CDirectory::kCode, std::int32_t(size)).Encode(bytes);
    bytes[kLabelSize] = static_cast<char>(m_pDirectory->GetCurrentVersion());
    data.Encode(reinterpret_cast<unsigned char*>(bytes) + kLabelSize + 1);
    const WORD counter = WORD(m_wCommitCounter + 1);
    bytes[kCounterInLabel] = static_cast<char>(counter & 0xFF);
    bytes[kCounterInLabel + 1] = static_cast<char>(counter >> 8);
    // R4: data and directory on the disk first...
    bool written = false;
    if (joined)
        written = WriteAt2(place, pLead->pBuffer->Data(), leadSize, bytes, total);
    else
        written = (pLead == nullptr || WriteAt(place, pLead->pBuffer->Data(), leadSize)) &&
                  WriteAt(offset, bytes, total);
    if (!written || !SyncFile()) {
        const int error = CurrentErrno();
        restore();
        NotifyError(error);
        return false;
    }
    // ...then the commit point: the header that names the new directory.
    m_Header.SetDirectory(offset, std::int32_t(size));
    if (!WriteHeader()) {
        const int error = CurrentErrno();
        restore();
        NotifyError(error);
        return false;
    }
    // From here on the new directory is the file's, whatever follows.
    m_wCommitCounter = counter;
    m_bDirty = false;
    ++m_nCommits;
    m_nLastCommitTime = SteadyMilliseconds();
    const bool synced = SyncFile();
    const int syncError = CurrentErrno();
    // The regions given back get their labels later (R3): most are written
    // over by the next records first, and the rest cost no call per commit.
    for (const SPendingFree& p : m_Pending) {
        if (p.nLabelSize >= 0)
            m_Unlabelled.push_back(p);
    }
    m_Pending.clear();
    // R11: the committed directory names nothing past its state's end; a
    // file cut short of what the previous directory named only meets
    // readers that see the new header when they check it again (R7). The
    // room this commit's writes took stays for the next commit's writes.
    const std::int64_t keep = stateEnd + std::int64_t(leadSize) + kLabelSize + std::int64_t(size);
    if (synced && m_nWrittenEnd > keep)
        CutAt(keep);
    if (m_Unlabelled.size() >= kUnlabelledLimit)
        WriteFreeLabels();
    // The rules hold after every commit: places within the file, nothing
    // overlapping, the free list agreeing with the entries.
    assert(data.Validate(m_pIO->Size(), m_Header.GetDirectoryOffset(), m_Header.GetDirectorySize(),
                         m_pDirectory->GetSegmentThreshold()));
    if (!synced) {
        NotifyError(syncError);
        return false;
    }
    return true;
}

bool CSubsetFile::Commit()
{
    if (m_bReadOnly || !m_pDirectory)
        return false;
    if (!m_bDirty && m_pIO)
        return true;
    if (!m_pIO)
        return CreateOnDisk();
    return CommitDirectory();
}

bool CSubsetFile::EndChange()
{
    if (m_nGroupDepth > 0)
        return true;
    return Commit();
}

CSubsetFile::CCommitGroup::CCommitGroup(CSubsetFile* pFile) : m_pFile(pFile)
{
    if (m_pFile != nullptr)
        ++m_pFile->m_nGroupDepth;
}

CSubsetFile::CCommitGroup::~CCommitGroup()
{
    (void)Commit();   // the file posted any error; a destructor has nobody to tell
}

bool CSubsetFile::CCommitGroup::Commit()
{
    if (m_pFile == nullptr)
        return true;
    CSubsetFile* file = m_pFile;
    m_pFile = nullptr;
    if (--file->m_nGroupDepth > 0 || !file->m_bDirty)
        return true;
    file->m_bSaving = true;
    const bool committed = file->Commit();
    file->m_bSaving = false;
    return committed;
}

WORD CSubsetFile::WriteSubset(CFileZVI& part)
{
    if (m_bReadOnly) {
        m_nLastError = ERR_READ_ONLY;
        return 0;
    }
    if (!m_pDirectory) {
        m_nLastError = ERR_NOT_FOUND;
        return 0;
    }
    const bool created = !m_pIO;
    if (created && !CreateOnDisk())
        return 0;
    if (!TakeWriteHold())
        return 0;
    const WORD code = part.GetCode();
    if (code == CDirectory::kCode) {
        // The directory as it stands in memory, deletions included.
        if (created)
            return 1;
        m_bDirty = true;
        return EndChange() ? 1 : 0;
    }
    if (code == 0 || IsSegmentCode(code)) {
        // Segments grow through their own writes; a whole record under a
        // segment code would be counted without its label.
        PostSizeMismatch(code, 0, part.GetSize());
        return 0;
    }

    const DWORD expected = part.GetSize();
    if (expected >= kDirectRecordSize && std::int64_t(expected) < kMaxOffset - 2 * kLabelSize)
        return WriteLargeRecord(part, expected);

    // R1: the record is made in memory first: its real size decides where it
    // goes, so a part whose GetSize is wrong cannot write over the records
    // that follow it.
    // The part serializes once, straight behind room for its label, into a
    // block of the size it announces; label and data then leave in one write.
    CRecordBlockUse block(m_WriteBlock);
    CRecordWriteBuffer buffer(std::size_t(kLabelSize), expected, &block.Get());
    std::ostream os(&buffer);
    const WORD result = part.Write(os);
    const std::size_t written = buffer.Written();
    if (result == 0 || !os || written == 0 || std::int64_t(written) > kMaxOffset - 2 * kLabelSize) {
        PostSizeMismatch(code, 0, expected);
        return 0;
    }
    if (written != expected)
        PostSizeMismatch(code, written, expected);
    const int index = FindEntryForWrite(code);
    if (index == kDirectoryFull)
        return 0;
    m_Header.SetModified(ContainerFileNow());
    if (m_nGroupDepth == 0) {
        // The record commits at once: it leaves with the directory that
        // names it (R10).
        const SLeadRecord lead{code, index, &buffer};
        return CommitDirectory(&lead) ? result : 0;
    }
    return PlaceRecord(code, index, buffer) ? (EndChange() ? result : 0) : 0;
}

int CSubsetFile::FindEntryForWrite(WORD code)
{
    const CDirectoryData& dir = m_pDirectory->GetData();
    const int index = dir.Find(code);
    if (index < 0 && dir.GetCount() >= CDirectoryData::kMaxEntries) {
        m_nLastError = ERR_SIZE;
        LogPostError(CStr(MakeFormatFromId(IDS_DIRECTORY_FULL) % m_FileSpec.GetPath()));
        return kDirectoryFull;
    }
    return index;
}

bool CSubsetFile::PlaceRecord(WORD code, int index, CRecordWriteBuffer& buffer)
{
    const std::int32_t size = static_cast<std::int32_t>(buffer.Written());
    CRecordLabel(code, size).Encode(buffer.Data());
    const char* record = buffer.Data();
    const std::size_t recordSize = buffer.Size();
    // R2: a new place, whatever the size; the old one stays as it is until
    // a directory without it is committed.
    const std::int32_t offset = Allocate(std::int64_t(recordSize));
    if (offset <= 0)
        return false;
    if (!WriteAt(offset, record, recordSize)) {
        const int error = CurrentErrno();
        GiveBack(offset, std::int64_t(recordSize));
        NotifyError(error);
        return false;
    }
    EnterRecord(code, index, offset, size);
    return true;
}

void CSubsetFile::GiveBack(std::int32_t offset, std::int64_t length)
{
    // A place from the free list goes back to it; one past the used end
    // simply stays past it. Neither is named by any directory (R2).
    if (length > 0 && std::int64_t(offset) + length <= UsedEnd())
        m_pDirectory->GetData().GetFreeList().Free(offset, std::int32_t(length));
}

void CSubsetFile::EnterRecord(WORD code, int index, std::int32_t offset, std::int32_t size)
{
    CDirectoryData& dir = m_pDirectory->GetData();
    m_bDirty = true;
    if (index >= 0) {
        SDirectoryEntry& entry = dir.GetAt(WORD(index));
        m_Pending.push_back(
            SPendingFree{entry.nOffset, static_cast<std::int32_t>(kLabelSize + entry.nSize), entry.nSize});
        entry.nOffset = offset;
        entry.nSize = size;
    } else {
        dir.Add(SDirectoryEntry{code, offset, size});
    }
    RefreshSegments(code);
}

WORD CSubsetFile::WriteLargeRecord(CFileZVI& part, DWORD expected)
{
    // A large record goes straight from the part's memory into a place with
    // room for the size it announces (R2 as for any record). R1 still
    // holds: the bytes never pass that room (a part that writes more is
    // taken into memory and placed anew), and the label, the place and the
    // directory carry the size actually written.
    const WORD code = part.GetCode();
    if (FindEntryForWrite(code) == kDirectoryFull)
        return 0;
    m_Header.SetModified(ContainerFileNow());
    const std::int64_t room = kLabelSize + std::int64_t(expected);
    const std::int64_t usedEnd = UsedEnd();
    const std::int32_t offset = Allocate(room);
    if (offset <= 0)
        return 0;
    const bool fromFreeList = offset < usedEnd;
    DropLabelsIn(offset, room);
    CRecordBlockUse block(m_WriteBlock);
    CRecordDirectWriteBuffer buffer(*m_pIO, offset, std::size_t(kLabelSize), expected, block.Get());
    CRecordLabel(code, std::int32_t(expected)).Encode(buffer.Label());
    std::ostream os(&buffer);
    // A record the part writes meanwhile must not be placed in this room.
    struct SReserve {
        std::int64_t& end;
        const std::int64_t outer;
        SReserve(std::int64_t& e, std::int64_t roomEnd) : end(e), outer(e) { end = std::max(end, roomEnd); }
        ~SReserve() { end = outer; }
    };
    std::optional<SReserve> reserve(std::in_place, m_nReservedEnd, std::int64_t(offset) + room);
    const WORD result = part.Write(os);
    const bool finished = buffer.Finish();
    const std::size_t written = buffer.Written();
    reserve.reset();
    const int index = FindEntryForWrite(code);
    if (index == kDirectoryFull) {
        if (fromFreeList)
            GiveBack(offset, room);
        return 0;
    }
    const auto giveBack = [&](std::int64_t from) {
        if (fromFreeList)
            GiveBack(static_cast<std::int32_t>(offset + from), room - from);
    };
    if (buffer.Failed()) {
        giveBack(0);
        NotifyError(buffer.Error());
        return 0;
    }
    if (result == 0 || !os || !finished || written == 0 ||
        std::int64_t(written) > kMaxOffset - 2 * kLabelSize) {
        giveBack(0);
        PostSizeMismatch(code, 0, expected);
        return 0;
    }
    if (written != expected)
        PostSizeMismatch(code, written, expected);
    if (CRecordWriteBuffer* spilled = buffer.Spilled()) {
        // More than announced: placed anew from memory, like any record.
        giveBack(0);
        return PlaceRecord(code, index, *spilled) ? (EndChange() ? result : 0) : 0;
    }
    if (written != expected) {
        // Fewer than announced: the label carries the real size, the rest of
        // the room is not used.
        const auto label = LabelBytes(CRecordLabel(code, std::int32_t(written)));
        if (!WriteAt(offset, label.data(), label.size())) {
            const int error = CurrentErrno();
            giveBack(0);
            NotifyError(error);
            return 0;
        }
        giveBack(kLabelSize + std::int64_t(written));
    }
    EnterRecord(code, index, offset, std::int32_t(written));
    return EndChange() ? result : 0;
}

void CSubsetFile::WriteAttributes()
{
    if (!m_pIO || m_bReadOnly)
        return;
    const WORD written = WriteSubset(*m_pAttributes);
    if (!written)
        return;
    if (CSubsetFileAttributeCacheInterface* cache = GetSubsetFileAttributeCache()) {
        __time64_t time = 0;
        try {
            time = m_FileSpec.GetLastWriteTime();
        } catch (const std::exception&) {
            time = 0;
        }
        cache->UpdateFile(m_FileSpec, m_pAttributes->GetGroup(), time);
    }
}

void CSubsetFile::DeleteRecord(WORD code)
{
    if (!m_pDirectory)
        return;
    CDirectoryData& dir = m_pDirectory->GetData();
    const int index = dir.Find(code);
    if (index < 0)
        return;
    const SDirectoryEntry& e = dir.GetAt(WORD(index));
    const std::int64_t length = IsSegmentCode(code) ? e.nSize : e.nSize + kLabelSize;
    if (length > 0)
        m_Pending.push_back(SPendingFree{e.nOffset, static_cast<std::int32_t>(length), -1});
    dir.RemoveAt(WORD(index));
    m_bDirty = true;   // the next commit takes the removal to the disk
}

void CSubsetFile::DeletePartRecords()
{
    for (WORD code : GetCodes()) {
        if (code >= 200)
            DeleteRecord(code);
    }
}

// ---- attributes ------------------------------------------------------------------

CStr CSubsetFile::GetAttribute(short number) const
{
    return m_pAttributes->GetText(number);
}

void CSubsetFile::SetAttribute(short number, const CStr& text)
{
    m_pAttributes->SetText(number, text);
}

void CSubsetFile::GetAttributeValues(CFAttrValueList& values) const
{
    m_pAttributes->GetValues(values);
}

void CSubsetFile::SetAttributeValue(const CFAttrValue& value)
{
    m_pAttributes->Set(value);
}

void CSubsetFile::SetAttributeValues(const CFAttrValueList& values)
{
    m_pAttributes->SetAll(values);
}

bool CSubsetFile::MatchAttributes(const CFAttrValueList& values, bool skipStatus) const
{
    return m_pAttributes->MatchAll(values, skipStatus);
}

bool CSubsetFile::HasAttribute(const CFAttrValue& value) const
{
    return m_pAttributes->HasText(value);
}

CFAttrGroup& CSubsetFile::GetAttributeGroup()
{
    return m_pAttributes->GetGroup();
}

const CFAttrGroup& CSubsetFile::GetAttributeGroup() const
{
    return m_pAttributes->GetGroup();
}

void CSubsetFile::SetStatusAttribute(int status)
{
    SetAttribute(FATTR_STATUS, CStr::FromUtf8(std::to_string(status)));
}

// ---- holders -----------------------------------------------------------------------

WORD CSubsetFile::Release()
{
    Hub* hub = GetHub();
    CSeqFileSegment* segment = m_pSegments;
    while (segment != nullptr) {
        CSeqFileSegment* next = segment->m_pNext;
        CBaseZVI* owner = segment->GetOwner();
        if (owner != nullptr && (hub == nullptr || !hub->IsRegistered(owner, m_FileKey)))
            segment->Fail(CSeqFileSegment::SEG_NOT_HELD);
        segment = next;
    }
    if (m_wOpenCount > 0)
        --m_wOpenCount;
    return m_wOpenCount;
}

void CSubsetFile::SetShareKind(CBaseZVI& part, LONG kind)
{
    if (GetHub() != nullptr)
        GetHub()->SetKind(&part, m_FileKey, kind);
}

LONG CSubsetFile::GetAccessKindOf(const CBaseZVI& part) const
{
    return GetHub() != nullptr ? GetHub()->GetKind(&part, m_FileKey) : 0;
}

namespace {

// Upper-case extension (without the dot) -> threshold.
std::map<std::u16string, WORD>& SegmentThresholds()
{
    static std::map<std::u16string, WORD> s_Thresholds;
    return s_Thresholds;
}

std::u16string ExtensionKey(const CStr& extension)
{
    CStr key(extension);
    key.MakeUpper();
    return key.ToU16String();
}

} // namespace

void RegisterSegmentThreshold(const CStr& mask, WORD threshold)
{
    SegmentThresholds()[ExtensionKey(CFileSpec(mask).GetExtension())] = threshold;
}

WORD GetSegmentThresholdFor(const CFileSpec& fileSpec)
{
    const auto& thresholds = SegmentThresholds();
    if (thresholds.empty())
        return CDirectoryData::kDefaultSegmentThreshold;
    const auto it = thresholds.find(ExtensionKey(fileSpec.GetExtension()));
    return it != thresholds.end() ? it->second : CDirectoryData::kDefaultSegmentThreshold;
}

void ClearSegmentThresholds() { SegmentThresholds().clear(); }

void CSubsetFile::SetSegmentThreshold(WORD code)
{
    if (m_pDirectory)
        m_pDirectory->SetSegmentThreshold(code);
}

WORD CSubsetFile::GetSegmentThreshold() const
{
    return m_pDirectory ? m_pDirectory->GetSegmentThreshold() : CDirectoryData::kDefaultSegmentThreshold;
}

// ---- segments ------------------------------------------------------------------------

void CSubsetFile::LinkSegment(CSeqFileSegment& segment)
{
    segment.m_pNext = m_pSegments;
    if (m_pSegments != nullptr)
        m_pSegments->m_ppPrev = &segment.m_pNext;
    m_pSegments = &segment;
    segment.m_ppPrev = &m_pSegments;
}

void CSubsetFile::RefreshSegments(WORD code)
{
    if (!m_pDirectory)
        return;
    const int index = m_pDirectory->GetData().Find(code);
    if (index < 0)
        return;
    const SDirectoryEntry& e = m_pDirectory->GetData().GetAt(WORD(index));
    for (CSeqFileSegment* s = m_pSegments; s != nullptr; s = s->m_pNext) {
        if (s->m_wCode == code) {
            s->m_nStart = std::int64_t(e.nOffset) + kLabelSize;
            s->m_nLength = std::int64_t(e.nSize) - kLabelSize;
        }
    }
}

CSeqFileSegment* CSubsetFile::FindWriteSegment() const
{
    for (CSeqFileSegment* s = m_pSegments; s != nullptr; s = s->m_pNext) {
        if (s->IsWriting())
            return s;
    }
    return nullptr;
}

WORD CSubsetFile::FirstFreeSegmentCode(WORD from) const
{
    if (!m_pDirectory)
        return 0;
    for (unsigned code = from; code <= kLastSegmentCode; ++code) {
        if (m_pDirectory->GetData().Find(WORD(code)) < 0)
            return WORD(code);
    }
    return 0;
}

int CSubsetFile::NewSegmentRefusal() const
{
    if (m_bReadOnly || !m_pDirectory)
        return CSeqFileSegment::SEG_READ_ONLY;
    if (FindWriteSegment() != nullptr)
        return CSeqFileSegment::SEG_WRITER_OPEN;
    return 0;
}

std::unique_ptr<CWriteSegment> CSubsetFile::FailedSegment(CBaseZVI* pOwner, WORD code, int error)
{
    std::unique_ptr<CWriteSegment> segment(new CWriteSegment(nullptr, pOwner, code));
    segment->Fail(error);
    return segment;
}

std::unique_ptr<CWriteSegment> CSubsetFile::CreateSegment(CBaseZVI* pOwner, WORD first)
{
    if (const int error = NewSegmentRefusal())
        return FailedSegment(pOwner, 0, error);
    if (!m_pIO && !CreateOnDisk())
        return FailedSegment(pOwner, 0, CSeqFileSegment::SEG_READ_ONLY);
    const unsigned from = unsigned(kFirstSegmentCode) + first;
    const WORD code = from <= kLastSegmentCode ? FirstFreeSegmentCode(WORD(from)) : WORD(0);
    if (code == 0)
        return FailedSegment(pOwner, 0, CSeqFileSegment::SEG_NO_CODE);
    return StartSegment(code, pOwner);
}

std::unique_ptr<CWriteSegment> CSubsetFile::CreateSegmentWithCode(WORD code, CBaseZVI* pOwner)
{
    if (const int error = NewSegmentRefusal())
        return FailedSegment(pOwner, code, error);
    if (code < kFirstSegmentCode || code > kLastSegmentCode || FirstFreeSegmentCode(kFirstSegmentCode) != code)
        return FailedSegment(pOwner, code, CSeqFileSegment::SEG_NO_CODE);
    if (!m_pIO && !CreateOnDisk())
        return FailedSegment(pOwner, code, CSeqFileSegment::SEG_READ_ONLY);
    return StartSegment(code, pOwner);
}

std::unique_ptr<CWriteSegment> CSubsetFile::StartSegment(WORD code, CBaseZVI* pOwner)
{
    std::unique_ptr<CWriteSegment> segment(new CWriteSegment(nullptr, pOwner, code));
    CDirectoryData& dir = m_pDirectory->GetData();
    if (dir.GetCount() >= CDirectoryData::kMaxEntries) {
        segment->Fail(CSeqFileSegment::SEG_NO_CODE);
        return segment;
    }
    if (!TakeWriteHold()) {
        segment->Fail(CSeqFileSegment::SEG_READ_ONLY);
        return segment;
    }
    // The segment starts at the very end of what the file uses; the
    // directories committed while it is open go in front of it.
    const std::int64_t end = UsedEnd();
    dir.GetFreeList().Trim(end);
    const auto label = LabelBytes(CRecordLabel(code, 0));
    if (end + kLabelSize > kMaxOffset || !WriteAt(end, label.data(), label.size())) {
        segment->Fail(CSeqFileSegment::SEG_STREAM);
        return segment;
    }
    const std::int32_t offset = static_cast<std::int32_t>(end);
    dir.Add(SDirectoryEntry{code, offset, static_cast<std::int32_t>(kLabelSize)});
    m_bDirty = true;
    segment->m_pFile = this;
    segment->m_nStart = end + kLabelSize;
    segment->m_nLength = 0;
    segment->m_nPosition = 0;
    LinkSegment(*segment);
    if (!Commit()) {
        const int index = dir.Find(code);
        if (index >= 0)
            dir.RemoveAt(WORD(index));
        segment->Fail(CSeqFileSegment::SEG_STREAM);
    }
    return segment;
}

std::unique_ptr<CWriteSegment> CSubsetFile::CreateSideRecord(CBaseZVI* pPart, WORD base)
{
    return CreateSegment(pPart, base);
}

std::unique_ptr<CReadSegment> CSubsetFile::OpenSideRecord(CBaseZVI* pPart, WORD code)
{
    if (code < kFirstSegmentCode || code > kLastSegmentCode) {
        std::unique_ptr<CReadSegment> segment(new CReadSegment(nullptr, pPart, code));
        segment->Fail(CSeqFileSegment::SEG_NO_RECORD);
        return segment;
    }
    return OpenReadSegment(pPart, code, false);
}

bool CSubsetFile::FreeSideRecord(WORD code)
{
    if (code < kFirstSegmentCode || code > kLastSegmentCode || m_bReadOnly || !m_pIO || !m_pDirectory)
        return false;
    // The hold first: nobody else commits the file while it is checked.
    if (!TakeWriteHold())
        return false;
    RefreshIfChanged();
    if (m_pDirectory->GetData().Find(code) < 0)
        return false;
    for (CSeqFileSegment* s = m_pSegments; s != nullptr; s = s->m_pNext) {
        if (s->m_wCode == code && s->IsWriting())
            return false;
    }
    // Readers of the record stop here: its place is reused after the commit.
    for (CSeqFileSegment* s = m_pSegments; s != nullptr;) {
        CSeqFileSegment* next = s->m_pNext;
        if (s->m_wCode == code)
            s->Fail(CSeqFileSegment::SEG_NO_RECORD);
        s = next;
    }
    DeleteRecord(code);
    return EndChange();
}

bool CSubsetFile::FlushAndRewind()
{
    if (!m_pIO)
        return false;
    if (m_bDirty && !EndChange())
        return false;
    return Flush() != 0;
}

std::unique_ptr<CReadSegment> CSubsetFile::OpenReadSegment(CBaseZVI* pOwner, WORD code, bool check)
{
    std::unique_ptr<CReadSegment> segment(new CReadSegment(nullptr, pOwner, code));
    RefreshIfChanged();
    const int index = m_pDirectory ? m_pDirectory->GetData().Find(code) : -1;
    if (!m_pIO || index < 0 || m_pDirectory->GetData().GetAt(WORD(index)).nSize < std::int32_t(kLabelSize)) {
        segment->Fail(CSeqFileSegment::SEG_NO_RECORD);
        return segment;
    }
    if (check && (GetHub() == nullptr || !GetHub()->IsRegistered(pOwner, m_FileKey))) {
        segment->Fail(CSeqFileSegment::SEG_NOT_HELD);
        return segment;
    }
    const SDirectoryEntry& e = m_pDirectory->GetData().GetAt(WORD(index));
    segment->m_pFile = this;
    segment->m_nStart = std::int64_t(e.nOffset) + kLabelSize;
    segment->m_nLength = std::int64_t(e.nSize) - kLabelSize;
    segment->m_nPosition = 0;
    LinkSegment(*segment);
    return segment;
}

void CSubsetFile::SegmentWrite(CWriteSegment& segment, const void* data, WORD n)
{
    segment.m_nLastTransfer = 0;
    const int index = m_pDirectory ? m_pDirectory->GetData().Find(segment.m_wCode) : -1;
    if (index < 0) {
        segment.Fail(CSeqFileSegment::SEG_NO_RECORD);
        return;
    }
    // Past the segment's committed length nothing is named: the bytes go
    // straight there, and a commit makes them part of the file (R5).
    SDirectoryEntry& e = m_pDirectory->GetData().GetAt(WORD(index));
    const std::int64_t at = segment.m_nStart + segment.m_nPosition;
    const std::int64_t newSize = at + n - e.nOffset;
    if (at + n > kMaxOffset || !WriteAt(at, data, n)) {
        segment.Fail(CSeqFileSegment::SEG_STREAM);
        return;
    }
    e.nSize = static_cast<std::int32_t>(std::max<std::int64_t>(e.nSize, newSize));
    m_bDirty = true;
    m_Header.SetModified(ContainerFileNow());
    RefreshSegments(segment.m_wCode);
    segment.m_nPosition += n;
    segment.m_nLastTransfer = n;
    if (m_nGroupDepth == 0 && SteadyMilliseconds() - m_nLastCommitTime >= kSegmentCommitInterval && !Commit()) {
        segment.Fail(CSeqFileSegment::SEG_STREAM);
        return;
    }
    if (segment.m_nPosition > CSeqFileSegment::kMaxDataLength)
        segment.Fail(CSeqFileSegment::SEG_TOO_LONG);
}

void CSubsetFile::SegmentClosing(CSeqFileSegment& segment)
{
    if (segment.IsWriting() && m_bDirty && m_nGroupDepth == 0)
        (void)Commit();   // a failed commit was posted; the data stay uncommitted
}

void CSubsetFile::SegmentRead(CReadSegment& segment, void* data, std::size_t n, std::size_t* pCount,
                              bool bReadAhead)
{
    segment.m_nLastTransfer = 0;
    auto* out = static_cast<char*>(data);
    bool failed = false;
    // What an earlier read fetched ahead comes first.
    std::size_t got = 0;
    if (segment.m_nAheadUsed < segment.m_nAheadSize) {
        got = std::min(n, segment.m_nAheadSize - segment.m_nAheadUsed);
        std::memcpy(out, segment.m_Ahead.Data() + segment.m_nAheadUsed, got);
        segment.m_nAheadUsed += got;
        segment.m_nPosition += std::int64_t(got);
    }
    const std::int64_t left = std::max<std::int64_t>(0, segment.m_nLength - segment.m_nPosition);
    if (got < n && left > 0) {
        // Without the write hold each read from the file costs a check
        // against other programs' commits: small reads go through a block
        // read ahead, so that one check serves many of them.
        const std::size_t wanted = std::min<std::size_t>(n - got, std::size_t(left));
        const bool ahead = bReadAhead && !ReadsAlone() && wanted < kSegmentReadAhead;
        const std::size_t block = std::min<std::size_t>(kSegmentReadAhead, std::size_t(left));
        std::size_t fetched = 0;
        segment.m_nAheadSize = 0;
        segment.m_nAheadUsed = 0;
        if (ahead && !segment.m_Ahead.Reserve(block)) {
            // No memory for the block: this read alone, straight.
            if (!SegmentFetch(segment, out + got, wanted, fetched))
                failed = true;
        } else if (ahead) {
            if (!SegmentFetch(segment, segment.m_Ahead.Data(), block, fetched)) {
                failed = true;
            } else {
                segment.m_nAheadSize = fetched;
                const std::size_t take = std::min(wanted, fetched);
                std::memcpy(out + got, segment.m_Ahead.Data(), take);
                segment.m_nAheadUsed = take;
                fetched = take;
            }
        } else if (!SegmentFetch(segment, out + got, wanted, fetched)) {
            failed = true;
        }
        if (!failed) {
            segment.m_nPosition += std::int64_t(fetched);
            got += fetched;
        }
    }
    segment.m_nLastTransfer = static_cast<DWORD>(got);
    if (pCount != nullptr)
        *pCount = got;
    if (!failed && (got == 0 || (got < n && pCount == nullptr)))
        segment.Fail(CSeqFileSegment::SEG_SHORT_READ);
}

bool CSubsetFile::SegmentFetch(CReadSegment& segment, char* data, std::size_t n, std::size_t& got)
{
    // n bytes from the segment's position on, never past its data.
    const auto transfer = [&](bool& failed) -> std::size_t {
        const std::int64_t left = std::max<std::int64_t>(0, segment.m_nLength - segment.m_nPosition);
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::int64_t>(std::int64_t(n), left));
        return wanted > 0 ? ReadAt(segment.m_nStart + segment.m_nPosition, data, wanted, failed) : 0;
    };
    bool failed = false;
    got = transfer(failed);
    // Without the write hold another program may commit the file at any
    // time, and after that commit write over a segment it deleted or moved.
    // The bytes just read are the segment's only when no commit came since
    // the state this file last read (R7): then the committed directory named
    // the segment's place all along, and nobody writes such a place. Else
    // the segment follows the new directory (or ends) and reads again. A run
    // of transfers takes no lock this way, and a slow reader never holds up
    // another program's commit.
    for (int attempt = 0; !failed && !ReadsAlone() && CommittedAnew(); ++attempt) {
        if (attempt == kStableTries) {
            NotifyError(EBUSY);
            segment.Fail(CSeqFileSegment::SEG_STREAM);
            return false;
        }
        PauseBeforeTry(attempt);
        if (!RefreshIfChanged()) {
            segment.Fail(CSeqFileSegment::SEG_STREAM);
            return false;
        }
        if (!segment.IsOK())
            return false;   // its record is gone
        got = transfer(failed);
    }
    if (failed) {
        segment.Fail(CSeqFileSegment::SEG_STREAM);
        return false;
    }
    return true;
}

WORD CSubsetFile::CopySegments(CBaseZVI* pOwner, CSubsetFile& target)
{
    std::vector<WORD> codes;
    const WORD from = std::max(kFirstSegmentCode, GetSegmentThreshold());
    for (WORD code : GetCodes()) {
        if (code >= from && code <= kLastSegmentCode)
            codes.push_back(code);
    }
    // Full transfers: each read costs a check against commits elsewhere.
    std::vector<char> block(65535);
    for (WORD code : codes) {
        std::unique_ptr<CReadSegment> source = OpenReadSegment(pOwner, code, true);
        if (!source->IsOK()) {
            m_nLastError = ERR_COPY_SEGMENTS;
            return 0;
        }
        std::unique_ptr<CWriteSegment> copy = target.CreateSegmentWithCode(code, pOwner);
        if (!copy->IsOK()) {
            m_nLastError = ERR_COPY_SEGMENTS;
            return 0;
        }
        while (source->GetRemaining() > 0) {
            WORD got = 0;
            source->Read(block.data(), WORD(block.size()), &got);
            if (!source->IsOK() || got == 0)
                break;
            copy->Write(block.data(), got);
            if (!copy->IsOK())
                break;
        }
    }
    return 1;
}

// ---- attribute reader ------------------------------------------------------------------

CSubsetFileAttributeReader::CSubsetFileAttributeReader(std::istream& is)
{
    is.clear();
    is.seekg(0);
    auto directory = std::make_unique<CDirectoryData>();
    if (is && m_Header.Read(is) && m_Header.IsValid()) {
        directory->SetNoFreeList(m_Header.IsVersion01());
        TData<CDirectoryData> directoryRecord(*directory);
        if (ReadRecord(&is, CDirectory::kCode, m_Header.GetDirectoryOffset(), m_Header.GetDirectorySize(),
                       &directoryRecord) == 0) {
            const int index = directory->Find(CFAttrSubset::kCode);
            if (index >= 0) {
                const SDirectoryEntry& e = directory->GetAt(WORD(index));
                TData<CFAttrSubsetData> attributeRecord(m_Attributes);
                m_bValid = ReadRecord(&is, CFAttrSubset::kCode, e.nOffset, e.nSize, &attributeRecord) == 0;
            }
        }
    }
    if (!m_bValid)
        m_Attributes.SetDefaults();
}
