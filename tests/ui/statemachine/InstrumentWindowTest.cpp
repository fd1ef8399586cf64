// The button row, the state-view host, the instrument frame's layout and
// close box, and the controller's command, titles and placement.
#include "WindowTestSupport.h"
#include "support/LogUIDouble.h"
#include "support/ShotImage.h"

#include <fstream>
#include <sstream>

#include "core/Logger.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MouseTrack.h"
#include "ui/ZVButtonField.h"

using namespace statetest;

namespace {

// Fixture for the instrument window with a test controller. Each test opens the window through the
// controller's menu command, then drives it by calling the handler or by sending window messages,
// and reads results back from the frame, the button row or the controller's journal. Posted work
// needs platform::PumpMessages() before its effect can be checked, and GetFrame() is null once the
// window has closed.
class WizardWindowTest : public InstrumentWindowTest {
protected:
    // Opens the window through its command; the handler starts in state 1.
    CTestWizardFrame* OpenWizard()
    {
        // The controller has to exist before the command is sent, since it supplies the command
        // id. Building it can already reopen a window whose saved placement says it was open.
        m_pController = std::make_unique<CTestWizardController>(m_pUnit, TestWindowInfo());
        Command(m_pController->GetCommandId());
        platform::PumpMessages();
        auto* pFrame = static_cast<CTestWizardFrame*>(m_pController->GetFrame());
        if (pFrame)
            Handler()->SetCurrentState(Handler()->CreateState(1), 1, 1);
        platform::PumpMessages();
        return pFrame;
    }
    CViewHandler* Handler() { return m_pController->Handler(); }
    CWizzardButtonView* Buttons() { return m_pController->GetFrame()->GetButtonView(); }
    CRect RectOf(CWnd* pWnd)
    {
        CRect rect;
        pWnd->GetWindowRect(&rect);
        m_pController->GetFrame()->ScreenToClient(&rect);
        return rect;
    }
    void TearDown() override
    {
        // The controller goes first, because it was built on the base fixture's unit and its frame
        // lies in the base fixture's main window.
        m_pController.reset();
        InstrumentWindowTest::TearDown();
    }
    // The first value saved for the window's placement.
    std::string SavedPlacement()
    {
        std::ifstream in(halden::test::HomeFolder() / "windows.ini");
        std::stringstream text;
        text << in.rdbuf();
        const std::string all = text.str();
        const auto at = all.find("ServiceTestAnalysis=");
        // The key with its equals sign is 20 characters long. For "ServiceTestAnalysis=1 50\n" at
        // position 0 the line ends at 24, so 24 - 0 - 20 = 4 characters, "1 50", are returned.
        // With no line end, npos makes the count huge and substr stops at the end of the text.
        return at == std::string::npos ? std::string() : all.substr(at + 20, all.find('\n', at) - at - 20);
    }

    std::unique_ptr<CTestWizardController> m_pController;
};

TEST_F(WizardWindowTest, FourEqualButtonsTwoAtTheLeftTwoAtTheRight)
{
    CTestWizardFrame* pFrame = OpenWizard();
    ASSERT_NE(pFrame, nullptr);
    Handler()->SetButtonText(0, u"A");
    Handler()->SetButtonText(3, u"A much longer caption");
    // The message is sent straight to the frame, so the layout runs for a client area of 480 x 300
    // whatever size the window really has.
    pFrame->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(480, 300));
    platform::PumpMessages();
    CRect rects[4];
    for (int i = 0; i < 4; ++i) {
        CZVButtonField* pButton = Buttons()->GetButton(i);
        ASSERT_NE(pButton, nullptr);
        EXPECT_EQ(pButton->GetDlgCtrlID(), 500 + i);
        pButton->GetWindowRect(&rects[i]);
        Buttons()->ScreenToClient(&rects[i]);
    }
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(rects[i].Width(), rects[0].Width()) << i;
        EXPECT_EQ(rects[i].Height(), rects[0].Height()) << i;
    }
    CRect row;
    Buttons()->GetClientRect(&row);
    EXPECT_EQ(rects[0].left, 10);
    EXPECT_LT(rects[0].right, rects[1].left);
    EXPECT_LT(rects[1].right, rects[2].left);
    EXPECT_LT(rects[2].right, rects[3].left);
    EXPECT_EQ(rects[3].right, row.right - 10);
    // The strict order above proves that the buttons do not touch; this line proves the split. In
    // a row 480 wide, button 2 must start right of 240 and button 3 must end at 470.
    EXPECT_GT(rects[2].left, row.Width() / 2);
}

