// Summary reports: the variables with their records, copies and unit
// texts, the formula context over the recorded data, the sub-reports'
// results, verdicts and records, and the summary's record and results.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/BinaryIO.h"
#include "core/Format.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTextData.h"
#include "reports/model/ReportTypeData.h"
#include "scriptreports/ScrRptData.h"
#include "scriptreports/ScrRptList.h"
#include "scriptreports/ScrRptSummary.h"
#include "scriptreports/ScrRptTestUtil.h"
#include "scriptreports/ScrStatCalc.h"
#include "scriptreports/ScrSummaryFormula.h"
#include "scripts/ScrInstrumentKind.h"
#include "scripts/ScrRecordData.h"
#include "scripts/ScrShowIf.h"
#include "servicetest/ScrCollectedData.h"
#include "servicetest/ScrRecordTableAccess.h"
#include "support/TestSupport.h"

namespace {

using Bytes = std::string;
using scrrpttest::ReadBack;
using scrrpttest::U8;
using scrrpttest::Written;

// Takes the text's own binary form as the expected bytes, so the layout tests below pin the order
// of fields in a record and not how a string is encoded.
Bytes StrRecord(const CStr& text)
{
    std::ostringstream os(std::ios::binary);
    text.WriteBinary(os);
    return os.str();
}

// Seeds of the summary fuzz target: the first byte chooses the record
// (0 summary, 1 variable, 2 sub-report).
void OfferSummarySeed(char which, const Bytes& bytes)
{
    // The counter runs through the whole test process, so seeds offered by different tests get
    // different file names. The number a record gets depends on which tests ran before it.
    static int s_nSeed = 0;
    // The kind goes in front as a raw byte of value 0, 1 or 2, not as a digit character. The
    // record's own bytes follow unchanged.
    halden::test::OfferFuzzSeed("summary_" + std::to_string(++s_nSeed) + ".bin", std::string(1, which) + bytes);
}

// The rows of a table item with the texts of all its columns joined by "|".
std::vector<std::string> AllColumnRows(CReportDataItemBase* pItem)
{
    std::vector<std::string> rows;
    auto* pTable = dynamic_cast<CReportTableData*>(pItem);
    // A null item, an item that is no table and a table with fewer than two columns all give an
    // empty list. A test that indexes the rows must therefore check their number first.
    if (pTable == nullptr || pTable->GetInfoCount() < 2)
        return rows;
    // Column 0 sets the number of rows, and the other columns are read at the same row index.
    for (std::size_t r = 0; r < pTable->GetInfo(0)->GetRowCount(); ++r) {
        std::string row;
        for (std::size_t c = 0; c < pTable->GetInfoCount(); ++c)
            row += (c == 0 ? "" : "|") + U8(pTable->GetInfo(c)->GetCellText(r));
        rows.push_back(row);
    }
    return rows;
}

// Looks up the text by its resource id, so the expectations compare ids and hold whatever wording
// the resources carry.
std::string Text(UINT nId) { return U8(CStr(nId)); }

// Every test starts from a registry with one set, "Continuous", whose two slots hold channels 0
// and 3, and from recorded data without records. Tests add the records they need through Record
// and build their own summary.
class ScrSummary : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The kind, the table access and the report kinds are installed through free functions,
        // outside the fixture object. The kinds are cleared here and again in TearDown, so a test
        // neither inherits kinds nor leaves them behind.
        InstallHaldenScriptKind();
        InstallScrRecordTableAccess();
        ClearScrRptKinds();
        m_pSet = m_Registry.Create(CStr(u"Continuous"));
        m_pSet->SetChannelCount(2);
        // Slot and channel number differ on purpose: slot 1 carries channel 3. Variables name the
        // channel, so one on channel 3 reads the second float of a record, and channel 9 has no
        // slot at all.
        m_pSet->SetChannel(0, 0);
        m_pSet->SetChannel(1, 3);
    }
    void TearDown() override { ClearScrRptKinds(); }

    // A record every minute with the values of channels 0 and 3.
    void Record(std::uint32_t minute, float a, float b)
    {
        // Builds a packet of six 16-bit words (12 bytes), a 32-bit time and two 32-bit floats, 24
        // bytes in all.
        Bytes packet;
        NBinaryIO::AppendU16(packet, 0);
        NBinaryIO::AppendU16(packet, 2);
        NBinaryIO::AppendU16(packet, 0);
        NBinaryIO::AppendU16(packet, 0);
        NBinaryIO::AppendU16(packet, 1);
        NBinaryIO::AppendU16(packet, 0);
        // The time is in milliseconds: minute 2 becomes 120000.
        NBinaryIO::AppendU32(packet, minute * 60000u);
        for (float f : {a, b}) {
            std::uint32_t v = 0;
            // Copies the bit pattern of the float; a cast to an integer would turn 2.25 into 2.
            std::memcpy(&v, &f, 4);
            NBinaryIO::AppendU32(packet, v);
        }
        CScrCollTableData& table = m_Data.GetRecordTable(0);
        // The table wants the record from its time onwards, hence the skip over the 12 header
        // bytes; the 2 is the number of channel values. A failed ASSERT here leaves this helper
        // but not the calling test, which goes on with a record missing.
        ASSERT_TRUE(table.AddRecord(reinterpret_cast<const BYTE*>(packet.data()) + 12, 2));
    }

    // A variable: the mean (or statistic n) of channel 0 of the set.
    CScrRptSummaryVar& AddVariable(CScrRptSummary& summary, const char16_t* name, WORD nStat = 0,
                                   short channel = 0, const char16_t* set = u"Continuous")
    {
        auto p = summary.NewVariable();
        p->SetName(CStr(name));
        p->SetLabel(CStr(name));
        p->SetRecordSetName(CStr(set));
        p->GetChoice1D().m_nChannel = channel;
        p->SetStat1D(nStat);
        // A new variable is not shown by default, so without this its line would be absent from
        // the results.
        p->SetShownInReport(true);
        summary.GetVariables().push_back(std::move(p));
        // The list holds pointers to the variables, so this reference stays valid when later calls
        // make the list grow. Tests keep such references while they add more.
        return *summary.GetVariables().back();
    }

    // Appends a sub-report owned by the summary. As with AddVariable, the returned reference
    // survives later additions.
    CScrSummarySubRpt& AddSubReport(CScrRptSummary& summary, const char16_t* formula)
    {
        auto p = summary.NewSubReport();
        p->SetFormula(CStr(formula));
        summary.GetSubReports().push_back(std::move(p));
        return *summary.GetSubReports().back();
    }

    // The rows of a sub-report's results over the recorded data.
    std::vector<std::string> Results(CScrSummarySubRpt& sub, bool bData = true, bool bList = false)
    {
        // A fresh model for each call keeps the rows of one call apart from the next. The rows are
        // copied out as strings, so they outlive the model.
        CReportModel model;
        CReportTypeData& page = model.AddPage(CStr(u"Page"));
        return AllColumnRows(sub.AddResultsOver(page, model, nullptr, &m_Registry, bData ? &m_Data : nullptr, bList));
    }

    CScrRecordDataRegistry m_Registry{0};
    // Set in SetUp from the registry's Create; the fixture does not delete it.
    CScrRecordSet* m_pSet = nullptr;
    CScrCollectedData m_Data{nullptr};
};

