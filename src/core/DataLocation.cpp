/*
 * Keeps the folder, file mask and sort order of one kind of file and moves them between memory and
 * settings files. Loading goes through ReadValues, which reads the stored texts, lets CheckFolder
 * replace a missing folder and hands the result to SetFolder. A location that names an existing
 * library file resists SetFolder, so that test, made on the disk each time, decides what the other
 * methods see. GetAppDataLocation hands out shared locations by file kind.
 */
#include "core/DataLocation.h"

#include <exception>
#include <filesystem>
#include <system_error>
#include <map>

#include "core/Format.h"
#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "core/SettingsFile.h"

namespace {

constexpr UINT IDS_FOLDER_MISSING = 3806;
constexpr UINT IDS_LIBRARY_FOLDER_MISSING = 4278;

// Folder texts are read through a buffer of this many characters.
constexpr int kFolderTextSize = 1024;

const char16_t* const kLibraryKey = u"LibraryDirectoryInfo";
const char16_t* const kLibraryFolder = u"Libraries";

CFileSpec FolderSpec(const CStr& folder)
{
    CFileSpec spec;
    spec.SetDirectoryPath(folder);
    return spec;
}

} // namespace

// An exception from the file system counts as a missing folder, so callers need no handler of
// their own.
bool DataFolderExists(const CFileSpec& folder)
{
    try {
        return folder.DirectoryExists();
    } catch (const std::exception&) {
        return false;
    }
}

CDataLocation::CDataLocation()
    : m_nStatus(0)
    , m_nMissingFolderMsg(0)
    , m_nSortColumn(0)
    , m_nSortAscending(0)
{
}

CDataLocation::CDataLocation(const CStr& strKey, const CStr& strFolder, const CStr& strMask, LONG nStatus,
                             LONG nMissingFolderMsg)
    : m_strKey(strKey)
    , m_nStatus(nStatus)
    , m_nMissingFolderMsg(nMissingFolderMsg)
    , m_nSortColumn(0)
    , m_nSortAscending(0)
{
    // The folder must come first: once the mask is in place, a mask naming an existing library
    // file would make SetFolder return without effect.
    SetFolder(strFolder);
    m_Spec.SetFileName(strMask);
}

CStr CDataLocation::GetFolder() const
{
    return m_Spec.GetDriveDirectory();
}

// A defaulted assignment would also carry over m_bUseLibrary, which the target keeps here.
CDataLocation& CDataLocation::operator=(const CDataLocation& other)
{
    if (this != &other) {
        m_strKey = other.m_strKey;
        m_Spec = other.m_Spec;
        m_nStatus = other.m_nStatus;
        m_nMissingFolderMsg = other.m_nMissingFolderMsg;
        m_nSortColumn = other.m_nSortColumn;
        m_nSortAscending = other.m_nSortAscending;
    }
    return *this;
}

bool IsLibraryFile(const CFileSpec& file)
{
    // The extension is tested first, so ordinary masks cost no disk access. The error_code form of
    // is_regular_file gives false instead of throwing when the file cannot be examined.
    if (file.GetExtension().CompareNoCase(CStr(u".library-ms")) != 0)
        return false;
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::path(file.GetPath().ToFileSystem()), error);
}

void CDataLocation::SetLibrary(const CFileSpec& path)
{
    if (IsLibraryFile(path))
        m_Spec = path;
}

CStr CDataLocation::GetLibraryPath() const
{
    return IsLibraryFile(m_Spec) ? m_Spec.GetPath() : CStr();
}

CStr CDataLocation::GetBrowsePath() const
{
    // Asks the disk on each call, so the answer turns from library to folder once the library file
    // is gone.
    CStr library = GetLibraryPath();
    return library.IsEmpty() ? GetFolder() : library;
}

void CDataLocation::SetFolder(const CStr& strFolder)
{
    if (IsLibraryFile(m_Spec))
        return;
    if (strFolder.IsEmpty()) {
        // Only drive and directory are emptied; name and extension, which hold the mask, stay.
        m_Spec.SetDrive(CStr());
        m_Spec.SetDirectory(CStr());
        return;
    }
    m_Spec.SetDirectoryPath(strFolder);
}

