#pragma once
// The program's library folders: one library file per file category
// (adsorptive properties, analysis conditions ... sample tubes), found once
// at start-up in the program's "Libraries" folder and registered with a copy
// of the library data location. The chooser shows the enabled libraries as
// places, the file manager lists a library's folders, and the library
// manager adds and removes folders. Plain code: no window code.
#include <vector>

#include "core/DataLocation.h"
#include "core/FileSpec.h"
#include "core/Str.h"
#include "platform/Types.h"

// The library name (base name of its file) of a category 0 to 8; empty for
// any other value.
CStr GetLibraryName(LONG nCategory);

// Builds the registry once per run: each category of the list (include set)
// or not in it (include clear) whose library file exists is registered and
// enabled; the missing ones are named in one notice (string 5666). Later
// calls do nothing.
void RegisterFileLibraries(const std::vector<LONG>& categories, bool bInclude);
// Registers the location when its path is a library file; a category keeps
// its first record.
void RegisterLibraryLocation(LONG nCategory, const CDataLocation& location);
bool IsLibraryEnabled(LONG nCategory);
// The registered location, or an empty one.
const CDataLocation& GetLibraryLocation(LONG nCategory);
// The enabled library's path, else empty.
CStr GetLibraryPath(LONG nCategory);
// The category whose library file has the base name (any case); 9 when none.
LONG LibraryKeyFromName(const CStr& strBaseName);
// The category's library file exists (the system always offers libraries).
bool IsShellLibraryAvailable(LONG nCategory);
bool AnyShellLibraryAvailable();

// The library's folders that exist now (missing ones are skipped and stay
// in the file: a chooser or a listing never writes the user's library):
// 0, or 1 when the file is no library.
int GetShellLibraryFolders(const CFileSpec& library, std::vector<CFileSpec>& folders);
// Takes the folders that no longer exist out of the library and writes it
// whole; the library manager does so when the user manages a library. Each
// folder taken out is named in the log (string 5668); a failed write is
// posted and leaves the file as it was. Nothing when the file is no library.
void PruneShellLibraryFolders(const CFileSpec& library);

// A folder of the library as the manager shows it.
struct SLibraryFolder {
    CStr strPath;
    bool bMissing = false;   // the folder does not exist now
};
// Every folder the file lists, missing ones marked; false when the file is
// no library.
bool GetLibraryFolderStates(const CFileSpec& library, std::vector<SLibraryFolder>& folders);
// Adds a folder (unless listed) and writes the file whole: 0 or the errno.
int AddLibraryFolder(const CFileSpec& library, const CStr& strFolder);
// Removes the folder from the file and writes it whole: 0 or the errno;
// ENOENT when it is not listed.
int RemoveLibraryFolder(const CFileSpec& library, const CStr& strFolder);

namespace librariestest {
// Forgets the registry so that a test can build it again.
void ResetRegistry();
} // namespace librariestest