// ---- variables -----------------------------------------------------------------------------------

TEST_F(ScrSummary, VariableRecordLayoutAndDefaults)
{
    // A variable made directly, without NewVariable, takes its owner as an argument and is not
    // added to the owner's list.
    CScrRptSummary summary(0);
    CScrRptSummaryVar var(0, &summary);
    EXPECT_EQ(U8(var.GetRecordSetName()), "Continuous");
    EXPECT_EQ(U8(var.GetName()), "Variable");
    EXPECT_EQ(U8(var.GetLabel()), "");
    EXPECT_EQ(var.GetDecimals(), 9);
    EXPECT_EQ(var.GetStatKind(), CScrRptSummaryVar::STAT_1D);
    EXPECT_EQ(var.GetStat1D(), 0);
    EXPECT_FALSE(var.IsShownInReport());

    var.SetLabel(CStr(u"Pressure"));
    // The decimals and the two statistics get different values (3, 4 and 12), so swapped fields
    // would show up in the byte comparison.
    var.SetDecimals(3);
    var.SetShownInReport(true);
    var.SetStatKind(CScrRptSummaryVar::STAT_2D);
    var.SetStat1D(4);
    var.SetStat2D(12);
    const Bytes bytes = Written(var);
    // The record opens with its version, 1 for a variable. The three texts follow in the order set
    // name, name, label.
    Bytes expected(1, '\1');
    expected += StrRecord(CStr(u"Continuous")) + StrRecord(CStr(u"Variable")) + StrRecord(CStr(u"Pressure"));
    NBinaryIO::AppendU16(expected, 3);
    NBinaryIO::AppendU16(expected, 1);
    // Both channel choices and both statistics are written whichever kind is chosen, so switching
    // the kind back after a read loses nothing.
    expected += Written(var.GetChoice1D()) + Written(var.GetChoice2D());
    NBinaryIO::AppendU32(expected, 1);
    NBinaryIO::AppendU32(expected, 0);
    NBinaryIO::AppendU16(expected, 4);
    NBinaryIO::AppendU16(expected, 12);
    EXPECT_EQ(bytes, expected);
    // Checks the size apart from the content. Besides the three texts the record has 53 bytes: 1 +
    // 2 + 2 + 7 + 29 + 4 + 4 + 2 + 2, where 7 and 29 are the two channel choices.
    EXPECT_EQ(bytes.size(), 1u + 3 * 0 + StrRecord(CStr(u"Continuous")).size() + StrRecord(CStr(u"Variable")).size() +
                                StrRecord(CStr(u"Pressure")).size() + 2 + 2 + 7 + 29 + 4 + 4 + 2 + 2);
    OfferSummarySeed(1, bytes.substr(0));

    CScrRptSummaryVar back(0, &summary);
    ASSERT_TRUE(ReadBack(back, bytes));
    // Writing the read variable again and comparing bytes covers all written fields at once,
    // without a getter for each.
    EXPECT_EQ(Written(back), bytes);
    // Cut anywhere, the record does not read.
    for (std::size_t n = 1; n < bytes.size(); n += 7)
        EXPECT_FALSE(ReadBack(back, bytes.substr(0, n))) << n;
}

// The number lives in the source: Copy raises it from 0 to 1 and puts the new number into the
// name. The copy starts again at 0, so a copy of the copy gets a second suffix and not "P-Copy2".
TEST_F(ScrSummary, CopyRaisesTheSourcesNumber)
{
    CScrRptSummary summary(0);
    CScrRptSummaryVar& p = AddVariable(summary, u"P");
    p.SetLabel(CStr(u"Pressure"));
    auto pCopy = p.Copy();
    EXPECT_EQ(U8(pCopy->GetName()), "P-Copy1");
    EXPECT_EQ(U8(pCopy->GetLabel()), "Pressure-Copy1");
    EXPECT_EQ(p.GetCopyNumber(), 1);
    EXPECT_EQ(pCopy->GetCopyNumber(), 0);
    // The copy belongs to the same summary, but Copy does not put it into the summary's list; that
    // is up to the caller.
    EXPECT_EQ(pCopy->GetOwner(), &summary);
    EXPECT_EQ(U8(pCopy->Copy()->GetName()), "P-Copy1-Copy1");
    // With the number 0 the suffix carries no digit.
    EXPECT_EQ(U8(CScrRptSummary::MakeCopyName(CStr(u"X"), 0)), "X-Copy");
}

