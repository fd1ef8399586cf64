// The run page of a service-test window: the printed reports in the choice,
// a report with one entry in the upper pane alone, a report with several
// entries showing entries 0 and 1, a test without a printed report leaving
// both panes empty; the two entry lists placed alike; the stored boundary
// kept within 0.1 and 0.9, the band that takes the mouse and the boundary
// dragged above the panes; picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "comm/VirtualClock.h"
#include "platform/ui/Controls.h"
#include "core/Defaults.h"
#include "core/SettingsFile.h"
#include "platform/ui/Dialog.h"
#include "scriptreports/editors/ScriptReportEditors.h"
#include "scripts/ScrInstrumentKind.h"
#include "scripts/ScrShowIf.h"
#include "scriptreports/ScrRptData.h"
#include "scriptreports/ScrRptDataItems.h"
#include "scriptreports/ScrRptList.h"
#include "scriptreports/ScrRptLog.h"
#include "scriptreports/ScrRptTable.h"
#include "scriptreports/editors/ScrRptDataView.h"
#include "servicetest/ScrFileTestUtil.h"
#include "servicetest/ScrRecordTableAccess.h"
#include "servicetest/ScrReportOpt.h"
#include "servicetest/ScrSample.h"
#include "servicetest/ServiceTestSamplesData.h"
#include "servicetest/editors/ServiceTestAnalysisState.h"
#include "servicetest/editors/ServiceTestRunView.h"
#include "storage/FileManager.h"
#include "storage/ReportDest.h"
#include "ui/ZVComboBoxField.h"
#include "ui/ZVListBoxField.h"
#include "ui/statemachine/WindowTestSupport.h"

using namespace statetest;

namespace {

using scrfiletest::SpecOf;

class ServiceTestRunViewTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ResetShowIfConditionCounts();
        InstallHaldenScriptKind();
        RegisterScriptSampleFactory(0);
        InstallScrRecordTableAccess();
        InstallScriptReportEditors();
        folder = halden::test::FreshFolder();
    }
    void TearDown() override
    {
        if (m_pView != nullptr && ::IsWindow(m_pView->GetSafeHwnd()))
            m_pView->DestroyWindow();
        m_pState.reset();
        m_pList.reset();
        platform::PumpMessages();
        WindowTest::TearDown();
        ReleaseStepPrototypes();
    }
    // A test file with a log report, a data report of two tables and a
    // data report that is not printed (or none of them).
    CFileSpec MakeTest(bool bReports)
    {
        const CFileSpec spec = SpecOf(folder / (bReports ? "REPORTS.SVT" : "PLAIN.SVT"));
        CScrSample sample(0, &manager, spec, CSampleBase::MODE_EDIT, true);
        EXPECT_TRUE(sample.IsValid());
        if (bReports) {
            CScrRptList& list = sample.GetReportOptions()->GetReportList();
            auto pLog = std::make_unique<CScrRptLog>();
            pLog->SetTitle(CStr(u"Test Log"));
            std::unique_ptr<CScrRpt> pReport(pLog.release());
            EXPECT_TRUE(list.InsertAt(pReport, list.GetCount()));
            auto pData = std::make_unique<CScrRptData>(0);
            pData->SetTitle(CStr(u"Leak Rate"));
            for (int i = 0; i < 2; ++i) {
                std::unique_ptr<CScrRptItem> pItem = std::make_unique<CScrRptTable>(0);
                EXPECT_TRUE(pData->InsertItem(pItem, pData->GetItemCount()));
            }
            pReport.reset(pData.release());
            EXPECT_TRUE(list.InsertAt(pReport, list.GetCount()));
            auto pHidden = std::make_unique<CScrRptData>(0);
            pHidden->SetTitle(CStr(u"Not Printed"));
            pHidden->SetOutputEnabled(false);
            pReport.reset(pHidden.release());
            EXPECT_TRUE(list.InsertAt(pReport, list.GetCount()));
        }
        EXPECT_NE(sample.SaveToFile(CFileSpec()), 0);
        return spec;
    }
    CServiceTestAnalysisStateView* Open(bool bReports)
    {
        m_pList = std::make_shared<CServiceTestSamplesData>(1055, 0);
        m_pList->LoadEntry(0, MakeTest(bReports), 4, true);
        EXPECT_NE(m_pList->GetTestSample(0), nullptr);
        if (auto pTest = m_pList->GetTestSample(0)) {
            EXPECT_EQ(pTest->GetReportOptions()->GetReportList().GetCount(), bReports ? 3 : 0);
        }
        m_pState = std::make_unique<CServiceTestAnalysisState>(nullptr, nullptr, m_pList, m_Dest, nullptr, nullptr, 0);
        m_pView = new CServiceTestAnalysisStateView(m_pMain, m_pState.get());
        m_pView->MoveWindow(CRect(0, 0, 760, 560), TRUE);
        platform::PumpMessages();
        return m_pView;
    }
    static bool Shown(CWnd* pWnd) { return pWnd != nullptr && pWnd->IsWindowVisible(); }
    // A child's rectangle in the page's client coordinates.
    static CRect ClientRectOf(CWnd* pPage, CWnd* pChild)
    {
        CRect rect;
        if (pChild == nullptr)
            return rect;
        pChild->GetWindowRect(&rect);
        pPage->ScreenToClient(&rect);
        return rect;
    }

    fs::path folder;
    CFileManager manager{CStr(u"HALDEN-1"), false};
    CReportDest m_Dest{REPORT_DEST_SCREEN, CFileSpec(), 1, 1, 0, 1};
    std::shared_ptr<CServiceTestSamplesData> m_pList;
    std::unique_ptr<CServiceTestAnalysisState> m_pState;
    CServiceTestAnalysisStateView* m_pView = nullptr;
};

