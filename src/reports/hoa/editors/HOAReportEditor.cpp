/*
 * Runs the dialog that edits a heat-of-adsorption set-up, saves and loads it, and prints its
 * report. The set-up lives in m_Def; check fields write to it directly, while title, logo,
 * destination and the grid's marks are held apart until StoreFieldsIntoDefinition gathers them.
 * Code that changes samples or quantities therefore stores first, edits m_Def, then rebuilds the
 * grid from it. Init loads the saved state and has to run before the dialog opens, because
 * CreateFields depends on what it found. A finished report or OK writes the state back.
 */
#include "reports/hoa/editors/HOAReportEditor.h"

#include <algorithm>
#include <new>

#include "core/DataLocation.h"
#include "core/Defaults.h"
#include "core/Event.h"
#include "core/FileSpec.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "core/UnitList.h"
#include "core/UnitTables.h"
#include "reports/hoa/HOAQuantityList.h"
#include "reports/hoa/HOASampleFile.h"
#include "reports/hoa/editors/HOAReportRun.h"
#include "reports/hoa/editors/HOAVolumeEditor.h"
#include "reportui/reportout/ReportDestEditors.h"
#include "storage/FileSubsystem.h"
#include "ui/FileSelector.h"
#include "ui/SubEditor.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVGridCells.h"
#include "ui/ZVGridField.h"
#include "ui/ZVNumericEditField.h"
#include "ui/ZVStaticField.h"
#include "ui/ZVTextEditField.h"

namespace {

constexpr LONG kOpenPreset = 1;
constexpr LONG kSavePreset = 2;
constexpr LONG kSeveralFilesPreset = 3;
constexpr int kRowLabelChars = 5;
constexpr int kNameColumnChars = 12;
constexpr int kMarkColumnChars = 6;
constexpr int kMaxSampleRows = static_cast<int>(kHOAMaxSamples);
constexpr const char16_t* kReportBaseName = u"HOAReport";

// Only its address matters: it marks the menu record added here, so that SetupMenuProcessing can
// find and remove it again.
int g_MenuHandlerOwner = 0;
CWnd* g_pMenuMainWnd = nullptr;
CHOAReportEditor::OpenUnsavedTest g_IsOpenUnsaved;

// Each menu command gets a new dialog, so nothing carries over from the last one except through
// the state file that Init reads.
int RunFromMenu(zEvent*)
{
    CHOAReportEditor dialog(g_pMenuMainWnd, g_pMenuMainWnd);
    dialog.Init();
    dialog.RunModal();
    return 1;
}

// The folder of the program's settings file, ending with '/'.
std::string SettingsFolder()
{
    CDefaults* pDefaults = GetDefaults();
    if (pDefaults == nullptr)
        return std::string();
    return pDefaults->GetPrivateSettingsFile().GetDriveDirectory().ToUtf8();
}

std::string DefaultLogoPath()
{
    // Without a settings object the folder is empty and the path is the bare logo name.
    return SettingsFolder() + kHOADefaultLogoName;
}

CStr QuantityHeading(double v)
{
    CStr text;
    DVolumeAds::Formatter().FormatDisplay(text, v);
    text.Trim();
    return text;
}

} // namespace

UINT CHOAOpenFileSampleSource::LoadIsotherm(const std::string& path, SHOAIsotherm& isotherm, std::string& message)
{
    // The error is posted here because ProcessSample adds no message of its own for this id; it
    // only skips the sample. With no test set, the check is left out and the file is read as it is
    // on disk.
    if (m_IsOpenUnsaved && IsHOARegularFile(path) && m_IsOpenUnsaved(CStr::FromUtf8(path))) {
        LogPostErrorId(IDS_HOA_SAMPLE_OPEN_UNSAVED);
        return IDS_HOA_SAMPLE_OPEN_UNSAVED;
    }
    return CHOASampleFileSource::LoadIsotherm(path, isotherm, message);
}

// ---- the sample grid ----------------------------------------------------------------------------

CHOAGrid::CHOAGrid(CZVBaseView* pOwner, UINT nID, CHOADefinition* pDef)
    : CZVGridSubEditor(pOwner, nID), m_pDef(pDef)
{
    SetMinRows(1);
    SetMaxRows(kMaxSampleRows);
}

