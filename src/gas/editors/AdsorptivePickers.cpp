/*
 * Fills three kinds of combo box from the adsorptive folder and turns the user's choice back into
 * a record, a formula or a new name. The folder is read through ListFolder, and names that fail
 * IsAdsorptiveFile are dropped. Each item then carries a number that leads back to its entry, path
 * or formula, and an entry standing for the current name carries a negative one. The first two
 * combos fill their window from lists they already hold, while the bound combo reads the folder
 * again on each Fill. Events are switched off while a list is rebuilt, and their earlier state is
 * put back afterwards.
 */
#include "gas/editors/AdsorptivePickers.h"

#include "core/Logger.h"
#include "gas/GasAdsAdsorptiveData.h"
#include "gas/editors/AdsorptiveEditors.h"
#include "platform/ui/Wnd.h"
#include "storage/FileManager.h"
#include "storage/SubsetFile.h"

namespace {

// Item data of the entry that stands for the current name. Being negative, it cannot collide with
// an index into the file entries, which start at 0.
constexpr LONG kOwnEntry = -1;
constexpr LONG kOpenRead = 3;
constexpr LONG kOpenEditable = 10;

bool IsAdsorptiveFile(const CStr& strFileName)
{
    // The extension is tested with and without its dot, so either form from GetExtension is
    // accepted: n2.adp passes, N2.FPI does not.
    return CFileSpec(strFileName).GetExtension().CompareNoCase(CStr(u".ADP")) == 0 ||
           CFileSpec(strFileName).GetExtension().CompareNoCase(CStr(u"ADP")) == 0;
}

// The folder the pickers list, as the file lists want it.
CFileSpec ListingOf(const CStr& strFolder)
{
    const CFileSpec asFile(strFolder);
    // A library path is itself what gets listed and passes unchanged; a plain folder goes into the
    // directory part, with no file name set.
    if (IsLibraryFile(asFile))
        return asFile;
    CFileSpec listing;
    listing.SetDirectoryPath(strFolder);
    return listing;
}

CStr AdsorptiveBrowsePath()
{
    // Without a location the path is empty, which ListFolder answers with an empty list.
    CDataLocation* pLocation = GetAdsorptiveLocation();
    return pLocation ? pLocation->GetBrowsePath() : CStr();
}

std::vector<SFileListEntry> ListFolder(const CStr& strFolder)
{
    std::vector<SFileListEntry> entries;
    // The result of the listing call is dropped, so callers work with whatever entries came back
    // and get no reason when there are none.
    CFileManager* pManager = GetFileManager();
    if (pManager && !strFolder.IsEmpty())
        (void)pManager->GetFileLists(ListingOf(strFolder), entries, CFAttrValueList(), CFAttrValueList());
    return entries;
}

// A record read from the adsorptive file, or null (with the reason posted
// when `report`) when the file holds no readable adsorptive.
std::unique_ptr<CGasAdsAdsorptiveData> ReadAdsorptive(const CFileSpec& spec, LONG mode, bool report)
{
    auto pRecord = std::make_unique<CGasAdsAdsorptiveData>(GetFileManager(), spec, mode,
                                                           CGasAdsAdsorptiveData::kDataId, CStr(u"N2"));
    // Attaching to a missing file or to one without the record leaves the
    // defaults: reading the record once more tells.
    if (pRecord->IsValid() && pRecord->LoadFromFile(CFileSpec(), mode))
        return pRecord;
    if (report) {
        // A failure without an error code of its own is posted as ERR_NOT_FOUND, so the message
        // still carries a reason.
        const int nError = pRecord->GetFileError();
        LogPostErrorCode(nError != 0 ? nError : NSubsetFile::ERR_NOT_FOUND, spec);
    }
    return nullptr;
}

} // namespace

std::vector<CFileSpec> ListAdsorptiveFiles()
{
    std::vector<CFileSpec> files;
    // Folder and file name are joined directly, so m_strFolder has to end with its separator.
    for (const SFileListEntry& entry : ListFolder(AdsorptiveBrowsePath()))
        if (IsAdsorptiveFile(entry.m_strFileName))
            files.emplace_back(entry.m_strFolder + entry.m_strFileName);
    return files;
}

// ---- CAdsorptiveComboBox ---------------------------------------------------------------------

CAdsorptiveComboBox::CAdsorptiveComboBox(UINT nID, const CStr& strCurrentName) : CZVComboBoxField(nID)
{
    // The folder is read only here. Later calls of Fill choose among these entries, so a file
    // added to the folder meanwhile does not appear.
    m_Entries = ListFolder(AdsorptiveBrowsePath());
    Fill(strCurrentName);
}

// Defined here because the header only forward-declares CGasAdsAdsorptiveData, and the unique_ptr
// member needs the complete type to delete it.
CAdsorptiveComboBox::~CAdsorptiveComboBox() = default;

