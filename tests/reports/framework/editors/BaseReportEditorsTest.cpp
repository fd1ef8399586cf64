// The editing side of the sub-report definitions: showing the child frame
// of a view, and the manager that ends a window's open dialog when the
// window goes.
#include "ui/FileFrameTestSupport.h"

#include <clocale>

#include "platform/ui/Dialog.h"
#include "platform/ui/TestHooks.h"
#include "reports/model/BaseReport.h"
#include "reportui/ModalDlgManager.h"
#include "support/MainWindow.h"

using namespace frametest;

namespace {

// A main window, the file manager and the frame services, as the file-frame
// tests of the form layer set them up.
class FrameFixture : public ::testing::Test {
protected:
    // Order matters here: the window system comes before the main window, and the model text is
    // loaded before the two doubles are registered. A failed check on the main window leaves SetUp
    // at once, yet TearDown still runs, so it has to cope with a manager that was never made.
    void SetUp() override
    {
        platform::EnsureWindowSystem();
        std::setlocale(LC_ALL, "C");
        m_pMain = m_Main.Open({1000, 760});
        ASSERT_NE(m_pMain, nullptr);
        m_Folder = halden::test::FreshFolder();
        m_pManager = std::make_unique<CFileManager>(kModel, true);
        m_pManager->SetModelText(kSampleCode, kModel);
        // This and the next call register the address of a fixture member, so both are withdrawn
        // in TearDown before the members die.
        SetFrameServices(&m_Services);
        SetSampleFiles(&m_Samples);
        AttachLogUIDouble(m_pLog, "frametest.LOG");
        platform::PumpMessages();
    }
    void TearDown() override
    {
        // The main window closes while the manager and both doubles still exist, so closing frames
        // can still reach them. The manager goes afterwards, and the last pump handles what the
        // closing left in the queue.
        m_Main.Close();
        GetLogger()->Detach();
        SetFrameServices(nullptr);
        SetSampleFiles(nullptr);
        m_pManager.reset();
        platform::PumpMessages();
    }

    CWinApp m_App;
    // Built from m_App, so it must stay declared after it: members are constructed in the order of
    // their declaration.
    halden::test::CMainWindow m_Main{m_App};
    CMDIFrameWnd* m_pMain = nullptr;
    fs::path m_Folder;
    std::unique_ptr<CFileManager> m_pManager;
    CServicesDouble m_Services;
    CSampleFilesDouble m_Samples;
    std::shared_ptr<SLogUIRecord> m_pLog = QuestionLogRecord(LOG_ANSWER_CANCEL);
};

class ModalDlgManagerTest : public FrameFixture {};

TEST_F(ModalDlgManagerTest, ADialogStillRememberedEndsWithAbort)
{
    CDialog dlg(2240, m_pMain);
    // Made on the heap because the hook below deletes it while DoModal is still running.
    auto* pManager = new CModalDlgManager;
    pManager->SetModalDialog(&dlg);
    EXPECT_EQ(pManager->GetModalDialog(), &dlg);
    platform::test::OnNextModalDialog([&](CDialog& running) {
        EXPECT_EQ(&running, &dlg);
        delete pManager;  // the window goes while its dialog runs
    });
    EXPECT_EQ(dlg.DoModal(), IDABORT);
}

TEST_F(ModalDlgManagerTest, AfterClearNothingIsEnded)
{
    CDialog dlg(2240, m_pMain);
    CModalDlgManager* pManager = new CModalDlgManager;
    pManager->SetModalDialog(&dlg);
    platform::test::OnNextModalDialog([&](CDialog& running) {
        pManager->SetModalDialog(nullptr);
        delete pManager;
        // The dialog outlives the manager that once remembered it. Only the click on Cancel ends
        // it, which is why DoModal gives IDCANCEL and not IDABORT.
        EXPECT_TRUE(running.IsWindowVisible());
        EXPECT_TRUE(platform::test::ClickControl(&running, IDCANCEL));
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // A manager that never remembered a dialog ends nothing either.
    CModalDlgManager empty;
    EXPECT_EQ(empty.GetModalDialog(), nullptr);
}

class BaseReportShowEditorTest : public FrameFixture {};

TEST_F(BaseReportShowEditorTest, ShowsTheChildFrameOfTheView)
{
    auto* pPart = new CFramePart(m_pManager.get(), SpecOf(m_Folder / "parent.smp"), Hub::ACCESS_WRITE, kSampleCode,
                                 true);
    auto* pParent = new CContainer(pPart, true);
    ASSERT_TRUE(pParent->Create(CRect(10, 10, 500, 360)));
    platform::PumpMessages();
    auto* pOpener = static_cast<CFrameEditor*>(pParent->GetEditors().at(0));
    const int nChild = pParent->AddChildFrame(pOpener, pPart->m_pConditions.get());
    ASSERT_EQ(nChild, 0);
    CContainer* pChild = pParent->GetChildFrame(nChild);
    // Puts an editor for the conditions page into the child frame, which is the page ShowEditor is
    // asked for below.
    new CFrameEditor(pChild, pPart->m_pConditions.get(), kConditionsPage, CStr(u"Gas"));
    platform::PumpMessages();
    EXPECT_FALSE(pChild->IsWindowVisible());

    CBaseReport report;
    // Page and opener must both fit: another page is refused, and so is the right page without an
    // opener. The refused sample page leaves the child frame hidden, so the later visibility comes
    // from the accepted call.
    EXPECT_FALSE(report.ShowEditor(kSamplePage, pOpener));
    EXPECT_FALSE(pChild->IsWindowVisible());
    EXPECT_FALSE(report.ShowEditor(kConditionsPage, nullptr));
    EXPECT_TRUE(report.ShowEditor(kConditionsPage, pOpener));
    platform::PumpMessages();
    EXPECT_TRUE(pChild->IsWindowVisible());
}

} // namespace
