// The single-point marker of the isotherm's interactive editor: its resting
// place, where a released marker lands, what it stores in the summary and
// when it stores nothing.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "SummaryTestUtil.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportKinds.h"
#include "reports/listing/IsothermMarker.h"
#include "reports/listing/SummaryReportType.h"
#include "support/SurfaceAreaTestSupport.h"

using namespace isomarker;

namespace {

using halden::test::NewSummaryReport;

TEST(IsothermMarker, RestsAtTheStoredFractionOfTheFirstPressure)
{
    // The stored factor, not 2/pi itself.
    EXPECT_EQ(RestingPlace(1.0), 0.6366197730950255);
    EXPECT_NE(RestingPlace(1.0), 2.0 / 3.141592653589793);
    EXPECT_DOUBLE_EQ(RestingPlace(0.05), 0.05 * 0.6366197730950255);
    // A summary pressure of 0 starts the marker at rest.
    EXPECT_EQ(MarkerStart(0.0, 0.03), 0.03);
    EXPECT_EQ(MarkerStart(-1.0, 0.03), 0.03);
    EXPECT_EQ(MarkerStart(0.3, 0.03), 0.3);
}

TEST(IsothermMarker, AReleaseLandsOnTheNearerOfPointAndRest)
{
    struct Case {
        double x;
        double rest;
        std::optional<double> point;
        std::optional<double> pressure;
        bool bOn;
    };
    const Case cases[] = {
        {0.30, 0.03, 0.29, 0.29, true},      // the point is nearer
        {0.05, 0.03, 0.10, 0.03, false},     // the rest is nearer
        {0.065, 0.03, 0.10, 0.10, true},     // equally far: the point
        {0.02, 0.03, 0.05, 0.03, false},
        {0.5, 0.03, std::nullopt, std::nullopt, false},   // no point: no choice
    };
    for (const Case& c : cases) {
        const std::optional<SMarkerChoice> choice = ChooseOnRelease(c.x, c.rest, c.point);
        ASSERT_EQ(choice.has_value(), c.pressure.has_value()) << c.x;
        if (!choice)
            continue;
        EXPECT_EQ(choice->dPressure, *c.pressure) << c.x;
        EXPECT_EQ(choice->bItemOn, c.bOn) << c.x;
    }
}

TEST(IsothermMarker, TheNearestPointOfTheChosenBranch)
{
    GADList sets;
    sets.Append(halden::test::NewPointSet({0.05, 0.1, 0.2, 0.3}, {10.0, 20.0, 30.0, 40.0}));
    const GAD& set = *sets.GetAt(0);
    EXPECT_EQ(NearestBranchPoint(set, FILTER_ADS_VOLUME, 0.24), 0.2);
    EXPECT_EQ(NearestBranchPoint(set, FILTER_SINGLE_POINT_AREA, 0.29), 0.3);
    EXPECT_EQ(NearestBranchPoint(set, FILTER_ADS_VOLUME, 0.1), 0.1);
    // No desorption branch: no point.
    EXPECT_EQ(NearestBranchPoint(set, FILTER_DES_VOLUME, 0.24), std::nullopt);
}

TEST(IsothermMarker, AReleaseStoresInTheSummaryOnlyWhenItMayAndSomethingChanged)
{
    auto summary = NewSummaryReport();
    const double rest = RestingPlace(0.05);
    // Nearer the rest: the rest, item off.
    summary->m_wSinglePointArea = 1;
    summary->m_dSinglePointPressure = 0.2;
    EXPECT_TRUE(ApplyRelease(*summary, FILTER_SINGLE_POINT_AREA, 0.04, rest, 0.1, true));
    EXPECT_EQ(summary->m_dSinglePointPressure, rest);
    EXPECT_EQ(summary->m_wSinglePointArea, 0);
    // Nearer a point: its pressure, item on; the other items untouched.
    const double ads = summary->m_dAdsTotalVolumePressure;
    EXPECT_TRUE(ApplyRelease(*summary, FILTER_SINGLE_POINT_AREA, 0.28, rest, 0.3, true));
    EXPECT_EQ(summary->m_dSinglePointPressure, 0.3);
    EXPECT_EQ(summary->m_wSinglePointArea, 1);
    EXPECT_EQ(summary->m_dAdsTotalVolumePressure, ads);
    // The same pressure again changes nothing.
    summary->m_wSinglePointArea = 0;
    EXPECT_FALSE(ApplyRelease(*summary, FILTER_SINGLE_POINT_AREA, 0.31, rest, 0.3, true));
    EXPECT_EQ(summary->m_wSinglePointArea, 0);
    // The desorption volume's own pressure.
    EXPECT_TRUE(ApplyRelease(*summary, FILTER_DES_VOLUME, 0.9, rest, 0.97, true));
    EXPECT_EQ(summary->m_dDesTotalVolumePressure, 0.97);
    EXPECT_EQ(summary->m_wDesTotalVolume, 1);
    // A read-only part or the user mode stores nothing.
    EXPECT_FALSE(ApplyRelease(*summary, FILTER_ADS_VOLUME, 0.5, rest, 0.5, false));
    EXPECT_EQ(summary->m_dAdsTotalVolumePressure, ads);
    // Without a point nothing is stored.
    EXPECT_FALSE(ApplyRelease(*summary, FILTER_ADS_VOLUME, 0.5, rest, std::nullopt, true));
}

} // namespace
