// The t-plot report type: thicknesses, the fit band, the areas and volume of
// one data set (the measured MCM-41 isotherm recomputed by an independent
// numpy/scipy script, tplot_reference.py), the total area from the
// sample's BET type, the calculation pass, the checks, the settings record
// in its older versions and the older-record imports.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "reports/framework/GAD.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportList.h"
#include "reports/framework/ReportOptions.h"
#include "reports/framework/SummaryMarkers.h"
#include "reports/surface/BETReportType.h"
#include "reports/surface/SurfaceTestUtil.h"
#include "reports/surface/TPlotReportType.h"
#include "support/SurfaceAreaTestSupport.h"
#include "reports/surface/SurfaceReportTypes.h"
#include "support/TestReportKinds.h"
#include "support/TestSupport.h"

using surftest::COptionsSample;
using surftest::NewTPlot;
using surftest::PutFloat;

namespace {

// Turns a gas quantity into liquid volume. An intercept of 3 gives a micropore volume of 3 *
// 0.0015468 = 0.0046404, and a slope of 10 gives an external area of 10 * 0.0015468 * 10000 =
// 154.68 at a correction factor of 1.
constexpr double kN2Density = 0.0015468;

std::string WrittenContainer(CDataContainer& c)
{
    // Binary mode keeps the record byte for byte; in text mode some platforms would change
    // line-end bytes, and the size and version checks on the string would no longer hold.
    std::ostringstream os(std::ios::out | std::ios::binary);
    EXPECT_NE(c.Write(os), 0);
    return os.str();
}

bool ReadContainer(CDataContainer& c, const std::string& bytes)
{
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    return c.Read(is) != 0;
}

void ExpectNearRel(double actual, double expected, double rel, const char* what)
{
    // The tolerance scales with the expected value: 21.97 at 1e-6 allows about 2.2e-5. An expected
    // value of 0 would leave no tolerance.
    EXPECT_NEAR(actual, expected, std::abs(expected) * rel) << what;
}

// The MCM-41 adsorption branch as a data set of the N2 density conversion.
GAD* NewMCM41(IReportSample* pSample = nullptr)
{
    GAD* pSet = halden::test::NewMeasuredSet("MCM-41 N2 77K.json", false, pSample);
    pSet->SetProperty(GAD::PROP_DENSITY_CONVERSION, kN2Density);
    return pSet;
}

bool HasError(const CReportType& type, UINT id)
{
    // The error list holds texts, not ids, so the id is turned into its text before the search.
    // Two ids with the same text could not be told apart.
    const CStr text(id);
    for (const CStr& s : type.GetErrorList().GetErrors())
        if (s == text)
            return true;
    return false;
}

// A result of hand-made points and thicknesses.
STPlotResult HandResult(const std::vector<double>& t, const std::vector<double>& q)
{
    // Points and thicknesses are parallel lists, so q must have at least as many entries as t. The
    // pressures 0.1, 0.2 and so on are mere placeholders, since the band is tested against the
    // thicknesses given here.
    STPlotResult r;
    for (std::size_t i = 0; i < t.size(); ++i) {
        r.points.Append(CZVPoint(0.1 * static_cast<double>(i + 1), q[i]));
        r.thicknesses.push_back(t[i]);
    }
    return r;
}

} // namespace

// ---- thicknesses and the fit band ----

TEST(TPlotCalc, ThicknessCurvesAtTwoTenths)
{
    auto type = NewTPlot();
    EXPECT_EQ(type->GetSelector(), Equation::HARKINS_JURA);
    // Harkins-Jura at 0.2: the square root of 13.99 / (0.034 - log10 0.2) = 13.99 / 0.73297, which
    // is 4.3688.
    EXPECT_NEAR(type->GetThicknessEquation().GetThickness(0.2), 4.3688, 5e-5);
    // Selector() gives a reference to the stored kind, so the assignment takes effect at the next
    // GetThicknessEquation call. Halsey at 0.2 is 3.54 * (5 / 1.6094)^0.333 = 5.1634.
    type->Selector() = Equation::HALSEY;
    EXPECT_NEAR(type->GetThicknessEquation().GetThickness(0.2), 5.1634, 5e-5);
    // A selector past the last kind gives Halsey and no name.
    type->Selector() = 9;
    EXPECT_NEAR(type->GetThicknessEquation().GetThickness(0.2), 5.1634, 5e-5);
    EXPECT_TRUE(type->GetEquationName().IsEmpty());
    // Halsey below 1e-10 answers 0, outside every band from 3.5 on.
    EXPECT_EQ(type->GetThicknessEquation().GetThickness(1e-12), 0.0);
}

