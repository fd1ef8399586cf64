// Graph records: the axis, overlay, surface and legend streams in every
// version, the saved view, the surface's sheet and text output, the curve
// text.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "ReportModelTestUtil.h"
#include "core/BinaryIO.h"
#include "reports/model/RSGraphAxisData.h"
#include "reports/model/RSGraphRecords.h"

using namespace NBinaryIO;
using rmtest::RecordingSheet;

namespace {

// Serialises a font through its own Write, so the records built by hand below follow the font's
// stream format without spelling it out. One font takes 51 bytes, as the size sum in
// WritesTheFieldOrderOfVersion3 shows.
std::string FontBytes(const ReportFont& font)
{
    std::ostringstream os(std::ios::binary);
    font.Write(os);
    return os.str();
}

// An axis record of a version, written by hand field by field.
std::string AxisBytes(std::uint8_t nVersion)
{
    // The version byte decides which optional fields follow: version 1 has neither the minor grid
    // nor the minimum span, version 2 has only the span, version 3 has both. The rest of the
    // record is the same in each case.
    std::ostringstream os(std::ios::binary);
    ReportFont font;
    WriteU8(os, nVersion);
    WriteU8(os, 2);             // kind: left
    WriteI32(os, 77);           // id
    CStr(u"Volume").WriteBinary(os);
    os << FontBytes(font);
    WriteU8(os, 0);             // logarithmic
    WriteU8(os, 0);             // fixed minimum
    WriteU8(os, 1);             // automatic maximum
    WriteDouble(os, 0.25);
    WriteDouble(os, 400.0);
    os << FontBytes(font);
    WriteU8(os, 1);             // reversed
    WriteU8(os, 1);             // major grid
    // The added byte lies in the middle of the record, before the colour, not at its end. A reader
    // that took it from a version 2 record would shift the colour and the span by one byte.
    if (nVersion >= 3)
        WriteU8(os, 2);         // minor grid
    WriteI32(os, 0x00123456);
    if (nVersion >= 2)
        WriteDouble(os, 3.5);   // minimum span
    rmtest::SaveFuzzSeed(os.str());
    return os.str();
}

} // namespace

TEST(GraphAxisRecord, ReadsEveryVersion)
{
    struct Case {
        std::uint8_t version;
        std::uint8_t minorGrid;
        double span;
    };
    // The last two members are what the reader must answer when the record lacks the field: minor
    // grid 0 below version 3, span 0.0 in version 1.
    for (const Case& c : {Case{3, 2, 3.5}, Case{2, 0, 3.5}, Case{1, 0, 0.0}}) {
        SCOPED_TRACE(int(c.version));
        const std::string bytes = AxisBytes(c.version) + "X";
        std::istringstream is(bytes, std::ios::binary);
        CRSGraphAxisData axis;
        // Preset both optional fields to 9, a value found in no case, so that a field missing from
        // the record has to be reset by ReadFrom and can't pass by keeping its old content.
        axis.SetMinorGrid(9);
        axis.SetMinimumSpan(9);
        ASSERT_TRUE(axis.ReadFrom(is));
        EXPECT_EQ(is.get(), 'X');   // read exactly its own bytes
        EXPECT_EQ(axis.GetKind(), 2);
        EXPECT_EQ(axis.GetId(), 77);
        EXPECT_EQ(axis.GetCaption(), CStr(u"Volume"));
        EXPECT_FALSE(axis.IsLinear());
        EXPECT_FALSE(axis.IsAutoMinimum());
        EXPECT_TRUE(axis.IsAutoMaximum());
        EXPECT_EQ(axis.GetMinimum(), 0.25);
        EXPECT_EQ(axis.GetMaximum(), 400.0);
        EXPECT_TRUE(axis.IsReversed());
        EXPECT_EQ(axis.GetMajorGrid(), 1);
        EXPECT_EQ(axis.GetMinorGrid(), c.minorGrid);
        EXPECT_EQ(axis.GetAxisColor(), 0x00123456);
        EXPECT_EQ(axis.GetMinimumSpan(), c.span);
        // A successful read also saves the view, which RestoreView returns to later; an axis built
        // from a kind and an id has none saved.
        EXPECT_TRUE(axis.IsViewSaved());
    }
}

