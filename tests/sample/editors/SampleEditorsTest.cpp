// The sample log's comment dialog (template 1040) driven headless through
// the log's AddUserComment, with a screenshot, and the list view that shows
// a log.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/DateTime.h"
#include "core/Format.h"
#include "platform/ui/App.h"
#include "platform/ui/Message.h"
#include "platform/ui/Controls.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/WinConst.h"
#include "sample/SampleLog.h"
#include "sample/editors/PartEditorTestUtil.h"
#include "sample/editors/SampleCommentDlg.h"
#include "sample/editors/SampleEditors.h"
#include "sample/editors/SampleLogSubEdit.h"
#include "support/TestSupport.h"
#include "ui/ZVTextEditField.h"

namespace {

// Drives the user-comment dialog headless and checks that what is typed ends up in a CSampleLog,
// and that a list box follows a log. The fixture opens a top window and registers the editors; a
// dialog test first queues a handler with OnNextModalDialog and then calls AddUserComment, which
// runs the dialog and with it the handler. Texts turns a log into UTF-8 strings in index order, so
// a whole log can be compared at once.
std::vector<std::string> Texts(const CSampleLog& log)
{
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < log.GetCount(); ++i)
        texts.push_back(log.GetItem(i).GetText().ToUtf8());
    return texts;
}

class SampleEditors : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::EnsureWindowSystem();
        std::setlocale(LC_ALL, "C");
        m_pTop = new CWnd();
        m_pTop->CreateEx(0, nullptr, u"Sample", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 480), nullptr, 0);
        platform::PumpMessages();
        InstallSampleEditors();
    }
    void TearDown() override
    {
        // The runner is static and outlives the fixture, so it is cleared here and a later test
        // does not inherit the dialog.
        CSampleLog::SetCommentDialogRunner(nullptr);
        m_pTop->DestroyWindow();
        delete m_pTop;
        platform::PumpMessages();
    }
    CWnd* m_pTop = nullptr;
};

TEST_F(SampleEditors, CommentDialogAddsTheEntry)
{
    CSampleLog log;
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        auto& d = static_cast<CSampleCommentDlg&>(dlg);
        EXPECT_EQ(CStr(d.GetWindowText()).ToUtf8(), "Add Comment to Sample Log");
        // ASSERT_NE returns from the lambda alone: it guards the access to the field on the next
        // line, while the test body goes on.
        ASSERT_NE(d.GetCommentField(), nullptr);
        EXPECT_EQ(d.GetCommentField()->GetMaxLength(), 512);
        EXPECT_TRUE(platform::test::TypeText(&d, CSampleCommentDlg::kCommentId, u"Seal replaced before the run"));
        parttest::SaveShot(&d, "SampleCommentDlg.png");
        EXPECT_TRUE(platform::test::ClickControl(&d, IDOK));
    });
    EXPECT_TRUE(log.AddUserComment(m_pTop));
    // Built from the same format resource as the entry, so the check does not hang on the wording;
    // the find below makes sure the format really carries the comment.
    const std::string expected =
        CStr(MakeFormatFromId(4370) % CStr(u"Seal replaced before the run")).ToUtf8();
    EXPECT_EQ(Texts(log), (std::vector<std::string>{expected}));
    EXPECT_NE(expected.find("Seal replaced before the run"), std::string::npos);
}

TEST_F(SampleEditors, CancelOrAnEmptyCommentAddsNothing)
{
    CSampleLog log;
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        EXPECT_TRUE(platform::test::TypeText(&dlg, CSampleCommentDlg::kCommentId, u"not wanted"));
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDCANCEL));
    });
    EXPECT_FALSE(log.AddUserComment(m_pTop));
    // OK with nothing typed counts as no comment: the call returns false, as after Cancel.
    platform::test::OnNextModalDialog([&](CDialog& dlg) { EXPECT_TRUE(platform::test::ClickControl(&dlg, IDOK)); });
    EXPECT_FALSE(log.AddUserComment(m_pTop));
    EXPECT_EQ(log.GetCount(), 0U);
    // Without the editors registered there is no dialog.
    CSampleLog::SetCommentDialogRunner(nullptr);
    EXPECT_FALSE(log.AddUserComment(m_pTop));
}

TEST_F(SampleEditors, ListViewShowsTheNewestOnTop)
{
    CDateTime::SetTextFormattingAvailable(true);
    CSampleLog log;
    CDateTime time;
    // One time for all entries, so their order in the list can come only from the order of adding.
    time.SetFromTime(1700000000);
    log.AddEntry(time, CStr(u"first"), 0);
    log.AddEntry(time, CStr(u"second"), 0);
    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL, CRect(10, 10, 400, 200), m_pTop, 1500));
    {
        // The block ends the life of subEdit while the log and the list live on, which the last
        // check needs.
        CSampleLogSubEdit subEdit(&log, nullptr, &list);
        ASSERT_EQ(list.GetCount(), 2);
        const std::string top = CStr(list.GetText(0)).ToUtf8();
        EXPECT_EQ(top, time.GetDateTimeText().ToUtf8() + "\tsecond");
        log.AddEntry(time, CStr(u"third"), 0);
        ASSERT_EQ(list.GetCount(), 3);
        // Row 0 takes the new entry and pushes the older ones down, so "first" is now in row 2.
        EXPECT_NE(CStr(list.GetText(0)).ToUtf8().find("\tthird"), std::string::npos);
        EXPECT_NE(CStr(list.GetText(2)).ToUtf8().find("\tfirst"), std::string::npos);
        EXPECT_EQ(list.GetTopIndex(), 0);
        parttest::SaveShot(m_pTop, "SampleLogList.png");
    }
    // Detached with the list view gone: later entries reach no list.
    log.AddEntry(time, CStr(u"fourth"), 0);
    EXPECT_EQ(list.GetCount(), 3);
    CDateTime::SetTextFormattingAvailable(false);
    list.DestroyWindow();
}

} // namespace
