// The printed heat-of-adsorption report: the pages its flags ask for, the
// isostere table, the isostere curves with their fitted lines, the heat
// curve, and where a file destination puts the report.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/BaseUnits.h"
#include "core/UnitList.h"
#include "core/UnitTables.h"
#include "reports/hoa/HOAPrint.h"
#include "reports/model/RSGraphAxisData.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTypeData.h"

namespace {

// In kJ/(mol K), so the 20.0 in the exponent below is a heat in kJ/mol and the expected heats can
// be compared with 20.0 directly.
constexpr double kGasConstantKJ = 0.00831441;

// Gives straight isotherms, amount = h p, whose h grows with exp(20 / (R T)). At a fixed amount ln
// p is then linear in 1/T with slope -20/R, so the isosteres of all quantities must give the same
// heat of 20.
class CHenrySource : public IHOASampleSource {
public:
    UINT LoadIsotherm(const std::string& path, SHOAIsotherm& isotherm, std::string&) override
    {
        // These temperatures must match the ones ThreeSamples states for the same paths: the
        // isotherm carries no temperature of its own, and a mismatch would bend the isosteres away
        // from 20. A path other than the first two is taken as the 323.15 K sample.
        const double t = path == "/data/a.SMP" ? 273.15 : path == "/data/b.SMP" ? 298.15 : 323.15;
        // About 6.68 at 273.15 K, 3.19 at 298.15 K and 1.71 at 323.15 K.
        const double h = 1e-3 * std::exp(20.0 / (kGasConstantKJ * t));
        isotherm.dSaturationPressure = 760.0;
        // Relative pressures 0.02 to 0.80, that is 15.2 to 608. The coldest sample starts near 101
        // and the hottest ends near 1039, so 300, 500 and 700 lie inside all three isotherms and
        // each isostere gets three points. Quantities outside that common range would lose points.
        for (int i = 1; i <= 40; ++i)
            isotherm.points.emplace_back(0.02 * i, h * 0.02 * i * 760.0);
        return 0;
    }
};

// The samples are added out of temperature order on purpose of the checks below, which expect the
// coldest point first. Each "111" checks all three quantities for its sample, one character per
// quantity.
CHOADefinition ThreeSamples()
{
    CHOADefinition def("Butane on carbon", "");
    def.m_quantities = {300.0, 500.0, 700.0};
    def.AddSample("/data/b.SMP", 298.15, "111");
    def.AddSample("/data/a.SMP", 273.15, "111");
    def.AddSample("/data/c.SMP", 323.15, "111");
    return def;
}

std::vector<std::string> PageTitles(const CReportModel& model)
{
    std::vector<std::string> titles;
    for (std::size_t i = 0; i < model.GetPageCount(); ++i)
        titles.push_back(model.GetPage(i)->GetTitle().ToUtf8());
    return titles;
}

// Finds the first graph among the page's items, or null if it has none, so callers assert on the
// result before using it. The pointer is into the page and must not outlive the model.
CReportGraphData* GraphOf(const CReportTypeData& page)
{
    for (std::size_t i = 0; i < page.GetItemCount(); ++i) {
        if (auto* pGraph = dynamic_cast<CReportGraphData*>(page.GetItem(i)))
            return pGraph;
    }
    return nullptr;
}

TEST(HOAPrint, PagesFollowTheirFlags)
{
    CHOADefinition def = ThreeSamples();
    CHOAReport report(def);
    CHenrySource source;
    ASSERT_TRUE(report.Calculate(source));
    const SHOAHeaderInfo header = MakeHOAHeaderInfo(def, CStr(u"Halden"), CStr());
    const std::string table = CStr(IDS_HOA_TABLE_PAGE).ToUtf8();
    const std::string isosteres = CStr(IDS_HOA_ISOSTERE_PAGE).ToUtf8();
    const std::string heat = CStr(IDS_HOA_HEAT_PAGE).ToUtf8();
    struct SCase {
        WORD flags[3];
        std::vector<std::string> titles;
    };
    // The flags stand in page order: table, isosteres, heat. A page switched off leaves no gap, so
    // in {1, 0, 1} the heat page comes second, and with no flag set there is still a model, with
    // zero pages.
    const std::vector<SCase> cases = {{{1, 1, 1}, {table, isosteres, heat}}, {{0, 1, 0}, {isosteres}},
                                      {{1, 0, 1}, {table, heat}}, {{0, 0, 0}, {}}};
    for (const SCase& c : cases) {
        // Only the definition changes between cases. The report is calculated once, so the page
        // flags have to be read when the model is built.
        std::copy(c.flags, c.flags + 3, def.m_awPages);
        auto pModel = BuildHOAReportModel(report, def, header);
        EXPECT_EQ(PageTitles(*pModel), c.titles);
        for (std::size_t i = 0; i < pModel->GetPageCount(); ++i)
            EXPECT_NE(pModel->GetPage(i)->GetHeaderItem(), nullptr);
    }
    // The flags are all 0 after the last case, so this also shows that the title does not depend
    // on there being a page. A file destination leaves it empty.
    EXPECT_EQ(BuildHOAReportModel(report, def, header)->GetTitle(), CStr(IDS_HOA_TITLE));
    def.m_wDestination = CHOADefinition::DEST_FILE;
    EXPECT_TRUE(BuildHOAReportModel(report, def, header)->GetTitle().IsEmpty());
}

TEST(HOAPrint, GraphsHoldTheIsosteresAndTheHeats)
{
    CHOADefinition def = ThreeSamples();
    CHOAReport report(def);
    CHenrySource source;
    ASSERT_TRUE(report.Calculate(source));
    auto pModel = BuildHOAReportModel(report, def, MakeHOAHeaderInfo(def, CStr(u"Halden"), CStr()));
    // No flag is set in this test, so it relies on a new definition asking for all three pages.
    // The assertion also guards the fixed page indexes 1 and 2 used below.
    ASSERT_EQ(pModel->GetPageCount(), 3u);

    CReportGraphData* pIsosteres = GraphOf(*pModel->GetPage(1));
    ASSERT_NE(pIsosteres, nullptr);
    ASSERT_EQ(pIsosteres->GetCurveCount(), 3u);
    // ln p is of the pressure in the display unit of absolute pressure,
    // and the axis names that unit.
    const CStr pressureUnit = CBaseUnits::Instance().GetUnitLabel(CUnitList(GasPressure_T::Instance()), 1);
    ASSERT_NE(pIsosteres->GetAxis(CReportGraphData::kLeftAxis), nullptr);
    EXPECT_NE(pIsosteres->GetAxis(CReportGraphData::kLeftAxis)->GetCaption().Find(pressureUnit), -1)
        << pIsosteres->GetAxis(CReportGraphData::kLeftAxis)->GetCaption().ToUtf8();
    for (std::size_t k = 0; k < 3; ++k) {
        const CRSGraphCurveData* pCurve = pIsosteres->GetCurve(k);
        ASSERT_EQ(pCurve->GetXDataSet()->GetCount(), 3u);
        // Point 0 is the coldest sample although b.SMP was added first: the points are ordered by
        // rising temperature, hence falling 1/T. The fitted line runs the other way, its value 0
        // lying at the hottest sample.
        EXPECT_DOUBLE_EQ(pCurve->GetXDataSet()->GetValue(0), 1.0 / 273.15);
        const CRSGraphCurveData* pLine = pCurve->GetSubCurve();
        ASSERT_NE(pLine, nullptr);
        EXPECT_EQ(pLine->GetColor(), 0xFF0000);
        const CLineFit& fit = report.GetIsosteres()[k].GetFit();
        // Across the points: from 1/323.15 to 1/273.15.
        EXPECT_NEAR(pLine->GetYDataSet()->GetValue(0), fit.m_dSlope / 323.15 + fit.m_dIntercept, 1e-9);
        // With a slope near -2405.5 the line falls by about 1.36 in ln p between its two ends.
        EXPECT_NEAR(pLine->GetYDataSet()->GetValue(1), fit.m_dSlope / 273.15 + fit.m_dIntercept, 1e-9);
    }

    CReportGraphData* pHeat = GraphOf(*pModel->GetPage(2));
    ASSERT_NE(pHeat, nullptr);
    ASSERT_EQ(pHeat->GetCurveCount(), 1u);
    const CRSGraphCurveData* pCurve = pHeat->GetCurve(0);
    ASSERT_EQ(pCurve->GetYDataSet()->GetCount(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_NEAR(pCurve->GetYDataSet()->GetValue(k), 20.0, 1e-4);
        EXPECT_NEAR(pCurve->GetXDataSet()->GetValue(k), def.m_quantities[k], 1e-12);
    }
}

TEST(HOAPrint, TheTableHasARowPerIsostere)
{
    CHOADefinition def = ThreeSamples();
    // The sample index comes first, then the quantity index. Swapped, 500 and 700 would each keep
    // two samples and no row would drop out. The boxes are cleared before the report is
    // constructed, because the constructor already sets out the quantities of each sample.
    def.SetSelected(1, 1, false);
    def.SetSelected(2, 1, false); // 500 for one sample only: no row
    CHOAReport report(def);
    CHenrySource source;
    ASSERT_TRUE(report.Calculate(source));
    def.m_awPages[1] = def.m_awPages[2] = 0;
    auto pModel = BuildHOAReportModel(report, def, MakeHOAHeaderInfo(def, CStr(u"Halden"), CStr()));
    // The table's five columns are the model's only columns.
    const CDataSetColumnList& columns = pModel->GetColumns();
    ASSERT_EQ(columns.GetCount(), 5u);
    ASSERT_EQ(columns.GetAt(0)->GetCount(), 2u);
    EXPECT_EQ(columns.GetAt(0)->GetValue(0), 300.0);
    EXPECT_EQ(columns.GetAt(0)->GetValue(1), 700.0);
    for (std::size_t r = 0; r < 2; ++r) {
        // Row r matches isostere r because the dropped 500 is missing from both. Slope, intercept
        // and heat error must equal the isostere's values exactly, so the table may not round
        // them; only the heat is held against the theoretical 20.
        const CHOAIsostere& iso = report.GetIsosteres()[r];
        EXPECT_EQ(columns.GetAt(1)->GetValue(r), iso.GetFit().m_dSlope);
        EXPECT_EQ(columns.GetAt(2)->GetValue(r), iso.GetFit().m_dIntercept);
        EXPECT_NEAR(columns.GetAt(3)->GetValue(r), 20.0, 1e-4);
        EXPECT_EQ(columns.GetAt(4)->GetValue(r), iso.GetHeatError());
    }
}

TEST(HOAPrint, AFileGoesToTheFirstSamplesFolderAsHOAReport)
{
    CHOADefinition def = ThreeSamples();
    CHOAReport report(def);
    // No Calculate is needed, since the path follows from the samples alone. Without samples there
    // is no folder to use and the path stays empty.
    EXPECT_EQ(HOAReportFileSpec(report).GetPath().ToUtf8(), "/data/HOAReport.SMP");
    CHOADefinition none;
    CHOAReport empty(none);
    EXPECT_TRUE(HOAReportFileSpec(empty).GetPath().IsEmpty());
}

} // namespace
