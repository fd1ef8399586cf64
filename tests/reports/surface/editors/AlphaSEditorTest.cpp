// The alpha-s option editor (form 11152) and its interactive form (12163),
// headless: the reference grid's rules, the "*.ALS" files through the
// editor (a form without the grid still opens one; a file that cannot be
// read changes nothing), the enabling rules of the plot fields, the
// dragged range becoming the fit range and recalculating, and pictures of
// both forms.
#include <gtest/gtest.h>
#include "core/EditorRegistry.h"
#include "reports/surface/SurfaceEditorHooks.h"

#include <clocale>
#include <filesystem>
#include <memory>
#include <vector>

#include "reports/surface/editors/SurfaceEditors.h"
#include "support/ReportEditorTest.h"
#include "support/WindowTest.h"
#include "core/BaseUnits.h"
#include "core/Logger.h"
#include "platform/AtomicFile.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Frame.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportKinds.h"
#include "reports/surface/editors/AlphaSEditor.h"
#include "reports/surface/AlphaSReportType.h"
#include "support/SurfaceAreaTestSupport.h"
#include "ui/Container.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/ReportGraphData.h"
#include "reportui/graph/ReportGraphSelectWin.h"
#include "ui/ZVGridField.h"
#include "ui/ZVNumericEditField.h"

using namespace wintest;
using halden::test::CPointSample;

namespace {

// A form with the open button but neither grid nor save button. The test of the files builds an
// editor on it directly, without going through the type's Edit.
constexpr UINT IDD_ALPHAS_NO_GRID = 11890;

// Whether a post begins like the string (up to its argument) and names the
// path.
bool PostedWithPath(const SLogUIRecord& record, UINT nStringId, const std::string& path)
{
    // Only the text before the "%1%" placeholder is compared, since the argument replaces what
    // follows. If the string has no placeholder, find returns npos and substr keeps the whole
    // string.
    std::u16string head = CStr(nStringId).ToU16String();
    head = head.substr(0, head.find(u"%1%"));
    for (const auto& post : record.posts)
        if (post.text.rfind(head, 0) == 0 && CStr(post.text).ToUtf8().find(path) != std::string::npos)
            return true;
    return false;
}

// Holds what the editors work on: the report type, the sample and the point sets. Members are
// destroyed in reverse order, so m_sets goes before m_sample, whose address is passed into the
// sets.
class AlphaSEditorTest : public CReportEditorTest {
protected:
    AlphaSEditorTest() : CReportEditorTest({.main = {1000, 760}, .install = InstallSurfaceEditors}) {}
    void SetUp() override
    {
        CReportEditorTest::SetUp();
        m_dir = halden::test::FreshFolder().string();
    }
    void TearDown() override
    {
        // The base class takes down its own state first; only then is the editor row for the
        // alpha-s kind removed, so that it does not stay registered for later tests.
        CReportEditorTest::TearDown();
        RemoveEditorRow(ReportKindEditors(RC_ALPHA_S));
    }
    // Looks only at the first editor of the frame. The result is null both when there is none and
    // when the first one is of another type, so callers check it before use.
    template <class E>
    static E* EditorOf(CContainer* pFrame)
    {
        return pFrame->GetEditors().empty() ? nullptr : dynamic_cast<E*>(pFrame->GetEditors().front());
    }
    // Returns a copy, so a test can compare the curve as a plain vector and is not affected by
    // later edits.
    std::vector<CZVPoint> Curve() const
    {
        return {m_pType->ReferenceCurve().begin(), m_pType->ReferenceCurve().end()};
    }
    // Writes straight into the type, past the grid's cell rules and the editor's modified mark. An
    // editor that is already open is not told, so the tests call this before opening one.
    void SetCurve(std::initializer_list<CZVPoint> points)
    {
        m_pType->ReferenceCurve().RemoveAll();
        for (const CZVPoint& p : points)
            m_pType->ReferenceCurve().Append(p);
    }

