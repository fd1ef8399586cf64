// The table builders: label/value, N-column and five-column tables.
#include <gtest/gtest.h>

#include <string>

#include "ReportModelTestUtil.h"
#include "core/BaseUnits.h"
#include "core/FormattedNumeric.h"
#include "core/UnitTables.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/ExportOpts.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/model/ReportTextData.h"

using rmtest::RecordingView;
using rmtest::U;

namespace {

// Drives the report table builders against a fresh CReportModel and reads back what they leave in
// its columns and table items. A builder makes its columns in the model, fills them through row or
// cell calls, and describes each one by an info entry in the CReportTableData it hands out. The
// tests therefore check two sides: cell texts, collected by ColumnTexts as UTF-8 strings, and the
// layout held in the info entries. Texts given by number are compared with CStr of the same
// number, so no wording is fixed here. The last parts cover curve slots and export options.
std::vector<std::string> ColumnTexts(const CDataSetColumn& column)
{
    std::vector<std::string> out;
    for (const CStr& t : column.GetTexts())
        out.push_back(U(t));
    return out;
}

} // namespace

// Every case lays out a table from 75 to 775, so 700 units are shared out. With fraction 0.3 the
// label gets 210 and the value 490. The narrow layout ignores the even split and gives 43 and 656,
// which add up to 699, so the two widths need not fill the table exactly.
TEST(ParamTable, ColumnWidthsFromTheLayout)
{
    const struct {
        const char* name;
        double fraction;
        bool narrow;
        bool center;
        std::int32_t label;
        std::int32_t value;
        int valueJustify;
    } cases[] = {
        {"default", 0.5, false, false, 350, 350, 0},
        {"fraction 0.3", 0.3, false, true, 210, 490, 1},
        {"narrow", 0.5, true, false, 43, 656, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CReportModel model;
        CReportTypeData& page = model.AddPage(CStr(u"P"));
        CReportParamTable table(&page, nullptr, CStr(u"Title"), 75, 775, model);
        table.SetWidthFraction(c.fraction);
        if (c.narrow)
            table.SetNarrowLayout();
        if (c.center)
            table.SetCenterValues();
        // The first row fixes the layout, so fraction, narrow layout and centring must all be set
        // before it.
        table.AddRow(CStr(u"label"), CStr(u"value"));
        // Later settings change nothing any more.
        table.SetWidthFraction(0.9);
        // Had the 0.9 been taken up, the label would now be 630 wide.
        table.AddRow(CStr(u"label 2"), CStr(u"value 2"));
        const CReportTableData& item = table.GetTableData();
        ASSERT_EQ(item.GetInfoCount(), 2u);
        // The info entry points at the builder's own column instead of a copy, so later rows show
        // up in the table without another step.
        EXPECT_EQ(item.GetInfo(0)->m_pColumn, &table.GetLabelColumn());
        EXPECT_EQ(item.GetInfo(0)->m_nColumnWidth, c.label);
        EXPECT_EQ(item.GetInfo(1)->m_nColumnWidth, c.value);
        // Labels keep justification 2 in all cases; SetCenterValues changes only the value column,
        // from 0 to 1.
        EXPECT_EQ(item.GetInfo(0)->GetJustify(), 2);
        EXPECT_EQ(item.GetInfo(1)->GetJustify(), c.valueJustify);
        EXPECT_EQ(ColumnTexts(table.GetLabelColumn()), (std::vector<std::string>{"label", "label 2"}));
        EXPECT_EQ(ColumnTexts(table.GetValueColumn()), (std::vector<std::string>{"value", "value 2"}));
    }
}

TEST(ParamTable, NewTableOnThePage)
{
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"P"));
    // The caption takes position 0 on the page, which puts the table at position 1 and gives it an
    // item to link to.
    CReportTextData& caption = page.AddTextItem();
    CReportParamTable table(&page, &caption, CStr(u"Title"), 75, 775, model);
    const CReportTableData& item = table.GetTableData();
    EXPECT_EQ(page.GetItem(1), &item);
    // Left and right come from the constructor; top 0 and bottom 50 are what a new table starts
    // with. Its place below the caption is kept as a link with a gap of 12, not in the rectangle.
    EXPECT_EQ(item.GetRect(), (SReportRect{75, 0, 775, 50}));
    EXPECT_EQ(item.GetLinkTarget(0), caption.GetItemId());
    EXPECT_EQ(item.GetLinkGap(0), 12);
    EXPECT_EQ(item.GetTableFlags(), 0x08);   // title only
    EXPECT_EQ(U(item.GetTitle()), "Title");
    EXPECT_TRUE(item.HasTitle());
    // Both model columns exist as soon as the builder does, label first, although the table item
    // has no info entries yet.
    EXPECT_EQ(model.GetColumns().GetCount(), 2u);
    EXPECT_EQ(table.GetLabelColumn().GetId(), 0);
    EXPECT_EQ(table.GetValueColumn().GetId(), 1);
    EXPECT_EQ(item.GetInfoCount(), 0u);   // columns come with the first row

    // Without a page the table is free and the caller takes it.
    CReportParamTable free(nullptr, nullptr, CStr(u"Free"), 75, 575, model);
    // Still the caption and the first table: the free one was not added to the page.
    EXPECT_EQ(page.GetItemCount(), 2u);
    std::unique_ptr<CReportTableData> taken = free.TakeFreeItem();
    // Taking the item hands over ownership of the same object, so references got earlier from
    // GetTableData stay valid as long as the taken pointer lives.
    EXPECT_EQ(taken.get(), &free.GetTableData());
    EXPECT_TRUE(taken->HasNoLinks());
}

