// The file frames as the frames that edit a part: an editable part opens in
// a frame that owns it; without a main window to open in, for a part only
// read, or for a part edited only inside its owner's editors there is no
// frame and the part stays the caller's.
#include "FileFrameTestSupport.h"

#include "ui/ContainerFrames.h"

using namespace frametest;

namespace {

using ContainerFramesTest = FileFrameTest;

// A part edited only through its owner's editors.
class CInnerPart : public CFramePart {
public:
    using CFramePart::CFramePart;
    bool HasEditorFrame() const override { return false; }
};

TEST_F(ContainerFramesTest, AnEditablePartOpensInAFrameThatOwnsIt)
{
    CFramePart* pPart = NewPart(Path("framed.smp"));
    ASSERT_TRUE(pPart->IsValid());
    CContainer* pFrame = OpenEditorFrame(*pPart);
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
    // Without a main window to open in; a part only read; a part with no
    // frame of its own.
    const struct {
        const char* name;
        bool bMainWindow;
        LONG nKind;
        bool bInner;
    } kCases[] = {
        {"no main window", false, Hub::ACCESS_WRITE, false},
        {"read only", true, Hub::ACCESS_READ, false},
        {"edited inside its owner", true, Hub::ACCESS_WRITE, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        if (!c.bMainWindow)
            m_Main.Close();
        WriteFile(Path("kept.smp"), kSampleCode, 7);
        std::unique_ptr<CFramePart> pPart;
        if (c.bInner)
            pPart = std::make_unique<CInnerPart>(m_pManager.get(), SpecOf(Path("kept.smp")), c.nKind, kSampleCode);
        else
            pPart = std::make_unique<CFramePart>(m_pManager.get(), SpecOf(Path("kept.smp")), c.nKind, kSampleCode);
        ASSERT_TRUE(pPart->IsValid());
        EXPECT_EQ(OpenEditorFrame(*pPart), nullptr);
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
