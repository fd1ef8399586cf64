/*
 * Gives drawing tests an in-memory picture and hides the steps needed to get a curve onto it.
 * SetUp prepares the white bitmap, Axes builds two scaled axes, Curve builds a curve with its
 * columns, and Drawer joins the curve to those axes. Axes therefore has to run before Drawer. The
 * fixture owns the axes, columns and curves for the length of a test, and the tests judge the
 * result by reading pixels back.
 */
#pragma once
// A graph fixture: a white 800 x 600 picture, a bottom and a left axis
// placed on a fixed plot rectangle, and columns for curves.
#include <memory>
#include <vector>

#include "../ReportUiTest.h"
#include "reports/model/RSGraphAxisData.h"
#include "reports/model/RSGraphCurveData.h"
#include "reportui/graph/GraphAxisDrawer.h"
#include "reportui/graph/GraphCurveDrawer.h"

class GraphFixture : public ReportUiTest {
protected:
    // Device coordinates with y growing downwards, so kBottom is the larger number. The plot is
    // 600 pixels wide and 400 high.
    static constexpr int kLeft = 100;
    static constexpr int kBottom = 500;
    static constexpr int kRight = 700;
    static constexpr int kTop = 100;

    void SetUp() override
    {
        ReportUiTest::SetUp();
        m_dc.CreateCompatibleDC(nullptr);
        m_bitmap.CreateCompatibleBitmap(&m_dc, 800, 600);
        m_dc.SelectObject(&m_bitmap);
        m_dc.FillSolidRect(0, 0, 800, 600, RGB(255, 255, 255));
    }
    // Fixed axes: x from x0 to x1, y from y0 to y1.
    void Axes(double x0, double x1, double y0, double y1, bool bLogY = false)
    {
        // Another call replaces both axis drawers, so curve drawers made earlier must be dropped
        // first: they were given raw pointers to the old ones.
        m_xAxis = std::make_unique<CRSGraphAxisData>(CRSGraphAxisData::kBottom, 1);
        m_yAxis = std::make_unique<CRSGraphAxisData>(CRSGraphAxisData::kLeft, 2);
        m_xAxis->SetAutoScale(false, false);
        m_xAxis->SetRange(x0, x1);
        m_yAxis->SetAutoScale(false, false);
        m_yAxis->SetRange(y0, y1);
        if (bLogY)
            m_yAxis->DisableScaleOption();
        m_x = std::make_unique<CGraphAxisDrawer>(*m_xAxis);
        m_y = std::make_unique<CGraphAxisDrawer>(*m_yAxis);
        // Two passes, so that the second measurement runs with the plot rectangle already set by
        // the first.
        for (auto* axis : {m_x.get(), m_y.get()})
            for (int pass = 0; pass < 2; ++pass) {
                bool a = false;
                bool b = false;
                axis->Measure(m_dc, kRight - kLeft, kBottom - kTop, a, b);
                axis->SetPlotRect(kLeft, kBottom, kRight, kTop, false);
            }
    }
    CDataSetColumn& Numbers(const std::vector<double>& values)
    {
        // Ids start at 1 and follow the number of columns. The columns are held by pointer, so a
        // returned reference stays valid when the vector grows.
        m_columns.push_back(std::make_unique<CDataSetColumn>(static_cast<std::int32_t>(m_columns.size() + 1)));
        m_columns.back()->SetDoubles(values.data(), values.size());
        return *m_columns.back();
    }
    CDataSetColumn& Texts(const std::vector<std::u16string>& texts)
    {
        m_columns.push_back(std::make_unique<CDataSetColumn>(static_cast<std::int32_t>(m_columns.size() + 1)));
        for (const auto& t : texts)
            m_columns.back()->AppendString(CStr(t));
        return *m_columns.back();
    }
    CRSGraphCurveData& Curve(const std::vector<double>& x, const std::vector<double>& y, std::uint8_t mode)
    {
        m_curves.push_back(std::make_unique<CRSGraphCurveData>());
        CRSGraphCurveData& c = *m_curves.back();
        // Axis ids 1 and 2 match the axes made by Axes.
        c.SetXData(&Numbers(x), 1);
        c.SetYData(&Numbers(y), 2);
        c.SetDrawMode(mode);
        c.SetBoolStyle(0);
        // Blue for lines and markers and green for fills, so that a pixel count can tell them
        // apart.
        c.SetColor(static_cast<std::int32_t>(RGB(0, 0, 255)));
        c.SetIntStyle(static_cast<std::int32_t>(RGB(0, 160, 0)));
        c.SetDefaultHatch(0);
        c.SetHatch(-1);
        return c;
    }
    // The curve must outlive the drawer; one made by Curve does, as the fixture keeps it.
    std::unique_ptr<CGraphCurveDrawer> Drawer(CRSGraphCurveData& curve)
    {
        auto d = std::make_unique<CGraphCurveDrawer>(curve, m_x.get(), m_y.get());
        d->SetClipRect(kLeft, kBottom, kRight, kTop);
        return d;
    }
    COLORREF Pixel(int x, int y) const { return m_dc.GetPixel(x, y); }
    // The right and bottom limits are excluded. The match is exact, so a pixel blended with the
    // background is not counted.
    int CountColour(COLORREF colour, int x0, int y0, int x1, int y1) const
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += m_dc.GetPixel(x, y) == colour ? 1 : 0;
        return n;
    }

    // Declared before the device context, so the context is destroyed first and never holds a dead
    // bitmap.
    CBitmap m_bitmap;
    CDC m_dc;
    std::unique_ptr<CRSGraphAxisData> m_xAxis;
    std::unique_ptr<CRSGraphAxisData> m_yAxis;
    std::unique_ptr<CGraphAxisDrawer> m_x;
    std::unique_ptr<CGraphAxisDrawer> m_y;
    std::vector<std::unique_ptr<CDataSetColumn>> m_columns;
    std::vector<std::unique_ptr<CRSGraphCurveData>> m_curves;
};