TEST(GraphAxisRecord, RefusesUnknownVersionsAndShortRecords)
{
    // 0 and 4 lie just outside the valid versions 1 to 3, and 255 is the largest value of the
    // byte. The rest is a complete version 3 record, so the version alone must cause the refusal.
    for (std::uint8_t nVersion : {0, 4, 255}) {
        std::string bytes = AxisBytes(3);
        bytes[0] = static_cast<char>(nVersion);
        std::istringstream is(bytes, std::ios::binary);
        CRSGraphAxisData axis;
        EXPECT_FALSE(axis.ReadFrom(is));
        EXPECT_TRUE(is.fail());
        // The bytes hold id 77, so an id still at 0 shows that the reader stopped before that
        // field.
        EXPECT_EQ(axis.GetId(), 0);   // nothing more read
    }
    const std::string full = AxisBytes(3);
    // Cuts the record at each length from 0 to one byte short, so the end falls once at every
    // position, inside fields as well as between them. Each cut must return false and also leave
    // the stream failed.
    for (std::size_t n = 0; n < full.size(); ++n) {
        std::istringstream is(full.substr(0, n), std::ios::binary);
        CRSGraphAxisData axis;
        EXPECT_FALSE(axis.ReadFrom(is)) << n;
        EXPECT_TRUE(is.fail());
    }
}

TEST(GraphAxisRecord, WritesTheFieldOrderOfVersion3)
{
    CRSGraphAxisData axis(CRSGraphAxisData::kBottom, 5);
    axis.SetCaption(CStr(u"x"));
    // Turns the linear scale off, which is stored as 0 in the first of the three flag bytes after
    // the caption font; the automatic minimum and maximum follow as 0 and 1.
    axis.DisableScaleOption();
    axis.SetAutoScale(false, true);
    axis.SetRange(-1.5, 8.0);
    axis.SetReversed(true);
    axis.SetMajorGrid(2);
    axis.SetMinorGrid(1);
    axis.SetAxisColor(0x00ABCDEF);
    axis.SetMinimumSpan(0.125);
    std::ostringstream os(std::ios::binary);
    ASSERT_TRUE(axis.WriteTo(os));
    const std::string bytes = os.str();

    // The expected bytes are put together from the primitive writers, not by reading the record
    // back. A mistake made alike in WriteTo and ReadFrom would survive a round trip but not this
    // comparison.
    std::ostringstream want(std::ios::binary);
    WriteU8(want, 3);
    WriteU8(want, 0);
    WriteI32(want, 5);
    CStr(u"x").WriteBinary(want);
    want << FontBytes(axis.GetCaptionFont());
    WriteU8(want, 0);
    WriteU8(want, 0);
    WriteU8(want, 1);
    WriteDouble(want, -1.5);
    WriteDouble(want, 8.0);
    want << FontBytes(axis.GetLabelFont());
    WriteU8(want, 1);
    WriteU8(want, 2);
    WriteU8(want, 1);
    WriteI32(want, 0x00ABCDEF);
    WriteDouble(want, 0.125);
    EXPECT_EQ(bytes, want.str());
    // 1 + 1 + 4 + caption (7 + 4) + 51 + 3 + 16 + 51 + 3 + 4 + 8.
    EXPECT_EQ(bytes.size(), 153u);
}

