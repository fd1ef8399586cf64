// The isotherm report's calculation pass: its messages, the excluded
// overlays, whether plots are possible, the sub-report walk, the quantity
// basis and the molecular weight.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "IsothermTestUtil.h"
#include "reports/framework/ReportList.h"
#include "reports/surface/BETReportType.h"
#include "support/SurfaceAreaTestSupport.h"
#include "support/TestSupport.h"

using namespace halden::test;

namespace {

// Runs the isotherm report type's calculation pass over small data sets and reads back what it
// leaves behind. A test puts sets into a GADList, sets flags or areas on the type, calls
// DoPlotReport or Calculate, then looks at the message list, the plot caches, the exclusion marks
// and the sub-report numbering. These are linked: an error in the list puts an error page in front
// of the sub-reports and moves the others up by one. The quantity factor and the molecular weight
// are asked for directly, without a pass. The samples are locals declared before the list that
// refers to them, so they outlive it.
std::size_t Count(const CIsothermReportType& type, const CStr& text)
{
    const std::vector<CStr>& errors = type.GetErrorList().GetErrors();
    return static_cast<std::size_t>(std::count(errors.begin(), errors.end(), text));
}

TEST(IsothermPass, NoDataSetsStopsWithTheInternalMessages)
{
    auto type = NewIsotherm();
    GADList list;
    EXPECT_EQ(type->DoPlotReport(list, 0), 0);
    const std::vector<CStr>& errors = type->GetErrorList().GetErrors();
    ASSERT_EQ(errors.size(), 2u);
    // The order is part of the check: DoPlotReport's own message comes first, the general one
    // about missing sample data second.
    EXPECT_EQ(errors[0], CStr(u"1056- INTERNAL: no GADs in Isotherm::DoPlotReport."));
    EXPECT_EQ(errors[1], CStr(u"1001-  INTERNAL ERROR: No sample data items passed to class IsothermReportType"));
    EXPECT_EQ(type->HasErrors(), 1);
    // The run then asks for the error page alone.
    EXPECT_EQ(type->GetSubReportKind(0), CIsothermReportType::SUB_ERRORS);
    EXPECT_EQ(type->GetSubReportTitle(0), CStr::Concat(CStr(6678u), CStr(5660u)));
}

// The heading (6612) and the no-problem text (6610) must not pile up when DoPlotReport runs again
// on a message list that was not emptied.
TEST(IsothermPass, TwoPassesAddTheHeadingAndTheNoProblemTextOnce)
{
    auto type = NewIsotherm();
    CIsoSample sample;
    GADList list;
    ASSERT_TRUE(list.Append(IsoSet(&sample, SoundRows(), 5)));
    ASSERT_EQ(type->DoPlotReport(list, 1), 1);
    ASSERT_EQ(type->DoPlotReport(list, 1), 1);
    EXPECT_EQ(Count(*type, CStr(6612u)), 1u);
    EXPECT_EQ(Count(*type, CStr(6610u)), 1u);
    // With one count of each text above, a total of 2 means that the sound sample added no other
    // message.
    EXPECT_EQ(type->GetErrorList().GetErrors().size(), 2u);
    EXPECT_EQ(type->HasErrors(), 0);
    EXPECT_EQ(type->ArePlotsPossible(), 1);
    const CIsoPlotCache* pCache = type->GetPlotCache(0);
    ASSERT_NE(pCache, nullptr);
    EXPECT_EQ(pCache->GetPointCount(), 8);
    EXPECT_EQ(pCache->GetAdsorptionCount(), 5);
    EXPECT_EQ(pCache->GetDesorptionCount(), 3);
    // Index 4 is the last of the five adsorption points. Its absolute pressure is 0.9 x 760 = 684
    // mmHg.
    EXPECT_EQ(pCache->GetAbsolutePoints()[4].x, 0.9 * 760.0);
    // A new run (the framework empties the list) shows them again.
    ASSERT_EQ(type->Calculate(list), 1);
    // Emptying the list without forgetting that the texts were shown would give 0 here; forgetting
    // it without emptying the list would give 2.
    EXPECT_EQ(Count(*type, CStr(6612u)), 1u);
    EXPECT_EQ(Count(*type, CStr(6610u)), 1u);
}

// Both branches are off while plots are still selected. The pass itself succeeds and returns 1;
// the problem shows in the message list and in HasErrors.
TEST(IsothermPass, PlotsWithoutABranchAreReported)
{
    auto type = NewIsotherm();
    type->m_BranchFlags = {0, 0};
    CIsoSample sample;
    GADList list;
    ASSERT_TRUE(list.Append(IsoSet(&sample, SoundRows(), 5)));
    ASSERT_EQ(type->DoPlotReport(list, 1), 1);
    EXPECT_EQ(Count(*type, CStr(CIsothermReportType::kNoBranch)), 1u);
    EXPECT_EQ(type->HasErrors(), 1);
    // Error page and table; the plots are not counted.
    EXPECT_EQ(type->GetSubReportCount(), 2);
    // The error page takes position 0, so the table moves to 1 and position 2 is already past the
    // end, which the fallback title below shows.
    EXPECT_EQ(type->GetSubReportKind(1), CIsothermReportType::SUB_TABULAR);
    EXPECT_EQ(type->GetSubReportTitle(2), CStr::Concat(CStr(6678u), u" Unknown"));

    // No plot selected: nothing to report.
    auto tableOnly = NewIsotherm();
    tableOnly->m_BranchFlags = {0, 0};
    // The first output flag is the point table, the other five are the plots.
    tableOnly->m_OutputFlags = {1, 0, 0, 0, 0, 0};
    ASSERT_EQ(tableOnly->DoPlotReport(list, 1), 1);
    EXPECT_EQ(Count(*tableOnly, CStr(CIsothermReportType::kNoBranch)), 0u);
    EXPECT_EQ(tableOnly->GetSubReportCount(), 1);
}

// Positions count only the sub-reports that are switched on, so the same position can mean another
// sub-report once the flags or the error state change.
TEST(IsothermPass, SubReportWalk)
{
    auto type = NewIsotherm();
    CIsoSample sample;
    GADList list;
    ASSERT_TRUE(list.Append(IsoSet(&sample, SoundRows(), 5)));
    EXPECT_EQ(type->GetSubReportCount(), 1);   // before a pass: the table only
    ASSERT_EQ(type->DoPlotReport(list, 1), 1);
    // The table and five plots. There is no error page, since the sound sample leaves no error.
    ASSERT_EQ(type->GetSubReportCount(), 6);
    const UINT titles[] = {6679, 9555, 9556, 20710, 20712, 20711};
    for (int n = 0; n < 6; ++n) {
        // Without an error page, positions 0 to 5 give the enum values 1 to 6.
        EXPECT_EQ(type->GetSubReportKind(n), static_cast<CIsothermReportType::ESubReport>(n + 1));
        EXPECT_EQ(type->GetSubReportTitle(n), CStr(titles[n]));
    }
    // Positions outside the walk are answered, not refused: 6 gets the fallback title and -1 the
    // unknown kind.
    EXPECT_EQ(type->GetSubReportTitle(6), CStr::Concat(CStr(6678u), u" Unknown"));
    EXPECT_EQ(type->GetSubReportKind(-1), CIsothermReportType::SUB_UNKNOWN);
    // The flags are read at the time of the call, so the count changes without a new pass.
    type->m_OutputFlags = {0, 0, 0, 0, 0, 0};
    EXPECT_EQ(type->GetSubReportCount(), 0);
    // Flags 1 and 4 are set, so they become positions 0 and 1. Position 1 is therefore the entry
    // at index 4 of the titles above, 20712.
    type->m_OutputFlags = {0, 1, 0, 0, 1, 0};
    EXPECT_EQ(type->GetSubReportCount(), 2);
    EXPECT_EQ(type->GetSubReportTitle(1), CStr(20712u));
}

TEST(IsothermPass, OverlayWithoutAdsorptionIsExcludedAndThePassGoesOn)
{
    auto type = NewIsotherm();
    // Select flag 4 on a single plot is enough to bring the overlays into the calculation:
    // GetCalcCount then gives 3, the sample and two overlays.
    type->m_LinearIsoPlot.SelectFlag(4) = 1;
    CIsoSample sample;
    CIsoSample overlay(u"/data/overlay.SMP");
    GADList list;
    ASSERT_TRUE(list.Append(IsoSet(&sample, SoundRows(), 5)));
    // No rows at all, placed between two sound sets, to show that the pass goes on behind the
    // excluded one.
    ASSERT_TRUE(list.Append(IsoSet(&overlay, {}, 0)));
    ASSERT_TRUE(list.Append(IsoSet(&overlay, SoundRows(), 5)));
    ASSERT_EQ(type->GetCalcCount(list), 3);
    ASSERT_EQ(type->Calculate(list), 1);
    EXPECT_EQ(type->IsExcluded(0), 0);
    EXPECT_EQ(type->IsExcluded(1), 1);
    EXPECT_EQ(type->IsExcluded(2), 0);
    EXPECT_EQ(Count(*type, CStr(20735u)), 1u);
    // 6074 belongs to the case where the sample itself has no adsorption points and the run stops;
    // an overlay must not cause it.
    EXPECT_EQ(Count(*type, CStr(6074u)), 0u);
    // The two overlay sets share one sample and so one path. Equal lines are not merged, hence a
    // count of 2 here and for the path line below.
    EXPECT_EQ(Count(*type, CStr(6607u)), 2u);
    EXPECT_EQ(Count(*type, CStr::Concat(CStr(6606u), CFileSpec(CStr(u"/data/overlay.SMP")).GetCompactPath(54))),
              2u);
    EXPECT_EQ(type->HasErrors(), 1);
    // Caches keep the index of their data set. The excluded set at 1 does not move the next one
    // down.
    ASSERT_NE(type->GetPlotCache(2), nullptr);
}

TEST(IsothermPass, SampleWithoutAdsorptionStops)
{
    auto type = NewIsotherm();
    CIsoSample sample;
    GADList list;
    // Desorption rows only: the adsorption branch is empty.
    std::vector<SIsoRow> rows = SoundRows();
    // An adsorption count of 0 makes the eight sound rows count as desorption.
    ASSERT_TRUE(list.Append(IsoSet(&sample, rows, 0)));
    // The first set is the sample, and without its adsorption branch the pass gives up with 0. An
    // overlay with the same lack is merely excluded.
    EXPECT_EQ(type->DoPlotReport(list, 1), 0);
    const std::vector<CStr>& errors = type->GetErrorList().GetErrors();
    // Must stop the test here if it fails: with fewer than two messages the unsigned size() - 2
    // below would wrap round.
    ASSERT_GE(errors.size(), 2u);
    EXPECT_EQ(errors[errors.size() - 2], CStr(20735u));
    EXPECT_EQ(errors.back(), CStr(6074u));
    EXPECT_EQ(type->HasErrors(), 1);
    EXPECT_EQ(type->GetSubReportKind(0), CIsothermReportType::SUB_ERRORS);
}

TEST(IsothermPass, DesorptionOnlyWithOneDesorptionPointGivesNoMessage)
{
    auto type = NewIsotherm();
    type->m_BranchFlags = {0, 1};
    type->m_OutputFlags = {1, 0, 0, 0, 0, 0};
    CIsoSample sample;
    sample.m_bPropertyTable = false;   // would give message 6676
    std::vector<SIsoRow> rows = SoundRows();
    // Six rows less five for adsorption leave one desorption point. That is too few for a plot, so
    // ArePlotsPossible gives 0 without this being an error.
    rows.resize(6);
    rows[0].p = -1.0;                  // would give message 6674
    GADList list;
    ASSERT_TRUE(list.Append(IsoSet(&sample, rows, 5)));
    ASSERT_EQ(type->DoPlotReport(list, 1), 1);
    const std::vector<CStr>& errors = type->GetErrorList().GetErrors();
    // The heading stands alone. The two faults planted above stay unreported, and the no-problem
    // text is not added either.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], CStr(6612u));
    EXPECT_EQ(type->ArePlotsPossible(), 0);
    EXPECT_EQ(type->HasErrors(), 0);
}

TEST(IsothermPass, NegativePressureAndMissingGasPropertiesAreReported)
{
    auto type = NewIsotherm();
    CIsoSample sample;
    sample.m_bPropertyTable = false;
    std::vector<SIsoRow> rows = SoundRows();
    rows[1].p = -0.5;
    GADList list;
    ASSERT_TRUE(list.Append(IsoSet(&sample, rows, 5)));
    ASSERT_EQ(type->DoPlotReport(list, 1), 1);
    // Both problems are joined into one message, so looking for either text alone with Count would
    // find nothing.
    EXPECT_EQ(Count(*type, CStr::Concat(CStr(6674u), CStr(6676u))), 1u);
    EXPECT_EQ(Count(*type, CStr(6610u)), 0u);
    EXPECT_EQ(type->HasErrors(), 1);

    // Only the adsorption branch is scanned while desorption is off.
    auto adsorption = NewIsotherm();
    adsorption->m_BranchFlags = {1, 0};
    CIsoSample sound;
    rows = SoundRows();
    // Rows 5 to 7 are the desorption branch, so this negative pressure lies outside the branch
    // that is scanned.
    rows[7].p = -0.5;
    GADList second;
    ASSERT_TRUE(second.Append(IsoSet(&sound, rows, 5)));
    ASSERT_EQ(adsorption->DoPlotReport(second, 1), 1);
    EXPECT_EQ(adsorption->HasErrors(), 0);
}

// ---- quantity basis ----

TEST(IsothermPass, QuantityFactorOfTheBases)
{
    CIsoSample sample;
    GADList list;
    ASSERT_TRUE(list.Append(IsoSet(&sample, SoundRows(), 5)));
    auto type = NewIsotherm();
    // A value no basis gives, so that the checks below show that the call wrote its result.
    double factor = -1.0;
    EXPECT_TRUE(type->GetQuantityFactor(list, 0, factor));
    EXPECT_EQ(factor, 1.0);
    // A sample without settings of its own follows this type's.
    type->m_eVolAds = VOLADS_PER_ENTERED_AREA;
    type->m_SurfaceArea = DSurfaceArea(50.0);
    EXPECT_TRUE(type->GetQuantityFactor(list, 0, factor));
    // The factor is the reciprocal of the area: 1 / 50 = 0.02.
    EXPECT_DOUBLE_EQ(factor, 0.02);
    // An area of 0 is no basis.
    type->m_SurfaceArea = DSurfaceArea(0.0);
    EXPECT_FALSE(type->GetQuantityFactor(list, 0, factor));
    // A failed call also clears the result; the 0.02 from the call before does not remain.
    EXPECT_EQ(factor, 0.0);
    // The list holds one set, so index 3 has no sample. That is answered with false.
    EXPECT_FALSE(type->GetQuantityFactor(list, 3, factor));
}

TEST(IsothermPass, TheSamplesOwnSettingsChooseTheArea)
{
    ReportList prototypes;
    // The list has to own its entries, because the pointers from release() and new below have no
    // other owner.
    prototypes.SetOwning(1);
    prototypes.Add(NewIsotherm().release());
    // The record is shared with the BET type, so the test can change the area later and see how
    // often it was asked for.
    auto record = std::make_shared<SAreaTypeRecord>();
    record->dArea = 200.0;
    prototypes.Add(new CBETTypeDouble(record));
    CIsoSample sample;
    sample.UseReportList(prototypes);
    auto* pOwn = dynamic_cast<CIsothermReportType*>(sample.m_pOptions->GetReportList().FindByCode(RC_ISOTHERM));
    ASSERT_NE(pOwn, nullptr);
    GADList list;
    ASSERT_TRUE(list.Append(IsoSet(&sample, SoundRows(), 5)));

    auto report = NewIsotherm();
    report->m_eVolAds = VOLADS_PER_ENTERED_AREA;
    double factor = 0.0;
    // The sample's own settings use the per-gram basis: no area.
    EXPECT_FALSE(report->GetQuantityFactor(list, 0, factor));
    pOwn->m_eVolAds = VOLADS_PER_BET_AREA;
    EXPECT_TRUE(report->GetQuantityFactor(list, 0, factor));
    EXPECT_DOUBLE_EQ(factor, 1.0 / 200.0);
    // One request for two calls: the per-gram call before did not ask the BET type for an area.
    EXPECT_EQ(record->nAsked, 1);
    record->dArea = 0.0;
    // The changed record takes effect at once, so the area is asked for anew and not kept from the
    // earlier call. An area of 0 gives no basis.
    EXPECT_FALSE(report->GetQuantityFactor(list, 0, factor));
}

TEST(IsothermPass, BETBasisOfTheMeasuredIsotherm)
{
    ReportList prototypes;
    prototypes.SetOwning(1);
    auto iso = NewIsotherm();
    iso->m_eVolAds = VOLADS_PER_BET_AREA;
    prototypes.Add(iso.release());
    prototypes.Add(new CBETReportType(nullptr, CFileSpec(), 3, *FindReportKind(RC_BET)));
    CIsoSample sample;
    sample.UseReportList(prototypes);
    std::vector<SIsoRow> rows;
    // BET works on the adsorption branch, so desorption points are left out. Relative pressure x
    // 760 gives mmHg, and mmol/g x 22.414 gives cm³/g STP.
    for (const auto& point : ReadMeasuredIsotherm("MCM-41 N2 77K.json"))
        if (!point.bDes)
            rows.push_back({point.p * 760.0, point.p, point.q * 22.414});
    GADList list;
    ASSERT_TRUE(list.Append(IsoSet(&sample, rows, static_cast<WORD>(rows.size()))));
    auto* pOwn = dynamic_cast<CIsothermReportType*>(sample.m_pOptions->GetReportList().FindByCode(RC_ISOTHERM));
    ASSERT_NE(pOwn, nullptr);
    double factor = 0.0;
    ASSERT_TRUE(pOwn->GetQuantityFactor(list, 0, factor));
    // The factor is 1 / area, so its reciprocal gives the BET area back. The tolerance is half a
    // unit in the third decimal.
    EXPECT_NEAR(1.0 / factor, 358.718, 5e-4);
}

TEST(IsothermPass, MissingAreaIsReportedForTheSampleAndTheOverlays)
{
    CIsoSample sample;
    CIsoSample overlay(u"/data/overlay.SMP");
    GADList list;
    ASSERT_TRUE(list.Append(IsoSet(&sample, SoundRows(), 5)));
    ASSERT_TRUE(list.Append(IsoSet(&overlay, SoundRows(), 5)));
    const CStr sampleLine = CStr::Concat(CStr(6673u), sample.m_Spec.GetCompactPath(54));
    const CStr overlayLine = CStr::Concat(CStr(6673u), overlay.m_Spec.GetCompactPath(54));

    auto type = NewIsotherm();
    type->m_eVolAds = VOLADS_PER_ENTERED_AREA;
    type->m_SurfaceArea = DSurfaceArea(0.0);
    // The second argument is 1 although the list holds two sets, so this run concerns the sample.
    ASSERT_EQ(type->DoPlotReport(list, 1), 1);
    EXPECT_EQ(Count(*type, sampleLine), 1u);
    EXPECT_EQ(type->HasErrors(), 1);

    auto overlays = NewIsotherm();
    overlays->m_eVolAds = VOLADS_PER_ENTERED_AREA;
    overlays->m_SurfaceArea = DSurfaceArea(0.0);
    // The log plot alone asks for overlays here. The call below then passes 2, and both the sample
    // and the overlay must be named.
    overlays->m_LogIsoPlot.SelectFlag(4) = 1;
    ASSERT_EQ(overlays->DoPlotReport(list, 2), 1);
    EXPECT_EQ(Count(*overlays, sampleLine), 1u);
    EXPECT_EQ(Count(*overlays, overlayLine), 1u);

    auto fine = NewIsotherm();
    fine->m_eVolAds = VOLADS_PER_ENTERED_AREA;
    fine->m_SurfaceArea = DSurfaceArea(10.0);
    ASSERT_EQ(fine->DoPlotReport(list, 1), 1);
    EXPECT_EQ(fine->HasErrors(), 0);
}

TEST(IsothermPass, WeightPercentAndMolecularWeight)
{
    // 22.4141 cm³ STP is a thousandth of a mole. Times 28.0134 g/mol this is 0.0280134 g per gram
    // of sample, or 2.80134 %.
    EXPECT_NEAR(CIsothermReportType::WeightPercent(22.4141, 28.0134), 2.80134, 1e-12);
    auto type = NewIsotherm();
    type->m_MolWeight = DAdsorbateMolWeight(83.8);
    CIsoSample sample;
    GADList list;
    ASSERT_TRUE(list.Append(IsoSet(&sample, SoundRows(), 5)));
    EXPECT_EQ(type->GetMolWeight(list, 0), 28.0134);
    sample.m_dMolWeight = 0.0;
    // A molecular weight of 0 counts as not given, so the type's own 83.8 takes its place. The
    // same holds below for an index past the end of the list.
    EXPECT_EQ(type->GetMolWeight(list, 0), 83.8);
    EXPECT_EQ(type->GetMolWeight(list, 5), 83.8);
}

} // namespace
