// The manufacturing isotherm: its record, the choice of the limit tables,
// the limit values it draws, the calculation pass with its error page and
// the graphs over the sample and its overlays.
#include "reports/listing/ManuIsothermReport.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analysiscond/PressureTable.h"
#include "reports/framework/GAD.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/RSGraphAxisData.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTypeData.h"
#include "runlink/IdFlagMap.h"
#include "support/TestSupport.h"

namespace {

// A report with default settings; the tests change its public fields before they calculate.
std::unique_ptr<CManuIsotherm> NewManu()
{
    return std::make_unique<CManuIsotherm>(nullptr, CFileSpec(), 3, *FindReportKind(RC_MANU_ISOTHERM));
}

// Adsorption rows at p/p0 0.1, 0.5, 0.9 and desorption rows at 0.7, 0.3
// (absolute pressure 760 p/p0), quantity q0 + row, mass 2 g.
GAD* NewSet(int nRows = 5, WORD nAdsorption = 3, double q0 = 1.0)
{
    // The table has five ratios, so nRows must not exceed 5, and nAdsorption must not exceed nRows
    // or the desorption count would wrap.
    static const double kRel[] = {0.1, 0.5, 0.9, 0.7, 0.3};
    auto* pSet = new GAD(nullptr);
    for (int r = 0; r < nRows; ++r)
        pSet->GetPoints().Append(CPressureData(760.0 * kRel[r], kRel[r], q0 + r, 0.0, 0));
    // With 2 g the quantity per gram is half the stored one: row 0 holds 1.0 and is drawn as 0.5.
    pSet->SetProperty(GAD::PROP_SAMPLE_MASS, 2.0);
    // The counts split the rows by position: the first nAdsorption rows are adsorption and the
    // rest desorption.
    pSet->SetBranchCount(0, nAdsorption);
    pSet->SetBranchCount(1, static_cast<WORD>(nRows - nAdsorption));
    return pSet;
}

// The numbers of one curve as copies, so they can be compared after the model that held the curve
// is gone.
struct SCurvePoints {
    std::vector<double> x, y;
};

SCurvePoints PointsOf(const CRSGraphCurveData& curve)
{
    return {curve.GetXDataSet()->GetNumbers(), curve.GetYDataSet()->GetNumbers()};
}

TEST(ManuIsothermRecord, DefaultsAndRoundTrip)
{
    auto type = NewManu();
    EXPECT_EQ(type->GetCode(), 322);
    EXPECT_EQ(type->GetReportCode(), RC_MANU_ISOTHERM);
    EXPECT_EQ(type->GetOptionKey(), 6);
    EXPECT_EQ(type->GetEditorFormID(), 11063u);
    EXPECT_EQ(type->m_aGraphs, (std::array<WORD, 4>{0, 0, 1, 0}));
    EXPECT_EQ(type->m_wOverlays, 1);
    EXPECT_EQ(type->m_dVolume, 400.0);
    // 18 bytes are four graph words, the overlay word and an eight-byte double: 8 + 2 + 8.
    EXPECT_EQ(type->GetSize(), type->CReportTypeBase::GetSize() + 18);

    // The last graph word is 2 to show that the record keeps the whole word and not just on or
    // off.
    type->m_aGraphs = {1, 1, 0, 2};
    type->m_wOverlays = 0;
    type->m_dVolume = 123.25;
    std::ostringstream os(std::ios::out | std::ios::binary);
    ASSERT_NE(type->Write(os), 0);
    const std::string bytes = os.str();
    ASSERT_EQ(bytes.size(), type->GetSize());
    halden::test::OfferFuzzSeed("manu_record", bytes);
    // The 18 bytes after the settings block.
    const std::string tail = bytes.substr(type->CReportTypeBase::GetSize());
    // The first ten bytes are the words 1, 1, 0, 2 and the overlay word 0; the last eight are
    // 123.25 as a double, low byte first (0x405ED00000000000). The length is given because the
    // text holds zero bytes, and without it the string would end after the first byte.
    const std::string expected("\x01\x00\x01\x00\x00\x00\x02\x00\x00\x00"
                               "\x00\x00\x00\x00\x00\xd0\x5e\x40",
                               18);
    EXPECT_EQ(tail, expected);

    auto copy = NewManu();
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    ASSERT_NE(copy->Read(is), 0);
    EXPECT_EQ(copy->m_aGraphs, type->m_aGraphs);
    EXPECT_EQ(copy->m_wOverlays, 0);
    EXPECT_EQ(copy->m_dVolume, 123.25);

    // A cut record restores the defaults.
    std::istringstream cut(bytes.substr(0, bytes.size() - 3), std::ios::in | std::ios::binary);
    // The three missing bytes belong to the volume, so the graph words before it are complete.
    // They still return to the defaults: a record is taken whole or not at all.
    EXPECT_EQ(copy->Read(cut), 0);
    EXPECT_EQ(copy->m_dVolume, 400.0);
    EXPECT_EQ(copy->m_aGraphs, (std::array<WORD, 4>{0, 0, 1, 0}));

    auto clone = type->Clone(nullptr);
    EXPECT_EQ(dynamic_cast<CManuIsotherm&>(*clone).m_dVolume, 123.25);
}

// The rows fix which sign wins when several are present. Code 1024 gives B, also together with
// 1033, which alone gives C; but the program name in the fifth row gives A in spite of 1024. The
// lower-case names match nothing and fall to D, so the case of letters counts, and D is also the
// result for a code that decides nothing, such as 1041.
TEST(ManuIsothermLimits, FamilyChoice)
{
    const struct {
        std::vector<std::int32_t> caps;
        const char16_t* pProgram;
        EManuLimitFamily expected;
    } cases[] = {
        {{1024}, u"Corvale 3000 V1.02", EManuLimitFamily::B},
        {{}, u"Corvale 3000 V1.02", EManuLimitFamily::C},
        {{1033}, u"", EManuLimitFamily::C},
        {{1037}, u"", EManuLimitFamily::A},
        {{1024}, u"Talvis II", EManuLimitFamily::A},
        {{1033, 1024}, u"", EManuLimitFamily::B},
        {{}, u"talvis corvale", EManuLimitFamily::D},
        {{1041}, u"", EManuLimitFamily::D},
    };
    for (const auto& c : cases) {
        // Only the listed codes are on in the map; an empty list leaves the choice to the program
        // name.
        const CIdFlagMap map = CIdFlagMap::WithCodesOn(std::span<const std::int32_t>(c.caps));
        EXPECT_EQ(ChooseManuLimitFamily(map, CStr(c.pProgram)), c.expected) << CStr(c.pProgram).GetNarrow();
    }
}

// Each tube size has two curves, the lower at index 2b and the upper at 2b + 1, so the 3/8" pair
// is at 2 and 3. The lower mirrors the upper around zero at x = 0, 1 and 2.
TEST(ManuIsothermLimits, SetATubeSizes)
{
    auto type = NewManu();
    type->SetupLimits(EManuLimitFamily::A);
    const SManuIsothermLimitSet& g0 = *type->GetGraphLimits(0);
    ASSERT_EQ(g0.m_nCurves, 6);
    const double upper[3][3] = {{0.006, 0.026, 0.006}, {0.017, 0.073, 0.017}, {0.039, 0.167, 0.039}};
    const DWORD colours[3] = {0x00808000, 0x00FF0000, 0x000000FF};
    const char16_t* labels[3] = {u"1/4\" Tube Limits", u"3/8\" Tube Limits", u"1/2\" Tube Limits"};
    for (int b = 0; b < 3; ++b) {
        const SManuIsothermLimitCurve& lo = g0.m_aCurves[static_cast<std::size_t>(2 * b)];
        const SManuIsothermLimitCurve& hi = g0.m_aCurves[static_cast<std::size_t>(2 * b + 1)];
        ASSERT_EQ(lo.m_nPoints, 3);
        ASSERT_EQ(hi.m_nPoints, 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(lo.GetX(i), i);
            EXPECT_EQ(hi.GetX(i), i);
            EXPECT_EQ(lo.GetY(i), -upper[b][i]);
            EXPECT_EQ(hi.GetY(i), upper[b][i]);
        }
        EXPECT_EQ(lo.m_colour, colours[b]);
        EXPECT_EQ(hi.m_colour, colours[b]);
        // Only the upper curve of a pair carries the label, so each tube size is named once.
        EXPECT_TRUE(lo.m_text.IsEmpty());
        EXPECT_EQ(hi.m_text, CStr(labels[b]));
    }
    // The range is a fixed value of the set and is not taken from the curves: the 1/2" pair
    // reaches 0.167.
    EXPECT_EQ(g0.m_dYMin, -0.075);
    EXPECT_EQ(g0.m_dYMax, 0.075);
}

// One object goes through all families twice, so SetupLimits must replace the earlier tables.
// After A's six curves, B must count two again, and in the second round A must get back to six
// after D.
TEST(ManuIsothermLimits, EveryFamilyAndRepeatedSetup)
{
    const struct {
        EManuLimitFamily family;
        double dY0;
        int nCurves;
        double dLow, dHigh;
    } cases[] = {{EManuLimitFamily::A, 0.075, 6, 0.995, 1.005},
                 {EManuLimitFamily::B, 0.55, 2, 0.995, 1.005},
                 {EManuLimitFamily::C, 0.028, 2, 0.99, 1.01},
                 {EManuLimitFamily::D, 0.35, 2, 0.995, 1.005}};
    auto type = NewManu();
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : cases) {
            type->SetupLimits(c.family);
            const SManuIsothermLimitSet& g0 = *type->GetGraphLimits(0);
            EXPECT_EQ(g0.m_dXMin, 0.0);
            EXPECT_EQ(g0.m_dXMax, 2.1);
            EXPECT_EQ(g0.m_dYMax, c.dY0);
            EXPECT_EQ(g0.m_nCurves, c.nCurves);
            const SManuIsothermLimitSet& g1 = *type->GetGraphLimits(1);
            // Graph 1 holds its limits as fractions of the calibration volume, which is why the
            // box runs from 0.995 to 1.005 here and is turned into cm³ only by LimitY.
            EXPECT_EQ(g1.m_bScaled, 1);
            EXPECT_EQ(g1.m_dXMin, 0.4);
            EXPECT_EQ(g1.m_dXMax, 1.6);
            ASSERT_EQ(g1.m_nCurves, 1);
            const SManuIsothermLimitCurve& box = g1.m_aCurves[0];
            ASSERT_EQ(box.m_nPoints, 5);
            // The box is a single closed line: five points, the last equal to the first.
            const double xs[5] = {0.5, 1.5, 1.5, 0.5, 0.5};
            const double ys[5] = {c.dLow, c.dLow, c.dHigh, c.dHigh, c.dLow};
            for (int i = 0; i < 5; ++i) {
                EXPECT_EQ(box.GetX(i), xs[i]);
                EXPECT_EQ(box.GetY(i), ys[i]);
            }
            const SManuIsothermLimitSet& g2 = *type->GetGraphLimits(2);
            // Graph 2 has no limits in any family, and its zero ranges stay zero.
            EXPECT_EQ(g2.m_nCurves, 0);
            EXPECT_EQ(g2.m_dXMax, 0.0);
            EXPECT_EQ(g2.m_dYMax, 0.0);
            const SManuIsothermLimitSet& g3 = *type->GetGraphLimits(3);
            // Graph 3 has the same limits in every family, so these values do not depend on the
            // case.
            EXPECT_EQ(g3.m_nCurves, 2);
            EXPECT_EQ(g3.m_dXMax, 0.35);
            EXPECT_EQ(g3.m_dYMin, -0.0015);
            EXPECT_EQ(g3.m_dYMax, 0.004);
            EXPECT_EQ(g3.m_aCurves[1].GetY(4), 0.0039);
        }
    }
    // An index outside 0 to 3 gives null, so a caller has to check before it uses the result.
    EXPECT_EQ(type->GetGraphLimits(4), nullptr);
    EXPECT_EQ(type->GetGraphLimits(-1), nullptr);
}

