/*
 * Opens the platform's library manager window on one library file and supplies the callbacks
 * through which the window lists, adds and removes that library's folders.
 */
#include "ui/LibraryManager.h"

#include "platform/ProgramFolder.h"
#include "platform/ui/LibraryManagerDialog.h"
#include "ui/FileLibraries.h"

int ManageShellLibrary(CWnd* pParent, const CFileSpec& library)
{
    if (!IsLibraryFile(library))
        return 1;
    // The title names the library the window manages.
    CLibraryManagerDialog dialog(u"Zovanta Library - " + library.GetName().ToU16String(),
                                 u"Manage Library folders and settings");
    // Folders are added from the data folder, where the program's files lie.
    dialog.startFolder = platform::GetProgramFolder();
    // Each callback captures its own copy of the library specification. The list is read from the
    // library again at each call, so a call after an addition or a removal gives the new state.
    dialog.list = [library] {
        std::vector<SLibraryFolder> folders;
        GetLibraryFolderStates(library, folders);
        std::vector<SLibraryManagerEntry> entries;
        for (const SLibraryFolder& folder : folders)
            entries.push_back({folder.strPath.ToU16String(), folder.bMissing});
        return entries;
    };
    dialog.add = [library](const std::u16string& folder) { return AddLibraryFolder(library, CStr(folder)); };
    dialog.remove = [library](const std::u16string& folder) { return RemoveLibraryFolder(library, CStr(folder)); };
    dialog.DoModal(pParent);
    return 0;
}