TEST_F(WizardWindowTest, ButtonsMirrorTheHandlerAndTheDefaultButton)
{
    ASSERT_NE(OpenWizard(), nullptr);
    // Button 1 is the default after opening. The steps below take the candidates away one at a
    // time and show the order of fallback: 1, then 0, then 2.
    EXPECT_EQ(Buttons()->GetActiveField(), Buttons()->GetButton(1));
    Handler()->SetButtonText(2, u"Stop");
    EXPECT_EQ(Buttons()->GetButton(2)->GetText(), CStr(u"Stop"));
    Handler()->EnableButton(1, 0);
    EXPECT_FALSE(Buttons()->GetButton(1)->IsEnabled());
    EXPECT_EQ(Buttons()->GetUsableButton(1), nullptr);
    Handler()->UpdateView();
    EXPECT_EQ(Buttons()->GetActiveField(), Buttons()->GetButton(0));
    Handler()->ShowButton(0, 0);
    EXPECT_FALSE(Buttons()->GetButton(0)->IsVisible());
    Handler()->UpdateView();
    EXPECT_EQ(Buttons()->GetActiveField(), Buttons()->GetButton(2));
    Handler()->EnableButton(2, 0);
    Handler()->EnableButton(3, 0);
    Handler()->UpdateView();
    // No usable button: the active field is left as it is, or cleared by
    // the disabling of the focused one.
    EXPECT_NE(Buttons()->GetActiveField(), Buttons()->GetButton(1));
}

TEST_F(WizardWindowTest, HidingTheFocusedButtonClearsTheActiveFieldAndDisablesIt)
{
    ASSERT_NE(OpenWizard(), nullptr);
    CZVButtonField* pButton = Buttons()->GetButton(1);
    ASSERT_EQ(Buttons()->GetActiveField(), pButton);
    // No UpdateView() follows: hiding the focused button has to clear the active field by itself,
    // and the hidden button must be disabled as well as invisible.
    Handler()->ShowButton(1, 0);
    EXPECT_EQ(Buttons()->GetActiveField(), nullptr);
    EXPECT_FALSE(pButton->IsVisible());
    EXPECT_FALSE(pButton->IsEnabled());
}

TEST_F(WizardWindowTest, AClickReachesTheCurrentStateAndNothingAfterTheHandlerWent)
{
    ASSERT_NE(OpenWizard(), nullptr);
    m_pController->m_pJournal->clear();
    Buttons()->GetButton(0)->OnClicked();
    EXPECT_EQ(*m_pController->m_pJournal, (Journal{"button 1 0"}));
    // Taken before the handler goes: the row and its buttons stay alive in the frame, and a late
    // click on one must find the row without a handler.
    CZVButtonField* pButton = Buttons()->GetButton(2);
    CWizzardButtonView* pRow = Buttons();
    m_pController->DropHandler();
    EXPECT_EQ(pRow->GetHandler(), nullptr);
    EXPECT_EQ(pRow->GetUsableButton(2), nullptr);
    pButton->OnClicked();   // nothing happens, nothing breaks
    EXPECT_EQ(m_pController->GetFrame()->GetWizardView(), nullptr);
}

TEST_F(WizardWindowTest, WithTheRebuildFlagEveryRefreshMakesANewStateView)
{
    ASSERT_NE(OpenWizard(), nullptr);
    CWizzardView* pHost = m_pController->GetFrame()->GetWizardView();
    ASSERT_NE(pHost, nullptr);
    ASSERT_NE(pHost->GetStateWindow(), nullptr);
    const int nMade = Handler()->m_nViewsMade;
    Handler()->UpdateView();
    Handler()->UpdateView();
    EXPECT_EQ(Handler()->m_nViewsMade, nMade + 2);
    pHost->m_bRebuild = 0;
    CWnd* pKept = pHost->GetStateWindow();
    Handler()->UpdateView();
    EXPECT_EQ(Handler()->m_nViewsMade, nMade + 2);
    EXPECT_EQ(pHost->GetStateWindow(), pKept);
    // A state switch keeps a shown view too while the flag is 0.
    Handler()->SetCurrentState(Handler()->CreateState(2), 2, 1);
    EXPECT_EQ(pHost->GetStateWindow(), pKept);
    pHost->m_bRebuild = 1;
    Handler()->SetCurrentState(Handler()->CreateState(3), 3, 1);
    EXPECT_NE(pHost->GetStateWindow(), nullptr);
    // Two refreshes and this switch ran with the flag set, which gives 3; the refresh and the
    // switch made with the flag at 0 add nothing.
    EXPECT_EQ(Handler()->m_nViewsMade, nMade + 3);
    EXPECT_EQ(pHost->GetStateView(), Handler()->GetStateWindow());
}

