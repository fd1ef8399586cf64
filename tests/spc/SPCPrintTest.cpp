// A process-control report run: the idle-time print job from the table to
// the output, its pages, and the write-back decision before it starts.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "core/ParallelQueue.h"
#include "reports/model/RSGraphAxisData.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTypeData.h"
#include "spc/SPCData.h"
#include "spc/SPCPrint.h"
#include "spc/SPCReport.h"
#include "spc/SPCTestUtil.h"
#include "storage/FileManager.h"
#include "core/UnitTables.h"
#include "support/SurfaceAreaTestSupport.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using spctest::ListOf;

// Holds what the output sink received, so a test can look at the finished model after the job has
// given it away. The 99 in destKind matches none of the kinds the tests expect, so a 0 there can
// only come from a real output call.
struct SOutputSeen {
    int outputs = 0;
    std::unique_ptr<CReportModel> model;
    WORD destKind = 99;
    CFileSpec spec;
    std::vector<std::string> errors;
};

class SPCPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pManager = std::make_unique<CFileManager>(CStr(u"HALDEN-1"), false);
        m_Folder = halden::test::FreshFolder();
        m_Data = CFileSpec(CStr::FromUtf8((m_Folder / "SPC_DATA.dat").string()));
        // The first maker built after a reset becomes the registered one, so the reset has to come
        // before m_pMaker is built.
        CMakeSPCData::ResetRegistration();
        m_pMaker = std::make_unique<CRirOveMakeSPCData>();
        // The sink has three callbacks: one takes ownership of the finished model, one collects
        // error texts, and one names the folder in which the report file is placed. They capture
        // this fixture by pointer.
        SetSPCOutputSink({[this](std::unique_ptr<CReportModel> model, const CReportDest& dest, const CFileSpec& spec) {
                              ++m_Seen.outputs;
                              m_Seen.model = std::move(model);
                              m_Seen.destKind = dest.GetKind();
                              m_Seen.spec = spec;
                          },
                          [this](const CStr& text) { m_Seen.errors.push_back(text.ToUtf8()); },
                          [this] { return CStr::FromUtf8(m_Folder.string()); }});
    }
    void TearDown() override
    {
        // The callbacks point into this fixture, which is destroyed after the test, so they are
        // removed before anything else is torn down.
        SetSPCOutputSink({});
        m_pMaker.reset();
        CMakeSPCData::ResetRegistration();
        m_pManager.reset();
    }

    // Five clean samples with a BET area (108) and a density-based value
    // (146) each, an hour apart.
    std::vector<CFileSpec> MakeSamples(int count)
    {
        // The first five values have the mean 19/5 = 3.8, the figure that the control chart test
        // checks its centre line against.
        const double area[] = {2, 4, 4, 4, 5};
        std::vector<CFileSpec> files;
        for (int i = 0; i < count; ++i) {
            const CFileSpec spec(CStr::FromUtf8((m_Folder / ("s" + std::to_string(i) + ".SMP")).string()));
            CBaseSPCData data(m_pManager.get(), spec);
            data.SetDate(1700000000 + 3600 * i);
            data.AddItem(CRirOveSPCVariable(108, 760.0, 0.0), area[i % 5]);
            data.AddItem(CRirOveSPCVariable(146, 760.0, 0.0), 10.0 + i);
            // A record marked clean that holds values does not count as dirty, so an unforced run
            // can use these numbers as stored.
            EXPECT_TRUE(data.MarkClean());
            files.push_back(spec);
        }
        return files;
    }

    // Builds a control report with variables on graphs 0 and 2 only. Graph 1 stays without one,
    // which is why the finished page has two charts and not three. Centre and limit lines are set
    // on graph 0 alone, so the second chart shows what a graph without lines looks like.
    std::unique_ptr<CSPCControl> MakeControl(std::vector<CFileSpec> files)
    {
        auto report = std::make_unique<CSPCControl>(m_pManager.get(), m_Data, ListOf({108, 146}));
        report->GetGraph(0).SetVariable(CRirOveSPCVariable(108, 760.0, 0.0));
        report->GetGraph(0).m_nCenter = CControlGraph::kCenterMean;
        report->GetGraph(0).m_nLimit = CControlGraph::kLimitSigma;
        report->GetGraph(2).SetVariable(CRirOveSPCVariable(146, 760.0, 0.0));
        report->GetSampleList().SetFiles(std::move(files));
        return report;
    }

    // Runs the queue dry; the number of idle calls.
    static int Drain(CParallelQueue& queue)
    {
        int steps = 0;
        // The cap turns a job that never finishes into a failed expectation instead of a hanging
        // test run.
        while (!queue.IsEmpty() && steps < 1000) {
            queue.Idle();
            ++steps;
        }
        return steps;
    }

    // Samples and reports get this manager as a bare pointer, so it has to outlive them. The
    // queues are locals of the test bodies and are gone before TearDown releases it.
    std::unique_ptr<CFileManager> m_pManager;
    std::unique_ptr<CRirOveMakeSPCData> m_pMaker;
    fs::path m_Folder;
    CFileSpec m_Data;
    SOutputSeen m_Seen;
};