TEST(ManuIsothermGraphs, CalibrationVolumeLimitsAndAxis)
{
    auto type = NewManu();
    type->m_aGraphs = {0, 1, 0, 0};
    GADList sets;
    sets.Append(NewSet());
    ASSERT_EQ(type->CalculateSets(sets, 1), 1);
    // The scaled limits lie 0.05 outside the plain products: 400 x 0.995 = 398 becomes 397.95, and
    // 400 x 1.005 = 402 becomes 402.05. Graph 0 is not scaled, so its value comes back unchanged.
    EXPECT_DOUBLE_EQ(type->LimitY(1, 0.995), 397.95);
    EXPECT_DOUBLE_EQ(type->LimitY(1, 1.005), 402.05);
    EXPECT_EQ(type->LimitY(0, 0.026), 0.026);

    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"manu"));
    // Sub-report 0 is graph 1 here, because only the graphs switched on are counted.
    auto* pGraph = dynamic_cast<CReportGraphData*>(type->PrintReport(0, model, page, sets, nullptr));
    ASSERT_NE(pGraph, nullptr);
    EXPECT_EQ(pGraph->GetSubTitleItem().GetText(), CStr(u"Calibration Volume : 400.000 cm³"));
    const CRSGraphAxisData* pY = pGraph->GetAxis(CReportGraphData::kLeftAxis);
    ASSERT_NE(pY, nullptr);
    // The axis reaches one percent of the volume to either side, 400 - 4 and 400 + 4, and so
    // leaves room around the box.
    EXPECT_DOUBLE_EQ(pY->GetMinimum(), 396.0);
    EXPECT_DOUBLE_EQ(pY->GetMaximum(), 404.0);
    // Adsorption, desorption, then the box.
    ASSERT_EQ(pGraph->GetCurveCount(), 3u);
    const SCurvePoints box = PointsOf(*pGraph->GetCurve(2));
    ASSERT_EQ(box.y.size(), 5u);
    EXPECT_DOUBLE_EQ(box.y[0], 397.95);
    EXPECT_DOUBLE_EQ(box.y[2], 402.05);
    EXPECT_EQ(pGraph->GetCurve(2)->GetCaption(), CStr(u"Overlay 1"));
    // Apparent volume: quantity per gram x 760 / absolute pressure.
    const SCurvePoints ads = PointsOf(*pGraph->GetCurve(0));
    ASSERT_EQ(ads.y.size(), 3u);
    // Row 0 has 1.0 / 2 g = 0.5 at 76, and 0.5 x 760 / 76 is 5. Row 2 has 3.0 / 2 g = 1.5 at p/p0
    // 0.9.
    EXPECT_DOUBLE_EQ(ads.y[0], 0.5 / 0.1);
    EXPECT_DOUBLE_EQ(ads.y[2], 1.5 / 0.9);
}

