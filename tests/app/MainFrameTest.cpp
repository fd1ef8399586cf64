// The main frame: which messages and commands become events, the menu
// set-up, closing with open files, the forced close, the placement, the
// background, the pending packets and a picture of the frame.
#include "AppTestSupport.h"

#include <QImage>

#include <map>

#include "app/LogUI.h"
#include "platform/PendingPackets.h"
#include "core/VersionInfo.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Menu.h"
#include "support/Screenshot.h"
#include "ui/ZVViewFrame.h"

using namespace apptest;

namespace {

// The events a handler saw.
struct SEventLog {
    // Grows by one for each event. The tests clear it between cases to see what a single message
    // raised.
    std::vector<DWORD> ids;
    // The sender of the last event; it is not reset when the numbers are cleared.
    void* sender = nullptr;
};

// A file window that refuses to close while told to.
class CRefusingFrame : public CZVViewFrame {
public:
    // A test that still has the window open at its end sets this to false, so that the program can
    // close in TearDown.
    bool bRefuse = true;
    // Goes with the window, so it can be read just while the window exists.
    int nAsked = 0;
    int* pAskedTotal = nullptr;   // counts on when the window is gone
    // Set by OpenRefusingFrame before the window is created. Null for a window that no frame
    // lists.
    CMainFrameBase* pMain = nullptr;

    bool CreateViews() override { return true; }
    bool CanClose() override
    {
        // Counted before the answer, so questions the window agreed to are counted too.
        ++nAsked;
        if (pAskedTotal != nullptr)
            ++*pAskedTotal;
        return !bRefuse;
    }
    // Takes the window out of the frame's list when it is destroyed; otherwise the list would keep
    // a pointer to a window that is gone.
    void OnDestroying() override
    {
        if (pMain != nullptr)
            pMain->RemoveChildFrame(this);
    }
};

// Each test starts the program itself, with the settings it needs, and TearDown ends it. A test
// that has already closed the main window still passes through EndApp.
class MainFrameTest : public AppTest {
protected:
    void Start(const std::string& settings = "[public]\n\n[private]\n")
    {
        // Before InitInstance, because the program takes the settings over when it starts.
        WriteSettings(settings);
        ASSERT_TRUE(m_App.InitInstance());
        m_pFrame = FrameOf(m_App);
        ASSERT_NE(m_pFrame, nullptr);
        platform::PumpMessages();
    }
    void TearDown() override
    {
        EndApp(m_App);
        AppTest::TearDown();
    }

    // Opens a window that counts as an open file: AddChildFrame enters it into the list that
    // closing and the File menu go by. Creating and activating the window alone would not do that
    // here.
    CRefusingFrame* OpenRefusingFrame()
    {
        auto* pChild = new CRefusingFrame;
        pChild->pMain = m_pFrame;
        EXPECT_TRUE(pChild->CreateChild(CRect(10, 10, 300, 200), CStr(u"Unsaved sample")));
        pChild->ShowWindow(SW_SHOW);
        pChild->MDIActivate();
        m_pFrame->AddChildFrame(pChild);
        return pChild;
    }

    // The address of the log is also the key under which the record is removed again. The function
    // returns 0, which lets other handlers see the event. It keeps a reference to the log, so a
    // record must be gone before the log is, unless the frame itself goes first.
    void RecordWindowMessages(SEventLog& log)
    {
        m_pFrame->AddHandlerRecord(EVT_WINDOW_MESSAGE, &log,
                                   [&log](zEvent* pEvt) {
                                       log.ids.push_back(pEvt->id);
                                       log.sender = pEvt->sender;
                                       return 0;
                                   },
                                   0, 0);
    }

    // Menu events are recorded at the application's menu and not at the frame, though their sender
    // is the frame.
    void RecordMenuEvents(int type, SEventLog& log)
    {
        m_App.GetAppMenu()->AddHandlerRecord(type, &log,
                                             [&log](zEvent* pEvt) {
                                                 log.ids.push_back(pEvt->id);
                                                 log.sender = pEvt->sender;
                                                 return 0;
                                             },
                                             0, 0);
    }

