// Folder listings over the POSIX calls, names kept as their bytes.
#include "platform/FolderListing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/TextConv.h"

namespace platform {

namespace {

bool StatPath(std::u16string_view path, struct stat& info)
{
    if (path.empty())
        return false;
    return ::stat(Utf16ToFileName(path).c_str(), &info) == 0;
}

} // namespace

bool ListFolder(std::u16string_view folder, std::vector<SFolderEntry>& entries)
{
    // Cleared before the first test, so a caller that reuses its vector sees no old entries after
    // a failure.
    entries.clear();
    if (folder.empty())
        return false;
    DIR* pDir = ::opendir(Utf16ToFileName(folder).c_str());
    if (!pDir)
        return false;
    // The descriptor belongs to pDir and closedir closes it, so it must not be closed separately.
    const int dirFd = ::dirfd(pDir);
    while (const dirent* pEntry = ::readdir(pDir)) {
        const char* name = pEntry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        struct stat info {};
        // The name is looked up relative to the open folder, with its bytes unconverted. Flag 0
        // follows links: a link to a folder counts as a folder, and a dangling link fails here and
        // is skipped.
        if (::fstatat(dirFd, name, &info, 0) != 0)
            continue;
        SFolderEntry& entry = entries.emplace_back();
        entry.strName = FileNameToUtf16(name);
        entry.bFolder = S_ISDIR(info.st_mode);
        entry.nSize = entry.bFolder ? 0 : static_cast<std::int64_t>(info.st_size);
        entry.nModified = static_cast<std::int64_t>(info.st_mtim.tv_sec);
    }
    ::closedir(pDir);
    return true;
}

bool IsFolderPath(std::u16string_view path)
{
    struct stat info {};
    return StatPath(path, info) && S_ISDIR(info.st_mode);
}

bool IsFilePath(std::u16string_view path)
{
    struct stat info {};
    // Devices, pipes and sockets are not regular files: for them this and IsFolderPath are false
    // while PathExists is true.
    return StatPath(path, info) && S_ISREG(info.st_mode);
}

bool PathExists(std::u16string_view path)
{
    struct stat info {};
    return StatPath(path, info);
}

} // namespace platform