    // The interactive editor over a reference curve alpha-s = 2.5 x and a
    // sample that follows it (points at m_x); null when it did not open.
    CAlphaSInteractiveEditor* OpenOnLinearCurve(CContainer*& pFrame)
    {
        // The curve has to be in place before the editor opens, because the alpha-s of the points
        // comes from it. The quantity 4 + 30 x is the same as 4 + 12 alpha-s, a straight line on
        // the alpha-s plot.
        SetCurve({{0.02, 0.05}, {0.1, 0.25}, {0.2, 0.5}, {0.3, 0.75}, {0.4, 1.0}, {0.6, 1.5}, {0.8, 2.0}});
        std::vector<double> q;
        for (double v : m_x)
            q.push_back(4.0 + 30.0 * v);
        if (!m_sets.Append(halden::test::NewPointSet(m_x, q, 0.162, &m_sample)))
            return nullptr;
        // The frame goes back through the reference parameter even if the editor then fails to
        // open. On success the caller destroys it at the end of the test.
        pFrame = NewFrame(950, 710);
        if (pFrame == nullptr || !m_pType->EditInteractive(static_cast<CWnd*>(pFrame), nullptr, &m_sets, 0))
            return nullptr;
        auto* pEditor = EditorOf<CAlphaSInteractiveEditor>(pFrame);
        // The view is selected and the waiting messages are handled before the editor is returned,
        // so the tests find the window in its settled state.
        pFrame->SelectView(0, false);
        platform::PumpMessages();
        return pEditor;
    }

