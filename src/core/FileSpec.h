#pragma once
// CFileSpec: a file path held as its parts next to the full path, so that one
// part can be replaced and a consistent path comes back.
//
//   full path            drive + directory + base name + extension
//   drive                "X:" when the text begins with a drive letter, the
//                        server part "//srv" of a network path, else empty
//   directory            the folder below the drive, beginning and ending with
//                        '/' ("/data/samples/"), or empty
//   base name            file name without extension
//   extension            with its leading dot (".smp"), or empty
//   drive and directory  drive + directory; drive + "/" when the directory is
//                        empty and the drive is not
//   name and extension   base name + extension
//
// Every text given to it may use '\' or '/' as separator; both become '/',
// and surrounding spaces are dropped; except a path of this system (one
// '/' first) that names an existing entry exactly as it stands ("a\b.smp"
// and " x.smp" are names a folder may hold): it is taken unchanged. Only
// such texts are looked up. Paths reach the file system through
// CStr::ToFileSystem, so a name that is not UTF-8 opens as the file it is.
// Extensions and name masks compare without regard to case.
//
// Stored form: E0, u16 form number 1 (ignored on read), the full path as a
// CStr record. An older form, recognised by a first byte other than E0, is a
// fixed field of 80 bytes of narrow text (ANSI code page) ending at its first
// zero byte.
#include <cstddef>
#include <istream>
#include <ostream>

#include "core/DataContainer.h"
#include "core/Str.h"
#include "platform/Types.h"

class CFileSpec : public CBaseDataContainer {
public:
    CFileSpec();
    CFileSpec(const CStr& text);
    CFileSpec(const char16_t* text);   // nullptr gives an empty path
    CFileSpec(const wchar_t* text);    // nullptr gives an empty path
    CFileSpec(const CFileSpec& other); // parses the other's full path
    CFileSpec& operator=(const CFileSpec& other);
    CFileSpec& operator=(const CStr& text);
    CFileSpec& operator=(const char16_t* text);
    CFileSpec& operator=(const wchar_t* text);
    ~CFileSpec() override;

    void Assign(const CFileSpec& other);
    // Empties every part and clears the network flag.
    void Clear();

    const CStr& GetPath() const { return m_strPath; }
    const CStr& GetDrive() const { return m_strDrive; }
    const CStr& GetDirectory() const { return m_strDirectory; }
    const CStr& GetName() const { return m_strName; }
    const CStr& GetExtension() const { return m_strExtension; }
    const CStr& GetDriveDirectory() const { return m_strDriveDirectory; }
    const CStr& GetFileName() const { return m_strFileName; }
    bool IsEmpty() const { return m_strPath.IsEmpty(); }
    bool IsNetworkPath() const { return m_bNetwork; }

    // Equality of the full paths (CStr collation, case-sensitive).
    bool operator==(const CFileSpec& other) const { return m_strPath == other.m_strPath; }
    bool operator!=(const CFileSpec& other) const { return m_strPath != other.m_strPath; }

    // The full path shortened with "..." in the middle so that it fits
    // `maxChars` characters, for display. The file name is kept whole when it
    // fits; a path that fits already is returned as it stands.
    CStr GetCompactPath(int maxChars) const;

    // ---- setters (each normalises its argument and rebuilds the path) ---
    void SetPath(const CStr& text);
    void SetDrive(const CStr& text);
    // An empty text empties the directory; the drive is left alone.
    void SetDirectory(const CStr& text);
    // Drive and directory from the text.
    void SetDirectoryPath(const CStr& text);
    // A text with a dot keeps only what precedes its last dot.
    void SetBaseName(const CStr& text);
    // "CPY" gives ".CPY"; "*.SMP" gives ".SMP" (the last dot and what follows).
    void SetExtension(const CStr& text);
    // Base name and extension from a file name; no dot empties the extension.
    void SetFileName(const CStr& text);
    // SetFileName of the part after the text's last separator; returns the
    // new name and extension.
    CStr SetFileNameFromPath(const CStr& text);
    // The base name becomes the whole part after the last separator (dots
    // included); returns it.
    CStr SetBaseNameFromPath(const CStr& text);

    // ---- tests and file-system operations --------------------------------
    // '*' in the name and extension, or '?' anywhere in the full path.
    bool HasWildcards() const;
    // False when the directory, extension or base name is empty or the path
    // has wildcards; otherwise whether an entry exists at the full path.
    bool Exists() const;
    // Whether the drive and directory exist and are a directory (false when
    // both are empty).
    bool DirectoryExists() const;
    // True for the one root of a path without drive and for a network path;
    // false for a drive-letter path, which has no meaning here.
    bool DriveExists() const;
    // False with wildcards or an empty directory, base name or extension;
    // otherwise whether the full path is complete (absolute, "/...").
    bool IsValidName() const;
    // The directory exists and the file either does not exist or may be
    // written by this process.
    bool IsWritable() const;
    bool SameExtension(const CFileSpec& other) const;    // ignoring case
    bool HasExtensionOf(const CStr& mask) const;         // e.g. "*.ADP"
    // Wildcard match of extension and base name against a pattern (such as "AB*.SMP").
    bool MatchesName(const CFileSpec& pattern) const;
    // Seconds since 1970; 0 when the file (or directory) does not exist.
    __time64_t GetLastWriteTime() const;
    __time64_t GetDirectoryLastWriteTime() const;
    // True when the directory exists already; otherwise creates its last
    // level (a missing parent is an error) and says whether it was created.
    bool CreateDirectory() const;
    // Deletes the file when Exists; true only when it was deleted. Never throws.
    bool Remove() const;
    // Completes a relative path from the path of the file that refers to it;
    // each ".." climbs one folder of the base's directory.
    void ResolveAgainst(const CFileSpec& base);

    // Exists, DirectoryExists, GetLastWriteTime, GetDirectoryLastWriteTime
    // and CreateDirectory report a file-system failure other than a missing
    // entry by throwing std::filesystem::filesystem_error.

    // ---- data container ---------------------------------------------------
    void SetDefaults() override;   // Clear
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    static constexpr std::size_t kLegacyRecordSize = 80;

private:
    void Rebuild();
    // Clears the network flag, trims, turns '\' into '/' and sets the network
    // flag for a text longer than two characters that begins with "//".
    CStr Normalise(const CStr& text);
    void SplitNameParts(const CStr& normalised, CStr& baseName, CStr& extension) const;
    CStr RootName(const CStr& normalised) const;

    CStr m_strPath;
    CStr m_strDrive;
    CStr m_strDirectory;
    CStr m_strName;
    CStr m_strExtension;
    CStr m_strDriveDirectory;
    CStr m_strFileName;
    bool m_bNetwork;
};