TEST_F(WizardWindowTest, AStateSwitchLetsGoOfTheMouseHeldByTheOldView)
{
    ASSERT_NE(OpenWizard(), nullptr);
    CWnd* pOld = m_pController->GetFrame()->GetWizardView()->GetStateWindow();
    ASSERT_NE(pOld, nullptr);
    platform::SetCapture(pOld);
    ASSERT_EQ(platform::GetCapture(), pOld);
    // The rebuild flag is still set here, so the switch replaces the old view. A capture left on
    // it would keep sending mouse input to a window that is going away.
    Handler()->SetCurrentState(Handler()->CreateState(2), 2, 1);
    EXPECT_EQ(platform::GetCapture(), nullptr);
    EXPECT_NE(m_pController->GetFrame()->GetWizardView()->GetStateWindow(), nullptr);
}

TEST_F(WizardWindowTest, TheStateViewFillsTheStateAreaAboveTheStatusBarAndTheButtonRow)
{
    CTestWizardFrame* pFrame = OpenWizard();
    ASSERT_NE(pFrame, nullptr);
    pFrame->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(480, 300));
    platform::PumpMessages();
    const CRect buttons = RectOf(Buttons());
    ASSERT_NE(pFrame->GetStatusBar(), nullptr);
    const CRect bar = RectOf(pFrame->GetStatusBar());
    // The stack is built from the bottom: the row ends at 300, the 23 pixel bar ends where the row
    // starts, and the state view gets the rest. With a row 40 high, the bar would run from 237 to
    // 260 and the state area from 0 to 237.
    EXPECT_EQ(buttons.bottom, 300);
    EXPECT_EQ(bar.Height(), 23);
    EXPECT_EQ(bar.bottom, buttons.top);
    EXPECT_EQ(bar.Width(), 480);
    EXPECT_EQ(pFrame->GetStateArea(), CRect(0, 0, 480, bar.top));
    EXPECT_EQ(RectOf(pFrame->GetWizardView()->GetStateWindow()), pFrame->GetStateArea());
    pFrame->SetStatusText(u"Ready");
    EXPECT_EQ(pFrame->GetStatusBar()->GetText(255), u"Ready");
}

TEST_F(WizardWindowTest, TheCloseBoxClicksButtonTwoWhileItIsUsable)
{
    CTestWizardFrame* pFrame = OpenWizard();
    ASSERT_NE(pFrame, nullptr);
    m_pController->m_pJournal->clear();
    pFrame->SendMessage(WM_CLOSE);
    platform::PumpMessages();
    ASSERT_EQ(m_pController->GetFrame(), pFrame);
    EXPECT_EQ(*m_pController->m_pJournal, (Journal{"button 1 2"}));
    // Button 2 hidden: button 3 is clicked.
    Handler()->ShowButton(2, 0);
    m_pController->m_pJournal->clear();
    pFrame->SendMessage(WM_CLOSE);
    platform::PumpMessages();
    EXPECT_EQ(*m_pController->m_pJournal, (Journal{"button 1 3"}));
    // Neither: the window closes.
    Handler()->EnableButton(3, 0);
    // Button 2 is hidden and button 3 disabled, so there is no button to click and the same
    // message now closes the window.
    pFrame->SendMessage(WM_CLOSE);
    platform::PumpMessages();
    EXPECT_EQ(m_pController->GetFrame(), nullptr);
    // The saved value begins with 0 for a window that was closed and with 1 for one left open at
    // the end.
    EXPECT_EQ(SavedPlacement().substr(0, 2), "0 ");
}

TEST_F(WizardWindowTest, ATransitionToZeroClosesTheFrame)
{
    ASSERT_NE(OpenWizard(), nullptr);
    Handler()->AddTransition(1, 3, 0);
    Handler()->OnButtonEvent(3);
    // The row goes at once, while the frame lives until messages are pumped. This check must stay
    // before PumpMessages(), as GetFrame() is null afterwards.
    EXPECT_EQ(m_pController->GetFrame()->GetButtonView(), nullptr);
    platform::PumpMessages();
    EXPECT_EQ(m_pController->GetFrame(), nullptr);
}

