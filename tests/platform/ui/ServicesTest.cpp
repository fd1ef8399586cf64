// Message boxes answered by tests, the clipboard, the wait cursor, opening
// documents and the resources' icons.
#include "UiTest.h"

#include "platform/ui/MessageBox.h"
#include "platform/ui/ResourceData.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Shell.h"
#include "platform/ui/TestHooks.h"
#include "support/TestSupport.h"
#include "support/WaitUntil.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using ServicesTest = UiTest;

// Runs the services around the windows without a user or a desktop. Answers to message boxes are
// queued before the boxes are asked for, InterceptShellOpen has opened documents and started
// programs recorded instead of run, and small shell scripts play the outside programs where a real
// start is wanted. Interception, the failure handler and PATH belong to the whole process, so a
// test that changes them puts them back at its end. Results that come from another process are
// waited for, through files the scripts write.
TEST_F(ServicesTest, MessageBoxesTakeTheAnswersGivenAhead)
{
    // The count and the index used below hold only if no earlier boxes are in the list.
    platform::test::ClearShownMessageBoxes();
    struct Case {
        UINT type;
        int answer;
    };
    const Case cases[] = {{MB_OK | MB_ICONERROR, IDOK}, {MB_YESNO | MB_ICONQUESTION, IDNO},
                          {MB_YESNOCANCEL | MB_ICONWARNING, IDCANCEL}, {MB_OKCANCEL | MB_ICONINFORMATION, IDOK}};
    std::vector<int> answers;
    for (const Case& c : cases) answers.push_back(c.answer);
    platform::test::AnswerNextMessageBoxes(answers);
    EXPECT_EQ(platform::test::PendingMessageBoxAnswers(), 4);
    // Each box takes the next answer from the front of the queue, so the answers must be in the
    // order of the calls.
    for (const Case& c : cases) EXPECT_EQ(MessageBox(nullptr, u"Question?", u"Halden", c.type), c.answer);
    EXPECT_EQ(platform::test::PendingMessageBoxAnswers(), 0);
    const auto& shown = platform::test::ShownMessageBoxes();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[1].text, u"Question?");
    EXPECT_EQ(shown[1].caption, u"Halden");
    EXPECT_EQ(shown[1].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
}

TEST_F(ServicesTest, ClipboardHoldsText)
{
    ASSERT_TRUE(platform::SetClipboardText(u"Pore size ä"));
    EXPECT_EQ(platform::GetClipboardText(), u"Pore size ä");
}

TEST_F(ServicesTest, WaitCursorNests)
{
    EXPECT_FALSE(platform::IsWaitCursorShown());
    {
        CWaitCursor outer;
        {
            CWaitCursor inner;
            EXPECT_TRUE(platform::IsWaitCursorShown());
        }
        // The end of the inner scope takes back only its own request; the cursor stays until the
        // outermost one ends.
        EXPECT_TRUE(platform::IsWaitCursorShown());
    }
    EXPECT_FALSE(platform::IsWaitCursorShown());
    platform::EndWaitCursor(); // one too many does no harm
    EXPECT_FALSE(platform::IsWaitCursorShown());
}

TEST_F(ServicesTest, DocumentsAndAddressesGoToTheDesktop)
{
    platform::test::InterceptShellOpen(true);
    EXPECT_TRUE(platform::OpenDocument(u"https://example.com/manual"));
    EXPECT_FALSE(platform::OpenDocument(u"no-such-file.htm"));
    // As in Windows, a result above 32 means success, and 2 means that the file was not found.
    EXPECT_EQ(ShellExecute(nullptr, nullptr, u"no-such-file.htm", nullptr, nullptr, SW_SHOW), 2);
    EXPECT_GT(ShellExecute(nullptr, nullptr, u"https://example.com/", nullptr, nullptr, SW_SHOW), 32);
    const auto& opened = platform::test::OpenedDocuments();
    // Four calls, two entries: the missing file is refused before anything is recorded.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], u"https://example.com/manual");
    platform::test::InterceptShellOpen(false);
}

