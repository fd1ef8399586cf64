// The BJH and Dollimore-Heal calculation: the kernels' values and messages,
// the point preparation, and the classes of the measured MCM-41 isotherm
// against an independent numpy computation (bjh_reference.py).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "PoreTestUtil.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportKinds.h"
#include "reports/mesopore/BJHReportType.h"
#include "support/SurfaceAreaTestSupport.h"
#include "support/TestSupport.h"

namespace {

// RunBJHReference passes the same density to the script as text. Change both together, or the
// class comparison fails although the calculation is right.
constexpr double kN2Density = 0.0015468;
const char* const kMCM41 = "MCM-41 N2 77K.json";

using poretest::NewType;

// Matches only the start of each error text, so a test can pin the message number and wording
// without the rest. The whole list is searched, which lets several expected failures be checked on
// one type object.
bool HasMessage(const CReportType& type, const std::u16string& start)
{
    for (const CStr& e : type.GetErrorList().GetErrors())
        if (e.ToU16String().rfind(start, 0) == 0)
            return true;
    return false;
}

std::vector<CZVPoint> Points(std::initializer_list<std::pair<double, double>> rows)
{
    std::vector<CZVPoint> out;
    for (const auto& [x, y] : rows)
        out.emplace_back(x, y);
    return out;
}

// The adsorption points of the MCM-41 isotherm with relative pressures
// from 0.1 to 0.995, cm³ STP/g.
std::vector<CZVPoint> MCM41Branch()
{
    std::vector<CZVPoint> out;
    // The factor 22.414 turns mmol into cm³ STP, so 1 mmol/g becomes 22.414 cm³ STP/g. The
    // pressure window is inclusive at both ends and is repeated in the script arguments of
    // RunBJHReference.
    for (const halden::test::SIsothermPoint& p : halden::test::ReadMeasuredIsotherm(kMCM41))
        if (!p.bDes && p.p >= 0.1 && p.p <= 0.995)
            out.emplace_back(p.p, p.q * 22.414);
    return out;
}

// g classes lie between g + 1 boundaries, so A and L hold g values while B and P hold one more.
// The classes in range are first up to but not including end.
struct SBJHReference {
    int g = 0;
    int first = 0;
    int end = 0;
    std::vector<double> A, L, B, P;
};

// Runs the script and parses its text: the three counts, one row of four numbers per class, then
// one closing pair. Output that can't be read leaves g at 0, and the caller's check of the class
// count then stops the test before anything is indexed.
SBJHReference RunBJHReference(const std::string& method)
{
    // Without the environment variable the path is relative, so the tests must then be started
    // from the directory that holds "tests".
    const char* source = std::getenv("HALDEN_TEST_SOURCE");
    const std::string tests = source ? source : "tests";
    int status = -1;
    const std::string out = halden::test::RunPythonScript(
        {tests + "/reports/mesopore/bjh_reference.py", method, "9.53", "0.0015468", "17", "3000", "0.1", "0.995",
         tests + "/data/isotherms/" + kMCM41},
        &status);
    // A function that returns a value can't use ASSERT_EQ. A failed script is recorded here with
    // its output, and parsing goes on.
    EXPECT_EQ(status, 0) << out;
    SBJHReference ref;
    std::istringstream is(out);
    is >> ref.g >> ref.first >> ref.end;
    for (int k = 0; k < ref.g; ++k) {
        double a = 0, l = 0, b = 0, p = 0;
        is >> a >> l >> b >> p;
        ref.A.push_back(a);
        ref.L.push_back(l);
        ref.B.push_back(b);
        ref.P.push_back(p);
    }
    // The lower boundary of the last class has no class row of its own, so it is read separately.
    double b = 0, p = 0;
    is >> b >> p;
    ref.B.push_back(b);
    ref.P.push_back(p);
    return ref;
}

void ExpectNear(double actual, double expected, const std::string& what)
{
    // The tolerance is relative above 1 and absolute below it. An expected 600 allows 6e-7, an
    // expected 0.4 allows 1e-9.
    EXPECT_NEAR(actual, expected, 1e-9 * std::max(1.0, std::fabs(expected))) << what;
}

// Prepares the branch and calculates it with the type's settings.
bool Calculate(CBJHBaseReportType& type, std::vector<CZVPoint> points, SBJHInput& input,
               std::unique_ptr<SBJHResult>& result)
{
    // Works on the by-value copy, so the caller's branch stays as it was. When preparation fails,
    // input and result are left untouched, and a result pointer that was null stays null.
    if (!type.PreparePoints(points))
        return false;
    input.dDensity = kN2Density;
    input.strAdsorptive = CStr(u"N2");
    input.points = points;
    // The result is sized from the prepared points, since preparation can drop rows and add a
    // closing one. It is created before the calculation, so a test can still look at it after
    // CalcPoreDistribution returns false.
    result = std::make_unique<SBJHResult>(static_cast<WORD>(points.size()));
    return type.CalcPoreDistribution(input, *result);
}

} // namespace

