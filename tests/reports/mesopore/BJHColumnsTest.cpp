// The per-class quantities of the BJH tabular report: classes and fixed
// pore sizes, cumulative direction, derivatives, the column build.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "reports/framework/ReportKinds.h"
#include "reports/mesopore/BJHQuantities.h"
#include "reports/mesopore/BJHReportType.h"
#include "support/SurfaceAreaTestSupport.h"

namespace {

// Six classes from 600 down to 20 Å, all in range.
SBJHResult SixClasses()
{
    // The capacity of 8 is larger than needed: six classes use seven boundaries, with the rest
    // left unused.
    SBJHResult r(8);
    const double B[] = {600, 400, 300, 150, 80, 40, 20};
    const double P[] = {0.98, 0.97, 0.95, 0.9, 0.8, 0.6, 0.4};
    for (std::size_t k = 0; k < 7; ++k) {
        r.B[k] = B[k];
        r.P[k] = P[k];
    }
    for (std::size_t k = 0; k < 6; ++k) {
        // Each average diameter is the midpoint of its boundaries, so class 0 gets (600 + 400) / 2
        // = 500 Å. The lengths rise from 1e6 to 6e6, so that a mixed-up class index changes the
        // values.
        r.A[k] = (B[k] + B[k + 1]) / 2.0;
        r.L[k] = 1e6 * static_cast<double>(k + 1);
    }
    r.classCount = 6;
    r.rangeFirst = 0;
    r.rangeEnd = 6;
    r.rangeCount = 6;
    r.valid = 1;
    return r;
}

// The four sizes are in falling order and lie inside the boundaries 600 to 20 Å of SixClasses, so
// none of them is left out.
SBJHColumnOptions FixedOptions()
{
    SBJHColumnOptions o;
    o.nIntervalMode = 0;
    o.fixedSizes = {500, 200, 100, 50};
    return o;
}

} // namespace

TEST(BJHColumns, FixedSizesGiveRowsAtTheSizesOrTheirMidpoints)
{
    // The display unit holds as long as this object lives, so it needs a name: a temporary would
    // end at once. The nanometre object further down covers it only inside its own block, and the
    // checks after that block expect Å again.
    const halden::test::CSmallLengthUnit angstrom(1);
    const SBJHResult r = SixClasses();
    const SBJHColumnOptions o = FixedOptions();
    using namespace NBJHQuantities;
    EXPECT_EQ(FixedValues(r, BJH_COL_RANGE, o), (std::vector<double>{500, 200, 100, 50}));
    // Neighbouring sizes are averaged: (500 + 200) / 2 = 350, then 150 and 75. Four sizes bound
    // three intervals, so quantities of an interval have one row fewer than quantities at a size.
    EXPECT_EQ(FixedValues(r, BJH_COL_AVG_DIAMETER, o), (std::vector<double>{350, 150, 75}));
    for (WORD kind : {BJH_COL_CUM_VOLUME, BJH_COL_CUM_AREA, BJH_COL_PRESSURE})
        EXPECT_EQ(FixedValues(r, kind, o).size(), 4u) << kind;
    for (WORD kind : {BJH_COL_INC_VOLUME, BJH_COL_DV_DD, BJH_COL_DV_DLOGD, BJH_COL_INC_AREA, BJH_COL_DA_DD,
                      BJH_COL_DA_DLOGD})
        EXPECT_EQ(FixedValues(r, kind, o).size(), 3u) << kind;
    // No kind and an unknown kind both give an empty column instead of an error.
    EXPECT_TRUE(FixedValues(r, BJH_COL_NONE, o).empty());
    EXPECT_TRUE(FixedValues(r, 40, o).empty());
    {
        // In nanometres the sizes and midpoints are shown a tenth as large.
        const halden::test::CSmallLengthUnit nm(0);
        EXPECT_EQ(FixedValues(r, BJH_COL_AVG_DIAMETER, o), (std::vector<double>{35, 15, 7.5}));
    }
    // Sizes outside the range's boundaries are left out.
    SBJHColumnOptions wide = o;
    // 900 lies above the largest boundary of 600 and 10 lies below the smallest of 20, so 500
    // alone remains.
    wide.fixedSizes = {900, 500, 10};
    EXPECT_EQ(FixedValues(r, BJH_COL_RANGE, wide), (std::vector<double>{500}));
    // The cumulative volume at the sizes rises as the sizes fall.
    const std::vector<double> cum = FixedValues(r, BJH_COL_CUM_VOLUME, o);
    for (std::size_t i = 1; i < cum.size(); ++i)
        EXPECT_GT(cum[i], cum[i - 1]);
}

