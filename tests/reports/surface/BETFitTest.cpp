// The BET fit: its status words and point lists, and its numbers against an
// independent reference (tests/reports/surface/bet_reference.py, run here)
// on exact, measured and ill-conditioned cases.
#include "reports/surface/BETFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "reports/surface/SurfaceTestUtil.h"
#include "support/TestSupport.h"

using surftest::kSigmaN2;
using surftest::Measured;
using surftest::RunBETReference;
using surftest::SPoints;
using surftest::SReference;
using surftest::Steps;

namespace {

// Quantities of the BET isotherm with constant c and monolayer qm.
SPoints ExactBET(const std::vector<double>& x, double c, double qm)
{
    SPoints out{x, {}};
    // Puts the BET equation in the form solved for q. Its transform x / (q (1 - x)) is a straight
    // line in x with slope (c - 1) / (qm c) and intercept 1 / (qm c). For x = 0.05 and c = qm =
    // 100, q = 500 / (0.95 * 5.95) = 88.456 and the transform is 0.000595, which is 0.0099 * 0.05
    // + 0.0001. At x = 1 the formula divides by zero, so x must stay below it.
    for (double v : x)
        out.q.push_back(qm * c * v / ((1.0 - v) * (1.0 + (c - 1.0) * v)));
    return out;
}

// floor: the size below which a difference is rounding noise (an exact
// line's errors come from residuals of a few ulps).
void ExpectClose(double got, double want, double rel, const std::string& what, double floor = 0.0)
{
    // The relative part of the bound vanishes when want is 0, so with the default floor only an
    // exact 0 passes there. A NaN on either side makes the comparison false and fails the check.
    EXPECT_LE(std::fabs(got - want), rel * std::fabs(want) + floor) << what << ": " << got << " vs " << want;
}

TEST(BETFit, ExactIsothermGivesItsConstants)
{
    const SPoints p = ExactBET(Steps(0.05, 0.05, 6), 100.0, 100.0);
    const CBETFit fit(p.x, p.q, kSigmaN2);
    EXPECT_EQ(fit.GetKind(), CBETFit::KindValid);
    EXPECT_EQ(fit.GetErrorCode(), 0);
    EXPECT_NEAR(fit.GetSlope(), 0.0099, 1e-12);
    EXPECT_NEAR(fit.GetIntercept(), 0.0001, 1e-12);
    EXPECT_NEAR(fit.GetC(), 100.0, 1e-7);
    EXPECT_NEAR(fit.GetQm(), 100.0, 1e-9);
    EXPECT_NEAR(fit.GetSurfaceArea(), 435.2578, 1e-4);
    EXPECT_NEAR(fit.GetCorrelation(), 1.0, 1e-12);
    EXPECT_NEAR(fit.GetSurfaceAreaError(), 0.0, 1e-6);
    // The model has one quantity per input point, in input order; the size must hold before the
    // loop indexes both lists.
    ASSERT_EQ(fit.GetModelQuantities().size(), p.q.size());
    for (std::size_t t = 0; t < p.q.size(); ++t)
        EXPECT_NEAR(fit.GetModelQuantities()[t], p.q[t], 1e-9 * p.q[t]);
}

TEST(BETFit, MeasuredIsothermsGiveTheirPublishedFigures)
{
    const SPoints narrow = Measured("MCM-41 N2 77K.json", false, 0.05, 0.20);
    // Pins the selection of points before the figures, because one point more or less in the range
    // moves the area and C beyond the tolerances below.
    ASSERT_EQ(narrow.x.size(), 8u);
    const CBETFit a(narrow.x, narrow.q, kSigmaN2);
    EXPECT_TRUE(a.IsValid());
    EXPECT_NEAR(a.GetSurfaceArea(), 361.731, 5e-4);
    EXPECT_NEAR(a.GetC(), 111.281, 5e-4);
    EXPECT_NEAR(a.GetQm(), 83.107, 5e-4);
    EXPECT_NEAR(a.GetCorrelation(), 0.9999955, 5e-8);
    EXPECT_NEAR(a.GetSurfaceAreaError(), 0.441, 5e-4);

    const SPoints wide = Measured("MCM-41 N2 77K.json", false, 0.05, 0.30);
    // Three more points at the upper end are enough to lower the area from 361.731 to 358.718 and
    // raise C from 111.281 to 127.03.
    ASSERT_EQ(wide.x.size(), 11u);
    const CBETFit b(wide.x, wide.q, kSigmaN2);
    EXPECT_NEAR(b.GetSurfaceArea(), 358.718, 5e-4);
    EXPECT_NEAR(b.GetC(), 127.03, 5e-3);

    const SPoints nay = Measured("NaY N2 77K.json", true, 0.05, 0.30);
    ASSERT_GE(nay.x.size(), 3u);
    const CBETFit c(nay.x, nay.q, kSigmaN2);
    // A negative C comes from an intercept and a slope of opposite sign. The fit still counts as
    // valid: its status tells whether the numbers could be calculated, not whether they make
    // physical sense.
    EXPECT_TRUE(c.IsValid());
    EXPECT_NEAR(c.GetC(), -71.26, 5e-3);
}

TEST(BETFit, MatchesIndependentReference)
{
    std::map<std::string, SPoints> cases;
    cases["exact"] = ExactBET(Steps(0.05, 0.05, 6), 100.0, 100.0);
    cases["mcm41_020"] = Measured("MCM-41 N2 77K.json", false, 0.05, 0.20);
    cases["mcm41_030"] = Measured("MCM-41 N2 77K.json", false, 0.05, 0.30);
    cases["nay_030"] = Measured("NaY N2 77K.json", true, 0.05, 0.30);
    // Two points are the fewest that give a valid fit, and the line passes through both.
    cases["two_points"] = {{0.1, 0.2}, {50.0, 80.0}};
    // Pressures within 1e-9 of each other: the x spread is 8 digits below
    // its size.
    {
        SPoints p = ExactBET(Steps(0.1, 1e-9, 7), 80.0, 60.0);
        // The factor cycles through 1 - 1e-12, 1 and 1 + 1e-12, which leaves residuals for the
        // standard errors to measure. The 1.0 has to be a double: t % 3 is unsigned, and
        // subtracting an integer 1 from 0 would wrap to a huge value.
        for (std::size_t t = 0; t < p.q.size(); ++t)
            p.q[t] *= 1.0 + 1e-12 * ((t % 3) - 1.0);
        cases["clustered"] = p;
    }
    // A huge C: the intercept is about 1e-6 of the slope.
    {
        SPoints p = ExactBET(Steps(0.05, 0.025, 11), 1e6, 120.0);
        // A repeatable ripple of at most one part in 1e4. Near x = 0.3 the transform is about
        // 0.0025, so the ripple reaches about 2.5e-7 against an ideal intercept of 8.3e-9. The
        // fitted C can therefore be far from 1e6, and only the reference is a fair yardstick.
        for (std::size_t t = 0; t < p.q.size(); ++t)
            p.q[t] *= 1.0 + 1e-4 * std::sin(3.0 * t);
        cases["huge_c"] = p;
    }
    // Slope and intercept nearly cancel: an area of about 1e5 m²/g.
    cases["near_cancel"] = {{0.1, 0.2, 0.3}, {1.0 / 9.0 / 0.0500004, 0.25 / 0.0400004, 3.0 / 7.0 / 0.0300004}};
    // Scattered data with a poor correlation.
    cases["scattered"] = {{0.05, 0.1, 0.15, 0.2, 0.25, 0.3}, {40.0, 90.0, 60.0, 100.0, 70.0, 130.0}};
    // Tiny quantities (the transform near 1e+10) and a huge one.
    cases["tiny_q"] = {{0.05, 0.1, 0.2, 0.3}, {1e-9, 2.1e-9, 3.0e-9, 4.2e-9}};
    // The transforms are near 1e-13 here, so an absolute tolerance would pass nearly any line; the
    // checks below scale theirs with the line itself.
    cases["huge_q"] = {{0.05, 0.1, 0.2, 0.3}, {1e12, 2.1e12, 3.0e12, 4.2e12}};

    const std::map<std::string, SReference> refs = RunBETReference(cases);
    ASSERT_EQ(refs.size(), cases.size());
    for (const auto& [name, p] : cases) {
        const SReference& r = refs.at(name);
        const CBETFit fit(p.x, p.q, kSigmaN2);
        ASSERT_TRUE(fit.IsValid()) << name;
        // Clustered pressures leave the line about 1e-16 / 1e-8 of its size
        // in double precision; every other case keeps 1e-9.
        const double rel = name == "clustered" ? 1e-6 : 1e-9;
        // Slope and intercept are judged against the sum of their magnitudes, since an intercept
        // tiny beside the slope carries rounding errors of the slope's size and could not meet a
        // tolerance relative to itself.
        const double scale = std::fabs(r.s) + std::fabs(r.i);
        EXPECT_NEAR(fit.GetSlope(), r.s, rel * scale) << name;
        EXPECT_NEAR(fit.GetIntercept(), r.i, rel * scale) << name;
        // On the exact case the standard errors are only rounding residue, in which two
        // implementations need not agree; differences below this floor are ignored.
        const double noise = 1e-12 * scale;
        ExpectClose(fit.GetSlopeError(), r.seS, name == "clustered" ? 1e-2 : 1e-6, name + " se_s", noise);
        ExpectClose(fit.GetInterceptError(), r.seI, name == "clustered" ? 1e-2 : 1e-6, name + " se_i", noise);
        EXPECT_NEAR(fit.GetCorrelation(), r.r, 1e-9) << name;
        if (name == "huge_c") {
            // C = (s + i) / i magnifies the intercept's error.
            ExpectClose(fit.GetC(), r.c, 1e-3, name + " C");
        } else if (name != "clustered") {
            ExpectClose(fit.GetC(), r.c, 1e-6, name + " C");
        }
        ExpectClose(fit.GetSurfaceArea(), r.area, name == "near_cancel" ? 1e-4 : 1e-6, name + " area");
        ExpectClose(fit.GetQm(), r.qm, name == "near_cancel" ? 1e-4 : 1e-6, name + " Qm");
        if (name != "clustered")
            ExpectClose(fit.GetSurfaceAreaError(), r.areaError, 1e-6, name + " area error", 1e-9 * std::fabs(r.area));
    }
}

// A default object reports itself valid although it holds no points, so IsValid alone does not
// prove that a result exists.
TEST(BETFit, NewObjectIsValidAndEmpty)
{
    const CBETFit fit;
    EXPECT_EQ(fit.GetKind(), CBETFit::KindValid);
    EXPECT_TRUE(fit.IsValid());
    EXPECT_EQ(fit.GetSurfaceArea(), 0.0);
    EXPECT_TRUE(fit.GetPressures().empty());
}

TEST(BETFit, OneFittedPointClearsEveryResult)
{
    // Only flag 7 has both bits 2 and 4, so a single point is left to fit. The 3 sends its point
    // to the other list and the 1 leaves its point out of both.
    CBETFit fit({0.1, 0.2, 0.3}, {50.0, 60.0, 70.0}, kSigmaN2, {7, 3, 1});
    EXPECT_EQ(fit.GetKind(), CBETFit::KindFailed);
    EXPECT_EQ(fit.GetErrorCode(), CBETFit::ErrTooFewPoints);
    EXPECT_FALSE(fit.IsValid());
    for (double v : {fit.GetSurfaceArea(), fit.GetSurfaceAreaError(), fit.GetSlope(), fit.GetSlopeError(),
                     fit.GetIntercept(), fit.GetInterceptError(), fit.GetC(), fit.GetQm(), fit.GetCorrelation(),
                     fit.GetSigma()})
        EXPECT_EQ(v, 0.0);
    // After a failed fit the model keeps one entry per input point, all 0, so code that indexes it
    // alongside the pressures stays in range.
    EXPECT_EQ(fit.GetModelQuantities(), std::vector<double>(3, 0.0));
    EXPECT_EQ(fit.GetFittedPressures(), std::vector<double>{0.1});
    EXPECT_EQ(fit.GetOtherPressures(), std::vector<double>{0.2});
    EXPECT_EQ(fit.GetFlags(), (std::vector<std::uint16_t>{7, 3, 1}));
}

// With no spread in x the least-squares slope has a zero denominator. The fit reports slope and
// intercept as 0 under its own error code, and unlike the failure for too few points it keeps
// sigma.
TEST(BETFit, EqualPressuresGiveAZeroIntercept)
{
    CBETFit fit({0.2, 0.2, 0.2}, {50.0, 60.0, 70.0}, kSigmaN2);
    EXPECT_EQ(fit.GetKind(), CBETFit::KindFailed);
    EXPECT_EQ(fit.GetErrorCode(), CBETFit::ErrZeroIntercept);
    EXPECT_EQ(fit.GetSlope(), 0.0);
    EXPECT_EQ(fit.GetIntercept(), 0.0);
    EXPECT_EQ(fit.GetSurfaceArea(), 0.0);
    EXPECT_EQ(fit.GetC(), 0.0);
    EXPECT_EQ(fit.GetSigma(), kSigmaN2);
}

TEST(BETFit, CancellingLineHasNoFiniteArea)
{
    // y = 1 - x on x = 0.1, 0.2, 0.3: slope -1, intercept 1.
    std::vector<double> x{0.1, 0.2, 0.3};
    std::vector<double> q;
    // Chosen so that the transform v / (q (1 - v)) becomes 1 - v: for v = 0.1, q = 0.1 / 0.81 and
    // the transform is 0.9.
    for (double v : x)
        q.push_back(v / ((1.0 - v) * (1.0 - v)));
    CBETFit fit(x, q, kSigmaN2);
    // The sum has to be exactly 0 for this branch. A rounding remainder would give 1 / (slope +
    // intercept) a huge but finite value, and the checks below would test something else.
    ASSERT_EQ(fit.GetSlope() + fit.GetIntercept(), 0.0);
    EXPECT_EQ(fit.GetKind(), CBETFit::KindFailed);
    EXPECT_EQ(fit.GetErrorCode(), CBETFit::ErrNoFiniteArea);
    for (double v : {fit.GetSurfaceArea(), fit.GetSurfaceAreaError(), fit.GetC(), fit.GetQm()})
        EXPECT_EQ(v, 0.0);
    for (double v : fit.GetModelQuantities())
        EXPECT_TRUE(std::isfinite(v));
}

TEST(BETFit, PointAtSaturationIsDroppedAndTheFitStaysValid)
{
    const SPoints p = ExactBET({0.1, 0.2, 0.3}, 100.0, 100.0);
    std::vector<double> x = p.x;
    std::vector<double> q = p.q;
    // At x = 1 the factor 1 - x is 0 and the transform has no finite value. The point leaves the
    // fit but keeps its place in the model, which has four entries for three fitted points.
    x.push_back(1.0);
    q.push_back(500.0);
    CBETFit fit(x, q, kSigmaN2);
    EXPECT_EQ(fit.GetKind(), CBETFit::KindPointsDropped);
    EXPECT_EQ(fit.GetErrorCode(), CBETFit::ErrPointsDropped);
    EXPECT_TRUE(fit.IsValid());
    EXPECT_EQ(fit.GetFittedPressures().size(), 3u);
    EXPECT_NEAR(fit.GetC(), 100.0, 1e-7);
    EXPECT_EQ(fit.GetModelQuantities().size(), 4u);
    EXPECT_TRUE(std::isfinite(fit.GetModelQuantities()[3]));
}

TEST(BETFit, TransformGuardsItsDenominator)
{
    // A denominator below 1e-30 is replaced by +1e-30, which gives 2e29 here. The tiny negative
    // value on the next line therefore ends with a positive result too, while NaN passes through
    // unchanged.
    EXPECT_EQ(CBETFit::BETTransform(0.2, 0.0), 0.2 / 1e-30);
    EXPECT_EQ(CBETFit::BETTransform(0.2, -1e-31), 0.2 / 1e-30);
    EXPECT_TRUE(std::isnan(CBETFit::BETTransform(0.2, std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(CBETFit::RouquerolTransform(0.25, 8.0), 6.0);
    CBETFit fit({0.1, 0.2, 0.3}, {50.0, 0.0, 70.0}, kSigmaN2);
    ASSERT_EQ(fit.GetFittedTransforms().size(), 3u);
    // A zero quantity does not drop its point: it stays in the fitted list with the guarded
    // transform.
    EXPECT_EQ(fit.GetFittedTransforms()[1], 0.2 / 1e-30);
}

TEST(BETFit, FlagsSortThePoints)
{
    // 1: ignored; 5: fitted range but not used, ignored; 3: used only;
    // 7: fitted; 15 and 11: interpolated, fitted and used.
    const std::vector<double> x{0.05, 0.1, 0.15, 0.2, 0.25, 0.3};
    const std::vector<double> q{10, 20, 30, 40, 50, 60};
    // A point is fitted when bits 2 and 4 are both set, and goes to the other list when 2 is set
    // without 4. Bits 1 and 8 change nothing in this sorting: 7 and 15 are both fitted, 3 and 11
    // both go to the other list.
    CBETFit fit(x, q, kSigmaN2, {1, 5, 3, 7, 15, 11});
    EXPECT_EQ(fit.GetFittedPressures(), (std::vector<double>{0.2, 0.25}));
    EXPECT_EQ(fit.GetFittedQuantities(), (std::vector<double>{40, 50}));
    EXPECT_EQ(fit.GetOtherPressures(), (std::vector<double>{0.15, 0.3}));
    EXPECT_EQ(fit.GetOtherRouquerol(), (std::vector<double>{(1 - 0.15) * 30, (1 - 0.3) * 60}));
    EXPECT_EQ(fit.GetOtherTransforms().size(), 2u);
    EXPECT_EQ(fit.GetPressures(), x);
    EXPECT_EQ(fit.GetModelQuantities().size(), x.size());
    // A point at x >= 1 without bit 2 or 4 does not change the status.
    CBETFit quiet({0.1, 0.2, 1.0}, {50, 60, 70}, kSigmaN2, {7, 7, 1});
    EXPECT_EQ(quiet.GetKind(), CBETFit::KindValid);
}

TEST(BETFit, CopiesAndRecalculatesInPlace)
{
    const SPoints p = ExactBET(Steps(0.05, 0.05, 6), 100.0, 100.0);
    // Flag 3 lacks bit 4, so no point is fitted and the first calculation fails.
    CBETFit fit(p.x, p.q, kSigmaN2, std::vector<std::uint16_t>(6, 3));
    EXPECT_FALSE(fit.IsValid());
    const CBETFit copy = fit;
    // The arguments are the object's own lists, so the recalculation must not lose them while it
    // replaces its results. Without flags all six points are fitted.
    fit.Recalculate(fit.GetPressures(), fit.GetQuantities(), kSigmaN2);
    EXPECT_TRUE(fit.IsValid());
    EXPECT_NEAR(fit.GetC(), 100.0, 1e-7);
    EXPECT_FALSE(copy.IsValid());
    EXPECT_EQ(copy.GetOtherPressures(), p.x);
    // Clear takes the status from its caller and empties the lists, model included, whereas a
    // failed calculation keeps them at the length of the input.
    fit.Clear(CBETFit::KindFailed, 0);
    EXPECT_EQ(fit.GetKind(), CBETFit::KindFailed);
    EXPECT_TRUE(fit.GetPressures().empty());
    EXPECT_TRUE(fit.GetModelQuantities().empty());
}

} // namespace
