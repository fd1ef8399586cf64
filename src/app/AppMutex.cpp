#include "app/AppMutex.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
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

// The folder's real path (links resolved, as far as it exists), so that two
// names of one folder give one guard.
std::string RealFolder(const CStr& folder)
{
    std::error_code ec;
    std::filesystem::path path = std::filesystem::weakly_canonical(folder.ToUtf8(), ec);
    std::string text = ec ? folder.ToUtf8() : path.string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

std::string FolderKey(const CStr& folder)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : RealFolder(folder)) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char text[17] = {};
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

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

std::string CAppMutex::LockFileName(const CStr& name, const CStr& folder)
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
    if (!folder.IsEmpty())
        file += "-" + FolderKey(folder);
    return file + ".lock";
}

CAppMutex::CAppMutex(const CStr& name, const CStr& folder)
    : m_dwLastError(0)
    , m_hMutex(-1)
{
    const std::string runtime = GetUserRuntimeFolder();
    if (runtime.empty()) {
        m_dwLastError = EACCES;
        return;
    }
    m_strPath = runtime + "/" + LockFileName(name, folder);
    const int fd = open(m_strPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        m_dwLastError = static_cast<DWORD>(errno);
        return;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        close(fd);
        m_dwLastError = error == EWOULDBLOCK ? kErrorAlreadyExists : static_cast<DWORD>(error);
        return;
    }
    m_hMutex = fd;
}

CAppMutex::~CAppMutex()
{
    if (m_hMutex >= 0) {
        close(m_hMutex);
        m_hMutex = -1;
    }
}
