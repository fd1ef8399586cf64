// The report-selection dialog: its entries (types whose option key is off
// are left out), the toggle rule, Cancel keeping the toggles, the read-only
// form, the hook behind CReportOptionsBase::ChooseReports, and a picture.
#include <gtest/gtest.h>

#include <vector>

#include "reports/framework/editors/ReportFrameworkEditors.h"
#include "support/WindowTest.h"
#include "core/OptionKeys.h"
#include "reports/framework/ReportList.h"
#include "reports/framework/ReportOptions.h"
#include "reports/framework/editors/ReportSelectDlg.h"
#include "support/TestReportType.h"
#include "ui/ZVCheckListBoxField.h"

using namespace wintest;
using halden::test::CTestReportType;
using halden::test::STestReportTypeConfig;

namespace {

// SetUp clears this key and gives it to type 105 alone, so 105 is the one type missing from the
// dialog. The other types carry key 0 and are listed.
constexpr int kOffKey = 21;

class ReportSelectDlgTest : public EditorWindowTest {
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        ClearOptionKey(kOffKey);
        // The types below are made with new and never deleted here, so the list has to own them.
        m_Prototypes.SetOwning(1);
        const WORD codes[] = {103, 104, 105, 106};
        for (WORD nCode : codes) {
            STestReportTypeConfig config;
            config.nCode = nCode;
            config.nDataId = static_cast<WORD>(300 + nCode);
            config.nOptionKey = nCode == 105 ? kOffKey : 0;
            m_Prototypes.Add(new CTestReportType(config));
        }
        // The options are given the address of m_Prototypes, so the list has to outlive them;
        // TearDown resets the options while the list still exists.
        m_pOptions = std::make_unique<CGasAdsReportOpt>(static_cast<CCoordSubset*>(nullptr), &m_Prototypes);
        // Empties whatever selection the constructor made by removing the first code until none is
        // left, so each test starts from 104 alone.
        while (m_pOptions->GetSelectedCount() > 0)
            m_pOptions->DeselectReport(m_pOptions->GetSelectedCode(0));
        m_pOptions->SelectReport(104);
    }
    void TearDown() override
    {
        // The modal test never sets m_pDlg, hence the check. The dialog was given a raw pointer to
        // the options, so it goes before they are reset.
        if (m_pDlg) {
            m_pDlg->DestroyWindow();
            delete m_pDlg;
            m_pDlg = nullptr;
            platform::PumpMessages();
        }
        m_pOptions.reset();
        EditorWindowTest::TearDown();
    }
    void Open(bool bReadOnly)
    {
        // m_pDlg is set before the window is created, so TearDown also deletes a dialog whose
        // creation failed.
        m_pDlg = new CReportSelectDlg(m_pTop, m_pOptions.get(), bReadOnly);
        ASSERT_TRUE(m_pDlg->CreateModeless(m_pTop));
        platform::PumpMessages();
    }
    // Codes come in the order they were selected, not in list order, and the expectations below
    // rely on that.
    std::vector<WORD> Selected() const
    {
        std::vector<WORD> codes;
        for (WORD i = 0; i < m_pOptions->GetSelectedCount(); ++i)
            codes.push_back(m_pOptions->GetSelectedCode(i));
        return codes;
    }
    // The user toggles the entry's check mark.
    void Toggle(int nIndex)
    {
        CZVCheckListBoxField* pList = m_pDlg->GetList();
        pList->CheckItem(nIndex, !pList->IsChecked(nIndex));
        platform::PumpMessages();
    }

    ReportList m_Prototypes;
    std::unique_ptr<CGasAdsReportOpt> m_pOptions;
    CReportSelectDlg* m_pDlg = nullptr;
};

