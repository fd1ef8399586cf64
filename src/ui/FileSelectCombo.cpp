/*
 * Fills combo boxes with files to pick from, shown by description, with a last entry that opens
 * the file chooser. The item data of a row is an index into m_EntryPaths, or kNoPath for a row
 * without a file, so rows and paths must be rebuilt together. Opening the list calls Refresh,
 * which compares folder write times and, on a change, lets Populate list the files again. A user's
 * choice of the browse entry reaches HandleBrowse through OnSelChange and puts the chosen file
 * into the list. GetSelectedFile turns the selected row back into a path, and the bound text
 * carries the description between the combo and its owner.
 */
#include "ui/FileSelectCombo.h"

#include "storage/CoordSubset.h"
#include "storage/FileManager.h"
#include "storage/FileSubsystem.h"
#include "ui/FileLibraries.h"
#include "ui/FileSelector.h"
#include "ui/FileTypeData.h"

namespace {

constexpr UINT IDS_CHOOSER_TITLE = 3853;
constexpr UINT IDS_CHOOSER_BUTTON = 4820;
constexpr UINT IDS_DEFAULT_METHOD = 4173;
// Item data of rows with no path: the browse entry, and the current text until a listed file
// matches it.
constexpr LONG kNoPath = -1;

CStr WithoutBullet(const CStr& text)
{
    // A text shorter than the bullet can't equal it and is returned unchanged.
    const CStr bullet(CComboAddBrowseCtrl::kBullet);
    return text.Left(bullet.GetLength()) == bullet ? text.Mid(bullet.GetLength(), text.GetLength() - bullet.GetLength()) : text;
}

CStr Description(const CStr& path)
{
    // The same attribute text names a file in HandleBrowse and identifies it in FindBoundEntry, so
    // both must read it here. Without a file manager it is empty.
    CFileManager* pManager = GetFileManager();
    return pManager ? pManager->GetAttributeText(CFileSpec(path), 4) : CStr();
}

CDataLocation* MethodLocation()
{
    // May be null when there is no file subsystem; the combo accepts a null location.
    CFileSubsystem* pSubsystem = GetFileSubsystem();
    return pSubsystem ? pSubsystem->GetFileTypeRecord(3) : nullptr;
}

} // namespace

// ---- the combo with a browse entry ---------------------------------------------------------

CComboAddBrowseCtrl::CComboAddBrowseCtrl(UINT nID, CStr* pBoundText, CDataLocation* pLocation, const CStr& mask)
    : CZVComboBoxField(nID), m_pBoundText(pBoundText), m_strBrowseText(kBrowseTextId), m_strMask(mask),
      m_pLocation(pLocation)
{
    // Without a location the map starts empty, and FoldersChanged later works with an empty path.
    if (!m_pLocation)
        return;
    const CStr browsePath = m_pLocation->GetBrowsePath();
    // Decided once here; FoldersChanged follows this flag to choose between many folders and one.
    m_bLibrary = !browsePath.IsEmpty() && IsLibraryFile(CFileSpec(browsePath));
    if (m_bLibrary) {
        std::vector<CFileSpec> folders;
        GetShellLibraryFolders(CFileSpec(browsePath), folders);
        // Time 0 stands for "not looked at yet", so the first FoldersChanged sees a difference
        // from the real write time and the list gets filled.
        for (const CFileSpec& folder : folders)
            m_FolderTimes[folder.GetDriveDirectory()] = 0;
    } else {
        m_FolderTimes[browsePath] = 0;
    }
}

CComboAddBrowseCtrl::~CComboAddBrowseCtrl() = default;

void CComboAddBrowseCtrl::StoreSelection()
{
    const int nIndex = GetSelection();
    // GetItemText strips the bullet, so it never reaches the bound text. With no selection the old
    // text stays.
    if (m_pBoundText && nIndex >= 0)
        *m_pBoundText = GetItemText(nIndex);
}

bool CComboAddBrowseCtrl::Refresh(bool /*bForce*/)
{
    // This class has no listing of its own; CFileSelectComboField overrides this to rebuild the
    // rows.
    return false;
}

