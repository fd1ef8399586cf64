// Menus with their set-up before opening, the MDI main frame with child
// frames, window placement as eleven integers, a picture of the frame, and
// the wheel on its way through the windows.
#include "UiTest.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Menu.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/TestHooks.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QRect>
#include <QScreen>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <xcb/xcb.h>

#include "support/MouseWheel.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"

namespace {

using FrameTest = UiTest;

// The main frame of the program's menu, recording set-up and commands.
class MainFrame : public CMDIFrameWnd {
public:
    std::vector<UINT> commands;
    int initMenus = 0;
    int initPopups = 0;
    void OnInitMenu(CMenu* menu) override
    {
        ++initMenus;
        EXPECT_EQ(menu, GetMenu());
        CMDIFrameWnd::OnInitMenu(menu);
    }
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu) override
    {
        ++initPopups;
        // The set-up checks and greys items before the menu shows.
        if (index == 1) {
            popup->CheckMenuItem(1100, MF_CHECKED | MF_BYCOMMAND);
            popup->EnableMenuItem(1033, MF_GRAYED | MF_BYCOMMAND);
        }
        CMDIFrameWnd::OnInitMenuPopup(popup, index, sysMenu);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        commands.push_back(LOWORD(wParam));
        return CMDIFrameWnd::OnCommand(wParam, lParam);
    }
};

MainFrame* NewMainFrame()
{
    auto* frame = new MainFrame;
    EXPECT_TRUE(frame->LoadFrame(MenuId(128), WS_OVERLAPPEDWINDOW));
    frame->MoveWindow(0, 0, 900, 650);
    frame->ShowWindow(SW_SHOW);
    platform::PumpMessages();
    return frame;
}

TEST_F(FrameTest, MenuSetUpRunsBeforeTheMenuOpens)
{
    MainFrame* frame = NewMainFrame();
    CMenu* bar = frame->GetMenu();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetMenuItemCount(), 5);
    EXPECT_EQ(bar->GetMenuState(1100, MF_BYCOMMAND) & MF_CHECKED, 0u);
    ASSERT_TRUE(platform::OpenMenuBarPopup(frame, 1));
    EXPECT_EQ(frame->initMenus, 1);
    EXPECT_EQ(frame->initPopups, 1);
    EXPECT_EQ(bar->GetMenuState(1100, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
    EXPECT_EQ(bar->GetMenuState(1033, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
    EXPECT_EQ(bar->GetSubMenu(1)->CheckMenuItem(1100, MF_UNCHECKED), static_cast<UINT>(MF_CHECKED));
    EXPECT_EQ(bar->GetMenuState(4711, MF_BYCOMMAND), static_cast<UINT>(-1));

    // A chosen item posts its command; a greyed one cannot be chosen.
    EXPECT_TRUE(platform::ChooseMenuItem(frame, 1100));
    EXPECT_FALSE(platform::ChooseMenuItem(frame, 1033));
    platform::PumpMessages();
    EXPECT_EQ(frame->commands, std::vector<UINT>{1100});
    frame->DestroyWindow(); // the frame deletes itself
}

// WM_CANCELMODE closes the open popup of the window it is sent to: its own
// drop-down list, a menu of its own menu bar; a menu of another window's
// menu bar stays open (a view that changes its page while the user opens
// the main window's menu).
TEST_F(FrameTest, CancelModeClosesOnlyTheWindowsOwnPopup)
{
    MainFrame* frame = NewMainFrame();
    QWidget* widget = platform::WidgetOf(frame->m_hWnd);
    auto* main = qobject_cast<QMainWindow*>(widget ? widget->window() : nullptr);
    ASSERT_NE(main, nullptr);
    ASSERT_NE(main->menuBar(), nullptr);
    CWnd view;
    ASSERT_TRUE(view.CreateEx(0, u"TestFrame", u"View", WS_OVERLAPPED, CRect(0, 0, 300, 200), nullptr, 0));
    CComboBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 10, 200, 200), &view, 100));
    list.AddString(u"One");
    list.AddString(u"Two");
    view.ShowWindow(SW_SHOW);
    auto* combo = qobject_cast<QComboBox*>(platform::WidgetOf(list.m_hWnd));
    ASSERT_NE(combo, nullptr);

    struct SCase {
        const char* what;
        bool menu;          // a menu of the frame's bar open, else the list
        bool toFrame;       // WM_CANCELMODE to the frame, else to the view's controls
        bool closes;
    };
    for (const SCase& c : {SCase{"the frame's menu, the view cancels", true, false, false},
                           SCase{"the frame's menu, the frame cancels", true, true, true},
                           SCase{"the view's list, the view cancels", false, false, true}}) {
        SCOPED_TRACE(c.what);
        if (c.menu) {
            QAction* file = main->menuBar()->actions().value(0);
            ASSERT_NE(file, nullptr);
            ASSERT_NE(file->menu(), nullptr);
            file->menu()->popup(main->mapToGlobal(QPoint(10, 30)));
        } else {
            combo->showPopup();
        }
        platform::PumpMessages();
        QWidget* open = QApplication::activePopupWidget();
        ASSERT_NE(open, nullptr);
        if (c.toFrame)
            frame->SendMessage(WM_CANCELMODE);
        else
            view.SendMessageToDescendants(WM_CANCELMODE);
        platform::PumpMessages();
        EXPECT_EQ(QApplication::activePopupWidget() == nullptr, c.closes);
        if (QWidget* still = QApplication::activePopupWidget()) still->close();
        platform::PumpMessages();
    }
    view.DestroyWindow();
    frame->DestroyWindow(); // the frame deletes itself
}

