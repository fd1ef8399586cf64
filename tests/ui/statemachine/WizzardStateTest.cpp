// The state framework without windows: buttons, dispatch, the transition
// table, state switches and the persisted bytes.
#include "StateTestSupport.h"

#include <array>
#include <sstream>

using namespace statetest;

namespace {

TEST(WizzardHandler, FourButtonsAreUsableAtFirstWithTheirCaptions)
{
    CTestHandler handler;
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(handler.IsButtonEnabled(i)) << i;
        EXPECT_EQ(handler.GetButtonText(i), CStr(CWizzardHandler::kCaptionIds[i])) << i;
        EXPECT_FALSE(handler.GetButtonText(i).IsEmpty()) << i;
    }
    // A new handler has no state, and its index is -1 rather than 0, since 0 is an index a table
    // can start from.
    EXPECT_EQ(handler.GetCurrentIndex(), -1);
    EXPECT_EQ(handler.GetCurrentState(), nullptr);
    EXPECT_EQ(handler.GetOwner(), nullptr);
    EXPECT_EQ(handler.GetStatus(), 0);
}

TEST(WizzardHandler, AHiddenButtonIsNotUsableWhateverItsEnabledFlag)
{
    CTestHandler handler;
    handler.ShowButton(2, 0);
    EXPECT_FALSE(handler.IsButtonEnabled(2));
    // Hiding leaves the enabled flag alone. IsButtonEnabled needs both the flag and visibility,
    // which is why enabling a hidden button has no visible effect and showing it again makes it
    // usable.
    EXPECT_EQ(handler.GetButtonEnabledFlag(2), 1);
    handler.EnableButton(2, 1);
    EXPECT_FALSE(handler.IsButtonEnabled(2));
    handler.ShowButton(2, 1);
    EXPECT_TRUE(handler.IsButtonEnabled(2));
    handler.EnableButton(2, 0);
    EXPECT_FALSE(handler.IsButtonEnabled(2));
}

TEST(WizzardHandler, ButtonIndexesOutsideTheRowChangeNothing)
{
    CTestHandler handler;
    // One index below the row, the first one past its end, and one far outside.
    for (int nButton : {-1, 4, 100}) {
        handler.EnableButton(nButton, 0);
        handler.ShowButton(nButton, 0);
        handler.SetButtonText(nButton, u"x");
        EXPECT_FALSE(handler.IsButtonEnabled(nButton));
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(handler.IsButtonEnabled(i));
        EXPECT_EQ(handler.GetButtonText(i), CStr(CWizzardHandler::kCaptionIds[i]));
    }
    // The loop above shows only that disabling calls outside the row have no effect. Here button 1
    // is off, and enabling calls outside the row must not turn it on.
    handler.EnableButton(1, 0);
    handler.EnableButton(4, 1);
    handler.EnableButton(-1, 1);
    EXPECT_FALSE(handler.IsButtonEnabled(1));
}

TEST(WizzardState, AStateForwardsToItsOwnerAndAnswersNothingWithout)
{
    CTestHandler handler;
    // The chain is inner, middle, handler, joined by owner pointers alone: neither state is made
    // the current one of its owner, so forwarding does not depend on that.
    CWizzardStateMgr middle(&handler);
    CWizzardState inner(&middle);
    inner.EnableButton(3, 0);
    EXPECT_FALSE(handler.IsButtonEnabled(3));
    EXPECT_FALSE(inner.IsButtonEnabled(3));
    EXPECT_TRUE(inner.IsButtonEnabled(0));
    inner.SetButtonText(0, u"Go");
    EXPECT_EQ(handler.GetButtonText(0), CStr(u"Go"));
    // Compared with a count taken here, because the button calls above may have refreshed the view
    // as well.
    const int nUpdates = handler.m_nUpdates;
    inner.UpdateView();
    EXPECT_EQ(handler.m_nUpdates, nUpdates + 1);

    // With no owner to forward to, queries answer false or null and commands do nothing. The
    // state's own status still works: Resume sets it to 3 and OnExit to 0.
    CWizzardState orphan(nullptr);
    EXPECT_FALSE(orphan.IsButtonEnabled(0));
    EXPECT_EQ(orphan.GetButtonView(), nullptr);
    EXPECT_EQ(orphan.GetStateWindow(), nullptr);
    orphan.EnableButton(0, 0);
    orphan.UpdateView();
    orphan.OnStateChanged();
    EXPECT_EQ(orphan.GetStateSize(), 0u);
    EXPECT_TRUE(orphan.Resume());
    EXPECT_EQ(orphan.GetStatus(), 3);
    orphan.OnExit();
    EXPECT_EQ(orphan.GetStatus(), 0);
}

