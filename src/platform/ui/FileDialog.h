#pragma once
// The program's own file dialog (never the desktop's): a folder shown in a
// details view (a listing of our own that keeps names as their bytes, see
// platform/FolderListing.h, behind a filtering proxy) with the
// program's columns, places, a name field, file types, open and save modes,
// multiple selection, an overwrite prompt and call-backs: OK (which can
// keep the dialog open), folder change and type change.
//
// CShellFileDialog is the full form. CFileDialog is the classic form: one
// filter entry from an "description|pattern|" text, no item filter, no
// extra columns.
//
// Columns are property keys {format identifier as a braced GUID text,
// property identifier}; the name, size, type and date columns have fixed
// keys of ours, the attribute columns are the keys of the file identifier
// (attribute 0) and the status (attribute 3). No Qt here.
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include <string>
#include "platform/ColumnLayout.h"
#include "platform/ui/Wnd.h"

namespace filedialog {
// The columns the dialog knows.
SPropertyKey NameKey();
SPropertyKey SizeKey();
SPropertyKey TypeKey();
SPropertyKey DateModifiedKey();
SPropertyKey FileIdKey();   // file attribute 0, the instrument model text
SPropertyKey StatusKey();   // file attribute 3, the analysis status
// The key of a canonical property name ("System.ItemNameDisplay",
// "System.DateModified", "Zovanta.Plexora.FileID", "Zovanta.Plexora.Status");
// false for any other name.
bool KeyFromName(std::u16string_view name, SPropertyKey& key);
} // namespace filedialog

// Options, as the shell dialog's.
constexpr DWORD FOS_OVERWRITEPROMPT = 0x2;
constexpr DWORD FOS_FORCEFILESYSTEM = 0x40;
constexpr DWORD FOS_ALLOWMULTISELECT = 0x200;
constexpr DWORD FOS_PATHMUSTEXIST = 0x800;
constexpr DWORD FOS_FILEMUSTEXIST = 0x1000;
constexpr DWORD FOS_HIDEPINNEDPLACES = 0x40000;

class CShellFileDialog;

// The call-backs of a dialog; all run on the user-interface thread inside
// its modal loop.
class CFileDialogEvents {
public:
    virtual ~CFileDialogEvents();
    // The user pressed OK on a file: false keeps the dialog open. The
    // handler may change the file name (SetFileName); the name it leaves is
    // the name returned.
    virtual bool OnFileOk(CShellFileDialog& dialog);
    virtual void OnFolderChange(CShellFileDialog& dialog);
    virtual void OnTypeChange(CShellFileDialog& dialog);
};

// Decides which entries of a folder the dialog lists.
class CFileItemFilter {
public:
    virtual ~CFileItemFilter();
    virtual bool IncludeItem(const std::u16string& path, bool bFolder) = 0;
};

// Answers the attribute columns (0 the model text, 3 the status).
class CFileColumnSource {
public:
    virtual ~CFileColumnSource();
    virtual std::u16string GetAttributeText(const std::u16string& path, short nAttribute) = 0;
};

class CShellFileDialog {
public:
    explicit CShellFileDialog(bool bOpen);
    virtual ~CShellFileDialog();
    CShellFileDialog(const CShellFileDialog&) = delete;
    CShellFileDialog& operator=(const CShellFileDialog&) = delete;

    bool IsOpenDialog() const { return m_bOpen; }
    void SetTitle(const std::u16string& title) { m_strTitle = title; }
    const std::u16string& GetTitle() const { return m_strTitle; }
    void SetOkButtonLabel(const std::u16string& label) { m_strOkLabel = label; }
    const std::u16string& GetOkButtonLabel() const { return m_strOkLabel; }
    const std::u16string& GetDefaultExtension() const { return m_strDefaultExtension; }
    // Without a leading ".": "SMP".
    void SetDefaultExtension(const std::u16string& extension) { m_strDefaultExtension = extension; }
    // {description, pattern}; a pattern may list several masks with ";".
    void SetFileTypes(const std::vector<std::pair<std::u16string, std::u16string>>& types);
    const std::vector<std::pair<std::u16string, std::u16string>>& GetFileTypes() const { return m_Types; }
    // 1-based; 0 when there are no types.
    void SetFileTypeIndex(int index);
    int GetFileTypeIndex() const { return m_nTypeIndex; }
    void SetFileName(const std::u16string& name);
    std::u16string GetFileName() const;
    // The folder shown (a library file's path while a library is shown).
    void SetFolder(const std::u16string& folder);
    std::u16string GetFolder() const;
    void SetOptions(DWORD options) { m_dwOptions = options; }
    DWORD GetOptions() const { return m_dwOptions; }
    void AddPlace(const std::u16string& path, const std::u16string& displayName, bool bTop);
    const std::vector<std::pair<std::u16string, std::u16string>>& GetPlaces() const { return m_Places; }
    void SetFilter(CFileItemFilter* pFilter) { m_pFilter = pFilter; }
    CFileItemFilter* GetFilter() const { return m_pFilter; }
    void Advise(CFileDialogEvents* pEvents) { m_pEvents = pEvents; }
    void Unadvise() { m_pEvents = nullptr; }
    void SetColumnSource(CFileColumnSource* pSource) { m_pColumnSource = pSource; }
    // The folders a library file lists; while the library is the folder the
    // dialog lists the files and folders of all of them that exist now, as
    // one list. A selected row stands for its own file; a typed name for the
    // entry of the first of the folders that holds one, else for a new name
    // in the first.
    void SetLibraryResolver(std::function<std::vector<std::u16string>(const std::u16string&)> resolver)
    {
        m_LibraryResolver = std::move(resolver);
    }
    // The columns shown, in order; unknown keys are left out.
    void SetColumns(const std::vector<SPropertyKey>& columns);
    std::vector<SPropertyKey> GetColumns() const;
    // The file OK would take: the typed name (completed with the default
    // extension in the save mode), else the selected file; empty when none.
    std::u16string GetCurrentSelection() const;
    // Asks the dialog to act as if OK was pressed once it is idle: a name
    // with wildcards becomes the view's filter.
    void PostOk();