// A main frame whose File > Save (Ctrl+S) is greyed while it has no file
// to save, as the program's main frame sets it when a popup opens.
class SavingFrame : public MainFrame {
public:
    bool hasFile = true;
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu) override
    {
        if (index == 0)
            popup->EnableMenuItem(kSave, MF_BYCOMMAND | (hasFile ? MF_ENABLED : MF_GRAYED));
        MainFrame::OnInitMenuPopup(popup, index, sysMenu);
    }
    static constexpr UINT kSave = 1002;
};

// Ctrl+S pressed on the frame, as the user presses it.
void PressCtrlS(CWnd* frame)
{
    QWidget* widget = platform::WidgetOf(frame->m_hWnd);
    ASSERT_NE(widget, nullptr);
    widget->activateWindow();
    QApplication::setActiveWindow(widget);
    QTest::keyClick(widget, Qt::Key_S, Qt::ControlModifier);
    platform::PumpMessages();
}

TEST_F(FrameTest, AMenuKeyTakesTheItemsStateOfTheMomentItIsPressed)
{
    // The state an item had when its popup last opened is not the state of
    // now: the key asks the owner again (WM_INITMENU, WM_INITMENUPOPUP), and
    // a greyed item sends nothing.
    auto* frame = new SavingFrame;
    ASSERT_TRUE(frame->LoadFrame(MenuId(128), WS_OVERLAPPEDWINDOW));
    frame->MoveWindow(0, 0, 900, 650);
    frame->ShowWindow(SW_SHOW);
    platform::PumpMessages();
    CMenu* bar = frame->GetMenu();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetMenuString(SavingFrame::kSave, MF_BYCOMMAND), u"&Save\tCtrl+S");

    struct Case {
        bool fileWhenOpened;
        bool fileWhenPressed;
    };
    for (const Case c : {Case{false, true}, Case{true, false}, Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(testing::Message() << "file when the menu opened " << c.fileWhenOpened << ", when pressed "
                                        << c.fileWhenPressed);
        frame->hasFile = c.fileWhenOpened;
        ASSERT_TRUE(platform::OpenMenuBarPopup(frame, 0));
        EXPECT_EQ(bar->GetMenuState(SavingFrame::kSave, MF_BYCOMMAND) & MF_GRAYED,
                  c.fileWhenOpened ? 0u : static_cast<UINT>(MF_GRAYED));
        frame->hasFile = c.fileWhenPressed;
        frame->commands.clear();
        const int popupsBefore = frame->initPopups;
        PressCtrlS(frame);
        EXPECT_EQ(frame->initPopups, popupsBefore + 1);
        EXPECT_EQ(bar->GetMenuState(SavingFrame::kSave, MF_BYCOMMAND) & MF_GRAYED,
                  c.fileWhenPressed ? 0u : static_cast<UINT>(MF_GRAYED));
        EXPECT_EQ(frame->commands, c.fileWhenPressed ? std::vector<UINT>{SavingFrame::kSave} : std::vector<UINT>{});
    }
    frame->DestroyWindow();
}

TEST_F(FrameTest, MenusAreBuiltAndChanged)
{
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 10, u"&Ten");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING | MF_CHECKED, 12, u"Twelve");
    menu.InsertMenu(0, MF_BYPOSITION, 9, u"Nine");
    EXPECT_EQ(menu.GetMenuItemCount(), 4);
    EXPECT_EQ(menu.GetMenuItemID(0), 9u);
    EXPECT_EQ(menu.GetMenuItemID(2), 0u); // separator
    EXPECT_EQ(menu.GetMenuString(10, MF_BYCOMMAND), u"&Ten");
    EXPECT_EQ(menu.GetMenuState(12, MF_BYCOMMAND), static_cast<UINT>(MF_CHECKED));
    EXPECT_TRUE(menu.CheckMenuRadioItem(9, 12, 10, MF_BYCOMMAND));
    EXPECT_EQ(menu.GetMenuState(10, MF_BYCOMMAND), static_cast<UINT>(MF_CHECKED));
    EXPECT_EQ(menu.GetMenuState(12, MF_BYCOMMAND), 0u);
    EXPECT_TRUE(menu.DeleteMenu(1, MF_BYPOSITION));
    EXPECT_EQ(menu.GetMenuItemCount(), 3);
    EXPECT_FALSE(menu.DeleteMenu(99, MF_BYCOMMAND));
    EXPECT_EQ(CMenu::FromHandle(menu.m_hMenu), &menu);
}