TEST(BJHKernels, KelvinRadiusWithOffsetAndFraction)
{
    auto bjh = NewType<CBJHAdReportType>(RC_BJH_ADS);
    auto dh = NewType<CDHAdReportType>(RC_DH_ADS);
    // The radius is -9.53 / ln(0.5) = 9.53 / 0.693147 = 13.7489. The flag adds 3 to it and a
    // fraction of 1 halves it. The Dollimore-Heal kernel is expected to ignore both, hence the
    // unchanged 13.7489 in its two lines.
    EXPECT_NEAR(bjh->KelvinRad(0.5, 9.53, 0.0, false), 13.7489, 5e-5);
    EXPECT_NEAR(bjh->KelvinRad(0.5, 9.53, 0.0, true), 16.7489, 5e-5);
    EXPECT_NEAR(bjh->KelvinRad(0.5, 9.53, 1.0, false), 13.7489 / 2.0, 5e-5);
    EXPECT_NEAR(dh->KelvinRad(0.5, 9.53, 1.0, false), 13.7489, 5e-5);
    EXPECT_NEAR(dh->KelvinRad(0.5, 9.53, 0.0, true), 13.7489, 5e-5);
    EXPECT_FALSE(bjh->KernelFailed());

    // The inverse: the diameter of twice the radius gives the pressure back.
    EXPECT_NEAR(bjh->WgtAvgRelPress(2.0 * 13.748862, 9.53, 0.0, false), 0.5, 1e-6);
    // With the flag set the offset of 3 is taken off the radius first: 16.748862 goes back to
    // 13.748862, and exp(-9.53 / 13.748862) is 0.5.
    EXPECT_NEAR(bjh->WgtAvgRelPress(2.0 * 16.748862, 9.53, 0.0, true), 0.5, 1e-6);
    EXPECT_NEAR(bjh->WgtAvgCapDiam(10.0, 10.0), 20.0, 1e-12);

    // A failing kernel still returns a number (0, 0.9998 or 99999 here), so the return value alone
    // doesn't show the failure. Callers have to ask KernelFailed, which stays set until it is
    // cleared.
    EXPECT_EQ(bjh->KelvinRad(1e-39, 9.53, 0.0, false), 0.0);
    EXPECT_TRUE(bjh->KernelFailed());
    EXPECT_TRUE(HasMessage(*bjh, u"1036- INTERNAL: rel press (1e-39) too low, in BJH::KelvinRad"));
    bjh->ClearKernelFailure();
    EXPECT_EQ(bjh->WgtAvgRelPress(0.0, 9.53, 0.0, false), 0.9998);
    EXPECT_TRUE(HasMessage(*bjh, u"1037- INTERNAL: denominator (0) too small in BJH::WgtAvgRelPress"));
    // The negative factor turns the exponent positive: -2 * -9.53 / 1.0 = 19.06. A relative
    // pressure above 1 would follow, so the kernel refuses it.
    EXPECT_EQ(bjh->WgtAvgRelPress(1.0, -9.53, 0.0, false), 99999.0);
    EXPECT_TRUE(HasMessage(*bjh, u"1038- INTERNAL: log(relP=19.06) too big in BJH::WgtAvgRelPress"));
    EXPECT_EQ(bjh->WgtAvgCapDiam(0.0, 0.0), 0.0);
    EXPECT_TRUE(HasMessage(*bjh, u"1039- INTERNAL: denom (0) too small"));

    // Diameters are in Å and areas in cm², which gives the factor 1e-16. The annulus lies outside
    // the given diameter: with radius 10 and thickness 2 it is 12² - 10² = 44, times pi.
    EXPECT_NEAR(CBJHKernel::CircleArea(20.0), 100.0 * 3.14159265e-16, 1e-28);
    EXPECT_NEAR(CBJHKernel::AnnulusArea(20.0, 2.0), 44.0 * 3.14159265e-16, 1e-28);
}