TEST_F(WizardWindowTest, FrameNoticesReachTheHandler)
{
    CTestWizardFrame* pFrame = OpenWizard();
    ASSERT_NE(pFrame, nullptr);
    pFrame->OnFrameNotify(1, 77);
    EXPECT_EQ(m_pController->m_pJournal->back(), "notify 1 77");
}

TEST_F(WizardWindowTest, AFirstOpenPlacesTheWindowWithItsInitialClientSize)
{
    CTestWizardFrame* pFrame = OpenWizard();
    ASSERT_NE(pFrame, nullptr);
    CRect client;
    pFrame->GetClientRect(&client);
    EXPECT_EQ(client.Width(), 480);
    EXPECT_EQ(client.Height(), 300);
    CRect window;
    pFrame->GetWindowRect(&window);
    m_pMain->GetMDIClient()->ScreenToClient(&window);
    EXPECT_EQ(window.TopLeft(), CPoint(50, 5));
    EXPECT_EQ(m_pController->opened, (std::vector<int>{0}));
    EXPECT_TRUE(pFrame->IsWindowVisible());
}

TEST_F(WizardWindowTest, AWindowOpenAtTheEndReopensAtItsPlace)
{
    CTestWizardFrame* pFrame = OpenWizard();
    ASSERT_NE(pFrame, nullptr);
    // Place and size differ from those of a first open, so a window that ignored the saved
    // placement would fail the comparison.
    pFrame->MoveWindow(120, 60, 500, 380, TRUE);
    platform::PumpMessages();
    CRect before;
    pFrame->GetWindowRect(&before);
    m_pController.reset();   // the program ends with the window open
    platform::PumpMessages();
    EXPECT_EQ(SavedPlacement().substr(0, 2), "1 ");
    // No command is sent this time: building the controller is enough to reopen the window.
    m_pController = std::make_unique<CTestWizardController>(m_pUnit, TestWindowInfo());
    platform::PumpMessages();
    ASSERT_NE(m_pController->GetFrame(), nullptr);
    EXPECT_EQ(m_pController->opened, (std::vector<int>{1}));
    CRect after;
    m_pController->GetFrame()->GetWindowRect(&after);
    EXPECT_EQ(after, before);
}

TEST_F(WizardWindowTest, AWindowClosedByItsCloseBoxStaysClosed)
{
    CTestWizardFrame* pFrame = OpenWizard();
    ASSERT_NE(pFrame, nullptr);
    Handler()->ShowButton(2, 0);
    Handler()->ShowButton(3, 0);
    pFrame->SendMessage(WM_CLOSE);
    platform::PumpMessages();
    ASSERT_EQ(m_pController->GetFrame(), nullptr);
    m_pController.reset();
    EXPECT_EQ(SavedPlacement().substr(0, 2), "0 ");
    m_pController = std::make_unique<CTestWizardController>(m_pUnit, TestWindowInfo());
    EXPECT_EQ(m_pController->GetFrame(), nullptr);
    EXPECT_TRUE(m_pController->opened.empty());
}

TEST_F(WizardWindowTest, ACheckedItemSendsTheCommandToTheCloseCommand)
{
    ASSERT_NE(OpenWizard(), nullptr);
    const UINT nId = m_pController->GetCommandId();
    EXPECT_EQ(nId, 4107u);
    // A checked menu item turns the same command id into a request to close. The test controller
    // just records it, which is why the frame is still open afterwards.
    SetChecked(nId, true);
    Command(nId);
    EXPECT_EQ(m_pController->closeCommands, (std::vector<UINT>{nId}));
    EXPECT_NE(m_pController->GetFrame(), nullptr);
}

TEST_F(WizardWindowTest, TheBaseCloseCommandPostsItsError)
{
    const auto pLog = std::make_shared<SLogUIRecord>();
    AttachLogUIDouble(pLog, "windows.LOG");
    ASSERT_NE(OpenWizard(), nullptr);
    m_pController->m_bBaseClose = true;
    SetChecked(m_pController->GetCommandId(), true);
    Command(m_pController->GetCommandId());
    // Detached before the assertion, because a failed ASSERT leaves the test at once and would
    // skip a later detach.
    GetLogger()->Detach();
    ASSERT_EQ(pLog->posts.size(), 1u);
    EXPECT_EQ(pLog->Text(0), CStr(4327));
    EXPECT_EQ(pLog->posts[0].kind, 3);
}