// Desorption is drawn to the right of adsorption by taking p/p0 from 2.000001, so falling pressure
// still moves to the right: 0.9, 0.7 and 0.3 land at 1.100001, 1.300001 and 1.700001.
TEST(ManuIsothermGraphs, DesorptionIsFoldedFromTheLastAdsorptionPoint)
{
    auto type = NewManu();
    type->m_aGraphs = {1, 0, 0, 0};
    GADList sets;
    sets.Append(NewSet());
    ASSERT_EQ(type->CalculateSets(sets, 1), 1);
    const std::vector<CZVPoint> ads = type->DataCurve(0, 0, true);
    const std::vector<CZVPoint> des = type->DataCurve(0, 0, false);
    ASSERT_EQ(ads.size(), 3u);
    // Two desorption rows give three points, since the last adsorption point is put in front and
    // the branch starts from the same quantity.
    ASSERT_EQ(des.size(), 3u);
    const double xs[3] = {0.9, 0.7, 0.3};
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(des[static_cast<std::size_t>(i)].x, 2.000001 - xs[i]);
    EXPECT_EQ(des[0].y, ads[2].y);
    // Row 4 holds 1.0 + 4 = 5.0, divided by 2 g.
    EXPECT_EQ(des[2].y, 5.0 / 2.0);

    // Without desorption rows there is no desorption curve; with no
    // adsorption rows it starts at row 0.
    GADList adsOnly;
    adsOnly.Append(NewSet(3, 3));
    ASSERT_EQ(type->CalculateSets(adsOnly, 1), 1);
    EXPECT_TRUE(type->DataCurve(0, 0, false).empty());
    GADList desOnly;
    // Both rows are desorption, so there is no adsorption point to put in front and the curve has
    // two points, starting at p/p0 0.1.
    desOnly.Append(NewSet(2, 0));
    ASSERT_EQ(type->CalculateSets(desOnly, 1), 1);
    EXPECT_TRUE(type->DataCurve(0, 0, true).empty());
    ASSERT_EQ(type->DataCurve(0, 0, false).size(), 2u);
    EXPECT_DOUBLE_EQ(type->DataCurve(0, 0, false)[0].x, 2.000001 - 0.1);
}

