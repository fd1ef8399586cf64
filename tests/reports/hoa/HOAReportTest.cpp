// The isostere calculation: synthetic isotherms whose ln p is linear in
// 1/T give back their heat; the heat error, failed fits, quantities that
// one sample checks, the inversion's ends; the measured n-butane isotherms
// at three temperatures against an independent numpy script
// (hoa_reference.py) that interpolates each isotherm linearly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/UnitTables.h"
#include "reports/hoa/HOAReport.h"
#include "reports/hoa/HOASampleFile.h"
#include "support/SurfaceAreaTestSupport.h"
#include "support/TestSupport.h"

namespace {

constexpr double kR = 0.00831441;
constexpr double kP0 = 760.0;

// Isotherms by path, as a sample source.
class CMapSource : public IHOASampleSource {
public:
    UINT LoadIsotherm(const std::string& path, SHOAIsotherm& isotherm, std::string& message) override
    {
        ++loads[path];
        auto it = isotherms.find(path);
        if (it == isotherms.end())
            return IDS_HOA_FILE_MISSING;
        isotherm = it->second;
        if (path == statusPath)
            message = "prepared with a warning";
        return 0;
    }
    std::map<std::string, SHOAIsotherm> isotherms;
    std::map<std::string, int> loads;
    std::string statusPath;
};

// A Langmuir isotherm whose constant follows K = K0 exp(Q / RT): at a
// fixed quantity q, ln p = ln(q / (qm - q)) - ln K0 - Q / (R T), so the
// isosteres have the slope -Q/R exactly.
SHOAIsotherm Langmuir(double dT, double dHeat, double qm = 100.0, double k0 = 1e-6, int n = 400)
{
    SHOAIsotherm iso;
    iso.dSaturationPressure = kP0;
    const double k = k0 * std::exp(dHeat / (kR * dT));
    for (int i = 1; i <= n; ++i) {
        const double x = 0.9 * i / n;
        const double p = x * kP0;
        iso.points.emplace_back(x, qm * k * p / (1.0 + k * p));
    }
    return iso;
}

// A Henry isotherm q = H p with H = h0 exp(Q / RT) between two relative
// pressures: at a fixed q, ln p = ln(q / h0) - Q / (R T), and a straight
// isotherm is followed exactly by the smooth curve.
SHOAIsotherm Henry(double dT, double dHeat, double xFirst = 0.01, double xLast = 0.9, int n = 50)
{
    SHOAIsotherm iso;
    iso.dSaturationPressure = kP0;
    const double h = 1e-3 * std::exp(dHeat / (kR * dT));
    for (int i = 0; i < n; ++i) {
        const double x = xFirst + (xLast - xFirst) * i / (n - 1);
        iso.points.emplace_back(x, h * x * kP0);
    }
    return iso;
}

CHOADefinition MakeSetup(const std::vector<double>& quantities, const std::vector<std::pair<std::string, double>>& samples)
{
    CHOADefinition def;
    def.m_quantities = quantities;
    for (const auto& [path, t] : samples)
        def.AddSample(path, t, def.AllChecked());
    return def;
}

TEST(HOAReport, LnPLinearInOneOverTGivesTheHeat)
{
    const double q = 25.0;
    CMapSource source;
    source.isotherms["/t1"] = Henry(273.15, q);
    source.isotherms["/t2"] = Henry(298.15, q);
    CHOADefinition def = MakeSetup({500.0, 1000.0, 2000.0, 3000.0}, {{"/t2", 298.15}, {"/t1", 273.15}});
    CHOAReport report(def);
    ASSERT_TRUE(report.Calculate(source)) << report.GetError();
    ASSERT_EQ(report.GetIsosteres().size(), 4u);
    for (const CHOAIsostere& iso : report.GetIsosteres()) {
        ASSERT_EQ(iso.GetPointCount(), 2u);
        EXPECT_NEAR(iso.GetPoint(0).x, 1.0 / 273.15, 1e-15);
        EXPECT_NEAR(iso.GetHeat(), q, 1e-5) << iso.GetQuantity();
        EXPECT_EQ(iso.GetHeatError(), 0.0);
        // ln p at the quantity from the exact isotherm (mmHg is the display
        // unit here).
        const double h = 1e-3 * std::exp(q / (kR * 273.15));
        EXPECT_NEAR(iso.GetPoint(0).y, std::log(iso.GetQuantity() / h), 1e-6);
        EXPECT_NEAR(iso.GetFit().m_dSlope, -q / kR, 1e-5 / kR);
    }
    EXPECT_TRUE(report.GetMessages().empty());
}

TEST(HOAReport, HeatErrorIsRTimesTheSlopeError)
{
    CMapSource source;
    source.isotherms["/a"] = Langmuir(273.15, 20.0);
    source.isotherms["/b"] = Langmuir(298.15, 25.0);
    source.isotherms["/c"] = Langmuir(323.15, 22.0);
    CHOADefinition def = MakeSetup({30.0}, {{"/a", 273.15}, {"/b", 298.15}, {"/c", 323.15}});
    CHOAReport report(def);
    ASSERT_TRUE(report.Calculate(source));
    ASSERT_EQ(report.GetIsosteres().size(), 1u);
    const CHOAIsostere& iso = report.GetIsosteres()[0];
    ASSERT_EQ(iso.GetPointCount(), 3u);
    // The slope and its standard error by the textbook formulas.
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const CZVPoint& pt : iso.GetPoints()) {
        sx += pt.x;
        sy += pt.y;
        sxx += pt.x * pt.x;
        sxy += pt.x * pt.y;
    }
    const double n = 3.0;
    const double sxxc = sxx - sx * sx / n;
    const double slope = (sxy - sx * sy / n) / sxxc;
    const double icept = (sy - slope * sx) / n;
    double sse = 0;
    for (const CZVPoint& pt : iso.GetPoints())
        sse += std::pow(pt.y - slope * pt.x - icept, 2);
    const double slopeError = std::sqrt(sse / (n - 2.0) / sxxc);
    EXPECT_NEAR(iso.GetHeat(), -kR * slope, 1e-9 * std::fabs(kR * slope));
    EXPECT_GT(slopeError, 0.0);
    EXPECT_NEAR(iso.GetHeatError(), kR * slopeError, 1e-6 * kR * slopeError);
    EXPECT_EQ(iso.GetHeatError(), kR * iso.GetFit().m_dSlopeError);
}

