// The legend's entries, grid and placements, and the title block.
#include <gtest/gtest.h>

#include "GraphFixtures.h"
#include "reports/model/RSGraphRecords.h"
#include "reports/model/ReportTextData.h"
#include "reportui/ReportFontGdi.h"
#include "reportui/graph/GraphLegendDrawer.h"

namespace {

// Adds the list of curve drawers that the legend works from. As a member of the derived class it
// is destroyed before the axes and curves its drawers refer to.
class GraphLegendTest : public GraphFixture {
protected:
    CGraphLegendDrawer::CurveList m_drawers;
    // Needs Axes to have run. The caption is set before the entry is measured, because the entry's
    // size depends on it. Without points the curve gets two empty columns.
    void Add(const char16_t* caption, std::uint8_t mode = CRSGraphCurveData::kLine, bool bPoints = true)
    {
        auto& curve = bPoints ? Curve({1, 2}, {1, 2}, mode) : Curve({}, {}, mode);
        curve.SetCaption(CStr(caption));
        m_drawers.push_back(Drawer(curve));
        m_drawers.back()->MeasureLegendEntry(m_dc);
    }
};

TEST_F(GraphLegendTest, EqualStylesShareOneEntryAndEmptyCurvesGetNone)
{
    Axes(0, 10, 0, 10);
    Add(u"Adsorption");
    Add(u"Adsorption");                       // same caption, mode, pen, colour, marker
    // The caption is the same but the draw mode differs, so this curve keeps an entry of its own.
    Add(u"Adsorption", CRSGraphCurveData::kMarkers);
    Add(u"");                                 // no caption
    Add(u"Empty", CRSGraphCurveData::kLine, false);
    CRSGraphLegendData legend(4);
    CGraphLegendDrawer drawer(legend, m_drawers);
    // Five curves leave two entries: the second equals the first, the fourth has no caption and
    // the fifth has no points. The first of equal curves is the one that stands.
    const auto shown = drawer.ShownEntries();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], m_drawers[0].get());
    EXPECT_EQ(shown[1], m_drawers[2].get());
    EXPECT_EQ(m_drawers[3]->GetEntryHeight(), 0);
    drawer.Measure(m_dc, 400, 400);
    // Placement 4 stacks the entries, so the legend is as high as the two shown entries together.
    EXPECT_EQ(drawer.GetHeight(), m_drawers[0]->GetEntryHeight() + m_drawers[2]->GetEntryHeight());
}

TEST_F(GraphLegendTest, EntryWidthIsCaptionAndOneAndAHalfSamples)
{
    Axes(0, 10, 0, 10);
    Add(u"Desorption");
    const CSize caption = m_dc.GetTextExtent(u"Desorption");
    // The sample is as wide as the text XXXX in the current font, so it scales with the font.
    const int W = m_dc.GetTextExtent(u"XXXX").cx;
    EXPECT_EQ(m_drawers[0]->GetSampleWidth(), W);
    // The entry is the caption plus one and a half samples, in whole pixels: a sample of 25 adds
    // 75 / 2 = 37.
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
    // The figures below count in equal cells, so the test stops here if the captions differ in
    // width.
    for (const auto& d : m_drawers)
        ASSERT_EQ(d->GetChainedWidth(), cell);
    // The last argument is the room across, four and a half cells. With a cell of 60 that is 270,
    // which holds four whole cells, so six entries need a second row and the width is 240.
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
    // Placement 6 sets the entries side by side, so the widths add up.
    EXPECT_EQ(drawer.GetWidth(), m_drawers[0]->GetChainedWidth() + m_drawers[1]->GetChainedWidth());
    // The placement is changed on the model behind the same drawer; the next Measure picks it up
    // and gives an empty legend.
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
    // The probe lies three eighths into the sample and at half its height, inside the bar: a
    // sample of 40 puts it at x = 10 + 15 = 25. The colour is the curve's fill, not its blue line
    // colour.
    EXPECT_EQ(Pixel(10 + m_drawers[0]->GetSampleWidth() * 3 / 8, 10 + h / 2), RGB(0, 160, 0));
}