TEST(GraphAxisRecord, DefaultsByKindAndForReading)
{
    // The kind given to the constructor sets the caption's angle: 0 for bottom, 900 for left, 2700
    // for right.
    const CRSGraphAxisData bottom(CRSGraphAxisData::kBottom, 1);
    const CRSGraphAxisData left(CRSGraphAxisData::kLeft, 2);
    const CRSGraphAxisData right(CRSGraphAxisData::kRight, 3);
    EXPECT_EQ(bottom.GetCaptionFont().GetOwn().angle, 0);
    EXPECT_EQ(left.GetCaptionFont().GetOwn().angle, 900);
    EXPECT_EQ(right.GetCaptionFont().GetOwn().angle, 2700);
    // The axis starts on the shared default fonts, index 6 for the caption and 7 for the labels,
    // while its own caption font already carries the angle of its kind.
    EXPECT_TRUE(left.GetCaptionFont().GetUseDefault());
    EXPECT_EQ(left.GetCaptionFont().GetDefaultIndex(), 6);
    EXPECT_EQ(left.GetLabelFont().GetDefaultIndex(), 7);
    EXPECT_TRUE(bottom.IsLinear());
    EXPECT_TRUE(bottom.IsAutoMinimum() && bottom.IsAutoMaximum());
    EXPECT_EQ(bottom.GetMinimum(), 0.1);
    EXPECT_EQ(bottom.GetMaximum(), 1.0);
    EXPECT_EQ(bottom.GetMajorGrid(), 0);
    EXPECT_EQ(bottom.GetDataMinimum(), 0.1);
    EXPECT_EQ(bottom.GetDataMaximum(), 1.0);
    EXPECT_FALSE(bottom.IsViewSaved());
    // The constructor without arguments starts with major grid 2, unlike the 0 of the one that
    // takes a kind and an id. Code that swaps one for the other changes the grid.
    const CRSGraphAxisData reading;
    EXPECT_EQ(reading.GetMajorGrid(), 2);
    EXPECT_EQ(reading.GetKind(), 0);
}

TEST(GraphAxisRecord, RestoreViewReturnsToTheRangeRead)
{
    const std::string bytes = AxisBytes(3);
    std::istringstream is(bytes, std::ios::binary);
    CRSGraphAxisData axis;
    ASSERT_TRUE(axis.ReadFrom(is));
    axis.SetRange(2, 3);   // a zoom
    // Both flags are the opposite of those read (false, true), and the next call switches the
    // logarithmic scale back to linear. RestoreView therefore has to bring back the range, the two
    // flags and the scale together.
    axis.SetAutoScale(true, false);
    axis.EnableScaleOption();
    axis.RestoreView();
    EXPECT_EQ(axis.GetMinimum(), 0.25);
    EXPECT_EQ(axis.GetMaximum(), 400.0);
    EXPECT_FALSE(axis.IsAutoMinimum());
    EXPECT_TRUE(axis.IsAutoMaximum());
    EXPECT_FALSE(axis.IsLinear());

    CRSGraphAxisData fresh(0, 1);   // nothing saved: nothing restored
    fresh.SetRange(4, 5);
    // Without a saved view the call must leave the range 4 to 5 alone; copying an unset view would
    // overwrite it.
    fresh.RestoreView();
    EXPECT_EQ(fresh.GetMinimum(), 4.0);
}