void CDataLocation::CheckFolder(CFileSpec& folder, LONG nMessageId, const CStr& strProgramFolder)
{
    // In secured mode the folder is left as it is, even when missing or empty, and nothing is
    // posted.
    if (IsOptionKeyOn(kOptionKeySecuredMode) || DataFolderExists(folder))
        return;
    // No folder chosen yet (a chooser whose location was never set): the
    // program's folder, without a message about a folder of no name.
    if (folder.GetDriveDirectory().IsEmpty()) {
        folder.SetDirectoryPath(strProgramFolder);
        return;
    }
    const UINT id = nMessageId != 0 ? static_cast<UINT>(nMessageId) : IDS_FOLDER_MISSING;
    LogPostError(CStr(MakeFormatFromId(id) % folder.GetDriveDirectory()));
    folder.SetDirectoryPath(strProgramFolder);
}

void CDataLocation::ReadValues(const CSettingsFile& valueSettings, const CSettingsFile& sortSettings,
                               const CStr& strProgramFolder)
{
    int value = 0;
    ProfileGetIntNamed(valueSettings, m_strKey, CStr(u"Status"), value, 0);
    m_nStatus = value;
    ProfileGetIntNamed(sortSettings, m_strKey, CStr(u"SortColumn"), value, 0);
    m_nSortColumn = value;
    ProfileGetIntNamed(sortSettings, m_strKey, CStr(u"SortAscending"), value, 0);
    m_nSortAscending = value;
    CStr folderText;
    ProfileGetStringNamed(valueSettings, m_strKey, CStr(u"Directory"), folderText, kFolderTextSize, strProgramFolder);
    // The text passes through a file specification, so CheckFolder can swap the folder before
    // SetFolder sees it.
    CFileSpec folder = FolderSpec(folderText);
    CheckFolder(folder, m_nMissingFolderMsg, strProgramFolder);
    SetFolder(folder.GetDriveDirectory());
}

void CDataLocation::LoadSettings(const CSettingsFile& privateSettings, const CStr& strProgramFolder)
{
    ReadValues(privateSettings, privateSettings, strProgramFolder);
}

void CDataLocation::LoadLibrarySettings(const CSettingsFile& publicSettings, const CSettingsFile& privateSettings,
                               const CStr& strProgramFolder)
{
    ReadValues(publicSettings, privateSettings, strProgramFolder);
    if (m_strKey.CompareNoCase(CStr(kLibraryKey)) != 0)
        return;
    // The code puts no separator between the two parts, so the directory text must already end in
    // one.
    CFileSpec library = FolderSpec(strProgramFolder);
    library.SetDirectoryPath(library.GetDriveDirectory() + CStr(kLibraryFolder));
    // Overrides the stored folder that ReadValues has just taken; the status and sort values from
    // that call remain.
    SetFolder(library.GetDriveDirectory());
    if (!DataFolderExists(library))
        LogPostError(CStr(MakeFormatFromId(IDS_LIBRARY_FOLDER_MISSING) % library.GetDriveDirectory()));
}

void CDataLocation::SaveSettings(const CSettingsFile& privateSettings) const
{
    // The numbers are written as unsigned, so -1 is stored as 4294967295.
    ProfileWriteString(privateSettings, m_strKey, CStr(u"Status"),
                       CStr(MakeFormat(u"%u") % static_cast<DWORD>(m_nStatus)));
    ProfileWriteString(privateSettings, m_strKey, CStr(u"SortColumn"),
                       CStr(MakeFormat(u"%u") % static_cast<DWORD>(m_nSortColumn)));
    ProfileWriteString(privateSettings, m_strKey, CStr(u"SortAscending"),
                       CStr(MakeFormat(u"%u") % static_cast<DWORD>(m_nSortAscending)));
    // For a library location this is the directory holding the library file; neither the library's
    // name nor the mask is saved.
    const CStr folder = GetFolder();
    // CheckFolder lets an empty folder through in secured mode; returning here keeps the
    // "Directory" entry already in the file.
    if (IsOptionKeyOn(kOptionKeySecuredMode) && folder.IsEmpty())
        return;
    ProfileWriteString(privateSettings, m_strKey, CStr(u"Directory"), folder);
}

CDataLocation& GetAppDataLocation(int nFileKind)
{
    // A std::map never moves its elements, so a returned reference stays valid while other kinds
    // are added.
    static std::map<int, CDataLocation> s_locations;
    return s_locations[nFileKind];
}
