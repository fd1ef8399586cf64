// The printed Dubinin tables over the measured Takeda 5A isotherm: the
// result rows and their formats, the default DA point table's columns, the
// DR table's first five columns of kinds below 6, the texts without a
// result; and the transformed plots' abscissa and its inverse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "DubininTestUtil.h"
#include "core/BaseUnits.h"
#include "core/Format.h"
#include "core/UnitTables.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportKinds.h"
#include "reports/micropore/DubininReportType.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTypeData.h"
#include "support/SurfaceAreaTestSupport.h"
#include "support/TestSupport.h"

// Declared in DubininTestUtil.h, so the definition stands outside the unnamed namespace, where
// other test sources can link to it.
std::unique_ptr<CDubinin> dubinintest::NewDubinin()
{
    return std::make_unique<CDubinin>(nullptr, CFileSpec(), 3, *FindReportKind(RC_DUBININ));
}

namespace {

using dubinintest::NewDubinin;

// The pointers refer to items owned by the page, so they are valid only as long as that page
// exists.
struct SPage {
    std::vector<const CReportTableData*> tables;
};

// Picks the tables out of the page's items in print order. Other items are skipped, so an index
// into the result counts tables only.
SPage Tables(const CReportTypeData& page)
{
    SPage p;
    for (std::size_t i = 0; i < page.GetItemCount(); ++i)
        if (const auto* pTable = dynamic_cast<const CReportTableData*>(page.GetItem(i)))
            p.tables.push_back(pTable);
    return p;
}

// A missing column gives a readable text instead of a crash, and the failed comparison then says
// what was wrong.
std::string Heading(const CReportTableData& table, std::size_t c)
{
    return table.GetInfo(c) != nullptr ? table.GetInfo(c)->m_strHeading.ToUtf8() : std::string("(no column)");
}

// A column that is absent or carries no data gives an empty list, so callers check the size before
// they index.
std::vector<std::string> ColumnTexts(const CReportTableData& table, std::size_t c)
{
    std::vector<std::string> out;
    if (table.GetInfo(c) == nullptr || table.GetInfo(c)->m_pColumn == nullptr)
        return out;
    for (const CStr& t : table.GetInfo(c)->m_pColumn->GetTexts())
        out.push_back(t.ToUtf8());
    return out;
}

// The value of the row labelled with string `id` in a label/value table.
std::string RowValue(const CReportTableData& table, UINT id)
{
    // The first matching label wins. The shorter of the two columns limits the loop, so a label
    // without a value counts as missing.
    const std::vector<std::string> labels = ColumnTexts(table, 0);
    const std::vector<std::string> values = ColumnTexts(table, 1);
    for (std::size_t i = 0; i < labels.size() && i < values.size(); ++i)
        if (labels[i] == CStr(id).ToUtf8())
            return values[i];
    return "(no row)";
}

// Goes through the program's own formatter, so the expected texts follow the same rounding as the
// printed ones.
std::string Printf(const char16_t* pattern, double v) { return FormatToStr(MakeFormat(CStr(pattern)) % v).ToUtf8(); }

// Calculates the measured isotherm once for each test. Column choices and ranges that a test
// changes afterwards act on a report that already has its results.
class DubininPrint : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_type = NewDubinin();
        m_type->m_wRadushkevich = 1;
        GAD* p = halden::test::NewMeasuredSet("Takeda 5A N2 77K.json", true, &m_sample);
        p->SetProperty(GAD::PROP_ANALYSIS_TEMPERATURE, 77.355);
        p->SetProperty(GAD::PROP_DENSITY_CONVERSION, 0.0015468);
        p->SetAdsorptive(CStr(u"N2"));
        m_sets.Append(p);
        // Asserted, because the tests dereference GetResult(0) without looking at it first.
        ASSERT_EQ(m_type->CalculateSets(m_sets, 1), 1);
    }

    halden::test::CPointSample m_sample{u"/data/takeda.smp", u"Takeda"};
    GADList m_sets;
    std::unique_ptr<CDubinin> m_type;
    CReportModel m_model;
};

