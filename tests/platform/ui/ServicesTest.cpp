// Message boxes answered by tests, the clipboard, the wait cursor, opening
// documents and the resources' icons.
#include "UiTest.h"

#include "platform/ui/MessageBox.h"
#include "platform/ui/ResourceData.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Shell.h"
#include "platform/ui/TestHooks.h"

namespace {

using ServicesTest = UiTest;

TEST_F(ServicesTest, MessageBoxesTakeTheAnswersGivenAhead)
{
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
    EXPECT_EQ(ShellExecute(nullptr, nullptr, u"no-such-file.htm", nullptr, nullptr, SW_SHOW), 2);
    EXPECT_GT(ShellExecute(nullptr, nullptr, u"https://example.com/", nullptr, nullptr, SW_SHOW), 32);
    const auto& opened = platform::test::OpenedDocuments();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], u"https://example.com/manual");
    platform::test::InterceptShellOpen(false);
}

TEST_F(ServicesTest, IconsOfTheResourcesAndStandardIcons)
{
    EXPECT_TRUE(HasIconResource(IconId(128)));
    EXPECT_NE(LoadIcon(128), nullptr);
    EXPECT_EQ(LoadIcon(128), LoadIcon(128));
    EXPECT_NE(LoadIcon(IDI_ERROR), nullptr);
    EXPECT_NE(LoadIcon(IDI_QUESTION), nullptr);
    EXPECT_EQ(LoadIcon(59999), nullptr);
    CBitmap bitmap;
    EXPECT_TRUE(bitmap.LoadBitmap(128));
    EXPECT_EQ(bitmap.GetBitmapDimension(), CSize(32, 32));
}

} // namespace
