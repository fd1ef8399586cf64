/*
 * Evaluates one formula over the owning summary's variables and turns the outcome into report
 * rows. FillResults drives a result: it parses and evaluates through a fresh formula context, then
 * lets MakeResultTexts build the rows with verdict and limits, or prints the error text instead.
 * AddSettings runs the same parser without recorded data, to describe the formula and the
 * variables it touches. The limits live in three parallel arrays sharing one index, in memory as
 * in the stored record. A stored field has to be handled alike in the copy constructor,
 * SetDefaults, GetSize, WriteData and ReadData.
 */
#include "scriptreports/ScrSummarySubRpt.h"
#include "scriptreports/ScrRptViews.h"

#include "core/BinaryIO.h"
#include "core/Format.h"
#include "reports/model/ReportTableBuilders.h"
#include "scriptreports/ScrRptSummary.h"
#include "scriptreports/ScrRptTable.h"
#include "scriptreports/ScrStatCalc.h"
#include "scriptreports/ScrSummaryFormula.h"
#include "scripts/ScrInstrumentKind.h"

namespace {

constexpr UINT IDS_SUBRPT_ELAPSED_UNIT = 3672;
constexpr UINT IDS_SET_0_LIMITS = 3705;
constexpr UINT IDS_SET_1_LIMITS = 3706;
constexpr UINT IDS_SET_0_BOTH = 3709;
constexpr UINT IDS_SET_0_UPPER = 3710;
constexpr UINT IDS_SET_0_LOWER = 3711;
// Set 1 has its lower text before its upper one, the reverse of set 0, so a fixed offset between
// the sets does not work: 3710 + 3 gives 3713, the lower text. MakeResultTexts picks from tables
// for this reason.
constexpr UINT IDS_SET_1_BOTH = 3712;
constexpr UINT IDS_SET_1_LOWER = 3713;
constexpr UINT IDS_SET_1_UPPER = 3714;
constexpr UINT IDS_FROM_TO = 3760;
constexpr UINT IDS_AT_LEAST = 3761;
constexpr UINT IDS_AT_MOST = 3762;
constexpr UINT IDS_NAME_LABEL = 4436;
constexpr UINT IDS_SUBRPT_CHANNEL = 4450;
// First of a run of texts: statistic n has the id 4451 + n. Statistic 6 lands on 4457, the text
// that also takes the window length, which AddSettings therefore formats separately.
constexpr UINT IDS_FIRST_1D_STAT = 4451;
constexpr UINT IDS_SUBRPT_LARGEST_CHANGE = 4457;
constexpr UINT IDS_SUBRPT_X_QUANTITY = 4461;
constexpr UINT IDS_SUBRPT_Y_CHANNEL = 4462;
constexpr UINT IDS_FIRST_2D_STAT = 4463;
constexpr UINT IDS_1D_STATISTICS = 4493;
constexpr UINT IDS_2D_STATISTICS = 4494;
constexpr UINT IDS_SUBRPT_TIME = 4496;
constexpr UINT IDS_ELAPSED_TIME = 4497;
constexpr UINT IDS_TITLE_LABEL = 5068;
constexpr UINT IDS_UNITS_LABEL = 5069;
constexpr UINT IDS_DECIMALS_LABEL = 5070;
constexpr UINT IDS_PARSE_ERROR = 5071;
constexpr UINT IDS_EVALUATION_ERROR = 5072;
constexpr UINT IDS_RECORD_SET_LABEL = 5073;
constexpr UINT IDS_VAR_LABEL_LABEL = 5074;
constexpr UINT IDS_VAR_NAME_LABEL = 5075;
constexpr UINT IDS_X_RANGE_LABEL = 5076;
constexpr UINT IDS_STATISTIC_LABEL = 5077;
constexpr UINT IDS_X_RANGE = 5078;
constexpr UINT IDS_LIST_LOWER_0 = 5081;
constexpr UINT IDS_LIST_UPPER_0 = 5082;
constexpr UINT IDS_LIST_LOWER_1 = 5083;
constexpr UINT IDS_LIST_UPPER_1 = 5084;

// The list is static because callers get a reference and a formula context holds on to it; a local
// list would be gone by then.
const std::vector<std::unique_ptr<CScrRptSummaryVar>>& NoVariables()
{
    static const std::vector<std::unique_ptr<CScrRptSummaryVar>> s_None;
    return s_None;
}

// Takes its argument by value, so the caller's text keeps its blanks.
CStr Trimmed(CStr text)
{
    text.Trim();
    return text;
}

// A limit as the settings print it: the stream's default notation.
CStr SettingsNumber(double value) { return MakeFormat(CStr(u"%d")) % value; }

// A limit as the results print it: six decimals.
CStr ResultNumber(double value) { return MakeFormat(CStr(u"%lf")) % value; }

} // namespace

