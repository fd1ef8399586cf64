// The alpha-s report type: its settings record (version 4 and the readers
// of versions 1 to 3 with the fit-range repair), the calculation of a data
// set against a reference curve, the surface area, and the calculation pass
// with its heads.
#include "core/EditorRegistry.h"
#include "reports/surface/AlphaSReportType.h"
#include "reports/surface/SurfaceEditorHooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "analysiscond/AnalysisCondValues.h"
#include "core/BaseUnits.h"
#include "core/BinaryIO.h"
#include "core/UnitTables.h"
#include "reports/framework/ReportTypeBlock.h"
#include "reports/surface/BETReportType.h"
#include "reports/surface/SurfaceTestUtil.h"
#include "support/SurfaceAreaTestSupport.h"
#include "reports/surface/SurfaceReportTypes.h"
#include "support/TestReportKinds.h"
#include "support/TestSupport.h"

using namespace NBinaryIO;
using halden::test::CPointSample;
using halden::test::NewMeasuredSet;
using halden::test::NewPointSet;
using surftest::Written;

namespace {

// The kind is looked up and dereferenced without a check, so the alpha-s row has to be among the
// known report kinds.
std::unique_ptr<CAlphaSReportType> NewAlphaS()
{
    return std::make_unique<CAlphaSReportType>(nullptr, CFileSpec(), 3, *FindReportKind(RC_ALPHA_S));
}

// A settings record of the version with the given curve and fit range.
std::string AlphaSSettingsRecord(BYTE version, const std::vector<CZVPoint>& curve, double low, double high)
{
    // A throwaway object supplies the title, name and stored flag, so the header block matches
    // what the type itself carries.
    auto type = NewAlphaS();
    std::ostringstream os;
    // The reader takes the fields strictly in order, so this sequence must stay as it is: version,
    // block, curve, fit range, pressure range, two flags, plot options, name and area.
    WriteU8(os, version);
    SReportTypeBlock block{type->GetTitleText(), type->GetNameText(), RC_ALPHA_S, type->GetStoredFlag()};
    block.WriteData(os);
    // The point count is stored in 16 bits ahead of the points, which limits a curve to 65,535
    // points.
    WriteU16(os, static_cast<WORD>(curve.size()));
    for (CZVPoint p : curve)
        p.WriteData(os);
    WriteDouble(os, low);
    WriteDouble(os, high);
    // From version 3 the pressure range is written as an object of its own; before that it is two
    // bare doubles. Both branches carry 0.01 and 0.9, so the tests can expect the same range from
    // each version.
    if (version > 2) {
        CPressureRange(0.01, 0.9, 1).Write(os);
    } else {
        WriteDouble(os, 0.01);
        WriteDouble(os, 0.9);
    }
    // The first of these two words comes back as the table flag. It is 0 where the default is 1,
    // so a reader that skipped it would be noticed.
    WriteU16(os, 0);
    WriteU16(os, 1);
    CAlphaSPlotOptions plot;
    // The default of this flag is 0, so a 1 after reading can only come from the record.
    plot.SelectFlag(4) = 1;
    plot.Write(os);
    CStr(u"Reference silica").WriteBinary(os);
    // The reference area closes the record from version 2 on; a version 1 record ends with the
    // name.
    if (version >= 2)
        WriteDouble(os, 150.5);
    return os.str();
}

std::unique_ptr<CAlphaSReportType> ReadAlphaS(const std::string& bytes)
{
    auto type = NewAlphaS();
    std::istringstream is(bytes);
    // Read answers nonzero on success. The check does not stop the test, so the caller gets an
    // object in either case.
    EXPECT_NE(type->Read(is), 0);
    return type;
}

const std::vector<CZVPoint> kOnePoint = {CZVPoint(0.1, 0.5)};
const std::vector<CZVPoint> kTwoPoints = {CZVPoint(0.1, 0.5), CZVPoint(0.5, 1.2)};

TEST(AlphaSRecord, DefaultsWriteAndReadBack)
{
    auto type = NewAlphaS();
    EXPECT_EQ(type->ReferenceCurve().GetCount(), 1);
    // The default curve is a single point close to zero. The other tests must clear or extend it
    // before measured pressures can fall inside the curve.
    EXPECT_EQ(type->ReferenceCurve().GetAt(0), CZVPoint(1e-9, 0.0001));
    EXPECT_EQ(type->GetFitLow(), 0.2);
    EXPECT_EQ(type->GetFitHigh(), 0.4);
    EXPECT_EQ(type->ReferenceArea().GetValue(), 0.0);
    EXPECT_EQ(type->GetTableFlag(), 1);
    EXPECT_EQ(type->GetPlotFlag(), 1);
    EXPECT_EQ(type->PlotOptions().SelectFlag(4), 0);
    // Values other than the defaults, so that the reading below cannot pass by leaving a new
    // object as it was.
    type->ReferenceName() = CStr(u"Carbon black");
    type->ReferenceArea().SetStoredValue(88.25);
    type->SetFitRange(0.5, 1.5);
    type->ReferenceCurve().Append(CZVPoint(0.3, 1.0));
    const std::string bytes = Written(*type);
    // The announced size must equal the bytes really written.
    EXPECT_EQ(bytes.size(), type->GetSize());
    EXPECT_EQ(static_cast<BYTE>(bytes[0]), 4);
    halden::test::OfferFuzzSeed("alpha_s_record_v4", bytes);
    auto back = ReadAlphaS(bytes);
    EXPECT_EQ(back->ReferenceName(), CStr(u"Carbon black"));
    EXPECT_EQ(back->ReferenceArea().GetValue(), 88.25);
    EXPECT_EQ(back->GetFitLow(), 0.5);
    EXPECT_EQ(back->ReferenceCurve().GetCount(), 2);
    // Writing the copy again compares the fields that are not checked one by one above.
    EXPECT_EQ(Written(*back), bytes);
}

TEST(AlphaSRecord, VersionZeroGivesTheDefaults)
{
    auto type = NewAlphaS();
    type->SetFitRange(3.0, 4.0);
    // The length is given explicitly, because a string built from the literal "\0" would be empty
    // and hold no version byte at all.
    std::istringstream is(std::string(1, '\0'));
    // Read answers 0 here and still resets the object: the range set to 3 and 4 above is back at
    // its default. A caller cannot take the answer 0 to mean that nothing changed.
    EXPECT_EQ(type->Read(is), 0);
    EXPECT_EQ(type->GetFitLow(), 0.2);
}

TEST(AlphaSRecord, WidestFitRangeOfOlderRecordsIsRepaired)
{
    // The low and high values are the expected results, not the input. The record read in the loop
    // holds 0 to 1000 in all four cases.
    const struct {
        BYTE version;
        const std::vector<CZVPoint>* curve;
        double low;
        double high;
    } cases[] = {
        {3, &kOnePoint, 0.2, 0.4},    // one-point curve: repaired
        {3, &kTwoPoints, 0.0, 1000.0}, // two points: kept
        {4, &kOnePoint, 0.0, 1000.0}, // version 4: kept
        {4, &kTwoPoints, 0.0, 1000.0},
    };
    for (const auto& c : cases) {
        // The repair needs three things together: a version below 4, a one-point curve and the
        // range 0 to 1000. Only the first case has them and comes back as 0.2 to 0.4.
        auto type = ReadAlphaS(AlphaSSettingsRecord(c.version, *c.curve, 0.0, 1000.0));
        EXPECT_EQ(type->GetFitLow(), c.low) << int(c.version) << " " << c.curve->size();
        EXPECT_EQ(type->GetFitHigh(), c.high) << int(c.version) << " " << c.curve->size();
        // The pressure range is a separate setting and must come through the repair unchanged.
        EXPECT_EQ(type->GetPressureRange().GetLow(), 0.01);
    }
}

TEST(AlphaSRecord, VersionOneHasNoAreaAndTwoDoublesForTheRange)
{
    halden::test::OfferFuzzSeed("alpha_s_record_v1", AlphaSSettingsRecord(1, kTwoPoints, 0.3, 0.6));
    halden::test::OfferFuzzSeed("alpha_s_record_v3", AlphaSSettingsRecord(3, kOnePoint, 0.0, 1000.0));
    auto type = ReadAlphaS(AlphaSSettingsRecord(1, kTwoPoints, 0.3, 0.6));
    // A version 1 record has no area, so the default 0 stays. The 150.5 of the helper is only
    // written from version 2 on.
    EXPECT_EQ(type->ReferenceArea().GetValue(), 0.0);
    EXPECT_EQ(type->GetPressureRange().GetLow(), 0.01);
    EXPECT_EQ(type->GetPressureRange().GetHigh(), 0.9);
    // The two doubles of the old layout carry no such mark, so the reader has to set the range to
    // relative itself.
    EXPECT_EQ(type->GetPressureRange().IsRelative(), 1);
    EXPECT_EQ(type->ReferenceName(), CStr(u"Reference silica"));
    EXPECT_EQ(type->GetFitLow(), 0.3);
    EXPECT_EQ(type->PlotOptions().SelectFlag(4), 1);
    EXPECT_EQ(type->GetTableFlag(), 0);
    // Version 2 lies between the layouts: it already has the area but still stores the range as
    // two doubles.
    auto two = ReadAlphaS(AlphaSSettingsRecord(2, kTwoPoints, 0.3, 0.6));
    EXPECT_EQ(two->ReferenceArea().GetValue(), 150.5);
    EXPECT_EQ(two->GetPressureRange().GetHigh(), 0.9);
}

TEST(AlphaSRecord, ShortRecordRestoresTheDefaults)
{
    const std::string bytes = AlphaSSettingsRecord(4, kTwoPoints, 0.3, 0.6);
    auto type = NewAlphaS();
    // The cut falls in the reference area at the very end, when the curve and fit range have
    // already been read in full. They must be dropped all the same, so no half-read record
    // remains.
    std::istringstream is(bytes.substr(0, bytes.size() - 3));
    EXPECT_EQ(type->Read(is), 0);
    EXPECT_EQ(type->ReferenceCurve().GetCount(), 1);
    EXPECT_EQ(type->GetFitLow(), 0.2);
}

TEST(AlphaSRecord, OlderImportHooksRestoreTheDefaults)
{
    const BYTE record[100] = {};
    // For each of the three kinds the settings are changed first, so the defaults found afterwards
    // prove that the import reset them.
    for (auto kind : {CEditReportType::LEGACY_VQT, CEditReportType::LEGACY_SM, CEditReportType::LEGACY_SI}) {
        auto type = NewAlphaS();
        type->SetFitRange(5.0, 6.0);
        type->ReferenceName() = CStr(u"x");
        type->ImportLegacyOptions(kind, record, sizeof record);
        EXPECT_EQ(type->GetFitLow(), 0.2);
        EXPECT_TRUE(type->ReferenceName().IsEmpty());
    }
}

// ---- surface area ------------------------------------------------------------------------------

// A type whose last calculation saw the points (stored units), with a fit of
// slope 1 through alpha-s over a curve covering them.
struct SAreaCase {
    // Pressures and quantities of one data set, the expected answer of ComputeSurfaceArea and the
    // quantity expected at pressure 0.4.
    std::vector<double> p;
    std::vector<double> q;
    bool bAnswer;
    double dV;
};

TEST(AlphaSArea, QuantityAtPointFour)
{
    // The quantity at 0.4 is interpolated: between (0.3, 10) and (0.5, 20) it is 15, while a point
    // exactly at 0.4 gives its own 12. If all points lie above or all below 0.4 there is no
    // answer. A quantity of zero answers true with area 0, which avoids a division by zero.
    const SAreaCase cases[] = {
        {{0.3, 0.5}, {10, 20}, true, 15.0},
        {{0.45, 0.6}, {10, 20}, false, 0.0},
        {{0.2, 0.4, 0.6}, {5, 12, 20}, true, 12.0},
        {{0.1, 0.2, 0.3}, {5, 12, 20}, false, 0.0},
        {{0.3, 0.5}, {0, 0}, true, 0.0},
    };
    for (const SAreaCase& c : cases) {
        auto type = NewAlphaS();
        type->ReferenceArea().SetStoredValue(100.0);
        type->ReferenceCurve().RemoveAll();
        type->ReferenceCurve().Append(CZVPoint(0.0, 0.0));
        type->ReferenceCurve().Append(CZVPoint(1.0, 10.0));
        // Wide enough for all alpha-s values of the cases, so each point takes part in the fit.
        type->SetFitRange(0.0, 1000.0);
        GADList list;
        ASSERT_TRUE(list.Append(NewPointSet(c.p, c.q)));
        type->CalculateAlphaS(*list.GetAt(0));
        // A recognisable starting value, which shows that a refused calculation leaves the
        // caller's area alone.
        DSurfaceArea0 area(-5.0);
        EXPECT_EQ(type->ComputeSurfaceArea(area), c.bAnswer) << c.p[0];
        if (!c.bAnswer) {
            EXPECT_EQ(area.GetValue(), -5.0);
            continue;
        }
        // The area is reference area / quantity at 0.4 * slope. In the first case alpha-s is 10
        // times the pressure, so it runs from 3 to 5 while the quantity rises by 10. The slope is
        // 5 and the area 100 / 15 * 5 = 33.33.
        const double slope = type->GetLineFit().m_dSlope;
        EXPECT_NEAR(area.GetValue(), c.dV == 0.0 ? 0.0 : 100.0 / c.dV * slope, 1e-9) << c.p[0];
    }
}

// ---- calculation -------------------------------------------------------------------------------

TEST(AlphaSCalculation, DefaultCurveLeavesEveryPointOutside)
{
    auto type = NewAlphaS();
    GADList list;
    ASSERT_TRUE(list.Append(NewPointSet({0.05, 0.1, 0.2, 0.3}, {50, 60, 70, 80})));
    EXPECT_EQ(type->Calculate(list), 0);
    ASSERT_EQ(type->AlphaSPoints().GetCount(), 4);
    // The curve ends at 1e-9, far below the first pressure 0.05. Points outside the curve get -1
    // in both coordinates and the flag 0, but they keep their place in the list.
    for (const CZVPoint& point : type->AlphaSPoints())
        EXPECT_EQ(point, CZVPoint(-1.0, -1.0));
    for (short flag : type->ValidFlags())
        EXPECT_EQ(flag, 0);
    const std::vector<CStr>& errors = type->GetErrorList().GetErrors();
    EXPECT_NE(std::find(errors.begin(), errors.end(), CStr(9236u)), errors.end());
    EXPECT_EQ(type->GetFailureFlag(), 1);
    // Even a failed calculation offers three sub-reports, with the error page in front of the
    // other two.
    EXPECT_EQ(type->GetSubReportCount(), 3);
    EXPECT_EQ(type->GetSubReportTitle(0), CStr::Concat(CStr(9221u), CStr(kErrorPageNameId)));
    EXPECT_EQ(type->GetSubReportTitle(1), CStr::Concat(CStr(9221u), CStr(5661u)));
    EXPECT_EQ(type->GetSubReportTitle(2), CStr::Concat(CStr(9221u), CStr(5662u)));
}

TEST(AlphaSCalculation, CurveEndsAreInsideAndFitRangeEndsAreFitted)
{
    auto type = NewAlphaS();
    type->ReferenceCurve().RemoveAll();
    // Alpha-s is twice the pressure on this curve, which makes the flags below easy to follow.
    for (const CZVPoint& p : {CZVPoint(0.1, 0.2), CZVPoint(0.2, 0.4), CZVPoint(0.3, 0.6), CZVPoint(0.4, 0.8)})
        type->ReferenceCurve().Append(p);
    type->SetFitRange(0.4, 0.6);
    GADList list;
    // The first and last pressures miss the curve ends by only 0.0001, while 0.1 and 0.4 lie
    // exactly on them.
    ASSERT_TRUE(list.Append(NewPointSet({0.0999, 0.1, 0.2, 0.3, 0.4, 0.4001}, {1, 2, 4, 6, 8, 9})));
    type->CalculateAlphaS(*list.GetAt(0));
    const std::vector<short> valid(type->ValidFlags().begin(), type->ValidFlags().end());
    const std::vector<short> fitted(type->FitFlags().begin(), type->FitFlags().end());
    EXPECT_EQ(valid, (std::vector<short>{0, 1, 1, 1, 1, 0}));
    // Pressures 0.2 and 0.3 give alpha-s 0.4 and 0.6, exactly the ends of the fit range, and both
    // count. The points at 0.1 and 0.4 are valid but give 0.2 and 0.8, so they are not fitted.
    EXPECT_EQ(fitted, (std::vector<short>{0, 0, 1, 1, 0, 0}));
    EXPECT_EQ(type->AlphaSPoints().GetAt(5), CZVPoint(-1.0, -1.0));
    // Exactly two fitted points: a valid line without errors.
    const CLineFit& fit = type->GetLineFit();
    EXPECT_EQ(fit.m_bValid, 1);
    // Two quantity units over an alpha-s step of 0.2: (6 - 4) / (0.6 - 0.4) = 10.
    EXPECT_NEAR(fit.m_dSlope, 10.0, 1e-9);
    EXPECT_NEAR(fit.m_dSlopeError, 0.0, 1e-9);
    EXPECT_NEAR(fit.m_dInterceptError, 0.0, 1e-9);
    // One fitted point: 9236 and the fit reset.
    type->SetFitRange(0.55, 0.65);
    // The new range holds only alpha-s 0.6. The object is used again on purpose: the slope 10 of
    // the previous run must not survive a fit that fails.
    type->CalculateAlphaS(*list.GetAt(0));
    EXPECT_EQ(type->GetLineFit().m_bValid, 0);
    EXPECT_EQ(type->GetLineFit().m_dSlope, 0.0);
}

TEST(AlphaSCalculation, ALongReferenceCurveIsUsedToItsEnd)
{
    // A reference curve of 6,000 and 20,000 points, alpha-s = sqrt(p / 0.4):
    // measured points up to its top get their alpha-s from the whole curve.
    for (int n : {6000, 20000}) {
        auto type = NewAlphaS();
        type->ReferenceCurve().RemoveAll();
        for (int i = 0; i < n; ++i) {
            // Runs from 0.01 to exactly 0.95, as the last i is n - 1. The highest measured
            // pressure, 0.945, thus lies just below the end of the curve.
            const double p = 0.01 + 0.94 * i / (n - 1);
            type->ReferenceCurve().Append(CZVPoint(p, std::sqrt(p / 0.4)));
        }
        type->SetFitRange(0.0, 2.0);
        GADList list;
        const std::vector<double> pressures = {0.05, 0.3, 0.6, 0.8, 0.9, 0.945};
        ASSERT_TRUE(list.Append(NewPointSet(pressures, {1, 2, 3, 4, 5, 6})));
        type->CalculateAlphaS(*list.GetAt(0));
        ASSERT_EQ(type->AlphaSPoints().GetCount(), pressures.size());
        for (std::size_t i = 0; i < pressures.size(); ++i) {
            const CZVPoint a = type->AlphaSPoints().GetAt(static_cast<WORD>(i));
            // At pressure 0.9, for example, alpha-s is sqrt(0.9 / 0.4) = 1.5. If the upper part of
            // the curve were left out, the high pressures would count as outside and give -1.
            EXPECT_NEAR(a.x, std::sqrt(pressures[i] / 0.4), 1e-6) << n << " points, p " << pressures[i];
        }
    }
}

// The measured SiO2 isotherm as its own standard: alpha-s = Q / Q(0.4).
class AlphaSSelfReference : public ::testing::TestWithParam<short> {};

TEST_P(AlphaSSelfReference, GivesItsOwnAreaInEveryQuantityUnit)
{
    // The unit is shared by the whole program, so the old one is kept here and set again at the
    // end.
    const short nOld = CBaseUnits::Instance().GetActiveUnit(GasAmountAdsorbed_T::Instance());
    CBaseUnits::Instance().SetActiveUnit(GasAmountAdsorbed_T::Instance(), GetParam());
    GADList list;
    ASSERT_TRUE(list.Append(NewMeasuredSet("SiO2 N2 77K.json", true)));
    const CPressureTable& rows = list.GetAt(0)->GetPoints();
    std::vector<double> p;
    std::vector<double> q;
    for (WORD i = 0; i < rows.GetCount(); ++i) {
        p.push_back(rows.GetRow(i).GetValue(1));
        q.push_back(rows.GetRow(i).GetValue(3));
    }
    // Finds the first point at or above 0.4. The check after the loop makes sure it has a
    // neighbour below, since the interpolation uses k - 1 as well as k.
    std::size_t k = 0;
    while (k < p.size() && p[k] < 0.4)
        ++k;
    ASSERT_TRUE(k > 0 && k < p.size());
    // Straight-line interpolation between the two neighbours, worked out here independently of the
    // report type.
    const double q04 = q[k - 1] + (0.4 - p[k - 1]) / (p[k] - p[k - 1]) * (q[k] - q[k - 1]);

    auto type = NewAlphaS();
    type->ReferenceCurve().RemoveAll();
    // Dividing the isotherm by its own quantity at 0.4 makes each quantity q04 times its alpha-s.
    // The fit must therefore be a line through the origin with slope q04 and correlation 1.
    for (std::size_t i = 0; i < p.size(); ++i)
        type->ReferenceCurve().Append(CZVPoint(p[i], q[i] / q04));
    type->ReferenceArea().SetStoredValue(216.56);
    type->SetFitRange(0.2, 1.2);
    ASSERT_EQ(type->Calculate(list), 1);
    const CLineFit& fit = type->GetLineFit();
    EXPECT_NEAR(fit.m_dSlope / q04, 1.0, 1e-9);
    EXPECT_NEAR(fit.m_dIntercept / q04, 0.0, 1e-9);
    EXPECT_NEAR(fit.m_dCorrelation, 1.0, 1e-12);
    DSurfaceArea0 area;
    ASSERT_TRUE(type->ComputeSurfaceArea(area));
    // Slope and quantity at 0.4 cancel out, leaving the reference area itself whatever the
    // quantity unit.
    EXPECT_NEAR(area.GetValue(), 216.56, 1e-6);
    CBaseUnits::Instance().SetActiveUnit(GasAmountAdsorbed_T::Instance(), nOld);
}

// The reference area is the SiO2 isotherm's own BET area over 0.05 to 0.30.
TEST(AlphaSSelfReferenceArea, IsTheBETAreaOfTheIsotherm)
{
    GADList list;
    ASSERT_TRUE(list.Append(NewMeasuredSet("SiO2 N2 77K.json", true)));
    CBETReportType bet(nullptr, CFileSpec(), 3, *FindReportKind(RC_BET));
    bet.SetFitRange(0.05, 0.30);
    ASSERT_EQ(bet.Calculate(list), 1);
    // Ties the constant 216.56 of the test above to the data. The tolerance is half a unit of its
    // last decimal.
    EXPECT_NEAR(bet.Fit(0).GetSurfaceArea(), 216.56, 0.005);
}

// 0: mmol/g, 1: cm³/g STP (the stored unit).
INSTANTIATE_TEST_SUITE_P(QuantityUnits, AlphaSSelfReference, ::testing::Values(short{0}, short{1}));

// ---- calculation pass ----------------------------------------------------------------------------

TEST(AlphaSPass, HeadsOfSampleAndOverlaysAreListedOnce)
{
    // The samples are declared before the list, so they are destroyed after it; the data sets in
    // the list are given their addresses.
    CPointSample one(u"/data/over-one.SMP", u"one");
    CPointSample two(u"/data/over-two.SMP", u"two");
    auto type = NewAlphaS();
    type->ReferenceCurve().RemoveAll();
    type->ReferenceCurve().Append(CZVPoint(0.0, 0.0));
    type->ReferenceCurve().Append(CZVPoint(1.0, 2.0));
    type->SetFitRange(0.0, 2.0);
    type->PlotOptions().SelectFlag(4) = 1;
    GADList list;
    ASSERT_TRUE(list.Append(NewPointSet({0.1, 0.2, 0.3}, {10, 20, 30})));
    ASSERT_TRUE(list.Append(NewPointSet({0.1, 0.2, 0.3}, {11, 21, 31}, 0.162, &one)));
    ASSERT_TRUE(list.Append(NewPointSet({0.1, 0.2, 0.5}, {12, 22, 50}, 0.162, &two)));
    // The sample and its two overlays. The overlays count because flag 4 is set above.
    ASSERT_EQ(type->GetCalcCount(list), 3);
    ASSERT_EQ(type->Calculate(list), 1);
    // The order matters: two heads for the run, then for each overlay a head followed by its path,
    // compacted to 54 characters. The whole list is compared, so a missing or repeated entry
    // shows.
    const std::vector<CStr> expected = {
        CStr(6612u),
        CStr(6610u),
        CStr(6607u),
        CStr::Concat(CStr(6606u), CFileSpec(u"/data/over-one.SMP").GetCompactPath(54)),
        CStr(6607u),
        CStr::Concat(CStr(6606u), CFileSpec(u"/data/over-two.SMP").GetCompactPath(54)),
    };
    EXPECT_EQ(type->GetErrorList().GetErrors(), expected);
    EXPECT_EQ(type->DoPlotReport(list, 3), 1);
    // The plot report goes through the data sets again but must not list the heads a second time.
    EXPECT_EQ(type->GetErrorList().GetErrors(), expected);
    // The state is the sample's again.
    EXPECT_NEAR(type->GetLineFit().m_dSlope, 50.0, 1e-9);
    // The slope alone would not settle it: the first overlay is the sample raised by 1 and has the
    // same slope, 10 / 0.2 = 50. Only the first quantity, 10 and not 11, shows that the sample's
    // points are back.
    EXPECT_EQ(type->SamplePoints().GetAt(0).y, 10.0);
}

TEST(AlphaSPass, OverlayFlagClearCountsTheSampleAlone)
{
    auto type = NewAlphaS();
    CPointSample one(u"/data/over-one.SMP", u"one");
    GADList list;
    ASSERT_TRUE(list.Append(NewPointSet({0.1, 0.2}, {10, 20})));
    ASSERT_TRUE(list.Append(NewPointSet({0.1, 0.2}, {10, 20}, 0.162, &one)));
    // Flag 4 is clear by default, so the overlay in the list is not counted.
    EXPECT_EQ(type->GetCalcCount(list), 1);
    type->PlotOptions().SelectFlag(4) = 1;
    EXPECT_EQ(type->GetCalcCount(list), 2);
    // Without the plot the overlays have no use, so the count drops to 1 although flag 4 is still
    // set.
    type->PlotFlag() = 0;
    EXPECT_EQ(type->GetCalcCount(list), 1);
}

TEST(AlphaSPass, NoDataSetsAnswersZero)
{
    auto type = NewAlphaS();
    // The list stays empty, so there is no sample to work on and the answer has to come before any
    // data set is touched.
    GADList list;
    EXPECT_EQ(type->DoPlotReport(list, 0), 0);
}

TEST(AlphaSRegistry, CreatorFillsTheRow)
{
    const halden::test::CReportCreatorsKept kept;
    ASSERT_TRUE(RegisterSurfaceReportTypes());
    auto created = CreateAlphaSReportType(nullptr, CFileSpec(), 3, *FindReportKind(RC_ALPHA_S));
    ASSERT_NE(dynamic_cast<CAlphaSReportType*>(created.get()), nullptr);
    EXPECT_EQ(created->GetKey(), CStr(u"AlphaSReportType"));
    EXPECT_EQ(created->GetTitle(), CStr(u"Alpha-S Method"));
    EXPECT_EQ(created->GetCode(), 326);
    EXPECT_EQ(created->GetEditorFormID(), 11152u);
    // Takes the creator for this kind out of the shared table again.
    SetReportTypeCreator(RC_ALPHA_S, nullptr);
}

TEST(AlphaSReportType, CloneCarriesTheSettingsButNoRunState)
{
    auto type = NewAlphaS();
    type->ReferenceName() = CStr(u"Carbon black");
    type->ReferenceArea().SetStoredValue(88.25);
    type->SetFitRange(0.3, 0.9);
    type->ReferenceCurve().Append(CZVPoint(0.5, 1.0));
    GADList list;
    ASSERT_TRUE(list.Append(NewPointSet({0.1, 0.2}, {1, 2})));
    // The curve gives alpha-s of about twice the pressure, so the points land near 0.2 and 0.4.
    // Only the second lies within 0.3 to 0.9, and one point is too few for a line, which sets the
    // failure flag the clone must not take over.
    type->Calculate(list);
    ASSERT_EQ(type->GetFailureFlag(), 1);
    auto clone = type->Clone(nullptr);
    auto* pClone = dynamic_cast<CAlphaSReportType*>(clone.get());
    ASSERT_NE(pClone, nullptr);
    EXPECT_EQ(Written(*pClone), Written(*type));
    EXPECT_EQ(pClone->GetFailureFlag(), 0);
    // The clone must return itself here, not the object it was copied from.
    EXPECT_EQ(pClone->GetEditReportType(), static_cast<CEditReportType*>(pClone));
}

TEST(AlphaSReportType, EditorsOpenThroughTheirHooks)
{
    auto type = NewAlphaS();
    // No editor is registered for the kind yet, so both calls must answer false.
    EXPECT_FALSE(type->Edit(nullptr));
    EXPECT_FALSE(type->EditInteractive(nullptr, nullptr, nullptr, 0));
    // Static, so that the lambdas below can reach them without a capture.
    static CAlphaSReportType* s_pEdited = nullptr;
    // Starts at -1 so that the editor number 0 passed below is seen to arrive.
    static int s_nEditor = -1;
    SSurfaceEditorHooks hooks;
    hooks.pAlphaSEditor = [](CAlphaSReportType& edited, void*) {
        s_pEdited = &edited;
        return true;
    };
    hooks.pAlphaSInteractive = [](CAlphaSReportType& edited, void*, CReportType*, GADList*, int nEditor) {
        s_pEdited = &edited;
        s_nEditor = nEditor;
        return true;
    };
    SetEditorRow(ReportKindEditorRow(RC_ALPHA_S, hooks));
    EXPECT_TRUE(type->Edit(nullptr));
    EXPECT_EQ(s_pEdited, type.get());
    EXPECT_TRUE(type->EditInteractive(nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(s_nEditor, 0);
    // The editor row lives outside this test, and its hooks would otherwise still be called for
    // later objects of this kind.
    RemoveEditorRow(ReportKindEditors(RC_ALPHA_S));
}

} // namespace
