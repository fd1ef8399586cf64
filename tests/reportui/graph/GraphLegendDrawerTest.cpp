// The legend's entries, grid and placements, and the title block.
#include <gtest/gtest.h>

#include "GraphFixtures.h"
#include "reports/model/RSGraphRecords.h"
#include "reports/model/ReportTextData.h"
#include "reportui/ReportFontGdi.h"
#include "reportui/graph/GraphLegendDrawer.h"

namespace {

class GraphLegendTest : public GraphFixture {
protected:
    CGraphLegendDrawer::CurveList m_drawers;
    void Add(const char16_t* caption, std::uint8_t mode = CRSGraphCurveData::kLine, bool bPoints = true)
    {
        auto& curve = bPoints ? Curve({1, 2}, {1, 2}, mode) : Curve({}, {}, mode);
        curve.SetCaption(CStr(caption));
        m_drawers.push_back(Drawer(curve));
        m_drawers.back()->MeasureLegendEntry(m_dc);
    }
};

} // namespace

TEST_F(GraphLegendTest, EqualStylesShareOneEntryAndEmptyCurvesGetNone)
{
    Axes(0, 10, 0, 10);
    Add(u"Adsorption");
    Add(u"Adsorption");                       // same caption, mode, pen, colour, marker
    Add(u"Adsorption", CRSGraphCurveData::kMarkers);
    Add(u"");                                 // no caption
    Add(u"Empty", CRSGraphCurveData::kLine, false);
    CRSGraphLegendData legend(4);
    CGraphLegendDrawer drawer(legend, m_drawers);
    const auto shown = drawer.ShownEntries();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], m_drawers[0].get());
    EXPECT_EQ(shown[1], m_drawers[2].get());
    EXPECT_EQ(m_drawers[3]->GetEntryHeight(), 0);
    drawer.Measure(m_dc, 400, 400);
    EXPECT_EQ(drawer.GetHeight(), m_drawers[0]->GetEntryHeight() + m_drawers[2]->GetEntryHeight());
}

TEST_F(GraphLegendTest, EntryWidthIsCaptionAndOneAndAHalfSamples)
{
    Axes(0, 10, 0, 10);
    Add(u"Desorption");
    const CSize caption = m_dc.GetTextExtent(u"Desorption");
    const int W = m_dc.GetTextExtent(u"XXXX").cx;
    EXPECT_EQ(m_drawers[0]->GetSampleWidth(), W);
    EXPECT_EQ(m_drawers[0]->GetEntryWidth(), caption.cx + W * 3 / 2);
    EXPECT_EQ(m_drawers[0]->GetEntryHeight(), caption.cy);
}

TEST_F(GraphLegendTest, SixEntriesFittingFourToARowMakeRowsOfFourAndTwo)
{
    Axes(0, 10, 0, 10);
    const char16_t* captions[] = {u"A1", u"A2", u"A3", u"A4", u"A5", u"A6"};
    for (const char16_t* c : captions)
        Add(c);
    CRSGraphLegendData legend(5);
    CGraphLegendDrawer drawer(legend, m_drawers);
    const int cell = m_drawers[0]->GetChainedWidth();
    for (const auto& d : m_drawers)
        ASSERT_EQ(d->GetChainedWidth(), cell);
    drawer.Measure(m_dc, 400, cell * 4 + cell / 2);
    EXPECT_EQ(drawer.GetColumns(), 4);
    EXPECT_EQ(drawer.GetWidth(), cell * 4);
    EXPECT_EQ(drawer.GetHeight(), 2 * m_drawers[0]->GetEntryHeight());
}

TEST_F(GraphLegendTest, SideBySideAndPlacementZero)
{
    Axes(0, 10, 0, 10);
    Add(u"One");
    Add(u"Two", CRSGraphCurveData::kBars);
    CRSGraphLegendData legend(6);
    CGraphLegendDrawer drawer(legend, m_drawers);
    drawer.Measure(m_dc, 400, 400);
    EXPECT_EQ(drawer.GetWidth(), m_drawers[0]->GetChainedWidth() + m_drawers[1]->GetChainedWidth());
    legend.SetPlacement(0);
    drawer.Measure(m_dc, 400, 400);
    EXPECT_EQ(drawer.GetWidth(), 0);
    EXPECT_EQ(drawer.GetHeight(), 0);
    drawer.Draw(m_dc, 100, 100);
    EXPECT_EQ(CountColour(RGB(0, 0, 255), 0, 0, 800, 600), 0);
}

TEST_F(GraphLegendTest, ABarEntryDrawsAFilledSample)
{
    Axes(0, 10, 0, 10);
    Add(u"Pores", CRSGraphCurveData::kBars);
    CRSGraphLegendData legend(3);
    CGraphLegendDrawer drawer(legend, m_drawers);
    drawer.Measure(m_dc, 400, 400);
    drawer.Draw(m_dc, 10, 10);
    const int h = m_drawers[0]->GetEntryHeight();
    EXPECT_EQ(Pixel(10 + m_drawers[0]->GetSampleWidth() * 3 / 8, 10 + h / 2), RGB(0, 160, 0));
}

TEST_F(GraphFixture, AThreeLineSubtitleIsThreeCentredLines)
{
    CReportTextData title;
    CReportTextData subTitle;
    title.SetCaptionText(CStr(u"Isotherm Linear Plot"));
    subTitle.SetCaptionText(CStr(u"Sample A\nOperator B\nAnalysis C"));
    CGraphTitleDrawer drawer(title, subTitle);
    drawer.Measure(m_dc);
    // Metrics with the fonts the items follow.
    CSize t;
    int lines = 0;
    {
        CSelectedReportFont font;
        font.SelectInto(title.GetFont(), &m_dc);
        t = m_dc.GetTextExtent(u"Isotherm Linear Plot");
        font.Restore(&m_dc);
        font.SelectInto(subTitle.GetFont(), &m_dc);
        for (const char16_t* line : {u"Sample A", u"Operator B", u"Analysis C"})
            lines += m_dc.GetTextExtent(line).cy;
        font.Restore(&m_dc);
    }
    EXPECT_EQ(drawer.GetTitlePitch(), t.cy * 5 / 4 + t.cy / 4);
    EXPECT_EQ(drawer.GetBlockHeight(), lines + drawer.GetTitlePitch());
    drawer.SetPlotRect(100, 500, 700, 300);
    drawer.Draw(m_dc, 0);
    // Three bands of ink below the title, each centred on x = 400.
    int bands = 0;
    bool bInk = false;
    for (int y = 300 - drawer.GetBlockHeight() + drawer.GetTitlePitch(); y < 300; ++y) {
        int left = -1;
        int right = -1;
        for (int x = 100; x < 700; ++x)
            if (Pixel(x, y) != RGB(255, 255, 255)) {
                if (left < 0)
                    left = x;
                right = x;
            }
        if (left >= 0 && !bInk) {
            ++bands;
            EXPECT_NEAR((left + right) / 2.0, 400.0, 12.0) << y;
        }
        bInk = left >= 0;
    }
    EXPECT_EQ(bands, 3);
}
