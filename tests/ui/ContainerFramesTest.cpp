// The file frames as the frames that edit a part: a part shown with the
// window layer's frames installed opens in a frame that owns it; without
// them, or without a main window to open in, there is no frame and the
// part stays the caller's.
#include "FileFrameTestSupport.h"

#include "storage/EditorFrames.h"
#include "ui/ContainerFrames.h"

using namespace frametest;

namespace {

class ContainerFramesTest : public FileFrameTest {
protected:
    void TearDown() override
    {
        SetEditorFrames(nullptr);
        FileFrameTest::TearDown();
    }
};

TEST_F(ContainerFramesTest, AnEditablePartOpensInAFrameThatOwnsIt)
{
    InstallContainerFrames();
    CFramePart* pPart = NewPart(Path("framed.smp"));
    ASSERT_TRUE(pPart->IsValid());
    CContainer* pFrame = pPart->ShowEditor();
    ASSERT_NE(pFrame, nullptr);
    platform::PumpMessages();
    EXPECT_EQ(pFrame->GetObject(), pPart);
    EXPECT_TRUE(pFrame->OwnsObject());
    EXPECT_EQ(m_Services.open, std::vector<CContainer*>{pFrame});
    ASSERT_FALSE(pFrame->GetEditors().empty());
    // The part goes with its frame, and its file with it.
    EXPECT_EQ(m_pManager->GetOpenFileCount(), 1u);
    pFrame->DestroyWindow();
    platform::PumpMessages();
    EXPECT_TRUE(m_Services.open.empty());
    EXPECT_EQ(m_pManager->GetOpenFileCount(), 0u);
}

TEST_F(ContainerFramesTest, WithoutAFrameThePartStaysTheCallers)
{
    // Without the window layer's frames; with them but without a main
    // window to open in; a part only read.
    const struct {
        const char* name;
        bool bInstalled;
        bool bMainWindow;
        LONG nKind;
    } kCases[] = {
        {"no frames installed", false, true, Hub::ACCESS_WRITE},
        {"no main window", true, false, Hub::ACCESS_WRITE},
        {"read only", true, true, Hub::ACCESS_READ},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        SetEditorFrames(nullptr);
        if (c.bInstalled)
            InstallContainerFrames();
        if (!c.bMainWindow)
            m_Main.Close();
        WriteFile(Path("kept.smp"), kSampleCode, 7);
        auto pPart = std::make_unique<CFramePart>(m_pManager.get(), SpecOf(Path("kept.smp")), c.nKind, kSampleCode);
        ASSERT_TRUE(pPart->IsValid());
        EXPECT_EQ(pPart->ShowEditor(), nullptr);
        platform::PumpMessages();
        EXPECT_TRUE(m_Services.open.empty());
        // The part is whole and still holds its file.
        EXPECT_TRUE(pPart->IsValid());
        EXPECT_EQ(pPart->m_nValue, 7);
        EXPECT_EQ(m_pManager->GetOpenFileCount(), 1u);
        pPart.reset();
        EXPECT_EQ(m_pManager->GetOpenFileCount(), 0u);
        if (!c.bMainWindow) {
            ASSERT_NE(m_pMain = m_Main.Open({1000, 760}), nullptr);
        }
    }
}

} // namespace
