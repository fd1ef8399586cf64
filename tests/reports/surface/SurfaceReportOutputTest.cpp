// The surface-area reports as a user meets them, one row per report kind:
// measured isotherms through the report type into a report model, shown in
// the program's report frame, written as PDF and text through the program's
// own writers and read back by poppler; the printed pages are kept as
// pictures.
//
//   BET: the MCM-41 N2 77 K isotherm gives its area.
//   Langmuir: a 27-point N2 77 K isotherm of the shape of UiO-66(Zr).
//   Temkin and Freundlich: the n-butane isotherm of an activated carbon at
//   298 K through both types into one model.
//   alpha-s: the SiO2 isotherm as its own standard curve gives its area.
//   f-ratio: the MCM-41 isotherm against itself as reference has ratio 1.
//   t-plot: the MCM-41 isotherm with the BET area entered.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "reports/framework/GAD.h"
#include "reports/model/ReportModel.h"
#include "reports/surface/AlphaSReportType.h"
#include "reports/surface/BETReportType.h"
#include "reports/surface/FPlotReportType.h"
#include "reports/surface/FreundlichReportType.h"
#include "reports/surface/LangmuirReportType.h"
#include "reports/surface/TPlotReportType.h"
#include "reports/surface/TemkinReportType.h"
#include "reportui/ReportOutputTest.h"
#include "support/SurfaceAreaTestSupport.h"
#include "LangmuirTestData.h"

