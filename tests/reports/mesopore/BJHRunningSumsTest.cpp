// The BJH recursion keeps running sums over its pore classes. These tests
// compare it with the direct form of the same recursion, which sums over
// (and widens) every class at every step, on a table of isotherms: the
// measured MCM-41 branches and smooth synthetic branches of 60 to 2,000
// points, by each correction. The direct form here evaluates its sums in
// long double, so that its own rounding (a ring of width dt around a wide
// pore, as a difference of two squares) stays below the compared tolerance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "PoreTestUtil.h"
#include "reports/framework/ReportKinds.h"
#include "reports/mesopore/BJHReportType.h"
#include "support/SurfaceAreaTestSupport.h"

namespace bjh_running_sums {

using poretest::NewType;

constexpr double kN2Density = 0.0015468;
template <class LD>
LD Circle(LD d) { return (d / 2) * (d / 2) * LD(CBJHKernel::kPi) * LD(1e-16L); }
template <class LD>
LD Annulus(LD d, LD w)
{
    const LD r = d / 2;
    return ((r + w) * (r + w) - r * r) * LD(CBJHKernel::kPi) * LD(1e-16L);
}

template <class LD>
struct SDirect {
    int g = 0;
    std::vector<LD> A, L, B, P;
    // The size of the terms that each L is the difference of (|dV| + |S|
    // over the same area): its relative rounding is measured against this.
    std::vector<LD> Lscale;
};

// The film-corrected recursion, every class widened at every step.
template <class LD>
bool DirectFilm(CBJHKernel& k, const std::vector<CZVPoint>& p, double F, double f, SDirect<LD>& r)
{
    const std::size_t N = p.size() - 1;
    r.A.assign(p.size() + 1, 0);
    r.L.assign(p.size() + 1, 0);
    r.Lscale.assign(p.size() + 1, 0);
    r.B.assign(p.size() + 2, 0);
    r.P.assign(p.size() + 2, 0);
    auto K = [&](double x) { return k.KelvinRad(x, F, f, false); };
    r.B[0] = 2.0 * K(p[0].x);
    r.P[0] = p[0].x;
    std::size_t g = 0;
    for (std::size_t m = 0; m < N; ++m) {
        LD dt = static_cast<LD>(k.Thickness(p[m].x)) - k.Thickness(p[m + 1].x);
        LD S = 0;
        for (std::size_t u = 0; u < g; ++u)
            S += Annulus<LD>(r.A[u], dt) * r.L[u];
        const std::size_t h = g;
        LD dV = static_cast<LD>(kN2Density * p[m].y - kN2Density * p[m + 1].y);
        if (S < dV) {
            if (m + 1 < N) {
                dV -= S;
                r.B[g + 1] = 2.0 * K(p[m + 1].x);
                r.P[g + 1] = p[m + 1].x;
                const double a = k.WgtAvgCapDiam(K(p[m].x), K(p[m + 1].x));
                const double pbar = k.WgtAvgRelPress(a, F, f, false);
                const LD dt2 = static_cast<LD>(k.Thickness(pbar)) - k.Thickness(p[m + 1].x);
                r.L[g] = dV / (Circle<LD>(a) + Annulus<LD>(a, dt2));
                r.Lscale[g] = (std::fabs(dV + S) + std::fabs(S)) / (Circle<LD>(a) + Annulus<LD>(a, dt2));
                r.A[g] = a + 2 * dt2;
                ++g;
            }
        } else {
            LD W = 0;
            for (std::size_t u = 0; u < g; ++u)
                W += r.A[u] * r.L[u] * (LD(CBJHKernel::kPi) * LD(1e-12L));
            if (W != 0)
                dt = dV * LD(1e-6L) / (W * LD(1e-10L));
        }
        for (std::size_t u = 0; u < h; ++u) {
            r.A[u] += 2 * dt;
            r.B[u] += 2 * dt;
        }
        r.B[h] += 2 * dt;
    }
    r.g = static_cast<int>(g);
    return !k.KernelFailed();
}

// The recursion without film correction (with or without the offset).
template <class LD>
bool DirectSimple(CBJHKernel& k, const std::vector<CZVPoint>& p, double F, double f, bool bOffset, SDirect<LD>& r)
{
    const std::size_t N = p.size() - 1;
    r.A.assign(p.size() + 1, 0);
    r.L.assign(p.size() + 1, 0);
    r.Lscale.assign(p.size() + 1, 0);
    r.B.assign(p.size() + 2, 0);
    r.P.assign(p.size() + 2, 0);
    auto K = [&](double x) { return k.KelvinRad(x, F, f, bOffset); };
    r.B[0] = 2.0 * (K(p[0].x) + k.Thickness(p[0].x));
    r.P[0] = p[0].x;
    std::size_t g = 0;
    std::size_t o = 0;
    while (o < N) {
        const std::size_t v = o;
        LD net = 0;
        LD scale = 0;
        bool done = false;
        for (;;) {
            ++o;
            if (o == N) {
                done = true;
                break;
            }
            const LD dV = static_cast<LD>(kN2Density * (p[v].y - p[o].y));
            const LD to = k.Thickness(p[o].x);
            const LD tv = k.Thickness(p[v].x);
            LD S = 0;
            for (std::size_t u = 0; u < g; ++u)
                S += r.L[u] * (Circle<LD>(2 * (r.A[u] / 2 - to)) - Circle<LD>(2 * (r.A[u] / 2 - tv)));
            net = dV - S;
            scale = std::fabs(dV) + std::fabs(S);
            if (net >= 0)
                break;
        }
        if (done)
            break;
        r.B[g + 1] = 2.0 * (K(p[o].x) + k.Thickness(p[o].x));
        r.P[g + 1] = p[o].x;
        const double rbar = k.WgtAvgCapDiam(K(p[v].x), K(p[o].x)) / 2.0;
        const double pbar = k.WgtAvgRelPress(2.0 * rbar, F, f, bOffset);
        r.A[g] = 2.0 * (rbar + k.Thickness(pbar));
        r.L[g] = net / Circle<LD>(2.0 * rbar);
        r.Lscale[g] = scale / Circle<LD>(2.0 * rbar);
        ++g;
    }
    r.g = static_cast<int>(g);
    return !k.KernelFailed();
}

// A smooth mesoporous isotherm (cm³ STP/g): a BET-like film, a
// condensation step at `step` and a rise near saturation.
double Quantity(double x, double step)
{
    const double film = 120.0 * 20.0 * x / ((1.0 - x) * (1.0 + 19.0 * x));
    return std::min(film, 400.0) + 250.0 / (1.0 + std::exp(-(x - step) / 0.01));
}

std::vector<CZVPoint> Synthetic(int n, double step, bool desorption)
{
    std::vector<CZVPoint> points;
    for (int i = 0; i < n; ++i) {
        const double x = 0.05 + 0.945 * i / (n - 1);
        points.emplace_back(x, Quantity(x, desorption ? step - 0.05 : step));
    }
    if (desorption)
        std::reverse(points.begin(), points.end());
    return points;
}

std::vector<CZVPoint> MCM41(bool desorption)
{
    std::vector<CZVPoint> out;
    for (const halden::test::SIsothermPoint& p : halden::test::ReadMeasuredIsotherm("MCM-41 N2 77K.json"))
        if (p.bDes == desorption && p.p >= 0.05)
            out.emplace_back(p.p, p.q * 22.414);
    return out;
}

struct SCase {
    const char* name;
    std::vector<CZVPoint> points;
    bool desorption;
};

std::vector<SCase> Isotherms()
{
    std::vector<SCase> cases;
    cases.push_back({"MCM-41 adsorption", MCM41(false), false});
    cases.push_back({"MCM-41 desorption", MCM41(true), true});
    for (int n : {60, 300, 2000}) {
        cases.push_back({"synthetic adsorption", Synthetic(n, 0.4, false), false});
        cases.push_back({"synthetic desorption", Synthetic(n, 0.6, true), true});
    }
    return cases;
}

using LD = long double;

class BJHRunningSums : public ::testing::TestWithParam<int> {};

TEST_P(BJHRunningSums, ClassesAgreeWithTheDirectRecursion)
{
    const int method = GetParam();   // 0, 1, 2: the BJH corrections
    for (const SCase& c : Isotherms()) {
        SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(c.points.size()) + " points");
        std::unique_ptr<CBJHBaseReportType> type;
        if (c.desorption)
            type = NewType<CBJHDesReportType>(RC_BJH_DES);
        else
            type = NewType<CBJHAdReportType>(RC_BJH_ADS);
        type->SetCorrection(static_cast<WORD>(method));
        std::vector<CZVPoint> points = c.points;
        ASSERT_TRUE(type->PreparePoints(points));
        SBJHInput input;
        input.dDensity = kN2Density;
        input.strAdsorptive = CStr(u"N2");
        input.points = points;
        SBJHResult result(static_cast<WORD>(points.size()));
        ASSERT_TRUE(type->CalcPoreDistribution(input, result));

        const double F = type->GetPropertyFactor(input.strAdsorptive);
        const double f = type->GetFraction();
        SDirect<LD> exact;
        SDirect<double> direct;
        const bool bOffset = method == CBJHKernel::CORRECTION_OFFSET;
        if (method == CBJHKernel::CORRECTION_FILM) {
            ASSERT_TRUE(DirectFilm(*type, points, F, f, exact));
            ASSERT_TRUE(DirectFilm(*type, points, F, f, direct));
        } else {
            ASSERT_TRUE(DirectSimple(*type, points, F, f, bOffset, exact));
            ASSERT_TRUE(DirectSimple(*type, points, F, f, bOffset, direct));
        }
        ASSERT_EQ(result.classCount, exact.g);
        ASSERT_EQ(direct.g, exact.g);
        ASSERT_GT(exact.g, 3);
        // Each value within 1e-12 of the exact recursion, relative to the
        // value (a length: relative to the terms it is the difference of).
        LD worst = 0;
        LD worstDirect = 0;
        auto expect = [&](double value, LD exact, double direct, LD scale, const char* what, int k) {
            const LD size = std::max({std::fabs(exact), scale, 1e-300L});
            const LD error = std::fabs(static_cast<LD>(value) - exact) / size;
            EXPECT_LE(error, 1e-12L) << what << " " << k << ": " << value << " against "
                                     << static_cast<double>(exact);
            worst = std::max(worst, error);
            worstDirect = std::max(worstDirect, std::fabs(static_cast<LD>(direct) - exact) / size);
        };
        for (int k = 0; k < exact.g; ++k) {
            const std::size_t u = static_cast<std::size_t>(k);
            expect(result.A[u], exact.A[u], direct.A[u], 0, "A", k);
            expect(result.L[u], exact.L[u], direct.L[u], exact.Lscale[u], "L", k);
            expect(result.B[u], exact.B[u], direct.B[u], 0, "B", k);
            expect(result.P[u], exact.P[u], direct.P[u], 0, "P", k);
        }
        const std::size_t last = static_cast<std::size_t>(exact.g);
        expect(result.B[last], exact.B[last], direct.B[last], 0, "last B", exact.g);
        // And no farther from it than the direct form in double comes.
        EXPECT_LE(worst, std::max(worstDirect, 1e-14L));
    }
}