TEST(BJHKernels, PoreDiameterAtHalfPressureWithHarkinsJura)
{
    auto bjh = NewType<CBJHDesReportType>(RC_BJH_DES);
    // The Kelvin radius 13.749 plus a film thickness of about 6.46 makes 20.21, and doubled that
    // is the diameter 40.42.
    EXPECT_NEAR(bjh->PoreDiameterAt(0.5, CStr(u"N2")), 40.42, 0.005);
    // The condensation step of MCM-41.
    EXPECT_NEAR(bjh->PoreDiameterAt(0.376793191, CStr(u"N2")), 30.6, 0.05);
    EXPECT_NEAR(bjh->PoreDiameterAt(0.411034272, CStr(u"N2")), 33.0, 0.05);
}

TEST(BJHKernels, FactorAndDensityMustBePositive)
{
    auto bjh = NewType<CBJHAdReportType>(RC_BJH_ADS);
    SBJHInput input;
    input.dDensity = kN2Density;
    input.strAdsorptive = CStr(u"Kr");
    // These rows already have the prepared form, falling in pressure and closed by a zero row,
    // because CalcPoreDistribution is called here without PreparePoints. The result has room for
    // the same four points.
    input.points = Points({{0.9, 10.0}, {0.5, 5.0}, {0.3, 4.0}, {0.0, 0.0}});
    SBJHResult result(4);
    EXPECT_FALSE(bjh->CalcPoreDistribution(input, result));
    EXPECT_TRUE(HasMessage(*bjh, u"1093- The adsorbate property factor must be positive nonzero."));
    input.strAdsorptive = CStr(u"N2");
    // The adsorptive is set back to N2 first, so that the zero density is the one thing left to
    // reject.
    input.dDensity = 0.0;
    EXPECT_FALSE(bjh->CalcPoreDistribution(input, result));
    EXPECT_TRUE(HasMessage(*bjh, u"1094- The density conversion factor must be positive nonzero."));
    EXPECT_EQ(result.valid, 0);
}

TEST(BJHPoints, AdsorptionBranchIsReversedAndNonRisingRowsDropped)
{
    auto bjh = NewType<CBJHAdReportType>(RC_BJH_ADS);
    // Row 2 (0.3, 5) is followed by (0.4, 4.5): not higher in y, dropped;
    // row 3 is kept, its neighbour (0.6, 6) rising in both.
    std::vector<CZVPoint> pts = Points({{0.1, 2.0}, {0.2, 3.0}, {0.3, 5.0}, {0.4, 4.5}, {0.6, 6.0}, {1.0, 8.0}});
    ASSERT_TRUE(bjh->PreparePoints(pts));
    // The measured rows come back in falling order with a zero row at the end. Pressure 1.0 is
    // lowered to 0.9998, because ln(1) is 0 and the Kelvin radius would have no finite value
    // there.
    const std::vector<CZVPoint> expected =
        Points({{0.9998, 8.0}, {0.6, 6.0}, {0.4, 4.5}, {0.2, 3.0}, {0.1, 2.0}, {0.0, 0.0}});
    ASSERT_EQ(pts.size(), expected.size());
    for (std::size_t i = 0; i < pts.size(); ++i) {
        EXPECT_EQ(pts[i].x, expected[i].x) << i;
        EXPECT_EQ(pts[i].y, expected[i].y) << i;
    }
}

