// The point sets and limit sets of the manufacturing-isotherm report.
#include "reports/surface/ManuIsothermSets.h"

#include <gtest/gtest.h>

#include <limits>

#include "analysiscond/PressureTable.h"
#include "reports/framework/GAD.h"

namespace {

// Tests the two inputs of a report's plots: a point set built from a data set's pressure table,
// and a limit set that collects up to eight limit curves with their axis ranges. The point-set
// tests fill a GAD first, then construct the set from it and read relative pressure, quantity over
// sample mass and quantity per atmosphere by index. The limit-set tests add curves, then set
// colour and text by curve index, where -1 picks the latest curve. L, the largest double, is the
// end mark that closes a curve's point list early.
constexpr double L = std::numeric_limits<double>::max();

struct SRow {
    double dAbsolute;
    double dRelative;
    double dQuantity;
};

// Rows are appended in the given order, so the adsorption rows must come first: nAdsorption is the
// count for branch 0, and rows after it belong to desorption.
void Fill(GAD& dataSet, std::initializer_list<SRow> rows, double dMass, WORD nAdsorption)
{
    for (const SRow& r : rows)
        dataSet.GetPoints().Append(CPressureData(r.dAbsolute, r.dRelative, r.dQuantity, 0.0, 0));
    dataSet.SetProperty(GAD::PROP_SAMPLE_MASS, dMass);
    dataSet.SetBranchCount(0, nAdsorption);
}

TEST(ManuIsothermPointSet, EmptyTableGivesNoPointsAndZeroEverywhere)
{
    GAD dataSet(nullptr);
    // A valid mass is set so that the zeros below come from the missing points alone.
    dataSet.SetProperty(GAD::PROP_SAMPLE_MASS, 2.0);
    const SManuIsothermPointSet set(dataSet);
    EXPECT_EQ(set.m_bHasPoints, 0);
    EXPECT_EQ(set.m_relative.GetCount(), 0);
    EXPECT_EQ(set.m_absolute.GetCount(), 0);
    // 65535 is the largest WORD, so the index check is tried at the far end of its range too.
    for (WORD n : {0, 1, 5, 65535}) {
        EXPECT_EQ(set.GetX(n), 0.0);
        EXPECT_EQ(set.GetY(n), 0.0);
        EXPECT_EQ(set.GetYPerAtmosphere(n), 0.0);
    }
}

TEST(ManuIsothermPointSet, FivePointsAnswerInsideAndZeroPastTheEnd)
{
    GAD dataSet(nullptr);
    // Three rows rise to 0.99 and two fall back, hence an adsorption count of 3 among 5 points.
    Fill(dataSet,
         {{76.0, 0.1, 1.0}, {380.0, 0.5, 2.0}, {760.0, 0.99, 4.0}, {380.0, 0.5, 3.0}, {152.0, 0.2, 1.5}}, 2.0, 3);
    const SManuIsothermPointSet set(dataSet);
    EXPECT_EQ(set.m_bHasPoints, 1);
    EXPECT_EQ(set.m_nAdsorptionCount, 3);
    EXPECT_EQ(set.m_relative.GetCount(), 5);
    EXPECT_EQ(set.m_absolute.GetCount(), 5);
    EXPECT_EQ(set.GetX(4), 0.2);
    // The last row holds quantity 1.5 and the mass is 2.0, so 1.5 / 2.0 = 0.75; both curves carry
    // this y and differ only in x.
    EXPECT_EQ(set.GetY(4), 0.75);
    EXPECT_EQ(set.m_absolute.GetAt(4).x, 152.0);
    EXPECT_EQ(set.m_absolute.GetAt(4).y, 0.75);
    // Index 5 equals the point count, the first one past the end, and answers 0.0.
    EXPECT_EQ(set.GetX(5), 0.0);
    EXPECT_EQ(set.GetX(6), 0.0);
    EXPECT_EQ(set.GetY(5), 0.0);
    EXPECT_EQ(set.GetYPerAtmosphere(5), 0.0);
}

TEST(ManuIsothermPointSet, MassOfZeroOrBelowLeavesQuantitiesUndivided)
{
    // Only a mass above zero divides: 3.0 stays 3.0, where dividing would give infinity for 0.0
    // and -3.0 for -1.0.
    for (double dMass : {0.0, -1.0}) {
        GAD dataSet(nullptr);
        Fill(dataSet, {{380.0, 0.5, 3.0}}, dMass, 1);
        const SManuIsothermPointSet set(dataSet);
        EXPECT_EQ(set.GetY(0), 3.0);
        EXPECT_EQ(set.m_absolute.GetAt(0).y, 3.0);
    }
}

TEST(ManuIsothermPointSet, QuantityPerAtmosphere)
{
    GAD dataSet(nullptr);
    // The expected value is quantity over mass times 760 / absolute pressure in mmHg: factor 1 at
    // 760, 2 at 380 and 4 at 190. The row at pressure zero must give 0.0, not a division by zero.
    Fill(dataSet, {{760.0, 0.9, 3.0}, {380.0, 0.5, 3.0}, {0.0, 0.0, 3.0}, {190.0, 0.25, 0.5}}, 1.5, 4);
    const SManuIsothermPointSet set(dataSet);
    EXPECT_EQ(set.GetYPerAtmosphere(0), set.GetY(0));
    EXPECT_EQ(set.GetYPerAtmosphere(1), 2.0 * set.GetY(1));
    EXPECT_EQ(set.GetYPerAtmosphere(2), 0.0);
    EXPECT_DOUBLE_EQ(set.GetYPerAtmosphere(3), 0.5 / 1.5 * 4.0);
}

TEST(ManuIsothermLimitSet, NewSetHasNoCurvesAndAutomaticRanges)
{
    SManuIsothermLimitSet set(8145, 2, 1, CStr(u"Calibration Volume : %.3f cm³"));
    EXPECT_EQ(set.m_nTitleId, 8145);
    EXPECT_EQ(set.m_nNumber, 2);
    EXPECT_EQ(set.m_bScaled, 1);
    EXPECT_EQ(set.m_subtitleFormat, CStr(u"Calibration Volume : %.3f cm³"));
    EXPECT_EQ(set.m_nCurves, 0);
    EXPECT_EQ(set.m_dXMin, 0.0);
    EXPECT_EQ(set.m_dXMax, 0.0);
    EXPECT_EQ(set.m_dYMin, 0.0);
    EXPECT_EQ(set.m_dYMax, 0.0);
    // With no curve stored, -1 has nothing to refer to, so both setters return false.
    EXPECT_FALSE(set.SetCurveText(CStr(u"x"), -1));
    EXPECT_FALSE(set.SetCurveColor(255, -1));
    EXPECT_EQ(set.m_nCurves, 0);
}

TEST(ManuIsothermLimitSet, AxisRangesTakeTheirArgumentOrder)
{
    SManuIsothermLimitSet set(8142, 0, 0, CStr());
    // The order is x minimum, y minimum, x maximum, y maximum: corner by corner, not axis by axis.
    set.SetAxisRanges(0, -0.075, 2.1, 0.075);
    EXPECT_EQ(set.m_dXMin, 0.0);
    EXPECT_EQ(set.m_dXMax, 2.1);
    EXPECT_EQ(set.m_dYMin, -0.075);
    EXPECT_EQ(set.m_dYMax, 0.075);
}

struct SCurveCase {
    const char* pName;
    std::array<double, 10> args;
    WORD nExpected;
    std::array<double, 10> expected; // the stored pairs, first nExpected of them
};

// AddCurve takes five x, y pairs and stops at the first x from the second pair on that equals L. A
// y is never tested, so {0, 1, 2, L, L, ...} keeps two points, the second being (2, L).
TEST(ManuIsothermLimitSet, AddCurveStopsAtTheFirstEndMarkOfAnX)
{
    const SCurveCase cases[] = {
        {"three points", {0, -0.006, 1, -0.026, 2, -0.006, L, L, L, L}, 3, {0, -0.006, 1, -0.026, 2, -0.006}},
        {"x3 ends, later pairs ignored", {0, 1, 2, 3, L, 5, 6, 7, 8, 9}, 2, {0, 1, 2, 3}},
        {"a y of L is a point", {0, 1, 2, L, L, 0, 0, 0, 0, 0}, 2, {0, 1, 2, L}},
        {"x1 is never compared", {L, 1, L, 2, 3, 4, 5, 6, 7, 8}, 1, {L, 1}},
        {"five points", {0.06, -0.0005, 0.12, -0.0006, 0.18, -0.0007, 0.24, -0.001, 0.3, -0.0012}, 5,
         {0.06, -0.0005, 0.12, -0.0006, 0.18, -0.0007, 0.24, -0.001, 0.3, -0.0012}},
    };
    for (const SCurveCase& c : cases) {
        SCOPED_TRACE(c.pName);
        SManuIsothermLimitSet set(8142, 0, 0, CStr());
        const auto& a = c.args;
        ASSERT_TRUE(set.AddCurve(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9]));
        ASSERT_EQ(set.m_nCurves, 1);
        const SManuIsothermLimitCurve& curve = set.m_aCurves[0];
        // Must be an ASSERT: a wrong count would make the loop below compare pairs the case does
        // not define.
        ASSERT_EQ(curve.m_nPoints, c.nExpected);
        for (int i = 0; i < c.nExpected; ++i) {
            EXPECT_EQ(curve.GetX(i), c.expected[static_cast<std::size_t>(2 * i)]);
            EXPECT_EQ(curve.GetY(i), c.expected[static_cast<std::size_t>(2 * i + 1)]);
        }
        EXPECT_EQ(curve.m_colour, 0x00FF0000u);
        EXPECT_TRUE(curve.m_text.IsEmpty());
    }
}

