/*
 * Runs the dialogs that maintain the sample repository, a tree of category and subcategory folders
 * with numbers as names, which a map ties to readable labels. A shared base dialog offers the
 * map's levels in two linked combo boxes; on it rest the editor that adds a level and the one that
 * rebuilds a folder's cache. The level name editor instead works on the captions and on the
 * private settings. Each dialog builds its own map object, and the editors that change the map
 * save it in QueryOK. The functions at the end run the dialogs modally.
 */
#include "ui/RepositoryEditors.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>

#include "core/DataLocation.h"
#include "core/Defaults.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "core/SettingsFile.h"
#include "core/SystemLog.h"
#include "platform/ui/ResourceData.h"
#include "storage/FAttrDirectory.h"
#include "storage/FileManager.h"
#include "storage/FileSubsystem.h"
#include "storage/RepositoryMap.h"
#include "ui/PrivateSettings.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVNumericEditField.h"
#include "ui/ZVStaticField.h"
#include "ui/ZVTextEditField.h"

namespace {

// String ids.
constexpr UINT IDS_NOT_IN_REPOSITORY = 3740;
constexpr UINT IDS_FOLDER_NOT_CREATED = 4874;
constexpr UINT IDS_ASK_REBUILD = 4881;
constexpr UINT IDS_CACHE_REBUILT = 4920;
constexpr UINT IDS_REBUILD_REFUSED = 4921;
constexpr UINT IDS_LEVEL_ADDED = 4926;

// The repository's samples lie in this folder of the repository location.
const char16_t* const kSampleFolder = u"sample";
// The file mask of the folder whose cache is rebuilt.
const char16_t* const kSampleMask = u"*.SMP";
// Folder numbers have eight digits.
constexpr unsigned long kLastFolderNumber = 99999999UL;

// Settings keys of section "private".
const char16_t* const kPromptKeys[4] = {u"Prompt1", u"Prompt2", u"Prompt3", u"Prompt4"};
const char16_t* const kOmit2Key = u"Omit2";
const char16_t* const kOmit3Key = u"Omit3";
const char16_t* const kOmit4Key = u"Omit4";
const char16_t* const kUserParameterKeys[3] = {u"UserParameter1", u"UserParameter2", u"UserParameter3"};
const char16_t* const kOmitUserParamKeys[3] = {u"OmitUserParam1", u"OmitUserParam2", u"OmitUserParam3"};
const char16_t* const kYes = u"Yes";
const char16_t* const kNo = u"No";

// A key's text, at most 128 characters.
CStr ReadKey(const CSettingsFile& settings, const char16_t* pszKey)
{
    CStr text;
    ProfileGetString(settings, SETTINGS_PRIVATE, CStr(pszKey), text, CLevelNameEditor::kMaxTextLength + 1, CStr());
    return text;
}

void WriteKey(const CSettingsFile& settings, const char16_t* pszKey, const CStr& text)
{
    // Longer texts are cut to the length that ReadKey takes back.
    ProfileWriteStringIdx(settings, SETTINGS_PRIVATE, CStr(pszKey), text.Left(CLevelNameEditor::kMaxTextLength));
}

// An omit key is set when it says "Yes" in any letter case.
WORD ReadOmitKey(const CSettingsFile& settings, const char16_t* pszKey, bool bEmptyIsSet)
{
    // A missing key reads as the empty default, so bEmptyIsSet decides for missing and empty keys
    // alike. A text other than yes, such as "1", counts as not set.
    const CStr text = ReadKey(settings, pszKey);
    if (text.IsEmpty())
        return bEmptyIsSet ? 1 : 0;
    return text.CompareNoCase(CStr(kYes)) == 0 ? 1 : 0;
}

void WriteOmitKey(const CSettingsFile& settings, const char16_t* pszKey, WORD nFlag)
{
    // A cleared flag is written out as "No" instead of an empty text, because an empty Omit4 key
    // would read back as set.
    WriteKey(settings, pszKey, CStr(nFlag != 0 ? kYes : kNo));
}

// Looks in the template's data and not in a window, so a constructor can ask before the dialog
// exists. An unknown template answers false.
bool TemplateHasControl(UINT nTemplateId, UINT nControlId)
{
    const platform::DialogTemplateData* pTemplate = platform::FindDialogTemplate(nTemplateId);
    if (pTemplate == nullptr)
        return false;
    for (unsigned i = 0; i < pTemplate->controlCount; ++i) {
        if (pTemplate->controls[i].id == static_cast<int>(nControlId))
            return true;
    }
    return false;
}

// Registers a new field with the view; the field registered under its id.
template <class Field>
Field* Register(CZVBaseView& view, Field* pField)
{
    // AddField answers the field that now stands under the id. If that is another one, the new
    // field is deleted and the registered one returned, or null when it has a different type.
    // Callers therefore test the result before they use it.
    CZVField* pRegistered = view.AddField(pField);
    if (pRegistered != pField) {
        delete pField;
        return dynamic_cast<Field*>(pRegistered);
    }
    return pField;
}

// The folder of the repository map: "sample" in the repository location.
CFileSpec RepositoryMapFolder()
{
    CStr folder;
    if (CFileSubsystem* pFiles = GetFileSubsystem())
        folder = pFiles->GetRepositoryLocation()->GetFolder();
    CFileSpec spec;
    // The two parts are joined as they are, so the location's folder has to end with a separator:
    // "/data/" gives "/data/sample".
    spec.SetDirectoryPath(folder + CStr(kSampleFolder));
    return spec;
}

CDataLocation* SamplesLocation()
{
    CFileSubsystem* pFiles = GetFileSubsystem();
    return pFiles != nullptr ? pFiles->GetSamplesLocation() : nullptr;
}

CFileManager* FileManager()
{
    CFileSubsystem* pFiles = GetFileSubsystem();
    return pFiles != nullptr ? pFiles->GetFileManager() : nullptr;
}

// A folder text without its final separators.
std::u16string WithoutTrailingSeparator(const CStr& folder)
{
    std::u16string text = folder.ToU16String();
    // Stopping at one character keeps the root "/" intact, while "/data/sample//" becomes
    // "/data/sample".
    while (text.size() > 1 && (text.back() == u'/' || text.back() == u'\\'))
        text.pop_back();
    return text;
}

CStr FolderNumber(unsigned long nNumber)
{
    char buffer[24];   // room for any unsigned long
    // Shorter numbers are filled with zeros on the left: 7 becomes "00000007". Names built this
    // way can be compared as texts with those on disk and in the map.
    std::snprintf(buffer, sizeof buffer, "%08lu", nNumber);
    return CStr::FromUtf8(buffer);
}

// The names of every entry of a folder (none when it cannot be read).
void CollectEntries(const std::u16string& folder, std::set<std::u16string>& names)
{
    // The calls that take an error code do not throw. A folder that cannot be opened skips the
    // loop, and an error on the way ends it with the names gathered so far.
    std::error_code ec;
    std::filesystem::directory_iterator it(std::filesystem::path(folder), ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        names.insert(it->path().filename().u16string());
}

// The lowest folder number from 1 on whose name is not taken; 0 when none.
unsigned long FirstFreeNumber(const std::set<std::u16string>& taken)
{
    // Each name taken can push the answer up by one at most.
    for (unsigned long n = 1; n <= kLastFolderNumber && n <= taken.size() + 1; ++n) {
        // With "00000001" and "00000003" taken, the loop may run up to 3 and answers 2. Entries
        // whose names are no folder numbers raise the bound but block no number.
        if (taken.count(FolderNumber(n).ToU16String()) == 0)
            return n;
    }
    return 0;
}

// Joins two texts with a blank when both hold something.
CStr JoinWithBlank(const CStr& first, const CStr& second)
{
    if (first.IsEmpty())
        return second;
    if (second.IsEmpty())
        return first;
    return first + CStr(u" ") + second;
}

__time64_t Now()
{
    return static_cast<__time64_t>(std::time(nullptr));
}

} // namespace

// ---- DSequenceNumber -------------------------------------------------------------------

HALDEN_FORMATTED_VALUE_BODY(DSequenceNumber, double)
TFormatter<double>& DSequenceNumber::Formatter()
{
    static TFormatter<double> s_formatter(0.0, 999999.0, 1.0, SNumberFormat(6, 0, SNumberFormat::FIXED),
                                          SNumberFormat(0, 0, SNumberFormat::FIXED), CUnitList());
    return s_formatter;
}

// ---- CRepositoryIndexCombo -------------------------------------------------------------

CRepositoryIndexCombo::CRepositoryIndexCombo(UINT nID, int* pIndex) : CZVComboBoxField(nID), m_pIndex(pIndex) {}

// The index is the level's position in the map and is kept as item data. The row cannot replace
// it, since the subcategory list leaves out levels without a label.
void CRepositoryIndexCombo::AddEntry(const CStr& strText, int nIndex)
{
    AddItem(strText, static_cast<LONG>(nIndex), false);
}

// Searches by the map's index, not by row. The bound variable is updated here directly, so callers
// can read it as soon as this returns and need not wait for a selection event. Without a match the
// selection and the variable stay as they were, and the answer is false.
bool CRepositoryIndexCombo::SelectIndex(int nIndex)
{
    const int nCount = GetItemCount();
    for (int i = 0; i < nCount; ++i) {
        if (GetItemData(i) == static_cast<LONG>(nIndex)) {
            SetSelection(i, true);
            StoreSelection();
            return true;
        }
    }
    return false;
}

void CRepositoryIndexCombo::Clear()
{
    ResetContent();
    // The index is reset along with the list, or it would still name a level that is no longer
    // offered.
    if (m_pIndex)
        *m_pIndex = -1;
}

bool CRepositoryIndexCombo::OnSelChange()
{
    StoreSelection();
    return true;
}

bool CRepositoryIndexCombo::Commit()
{
    // When the base refuses, the bound variable keeps its earlier value.
    if (!CZVComboBoxField::Commit())
        return false;
    StoreSelection();
    return true;
}

// Copies the map index of the selected row into the bound variable, and -1 when no row is
// selected. The dialogs rely on that negative value to recognise a missing choice.
void CRepositoryIndexCombo::StoreSelection()
{
    if (!m_pIndex)
        return;
    const int nSelection = GetSelection();
    *m_pIndex = nSelection >= 0 ? static_cast<int>(GetItemData(nSelection)) : -1;
}

// ---- CRepositoryLocationDialog ---------------------------------------------------------

CRepositoryLocationDialog::CRepositoryLocationDialog(CWnd* pParent, UINT nTemplateId, bool bKeepOKDisabled)
    : CMessageFormDlg(SCreate{nTemplateId, pParent, bKeepOKDisabled, CStr()})
    , m_pMap(std::make_unique<CRepositoryMap>(RepositoryMapFolder()))
{
    // The two combos write to m_nCategory and m_nSubcategory, and the rest of the dialog reads the
    // choice from these members.
    m_pCategoryCaption = Register(*this, new CZVStaticField(IDC_CATEGORY_CAPTION));
    m_pSubcategoryCaption = Register(*this, new CZVStaticField(IDC_SUBCATEGORY_CAPTION));
    m_pCategoryCombo = Register(*this, new CRepositoryIndexCombo(IDC_CATEGORY_COMBO, &m_nCategory));
    m_pSubcategoryCombo = Register(*this, new CRepositoryIndexCombo(IDC_SUBCATEGORY_COMBO, &m_nSubcategory));
    if (m_pCategoryCombo)
        m_pCategoryCombo->AddHandler<EVT_SELCHANGE>(this, &CRepositoryLocationDialog::OnCategoryChanged,
                                                    IDC_CATEGORY_COMBO, IDC_CATEGORY_COMBO);
}

CRepositoryLocationDialog::~CRepositoryLocationDialog() = default;

BOOL CRepositoryLocationDialog::OnInitDialog()
{
    const BOOL bResult = CMessageFormDlg::OnInitDialog();
    LocateCurrentFolder();
    return bResult;
}

// Fills the category list and selects the levels that match the current samples folder. If the map
// does not hold that folder, the user is told, the samples location is moved to the example path
// and the first category is selected. Without both combos just the captions are set.
void CRepositoryLocationDialog::LocateCurrentFolder()
{
    if (m_pCategoryCaption)
        m_pCategoryCaption->SetText(m_pMap->GetCategoryCaption());
    if (m_pSubcategoryCaption)
        m_pSubcategoryCaption->SetText(m_pMap->GetSubcategoryCaption());
    if (!m_pCategoryCombo || !m_pSubcategoryCombo)
        return;
    m_pCategoryCombo->Clear();
    for (WORD top = 0; top < m_pMap->GetTopLevelCount(); ++top)
        m_pCategoryCombo->AddEntry(m_pMap->GetTopLevel(top).GetLabel(), top);

    int nTop = 0;
    int nSub = 0;
    CDataLocation* pSamples = SamplesLocation();
    // The final separator is removed before the search, and without a samples location the search
    // runs with an empty text.
    const CStr folder(pSamples ? WithoutTrailingSeparator(pSamples->GetFolder()) : std::u16string());
    if (!m_pMap->FindLocation(folder, nTop, nSub)) {
        nTop = 0;
        nSub = 0;
        LogPostErrorId(IDS_NOT_IN_REPOSITORY);
        // The example path is written with the older separator; a path of
        // this system takes a backslash as part of a name.
        CStr example = CRepositoryMap::GetExamplePath();
        example.ReplaceChar(u'\\', u'/');
        if (CFileSubsystem* pFiles = GetFileSubsystem(); pFiles && pSamples)
            pSamples->SetFolder(pFiles->GetRepositoryLocation()->GetFolder() + CStr(kSampleFolder) + CStr(u"/") +
                                example);
    }
    // The order matters. SelectIndex sets m_nCategory, OnCategoryChanged reads it to build the
    // subcategory list and selects that list's first entry, and only then can nSub be chosen. If
    // level nSub has no label it is not in the list, and the first entry stays selected.
    m_pCategoryCombo->SelectIndex(nTop);
    OnCategoryChanged(nullptr);
    m_pSubcategoryCombo->SelectIndex(nSub);
}

// Rebuilds the subcategory list for the category in m_nCategory. It is also called directly with a
// null event, so it must not use the event.
int CRepositoryLocationDialog::OnCategoryChanged(zEvent* /*pEvt*/)
{
    if (!m_pSubcategoryCombo)
        return 1;
    // This sets m_nSubcategory to -1, which remains when the category is out of range or has no
    // labelled subcategory. The combo is then disabled.
    m_pSubcategoryCombo->Clear();
    if (m_nCategory >= 0 && m_nCategory < m_pMap->GetTopLevelCount()) {
        const CRepositoryMap::CSubLevelTable& subs =
            m_pMap->GetTopLevel(static_cast<WORD>(m_nCategory)).GetSubLevels();
        for (WORD sub = 0; sub < subs.GetCount(); ++sub) {
            const CStr& label = subs.GetAt(sub).GetLabel();
            if (!label.IsEmpty())
                m_pSubcategoryCombo->AddEntry(label, sub);
        }
    }
    if (m_pSubcategoryCombo->GetItemCount() > 0) {
        EnableField(IDC_SUBCATEGORY_COMBO, true);
        // The first entry need not be level 0. If level 0 has no label, the list may begin with
        // level 1, and its item data gives the 1 that SelectIndex looks for.
        m_pSubcategoryCombo->SelectIndex(static_cast<int>(m_pSubcategoryCombo->GetItemData(0)));
    } else {
        EnableField(IDC_SUBCATEGORY_COMBO, false);
    }
    return 1;
}

// ---- CRepositoryAddEditor --------------------------------------------------------------

CRepositoryAddEditor::CRepositoryAddEditor(CWnd* pParent)
    : CRepositoryLocationDialog(pParent, DialogId(kTemplateId), true)
{
    Register(*this, new CZVNumericEditField<double>(IDC_SEQUENCE_NUMBER, &m_SequenceNumber,
                                                    static_cast<int>(IDC_SEQUENCE_LABEL), 0));
    m_pCategoryLabel = Register(*this, new CZVTextEditField(IDC_CATEGORY_LABEL, &m_strCategoryLabel, kMaxLabelLength,
                                                            CZVTextEditField::kDefaultFlags, 0, 0));
    m_pSubcategoryLabel = Register(*this, new CZVTextEditField(IDC_SUBCATEGORY_LABEL, &m_strSubcategoryLabel,
                                                               kMaxLabelLength, CZVTextEditField::kDefaultFlags, 0, 0));
    // A commit of either label decides anew whether OK is available, since the rule looks at both
    // together.
    for (CZVTextEditField* pField : {m_pCategoryLabel, m_pSubcategoryLabel}) {
        if (pField)
            pField->AddHandler<EVT_COMMIT>(this, &CRepositoryAddEditor::OnLabelCommitted, pField->GetID(),
                                           pField->GetID());
    }
}

CRepositoryAddEditor::~CRepositoryAddEditor() = default;

BOOL CRepositoryAddEditor::OnInitDialog()
{
    const BOOL bResult = CRepositoryLocationDialog::OnInitDialog();
    // Follows the base call, which selects a category, so the first state of OK rests on the
    // category shown.
    UpdateOKState();
    return bResult;
}

int CRepositoryAddEditor::OnCategoryChanged(zEvent* pEvt)
{
    CRepositoryLocationDialog::OnCategoryChanged(pEvt);
    if (m_pCategoryLabel && m_nCategory >= 0 && m_nCategory < m_pMap->GetTopLevelCount()) {
        // The chosen category's label is offered as the text for the new level. Left as it is,
        // QueryOK adds a subcategory to that category; changed to a label the map does not know,
        // it makes a new category.
        m_pCategoryLabel->SetText(m_pMap->GetTopLevel(static_cast<WORD>(m_nCategory)).GetLabel());
        m_pCategoryLabel->Commit();
        UpdateOKState();
    }
    return 1;
}

int CRepositoryAddEditor::OnLabelCommitted(zEvent* /*pEvt*/)
{
    UpdateOKState();
    return 1;
}

// Commits the labels and sets OK from the result. The constructor asks the base to keep OK
// disabled, so the base does not enable the button, and this function and ClearFieldError have to
// do it.
bool CRepositoryAddEditor::UpdateOKState()
{
    for (CZVTextEditField* pField : {m_pCategoryLabel, m_pSubcategoryLabel}) {
        // A field without a window or with an invalid text is not committed, and its member string
        // keeps the earlier value.
        if (pField && pField->GetWindow() && pField->Validate() == FIELD_VALID)
            pField->Commit();
    }
    const bool bEnable = !AnyEnabledFieldHasError() && LabelsAllowOK();
    if (CZVButtonField* pOK = GetOKField())
        pOK->Enable(bEnable);
    return bEnable;
}

bool CRepositoryAddEditor::LabelsAllowOK()
{
    // The texts as they stand, committed or not.
    const auto text = [](CZVTextEditField* pField, const CStr& strStored) {
        return pField && pField->GetWindow() ? pField->GetText() : strStored;
    };
    const CStr strCategory = text(m_pCategoryLabel, m_strCategoryLabel);
    const CStr strSubcategory = text(m_pSubcategoryLabel, m_strSubcategoryLabel);
    // Both labels must hold something, and the pair must be new to the map. An existing category
    // with a new subcategory label passes.
    return !strCategory.IsEmpty() && !strSubcategory.IsEmpty() && !m_pMap->ContainsLabels(strCategory, strSubcategory);
}

void CRepositoryAddEditor::ClearFieldError(CZVField* pField)
{
    CRepositoryLocationDialog::ClearFieldError(pField);
    // OK stays with this dialog's rule: a field that is valid again enables
    // it only when the labels allow it too.
    if (AnyEnabledFieldHasError() || !GetViewWindow())
        return;
    const bool bEnable = LabelsAllowOK();
    if (CZVButtonField* pOK = GetOKField())
        pOK->Enable(bEnable);
    // CMessageFormDlg returns before it clears the status text while OK is kept disabled, so the
    // text is cleared here.
    if (bEnable)
        ShowMessage(CStr());
}

// Makes the folder of the new level first and enters the level in the map only when that worked,
// so that the map does not gain a level whose folder could not be made. A failure is posted as an
// error with the same description that the audit log gets on success.
bool CRepositoryAddEditor::QueryOK()
{
    if (!CRepositoryLocationDialog::QueryOK())
        return false;
    // This call also commits the labels, so the member strings used below hold the texts that are
    // on screen.
    if (!UpdateOKState())
        return false;

    // The category of that very label, when the map has one; a label that
    // only begins like another, or differs from it in letter case, is a new
    // category (the map tells labels apart by case too).
    int nTop = -1;
    // Stays empty for a new category, which is how MakeSequenceFolder knows that it has to number
    // one.
    CStr strCategoryFolder;
    for (WORD top = 0; top < m_pMap->GetTopLevelCount(); ++top) {
        if (m_pMap->GetTopLevel(top).GetLabel() == m_strCategoryLabel) {
            nTop = top;
            strCategoryFolder = m_pMap->GetTopLevel(top).GetFolder();
            break;
        }
    }
    if (m_pCategoryCombo && nTop >= 0)
        m_pCategoryCombo->SelectIndex(nTop);

    CStr strSubcategoryFolder;
    // Both folder names come back filled in, and the map entries below are made from them.
    const CFileSpec folder = MakeSequenceFolder(strCategoryFolder, strSubcategoryFolder);
    bool bSuccess = false;
    CFileManager* pManager = FileManager();
    if (!folder.IsEmpty() && pManager != nullptr) {
        // A new category's folder is made first: the file manager makes
        // only the last level of a folder.
        std::error_code ec;
        bool bMadeCategory = false;
        std::filesystem::path categoryPath;
        if (nTop < 0) {
            // For a new folder "/data/sample/00000003/00000001" the category path is
            // "/data/sample/00000003". The final separator has to go first, because parent_path of
            // a path that ends in one removes no more than that separator.
            const std::u16string sub = WithoutTrailingSeparator(folder.GetDriveDirectory());
            categoryPath = std::filesystem::path(sub).parent_path();
            // create_directory answers false for a folder that already exists, so the clean-up
            // below touches only a folder made by this call.
            bMadeCategory = std::filesystem::create_directory(categoryPath, ec) && !ec;
        }
        bSuccess = pManager->PrepareDirectory(folder);
        if (bSuccess) {
            double dFirst = DSequenceNumber::Formatter().ToDisplay(m_SequenceNumber.GetValue());
            dFirst = std::trunc(dFirst);
            // Written as a negated test so that a value that is not a number also becomes 0; it
            // would pass a plain "less than 0" test. An entry of 12.7 has become 12 by now.
            if (!(dFirst >= 0.0))
                dFirst = 0.0;
            if (CFAttrDirectory* pCache = pManager->GetDirectoryCache(folder))
                pCache->SetSequenceNumber(static_cast<LONG>(dFirst));
        } else if (bMadeCategory) {
            // Only an empty folder goes.
            std::filesystem::remove(categoryPath, ec);
        }
    }

    const CStr strDescription = FormatToStr(MakeFormat(CStr(u"%1% %2% %3% %4%")) % m_pMap->GetCategoryCaption() %
                                            m_strCategoryLabel % m_pMap->GetSubcategoryCaption() %
                                            m_strSubcategoryLabel);
    if (bSuccess) {
        // A known category receives just the subcategory. A new one is added first, and a negative
        // index from a refusal skips the subcategory and the log entry.
        const int nIndex = nTop >= 0 ? nTop : m_pMap->AddTopLevel(strCategoryFolder, m_strCategoryLabel);
        // The map posts its own message when it refuses a level; the audit
        // log records only what was added.
        if (nIndex >= 0 && m_pMap->AddSubLevel(nIndex, strSubcategoryFolder, m_strSubcategoryLabel) >= 0)
            SystemLogWrite(Now(), FormatToStr(MakeFormatFromId(IDS_LEVEL_ADDED) % strDescription));
    } else {
        LogPostError(FormatToStr(MakeFormatFromId(IDS_FOLDER_NOT_CREATED) % strDescription));
    }
    m_pMap->Save();
    return true;
}

// Chooses the folder for a new level without creating it. With a category folder given, it takes
// the lowest free number inside that folder; with an empty one, it takes a free number for the
// category and 1 for its subcategory. Both arguments are set just before the successful return. An
// empty result means that no root could be derived or no number was free, and leaves them
// unchanged.
CFileSpec CRepositoryAddEditor::MakeSequenceFolder(CStr& strCategoryFolder, CStr& strSubcategoryFolder)
{
    // The root: the samples folder without its last two components (a
    // separator in the first place does not count).
    CDataLocation* pSamples = SamplesLocation();
    const std::u16string samples = pSamples ? WithoutTrailingSeparator(pSamples->GetFolder()) : std::u16string();
    const std::size_t nLast = samples.find_last_of(u"/\\");
    if (nLast == std::u16string::npos || nLast == 0)
        return CFileSpec();
    const std::size_t nPrevious = samples.find_last_of(u"/\\", nLast - 1);
    if (nPrevious == std::u16string::npos || nPrevious == 0)
        return CFileSpec();
    // For samples in "/data/sample/00000002/00000005" nLast stands before the 5's folder and
    // nPrevious before the 2's folder, which makes the root "/data/sample".
    const std::u16string root = samples.substr(0, nPrevious);

    // Names taken: the entries of the folder the new one goes into and the
    // folders the map records there.
    std::set<std::u16string> taken;
    CStr strCategory = strCategoryFolder;
    CStr strSubcategory;
    std::u16string candidate;
    if (!strCategory.IsEmpty()) {
        const std::u16string parent = root + u"/" + strCategory.ToU16String();
        // Disk and map can differ: a folder may exist that the map does not know, and the map may
        // name one that is gone from disk. Counting both keeps a number from being given out
        // twice.
        CollectEntries(parent, taken);
        for (WORD top = 0; top < m_pMap->GetTopLevelCount(); ++top) {
            const CRepositoryMap::CTopLevel& level = m_pMap->GetTopLevel(top);
            // The comparison is by folder name, not by label, and the loop goes on after a match,
            // so that levels which share the folder all contribute their subfolders.
            if (level.GetFolder().ToU16String() != strCategory.ToU16String())
                continue;
            for (const CRepositoryMap::CFileMap& sub : level.GetSubLevels())
                taken.insert(sub.GetFolder().ToU16String());
        }
        const unsigned long nNumber = FirstFreeNumber(taken);
        if (nNumber == 0)
            return CFileSpec();
        strSubcategory = FolderNumber(nNumber);
        candidate = parent + u"/" + strSubcategory.ToU16String();
    } else {
        CollectEntries(root, taken);
        for (WORD top = 0; top < m_pMap->GetTopLevelCount(); ++top)
            taken.insert(m_pMap->GetTopLevel(top).GetFolder().ToU16String());
        const unsigned long nNumber = FirstFreeNumber(taken);
        if (nNumber == 0)
            return CFileSpec();
        strCategory = FolderNumber(nNumber);
        // The category's number is free on disk and in the map, so nothing can have taken number 1
        // below it.
        strSubcategory = FolderNumber(1);
        candidate = root + u"/" + strCategory.ToU16String() + u"/" + strSubcategory.ToU16String();
    }
    strCategoryFolder = strCategory;
    strSubcategoryFolder = strSubcategory;
    CFileSpec result;
    result.SetDirectoryPath(CStr(candidate));
    return result;
}

// ---- CLevelNameEditor ------------------------------------------------------------------

CLevelNameEditor::CLevelNameEditor(CWnd* pParent, UINT nTemplateId)
    : CMessageFormDlg(pParent, nTemplateId)
    , m_pMap(std::make_unique<CRepositoryMap>(RepositoryMapFolder()))
{
    // The same class serves two templates. Level 4 and the user parameters take part only when the
    // template has their controls, and QueryOK tests the same flags, so the settings keys of
    // absent controls are left alone.
    m_bHasLevel4 = TemplateHasControl(nTemplateId, IDC_PROMPT4);
    m_bHasOmit4 = TemplateHasControl(nTemplateId, IDC_OMIT4);
    m_bHasUserParameters = TemplateHasControl(nTemplateId, IDC_USER_PARAMETER1) ? 1 : 0;

    const CSettingsFile settings = NUiSettings::PrivateSettings();
    for (int i = 0; i < 3; ++i)
        m_strPrompts[i] = ReadKey(settings, kPromptKeys[i]);
    if (m_bHasLevel4)
        m_strPrompts[3] = ReadKey(settings, kPromptKeys[3]);
    // Levels 2 and 3 stay in use when their key is missing or empty.
    m_nOmit2 = ReadOmitKey(settings, kOmit2Key, false);
    m_nOmit3 = ReadOmitKey(settings, kOmit3Key, false);
    // A fourth level nobody named is left out.
    m_nOmit4 = ReadOmitKey(settings, kOmit4Key, true);
    if (m_bHasUserParameters) {
        for (int i = 0; i < 3; ++i)
            m_strUserParameters[i] = ReadKey(settings, kUserParameterKeys[i]);
        m_nOmitUserParam1 = ReadOmitKey(settings, kOmitUserParamKeys[0], false);
        m_nOmitUserParam2 = ReadOmitKey(settings, kOmitUserParamKeys[1], false);
        m_nOmitUserParam3 = ReadOmitKey(settings, kOmitUserParamKeys[2], false);
    }
    m_strCategoryCaption = m_pMap->GetCategoryCaption();
    m_strSubcategoryCaption = m_pMap->GetSubcategoryCaption();

    AddTextField(IDC_CATEGORY_CAPTION, &m_strCategoryCaption);
    AddTextField(IDC_SUBCATEGORY_CAPTION, &m_strSubcategoryCaption);
    AddTextField(IDC_PROMPT1, &m_strPrompts[0]);
    AddTextField(IDC_PROMPT2, &m_strPrompts[1]);
    AddCheckField(IDC_OMIT2, &m_nOmit2);
    AddTextField(IDC_PROMPT3, &m_strPrompts[2]);
    AddCheckField(IDC_OMIT3, &m_nOmit3);
    if (m_bHasLevel4)
        AddTextField(IDC_PROMPT4, &m_strPrompts[3]);
    if (m_bHasOmit4)
        AddCheckField(IDC_OMIT4, &m_nOmit4);
    if (m_bHasUserParameters) {
        AddTextField(IDC_USER_PARAMETER1, &m_strUserParameters[0]);
        AddCheckField(IDC_OMIT_USER_PARAMETER1, &m_nOmitUserParam1);
        AddTextField(IDC_USER_PARAMETER2, &m_strUserParameters[1]);
        AddCheckField(IDC_OMIT_USER_PARAMETER2, &m_nOmitUserParam2);
        AddTextField(IDC_USER_PARAMETER3, &m_strUserParameters[2]);
        AddCheckField(IDC_OMIT_USER_PARAMETER3, &m_nOmitUserParam3);
    }
}

CLevelNameEditor::~CLevelNameEditor() = default;

BOOL CLevelNameEditor::OnInitDialog()
{
    const BOOL bResult = CMessageFormDlg::OnInitDialog();
    if (CZVField* pField = FindField(IDC_CATEGORY_CAPTION))
        pField->SetText(m_pMap->GetCategoryCaption());
    if (CZVField* pField = FindField(IDC_SUBCATEGORY_CAPTION))
        pField->SetText(m_pMap->GetSubcategoryCaption());
    return bResult;
}

void CLevelNameEditor::AddTextField(UINT nID, CStr* pText)
{
    Register(*this, new CZVTextEditField(nID, pText, kMaxTextLength, CZVTextEditField::kDefaultFlags, 0, 0));
}

void CLevelNameEditor::AddCheckField(UINT nID, WORD* pFlag)
{
    Register(*this, new CZVCheckField(nID, pFlag));
}

// Takes the text from the box, committed or not, cut to the permitted length. When the template
// has no such field or its window does not exist, the stored text is the answer, so QueryOK can
// use the same steps for both templates.
CStr CLevelNameEditor::FieldText(UINT nID, const CStr& strStored)
{
    CZVField* pField = FindField(nID);
    if (pField == nullptr || pField->GetWindow() == nullptr)
        return strStored;
    return pField->GetText().Left(kMaxTextLength);
}

WORD CLevelNameEditor::FieldFlag(UINT nID, WORD nStored)
{
    // The cast gives null for a missing field and for one that is no check box, and the stored
    // flag is kept in both cases.
    auto* pField = dynamic_cast<CZVCheckField*>(FindField(nID));
    if (pField == nullptr || pField->GetWindow() == nullptr)
        return nStored;
    return pField->IsChecked() ? 1 : 0;
}

WORD CLevelNameEditor::GetOmitFlag(int nLevel) const
{
    // Level 1 has no flag of its own and, like a number out of range, answers 0.
    switch (nLevel) {
    case 2: return m_nOmit2;
    case 3: return m_nOmit3;
    case 4: return m_nOmit4;
    default: return 0;
    }
}

WORD CLevelNameEditor::GetOmitUserParamFlag(int nParam) const
{
    // Parameters count from 1, although the arrays of keys and names start at 0.
    switch (nParam) {
    case 1: return m_nOmitUserParam1;
    case 2: return m_nOmitUserParam2;
    case 3: return m_nOmitUserParam3;
    default: return 0;
    }
}

// Reads each value from its control into the member and writes it from there, so the members and
// the stored values agree afterwards. The captions go into the map, and the prompts and flags go
// into the private settings.
bool CLevelNameEditor::QueryOK()
{
    if (!CMessageFormDlg::QueryOK())
        return false;
    m_strCategoryCaption = FieldText(IDC_CATEGORY_CAPTION, m_strCategoryCaption);
    m_strSubcategoryCaption = FieldText(IDC_SUBCATEGORY_CAPTION, m_strSubcategoryCaption);
    m_pMap->SetCategoryCaption(m_strCategoryCaption);
    m_pMap->SetSubcategoryCaption(m_strSubcategoryCaption);
    m_pMap->Save();

    const CSettingsFile settings = NUiSettings::PrivateSettings();
    const UINT promptIds[4] = {IDC_PROMPT1, IDC_PROMPT2, IDC_PROMPT3, IDC_PROMPT4};
    for (int i = 0; i < (m_bHasLevel4 ? 4 : 3); ++i) {
        m_strPrompts[i] = FieldText(promptIds[i], m_strPrompts[i]);
        WriteKey(settings, kPromptKeys[i], m_strPrompts[i]);
    }
    m_nOmit2 = FieldFlag(IDC_OMIT2, m_nOmit2);
    m_nOmit3 = FieldFlag(IDC_OMIT3, m_nOmit3);
    WriteOmitKey(settings, kOmit2Key, m_nOmit2);
    WriteOmitKey(settings, kOmit3Key, m_nOmit3);
    // Without the check box the key must not be written: a missing Omit4 reads as set, and writing
    // it back would turn that default into a stored "Yes".
    if (m_bHasOmit4) {
        m_nOmit4 = FieldFlag(IDC_OMIT4, m_nOmit4);
        WriteOmitKey(settings, kOmit4Key, m_nOmit4);
    }
    if (m_bHasUserParameters) {
        const UINT nameIds[3] = {IDC_USER_PARAMETER1, IDC_USER_PARAMETER2, IDC_USER_PARAMETER3};
        // The flags are three separate members; the pointers let one loop handle them next to the
        // key and id tables.
        WORD* flags[3] = {&m_nOmitUserParam1, &m_nOmitUserParam2, &m_nOmitUserParam3};
        const UINT flagIds[3] = {IDC_OMIT_USER_PARAMETER1, IDC_OMIT_USER_PARAMETER2, IDC_OMIT_USER_PARAMETER3};
        for (int i = 0; i < 3; ++i) {
            m_strUserParameters[i] = FieldText(nameIds[i], m_strUserParameters[i]);
            WriteKey(settings, kUserParameterKeys[i], m_strUserParameters[i]);
        }
        for (int i = 0; i < 3; ++i) {
            *flags[i] = FieldFlag(flagIds[i], *flags[i]);
            WriteOmitKey(settings, kOmitUserParamKeys[i], *flags[i]);
        }
    }
    return true;
}

// ---- CCacheRebuildEditor ---------------------------------------------------------------

CCacheRebuildEditor::CCacheRebuildEditor(CWnd* pParent, const CStr& strUserName, const CStr& strAuditText)
    : CRepositoryLocationDialog(pParent, DialogId(kTemplateId), false)
    , m_strUserName(strUserName)
    , m_strAuditText(strAuditText)
{
}

CCacheRebuildEditor::~CCacheRebuildEditor() = default;

// Asks for confirmation, refreshes the chosen folder and records the rebuild in the system log. A
// missing choice or a "no" also returns true, so the dialog closes without a rebuild and without a
// log entry.
bool CCacheRebuildEditor::QueryOK()
{
    if (!CRepositoryLocationDialog::QueryOK())
        return false;
    // Without a chosen subcategory there is no folder to rebuild (the
    // repository's own folder is not one).
    if (m_nCategory < 0 || m_nCategory >= m_pMap->GetTopLevelCount() || m_nSubcategory < 0 ||
        m_nSubcategory >= m_pMap->GetTopLevel(static_cast<WORD>(m_nCategory)).GetSubLevels().GetCount())
        return true;
    CFileSpec folder = m_pMap->GetFolderSpec(static_cast<WORD>(m_nCategory), static_cast<WORD>(m_nSubcategory));
    // The mask takes the place of the file name, so one specification carries both folder and file
    // type. GetDriveDirectory below still gives the folder alone.
    folder.SetFileName(CStr(kSampleMask));
    if (LogAskYesNoId(IDS_ASK_REBUILD) != LOG_ANSWER_YES)
        return true;
    if (CFileManager* pManager = FileManager())
        pManager->RefreshDirectory(folder);
    const CStr strFolder(WithoutTrailingSeparator(folder.GetDriveDirectory()));
    const CStr strRebuilt = FormatToStr(MakeFormatFromId(IDS_CACHE_REBUILT) % m_strUserName % strFolder);
    // The verification's audit text comes first; if it is empty, the entry begins with the rebuild
    // message and has no leading blank.
    SystemLogWrite(Now(), JoinWithBlank(m_strAuditText, strRebuilt));
    return true;
}

// ---- user verification -----------------------------------------------------------------

IRepositoryUserVerification::~IRepositoryUserVerification() = default;

// ---- entry points ----------------------------------------------------------------------

bool RunRepositoryAddEditor(CWnd* pParent)
{
    auto pEditor = std::make_unique<CRepositoryAddEditor>(pParent);
    return pEditor->RunModal();
}

bool RunLevelNameEditor(CWnd* pParent, UINT nTemplateId)
{
    auto pEditor = std::make_unique<CLevelNameEditor>(pParent, nTemplateId);
    return pEditor->RunModal();
}

// Opens the rebuild dialog only after the verification has agreed, and a missing verification
// object counts as a refusal. The user name and audit text obtained here go to the dialog, which
// uses them in its log entry.
bool RunCacheRebuildCommand(CWnd* pParent, IRepositoryUserVerification* pVerification)
{
    if (pVerification == nullptr)
        return false;
    CStr strUserName;
    CStr strAuditText;
    CStr strRefusal;
    if (!pVerification->Verify(strUserName, strAuditText, strRefusal)) {
        // A refusal is recorded only when the verification gave a text for it; otherwise the
        // command ends without a log entry.
        if (!strRefusal.IsEmpty())
            SystemLogWrite(Now(), JoinWithBlank(strRefusal, CStr(IDS_REBUILD_REFUSED)));
        return false;
    }
    auto pEditor = std::make_unique<CCacheRebuildEditor>(pParent, strUserName, strAuditText);
    return pEditor->RunModal();
}

// Maps a menu command to its dialog. The verification is used for the cache rebuild alone. An
// unknown command answers false, as a refused rebuild does, so the result does not tell the two
// apart.
bool RunRepositoryCommand(UINT nCommand, CWnd* pParent, IRepositoryUserVerification* pVerification)
{
    switch (nCommand) {
    case ID_REPOSITORY_REBUILD_CACHE:
        return RunCacheRebuildCommand(pParent, pVerification);
    case ID_REPOSITORY_ADD_LEVEL:
        return RunRepositoryAddEditor(pParent);
    case ID_REPOSITORY_LEVEL_NAMES:
        // This command and the next open the same editor, and the template decides which fields it
        // shows and stores.
        return RunLevelNameEditor(pParent, DialogId(CLevelNameEditor::kTemplateId));
    case ID_REPOSITORY_USER_PARAMETERS:
        return RunLevelNameEditor(pParent, DialogId(CLevelNameEditor::kUserParameterTemplateId));
    default:
        return false;
    }
}
