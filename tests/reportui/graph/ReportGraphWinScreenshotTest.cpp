// A report graph window painted headless: a linear and a logarithmic axis,
// a line curve, a marker curve with point labels, a bar curve, a function
// overlay, a legend right of the plot and a data cursor with its read-outs.
#include <gtest/gtest.h>

#include <QImage>

#include "../ReportUiTest.h"
#include "reports/model/ReportGraphData.h"
#include "reportui/graph/ReportGraphWin.h"

// Fills a graph model from columns the test holds, opens a window on it, clicks once inside the
// plot and saves a picture. The picture is read back from disk and judged by counting pixels of
// three exact colours, so the result depends on the drawing as well as on the cursor state.
// Columns and graph are declared before the window and therefore outlive it. The model is complete
// before the window is created.
TEST_F(ReportUiTest, ReportGraphWindowScreenshot)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, u"TestFrame", u"Graph", WS_OVERLAPPED, CRect(0, 0, 840, 660), nullptr, 0));
    parent.ShowWindow(SW_SHOW);
    std::vector<std::unique_ptr<CDataSetColumn>> columns;
    // Columns are held through pointers, so references handed out earlier stay valid when the
    // vector grows. Ids count from 1. Where two calls stand in one argument list, C++ leaves open
    // which runs first, so the curves go by pointer and not by id order.
    auto numbers = [&](const std::vector<double>& v) -> CDataSetColumn& {
        columns.push_back(std::make_unique<CDataSetColumn>(static_cast<std::int32_t>(columns.size() + 1)));
        columns.back()->SetDoubles(v.data(), v.size());
        return *columns.back();
    };
    CReportGraphData graph;
    graph.SetRect({0, 0, 829, 619}, false);
    graph.SetTitle(CStr(u"Isotherm Log Plot"));
    graph.SetSubTitle(CStr(u"Sample: Alumina 1\nAdsorptive: N2 at 77.3 K"));
    graph.AddAxis(CRSGraphAxisData::kBottom, 1, CStr(u"Relative Pressure (p/p\u00B0)"));
    graph.AddAxis(CRSGraphAxisData::kLeft, 2, CStr(u"Quantity Adsorbed (cm\u00B3/g STP)"));
    CRSGraphAxisData& logAxis = graph.AddAxis(CRSGraphAxisData::kRight, 3, CStr(u"Pore Volume (cm\u00B3/g)"));
    logAxis.DisableScaleOption();
    graph.GetAxis(2)->SetMajorGrid(2);

    std::vector<double> p;
    std::vector<double> q;
    std::vector<double> v;
    for (int i = 0; i < 25; ++i) {
        // x runs from 0.02 to 0.02 + 0.038 * 24 = 0.932, so 1 - x stays above zero in the divisor
        // below.
        const double x = 0.02 + 0.038 * i;
        p.push_back(x);
        q.push_back(60.0 * x / ((1 - x) * (1 + 20 * x)) * 21.0 / (1 + x));
        v.push_back(0.001 * std::pow(10.0, 2.5 * x));
    }
    CRSGraphCurveData& line = graph.AddCurve(CStr(u"Adsorption"), &numbers(p), 1, &numbers(q), 2);
    line.SetColor(static_cast<std::int32_t>(RGB(200, 0, 0)));
    line.SetDrawMode(CRSGraphCurveData::kLine);
    line.SetBoolStyle(1);

    std::vector<double> mp{0.1, 0.3, 0.5, 0.7, 0.9};
    std::vector<double> mq{40, 55, 70, 95, 160};
    CRSGraphCurveData& markers = graph.AddCurve(CStr(u"Desorption"), &numbers(mp), 1, &numbers(mq), 2);
    markers.SetDrawMode(CRSGraphCurveData::kMarkers);
    markers.SetMarker(5);
    markers.SetColor(static_cast<std::int32_t>(RGB(0, 0, 200)));
    // The fifth column, after two for each curve so far, holds one text for each of the five
    // markers.
    columns.push_back(std::make_unique<CDataSetColumn>(static_cast<std::int32_t>(columns.size() + 1)));
    for (const char16_t* t : {u"A", u"B", u"C", u"D", u"E"})
        columns.back()->AppendString(CStr(t));
    markers.SetDataSet(CRSGraphCurveData::kLabelSlot, columns.back().get(), 0);
    markers.SetSizeStyle(2);

    std::vector<double> bp{0.15, 0.35, 0.55, 0.75};
    std::vector<double> bv{0.002, 0.01, 0.05, 0.02};
    // The bars use axis 3: heights from 0.002 to 0.05 would vanish against the quantities on axis
    // 2, which reach 160.
    CRSGraphCurveData& bars = graph.AddCurve(CStr(u"Pore Volume"), &numbers(bp), 1, &numbers(bv), 3);
    bars.SetDrawMode(CRSGraphCurveData::kBars);
    bars.SetIntStyle(static_cast<std::int32_t>(RGB(120, 200, 120)));
    bars.SetDefaultHatch(0);
    bars.SetHatch(HS_FDIAGONAL);

    CRSGraphOverlayData& fit = graph.AddLineOverlay(150.0, 10.0, 1, 2);
    fit.SetColor(static_cast<std::int32_t>(RGB(0, 140, 0)));
    fit.SetPenStyle(PS_DASH);
    graph.SetItemPlacement(4);
    graph.UpdateAxes();

    CReportGraphWin window;
    ASSERT_TRUE(window.CreateWindow(&graph, &parent));
    platform::PumpMessages();
    const CRect plot = window.GetPlotRect();
    ASSERT_GT(plot.Width(), 300);
    // Multiplying comes first because this is integer arithmetic: a width of 600 gives 240, while
    // 2 / 5 alone would be 0.
    const int x = plot.left + plot.Width() * 2 / 5;
    const int y = plot.top + plot.Height() / 2;
    window.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(static_cast<unsigned>(x), static_cast<unsigned>(y)));
    window.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(static_cast<unsigned>(x), static_cast<unsigned>(y)));
    ASSERT_TRUE(window.GetCursor(0).bShown);
    platform::PumpMessages();
    window.UpdateWindow();
    Screenshot(&window, "report-graph-window.png");

    const std::filesystem::path shot = halden::test::HomeFolder() / "report-graph-window.png";
    QImage image(QString::fromStdString(shot.string()));
    ASSERT_FALSE(image.isNull());
    // The read-out boxes are pale yellow; the curves red, blue and green.
    int yellow = 0;
    int red = 0;
    int blue = 0;
    for (int j = 0; j < image.height(); ++j)
        for (int i = 0; i < image.width(); ++i) {
            const QRgb c = image.pixel(i, j);
            // Each comparison adds 1 or 0. Only exact matches count, so blended edge pixels are
            // left out and the limits below are floors, not expected totals.
            yellow += qRed(c) == 255 && qGreen(c) == 255 && qBlue(c) == 128;
            red += qRed(c) == 200 && qGreen(c) == 0 && qBlue(c) == 0;
            blue += qRed(c) == 0 && qGreen(c) == 0 && qBlue(c) == 200;
        }
    EXPECT_GT(yellow, 100);
    EXPECT_GT(red, 100);
    EXPECT_GT(blue, 50);
}
