#include "storage/SubsetFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <sstream>
#include <string>

#include "core/BinaryIO.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "storage/BaseRequest.h"
#include "storage/Hub.h"
#include "storage/Segment.h"

namespace {

// Texts posted by the container file.
constexpr UINT IDS_RECORD_SIZE_MISMATCH = 3604;   // path, code, bytes written, bytes expected
constexpr UINT IDS_NOTHING_WRITTEN = 3607;        // path
constexpr UINT IDS_DIRECTORY_FULL = 3608;         // path

CSubsetFileDefaultSourceInterface* g_pDefaultSource = nullptr;
CSubsetFileAttributeCacheInterface* g_pAttributeCache = nullptr;

constexpr std::int64_t kMaxOffset = INT32_MAX;
constexpr std::int64_t kLabelSize = static_cast<std::int64_t>(CRecordLabel::kSize);

std::string LabelBytes(const CRecordLabel& label)
{
    std::ostringstream os(std::ios::binary);
    label.Write(os);
    return os.str();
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

int ReadRecord(std::istream* pStream, WORD code, std::int32_t offset, std::int32_t size, CDataContainer* pObject,
               int refusedError)
{
    if (pStream == nullptr)
        return ERR_NOT_FOUND;
    pStream->clear();
    std::streambuf* buffer = pStream->rdbuf();
    if (buffer == nullptr)
        return ERR_NOT_FOUND;
    // The position is set right after, so the length is taken without
    // restoring it.
    const std::streampos end = buffer->pubseekoff(0, std::ios::end, std::ios::in);
    const std::int64_t length = end == std::streampos(-1) ? -1 : static_cast<std::int64_t>(end);
    if (offset < 0 || length < 0 || std::int64_t(offset) + kLabelSize > length)
        return ERR_SEEK;
    if (buffer->pubseekpos(offset, std::ios::in) != std::streampos(offset))
        return ERR_SEEK;
    CRecordLabel label;
    if (!label.Read(*pStream) || label.GetCode() != code || label.GetSize() != size)
        return ERR_LABEL;
    // The label agrees with the directory; the record must also lie within
    // the file before its bytes are fetched.
    if (size < 0 || std::int64_t(offset) + kLabelSize + size > length)
        return ERR_LABEL;
    if (pObject == nullptr)
        return ERR_NOT_FOUND;
    std::string bytes;
    errno = 0;
    if (!NBinaryIO::ReadBytes(*pStream, static_cast<std::uint64_t>(size), bytes))
        return errno != 0 ? errno : EIO;
    std::istringstream record(bytes, std::ios::binary);
    errno = 0;
    if (!pObject->Read(record)) {
        if (refusedError != 0)
            return refusedError;
        return errno != 0 ? errno : EIO;
    }
    return 0;
}

} // namespace NSubsetFile

using namespace NSubsetFile;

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

    const std::string path = m_FileSpec.GetPath().ToUtf8();
    std::error_code ec;
    if (!path.empty() && std::filesystem::exists(path, ec)) {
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
        m_bValid = 1;
        return;
    }
    NotifyError(ERR_NO_FILE);
}

bool CSubsetFile::OpenExisting()
{
    const std::string path = m_FileSpec.GetPath().ToUtf8();
    std::ios::openmode mode = std::ios::in | std::ios::binary;
    if (!m_bReadOnly)
        mode |= std::ios::out;
    auto stream = std::make_unique<std::fstream>();
    errno = 0;
    stream->open(path, mode);
    if (!stream->is_open()) {
        NotifyError(CurrentErrno());
        return false;
    }
    m_pStream = std::move(stream);

    CFileHeader header;
    if (!header.Read(*m_pStream) || !header.IsValid()) {
        m_pStream.reset();
        m_nLastError = ERR_NOT_CONTAINER;
        return false;
    }
    m_Header = header;
    m_pDirectory = std::make_unique<CDirectory>(GetHub());
    m_pDirectory->GetData().SetNoFreeList(header.IsVersion01());
    if (!ReadDirectory()) {
        m_pStream.reset();
        m_pDirectory.reset();
        return false;
    }
    m_bValid = 1;
    ReadSubset(*m_pAttributes);
    return true;
}

