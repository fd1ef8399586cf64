// The degas unit's status window rows: the buttons each state allows, what
// the buttons send to the independent degas unit after which question, and
// where rows and buttons lie for a size below and above the minimum.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DegasPeer.h"
#include "core/Format.h"
#include "degas/unit/ComDGXOp.h"
#include "degas/unit/DGXStatusRows.h"

namespace {

class StatusRowsPeer : public ::testing::Test {
protected:
    void SetUp() override
    {
        op = std::make_unique<CComDGXOpFE>(net.link.get());
        ASSERT_TRUE(net.Connect());
        // The callback stands in for the question box. It notes the text and reads the answer at
        // the time of the call, so a test can switch from yes to no after the rows are built.
        rows = std::make_unique<CDGXStatusRows>(op.get(), [this](const CStr& q) {
            questions.push_back(q.ToUtf8());
            return answer;
        });
    }
    void TearDown() override
    {
        // The rows were given a raw pointer to the channel, so they go first.
        rows.reset();
        op.reset();
    }
    std::vector<std::string> Sent()
    {
        peer.Settle(100);
        return peer.Received(26);
    }

    CVirtualClock clock;
    CDegasPeer peer;
    CDegasLink net{peer};
    std::unique_ptr<CComDGXOpFE> op;
    std::unique_ptr<CDGXStatusRows> rows;
    std::vector<std::string> questions;
    bool answer = true;
};

std::string Text(UINT nId) { return CStr(nId).ToUtf8(); }

TEST(StatusRows, EachStateEnablesItsButtons)
{
    const struct {
        std::int32_t code;
        bool skip, cancel, check;
        UINT text;
    } table[] = {
        {0, false, false, false, 0},      {1, false, false, false, 0},   {2, false, false, false, 0},
        {12, true, true, true, 11267},    {13, true, true, true, 11267}, {14, true, true, true, 11267},
        {16, false, true, true, 11204},   {18, false, true, false, 11267}, {19, false, false, true, 11268},
        {3, true, true, false, 11267},    {17, true, true, false, 11267}, {-5, true, true, false, 11267},
    };
    // No channel is needed here, because this test only sets states and texts and presses no
    // button.
    CDGXStatusRows rows(nullptr, [](const CStr&) { return true; });
    // A text of 0 means that the state leaves the button's text alone. The codes 3, 17 and -5 all
    // give the same result, with skip and cancel enabled and check disabled.
    for (const auto& t : table) {
        const SDGXButtons b = CDGXStatusRows::ButtonsFor(t.code);
        EXPECT_EQ(b.skip, t.skip) << t.code;
        EXPECT_EQ(b.cancel, t.cancel) << t.code;
        EXPECT_EQ(b.check, t.check) << t.code;
        EXPECT_EQ(b.checkText, t.text) << t.code;
    }
    // A state that leaves the text unchanged keeps the one before.
    rows.OnPortState(2, 19, CStr(u"checked"));
    EXPECT_EQ(rows.Row(2).checkText.ToUtf8(), Text(11268));
    rows.OnPortState(2, 1, CStr(u"idle"));
    EXPECT_EQ(rows.Row(2).checkText.ToUtf8(), Text(11268));
    EXPECT_EQ(rows.Row(2).state.ToUtf8(), "idle");
    rows.OnPortText(2, CStr(u"sample.smp"));
    EXPECT_EQ(rows.Row(2).message.ToUtf8(), "sample.smp");
}

TEST_F(StatusRowsPeer, CheckEndsACheckWithoutQuestionAndStartsOneInOtherStates)
{
    rows->OnPortState(1, 16, CStr());
    // The hundreds of a button number choose the action, 1 cancel, 2 skip and 3 check, and the
    // rest is the row. The result is the code of the message sent, or 0 if the question was
    // answered no.
    EXPECT_EQ(rows->OnButton(301), 16);
    rows->OnPortState(2, 12, CStr());
    EXPECT_EQ(rows->OnButton(302), 13);
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(Sent(), (std::vector<std::string>{"16 01000000", "13 02000000"}));
}

TEST_F(StatusRowsPeer, CancelAnsweredYesSendsTheRowsPortAndSkipAnsweredNoSendsNothing)
{
    EXPECT_EQ(rows->OnButton(104), 14);
    ASSERT_EQ(questions.size(), 1u);
    // The question counts ports from 1 while the message counts from 0: row 4 is shown as 5 but
    // sent as 04000000.
    EXPECT_EQ(questions[0], CStr(MakeFormatFromId(11086) % 5).ToUtf8());
    answer = false;
    EXPECT_EQ(rows->OnButton(203), 0);
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[1], CStr(MakeFormatFromId(11085) % 4).ToUtf8());
    EXPECT_EQ(Sent(), (std::vector<std::string>{"14 04000000"}));
}

TEST(StatusLayout, TheDrawingKeepsItsMinimumAndTheButtonsHangFromTheRightEdge)
{
    const int L = 16;
    const int W = 7;
    // The last pair lies just under the minimum in both directions: 791 against 798 wide and 289
    // against 290 high.
    for (const auto& size : {std::pair{0, 0}, std::pair{-20, 100}, std::pair{113 * W, 18 * L + 1}}) {
        const SDGXStatusLayout l = SDGXStatusLayout::Make(size.first, size.second, L, W);
        EXPECT_EQ(l.width, 114 * W);
        EXPECT_EQ(l.height, 18 * L + 2);
    }
    const SDGXStatusLayout l = SDGXStatusLayout::Make(1200, 900, L, W);
    EXPECT_EQ(l.width, 1200);
    EXPECT_EQ(l.height, 900);
    EXPECT_EQ(l.rowHeight, 48);
    EXPECT_EQ(l.labelColumn, 42);
    EXPECT_EQ(l.textColumn, 112);
    // Rows are three text lines high, so row 5 starts at 5 * 48 = 240.
    EXPECT_EQ(l.rowTop[5], 240);
    // The three button columns start 45, 30 and 15 character widths from the right edge. A button
    // is 12 widths across, 84 here, which leaves a gap of three. It starts half a line below the
    // row's top and is two lines high.
    EXPECT_EQ(l.check[5], (SDGXRect{1200 - 45 * W, 248, 1200 - 45 * W + 84, 248 + 32}));
    EXPECT_EQ(l.skip[0], (SDGXRect{1200 - 30 * W, 8, 1200 - 30 * W + 84, 40}));
    EXPECT_EQ(l.cancel[0].left, 1200 - 15 * W);
}

} // namespace