TEST_F(DubininPrint, AstakhovTable)
{
    CReportTypeData page;
    ASSERT_NE(m_type->PrintAstakhovTable(page, m_model, nullptr), nullptr);
    const SPage p = Tables(page);
    // Table 1 holds the labelled results and table 2 the points. The fixed indexes below depend on
    // this count.
    ASSERT_EQ(p.tables.size(), 3u);
    const SDubininResults& r = *m_type->GetResult(0);
    const CReportTableData& values = *p.tables[1];
    // Slope and standard error share one cell, with a string from the resources between them.
    EXPECT_EQ(RowValue(values, 7134), FormatToStr(MakeFormat(CStr(u"%0.6f %s %0.6f")) % r.m_dDaSlope % CStr(6040) %
                                                  r.m_dDaSlopeError)
                                          .ToUtf8());
    EXPECT_EQ(RowValue(values, 7136), Printf(u"%0.6f", r.m_dDaCorrelation));
    // The affinity is the one for N2, found through the adsorptive name that SetUp gives.
    EXPECT_EQ(RowValue(values, 7137), "0.33000");
    EXPECT_EQ(RowValue(values, 7150), Printf(u"%0.4f", r.m_dDaExponent));
    EXPECT_EQ(RowValue(values, 7140), CStr(3700).ToUtf8());
    EXPECT_EQ(RowValue(values, 7143), "0.0015468");
    EXPECT_EQ(RowValue(values, 7147), "0.000100 " + CStr(7148).ToUtf8() + " 0.050000");

    // The default point table: absolute pressure, relative pressure,
    // quantity, log quantity, abscissa, dV/dw.
    const CReportTableData& points = *p.tables[2];
    const WORD kinds[6] = {2, 1, 3, 4, 5, 6};
    for (std::size_t c = 0; c < 6; ++c) {
        EXPECT_EQ(Heading(points, c), m_type->ColumnHeading(kinds[c], false).ToUtf8()) << c;
        // The table lists all points of the set, not only those used in the fit.
        EXPECT_EQ(ColumnTexts(points, c).size(), r.m_nCount) << c;
    }
    EXPECT_EQ(ColumnTexts(points, 4)[0], Printf(u"%0.7g", r.m_daAbscissa[0]));
    // The distribution is stored in internal units. It has to be converted to the display unit of
    // inverse length before it is formatted, or the texts would agree only when the two units
    // coincide.
    EXPECT_EQ(ColumnTexts(points, 5)[3], Printf(u"%0.6f", CBaseUnits::Instance().ToDisplay(r.m_daDistribution[3], CUnitList(SmallLength_Inv_T::Instance()))));
}

TEST_F(DubininPrint, RadushkevichTableTakesTheFirstFiveColumnsBelowSix)
{
    // Kinds 7 and 6 are dropped and the rest move up in their chosen order, which leaves 1, 2, 3,
    // 4. The table therefore ends after four columns, and asking for a fifth gives null.
    const WORD chosen[6] = {7, 1, 2, 6, 3, 4};
    for (WORD i = 0; i < 6; ++i)
        m_type->m_Columns.SetKindBounded(i, chosen[i]);
    CReportTypeData page;
    m_type->PrintRadushkevichTable(page, m_model, nullptr);
    const SPage p = Tables(page);
    ASSERT_EQ(p.tables.size(), 3u);
    const SDubininResults& r = *m_type->GetResult(0);
    EXPECT_EQ(RowValue(*p.tables[1], 7146), "0.000100 " + CStr(7148).ToUtf8() + " 0.050000");
    EXPECT_EQ(RowValue(*p.tables[1], 7132), Printf(u"%0.6f", r.m_dDrEnergy) + " " + CStr(6016).ToUtf8());
    const WORD kinds[4] = {1, 2, 3, 4};
    for (std::size_t c = 0; c < 4; ++c)
        EXPECT_EQ(Heading(*p.tables[2], c), m_type->ColumnHeading(kinds[c], true).ToUtf8()) << c;
    EXPECT_EQ(p.tables[2]->GetInfo(4), nullptr);

    // Six kinds below 6: only the first five.
    const WORD six[6] = {1, 2, 3, 4, 5, 1};
    for (WORD i = 0; i < 6; ++i)
        m_type->m_Columns.SetKindBounded(i, six[i]);
    // A new page, because the first one still holds its three tables and the indexes would point
    // at those.
    CReportTypeData page2;
    m_type->PrintRadushkevichTable(page2, m_model, nullptr);
    const SPage p2 = Tables(page2);
    ASSERT_EQ(p2.tables.size(), 3u);
    EXPECT_EQ(Heading(*p2.tables[2], 4), m_type->ColumnHeading(5, true).ToUtf8());
    EXPECT_EQ(ColumnTexts(*p2.tables[2], 4)[0], Printf(u"%0.7f", r.m_drAbscissa[0]));
    // The sixth choice, kind 1, would be allowed by its number but falls to the limit of five
    // columns.
    EXPECT_EQ(p2.tables[2]->GetInfo(5), nullptr);
}

