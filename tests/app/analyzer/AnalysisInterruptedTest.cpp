// An analysis on the demonstration analyzer whose program ends while the
// points are taken (the files left as a killed program leaves them), and
// the next start of the program: the user is told, the sample's status says
// that it was not completed, and nothing counts as running.
#include "AnalysisWorld.h"

#include "core/RestartCounter.h"

using namespace analyzertest;

namespace {

using AnalysisInterruptedTest = AnalysisWorld;

// The bytes of a file, or empty.
std::string Bytes(const fs::path& path)
{
    return halden::test::ReadFileText(path);
}

TEST_F(AnalysisInterruptedTest, ARunEndedWithTheProgramIsToldAtTheNextStartAndTheSampleSaysSo)
{
    world.MakeConfig(1, u"DEMO0001");
    {
        // The unit folder, where the analysis window keeps its state.
        // The unit folder, where the analysis window keeps its state: without
        // the state of the tests before.
        const auto pConfig = CreateHaldenConfig(1);
        fs::create_directories(fs::path(pConfig->GetUnitFolder().GetPath().ToUtf8()));
        std::error_code ec;
        fs::remove(fs::path(pConfig->GetStatusFileSpec().GetPath().ToUtf8()), ec);
    }
    StartAnalyzerUnits();
    ASSERT_EQ(setups.size(), 1u);
    ASSERT_TRUE(PumpUntil([&] { return setups[0]->IsStarted(); }, 400));
    CInstrumentSystemHalden* pSystem = setups[0]->GetSystem();
    ASSERT_NE(nullptr, pSystem);
    pSystem->GetHaldenConfig()->SetFirstGasName(CStr(u"N2"));
    const CFileSpec spec = MakeSample(6, "Interrupted.SMP");
    const fs::path stateFile(pSystem->GetHaldenConfig()->GetStatusFileSpec().GetPath().ToUtf8());

    m_MenuServer.Raise(m_pMain, EVT_MENU_COMMAND, 4030);
    platform::PumpMessages();
    CAnalysisController* pController =
        CAnalysisWindowItem::Find(pSystem->GetControllers(), CAnalysisWizard::KIND_ANALYSIS);
    ASSERT_NE(nullptr, pController);
    CAnalysisWizardNormal* pWizard = pController->GetWizard();
    ASSERT_TRUE(pWizard->GetSampleList()->SetEntryFile(0, spec, true, false));
    pWizard->UpdateView();
    pWizard->OnButtonEvent(1);
    platform::PumpMessages();
    ASSERT_EQ(CAnalysisWizard::SUBSTATE_RUN, pWizard->GetCurrentIndex()) << pWizard->GetLastCheckErrors().ToUtf8();
    ASSERT_TRUE(RunUntil(
        [&] {
            CGasAdsSample sample(m_pManager, spec, 1);
            return sample.IsValid() && sample.GetGasAdsCollectedData()->GetRowCount() >= 1;
        },
        4000));
    ASSERT_TRUE(IsRestartTaskActive());

    // The program is killed here: its files stay as they are now.
    const fs::path samplePath(spec.GetPath().ToUtf8());
    const std::string state = Bytes(stateFile);
    const std::string sampleBytes = Bytes(samplePath);
    ASSERT_FALSE(state.empty()) << stateFile;
    CloseAllUnits();
    Pump();
    platform::PumpMessages();
    halden::test::WriteFileText(stateFile, state);
    halden::test::WriteFileText(samplePath, sampleBytes);
    DeleteRestartTaskCounter();
    posts.clear();

    // The next start, with the files read afresh as a new process does.
    CFileManager freshManager{CStr(u"HALDEN-1"), false};
    setups.clear();
    StartAnalyzerUnits();
    ASSERT_EQ(setups.size(), 1u);
    ASSERT_TRUE(PumpUntil([&] { return setups[0]->IsStarted(); }, 400));
    pSystem = setups[0]->GetSystem();
    ASSERT_NE(nullptr, pSystem);
    RunUntil([] { return false; }, 40);
    pController = CAnalysisWindowItem::Find(pSystem->GetControllers(), CAnalysisWizard::KIND_ANALYSIS);
    ASSERT_NE(nullptr, pController);
    pWizard = pController->GetWizard();
    ASSERT_NE(nullptr, pWizard);
    // The demonstration analyzer lost the run with the program: it is not
    // resumed, the user is told, and nothing counts as running.
    EXPECT_NE(CAnalysisWizard::SUBSTATE_RUN, pWizard->GetCurrentIndex());
    EXPECT_FALSE(IsRestartTaskActive());
    // The unit is busy only while its analysis window is open (in the
    // selection, when the window came back with the program).
    EXPECT_EQ(pWizard->IsInSubState(), pSystem->GetHaldenConfig()->IsBusy());
    CGasAdsSample sample(m_pManager, spec, 1);
    ASSERT_TRUE(sample.IsValid());
    // The status from before the run (a new sample's), and its log says why.
    EXPECT_EQ(CAnalysisWizardNormal::kStatusNew, sample.GetStatus());
    bool bTold = false;
    const CSampleLog* pLog = sample.GetSampleLog();
    ASSERT_NE(nullptr, pLog);
    for (std::size_t i = 0; i < pLog->GetCount(); ++i)
        bTold = bTold || pLog->GetItem(i).GetText().ToUtf8().find("was interrupted when the program ended") !=
                             std::string::npos;
    EXPECT_TRUE(bTold);
    EXPECT_GE(sample.GetGasAdsCollectedData()->GetRowCount(), 1);
    // The unit goes before the files' manager of this start.
    CloseAllUnits();
    Pump();
    platform::PumpMessages();
}

} // namespace