// The owner is held as a plain pointer and asked for its variables at each use, so it must stay
// alive as long as results, settings or checks are wanted.
CScrSummarySubRpt::CScrSummarySubRpt(int nInstrumentKind, CScrRptSummary* pOwner)
    : CScrShowIfBase(nInstrumentKind, 0), m_nKind(nInstrumentKind), m_pOwner(pOwner)
{
    SetDefaults();
}

// The item base is built afresh rather than copied, while the show-if base is copied with its
// conditions. The limit arrays are copied by hand below, so a new member has to be added here or
// copies lose it.
CScrSummarySubRpt::CScrSummarySubRpt(const CScrSummarySubRpt& other)
    : CScrRptItem(), CScrShowIfBase(other), m_nKind(other.m_nKind), m_pOwner(other.m_pOwner),
      m_nCopy(other.m_nCopy), m_Title(other.m_Title), m_Name(other.m_Name), m_Units(other.m_Units),
      m_nDecimals(other.m_nDecimals), m_Formula(other.m_Formula)
{
    for (int k = 0; k < 4; ++k) {
        m_wLimitOn[k] = other.m_wLimitOn[k];
        m_LimitText[k] = other.m_LimitText[k];
        m_dLimit[k] = other.m_dLimit[k];
    }
}

CScrSummarySubRpt::~CScrSummarySubRpt() = default;

// Resets what the record stores; instrument kind and owner are left as they are, since they say
// where the sub-report belongs.
void CScrSummarySubRpt::SetDefaults()
{
    GetConditions().SetDefaults();
    m_nCopy = 0;
    m_Title = CStr(u"Title");
    m_Name = CStr(u"Sub Report");
    m_Units.Empty();
    m_nDecimals = 9;
    m_Formula.Empty();
    for (int k = 0; k < 4; ++k) {
        m_wLimitOn[k] = 0;
        m_LimitText[k].Empty();
        m_dLimit[k] = 0.0;
    }
}

void CScrSummarySubRpt::SetLimit(int nBound, int nSet, bool bOn, double value, const CStr& text)
{
    // The index is 2 * bound + set, so the upper limit of set 0 is at 2 * 1 + 0 = 2. Value and
    // text are stored even when the limit is switched off.
    const int k = Index(nBound, nSet);
    m_wLimitOn[k] = bOn ? 1 : 0;
    m_dLimit[k] = value;
    m_LimitText[k] = text;
}

DWORD CScrSummarySubRpt::GetSize() const
{
    // The leading 1 is the version byte. The 46 covers the fixed-size fields: 2 for the decimals,
    // 4 * 2 for the switches, 4 * 8 for the limits and 4 for the copy number. It must change with
    // any such field in WriteData.
    DWORD size = 1u + m_Title.GetStreamSize() + m_Name.GetStreamSize() + m_Formula.GetStreamSize() +
                 m_Units.GetStreamSize() + 46u + GetConditions().GetSize();
    for (const CStr& text : m_LimitText)
        size += text.GetStreamSize();
    return size;
}

WORD CScrSummarySubRpt::WriteData(std::ostream& os)
{
    using namespace NBinaryIO;
    // The order here is the record format and has to match ReadData step by step. The first failed
    // write ends the chain, because every later step runs only while ok holds. Decimals go out as
    // an unsigned word and return through ReadI16, so a negative number survives.
    bool ok = m_Title.WriteBinary(os) && m_Name.WriteBinary(os) && m_Formula.WriteBinary(os) &&
              m_Units.WriteBinary(os) && WriteU16(os, WORD(m_nDecimals));
    for (int k = 0; ok && k < 4; ++k)
        ok = WriteU16(os, m_wLimitOn[k]);
    for (int k = 0; ok && k < 4; ++k)
        ok = WriteDouble(os, m_dLimit[k]);
    for (int k = 0; ok && k < 4; ++k)
        ok = m_LimitText[k].WriteBinary(os);
    ok = ok && WriteU32(os, std::uint32_t(m_nCopy)) && GetConditions().Write(os) != 0;
    return ok && os.good() ? 1 : 0;
}