// Isosteres whose points all lie at one temperature have no line through
// them: they are left out, never printed as a heat of 0; with none left
// the report says why and gives nothing. Each case: the samples and their
// temperatures, the quantities, the quantities of the isosteres kept and
// the error.
TEST(HOAReport, IsosteresAtOneTemperatureAreLeftOut)
{
    struct SCase {
        const char* what;
        std::vector<std::pair<std::string, double>> samples;
        std::vector<double> quantities;
        std::vector<double> kept;
        UINT nError;
    };
    // /hot reaches 30 (its isotherm ends near 43 at p/p° 0.9) but not 60;
    // /a and /b reach both.
    const SCase cases[] = {
        {"two samples at one temperature", {{"/a", 298.15}, {"/b", 298.15}}, {30.0, 60.0}, {}, IDS_HOA_ONE_TEMPERATURE},
        {"three samples at one temperature", {{"/a", 298.15}, {"/b", 298.15}, {"/c", 298.15}}, {30.0}, {},
         IDS_HOA_ONE_TEMPERATURE},
        {"a quantity that only the samples of one temperature reach",
         {{"/a", 298.15}, {"/b", 298.15}, {"/hot", 323.15}}, {30.0, 60.0}, {30.0}, 0},
        {"one sample: no isostere at all", {{"/a", 298.15}}, {30.0}, {}, IDS_HOA_NO_ISOSTERE},
    };
    CMapSource source;
    source.isotherms["/a"] = Langmuir(298.15, 20.0, 100.0);
    source.isotherms["/b"] = Langmuir(298.15, 20.0, 120.0);
    source.isotherms["/c"] = Langmuir(298.15, 20.0, 140.0);
    source.isotherms["/hot"] = Langmuir(323.15, 20.0, 80.0);
    for (const SCase& c : cases) {
        CHOADefinition def = MakeSetup(c.quantities, c.samples);
        CHOAReport report(def);
        EXPECT_EQ(report.Calculate(source), c.nError == 0) << c.what;
        EXPECT_EQ(report.GetError(), c.nError) << c.what;
        std::vector<double> kept;
        for (const CHOAIsostere& iso : report.GetIsosteres()) {
            kept.push_back(iso.GetQuantity());
            EXPECT_EQ(iso.GetFit().m_bValid, 1) << c.what;
            EXPECT_GT(iso.GetHeat(), 0.0) << c.what;
        }
        EXPECT_EQ(kept, c.kept) << c.what;
        EXPECT_TRUE(report.GetMessages().empty()) << c.what;
    }
    // The isostere itself still says that its fit failed.
    CHOAIsostere one(30.0);
    one.AddPoint(298.15, 10.0);
    one.AddPoint(298.15, 12.0);
    one.Fit();
    EXPECT_EQ(one.GetFit().m_bValid, 0);
    EXPECT_EQ(one.GetHeat(), 0.0);
}

