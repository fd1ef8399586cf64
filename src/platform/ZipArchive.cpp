// The zip archive writer over minizip: a temporary archive beside the target,
// renamed over it once it is complete and on the disk.
#include "platform/ZipArchive.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <zip.h>

#include "platform/AtomicFile.h"

namespace platform {

namespace {

constexpr std::size_t kChunk = 64 * 1024;

int SyncPath(const std::string& path, bool bFolder)
{
    const int fd = ::open(path.c_str(), bFolder ? (O_RDONLY | O_DIRECTORY) : O_RDONLY);
    if (fd < 0)
        return errno;
    const int nResult = ::fsync(fd) != 0 ? errno : 0;
    ::close(fd);
    return nResult;
}

// The entry's date: the source's modification time, else now (local time).
zip_fileinfo InfoOf(std::time_t when)
{
    zip_fileinfo info{};
    std::tm local{};
    if (localtime_r(&when, &local) != nullptr) {
        info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
        info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
        info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
        info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
        info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
        info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
    }
    return info;
}

// Closes a stdio file on scope exit.
struct SFile {
    std::FILE* p = nullptr;
    ~SFile()
    {
        if (p != nullptr)
            std::fclose(p);
    }
};

} // namespace

CZipArchiveWriter::~CZipArchiveWriter()
{
    Discard();
}

int CZipArchiveWriter::Fail(int nError)
{
    if (m_nError == 0)
        m_nError = nError != 0 ? nError : EIO;
    return m_nError;
}

int CZipArchiveWriter::Create(const std::string& utf8Path)
{
    Discard();
    m_nError = 0;
    m_Target = utf8Path;
    if (utf8Path.empty() || utf8Path.back() == '/')
        return Fail(EINVAL);
    std::string pattern = utf8Path + ".partXXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return Fail(errno);
    ::close(fd);
    m_TempPath = pattern;
    m_pZip = zipOpen64(m_TempPath.c_str(), APPEND_STATUS_CREATE);
    if (m_pZip == nullptr) {
        const int nError = errno != 0 ? errno : EIO;
        ::unlink(m_TempPath.c_str());
        m_TempPath.clear();
        return Fail(nError);
    }
    return 0;
}

int CZipArchiveWriter::WriteEntry(const char* pData, std::size_t nSize)
{
    // Whole chunks of at most 64 KiB: the length argument is 32-bit.
    for (std::size_t at = 0; at < nSize; at += kChunk) {
        const std::size_t n = nSize - at < kChunk ? nSize - at : kChunk;
        if (zipWriteInFileInZip(m_pZip, pData + at, static_cast<unsigned>(n)) != ZIP_OK)
            return Fail(EIO);
    }
    return 0;
}

int CZipArchiveWriter::AddFile(const std::string& entryName, const std::string& utf8SourcePath)
{
    if (m_pZip == nullptr || m_nError != 0)
        return m_nError != 0 ? m_nError : EBADF;
    SFile source;
    source.p = std::fopen(utf8SourcePath.c_str(), "rb");
    if (source.p == nullptr)
        return errno != 0 ? errno : ENOENT;
    struct stat st {};
    if (::fstat(::fileno(source.p), &st) != 0)
        return errno;
    if (!S_ISREG(st.st_mode))
        return EISDIR;
    // The first chunk is read before the entry is opened, so that a file
    // that cannot be read at all leaves no entry behind.
    std::string chunk(kChunk, '\0');
    std::size_t nRead = std::fread(chunk.data(), 1, chunk.size(), source.p);
    if (nRead < chunk.size() && std::ferror(source.p))
        return EIO;
    const zip_fileinfo info = InfoOf(st.st_mtime);
    const int bZip64 = static_cast<std::uint64_t>(st.st_size) >= 0xFFFFFFFFull ? 1 : 0;
    if (zipOpenNewFileInZip64(m_pZip, entryName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, bZip64) != ZIP_OK)
        return Fail(EIO);
    while (nRead > 0) {
        if (WriteEntry(chunk.data(), nRead) != 0)
            return m_nError;
        nRead = std::fread(chunk.data(), 1, chunk.size(), source.p);
        // A read that breaks off in the middle leaves a cut entry: the
        // archive as a whole cannot be trusted any more.
        if (nRead < chunk.size() && std::ferror(source.p)) {
            (void)zipCloseFileInZip(m_pZip);
            return Fail(EIO);
        }
    }
    if (zipCloseFileInZip(m_pZip) != ZIP_OK)
        return Fail(EIO);
    return 0;
}

int CZipArchiveWriter::AddBytes(const std::string& entryName, const std::string& bytes)
{
    if (m_pZip == nullptr || m_nError != 0)
        return m_nError != 0 ? m_nError : EBADF;
    const zip_fileinfo info = InfoOf(std::time(nullptr));
    const int bZip64 = bytes.size() >= 0xFFFFFFFFull ? 1 : 0;
    if (zipOpenNewFileInZip64(m_pZip, entryName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, bZip64) != ZIP_OK)
        return Fail(EIO);
    if (WriteEntry(bytes.data(), bytes.size()) != 0)
        return m_nError;
    if (zipCloseFileInZip(m_pZip) != ZIP_OK)
        return Fail(EIO);
    return 0;
}

int CZipArchiveWriter::Close()
{
    if (m_pZip == nullptr) {
        const int nError = m_nError != 0 ? m_nError : EBADF;
        Discard();
        return nError;
    }
    void* pZip = m_pZip;
    m_pZip = nullptr;
    if (zipClose(pZip, nullptr) != ZIP_OK)
        Fail(EIO);
    if (m_nError == 0)
        if (const int nSync = SyncPath(m_TempPath, false); nSync != 0)
            Fail(nSync);
    if (m_nError == 0 && ::rename(m_TempPath.c_str(), m_Target.c_str()) != 0)
        Fail(errno);
    if (m_nError != 0) {
        const int nError = m_nError;
        Discard();
        m_nError = nError;
        return nError;
    }
    m_TempPath.clear();
    // The new name is on the disk once the folder is.
    // The archive is in place; a folder that cannot sync changes nothing.
    (void)SyncPath(ParentFolderOf(m_Target), true);
    return 0;
}

void CZipArchiveWriter::Discard()
{
    if (m_pZip != nullptr) {
        (void)zipClose(m_pZip, nullptr);   // the file goes anyway
        m_pZip = nullptr;
    }
    if (!m_TempPath.empty()) {
        ::unlink(m_TempPath.c_str());
        m_TempPath.clear();
    }
}

} // namespace platform
