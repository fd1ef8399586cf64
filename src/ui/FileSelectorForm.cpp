// The chooser's own form: the fields made for the preset, the list of the
// folder's files read from its attribute cache, the status filter, the name
// and folder fields, and the checks of the choice before the form closes.
#include <algorithm>

#include "core/DateTime.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "platform/ui/WinConst.h"
#include "storage/FileManager.h"
#include "storage/Hub.h"
#include "storage/SubsetFile.h"
#include "ui/FileLibraries.h"
#include "ui/FileSelector.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVComboBoxField.h"
#include "ui/ZVDirSelectEditField.h"
#include "ui/ZVListCtrlField.h"
#include "ui/ZVRadioField.h"
#include "ui/ZVStaticField.h"
#include "ui/ZVTextEditField.h"

namespace {

constexpr UINT IDS_FILE_NOT_OPENED = 3612;
constexpr UINT IDS_CHOOSE_MISSING = 3721;
constexpr UINT IDS_OVERWRITE = 3722;
constexpr UINT IDS_MUST_EXIST = 3724;
constexpr UINT IDS_STATUS_NOT_ACCEPTED = 3738;
constexpr UINT IDS_ENTERED_NOT_ACCEPTED = 3739;
// First of six consecutive ids, one per possible list column: AttachFields adds the column's
// index, so 3876 to 3881 have to stay in the order of its width table.
constexpr UINT IDS_COLUMN_FILE = 3876;

// The status meaning "never listed" while the status filter exists.
constexpr short kHiddenStatus = 128;

// A combo box bound to a 32-bit value: the item data of the entry chosen.
class CValueComboField : public CZVComboBoxField {
public:
    // The field writes through pValue but does not own it, so the variable has to outlive the
    // field. A null pointer is accepted and makes the field store nothing.
    CValueComboField(UINT nID, LONG* pValue) : CZVComboBoxField(nID), m_pValue(pValue) {}
    bool OnSelChange() override
    {
        const int nIndex = GetSelection();
        // An index below 0 means no entry is chosen; the bound value then keeps what it had.
        if (m_pValue && nIndex >= 0)
            *m_pValue = GetItemData(nIndex);
        return true;
    }

private:
    LONG* m_pValue;
};

// "a is less than b" by the column of the key's absolute value.
bool EntryLess(const SFileListEntry& a, const SFileListEntry& b, LPARAM nKey)
{
    // The sign of the key carries the direction, which is why columns count from 1 here: 0 could
    // not be negated. Both 3 and -3 compare the modification times, and an unknown key ranks all
    // entries equal.
    switch (nKey < 0 ? -nKey : nKey) {
    case 1: return a.m_strFileName.Collate(b.m_strFileName.GetString()) < 0;
    case 2: return a.m_strDescription.Collate(b.m_strDescription.GetString()) < 0;
    case 3: return a.m_tModified < b.m_tModified;
    // Compared as unsigned words, the same view of the status that the filter in FillFileList
    // takes.
    case 4: return static_cast<WORD>(a.m_nStatus) < static_cast<WORD>(b.m_nStatus);
    case 5: return a.m_strTypeName.Collate(b.m_strTypeName.GetString()) < 0;
    case 6: return a.m_strAttribute9.Collate(b.m_strAttribute9.GetString()) < 0;
    default: return false;
    }
}

// Tells a typed path from a plain name. The search starts at index 1, so "\abc" counts as a name
// while "sub\abc" counts as a path.
bool HasSlashAfterFirst(const CStr& text)
{
    const std::u16string s = text.ToU16String();
    return s.size() > 1 && s.find_first_of(u"/\\", 1) != std::u16string::npos;
}

} // namespace

// Gives a yes or no, not a three-way order: with a positive key it is 1 when a is less than b,
// otherwise 0. A key of 0 or below inverts that, so equal entries or a null one then give 1.
int CompareFileItems(const SFileListEntry* a, const SFileListEntry* b, LPARAM nKey)
{
    const bool bLess = a && b && EntryLess(*a, *b, nKey);
    return nKey > 0 ? (bLess ? 1 : 0) : (bLess ? 0 : 1);
}