TEST(TPlotCalc, BandEndsAreFittedNegativeQuantitiesAreNot)
{
    auto type = NewTPlot();
    // The thicknesses 3.5 and 5.0 sit exactly on the band's ends and count as inside. The 4.2
    // point is in the band but has the quantity -1, and the last thickness is not a number, so
    // both get flag 0. What remains is 3.5, 4.6 and 5.0.
    STPlotResult r = HandResult({3.0, 3.5, 4.2, 4.6, 5.0, 5.2, std::nan("")}, {30, 35, -1.0, 46, 50, 52, 60});
    std::vector<CZVPoint> fit;
    ASSERT_TRUE(type->SelectFitPoints(fit, r));
    EXPECT_EQ(r.fitFlags, (std::vector<int>{0, 1, 0, 1, 1, 0, 0}));
    EXPECT_EQ(r.nUsed, 3);
    ASSERT_EQ(fit.size(), 3u);
    EXPECT_EQ(fit[0].x, 3.5);
    EXPECT_EQ(fit[2].x, 5.0);
    EXPECT_FALSE(type->InFitRange(std::nan("")));

    // Thickness 4.0 is in the band and 6.0 is not. One point can't define a line, so the selection
    // answers false, but it still stores the count it found in nUsed.
    STPlotResult one = HandResult({4.0, 6.0}, {40.0, 60.0});
    EXPECT_FALSE(type->SelectFitPoints(fit, one));
    EXPECT_EQ(one.nUsed, 1);
}

// Points whose Harkins-Jura thickness is t and whose quantity is
// slope * t + 3.
GAD* NewSlopedLineSet(double slope, const std::vector<double>& x)
{
    // With default coefficients this matches the thicknesses a new type computes, so a fit must
    // return the given slope and the intercept 3 to rounding, whichever points the band picks.
    HarkinsEquation hj;
    hj.SetDefaults();
    std::vector<double> q;
    for (double v : x)
        q.push_back(slope * hj.GetThickness(v) + 3.0);
    GAD* pSet = halden::test::NewPointSet(x, q);
    pSet->SetProperty(GAD::PROP_DENSITY_CONVERSION, kN2Density);
    return pSet;
}

TEST(TPlotCalc, ExternalAreaFromTheSlopeAndTheCorrectionFactor)
{
    struct SCase {
        double f;
        double external;
    };
    // The external area is divided by the correction factor: 154.68 / 0.5 = 309.36. The fitted
    // slope and the micropore volume are the same in both cases.
    for (const SCase& c : {SCase{1.0, 154.68}, SCase{0.5, 309.36}}) {
        GADList list;
        ASSERT_TRUE(list.Append(NewSlopedLineSet(10.0, {0.1, 0.15, 0.2, 0.25, 0.3, 0.35})));
        auto type = NewTPlot();
        *type->GetParameter(2) = c.f;
        type->AreaSource() = TPLOT_AREA_ENTERED;
        // Deliberately below the external area, so the micropore area turns negative: 0.5 - 154.68
        // = -154.18. The calculation still answers 1 and keeps the value; the failure shows
        // through ValidationFailed.
        type->SetEnteredArea(0.5);
        ASSERT_EQ(type->DoPlotReport(list, 1), 1);
        const STPlotResult& r = type->GetResult(0);
        EXPECT_EQ(r.valid, 1);
        EXPECT_NEAR(r.dSlope, 10.0, 1e-9);
        EXPECT_NEAR(r.dIntercept, 3.0, 1e-9);
        EXPECT_NEAR(type->GetExternalSurfaceArea().GetValue(), c.external, 1e-8);
        EXPECT_NEAR(type->GetMicroporeArea().GetValue(), 0.5 - c.external, 1e-8);
        EXPECT_NEAR(type->GetMicroporeVolume().GetValue(), 3.0 * kN2Density, 1e-12);
        // The micropore area below 0 fails the checks.
        EXPECT_TRUE(type->ValidationFailed());
        std::vector<double> values;
        // Id 0 yields two values with the external area first. The list is cleared before the next
        // query, so its emptiness shows that id 26 adds nothing.
        type->GetResults(values, 0);
        ASSERT_EQ(values.size(), 2u);
        EXPECT_NEAR(values[0], c.external, 1e-8);
        values.clear();
        type->GetResults(values, 26);
        EXPECT_TRUE(values.empty());
    }
}