TEST(GraphOverlayRecord, OlderVersionsBecomeAStraightLine)
{
    // Version 1 holds a line as slope and intercept, then the visible flag, the colour, one more
    // integer and the two axis ids. It has no kind and no x position.
    std::ostringstream os(std::ios::binary);
    WriteU8(os, 1);
    WriteDouble(os, 2.0);   // slope
    WriteDouble(os, 3.0);   // intercept
    WriteU8(os, 1);
    WriteI32(os, 0xFF);
    WriteI32(os, 2);
    WriteI32(os, 10);
    WriteI32(os, 11);
    rmtest::SaveFuzzSeed(os.str());
    std::istringstream is(os.str(), std::ios::binary);
    CRSGraphOverlayData overlay;
    // Kind 1 and x 9 are leftovers that a version 1 read must set back to 0, since that record
    // says nothing about either.
    overlay.SetKind(1);
    overlay.SetX(9);
    ASSERT_TRUE(overlay.ReadFrom(is));
    // The line is 2x + 3, so 2 gives 7 and -1 gives 1; the converted function has no bound that
    // cuts off negative x.
    EXPECT_EQ(overlay.Evaluate(2.0), 7.0);
    EXPECT_EQ(overlay.Evaluate(-1.0), 1.0);
    EXPECT_EQ(overlay.GetKind(), 0);
    EXPECT_EQ(overlay.GetX(), 0.0);
    EXPECT_EQ(overlay.GetColor(), 0xFF);
    EXPECT_EQ(overlay.GetXAxisId(), 10);
    EXPECT_EQ(overlay.GetYAxisId(), 11);

    std::ostringstream v2(std::ios::binary);
    WriteU8(v2, 2);
    // Version 2 puts a 16-bit kind before the slope and a double for x after the intercept; the
    // remaining fields keep their version 1 order.
    WriteU16(v2, 1);
    WriteDouble(v2, -1.0);
    WriteDouble(v2, 4.0);
    WriteDouble(v2, 0.75);
    WriteU8(v2, 0);
    WriteI32(v2, 1);
    WriteI32(v2, 2);
    WriteI32(v2, 3);
    WriteI32(v2, 4);
    std::istringstream is2(v2.str(), std::ios::binary);
    // Reads into the object already filled from version 1, so each value checked below must
    // replace an earlier one. The line is now -x + 4, which gives 3 at 1.
    ASSERT_TRUE(overlay.ReadFrom(is2));
    EXPECT_EQ(overlay.GetKind(), 1);
    EXPECT_EQ(overlay.GetX(), 0.75);
    EXPECT_EQ(overlay.Evaluate(1.0), 3.0);
    EXPECT_FALSE(overlay.IsVisible());
}

TEST(GraphOverlayRecord, Version3RoundTripsAndOthersFail)
{
    CRSGraphOverlayData overlay;
    // The polynomial is 1 + 0.5x, held constant above 4. At 10 it gives 1 + 0.5 * 4 = 3, where the
    // unbounded one would give 6, so the later check fails if the bound is lost in the stream.
    BoundedPolynomial f(SparsePolynomial(1.0, 0.5));
    f.SetUpperBound(BoundedPolynomial::ModeConstant, 4.0);
    overlay.SetFunction(f);
    overlay.SetKind(1);
    overlay.SetX(2.5);
    overlay.SetColor(0x123456);
    overlay.SetPenStyle(2);
    overlay.SetAxes(7, 8);
    std::ostringstream os(std::ios::binary);
    ASSERT_TRUE(overlay.WriteTo(os));
    EXPECT_EQ(static_cast<unsigned char>(os.str()[0]), 3);
    rmtest::SaveFuzzSeed(os.str());
    std::istringstream is(os.str(), std::ios::binary);
    CRSGraphOverlayData back;
    ASSERT_TRUE(back.ReadFrom(is));
    EXPECT_EQ(back.GetKind(), 1);
    EXPECT_EQ(back.GetX(), 2.5);
    EXPECT_EQ(back.Evaluate(10.0), 3.0);   // above the limit: P(4)
    EXPECT_EQ(back.GetPenStyle(), 2);
    EXPECT_EQ(back.GetYAxisId(), 8);
    // The reader must use up exactly what WriteTo produced; a byte left over would be taken for
    // the start of whatever follows the record.
    EXPECT_EQ(is.peek(), EOF);

    // 0 and 4 are the nearest values outside versions 1 to 3, placed on an otherwise valid record.
    for (char v : {char(0), char(4)}) {
        std::string bad = os.str();
        bad[0] = v;
        std::istringstream isBad(bad, std::ios::binary);
        EXPECT_FALSE(back.ReadFrom(isBad));
        EXPECT_TRUE(isBad.fail());
    }
}