void CAdsorptiveComboBox::Fill(const CStr& strCurrentName)
{
    // The earlier setting is remembered and not simply switched on at the end, so a caller that
    // has events off already keeps them off.
    const bool bEnabled = CEventServer::IsEnabled();
    CEventServer::SetEnabled(false);
    int nMatch = -1;
    if (!strCurrentName.IsEmpty())
        for (size_t i = 0; i < m_Entries.size(); ++i)
            if (IsAdsorptiveFile(m_Entries[i].m_strFileName) && m_Entries[i].m_strDescription == strCurrentName)
                nMatch = static_cast<int>(i);
    m_Items.clear();
    // The added entry's file name has no ADP extension, so the loop below passes over it and the
    // name is not listed twice. It goes to the end of m_Entries, which leaves the indexes of the
    // files unchanged.
    if (nMatch < 0) {
        SFileListEntry entry;
        entry.m_strFileName = CStr(u"**default**");
        entry.m_strDescription = strCurrentName;
        m_Entries.push_back(entry);
        m_Items.push_back({strCurrentName, kOwnEntry, true});
    }
    // The item data is the index into m_Entries and not the position in the list. With N2.ADP,
    // TEST.TXT and AR.ADP held and one of the files matching, the items at positions 0 and 1 carry
    // 0 and 2.
    for (size_t i = 0; i < m_Entries.size(); ++i)
        if (IsAdsorptiveFile(m_Entries[i].m_strFileName))
            m_Items.push_back({m_Entries[i].m_strDescription, static_cast<LONG>(i), static_cast<int>(i) == nMatch});
    // Unlike nMatch, this is a position in the list: 0 for the name's own item, which stands
    // first.
    m_nChosen = -1;
    for (size_t i = 0; i < m_Items.size(); ++i)
        if (m_Items[i].bSelected)
            m_nChosen = static_cast<int>(i);
    if (GetWindow())
        AddItems();
    CEventServer::SetEnabled(bEnabled);
}

void CAdsorptiveComboBox::AddItems()
{
    ResetContent();
    for (const SItem& item : m_Items)
        AddItem(item.strText, item.nData, item.bSelected);
    SetSelection(m_nChosen, true);
}

void CAdsorptiveComboBox::UpdateFromValue()
{
    if (GetWindow())
        SetSelection(m_nChosen, true);
}

bool CAdsorptiveComboBox::Attach(CZVBaseView* pView)
{
    // Sampled before the base call, since only the step from no window to a window fills the list.
    // A repeated attach keeps the items and the selection.
    const bool bHad = GetWindow() != nullptr;
    const bool bResult = CZVListBoxBase::Attach(pView);
    if (bResult && !bHad) {
        const bool bEnabled = CEventServer::IsEnabled();
        CEventServer::SetEnabled(false);
        AddItems();
        CEventServer::SetEnabled(bEnabled);
    }
    return bResult;
}

bool CAdsorptiveComboBox::HasNoFile()
{
    const int nSelected = GetSelection();
    return nSelected < 0 || GetItemData(nSelected) < 0;
}

// The record is read on first demand and kept, so repeated calls for the same name return the same
// object. Asking for another file frees the held record, and a pointer from an earlier call must
// not be used after that.
CGasAdsAdsorptiveData* CAdsorptiveComboBox::GetSelectedAdsorptive()
{
    const int nSelected = GetSelection();
    m_nChosen = nSelected;
    if (nSelected < 0)
        return nullptr;
    const LONG nData = GetItemData(nSelected);
    if (nData < 0)
        return nullptr;
    if (m_pPicked && m_pPicked->GetName() == GetItemText(nSelected))
        return m_pPicked.get();
    m_pPicked.reset();
    if (nData >= static_cast<LONG>(m_Entries.size()))
        return nullptr;
    const SFileListEntry& entry = m_Entries[static_cast<size_t>(nData)];
    CFileSpec spec(entry.m_strFolder + entry.m_strFileName);
    if (spec.GetExtension().IsEmpty())
        spec.SetExtension(u"ADP");
    auto pRecord = std::make_unique<CGasAdsAdsorptiveData>(GetFileManager(), spec, kOpenRead,
                                                           CGasAdsAdsorptiveData::kDataId, CStr(u"N2"));
    if (!pRecord->IsValid())
        return nullptr;
    m_pPicked = std::move(pRecord);
    return m_pPicked.get();
}

// ---- GasList and GasComboBox ----------------------------------------------------------------

int GasList::AddUnique(const CStr& strText)
{
    // The first spelling stays: once N2 is held, adding n2 returns 0 and changes nothing.
    for (const CStr& text : m_Texts)
        if (text.CompareNoCase(strText) == 0)
            return 0;
    m_Texts.push_back(strText);
    return 1;
}