CStr CComboAddBrowseCtrl::GetItemText(int nIndex)
{
    return WithoutBullet(CZVComboBoxField::GetItemText(nIndex));
}

bool CComboAddBrowseCtrl::IsBrowseEntry(int nIndex)
{
    // Text alone is not enough: a file described with the same words has an index of 0 or more as
    // its item data, and is not taken for the browse entry.
    return nIndex >= 0 && nIndex == GetItemCount() - 1 && GetItemText(nIndex) == m_strBrowseText &&
           GetItemData(nIndex) == kNoPath;
}

void CComboAddBrowseCtrl::AddBrowseEntry()
{
    AddItem(CStr(kBullet) + m_strBrowseText, kNoPath, false);
}

bool CComboAddBrowseCtrl::OnSelChange()
{
    // Browsing can change the selection, so the index is read afterwards. The result is false for
    // a row that has no path.
    HandleBrowse();
    const int nIndex = GetSelection();
    return nIndex >= 0 && GetItemData(nIndex) != kNoPath;
}

bool CComboAddBrowseCtrl::Commit()
{
    // The text is stored only after the base class has accepted the commit.
    if (!CZVComboBoxField::Commit())
        return false;
    StoreSelection();
    return true;
}

void CComboAddBrowseCtrl::OnDropDown()
{
    Refresh(false);
}

BOOL CComboAddBrowseCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The list's own notification of a new selection is the user's choice;
    // the program's selections (SetSelection, SelectString) call the
    // selection hook without it.
    const bool bChoice = message == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE;
    // Raised just for the duration of the base call, in which the selection hook runs;
    // HandleBrowse opens the chooser only while it is set.
    if (bChoice)
        m_bUserChoice = true;
    const BOOL bResult = CZVComboBoxField::OnChildNotify(message, wParam, lParam, pResult);
    if (bChoice)
        m_bUserChoice = false;
    return bResult;
}

BOOL CComboAddBrowseCtrl::OnMouseWheel(UINT nFlags, short zDelta, CPoint point)
{
    // A wheel step moves the selection one entry (down for a negative
    // step). A user scrolling the window with the pointer over the list
    // chooses nothing: the step that would select the browse entry ends
    // there, as one past the list's end does.
    if (zDelta < 0 && IsBrowseEntry(GetSelection() + 1))
        return TRUE;
    return CZVComboBoxField::OnMouseWheel(nFlags, zDelta, point);
}

