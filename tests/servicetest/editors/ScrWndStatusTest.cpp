// The script window's status strip: the percent of steps, the 100 % at the
// last step and the empty bar after it, a script without steps, the count
// not yet known, a timed step's text refreshed every half second and never
// past its time, the still text and dark red bar while paused, the step
// caption only in the service mode and the redraw when that mode changes.
// With pictures of the strip running and paused.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "core/OptionKeys.h"
#include "core/Stopwatch.h"
#include "core/TimeOneShot.h"
#include "scripts/ScrAnlScript.h"
#include "scripts/ScrAnlSteps.h"
#include "scripts/ScrInstrumentKind.h"
#include "scripts/ScrScriptEditing.h"
#include "servicetest/editors/ScrWndStatus.h"
#include "ui/statemachine/WindowTestSupport.h"

using namespace statetest;

namespace {

std::uint64_t g_nNow = 1000;
std::uint64_t FakeTicks() { return g_nNow; }

class CTestStatus : public CScrWndStatus {
public:
    CTestStatus() : CScrWndStatus(nullptr) {}
    bool IsServiceMode() const override { return bServiceMode; }
    bool bServiceMode = true;
};

const CScript* AsChannelScript(const CScrAnlScript& script) { return reinterpret_cast<const CScript*>(&script); }

class ScrWndStatusTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        InstallHaldenScriptKind();
        g_nNow = 1000;
        NTickClock::SetTickSource(&FakeTicks);
    }
    void TearDown() override
    {
        m_pStatus.reset();
        NTickClock::SetTickSource(nullptr);
        WindowTest::TearDown();
        ReleaseStepPrototypes();
    }
    // Four steps; step 2 waits 90 s when asked.
    void FillScript(bool bTimedStep)
    {
        for (int i = 0; i < 4; ++i) {
            auto pStep = std::make_unique<CScrAnlWaitStep>();
            pStep->m_nKind = i == 2 && bTimedStep ? CScrAnlWaitStep::KIND_SECONDS : CScrAnlWaitStep::KIND_OPERATOR;
            pStep->m_Seconds = DScrTime(90.0);
            ASSERT_TRUE(NScrScriptEditing::InsertStep(m_Script, std::move(pStep), m_Script.GetStepCount()));
        }
    }
    // One status message of the channel.
    void Status(int nState, WORD nStep, bool bPaused = false)
    {
        m_pStatus->OnScriptState(nState);
        m_pStatus->OnPaused(bPaused);
        m_pStatus->OnStepPosition(nStep, 0);
        m_pStatus->OnStatusDone();
    }
    void Advance(std::uint64_t nMs)
    {
        // The shared timer ticks every 100 ms.
        for (std::uint64_t t = 0; t < nMs; t += 100) {
            g_nNow += 100;
            TimeOneShotTick();
        }
    }

    CScrAnlScript m_Script{0};
    std::unique_ptr<CTestStatus> m_pStatus = std::make_unique<CTestStatus>();
};

TEST_F(ScrWndStatusTest, ThePercentFollowsTheStepsAndEmptiesAfterTheLast)
{
    FillScript(false);
    m_pStatus->OnStepNumber(4);
    m_pStatus->OnScript(CStr(u"LEAK.SVT"), AsChannelScript(m_Script));
    EXPECT_EQ(m_pStatus->GetLineText(0).ToUtf8(), "LEAK.SVT");
    EXPECT_EQ(m_pStatus->GetPercentText().ToUtf8(), "");   // not yet running
    struct Row {
        WORD nStep;
        WORD nPercent;
        const char* pszText;
    };
    for (const Row& row : {Row{0, 0, "0% of Steps Complete"}, Row{1, 25, "25% of Steps Complete"},
                           Row{3, 75, "75% of Steps Complete"}, Row{4, 100, "100% of Steps Complete"}}) {
        Status(1, row.nStep);
        EXPECT_EQ(m_pStatus->GetPercent(), row.nPercent) << row.nStep;
        EXPECT_EQ(m_pStatus->GetPercentText().ToUtf8(), row.pszText) << row.nStep;
    }
    EXPECT_EQ(m_pStatus->GetScriptState(), 2);
    // The next status finds the script done: an empty bar.
    m_pStatus->OnStatusDone();
    EXPECT_EQ(m_pStatus->GetPercent(), 0);
    EXPECT_EQ(m_pStatus->GetPercentText().ToUtf8(), "");
    EXPECT_EQ(m_pStatus->GetLineText(1).ToUtf8(), "");
}

TEST_F(ScrWndStatusTest, NoStepsShowAllDoneAndAnUnknownCountStaysNearZero)
{
    m_pStatus->OnScript(CStr(u"EMPTY.SVT"), AsChannelScript(m_Script));
    m_pStatus->OnStepNumber(0);
    Status(1, 0);
    EXPECT_EQ(m_pStatus->GetPercent(), 100);
    EXPECT_EQ(m_pStatus->GetPercentText().ToUtf8(), "100% of Steps Complete");

    CTestStatus unknown;
    FillScript(false);
    unknown.OnScript(CStr(u"LEAK.SVT"), AsChannelScript(m_Script));
    EXPECT_EQ(unknown.GetStepCount(), CScrWndStatus::kUnknownCount);
    unknown.OnScriptState(1);
    unknown.OnStepPosition(3, 0);
    unknown.OnStatusDone();
    EXPECT_EQ(unknown.GetPercent(), 0);
    EXPECT_EQ(unknown.GetPercentText().ToUtf8(), "0% of Steps Complete");
}

