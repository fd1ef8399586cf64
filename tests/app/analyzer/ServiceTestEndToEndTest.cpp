// A service test from the unit's menu to its stored run result, on the
// demonstration analyzer, with time moved on by the test: the program in
// service mode, a test file whose script records a set four times, a data
// report (a table and a graph of the set) and a summary report (one
// variable, one sub-report); the run page's panes fill while the records
// arrive, and the finish leaves "<test>.ecd" beside the test with a page per
// printed report, numbered by its place in the list.
#include "AnalysisWorld.h"
#include "AnalyzerPeerWorld.h"

#include <fstream>
#include <iterator>

#include "core/Logger.h"
#include "core/SettingsFile.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/model/ReportTypeData.h"
#include "reportui/reportout/ReportFrame.h"
#include "scriptreports/ScrRptData.h"
#include "scriptreports/ScrRptGraph.h"
#include "scriptreports/ScrRptList.h"
#include "scriptreports/ScrRptSummary.h"
#include "scriptreports/ScrRptTable.h"
#include "sample/SampleLog.h"
#include "scriptreports/editors/ScrRptDataView.h"
#include "scriptreports/editors/ScrRptItemEditors.h"
#include "scriptreports/editors/ScrRptItemViews.h"
#include "scriptreports/editors/ScriptReportEditors.h"
#include "scripts/ScrAnlRecordSteps.h"
#include "scripts/ScrAnlScript.h"
#include "scripts/ScrAnlSteps.h"
#include "scripts/ScrInstrumentKind.h"
#include "scripts/ScrScriptEditing.h"
#include "scripts/ScrShowIf.h"
#include "servicetest/ScrAnalysisCond.h"
#include "servicetest/ScrCollectedData.h"
#include "servicetest/ScrRecordTableAccess.h"
#include "servicetest/ScrReportOpt.h"
#include "servicetest/ScrSample.h"
#include "servicetest/ScrSampleReports.h"
#include "servicetest/ServiceTestSamplesData.h"
#include "servicetest/editors/ServiceTestAnalysisState.h"
#include "servicetest/editors/ServiceTestController.h"
#include "servicetest/editors/ServiceTestRunView.h"
#include "servicetest/editors/ServiceTestWizard.h"

using namespace analyzertest;

namespace {

// Every report model the program puts out, as the report frames get it;
// the page titles and destinations are kept for the test.
struct SPutOut {
    CStr file;
    int nFormat = 0;
    std::vector<std::string> pages;
    int nTables = 0;   // on the first page
    int nGraphs = 0;
};

// Samples of any kind, the service tests' included.
class CAnySampleServices : public CReportingServices {
public:
    bool IsSample(const CCoordSubset& part) const override { return dynamic_cast<const CSampleBase*>(&part); }
};

class ServiceTestEndToEndTest : public AnalysisWorld {
protected:
    void SetUp() override
    {
        AnalysisWorld::SetUp();
        SetSampleFiles(&m_AnyServices);
        ProfileWriteStringIdx(CSettingsFile(MakePrivateSettingsFileSpec()), SETTINGS_PRIVATE,
                              CStr(u"StartServiceMode"), CStr(u"1"));
        m_pDefaults = std::make_unique<CDefaults>();
        ResetShowIfConditionCounts();
        InstallHaldenScriptKind();
        RegisterScriptSampleFactory(0);
        InstallScrRecordTableAccess();
        InstallScriptReportEditors();
        m_SampleServices.output = [this](void* pParent, CReportModel& model, const CReportDest& dest,
                                         const CFileSpec& file) {
            SPutOut out;
            out.file = dest.GetFileSpec().GetPath();
            out.nFormat = dest.GetFormat();
            for (std::size_t i = 0; i < model.GetPageCount(); ++i) {
                out.pages.push_back(model.GetPage(i)->GetTitle().ToUtf8());
                for (std::size_t k = 0; i == 0 && k < model.GetPage(i)->GetItemCount(); ++k) {
                    out.nTables += dynamic_cast<CReportTableData*>(model.GetPage(i)->GetItem(k)) != nullptr;
                    out.nGraphs += dynamic_cast<CReportGraphData*>(model.GetPage(i)->GetItem(k)) != nullptr;
                }
            }
            m_PutOut.push_back(out);
            ++m_AnyServices.nReports;
            OutputReportModelCopy(static_cast<CWnd*>(pParent), model, dest, file);
        };
    }
    void TearDown() override
    {
        AnalysisWorld::TearDown();
        m_pDefaults.reset();
        ProfileWriteStringIdx(CSettingsFile(MakePrivateSettingsFileSpec()), SETTINGS_PRIVATE,
                              CStr(u"StartServiceMode"), CStr(u"0"));
        ReleaseStepPrototypes();
    }