TEST(HOAReport, AQuantityOfOneSampleHasNoIsostereAndTheOthersKeepTheirPlaces)
{
    CMapSource source;
    source.isotherms["/a"] = Langmuir(273.15, 20.0);
    source.isotherms["/b"] = Langmuir(298.15, 20.0);
    CHOADefinition def = MakeSetup({10.0, 20.0, 30.0}, {{"/a", 273.15}, {"/b", 298.15}});
    def.SetSelected(1, 1, false); // 20 only for /a
    CHOAReport report(def);
    ASSERT_EQ(report.GetSamples()[0].GetQuantities(), (std::vector<double>{10.0, 20.0, 30.0}));
    ASSERT_EQ(report.GetSamples()[1].GetQuantities(), (std::vector<double>{10.0, 30.0}));
    ASSERT_TRUE(report.Calculate(source));
    ASSERT_EQ(report.GetIsosteres().size(), 2u);
    EXPECT_EQ(report.GetIsosteres()[0].GetQuantity(), 10.0);
    EXPECT_EQ(report.GetIsosteres()[1].GetQuantity(), 30.0);
    for (const CHOAIsostere& iso : report.GetIsosteres())
        EXPECT_NEAR(iso.GetHeat(), 20.0, 2e-3) << iso.GetQuantity();
}

TEST(HOAReport, InversionEnds)
{
    const std::vector<CZVPoint> pts = {{0.1, 5.0}, {0.2, 8.0}, {0.4, 10.0}, {0.6, 12.0}};
    std::vector<double> r;
    // Below the first: a result of 0 that counts; equal to the first: its
    // pressure; equal to the last: its pressure; above the last: the walk
    // stops.
    EXPECT_EQ(InvertIsotherm(pts, {4.0, 5.0, 8.0, 12.0, 12.5, 9.0}, r), 4u);
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0], 0.0);
    EXPECT_EQ(r[1], 0.1);
    EXPECT_NEAR(r[2], 0.2, 1e-6);
    EXPECT_NEAR(r[3], 0.6, 1e-6);
    EXPECT_EQ(InvertIsotherm(pts, {13.0, 6.0}, r), 0u);
    EXPECT_EQ(InvertIsotherm({}, {6.0}, r), 0u);
}

TEST(HOAReport, InversionOfALongIsothermUsesItsWholeRange)
{
    // A Langmuir isotherm of 6,000 and 18,000 points: quantities near its
    // top invert to their pressures (the interpolator thins the points, and
    // still reaches the last ones).
    for (int n : {6000, 18000}) {
        std::vector<CZVPoint> pts;
        for (int i = 0; i < n; ++i) {
            const double x = 0.001 + 0.989 * i / (n - 1);
            pts.emplace_back(x, 10.0 * x / (0.1 + x));
        }
        const std::vector<double> targets = {2.0, 6.0, 8.5, 9.0, 9.05};
        std::vector<double> r;
        ASSERT_EQ(InvertIsotherm(pts, targets, r), targets.size()) << n;
        for (std::size_t k = 0; k < targets.size(); ++k)
            EXPECT_NEAR(r[k], 0.1 * targets[k] / (10.0 - targets[k]), 1e-5) << n << " points, " << targets[k];
    }
}

TEST(HOAReport, TargetsOutsideASampleGiveItNoPoints)
{
    CMapSource source;
    source.isotherms["/a"] = Henry(273.15, 20.0);
    source.isotherms["/b"] = Henry(298.15, 20.0);
    // /c holds quantities from about 392 to 654 only: 200 lies below its
    // first point (no point), 700 above its last (no point for it nor for
    // 800).
    source.isotherms["/c"] = Henry(323.15, 20.0, 0.3, 0.5, 5);
    CHOADefinition def = MakeSetup({200.0, 500.0, 700.0, 800.0}, {{"/a", 273.15}, {"/b", 298.15}, {"/c", 323.15}});
    CHOAReport report(def);
    ASSERT_TRUE(report.Calculate(source));
    ASSERT_EQ(report.GetIsosteres().size(), 4u);
    const std::vector<std::size_t> counts = {2, 3, 2, 2};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(report.GetIsosteres()[k].GetPointCount(), counts[k]) << k;
        EXPECT_NEAR(report.GetIsosteres()[k].GetHeat(), 20.0, 1e-5) << k;
    }
    EXPECT_TRUE(report.GetMessages().empty());
}