TEST(BJHPoints, DesorptionBranchGetsTheClosingRowUnlessItEndsAtZero)
{
    auto bjh = NewType<CBJHDesReportType>(RC_BJH_DES);
    std::vector<CZVPoint> pts = Points({{1.0, 10.0}, {0.95, 9.0}, {0.90, 8.0}, {0.5, 5.0}, {0.3, 3.0}});
    ASSERT_TRUE(bjh->PreparePoints(pts));
    ASSERT_EQ(pts.size(), 6u);
    EXPECT_EQ(pts[0].x, 0.9998);
    EXPECT_EQ(pts[4].x, 0.3);
    EXPECT_EQ(pts[5].x, 0.0);
    EXPECT_EQ(pts[5].y, 0.0);

    // What counts as ending at zero is the quantity, not the pressure. The last row (0.5, 0.0) has
    // no gas left, so no closing row is added and the size stays 4.
    std::vector<CZVPoint> ending = Points({{0.99, 10.0}, {0.95, 9.0}, {0.90, 8.0}, {0.5, 0.0}});
    ASSERT_TRUE(bjh->PreparePoints(ending));
    EXPECT_EQ(ending.size(), 4u);
    EXPECT_EQ(ending.back().x, 0.5);

    // Rising rows after the first are removed in the second walk.
    std::vector<CZVPoint> bumpy = Points({{0.99, 10.0}, {0.95, 9.0}, {0.96, 9.5}, {0.90, 8.0}, {0.5, 5.0}});
    ASSERT_TRUE(bjh->PreparePoints(bumpy));
    for (std::size_t i = 1; i + 1 < bumpy.size(); ++i) {
        EXPECT_LE(bumpy[i].x, bumpy[i - 1].x);
        EXPECT_LE(bumpy[i].y, bumpy[i - 1].y);
    }

    // One point can't bound a class, so preparation refuses it. The print tests use such a
    // single-point set to get a failed overlay.
    std::vector<CZVPoint> single = Points({{0.5, 3.0}});
    EXPECT_FALSE(bjh->PreparePoints(single));
}

// The parameter is the method name handed unchanged to the script: a correction number as text, or
// "dh" for Dollimore-Heal.
class BJHMCM41 : public ::testing::TestWithParam<const char*> {};

TEST_P(BJHMCM41, ClassesAgreeWithTheNumpyComputation)
{
    const std::string method = GetParam();
    std::unique_ptr<CBJHBaseReportType> type;
    if (method == "dh") {
        type = NewType<CDHAdReportType>(RC_DH_ADS);
    } else {
        type = NewType<CBJHAdReportType>(RC_BJH_ADS);
        // std::stoi throws on text that isn't a number, so a further named method needs its own
        // branch above.
        type->SetCorrection(static_cast<WORD>(std::stoi(method)));
    }
    SBJHInput input;
    std::unique_ptr<SBJHResult> result;
    ASSERT_TRUE(Calculate(*type, MCM41Branch(), input, result));
    const SBJHReference ref = RunBJHReference(method);
    // This has to stop the test on a mismatch, because the loop below indexes both sides up to
    // ref.g.
    ASSERT_EQ(result->classCount, ref.g);
    EXPECT_EQ(result->rangeFirst, ref.first);
    EXPECT_EQ(result->rangeEnd, ref.end);
    EXPECT_EQ(result->rangeCount, ref.end - ref.first);
    for (int k = 0; k < ref.g; ++k) {
        const std::size_t u = static_cast<std::size_t>(k);
        ExpectNear(result->A[u], ref.A[u], "A " + std::to_string(k));
        ExpectNear(result->L[u], ref.L[u], "L " + std::to_string(k));
        ExpectNear(result->B[u], ref.B[u], "B " + std::to_string(k));
        ExpectNear(result->P[u], ref.P[u], "P " + std::to_string(k));
    }
    ExpectNear(result->B[static_cast<std::size_t>(ref.g)], ref.B.back(), "last B");
    // Average diameters fall class by class.
    for (std::size_t k = 1; k < result->classCount; ++k)
        EXPECT_LT(result->A[k], result->A[k - 1]) << k;
}