TEST(WizzardHandler, ButtonEventsReachTheInnermostCurrentState)
{
    auto pJournal = std::make_shared<Journal>();
    CTestHandler handler(pJournal);
    // Each level takes over the state it is given and deletes it, so nothing is freed here. A
    // button event travels the other way from the calls of the previous test, from the handler
    // down through the middle to the inner state.
    auto* pMiddle = new CWizzardStateMgr(&handler);
    handler.SetCurrentState(pMiddle, 1, 1);
    auto* pInner = new CTestState(pMiddle, 7, pJournal);
    // Otherwise the inner state would also pass each button on to its owner as a table event.
    pInner->m_bForwardButtons = false;
    pMiddle->SetCurrentState(pInner, 7, 1);
    pJournal->clear();
    for (int nButton : {0, 1, 2, 3, 4, -1})
        handler.OnButtonEvent(nButton);
    // The events 4 and -1 leave no entry at all.
    EXPECT_EQ(*pJournal, (Journal{"button 7 0", "button 7 1", "button 7 2", "button 7 3"}));
}

// One walk through a transition table. A row holds the state index, the event and the next index,
// and a next index of 0 closes the handler: the row {1, 3, 0} turns event 3 in state 1 into
// "close", "exit 1", "delete 1" and the index -1.
struct STransitionCase {
    const char* pszName;
    std::vector<std::array<int, 3>> rows;
    int nStart;   // the state entered first (0: the starting index alone; -1: none)
    std::vector<int> events;
    Journal journal;   // after the start
    int nEndIndex;
};

class WizzardTransitions : public ::testing::TestWithParam<STransitionCase> {};

TEST_P(WizzardTransitions, WalkTheTable)
{
    const STransitionCase& c = GetParam();
    auto pJournal = std::make_shared<Journal>();
    CTestHandler handler(pJournal);
    for (const auto& row : c.rows)
        handler.AddTransition(row[0], row[1], row[2]);
    // Starting at 0 sets the index without a state object, so leaving it writes no exit or delete.
    // A start of -1 leaves the handler as constructed.
    if (c.nStart == 0)
        handler.SetCurrentState(nullptr, 0, 0);
    else if (c.nStart > 0)
        handler.SetCurrentState(handler.CreateState(c.nStart), c.nStart, 1);
    // Drops the "enter" line of the start, so the expected journal holds only what the events
    // cause.
    pJournal->clear();
    for (int nEvent : c.events)
        handler.OnEvent(nEvent);
    EXPECT_EQ(*pJournal, c.journal);
    EXPECT_EQ(handler.GetCurrentIndex(), c.nEndIndex);
}

// The journals fix the order of a switch: the old state exits and is deleted before the new one
// enters, and on closing "close" comes before the state's exit. The long walk runs 0, 1, 2, 3, 1,
// 2, 3 and then closes. The row for 65535 guards the index -1, which is written as the bytes FF
// FF: it must not be taken for 65535 in the table.
INSTANTIATE_TEST_SUITE_P(
    Table, WizzardTransitions,
    ::testing::Values(
        STransitionCase{"FirstMatchingRowWins", {{1, 3, 0}, {1, 3, 2}}, 1, {3}, {"close", "exit 1", "delete 1"}, -1},
        STransitionCase{"LaterRowWhenTheFirstDoesNotMatch", {{1, 2, 0}, {1, 3, 2}}, 1, {3},
                        {"exit 1", "delete 1", "enter 2"}, 2},
        STransitionCase{"NoRowChangesNothing", {{1, 3, 2}}, 1, {1, 0, 2}, {}, 1},
        STransitionCase{"NothingFiresAtIndexMinusOne", {{0, 0, 1}, {65535, 0, 1}}, -1, {0}, {}, -1},
        STransitionCase{"AnalysisWizardWalk",
                        {{0, 0, 1}, {1, 3, 0}, {1, 1, 2}, {2, 2, 3}, {2, 1, 3}, {3, 1, 1}, {3, 3, 0}},
                        0,
                        {0, 1, 2, 1, 1, 2, 3},
                        {"enter 1", "exit 1", "delete 1", "enter 2", "exit 2", "delete 2", "enter 3", "exit 3",
                         "delete 3", "enter 1", "exit 1", "delete 1", "enter 2", "exit 2", "delete 2", "enter 3",
                         "close", "exit 3", "delete 3"},
                        -1}),
    [](const auto& info) { return std::string(info.param.pszName); });