TEST(TPlotCalc, PointsOfOneThicknessFailTheDataSetAndResetIt)
{
    // Two points of one relative pressure in the band, one outside.
    GADList list;
    // At 0.05 the thickness is about 3.24, below the band. The two points at 0.2 share the
    // thickness 4.3688, so there are enough points for a fit but no spread in x, and the slope is
    // undefined.
    ASSERT_TRUE(list.Append(halden::test::NewPointSet({0.05, 0.2, 0.2}, {10.0, 40.0, 42.0})));
    auto type = NewTPlot();
    type->AreaSource() = TPLOT_AREA_ENTERED;
    type->SetEnteredArea(300.0);
    EXPECT_EQ(type->DoPlotReport(list, 1), 0);
    const STPlotResult& r = type->GetResult(0);
    EXPECT_EQ(r.valid, 0);
    // Two points had been selected before the fit failed, but the reset puts the count and the
    // areas back to 0. The total area of 300 survives because it is an input, not a result of the
    // fit.
    EXPECT_EQ(r.nUsed, 0);
    EXPECT_EQ(r.dExternalArea, 0.0);
    EXPECT_EQ(r.dMicroArea, 0.0);
    EXPECT_EQ(r.dTotalArea, 300.0);
    EXPECT_TRUE(HasError(*type, CTPlotReportType::IDS_TOO_FEW_FIT_POINTS));
    EXPECT_TRUE(type->HasErrorPage());
}

TEST(TPlotCalc, TooFewPointsFailTheSampleAndEndThePass)
{
    GADList list;
    // The first set in the list is the sample. With a single point it fails before a fit is tried,
    // and this ends the pass although the overlay behind it could be fitted.
    ASSERT_TRUE(list.Append(halden::test::NewPointSet({0.2}, {40.0})));
    ASSERT_TRUE(list.Append(NewSlopedLineSet(10.0, {0.1, 0.15, 0.2, 0.25})));
    auto type = NewTPlot();
    type->AreaSource() = TPLOT_AREA_ENTERED;
    type->SetEnteredArea(300.0);
    EXPECT_EQ(type->DoPlotReport(list, 2), 0);
    EXPECT_TRUE(HasError(*type, CTPlotReportType::IDS_TOO_FEW_POINTS));
    // The overlay was not calculated.
    EXPECT_EQ(type->GetResult(1).valid, 0);
    // A slope of -1 is the value of a result that was not calculated, in contrast to the 0 values
    // of a data set whose fit failed and was reset.
    EXPECT_EQ(type->GetResult(1).dSlope, -1.0);
    EXPECT_EQ(type->GetSubReportCount(), 3);
}

TEST(TPlotCalc, AnOverlayFailureKeepsTheSampleAndNoAreaIsReported)
{
    GADList list;
    ASSERT_TRUE(list.Append(NewSlopedLineSet(10.0, {0.1, 0.15, 0.2, 0.25})));
    // The order is the reverse of the test above: the sample is good and the overlay has one
    // point. The return value follows the sample, so it stays 1, while the missing total area goes
    // to the error page.
    ASSERT_TRUE(list.Append(halden::test::NewPointSet({0.2}, {40.0})));
    auto type = NewTPlot();
    type->AreaSource() = TPLOT_AREA_ENTERED;
    type->SetEnteredArea(0.0);
    EXPECT_EQ(type->DoPlotReport(list, 2), 1);
    EXPECT_EQ(type->GetResult(0).valid, 1);
    EXPECT_TRUE(HasError(*type, CTPlotReportType::IDS_NO_TOTAL_AREA));
    EXPECT_TRUE(type->HasErrorPage());

    // Without any report options the BET source finds no area.
    auto bet = NewTPlot();
    EXPECT_EQ(bet->DoPlotReport(list, 1), 1);
    EXPECT_TRUE(HasError(*bet, CTPlotReportType::IDS_NO_BET_AREA));
}

// ---- the measured isotherm ----