const CStr& GasList::GetAt(int nIndex) const
{
    // A negative index gives the empty text too. The reference points into the list, so it must
    // not be kept across a later AddUnique, which may move the texts.
    return nIndex >= 0 && nIndex < GetCount() ? m_Texts[static_cast<size_t>(nIndex)] : m_Empty;
}

// The base receives the address of m_strBound before that member is constructed, so its
// constructor must not read the text.
GasComboBox::GasComboBox(UINT nID, const CStr& strCurrentFormula)
    : CComboAddBrowseCtrl(nID, &m_strBound, GetAdsorptiveLocation(), CStr(u"*.ADP")), m_strFormula(strCurrentFormula)
{
    LoadFormulas(AdsorptiveBrowsePath());
}

GasComboBox::GasComboBox(UINT nID, const GasList& list, const CStr& strCurrentFormula)
    : CComboAddBrowseCtrl(nID, &m_strBound, GetAdsorptiveLocation(), CStr(u"*.ADP")),
      m_List(list),
      m_strFormula(strCurrentFormula)
{
}

GasComboBox::~GasComboBox() = default;

// Adds to m_List without clearing it, so formulas of several folders can be gathered. The window's
// list is not refreshed here.
void GasComboBox::LoadFormulas(const CStr& strFolder)
{
    CFileManager* pManager = GetFileManager();
    if (!pManager)
        return;
    for (const SFileListEntry& entry : ListFolder(strFolder)) {
        if (!IsAdsorptiveFile(entry.m_strFileName))
            continue;
        // The formula comes from a file attribute, so no record has to be built for each file; a
        // file without one is left out.
        const CStr formula = pManager->GetAttributeText(CFileSpec(entry.m_strFolder + entry.m_strFileName),
                                                        CGasAdsAdsorptiveData::kFormulaAttribute);
        if (!formula.IsEmpty())
            m_List.AddUnique(formula);
    }
}

void GasComboBox::AddFormulaItems()
{
    // AddItem refuses a text that m_Shown holds, so without this reset a refill of the emptied
    // window would add no formulas.
    m_Shown = GasList();
    m_nChosen = -1;
    const int nCount = m_List.GetCount();
    for (int i = 0; i < nCount; ++i) {
        const bool bCurrent = m_List.GetAt(i).CompareNoCase(m_strFormula) == 0;
        if (AddItem(m_List.GetAt(i), i, bCurrent) >= 0 && bCurrent)
            m_nChosen = GetItemCount() - 1;
    }
    AddBrowseEntry();
    SetSelection(m_nChosen, true);
}

void GasComboBox::UpdateFromValue()
{
    if (GetWindow())
        SetSelection(m_nChosen, true);
}

bool GasComboBox::Attach(CZVBaseView* pView)
{
    const bool bHad = GetWindow() != nullptr;
    const bool bResult = CZVListBoxBase::Attach(pView);
    if (bResult && !bHad) {
        const bool bEnabled = CEventServer::IsEnabled();
        CEventServer::SetEnabled(false);
        ResetContent();
        AddFormulaItems();
        CEventServer::SetEnabled(bEnabled);
    }
    return bResult;
}

int GasComboBox::AddItem(const CStr& strText, LONG nData, bool bSelect)
{
    // The browse entry is no formula; every formula is listed once.
    const bool bBrowse = strText == GetBrowseText() || strText == CStr(kBullet) + GetBrowseText();
    if (!bBrowse) {
        // The refusal happens before the base is called, so a duplicate never reaches the window.
        if (!m_Shown.AddUnique(strText))
            return -1;
        // A text taken from m_List itself is found there and nothing is appended, so the reference
        // stays good for the base call below. A text from elsewhere joins the list and is offered
        // again at the next fill.
        m_List.AddUnique(strText);
    }
    return CComboAddBrowseCtrl::AddItem(strText, nData, bSelect);
}

// ---- CLocalAdsorptiveCombo ------------------------------------------------------------------

CLocalAdsorptiveCombo::CLocalAdsorptiveCombo(UINT nID, CGasAdsAdsorptiveData* pRecord)
    : CComboAddBrowseCtrl(nID, &m_strName, GetAdsorptiveLocation(), CStr(u"*.ADP")),
      m_pRecord(pRecord),
      m_pLocalCopy(pRecord ? std::make_unique<CGasAdsAdsorptiveData>(*pRecord) : nullptr)
{
    // A null record is accepted: there is then no copy, the name stays empty, and restoring,
    // picking and renaming do nothing.
    if (m_pRecord)
        m_strName = m_pRecord->GetName();
}

CLocalAdsorptiveCombo::~CLocalAdsorptiveCombo() = default;

