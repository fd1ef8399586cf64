// The form dialog: OK is disabled while a field has an error and refuses an
// invalid active field; Cancel stores nothing.
#include "FieldsTest.h"

#include "core/FormattedNumeric.h"
#include "platform/ui/TestHooks.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVFormDialog.h"
#include "ui/ZVNumericEditField.h"
#include "ui/ZVTextEditField.h"

using namespace fieldtest;

namespace {

// Drives a dialog with one text field and one numeric field, bound to its own strName and temp,
// from inside the modal loop. The actions run in the hook given to OnNextModalDialog, which has to
// be registered before RunModal; the bound values are read after RunModal returns and show what OK
// stored or Cancel left. QueryOK counts its calls and answers bAgree, so a refusal made before it
// can be told from its own.
class CTestDialog : public CZVFormDialog {
public:
    CTestDialog() : CZVFormDialog(kDialogId, nullptr, CStr(u"Sample")) {}
    BOOL OnInitDialog() override
    {
        m_pName = new CZVTextEditField(1101, &strName, 20, 0x20, 1100, 0);
        m_pTemp = new CZVNumericEditField<double>(1111, &temp, 1110, 0);
        AddField(m_pName);
        AddField(m_pTemp);
        return CZVFormDialog::OnInitDialog();
    }
    bool QueryOK() override
    {
        ++nQueries;
        return bAgree;
    }

    CStr strName{u"N2"};
    DBathTemp temp{77.35};
    CZVTextEditField* m_pName = nullptr;
    CZVNumericEditField<double>* m_pTemp = nullptr;
    int nQueries = 0;
    bool bAgree = true;
};

using FormDialogTest = FieldsTest;

TEST_F(FormDialogTest, OkWaitsUntilEveryFieldIsValid)
{
    CTestDialog dialog;
    // A failed ASSERT leaves only the lambda, so this flag proves that the hook got as far as its
    // last click.
    bool bChecked = false;
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        auto& d = static_cast<CTestDialog&>(dlg);
        // "Sample" is the title argument: the caption has no placeholder for it.
        EXPECT_EQ(CStr(d.GetWindowText()), CStr(u"Field dialog"));
        EXPECT_EQ(d.m_pTemp->GetText(), CStr(u"77.350"));
        ASSERT_NE(d.GetOKField(), nullptr);
        EXPECT_TRUE(d.GetOKField()->IsEnabled());
        ClearText(d.m_pTemp);
        TypeKeys(d.m_pTemp, u"1000");
        // The error shows while the focus is still in the field: typing alone is enough to disable
        // OK.
        EXPECT_FALSE(d.GetOKField()->IsEnabled());
        // OK refuses while the field is wrong.
        d.OnOK();
        // Zero calls mean that the field error stopped OK before QueryOK was asked.
        EXPECT_EQ(d.nQueries, 0);
        ClearText(d.m_pTemp);
        TypeKeys(d.m_pTemp, u"87.3");
        EXPECT_TRUE(d.GetOKField()->IsEnabled());
        // The derived dialog may still say no.
        d.bAgree = false;
        d.OnOK();
        EXPECT_EQ(d.nQueries, 1);
        d.bAgree = true;
        bChecked = true;
        EXPECT_TRUE(platform::test::ClickControl(&d, IDOK));
    });
    EXPECT_TRUE(dialog.RunModal());
    EXPECT_TRUE(bChecked);
    EXPECT_EQ(dialog.GetResult(), 0);
    EXPECT_EQ(dialog.temp.GetValue(), 87.3);
}

TEST_F(FormDialogTest, CancelStoresNothing)
{
    CTestDialog dialog;
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        auto& d = static_cast<CTestDialog&>(dlg);
        ClearText(d.m_pName);
        TypeKeys(d.m_pName, u"Ar");
        EXPECT_TRUE(platform::test::ClickControl(&d, IDCANCEL));
    });
    EXPECT_FALSE(dialog.RunModal());
    EXPECT_NE(dialog.GetResult(), 0);
    EXPECT_EQ(dialog.strName, CStr(u"N2"));
    EXPECT_EQ(dialog.temp.GetValue(), 77.35);
}

TEST_F(FormDialogTest, DialogStartsWithOkDisabledWhenAFieldIsWrong)
{
    CTestDialog dialog;
    // Set before RunModal, so the field starts with the bad text and reports code 4 without a key
    // being typed.
    dialog.strName = u"bad\"name";
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        auto& d = static_cast<CTestDialog&>(dlg);
        EXPECT_EQ(d.m_pName->GetErrorCode(), 4);
        EXPECT_FALSE(d.GetOKField()->IsEnabled());
        d.EndDialog(IDCANCEL);
    });
    EXPECT_FALSE(dialog.RunModal());
}

} // namespace
