// The settings records of the Temkin and Freundlich report types: their
// sizes, defaults, older forms, the read-time range checks, the older-record
// hooks, and the calculation pass over a sample and overlays.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/BinaryIO.h"
#include "reports/framework/GAD.h"
#include "reports/surface/FreundlichReportType.h"
#include "reports/surface/SurfaceTestUtil.h"
#include "reports/surface/TemkinReportType.h"
#include "support/SurfaceAreaTestSupport.h"
#include "reports/surface/SurfaceReportTypes.h"
#include "support/TestReportKinds.h"
#include "support/TestSupport.h"

using surftest::NewFreundlich;
using surftest::NewTemkin;

namespace {

using halden::test::NewAbsolutePointSet;

// Writes the record and checks that its length agrees with GetSize, so each test that calls this
// also tests the size. The checks are EXPECT_ because gtest's ASSERT_ macros need a function that
// returns void. The same bytes go to OfferFuzzSeed, under a name chosen by whether T is CTemkin.
template <class T>
std::string WrittenType(T& type)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    EXPECT_NE(type.Write(os), 0);
    const std::string bytes = os.str();
    EXPECT_EQ(bytes.size(), type.GetSize());
    halden::test::OfferFuzzSeed(std::is_same_v<T, CTemkin> ? "temkin_record" : "freundlich_record", bytes);
    return bytes;
}

// Reads a record from memory and passes on only whether Read reported success. Bytes left over in
// the stream are not noticed, so callers compare fields or write the record again.
template <class T>
bool ReadType(T& type, const std::string& bytes)
{
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    return type.Read(is) != 0;
}

// The eight bytes of the double as they lie in memory, so they stand in the host's byte order. The
// tests use them both to compare with stored fields and to build the tail of an older record.
std::string DoubleBytes(double d)
{
    std::string s(8, '\0');
    std::memcpy(s.data(), &d, 8);
    return s;
}

// Parts of a written record: the version byte and base settings, the
// block, and the pressure range.
struct SParts {
    std::string head, block, range;
};

// Cuts a freshly written record at the sizes the type itself reports. Whatever follows the block
// counts as the range, so a longer or shorter tail shows up in that part and not in the other two.
template <class T>
SParts Split(T& type)
{
    const std::string bytes = WrittenType(type);
    // The qualified call turns off virtual dispatch and gives the size of the base part alone. A
    // plain GetSize() would give the length of the whole record, as WrittenType checks, and leave
    // nothing for the block.
    const std::size_t head = type.CReportTypeBase::GetSize();
    const std::size_t block = type.GetBlockSize();
    return {bytes.substr(0, head), bytes.substr(head, block), bytes.substr(head + block)};
}

// Checks the layout by byte offset as well as by reading back. A write and a read that were wrong
// in the same way would agree with each other, but not with the fixed offsets.
TEST(TemkinRecord, BlockHoldsItsFieldsAndReadsBack)
{
    auto type = NewTemkin();
    EXPECT_EQ(type->GetBlockSize(), 127u);
    EXPECT_EQ(type->GetPressureRange().GetLow(), 0.0);
    EXPECT_EQ(type->GetPressureRange().GetHigh(), 1000.0);
    EXPECT_EQ(type->GetPressureRange().IsAbsolute(), 1);
    EXPECT_EQ(type->m_aFurther, (std::array<short, 3>{1, 0, 0}));
    // The flags and the range are moved away from the defaults checked above, so a field that was
    // not stored would come back with a different value.
    type->m_wCapacity = 1;
    type->m_dCapacity = 12.5;
    type->m_wHeat = 1;
    type->m_dHeatOfAdsorption = 21.0;
    type->m_wIsothermPlot = 1;
    type->m_aFurther = {0, 1, 1};
    type->m_temkinPlot.AxisLimits(0) = CZVPoint(-3.0, 5.0);
    type->GetPressureRange().Set(2.0, 800.0, 0);
    const SParts parts = Split(*type);
    // The record and its block each begin with a version byte of their own: 2 for the record here
    // and 3 for the block. The next test lowers one without the other.
    EXPECT_EQ(static_cast<unsigned char>(parts.head[0]), 2);
    EXPECT_EQ(static_cast<unsigned char>(parts.block[0]), 3);
    // The capacity starts at offset 3, after the version byte (1) and a two-byte flag. The heat
    // follows at 3 + 8 + 2 = 13, behind the capacity and another flag.
    EXPECT_EQ(parts.block.substr(3, 8), DoubleBytes(12.5));
    EXPECT_EQ(parts.block.substr(13, 8), DoubleBytes(21.0));

    auto again = NewTemkin();
    ASSERT_TRUE(ReadType(*again, parts.head + parts.block + parts.range));
    EXPECT_EQ(again->m_dCapacity, 12.5);
    EXPECT_EQ(again->m_dHeatOfAdsorption, 21.0);
    EXPECT_EQ(again->m_wIsothermPlot, 1);
    EXPECT_EQ(again->m_aFurther, (std::array<short, 3>{0, 1, 1}));
    EXPECT_EQ(again->m_temkinPlot.AxisLimits(0).x, -3.0);
    EXPECT_EQ(again->GetPressureRange().GetHigh(), 800.0);
    // Writing the loaded object again must give the same bytes. This also covers stored fields
    // that are not compared one by one above, such as the low end of the range.
    EXPECT_EQ(WrittenType(*again), parts.head + parts.block + parts.range);
}

