// The graph option dialogs: filling, enabling rules, list mappings, the
// width check, OK and Cancel, a window destroyed under an open dialog, and
// their pictures.
#include <gtest/gtest.h>

#include <string>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "../ReportUiTest.h"
#include "platform/ui/Controls.h"
#include "reports/model/ReportGraphData.h"
#include "reportui/graph/GraphDialogs.h"
#include "reportui/graph/ReportGraphWin.h"

namespace {

// Holds one graph with two axes and one curve, laid out without a created window. A test registers
// a callback that plays the user, then calls Edit on a drawer; the callback runs while that call
// is still in progress, so what it reads is kept in locals of the test and checked afterwards.
class GraphDialogsTest : public ReportUiTest {
protected:
    void SetUp() override
    {
        ReportUiTest::SetUp();
        m_graph.SetTitle(CStr(u"Isotherm Linear Plot"));
        // The ids 1 and 2 given to the axes are the ones AddCurve names below to tie the curve to
        // them.
        m_graph.AddAxis(CRSGraphAxisData::kBottom, 1, CStr(u"Relative Pressure (p/p\u00B0)"));
        m_graph.AddAxis(CRSGraphAxisData::kLeft, 2, CStr(u"Quantity Adsorbed (cm\u00B3/g STP)"));
        // The temporary vector lives until the end of the statement, so its pointer is valid
        // during the call. The count 4 must match the number of values.
        m_x.SetDoubles(std::vector<double>{0.05, 0.1, 0.2, 0.3}.data(), 4);
        m_y.SetDoubles(std::vector<double>{20, 25, 31, 36}.data(), 4);
        m_pCurve = &m_graph.AddCurve(CStr(u"Adsorption"), &m_x, 1, &m_y, 2);
        m_win.Link(&m_graph);
        CDC dc;
        dc.CreateIC();
        // The layout runs on an information context in a fixed 800 x 600 rectangle, so the axis
        // ranges exist before a dialog asks for them.
        m_win.Layout(dc, CRect(0, 0, 800, 600));
    }
    // The index is the position in the menu's axis list, not the axis id: position 0 holds the
    // axis with id 2, which was added second. The index is not range checked.
    CGraphAxisDrawer& Axis(std::size_t menuIndex) { return *m_win.MenuAxes()[menuIndex]; }
    // The id must belong to the dialog, because the control is dereferenced without a null check.
    static bool Enabled(CDialog& d, int id) { return d.GetDlgItem(id)->IsWindowEnabled() != FALSE; }