    CHaldenApp m_App;
    CMainFrameBase* m_pFrame = nullptr;
};

UINT MenuState(CHaldenApp& app, UINT id)
{
    // Asked for by command number, which also finds items inside the popups.
    CMenu* pMenu = CMenu::FromHandle(static_cast<HMENU>(app.GetAppMenu()->GetHandle()));
    return pMenu->GetMenuState(id, MF_BYCOMMAND);
}

TEST_F(MainFrameTest, OnlyApplicationAndRegisteredMessagesRaiseWindowMessageEvents)
{
    Start();
    SEventLog log;
    RecordWindowMessages(log);
    struct SCase {
        UINT message;
        bool bRaises;
    };
    // Both sides of each limit: 0x401 to 0x7FFE and 0xC001 to 0xFFFE raise events, their
    // neighbours outside do not. Inside the first range lies a gap from 1524 to 1533, the numbers
    // kept for pending packets; 1523 and 1534 beside it raise events again.
    const SCase cases[] = {
        {0x400, false}, {0x401, true},  {0x7FFE, true},  {0x7FFF, false},
        {0xC000, false}, {0xC001, true}, {0xFFFE, true},  {WM_TIMER, false},
        {1524, false},  {1533, false},  {1523, true},    {1534, true},
    };
    for (const SCase& c : cases) {
        log.ids.clear();
        m_pFrame->SendMessage(c.message, 0, 0);
        EXPECT_EQ(!log.ids.empty(), c.bRaises) << std::hex << c.message;
        if (c.bRaises) {
            // The whole list is compared, so a message that raised two events would fail as well.
            EXPECT_EQ(log.ids, std::vector<DWORD>{c.message});
            EXPECT_EQ(log.sender, static_cast<void*>(m_pFrame));
        }
    }
    // The log is a local variable, so its record is removed before the test returns.
    m_pFrame->RemoveHandlerRecords(EVT_WINDOW_MESSAGE, &log);
}

TEST_F(MainFrameTest, MenuAndAcceleratorCommandsRaiseCommandEventsButNotificationsAndIdZeroDoNot)
{
    Start();
    SEventLog log;
    RecordMenuEvents(EVT_MENU_COMMAND, log);
    constexpr UINT kId = 4000;
    struct SCase {
        UINT id;
        UINT code;
        bool bRaises;
    };
    // The high word of WM_COMMAND is 0 for a menu and 1 for an accelerator. Higher codes are
    // notifications from controls and are not commands, even with the same number. A number of 0
    // is no command either.
    const SCase cases[] = {{kId, 0, true}, {kId, 1, true}, {kId, 2, false}, {kId, 0x300, false}, {0, 0, false}};
    for (const SCase& c : cases) {
        log.ids.clear();
        m_pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(c.id, c.code), 0);
        EXPECT_EQ(!log.ids.empty(), c.bRaises) << c.id << " " << c.code;
    }
    // Once the program closes, commands that still arrive raise nothing.
    SetAppClosing();
    log.ids.clear();
    m_pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(kId, 0), 0);
    EXPECT_TRUE(log.ids.empty());
    // The closing mark belongs to the whole program and not to this frame, so it is taken back for
    // TearDown and the tests that follow.
    ResetAppClosing();
    m_App.GetAppMenu()->RemoveHandlerRecords(EVT_MENU_COMMAND, &log);
}

