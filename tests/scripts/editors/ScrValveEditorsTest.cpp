// The valve steps' editors driven headless through the script editor's
// call: the radio buttons of every valve, the all-open, all-closed and
// all-unchanged buttons, the copy of the previous set-valves step (off for
// the first one), the select-valve flags enabled only without a fixed
// valve, Cancel leaving the step as it was, and pictures of both dialogs.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/App.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Message.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/WinConst.h"
#include "platform/ui/Wnd.h"
#include "scripts/ScrAnlSteps.h"
#include "scripts/ScrInstrumentKind.h"
#include "scripts/ScrValveSteps.h"
#include "scripts/editors/ScrEditorsTestUtil.h"
#include "scripts/editors/ScrValveEditors.h"
#include "support/TestSupport.h"

namespace {

using screditorstest::Checked;
using screditorstest::Click;
using screditorstest::Enabled;
using screditorstest::SaveShot;

// Gives the id of a valve's radio button: three per valve, with state 0 for closed, 1 for open and
// 2 for unchanged. Valve 3 open is 1491 + 9 + 1 = 1501. Valve 16 ends at 1541, and the extra item
// follows with 1542 to 1544 in the same order of states.
UINT ValveButton(int nValve, int nState) { return UINT(1491 + 3 * nValve + nState); }

class ScrValveEditorsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::EnsureWindowSystem();
        std::setlocale(LC_ALL, "C");
        m_pTop = new CWnd();
        m_pTop->CreateEx(0, nullptr, u"Valves", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 700, 600), nullptr, 0);
        InstallValveEditors();
        platform::PumpMessages();
    }
    void TearDown() override
    {
        // The editors are registered globally for each step type. Setting them to null keeps one
        // test's editors from being used by the next.
        NScrSetValves::SetEditor(nullptr);
        NScrSelectValve::SetEditor(nullptr);
        m_pTop->DestroyWindow();
        delete m_pTop;
        platform::PumpMessages();
    }
    static void InstallValveEditors() { InstallScrValveEditors(); }

    // Opens the editor with the step's place in its script, because copying the previous step
    // needs the list and the index. ppSteps[nIndex] is the edited step itself; only entries before
    // it can be copied from. An editor that needs no neighbours can be given a null list.
    bool EditInList(CScrAnlStep& step, const std::function<void(CDialog&)>& answer, CScrAnlStep* const* ppSteps,
                    WORD nIndex, bool bEditable = true)
    {
        platform::test::OnNextModalDialog(answer);
        return step.EditInList(m_pTop, bEditable, nullptr, false, ppSteps, nIndex);
    }

    CWnd* m_pTop = nullptr;
};

// A fresh step leaves all valves unchanged, so a test sets only the valves it is about.
std::unique_ptr<NScrSetValves::CStep> NewSetValves()
{
    return std::unique_ptr<NScrSetValves::CStep>(NScrSetValves::CreateSetValvesStep(new CScrAnlSetValvesConfig));
}

TEST_F(ScrValveEditorsTest, TheFirstSetValvesStepHasNoPreviousStepToCopy)
{
    auto step = NewSetValves();
    CScrAnlWaitStep wait;
    // The wait step comes first on purpose: a step does precede the edited one, but it is not a
    // set-valves step, so there is still nothing to copy.
    CScrAnlStep* steps[] = {&wait, step.get()};
    const bool bOK = EditInList(
        *step,
        [](CDialog& dlg) {
            EXPECT_FALSE(Enabled(dlg, IDC_SCR_COPY_PREVIOUS));
            EXPECT_TRUE(Enabled(dlg, IDC_SCR_ALL_OPEN));
            EXPECT_TRUE(Checked(dlg, ValveButton(0, 2)));
            EXPECT_TRUE(Checked(dlg, 1544));   // the extra item unchanged
            ASSERT_TRUE(Click(dlg, ValveButton(0, 0)));
            // Valve 16 is the last one, so this click also checks the upper end of the id formula:
            // 1491 + 48 + 1 = 1540.
            ASSERT_TRUE(Click(dlg, ValveButton(16, 1)));
            SaveShot(&dlg, "ScrSetValves14072.png");
            EXPECT_TRUE(Click(dlg, IDOK));
        },
        steps, 1);
    EXPECT_TRUE(bOK);
    EXPECT_EQ(step->m_State.valves[0], NScrSetValves::CLOSE);
    EXPECT_EQ(step->m_State.valves[16], NScrSetValves::OPEN);
    EXPECT_EQ(step->m_State.valves[5], NScrSetValves::UNCHANGED);
}