    CReportGraphData m_graph;
    CDataSetColumn m_x{1};
    CDataSetColumn m_y{2};
    // Points into m_graph, which owns the curve; SetUp sets it before a test body runs.
    CRSGraphCurveData* m_pCurve = nullptr;
    // Declared last and so destroyed first, while the graph and the columns it is linked to still
    // exist.
    CReportGraphWin m_win;
};

TEST_F(GraphDialogsTest, AnAutomaticAxisShowsItsDisplayedRangeAndStaysAutomatic)
{
    CGraphAxisDrawer& y = Axis(0);
    ASSERT_EQ(y.GetAxis().GetId(), 2);
    std::u16string shownMax;
    std::u16string shownMin;
    bool bMaxEnabled = true;
    // The callback has to be registered before Edit is called, since Edit returns only after the
    // dialog has ended.
    platform::test::OnNextModalDialog([&](CDialog& d) {
        shownMax = d.GetDlgItemText(CRSGraphAxisDlg::IDC_MAX);
        shownMin = d.GetDlgItemText(CRSGraphAxisDlg::IDC_MIN);
        bMaxEnabled = Enabled(d, CRSGraphAxisDlg::IDC_MAX);
        Screenshot(&d, "graph-axis-dialog.png");
        platform::test::ClickControl(&d, IDOK);
    });
    EXPECT_EQ(y.Edit(&m_win), IDOK);
    // std::stod needs a narrow string and throws on empty text, so a field left blank fails the
    // test as well. The comparison allows only a few units in the last place.
    EXPECT_DOUBLE_EQ(std::stod(CStr(shownMax).ToUtf8()), y.GetMaximum());
    EXPECT_DOUBLE_EQ(std::stod(CStr(shownMin).ToUtf8()), y.GetMinimum());
    EXPECT_FALSE(bMaxEnabled);
    EXPECT_TRUE(y.GetAxis().IsAutoMaximum());
    EXPECT_TRUE(y.GetAxis().IsAutoMinimum());
    // The model holds the displayed maximum after OK although its automatic flag is still set.
    EXPECT_EQ(y.GetAxis().GetMaximum(), y.GetMaximum());
    EXPECT_EQ(m_win.GetModalDialog(), nullptr);
}

TEST_F(GraphDialogsTest, ARedTickLabelFontMakesTheAxisRedAndFixedRangesAreRead)
{
    CGraphAxisDrawer& x = Axis(1);
    platform::test::OnNextModalDialog([&](CDialog& d) {
        // The font is set on the dialog object rather than through a control. The cast is
        // unchecked and holds because editing an axis opens this dialog type.
        static_cast<CRSGraphAxisDlg&>(d).m_labelFont.SetUseDefault(false);
        static_cast<CRSGraphAxisDlg&>(d).m_labelFont.SetColorRef(RGB(255, 0, 0));
        // The automatic box is cleared first, which enables the maximum field for the text that
        // follows.
        platform::test::ClickControl(&d, CRSGraphAxisDlg::IDC_AUTO_MAX);
        EXPECT_TRUE(Enabled(d, CRSGraphAxisDlg::IDC_MAX));
        d.SetDlgItemText(CRSGraphAxisDlg::IDC_MAX, u"0.25");
        platform::test::ClickControl(&d, CRSGraphAxisDlg::IDC_LOG);
        platform::test::ChooseListEntry(&d, CRSGraphAxisDlg::IDC_MAJOR_GRID, 2);
        platform::test::ClickControl(&d, IDOK);
    });
    ASSERT_EQ(x.Edit(&m_win), IDOK);
    // Nothing but the tick label font was made red, so the axis colour must have been taken from
    // it on OK.
    EXPECT_EQ(static_cast<COLORREF>(x.GetAxis().GetAxisColor()), RGB(255, 0, 0));
    EXPECT_FALSE(x.GetAxis().IsAutoMaximum());
    // 0.25 has an exact binary form, so plain equality works here.
    EXPECT_EQ(x.GetAxis().GetMaximum(), 0.25);
    EXPECT_FALSE(x.GetAxis().IsLinear());
    EXPECT_EQ(x.GetAxis().GetMajorGrid(), 2);
}

TEST_F(GraphDialogsTest, DrawModeZeroEnablesOnlyTheBarControls)
{
    // 7 is not a hatch the list knows, so the dialog should fall back to entry 0. The default
    // hatch is switched off so that the bar mode can enable the hatch list.
    m_pCurve->SetHatch(7);
    m_pCurve->SetDefaultHatch(0);
    int hatchIndex = -1;
    platform::test::OnNextModalDialog([&](CDialog& d) {
        // Read before anything is changed, so it shows how the dialog was filled from the curve.
        hatchIndex = static_cast<CComboBox*>(d.GetDlgItem(CRSGraphCurveDlg::IDC_HATCH))->GetCurSel();
        EXPECT_TRUE(Enabled(d, CRSGraphCurveDlg::IDC_SMOOTHING));
        EXPECT_FALSE(Enabled(d, CRSGraphCurveDlg::IDC_HATCH));
        EXPECT_FALSE(Enabled(d, CRSGraphCurveDlg::IDC_LABEL_POSITION));   // no label column
        Screenshot(&d, "graph-curve-dialog.png");
        platform::test::ChooseListEntry(&d, CRSGraphCurveDlg::IDC_DRAW_MODE, 0);
        for (int id : {CRSGraphCurveDlg::IDC_MARKER, CRSGraphCurveDlg::IDC_SMOOTHING, CRSGraphCurveDlg::IDC_PEN_STYLE,
                       CRSGraphCurveDlg::IDC_WIDTH})
            EXPECT_FALSE(Enabled(d, id)) << id;
        // The hatch list is enabled here because the default hatch is off as well; the click below
        // switches it on and the list goes grey again.
        for (int id : {CRSGraphCurveDlg::IDC_HATCH, CRSGraphCurveDlg::IDC_DEFAULT_HATCH, CRSGraphCurveDlg::IDC_FILL_COLOUR})
            EXPECT_TRUE(Enabled(d, id)) << id;
        platform::test::ClickControl(&d, CRSGraphCurveDlg::IDC_DEFAULT_HATCH);
        EXPECT_FALSE(Enabled(d, CRSGraphCurveDlg::IDC_HATCH));
        platform::test::ClickControl(&d, IDCANCEL);
    });
    EXPECT_EQ(m_win.GetCurveDrawers()[0]->Edit(&m_win), IDCANCEL);
    EXPECT_EQ(hatchIndex, 0);
    // Cancel wrote nothing.
    EXPECT_EQ(m_pCurve->GetDrawMode(), CRSGraphCurveData::kLine);
    // The stored 7 survives although the list showed entry 0, so merely opening the dialog does
    // not normalise the value.
    EXPECT_EQ(m_pCurve->GetHatch(), 7);
}

TEST_F(GraphDialogsTest, HatchAndPenListsMapToStoredValues)
{
    // Pairs of list position and stored hatch. The mapping is no fixed offset: position 3 stores 5
    // while position 4 stores 3. Checking both directions proves that the two functions undo each
    // other for these seven values.
    const std::pair<int, std::int32_t> table[] = {{0, -1}, {1, 2}, {2, 4}, {3, 5}, {4, 3}, {5, 0}, {6, 1}};
    for (const auto& [index, hatch] : table) {
        EXPECT_EQ(CRSGraphCurveDlg::IndexToHatch(index), hatch);
        EXPECT_EQ(CRSGraphCurveDlg::HatchToIndex(hatch), index);
    }
    // Stored values outside the table select entry 0, the same entry as -1.
    EXPECT_EQ(CRSGraphCurveDlg::HatchToIndex(7), 0);
    EXPECT_EQ(CRSGraphCurveDlg::HatchToIndex(-5), 0);
    // Pen styles map to their own number while they are in range; 5 and -1 lie outside and give 0.
    EXPECT_EQ(CRSGraphCurveDlg::PenToIndex(3), 3);
    EXPECT_EQ(CRSGraphCurveDlg::PenToIndex(5), 0);
    EXPECT_EQ(CRSGraphCurveDlg::PenToIndex(-1), 0);
}

TEST_F(GraphDialogsTest, AWidthOfTenKeepsTheCurveDialogOpen)
{
    bool bStillOpen = false;
    platform::test::OnNextModalDialog([&](CDialog& d) {
        platform::test::ClickControl(&d, CRSGraphCurveDlg::IDC_DEFAULT_WIDTH);
        d.SetDlgItemText(CRSGraphCurveDlg::IDC_WIDTH, u"10");
        // This OK is refused because of the width 10, so the dialog stays alive and the callback
        // can go on using it.
        platform::test::ClickControl(&d, IDOK);
        bStillOpen = d.IsWindowVisible() != FALSE;
        d.SetDlgItemText(CRSGraphCurveDlg::IDC_WIDTH, u"3");
        d.SetDlgItemText(CRSGraphCurveDlg::IDC_CAPTION, u"Desorption");
        // The second OK is accepted with width 3 and ends the dialog, which lets Edit return.
        platform::test::ClickControl(&d, IDOK);
    });
    EXPECT_EQ(m_win.GetCurveDrawers()[0]->Edit(&m_win), IDOK);
    EXPECT_TRUE(bStillOpen);
    EXPECT_EQ(m_pCurve->GetLineWidth(), 3);
    EXPECT_EQ(m_pCurve->GetCaption(), CStr(u"Desorption"));
    const auto posted = Posted();
    // Asserted rather than expected, because the next line reads the first element.
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted[0], CStr(5260u).ToUtf8());
}

