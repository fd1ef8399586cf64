#pragma once
// The option editors of the alpha-s report: CAlphaSEditor on form 11152
// and its interactive form CAlphaSInteractiveEditor on form 12163. One
// class serves both forms: each field is made only when its control is in
// the form. The editors edit the report's settings in place: the reference
// curve in a grid with its "*.ALS" files, the reference area and name, the
// fit range in alpha-s, the two sub-reports and the plot's axis options.
// The interactive form shows the data sets on an alpha-s graph whose
// dragged range becomes the fit range, and the result table beside it.
#include <memory>

#include "reports/framework/GAD.h"
#include "reports/surface/editors/InteractiveEditorBase.h"
#include "ui/Editor.h"
#include "ui/ZVGridSubEditor.h"

class CAlphaSEditor;
class CAlphaSReportType;
class CContainer;
class CZVButtonField;
class CZVCheckField;

enum : UINT {
    IDD_ALPHAS_OPTIONS = 11152,
    IDD_ALPHAS_INTERACTIVE = 12163,
    IDC_ALPHAS_GRID = 100,
    IDC_ALPHAS_LOW = 101,
    IDC_ALPHAS_HIGH = 102,
    IDC_ALPHAS_OPEN = 103,
    IDC_ALPHAS_SAVE = 104,
    IDC_ALPHAS_NAME = 105,
    IDC_ALPHAS_AREA = 107,
    IDC_ALPHAS_PRESSURES = 11020,
    IDC_ALPHAS_TABLE = 11016,
    IDC_ALPHAS_PLOT = 11014,
    IDC_ALPHAS_OVERLAYS = 11046,
    IDC_ALPHAS_AUTO_X = 11032,
    IDC_ALPHAS_X_MIN = 11034,
    IDC_ALPHAS_X_MAX = 11035,
    IDC_ALPHAS_AUTO_Y = 11033,
    IDC_ALPHAS_Y_MIN = 11036,
    IDC_ALPHAS_Y_MAX = 11037,
};

// The reference curve's grid: relative pressure and alpha-s, kept in order;
// a curve left without points shows (and gets) the floor point.
class CAlphaSTable : public CZVGridSubEditor {
public:
    CAlphaSTable(CAlphaSEditor* pEditor, UINT nGridId, CAlphaSReportType& type);

    void SetUpColumns() override;
    bool ValidateCell(int nRow, int nCol, const CStr& strText, bool& bShowError) override;
    void StoreCell(int nRow, int nCol, const CStr& strText) override;
    bool InsertRow(int nRow) override;
    bool DeleteRow(int nRow) override;
    void DeleteAllRows() override;
    bool AppendRow() override;

    // Shows every point of the curve.
    void Refill();

private:
    void FillRow(int nRow);
    void NotifyChanged();
    CAlphaSEditor* m_pEditor;
    CAlphaSReportType& m_type;
};

class CAlphaSEditor : public CZVIEditor {
public:
    CAlphaSEditor(UINT nFormId, CContainer* pFrame, CAlphaSReportType& type);
    ~CAlphaSEditor() override;

    // Button 103: the chooser, then ReadReferenceFile; 1 when a file was
    // chosen.
    int OnOpenReference(zEvent* pEvt);
    // Button 104: the chooser, then WriteReferenceFile; 1 when a file was
    // chosen.
    int OnSaveReference(zEvent* pEvt);
    // Button 11020: the report-pressures dialog of the report.
    int OnReportPressures(zEvent* pEvt);
    // Reads a reference file into the curve and the area. A file that
    // cannot be read (7003) or is not a good reference file (7005) is said
    // and changes nothing, the name and the modified mark included. On
    // success the title is the path, the name its compacted form, the
    // fields and the grid are refreshed and the data changed.
    bool ReadReferenceFile(const CStr& path);
    // Writes the curve and the area; false when the form has no grid, and
    // (7008 said) when the file cannot be written. On success the name is
    // the compacted path.
    bool WriteReferenceFile(const CStr& path);
    // Control 105 and the settings' reference name.
    void SetReferenceName(const CStr& name);
    CStr GetReferenceName() const;

    // A change of the settings that the results depend on (a committed
    // area, the curve, a file read): nothing here; the interactive form
    // recalculates.
    virtual void OnDataChanged() {}
    // A typed fit range: the interactive form shows it on its pane too.
    virtual void OnFitRangeChanged() {}

    CAlphaSReportType& GetType() const { return m_type; }
    CAlphaSTable* GetTable() const { return m_pTable; }
    int OnAreaCommitted(zEvent* pEvt);
    int OnFitCommitted(zEvent* pEvt);

private:
    CZVCheckField* AddCheck(UINT nId, WORD* pFlag);
    CAlphaSReportType& m_type;
    CAlphaSTable* m_pTable = nullptr;
    CZVField* m_pArea = nullptr;
    CZVButtonField* m_pOpen = nullptr;
    CZVButtonField* m_pSave = nullptr;
    CZVButtonField* m_pPressures = nullptr;
};

class CAlphaSInteractiveEditor : public CAlphaSEditor, protected SInteractiveSets, public CInteractiveReport {
public:
    CAlphaSInteractiveEditor(CContainer* pFrame, CAlphaSReportType& type, GADList& dataSets);

    // The calculation over the editor's data sets, then every pane.
    void OnDataChanged() override;
    void OnFitRangeChanged() override;
    void UpdatePanes() override;
    // Pane 0's range, in alpha-s, becomes the fit range.
    void OnPaneRangeChanged(int nPane, double dLow, double dHigh) override;
    void SetupPaneGraph(int nPane, CReportModel& model, CReportGraphData& graph) override;
    void FillPaneGraph(int nPane, CReportGraphData& graph) override;
    void FillResultTable(CReportParamTable& table) override;
    void SetModified() override { CZVIEditor::SetModified(true); }
    using CZVIEditor::SetModified;
    void OnSize(UINT type, int cx, int cy) override;
    GADList& GetDataSets() { return m_sets; }

protected:
    // The isotherm pane marks the alpha-s fit range at the relative
    // pressures where the reference curve gives its ends; lines moved there
    // set it to the curve's alpha-s at them. Its points in force are those
    // the calculation selects whose alpha-s lies in the range.
    void GetIsothermRange(double& dLow, double& dHigh) const override;
    void SetIsothermRange(double dLow, double dHigh) override;
    bool UsesIsothermPoint(std::size_t nIndex, double x, double y, double dLow, double dHigh) const override;

private:
    void ShowFitRange();
};