// The leading false turns off both the labels and the title flag, even though a title text is
// passed.
TEST(ParamTable, HiddenLabelsAndNoTitle)
{
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"P"));
    CReportParamTable table(false, &page, nullptr, CStr(u"Title"), 75, 775, model);
    table.AddRow(CStr(u"label"), CStr(u"value"));
    table.AddTextRow(3700, CStr(u"text"));
    table.AddYesNoRow(3700, true);
    const std::string hidden = U(CStr(kHiddenLabelId));
    // Hidden labels are replaced, not left out. Each row still adds one label cell, which keeps
    // the two columns the same length, whichever method added the row.
    EXPECT_EQ(ColumnTexts(table.GetLabelColumn()), (std::vector<std::string>(3, hidden)));
    EXPECT_EQ(ColumnTexts(table.GetValueColumn()), (std::vector<std::string>{"value", "text", U(CStr(3700u))}));
    EXPECT_FALSE(table.GetTableData().IsTableFlagSet(3));
    // EnableOption sets flag 3, the 0x08 bit that a titled table has from the start.
    table.EnableOption();
    EXPECT_TRUE(table.GetTableData().IsTableFlagSet(3));
}

// Ten calls give twelve rows, because AddRowAndNote adds three: the value, the note and a closing
// blank row. The indexes used below count these rows, not the calls.
TEST(ParamTable, RowKinds)
{
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"P"));
    CReportParamTable table(&page, nullptr, CStr(), 75, 775, model);
    const CStr unit(u"unit");
    table.AddDoubleRow(3700, 2, 3.14159, &unit);
    table.AddDoubleRow(3700, 2, 3.14159);
    table.AddDoubleErrRow(3700, 3, 1.5, 0.25);
    // One decimal applies to both numbers, so the error 0.05 is shown as 0.1. The unit is written
    // once, after the error.
    table.AddDoubleErrRow(3700, 1, -2.0, 0.05, &unit);
    // The number given is the label's. The value is text 3700 for true and 3701 for false,
    // whatever the label is, as the two expected cells show.
    table.AddYesNoRow(3701, true);
    table.AddYesNoRow(3701, false);
    // A value number of 0 gives an empty cell instead of a looked-up text.
    table.AddResRow(3700, 0);
    table.AddResRow(3700, 3701);
    table.AddBlankRow();
    table.AddRowAndNote(CStr(u"L"), CStr(u"V"), CStr(u"note"));
    EXPECT_EQ(ColumnTexts(table.GetValueColumn()),
              (std::vector<std::string>{"3.14 unit", "3.14", "1.500 \u00B1 0.250", "-2.0 \u00B1 0.1 unit",
                                        U(CStr(3700u)), U(CStr(3701u)), "", U(CStr(3701u)), "  ", "V", "note",
                                        "  "}));
    // A blank row holds two spaces in both columns, while the label beside a note is a single
    // space.
    EXPECT_EQ(ColumnTexts(table.GetLabelColumn())[8], "  ");
    EXPECT_EQ(ColumnTexts(table.GetLabelColumn())[10], " ");
    EXPECT_EQ(ColumnTexts(table.GetLabelColumn())[0], U(CStr(3700u)));
    table.ClearValues();
    EXPECT_EQ(table.GetValueColumn().GetCount(), 0u);
}