TEST_F(MainFrameTest, MenuSetUpRunsForTheMenuBarAndItsPopupsOnly)
{
    // The restriction comes from the settings, so it has to be there at start.
    Start("[public]\n\n[private]\nRestrictUser=1\n");
    SEventLog log;
    RecordMenuEvents(EVT_MENU_SETUP, log);
    ASSERT_TRUE(platform::OpenMenuBarPopup(m_pFrame, 1));
    // WM_INITMENU of the bar and WM_INITMENUPOPUP of the popup.
    EXPECT_EQ(log.ids, (std::vector<DWORD>{0, 0}));
    // The record sits at the menu, but the event names the frame that received the message.
    EXPECT_EQ(log.sender, static_cast<void*>(m_pFrame));
    // The restricted user may neither change the units nor switch the
    // service mode.
    EXPECT_NE(MenuState(m_App, CMainFrameBase::ID_UNITS) & MF_GRAYED, 0u);
    EXPECT_NE(MenuState(m_App, CMainFrameBase::ID_SERVICE_MODE) & MF_GRAYED, 0u);

    // WM_INITMENU of a popup's own handle is not the menu bar's.
    log.ids.clear();
    // The first popup's handle serves for both messages below. It is a real menu of the bar, so
    // the message alone decides that nothing is raised.
    CMenu* pBar = CMenu::FromHandle(static_cast<HMENU>(m_App.GetAppMenu()->GetHandle()));
    m_pFrame->SendMessage(WM_INITMENU, reinterpret_cast<WPARAM>(pBar->GetSubMenu(0)->m_hMenu), 0);
    EXPECT_TRUE(log.ids.empty());
    // The system menu's popup raises nothing either.
    m_pFrame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(pBar->GetSubMenu(0)->m_hMenu),
                          MAKELPARAM(0, 1));
    // The 1 in the high word marks the popup as part of the system menu, and that outweighs the
    // handle.
    EXPECT_TRUE(log.ids.empty());
    m_App.GetAppMenu()->RemoveHandlerRecords(EVT_MENU_SETUP, &log);
}

TEST_F(MainFrameTest, FileMenuFollowsTheOpenFiles)
{
    Start();
    // Opening the popup sets up its items. Without it the states would be those of an earlier
    // set-up.
    ASSERT_TRUE(platform::OpenMenuBarPopup(m_pFrame, 0));
    EXPECT_NE(MenuState(m_App, CMainFrameBase::ID_FILE_CLOSE_ALL) & MF_GRAYED, 0u);
    EXPECT_NE(MenuState(m_App, CMainFrameBase::ID_FILE_SAVE_ALL) & MF_GRAYED, 0u);
    EXPECT_NE(MenuState(m_App, CMainFrameBase::ID_FILE_CLOSE_ONE) & MF_GRAYED, 0u);

    CRefusingFrame* pChild = OpenRefusingFrame();
    platform::PumpMessages();
    // Opened again, because the states do not change by themselves when a file is opened.
    ASSERT_TRUE(platform::OpenMenuBarPopup(m_pFrame, 0));
    EXPECT_EQ(MenuState(m_App, CMainFrameBase::ID_FILE_CLOSE_ALL) & MF_GRAYED, 0u);
    EXPECT_EQ(MenuState(m_App, CMainFrameBase::ID_FILE_SAVE_ALL) & MF_GRAYED, 0u);
    // Closing one file works on the active one, so that item needs an active container and not
    // just a filled list.
    EXPECT_EQ(m_pFrame->GetActiveContainer(), pChild);
    EXPECT_EQ(MenuState(m_App, CMainFrameBase::ID_FILE_CLOSE_ONE) & MF_GRAYED, 0u);
    // Lets the program close the file in TearDown.
    pChild->bRefuse = false;
}

TEST_F(MainFrameTest, OpenFileWindowsAreListedOnce)
{
    Start();
    CRefusingFrame* pChild = OpenRefusingFrame();
    // The window is already in the list from OpenRefusingFrame. Adding it again or adding null
    // must leave one entry.
    m_pFrame->AddChildFrame(pChild);
    m_pFrame->AddChildFrame(nullptr);
    EXPECT_EQ(m_pFrame->GetOpenContainers().size(), 1u);
    // Not entered in the list and not even created as a window: removing it must leave the list as
    // it is.
    CRefusingFrame stranger;
    m_pFrame->RemoveChildFrame(&stranger);
    m_pFrame->RemoveChildFrame(nullptr);
    EXPECT_EQ(m_pFrame->GetOpenContainers().size(), 1u);
    // Takes the window out of the list without closing it. When it is destroyed later it asks to
    // be removed once more, which has to be harmless.
    m_pFrame->RemoveChildFrame(pChild);
    EXPECT_TRUE(m_pFrame->GetOpenContainers().empty());
    pChild->bRefuse = false;
}

