// The table window: measures, blocks, cell classes, selection, printed
// pages, text and ECD output.
#include <gtest/gtest.h>

#include <QImage>

#include "ItemWindowFixtures.h"
#include "ReportUiTest.h"
#include "reportui/ReportFontGdi.h"
#include "reportui/ReportTableCells.h"
#include "reportui/ReportTableWin.h"

namespace {

// These tests create no window on the screen. The table window object is only linked to a table
// and measured on an image context, which makes the resolution, and with it every expected pixel,
// known.
class ReportTableWinTest : public ReportUiTest {
protected:
    // A table item of the width in hundredths, measured on a context of
    // the resolution.
    CReportTableData& Table(int width = 700)
    {
        // Each call replaces the table, so the window has to be linked again afterwards. Measure
        // does that; tests that only write text call Link themselves.
        m_table = std::make_unique<CReportTableData>();
        // The right edge belongs to the item, hence the minus one: a width of 700 runs from 0 to
        // 699.
        m_table->SetRect({0, 0, width - 1, 999}, false);
        return *m_table;
    }
    void Measure(int dpi)
    {
        // The context is a sheet of 8 by 11 inches at the given resolution, for example 768 by
        // 1056 pixels at 96 dpi. The assertion leaves only this helper.
        ASSERT_TRUE(m_dc.Create(dpi * 8, dpi * 11, dpi, false));
        m_window.Link(m_table.get());
        m_window.MeasureTable(&m_dc);
    }
    // Needs a linked table but no Measure: text columns are laid out in characters, not in pixels.
    std::u16string Text()
    {
        CWideTextStream stream;
        m_window.WriteText(stream);
        return stream.GetText();
    }