bool CSubsetFile::ReadDirectory()
{
    // A directory that cannot be parsed, or that names places the file does
    // not have, is a damaged file (1003).
    Flush();
    const int error = ReadRecord(m_pStream.get(), CDirectory::kCode, m_Header.GetDirectoryOffset(),
                                 m_Header.GetDirectorySize(), m_pDirectory.get(), ERR_LABEL);
    Flush();
    if (error != 0) {
        NotifyError(error);
        return false;
    }
    const std::int64_t length = StreamLength(*m_pStream);
    if (!m_pDirectory->GetData().Validate(length, m_Header.GetDirectoryOffset(), m_Header.GetDirectorySize(),
                                          m_pDirectory->GetSegmentThreshold())) {
        NotifyError(ERR_LABEL);
        return false;
    }
    return true;
}

CSubsetFile::~CSubsetFile()
{
    while (m_pSegments != nullptr)
        m_pSegments->Detach();
    if (m_pStream) {
        m_pStream->flush();
        m_pStream->close();
    }
    m_pStream.reset();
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

// ---- raw transfers -------------------------------------------------------------------

bool CSubsetFile::WriteAt(std::int64_t offset, const void* data, std::size_t count)
{
    if (!m_pStream) {
        errno = EBADF;
        return false;
    }
    m_pStream->clear();
    errno = 0;
    m_pStream->seekp(offset);
    if (!*m_pStream)
        return false;
    m_pStream->write(static_cast<const char*>(data), static_cast<std::streamsize>(count));
    return static_cast<bool>(*m_pStream);
}

std::size_t CSubsetFile::ReadAt(std::int64_t offset, void* data, std::size_t count, bool& bFailed)
{
    bFailed = false;
    if (!m_pStream) {
        bFailed = true;
        return 0;
    }
    m_pStream->clear();
    m_pStream->seekg(offset);
    if (!*m_pStream) {
        bFailed = true;
        m_pStream->clear();
        return 0;
    }
    m_pStream->read(static_cast<char*>(data), static_cast<std::streamsize>(count));
    const std::size_t got = static_cast<std::size_t>(m_pStream->gcount());
    bFailed = m_pStream->bad();
    m_pStream->clear();
    return got;
}

bool CSubsetFile::FlushStream()
{
    if (!m_pStream)
        return false;
    errno = 0;
    m_pStream->flush();
    return static_cast<bool>(*m_pStream);
}

bool CSubsetFile::WriteHeader()
{
    std::ostringstream os(std::ios::binary);
    m_Header.Write(os);
    return WriteAt(0, os.str());
}

WORD CSubsetFile::Flush()
{
    if (!m_pStream)
        return 0;
    m_pStream->flush();
    const bool good = m_pStream->good();
    m_pStream->clear();
    // A file stream has one position for reading and writing.
    m_pStream->rdbuf()->pubseekpos(0, std::ios::in | std::ios::out);
    return good ? 1 : 0;
}

WORD CSubsetFile::Reopen()
{
    if (!m_pStream)
        return 0;
    if (IsOptionKeyOn(kOptionKeySecuredMode))
        return Flush();
    m_pStream->flush();
    m_pStream->close();
    std::ios::openmode mode = std::ios::in | std::ios::binary;
    if (!m_bReadOnly)
        mode |= std::ios::out;
    errno = 0;
    m_pStream->open(m_FileSpec.GetPath().ToUtf8(), mode);
    if (!m_pStream->is_open()) {
        const int error = CurrentErrno();
        m_pStream.reset();
        NotifyError(error);
        return 0;
    }
    return m_pStream->good() ? 1 : 0;
}

// ---- reading -----------------------------------------------------------------------

WORD CSubsetFile::ReadSubset(CFileZVI& object)
{
    const WORD code = object.GetCode();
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
    int error = ERR_NOT_FOUND;
    if (found && m_pStream) {
        Flush();
        error = ReadRecord(m_pStream.get(), code, offset, size, &object);
    }
    if (error == 0)
        return 1;

    object.SetDefaults();
    if (error != ERR_NOT_FOUND) {
        // The record is there but damaged or unreadable: an error, never a
        // reason to take the default file's record, which a later save would
        // write over the measured data.
        NotifyError(error);
        return 0;
    }
    m_nLastError = ERR_NOT_FOUND;
    if (code == CDirectory::kCode || code == 102)
        return 0;
    if (CSubsetFileDefaultSourceInterface* source = GetSubsetFileDefaultSource())
        return source->ReadFromDefaultFile(object, code);
    return 0;
}

WORD CSubsetFile::ReadSubsetShared(CFileZVI& object, bool shared)
{
    Hub* hub = GetHub();
    if (shared && m_wOpenCount > 1 && hub != nullptr) {
        const SEventSourceKey key = hub->FindKey(object.GetCode(), m_FileSpec.GetPath());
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
    return ReadSubset(object);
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
    const std::string path = m_FileSpec.GetPath().ToUtf8();
    // The file did not exist when it was opened. Create it only if it still
    // does not: a file that appeared meanwhile is never truncated.
    errno = 0;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        NotifyError(CurrentErrno());
        return false;
    }
    ::close(fd);
    auto stream = std::make_unique<std::fstream>();
    stream->open(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!stream->is_open()) {
        const int error = CurrentErrno();
        std::error_code ec;
        std::filesystem::remove(path, ec);
        NotifyError(error);
        return false;
    }
    m_pStream = std::move(stream);
    const std::int32_t now = ContainerFileNow();
    m_Header.SetCreated(now);
    m_Header.SetModified(now);
    m_Header.SetDirectory(-1, 0);
    bool ok = WriteHeader() && FlushStream();
    if (!ok)
        NotifyError(CurrentErrno());
    else
        ok = WriteDirectory();
    if (!ok) {
        m_pStream.reset();
        m_Header.SetDirectory(-1, 0);
        std::error_code ec;
        std::filesystem::remove(path, ec);
        return false;
    }
    return true;
}

std::int64_t CSubsetFile::UsedEnd() const
{
    std::int64_t end = std::int64_t(CFileHeader::kSize);
    if (m_Header.HasDirectory())
        end = std::max(end, std::int64_t(m_Header.GetDirectoryOffset()) + m_Header.GetDirectorySize() + kLabelSize);
    if (m_pDirectory) {
        const CDirectoryData& data = m_pDirectory->GetData();
        for (WORD i = 0; i < data.GetCount(); ++i) {
            const SDirectoryEntry& e = data.GetAt(i);
            const std::int64_t extent = IsSegmentCode(e.wCode) ? e.nSize : e.nSize + kLabelSize;
            end = std::max(end, std::int64_t(e.nOffset) + extent);
        }
    }
    for (const SPendingFree& p : m_Pending)
        end = std::max(end, std::int64_t(p.nOffset) + p.nLength);
    return end;
}

std::int32_t CSubsetFile::Allocate(std::int64_t n, bool& bShifted)
{
    bShifted = false;
    if (n <= 0 || n > kMaxOffset) {
        NotifyError(EFBIG);
        return 0;
    }
    CFreeList& free = m_pDirectory->GetData().GetFreeList();
    const std::int32_t fit = free.FirstFit(static_cast<std::int32_t>(n));
    if (fit > 0)
        return fit;
    if (CSeqFileSegment* writer = FindWriteSegment()) {
        const int index = m_pDirectory->GetData().Find(writer->GetCode());
        if (index >= 0) {
            bShifted = true;
            return ShiftWriteSegment(index, n);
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

std::int32_t CSubsetFile::ShiftWriteSegment(int entryIndex, std::int64_t n)
{
    SDirectoryEntry& entry = m_pDirectory->GetData().GetAt(WORD(entryIndex));
    // Room in whole steps of 64 KiB, enough for the record (a larger record
    // than one step gets as many steps as it needs).
    const std::int64_t gap = (n + kSegmentShift - 1) / kSegmentShift * kSegmentShift;
    const std::int64_t from = entry.nOffset;
    const std::int64_t length = entry.nSize;
    if (from + length + gap > kMaxOffset) {
        NotifyError(EFBIG);
        return 0;
    }
    // Move label and data up, from the end backwards.
    std::vector<char> chunk(kShiftChunk);
    std::int64_t remaining = length;
    while (remaining > 0) {
        const std::size_t count = static_cast<std::size_t>(std::min<std::int64_t>(remaining, kShiftChunk));
        const std::int64_t at = from + remaining - std::int64_t(count);
        bool failed = false;
        if (ReadAt(at, chunk.data(), count, failed) != count || failed) {
            NotifyError(failed ? CurrentErrno() : EIO);
            return 0;
        }
        if (!WriteAt(at + gap, chunk.data(), count)) {
            NotifyError(CurrentErrno());
            return 0;
        }
        remaining -= std::int64_t(count);
    }
    if (!FlushStream()) {
        NotifyError(CurrentErrno());
        return 0;
    }
    entry.nOffset = static_cast<std::int32_t>(from + gap);
    const std::int64_t rest = gap - n;
    if (rest > kLabelSize) {
        const std::int32_t restOffset = static_cast<std::int32_t>(from + n);
        WriteAt(restOffset, LabelBytes(CRecordLabel::MakeFree(static_cast<std::int32_t>(rest))));
        m_pDirectory->GetData().GetFreeList().Free(restOffset, static_cast<std::int32_t>(rest));
    }
    RefreshSegments(entry.wCode);
    return static_cast<std::int32_t>(from);
}

bool CSubsetFile::WriteDirectory()
{
    CDirectoryData& data = m_pDirectory->GetData();
    CFreeList& free = data.GetFreeList();
    // Room for every region this write gives back (the pending ones, the
    // directory's old place, a gap before a shifted segment), so that the
    // size taken now is the size written.
    free.Reserve(m_Pending.size() + 2);
    const DWORD size = m_pDirectory->GetSize();
    const bool inPlace = m_Header.HasDirectory() && m_Header.GetDirectorySize() == std::int32_t(size);

    const CFreeList savedFree = free;
    const CFileHeader savedHeader = m_Header;
    const std::vector<SPendingFree> savedPending = m_Pending;
    const auto restore = [&]() {
        free = savedFree;
        m_Header = savedHeader;
        m_Pending = savedPending;
    };

    std::int32_t offset = m_Header.GetDirectoryOffset();
    if (!inPlace) {
        bool shifted = false;
        offset = Allocate(kLabelSize + size, shifted);
        if (offset <= 0) {
            restore();
            return false;
        }
        if (m_Header.HasDirectory()) {
            m_Pending.push_back(SPendingFree{m_Header.GetDirectoryOffset(),
                                             static_cast<std::int32_t>(kLabelSize + m_Header.GetDirectorySize()),
                                             m_Header.GetDirectorySize()});
        }
    }
    // The directory written now is the first to list these regions as free.
    for (const SPendingFree& p : m_Pending)
        free.Free(p.nOffset, p.nLength);
    m_Header.SetModified(ContainerFileNow());

    std::ostringstream os(std::ios::binary);
    CRecordLabel(CDirectory::kCode, std::int32_t(size)).Write(os);
    m_pDirectory->Write(os);
    const std::string bytes = os.str();
    if (bytes.size() != std::size_t(kLabelSize) + size) {
        restore();
        PostSizeMismatch(CDirectory::kCode, bytes.size() - std::size_t(kLabelSize), size);
        return false;
    }
    if (!WriteAt(offset, bytes) || !FlushStream()) {
        const int error = CurrentErrno();
        restore();
        NotifyError(error);
        return false;
    }
    if (!inPlace) {
        // Only now does the file switch to the new directory.
        m_Header.SetDirectory(offset, std::int32_t(size));
        if (!WriteHeader() || !FlushStream()) {
            const int error = CurrentErrno();
            restore();
            NotifyError(error);
            return false;
        }
    }
    bool labels = false;
    for (const SPendingFree& p : m_Pending) {
        if (p.nLabelSize >= 0) {
            WriteAt(p.nOffset, LabelBytes(CRecordLabel::MakeFree(p.nLabelSize)));
            labels = true;
        }
    }
    m_Pending.clear();
    if (labels)
        FlushStream();
    return true;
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
    if (!m_pStream && !CreateOnDisk())
        return 0;
    const WORD code = part.GetCode();
    if (code == CDirectory::kCode) {
        const bool ok = WriteDirectory();
        Flush();
        return ok ? 1 : 0;
    }
    if (code == 0 || IsSegmentCode(code)) {
        // Segments grow through their own writes; a whole record under a
        // segment code would be counted without its label.
        PostSizeMismatch(code, 0, part.GetSize());
        return 0;
    }

    // The record is made in memory first: its real size decides where it
    // goes, so a part whose GetSize is wrong cannot write over the records
    // that follow it.
    const DWORD expected = part.GetSize();
    std::ostringstream os(std::ios::binary);
    const WORD result = part.Write(os);
    const std::string data = os.str();
    if (result == 0 || data.empty() || std::int64_t(data.size()) > kMaxOffset - 2 * kLabelSize) {
        PostSizeMismatch(code, 0, expected);
        return 0;
    }
    if (data.size() != expected)
        PostSizeMismatch(code, data.size(), expected);
    const std::int32_t size = static_cast<std::int32_t>(data.size());
    const std::string record = LabelBytes(CRecordLabel(code, size)) + data;

    CDirectoryData& dir = m_pDirectory->GetData();
    const int index = dir.Find(code);
    m_Header.SetModified(ContainerFileNow());
    if (index >= 0 && dir.GetAt(WORD(index)).nSize == size) {
        if (!WriteAt(dir.GetAt(WORD(index)).nOffset, record) || !FlushStream()) {
            NotifyError(CurrentErrno());
            Flush();
            return 0;
        }
        Flush();
        return result;
    }
    if (index < 0 && dir.GetCount() >= CDirectoryData::kMaxEntries) {
        m_nLastError = ERR_SIZE;
        LogPostError(CStr(MakeFormatFromId(IDS_DIRECTORY_FULL) % m_FileSpec.GetPath()));
        return 0;
    }

    // A new place: write the record there first.
    bool shifted = false;
    const std::int32_t offset = Allocate(std::int64_t(record.size()), shifted);
    if (offset <= 0)
        return 0;
    if (shifted && !WriteDirectory())
        return 0;   // the segment's new place must be on the disk before its old head is overwritten
    if (!WriteAt(offset, record) || !FlushStream()) {
        const int error = CurrentErrno();
        if (std::int64_t(offset) + std::int64_t(record.size()) <= UsedEnd())
            dir.GetFreeList().Free(offset, std::int32_t(record.size()));
        NotifyError(error);
        Flush();
        return 0;
    }

    // Then the directory that names the new place; the old place becomes
    // free with it, not before.
    const SDirectoryEntry old = index >= 0 ? dir.GetAt(WORD(index)) : SDirectoryEntry{};
    if (index >= 0) {
        dir.GetAt(WORD(index)).nOffset = offset;
        dir.GetAt(WORD(index)).nSize = size;
        m_Pending.push_back(SPendingFree{old.nOffset, static_cast<std::int32_t>(kLabelSize + old.nSize), old.nSize});
    } else {
        dir.Add(SDirectoryEntry{code, offset, size});
    }
    RefreshSegments(code);
    if (!WriteDirectory()) {
        // The disk still names the old place: go back to it in memory too.
        // The new place stays unused.
        if (index >= 0) {
            const int again = dir.Find(code);
            if (again >= 0)
                dir.GetAt(WORD(again)) = old;
            if (!m_Pending.empty())
                m_Pending.pop_back();
        } else {
            const int again = dir.Find(code);
            if (again >= 0)
                dir.RemoveAt(WORD(again));
        }
        Flush();
        return 0;
    }
    Flush();
    return result;
}

void CSubsetFile::WriteAttributes()
{
    if (!m_pStream || m_bReadOnly)
        return;
    const WORD written = WriteSubset(*m_pAttributes);
    Flush();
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
    if (!m_pStream && !CreateOnDisk())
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
    if (!m_pStream && !CreateOnDisk())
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
    // The directory takes its place first, so that the segment starts at
    // the very end of what the file uses.
    if (!WriteDirectory()) {
        segment->Fail(CSeqFileSegment::SEG_STREAM);
        return segment;
    }
    const std::int64_t end = UsedEnd();
    dir.GetFreeList().Trim(end);
    if (end + kLabelSize > kMaxOffset || !WriteAt(end, LabelBytes(CRecordLabel(code, 0))) || !FlushStream()) {
        segment->Fail(CSeqFileSegment::SEG_STREAM);
        return segment;
    }
    const std::int32_t offset = static_cast<std::int32_t>(end);
    dir.Add(SDirectoryEntry{code, offset, static_cast<std::int32_t>(kLabelSize)});
    segment->m_pFile = this;
    segment->m_nStart = end + kLabelSize;
    segment->m_nLength = 0;
    segment->m_nPosition = 0;
    LinkSegment(*segment);
    if (!WriteDirectory()) {
        const int index = dir.Find(code);
        if (index >= 0)
            dir.RemoveAt(WORD(index));
        segment->Fail(CSeqFileSegment::SEG_STREAM);
    }
    Flush();
    return segment;
}

std::unique_ptr<CReadSegment> CSubsetFile::OpenReadSegment(CBaseZVI* pOwner, WORD code, bool check)
{
    std::unique_ptr<CReadSegment> segment(new CReadSegment(nullptr, pOwner, code));
    const int index = m_pDirectory ? m_pDirectory->GetData().Find(code) : -1;
    if (!m_pStream || index < 0 || m_pDirectory->GetData().GetAt(WORD(index)).nSize < std::int32_t(kLabelSize)) {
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
    SDirectoryEntry& e = m_pDirectory->GetData().GetAt(WORD(index));
    const std::int64_t at = segment.m_nStart + segment.m_nPosition;
    const std::int64_t newSize = at + n - e.nOffset;
    if (at + n > kMaxOffset || !WriteAt(at, data, n) || !FlushStream()) {
        segment.Fail(CSeqFileSegment::SEG_STREAM);
        return;
    }
    e.nSize = static_cast<std::int32_t>(newSize);
    m_Header.SetModified(ContainerFileNow());
    if (!WriteDirectory()) {
        segment.Fail(CSeqFileSegment::SEG_STREAM);
        return;
    }
    RefreshSegments(segment.m_wCode);
    segment.m_nPosition += n;
    segment.m_nLastTransfer = n;
    if (segment.m_nPosition > CSeqFileSegment::kMaxDataLength)
        segment.Fail(CSeqFileSegment::SEG_TOO_LONG);
}

void CSubsetFile::SegmentRead(CReadSegment& segment, void* data, WORD n, WORD* pCount)
{
    segment.m_nLastTransfer = 0;
    const std::int64_t left = std::max<std::int64_t>(0, segment.m_nLength - segment.m_nPosition);
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::int64_t>(n, left));
    bool failed = false;
    const std::size_t got = wanted > 0 ? ReadAt(segment.m_nStart + segment.m_nPosition, data, wanted, failed) : 0;
    segment.m_nPosition += std::int64_t(got);
    segment.m_nLastTransfer = static_cast<DWORD>(got);
    if (pCount != nullptr)
        *pCount = static_cast<WORD>(got);
    if (failed)
        segment.Fail(CSeqFileSegment::SEG_STREAM);
    else if (got == 0 || (got < n && pCount == nullptr))
        segment.Fail(CSeqFileSegment::SEG_SHORT_READ);
}

WORD CSubsetFile::CopySegments(CBaseZVI* pOwner, CSubsetFile& target)
{
    std::vector<WORD> codes;
    const WORD from = std::max(kFirstSegmentCode, GetSegmentThreshold());
    for (WORD code : GetCodes()) {
        if (code >= from && code <= kLastSegmentCode)
            codes.push_back(code);
    }
    std::vector<char> block(4096);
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
