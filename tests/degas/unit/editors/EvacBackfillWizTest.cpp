// The evacuate and backfill windows of a networked degas unit driven
// headless, with pictures: ticked ports and values go to the degas system
// and the window closes; a ticked port that became busy is unticked,
// disabled and reported and nothing goes; Start needs a ticked port; the
// evacuate page shows three values, the backfill page one, neither a gas;
// the unit menu's item is greyed with its reason while the unit cannot start.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Format.h"
#include "degas/unit/DegasSystemKex.h"
#include "degas/unit/InstConfigKex.h"
#include "degas/unit/editors/DegasWizards.h"
#include "degas/unit/editors/EvacBackfillWiz.h"
#include "storage/FileManager.h"
#include "ui/ZVCheckField.h"
#include "ui/statemachine/WindowTestSupport.h"
#include "ui/statemachine/WizzardView.h"
#include "instrument/confmon/WizConfMonCtrl.h"

namespace {

// Records what the windows send instead of acting on it, so a test can compare ports and values
// afterwards. Nothing empties the records; a new fixture per test gives each one a fresh object.
class CFakeEvacBackfillSystem : public CDegasSystemInterfaceKex {
public:
    void SetWizardOpen(bool bOpen) override { opens.push_back(bOpen); }
    bool CanStart() override { return bCanStart; }
    void StartDegas(const DegasCondsKex&, bool) override {}
    void Evacuate(const std::vector<int>& ports, const NEvacBackfill::CCond& cond) override
    {
        evacuated = ports;
        dEvacRate = cond.m_EvacRate.GetValue();
    }
    void Backfill(const std::vector<int>& ports, const NEvacBackfill::CCond& cond) override
    {
        backfilled = ports;
        dTarget = cond.m_BackfillTarget.GetValue();
    }
    // Set by hand and not worked out from the ports, so a test that marks ports busy has to change
    // this flag itself.
    bool bCanStart = true;
    // One entry per call, in order: {true, false} means the window announced itself once on
    // opening and once on closing.
    std::vector<bool> opens;
    std::vector<int> evacuated, backfilled;
    double dEvacRate = 0, dTarget = 0;
};

// Lives outside the fixture because CollectProblems is a free function; it outlives each test, so
// SetUp empties it.
std::vector<std::string> g_Problems;
void CollectProblems(const CStr& text) { g_Problems.push_back(text.ToUtf8()); }

class EvacBackfillWizTest : public statetest::InstrumentWindowTest {
protected:
    void SetUp() override
    {
        statetest::InstrumentWindowTest::SetUp();
        g_Problems.clear();
        CWizTypeEvacBackfillKex::SetProblemSink(&CollectProblems);
    }
    void TearDown() override
    {
        // The controller was built on m_pUnit, so it goes before the base fixture takes the unit
        // down. The sink stays set until then, so a problem raised while closing still has
        // somewhere to go.
        controller.reset();
        CWizTypeEvacBackfillKex::SetProblemSink(nullptr);
        statetest::InstrumentWindowTest::TearDown();
    }
    // Opens the window of the kind through its menu command.
    NEvacBackfill::CConfirmView* Open(bool bEvacuate)
    {
        // The three objects are kept in the fixture because tests go on to question the
        // configuration and the controller while the window is open. The EXPECT on the frame does
        // not stop a test, so callers assert that the returned page is not null.
        pConfig = std::make_shared<CEvacBackfillConfigKex>(bEvacuate, &system, unit);
        pType = std::make_shared<CWizTypeEvacBackfillKex>(system, pConfig);
        controller = std::make_unique<CWizConfMon>(m_pUnit, unit, pType, &manager);
        Command(controller->GetCommandId());
        platform::PumpMessages();
        EXPECT_NE(controller->GetFrame(), nullptr);
        return pType->GetPageView();
    }
    void Tick(NEvacBackfill::CConfirmView* pView, int nPort)
    {
        // The port's check box has the ID 160 plus the zero-based port index, so index 4 is
        // control 164.
        auto* pCheck = dynamic_cast<CZVCheckField*>(pView->FindField(160 + static_cast<UINT>(nPort)));
        ASSERT_NE(pCheck, nullptr);
        // BM_CLICK acts like a user's click: it flips the mark and notifies the parent, which
        // setting the check state would not do. A second Tick of the same port therefore unticks
        // it.
        pCheck->GetWindow()->SendMessage(BM_CLICK, 0, 0);
        platform::PumpMessages();
    }
    bool Shown(NEvacBackfill::CConfirmView* pView, int nId)
    {
        CWnd* p = pView->GetDlgItem(nId);
        // A control that does not exist counts as not shown, so EXPECT_FALSE(Shown(...)) accepts
        // both a hidden control and an absent one.
        return p != nullptr && p->IsWindowVisible();
    }
    bool Enabled(NEvacBackfill::CConfirmView* pView, int nId)
    {
        CWnd* p = pView->GetDlgItem(nId);
        return p != nullptr && p->IsWindowEnabled();
    }
    // Button 0 is Start, the same index that the tests pass to OnButtonEvent; zero means disabled.
    WORD StartEnabled() { return controller->GetWizard()->GetButtonEnabledFlag(0); }

