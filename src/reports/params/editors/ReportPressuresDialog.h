#pragma once
// The report-pressures dialogs of a report type.
//
// CReportPressuresDialog (template 11066) edits the report type's pressure
// range and, when it is given the data set's pressure table, the marks of
// the measured points: a checked point is left out of this report type's
// calculation (its bit in the row's mark mask, the bit being the report
// type's position in the table's report list). Without a table the points
// grid and its two buttons are disabled.
//
// CReportPressuresDialogBET (template 11064) adds the BET report's
// interpolation table, switched on by check box 11434 and filled by hand or
// from the preset sets (CReportPresetDialog, template 11065).
//
// The dialogs edit in place; the opener undoes a cancelled edit
// (reports/framework/ReportPressuresHook.h).
#include <memory>
#include <vector>

#include "analysiscond/editors/PTable.h"
#include "ui/MessageFormDlg.h"

class CPressureRange;
class CPressureTable;
class CZVButtonField;
class CZVCheckField;
class CZVRadioField;
struct SReportPressuresRequest;
struct zEvent;

// Templates and controls.
enum : UINT {
    IDD_REPORT_PRESSURES = 11066,
    IDD_REPORT_PRESSURES_BET = 11064,
    IDD_REPORT_PRESETS = 11065,
    IDC_RANGE_LOW = 12921,
    IDC_RANGE_LOW_UNITS = 12922,
    IDC_RANGE_HIGH = 12923,
    IDC_RANGE_HIGH_UNITS = 12924,
    IDC_POINTS_GRID = 12920,
    IDC_CLEAR_ALL_MARKS = 11432,
    IDC_MARK_ALL = 11433,
    IDC_USE_INTERP_TABLE = 11434,
    IDC_INTERP_GRID = 11154,
    IDC_INTERP_INSERT = 2162,
    IDC_INTERP_DELETE = 2164,
    IDC_INTERP_CLEAR = 2163,
    IDC_INTERP_APPEND = 2160,
    IDC_INTERP_PRESETS = 11553,
    IDC_PRESET_FIRST = 11461,
    IDC_PRESET_LAST = 11465,
};

// The most rows of either grid.
inline constexpr int kReportPressureMaxRows = 1000;
// The choice the preset dialog starts with.
inline constexpr WORD kDefaultPresetChoice = 3;

// Inserts the relative pressures of preset choice 0 to 4 (0: none) into the
// table's rising run: a table holding only the 1e-9 placeholder loses it
// first, a value within 1e-9 of a row of the run is not inserted again, a
// value goes before the first row of the run above it, or else after the
// run. Values that would take the table beyond 1000 rows are left out.
void InsertPresetPressures(CPressureTable& table, int nChoice);
// The index of the last row of the table's rising run (the row before the
// first row lower than its predecessor; the last row when there is none; 0
// for an empty table).
WORD FindRisingRunEnd(const CPressureTable& table);

// The measured points of the data set with this report type's mark column.
class CReportPressuresSubEdit : public CPTable {
public:
    // Width of the shown mark column, in widths of "X".
    static constexpr int kMarkColumnWidth = 4;

    CReportPressuresSubEdit(CPressureTable* pTable, CZVBaseView* pView, WORD nReportCode, bool bHighRange);
    ~CReportPressuresSubEdit() override;

    // Rebuilds the grid, then shows this report type's mark column again.
    void Refresh() override;
    // Sets (mark all) or clears (clear all) this report type's bit in every
    // row, then refreshes; nothing when the grid shows no mark columns or
    // the report type is not among the first 31 of the table's list.
    void SetAllMarks(bool bOn);

    int OnClearAll(zEvent* pEvt);
    int OnMarkAll(zEvent* pEvt);

    WORD GetReportCode() const { return m_nReportCode; }

private:
    WORD m_nReportCode;
    CZVButtonField* m_pClearAll = nullptr;
    CZVButtonField* m_pMarkAll = nullptr;
};

// The interpolation table of the BET report.
class CReportInterpTableSubEditor : public CPTable {
public:
    // nLayout: CPTable::LAYOUT_RELATIVE_LIST for a relative range,
    // LAYOUT_ABSOLUTE_LIST for an absolute one.
    CReportInterpTableSubEditor(CPressureTable* pTable, CZVBaseView* pView, int nLayout);
    ~CReportInterpTableSubEditor() override;

    // Enables the grid, its fields and row buttons and makes the grid
    // editable (on), or disables them and makes it read-only (off); the
    // preset button shows only for a relative table and follows the state.
    void Enable(bool bOn);
    // Runs the preset dialog; on OK inserts the chosen set and refreshes.
    int OnPresets(zEvent* pEvt);

    CZVButtonField* GetPresetButton() const { return m_pPresets; }
    CZVButtonField* GetRowButton(int i) const { return m_pRowButtons[i]; }

private:
    CZVBaseView* m_pView;
    CZVButtonField* m_pRowButtons[4] = {};
    CZVButtonField* m_pPresets = nullptr;
};

class CReportPressuresDialog : public CMessageFormDlg {
public:
    // pPoints: the data set's pressure table, or null without a sample;
    // bHighRange: the sample keeps high-range absolute pressures.
    CReportPressuresDialog(CWnd* pParent, UINT nTemplateId, CPressureTable* pPoints, bool bHighRange,
                           WORD nReportCode, const CStr& strTitle, CPressureRange* pRange);
    ~CReportPressuresDialog() override;

    BOOL OnInitDialog() override;

    CPressureRange* GetRange() const { return m_pRange; }
    CSubEditor* GetRangeEditor() const { return m_pRangeEditor; }
    CReportPressuresSubEdit* GetPointsEditor() const { return m_pPoints; }

private:
    CPressureRange* m_pRange;
    CSubEditor* m_pRangeEditor = nullptr;
    CReportPressuresSubEdit* m_pPoints = nullptr;
};

class CReportPressuresDialogBET : public CReportPressuresDialog {
public:
    CReportPressuresDialogBET(CWnd* pParent, UINT nTemplateId, CPressureTable* pPoints, bool bHighRange,
                              WORD nReportCode, const CStr& strTitle, CPressureRange* pRange,
                              CPressureTable* pInterpTable, WORD* pUseInterpTable);
    ~CReportPressuresDialogBET() override;

    BOOL OnInitDialog() override;
    // The check box: the interpolation table follows its state.
    int OnUseTableClicked(zEvent* pEvt);

    CReportInterpTableSubEditor* GetInterpEditor() const { return m_pInterp; }
    CZVCheckField* GetUseTableField() const { return m_pUseTable; }

private:
    CPressureTable* m_pInterpTable;
    WORD* m_pUseInterpTable;
    CZVCheckField* m_pUseTable = nullptr;
    CReportInterpTableSubEditor* m_pInterp = nullptr;
};

// The preset sets: radio buttons 11461 to 11465 for choices 0 to 4.
class CReportPresetDialog : public CMessageFormDlg {
public:
    CReportPresetDialog(CWnd* pParent, WORD nChoice = kDefaultPresetChoice);
    ~CReportPresetDialog() override;

    // The chosen set (after OK).
    WORD GetChoice() const { return m_nChoice; }

private:
    WORD m_nChoice;
    CZVRadioField* m_pChoice = nullptr;
};

// Runs the dialog a report type asks for: the BET form when the request
// carries an interpolation table. True on OK.
bool RunReportPressuresDialogFor(const SReportPressuresRequest& request);

// Registers the pressure-range sub-editor's creator and the report-pressures
// dialog with the report framework. The application calls it at start-up.
void InstallReportParamEditors();