INSTANTIATE_TEST_SUITE_P(Corrections, BJHRunningSums, ::testing::Values(0, 1, 2));

// The first walk of the desorption branch's preparation as a removal of
// points one by one; the second walk and the closing row as in the program.
std::vector<CZVPoint> ErasingWalk(std::vector<CZVPoint> points)
{
    points[0].x = CBJHKernel::ClampRelPressure(points[0].x);
    CZVPoint cur = points[0];
    CZVPoint prev(0.0, 0.0);
    for (long i = 0; i < static_cast<long>(points.size()) - 1; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        points[k].x = CBJHKernel::ClampRelPressure(points[k].x);
        const CZVPoint next = points[k + 1];
        if ((next.x > cur.x || next.y > cur.y) && (cur.x > prev.x || cur.y > prev.y)) {
            points.erase(points.begin() + i);
            --i;
        }
        prev = cur;
        cur = next;
    }
    std::vector<CZVPoint> kept;
    CZVPoint last = points[0];
    for (const CZVPoint& pt : points) {
        if (pt.x > last.x || pt.y > last.y)
            continue;
        kept.push_back(pt);
        last = pt;
    }
    if (kept.size() > 1 && kept.back().x != 0.0 && kept.back().y != 0.0)
        kept.emplace_back(0.0, 0.0);
    return kept;
}