    std::string m_dir;
    std::unique_ptr<CAlphaSReportType> m_pType =
        std::make_unique<CAlphaSReportType>(nullptr, CFileSpec(), 3, *FindReportKind(RC_ALPHA_S));
    // On the curve 2.5 x these points have alpha-s 0.125 to 1.75. That lies inside the curve's own
    // span of 0.05 to 2.0, so each point has a value on it.
    const std::vector<double> m_x = {0.05, 0.1, 0.15, 0.2, 0.25, 0.3, 0.35, 0.4, 0.5, 0.6, 0.7};
    CPointSample m_sample{u"/data/sample.smp", u"Sample"};
    GADList m_sets;
};

// Works directly on the table behind the grid and checks the type's curve after each step, which
// shows that grid edits reach the report settings. Column 0 is the relative pressure and column 1
// the alpha-s.
TEST_F(AlphaSEditorTest, GridInsertAppendClearAndCellRules)
{
    SetCurve({{0.1, 0.8}});
    CContainer* pFrame = NewFrame(820, 640);
    ASSERT_NE(pFrame, nullptr);
    ASSERT_TRUE(m_pType->Edit(static_cast<CWnd*>(pFrame)));
    auto* pEditor = EditorOf<CAlphaSEditor>(pFrame);
    ASSERT_NE(pEditor, nullptr);
    pFrame->SelectView(0, false);
    platform::PumpMessages();
    CAlphaSTable* pTable = pEditor->GetTable();
    ASSERT_NE(pTable, nullptr);
    ASSERT_EQ(pTable->GetDataRowCount(), 1);

    // Insert before a first row (0.1, 0.8): half of it.
    ASSERT_TRUE(pTable->InsertRow(0));
    ASSERT_EQ(Curve().size(), 2u);
    EXPECT_DOUBLE_EQ(Curve()[0].x, 0.05);
    EXPECT_DOUBLE_EQ(Curve()[0].y, 0.4);
    EXPECT_TRUE(pEditor->IsModified());
    // Row 0's alpha-s takes anything not below the floor, whatever row 1 holds.
    bool bShowError = true;
    // 5 is accepted although the next row holds 0.8, so alpha-s need not rise from row to row. The
    // floor itself, 0.0001, is allowed, and 0.00009 is just below it.
    EXPECT_TRUE(pTable->ValidateCell(0, 1, CStr(u"5"), bShowError));
    EXPECT_TRUE(pTable->ValidateCell(0, 1, CStr(u"0.0001"), bShowError));
    EXPECT_FALSE(pTable->ValidateCell(0, 1, CStr(u"0.00009"), bShowError));
    // Pressures do have to rise: 0.04 in row 1 would fall below the 0.05 that now stands in row 0.
    EXPECT_FALSE(pTable->ValidateCell(1, 0, CStr(u"0.04"), bShowError));

    // Append to a single row (0.2, 0.5): (0.4, 1.0).
    pTable->DeleteAllRows();
    // The grid is never left without a row. Deleting all of them puts in one starting row at the
    // smallest values, and for the same reason the single remaining row cannot be deleted.
    ASSERT_EQ(Curve().size(), 1u);
    EXPECT_EQ(Curve()[0], CZVPoint(1e-9, 0.0001));
    EXPECT_EQ(pTable->GetDataRowCount(), 1);
    EXPECT_FALSE(pTable->DeleteRow(0));
    // Fills the starting row cell by cell, which gives the appended row a base to double.
    pTable->StoreCell(0, 0, CStr(u"0.2"));
    pTable->StoreCell(0, 1, CStr(u"0.5"));
    ASSERT_TRUE(pTable->AppendRow());
    ASSERT_EQ(Curve().size(), 2u);
    EXPECT_DOUBLE_EQ(Curve()[1].x, 0.4);
    EXPECT_DOUBLE_EQ(Curve()[1].y, 1.0);
    EXPECT_EQ(pTable->GetDataRowCount(), 2);
    SaveShot(pFrame, "AlphaSEditor.png");
    // The editor works on the fixture's report type, so its window is taken down and the remaining
    // messages are handled while that type still exists.
    pFrame->DestroyWindow();
    platform::PumpMessages();
}

// The plot check governs all the fields below it, and each automatic check closes only the limits
// of its own axis. The test clears both automatic flags first, so that each field starts enabled
// and every closing can be traced to one click.
TEST_F(AlphaSEditorTest, PlotFieldsFollowTheirChecks)
{
    CContainer* pFrame = NewFrame(820, 640);
    ASSERT_NE(pFrame, nullptr);
    ASSERT_TRUE(m_pType->Edit(static_cast<CWnd*>(pFrame)));
    auto* pEditor = EditorOf<CAlphaSEditor>(pFrame);
    ASSERT_NE(pEditor, nullptr);
    platform::PumpMessages();
    const std::vector<UINT> plotFields = {IDC_ALPHAS_OVERLAYS, IDC_ALPHAS_AUTO_X, IDC_ALPHAS_X_MIN, IDC_ALPHAS_X_MAX,
                                          IDC_ALPHAS_AUTO_Y, IDC_ALPHAS_Y_MIN, IDC_ALPHAS_Y_MAX};
    ASSERT_EQ(m_pType->GetPlotFlag(), 1);
    // The default plot scales both axes itself: the limits are closed.
    m_pType->PlotOptions().SelectFlag(2) = 0;
    m_pType->PlotOptions().SelectFlag(3) = 0;
    // The flags were changed in the type and not through the form, so the editor has to be told to
    // refresh its fields and their enabled state.
    pEditor->UpdateAllFields();
    platform::PumpMessages();
    for (UINT nId : plotFields)
        EXPECT_TRUE(Enabled(pEditor, nId)) << nId;
    // The plot flag was 1, so this click turns it off and closes every field in the list.
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_ALPHAS_PLOT));
    platform::PumpMessages();
    EXPECT_EQ(m_pType->GetPlotFlag(), 0);
    for (UINT nId : plotFields)
        EXPECT_FALSE(Enabled(pEditor, nId)) << nId;
    // A second click opens the fields again, because the automatic flags are still 0. The click on
    // automatic x then sets flag 2 and closes the two x limits, while the y limits stay open.
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_ALPHAS_PLOT));
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_ALPHAS_AUTO_X));
    platform::PumpMessages();
    EXPECT_NE(m_pType->PlotOptions().SelectFlag(2), 0);
    EXPECT_FALSE(Enabled(pEditor, IDC_ALPHAS_X_MIN));
    EXPECT_FALSE(Enabled(pEditor, IDC_ALPHAS_X_MAX));
    EXPECT_TRUE(Enabled(pEditor, IDC_ALPHAS_Y_MIN));
    EXPECT_TRUE(Enabled(pEditor, IDC_ALPHAS_Y_MAX));
    pFrame->DestroyWindow();
    platform::PumpMessages();
}

