#pragma once
// Combo boxes that pick a data file by its description (file attribute 4)
// instead of through a file dialog:
//  - CComboAddBrowseCtrl: a combo whose last entry, "• " and the browse text
//    (string 5350), opens the file chooser and adds the chosen file;
//  - CFileSelectComboField: lists the files of one mask found in a data
//    location (a folder or every folder of a library), rebuilding the list
//    when one of those folders changed;
//  - CMethodCombo: method files ("*.MTH") with the default method of a data
//    kind first, when one is registered.
// Each is bound to a text of its owner: the description of the chosen
// entry. A file entry carries the index of its path as item data; the
// current entry (the bound text listed first) and the browse entry carry -1.
// Texts read from the entries lose a leading "• ", so the browse entry
// reads as the browse text. No message is posted by these fields.
//
// The chooser is the user's: it opens only when the user chooses the browse
// entry (the list's own selection notification, after a click on the entry
// or a key in the list), never for a selection the program makes, a refresh
// of the list or a question for the chosen file. A wheel step over the list
// (a user scrolling the window past it) never lands on the browse entry.
#include <map>
#include <vector>

#include "core/DataLocation.h"
#include "core/FileSpec.h"
#include "ui/ZVComboBoxField.h"

class CComboAddBrowseCtrl : public CZVComboBoxField {
public:
    static constexpr UINT kBrowseTextId = 5350;
    // The prefix of the browse entry: a bullet and a blank.
    static constexpr char16_t kBullet[] = u"\u2022 ";

    CComboAddBrowseCtrl(UINT nID, CStr* pBoundText, CDataLocation* pLocation, const CStr& mask);
    ~CComboAddBrowseCtrl() override;

    // bound text := text of the selected entry.
    virtual void StoreSelection();
    // The file fields rebuild the list (force: whatever the folders did);
    // false when they did. Nothing here.
    virtual bool Refresh(bool bForce);
    // Runs the chooser when the browse entry is selected and the user has
    // just chosen it (see the head); false always.
    virtual bool HandleBrowse();

    CStr GetItemText(int nIndex) override;
    bool OnSelChange() override;
    bool Commit() override;
    void OnDropDown() override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint point) override;

    // The bound text becomes the text; the list is rebuilt.
    void SetBoundText(const CStr& text);
    // The selected file's path (the file whose description is the bound
    // text when the current entry is selected, unless bNoBrowse); false
    // when there is none.
    bool GetSelectedFile(CFileSpec& spec, bool bNoBrowse);
    // The last entry whose file's description is the bound text.
    void FindBoundEntry(int& nIndex);
    // Whether a folder of the location changed since the last check (a
    // folder seen for the first time counts as changed).
    bool FoldersChanged();

    const std::vector<CStr>& GetEntryPaths() const { return m_EntryPaths; }
    const CStr& GetBrowseText() const { return m_strBrowseText; }
    const CStr& GetMask() const { return m_strMask; }
    bool IsLibraryLocation() const { return m_bLibrary; }

protected:
    void AddBrowseEntry();
    bool IsBrowseEntry(int nIndex);

    std::vector<CStr> m_EntryPaths;
    CStr* m_pBoundText;
    CStr m_strBrowseText;
    CStr m_strMask;
    CDataLocation* m_pLocation;
    bool m_bLibrary = false;
    std::map<CStr, __time64_t> m_FolderTimes;
    bool m_bInBrowse = false;
    // Set while the list's notification of the user's choice is handled: the
    // one chooser that choice may open has not run yet.
    bool m_bUserChoice = false;
};

class CFileSelectComboField : public CComboAddBrowseCtrl {
public:
    CFileSelectComboField(UINT nID, CDataLocation* pLocation, CStr* pBoundText, const CStr& mask, bool bShowCurrent,
                          const CStr& requiredType);
    ~CFileSelectComboField() override;

    bool Refresh(bool bForce) override;
    void UpdateFromValue() override;
    // Adds the files' entries.
    virtual void Populate();
    // A hook for derived fields: true for every file here.
    virtual bool AcceptFile(const CFileSpec& spec);
    // The text a file's entry shows: its description here.
    virtual CStr EntryText(const CFileSpec& spec, const CStr& strDescription) const;

protected:
    // Adds a file's entry, selected when asked; the file that the current
    // entry names is that entry instead (the name is listed once, first,
    // and choosing it takes the file).
    void AddFileEntry(const CStr& strPath, const CStr& strText, bool bSelect);

    bool m_bShowCurrent;
    CStr m_strRequiredType;
    // Whether the list ends with the browse entry.
    bool m_bBrowseEntry = true;
};

class CMethodCombo : public CFileSelectComboField {
public:
    CMethodCombo(UINT nID, CStr* pBoundText, WORD nDefaultKind, const CStr& requiredType);
    ~CMethodCombo() override;

    // The default method's entry (string 4173), when the data kind has a
    // default object of its own, then the method files.
    void Populate() override;
    // A method's description is the first prompt of the samples it makes,
    // often no more than the identifier's mark "$": such a method shows its
    // file name.
    CStr EntryText(const CFileSpec& spec, const CStr& strDescription) const override;

private:
    WORD m_nDefaultKind;
};