TEST_F(MainFrameTest, AFileThatRefusesToCloseKeepsTheProgramOpenUntilAForcedClose)
{
    Start();
    CRefusingFrame* pChild = OpenRefusingFrame();
    // Lives in the test and not in the window, because the forced close destroys the window and
    // its own count with it.
    int asked = 0;
    pChild->pAskedTotal = &asked;
    // Starts from empty sections, so the lines found later were written by the close attempts
    // below.
    WriteSettings("[public]\n\n[private]\n");
    SEventLog log;
    RecordWindowMessages(log);

    // Posted, as a close by the user arrives, and handled while the messages are pumped.
    m_pFrame->PostMessage(WM_CLOSE);
    platform::PumpMessages();
    EXPECT_TRUE(::IsWindow(m_pFrame->m_hWnd));
    // The file was asked once and refused. WM_CLOSE raises an event although its number lies below
    // the ranges for other messages.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(log.ids, std::vector<DWORD>{WM_CLOSE});
    EXPECT_FALSE(IsAppClosing());
    // The files are asked before the units. After a refusal the units are neither asked nor
    // closed.
    EXPECT_EQ(UnitTableProbe().nMayClose, 0);
    EXPECT_EQ(UnitTableProbe().nCloseAll, 0);
    // The defaults did not write their settings; the place was kept.
    EXPECT_EQ(ReadSettings().find("GridHorz="), std::string::npos);
    // The place is written before the files are asked, so a refused close keeps it. The other
    // settings wait until the program really ends.
    EXPECT_NE(ReadSettings().find("MainWinPos="), std::string::npos);
    EXPECT_TRUE(ShownTexts().empty());

    // The forced close shows its message and ends the program.
    const HWND hFrame = m_pFrame->m_hWnd;
    // The message box needs its answer in advance, as it waits for one inside CloseWithMessage.
    AnswerMessageBoxesWithOk(1);
    m_pFrame->CloseWithMessage(4323);
    platform::PumpMessages();
    // Uses the handle kept from before, since the frame object may not be touched any more.
    EXPECT_FALSE(::IsWindow(hFrame));
    EXPECT_EQ(ShownTexts(), std::vector<std::u16string>{Text(4323)});
    // The file is asked a second time and still refuses, but a forced close goes on regardless.
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(IsAppClosing());
    // The units are closed once, by the close that succeeded and not by the refused one.
    EXPECT_EQ(UnitTableProbe().nCloseAll, 1);
    EXPECT_NE(ReadSettings().find("GridHorz="), std::string::npos);
    EXPECT_EQ(m_App.m_pMainWnd, nullptr);
}

TEST_F(MainFrameTest, TheEndOfTheSessionAsksTheOpenFilesAndTheUnits)
{
    Start();
    // TRUE lets the session end. With no file open the question goes straight to the units, whose
    // count becomes 1.
    EXPECT_EQ(m_pFrame->SendMessage(WM_QUERYENDSESSION), TRUE);
    EXPECT_EQ(UnitTableProbe().nMayClose, 1);

    CRefusingFrame* pChild = OpenRefusingFrame();
    // One refusing file is enough for FALSE. The count of the units stays at 1, because the
    // question stops at the file.
    EXPECT_EQ(m_pFrame->SendMessage(WM_QUERYENDSESSION), FALSE);
    EXPECT_EQ(pChild->nAsked, 1);
    EXPECT_EQ(UnitTableProbe().nMayClose, 1);

    pChild->bRefuse = false;
    EXPECT_EQ(m_pFrame->SendMessage(WM_QUERYENDSESSION), TRUE);
    // A file that agrees is closed by the question itself and leaves the list, so its pointer may
    // not be used after this.
    EXPECT_TRUE(m_pFrame->GetOpenContainers().empty());
}