// Follows one file through a write, a load through the dialog and two failed reads. The failures
// come last so that there is a loaded curve, area and name to keep.
TEST_F(AlphaSEditorTest, FilesThroughTheEditor)
{
    // Recording starts before any file is touched, so the messages of the failed reads further
    // down are caught.
    auto pLog = RecordLog();
    SetCurve({{0.1, 0.5}, {0.3, 1.0}});
    m_pType->ReferenceArea().SetStoredValue(25.5);
    m_pType->ReferenceName() = CStr(u"old name");
    CContainer* pFrame = NewFrame(820, 640);
    ASSERT_NE(pFrame, nullptr);
    auto* pEditor = new CAlphaSEditor(IDD_ALPHAS_OPTIONS, pFrame, *m_pType);
    platform::PumpMessages();
    const std::string out = m_dir + "/curve.ALS";
    ASSERT_TRUE(pEditor->WriteReferenceFile(CStr::FromUtf8(out)));
    std::string bytes;
    ASSERT_EQ(platform::ReadWholeFile(out, bytes), 0);
    // The exact text matters because other readers depend on it: the area with four decimals, then
    // a line per point with nine decimals for the pressure, a tab and four for the alpha-s. Lines
    // end in CR LF.
    EXPECT_EQ(bytes, "Area=25.5000\r\n0.100000000\t0.5000\r\n0.300000000\t1.0000\r\n");
    // A successful write also renames the reference after the file, replacing "old name" with the
    // path shortened to 54.
    EXPECT_EQ(pEditor->GetReferenceName(), CFileSpec(CStr::FromUtf8(out)).GetCompactPath(54));
    pFrame->DestroyWindow();
    platform::PumpMessages();

    // A form without the grid: no grid, no save button, yet 103 opens a file.
    m_pType->ReferenceName() = CStr(u"old name");
    // The curve and the area are set to values that differ from the file's, so the checks after
    // the load cannot pass on what was already there.
    SetCurve({{0.2, 0.6}});
    m_pType->ReferenceArea().SetStoredValue(1.0);
    pFrame = NewFrame(620, 240);
    ASSERT_NE(pFrame, nullptr);
    pEditor = new CAlphaSEditor(IDD_ALPHAS_NO_GRID, pFrame, *m_pType);
    pFrame->SelectView(0, false);
    platform::PumpMessages();
    EXPECT_EQ(pEditor->GetTable(), nullptr);
    EXPECT_EQ(pEditor->GetDlgItem(IDC_ALPHAS_SAVE), nullptr);
    // Without a grid the write is refused before a file is created, not just reported as failed
    // afterwards.
    EXPECT_FALSE(pEditor->WriteReferenceFile(CStr::FromUtf8(m_dir + "/none.ALS")));
    EXPECT_FALSE(std::filesystem::exists(m_dir + "/none.ALS"));
    // The handler is set before the click because the dialog opens and closes while the click is
    // being handled. It gives the file name and presses OK.
    platform::test::OnNextFileDialog([&](CShellFileDialog& d) {
        d.SetFileName(CStr::FromUtf8(out).ToU16String());
        EXPECT_TRUE(d.PressOk());
    });
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_ALPHAS_OPEN));
    platform::PumpMessages();
    EXPECT_EQ(Curve(), (std::vector<CZVPoint>{{0.1, 0.5}, {0.3, 1.0}}));
    EXPECT_DOUBLE_EQ(m_pType->ReferenceArea().GetValue(), 25.5);
    EXPECT_EQ(pEditor->GetReferenceName(), CFileSpec(CStr::FromUtf8(out)).GetCompactPath(54));
    EXPECT_TRUE(pEditor->IsModified());

    // A file that cannot be read: 7003, and the name, the curve and the
    // modified mark stay.
    pEditor->SetModified(false);
    const CStr before = pEditor->GetReferenceName();
    const std::string missing = m_dir + "/missing.ALS";
    EXPECT_FALSE(pEditor->ReadReferenceFile(CStr::FromUtf8(missing)));
    EXPECT_TRUE(PostedWithPath(*pLog, 7003, missing));
    EXPECT_EQ(pEditor->GetReferenceName(), before);
    EXPECT_FALSE(pEditor->IsModified());
    // A file with unordered pressures: 7005, nothing changes.
    const std::string unsorted = m_dir + "/unsorted.ALS";
    // The area line is valid and only the second pressure, 0.2 after 0.3, is wrong. The area must
    // still stay at 25.5 and not become 3, so nothing is taken over until the whole file has been
    // accepted.
    ASSERT_EQ(platform::WriteFileAtomically(unsorted, "Area=3\r\n0.3\t1\r\n0.2\t0.5\r\n"), 0);
    EXPECT_FALSE(pEditor->ReadReferenceFile(CStr::FromUtf8(unsorted)));
    EXPECT_TRUE(PostedWithPath(*pLog, 7005, unsorted));
    EXPECT_EQ(Curve(), (std::vector<CZVPoint>{{0.1, 0.5}, {0.3, 1.0}}));
    EXPECT_DOUBLE_EQ(m_pType->ReferenceArea().GetValue(), 25.5);
    EXPECT_FALSE(pEditor->IsModified());
    // Ends the recording begun at the top of the test, before the record goes out of scope.
    GetLogger()->Detach();
    pFrame->DestroyWindow();
    platform::PumpMessages();
}

