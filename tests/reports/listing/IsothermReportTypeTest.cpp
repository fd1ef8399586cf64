// The isotherm report type's settings: the record of version 6 and its
// readers of versions 1 to 5, the older-record imports, the sub-report walk
// and the registry row.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "IsothermTestUtil.h"
#include "core/BinaryIO.h"
#include "reports/framework/ReportList.h"
#include "reports/listing/ListingReportTypes.h"
#include "support/TestReportKinds.h"
#include "support/TestSupport.h"

using halden::test::NewIsotherm;

namespace {

// Gives the object's stored form as raw bytes. Many tests compare two such strings instead of
// single fields, so a setting that is lost, shifted or left over shows up without a check of its
// own. The write is checked with EXPECT_NE because gtest's ASSERT macros return without a value
// and do not compile in a function that returns a string.
std::string Written(CDataContainer& object)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    EXPECT_NE(object.Write(os), 0);
    return os.str();
}

// Hands back the reader's own status, where the tests expect 1 for a record that was read in full.
// The stream ends with the string, so a record cut short runs out of input partway through the
// read.
WORD ReadInto(CDataContainer& object, const std::string& bytes)
{
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    return object.Read(is);
}

// Puts the low byte first whatever the host's byte order: 0x0102 becomes 02 01. The hand-built
// records below depend on this being the order in which the reader takes its words.
std::string U16(WORD w)
{
    std::string s(2, '\0');
    s[0] = static_cast<char>(w & 0xFF);
    s[1] = static_cast<char>(w >> 8);
    return s;
}

// Uses the library's own double writer, so a value placed in a hand-built record has the same
// eight bytes as one the report type writes.
std::string F64(double d)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    NBinaryIO::WriteDouble(os, d);
    return os.str();
}

// The settings block of the report-type base as a default type writes it.
std::string BaseBlock()
{
    auto type = NewIsotherm();
    const std::string bytes = Written(*type);
    // Drops the leading version byte and stops where the base's share ends. A test can then put
    // another version number in front and append that version's own fields behind.
    return bytes.substr(1, type->CReportTypeBase::GetSize() - 1);
}

// Plot options with recognisable limits and flags.
CPlotData MarkedPlot(double xMax)
{
    // Clears flags 0 and 2 and moves both upper limits, so a marked plot differs in its bytes from
    // a default one. Tests that need several plots in one record pass different xMax values to
    // tell which plot landed in which member.
    CPlotData plot;
    plot.SelectFlag(0) = 0;
    plot.SelectFlag(2) = 0;
    plot.AxisLimits(1).x = xMax;
    plot.AxisLimits(1).y = 321.0;
    return plot;
}

// Takes the plot by value because Written needs a non-const reference; the copy lets callers pass
// temporaries such as CPlotData() and const plots.
std::string PlotBytes(CPlotData plot) { return Written(plot); }

// Builds a run of flags in record order: {1, 0} gives the four bytes 01 00 00 00.
std::string Words(std::initializer_list<WORD> words)
{
    std::string s;
    for (WORD w : words)
        s += U16(w);
    return s;
}

