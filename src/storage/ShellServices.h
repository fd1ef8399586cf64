#pragma once
// What the storage layer asks of the application shell, the file subsystem
// and the user-access layer, which are built on top of it. Those layers
// install their implementation at start-up; until then (and in tools and
// tests without a shell) the defaults below answer: no main frame, the
// default objects of the file subsystem (storage/FileSubsystem.h), no
// pending attributes, the library files of storage/LibraryFile.h, file
// protection not needed, no wait cursor.
//
// Used on the user-interface thread only.
#include <vector>

#include "core/FileSpec.h"
#include "core/Str.h"
#include "platform/Types.h"

class CShellServices {
public:
    virtual ~CShellServices();

    // Whether the program's main window is the application's main frame
    // (false in tools and tests).
    virtual bool IsMainFrameWindow() const;
    // The file mask ("*.THK") of the file kind with this id (the file
    // chooser's table of kinds, as a part's related file types name them);
    // empty for an unknown kind and when the shell has no such table.
    virtual CStr GetFileTypeMask(LONG fileTypeId) const;
    // The file of the default object registered for a data code; false
    // when there is no file subsystem or no default object for the code.
    virtual bool GetDefaultObjectFile(WORD code, CFileSpec& file) const;
    // The main frame's attribute text of a file that is not on disk yet;
    // empty when it keeps none for the path.
    virtual CStr GetPendingAttributeText(const CFileSpec& file, short number) const;
    // Library files (a list of folders shown as one, IsLibraryFile).
    virtual bool IsShellLibrary(const CFileSpec& file) const;
    // The folders of a library that exist now (ListLibraryFolders): 1 when
    // the file is no library, a negative
    // value on failure, else 0 with the folders appended.
    virtual int GetShellLibraryFolders(const CFileSpec& library, std::vector<CFileSpec>& folders) const;
    // Protects a file of the secured mode (the attribute cache's database);
    // false when it could not be protected.
    virtual bool SetFileSecurity(const CFileSpec& file);
    // Shows and restores the wait cursor around long file work.
    virtual void BeginWaitCursor();
    virtual void EndWaitCursor();
};

// The installed services; the defaults when none is installed.
CShellServices& GetShellServices();
// Installs the services (not owned; null restores the defaults).
void SetShellServices(CShellServices* pServices);