// Nothing is calculated here, so each call meets a report without results. It must answer with a
// message, a single text item or a default value instead of reading a result that does not exist.
TEST(DubininPrintNoResult, TablesAndColumnsWithoutAResult)
{
    auto t = NewDubinin();
    EXPECT_FALSE(t->GenerateColumns());
    ASSERT_FALSE(t->GetErrorList().GetErrors().empty());
    EXPECT_EQ(t->GetErrorList().GetErrors().back(),
              CStr(u"1018- (INTERNAL) Cannot make Radushkevich tab rept cols: lessthan 2 points."));
    CReportModel model;
    CReportTypeData page;
    t->PrintAstakhovTable(page, model, nullptr);
    EXPECT_EQ(page.GetItemCount(), 1u);
    EXPECT_EQ(t->GetRadushkevichVolumeValue(), 0.0);
    // Without a fitted exponent the Astakhov plot falls back to 2, the exponent of the other
    // method.
    EXPECT_EQ(t->PlotExponent(true), 2.0);
}

// A point at p/p° = 0 (an imported point at 0.000): log10(p°/p) is
// infinite there, so the DR and DA tables show the point without its
// transformed value (and without log Q when it holds no quantity), the
// plots leave it out, and the fits are those of the other points. The
// points lie on the line log10 W = log10 W0 - D log10²(1/x), so the DR fit
// must give exactly -D and log10 W0.
TEST(DubininPrintZeroPressure, APointAtZeroHasNoTransformedValueAndStaysOutOfTheFits)
{
    constexpr double kW0 = 150.0;
    constexpr double kD = 0.05;
    // Six of these eight pressures lie within the default fit range. 0.1 and 0.2 are above 0.05,
    // so a fit count of 6 is expected below.
    const std::vector<double> xs = {0.001, 0.002, 0.005, 0.01, 0.02, 0.04, 0.1, 0.2};
    // The point at zero pressure comes once without and once with a quantity, because only its log
    // Q cell depends on that.
    for (double q0 : {0.0, 5.0}) {
        std::vector<double> x = {0.0};
        std::vector<double> q = {q0};
        for (double v : xs) {
            x.push_back(v);
            // At 0.01 the squared logarithm is 4, so the quantity is 150 * 10^-0.2, about 94.6.
            q.push_back(kW0 * std::pow(10.0, -kD * std::pow(std::log10(1.0 / v), 2.0)));
        }
        halden::test::CPointSample sample{u"/data/carbon.smp", u"carbon"};
        auto type = NewDubinin();
        type->m_wRadushkevich = 1;
        type->m_wTransformPlots = 1;
        GADList sets;
        GAD* p = halden::test::NewPointSet(x, q, 0.162, &sample);
        p->SetProperty(GAD::PROP_ANALYSIS_TEMPERATURE, 77.355);
        p->SetProperty(GAD::PROP_DENSITY_CONVERSION, 0.0015468);
        p->SetAdsorptive(CStr(u"N2"));
        sets.Append(p);
        ASSERT_EQ(type->CalculateSets(sets, 1), 1) << q0;
        const SDubininResults& r = *type->GetResult(0);
        EXPECT_EQ(r.m_wDrFitCount, 6) << q0;
        // The point at zero comes first in the data. If it entered the fit in any form, slope and
        // intercept would miss these values by far more than 1e-12.
        EXPECT_NEAR(r.m_dDrSlope, -kD, 1e-12) << q0;
        EXPECT_NEAR(r.m_dDrIntercept, std::log10(kW0), 1e-12) << q0;

        for (bool bRadushkevich : {true, false}) {
            CReportModel model;
            CReportTypeData page;
            if (bRadushkevich)
                type->PrintRadushkevichTable(page, model, nullptr);
            else
                type->PrintAstakhovTable(page, model, nullptr);
            const SPage tables = Tables(page);
            ASSERT_EQ(tables.tables.size(), 3u) << bRadushkevich;
            const CReportTableData& points = *tables.tables[2];
            // Columns: absolute and relative pressure, quantity, log Q, the
            // transformed pressure.
            const std::vector<std::string> logQ = ColumnTexts(points, 3);
            const std::vector<std::string> abscissa = ColumnTexts(points, 4);
            ASSERT_EQ(abscissa.size(), x.size()) << bRadushkevich;
            ASSERT_EQ(logQ.size(), x.size()) << bRadushkevich;
            // The cell may contain only blanks, zeros and a decimal point. The point is listed
            // with a pressure of zero, whatever number of decimals the column uses.
            EXPECT_EQ(ColumnTexts(points, 1)[0].find_first_not_of(" 0."), std::string::npos) << bRadushkevich;
            EXPECT_EQ(abscissa[0], "") << bRadushkevich << ' ' << q0;
            // Log Q is blank exactly when the quantity is zero. A quantity of 5 has a logarithm,
            // even though its pressure does not.
            EXPECT_EQ(logQ[0].empty(), q0 == 0.0) << bRadushkevich << ' ' << q0 << ' ' << logQ[0];
            for (std::size_t i = 1; i < x.size(); ++i) {
                EXPECT_FALSE(abscissa[i].empty()) << i;
                if (bRadushkevich) {
                    // Only the Radushkevich exponent is known in advance, so only there can the
                    // text be worked out from the pressure.
                    EXPECT_EQ(abscissa[i], Printf(u"%0.7f", std::pow(std::log10(1.0 / x[i]), 2.0))) << i;
                }
            }
        }

        // The transformed plots: every point but the one at 0.
        for (int kind : {NDub::SUB_DR_PLOT, NDub::SUB_DA_PLOT}) {
            CReportModel model;
            CReportTypeData page;
            auto* pGraph = dynamic_cast<CReportGraphData*>(type->PrintPlot(kind, page, model, sets, nullptr));
            ASSERT_NE(pGraph, nullptr) << kind;
            const CRSGraphCurveData& own = *pGraph->GetCurve(0);
            ASSERT_NE(own.GetSubCurve(), nullptr);
            // Main curve and sub-curve together hold the eight points above zero, so the ninth was
            // left out of both and not merely moved from one to the other.
            EXPECT_EQ(own.GetXDataSet()->GetCount() + own.GetSubCurve()->GetXDataSet()->GetCount(), xs.size())
                << kind << ' ' << q0;
        }
    }
}

