// The restart-after-reboot counter and its autostart entry.
#include "core/RestartCounter.h"

#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "core/FileSpec.h"
#include "platform/AtomicFile.h"

namespace fs = std::filesystem;

namespace {

// The running executable's real path, without the mark the kernel adds when
// the file has been replaced since the start.
CStr RealExecutablePath()
{
    std::error_code ec;
    // With an error code given, a failed read does not throw. The empty path returned then makes
    // MakeEntryText answer an empty text, so nothing is registered.
    std::string path = fs::read_symlink("/proc/self/exe", ec).string();
    if (ec)
        return CStr();
    static constexpr std::string_view kDeleted = " (deleted)";
    // The size test comes first because the subtraction is unsigned and would wrap for a shorter
    // path. For example "/opt/prog (deleted)" has 19 characters, loses the last 10 and becomes
    // "/opt/prog".
    if (path.size() > kDeleted.size() &&
        path.compare(path.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0)
        path.resize(path.size() - kDeleted.size());
    return CStr::FromUtf8(path);
}

std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf answers -1 when the system names no limit; that, or a size above 1 MiB, is replaced
    // by 16 KiB.
    if (size <= 0 || size > (1L << 20))
        size = 16384;
    std::vector<char> buffer(static_cast<std::size_t>(size));
    passwd entry{};
    passwd* result = nullptr;
    // A user without an entry gives 0 with a null result, so both are tested. The strings of the
    // entry lie in the buffer; the return copies the folder out before the buffer is freed.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result &&
        result->pw_dir && *result->pw_dir == '/')
        return result->pw_dir;
    return {};
}

bool HasControlCharacters(const std::string& text)
{
    // Unsigned, because the bytes of a non-ASCII UTF-8 character would be negative in a signed
    // char and would pass for control characters.
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F)
            return true;
    }
    return false;
}

// A value of string type: the backslash is escaped.
std::string EscapeString(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else
            out.push_back(c);
    }
    return out;
}

// One argument of an Exec line: always quoted; inside the quotes '"', '`',
// '$' and '\' are escaped; a literal '%' is doubled, as '%' starts a field
// code.
std::string QuoteExecArgument(const std::string& arg)
{
    std::string out = "\"";
    for (char c : arg) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            out.push_back('\\');
        if (c == '%')
            out.push_back('%');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

std::unique_ptr<CRestartTaskCounter>& ProcessCounter()
{
    // Holds null until first use and again after DeleteRestartTaskCounter; the next access then
    // makes a new counter that starts at 0.
    static std::unique_ptr<CRestartTaskCounter> counter;
    return counter;
}

CRestartTaskCounter& GetProcessCounter()
{
    std::unique_ptr<CRestartTaskCounter>& counter = ProcessCounter();
    if (!counter)
        counter = std::make_unique<CRestartTaskCounter>();
    return *counter;
}

} // namespace

CRestartTaskCounter::CRestartTaskCounter() : CRestartTaskCounter(RealExecutablePath()) {}

CRestartTaskCounter::CRestartTaskCounter(const CStr& programPath)
    : m_strProgramPath(programPath), m_nCount(0)
{
}

int CRestartTaskCounter::Begin()
{
    // Only the outermost operation writes: Begin, Begin, End, End returns 1, 2, 1, 0, with one
    // write at the start and one removal at the end.
    if (m_nCount == 0)
        WriteRegistration();
    return ++m_nCount;
}

int CRestartTaskCounter::End()
{
    // A surplus End must not push the count below 0, or the next Begin would not find 0 and would
    // skip the registration.
    if (m_nCount == 0)
        return 0;
    if (--m_nCount == 0)
        RemoveRegistration();
    return m_nCount;
}

CStr CRestartTaskCounter::GetProgramName() const
{
    return CFileSpec(m_strProgramPath).GetName();
}

std::string CRestartTaskCounter::GetAutostartFolder()
{
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        return (fs::path(config) / "autostart").string();
    const std::string home = HomeFolder();
    if (home.empty())
        return {};
    return (fs::path(home) / ".config" / "autostart").string();
}

std::string CRestartTaskCounter::GetEntryPath() const
{
    const std::string folder = GetAutostartFolder();
    const std::string name = GetProgramName().ToUtf8();
    // A slash in the name would place the entry outside the autostart folder.
    if (folder.empty() || name.empty() || name.find('/') != std::string::npos)
        return {};
    return (fs::path(folder) / (name + "-restart.desktop")).string();
}

std::string CRestartTaskCounter::MakeEntryText(const CStr& programPath, const CStr& name)
{
    const std::string path = programPath.ToUtf8();
    const std::string title = name.ToUtf8();
    // The entry runs the program file itself; a path that a desktop entry
    // cannot carry on one line is not registered at all.
    if (path.empty() || path.front() != '/' || HasControlCharacters(path) || title.empty() ||
        HasControlCharacters(title))
        return {};
    std::string text;
    text += "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Name=" + EscapeString(title) + "\n";
    text += "Comment=Restarts the program after an instrument operation was interrupted\n";
    // Two layers in this order: quoting for the command line, then escaping for the string value.
    // The path "/opt/a$b" is first quoted with \$ and ends in the file as "/opt/a\\$b", quotes
    // included.
    text += "Exec=" + EscapeString(QuoteExecArgument(path)) + "\n";
    text += "Terminal=false\n";
    text += "X-GNOME-Autostart-enabled=true\n";
    return text;
}

bool CRestartTaskCounter::WriteRegistration() const
{
    const std::string entry = GetEntryPath();
    const std::string text = MakeEntryText(m_strProgramPath, GetProgramName());
    if (entry.empty() || text.empty())
        return false;
    std::error_code ec;
    // The return value is also false when the folder already exists, so only the error code tells
    // a failure.
    fs::create_directories(fs::path(entry).parent_path(), ec);
    if (ec)
        return false;
    return platform::WriteFileAtomically(entry, text) == 0;
}

bool CRestartTaskCounter::RemoveRegistration() const
{
    const std::string entry = GetEntryPath();
    if (entry.empty())
        return true;
    std::error_code ec;
    // A missing file sets no error, so removing an entry that was never written counts as success.
    fs::remove(entry, ec);
    return !ec;
}

// ---- the process-wide counter -------------------------------------------------

int RestartTaskBegin()
{
    return GetProcessCounter().Begin();
}

int RestartTaskEnd()
{
    return GetProcessCounter().End();
}

bool IsRestartTaskActive()
{
    return GetProcessCounter().IsActive();
}

void DeleteRestartTaskCounter()
{
    // Only the object goes, together with its count. An End that follows finds a new counter at 0
    // and removes nothing.
    ProcessCounter().reset();
}

void RestartTaskRemoveRegistration()
{
    // Leaves the count alone, so it belongs before the first Begin: during an operation it would
    // delete the live entry, and a nested Begin would not write it again.
    GetProcessCounter().RemoveRegistration();
}