TEST(RunPaneLayout, TheBoundaryStaysWithinItsLimitsAndIsStoredWithAPoint)
{
    struct Row {
        const char16_t* pszStored;
        double expected;
    };
    for (const Row& row : {Row{u"0.5", 0.5}, Row{u"0.95", 0.9}, Row{u"0.05", 0.1}, Row{u"abc", 0.5},
                           Row{u"0.250000", 0.25}, Row{u"-3", 0.1}}) {
        EXPECT_DOUBLE_EQ(SRunPaneLayout::Parse(CStr(row.pszStored)), row.expected)
            << CStr(row.pszStored).ToUtf8();
    }
    EXPECT_EQ(SRunPaneLayout::Format(0.1).ToUtf8(), "0.100000");
    EXPECT_EQ(SRunPaneLayout::Format(0.634921).ToUtf8(), "0.634921");
    // The band: b = (H - 70) x fraction, from b + 35 to b + 44.
    EXPECT_FALSE(SRunPaneLayout::InBand(470, 0.5, 234));
    EXPECT_TRUE(SRunPaneLayout::InBand(470, 0.5, 235));
    EXPECT_TRUE(SRunPaneLayout::InBand(470, 0.5, 244));
    EXPECT_FALSE(SRunPaneLayout::InBand(470, 0.5, 245));
    EXPECT_FALSE(SRunPaneLayout::InBand(0, 0.5, 35));   // height not yet known
    // A drag above the panes gives the least share; far below, the most.
    EXPECT_DOUBLE_EQ(SRunPaneLayout::MoveTo(10, 470, 0.5), 0.1);
    EXPECT_DOUBLE_EQ(SRunPaneLayout::MoveTo(900, 470, 0.5), 0.9);
    // (300 - 35) / (198 + 198 + 14)
    EXPECT_DOUBLE_EQ(SRunPaneLayout::MoveTo(300, 470, 0.5), 265.0 / 410.0);
    CRect upper;
    CRect lower;
    SRunPaneLayout::Place(700, 400, 0.5, false, upper, lower);
    EXPECT_EQ(upper, CRect(15, 35, 685, 435));
    SRunPaneLayout::Place(700, 400, 0.25, true, upper, lower);
    EXPECT_EQ(upper, CRect(15, 35, 685, 35 + 96));
    EXPECT_EQ(lower, CRect(15, 146, 685, 146 + 289));
}

