/*
 * Runs the two-page wizard that creates a new method. The first page takes morphology and sample
 * class; choosing a class refills the second page with its soak temperature, adsorptives and
 * report choices. Next on the second page reads the fields into SMethodChoices, has NMethodSetup
 * fill a new CGasAdsMethod and hands it to an editor frame. m_Checked keeps the ticks while the
 * choice list is rebuilt, and the N2 adsorptive file must be found both for the pages to appear
 * and for a method to be made.
 */
#include "sample/editors/MethodWizard.h"

#include <utility>

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

#include "analysiscond/GasAdsAnalysisBackf.h"
#include "analysiscond/GasAdsAnalysisCond.h"
#include "analysiscond/GasAdsAnalysisPrep.h"
#include "analysiscond/PoAndTDC.h"
#include "core/DataLocation.h"
#include "core/Format.h"
#include "core/InstallHint.h"
#include "core/Logger.h"
#include "gas/GasAdsAdsorptiveData.h"
#include "platform/ui/Dialog.h"
#include "reports/framework/ReportOptions.h"
#include "sample/DegasCond.h"
#include "sample/GasAdsMethod.h"
#include "sample/GasAdsSmpInfo.h"
#include "sample/NewSampleIDControl.h"
#include "storage/FileAttributes.h"
#include "storage/FileListEntry.h"
#include "storage/FileManager.h"
#include "storage/FileSubsystem.h"
#include "ui/Container.h"
#include "ui/ContainerFrames.h"
#include "ui/DialogTemplateSize.h"
#include "ui/FileLibraries.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckListBoxField.h"
#include "ui/ZVListBoxField.h"
#include "ui/ZVNumericEditField.h"
#include "ui/ZVRadioField.h"
#include "ui/ZVStaticField.h"

namespace {

constexpr LONG kMethodLibrary = 3;
// The file kind of the data folder of samples.
// Without a methods library, methods go to the methods' data location,
// the folder the sample editors' method lists show.
constexpr int kMethodKind = 3;
constexpr LONG kAdsorptiveLibrary = 0;
constexpr short kAttrDescription = 4;
constexpr short kAttrGasName = 6;
constexpr LONG kEditMode = 4;
constexpr LONG kAdsorptiveReadMode = 3;
constexpr WORD kAdsorptiveDataId = 320;
// The kind attribute of adsorptive files.
constexpr const char16_t* kAdsorptiveKindText = u"AdsProp";

CFileManager* Manager()
{
    return GetFileManager();
}

CStr GasNameOf(const CFileSpec& spec)
{
    CFileManager* pManager = Manager();
    // Without a file manager the name is empty, which AdsorptiveKindOfName counts as ADS_OTHER.
    return pManager ? pManager->GetAttributeText(spec, kAttrGasName) : CStr();
}

// The adsorptive folder: the file subsystem's location of adsorptive files
// (the one the combo lists), else the adsorptives' own folder.
CStr AdsorptiveFolder()
{
    if (CFileSubsystem* pFiles = GetFileSubsystem())
        if (CDataLocation* pLocation = pFiles->GetFileTypeRecord(0))
            return pLocation->GetFolder();
    return CGasAdsAdsorptiveData::GetAdsorptiveFolder().GetPath();
}

// The "*.ADP" files of the adsorptive folder, by name, listed through the
// folder's attribute cache, which the listing brings up to date (the gas
// names come from it).
std::vector<CFileSpec> AdsorptiveFiles()
{
    std::vector<CFileSpec> files;
    CFileManager* pManager = Manager();
    const CStr folder = AdsorptiveFolder();
    // An empty list is the only sign of failure here; FindDefaultAdsorptive turns it into the
    // error message about the N2 file.
    if (pManager == nullptr || folder.IsEmpty())
        return files;
    CFileSpec listing;
    listing.SetDirectoryPath(folder);
    std::vector<SFileListEntry> entries;
    const CFAttrValueList adsorptives{CFAttrValue(FATTR_KIND, CStr(kAdsorptiveKindText))};
    (void)pManager->GetFileLists(listing, entries, adsorptives, CFAttrValueList());
    for (const SFileListEntry& entry : entries) {
        CFileSpec file(entry.m_strFolder + entry.m_strFileName);
        // The listing is asked for by the kind attribute, so the extension still has to be tested;
        // case is ignored.
        if (file.GetExtension().CompareNoCase(CStr(u".ADP")) == 0)
            files.push_back(file);
    }
    // Compares code units, so capitals sort before small letters. The order matters beyond
    // display: FindDefaultAdsorptive takes the first N2 file.
    std::sort(files.begin(), files.end(), [](const CFileSpec& a, const CFileSpec& b) {
        return a.GetPath().ToU16String() < b.GetPath().ToU16String();
    });
    return files;
}

} // namespace