// A one-dimensional statistic has the unit of its channel. A two-dimensional one has the y unit
// over the x unit, where x is either time, with a fixed text, or another channel.
TEST_F(ScrSummary, UnitTextOfTheChannels)
{
    CScrRptSummary summary(0);
    CScrRptSummaryVar var(0, &summary);
    var.GetChoice1D().m_nChannel = 3;
    EXPECT_EQ(U8(var.GetUnitText()), Text(GetChannelDefaultUnitId(3, 0)));
    var.SetStatKind(CScrRptSummaryVar::STAT_2D);
    var.GetChoice2D().m_nXKind = CScr2DComboBoxData::X_TIME;
    var.GetChoice2D().m_nYChannel = 3;
    // These three statistics share one unit text: changing the statistic leaves it alone, while
    // the kind of x axis changes it.
    for (WORD stat : {0, 5, 14}) {
        var.SetStat2D(stat);
        EXPECT_EQ(U8(var.GetUnitText()), Text(GetChannelDefaultUnitId(3, 0)) + "/" + Text(3672));
    }
    var.GetChoice2D().m_nXKind = CScr2DComboBoxData::X_CHANNEL;
    var.GetChoice2D().m_nXChannel = 0;
    EXPECT_EQ(U8(var.GetUnitText()), Text(GetChannelDefaultUnitId(3, 0)) + "/" + Text(GetChannelDefaultUnitId(0, 0)));
    // A kind outside the enumeration gives an empty text and no fallback to the channel's unit.
    var.SetStatKind(CScrRptSummaryVar::EStat(7));
    EXPECT_EQ(U8(var.GetUnitText()), "");
}

// ---- formulas ----------------------------------------------------------------------------------------

TEST_F(ScrSummary, FormulasListEveryEvaluation)
{
    for (std::uint32_t m = 0; m < 3; ++m)
        Record(m, 3.0f, 0.0f);
    // Three equal records make the mean of channel 0 exactly 3, so the expected values can be
    // worked out by hand.
    CScrRptSummary summary(0);
    AddVariable(summary, u"Flow");
    struct Case { const char* formula; double value; std::size_t listed; };
    // A variable is listed once per use, so "Flow+Flow" gives two entries. "-Flow^2" is 9 and not
    // -9: the minus binds more tightly than the power, as in (-3)^2.
    for (const Case& c : {Case{"Flow*2", 6.0, 1}, Case{"Flow+Flow", 6.0, 2}, Case{"-Flow^2", 9.0, 1}}) {
        // The list of used variables grows with every evaluation in a context, so each case needs
        // a new one.
        CSymExpressionContextScrFormula context(0, summary.GetVariables(), &m_Registry, &m_Data);
        bool bError = false;
        CStr errors;
        const CSymExpression e = ParseSymExpression(c.formula, context, bError, errors);
        ASSERT_FALSE(bError) << c.formula;
        EXPECT_DOUBLE_EQ(e.Evaluate(context, bError), c.value) << c.formula;
        EXPECT_EQ(context.GetUsedCount(), c.listed) << c.formula;
        EXPECT_FALSE(context.HasErrors());
    }
}

// Names are looked up among the variables before the constants, and upper and lower case count.
TEST_F(ScrSummary, VariablesHideConstantsAndNamesAreExact)
{
    Record(0, 3.0f, 0.0f);
    CScrRptSummary summary(0);
    AddVariable(summary, u"pi");
    AddVariable(summary, u"Flow");
    AddVariable(summary, u"Flow", 4, 3);   // a second Flow: never used
    CSymExpressionContextScrFormula context(0, summary.GetVariables(), &m_Registry, &m_Data);
    bool bError = false;
    CStr errors;
    // The result is the mean 3.0 of the variable named "pi", not 3.14159.
    EXPECT_DOUBLE_EQ(ParseSymExpression("pi", context, bError, errors).Evaluate(context, bError), 3.0);
    EXPECT_DOUBLE_EQ(ParseSymExpression("Flow", context, bError, errors).Evaluate(context, bError), 3.0);
    // The context still holds the entry from the "pi" formula at index 0, so Flow is at index 1.
    // It points at the first of the two variables of that name.
    EXPECT_EQ(context.GetUsedVariable(1).pVariable, summary.GetVariables()[1].get());
    ParseSymExpression("flow", context, bError, errors);
    EXPECT_TRUE(bError);
    // An unknown name is reported as an unknown constant, since that is where the search ends.
    EXPECT_EQ(U8(errors), "Unknown constant: 'flow'\n");
}

// A and B name sets that do not exist, while C names an existing set without its channel. The
// first two share one kind of error, so "Gone" is reported and "Lost" is not.
TEST_F(ScrSummary, DataErrorsNameTheFirstSetOfEachKind)
{
    Record(0, 3.0f, 0.0f);
    CScrRptSummary summary(0);
    AddVariable(summary, u"A", 0, 0, u"Gone");
    AddVariable(summary, u"B", 0, 0, u"Lost");
    AddVariable(summary, u"C", 0, 9);   // channel 9 is not recorded
    CSymExpressionContextScrFormula context(0, summary.GetVariables(), &m_Registry, &m_Data);
    bool bError = false;
    CStr errors;
    const double v = ParseSymExpression("A+B+C", context, bError, errors).Evaluate(context, bError);
    // Missing data is no formula error: the flag stays clear and the problem is kept in the
    // context. A caller has to ask both.
    EXPECT_FALSE(bError);
    // Each of the three variables yields the mark as an ordinary number and the formula adds them
    // up, so the sum is no longer the mark itself. The context's errors are what tells this result
    // from a real one.
    EXPECT_DOUBLE_EQ(v, 3 * kScrNoValue);
    CStr text;
    context.GetErrorText(text);
    EXPECT_EQ(U8(text), "Error:" + Text(4544) + " :  Gone\nError:" + Text(4550) + " :  Continuous\n");
    // Only the variable whose set exists is listed (with the mark).
    ASSERT_EQ(context.GetUsedCount(), 1u);
    EXPECT_EQ(context.GetUsedVariable(0).value, kScrNoValue);
    // A listed value equal to the mark prints as text 5065 in place of a number, still followed by
    // the unit.
    EXPECT_EQ(U8(context.FormatUsedVariable(0)), "C = " + Text(5065) + " " + Text(GetChannelDefaultUnitId(9, 0)));
}

