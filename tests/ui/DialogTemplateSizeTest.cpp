// The size of a dialog template, measured without showing it; a missing
// template gives an invalid size and one notice.
#include "support/LogUIDouble.h"
#include "FieldsTest.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/ResourceData.h"
#include "ui/DialogTemplateSize.h"

using namespace fieldtest;

namespace {

constexpr UINT kMessageDialogId = DialogId(39101);
constexpr UINT kMissingId = 38999;

using DialogTemplateSizeTest = FieldsTest;

TEST_F(DialogTemplateSizeTest, MeasuresTheDialogsWindow)
{
    CLogUIScope log;
    const CDialogTemplateSize size(kMessageDialogId);
    ASSERT_TRUE(size.IsValid());

    CDialog dialog;
    ASSERT_TRUE(dialog.Create(kMessageDialogId, nullptr));
    CRect rect;
    dialog.GetWindowRect(&rect);
    dialog.DestroyWindow();
    EXPECT_EQ(size.GetSize(), CSize(rect.Width(), rect.Height()));
    EXPECT_GT(size.GetSize().cx, 0);
    EXPECT_GT(size.GetSize().cy, 0);
    EXPECT_TRUE(log.Record().posts.empty());
}

TEST_F(DialogTemplateSizeTest, MissingTemplateIsInvalidWithOneNoticeWhileItIsShown)
{
    CLogUIScope log;
    const CDialogTemplateSize first(kMissingId);
    EXPECT_FALSE(first.IsValid());
    EXPECT_EQ(first.GetSize(), CSize(0, 0));
    const std::u16string notice = CStr(UINT{4107}).ToU16String();
    ASSERT_FALSE(notice.empty());
    ASSERT_EQ(log.Record().shown, std::vector<std::u16string>{notice});
    EXPECT_EQ(log.Record().posts.back().kind, LOG_KIND_NOTICE);

    // The notice is still open: the second attempt shows nothing more.
    const CDialogTemplateSize second(kMissingId);
    EXPECT_FALSE(second.IsValid());
    EXPECT_EQ(log.Record().shown.size(), 1u);

    // Once the user has closed it, the next attempt tells again.
    log.CloseNotices();
    const CDialogTemplateSize third(kMissingId);
    EXPECT_EQ(log.Record().shown.size(), 2u);
}

} // namespace