TEST_F(FrameTest, MdiChildrenKeepTheirStackingOrder)
{
    MainFrame* frame = NewMainFrame();
    CMDIChildWnd* children[3] = {};
    for (int i = 0; i < 3; ++i) {
        children[i] = new CMDIChildWnd;
        const std::u16string title = u"Child " + std::u16string(1, static_cast<char16_t>(u'1' + i));
        ASSERT_TRUE(children[i]->Create(nullptr, title.c_str(), WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                                        CRect(20 * i, 20 * i, 20 * i + 300, 20 * i + 200), frame));
        platform::PumpMessages();
    }
    // The newest is on top and active.
    EXPECT_EQ(frame->MDIGetActive(), children[2]);
    EXPECT_EQ(frame->GetMDIChildren(), (std::vector<CMDIChildWnd*>{children[2], children[1], children[0]}));

    frame->MDIActivate(children[0]);
    platform::PumpMessages();
    EXPECT_EQ(frame->MDIGetActive(), children[0]);
    EXPECT_EQ(frame->GetMDIChildren(), (std::vector<CMDIChildWnd*>{children[0], children[2], children[1]}));

    children[1]->ShowWindow(SW_MINIMIZE);
    platform::PumpMessages();
    EXPECT_TRUE(children[1]->IsIconic());
    frame->MDIRestore(children[1]);
    platform::PumpMessages();
    EXPECT_FALSE(children[1]->IsIconic());
    frame->MDIMaximize(children[2]);
    platform::PumpMessages();
    BOOL maximized = FALSE;
    EXPECT_EQ(frame->MDIGetActive(&maximized), children[2]);
    EXPECT_TRUE(maximized);
    children[2]->MDIRestore();
    platform::PumpMessages();
    EXPECT_FALSE(children[2]->IsZoomed());

    // Closing a child removes it; the frame's destruction takes the rest.
    children[0]->SendMessage(WM_CLOSE);
    platform::PumpMessages();
    EXPECT_EQ(frame->GetMDIChildren().size(), 2u);
    EXPECT_NE(CMDIFrameWnd::GetWindowMenuPopup(frame->GetMenu()), nullptr);
    frame->DestroyWindow();
}

TEST_F(FrameTest, ChildActivationTellsBothChildren)
{
    class Child : public CMDIChildWnd {
    public:
        std::vector<int> activations; // 1 activated, 0 deactivated
        void OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated) override
        {
            activations.push_back(activate ? 1 : 0);
            EXPECT_EQ(activate ? activated : deactivated, this);
            CMDIChildWnd::OnMDIActivate(activate, activated, deactivated);
        }
    };
    MainFrame* frame = NewMainFrame();
    auto* a = new Child;
    auto* b = new Child;
    ASSERT_TRUE(a->Create(nullptr, u"A", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(), frame));
    platform::PumpMessages();
    ASSERT_TRUE(b->Create(nullptr, u"B", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(), frame));
    platform::PumpMessages();
    frame->MDIActivate(a);
    platform::PumpMessages();
    EXPECT_EQ(a->activations, (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(b->activations, (std::vector<int>{1, 0}));
    frame->DestroyWindow();
}

// Ctrl+N pressed on a window, as the keyboard sends it: the server gives
// the key to the window, and Qt asks the window whether it overrides a
// shortcut before it tries the shortcuts of the active window.
void PressCtrlNOn(QWidget* top)
{
    QTest::keyClick(top->windowHandle(), Qt::Key_N, Qt::ControlModifier);
    platform::PumpMessages();
}

TEST_F(FrameTest, AKeyGoesToTheMainWindowWhileAWindowHiddenBeforeItShowedTookTheActivation)
{
    // The program shows a progress window while it creates a document
    // window, and hides it again before a busy window manager got to it.
    // The manager shows it all the same, gives it the keyboard and takes
    // both back to the main window; the server's word of it comes late, and
    // Qt makes the hidden window active, after the main window's return or
    // before it. Ctrl+N pressed then opens a new sample: the main window
    // takes the activation with the key; and so when Qt holds no window
    // active, the hidden window destroyed with the activation.
    enum class Word { AfterTheReturn, BeforeTheReturn, ThenDestroyed };
    for (const Word word : {Word::AfterTheReturn, Word::BeforeTheReturn, Word::ThenDestroyed}) {
        SCOPED_TRACE(static_cast<int>(word));
        MainFrame* frame = NewMainFrame();
        QWidget* top = platform::WidgetOf(frame->m_hWnd)->window();
        auto progress = std::make_unique<CWnd>();
        ASSERT_TRUE(progress->CreateEx(0, u"TestFrame", u"Starting", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 300, 100),
                                       nullptr, 0));
        QWidget* hidden = platform::WidgetOf(progress->m_hWnd)->window();
        hidden->activateWindow();
        platform::PumpMessages();
        auto* status = new CMDIChildWnd;
        ASSERT_TRUE(status->Create(nullptr, u"Status", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(), frame));
        progress->ShowWindow(SW_HIDE);
        frame->commands.clear();
        if (word == Word::AfterTheReturn) {
            QApplication::setActiveWindow(top);
            platform::PumpMessages();
            ASSERT_EQ(QApplication::activeWindow(), top);
        }
        QApplication::setActiveWindow(hidden);
        platform::PumpMessages();
        if (word == Word::ThenDestroyed) {
            progress->DestroyWindow();
            ASSERT_EQ(QApplication::activeWindow(), nullptr);
            ASSERT_EQ(QGuiApplication::focusWindow(), nullptr);
        }
        PressCtrlNOn(top);
        EXPECT_EQ(QApplication::activeWindow(), top);
        EXPECT_EQ(frame->commands, std::vector<UINT>{1293}) << "File > New Sample";
        progress->DestroyWindow();
        frame->DestroyWindow();
        platform::PumpMessages();
    }
}