TEST_F(MainFrameTest, PendingPacketsAreDeliveredByHandleOnce)
{
    Start();
    SEventLog log;
    RecordWindowMessages(log);
    // Counted by the packet's own function, which keeps a reference to it.
    int delivered = 0;
    // The packet stays in the table, and the message carries its handle in lParam. A handle of 0
    // means that no packet was taken.
    const DWORD handle = CPendingPacketTable::Add(1527, [&delivered] { ++delivered; });
    ASSERT_NE(handle, 0u);
    // Another message number, no handle, an unknown handle: nothing.
    m_pFrame->SendMessage(1526, 0, static_cast<LPARAM>(handle));
    m_pFrame->SendMessage(1527, 0, 0);
    m_pFrame->SendMessage(1527, 0, static_cast<LPARAM>(handle + 1000));
    EXPECT_EQ(delivered, 0);
    // The packet is still there, although its handle came once with the wrong message number: a
    // wrong number does not use it up.
    m_pFrame->SendMessage(1527, 0, static_cast<LPARAM>(handle));
    m_pFrame->SendMessage(1527, 0, static_cast<LPARAM>(handle));
    // The first message took the packet out of the table, so the second finds nothing under the
    // same handle.
    EXPECT_EQ(delivered, 1);
    // 1526 and 1527 lie in the gap that raises no window message events, whether or not a packet
    // was found.
    EXPECT_TRUE(log.ids.empty());
    EXPECT_EQ(CPendingPacketTable::GetCount(), 0);
    // Only the messages of pending packets take a packet.
    EXPECT_EQ(CPendingPacketTable::Add(1534, [] {}), 0u);
    m_pFrame->RemoveHandlerRecords(EVT_WINDOW_MESSAGE, &log);
}

TEST_F(MainFrameTest, TheErrorLogCommandShowsTheLogWindowAndLetsOthersRun)
{
    Start();
    SEventLog log;
    RecordMenuEvents(EVT_MENU_COMMAND, log);   // newer: asked first, returns 0
    int older = 0;
    // The comma expression counts the call and returns 0, so the event goes on to the other
    // handlers. The address of the counter serves as the key for the removal below.
    m_App.GetAppMenu()->AddHandlerRecord(EVT_MENU_COMMAND, &older, [&older](zEvent*) { return ++older, 0; },
                                         CMainFrameBase::ID_SHOW_ERROR_LOG, 0);
    LogPostLogOnly(CStr(u"a line for the window"));
    ASSERT_TRUE(platform::ChooseMenuItem(m_pFrame, CMainFrameBase::ID_SHOW_ERROR_LOG));
    platform::PumpMessages();
    EXPECT_EQ(log.ids, std::vector<DWORD>{CMainFrameBase::ID_SHOW_ERROR_LOG});
    // Both records saw the command, so showing the log window did not end the event.
    EXPECT_EQ(older, 1);
    m_App.GetAppMenu()->RemoveHandlerRecords(EVT_MENU_COMMAND, &log);
    m_App.GetAppMenu()->RemoveHandlerRecords(EVT_MENU_COMMAND, &older);
}