// ---- adsorptive combo ---------------------------------------------------------------------------------

CMethodAdsorptiveCombo::CMethodAdsorptiveCombo(UINT nID, CStr* pText)
    : CFileSelectComboField(nID, nullptr, pText, CStr(u"*.ADP"), true, CStr())
{
    // Only the adsorptive folder's files: no browse entry.
    m_bBrowseEntry = false;
    m_pLocation = CFileSubsystem::GetDefaultLocation();
    if (CFileSubsystem* pFiles = GetFileSubsystem())
        m_pLocation = pFiles->GetFileTypeRecord(0);
}

CMethodAdsorptiveCombo::~CMethodAdsorptiveCombo() = default;

bool CMethodAdsorptiveCombo::AcceptFile(const CFileSpec& spec)
{
    // Under the limit a file whose gas name is empty or unknown is left out, as its kind is
    // ADS_OTHER.
    if (!m_bLimit)
        return true;
    const int nKind = NMethodSetup::AdsorptiveKindOfName(GasNameOf(spec));
    return nKind == NMethodSetup::ADS_N2 || nKind == NMethodSetup::ADS_KR;
}

void CMethodAdsorptiveCombo::Populate()
{
    CFileManager* pManager = Manager();
    for (const CFileSpec& file : AdsorptiveFiles()) {
        if (!AcceptFile(file))
            continue;
        // The current adsorptive's file is the current entry: each
        // adsorptive is listed once.
        const CStr text = pManager ? pManager->GetAttributeText(file, kAttrDescription) : CStr();
        // A file without a description appears under its file name, so no entry is blank.
        AddFileEntry(file.GetPath(), text.IsEmpty() ? file.GetName() : text, false);
    }
}

bool CMethodAdsorptiveCombo::GetChosenFile(CFileSpec& spec)
{
    const int nSel = GetSelection();
    if (nSel < 0)
        return false;
    // The item data is an index into m_EntryPaths, not the item's position. An item whose data is
    // negative or past the end stands for no file: with three paths, 3 is refused.
    const LONG nEntry = GetItemData(nSel);
    if (nEntry < 0 || static_cast<std::size_t>(nEntry) >= m_EntryPaths.size())
        return false;
    spec = CFileSpec(m_EntryPaths[static_cast<std::size_t>(nEntry)]);
    return true;
}

void CMethodAdsorptiveCombo::SetLimit(bool bLimit)
{
    // Set before the refresh, because AcceptFile reads it when the entries are chosen.
    m_bLimit = bLimit;
    Refresh(true);
}

// ---- pages --------------------------------------------------------------------------------------------

CMethodView::CMethodView(CMethodWizard* pWizard, UINT nFormId) : CZVFormView(pWizard, nFormId), m_pWizard(pWizard)
{
    auto addButton = [this](UINT nID, int (CMethodView::*handler)(zEvent*)) {
        // Both pages use this constructor, so a button is wired only if the page's form has it.
        if (!GetDlgItem(static_cast<int>(nID)))
            return;
        auto* pButton = new CZVButtonField(nID);
        AddField(pButton);
        pButton->AddHandler<EVT_CLICK>(this, handler, nID);
    };
    addButton(IDCANCEL, &CMethodView::OnClose);
    addButton(IDC_WIZARD_BACK, &CMethodView::OnBack);
    addButton(IDOK, &CMethodView::OnNext);
}