TEST_F(DubininPrint, PlotAbscissaAndItsInverse)
{
    for (bool da : {false, true}) {
        for (double x : {1e-9, 3.3e-7, 1e-4, 0.05, 0.5, 0.999, 1.0}) {
            // The tolerance is relative, with a floor of 1e-15 that takes over at the smallest
            // pressures. The table starts at 1e-9 because smaller values do not survive the round
            // trip.
            EXPECT_NEAR(m_type->FromPlotX(m_type->ToPlotX(x, da), da), x, 1e-12 * std::max(x, 1e-9) + 1e-15)
                << x << ' ' << da;
        }
    }
    EXPECT_DOUBLE_EQ(m_type->ToPlotX(0.01, false), 4.0);
    // Pressures below 1e-9 are treated as 1e-9, whose logarithm of 9 gives 81. Without that limit
    // 1e-12 would give 144.
    EXPECT_DOUBLE_EQ(m_type->ToPlotX(1e-12, false), 81.0);
    const double n = m_type->GetResult(0)->m_dDaExponent;
    EXPECT_DOUBLE_EQ(m_type->ToPlotX(0.01, true), std::pow(2.0, n));
    // The interactive range x from 2 to 8 on the DR plot.
    EXPECT_DOUBLE_EQ(m_type->FromPlotX(8.0, false), std::pow(10.0, -std::sqrt(8.0)));
    // 8 maps back to about 0.0015 and 2 to about 0.0385, so the larger plot value is the lower
    // pressure. Whoever turns a plot range into a pressure range has to swap its ends.
    EXPECT_DOUBLE_EQ(m_type->FromPlotX(2.0, false), std::pow(10.0, -std::sqrt(2.0)));
    EXPECT_EQ(m_type->ColumnHeading(5, true).ToUtf8().find('2') != std::string::npos, true);
}

} // namespace

