// The message form dialog: its status bar of 23 pixels, the OK button that
// follows the field errors, and the first focus.
#include "FieldsTest.h"

#include <cstdlib>
#include <filesystem>

#include "core/FormattedNumeric.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ResourceData.h"
#include "platform/ui/TestHooks.h"
#include "ui/MessageFormDlg.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVNumericEditField.h"
#include "ui/ZVTextEditField.h"

using namespace fieldtest;

namespace {

// Each test hands a callback to the test hook and then calls RunModal, which blocks. The callback
// runs while the dialog is open, types into fields, checks the OK button and the status text, and
// closes the dialog through OK or EndDialog; without that RunModal would not return. What the
// dialog stored is checked afterwards, since the values are members of the dialog object and
// outlive its window.
constexpr UINT kFieldsDialogId = DialogId(39101);
constexpr UINT kPlainFirstDialogId = DialogId(39102);

// The fields write into the value members below through pointers. The field pointers are null
// until OnInitDialog has run, and the two numeric ones stay null with the second template. Both
// start temperatures lie within 0 to 999, so the dialog opens without errors.
class CTestMessageDlg : public CMessageFormDlg {
public:
    explicit CTestMessageDlg(bool bKeepOKDisabled = false, UINT nTemplateId = kFieldsDialogId)
        : CMessageFormDlg(SCreate{nTemplateId, nullptr, bKeepOKDisabled, CStr()})
    {
    }
    BOOL OnInitDialog() override
    {
        // Fields are registered before the base class takes over, so that they are known when the
        // controls are attached.
        m_pName = new CZVTextEditField(1101, &strName, 20, 0x20, 0, 0);
        AddField(m_pName);
        if (GetTemplateId() == kFieldsDialogId) {
            m_pTemp = new CZVNumericEditField<double>(1111, &temp, 1110, 0);
            m_pPress = new CZVNumericEditField<double>(1121, &temp2, 1120, 0);
            AddField(m_pTemp);
            AddField(m_pPress);
        }
        return CMessageFormDlg::OnInitDialog();
    }
    bool AttachFields() override
    {
        // The result is kept because it tells who sets the first focus: false when a field has
        // taken it, true when it is left to the dialog.
        bAttachResult = CMessageFormDlg::AttachFields();
        return bAttachResult;
    }
    // Also false while there is no OK field, so a false result alone does not prove a disabled
    // button.
    bool OKEnabled() { return GetOKField() && GetOKField()->IsEnabled(); }

    CStr strName{u"N2"};
    DBathTemp temp{77.35};
    DBathTemp temp2{87.35};
    CZVTextEditField* m_pName = nullptr;
    CZVNumericEditField<double>* m_pTemp = nullptr;
    CZVNumericEditField<double>* m_pPress = nullptr;
    bool bAttachResult = false;
};

using halden::test::SaveShot;

CTestMessageDlg& Dlg(CDialog& dialog)
{
    // An unchecked cast: it holds because the hook receives the dialog that the same test runs
    // next, which is a CTestMessageDlg.
    return static_cast<CTestMessageDlg&>(dialog);
}

using MessageFormDlgTest = FieldsTest;

TEST_F(MessageFormDlgTest, StatusBarOfTwentyThreePixelsGrowsTheDialog)
{
    CTestMessageDlg dialog;
    bool bChecked = false;
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        auto& d = Dlg(dlg);
        CStatusBarCtrl* pBar = d.GetStatusBar();
        ASSERT_TRUE(pBar && ::IsWindow(pBar->GetSafeHwnd()));
        EXPECT_TRUE(pBar->IsSimple());
        CRect client;
        d.GetClientRect(&client);
        CRect bar;
        pBar->GetWindowRect(&bar);
        // GetWindowRect answers in screen coordinates, while the expected rectangle is in client
        // coordinates.
        d.ScreenToClient(&bar);
        EXPECT_EQ(bar, CRect(0, client.bottom - 23, client.right, client.bottom));
        // The dialog gains the 23 pixels in height, so the bar lies below the template's controls
        // and does not cover them.
        EXPECT_EQ(client.Height(), platform::TemplateSizeInPixels(kFieldsDialogId).cy + 23);
        d.ShowMessage(CStr(u"Range 0 to 999"));
        EXPECT_EQ(d.GetStatusText(), CStr(u"Range 0 to 999"));
        bChecked = true;
        d.EndDialog(IDCANCEL);
    });
    EXPECT_FALSE(dialog.RunModal());
    // Shows that the callback ran at all; a RunModal that simply failed would also answer false.
    EXPECT_TRUE(bChecked);
}