TEST(BJHColumns, ClassValuesAndCumulativeDirection)
{
    const halden::test::CSmallLengthUnit angstrom(1);
    const SBJHResult r = SixClasses();
    SBJHColumnOptions o;
    using namespace NBJHQuantities;
    const std::vector<double> inc = ClassValues(r, BJH_COL_INC_VOLUME, o);
    ASSERT_EQ(inc.size(), 6u);
    // Class 0 has a radius of 250 Å and a length of 1e6, about 1.96e-5 in volume. Pi has to be
    // written with these digits: EXPECT_DOUBLE_EQ allows only a few units in the last place, and a
    // more exact pi would miss that.
    EXPECT_DOUBLE_EQ(inc[0], 1e6 * 3.14159265 * 250.0 * 250.0 * 1e-16);
    const std::vector<double> cum = ClassValues(r, BJH_COL_CUM_VOLUME, o);
    EXPECT_DOUBLE_EQ(cum[5], inc[0] + inc[1] + inc[2] + inc[3] + inc[4] + inc[5]);
    // Direction 1 sums from the smallest pores upwards. The total then stands at class 0, and the
    // last class holds just its own volume.
    o.nCumDirection = 1;
    const std::vector<double> up = ClassValues(r, BJH_COL_CUM_VOLUME, o);
    EXPECT_DOUBLE_EQ(up[0], cum[5]);
    EXPECT_DOUBLE_EQ(up[5], inc[5]);
    EXPECT_EQ(ClassValues(r, BJH_COL_RANGE, o).size(), 7u);
    EXPECT_EQ(ClassValues(r, BJH_COL_PRESSURE, o)[2], 0.95);
    const std::vector<double> perLog = ClassValues(r, BJH_COL_DV_DLOGD, o);
    EXPECT_DOUBLE_EQ(perLog[1], inc[1] / std::log10(400.0 / 300.0));
    const std::vector<double> perD = ClassValues(r, BJH_COL_DA_DD, o);
    // Class 3 runs from 150 to 80 Å, so its area is divided by a width of 70.
    EXPECT_DOUBLE_EQ(perD[3], r.PoreArea(3) / 70.0);

    // Equal boundaries divide by 1e-9, never by zero.
    SBJHResult flat = SixClasses();
    // Class 1 now has no width, while its stored average diameter and length stay as they were.
    // Its volume is therefore still positive and makes a real numerator for the division.
    flat.B[2] = flat.B[1];
    const std::vector<double> d = ClassValues(flat, BJH_COL_DV_DD, o);
    EXPECT_TRUE(std::isfinite(d[1]));
    EXPECT_DOUBLE_EQ(d[1], flat.PoreVolume(1) / 1e-9);

    // Smoothed derivatives give one finite value per class.
    o.nSmoothed = 1;
    const std::vector<double> smooth = ClassValues(r, BJH_COL_DV_DLOGD, o);
    ASSERT_EQ(smooth.size(), 6u);
    for (double v : smooth)
        EXPECT_TRUE(std::isfinite(v));
}

TEST(BJHColumns, BuildNeedsTwoClassesAndStoresTheTotals)
{
    // Nothing has been calculated on this type, so there are no classes and the columns can't be
    // built.
    auto t = std::make_unique<CBJHAdReportType>(nullptr, CFileSpec(), 3, *FindReportKind(RC_BJH_ADS));
    EXPECT_FALSE(t->BuildColumns());
    // This check stops the test on an empty list, since calling back() on one is undefined.
    ASSERT_FALSE(t->GetErrorList().GetErrors().empty());
    EXPECT_EQ(t->GetErrorList().GetErrors().back(),
              CStr(u"1028- Cannot make BJH tabular report columns: less than 2 report intervals."));
    // The result isn't const, because FillColumn stores the total of a cumulative column in it.
    SBJHResult r = SixClasses();
    CColumn<BJHColumnEnum> column;
    column.SetKind(BJH_COL_CUM_AREA);
    ASSERT_TRUE(t->FillColumn(column, r));
    EXPECT_EQ(column.GetCount(), 6);
    double total = 0.0;
    for (std::size_t k = 0; k < 6; ++k)
        total += r.PoreArea(k);
    EXPECT_DOUBLE_EQ(r.totalArea, total);
    // Filling the area column leaves the volume total at -1, its value while no cumulative volume
    // has been stored.
    EXPECT_EQ(r.totalVolume, -1.0);
    // An unknown kind isn't a failure. The column is emptied, so the six values of the previous
    // fill don't remain.
    column.SetKind(static_cast<BJHColumnEnum>(77));
    ASSERT_TRUE(t->FillColumn(column, r));
    EXPECT_EQ(column.GetCount(), 0);
}
