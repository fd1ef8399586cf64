// The information editor of a service test (form 1051): prompt 3 hidden,
// the short code and the load button disabled under state bits 7, the
// option fields bound, the load and save paths through the test file, and
// a picture.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/WindowTest.h"
#include "core/Logger.h"
#include "servicetest/ScrSampleInfo.h"
#include "servicetest/editors/ScrSmpInfoEditor.h"

using namespace wintest;

namespace {

// Exercises the information editor in a real window, over a sample held in memory and a double of
// the test file that records what it is asked. The fixture fills the sample before it builds the
// editor, so the controls show those values from the start. The double keeps each path handed to
// it and gives one switchable answer, so a test can make loading and saving fail without a disk.
// The first test reads the controls and their enabled state, the second the modified flag and the
// posted messages.
class CParts : public CScrTestFileParts {
public:
    bool ReplaceParts(const CFileSpec& spec) override
    {
        replaced.push_back(spec.GetPath().ToUtf8());
        return answer;
    }
    bool SaveAs(const CFileSpec& spec) override
    {
        saved.push_back(spec.GetPath().ToUtf8());
        return answer;
    }
    // The code stays the same after a success, so only the results of ReplaceParts and SaveAs tell
    // how a call ended.
    int GetLastFileError() const override { return 2; }
    // Shared by load and save: while it is false, both still record the path and then report
    // failure.
    bool answer = true;
    std::vector<std::string> replaced;
    std::vector<std::string> saved;
};

class ScrSmpInfoEditorTest : public EditorWindowTest {
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        m_pInfo = std::make_unique<CScrSampleInfo>(0, static_cast<CFileManager*>(nullptr));
        m_pInfo->m_PromptValue1 = CStr(u"Leak rate, port 2");
        m_pInfo->m_PromptValue2 = CStr(u"J. Doe");
        m_pInfo->m_ShortText = CStr(u"LR");
        m_pInfo->m_bOptionFlag = 1;
        m_pInfo->m_nOptionNumber = 30;
        // The editor keeps to raw pointers: TearDown destroys the window before it releases the
        // sample, and m_Parts lives as long as the fixture.
        m_pEditor = new CScrSmpInfoEditor(m_pInfo.get(), m_pTop, nullptr, &m_Parts);
        m_pEditor->MoveWindow(0, 0, 700, 420, TRUE);
        platform::PumpMessages();
    }
    void TearDown() override
    {
        if (m_pEditor != nullptr)
            m_pEditor->DestroyWindow();   // the view deletes itself
        // Messages still queued for the window are handled while the sample exists.
        platform::PumpMessages();
        m_pInfo.reset();
        EditorWindowTest::TearDown();
    }
    CWnd* Control(UINT nId) { return m_pEditor->GetDlgItem(static_cast<int>(nId)); }

    std::unique_ptr<CScrSampleInfo> m_pInfo;
    CScrSmpInfoEditor* m_pEditor = nullptr;
    CParts m_Parts;
};

TEST_F(ScrSmpInfoEditorTest, PromptThreeHiddenAndStateBitsDisableLoadAndCode)
{
    // Stops here if the form lacks the load button, which later lines dereference unchecked.
    ASSERT_NE(Control(IDC_SCR_LOAD_TEST), nullptr);
    EXPECT_FALSE(Control(IDC_PROMPT3_VALUE)->IsWindowVisible());
    EXPECT_FALSE(Control(IDC_PROMPT3_LABEL)->IsWindowVisible());
    EXPECT_TRUE(Control(IDC_SCR_SHORT_CODE)->IsWindowVisible());
    EXPECT_TRUE(Control(IDC_SCR_SHORT_CODE_LABEL)->IsWindowVisible());
    EXPECT_EQ(Trimmed(Control(IDC_PROMPT1_LABEL)->GetWindowText()), "Test");
    EXPECT_EQ(Trimmed(Control(IDC_SCR_SHORT_CODE)->GetWindowText()), "LR");
    EXPECT_EQ(Trimmed(Control(IDC_SCR_OPTION_NUMBER)->GetWindowText()), "30");
    EXPECT_TRUE(Control(IDC_SCR_LOAD_TEST)->IsWindowEnabled());
    SaveShot(m_pEditor, "ScrSmpInfoEditor1051.png");

    // Each of the three low bits alone must disable both controls, so a comparison with 7 as a
    // whole would fail for 1, 2 and 4.
    for (WORD bits : {1, 2, 4, 7}) {
        m_pEditor->ApplyFieldStateRules(bits, false);
        EXPECT_FALSE(Control(IDC_SCR_LOAD_TEST)->IsWindowEnabled()) << bits;
        EXPECT_FALSE(Control(IDC_SCR_SHORT_CODE)->IsWindowEnabled()) << bits;
        EXPECT_TRUE(Control(IDC_SCR_SAVE_TEST)->IsWindowEnabled()) << bits;
        EXPECT_TRUE(Control(IDC_SCR_OPTION_NUMBER)->IsWindowEnabled()) << bits;
    }
    // 8 & 7 is 0, so the same call must enable again what the loop disabled.
    m_pEditor->ApplyFieldStateRules(8, false);
    EXPECT_TRUE(Control(IDC_SCR_LOAD_TEST)->IsWindowEnabled());
    EXPECT_TRUE(Control(IDC_SCR_SHORT_CODE)->IsWindowEnabled());
}

TEST_F(ScrSmpInfoEditorTest, LoadAndSaveGoThroughTheTestFile)
{
    const auto pLog = AnsweringLogRecord(LOG_ANSWER_NO);
    ASSERT_TRUE(AttachLogUIDouble(pLog, "scrsmpinfo.LOG"));
    const CFileSpec other(CStr(u"/data/other.SVT"));
    m_pEditor->SetModified(false);
    EXPECT_TRUE(m_pEditor->LoadTestFrom(other));
    EXPECT_EQ(m_Parts.replaced, std::vector<std::string>{"/data/other.SVT"});
    EXPECT_TRUE(m_pEditor->IsModified());
    EXPECT_TRUE(pLog->posts.empty());

    m_Parts.answer = false;
    m_pEditor->SetModified(false);
    EXPECT_FALSE(m_pEditor->LoadTestFrom(other));
    EXPECT_FALSE(m_pEditor->IsModified());
    EXPECT_EQ(pLog->posts.size(), 1u);
    EXPECT_FALSE(m_pEditor->SaveTestAs(CFileSpec(CStr(u"/data/copy.SVT"))));
    // The flag was still clear after the refused load, so it is the failed save that sets it.
    EXPECT_TRUE(m_pEditor->IsModified());
    ASSERT_EQ(pLog->posts.size(), 2u);
    EXPECT_EQ(pLog->Last(), CStr(UINT(IDS_SCR_SAVE_FAILED)));
    m_Parts.answer = true;
    EXPECT_TRUE(m_pEditor->SaveTestAs(CFileSpec(CStr(u"/data/copy.SVT"))));
    // Two paths, because the refused save was recorded as well as the one that succeeded.
    EXPECT_EQ(m_Parts.saved.size(), 2u);
    GetLogger()->Detach();
}

} // namespace