// Builds older records by cutting or replacing parts of a current one, which keeps the remaining
// bytes valid. The first case changes the block's version, the second the record's.
TEST(TemkinRecord, OlderBlocksAndRecordsTakeTheirDefaults)
{
    auto type = NewTemkin();
    type->m_wIsothermPlot = 1;
    type->m_aFurther = {0, 1, 1};
    const SParts parts = Split(*type);
    // Block version 1: up to the Temkin plot options.
    std::string v1 = parts.block.substr(0, 1 + 2 + 8 + 2 + 8 + 2 + 2 + CPlotData::kRecordSize);
    // With block version 1 the reader has to stop after the Temkin plot options. If it went on, it
    // would take the range bytes for block fields and run out of data.
    v1[0] = 1;
    auto old = NewTemkin();
    // The target starts with non-default values, so the checks below show that reading sets the
    // missing fields to their defaults and does not just leave them as they were.
    old->m_wIsothermPlot = 1;
    old->m_aFurther = {0, 1, 1};
    ASSERT_TRUE(ReadType(*old, parts.head + v1 + parts.range));
    EXPECT_EQ(old->m_wIsothermPlot, 0);
    EXPECT_EQ(old->m_aFurther, (std::array<short, 3>{1, 0, 0}));
    EXPECT_EQ(old->m_isothermPlot.AxisLimits(1).x, 1.0);

    // A record of version 1 ends with two doubles, absolute.
    std::string head = parts.head;
    // Only the record's version changes here. The block stays in its current form, and the stored
    // range part is replaced by two plain doubles, 3.0 and 700.0, with no mark for absolute
    // pressure.
    head[0] = 1;
    auto v1Record = NewTemkin();
    ASSERT_TRUE(ReadType(*v1Record, head + parts.block + DoubleBytes(3.0) + DoubleBytes(700.0)));
    EXPECT_EQ(v1Record->GetPressureRange().GetLow(), 3.0);
    EXPECT_EQ(v1Record->GetPressureRange().GetHigh(), 700.0);
    EXPECT_EQ(v1Record->GetPressureRange().IsAbsolute(), 1);
    EXPECT_EQ(WrittenType(*v1Record).size(), v1Record->GetSize());
}

