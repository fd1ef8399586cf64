#pragma once
// The heat-of-adsorption dialog (form 11138): the sample files with their
// analysis temperatures and the quantities each one checks, the pages, the
// page-header title and logo, and the report destination. It runs the
// report, keeps its set-up in the state file "hoastate" from one opening to
// the next (written on OK and after Report, never on Cancel), and saves and
// loads definitions "*.HOA".
//
// The check boxes of the sample grid are the marks: they are written into
// the samples' mark texts before every rebuild of the grid, report, save and
// OK, so that what the user checked is what is kept and reported.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/BaseUnits.h"
#include "core/HeatOfAdsorptionValues.h"
#include "core/Str.h"
#include "reports/hoa/HOADefinition.h"
#include "reports/hoa/HOASampleFile.h"
#include "storage/ReportDest.h"
#include "ui/MessageFormDlg.h"
#include "ui/ZVGridSubEditor.h"

class CHOAReportEditor;
class CSubEditor;
class CZVField;
class zMenu;

// The menu command that opens the dialog.
inline constexpr unsigned kHOAEditorCommand = 1178;

enum : UINT {
    IDD_HOA_REPORT_EDITOR = 11138,
    IDC_HOA_UNITS_TEXT = 99,
    IDC_HOA_SAMPLE_GRID = 120,
    IDC_HOA_ADD_SAMPLES = 121,
    IDC_HOA_REMOVE_SAMPLE = 122,
    IDC_HOA_REMOVE_ALL = 123,
    IDC_HOA_QUANTITIES = 124,
    IDC_HOA_PAGE_TABLE = 125,
    IDC_HOA_PAGE_ISOSTERES = 126,
    IDC_HOA_PAGE_HEAT = 127,
    IDC_HOA_REPORT = 130,
    IDC_HOA_LOGO_FLAG = 132,
    IDC_HOA_LOGO_PATH = 133,
    IDC_HOA_LOGO_BROWSE = 134,
    IDC_HOA_LOGO_HEIGHT_LABEL = 135,
    IDC_HOA_LOGO_HEIGHT = 136,
    IDC_HOA_LOGO_HEIGHT_UNIT = 137,
    IDC_HOA_LOGO_WIDTH_LABEL = 140,
    IDC_HOA_LOGO_WIDTH = 141,
    IDC_HOA_LOGO_WIDTH_UNIT = 142,
    IDC_HOA_TITLE_FLAG = 143,
    IDC_HOA_TITLE = 144,
    IDC_HOA_SAVE_DEFINITION = 152,
    IDC_HOA_LOAD_DEFINITION = 153,
};

enum : UINT {
    IDS_HOA_SAMPLE_HEADING = 9060,
    IDS_HOA_TEMPERATURE_HEADING = 9061,
    IDS_HOA_ADD_SAMPLES_TITLE = 9063,
    IDS_HOA_UNITS_TEXT = 9066,
    IDS_HOA_REMOVE_ALL_QUESTION = 9077,
    IDS_HOA_LOAD_DEFINITION_TITLE = 9123,
    IDS_HOA_SAVE_DEFINITION_TITLE = 9124,
    IDS_HOA_SAMPLE_OPEN_UNSAVED = 4880,
};

// The most characters of the title.
inline constexpr int kHOATitleLength = 51;
inline constexpr int kHOALogoPathLength = 256;
// The default logo, in the folder of the program's settings file: the
// program's own drawing that every report header starts with (drawn by its
// content, whatever its extension says).
inline constexpr const char* kHOADefaultLogoName = "zovlogo.emf";

// The sample grid: one row per sample (name, temperature, one check box per
// quantity). It reads the dialog's set-up; StoreMarks writes the check boxes
// back into the marks.
class CHOAGrid : public CZVGridSubEditor {
public:
    CHOAGrid(CZVBaseView* pOwner, UINT nID, CHOADefinition* pDef);

    void SetUpColumns() override;
    // Rows, columns and check boxes from the set-up; the whole data range
    // selected.
    void Refresh() override;
    // Only the check boxes can be changed.
    bool ValidateCell(int nRow, int nCol, const CStr& strText, bool& bShowError) override;
    void StoreCell(int nRow, int nCol, const CStr& strText) override;
    bool InsertRow(int nRow) override;
    bool AppendRow() override;
    bool DeleteRow(int nRow) override;
    void DeleteAllRows() override;

    // The check box of sample i, quantity k (data column k + 2).
    bool IsChecked(int i, int k) const;
    // Sets it, and the sample's mark with it.
    void SetChecked(int i, int k, bool bChecked);
    // Every check box into the marks.
    void StoreMarks();
    int GetQuantityColumnCount() const { return GetDataColumnCount() - 2; }

private:
    CHOADefinition* m_pDef;
};