TEST(ManuIsothermLimitSet, NinthCurveIsRefusedAndChangesNothing)
{
    SManuIsothermLimitSet set(8142, 0, 0, CStr());
    for (int i = 0; i < 8; ++i) {
        // L as the third x leaves two points, (i, -i) and (i + 1, -i - 1), so each curve has
        // values of its own.
        ASSERT_TRUE(set.AddCurve(i, -i, i + 1, -i - 1, L, 0, 0, 0, 0, 0));
        ASSERT_TRUE(set.SetCurveText(CStr(u"c"), -1));
    }
    // No stored curve holds these nines, so an overwritten slot would show in the loop below.
    EXPECT_FALSE(set.AddCurve(9, 9, 9, 9, 9, 9, 9, 9, 9, 9));
    EXPECT_EQ(set.m_nCurves, 8);
    for (int i = 0; i < 8; ++i) {
        const SManuIsothermLimitCurve& curve = set.m_aCurves[static_cast<std::size_t>(i)];
        EXPECT_EQ(curve.m_nPoints, 2);
        EXPECT_EQ(curve.GetX(0), i);
        EXPECT_EQ(curve.GetY(1), -i - 1);
        EXPECT_EQ(curve.m_text, CStr(u"c"));
    }
}

TEST(ManuIsothermLimitSet, ColourAndTextGoToTheLastCurve)
{
    SManuIsothermLimitSet set(8142, 0, 0, CStr());
    ASSERT_TRUE(set.AddCurve(0, -0.006, 1, -0.026, 2, -0.006, L, L, L, L));
    ASSERT_TRUE(set.AddCurve(0, 0.006, 1, 0.026, 2, 0.006, L, L, L, L));
    EXPECT_TRUE(set.SetCurveColor(255, -1));
    EXPECT_TRUE(set.SetCurveText(CStr(u"1/4\" Tube Limits"), -1));
    EXPECT_EQ(set.m_aCurves[1].m_colour, 0x000000FFu);
    EXPECT_EQ(set.m_aCurves[0].m_colour, 0x00FF0000u);
    EXPECT_EQ(set.m_aCurves[1].m_text, CStr(u"1/4\" Tube Limits"));
    EXPECT_TRUE(set.m_aCurves[0].m_text.IsEmpty());
    EXPECT_TRUE(set.SetCurveColor(0x00808000, 0));
    EXPECT_EQ(set.m_aCurves[0].m_colour, 0x00808000u);
    // Two curves exist, so index 2 is one past the last; of the negative indexes tried, -1 is
    // accepted and -2 is refused.
    EXPECT_FALSE(set.SetCurveColor(1, 2));
    EXPECT_FALSE(set.SetCurveText(CStr(u"x"), -2));
}

} // namespace