// The plot options and the two numbers are checked separately on reading. The first half stores a
// bad plot with good numbers, the second a good plot with bad numbers, and in both the good part
// must survive.
TEST(TemkinRecord, RangeCheckResetsOnlyWhatIsOutOfRange)
{
    auto type = NewTemkin();
    type->m_dCapacity = 12.5;
    type->m_dHeatOfAdsorption = 21.0;
    type->m_temkinPlot.SelectFlag(3) = 0;
    // AxisLimits(0) holds the lower ends and AxisLimits(1) the upper ones, with x and y for the
    // two axes. The lower y of -100 is the value out of range here.
    type->m_temkinPlot.AxisLimits(0) = CZVPoint(-3.0, -100.0);
    type->m_temkinPlot.AxisLimits(1) = CZVPoint(5.0, 50.0);
    const SParts parts = Split(*type);
    auto back = NewTemkin();
    ASSERT_TRUE(ReadType(*back, parts.head + parts.block + parts.range));
    EXPECT_EQ(back->m_dCapacity, 12.5);
    EXPECT_EQ(back->m_dHeatOfAdsorption, 21.0);
    // One bad limit resets other plot options too: flag 3 goes from the stored 0 back to 1 and the
    // upper y from 50 to 1000, although the second half accepts the same flag with the lower y at
    // 5.
    EXPECT_EQ(back->m_temkinPlot.SelectFlag(3), 1);
    EXPECT_EQ(back->m_temkinPlot.AxisLimits(0).y, 0.0);
    EXPECT_EQ(back->m_temkinPlot.AxisLimits(1).y, 1000.0);

    type->m_temkinPlot.AxisLimits(0) = CZVPoint(-3.0, 5.0);
    // Both numbers are out of range, one too large and one too small, and each comes back as 1.0
    // instead of being moved to the nearest bound.
    type->m_dCapacity = 5000.0;
    type->m_dHeatOfAdsorption = 0.0001;
    const SParts bad = Split(*type);
    ASSERT_TRUE(ReadType(*back, bad.head + bad.block + bad.range));
    EXPECT_EQ(back->m_dCapacity, 1.0);
    EXPECT_EQ(back->m_dHeatOfAdsorption, 1.0);
    // The target was left with a reset plot by the first read, so -3.0 and the cleared flag can
    // only come from this second record.
    EXPECT_EQ(back->m_temkinPlot.AxisLimits(0).x, -3.0);
    EXPECT_EQ(back->m_temkinPlot.SelectFlag(3), 0);
}

// Checks the defaults first, then a changed plot that passes the range check, one that fails it,
// and last the older record form. The same target is read into each time, so every read must
// replace what the one before left.
TEST(FreundlichRecord, DefaultsSizesAndRangeCheck)
{
    auto type = NewFreundlich();
    EXPECT_EQ(type->GetBlockSize(), 117u);
    EXPECT_EQ(type->m_freundlichPlot.AxisLimits(0).x, -5.0);
    EXPECT_EQ(type->m_freundlichPlot.AxisLimits(0).y, -4.0);
    EXPECT_EQ(type->m_freundlichPlot.AxisLimits(1).x, 3.0);
    EXPECT_EQ(type->m_freundlichPlot.AxisLimits(1).y, 4.0);
    // The virtual call gives the key of the concrete type, while the qualified call reaches the
    // base class's own version. The two keys must stay different.
    EXPECT_EQ(type->GetKey(), CStr(u"FreundlichReportType"));
    EXPECT_EQ(type->CFreundlichReportTypeBase::GetKey(), CStr(u"FreundlichReportTypeBase"));

    // 3.5 is still below the upper y limit of 4.0, so this plot is kept as stored.
    type->m_freundlichPlot.AxisLimits(0).y = 3.5;
    type->m_dCapacity = 7.0;
    SParts parts = Split(*type);
    EXPECT_EQ(static_cast<unsigned char>(parts.head[0]), 3);
    auto back = NewFreundlich();
    ASSERT_TRUE(ReadType(*back, parts.head + parts.block + parts.range));
    EXPECT_EQ(back->m_freundlichPlot.AxisLimits(0).y, 3.5);
    EXPECT_EQ(back->m_dCapacity, 7.0);

    // An upper x of 3.5, above the default 3.0, fails the check. The whole plot falls back, so the
    // lower y that was accepted before returns from 3.5 to -4.0, while the capacity of 7.0 stays.
    type->m_freundlichPlot.AxisLimits(1).x = 3.5;
    parts = Split(*type);
    ASSERT_TRUE(ReadType(*back, parts.head + parts.block + parts.range));
    EXPECT_EQ(back->m_freundlichPlot.AxisLimits(1).x, 3.0);
    EXPECT_EQ(back->m_freundlichPlot.AxisLimits(0).y, -4.0);
    EXPECT_EQ(back->m_dCapacity, 7.0);

    // A record of version 2 ends with two doubles.
    std::string head = parts.head;
    // The change from two doubles to the newer range form came at different record versions:
    // version 2 is still the older form here, while for Temkin it is already the newer one.
    head[0] = 2;
    ASSERT_TRUE(ReadType(*back, head + parts.block + DoubleBytes(1.0) + DoubleBytes(500.0)));
    EXPECT_EQ(back->GetPressureRange().GetHigh(), 500.0);
    EXPECT_EQ(back->GetPressureRange().IsAbsolute(), 1);
}