CMethodView::~CMethodView() = default;

int CMethodView::OnClose(zEvent* /*pEvt*/)
{
    // Posted, so that the button's handler has returned before the frame and its pages are closed.
    if (m_pWizard)
        m_pWizard->PostMessage(WM_CLOSE);
    return 0;
}

int CMethodView::OnBack(zEvent* /*pEvt*/)
{
    if (m_pWizard)
        m_pWizard->GoBack();
    return 0;
}

int CMethodView::OnNext(zEvent* /*pEvt*/)
{
    if (m_pWizard)
        m_pWizard->GoNext();
    return 0;
}

// ---- the wizard ---------------------------------------------------------------------------------------

CMethodWizard::CMethodWizard() : m_SoakTemp(300.0)
{
    // Every choice starts ticked, so a class shown for the first time has all it offers checked.
    m_Checked.fill(true);
}

CMethodWizard::~CMethodWizard() = default;

// Settles the folder first, then puts the method file mask in as the name and lets
// MakeNewSampleFileSpec work out the file. Its answer is the result.
bool CMethodWizard::GetMethodFileSpec(CFileSpec& spec)
{
    CStr folder;
    if (IsShellLibraryAvailable(kMethodLibrary)) {
        std::vector<CFileSpec> folders;
        GetShellLibraryFolders(CFileSpec(GetLibraryPath(kMethodLibrary)), folders);
        // With a methods library in use there is no falling back to the data folder: a library
        // without folders ends the attempt.
        if (folders.empty()) {
            LogPostErrorId(IDS_NO_METHOD_FOLDER);
            return false;
        }
        folder = folders.front().GetPath();
    } else {
        CDataLocation* pData = nullptr;
        if (CFileSubsystem* pFiles = GetFileSubsystem())
            pData = pFiles->GetFileTypeRecord(kMethodKind);
        if (!pData)
            pData = CFileSubsystem::GetDefaultLocation();
        if (pData)
            folder = pData->GetFolder();
    }
    spec = CFileSpec();
    spec.SetDirectoryPath(folder);
    spec.SetFileName(CGasAdsMethod::kFileMask);
    return MakeNewSampleFileSpec(spec, nullptr, nullptr);
}

bool CMethodWizard::FindDefaultAdsorptive(CFileSpec& spec, CStr& text)
{
    for (const CFileSpec& file : AdsorptiveFiles()) {
        // The first match in path order wins. When none matches, spec and text keep what the
        // caller had in them.
        if (GasNameOf(file) == CStr(u"N2")) {
            spec = file;
            CFileManager* pManager = Manager();
            text = pManager ? pManager->GetAttributeText(file, kAttrDescription) : CStr();
            return true;
        }
    }
    LogPostErrorId(IsShellLibraryAvailable(kAdsorptiveLibrary) ? IDS_NO_N2_LIBRARY : IDS_NO_N2_FOLDER);
    LogMissingInstallFile(IDS_WHERE_ADSORPTIVES, AdsorptiveFolder());
    return false;
}