// Picks the graphs out of a page's mixed items and keeps their order. The pointers still belong to
// the page, so they are good only while the model lives.
std::vector<CReportGraphData*> GraphsOf(const CReportTypeData& page)
{
    std::vector<CReportGraphData*> graphs;
    for (std::size_t i = 0; i < page.GetItemCount(); ++i)
        if (auto* pGraph = dynamic_cast<CReportGraphData*>(page.GetItem(i)))
            graphs.push_back(pGraph);
    return graphs;
}

TEST_F(SPCPrintTest, ControlChartOfTwoVariablesOverFiveFiles)
{
    auto report = MakeControl(MakeSamples(5));
    report->m_bPrintTable = 1;
    // The title is read now because the report is moved into the job two lines further on.
    const CStr reportTitle = report->GetReportTitle();
    CParallelQueue queue(PARALLEL_PRIORITY_4);
    ASSERT_TRUE(queue.AddFunction(new CSPCPrint(std::move(report), std::make_unique<CReportModel>())));
    Drain(queue);
    ASSERT_EQ(m_Seen.outputs, 1);
    EXPECT_TRUE(m_Seen.errors.empty());
    EXPECT_EQ(m_Seen.destKind, 0);
    EXPECT_EQ(m_Seen.model->GetTitle().ToUtf8(), "SPC Report - " + reportTitle.ToUtf8());
    // The folder of this path is the one returned by the sink's third callback.
    EXPECT_EQ(m_Seen.spec.GetFileName().ToUtf8(), "SPCReport.SMP");
    EXPECT_EQ(fs::path(m_Seen.spec.GetPath().ToUtf8()).parent_path(), m_Folder);

    // The charts come first and the value table gets a page of its own, which is there because
    // m_bPrintTable is set. Without that flag the model has one page.
    ASSERT_EQ(m_Seen.model->GetPageCount(), 2u);
    const CReportTypeData& page1 = *m_Seen.model->GetPage(0);
    EXPECT_EQ(page1.GetTitle().ToUtf8(), CStr(4656u).ToUtf8());
    const std::vector<CReportGraphData*> charts = GraphsOf(page1);
    ASSERT_EQ(charts.size(), 2u);
    // Two charts on a page get a height of 325 each, half of the 650 that the single regression
    // graph gets.
    for (CReportGraphData* pChart : charts)
        EXPECT_EQ(pChart->GetRect().bottom - pChart->GetRect().top, 325);
    // The first chart: five points at 1 to 5 on an axis of 0 to 6, the mean
    // and both 3-sigma limits as overlays.
    ASSERT_EQ(charts[0]->GetCurveCount(), 1u);
    const CDataSetColumn* pX = charts[0]->GetCurve(0)->GetXDataSet();
    ASSERT_NE(pX, nullptr);
    EXPECT_EQ(pX->GetCount(), 5u);
    const CRSGraphAxisData* pXAxis = charts[0]->GetAxis(CReportGraphData::kXAxis);
    ASSERT_NE(pXAxis, nullptr);
    ASSERT_EQ(charts[0]->GetOverlayCount(), 3u);
    EXPECT_NEAR(charts[0]->GetOverlay(0)->Evaluate(3.0), 3.8, 1e-12);
    // The deviation divides by n - 1. The squares are 3.24 for the 2, 0.04 for each of the three
    // 4s and 1.44 for the 5, together 4.8. Over 4 that is 1.2, with a root of about 1.095, so the
    // limits lie near 7.09 and 0.51.
    const double deviation = std::sqrt(((2 - 3.8) * (2 - 3.8) + 3 * 0.04 + 1.44) / 4.0);
    EXPECT_NEAR(charts[0]->GetOverlay(1)->Evaluate(1.0), 3.8 + 3 * deviation, 1e-9);
    EXPECT_NEAR(charts[0]->GetOverlay(2)->Evaluate(1.0), 3.8 - 3 * deviation, 1e-9);
    // The third graph has no lines set.
    EXPECT_EQ(charts[1]->GetOverlayCount(), 0u);

    const CReportTypeData& page2 = *m_Seen.model->GetPage(1);
    EXPECT_EQ(page2.GetTitle().ToUtf8(), reportTitle.ToUtf8());
    int tables = 0;
    for (std::size_t i = 0; i < page2.GetItemCount(); ++i)
        tables += dynamic_cast<CReportTableData*>(page2.GetItem(i)) != nullptr;
    EXPECT_EQ(tables, 1);
}

