// Preparing a kernel model for a sample and the regularized fit, the fit
// checked against scipy.optimize.nnls on the same systems
// (tests/reports/dft/nnls_reference.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "DFTTestUtil.h"
#include "numerics/NumNNLS.h"
#include "reports/dft/DFTFit.h"
#include "support/TestSupport.h"

namespace {

std::vector<double> ScipyNNLS(const DoubleMatrix& A, const SDoubleArray& b)
{
    static int s_nCall = 0;
    const auto input = halden::test::HomeFolder() / ("system" + std::to_string(++s_nCall) + ".txt");
    {
        std::ofstream out(input);
        out.precision(17);
        out << A.GetRows() << ' ' << A.GetColumns() << '\n';
        for (DWORD i = 0; i < A.GetRows(); ++i) {
            for (DWORD j = 0; j < A.GetColumns(); ++j)
                out << A(i, j) << ' ';
            out << b[i] << '\n';
        }
    }
    const char* source = std::getenv("HALDEN_TEST_SOURCE");
    int status = -1;
    const std::string text = halden::test::RunPythonScript(
        {std::string(source != nullptr ? source : "tests") + "/reports/dft/nnls_reference.py", input.string()}, &status);
    EXPECT_EQ(status, 0) << text;
    std::vector<double> x;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        x.push_back(std::strtod(line.c_str(), nullptr));
    return x;
}

// A prepared model over a Langmuir kernel and the isotherm of a known
// distribution (areas per class), measured at every kernel pressure.
std::shared_ptr<CDFTModel> Prepared(const dfttest::ModelFields& f, const std::vector<double>& areas)
{
    auto model = std::make_shared<CDFTModel>();
    dfttest::Load(*model, f);
    EXPECT_TRUE(model->m_status.IsOK());
    std::vector<SDFTPoint> points;
    for (std::size_t i = 0; i < f.pressures.size(); ++i) {
        double q = 0.0;
        for (std::size_t j = 0; j < areas.size(); ++j)
            q += model->Kernel(i, j) * areas[j];
        points.push_back({f.pressures[i], q});
    }
    EXPECT_TRUE(model->PrepareForSample(points).IsOK());
    return model;
}

std::vector<double> KnownAreas(std::size_t m)
{
    std::vector<double> areas(m, 0.0);
    for (std::size_t j = 0; j < m; ++j) {
        const double t = (static_cast<double>(j) - 8.0) / 3.0;
        areas[j] = 50.0 * std::exp(-t * t);
    }
    areas[2] = 0.0;
    areas[m - 1] = 12.0;
    return areas;
}

TEST(DFTFitTest, RecoversAKnownDistributionWithoutSmoothing)
{
    const auto f = dfttest::LangmuirModel(60, 20);
    const auto areas = KnownAreas(20);
    auto model = Prepared(f, areas);
    ASSERT_EQ(model->m_usedWidths.m_nUsed, 20);
    CDFTResult result;
    CDFTFit fit(result, model, 0.0);
    ASSERT_TRUE(fit.IsOK());
    const double largest = *std::max_element(areas.begin(), areas.end());
    ASSERT_EQ(result.m_width.size(), 20u);
    for (std::size_t j = 0; j < 20; ++j) {
        EXPECT_NEAR(result.m_incArea[j], areas[j], 1e-6 * largest) << j;
        // Slit pores: W a / 2 x 1e-4.
        EXPECT_DOUBLE_EQ(result.m_incVolume[j], f.widths[j] * result.m_incArea[j] / 2.0 * 1e-4);
    }
    EXPECT_EQ(result.m_fitPressure.size(), 60u);
    EXPECT_LT(result.GetFitStdDev(), 1e-9);

    auto cylinders = f;
    cylinders.id.SetChoices(0, 1);
    auto cylModel = Prepared(cylinders, areas);
    CDFTResult cylResult;
    ASSERT_TRUE(CDFTFit(cylResult, cylModel, 0.0).IsOK());
    for (std::size_t j = 0; j < 20; ++j)
        EXPECT_DOUBLE_EQ(cylResult.m_incVolume[j], f.widths[j] * cylResult.m_incArea[j] / 4.0 * 1e-4);
}

TEST(DFTFitTest, SmoothedSystemAgreesWithScipy)
{
    struct Case {
        std::size_t n, m;
        double weight;
        double noise;
        // Well-posed systems have one solution: compare it. The others are
        // so ill-conditioned that very different x give nearly the same
        // residual: compare the residual. There the solver's rank test
        // refuses columns that are nearly dependent on the chosen ones
        // (tolerance 1e-7), so the fit may end a fraction of a percent above
        // the exact minimum that scipy reaches.
        bool solution;
    };
    // The Langmuir kernels are ill-conditioned: neighbouring columns differ
    // by a factor 2 in pressure only.
    for (const Case c : {Case{60, 20, 0.0316, 0.0, true}, Case{60, 20, 0.0316, 1e-3, true},
                         Case{60, 20, 1e-5, 1e-3, false}, Case{40, 30, 0.316, 0.0, true},
                         Case{25, 24, 0.0, 1e-2, false}, Case{60, 20, 3.16, 0.0, true},
                         Case{60, 20, 0.0, 1e-3, false}}) {
        const auto f = dfttest::LangmuirModel(c.n, c.m);
        auto areas = KnownAreas(c.m);
        auto model = Prepared(f, areas);
        for (std::size_t i = 0; i < model->m_measured.size(); ++i)
            model->m_measured[i] *= 1.0 + c.noise * std::sin(3.0 * static_cast<double>(i));
        DoubleMatrix A;
        SDoubleArray b;
        CDFTFit::BuildSystem(*model, c.weight, A, b);
        const DWORD smoothing = c.weight != 0.0 ? static_cast<DWORD>(c.m - 2) : 0;
        ASSERT_EQ(A.GetRows(), c.n + smoothing);
        if (smoothing != 0) {
            // Rows d, -2d, d whose squares add up to w^2 times the data's.
            double data = 0.0, smooth = 0.0;
            for (DWORD i = 0; i < A.GetRows(); ++i)
                for (DWORD j = 0; j < A.GetColumns(); ++j)
                    (i < c.n ? data : smooth) += A(i, j) * A(i, j);
            EXPECT_NEAR(smooth, c.weight * c.weight * data, 1e-9 * smooth);
            EXPECT_EQ(A(static_cast<DWORD>(c.n), 1), -2.0 * A(static_cast<DWORD>(c.n), 0));
        }
        const std::vector<double> reference = ScipyNNLS(A, b);
        ASSERT_EQ(reference.size(), c.m);
        CDFTResult result;
        CDFTFit fit(result, model, c.weight);
        ASSERT_TRUE(fit.IsOK());
        if (!c.solution) {
            auto residual = [&](auto&& value) {
                double sum = 0.0;
                for (DWORD i = 0; i < A.GetRows(); ++i) {
                    double r = -b[i];
                    for (DWORD j = 0; j < A.GetColumns(); ++j)
                        r += A(i, j) * value(j);
                    sum += r * r;
                }
                return std::sqrt(sum);
            };
            const double ours = residual([&](DWORD j) { return result.m_incArea[j]; });
            const double theirs = residual([&](DWORD j) { return reference[j]; });
            double norm = 0.0;
            for (DWORD i = 0; i < b.GetCount(); ++i)
                norm += b[i] * b[i];
            EXPECT_LE(ours, 1.01 * theirs + 1e-9 * std::sqrt(norm)) << c.weight << " " << c.noise;
            EXPECT_LT(ours, 1e-2 * std::sqrt(norm));
            continue;
        }
        const double largest = std::max(1.0, *std::max_element(reference.begin(), reference.end()));
        for (std::size_t j = 0; j < c.m; ++j)
            EXPECT_NEAR(result.m_incArea[j], reference[j], 1e-6 * largest) << c.weight << " " << j;
    }
}

// The solver with the fit's settings on regularised pore-filling kernels
// (the sizes of real kernels, smoothing rows of several weights) whose
// sample distribution has gaps and noise, so that columns leave the
// unconstrained start and enter and leave again in the iterations. Where
// the columns are independent enough, the solver works on the normal
// equations: on well-posed systems its answer is scipy's within 1e-6 of the
// largest entry. On nearly singular ones (very weak smoothing, or none) it
// hands over to the thin QR to go on to the optimum, within 1 % of scipy's
// residual.
TEST(DFTFitTest, SolverPathsAgreeWithScipyAsColumnsEnterAndLeave)
{
    struct Case {
        DWORD n, m;
        double weight;
        double noise;
        bool normalEquations;
        bool solution;   // well-posed: compare x, not only the residual
    };
    int entering = 0;
    int leaving = 0;
    for (const Case c : {Case{60, 40, 0.1, 1e-2, true, true}, Case{120, 60, 0.01, 0.0, true, true},
                         Case{40, 80, 1.0, 5e-3, true, true}, Case{77, 60, 1e-4, 1e-3, false, false},
                         Case{30, 12, 0.0, 1e-3, false, false}}) {
        SCOPED_TRACE(::testing::Message() << c.n << " x " << c.m << " w " << c.weight);
        const DWORD s = c.weight != 0.0 ? c.m - 2 : 0;
        DoubleMatrix A(c.n + s, c.m);
        A.Fill(0.0);
        SDoubleArray b(c.n + s);
        b.Fill(0.0);
        double sum = 0.0;
        for (DWORD i = 0; i < c.n; ++i) {
            const double p = std::pow(10.0, -6.0 + 6.0 * i / (c.n - 1));
            double q = 0.0;
            for (DWORD j = 0; j < c.m; ++j) {
                const double width = 3.5 * std::pow(300.0, static_cast<double>(j) / (c.m - 1));
                const double filled = 1.0 / (1.0 + std::pow(std::exp(-40.0 / width) / p, 4.0));
                const double value = width * 1e-2 * (0.05 + filled);
                A(i, j) = value;
                sum += value * value;
                // Two peaks with an empty band between them and nothing
                // above: the unconstrained solution swings negative there.
                const double u = static_cast<double>(j) / c.m;
                const double area = std::exp(-std::pow((u - 0.25) / 0.06, 2)) + 0.6 * std::exp(-std::pow((u - 0.6) / 0.04, 2));
                q += value * area;
            }
            b[i] = q * (1.0 + c.noise * std::sin(7.0 * i));
        }
        const double d = c.weight * std::sqrt(sum / ((c.m - 2) * 6.0));
        for (DWORD k = 0; k < s; ++k) {
            A(c.n + k, k) = d;
            A(c.n + k, k + 1) = -2.0 * d;
            A(c.n + k, k + 2) = d;
        }
        double largestB = 0.0;
        for (double v : b)
            largestB = std::max(largestB, v);
        CNumNNLS solver(A, b);
        solver.SetTolerance(CDFTFit::kTolerance);
        solver.SetMaxIterations(CDFTFit::kMaxIterations);
        solver.SetSolveUnconstrainedFirst(1);
        solver.SetGradientTolerance(CDFTFit::kDualFactor * largestB);
        std::vector<std::string> log;
        solver.SetProgress([](const char* text, void* user) { static_cast<std::vector<std::string>*>(user)->emplace_back(text); },
                           &log, 2);
        const SDoubleArray x = solver.GetSolution();
        EXPECT_EQ(solver.SolvedOnNormalEquations(), c.normalEquations);
        EXPECT_FALSE(solver.StoppedAtIterationLimit());
        for (const std::string& text : log) {
            entering += text.rfind("add", 0) == 0 ? 1 : 0;
            leaving += text.rfind("remove", 0) == 0 ? 1 : 0;
        }
        const std::vector<double> reference = ScipyNNLS(A, b);
        ASSERT_EQ(reference.size(), c.m);
        auto residual = [&](auto&& value) {
            double total = 0.0;
            for (DWORD i = 0; i < A.GetRows(); ++i) {
                double r = -b[i];
                for (DWORD j = 0; j < A.GetColumns(); ++j)
                    r += A(i, j) * value(j);
                total += r * r;
            }
            return std::sqrt(total);
        };
        const double ours = residual([&](DWORD j) { return x[j]; });
        const double theirs = residual([&](DWORD j) { return reference[j]; });
        EXPECT_LE(ours, 1.01 * theirs);
        if (!c.solution)
            continue;
        const double largest = *std::max_element(reference.begin(), reference.end());
        for (DWORD j = 0; j < c.m; ++j)
            EXPECT_NEAR(x[j], reference[j], 1e-6 * largest) << j;
    }
    // The iterations move columns both ways (the unconstrained start drops
    // many more, without a report).
    EXPECT_GE(entering, 5);
    EXPECT_GE(leaving, 1);
}

TEST(DFTFitTest, NoModelOrUnusableModelFails)
{
    CDFTResult result;
    CDFTFit none(result, nullptr, 0.0);
    EXPECT_EQ(none.GetStatus().GetKind(), 0);
    EXPECT_EQ(none.GetStatus().GetCode(), 0);
    auto broken = std::make_shared<CDFTModel>();
    broken->m_status.Set(0, 1);
    CDFTFit bad(result, broken, 0.0);
    EXPECT_EQ(bad.GetStatus().GetCode(), 3);
    EXPECT_FALSE(bad.IsOK());
    EXPECT_TRUE(DFTFitErrorText(bad.GetStatus(), u"m").GetLength() > 0);
    ResultCode ok;
    ok.SetSuccess();
    EXPECT_EQ(DFTFitErrorText(ok, u"m").GetLength(), 0);
    ResultCode other;
    other.Set(0, 7);
    EXPECT_EQ(DFTFitErrorText(other, u"m").GetLength(), 0);
}

// A pore-size model whose class j is full (density far above the
// threshold) from pressure fillAt[j] on and empty below.
struct StepModel {
    dfttest::ModelFields f;
    StepModel(const std::vector<double>& pressures, const std::vector<double>& fillAt)
    {
        f.pressures = pressures;
        f.threshold = 0.01;
        for (std::size_t j = 0; j < fillAt.size(); ++j)
            f.widths.push_back(10.0 * static_cast<double>(j + 1));
        for (double p : pressures)
            for (std::size_t j = 0; j < fillAt.size(); ++j)
                f.kernel.push_back(p >= fillAt[j] ? f.widths[j] * 1e-4 * 647.0 / 2.0 : 0.001);
    }
};

std::vector<SDFTPoint> Isotherm(double low, double high)
{
    std::vector<SDFTPoint> points;
    for (int k = 0; k <= 10; ++k) {
        const double p = low + (high - low) * k / 10.0;
        points.push_back({p, 100.0 * p});
    }
    return points;
}

TEST(DFTPrepareTest, ClassesFollowTheMeasuredRange)
{
    const std::vector<double> pressures = {0.01, 0.05, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9};
    const std::vector<double> fillAt = {0.0, 0.0, 0.15, 0.25, 0.35, 0.45, 0.55, 0.65, 0.75, 0.85, 0.95, 0.99};
    StepModel step(pressures, fillAt);
    CDFTModel model;
    dfttest::Load(model, step.f);
    ASSERT_TRUE(model.m_status.IsOK());
    // Measured from 0.05 to 0.7: classes 0 and 1 are full at 0.05 already,
    // class 7 (fills at 0.65) is the last filled at 0.7.
    ASSERT_TRUE(model.PrepareForSample(Isotherm(0.05, 0.7)).IsOK());
    EXPECT_EQ(model.m_usedPressures.m_nFirst, 1);
    EXPECT_EQ(model.m_usedPressures.m_nLast, 8);
    EXPECT_EQ(model.m_usedPressures.m_nUsed, 8);
    EXPECT_EQ(model.m_usedWidths.m_nFirst, 2);
    EXPECT_EQ(model.m_usedWidths.m_nLast, 7);
    // Classes up to last + 2 and the last class.
    EXPECT_EQ(model.m_usedWidths.m_nUsed, 11);
    EXPECT_FALSE(model.m_usedWidths.IsUsed(10));
    EXPECT_TRUE(model.m_usedWidths.IsUsed(11));
    EXPECT_NEAR(model.m_measured[3], 20.0, 1e-9);
    EXPECT_EQ(model.m_measured[0], 0.0);

    // The kernel's first pressure inside the data: first class 0.
    ASSERT_TRUE(model.PrepareForSample(Isotherm(0.01, 0.7)).IsOK());
    EXPECT_EQ(model.m_usedPressures.m_nFirst, 0);
    EXPECT_EQ(model.m_usedWidths.m_nFirst, 0);

    // No kernel pressure inside the data; no points at all.
    EXPECT_FALSE(model.PrepareForSample(Isotherm(0.91, 0.95)).IsOK());
    EXPECT_EQ(model.m_status.GetCode(), 1);
    EXPECT_FALSE(model.PrepareForSample({}).IsOK());
}

TEST(DFTPrepareTest, FirstEqualLastAtZeroMovesLastUp)
{
    // Nothing fills inside the range but class 0: the threshold test stops
    // at class 1 with last = 0.
    StepModel step({0.01, 0.1, 0.2, 0.3}, {0.0, 0.9, 0.9, 0.9});
    CDFTModel model;
    dfttest::Load(model, step.f);
    ASSERT_TRUE(model.PrepareForSample(Isotherm(0.01, 0.3)).IsOK());
    EXPECT_EQ(model.m_usedWidths.m_nFirst, 0);
    EXPECT_EQ(model.m_usedWidths.m_nLast, 1);
}

TEST(DFTPrepareTest, VolumeAlreadyFilledGoesBelowTheRange)
{
    const std::vector<double> pressures = {0.01, 0.05, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9};
    const std::vector<double> fillAt = {0.0, 0.0, 0.15, 0.25, 0.35, 0.45, 0.55, 0.65, 0.75, 0.85, 0.95, 0.99};
    StepModel step(pressures, fillAt);
    std::vector<double> areas = {3.0, 5.0, 1.0, 2.0, 4.0, 1.0, 2.0, 3.0, 0.0, 0.0, 0.0, 0.0};
    auto model = std::make_shared<CDFTModel>();
    dfttest::Load(*model, step.f);
    std::vector<SDFTPoint> points;
    for (std::size_t i = 1; i <= 8; ++i) {
        double q = 0.0;
        for (std::size_t j = 0; j < areas.size(); ++j)
            q += model->Kernel(i, j) * areas[j];
        points.push_back({pressures[i], q});
    }
    ASSERT_TRUE(model->PrepareForSample(points).IsOK());
    ASSERT_EQ(model->m_usedWidths.m_nFirst, 2);
    CDFTResult result;
    ASSERT_TRUE(CDFTFit(result, model, 0.0).IsOK());
    EXPECT_TRUE(result.m_bVolumeBelow);
    const double below = model->AreaToVolume(result.m_incArea.empty() ? 0.0 : 0.0, 0);
    EXPECT_EQ(below, 0.0);
    // Classes 0 and 1 are full at every measured pressure: together they
    // hold the volume of the 3 + 5 m2 (their split is not determined).
    EXPECT_GT(result.m_dVolumeBelow, 0.0);
    EXPECT_DOUBLE_EQ(result.m_cumVolume.front(), result.m_dVolumeBelow + result.m_incVolume.front());
    EXPECT_EQ(result.m_width.front(), 30.0);
    EXPECT_EQ(result.m_width.size(), 6u);
    // Classes above last (8 to 9, and 11) are used: their area is the tail.
    EXPECT_TRUE(result.m_bAreaAbove);
    EXPECT_NEAR(result.GetTotalArea(), result.GetCumulativeArea() + result.m_dAreaAbove, 1e-12);
}

TEST(DFTPrepareTest, SurfaceEnergyModelUsesEveryClassAndHasNoVolumeTail)
{
    auto f = dfttest::LangmuirModel(30, 8);
    f.id.SetKind(1);
    auto model = Prepared(f, {1, 2, 3, 4, 3, 2, 1, 0});
    EXPECT_EQ(model->m_usedWidths.m_nFirst, 0);
    EXPECT_EQ(model->m_usedWidths.m_nLast, 7);
    EXPECT_EQ(model->m_usedWidths.m_nUsed, 8);
    EXPECT_EQ(model->KernelDensity(3, 3), 0.0);
    CDFTResult result;
    ASSERT_TRUE(CDFTFit(result, model, 0.0).IsOK());
    EXPECT_FALSE(result.m_bVolumeBelow);
    EXPECT_FALSE(result.m_bAreaAbove);
    EXPECT_DOUBLE_EQ(result.m_cumVolume.front(), result.m_incVolume.front());
}

TEST(DFTResultTest, StatisticsFollowTheirFormulas)
{
    CDFTResult result;
    result.m_fitMeasured = {1.0, 2.0, 0.1, 0.1, 0.0, 3.0};
    result.m_fitModel = {1.0, 1.5, 1.5, -1.0, 0.0, 3.5};
    result.m_fitPressure.resize(6);
    EXPECT_EQ(result.GetRelativeError(0), 0.0);
    EXPECT_DOUBLE_EQ(result.GetRelativeError(1), 0.25);
    EXPECT_EQ(result.GetRelativeError(2), -9.999999);
    EXPECT_EQ(result.GetRelativeError(3), 9.999999);
    EXPECT_EQ(result.GetRelativeError(4), 0.0);
    EXPECT_DOUBLE_EQ(result.GetRelativeError(5), -0.5 / 3.0);
    const double sum = 0.25 + 1.96 + 1.21 + 0.25;
    EXPECT_DOUBLE_EQ(result.GetFitStdDev(), std::sqrt(sum / 6.0));
    EXPECT_EQ(CDFTResult().GetFitStdDev(), 0.0);

    SDoubleArray x(5);
    const double values[5] = {1.0, 4.0, 2.0, 0.0, 3.0};
    x.Assign(5, values);
    // Second differences -5, 0, 5.
    EXPECT_DOUBLE_EQ(CDFTFit::Roughness(x), std::sqrt(50.0 / 3.0));

    result.m_width = {10.0, 20.0, 40.0};
    result.m_incArea = {1.0, 2.0, 3.0};
    result.m_incVolume = {0.1, 0.2, 0.3};
    result.m_cumArea = {1.0, 3.0, 6.0};
    result.m_cumVolume = {0.1, 0.3, 0.6};
    EXPECT_DOUBLE_EQ(result.GetQuantity(CDFTResult::AreaPerWidth, 0), 0.1);
    EXPECT_DOUBLE_EQ(result.GetQuantity(CDFTResult::AreaPerWidth, 1), 2.0 / 15.0);
    EXPECT_DOUBLE_EQ(result.GetQuantity(CDFTResult::VolumePerWidth, 2), 0.3 / 20.0);
    EXPECT_DOUBLE_EQ(result.GetQuantity(CDFTResult::AreaPerLogWidth, 1), 2.0 / std::log10(2.0));
    EXPECT_DOUBLE_EQ(result.GetQuantity(CDFTResult::VolumePerLogWidth, 0), 0.1 / std::log10(2.0));
    EXPECT_EQ(result.GetQuantity(CDFTResult::CumulativeArea, 2), 6.0);
    EXPECT_EQ(result.GetQuantity(8, 1), 0.0);
    EXPECT_EQ(result.GetQuantity(CDFTResult::CumulativeArea, 3), 0.0);
}

} // namespace

