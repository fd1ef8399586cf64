// The isotherm report's options page and its five plot-options editors,
// driven headless: the enabling rules, the overlay check shared by the five
// plots, the child frames of the plot options, the revert, Cancel in a plot
// window and in the page, the fields' formats and limits, with pictures of
// the options page and of a plot editor.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "analysiscond/AnalysisCondValues.h"
#include "core/BaseUnits.h"
#include "core/Logger.h"
#include "platform/ui/App.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Message.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/Wnd.h"
#include "reports/framework/ReportKinds.h"
#include "reports/listing/IsothermReportType.h"
#include "reports/listing/editors/IsothermEditors.h"
#include "reports/listing/editors/IsothermEditorsTestUtil.h"
#include "reports/listing/editors/ListingReportEditors.h"
#include "support/MainWindow.h"
#include "support/TestSupport.h"
#include "support/WindowTest.h"
#include "ui/Container.h"
#include "ui/ZVNumericEditField.h"
#include "ui/ZVView.h"

namespace {

using listingtest::SaveShot;

// Drives the isotherm options page and its plot-options editors as real windows with simulated
// clicks, and checks each step on both sides: the state of the controls and the report type or
// plot data behind them. Editors work on objects the test owns through raw pointers, so an editor
// or its frame has to be gone before the object it edits. Simple tests host one editor in a plain
// top window through the fixture's Show, Click and Close, while the frame tests build a CContainer
// and its child frames themselves. Messages are pumped after each action, before the results are
// read.
bool HasEnabledStyle(CWnd* pView, UINT nID)
{
    CWnd* pWnd = pView->GetDlgItem(static_cast<int>(nID));
    // A control that does not exist counts as disabled, so an EXPECT_FALSE on a mistyped id passes
    // unnoticed; only the EXPECT_TRUE checks prove that the id is there.
    return pWnd != nullptr && (pWnd->GetStyle() & WS_DISABLED) == 0;
}

// The caller owns the type, and the editors only point to it. The report kind is dereferenced
// unchecked, so RC_ISOTHERM must be registered.
std::unique_ptr<Isotherm> NewIsotherm()
{
    return std::make_unique<Isotherm>(nullptr, CFileSpec(), 3, *FindReportKind(RC_ISOTHERM));
}

class IsothermEditorsTest : public ::testing::Test {
protected:
    // The C locale and the default base units are set before any editor exists, because the tests
    // compare field texts with a decimal point and limits in default units. Both are process-wide
    // and may have been changed by an earlier test.
    void SetUp() override
    {
        platform::EnsureWindowSystem();
        std::setlocale(LC_ALL, "C");
        CBaseUnits::Instance().ResetToDefaults();
        m_pMain = m_Main.Open({1000, 760});
        ASSERT_NE(m_pMain, nullptr);
        m_pTop = new CWnd();
        m_pTop->CreateEx(0, nullptr, u"Isotherm options", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 760, 560),
                         nullptr, 0);
        InstallListingReportEditors();
        platform::PumpMessages();
    }
    // The view goes first, while its parent window still exists. Unlike the view, the top window
    // does not delete itself here, so it is destroyed and then deleted.
    void TearDown() override
    {
        Close();
        m_pTop->DestroyWindow();
        delete m_pTop;
        m_Main.Close();
        platform::test::ClearShownMessageBoxes();
        CBaseUnits::Instance().ResetToDefaults();
    }
    // Makes the editor the current view, on which Click and Close act. The previous pointer is
    // overwritten, so an earlier view must be closed first. The concrete type is returned to spare
    // the caller a cast.
    template <class TEditor>
    TEditor* Show(TEditor* pEditor)
    {
        m_pView = pEditor;
        pEditor->MoveWindow(0, 0, 700, 520, TRUE);
        platform::PumpMessages();
        return pEditor;
    }
    // Harmless when no view is open, so TearDown can repeat it. A test whose options object is a
    // local has to call it itself, since locals are destroyed before TearDown runs.
    void Close()
    {
        if (m_pView != nullptr) {
            m_pView->DestroyWindow();   // the view deletes itself
            m_pView = nullptr;
            platform::PumpMessages();
        }
    }
    // Returns whether the click could be made, not whether it changed anything; the tests check
    // the effect separately.
    bool Click(UINT nID)
    {
        const bool bDone = platform::test::ClickControl(m_pView, static_cast<int>(nID));
        platform::PumpMessages();
        return bDone;
    }