WORD CScrSummarySubRpt::ReadData(std::istream& is)
{
    using namespace NBinaryIO;
    // Everything up to the copy number is read the same way for each version; only the conditions
    // at the end depend on it. Fields are filled as they arrive, so after a return of 0 the object
    // may hold a mix of new and old values.
    bool ok = m_Title.ReadBinary(is) && m_Name.ReadBinary(is) && m_Formula.ReadBinary(is) &&
              m_Units.ReadBinary(is) && ReadI16(is, m_nDecimals);
    for (int k = 0; ok && k < 4; ++k)
        ok = ReadU16(is, m_wLimitOn[k]);
    for (int k = 0; ok && k < 4; ++k)
        ok = ReadDouble(is, m_dLimit[k]);
    for (int k = 0; ok && k < 4; ++k)
        ok = m_LimitText[k].ReadBinary(is);
    // Read through a local, so the copy number becomes 0 if reading stopped before it.
    std::uint32_t copy = 0;
    ok = ok && ReadU32(is, copy) && ReadScrItemConditions(is, GetVersion(), 2, GetConditions());
    m_nCopy = std::int32_t(copy);
    return ok && is.good() ? 1 : 0;
}

const std::vector<std::unique_ptr<CScrRptSummaryVar>>& CScrSummarySubRpt::GetVariables() const
{
    // The reference points into the owner, so changes to the summary's list show up at the next
    // use.
    return m_pOwner != nullptr ? m_pOwner->GetVariables() : NoVariables();
}

std::unique_ptr<CScrSummarySubRpt> CScrSummarySubRpt::Copy()
{
    // The number is raised on the source before copying and is part of its record, so it goes on
    // counting after a reload. A source at 2 goes to 3, and its copy is named with 3 but starts
    // its own count at 0.
    ++m_nCopy;
    auto pCopy = std::make_unique<CScrSummarySubRpt>(*this);
    pCopy->m_nCopy = 0;
    pCopy->m_Name = CScrRptSummary::MakeCopyName(m_Name, m_nCopy);
    pCopy->m_Title = CScrRptSummary::MakeCopyName(m_Title, m_nCopy);
    return pCopy;
}

bool CScrSummarySubRpt::Edit(CWnd* pParent, const CScrRecordSet*, void* pRegistry)
{
    // The item interface passes the registry untyped, so the caller must supply a
    // CScrRecordDataRegistry pointer here; any other type would be misread. The cast also selects
    // the overload below.
    return Edit(pParent, static_cast<CScrRecordDataRegistry*>(pRegistry));
}

bool CScrSummarySubRpt::Edit(CWnd* pParent, CScrRecordDataRegistry* pRegistry)
{
    // The dialog is reached through a table of window functions. With no function installed
    // nothing is edited and the result is false, as for an edit that changed nothing to keep.
    const auto pEdit = GetScrRptWindows().pEditSubReport;
    if (pEdit == nullptr)
        return false;
    return EditScrOnSnapshot(*this, [&] { return pEdit(*this, pParent, pRegistry); });
}

CReportDataItemBase* CScrSummarySubRpt::AddResults(CReportTypeData&, CReportModel&, CReportDataItemBase* pAfter,
                                                   const CScrRecordSet*, CScrCollTableData*, CSampleLog*, bool,
                                                   const CStr&)
{
    // Handing back pAfter unchanged lets the caller place the next item as if this one were not
    // there.
    return pAfter;
}

