// The interactive range editors' base over a double of a report and its
// data sets: what a dragged range and Ctrl+click exclusions write back,
// live and dropped recalculation, the absolute-pressure range, the
// desorption branch's flags and the context-menu items and commands.
#include <gtest/gtest.h>

#include "../ReportUiTest.h"
#include "platform/ui/Menu.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableBuilders.h"
#include "reportui/ReportTableWin.h"
#include "reportui/graph/InteractiveReport.h"

namespace {

// 1 kPa = 7.50062 mmHg.
constexpr double kMmHgPerKPa = 7.50062;

// Stands in for the report and its sample in memory. The editor reads the range, flags and
// switches through the getters, and what it writes back lands in public fields that a test reads
// afterwards. Keep the target alive longer than its editor: destroying the editor still calls
// SetInteractiveMode, as the first test checks.
class TargetDouble : public CInteractiveTarget {
public:
    explicit TargetDouble(WORD nCode, std::size_t nDataSets = 1) : code(nCode), dataSets(nDataSets) {}
    WORD GetReportCode() const override { return code; }
    std::size_t GetDataSetCount() const override { return dataSets; }
    void GetPressureRange(double& lo, double& hi) const override
    {
        lo = low;
        hi = high;
    }
    // Counts calls rather than changes, so a write of the very same numbers still shows in
    // rangeSets. Comparing low and high alone could not tell that from no write at all.
    void SetPressureRange(double lo, double hi, bool bRel) override
    {
        low = lo;
        high = hi;
        relative = bRel;
        ++rangeSets;
    }
    void GetPointFlags(bool bAds, std::vector<std::uint16_t>& f) const override
    {
        f = bAds ? adsorption : desorption;
    }
    // The list given replaces the branch's flags whole, and collected takes the same list for
    // either branch. As collected starts empty, an empty one means that no flags were written.
    void SetPointFlags(bool bAds, const std::vector<std::uint16_t>& f) override
    {
        (bAds ? adsorption : desorption) = f;
        collected = f;   // the sample's collected data keeps them too
    }
    // The range of an absolute-pressure report is stored in mmHg and shown in kPa, so 76 is shown
    // as 76 / 7.50062 = 10.13, and a line at 80 is stored as about 600. FromDisplayPressure undoes
    // this one up to rounding, so a value that went both ways is compared with a small tolerance.
    double ToDisplayPressure(double d) const override { return d / kMmHgPerKPa; }
    double FromDisplayPressure(double d) const override { return d * kMmHgPerKPa; }
    bool GetShowOverlays() const override { return overlays; }
    void SetShowOverlays(bool b) override { overlays = b; }
    bool GetShowImportedData() const override { return imported; }
    void SetShowImportedData(bool b) override { imported = b; }
    void SetInteractiveMode(bool b) override { interactive = b; }
    bool IsReportSelected() const override { return selected; }
    void SetReportSelected(bool b) override { selected = b; }
    // The data set count given to the constructor decides this: with 1 the overlays command only
    // flips its switch, with 3 it also has the editor rebuilt.
    bool HasOverlayFiles() const override { return dataSets > 1; }
    bool SelectOverlayFiles() override { return false; }
    std::size_t GetImportedCount() const override { return importedCount; }
    bool PasteImportedData() override { return false; }
    // Notes which branch and pressure kind were asked for, then builds a small graph: axis ids 1
    // and 2, and one curve tied to them. The quantities follow 100 * p / (0.1 + p), so p = 0.1
    // gives 50; the Ctrl+click test relies on that formula to find a marker. The values in xs are
    // already in the displayed unit.
    void DrawIsotherm(CReportModel& model, CReportGraphData& graph, bool bAds, bool bRel, bool) override
    {
        drawnAdsorption = bAds;
        drawnRelative = bRel;
        graph.SetRect({0, 0, 599, 449}, false);
        graph.AddAxis(CRSGraphAxisData::kBottom, 1, CStr(bRel ? u"Relative Pressure" : u"Absolute Pressure (kPa)"));
        graph.AddAxis(CRSGraphAxisData::kLeft, 2, CStr(u"Quantity Adsorbed (cm\u00B3/g STP)"));
        CDataSetColumn& x = model.NewColumn();
        CDataSetColumn& y = model.NewColumn();
        x.SetDoubles(xs.data(), xs.size());
        std::vector<double> q;
        for (double p : xs)
            q.push_back(100 * p / (0.1 + p));
        y.SetDoubles(q.data(), q.size());
        CRSGraphCurveData& c = graph.AddCurve(CStr(u"Adsorption"), &x, 1, &y, 2);
        c.SetDrawMode(CRSGraphCurveData::kLineAndMarkers);
        c.SetMarker(5);
        c.SetBoolStyle(0);
    }