TEST_F(GraphDialogsTest, TitleAndLegendDialogsWriteOnOk)
{
    platform::test::OnNextModalDialog([&](CDialog& d) {
        Screenshot(&d, "graph-title-dialog.png");
        d.SetDlgItemText(CRSGraphTitleDlg::IDC_TEXT, u"BET Surface Area Plot");
        platform::test::ClickControl(&d, IDOK);
    });
    EXPECT_EQ(m_win.GetTitleDrawer()->Edit(&m_win), IDOK);
    EXPECT_EQ(m_graph.GetTitleItem().GetText(), CStr(u"BET Surface Area Plot"));
    platform::test::OnNextModalDialog([&](CDialog& d) {
        Screenshot(&d, "graph-legend-dialog.png");
        // The placement buttons have consecutive ids, so the base id plus 5 picks placement 5.
        platform::test::ClickControl(&d, CRSGraphLegendDlg::IDC_PLACEMENT + 5);
        platform::test::ClickControl(&d, IDOK);
    });
    EXPECT_EQ(m_win.GetLegendDrawer()->Edit(&m_win), IDOK);
    EXPECT_EQ(m_graph.GetLegend().GetPlacement(), 5);
    platform::test::OnNextModalDialog([&](CDialog& d) {
        platform::test::ClickControl(&d, CRSGraphLegendDlg::IDC_PLACEMENT + 2);
        platform::test::ClickControl(&d, IDCANCEL);
    });
    // Placement 2 was clicked before Cancel; the 5 stored by the previous dialog must remain.
    EXPECT_EQ(m_win.GetLegendDrawer()->Edit(&m_win), IDCANCEL);
    EXPECT_EQ(m_graph.GetLegend().GetPlacement(), 5);
}