namespace {

// Keeps the rows in print order with their labels, so a test can check positions as well as look
// up values.
std::vector<std::pair<std::string, std::string>> Rows(const CReportTableData& table)
{
    std::vector<std::pair<std::string, std::string>> rows;
    const std::vector<std::string> labels = ColumnTexts(table, 0);
    const std::vector<std::string> values = ColumnTexts(table, 1);
    for (std::size_t i = 0; i < labels.size() && i < values.size(); ++i)
        rows.emplace_back(labels[i], values[i]);
    return rows;
}

// Looks rows up by text and not by string id, because labels such as N2, or an id followed by a
// colon, are not plain resource strings.
std::string Value(const std::vector<std::pair<std::string, std::string>>& rows, const std::string& label)
{
    for (const auto& r : rows)
        if (r.first == label)
            return r.second;
    return "(no row)";
}

// Uses a report that was never calculated: the summary is made from the settings alone.
TEST(DubininOptions, DefaultSettingsSummary)
{
    auto t = NewDubinin();
    CReportModel model;
    CReportTypeData page;
    t->PrintOptions(page, model, nullptr, true);
    const SPage p = Tables(page);
    ASSERT_EQ(p.tables.size(), 2u);   // the settings and the columns
    const auto rows = Rows(*p.tables[0]);
    const std::string yes = CStr(3700).ToUtf8();
    const std::string no = CStr(3701).ToUtf8();
    EXPECT_EQ(Value(rows, CStr(7070).ToUtf8()), yes);
    EXPECT_EQ(Value(rows, CStr(7071).ToUtf8()), no);
    EXPECT_EQ(Value(rows, CStr(7072).ToUtf8()), yes);
    // The row for a fixed exponent is absent while the exponent is searched for.
    EXPECT_EQ(Value(rows, CStr(7073).ToUtf8()), "(no row)");
    EXPECT_EQ(Value(rows, CStr(7146).ToUtf8()), "0.000100 - 0.050000");
    EXPECT_EQ(Value(rows, CStr(7147).ToUtf8()), "0.000100 - 0.050000");
    // The blanks belong to the value: affinities are padded to nine characters, and the comparison
    // is exact.
    EXPECT_EQ(Value(rows, "N2"), "  0.33000");
    EXPECT_EQ(Value(rows, "Ar"), "  0.26700");
    EXPECT_EQ(Value(rows, "CO2"), "  0.46100");
    EXPECT_EQ(Value(rows, CStr(7040).ToUtf8() + ":"), yes);
    EXPECT_EQ(Value(rows, CStr(7041).ToUtf8() + ":"), no);
    EXPECT_EQ(Value(rows, CStr(7042).ToUtf8() + ":"), no);
    const auto columns = Rows(*p.tables[1]);
    // One row for each of the six column choices, in their order.
    ASSERT_EQ(columns.size(), 6u);
    EXPECT_EQ(columns[0].second, CStr(7102).ToUtf8());

    // A fixed exponent shows its row; the transformed plot adds its table.
    t->m_wFitExponent = 0;
    t->m_dExponent = 2.5;
    t->m_wTransformPlots = 1;
    // Clearing this flag selects limits set by hand for the transformed plot, and the added table
    // then has a row for them.
    t->m_TransformPlot.SelectFlag(2) = 0;
    CReportTypeData page2;
    t->PrintOptions(page2, model, nullptr, true);
    const SPage p2 = Tables(page2);
    ASSERT_EQ(p2.tables.size(), 3u);
    EXPECT_EQ(Value(Rows(*p2.tables[0]), CStr(7073).ToUtf8()), "2.5000");
    EXPECT_NE(Value(Rows(*p2.tables[2]), CStr(4246).ToUtf8()), "(no row)");
}

} // namespace

namespace {

TEST_F(DubininPrint, NarrowRangeWarningPage)
{
    CReportTypeData wide;
    m_type->PrintParameterTable(wide, m_model, m_sets, nullptr);
    ASSERT_EQ(Tables(wide).tables.size(), 1u);
    EXPECT_EQ(RowValue(*Tables(wide).tables[0], 9974), CStr(kCheckPassedId).ToUtf8());
    // With the default range the check passes, so there is nothing to warn about, although the
    // page can still be printed and says so.
    EXPECT_FALSE(m_type->HasParameterRows(m_sets));
    // Range 1 is the other method's. Raising its lower end from 0.0001 to 0.001 is enough to
    // trigger the warning. No set is recalculated in between, so the check looks at the current
    // settings and not at the stored result.
    m_type->SetRange(1, 0.001, 0.05);
    EXPECT_TRUE(m_type->HasParameterRows(m_sets));
    CReportTypeData narrow;
    m_type->PrintParameterTable(narrow, m_model, m_sets, nullptr);
    ASSERT_EQ(Tables(narrow).tables.size(), 1u);
    EXPECT_EQ(RowValue(*Tables(narrow).tables[0], 9974), CStr(10005).ToUtf8());
}

} // namespace
