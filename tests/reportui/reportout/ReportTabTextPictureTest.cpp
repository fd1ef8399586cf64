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

namespace {

class ReportTabTextPicture : public ReportUiTest {
protected:
    void SetUp() override
    {
        ReportUiTest::SetUp();
        RegisterReportGraphWindow();
        // Hooks of other tests of this program must not see these frames.
        InstallReportOutput([](CWnd*, CWnd*) {}, [](CWnd*, CWnd*) {});
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(nullptr, u"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 640),
                                    nullptr, 0));
        m_App.m_pMainWnd = m_pMain;
        platform::PumpMessages();
    }
    void TearDown() override
    {
        m_App.m_pMainWnd = nullptr;
        if (::IsWindow(m_pMain->GetSafeHwnd()))
            m_pMain->DestroyWindow();
        platform::PumpMessages();
        ReportUiTest::TearDown();
    }

    CWinApp m_App;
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
    const auto path = halden::test::HomeFolder() / "ReportTabsAndText.png";
    EXPECT_TRUE(platform::test::SaveScreenshot(pFrame, path.u16string()));
    if (const char* pszDir = std::getenv("HALDEN_SCREENSHOT_DIR"); pszDir && *pszDir) {
        EXPECT_TRUE(platform::test::SaveScreenshot(
            pFrame, (std::filesystem::path(pszDir) / "ReportTabsAndText.png").u16string()));
    }
    pFrame->DestroyWindow();
}

} // namespace