TEST(ParamTable, RangeValueErrorAndValueRows)
{
    // A quantity adsorbed in the stored unit (cm³/g STP) with three
    // decimals in its edit text, and a plain number without a unit.
    const short nOld = CBaseUnits::Instance().GetActiveUnit(GasAmountAdsorbed_T::Instance());
    CBaseUnits::Instance().SetActiveUnit(GasAmountAdsorbed_T::Instance(), 27);
    TFormatter<double> quantity(0.0, 1000.0, 1.0, SNumberFormat(8, 4, SNumberFormat::FIXED),
                                SNumberFormat(0, 3, SNumberFormat::FIXED), CUnitList(GasAmountAdsorbed_T::Instance()));
    TFormatter<double> plain(-10.0, 10.0, 0.0, SNumberFormat(8, 4, SNumberFormat::FIXED),
                             SNumberFormat(0, 2, SNumberFormat::FIXED));
    const TFormattedNumeric<double> low(&quantity, 0.05);
    const TFormattedNumeric<double> high(&quantity, 125.5);
    const TFormattedNumeric<double> value(&plain, 1.0);
    const TFormattedNumeric<double> error(&plain, 0.25);
    CStr unitText;
    low.GetUnitsText(unitText);
    ASSERT_FALSE(unitText.IsEmpty());
    const std::string unit = U(unitText);

    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"P"));
    CReportParamTable table(&page, nullptr, CStr(), 75, 775, model);
    const CStr given(u"given");
    const CStr empty;
    table.AddRangeRow(9000, low, high);
    // A unit passed in replaces the one the numbers carry, so the same two values end in "given"
    // instead.
    table.AddRangeRow(9000, low, high, &given);
    // The space before the unit is written even when the unit is empty. That is why this row and
    // the one without any unit both end in a space.
    table.AddValueErrorRow(6221, value, error, &empty);
    table.AddValueErrorRow(6221, low, high);
    table.AddValueErrorRow(6221, value, error);
    table.AddValueRow(6227, high);
    EXPECT_EQ(ColumnTexts(table.GetValueColumn()),
              (std::vector<std::string>{"0.050 to 125.500 " + unit, "0.050 to 125.500 given",
                                        "1.00 \u00B1 0.25 ", "0.050 \u00B1 125.500 " + unit, "1.00 \u00B1 0.25 ",
                                        "125.500 " + unit}));
    EXPECT_EQ(ColumnTexts(table.GetLabelColumn())[0], U(CStr(9000u)));
    EXPECT_EQ(ColumnTexts(table.GetLabelColumn())[2], U(CStr(6221u)));

    // Hidden labels hide these rows' labels too.
    CReportParamTable hidden(false, &page, nullptr, CStr(), 75, 775, model);
    hidden.AddRangeRow(9000, low, high);
    EXPECT_EQ(ColumnTexts(hidden.GetLabelColumn())[0], U(CStr(kHiddenLabelId)));
    CBaseUnits::Instance().SetActiveUnit(GasAmountAdsorbed_T::Instance(), nOld);
}

