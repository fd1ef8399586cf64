// The form dialog's buttons, caption and modal result: the framework's OK
// button 2124 before IDOK, the title argument in the caption's placeholder,
// and the message when a dialog cannot be opened.
#include "support/LogUIDouble.h"
#include "FieldsTest.h"

#include "core/Format.h"
#include "platform/ui/ResourceData.h"
#include "platform/ui/TestHooks.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVFormDialog.h"

using namespace fieldtest;

namespace {

// Runs a counting form dialog as a modal dialog, as a modeless one and with a template id that
// cannot be opened. Its OnOKProcessing counts the OK attempts and answers bAgree, so a test sees
// both that a button reached the OK path and whether the dialog then closed. GetResult tells the
// endings apart: 0 after an agreed OK, 1 after a cancel or a failed opening.
constexpr UINT kOwnOKDialogId = DialogId(39104);

class COKCountingDialog : public CZVFormDialog {
public:
    explicit COKCountingDialog(UINT nTemplateId, const CStr& strArgument = CStr())
        : CZVFormDialog(nTemplateId, nullptr, strArgument)
    {
    }
    bool OnOKProcessing() override
    {
        ++nOKAsked;
        return bAgree;
    }
    int nOKAsked = 0;
    // Starts false, so OK attempts are counted but leave the dialog open until a test sets it.
    bool bAgree = false;
};

using FormDialogTemplateTest = FieldsTest;

TEST_F(FormDialogTemplateTest, ButtonTwentyOneTwentyFourIsTheOkFieldAndBothButtonsRunTheOkPath)
{
    COKCountingDialog dialog(kOwnOKDialogId);
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        auto& d = static_cast<COKCountingDialog&>(dlg);
        ASSERT_NE(d.GetOKField(), nullptr);
        EXPECT_EQ(d.GetOKField()->GetID(), 2124u);
        EXPECT_EQ(d.FindField(IDOK), nullptr);
        ASSERT_NE(d.GetCancelField(), nullptr);
        EXPECT_TRUE(platform::test::ClickControl(&d, 2124));
        EXPECT_TRUE(platform::test::ClickControl(&d, IDOK));
        // Two clicks give two calls: 2124 and IDOK reach the same hook, although only 2124 is
        // found as a field.
        EXPECT_EQ(d.nOKAsked, 2);
        EXPECT_NE(d.GetResult(), 0);  // not confirmed yet
        d.bAgree = true;
        EXPECT_TRUE(platform::test::ClickControl(&d, 2124));
    });
    EXPECT_TRUE(dialog.RunModal());
    EXPECT_EQ(dialog.GetResult(), 0);
}

TEST_F(FormDialogTemplateTest, TitleArgumentFillsTheCaptionsPlaceholder)
{
    COKCountingDialog dialog(kOwnOKDialogId, CStr(u"Alumina"));
    platform::test::OnNextModalDialog([&](CDialog& d) {
        EXPECT_EQ(d.GetWindowText(), u"Sample Alumina");
        d.EndDialog(IDCANCEL);
    });
    dialog.RunModal();
    EXPECT_EQ(dialog.GetResult(), 1);
}

TEST_F(FormDialogTemplateTest, MissingTemplatePostsItsIdAndAnswersFalse)
{
    // Must be in place before RunModal, or the message about template 38998 would not be recorded.
    CLogUIScope log;
    COKCountingDialog dialog(38998);
    EXPECT_FALSE(dialog.RunModal());
    EXPECT_EQ(dialog.GetResult(), 1);
    ASSERT_EQ(log.Record().shown.size(), 1u);
    EXPECT_EQ(log.Record().posts.back().kind, LOG_KIND_ERROR);
    EXPECT_NE(log.Record().shown[0].find(u"38998"), std::u16string::npos);
    EXPECT_EQ(CStr(log.Record().shown[0]), FormatToStr(MakeFormatFromId(3611) % 38998u));
}

TEST_F(FormDialogTemplateTest, ModelessDialogFromItsOwnTemplate)
{
    COKCountingDialog dialog(kOwnOKDialogId);
    ASSERT_TRUE(dialog.CreateModeless(Top()));
    EXPECT_TRUE(dialog.IsModeless());
    dialog.bAgree = true;
    EXPECT_TRUE(platform::test::ClickControl(&dialog, 2124));
    // An agreed OK destroys the modeless window, while the object on the stack lives on and still
    // answers its result.
    EXPECT_FALSE(::IsWindow(dialog.GetSafeHwnd()));
    EXPECT_EQ(dialog.GetResult(), 0);
}

} // namespace
