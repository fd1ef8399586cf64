// The main frame's own menus and pages: the user menu from "menu.txt" (a
// table of cases), its commands, the Window menu's numbering and checks
// with many windows, its window manager, the About box, the help file, the
// manual and the web pages.
#include "AppTestSupport.h"

#include <cstdlib>
#include <cwctype>
#include <functional>
#include <map>
#include <fstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QWidget>

#include "app/WindowMenuDlg.h"
#include "core/BaseUnits.h"
#include "core/UnitTables.h"
#include "core/Format.h"
#include "platform/TextConv.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Menu.h"
#include "storage/CoordSubset.h"
#include "support/Screenshot.h"
#include "ui/Container.h"
#include "ui/Editor.h"
#include "ui/ZVNumericEditField.h"
#include "ui/ZVViewFrame.h"

using namespace apptest;

namespace {

// A document window that closes when asked.
class CPlainFrame : public CZVViewFrame {
public:
    // Succeeds without making a view, so a window can be created from a rectangle and a title
    // alone.
    bool CreateViews() override { return true; }
};

// A test first writes the files the program should find at start, then calls Start, and after that
// sends commands or reads menus. The menu file has to be there before Start, because the user menu
// is built while the program starts.
class MainFrameMenusTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // From here on the tests read what the program opened from StartedPrograms and
        // OpenedDocuments. TearDown switches the interception off again after the program has
        // ended.
        platform::test::InterceptShellOpen(true);
        std::error_code ec;
        // A menu file left over from another run would add entries to the Help menu and shift the
        // item counts the tests expect. The overload with an error code does not throw when a
        // removal fails.
        fs::remove(Home() / "menu.txt", ec);
        fs::remove_all(Home() / "tools", ec);
    }
    void TearDown() override
    {
        EndApp(m_App);
        platform::test::InterceptShellOpen(false);
        std::error_code ec;
        fs::remove(Home() / "menu.txt", ec);
        AppTest::TearDown();
    }
    static fs::path Home() { return halden::test::HomeFolder(); }
    void Start()
    {
        // A failed assertion here leaves this helper and not the test that called it.
        ASSERT_TRUE(m_App.InitInstance());
        m_pFrame = FrameOf(m_App);
        ASSERT_NE(m_pFrame, nullptr);
        platform::PumpMessages();
        DrainMessageBoxAnswers();
    }
    CMenu* Bar() { return CMenu::FromHandle(static_cast<HMENU>(m_App.GetAppMenu()->GetHandle())); }
    // The position is counted from the end, so further popups in front of the Help menu would not
    // change what the user menu tests look at.
    CMenu* LastMenu() { return Bar()->GetSubMenu(Bar()->GetMenuItemCount() - 1); }
    CMenu* WindowMenu() { return CMDIFrameWnd::GetWindowMenuPopup(Bar()); }
    // Sends what a menu choice sends: the number in the low word, 0 as notification code in the
    // high word and no control handle. The menu itself is not opened, so its set-up does not run
    // first. The message is handled before SendMessage returns; pumping then delivers what the
    // handling posted.
    void Command(UINT nId)
    {
        m_pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(nId, 0), 0);
        platform::PumpMessages();
    }

    // The title matters, because it becomes the text of the window's entry in the Window menu. The
    // window is active when this returns.
    CPlainFrame* OpenWindow(const std::u16string& title)
    {
        auto* pChild = new CPlainFrame;
        EXPECT_TRUE(pChild->CreateChild(CRect(10, 10, 300, 200), CStr(title)));
        pChild->ShowWindow(SW_SHOW);
        pChild->MDIActivate();
        platform::PumpMessages();
        return pChild;
    }

    // Each test gets its own fixture and so its own program object. The table test starts and ends
    // this one once for each case.
    CHaldenApp m_App;
    // Valid between Start and EndApp.
    CMainFrameBase* m_pFrame = nullptr;
};