namespace dft_long_isotherm {

// The measured values at the pressures through every point of the isotherm
// (scipy's Akima interpolation).
std::vector<double> AkimaThroughEveryPoint(const std::vector<SDFTPoint>& points, const std::vector<double>& at)
{
    const auto table = halden::test::HomeFolder() / ("isotherm" + std::to_string(points.size()) + ".txt");
    const auto wanted = halden::test::HomeFolder() / ("pressures" + std::to_string(points.size()) + ".txt");
    {
        std::ofstream out(table);
        out.precision(17);
        for (const SDFTPoint& point : points)
            out << point.p << ' ' << point.q << '\n';
        std::ofstream pressures(wanted);
        pressures.precision(17);
        for (double p : at)
            pressures << p << '\n';
    }
    const char* source = std::getenv("HALDEN_TEST_SOURCE");
    int status = -1;
    const std::string text = halden::test::RunPythonScript(
        {std::string(source != nullptr ? source : "tests") + "/reports/dft/akima_reference.py", table.string(),
         wanted.string()},
        &status);
    EXPECT_EQ(status, 0) << text;
    std::vector<double> values;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        values.push_back(std::strtod(line.c_str(), nullptr));
    return values;
}

// An isotherm of more points than the interpolator keeps, reaching past the
// kernel's pressures at both ends: its fit is that of the same isotherm with
// every point used (the measured values at the kernel pressures through all
// of them), and its used pressures reach the kernel's highest.
TEST(DFTLongIsotherm, FitEqualsTheFitThroughEveryPoint)
{
    const dfttest::ModelFields f = dfttest::LangmuirModel(120, 14);
    const std::vector<double> areas = KnownAreas(14);
    for (std::size_t n : {6000u, 18000u}) {
        SCOPED_TRACE(std::to_string(n) + " points");
        auto model = std::make_shared<CDFTModel>();
        dfttest::Load(*model, f);
        ASSERT_TRUE(model->m_status.IsOK());
        std::vector<SDFTPoint> points;
        for (const double p : dfttest::Geometric(5e-7, 0.995, n)) {
            double q = 0.0;
            for (std::size_t j = 0; j < areas.size(); ++j) {
                const double half = 1e-5 * std::pow(2.0, static_cast<double>(j));
                q += 0.2 * p / (p + half) * areas[j];
            }
            points.push_back({p, q});
        }
        ASSERT_TRUE(model->PrepareForSample(points).IsOK());
        EXPECT_EQ(model->m_usedPressures.m_nFirst, 0);
        EXPECT_EQ(model->m_usedPressures.m_nLast, 119);
        EXPECT_EQ(model->m_usedPressures.m_nUsed, 120);

        auto every = std::make_shared<CDFTModel>(*model);
        const std::vector<double> measured = AkimaThroughEveryPoint(points, f.pressures);
        ASSERT_EQ(measured.size(), f.pressures.size());
        every->m_measured = measured;
        double worstMeasured = 0.0;
        for (std::size_t i = 0; i < measured.size(); ++i)
            worstMeasured = std::max(worstMeasured, std::fabs(model->m_measured[i] - measured[i]) / measured[i]);
        EXPECT_LE(worstMeasured, 1e-7);

        // The smoothed fits, as the report runs them (the unsmoothed fit of
        // this kernel magnifies the interpolations' difference of a few
        // 1e-8 a thousandfold).
        for (double weight : {0.01, 0.1}) {
            CDFTResult thinned;
            CDFTResult reference;
            ASSERT_TRUE(CDFTFit(thinned, model, weight).IsOK());
            ASSERT_TRUE(CDFTFit(reference, every, weight).IsOK());
            ASSERT_EQ(thinned.m_incArea.size(), reference.m_incArea.size());
            double largest = 0.0;
            for (double a : reference.m_incArea)
                largest = std::max(largest, std::fabs(a));
            ASSERT_GT(largest, 0.0);
            for (std::size_t k = 0; k < reference.m_incArea.size(); ++k) {
                EXPECT_EQ(thinned.m_width[k], reference.m_width[k]);
                EXPECT_NEAR(thinned.m_incArea[k], reference.m_incArea[k], 1e-6 * largest) << "weight " << weight << ", class " << k;
                EXPECT_NEAR(thinned.m_incVolume[k], reference.m_incVolume[k], 1e-6 * std::fabs(reference.m_cumVolume.back()))
                    << "weight " << weight << ", class " << k;
            }
            EXPECT_NEAR(thinned.GetTotalArea(), reference.GetTotalArea(), 1e-6 * reference.GetTotalArea());
        }
    }
}

} // namespace dft_long_isotherm