TEST_F(FrameTest, TheServersWordThatAHiddenWindowHasTheKeyboardIsNotHandedToQt)
{
    // The window manager gives the keyboard to a window shown and hidden
    // again before it got to it; the server's word of it would make the
    // hidden window Qt's active one. The word of a shown window goes on.
    MainFrame* frame = NewMainFrame();
    CWnd progress;
    ASSERT_TRUE(progress.CreateEx(0, u"TestFrame", u"Starting", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 300, 100),
                                  nullptr, 0));
    platform::PumpMessages();
    progress.ShowWindow(SW_HIDE);
    struct Case {
        QWidget* window;
        bool heldBack;
    };
    for (const Case c : {Case{platform::WidgetOf(progress.m_hWnd)->window(), true},
                         Case{platform::WidgetOf(frame->m_hWnd)->window(), false}}) {
        SCOPED_TRACE(c.heldBack);
        xcb_focus_in_event_t word{};
        word.response_type = XCB_FOCUS_IN;
        word.detail = XCB_NOTIFY_DETAIL_NONLINEAR;
        word.mode = XCB_NOTIFY_MODE_NORMAL;
        word.event = static_cast<xcb_window_t>(c.window->winId());
        qintptr result = 0;
        EXPECT_EQ(QAbstractEventDispatcher::instance()->filterNativeEvent(QByteArrayLiteral("xcb_generic_event_t"),
                                                                          &word, &result),
                  c.heldBack);
    }
    progress.DestroyWindow();
    frame->DestroyWindow();
}

std::string ElevenIntegers(const WINDOWPLACEMENT& wp, int open)
{
    std::ostringstream out;
    out << open << ' ' << wp.flags << ' ' << wp.showCmd << ' ' << wp.ptMinPosition.x << ' ' << wp.ptMinPosition.y << ' '
        << wp.ptMaxPosition.x << ' ' << wp.ptMaxPosition.y << ' ' << wp.rcNormalPosition.left << ' '
        << wp.rcNormalPosition.top << ' ' << wp.rcNormalPosition.right << ' ' << wp.rcNormalPosition.bottom;
    return out.str();
}

WINDOWPLACEMENT FromElevenIntegers(const std::string& text)
{
    std::istringstream in(text);
    WINDOWPLACEMENT wp;
    int open = 0;
    LONG v[10] = {};
    in >> open;
    for (LONG& x : v) in >> x;
    wp.flags = static_cast<UINT>(v[0]);
    wp.showCmd = static_cast<UINT>(v[1]);
    wp.ptMinPosition = {v[2], v[3]};
    wp.ptMaxPosition = {v[4], v[5]};
    wp.rcNormalPosition = {v[6], v[7], v[8], v[9]};
    return wp;
}

