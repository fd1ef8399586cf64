// The degas unit's status window driven headless: the rows the unit's
// status source replays at once, the buttons each port's state allows,
// a click on a button reaching the independent degas unit, the drawing
// kept at its minimum with the buttons hanging from its right edge, and a
// picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "degas/unit/DegasPeer.h"
#include "degas/unit/ComDGXOp.h"
#include "degas/unit/DegasRecordsKex.h"
#include "degas/unit/OperDGX.h"
#include "degas/unit/editors/DGXStatusView.h"
#include "instrument/WireBytes.h"
#include "platform/ui/App.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Message.h"
#include "platform/ui/TestHooks.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"
#include "ui/DialogFonts.h"
#include "ui/ZVButtonField.h"

namespace fs = std::filesystem;


namespace {

class CStatusMain : public CFrameWnd {
};

// Carries data both ways: port states put into a status block reach the view's rows through the
// source, and button clicks travel through the operation front end to the unit, where Sent reads
// them. The view borrows both objects, so its window has to go first.
class DGXStatusViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::EnsureWindowSystem();
        op = std::make_unique<CComDGXOpFE>(net.link.get());
        ASSERT_TRUE(net.Connect());
        const std::int32_t states[kDegasPortsKex] = {0, 19, 16, 12, 18, 7};
        // Each port has its own stretch of the block, kPortStride bytes long; the state is written
        // in wire form at its offset within that stretch.
        for (int p = 0; p < kDegasPortsKex; ++p)
            NWire::PutI32(status + OperationStatusKex::kPortStride * p + OperationStatusKex::kStateOffset, states[p]);
        source = std::make_unique<COperDGXSrc>(status, nullptr, nullptr);
        // The text and states are set before there is a view, so a view made later can show them
        // only if the source hands over what it already holds. Index 3 is port 4.
        source->SetPortText(3, CStr(u"/home/lab/samples/zeolite-13x.smp"));
        source->Update(status);
        pMain = new CStatusMain;
        ASSERT_TRUE(pMain->Create(nullptr, u"Degas unit 1 status", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                  CRect(0, 0, 1100, 600), nullptr, 0));
    }
    void TearDown() override
    {
        // Create may have failed, or the window may already be gone; DestroyWindow is called just
        // for a live one.
        if (pMain != nullptr && ::IsWindow(pMain->GetSafeHwnd()))
            pMain->DestroyWindow();
        // Lets messages left by the closing window run while the source and the front end still
        // exist.
        platform::PumpMessages();
        source.reset();
        op.reset();
    }
    // The view is a child of the main frame and is not deleted by the tests. Its question callback
    // records the text and returns answer as it stands at that moment, so a test can change the
    // reply between clicks.
    CDGXStatusView* MakeView(const CRect& rect)
    {
        return new CDGXStatusView(pMain, rect, op.get(), source.get(), RGB(0, 0, 0), RGB(192, 220, 240),
                                  [this](const CStr& q) {
                                      questions.push_back(q.ToUtf8());
                                      return answer;
                                  });
    }
    std::vector<std::string> Sent()
    {
        // Clicks send without waiting, so the unit gets time to receive them before its list is
        // read.
        peer.Settle(100);
        return peer.Received(26);
    }

    CVirtualClock clock;
    CDegasPeer peer;
    CDegasLink net{peer};
    std::unique_ptr<CComDGXOpFE> op;
    BYTE status[OperationStatusKex::kSize] = {};
    std::unique_ptr<COperDGXSrc> source;
    CStatusMain* pMain = nullptr;
    std::vector<std::string> questions;
    bool answer = true;
};

std::string Text(UINT nId) { return CStr(nId).ToUtf8(); }

