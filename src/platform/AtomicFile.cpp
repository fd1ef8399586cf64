// Whole-file writes through a temporary file that is renamed over the old one.
// rename() replaces the target in one step, so readers see either the old
// content or the new content, never a mixture; fsync before the rename makes
// sure the new content is on the disk before the name points to it.
#include "platform/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Closes a descriptor on scope exit unless released.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Closes now and reports the error of close (which can carry a delayed
    // write error on network file systems).
    int close()
    {
        const int fd = fd_;
        fd_ = -1;
        return (fd >= 0 && ::close(fd) != 0) ? errno : 0;
    }

private:
    int fd_;
};

int WriteAll(int fd, std::string_view bytes)
{
    return WriteAllToFd(fd, bytes.data(), bytes.size());
}

// The path the new content must be renamed to: the path itself, or the final
// target when the path is a symbolic link (so that the link survives).
std::string ResolveTarget(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        return path; // dangling link: it gets replaced by the file
    std::string target(resolved);
    std::free(resolved);
    return target;
}

std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Creates a new, unique temporary file beside the target. The name starts
// with a dot so that folder listings of the program do not show it.
int CreateTemporary(const std::string& target, std::string& tempPath, int& fd)
{
    static std::atomic<unsigned> counter{0};
    const std::string folder = ParentFolderOf(target);
    std::string name = NameOf(target);
    if (name.size() > 200)
        name.resize(200);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const unsigned n = counter.fetch_add(1, std::memory_order_relaxed);
        tempPath = folder + "/." + name + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(n);
        fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return 0;
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

void SyncFolder(const std::string& folder)
{
    // Makes the rename itself durable. Some file systems refuse to sync a
    // folder; the new content is in place all the same, so that is no error.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

int WriteFileAtomically(const std::string& utf8Path, std::string_view bytes, struct stat* written)
{
    if (utf8Path.empty())
        return ENOENT;
    const std::string target = ResolveTarget(utf8Path);

    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0;
    if (replacing && S_ISDIR(old.st_mode))
        return EISDIR;
    // A file the user may not write stays as it is, although the folder
    // would let the rename replace it. A file without any write permission
    // is read-only even for a user whom the system lets write everything.
    if (replacing && (old.st_mode & 0222) == 0)
        return EACCES;
    if (replacing && ::access(target.c_str(), W_OK) != 0)
        return errno == EROFS ? EROFS : EACCES;

    std::string tempPath;
    int rawFd = -1;
    if (const int error = CreateTemporary(target, tempPath, rawFd))
        return error;
    Fd fd(rawFd);

    int error = WriteAll(fd.get(), bytes);
    if (!error && replacing && ::fchmod(fd.get(), old.st_mode & 07777) != 0)
        error = errno;
    if (!error && ::fsync(fd.get()) != 0)
        error = errno;
    // The new file's identity, as the rename keeps it.
    if (!error && written && ::fstat(fd.get(), written) != 0)
        error = errno;
    if (const int closeError = fd.close(); !error)
        error = closeError;
    if (!error && ::rename(tempPath.c_str(), target.c_str()) != 0)
        error = errno;
    if (error) {
        ::unlink(tempPath.c_str());
        return error;
    }
    SyncFolder(ParentFolderOf(target));
    return 0;
}

int ReadWholeFile(const std::string& utf8Path, std::string& bytes, std::size_t maxBytes)
{
    bytes.clear();
    Fd fd(::open(utf8Path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return errno;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return errno;
    if (S_ISDIR(st.st_mode))
        return EISDIR;
    if (st.st_size > 0 && static_cast<unsigned long long>(st.st_size) > maxBytes)
        return EFBIG;
    if (st.st_size > 0)
        bytes.reserve(static_cast<std::size_t>(st.st_size));
    // Read to the end rather than trusting the size: the file may grow or
    // shrink meanwhile, and some files report no size at all.
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            bytes.clear();
            return error;
        }
        if (n == 0)
            break;
        if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
            bytes.clear();
            return EFBIG;
        }
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    return 0;
}

std::string ParentFolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

int WriteAllToFd(int fd, const char* data, std::size_t count)
{
    while (count > 0) {
        const ssize_t n = ::write(fd, data, count);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO;
        data += n;
        count -= static_cast<std::size_t>(n);
    }
    return 0;
}

} // namespace platform