// Three-way order for the list field, on the row data that AddFileItem stores. A positive key puts
// the greater entry first and a negative one the lesser: with key 3 and times 200 and 100, b is
// less, the result is -1 and the later file a comes first. Both directions are tested so that
// equal rows give 0.
int CompareFileRows(LPARAM a, LPARAM b, LPARAM nKey)
{
    const auto* pA = reinterpret_cast<const SFileListEntry*>(a);
    const auto* pB = reinterpret_cast<const SFileListEntry*>(b);
    if (!pA || !pB)
        return 0;
    const bool bALess = EntryLess(*pA, *pB, nKey);
    const bool bBLess = EntryLess(*pB, *pA, nKey);
    if (nKey > 0)
        return bBLess ? -1 : (bALess ? 1 : 0);
    return bALess ? -1 : (bBLess ? 1 : 0);
}

// ---- the fields ---------------------------------------------------------------------------

void CFileSelector::CreateFormFields()
{
    const SFileSelectorPreset& preset = *m_pPreset;
    auto* pOK = new CZVButtonField(kOKButtonId);
    // AddField may hand back a different object from the one passed in. The form then works with
    // that one, and the button made here is deleted because nothing else holds it.
    m_pOKField = dynamic_cast<CZVButtonField*>(AddField(pOK));
    if (m_pOKField != pOK)
        delete pOK;
    if (m_pOKField && !preset.m_strButtonText.IsEmpty())
        m_pOKField->SetText(preset.m_strButtonText);

    // From here on a field is made only if the preset's flag asks for it, apart from the list.
    // That is why the other methods test these pointers before using them.
    if (preset.Flag(kNameField)) {
        // The field is bound to m_strFileName, which the list selection and the OK checks also
        // use. Code that changes the string itself calls UpdateFromValue afterwards so that the
        // field shows it.
        m_pNameField = new CZVTextEditField(IDC_CHOOSER_NAME, &m_strFileName, 0, EDIT_FILE_PATTERN | EDIT_EMPTY_ALLOWED,
                                            0, 0);
        AddField(m_pNameField);
        m_pNameField->AddHandler<EVT_COMMIT>(this, &CFileSelector::OnNameCommitted, IDC_CHOOSER_NAME,
                                             IDC_CHOOSER_NAME);
        SetActiveField(m_pNameField);
    }
    if (preset.Flag(kOptionCombo)) {
        m_pOptionCombo = new CValueComboField(IDC_CHOOSER_OPTION, &m_nOptionValue);
        AddField(m_pOptionCombo);
        m_pOptionLabel = new CZVStaticField(IDC_CHOOSER_OPTION_LABEL);
        AddField(m_pOptionLabel);
    }
    if (preset.Flag(kStatusFilter)) {
        // The combo writes the chosen entry's data to m_nStatusValue, and FillFileList filters by
        // that variable, not by the combo.
        m_pStatusCombo = new CValueComboField(IDC_CHOOSER_STATUS, &m_nStatusValue);
        AddField(m_pStatusCombo);
        m_pStatusCombo->AddHandler<EVT_SELCHANGE>(this, &CFileSelector::OnStatusChanged, IDC_CHOOSER_STATUS,
                                                  IDC_CHOOSER_STATUS);
        for (const SStatusItem& item : m_StatusItems)
            m_pStatusCombo->AddItem(item.strText, item.nData, item.bSelected);
    }
    if (preset.Flag(kTextField)) {
        m_pTextField = new CZVTextEditField(IDC_CHOOSER_TEXT, &m_strText, 51, EDIT_PRINTABLE | EDIT_EMPTY_ALLOWED, 0, 0);
        AddField(m_pTextField);
        m_pTextLabel = new CZVStaticField(IDC_CHOOSER_TEXT_LABEL);
        AddField(m_pTextLabel);
        // These two kinds still get the field and its label, but hidden, so the pointers are set
        // for them too.
        if (preset.m_nKind == 3 || preset.m_nKind == 4) {
            m_pTextField->Hide();
            m_pTextLabel->Hide();
        }
    }
    if (preset.Flag(kFolderField)) {
        m_pFolderField = new CZVDirSelectEditField(IDC_CHOOSER_FOLDER, &m_strFolderField);
        AddField(m_pFolderField);
        m_pFolderField->AddHandler<EVT_COMMIT>(this, &CFileSelector::OnFolderCommitted, IDC_CHOOSER_FOLDER,
                                               IDC_CHOOSER_FOLDER);
    }
    if (preset.Flag(kDeveloperRadio)) {
        m_pLocationRadio = new CZVRadioField(IDC_CHOOSER_USER_LOCATION, IDC_CHOOSER_DEVELOPER_LOCATION,
                                             &m_nDeveloperLocation);
        AddField(m_pLocationRadio);
        m_pLocationRadio->AddHandler<EVT_SELCHANGE>(this, &CFileSelector::OnDeveloperLocationChanged,
                                                    IDC_CHOOSER_USER_LOCATION, IDC_CHOOSER_DEVELOPER_LOCATION);
    }
    if (preset.Flag(kCommentField)) {
        m_pCommentField = new CZVTextEditField(IDC_CHOOSER_COMMENT, &m_strComment, 4096, EDIT_MULTILINE_TEXT, 0, 0);
        AddField(m_pCommentField);
    }
    m_pListField = new CZVListCtrlField(IDC_CHOOSER_LIST, preset.Flag(kMultipleFiles), CompareFileRows);
    AddField(m_pListField);
    m_pListField->AddHandler<EVT_SELCHANGE>(this, &CFileSelector::OnSelectionChanged, IDC_CHOOSER_LIST,
                                            IDC_CHOOSER_LIST);
    m_pListField->AddHandler<EVT_DBLCLK>(this, &CFileSelector::OnItemDoubleClicked, IDC_CHOOSER_LIST,
                                         IDC_CHOOSER_LIST);
    // Column and direction come from the stored data location, and OnOKProcessing writes them back
    // there. Without a location the list starts on column 0, ascending.
    m_pListField->SetSortState(m_pDataLocation ? static_cast<int>(m_pDataLocation->GetSortColumn()) : 0,
                               m_pDataLocation ? m_pDataLocation->GetSortAscending() != 0 : true);
    // The destination sub-editor of flag 0 joins the form once the report
    // output's destination record can attach itself to a form.
}

