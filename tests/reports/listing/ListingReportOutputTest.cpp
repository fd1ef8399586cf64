// The listing reports as a user meets them, one row per report kind: data
// sets through the report type into a report model, shown in the program's
// report frame, written as PDF and text through the program's own writers
// and read back by poppler; the printed pages are kept as pictures.
//
//   Isotherm: the MCM-41 N2 77 K isotherm with both branches (the point
//   table and the five plots).
//   Manufacturing isotherm: a near-empty tube and an overlay (all four
//   graphs), each graph drawing its limit curves.
//   Summary: the MCM-41 isotherm's single-point area.
//   Options, sample log and validation: a saved sample file of measured
//   points, opened as the program opens it, with an entry in its log.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "IsothermPrintTestUtil.h"
#include "SummaryTestUtil.h"
#include "analysiscond/PressureTable.h"
#include "reports/framework/GAD.h"
#include "reports/framework/OverlayStyle.h"
#include "reports/framework/ReportList.h"
#include "reports/listing/ListingReportTypes.h"
#include "reports/listing/ManuIsothermReport.h"
#include "reports/model/ReportModel.h"
#include "reports/surface/BETReportType.h"
#include "reports/surface/LangmuirReportType.h"
#include "sample/ReportRunTestUtil.h"
#include "sample/SampleLog.h"

// After the program's record headers: Qt's keyword macros (signals) would
// rename their parameters.
#include <QColor>
#include <QImage>

#include "reportui/ReportOutputTest.h"

namespace {

// Pixels near the sample's curve colour.
int CurvePixels(const QImage& image)
{
    const COLORREF colour = GetOverlayColor(0);
    const int r = static_cast<int>(colour & 0xFF);
    const int g = static_cast<int>((colour >> 8) & 0xFF);
    const int b = static_cast<int>((colour >> 16) & 0xFF);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += std::abs(c.red() - r) < 40 && std::abs(c.green() - g) < 40 && std::abs(c.blue() - b) < 40;
        }
    return n;
}

// Pixels near the limit curves' blue.
int BluePixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.blue() > 200 && c.red() < 60 && c.green() < 60;
        }
    return n;
}

void PrintIsotherm(SReportOutputRun& run)
{
    struct SData {
        halden::test::CTaggedSample sample{u"/samples/MCM-41 N2 77K.SMP"};
        GADList list;
        std::unique_ptr<CIsothermReportType> type = halden::test::NewIsotherm();
    };
    auto data = std::make_shared<SData>();
    run.keep = data;
    CIsothermReportType& type = *data->type;
    type.m_ColumnFlags = {1, 1, 1};
    data->sample.m_strPrompt = CStr(u"MCM-41, N2 at 77 K");
    data->sample.m_aTags = {30, 1830};
    data->sample.m_aReadings = {761.25, 762.5};
    ASSERT_TRUE(data->list.Append(halden::test::McmSet(&data->sample)));
    ASSERT_EQ(type.Calculate(data->list), 1);
    ASSERT_EQ(type.GetSubReportCount(), 6);
    run.model = std::make_unique<CReportModel>();
    run.model->SetTitle(CStr(u"MCM-41 N2 77K.SMP"));
    ASSERT_NO_FATAL_FAILURE(PrintEverySubReport(type, *run.model, data->list));
    run.stem = "isotherm";

    // The last desorption point: p/p° 0.101..., 8.83 mmol/g.
    const std::vector<halden::test::SIsothermPoint> points = halden::test::ReadMeasuredIsotherm("MCM-41 N2 77K.json");
    char last[32];
    std::snprintf(last, sizeof last, "%.4f", points.back().q * 22.414);
    run.inText = {ResourceText(6679), last, "762.5" /* the second reading */, "30:30" /* its elapsed time */};
    run.inPdf = {last, "MCM-41, N2 at 77 K"};
    for (UINT id : {6679u, 9555u, 9556u, 20710u, 20712u, 20711u})
        run.inPdf.push_back(ResourceText(id));
    // Every plot draws the sample's curves; the report window shows the
    // linear plot.
    run.curvePixels = CurvePixels;
    run.nMinCurvePages = 5;
    run.nWindowPage = 1;
}