    // IDOK or IDCANCEL.
    INT_PTR DoModal(CWnd* pParent = nullptr);
    // The chosen full paths, in selection order.
    const std::vector<std::u16string>& GetResults() const { return m_Results; }

    // ---- test hooks (the dialog must be showing) ----
    // Waits until the folder shown has been read.
    void WaitForFolder();
    // The names listed now, in view order.
    std::vector<std::u16string> GetListedNames();
    // Selects listed entries by name (the name field follows).
    bool SelectNames(const std::vector<std::u16string>& names);
    // Selects listed entries by full path (a library may list one name
    // twice).
    bool SelectPaths(const std::vector<std::u16string>& paths);
    // Presses OK or Cancel; true when the dialog closed.
    bool PressOk();
    void PressCancel();
    bool SaveScreenshot(std::u16string_view path);

    struct SImpl;

protected:
    // The classic form: one filter entry, no filter, no columns.
    bool m_bClassic = false;

private:
    friend struct SImpl;
    bool m_bOpen;
    std::u16string m_strTitle;
    std::u16string m_strOkLabel;
    std::u16string m_strDefaultExtension;
    std::vector<std::pair<std::u16string, std::u16string>> m_Types;
    int m_nTypeIndex = 0;
    std::u16string m_strFileName;
    std::u16string m_strFolder;
    DWORD m_dwOptions = 0;
    std::vector<std::pair<std::u16string, std::u16string>> m_Places;
    std::vector<bool> m_PlaceTop;
    CFileItemFilter* m_pFilter = nullptr;
    CFileDialogEvents* m_pEvents = nullptr;
    CFileColumnSource* m_pColumnSource = nullptr;
    std::vector<SPropertyKey> m_Columns;
    std::vector<std::u16string> m_Results;
    std::function<std::vector<std::u16string>(const std::u16string&)> m_LibraryResolver;
    std::unique_ptr<SImpl> m_pImpl;
};

// Flags of the classic dialog.
constexpr DWORD OFN_OVERWRITEPROMPT = 0x2;
constexpr DWORD OFN_HIDEREADONLY = 0x4;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x200;
constexpr DWORD OFN_PATHMUSTEXIST = 0x800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;
constexpr DWORD OFN_CREATEPROMPT = 0x2000;
constexpr DWORD OFN_EXPLORER = 0x80000;
constexpr DWORD OFN_ENABLESIZING = 0x800000;
constexpr DWORD OFN_DONTADDTORECENT = 0x2000000;

// The classic file dialog over the same window.
class CFileDialog : public CShellFileDialog {
public:
    // The filter text "description|pattern|..."; its first pair is the one
    // entry offered.
    CFileDialog(bool bOpen, const std::u16string& defaultExtension, const std::u16string& fileName, DWORD flags, const std::u16string& filter,
                CWnd* pParent = nullptr);
    INT_PTR DoModal();
    DWORD GetFlags() const { return m_dwFlags; }
    void SetInitialFolder(const std::u16string& folder) { SetFolder(folder); }
    // The first chosen path.
    std::u16string GetPathName() const;

private:
    DWORD m_dwFlags;
    CWnd* m_pParent;
};

// The shell dialog is always available here; tests switch to the classic
// path so that both are exercised.
bool IsVistaOrLater();

namespace platform::test {
void UseClassicFileDialogs(bool on);
// The next file dialog runs the action once it is shown, inside its modal
// loop; the action presses OK or Cancel.
void OnNextFileDialog(std::function<void(CShellFileDialog&)> action);
int PendingFileDialogActions();
} // namespace platform::test