TEST_F(DGXStatusViewTest, TheReplayedStatesSetEveryRowsButtonsAndAPictureShowsThem)
{
    const TEXTMETRIC& tm = GetHeavyDialogFontMetrics();
    const int L = tm.tmHeight + tm.tmExternalLeading;
    const int W = tm.tmAveCharWidth;
    CDGXStatusView* pView = MakeView(CRect(0, 0, 1000, 500));
    EXPECT_EQ(pView->GetMinWidth(), 114 * W);
    // Six rows of three text lines each make 18 * L, plus 2 pixels.
    EXPECT_EQ(pView->GetMinHeight(), 18 * L + 2);
    EXPECT_EQ(pView->GetPreferredWidth(), 114 * W);
    // Expected buttons for the states 0, 19, 16, 12, 18 and 7 set in SetUp, in port order. The
    // check button's caption depends on the state too: 19 and 16 have their own, the other four
    // share one.
    const struct {
        bool skip, cancel, check;
        std::string text;
    } rows[kDegasPortsKex] = {
        {false, false, false, Text(11267)}, {false, false, true, Text(11268)}, {false, true, true, Text(11204)},
        {true, true, true, Text(11267)},    {false, true, false, Text(11267)}, {true, true, false, Text(11267)},
    };
    for (int p = 0; p < kDegasPortsKex; ++p) {
        const auto& r = rows[p];
        // Button ids are a base plus the port index: 100 for Cancel, 200 for Skip, 300 for the
        // check. So 302 is the check button of port 3.
        EXPECT_EQ(pView->GetButton(200 + p)->IsWindowEnabled() != FALSE, r.skip) << p;
        EXPECT_EQ(pView->GetButton(100 + p)->IsWindowEnabled() != FALSE, r.cancel) << p;
        EXPECT_EQ(pView->GetButton(300 + p)->IsWindowEnabled() != FALSE, r.check) << p;
        EXPECT_EQ(CStr(pView->GetButton(300 + p)->GetWindowText()).ToUtf8(), r.text) << p;
        EXPECT_EQ(CStr(pView->GetButton(100 + p)->GetWindowText()).ToUtf8(), "Cancel");
        EXPECT_EQ(CStr(pView->GetButton(200 + p)->GetWindowText()).ToUtf8(), "Skip");
    }
    EXPECT_EQ(pView->GetRows().Row(3).message.ToUtf8(), "/home/lab/samples/zeolite-13x.smp");
    // A screen reader reads the six rows from the view's description.
    std::vector<std::string> lines;
    std::string shown = pView->GetShownText().ToUtf8();
    // Splits at line breaks, and the last piece runs to the end of the text. A trailing break
    // would add an empty seventh line and fail the count below.
    for (std::size_t at = 0; at != std::string::npos;) {
        const std::size_t end = shown.find('\n', at);
        lines.push_back(shown.substr(at, end == std::string::npos ? end : end - at));
        at = end == std::string::npos ? end : end + 1;
    }
    ASSERT_EQ(lines.size(), 6u);
    for (int p = 0; p < kDegasPortsKex; ++p) {
        const CDGXStatusRows::SRow& row = pView->GetRows().Row(p);
        EXPECT_EQ(lines[static_cast<std::size_t>(p)], std::to_string(p + 1) + ": " + Text(11273) + " " +
                                                           row.state.ToUtf8() + "; " + Text(11272) + " " +
                                                           row.message.ToUtf8());
    }
    // The path is 33 characters long, so this compares the end of port 4's line and shows that the
    // message is not cut short.
    EXPECT_EQ(lines[3].substr(lines[3].size() - 33), "/home/lab/samples/zeolite-13x.smp");

    // A little larger than the minimum, so the picture holds the whole drawing.
    pView->MoveWindow(CRect(0, 0, 114 * W + 40, 18 * L + 40), TRUE);
    pView->InvalidateRect(nullptr, FALSE);
    pView->UpdateWindow();
    platform::PumpMessages();
    const fs::path local = halden::test::SaveShot(pView, "degas_unit_status.png");
    EXPECT_GT(fs::file_size(local), 1000u);
}

TEST_F(DGXStatusViewTest, ClicksReachTheUnitAfterTheirQuestions)
{
    CDGXStatusView* pView = MakeView(CRect(0, 0, 1000, 500));
    pView->GetButton(302)->OnClicked();   // state 16: ends the check
    pView->GetButton(303)->OnClicked();   // state 12: starts one
    // Starting or ending a check goes through without a question; Cancel and Skip below each ask
    // one.
    EXPECT_TRUE(questions.empty());
    pView->GetButton(104)->OnClicked();
    ASSERT_EQ(questions.size(), 1u);
    // Refuses the next question: Skip still asks, which makes two, but must send nothing.
    answer = false;
    pView->GetButton(205)->OnClicked();
    EXPECT_EQ(questions.size(), 2u);
    // Comparing the whole list also proves that the refused Skip left no message. Each entry is
    // the message number and the port index as a 32-bit word, low byte first.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"16 02000000", "13 03000000", "14 04000000"}));
}

TEST_F(DGXStatusViewTest, BelowItsMinimumTheDrawingKeepsItAndTheButtonsHangFromItsRightEdge)
{
    const TEXTMETRIC& tm = GetHeavyDialogFontMetrics();
    const int L = tm.tmHeight + tm.tmExternalLeading;
    const int W = tm.tmAveCharWidth;
    CDGXStatusView* pView = MakeView(CRect(0, 0, 1000, 500));
    // Less than the minimum both ways: 50 of 114 widths and 5 of 18 lines. The layout must keep
    // the minimum instead of shrinking with the window.
    pView->MoveWindow(CRect(0, 0, 50 * W, 5 * L), TRUE);
    platform::PumpMessages();
    const SDGXStatusLayout& l = pView->GetLayout();
    EXPECT_EQ(l.width, 114 * W);
    EXPECT_EQ(l.height, 18 * L + 2);
    CRect r;
    pView->GetButton(305)->GetWindowRect(&r);
    // GetWindowRect gives screen coordinates, while the layout is measured from the view's corner.
    pView->ScreenToClient(&r);
    EXPECT_EQ(r.left, 114 * W - 45 * W);
    // Row 5 starts at 15 * L, and the button sits half a line lower. With a height of 2 * L it is
    // centred in its three-line row.
    EXPECT_EQ(r.top, 5 * 3 * L + L / 2);
    EXPECT_EQ(r.Width(), 12 * W);
    EXPECT_EQ(r.Height(), 2 * L);
    pView->GetButton(205)->GetWindowRect(&r);
    pView->ScreenToClient(&r);
    EXPECT_EQ(r.left, 114 * W - 30 * W);
    pView->GetButton(105)->GetWindowRect(&r);
    pView->ScreenToClient(&r);
    // The three buttons start at 69, 84 and 99 widths, 15 apart. Each is 12 wide, which leaves
    // gaps of 3 and, after Cancel, 3 more to the right edge.
    EXPECT_EQ(r.left, 114 * W - 15 * W);
}

} // namespace