TEST(TPlotCalc, MCM41AgainstAnIndependentComputation)
{
    GADList list;
    ASSERT_TRUE(list.Append(NewMCM41()));
    auto type = NewTPlot();
    type->AreaSource() = TPLOT_AREA_ENTERED;
    // This is the BET area the same isotherm gives in TheTotalAreaIsTheBETAreaOfTheSample, entered
    // by hand so that the comparison doesn't depend on the BET calculation.
    type->SetEnteredArea(358.718);
    ASSERT_EQ(type->DoPlotReport(list, 1), 1);
    const STPlotResult& r = type->GetResult(0);

    const std::filesystem::path input = halden::test::FreshFolder() / "cases.txt";
    {
        // The stream lives in its own block so that it is flushed and closed before the script
        // opens the file. Seventeen digits let a double survive the trip through text unchanged.
        std::ofstream os(input);
        os.precision(17);
        // The script gets the type's defaults as plain numbers: the three Harkins-Jura
        // coefficients, the band 3.5 to 5.0, the factor 1, the density, the total area and the
        // pressure range 0.05 to 0.7. If a default changes in the type, this line has to change
        // with it.
        os << "mcm41 13.99 0.034 0.5 3.5 5.0 1.0 " << kN2Density << " 358.718 0.05 0.7";
        const CPressureTable& rows = list.GetAt(0)->GetPoints();
        for (WORD k = 0; k < rows.GetCount(); ++k)
            os << ' ' << rows.GetRow(k).GetValue(1) << ' ' << rows.GetRow(k).GetValue(3);
        os << '\n';
    }
    const char* source = std::getenv("HALDEN_TEST_SOURCE");
    // Without the environment variable the path is relative, so the test then depends on being
    // started from the folder that contains tests.
    const std::string script = std::string(source ? source : "tests") + "/reports/surface/tplot_reference.py";
    int status = -1;
    const std::string out =
        halden::test::RunPythonScript({script, input.string()}, &status);
    ASSERT_EQ(status, 0) << out;
    std::istringstream is(out);
    std::string name;
    int n = 0;
    double s, ss, i, si, rr, external, volume, micro;
    // The order of the reads is the order in which the script prints its columns. The assertion
    // stops the test on short output, before unset variables could be compared.
    ASSERT_TRUE(is >> name >> n >> s >> ss >> i >> si >> rr >> external >> volume >> micro) << out;
    EXPECT_EQ(name, "mcm41") << out;
    EXPECT_EQ(r.nUsed, n);
    ExpectNearRel(r.dSlope, s, 1e-6, "slope");
    ExpectNearRel(r.dSlopeError, ss, 1e-6, "slope error");
    ExpectNearRel(r.dIntercept, i, 1e-6, "intercept");
    ExpectNearRel(r.dInterceptError, si, 1e-6, "intercept error");
    ExpectNearRel(r.dCorrelation, rr, 1e-6, "r");
    ExpectNearRel(r.dExternalArea, external, 1e-6, "external area");
    ExpectNearRel(r.dMicroVolume, volume, 1e-6, "micropore volume");
    ExpectNearRel(r.dMicroArea, micro, 1e-6, "micropore area");

    // The values as a report prints them.
    EXPECT_EQ(r.nUsed, 9);
    EXPECT_NEAR(r.dSlope, 21.96840, 5e-6);
    EXPECT_NEAR(r.dIntercept, 4.39909, 5e-6);
    EXPECT_NEAR(r.dCorrelation, 0.9999369, 5e-8);
    EXPECT_NEAR(r.dExternalArea, 339.807, 5e-4);
    EXPECT_NEAR(r.dMicroVolume, 0.006805, 5e-7);
    EXPECT_NEAR(r.dMicroArea, 18.911, 5e-4);
    EXPECT_FALSE(type->ValidationFailed());
}