TEST_F(FrameTest, PlacementRoundTripsThroughElevenIntegers)
{
    MainFrame* frame = NewMainFrame();
    // (Inside the headless screen of 800 x 600, which a placement keeps to.)
    WINDOWPLACEMENT stored = FromElevenIntegers("1 0 1 10 10 -1 -1 50 40 750 560");
    ASSERT_TRUE(frame->SetWindowPlacement(&stored));
    platform::PumpMessages();
    WINDOWPLACEMENT now;
    ASSERT_TRUE(frame->GetWindowPlacement(&now));
    EXPECT_EQ(now.length, 44u);
    EXPECT_EQ(now.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
    EXPECT_EQ(CRect(now.rcNormalPosition), CRect(50, 40, 750, 560));
    const std::string text = ElevenIntegers(now, 1);
    WINDOWPLACEMENT again = FromElevenIntegers(text);
    EXPECT_EQ(ElevenIntegers(again, 1), text);

    // An MDI child's placement is in the client area's coordinates.
    auto* child = new CMDIChildWnd;
    ASSERT_TRUE(child->Create(nullptr, u"C", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(30, 40, 330, 240), frame));
    platform::PumpMessages();
    WINDOWPLACEMENT cp;
    ASSERT_TRUE(child->GetWindowPlacement(&cp));
    EXPECT_EQ(CRect(cp.rcNormalPosition), CRect(30, 40, 330, 240));
    cp.rcNormalPosition = CRect(50, 60, 250, 210);
    cp.showCmd = SW_SHOWMINIMIZED;
    ASSERT_TRUE(child->SetWindowPlacement(&cp));
    platform::PumpMessages();
    EXPECT_TRUE(child->IsIconic());
    WINDOWPLACEMENT back;
    ASSERT_TRUE(child->GetWindowPlacement(&back));
    EXPECT_EQ(back.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
    EXPECT_EQ(CRect(back.rcNormalPosition), CRect(50, 60, 250, 210));
    frame->DestroyWindow();
}

// A main frame as the program makes it at its start: hidden, not yet shown
// (its frame unknown to the window system).
MainFrame* NewHiddenMainFrame()
{
    auto* frame = new MainFrame;
    EXPECT_TRUE(frame->LoadFrame(MenuId(128), WS_OVERLAPPEDWINDOW));
    return frame;
}

QRect AvailableArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

TEST_F(FrameTest, APlacementAppliedBeforeTheFirstShowIsTheOneReadBack)
{
    // Placed while hidden, shown, read back and placed again, as at every
    // start: the frame rectangle stays where it was, start after start.
    const QRect area = AvailableArea();
    const CRect start(area.x() + 40, area.y() + 30, area.x() + 40 + 500, area.y() + 30 + 400);
    CRect stored = start;
    for (int run = 0; run < 4; ++run) {
        SCOPED_TRACE(run);
        MainFrame* frame = NewHiddenMainFrame();
        WINDOWPLACEMENT wp = FromElevenIntegers("1 0 1 -1 -1 -1 -1 0 0 0 0");
        wp.rcNormalPosition = stored;
        ASSERT_TRUE(frame->SetWindowPlacement(&wp));
        frame->ShowWindow(SW_SHOW);
        platform::PumpMessages();
        WINDOWPLACEMENT now;
        ASSERT_TRUE(frame->GetWindowPlacement(&now));
        EXPECT_EQ(CRect(now.rcNormalPosition), start);
        CRect outer;
        frame->GetWindowRect(&outer);
        EXPECT_EQ(outer, start);
        stored = now.rcNormalPosition;
        frame->DestroyWindow();
    }
}

TEST_F(FrameTest, APlacementOffTheScreensComesBackOnTheScreen)
{
    const QRect area = AvailableArea();
    const LONG right = area.x() + area.width();
    const LONG bottom = area.y() + area.height();
    struct SCase {
        const char* what;
        RECT stored;
    };
    const SCase cases[] = {
        {"far right and below", {right + 5000, bottom + 5000, right + 5600, bottom + 5400}},
        {"far left and above", {-30000, -20000, -29400, -19600}},
        {"partly off the right edge", {right - 100, area.y() + 10, right + 500, area.y() + 410}},
        {"larger than the screen", {area.x() - 10, area.y() - 10, right + 3000, bottom + 2000}},
        {"tiny", {area.x() + 10, area.y() + 10, area.x() + 20, area.y() + 15}},
        {"at the limits of the numbers", {-2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647}},
        {"empty", {area.x() + 50, area.y() + 50, area.x() + 50, area.y() + 50}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        MainFrame* frame = NewHiddenMainFrame();
        WINDOWPLACEMENT wp = FromElevenIntegers("1 0 1 -1 -1 -1 -1 0 0 0 0");
        wp.rcNormalPosition = c.stored;
        ASSERT_TRUE(frame->SetWindowPlacement(&wp));
        frame->ShowWindow(SW_SHOW);
        platform::PumpMessages();
        CRect outer;
        frame->GetWindowRect(&outer);
        const QRect placed(outer.left, outer.top, outer.Width(), outer.Height());
        EXPECT_TRUE(area.contains(placed)) << placed.x() << "," << placed.y() << " " << placed.width() << "x"
                                           << placed.height();
        EXPECT_GE(placed.width(), std::min(400, area.width()));
        EXPECT_GE(placed.height(), std::min(300, area.height()));
        // What fits is kept as it was.
        if (std::string(c.what) == "partly off the right edge") {
            EXPECT_EQ(placed, QRect(right - 600, area.y() + 10, 600, 400));
        }
        frame->DestroyWindow();
    }
}

TEST_F(FrameTest, ARectangleTurnedInsideOutIsNoPlacement)
{
    MainFrame* frame = NewMainFrame();
    CRect before;
    frame->GetWindowRect(&before);
    for (const RECT inverted : {RECT{500, 100, 100, 400}, RECT{100, 400, 500, 100}}) {
        WINDOWPLACEMENT wp = FromElevenIntegers("1 0 1 -1 -1 -1 -1 0 0 0 0");
        wp.rcNormalPosition = inverted;
        EXPECT_FALSE(frame->SetWindowPlacement(&wp));
        platform::PumpMessages();
        CRect after;
        frame->GetWindowRect(&after);
        EXPECT_EQ(after, before);
    }
    frame->DestroyWindow();
}

TEST_F(FrameTest, MainFramePictureShowsMenuBarAndClientArea)
{
    MainFrame* frame = NewMainFrame();
    auto* child = new CMDIChildWnd;
    ASSERT_TRUE(child->Create(nullptr, u"Sample", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(20, 20, 420, 300), frame));
    platform::PumpMessages();
    const std::filesystem::path file = halden::test::SaveShot(frame, "platform-mainframe.png");
    const auto bytes = halden::test::ReadFileBytes(file);
    ASSERT_GT(bytes.size(), 1000u);
    EXPECT_EQ(bytes[1], 'P');
    EXPECT_EQ(bytes[2], 'N');
    EXPECT_EQ(bytes[3], 'G');
    CRect client;
    frame->GetMDIClient()->GetClientRect(&client);
    EXPECT_GT(client.Height(), 300); // below the menu bar
    frame->DestroyWindow();
}

TEST_F(FrameTest, FormViewFromATemplateScrollsInItsFrame)
{
    MainFrame* frame = NewMainFrame();
    auto* child = new CMDIChildWnd;
    ASSERT_TRUE(child->Create(nullptr, u"Form", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 120), frame));
    auto* form = new CFormView(DialogId(2237));
    ASSERT_TRUE(form->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 150, 80), child, 2237));
    EXPECT_NE(form->GetDlgItem(1007), nullptr);
    EXPECT_NE(form->GetDlgItem(IDOK), nullptr);
    EXPECT_GT(form->GetTotalSize().cx, 150);
    form->ScrollToPosition(POINT{10, 20});
    platform::PumpMessages();
    EXPECT_EQ(form->GetScrollPosition(), CPoint(10, 20));
    EXPECT_EQ(child->GetActiveView(), form);
    CRect r;
    form->GetClientRect(&r);
    EXPECT_LE(r.Width(), 150);
    auto* missing = new CFormView(59999);
    EXPECT_FALSE(missing->Create(nullptr, nullptr, WS_CHILD, CRect(), child, 1));
    delete missing;
    frame->DestroyWindow();
}