TEST_F(MainFrameTest, ThePlaceOfTheWindowIsKeptBetweenRuns)
{
    // The last four numbers are left, top, right and bottom: 840 - 40 gives a width of 800 and 650
    // - 50 a height of 600.
    Start("[public]\n\n[private]\nMainWinPos=1 0 1 -1 -1 -1 -1 40 50 840 650\n");
    WINDOWPLACEMENT wp;
    ASSERT_TRUE(m_pFrame->GetWindowPlacement(&wp));
    EXPECT_EQ(wp.rcNormalPosition.right - wp.rcNormalPosition.left, 800);
    EXPECT_EQ(wp.rcNormalPosition.bottom - wp.rcNormalPosition.top, 600);
    // Another place than the one read at start, so the line found later cannot be the old one.
    m_pFrame->MoveWindow(60, 70, 700, 500, TRUE);
    // Read back and not taken from the numbers above, as the window may not land exactly where it
    // was put. It has to be read while the window exists.
    ASSERT_TRUE(m_pFrame->GetWindowPlacement(&wp));
    m_pFrame->PostMessage(WM_CLOSE);
    platform::PumpMessages();
    const std::string expected = "MainWinPos=1 0 1 -1 -1 -1 -1 " + std::to_string(wp.rcNormalPosition.left) + " " +
                                 std::to_string(wp.rcNormalPosition.top) + " " +
                                 std::to_string(wp.rcNormalPosition.right) + " " +
                                 std::to_string(wp.rcNormalPosition.bottom);
    // The first seven numbers come back as they were read; the other four follow the window.
    EXPECT_NE(ReadSettings().find(expected), std::string::npos) << ReadSettings();
}

TEST_F(MainFrameTest, WithoutPicturesTheClientAreaIsDarkGreyAndNothingIsShown)
{
    std::error_code ec;
    // Pictures left by another test would be loaded at start and hide what is checked here.
    fs::remove(halden::test::HomeFolder() / "Bkgnd.png", ec);
    fs::remove(halden::test::HomeFolder() / "ZovCenterIcon.emf", ec);
    Start();
    // Any result other than 0 means that the picture was not loaded. The frame still starts and
    // shows no message.
    EXPECT_NE(m_pFrame->GetBackgroundLoadResult(), 0);
    EXPECT_NE(m_pFrame->GetLogoLoadResult(), 0);
    const fs::path picture = halden::test::SaveShot(m_pFrame, "plain-frame.png");
    ASSERT_GT(halden::test::ShotFileSize(picture), 0U);
    QImage image(QString::fromStdString(picture.string()));
    ASSERT_FALSE(image.isNull());
    // The middle is where the logo would stand.
    const QColor middle = image.pixelColor(image.width() / 2, image.height() / 2);
    EXPECT_EQ(middle, QColor(105, 105, 105));
    EXPECT_TRUE(ShownTexts().empty());
}

TEST_F(MainFrameTest, ScreenshotOfTheMainFrame)
{
    const char* pszSource = std::getenv("HALDEN_TEST_SOURCE");
    ASSERT_NE(pszSource, nullptr);
    const fs::path install = fs::path(pszSource) / ".." / "src" / "app" / "install";
    // The pictures have to be in the home folder before the program starts and loads them. Older
    // copies are replaced.
    for (const char* name : {"Bkgnd.png", "ZovCenterIcon.emf"})
        fs::copy_file(install / name, halden::test::HomeFolder() / name, fs::copy_options::overwrite_existing);
    // A fixed place of 900 by 640 keeps the picture from depending on the default size.
    Start("[public]\n\n[private]\nMainWinPos=1 0 1 -1 -1 -1 -1 0 0 900 640\n");
    EXPECT_EQ(m_pFrame->GetBackgroundLoadResult(), 0);
    EXPECT_EQ(m_pFrame->GetLogoLoadResult(), 0);
    platform::PumpMessages();

    const fs::path local = halden::test::SaveShot(m_pFrame, "mainframe.png");
    EXPECT_GT(fs::file_size(local), 1000u);
    // The logo shows faintly in the middle: the middle differs from a plain
    // background.
    QImage image(QString::fromStdString(local.string()));
    ASSERT_FALSE(image.isNull());
    // Dark grey is the colour the frame has here when no picture was loaded.
    EXPECT_NE(image.pixelColor(image.width() / 2, image.height() / 2), QColor(105, 105, 105));
    // Taken away again, so that other tests start without pictures.
    for (const char* name : {"Bkgnd.png", "ZovCenterIcon.emf"})
        fs::remove(halden::test::HomeFolder() / name);
}

