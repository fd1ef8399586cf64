#pragma once
// CFileStamp: a file as the program wrote it, so that a later clean-up can
// tell whether anybody changed the file since. It keeps the file's size,
// its time of change to the nanosecond and its bytes. The file still
// matches only when all three are unchanged: a file saved again (even with
// the same bytes, its time moved) or written over differs.
//
// A clean-up of files the program made removes only a file that matches
// its stamp (RemoveIfUnchanged); anything else stays where it is.
#include <cstdint>
#include <string>

#include "core/FileSpec.h"

class CFileStamp {
public:
    // An empty stamp, which no file matches.
    CFileStamp() = default;

    // The file as it is now; an empty stamp when it cannot be read whole.
    static CFileStamp Take(const CFileSpec& file);

    bool IsEmpty() const { return !m_bTaken; }
    const CFileSpec& GetFile() const { return m_File; }

    // Whether the file is there exactly as it was stamped.
    bool Matches() const;
    // Removes the file when it matches its stamp; true when it was removed.
    // A file that differs, or is gone, is left alone (false).
    bool RemoveIfUnchanged() const;

private:
    CFileSpec m_File;
    bool m_bTaken = false;
    std::uintmax_t m_nSize = 0;
    std::int64_t m_nTime = 0;   // nanoseconds of the file system's clock
    std::string m_Bytes;
};