TEST_F(FrameTest, SplitterHoldsTwoPanes)
{
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, u"host", WS_OVERLAPPED, CRect(0, 0, 400, 300), nullptr, 0));
    CSplitterWnd splitter;
    ASSERT_TRUE(splitter.CreateStatic(&host, 1, 2));
    auto* left = new CView;
    auto* right = new CView;
    ASSERT_TRUE(left->Create(nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(), &splitter, 1));
    ASSERT_TRUE(right->Create(nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(), &splitter, 2));
    host.ShowWindow(SW_SHOW);
    splitter.SetColumnInfo(0, 120, 50);
    platform::PumpMessages();
    EXPECT_EQ(splitter.GetPane(0, 0), left);
    EXPECT_EQ(splitter.GetPane(0, 1), right);
    int current = 0, min = 0;
    splitter.GetColumnInfo(0, current, min);
    EXPECT_EQ(min, 50);
    EXPECT_GT(current, 0);
}

// A child frame that records its caption and activation messages.
class ActivationChild : public CMDIChildWnd {
public:
    ActivationChild(std::vector<std::string>* log, char name) : m_log(log), m_name(name) {}
    BOOL OnNcActivate(BOOL active) override
    {
        m_log->push_back(std::string(1, m_name) + (active ? " nc-on" : " nc-off"));
        return CMDIChildWnd::OnNcActivate(active);
    }
    void OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated) override
    {
        m_log->push_back(std::string(1, m_name) + (activate ? " mdi-on" : " mdi-off"));
        CMDIChildWnd::OnMDIActivate(activate, activated, deactivated);
    }

private:
    std::vector<std::string>* m_log;
    char m_name;
};

// Each child frame hears its caption state before its activation; the main
// frame passes its own caption state on to the active child.
TEST_F(FrameTest, ChildFramesHearTheirCaptionStateBeforeTheirActivation)
{
    MainFrame* frame = NewMainFrame();
    std::vector<std::string> log;
    auto* a = new ActivationChild(&log, 'a');
    auto* b = new ActivationChild(&log, 'b');
    ASSERT_TRUE(a->Create(nullptr, u"A", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), frame));
    ASSERT_TRUE(b->Create(nullptr, u"B", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(20, 20, 320, 220), frame));
    platform::PumpMessages();
    ASSERT_EQ(frame->MDIGetActive(), b);
    log.clear();
    frame->MDIActivate(a);
    platform::PumpMessages();
    EXPECT_EQ(log, (std::vector<std::string>{"b nc-off", "b mdi-off", "a nc-on", "a mdi-on"}));

    log.clear();
    EXPECT_TRUE(frame->SendMessage(WM_NCACTIVATE, FALSE));
    EXPECT_TRUE(frame->SendMessage(WM_NCACTIVATE, TRUE));
    EXPECT_EQ(log, (std::vector<std::string>{"a nc-off", "a nc-on"}));
    frame->DestroyWindow();
}

// An empty rectangle lets the MDI client place a child frame; a rectangle
// with only one side 0 is the program's and is kept.
TEST_F(FrameTest, OnlyAnEmptyRectangleLetsTheClientPlaceAChild)
{
    MainFrame* frame = NewMainFrame();
    auto* placed = new CMDIChildWnd;
    auto* wide = new CMDIChildWnd;
    ASSERT_TRUE(placed->Create(nullptr, u"Placed", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault, frame));
    ASSERT_TRUE(wide->Create(nullptr, u"Wide", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 0), frame));
    platform::PumpMessages();
    CRect r;
    placed->GetWindowRect(&r);
    EXPECT_GE(r.Width(), 200);
    EXPECT_GE(r.Height(), 150);
    wide->GetWindowRect(&r);
    EXPECT_EQ(r.Width(), 600);
    EXPECT_LT(r.Height(), 150);
    frame->DestroyWindow();
}

// A form made from a template without a title of its own carries the
// template's caption, as a dialog does: the file frames' tabs show it.
TEST_F(FrameTest, AFormWithoutATitleCarriesItsTemplatesCaption)
{
    MainFrame* frame = NewMainFrame();
    auto* child = new CMDIChildWnd;
    ASSERT_TRUE(child->Create(nullptr, u"Form", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), frame));
    auto* form = new CFormView(DialogId(11924));
    ASSERT_TRUE(form->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(), child, 1));
    EXPECT_EQ(form->GetWindowText(), u"Sample Information");
    auto* titled = new CFormView(DialogId(11924));
    ASSERT_TRUE(titled->Create(nullptr, u"Own", WS_CHILD | WS_VISIBLE, CRect(), child, 2));
    EXPECT_EQ(titled->GetWindowText(), u"Own");
    frame->DestroyWindow();
}

// A form with a sunken edge from its creation, as the program's forms have.
class EdgedForm : public CFormView {
public:
    using CFormView::CFormView;
    BOOL PreCreateWindow(DWORD& style, DWORD& exStyle) override
    {
        exStyle |= WS_EX_CLIENTEDGE;
        return CFormView::PreCreateWindow(style, exStyle);
    }
};