// The items of a menu: "-" a separator, "P text: items" a popup, "id text"
// an item, "*" before a checked one.
std::vector<std::string> Items(CMenu* pMenu)
{
    std::vector<std::string> out;
    // A null menu gives an empty list, so a menu that was not found shows up as a failed
    // comparison and not as a crash.
    for (int i = 0; pMenu != nullptr && i < pMenu->GetMenuItemCount(); ++i) {
        const UINT state = pMenu->GetMenuState(static_cast<UINT>(i), MF_BYPOSITION);
        const std::string text = platform::Utf16ToUtf8(pMenu->GetMenuString(static_cast<UINT>(i), MF_BYPOSITION));
        const std::string mark = (state & MF_CHECKED) != 0 ? "*" : "";
        // The submenu is asked for before the separator bit is looked at. In the Windows API the
        // state of a popup has its item count in the high byte, so a popup with 8 items would give
        // 0x0800, which is also the value of MF_SEPARATOR.
        if (CMenu* pSub = pMenu->GetSubMenu(i)) {
            // Items of the popup follow in brackets, from a recursive call: a popup "Tools" with
            // two entries gives "P Tools: [1400 A] [1401 B]", an empty one just "P Tools:".
            std::string line = "P " + text + ":";
            for (const std::string& item : Items(pSub))
                line += " [" + item + "]";
            out.push_back(line);
        } else if ((state & MF_SEPARATOR) != 0) {
            out.push_back("-");
        } else {
            out.push_back(mark + std::to_string(pMenu->GetMenuItemID(i)) + " " + text);
        }
    }
    return out;
}

// The items the user menu put into the Help menu: those between its first
// six items and its last (About).
std::vector<std::string> UserItems(CMenu* pHelp)
{
    // Without a menu file the Help menu has 8 items, and index 6 alone is left. With one user
    // entry it has 11, and indexes 6 to 9 are left: two separators, the entry and the separator
    // before About.
    std::vector<std::string> all = Items(pHelp);
    // With fewer than 7 items the start of the range would lie behind its end, so a marker text is
    // returned that matches no expected list.
    if (all.size() < 7)
        return {"(too short)"};
    return std::vector<std::string>(all.begin() + 6, all.end() - 1);
}

// Makes the folders above the file as needed and replaces a file that is already there.
void WriteFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the program reads it. Binary mode keeps each line end a single byte.
    std::ofstream(path, std::ios::binary) << text;
}