TEST_F(ReportSelectDlgTest, EntriesAndTheToggleRule)
{
    Open(false);
    CZVCheckListBoxField* pList = m_pDlg->GetList();
    ASSERT_NE(pList, nullptr);
    // Type 105's option key is off: three entries, valued by list position.
    ASSERT_EQ(pList->GetItemCount(), 3);
    // Positions count all the prototypes: 103 is 0, 104 is 1, 105 is 2 and left out, 106 is 3.
    // Entry index and position therefore differ from entry 2 on.
    const LONG positions[] = {0, 1, 3};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pList->GetItemData(i), positions[i]) << i;
    ASSERT_NE(pList->GetSafeHwnd(), nullptr);
    EXPECT_EQ(pList->GetPendingCount(), 0);
    EXPECT_EQ(pList->GetItemText(0).ToUtf8(), m_Prototypes.GetAt(0)->GetTitle().ToUtf8());
    EXPECT_FALSE(pList->GetItemText(0).IsEmpty());
    EXPECT_FALSE(pList->IsChecked(0));
    EXPECT_TRUE(pList->IsChecked(1));
    EXPECT_FALSE(pList->IsChecked(2));
    EXPECT_TRUE(m_pDlg->GetDlgItem(IDC_REPORT_SELECT_LIST)->IsWindowEnabled());
    SaveShot(m_pDlg, "ReportSelectDlg1138.png");

    // Entry 2 is position 3, so this selects 106, which is appended after 104.
    Toggle(2);
    EXPECT_EQ(Selected(), (std::vector<WORD>{104, 106}));
    Toggle(1);
    EXPECT_EQ(Selected(), (std::vector<WORD>{106}));
    // The selection goes from {106} to {106, 104}, and unticking entry 2 then leaves {104}.
    Toggle(1);
    Toggle(2);
    // Each entry toggled twice: the list holds the same codes again.
    EXPECT_EQ(Selected(), (std::vector<WORD>{104}));
    // 103 stands first in the list but is selected last, so it follows 104.
    Toggle(0);
    EXPECT_EQ(Selected(), (std::vector<WORD>{104, 103}));

    // Cancel keeps the toggles.
    ASSERT_TRUE(platform::test::ClickControl(m_pDlg, IDCANCEL));
    platform::PumpMessages();
    EXPECT_EQ(Selected(), (std::vector<WORD>{104, 103}));
}

TEST_F(ReportSelectDlgTest, ReadOnlyShowsTheListDisabled)
{
    Open(true);
    EXPECT_EQ(Trimmed(m_pDlg->GetWindowText()), CStr(IDS_REPORT_SELECT_READ_ONLY).ToUtf8());
    EXPECT_FALSE(m_pDlg->GetDlgItem(IDC_REPORT_SELECT_LIST)->IsWindowEnabled());
    EXPECT_EQ(m_pDlg->GetList()->GetItemCount(), 3);
    EXPECT_TRUE(m_pDlg->GetList()->IsChecked(1));
    SaveShot(m_pDlg, "ReportSelectDlg1138ReadOnly.png");
}

TEST_F(ReportSelectDlgTest, ChooseReportsRunsTheRegisteredDialog)
{
    InstallReportFrameworkEditors();
    // The action must be queued before ChooseReports, which returns only once the dialog has been
    // closed.
    platform::test::OnNextModalDialog([](CDialog& dlg) {
        auto& select = static_cast<CReportSelectDlg&>(dlg);
        EXPECT_FALSE(select.IsReadOnly());
        select.GetList()->CheckItem(2, true);
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDOK));
    });
    EXPECT_EQ(m_pOptions->ChooseReports(), 1);
    // Zero pending actions shows that the dialog ran and the checks inside the lambda were made.
    EXPECT_EQ(platform::test::PendingModalActions(), 0);
    EXPECT_EQ(Selected(), (std::vector<WORD>{104, 106}));
    platform::test::OnNextModalDialog(
        [](CDialog& dlg) { EXPECT_TRUE(platform::test::ClickControl(&dlg, IDCANCEL)); });
    // Cancel gives 0 where OK gave 1.
    EXPECT_EQ(m_pOptions->ChooseReports(), 0);
    // Takes the registered dialog out again so that later tests do not inherit it.
    SetReportSelectionDialog(nullptr);
}

} // namespace
