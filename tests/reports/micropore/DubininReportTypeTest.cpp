// The Dubinin report type: record version 4 and the older versions, the
// sub-report list and titles, the narrow-range warning, the derived DR
// columns, the calculation pass with its heads and messages over the
// measured Takeda 5A isotherm, the sample's values and the import of older
// "SM" records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "DubininTestUtil.h"
#include "core/BinaryIO.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/SummaryMarkers.h"
#include "reports/micropore/DubininReportType.h"
#include "support/SurfaceAreaTestSupport.h"
#include "support/TestSupport.h"

using namespace NBinaryIO;

namespace {

using dubinintest::NewDubinin;

// A failed write is recorded with EXPECT, because gtest's ASSERT macros return void and can't be
// used in a function that returns a string. The caller then still gets whatever bytes were
// written.
std::string Bytes(CDataContainer& c)
{
    std::stringstream s;
    EXPECT_NE(c.Write(s), 0);
    return s.str();
}

// Reports only whether the read succeeded. Bytes left over in the stream are not noticed, so the
// tests that need an exact length compare sizes or write the object out again.
bool Read(CDataContainer& t, const std::string& bytes)
{
    std::stringstream s(bytes);
    return t.Read(s) != 0;
}

// The record of an older version from the type's settings; `oldDoubles`
// gives the transform part as version 1 with its two doubles (version 2).
std::string OlderRecord(CDubininReportType& t, BYTE v, const double* oldDoubles = nullptr)
{
    std::stringstream s;
    WriteU8(s, v);
    // The qualified call writes the base part alone, without the type's own override, so the
    // version byte just written and the fields below fully decide the layout of the old record.
    t.CReportTypeBase::WriteData(s);
    for (int i = 0; i < 7; ++i)
        WriteU16(s, t.GetOutputWord(i));
    if (v == 1) {
        WriteDouble(s, t.m_dExponent);
        // Version 1 has a 24-byte block here: the 8-byte exponent and 16 filler bytes the reader
        // has to step over. If it skipped the wrong number, the distribution plot and all parts
        // after it would be read from the wrong place. No transform part follows in this version.
        for (int i = 0; i < 16; ++i)
            WriteU8(s, 0xAB);
        t.m_DistributionPlot.Write(s);
    } else {
        WriteDouble(s, t.m_dExponent);
        t.m_DistributionPlot.Write(s);
        if (oldDoubles != nullptr) {
            // Copying into a plain CPlotData keeps only the base plot options, so the bytes come
            // out in that class's own layout, and the two range doubles follow it directly.
            CPlotData plain;
            plain.CopyFrom(t.m_TransformPlot);
            std::string part = Bytes(plain);   // version 1
            s.write(part.data(), static_cast<std::streamsize>(part.size()));
            WriteDouble(s, oldDoubles[0]);
            WriteDouble(s, oldDoubles[1]);
        } else {
            t.m_TransformPlot.Write(s);
        }
        // Version 3 adds two parts in separate places: the DR range here and the pressure range at
        // the very end. The DA range is in neither, so a reader has to get it from the DR pair.
        if (v >= 3) {
            WriteDouble(s, t.m_dRadushkevichMin);
            WriteDouble(s, t.m_dRadushkevichMax);
        }
    }
    WriteU16(s, t.m_wReserved);
    t.m_Columns.Write(s);
    t.m_AdsParams.Write(s);
    if (v >= 3)
        t.GetPressureRange().Write(s);
    return s.str();
}

TEST(DubininReportType, DefaultsAndRecordRoundTrip)
{
    auto t = NewDubinin();
    EXPECT_EQ(t->GetCode(), 319);
    EXPECT_EQ(t->GetReportCode(), RC_DUBININ);
    EXPECT_EQ(t->GetKey(), CStr(u"DubininReportType"));
    EXPECT_EQ(t->m_wAstakhov, 1);
    EXPECT_EQ(t->m_wRadushkevich, 0);
    EXPECT_EQ(t->m_wFitExponent, 1);
    EXPECT_EQ(t->m_wTables, 1);
    EXPECT_EQ(t->m_dExponent, 2.0);
    EXPECT_EQ(t->m_AdsParams.Find(CStr(u"N2")).Value(0), 0.33);
    EXPECT_EQ(t->m_AdsParams.Find(CStr(u"Ar")).Value(0), 0.267);
    EXPECT_EQ(t->m_AdsParams.Find(CStr(u"CO2")).Value(0), 0.461);
    for (WORD i = 0; i < 6; ++i)
        EXPECT_EQ(t->m_Columns.GetColumn(i).GetKindWord(), CDUBColumnArray::kDefaults[i]);

    // The values differ from the defaults checked above, so a field lost in writing or reading
    // can't pass by coming back as its default.
    t->m_wRadushkevich = 1;
    t->m_wSummary = 1;
    t->m_dExponent = 3.25;
    t->m_dRadushkevichMin = 0.001;
    t->m_dAstakhovMax = 0.1;
    t->m_TransformPlot.SelectFlag(4) = 1;
    t->m_Columns.SetKindBounded(5, 7);
    t->m_AdsParams.Set(CStr(u"Kr"), 0.37, 0.0);
    const std::string bytes = Bytes(*t);
    EXPECT_EQ(bytes.size(), t->GetSize());
    // The 56 equals seven output words (14), the exponent (8), two ranges of two doubles (32) and
    // the reserved word (2). A new fixed field has to raise this sum, GetSize and the written
    // record together.
    EXPECT_EQ(t->GetSize(), t->CReportTypeBase::GetSize() + t->m_DistributionPlot.GetSize() +
                                t->m_TransformPlot.GetSize() + t->m_Columns.GetSize() + t->m_AdsParams.GetSize() +
                                t->GetPressureRange().GetSize() + 56);
    halden::test::OfferFuzzSeed("dubinin_record", bytes);
    // The summary markers are kept outside the report object. Clearing them first means the flags
    // found set below were raised after this point and are not left over from an earlier test.
    ResetSummaryMarkers();
    auto u = NewDubinin();
    ASSERT_TRUE(Read(*u, bytes));
    // Writing the copy again compares every stored byte, including the fields that have no check
    // of their own below.
    EXPECT_EQ(Bytes(*u), bytes);
    EXPECT_EQ(u->m_dExponent, 3.25);
    EXPECT_EQ(u->m_dRadushkevichMin, 0.001);
    EXPECT_EQ(u->m_dAstakhovMax, 0.1);
    EXPECT_EQ(u->m_Columns.GetColumn(5).GetKindWord(), 7);
    EXPECT_TRUE(GetSummaryRecordFlag(ESummarySource::Dubinin));
    EXPECT_TRUE(GetSummaryRecordFlag(ESummarySource::DubininRadushkevich));
}

TEST(DubininReportType, OlderVersions)
{
    auto t = NewDubinin();
    t->m_dExponent = 2.75;
    t->m_dRadushkevichMin = 0.0002;
    t->m_dRadushkevichMax = 0.03;
    t->m_wReserved = 9;

    // Version 3: the DR pair only; the DA range equals it.
    auto v3 = NewDubinin();
    ASSERT_TRUE(Read(*v3, OlderRecord(*t, 3)));
    EXPECT_EQ(v3->m_dAstakhovMin, 0.0002);
    EXPECT_EQ(v3->m_dAstakhovMax, 0.03);
    EXPECT_EQ(v3->m_wReserved, 9);

    // Version 2 whose transform part is version 1: both ranges from its two
    // old doubles; the pressure range takes its defaults.
    const double old[2] = {0.0005, 0.04};
    auto v2 = NewDubinin();
    // Moves the pressure range off its defaults first, so finding the defaults afterwards proves
    // that the read reset them.
    v2->GetPressureRange().Set(0.2, 0.3, 1);
    ASSERT_TRUE(Read(*v2, OlderRecord(*t, 2, old)));
    EXPECT_EQ(v2->m_dRadushkevichMin, 0.0005);
    EXPECT_EQ(v2->m_dRadushkevichMax, 0.04);
    EXPECT_EQ(v2->m_dAstakhovMin, 0.0005);
    EXPECT_EQ(v2->m_dAstakhovMax, 0.04);
    EXPECT_EQ(v2->m_dExponent, 2.75);
    EXPECT_EQ(v2->GetPressureRange().GetLow(), CPressureRange().GetLow());
    EXPECT_EQ(v2->GetPressureRange().GetHigh(), CPressureRange().GetHigh());

    // Version 1: 24 bytes whose first 8 are the exponent; the ranges keep
    // their values, the transform options take their defaults.
    auto v1 = NewDubinin();
    // Two opposite expectations are prepared here: the range 0.0003 has to survive the read
    // because version 1 has no ranges, while the flag set next has to be overwritten by its
    // default.
    v1->m_dAstakhovMin = 0.0003;
    v1->m_TransformPlot.SelectFlag(4) = 1;
    const std::string r1 = OlderRecord(*t, 1);
    ASSERT_TRUE(Read(*v1, r1));
    EXPECT_EQ(v1->m_dExponent, 2.75);
    EXPECT_EQ(v1->m_dAstakhovMin, 0.0003);
    EXPECT_EQ(v1->m_TransformPlot.SelectFlag(4), CPlotData().SelectFlag(4));
    EXPECT_EQ(v1->m_wReserved, 9);
    halden::test::OfferFuzzSeed("dubinin_record_v1", r1);

    // A cut record fails.
    auto cut = NewDubinin();
    // In version 1 the adsorptive parameters are the last part, so dropping three bytes leaves
    // everything before them intact and the failure has to be passed up from that final read.
    EXPECT_FALSE(Read(*cut, r1.substr(0, r1.size() - 3)));
}

TEST(DubininReportType, ColumnKindsAboveSevenReadAsNone)
{
    std::stringstream s;
    // A column record is one version byte followed by six words. Of the kinds written here, 7 is
    // the highest that is kept; 8 and 0xFFFF both become 0, and their neighbours stay in place.
    WriteU8(s, 1);
    for (WORD k : {2, 8, 1, 0xFFFF, 7, 6})
        WriteU16(s, k);
    CDUBColumnArray columns;
    ASSERT_NE(columns.Read(s), 0);
    const WORD expected[6] = {2, 0, 1, 0, 7, 6};
    for (WORD i = 0; i < 6; ++i)
        EXPECT_EQ(columns.GetColumn(i).GetKindWord(), expected[i]);
}

TEST(DubininReportType, SubReportsAndTitles)
{
    auto t = NewDubinin();
    EXPECT_EQ(t->GetSubReportCount(), 1);
    EXPECT_EQ(t->GetSubReportKind(0), NDub::SUB_DA_TABLE);
    // An index past the end of the list gives the error kind, not a failure, so callers may ask
    // for one more than the count.
    EXPECT_EQ(t->GetSubReportKind(1), NDub::SUB_ERROR);
    EXPECT_EQ(t->GetSubReportTitle(0), CStr(7125));
    EXPECT_FALSE(t->NeedsOverlays());

    t->m_wRadushkevich = 1;
    t->m_wTransformPlots = 1;
    t->m_wDistributionPlot = 1;
    ASSERT_EQ(t->GetSubReportCount(), 5);
    // Tables come before plots and DR comes before DA within each group, with the distribution
    // last. Switching DR on therefore moves the DA table from index 0 to 1, which is why the title
    // at 0 changes.
    const int order[5] = {NDub::SUB_DR_TABLE, NDub::SUB_DA_TABLE, NDub::SUB_DR_PLOT, NDub::SUB_DA_PLOT,
                          NDub::SUB_DISTRIBUTION};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(t->GetSubReportKind(i), order[i]) << i;
    EXPECT_EQ(t->GetSubReportTitle(0), CStr(7126));
    EXPECT_EQ(t->GetSubReportTitle(5), CStr(u"Dubinin Error Report"));

    t->m_DistributionPlot.SelectFlag(4) = 1;
    EXPECT_TRUE(t->NeedsOverlays());
    t->m_wAstakhov = 0;
    EXPECT_FALSE(t->NeedsOverlays());
    // Switching DA off removes three of the five entries: its table, its plot and the
    // distribution, although m_wDistributionPlot is still 1. The overlay flag of the hidden
    // distribution plot then no longer counts.
    ASSERT_EQ(t->GetSubReportCount(), 2);
    EXPECT_EQ(t->GetSubReportKind(0), NDub::SUB_DR_TABLE);
    EXPECT_EQ(t->GetSubReportKind(1), NDub::SUB_DR_PLOT);
    t->m_TransformPlot.SelectFlag(4) = 1;
    EXPECT_TRUE(t->NeedsOverlays());
}

// Each interactive editor is named after its method.
TEST(DubininReportType, InteractiveEditorTitles)
{
    auto t = NewDubinin();
    ASSERT_EQ(t->GetInteractiveCount(), 2);
    const struct {
        int editor;
        CStr title;
    } cases[] = {{0, CStr(u"Dubinin-Radushkevich")}, {1, CStr(u"Dubinin-Astakhov")}, {2, CStr()}, {-1, CStr()}};
    for (const auto& c : cases)
        EXPECT_EQ(t->GetInteractiveTitle(c.editor), c.title) << c.editor;
    EXPECT_EQ(t->GetTitle(), CStr(u"Dubinin Reports"));
}

TEST(DubininReportType, NarrowRangeWarning)
{
    auto t = NewDubinin();
    EXPECT_FALSE(t->HasParameterWarnings());   // 2.7 decades
    // From 0.001 to 0.05 is log10(50), about 1.7 decades, which is too narrow. DR is switched off
    // by default, so the warning looks at its range whether or not the method is in use.
    t->SetRange(0, 0.001, 0.05);
    EXPECT_TRUE(t->HasParameterWarnings());
    EXPECT_EQ(t->m_dRadushkevichMin, 0.001);
    // The DR range is made wide again first, so the next warning can come only from the DA range.
    t->SetRange(0, 0.0001, 0.05);
    t->SetRange(1, 0.001, 0.05);
    EXPECT_EQ(t->m_dAstakhovMin, 0.001);
    EXPECT_TRUE(t->HasParameterWarnings());
    // With 1e-9 standing in for the logarithm, the width is about -1.3 - 0 decades, which is below
    // the limit and warns. Taken as a pressure, 1e-9 would give 7.7 decades and no warning.
    t->SetRange(1, 0.0, 0.05);   // 0 counts as 1e-9 instead of its log
    EXPECT_TRUE(t->HasParameterWarnings());
    t->SetRange(1, 0.0001, 0.05);
    EXPECT_FALSE(t->HasParameterWarnings());
}

TEST(DubininReportType, DerivedRadushkevichColumns)
{
    auto t = NewDubinin();
    struct SCase {
        std::array<WORD, 6> kinds;
        int count;
        std::array<WORD, 6> derived;
    };
    // Kinds 6 and 7 have no DR column: they are dropped and the rest move left, so 7, 6, 1, 6, 2,
    // 7 becomes 1, 2. At most five columns remain, so in the second case, where all six kinds
    // qualify, the last one falls away.
    const SCase cases[] = {
        {{2, 1, 3, 4, 5, 6}, 5, {2, 1, 3, 4, 5, 0}},
        {{1, 2, 3, 4, 5, 1}, 5, {1, 2, 3, 4, 5, 0}},
        {{7, 6, 1, 6, 2, 7}, 2, {1, 2, 0, 0, 0, 0}},
        {{0, 0, 0, 0, 0, 0}, 6, {0, 0, 0, 0, 0, 0}},
    };
    for (const SCase& c : cases) {
        for (WORD i = 0; i < 6; ++i)
            t->m_Columns.SetKindBounded(i, c.kinds[i]);
        t->DeriveRadushkevichColumns();
        // Kind 0 is below 6: the count takes it; the rows show no column for it.
        EXPECT_EQ(t->GetRadushkevichColumnCount(), std::min(c.count, 5));
        for (WORD i = 0; i < 6; ++i)
            EXPECT_EQ(t->GetRadushkevichColumns().GetColumn(i).GetKindWord(), c.derived[i]);
    }
}

// The adsorptive name selects the coefficient, so a name with no entry in the parameter list makes
// an otherwise good isotherm fail. The sample is held by pointer and has to outlive the set; the
// tests declare samples before the list for that reason.
GAD* TakedaSet(IReportSample* pSample, const char16_t* adsorptive = u"N2")
{
    GAD* p = halden::test::NewMeasuredSet("Takeda 5A N2 77K.json", true, pSample);
    p->SetProperty(GAD::PROP_ANALYSIS_TEMPERATURE, 77.355);
    p->SetProperty(GAD::PROP_DENSITY_CONVERSION, 0.0015468);
    p->SetAdsorptive(CStr(adsorptive));
    return p;
}

TEST(DubininReportType, PassOverTakedaWithAFailedOverlay)
{
    auto t = NewDubinin();
    t->m_wRadushkevich = 1;
    halden::test::CPointSample sample(u"/data/takeda.smp", u"Takeda");
    halden::test::CPointSample bad(u"/data/bad.smp", u"bad");
    halden::test::CPointSample two(u"/data/two.smp", u"two");
    GADList sets;
    sets.Append(TakedaSet(&sample));
    sets.Append(halden::test::NewPointSet({0.01}, {100.0}, 0.162, &bad));
    sets.Append(halden::test::NewPointSet({0.01, 0.02}, {100.0, 110.0}, 0.162, &two));
    sets.GetAt(2)->SetAdsorptive(CStr(u"N2"));
    ASSERT_EQ(t->CalculateSets(sets, 3), 1);
    EXPECT_FALSE(t->IsFailed(0));
    EXPECT_TRUE(t->IsFailed(1));
    EXPECT_TRUE(t->IsFailed(2));
    EXPECT_TRUE(t->HasErrorPage());
    const SDubininResults* r = t->GetResult(0);
    ASSERT_NE(r, nullptr);
    // The tolerances are half a unit in the last digit given: 5e-7 for the six decimals of the
    // slope and 5e-4 for the three decimals of capacity and energy.
    EXPECT_EQ(r->m_wDrFitCount, 22);
    EXPECT_NEAR(r->m_dDrSlope, -0.020931, 5e-7);
    EXPECT_NEAR(r->m_dDrCapacity, 265.566, 5e-4);
    EXPECT_NEAR(r->m_dDrEnergy, 20.444, 5e-4);
    // The value getters have to report the first set, even though two failed overlays were
    // processed with it. Exact comparison works because they hand back the stored numbers.
    EXPECT_EQ(t->GetRadushkevichVolumeValue(), r->m_dDrCapacity);
    EXPECT_EQ(t->GetRadushkevichAreaValue(), r->m_dDrArea);
    EXPECT_EQ(t->GetAstakhovVolumeValue(), r->m_dDaVolume);
    EXPECT_EQ(t->GetAstakhovAreaValue(), r->m_dDaArea);
    EXPECT_EQ(t->GetLastExponent(), r->m_dDaExponent);

    // Taken as a copy, because the list is cleared before the second pass and a reference would
    // then show the new contents.
    const std::vector<CStr> first = t->GetErrorList().GetErrors();
    const auto count = [&](const std::vector<CStr>& list, const CStr& text) {
        return std::count(list.begin(), list.end(), text);
    };
    EXPECT_EQ(count(first, CStr(6612)), 1);
    EXPECT_EQ(count(first, CStr(6607)), 2);   // one per overlay, once per run
    EXPECT_EQ(count(first, CStr(6610)), 1);
    EXPECT_EQ(count(first, CStr(7174)), 1);
    EXPECT_EQ(count(first, CStr(NDubinin::kLessThanThree)), 1);

    // A second pass adds no heads again.
    t->GetErrorList().Clear();
    ASSERT_EQ(t->CalculateSets(sets, 3), 1);
    // The list was empty before this pass, so missing heads mean the type itself remembers having
    // issued them. The messages about the sets are issued again on each pass.
    const std::vector<CStr> second = t->GetErrorList().GetErrors();
    EXPECT_EQ(count(second, CStr(6612)), 0);
    EXPECT_EQ(count(second, CStr(6607)), 0);
    EXPECT_EQ(count(second, CStr(7174)), 1);
}

// A pass computes the switched-on methods and the one an interactive view
// shows, each as it computes it beside the other.
TEST(DubininReportType, PassComputesTheMethodsItsOutputsShow)
{
    halden::test::CPointSample sample(u"/data/takeda.smp", u"Takeda");
    GADList sets;
    sets.Append(TakedaSet(&sample));
    auto both = NewDubinin();
    both->m_wRadushkevich = 1;
    ASSERT_EQ(both->CalculateSets(sets, 1), 1);
    // This result, with both methods on, is the reference. The cases below compare with it
    // exactly, so computing one method alone must not change a single bit of its numbers.
    const SDubininResults& full = *both->GetResult(0);
    ASSERT_GT(full.m_dDaVolume, 0.0);
    ASSERT_GT(full.m_dDrCapacity, 0.0);

    struct SCase {
        WORD astakhov, radushkevich;
        int shown;
        WORD methods;
    };
    // A shown value of -1 means no view, 0 the DR view and 1 the DA view. With only DR on, showing
    // 1 adds DA and gives both, while showing 0 adds nothing.
    const SCase cases[] = {
        {0, 1, -1, NDubinin::kMethodRadushkevich},
        {1, 0, -1, NDubinin::kMethodAstakhov},
        {1, 1, -1, NDubinin::kBothMethods},
        {0, 1, 1, NDubinin::kBothMethods},
        {1, 0, 0, NDubinin::kBothMethods},
        {0, 1, 0, NDubinin::kMethodRadushkevich},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.astakhov << c.radushkevich << " shown " << c.shown);
        auto t = NewDubinin();
        t->m_wAstakhov = c.astakhov;
        t->m_wRadushkevich = c.radushkevich;
        // Has to be set before the calculation, since the pass takes its methods from the switches
        // and the shown view together.
        t->SetShownMethod(c.shown);
        EXPECT_EQ(t->GetPassMethods(), c.methods);
        ASSERT_EQ(t->CalculateSets(sets, 1), 1);
        const SDubininResults& r = *t->GetResult(0);
        const bool da = (c.methods & NDubinin::kMethodAstakhov) != 0;
        const bool dr = (c.methods & NDubinin::kMethodRadushkevich) != 0;
        EXPECT_EQ(r.m_dDaVolume, da ? full.m_dDaVolume : 0.0);
        EXPECT_EQ(r.m_dDaExponent, da ? full.m_dDaExponent : 0.0);
        // The arrays of a method that was left out keep their full length and hold zeros, so code
        // that indexes them by point stays in range. The log quantities are shared input and are
        // filled for either method.
        EXPECT_EQ(r.m_daWidth, da ? full.m_daWidth : std::vector<double>(full.m_daWidth.size(), 0.0));
        EXPECT_EQ(r.m_dDrCapacity, dr ? full.m_dDrCapacity : 0.0);
        EXPECT_EQ(r.m_drAbscissa, dr ? full.m_drAbscissa : std::vector<double>(full.m_drAbscissa.size(), 0.0));
        EXPECT_EQ(r.m_logQuantity, full.m_logQuantity);
        // A copy serves no view.
        const auto copy = t->Clone(nullptr);
        ASSERT_NE(dynamic_cast<CDubinin*>(copy.get()), nullptr);
        EXPECT_EQ(dynamic_cast<CDubinin*>(copy.get())->GetShownMethod(), -1);
    }
}