TEST(TPlotCalc, TheTotalAreaIsTheBETAreaOfTheSample)
{
    ReportList prototypes;
    // The list takes over the raw pointers added below, one from new and one released from its
    // unique_ptr, and must be owning for them to be freed.
    prototypes.SetOwning(1);
    prototypes.Add(new CBETReportType(nullptr, CFileSpec(), 3, *FindReportKind(RC_BET)));
    prototypes.Add(NewTPlot().release());
    // The samples hold clones of the prototypes, and they are declared before the data set list so
    // that they outlive the set that was given this sample's address.
    COptionsSample sample(prototypes);
    COptionsSample overlay(prototypes);
    GADList list;
    ASSERT_TRUE(list.Append(NewMCM41(&sample)));
    // An overlay of other points: the total area stays the sample's.
    ASSERT_TRUE(list.Append(NewSlopedLineSet(10.0, {0.05, 0.1, 0.15, 0.2, 0.25, 0.3})));
    auto type = NewTPlot();
    // This flag makes the type ask for the overlays too, which WantsAllDataSets confirms. Without
    // it the second set would not show whether an overlay can disturb the total area.
    type->PlotOptions().SelectFlag(4) = 1;
    ASSERT_TRUE(type->WantsAllDataSets());
    ASSERT_EQ(type->DoPlotReport(list, 2), 1);
    EXPECT_NEAR(type->GetResult(0).dTotalArea, 358.718, 5e-4);
    EXPECT_NEAR(type->GetMicroporeArea().GetValue(), 18.911, 5e-4);
    // The total area is stored with the sample's result alone; the overlay keeps the -1 of a value
    // that was not set.
    EXPECT_EQ(type->GetResult(1).dTotalArea, -1.0);
    EXPECT_FALSE(type->HasErrorPage());
}

// ---- sub-reports ----

TEST(TPlotReport, SubReportCountFollowsTheFlags)
{
    auto type = NewTPlot();
    EXPECT_EQ(type->GetSubReportCount(), 2);
    type->TableFlag() = 0;
    EXPECT_EQ(type->GetSubReportCount(), 1);
    // With both flags off nothing is left to print. There is no error page to add to the count
    // because nothing has been calculated.
    type->PlotFlag() = 0;
    EXPECT_EQ(type->GetSubReportCount(), 0);
    EXPECT_FALSE(type->WantsAllDataSets());
}

// ---- records ----

TEST(TPlotRecord, VersionFourRoundTrips)
{
    auto type = NewTPlot();
    // The settings below are moved off their defaults, so a field that is written but not read
    // back, or the other way round, shows up as a difference instead of being hidden by an equal
    // default.
    type->Selector() = Equation::KRUK_JARONIEC_SAYARI;
    *type->KJS().Coefficient(0) = 61.0;
    type->UserDefined().AddPoint(CZVPoint(0.5, 8.0));
    type->SetFitRange(4.0, 6.5);
    *type->GetParameter(2) = 0.8;
    type->TableFlag() = 0;
    type->PlotOptions().SelectFlag(4) = 1;
    type->PlotOptions().AxisLimits(1) = CZVPoint(12.0, 400.0);
    type->AreaSource() = TPLOT_AREA_ENTERED;
    type->SetEnteredArea(512.25);
    type->GetPressureRange().Set(0.1, 0.6, 1);
    const std::string bytes = WrittenContainer(*type);
    // GetSize must agree with what Write produces; TPlotOlderRecord relies on this when it works
    // out where to cut a record.
    EXPECT_EQ(bytes.size(), type->GetSize());
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 4);
    halden::test::OfferFuzzSeed("tplot_v4", bytes);

    auto back = NewTPlot();
    ASSERT_TRUE(ReadContainer(*back, bytes));
    // Writing the record again and comparing bytes also covers fields without a check of their own
    // below. It would miss two fields swapped in both directions, which is why single values are
    // checked too.
    EXPECT_EQ(WrittenContainer(*back), bytes);
    EXPECT_EQ(back->GetSelector(), Equation::KRUK_JARONIEC_SAYARI);
    EXPECT_EQ(back->GetFitRangeLow(), 4.0);
    EXPECT_EQ(back->GetFitRangeHigh(), 6.5);
    EXPECT_EQ(back->GetAreaCorrection(), 0.8);
    EXPECT_EQ(back->GetAreaSource(), TPLOT_AREA_ENTERED);
    EXPECT_EQ(back->EnteredArea().GetValue(), 512.25);
    EXPECT_EQ(back->UserDefined().GetPointCount(), type->UserDefined().GetPointCount());
    EXPECT_EQ(back->GetPressureRange().GetHigh(), 0.6);

    // The defaults: Harkins-Jura, 3.5 to 5.0, f 1, relative range 0.05 to 0.7.
    auto fresh = NewTPlot();
    EXPECT_EQ(fresh->GetPressureRange().GetLow(), 0.05);
    EXPECT_EQ(fresh->GetPressureRange().GetHigh(), 0.7);
    EXPECT_EQ(fresh->EnteredArea().GetValue(), 1.0);
    auto copy = fresh->Clone(nullptr);
    EXPECT_EQ(WrittenContainer(*copy), WrittenContainer(*fresh));
}