// A fitted curve with the points outside its fit range chained to it as a
// sub-curve (as the fitting reports draw them): the sub-curve's entry stands
// in the legend only when it draws points, in every placement.
TEST_F(GraphLegendTest, AChainedSubCurveWithoutPointsHasNoEntry)
{
    const COLORREF outside = RGB(255, 0, 0);
    // Two cases in three placements. The sub-curve's settings are the same in all six rounds, so
    // its points alone decide whether it has an entry.
    for (const bool bPointsOutside : {false, true})
        for (const std::uint8_t placement : {std::uint8_t(2), std::uint8_t(4), std::uint8_t(6)}) {
            SCOPED_TRACE(::testing::Message() << "points outside " << bPointsOutside << ", placement "
                                              << int(placement));
            // The pixel counts below cover the whole picture, so the ink of the previous round has
            // to go.
            m_dc.FillSolidRect(0, 0, 800, 600, RGB(255, 255, 255));
            // The old drawers go before Axes replaces the axis drawers they were given.
            m_drawers.clear();
            Axes(0, 10, 0, 10);
            auto& fitted = Curve({1, 2, 3}, {1, 2, 3}, CRSGraphCurveData::kMarkers);
            fitted.SetCaption(CStr(u"Sample"));
            auto sub = std::make_unique<CRSGraphCurveData>();
            sub->SetXData(&Numbers(bPointsOutside ? std::vector<double>{5, 6} : std::vector<double>{}), 1);
            sub->SetYData(&Numbers(bPointsOutside ? std::vector<double>{5, 6} : std::vector<double>{}), 2);
            // Ownership moves to the fitted curve and the local pointer is left empty, so the rest
            // of the setup goes through the returned reference.
            CRSGraphCurveData& other = fitted.AddSubCurve(std::move(sub));
            other.SetDrawMode(CRSGraphCurveData::kMarkers);
            other.SetLegendFlag(1);
            other.SetCaption(CStr(u"Points outside the fit range"));
            other.SetColor(static_cast<std::int32_t>(outside));
            other.Show();
            // The list holds a drawer for the fitted curve alone. The sub-curve appears as part of
            // that drawer's entry, which is why one entry is expected in both cases.
            m_drawers.push_back(Drawer(fitted));
            m_drawers.back()->MeasureLegendEntry(m_dc);

            CRSGraphLegendData legend(placement);
            CGraphLegendDrawer drawer(legend, m_drawers);
            ASSERT_EQ(drawer.ShownEntries().size(), 1u);
            drawer.Measure(m_dc, 400, 800);
            const CGraphCurveDrawer& entry = *m_drawers[0];
            // The sub-curve's part follows the same rule as an ordinary entry, its caption plus
            // one and a half samples.
            const int subWidth = m_dc.GetTextExtent(u"Points outside the fit range").cx + entry.GetSampleWidth() * 3 / 2;
            EXPECT_EQ(entry.GetChainedWidth(), entry.GetEntryWidth() + (bPointsOutside ? subWidth : 0));
            if (placement != 2) {
                EXPECT_EQ(drawer.GetWidth(), entry.GetChainedWidth());
            }
            drawer.Draw(m_dc, placement == 4 ? 790 : 20, placement == 2 ? 100 : 20); // 4: x is the right edge
            // The sub-curve's caption and marker are drawn in its colour.
            EXPECT_EQ(CountColour(outside, 0, 0, 800, 600) > 0, bPointsOutside);
            // Blue belongs to the fitted curve, whose own entry must be drawn in both cases.
            EXPECT_GT(CountColour(RGB(0, 0, 255), 0, 0, 800, 600), 0);
        }
}