TEST(DubininReportType, SampleWithOnePointGivesOnlyTheErrorReport)
{
    auto t = NewDubinin();
    t->m_wRadushkevich = 1;
    t->m_wTransformPlots = 1;
    halden::test::CPointSample sample(u"/data/one.smp", u"one");
    GADList sets;
    sets.Append(halden::test::NewPointSet({0.01}, {100.0}, 0.162, &sample));
    EXPECT_EQ(t->Calculate(sets), 0);
    ASSERT_TRUE(t->HasErrorPage());
    const auto& errors = t->GetErrorList().GetErrors();
    // Guards the index below: with fewer than two messages, size() - 2 would wrap around to a huge
    // unsigned number.
    ASSERT_GE(errors.size(), 2u);
    EXPECT_EQ(errors[errors.size() - 2], CStr(7174));
    EXPECT_EQ(errors.back(), CStr(6074));
    // The error report takes index 0 although tables and transform plots are switched on. With no
    // result stored, the value getters have to return 0 and not follow the null pointer.
    EXPECT_EQ(t->GetSubReportKind(0), NDub::SUB_ERROR);
    EXPECT_EQ(t->GetResult(0), nullptr);
    EXPECT_EQ(t->GetRadushkevichVolumeValue(), 0.0);
}

TEST(DubininReportType, AdsorptiveWithoutCoefficientFailsBothMethods)
{
    auto t = NewDubinin();
    t->m_wRadushkevich = 1;
    halden::test::CPointSample sample(u"/data/takeda.smp", u"Takeda");
    GADList sets;
    sets.Append(TakedaSet(&sample, u"Xe"));
    EXPECT_EQ(t->CalculateSets(sets, 1), 0);
    const auto& errors = t->GetErrorList().GetErrors();
    // The message appears once for each method. The input is still kept after the failure, with an
    // affinity of 0 marking the coefficient that was not found.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), CStr(7203)), 2);
    ASSERT_NE(t->GetInput(0), nullptr);
    EXPECT_EQ(t->GetInput(0)->m_dAffinity, 0.0);
}