INSTANTIATE_TEST_SUITE_P(Methods, BJHMCM41, ::testing::Values("0", "1", "2", "dh"));

TEST(BJHMCM41Peak, LargestDerivativeLiesAtTheCondensationStep)
{
    auto type = NewType<CBJHAdReportType>(RC_BJH_ADS);
    SBJHInput input;
    std::unique_ptr<SBJHResult> result;
    ASSERT_TRUE(Calculate(*type, MCM41Branch(), input, result));
    // Starting below zero lets the first class in range be taken even if its derivative is 0.
    double best = -1.0;
    std::size_t at = 0;
    for (std::size_t k = result->rangeFirst; k < result->rangeEnd; ++k) {
        // The boundaries fall with k, so B[k] / B[k + 1] is above 1 and the logarithm is positive.
        // The quotient is the class volume per decade of diameter.
        const double d = result->PoreVolume(k) / std::log10(result->B[k] / result->B[k + 1]);
        if (d > best) {
            best = d;
            at = k;
        }
    }
    EXPECT_GE(result->B[at + 1], 30.0);
    EXPECT_LE(result->B[at], 36.0);
    EXPECT_GE(result->A[at], 30.0);
    EXPECT_LE(result->A[at], 36.0);
    // This is the measured pressure for which the PoreDiameterAt test expects about 33.0 Å, inside
    // the window of 30 to 36 Å checked above.
    EXPECT_NEAR(result->P[at], 0.411034272, 1e-9);
}

TEST(BJHRange, LimitsSelectTheClassesButKeepTheCount)
{
    auto type = NewType<CBJHAdReportType>(RC_BJH_ADS);
    type->SetLimits(30.0, 100.0);
    SBJHInput input;
    std::unique_ptr<SBJHResult> result;
    ASSERT_TRUE(Calculate(*type, MCM41Branch(), input, result));
    EXPECT_GT(result->rangeFirst, 0);
    EXPECT_LT(result->rangeEnd, result->classCount);
    for (std::size_t k = result->rangeFirst; k < result->rangeEnd; ++k) {
        EXPECT_LE(result->A[k], 100.0);
        EXPECT_GE(result->A[k], 30.0);
    }
    // The diameters fall with the index, so the class before the range must be too wide and the
    // one at rangeEnd too narrow. This shows that the range leaves out no class that fits the
    // limits.
    EXPECT_GT(result->A[result->rangeFirst - 1u], 100.0);
    EXPECT_LT(result->A[result->rangeEnd], 30.0);

    // No average diameter of this isotherm reaches 5000 Å, so the range is empty. That is reported
    // as a failure and not as an empty result.
    type->SetLimits(5000.0, 9000.0);
    EXPECT_FALSE(Calculate(*type, MCM41Branch(), input, result));
    EXPECT_TRUE(HasMessage(*type, u"1042- No points within the specified BJH pore size interval."));
}

TEST(BJHRange, AKernelFailureEndsTheCalculation)
{
    // A negative thickness curve constant drives the inverse Kelvin
    // equation out of range: the calculation fails with the kernel's
    // message, and no stand-in pressure becomes a boundary.
    auto type = NewType<CBJHAdReportType>(RC_BJH_ADS);
    type->SetFraction(-1.0);
    SBJHInput input;
    std::unique_ptr<SBJHResult> result;
    // PreparePoints could also make this false, so the kernel flag is checked next to show where
    // the calculation ended. The result exists by then, but its valid mark must still be 0.
    EXPECT_FALSE(Calculate(*type, MCM41Branch(), input, result));
    EXPECT_TRUE(type->KernelFailed());
    EXPECT_EQ(result->valid, 0);
}
