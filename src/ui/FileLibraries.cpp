/*
 * Keeps a process-wide registry that maps a file category to the location of its library file, and
 * edits the folder lists held in such files. RegisterFileLibraries fills the registry on its first
 * call; the lookups by category or name then read it, so before that call they find nothing.
 * Availability is tested against the disk again at each query, while the enabled flag stays as it
 * was registered. The folder functions take a library file directly and bypass the registry: they
 * read the list, change it in memory and write it back whole.
 */
#include "ui/FileLibraries.h"

#include <cerrno>
#include <filesystem>
#include <map>
#include <system_error>

#include "core/Format.h"
#include "core/InstallHint.h"
#include "core/Logger.h"
#include "platform/ProgramFolder.h"
#include "storage/FileSubsystem.h"
#include "storage/LibraryFile.h"

namespace {

constexpr UINT IDS_MISSING_LIBRARIES = 5666;
// Where the library files are looked for and how to add them (%1%).
constexpr UINT IDS_WHERE_LIBRARIES = 5667;
// A folder taken out of a library: %1% the folder, %2% the library's name.
constexpr UINT IDS_FOLDER_PRUNED = 5668;

// The position is the category number, so the order must not change. The upper bound 8 in
// GetLibraryName and in the loop of RegisterFileLibraries must grow with this table.
const char16_t* const kLibraryNames[] = {
    u"Adsorptive Properties", u"Analysis Conditions", u"Degas Conditions",
    u"Methods",               u"Report Options",      u"Sample Information",
    u"Penetrometer Properties", u"Material Properties", u"Sample Tube",
};

struct SLibraryRecord {
    LONG nCategory;
    CDataLocation location;
};

struct SRegistry {
    // True until RegisterFileLibraries has run once.
    bool bRunFlag = true;
    std::map<LONG, SLibraryRecord> records;
};

SRegistry& Registry()
{
    static SRegistry registry;
    return registry;
}

bool FolderExists(const CStr& folder)
{
    // The error_code overload reports a failure as false instead of throwing, so a folder that
    // can't be queried counts as missing.
    std::error_code error;
    return std::filesystem::is_directory(std::filesystem::path(folder.ToFileSystem()), error);
}

CStr NormalisedFolder(const CStr& folder)
{
    // The round trip through CFileSpec gives folders one common form, so that two of them can be
    // compared as text.
    CFileSpec spec;
    spec.SetDirectoryPath(folder);
    return spec.GetDriveDirectory();
}

} // namespace

CStr GetLibraryName(LONG nCategory)
{
    return nCategory >= 0 && nCategory <= 8 ? CStr(kLibraryNames[nCategory]) : CStr();
}

void RegisterLibraryLocation(LONG nCategory, const CDataLocation& location)
{
    if (!IsLibraryFile(location.GetSpec()))
        return;
    // emplace leaves an existing record untouched, which is what makes the first registration win.
    Registry().records.emplace(nCategory, SLibraryRecord{nCategory, location});
}

void RegisterFileLibraries(const std::vector<LONG>& categories, bool bInclude)
{
    SRegistry& registry = Registry();
    if (!registry.bRunFlag)
        return;
    registry.bRunFlag = false;

    CDataLocation base;
    CFileSubsystem* pSubsystem = GetFileSubsystem();
    if (pSubsystem && pSubsystem->GetLibraryLocation())
        base = *pSubsystem->GetLibraryLocation();
    CFileSpec working;
    // Without a file subsystem or a configured library folder, the search falls back to
    // "Libraries" beside the program.
    working.SetDirectoryPath(base.GetFolder().IsEmpty()
                                 ? CStr::Concat(CStr(platform::GetProgramFolder()), u"/Libraries/")
                                 : base.GetFolder());
    working.SetExtension(u".library-ms");

    CStr missing;
    for (LONG category = 0; category <= 8; ++category) {
        working.SetBaseName(GetLibraryName(category));
        CDataLocation copy(base);
        copy.SetLibrary(working);
        bool listed = false;
        for (LONG c : categories)
            listed = listed || c == category;
        // With the list {3}, bInclude set selects category 3 alone; bInclude clear selects the
        // other eight.
        const bool selected = bInclude ? listed : !listed;
        bool use = false;
        if (selected) {
            if (IsLibraryFile(working)) {
                use = true;
            } else {
                missing += GetLibraryName(category);
                missing += u", ";
            }
        }
        // An unselected category whose file exists is still registered, with its use flag off:
        // GetLibraryLocation finds it while IsLibraryEnabled answers false.
        copy.SetUseLibrary(use);
        RegisterLibraryLocation(category, copy);
    }
    if (!missing.IsEmpty()) {
        // Cuts the separator after the last name: "Methods, Sample Tube, " becomes "Methods,
        // Sample Tube".
        missing = CStr(missing, missing.GetLength() - 2);
        CStr notice(IDS_MISSING_LIBRARIES);
        notice += u" ";
        notice += missing;
        LogPostNotice(notice);
        // The base name left in working is that of the last category, but only the folder, common
        // to them all, is passed on.
        LogMissingInstallFile(IDS_WHERE_LIBRARIES, working.GetDriveDirectory());
    }
}