// Moves the fit range in two ways, by a drag reported from the pane and by a typed bound. Each
// must reach the type, the other display of the range and the fit flags.
TEST_F(AlphaSEditorTest, DraggedRangeBecomesTheFitRangeAndRecalculates)
{
    m_pType->ReferenceArea().SetStoredValue(10.0);
    // With alpha-s = 2.5 x, the range 0.2 to 0.4 covers x 0.08 to 0.16, so the points at 0.1 and
    // 0.15 are fitted when the editor opens.
    m_pType->SetFitRange(0.2, 0.4);
    CContainer* pFrame = nullptr;
    CAlphaSInteractiveEditor* pEditor = OpenOnLinearCurve(pFrame);
    ASSERT_NE(pEditor, nullptr);
    const std::vector<double>& x = m_x;
    // The interactive editor has two base classes with a GetTable of their own, and the cast
    // chooses which one is asked. The grid of the options form is absent here, while the
    // interactive report has its table.
    EXPECT_EQ(static_cast<CAlphaSEditor*>(pEditor)->GetTable(), nullptr);
    ASSERT_NE(pEditor->GetPaneGraph(0), nullptr);
    EXPECT_NE(static_cast<CInteractiveReport*>(pEditor)->GetTable(), nullptr);
    EXPECT_EQ(pEditor->GetDlgItem(IDC_ALPHAS_SAVE), nullptr);
    ASSERT_NE(pEditor->GetDlgItem(IDC_ALPHAS_OPEN), nullptr);
    // A copy, since the recalculation below changes the flags in the type.
    const std::vector<short> before(m_pType->FitFlags().begin(), m_pType->FitFlags().end());
    SaveShot(pFrame, "AlphaSInteractiveEditor.png");

    pEditor->SetModified(false);
    // Calls the handler directly, as if the lines in pane 0 had been dragged to alpha-s 0.3 and
    // 0.6.
    pEditor->RangeChanged(0, true, 0.3, 0.6);
    platform::PumpMessages();
    EXPECT_DOUBLE_EQ(m_pType->GetFitLow(), 0.3);
    EXPECT_DOUBLE_EQ(m_pType->GetFitHigh(), 0.6);
    EXPECT_TRUE(pEditor->IsModified());
    // The fit-range fields show the new bounds.
    EXPECT_EQ(Trimmed(pEditor->GetDlgItem(IDC_ALPHAS_LOW)->GetWindowText()), "0.3000");
    EXPECT_EQ(Trimmed(pEditor->GetDlgItem(IDC_ALPHAS_HIGH)->GetWindowText()), "0.6000");
    // Recalculated: the points with alpha-s 0.3 to 0.6 (x 0.12 to 0.24)
    // are the fitted ones now.
    const std::vector<short> after(m_pType->FitFlags().begin(), m_pType->FitFlags().end());
    EXPECT_NE(after, before);
    std::vector<short> expected;
    // Gives 1 for x = 0.15 and 0.2 (alpha-s 0.375 and 0.5) and 0 for the rest; x = 0.25 gives
    // 0.625, just outside. The small margin keeps rounding in the product from deciding a point on
    // a bound.
    for (double v : x)
        expected.push_back(2.5 * v >= 0.3 - 1e-12 && 2.5 * v <= 0.6 + 1e-12 ? 1 : 0);
    EXPECT_EQ(after, expected);
    SaveShot(pFrame, "AlphaSInteractiveEditorPicked.png");
    // A typed bound moves the pane's range and recalculates.
    auto* pWin = dynamic_cast<CReportGraphRangeWin*>(pEditor->GetPaneWindow(0));
    ASSERT_NE(pWin, nullptr);
    auto* pHigh = dynamic_cast<CZVNumericEditField<double>*>(pEditor->FindField(IDC_ALPHAS_HIGH));
    ASSERT_NE(pHigh, nullptr);
    // Typing changes only the text of the field. The new bound counts once the text has been
    // validated and committed, which the test does itself.
    ASSERT_TRUE(platform::test::TypeText(pEditor, IDC_ALPHAS_HIGH, u"1.2"));
    ASSERT_EQ(pHigh->Validate(), FIELD_VALID);
    pHigh->CommitFromText();
    platform::PumpMessages();
    EXPECT_DOUBLE_EQ(m_pType->GetFitHigh(), 1.2);
    EXPECT_DOUBLE_EQ(pWin->GetHigh(), 1.2);
    const std::vector<short> typed(m_pType->FitFlags().begin(), m_pType->FitFlags().end());
    // The lower bound is still 0.3, so the range 0.3 to 1.2 now takes in x = 0.15 to 0.4, six
    // points instead of two.
    EXPECT_NE(typed, after);
    pFrame->DestroyWindow();
    platform::PumpMessages();
}