TEST_F(ScrSummary, DivisionByZeroEmptyTableAndNoData)
{
    CScrRptSummary summary(0);
    AddVariable(summary, u"Flow");
    // With the record added further down, this statistic of channel 3 is 0 and serves as the
    // divisor.
    AddVariable(summary, u"Zero", 3, 3);
    {
        // An empty table gives 0 and lists nothing.
        CSymExpressionContextScrFormula context(0, summary.GetVariables(), &m_Registry, &m_Data);
        bool bError = false;
        CStr errors;
        EXPECT_EQ(ParseSymExpression("Flow+1", context, bError, errors).Evaluate(context, bError), 1.0);
        EXPECT_EQ(context.GetUsedCount(), 0u);
    }
    {
        // Without recorded data every variable is 0 and listed.
        CSymExpressionContextScrFormula context(0, summary.GetVariables(), &m_Registry, nullptr);
        bool bError = false;
        CStr errors;
        EXPECT_EQ(ParseSymExpression("Flow+Zero+1", context, bError, errors).Evaluate(context, bError), 1.0);
        EXPECT_EQ(context.GetUsedCount(), 2u);
        // The nine decimals are the variable's default.
        EXPECT_EQ(U8(context.FormatUsedVariable(0)), "Flow = 0.000000000 " + Text(GetChannelDefaultUnitId(0, 0)));
    }
    Record(0, 3.0f, 0.0f);
    CSymExpressionContextScrFormula context(0, summary.GetVariables(), &m_Registry, &m_Data);
    bool bError = false;
    CStr errors;
    // Flow is 3 and Zero is 0. The division gives 0 and raises neither the flag nor a context
    // error, so a formula cannot tell this 0 from a computed one.
    EXPECT_EQ(ParseSymExpression("Flow/Zero", context, bError, errors).Evaluate(context, bError), 0.0);
    EXPECT_FALSE(bError);
    EXPECT_FALSE(context.HasErrors());
}

TEST_F(ScrSummary, StatisticsInFormulasAgreeWithNumpy)
{
    // numpy: y = [1.5, 2.25, 3, 4.75, 5.5] at minutes 0..4: mean 3.4,
    // population std 1.504991694329241, slope 1.05; M + S*B and
    // log(M)^2 / exp(S).
    const float y[] = {1.5f, 2.25f, 3.0f, 4.75f, 5.5f};
    // All five values are exact in a float, so storing them as 32 bits adds no error to the
    // comparison with double results.
    for (std::uint32_t m = 0; m < 5; ++m)
        Record(m, 0.0f, y[m]);
    CScrRptSummary summary(0);
    AddVariable(summary, u"M", 0, 3);
    // Statistic 1 is the population standard deviation, dividing by 5 here and not by 4.
    AddVariable(summary, u"S", 1, 3);
    CScrRptSummaryVar& b = AddVariable(summary, u"B");
    b.SetStatKind(CScrRptSummaryVar::STAT_2D);
    // Elapsed time counts in minutes: with x = 0..4 the slope is 10.5 / 10 = 1.05. In seconds it
    // would be 60 times smaller.
    b.GetChoice2D().m_nXKind = CScr2DComboBoxData::X_ELAPSED;
    b.GetChoice2D().m_nYChannel = 3;
    b.SetStat2D(0);
    struct Case { const char* formula; double value; };
    // M+S*B is 3.4 + 1.50499 * 1.05 = 4.98024. The last case fixes log as the natural logarithm:
    // 1.22378^2 / 4.50412 = 0.33250.
    for (const Case& c : {Case{"M", 3.4}, Case{"S", 1.504991694329241}, Case{"B", 1.0499999999999998},
                          Case{"M+S*B", 4.9802412790457025}, Case{"log(M)^2/exp(S)", 0.3325017014991687}}) {
        CSymExpressionContextScrFormula context(0, summary.GetVariables(), &m_Registry, &m_Data);
        bool bError = false;
        CStr errors;
        const double v = ParseSymExpression(c.formula, context, bError, errors).Evaluate(context, bError);
        EXPECT_FALSE(bError);
        // The tolerance grows with the value, about 4.4e-12 for 3.4, since the sums may round
        // differently from numpy's.
        EXPECT_NEAR(v, c.value, 1e-12 * (1.0 + std::abs(c.value))) << c.formula;
    }
}

// ---- sub-reports ---------------------------------------------------------------------------------------