// Sets up only the name and temperature columns, 0 and 1. The quantity columns depend on the
// set-up and are added by Refresh from column 2 on.
void CHOAGrid::SetUpColumns()
{
    SetMinRows(1);
    SetMaxRows(kMaxSampleRows);
    CZVGridField* pGrid = GetGridField();
    SetColumnWidthChars(0, kRowLabelChars);
    AddColumn(CStr(IDS_HOA_SAMPLE_HEADING), kNameColumnChars, CStr());
    const CStr temperature =
        FormatToStr(MakeFormatFromId(IDS_HOA_TEMPERATURE_HEADING) %
                    CBaseUnits::Instance().GetUnitLabel(CUnitList(AbsAnlTemp_T::Instance()), 1));
    AddDoubleColumn(1, temperature, CStr(), DBathTemp::Formatter(), pGrid);
    Refresh();
}

// Rebuilds rows and columns from the definition. Marks clicked since the last StoreMarks exist
// only in the cells and would be lost, so a caller that wants them kept has to store them first.
void CHOAGrid::Refresh()
{
    // Fewer than two data columns means that SetUpColumns has not yet added the name and
    // temperature, so there is nothing to build on.
    CZVGridField* pGrid = GetGridField();
    if (pGrid == nullptr || pGrid->GetSafeHwnd() == nullptr || GetDataColumnCount() < 2)
        return;
    pGrid->SetRedraw(FALSE);
    pGrid->DeleteNonFixedRows();
    // The quantity columns are made anew because both their number and their headings, which
    // follow the display unit, may have changed. Quantity k stands in column k + 2, so three
    // quantities give five data columns.
    TrimColumns(2);
    for (double q : m_pDef->m_quantities)
        AddColumn(QuantityHeading(q), kMarkColumnChars, CStr());
    const int nSamples = static_cast<int>(m_pDef->m_samples.size());
    SetDataRowCount(nSamples);
    for (int i = 0; i < nSamples; ++i) {
        const SHOASample& sample = m_pDef->m_samples[static_cast<std::size_t>(i)];
        SetCellText(i, 0, CStr::FromUtf8(HOASampleDisplayName(sample.path)), 0);
        SetDoubleCell(i, 1, pGrid, sample.dTemperature, false);
        // The name and the temperature are shown, not edited.
        for (int c = 0; c < 2; ++c)
            if (CGridCellBase* pCell = GetCell(i, c))
                pCell->SetState(pCell->GetState() | GVIS_READONLY);
        for (int k = 0; k < GetQuantityColumnCount(); ++k)
            SetCheckCell(i, k + 2, m_pDef->IsSelected(static_cast<std::size_t>(i), static_cast<std::size_t>(k)));
        SetRowLabel(i);
    }
    pGrid->SetRedraw(TRUE);
    pGrid->Invalidate();
    // The rebuild ends without a selected cell; RemoveSample therefore reads the focus column
    // before calling Refresh and selects a cell again afterwards.
    SelectCell(-1, -1);
}

// Only the mark columns accept an edit. The refusal for the name and the temperature is silent, as
// there is no wrong entry to explain.
bool CHOAGrid::ValidateCell(int /*nRow*/, int nCol, const CStr& /*strText*/, bool& bShowError)
{
    bShowError = false;
    return nCol >= 2;
}

// Nothing is stored cell by cell: StoreMarks takes the marks over in one pass.
void CHOAGrid::StoreCell(int /*nRow*/, int /*nCol*/, const CStr& /*strText*/) {}

// A row stands for a sample file, so rows come from AddSampleFiles through Refresh and cannot be
// inserted or appended by hand.
bool CHOAGrid::InsertRow(int /*nRow*/)
{
    return false;
}

bool CHOAGrid::AppendRow()
{
    return false;
}

bool CHOAGrid::DeleteRow(int nRow)
{
    return RemoveGridRow(nRow);
}

void CHOAGrid::DeleteAllRows()
{
    GetGridField()->DeleteNonFixedRows();
}

bool CHOAGrid::IsChecked(int i, int k) const
{
    return IsCellChecked(i, k + 2);
}