TEST_F(WizardWindowTest, AMinimizedWindowIsRestoredAndShowsTheAlternateTitle)
{
    CTestWizardFrame* pFrame = OpenWizard();
    ASSERT_NE(pFrame, nullptr);
    EXPECT_EQ(CStr(pFrame->GetWindowText()), CStr(u"Script Run - Unit 2 (S/N 417)"));
    pFrame->ShowWindow(SW_MINIMIZE);
    platform::PumpMessages();
    ASSERT_TRUE(pFrame->IsIconic());
    EXPECT_TRUE(pFrame->IsMinimized());
    EXPECT_EQ(CStr(pFrame->GetWindowText()), CStr(u"Script Run 2"));
    // The item is cleared explicitly, because a checked one would send the command to the close
    // command instead of restoring the window.
    SetChecked(m_pController->GetCommandId(), false);
    Command(m_pController->GetCommandId());
    platform::PumpMessages();
    EXPECT_FALSE(pFrame->IsIconic());
    EXPECT_EQ(CStr(pFrame->GetWindowText()), CStr(u"Script Run - Unit 2 (S/N 417)"));
    EXPECT_TRUE(m_pController->closeCommands.empty());
}

TEST_F(WizardWindowTest, APictureOfAWizardWindow)
{
    CTestWizardFrame* pFrame = OpenWizard();
    ASSERT_NE(pFrame, nullptr);
    pFrame->SetStatusText(u"Waiting for the unit");
    Handler()->ShowButton(0, 0);
    Handler()->SetButtonText(3, u"&Close");
    Handler()->OnButtonEvent(1);   // no row: stays
    platform::PumpMessages();
    // The status line and the renamed button show their texts, the hidden
    // button does not show.
    ASSERT_NE(pFrame->GetStatusBar(), nullptr);
    EXPECT_EQ(pFrame->GetStatusBar()->GetText(255), u"Waiting for the unit");
    EXPECT_EQ(Buttons()->GetButton(3)->GetText(), CStr(u"&Close"));
    EXPECT_FALSE(Buttons()->GetButton(0)->IsVisible());
    const halden::test::CShotImage shot(SavePicture(pFrame, "instrument_wizard_frame.png"));
    EXPECT_EQ(shot.Size(), halden::test::ShotSize(pFrame));
    CRect status = halden::test::RectInShot(pFrame, pFrame->GetStatusBar());
    status.DeflateRect(3, 3);
    EXPECT_TRUE(shot.RegionNotBlank(status));
    CRect close = halden::test::RectInShot(pFrame, Buttons()->GetButton(3));
    close.DeflateRect(4, 4);   // inside the button's edges: its caption
    EXPECT_TRUE(shot.RegionNotBlank(close));
}

} // namespace

namespace {

// Controller whose frame can never be made: it counts the attempts and returns null, so tests can
// tell a command that was refused from a creation that failed.
class CGlobalController : public CInstrumentControllerBase {
public:
    CGlobalController(std::shared_ptr<CInstrumentWindowUnit> pUnit)
        : CInstrumentControllerBase(std::move(pUnit), TestWindowInfo(), true)
    {
        // Registering in this constructor rather than in a base one lets virtual calls made during
        // registration reach this class's CreateFrame().
        RegisterCommand();
    }
    CInstrumentSystemFrame* CreateFrame() override
    {
        ++m_nFrames;
        return nullptr;
    }
    int m_nFrames = 0;
};

TEST_F(InstrumentWindowTest, TheEventDatabaseCommandIsGlobalAndNeedsTheUnitsInstrument)
{
    CGlobalController controller(m_pUnit);
    EXPECT_EQ(controller.GetCommandId(), 7u);
    // 4107 is the id the wizard controller gets, so this one must ignore it. Its own id 7 is
    // refused as well, before CreateFrame() is called, which the count of 0 shows.
    Command(4107);
    Command(7);
    EXPECT_EQ(controller.m_nFrames, 0);
    EXPECT_EQ(controller.GetFrame(), nullptr);
}

TEST_F(InstrumentWindowTest, AFrameThatCannotBeMadeLeavesTheCommandForTheNextTry)
{
    CGlobalController controller(m_pUnit);
    // Called directly, the handler gets as far as CreateFrame(), unlike the command in the test
    // above. The second call must try again, so a failed attempt may leave nothing behind that
    // blocks it.
    controller.OnMenuCommand(nullptr);
    controller.OnMenuCommand(nullptr);
    EXPECT_EQ(controller.m_nFrames, 2);
    EXPECT_EQ(controller.GetFrame(), nullptr);
}

} // namespace