TEST(WizzardHandler, AnalysisWizardStatesDriveTheTableThroughTheirButtons)
{
    auto pJournal = std::make_shared<Journal>();
    CTestHandler handler(pJournal);
    AddAnalysisRows(handler);
    handler.SetCurrentState(nullptr, 0, 0);
    // Index 0 has no state object that could pass a button on, so the first event is given to the
    // handler directly.
    handler.OnEvent(0);
    ASSERT_EQ(handler.GetCurrentIndex(), 1);
    handler.OnButtonEvent(1);   // the state passes event 1 on: to 2
    EXPECT_EQ(handler.GetCurrentIndex(), 2);
    handler.OnButtonEvent(2);   // to 3
    EXPECT_EQ(handler.GetCurrentIndex(), 3);
    handler.OnButtonEvent(3);   // closes
    EXPECT_EQ(handler.GetCurrentIndex(), -1);
    EXPECT_EQ(handler.GetCurrentState(), nullptr);
    // The switch happens inside the state's own button call, so the state is already deleted when
    // OnEvent returns. CTestState::Button therefore makes that call its last step.
    EXPECT_EQ(pJournal->back(), "delete 3");
}

TEST(WizzardHandler, ATargetWithoutAStateObjectStillBecomesTheIndex)
{
    class CSparse : public CTestHandler {
    public:
        CWizzardState* CreateState(int nIndex) override
        {
            // CreateState may answer null: the switch still takes place, leaving an index without
            // an object.
            return nIndex == 2 ? nullptr : CTestHandler::CreateState(nIndex);
        }
    } handler;
    handler.AddTransition(1, 1, 2);
    handler.SetCurrentState(handler.CreateState(1), 1, 1);
    handler.OnEvent(1);
    EXPECT_EQ(handler.GetCurrentIndex(), 2);
    EXPECT_EQ(handler.GetCurrentState(), nullptr);
    handler.OnButtonEvent(1);   // reaches the handler's own empty handler
    EXPECT_EQ(handler.GetCurrentIndex(), 2);
}

TEST(WizzardStateMgr, SetCurrentStateWithoutEnterOnlyRefreshes)
{
    auto pJournal = std::make_shared<Journal>();
    CTestHandler handler(pJournal);
    const int nUpdates = handler.m_nUpdates;
    // With the last argument 0 the state is installed but not entered: its status stays 0 and no
    // change is reported, yet the view is refreshed once.
    handler.SetCurrentState(handler.CreateState(4), 4, 0);
    EXPECT_TRUE(pJournal->empty());
    EXPECT_EQ(handler.m_nChanges, 0);
    EXPECT_EQ(handler.m_nUpdates, nUpdates + 1);
    EXPECT_EQ(handler.GetCurrentState()->GetStatus(), 0);
    handler.SetCurrentState(handler.CreateState(5), 5, 1);
    // State 4 is exited and deleted although it was never entered, so an OnExit has to cope with a
    // missing OnEntry.
    EXPECT_EQ(*pJournal, (Journal{"exit 4", "delete 4", "enter 5"}));
    EXPECT_EQ(handler.m_nChanges, 1);
    EXPECT_EQ(handler.m_nUpdates, nUpdates + 2);
    EXPECT_EQ(handler.GetCurrentState()->GetStatus(), 3);
}

TEST(WizzardStateMgr, EntryAndExitLeaveNoSubState)
{
    auto pJournal = std::make_shared<Journal>();
    CTestHandler handler(pJournal);
    handler.SetCurrentState(handler.CreateState(2), 2, 1);
    // Entering the manager afresh exits and deletes a running sub-state first, then sets the
    // status to 3 with the index at -1.
    handler.CWizzardStateMgr::OnEntry();
    EXPECT_EQ(handler.GetStatus(), 3);
    EXPECT_EQ(handler.GetCurrentIndex(), -1);
    EXPECT_EQ(handler.GetCurrentState(), nullptr);
    handler.SetCurrentState(handler.CreateState(3), 3, 1);
    // The qualified name bypasses the override in CTestHandler, which would add "close" to the
    // journal.
    handler.CWizzardStateMgr::OnExit();
    EXPECT_EQ(handler.GetStatus(), 0);
    EXPECT_EQ(handler.GetCurrentIndex(), -1);
    EXPECT_EQ(*pJournal, (Journal{"enter 2", "exit 2", "delete 2", "enter 3", "exit 3", "delete 3"}));
}