// Writes cell and definition together, so a mark set from code survives a Refresh without
// StoreMarks.
void CHOAGrid::SetChecked(int i, int k, bool bChecked)
{
    SetCheckCell(i, k + 2, bChecked);
    m_pDef->SetSelected(static_cast<std::size_t>(i), static_cast<std::size_t>(k), bChecked);
}

// Copies the marks from the cells into the definition, taking column k + 2 as quantity k. It has
// to run while the columns still match m_quantities; after the list has changed, marks would land
// on the wrong quantities.
void CHOAGrid::StoreMarks()
{
    if (GetGridField() == nullptr || GetGridField()->GetSafeHwnd() == nullptr)
        return;
    // The smaller of the two counts bounds the loop, so a grid with more rows than the definition
    // has samples does not address samples that do not exist.
    const int nRows = std::min(GetDataRowCount(), static_cast<int>(m_pDef->m_samples.size()));
    for (int i = 0; i < nRows; ++i)
        for (int k = 0; k < GetQuantityColumnCount(); ++k)
            m_pDef->SetSelected(static_cast<std::size_t>(i), static_cast<std::size_t>(k), IsChecked(i, k));
}

// ---- the dialog ---------------------------------------------------------------------------------

CHOAReportEditor::CHOAReportEditor(CWnd* pOwner, CWnd* pMainWnd)
    : CMessageFormDlg(pOwner, IDD_HOA_REPORT_EDITOR), m_pMainWnd(pMainWnd),
      m_Dest(REPORT_DEST_SCREEN, CFileSpec(), 1, 1, 0, 1), m_DestCopy(m_Dest)
{
    if (CDefaults* pDefaults = GetDefaults())
        m_programFolder = pDefaults->GetProgramFolder().ToUtf8();
    m_bSecured = IsOptionKeyOn(kOptionKeySecuredMode);
    SetDefaults();
}

CHOAReportEditor::~CHOAReportEditor() = default;

// Keeps the main window and the test for files open with unsaved changes for later menu commands,
// so the window has to outlive the menu's use of it.
void CHOAReportEditor::SetupMenuProcessing(zMenu* pMenu, CWnd* pMainWnd, OpenUnsavedTest isOpenUnsaved)
{
    if (pMenu == nullptr)
        return;
    g_pMenuMainWnd = pMainWnd;
    g_IsOpenUnsaved = std::move(isOpenUnsaved);
    // Removing the earlier record first keeps a second call from opening the dialog twice for one
    // command.
    pMenu->RemoveHandlerRecords(EVT_MENU_COMMAND, &g_MenuHandlerOwner);
    pMenu->AddHandlerRecord(EVT_MENU_COMMAND, &g_MenuHandlerOwner, &RunFromMenu, kHOAEditorCommand,
                            kHOAEditorCommand);
}

void CHOAReportEditor::SetProgramFolder(const std::string& folder, bool bSecured)
{
    m_programFolder = folder;
    m_bSecured = bSecured;
}

std::string CHOAReportEditor::GetStateFilePath() const
{
    return HOAStateFolder(m_programFolder, m_bSecured) + kHOAStateFileName;
}

// Assigns into m_Def instead of replacing the object, then passes the new values on to m_Dest and
// to the field variables, which hold copies.
void CHOAReportEditor::SetDefaults()
{
    m_Def = CHOADefinition(CStr(IDS_HOA_TITLE).ToUtf8(), DefaultLogoPath());
    CFileSpec spec = m_Dest.GetFileSpec();
    spec.SetBaseName(CStr(kReportBaseName));
    m_Dest.SetFileSpec(spec);
    m_Dest.SetKind(m_Def.m_wDestination);
    m_Dest.SetCopies(m_Def.m_wCopies);
    LoadFieldsFromDefinition();
}

