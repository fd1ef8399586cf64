/*
 * Carries a container file's reads, writes, syncs, cuts and locks to Linux system calls on one
 * descriptor. Offsets are passed with each call, so no shared file position is involved. Transfers
 * loop until all bytes are moved or a call fails, and calls interrupted by a signal are repeated
 * in those loops and in the sync and cut. MakeSubsetFileIO hands the descriptor to an owning
 * object and passes that through the wrapper installed at that moment, if there is one.
 */
#include "storage/SubsetFileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace {

SubsetFileIOWrapper g_pWrapper = nullptr;

} // namespace

CSubsetFileIO::~CSubsetFileIO() = default;

bool CSubsetFileIO::WriteAt2(std::int64_t offset, const void* first, std::size_t firstCount, const void* second,
                             std::size_t secondCount)
{
    // The second piece is tried only after the first succeeded, so a failure can leave the first
    // in the file alone.
    return WriteAt(offset, first, firstCount) &&
           (secondCount == 0 || WriteAt(offset + std::int64_t(firstCount), second, secondCount));
}

CPosixSubsetFileIO::~CPosixSubsetFileIO()
{
    if (m_nFd >= 0)
        ::close(m_nFd);
}

bool CPosixSubsetFileIO::WriteAt(std::int64_t offset, const void* data, std::size_t count)
{
    const char* p = static_cast<const char*>(data);
    while (count > 0) {
        const ssize_t n = ::pwrite(m_nFd, p, count, static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            // A zero return sets no errno and makes no progress; failing with EIO keeps the loop
            // from spinning and gives callers an error to read.
            errno = EIO;
            return false;
        }
        p += n;
        offset += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

bool CPosixSubsetFileIO::WriteAt2(std::int64_t offset, const void* first, std::size_t firstCount, const void* second,
                                  std::size_t secondCount)
{
    iovec pieces[2] = {{const_cast<void*>(first), firstCount}, {const_cast<void*>(second), secondCount}};
    int index = 0;
    while (index < 2) {
        // Empty pieces are skipped up front, because a call with nothing to write would return 0
        // and be taken for an I/O error below.
        if (pieces[index].iov_len == 0) {
            ++index;
            continue;
        }
        const ssize_t n = ::pwritev(m_nFd, pieces + index, 2 - index, static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        offset += n;
        // A short write: on from where it stopped.
        auto left = static_cast<std::size_t>(n);
        // With pieces of 8 and 100 bytes and n = 50, the first is used up (left = 42), the second
        // moves on 42 bytes with 58 to go, and the next call starts at index 1.
        while (index < 2 && left >= pieces[index].iov_len) {
            left -= pieces[index].iov_len;
            pieces[index].iov_len = 0;
            ++index;
        }
        if (index < 2) {
            pieces[index].iov_base = static_cast<char*>(pieces[index].iov_base) + left;
            pieces[index].iov_len -= left;
        }
    }
    return true;
}

// End of file ends the loop with the bytes read so far, while an error returns -1 even when
// earlier rounds had read something.
std::int64_t CPosixSubsetFileIO::ReadAt(std::int64_t offset, void* data, std::size_t count)
{
    char* p = static_cast<char*>(data);
    std::int64_t total = 0;
    while (count > 0) {
        const ssize_t n = ::pread(m_nFd, p, count, static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0)
            break;
        p += n;
        offset += n;
        total += n;
        count -= static_cast<std::size_t>(n);
    }
    return total;
}

bool CPosixSubsetFileIO::Sync()
{
    while (::fsync(m_nFd) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

std::int64_t CPosixSubsetFileIO::Size()
{
    struct stat st {};
    if (::fstat(m_nFd, &st) != 0)
        return -1;
    return static_cast<std::int64_t>(st.st_size);
}

bool CPosixSubsetFileIO::Truncate(std::int64_t length)
{
    while (::ftruncate(m_nFd, static_cast<off_t>(length)) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

// Asks for a lock on a single byte without waiting. Any fcntl failure gives false, not just a
// conflict; errno tells them apart.
bool CPosixSubsetFileIO::Lock(std::int64_t at, bool exclusive)
{
    struct flock lock {};
    lock.l_type = exclusive ? F_WRLCK : F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(at);
    lock.l_len = 1;
    lock.l_pid = 0;   // required for open-file-description locks
    return ::fcntl(m_nFd, F_OFD_SETLK, &lock) == 0;
}

void CPosixSubsetFileIO::Unlock(std::int64_t at)
{
    struct flock lock {};
    lock.l_type = F_UNLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(at);
    lock.l_len = 1;
    lock.l_pid = 0;
    (void)::fcntl(m_nFd, F_OFD_SETLK, &lock);   // nothing to do when it fails: the lock goes with the descriptor
}

void SetSubsetFileIOWrapper(SubsetFileIOWrapper wrapper)
{
    // Affects later MakeSubsetFileIO calls only; objects already made keep the wrapping they have.
    g_pWrapper = wrapper;
}

std::unique_ptr<CSubsetFileIO> MakeSubsetFileIO(int fd)
{
    // From here the object owns fd, so the caller must not close it.
    std::unique_ptr<CSubsetFileIO> io = std::make_unique<CPosixSubsetFileIO>(fd);
    return g_pWrapper != nullptr ? g_pWrapper(std::move(io)) : std::move(io);
}

bool SyncFolderOf(const std::string& path)
{
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare name such as "a.dat" has an empty parent and means the current folder; "/x/a.dat"
    // gives "/x".
    const std::string folder = parent.empty() ? std::string(".") : parent.string();
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}