// An older "SM" record with a Dubinin block at 232.
std::vector<BYTE> SMRecord(float inverse, signed char methods)
{
    // The record ends exactly with the block, so passing one byte less is already too short.
    // Values go in with memcpy because offsets such as 6 are not aligned for a float.
    std::vector<BYTE> r(CDubinin::kOldBlock + CDubinin::kOldBlockSize, 0);
    BYTE* b = r.data() + CDubinin::kOldBlock;
    std::memcpy(b, &inverse, 4);
    b[4] = static_cast<BYTE>(methods);
    b[5] = 0;
    const float exponent = 2.5f;
    std::memcpy(b + 6, &exponent, 4);
    b[10] = 1;
    // 9 is above the highest kind and -1 is stored as the byte 0xFF; both have to import as 0
    // without shifting the kinds after them.
    const signed char kinds[6] = {1, 2, 9, -1, 7, 5};
    std::memcpy(b + 11, kinds, 6);
    b[17] = 1;
    b[37] = 1;
    // This offset counts from the start of the record, unlike the ones above, which count from the
    // block.
    r[CDubinin::kOldSummaryByte] = 1;
    return r;
}

TEST(DubininReportType, ImportFromSMRecord)
{
    auto t = NewDubinin();
    const std::vector<BYTE> r = SMRecord(2.0f, 1);
    halden::test::OfferFuzzSeed("dubinin_sm", std::string(r.begin(), r.end()));
    t->ImportFromSMRecord(r.data(), r.size(), CStr(u"N2"));
    // The record stores the inverse, so 2.0 becomes 1 / 2.0 = 0.5 and replaces the default 0.33.
    // Both 2.0 and the exponent 2.5 are exact as floats, which allows exact comparison after
    // widening.
    EXPECT_EQ(t->m_AdsParams.Find(CStr(u"N2")).Value(0), 0.5);
    EXPECT_EQ(t->m_wAstakhov, 1);   // never cleared
    EXPECT_EQ(t->m_wRadushkevich, 1);
    EXPECT_EQ(t->m_wFitExponent, 0);
    EXPECT_EQ(t->m_dExponent, 2.5);
    EXPECT_EQ(t->m_wTables, 1);
    EXPECT_EQ(t->m_wTransformPlots, 1);
    EXPECT_EQ(t->m_wDistributionPlot, 1);
    EXPECT_EQ(t->m_wSummary, 1);
    EXPECT_EQ(t->m_wReserved, 6);
    const WORD kinds[6] = {1, 2, 0, 0, 7, 5};
    for (WORD i = 0; i < 6; ++i)
        EXPECT_EQ(t->m_Columns.GetColumn(i).GetKindWord(), kinds[i]);

    // An inverse coefficient of 0 keeps the entry.
    auto u = NewDubinin();
    // A zero inverse can't be divided by, so only the coefficient is skipped; the exponent from
    // the same record is still taken over.
    const std::vector<BYTE> zero = SMRecord(0.0f, 0);
    u->ImportFromSMRecord(zero.data(), zero.size(), CStr(u"Ar"));
    EXPECT_EQ(u->m_AdsParams.Find(CStr(u"Ar")).Value(0), 0.267);
    EXPECT_EQ(u->m_dExponent, 2.5);

    // A record too short for the block changes nothing.
    auto v = NewDubinin();
    const std::string before = Bytes(*v);
    // Only the stated length is shortened, and the exponent still lies within it. The length
    // therefore has to be checked before the first field is stored, or the object would be left
    // half imported.
    v->ImportFromSMRecord(r.data(), r.size() - 1, CStr(u"N2"));
    EXPECT_EQ(Bytes(*v), before);
}

} // namespace