TEST_F(ServicesTest, AnOpenerThatFindsNoProgramIsToldAfterwards)
{
    // The desktop's opener, played by a script on the PATH: it ends as
    // xdg-open ends on a computer without a program for the file (3), after
    // another failure (4), or having opened it (0).
    namespace fs = std::filesystem;
    // The canonical path has no symbolic links, so the paths compared below are spelled in one
    // way.
    const fs::path folder = fs::canonical(halden::test::FreshFolder());
    std::ofstream(folder / "help.html") << "<p>help</p>";
    const char* pszPath = std::getenv("PATH");
    // PATH may be unset, and a std::string must not be made from null. The folder goes in front of
    // the old value, so the script is found before an installed xdg-open.
    const std::string oldPath = pszPath ? pszPath : "";
    ::setenv("PATH", (folder.string() + ":" + oldPath).c_str(), 1);
    std::vector<std::pair<std::u16string, INT_PTR>> told;
    platform::SetOpenFailureHandler([&told](const std::u16string& target, INT_PTR result) {
        told.emplace_back(target, result);
    });
    struct Case {
        int nExit;
        INT_PTR result;   // told; 0: nothing told
    };
    // Exit code 3 is told as 31, the Windows result for a file without an associated program.
    // Other failures keep their number, so 4 stays 4, and 0 tells nothing.
    for (const Case& c : {Case{3, 31}, Case{4, 4}, Case{0, 0}}) {
        SCOPED_TRACE(c.nExit);
        told.clear();
        // The script writes its argument to "asked" in its own folder and ends with the case's
        // code. The temporary stream closes at the end of the statement, so the file is complete
        // before it is run.
        std::ofstream(folder / "xdg-open") << "#!/bin/sh\necho \"$1\" > \"$(dirname \"$0\")/asked\"\nexit "
                                         << c.nExit << "\n";
        fs::permissions(folder / "xdg-open", fs::perms::owner_all);
        // Without this, the file left by the previous case would end the wait at once.
        fs::remove(folder / "asked");
        // The call succeeds even where the opener will fail: it only says that the opener was
        // started, and the failure reaches the handler later.
        EXPECT_GT(ShellExecute(nullptr, nullptr, (folder / "help.html").u16string().c_str(), nullptr, nullptr,
                               SW_SHOW),
                  32);
        // The shell creates the file empty before echo fills it, so existence alone would be too
        // early.
        auto asked = [&folder] { return fs::exists(folder / "asked") && fs::file_size(folder / "asked") > 0; };
        halden::test::WaitUntil(asked, [] { platform::PumpMessages(); });
        // The opener's end reaches the program through its events.
        for (int i = 0; i < 500 && told.empty() && c.result != 0; ++i) {
            // At most 500 rounds of 20 ms, about 10 seconds, before the checks below fail.
            platform::PumpMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // These rounds give an unwanted report the chance to arrive: a second one, or any at all
        // after exit code 0, where the loop above does not run.
        for (int i = 0; i < 10; ++i)
            platform::PumpMessages();
        std::string target;
        std::getline(std::ifstream(folder / "asked"), target);
        EXPECT_EQ(target, (folder / "help.html").string());
        if (c.result == 0) {
            EXPECT_TRUE(told.empty());
        } else {
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0].first, (folder / "help.html").u16string());
            EXPECT_EQ(told[0].second, c.result);
        }
    }
    // The handler refers to the local list, so it has to go before the test returns.
    platform::SetOpenFailureHandler(nullptr);
    ::setenv("PATH", oldPath.c_str(), 1);
}

