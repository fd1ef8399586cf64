/*
 * Builds the surroundings an analysis window needs, on top of the fixture that starts the units,
 * and takes them down again. SetUp opens the main frame, registers the sample and report types and
 * hands the fixture's own service objects to the program through global setters. A test then
 * writes a sample file with MakeSample, starts the units itself and moves time on with RunUntil.
 * Reports pass through a callback that counts them before sending them to the real output.
 * TearDown closes the units first, while the services they may use are still set, and then clears
 * the globals.
 */
#pragma once
// The program around one unit's analysis windows in the tests: a main
// frame, the sample file system with its report types, the analysis
// windows installed, and time moved on by the test in steps of 50 ms.
#include "AnalyzerStartWorld.h"

#include <filesystem>

#include "analysis/editors/AnalysisController.h"
#include "analysiscond/GasAdsAnalysisCond.h"
#include "app/analyzer/AnalysisWindows.h"
#include "collecteddata/GasAdsCollectedData.h"
#include "core/Event.h"
#include "core/Format.h"
#include "gas/MassSpecTable.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Frame.h"
#include "platform/ui/TestHooks.h"
#include "reports/listing/IsothermReportRow.h"
#include "sample/GasAdsSample.h"
#include "sample/SampleLog.h"
#include "storage/CoordSubset.h"
#include "storage/FileManager.h"
#include "storage/SampleFiles.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportList.h"
#include "reports/framework/ReportOptions.h"
#include "reports/listing/IsothermReportType.h"
#include "reportui/graph/ReportGraphWin.h"
#include "reportui/reportout/ReportFrame.h"
#include "sample/SampleReportServicesTestUtil.h"
#include "sample/SampleReports.h"
#include "storage/FileSubsystem.h"
#include "support/MainWindow.h"
#include "ui/FrameServices.h"
#include "core/Defaults.h"
#include "diagnostics/DiagCounters.h"
#include "sim/DemoPhysicalHalden.h"
#include "status/DiagDataHalvik.h"
#include "status/Instrument.h"
#include "support/TestReportKinds.h"
#include "support/TestSupport.h"
#include "ui/statemachine/InstrumentControllerBase.h"
#include "ui/statemachine/WizzardButtonView.h"
#include "ui/statemachine/WizzardView.h"
#include "ui/statemachine/AnalysisStatePromptBase.h"
#include "ui/statemachine/WizardHeader.h"
#include "ui/statemachine/WindowTestSupport.h"
#include "analysis/editors/GasAnalysisStateView.h"
#include "reports/model/ReportGraphData.h"