TEST_F(MessageFormDlgTest, OkFollowsTheErrorsOfTheEnabledFields)
{
    CTestMessageDlg dialog;
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        auto& d = Dlg(dlg);
        ASSERT_TRUE(d.OKEnabled());
        ClearText(d.m_pTemp);
        // 1, 10 and 100 are valid on the way; the last key passes the limit of 999 and disables OK
        // without the field being left.
        TypeKeys(d.m_pTemp, u"1000");
        EXPECT_FALSE(d.OKEnabled());
        const CStr strError = d.m_pTemp->GetErrorText();
        EXPECT_FALSE(strError.IsEmpty());
        EXPECT_EQ(d.GetStatusText(), strError);
        SaveShot(&d, "MessageFormDlgError.png");

        // A second field in error keeps OK disabled after the first clears.
        d.m_pPress->SetError(false, FIELD_OUT_OF_RANGE, false);
        ClearText(d.m_pTemp);
        TypeKeys(d.m_pTemp, u"87.3");
        EXPECT_FALSE(d.OKEnabled());
        // The last error clears: OK comes back.
        d.m_pPress->SetError(true, FIELD_VALID, false);
        EXPECT_TRUE(d.OKEnabled());
        EXPECT_NE(d.GetStatusText(), strError);
        EXPECT_TRUE(platform::test::ClickControl(&d, IDOK));
    });
    EXPECT_TRUE(dialog.RunModal());
    // Retyping alone is not the point here: the value has to be in the record once OK has closed
    // the dialog.
    EXPECT_EQ(dialog.temp.GetValue(), 87.3);
}

TEST_F(MessageFormDlgTest, DisabledFieldInErrorDoesNotBlockOk)
{
    CTestMessageDlg dialog;
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        auto& d = Dlg(dlg);
        d.m_pPress->SetError(false, FIELD_OUT_OF_RANGE, false);
        // Disabling keeps the error in the field but takes it out of the count. The typing below,
        // first wrong and then right, makes the dialog work out the OK state again with that error
        // still present.
        d.m_pPress->Disable();
        ClearText(d.m_pTemp);
        TypeKeys(d.m_pTemp, u"1000");
        EXPECT_FALSE(d.OKEnabled());
        ClearText(d.m_pTemp);
        TypeKeys(d.m_pTemp, u"87.3");
        EXPECT_TRUE(d.OKEnabled());
        EXPECT_TRUE(platform::test::ClickControl(&d, IDOK));
    });
    EXPECT_TRUE(dialog.RunModal());
    EXPECT_EQ(dialog.GetResult(), 0);
}

TEST_F(MessageFormDlgTest, FieldEnabledAfterItsErrorBlocksOkAndDisablesIt)
{
    CTestMessageDlg dialog;
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        auto& d = Dlg(dlg);
        // The reverse order of the test before: the error arrives while the field is disabled and
        // does not count until the field is enabled again.
        d.m_pPress->Disable();
        d.m_pPress->SetError(false, FIELD_OUT_OF_RANGE, false);
        // Puts OK in the enabled state on purpose, so that the disabled state found later has a
        // cause after this line.
        d.GetOKField()->Enable(true);
        d.m_pPress->Enable(true);
        // Called directly, so that the handler runs whatever state the button is in. It has to
        // look at the errors again itself: the window stays open and OK ends up disabled.
        d.OnOK();
        EXPECT_TRUE(::IsWindow(d.GetSafeHwnd()));
        EXPECT_FALSE(d.OKEnabled());
        d.EndDialog(IDCANCEL);
    });
    EXPECT_FALSE(dialog.RunModal());
}

TEST_F(MessageFormDlgTest, KeptDisabledOkStaysDisabledWhenErrorsClear)
{
    CTestMessageDlg dialog(true);
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        auto& d = Dlg(dlg);
        EXPECT_FALSE(d.OKEnabled());
        ClearText(d.m_pTemp);
        TypeKeys(d.m_pTemp, u"1000");
        ClearText(d.m_pTemp);
        TypeKeys(d.m_pTemp, u"87.3");
        // Rules out a field error as the reason why OK is still disabled; what remains is the flag
        // given to the constructor.
        EXPECT_FALSE(d.m_pTemp->HasError());
        EXPECT_FALSE(d.OKEnabled());
        // The dialog's own code enables it.
        d.SetKeepOKDisabled(false);
        d.GetOKField()->Enable(true);
        EXPECT_TRUE(platform::test::ClickControl(&d, IDOK));
    });
    EXPECT_TRUE(dialog.RunModal());
}

TEST_F(MessageFormDlgTest, FirstFocusGoesToTheFirstTabFieldOrToTheDialog)
{
    {
        // The hook serves one dialog, so each block registers its own callback for its own dialog.
        CTestMessageDlg dialog;
        platform::test::OnNextModalDialog([&](CDialog& dlg) {
            auto& d = Dlg(dlg);
            EXPECT_FALSE(d.bAttachResult);
            EXPECT_EQ(d.GetActiveField(), d.m_pName);
            d.EndDialog(IDCANCEL);
        });
        dialog.RunModal();
    }
    {
        // The first control in the tab order is a plain edit box.
        CTestMessageDlg dialog(false, kPlainFirstDialogId);
        platform::test::OnNextModalDialog([&](CDialog& dlg) {
            auto& d = Dlg(dlg);
            EXPECT_TRUE(d.bAttachResult);
            // No field is active, since the focus goes to a control that no field stands for.
            EXPECT_EQ(d.GetActiveField(), nullptr);
            d.EndDialog(IDCANCEL);
        });
        dialog.RunModal();
    }
}

} // namespace