TEST_F(ScrSummary, SubReportRecordLayout)
{
    CScrRptSummary summary(0);
    CScrSummarySubRpt sub(0, &summary);
    EXPECT_EQ(U8(sub.GetTitle()), "Title");
    EXPECT_EQ(U8(sub.GetName()), "Sub Report");
    EXPECT_EQ(sub.GetDecimals(), 9);
    EXPECT_EQ(sub.GetItemKind(), 5);
    sub.SetFormula(CStr(u"A*2"));
    sub.SetUnits(CStr(u"mmHg"));
    // The arguments are the bound (0 lower, 1 upper), the limit set (0 or 1), on or off, the value
    // and an optional verdict text. One limit of each set is used here so that the order in the
    // record shows.
    sub.SetLimit(0, 1, true, 2.5, CStr(u"Low"));
    sub.SetLimit(1, 0, true, 7.0);
    const Bytes bytes = Written(sub);
    // A sub-report is written as version 2, the version that ends with the conditions.
    Bytes expected(1, '\2');
    expected += StrRecord(CStr(u"Title")) + StrRecord(CStr(u"Sub Report")) + StrRecord(CStr(u"A*2")) +
                StrRecord(CStr(u"mmHg"));
    NBinaryIO::AppendU16(expected, 9);
    // Flags, values and texts share one order: lower of set 0, lower of set 1, upper of set 0,
    // upper of set 1. The limit (bound 0, set 1) is thus entry 1 and (bound 1, set 0) is entry 2.
    for (unsigned on : {0, 1, 1, 0})
        NBinaryIO::AppendU16(expected, on);
    for (double d : {0.0, 2.5, 7.0, 0.0}) {
        std::uint64_t v = 0;
        std::memcpy(&v, &d, 8);
        // A double is written as its 64-bit pattern, low half first.
        NBinaryIO::AppendU32(expected, std::uint32_t(v));
        NBinaryIO::AppendU32(expected, std::uint32_t(v >> 32));
    }
    expected += StrRecord(CStr()) + StrRecord(CStr(u"Low")) + StrRecord(CStr()) + StrRecord(CStr());
    NBinaryIO::AppendU32(expected, 0);
    expected += Written(sub.GetConditions());
    EXPECT_EQ(bytes, expected);
    OfferSummarySeed(2, bytes);
    CScrSummarySubRpt back(0, &summary);
    ASSERT_TRUE(ReadBack(back, bytes));
    EXPECT_EQ(Written(back), bytes);
}

TEST_F(ScrSummary, VersionOneReadsTheLegacyCondition)
{
    CScrShowIfBase counted(0, 1);
    CScrRptSummary summary(0);
    CScrSummarySubRpt sub(0, &summary);
    Bytes bytes = Written(sub);
    // Turns a current record into a version 1 record: the version byte is lowered, the conditions
    // are cut off and one 32-bit value takes their place. This works because the conditions are
    // the last part of the record.
    bytes[0] = 1;
    bytes.resize(bytes.size() - sub.GetConditions().GetSize());
    NBinaryIO::AppendU32(bytes, 1);
    OfferSummarySeed(2, bytes);
    ASSERT_TRUE(ReadBack(sub, bytes));
    // The legacy value 1 must end up as a condition that is not "always", with state 0 for the
    // first condition.
    EXPECT_FALSE(sub.GetConditions().IsAlways());
    EXPECT_EQ(sub.GetConditions().GetState(0), 0);
    // The condition counts are not part of the fixture, so they are reset here before the next
    // test runs.
    ResetShowIfConditionCounts();
}

TEST_F(ScrSummary, ResultLinesAndVerdicts)
{
    CScrRptSummary summary(0);
    CScrSummarySubRpt& sub = AddSubReport(summary, u"5.0");
    Record(0, 1.0f, 1.0f);
    std::vector<std::string> rows = Results(sub);
    // Three rows: the formula, the result and a spacer. There is no verdict before the comma
    // because no limit is on.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], Text(5064) + "|5.0");
    EXPECT_EQ(rows[1], "Sub Report:|,\n" + Text(5055) + " = 5.000000000");
    EXPECT_EQ(rows[2], "  |  ");
    sub.SetName(CStr(u"Check:"));
    sub.SetDecimals(1);
    sub.SetUnits(CStr(u" bar "));
    // Blanks around the unit are trimmed, and a name that already ends in a colon gets no second
    // one.
    EXPECT_EQ(Results(sub)[1], "Check:|,\n" + Text(5055) + " = 5.0 bar");

    struct Case { int bound; int set; double limit; const char* text; UINT verdict; };
    // The value is 5.0 throughout. A broken limit of set 0 gives 5052 and one of set 1 gives 5053.
    // A value equal to a limit is within it, so the last two cases give 5051. An empty text
    // selects these standard verdicts.
    for (const Case& c : {Case{0, 0, 10.0, "", 5052}, Case{0, 1, 10.0, "", 5053}, Case{1, 0, 4.0, "", 5052},
                          Case{0, 0, 5.0, "", 5051}, Case{1, 1, 5.0, "", 5051}}) {
        // A new sub-report for each case, since a limit stays on until it is switched off.
        CScrSummarySubRpt one(0, &summary);
        one.SetLimit(c.bound, c.set, true, c.limit, CStr::FromUtf8(c.text));
        CStr verdict;
        one.GetVerdict(5.0, verdict);
        EXPECT_EQ(U8(verdict), Text(c.verdict)) << c.bound << c.set << c.limit;
    }
    CScrSummarySubRpt both(0, &summary);
    both.SetLimit(0, 0, true, 0.0);
    both.SetLimit(1, 0, true, 10.0);
    CStr verdict;
    both.GetVerdict(10.0, verdict);
    EXPECT_EQ(U8(verdict), Text(5051));
    // Below set 0's lower limit and above set 1's upper: set 0 decides.
    both.SetLimit(1, 1, true, 1.0, CStr(u"Too high"));
    both.GetVerdict(-1.0, verdict);
    EXPECT_EQ(U8(verdict), Text(5052));
    // With the lower limit off, -1.0 is under both upper limits, 10 and 1, and passes.
    both.SetLimit(0, 0, false, 0.0);
    both.GetVerdict(-1.0, verdict);
    EXPECT_EQ(U8(verdict), Text(5051));
    // 12.0 is above both upper limits, and the verdict is that of set 0.
    both.GetVerdict(12.0, verdict);
    EXPECT_EQ(U8(verdict), Text(5052));
    // 5.0 is within set 0 but above the 1.0 of set 1, so set 1 decides, and its own text replaces
    // the standard 5053.
    both.GetVerdict(5.0, verdict);
    EXPECT_EQ(U8(verdict), "Too high");

    sub.SetUnits(CStr(u"bar"));
    sub.SetLimit(0, 0, true, 0.0);
    sub.SetLimit(1, 0, true, 10.0);
    sub.SetLimit(1, 1, true, 4.0);
    // 5.0 lies within 0..10 but above 4, hence 5053. The limits follow the value, set 0 with a
    // range text and set 1 with the text for an upper limit alone. They print six decimals
    // although the value is set to one.
    const std::string line = Results(sub)[1];
    EXPECT_EQ(line, "Check:|" + Text(5053) + ",\n" + Text(5055) + " = 5.0 bar" +
                        U8(MakeFormatFromId(3709) % CStr(u"0.000000") % CStr(u"10.000000") % CStr(u"bar")) +
                        U8(MakeFormatFromId(3714) % CStr(u"4.000000") % CStr(u"bar")));
}

