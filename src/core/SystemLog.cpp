/*
 * Appends audit entries to one file and keeps the user and lock state beside it, all behind a
 * single mutex. Open must succeed before Write stores anything. Write stamps each entry with the
 * user name held at that moment, so the name has to be set beforehand. The free functions at the
 * end forward to the one shared instance.
 */
#include "core/SystemLog.h"
#include "core/FdWrite.h"
#include "platform/AtomicFile.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

bool NFdWrite::WriteAll(int fd, const char* data, std::size_t count)
{
    return platform::WriteAllToFd(fd, data, count) == 0;
}

CSystemLog::CSystemLog()
    : m_fd(-1)
    , m_nUserState(0)
    , m_nLockState(0)
    , m_nUserFlag(0)
{
}

CSystemLog::~CSystemLog()
{
    CloseLocked();
}

// Takes no lock itself: Open, Close and Reset call it with m_Mutex held, and the mutex is not
// recursive.
void CSystemLog::CloseLocked()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        // Without this a second call would close a descriptor number that may by then belong to
        // another file.
        m_fd = -1;
    }
}

bool CSystemLog::Open(const CStr& path)
{
    std::lock_guard lock(m_Mutex);
    // The old file goes first, so an empty path or a failed open leaves the log closed.
    CloseLocked();
    if (path.IsEmpty())
        return false;
    // Append, never truncate: a name that is in use already keeps its
    // entries and gets the new ones after them.
    m_fd = ::open(path.ToFileSystem().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    return m_fd >= 0;
}

void CSystemLog::Close()
{
    std::lock_guard lock(m_Mutex);
    CloseLocked();
}

bool CSystemLog::IsOpen() const
{
    std::lock_guard lock(m_Mutex);
    return m_fd >= 0;
}

void CSystemLog::Reset()
{
    std::lock_guard lock(m_Mutex);
    CloseLocked();
    m_strUserName.Empty();
    m_strUserText.Empty();
    // The user state and the lock state keep their values across a reset.
    m_nUserFlag = 0;
}

std::string CSystemLog::BuildEntry(__time64_t time, const CStr& userName, const CStr& text)
{
    // A 64-bit number needs at most 20 characters and the terminating zero.
    char digits[32];
    std::snprintf(digits, sizeof digits, "%08" PRId64, static_cast<std::int64_t>(time));

    std::ostringstream entry(std::ios::out | std::ios::binary);
    // With time 5, no user name and the text "ab", the time is "00000005" and the records take 25
    // + 11 + 7 + 11 + 13 + 13 = 80 bytes.
    CStr::FromUtf8(digits).WriteBinary(entry);
    CStr(u"\t").WriteBinary(entry);
    userName.WriteBinary(entry);
    CStr(u"\t").WriteBinary(entry);
    text.WriteBinary(entry);
    CStr(u"\r\n").WriteBinary(entry);
    return entry.str();
}

int CSystemLog::Write(__time64_t time, const CStr& text)
{
    std::lock_guard lock(m_Mutex);
    if (m_fd < 0)
        return 0;
    if (time == 0)
        time = static_cast<__time64_t>(std::time(nullptr));

    const std::string entry = BuildEntry(time, m_strUserName, text);

    // The size must be taken before the first byte is written, as it is the length to cut back to
    // on failure.
    struct stat before {};
    const bool haveSize = ::fstat(m_fd, &before) == 0;
    if (NFdWrite::WriteAll(m_fd, entry.data(), entry.size()))
        return 1;
    // A part of the entry may have reached the file: take it back out, so
    // that the file stays a sequence of whole entries.
    if (haveSize) {
        int rc;
        do {
            // A signal can interrupt the call, hence the retry. O_APPEND puts the next entry at
            // the shortened end.
            rc = ::ftruncate(m_fd, before.st_size);
        } while (rc != 0 && errno == EINTR);
    }
    return 0;
}

void CSystemLog::SetUserName(const CStr& name) { SetLocked(m_strUserName, name); }
CStr CSystemLog::GetUserName() const { return GetLocked(m_strUserName); }
void CSystemLog::SetUserState(std::int16_t state) { SetLocked(m_nUserState, state); }
std::int16_t CSystemLog::GetUserState() const { return GetLocked(m_nUserState); }
void CSystemLog::SetLockState(std::int16_t state) { SetLocked(m_nLockState, state); }
std::int16_t CSystemLog::GetLockState() const { return GetLocked(m_nLockState); }

void CSystemLog::SetUserText(const CStr& text)
{
    // One lock covers both fields, so no other thread sees the new text with the old flag.
    std::lock_guard lock(m_Mutex);
    m_strUserText = text;
    m_nUserFlag = 0;
}

CStr CSystemLog::GetUserText() const { return GetLocked(m_strUserText); }
void CSystemLog::SetUserFlag(std::int16_t flag) { SetLocked(m_nUserFlag, flag); }
std::int16_t CSystemLog::GetUserFlag() const { return GetLocked(m_nUserFlag); }

// ---- the process's system log ---------------------------------------------

CSystemLog& GetSystemLog()
{
    // Built on the first call, which the language makes thread-safe.
    static CSystemLog s_SystemLog;
    return s_SystemLog;
}

bool SystemLogOpen(const CStr& path)
{
    return GetSystemLog().Open(path);
}

void SystemLogClose()
{
    GetSystemLog().Close();
}

void SystemLogReset()
{
    GetSystemLog().Reset();
}

int SystemLogWrite(__time64_t time, const CStr& text)
{
    return GetSystemLog().Write(time, text);
}

void SystemLogSetUserName(const CStr& name)
{
    GetSystemLog().SetUserName(name);
}

CStr SystemLogGetUserName()
{
    return GetSystemLog().GetUserName();
}

int SystemLogUserNameLength()
{
    return GetSystemLog().GetUserName().GetLength();
}

void SystemLogSetUserState(std::int16_t state)
{
    GetSystemLog().SetUserState(state);
}

std::int16_t SystemLogIsEnabled()
{
    // Returns the stored number itself, so -1 comes back as -1.
    return GetSystemLog().GetUserState();
}

void SystemLogSetLockState(std::int16_t state)
{
    GetSystemLog().SetLockState(state);
}

std::int16_t SystemLogGetLockState()
{
    return GetSystemLog().GetLockState();
}

void SystemLogSetUserText(const CStr& text)
{
    GetSystemLog().SetUserText(text);
}

void SystemLogSetUserFlag(std::int16_t flag)
{
    GetSystemLog().SetUserFlag(flag);
}
