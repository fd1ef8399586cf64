// The service test's one-entry run list: entry 1 is never touched, a new
// name chosen in the chooser becomes an empty test file at once, a missing
// or foreign file leaves the entry empty with its message, the stop mark,
// and the change message to the main window.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>


#include "RunListTestSupport.h"
#include "core/Defaults.h"
#include "scripts/ScrInstrumentKind.h"
#include "servicetest/ScrSample.h"
#include "servicetest/ServiceTestSamplesData.h"

using namespace runlist;

namespace {

// Drives the one-entry list through loading, browsing and its defaults, and watches what comes
// out: the entry itself, the logged errors and the messages to the main window. CPostedMessages
// takes the main window's place and appends each posted message number to a vector that the
// fixture owns, so it has to be uninstalled before that vector goes. The chooser is m_Frames: a
// test puts the answer into m_Chosen, calls BrowseForEntries, and finds the question that was
// asked in m_Choices.
class CPostedMessages : public CMainWindowServices {
public:
    explicit CPostedMessages(std::vector<UINT>* pPosted) : m_pPosted(pPosted) {}
    void CheckMenuItem(UINT, bool) override {}
    void PostMainWindowMessage(UINT nMessage, std::uintptr_t, std::intptr_t) override { m_pPosted->push_back(nMessage); }
    bool SetMainWindowTimer(UINT, UINT) override { return false; }
    void KillMainWindowTimer(UINT) override {}
    void SetRestrictedMenus(bool) override {}
    bool EditGridOptions(SGridOptions&) override { return false; }
    bool ServiceModePasswordPrompt(const CStr&) override { return false; }
    bool RunOptionsPassword(int) override { return false; }

private:
    std::vector<UINT>* m_pPosted;
};

class ServiceTestSamplesDataTest : public CRunListTest {
protected:
    void SetUp() override
    {
        CRunListTest::SetUp();
        InstallHaldenScriptKind();
        RegisterScriptSampleFactory(0);
        SetMainWindowServices(std::make_unique<CPostedMessages>(&m_Messages));
    }
    void TearDown() override
    {
        // Taken out first, because the installed object holds a plain pointer to m_Messages, which
        // dies with the fixture.
        SetMainWindowServices(nullptr);
        ReleaseStepPrototypes();
        CRunListTest::TearDown();
    }
    // Leaves a valid empty test on disk. The sample is a local, so no object of this helper still
    // stands for the file when a list loads it.
    void MakeTest(const std::string& name)
    {
        CScrSample sample(0, m_pManager.get(), Spec(name), CSampleBase::MODE_EDIT, true);
        ASSERT_TRUE(sample.IsValid());
        // An empty file spec saves under the name the sample was made with.
        ASSERT_NE(sample.SaveToFile(CFileSpec()), 0);
    }