void CHOAReportEditor::Init()
{
    const int nError = LoadHOAState(m_Def, m_programFolder, m_bSecured);
    // A bad definition keeps what the load put into m_Def; other errors fall back to the defaults.
    // m_bNoReport is decided here, and CreateFields reads it only once, so Init has to come before
    // the dialog opens.
    if (nError != 0 && nError != static_cast<int>(IDS_HOA_BAD_DEFINITION)) {
        SetDefaults();
        // A state file that is there but cannot be read leaves the report
        // off: running it could overwrite the file with the defaults.
        m_bNoReport = IsHOARegularFile(GetStateFilePath());
    }
    if (m_Def.m_quantities.empty())
        ResetHOAQuantities(m_Def.m_quantities);
    m_Dest.SetKind(m_Def.m_wDestination);
    m_Dest.SetCopies(m_Def.m_wCopies);
    LoadFieldsFromDefinition();
}

void CHOAReportEditor::LoadFieldsFromDefinition()
{
    m_strTitle = CStr::FromUtf8(m_Def.m_title);
    m_strLogo = CStr::FromUtf8(m_Def.m_logoPath);
    m_LogoHeight.SetStoredValue(m_Def.m_dLogoHeight);
    m_LogoWidth.SetStoredValue(m_Def.m_dLogoWidth);
}

// The title, logo and page flags are missing here because their check fields are bound straight to
// m_Def. The values below have separate variables and would be out of date in m_Def without this
// call.
void CHOAReportEditor::StoreFieldsIntoDefinition()
{
    m_Def.m_title = m_strTitle.ToUtf8();
    m_Def.m_logoPath = m_strLogo.ToUtf8();
    m_Def.m_dLogoHeight = m_LogoHeight.GetValue();
    m_Def.m_dLogoWidth = m_LogoWidth.GetValue();
    m_Def.m_wCopies = m_Dest.GetCopies();
    m_Def.m_wDestination = m_Dest.GetKind();
    if (m_pGrid != nullptr)
        m_pGrid->StoreMarks();
}

// Not const, because it first stores the current field values, so the caller sees what the dialog
// holds now.
const CHOADefinition& CHOAReportEditor::GetDefinition()
{
    StoreFieldsIntoDefinition();
    return m_Def;
}