// A form given no rectangle shows its whole template inside its edge, with
// no scroll bar; given one, it keeps it and scrolls over the template.
TEST_F(FrameTest, AFormSizedToItsTemplateShowsItWholeInsideItsEdge)
{
    MainFrame* frame = NewMainFrame();
    auto* child = new CMDIChildWnd;
    ASSERT_TRUE(child->Create(nullptr, u"Form", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 500), frame));
    const CSize formSize = platform::TemplateSizeInPixels(DialogId(2237));
    struct SCase {
        CFormView* form;
        CRect rect;
    };
    const SCase cases[] = {
        {new CFormView(DialogId(2237)), CRect()},
        {new EdgedForm(DialogId(2237)), CRect()},
        {new EdgedForm(DialogId(2237)), CRect(0, 0, 150, 80)},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.rect.Width());
        ASSERT_TRUE(c.form->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, c.rect, child, 2237));
        platform::PumpMessages();
        CRect window;
        c.form->GetWindowRect(&window);
        CRect client;
        c.form->GetClientRect(&client);
        // The view's scroll area, around the widget it scrolls.
        QAbstractScrollArea* area = nullptr;
        for (QWidget* w = platform::WidgetOf(c.form->GetSafeHwnd()); w != nullptr && area == nullptr;
             w = w->parentWidget())
            area = qobject_cast<QAbstractScrollArea*>(w);
        ASSERT_NE(area, nullptr);
        const bool bars = area->horizontalScrollBar()->isVisible() || area->verticalScrollBar()->isVisible();
        if (c.rect.IsRectEmpty()) {
            EXPECT_EQ(CSize(client.Width(), client.Height()), formSize);
            EXPECT_EQ(c.form->GetWindowSizeForDocument(), CSize(window.Width(), window.Height()));
            EXPECT_FALSE(bars);
        } else {
            EXPECT_EQ(CSize(window.Width(), window.Height()), CSize(150, 80));
            EXPECT_TRUE(bars);
        }
        c.form->DestroyWindow();
    }
    frame->DestroyWindow();
}

// A hidden document window knows its client area before it is first shown:
// a frame sized to its views before it shows gets its real borders.
TEST_F(FrameTest, AHiddenDocumentWindowKnowsItsClientAreaBeforeItShows)
{
    MainFrame* frame = NewMainFrame();
    auto* child = new CMDIChildWnd;
    ASSERT_TRUE(child->Create(nullptr, u"Doc", WS_CHILD | WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), frame));
    child->MoveWindow(10, 10, 420, 310, FALSE);
    CRect window;
    child->GetWindowRect(&window);
    CRect hidden;
    child->GetClientRect(&hidden);
    child->ShowWindow(SW_SHOW);
    platform::PumpMessages();
    CRect shown;
    child->GetClientRect(&shown);
    EXPECT_EQ(CSize(window.Width(), window.Height()), CSize(420, 310));
    EXPECT_EQ(hidden, shown);
    EXPECT_LT(shown.Width(), 420);
    EXPECT_LT(shown.Height(), 310);
    frame->DestroyWindow();
}

// A scrolled view counting its paintings.
class CountingView : public CScrollView {
public:
    int draws = 0;
    void OnDraw(CDC*) override { ++draws; }
};

// UpdateWindow paints at once what a scrolled view shows (the widget it
// scrolls, inside its frame and viewport), and RedrawWindow with
// RDW_UPDATENOW and RDW_ALLCHILDREN paints the views inside a window too.
TEST_F(FrameTest, UpdateWindowPaintsAScrolledViewsPictureAtOnce)
{
    MainFrame* frame = NewMainFrame();
    auto* child = new CMDIChildWnd;
    ASSERT_TRUE(child->Create(nullptr, u"View", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), frame));
    auto* view = new CountingView;
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), child, 1));
    view->SetScrollSizes(MM_TEXT_VIEW, CSize(500, 400));
    platform::PumpMessages();
    ASSERT_GT(view->draws, 0) << "the view was never painted";
    view->draws = 0;
    view->UpdateWindow();
    EXPECT_EQ(view->draws, 1);
    view->draws = 0;
    view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(view->draws, 1);
    view->draws = 0;
    child->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_GE(view->draws, 1);
    frame->DestroyWindow();
}

// Cascade puts the document windows one title bar apart from the back of the
// stack to the front, keeps the sizes that fit and never leaves a stub.
TEST_F(FrameTest, ADocumentWindowShownComesWholeInsideTheClientArea)
{
    MainFrame* frame = NewMainFrame();
    platform::PumpMessages();
    CRect client;
    frame->GetMDIClient()->GetClientRect(&client);
    ASSERT_GT(client.Height(), 300);
    struct SCase {
        DWORD visible;   // shown by its creation, or later by ShowWindow
        CRect rect;      // in the client area
        CSize size;      // expected afterwards (0: the client's extent)
    };
    const SCase cases[] = {
        {WS_VISIBLE, CRect(0, client.bottom - 100, 300, client.bottom + 200), CSize(300, 300)},
        {0, CRect(client.right - 50, 20, client.right + 250, 220), CSize(300, 200)},
        {0, CRect(10, 10, client.right + 500, 200), CSize(0, 190)},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.rect.top);
        auto* child = new CMDIChildWnd;
        ASSERT_TRUE(child->Create(nullptr, u"Doc", WS_CHILD | c.visible | WS_OVERLAPPEDWINDOW, c.rect, frame));
        if (!c.visible)
            child->ShowWindow(SW_SHOW);
        platform::PumpMessages();
        CRect r;
        child->GetWindowRect(&r);
        frame->GetMDIClient()->ScreenToClient(&r);
        EXPECT_GE(r.left, 0);
        EXPECT_GE(r.top, 0);
        EXPECT_LE(r.right, client.right);
        EXPECT_LE(r.bottom, client.bottom);
        EXPECT_EQ(r.Width(), c.size.cx ? c.size.cx : client.Width());
        EXPECT_EQ(r.Height(), c.size.cy);
        child->DestroyWindow();
    }
}