TEST_F(ReportUiTest, ADialogOpenWhenItsWindowGoesEndsWithThreeAndTouchesNothing)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, u"TestFrame", u"Graph", WS_OVERLAPPED, CRect(0, 0, 600, 400), nullptr, 0));
    CReportGraphData graph;
    graph.SetRect({0, 0, 499, 299}, false);
    graph.SetTitle(CStr(u"Title"));
    // On the heap, so that the callback can delete the window while its own dialog is open.
    auto* pWin = new CReportGraphWin;
    ASSERT_TRUE(pWin->CreateWindow(&graph, &parent));
    platform::PumpMessages();
    int result = -1;
    platform::test::OnNextModalDialog([&](CDialog& d) {
        // The text is changed first, so that a write on the way out would show in the graph's
        // title.
        d.SetDlgItemText(CRSGraphTitleDlg::IDC_TEXT, u"Changed");
        delete pWin;
        pWin = nullptr;
    });
    // A local of the caller, so RunCommand can still report through it after the window object has
    // been deleted.
    bool bGone = false;
    pWin->RunCommand(CReportGraphWin::kCmdTitle, bGone);
    result = bGone ? 3 : 0;
    EXPECT_EQ(result, 3);
    // The null pointer proves that the callback ran and the window was deleted during the command.
    EXPECT_EQ(pWin, nullptr);
    EXPECT_EQ(graph.GetTitleItem().GetText(), CStr(u"Title"));
}

TEST_F(ReportUiTest, CopyPictureGivesAnSvgTitledMetaAndAPicture)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, u"TestFrame", u"Graph", WS_OVERLAPPED, CRect(0, 0, 600, 400), nullptr, 0));
    parent.ShowWindow(SW_SHOW);
    CReportGraphData graph;
    graph.SetRect({0, 0, 499, 299}, false);
    graph.SetTitle(CStr(u"Isotherm"));
    CReportGraphWin win;
    ASSERT_TRUE(win.CreateWindow(&graph, &parent));
    platform::PumpMessages();
    ASSERT_TRUE(win.CopyPicture());
    // The clipboard owns this object; the test only reads from it.
    const QMimeData* pData = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(pData, nullptr);
    const QByteArray svg = pData->data(QStringLiteral("image/svg+xml"));
    EXPECT_TRUE(svg.contains("<title>meta</title>"));
    EXPECT_TRUE(svg.contains("Isotherm"));
    EXPECT_TRUE(pData->hasImage());
}

} // namespace
