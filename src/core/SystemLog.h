#pragma once
// The system log: the audit file of the secured mode, with the state of the
// logged-on user that its entries carry.
//
// File format: entries one after the other, no header. One entry is six CStr
// records in their binary form (E0, u16 1, u32 byte count, UTF-16LE text with
// its terminating zero):
//   1. the entry's time in seconds since 1970, formatted "%08li"
//      (zero-padded to at least eight digits)
//   2. "\t"
//   3. the user name (may be empty: a seven-byte record)
//   4. "\t"
//   5. the entry's text
//   6. "\r\n"
//
// An audit trail is never destroyed or silently incomplete: opening a file
// that exists already appends to it, and a write reports whether the whole
// entry reached the file (an entry that could not be written whole is taken
// back out of the file).
//
// The state is process-wide and guarded by a lock, so that audit entries may
// come from any thread.
#include <cstdint>
#include <mutex>
#include <string>

#include "core/Str.h"
#include "platform/Types.h"

// The process-wide system-log state. One instance exists (GetSystemLog); the
// free functions below act on it.
class CSystemLog {
public:
    // Clears the user state and the lock state; no audit file is open.
    CSystemLog();
    // Closes the audit file.
    ~CSystemLog();
    CSystemLog(const CSystemLog&) = delete;
    CSystemLog& operator=(const CSystemLog&) = delete;

    // Closes the audit file if open, then opens the file at the path for
    // appending (creating it empty when it does not exist). True when open.
    bool Open(const CStr& path);
    void Close();
    bool IsOpen() const;
    // Closes the file, empties the user name and the user text, clears the
    // user flag.
    void Reset();
    // 0 (nothing written) when no audit file is open or the entry could not
    // be written whole; 1 when the whole entry was written. A time of 0
    // means the current time.
    int Write(__time64_t time, const CStr& text);

    void SetUserName(const CStr& name);
    CStr GetUserName() const;
    void SetUserState(std::int16_t state);
    std::int16_t GetUserState() const;
    void SetLockState(std::int16_t state);
    std::int16_t GetLockState() const;
    // A second text of the logged-on user; setting it clears the user flag.
    void SetUserText(const CStr& text);
    CStr GetUserText() const;
    void SetUserFlag(std::int16_t flag);
    std::int16_t GetUserFlag() const;

    // The bytes of one entry, as Write puts them into the file.
    static std::string BuildEntry(__time64_t time, const CStr& userName, const CStr& text);

private:
    void CloseLocked();
    // One field of the user state, read or written under the lock.
    template <class T>
    T GetLocked(const T& field) const
    {
        std::lock_guard lock(m_Mutex);
        return field;
    }
    template <class T>
    void SetLocked(T& field, const T& value)
    {
        std::lock_guard lock(m_Mutex);
        field = value;
    }

    mutable std::mutex m_Mutex;
    int m_fd;                     // the audit file, -1 when closed
    CStr m_strUserName;
    std::int16_t m_nUserState;    // the logon's result (1, 0 or -1); 0 nobody
    std::int16_t m_nLockState;    // the application lock state
    CStr m_strUserText;
    std::int16_t m_nUserFlag;
};

// The process's system log.
CSystemLog& GetSystemLog();

// Closes the audit file if open and opens the file at the path, appending to
// it when it exists. True when the audit file is open afterwards.
bool SystemLogOpen(const CStr& path);
void SystemLogClose();
// Closes the file and empties the user name.
void SystemLogReset();
// 1 when the whole entry was written, else 0 (no file open, write failed).
int SystemLogWrite(__time64_t time, const CStr& text);

void SystemLogSetUserName(const CStr& name);
CStr SystemLogGetUserName();
// The user name's length in characters.
int SystemLogUserNameLength();
void SystemLogSetUserState(std::int16_t state);
// The user state: nonzero while a user is logged on in the secured mode.
std::int16_t SystemLogIsEnabled();
void SystemLogSetLockState(std::int16_t state);
std::int16_t SystemLogGetLockState();
void SystemLogSetUserText(const CStr& text);
void SystemLogSetUserFlag(std::int16_t flag);