// A near-empty tube: the quantity stays within a few thousandths of a
// cm³ per gram, the apparent volume near 400 cm³.
GAD* TubeSet(double dOffset)
{
    auto* pSet = new GAD(nullptr);
    const double rel[] = {0.05, 0.1, 0.2, 0.3, 0.5, 0.7, 0.9, 0.99, 0.8, 0.6, 0.4, 0.2};
    for (int r = 0; r < 12; ++r) {
        const double p = rel[r];
        pSet->GetPoints().Append(CPressureData(760.0 * p, p, 400.0 * p + dOffset * p, 0.0, 0));
    }
    pSet->SetProperty(GAD::PROP_SAMPLE_MASS, 1.0);
    pSet->SetBranchCount(0, 8);
    pSet->SetBranchCount(1, 4);
    return pSet;
}

void PrintManuIsotherm(SReportOutputRun& run)
{
    struct SData {
        GADList list;
        std::unique_ptr<CManuIsotherm> type =
            std::make_unique<CManuIsotherm>(nullptr, CFileSpec(), 3, *FindReportKind(RC_MANU_ISOTHERM));
    };
    auto data = std::make_shared<SData>();
    run.keep = data;
    CManuIsotherm& type = *data->type;
    type.m_aGraphs = {1, 1, 1, 1};
    ASSERT_TRUE(data->list.Append(TubeSet(0.0)));
    ASSERT_TRUE(data->list.Append(TubeSet(0.4)));
    ASSERT_EQ(type.Calculate(data->list), 1);
    ASSERT_EQ(type.GetSubReportCount(), 4);
    run.model = std::make_unique<CReportModel>();
    run.model->SetTitle(CStr(u"tube.SMP"));
    ASSERT_NO_FATAL_FAILURE(PrintEverySubReport(type, *run.model, data->list));
    run.stem = "manu";
    run.bText = false;
    run.inPdf = {"Calibration Volume : 400.000"};
    for (UINT id : {8145u, 8146u, 8147u, 8148u})
        run.inPdf.push_back(ResourceText(id));
    run.nPages = 4;
    // Graphs 0, 1 and 3 draw blue limits; graph 2 has none, but the
    // overlay's palette colour there is blue too only from data set 2 on.
    run.curvePixels = BluePixels;
    run.nMinCurvePages = 3;
}

void PrintSummaryReport(SReportOutputRun& run)
{
    // The sample's report list holds the BET and Langmuir types the
    // summary takes its areas from.
    struct SData {
        SData()
        {
            prototypes.SetOwning(1);
            AddReportToList(prototypes, new CBETReportType(nullptr, CFileSpec(), 3, *FindReportKind(RC_BET)));
            AddReportToList(prototypes, new CLangmuir(nullptr, CFileSpec(), 3, *FindReportKind(RC_LANGMUIR)));
            sample.UseReportList(prototypes);
        }
        ReportList prototypes;
        halden::test::CIsoSample sample;
        GADList list;
        std::unique_ptr<CSummaryReport> type = halden::test::NewSummaryReport();
    };
    auto data = std::make_shared<SData>();
    run.keep = data;
    ASSERT_TRUE(data->list.Append(halden::test::McmSet(&data->sample)));
    data->list.GetAt(0)->SetProperty(GAD::PROP_DENSITY_CONVERSION, 0.0015468);
    ASSERT_EQ(data->type->Calculate(data->list), 1);
    ASSERT_EQ(data->type->GetSubReportCount(), 1);
    run.model = std::make_unique<CReportModel>();
    run.model->SetTitle(CStr(u"MCM-41 N2 77K.SMP"));
    ASSERT_NO_FATAL_FAILURE(PrintEverySubReport(*data->type, *run.model, data->list));
    run.stem = "summary";
    // The single-point area of the point nearest 0.3 (numpy over the
    // file's adsorption branch: 0.286422855 with 112.7782824 cm³/g, area
    // 350.27810803 m²/g), at the setting's pressure, under the summary's
    // section titles.
    run.inText = {ResourceText(7650), ResourceText(7651), "350.2781", "= 0.300000000"};
    run.inPdf = {ResourceText(7650), "350.2781", "= 0.300000000"};
    run.nPages = 1;
    run.nWindowPage = 0;
}