    CFileManager manager{CStr(u"HALDEN-1"), false};
    std::shared_ptr<CInstConfigKex> unit = std::make_shared<CInstConfigKex>(1);
    // Declared before the configuration and the type, which are given its address or a reference,
    // so it is destroyed after them.
    CFakeEvacBackfillSystem system;
    std::shared_ptr<CEvacBackfillConfigKex> pConfig;
    std::shared_ptr<CWizTypeEvacBackfillKex> pType;
    std::unique_ptr<CWizConfMon> controller;
};

TEST_F(EvacBackfillWizTest, TickedPortsAreEvacuatedAndTheWindowCloses)
{
    // Marked before the window opens, so the page has to come up with box 162 (160 + 2) already
    // disabled.
    unit->SetPortBusy(2);
    NEvacBackfill::CConfirmView* pView = Open(true);
    ASSERT_NE(pView, nullptr);
    EXPECT_EQ(controller->GetCommandId(), static_cast<UINT>(m_pUnit->GetUnitIndex() + 32));
    EXPECT_EQ(system.opens, std::vector<bool>{true});
    // Three values, no gas; the busy port cannot be ticked.
    for (int nId : {207, 210, 213})
        EXPECT_TRUE(Shown(pView, nId)) << nId;
    EXPECT_FALSE(Shown(pView, 230));
    EXPECT_FALSE(Shown(pView, 237));
    EXPECT_FALSE(Enabled(pView, 162));
    EXPECT_TRUE(Enabled(pView, 161));
    EXPECT_EQ(StartEnabled(), 0);

    Tick(pView, 1);
    Tick(pView, 4);
    EXPECT_NE(StartEnabled(), 0);
    statetest::SavePicture(controller->GetFrame(), "degas_evacuate_page.png");
    controller->GetWizard()->OnButtonEvent(0);
    platform::PumpMessages();
    EXPECT_EQ(system.evacuated, (std::vector<int>{1, 4}));   // ports 2 and 5 as shown
    // No field was edited, so the rate that arrives must be exactly what a default-constructed
    // DQxEvacRate holds.
    EXPECT_EQ(system.dEvacRate, DQxEvacRate().GetValue());
    EXPECT_EQ(controller->GetFrame(), nullptr);
    EXPECT_EQ(system.opens, (std::vector<bool>{true, false}));
    EXPECT_TRUE(g_Problems.empty());
}

TEST_F(EvacBackfillWizTest, APortThatBecameBusyIsUntickedAndReportedAndNothingGoes)
{
    NEvacBackfill::CConfirmView* pView = Open(true);
    ASSERT_NE(pView, nullptr);
    Tick(pView, 1);
    Tick(pView, 4);
    // The port turns busy after it was ticked, so the check made when Start is pressed has to
    // catch it.
    unit->SetPortBusy(4);
    controller->GetWizard()->OnButtonEvent(0);
    platform::PumpMessages();
    EXPECT_TRUE(system.evacuated.empty());
    ASSERT_EQ(g_Problems.size(), 1u);
    // The message counts ports from one, so index 4 is reported as 5, and each problem ends with a
    // line break.
    EXPECT_EQ(g_Problems[0], CStr(MakeFormatFromId(11139) % 5).ToUtf8() + "\r\n");
    // An assertion because pView is used again below and would dangle had the window closed.
    ASSERT_NE(controller->GetFrame(), nullptr);
    // Both the stored selection and the check box are examined, as a port dropped from one alone
    // would leave the page and the next Start disagreeing.
    EXPECT_EQ(pConfig->GetSelectionFlag(4), 0);
    EXPECT_NE(pConfig->GetSelectionFlag(1), 0);
    EXPECT_FALSE(Enabled(pView, 164));
    EXPECT_EQ(static_cast<CButton*>(pView->GetDlgItem(164))->GetCheck(), BST_UNCHECKED);
    // Port 2 alone now goes.
    controller->GetWizard()->OnButtonEvent(0);
    platform::PumpMessages();
    EXPECT_EQ(system.evacuated, std::vector<int>{1});
}

TEST_F(EvacBackfillWizTest, WithNothingTickedStartStaysDisabledAndSendsNothing)
{
    NEvacBackfill::CConfirmView* pView = Open(false);
    ASSERT_NE(pView, nullptr);
    EXPECT_EQ(StartEnabled(), 0);
    Tick(pView, 0);
    EXPECT_NE(StartEnabled(), 0);
    Tick(pView, 0);
    EXPECT_EQ(StartEnabled(), 0);
    // Calls the handler directly, past the disabled button, so the handler itself must refuse an
    // empty selection.
    controller->GetWizard()->OnButtonEvent(0);
    platform::PumpMessages();
    EXPECT_TRUE(system.backfilled.empty());
    EXPECT_NE(controller->GetFrame(), nullptr);
}

TEST_F(EvacBackfillWizTest, TheBackfillPageShowsOneValueAndNoGas)
{
    NEvacBackfill::CConfirmView* pView = Open(false);
    ASSERT_NE(pView, nullptr);
    EXPECT_EQ(controller->GetCommandId(), static_cast<UINT>(m_pUnit->GetUnitIndex() + 33));
    EXPECT_TRUE(Shown(pView, 170));
    // On this page control 207 is not created at all, which is stricter than the hidden state that
    // Shown accepts for 230 and 237.
    EXPECT_EQ(pView->GetDlgItem(207), nullptr);
    EXPECT_FALSE(Shown(pView, 230));
    EXPECT_FALSE(Shown(pView, 237));
    Tick(pView, 5);
    statetest::SavePicture(controller->GetFrame(), "degas_backfill_page.png");
    controller->GetWizard()->OnButtonEvent(0);
    platform::PumpMessages();
    EXPECT_EQ(system.backfilled, std::vector<int>{5});
    EXPECT_EQ(system.dTarget, 760.0);
    EXPECT_EQ(controller->GetFrame(), nullptr);
}

TEST_F(EvacBackfillWizTest, TheCommandFollowsTheDegasSystem)
{
    pConfig = std::make_shared<CEvacBackfillConfigKex>(true, &system, unit);
    pType = std::make_shared<CWizTypeEvacBackfillKex>(system, pConfig);
    system.bCanStart = false;
    // Asked twice on the same object: the answer must follow the degas system at each call and not
    // be kept from the first.
    EXPECT_FALSE(pType->IsAvailable());
    system.bCanStart = true;
    EXPECT_TRUE(pType->IsAvailable());
    EXPECT_TRUE(pType->GetCancelLogText().IsEmpty());
    EXPECT_FALSE(pType->HasOperation());
}

TEST_F(EvacBackfillWizTest, TheGreyedItemSaysWhyAndTakesItsTextBackWhenEnabled)
{
    bool bWizardOpen = false;
    pConfig = std::make_shared<CEvacBackfillConfigKex>(true, &system, unit);
    pType = std::make_shared<CWizTypeEvacBackfillKex>(system, pConfig);
    // The lambda captures bWizardOpen by reference, so a later change to the flag is seen at the
    // next OnMenuSetup without building the window again.
    auto window = std::make_unique<CDegasWizardWindow>(m_pUnit, unit, pType, &manager, [&] { return bWizardOpen; });
    const UINT nId = window->GetCommandId();
    EXPECT_EQ(nId, static_cast<UINT>(m_pUnit->GetUnitIndex() + 32));
    m_Menu.AppendMenu(MF_STRING, nId, u"Evacuate p&orts...");
    // Runs the menu set-up first and then reads text and state back from the menu itself, so each
    // call shows what the user would see on opening it.
    auto shown = [&] {
        window->OnMenuSetup(nId);
        const bool bGrey = (m_Menu.GetMenuState(nId, MF_BYCOMMAND) & MF_GRAYED) != 0;
        return std::pair<std::string, bool>(CStr(m_Menu.GetMenuString(nId, MF_BYCOMMAND)).ToUtf8(), bGrey);
    };
    using Item = std::pair<std::string, bool>;
    EXPECT_EQ(shown(), (Item{"Evacuate p&orts...", false}));

    // Another of the unit's three windows is open.
    system.bCanStart = false;
    bWizardOpen = true;
    // The reason is put after the item's own text with one blank between: message 11296 for an
    // open window, 11297 below for busy ports.
    EXPECT_EQ(shown(), (Item{"Evacuate p&orts... " + CStr(11296u).ToUtf8(), true}));
    // Every port busy.
    bWizardOpen = false;
    // The unit has ports 0 to 5. bCanStart is still false here, so the changed reason comes from
    // the ports and the closed window.
    for (int p = 0; p < 6; ++p)
        unit->SetPortBusy(p);
    EXPECT_EQ(shown(), (Item{"Evacuate p&orts... " + CStr(11297u).ToUtf8(), true}));
    // Free again: the item's own text, enabled.
    unit->ClearPortBusy(2);
    system.bCanStart = true;
    EXPECT_EQ(shown(), (Item{"Evacuate p&orts...", false}));
    // A second set-up in the same state must leave the text alone, as the menu is set up again on
    // later openings.
    EXPECT_EQ(shown(), (Item{"Evacuate p&orts...", false}));
    window.reset();
}

} // namespace