TEST_F(ServicesTest, ShellExecuteStartsProgramsByThemselvesAndOpensEverythingElse)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::canonical(halden::test::FreshFolder());
    std::ofstream(folder / "tool") << "#!/bin/sh\n";
    // The execute permission makes this file a program; notes.txt lacks it and is opened as a
    // document.
    fs::permissions(folder / "tool", fs::perms::owner_all);
    std::ofstream(folder / "notes.txt") << "x";
    // Folders normally carry execute permission too, yet must be opened and not started.
    fs::create_directories(folder / "data");

    platform::test::InterceptShellOpen(true);
    struct Case {
        fs::path target;
        INT_PTR result;       // 42 done, 2 not found
        bool started;
        bool opened;
    };
    const Case cases[] = {
        {folder / "tool", 42, true, false},
        {folder / "notes.txt", 42, false, true},
        {folder / "data", 42, false, true},
        {folder / "missing.exe", 2, false, false},
    };
    for (const Case& c : cases) {
        // The lists grow from case to case, so each case compares against the sizes just before
        // its call.
        const std::size_t started = platform::test::StartedPrograms().size();
        const std::size_t opened = platform::test::OpenedDocuments().size();
        EXPECT_EQ(ShellExecute(nullptr, nullptr, c.target.u16string().c_str(), nullptr, nullptr, SW_SHOW), c.result)
            << c.target;
        EXPECT_EQ(platform::test::StartedPrograms().size(), started + (c.started ? 1 : 0)) << c.target;
        EXPECT_EQ(platform::test::OpenedDocuments().size(), opened + (c.opened ? 1 : 0)) << c.target;
    }
    EXPECT_EQ(platform::test::StartedPrograms().front(), (folder / "tool").u16string());
    EXPECT_EQ(ShellExecute(nullptr, nullptr, u"", nullptr, nullptr, SW_SHOW), 2);
    // From here on ShellExecute really starts programs, which the next part depends on.
    platform::test::InterceptShellOpen(false);

    // Started for real: no arguments, and no shell reads its name (a shell
    // would run the command after the ";").
    const fs::path program = folder / "run;touch injected";
    // $# is the number of arguments, so "0" in the file shows that the program got none.
    std::ofstream(program) << "#!/bin/sh\necho $# > \"$(dirname \"$0\")/ran\"\n";
    fs::permissions(program, fs::perms::owner_all);
    ASSERT_GT(ShellExecute(nullptr, nullptr, program.u16string().c_str(), nullptr, nullptr, SW_SHOW), 32);
    // The program runs on its own: wait until it has written.
    auto written = [&folder] {
        // With an error code, file_size does not throw while the file is still missing, so the
        // wait can ask again and again.
        std::error_code ec;
        const std::uintmax_t size = fs::file_size(folder / "ran", ec);
        return !ec && size > 0;
    };
    halden::test::WaitUntil(written, [] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); });
    std::string count;
    std::ifstream(folder / "ran") >> count;
    EXPECT_EQ(count, "0");
    EXPECT_FALSE(fs::exists(folder / "injected"));
    // "touch injected" names a relative path, so the file could also turn up in the current
    // folder.
    EXPECT_FALSE(fs::exists(fs::current_path() / "injected"));
}

TEST_F(ServicesTest, IconsOfTheResourcesAndStandardIcons)
{
    EXPECT_TRUE(HasIconResource(IconId(128)));
    EXPECT_NE(LoadIcon(128), nullptr);
    // Equal handles show that repeated loads share one icon.
    EXPECT_EQ(LoadIcon(128), LoadIcon(128));
    EXPECT_NE(LoadIcon(IDI_ERROR), nullptr);
    EXPECT_NE(LoadIcon(IDI_QUESTION), nullptr);
    // An id without a resource gives null, not a substitute icon.
    EXPECT_EQ(LoadIcon(59999), nullptr);
    CBitmap bitmap;
    EXPECT_TRUE(bitmap.LoadBitmap(128));
    EXPECT_EQ(bitmap.GetBitmapDimension(), CSize(32, 32));
}

} // namespace
