// The files of the demonstration analyzer's Quick Start: the window makes a
// new sample for each port; Finish without a start removes the ones nobody
// changed and keeps a sample the user saved meanwhile, as saved.
#include "AnalysisWorld.h"

#include "sample/GasAdsMethod.h"

using namespace analyzertest;

namespace {

using QuickStartFilesTest = AnalysisWorld;

struct SPortCase {
    const char* what;
    // What the user does with the port's sample before Finish.
    std::function<void(CGasAdsSample&)> act;
    bool bKept;
};

TEST_F(QuickStartFilesTest, FinishWithoutAStartRemovesOnlyTheSamplesNobodyChanged)
{
    world.MakeConfig(1, u"DEMO0004");
    // The default sample names and numbers the new samples.
    const fs::path folder = halden::test::FreshFolder();
    ASSERT_TRUE(m_pFiles->RegisterDefaultObject(
        new CGasAdsDefaultSample(m_pManager, CFileSpec((folder / "default.SMP").u16string()), 4)));
    StartAnalyzerUnits();
    ASSERT_EQ(setups.size(), 1u);
    ASSERT_TRUE(PumpUntil([&] { return setups[0]->IsStarted(); }, 400));
    CInstrumentSystemHalden* pSystem = setups[0]->GetSystem();
    ASSERT_NE(nullptr, pSystem);
    CAnalysisController* pController =
        CAnalysisWindowItem::Find(pSystem->GetControllers(), CAnalysisWizard::KIND_QUICK_START);
    ASSERT_NE(nullptr, pController);

    const SPortCase cases[] = {
        {"untouched", [](CGasAdsSample&) {}, false},
        // The port's Open, a new sample name, Save: the file as the user saved it.
        {"renamed and saved", [](CGasAdsSample& sample) {
             sample.SetDescription(CStr(u"saved by the user"));
             ASSERT_NE(0, sample.SaveToFile(CFileSpec()));
         }, true},
        // Changed in the window and not saved: nothing of the user's is on the disk.
        {"renamed, not saved", [](CGasAdsSample& sample) { sample.SetDescription(CStr(u"never saved")); }, false},
    };
    m_MenuServer.Raise(m_pMain, EVT_MENU_COMMAND, pController->GetCommandId());
    platform::PumpMessages();
    CAnalysisWizardNormal* pWizard = pController->GetWizard();
    ASSERT_NE(nullptr, pWizard);
    ASSERT_EQ(CAnalysisWizard::SUBSTATE_SELECT, pWizard->GetCurrentIndex());
    const auto pList = pWizard->GetSampleList();
    std::vector<fs::path> paths;
    std::vector<std::string> saved;
    for (int i = 0; i < 3; ++i) {
        const std::shared_ptr<CGasAdsSample> pSample = pList->GetGasSampleEntry(i);
        ASSERT_NE(nullptr, pSample) << i;
        paths.emplace_back(pSample->GetFileSpec().GetPath().ToFileSystem());
        ASSERT_TRUE(fs::is_regular_file(paths.back())) << paths.back();
        cases[i].act(*pSample);
        saved.push_back(halden::test::ReadFileText(paths.back()));
    }
    pWizard->OnButtonEvent(3);
    platform::PumpMessages();
    EXPECT_FALSE(pWizard->IsInSubState());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cases[i].bKept, fs::exists(paths[i])) << cases[i].what << ": " << paths[i];
        if (!cases[i].bKept || !fs::exists(paths[i]))
            continue;
        EXPECT_EQ(saved[static_cast<std::size_t>(i)], halden::test::ReadFileText(paths[i])) << cases[i].what;
        CGasAdsSample sample(m_pManager, CFileSpec(paths[i].u16string()), CSampleBase::MODE_READ);
        ASSERT_TRUE(sample.IsValid());
        EXPECT_EQ("saved by the user", sample.GetDescription().ToUtf8());
        fs::remove(paths[i]);
    }
}

} // namespace
