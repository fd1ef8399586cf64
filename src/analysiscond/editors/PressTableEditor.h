#pragma once
// The editor of an analysis's target pressures and its two insertion
// dialogs.
//
// CGasAdsPressTableEditor shows the table in the target grid (CPTable,
// layout 6; layout 0 without conditions), three captions centred over the
// grid's columns, the grid's row buttons and the buttons of the insert-range
// and predefined-set dialogs. It follows the conditions' absolute-pressure
// flag and can be locked read-only.
//
// CGasAdsInsPRangeEditor takes a range of pressures (linear, logarithmic, or
// logarithmic in 1 - P/Po); CGasAdsInsPPredefEditor chooses predefined sets
// of relative pressures. Both keep their choices in the table's records, so
// that they are offered again, and restore them when cancelled.
#include <vector>

#include "analysiscond/AnalysisCondValues.h"
#include "ui/Editor.h"
#include "ui/MessageFormDlg.h"

class CGasAdsAnalysisCond;
class CGasAdsInsPPredef;
class CGasAdsInsPRange;
class CPressureTable;
class CPTable;
class CZVButtonField;
class CZVComboBoxField;
class CZVCheckField;
class CZVRadioField;
class CZVStaticField;
template <class T>
class CZVNumericEditField;
struct zEvent;

// Templates, controls and messages.
enum : UINT {
    IDD_PRESS_TABLE_EDITOR = 11073,
    IDD_INSERT_RANGE = 11075,
    IDD_INSERT_PREDEFINED = 11076,
    IDC_PRESS_TABLE_GRID = 11154,
    IDC_CAPTION_TARGET = 12500,
    IDC_CAPTION_INCREMENTS = 12501,
    IDC_CAPTION_EQUILIBRATION = 12502,
    IDC_INSERT_RANGE = 11552,
    IDC_INSERT_PREDEFINED = 11553,
    IDC_GRID_INSERT = 2162,
    IDC_GRID_DELETE = 2164,
    IDC_GRID_CLEAR = 2163,
    IDC_GRID_APPEND = 2160,
    IDC_RANGE_START = 11503,
    IDC_RANGE_START_UNITS = 11502,
    IDC_RANGE_END = 11506,
    IDC_RANGE_END_UNITS = 11505,
    IDC_RANGE_COUNT = 11510,
    IDC_RANGE_LINEAR = 11511,
    IDC_RANGE_LOG = 11512,
    IDC_RANGE_LOG_ONE_MINUS = 11513,
    IDC_PREDEF_LOW = 11602,
    IDC_PREDEF_SURFACE = 11604,
    IDC_PREDEF_ADSORPTION = 11606,
    IDC_PREDEF_DESORPTION = 11610,
    IDC_PREDEF_0984_RISING = 11611,
    IDC_PREDEF_0984_FALLING = 11612,
    IDC_PREDEF_10_RISING = 11613,
    IDS_RANGE_START_ABS = 8458,
    IDS_RANGE_END_ABS = 8459,
    IDS_RANGE_LOG_ZERO = 8460,
    IDS_RANGE_LOG_ONE = 8461,
    IDS_TABLE_TOO_MANY_ROWS = 24304,
    IDS_DISCARD_DIALOG_CHANGES = 4042,
};

// The predefined sets of relative pressures, in insertion order.
namespace predefined {
// Low-pressure sets (choices 0 to 4), surface-area sets (0 to 3) and the
// isotherm sets (0 to 3), which serve both adsorption (rising, first value
// first) and desorption (falling, last value first).
const std::vector<double>& LowPressureSet(int nChoice);
const std::vector<double>& SurfaceAreaSet(int nChoice);
const std::vector<double>& IsothermSet(int nChoice);
} // namespace predefined

class CGasAdsPressTableEditor : public CZVIEditor {
public:
    static constexpr int kMaxRows = 999;

    // pParent is the file frame (a CContainer) or, for a page held by
    // another window, that window. pConditions may be null.
    CGasAdsPressTableEditor(UINT nTemplateId, Hub* pHub, CPressureTable* pTable, CWnd* pParent,
                            const CFileSpec* pFileSpec, CGasAdsAnalysisCond* pConditions);
    ~CGasAdsPressTableEditor() override;