TEST_F(ScrSummary, TheNoValueMarkPrintsItsTextWithoutVerdict)
{
    CScrRptSummary summary(0);
    CScrSummarySubRpt sub(0, &summary);
    sub.SetUnits(CStr(u"bar"));
    sub.SetLimit(0, 0, true, 10.0);
    // A display-unit factor leaves the mark alone.
    const double v = ConvertScrSummaryValue(kScrNoValue, [](double x) { return 2.0 * x; });
    EXPECT_EQ(v, kScrNoValue);
    EXPECT_EQ(ConvertScrSummaryValue(1.5, [](double x) { return 2.0 * x; }), 3.0);
    std::vector<CScrSummarySubRpt::SEntry> entries;
    sub.MakeResultTexts(entries, v, CStr(u"N:"), false);
    ASSERT_EQ(entries.size(), 1u);
    // The text begins with the comma, so no verdict was put in front, but the lower limit is still
    // printed.
    EXPECT_EQ(U8(entries[0].first),
              ",\n" + Text(5055) + " = " + Text(5065) + U8(MakeFormatFromId(3711) % CStr(u"10.000000") % CStr(u"bar")));

    // A rise without two points between 10 % and 90 % of the range.
    for (float y : {0.0f, 0.0f, 10.0f})
        Record(0, 1.0f, y);
    CScrRptSummaryVar& t = AddVariable(summary, u"T");
    t.SetStatKind(CScrRptSummaryVar::STAT_2D);
    t.GetChoice2D().m_nYChannel = 3;
    // Statistic 13 is the rise. The range of channel 3 is 0..10, so 10 % to 90 % is 1..9, and none
    // of the values 0, 0 and 10 lies there. The result is the mark.
    t.SetStat2D(13);
    CScrSummarySubRpt& onT = AddSubReport(summary, u"T");
    onT.SetLimit(0, 0, true, 10.0);
    const std::vector<std::string> rows = Results(onT);
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[1], "Sub Report:|,\n" + Text(5055) + " = " + Text(5065) +
                           U8(MakeFormatFromId(3711) % CStr(u"10.000000") % CStr()));
    // The variable's own line shows the same text as the result, followed by its unit.
    EXPECT_EQ(rows[2], Text(5054) + "|T = " + Text(5065) + " " + U8(t.GetUnitText()));
}

// The result is 3 * 4 + 3 = 15. A is used twice and so gets two lines; B is used but not shown and
// gets none. The result and the variable lines each keep their own decimals.
TEST_F(ScrSummary, ShownVariablesFollowTheResult)
{
    for (std::uint32_t m = 0; m < 2; ++m)
        Record(m, 3.0f, 4.0f);
    CScrRptSummary summary(0);
    AddVariable(summary, u"A").SetDecimals(1);
    AddVariable(summary, u"B", 0, 3).SetShownInReport(false);
    CScrSummarySubRpt& sub = AddSubReport(summary, u"A*B+A");
    sub.SetDecimals(2);
    const std::vector<std::string> rows = Results(sub);
    const std::string unit = Text(GetChannelDefaultUnitId(0, 0));
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[1], "Sub Report:|,\n" + Text(5055) + " = 15.00");
    EXPECT_EQ(rows[2], Text(5054) + "|A = 3.0 " + unit);
    EXPECT_EQ(rows[3], Text(5054) + "|A = 3.0 " + unit);
    EXPECT_EQ(rows[4], "  |  ");
}

// An error leaves a single row: formula, variables and spacer are dropped along with the value.
TEST_F(ScrSummary, ErrorsTakeThePlaceOfTheValue)
{
    Record(0, 3.0f, 4.0f);
    CScrRptSummary summary(0);
    AddVariable(summary, u"A");
    AddVariable(summary, u"G", 0, 0, u"Gone");
    CScrSummarySubRpt& sub = AddSubReport(summary, u"A+flow");
    EXPECT_EQ(Results(sub), (std::vector<std::string>{"Sub Report:|Unknown constant: 'flow'\n"}));
    // A is 3, so this is log(0). It parses but fails when evaluated, and such a failure brings no
    // text, so the row has just the name.
    sub.SetFormula(CStr(u"log(A-3)"));
    EXPECT_EQ(Results(sub), (std::vector<std::string>{"Sub Report:|"}));
    // This formula parses and evaluates; the row comes from the data error kept in the context.
    sub.SetFormula(CStr(u"A+G"));
    EXPECT_EQ(Results(sub), (std::vector<std::string>{"Sub Report:|Error:" + Text(4544) + " :  Gone\n"}));
}

TEST_F(ScrSummary, ListLayoutHasNeitherVerdictNorVariables)
{
    Record(0, 3.0f, 4.0f);
    CScrRptSummary summary(0);
    AddVariable(summary, u"A");
    // The leading blank, like the one in the unit below, is gone in the output.
    CScrSummarySubRpt& sub = AddSubReport(summary, u" A*2");
    sub.SetTitle(CStr(u"Check"));
    sub.SetDecimals(1);
    sub.SetUnits(CStr(u" bar"));
    sub.SetLimit(0, 0, true, 1.0);
    sub.SetLimit(1, 1, true, 9.0);
    // Five columns: title, name, label, value and unit. The first row has the formula as its
    // label, and each limit that is on adds a row of its own. The value 6.0 breaks neither limit;
    // they are listed all the same.
    EXPECT_EQ(Results(sub, true, true),
              (std::vector<std::string>{"Check|Sub Report|A*2|6.0|bar",
                                        "Check|Sub Report|" + Text(5081) + "|1.000000|bar",
                                        "Check|Sub Report|" + Text(5084) + "|9.000000|bar"}));
}