TEST(HOAReport, FailuresAreCollectedAndTheRestStillCounts)
{
    CMapSource source;
    source.isotherms["/a"] = Langmuir(273.15, 20.0);
    source.isotherms["/b"] = Langmuir(298.15, 20.0);
    source.isotherms["/one"] = Langmuir(310.0, 20.0, 100.0, 1e-6, 1);
    source.isotherms["/low"] = Langmuir(320.0, 20.0);
    source.isotherms["/low"].points.resize(3); // ends below every target
    source.statusPath = "/b";
    CHOADefinition def = MakeSetup({30.0}, {{"/a", 273.15}, {"/b", 298.15}, {"/gone", 300.0}, {"/one", 310.0},
                                        {"/low", 320.0}, {"/cold", 0.0}});
    CHOAReport report(def);
    ASSERT_TRUE(report.Calculate(source));
    EXPECT_EQ(source.loads.count("/cold"), 0u);
    std::vector<std::pair<UINT, std::string>> got;
    for (const SHOAMessage& m : report.GetMessages())
        got.emplace_back(m.nId, m.path);
    const std::vector<std::pair<UINT, std::string>> want = {{IDS_HOA_NOT_READABLE, "/cold"},
                                                            {0, "/b"},
                                                            {IDS_HOA_FILE_MISSING, "/gone"},
                                                            {IDS_HOA_TOO_FEW_POINTS, "/one"},
                                                            {IDS_HOA_NOT_INVERTED, "/low"}};
    EXPECT_EQ(got, want);
    ASSERT_EQ(report.GetIsosteres().size(), 1u);
    EXPECT_EQ(report.GetIsosteres()[0].GetPointCount(), 2u);
}

TEST(HOAReport, NothingToReport)
{
    CMapSource source;
    source.isotherms["/a"] = Langmuir(273.15, 20.0);
    CHOADefinition one = MakeSetup({30.0}, {{"/a", 273.15}});
    CHOAReport single(one);
    EXPECT_FALSE(single.Calculate(source));
    EXPECT_EQ(single.GetError(), IDS_HOA_NO_ISOSTERE);

    CHOADefinition two = MakeSetup({30.0}, {{"/a", 273.15}, {"/x", 298.15}});
    CHOAReport missing(two);
    EXPECT_FALSE(missing.Calculate(source));
    EXPECT_EQ(missing.GetError(), IDS_HOA_NO_ISOSTERE);
}

// ---- the n-butane isotherms -------------------------------------------------------------------

const std::vector<std::pair<const char*, double>> kButane = {{"BAX 1500 C4H10 298K.json", 298.15},
                                                             {"BAX 1500 C4H10 323K.json", 323.15},
                                                             {"BAX 1500 C4H10 348K.json", 348.15}};

CMapSource ButaneSource()
{
    CMapSource source;
    for (const auto& [name, t] : kButane) {
        std::vector<double> p;
        std::vector<double> q;
        halden::test::ReadAbsoluteIsotherm(name, 1e12, p, q);
        SHOAIsotherm& iso = source.isotherms[name];
        iso.dSaturationPressure = kP0;
        for (std::size_t i = 0; i < p.size(); ++i)
            iso.points.emplace_back(p[i] / kP0, q[i]);
    }
    return source;
}

CHOADefinition ButaneSetup()
{
    std::vector<double> quantities;
    for (double mmol : {3.0, 4.0, 5.0, 6.0, 7.0, 8.0})
        quantities.push_back(mmol * 22.414);
    CHOADefinition def;
    def.m_quantities = quantities;
    for (const auto& [name, t] : kButane)
        def.AddSample(name, t, def.AllChecked());
    return def;
}