    // The test file: record "Pressures" from the start, then four times a
    // stored recording of "Stored" (three channels); the data report's
    // table (channels 0 and 1) and graph (channel 0) and the summary's
    // variable A (the mean of channel 0) over "Stored".
    CFileSpec MakeTest(const char* pszName = "LEAK0001.SVT")
    {
        std::filesystem::remove(halden::test::HomeFolder() / pszName);   // none left by an earlier test
        const CFileSpec spec((halden::test::HomeFolder() / pszName).u16string());
        CScrSample sample(0, m_pManager, spec, CSampleBase::MODE_EDIT, true);
        EXPECT_TRUE(sample.IsValid());
        CScrAnlScript& script = sample.GetConditions()->GetScript();
        auto pStart = std::make_unique<CScrAnlRecordStart>();
        pStart->GetRecordData().SetNameAndSelection(CStr(u"Pressures"), {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        pStart->RegisterRecordSet(script.GetRecordDataRegistry());
        EXPECT_TRUE(NScrScriptEditing::InsertStep(script, std::move(pStart), 0));
        auto pRepeat = std::make_unique<CScrAnlRepeatStart>();
        pRepeat->m_Count = UIScrRepeatCount(4);
        EXPECT_TRUE(NScrScriptEditing::InsertStep(script, std::move(pRepeat), 1));
        auto pStore = std::make_unique<CScrAnlStoreRecording>();
        pStore->GetRecordData().SetNameAndSelection(CStr(u"Stored"), {1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        pStore->RegisterRecordSet(script.GetRecordDataRegistry());
        EXPECT_TRUE(script.InsertStep(std::move(pStore), 2));

        CScrRptList& list = sample.GetReportOptions()->GetReportList();
        auto pData = std::make_unique<CScrRptData>(0);
        pData->SetTitle(CStr(u"Leak Check"));
        pData->SetRecordSetName(CStr(u"Stored"));
        auto pTable = std::make_unique<CScrRptTable>(0);
        pTable->SetColumn(0, CScrRptTable::COLUMN_CHANNEL, 0);
        pTable->SetColumn(1, CScrRptTable::COLUMN_CHANNEL, 1);
        for (int c = 2; c < CScrRptTable::kColumns; ++c)
            pTable->SetColumn(c, CScrRptTable::COLUMN_NONE, 0);
        std::unique_ptr<CScrRptItem> pItem(pTable.release());
        EXPECT_TRUE(pData->InsertItem(pItem, 0));
        auto pGraph = std::make_unique<CScrRptGraph>(0);
        pGraph->m_Channels[1] = 0;
        pItem.reset(pGraph.release());
        EXPECT_TRUE(pData->InsertItem(pItem, 1));
        std::unique_ptr<CScrRpt> pReport(pData.release());
        EXPECT_TRUE(list.InsertAt(pReport, list.GetCount()));

        auto pSummary = std::make_unique<CScrRptSummary>(0);
        pSummary->SetName(CStr(u"Leak Summary"));
        auto pVariable = pSummary->NewVariable();
        pVariable->SetName(CStr(u"A"));
        pVariable->SetLabel(CStr(u"A"));
        pVariable->SetRecordSetName(CStr(u"Stored"));
        pVariable->GetChoice1D().m_nChannel = 0;
        pVariable->SetStat1D(0);
        pVariable->SetShownInReport(true);
        pSummary->GetVariables().push_back(std::move(pVariable));
        auto pSub = pSummary->NewSubReport();
        pSub->SetName(CStr(u"Mean:"));
        pSub->SetFormula(CStr(u"A"));
        pSummary->GetSubReports().push_back(std::move(pSub));
        pReport.reset(pSummary.release());
        EXPECT_TRUE(list.InsertAt(pReport, list.GetCount()));
        EXPECT_NE(sample.SaveToFile(CFileSpec()), 0);
        return spec;
    }

    // The data report's table is shown if the analyzer is ready
    // (condition 0), its graph if it is not.
    static void ShowTableIfReady(CFileManager* pManager, const CFileSpec& spec)
    {
        CScrSample sample(0, pManager, spec, CSampleBase::MODE_EDIT, true);
        ASSERT_TRUE(sample.IsValid());
        auto* pData = dynamic_cast<CScrRptData*>(sample.GetReportOptions()->GetReportList().GetAt(0));
        ASSERT_NE(nullptr, pData);
        auto* pTable = dynamic_cast<CScrRptTable*>(pData->GetItem(0));
        auto* pGraph = dynamic_cast<CScrRptGraph*>(pData->GetItem(1));
        ASSERT_NE(nullptr, pTable);
        ASSERT_NE(nullptr, pGraph);
        CScrShowIfData ready(1);
        ready.SetAlwaysFlag(0);
        ready.SetState(0, CScrShowIfData::STATE_HOLDS);
        pTable->GetConditions() = ready;
        CScrShowIfData notReady(1);
        notReady.SetAlwaysFlag(0);
        notReady.SetState(0, CScrShowIfData::STATE_FAILS);
        pGraph->GetConditions() = notReady;
        ASSERT_NE(sample.SaveToFile(CFileSpec()), 0);
    }

    CAnySampleServices m_AnyServices;
    std::unique_ptr<CDefaults> m_pDefaults;
    std::vector<SPutOut> m_PutOut;
};

// The service-test window of the mode among the main window's windows.
CServiceTestController* FindServiceTest(const CMDIFrameWnd& main, int nMode)
{
    for (CMDIChildWnd* pChild : main.GetMDIChildren())
        if (auto* pFrame = dynamic_cast<CInstrumentSystemFrame*>(pChild); pFrame != nullptr)
            if (auto* pService = dynamic_cast<CServiceTestController*>(pFrame->GetController());
                pService != nullptr && pService->GetMode() == nMode)
                return pService;
    return nullptr;
}

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(ServiceTestEndToEndTest, ATestFromTheUnitMenuFillsItsPanesAndLeavesItsRunResult)
{
    world.MakeConfig(1, u"DEMO0001");
    StartAnalyzerUnits();
    ASSERT_EQ(setups.size(), 1u);
    ASSERT_TRUE(PumpUntil([&] { return setups[0]->IsStarted(); }, 400));
    CInstrumentSystemHalden* pSystem = setups[0]->GetSystem();
    ASSERT_NE(nullptr, pSystem);
    const CFileSpec spec = MakeTest();

    // The unit's service-test command (base 4000 + 7) opens the window on
    // its file selection.
    ASSERT_EQ(nullptr, FindServiceTest(*m_pMain, 0));
    m_MenuServer.Raise(m_pMain, EVT_MENU_COMMAND, 4007);
    platform::PumpMessages();
    CServiceTestController* pController = FindServiceTest(*m_pMain, 0);
    ASSERT_NE(nullptr, pController);
    EXPECT_EQ(pController->GetCommandId(), 4007u);
    EXPECT_TRUE(pController->IsCommandEnabled());
    ASSERT_NE(nullptr, pController->GetFrame());
    CServiceTestWizard* pWizard = pController->GetWizard();
    ASSERT_NE(nullptr, pWizard);
    ASSERT_EQ(pWizard->GetCurrentIndex(), 1);

    // The test file is chosen; no printed reports to a destination.
    pWizard->GetList()->LoadEntry(0, spec, 4, true);
    pWizard->SetListReady(true);
    pWizard->GetReportDest().SetReportFlag(0);
    pWizard->OnButtonEvent(1);
    platform::PumpMessages();
    ASSERT_EQ(pWizard->GetCurrentIndex(), 2);
    CServiceTestAnalysisState* pRun = pWizard->GetRunState();
    ASSERT_NE(nullptr, pRun);
    pController->GetFrame()->MoveWindow(0, 0, 900, 700);
    platform::PumpMessages();
    CServiceTestAnalysisStateView* pView = pRun->GetRunView();
    ASSERT_NE(nullptr, pView);
    ASSERT_EQ(pView->GetListedReports(), (std::vector<WORD>{0, 1}));

    // The data report's table above, its graph below.
    auto Table = [&]() -> CScrRptTableView* {
        auto* pPane = pView->GetBody() != nullptr
                          ? dynamic_cast<CScrRptDataView*>(pView->GetBody()->GetUpperPane())
                          : nullptr;
        return pPane != nullptr ? dynamic_cast<CScrRptTableView*>(pPane->GetEntryView()) : nullptr;
    };
    auto Graph = [&]() -> CScrRptGraphView* {
        auto* pPane = pView->GetBody() != nullptr
                          ? dynamic_cast<CScrRptDataView*>(pView->GetBody()->GetLowerPane())
                          : nullptr;
        return pPane != nullptr ? dynamic_cast<CScrRptGraphView*>(pPane->GetEntryView()) : nullptr;
    };
    auto Rows = [&]() -> std::size_t {
        CScrRptTableView* pTable = Table();
        const CDataSetColumn* pColumn = pTable != nullptr ? pTable->GetTable().GetColumn(0) : nullptr;
        return pColumn != nullptr ? pColumn->GetCount() : 0;
    };
    auto Points = [&]() -> std::size_t {
        CScrRptGraphView* pGraph = Graph();
        const CRSGraphCurveData* pCurve = pGraph != nullptr ? pGraph->GetGraph().GetCurve(0) : nullptr;
        return pCurve != nullptr && pCurve->GetXDataSet() != nullptr ? pCurve->GetXDataSet()->GetCount() : 0;
    };
    ASSERT_NE(nullptr, Table());
    ASSERT_NE(nullptr, Graph());
    EXPECT_EQ(Rows(), 0u);

    // While it runs, the panes follow the records as they arrive.
    ASSERT_TRUE(RunUntil([&] { return Rows() >= 2 || pRun->IsFinished(); }, 2000));
    ASSERT_FALSE(pRun->IsFinished());
    EXPECT_LT(Rows(), 4u);
    EXPECT_EQ(Points(), Rows());
    EXPECT_GE(Table()->GetFillCount(), 2);
    statetest::SavePicture(pController->GetFrame(), "servicetest_window_running.png");

    ASSERT_TRUE(RunUntil([&] { return pRun->IsFinished(); }, 4000));
    platform::PumpMessages();
    EXPECT_EQ(Rows(), 4u);
    EXPECT_EQ(Points(), 4u);

    // The stored test: done, with its four stored records.
    {
        CScrSample done(0, m_pManager, spec, CSampleBase::MODE_READ, true);
        ASSERT_TRUE(done.IsValid());
        EXPECT_EQ(done.GetStatus(), 1u);
        DWORD nRecords = 0;
        for (unsigned t = 0; t < 2; ++t)
            nRecords += done.GetCollectedData()->GetRecordTable(t).GetRecordCount();
        EXPECT_EQ(nRecords, 4u);
    }

    // The run result: one model to "<test>.ecd" with a page per report.
    const fs::path ecd = halden::test::HomeFolder() / "LEAK0001.ecd";
    ASSERT_EQ(m_PutOut.size(), 1u);
    EXPECT_EQ(m_PutOut[0].file.ToUtf8(), ecd.string());
    EXPECT_EQ(m_PutOut[0].nFormat, EXPORT_FILE_ECD);
    EXPECT_EQ(m_PutOut[0].pages, (std::vector<std::string>{"Leak Check - 1", "Leak Summary - 2"}));
    ASSERT_TRUE(fs::exists(ecd));
    const std::string text = ReadAll(ecd);
    std::size_t nLines = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        ++nLines;
    // The table's four rows of two values, then the summary's.
    EXPECT_GE(nLines, 4u) << text;
    EXPECT_NE(text.find('\t'), std::string::npos) << text;
    EXPECT_EQ(m_AnyServices.nReports, 1);
}

TEST_F(ServiceTestEndToEndTest, ShowIfItemsFollowTheUnitsConditionsAndTheLogLinesReachTheTestFile)
{
    world.MakeConfig(1, u"DEMO0001");
    StartAnalyzerUnits();
    ASSERT_EQ(setups.size(), 1u);
    ASSERT_TRUE(PumpUntil([&] { return setups[0]->IsStarted(); }, 400));
    CInstrumentSystemHalden* pSystem = setups[0]->GetSystem();
    ASSERT_NE(nullptr, pSystem);
    ASSERT_TRUE(pSystem->GetHaldenConfig()->IsInitialized());
    // The demonstration analyzer keeps a log, which the unit's log monitor
    // fetches.
    auto* pDemo = dynamic_cast<CDemoPhysicalHalden*>(setups[0]->GetPhysical());
    ASSERT_NE(nullptr, pDemo);
    pDemo->GetScriptSim().SetKeepsLog(true);
    const CFileSpec spec = MakeTest("READY001.SVT");
    ShowTableIfReady(m_pManager, spec);

    m_MenuServer.Raise(m_pMain, EVT_MENU_COMMAND, 4007);
    platform::PumpMessages();
    CServiceTestController* pController = FindServiceTest(*m_pMain, 0);
    ASSERT_NE(nullptr, pController);
    CServiceTestWizard* pWizard = pController->GetWizard();
    ASSERT_NE(nullptr, pWizard);

    // The analyzer's log lines of a run (message 5 at its start and end,
    // for log 0), as the test file's sample log of that run holds them.
    const std::string head = CStr(13375).ToUtf8().substr(0, 16);
    auto LogLines = [&](const CScrSample& test) {
        int n = 0;
        for (std::size_t i = 0; i < test.GetSampleLog()->GetCount(); ++i)
            n += test.GetSampleLog()->GetItem(i).GetText().ToUtf8().rfind(head, 0) == 0;
        return n;
    };

    std::vector<int> nRunLines;
    // One run; the run result's tables and graphs are counted.
    auto RunOnce = [&]() {
        ASSERT_EQ(pWizard->GetCurrentIndex(), 1);
        int nBefore = 0;
        {
            CScrSample stored(0, m_pManager, spec, CSampleBase::MODE_READ, true);
            ASSERT_TRUE(stored.IsValid());
            nBefore = LogLines(stored);
        }
        pWizard->GetList()->LoadEntry(0, spec, 4, true);
        pWizard->SetListReady(true);
        pWizard->GetReportDest().SetReportFlag(0);
        pWizard->OnButtonEvent(1);
        platform::PumpMessages();
        ASSERT_EQ(pWizard->GetCurrentIndex(), 2);
        CServiceTestAnalysisState* pRun = pWizard->GetRunState();
        ASSERT_NE(nullptr, pRun);
        const std::shared_ptr<CScrSample> pTest = pRun->GetTestFile();
        ASSERT_TRUE(pTest);
        ASSERT_TRUE(RunUntil([&] { return pRun->IsFinished(); }, 4000));
        platform::PumpMessages();
        nRunLines.push_back(LogLines(*pTest) - nBefore);
        pRun->OnButtonEvent1();   // back to the selection
        platform::PumpMessages();
    };
    RunOnce();
    ASSERT_EQ(m_PutOut.size(), 1u);
    EXPECT_GT(m_PutOut[0].nTables, 0);
    EXPECT_EQ(m_PutOut[0].nGraphs, 0);
    {
        CScrSample done(0, m_pManager, spec, CSampleBase::MODE_READ, true);
        ASSERT_TRUE(done.IsValid());
        EXPECT_EQ(done.GetCollectedData()->GetConditionOutcome(0), 1);
        EXPECT_GE(LogLines(done), 1);
    }

    // The unit is no longer ready: the next run shows the graph instead.
    pSystem->GetHaldenConfig()->SetInitialized(false);
    RunOnce();
    ASSERT_EQ(m_PutOut.size(), 2u);
    EXPECT_EQ(m_PutOut[1].nTables, 0);
    EXPECT_GT(m_PutOut[1].nGraphs, 0);
    CScrSample done(0, m_pManager, spec, CSampleBase::MODE_READ, true);
    ASSERT_TRUE(done.IsValid());
    EXPECT_EQ(done.GetCollectedData()->GetConditionOutcome(0), 0);
    EXPECT_GE(LogLines(done), 1);
    // Both runs' lines, start and end, reached the test file's log.
    EXPECT_EQ(nRunLines, (std::vector<int>{2, 2}));
}

// The run saves its test file after every packet: whenever the run has
// taken more records, the file on disk holds as many, and the finished
// file holds them all with its status; no save of the run was refused.
TEST_F(ServiceTestEndToEndTest, EverySaveOfARunReachesTheFileOnDisk)
{
    world.MakeConfig(1, u"DEMO0001");
    StartAnalyzerUnits();
    ASSERT_EQ(setups.size(), 1u);
    ASSERT_TRUE(PumpUntil([&] { return setups[0]->IsStarted(); }, 400));
    const CFileSpec spec = MakeTest("SAVES001.SVT");
    m_MenuServer.Raise(m_pMain, EVT_MENU_COMMAND, 4007);
    platform::PumpMessages();
    CServiceTestController* pController = FindServiceTest(*m_pMain, 0);
    ASSERT_NE(nullptr, pController);
    CServiceTestWizard* pWizard = pController->GetWizard();
    ASSERT_NE(nullptr, pWizard);
    pWizard->GetList()->LoadEntry(0, spec, 4, true);
    pWizard->SetListReady(true);
    pWizard->GetReportDest().SetReportFlag(0);
    pWizard->OnButtonEvent(1);
    platform::PumpMessages();
    CServiceTestAnalysisState* pRun = pWizard->GetRunState();
    ASSERT_NE(nullptr, pRun);
    const std::shared_ptr<CScrSample> pTest = pRun->GetTestFile();
    ASSERT_TRUE(pTest);

    auto Records = [](const CScrSample& test) {
        DWORD n = 0;
        for (unsigned t = 0; t < 2; ++t)
            n += test.GetCollectedData()->GetRecordTable(t).GetRecordCount();
        return n;
    };
    auto OnDisk = [&]() -> DWORD {
        CScrSample stored(0, m_pManager, spec, CSampleBase::MODE_READ, true);
        EXPECT_TRUE(stored.IsValid());
        EXPECT_FALSE(stored.HasReadFailure());
        return stored.IsValid() ? Records(stored) : 0;
    };
    const std::size_t nErrorsBefore = GetLogger()->GetQueue().size();
    std::vector<DWORD> seen;
    while (!pRun->IsFinished()) {
        const DWORD nBefore = Records(*pTest);
        ASSERT_TRUE(RunUntil([&] { return Records(*pTest) != nBefore || pRun->IsFinished(); }, 4000));
        if (Records(*pTest) == nBefore)
            continue;
        seen.push_back(Records(*pTest));
        EXPECT_EQ(OnDisk(), Records(*pTest)) << "after record " << Records(*pTest);
    }
    platform::PumpMessages();
    EXPECT_GE(seen.size(), 2u);
    EXPECT_EQ(OnDisk(), 4u);
    CScrSample done(0, m_pManager, spec, CSampleBase::MODE_READ, true);
    ASSERT_TRUE(done.IsValid());
    EXPECT_EQ(done.GetStatus(), 1u);
    for (std::size_t i = nErrorsBefore; i < GetLogger()->GetQueue().size(); ++i)
        EXPECT_EQ(GetLogger()->GetQueue()[i].ToUtf8().find("cannot be stored"), std::string::npos)
            << GetLogger()->GetQueue()[i].ToUtf8();
}

namespace {

using ServiceTestPeerTest = AnalyzerPeerWorld<ServiceTestEndToEndTest>;

} // namespace

// A service test from the unit's menu against the independent analyzer
// program over 127.0.0.1: its script runs on the analyzer, the records it
// stores reach the test file, and the report shows the item that is shown
// if the analyzer is ready (the table) and not the other one (the graph).
TEST_F(ServiceTestPeerTest, AnAnalyzerReadyTestShowsItsReadyItemAgainstTheAnalyzerProgram)
{
    StartPeer({"--scenario", "run"});
    GiveTheShippedFirmware(*peer);
    StartAnalyzerUnits();
    ASSERT_EQ(setups.size(), 1u);
    ASSERT_TRUE(RunUntil([&] { return setups[0]->IsStarted(); }));
    CInstrumentSystemHalden* pSystem = setups[0]->GetSystem();
    ASSERT_NE(nullptr, pSystem);
    ASSERT_TRUE(pSystem->GetHaldenConfig()->IsInitialized());
    const CFileSpec spec = MakeTest("PEER0001.SVT");
    ShowTableIfReady(m_pManager, spec);

    m_MenuServer.Raise(m_pMain, EVT_MENU_COMMAND, 4007);
    platform::PumpMessages();
    CServiceTestController* pController = FindServiceTest(*m_pMain, 0);
    ASSERT_NE(nullptr, pController);
    CServiceTestWizard* pWizard = pController->GetWizard();
    ASSERT_NE(nullptr, pWizard);
    pWizard->GetList()->LoadEntry(0, spec, 4, true);
    pWizard->SetListReady(true);
    pWizard->GetReportDest().SetReportFlag(0);
    pWizard->OnButtonEvent(1);
    platform::PumpMessages();
    ASSERT_EQ(pWizard->GetCurrentIndex(), 2);
    CServiceTestAnalysisState* pRun = pWizard->GetRunState();
    ASSERT_NE(nullptr, pRun);
    ASSERT_TRUE(RunUntil(
        [&] {
            platform::PumpMessages();
            return pRun->IsFinished();
        },
        120));
    platform::PumpMessages();
    // The analyzer had the script and the finish.
    EXPECT_FALSE(All("script ").empty());
    EXPECT_GE(Find("finished"), 0);

    CScrSample done(0, m_pManager, spec, CSampleBase::MODE_READ, true);
    ASSERT_TRUE(done.IsValid());
    EXPECT_EQ(done.GetStatus(), 1u);
    EXPECT_EQ(done.GetCollectedData()->GetConditionOutcome(0), 1);
    DWORD nRecords = 0;
    for (unsigned t = 0; t < 2; ++t)
        nRecords += done.GetCollectedData()->GetRecordTable(t).GetRecordCount();
    EXPECT_EQ(nRecords, 4u);
    ASSERT_EQ(m_PutOut.size(), 1u);
    EXPECT_GT(m_PutOut[0].nTables, 0);
    EXPECT_EQ(m_PutOut[0].nGraphs, 0);
}

} // namespace