CReportDataItemBase* CScrSummarySubRpt::AddResultsOver(CReportTypeData& page, CReportModel& model,
                                                       CReportDataItemBase* pAfter, CScrRecordDataRegistry* pRegistry,
                                                       CScrCollectedData* pData, bool bList)
{
    // A list needs no parameter table, so none is made and FillResults gets null; it builds its
    // own table from the rows.
    if (bList)
        return FillResults(&page, nullptr, pAfter, model, true, pData, pRegistry, m_Title);
    std::unique_ptr<CReportParamTable> pTable = MakeResultsTable(&page, pAfter, model);
    return FillResults(&page, pTable.get(), pAfter, model, false, pData, pRegistry, m_Title);
}

std::unique_ptr<CReportParamTable> CScrSummarySubRpt::MakeResultsTable(CReportTypeData* pPage,
                                                                       CReportDataItemBase* pAfter,
                                                                       CReportModel& model) const
{
    // The place on the page is settled here through pAfter, which is why FillResults ignores its
    // own pAfter argument.
    auto pTable = std::make_unique<CReportParamTable>(pPage, pAfter, m_Title, kSettingsLeft, kSettingsRight, model);
    pTable->SetWidthFraction(0.33);
    return pTable;
}

CStr CScrSummarySubRpt::FormatValue(double value) const { return FormatWithDecimals(value, m_nDecimals); }

CReportDataItemBase* CScrSummarySubRpt::FillResults(CReportTypeData* pPage, CReportParamTable* pTable,
                                                    CReportDataItemBase*, CReportModel& model, bool bList,
                                                    CScrCollectedData* pData, CScrRecordDataRegistry* pRegistry,
                                                    const CStr& reportTitle) const
{
    // A fresh context for each fill: it gathers used variables and errors, and a reused one would
    // print those of an earlier evaluation again.
    CSymExpressionContextScrFormula context(m_nKind, GetVariables(), pRegistry, pData);
    bool bError = false;
    CStr errors;
    const std::string formula = m_Formula.GetNarrow();
    const CSymExpression expression = ParseSymExpression(formula.c_str(), context, bError, errors);

    CStr nameText = m_Name;
    // "Peak" becomes "Peak:" and "Peak:" stays as it is. The empty test comes first because GetAt
    // would otherwise be asked for position -1.
    if (nameText.IsEmpty() || nameText.GetAt(nameText.GetLength() - 1) != u':')
        nameText += u":";

    std::vector<SEntry> entries;
    if (!bList)
        entries.push_back({CStr(IDS_FORMULA), m_Formula, CStr()});
    double value = 0.0;
    // After a parse error the parser's text stays in errors and nothing is evaluated. Otherwise
    // that text is replaced by the data errors the evaluation left in the context.
    if (!bError) {
        value = expression.Evaluate(context, bError);
        errors.Empty();
        context.GetErrorText(errors);
    }
    // The engine may deliver a number although a variable met a data error, so both must be clear
    // before the value is printed.
    const bool bGood = !bError && errors.IsEmpty();
    if (bGood) {
        MakeResultTexts(entries, value, nameText, bList);
        // Must come after Evaluate, which fills the list of used variables. Only those marked for
        // the report get a row, and a list has none of them.
        for (std::size_t i = 0; !bList && i < context.GetUsedCount(); ++i)
            if (context.GetUsedVariable(i).pVariable->IsShownInReport())
                entries.push_back({CStr(IDS_VARIABLE), context.FormatUsedVariable(i), CStr()});
    }

    if (bList) {
        std::vector<SScrStatEntry> rows;
        if (bGood) {
            // The list shows all three texts of an entry, while the parameter table further down
            // has room for the label and the first text only.
            for (const SEntry& entry : entries)
                rows.push_back({Trimmed(entry.label), Trimmed(entry.first), Trimmed(entry.second)});
        } else {
            rows.push_back({nameText, errors, CStr()});
        }
        return AddStatListTable(pPage, model, reportTitle, m_Name, rows);
    }
    if (pTable == nullptr)
        return nullptr;
    // The table belongs to the caller and may still hold rows from an earlier fill.
    pTable->ClearValues();
    if (bGood) {
        for (const SEntry& entry : entries)
            pTable->AddRow(Trimmed(entry.label), Trimmed(entry.first));
        pTable->AddBlankRow();
    } else {
        pTable->AddRow(nameText, errors);
    }
    return &pTable->GetTableData();
}