// Feeds each type a record of 100 zero bytes in a different older format. The capacity flags are
// set to 1 beforehand, so finding 0 afterwards shows that the import wrote them.
TEST(TemkinFreundlichRecord, OlderRecordHooksSetTheIsothermPlot)
{
    auto temkin = NewTemkin();
    auto freundlich = NewFreundlich();
    temkin->m_wCapacity = 1;
    freundlich->m_wCapacity = 1;
    const std::vector<BYTE> record(100, 0);
    temkin->ImportLegacyOptions(CEditReportType::LEGACY_SM, record.data(), record.size());
    freundlich->ImportLegacyOptions(CEditReportType::LEGACY_VQT, record.data(), record.size());
    EXPECT_EQ(temkin->m_wCapacity, 0);
    EXPECT_EQ(temkin->m_wIsothermPlot, 0);
    // The isotherm limits depend on the import: 999 and 9999 for Temkin from LEGACY_SM, 1000 and
    // 1000 for Freundlich from LEGACY_VQT. A Temkin block without isotherm options gives 1.0 for
    // the first of these.
    EXPECT_EQ(temkin->m_isothermPlot.AxisLimits(1).x, 999.0);
    EXPECT_EQ(temkin->m_isothermPlot.AxisLimits(1).y, 9999.0);
    EXPECT_EQ(temkin->m_isothermPlot.SelectFlag(4), 0);
    EXPECT_EQ(freundlich->m_wCapacity, 0);
    EXPECT_EQ(freundlich->m_isothermPlot.AxisLimits(1).x, 1000.0);
    EXPECT_EQ(freundlich->m_isothermPlot.AxisLimits(1).y, 1000.0);
}

// Clone returns the base type, so the cast also proves that the copy is a CTemkin. Comparing the
// written bytes at the end covers the stored settings that are not checked by name.
TEST(TemkinFreundlichRecord, ClonesCarryTheSettings)
{
    auto temkin = NewTemkin();
    temkin->m_dHeatOfAdsorption = 33.0;
    temkin->m_temkinPlot.AxisLimits(1) = CZVPoint(6.0, 70.0);
    temkin->GetPressureRange().Set(1.0, 600.0, 0);
    auto clone = temkin->Clone(nullptr);
    auto* pTemkin = dynamic_cast<CTemkin*>(clone.get());
    ASSERT_NE(pTemkin, nullptr);
    EXPECT_EQ(pTemkin->m_dHeatOfAdsorption, 33.0);
    EXPECT_EQ(pTemkin->m_temkinPlot.AxisLimits(1).y, 70.0);
    EXPECT_EQ(pTemkin->GetPressureRange().GetHigh(), 600.0);
    EXPECT_EQ(WrittenType(*pTemkin), WrittenType(*temkin));
}

// ---- the calculation pass ----------------------------------------------------------------------------------

std::vector<double> Pressures() { return {10.0, 40.0, 100.0, 300.0}; }

// A point set that both models can fit: the quantity is nearly linear in ln p and positive at each
// pressure, so its logarithm exists too. At p = 100 and scale 1 it is 5 * 4.605 + 2 + 0.01 =
// 25.04. The last term bends the line slightly, and the scale gives overlays a different slope
// from the sample.
GAD* GoodSet(double scale, IReportSample* pSample = nullptr)
{
    std::vector<double> q;
    for (double p : Pressures())
        q.push_back(scale * (5.0 * std::log(p) + 2.0 + 0.01 * p / 100.0));
    return NewAbsolutePointSet(Pressures(), q, 77.35, pSample);
}

