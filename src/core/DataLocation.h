#pragma once
// CDataLocation: where one kind of file lives. A record of the settings
// section that keeps the location, the folder with the file mask, and what
// the file chooser keeps with it (its status and sort order) plus the
// message shown when the stored folder does not exist.
//
// Settings of a location (section = its key): "Status", "SortColumn",
// "SortAscending" (each 0 by default) and "Directory" (the program's folder
// by default). The private reader takes all four from the private settings
// file; the public reader takes "Status" and "Directory" from the public one
// and the sort values from the private one. They are always written to the
// private settings file.
//
// A location names a plain folder with its mask, or a library file
// ("<name>.library-ms", see IsLibraryFile) that lists several folders.
#include "core/FileSpec.h"
#include "core/Str.h"
#include "platform/Types.h"

class CSettingsFile;

class CDataLocation {
public:
    // Empty key and spec, zeros.
    CDataLocation();
    // Sets the folder first and the mask second.
    CDataLocation(const CStr& strKey, const CStr& strFolder, const CStr& strMask, LONG nStatus,
                  LONG nMissingFolderMsg);
    CDataLocation(const CDataLocation& other) = default;
    // Copies everything but the use-library flag.
    CDataLocation& operator=(const CDataLocation& other);

    const CStr& GetKey() const { return m_strKey; }
    const CFileSpec& GetSpec() const { return m_Spec; }
    // The folder: the drive and directory of its file specification.
    CStr GetFolder() const;
    // The file mask: name and extension of its file specification.
    CStr GetMask() const { return m_Spec.GetFileName(); }
    LONG GetStatus() const { return m_nStatus; }
    LONG GetMissingFolderMsg() const { return m_nMissingFolderMsg; }
    LONG GetSortColumn() const { return m_nSortColumn; }
    LONG GetSortAscending() const { return m_nSortAscending; }
    void SetStatus(LONG nStatus) { m_nStatus = nStatus; }
    void SetSortColumn(LONG nColumn) { m_nSortColumn = nColumn; }
    void SetSortAscending(LONG nAscending) { m_nSortAscending = nAscending; }

    // Sets the folder (the whole text is the folder; the mask stays),
    // unless the location names an existing library file.
    void SetFolder(const CStr& strFolder);
    // The location names the library file when the path is one.
    void SetLibrary(const CFileSpec& path);
    // The library file's full path when the location names an existing
    // library file, else empty.
    CStr GetLibraryPath() const;
    // The library path, else the folder.
    CStr GetBrowsePath() const;
    // Whether the chooser offers the location's library (copied by the copy
    // constructor, not by assignment).
    bool GetUseLibrary() const { return m_bUseLibrary; }
    void SetUseLibrary(bool bUse) { m_bUseLibrary = bUse; }

    // Reads "Status", "SortColumn", "SortAscending" and "Directory" of the
    // location's section from the private settings file, checks the folder
    // (CheckFolder) and takes the folder so found.
    void LoadSettings(const CSettingsFile& privateSettings, const CStr& strProgramFolder);
    // The same with "Status" and "Directory" from the public settings file.
    // The library location ("LibraryDirectoryInfo", any letter case) then
    // gets the folder "Libraries" in the program's folder whatever the
    // settings hold, and string 4278 with that folder is posted as an error
    // when it does not exist.
    void LoadLibrarySettings(const CSettingsFile& publicSettings, const CSettingsFile& privateSettings,
                    const CStr& strProgramFolder);
    // Writes the four values to the location's section of the private
    // settings file ("Directory" as the folder text); in the secured mode an
    // empty folder is not written.
    void SaveSettings(const CSettingsFile& privateSettings) const;

    // Nothing when the folder of `folder` exists or in the secured mode; an
    // empty folder silently becomes the program's folder; otherwise posts the message (string `nMessageId`, or 3806 for 0)
    // composed with the folder as an error, and puts the program's folder in
    // its place.
    static void CheckFolder(CFileSpec& folder, LONG nMessageId, const CStr& strProgramFolder);

private:
    void ReadValues(const CSettingsFile& valueSettings, const CSettingsFile& sortSettings,
                    const CStr& strProgramFolder);

    CStr m_strKey;
    CFileSpec m_Spec;
    LONG m_nStatus;
    LONG m_nMissingFolderMsg;
    LONG m_nSortColumn;
    LONG m_nSortAscending;
    bool m_bUseLibrary = false;
};

// The data location the application keeps for a file kind, in a map of its
// own created empty on first use; a kind seen for the first time gets an
// empty location.
CDataLocation& GetAppDataLocation(int nFileKind);

// Whether the file exists and has the extension ".library-ms" (any case).
bool IsLibraryFile(const CFileSpec& file);

// Whether a folder exists (false, not an exception, when the file system
// cannot tell).
bool DataFolderExists(const CFileSpec& folder);