namespace {

// The bytes of an older record: the version-4 record of the type cut after
// the three doubles, the 10-byte flag block, then for version 2 the carbon
// black equation and the pressure range.
std::string TPlotOlderRecord(TPlot& type, BYTE version, const unsigned char (&block)[10])
{
    const std::string v4 = WrittenContainer(type);
    // The position of the cut is found from the end: the sizes of the parts that follow the three
    // doubles are taken off the full size. The parts are asked for their sizes, so the cut stays
    // right when, for example, the user-defined curve holds more points.
    const std::size_t head = type.GetSize() - (4 + type.Carbon().GetSize() + type.GetPressureRange().GetSize() +
                                                type.Broekhoff().GetSize() + type.UserDefined().GetSize() +
                                                type.KJS().GetSize() + 2 + 8);
    std::string bytes = v4.substr(0, head);
    bytes[0] = static_cast<char>(version);
    // The length is given explicitly because the block contains zero bytes, which would end a
    // plain C string early.
    bytes.append(reinterpret_cast<const char*>(block), 10);
    if (version == 2)
        bytes += WrittenContainer(type.Carbon()) + WrittenContainer(type.GetPressureRange());
    return bytes;
}

} // namespace

TEST(TPlotRecord, OlderVersionsTakeTheirDefaults)
{
    // The first word clears the table flag, the word at byte 2 sets the plot flag, and the word at
    // byte 6 sets the summary flag. The bytes 0xAA to 0xDD are fillers that must not affect the
    // result.
    const unsigned char block[10] = {0, 0, 1, 0, 0xAA, 0xBB, 1, 0, 0xCC, 0xDD};
    auto source = NewTPlot();
    source->SetFitRange(3.0, 6.0);
    *source->Carbon().Coefficient(0) = 99.0;
    source->GetPressureRange().Set(0.2, 0.5, 1);

    for (BYTE version : {BYTE{1}, BYTE{2}}) {
        // The summary markers are global, so without this reset the second pass could succeed on
        // the flag left by the first.
        ResetSummaryMarkers();
        const std::string bytes = TPlotOlderRecord(*source, version, block);
        auto type = NewTPlot();
        // The target is given values other than the defaults in fields the older records lack. The
        // read must put them back to defaults; a read that merely skipped them would leave the
        // entered source and 77.
        type->AreaSource() = TPLOT_AREA_ENTERED;
        type->SetEnteredArea(77.0);
        *type->Broekhoff().Coefficient(0) = 5.0;
        type->UserDefined().AddPoint(CZVPoint(0.5, 8.0));
        ASSERT_TRUE(ReadContainer(*type, bytes)) << int(version);
        EXPECT_EQ(type->GetTableFlag(), 0);
        EXPECT_EQ(type->GetPlotFlag(), 1);
        EXPECT_TRUE(GetSummaryRecordFlag(ESummarySource::TPlot));
        EXPECT_EQ(type->GetFitRangeLow(), 3.0);
        EXPECT_EQ(type->GetAreaSource(), TPLOT_AREA_BET);
        EXPECT_EQ(type->EnteredArea().GetValue(), 1.0);
        BroekhoffDeBoerEquation bdb;
        bdb.SetDefaults();
        EXPECT_EQ(*type->Broekhoff().Coefficient(0), *bdb.Coefficient(0));
        EXPECT_EQ(type->UserDefined().GetPointCount(), 1);
        CCarbonEquation carbon;
        carbon.SetDefaults();
        // A version 1 record ends after the flag block, so the carbon black equation and the
        // pressure range fall back to defaults. Version 2 carries both, hence the 99 and the 0.2
        // from the source.
        if (version == 1) {
            EXPECT_EQ(*type->Carbon().Coefficient(0), *carbon.Coefficient(0));
            CPressureRange defaults;
            defaults.SetDefaults();
            EXPECT_EQ(type->GetPressureRange().GetLow(), defaults.GetLow());
            EXPECT_EQ(type->GetPressureRange().GetHigh(), defaults.GetHigh());
        } else {
            EXPECT_EQ(*type->Carbon().Coefficient(0), 99.0);
            EXPECT_EQ(type->GetPressureRange().GetLow(), 0.2);
        }
        // Written again, the record is a version-4 one.
        auto again = NewTPlot();
        ASSERT_TRUE(ReadContainer(*again, WrittenContainer(*type)));
        EXPECT_EQ(WrittenContainer(*again), WrittenContainer(*type));
    }
    // Bytes 6 and 7 of the block clear the word.
    const unsigned char clear[10] = {1, 0, 1, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF};
    auto type = NewTPlot();
    // No reset comes before this read, so the check that follows also requires that a zero word
    // actively clears the flag.
    ASSERT_TRUE(ReadContainer(*type, TPlotOlderRecord(*source, 2, clear)));
    EXPECT_FALSE(GetSummaryRecordFlag(ESummarySource::TPlot));
    ResetSummaryMarkers();
    type->OnLegacySelect(1);
    EXPECT_TRUE(GetSummarySelected(ESummarySource::TPlot));
    // Leaves the global markers as later tests expect to find them.
    ResetSummaryMarkers();
}