void CHOAReportEditor::CreateFields()
{
    if (m_bFieldsCreated)
        return;
    m_bFieldsCreated = true;
    // The grid and the check fields receive addresses inside m_Def, so m_Def has to stay the same
    // object as long as they exist; its contents may be replaced.
    m_pGrid = new CHOAGrid(this, IDC_HOA_SAMPLE_GRID, &m_Def);
    // Makes a button and ties its click to a member function under the same control id.
    const auto button = [this](UINT nId, int (CHOAReportEditor::*pHandler)(zEvent*)) {
        auto* pButton = static_cast<CZVButtonField*>(AddField(new CZVButtonField(nId)));
        pButton->AddHandler<EVT_CLICK>(this, pHandler, nId);
        return pButton;
    };
    CZVField* pAdd = button(IDC_HOA_ADD_SAMPLES, &CHOAReportEditor::OnAddSamples);
    CZVField* pRemove = button(IDC_HOA_REMOVE_SAMPLE, &CHOAReportEditor::OnRemoveSample);
    CZVField* pRemoveAll = button(IDC_HOA_REMOVE_ALL, &CHOAReportEditor::OnRemoveAll);
    CZVField* pQuantities = button(IDC_HOA_QUANTITIES, &CHOAReportEditor::OnQuantities);
    auto* pTitleFlag = static_cast<CZVCheckField*>(AddField(new CZVCheckField(IDC_HOA_TITLE_FLAG, &m_Def.m_wTitleFlag)));
    CZVField* pTitle = AddField(new CZVTextEditField(IDC_HOA_TITLE, &m_strTitle, kHOATitleLength));
    pTitleFlag->EnableWhenChecked(pTitle);
    // The destination edited here is the dialog's own; Cancel restores it.
    m_DestCopy = m_Dest;
    // A name with a wildcard is a search mask and not a file to write, so the fixed base name
    // takes its place before the destination fields are attached.
    if (m_Dest.GetFileSpec().GetFileName().Find(u'*') >= 0) {
        CFileSpec spec = m_Dest.GetFileSpec();
        spec.SetBaseName(CStr(kReportBaseName));
        m_Dest.SetFileSpec(spec);
    }
    m_pDestEditor = m_Dest.AttachToForm(this);
    if (auto* pDestEditor = dynamic_cast<CReportDestSubEditor*>(m_pDestEditor))
        pDestEditor->CreateFileNameField(false);
    CZVField* pPages[3] = {};
    // The control ids of the three pages have to be consecutive and in the order of m_awPages:
    // check box IDC_HOA_PAGE_TABLE + 2 switches m_awPages[2].
    for (int i = 0; i < 3; ++i)
        pPages[i] = AddField(new CZVCheckField(IDC_HOA_PAGE_TABLE + static_cast<UINT>(i), &m_Def.m_awPages[i]));
    auto* pLogoFlag = static_cast<CZVCheckField*>(AddField(new CZVCheckField(IDC_HOA_LOGO_FLAG, &m_Def.m_wLogoFlag)));
    m_pLogoPathField = AddField(new CZVTextEditField(IDC_HOA_LOGO_PATH, &m_strLogo, kHOALogoPathLength));
    CZVField* pBrowse = button(IDC_HOA_LOGO_BROWSE, &CHOAReportEditor::OnBrowseLogo);
    CZVField* pHeight = AddField(new CZVNumericEditField<double>(IDC_HOA_LOGO_HEIGHT, &m_LogoHeight,
                                                                 IDC_HOA_LOGO_HEIGHT_LABEL, IDC_HOA_LOGO_HEIGHT_UNIT));
    CZVField* pWidth = AddField(new CZVNumericEditField<double>(IDC_HOA_LOGO_WIDTH, &m_LogoWidth,
                                                                IDC_HOA_LOGO_WIDTH_LABEL, IDC_HOA_LOGO_WIDTH_UNIT));
    for (CZVField* pTarget : {m_pLogoPathField, pBrowse, pHeight, pWidth})
        pLogoFlag->EnableWhenChecked(pTarget);
    CZVField* pReport = AddField(new CZVButtonField(IDC_HOA_REPORT));
    // When the report is off the button is still made, since other code refers to it, but a click
    // has no handler.
    if (!m_bNoReport)
        static_cast<CZVButtonField*>(pReport)->AddHandler<EVT_CLICK>(this, &CHOAReportEditor::OnReport,
                                                                     IDC_HOA_REPORT);
    button(IDC_HOA_SAVE_DEFINITION, &CHOAReportEditor::OnSaveDefinition);
    button(IDC_HOA_LOAD_DEFINITION, &CHOAReportEditor::OnLoadDefinition);
    m_pUnitsText = AddField(new CZVStaticField(IDC_HOA_UNITS_TEXT));
    // The fields that EnableForReport switches off during a run, so that samples, quantities and
    // pages cannot change under it.
    m_ReportLocked = {pReport, m_pGrid->GetGridField(), pAdd, pRemove, pRemoveAll, pQuantities,
                      pPages[0], pPages[1], pPages[2]};
}

BOOL CHOAReportEditor::OnInitDialog()
{
    // The fields have to exist before the base class sets up the dialog; the destination's refresh
    // and the units text follow, when the controls are there.
    CreateFields();
    const BOOL bResult = CMessageFormDlg::OnInitDialog();
    if (m_pDestEditor != nullptr)
        m_pDestEditor->Refresh();
    ShowUnitsText();
    return bResult;
}

void CHOAReportEditor::ShowUnitsText()
{
    if (m_pUnitsText == nullptr)
        return;
    m_pUnitsText->SetText(FormatToStr(MakeFormatFromId(IDS_HOA_UNITS_TEXT) %
                                      CBaseUnits::Instance().GetUnitLabel(CUnitList(GasAmountAdsorbed_T::Instance()), 1)));
}

void CHOAReportEditor::OnUnitsApplied()
{
    ShowUnitsText();
    if (m_pGrid != nullptr) {
        // The marks are stored first because Refresh, needed for headings and temperatures in the
        // new unit, refills the cells from the definition.
        m_pGrid->StoreMarks();
        m_pGrid->Refresh();
    }
}

