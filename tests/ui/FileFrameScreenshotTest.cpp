// Pictures of a file frame with two pages, the second page's tab in error
// and Save disabled, and of the question before a save under a new name.
// They go into the test's folder and, when HALDEN_SCREENSHOT_DIR names a
// folder, there too.
#include "FileFrameTestSupport.h"

#include <cstdlib>

#include "core/Format.h"
#include "platform/ui/TestHooks.h"
#include "support/Screenshot.h"
#include "ui/SaveAsMessageBox.h"
#include "ui/TabPanel.h"
#include "ui/ZVButtonField.h"

using namespace frametest;

namespace {

class FileFrameScreenshotTest : public FileFrameTest {
protected:
    void Save(CWnd* pWnd, const char* pszName)
    {
        EXPECT_GT(halden::test::ShotFileSize(halden::test::SaveShot(pWnd, pszName)), 1000u) << pszName;
    }
};

TEST_F(FileFrameScreenshotTest, FrameWithTwoPagesAndATabInError)
{
    WriteFile(Path("quartz sand.smp"), kSampleCode, 3);
    CFramePart* pPart = NewPart(Path("quartz sand.smp"));
    auto* pFrame = new CContainer(pPart, true);
    ASSERT_TRUE(pFrame->Create(CRect(10, 10, 560, 400)));
    pFrame->SelectEntry(1);
    platform::PumpMessages();
    ASSERT_EQ(pFrame->GetEditors().size(), 2u);
    auto* pSecond = static_cast<CFrameEditor*>(pFrame->GetEditors()[1]);
    pSecond->SetModified(true);
    pSecond->NameField()->SetError(false, 1, true);
    pFrame->SelectView(0, false);
    platform::PumpMessages();
    EXPECT_TRUE(pFrame->GetTabPanel()->IsTabMarked(1));
    EXPECT_FALSE(pFrame->GetSaveButton()->IsEnabled());
    EXPECT_TRUE(pFrame->GetCloseButton()->IsEnabled());
    Save(pFrame, "file_frame_tab_in_error.png");
}

TEST_F(FileFrameScreenshotTest, TheQuestionBeforeASaveUnderANewName)
{
    WriteFile(Path("other.smp"), kSampleCode, 3);
    CContainer* pFrame = OpenFrame(NewPart(Path("other.smp")));
    ASSERT_NE(pFrame, nullptr);
    const CStr message = MakeFormatFromId(CSaveAsMessageBox::IDD == 2236 ? 4721 : 0) % CStr(u"Korvo-9");
    bool bShown = false;
    platform::test::OnNextModalDialog([&](CDialog& dialog) {
        bShown = true;
        EXPECT_EQ(dialog.GetWindowText(), pFrame->GetTitleText().ToU16String());
        Save(&dialog, "save_as_question.png");
        platform::test::ClickControl(&dialog, IDCANCEL);
    });
    CSaveAsMessageBox box(pFrame, message, pFrame->GetTitleText());
    EXPECT_FALSE(box.RunModal());
    EXPECT_TRUE(bShown);
    EXPECT_NE(box.GetResult(), 0);
}

} // namespace