TEST_F(ServiceTestRunViewTest, OnlyPrintedReportsAreListedAndTheirEntriesFillThePanes)
{
    // The program's settings, with a stored boundary beyond its limit.
    const fs::path publicFile(MakePublicSettingsFileSpec().GetPath().ToUtf8());
    const fs::path privateFile(MakePrivateSettingsFileSpec().GetPath().ToUtf8());
    halden::test::WriteFileText(publicFile, "[private]\n");
    halden::test::WriteFileText(privateFile, "[private]\nBodyPos=0.95\n");
    auto pDefaults = std::make_unique<CDefaults>();
    ASSERT_TRUE(pDefaults->IsValid());
    ASSERT_EQ(CServiceTestAnalysisStateView::ReadBodyPos().ToUtf8(), "0.95");

    CServiceTestAnalysisStateView* pView = Open(true);
    EXPECT_DOUBLE_EQ(pView->GetFraction(), 0.9);
    EXPECT_EQ(m_pState->GetRunView(), nullptr);   // made here, not through the state
    ASSERT_EQ(pView->GetListedReports(), (std::vector<WORD>{0, 1}));
    EXPECT_EQ(pView->GetReportChoice()->GetCount(), 2);

    // The log report has one entry: the upper pane alone.
    EXPECT_EQ(pView->GetBody()->GetEntryCount(), 1);
    EXPECT_NE(pView->GetBody()->GetUpperPane(), nullptr);
    EXPECT_EQ(pView->GetBody()->GetLowerPane(), nullptr);
    EXPECT_FALSE(Shown(pView->GetLowerChoice()));
    EXPECT_FALSE(Shown(pView->GetDlgItem(CServiceTestAnalysisStateView::IDC_LOWER_LABEL)));
    EXPECT_FALSE(Shown(pView->GetLowerHost()));
    {
        // The upper pane takes the whole height: (15, 35), width - 30 by
        // client height - 60.
        CRect client;
        pView->GetClientRect(&client);
        const CRect upper = ClientRectOf(pView, pView->GetUpperHost());
        EXPECT_EQ(upper, CRect(15, 35, client.Width() - 15, 35 + client.Height() - 60));
    }

    // The data report's two tables: entry 0 above, entry 1 below.
    pView->GetReportChoice()->SetSelection(1, true);
    pView->ShowReport(nullptr);
    platform::PumpMessages();
    EXPECT_EQ(pView->GetBody()->GetEntryCount(), 2);
    ASSERT_NE(pView->GetBody()->GetLowerPane(), nullptr);
    EXPECT_EQ(pView->GetUpperChoice()->GetCurSel(), 0);
    EXPECT_EQ(pView->GetLowerChoice()->GetCurSel(), 1);
    EXPECT_TRUE(Shown(pView->GetLowerChoice()));
    EXPECT_TRUE(Shown(pView->GetLowerHost()));
    SavePicture(pView, "servicetest_run_view.png");

    // The two entry lists are alike: the lower one as wide and as high as
    // the upper one, on the same row to its right, both above the panes and
    // inside the page.
    const CRect upperChoice = ClientRectOf(pView, pView->GetUpperChoice());
    const CRect lowerChoice = ClientRectOf(pView, pView->GetLowerChoice());
    EXPECT_GE(upperChoice.Width(), 130);
    EXPECT_EQ(lowerChoice.Width(), upperChoice.Width());
    EXPECT_EQ(lowerChoice.Height(), upperChoice.Height());
    EXPECT_EQ(lowerChoice.top, upperChoice.top);
    EXPECT_GT(lowerChoice.left, upperChoice.right);
    const CRect upperPane = ClientRectOf(pView, pView->GetUpperHost());
    EXPECT_EQ(upperPane.top, 35);
    EXPECT_LE(upperChoice.bottom, upperPane.top);
    EXPECT_LE(lowerChoice.bottom, upperPane.top);
    // The page's own width holds the lower list (the window is no wider
    // than the page in its first size).
    EXPECT_LE(lowerChoice.right, platform::TemplateSizeInPixels(CServiceTestAnalysisStateView::IDD).cx);
    // Each label stands left of its list.
    const CRect lowerLabel = ClientRectOf(pView, pView->GetDlgItem(CServiceTestAnalysisStateView::IDC_LOWER_LABEL));
    EXPECT_LE(lowerLabel.right, lowerChoice.left);
    EXPECT_GT(lowerLabel.left, upperChoice.right);

    // The band follows the stored share; a drag above the panes keeps 0.1.
    CRect client;
    pView->GetClientRect(&client);
    const int b = static_cast<int>((client.Height() - 70) * pView->GetFraction());
    pView->OnViewMouseMove(0, CPoint(100, b + 30));
    EXPECT_FALSE(pView->IsInBand());
    pView->OnViewMouseMove(0, CPoint(100, b + 40));
    EXPECT_TRUE(pView->IsInBand());
    pView->OnViewLButtonDown(0, CPoint(100, b + 40));
    EXPECT_TRUE(pView->IsDragging());
    pView->OnViewLButtonUp(0, CPoint(100, 5));
    EXPECT_FALSE(pView->IsDragging());
    EXPECT_DOUBLE_EQ(pView->GetFraction(), 0.1);
    EXPECT_EQ(CServiceTestAnalysisStateView::ReadBodyPos().ToUtf8(), "0.100000");
    EXPECT_NE(halden::test::ReadFileText(privateFile).find("BodyPos=0.100000"), std::string::npos);
    CRect upper;
    pView->GetUpperHost()->GetWindowRect(&upper);
    CRect lower;
    pView->GetLowerHost()->GetWindowRect(&lower);
    EXPECT_LT(upper.Height(), lower.Height());
    pView->DestroyWindow();
    m_pView = nullptr;
    platform::PumpMessages();
    pDefaults.reset();
    std::error_code ec;
    fs::remove(publicFile, ec);
    fs::remove(privateFile, ec);
}

TEST_F(ServiceTestRunViewTest, ATestWithoutPrintedReportsLeavesBothPanesEmpty)
{
    CServiceTestAnalysisStateView* pView = Open(false);
    EXPECT_TRUE(pView->GetListedReports().empty());
    EXPECT_EQ(pView->GetReportChoice()->GetCount(), 0);
    EXPECT_EQ(pView->GetBody()->GetUpperPane(), nullptr);
    EXPECT_EQ(pView->GetBody()->GetLowerPane(), nullptr);
}

} // namespace