TEST_F(ScrValveEditorsTest, AllButtonsAndTheCopyOfThePreviousStep)
{
    auto first = NewSetValves();
    // The source differs from a new step in just two places, one open valve and a closed extra
    // item, so the copy can be told apart from the results of the other buttons.
    first->m_State.valves[3] = NScrSetValves::OPEN;
    first->m_State.extra = NScrSetValves::CLOSE;
    auto second = NewSetValves();
    CScrAnlStep* steps[] = {first.get(), second.get()};
    const bool bOK = EditInList(
        *second,
        [](CDialog& dlg) {
            ASSERT_TRUE(Enabled(dlg, IDC_SCR_COPY_PREVIOUS));
            ASSERT_TRUE(Click(dlg, IDC_SCR_ALL_CLOSED));
            EXPECT_TRUE(Checked(dlg, ValveButton(7, 0)));
            // The three "all" buttons are meant for the extra item too: 1542 is its closed button.
            EXPECT_TRUE(Checked(dlg, 1542));
            ASSERT_TRUE(Click(dlg, IDC_SCR_ALL_OPEN));
            EXPECT_TRUE(Checked(dlg, ValveButton(7, 1)));
            ASSERT_TRUE(Click(dlg, IDC_SCR_COPY_PREVIOUS));
            EXPECT_TRUE(Checked(dlg, ValveButton(3, 1)));
            // Valve 7 was open after the previous click and is unchanged now. The copy replaces
            // the whole state, unchanged entries included, and does not merge only the open and
            // closed ones.
            EXPECT_TRUE(Checked(dlg, ValveButton(7, 2)));
            EXPECT_TRUE(Checked(dlg, 1542));
            EXPECT_TRUE(Click(dlg, IDOK));
        },
        steps, 1);
    EXPECT_TRUE(bOK);
    EXPECT_EQ(second->m_State.valves, first->m_State.valves);
    EXPECT_EQ(second->m_State.extra, NScrSetValves::CLOSE);

    // Cancel keeps the step as it was; read-only shows it with nothing to change.
    const bool bOK2 = EditInList(
        *second,
        [](CDialog& dlg) {
            ASSERT_TRUE(Click(dlg, IDC_SCR_ALL_UNCHANGED));
            EXPECT_TRUE(Click(dlg, IDCANCEL));
        },
        steps, 1);
    EXPECT_FALSE(bOK2);
    // The cancelled edit had set all valves to unchanged, so an open valve 3 proves that the
    // copied state came back.
    EXPECT_EQ(second->m_State.valves[3], NScrSetValves::OPEN);
    const bool bOK3 = EditInList(
        *second,
        [](CDialog& dlg) {
            EXPECT_FALSE(Enabled(dlg, ValveButton(3, 0)));
            EXPECT_FALSE(Enabled(dlg, IDC_SCR_ALL_OPEN));
            // Even OK makes a read-only edit return false, so the caller does not take the step
            // for changed.
            EXPECT_TRUE(Click(dlg, IDOK));
        },
        steps, 1, false);
    EXPECT_FALSE(bOK3);
}

TEST_F(ScrValveEditorsTest, SelectValveFlagsAreEnabledOnlyWithoutAFixedValve)
{
    std::unique_ptr<NScrSelectValve::CStep> step(NScrSelectValve::CreateSelectValveStep(new CScrAnlSelectValveConfig));
    // Buttons 1001 onwards stand for the valves from index 0, so 1004 and 1006 are the flags 3 and
    // 5 checked at the end.
    const bool bOK = EditInList(
        *step,
        [](CDialog& dlg) {
            EXPECT_TRUE(Enabled(dlg, 1004));
            ASSERT_TRUE(Click(dlg, 1004));
            ASSERT_TRUE(Click(dlg, 1006));
            ASSERT_TRUE(Click(dlg, 1000));
            EXPECT_FALSE(Enabled(dlg, 1004));
            // The second click on 1000 takes the fixed valve back. The flags chosen before were
            // only disabled in between, not cleared, so they are enabled again and OK stores them
            // with a fixed value of 0.
            ASSERT_TRUE(Click(dlg, 1000));
            EXPECT_TRUE(Enabled(dlg, 1004));
            SaveShot(&dlg, "ScrSelectValve14073.png");
            EXPECT_TRUE(Click(dlg, IDOK));
        },
        nullptr, 0);
    EXPECT_TRUE(bOK);
    std::vector<WORD> expected(17, 0);
    expected[3] = 1;
    expected[5] = 1;
    EXPECT_EQ(step->m_Data.flags, expected);
    EXPECT_EQ(step->m_Data.fixed, 0);
}

} // namespace
