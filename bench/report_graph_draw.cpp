// DrawGraph of a report graph with four curves of 10,000 points each, two
// of them smoothed, into a 1200 x 800 picture with the layout made once.
//
// Target: under 50 ms per pass.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/ui/App.h"
#include "platform/ui/Gdi.h"
#include "reports/model/ReportGraphData.h"
#include "reportui/graph/ReportGraphWin.h"

namespace {

// Times drawing a report graph of four synthetic curves into an off-screen bitmap. The graph takes
// its data from columns and the window takes the graph by pointer, so columns, graph and window
// are declared in that order and destroyed in reverse. Layout runs once before the loop; each pass
// then clears the picture, draws and reads one pixel.
constexpr int kPoints = 10000;

void DrawGraph(benchmark::State& state)
{
    // Qt reads this when it starts, so it is set before the window system; the final 0 keeps a
    // value already in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    platform::EnsureWindowSystem();
    // Held by unique_ptr so that the raw pointers given to the graph stay valid when the vector
    // grows.
    std::vector<std::unique_ptr<CDataSetColumn>> columns;
    auto column = [&](const std::vector<double>& v) {
        // The count is read before the push, so the ids run from 1 to 8 for the x and y columns of
        // four curves.
        columns.push_back(std::make_unique<CDataSetColumn>(static_cast<std::int32_t>(columns.size() + 1)));
        columns.back()->SetDoubles(v.data(), v.size());
        return columns.back().get();
    };
    CReportGraphData graph;
    graph.SetTitle(CStr(u"Isotherm Linear Plot"));
    graph.AddAxis(CRSGraphAxisData::kBottom, 1, CStr(u"Relative Pressure (p/p\u00B0)"));
    graph.AddAxis(CRSGraphAxisData::kLeft, 2, CStr(u"Quantity Adsorbed (cm\u00B3/g STP)"));
    graph.SetItemPlacement(4);
    for (int c = 0; c < 4; ++c) {
        std::vector<double> x(kPoints);
        std::vector<double> y(kPoints);
        for (int i = 0; i < kPoints; ++i) {
            // Runs from 0.001 to 0.999, so the factor 1 - p in the next formula never reaches
            // zero.
            const double p = 0.001 + 0.998 * i / (kPoints - 1);
            x[static_cast<std::size_t>(i)] = p;
            y[static_cast<std::size_t>(i)] = (c + 1) * 50.0 * p / ((1 - p) * (1 + 10 * p)) + std::sin(i * 0.01);
        }
        CRSGraphCurveData& curve = graph.AddCurve(CStr(u"Curve"), column(x), 1, column(y), 2);
        curve.SetCaption(CStr(c % 2 == 0 ? u"Smoothed" : u"Plain"));
        curve.SetBoolStyle(c < 2 ? 1 : 0);
        curve.SetDrawMode(c == 3 ? CRSGraphCurveData::kLineAndMarkers : CRSGraphCurveData::kLine);
        curve.SetColor(static_cast<std::int32_t>(RGB(60 * c, 0, 200 - 40 * c)));
    }
    CReportGraphWin window;
    window.Link(&graph);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, 1200, 800);
    dc.SelectObject(&bitmap);
    window.Layout(dc, CRect(0, 0, 1200, 800));
    for (auto _ : state) {
        dc.FillSolidRect(0, 0, 1200, 800, RGB(255, 255, 255));
        window.DrawGraph(dc);
        benchmark::DoNotOptimize(dc.GetPixel(600, 400));
    }
}
BENCHMARK(DrawGraph)->Unit(benchmark::kMillisecond);

} // namespace