TEST(TPlotRecord, CutRecordsFail)
{
    auto type = NewTPlot();
    type->SetFitRange(4.0, 6.0);
    const std::string bytes = WrittenContainer(*type);
    // The three cuts are a record of its version byte alone, one broken off in the middle, and one
    // that lacks just its last byte.
    for (std::size_t n : {std::size_t{1}, bytes.size() / 2, bytes.size() - 1}) {
        auto cut = NewTPlot();
        EXPECT_FALSE(ReadContainer(*cut, bytes.substr(0, n))) << n;
    }
}

// ---- older records ----

namespace {

} // namespace

TEST(TPlotImport, VQTBlockWithTheHalseyKind)
{
    std::vector<BYTE> record(8472, 0);
    // Start of the t-plot block; the offsets below count from here. The kind is at 22 and the
    // Halsey coefficients at 24, 28 and 32, followed by the two band ends and the correction
    // factor.
    const std::size_t b = 8286;
    record[b + 22] = 1;
    PutFloat(record, b + 24, 3.54f);
    PutFloat(record, b + 28, 5.0f);
    PutFloat(record, b + 32, 0.333f);
    PutFloat(record, b + 36, 4.0f);
    PutFloat(record, b + 40, 6.0f);
    PutFloat(record, b + 44, 0.75f);
    record[8470] = 1;
    auto type = NewTPlot();
    // The source and the flag are set away from what the import should leave, so the BET source
    // and the 1 checked below must come from the import.
    type->AreaSource() = TPLOT_AREA_ENTERED;
    type->PlotOptions().SelectFlag(2) = 0;
    type->ImportLegacyOptions(CEditReportType::LEGACY_VQT, record.data(), record.size());
    EXPECT_EQ(type->GetSelector(), Equation::HALSEY);
    // The record holds a positive 5, while the equation keeps this coefficient as -5, so the
    // import turns the sign. The record also stores it second, after the 3.54 that becomes
    // coefficient 1.
    EXPECT_EQ(*type->Halsey().Coefficient(0), -5.0);
    // The expected value is the float widened to double, since 3.54f is not exactly 3.54. The band
    // ends and 0.75 are exact in both types and need no cast.
    EXPECT_EQ(*type->Halsey().Coefficient(1), static_cast<double>(3.54f));
    EXPECT_EQ(*type->Halsey().Coefficient(2), static_cast<double>(0.333f));
    EXPECT_EQ(type->GetFitRangeLow(), 4.0);
    EXPECT_EQ(type->GetFitRangeHigh(), 6.0);
    EXPECT_EQ(type->GetAreaCorrection(), 0.75);
    EXPECT_EQ(type->GetPlotFlag(), 1);
    EXPECT_EQ(type->PlotOptions().SelectFlag(2), 1);
    EXPECT_EQ(type->GetAreaSource(), TPLOT_AREA_BET);

    // A record too short changes nothing.
    auto untouched = NewTPlot();
    const std::string before = WrittenContainer(*untouched);
    // One byte less than the 8472 accepted above. The sizes passed here stay within the buffer, so
    // it can serve the other two record kinds as well.
    untouched->ImportLegacyOptions(CEditReportType::LEGACY_VQT, record.data(), 8471);
    untouched->ImportLegacyOptions(CEditReportType::LEGACY_SM, record.data(), 155);
    untouched->ImportLegacyOptions(CEditReportType::LEGACY_SI, record.data(), 131);
    EXPECT_EQ(WrittenContainer(*untouched), before);
}

