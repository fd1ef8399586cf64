// The Temkin and Freundlich fits of one data set: the formulas of the
// results and their errors, the capacity and heat scalings, the active
// units, failed fits, and a measured n-butane isotherm recomputed by an
// independent numpy/scipy script (temkin_freundlich_reference.py).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "reports/framework/GAD.h"
#include "reports/surface/FreundlichReportType.h"
#include "reports/surface/SurfaceTestUtil.h"
#include "reports/surface/TemkinReportType.h"
#include "support/SurfaceAreaTestSupport.h"
#include "support/TestSupport.h"

using surftest::ExpectRel;
using surftest::NewFreundlich;
using surftest::NewTemkin;

namespace {

using halden::test::CActiveUnitScope;
using halden::test::NewAbsolutePointSet;

// Kelvin, the default temperature of SAbsoluteSet and SCase. With it R·T is 0.00831441 · 298.15 =
// 2.47894 kJ/mol.
constexpr double kT = 298.15;
const char* const kButane = "BAX 1500 C4H10 298K.json";

// One data set in a list of its own.
struct SAbsoluteSet {
    SAbsoluteSet(const std::vector<double>& p, const std::vector<double>& q, double dT = kT)
    {
        list.Append(NewAbsolutePointSet(p, q, dT));
    }
    // The constructor appended the one set, so index 0 exists. The reference reaches into the
    // list: keep the SAbsoluteSet as a named local for as long as a calculation uses the set.
    const GAD& Set() const { return *list.GetAt(0); }
    GADList list;
};

// q = s·ln p + c at the given pressures.
std::vector<double> TemkinLine(const std::vector<double>& p, double s, double c)
{
    // With s = 10 and c = 50 the pressure 10 gives 10 · 2.302585 + 50 = 73.02585. The pressures
    // must be above 0 for the logarithm to be finite.
    std::vector<double> q;
    for (double v : p)
        q.push_back(s * std::log(v) + c);
    return q;
}

// The line q = s·ln p + c gives the heat R·T/s and the binding constant exp(c/s). Here H =
// 0.00831441 · 77.35 / 10 = 0.064312 and K = exp(50/10), about 148.4. One report type is
// calculated four times with changed settings, so each run must also replace the result of the run
// before.
TEST(TemkinFit, HeatIsRTOverTheSlopeScaledByCapacityAndHeat)
{
    // Two points: slope 10 (cm³/g STP per unit of ln p), no errors.
    SAbsoluteSet data({10.0, 100.0}, TemkinLine({10.0, 100.0}, 10.0, 50.0), 77.35);
    auto type = NewTemkin();
    ASSERT_TRUE(type->CalculateDataSet(data.Set(), *type, type->GetErrorList()));
    EXPECT_NEAR(type->GetHeatOfAdsorption(), 0.0643120, 5e-8);
    EXPECT_NEAR(type->GetHeatOfAdsorption(), 0.00831441 * 77.35 / 10.0, 1e-15);
    // A line through two points leaves no residual and no degree of freedom. The errors are then
    // exactly 0, not the NaN that a division by n - 2 would give.
    EXPECT_EQ(type->GetHeatOfAdsorptionError(), 0.0);
    EXPECT_EQ(type->GetBindingConstantError(), 0.0);
    EXPECT_NEAR(type->GetBindingConstant(), std::exp(5.0), 1e-9);
    const double plain = type->GetHeatOfAdsorption();

    // The flag switches the scaling on and m_dCapacity is the factor: 0.064312 · 2.5 = 0.16078.
    // The heat flag below divides by its own value: 0.16078 / 4 = 0.040195.
    type->m_wCapacity = 1;
    type->m_dCapacity = 2.5;
    ASSERT_TRUE(type->CalculateDataSet(data.Set(), *type, type->GetErrorList()));
    EXPECT_NEAR(type->GetHeatOfAdsorption(), plain * 2.5, 1e-15);
    type->m_wHeat = 1;
    type->m_dHeatOfAdsorption = 4.0;
    ASSERT_TRUE(type->CalculateDataSet(data.Set(), *type, type->GetErrorList()));
    EXPECT_NEAR(type->GetHeatOfAdsorption(), plain * 2.5 / 4.0, 1e-15);
    // Only the flag goes back to 0. The value 2.5 stays in m_dCapacity and must have no effect,
    // which leaves 0.064312 / 4 = 0.016078.
    type->m_wCapacity = 0;
    ASSERT_TRUE(type->CalculateDataSet(data.Set(), *type, type->GetErrorList()));
    EXPECT_NEAR(type->GetHeatOfAdsorption(), plain / 4.0, 1e-15);
}

// The slope is fitted in the active quantity unit, so the capacity has to be converted to it as
// well: 10 becomes 0.446148 mmol/g and 2.5 becomes 0.111537 mmol/g. With only the slope converted
// the heat would be about 22.4 times too large.
TEST(TemkinFit, CapacityScalesByItsDisplayedValue)
{
    SAbsoluteSet data({10.0, 100.0}, TemkinLine({10.0, 100.0}, 10.0, 50.0), 77.35);
    auto type = NewTemkin();
    type->m_wCapacity = 1;
    type->m_dCapacity = 2.5;
    // The scope object needs a name to last to the end of the test; an unnamed temporary would be
    // destroyed before CalculateDataSet runs.
    const CActiveUnitScope mmol(GasAmountAdsorbed_T::Instance(), 26);
    ASSERT_TRUE(type->CalculateDataSet(data.Set(), *type, type->GetErrorList()));
    // Slope and capacity both in mmol/g: the ratio stays.
    EXPECT_NEAR(type->GetHeatOfAdsorption(), 0.00831441 * 77.35 / 10.0 * 2.5, 1e-12);
}

// K is exp(c/s). Another quantity unit multiplies c and s by one factor, so the ratio stays.
// Another pressure unit shifts ln p by ln 0.1333224, which moves only the intercept and divides K
// by 0.1333224: without the scatter, exp(30/12) = 12.18 per mmHg becomes 91.4 per kPa.
TEST(TemkinFit, BindingConstantFollowsThePressureUnitNotTheQuantityUnit)
{
    const std::vector<double> p{5.0, 20.0, 80.0, 300.0};
    std::vector<double> q = TemkinLine(p, 12.0, 30.0);
    q[1] += 0.3; // some scatter, so that the errors are not 0
    SAbsoluteSet data(p, q);
    auto type = NewTemkin();
    ASSERT_TRUE(type->CalculateDataSet(data.Set(), *type, type->GetErrorList()));
    const double k = type->GetBindingConstant();
    const double sk = type->GetBindingConstantError();
    EXPECT_GT(sk, 0.0);
    {
        const CActiveUnitScope mmol(GasAmountAdsorbed_T::Instance(), 26);
        ASSERT_TRUE(type->CalculateDataSet(data.Set(), *type, type->GetErrorList()));
        ExpectRel(type->GetBindingConstant(), k, 1e-12, "K in mmol/g");
        ExpectRel(type->GetBindingConstantError(), sk, 1e-12, "sigma K in mmol/g");
    }
    {
        const CActiveUnitScope kPa(GasPressure_T::Instance(), 32);
        ASSERT_TRUE(type->CalculateDataSet(data.Set(), *type, type->GetErrorList()));
        // 1/kPa: the constant grows by the number of mmHg in a kPa.
        ExpectRel(type->GetBindingConstant(), k / 0.1333224, 1e-12, "K in 1/kPa");
    }
}

// There is no ln 0, so a point at zero pressure is missing from the transformed table while the
// point table keeps it. A negative pressure fails the whole calculation instead.
TEST(TemkinFit, PointsAtZeroPressureStayOutAndNegativeOnesFail)
{
    auto type = NewTemkin();
    const std::vector<double> p{0.0, 10.0, 100.0};
    // The quantity 1.0 at p = 0 lies far from the line q = 10·ln p + 50 of the other two points.
    // The heat comes to 0.064312 only if that first point stays out.
    SAbsoluteSet withZero(p, {1.0, 10.0 * std::log(10.0) + 50.0, 10.0 * std::log(100.0) + 50.0}, 77.35);
    ASSERT_TRUE(type->CalculateDataSet(withZero.Set(), *type, type->GetErrorList()));
    EXPECT_EQ(type->GetPointTable().size(), 3u);
    ASSERT_EQ(type->GetTransformedTable().size(), 2u);
    // Each entry is the row of the point table from which the transformed point came: transformed
    // row 0 belongs to point 1.
    EXPECT_EQ(type->GetTransformedSources(), (std::vector<std::size_t>{1, 2}));
    EXPECT_NEAR(type->GetHeatOfAdsorption(), 0.0643120, 5e-8);

    // The range is opened below zero so that the point at -1 lies inside it.
    type->GetPressureRange().Set(-10.0, 1000.0, 0);
    SAbsoluteSet negative({-1.0, 10.0, 100.0}, {1.0, 2.0, 3.0});
    EXPECT_FALSE(type->CalculateDataSet(negative.Set(), *type, type->GetErrorList()));
    EXPECT_EQ(type->GetErrorList().GetErrors().back(), CStr(9203u));
}

// Each case follows a good fit on the same report type, so there are results for the failure to
// clear: slope 20 / ln 10 = 8.686, heat 2.47894 / 8.686 = 0.2854 and binding constant exp(-10 /
// 8.686) = 0.316.
TEST(TemkinFit, FailedFitsLeaveNoResultsOfTheDataSetBefore)
{
    auto type = NewTemkin();
    SAbsoluteSet good({10.0, 100.0}, {10.0, 30.0});
    // One point fixes no line. Equal pressures give ln p no spread, so the slope would be 0/0. A
    // flat line has slope 0, by which both R·T/s and c/s divide.
    const struct {
        const char* what;
        std::vector<double> p, q;
    } cases[] = {
        {"one point", {10.0}, {5.0}},
        {"one pressure", {10.0, 10.0, 10.0}, {1.0, 2.0, 3.0}},
        {"flat line", {10.0, 20.0, 40.0}, {7.0, 7.0, 7.0}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(type->CalculateDataSet(good.Set(), *type, type->GetErrorList()));
        SAbsoluteSet bad(c.p, c.q);
        type->GetErrorList().GetErrors();
        EXPECT_FALSE(type->CalculateDataSet(bad.Set(), *type, type->GetErrorList())) << c.what;
        EXPECT_EQ(type->GetErrorList().GetErrors().back(), CStr(9203u)) << c.what;
        EXPECT_EQ(type->GetHeatOfAdsorption(), 0.0) << c.what;
        EXPECT_EQ(type->GetHeatOfAdsorptionError(), 0.0) << c.what;
        EXPECT_EQ(type->GetBindingConstant(), 0.0) << c.what;
        EXPECT_EQ(type->GetBindingConstantError(), 0.0) << c.what;
        EXPECT_TRUE(type->GetFittedTable().empty()) << c.what;
    }
}

// In logarithms q = 2·p^0.5 reads log q = 0.30103 + 0.5·log p, so n = 1 / 0.5 = 2 and K =
// 10^0.30103 = 2. Other units add constants to log p and log q: they move K and leave n as it is.
TEST(FreundlichFit, SquareRootIsothermGivesExponentTwoAndConstantTwo)
{
    const std::vector<double> p{10.0, 50.0, 100.0, 200.0};
    std::vector<double> q;
    for (double v : p)
        q.push_back(2.0 * std::sqrt(v));
    SAbsoluteSet data(p, q);
    auto type = NewFreundlich();
    ASSERT_TRUE(type->CalculateDataSet(data.Set(), *type, type->GetErrorList()));
    EXPECT_NEAR(type->GetExponent(), 2.0, 1e-12);
    EXPECT_NEAR(type->GetConstantValue(), 2.0, 1e-12);
    // K is 10^intercept in mmHg and cm³/g STP.
    EXPECT_NEAR(type->GetConstantValue(), std::pow(10.0, type->GetLineFit().m_dIntercept), 1e-15);
    ASSERT_EQ(type->GetFittedTable().size(), 4u);
    EXPECT_NEAR(type->GetFittedTable()[3].y, q[3], 1e-10);

    // In mmol/g at one kPa: K = 2·(1/0.1333224)^0.5 cm³/g, times 0.0446148.
    const CActiveUnitScope mmol(GasAmountAdsorbed_T::Instance(), 26);
    const CActiveUnitScope kPa(GasPressure_T::Instance(), 32);
    ASSERT_TRUE(type->CalculateDataSet(data.Set(), *type, type->GetErrorList()));
    EXPECT_NEAR(type->GetConstantValue(), 2.0 * std::sqrt(1.0 / 0.1333224) * 0.04461477373617499, 1e-12);
    EXPECT_NEAR(type->GetExponent(), 2.0, 1e-12);
}

// A point at p = 0 has no log p: it stays out of the fit and of the fitted
// isotherm, which follows q = K p^(1/n) at the other points (here the exact
// isotherm q = 2 sqrt(p)), never K at p = 0.
TEST(FreundlichFit, APointAtZeroPressureHasNoFittedQuantity)
{
    const std::vector<double> p{0.0, 10.0, 50.0, 100.0, 200.0};
    const std::vector<double> q{0.0, 2.0 * std::sqrt(10.0), 2.0 * std::sqrt(50.0), 20.0, 2.0 * std::sqrt(200.0)};
    SAbsoluteSet data(p, q);
    auto type = NewFreundlich();
    ASSERT_TRUE(type->CalculateDataSet(data.Set(), *type, type->GetErrorList()));
    EXPECT_EQ(type->GetTransformedSources(), (std::vector<std::size_t>{1, 2, 3, 4}));
    EXPECT_NEAR(type->GetExponent(), 2.0, 1e-12);
    ASSERT_EQ(type->GetFittedTable().size(), 4u);
    // The fitted table has no row for the point at p = 0, so its row i pairs with p[i + 1].
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(type->GetFittedTable()[i].x, p[i + 1]) << i;
        EXPECT_NEAR(type->GetFittedTable()[i].y, 2.0 * std::sqrt(p[i + 1]), 1e-10) << i;
    }
}

// The three points follow no single power law, so the fit has residuals and an error above 0. From
// K = 10^a follows sigma K = ln 10 · K · sigma a. The capacity divides both by 4, which keeps the
// relative error.
TEST(FreundlichFit, CapacityDividesTheConstantAndItsError)
{
    SAbsoluteSet data({10.0, 50.0, 100.0}, {6.0, 15.0, 19.0});
    auto type = NewFreundlich();
    ASSERT_TRUE(type->CalculateDataSet(data.Set(), *type, type->GetErrorList()));
    const double k = type->GetConstantValue();
    const double sk = type->GetConstantError();
    ExpectRel(sk, std::log(10.0) * k * type->GetLineFit().m_dInterceptError, 1e-14, "sigma K");
    type->m_wCapacity = 1;
    type->m_dCapacity = 4.0;
    ASSERT_TRUE(type->CalculateDataSet(data.Set(), *type, type->GetErrorList()));
    ExpectRel(type->GetConstantValue(), k / 4.0, 1e-14, "K/Qm");
    ExpectRel(type->GetConstantError(), sk / 4.0, 1e-14, "sigma K/Qm");
}

TEST(FreundlichFit, PointsWithoutAPositiveQuantityStayOut)
{
    SAbsoluteSet data({5.0, 10.0, 50.0, 100.0}, {0.0, 6.0, 15.0, 19.0});
    auto type = NewFreundlich();
    ASSERT_TRUE(type->CalculateDataSet(data.Set(), *type, type->GetErrorList()));
    EXPECT_EQ(type->GetPointTable().size(), 4u);
    EXPECT_EQ(type->GetTransformedSources(), (std::vector<std::size_t>{1, 2, 3}));

    SAbsoluteSet good({10.0, 100.0}, {6.0, 19.0});
    // {0, 0, 5} leaves one point with a logarithm, too few for a line. {3, 3, 3} gives slope 0,
    // for which n = 1 / slope is not finite. The good fit before each has K = 6² / 19 = 1.895, so
    // the zeros below show that it was cleared.
    for (const auto& bad : {std::vector<double>{0.0, 0.0, 5.0}, std::vector<double>{3.0, 3.0, 3.0}}) {
        ASSERT_TRUE(type->CalculateDataSet(good.Set(), *type, type->GetErrorList()));
        SAbsoluteSet failing({10.0, 20.0, 40.0}, bad);
        EXPECT_FALSE(type->CalculateDataSet(failing.Set(), *type, type->GetErrorList()));
        EXPECT_EQ(type->GetErrorList().GetErrors().back(), CStr(9150u));
        EXPECT_EQ(type->GetExponent(), 0.0);
        EXPECT_EQ(type->GetExponentError(), 0.0);
        EXPECT_EQ(type->GetConstantValue(), 0.0);
        EXPECT_EQ(type->GetConstantError(), 0.0);
        EXPECT_TRUE(type->GetFittedTable().empty());
    }
}

// A check returns true when the value calls for a warning. The limit itself passes: 1 for the
// exponent and the binding constant, 0 for the Freundlich constant and the heat.
TEST(FreundlichFit, ChecksWarnBelowExponentOneAndTemkinAtTheLimitsDoesNot)
{
    EXPECT_TRUE(CFreundlichReportType::CheckExponent(0.999));
    EXPECT_FALSE(CFreundlichReportType::CheckExponent(1.0));
    EXPECT_TRUE(CFreundlichReportType::CheckConstant(-1e-9));
    EXPECT_FALSE(CFreundlichReportType::CheckConstant(0.0));
    EXPECT_FALSE(CTemkinReportType::CheckBindingConstant(1.0));
    EXPECT_TRUE(CTemkinReportType::CheckBindingConstant(0.999));
    EXPECT_FALSE(CTemkinReportType::CheckHeatOfAdsorption(0.0));
    EXPECT_TRUE(CTemkinReportType::CheckHeatOfAdsorption(-1e-9));
}

// ---- against the independent reference --------------------------------------------------------

struct SCase {
    std::vector<double> p, q;
    double t = kT;
};

// Runs the script once on all cases and returns its numbers under keys such as "temkin butane". An
// input line holds the name, the temperature, then pressures and quantities in turn. The output is
// read as kind, name and seven numbers split at blanks, so a case name must not contain a blank.
std::map<std::string, std::vector<double>> RunFitReference(const std::map<std::string, SCase>& cases)
{
    const std::filesystem::path input = halden::test::FreshFolder() / "cases.txt";
    {
        std::ofstream os(input);
        // Seventeen significant digits bring a double back unchanged, so the script fits the same
        // numbers as the program. The inner block closes the stream, which writes out the file
        // before the script opens it.
        os.precision(17);
        for (const auto& [name, c] : cases) {
            os << name << ' ' << c.t;
            for (std::size_t k = 0; k < c.p.size(); ++k)
                os << ' ' << c.p[k] << ' ' << c.q[k];
            os << '\n';
        }
    }
    const char* source = std::getenv("HALDEN_TEST_SOURCE");
    const std::string script =
        std::string(source ? source : "tests") + "/reports/surface/temkin_freundlich_reference.py";
    int status = -1;
    const std::string out =
        halden::test::RunPythonScript({script, input.string()}, &status);
    // An ASSERT would not compile in a function that returns a value. Parsing goes on, and the
    // caller compares the number of entries.
    EXPECT_EQ(status, 0) << out;
    std::map<std::string, std::vector<double>> refs;
    std::istringstream is(out);
    std::string kind;
    std::string name;
    while (is >> kind >> name) {
        std::vector<double>& values = refs[kind + " " + name];
        for (int k = 0; k < 7; ++k) {
            double v = 0.0;
            is >> v;
            values.push_back(v);
        }
    }
    return refs;
}

std::map<std::string, SCase> ReferenceCases()
{
    std::map<std::string, SCase> cases;
    SCase& butane = cases["butane"];
    halden::test::ReadAbsoluteIsotherm(kButane, 1000.0, butane.p, butane.q);
    // Pressures within 0.1 % of each other: ln p and log p lie far from 0
    // with a tiny spread.
    SCase& narrow = cases["narrow"];
    for (int k = 0; k < 12; ++k) {
        // The pressures run from 900 to 900.99. The mean of (ln p)² is about 46 but the variance
        // of ln p only about 1.2e-7, so a slope formed from raw sums would lose some nine digits
        // to cancellation.
        const double p = 900.0 * (1.0 + 1e-4 * k);
        narrow.p.push_back(p);
        // The last term takes whole steps from -2 to 2, a scatter of at most 0.004 that is the
        // same in each run.
        narrow.q.push_back(40.0 + 3000.0 * std::log(p / 900.0) + 0.002 * ((k * 7) % 5 - 2));
    }
    // Many decades of pressure.
    SCase& wide = cases["wide"];
    for (int k = 0; k < 15; ++k) {
        const double p = 1e-3 * std::pow(10.0, 0.4 * k);
        wide.p.push_back(p);
        // A power law with n near 1 / 0.31 = 3.23 and a scatter of at most 1.5 %, over pressures
        // from 0.001 to 398.
        wide.q.push_back(3.0 * std::pow(p, 0.31) * (1.0 + 0.01 * ((k * 3) % 4 - 1.5)));
    }
    return cases;
}

// The figures can be checked against each other: H = 2.47894 / 51.2891 = 0.0483327, K =
// exp(-93.0719 / 51.2891) = 0.162895 and n = 1 / 0.437564 = 2.28538. Each tolerance is half a unit
// of the last digit given.
TEST(TemkinFreundlichReference, MeasuredButaneIsothermHasItsPublishedFits)
{
    std::vector<double> p;
    std::vector<double> q;
    halden::test::ReadAbsoluteIsotherm(kButane, 1000.0, p, q);
    ASSERT_EQ(p.size(), 41u);
    SAbsoluteSet data(p, q);
    auto freundlich = NewFreundlich();
    ASSERT_TRUE(freundlich->CalculateDataSet(data.Set(), *freundlich, freundlich->GetErrorList()));
    EXPECT_NEAR(freundlich->GetLineFit().m_dSlope, 0.437564, 5e-7);
    EXPECT_NEAR(freundlich->GetExponent(), 2.28538, 5e-6);
    EXPECT_NEAR(freundlich->GetConstantValue(), 15.2868, 5e-5);
    EXPECT_NEAR(freundlich->GetLineFit().m_dCorrelation, 0.970862, 5e-7);
    EXPECT_NEAR(freundlich->GetConstantError(), 1.35414, 5e-6);
    auto temkin = NewTemkin();
    ASSERT_TRUE(temkin->CalculateDataSet(data.Set(), *temkin, temkin->GetErrorList()));
    EXPECT_NEAR(temkin->GetLineFit().m_dSlope, 51.2891, 5e-5);
    EXPECT_NEAR(temkin->GetLineFit().m_dIntercept, -93.0719, 5e-5);
    EXPECT_NEAR(temkin->GetHeatOfAdsorption(), 0.0483327, 5e-8);
    EXPECT_NEAR(temkin->GetBindingConstant(), 0.162895, 5e-7);
    EXPECT_NEAR(temkin->GetLineFit().m_dCorrelation, 0.990877, 5e-7);
}

TEST(TemkinFreundlichReference, FitsAgreeWithNumpy)
{
    const std::map<std::string, SCase> cases = ReferenceCases();
    const auto refs = RunFitReference(cases);
    // Three cases in two kinds make six entries. A short output stops the test here, before
    // refs.at could throw.
    ASSERT_EQ(refs.size(), 2 * cases.size());
    for (const auto& [name, c] : cases) {
        SAbsoluteSet data(c.p, c.q, c.t);
        auto temkin = NewTemkin();
        ASSERT_TRUE(temkin->CalculateDataSet(data.Set(), *temkin, temkin->GetErrorList())) << name;
        const std::vector<double>& t = refs.at("temkin " + name);
        const CLineFit& tf = temkin->GetLineFit();
        // The order of this array, and of fgot below, has to be the order in which the script
        // prints its seven numbers, since they are compared by index.
        const double got[] = {tf.m_dSlope,
                              tf.m_dIntercept,
                              tf.m_dCorrelation,
                              temkin->GetHeatOfAdsorption(),
                              temkin->GetHeatOfAdsorptionError(),
                              temkin->GetBindingConstant(),
                              temkin->GetBindingConstantError()};
        for (int k = 0; k < 7; ++k)
            ExpectRel(got[k], t[static_cast<std::size_t>(k)], 1e-6, "temkin " + name + " #" + std::to_string(k));

        auto freundlich = NewFreundlich();
        ASSERT_TRUE(freundlich->CalculateDataSet(data.Set(), *freundlich, freundlich->GetErrorList())) << name;
        const std::vector<double>& f = refs.at("freundlich " + name);
        const CLineFit& ff = freundlich->GetLineFit();
        const double fgot[] = {ff.m_dSlope,
                               ff.m_dIntercept,
                               ff.m_dCorrelation,
                               freundlich->GetExponent(),
                               freundlich->GetExponentError(),
                               freundlich->GetConstantValue(),
                               freundlich->GetConstantError()};
        for (int k = 0; k < 7; ++k)
            ExpectRel(fgot[k], f[static_cast<std::size_t>(k)], 1e-6,
                      "freundlich " + name + " #" + std::to_string(k));
    }
}

} // namespace