bool CMethodWizard::CreateViews()
{
    CFileSpec methodSpec;
    // The method's file is only tried here; CreateMethod asks for it again at the end. The
    // adsorptive found is kept, as its text is bound to the combo of page 2. On failure no page is
    // made, which is why other methods test their field and page pointers.
    if (!GetMethodFileSpec(methodSpec) || !FindDefaultAdsorptive(m_DefaultAdsorptive, m_AdsorptiveText))
        return true;   // usable, but not shown
    SetWindowText(CStr(IDS_WIZARD_TITLE).ToU16String());
    if (!CDialogTemplateSize(IDD_WIZARD_CLASS).IsValid())
        return false;
    m_pPages[0] = new CMethodView(this, IDD_WIZARD_CLASS);
    CMethodView& page1 = *m_pPages[0];
    page1.AddField(new CZVRadioField(IDC_MORPHOLOGY_FIRST, IDC_MORPHOLOGY_LAST, &m_eMorphology));
    m_pClassList = new CZVListBoxField(IDC_CLASS_LIST);
    page1.AddField(m_pClassList);
    page1.AttachFields();
    for (int n = 0; n < NMethodSetup::kClassCount; ++n) {
        // The class names are consecutive string resources. The class number goes into the item
        // data, where GetSampleClass reads it back.
        const int nItem = m_pClassList->AddString(CStr(static_cast<UINT>(IDS_CLASS_FIRST + n)));
        m_pClassList->SetItemData(nItem, n);
    }
    m_pClassList->AddHandler<EVT_SELCHANGE>(this, &CMethodWizard::OnClassSelected, IDC_CLASS_LIST);
    AddView(&page1);
    if (!CDialogTemplateSize(IDD_WIZARD_REPORTS).IsValid())
        return false;
    m_pPages[1] = new CMethodView(this, IDD_WIZARD_REPORTS);
    CMethodView& page2 = *m_pPages[1];
    m_pSoakField = new CZVNumericEditField<double>(IDC_SOAK_TEMP, &m_SoakTemp, IDC_SOAK_TEMP_LABEL,
                                                   IDC_SOAK_TEMP_UNIT);
    page2.AddField(m_pSoakField);
    m_pClassText = new CZVStaticField(IDC_CLASS_TEXT);
    page2.AddField(m_pClassText);
    m_pAdsorptive = new CMethodAdsorptiveCombo(IDC_ADSORPTIVE_COMBO, &m_AdsorptiveText);
    page2.AddField(m_pAdsorptive);
    m_pAdsorptive->AddHandler<EVT_SELCHANGE>(this, &CMethodWizard::OnAdsorptiveSelected, IDC_ADSORPTIVE_COMBO);
    m_pChoiceList = new CZVCheckListBoxField(IDC_REPORT_CHOICES);
    page2.AddField(m_pChoiceList);
    page2.AttachFields();
    AddView(&page2);
    // Done only now, since OnClassSelected returns at once while the fields of page 2 are missing.
    // The direct call fills that page for class 0 without waiting for a selection event.
    m_pClassList->SetSelection(0, true);
    OnClassSelected(nullptr);
    page2.ShowWindow(SW_HIDE);
    FitToPages();
    ShowWindow(SW_SHOW);
    BringWindowToTop();
    return true;
}

void CMethodWizard::FitToPages()
{
    const CSize pageSize = platform::TemplateSizeInPixels(IDD_WIZARD_CLASS);
    CRect outer;
    GetWindowRect(&outer);
    CRect inner;
    GetClientRect(&inner);
    // Page width plus the frame's borders plus 6. For a page of 400 in a frame 316 wide outside
    // and 300 inside, this gives 400 + 16 + 6 = 422.
    const int cx = pageSize.cx + (outer.Width() - inner.Width()) + 6;
    const int cy = pageSize.cy + (outer.Height() - inner.Height()) + 6;
    // Equal lower and upper limits fix the frame's size. They are set before SetWindowPos, so that
    // limits from an earlier size do not hold it back.
    SetMinTrackSize(CRect(0, 0, cx, cy));
    SetMaxTrackSize(CRect(0, 0, cx, cy));
    SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER);
    KeepInsideClientArea();
}

void CMethodWizard::OnSizeChanged(UINT nType, int cx, int cy)
{
    CZVViewFrame::OnSizeChanged(nType, cx, cy);
    if (nType == SIZE_MINIMIZED)
        return;
    // The pages fill the frame: fitted to them, each shows its whole form;
    // in a frame the window area makes smaller, they scroll.
    for (CMethodView* pPage : m_pPages)
        if (pPage && ::IsWindow(pPage->GetSafeHwnd()))
            pPage->MoveWindow(0, 0, cx, cy, TRUE);
}