// Two points at the same pressure leave no spread along the pressure axis, so no slope can be
// fitted through them.
GAD* BadSet(IReportSample* pSample = nullptr)
{
    return NewAbsolutePointSet({50.0, 50.0}, {1.0, 2.0}, 77.35, pSample);
}

// Entry 0 of the list is the sample and the later entries are overlays; the failure marks use the
// same indexes. A failed overlay is marked and reported but does not fail the pass, so Calculate
// still returns 1.
TEST(TemkinPass, FailedOverlayIsMarkedAndTheSampleIsCalculatedLast)
{
    halden::test::CPointSample sample(u"/data/sample.smp", u"Sample");
    halden::test::CPointSample overlay1(u"/data/first overlay.smp", u"First");
    halden::test::CPointSample overlay2(u"/data/second overlay.smp", u"Second");
    auto type = NewTemkin();
    // Switches on overlays for the Temkin plot, which makes the pass calculate the entries after
    // the first.
    type->m_temkinPlot.SelectFlag(4) = 1;
    GADList list;
    list.Append(GoodSet(1.0, &sample));
    list.Append(BadSet(&overlay1));
    list.Append(GoodSet(2.0, &overlay2));
    ASSERT_EQ(type->Calculate(list), 1);
    EXPECT_EQ(type->GetPassState().GetFailureFlag(), 1);
    EXPECT_EQ(type->GetPassState().GetFailureMark(0), 0);
    EXPECT_EQ(type->GetPassState().GetFailureMark(1), 1);
    EXPECT_EQ(type->GetPassState().GetFailureMark(2), 0);

    // A second object calculates only the sample, for comparison. If the sample were not
    // calculated last, the type would be left with the results of the second overlay, whose slope
    // is twice as large.
    auto single = NewTemkin();
    ASSERT_TRUE(single->CalculateDataSet(*list.GetAt(0), *single, single->GetErrorList()));
    EXPECT_EQ(type->GetHeatOfAdsorption(), single->GetHeatOfAdsorption());
    EXPECT_EQ(type->GetBindingConstant(), single->GetBindingConstant());

    const std::vector<CStr>& errors = type->GetErrorList().GetErrors();
    // Guards the indexing below. The first three messages are compared in order, because the
    // report shows them as a sequence.
    ASSERT_GE(errors.size(), 5u);
    EXPECT_EQ(errors[0], CStr(6612u));
    EXPECT_EQ(errors[1], CStr(6610u));
    EXPECT_EQ(errors[2], CStr(6607u));
    EXPECT_EQ(std::count(errors.begin(), errors.end(), CStr(9203u)), 1);
    // The error page leads the sub-reports.
    EXPECT_EQ(type->GetSubReportCount(), 3);
    EXPECT_EQ(type->GetSubReportKind(0), 0);
    EXPECT_EQ(type->GetSubReportKind(2), 2);
    EXPECT_EQ(type->GetSubReportTitle(0), CStr::Concat(CStr(9161u), CStr(kErrorPageNameId)));
}

// One point cannot define a line, so the sample itself fails and Calculate returns 0 with 9203 as
// the last message. An empty list also gives 0.
TEST(TemkinPass, FailedSampleEndsThePass)
{
    auto type = NewTemkin();
    GADList list;
    list.Append(NewAbsolutePointSet({20.0}, {3.0}, 77.35));
    EXPECT_EQ(type->Calculate(list), 0);
    EXPECT_EQ(type->GetPassState().GetFailureFlag(), 1);
    EXPECT_EQ(type->GetErrorList().GetErrors().back(), CStr(9203u));
    GADList none;
    EXPECT_EQ(type->Calculate(none), 0);
}

