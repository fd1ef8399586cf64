// The review and run-state bases (their record, which commands apply to an
// entry) and the Quorlen prompt with its picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "analysis/editors/AnlysisState.h"
#include "analysis/editors/GasReviewState.h"
#include "analysis/editors/QuorlenPrompt.h"
#include "platform/ui/App.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Message.h"
#include "platform/ui/TestHooks.h"
#include "servicetest/AnalysisSamplesData.h"
#include "support/MainWindow.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a fresh list of three entries, index 0 to 2, so run states and command marks set
// in one test do not show in another.
std::shared_ptr<CAnalysisSamplesData> RunList()
{
    return std::make_shared<CAnalysisSamplesData>(WORD{1477}, 3, DWORD{0}, DWORD{0xFFFF});
}

TEST(GasReviewState, RecordIsTheVersionInTwoBytes)
{
    CGasReviewState state(nullptr, nullptr, RunList());
    EXPECT_EQ(2u, state.GetStateSize());
    std::stringstream ss;
    ASSERT_TRUE(state.WriteState(ss));
    // The version 1 is stored low byte first. The length 2 is given because a plain literal would
    // end at its zero byte.
    EXPECT_EQ(std::string("\x01\x00", 2), ss.str());
    // Setting the text again puts the read position back to the start. The added "x" must be the
    // next character after ReadState, which shows that exactly two bytes were taken.
    ss.str(ss.str() + "x");
    EXPECT_TRUE(state.ReadState(ss));
    EXPECT_EQ('x', ss.get());

    // Another version is refused and also leaves the stream failed, so a caller that reads on from
    // it notices.
    std::stringstream other(std::string("\x02\x00", 2));
    EXPECT_FALSE(state.ReadState(other));
    EXPECT_TRUE(other.fail());
    std::stringstream shortRecord(std::string("\x01", 1));
    EXPECT_FALSE(state.ReadState(shortRecord));
}

TEST(GasAnalysisState, WhichCommandsApplyToAnEntry)
{
    auto pList = RunList();
    CGasAnalysisState state(nullptr, nullptr, pList);
    // Rows: entry state; columns: cancel, suspend, resume, continue.
    const struct {
        WORD nState;
        const char* expected;
    } rows[] = {
        {0, "0000"}, {1, "1101"}, {2, "1010"}, {3, "0000"}, {4, "0000"}, {5, "0000"},
    };
    for (const auto& row : rows) {
        // The expected text is indexed by command: state 1 has "1101", so it can be cancelled,
        // suspended and continued but not resumed, while state 2 has "1010", cancel and resume.
        pList->SetRunStatus(1, row.nState);
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(row.expected[c] == '1', state.IsCommandAvailable(c, 1)) << row.nState << " " << c;
        EXPECT_FALSE(state.IsCommandAvailable(4, 1));
        EXPECT_EQ(state.IsCommandAvailable(1, 1), state.CommandAppliesTo(1, 1));
    }
    // Valid entries end at 2, so 3 and -1 must be answered with false and not looked up.
    EXPECT_FALSE(state.IsCommandAvailable(0, 3));
    EXPECT_FALSE(state.IsCommandAvailable(0, -1));
}

// Keeps what the prompt reports, so a test can check how often each call came and with which
// ports.
class RecordingReceiver : public IQuorlenPrompt {
public:
    void OnQuorlenConfirmed(const std::vector<bool>& ports) override { confirmed.push_back(ports); }
    void OnQuorlenDismissed() override { ++dismissed; }
    std::vector<std::vector<bool>> confirmed;
    int dismissed = 0;
};

class QuorlenPromptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::EnsureWindowSystem();
        m_pMain = m_Main.Open({800, 600});
        ASSERT_NE(m_pMain, nullptr);
        platform::PumpMessages();
    }
    void TearDown() override
    {
        m_Main.Close();
    }
    // Reads the text from the dialog's control, not from BuildText(), so it also shows that an
    // open prompt was updated.
    static std::string Text(CQuorlenPrompt& prompt)
    {
        return CStr(prompt.GetDlgItemText(CQuorlenPrompt::IDC_TEXT).c_str()).ToUtf8();
    }

    // Declared before m_Main, which is built from it; members are destroyed in reverse, so the
    // application also outlives the window.
    CWinApp m_App;
    halden::test::CMainWindow m_Main{m_App};
    CMDIFrameWnd* m_pMain = nullptr;
    RecordingReceiver m_Receiver;
};

TEST_F(QuorlenPromptTest, TextsOfTheHeldPorts)
{
    // A lone port gets no number in the text. With more ports the index plus one is named, so
    // {false, true, false} reads "port 2".
    EXPECT_EQ("The analyzer waits for the Quorlen seal. Put it on, then press OK to go on.",
              CQuorlenPrompt::BuildText({true}).ToUtf8());
    EXPECT_EQ("The analyzer waits for the Quorlen seal. Put it on port 2, then press OK to go on.",
              CQuorlenPrompt::BuildText({false, true, false}).ToUtf8());
    EXPECT_EQ("The analyzer waits for the Quorlen seal. Put it on ports 1, 2, 3, then press OK to go on.",
              CQuorlenPrompt::BuildText({true, true, true}).ToUtf8());
}