    CFramesDouble m_Frames;
    std::vector<UINT> m_Messages;
};

TEST_F(ServiceTestSamplesDataTest, OneEntryWithTheServiceTestMasksAndTheWizardsCode)
{
    CServiceTestSamplesData list(1058, 0);
    EXPECT_EQ(list.GetEntryCount(), 1);
    EXPECT_TRUE(list.IsSingleEntry());
    EXPECT_EQ(list.GetCurrentEntry(), 0);
    EXPECT_EQ(list.GetNotReadyMask(), 1u);
    // 8 is also the status that a newly made test reports once it is in the entry, so the list
    // accepts its own new files.
    EXPECT_EQ(list.GetAcceptedStatusMask(), 8u);
    EXPECT_EQ(list.GetDataCode(), 1058);
    EXPECT_FALSE(list.IsStopMarked());
}

TEST_F(ServiceTestSamplesDataTest, EveryOperationOnEntryOneDoesNothing)
{
    MakeTest("a.SVT");
    CServiceTestSamplesData list(1055, 0);
    // The file exists and the chooser has an answer ready, so each refusal below can only come
    // from the index 1.
    m_Frames.m_Chosen = {Spec("a.SVT")};
    EXPECT_FALSE(list.BrowseForEntries(1, false));
    EXPECT_TRUE(m_Frames.m_Choices.empty());
    list.LoadEntry(1, Spec("a.SVT"), 4, true);
    EXPECT_FALSE(list.SetEntryFile(1, Spec("a.SVT"), true, true));
    list.SetRunStatus(1, 3);
    EXPECT_EQ(list.GetRunStatus(1), 0);
    EXPECT_EQ(list.GetTestSample(1), nullptr);
    EXPECT_TRUE(list.GetEntryFile(1).IsEmpty());
    EXPECT_EQ(list.CountLoadedEntries(), 0);
    EXPECT_TRUE(m_Messages.empty());
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ServiceTestSamplesDataTest, BrowsingToANewNameCreatesAnEmptyTestFileAtOnce)
{
    CServiceTestSamplesData list(1055, 0);
    // Without this check the later test for the file's existence would not show that browsing made
    // it.
    ASSERT_FALSE(fs::exists(Path("new.SVT")));
    m_Frames.m_Chosen = {Spec("new.SVT")};
    ASSERT_TRUE(list.BrowseForEntries(0, false));
    ASSERT_EQ(m_Frames.m_Choices.size(), 1u);
    const SRunListChoice& choice = m_Frames.m_Choices[0];
    EXPECT_EQ(choice.nPreset, 3u);
    EXPECT_EQ(choice.nCaptionId, 4420u);
    EXPECT_EQ(choice.strMask.ToUtf8(), "*.SVT");
    EXPECT_EQ(choice.nAcceptedStatus, 8u);
    EXPECT_FALSE(choice.bSeveral);
    EXPECT_TRUE(fs::exists(Path("new.SVT")));
    ASSERT_NE(list.GetTestSample(0), nullptr);
    EXPECT_EQ(list.GetTestSample(0)->GetStatus(), 8u);
    EXPECT_EQ(list.GetEntryFile(0), Spec("new.SVT"));
    EXPECT_TRUE(list.IsReady());
    // Creating the file and loading it count as one change, with one message. The braces hold one
    // element of value 1425, not a length.
    EXPECT_EQ(m_Messages, std::vector<UINT>{1425});

    // The file is a service test that opens again.
    CScrSample again(0, m_pManager.get(), Spec("new.SVT"), 3, true);
    EXPECT_TRUE(again.IsValid());
}

TEST_F(ServiceTestSamplesDataTest, EachChangeAndACancelledChooserPostOrNot)
{
    MakeTest("a.SVT");
    MakeTest("b.SVT");
    CServiceTestSamplesData list(1055, 0);
    // m_Chosen is still empty, which the chooser double answers as a cancel.
    EXPECT_FALSE(list.BrowseForEntries(0, false));   // cancelled
    EXPECT_TRUE(m_Messages.empty());
    m_Frames.m_Chosen = {Spec("a.SVT")};
    ASSERT_TRUE(list.BrowseForEntries(0, false));
    m_Frames.m_Chosen = {Spec("b.SVT")};
    // Browsing replaces a file the entry already holds, which LoadEntry does not do.
    ASSERT_TRUE(list.BrowseForEntries(0, false));
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(m_Messages, (std::vector<UINT>{1425, 1425}));
    EXPECT_EQ(list.GetEntryFile(0), Spec("b.SVT"));
}

TEST_F(ServiceTestSamplesDataTest, AMissingFileThatMustExistPosts3615AndLeavesTheEntryEmpty)
{
    CServiceTestSamplesData list(1055, 0);
    // A loaded name is treated differently from a browsed one: with true as the last argument a
    // missing file is an error, and no empty test is made in its place.
    list.LoadEntry(0, Spec("gone.SVT"), 4, true);
    EXPECT_EQ(list.GetTestSample(0), nullptr);
    EXPECT_TRUE(list.GetEntryFile(0).IsEmpty());
    EXPECT_FALSE(fs::exists(Path("gone.SVT")));
    EXPECT_EQ(Errors(), std::vector<std::string>{Text(3615, Spec("gone.SVT").GetFileName())});
}

TEST_F(ServiceTestSamplesDataTest, AFileThatIsNoTestPosts3605AndASampleGivesNoTestSample)
{
    {
        // The inner block closes the stream, so the bytes are on disk before the list opens the
        // file.
        std::ofstream junk(Path("junk.SVT"), std::ios::binary);
        junk << "not a data file of this program";
    }
    CServiceTestSamplesData list(1055, 0);
    list.LoadEntry(0, Spec("junk.SVT"), 4, true);
    EXPECT_EQ(list.GetTestSample(0), nullptr);
    EXPECT_TRUE(list.GetEntryFile(0).IsEmpty());
    const std::vector<std::string> messages = Posted(LOG_KIND_MESSAGE);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_NE(std::find(messages.begin(), messages.end(), Text(3605, Spec("junk.SVT").GetName())), messages.end());

    MakeSample("s.SMP", "a sample");

    // An entry that holds a sample object answers no test sample either.
    list.SetSample(0, std::shared_ptr<CSampleBase>(Open("s.SMP").release()));
    ASSERT_NE(list.GetSampleEntry(0), nullptr);
    EXPECT_EQ(list.GetTestSample(0), nullptr);
}

TEST_F(ServiceTestSamplesDataTest, AnEntryThatHoldsAFileIsNotLoadedAgain)
{
    MakeTest("a.SVT");
    MakeTest("b.SVT");
    CServiceTestSamplesData list(1055, 0);
    list.LoadEntry(0, Spec("a.SVT"), 4, true);
    // Holding this reference keeps the first object alive, so a later object cannot get its
    // address and make the comparisons pass by chance.
    const std::shared_ptr<CScrSample> pFirst = list.GetTestSample(0);
    ASSERT_NE(pFirst, nullptr);
    list.LoadEntry(0, Spec("b.SVT"), 4, true);
    EXPECT_EQ(list.GetTestSample(0), pFirst);
    // An empty name does not clear the entry either.
    list.LoadEntry(0, CFileSpec(), 4, true);
    EXPECT_EQ(list.GetTestSample(0), pFirst);
}

TEST_F(ServiceTestSamplesDataTest, TheStopMarkIsClearedByTheDefaults)
{
    CServiceTestSamplesData list(1059, 1);
    EXPECT_EQ(list.GetInstrumentKind(), 1);
    list.SetStopMark(true);
    EXPECT_TRUE(list.IsStopMarked());
    // The mark is also reached through the base class, and clearing it there must show in the
    // derived list.
    CRunSampleList& header = list;
    header.SetStopMark(false);
    EXPECT_FALSE(list.IsStopMarked());
    list.SetStopMark(true);
    list.SetDefaults();
    EXPECT_FALSE(list.IsStopMarked());
}

} // namespace