// Messages and the error page are separate things: a sample without points adds messages only,
// while an overlay without points also adds a page.
TEST(ManuIsothermPass, ErrorPageOnlyForAnOverlayWithoutPoints)
{
    auto type = NewManu();
    type->m_aGraphs = {1, 0, 1, 0};
    GADList none;
    EXPECT_EQ(type->CalculateSets(none, 0), 0);

    GADList sets;
    sets.Append(NewSet());
    sets.Append(NewSet(4, 3, 2.0));
    ASSERT_EQ(type->CalculateSets(sets, 2), 1);
    EXPECT_FALSE(type->HasErrorPage());
    EXPECT_EQ(type->GetSubReportCount(), 2);
    // Sub-reports number the chosen graphs without gaps, so with graphs 0 and 2 on, sub-report 1
    // is graph 2.
    EXPECT_EQ(type->GetSubReportGraph(0), 0);
    EXPECT_EQ(type->GetSubReportGraph(1), 2);
    EXPECT_EQ(type->GetSubReportTitle(0), CStr(u"Manufacturing Isotherm"));
    EXPECT_EQ(type->GetSubReportTitle(1), CStr(u"Isotherm Without Limits"));

    // The sample without points: messages, but no error page.
    GADList emptySample;
    emptySample.Append(NewSet(0, 0));
    emptySample.Append(NewSet());
    ASSERT_EQ(type->CalculateSets(emptySample, 2), 1);
    EXPECT_FALSE(type->HasErrorPage());
    // 20735 and 6074 for the sample; heading 6605, then 6607, the path
    // line, 6607 and 6610 for the overlay.
    const std::vector<CStr>& errors = type->GetErrorList().GetErrors();
    // Two messages belong to the sample and five to the overlay. Index 4, the path line, is
    // counted but its text is not compared.
    ASSERT_EQ(errors.size(), 7u);
    EXPECT_EQ(errors[0], CStr(20735u));
    EXPECT_EQ(errors[1], CStr(6074u));
    EXPECT_EQ(errors[2], CStr(6605u));
    EXPECT_EQ(errors[3], CStr(6607u));
    EXPECT_EQ(errors[5], CStr(6607u));
    EXPECT_EQ(errors[6], CStr(6610u));

    GADList emptyOverlay;
    emptyOverlay.Append(NewSet());
    emptyOverlay.Append(NewSet(0, 0));
    emptyOverlay.Append(NewSet());
    ASSERT_EQ(type->CalculateSets(emptyOverlay, 3), 1);
    // The error page takes sub-report 0 and moves the graphs up by one: graph 0 is now 1 and graph
    // 2 is 2. Index 3 is past the end and has an empty title. The no-data flags are indexed by
    // data set, so 1 is the empty overlay.
    EXPECT_TRUE(type->HasErrorPage());
    EXPECT_EQ(type->GetNoDataFlag(1), 1);
    EXPECT_EQ(type->GetNoDataFlag(2), 0);
    EXPECT_EQ(type->GetSubReportCount(), 3);
    EXPECT_EQ(type->GetSubReportTitle(0), CStr(u"Manufacturing Error Report"));
    EXPECT_EQ(type->GetSubReportGraph(1), 0);
    EXPECT_EQ(type->GetSubReportGraph(2), 2);
    EXPECT_TRUE(type->GetSubReportTitle(3).IsEmpty());

    // With the overlay option off the graphs draw the sample only, and the
    // error page stays.
    type->m_wOverlays = 0;
    ASSERT_EQ(type->CalculateSets(emptyOverlay, 3), 1);
    EXPECT_TRUE(type->HasErrorPage());
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"manu"));
    // Sub-report 1 is the first graph, as the error page still holds 0.
    auto* pGraph = dynamic_cast<CReportGraphData*>(type->PrintReport(1, model, page, emptyOverlay, nullptr));
    ASSERT_NE(pGraph, nullptr);
    // The sample's two curves, then the two limit curves of set D.
    ASSERT_EQ(pGraph->GetCurveCount(), 4u);
    // Without overlays the two branches get colours of their own, 0 and 0x000080, and not palette
    // entry 0, which is 0x000000FF.
    EXPECT_EQ(pGraph->GetCurve(0)->GetColor(), 0);
    EXPECT_EQ(pGraph->GetCurve(1)->GetColor(), 0x000080);
}

