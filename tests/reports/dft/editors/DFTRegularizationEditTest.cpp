// The smoothing fields of a DFT editor page driven headless: the 15
// weights with the user's marked, choosing the chosen entry does nothing,
// another entry is stored and reported, indexes beyond the 15 entries are
// refused, the user's weight field follows entry 14, and a committed user
// weight refreshes the texts, keeps the chosen entry and tells the sink.
#include <gtest/gtest.h>

#include "support/WindowTest.h"
#include "reports/dft/DFTModelID.h"
#include "reports/dft/ModelIDChangeNotify.h"
#include "reports/dft/editors/DFTRegularizationEdit.h"
#include "ui/ZVComboBoxField.h"
#include "ui/ZVFormView.h"
#include "ui/ZVNumericEditField.h"

using namespace wintest;

namespace {

struct RegularizationChangeCounter : CModelIDChangeNotify {
    int selections = 0;
    int userValues = 0;
    void SelectionChanged() override { ++selections; }
    void UserValueChanged() override { ++userValues; }
};

class DFTRegularizationEditTest : public EditorWindowTest {
protected:
    void Open()
    {
        m_pView = new CZVFormView(m_pTop, 11160);
        m_pEdit = new CDFTRegularizationEdit(m_record, m_pView, &m_sink);
        ASSERT_TRUE(m_pView->AttachFields());
        m_pEdit->Refresh();
        m_pView->MoveWindow(0, 0, 600, 400, TRUE);
        m_pView->ShowWindow(SW_SHOW);
        platform::PumpMessages();
    }
    void TearDown() override
    {
        if (m_pView != nullptr)
            m_pView->DestroyWindow();
        platform::PumpMessages();
        EditorWindowTest::TearDown();
    }

    CDFTRegularization m_record{3};
    RegularizationChangeCounter m_sink;
    CZVFormView* m_pView = nullptr;
    CDFTRegularizationEdit* m_pEdit = nullptr;
};

TEST_F(DFTRegularizationEditTest, ChoosingAndCommittingTheUsersWeight)
{
    Open();
    CZVComboBoxField* pList = m_pEdit->GetList();
    ASSERT_EQ(pList->GetItemCount(), 15);
    EXPECT_EQ(pList->GetSelection(), 3);
    CStr user;
    m_record.GetParam(CDFTRegularization::kUserIndex).FormatForEdit(user);
    user.Trim();
    user += u" (user)";
    EXPECT_EQ(pList->GetItemText(14), user);
    EXPECT_FALSE(m_pView->GetDlgItem(235)->IsWindowEnabled());

    // The chosen entry again: nothing stored, nothing reported.
    ASSERT_TRUE(platform::test::ChooseListEntry(m_pView, 230, 3));
    EXPECT_EQ(m_sink.selections, 0);
    EXPECT_EQ(m_record.GetIndex(), 3);

    // Only the 15 entries there are.
    m_pEdit->SelectIndex(15);
    m_pEdit->SelectIndex(200);
    EXPECT_EQ(m_record.GetIndex(), 3);
    EXPECT_EQ(m_sink.selections, 0);

    // A committed user weight while entry 3 is chosen.
    m_pEdit->GetUserField()->SetValue(0.25);
    EXPECT_EQ(m_record.GetValueAt(CDFTRegularization::kUserIndex), 0.25);
    EXPECT_EQ(m_sink.userValues, 1);
    EXPECT_EQ(pList->GetSelection(), 3);
    EXPECT_EQ(m_record.GetIndex(), 3);
    CStr changed;
    m_record.GetParam(CDFTRegularization::kUserIndex).FormatForEdit(changed);
    changed.Trim();
    changed += u" (user)";
    EXPECT_EQ(pList->GetItemText(14), changed);

    // Another entry: stored, reported, the page modified; entry 14 opens
    // the user's field.
    m_pEdit->SelectIndex(14);
    EXPECT_EQ(m_record.GetIndex(), 14);
    EXPECT_EQ(m_sink.selections, 1);
    EXPECT_TRUE(m_pView->IsModified());
    EXPECT_TRUE(m_pView->GetDlgItem(235)->IsWindowEnabled());
    ASSERT_TRUE(platform::test::ChooseListEntry(m_pView, 230, 2));
    EXPECT_EQ(m_record.GetIndex(), 2);
    EXPECT_EQ(m_sink.selections, 2);
    EXPECT_FALSE(m_pView->GetDlgItem(235)->IsWindowEnabled());
    SaveShot(m_pView, "DFTSmoothingFields.png");
}

} // namespace