int CMethodWizard::GetSampleClass()
{
    if (!m_pClassList)
        return NMethodSetup::kNoClass;
    const int nSel = m_pClassList->GetSelection();
    return nSel < 0 ? NMethodSetup::kNoClass : static_cast<int>(m_pClassList->GetItemData(nSel));
}

int CMethodWizard::GetAdsorptiveKind()
{
    CFileSpec spec;
    // No file chosen counts as ADS_OTHER, which does not narrow the choices of class 0.
    if (!m_pAdsorptive || !m_pAdsorptive->GetChosenFile(spec))
        return NMethodSetup::ADS_OTHER;
    return NMethodSetup::AdsorptiveKindOfName(GasNameOf(spec));
}

// Refills page 2 for the class now selected. The adsorptive limit is set before the choices are
// rebuilt, because they depend on the adsorptive kind as well as on the class.
int CMethodWizard::OnClassSelected(zEvent* /*pEvt*/)
{
    if (!m_pClassText || !m_pAdsorptive || !m_pSoakField)
        return 0;
    const int nClass = GetSampleClass();
    m_pClassText->SetText(CStr(static_cast<UINT>(IDS_CLASS_TEXT_FIRST + nClass)));
    m_pAdsorptive->SetLimit(NMethodSetup::LimitsAdsorptivesToN2AndKr(nClass));
    RebuildChoices();
    // Replaces whatever the user typed for the former class; the field shows the stored value only
    // after the update below.
    m_SoakTemp.SetStoredValue(NMethodSetup::DefaultSoakTemperature(nClass));
    m_pSoakField->UpdateFromValue();
    // Each change of class goes back to the N2 adsorptive, also when the user had picked another
    // one.
    if (FindDefaultAdsorptive(m_DefaultAdsorptive, m_AdsorptiveText)) {
        m_pAdsorptive->SetBoundText(m_AdsorptiveText);
        // Stays at the first item if no entry matches. The text alone is not enough: the item must
        // also point to a listed file, as GetChosenFile requires.
        int nEntry = 0;
        for (int i = 0; i < m_pAdsorptive->GetItemCount(); ++i)
            if (m_pAdsorptive->GetItemText(i) == m_AdsorptiveText && m_pAdsorptive->GetItemData(i) >= 0 &&
                static_cast<std::size_t>(m_pAdsorptive->GetItemData(i)) < m_pAdsorptive->GetEntryPaths().size()) {
                nEntry = i;
                break;
            }
        m_pAdsorptive->SetSelection(nEntry, true);
        // Needed a second time, because the selection may have changed the kind: class 0 offers
        // BET alone under krypton but four choices under N2.
        RebuildChoices();
    }
    return 0;
}

int CMethodWizard::OnAdsorptiveSelected(zEvent* /*pEvt*/)
{
    RebuildChoices();
    return 0;
}

void CMethodWizard::RebuildChoices()
{
    if (!m_pChoiceList)
        return;
    // The ticks are saved before the list is emptied. Choices not listed keep their last state:
    // untick choice 3 in class 1, go to class 4, which does not offer it, and it is still unticked
    // on return to class 1.
    for (int i = 0; i < m_pChoiceList->GetItemCount(); ++i) {
        const LONG nChoice = m_pChoiceList->GetItemData(i);
        if (nChoice >= 0 && nChoice < NMethodSetup::kChoiceCount)
            m_Checked[static_cast<std::size_t>(nChoice)] = m_pChoiceList->IsChecked(i);
    }
    m_pChoiceList->ResetContent();
    const int nClass = GetSampleClass();
    const int nKind = GetAdsorptiveKind();
    for (int n = 0; n < NMethodSetup::kChoiceCount; ++n) {
        // With no class selected every choice is refused and the list stays empty, so GoNext
        // cannot finish.
        if (!NMethodSetup::IsChoiceOffered(nClass, n, nKind))
            continue;
        const int nItem = m_pChoiceList->AddString(CStr(static_cast<UINT>(IDS_CHOICE_FIRST + n)));
        m_pChoiceList->SetItemData(nItem, n);
        m_pChoiceList->CheckItem(nItem, m_Checked[static_cast<std::size_t>(n)]);
    }
}