    CWinApp m_App;
    // Built from m_App, so it has to stay declared after it.
    halden::test::CMainWindow m_Main{m_App};
    CMDIFrameWnd* m_pMain = nullptr;
    CWnd* m_pTop = nullptr;
    CZVFormView* m_pView = nullptr;
};

TEST_F(IsothermEditorsTest, PlotChecksEnableTheBranchesOverlaysAndButtons)
{
    auto type = NewIsotherm();
    // Set before the editor is made, because these are the values the revert is expected to bring
    // back. Only the first output is on, and it is not one of the plots, so the controls that
    // depend on a plot start disabled.
    type->m_OutputFlags = {1, 0, 0, 0, 0, 0};
    type->m_BranchFlags = {1, 1};
    Show(new IsothermEditor(type.get(), m_pTop));
    for (UINT nID : {11200U, 11201U, 11202U, 11300U, 11301U, 11302U, 11303U, 11304U})
        EXPECT_FALSE(HasEnabledStyle(m_pView, nID)) << nID;
    EXPECT_TRUE(HasEnabledStyle(m_pView, 11016));
    EXPECT_TRUE(HasEnabledStyle(m_pView, 11203));

    EXPECT_TRUE(Click(11310));   // the logarithmic plot
    // The flag of plot k sits at index k + 1, after the tabular one: the logarithmic plot is plot
    // 1, so its check sets flag 2 and enables button 11300 + 1 = 11301 alone among the five.
    EXPECT_EQ(type->m_OutputFlags[2], 1);
    for (UINT nID : {11200U, 11201U, 11202U, 11301U})
        EXPECT_TRUE(HasEnabledStyle(m_pView, nID)) << nID;
    for (UINT nID : {11300U, 11302U, 11303U, 11304U})
        EXPECT_FALSE(HasEnabledStyle(m_pView, nID)) << nID;

    // The overlay check sets the overlay flag of all five plots.
    EXPECT_TRUE(Click(11202));
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(type->GetPlot(k).SelectFlag(4), 1) << k;
    EXPECT_TRUE(type->NeedsOverlays());

    // The entered area only with its basis.
    EXPECT_FALSE(HasEnabledStyle(m_pView, 11325));
    EXPECT_TRUE(Click(11332));
    EXPECT_EQ(type->m_eVolAds, VOLADS_PER_ENTERED_AREA);
    EXPECT_TRUE(HasEnabledStyle(m_pView, 11325));
    // Two more settings are changed so that the revert has more than the plot and the overlays to
    // undo.
    EXPECT_TRUE(Click(11204));
    EXPECT_TRUE(Click(11201));
    SaveShot(m_pView, "IsothermEditor.png");

    // The revert returns every setting, the five overlay flags too.
    static_cast<IsothermEditor*>(m_pView)->RefreshFromInterface();
    platform::PumpMessages();
    EXPECT_EQ(type->m_OutputFlags, (std::array<WORD, 6>{1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(type->m_BranchFlags, (std::array<WORD, 2>{1, 1}));
    // The test never sets the column flags or the volume basis, so the values expected here are
    // the defaults of a new type.
    EXPECT_EQ(type->m_ColumnFlags, (std::array<WORD, 3>{1, 0, 0}));
    EXPECT_EQ(type->m_eVolAds, VOLADS_PER_GRAM);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(type->GetPlot(k).SelectFlag(4), 0) << k;
    // The controls follow the reverted data: with no plot selected, they are disabled again.
    EXPECT_FALSE(HasEnabledStyle(m_pView, 11202));
    EXPECT_FALSE(HasEnabledStyle(m_pView, 11301));
    Close();   // before the type goes
}

TEST_F(IsothermEditorsTest, PlotButtonsOpenOneChildFrameEach)
{
    auto type = NewIsotherm();
    // Given the type, the container creates the options page itself; the test only fetches it from
    // the editor list.
    auto* pFrame = new CContainer(type.get(), false);
    ASSERT_TRUE(pFrame->Create(CRect(0, 0, 900, 700)));
    platform::PumpMessages();
    ASSERT_FALSE(pFrame->GetEditors().empty());
    auto* pEditor = dynamic_cast<IsothermEditor*>(pFrame->GetEditors().front());
    ASSERT_NE(pEditor, nullptr);
    EXPECT_TRUE(platform::test::ClickControl(pEditor, 11301));
    platform::PumpMessages();
    ASSERT_EQ(pFrame->GetChildFrameCount(), 1);
    const int nIndex = pFrame->FindChildFrame(IDD_LOG_PLOT_OPTIONS);
    ASSERT_GE(nIndex, 0);
    CContainer* pChild = pFrame->GetChildFrame(nIndex);
    ASSERT_NE(pChild, nullptr);
    ASSERT_FALSE(pChild->GetEditors().empty());
    auto* pLog = dynamic_cast<CLogPlotOptionsEditor*>(pChild->GetEditors().front());
    ASSERT_NE(pLog, nullptr);
    // The addresses are compared: the child window edits the type's own plot options, not a copy.
    EXPECT_EQ(pLog->GetOptions(), &type->m_LogIsoPlot);
    SaveShot(pLog, "IsothermLogPlotOptions.png");
    // A second click shows the same frame.
    EXPECT_TRUE(platform::test::ClickControl(pEditor, 11301));
    platform::PumpMessages();
    EXPECT_EQ(pFrame->GetChildFrameCount(), 1);
    // For a plot whose frame is already open, the call returns the index of that frame instead of
    // adding another.
    EXPECT_EQ(pEditor->OpenPlotOptions(1), nIndex);
    EXPECT_TRUE(platform::test::ClickControl(pEditor, 11304));
    platform::PumpMessages();
    EXPECT_EQ(pFrame->GetChildFrameCount(), 2);
    EXPECT_GE(pFrame->FindChildFrame(IDD_PRESS_COMP_PLOT_OPTIONS), 0);
    SaveShot(pEditor, "IsothermEditorInFrame.png");
    // The frame goes while the type is still alive, with both child frames open.
    pFrame->DestroyWindow();
    platform::PumpMessages();
}

// Each plot's window keeps its own plot: its Cancel answered No drops what
// was changed in it, leaving the options page's change; the page's Cancel
// answered No drops everything, the plot options confirmed in their window
// with OK too.
TEST_F(IsothermEditorsTest, CancelDropsTheChangesMadeInItsWindows)
{
    const auto pLog = wintest::RecordLog();   // every question answered No
    // The questions asked (other posts, as a missing library folder's
    // notice, are no answer of these windows).
    const auto questions = [&pLog] {
        return std::count_if(pLog->posts.begin(), pLog->posts.end(),
                             [](const SLogUIRecord::SPost& post) { return post.kind >= LOG_KIND_YESNO; });
    };
    const auto cancelEnabled = [](CContainer* p) {
        CWnd* pCancel = p->GetButtonBar()->GetDlgItem(CContainer::IDC_CLOSE);
        return pCancel != nullptr && pCancel->IsWindowEnabled();
    };
    const auto press = [](CContainer* p, bool bCancel) {
        // The handle is taken before the click, because a successful press closes the window and
        // the container pointer may then no longer be used.
        const auto hWnd = p->GetSafeHwnd();
        EXPECT_TRUE(platform::test::ClickControl(p->GetButtonBar(),
                                                 bCancel ? CContainer::IDC_CLOSE : CContainer::IDC_SAVE));
        platform::PumpMessages();
        return !::IsWindow(hWnd);
    };
    auto type = NewIsotherm();
    const WORD wTabular = type->m_OutputFlags[0];
    const short nLines = type->GetPlot(0).SelectFlag(0);
    auto* pFrame = new CContainer(nullptr);
    ASSERT_TRUE(pFrame->Create(CRect(0, 0, 900, 700)));
    // The frame, when a failure leaves it open, goes before the type.
    const struct SFrameGone {
        CContainer* pFrame;
        // Kept beside the pointer so that the destructor can tell whether the frame is still open
        // without touching a container that may be gone.
        HWND hWnd;
        ~SFrameGone()
        {
            if (::IsWindow(hWnd))
                pFrame->DestroyWindow();
            platform::PumpMessages();
        }
    } gone{pFrame, pFrame->GetSafeHwnd()};
    // This container was given no report type, so the page is added by constructing it with the
    // frame as its parent, and then selected.
    auto* pEditor = new IsothermEditor(type.get(), pFrame);
    pFrame->SelectView(0, false);
    platform::PumpMessages();
    EXPECT_TRUE(cancelEnabled(pFrame));
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_ISO_TABULAR));
    platform::PumpMessages();
    ASSERT_NE(type->m_OutputFlags[0], wTabular);
    // Cancel has to come first: it puts the flag back to nLines, so the click in the second pass
    // changes it again. After an OK, the next click would toggle it back to nLines and the check
    // after the click would fail.
    for (const bool bCancel : {true, false}) {
        const int nChild = pEditor->OpenPlotOptions(0);
        platform::PumpMessages();
        ASSERT_GE(nChild, 0);
        CContainer* pChild = pFrame->GetChildFrame(nChild);
        ASSERT_NE(pChild, nullptr);
        ASSERT_FALSE(pChild->GetEditors().empty());
        EXPECT_TRUE(cancelEnabled(pChild));
        ASSERT_TRUE(platform::test::ClickControl(pChild->GetEditors().front(),
                                                 static_cast<int>(GetPlotOptionsLayout(0).checks[0])));
        platform::PumpMessages();
        ASSERT_NE(type->GetPlot(0).SelectFlag(0), nLines);
        EXPECT_TRUE(press(pChild, bCancel));
        // The flag must equal its old value after Cancel and differ from it after OK, so one
        // comparison with bCancel covers both passes.
        EXPECT_EQ(type->GetPlot(0).SelectFlag(0) == nLines, bCancel) << (bCancel ? "Cancel" : "OK");
        // The page's own change stays meanwhile.
        EXPECT_NE(type->m_OutputFlags[0], wTabular);
    }
    EXPECT_TRUE(press(pFrame, true));
    EXPECT_EQ(type->m_OutputFlags[0], wTabular);
    EXPECT_EQ(type->GetPlot(0).SelectFlag(0), nLines);
    // One question for the plot window's Cancel and one for the page's; OK asks none.
    EXPECT_EQ(questions(), 2);
    EXPECT_FALSE(type->GetPlot(0).HasSnapshots());
    GetLogger()->Detach();
}

TEST_F(IsothermEditorsTest, PlotOptionsFieldsHaveTheirLimits)
{
    const double q = DVolumeAds().GetUpperLimit();
    // Pins the quantity limit in default units, so the table below cannot silently follow a
    // changed limit.
    ASSERT_EQ(q, 10000.0);
    // One row for each plot index. Where the lower x limit is small but not zero, it is one unit
    // of the last decimal: 1e-9 with 9 decimals, 0.00001 with 5.
    const struct {
        double xLower, xUpper, yLower, yUpper;
        int xDecimals;
    } limits[5] = {
        {0.0, 1.0, -q, q, 9}, {1e-9, 1.0, -q, q, 9}, {0.0, 1000.0, -q, q, 5}, {0.00001, 1000.0, -q, q, 5},
        {2.0, 120.0, 0.00001, 1000.0, 2},
    };
    for (int k = 0; k < 5; ++k) {
        CIsoPlotData options;
        auto* pEditor = Show(CreatePlotOptionsEditor(k, &options, m_pTop, nullptr, nullptr));
        ASSERT_NE(pEditor, nullptr);
        // The templates are numbered in plot order, so plot 3 uses 11054.
        EXPECT_EQ(pEditor->GetLayout().nTemplateId, 11051U + static_cast<UINT>(k));
        EXPECT_EQ(pEditor->GetLayout().nXDecimals, limits[k].xDecimals);
        for (int i = 0; i < 4; ++i) {
            CZVNumericEditField<double>* pField = pEditor->GetLimitField(i);
            ASSERT_NE(pField, nullptr);
            // Fields 0 and 1 are the two ends of the x range, 2 and 3 those of the y range; both
            // ends of an axis share the same limits.
            const double lower = i < 2 ? limits[k].xLower : limits[k].yLower;
            const double upper = i < 2 ? limits[k].xUpper : limits[k].yUpper;
            EXPECT_DOUBLE_EQ(pField->GetFormatter()->GetLowerLimit(), lower) << k << " " << i;
            EXPECT_DOUBLE_EQ(pField->GetFormatter()->GetUpperLimit(), upper) << k << " " << i;
            // Automatic ranges (the defaults): the limit fields are off.
            EXPECT_FALSE(HasEnabledStyle(pEditor, pField->GetID())) << k << " " << i;
        }
        // Closed in each pass, because the options end with the pass and the next Show would
        // overwrite the view pointer.
        Close();
    }
}

TEST_F(IsothermEditorsTest, AutomaticXRangeDisablesAndRestoresTheFields)
{
    CIsoPlotData options;
    // Turns the automatic x range off before the editor reads the options, so its x fields start
    // enabled with 0.2 and 0.8.
    options.SelectFlag(2) = 0;
    options.AxisLimits(0).x = 0.2;
    options.AxisLimits(1).x = 0.8;
    auto* pEditor = Show(new CLinearPlotOptionsEditor(&options, m_pTop));
    EXPECT_TRUE(HasEnabledStyle(pEditor, 11347));
    EXPECT_TRUE(HasEnabledStyle(pEditor, 11351));
    EXPECT_FALSE(HasEnabledStyle(pEditor, 11350));   // y stays automatic
    // Kept whole, to show later that switching to automatic and back restores the very same text.
    const std::u16string from = pEditor->GetDlgItem(11347)->GetWindowText();
    EXPECT_NE(from.find(u"0.2"), std::u16string::npos);
    EXPECT_TRUE(Click(11343));
    EXPECT_EQ(options.SelectFlag(2), 1);
    EXPECT_FALSE(HasEnabledStyle(pEditor, 11347));
    EXPECT_FALSE(HasEnabledStyle(pEditor, 11351));
    EXPECT_TRUE(Click(11343));
    EXPECT_EQ(options.SelectFlag(2), 0);
    EXPECT_TRUE(HasEnabledStyle(pEditor, 11347));
    EXPECT_TRUE(HasEnabledStyle(pEditor, 11351));
    EXPECT_EQ(pEditor->GetDlgItem(11347)->GetWindowText(), from);
    EXPECT_NE(pEditor->GetDlgItem(11351)->GetWindowText().find(u"0.8"), std::u16string::npos);
    // Compared exactly: toggling the automatic range must not alter the stored limits, not even by
    // rounding them through the field's text.
    EXPECT_EQ(options.AxisLimits(0).x, 0.2);
    EXPECT_EQ(options.AxisLimits(1).x, 0.8);
    // Lines and markers.
    EXPECT_TRUE(Click(11340));
    // The check was on by default, so one click clears it.
    EXPECT_EQ(options.SelectFlag(0), 0);
    SaveShot(pEditor, "IsothermLinearPlotOptions.png");
    Close();
}

} // namespace