TEST(TPlotImport, SIRecordAxesAndHarkinsJura)
{
    std::vector<BYTE> record(132, 0);
    record[88] = 1;
    // The floats of this layout sit at odd offsets such as 89, which is why PutFloat copies bytes
    // instead of writing through a float pointer.
    PutFloat(record, 89, 13.99f);
    PutFloat(record, 93, 0.034f);
    PutFloat(record, 97, 0.5f);
    record[102] = 1;
    PutFloat(record, 103, 1.0f);
    PutFloat(record, 107, 3.5f);
    PutFloat(record, 111, 5.0f);
    // A zero at 115 selects fixed x limits, and the two floats after it become the 2 and 10 of the
    // axis. Bytes not set here stay 0, which is how the plot flag comes out as 0.
    record[115] = 0;
    PutFloat(record, 116, 2.0f);
    PutFloat(record, 120, 10.0f);
    auto type = NewTPlot();
    type->ImportLegacyOptions(CEditReportType::LEGACY_SI, record.data(), record.size());
    EXPECT_EQ(type->GetSelector(), Equation::HARKINS_JURA);
    EXPECT_EQ(*type->Harkins().Coefficient(1), static_cast<double>(0.034f));
    EXPECT_EQ(type->GetPlotFlag(), 0);
    EXPECT_EQ(type->PlotOptions().SelectFlag(2), 0);
    EXPECT_EQ(type->PlotOptions().AxisLimits(0).x, 2.0);
    EXPECT_EQ(type->PlotOptions().AxisLimits(1).x, 10.0);
    EXPECT_EQ(type->PlotOptions().SelectFlag(3), 1);
}

TEST(TPlotRegistry, TheRowCreatesTheType)
{
    // Declared before the registration and held to the end of the test, because registering
    // changes the report creators shared with other tests.
    const halden::test::CReportCreatorsKept kept;
    ASSERT_TRUE(RegisterSurfaceReportTypes());
    auto created = CreateTPlotReportType(nullptr, CFileSpec(), 3, *FindReportKind(RC_TPLOT));
    ASSERT_NE(dynamic_cast<TPlot*>(created.get()), nullptr);
    EXPECT_EQ(created->GetKey(), CStr(u"TPlotReportType"));
    EXPECT_EQ(created->GetTitle(), CStr(u"t-Plot Reports"));
    EXPECT_EQ(created->GetCode(), 314);
}

namespace {

TEST(TPlotCalc, HeadsAndNotesAreAddedOncePerRunAndAgainAfterANewRun)
{
    GADList list;
    ASSERT_TRUE(list.Append(NewSlopedLineSet(10.0, {0.1, 0.15, 0.2, 0.25, 0.3, 0.35})));
    // An equal second set gives a head or a note the chance to appear twice; the counts below
    // require one of each for the whole run.
    ASSERT_TRUE(list.Append(NewSlopedLineSet(10.0, {0.1, 0.15, 0.2, 0.25, 0.3, 0.35})));
    auto type = NewTPlot();
    type->AreaSource() = TPLOT_AREA_ENTERED;
    type->SetEnteredArea(500.0);
    ASSERT_EQ(type->CalculateSets(list, 2), 1);
    // Taken as a copy, since the calls below work on the same error list and the comparison needs
    // its earlier state.
    const std::vector<CStr> first = type->GetErrorList().GetErrors();
    const auto count = [&](const CStr& text) { return std::count(first.begin(), first.end(), text); };
    EXPECT_EQ(count(CStr(6612u)), 1);
    EXPECT_EQ(count(CStr(6607u)), 1);
    // A second pass on the same list adds nothing.
    ASSERT_EQ(type->DoPlotReport(list, 2), 1);
    EXPECT_EQ(type->GetErrorList().GetErrors(), first);
    // A new run empties the list: its page shows the heads and the notes
    // again.
    ASSERT_EQ(type->CalculateSets(list, 2), 1);
    EXPECT_EQ(type->GetErrorList().GetErrors(), first);
}

} // namespace
