#pragma once
// The formula context of summary sub-reports: a formula names the
// summary's variables, each computed from the run's recorded data when the
// formula is evaluated.
//
// Names are looked up first among the variables (exact text, the first of
// equal names wins), then among the engine's constants, so a variable
// named pi hides the constant. Every evaluation of a variable is listed
// with its value, in evaluation order (a variable used twice is listed
// twice); the data errors met are kept once per kind, the first record set
// of each kind being named:
//   0  the registry does not know the variable's record set
//   1  the record set does not record the variable's channel
//   2  a two-variable choice found no point
// A context serves one parse and one evaluation of one formula (or the
// checks of one dialog).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Str.h"
#include "expr/SymExpression.h"
#include "platform/Types.h"
#include "scriptreports/ScrStatCalc.h"

class CScrCollectedData;
class CScrRecordDataRegistry;
class CScrRptSummaryVar;

class CSymExpressionContextScrFormula : public CSymExpressionContext {
public:
    enum : std::int32_t { ERROR_NO_RECORD_SET = 0, ERROR_NOT_RECORDED = 1, ERROR_NO_POINTS = 2 };
    static constexpr UINT IDS_NO_RECORD_SET = 4544;
    static constexpr UINT IDS_NO_RECORDS = 4550;
    // The text printed in place of a value that cannot be computed.
    static constexpr UINT IDS_NO_VALUE = 5065;

    struct SUsed {
        const CScrRptSummaryVar* pVariable = nullptr;
        double value = 0.0;
    };

    // The variables are the summary's list (not owned); registry and
    // recorded data may be none (dialog checks, settings descriptions).
    CSymExpressionContextScrFormula(int nInstrumentKind, const std::vector<std::unique_ptr<CScrRptSummaryVar>>& variables,
                                    CScrRecordDataRegistry* pRegistry, CScrCollectedData* pData);
    ~CSymExpressionContextScrFormula() override;

    // The position of the first variable of exactly that name; -1 when none.
    int FindVariable(const std::string& name) const;

    bool IsConstant(const std::string& name) override;
    CSymExpression MakeConstant(const std::string& name) override;
    double GetVariableValue(const std::string& name, bool& bError) override;

    void AddUsedVariable(const SUsed& used) { m_Used.push_back(used); }
    std::size_t GetUsedCount() const { return m_Used.size(); }
    const SUsed& GetUsedVariable(std::size_t i) const { return m_Used[i]; }
    // "label = value unit"; a value that cannot be computed reads as the
    // no-value text.
    CStr FormatUsedVariable(std::size_t i) const;

    // Keeps the first error of each kind.
    void AddError(std::int32_t kind, const CStr& recordSetName);
    bool HasErrors() const { return !m_Errors.empty(); }
    // Appends one line per error, in ascending kind.
    void GetErrorText(CStr& text) const;

    int GetInstrumentKind() const { return m_nKind; }
    CScrRecordDataRegistry* GetRegistry() const { return m_pRegistry; }
    CScrCollectedData* GetData() const { return m_pData; }

private:
    int m_nKind;
    const std::vector<std::unique_ptr<CScrRptSummaryVar>>& m_Variables;
    CScrRecordDataRegistry* m_pRegistry;
    CScrCollectedData* m_pData;
    std::vector<SUsed> m_Used;
    std::map<std::int32_t, CStr> m_Errors;
};

// A value converted to display units; the no-value mark stays the mark.
template <typename F>
double ConvertScrSummaryValue(double value, F&& convert)
{
    return value == kScrNoValue ? value : convert(value);
}