TEST_F(ScrSummary, CheckRefusesOnlyWhatTheFormulaGetsWrong)
{
    CScrRptSummary summary(0);
    AddVariable(summary, u"P");
    struct Case { const char16_t* formula; bool bRefused; };
    // Without recorded data P is 0, so the first three would fail or divide by zero on the numbers
    // alone. They are accepted since real data may suit them. The others are wrong for any data: a
    // name in the wrong case, a missing operand and an unknown function.
    for (const Case& c : {Case{u"log(P)", false}, Case{u"1/P", false}, Case{u"P^-1", false}, Case{u"p", true},
                          Case{u"P+", true}, Case{u"sin(P)", true}}) {
        CScrSummarySubRpt sub(0, &summary);
        sub.SetFormula(CStr(c.formula));
        CSymExpressionContextScrFormula context(0, summary.GetVariables(), &m_Registry, nullptr);
        CStr errors;
        sub.CheckFormula(context, errors);
        EXPECT_EQ(!errors.IsEmpty(), c.bRefused) << U8(CStr(c.formula));
        if (c.bRefused) {
            // Searching backwards from position 0 can match at the start alone, so this tests that
            // the message begins with the sub-report's name.
            EXPECT_EQ(U8(errors).rfind("Sub Report:\n", 0), 0u);
        }
    }
}

TEST_F(ScrSummary, SubReportCopiesAndSettings)
{
    CScrRptSummary summary(0);
    AddVariable(summary, u"P");
    CScrSummarySubRpt& sub = AddSubReport(summary, u"P+P");
    sub.SetName(CStr(u"Result"));
    sub.SetTitle(CStr(u"Check"));
    sub.SetLimit(0, 0, true, 1.5);
    // 100000 shows that the settings print a large limit without exponent or trailing zeros,
    // unlike the six decimals of the results.
    sub.SetLimit(1, 0, true, 100000.0);
    auto pCopy = sub.Copy();
    // Name and title both take the suffix, with the same number.
    EXPECT_EQ(U8(pCopy->GetName()), "Result-Copy1");
    EXPECT_EQ(U8(pCopy->GetTitle()), "Check-Copy1");
    EXPECT_EQ(sub.GetCopyNumber(), 1);

    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"Page"));
    const std::vector<std::string> rows = AllColumnRows(sub.AddSettings(page, model, nullptr));
    ASSERT_GE(rows.size(), 8u);
    EXPECT_EQ(rows[0], Text(5068) + "|Check");
    const std::string limits = U8(MakeFormatFromId(3705) % CStr(MakeFormatFromId(3760) % CStr(u"1.5") %
                                                                 CStr(u"100000") % CStr()));
    EXPECT_NE(std::find(rows.begin(), rows.end(), "|" + limits), rows.end());
    // P is described twice, once per use.
    EXPECT_EQ(std::count(rows.begin(), rows.end(), Text(5075) + "|P"), 2);
    sub.SetFormula(CStr(u"log(P)"));
    const std::vector<std::string> failed = AllColumnRows(sub.AddSettings(page, model, nullptr));
    // A formula that parses but cannot be evaluated ends the table with a fixed text. One that
    // does not parse, as Q below, ends it with the parser's message under another label.
    EXPECT_EQ(failed.back(), "|" + Text(5072));
    sub.SetFormula(CStr(u"Q"));
    EXPECT_EQ(AllColumnRows(sub.AddSettings(page, model, nullptr)).back(), Text(5071) + "|Unknown constant: 'Q'\n");
}

// ---- summary ----------------------------------------------------------------------------------------------

TEST_F(ScrSummary, SummaryRecordLayout)
{
    CScrRptSummary summary(0);
    EXPECT_EQ(U8(summary.GetTitle()), Text(5047));
    AddVariable(summary, u"Flow");
    AddSubReport(summary, u"Flow");
    const Bytes bytes = Written(summary);
    // The version and the title come first, then a byte, both counts, all variables and last all
    // sub-reports. The counts stand together ahead of the entries, so a reader knows both before
    // it reads the first one.
    Bytes expected(1, '\1');
    expected += StrRecord(CStr(5047u)) + Bytes(1, '\1');
    NBinaryIO::AppendU32(expected, 1);
    NBinaryIO::AppendU32(expected, 1);
    expected += Written(*summary.GetVariables()[0]) + Written(*summary.GetSubReports()[0]);
    EXPECT_EQ(bytes, expected);
    OfferSummarySeed(0, bytes);

    // The factory can make a summary although SetUp cleared the registered kinds.
    std::unique_ptr<CScrRpt> pRead = CreateScrRpt(CScrRpt::KIND_SUMMARY, 0);
    ASSERT_TRUE(pRead);
    ASSERT_TRUE(ReadBack(*pRead, bytes));
    EXPECT_EQ(Written(*pRead), bytes);
    auto& read = dynamic_cast<CScrRptSummary&>(*pRead);
    // The entries must point at the summary that was read, not at the one that wrote them.
    EXPECT_EQ(read.GetSubReports()[0]->GetOwner(), &read);
    EXPECT_EQ(read.GetVariables()[0]->GetOwner(), &read);
}

