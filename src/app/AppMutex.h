#pragma once
// CAppMutex: the guard against a second running copy of the program.
//
// The guard is an exclusive flock on a lock file, held for as long as the
// object lives. The lock goes with the process, so a copy that crashed or
// was killed never leaves a stale guard behind; the file itself is never
// removed (removing it would let two copies lock two different files).
//
// The name is the name of the guard as the program builds it
// ("Global\ZovantaCorporation<program>ApplicationRuning"); a name-space
// prefix ending in a backslash is dropped and ".lock" added to give the
// file name.
//
// A guard for a folder (the data folder, where the program's settings,
// samples and logs live) keeps one copy per folder: the lock file lies in
// that folder itself, so every copy that would write there meets the same
// lock whatever its environment (another TMPDIR or XDG_RUNTIME_DIR, another
// user), while copies on folders of their own run side by side. A folder
// not made yet is made. Where the lock file can be neither made nor opened
// for writing (a read-only data folder), an existing lock file is opened for
// reading, and failing that the folder itself is locked.
//
// A guard without a folder lies in the user's runtime folder:
// $XDG_RUNTIME_DIR when it is an absolute path of a folder that belongs to
// the user and that no one else may write; otherwise the folder
// "halden-<uid>" in the system's temporary folder, created with access for
// the user only and refused when it is a link, belongs to someone else or is
// open to others.
#include <string>

#include "core/Str.h"
#include "platform/Types.h"

class CAppMutex {
public:
    // The error recorded when the guard is held by another copy.
    static constexpr DWORD kErrorAlreadyExists = 183;

    // Creates (or opens) the lock file and tries to take the lock without
    // waiting. m_dwLastError is 0 when the guard is held,
    // kErrorAlreadyExists when another copy holds it, or the system's error
    // number when the lock file could not be had (the guard is then not
    // held, and nothing stops the start).
    explicit CAppMutex(const CStr& name, const CStr& folder = CStr());
    // Releases the lock (closing the file) when there is one.
    ~CAppMutex();
    CAppMutex(const CAppMutex&) = delete;
    CAppMutex& operator=(const CAppMutex&) = delete;

    bool IsHeld() const { return m_hMutex >= 0; }
    DWORD GetLastError() const { return m_dwLastError; }
    // The lock file's (or locked folder's) path, UTF-8; empty when no
    // folder for it was found.
    const std::string& GetLockPath() const { return m_strPath; }

    // The user's runtime folder as described above, created when needed;
    // empty when no safe folder can be had.
    static std::string GetUserRuntimeFolder();
    // The lock file's name for a guard name.
    static std::string LockFileName(const CStr& name);

    DWORD m_dwLastError;
    int m_hMutex;   // the lock file's descriptor, -1 when no guard is held

private:
    std::string m_strPath;
};
