#pragma once
// The dialog that manages the folders of one library: the list of its
// folders (a folder missing now is marked, and only the user removes it),
// Add (a folder picker) and Remove. The caller supplies the list and the
// operations, which write the library file. No Qt here.
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Wnd.h"

struct SLibraryManagerEntry {
    std::u16string path;
    bool missing = false;
};

class CLibraryManagerDialog {
public:
    CLibraryManagerDialog(std::u16string title, std::u16string instruction);
    ~CLibraryManagerDialog();
    CLibraryManagerDialog(const CLibraryManagerDialog&) = delete;
    CLibraryManagerDialog& operator=(const CLibraryManagerDialog&) = delete;

    // The folders now; add and remove answer 0 or an errno.
    std::function<std::vector<SLibraryManagerEntry>()> list;
    std::function<int(const std::u16string&)> add;
    std::function<int(const std::u16string&)> remove;
    // The folder Add... opens first (the working folder when empty).
    std::u16string startFolder;

    // Runs modally until closed; IDOK.
    INT_PTR DoModal(CWnd* pParent = nullptr);

    // ---- test hooks (the dialog must be showing) ----
    std::vector<std::u16string> GetShownTexts() const;
    // Adds the folder as if the picker had chosen it.
    bool AddFolder(const std::u16string& folder);
    bool SelectEntry(int index);
    bool PressRemove();
    void Close();
    bool SaveScreenshot(std::u16string_view path);

    struct SImpl;

private:
    std::u16string m_strTitle;
    std::u16string m_strInstruction;
    SImpl* m_pImpl = nullptr;
};

namespace platform::test {
// The next library manager runs the action once shown (a dialog it leaves
// open is closed).
void OnNextLibraryManager(std::function<void(CLibraryManagerDialog&)> action);
} // namespace platform::test