// The curve keeps X in slot 0 and Y in slot 1, each with a column id and an axis. X goes to axis 1
// and Y to axis 2 unless SetYData names another.
TEST(CurveHelpers, LegendFlagAndDataColumns)
{
    CReportModel model;
    CDataSetColumn& x = model.NewColumn();
    CDataSetColumn& y = model.NewColumn();
    CRSGraphCurveData curve;
    EXPECT_EQ(curve.GetLegendFlag(), 0);
    curve.SetLegendFlag(1);
    EXPECT_EQ(curve.GetLegendFlag(), 1);
    // The legend flag and the legend join read the same value after one set.
    EXPECT_EQ(curve.GetLegendJoin(), 1);
    curve.SetXData(&x);
    curve.SetYData(&y);
    EXPECT_EQ(curve.GetXDataSet(), &x);
    EXPECT_EQ(curve.GetYDataSet(), &y);
    EXPECT_EQ(curve.GetSlot(0).axisId, 1);
    EXPECT_EQ(curve.GetSlot(1).axisId, 2);
    EXPECT_EQ(curve.GetSlot(0).columnId, x.GetId());
    EXPECT_EQ(curve.GetSlot(1).present, 1);
    // A second call replaces both the column and the axis of the slot.
    curve.SetYData(&x, 3);
    EXPECT_EQ(curve.GetSlot(1).axisId, 3);
    EXPECT_EQ(curve.GetYDataSet(), &x);
}

// Each column gets an equal share of the 700 units, but no more than 100. Eight columns get 700 /
// 8 = 87.5, cut to 87; four would get 175 and are held at 100.
TEST(ColumnTable, ColumnWidthLimitedToAShareOfTheItem)
{
    const struct {
        std::uint16_t columns;
        std::int32_t width;
    } cases[] = {{8, 87}, {4, 100}};
    for (const auto& c : cases) {
        CReportModel model;
        CReportTypeData& page = model.AddPage(CStr(u"P"));
        CReportColumnTable table(&page, nullptr, CStr(u"T"), c.columns, 75, 775, model);
        for (int i = 0; i < c.columns; ++i)
            table.AddCell(i, CStr::FromUtf8("h" + std::to_string(i)));
        ASSERT_EQ(table.GetTableData().GetInfoCount(), c.columns);
        for (int i = 0; i < c.columns; ++i) {
            ASSERT_NE(table.GetColumnInfo(i), nullptr);
            EXPECT_EQ(table.GetColumnInfo(i)->m_nColumnWidth, c.width);
            EXPECT_EQ(U(table.GetColumnInfo(i)->m_strHeading), "h" + std::to_string(i));
        }
        // The table keeps its full width although the columns cover less, 8 * 87 = 696 or 4 * 100
        // = 400.
        EXPECT_EQ(table.GetTableData().GetTableWidth(), 700);
        EXPECT_TRUE(table.GetTableData().IsTableFlagSet(0));
    }
}