// A second pass must start afresh: limit curves or points added to those of the first pass would
// change the lists.
TEST(ManuIsothermPass, TwoRunsGiveTheSameCurves)
{
    auto type = NewManu();
    type->m_aGraphs = {1, 1, 1, 1};
    GADList sets;
    sets.Append(NewSet());
    sets.Append(NewSet(5, 3, 3.0));
    // Collects the x and y numbers of every curve of every graph. They are copied out because the
    // model ends with the call.
    auto print = [&] {
        CReportModel model;
        CReportTypeData& page = model.AddPage(CStr(u"manu"));
        std::vector<std::vector<double>> all;
        for (int n = 0; n < type->GetSubReportCount(); ++n) {
            auto* pGraph = dynamic_cast<CReportGraphData*>(type->PrintReport(n, model, page, sets, nullptr));
            EXPECT_NE(pGraph, nullptr);
            // The null test is needed because the EXPECT above does not stop the run.
            for (std::size_t c = 0; pGraph != nullptr && c < pGraph->GetCurveCount(); ++c) {
                const SCurvePoints p = PointsOf(*pGraph->GetCurve(c));
                all.push_back(p.x);
                all.push_back(p.y);
            }
        }
        return all;
    };
    ASSERT_EQ(type->CalculateSets(sets, 2), 1);
    const auto first = print();
    ASSERT_EQ(type->CalculateSets(sets, 2), 1);
    EXPECT_EQ(print(), first);
    // Graph 0 still has two limit curves, not four, after the second pass.
    EXPECT_EQ(type->GetGraphLimits(0)->m_nCurves, 2);
}