TEST(IsothermReportType, DefaultRecordHasItsSizeAndRoundTrips)
{
    auto type = NewIsotherm();
    // The 42 bytes after the five plots are three column words (6), the basis (2), the area (8),
    // two branch words (4), six output words (12), the molecular weight (8) and the x quantity
    // (2). A new stored field changes this sum and needs a new version number to stay readable.
    EXPECT_EQ(type->GetSize(), type->CReportTypeBase::GetSize() + 5 * 47 + 42);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(type->GetPlot(k).GetSize(), 47u);
    const std::string bytes = Written(*type);
    ASSERT_EQ(bytes.size(), type->GetSize());
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 6);
    // Defaults after the plots: columns 1 0 0, basis 0, area, branches 1 1,
    // outputs all 1, molecular weight, x quantity 0.
    const std::size_t tail = bytes.size() - 42;
    // The first eight bytes of the tail hold the three column words and the basis word.
    EXPECT_EQ(bytes.substr(tail, 8), Words({1, 0, 0, 0}));
    // Starts at 16 to step over the eight bytes of the area; the sixteen bytes checked are the two
    // branch words followed by the six output words.
    EXPECT_EQ(bytes.substr(tail + 16, 16), Words({1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(bytes.substr(bytes.size() - 2), U16(0));
    halden::test::OfferFuzzSeed("isotherm_record_default", bytes);

    auto again = NewIsotherm();
    ASSERT_EQ(ReadInto(*again, bytes), 1);
    EXPECT_EQ(Written(*again), bytes);
    // A record of the current version must not be marked old, while the readers of versions 1 to 5
    // set the mark.
    EXPECT_EQ(again->IsOldRecord(), 0);
}

TEST(IsothermReportType, ChangedSettingsRoundTripByteForByte)
{
    auto type = NewIsotherm();
    type->m_LogAbsPlot.CopyFrom(MarkedPlot(55.0));
    // Set after CopyFrom so that the copied options cannot overwrite it.
    type->m_LogAbsPlot.SelectFlag(4) = 1;
    // The flags here are the reverse of the default 1 0 0, and the branch and output flags below
    // also leave their defaults, so a reader that skipped a field and kept the default would give
    // different bytes.
    type->m_ColumnFlags = {0, 1, 1};
    type->m_eVolAds = VOLADS_PER_ENTERED_AREA;
    type->m_SurfaceArea = DSurfaceArea(50.0);
    type->m_BranchFlags = {0, 1};
    type->m_OutputFlags = {1, 0, 1, 0, 1, 0};
    type->m_MolWeight = DAdsorbateMolWeight(39.948);
    type->m_eInterPlotType = CIsothermReportType::INTER_ABSOLUTE;
    const std::string bytes = Written(*type);
    EXPECT_EQ(bytes.size(), type->GetSize());
    halden::test::OfferFuzzSeed("isotherm_record_changed", bytes);

    auto again = NewIsotherm();
    ASSERT_EQ(ReadInto(*again, bytes), 1);
    EXPECT_EQ(Written(*again), bytes);
    // Exact comparison is right here: the doubles are stored as eight bytes and come back without
    // any rounding.
    EXPECT_EQ(again->m_SurfaceArea.GetValue(), 50.0);
    EXPECT_EQ(again->GetAdsorbateMolWeight(), 39.948);
    EXPECT_TRUE(again->NeedsOverlays());
}

TEST(IsothermReportType, VersionOneLogarithmicPlotBecomesTheLogPlot)
{
    const CPlotData marked = MarkedPlot(0.8);
    struct {
        WORD plot;
        WORD scale;
        WORD wantLinear;
        // Version 1 has one plot with a scale word. Plot 1 with scale 0 asks for the logarithmic
        // output, plot 1 with scale 1 for the linear one, and plot 0 for neither, whatever the
        // scale.
        WORD wantLog;
    } cases[] = {{1, 0, 0, 1}, {1, 1, 1, 0}, {0, 0, 0, 0}};
    for (const auto& c : cases) {
        // Version 1 order: base block, scale word, the single plot, two branch words, then the
        // table and plot words.
        const std::string record = std::string(1, '\1') + BaseBlock() + U16(c.scale) + PlotBytes(marked) +
                                   Words({1, 0}) + Words({1, c.plot});
        auto type = NewIsotherm();
        // These two values are set before the read so that the checks below can tell a field reset
        // to its default from one that was left alone.
        type->m_PressCompPlot.SelectFlag(4) = 1;
        type->m_MolWeight = DAdsorbateMolWeight(99.0);
        ASSERT_EQ(ReadInto(*type, record), 1);
        EXPECT_EQ(type->m_OutputFlags[1], c.wantLinear) << c.plot << c.scale;
        EXPECT_EQ(type->m_OutputFlags[2], c.wantLog) << c.plot << c.scale;
        // The linear plot takes the stored options in all three cases, even when only the
        // logarithmic output is wanted; the logarithmic plot gets them only in that case and is
        // otherwise at its defaults.
        EXPECT_EQ(PlotBytes(type->m_LinearIsoPlot), PlotBytes(marked));
        EXPECT_EQ(PlotBytes(type->m_LogIsoPlot), c.wantLog ? PlotBytes(marked) : PlotBytes(CPlotData()));
        EXPECT_EQ(type->m_BranchFlags[1], 0);
        // What version 1 does not hold.
        EXPECT_EQ(type->m_OutputFlags[3], 0);
        EXPECT_EQ(type->m_OutputFlags[4], 0);
        EXPECT_EQ(type->m_OutputFlags[5], 1);
        EXPECT_EQ(PlotBytes(type->m_PressCompPlot), PlotBytes(CPlotData()));
        EXPECT_EQ(type->m_MolWeight.GetValue(), DAdsorbateMolWeight().GetValue());
        EXPECT_EQ(type->IsOldRecord(), 1);
        EXPECT_TRUE(type->UsesAdsorbateMolWeight());
    }
}

TEST(IsothermReportType, VersionTwoClearsTheAbsolutePlots)
{
    // Version 2 holds two plots, linear then logarithmic, two branch words and three output words.
    // It has no column words, basis or area.
    const std::string record = std::string(1, '\2') + BaseBlock() + PlotBytes(MarkedPlot(0.7)) +
                               PlotBytes(MarkedPlot(0.9)) + Words({1, 1}) + Words({0, 1, 1});
    auto type = NewIsotherm();
    // Differs from the default in all three places, so the 1 0 0 expected after the read shows
    // that the reader resets columns the record does not hold.
    type->m_ColumnFlags = {0, 1, 1};
    ASSERT_EQ(ReadInto(*type, record), 1);
    EXPECT_EQ(type->m_OutputFlags[0], 0);
    // Outputs 3 and 4 default to 1 but must end at 0: an older record without the absolute plots
    // must not start printing them after it is read.
    EXPECT_EQ(type->m_OutputFlags[3], 0);
    EXPECT_EQ(type->m_OutputFlags[4], 0);
    EXPECT_EQ(type->m_ColumnFlags, (std::array<WORD, 3>{1, 0, 0}));
    EXPECT_EQ(type->m_LogIsoPlot.AxisLimits(1).x, 0.9);
    EXPECT_EQ(type->IsOldRecord(), 1);
}

TEST(IsothermReportType, VersionThreeKeepsTheFifthOutputAndDefaultsThePressureComposition)
{
    std::string record = std::string(1, '\3') + BaseBlock();
    for (double x : {0.1, 0.2, 0.3, 0.4})
        record += PlotBytes(MarkedPlot(x));
    // Version 3 has only two column words and five output words. The third column flag therefore
    // ends at 0 and output 5 at its default of 1, while basis 2 is read as the entered-area choice
    // with an area of 12.5.
    record += Words({0, 1}) + U16(2) + F64(12.5) + Words({1, 0}) + Words({1, 1, 0, 1, 0});
    auto type = NewIsotherm();
    type->m_PressCompPlot.SelectFlag(1) = 0;
    ASSERT_EQ(ReadInto(*type, record), 1);
    EXPECT_EQ(type->m_OutputFlags[5], 1);
    EXPECT_EQ(PlotBytes(type->m_PressCompPlot), PlotBytes(CPlotData()));
    // The plots are stored in member order, so the fourth one, marked 0.4, must arrive in the
    // logarithmic absolute plot.
    EXPECT_EQ(type->m_LogAbsPlot.AxisLimits(1).x, 0.4);
    EXPECT_EQ(type->m_ColumnFlags, (std::array<WORD, 3>{0, 1, 0}));
    EXPECT_EQ(type->m_eVolAds, VOLADS_PER_ENTERED_AREA);
    EXPECT_EQ(type->m_SurfaceArea.GetValue(), 12.5);
    EXPECT_EQ(type->m_OutputFlags[3], 1);
    EXPECT_EQ(type->m_OutputFlags[4], 0);
    EXPECT_EQ(type->IsOldRecord(), 1);
}

TEST(IsothermReportType, VersionsFourAndFiveReadTheRest)
{
    for (BYTE version : {BYTE(4), BYTE(5)}) {
        std::string record = std::string(1, static_cast<char>(version)) + BaseBlock();
        for (double x : {0.1, 0.2, 0.3, 0.4, 0.5})
            record += PlotBytes(MarkedPlot(x));
        record += Words({0, 0, 1}) + U16(1) + F64(3.0) + Words({1, 1}) + Words({1, 1, 1, 1, 1, 0}) + F64(44.01);
        // The x quantity word is the only difference between the two layouts. With it, version 5
        // has the same 42-byte tail as version 6, yet it still counts as an old record.
        if (version == 5)
            record += U16(1);
        auto type = NewIsotherm();
        type->m_eInterPlotType = CIsothermReportType::INTER_ABSOLUTE;
        ASSERT_EQ(ReadInto(*type, record), 1);
        EXPECT_EQ(type->m_PressCompPlot.AxisLimits(1).x, 0.5);
        EXPECT_EQ(type->m_MolWeight.GetValue(), 44.01);
        // Version 4 lacks this word, so the reader must put 0 there and not keep the value set
        // before the read.
        EXPECT_EQ(type->m_eInterPlotType, version == 5 ? 1 : 0);
        EXPECT_EQ(type->IsOldRecord(), 1);
    }
}

TEST(IsothermReportType, ShortNewerOrUnknownRecordsGiveTheDefaults)
{
    const std::string good = Written(*NewIsotherm());
    // Starts from outputs that are all 0, so a failed read that simply left the object alone would
    // not match the defaults.
    auto changed = [] {
        auto type = NewIsotherm();
        type->m_OutputFlags = {0, 0, 0, 0, 0, 0};
        return type;
    };
    const std::string defaults = good;
    // Four bad inputs: one byte short, version 7, a lone version byte 0, and nothing at all. The
    // count form of the string constructor is needed for the zero byte, since a literal "\0" would
    // give an empty string.
    for (const std::string& bad : {good.substr(0, good.size() - 1), std::string(1, '\7') + good.substr(1),
                                   std::string(1, '\0'), std::string()}) {
        auto type = changed();
        // The status is not checked; what counts is that the object ends at full defaults with no
        // half-read fields.
        ReadInto(*type, bad);
        EXPECT_EQ(Written(*type), defaults) << bad.size();
    }
}

// ---- older records ----

std::vector<BYTE> OldRecord(std::size_t size) { return std::vector<BYTE>(size, 0); }

// Copies the bytes with memcpy because the offset need not be aligned for a float. The four bytes
// from the offset on must lie inside the record.
void PutFloat(std::vector<BYTE>& record, std::size_t offset, float f)
{
    std::memcpy(&record[offset], &f, 4);
}

TEST(IsothermReportType, VqtRecordTakesItsPlotWord)
{
    // Any nonzero plot word means on: 7 must be stored as 1. Both values fit in the low byte, and
    // the high byte stays 0 from the zero-filled record.
    for (WORD word : {WORD(0), WORD(7)}) {
        auto type = NewIsotherm();
        type->m_OutputFlags = {0, 0, 1, 0, 0, 0};
        type->m_BranchFlags = {0, 0};
        type->m_LinearIsoPlot.SelectFlag(4) = 1;
        type->m_LinearIsoPlot.SelectFlag(2) = 0;
        std::vector<BYTE> record = OldRecord(19604);
        record[Isotherm::kVqtPlotWord] = static_cast<BYTE>(word);
        type->ImportLegacyOptions(CEditReportType::LEGACY_VQT, record.data(), record.size());
        EXPECT_EQ(type->m_OutputFlags[0], 1);
        EXPECT_EQ(type->m_OutputFlags[1], word != 0 ? 1 : 0);
        EXPECT_EQ(type->m_OutputFlags[2], 0);
        EXPECT_EQ(type->m_BranchFlags, (std::array<WORD, 2>{1, 1}));
        // Flag 2 was cleared and flag 4 set beforehand, so the import must reset the plot's flags
        // and not just leave them as they were.
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(type->m_LinearIsoPlot.SelectFlag(k), 1);
        EXPECT_EQ(type->m_LinearIsoPlot.SelectFlag(4), 0);
    }
}

TEST(IsothermReportType, SmRecordTakesScaleStyleAndRangesForBothPlots)
{
    struct {
        BYTE scale;
        BYTE style;
        // Only scale 0 adds the logarithmic output. Style 0 draws lines and markers, 1 markers
        // only, 2 lines only. A range of 0 to 0 means automatic scaling, so the second case fixes
        // just the y axis at 5 to 400.
        float xLow, xHigh, yLow, yHigh;
        WORD wantLog, wantLines, wantMarkers;
    } cases[] = {{0, 0, 0.1f, 0.9f, 0, 0, 1, 1, 1}, {1, 1, 0, 0, 5, 400, 0, 0, 1}, {2, 2, 0, 0, 0, 0, 0, 1, 0}};
    for (const auto& c : cases) {
        auto type = NewIsotherm();
        type->m_LinearIsoPlot.SelectFlag(4) = 1;
        std::vector<BYTE> record = OldRecord(3072);
        record[Isotherm::kSmTabular] = 3;
        record[Isotherm::kSmPlot] = 1;
        record[Isotherm::kSmScale] = c.scale;
        record[Isotherm::kSmStyle] = c.style;
        PutFloat(record, Isotherm::kSmXRange, c.xLow);
        PutFloat(record, Isotherm::kSmXRange + 4, c.xHigh);
        PutFloat(record, Isotherm::kSmYRange, c.yLow);
        PutFloat(record, Isotherm::kSmYRange + 4, c.yHigh);
        type->ImportLegacyOptions(CEditReportType::LEGACY_SM, record.data(), record.size());
        // The table word 3 becomes 1, and the outputs this record knows nothing of become 0
        // although they default to 1.
        EXPECT_EQ(type->m_OutputFlags, (std::array<WORD, 6>{1, 1, c.wantLog, 0, 0, 0}));
        EXPECT_EQ(type->m_BranchFlags, (std::array<WORD, 2>{1, 0}));
        EXPECT_EQ(type->m_LinearIsoPlot.SelectFlag(0), c.wantLines);
        EXPECT_EQ(type->m_LinearIsoPlot.SelectFlag(1), c.wantMarkers);
        EXPECT_EQ(type->m_LinearIsoPlot.SelectFlag(4), 0);
        const bool bFixedX = c.xLow != 0 || c.xHigh != 0;
        const bool bFixedY = c.yLow != 0 || c.yHigh != 0;
        for (const CIsoPlotData* pPlot : {&type->GetPlot(0), &type->GetPlot(1)}) {
            // Flags 2 and 3 are the automatic scaling of x and y, so a fixed range turns the
            // matching flag off.
            EXPECT_EQ(pPlot->SelectFlag(2), bFixedX ? 0 : 1);
            EXPECT_EQ(pPlot->SelectFlag(3), bFixedY ? 0 : 1);
            if (bFixedX) {
                // The expected value is widened from the same float, because 0.1f as a double is
                // not equal to the literal 0.1.
                EXPECT_EQ(pPlot->AxisLimits(0).x, double(c.xLow));
                EXPECT_EQ(pPlot->AxisLimits(1).x, double(c.xHigh));
            }
            if (bFixedY) {
                EXPECT_EQ(pPlot->AxisLimits(0).y, double(c.yLow));
                EXPECT_EQ(pPlot->AxisLimits(1).y, double(c.yHigh));
            }
        }
    }
}

TEST(IsothermReportType, SiRecordTakesItsBranchCodeAndTheLinearPlotOnly)
{
    struct {
        BYTE branch;
        // The code picks the branches: 0 adsorption, 1 desorption, 2 both, and 3, which names none
        // of them, switches both off.
        WORD ads, des;
    } cases[] = {{0, 1, 0}, {1, 0, 1}, {2, 1, 1}, {3, 0, 0}};
    for (const auto& c : cases) {
        auto type = NewIsotherm();
        std::vector<BYTE> record = OldRecord(3072);
        record[Isotherm::kSiTabular] = 0;
        record[Isotherm::kSiPlot] = 9;
        record[Isotherm::kSiBranch] = c.branch;
        record[Isotherm::kSiStyle] = 1;
        // Only the upper x limit is set. One nonzero end is enough to fix the axis, so flag 2 goes
        // to 0 while y, with both ends 0, stays automatic.
        PutFloat(record, Isotherm::kSiXRange + 4, 0.5f);
        type->ImportLegacyOptions(CEditReportType::LEGACY_SI, record.data(), record.size());
        EXPECT_EQ(type->m_OutputFlags, (std::array<WORD, 6>{0, 1, 0, 0, 0, 0}));
        EXPECT_EQ(type->m_BranchFlags, (std::array<WORD, 2>{c.ads, c.des}));
        EXPECT_EQ(type->m_LinearIsoPlot.SelectFlag(0), 0);
        EXPECT_EQ(type->m_LinearIsoPlot.SelectFlag(1), 1);
        EXPECT_EQ(type->m_LinearIsoPlot.SelectFlag(2), 0);
        EXPECT_EQ(type->m_LinearIsoPlot.AxisLimits(1).x, 0.5);
        EXPECT_EQ(type->m_LinearIsoPlot.SelectFlag(3), 1);
        // The logarithmic plot keeps its own options.
        EXPECT_EQ(PlotBytes(type->m_LogIsoPlot), PlotBytes(CPlotData()));
    }
}

TEST(IsothermReportType, ShortOldRecordsChangeNothing)
{
    const std::string before = Written(*NewIsotherm());
    const struct {
        CEditReportType::ELegacyRecord kind;
        // Each size stops just short of the last needed byte: the second byte of the plot word,
        // the style byte, and the eighth byte of the two y floats.
        std::size_t size;
    } cases[] = {{CEditReportType::LEGACY_VQT, Isotherm::kVqtPlotWord + 1},
                 {CEditReportType::LEGACY_SM, Isotherm::kSmStyle},
                 {CEditReportType::LEGACY_SI, Isotherm::kSiYRange + 7}};
    for (const auto& c : cases) {
        auto type = NewIsotherm();
        // Filled with 1 instead of 0, so fields taken from a record that is too short could alter
        // the settings and be noticed.
        std::vector<BYTE> record(c.size, 1);
        type->ImportLegacyOptions(c.kind, record.data(), record.size());
        // A null record of size 0 must be refused like a short one, without being read.
        type->ImportLegacyOptions(c.kind, nullptr, 0);
        EXPECT_EQ(Written(*type), before) << c.kind;
    }
}

// ---- identity and registration ----

TEST(IsothermReportType, IdentityAndRegistryRow)
{
    auto type = NewIsotherm();
    EXPECT_EQ(type->GetReportCode(), RC_ISOTHERM);
    EXPECT_EQ(type->GetCode(), 313);
    EXPECT_EQ(type->GetKey(), CStr(u"IsothermReportType"));
    EXPECT_EQ(type->GetTitle(), CStr(u"Isotherm Reports"));
    EXPECT_EQ(type->GetEditorFormID(), 11050u);
    EXPECT_EQ(type->GetEditReportType(), static_cast<CEditReportType*>(type.get()));
    EXPECT_EQ(type->GetNameText(), CStr(6677u));
    EXPECT_EQ(type->GetStoredFlag(), 0);

    const halden::test::CReportCreatorsKept kept;
    ASSERT_TRUE(RegisterListingReportTypes());
    ReportTypeCreator create = GetReportTypeCreator(RC_ISOTHERM);
    ASSERT_NE(create, nullptr);
    auto made = create(nullptr, CFileSpec(), 3, *FindReportKind(RC_ISOTHERM));
    EXPECT_NE(dynamic_cast<Isotherm*>(made.get()), nullptr);
    // Clears the creator entry again, since the registry is reached through free functions and
    // outlives this test.
    SetReportTypeCreator(RC_ISOTHERM, nullptr);
}

TEST(IsothermReportType, CloneCarriesTheSettings)
{
    auto type = NewIsotherm();
    type->m_OutputFlags = {0, 1, 0, 1, 0, 1};
    type->m_LinearIsoPlot.SelectFlag(4) = 1;
    auto clone = type->Clone(nullptr);
    // Clone returns a more general type, so the cast also proves that the copy is a full isotherm
    // type.
    auto* pIso = dynamic_cast<Isotherm*>(clone.get());
    ASSERT_NE(pIso, nullptr);
    EXPECT_EQ(Written(*pIso), Written(*type));
}

TEST(IsothermReportType, SamplesFindTheMolecularWeightOfOlderRecords)
{
    const halden::test::CReportCreatorsKept kept;
    ASSERT_TRUE(RegisterListingReportTypes());
    ReportList prototypes;
    prototypes.SetOwning(1);
    // release() gives up the pointer because the list was made owning on the line before and now
    // deletes it.
    prototypes.Add(NewIsotherm().release());
    halden::test::CIsoSample sample;
    sample.UseReportList(prototypes);
    // The type under test is the clone inside the sample's own options, not the prototype, so it
    // can reach the sample.
    auto* pIso = dynamic_cast<Isotherm*>(sample.m_pOptions->GetReportList().FindByCode(RC_ISOTHERM));
    ASSERT_NE(pIso, nullptr);
    const std::string record = std::string(1, '\1') + BaseBlock() + U16(1) + PlotBytes(CPlotData()) +
                               Words({1, 1}) + Words({1, 1});
    ASSERT_EQ(ReadInto(*pIso, record), 1);
    // Set after the read, because reading a version 1 record puts the weight back to its default.
    // The 31.5 must then win over the sample's own 28.0134.
    pIso->m_MolWeight = DAdsorbateMolWeight(31.5);
    EXPECT_TRUE(pIso->UsesAdsorbateMolWeight());
    EXPECT_EQ(pIso->GetAdsorbateMolWeight(), 31.5);
    SetReportTypeCreator(RC_ISOTHERM, nullptr);
}

} // namespace
