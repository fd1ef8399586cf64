// The column arrays and plot options of the pore-size reports: their
// records byte for byte, older and cut records, the default column.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "reports/mesopore/PoreColumns.h"

namespace {

// Serializes through the object's own Write, so the tests compare exactly the bytes that would be
// stored. The result is unsigned, so a byte such as 0xFF compares as 255 and not as a negative
// char.
std::vector<unsigned char> RecordByteVector(CDataContainer& c)
{
    std::stringstream s;
    // EXPECT and not ASSERT, because a fatal gtest assertion can't be used in a function that
    // returns a value. After a failed write the bytes are still returned, and the caller's
    // comparison runs on them.
    EXPECT_NE(c.Write(s), 0);
    const std::string text = s.str();
    return {text.begin(), text.end()};
}

std::stringstream Stream(const std::vector<unsigned char>& bytes)
{
    return std::stringstream(std::string(bytes.begin(), bytes.end()));
}

// Copies the double's eight bytes in the machine's own order, with no conversion.
void PutDouble(std::vector<unsigned char>& out, double v)
{
    unsigned char b[8];
    std::memcpy(b, &v, 8);
    out.insert(out.end(), b, b + 8);
}

// Low byte first, so 11 becomes 0B 00. Only the low 16 bits of v are kept.
void PutWord(std::vector<unsigned char>& out, unsigned v)
{
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

// The default CPlotData fields after the version byte.
std::vector<unsigned char> DefaultPlotFields()
{
    // Five flag words, then twice a word 2 followed by two doubles: 10 + 18 + 18 = 46 bytes. The
    // version byte is left to the caller, so the same fields serve records of several versions.
    std::vector<unsigned char> out;
    for (unsigned f : {1u, 1u, 1u, 1u, 0u})
        PutWord(out, f);
    PutWord(out, 2);
    PutDouble(out, 0.0);
    PutDouble(out, 0.0);
    PutWord(out, 2);
    PutDouble(out, 1.0);
    PutDouble(out, 1000.0);
    return out;
}

} // namespace

TEST(PoreColumns, DefaultRecordsHaveTheirSizesAndBytes)
{
    CPlotData plot;
    std::vector<unsigned char> expected{1};
    const std::vector<unsigned char> fields = DefaultPlotFields();
    expected.insert(expected.end(), fields.begin(), fields.end());
    EXPECT_EQ(RecordByteVector(plot), expected);
    // 1 version byte + 46 bytes of fields.
    EXPECT_EQ(plot.GetSize(), 47u);

    OverlayPlotData<BJHPlotDataEnum> overlay;
    std::vector<unsigned char> overlayBytes = expected;
    // The overlay word follows the base record, which gives 47 + 2 = 49 bytes. The derived types
    // add two more words, hence 53.
    PutWord(overlayBytes, 0);
    EXPECT_EQ(RecordByteVector(overlay), overlayBytes);
    EXPECT_EQ(overlay.GetSize(), 49u);

    MPPlotData mp;
    HKPlotData hk;
    CBJHPlotData bjh;
    EXPECT_EQ(RecordByteVector(mp).size(), 53u);
    EXPECT_EQ(RecordByteVector(hk).size(), 53u);
    const std::vector<unsigned char> bjhBytes = RecordByteVector(bjh);
    // Fatal, since the checks below index the first byte and step back four from the end.
    ASSERT_EQ(bjhBytes.size(), 53u);
    EXPECT_EQ(bjhBytes[0], 2);
    EXPECT_EQ(mp.GetSize(), 53u);
    EXPECT_EQ(hk.GetSize(), 53u);
    EXPECT_EQ(bjh.GetSize(), 53u);
    // x axis 0, plot kind 2 at the end.
    EXPECT_EQ(std::vector<unsigned char>(bjhBytes.end() - 4, bjhBytes.end()),
              (std::vector<unsigned char>{0, 0, 2, 0}));
    // Here the two last words come the other way round than in CBJHPlotData: 2 first, then 0.
    const std::vector<unsigned char> mpBytes = RecordByteVector(mp);
    EXPECT_EQ(std::vector<unsigned char>(mpBytes.end() - 4, mpBytes.end()), (std::vector<unsigned char>{2, 0, 0, 0}));
}

TEST(PoreColumns, BJHColumnArrayRecord)
{
    BJHColumnArray columns;
    EXPECT_EQ(RecordByteVector(columns),
              (std::vector<unsigned char>{0x01, 0x0B, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x06, 0x00, 0x07, 0x00}));
    // 1 version byte + 6 kinds of 2 bytes each.
    EXPECT_EQ(columns.GetSize(), 13u);
    MPColumnArray mp;
    HKColumnArray hk;
    for (WORD i = 0; i < 6; ++i) {
        EXPECT_EQ(mp.GetColumn(i).GetKindWord(), MPColumnArray::kDefaults[i]);
        EXPECT_EQ(hk.GetColumn(i).GetKindWord(), HKColumnArray::kDefaults[i]);
    }
}

TEST(PoreColumns, IndexPastTheEndIsTheDefaultColumn)
{
    BJHColumnArray columns;
    // Valid indexes are 0 to 5, so 6 is the first one past the end.
    CColumn<BJHColumnEnum>& column = columns.GetColumn(6);
    EXPECT_EQ(column.GetKindWord(), 0);
    EXPECT_EQ(column.GetCount(), 1);
    EXPECT_EQ(column.GetAt(0), 0.0);
    EXPECT_EQ(column.GetAt(5), 0.0);
    // Indexes past the end share one column: a kind set through 6 is also seen through 99. Column
    // 5 has 7 as its own default; column 4, still 6, shows that the real columns are untouched.
    columns.SetColumnKind(6, BJH_COL_CUM_AREA);
    EXPECT_EQ(columns.GetColumn(6).GetKindWord(), 7);
    EXPECT_EQ(columns.GetColumn(99).GetKindWord(), 7);
    EXPECT_EQ(columns.GetColumn(5).GetKindWord(), 7);
    EXPECT_EQ(columns.GetColumn(4).GetKindWord(), 6);
}

TEST(PoreColumns, ColumnRecordsOfVersionZeroAndCutShortKeepTheDefaults)
{
    MPColumnArray mp;
    // A kind other than the default 8, so that the refused read is seen to put the default back.
    mp.SetColumnKind(0, static_cast<MPColumnEnum>(3));
    auto zero = Stream({0});
    EXPECT_EQ(mp.Read(zero), 0);
    EXPECT_EQ(mp.GetColumn(0).GetKindWord(), 8);

    mp.SetColumnKind(0, static_cast<MPColumnEnum>(3));
    // Ten of the 13 bytes: the version, four whole kinds and half of the fifth. None of the 5s
    // already read may stay.
    auto cut = Stream({1, 5, 0, 5, 0, 5, 0, 5, 0, 5});
    EXPECT_EQ(mp.Read(cut), 0);
    for (WORD i = 0; i < 6; ++i)
        EXPECT_EQ(mp.GetColumn(i).GetKindWord(), MPColumnArray::kDefaults[i]);

    // Kinds are stored as read, also outside the enumeration.
    auto odd = Stream({1, 40, 0, 1, 0, 2, 0, 3, 0, 6, 0, 0xFF, 0xFF});
    BJHColumnArray bjh;
    EXPECT_NE(bjh.Read(odd), 0);
    EXPECT_EQ(bjh.GetColumn(0).GetKindWord(), 40);
    EXPECT_EQ(bjh.GetColumn(5).GetKindWord(), 0xFFFF);
}

TEST(PoreColumns, PlotRecordsRoundTripAndOlderFormsKeepTheKind)
{
    CBJHPlotData plot;
    // The values set here differ from the defaults, so a field that was not written or not read
    // would show up.
    plot.SelectFlag(0) = 0;
    plot.SelectFlag(4) = 1;
    plot.AxisLimits(0) = CZVPoint(15.0, 0.001);
    plot.AxisLimits(1) = CZVPoint(2500.0, 3.5);
    plot.m_nOverlay = BJH_PLOT_IMPORTED;
    plot.m_nXAxis = BJH_X_LINEAR;
    plot.m_nPlotKind = BJH_PLOT_DA_DLOGD;
    auto s = Stream(RecordByteVector(plot));
    CBJHPlotData back;
    ASSERT_NE(back.Read(s), 0);
    EXPECT_EQ(back.SelectFlag(0), 0);
    EXPECT_EQ(back.SelectFlag(4), 1);
    EXPECT_EQ(back.AxisLimits(1).x, 2500.0);
    EXPECT_EQ(back.AxisLimits(0).y, 0.001);
    EXPECT_EQ(back.m_nOverlay, BJH_PLOT_IMPORTED);
    EXPECT_EQ(back.m_nXAxis, BJH_X_LINEAR);
    EXPECT_EQ(back.m_nPlotKind, BJH_PLOT_DA_DLOGD);

    // MPPlotData version 1: 48 bytes after the version byte, no plot kind.
    MPPlotData mp;
    // Not the default 2, so the check below tells a kept kind from a reset one.
    mp.m_nPlotKind = 5;
    std::vector<unsigned char> v1{1};
    const std::vector<unsigned char> fields = DefaultPlotFields();
    v1.insert(v1.end(), fields.begin(), fields.end());
    // The overlay word ends the version 1 record: 1 + 46 + 2 = 49 bytes.
    PutWord(v1, 3);
    ASSERT_EQ(v1.size(), 49u);
    auto s1 = Stream(v1);
    ASSERT_NE(mp.Read(s1), 0);
    EXPECT_EQ(mp.m_nPlotKind, 5);
    EXPECT_EQ(static_cast<int>(mp.m_nOverlay), 3);

    // CBJHPlotData version 1 reads its x axis, not the kind.
    std::vector<unsigned char> b1 = v1;
    PutWord(b1, 1);
    CBJHPlotData old;
    old.m_nPlotKind = 6;
    auto sb = Stream(b1);
    ASSERT_NE(old.Read(sb), 0);
    EXPECT_EQ(old.m_nXAxis, BJH_X_LINEAR);
    EXPECT_EQ(old.m_nPlotKind, 6);
}

TEST(PoreColumns, CutPlotRecordsGiveTheDefaults)
{
    CBJHPlotData full;
    full.m_nPlotKind = 7;
    full.m_nOverlay = BJH_PLOT_OVERLAYS;
    full.SelectFlag(2) = 0;
    const std::vector<unsigned char> bytes = RecordByteVector(full);
    // Each length from the version byte alone up to one byte short of the whole record, 1 to 52.
    for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
        CBJHPlotData plot;
        // Set away from the defaults before the read; a new object would pass even if a failed
        // read changed nothing.
        plot.m_nPlotKind = 7;
        plot.m_nOverlay = BJH_PLOT_OVERLAYS;
        auto s = Stream(std::vector<unsigned char>(bytes.begin(), bytes.begin() + static_cast<long>(cut)));
        EXPECT_EQ(plot.Read(s), 0) << cut;
        EXPECT_EQ(plot.m_nPlotKind, 2) << cut;
        EXPECT_EQ(plot.m_nOverlay, BJH_PLOT_NOTHING) << cut;
        EXPECT_EQ(plot.SelectFlag(2), 1) << cut;
        EXPECT_EQ(plot.AxisLimits(1).y, 1000.0) << cut;
    }
    MPPlotData mp;
    mp.m_nPlotKind = 9;
    // Version 2, one whole flag and half of the next.
    auto s = Stream({2, 1, 0, 1});
    EXPECT_EQ(mp.Read(s), 0);
    EXPECT_EQ(mp.m_nPlotKind, 2);
}

