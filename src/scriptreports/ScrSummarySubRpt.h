#pragma once
// A sub-report of a summary report: one result line computed by a formula
// over the summary's variables, printed with its name, units and decimals,
// judged against two limit sets (each an optional lower and upper limit)
// and followed by the values of the variables the formula used that are
// marked for the report. It carries show-if conditions like the items of
// data reports.
//
// Stored record, version 2 (after the version byte; little-endian): title,
// name, formula, units (CStr records); i16 decimals; 4 x u16 limit
// switches; 4 x f64 limits; 4 x CStr limit texts; i32 copy number; the
// show-if record. The three limit arrays run lower of set 0, lower of set
// 1, upper of set 0, upper of set 1. Version 1 has the legacy i32
// condition number in place of the show-if record.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "scriptreports/ScrRptItem.h"
#include "scriptreports/ScrRptSummaryVar.h"
#include "scripts/ScrShowIf.h"

class CReportParamTable;
class CScrCollectedData;
class CScrRecordDataRegistry;
class CScrRptSummary;
class CSymExpressionContextScrFormula;

class CScrSummarySubRpt : public CScrRptItem, public CScrShowIfBase {
public:
    enum : int { BOUND_LOWER = 0, BOUND_UPPER = 1 };
    static constexpr UINT IDS_WITHIN = 5051;
    static constexpr UINT IDS_OUT_SET_0 = 5052;
    static constexpr UINT IDS_OUT_SET_1 = 5053;
    static constexpr UINT IDS_VARIABLE = 5054;
    static constexpr UINT IDS_RESULT = 5055;
    static constexpr UINT IDS_FORMULA = 5064;
    static constexpr UINT IDS_NO_VALUE = 5065;
    static constexpr UINT IDS_EVALUATION_FAILED = 5066;

    // One row of the results: a label and two texts.
    struct SEntry {
        CStr label;
        CStr first;
        CStr second;
    };

    CScrSummarySubRpt(int nInstrumentKind, CScrRptSummary* pOwner);
    // The stored fields, conditions and copy number; kind and owner of the
    // source.
    CScrSummarySubRpt(const CScrSummarySubRpt& other);
    ~CScrSummarySubRpt() override;

    int GetInstrumentKind() const { return m_nKind; }
    CScrRptSummary* GetOwner() const { return m_pOwner; }
    CStr GetName() const { return m_Name; }
    CStr GetUnits() const { return m_Units; }
    CStr GetFormula() const { return m_Formula; }
    short GetDecimals() const { return m_nDecimals; }
    std::int32_t GetCopyNumber() const { return m_nCopy; }
    void SetTitle(const CStr& title) { m_Title = title; }
    void SetName(const CStr& name) { m_Name = name; }
    void SetUnits(const CStr& units) { m_Units = units; }
    void SetFormula(const CStr& formula) { m_Formula = formula; }
    void SetDecimals(short n) { m_nDecimals = n; }
    // Limits by bound (0 lower, 1 upper) and set (0, 1).
    void SetLimit(int nBound, int nSet, bool bOn, double value, const CStr& text = CStr());
    bool IsLimitOn(int nBound, int nSet) const { return m_wLimitOn[Index(nBound, nSet)] != 0; }
    double GetLimit(int nBound, int nSet) const { return m_dLimit[Index(nBound, nSet)]; }

    // The fields as the dialog binds them.
    CStr* GetTitleValue() { return &m_Title; }
    CStr* GetNameValue() { return &m_Name; }
    CStr* GetUnitsValue() { return &m_Units; }
    CStr* GetFormulaValue() { return &m_Formula; }
    short* GetDecimalsValue() { return &m_nDecimals; }
    WORD* GetLimitOnValue(int k) { return &m_wLimitOn[k]; }
    double* GetLimitValue(int k) { return &m_dLimit[k]; }
    CStr* GetLimitTextValue(int k) { return &m_LimitText[k]; }

    // The variables of the owning summary (an empty list without one).
    const std::vector<std::unique_ptr<CScrRptSummaryVar>>& GetVariables() const;
    // Raises this sub-report's copy number and returns a copy named and
    // titled "<text>-Copy<n>" with copy number 0.
    std::unique_ptr<CScrSummarySubRpt> Copy();

    // ---- item ---------------------------------------------------------------------------------
    CStr GetTitle() const override { return m_Title; }
    short GetItemKind() const override { return KIND_SUB_REPORT; }
    // The dialog on a snapshot (the registry in the third argument).
    bool Edit(CWnd* pParent, const CScrRecordSet* pRecordSet, void* pRegistry) override;
    bool Edit(CWnd* pParent, CScrRecordDataRegistry* pRegistry);
    // A sub-report prints through its summary, which hands it the registry
    // and the recorded data (AddResultsOver); as an item of a record set
    // alone it has nothing to print.
    CReportDataItemBase* AddResults(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter,
                                    const CScrRecordSet* pRecordSet, CScrCollTableData* pTable, CSampleLog* pLog,
                                    bool bList, const CStr& reportTitle) override;
    CReportDataItemBase* AddResultsOver(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter,
                                        CScrRecordDataRegistry* pRegistry, CScrCollectedData* pData, bool bList);
    CReportDataItemBase* AddSettings(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter) override;
    bool IsShown(const CScrConditionOutcomes* pOutcomes) const override { return CScrShowIfBase::IsShown(pOutcomes); }

    // The result table: the title, 75 to 775, labels taking 0.33.
    std::unique_ptr<CReportParamTable> MakeResultsTable(CReportTypeData* pPage, CReportDataItemBase* pAfter,
                                                        CReportModel& model) const;
    // Computes the formula and fills the result table (or, listing, a
    // five-column table at the end of the page); the item filled.
    CReportDataItemBase* FillResults(CReportTypeData* pPage, CReportParamTable* pTable, CReportDataItemBase* pAfter,
                                     CReportModel& model, bool bList, CScrCollectedData* pData,
                                     CScrRecordDataRegistry* pRegistry, const CStr& reportTitle) const;
    // The rows of a computed value (N is the name with its colon).
    void MakeResultTexts(std::vector<SEntry>& entries, double value, const CStr& nameText, bool bList) const;
    // Empty without limits; 5052 / 5053 (or the limit's own text) for a
    // failed limit, set 0 deciding over set 1 and a lower over an upper
    // limit; 5051 within. A value that cannot be computed has no verdict.
    void GetVerdict(double value, CStr& text) const;
    // Appends the parse errors of the formula: the name, ":\n", the
    // parser's lines, "\n" and the line of 5066.
    void CheckFormula(CSymExpressionContextScrFormula& context, CStr& errors) const;

    // ---- record --------------------------------------------------------------------------------
    void SetDefaults() override;
    BYTE GetCurrentVersion() const override { return 2; }
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

private:
    static int Index(int nBound, int nSet) { return 2 * nBound + nSet; }
    CStr FormatValue(double value) const;

    int m_nKind;
    CScrRptSummary* m_pOwner;
    std::int32_t m_nCopy = 0;
    CStr m_Title;
    CStr m_Name;
    CStr m_Units;
    short m_nDecimals = 9;
    CStr m_Formula;
    WORD m_wLimitOn[4] = {};
    CStr m_LimitText[4];
    double m_dLimit[4] = {};
};