namespace analyzertest {

namespace fs = std::filesystem;

// The samples of the analyses; the reports that reach the report output are
// counted.
class CReportingServices : public CSampleFiles {
public:
    // True for a CGasAdsSample or a class derived from it; the pointer from the cast turns into
    // the bool.
    bool IsSample(const CCoordSubset& part) const override { return dynamic_cast<const CGasAdsSample*>(&part); }
    int nReports = 0;
};

// Tests use this class under an alias as their fixture, so each test gets a fresh object with its
// own window, file subsystem and report count.
class AnalysisWorld : public AnalyzerStartTest {
protected:
    void SetUp() override
    {
        AnalyzerStartTest::SetUp();
        platform::EnsureWindowSystem();
        // Settings kept under the user's configuration folder go to the test's home folder
        // instead; the final 1 replaces a value already in the environment.
        setenv("XDG_CONFIG_HOME", (halden::test::HomeFolder() / "config").c_str(), 1);
        m_pMain = m_Main.Open({1000, 760});
        // A fatal failure here ends SetUp and skips the test body, but GoogleTest still calls
        // TearDown, which then meets members that were not set yet.
        ASSERT_NE(m_pMain, nullptr);
        CInstrumentControllerBase::SetMenuServer(&m_MenuServer);
        // The factories are registered on an emptied list, and TearDown empties it again, so that
        // none carries over from one test to the next.
        ClearObjectFactory();
        RegisterSampleFactories();
        m_pFiles = std::make_unique<CFileSubsystem>(CStr(u"HALDEN-1"));
        m_pManager = m_pFiles->GetFileManager();
        // The isotherm report reaches its destination through the program's
        // report output.
        InstallReportGraphWindow();
        InstallReportFrameList([](CWnd*, CWnd*) {}, [](CWnd*, CWnd*) {});
        // The lambda holds this fixture's address, so the services must be unset in TearDown
        // before the fixture goes.
        m_SampleServices.output = [this](void* pParent, CReportModel& model, const CReportDest& dest,
                                         const CFileSpec& file) {
            // Counted before the output runs, so the number tells how many reports were sent, not
            // how many files were written.
            ++m_Services.nReports;
            OutputReportModelCopy(static_cast<CWnd*>(pParent), model, dest, file);
        };
        SetSampleReportServices(&m_SampleServices);
        SetFrameServices(&m_Frames);
        SetSampleFiles(&m_Services);
        RegisterIsothermReportType();
        // The other kinds are stand-ins: the analyses print the isotherm.
        m_pKinds = std::make_unique<halden::test::CTestReportKinds>();
        CFileSpec folder;
        folder.SetDirectoryPath(CStr(halden::test::HomeFolder().u16string() + u"/"));
        ASSERT_TRUE(RegisterReportTypes(*m_pFiles, m_pManager, folder));
        // The real analysis windows.
        SetAnalysisControllerFactory(nullptr);
        platform::PumpMessages();
    }
    void TearDown() override
    {
        // Closing can leave messages behind, so both pumps run before the menu server, main frame
        // and services are taken away.
        CloseAllUnits();
        Pump();
        platform::PumpMessages();
        CInstrumentControllerBase::SetMenuServer(nullptr);
        m_Main.Close();
        SetFrameServices(nullptr);
        SetSampleFiles(nullptr);
        SetSampleReportServices(nullptr);
        CMassSpecTable::ReleaseTable();
        // The manager belongs to m_pFiles, so the borrowed pointer is cleared before its owner is
        // destroyed.
        m_pManager = nullptr;
        m_pFiles.reset();
        m_pKinds.reset();
        ClearObjectFactory();
        AnalyzerStartTest::TearDown();
    }
    // Moves time on in steps of 50 ms until the condition holds.
    template <typename F> bool RunUntil(F condition, int nSteps)
    {
        // The condition is tested before each step, so one that already holds moves no time, and
        // once more after the last step. A condition that stays false therefore moves time on by
        // nSteps times 50 ms: 40 steps give 2 seconds.
        for (int i = 0; i < nSteps; ++i) {
            if (condition())
                return true;
            Pump(1, 50);
            platform::PumpMessages();
        }
        return condition();
    }
    // A nitrogen sample at 77.35 K with pressure targets 0.1, 0.2, ...
    // (0.04, 0.08, ... above nine points).
    CFileSpec MakeSample(int nPoints = 3, const char* pszName = "N2-77K.SMP")
    {
        // Keeps the targets below 1, the saturation pressure: nine points end at 0.9, where a
        // tenth at the same step would reach 1.0. Eleven points at 0.04 end at 0.44.
        const double step = nPoints <= 9 ? 0.1 : 0.04;
        // A fresh file: one left by an earlier test in this process may
        // still be marked as being analysed.
        std::filesystem::remove(halden::test::HomeFolder() / pszName);
        const CFileSpec spec((halden::test::HomeFolder() / pszName).u16string());
        CGasAdsSample sample(m_pManager, spec, 4);
        // EXPECT and not ASSERT, because GoogleTest's fatal checks return without a value and this
        // function returns one.
        EXPECT_TRUE(sample.IsValid());
        CGasAdsAnalysisCond& cond = *sample.GetAnalysisCond();
        cond.SetIsoCollectType(CGasAdsAnalysisCond::COLLECT_BY_TABLE);
        cond.GetFreespace().m_eType = FREESPACE_MEASURED;
        cond.GetPressureTable().RemoveAll();
        for (int k = 0; k < nPoints; ++k)
            cond.GetPressureTable().Append(CPressureData(100.0 * (k + 1), step * (k + 1), 0.0, 0.0, 0));
        cond.GetAdsorptiveData().SetFormula(CStr(u"N2"));
        cond.GetAdsorptiveData().DosingModeRef() = CGasAdsAdsorptiveData::DOSING_FIRST;
        cond.GetBackf().m_bBackfill = 1;
        cond.GetBackf().m_bTermBackfill = 1;
        cond.GetBackf().m_strBackfillGas = CStr(u"N2");
        // Po and the bath temperature are entered, not measured, so the pressures a test expects
        // can be worked out beforehand: target 0.1 gives 76.
        cond.GetPoAndT().SetPoSelection(PO_ENTERED);
        cond.GetPoAndT().SetTemperatureMode(TEMP_ENTERED);
        cond.GetPoAndT().SetPo(760.0);
        cond.GetPoAndT().SetBathTemperature(77.35);
        sample.GetReportOptions()->SelectReport(RC_ISOTHERM);
        // The sample object goes when the function returns, so the caller has only the stored file
        // to work with, through the returned spec.
        EXPECT_NE(0, sample.SaveToFile(CFileSpec()));
        return spec;
    }

    // Declared before m_Main, which is constructed from it and so must also be destroyed first.
    CWinApp m_App;
    halden::test::CMainWindow m_Main{m_App};
    CMDIFrameWnd* m_pMain = nullptr;
    CEventServer m_MenuServer;
    std::unique_ptr<halden::test::CTestReportKinds> m_pKinds;
    std::unique_ptr<CFileSubsystem> m_pFiles;
    CFileManager* m_pManager = nullptr;
    CFrameServices m_Frames;
    CReportingServices m_Services;
    halden::test::CTestSampleReportServices m_SampleServices;
};

} // namespace analyzertest