TEST(PoreColumns, OlderPlotBlockSetsFlagsAndLimits)
{
    // Style 2 sets flag 0 only; nonzero x floats fix the x range; byte 1
    // makes the x axis linear.
    unsigned char block[20] = {};
    block[0] = 1;
    block[1] = 1;
    // Both limits are exact as floats, so they can be compared for equality after widening to
    // double.
    const float xMin = 20.0f;
    const float xMax = 3000.0f;
    std::memcpy(block + 2, &xMin, 4);
    std::memcpy(block + 6, &xMax, 4);
    block[18] = 2;
    CBJHPlotData plot;
    // Cleared first, so that flag 0 ending as 1 can only come from the import.
    plot.SelectFlag(0) = 0;
    plot.SelectFlag(1) = 0;
    plot.ImportOldBlock(block, sizeof block);
    EXPECT_EQ(plot.SelectFlag(0), 1);
    EXPECT_EQ(plot.SelectFlag(1), 0);
    EXPECT_EQ(plot.SelectFlag(2), 0);
    EXPECT_EQ(plot.SelectFlag(3), 1);
    EXPECT_EQ(plot.AxisLimits(0).x, 20.0);
    EXPECT_EQ(plot.AxisLimits(1).x, 3000.0);
    EXPECT_EQ(plot.m_nXAxis, BJH_X_LINEAR);
    // The second import goes into the same object, so byte 1 must also be able to turn a linear
    // axis back to logarithmic.
    block[1] = 0;
    plot.ImportOldBlock(block, sizeof block);
    EXPECT_EQ(plot.m_nXAxis, BJH_X_LOG);
}