TEST_F(MainFrameTest, SaveAsIsGreyedWithoutAFileAndWorkingCommandsStayEnabled)
{
    Start();
    // (Save as is greyed while no file is open; the manual and the videos,
    // which are not installed here, and the web pages, whose addresses the
    // settings do not give, cannot work and are greyed too.)
    const UINT greyed[] = {
        CMainFrameBase::ID_FILE_SAVE_AS, CMainFrameBase::ID_MANUAL,       CMainFrameBase::ID_VIDEOS,
        CMainFrameBase::ID_HOME_PAGE,    CMainFrameBase::ID_PRODUCT_PAGE,
    };
    // Each popup of the bar as the user opens it: File, Options, Window,
    // Help.
    for (int popup = 0; popup < 4; ++popup)
        ASSERT_TRUE(platform::OpenMenuBarPopup(m_pFrame, popup));
    // Read after the four popups were opened, so each item has been through the set-up of its own
    // popup.
    for (UINT id : greyed)
        EXPECT_NE(MenuState(m_App, id) & MF_GRAYED, 0u) << id;
    // What works stays enabled.
    for (UINT id : {static_cast<UINT>(ID_APP_ABOUT), static_cast<UINT>(ID_APP_EXIT),
                    static_cast<UINT>(CMainFrameBase::ID_GRID_OPTIONS),
                    static_cast<UINT>(CMainFrameBase::ID_SHOW_ERROR_LOG), static_cast<UINT>(CMainFrameBase::ID_UNITS),
                    static_cast<UINT>(CMainFrameBase::ID_IMPORT_OLDER),
                    static_cast<UINT>(CMainFrameBase::ID_EDIT_DEFAULT_OBJECT),
                    static_cast<UINT>(ID_HELP),
                    static_cast<UINT>(CMainFrameBase::ID_REPORT_START),
                    static_cast<UINT>(CMainFrameBase::ID_REPORT_TO_DEST),
                    static_cast<UINT>(CMainFrameBase::ID_OPEN_SAVED_REPORTS)})
        EXPECT_EQ(MenuState(m_App, id) & MF_GRAYED, 0u) << id;
}

TEST_F(MainFrameTest, TheAboutBoxShowsTheVersionTexts)
{
    Start();
    // The expected texts are read from the same version record the box shows, so a new version
    // does not need a change here.
    CFileVersionInfo info;
    ASSERT_TRUE(info.Create(GetProgramModuleHandle()));
    auto text = [&info](const char16_t* name) {
        char16_t buffer[256] = {};
        // (A text the record lacks shows empty.)
        info.QueryString(name, buffer, 256);
        return std::u16string(buffer);
    };
    std::u16string title;
    // Filled while the dialog is open, because its controls are gone when the command returns.
    std::map<int, std::u16string> shown;
    bool bOpened = false;
    platform::test::OnNextModalDialog([&](CDialog& dialog) {
        bOpened = true;
        title = dialog.GetWindowText();
        for (int id = 101; id <= 105; ++id)
            shown[id] = dialog.GetDlgItemText(id);
        // Control 106 has no text to compare; it just has to exist.
        EXPECT_NE(dialog.GetDlgItem(106), nullptr);
        platform::test::ClickControl(&dialog, IDOK);
    });
    m_pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_APP_ABOUT, 0), 0);
    platform::PumpMessages();
    // Stops here when no dialog came up, as the texts compared below would then be empty.
    ASSERT_TRUE(bOpened);
    EXPECT_EQ(title, u"About " + text(u"ProductName"));
    EXPECT_EQ(shown[102], text(u"ProductName"));
    EXPECT_EQ(shown[101], text(u"CompanyName"));
    EXPECT_EQ(shown[103], text(u"ProductVersion"));
    EXPECT_EQ(shown[104], text(u"LegalCopyright"));
    EXPECT_EQ(shown[105], text(u"LegalTrademarks"));
    // A text missing from the record is empty on both sides and would compare equal, so the
    // product name is also checked to be there.
    EXPECT_FALSE(shown[102].empty());
    // Nothing said that it is not available.
    for (const std::u16string& t : ShownTexts())
        EXPECT_EQ(t.find(u"not available"), std::u16string::npos);
}

} // namespace