TEST_F(QuorlenPromptTest, PortsLeaveThePromptUntilTheLastClosesIt)
{
    auto pPrompt = std::make_unique<CQuorlenPrompt>(m_pMain, &m_Receiver, std::vector<bool>{true, false, true});
    ASSERT_TRUE(pPrompt->IsOpen());
    platform::PumpMessages();
    EXPECT_EQ("The analyzer waits for the Quorlen seal. Put it on ports 1, 3, then press OK to go on.",
              Text(*pPrompt));

    const fs::path picture = halden::test::SaveShot(pPrompt.get(), "quorlen_prompt.png");
    EXPECT_GT(fs::file_size(picture), 1000u);

    // The argument marks the ports to take off. The result tells whether the prompt is still open:
    // true while port 3 is held, false once that goes too.
    EXPECT_TRUE(pPrompt->RemovePorts({true, false, false}));
    EXPECT_EQ("The analyzer waits for the Quorlen seal. Put it on port 3, then press OK to go on.", Text(*pPrompt));
    EXPECT_FALSE(pPrompt->RemovePorts({false, false, true}));
    EXPECT_FALSE(pPrompt->IsOpen());
    EXPECT_FALSE(::IsWindow(pPrompt->GetSafeHwnd()));
}

TEST_F(QuorlenPromptTest, OkConfirmsAndCancelLeavesThePromptToTheReceiver)
{
    auto pPrompt = std::make_unique<CQuorlenPrompt>(m_pMain, &m_Receiver, std::vector<bool>{false, true, true});
    platform::PumpMessages();
    // Cancel only tells the receiver and leaves the window standing, which is why OnOK() can
    // follow on the same prompt. OK reports the held ports and closes it.
    pPrompt->OnCancel();
    EXPECT_EQ(1, m_Receiver.dismissed);
    EXPECT_TRUE(::IsWindow(pPrompt->GetSafeHwnd()));
    pPrompt->OnOK();
    ASSERT_EQ(1u, m_Receiver.confirmed.size());
    // The inner parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ((std::vector<bool>{false, true, true}), m_Receiver.confirmed[0]);
    EXPECT_FALSE(::IsWindow(pPrompt->GetSafeHwnd()));
}

TEST(AnlysisState, RecordKeepsEachEntrysStatusFromBeforeTheRun)
{
    CAnlysisState state(nullptr, nullptr, RunList(), CAnlysisState::SContext());
    EXPECT_EQ(8u, state.GetStateSize());
    // The explicit length keeps the zero bytes in the text. The same eight bytes must come out of
    // WriteState again.
    std::stringstream ss(std::string("\x01\x00\x08\x00\x01\x00\x00\x02", 8));
    ASSERT_TRUE(state.ReadState(ss));
    std::stringstream out;
    ASSERT_TRUE(state.WriteState(out));
    EXPECT_EQ(std::string("\x01\x00\x08\x00\x01\x00\x00\x02", 8), out.str());
    // Half a record is refused, not filled up with defaults.
    std::stringstream shortRecord(std::string("\x01\x00\x08\x00", 4));
    EXPECT_FALSE(state.ReadState(shortRecord));
    // Without a script channel the run cannot be taken up again.
    EXPECT_FALSE(state.Resume());
}

TEST_F(QuorlenPromptTest, TheRunOpensThePromptAndCancelledPortsLeaveIt)
{
    auto pList = RunList();
    CAnlysisState state(nullptr, nullptr, pList, CAnlysisState::SContext());
    // One argument stands for each port. All zero opens nothing, and 1, 0, 1 opens the prompt for
    // ports 1 and 3.
    state.OnQuorlenRequest(0, 0, 0);
    EXPECT_EQ(nullptr, state.GetQuorlenPrompt());
    state.OnQuorlenRequest(1, 0, 1);
    ASSERT_NE(nullptr, state.GetQuorlenPrompt());
    platform::PumpMessages();
    EXPECT_EQ("The analyzer waits for the Quorlen seal. Put it on ports 1, 3, then press OK to go on.",
              Text(*state.GetQuorlenPrompt()));
    // A cancel acts on the marked entries, so entry 0 takes port 1 off the prompt and port 3 keeps
    // it open.
    pList->SetCommandMark(0, 1);
    state.CancelSelected();
    ASSERT_NE(nullptr, state.GetQuorlenPrompt());
    EXPECT_EQ("The analyzer waits for the Quorlen seal. Put it on port 3, then press OK to go on.",
              Text(*state.GetQuorlenPrompt()));
    // The first mark is cleared so that the second cancel concerns entry 2 alone; its port is the
    // last one held, and the prompt goes with it.
    pList->SetCommandMark(0, 0);
    pList->SetCommandMark(2, 1);
    state.CancelSelected();
    EXPECT_EQ(nullptr, state.GetQuorlenPrompt());
}

} // namespace