std::size_t CHOAReportEditor::GetQuantityCount() const
{
    // While the grid has a window it holds the newest state, so this count and IsSelected ask it;
    // before and after that the definition answers.
    if (m_pGrid != nullptr && m_pGrid->GetGridField()->GetSafeHwnd() != nullptr)
        return static_cast<std::size_t>(std::max(0, m_pGrid->GetQuantityColumnCount()));
    return m_Def.GetQuantityCount();
}

bool CHOAReportEditor::IsSelected(std::size_t i, std::size_t k) const
{
    if (m_pGrid != nullptr && m_pGrid->GetGridField()->GetSafeHwnd() != nullptr &&
        static_cast<int>(i) < m_pGrid->GetDataRowCount())
        return m_pGrid->IsChecked(static_cast<int>(i), static_cast<int>(k));
    return m_Def.IsSelected(i, k);
}

bool CHOAReportEditor::AddSample(const CStr& path, double dTemperature, const CStr& marks)
{
    return m_Def.AddSample(path.ToUtf8(), dTemperature, marks.ToUtf8());
}

double CHOAReportEditor::ReadSampleTemperature(const CStr& path)
{
    return ReadHOASampleTemperature(path.ToUtf8());
}

// ---- actions --------------------------------------------------------------------------------------

int CHOAReportEditor::OnAddSamples(zEvent* /*pEvt*/)
{
    CDataLocation* pSamples = nullptr;
    if (CFileSubsystem* pFiles = GetFileSubsystem())
        pSamples = pFiles->GetSamplesLocation();
    // A copy of the preset, so the title and mask set here do not alter the shared one.
    SFileSelectorPreset preset = *GetFileSelectorPreset(kSeveralFilesPreset);
    preset.m_strTitle = CStr(IDS_HOA_ADD_SAMPLES_TITLE);
    preset.m_strFileMask = CStr(u"*.SMP");
    CFileSpec start(pSamples ? pSamples->GetFolder() : CStr());
    start.SetFileName(CStr(u"*.SMP"));
    CFileSelector chooser(&preset, start, pSamples, 0, CStr(), this);
    chooser.AddFileTypeByMask(CStr(u"*.SMP"));
    chooser.DoModal();
    if (chooser.GetResult() == 0)
        AddSampleFiles(chooser.GetSelectedFiles());
    return 1;
}

// Adds each file not yet listed with the marks AllChecked gives. The list is searched again for
// each path, so one that occurs twice in the selection is added once.
void CHOAReportEditor::AddSampleFiles(const std::vector<CStr>& paths)
{
    StoreFieldsIntoDefinition();
    for (const CStr& path : paths) {
        if (m_Def.HasSample(path.ToUtf8()))
            continue;
        // An unreadable file gives temperature 0 and is still offered to the list; the calculation
        // later skips such a sample with IDS_HOA_NOT_READABLE.
        m_Def.AddSample(path.ToUtf8(), ReadSampleTemperature(path), m_Def.AllChecked());
    }
    if (m_pGrid != nullptr)
        m_pGrid->Refresh();
}

int CHOAReportEditor::OnRemoveSample(zEvent* /*pEvt*/)
{
    if (m_pGrid != nullptr && m_pGrid->GetDataRowCount() > 0)
        RemoveSample(m_pGrid->GetFocusRow());
    return 1;
}

void CHOAReportEditor::RemoveSample(int nRow)
{
    StoreFieldsIntoDefinition();
    if (nRow < 0 || nRow >= static_cast<int>(m_Def.m_samples.size()))
        return;
    // Read before Refresh clears the selection; without a grid there is no column to return to.
    const int nColumn = m_pGrid ? m_pGrid->GetFocusColumn() : -1;
    m_Def.RemoveSample(static_cast<std::size_t>(nRow));
    if (m_pGrid != nullptr) {
        m_pGrid->Refresh();
        const int nRows = m_pGrid->GetDataRowCount();
        // The focus stays on the same row number, or moves to the new last row: removing row 2 of
        // rows 0 to 2 leaves two rows, and min(2, 1) selects row 1.
        if (nRows > 0)
            m_pGrid->SelectCell(std::min(nRow, nRows - 1), std::max(0, nColumn));
    }
}