// The field object exists from CreateFormFields on, its window only later. Code that touches rows
// asks here first, since without a window there are none to read or delete.
bool CFileSelector::HasListWindow() const
{
    return m_pListField && m_pListField->GetWindow();
}

// m_strFolder may name a library file instead of a folder. The library is then listed as a file;
// anything else is turned into a pure directory spec without a file name.
CFileSpec CFileSelector::ListingSpec() const
{
    const CFileSpec asFile(m_strFolder);
    if (IsLibraryFile(asFile))
        return asFile;
    CFileSpec folder;
    folder.SetDirectoryPath(m_strFolder);
    return folder;
}

// ---- attaching and listing ------------------------------------------------------------------

bool CFileSelector::AttachFields()
{
    // Without a view window there is nothing to fill, so the base class does all the work and its
    // result is passed on.
    if (!GetViewWindow())
        return CZVBaseView::AttachFields();
    CZVBaseView::AttachFields();
    // The column count guards against inserting the columns a second time if the fields are
    // attached again.
    if (m_pListField && m_pListField->GetWindow() && m_pListField->GetColumnCount() == 0) {
        static const int kWidths[] = {13, 25, 15, 8, 10, 25};
        // Runs parallel to kWidths and to the column ids. The index i picks the width and the
        // title while nColumn counts only the columns present: with the status column off and the
        // model column on, i is 4 for the model, its title id is 3880 and its position is 3.
        const bool bPresent[] = {true, true, true, m_pPreset->Flag(kStatusFilter), m_pPreset->Flag(kModelColumn),
                                 m_pPreset->Flag(kAttribute9Column)};
        int nColumn = 0;
        for (int i = 0; i < 6; ++i)
            if (bPresent[i])
                m_pListField->InsertColumn(nColumn++, CStr(static_cast<UINT>(IDS_COLUMN_FILE + i)), kWidths[i]);
    }
    if (m_pStatusCombo && m_pStatusCombo->GetWindow()) {
        // Looks for the status stored in the data location. If no entry carries it, the last entry
        // with data 0, which FillFileList takes as "no particular status", is selected instead.
        const LONG nWanted = m_pDataLocation ? m_pDataLocation->GetStatus() : 0;
        int nFound = -1;
        int nLastAll = -1;
        for (int i = 0; i < m_pStatusCombo->GetItemCount(); ++i) {
            const LONG nData = m_pStatusCombo->GetItemData(i);
            if (nFound < 0 && nData == nWanted)
                nFound = i;
            if (nData == 0)
                nLastAll = i;
        }
        if (nFound >= 0) {
            m_pStatusCombo->SetSelection(nFound, true);
            // Set together with the selection because the listing below filters by this variable.
            m_nStatusValue = nWanted;
        } else if (nLastAll >= 0) {
            m_pStatusCombo->SetSelection(nLastAll, true);
            m_nStatusValue = 0;
        }
    }
    RefreshFileList();
    // OnSelectionChanged clears m_bTakeAll and may replace the name. A start spec with wildcards
    // skips it, so a request to take all matching files is kept.
    if (!m_StartSpec.HasWildcards())
        OnSelectionChanged(nullptr);
    // Refills the list under the status just selected and stores that status in the data location.
    if (m_pStatusCombo && m_pStatusCombo->GetItemCount() > 0)
        OnStatusChanged(nullptr);
    if (!GetActiveField() && m_pListField)
        m_pListField->SetFocus();
    // The dialog may hold the option controls even when the preset made no field for them; they
    // are hidden so that no dead control is shown.
    if (!m_pOptionCombo && GetDlgItem(IDC_CHOOSER_OPTION)) {
        ShowControl(IDC_CHOOSER_OPTION, SW_HIDE);
        if (GetDlgItem(IDC_CHOOSER_OPTION_EXTRA))
            ShowControl(IDC_CHOOSER_OPTION_EXTRA, SW_HIDE);
    }
    return false;
}