    WORD code;
    std::size_t dataSets;
    double low = 0.05;
    double high = 0.3;
    bool relative = true;
    int rangeSets = 0;
    std::vector<std::uint16_t> adsorption;
    std::vector<std::uint16_t> desorption;
    std::vector<std::uint16_t> collected;
    bool overlays = true;
    bool imported = true;
    bool interactive = false;
    bool selected = false;
    std::size_t importedCount = 0;
    bool drawnAdsorption = false;
    bool drawnRelative = false;
    // Ten points, so a full flag list in the tests has ten entries. The default range 0.05 to 0.3
    // takes in indexes 1 to 6, with 0.3 itself counted as inside.
    std::vector<double> xs = {0.02, 0.06, 0.1, 0.15, 0.2, 0.25, 0.3, 0.4, 0.6, 0.8};
};

// Replaces three of the editor's hooks by counters and does not call the base versions, so a test
// can compare the counts before and after a step. Tests that need no window pass a null form.
class EditorDouble : public CInteractiveReport {
public:
    using CInteractiveReport::CInteractiveReport;
    void UpdatePanes() override { ++updates; }
    void SetModified() override { ++modified; }
    void RebuildEditor() override { ++rebuilds; }
    int updates = 0;
    int modified = 0;
    int rebuilds = 0;
};

// Gives the editors a visible frame to create their windows in. Editors are locals of the test
// body, so they are gone before m_form is destroyed.
class InteractiveReportTest : public ReportUiTest {
protected:
    void SetUp() override
    {
        ReportUiTest::SetUp();
        ASSERT_TRUE(m_form.CreateEx(0, u"TestFrame", u"Editor", WS_OVERLAPPED, CRect(0, 0, 620, 470), nullptr, 0));
        m_form.ShowWindow(SW_SHOW);
    }
    // SendMessage returns only after the window has handled the message, so a test can check the
    // state on the next line. Positions are client pixels packed into 16 bits each.
    static void Mouse(CWnd& w, UINT message, UINT flags, int x, int y)
    {
        w.SendMessage(message, flags, MAKELPARAM(static_cast<unsigned>(x), static_cast<unsigned>(y)));
    }
    // A helper that returns a value cannot use ASSERT, so a missing axis is recorded as a failure
    // and 0 comes back. The in-range answer in b is not looked at: a value outside the axis does
    // not fail here.
    static int XPixel(CReportGraphRangeWin& w, double v)
    {
        CGraphAxisDrawer* pX = nullptr;
        CGraphAxisDrawer* pY = nullptr;
        EXPECT_TRUE(w.FindPlotAxes(pX, pY));
        bool b = false;
        return pX != nullptr ? pX->PixelIfInRange(v, b) : 0;
    }
    // Drags the high line to v in three moves.
    static void DragHigh(CReportGraphRangeWin& w, double from, double to)
    {
        const int y = (w.GetPlotRect().top + w.GetPlotRect().bottom) / 2;
        // Both pixels are worked out before the first move, so the path stays the same even if the
        // editor redraws the graph during the drag.
        const int x0 = XPixel(w, from);
        const int x1 = XPixel(w, to);
        Mouse(w, WM_MOUSEMOVE, 0, x0, y);
        // Makes sure the press will take the high line and not the low one or the bare plot. A
        // failure here leaves this helper only; the calling test goes on.
        ASSERT_EQ(w.GetState(), CReportGraphRangeWin::kOverHigh);
        Mouse(w, WM_LBUTTONDOWN, MK_LBUTTON, x0, y);
        // Integer steps that end exactly on x1: over 200 pixels the moves go to 66, 133 and 200.
        // The release then comes at the pixel of the last move, which the live case counts on when
        // it expects no fourth write.
        for (int i = 1; i <= 3; ++i)
            Mouse(w, WM_MOUSEMOVE, MK_LBUTTON, x0 + (x1 - x0) * i / 3, y);
        Mouse(w, WM_LBUTTONUP, 0, x1, y);
    }
    // Reads back the column the editor put in the first curve's work slot, with 1 for a used point
    // and 0 for the others. Without a column the result is empty, so the comparison fails instead
    // of crashing.
    static std::vector<double> Selection(CInteractiveReport& r)
    {
        std::vector<double> v;
        const CDataSetColumn* p =
            r.GetRangeGraph().GetCurves().front()->GetSlot(CRSGraphCurveData::kWorkSlot).pColumn;
        for (std::size_t i = 0; p != nullptr && i < p->GetCount(); ++i)
            v.push_back(p->GetValue(i));
        return v;
    }