TEST_F(SPCPrintTest, StatesInOrderWithoutTheValueTable)
{
    auto report = MakeControl(MakeSamples(2));
    auto* pJob = new CSPCPrint(std::move(report), std::make_unique<CReportModel>());
    std::vector<int> states;
    CInteruptFunc* pNext = pJob;
    // Steps the job by hand, without a queue. The state is read before the step, so pJob is not
    // touched again once a step has returned null. With the value table off, the run goes from
    // state 3 straight to 6.
    while (pNext != nullptr) {
        states.push_back(pJob->GetState());
        pNext = pJob->Step();
        ASSERT_TRUE(pNext == nullptr || pNext == pJob);
    }
    // State 1 runs the table job: start, two files, sort, end.
    EXPECT_EQ(states, (std::vector<int>{0, 1, 1, 1, 1, 1, 2, 3, 6}));
    ASSERT_EQ(m_Seen.outputs, 1);
    EXPECT_EQ(m_Seen.model->GetPageCount(), 1u);
}

TEST_F(SPCPrintTest, PrinterAndFileOutputCarryTheReportTitle)
{
    auto report = MakeControl(MakeSamples(1));
    report->GetDest().SetKind(1);
    CParallelQueue queue(PARALLEL_PRIORITY_4);
    queue.AddFunction(new CSPCPrint(std::move(report), std::make_unique<CReportModel>()));
    Drain(queue);
    ASSERT_EQ(m_Seen.outputs, 1);
    EXPECT_EQ(m_Seen.destKind, 1);
    // For kind 1 the model title is string 4656 alone. The "SPC Report - " prefix with the
    // report's own title is what kind 0 gets.
    EXPECT_EQ(m_Seen.model->GetTitle().ToUtf8(), CStr(4656u).ToUtf8());
}

TEST_F(SPCPrintTest, MissingFolderGivesTheErrorAndNoOutput)
{
    // The subfolder "gone" is never created, so the sample's folder does not exist when the job
    // runs.
    auto report = MakeControl({CFileSpec(CStr::FromUtf8((m_Folder / "gone" / "s.SMP").string()))});
    CParallelQueue queue(PARALLEL_PRIORITY_4);
    queue.AddFunction(new CSPCPrint(std::move(report), std::make_unique<CReportModel>()));
    Drain(queue);
    EXPECT_EQ(m_Seen.outputs, 0);
    ASSERT_EQ(m_Seen.errors.size(), 1u);
    EXPECT_NE(m_Seen.errors[0].find((m_Folder / "gone").string()), std::string::npos) << m_Seen.errors[0];

    // All samples with none analysed in the folder: the error names no folder.
    m_Seen.errors.clear();
    auto all = MakeControl({});
    all->GetSampleList().SetAllSamples(true);
    queue.AddFunction(new CSPCPrint(std::move(all), std::make_unique<CReportModel>()));
    Drain(queue);
    EXPECT_EQ(m_Seen.outputs, 0);
    ASSERT_EQ(m_Seen.errors.size(), 1u);
}

