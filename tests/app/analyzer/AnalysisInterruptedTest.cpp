// An analysis on the demonstration analyzer whose program ends while the
// points are taken (the files left as a killed program leaves them), and
// the next start of the program: the user is told how many points the
// sample keeps, the sample keeps them as an analysis that ended early (or,
// without points, is as before the run), and nothing counts as running.
#include "AnalysisWorld.h"

#include <regex>

#include "core/RestartCounter.h"

using namespace analyzertest;

namespace {

using AnalysisInterruptedTest = AnalysisWorld;

// The bytes of a file, or empty.
std::string Bytes(const fs::path& path)
{
    return halden::test::ReadFileText(path);
}

// The sample log's text about the interruption, or empty.
std::string InterruptionText(const CGasAdsSample& sample)
{
    const CSampleLog* pLog = sample.GetSampleLog();
    for (std::size_t i = 0; pLog != nullptr && i < pLog->GetCount(); ++i) {
        const std::string text = pLog->GetItem(i).GetText().ToUtf8();
        if (text.find("was interrupted when the program ended") != std::string::npos)
            return text;
    }
    return {};
}

struct SKillCase {
    const char* what;
    // The rows the sample file holds (at least) when the program is killed.
    int nRowsAtKill;
};

TEST_F(AnalysisInterruptedTest, ARunEndedWithTheProgramKeepsItsPointsAsAnAnalysisThatEndedEarly)
{
    world.MakeConfig(1, u"DEMO0001");
    const SKillCase cases[] = {
        {"killed before the first point", 0},
        {"killed at the fourth point", 3},
    };
    for (const SKillCase& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // The unit folder, where the analysis window keeps its state:
            // without the state of the case before.
            const auto pConfig = CreateHaldenConfig(1);
            fs::create_directories(fs::path(pConfig->GetUnitFolder().GetPath().ToUtf8()));
            std::error_code ec;
            fs::remove(fs::path(pConfig->GetStatusFileSpec().GetPath().ToUtf8()), ec);
        }
        setups.clear();
        StartAnalyzerUnits();
        ASSERT_EQ(setups.size(), 1u);
        ASSERT_TRUE(PumpUntil([&] { return setups[0]->IsStarted(); }, 400));
        CInstrumentSystemHalden* pSystem = setups[0]->GetSystem();
        ASSERT_NE(nullptr, pSystem);
        pSystem->GetHaldenConfig()->SetFirstGasName(CStr(u"N2"));
        const CFileSpec spec = MakeSample(11, "Interrupted.SMP");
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
        ASSERT_EQ(CAnalysisWizard::SUBSTATE_RUN, pWizard->GetCurrentIndex())
            << pWizard->GetLastCheckErrors().ToUtf8();
        int nRows = -1;
        ASSERT_TRUE(RunUntil(
            [&] {
                CGasAdsSample sample(m_pManager, spec, 1);
                nRows = sample.IsValid() ? sample.GetGasAdsCollectedData()->GetRowCount() : -1;
                return nRows >= c.nRowsAtKill;
            },
            8000));
        // A fetch may bring two points at once.
        ASSERT_TRUE(c.nRowsAtKill == 0 ? nRows == 0 : nRows >= c.nRowsAtKill) << nRows;
        ASSERT_TRUE(IsRestartTaskActive());

        // The program is killed here: its files stay as they are now.
        const fs::path samplePath(spec.GetPath().ToUtf8());
        const std::string state = Bytes(stateFile);
        const std::string sampleBytes = Bytes(samplePath);
        const fs::file_time_type lastStored = fs::last_write_time(samplePath);
        ASSERT_FALSE(state.empty()) << stateFile;
        CloseAllUnits();
        Pump();
        platform::PumpMessages();
        halden::test::WriteFileText(stateFile, state);
        halden::test::WriteFileText(samplePath, sampleBytes);
        fs::last_write_time(samplePath, lastStored);
        DeleteRestartTaskCounter();
        posts.clear();

        {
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
            // The demonstration analyzer lost the run with the program: it is
            // not resumed, the user is told, and nothing counts as running.
            EXPECT_NE(CAnalysisWizard::SUBSTATE_RUN, pWizard->GetCurrentIndex());
            EXPECT_FALSE(IsRestartTaskActive());
            // The unit is busy only while its analysis window is open (in the
            // selection, when the window came back with the program).
            EXPECT_EQ(pWizard->IsInSubState(), pSystem->GetHaldenConfig()->IsBusy());
            CGasAdsSample sample(m_pManager, spec, 1);
            ASSERT_TRUE(sample.IsValid());
            const CGasAdsCollectedData& data = *sample.GetGasAdsCollectedData();
            const std::string told = InterruptionText(sample);
            std::smatch kept;
            if (c.nRowsAtKill == 0) {
                // Nothing measured: the status from before the run (a new
                // sample's), nothing to report.
                EXPECT_EQ(CAnalysisWizardNormal::kStatusNew, sample.GetStatus());
                EXPECT_EQ(0, data.GetRowCount());
                EXPECT_FALSE(sample.IsReportable());
                EXPECT_NE(std::string::npos, told.find("No point had been measured")) << told;
            } else {
                // The points kept: an analysis that ended early, ending when
                // the run last stored its data, reported as any other; the
                // text counts the points the file holds.
                EXPECT_EQ(CAnalysisRun::SAMPLE_ANALYSED, sample.GetStatus());
                EXPECT_EQ(nRows, data.GetRowCount());
                EXPECT_EQ(nRows, data.GetPointCount());
                EXPECT_TRUE(sample.IsReportable());
                const auto stored = std::chrono::duration_cast<std::chrono::seconds>(
                    std::chrono::file_clock::to_sys(lastStored).time_since_epoch());
                EXPECT_EQ(stored.count(), data.GetEndTime().GetTime());
                ASSERT_TRUE(std::regex_search(told, kept, std::regex("Its (\\d+) points measured so far are kept")))
                    << told;
                EXPECT_EQ(std::to_string(nRows), kept[1].str());
            }
            // The unit goes before the files' manager of this start.
            CloseAllUnits();
            Pump();
            platform::PumpMessages();
        }
        fs::remove(samplePath);
    }
}

} // namespace