NMethodSetup::SMethodChoices CMethodWizard::GetChoices()
{
    NMethodSetup::SMethodChoices choices;
    choices.nClass = GetSampleClass();
    choices.nMorphology = static_cast<int>(m_eMorphology);
    choices.dSoakTemperature = m_SoakTemp.GetValue();
    choices.nAdsorptiveKind = GetAdsorptiveKind();
    // Read from the list and not from m_Checked, which also holds ticks of choices this class does
    // not offer. Those stay false in the result.
    if (m_pChoiceList)
        for (int i = 0; i < m_pChoiceList->GetItemCount(); ++i) {
            const LONG nChoice = m_pChoiceList->GetItemData(i);
            if (nChoice >= 0 && nChoice < NMethodSetup::kChoiceCount)
                choices.choices[static_cast<std::size_t>(nChoice)] = m_pChoiceList->IsChecked(i);
        }
    return choices;
}

void CMethodWizard::ShowPage(int n)
{
    // Asking for a page that does not exist changes nothing, so the shown page and m_nPage stay in
    // step.
    if (!GetPage(n))
        return;
    for (int i = 0; i < 2; ++i)
        if (CMethodView* pPage = GetPage(i))
            pPage->ShowWindow(i == n ? SW_SHOW : SW_HIDE);
    m_nPage = n;
    SetActiveView(GetPage(n));
}

void CMethodWizard::GoBack()
{
    if (m_nPage > 0)
        ShowPage(m_nPage - 1);
}

void CMethodWizard::GoNext()
{
    // On the first page Next only turns the page; the checks and the making of the method belong
    // to the second.
    if (m_nPage == 0 && GetPage(1)) {
        ShowPage(1);
        return;
    }
    const NMethodSetup::SMethodChoices choices = GetChoices();
    // One tick is enough, even choice 3 alone, which adds pressure rows but no report beyond the
    // summary and the isotherm.
    if (std::none_of(choices.choices.begin(), choices.choices.end(), [](bool b) { return b; })) {
        LogPostErrorId(IDS_NO_CHOICE);
        return;
    }
    // If the method could not be made the wizard stays open with its entries, and the user can
    // change them and try again.
    if (FinishMethod())
        PostMessage(WM_CLOSE);
}

CFileSpec CMethodWizard::ChosenAdsorptive()
{
    CFileSpec spec;
    if (m_pAdsorptive && m_pAdsorptive->GetChosenFile(spec))
        return spec;
    return m_DefaultAdsorptive;
}