void CScrSummarySubRpt::MakeResultTexts(std::vector<SEntry>& entries, double value, const CStr& nameText,
                                        bool bList) const
{
    // The no-value mark is told before anything else looks at the value.
    const bool bNoValue = value == kScrNoValue;
    // The mark is an ordinary double, so formatting it would print it as if it were a result. The
    // unit is dropped with it.
    const CStr valueText = bNoValue ? CStr(IDS_NO_VALUE) : FormatValue(value);
    const CStr unitText = bNoValue ? CStr() : Trimmed(m_Units);
    // Limits ignore the decimals of the sub-report: with 2 decimals set, a limit of 3.5 still
    // prints as 3.500000.
    const CStr low[2] = {ResultNumber(GetLimit(BOUND_LOWER, 0)), ResultNumber(GetLimit(BOUND_LOWER, 1))};
    const CStr high[2] = {ResultNumber(GetLimit(BOUND_UPPER, 0)), ResultNumber(GetLimit(BOUND_UPPER, 1))};

    if (bList) {
        entries.push_back({m_Formula, valueText, unitText});
        static constexpr UINT kUpper[2] = {IDS_LIST_UPPER_0, IDS_LIST_UPPER_1};
        static constexpr UINT kLower[2] = {IDS_LIST_LOWER_0, IDS_LIST_LOWER_1};
        // Each active limit gets a row of its own here, set 0 before set 1 and upper before lower;
        // the table form below joins them into one text.
        for (int s = 0; s < 2; ++s) {
            if (IsLimitOn(BOUND_UPPER, s))
                entries.push_back({CStr(kUpper[s]), high[s], m_Units});
            if (IsLimitOn(BOUND_LOWER, s))
                entries.push_back({CStr(kLower[s]), low[s], m_Units});
        }
        return;
    }

    CStr line;
    // GetVerdict empties the text it is given, so it has to run before anything is appended to the
    // line.
    GetVerdict(value, line);
    if (unitText.IsEmpty())
        line += CStr(MakeFormat(CStr(u",\n%1% = %2%")) % CStr(IDS_RESULT) % valueText);
    else
        line += CStr(MakeFormat(CStr(u",\n%1% = %2% %3%")) % CStr(IDS_RESULT) % valueText % unitText);
    static constexpr UINT kBoth[2] = {IDS_SET_0_BOTH, IDS_SET_1_BOTH};
    static constexpr UINT kUpperOnly[2] = {IDS_SET_0_UPPER, IDS_SET_1_UPPER};
    static constexpr UINT kLowerOnly[2] = {IDS_SET_0_LOWER, IDS_SET_1_LOWER};
    // Limits are printed whenever they are switched on, whether or not the value met them and even
    // when there is no value.
    for (int s = 0; s < 2; ++s) {
        const bool bLow = IsLimitOn(BOUND_LOWER, s);
        const bool bHigh = IsLimitOn(BOUND_UPPER, s);
        if (bLow && bHigh)
            line += CStr(MakeFormatFromId(kBoth[s]) % low[s] % high[s] % m_Units);
        else if (bHigh)
            line += CStr(MakeFormatFromId(kUpperOnly[s]) % high[s] % m_Units);
        else if (bLow)
            line += CStr(MakeFormatFromId(kLowerOnly[s]) % low[s] % m_Units);
    }
    entries.push_back({nameText, line, CStr()});
}

void CScrSummarySubRpt::GetVerdict(double value, CStr& text) const
{
    text.Empty();
    if (value == kScrNoValue)
        return;
    bool bAnyOn = false;
    // Runs from the weakest limit to the strongest, each failure overwriting the one before, so
    // the last one written decides. With lower limits 10 in set 0 and 20 in set 1, a value of 5
    // first gets the text of set 1 and then that of set 0; a value of 15 fails only set 1 and
    // keeps its text. Reversing either loop would reverse the priority.
    for (int s = 1; s >= 0; --s) {
        for (int b = BOUND_UPPER; b >= BOUND_LOWER; --b) {
            const int k = Index(b, s);
            if (m_wLimitOn[k] == 0)
                continue;
            bAnyOn = true;
            // Both comparisons are strict, so a value equal to a limit is within it.
            const bool bFails = b == BOUND_LOWER ? m_dLimit[k] > value : m_dLimit[k] < value;
            if (bFails)
                text = !m_LimitText[k].IsEmpty() ? m_LimitText[k] : CStr(s == 0 ? IDS_OUT_SET_0 : IDS_OUT_SET_1);
        }
    }
    // With no limit switched on the text stays empty, which tells "not judged" apart from
    // "within".
    if (bAnyOn && text.IsEmpty())
        text = CStr(IDS_WITHIN);
}