TEST_F(MainFrameMenusTest, TheUserMenuFileBecomesEntriesAboveTheLastItemOfTheLastMenu)
{
    // One menu file, the files that exist beside it and the Help menu items that must result.
    struct SCase {
        const char* name;
        std::string text;
        std::vector<std::string> files;   // made below the program's folder
        std::vector<std::string> items;   // from the Help menu's separator before About on
    };
    // A line with a comma is an entry, and one without starts a submenu. An empty line changes
    // nothing, while a line of blanks ends the submenu. A "#" counts as a comment in the first
    // column and not after blanks. Entries are numbered from 1400 in the order they are made, and
    // one that is left out takes no number: with gone.exe missing, "There" gets 1400. Absolute
    // paths and paths that climb out of the folder are left out.
    const SCase cases[] = {
        {"comments and empty lines only", "# lab tools\n\n#A,run.exe\n", {}, {"-", "-", "-"}},
        {"one item", "Calculator, calc\\run.exe\n", {"calc/run.exe"}, {"-", "-", "1400 Calculator", "-"}},
        {"the first file missing", "Gone, gone.exe\nThere, there.exe\n", {"there.exe"},
         {"-", "-", "1400 There", "-"}},
        {"# after blanks", "  #x\n", {}, {"-", "-", "P #x:", "-"}},
        {"submenu, blank, item", "Tools\n \t \nCalc, run.exe\n", {"run.exe"},
         {"-", "-", "P Tools:", "1400 Calc", "-"}},
        {"items in a submenu, an empty line does not end it", "Tools\nA, a.txt\n\nB, b.txt\n \nC, c.txt\n", {"a.txt", "b.txt", "c.txt"},
         {"-", "-", "P Tools: [1400 A] [1401 B]", "1402 C", "-"}},
        {"absolute and outside paths", "Abs, /usr/bin/env\nWin, C:\\Windows\\notepad.exe\nUp, ..\\x\nOk, x\n",
         {"x"}, {"-", "-", "1400 Ok", "-"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        // The files of the case before must go, or an entry meant to be left out for its missing
        // file could appear.
        fs::remove_all(Home() / "calc", ec);
        // These are the files the table makes directly in the program's folder. A new case with
        // another file name needs that name here too.
        for (const char* name : {"run.exe", "there.exe", "a.txt", "b.txt", "c.txt", "x"})
            fs::remove(Home() / name, ec);
        // Written anew for each case, and before Start, which reads it.
        WriteFile(Home() / "menu.txt", c.text);
        for (const std::string& file : c.files)
            WriteFile(Home() / file, "x");
        Start();
        std::vector<std::string> items = UserItems(LastMenu());
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(Items(LastMenu()).back(), "57664 &About Halden...");
        // In this table each file made belongs to one entry shown, so both counts agree. Entries
        // left out may not leave a file in the list.
        EXPECT_EQ(m_pFrame->GetUserMenuFiles().size(), c.files.size());
        // The next case needs a fresh start to build its menu. After the last case TearDown calls
        // EndApp once more, so EndApp has to accept a program that has already ended.
        EndApp(m_App);
        m_pFrame = nullptr;
    }
}

TEST_F(MainFrameMenusTest, WithoutAMenuFileNothingIsAdded)
{
    Start();
    // Six fixed items, a separator and About. A menu file that holds just comments gives 10, since
    // its presence alone brings two more separators.
    EXPECT_EQ(Items(LastMenu()).size(), 8u);
    EXPECT_TRUE(m_pFrame->GetUserMenuFiles().empty());
}

// A new user starts from the File menu: a new sample, a new method, an open
// file and the file list come first, and New Sample opens the next
// sample's editor as a new, unsaved file.
TEST_F(MainFrameMenusTest, TheFileMenuStartsWithNewOpenAndList)
{
    Start();
    const std::vector<std::string> file = Items(Bar()->GetSubMenu(0));
    // Guards the range of five items taken next.
    ASSERT_GE(file.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(file.begin(), file.begin() + 5),
              (std::vector<std::string>{"1293 &New Sample\tCtrl+N", "1300 New &Method...", "1052 &Open...\tCtrl+O",
                                        "1011 &List Files...", "-"}));
    ASSERT_TRUE(platform::ChooseMenuItem(m_pFrame, CMainFrameBase::ID_NEW_FILE));
    platform::PumpMessages();
    // An assertion, because the next step takes the first element of the list.
    ASSERT_EQ(m_pFrame->GetOpenContainers().size(), 1u);
    auto* pContainer = dynamic_cast<CContainer*>(m_pFrame->GetOpenContainers()[0]);
    ASSERT_NE(pContainer, nullptr);
    EXPECT_TRUE(pContainer->IsNewFile());
    const std::string name = pContainer->GetObject()->GetFileSpec().GetFileName().ToUtf8();
    EXPECT_EQ(name.substr(name.size() - 4), ".SMP") << name;
    // The modified marks are cleared first, so that closing does not depend on an answer about
    // unsaved changes.
    pContainer->SetModifiedAll(false);
    m_pFrame->CloseAllContainers();
    platform::PumpMessages();
}

TEST_F(MainFrameMenusTest, AUserMenuCommandOpensItsFileAndTheOneAboveTheLastDoesNothing)
{
    // The paths use backslashes, as a menu file written on Windows does, and have to lead to the
    // same files with the separators used here.
    WriteFile(Home() / "menu.txt", "Calculator, tools\\calc\\run.exe\nNotes, notes.txt\n");
    WriteFile(Home() / "tools" / "calc" / "run.exe", "#!/bin/sh\n");
    // Gives run.exe the right to be executed, which notes.txt does not get.
    fs::permissions(Home() / "tools" / "calc" / "run.exe", fs::perms::owner_all);
    WriteFile(Home() / "notes.txt", "x");
    Start();
    // The program reports complete, resolved paths, so the expected ones are resolved as well. A
    // home folder reached through a link would otherwise not compare equal.
    const fs::path home = fs::canonical(Home());

    // A program is started, a document opened with the desktop.
    Command(1400);
    EXPECT_EQ(platform::test::StartedPrograms(),
              std::vector<std::u16string>{(home / "tools" / "calc" / "run.exe").u16string()});
    // The second entry has the number 1400 + 1.
    Command(1401);
    ASSERT_EQ(platform::test::OpenedDocuments().size(), 1u);
    EXPECT_EQ(platform::test::OpenedDocuments()[0], u"file://" + (home / "notes.txt").u16string());
    // 1400 + count: nothing.
    Command(1402);
    // The two lists keep what earlier commands opened. Sizes that are still 1 show that the number
    // behind the last entry opened nothing more.
    EXPECT_EQ(platform::test::StartedPrograms().size(), 1u);
    EXPECT_EQ(platform::test::OpenedDocuments().size(), 1u);
    EXPECT_TRUE(ShownTexts().empty());

    // A file that went since the menu was built: string 3615 with the path,
    // no number.
    fs::remove(Home() / "notes.txt");
    // The answer has to be ready before the command, because the message box waits for it inside
    // Command.
    AnswerMessageBoxesWithOk(1);
    Command(1401);
    // Built from the same string resource and the same path, so the comparison does not depend on
    // the wording.
    const std::u16string expected =
        CStr(MakeFormatFromId(3615) % CStr((home / "notes.txt").u16string())).ToU16String();
    EXPECT_EQ(ShownTexts(), std::vector<std::u16string>{expected});
}

TEST_F(MainFrameMenusTest, TheWindowMenuKeepsItsOrderAndMovesTheActiveWindowIntoView)
{
    Start();
    std::vector<CPlainFrame*> windows;
    // Opened one after the other, the first one active at each rebuild:
    // the order is W1 to W12.
    for (int i = 1; i <= 12; ++i) {
        windows.push_back(OpenWindow(u"W" + platform::Utf8ToUtf16(std::to_string(i))));
        // Without this the window just opened would be the active one at the rebuild, and from the
        // tenth on the rebuild could move the order to bring it into view.
        windows[0]->MDIActivate();
        platform::PumpMessages();
        m_pFrame->RebuildWindowMenu();
    }
    // Builds the expected Window menu. Entries are numbered from 0xFF00 and labelled from 1 by
    // their place, whatever window stands there: window 3 in first place gives "65280 &1 W3".
    // Windows count from 1, so a checked number of 0 means that no entry is checked. The last flag
    // has an effect just when the More item is there.
    auto entries = [](std::initializer_list<int> numbers, int checked, bool bMore, bool bMoreChecked) {
        std::vector<std::string> out = {std::to_string(ID_WINDOW_CASCADE) + " &Cascade",
                                        std::to_string(ID_WINDOW_TILE_HORZ) + " &Tile",
                                        "57649 &Arrange Icons", "-"};
        int i = 0;
        for (int n : numbers) {
            out.push_back(std::string(n == checked ? "*" : "") + std::to_string(0xFF00 + i) + " &" +
                          std::to_string(i + 1) + " W" + std::to_string(n));
            ++i;
        }
        if (bMore)
            out.push_back(std::string(bMoreChecked ? "*" : "") + std::to_string(0xFF09) + " &More Windows...");
        return out;
    };

    // The eleventh window of the order becomes active.
    windows[10]->MDIActivate();
    platform::PumpMessages();
    ASSERT_TRUE(platform::OpenMenuBarPopup(m_pFrame, 2));
    // The opening finds W11 in eleventh place, outside the nine entries. W1 goes behind the
    // others, which moves W11 up to tenth place, and the check goes to More Windows.
    EXPECT_EQ(Items(WindowMenu()), entries({2, 3, 4, 5, 6, 7, 8, 9, 10}, 0, true, true));
    ASSERT_TRUE(platform::OpenMenuBarPopup(m_pFrame, 2));
    // W11 was tenth when the menu was opened, so one more window moves to the back. W11 now stands
    // ninth, but the check was decided on its old place and is still at More Windows.
    EXPECT_EQ(Items(WindowMenu()), entries({3, 4, 5, 6, 7, 8, 9, 10, 11}, 0, true, true));
    ASSERT_TRUE(platform::OpenMenuBarPopup(m_pFrame, 2));
    // Found in ninth place, W11 gets the check itself and the order stays.
    EXPECT_EQ(Items(WindowMenu()), entries({3, 4, 5, 6, 7, 8, 9, 10, 11}, 11, true, false));

    // Another window becomes active: the same numbers, another check.
    windows[4]->MDIActivate();
    platform::PumpMessages();
    ASSERT_TRUE(platform::OpenMenuBarPopup(m_pFrame, 2));
    EXPECT_EQ(Items(WindowMenu()), entries({3, 4, 5, 6, 7, 8, 9, 10, 11}, 5, true, false));

    // A window closed since: gone, the others move up.
    windows[3]->DestroyWindow();
    platform::PumpMessages();
    ASSERT_TRUE(platform::OpenMenuBarPopup(m_pFrame, 2));
    EXPECT_EQ(Items(WindowMenu()), entries({3, 5, 6, 7, 8, 9, 10, 11, 12}, 5, true, false));

    // An entry chosen: that window; the entry of a window closed meanwhile:
    // nothing.
    Command(0xFF02);
    // 0xFF02 is the third entry. The order begins W3, W5, W6, and W6 is index 5.
    EXPECT_EQ(m_pFrame->MDIGetActive(), windows[5]);
    // W3 is the first entry, 0xFF00. The menu is not opened again before the command, so the
    // number still stands for the closed window and must not fall to the one that would move up.
    windows[2]->DestroyWindow();
    platform::PumpMessages();
    Command(0xFF00);
    EXPECT_EQ(m_pFrame->MDIGetActive(), windows[5]);

    // No window: only the first three items.
    for (CMDIChildWnd* pWindow : m_pFrame->GetMDIChildren())
        pWindow->DestroyWindow();
    platform::PumpMessages();
    ASSERT_TRUE(platform::OpenMenuBarPopup(m_pFrame, 2));
    // With no window to list, the separator goes too.
    EXPECT_EQ(Items(WindowMenu()).size(), 3u);
    EXPECT_TRUE(m_pFrame->GetWindowOrder().empty());
}

TEST_F(MainFrameMenusTest, TheWindowManagerActivatesTheChosenWindow)
{
    Start();
    std::vector<CPlainFrame*> windows;
    for (int i = 1; i <= 4; ++i) {
        windows.push_back(OpenWindow(u"Sample " + platform::Utf8ToUtf16(std::to_string(i))));
        // Four windows fit into the nine entries, so the order stays that of opening even though
        // the newest window is active at each rebuild.
        m_pFrame->RebuildWindowMenu();
    }
    bool bOpened = false;
    // Set before the command, because the dialog is modal: Command returns when the dialog has
    // ended, and this function runs in between. It has to close the dialog itself. The captured
    // variables live until then.
    platform::test::OnNextModalDialog([&](CDialog& dialog) {
        bOpened = true;
        // A cast to a reference throws when another kind of dialog opens, so the checks below
        // cannot run on the wrong one.
        auto& manager = dynamic_cast<CWindowMenuDlg&>(dialog);
        // Control 16921 exists and is hidden.
        ASSERT_NE(dialog.GetDlgItem(CWindowMenuDlg::kHelp), nullptr);
        EXPECT_FALSE(dialog.GetDlgItem(CWindowMenuDlg::kHelp)->IsWindowVisible());
        EXPECT_EQ(manager.GetListedWindows().size(), 4u);
        // List entries count from 0: entry 1 is the second window. The fourth was active before,
        // so the check at the end sees a real change.
        EXPECT_TRUE(platform::test::ChooseListEntry(&dialog, CWindowMenuDlg::kList, 1));
        // The picture is taken before the click, which ends the dialog.
        const fs::path local = halden::test::SaveShot(&dialog, "windowmanager.png");
        EXPECT_GT(fs::file_size(local), 1000u);
        EXPECT_TRUE(platform::test::ClickControl(&dialog, CWindowMenuDlg::kActivate));
    });
    // The number of More Windows, one behind the nine window entries 0xFF00 to 0xFF08.
    Command(0xFF09);
    EXPECT_TRUE(bOpened);
    EXPECT_EQ(m_pFrame->MDIGetActive(), windows[1]);
}

TEST_F(MainFrameMenusTest, TheAboutBoxShowsTheVersionRecord)
{
    Start();
    bool bOpened = false;
    platform::test::OnNextModalDialog([&](CDialog& dialog) {
        bOpened = true;
        EXPECT_FALSE(dialog.GetDlgItemText(102).empty());
        const fs::path local = halden::test::SaveShot(&dialog, "about.png");
        EXPECT_GT(fs::file_size(local), 1000u);
        platform::test::ClickControl(&dialog, IDOK);
    });
    Command(ID_APP_ABOUT);
    // Without this the test would pass when no dialog opens, because its other checks run inside
    // the dialog function.
    EXPECT_TRUE(bOpened);
}

// The state and text of a Help menu item after the menu was opened.
struct SItemState {
    std::string text;
    bool bGray = false;
};

TEST_F(MainFrameMenusTest, HelpManualAndPagesOpenWithTheDesktop)
{
    // The laboratory's addresses come from the settings file.
    WriteSettings("[public]\nHomePage=https://lab.test/\nProductPage=https://lab.test/analyzer\n\n[private]\n");
    Start();
    const fs::path home = fs::canonical(Home());
    EXPECT_EQ(m_pFrame->GetHomePage().ToUtf8(), "https://lab.test/");
    EXPECT_EQ(m_pFrame->GetProductPage().ToUtf8(), "https://lab.test/analyzer");
    // Without an address, nothing happens.
    m_pFrame->SetProductPage(CStr());
    // The address is read when the command is given, so emptying it takes effect without a
    // restart.
    Command(CMainFrameBase::ID_PRODUCT_PAGE);
    EXPECT_TRUE(platform::test::OpenedDocuments().empty());
    EXPECT_TRUE(ShownTexts().empty());

    // Both files are made while the program runs: the commands look for them when they are given,
    // not at start.
    WriteFile(Home() / "manual" / "index.htm", "<html></html>");
    WriteFile(Home() / "Halden.html", "<html></html>");
    Command(CMainFrameBase::ID_MANUAL);
    Command(ID_HELP);
    Command(CMainFrameBase::ID_HOME_PAGE);
    m_pFrame->SetProductPage(CStr(u"https://lab.test/analyzer"));
    Command(CMainFrameBase::ID_PRODUCT_PAGE);
    EXPECT_EQ(platform::test::OpenedDocuments(),
              (std::vector<std::u16string>{u"file://" + (home / "manual" / "index.htm").u16string(),
                                           u"file://" + (home / "Halden.html").u16string(), u"https://lab.test/",
                                           u"https://lab.test/analyzer"}));
    EXPECT_TRUE(ShownTexts().empty());

    // The videos are missing: string 3615 with the file.
    AnswerMessageBoxesWithOk(1);
    Command(CMainFrameBase::ID_VIDEOS);
    // The expected path is joined by plain appending, so the path in the message has to match it
    // to the last separator.
    CStr videos = m_pFrame->GetProgramFolderPath();
    videos.Append(u"video/videos.html");
    EXPECT_EQ(ShownTexts(), std::vector<std::u16string>{CStr(MakeFormatFromId(3615) % videos).ToU16String()});
    // TearDown does not remove these, and another test expects the manual to be missing.
    fs::remove_all(Home() / "manual");
    fs::remove(Home() / "Halden.html");
}

// A Help item that cannot work is greyed and says why: the manual and the
// videos while they are not installed, the web pages while the settings
// file gives no address. Installed and set, they are enabled again.
TEST_F(MainFrameMenusTest, HelpItemsWithoutTheirFileOrAddressAreGreyedWithTheReason)
{
    // No settings are written here, so the two addresses start empty.
    Start();
    EXPECT_TRUE(m_pFrame->GetHomePage().IsEmpty());
    EXPECT_TRUE(m_pFrame->GetProductPage().IsEmpty());
    // WM_INITMENU with the bar's own handle makes the frame set up its items again. The texts and
    // states are read after it, by command number, so it does not matter which popup holds an
    // item.
    auto states = [this]() {
        m_pFrame->SendMessage(WM_INITMENU, reinterpret_cast<WPARAM>(Bar()->m_hMenu), 0);
        std::map<UINT, SItemState> out;
        for (UINT nId : {UINT(CMainFrameBase::ID_MANUAL), UINT(CMainFrameBase::ID_VIDEOS),
                         UINT(CMainFrameBase::ID_HOME_PAGE), UINT(CMainFrameBase::ID_PRODUCT_PAGE)})
            out[nId] = {platform::Utf16ToUtf8(Bar()->GetMenuString(nId, MF_BYCOMMAND)),
                        (Bar()->GetMenuState(nId, MF_BYCOMMAND) & MF_GRAYED) != 0};
        return out;
    };
    auto before = states();
    EXPECT_EQ(before[CMainFrameBase::ID_MANUAL].text, "&Manual (not installed)");
    EXPECT_EQ(before[CMainFrameBase::ID_VIDEOS].text, "&Videos (not installed)");
    EXPECT_EQ(before[CMainFrameBase::ID_HOME_PAGE].text, "H&ome Page (no address set)");
    EXPECT_EQ(before[CMainFrameBase::ID_PRODUCT_PAGE].text, "&Product Page (no address set)");
    for (const auto& [nId, state] : before)
        EXPECT_TRUE(state.bGray) << nId;

    // Installed and set while the program runs. The next set-up has to notice it.
    WriteFile(Home() / "manual" / "index.htm", "<html></html>");
    WriteFile(Home() / "video" / "videos.html", "<html></html>");
    m_pFrame->SetHomePage(CStr(u"https://lab.test/"));
    m_pFrame->SetProductPage(CStr(u"https://lab.test/analyzer"));
    auto after = states();
    // The reason has to be taken off again, so the set-up cannot just add to the text it finds.
    EXPECT_EQ(after[CMainFrameBase::ID_MANUAL].text, "&Manual");
    EXPECT_EQ(after[CMainFrameBase::ID_VIDEOS].text, "&Videos");
    EXPECT_EQ(after[CMainFrameBase::ID_HOME_PAGE].text, "H&ome Page");
    EXPECT_EQ(after[CMainFrameBase::ID_PRODUCT_PAGE].text, "&Product Page");
    for (const auto& [nId, state] : after)
        EXPECT_FALSE(state.bGray) << nId;
    fs::remove_all(Home() / "manual");
    fs::remove_all(Home() / "video");
}

// The installation lays the short help beside the program, and Help Topics
// opens it.
TEST_F(MainFrameMenusTest, HelpTopicsOpensTheInstalledHelp)
{
    // The folder of the test sources. The program's install data is reached from it over
    // "../src/app".
    const char* pszSource = std::getenv("HALDEN_TEST_SOURCE");
    // A path must not be built from a null pointer, so the test stops here when the variable is
    // not set.
    ASSERT_NE(pszSource, nullptr);
    const fs::path app = fs::path(pszSource) / ".." / "src" / "app";
    const fs::path target = halden::test::FreshFolder() / "installed";
    fs::create_directories(target);
    // Runs the install script in CMake's script mode. The definitions have to stand before -P, or
    // the script would not see them.
    const std::string command = "cmake -DSOURCE_DIR=" + (app / "install").string() + " -DTARGET_DIR=" +
                                target.string() + " -DPROGRAM=halden -P " + (app / "InstallData.cmake").string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // Checked before the file is read and copied, since copying a missing file would throw.
    ASSERT_TRUE(fs::exists(target / "Halden.html"));
    const std::string help = halden::test::ReadFileText(target / "Halden.html");
    EXPECT_NE(help.find("<title>Halden: Help Topics</title>"), std::string::npos);
    // The file is searched as it is written, so the ">" of the menu path appears in its escaped
    // form.
    EXPECT_NE(help.find("File &gt; New Sample"), std::string::npos);

    // The program under test looks in its home folder and not in the folder just installed, so the
    // installed page is copied there, over any older one.
    fs::copy_file(target / "Halden.html", Home() / "Halden.html", fs::copy_options::overwrite_existing);
    Start();
    Command(ID_HELP);
    EXPECT_EQ(platform::test::OpenedDocuments(),
              std::vector<std::u16string>{u"file://" + (fs::canonical(Home()) / "Halden.html").u16string()});
    EXPECT_TRUE(ShownTexts().empty());
    fs::remove(Home() / "Halden.html");
}

TEST_F(MainFrameMenusTest, TheUnitsCommandOpensAUnitDialogEachTime)
{
    Start();
    CBaseUnits& units = CBaseUnits::Instance();
    ASSERT_EQ(units.GetDialogTemplateId(), 11935);
    // Seven rows are needed before index 6 may be read.
    ASSERT_EQ(units.GetDialogRowCount(), 7);
    const SUnitSelRow& last = units.GetDialogRows()[6];
    EXPECT_TRUE(last.pType->IsSameType(AbsAnlTemp_T::Instance()));
    EXPECT_EQ(last.nFirstControlId, 661);
    EXPECT_EQ(last.nChoiceCount, 2);
    const SUnitSelRow& pressure = units.GetDialogRows()[3];
    EXPECT_TRUE(pressure.pType->IsSameType(GasPressure_T::Instance()));
    // Compares the first three unit numbers of the row; the pair of pointers copies them out of
    // its array.
    EXPECT_EQ(std::vector<short>(pressure.nUnits, pressure.nUnits + 3), (std::vector<short>{32, 33, 34}));

    // Counts the visible top-level windows by their title. The dialogs are not modal: the command
    // returns while they stay open, so they can be counted from outside.
    auto shownUnitDialogs = [] {
        int n = 0;
        for (QWidget* pWidget : QApplication::topLevelWidgets())
            if (pWidget->isVisible() && pWidget->windowTitle() == QStringLiteral("Units"))
                ++n;
        return n;
    };
    // Starting from none, the two found later come from the two commands.
    EXPECT_EQ(shownUnitDialogs(), 0);
    Command(CMainFrameBase::ID_UNITS);
    Command(CMainFrameBase::ID_UNITS);
    // The second command opens a second dialog and does not bring the first one forward.
    EXPECT_EQ(shownUnitDialogs(), 2);
    EXPECT_TRUE(ShownTexts().empty());
    // They go with the main window.
}

// Within one menu no two items share an access key: Alt and the letter
// reaches exactly one item.
TEST_F(MainFrameMenusTest, NoTwoItemsOfAMenuShareAnAccessKey)
{
    Start();
    std::vector<std::string> clashes;
    // A function object with a name, because the function calls itself for submenus. Each call has
    // its own map, so a letter may appear again in another menu.
    std::function<void(CMenu*, const std::string&)> walk = [&](CMenu* pMenu, const std::string& name) {
        std::map<char16_t, std::string> keys;
        for (int i = 0; pMenu != nullptr && i < pMenu->GetMenuItemCount(); ++i) {
            const std::u16string text = pMenu->GetMenuString(static_cast<UINT>(i), MF_BYPOSITION);
            // Looks for an "&" with a character behind it; one at the very end of the text is no
            // access key. Separators have no text and fall through.
            for (std::size_t at = text.find(u'&'); at != std::u16string::npos && at + 1 < text.size();
                 at = text.find(u'&', at + 2)) {
                // A doubled "&" shows a plain ampersand. The search goes on two characters later,
                // so the second one is not taken for a mark: "A && &B" gives the key b.
                if (text[at + 1] == u'&')
                    continue;
                // Alt and a letter does not tell upper from lower case, so "&Save" and "&sort"
                // would clash.
                const auto key = static_cast<char16_t>(std::towlower(static_cast<wint_t>(text[at + 1])));
                const std::string item = platform::Utf16ToUtf8(text);
                // The first item keeps the letter in the map. A later one is not entered, and the
                // message names both.
                if (const auto [it, bNew] = keys.emplace(key, item); !bNew)
                    clashes.push_back(name + ": " + it->second + " / " + item);
                break;
            }
            // A popup's own letter was counted in the menu that shows it, its items are checked by
            // themselves.
            if (CMenu* pSub = pMenu->GetSubMenu(i))
                walk(pSub, platform::Utf16ToUtf8(text));
        }
    };
    walk(Bar(), "menu bar");
    EXPECT_TRUE(clashes.empty()) << ::testing::PrintToString(clashes);
}

// In the running program: File > New Sample, a mass of "-0.5" typed into
// the sample's mass field is refused in red with the allowed range in the
// window's status line, and the sample keeps its mass.
TEST_F(MainFrameMenusTest, ANegativeMassTypedInANewSampleIsRefusedWithItsReason)
{
    Start();
    ASSERT_TRUE(platform::ChooseMenuItem(m_pFrame, CMainFrameBase::ID_NEW_FILE));
    platform::PumpMessages();
    ASSERT_EQ(m_pFrame->GetOpenContainers().size(), 1u);
    auto* pContainer = dynamic_cast<CContainer*>(m_pFrame->GetOpenContainers()[0]);
    ASSERT_NE(pContainer, nullptr);
    // Stays null when no editor has a field 1022 of this type. The cast gives null both for a
    // missing field and for one of another type, so such editors are passed over.
    CZVNumericEditField<double>* pMass = nullptr;
    for (Editor* pEditor : pContainer->GetEditors())
        if (auto* pField = dynamic_cast<CZVNumericEditField<double>*>(pEditor->FindField(1022)))
            pMass = pField;
    ASSERT_NE(pMass, nullptr);
    // Taken from the new sample, so the test does not depend on its default mass.
    const double before = pMass->GetStoredValue();
    pMass->SetFocus();
    platform::PumpMessages();
    // Emptied first, so that the typed keys make up the whole text.
    pMass->SetWindowText(u"");
    ASSERT_TRUE(platform::test::TypeKeys(pMass, u"-0.5"));
    platform::PumpMessages();
    const std::string reason = "The value is out of range: enter a value from 0.0000 to 99.9999.";
    // The refused text stays in the field for the user to correct, while the reason appears at the
    // field and in the window's status line.
    EXPECT_EQ(CStr(pMass->GetWindowText()).ToUtf8(), "-0.5");
    EXPECT_EQ(pMass->GetErrorText().ToUtf8(), reason);
    EXPECT_EQ(pContainer->GetStatusText().ToUtf8(), reason);
    // A further check of the field must not let the refused value through: the stored mass is
    // compared after it.
    pMass->CheckValue(nullptr);
    EXPECT_DOUBLE_EQ(pMass->GetStoredValue(), before);
    pContainer->SetModifiedAll(false);
    m_pFrame->CloseAllContainers();
    platform::PumpMessages();
}

} // namespace