// A curve without points of its own still shows the drawn sub-curve's
// entry, and nothing of its own.
TEST_F(GraphLegendTest, ACurveWithoutPointsShowsOnlyItsDrawnSubCurve)
{
    Axes(0, 10, 0, 10);
    auto& empty = Curve({}, {}, CRSGraphCurveData::kLine);
    empty.SetCaption(CStr(u"Fitted"));
    auto sub = std::make_unique<CRSGraphCurveData>();
    sub->SetXData(&Numbers({5, 6}), 1);
    sub->SetYData(&Numbers({5, 6}), 2);
    CRSGraphCurveData& other = empty.AddSubCurve(std::move(sub));
    other.SetDrawMode(CRSGraphCurveData::kMarkers);
    other.SetLegendFlag(1);
    other.SetCaption(CStr(u"Outside"));
    other.SetColor(static_cast<std::int32_t>(RGB(255, 0, 0)));
    other.Show();
    m_drawers.push_back(Drawer(empty));
    m_drawers.back()->MeasureLegendEntry(m_dc);
    CRSGraphLegendData legend(3);
    CGraphLegendDrawer drawer(legend, m_drawers);
    // The curve has a caption but no points, so it is listed for the sake of its sub-curve.
    ASSERT_EQ(drawer.ShownEntries().size(), 1u);
    drawer.Measure(m_dc, 400, 400);
    // Its own part takes no room, so the legend is exactly as wide as the sub-curve's part.
    EXPECT_EQ(m_drawers[0]->GetEntryWidth(), 0);
    EXPECT_EQ(drawer.GetWidth(), m_dc.GetTextExtent(u"Outside").cx + m_dc.GetTextExtent(u"XXXX").cx * 3 / 2);
    drawer.Draw(m_dc, 10, 10);
    EXPECT_GT(CountColour(RGB(255, 0, 0), 0, 0, 800, 600), 0);
    // Blue is the colour of the outer curve; no such pixel means that neither its sample nor its
    // caption was painted in it.
    EXPECT_EQ(CountColour(RGB(0, 0, 255), 0, 0, 800, 600), 0);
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
        // The expected heights are measured with the items' own fonts. Each font is restored
        // before the next is selected, so the device context ends as it began.
        CSelectedReportFont font;
        font.SelectInto(title.GetFont(), &m_dc);
        t = m_dc.GetTextExtent(u"Isotherm Linear Plot");
        font.Restore(&m_dc);
        font.SelectInto(subTitle.GetFont(), &m_dc);
        for (const char16_t* line : {u"Sample A", u"Operator B", u"Analysis C"})
            lines += m_dc.GetTextExtent(line).cy;
        font.Restore(&m_dc);
    }
    // The two quarters are cut to whole pixels separately: a height of 18 gives 22 + 4 = 26, while
    // 18 * 6 / 4 would give 27.
    EXPECT_EQ(drawer.GetTitlePitch(), t.cy * 5 / 4 + t.cy / 4);
    EXPECT_EQ(drawer.GetBlockHeight(), lines + drawer.GetTitlePitch());
    // The arguments are left, bottom, right and top. The block ends at the plot's top, 300, and is
    // centred between 100 and 700.
    drawer.SetPlotRect(100, 500, 700, 300);
    drawer.Draw(m_dc, 0);
    // Three bands of ink below the title, each centred on x = 400.
    int bands = 0;
    bool bInk = false;
    // Starts one title pitch below the top of the block, so the title's own ink is not counted as
    // a band.
    for (int y = 300 - drawer.GetBlockHeight() + drawer.GetTitlePitch(); y < 300; ++y) {
        int left = -1;
        int right = -1;
        for (int x = 100; x < 700; ++x)
            if (Pixel(x, y) != RGB(255, 255, 255)) {
                if (left < 0)
                    left = x;
                right = x;
            }
        // A band begins at an inked row that follows a blank one. The centre is checked on that
        // first row alone, where just the tallest letters have ink, hence the tolerance of 12
        // pixels.
        if (left >= 0 && !bInk) {
            ++bands;
            EXPECT_NEAR((left + right) / 2.0, 400.0, 12.0) << y;
        }
        bInk = left >= 0;
    }
    EXPECT_EQ(bands, 3);
}

} // namespace
