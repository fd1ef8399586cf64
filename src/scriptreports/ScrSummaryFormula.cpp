/*
 * Ties a summary's variables to the expression engine. During parsing, a name that matches a
 * variable becomes a variable node; during evaluation the value is asked for by that name and the
 * variable computes it. The used variables and data errors pile up in the context meanwhile, so
 * their texts are complete only once the evaluation is over.
 */
#include "scriptreports/ScrSummaryFormula.h"

#include "core/Format.h"
#include "scriptreports/ScrRptSummaryVar.h"

// The variable list is kept by reference, so it must outlive the context.
CSymExpressionContextScrFormula::CSymExpressionContextScrFormula(
    int nInstrumentKind, const std::vector<std::unique_ptr<CScrRptSummaryVar>>& variables,
    CScrRecordDataRegistry* pRegistry, CScrCollectedData* pData)
    : m_nKind(nInstrumentKind), m_Variables(variables), m_pRegistry(pRegistry), m_pData(pData)
{
}

CSymExpressionContextScrFormula::~CSymExpressionContextScrFormula() = default;

int CSymExpressionContextScrFormula::FindVariable(const std::string& name) const
{
    for (std::size_t i = 0; i < m_Variables.size(); ++i)
        if (m_Variables[i]->GetName().GetNarrow() == name)
            return int(i);
    return -1;
}

bool CSymExpressionContextScrFormula::IsConstant(const std::string& name)
{
    return FindVariable(name) >= 0 || CSymExpressionContext::IsConstant(name);
}

CSymExpression CSymExpressionContextScrFormula::MakeConstant(const std::string& name)
{
    // Tests the variables first, just as IsConstant does; otherwise a variable named like a
    // constant would be parsed as that constant.
    if (FindVariable(name) >= 0)
        return CSymExpression(new CSymExpressionImpVar(name));
    return CSymExpressionContext::MakeConstant(name);
}

double CSymExpressionContextScrFormula::GetVariableValue(const std::string& name, bool&)
{
    // A variable node never sets the engine's error flag: what goes wrong
    // with the data is a data error of this context.
    const int i = FindVariable(name);
    // The variable receives this context, its way to the registry, the data and the lists. An
    // unknown name counts as 0.0.
    return i >= 0 ? m_Variables[std::size_t(i)]->Evaluate(*this) : 0.0;
}

CStr CSymExpressionContextScrFormula::FormatUsedVariable(std::size_t i) const
{
    const SUsed& used = m_Used[i];
    const CStr value = used.value == kScrNoValue ? CStr(IDS_NO_VALUE)
                                                 : FormatWithDecimals(used.value, used.pVariable->GetDecimals());
    return MakeFormat(CStr(u"%1% = %2% %3%")) % used.pVariable->GetLabel() % value % used.pVariable->GetUnitText();
}

void CSymExpressionContextScrFormula::AddError(std::int32_t kind, const CStr& recordSetName)
{
    // emplace leaves an existing entry alone, which is what keeps the first record set of a kind.
    m_Errors.emplace(kind, recordSetName);
}

void CSymExpressionContextScrFormula::GetErrorText(CStr& text) const
{
    for (const auto& [kind, name] : m_Errors) {
        switch (kind) {
        case ERROR_NO_RECORD_SET:
            text += CStr(MakeFormat(CStr(u"Error:%1% :  %2%\n")) % CStr(IDS_NO_RECORD_SET) % name);
            break;
        case ERROR_NOT_RECORDED:
            text += CStr(MakeFormat(CStr(u"Error:%1% :  %2%\n")) % CStr(IDS_NO_RECORDS) % name);
            break;
        // Takes ERROR_NO_POINTS, whose text has no place for the stored name.
        default:
            text += u"Error: The number of line points is 0.\n";
            break;
        }
    }
}