TEST_F(ScrWndStatusTest, ATimedStepCountsEveryHalfSecondNeverPastItsTimeAndStandsStillWhilePaused)
{
    FillScript(true);
    m_pStatus->OnStepNumber(4);
    m_pStatus->OnScript(CStr(u"LEAK.SVT"), AsChannelScript(m_Script));
    Status(1, 2);
    EXPECT_TRUE(m_pStatus->GetTimer().IsRunning());
    EXPECT_EQ(m_pStatus->GetTimer().GetDuration(), 500u);
    EXPECT_EQ(m_pStatus->GetLineText(1).ToUtf8(), "3. Waiting 0 of 90 s");
    Advance(400);
    EXPECT_EQ(m_pStatus->GetLineText(1).ToUtf8(), "3. Waiting 0 of 90 s");   // no refresh before 0.5 s
    Advance(10600);
    EXPECT_EQ(m_pStatus->GetLineText(1).ToUtf8(), "3. Waiting 11 of 90 s");
    EXPECT_TRUE(m_pStatus->GetTimer().IsRunning());

    // Paused: the clock, the text and the timer stop; the bar turns red.
    m_pStatus->OnPaused(true);
    m_pStatus->OnStatusDone();
    EXPECT_TRUE(m_pStatus->IsBarPaused());
    const std::string paused = m_pStatus->GetLineText(1).ToUtf8();
    Advance(30000);
    EXPECT_EQ(m_pStatus->GetLineText(1).ToUtf8(), paused);
    EXPECT_EQ(m_pStatus->GetStepElapsed(), 11000u);

    // Going on, the time counts from where it stood and stops at 90.
    m_pStatus->OnPaused(false);
    m_pStatus->OnStatusDone();
    EXPECT_FALSE(m_pStatus->IsBarPaused());
    Advance(9000);
    EXPECT_EQ(m_pStatus->GetLineText(1).ToUtf8(), "3. Waiting 20 of 90 s");
    Advance(200000);
    EXPECT_EQ(m_pStatus->GetLineText(1).ToUtf8(), "3. Waiting 90 of 90 s");
    // A status that changes nothing of the step leaves its clock.
    m_pStatus->OnStepPosition(2, 7);
    EXPECT_EQ(m_pStatus->GetLineText(1).ToUtf8(), "3. Waiting 90 of 90 s");
}

TEST_F(ScrWndStatusTest, TheStepCaptionNeedsTheServiceModeAndItsChangeRedraws)
{
    EXPECT_EQ(m_pStatus->GetLineCaption(0).ToUtf8(), CStr(UINT(4522)).ToUtf8());
    EXPECT_EQ(m_pStatus->GetLineCaption(1).ToUtf8(), CStr(UINT(4524)).ToUtf8());
    EXPECT_EQ(m_pStatus->GetLineText(5).ToUtf8(), "");
    m_pStatus->SetLineText(2, CStr(u"ignored"));
    m_pStatus->bServiceMode = false;
    EXPECT_EQ(m_pStatus->GetLineCaption(1).ToUtf8(), "");

    CScrStatusView* pView = m_pStatus->CreateView(CRect(0, 0, 700, 90), m_pMain);
    ASSERT_NE(pView, nullptr);
    const int nBefore = pView->GetRedrawCount();
    NotifyOptionKeyListeners(6, 1);
    EXPECT_EQ(pView->GetRedrawCount(), nBefore + 1);
    NotifyOptionKeyListeners(5, 1);
    EXPECT_EQ(pView->GetRedrawCount(), nBefore + 1);
    EXPECT_GT(pView->GetPreferredWidth(), 0);
    EXPECT_GT(pView->GetPreferredHeight(), 0);
}

TEST_F(ScrWndStatusTest, PicturesOfTheStripRunningAndPaused)
{
    FillScript(true);
    m_pStatus->OnStepNumber(4);
    m_pStatus->OnScript(CStr(u"LEAK0001.SVT"), AsChannelScript(m_Script));
    CScrStatusView* pView = m_pStatus->CreateView(CRect(0, 0, 0, 0), m_pMain);
    pView->MoveWindow(CRect(0, 0, pView->GetPreferredWidth(), pView->GetPreferredHeight()), TRUE);
    Status(1, 2);
    Advance(45000);
    pView->UpdateWindow();
    platform::PumpMessages();
    EXPECT_EQ(pView->GetLastBarColour(), CScrStatusView::kBar);
    SavePicture(pView, "servicetest_status_running.png");
    m_pStatus->OnPaused(true);
    m_pStatus->OnStatusDone();
    pView->UpdateWindow();
    platform::PumpMessages();
    EXPECT_EQ(pView->GetLastBarColour(), CScrStatusView::kBarPaused);
    SavePicture(pView, "servicetest_status_paused.png");
    m_pStatus.reset();   // the model takes its view with it
    platform::PumpMessages();
}

} // namespace
