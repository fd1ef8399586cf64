// The error log's window side: how each kind of posted text is shown and
// answered, the non-modal messages, and the kept lines.
#include "AppTestSupport.h"

#include "app/LogUI.h"
#include "core/SettingsFile.h"

#include <functional>

using namespace apptest;

namespace {

class LogUITest : public AppTest {
};

// The settings object is a local that ends on return, and each call opens the public settings file
// again. A test that needs certain settings therefore writes them before it calls this.
std::unique_ptr<CLogUI> NewLogUI()
{
    CSettingsFile settings(MakePublicSettingsFileSpec());
    return std::make_unique<CLogUI>(CFileSpec(CStr(u"/tmp/x.LOG")), settings);
}

TEST_F(LogUITest, EachKindShowsItsBoxAndAnswers)
{
    CHaldenApp app;   // whose name is the caption
    auto ui = NewLogUI();
    struct SCase {
        int kind;
        UINT buttons;
        UINT icon;
        int boxAnswer;
        int answer;
        // Rows that leave this out get MB_DEFBUTTON1, whose value is 0, so the comparison under
        // MB_DEFMASK holds for them too.
        UINT defaultButton = MB_DEFBUTTON1;
    };
    // A question whose Yes discards the user's work answers No to Return.
    const SCase cases[] = {
        {3, MB_OK, MB_ICONEXCLAMATION, IDOK, 0},
        {4, MB_YESNO, MB_ICONQUESTION, IDYES, 0},
        {4, MB_YESNO, MB_ICONQUESTION, IDNO, 1},
        {5, MB_YESNOCANCEL, MB_ICONQUESTION, IDYES, 0},
        {5, MB_YESNOCANCEL, MB_ICONQUESTION, IDNO, 1},
        {5, MB_YESNOCANCEL, MB_ICONQUESTION, IDCANCEL, 2},
        {6, MB_OKCANCEL, MB_ICONQUESTION, IDOK, 0},
        {6, MB_OKCANCEL, MB_ICONQUESTION, IDCANCEL, 2},
        {7, MB_YESNO, MB_ICONQUESTION, IDYES, 0, MB_DEFBUTTON2},
        {7, MB_YESNO, MB_ICONQUESTION, IDNO, 1, MB_DEFBUTTON2},
        {8, MB_YESNOCANCEL, MB_ICONQUESTION, IDYES, 0, MB_DEFBUTTON2},
        {8, MB_YESNOCANCEL, MB_ICONQUESTION, IDNO, 1, MB_DEFBUTTON2},
        {8, MB_YESNOCANCEL, MB_ICONQUESTION, IDCANCEL, 2, MB_DEFBUTTON2},
        {9, MB_OK, MB_ICONEXCLAMATION, IDOK, 0},
        {-1, MB_OK, MB_ICONEXCLAMATION, IDOK, 0},
    };
    for (const SCase& c : cases) {
        // Also clears the record of shown boxes, so that each row can demand exactly one.
        DrainMessageBoxAnswers();
        platform::test::AnswerNextMessageBoxes({c.boxAnswer});
        // The box's button becomes the caller's answer: OK and Yes give 0, No gives 1, Cancel
        // gives 2. Kinds 9 and -1 behave like kind 3, an exclamation with OK.
        EXPECT_EQ(ui->Post(CStr(u"Question?"), c.kind, nullptr), c.answer) << c.kind;
        const auto& shown = platform::test::ShownMessageBoxes();
        ASSERT_EQ(shown.size(), 1u) << c.kind;
        EXPECT_EQ(shown[0].text, u"Question?");
        // One type word packs the buttons, the icon and the default button in separate bit groups,
        // so each is masked out before comparing. For kind 7 these are 0x4, 0x20 and 0x100, with
        // MB_TOPMOST as a further bit.
        EXPECT_EQ(shown[0].type & MB_TYPEMASK, c.buttons) << c.kind;
        EXPECT_EQ(shown[0].type & MB_ICONMASK, c.icon) << c.kind;
        EXPECT_EQ(shown[0].type & MB_DEFMASK, c.defaultButton) << c.kind;
        EXPECT_NE(shown[0].type & MB_TOPMOST, 0u);
        EXPECT_EQ(shown[0].caption, u"Halden");
    }
    // Kind 0 only logs.
    DrainMessageBoxAnswers();
    EXPECT_EQ(ui->Post(CStr(u"quiet"), 0, nullptr), 0);
    EXPECT_TRUE(platform::test::ShownMessageBoxes().empty());
    EXPECT_EQ(ui->GetOpenMessageCount(), 0);
}

TEST_F(LogUITest, NoticesAreNotRepeatedWhileOpenMessagesAre)
{
    auto ui = NewLogUI();
    EXPECT_EQ(ui->Post(CStr(u"Busy"), 1, nullptr), 0);
    // The dropped repeat answers 0 just as the first did, so only the count of open messages tells
    // them apart.
    EXPECT_EQ(ui->Post(CStr(u"Busy"), 1, nullptr), 0);
    EXPECT_EQ(ui->GetOpenMessageCount(), 1);
    EXPECT_EQ(ui->Post(CStr(u"Other"), 1, nullptr), 0);
    EXPECT_EQ(ui->Post(CStr(u"Done"), 2, nullptr), 0);
    EXPECT_EQ(ui->Post(CStr(u"Done"), 2, nullptr), 0);
    // Kind 1 drops a text that is still open, kind 2 does not: one "Busy", one "Other" and two
    // "Done" make 4.
    EXPECT_EQ(ui->GetOpenMessageCount(), 4);
    EXPECT_TRUE(platform::test::ShownMessageBoxes().empty());

    // The window shows the text; OK closes it, and the same notice may then
    // show again.
    CWnd* pFirst = ui->GetOpenMessageWindow(0);
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(ui->GetOpenMessageText(0), CStr(u"Busy"));
    EXPECT_EQ(pFirst->GetDlgItemText(static_cast<int>(CLogUI::kMessageTextId)), u"Busy");
    EXPECT_TRUE(platform::test::ClickControl(pFirst, IDOK));
    platform::PumpMessages();
    EXPECT_EQ(ui->GetOpenMessageCount(), 3);
    // With the first "Busy" closed its text is no longer open, so this one is not dropped and the
    // count goes from 3 back to 4.
    EXPECT_EQ(ui->Post(CStr(u"Busy"), 1, nullptr), 0);
    EXPECT_EQ(ui->GetOpenMessageCount(), 4);
    // The rest go with the log's window side.
    ui.reset();
    platform::PumpMessages();
}

TEST_F(LogUITest, LinesAreKeptUntilTheWindowExistsAndThenListedThere)
{
    auto ui = NewLogUI();
    for (int i = 0; i < 130; ++i)
        ui->AddLine(CStr::FromUtf8("line " + std::to_string(i)));
    ASSERT_EQ(ui->GetKeptLines().size(), CLogUI::kMaxKeptLines);
    EXPECT_EQ(ui->GetKeptLines().front(), CStr(u"line 30"));
    EXPECT_EQ(ui->GetLogWindow(), nullptr);

    // Show(false) creates the window without making it visible, and the kept lines move into it.
    ui->Show(false);
    CWnd* pWindow = ui->GetLogWindow();
    ASSERT_NE(pWindow, nullptr);
    EXPECT_FALSE(pWindow->IsWindowVisible());
    EXPECT_EQ(pWindow->GetWindowText(), Text(CLogUI::kWindowTitleId));
    EXPECT_TRUE(ui->GetKeptLines().empty());
    ui->AddLine(CStr(u"after"));
    const auto lines = ui->GetWindowLines();
    // The 100 lines taken over plus the one added since. A line added once the window exists goes
    // straight to its list.
    ASSERT_EQ(lines.size(), 101u);
    EXPECT_EQ(lines.front(), CStr(u"line 30"));
    EXPECT_EQ(lines.back(), CStr(u"after"));
    ui->Show(true);
    EXPECT_TRUE(pWindow->IsWindowVisible());
    // Closing the window hides it; the log goes on.
    pWindow->SendMessage(WM_CLOSE);
    // The same window object has to survive the close, since it holds the lines listed so far.
    EXPECT_EQ(ui->GetLogWindow(), pWindow);
    EXPECT_FALSE(pWindow->IsWindowVisible());
}

TEST_F(LogUITest, TheSizeLimitComesFromLogSizeAndIsAtLeast200Kilobytes)
{
    struct SCase {
        const char* settings;
        DWORD limit;
    };
    // The setting counts in kilobytes and 200 is the floor: a missing value and 150 both give
    // 204800 bytes, while 300 gives 307200.
    const SCase cases[] = {
        {"[public]\n", 200u * 1024u},
        {"[public]\nLogSize=150\n", 200u * 1024u},
        {"[public]\nLogSize=300\n", 300u * 1024u},
    };
    for (const SCase& c : cases) {
        WriteSettings(c.settings);
        EXPECT_EQ(NewLogUI()->GetSizeLimit(), c.limit) << c.settings;
    }
}

// A log window whose box, while open, lets the test post more texts.
class CReentrantLogUI : public CLogUI {
public:
    using CLogUI::CLogUI;
    // Runs once, inside the next box, and has to be set again for each further one.
    std::function<void()> whileOpen;

protected:
    int RunMessageBox(HWND hOwner, const std::u16string& text, const std::u16string& caption, UINT type) override
    {
        if (whileOpen) {
            // The hook is emptied before it runs, because its own Post may come back to this
            // method and would otherwise start it again. A moved-from std::function has an
            // unspecified state, hence the explicit nullptr.
            auto action = std::move(whileOpen);
            whileOpen = nullptr;
            action();
        }
        return CLogUI::RunMessageBox(hOwner, text, caption, type);
    }
};

// The hook posts from inside the outer Post, so the log sees a second text while its first box is
// still open.
TEST_F(LogUITest, WhileABoxIsOpenNoQuestionIsAnsweredYesAndErrorsWait)
{
    CHaldenApp app;
    CSettingsFile settings(MakePublicSettingsFileSpec());
    CReentrantLogUI ui(CFileSpec(CStr(u"/tmp/x.LOG")), settings);
    struct SCase {
        int kind;
        int answer;
    };
    // The inner question gets the most cautious answer its buttons offer: No (1) for kinds 4 and
    // 7, which have no Cancel, and Cancel (2) for kinds 5, 6 and 8.
    for (const SCase& c : {SCase{4, 1}, SCase{5, 2}, SCase{6, 2}, SCase{7, 1}, SCase{8, 2}}) {
        DrainMessageBoxAnswers();
        platform::test::AnswerNextMessageBoxes({IDOK});
        // No kind answers -1, so a hook that never ran would fail the comparison below.
        int nInner = -1;
        ui.whileOpen = [&] { nInner = ui.Post(CStr(u"Replace the firmware?"), c.kind, nullptr); };
        EXPECT_EQ(ui.Post(CStr(u"First"), 3, nullptr), 0);
        EXPECT_EQ(nInner, c.answer) << c.kind;
        // Only the open box was shown.
        ASSERT_EQ(platform::test::ShownMessageBoxes().size(), 1u) << c.kind;
        EXPECT_EQ(platform::test::ShownMessageBoxes()[0].text, u"First");
    }
    // An error posted meanwhile is shown once the open box has closed.
    DrainMessageBoxAnswers();
    // The answers are used in the order the boxes open: Yes for the question, then OK for the
    // error that waited.
    platform::test::AnswerNextMessageBoxes({IDYES, IDOK});
    // The waiting error answers 0 at once, before its own box has been shown.
    ui.whileOpen = [&] { EXPECT_EQ(ui.Post(CStr(u"Later"), 3, nullptr), 0); };
    EXPECT_EQ(ui.Post(CStr(u"Take it over?"), 4, nullptr), 0);
    const auto& shown = platform::test::ShownMessageBoxes();
    // No messages are pumped in between, so the waiting box must have been shown by the time the
    // outer Post returned.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, u"Take it over?");
    EXPECT_EQ(shown[1].text, u"Later");
}

} // namespace