    // The context is declared last and so is destroyed first, then the window, then the table and
    // the test columns.
    CTestColumns m_columns;
    std::unique_ptr<CReportTableData> m_table;
    CReportTableWin m_window;
    CImageDC m_dc;
};

TEST_F(ReportTableWinTest, ColumnSlotsAndDrawingRectangles)
{
    CReportTableData& table = Table();
    AddColumn(table, u"A", m_columns.Numbers({1, 2}), 100);
    AddColumn(table, u"B", m_columns.Numbers({1, 2}), 150);
    AddColumn(table, u"C", m_columns.Numbers({1, 2}), 80);
    Measure(96);
    std::vector<int> slotWidths;
    std::vector<int> cells;
    for (std::size_t i = 0; i < table.GetInfoCount(); ++i) {
        slotWidths.push_back(m_window.SlotWidth(*table.GetInfo(i)));
        cells.push_back(m_window.CellWidth(*table.GetInfo(i)));
    }
    // A slot is the column's width turned into pixels and cut: 80 * 96 / 100 = 76.8 gives 76.
    EXPECT_EQ(slotWidths, (std::vector<int>{96, 144, 76}));
    // The cell is narrower than its slot. The numbers agree with taking 6 hundredths off before
    // the conversion: 94, 144 and 74 hundredths give 90, 138 and 71 pixels. Taking 6 pixels off
    // the slots would give 70 for the last one.
    EXPECT_EQ(cells, (std::vector<int>{90, 138, 71}));
}

TEST_F(ReportTableWinTest, TitleAndHeadingHeights)
{
    CReportTableData& table = Table();
    table.SetTitleText(CStr(u"Isotherm Tabular Report"));
    AddColumn(table, u"Pressure", m_columns.Numbers({1, 2}));
    bool bSixteen = false;
    // The pixel height of a text depends on the font, so a range of sizes is tried. The rule is
    // checked for each, and the worked value, 16 to 20, where it comes up.
    for (LONG height = 8; height <= 24; ++height) {
        ReportFont font;
        // The title would follow the default font otherwise, and the sizes of this loop would have
        // no effect.
        font.SetUseDefault(false);
        font.SetFont(CStr(u"DejaVu Sans"), height, 0);
        table.SetTitleFont(font);
        Measure(96);
        CSelectedReportFont selected;
        selected.SelectInto(font, &m_dc);
        const int textHeight = m_dc.GetTextExtent(u"Isotherm Tabular Report").cy;
        // The context gets its former font back before the next round measures on it.
        selected.Restore(&m_dc);
        // The title band is five quarters of the text height, cut to whole pixels: 16 gives 20, 17
        // gives 21.
        EXPECT_EQ(m_window.GetTitleHeight(), textHeight * 5 / 4);
        if (textHeight == 16) {
            EXPECT_EQ(m_window.GetTitleHeight(), 20);
            bSixteen = true;
        }
    }
    // Without this the exact check could be skipped in every round unnoticed.
    EXPECT_TRUE(bSixteen) << "no font height gave a 16-pixel title";

    // One heading line adds 96 / 8 + 2 pixels.
    CSelectedReportFont heading;
    heading.SelectInto(table.GetHeadingFont(), &m_dc);
    CRect r(0, 0, 90, 0);
    // With DT_CALCRECT nothing is drawn; the call returns the height the text needs within the
    // rectangle's width.
    const int line = m_dc.DrawText(u"Pressure", &r, DT_WORDBREAK | DT_CENTER | DT_NOPREFIX | DT_CALCRECT);
    heading.Restore(&m_dc);
    EXPECT_EQ(m_window.GetHeadingHeight() - line, 14);

    table.SetDisplayFlag0(false);
    table.SetDisplayFlag3(false);
    Measure(96);
    EXPECT_EQ(m_window.GetTitleHeight(), 0);
    EXPECT_EQ(m_window.GetHeadingHeight(), 0);
}

// An item and the block layout expected for it. The gap and the offset are in pixels at 96 dpi.
struct BlockCase {
    int rows;
    int itemWidth; // hundredths
    int blocks;
    int perBlock;
    int gap;
    int xOffset;
};

class TableBlocksTest : public ReportTableWinTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(TableBlocksTest, FoldsNarrowTablesIntoBlocks)
{
    const BlockCase& c = GetParam();
    CReportTableData& table = Table(c.itemWidth);
    table.SetBlockLayout(true);
    // Two columns of 100 hundredths make a block 192 pixels wide, the number all the cases are
    // worked out from.
    AddColumn(table, u"A", m_columns.Numbers(Range(c.rows)), 100);
    AddColumn(table, u"B", m_columns.Numbers(Range(c.rows)), 100);
    Measure(96);
    EXPECT_EQ(m_window.GetBlockCount(), c.blocks);
    EXPECT_EQ(m_window.GetRowsPerBlock(), c.perBlock);
    EXPECT_EQ(m_window.GetBlockGap(), c.gap);
    EXPECT_EQ(m_window.GetXOffset(), c.xOffset);
    // Several blocks side by side need rows of one height, so the table of single row positions is
    // not used then.
    EXPECT_FALSE(m_window.UsesRowTable() && c.blocks > 1);
}

// In the first case 700 hundredths are 672 pixels. Three blocks of 192 fit, and the 96 pixels left
// over make two gaps of 48; 25 rows in three blocks are 9 each, rounded up. In the last case 768
// pixels hold four blocks, but two rows fill only two, one row each. The gap stays the 0 of four
// blocks, and the 384 free pixels are halved to an offset of 192.
INSTANTIATE_TEST_SUITE_P(Cases, TableBlocksTest,
                         ::testing::Values(BlockCase{25, 700, 3, 9, 48, 0},  // 9, 9 and 7 rows
                                           BlockCase{10, 800, 4, 3, 0, 0},   // 3, 3, 3 and 1
                                           BlockCase{10, 300, 1, 10, 0, 48}, // one block, centred
                                           BlockCase{2, 800, 2, 1, 0, 192})); // gap of the 4 blocks that fit

TEST_F(ReportTableWinTest, FoldingOffKeepsOneCentredBlock)
{
    CReportTableData& table = Table(700);
    AddColumn(table, u"A", m_columns.Numbers(Range(25)), 100);
    Measure(96);
    EXPECT_EQ(m_window.GetBlockCount(), 1);
    // The item is 700 * 96 / 100 = 672 pixels wide and its only column 96, so the block starts at
    // 288.
    EXPECT_EQ(m_window.GetXOffset(), (672 - 96) / 2);
    EXPECT_TRUE(m_window.UsesRowTable());
    // There is one entry more than there are rows: the last one is the end of row 24. The page
    // tests use it through RowsEnd.
    EXPECT_EQ(m_window.GetRowTops().size(), 26u);
}

TEST_F(ReportTableWinTest, ScientificCellsAreSplitIntoMantissaAndRaisedExponent)
{
    struct {
        const char16_t* text;
        const char16_t* mantissa;
        const char16_t* exponent;
    } cases[] = {{u"1.235e+04", u"1.235 x 10", u"4"},
                 {u"-2.5e-03", u"-2.5 x 10", u"-3"},
                 {u"1.000e+150", u"1.000 x 10", u"150"},
                 {u"7.0E+00", u"7.0 x 10", u"0"}};
    // The mantissa keeps its digits as they are, trailing zeros included. The exponent loses its
    // plus sign and leading zeros but keeps a minus, and "+00" becomes a single 0.
    for (const auto& c : cases) {
        const SScientificText parts = SplitScientific(c.text);
        EXPECT_EQ(parts.mantissa, c.mantissa);
        EXPECT_EQ(parts.exponent, c.exponent);
    }
    // The mantissa has a limited length. The 35 digits and " x 10" would be 40 characters; 33 are
    // left.
    EXPECT_EQ(SplitScientific(u"12345678901234567890123456789012345e+01").mantissa.size(), 33u);

    // The column's own format gives these texts.
    CReportTableData& table = Table();
    // This reference is used again after the next AddColumn, so adding a column must not move the
    // ones already in the table.
    STableColumnInfo& a = AddColumn(table, u"A", m_columns.Numbers({12350.0}));
    a.m_nFormatKind = STableColumnInfo::kExponent;
    a.m_nDigits = 3;
    STableColumnInfo& b = AddColumn(table, u"B", m_columns.Numbers({-0.0025}));
    b.m_nFormatKind = STableColumnInfo::kExponent;
    b.m_nDigits = 1;
    // Three digits follow the point: 12350 is 1.235 times ten to the fourth.
    EXPECT_EQ(a.GetCellText(0).ToUtf8(), "1.235e+04");
    EXPECT_EQ(b.GetCellText(0).ToUtf8(), "-2.5e-03");
    // This class sends a cell to the drawing with a raised exponent instead of plain text.
    EXPECT_EQ(TableCellClass(a, 0), ECellClass::kScientific);

    // The exponent stands raised by half its height, right after the
    // mantissa; a right-justified pair ends at the cell's right.
    const SScientificBoxes boxes = PlaceScientific(CSize(60, 16), CSize(8, 12), CRect(0, 0, 90, 30), 2);
    // The exponent is 12 high, so the mantissa begins 6 pixels below the exponent's top.
    EXPECT_EQ(boxes.exponent.top + 6, boxes.mantissa.top);
    EXPECT_EQ(boxes.exponent.left, boxes.mantissa.right);
    EXPECT_EQ(boxes.exponent.right, 90);
    // The pair is 16 + 6 = 22 high and is centred as a whole in the 30 of the cell: the exponent
    // begins at 4, the mantissa at 10.
    EXPECT_EQ(boxes.exponent.top, (30 - 22) / 2);
    const SScientificBoxes centred = PlaceScientific(CSize(60, 16), CSize(8, 12), CRect(10, 0, 100, 30), 1);
    // The last argument is the justification: 2 was right, 1 is centred. The pair is 60 + 8 = 68
    // wide, so 22 pixels of the 90 are free; half of them plus the cell's left edge give 21.
    EXPECT_EQ(centred.mantissa.left, (90 - 68) / 2 + 10);
}

TEST_F(ReportTableWinTest, CentredNumbersAlignOnThePoint)
{
    // The point goes with the second part. That is what lets the drawing start the second part at
    // the centre in every row.
    EXPECT_EQ(SplitDecimal(u"12.5"), (std::pair<std::u16string, std::u16string>(u"12", u".5")));
    EXPECT_EQ(SplitDecimal(u"3.125"), (std::pair<std::u16string, std::u16string>(u"3", u".125")));
    // Without a point the whole text is the first part, and it ends where the points of the other
    // rows stand.
    EXPECT_EQ(SplitDecimal(u"42"), (std::pair<std::u16string, std::u16string>(u"42", u"")));

    CReportTableData& table = Table();
    STableColumnInfo& info = AddColumn(table, u"A", m_columns.Numbers({12.5, 3.125}));
    info.SetJustifyCenter();
    info.SetDecimals(3);
    // Centred numbers with decimals have a class of their own; other text is centred as one piece.
    EXPECT_EQ(TableCellClass(info, 0), ECellClass::kDecimal);
    Measure(96);

    // Drawn, the point of both rows starts at the column's centre.
    CImageDC page;
    ASSERT_TRUE(page.Create(200, 60, 96));
    CSelectedReportFont font;
    font.SelectInto(table.GetDataFont(), &page);
    const CRect left(0, 0, 90, 20);
    // The centre is 45 here. The cell rectangles of both rows have the same left and right, so one
    // value serves both.
    const int m = (left.left + left.right) / 2;
    m_window.DrawCell(&page, left, 0, info, 0);
    m_window.DrawCell(&page, CRect(0, 30, 90, 50), 0, info, 1);
    font.Restore(&page);
    // The pixels are read from a saved picture, which goes to the test's home folder.
    const std::u16string path = (halden::test::HomeFolder() / "decimal.png").u16string();
    ASSERT_TRUE(page.SaveToFile(path));
    QImage image(QString::fromStdU16String(path));
    ASSERT_FALSE(image.isNull());
    // Tells whether a rectangle holds a dark pixel. The upper bounds x1 and y1 do not belong to
    // it.
    auto inked = [&](int x0, int x1, int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (image.pixelColor(x, y).lightness() < 128)
                    return true;
        return false;
    };
    // The two rows have whole parts of different lengths, 12 and 3. If the texts were centred as a
    // whole, their points would not stand at the same place.
    for (int top : {0, 30}) {
        EXPECT_TRUE(inked(m - 12, m, top, top + 20)) << top;  // the whole part ends at the centre
        EXPECT_TRUE(inked(m, m + 6, top, top + 20)) << top;   // the point starts there
    }
}

TEST_F(ReportTableWinTest, AnAutomaticColumnWithinItsLimitsHasUniformRows)
{
    CReportTableData& table = Table();
    STableColumnInfo& info = AddColumn(table, u"A", m_columns.Numbers({1.5, 2.5, 3.5}));
    // The three values lie between the limits 1e-3 and 1e4, so the column shows plain numbers with
    // two decimals. The 123456 added below lies over the upper limit.
    info.SetAutoFormat(2, 1e4, 1e-3, 3);
    Measure(96);
    // The text is padded on the left to the column's field width, so the digits line up.
    EXPECT_EQ(info.GetCellText(0).ToUtf8(), " 1.50");
    // As no cell needs a raised exponent, each row has the same height and the window keeps no
    // list of row positions.
    EXPECT_FALSE(m_window.UsesRowTable());
    EXPECT_TRUE(m_window.GetRowTops().empty());
    TEXTMETRIC tm;
    CSelectedReportFont font;
    font.SelectInto(table.GetDataFont(), &m_dc);
    // The metrics belong to the font selected at the moment, so they are read between SelectInto
    // and Restore.
    m_dc.GetTextMetrics(&tm);
    font.Restore(&m_dc);
    EXPECT_EQ(m_window.GetRowHeight(), tm.tmHeight + tm.tmExternalLeading);
    EXPECT_EQ(m_window.GetRowRaise(), 0);

    // One value beyond a limit raises every row.
    info.m_pColumn->AppendDouble(123456.0);
    // The window is still linked to the table, so only the measuring has to run again to take in
    // the new row.
    m_window.MeasureTable(&m_dc);
    const int L = tm.tmHeight + tm.tmExternalLeading;
    EXPECT_EQ(m_window.GetRowRaise(), L / 2);
    // All divisions cut, so the order of the terms counts. For L = 15 the raise is 7 and the row
    // 22 - 7 + 7 = 22 pixels.
    EXPECT_EQ(m_window.GetRowHeight(), L * 3 / 2 - L / 2 + L / 2);
}

TEST_F(ReportTableWinTest, ArrowsWalkTheVisibleColumnsOfEveryBlock)
{
    // At 96 dpi 800 hundredths are 768 pixels. The two visible columns take 192 and the hidden one
    // nothing, so four blocks fit.
    CReportTableData& table = Table(800);
    table.SetBlockLayout(true);
    AddColumn(table, u"A", m_columns.Numbers(Range(10)), 100);
    AddColumn(table, u"Hidden", m_columns.Numbers(Range(10)), 100).SetVisible(false);
    AddColumn(table, u"C", m_columns.Numbers(Range(10)), 100);
    Measure(96);
    ASSERT_EQ(m_window.GetBlockCount(), 4);
    // Column 2 of block 3 is the last place there is, so the next step forward wraps round to the
    // first.
    m_window.SelectCell(2, 3);
    m_window.MoveSelection(true);
    EXPECT_EQ(m_window.GetSelectedColumn(), 0);
    EXPECT_EQ(m_window.GetSelectedBlock(), 0);
    // The step goes from column 0 to column 2: the hidden column 1 is passed over.
    m_window.MoveSelection(true);
    EXPECT_EQ(m_window.GetSelectedColumn(), 2);
    // After the last visible column of a block comes the first column of the next block.
    m_window.MoveSelection(true);
    EXPECT_EQ(m_window.GetSelectedColumn(), 0);
    EXPECT_EQ(m_window.GetSelectedBlock(), 1);
    // Three steps back from column 0 of block 1 lead to column 2 of block 0, then to column 0, and
    // then round to column 2 of block 3.
    m_window.MoveSelection(false);
    m_window.MoveSelection(false);
    m_window.MoveSelection(false);
    EXPECT_EQ(m_window.GetSelectedColumn(), 2);
    EXPECT_EQ(m_window.GetSelectedBlock(), 3);

    // Mouse positions: the hidden column has no place.
    EXPECT_EQ(m_window.ColumnAt(m_window.GetXOffset() + 5), 0);
    // The second slot of the block belongs to column 2, since ColumnAt returns the table's index
    // and not the place on the screen.
    EXPECT_EQ(m_window.ColumnAt(m_window.GetXOffset() + 96 + 5), 2);
    // A block is 192 pixels wide and the gap is 0, so block 1 begins at 192.
    EXPECT_EQ(m_window.BlockAt(m_window.GetXOffset() + 192 + 5), 1);
    // In block 1 the span of column 2 starts one slot after the block's own start: 192 + 96 = 288
    // up to 384.
    EXPECT_EQ(m_window.ColumnSpan(2, 1), (std::pair<int, int>(192 + 96, 192 + 192)));
}

TEST_F(ReportTableWinTest, OneVisibleColumnKeepsTheSelection)
{
    CReportTableData& table = Table(300);
    AddColumn(table, u"A", m_columns.Numbers(Range(3)), 100);
    Measure(96);
    // The place after the only cell is that cell itself, so stepping either way wraps back to it.
    m_window.SelectCell(0, 0);
    m_window.MoveSelection(true);
    EXPECT_EQ(m_window.GetSelectedColumn(), 0);
    m_window.MoveSelection(false);
    EXPECT_EQ(m_window.GetSelectedColumn(), 0);
    EXPECT_EQ(m_window.GetSelectedBlock(), 0);
}

// ---------------------------------------------------------------------------
// Text and ECD.

TEST_F(ReportTableWinTest, TextOfTheIsothermExample)
{
    CReportTableData& table = Table();
    table.SetTitleText(CStr(u"Isotherm"));
    AddColumn(table, u"P/Po", m_columns.Numbers({0.05, 0.1})).SetDecimals(6);
    AddColumn(table, u"Quantity Adsorbed", m_columns.Numbers({123.45, 12.3})).SetDecimals(2);
    // Only linked, not measured: the text output works from the characters of the cells and
    // headings.
    m_window.Link(m_table.get());
    // Each column is as wide as its longest cell or heading line plus two spaces on either side.
    // Both columns are 8 + 4 here, so the table has 24 characters and the title of 8 starts after
    // 8 spaces. A heading with fewer lines stands at the bottom, right above the rule.
    const std::u16string expected = u"        Isotherm\r\n"
                                    u"\r\n"
                                    u"              Quantity  \r\n"
                                    u"    P/Po      Adsorbed  \r\n"
                                    u"  --------    --------  \r\n"
                                    u"  0.050000    123.45    \r\n"
                                    u"  0.100000    12.30     \r\n";
    EXPECT_EQ(Text(), expected);
}

TEST_F(ReportTableWinTest, TextTitlesHeadingsAndJustification)
{
    CReportTableData& table = Table();
    // The title has 33 characters and the table 22, so it cannot be centred. It is written whole
    // after one space and not cut.
    table.SetTitleText(CStr(u"A title far longer than the table"));
    STableColumnInfo& right = AddColumn(table, u"R", m_columns.Numbers({1.0, 22.0}));
    right.SetJustifyRight();
    right.SetDecimals(1);
    AddColumn(table, u"L", m_columns.Texts({u"ab", u"c"}));
    // This column has one row less than the others; its place in the second row is filled with
    // spaces to keep the line's width.
    STableColumnInfo& centre = AddColumn(table, u"C", m_columns.Texts({u"xyz"}));
    centre.SetJustifyCenter();
    m_window.Link(m_table.get());
    // Widths: R 5 + 4 (the field width pads "1.0"), L 2 + 4, C 3 + 4.
    const std::u16string expected = u" A title far longer than the table\r\n"
                                    u"\r\n"
                                    u"    R      L      C   \r\n"
                                    u"  -----    --    ---  \r\n"
                                    u"    1.0    ab    xyz  \r\n"
                                    u"   22.0    c          \r\n";
    EXPECT_EQ(Text(), expected);

    table.SetDisplayFlag0(false);
    table.SetDisplayFlag3(false);
    // Without title and headings the rule goes as well. The empty line at the top stays, and the
    // columns keep the same widths.
    EXPECT_EQ(Text(), u"\r\n"
                      u"    1.0    ab    xyz  \r\n"
                      u"   22.0    c          \r\n");
}

TEST_F(ReportTableWinTest, LongHeadingsWrapBetweenWords)
{
    CReportTableData& table = Table();
    table.SetDisplayFlag3(false);
    AddColumn(table, u"Cumulative Pore Volume, cm\u00B3/g", m_columns.Numbers({0.01, 0.02})).SetDecimals(4);
    AddColumn(table, u"Pore\bDiameter", m_columns.Numbers({12.5})).SetDecimals(1);
    m_window.Link(m_table.get());
    // The \b given to AddColumn is stored as a line feed.
    EXPECT_EQ(table.GetInfo(1)->m_strHeading.ToU16String(), u"Pore\nDiameter");
    const std::u16string text = Text();
    // Every heading line and row has the width of the table.
    std::size_t start = 2;
    // Collects the lines without their line ends. The text begins with an empty line, because the
    // title is off, and the start at 2 passes over it.
    std::vector<std::u16string> lines;
    while (start < text.size()) {
        const std::size_t end = text.find(u"\r\n", start);
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    // The two heading lines of the second column, the rule and two rows make at least this many,
    // so the loop below does compare something.
    ASSERT_GE(lines.size(), 4u);
    for (const auto& line : lines)
        EXPECT_EQ(line.size(), lines.front().size()) << platform::Utf16ToUtf8(line);
    EXPECT_NE(text.find(u"Pore"), std::u16string::npos);
    EXPECT_NE(text.find(u"Diameter"), std::u16string::npos);
}

// Headings break between words, and a unit in parentheses is one word.
TEST(HeadingWordsTest, BreakOnlyBetweenWordsAndNeverInsideAUnit)
{
    using W = std::vector<std::u16string>;
    // Brackets may be nested, and what follows the closing one directly still belongs to the word,
    // as the comma in "(cm³/g),". A bracket that is not closed takes in all the rest. Runs of
    // spaces and line feeds separate words and give no empty ones.
    const struct {
        std::u16string heading;
        W words;
    } cases[] = {
        {u"Quantity Adsorbed (cm\u00B3/g STP)", W{u"Quantity", u"Adsorbed", u"(cm\u00B3/g STP)"}},
        {u"Relative Pressure (p/p\u00B0)", W{u"Relative", u"Pressure", u"(p/p\u00B0)"}},
        {u"Pore Vol. (cm\u00B3/g), BJH", W{u"Pore", u"Vol.", u"(cm\u00B3/g),", u"BJH"}},
        {u"Pore\nDiameter  (\u00C5)", W{u"Pore", u"Diameter", u"(\u00C5)"}},
        {u"Area (m\u00B2/g (BET) per gram) x", W{u"Area", u"(m\u00B2/g (BET) per gram)", u"x"}},
        {u"Open (a b", W{u"Open", u"(a b"}},
        {u"", W{}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HeadingWords(c.heading), c.words) << platform::Utf16ToUtf8(c.heading);

    // Lines of a column ten characters wide, one character one unit.
    const auto chars = [](std::u16string_view t) { return static_cast<int>(t.size()); };
    // The unit has 11 characters and the column 10. It is kept whole all the same and stands out
    // over the width.
    EXPECT_EQ(BreakHeading(u"Quantity Adsorbed (cm\u00B3/g STP)", 10, chars),
              (W{u"Quantity", u"Adsorbed", u"(cm\u00B3/g STP)"}));
    // "Quantity Adsorbed" has 17 characters and fits in 20; with the unit it would be 29, so the
    // unit starts a new line.
    EXPECT_EQ(BreakHeading(u"Quantity Adsorbed (cm\u00B3/g STP)", 20, chars),
              (W{u"Quantity Adsorbed", u"(cm\u00B3/g STP)"}));
    // A single word wider than the column is not broken.
    EXPECT_EQ(BreakHeading(u"P/Po", 2, chars), (W{u"P/Po"}));
    // A line feed in the heading breaks the line even where everything would fit in 40.
    EXPECT_EQ(BreakHeading(u"Pore\nDiameter", 40, chars), (W{u"Pore", u"Diameter"}));
}

// In text output a narrow column's heading breaks between words and keeps
// its unit whole on one line.
TEST_F(ReportTableWinTest, TextHeadingsKeepTheirUnitWhole)
{
    CReportTableData& table = Table();
    table.SetDisplayFlag3(false);
    // The cells have 7 characters, far fewer than the heading, so the heading has to be broken.
    AddColumn(table, u"Quantity Adsorbed (cm\u00B3/g STP)", m_columns.Numbers({88.9614, 99.8752})).SetDecimals(4);
    m_window.Link(m_table.get());
    const std::u16string text = Text();
    std::vector<std::u16string> lines;
    // Starts at 2 to pass over the empty line that takes the title's place.
    for (std::size_t start = 2; start < text.size();) {
        const std::size_t end = text.find(u"\r\n", start);
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    // The heading's lines up to the rule, trimmed, give its words in order.
    std::u16string words;
    bool bUnit = false;
    for (const std::u16string& line : lines) {
        // The heading holds no hyphen, so the first line with one is the rule below the headings.
        if (line.find(u'-') != std::u16string::npos)
            break;
        // The heading lines are filled with spaces to the column's width; these are cut off on
        // both sides.
        const std::size_t a = line.find_first_not_of(u' ');
        const std::u16string t = line.substr(a, line.find_last_not_of(u' ') - a + 1);
        // The start and the end of the unit must be on the same line or both be missing from it. A
        // unit broken at its space would make the two sides differ.
        EXPECT_EQ(t.find(u"(cm\u00B3/g") != std::u16string::npos, t.find(u"STP)") != std::u16string::npos)
            << platform::Utf16ToUtf8(t);
        bUnit = bUnit || t == u"(cm\u00B3/g STP)";
        // Joining the lines with single spaces must give the heading back, so no word is lost,
        // doubled or out of order.
        words += (words.empty() ? u"" : u" ") + t;
    }
    EXPECT_TRUE(bUnit) << platform::Utf16ToUtf8(text);
    EXPECT_EQ(words, u"Quantity Adsorbed (cm\u00B3/g STP)");
}

// Drawn headings break the same way: a column as wide as "Quantity" shows
// three heading lines, the unit whole on the last, and never four.
TEST_F(ReportTableWinTest, DrawnHeadingsKeepTheirUnitWhole)
{
    CReportTableData& table = Table();
    table.SetDisplayFlag3(false);
    AddColumn(table, u"Quantity Adsorbed (cm\u00B3/g STP)", m_columns.Numbers({88.9614})).SetDecimals(4);
    Measure(96);
    STableColumnInfo& info = *table.GetInfo(0);
    CSelectedReportFont heading;
    heading.SelectInto(table.GetHeadingFont(), &m_dc);
    // The longer of the two words sets the width, with two pixels to spare. This needs the heading
    // font selected above, since the widths depend on it.
    const int nWidth = m_dc.GetTextExtent(u"Adsorbed").cx + 2;
    // Turns the pixels back into hundredths. The 8 added make up for the part of the slot that the
    // cell does not use and for what the divisions cut off.
    info.m_nColumnWidth = nWidth * 100 / 96 + 8;
    m_window.MeasureTable(&m_dc);
    const int cell = m_window.CellWidth(info);
    // These two check the setup: both words together do not fit the cell, and neither does the
    // unit alone. The unit can only stay on one line because it is not broken.
    ASSERT_LT(cell, m_dc.GetTextExtent(u"Quantity Adsorbed").cx);
    ASSERT_LT(cell, m_dc.GetTextExtent(u"(cm\u00B3/g STP)").cx);
    // HeadingText measures with the font selected in the context, so it is called before Restore.
    EXPECT_EQ(CReportTableWin::HeadingText(&m_dc, info, cell), u"Quantity\nAdsorbed\n(cm\u00B3/g STP)");
    CRect r(0, 0, 1000, 0);
    const int line = m_dc.DrawText(u"Quantity", &r, DT_CENTER | DT_NOPREFIX | DT_CALCRECT);
    heading.Restore(&m_dc);
    // One line's height is counted three times, but the 96 / 8 + 2 = 14 pixels only once for the
    // whole heading.
    EXPECT_EQ(m_window.GetHeadingHeight(), 3 * line + 14);
}

TEST_F(ReportTableWinTest, AShortHeadingWithALineBreakWritesNoLineFeed)
{
    CReportTableData& table = Table();
    table.SetDisplayFlag3(false);
    // The heading is much shorter than the cell's 23 characters, so the column is as wide as the
    // cell.
    AddColumn(table, u"Pore\bSize", m_columns.Texts({u"a much longer cell text"}));
    m_window.Link(m_table.get());
    const std::u16string text = Text();
    // The stored line feed became a space, since the 9 characters fit on one line. They are
    // centred in 23, which leaves 7 on each side besides the 2 of the margin.
    EXPECT_EQ(text, u"\r\n"
                    u"         Pore Size         \r\n"
                    u"  -----------------------  \r\n"
                    u"  a much longer cell text  \r\n");
}

TEST_F(ReportTableWinTest, EcdHoldsEveryColumnAndEmptyCellsAfterShortColumns)
{
    CReportTableData& table = Table();
    // The two letters of the last cell show how the text becomes single bytes: the first has the
    // byte C5, the second has none and becomes a question mark.
    AddColumn(table, u"A", m_columns.Texts({u"a", u"b", u"\u00C5\u2126"}));
    AddColumn(table, u"Hidden", m_columns.Numbers({1, 2, 3})).SetVisible(false);
    // One row shorter than the others, with a value that is not a number in its first row. Both
    // cases give an empty cell.
    AddColumn(table, u"Short", m_columns.Numbers({std::nan(""), 5}));
    m_window.Link(m_table.get());
    CEcdWriter writer;
    m_window.WriteECD(writer);
    // The hidden column is written like the others. Tabs stand between the cells, and an empty
    // last cell still has its tab before it, so each row has the same number of fields. The
    // numbers keep their padding.
    EXPECT_EQ(writer.GetBytes(), std::string("a\t 1.00\t\r\nb\t 2.00\t 5.00\r\n\xC5?\t 3.00\t\r\n"));
}

// ---------------------------------------------------------------------------
// Printed pages.

class TablePagesTest : public ReportTableWinTest {
protected:
    // A table at row 550 of a page of 1100 rows at 100 dpi (the top lands
    // exactly there), with n rows.
    void Build(int n, bool bBlocks = false)
    {
        CReportTableData& table = Table(700);
        // Replaces the rectangle set by Table. At 100 dpi one hundredth is one pixel, so 550 is
        // the table's top in pixels too.
        table.SetRect({0, 550, 699, 649}, false);
        table.SetTitleText(CStr(u"Title"));
        table.SetBlockLayout(bBlocks);
        AddColumn(table, u"Pressure", m_columns.Numbers(Range(n)));
        Measure(100);
        // Title and headings are repeated on each page, so this height is taken up there before
        // the first row.
        m_fixed = m_window.GetTitleHeight() + m_window.GetHeadingHeight();
    }
    int Paginate(int bottom)
    {
        // The part of the page for the table has the page's width and goes from 100 down to the
        // given end. The result is the number of the last page used, counted from 0.
        m_area = m_page;
        m_area.top = 100;
        m_area.bottom = bottom;
        return m_window.Paginate(&m_dc, m_page, m_area);
    }
    // The bottom of the first rows, counted from the top of row 0. It reads the list of row
    // positions, so it is of use only where the window keeps one; the test with blocks counts with
    // the row height instead.
    int RowsEnd(int rows) const { return m_window.GetRowTops()[static_cast<std::size_t>(rows)]; }

    CRect m_page{0, 0, 850, 1100};
    CRect m_area;
    int m_fixed = 0;
};

// A table over several printed pages writes, on each page's text, its
// title, headings and the rows of its piece there; the columns keep the
// widths of the whole table.
TEST_F(TablePagesTest, EachPagesTextHoldsThatPagesRows)
{
    Build(40);
    // The end is set right after row 12, so the 40 rows need at least one more page.
    const int nLast = Paginate(550 + m_fixed + RowsEnd(12));
    ASSERT_GE(nLast, 1);
    const std::u16string whole = Text();
    std::u16string joined;
    std::size_t nRows = 0;
    for (int page = 0; page <= nLast; ++page) {
        CWideTextStream stream;
        // Writes the part for one page. The text is compared with that of the whole table, which
        // was written with the same column widths.
        ASSERT_TRUE(m_window.WritePageText(stream, page, nLast)) << "page " << page;
        const std::u16string text = stream.GetText();
        const PagePiece* piece = m_window.GetPiece(page);
        ASSERT_NE(piece, nullptr);
        // Title, empty line, heading, rule, then the rows of the piece.
        const std::size_t headEnd = whole.find(u"--");
        const std::size_t head = whole.find(u"\r\n", headEnd) + 2;
        EXPECT_EQ(text.substr(0, head), whole.substr(0, head)) << "page " << page;
        joined += text.substr(head);
        // Counts the line ends after the head, which is one for each row.
        for (std::size_t at = head; (at = text.find(u"\r\n", at)) != std::u16string::npos; at += 2)
            ++nRows;
        // The count goes on from page to page, and nEndRow is the table's row after the last of
        // the piece, so the two agree on each page.
        EXPECT_EQ(static_cast<int>(nRows), piece->nEndRow);
        // A page that holds no piece of the table gives false.
        CWideTextStream none;
        EXPECT_FALSE(m_window.WritePageText(none, nLast + 1, nLast + 1));
    }
    // Together the pages hold every row once, in order.
    EXPECT_EQ(joined, whole.substr(whole.find(u"\r\n", whole.find(u"--")) + 2));
}

TEST_F(TablePagesTest, TitleHeadingsAndTwoRowsStayTogether)
{
    Build(10);
    // The end lies one pixel below the second row, which is enough for the table to begin on page
    // 0 and go on to page 1.
    EXPECT_EQ(Paginate(550 + m_fixed + RowsEnd(2) + 1), 1);
    EXPECT_EQ(m_window.GetPieces().front().nPage, 0);
    EXPECT_EQ(m_window.GetPieces().front().rect.top, 550);

    // One pixel less, with the second row ending exactly on the area's end, and the whole table
    // moves to page 1. It starts there at the area's top with row 0, and no title is left behind
    // on page 0.
    EXPECT_GE(Paginate(550 + m_fixed + RowsEnd(2)), 1);
    EXPECT_EQ(m_window.GetPieces().front().nPage, 1);
    EXPECT_EQ(m_window.GetPieces().front().rect.top, 100);
    EXPECT_EQ(m_window.GetPieces().front().nFirstRow, 0);
}

TEST_F(TablePagesTest, ATableOfOneRowKeepsThatRowWithItsHeadings)
{
    Build(1);
    // With a single row there is no second one to wait for, so title, headings and that row are
    // enough to stay on page 0.
    EXPECT_EQ(Paginate(550 + m_fixed + RowsEnd(1) + 1), 0);
    // The same one pixel decides as with two rows.
    EXPECT_EQ(Paginate(550 + m_fixed + RowsEnd(1)), 1);
    // The table moved as a whole; page 0 gets no piece.
    ASSERT_EQ(m_window.GetPieces().size(), 1u);
    EXPECT_EQ(m_window.GetPieces()[0].nEndRow, 1);
}

TEST_F(TablePagesTest, ARowEndingOnTheAreasEndStays)
{
    Build(10);
    // Three rows are more than the two that must stay together. For the third, ending exactly on
    // the area's end is still a fit, unlike at the start of a table.
    Paginate(550 + m_fixed + RowsEnd(3));
    ASSERT_EQ(m_window.GetPieces().size(), 2u);
    EXPECT_EQ(m_window.GetPieces()[0].nEndRow, 3);
    EXPECT_EQ(m_window.GetPieces()[0].rect.bottom, 550 + m_fixed + RowsEnd(3));

    // One pixel less and row 2 no longer fits; it is the first row of the next page.
    EXPECT_EQ(Paginate(550 + m_fixed + RowsEnd(3) - 1), 1);
    ASSERT_EQ(m_window.GetPieces().size(), 2u);
    const PagePiece& second = m_window.GetPieces()[1];
    EXPECT_EQ(m_window.GetPieces()[0].nEndRow, 2);
    EXPECT_EQ(second.nPage, 1);
    EXPECT_EQ(second.nFirstRow, 2);
    // The end row is the one after the last, so this piece holds rows 2 to 9 and joins the first
    // without a gap.
    EXPECT_EQ(second.nEndRow, 10);
    EXPECT_FALSE(second.bFirst);
    EXPECT_EQ(second.rect.top, 100);
    // Title and headings, then the height of rows 2 to 9 as the difference of two row positions.
    EXPECT_EQ(second.rect.bottom, 100 + m_fixed + RowsEnd(10) - RowsEnd(2));

    // The second page repeats the title above the rows.
    CImageDC page;
    ASSERT_TRUE(page.Create(850, 1100, 100));
    // PrintPage returns the rectangle it drew in, which is the one Paginate stored. A page without
    // a piece gives an empty rectangle.
    EXPECT_EQ(m_window.PrintPage(&page, 1, m_area), second.rect);
    EXPECT_EQ(m_window.PrintPage(&page, 5, m_area), CRect());
    const std::u16string path = (halden::test::HomeFolder() / "second-page.png").u16string();
    ASSERT_TRUE(page.SaveToFile(path));
    QImage image(QString::fromStdU16String(path));
    bool bTitle = false;
    // Looks through the title band from the area's top, 100, and stops at the first dark pixel.
    for (int y = 100; y < 100 + m_window.GetTitleHeight() && !bTitle; ++y)
        for (int x = 0; x < 700 && !bTitle; ++x)
            bTitle = image.pixelColor(x, y).lightness() < 128;
    EXPECT_TRUE(bTitle);
}

TEST_F(TablePagesTest, BlocksOfALaterPieceContinueTheirOwnRows)
{
    Build(40, true);
    // Forty rows in seven blocks are 40 / 7 = 5.7, so 6 lines; the last block then has only rows
    // 36 to 39.
    ASSERT_EQ(m_window.GetBlockCount(), 7);
    const int per = m_window.GetRowsPerBlock();
    ASSERT_EQ(per, 6);
    const int rowHeight = m_window.GetRowHeight();
    // In blocks the rows have one height, so three lines are simply three times that height.
    Paginate(550 + m_fixed + 3 * rowHeight);
    ASSERT_EQ(m_window.GetPieces().size(), 2u);
    EXPECT_EQ(m_window.GetPieces()[0].nEndRow, 3);
    EXPECT_EQ(m_window.GetPieces()[1].nFirstRow, 3);
    EXPECT_EQ(m_window.GetPieces()[1].nEndRow, per);
    // Line 3, the first of the second page, shows rows 3, 9, 15 ... 39.
    for (int block = 0; block < 7; ++block)
        EXPECT_EQ(m_window.RowOf(3, block), block * per + 3);
}

TEST_F(ReportTableWinTest, AWindowWhoseTableWentDoesNothing)
{
    CReportTableData& table = Table();
    AddColumn(table, u"A", m_columns.Numbers({1, 2}));
    Measure(96);
    EXPECT_EQ(m_window.GetTable(), &table);
    // The table goes while the window is still linked to it. The window does not own it and has to
    // notice that by itself.
    m_table.reset();
    EXPECT_EQ(m_window.GetTable(), nullptr);
    // Each call from here on must return without touching the table: texts and bytes stay empty.
    m_window.MeasureTable(&m_dc);
    m_window.DrawBand(&m_dc);
    EXPECT_EQ(Text(), u"");
    CEcdWriter writer;
    m_window.WriteECD(writer);
    EXPECT_TRUE(writer.GetBytes().empty());
    // Zero is also the result for a table that fits on its first page, so a caller cannot tell the
    // two apart by it.
    EXPECT_EQ(m_window.Paginate(&m_dc, CRect(0, 0, 768, 1056), CRect(0, 100, 768, 1000)), 0);
}

} // namespace