// Reads the folder anew and then refills the list. With no file manager or an empty folder the
// entries stay cleared and the list comes out empty. A change of filter or mask alone needs just
// FillFileList, which works on the entries already read.
void CFileSelector::RefreshFileList()
{
    if (HasListWindow())
        m_pListField->DeleteAllItems();   // the rows point into the entries
    m_FolderEntries.clear();
    CFileManager* pManager = GetFileManager();
    if (pManager && !m_strFolder.IsEmpty())
        (void)pManager->GetFileLists(ListingSpec(), m_FolderEntries, m_IncludeValues, m_ExclusionValues);
    // The status texts are looked up once per reading, so that later refills can reuse them.
    if (m_pPreset && m_pPreset->Flag(kStatusFilter))
        for (SFileListEntry& entry : m_FolderEntries)
            entry.m_strStatusText = GetStatusText(static_cast<WORD>(entry.m_nStatus));
    if (HasListWindow()) {
        FillFileList();
        m_pListField->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
}

// Rebuilds the rows from m_FolderEntries without reading the folder. An entry has to pass the
// status filter, the name mask and, in secured mode, the grouping of series, in that order.
void CFileSelector::FillFileList()
{
    const bool bSecured = IsOptionKeyOn(kOptionKeySecuredMode);
    // Descending order by name brings the members of a series together with the highest first, and
    // that one becomes the row: of run03, run02 and run01 only run03 is shown. The sort moves
    // entries between slots, so rows made earlier no longer match their pointers and are deleted
    // below.
    if (bSecured)
        std::stable_sort(m_FolderEntries.begin(), m_FolderEntries.end(),
                         [](const SFileListEntry& a, const SFileListEntry& b) {
                             return b.m_strFileName.Collate(a.m_strFileName.GetString()) < 0;
                         });
    if (!GetViewWindow() || !HasListWindow())
        return;
    // The field is disabled while rows are deleted and added; the state it had before is restored
    // at the end.
    const bool bWasEnabled = m_pListField->SetEnabled(false);
    m_pListField->DeleteAllItems();
    const CFileSpec pattern(m_strMask);
    const bool bStatusFilter = m_pPreset && m_pPreset->Flag(kStatusFilter);
    bool bHaveGroup = false;
    CStr strGroup;
    for (std::size_t i = 0; i < m_FolderEntries.size(); ++i) {
        SFileListEntry& entry = m_FolderEntries[i];
        if (bStatusFilter) {
            const auto nStatus = static_cast<LONG>(static_cast<WORD>(entry.m_nStatus));
            // Skipped before the other tests, so such a file stays out even when the filter shows
            // all statuses.
            if (entry.m_nStatus == kHiddenStatus)
                continue;
            // A chosen status has to match exactly.
            if (m_nStatusValue != 0 && m_nStatusValue != nStatus)
                continue;
            // With no particular status chosen, the mask decides by bits: with mask 12, status 8
            // stays because 8 & 12 is 8, while status 2 gives 0 and is dropped. A mask of 0 lets
            // all through.
            if (m_nStatusValue == 0 && m_nStatusMask != 0 && (nStatus & m_nStatusMask) == 0)
                continue;
        }
        if (!CFileSpec(entry.m_strFileName).MatchesName(pattern))
            continue;
        // Grouping comes after the filters, so a filtered-out file cannot stand for its series: if
        // run03 is dropped above, run02 becomes the row.
        if (bSecured) {
            // A series of names that differ only in their last two
            // characters is one row; a shorter name is a row of its own.
            const CStr base = CFileSpec(entry.m_strFileName).GetName();
            if (base.GetLength() >= 2) {
                const CStr group = base.Left(base.GetLength() - 2);
                if (bHaveGroup && group.Collate(strGroup.GetString()) == 0)
                    continue;
                strGroup = group;
                bHaveGroup = true;
            } else {
                bHaveGroup = false;
            }
        }
        AddFileItem(entry, static_cast<int>(i));
    }
    // Sorting waits until all rows are in. The OK button is updated last because its state depends
    // on the row count and the selection.
    m_pListField->Sort();
    m_pListField->SetEnabled(bWasEnabled);
    UpdateOKButton();
}

void CFileSelector::AddFileItem(SFileListEntry& entry, int /*nIndex*/)
{
    // The row keeps the address of the entry inside m_FolderEntries. That vector must therefore
    // not grow, shrink or be reordered while rows are in use; delete the rows first.
    const int nRow = m_pListField->InsertItem(m_pListField->GetItemCount(), entry.m_strFileName.GetString(),
                                              reinterpret_cast<LPARAM>(&entry));
    if (nRow < 0)
        return;
    m_pListField->SetItemText(nRow, 1, entry.m_strDescription.GetString());
    // Selects the row that bears the current name, so a choice is found again after a refill.
    if (entry.m_strFileName == m_strFileName) {
        entry.m_bSelected = 1;
        m_pListField->EnsureVisible(nRow, FALSE);
    }
    m_pListField->SetItemState(nRow, entry.m_bSelected ? LVIS_SELECTED : 0, LVIS_SELECTED);
    CDateTime modified(entry.m_tModified);
    m_pListField->SetItemText(nRow, 2, modified.GetDateTimeText().GetString());
    // The optional columns are filled in the order in which AttachFields inserted them, each
    // taking the next free position. A new column has to be added in both places.
    int nColumn = 3;
    if (m_pPreset->Flag(kStatusFilter))
        m_pListField->SetItemText(nRow, nColumn++, entry.m_strStatusText.GetString());
    if (m_pPreset->Flag(kModelColumn))
        m_pListField->SetItemText(nRow, nColumn++, entry.m_strTypeName.GetString());
    if (m_pPreset->Flag(kAttribute9Column))
        m_pListField->SetItemText(nRow, nColumn++, entry.m_strAttribute9.GetString());
}

// Moves the chooser to the directory of the spec and rereads it. True means the folder changed or
// the spec named none; false means it does not exist or is already the current one, so a caller
// that must tell these two apart has to test for existence itself.
bool CFileSelector::SetDirectory(const CFileSpec& spec)
{
    if (spec.GetDriveDirectory().IsEmpty())
        return true;
    CFileSpec folder;
    folder.SetDirectoryPath(spec.GetDriveDirectory());
    if (!folder.DriveExists() || !folder.DirectoryExists())
        return false;
    if (folder.GetDriveDirectory() == m_strFolder)
        return false;
    m_strFolder = folder.GetDriveDirectory();
    RefreshFileList();
    return true;
}

void CFileSelector::UpdateOKButton()
{
    if (!m_pOKField)
        return;
    const int nRows = HasListWindow() ? m_pListField->GetItemCount() : 0;
    const UINT nSelected = HasListWindow() ? m_pListField->GetSelectedCount() : 0;
    // A selected row is enough, and so is a non-empty list when all its files are to be taken.
    bool bEnable = nSelected > 0 || (nRows > 0 && m_bTakeAll);
    if (!bEnable) {
        CFileSpec spec;
        spec.SetDirectoryPath(m_strFolder);
        spec.SetFileName(m_strFileName);
        // The name is completed as OnOKProcessing does it for a typed name: "abc" with a start
        // spec ending in ".dat" is tested as "abc.dat". Kinds 3 and 4 enable the button whatever
        // the name.
        if (spec.GetExtension().IsEmpty())
            spec.SetExtension(m_StartSpec.GetExtension());
        const LONG kind = m_pPreset ? m_pPreset->m_nKind : 0;
        bEnable = spec.IsValidName() || kind == 3 || kind == 4;
    }
    m_pOKField->Enable(bEnable);
}

// ---- handlers -------------------------------------------------------------------------------

int CFileSelector::OnStatusChanged(zEvent* /*pEvt*/)
{
    FillFileList();
    if (m_pDataLocation && m_pStatusCombo) {
        const int nIndex = m_pStatusCombo->GetSelection();
        if (nIndex >= 0)
            m_pDataLocation->SetStatus(m_pStatusCombo->GetItemData(nIndex));
    }
    return 1;
}

int CFileSelector::OnFolderCommitted(zEvent* /*pEvt*/)
{
    if (!m_pFolderField)
        return 1;
    m_pFolderField->UpdateFromValue();
    CFileSpec folder;
    folder.SetDirectoryPath(m_strFolderField);
    const CFileSpec asFile(m_strFolderField);
    SetDirectory(IsLibraryFile(asFile) ? asFile : folder);
    return 1;
}

int CFileSelector::OnSelectionChanged(zEvent* /*pEvt*/)
{
    // Any change of selection ends the "take all" state; from then on the selected rows or the
    // name decide.
    m_bTakeAll = 0;
    if (HasListWindow()) {
        const UINT nSelected = m_pListField->GetSelectedCount();
        if (nSelected == 1) {
            const int nRow = m_pListField->GetNextItem(-1, LVNI_SELECTED);
            m_strFileName = CStr(m_pListField->GetItemText(nRow, 0));
        } else if (nSelected > 1) {
            // Several files do not fit in one name, so the mask stands in for them. Its wildcards
            // are what lead OnOKProcessing to collect the selected rows. With nothing selected the
            // name stays as it is.
            m_strFileName = m_strMask;
        }
        if (m_pNameField)
            m_pNameField->UpdateFromValue();
    }
    UpdateOKButton();
    return 1;
}

int CFileSelector::OnItemDoubleClicked(zEvent* pEvt)
{
    if (HasListWindow() && m_pListField->GetSelectedCount() > 0)
        OnOK();
    else
        OnSelectionChanged(pEvt);
    return 1;
}

// Takes over what was typed as a name: a path moves the chooser to its folder, a pattern becomes
// the new list mask, and a plain name is kept for the OK check. OnOKProcessing also calls it when
// the name field is still active.
int CFileSelector::OnNameCommitted(zEvent* /*pEvt*/)
{
    if (HasSlashAfterFirst(m_strFileName)) {
        // A path: its folder goes to the folder field, which takes it over
        // as if the user had left it for the OK button.
        const CFileSpec typed(m_strFileName);
        m_strFileName = typed.GetFileName();
        if (m_pFolderField) {
            m_pFolderField->SetFolderText(typed.GetDriveDirectory());
            // On a bad folder the handler stops here, leaving the current folder and its list in
            // place.
            if (m_pFolderField->HasError())
                return 1;
            // SetDirectory also gives false for the folder already shown, so the handler gives up
            // only if the directory really does not exist.
            OnFolderCommitted(nullptr);
        } else if (!SetDirectory(typed) && !CFileSpec(typed.GetDriveDirectory()).DirectoryExists()) {
            return 1;
        }
        if (m_pNameField)
            m_pNameField->UpdateFromValue();
    }
    // A name that is already a row needs no new mask and leaves the selection alone.
    if (HasListWindow())
        for (int i = 0; i < m_pListField->GetItemCount(); ++i)
            if (CStr(m_pListField->GetItemText(i, 0)) == m_strFileName)
                return 1;
    // The typed name matches no row, so an old selection must not be taken for the choice when OK
    // is pressed.
    if (HasListWindow())
        m_pListField->ClearSelection(-1);
    CFileSpec spec;
    spec.SetDirectoryPath(m_strFolder);
    spec.SetFileNameFromPath(m_strFileName);
    m_strFileName = spec.GetFileName();
    if (m_pNameField)
        m_pNameField->UpdateFromValue();
    bool bRefill = false;
    // Typing "*.txt" while the mask is "*.dat" makes "*.txt" the mask and asks for a refill.
    if (m_strMask != m_strFileName && spec.HasWildcards()) {
        m_strMask = spec.GetFileName();
        bRefill = true;
    }
    // The refill is requested whatever SetDirectory returns, so entering the same pattern again
    // also rebuilds the rows.
    if (!spec.GetDriveDirectory().IsEmpty() && spec.HasWildcards()) {
        SetDirectory(spec);
        bRefill = true;
    }
    // FillFileList updates the OK button itself; without a refill it has to be done here.
    if (bRefill)
        FillFileList();
    else
        UpdateOKButton();
    return 1;
}

int CFileSelector::OnDeveloperLocationChanged(zEvent* /*pEvt*/)
{
    return 1;
}

bool CFileSelector::AddChosenItem(int nRow)
{
    if (!HasListWindow() || nRow < 0 || nRow >= m_pListField->GetItemCount())
        return false;
    // Folder and name are simply joined, so the folder text has to end with its separator.
    m_SelectedFiles.push_back(RowFolder(nRow) + CStr(m_pListField->GetItemText(nRow, 0)));
    return true;
}

// Reads the entry behind the row, so nRow must be a valid row and m_FolderEntries must still be
// filled. An entry without a folder of its own falls back to m_strFolder.
CStr CFileSelector::RowFolder(int nRow) const
{
    // A library lists the files of several folders: each row keeps its own.
    const auto* pEntry = reinterpret_cast<const SFileListEntry*>(m_pListField->GetItemData(nRow));
    return pEntry && !pEntry->m_strFolder.IsEmpty() ? pEntry->m_strFolder : m_strFolder;
}

// ---- OK and Cancel --------------------------------------------------------------------------

void CFileSelector::OnOK()
{
    CZVField* pActive = GetActiveField();
    // Noted before the base class runs, because the field may no longer report itself as modified
    // by the time OnOKProcessing looks.
    m_bActiveModifiedAtOK = pActive && pActive->IsModified();
    CZVFormDialog::OnOK();
}

// Turns the form's state into m_SelectedFiles. Returning false keeps the form open, so the rows
// and entries are released only after the checks have passed.
bool CFileSelector::OnOKProcessing()
{
    if (m_pDataLocation && m_pListField) {
        m_pDataLocation->SetSortColumn(m_pListField->GetSortColumn());
        m_pDataLocation->SetSortAscending(m_pListField->GetSortFlag() ? 1 : 0);
    }
    if (m_pFolderField && m_pFolderField->GetWindow() && m_pFolderField->Validate() != FIELD_VALID)
        return false;
    CZVField* pActive = GetActiveField();
    if (pActive && (m_bActiveModifiedAtOK || pActive->IsModified())) {
        if (pActive->IsModified())
            pActive->Commit();
        if (pActive == m_pNameField) {
            OnNameCommitted(nullptr);
            // A pattern is not a choice: OnNameCommitted has used it to filter the list, and the
            // form stays open for the user to pick a file.
            if ((m_strFolder + m_strFileName).Find(u'*') >= 0 || (m_strFolder + m_strFileName).Find(u'?') >= 0)
                return false;
        }
    }
    m_bActiveModifiedAtOK = false;

    // A name taken from the list is the name the folder holds, with its
    // spaces and backslashes; a typed one is tidied.
    bool bListed = false;
    int nListedRow = -1;
    // A single selected row counts as the source of the name only if its text still equals
    // m_strFileName; otherwise the name is treated as typed.
    if (HasListWindow() && m_pListField->GetSelectedCount() == 1) {
        nListedRow = m_pListField->GetNextItem(-1, LVNI_SELECTED);
        bListed = CStr(m_pListField->GetItemText(nListedRow, 0)) == m_strFileName;
    }
    m_strFolder.Trim();
    if (!bListed)
        m_strFileName.Trim();
    m_strText.Trim();
    m_SelectedFiles.clear();
    CFileSpec spec;
    spec.SetDirectoryPath(bListed ? RowFolder(nListedRow) : m_strFolder);
    // A listed name is joined to its folder as it stands and gets no extension added; a typed one
    // without an extension takes that of the start spec.
    if (bListed && !spec.GetDriveDirectory().IsEmpty()) {
        spec = CFileSpec(spec.GetDriveDirectory() + m_strFileName);
    } else {
        spec.SetFileName(m_strFileName);
        if (spec.GetExtension().IsEmpty())
            spec.SetExtension(m_StartSpec.GetExtension());
    }

    const UINT nSelected = HasListWindow() ? m_pListField->GetSelectedCount() : 0;
    const int nRows = HasListWindow() ? m_pListField->GetItemCount() : 0;
    // Wildcards in the name together with a selection mean "the selected rows". Without the
    // multiple-files flag the loop stops after the first of them.
    if (nSelected > 0 && CFileSpec(m_strFileName).HasWildcards()) {
        const bool bAll = m_pPreset->Flag(kMultipleFiles);
        for (int nRow = m_pListField->GetNextItem(-1, LVNI_SELECTED); nRow >= 0;
             nRow = m_pListField->GetNextItem(nRow, LVNI_SELECTED)) {
            if (!AddChosenItem(nRow))
                return false;
            if (!bAll)
                break;
        }
    } else if (m_bTakeAll && nRows > 0) {
        for (int nRow = 0; nRow < nRows; ++nRow)
            AddChosenItem(nRow);
    } else {
        if (!spec.IsValidName())
            return false;
        // The name may have been typed and so never have passed the list's filter, hence the
        // file's own status is read. A file that does not exist is left to CheckFirstChosen.
        if (m_pPreset->Flag(kStatusFilter) && spec.Exists()) {
            CFileManager* pManager = GetFileManager();
            CSubsetFile* pFile =
                pManager ? pManager->Open(nullptr, spec, Hub::ACCESS_READ_NO_CACHE, false, NSubsetFile::ACCESS_READ)
                         : nullptr;
            if (pFile && !pFile->IsValid()) {
                // Not a data file of this program: it cannot be opened either.
                pManager->Release(nullptr, pFile);
                pFile = nullptr;
            }
            if (!pFile) {
                LogPostError(FormatToStr(MakeFormatFromId(IDS_FILE_NOT_OPENED) % spec.GetFileName()),
                             GetSafeHwnd() ? static_cast<CWnd*>(this) : nullptr);
                return false;
            }
            // The status is stored as decimal text in attribute 3. Text without a number gives 0,
            // which any mask other than 0 refuses.
            const auto nStatus = static_cast<WORD>(std::wcstol(pFile->GetAttribute(3).ToWide().c_str(), nullptr, 10));
            // Released before the status is judged, so a refusal does not leave the file open.
            pManager->Release(nullptr, pFile);
            if (m_nStatusMask != 0 && (m_nStatusMask & nStatus) == 0) {
                const UINT nMessage = nStatus == 8 ? IDS_ENTERED_NOT_ACCEPTED : IDS_STATUS_NOT_ACCEPTED;
                LogPostError(FormatToStr(MakeFormatFromId(nMessage) % spec.GetFileName()),
                             GetSafeHwnd() ? static_cast<CWnd*>(this) : nullptr);
                return false;
            }
        }
        m_SelectedFiles.push_back(spec.GetPath());
    }

    // If the check of the first file fails, the whole choice is dropped, so that no refused file
    // remains in m_SelectedFiles.
    if (!m_SelectedFiles.empty() && !CheckFirstChosen()) {
        m_SelectedFiles.clear();
        return false;
    }

    // Rows go before the entries they point to.
    if (HasListWindow())
        m_pListField->DeleteAllItems();
    m_FolderEntries.clear();
    if (m_pDataLocation)
        m_pDataLocation->SetFolder(m_strFolder);
    return true;
}

// Decides by existence, preset flags and kind, and looks at the first file alone. The caller has
// to make sure that m_SelectedFiles is not empty.
bool CFileSelector::CheckFirstChosen()
{
    const CFileSpec first(m_SelectedFiles.front());
    const LONG kind = m_pPreset->m_nKind;
    void* pParent = GetSafeHwnd() ? static_cast<CWnd*>(this) : nullptr;
    if (first.Exists()) {
        // Kinds below 14 accept an existing file at once. From 14 on it is accepted only if the
        // preset has the overwrite prompt and the user answers yes; without that flag no question
        // is asked and the answer is no.
        if (kind < 14)
            return true;
        return m_pPreset->Flag(kOverwritePrompt) &&
               LogAskYesNo(FormatToStr(MakeFormatFromId(IDS_OVERWRITE) % first.GetPath()), pParent) == LOG_ANSWER_YES;
    }
    if (m_pPreset->Flag(kMustExist)) {
        LogPostError(FormatToStr(MakeFormatFromId(IDS_MUST_EXIST) % first.GetPath()), pParent);
        return false;
    }
    // For these kinds a missing file needs the user's consent; the remaining kinds accept the new
    // name without asking.
    if (kind == 3 || kind == 4)
        return LogAskYesNo(FormatToStr(MakeFormatFromId(IDS_CHOOSE_MISSING) % first.GetFileName()), pParent) ==
               LOG_ANSWER_YES;
    return true;
}

bool CFileSelector::OnCancelProcessing()
{
    if (HasListWindow())
        m_pListField->DeleteAllItems();
    m_FolderEntries.clear();
    // Puts back the saved report destination, so changes made while the form was open are dropped.
    m_ReportDest = m_SavedReportDest;
    return true;
}