void CScrSummarySubRpt::CheckFormula(CSymExpressionContextScrFormula& context, CStr& errors) const
{
    // Only what the formula itself gets wrong: with every variable at 0 an
    // evaluation may fail (log(P), 1/x) for a formula that is sound over
    // real data.
    bool bError = false;
    CStr parseErrors;
    const std::string formula = m_Formula.GetNarrow();
    // The parsed expression is dropped, as only the error flag and the parser's text matter. The
    // text is appended to errors, so a caller can collect several sub-reports in one string.
    ParseSymExpression(formula.c_str(), context, bError, parseErrors);
    if (!bError)
        return;
    errors += m_Name;
    errors += u":\n";
    errors += parseErrors;
    errors += u"\n";
    errors += CStr(IDS_EVALUATION_FAILED);
    errors += u"\n";
}

CReportDataItemBase* CScrSummarySubRpt::AddSettings(CReportTypeData& page, CReportModel& model,
                                                    CReportDataItemBase* pAfter)
{
    CReportParamTable table(&page, pAfter, m_Title, kSettingsLeft, kSettingsRight, model);
    table.SetWidthFraction(0.5);
    table.AddTextRow(IDS_TITLE_LABEL, m_Title);
    // The qualification is needed: the AddSettings of this class hides the one of the show-if
    // base.
    CScrShowIfBase::AddSettings(table);
    table.AddTextRow(IDS_NAME_LABEL, m_Name);
    table.AddTextRow(IDS_FORMULA, m_Formula);
    static constexpr UINT kSetLabel[2] = {IDS_SET_0_LIMITS, IDS_SET_1_LIMITS};
    for (int s = 0; s < 2; ++s) {
        const bool bLow = IsLimitOn(BOUND_LOWER, s);
        const bool bHigh = IsLimitOn(BOUND_UPPER, s);
        CStr limits;
        if (bLow && bHigh)
            limits = MakeFormatFromId(IDS_FROM_TO) % SettingsNumber(GetLimit(BOUND_LOWER, s)) %
                     SettingsNumber(GetLimit(BOUND_UPPER, s)) % m_Units;
        else if (bHigh)
            limits = MakeFormatFromId(IDS_AT_MOST) % SettingsNumber(GetLimit(BOUND_UPPER, s)) % m_Units;
        else if (bLow)
            limits = MakeFormatFromId(IDS_AT_LEAST) % SettingsNumber(GetLimit(BOUND_LOWER, s)) % m_Units;
        // A row is added for each set even when both its limits are off; it is blank then, so the
        // number of rows does not depend on the limits.
        table.AddRow(CStr(), limits.IsEmpty() ? CStr() : CStr(MakeFormatFromId(kSetLabel[s]) % limits));
    }
    table.AddTextRow(IDS_UNITS_LABEL, m_Units);
    table.AddTextRow(IDS_DECIMALS_LABEL, MakeFormat(CStr(u"%d")) % m_nDecimals);

    // Settings describe the formula, not a run, so the context gets neither registry nor data.
    CSymExpressionContextScrFormula context(m_nKind, GetVariables(), nullptr, nullptr);
    bool bError = false;
    CStr errors;
    const std::string formula = m_Formula.GetNarrow();
    const CSymExpression expression = ParseSymExpression(formula.c_str(), context, bError, errors);
    if (bError) {
        table.AddTextRow(IDS_PARSE_ERROR, errors);
        return &table.GetTableData();
    }
    // The value itself is not used. The evaluation serves to fill the context's list of used
    // variables, which the loop below describes in evaluation order. Data errors are not printed,
    // since without data they say nothing about the formula.
    expression.Evaluate(context, bError);
    if (bError) {
        table.AddRow(CStr(), CStr(IDS_EVALUATION_ERROR));
        return &table.GetTableData();
    }
    table.AddBlankRow();
    for (std::size_t i = 0; i < context.GetUsedCount(); ++i) {
        const CScrRptSummaryVar& var = *context.GetUsedVariable(i).pVariable;
        table.AddTextRow(IDS_RECORD_SET_LABEL, var.GetRecordSetName());
        table.AddTextRow(IDS_VAR_NAME_LABEL, var.GetName());
        table.AddYesNoRow(IDS_VARIABLE, var.IsShownInReport());
        table.AddTextRow(IDS_VAR_LABEL_LABEL, var.GetLabel());
        table.AddTextRow(IDS_DECIMALS_LABEL, MakeFormat(CStr(u"%d")) % var.GetDecimals());
        if (var.GetStatKind() == CScrRptSummaryVar::STAT_2D) {
            const CScr2DComboBoxData& choice = var.GetChoice2D();
            const WORD x = WORD(choice.m_nXChannel);
            const WORD y = WORD(choice.m_nYChannel);
            table.AddYesNoRow(IDS_2D_STATISTICS, true);
            // Time and elapsed time are not channels: they have fixed names and share one unit
            // text, and the channel number is looked up only for the remaining kinds.
            const bool bXChannel = choice.m_nXKind != CScr2DComboBoxData::X_TIME &&
                                   choice.m_nXKind != CScr2DComboBoxData::X_ELAPSED;
            const CStr xName = choice.m_nXKind == CScr2DComboBoxData::X_TIME      ? CStr(IDS_SUBRPT_TIME)
                               : choice.m_nXKind == CScr2DComboBoxData::X_ELAPSED ? CStr(IDS_ELAPSED_TIME)
                                                                                  : CStr(UINT(GetChannelNameId(x, m_nKind)));
            table.AddTextRow(IDS_SUBRPT_X_QUANTITY, xName);
            table.AddTextRow(IDS_UNITS_LABEL, bXChannel ? CStr(UINT(GetChannelDefaultUnitId(x, m_nKind)))
                                                        : CStr(IDS_SUBRPT_ELAPSED_UNIT));
            table.AddTextRow(IDS_SUBRPT_Y_CHANNEL, CStr(UINT(GetChannelNameId(y, m_nKind))));
            table.AddTextRow(IDS_UNITS_LABEL, CStr(UINT(GetChannelDefaultUnitId(y, m_nKind))));
            if (choice.m_wRangeFilter != 0)
                table.AddTextRow(IDS_X_RANGE_LABEL, MakeFormatFromId(IDS_X_RANGE) %
                                                        FormatWithDecimals(choice.m_dRangeLow, var.GetDecimals()) %
                                                        FormatWithDecimals(choice.m_dRangeHigh, var.GetDecimals()));
            else
                table.AddYesNoRow(IDS_X_RANGE_LABEL, false);
            // Works like the one-channel statistics: value n selects the text 4463 + n, so these
            // texts must stay consecutive.
            table.AddTextRow(IDS_STATISTIC_LABEL, CStr(UINT(IDS_FIRST_2D_STAT + var.GetStat2DValue())));
        } else {
            const CScr1DComboBoxData& choice = var.GetChoice1D();
            const WORD channel = WORD(choice.m_nChannel);
            table.AddTextRow(IDS_SUBRPT_CHANNEL, CStr(UINT(GetChannelNameId(channel, m_nKind))));
            table.AddTextRow(IDS_UNITS_LABEL, CStr(UINT(GetChannelDefaultUnitId(channel, m_nKind))));
            table.AddYesNoRow(IDS_1D_STATISTICS, true);
            // Statistic 6 needs its window length in minutes filled into the text; the others are
            // plain texts, such as 4451 + 2 = 4453 for statistic 2.
            table.AddTextRow(IDS_STATISTIC_LABEL,
                             var.GetStat1D() == 6
                                 ? CStr(MakeFormatFromId(IDS_SUBRPT_LARGEST_CHANGE) % int(choice.m_nWindowMinutes))
                                 : CStr(UINT(IDS_FIRST_1D_STAT + var.GetStat1D())));
        }
        table.AddBlankRow();
    }
    return &table.GetTableData();
}