TEST_F(FrameTest, CascadeKeepsUsableSizesInsideTheClientArea)
{
    MainFrame* frame = NewMainFrame();
    const CRect rects[] = {CRect(10, 10, 410, 310), CRect(50, 60, 1650, 1260), CRect(100, 100, 400, 300)};
    std::vector<CMDIChildWnd*> children;
    for (const CRect& rect : rects) {
        auto* child = new CMDIChildWnd;
        ASSERT_TRUE(child->Create(nullptr, u"Doc", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, rect, frame));
        children.push_back(child);
    }
    platform::PumpMessages();
    frame->MDICascade();
    platform::PumpMessages();
    CRect client;
    frame->GetMDIClient()->GetClientRect(&client);
    ASSERT_GT(client.Width(), 600);
    int nLastTop = -1;
    for (std::size_t i = 0; i < children.size(); ++i) {
        CRect r;
        children[i]->GetWindowRect(&r);
        frame->GetMDIClient()->ScreenToClient(&r);
        SCOPED_TRACE(i);
        EXPECT_GE(r.left, 0);
        EXPECT_GE(r.top, 0);
        EXPECT_LE(r.right, client.right);
        EXPECT_LE(r.bottom, client.bottom);
        EXPECT_GE(r.Width(), 200);
        EXPECT_GE(r.Height(), 120);
        EXPECT_GT(r.top, nLastTop);
        nLastTop = r.top;
    }
    // The windows that fit keep their sizes; the one too large fits now.
    CRect first, last, large;
    children[0]->GetWindowRect(&first);
    children[2]->GetWindowRect(&last);
    children[1]->GetWindowRect(&large);
    EXPECT_EQ(first.Size(), CSize(400, 300));
    // A small one grows to a third of the client area at least.
    EXPECT_EQ(last.Width(), std::max(300, static_cast<int>(client.Width()) / 3));
    EXPECT_EQ(last.Height(), std::max(200, static_cast<int>(client.Height()) / 3));
    EXPECT_LT(large.Width(), 1600);
    frame->DestroyWindow();
}


// A window that records the wheel turns it hears; one that ends them ends
// them for the windows around it.
template <class Base>
class WheelHearer : public Base {
public:
    int heard = 0;
    bool ends = false;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override
    {
        ++heard;
        return ends ? TRUE : Base::OnMouseWheel(flags, delta, point);
    }
};

class PlainView : public CScrollView {
public:
    void OnDraw(CDC*) override {}
};

// A wheel turn over a window goes on to the windows around it while they
// leave it to their own handling, and each hears it once, however many
// widgets it is made of (a document window's client and border, a view's
// page, viewport and scroll area); a view larger than its window scrolls
// under the pointer and keeps it; a window that ends it ends it.
TEST_F(FrameTest, EachWindowAroundTheWheelHearsItOnce)
{
    MainFrame* frame = NewMainFrame();
    auto* child = new WheelHearer<CMDIChildWnd>;
    ASSERT_TRUE(child->Create(nullptr, u"C", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(30, 40, 430, 340), frame));
    auto* view = new WheelHearer<PlainView>;
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), child, 1));
    WheelHearer<CWnd> leaf;
    ASSERT_TRUE(leaf.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 110), view, 5));
    platform::PumpMessages();
    QWidget* under = platform::WidgetOf(leaf.m_hWnd);
    ASSERT_NE(under, nullptr);
    struct Case {
        const char* what;
        int documentHeight;
        bool leafEnds;
        int heard[3];
        bool scrolls;
    };
    const Case cases[] = {
        {"a view that fits its window", 150, false, {1, 1, 1}, false},
        {"a view larger than its window", 1000, false, {1, 1, 0}, true},
        {"a window that ends the wheel", 150, true, {1, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view->SetScrollSizes(MM_TEXT_VIEW, CSize(250, c.documentHeight));
        view->ScrollToPosition(CPoint(0, 0));
        leaf.ends = c.leafEnds;
        leaf.heard = view->heard = child->heard = 0;
        platform::PumpMessages();
        halden::test::TurnWheelOver(under, -120);
        platform::PumpMessages();
        EXPECT_EQ(leaf.heard, c.heard[0]);
        EXPECT_EQ(view->heard, c.heard[1]);
        EXPECT_EQ(child->heard, c.heard[2]);
        EXPECT_EQ(view->GetScrollPosition().y > 0, c.scrolls);
    }
    frame->DestroyWindow();
}

// A drop-down list without the keys leaves the wheel before any window hears
// it: the window around it hears it, turn after turn alike, also when that
// window ends each turn (it heard the last turn last), and the list keeps
// its entry.
TEST_F(FrameTest, EveryTurnAListLeavesReachesTheWindowAroundIt)
{
    MainFrame* frame = NewMainFrame();
    auto* child = new WheelHearer<CMDIChildWnd>;
    ASSERT_TRUE(child->Create(nullptr, u"C", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(30, 40, 430, 340), frame));
    auto* view = new WheelHearer<PlainView>;
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), child, 1));
    view->SetScrollSizes(MM_TEXT_VIEW, CSize(250, 150));
    view->ends = true;
    CComboBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 10, 110, 200), view, 6));
    for (const char16_t* entry : {u"a", u"b", u"c"})
        list.AddString(entry);
    list.SetCurSel(0);
    view->SetFocus();
    platform::PumpMessages();
    QWidget* under = platform::WidgetOf(list.m_hWnd);
    ASSERT_NE(under, nullptr);
    for (int turn = 1; turn <= 3; ++turn) {
        SCOPED_TRACE(turn);
        halden::test::TurnWheelOver(under, -120);
        platform::PumpMessages();
        EXPECT_EQ(view->heard, turn);
        EXPECT_EQ(child->heard, 0);
        EXPECT_EQ(list.GetCurSel(), 0);
    }
    frame->DestroyWindow();
}

} // namespace