namespace {

// Owns the columns a surface links to. The tests declare it before the surface, so the columns are
// destroyed after it.
struct SurfaceFixture {
    CDataSetColumnList columns;
    CDataSetColumn& Add(std::int32_t nId, std::vector<double> values)
    {
        auto column = std::make_unique<CDataSetColumn>(nId);
        column->SetDoubles(values.data(), values.size());
        // The reference is taken before the pointer is moved into the list, because the local
        // pointer can't be used afterwards. The column itself stays on the heap under the list's
        // ownership.
        CDataSetColumn& ref = *column;
        columns.Append(static_cast<std::uint32_t>(nId), std::move(column));
        return ref;
    }
};

} // namespace

TEST(GraphSurfaceRecord, WritesASheetBlockOfValueColumnsPlusOne)
{
    SurfaceFixture fx;
    fx.Add(1, {1, 2, 3});
    fx.Add(2, {10, 20, 30});
    fx.Add(3, {11, 21, 31});
    fx.Add(4, {12, 22});   // shorter than x
    CRSGraphSurfaceData surface;
    // Column 1 gives x and columns 2 to 4 the values; no column has the depth id 0.
    surface.SetColumnIds(1, {2, 3, 4}, 0);
    // The record stores ids only, so they must be linked to real columns before WriteToSheet or
    // WriteText can find values.
    surface.LinkColumns(fx.columns);
    RecordingSheet sheet;
    int nRows = 0;
    int nColumns = 0;
    // The block starts at row 5, column 2. Its size comes back through the last two arguments: 3
    // rows from x, and 1 + 3 columns, so it covers rows 5 to 7 and columns 2 to 5.
    surface.WriteToSheet(sheet, 5, 2, nRows, nColumns);
    EXPECT_EQ(nRows, 3);
    EXPECT_EQ(nColumns, 4);
    const auto cells = sheet.Cells();
    EXPECT_EQ(cells.at({5, 2}).value, 1.0);
    EXPECT_EQ(cells.at({7, 2}).value, 3.0);
    EXPECT_EQ(cells.at({6, 3}).value, 20.0);
    EXPECT_EQ(cells.at({7, 4}).value, 31.0);
    EXPECT_EQ(cells.at({6, 5}).value, 22.0);
    EXPECT_EQ(cells.count({7, 5}), 0u);   // no value: empty cell
    // Three full columns of 3 and one of 2 make 11 cells out of the 12 in the block.
    EXPECT_EQ(cells.size(), 11u);

    std::ostringstream text;
    surface.WriteText(text);
    // The text keeps the tab before a missing value, so the last line ends in a tab and each line
    // still has four fields.
    EXPECT_EQ(text.str(), "1\t10\t11\t12\n2\t20\t21\t22\n3\t30\t31\t\n");
}

TEST(GraphSurfaceRecord, UnknownIdsGiveEmptyCells)
{
    SurfaceFixture fx;
    fx.Add(1, {0.5, 1.5});
    CRSGraphSurfaceData surface;
    // Neither 99 nor 98 is in the list. Linking leaves such ids without a column and doesn't fail.
    surface.SetColumnIds(1, {99}, 98);
    surface.LinkColumns(fx.columns);
    EXPECT_EQ(surface.GetDepthColumn(), nullptr);
    RecordingSheet sheet;
    int nRows = 0;
    int nColumns = 0;
    surface.WriteToSheet(sheet, 0, 0, nRows, nColumns);
    EXPECT_EQ(nRows, 2);
    // An unlinked value column still counts in the block's width, though only the two x cells are
    // written. The text below shows the same empty field as a trailing tab.
    EXPECT_EQ(nColumns, 2);
    EXPECT_EQ(sheet.Cells().size(), 2u);
    std::ostringstream text;
    surface.WriteText(text);
    EXPECT_EQ(text.str(), "0.5\t\n1.5\t\n");
}