TEST(BJHDesorptionPoints, OneWalkKeepsWhatRemovingPointByPointKept)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> jitter(-0.02, 0.02);
    auto type = NewType<CBJHDesReportType>(RC_BJH_DES);
    for (int n : {2, 3, 5, 20, 200, 3000}) {
        for (int round = 0; round < 5; ++round) {
            // A falling branch from above the highest pressure, with bumps.
            std::vector<CZVPoint> points;
            for (int i = 0; i < n; ++i) {
                const double x = 1.001 - 0.9 * i / std::max(1, n - 1) + (round > 0 ? jitter(random) : 0.0);
                points.emplace_back(x, 500.0 * x + (round > 1 ? 400.0 * jitter(random) : 0.0));
            }
            const std::vector<CZVPoint> expected = ErasingWalk(points);
            std::vector<CZVPoint> actual = points;
            ASSERT_EQ(type->PreparePoints(actual), expected.size() > 1);
            if (expected.size() <= 1)
                continue;
            ASSERT_EQ(actual.size(), expected.size()) << n << " points, round " << round;
            for (std::size_t i = 0; i < actual.size(); ++i) {
                EXPECT_EQ(actual[i].x, expected[i].x) << i;
                EXPECT_EQ(actual[i].y, expected[i].y) << i;
            }
        }
    }
}

} // namespace bjh_running_sums
