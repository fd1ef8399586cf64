// The BET report type's settings record (version 6 and its readers of
// versions 1 to 5), its older-record import hooks, and its sub-report count
// and titles.
#include "reports/surface/BETReportType.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "core/BinaryIO.h"
#include "reports/framework/ReportTypeBlock.h"
#include "reports/framework/SummaryMarkers.h"
#include "reports/surface/SurfaceTestUtil.h"
#include "reports/surface/SurfaceReportTypes.h"
#include "support/TestReportKinds.h"
#include "support/TestSupport.h"

using namespace NBinaryIO;
using surftest::NewBET;
using surftest::PutFloat;
using surftest::Written;

namespace {

// Dereferences the lookup directly, so RC_BET must have a row in the table of report kinds.
const SReportKindInfo& BETKind()
{
    return *FindReportKind(RC_BET);
}

// Builds the shared leading part of a record from the type's own title, name and stored flag. The
// hand-built records then match the type under test without spelling those texts out.
std::string BaseBlock(const CBETReportType& type)
{
    std::ostringstream os;
    SReportTypeBlock block{type.GetTitleText(), type.GetNameText(), RC_BET, type.GetStoredFlag()};
    block.WriteData(os);
    return os.str();
}

// Each value becomes one 16-bit word, in the order given, so a call reads like the run of option
// words or flags it stands for in a record.
std::string Words(std::initializer_list<WORD> words)
{
    std::ostringstream os;
    for (WORD w : words)
        WriteU16(os, w);
    return os.str();
}

std::string PointRecord(double x, double y)
{
    CZVPoint p(x, y);
    std::ostringstream os;
    p.WriteData(os);
    return os.str();
}

std::string Doubles(std::initializer_list<double> values)
{
    std::ostringstream os;
    for (double v : values)
        WriteDouble(os, v);
    return os.str();
}

// SetDefaults fills the table first, and RemoveAll then drops its rows so that the rows here are
// stated by the test: five pressures from 0.05 to 0.35 in steps of 0.075. The tests that append
// one more pressure therefore expect a count of 6.
std::string DefaultTable()
{
    CPressureTable table(nullptr);
    table.SetDefaults();
    table.RemoveAll();
    for (double p : {0.05, 0.125, 0.2, 0.275, 0.35})
        table.Append(CPressureData(0.0, p, 0.0, 0.0, 0));
    return Written(table);
}

// The third argument is stored as a word beside the two limits; the ranges in these tests all pass
// 1 for it.
std::string Range(double lo, double hi, WORD relative)
{
    CPressureRange range(lo, hi, relative);
    return Written(range);
}

// Reads a record into the type; answers Read's result.
WORD ReadBET(CBETReportType& type, const std::string& bytes)
{
    std::istringstream is(bytes);
    return type.Read(is);
}

// Moves every setting away from its default.
void Scramble(CBETReportType& type)
{
    // The values used here (7 for options, negative axis points, 5 for the flag) differ from the
    // defaults, so a setting that a reader fails to write shows up. The pressure table and the
    // pressure range are not touched; a test that needs those changed does it itself.
    for (int k = 0; k < CBETReportType::OPTION_COUNT; ++k)
        type.SetOption(k, 7);
    for (int k = 0; k < 4; ++k)
        type.AxisPoint(k) = CZVPoint(-3.0 - k, -4.0 - k);
    type.SetFitRange(0.4, 0.6);
    type.SetInterpolationFlag(5);
}

// Pins the byte layout of the current version: any change in field order, width or default value
// breaks it. The expected bytes are put together from the parts and not from Written on a second
// type, which would repeat the same mistake on both sides.
TEST(BETReportType, DefaultRecordHasItsLayoutAndRoundTrips)
{
    auto type = NewBET();
    const std::string bytes = Written(*type);
    // The order is the format: version byte, base block, ten option words in groups of six and
    // four, two pairs of axis points, pressure table, pressure range, the fit limits as bare
    // doubles, and last the interpolation flag.
    const std::string expected = std::string(1, '\x06') + BaseBlock(*type) + Words({1, 1, 0, 0, 1, 1}) +
                                 Words({1, 1, 0, 1}) + PointRecord(0, 0) + PointRecord(1, 99.999999) +
                                 PointRecord(0, 0) + PointRecord(1, 9999.9999) + DefaultTable() +
                                 Range(0.05, 0.3, 1) + Doubles({0.05, 0.3}) + Words({0});
    EXPECT_EQ(halden::test::HexBytes(bytes), halden::test::HexBytes(expected));
    // GetSize is worked out apart from the writing, so a field added to one must be added to the
    // other.
    EXPECT_EQ(type->GetSize(), bytes.size());
    halden::test::OfferFuzzSeed("bet_record_default", bytes);

    auto other = NewBET();
    // Starting from scrambled settings shows that reading replaces them; a fresh type would pass
    // even if Read did nothing.
    Scramble(*other);
    ASSERT_NE(ReadBET(*other, bytes), 0);
    EXPECT_EQ(halden::test::HexBytes(Written(*other)), halden::test::HexBytes(bytes));
}

TEST(BETReportType, ChangedSettingsRoundTrip)
{
    auto type = NewBET();
    Scramble(*type);
    type->GetReportPressures().Append(CPressureData(0.0, 0.5, 0.0, 0.0, 0));
    type->GetPressureRange().Set(0.01, 0.4, 1);
    const std::string bytes = Written(*type);
    EXPECT_EQ(type->GetSize(), bytes.size());
    auto other = NewBET();
    ASSERT_NE(ReadBET(*other, bytes), 0);
    EXPECT_EQ(other->GetOption(9), 7);
    // Scramble sets point k to (-3 - k, -4 - k), so point 3 is (-6, -7).
    EXPECT_EQ(other->AxisPoint(3), CZVPoint(-6.0, -7.0));
    EXPECT_EQ(other->GetFitLow(), 0.4);
    EXPECT_EQ(other->GetFitHigh(), 0.6);
    EXPECT_EQ(other->GetInterpolationFlag(), 5);
    EXPECT_EQ(other->GetReportPressures().GetCount(), 6);
    EXPECT_EQ(other->GetPressureRange(), CPressureRange(0.01, 0.4, 1));
    EXPECT_EQ(Written(*other), bytes);
}

// This version holds only two groups of three words, one pair of axis points and the table.
// Whatever the record lacks must come from the reader's older defaults: pressure and fit ranges of
// 0 to 1, not the 0.05 to 0.3 of a new type.
TEST(BETReportType, VersionThreeRecordTakesTheOlderDefaults)
{
    auto type = NewBET();
    Scramble(*type);
    const std::string bytes = std::string(1, '\x03') + BaseBlock(*type) + Words({0, 1, 1}) + Words({1, 0, 9}) +
                              PointRecord(0.1, 0.2) + PointRecord(0.8, 50.0) + DefaultTable();
    ASSERT_NE(ReadBET(*type, bytes), 0);
    // The 9 that ends the second group turns up in no option: the word is read, so that the axis
    // points after it line up, but its value is not kept.
    const std::vector<WORD> expected{1, 0, 0, 1, 0, 1, 1, 0, 1, 1};
    for (int k = 0; k < CBETReportType::OPTION_COUNT; ++k)
        EXPECT_EQ(type->GetOption(k), expected[static_cast<std::size_t>(k)]) << "w" << k;
    EXPECT_EQ(type->AxisPoint(0), CZVPoint(0.1, 0.2));
    EXPECT_EQ(type->AxisPoint(1), CZVPoint(0.8, 50.0));
    EXPECT_EQ(type->AxisPoint(2), CZVPoint(0.0, 0.0));
    EXPECT_EQ(type->AxisPoint(3), CZVPoint(1.0, 9999.9999));
    EXPECT_EQ(type->GetPressureRange(), CPressureRange(0.0, 1.0, 1));
    EXPECT_EQ(type->GetFitLow(), 0.0);
    EXPECT_EQ(type->GetFitHigh(), 1.0);
    // No flag in the record: it keeps its value.
    EXPECT_EQ(type->GetInterpolationFlag(), 5);
    // The getter takes no type, only the source: reading a record also affects state kept outside
    // the object.
    EXPECT_TRUE(GetSummaryRecordFlag(ESummarySource::BET));
}

// Version 1 ends after the axis points and has no table, so the reader must leave the existing one
// alone: five default rows plus the one appended here make 6.
TEST(BETReportType, VersionOneRecordKeepsTheTable)
{
    auto type = NewBET();
    type->GetReportPressures().Append(CPressureData(0.0, 0.6, 0.0, 0.0, 0));
    const std::string bytes = std::string(1, '\x01') + BaseBlock(*type) + Words({1, 1, 0}) + Words({1, 1, 0}) +
                              PointRecord(0, 0) + PointRecord(1, 2);
    ASSERT_NE(ReadBET(*type, bytes), 0);
    EXPECT_EQ(type->GetReportPressures().GetCount(), 6);
}

TEST(BETReportType, VersionFiveTakesTheFitRangeFromItsNestedRange)
{
    auto type = NewBET();
    // Two ranges follow the table here: the first is the pressure range, the second the fit range.
    // Version 6 writes the fit limits as two plain doubles instead, so the two layouts can't share
    // that step.
    const std::string bytes = std::string(1, '\x05') + BaseBlock(*type) + Words({1, 0, 1, 1, 0, 1}) +
                              Words({1, 1, 1, 0}) + PointRecord(0, 0) + PointRecord(1, 2) + PointRecord(0, 0) +
                              PointRecord(1, 3) + DefaultTable() + Range(0.02, 0.5, 1) + Range(0.1, 0.25, 1) +
                              Words({1});
    ASSERT_NE(ReadBET(*type, bytes), 0);
    EXPECT_EQ(type->GetFitLow(), 0.1);
    EXPECT_EQ(type->GetFitHigh(), 0.25);
    EXPECT_EQ(type->GetPressureRange(), CPressureRange(0.02, 0.5, 1));
    EXPECT_EQ(type->GetInterpolationFlag(), 1);
    EXPECT_EQ(type->GetOption(CBETReportType::OPT_SUMMARY), 0);
    EXPECT_FALSE(GetSummaryRecordFlag(ESummarySource::BET));
}

TEST(BETReportType, NewerOrDamagedRecordsGiveTheDefaults)
{
    auto reference = NewBET();
    const std::string defaults = Written(*reference);
    std::string newer = defaults;
    // One above the current version 6, with the rest of the record intact, so only the version
    // byte can cause the refusal.
    newer[0] = 7;
    std::vector<std::string> records{newer};
    // The cuts run from the version byte alone to a record short of just its last byte, which
    // splits the closing flag word.
    for (std::size_t cut : {std::size_t{1}, std::size_t{20}, defaults.size() / 2, defaults.size() - 1})
        records.push_back(defaults.substr(0, cut));
    for (const std::string& bytes : records) {
        auto type = NewBET();
        Scramble(*type);
        // The flag is set back to 0, its default, because a read that never reaches it may leave
        // it as it was, as the version 3 case shows. With Scramble's 5 still there the bytes could
        // differ from the defaults.
        type->SetInterpolationFlag(0);
        ReadBET(*type, bytes);
        EXPECT_EQ(Written(*type), defaults) << bytes.size();
    }
}

// All bytes start at zero, so a test sets just the offsets it cares about; a zero written
// afterwards only marks an offset as part of the case.
std::vector<BYTE> OldRecord(std::size_t size)
{
    return std::vector<BYTE>(size, 0);
}

TEST(BETReportType, SecondHookTakesTheAxisFromItsFloats)
{
    auto type = NewBET();
    std::vector<BYTE> record = OldRecord(3072);
    record[66] = 1;
    record[68] = 0;
    record[43] = 2;
    // 0.25 and 0.5 are exact in binary, so the floats can be compared with doubles without a
    // tolerance.
    PutFloat(record, 70, 0.25f);
    PutFloat(record, 74, 0.5f);
    Scramble(*type);
    type->ImportLegacyOptions(CEditReportType::LEGACY_SM, record.data(), record.size());
    EXPECT_EQ(type->GetOption(CBETReportType::OPT_BET_AUTO_X), 0);
    EXPECT_EQ(type->AxisPoint(0).x, 0.25);
    EXPECT_EQ(type->AxisPoint(1).x, 0.5);
    EXPECT_EQ(type->GetOption(CBETReportType::OPT_BET_AUTO_Y), 1);
    const std::vector<WORD> expected{1, 0, 0, 1, 0, 1, 0, 0, 1, 1};
    for (int k = 0; k < CBETReportType::OPTION_COUNT; ++k)
        EXPECT_EQ(type->GetOption(k), expected[static_cast<std::size_t>(k)]) << "w" << k;
    EXPECT_EQ(type->AxisPoint(2), CZVPoint(0.0, 0.0));
    EXPECT_EQ(type->AxisPoint(3), CZVPoint(1.0, 9999.9999));
    EXPECT_EQ(type->GetFitLow(), 0.0);
    EXPECT_EQ(type->GetFitHigh(), 1.0);

    // Both limits at zero mean that no axis was set, so the hook turns automatic scaling back on.
    // The type still holds the manual axis of the first import, so this also shows that a second
    // import overrides it.
    PutFloat(record, 70, 0.0f);
    PutFloat(record, 74, 0.0f);
    type->ImportLegacyOptions(CEditReportType::LEGACY_SM, record.data(), record.size());
    EXPECT_EQ(type->GetOption(CBETReportType::OPT_BET_AUTO_X), 1);
}

TEST(BETReportType, FirstAndThirdHooksReadTheirOffsets)
{
    auto type = NewBET();
    std::vector<BYTE> vqt = OldRecord(19604);
    vqt[8466] = 0;
    Scramble(*type);
    type->ImportLegacyOptions(CEditReportType::LEGACY_VQT, vqt.data(), vqt.size());
    EXPECT_EQ(type->GetOption(CBETReportType::OPT_TABLES), 1);
    EXPECT_EQ(type->GetOption(CBETReportType::OPT_BET_PLOT), 0);
    EXPECT_EQ(type->GetOption(CBETReportType::OPT_BET_AUTO_X), 1);
    EXPECT_EQ(type->GetOption(CBETReportType::OPT_BET_AUTO_Y), 1);
    EXPECT_EQ(type->GetFitHigh(), 1.0);

    std::vector<BYTE> si = OldRecord(3072);
    si[52] = 0;
    si[53] = 1;
    si[33] = 0;
    PutFloat(si, 62, 1.5f);
    PutFloat(si, 66, 0.0f);
    // Imported into the same type without a new Scramble: tables and plot must both flip from what
    // the first hook left (1 and 0) to 0 and 1.
    type->ImportLegacyOptions(CEditReportType::LEGACY_SI, si.data(), si.size());
    EXPECT_EQ(type->GetOption(CBETReportType::OPT_TABLES), 0);
    EXPECT_EQ(type->GetOption(CBETReportType::OPT_BET_PLOT), 1);
    EXPECT_EQ(type->GetOption(CBETReportType::OPT_SUMMARY), 0);
    EXPECT_EQ(type->GetOption(CBETReportType::OPT_BET_AUTO_Y), 0);
    // A zero upper limit alone doesn't count as unset: with 1.5 below it, automatic scaling stays
    // off and both values are taken over.
    EXPECT_EQ(type->AxisPoint(0).y, 1.5);
    EXPECT_EQ(type->AxisPoint(1).y, 0.0);
}

// The length must be checked before anything is changed, or a short record would leave the type
// half imported. Size 69 is the tight case: the float at offset 66 takes bytes 66 to 69 and so
// needs 70.
TEST(BETReportType, ShortOldRecordsChangeNothing)
{
    // Each hook's highest offset lies beyond the record.
    const struct {
        CEditReportType::ELegacyRecord kind;
        std::size_t size;
    } cases[] = {
        {CEditReportType::LEGACY_SM, 60},  {CEditReportType::LEGACY_SM, 85},   {CEditReportType::LEGACY_SI, 69},
        {CEditReportType::LEGACY_SI, 0},   {CEditReportType::LEGACY_VQT, 8467}, {CEditReportType::LEGACY_VQT, 3072},
    };
    for (const auto& c : cases) {
        auto type = NewBET();
        Scramble(*type);
        const std::string before = Written(*type);
        // Filled with ones, not zeros, so that a byte taken over by mistake would replace a
        // scrambled 7 and show.
        std::vector<BYTE> record(c.size, 1);
        type->ImportLegacyOptions(c.kind, record.data(), record.size());
        EXPECT_EQ(Written(*type), before) << c.kind << " " << c.size;
        // The size is larger than any hook needs, so the length check alone would let this
        // through; the null pointer has to be caught by itself.
        type->ImportLegacyOptions(c.kind, nullptr, 100000);
        EXPECT_EQ(Written(*type), before) << c.kind;
    }
}

TEST(BETReportType, SubReportCountFollowsTheOptionWords)
{
    auto type = NewBET();
    // The tables and the BET plot are on by default, one sub-report each.
    EXPECT_EQ(type->GetSubReportCount(), 2);
    type->SetOption(CBETReportType::OPT_TABLES, 0);
    type->SetOption(CBETReportType::OPT_BET_PLOT, 0);
    EXPECT_EQ(type->GetSubReportCount(), 0);
    type->SetOption(CBETReportType::OPT_ISOTHERM_PLOT, 1);
    EXPECT_EQ(type->GetSubReportCount(), 1);
    // Titles are indexed over the sub-reports that are switched on, so the isotherm plot has index
    // 0 when it is the only one.
    EXPECT_EQ(type->GetSubReportTitle(0), CStr::Concat(CStr(7525u), CStr(24342u)));
    EXPECT_FALSE(type->PrintsOverlays());
    type->SetOption(CBETReportType::OPT_ISO_OVERLAYS, 1);
    EXPECT_TRUE(type->PrintsOverlays());
    EXPECT_TRUE(type->WantsAllDataSets());
}

TEST(BETReportType, CloneCarriesTheSettings)
{
    auto type = NewBET();
    Scramble(*type);
    auto clone = type->Clone(nullptr);
    auto* bet = dynamic_cast<CBETReportType*>(clone.get());
    ASSERT_NE(bet, nullptr);
    EXPECT_EQ(Written(*bet), Written(*type));
    // The clone must answer with itself; a pointer copied from the source would still lead to the
    // original object.
    EXPECT_EQ(bet->GetEditReportType(), static_cast<CEditReportType*>(bet));
}

TEST(BETReportType, RegistryRowCreatesTheType)
{
    const halden::test::CReportCreatorsKept kept;
    // Registration has to come before the lookup, and the null check before the call, since the
    // creator is called through the pointer it returns.
    ASSERT_TRUE(RegisterSurfaceReportTypes());
    const ReportTypeCreator create = GetReportTypeCreator(RC_BET);
    ASSERT_NE(create, nullptr);
    auto type = create(nullptr, CFileSpec(), 3, BETKind());
    EXPECT_NE(dynamic_cast<CBETReportType*>(type.get()), nullptr);
    EXPECT_EQ(type->GetCode(), 311);
    EXPECT_EQ(type->GetReportCode(), 103);
    // The table of creators is reached through free functions and so outlives the test body; the
    // BET row is emptied here.
    SetReportTypeCreator(RC_BET, nullptr);
}

// Index 25 is the last one accepted: 26 and -1 add nothing, while 25 gives three values. GetFit
// differs, as it still answers for 30 with a fit of the valid kind.
TEST(BETReportType, ResultValuesOfValidFitsOnly)
{
    auto type = NewBET();
    std::vector<double> values;
    type->GetResultValues(values, 26);
    type->GetResultValues(values, -1);
    EXPECT_TRUE(values.empty());
    // A new fit is valid with zero results.
    type->GetResultValues(values, 25);
    EXPECT_EQ(values, (std::vector<double>{0.0, 0.0, 0.0}));
    EXPECT_EQ(type->GetFit(30).GetKind(), CBETFit::KindValid);
}

} // namespace