std::vector<double> LinearReference()
{
    const char* source = std::getenv("HALDEN_TEST_SOURCE");
    const std::string tests = source ? source : "tests";
    int status = -1;
    const std::string out = halden::test::RunTool("/usr/bin/python3 '" + tests + "/reports/hoa/hoa_reference.py' '" +
                                                      tests + "/data/isotherms' 3 4 5 6 7 8",
                                                  &status);
    EXPECT_EQ(status, 0) << out;
    std::vector<double> heats;
    std::istringstream is(out);
    double v = 0.0;
    while (is >> v)
        heats.push_back(v);
    return heats;
}

TEST(HOAReport, ButaneHeatsAgreeWithALinearReferenceAndTheKnownValue)
{
    CMapSource source = ButaneSource();
    CHOADefinition def = ButaneSetup();
    CHOAReport report(def);
    ASSERT_TRUE(report.Calculate(source));
    const std::vector<double> reference = LinearReference();
    ASSERT_EQ(reference.size(), 6u);
    const std::vector<double> smooth = {31.28, 31.61, 31.67, 30.94, 30.04, 28.85};
    ASSERT_EQ(report.GetIsosteres().size(), 6u);
    for (std::size_t k = 0; k < 6; ++k) {
        const CHOAIsostere& iso = report.GetIsosteres()[k];
        EXPECT_EQ(iso.GetPointCount(), 3u);
        EXPECT_NEAR(iso.GetHeat(), smooth[k], 0.01) << k;
        EXPECT_NEAR(iso.GetHeat(), reference[k], 0.5) << k;
        EXPECT_NEAR(iso.GetHeat(), 29.0, 2.9) << k;
    }
}

TEST(HOAReport, ThePressureUnitMovesOnlyTheIntercept)
{
    CMapSource source = ButaneSource();
    CHOADefinition def = ButaneSetup();
    CHOAReport mmHg(def);
    ASSERT_TRUE(mmHg.Calculate(source));
    halden::test::CActiveUnitScope kPa(GasPressure_T::Instance(), 32);
    CHOAReport other(def);
    ASSERT_TRUE(other.Calculate(source));
    for (std::size_t k = 0; k < mmHg.GetIsosteres().size(); ++k) {
        const CLineFit& a = mmHg.GetIsosteres()[k].GetFit();
        const CLineFit& b = other.GetIsosteres()[k].GetFit();
        EXPECT_NEAR(a.m_dSlope, b.m_dSlope, 1e-9 * std::fabs(a.m_dSlope));
        EXPECT_NEAR(mmHg.GetIsosteres()[k].GetHeat(), other.GetIsosteres()[k].GetHeat(), 1e-9);
        EXPECT_NEAR(a.m_dIntercept - b.m_dIntercept, std::log(760.0 / 101.325), 1e-6);
    }
}

} // namespace

namespace {

TEST(HOASampleFile, MissingAndForeignFilesAreTold)
{
    const auto folder = halden::test::FreshFolder();
    const std::string foreign = (folder / "notes.SMP").string();
    halden::test::WriteFileText(foreign, "not a sample at all");
    CHOASampleFileSource source;
    SHOAIsotherm iso;
    std::string message;
    EXPECT_EQ(source.LoadIsotherm((folder / "gone.SMP").string(), iso, message), IDS_HOA_FILE_MISSING);
    EXPECT_EQ(source.LoadIsotherm(folder.string(), iso, message), IDS_HOA_FILE_MISSING);
    EXPECT_EQ(source.LoadIsotherm(foreign, iso, message), IDS_HOA_NOT_READABLE);
    EXPECT_TRUE(iso.points.empty());
    EXPECT_TRUE(message.empty());
    EXPECT_EQ(ReadHOASampleTemperature(foreign), 0.0);
    EXPECT_EQ(ReadHOASampleTemperature(folder.string()), 0.0);

    // Through the report: both samples skipped with their messages, and
    // nothing to report.
    CHOADefinition def;
    def.m_quantities = {10.0};
    def.AddSample(foreign, 77.3, "1");
    def.AddSample((folder / "gone.SMP").string(), 87.3, "1");
    CHOAReport report(def);
    EXPECT_FALSE(report.Calculate(source));
    EXPECT_EQ(report.GetError(), IDS_HOA_NO_ISOSTERE);
    ASSERT_EQ(report.GetMessages().size(), 2u);
    EXPECT_EQ(report.GetMessages()[0].nId, IDS_HOA_NOT_READABLE);
    EXPECT_EQ(report.GetMessages()[1].nId, IDS_HOA_FILE_MISSING);
}

} // namespace