int CHOAReportEditor::OnRemoveAll(zEvent* /*pEvt*/)
{
    if (LogAskYesNoDefaultNoId(IDS_HOA_REMOVE_ALL_QUESTION, this) == LOG_ANSWER_YES) {
        // Only the samples go; the quantity list stays for the next ones.
        m_Def.m_samples.clear();
        if (m_pGrid != nullptr)
            m_pGrid->Refresh();
    }
    UpdateAllFields();
    return 1;
}

int CHOAReportEditor::OnQuantities(zEvent* /*pEvt*/)
{
    // The volume editor works on m_quantities itself, so the marks have to be stored while the
    // grid's columns still match the old list.
    StoreFieldsIntoDefinition();
    CHOAVolumeEditor editor(this, &m_Def.m_quantities);
    if (editor.RunModal())
        QuantitiesChanged();
    return 1;
}

void CHOAReportEditor::QuantitiesChanged()
{
    // The marks are brought into line with the new list before Refresh, which asks for a mark for
    // every sample and quantity.
    m_Def.ExtendMarks();
    if (m_pGrid != nullptr)
        m_pGrid->Refresh();
}

int CHOAReportEditor::OnBrowseLogo(zEvent* /*pEvt*/)
{
    SFileSelectorPreset preset = *GetFileSelectorPreset(kOpenPreset);
    CFileSpec start(CStr::FromUtf8(m_programFolder));
    start.SetFileName(CStr(u"*.EMF"));
    CFileSelector chooser(&preset, start, nullptr, 0, CStr(), this);
    // The pictures a page header can draw, and the enhanced metafiles of
    // older set-ups.
    for (const char16_t* pszMask : {u"*.PNG", u"*.SVG", u"*.EMF"})
        chooser.AddFileTypeByMask(CStr(pszMask));
    chooser.DoModal();
    if (chooser.GetResult() == 0 && !chooser.GetFirstSelectedFile().IsEmpty())
        SetLogoPath(chooser.GetFirstSelectedFile());
    return 1;
}

void CHOAReportEditor::SetLogoPath(const CStr& path)
{
    // Both copies are set: StoreFieldsIntoDefinition later overwrites m_logoPath from m_strLogo,
    // so a path put into m_Def alone would be lost.
    m_strLogo = path;
    m_Def.m_logoPath = path.ToUtf8();
    if (m_pLogoPathField != nullptr)
        m_pLogoPathField->UpdateFromValue();
}

int CHOAReportEditor::OnSaveDefinition(zEvent* /*pEvt*/)
{
    const CStr path = ChooseHOAFile(this, kSavePreset, IDS_HOA_SAVE_DEFINITION_TITLE, u"*.HOA");
    if (!path.IsEmpty())
        SaveDefinitionPath(path);
    return 1;
}

bool CHOAReportEditor::SaveDefinitionPath(const CStr& path)
{
    SetWindowText(path.ToU16String());
    if (SaveDefinitionFile(path.ToUtf8(), GetDefinition()) == 0)
        return true;
    LogPostError(FormatToStr(MakeFormatFromId(IDS_HOA_CANNOT_OPEN) % path), this);
    return false;
}

int CHOAReportEditor::OnLoadDefinition(zEvent* /*pEvt*/)
{
    const CStr path = ChooseHOAFile(this, kOpenPreset, IDS_HOA_LOAD_DEFINITION_TITLE, u"*.HOA");
    if (!path.IsEmpty())
        LoadDefinitionPath(path);
    return 1;
}

bool CHOAReportEditor::LoadDefinitionPath(const CStr& path)
{
    std::string text;
    // The text is read before anything changes, so a file that cannot be opened leaves the present
    // set-up untouched.
    if (!IsHOARegularFile(path.ToUtf8()) || LoadTextFile(path.ToUtf8(), text) != 0) {
        LogPostError(FormatToStr(MakeFormatFromId(IDS_HOA_CANNOT_OPEN) % path), this);
        return false;
    }
    // The current field values are kept as the starting point for ReadDefinition; only samples and
    // quantities are emptied, so that the file's lists do not add to the old ones.
    StoreFieldsIntoDefinition();
    m_Def.m_samples.clear();
    m_Def.m_quantities.clear();
    SetWindowText(path.ToU16String());
    const UINT nError = ReadDefinition(text, m_Def);
    if (m_Def.m_quantities.empty())
        ResetHOAQuantities(m_Def.m_quantities);
    m_Dest.SetKind(m_Def.m_wDestination);
    m_Dest.SetCopies(m_Def.m_wCopies);
    LoadFieldsFromDefinition();
    if (m_pGrid != nullptr)
        m_pGrid->Refresh();
    UpdateAllFields();
    if (m_pDestEditor != nullptr)
        m_pDestEditor->Refresh();
    // A reading error is reported last, when the dialog already shows what ReadDefinition left in
    // m_Def.
    if (nError != 0) {
        LogPostErrorId(nError, this);
        return false;
    }
    return true;
}