    CWnd m_form;
};

TEST_F(InteractiveReportTest, TheSelectionColumnMarksTheUsedPointsAndExclusionsGoBack)
{
    TargetDouble target(100);
    target.adsorption = {0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    {
        // The inner block ends the editor while the target still lives, so that the last line of
        // the test can see interactive mode switched off again.
        EditorDouble editor(target, &m_form);
        EXPECT_TRUE(target.interactive);
        editor.Recalculate(true);
        EXPECT_TRUE(target.drawnAdsorption);
        EXPECT_TRUE(target.drawnRelative);
        // Inside 0.05 .. 0.3 and not excluded: filled.
        EXPECT_EQ(Selection(editor), (std::vector<double>{0, 1, 0, 1, 1, 1, 1, 0, 0, 0}));
        EXPECT_EQ(editor.GetRangeWindow()->GetLow(), 0.05);
        EXPECT_EQ(editor.GetRangeWindow()->GetHigh(), 0.3);
        // A Ctrl+click brings point 2 back; it is written to the data set.
        CReportGraphRangeWin& w = *editor.GetRangeWindow();
        CGraphAxisDrawer* pX = nullptr;
        CGraphAxisDrawer* pY = nullptr;
        ASSERT_TRUE(w.FindPlotAxes(pX, pY));
        bool b = false;
        const int px = pX->PixelIfInRange(0.1, b);
        // The height comes from the curve's formula, 100 * 0.1 / (0.1 + 0.1) = 50, so the click
        // lands on the marker itself.
        const int py = pY->PixelIfInRange(100 * 0.1 / 0.2, b);
        Mouse(w, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, px, py);
        Mouse(w, WM_LBUTTONUP, MK_CONTROL, px, py);
        EXPECT_EQ(target.adsorption, (std::vector<std::uint16_t>(10, 0)));
        EXPECT_EQ(Selection(editor), (std::vector<double>{0, 1, 1, 1, 1, 1, 1, 0, 0, 0}));
        EXPECT_GE(editor.modified, 1);
    }
    EXPECT_FALSE(target.interactive);
}

// Opening an editor and closing it changes nothing of the sample: the
// first calculation shows the stored range and exclusions without writing
// them, and the form stays unmodified; so does a range picked as it stands.
TEST_F(InteractiveReportTest, OpeningWritesNothingAndLeavesTheFormUnmodified)
{
    for (WORD code : {WORD(100), WORD(104), WORD(107)}) {
        SCOPED_TRACE(code);
        TargetDouble target(code);
        // 76 and 380 mmHg are 10.13 and 50.66 kPa. The points still lie at 0.02 to 0.8, outside
        // that range, but this test does not look at which points are used.
        target.low = code == 104 ? 76 : 0.05;
        target.high = code == 104 ? 380 : 0.3;
        target.adsorption = {0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
        target.desorption = {0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
        EditorDouble editor(target, &m_form);
        editor.Recalculate(true);
        EXPECT_EQ(target.rangeSets, 0);
        EXPECT_TRUE(target.collected.empty());
        EXPECT_EQ(editor.modified, 0);
        EXPECT_GE(editor.updates, 1);
        // The range and flags it shows, picked again (a line dropped where
        // it stood; a shorter list of flags, the missing ones 0).
        CReportGraphRangeWin& w = *editor.GetRangeWindow();
        const std::vector<std::uint16_t> shown = editor.GetPointFlags();
        std::vector<std::uint16_t> shorter = shown;
        // Strips the trailing zeros, so {0, 0, 1, 0, ...} becomes {0, 0, 1}. The empty check stops
        // the loop for a list of nothing but zeros, where back() would have no element.
        while (!shorter.empty() && shorter.back() == 0)
            shorter.pop_back();
        const int updates = editor.updates;
        // The window's limits are in the displayed unit. For code 104 the editor gets kPa while
        // mmHg are stored, and must still see that the range is the same.
        editor.SelectionChanged(0, true, w.GetLow(), w.GetHigh(), shorter);
        EXPECT_EQ(target.rangeSets, 0);
        EXPECT_TRUE(target.collected.empty());
        EXPECT_EQ(editor.modified, 0);
        EXPECT_EQ(editor.updates, updates + 1);
        // A changed one is written and marks the form.
        editor.SelectionChanged(0, true, w.GetLow(), w.GetHigh() * 0.9, shown);
        EXPECT_EQ(target.rangeSets, 1);
        EXPECT_EQ(editor.modified, 1);
        EXPECT_NEAR(target.high, (code == 104 ? 380 : 0.3) * 0.9, 1e-9);
        std::vector<std::uint16_t> flags = shown;
        flags[5] = 1;
        editor.SelectionChanged(0, true, w.GetLow(), w.GetHigh(), flags);
        EXPECT_EQ(target.collected, flags);
        EXPECT_EQ(editor.modified, 2);
    }
}

TEST_F(InteractiveReportTest, ALiveEditorFollowsEveryMoveAndAnotherOnlyTheDrop)
{
    for (bool bLive : {true, false}) {
        SCOPED_TRACE(bLive);
        TargetDouble target(100);
        EditorDouble editor(target, &m_form);
        editor.Recalculate(bLive);
        const int sets = target.rangeSets;
        const int updates = editor.updates;
        DragHigh(*editor.GetRangeWindow(), 0.3, 0.6);
        // Live: each of the three moves; the drop where the last move left
        // the line writes nothing more, but refreshes.
        EXPECT_EQ(target.rangeSets - sets, bLive ? 3 : 1);
        EXPECT_EQ(editor.updates - updates, bLive ? 4 : 1);
        EXPECT_NEAR(target.high, 0.6, 0.01);
        EXPECT_TRUE(target.relative);
    }
}

TEST_F(InteractiveReportTest, AnAbsolutePressureRangeIsShownInTheUsersUnitAndStoredInMmHg)
{
    TargetDouble target(104);
    target.low = 76;     // mmHg
    target.high = 380;
    // Starts as true so that the last check proves the drag wrote it as false.
    target.relative = true;
    // The values go up to 100 so that the axis reaches the 80 to which the line is dragged.
    target.xs = {2, 6, 10, 20, 30, 40, 50, 60, 80, 100};   // kPa
    EditorDouble editor(target, &m_form);
    editor.Recalculate(true);
    EXPECT_TRUE(editor.IsAbsolutePressure());
    EXPECT_FALSE(target.drawnRelative);
    EXPECT_DOUBLE_EQ(editor.GetRangeWindow()->GetLow(), 76 / kMmHgPerKPa);
    EXPECT_DOUBLE_EQ(editor.GetRangeWindow()->GetHigh(), 380 / kMmHgPerKPa);
    // The first calculation stores nothing back.
    EXPECT_EQ(target.rangeSets, 0);
    EXPECT_EQ(target.low, 76);
    EXPECT_EQ(target.high, 380);
    // A drag stores the range in mmHg, relative clear.
    DragHigh(*editor.GetRangeWindow(), 380 / kMmHgPerKPa, 80);
    EXPECT_NEAR(target.high, editor.GetRangeWindow()->GetHigh() * kMmHgPerKPa, 1e-9);
    EXPECT_NEAR(target.high / kMmHgPerKPa, 80, 1.0);
    EXPECT_FALSE(target.relative);
}

TEST_F(InteractiveReportTest, DesorptionReportsReadAndWriteTheDesorptionBranch)
{
    // 106 is the adsorption case here; 107 and 121 work on the desorption branch. The two branches
    // have their one flag at different places, so a mix-up of the two would show.
    for (WORD code : {WORD(107), WORD(121), WORD(106)}) {
        SCOPED_TRACE(code);
        TargetDouble target(code);
        target.desorption = {0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
        target.adsorption = {0, 0, 0, 1, 0, 0, 0, 0, 0, 0};
        EditorDouble editor(target, &m_form);
        editor.Recalculate(true);
        const bool bDes = code != 106;
        EXPECT_EQ(editor.IsDesorption(), bDes);
        EXPECT_EQ(target.drawnAdsorption, !bDes);
        EXPECT_EQ(editor.GetPointFlags(), bDes ? target.desorption : target.adsorption);
        editor.ApplyRange(0.05, 0.3, std::vector<std::uint16_t>(10, 0));
        EXPECT_EQ(bDes ? target.desorption : target.adsorption, std::vector<std::uint16_t>(10, 0));
        EXPECT_EQ(bDes ? target.adsorption[3] : target.desorption[1], 1);
        EXPECT_EQ(target.collected, std::vector<std::uint16_t>(10, 0));
    }
}

TEST_F(InteractiveReportTest, TheMenuItemsFollowTheReportCode)
{
    // The ids stand in menu order, and 0 is what GetMenuItemID gives for a separator.
    struct SCase {
        WORD code;
        std::vector<UINT> ids;
    };
    // Codes 100 and 104 end after the first group with 4 entries; the others add 34028, 34029 and
    // a second separator, which makes 7.
    const SCase cases[] = {
        {100, {34026, 34025, 34027, 0}},
        {104, {34026, 34025, 34027, 0}},
        {106, {34026, 34025, 34027, 0, 34028, 34029, 0}},
        {107, {34026, 34025, 34027, 0, 34028, 34029, 0}},
        {108, {34026, 34025, 34027, 0, 34028, 34029, 0}},
        {118, {34026, 34025, 34027, 0, 34028, 34029, 0}},
        {120, {34026, 34025, 34027, 0, 34028, 34029, 0}},
        {121, {34026, 34025, 34027, 0, 34028, 34029, 0}},
        {125, {34026, 34025, 34027, 0, 34028, 34029, 0}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.code);
        TargetDouble target(c.code);
        EditorDouble editor(target, nullptr);
        CMenu menu;
        ASSERT_TRUE(menu.CreatePopupMenu());
        ASSERT_EQ(editor.AddItems(menu, 0), static_cast<int>(c.ids.size()));
        ASSERT_EQ(menu.GetMenuItemCount(), static_cast<int>(c.ids.size()));
        for (std::size_t i = 0; i < c.ids.size(); ++i)
            EXPECT_EQ(menu.GetMenuItemID(static_cast<int>(i)), c.ids[i]) << i;
        EXPECT_EQ(menu.GetMenuString(0, MF_BYPOSITION), CStr(5550u).ToU16String());
        EXPECT_FALSE(menu.GetMenuString(0, MF_BYPOSITION).empty());
    }
}

TEST_F(InteractiveReportTest, OneDataSetStartsWithOverlaysOffAndCommandsAct)
{
    TargetDouble single(100, 1);
    EditorDouble editor(single, nullptr);
    EXPECT_FALSE(single.overlays);
    EXPECT_FALSE(single.imported);   // not a pore-size report
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    editor.AddItems(menu, 0);
    EXPECT_EQ(menu.GetMenuState(1, MF_BYPOSITION) & MF_CHECKED, 0u);
    EXPECT_EQ(menu.GetMenuState(0, MF_BYPOSITION) & MF_CHECKED, 0u);
    // 34026 adds the report to the sample's selection, then takes it out.
    EXPECT_TRUE(editor.Command(34026, 0));
    EXPECT_TRUE(single.selected);
    EXPECT_EQ(editor.modified, 1);
    EXPECT_TRUE(editor.Command(34026, 0));
    EXPECT_FALSE(single.selected);
    EXPECT_EQ(editor.modified, 2);
    // The overlays switch flips; without overlay files nothing is rebuilt.
    EXPECT_TRUE(editor.Command(34025, 0));
    EXPECT_TRUE(single.overlays);
    EXPECT_EQ(editor.rebuilds, 0);
    EXPECT_FALSE(editor.Command(34030, 0));
    // The high word is 1, as in a WM_COMMAND with a notification code, and the low word is still
    // 34025. The switch keeps the value the plain command gave it.
    EXPECT_TRUE(editor.Command(0x10000 | 34025, 0));   // a notification counts as handled
    EXPECT_TRUE(single.overlays);

    TargetDouble overlaid(107, 3);
    overlaid.importedCount = 2;
    EditorDouble second(overlaid, nullptr);
    EXPECT_TRUE(overlaid.overlays);
    EXPECT_TRUE(overlaid.imported);
    EXPECT_TRUE(second.Command(34025, 0));
    EXPECT_EQ(second.rebuilds, 1);
    EXPECT_TRUE(second.Command(34029, 0));
    EXPECT_FALSE(overlaid.imported);
    EXPECT_EQ(second.rebuilds, 2);
}

// An editor with a range pane over a t-plot-like line, a plain graph pane
// and the result table.
class PaneEditor : public CInteractive {
public:
    explicit PaneEditor(CWnd* pForm) : CInteractive(pForm) {}
    // Sets up axes, curve and style with empty columns. FillPaneGraph then puts the numbers into
    // the front curve, so it needs this to have run before.
    void SetupPaneGraph(int nPane, CReportModel& model, CReportGraphData& graph) override
    {
        graph.SetRect({0, 0, 499, 349}, false);
        graph.SetTitle(CStr(nPane == 0 ? u"t-Plot" : u"Pore Volume"));
        graph.AddAxis(CRSGraphAxisData::kBottom, 1, CStr(u"Thickness (\u00C5)"));
        graph.AddAxis(CRSGraphAxisData::kLeft, 2, CStr(u"Quantity Adsorbed (cm\u00B3/g STP)"));
        CDataSetColumn& x = model.NewColumn();
        CDataSetColumn& y = model.NewColumn();
        CRSGraphCurveData& c = graph.AddCurve(CStr(u"Data"), &x, 1, &y, 2);
        c.SetDrawMode(CRSGraphCurveData::kLineAndMarkers);
        c.SetMarker(5);
        c.SetBoolStyle(0);
        c.SetColor(static_cast<std::int32_t>(nPane == 0 ? RGB(200, 0, 0) : RGB(0, 0, 200)));
    }
    void FillPaneGraph(int nPane, CReportGraphData& graph) override
    {
        std::vector<double> x;
        std::vector<double> y;
        // x runs from 3.5 to 7.1 in steps of 0.4, which covers the limits 4, 6 and 7 used below.
        // Pane 0 gets a straight line, 53.25 at x = 3.5, and pane 1 a parabola that ends at 0.162.
        for (int i = 0; i < 10; ++i) {
            x.push_back(3.5 + 0.4 * i);
            y.push_back(nPane == 0 ? 20 + 9.5 * x.back() : 0.002 * i * i);
        }
        graph.GetCurves().front()->GetXDataSet()->SetDoubles(x.data(), x.size());
        graph.GetCurves().front()->GetYDataSet()->SetDoubles(y.data(), y.size());
        ++fills;
    }
    void FillResultTable(CReportParamTable& table) override
    {
        table.AddRow(CStr(u"Micropore Volume:"), CStr(u"0.0412 cm\u00B3/g"));
        table.AddRow(CStr(u"External Surface Area:"), CStr(u"212.5 m\u00B2/g"));
        // Only a range change sets low and high, so this row reads 0.000000 to 0.000000 until the
        // first drop.
        table.AddRow(CStr(u"Thickness Range:"), CStr::FromUtf8(std::to_string(low) + " to " + std::to_string(high)));
    }
    void OnPaneRangeChanged(int nPane, double lo, double hi) override
    {
        ranges.push_back({nPane, lo, hi});
        // Stored before the refresh, because FillResultTable prints them.
        low = lo;
        high = hi;
        UpdatePanes();
    }
    struct SRange {
        int pane;
        double lo;
        double hi;
    };
    std::vector<SRange> ranges;
    int fills = 0;
    double low = 0;
    double high = 0;
};

TEST_F(InteractiveReportTest, PanesTakeTheirQuadrantsAndPaneRangesReachTheEditor)
{
    m_form.MoveWindow(CRect(0, 0, 1500, 800));
    PaneEditor editor(&m_form);
    editor.CreateRangePane(0, false);
    editor.CreateGraphPane(1, true);
    editor.CreateTablePane(2, 0.55);
    editor.SetPaneRange(0, 4.0, 6.0);
    editor.UpdatePanes();
    EXPECT_EQ(editor.fills, 2);
    ASSERT_NE(dynamic_cast<CReportGraphRangeWin*>(editor.GetPaneWindow(0)), nullptr);
    EXPECT_EQ(dynamic_cast<CReportGraphRangeWin*>(editor.GetPaneWindow(1)), nullptr);
    CWnd control;
    ASSERT_TRUE(control.CreateEx(0, u"TestFrame", u"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 40), &m_form, 0));
    // The panes share the client area at 960 of 1500 pixels across and at half the height; the
    // control gets the quadrant that is left, at the lower right.
    editor.LayoutPanes(1500, 800, nullptr, nullptr, nullptr, &control);
    // GetWindowRect gives screen coordinates; they are turned into the form's own so that the
    // frame's place on the screen plays no part.
    auto rectOf = [this](CWnd* w) {
        CRect r;
        w->GetWindowRect(&r);
        m_form.ScreenToClient(&r);
        return r;
    };
    EXPECT_EQ(rectOf(editor.GetPaneWindow(0)), CRect(0, 0, 960, 400));
    EXPECT_EQ(rectOf(editor.GetPaneWindow(1)), CRect(960, 0, 1500, 400));
    EXPECT_EQ(rectOf(static_cast<CWnd*>(editor.GetTableWindow())), CRect(0, 400, 960, 800));
    EXPECT_EQ(rectOf(&control), CRect(960, 400, 1500, 800));
    platform::PumpMessages();

    // The range pane is not live: only the drop reaches the editor.
    auto& w = *dynamic_cast<CReportGraphRangeWin*>(editor.GetPaneWindow(0));
    DragHigh(w, 6.0, 7.0);
    ASSERT_EQ(editor.ranges.size(), 1u);
    EXPECT_EQ(editor.ranges[0].pane, 0);
    EXPECT_EQ(editor.ranges[0].lo, 4.0);
    EXPECT_NEAR(editor.ranges[0].hi, 7.0, 0.05);
    EXPECT_EQ(editor.GetTable()->GetTableData().GetRect().right, 450);
    EXPECT_EQ(editor.GetTablePane(), 2);

    for (int i = 0; i < 2; ++i)
        editor.GetPaneWindow(i)->UpdateWindow();
    editor.GetTableWindow()->UpdateWindow();
    control.ShowWindow(SW_HIDE);
    platform::PumpMessages();
    Screenshot(&m_form, "interactive-editor.png");
}

} // namespace