// Builds the method in memory and returns null on each failure, when the unique_ptr deletes what
// was already made. Defaults are set before the wizard's values, since the reverse order would
// overwrite them.
std::unique_ptr<CGasAdsMethod> CMethodWizard::CreateMethod()
{
    CFileSpec spec;
    if (!GetMethodFileSpec(spec))
        return nullptr;
    if (CSampleBase* pDefault = GetDefaultSample())
        GetNextSampleID(*pDefault, true, CStr());
    const CFileSpec adsorptive = ChosenAdsorptive();
    // The path was read when the combo was filled, so the file may have gone since then.
    if (adsorptive.IsEmpty() || !adsorptive.Exists()) {
        LogPostErrorId(IsShellLibraryAvailable(kAdsorptiveLibrary) ? IDS_NO_ADSORPTIVE_LIBRARY
                                                                   : IDS_NO_ADSORPTIVE_FOLDER);
        return nullptr;
    }
    auto pMethod = std::make_unique<CGasAdsMethod>(Manager(), spec, kEditMode);
    // Tested before the parts are used, as the lines below dereference them without further
    // checks.
    if (!pMethod->IsValid() || !pMethod->HasAllParts()) {
        LogPostError(FormatToStr(MakeFormatFromId(IDS_METHOD_NOT_MADE) % spec.GetPath()));
        return nullptr;
    }
    pMethod->GetIDControl().SetFolderToDataFolder();
    const NMethodSetup::SMethodChoices choices = GetChoices();
    if (choices.nClass == 4)
        pMethod->GetGasAdsSmpInfo()->m_MassBlock.m_Density.SetStoredValue(1.9);
    NMethodSetup::FillDegasTable(pMethod->GetDegasCond()->m_DegasTable, choices);
    CGasAdsAnalysisCond& conditions = *pMethod->GetAnalysisCond();
    // Must come before the adsorptive, the pressure rows and ApplyConditionSettings, all of which
    // write into these conditions.
    conditions.SetDefaults();
    {
        // The block limits the life of this file object: it is gone as soon as its data has been
        // assigned.
        CGasAdsAdsorptiveData chosen(Manager(), adsorptive, kAdsorptiveReadMode, kAdsorptiveDataId, CStr());
        conditions.GetAdsorptiveData() = chosen;
    }
    NMethodSetup::FillPressureTable(conditions.GetPressureTable(), choices);
    CFileSpec n2;
    CStr n2Text;
    if (!FindDefaultAdsorptive(n2, n2Text))
        return nullptr;
    {
        CGasAdsAdsorptiveData nitrogen(Manager(), n2, kAdsorptiveReadMode, kAdsorptiveDataId, CStr());
        // These three gases are nitrogen whatever adsorptive is analysed, so a krypton method also
        // needs the N2 file.
        conditions.GetPrep().GetBackfillGas().Assign(nitrogen);
        conditions.GetPoAndT().GetPsatGas().Assign(nitrogen);
        conditions.GetBackf().GetTermBackfillGas().Assign(nitrogen);
    }
    NMethodSetup::ApplyConditionSettings(conditions, choices);
    NMethodSetup::ApplyReportSettings(*pMethod->GetReportOptions(), choices);
    return pMethod;
}

bool CMethodWizard::FinishMethod()
{
    std::unique_ptr<CGasAdsMethod> pMethod = CreateMethod();
    if (!pMethod)
        return false;
    // Taken before the frame is opened, so that the message below does not depend on the method.
    const CFileSpec spec = pMethod->GetFileSpec();
    CContainer* pFrame = OpenEditorFrame(*pMethod);
    if (!pFrame) {
        LogPostError(FormatToStr(MakeFormatFromId(IDS_METHOD_NOT_MADE) % spec.GetPath()));
        return false;
    }
    // Reached only with a frame. On the failure path above the unique_ptr still owns the method
    // and deletes it.
    pFrame->SetNewFile(true);
    pMethod.release();   // the frame owns it now
    return true;
}

bool RunNewMethodWizard(CWnd* /*pMain*/)
{
    auto* pWizard = new CMethodWizard();
    // After a failure pWizard points to a deleted object and must not be touched, not even to
    // delete it.
    if (!pWizard->CreateChild(CRect()))
        return false;   // the frame is gone
    // There is no first page when CreateViews stopped early for want of a method folder or the N2
    // file.
    if (pWizard->GetPage(0))
        pWizard->FitToPages();
    return true;
}

namespace {

MethodWizardOpener& TheOpener()
{
    static MethodWizardOpener s_opener;
    return s_opener;
}

} // namespace

void SetMethodWizardOpener(MethodWizardOpener opener)
{
    TheOpener() = std::move(opener);
}

bool OpenMethodWizard(CWnd* pParent)
{
    // An installed opener replaces the wizard completely. Both results are dropped: the caller
    // gets true even if no wizard appeared.
    if (TheOpener())
        (void)TheOpener()(pParent);
    else
        (void)RunNewMethodWizard(pParent);
    return true;
}