namespace {

// What a row keeps alive while its report is shown: the sample, its data
// sets and the report types (destroyed in the reverse order).
template <class... Types>
struct SSurfaceRun {
    SSurfaceRun(const char16_t* path, const char16_t* prompt) : sample(path, prompt) {}
    halden::test::CPointSample sample;
    GADList list;
    std::tuple<std::unique_ptr<Types>...> types;
};

template <class T>
std::unique_ptr<T> NewOfKind(WORD code)
{
    return std::make_unique<T>(nullptr, CFileSpec(), 3, *FindReportKind(code));
}

std::unique_ptr<CReportModel> NewModel(const char16_t* title)
{
    auto model = std::make_unique<CReportModel>();
    model->SetTitle(CStr(title));
    return model;
}

void PrintBET(SReportOutputRun& run)
{
    auto data = std::make_shared<SSurfaceRun<CBETReportType>>(u"/samples/MCM-41 N2 77K.SMP", u"MCM-41, N2 at 77 K");
    run.keep = data;
    auto& type = std::get<0>(data->types) = NewOfKind<CBETReportType>(RC_BET);
    type->SetFitRange(0.05, 0.20);
    type->SetOption(CBETReportType::OPT_ISOTHERM_PLOT, 1);
    ASSERT_TRUE(data->list.Append(halden::test::NewMeasuredSet("MCM-41 N2 77K.json", false, &data->sample)));
    ASSERT_EQ(type->Calculate(data->list), 1);
    ASSERT_EQ(type->GetSubReportCount(), 3);
    run.model = NewModel(u"MCM-41 N2 77K.SMP");
    ASSERT_NO_FATAL_FAILURE(PrintEverySubReport(*type, *run.model, data->list));
    run.stem = "bet";
    run.inText = {"361.731", "111.28", ResourceText(6220)};
    run.inPdf = {"361.731", ResourceText(6252), ResourceText(6253), "MCM-41, N2 at 77 K"};
    // Both plots draw the sample's red curve; the report window shows the
    // BET plot.
    run.nPages = 3;
    run.curvePages = {2, 3};
    run.nWindowPage = 1;
    run.bWindowCurve = true;
}

void PrintLangmuir(SReportOutputRun& run)
{
    auto data = std::make_shared<SSurfaceRun<CLangmuir>>(u"/samples/UiO-66 N2 77K.SMP", u"UiO-66(Zr), N2 at 77 K");
    run.keep = data;
    auto& type = std::get<0>(data->types) = NewOfKind<CLangmuir>(RC_LANGMUIR);
    type->SetFitRange(38.0, 228.0);
    type->m_wIsothermPlot = 1;
    std::vector<double> p;
    std::vector<double> q;
    for (const auto& [pressure, quantity] : halden::test::kUiO66) {
        p.push_back(pressure);
        q.push_back(quantity);
    }
    GAD* pSet = halden::test::NewAbsolutePointSet(p, q, 77.35, &data->sample);
    pSet->SetProperty(GAD::PROP_CROSS_SECTION, 0.162);
    ASSERT_TRUE(data->list.Append(pSet));
    ASSERT_EQ(type->Calculate(data->list), 1);
    ASSERT_EQ(type->GetSubReportCount(), 3);
    run.model = NewModel(u"UiO-66 N2 77K.SMP");
    ASSERT_NO_FATAL_FAILURE(PrintEverySubReport(*type, *run.model, data->list));
    run.stem = "langmuir";
    // Area, K, Vm and r as the results table prints them.
    run.inText = {"1367.2", "0.558983", "314.11", "0.999998", ResourceText(6100)};
    run.inPdf = {"1367.2", ResourceText(6132), ResourceText(6133), "UiO-66(Zr), N2 at 77 K"};
    run.nPages = 3;
    run.curvePages = {2, 3};
    run.nWindowPage = 1;
}

void PrintTemkinFreundlich(SReportOutputRun& run)
{
    auto data = std::make_shared<SSurfaceRun<CTemkin, CFreundlich>>(u"/samples/BAX 1500 C4H10 298K.SMP",
                                                                     u"BAX 1500, n-butane at 298 K");
    run.keep = data;
    auto& temkin = std::get<0>(data->types) = NewOfKind<CTemkin>(RC_TEMKIN);
    auto& freundlich = std::get<1>(data->types) = NewOfKind<CFreundlich>(RC_FREUNDLICH);
    temkin->m_wIsothermPlot = 1;
    freundlich->m_wIsothermPlot = 1;
    std::vector<double> p;
    std::vector<double> q;
    halden::test::ReadAbsoluteIsotherm("BAX 1500 C4H10 298K.json", 1000.0, p, q);
    ASSERT_TRUE(data->list.Append(halden::test::NewAbsolutePointSet(p, q, 298.15, &data->sample)));
    ASSERT_EQ(temkin->Calculate(data->list), 1);
    ASSERT_EQ(freundlich->Calculate(data->list), 1);
    run.model = NewModel(u"BAX 1500 C4H10 298K.SMP");
    ASSERT_NO_FATAL_FAILURE(PrintEverySubReport(*temkin, *run.model, data->list));
    ASSERT_NO_FATAL_FAILURE(PrintEverySubReport(*freundlich, *run.model, data->list));
    ASSERT_EQ(run.model->GetPageCount(), 6u);
    run.stem = "temkin-freundlich";
    // H = 0.0483327 kJ/mol per cm³/g STP, K = 0.1629 1/mmHg; n = 2.2854,
    // K = 15.2868 cm³/g STP.
    run.inText = {"0.048333", "0.1629", "2.2854", "15.2868"};
    run.inPdf = {"0.048333", "15.2868"};
    for (UINT id : {9162u, 9163u, 9213u, 9132u, 9133u, 9156u})
        run.inPdf.push_back(ResourceText(id));
    // The plots (all but each type's first page) draw the sample's red curve.
    run.nMinPages = 6;
    run.curvePages = {2, 3, 5, 6};
    run.nWindowPage = 1;
    run.bWindowCurve = true;
}

void PrintAlphaS(SReportOutputRun& run)
{
    auto data = std::make_shared<SSurfaceRun<CAlphaSReportType>>(u"/samples/SiO2 N2 77K.SMP", u"SiO2, N2 at 77 K");
    run.keep = data;
    ASSERT_TRUE(data->list.Append(halden::test::NewMeasuredSet("SiO2 N2 77K.json", true, &data->sample)));
    // The isotherm as its own standard curve, normalised at p/p° 0.4.
    const CPressureTable& rows = data->list.GetAt(0)->GetPoints();
    WORD k = 0;
    while (k < rows.GetCount() && rows.GetRow(k).GetValue(1) < 0.4)
        ++k;
    ASSERT_TRUE(k > 0 && k < rows.GetCount());
    const double p0 = rows.GetRow(k - 1).GetValue(1);
    const double q0 = rows.GetRow(k - 1).GetValue(3);
    const double q04 = q0 + (0.4 - p0) / (rows.GetRow(k).GetValue(1) - p0) * (rows.GetRow(k).GetValue(3) - q0);
    auto& type = std::get<0>(data->types) = NewOfKind<CAlphaSReportType>(RC_ALPHA_S);
    type->ReferenceCurve().RemoveAll();
    for (WORD i = 0; i < rows.GetCount(); ++i)
        type->ReferenceCurve().Append(CZVPoint(rows.GetRow(i).GetValue(1), rows.GetRow(i).GetValue(3) / q04));
    type->ReferenceName() = CStr(u"SiO2 standard");
    type->ReferenceArea().SetStoredValue(216.56);
    type->SetFitRange(0.2, 1.2);
    ASSERT_EQ(type->Calculate(data->list), 1);
    ASSERT_EQ(type->GetSubReportCount(), 2);
    run.model = NewModel(u"alpha-s-report");
    ASSERT_NO_FATAL_FAILURE(PrintEverySubReport(*type, *run.model, data->list));
    run.bText = false;
    run.stem = "alpha-s";
    run.inPdf = {"216.56", "SiO2 standard", ResourceText(9220), "SiO2, N2 at 77 K"};
    run.nMinPages = 2;
    // The micropore volume is a liquid volume per gram.
    run.check = [](CRSysView*, const std::string&, const std::string& pdfText) {
        const std::size_t micropore = pdfText.find(ResourceText(23245));
        ASSERT_NE(micropore, std::string::npos) << pdfText;
        const std::string row = pdfText.substr(micropore, pdfText.find('\n', micropore) - micropore);
        EXPECT_NE(row.find("cm³/g"), std::string::npos) << row;
        EXPECT_EQ(row.find("STP"), std::string::npos) << row;
    };
}

void PrintFRatio(SReportOutputRun& run)
{
    auto data = std::make_shared<SSurfaceRun<CFPlot>>(u"/samples/MCM-41 N2 77K.SMP", u"MCM-41, N2 at 77 K");
    run.keep = data;
    ASSERT_TRUE(data->list.Append(halden::test::NewMeasuredSet("MCM-41 N2 77K.json", false, &data->sample)));
    // The isotherm as its own reference sample.
    auto& type = std::get<0>(data->types) = NewOfKind<CFPlot>(RC_FRATIO);
    const CPressureTable& rows = data->list.GetAt(0)->GetPoints();
    type->GetReferenceTable().RemoveAll();
    for (WORD i = 0; i < rows.GetCount(); ++i)
        type->GetReferenceTable().Append(CZVPoint(rows.GetRow(i).GetValue(1), rows.GetRow(i).GetValue(3)));
    type->SetReferenceFile(CFileSpec(u"/samples/MCM-41 reference.SMP"));
    ASSERT_EQ(type->Calculate(data->list), 1);
    ASSERT_EQ(type->GetSubReportCount(), 2);
    run.model = NewModel(u"f-ratio-report");
    ASSERT_NO_FATAL_FAILURE(PrintEverySubReport(*type, *run.model, data->list));
    run.bText = false;
    run.stem = "f-ratio";
    run.inPdf = {"1.0000", "/samples/MCM-41 reference.SMP", ResourceText(9254)};
    run.nMinPages = 2;
}

void PrintTPlot(SReportOutputRun& run)
{
    auto data = std::make_shared<SSurfaceRun<TPlot>>(u"/samples/MCM-41 N2 77K.SMP", u"MCM-41, N2 at 77 K");
    run.keep = data;
    auto& type = std::get<0>(data->types) = NewOfKind<TPlot>(RC_TPLOT);
    type->AreaSource() = TPLOT_AREA_ENTERED;
    type->SetEnteredArea(358.718);
    GAD* pSet = halden::test::NewMeasuredSet("MCM-41 N2 77K.json", false, &data->sample);
    pSet->SetProperty(GAD::PROP_DENSITY_CONVERSION, 0.0015468);
    ASSERT_TRUE(data->list.Append(pSet));
    ASSERT_EQ(type->Calculate(data->list), 1);
    const STPlotResult& result = type->GetResult(0);
    ASSERT_TRUE(result.valid);
    const int nSubReports = type->GetSubReportCount();
    ASSERT_GE(nSubReports, 2);
    run.model = NewModel(u"MCM-41 N2 77K.SMP");
    ASSERT_NO_FATAL_FAILURE(PrintEverySubReport(*type, *run.model, data->list));
    run.stem = "t-plot";
    // The external area is the slope (cm³/g STP per Å of thickness) times
    // the density conversion factor, per 10^-10 m: m²/g; the micropore area
    // the rest of the entered total. The results table prints both.
    EXPECT_NEAR(result.dExternalArea, result.dSlope * 0.0015468 * 1.0e4, 1e-6 * result.dExternalArea);
    EXPECT_NEAR(result.dMicroArea, 358.718 - result.dExternalArea, 1e-6 * 358.718);
    char external[32];
    std::snprintf(external, sizeof external, "%.4f m²/g", result.dExternalArea);
    char micro[32];
    std::snprintf(micro, sizeof micro, "%.4f m²/g", result.dMicroArea);
    run.inText = {"t-Plot Results", "358.7180 m²/g", external, micro, "Harkins and Jura"};
    run.inPdf = {"t-Plot Results", "358.7180", "MCM-41, N2 at 77 K"};
    run.nPages = nSubReports;
    run.nMinCurvePages = 1;
    run.nWindowPage = 1;
    run.bWindowCurve = true;
}

const std::vector<SReportOutputCase> kSurfaceRows = {
    {"BET", {RC_BET}, PrintBET},
    {"Langmuir", {RC_LANGMUIR}, PrintLangmuir},
    {"TemkinAndFreundlich", {RC_TEMKIN, RC_FREUNDLICH}, PrintTemkinFreundlich},
    {"AlphaS", {RC_ALPHA_S}, PrintAlphaS},
    {"FRatio", {RC_FRATIO}, PrintFRatio},
    {"TPlot", {RC_TPLOT}, PrintTPlot},
};

TEST_P(ReportOutputTable, IsWrittenAsTheUserMeetsIt) { RunReportOutput(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Surface, ReportOutputTable, ::testing::ValuesIn(kSurfaceRows), ReportOutputName);

TEST(ReportOutputTables, SurfaceHoldsItsKinds) { ExpectReportOutputTableCovers("Surface", kSurfaceRows); }

} // namespace
