// The OK and Cancel rules of the form dialog: OK refuses an active field that
// does not validate and any enabled field in error, and commits a modified
// active field before the dialog's own OK check; Cancel stores nothing.
#include "FieldsTest.h"

#include "core/FormattedNumeric.h"
#include "platform/ui/TestHooks.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVFormDialog.h"
#include "ui/ZVNumericEditField.h"
#include "ui/ZVTextEditField.h"

using namespace fieldtest;

namespace {

// A text field whose validation the test decides.
class CJudgedTextField : public CZVTextEditField {
public:
    using CZVTextEditField::CZVTextEditField;
    int Validate() override { return nVerdict; }
    int nVerdict = FIELD_VALID;
};

class CRulesDialog : public CZVFormDialog {
public:
    CRulesDialog() : CZVFormDialog(kDialogId, nullptr) {}
    BOOL OnInitDialog() override
    {
        m_pName = new CJudgedTextField(1101, &strName, 20, 0x10020, 1100, 0);
        m_pTemp = new CZVNumericEditField<double>(1111, &temp, 1110, 0);
        AddField(m_pName);
        AddField(m_pTemp);
        return CZVFormDialog::OnInitDialog();
    }
    bool QueryOK() override
    {
        valuesAtQuery.push_back(temp.GetValue());
        return true;
    }

    CStr strName{u"N2"};
    DBathTemp temp{77.35};
    CJudgedTextField* m_pName = nullptr;
    CZVNumericEditField<double>* m_pTemp = nullptr;
    std::vector<double> valuesAtQuery;
};

using FormDialogRulesTest = FieldsTest;

TEST_F(FormDialogRulesTest, OkRefusesAnInvalidActiveFieldAndAnyEnabledError)
{
    CRulesDialog dialog;
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        auto& d = static_cast<CRulesDialog&>(dlg);
        // The active field does not validate, though it reports no error.
        d.m_pName->nVerdict = FIELD_BAD_CHARS;
        d.SetActiveField(d.m_pName);
        d.OnOK();
        EXPECT_TRUE(d.valuesAtQuery.empty());
        d.m_pName->nVerdict = FIELD_VALID;
        // An enabled field in error that is not the active one.
        d.m_pTemp->SetError(false, FIELD_OUT_OF_RANGE, false);
        d.OnOK();
        EXPECT_TRUE(d.valuesAtQuery.empty());
        EXPECT_TRUE(::IsWindow(d.GetSafeHwnd()));
        // Disabled, it holds nothing back.
        d.m_pTemp->Disable();
        d.OnOK();
        EXPECT_EQ(d.valuesAtQuery.size(), 1u);
    });
    EXPECT_TRUE(dialog.RunModal());
}

TEST_F(FormDialogRulesTest, ModifiedActiveFieldIsCommittedBeforeTheOkCheck)
{
    CRulesDialog dialog;
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        auto& d = static_cast<CRulesDialog&>(dlg);
        ClearText(d.m_pTemp);
        TypeKeys(d.m_pTemp, u"87.3");
        ASSERT_EQ(d.GetActiveField(), d.m_pTemp);
        ASSERT_TRUE(d.m_pTemp->IsModified());
        EXPECT_EQ(d.temp.GetValue(), 77.35);
        d.OnOK();  // the focus is still in the field
    });
    EXPECT_TRUE(dialog.RunModal());
    ASSERT_EQ(dialog.valuesAtQuery.size(), 1u);
    EXPECT_EQ(dialog.valuesAtQuery[0], 87.3);
}

TEST_F(FormDialogRulesTest, CancelCommitsNothing)
{
    CRulesDialog dialog;
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        auto& d = static_cast<CRulesDialog&>(dlg);
        ClearText(d.m_pTemp);
        TypeKeys(d.m_pTemp, u"87.3");
        ASSERT_TRUE(d.m_pTemp->IsModified());
        d.OnCancel();  // the focus is still in the field
    });
    EXPECT_FALSE(dialog.RunModal());
    EXPECT_NE(dialog.GetResult(), 0);
    EXPECT_EQ(dialog.temp.GetValue(), 77.35);
    EXPECT_TRUE(dialog.valuesAtQuery.empty());
}

} // namespace