TEST(ColumnTable, ValuesOrderAndIndexesBeyondTheCount)
{
    CReportModel model;
    // Without this spare column an id of 0 would be in use, and a column could be inserted ahead
    // of those already there. With ids from 1, every position falls at or past the end of the
    // growing list, so the order of the calls c, a, b remains.
    model.NewColumn();   // ids of the table's columns start at 1
    CReportTypeData& page = model.AddPage(CStr(u"P"));
    CReportColumnTable table(&page, nullptr, CStr(u"T"), 3, 75, 775, model);
    table.AddCell(2, CStr(u"c"));
    table.AddCell(0, CStr(u"a"));
    table.AddCell(1, CStr(u"b"));
    // Indexes outside 0 to 2 are ignored by every call, and the model's column count below shows
    // that none of them creates a column.
    table.AddCell(3, CStr(u"outside"));
    table.AddCell(-1, CStr(u"outside"));
    table.AppendValue(0, CStr(u"x"));
    table.AppendDouble(1, 2.5);
    table.AppendValue(7, CStr(u"outside"));
    table.AppendDouble(3, 1.0);
    table.ClearColumn(9);
    EXPECT_EQ(table.GetColumnInfo(3), nullptr);
    const CReportTableData& item = table.GetTableData();
    ASSERT_EQ(item.GetInfoCount(), 3u);
    // Each column is inserted at the position of its model column's id
    // (1, 2 and 3 here): positions past the end append.
    EXPECT_EQ(U(item.GetInfo(0)->m_strHeading), "c");
    EXPECT_EQ(U(item.GetInfo(1)->m_strHeading), "a");
    EXPECT_EQ(U(item.GetInfo(2)->m_strHeading), "b");
    // GetColumnInfo goes by the builder's column index, unlike GetInfo, which goes by position in
    // the table. Column 0 is thus the one headed "a", found at position 1.
    EXPECT_EQ(U(table.GetColumnInfo(1)->GetCellText(0)), " 2.50");
    EXPECT_EQ(U(table.GetColumnInfo(0)->GetCellText(0)), "x");
    // One spare column and the table's three.
    EXPECT_EQ(model.GetColumns().GetCount(), 4u);
    table.ClearColumn(1);
    EXPECT_EQ(table.GetColumn(1)->GetCount(), 0u);
}

// With the leading false, title and headings become a single space, whatever text is passed. The
// columns are still added, but flag 0, set for a titled table, stays clear.
TEST(ColumnTable, UntitledTable)
{
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"P"));
    CReportColumnTable table(false, &page, nullptr, CStr(u"T"), 2, 75, 775, model);
    table.AddCell(0, CStr(u"a"));
    table.AddCell(1, CStr(u"b"));
    const CReportTableData& item = table.GetTableData();
    EXPECT_EQ(U(item.GetTitle()), " ");
    EXPECT_EQ(U(item.GetInfo(0)->m_strHeading), " ");
    EXPECT_EQ(U(item.GetInfo(1)->m_strHeading), " ");
    EXPECT_FALSE(item.IsTableFlagSet(0));
}

// The caller gives three cells a row; the builder fills columns 0 and 1 with its two fixed texts
// each time, so all five columns grow together. The second text also serves as the title.
TEST(FiveColumnTable, RepeatsTheTwoTexts)
{
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"P"));
    CReportFiveColumnTable table(page, CStr(u"first"), CStr(u"second"), model);
    table.AddHeadings();
    table.AddRow(CStr(u"a"), CStr(u"b"), CStr(u"c"));
    table.AddRow(CStr(u"d"), CStr(u"e"), CStr(u"f"));
    const CReportTableData& item = table.GetTableData();
    EXPECT_EQ(U(item.GetTitle()), "second");
    EXPECT_EQ(item.GetInfoCount(), 5u);
    EXPECT_EQ(item.GetTableFlags(), 0x08);
    EXPECT_EQ(ColumnTexts(table.GetColumn(0)), (std::vector<std::string>{"first", "first"}));
    EXPECT_EQ(ColumnTexts(table.GetColumn(1)), (std::vector<std::string>{"second", "second"}));
    EXPECT_EQ(ColumnTexts(table.GetColumn(4)), (std::vector<std::string>{"c", "f"}));
}

TEST(ExportOpts, DefaultsAndWords)
{
    CExportOpts opts;
    // One entry for each word, in the order of EWord. The loop runs to kWordCount, so a new word
    // needs its default added here or the loop reads past the array.
    const WORD defaults[] = {0, 1, 1, 1, 0, 0};
    for (std::size_t i = 0; i < CExportOpts::kWordCount; ++i)
        EXPECT_EQ(opts.Get(static_cast<CExportOpts::EWord>(i)), defaults[i]) << i;
    EXPECT_TRUE(opts.ShowLabels());
    opts.Set(CExportOpts::kCaptions, 0);
    opts.Set(CExportOpts::kCollectedData2, 1);
    EXPECT_FALSE(opts.ShowLabels());
    EXPECT_EQ(opts.CollectedData2(), 1);
    EXPECT_NE(opts, CExportOpts());
}
