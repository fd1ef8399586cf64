// Picture of a report window: the tab strip over two reports, the shown
// one with a text item.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "../ReportUiTest.h"
#include "platform/ui/App.h"
#include "platform/ui/Frame.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTextData.h"
#include "reports/model/ReportTypeData.h"
#include "reportui/graph/ReportGraphWin.h"
#include "reportui/reportout/RSysView.h"
#include "reportui/reportout/ReportFrame.h"
#include "storage/ReportDest.h"
#include "support/MainWindow.h"
#include "support/ShotImage.h"

namespace {

class ReportTabTextPicture : public ReportUiTest {
protected:
    void SetUp() override
    {
        ReportUiTest::SetUp();
        InstallReportGraphWindow();
        // Hooks of other tests of this program must not see these frames.
        InstallReportFrameList([](CWnd*, CWnd*) {}, [](CWnd*, CWnd*) {});
        m_pMain = m_Main.Open({900, 640});
        ASSERT_NE(m_pMain, nullptr);
        platform::PumpMessages();
    }
    void TearDown() override
    {
        m_Main.Close();
        ReportUiTest::TearDown();
    }

    CWinApp m_App;
    halden::test::CMainWindow m_Main{m_App};
    CMDIFrameWnd* m_pMain = nullptr;
};

TEST_F(ReportTabTextPicture, TabStripAndATextItem)
{
    auto model = std::make_unique<CReportModel>();
    for (const char16_t* title : {u"Sample Log - 1", u"Pressures - 2"}) {
        CReportTypeData& page = model->AddPage(CStr(title));
        CReportTextData& text = page.AddTextItem();
        text.SetRect({50, 20, 700, 80}, false);
        text.SetCaptionText(CStr(u"Leak rate within limits after 30 min of evacuation."));
    }
    auto* pFrame = new CReportFrame;
    ASSERT_TRUE(pFrame->CreateReportWindow(m_pMain, std::move(model), REPORT_DEST_SCREEN));
    pFrame->MoveWindow(0, 0, 800, 500, TRUE);
    pFrame->ShowWindow(SW_SHOW);
    platform::PumpMessages();
    ASSERT_NE(pFrame->GetReportView(), nullptr);
    // Two tabs, the first shown, each drawing its title.
    CRptTabCtrl& tabs = pFrame->GetReportView()->GetTabCtrl();
    ASSERT_EQ(tabs.GetItemCount(), 2);
    EXPECT_EQ(tabs.GetCurSel(), 0);
    const halden::test::CShotImage shot(Screenshot(pFrame, "ReportTabsAndText.png"));
    EXPECT_EQ(shot.Size(), halden::test::ShotSize(pFrame));
    const CRect strip = halden::test::RectInShot(pFrame, &tabs);
    for (int i = 0; i < 2; ++i) {
        CRect tab;
        ASSERT_TRUE(tabs.GetItemRect(i, &tab));
        tab.OffsetRect(strip.left, strip.top);
        tab.DeflateRect(3, 3);   // inside the tab's edges: its title
        EXPECT_TRUE(shot.RegionNotBlank(tab)) << i;
    }
    // The shown report's page below the tabs drew its text item.
    CRect page = tabs.GetDisplayRect();
    page.OffsetRect(strip.left, strip.top);
    page.DeflateRect(3, 3);
    EXPECT_TRUE(shot.RegionNotBlank(page));
    pFrame->DestroyWindow();
}

} // namespace