// A saved sample file of measured N2 77 K points whose report list holds
// the options, sample log and validation types, opened as the program
// opens it, a line in its log; the sample files' set-up taken back with it.
class CSampleListingRun : public reportrun::CReportRunTest {
public:
    CSampleListingRun() { SetUp(); }
    ~CSampleListingRun() override
    {
        list.RemoveAll();
        pSample.reset();
        TearDown();
    }
    void TestBody() override {}
    void Open()
    {
        auto* pList = new ReportList();
        pList->SetOwning(1);
        pList->Add(new COptionsReport(nullptr, CFileSpec(), 3, *FindReportKind(RC_OPTIONS)));
        pList->Add(new CSmpLogReport(nullptr, CFileSpec(), 3, *FindReportKind(RC_SAMPLE_LOG)));
        pList->Add(new CValidationReport(nullptr, CFileSpec(), 3, *FindReportKind(RC_VALIDATION)));
        ASSERT_TRUE(m_pFiles->RegisterFileTypeData(CCoordSubset::CODE_SAMPLE, pList));
        MakeMeasured("listed.SMP", {{0.1, 50.0}, {0.2, 60.0}, {0.3, 70.0}}, 0.5);
        pSample = CSampleFileTest::Open("listed.SMP", 3);
        ASSERT_TRUE(pSample->IsValid());
        pSample->SetDescription(CStr(u"Listed alumina"));
        pSample->GetSampleLog()->AddEntry(CDateTime(), CStr(u"weighed before the analysis"), 0);
        ASSERT_TRUE(list.Append(new GAD(pSample.get())));
    }
    CReportType& Type(WORD nCode)
    {
        auto* pType = dynamic_cast<CReportType*>(pSample->GetReportOptions()->GetReportList().FindByCode(nCode));
        EXPECT_NE(pType, nullptr) << nCode;
        return *pType;
    }
    std::unique_ptr<CGasAdsSample> pSample;
    GADList list;
};

// The sample's own type of the kind printed on one page.
void PrintSampleListing(SReportOutputRun& run, WORD nCode)
{
    auto data = std::make_shared<CSampleListingRun>();
    run.keep = data;
    ASSERT_NO_FATAL_FAILURE(data->Open());
    CReportType& type = data->Type(nCode);
    ASSERT_EQ(type.Calculate(data->list), 1);
    ASSERT_EQ(type.GetSubReportCount(), 1);
    run.model = std::make_unique<CReportModel>();
    run.model->SetTitle(CStr(u"listed.SMP"));
    ASSERT_NO_FATAL_FAILURE(PrintEverySubReport(type, *run.model, data->list));
    run.nMinPages = 1;
    run.nWindowPage = 0;
}

void PrintOptionsReport(SReportOutputRun& run)
{
    ASSERT_NO_FATAL_FAILURE(PrintSampleListing(run, RC_OPTIONS));
    run.stem = "options";
    run.inText = {"Listed alumina"};
    run.inPdf = {"Listed alumina"};
}

void PrintSampleLogReport(SReportOutputRun& run)
{
    ASSERT_NO_FATAL_FAILURE(PrintSampleListing(run, RC_SAMPLE_LOG));
    run.stem = "sample-log";
    run.inText = {"weighed before the analysis"};
    run.inPdf = {"weighed before the analysis"};
}

void PrintValidationReport(SReportOutputRun& run)
{
    ASSERT_NO_FATAL_FAILURE(PrintSampleListing(run, RC_VALIDATION));
    run.stem = "validation";
    run.inText = {ResourceText(9950)};
    run.inPdf = {ResourceText(9950)};
}

const std::vector<SReportOutputCase> kListingRows = {
    {"Summary", {RC_SUMMARY}, PrintSummaryReport},
    {"Isotherm", {RC_ISOTHERM}, PrintIsotherm},
    {"Options", {RC_OPTIONS}, PrintOptionsReport},
    {"SampleLog", {RC_SAMPLE_LOG}, PrintSampleLogReport},
    {"Validation", {RC_VALIDATION}, PrintValidationReport},
    {"ManufacturingIsotherm", {RC_MANU_ISOTHERM}, PrintManuIsotherm},
};

TEST_P(ReportOutputTable, IsWrittenAsTheUserMeetsIt) { RunReportOutput(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Listing, ReportOutputTable, ::testing::ValuesIn(kListingRows), ReportOutputName);

TEST(ReportOutputTables, ListingHoldsItsKinds) { ExpectReportOutputTableCovers("Listing", kListingRows); }

} // namespace