TEST(GraphSurfaceRecord, StreamVersions)
{
    CRSGraphSurfaceData surface;
    surface.SetAxes(1, 2, 3);
    surface.SetColumnIds(4, {5, 6, 7}, 8);
    std::ostringstream os(std::ios::binary);
    ASSERT_TRUE(surface.WriteTo(os));
    std::ostringstream want(std::ios::binary);
    WriteU8(want, 2);
    // The depth id 8 is written before the value ids although SetColumnIds takes it last. The
    // order is three axis ids, x column, depth column, then the counted list.
    for (int v : {1, 2, 3, 4, 8})
        WriteI32(want, v);
    WriteU16(want, 3);
    for (int v : {5, 6, 7})
        WriteI32(want, v);
    EXPECT_EQ(os.str(), want.str());
    rmtest::SaveFuzzSeed(os.str());

    // Version 1 has no depth id, so the count follows the x column directly and the depth must
    // read as 0.
    std::ostringstream v1(std::ios::binary);
    WriteU8(v1, 1);
    for (int v : {1, 2, 3, 4})
        WriteI32(v1, v);
    WriteU16(v1, 1);
    WriteI32(v1, 9);
    std::istringstream is(v1.str(), std::ios::binary);
    CRSGraphSurfaceData back;
    ASSERT_TRUE(back.ReadFrom(is));
    EXPECT_EQ(back.GetDepthColumnId(), 0);
    EXPECT_EQ(back.GetValueColumnIds(), std::vector<std::int32_t>{9});
    EXPECT_EQ(back.GetXColumnId(), 4);

    for (char v : {char(0), char(3)}) {
        std::string bad = os.str();
        bad[0] = v;
        std::istringstream isBad(bad, std::ios::binary);
        EXPECT_FALSE(back.ReadFrom(isBad));
    }
    // A count beyond the bytes left fails.
    std::string cut = os.str();
    // The count still promises three ids of 4 bytes, but only 10 of those 12 bytes remain, so the
    // third id is cut in half.
    cut.resize(cut.size() - 2);
    std::istringstream isCut(cut, std::ios::binary);
    EXPECT_FALSE(back.ReadFrom(isCut));
}

TEST(GraphLegendRecord, OnlyVersion1Reads)
{
    CRSGraphLegendData legend(3);
    EXPECT_EQ(legend.GetFont().GetDefaultIndex(), 9);
    std::ostringstream os(std::ios::binary);
    ASSERT_TRUE(legend.WriteTo(os));
    // The record is one version byte, one placement byte and the font.
    EXPECT_EQ(os.str().size(), 2u + kReportFontStreamSize);
    rmtest::SaveFuzzSeed(os.str());
    std::istringstream is(os.str(), std::ios::binary);
    CRSGraphLegendData back;
    ASSERT_TRUE(back.ReadFrom(is));
    EXPECT_EQ(back.GetPlacement(), 3);
    std::string bad = os.str();
    bad[0] = 2;
    std::istringstream isBad(bad, std::ios::binary);
    EXPECT_FALSE(back.ReadFrom(isBad));
    EXPECT_TRUE(isBad.fail());
}

TEST(GraphCurveText, PadsTheXTextToSixteenColumns)
{
    CDataSetColumn x(1);
    CDataSetColumn y(2);
    // The third x never reaches the text, because y has only two values and the shorter column
    // sets the number of lines.
    const double xs[] = {0.5, 1234567.0, -1.25e-7};
    const double ys[] = {12.0, 0.333333333, 5.0};
    x.SetDoubles(xs, 3);
    y.SetDoubles(ys, 2);   // shorter: two lines
    std::ostringstream os;
    WriteCurveText(os, CStr(u"Adsorption"), CStr(u"P/Po"), CStr(u"Quantity"), &x, &y);
    // Numbers carry six significant digits: 1234567 becomes "1.23457e+06", 11 characters plus 5
    // spaces. A tab and one space stand before y. The heading line isn't padded.
    const std::string want = "Adsorption\nP/Po\tQuantity\n"
                             "0.5" + std::string(13, ' ') + "\t 12\n"
                             "1.23457e+06" + std::string(5, ' ') + "\t 0.333333\n";
    EXPECT_EQ(os.str(), want);
}