// The isotherm pane marks the alpha-s fit range where it lies on the
// isotherm: at the relative pressures where the reference curve (alpha-s
// = 2.5 x) gives its ends, with the points of the fit filled; lines moved
// there set the fit range to the curve's alpha-s at them, and the alpha-s
// pane follows. Opening changes nothing.
TEST_F(AlphaSEditorTest, TheIsothermPaneMarksTheAlphaSFitRange)
{
    m_pType->SetFitRange(0.3, 0.6);
    CContainer* pFrame = nullptr;
    CAlphaSInteractiveEditor* pEditor = OpenOnLinearCurve(pFrame);
    ASSERT_NE(pEditor, nullptr);
    EXPECT_FALSE(pEditor->IsModified());
    CReportGraphRangeWin* pIsotherm = pEditor->GetRangeWindow();
    ASSERT_NE(pIsotherm, nullptr);
    // The isotherm's axis is the relative pressure, so the alpha-s bounds are converted back
    // through the curve: 0.3 / 2.5 = 0.12 and 0.6 / 2.5 = 0.24.
    EXPECT_NEAR(pIsotherm->GetLow(), 0.3 / 2.5, 1e-9);
    EXPECT_NEAR(pIsotherm->GetHigh(), 0.6 / 2.5, 1e-9);
    // Reads the marks the isotherm graph draws with, from the work slot of its first curve. The
    // column is looked up on each call, so the result is current after a recalculation, and a
    // missing column gives an empty list.
    auto selection = [&] {
        const CDataSetColumn* p =
            pEditor->GetRangeGraph().GetCurves().front()->GetSlot(CRSGraphCurveData::kWorkSlot).pColumn;
        return p != nullptr ? p->GetNumbers() : std::vector<double>();
    };
    // Turns the type's fit flags into 1.0 and 0.0, so they can be compared directly with the
    // numbers in the graph's column.
    auto fitted = [&] {
        std::vector<double> v;
        for (short f : m_pType->FitFlags())
            v.push_back(f != 0 ? 1.0 : 0.0);
        return v;
    };
    EXPECT_EQ(selection(), fitted());
    EXPECT_EQ(selection(), (std::vector<double>{0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0}));

    // Here the bounds are relative pressures: 0.1 and 0.3 become alpha-s 0.25 and 0.75 on the
    // curve. The point flags passed along are still those of the old range, yet the marks checked
    // below follow the new one.
    pEditor->SelectionChanged(0, true, 0.1, 0.3, pIsotherm->GetPointFlags());
    platform::PumpMessages();
    EXPECT_NEAR(m_pType->GetFitLow(), 0.25, 1e-9);
    EXPECT_NEAR(m_pType->GetFitHigh(), 0.75, 1e-9);
    EXPECT_TRUE(pEditor->IsModified());
    auto* pAlpha = dynamic_cast<CReportGraphRangeWin*>(pEditor->GetPaneWindow(0));
    ASSERT_NE(pAlpha, nullptr);
    EXPECT_NEAR(pAlpha->GetLow(), 0.25, 1e-9);
    EXPECT_NEAR(pAlpha->GetHigh(), 0.75, 1e-9);
    EXPECT_EQ(selection(), fitted());
    // The points at x = 0.1 and 0.3 lie exactly on the new bounds and are included, which gives
    // five fitted points.
    EXPECT_EQ(selection(), (std::vector<double>{0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0}));
    pFrame->DestroyWindow();
    platform::PumpMessages();
}

} // namespace