TEST_F(ScrSummary, CountsBeyondTheBytesFailAtOnce)
{
    CScrRptSummary summary(0);
    AddVariable(summary, u"Flow");
    Bytes bytes(1, '\1');
    bytes += StrRecord(CStr(u"S")) + Bytes(1, '\1');
    // The record claims four billion variables with 40 bytes left for them. The count has to be
    // refused against the remaining bytes, before memory is reserved for it.
    NBinaryIO::AppendU32(bytes, 4000000000u);
    NBinaryIO::AppendU32(bytes, 0);
    bytes += Bytes(40, '\0');
    OfferSummarySeed(0, bytes);
    EXPECT_FALSE(ReadBack(summary, bytes));
    // A failed read also drops the variable that was there before, so the summary does not keep
    // its old content.
    EXPECT_TRUE(summary.GetVariables().empty());

    // An entry that does not read fails the whole read.
    CScrRptSummary good(0);
    AddVariable(good, u"A");
    AddVariable(good, u"B");
    Bytes whole = Written(good);
    Bytes damaged = whole;
    // The summary has no sub-reports, so B is the last thing in the record and its first byte is
    // found from the end.
    const std::size_t second = whole.size() - good.GetVariables()[1]->GetSize();
    damaged[second] = 9;   // a version above the variable's own
    OfferSummarySeed(0, damaged);
    EXPECT_FALSE(ReadBack(summary, damaged));
    // A was read without trouble before B failed, but it is not kept: the read leaves no partial
    // list.
    EXPECT_TRUE(summary.GetVariables().empty());
}

// The copies are thrown away at once, yet the number stays at 2 in the source. The clone must
// carry it over, or its next copy would be named "Flow-Copy1" again.
TEST_F(ScrSummary, CopyNumbersSurviveTheClone)
{
    CScrRptSummary summary(0);
    CScrRptSummaryVar& flow = AddVariable(summary, u"Flow");
    EXPECT_EQ(U8(flow.Copy()->GetName()), "Flow-Copy1");
    EXPECT_EQ(U8(flow.Copy()->GetName()), "Flow-Copy2");
    std::unique_ptr<CScrRpt> pClone = summary.Clone();
    auto& clone = dynamic_cast<CScrRptSummary&>(*pClone);
    EXPECT_EQ(U8(clone.GetVariables()[0]->Copy()->GetName()), "Flow-Copy3");
}

TEST_F(ScrSummary, ResultsNeedARegistryAndRecordedData)
{
    CScrRptSummary summary(0);
    AddSubReport(summary, u"1");
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"Page"));
    // A registry without any set counts as missing, just like a null one.
    CScrRecordDataRegistry empty(0);
    EXPECT_EQ(summary.AddResults(page, model, nullptr, &empty, &m_Data, nullptr, false), nullptr);
    EXPECT_EQ(summary.AddResults(page, model, nullptr, &m_Registry, nullptr, nullptr, false), nullptr);
    EXPECT_EQ(summary.AddResults(page, model, nullptr, nullptr, &m_Data, nullptr, false), nullptr);
    // The refusal comes before anything is added, so not even a heading is left on the page.
    EXPECT_EQ(page.GetItemCount(), 0u);
}

TEST_F(ScrSummary, HiddenSubReportsAreSkipped)
{
    CScrShowIfBase counted(0, 1);
    m_Data.SetConditionOutcomes({{0, 0}});
    Record(0, 1.0f, 2.0f);
    CScrRptSummary summary(0);
    summary.SetName(CStr(u"Verdicts"));
    AddSubReport(summary, u"1").SetTitle(CStr(u"First"));
    CScrSummarySubRpt& hidden = AddSubReport(summary, u"2");
    // Takes the sub-report off "always" and ties it to condition 0 holding. The outcomes set above
    // do not meet that, so it is left out.
    hidden.GetConditions().SetAlwaysFlag(0);
    hidden.GetConditions().SetState(0, CScrShowIfData::STATE_HOLDS);
    AddSubReport(summary, u"3").SetTitle(CStr(u"Third"));
    EXPECT_TRUE(summary.AnyItemShown(&m_Data));

    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"Page"));
    CReportDataItemBase* pLast = summary.AddResults(page, model, nullptr, &m_Registry, &m_Data, nullptr, false);
    // The heading with the summary's name, then "First" and "Third". The hidden sub-report leaves
    // no empty item behind.
    ASSERT_EQ(page.GetItemCount(), 3u);
    auto* pHeading = dynamic_cast<CReportTextData*>(page.GetItem(0));
    ASSERT_NE(pHeading, nullptr);
    EXPECT_EQ(U8(pHeading->GetText()), "Verdicts");
    EXPECT_EQ(pLast, page.GetItem(2));
    // Each item is linked to the one before it, and the last one is returned so that a caller can
    // continue the chain. The link has to skip the hidden sub-report, or "Third" would hang on an
    // item that does not exist.
    EXPECT_EQ(page.GetItem(2)->GetLinkTarget(0), page.GetItem(1)->GetItemId());
    EXPECT_EQ(page.GetItem(1)->GetLinkTarget(0), page.GetItem(0)->GetItemId());
    EXPECT_EQ(AllColumnRows(page.GetItem(2))[0], Text(5064) + "|3");

    CScrRptSummary none(0);
    // A summary without sub-reports has nothing to show.
    EXPECT_FALSE(none.AnyItemShown(&m_Data));
    ResetShowIfConditionCounts();
}

TEST_F(ScrSummary, SettingsTableThenEverySubReport)
{
    CScrRptSummary summary(0);
    AddSubReport(summary, u"1").SetTitle(CStr(u"First"));
    AddSubReport(summary, u"2").SetTitle(CStr(u"Second"));
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"Page"));
    CReportDataItemBase* pLast = summary.AddSettingsTable(page, model, nullptr);
    // One heading table for the summary and one table for each of the two sub-reports. No registry
    // or recorded data is passed, as settings do not depend on them.
    ASSERT_EQ(page.GetItemCount(), 3u);
    EXPECT_EQ(pLast, page.GetItem(2));
    EXPECT_EQ(AllColumnRows(page.GetItem(0)), (std::vector<std::string>{Text(4438) + "|" + Text(3700)}));
    EXPECT_EQ(AllColumnRows(page.GetItem(2))[0], Text(5068) + "|Second");
}

} // namespace
