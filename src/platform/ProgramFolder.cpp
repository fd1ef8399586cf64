// The program's folder: HALDEN_HOME when set (a data folder of one's own;
// tests run in a temporary folder through it), else the folder of the
// running executable, the installation folder.
#include "platform/ProgramFolder.h"
#include "platform/InstallationFolder.h"

#include "platform/TextConv.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace platform {

namespace {

// The executable's full path, or empty when it cannot be found out.
std::string ExecutablePath()
{
    std::string buffer(4096, '\0');
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            return {};
        // readlink neither adds a NUL nor reports truncation, so a count equal to the buffer size
        // may mean a cut path; only a smaller one is accepted.
        if (static_cast<std::size_t>(n) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(n));
            return buffer;
        }
        // The buffer doubles from 4096 bytes; when even 1 MiB is filled, the path counts as
        // unknown.
        if (buffer.size() >= (1u << 20))
            return {};
        buffer.resize(buffer.size() * 2);
    }
}

std::string StripTrailingSeparators(std::string path)
{
    // The size test keeps the root: "/" stays, while "/data//" becomes "/data".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string AbsolutePath(const std::string& path)
{
    if (!path.empty() && path.front() == '/')
        return path;
    std::string cwd(4096, '\0');
    if (!getcwd(cwd.data(), cwd.size()))
        return path;
    cwd.resize(std::char_traits<char>::length(cwd.c_str()));
    // The root already ends in a slash; a second one would give "//data".
    if (cwd.empty() || cwd.back() != '/')
        cwd.push_back('/');
    return cwd + path;
}

} // namespace

std::u16string GetProgramFolder()
{
    // An empty HALDEN_HOME counts as unset. A relative one is resolved against the working
    // directory at each call, so a later chdir moves the folder.
    if (const char* home = std::getenv("HALDEN_HOME"); home && *home)
        return Utf8ToUtf16(StripTrailingSeparators(AbsolutePath(home)));
    return GetInstallationFolder();
}

std::u16string GetInstallationFolder()
{
    const std::string exe = ExecutablePath();
    const std::size_t slash = exe.rfind('/');
    if (slash == std::string::npos) {
        std::string cwd = AbsolutePath(".");
        if (cwd.size() >= 2 && cwd.compare(cwd.size() - 2, 2, "/.") == 0)
            cwd.resize(cwd.size() - 2);
        return Utf8ToUtf16(StripTrailingSeparators(cwd));
    }
    // For "/halden" the slash is at 0 and substr would give an empty text.
    return Utf8ToUtf16(slash == 0 ? std::string("/") : exe.substr(0, slash));
}

std::u16string GetProgramFilePath()
{
    const std::string exe = ExecutablePath();
    const std::size_t slash = exe.rfind('/');
    // Only the name comes from the executable: with HALDEN_HOME "/tmp/t", "/opt/halden" gives
    // "/tmp/t/halden", whether or not that file exists.
    std::string name = (slash == std::string::npos) ? exe : exe.substr(slash + 1);
    if (name.empty())
        name = "halden";
    std::u16string folder = GetProgramFolder();
    if (folder.empty() || folder.back() != u'/')
        folder.push_back(u'/');
    return folder + Utf8ToUtf16(name);
}

} // namespace platform