void CLocalAdsorptiveCombo::RestoreOwner()
{
    // The copy is left unchanged by picks and renames, so one call undoes all of them. The list is
    // not refilled here.
    if (m_pRecord && m_pLocalCopy)
        m_pRecord->Assign(*m_pLocalCopy);
}

bool CLocalAdsorptiveCombo::Attach(CZVBaseView* pView)
{
    CZVListBoxBase::Attach(pView);
    Fill();
    return true;
}

void CLocalAdsorptiveCombo::Fill()
{
    const bool bEnabled = CEventServer::IsEnabled();
    CEventServer::SetEnabled(false);
    ResetContent();
    m_strName = m_pRecord ? m_pRecord->GetName() : CStr();
    m_EntryPaths.clear();
    AddItem(m_strName, kOwnEntry, true);
    // Slot 0 holds an empty path for the record's own entry, so the files start at 1: with two
    // files the items carry -1, 1 and 2, and each file's number is its index in m_EntryPaths.
    m_EntryPaths.push_back(CStr());
    CFileManager* pManager = GetFileManager();
    for (const SFileListEntry& entry : ListFolder(AdsorptiveBrowsePath())) {
        if (!IsAdsorptiveFile(entry.m_strFileName))
            continue;
        const CStr path = entry.m_strFolder + entry.m_strFileName;
        const CStr name = pManager ? pManager->GetAttributeText(CFileSpec(path), 4) : entry.m_strDescription;
        // Every file, the one of the record's own name too: its own entry
        // keeps the record's properties, the file's entry takes the file's
        // (an adsorptive file updated since the record was taken).
        m_EntryPaths.push_back(path);
        AddItem(name, static_cast<LONG>(m_EntryPaths.size() - 1), false);
    }
    AddBrowseEntry();
    CEventServer::SetEnabled(bEnabled);
}

void CLocalAdsorptiveCombo::UpdateFromValue()
{
    CWnd* pWindow = GetWindow();
    // Redrawing is off while the list is emptied and refilled, and the Invalidate below then
    // paints the finished list.
    if (pWindow)
        pWindow->SetRedraw(FALSE);
    Fill();
    if (pWindow && m_pRecord)
        SelectString(m_pRecord->GetName(), true);
    if (pWindow) {
        pWindow->SetRedraw(TRUE);
        pWindow->Invalidate();
    }
    CComboAddBrowseCtrl::UpdateFromValue();
}

bool CLocalAdsorptiveCombo::OnSelChange()
{
    // Browsing can change the selection, so it is handled before the selection is read.
    HandleBrowse();
    const int nSelected = GetSelection();
    if (nSelected < 0)
        return false;
    const LONG nData = GetItemData(nSelected);
    if (nData < 0 || nData >= static_cast<LONG>(m_EntryPaths.size()) || m_EntryPaths[static_cast<size_t>(nData)].IsEmpty())
        return false;
    // The path is copied into the CFileSpec before Fill clears m_EntryPaths. Fill also runs after
    // a failed pick, which selects the record's own entry again; after a good one that entry bears
    // the new name.
    const bool bPicked = PickFile(CFileSpec(m_EntryPaths[static_cast<size_t>(nData)]));
    Fill();
    if (!bPicked)
        return false;
    MarkViewModified();
    return true;
}

bool CLocalAdsorptiveCombo::PickFile(const CFileSpec& spec)
{
    if (!m_pRecord)
        return false;
    // The file is read into a separate record first, so a failed read leaves the bound record as
    // it was. The values are then copied over, which keeps the bound object, and pointers to it,
    // in place.
    std::unique_ptr<CGasAdsAdsorptiveData> pPicked = ReadAdsorptive(spec, kOpenEditable, true);
    if (!pPicked)
        return false;
    m_pRecord->Assign(*pPicked);
    pPicked.reset();
    if (m_bResetModel)
        m_pRecord->ResetFluidPropertyModel();
    return true;
}

void CLocalAdsorptiveCombo::CommitText()
{
    if (m_pRecord && GetWindow())
        m_pRecord->SetName(GetEditText());
}

bool CLocalAdsorptiveCombo::Commit()
{
    if (!CZVComboBoxField::Commit())
        return false;
    const int nSelected = GetSelection();
    // A typed text (no entry selected, or the record's own entry edited)
    // renames the record.
    if (nSelected < 0 || GetItemData(nSelected) == kOwnEntry)
        CommitText();
    return true;
}

void CLocalAdsorptiveCombo::StoreSelection()
{
    // The bound text follows the record, not the list.
    if (m_pRecord)
        m_strName = m_pRecord->GetName();
}

bool CLocalAdsorptiveCombo::Refresh(bool bForce)
{
    // False tells that the list was rebuilt, true that it was left alone.
    if (bForce || FoldersChanged()) {
        Fill();
        return false;
    }
    return true;
}
