#include "app/AppMutex.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether the path is a real folder (not a link) of the user that no one
// else may write into.
bool IsPrivateFolder(const std::string& path)
{
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::string TemporaryFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    if (tmp != nullptr && tmp[0] == '/')
        return tmp;
    return "/tmp";
}

// Takes the lock on an open descriptor: 0, kErrorAlreadyExists when
// another copy holds it, or the system's error number. The descriptor is
// closed unless the lock was taken.
DWORD LockDescriptor(int fd)
{
    if (flock(fd, LOCK_EX | LOCK_NB) == 0)
        return 0;
    const int error = errno;
    close(fd);
    return error == EWOULDBLOCK ? CAppMutex::kErrorAlreadyExists : static_cast<DWORD>(error);
}

bool CannotWrite(int error) { return error == EACCES || error == EPERM || error == EROFS; }

} // namespace

std::string CAppMutex::GetUserRuntimeFolder()
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] == '/') {
        if (IsPrivateFolder(runtime))
            return runtime;
    }
    std::string folder = TemporaryFolder();
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    folder += "/halden-" + std::to_string(static_cast<unsigned long>(getuid()));
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    return IsPrivateFolder(folder) ? folder : std::string();
}

std::string CAppMutex::LockFileName(const CStr& name)
{
    std::u16string text = name.ToU16String();
    if (const std::size_t slash = text.rfind(u'\\'); slash != std::u16string::npos)
        text.erase(0, slash + 1);
    std::string file = CStr(text).ToUtf8();
    // Only the name of a file, never a path.
    for (char& c : file) {
        if (c == '/')
            c = '_';
    }
    if (file.empty() || file == "." || file == "..")
        file = "_" + file;
    return file + ".lock";
}

CAppMutex::CAppMutex(const CStr& name, const CStr& folder)
    : m_dwLastError(0)
    , m_hMutex(-1)
{
    std::string place;
    if (folder.IsEmpty()) {
        place = GetUserRuntimeFolder();
        if (place.empty()) {
            m_dwLastError = EACCES;
            return;
        }
    } else {
        place = folder.ToUtf8();
        while (place.size() > 1 && place.back() == '/')
            place.pop_back();
        // The data folder of a first start is laid out later; its lock
        // comes first.
        std::error_code ec;
        std::filesystem::create_directories(place, ec);
    }
    m_strPath = place + "/" + LockFileName(name);
    int fd = open(m_strPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0 && !folder.IsEmpty() && CannotWrite(errno)) {
        fd = open(m_strPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) {
            // Nobody can make the lock file there: the folder itself is
            // the guard of every copy on it.
            m_strPath = place;
            fd = open(place.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        }
    }
    if (fd < 0) {
        m_dwLastError = static_cast<DWORD>(errno);
        return;
    }
    m_dwLastError = LockDescriptor(fd);
    if (m_dwLastError == 0)
        m_hMutex = fd;
}

CAppMutex::~CAppMutex()
{
    if (m_hMutex >= 0) {
        close(m_hMutex);
        m_hMutex = -1;
    }
}