// There are 16 colours, so data sets 16 and 17 take those of 0 and 1 again.
TEST(ManuIsothermGraphs, PaletteRepeatsFromTheSeventeenthDataSet)
{
    auto type = NewManu();
    type->m_aGraphs = {0, 0, 1, 0};
    GADList sets;
    // Each set has adsorption rows only and so gives one curve, which makes the curve index equal
    // to the data set index in the colour check.
    for (int i = 0; i < 18; ++i)
        sets.Append(NewSet(3, 3, 1.0 + i));
    ASSERT_EQ(type->CalculateSets(sets, 18), 1);
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"manu"));
    auto* pGraph = dynamic_cast<CReportGraphData*>(type->PrintReport(0, model, page, sets, nullptr));
    ASSERT_NE(pGraph, nullptr);
    ASSERT_EQ(pGraph->GetCurveCount(), 18u); // adsorption only, graph 2 has no limits
    for (std::size_t j = 0; j < 18; ++j)
        EXPECT_EQ(static_cast<DWORD>(pGraph->GetCurve(j)->GetColor()), CManuIsothermReport::kPalette[j % 16]) << j;
    EXPECT_EQ(pGraph->GetCurve(16)->GetColor(), pGraph->GetCurve(0)->GetColor());
    EXPECT_EQ(CManuIsothermReport::kPalette[0], 0x000000FFu);
    EXPECT_EQ(CManuIsothermReport::kPalette[3], 0x00808000u);
}

} // namespace
