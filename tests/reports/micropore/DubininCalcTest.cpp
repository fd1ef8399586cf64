// The Dubinin-Radushkevich and Dubinin-Astakhov calculation: the gamma
// polynomial, the exponent search's sweeps and bounds, the results on
// synthetic isotherms with known answers, the messages, and the measured
// Takeda 5A isotherm against numpy/scipy (dubinin_reference.py).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "reports/framework/ReportErrorList.h"
#include "reports/micropore/DubininCalc.h"
#include "support/TestSupport.h"

namespace {

using namespace NDubinin;

// The measured-data tests give this temperature to the calculation and to the Python reference
// alike, so a difference between the two cannot come from different inputs.
constexpr double kTakedaTemperature = 77.355;
constexpr double kN2Density = 0.0015468;
constexpr double kN2Sigma = 0.162;
// The characteristic energy is divided by this affinity, as the expected value in the synthetic
// Radushkevich test shows. An affinity of zero is an error, which the message test provokes.
constexpr double kN2Beta = 0.33;
// TakedaInput divides the measured pressures by this value and RunReference passes it to the
// script, so both sides work on the same relative pressures.
constexpr double kP0Bar = 1.01325;

// Leaves the fit ranges and the method switches at the defaults of SDubininInput. A test that
// needs other values sets them on the returned input before it calculates.
SDubininInput MakeInput(const std::vector<CZVPoint>& pts, double beta = kN2Beta, double T = 77.35)
{
    SDubininInput in;
    // Two points are enough to set this flag. The complaint about fewer than three points
    // therefore has to come from the calculation, as the first case of the message test expects.
    in.m_bEnoughPoints = pts.size() > 1 ? 1 : 0;
    in.m_dDensity = kN2Density;
    in.m_dCrossSection = kN2Sigma;
    in.m_dTemperature = T;
    in.m_dAffinity = beta;
    for (const CZVPoint& p : pts) {
        in.m_x.push_back(p.x);
        // The relative pressure also stands in for the absolute one, as if the saturation pressure
        // were 1.
        in.m_pressure.push_back(p.x);
        in.m_quantity.push_back(p.y);
    }
    return in;
}

// log10 y = b + a·(log10(1/x))^n at the given relative pressures.
std::vector<CZVPoint> Synthetic(double a, double b, double n, const std::vector<double>& xs)
{
    // With a = -0.1, b = 2 and n = 2, the point at x = 0.01 has log10(1/x) = 2, so y = 10^(2 - 0.1
    // * 4) = 39.8. Pressures must be above zero, and below or at 1 when n is fractional, or the
    // power is not finite.
    std::vector<CZVPoint> pts;
    for (double x : xs)
        pts.emplace_back(x, std::pow(10.0, b + a * std::pow(std::log10(1.0 / x), n)));
    return pts;
}

// Neighbouring points differ by a constant factor: from 1e-4 to 0.05 in 12 points it is
// 500^(1/11), about 1.76. This spreads the points evenly over the logarithm that the fits use. The
// count must be at least 2, because the exponent divides by count - 1.
std::vector<double> LogSpaced(double low, double high, int count)
{
    std::vector<double> xs;
    for (int i = 0; i < count; ++i)
        xs.push_back(low * std::pow(high / low, static_cast<double>(i) / (count - 1)));
    return xs;
}

// Turns the error list into plain strings, so that one comparison checks the number, the order and
// the wording of the messages.
std::vector<std::u16string> Texts(const CReportErrorList& errors)
{
    std::vector<std::u16string> out;
    for (const CStr& e : errors.GetErrors())
        out.push_back(e.ToU16String());
    return out;
}

TEST(DubininCalc, GammaPolynomialFollowsTgammaOnOneToTwo)
{
    // Steps of 0.001 include both ends of the interval. The tolerance of 3e-7 is the error allowed
    // to the polynomial, far more than rounding would need.
    for (int i = 0; i <= 1000; ++i) {
        const double x = 1.0 + i / 1000.0;
        EXPECT_NEAR(GammaOnePlus(x), std::tgamma(x), 3e-7) << x;
    }
    // At 1 the answer is held to a few units in the last place, much tighter than in the sweep
    // above.
    EXPECT_DOUBLE_EQ(GammaOnePlus(1.0), 1.0);
}

// The Radushkevich abscissa (log10(1/x))^2, signed below x = 1 as
// Abscissa signs it: numpy's values (numpy.log10(1/x)**2), the product of
// the guarded logarithm itself, and pow's value within a unit in the last
// place.
TEST(DubininCalc, RadushkevichAbscissaIsTheSquaredLogarithm)
{
    struct SCase {
        double x, numpy;
    };
    // At 0.01 the logarithm is 2 and the abscissa 4. At 2.5 the logarithm is -0.398, whose square
    // 0.158 gets the minus sign back, so the abscissa goes on falling past x = 1 instead of
    // turning upwards.
    for (const SCase c : {SCase{1e-06, 36.0}, SCase{0.00037, 11.777239406696745}, SCase{0.01, 4.0},
                          SCase{0.05, 1.692679049617419}, SCase{0.5, 0.09061905828945654},
                          SCase{0.95, 0.0004962377613270501}, SCase{1.0, 0.0}, SCase{2.5, -0.15835625050190136}}) {
        const double got = RadushkevichAbscissa(c.x);
        // The tolerance is relative, so the case x = 1 has a tolerance of zero and must give
        // exactly 0.
        EXPECT_NEAR(got, c.numpy, 1e-15 * std::fabs(c.numpy)) << c.x;
        const double log = GuardedLog(1.0 / c.x);
        // Compared without tolerance: the result has to be the plain product of the logarithm with
        // itself. A route through pow could differ in the last bit and would fail here.
        EXPECT_EQ(got, log < 0.0 ? -(log * log) : log * log) << c.x;
        const double viaPow = Abscissa(c.x, 2.0);
        // The right-hand side is the distance from viaPow to the next larger double. The target 2v
        // + 1 lies above v for v greater than -1, so nextafter steps upwards for zero and for the
        // negative case as well.
        EXPECT_LE(std::fabs(got - viaPow), std::fabs(std::nextafter(viaPow, 2.0 * viaPow + 1.0) - viaPow)) << c.x;
    }
    // Not positive: the guard's logarithm 1e-9, squared.
    EXPECT_EQ(RadushkevichAbscissa(0.0), 1e-9 * 1e-9);
    EXPECT_EQ(RadushkevichAbscissa(-1.0), 1e-9 * 1e-9);
}

TEST(DubininCalc, RadushkevichOnASyntheticIsotherm)
{
    const double a = -0.1;
    const double b = 2.0;
    // The pressures run from one end of the default fit range, 0.0001 to 0.05, to the other, so
    // all 12 points are expected in the fit.
    SDubininInput in = MakeInput(Synthetic(a, b, 2.0, LogSpaced(1e-4, 0.05, 12)));
    SDubininResults out(in.GetCount());
    CReportErrorList errors;
    ASSERT_TRUE(CalculateRadushkevich(in, out, errors));
    EXPECT_EQ(out.m_wDrFitCount, 12);
    EXPECT_NEAR(out.m_dDrSlope, a, 1e-12);
    EXPECT_NEAR(out.m_dDrIntercept, b, 1e-12);
    // The intercept is the logarithm of the capacity: 10^2 = 100. The volume below is that
    // capacity times the density conversion, 0.0015468 * 100 = 0.15468.
    EXPECT_NEAR(out.m_dDrCapacity, std::pow(10.0, b), 1e-9);
    EXPECT_NEAR(out.m_dDrVolume, kN2Density * 100.0, 1e-12);
    EXPECT_NEAR(out.m_dDrEnergy, 9.3524, 5e-5);
    // The same energy written out as a formula: 0.01914808623 * 77.35 = 1.4811, divided by
    // sqrt(0.2303) = 0.4799 gives 3.0863, and divided by the affinity 0.33 gives 9.3524. The line
    // above pins the number, this one the way it depends on slope, temperature and affinity.
    EXPECT_NEAR(out.m_dDrEnergy, 0.01914808623 * 77.35 / std::sqrt(2.303 * 0.1) / 0.33, 1e-9);
    // Capacity times cross section times the molecules per unit of gas: 0.162 * 100 * 26.868 is
    // about 435.26.
    EXPECT_NEAR(out.m_dDrArea, kN2Sigma * 100.0 * 6.02214129e23 / 2.2414e22, 1e-8);
    // The line falls, with a slope of -0.1, yet the expected correlation is +1. The reported value
    // does not carry the sign of the slope.
    EXPECT_NEAR(out.m_dDrCorrelation, 1.0, 1e-12);
    EXPECT_TRUE(errors.GetErrors().empty());
}

TEST(DubininCalc, AstakhovFindsTheExponentOfASyntheticIsotherm)
{
    // The exponent 2.5 is 1 + 6 * 0.25, a value of the first sweep that a double holds exactly.
    // That is why the exponent can be compared with EXPECT_EQ.
    SDubininInput in = MakeInput(Synthetic(-0.02, 2.3, 2.5, LogSpaced(1e-4, 0.05, 15)));
    SDubininResults out(in.GetCount());
    SDubininExponent e;
    CReportErrorList errors;
    ASSERT_TRUE(CalculateAstakhov(in, out, e, errors));
    EXPECT_EQ(out.m_dDaExponent, 2.5);
    // The exponent settings are also an output: the calculation stores the exponent it used there,
    // besides the one in the results.
    EXPECT_EQ(e.m_dLastExponent, 2.5);
    EXPECT_NEAR(out.m_dDaSlope, -0.02, 1e-12);
    EXPECT_NEAR(out.m_dDaIntercept, 2.3, 1e-12);
    EXPECT_EQ(out.m_wDaFitCount, 15);
    for (std::size_t i = 0; i < in.GetCount(); ++i)
        EXPECT_NEAR(out.m_daAbscissa[i], std::pow(std::log10(1.0 / in.m_x[i]), 2.5), 1e-12);
}

TEST(DubininCalc, SearchSweepsDyadicStepsWithinOneToTen)
{
    const SDubininInput in = MakeInput(Synthetic(-0.02, 2.3, 2.5, LogSpaced(1e-4, 0.05, 15)));
    // SearchExponent works on logarithms of both coordinates. It raises the x values to each trial
    // exponent itself, so they are passed here without any power.
    std::vector<CZVPoint> logPoints;
    for (std::size_t i = 0; i < in.GetCount(); ++i)
        logPoints.emplace_back(std::log10(1.0 / in.m_x[i]), std::log10(in.m_quantity[i]));
    std::vector<double> tried;
    double best = 0.0;
    double r = 0.0;
    // The optional last argument records each exponent in the order in which it was fitted, which
    // is what the checks below inspect.
    ASSERT_TRUE(SearchExponent(logPoints, best, r, &tried));
    // The first sweep alone accounts for 37 values, from 1.0 to 10.0 in steps of 0.25. Asking for
    // more proves that finer sweeps follow, and it also keeps the indexing below in bounds.
    ASSERT_GT(tried.size(), 37u);
    for (int k = 0; k < 37; ++k)
        EXPECT_EQ(tried[k], 1.0 + 0.25 * k);
    // Every later value is a multiple of 2^-16, some only of 2^-16: the last
    // sweep's step.
    bool finest = false;
    for (double n : tried) {
        EXPECT_GE(n, 1.0);
        EXPECT_LE(n, 10.0);
        // Multiplying by 65536 = 2^16 only changes the exponent of the double, so it adds no
        // rounding. A whole number here means that the trial value is exactly a multiple of 2^-16.
        const double scaled = n * 65536.0;
        EXPECT_EQ(scaled, std::floor(scaled)) << n;
        // An odd multiple of 2^-16 cannot come from a sweep with a coarser step, so a single one
        // proves that the last step was reached.
        if (std::fmod(scaled, 2.0) != 0.0)
            finest = true;
    }
    EXPECT_TRUE(finest);
    // The best exponent is never fitted twice in a sweep.
    EXPECT_EQ(best, 2.5);
}

TEST(DubininCalc, CorrelationGrowingTowardsTenEndsAtTen)
{
    // The data follow an exponent of 14, beyond the upper bound of the search, so the correlation
    // still rises at 10 and the search has to stop there. The slope is tiny on purpose: at x =
    // 1e-4 the abscissa is 4^14, about 2.7e8, and a slope of -0.1 would push the quantity down to
    // zero.
    SDubininInput in = MakeInput(Synthetic(-1e-7, 2.0, 14.0, LogSpaced(1e-4, 0.05, 10)));
    SDubininResults out(in.GetCount());
    SDubininExponent e;
    CReportErrorList errors;
    ASSERT_TRUE(CalculateAstakhov(in, out, e, errors));
    EXPECT_EQ(out.m_dDaExponent, 10.0);
}

TEST(DubininCalc, FixedExponentFitsOnce)
{
    SDubininInput in = MakeInput(Synthetic(-0.02, 2.3, 2.5, LogSpaced(1e-4, 0.05, 15)));
    SDubininResults out(in.GetCount());
    SDubininExponent e;
    // With the search switched off, m_dExponent is used as it stands, although 2.5 would fit these
    // points better.
    e.m_wFitExponent = 0;
    e.m_dExponent = 3.0;
    CReportErrorList errors;
    ASSERT_TRUE(CalculateAstakhov(in, out, e, errors));
    EXPECT_EQ(out.m_dDaExponent, 3.0);
    // A correlation of 1 would mean that the search had run after all and found 2.5. The lower
    // bound shows that a neighbouring exponent still fits well.
    EXPECT_LT(out.m_dDaCorrelation, 1.0);
    EXPECT_GT(out.m_dDaCorrelation, 0.99);
}

TEST(DubininCalc, Messages)
{
    const std::u16string k7174 = CStr(7174u).ToU16String();
    // One row holds the input, the switches, the expected return value and the full expected
    // message list. The order of the messages counts.
    struct SCase {
        const char* name;
        std::vector<CZVPoint> pts;
        double beta;
        WORD fitExponent;
        WORD astakhov, radushkevich;
        bool ok;
        std::vector<std::u16string> messages;
    };
    // These pressures reach 0.2, past the default upper limit of 0.05, so some of the good points
    // lie outside the fit range.
    const std::vector<double> xs = LogSpaced(1e-4, 0.2, 12);
    const std::vector<CZVPoint> good = Synthetic(-0.1, 2.0, 2.0, xs);
    // Two points in either fit range: the DR line through them is valid.
    std::vector<CZVPoint> sparse = Synthetic(-0.1, 2.0, 2.0, {1e-3, 2e-3, 0.1, 0.2, 0.3});
    // A missing affinity is reported twice even with both methods off, but the call fails only
    // when a method is on. With too few fit points the search adds a message and the range text
    // before the last message, while a fixed exponent gives the last message alone.
    const std::vector<SCase> cases = {
        {"two points", {{0.01, 100.0}, {0.02, 110.0}}, kN2Beta, 1, 1, 0, false, {kLessThanThree}},
        {"no affinity", good, 0.0, 1, 1, 0, false,
         {CStr(7203u).ToU16String(), CStr(7203u).ToU16String()}},
        {"no affinity, both methods off", good, 0.0, 1, 0, 0, true,
         {CStr(7203u).ToU16String(), CStr(7203u).ToU16String()}},
        {"few fit points, search", sparse, kN2Beta, 1, 1, 0, false,
         {CStr(7176u).ToU16String(), u"Dubinin-Astakhov fit range: 0.000100 to 0.050000 relative pressure.",
          CStr(7200u).ToU16String()}},
        {"few fit points, fixed", sparse, kN2Beta, 0, 1, 0, false,
         {CStr(7200u).ToU16String()}},
    };
    for (const SCase& c : cases) {
        SDubininInput in = MakeInput(c.pts, c.beta);
        in.m_wAstakhov = c.astakhov;
        in.m_wRadushkevich = c.radushkevich;
        SDubininResults out(in.GetCount());
        SDubininExponent e;
        e.m_wFitExponent = c.fitExponent;
        // A fresh list for each case, as messages left from an earlier one would spoil the
        // comparison.
        CReportErrorList errors;
        EXPECT_EQ(CalculateDataSet(in, out, e, errors), c.ok) << c.name;
        EXPECT_EQ(Texts(errors), c.messages) << c.name;
    }
    EXPECT_FALSE(k7174.empty());
}

TEST(DubininCalc, PointsOutsideZeroToOneStayOutOfBothFits)
{
    // After the insertions there are 11 points: index 0 is the one at zero, 1 to 8 are the good
    // ones, 9 is at 1.0 and 10 at 1.2.
    std::vector<CZVPoint> pts = Synthetic(-0.1, 2.0, 2.0, LogSpaced(1e-4, 0.05, 8));
    pts.insert(pts.begin(), CZVPoint(0.0, 5.0));
    pts.emplace_back(1.0, 300.0);
    pts.emplace_back(1.2, 310.0);
    SDubininInput in = MakeInput(pts);
    // The ranges are opened to 0 to 2 so that they admit each point. Whatever stays out is then
    // kept out by the rule that a fit takes only pressures strictly between 0 and 1.
    in.m_dRadushkevichMin = in.m_dAstakhovMin = 0.0;
    in.m_dRadushkevichMax = in.m_dAstakhovMax = 2.0;
    in.m_wRadushkevich = 1;
    SDubininResults out(in.GetCount());
    SDubininExponent e;
    CReportErrorList errors;
    ASSERT_TRUE(CalculateDataSet(in, out, e, errors));
    EXPECT_EQ(out.m_wDrFitCount, 8);
    EXPECT_EQ(out.m_wDaFitCount, 8);
    EXPECT_EQ(out.m_drFit[0], 0);
    EXPECT_EQ(out.m_drFit[9], 0);
    EXPECT_NEAR(out.m_dDrSlope, -0.1, 1e-10);
    EXPECT_EQ(out.m_dDaExponent, 2.0);
    // The excluded points still get entries in the result arrays, and these must be ordinary
    // numbers. Without a guard, log10(1/0) is infinite, and a negative logarithm raised to a
    // fractional power is not a number.
    for (std::size_t i = 0; i < in.GetCount(); ++i) {
        EXPECT_TRUE(std::isfinite(out.m_daAbscissa[i])) << i;
        EXPECT_TRUE(std::isfinite(out.m_drAbscissa[i])) << i;
        EXPECT_TRUE(std::isfinite(out.m_daWidth[i])) << i;
        EXPECT_TRUE(std::isfinite(out.m_daDistribution[i])) << i;
    }
}

// ---- the measured Takeda 5A isotherm -------------------------------------------------------------

struct STakeda {
    // In the order the script prints them: fit count, slope, intercept, correlation, capacity,
    // volume, energy, area.
    std::vector<double> dr;
    // Slope, intercept, correlation, capacity, volume, energy, mode width, peak height,
    // characteristic width and area, all at the exponent passed in; then the best exponent scipy
    // finds itself and the correlation there.
    std::vector<double> da;
    std::vector<double> w, h;
};

// Runs the Python reference on the measured file at the given exponent and parses its output. The
// exponent comes from the calculation under test, so callers must calculate first.
STakeda RunReference(double n)
{
    // The variable names the directory that holds reports/ and data/. Without it the path is
    // relative, so the test has to be started from the directory above tests.
    const char* source = std::getenv("HALDEN_TEST_SOURCE");
    const std::string tests = source ? source : "tests";
    std::ostringstream cmd;
    // Must be set before any number is written. Seventeen digits bring a double back unchanged,
    // while the default of six would cut off the fine steps of the exponent.
    cmd.precision(17);
    cmd << "/usr/bin/python3 '" << tests << "/reports/micropore/dubinin_reference.py' '" << tests
        << "/data/isotherms/Takeda 5A N2 77K.json' " << kP0Bar << " 0.0001 0.05 " << kTakedaTemperature << ' '
        << kN2Density << ' ' << kN2Sigma << ' ' << kN2Beta << ' ' << n;
    int status = -1;
    const std::string out = halden::test::RunTool(cmd.str(), &status);
    EXPECT_EQ(status, 0) << out;
    STakeda ref;
    std::istringstream is(out);
    // Reading is purely positional, so the script's output order and these counts have to change
    // together. A value that cannot be read is stored as zero and shows up in the comparisons, not
    // in the length of the vector.
    for (int i = 0; i < 8; ++i) {
        double v = 0;
        is >> v;
        ref.dr.push_back(v);
    }
    for (int i = 0; i < 12; ++i) {
        double v = 0;
        is >> v;
        ref.da.push_back(v);
    }
    double x = 0, y = 0, w = 0, h = 0;
    // What remains is one group of four per point, of which the first two are read only to get
    // past them. An incomplete last group is dropped.
    while (is >> x >> y >> w >> h) {
        ref.w.push_back(w);
        ref.h.push_back(h);
    }
    return ref;
}

SDubininInput TakedaInput()
{
    std::vector<CZVPoint> pts;
    // Below any real pressure, so that the first point is not taken for a falling one.
    double last = -1.0;
    for (const halden::test::SIsothermPoint& p : halden::test::ReadMeasuredIsotherm("Takeda 5A N2 77K.json")) {
        // Keeps the adsorption branch only: reading ends at the first desorption point or the
        // first drop in pressure. Two equal pressures in a row are both kept.
        if (p.bDes || p.p < last)
            break;
        last = p.p;
        // Pressures become relative and quantities are scaled by 22.414, so a pressure of
        // 0.0101325 with a quantity of 10 becomes the point (0.01, 224.14).
        pts.emplace_back(p.p / kP0Bar, p.q * 22.414);
    }
    SDubininInput in = MakeInput(pts, kN2Beta, kTakedaTemperature);
    // Only this method needs switching on. The tests that use this input count on the Astakhov
    // method being on by default.
    in.m_wRadushkevich = 1;
    return in;
}

// The tolerance is a fraction of the expected value, so an expected value of zero would demand an
// exact match.
void ExpectRelative(double actual, double expected, double tolerance, const char* what)
{
    EXPECT_NEAR(actual, expected, std::fabs(expected) * tolerance) << what;
}

TEST(DubininCalc, TakedaRadushkevichAgreesWithNumpy)
{
    const SDubininInput in = TakedaInput();
    SDubininResults out(in.GetCount());
    SDubininExponent e;
    CReportErrorList errors;
    ASSERT_TRUE(CalculateDataSet(in, out, e, errors));
    EXPECT_EQ(out.m_wDrFitCount, 22);
    // The tolerances here are half a unit of the last digit written. These fixed numbers still
    // catch a change that would alter the calculation and the script in the same way.
    EXPECT_NEAR(out.m_dDrSlope, -0.020931, 5e-7);
    EXPECT_NEAR(out.m_dDrIntercept, 2.424173, 5e-7);
    EXPECT_NEAR(out.m_dDrCorrelation, 0.994975, 5e-7);
    EXPECT_NEAR(out.m_dDrCapacity, 265.566, 5e-4);
    EXPECT_NEAR(out.m_dDrVolume, 0.41078, 5e-6);
    EXPECT_NEAR(out.m_dDrEnergy, 20.444, 5e-4);
    EXPECT_NEAR(out.m_dDrArea, 1155.90, 5e-3);

    const STakeda ref = RunReference(out.m_dDaExponent);
    ASSERT_EQ(ref.dr.size(), 8u);
    EXPECT_EQ(ref.dr[0], 22.0);
    ExpectRelative(out.m_dDrSlope, ref.dr[1], 1e-6, "slope");
    ExpectRelative(out.m_dDrIntercept, ref.dr[2], 1e-6, "intercept");
    ExpectRelative(out.m_dDrCorrelation, ref.dr[3], 1e-6, "r");
    ExpectRelative(out.m_dDrCapacity, ref.dr[4], 1e-6, "W0");
    ExpectRelative(out.m_dDrVolume, ref.dr[5], 1e-6, "V");
    ExpectRelative(out.m_dDrEnergy, ref.dr[6], 1e-6, "E0");
    ExpectRelative(out.m_dDrArea, ref.dr[7], 1e-6, "area");
}

TEST(DubininCalc, TakedaAstakhovAgreesWithScipy)
{
    // The reference is evaluated at the exponent found here, so slope, capacity and widths are
    // compared at the same exponent. Whether the search found the right one is checked separately,
    // against scipy's own maximum.
    const SDubininInput in = TakedaInput();
    SDubininResults out(in.GetCount());
    SDubininExponent e;
    CReportErrorList errors;
    ASSERT_TRUE(CalculateDataSet(in, out, e, errors));
    const STakeda ref = RunReference(out.m_dDaExponent);
    ASSERT_EQ(ref.da.size(), 12u);
    ExpectRelative(out.m_dDaSlope, ref.da[0], 1e-6, "slope");
    ExpectRelative(out.m_dDaIntercept, ref.da[1], 1e-6, "intercept");
    ExpectRelative(out.m_dDaCorrelation, ref.da[2], 1e-9, "r");
    ExpectRelative(out.m_dDaCapacity, ref.da[3], 1e-6, "W0");
    ExpectRelative(out.m_dDaVolume, ref.da[4], 1e-6, "V");
    ExpectRelative(out.m_dDaEnergy, ref.da[5], 1e-6, "E0");
    ExpectRelative(out.m_dDaModeWidth, ref.da[6], 1e-6, "mode width");
    ExpectRelative(out.m_dDaPeakHeight, ref.da[7], 1e-6, "peak height");
    ExpectRelative(out.m_dDaCharWidth, ref.da[8], 1e-6, "characteristic width");
    ExpectRelative(out.m_dDaArea, ref.da[9], 1e-6, "area");
    // The dyadic search lands within 2^-16 of scipy's maximum and is never
    // worse than it by more than rounding.
    EXPECT_NEAR(out.m_dDaExponent, ref.da[10], 1.0 / 65536.0);
    EXPECT_GE(out.m_dDaCorrelation, ref.da[11] - 1e-12);
    ASSERT_EQ(ref.w.size(), in.GetCount());
    for (std::size_t i = 0; i < in.GetCount(); ++i) {
        // The absolute term keeps the tolerance above zero for points whose reference value is
        // zero or nearly so.
        EXPECT_NEAR(out.m_daWidth[i], ref.w[i], 1e-6 * std::fabs(ref.w[i]) + 1e-12) << i;
        EXPECT_NEAR(out.m_daDistribution[i], ref.h[i], 1e-6 * std::fabs(ref.h[i]) + 1e-15) << i;
    }
}

// A pass computes the methods asked for and those the input switches on:
// each method alone gives exactly what it gives beside the other, the
// method left out stays empty, and the logarithms of the quantities are
// there whichever method ran. DR alone still agrees with numpy.
TEST(DubininCalc, EachMethodAloneGivesWhatItGivesBesideTheOther)
{
    // The run with both methods is the yardstick: the values of each later case are compared with
    // it exactly, not within a tolerance.
    SDubininInput both = TakedaInput();
    both.m_wAstakhov = 1;
    both.m_wRadushkevich = 1;
    SDubininResults full(both.GetCount());
    SDubininExponent fullExponent;
    CReportErrorList fullErrors;
    ASSERT_TRUE(CalculateDataSet(both, full, fullExponent, fullErrors));
    const STakeda ref = RunReference(full.m_dDaExponent);
    ASSERT_EQ(ref.dr.size(), 8u);

    struct SCase {
        WORD astakhov, radushkevich;   // the input's switches
        WORD asked;
        bool da, dr;                   // the methods that run
    };
    // The methods that run are the union of switches and request. With Radushkevich switched on
    // and Astakhov asked for, both run; with nothing on and nothing asked, neither does, and the
    // call still succeeds. The empty case follows two that run both methods, so anything Reset
    // left behind would show there.
    const SCase cases[] = {
        {0, 1, kMethodRadushkevich, false, true},
        {0, 1, 0, false, true},
        {1, 0, kMethodAstakhov, true, false},
        {1, 0, 0, true, false},
        {0, 1, kMethodAstakhov, true, true},
        {1, 0, kMethodRadushkevich, true, true},
        {0, 0, 0, false, false},
        {0, 0, kBothMethods, true, true},
    };
    // One result reused from case to case, as a report's passes reuse
    // theirs: after Reset it is a fresh one, whichever methods ran before.
    SDubininResults reused;
    for (const SCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "switches " << c.astakhov << c.radushkevich << " asked " << c.asked);
        SDubininInput in = TakedaInput();
        in.m_wAstakhov = c.astakhov;
        in.m_wRadushkevich = c.radushkevich;
        SDubininResults out(in.GetCount());
        SDubininExponent e;
        CReportErrorList errors;
        EXPECT_TRUE(CalculateDataSet(in, out, e, errors, c.asked));
        reused.Reset(in.GetCount());
        SDubininExponent reusedExponent;
        CReportErrorList reusedErrors;
        EXPECT_TRUE(CalculateDataSet(in, reused, reusedExponent, reusedErrors, c.asked));
        EXPECT_EQ(reused.m_daWidth, out.m_daWidth);
        EXPECT_EQ(reused.m_daDistribution, out.m_daDistribution);
        EXPECT_EQ(reused.m_daAbscissa, out.m_daAbscissa);
        EXPECT_EQ(reused.m_daFit, out.m_daFit);
        EXPECT_EQ(reused.m_drAbscissa, out.m_drAbscissa);
        EXPECT_EQ(reused.m_drFit, out.m_drFit);
        EXPECT_EQ(reused.m_logQuantity, out.m_logQuantity);
        EXPECT_EQ(reused.m_dDaExponent, out.m_dDaExponent);
        EXPECT_EQ(out.m_logQuantity, full.m_logQuantity);
        EXPECT_EQ(out.m_wDrFitCount, c.dr ? full.m_wDrFitCount : 0);
        // The arrays have one element more than there are points. A method that did not run leaves
        // the whole array at zero.
        EXPECT_EQ(out.m_drAbscissa, c.dr ? full.m_drAbscissa : std::vector<double>(in.GetCount() + 1, 0.0));
        EXPECT_EQ(out.m_dDrCapacity, c.dr ? full.m_dDrCapacity : 0.0);
        EXPECT_EQ(out.m_dDrEnergy, c.dr ? full.m_dDrEnergy : 0.0);
        EXPECT_EQ(out.m_dDrArea, c.dr ? full.m_dDrArea : 0.0);
        EXPECT_EQ(out.m_dDrCorrelation, c.dr ? full.m_dDrCorrelation : 0.0);
        EXPECT_EQ(out.m_wDaFitCount, c.da ? full.m_wDaFitCount : 0);
        EXPECT_EQ(out.m_daAbscissa, c.da ? full.m_daAbscissa : std::vector<double>(in.GetCount() + 1, 0.0));
        EXPECT_EQ(out.m_dDaExponent, c.da ? full.m_dDaExponent : 0.0);
        EXPECT_EQ(out.m_dDaVolume, c.da ? full.m_dDaVolume : 0.0);
        EXPECT_EQ(out.m_dDaArea, c.da ? full.m_dDaArea : 0.0);
        EXPECT_EQ(out.m_daDistribution, c.da ? full.m_daDistribution : std::vector<double>(in.GetCount() + 1, 0.0));
        // 2.0 is the starting value of the stored exponent, which stays as it was when the
        // Astakhov method does not run.
        EXPECT_EQ(e.m_dLastExponent, c.da ? fullExponent.m_dLastExponent : 2.0);
        if (c.dr) {
            ExpectRelative(out.m_dDrSlope, ref.dr[1], 1e-6, "slope");
            ExpectRelative(out.m_dDrIntercept, ref.dr[2], 1e-6, "intercept");
            ExpectRelative(out.m_dDrCapacity, ref.dr[4], 1e-6, "W0");
            ExpectRelative(out.m_dDrEnergy, ref.dr[6], 1e-6, "E0");
            ExpectRelative(out.m_dDrArea, ref.dr[7], 1e-6, "area");
        }
        for (std::size_t i = 0; i < in.GetCount(); ++i)
            ASSERT_DOUBLE_EQ(out.m_logQuantity[i], std::log10(in.m_quantity[i])) << i;
    }
}

} // namespace