// The sample files of a report run from the dialog: a sample open in a
// window of the program with changes not yet saved is left out with message
// 4880 (no owner), as its file does not hold what the user sees.
class CHOAOpenFileSampleSource : public CHOASampleFileSource {
public:
    using OpenUnsavedTest = std::function<bool(const CStr& path)>;
    explicit CHOAOpenFileSampleSource(OpenUnsavedTest isOpenUnsaved) : m_IsOpenUnsaved(std::move(isOpenUnsaved)) {}
    UINT LoadIsotherm(const std::string& path, SHOAIsotherm& isotherm, std::string& message) override;

private:
    OpenUnsavedTest m_IsOpenUnsaved;
};

class CHOAReportEditor : public CMessageFormDlg, public CBaseUnitsNotify, public IHOASetup {
public:
    // Whether a file is open in a window of the program with changes not
    // yet saved; such a sample is left out of a report with message 4880.
    using OpenUnsavedTest = CHOAOpenFileSampleSource::OpenUnsavedTest;

    CHOAReportEditor(CWnd* pOwner, CWnd* pMainWnd = nullptr);
    ~CHOAReportEditor() override;

    // Menu command 1178 on the application menu: the dialog over the main
    // window. A second call replaces the first.
    static void SetupMenuProcessing(zMenu* pMenu, CWnd* pMainWnd, OpenUnsavedTest isOpenUnsaved = nullptr);

    // The state file when there is one (the defaults otherwise), then the
    // fields.
    void Init();
    // The state file's folder: the program folder (its "status/" folder in
    // the secured mode). Tests set their own.
    void SetProgramFolder(const std::string& folder, bool bSecured);
    // Where the report reads the samples (the sample files by default).
    void SetSampleSource(IHOASampleSource* pSource) { m_pSource = pSource; }

    BOOL OnInitDialog() override;
    bool OnOKProcessing() override;
    bool OnCancelProcessing() override;
    void OnUnitsApplied() override;

    // IHOASetup: the report reads the dialog.
    std::size_t GetSampleCount() const override { return m_Def.GetSampleCount(); }
    std::string GetSampleFile(std::size_t i) const override { return m_Def.GetSampleFile(i); }
    double GetSampleTemperature(std::size_t i) const override { return m_Def.GetSampleTemperature(i); }
    std::size_t GetQuantityCount() const override;
    double GetQuantity(std::size_t k) const override { return m_Def.GetQuantity(k); }
    bool IsSelected(std::size_t i, std::size_t k) const override;

    // Lists a sample at its temperature's place unless its path is listed.
    bool AddSample(const CStr& path, double dTemperature, const CStr& marks);
    // The analysis temperature of a sample file (0 when it cannot be read).
    static double ReadSampleTemperature(const CStr& path);

    // The actions (click handlers; each answers 1) and what they do once
    // the files are chosen.
    int OnAddSamples(zEvent* pEvt);
    int OnRemoveSample(zEvent* pEvt);
    int OnRemoveAll(zEvent* pEvt);
    int OnQuantities(zEvent* pEvt);
    int OnBrowseLogo(zEvent* pEvt);
    int OnSaveDefinition(zEvent* pEvt);
    int OnLoadDefinition(zEvent* pEvt);
    int OnReport(zEvent* pEvt);
    void AddSampleFiles(const std::vector<CStr>& paths);
    void RemoveSample(int nRow);
    // After the quantity editor's OK: the marks follow the new length.
    void QuantitiesChanged();
    void SetLogoPath(const CStr& path);
    bool SaveDefinitionPath(const CStr& path);
    bool LoadDefinitionPath(const CStr& path);
    // The report; true when it was output (the dialog then closes).
    bool RunReport();

    // The set-up with what the fields show.
    const CHOADefinition& GetDefinition();
    CHOAGrid* GetGrid() const { return m_pGrid; }
    CReportDest& GetReportDest() { return m_Dest; }
    std::string GetStateFilePath() const;
    bool IsReportBlocked() const { return m_bNoReport; }

private:
    void CreateFields();
    void SetDefaults();
    // The fields into the set-up's title, logo and destination.
    void StoreFieldsIntoDefinition();
    // The set-up's title and logo into the fields' values.
    void LoadFieldsFromDefinition();
    void WriteState();
    void EnableForReport(bool bEnable);
    void ShowUnitsText();

    CWnd* m_pMainWnd;
    CHOADefinition m_Def;
    CHOAGrid* m_pGrid = nullptr;
    CReportDest m_Dest;
    CReportDest m_DestCopy;
    CSubEditor* m_pDestEditor = nullptr;
    CStr m_strTitle;
    CStr m_strLogo;
    DBitmapHeight m_LogoHeight;
    DBitmapWidth m_LogoWidth;
    bool m_bNoReport = false;
    bool m_bFieldsCreated = false;
    std::string m_programFolder;
    bool m_bSecured = false;
    IHOASampleSource* m_pSource = nullptr;
    std::vector<CZVField*> m_ReportLocked;
    CZVField* m_pUnitsText = nullptr;
    CZVField* m_pLogoPathField = nullptr;
};