bool IsLibraryEnabled(LONG nCategory)
{
    const auto& records = Registry().records;
    const auto it = records.find(nCategory);
    return it != records.end() && it->second.location.GetUseLibrary();
}

const CDataLocation& GetLibraryLocation(LONG nCategory)
{
    // Static because a reference is returned. References into the map also stay valid while
    // categories are added, until ResetRegistry replaces the registry.
    static const CDataLocation empty;
    const auto& records = Registry().records;
    const auto it = records.find(nCategory);
    return it != records.end() ? it->second.location : empty;
}

CStr GetLibraryPath(LONG nCategory)
{
    return IsLibraryEnabled(nCategory) ? GetLibraryLocation(nCategory).GetSpec().GetPath() : CStr();
}

LONG LibraryKeyFromName(const CStr& strBaseName)
{
    // Disabled records match too; the result says which category a name belongs to, not whether
    // its library is in use.
    for (const auto& [category, record] : Registry().records)
        if (record.location.GetSpec().GetName().CompareNoCase(strBaseName) == 0)
            return category;
    return 9;
}

bool IsShellLibraryAvailable(LONG nCategory)
{
    const CStr path = GetLibraryPath(nCategory);
    return !path.IsEmpty() && IsLibraryFile(CFileSpec(path));
}

bool AnyShellLibraryAvailable()
{
    for (const auto& entry : Registry().records)
        if (IsShellLibraryAvailable(entry.first))
            return true;
    return false;
}

int GetShellLibraryFolders(const CFileSpec& library, std::vector<CFileSpec>& folders)
{
    return ListLibraryFolders(library, folders);
}

void PruneShellLibraryFolders(const CFileSpec& library)
{
    std::vector<CStr> listed;
    if (!IsLibraryFile(library) || !ReadLibraryFile(library, listed))
        return;
    std::vector<CStr> kept;
    std::vector<CStr> gone;
    // The resolved path is used for the test only; the kept entries go back to the file exactly as
    // they were listed.
    for (const CStr& listedFolder : listed)
        (FolderExists(ResolveLibraryFolder(listedFolder)) ? kept : gone).push_back(listedFolder);
    if (gone.empty())
        return;
    if (const int error = WriteLibraryFile(library, kept); error != 0) {
        LogPostErrorCode(error, library);
        return;
    }
    // Logged after the write has succeeded, so the log never names a folder that is still in the
    // file.
    for (const CStr& folder : gone)
        LogPostLogOnly(FormatToStr(MakeFormatFromId(IDS_FOLDER_PRUNED) % ResolveLibraryFolder(folder) % library.GetName()));
}

bool GetLibraryFolderStates(const CFileSpec& library, std::vector<SLibraryFolder>& folders)
{
    std::vector<CStr> listed;
    if (!IsLibraryFile(library) || !ReadLibraryFile(library, listed))
        return false;
    for (const CStr& listedFolder : listed) {
        const CStr folder = ResolveLibraryFolder(listedFolder);
        // Appends to the caller's vector without clearing it first.
        folders.push_back({folder, !FolderExists(folder)});
    }
    return true;
}

int AddLibraryFolder(const CFileSpec& library, const CStr& strFolder)
{
    std::vector<CStr> listed;
    // When the file is not yet a library the list stays empty, and the write below stores the new
    // folder alone.
    if (IsLibraryFile(library) && !ReadLibraryFile(library, listed))
        return EINVAL;   // a damaged file is not overwritten
    const CStr folder = NormalisedFolder(strFolder);
    // Both sides are resolved and normalised, so another spelling of a listed folder is
    // recognised. A duplicate returns 0 without writing.
    for (const CStr& existing : listed)
        if (NormalisedFolder(ResolveLibraryFolder(existing)) == NormalisedFolder(ResolveLibraryFolder(folder)))
            return 0;
    listed.push_back(folder);
    return WriteLibraryFile(library, listed);
}

int RemoveLibraryFolder(const CFileSpec& library, const CStr& strFolder)
{
    std::vector<CStr> listed;
    if (!IsLibraryFile(library) || !ReadLibraryFile(library, listed))
        return EINVAL;
    // Normalised before resolving as well, because AddLibraryFolder stores the normalised form and
    // compares it resolved.
    const CStr folder = NormalisedFolder(ResolveLibraryFolder(NormalisedFolder(strFolder)));
    std::vector<CStr> kept;
    for (const CStr& existing : listed)
        if (NormalisedFolder(ResolveLibraryFolder(existing)) != folder)
            kept.push_back(existing);
    // Equal sizes mean that nothing matched, so the file is not rewritten. Otherwise each entry
    // that resolves to the folder is gone.
    if (kept.size() == listed.size())
        return ENOENT;
    return WriteLibraryFile(library, kept);
}

void librariestest::ResetRegistry()
{
    Registry() = SRegistry();
}