bool CComboAddBrowseCtrl::HandleBrowse()
{
    // The result is false on every path; callers read the selection afterwards instead. The
    // m_bInBrowse test stops the SetSelection calls below from opening a second chooser.
    const int nSelected = GetSelection();
    if (!m_bUserChoice || m_bInBrowse || nSelected < 0 || GetItemText(nSelected) != m_strBrowseText)
        return false;
    // One choice, one chooser.
    m_bUserChoice = false;
    m_bInBrowse = true;
    // A copy, so that the title, button text and flags set here don't alter the shared preset.
    SFileSelectorPreset preset = *GetFileSelectorPreset(4);
    preset.m_strTitle = CStr(IDS_CHOOSER_TITLE);
    preset.m_strButtonText = CStr(IDS_CHOOSER_BUTTON);
    preset.SetFlag(kMultipleFiles, false);
    preset.SetFlag(kMustExist, true);

    const SFileTypeRow& row = CFileTypeData().GetFileTypeByMask(m_strMask);
    CFileSpec start;
    if (m_pLocation)
        start.SetDirectoryPath(m_pLocation->GetFolder());
    // Starts in the location's folder with a mask such as "*.MTH", keeping just the extension of
    // m_strMask.
    start.SetBaseName(u"*");
    start.SetExtension(CFileSpec(m_strMask).GetExtension());
    CFileSubsystem* pSubsystem = GetFileSubsystem();
    // A category with an available library starts at the library instead of the single folder.
    if (pSubsystem && row.nCategory != kNoCategory && IsShellLibraryAvailable(row.nCategory)) {
        const CStr library = pSubsystem->GetDataLocation(static_cast<int>(row.nCategory)).GetLibraryPath();
        if (!library.IsEmpty())
            start = CFileSpec(library);
    }

    CFileSelector chooser(&preset, start, m_pLocation, 0, CStr());
    if (row.nKind != 0)
        chooser.AddFileType(row.nKind);
    chooser.DoModal();
    // On cancel, or when no file came back, the first row is selected so that the browse entry
    // doesn't remain as the choice.
    if (chooser.GetResult() != 0 || chooser.GetFirstSelectedFile().IsEmpty()) {
        SetSelection(0, true);
        m_bInBrowse = false;
        return false;
    }
    // IsBrowseEntry accepts the last row only, so the entry is taken off, the file added and the
    // entry put back behind it.
    const int nLast = GetItemCount() - 1;
    if (IsBrowseEntry(nLast))
        DeleteString(static_cast<UINT>(nLast));
    const CStr path = chooser.GetFirstSelectedFile();
    // The path goes in before the row, as the row needs its index: with three paths present, the
    // new one gets index 3.
    m_EntryPaths.push_back(path);
    const CStr description = Description(path);
    const int nEntry = AddItem(description, static_cast<LONG>(m_EntryPaths.size() - 1), false);
    AddBrowseEntry();
    // Done while m_bInBrowse is still set, because selecting calls the selection hook again.
    SetSelection(nEntry, true);
    if (m_pBoundText)
        *m_pBoundText = description;
    m_bInBrowse = false;
    return false;
}

void CComboAddBrowseCtrl::SetBoundText(const CStr& text)
{
    if (m_pBoundText)
        *m_pBoundText = text;
    // Forced, because the folders may be unchanged while the current text is not.
    Refresh(true);
}

bool CComboAddBrowseCtrl::GetSelectedFile(CFileSpec& spec, bool bNoBrowse)
{
    // Settles a pending browse choice first, so that the selection read next is a file where one
    // was chosen.
    HandleBrowse();
    const int nSelected = GetSelection();
    int nIndex = nSelected >= 0 ? static_cast<int>(GetItemData(nSelected)) : kNoPath;
    // A row without a path can still name a file through the bound text. With bNoBrowse set, that
    // search is skipped and the call fails.
    if (nIndex == kNoPath) {
        if (bNoBrowse)
            return false;
        FindBoundEntry(nIndex);
        if (nIndex == kNoPath)
            return false;
    }
    // The entry of a path lies at the position whose item data is the index.
    for (int i = 0; i < GetItemCount(); ++i)
        if (GetItemData(i) == nIndex) {
            // Brings the bound text into line with the row that belongs to the path, which may
            // differ from the selected row after the search.
            if (m_pBoundText)
                *m_pBoundText = GetItemText(i);
            break;
        }
    // The range check guards the lookup; an index outside the paths leaves spec as the caller
    // passed it.
    if (nIndex >= 0 && nIndex < static_cast<int>(m_EntryPaths.size()))
        spec = CFileSpec(m_EntryPaths[static_cast<std::size_t>(nIndex)]);
    return true;
}

void CComboAddBrowseCtrl::FindBoundEntry(int& nIndex)
{
    if (!m_pBoundText || m_pBoundText->IsEmpty())
        return;
    // Empty paths are placeholders and are skipped. The loop runs to the end, so of several files
    // with the same description the last one is found.
    for (std::size_t i = 0; i < m_EntryPaths.size(); ++i)
        if (!m_EntryPaths[i].IsEmpty() && Description(m_EntryPaths[i]) == *m_pBoundText)
            nIndex = static_cast<int>(i);
}