// Nothing fails here, so there is no error page and the titles begin with the Temkin plot,
// followed by the isotherm plot. The table is switched off and takes no place in the numbering.
TEST(TemkinPass, SubReportsFollowTheFlags)
{
    auto type = NewTemkin();
    type->m_wTable = 0;
    type->m_wIsothermPlot = 1;
    GADList list;
    list.Append(GoodSet(1.0));
    ASSERT_EQ(type->Calculate(list), 1);
    EXPECT_EQ(type->GetSubReportCount(), 2);
    EXPECT_EQ(type->GetSubReportTitle(0), CStr::Concat(CStr(9161u), CStr(5662u)));
    EXPECT_EQ(type->GetSubReportTitle(1), CStr::Concat(CStr(9161u), CStr(24344u)));
    EXPECT_FALSE(type->PrintsOverlays());
    // Overlays are printed only if a plot that is switched on has its overlay flag set. Turning
    // the Temkin plot off makes its flag 4 count for nothing, although the isotherm plot is still
    // on.
    type->m_temkinPlot.SelectFlag(4) = 1;
    EXPECT_TRUE(type->PrintsOverlays());
    type->m_wTemkinPlot = 0;
    EXPECT_FALSE(type->PrintsOverlays());
}

TEST(FreundlichPass, OverlayFailureMarksAndSampleResults)
{
    auto type = NewFreundlich();
    // Here the overlay flag is set on the isotherm plot instead of the Freundlich plot, and that
    // is enough for the overlays to be calculated.
    type->m_isothermPlot.SelectFlag(4) = 1;
    type->m_wIsothermPlot = 1;
    GADList list;
    list.Append(GoodSet(1.0));
    // Quantities of 0 and -1 have no logarithm, so this overlay leaves no point for a fit in
    // logarithms.
    list.Append(NewAbsolutePointSet({10.0, 20.0}, {0.0, -1.0}, 77.35));
    list.Append(GoodSet(3.0));
    ASSERT_EQ(type->Calculate(list), 1);
    EXPECT_EQ(type->GetPassState().GetFailureMark(1), 1);
    EXPECT_EQ(type->GetPassState().GetFailureMark(2), 0);
    auto single = NewFreundlich();
    ASSERT_TRUE(single->CalculateDataSet(*list.GetAt(0), *single, single->GetErrorList()));
    EXPECT_EQ(type->GetExponent(), single->GetExponent());
    EXPECT_EQ(type->GetConstantValue(), single->GetConstantValue());
    EXPECT_EQ(type->GetSubReportTitle(0), CStr::Concat(CStr(9131u), CStr(kErrorPageNameId)));
}

} // namespace

namespace {

// Goes through the registry the way a caller would: register, look up the creator by report code,
// create, then check the concrete type and its identifiers.
TEST(TemkinFreundlichRecord, RegistryRowsCreateTheTypes)
{
    const halden::test::CReportCreatorsKept kept;
    ASSERT_TRUE(RegisterSurfaceReportTypes());
    const ReportTypeCreator temkin = GetReportTypeCreator(RC_TEMKIN);
    const ReportTypeCreator freundlich = GetReportTypeCreator(RC_FREUNDLICH);
    // The creators are called through pointers below, so a missing row has to end the test here.
    ASSERT_NE(temkin, nullptr);
    ASSERT_NE(freundlich, nullptr);
    auto t = temkin(nullptr, CFileSpec(), 3, *FindReportKind(RC_TEMKIN));
    auto f = freundlich(nullptr, CFileSpec(), 3, *FindReportKind(RC_FREUNDLICH));
    ASSERT_NE(dynamic_cast<CTemkin*>(t.get()), nullptr);
    ASSERT_NE(dynamic_cast<CFreundlich*>(f.get()), nullptr);
    EXPECT_EQ(t->GetCode(), 325);
    EXPECT_EQ(t->GetReportCode(), 114);
    EXPECT_EQ(t->GetKey(), CStr(u"TemkinReportType"));
    EXPECT_EQ(t->GetEditorFormID(), 11148u);
    EXPECT_EQ(f->GetCode(), 324);
    EXPECT_EQ(f->GetReportCode(), 113);
    EXPECT_EQ(f->GetEditorFormID(), 11146u);
    EXPECT_EQ(f->GetTitle(), CStr(u"Freundlich Reports"));
    EXPECT_NE(t->GetEditReportType(), nullptr);
    // The creator table outlives the test, so the two rows are cleared to keep them from being
    // found by later tests in the same process.
    SetReportTypeCreator(RC_TEMKIN, nullptr);
    SetReportTypeCreator(RC_FREUNDLICH, nullptr);
}

} // namespace