    void SetAbsoluteMode(bool bAbsolute);
    // 1 makes the grid read-only, 0 editable; in the secured mode an unlock
    // may be refused (the audit log off, or a file of the program's own
    // data folder).
    virtual void SetLocked(int nLock);
    void UpdateAllFields() override;
    void OnGridEnable(bool bEnable) override;

    int OnInsertRange(zEvent* pEvt);
    int OnInsertPredefined(zEvent* pEvt);
    // The captions centred over their columns.
    void LayOutCaptions();

    CPTable* GetGrid() const { return m_pGrid; }
    CPressureTable* GetTable() const { return m_pTable; }
    CZVButtonField* GetRangeButton() const { return m_pRangeButton; }
    CZVButtonField* GetPredefButton() const { return m_pPredefButton; }
    CZVButtonField* GetGridButton(int nIndex) const { return m_pGridButtons[nIndex]; }
    bool IsAbsolute() const { return m_bAbsolute != 0; }
    WORD GetState() const { return m_nState; }

private:
    // The state word of the edited object: 8 without an answer or for 2.
    WORD QueryState();
    void ApplyButtonRules();
    // The last row before the table first falls (the last row without one).
    WORD FindTop() const;
    bool HoldsOnlyPlaceholder() const;
    bool HasCapability(LONG nCode) const;

    CPressureTable* m_pTable;
    CGasAdsAnalysisCond* m_pConditions;
    CPTable* m_pGrid = nullptr;
    CZVButtonField* m_pRangeButton = nullptr;
    CZVButtonField* m_pPredefButton = nullptr;
    CZVButtonField* m_pGridButtons[4] = {};
    CZVStaticField* m_pCaptions[3] = {};
    WORD m_nState = 8;
    BYTE m_bAbsolute = 0;
};

class CGasAdsInsPRangeEditor : public CMessageFormDlg {
public:
    CGasAdsInsPRangeEditor(CGasAdsPressTableEditor* pEditor, CGasAdsInsPRange* pRange, WORD nState,
                           bool bAbsolute, CPTable* pGrid);
    ~CGasAdsInsPRangeEditor() override;

    BOOL OnInitDialog() override;
    bool QueryOK() override;
    bool CanCancel() override;

    CZVNumericEditField<double>* GetStartField() const { return m_pStart; }
    CZVNumericEditField<double>* GetEndField() const { return m_pEnd; }

private:
    CGasAdsPressTableEditor* m_pEditor;
    CGasAdsInsPRange* m_pRange;
    WORD m_nState;
    bool m_bAbsolute;
    CPTable* m_pGrid;
    DPressureAbs m_StartAbs;
    DPressureAbs m_EndAbs;
    DPressureRel m_StartRel;
    DPressureRel m_EndRel;
    CZVNumericEditField<double>* m_pStart = nullptr;
    CZVNumericEditField<double>* m_pEnd = nullptr;
    CZVNumericEditField<unsigned short>* m_pCount = nullptr;
    CZVRadioField* m_pProgression = nullptr;
};

class CGasAdsInsPPredefEditor : public CMessageFormDlg {
public:
    CGasAdsInsPPredefEditor(CGasAdsPressTableEditor* pEditor, CGasAdsInsPPredef* pPredef, WORD nState,
                            CPTable* pGrid);
    ~CGasAdsInsPPredefEditor() override;

    BOOL OnInitDialog() override;
    bool QueryOK() override;
    bool CanCancel() override;

private:
    // The chosen entry of a combo (its item data), or the fallback.
    int Choice(CZVComboBoxField* pCombo, int nFallback) const;

    CGasAdsPressTableEditor* m_pEditor;
    CGasAdsInsPPredef* m_pPredef;
    WORD m_nState;
    CPTable* m_pGrid;
    int m_nLowPressureSet;
    CZVComboBoxField* m_pCombos[4] = {};
    CZVCheckField* m_pChecks[3] = {};
};