bool CComboAddBrowseCtrl::FoldersChanged()
{
    bool bChanged = false;
    if (m_bLibrary && m_pLocation) {
        std::vector<CFileSpec> folders;
        GetShellLibraryFolders(CFileSpec(m_pLocation->GetBrowsePath()), folders);
        // All folders are visited even after a change is found, so that each stored time is
        // brought up to date in one pass.
        for (const CFileSpec& folder : folders) {
            const CStr key = folder.GetDriveDirectory();
            const auto found = m_FolderTimes.find(key);
            if (found == m_FolderTimes.end()) {
                // A folder new to the library is stored with 0, so the next call reports it once
                // more and records its real time. Refresh makes that second call itself.
                m_FolderTimes[key] = 0;
                bChanged = true;
                continue;
            }
            const __time64_t now = folder.GetDirectoryLastWriteTime();
            if (now != found->second) {
                found->second = now;
                bChanged = true;
            }
        }
        return bChanged;
    }
    const CStr path = m_pLocation ? m_pLocation->GetBrowsePath() : CStr();
    CFileSpec folder;
    folder.SetDirectoryPath(path);
    // A missing path gives 0, equal to the value a new map entry starts with, so it reports no
    // change.
    const __time64_t now = path.IsEmpty() ? 0 : folder.GetDirectoryLastWriteTime();
    __time64_t& stored = m_FolderTimes[path];
    bChanged = stored != now;
    stored = now;
    return bChanged;
}

// ---- the file field ---------------------------------------------------------------------------

CFileSelectComboField::CFileSelectComboField(UINT nID, CDataLocation* pLocation, CStr* pBoundText, const CStr& mask,
                                             bool bShowCurrent, const CStr& requiredType)
    : CComboAddBrowseCtrl(nID, pBoundText, pLocation, mask), m_bShowCurrent(bShowCurrent),
      m_strRequiredType(requiredType)
{
}

CFileSelectComboField::~CFileSelectComboField() = default;

void CFileSelectComboField::UpdateFromValue()
{
    Refresh(true);
}

bool CFileSelectComboField::Refresh(bool bForce)
{
    // Called before bForce is looked at, because it also updates the stored times.
    const bool bChanged = FoldersChanged();
    if (!bChanged && !bForce)
        return bChanged;
    ResetContent();
    // Must be cleared along with the rows, whose item data are indexes into it.
    m_EntryPaths.clear();
    // The current text becomes the selected first row before the files are listed, so it is shown
    // even if no file matches. It starts with no path, and the empty string takes index 0, so the
    // first file gets index 1.
    if (m_bShowCurrent && m_pBoundText && !m_pBoundText->IsEmpty()) {
        AddItem(*m_pBoundText, kNoPath, true);
        m_EntryPaths.emplace_back();
    }
    Populate();
    if (m_bBrowseEntry)
        AddBrowseEntry();
    // Listing may itself write into the folder (its attribute cache is made on
    // first use): the time to compare with at the next drop-down is the one
    // after the list was made, else that write would rebuild the list and lose
    // the user's choice.
    FoldersChanged();
    return false;
}

// Populate asks this for each file that passed the type and extension tests; an override can
// refuse more.
bool CFileSelectComboField::AcceptFile(const CFileSpec& /*spec*/)
{
    return true;
}