TEST(WizzardStateMgr, WritesExactlyTwoBytesLittleEndian)
{
    struct SCase {
        int nIndex;
        unsigned char bytes[2];
    };
    // Only the index is written, low byte first: 0x1234 becomes 34 12, and -1 becomes FF FF.
    for (const SCase& c : {SCase{-1, {0xFF, 0xFF}}, SCase{0, {0, 0}}, SCase{3, {3, 0}}, SCase{0x1234, {0x34, 0x12}}}) {
        CTestHandler handler;
        handler.SetCurrentState(nullptr, c.nIndex, 0);
        EXPECT_EQ(handler.GetStateSize(), 2u);
        std::ostringstream os;
        ASSERT_TRUE(handler.WriteState(os));
        const std::string bytes = os.str();
        // An assertion rather than an expectation, because the next lines index both bytes.
        ASSERT_EQ(bytes.size(), 2u) << c.nIndex;
        EXPECT_EQ(static_cast<unsigned char>(bytes[0]), c.bytes[0]);
        EXPECT_EQ(static_cast<unsigned char>(bytes[1]), c.bytes[1]);
    }
}

TEST(WizzardStateMgr, ReadingOverARunningSubStateExitsAndDeletesIt)
{
    auto pJournal = std::make_shared<Journal>();
    CTestHandler handler(pJournal);
    handler.SetCurrentState(handler.CreateState(2), 2, 1);
    pJournal->clear();
    const int nChanges = handler.m_nChanges;
    // The length is given because the data holds a zero byte, at which a plain C string would end.
    // The third byte is surplus and must stay in the stream, as the position 2 at the end
    // confirms.
    std::istringstream is(std::string("\x03\x00\x7A", 3));
    ASSERT_TRUE(handler.ReadState(is));
    EXPECT_EQ(*pJournal, (Journal{"exit 2", "delete 2"}));
    // Reading ends the old state without reporting a state change.
    EXPECT_EQ(handler.m_nChanges, nChanges);
    EXPECT_EQ(handler.GetCurrentIndex(), 3);
    // Only the index is restored; no object is created for state 3.
    EXPECT_EQ(handler.GetCurrentState(), nullptr);
    EXPECT_EQ(static_cast<int>(is.tellg()), 2);
}

TEST(WizzardStateMgr, AShortReadFailsAndLeavesNoSubState)
{
    CTestHandler handler;
    handler.SetCurrentState(handler.CreateState(2), 2, 1);
    // One byte where two are needed. The old state is given up all the same, and the index becomes
    // -1 instead of the half-read 3.
    std::istringstream is(std::string("\x03", 1));
    EXPECT_FALSE(handler.ReadState(is));
    EXPECT_EQ(handler.GetCurrentState(), nullptr);
    EXPECT_EQ(handler.GetCurrentIndex(), -1);
}

TEST(WizzardStateMgr, ResumeReachesTheCurrentSubState)
{
    auto pJournal = std::make_shared<Journal>();
    CTestHandler handler(pJournal);
    EXPECT_TRUE(handler.Resume());
    // The state is installed without being entered, so the status of 3 below comes from Resume
    // alone and the journal has no "enter 2".
    handler.SetCurrentState(handler.CreateState(2), 2, 0);
    EXPECT_TRUE(handler.Resume());
    EXPECT_EQ(handler.GetStatus(), 3);
    EXPECT_EQ(handler.GetCurrentState()->GetStatus(), 3);
    EXPECT_EQ(*pJournal, (Journal{"resume 2"}));
}

TEST(WizzardHandler, DestructionDeletesTheSubStateWithoutItsExit)
{
    auto pJournal = std::make_shared<Journal>();
    {
        // The inner block ends the handler's life before the check, while the test's own pointer
        // keeps the journal alive.
        CTestHandler handler(pJournal);
        handler.SetCurrentState(handler.CreateState(2), 2, 1);
        pJournal->clear();
    }
    // Neither "close" nor "exit 2" appears: a state that must do work on exit has to be left
    // before its handler is destroyed.
    EXPECT_EQ(*pJournal, (Journal{"delete 2"}));
}

} // namespace
