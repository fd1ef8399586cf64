// The Horvath-Kawazoe calculation: the Saito-Foley tables, the constants,
// the three model functions, the width search with its edge cases, and the
// widths of the measured NaY isotherm against an independent root search in
// numpy/scipy (hk_reference.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "reports/mesopore/HKCalc.h"
#include "reports/params/HKPhysicalParams.h"
#include "support/TestSupport.h"

namespace {

constexpr double kNaYTemperature = 77.355;
constexpr double kNaYN2Density = 0.0015468;

struct SHKReference {
    double N = 0, slit = 0, cylinder = 0, lowest = 0;
    std::vector<CZVPoint> points;
    std::vector<double> widths;
};

SHKReference RunHKReference(int model)
{
    const char* source = std::getenv("HALDEN_TEST_SOURCE");
    const std::string tests = source ? source : "tests";
    int status = -1;
    const std::string out = halden::test::RunPythonScript({tests + "/reports/mesopore/hk_reference.py",
                                                           std::to_string(model), "77.355",
                                                           tests + "/data/isotherms/NaY N2 77K.json", "1e-9", "0.18"},
                                                          &status);
    EXPECT_EQ(status, 0) << out;
    SHKReference ref;
    std::istringstream is(out);
    int n = 0;
    is >> ref.N >> ref.slit >> ref.cylinder >> ref.lowest >> n;
    for (int i = 0; i < n; ++i) {
        double x = 0, y = 0, w = 0;
        is >> x >> y >> w;
        ref.points.emplace_back(x, y);
        ref.widths.push_back(w);
    }
    return ref;
}

SHKSettings Defaults(const CHKPhysicalParams& params)
{
    SHKSettings s;
    s.pParams = &params;
    return s;
}

HKCalcData MakeCalc(const std::vector<CZVPoint>& pts, const SHKSettings& s, double T = kNaYTemperature,
                    const std::vector<CZVPoint>& all = {})
{
    HKCalcData calc;
    calc.Init(pts, pts, T, kNaYN2Density, CStr(u"N2"), s, all.empty() ? pts : all);
    return calc;
}

HKResultData RunHK(const HKCalcData& calc, WORD model)
{
    HKResultData r(static_cast<WORD>(calc.m_points.size()), &calc);
    NHKCalc::Calculate(calc, r, model);
    return r;
}

TEST(HKCalc, SaitoFoleyTablesAreFilledOnceByTheFirstSetUp)
{
    CHKPhysicalParams params;
    HKCalcData a = MakeCalc({{0.001, 1}, {0.01, 2}}, Defaults(params));
    ASSERT_TRUE(a.m_bValid);
    EXPECT_EQ(NHKSaitoFoley::FillCount(), 1);
    EXPECT_DOUBLE_EQ(NHKSaitoFoley::Alpha(0), 1.0);
    EXPECT_DOUBLE_EQ(NHKSaitoFoley::Alpha(1), 30.25);
    EXPECT_DOUBLE_EQ(NHKSaitoFoley::Alpha(2), 319.515625);
    EXPECT_DOUBLE_EQ(NHKSaitoFoley::Beta(0), 1.0);
    EXPECT_DOUBLE_EQ(NHKSaitoFoley::Beta(1), 6.25);
    EXPECT_DOUBLE_EQ(NHKSaitoFoley::Beta(2), 19.140625);
    HKCalcData b = MakeCalc({{0.001, 1}, {0.01, 2}}, Defaults(params));
    EXPECT_EQ(NHKSaitoFoley::FillCount(), 1);
}

TEST(HKCalc, EnteredParameterAndCylinderSeries)
{
    CHKPhysicalParams params;
    SHKSettings s = Defaults(params);
    s.nSource = HK_IP_ENTERED;
    s.dEntered = 3.49e-43;
    HKCalcData calc = MakeCalc({{0.001, 1}, {0.01, 2}}, s, 77.35);
    ASSERT_TRUE(calc.m_bValid);
    EXPECT_DOUBLE_EQ(calc.Get(HKCalcData::C_N), 3.49e-11);
    const double d0 = calc.Get(HKCalcData::C_D0);
    EXPECT_DOUBLE_EQ(d0, 3.2);
    EXPECT_DOUBLE_EQ(calc.Get(HKCalcData::C_CYLINDER),
                     3.49e-11 * 5.675734444177655e24 / (77.35 * 3.325764e8 * std::pow(d0, 4)));
    // Near the wall the series converges at once; in a wide pore (x near 0,
    // (1 - x)² near 1) it is cut at 50 terms.
    int terms = 0;
    NHKCalc::ModelLnP(HK_MODEL_CYLINDER, calc.GetConstants(), 2 * d0 * 1.01, &terms);
    EXPECT_LT(terms, 10);
    const double wide = NHKCalc::ModelLnP(HK_MODEL_CYLINDER, calc.GetConstants(), 1e4, &terms);
    EXPECT_EQ(terms, 50);
    EXPECT_TRUE(std::isfinite(wide));
    // The series stops at the first relative term below 1e-7: check that
    // term against its own recomputation.
    const double l = 9.0;
    NHKCalc::ModelLnP(HK_MODEL_CYLINDER, calc.GetConstants(), l, &terms);
    const double x = d0 / (l / 2);
    double sum = 0, last = 0;
    for (int k = 0; k < terms; ++k) {
        last = std::pow(1 - x, 2 * k) *
               (21 * NHKSaitoFoley::Alpha(k) * std::pow(x, 10) / 32 - NHKSaitoFoley::Beta(k) * std::pow(x, 4)) / (k + 1);
        sum += last;
        if (k + 1 < terms) {
            EXPECT_GE(std::fabs(last / sum), 1e-7) << k;
        }
    }
    EXPECT_LT(std::fabs(last / sum), 1e-7);
    EXPECT_EQ(NHKCalc::ModelLnP(7, calc.GetConstants(), l), 0.0);
}

// Every model over the measured NaY zeolite isotherm: the constants, the
// smallest pore's pressure and each point's width against the root search.
TEST(HKCalc, NaYWidthsMatchAnIndependentRootSearch)
{
    CHKPhysicalParams params;
    for (WORD model : {HK_MODEL_SLIT, HK_MODEL_CYLINDER, HK_MODEL_SPHERE}) {
        const SHKReference ref = RunHKReference(model);
        ASSERT_GT(ref.points.size(), 20u);
        HKCalcData calc = MakeCalc(ref.points, Defaults(params));
        ASSERT_TRUE(calc.m_bValid);
        EXPECT_NEAR(calc.Get(HKCalcData::C_N) / 1e32, ref.N, 1e-12 * ref.N);
        EXPECT_NEAR(calc.Get(HKCalcData::C_SLIT), ref.slit, 1e-9 * ref.slit);
        EXPECT_NEAR(calc.Get(HKCalcData::C_CYLINDER), ref.cylinder, 1e-9 * ref.cylinder);
        HKResultData r = RunHK(calc, model);
        ASSERT_EQ(r.m_nOk, 1);
        // The reference takes 4π and 6 NA 1e32 exactly.
        EXPECT_NEAR(r.m_dLowestPressure, ref.lowest, 1e-7 * ref.lowest) << model;
        double maxV = 0, pMax = 0;
        for (std::size_t i = 0; i < ref.points.size(); ++i) {
            // The search stops within 0.1 % of the pressure: 0.02 Å for the
            // slit; the flat sphere and cylinder curves of wide pores allow
            // 0.05 % of the width there.
            const double tol = model == HK_MODEL_SLIT ? 0.02 : std::max(0.02, 5e-4 * ref.widths[i]);
            EXPECT_NEAR(r.m_aWidths[i], ref.widths[i], tol) << "model " << model << " point " << i;
            const double v = ref.widths[i] != 0 ? ref.points[i].y * kNaYN2Density : 0.0;
            EXPECT_DOUBLE_EQ(r.m_aVolumes[i], v);
            if (v > maxV) {
                maxV = v;
                pMax = ref.points[i].x;
            }
        }
        EXPECT_DOUBLE_EQ(r.m_dMaxVolume, maxV);
        EXPECT_DOUBLE_EQ(r.m_dPressureAtMax, pMax);
        // Median: log-log line through the reference widths at half the
        // last volume.
        const std::size_t n = ref.points.size();
        const double half = r.m_aVolumes[n - 1] / 2;
        std::size_t i0 = 0;
        while (i0 < n && half > r.m_aVolumes[i0])
            ++i0;
        ASSERT_GT(i0, 0u);
        const std::size_t j = i0 - 1;
        const double median = std::exp(std::log(ref.widths[j]) + (std::log(half) - std::log(r.m_aVolumes[j])) /
                                                                       (std::log(r.m_aVolumes[i0]) - std::log(r.m_aVolumes[j])) *
                                                                       (std::log(ref.widths[i0]) - std::log(ref.widths[j])));
        EXPECT_NEAR(r.m_dMedianWidth, median, model == HK_MODEL_SLIT ? 0.02 : 5e-4 * median) << model;
        if (model == HK_MODEL_SLIT) {
            EXPECT_NEAR(calc.Get(HKCalcData::C_N) / 1e32, 2.8426e-43, 0.0001e-43);
            EXPECT_NEAR(calc.Get(HKCalcData::C_SLIT), 46.8103, 0.0001);
            EXPECT_NEAR(r.m_dLowestPressure, 2.3897e-7, 0.0001e-7);
        }
    }
}

TEST(HKCalc, SinglePointIsInvalid)
{
    CHKPhysicalParams params;
    EXPECT_FALSE(MakeCalc({{0.01, 5}}, Defaults(params)).m_bValid);
    EXPECT_FALSE(MakeCalc({{0.01, 5}, {0.02, 6}}, Defaults(params), 0.0).m_bValid);
}

TEST(HKCalc, PointsOutsideTheModelGetZero)
{
    CHKPhysicalParams params;
    HKCalcData calc = MakeCalc({{1e-9, 1}, {1e-4, 50}, {0.01, 100}, {0.999999999, 120}}, Defaults(params));
    HKResultData r = RunHK(calc, HK_MODEL_SLIT);
    ASSERT_EQ(r.m_nOk, 1);
    for (std::size_t i : {0u, 3u}) {
        EXPECT_EQ(r.m_aWidths[i], 0.0) << i;
        EXPECT_EQ(r.m_aVolumes[i], 0.0) << i;
        EXPECT_EQ(r.m_aDerivatives[i], 0.0) << i;
    }
    EXPECT_GT(r.m_aWidths[1], 0.0);
    EXPECT_GT(r.m_aWidths[2], r.m_aWidths[1]);
    EXPECT_DOUBLE_EQ(r.m_dMaxVolume, 100 * kNaYN2Density);
    EXPECT_DOUBLE_EQ(r.m_dPressureAtMax, 0.01);
    // The last point has no volume: half of it is 0, reached at point 0.
    EXPECT_EQ(r.m_dMedianWidth, 0.0);
    EXPECT_EQ(r.m_aWidths[4], 0.0);   // the element past the last point
}

TEST(HKCalc, EveryPointSkippedGivesZeroResults)
{
    CHKPhysicalParams params;
    HKCalcData calc = MakeCalc({{1e-12, 1}, {1e-11, 2}}, Defaults(params));
    HKResultData r = RunHK(calc, HK_MODEL_SLIT);
    EXPECT_EQ(r.m_dMaxVolume, 0.0);
    EXPECT_EQ(r.m_dPressureAtMax, 0.0);
    EXPECT_EQ(r.m_dMedianWidth, 0.0);
}

TEST(HKCalc, MedianBetweenZeroVolumesIsZero)
{
    CHKPhysicalParams params;
    // Point 1 is skipped (above the top limit) and carries no volume; the
    // half of the last volume falls between it and point 2.
    HKCalcData calc = MakeCalc({{1e-4, 10}, {0.9999999999, 0}, {0.01, 100}}, Defaults(params));
    HKResultData r = RunHK(calc, HK_MODEL_SLIT);
    ASSERT_EQ(r.m_nOk, 1);
    EXPECT_EQ(r.m_aVolumes[1], 0.0);
    EXPECT_EQ(r.m_dMedianWidth, 0.0);
}

TEST(HKCalc, ChengYangLoadingLimitRepeatsTheLastWidth)
{
    CHKPhysicalParams params;
    SHKSettings s = Defaults(params);
    s.bChengYang = 1;
    // A Langmuir isotherm with nm = 100 over 0.02 to 0.2, then points in the
    // HK range whose loading reaches the monolayer at point 2.
    std::vector<CZVPoint> all;
    for (double x = 0.02; x <= 0.2001; x += 0.02)
        all.emplace_back(x, 100 * 50 * x / (1 + 50 * x));
    HKCalcData calc = MakeCalc({{1e-5, 10}, {1e-4, 40}, {1e-3, 99.995}, {1e-2, 99.999}}, s, kNaYTemperature, all);
    ASSERT_TRUE(calc.m_bValid);
    ASSERT_EQ(calc.m_nLangmuirValid, 1);
    EXPECT_NEAR(calc.m_dMonolayer, 100.0, 1e-6);
    HKResultData r = RunHK(calc, HK_MODEL_SLIT);
    ASSERT_EQ(r.m_nOk, 1);
    EXPECT_EQ(r.m_nComplete, 0);
    EXPECT_GT(r.m_aWidths[1], 0.0);
    EXPECT_EQ(r.m_aWidths[2], r.m_aWidths[1]);
    EXPECT_EQ(r.m_aWidths[3], r.m_aWidths[1]);
    EXPECT_EQ(r.m_aDerivatives[2], 0.0);
    EXPECT_EQ(r.m_aDerivatives[3], 0.0);
    // At point 0 every width stays 0.
    HKCalcData first = MakeCalc({{1e-3, 99.995}, {1e-2, 99.999}}, s, kNaYTemperature, all);
    HKResultData r0 = RunHK(first, HK_MODEL_SLIT);
    EXPECT_EQ(r0.m_nComplete, 0);
    EXPECT_EQ(r0.m_aWidths[0], 0.0);
    EXPECT_EQ(r0.m_aWidths[1], 0.0);
}

TEST(HKCalc, LangmuirMessages)
{
    CHKPhysicalParams params;
    SHKSettings s = Defaults(params);
    s.bChengYang = 1;
    EXPECT_EQ(MakeCalc({{1e-4, 1}, {1e-3, 2}}, s).m_nLangmuirMessage, IDS_HK_LANGMUIR_FEW);
    HKCalcData poor = MakeCalc({{1e-4, 1}, {1e-3, 2}}, s, kNaYTemperature,
                               {{0.02, 10}, {0.05, 1}, {0.1, 30}, {0.15, 2}, {0.2, 50}});
    EXPECT_EQ(poor.m_nLangmuirMessage, IDS_HK_LANGMUIR_POOR);
    EXPECT_EQ(poor.m_nLangmuirValid, 0);
    std::vector<CZVPoint> all;
    for (double x = 0.02; x <= 0.2001; x += 0.02)
        all.emplace_back(x, 100 * 50 * x / (1 + 50 * x));
    HKCalcData over = MakeCalc({{1e-4, 1}, {1e-3, 120}}, s, kNaYTemperature, all);
    EXPECT_EQ(over.m_nLangmuirMessage, IDS_HK_LANGMUIR_OVER);
    EXPECT_EQ(over.m_nLangmuirValid, 1);
}

TEST(HKCalc, StepCapStopsTheSearch)
{
    CHKPhysicalParams params;
    SHKSettings s = Defaults(params);
    s.nSource = HK_IP_ENTERED;
    s.dEntered = 9.99e-40;
    HKCalcData calc = MakeCalc({{0.99999, 1}, {0.999999, 2}}, s);
    HKResultData r = RunHK(calc, HK_MODEL_SLIT);
    EXPECT_EQ(r.m_nOk, 0);
    EXPECT_EQ(r.m_aSteps[0], NHKCalc::kMaxSteps);
    EXPECT_EQ(r.m_aSteps[1], 0u);   // no later point is searched
}

} // namespace