void CFileSelectComboField::Populate()
{
    CFileSpec pattern;
    pattern.SetBaseName(u"*");
    pattern.SetExtension(CFileSpec(m_strMask).GetExtension());
    const SFileTypeRow& row = CFileTypeData().GetFileTypeByMask(m_strMask);
    // A category with a library lists the library's folders, the ones new
    // files of the kind are saved in (the method wizard's methods).
    CStr folder;
    if (row.nCategory == kNoCategory)
        folder = m_pLocation ? m_pLocation->GetBrowsePath() : CStr();
    else if (IsShellLibraryAvailable(static_cast<LONG>(row.nCategory)))
        folder = GetLibraryPath(static_cast<LONG>(row.nCategory));
    else
        folder = CFileSubsystem::GetFileTypeBrowsePath(static_cast<int>(row.nCategory));
    CFileManager* pManager = GetFileManager();
    // Rows already added, such as the current text, remain when there is nothing to list.
    if (!pManager || folder.IsEmpty())
        return;
    const CFileSpec asFile(folder);
    CFileSpec listing;
    // A library is passed on as the file itself, a plain folder as a directory.
    if (IsLibraryFile(asFile))
        listing = asFile;
    else
        listing.SetDirectoryPath(folder);
    std::vector<SFileListEntry> entries;
    (void)pManager->GetFileLists(listing, entries, CFAttrValueList(), CFAttrValueList());
    bool bFirst = true;
    for (const SFileListEntry& entry : entries) {
        // Only the first entry of the listing can start selected, and only when there is no bound
        // text to show instead.
        const bool bIsFirst = bFirst;
        bFirst = false;
        if (!m_strRequiredType.IsEmpty() && entry.m_strTypeName != m_strRequiredType)
            continue;
        const CFileSpec file(entry.m_strFolder + entry.m_strFileName);
        // The listing request carries no extension for a plain folder, so other kinds of file are
        // dropped here, ignoring case.
        if (file.GetExtension().CompareNoCase(pattern.GetExtension()) != 0)
            continue;
        if (!AcceptFile(file))
            continue;
        const bool bSelect = bIsFirst && (!m_pBoundText || m_pBoundText->IsEmpty());
        AddFileEntry(file.GetPath(), EntryText(file, entry.m_strDescription), bSelect);
    }
}

void CFileSelectComboField::AddFileEntry(const CStr& strPath, const CStr& strText, bool bSelect)
{
    m_EntryPaths.push_back(strPath);
    const LONG nPath = static_cast<LONG>(m_EntryPaths.size() - 1);
    // A file whose text equals the current text fills the waiting first row instead of adding a
    // duplicate. With "Argon" bound and a file "Argon" at index 1, row 0 changes its item data
    // from kNoPath to 1. The row then has a path, so a second file called "Argon" gets a row of
    // its own.
    const bool bCurrentUnfilled = m_bShowCurrent && m_pBoundText && !m_pBoundText->IsEmpty() && GetItemCount() > 0 &&
                                  GetItemData(0) == kNoPath;
    if (bCurrentUnfilled && strText == *m_pBoundText) {
        SetItemData(0, nPath);
        return;
    }
    AddItem(strText, nPath, bSelect);
}

CStr CFileSelectComboField::EntryText(const CFileSpec& spec, const CStr& strDescription) const
{
    // A file saved without a description is listed by its name.
    return strDescription.IsEmpty() ? spec.GetFileName() : strDescription;
}

// ---- the method combo -------------------------------------------------------------------------

CMethodCombo::CMethodCombo(UINT nID, CStr* pBoundText, WORD nDefaultKind, const CStr& requiredType)
    : CFileSelectComboField(nID, MethodLocation(), pBoundText, u"*.MTH", true, requiredType),
      m_nDefaultKind(nDefaultKind)
{
}

CMethodCombo::~CMethodCombo() = default;

void CMethodCombo::Populate()
{
    CFileSubsystem* pSubsystem = GetFileSubsystem();
    CCoordSubset* pDefault = pSubsystem ? pSubsystem->GetDefaultObject(m_nDefaultKind) : nullptr;
    // The default method is offered only if its kind has a default object other than the general
    // one. It is added ahead of the files and directly, without AddFileEntry, so it never merges
    // with the current text's row.
    if (pDefault && pDefault != pSubsystem->GetGeneralDefault()) {
        m_EntryPaths.push_back(pDefault->GetFileName().name);
        AddItem(CStr(IDS_DEFAULT_METHOD), static_cast<LONG>(m_EntryPaths.size() - 1), false);
    }
    CFileSelectComboField::Populate();
}

CStr CMethodCombo::EntryText(const CFileSpec& spec, const CStr& strDescription) const
{
    // A description made up of just '$' and spaces counts as blank, and an empty one skips the
    // loop: "$ $" gives the file's name, while "$ Argon" is returned whole at the 'A'.
    for (int i = 0; i < strDescription.GetLength(); ++i) {
        const char16_t c = strDescription.GetAt(i);
        if (c != u'$' && c != u' ')
            return strDescription;
    }
    return spec.GetName();
}