TEST_F(SPCPrintTest, RegressionGraphWithItsLineAndLabels)
{
    // The particle sizes (146) in ångström, as stored.
    halden::test::CActiveUnitScope angstrom(SmallLength_T::Instance(), 1);
    auto report = std::make_unique<CSPCRegression>(m_pManager.get(), m_Data, ListOf({108, 146}));
    report->m_bLabelPoints = 1;
    // Entry 0 supplies x and entry 1 supplies y, so the sizes 10, 11, 12 pair with the areas 2, 4,
    // 4.
    report->GetEntry(0).SetVariable(CRirOveSPCVariable(146, 760.0, 0.0));
    report->GetEntry(1).SetVariable(CRirOveSPCVariable(108, 760.0, 0.0));
    report->GetSampleList().SetFiles(MakeSamples(3));
    CParallelQueue queue(PARALLEL_PRIORITY_4);
    queue.AddFunction(new CSPCPrint(std::move(report), std::make_unique<CReportModel>()));
    Drain(queue);
    ASSERT_EQ(m_Seen.outputs, 1);
    const std::vector<CReportGraphData*> graphs = GraphsOf(*m_Seen.model->GetPage(0));
    ASSERT_EQ(graphs.size(), 1u);
    EXPECT_EQ(graphs[0]->GetRect().bottom - graphs[0]->GetRect().top, 650);
    ASSERT_EQ(graphs[0]->GetOverlayCount(), 1u);
    // (10, 2), (11, 4), (12, 4): slope 1, intercept -23/3.
    EXPECT_NEAR(graphs[0]->GetOverlay(0)->Evaluate(10.0), 7.0 / 3.0, 1e-9);
    // The line passes through the means (11, 10/3). The products of the deviations sum to 4/3 + 0
    // + 2/3 = 2 and the squares in x to 2, which gives the slope 1.
    EXPECT_NEAR(graphs[0]->GetOverlay(0)->Evaluate(12.0), 13.0 / 3.0, 1e-9);
}

TEST_F(SPCPrintTest, WriteBackDecidedBeforeTheJobIsQueued)
{
    // A map stands in for the settings store. A missing key reads as the caller's fallback, and an
    // empty map proves that nothing was written.
    std::map<std::string, std::string> keys;
    int asked = 0;
    SSPCWriteBackSettings settings{
        [&](const char* key, int fallback) { return keys.count(key) ? std::stoi(keys[key]) : fallback; },
        [&](const char* key, const char* value) { keys[key] = value; },
        [&](WORD& doNotAsk) {
            ++asked;
            doNotAsk = 1;
            return true;
        }};
    CParallelQueue queue(PARALLEL_PRIORITY_4);
    // Recalculate-all off: nothing asked or written.
    ASSERT_TRUE(PrintSPCReports(MakeControl(MakeSamples(1)), queue, settings));
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(keys.empty());
    Drain(queue);
    EXPECT_EQ(m_Seen.outputs, 1);

    auto report = MakeControl(MakeSamples(1));
    report->m_bRecalculateAll = 1;
    ASSERT_TRUE(PrintSPCReports(std::move(report), queue, settings));
    // The question is asked and its answer stored inside PrintSPCReports, before the queue has run
    // a single step. The stored ask flag is the inverse of the dialog's: doNotAsk = 1 becomes "0",
    // while the answer true becomes "1" under WriteSPCRecalc.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(keys["AskAboutSPCWrite"], "0");
    EXPECT_EQ(keys["WriteSPCRecalc"], "1");
    Drain(queue);
    EXPECT_EQ(m_Seen.outputs, 2);

    // A cancelled dialog queues nothing.
    const bool queued = GenerateSPCReport(m_pManager.get(), m_Data, 1, ListOf({108}),
                                          [](CSPCReport&) { return false; }, queue, settings);
    EXPECT_FALSE(queued);
    EXPECT_TRUE(queue.IsEmpty());
    int edited = 0;
    // Kind 0 builds a control report, which the edit callback confirms by its cast. Returning true
    // from the callback is what lets the job be queued.
    EXPECT_TRUE(GenerateSPCReport(
        m_pManager.get(), m_Data, 0, ListOf({108}),
        [&](CSPCReport& r) {
            ++edited;
            EXPECT_NE(dynamic_cast<CSPCControl*>(&r), nullptr);
            return true;
        },
        queue, settings));
    EXPECT_EQ(edited, 1);
    EXPECT_FALSE(queue.IsEmpty());
    // Runs the queued job while the manager and the sink it uses still exist.
    Drain(queue);
}

} // namespace