void CHOAReportEditor::EnableForReport(bool bEnable)
{
    for (CZVField* pField : m_ReportLocked)
        pField->Enable(bEnable);
    if (CZVField* pCancel = GetCancelField())
        pCancel->Enable(bEnable);
    if (m_pDestEditor != nullptr) {
        for (CZVField* pField : m_pDestEditor->GetFields())
            pField->Enable(bEnable);
        // The kind decides again which of the others stay enabled.
        if (bEnable)
            m_pDestEditor->Refresh();
    }
}

int CHOAReportEditor::OnReport(zEvent* /*pEvt*/)
{
    if (RunReport())
        CloseDialog(IDOK);
    return 1;
}

bool CHOAReportEditor::RunReport()
{
    if (m_pDestEditor != nullptr) {
        // Validation is a pass of its own before the commits, so one bad entry stops the run with
        // none of the destination fields committed. Disabled fields are not checked.
        for (CZVField* pField : m_pDestEditor->GetFields()) {
            if (pField->IsEnabled() && pField->Validate() != 0)
                return false;
        }
        for (CZVField* pField : m_pDestEditor->GetFields())
            pField->Commit();
    }
    EnableForReport(false);
    // Follows the commits, so that m_Def takes over the destination kind and the copies as just
    // entered.
    StoreFieldsIntoDefinition();
    CHOAOpenFileSampleSource files(g_IsOpenUnsaved);
    // A source set on the dialog takes precedence over the sample files.
    IHOASampleSource& source = m_pSource != nullptr ? *m_pSource : files;
    // The run works on a copy, so the full logo path found below is used for printing only, and
    // WriteState saves the name as the user gave it.
    CHOADefinition def = m_Def;
    // A logo named without its folder is looked for beside the settings file.
    if (!def.m_logoPath.empty() && !IsHOARegularFile(def.m_logoPath) &&
        IsHOARegularFile(SettingsFolder() + def.m_logoPath))
        def.m_logoPath = SettingsFolder() + def.m_logoPath;
    const bool bOutput = RunHOAReport(def, m_Dest, source, this, m_pMainWnd);
    // The state is written whether or not there was output. The fields are unlocked only after a
    // run without output, because OnReport closes the dialog after a successful one.
    WriteState();
    if (!bOutput)
        EnableForReport(true);
    return bOutput;
}

void CHOAReportEditor::WriteState()
{
    StoreFieldsIntoDefinition();
    SaveHOAState(m_Def, m_programFolder, m_bSecured);
}

bool CHOAReportEditor::OnOKProcessing()
{
    // The destination fields are checked before the base class handles OK and committed only once
    // it has agreed, so a refusal on either side leaves the destination uncommitted and the state
    // unwritten.
    if (m_pDestEditor != nullptr) {
        for (CZVField* pField : m_pDestEditor->GetFields()) {
            if (pField->IsEnabled() && pField->Validate() != 0)
                return false;
        }
    }
    if (!CMessageFormDlg::OnOKProcessing())
        return false;
    if (m_pDestEditor != nullptr) {
        for (CZVField* pField : m_pDestEditor->GetFields())
            pField->Commit();
    }
    WriteState();
    return true;
}

bool CHOAReportEditor::OnCancelProcessing()
{
    if (!CMessageFormDlg::OnCancelProcessing())
        return false;
    // Goes back to the destination copied in CreateFields, and only when the base class lets the
    // dialog close. Neither m_Def nor the state file is changed here.
    m_Dest = m_DestCopy;
    return true;
}
