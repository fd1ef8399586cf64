// The report model: pages, columns, change notification, links, and the
// native report file.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <limits>
#include <string>

#include "ReportModelTestUtil.h"
#include "support/TestSupport.h"
#include "core/BinaryIO.h"
#include "reports/model/ReportImageData.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTextData.h"

using rmtest::Hex;
using rmtest::ReadFrom;
using rmtest::RecordingView;
using rmtest::U;
using rmtest::Written;
using halden::test::FreshFolder;
using halden::test::ReadFileText;

namespace {

std::vector<std::string> Titles(const CReportModel& model)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < model.GetPageCount(); ++i)
        out.push_back(U(model.GetPage(i)->GetTitle()));
    return out;
}

} // namespace

TEST(ReportModel, EmptyModelWritesMagicAndTitleFrame)
{
    CReportModel model;
    const std::string bytes = Written(model);
    ASSERT_EQ(bytes.size(), 27u);
    // The bytes are the 4-byte magic, a 16-byte frame header and 7 bytes for the title. The header
    // holds the tag 0x0367 (871), kind 4, the payload size 7 and 8 zero bytes, with numbers
    // little-endian.
    EXPECT_EQ(Hex(bytes), "0F 07 06 03 67 03 04 00 07 00 00 00 00 00 00 00 00 00 00 00 E0 01 00 00 00 00 00");
}

// A further page named A gets the suffix (2) or (3) and goes in as a new page; the first one stays
// at its address with its item. Removing a page doesn't rename the others, and a page that isn't
// in the model is ignored.
TEST(ReportModel, PageTitlesStayUniqueWithoutLosingAPage)
{
    CReportModel model;
    CReportTypeData& a = model.AddPage(CStr(u"A"));
    a.AddTextItem().SetCaptionText(CStr(u"first A"));
    model.AddPage(CStr(u"B"));
    model.AddPage(CStr(u"A"));
    model.AddPage(CStr(u"A"));
    EXPECT_EQ(Titles(model), (std::vector<std::string>{"A", "B", "A (2)", "A (3)"}));
    EXPECT_EQ(model.GetPage(0), &a);
    EXPECT_EQ(a.GetItemCount(), 1u);

    // A page already in the model stays where it is.
    std::unique_ptr<CReportTypeData> same(model.GetPage(1));
    // same is a second owner of a page that the model already owns. AddPageObject has to see this
    // and release the pointer without destroying the page, or it would be deleted twice.
    EXPECT_EQ(&model.AddPageObject(std::move(same)), model.GetPage(1));
    EXPECT_EQ(model.GetPageCount(), 4u);

    model.RemovePage(model.GetPage(1));
    EXPECT_EQ(Titles(model), (std::vector<std::string>{"A", "A (2)", "A (3)"}));
    CReportTypeData stranger;
    model.RemovePage(&stranger);
    EXPECT_EQ(model.GetPageCount(), 3u);
    EXPECT_EQ(model.GetPage(3), nullptr);
}

// NextColumnId looks without taking: after 0, 1 and 3 the smallest gap is 2, and asking doesn't
// use it up. With 2 filled the next free id is 4. The second column with id 3 brings the count to
// 6.
TEST(ReportModel, NewColumnTakesTheSmallestFreeId)
{
    CReportModel model;
    EXPECT_EQ(model.NewColumn().GetId(), 0);
    model.NewColumn();
    model.AddColumn(3);
    EXPECT_EQ(model.NextColumnId(), 2);
    EXPECT_EQ(model.NewColumn().GetId(), 2);
    EXPECT_EQ(model.NewColumn().GetId(), 4);
    // An id of the caller's choice always makes a new column; lookup finds
    // the first.
    CDataSetColumn& first = *model.FindColumn(3);
    model.AddColumn(3);
    EXPECT_EQ(model.GetColumns().GetCount(), 6u);
    EXPECT_EQ(model.FindColumn(3), &first);
}

// SetDouble appends and returns the index where its values start: 0 for the first call, 3 for a
// call with nothing to add. SetDoubles replaces the content. Reading past the end, or asking an
// empty column for its minimum, gives 0 instead of failing.
TEST(DataSetColumn, ValuesCountsAndExtremes)
{
    CDataSetColumn column(5);
    EXPECT_EQ(column.GetMin(), 0.0);
    const double values[] = {3.0, -1.5, 7.25};
    EXPECT_EQ(column.SetDouble(values, 3), 0u);
    EXPECT_EQ(column.SetDouble(values, 0), 3u);
    EXPECT_EQ(column.GetCount(), 3u);
    EXPECT_EQ(column.GetMin(), -1.5);
    EXPECT_EQ(column.GetMax(), 7.25);
    EXPECT_EQ(column.GetValue(9), 0.0);
    column.SetDoubles(values, 1);
    EXPECT_EQ(column.GetCount(), 1u);
    // The first string turns the column into a text column and drops its number, so the count is 1
    // and not 2, and the maximum falls back to 0.
    column.AppendString(CStr(u"x"));
    EXPECT_TRUE(column.IsText());
    EXPECT_EQ(column.GetCount(), 1u);
    EXPECT_EQ(column.GetMax(), 0.0);
    EXPECT_TRUE(column.GetText(4).IsEmpty());
    column.Clear();
    EXPECT_EQ(column.GetType(), CDataSetColumn::kEmpty);
    EXPECT_EQ(column.GetCount(), 0u);
}

// ---- change notification --------------------------------------------------------------------------------

TEST(LinkBase, UpdateBracketDeliversEachCodeOnceInRecordedOrder)
{
    CReportTextData item;
    RecordingView<CReportDataItemBase> view;
    item.Attach(&view);
    EXPECT_EQ(view.GetLinked(), &item);

    // Brackets nest, and the codes are held until the outer EndUpdate. The repeated 4 is dropped,
    // and the rest goes out in the order of first arrival, 4 before 2, not sorted.
    item.BeginUpdate();
    item.BeginUpdate();
    item.Notify(4);
    item.Notify(4);
    item.Notify(2);
    item.EndUpdate();
    EXPECT_TRUE(view.codes.empty());
    item.EndUpdate();
    EXPECT_EQ(view.codes, (std::vector<std::int32_t>{4, 2}));

    // Outside a bracket a code goes at once; extra EndUpdate calls do no harm.
    item.EndUpdate();
    item.Notify(9);
    EXPECT_EQ(view.codes, (std::vector<std::int32_t>{4, 2, 9}));
}

// Code 0 swallows the other codes of the bracket wherever it stands, so the view gets a single 0.
// Without a 0 the codes are just freed of repeats.
TEST(LinkBase, CodeZeroStandsForEveryChange)
{
    struct Case {
        std::vector<std::int32_t> sent;
        std::vector<std::int32_t> delivered;
    };
    const Case cases[] = {
        {{0, 4, 2, 7}, {0}},
        {{4, 2, 0, 6}, {0}},
        {{6, 6, 4}, {6, 4}},
    };
    for (const Case& c : cases) {
        CReportTypeData page;
        RecordingView<CReportTypeData> view;
        page.Attach(&view);
        page.BeginUpdate();
        for (std::int32_t code : c.sent)
            page.Notify(code);
        page.EndUpdate();
        EXPECT_EQ(view.codes, c.delivered);
    }
}

// The pending 4 is thrown away when the bracket closes with no view attached. If it had been kept,
// the second, empty bracket would deliver it.
TEST(LinkBase, WithoutAViewNotificationsAreDropped)
{
    CReportTextData item;
    item.BeginUpdate();
    item.Notify(4);
    item.EndUpdate();
    RecordingView<CReportDataItemBase> view;
    item.Attach(&view);
    item.BeginUpdate();
    item.EndUpdate();
    EXPECT_TRUE(view.codes.empty());
}

// Item and view know each other, so whichever is destroyed first must take itself out of the
// other, or a dangling pointer would stay behind. First the item goes and the view's link becomes
// null; then shortLived goes and leaves the item with one view.
TEST(LinkBase, ViewsAreDetachedWhenEitherSideGoes)
{
    RecordingView<CReportDataItemBase> view;
    {
        CReportTextData item;
        item.Attach(&view);
        EXPECT_EQ(item.GetViewCount(), 1u);
        EXPECT_EQ(item.GetView(0), &view);
        EXPECT_EQ(item.GetView(1), nullptr);
    }
    EXPECT_EQ(view.GetLinked(), nullptr);

    CReportTextData item;
    {
        RecordingView<CReportDataItemBase> shortLived;
        item.Attach(&shortLived);
        item.Attach(&view);
    }
    EXPECT_EQ(item.GetViewCount(), 1u);
    item.Detach();
    EXPECT_EQ(item.GetViewCount(), 0u);
    EXPECT_EQ(view.GetLinked(), nullptr);
}

// Adding an item sends 0 once per item. An unknown kind such as 99 gives null and adds nothing, so
// callers with a kind of uncertain origin have to check the result of AddItem.
TEST(ReportPage, AddingAnItemSendsChangeZero)
{
    CReportTypeData page(CStr(u"P"));
    RecordingView<CReportTypeData> view;
    page.Attach(&view);
    CReportTextData& text = page.AddTextItem();
    CReportTableData& table = page.AddTableItem();
    EXPECT_EQ(view.codes, (std::vector<std::int32_t>{0, 0}));
    EXPECT_EQ(page.GetItem(0), &text);
    EXPECT_EQ(page.GetItem(1), &table);
    EXPECT_EQ(page.GetItems().begin()->key, text.GetName());
    EXPECT_EQ(page.AddItem(99), nullptr);
    EXPECT_EQ(page.GetItemCount(), 2u);
}

// ---- items: common part, links, rectangles --------------------------------------------------------------

TEST(ReportItem, NewItemDefaults)
{
    CReportTextData item;
    EXPECT_EQ(item.GetKind(), CReportDataItemBase::kText);
    EXPECT_EQ(item.GetFlags(), 0x0B);
    EXPECT_TRUE(item.HasNoLinks());
    EXPECT_EQ(item.GetFirstLinkState(), 4);
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(item.GetLinkTarget(slot), -1);
        EXPECT_EQ(item.GetLinkGap(slot), 0);
    }
    EXPECT_EQ(item.GetRect(), SReportRect{});
    EXPECT_EQ(U(item.GetName()), std::to_string(item.GetItemId()));
    CReportTableData table;
    EXPECT_EQ(table.GetFlags(), 0x19);   // bit 1 cleared, bit 4 set
    EXPECT_NE(table.GetItemId(), item.GetItemId());
    EXPECT_EQ(CReportDataItemBase::CreateItem(5), nullptr);
    EXPECT_EQ(CReportDataItemBase::CreateItem(0)->GetKind(), 0);
    EXPECT_EQ(CReportDataItemBase::CreateItem(1)->GetKind(), 1);
}

// 01 00 is 1 and 01 1D is 0x1D01 = 7425, both little-endian. The sum below holds for an item
// without links: each of the four slots takes 8 bytes and an empty name of 7, and a linked slot
// stores a real name there.
TEST(ReportItem, CommonPartBeginsWithOneThen7425)
{
    CReportTextData item;
    item.SetRect(SReportRect{75, 10, 775, 60}, false);
    std::ostringstream os(std::ios::out | std::ios::binary);
    item.WriteCommon(os);
    const std::string bytes = os.str();
    EXPECT_EQ(Hex(bytes.substr(0, 4)), "01 00 01 1D");
    // 4 + name + 16 + 1 + 4 + 4 + 4 * (8 + 7)
    EXPECT_EQ(bytes.size(), 4 + item.GetName().GetStreamSize() + 16 + 1 + 4 + 4 + 4 * (8 + 7));
}

// LinkTo writes both sides: slot 0 of the lower item names the one above, slot 1 of the upper item
// its follower. Just the view of the item being linked gets code 4; the back-reference changes
// without notice. Linking a to b as well would close a circle.
TEST(ReportItem, LinkToPlacesBelowAndNamesTheFirstFollower)
{
    CReportTextData a;
    CReportTextData b;
    CReportTextData c;
    RecordingView<CReportDataItemBase> viewA;
    RecordingView<CReportDataItemBase> viewB;
    a.Attach(&viewA);
    b.Attach(&viewB);

    b.LinkTo(&a, 6);
    EXPECT_EQ(b.GetLinkTarget(0), a.GetItemId());
    EXPECT_EQ(b.GetLinkGap(0), 6);
    EXPECT_EQ(b.GetLinkName(0), a.GetName());
    EXPECT_EQ(b.GetFirstLinkState(), 1);
    EXPECT_EQ(a.GetLinkTarget(1), b.GetItemId());
    EXPECT_EQ(a.GetLinkName(1), b.GetName());
    EXPECT_EQ(viewB.codes, (std::vector<std::int32_t>{4}));
    EXPECT_TRUE(viewA.codes.empty());

    // A linked below B, while B is already below A: nothing happens.
    a.LinkTo(&b, 6);
    EXPECT_EQ(a.GetLinkTarget(0), -1);
    EXPECT_TRUE(viewA.codes.empty());

    // C below A too: A's back-reference still names B.
    c.LinkTo(&a, 12);
    EXPECT_EQ(a.GetLinkTarget(1), b.GetItemId());
    EXPECT_EQ(c.GetLinkTarget(0), a.GetItemId());

    // No target, or itself: nothing.
    c.LinkTo(nullptr, 1);
    c.LinkTo(&c, 1);
    EXPECT_EQ(c.GetLinkTarget(0), a.GetItemId());

    c.ResetLinks();
    EXPECT_TRUE(c.HasNoLinks());
    EXPECT_EQ(c.GetFirstLinkState(), 4);
}

// Rectangles include both edges, so 30 to 129 is 100 wide and SetSize(100, 50) changes nothing. A
// width of 40 ends at 30 + 40 - 1 = 69. The codes are 3 for the rectangle, 1 for a move and 2 for
// a size; the last MoveTo passes false and is silent although the item moves.
TEST(ReportItem, RectangleOperationsNotifyOnlyOnChange)
{
    CReportTextData item;
    RecordingView<CReportDataItemBase> view;
    item.Attach(&view);
    item.SetRect(SReportRect{10, 20, 109, 69});
    item.SetRect(SReportRect{10, 20, 109, 69});
    item.MoveTo(10, 20);
    item.MoveTo(30, 25);
    EXPECT_EQ(item.GetRect(), (SReportRect{30, 25, 129, 74}));
    item.SetSize(100, 50);
    item.SetSize(40, 50);
    EXPECT_EQ(item.GetRect(), (SReportRect{30, 25, 69, 74}));
    item.MoveTo(0, 0, false);
    EXPECT_EQ(view.codes, (std::vector<std::int32_t>{3, 1, 2}));
    EXPECT_EQ(item.GetWidth(), 40);
    EXPECT_EQ(item.GetHeight(), 50);
}

// ---- the native report file -----------------------------------------------------------------------------

namespace {

// A model with two pages of text and table items linked one below the other.
void BuildSample(CReportModel& model)
{
    // Callers pass an empty model, since they count on the ids 0 for Pressure and 1 for Note. The
    // sample holds cases that a file could easily lose: letters outside ASCII, a face name longer
    // than its field, a not-a-number, a very small number and an empty text.
    model.SetTitle(CStr(u"Sample report"));
    CReportTypeData& first = model.AddPage(CStr(u"Isotherm"));
    CReportTextData& text = first.AddTextItem();
    text.SetCaptionText(CStr(u"Relative pressure p/p° in µmol"));
    text.SetRect(SReportRect{75, 0, 775, 25});
    ReportFont face;
    face.SetFont(CStr(u"A face name that is forty characters lon"), 20, 0);
    text.SetFontRecord(face);
    text.SetReportItemBit3(false);

    CReportTableData& table = first.AddTableItem();
    table.SetTitleText(CStr(u"Points"));
    table.SetRect(SReportRect{75, 40, 775, 300});
    table.LinkTo(&text, 6);
    CDataSetColumn& pressure = model.NewColumn();
    pressure.SetCaption(CStr(u"Pressure"));
    const double p[] = {0.05, 0.1, 0.2, std::numeric_limits<double>::quiet_NaN(), 1e-300};
    pressure.SetDouble(p, 5);
    CDataSetColumn& note = model.NewColumn();
    note.SetCaption(CStr(u"Note"));
    note.AppendString(CStr(u"first"));
    note.AppendString(CStr());
    STableColumnInfo& i0 = table.InsertColumnInfo(0, CStr(u"p (mmHg)"), &pressure);
    i0.SetAutoFormat(3, 1000.0, 0.001, 4);
    i0.SetJustifyRight();
    table.InsertColumnInfo(1, CStr(u"Note"), &note).m_nFormatKind = STableColumnInfo::kGeneral;
    table.SetBlockLayout(true);

    CReportTypeData& second = model.AddPage(CStr(u"Summary"));
    CReportTableData& other = second.AddTableItem();
    // The Note column is used by tables on both pages, so reading must bind both to one column
    // object. No column has the id 77 of the next info, which has to survive a save although
    // nothing is bound to it.
    other.InsertColumnInfo(0, CStr(u"again"), &note);
    other.InsertColumnInfo(1, CStr(u"unbound"), nullptr).m_nColumnId = 77;
    second.AddTextItem().LinkTo(&other, 12);
}

void ExpectSameItem(const CReportDataItemBase& a, const CReportDataItemBase& b)
{
    EXPECT_EQ(a.GetKind(), b.GetKind());
    EXPECT_EQ(a.GetName(), b.GetName());
    EXPECT_EQ(a.GetItemId(), b.GetItemId());
    EXPECT_EQ(a.GetRect(), b.GetRect());
    EXPECT_EQ(a.GetFlags(), b.GetFlags());
    EXPECT_EQ(a.GetFirstLinkState(), b.GetFirstLinkState());
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(a.GetLinkTarget(slot), b.GetLinkTarget(slot));
        EXPECT_EQ(a.GetLinkGap(slot), b.GetLinkGap(slot));
        EXPECT_EQ(a.GetLinkName(slot), b.GetLinkName(slot));
    }
}

} // namespace

TEST(ReportFile, ModelReadsBackWhole)
{
    CReportModel model;
    BuildSample(model);
    const std::string bytes = Written(model);

    CReportModel back;
    ASSERT_TRUE(ReadFrom(back, bytes));
    EXPECT_EQ(U(back.GetTitle()), "Sample report");
    EXPECT_EQ(Titles(back), (std::vector<std::string>{"Isotherm", "Summary"}));
    ASSERT_EQ(back.GetColumns().GetCount(), 2u);
    for (std::size_t p = 0; p < 2; ++p) {
        const CReportTypeData& a = *model.GetPage(p);
        const CReportTypeData& b = *back.GetPage(p);
        ASSERT_EQ(a.GetItemCount(), b.GetItemCount());
        auto ia = a.GetItems().begin();
        auto ib = b.GetItems().begin();
        for (; ia != a.GetItems().end(); ++ia, ++ib) {
            EXPECT_EQ(ia->key, ib->key);
            ExpectSameItem(*ia->item, *ib->item);
        }
    }

    const auto& text = static_cast<const CReportTextData&>(*back.GetPage(0)->GetItem(0));
    EXPECT_EQ(U(text.GetText()), "Relative pressure p/p° in µmol");
    EXPECT_EQ(U(text.GetFont().GetOwn().face), "A face name that is forty chara");
    EXPECT_EQ(text.GetFont().GetOwn().height, 20);

    const auto& table = static_cast<const CReportTableData&>(*back.GetPage(0)->GetItem(1));
    EXPECT_EQ(U(table.GetTitle()), "Points");
    EXPECT_EQ(table.GetTableFlags(), 0x1B);
    ASSERT_EQ(table.GetInfoCount(), 2u);
    const STableColumnInfo& p0 = *table.GetInfo(0);
    ASSERT_NE(p0.m_pColumn, nullptr);
    // The binding must lead to a column of the new model, found again by its id after reading, and
    // not to one of the model that was written.
    EXPECT_EQ(p0.m_pColumn, back.FindColumn(0));
    EXPECT_EQ(U(p0.m_strColumnName), "Pressure");
    EXPECT_EQ(p0.m_nFormatKind, STableColumnInfo::kAutomatic);
    EXPECT_EQ(p0.m_dUpperLimit, 1000.0);
    EXPECT_EQ(p0.m_dLowerLimit, 0.001);
    EXPECT_EQ(p0.m_nExponentDigits, 4);
    EXPECT_EQ(p0.GetJustify(), 2);
    const std::vector<double>& numbers = p0.m_pColumn->GetNumbers();
    ASSERT_EQ(numbers.size(), 5u);
    EXPECT_EQ(numbers[2], 0.2);
    // A not-a-number is unequal to itself, so EXPECT_EQ can't be used for it.
    EXPECT_TRUE(std::isnan(numbers[3]));
    EXPECT_EQ(numbers[4], 1e-300);
    EXPECT_EQ(table.GetInfo(1)->m_pColumn, back.FindColumn(1));
    EXPECT_EQ(table.GetInfo(1)->m_pColumn->GetTexts().size(), 2u);

    const auto& other = static_cast<const CReportTableData&>(*back.GetPage(1)->GetItem(0));
    EXPECT_EQ(other.GetInfo(0)->m_pColumn, back.FindColumn(1));
    EXPECT_EQ(other.GetInfo(1)->m_pColumn, nullptr);
    EXPECT_EQ(other.GetInfo(1)->m_nColumnId, 77);

    // Written again, the model gives the same bytes.
    EXPECT_EQ(Written(back), bytes);
}

TEST(ReportFile, FaceNameFieldIs32Bytes)
{
    CReportTextData text;
    ReportFont face;
    face.SetFont(CStr(u"0123456789012345678901234567890123456789"), 13, 0);
    text.SetFontRecord(face);
    const std::string record = rmtest::WrittenRecord(text);
    // The font block closes the record: 32 bytes of face, then height 13.
    const std::string block = record.substr(record.size() - 51);
    // Forty characters are given but 31 are stored, since the last of the 32 bytes is kept for the
    // closing zero.
    EXPECT_EQ(block.substr(0, 32), std::string("0123456789012345678901234567890") + '\0');
    EXPECT_EQ(Hex(block.substr(32, 4)), "0D 00 00 00");
}

TEST(ReportFile, ReadingRaisesTheItemIdCounterPastStoredIds)
{
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"P"));
    page.AddTextItem();
    std::string bytes = Written(model);
    // Put a large id into the stored item: it follows the name in the common part.
    const CReportDataItemBase& item = *page.GetItem(0);
    // The search string is the mark that opens the common part, and the model has one item, so the
    // first hit is the right one. Behind the name come 16 + 1 bytes and then the id. The loop
    // writes it low byte first: 1000000 = 0x0F4240 becomes 40 42 0F 00.
    const std::size_t idAt = bytes.find(std::string("\x01\x00\x01\x1D", 4)) + 4 + item.GetName().GetStreamSize() + 16 + 1;
    const std::int32_t nBig = 1000000;
    for (int i = 0; i < 4; ++i)
        bytes[idAt + i] = static_cast<char>((nBig >> (8 * i)) & 0xFF);
    CReportModel back;
    ASSERT_TRUE(ReadFrom(back, bytes));
    EXPECT_EQ(back.GetPage(0)->GetItem(0)->GetItemId(), nBig);
    CReportTextData fresh;
    // If the counter stayed behind, a new item could get the id of a loaded one, and links, which
    // store ids, would no longer name a single item.
    EXPECT_GT(fresh.GetItemId(), nBig);
}

namespace {

// Lays out a frame as the file stores it: tag, kind, payload size and 8 zero bytes, 16 bytes in
// all, then the payload. The size doesn't count the header. Another tag than 871 makes a frame
// that the reader must refuse.
std::string Frame(std::uint16_t kind, const std::string& payload, std::uint16_t tag = 871)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    NBinaryIO::WriteU16(os, tag);
    NBinaryIO::WriteU16(os, kind);
    NBinaryIO::WriteI32(os, static_cast<std::int32_t>(payload.size()));
    NBinaryIO::WriteZeros(os, 8);
    return os.str() + payload;
}

std::string Magic() { return std::string("\x0F\x07\x06\x03", 4); }

// Goes through a real column, so the record follows the writer's own layout. Give numbers or
// texts, not both: a string turns the column into a text column and its numbers are lost.
std::string ColumnRecord(std::int32_t id, const char16_t* caption, std::initializer_list<double> numbers,
                         std::initializer_list<const char16_t*> texts = {})
{
    CDataSetColumn column(id);
    column.SetCaption(CStr(caption));
    for (double v : numbers)
        column.AppendDouble(v);
    for (const char16_t* t : texts)
        column.AppendString(CStr(t));
    return rmtest::WrittenRecord(column);
}

} // namespace

// A repeated id changes the column that is there instead of adding another. The later caption
// wins; numbers are replaced, so 1, 2, 3 gives way to 9, 8, while texts are appended and a, b
// becomes a, b, c.
TEST(ReportFile, SameColumnIdTwiceMergesIntoOneColumn)
{
    const std::string bytes = Magic() + Frame(2, ColumnRecord(4, u"old", {1.0, 2.0, 3.0})) +
                              Frame(2, ColumnRecord(4, u"new", {9.0, 8.0})) +
                              Frame(2, ColumnRecord(6, u"t", {}, {u"a", u"b"})) +
                              Frame(2, ColumnRecord(6, u"t2", {}, {u"c"})) + Frame(4, std::string("\xE0\x01\0\0\0\0\0", 7));
    rmtest::SaveFuzzSeed(bytes);
    CReportModel model;
    ASSERT_TRUE(ReadFrom(model, bytes));
    ASSERT_EQ(model.GetColumns().GetCount(), 2u);
    const CDataSetColumn& numeric = *model.FindColumn(4);
    EXPECT_EQ(U(numeric.GetCaption()), "new");
    EXPECT_EQ(numeric.GetNumbers(), (std::vector<double>{9.0, 8.0}));
    const CDataSetColumn& text = *model.FindColumn(6);
    EXPECT_EQ(U(text.GetCaption()), "t2");
    ASSERT_EQ(text.GetTexts().size(), 3u);
    EXPECT_EQ(U(text.GetTexts()[2]), "c");
    EXPECT_EQ(model.GetColumns().begin()->key, 4u);
}

TEST(ReportFile, ForeignStreamLeavesTheModelAlone)
{
    CReportModel model;
    model.AddPage(CStr(u"kept"));
    EXPECT_FALSE(ReadFrom(model, "PK\x03\x04 not a report"));
    EXPECT_FALSE(ReadFrom(model, ""));
    EXPECT_EQ(Titles(model), (std::vector<std::string>{"kept"}));
}

TEST(ReportFile, DamageEndsReadingAndKeepsWhatCameBefore)
{
    CReportModel model;
    BuildSample(model);
    const std::string good = Written(model);
    const std::string page2Title = "Summary";

    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> titles;
        bool bComplete;
    };
    // The frames of the good file, in order.
    std::vector<std::string> frames;
    for (std::size_t at = 4; at + 16 <= good.size();) {
        std::int32_t n = 0;
        // The byte goes through unsigned char first; a plain char of 0x80 or more can be negative
        // and would fill the higher bytes with ones.
        for (int i = 0; i < 4; ++i)
            n |= static_cast<std::int32_t>(static_cast<unsigned char>(good[at + 4 + i])) << (8 * i);
        frames.push_back(good.substr(at, 16 + static_cast<std::size_t>(n)));
        at += 16 + static_cast<std::size_t>(n);
    }
    ASSERT_EQ(frames.size(), 5u);   // two columns, two pages, title
    // The four FF bytes make an item count of -1. The frame's size field covers just the first 4
    // bytes; the two strings and the count are added behind it.
    std::string negative = Frame(3, std::string("\x00\x1D\x10\x00", 4));
    negative += std::string("\xE0\x01\0\0\0\0\0", 7) + std::string("\xE0\x01\0\0\0\0\0", 7) + std::string("\xFF\xFF\xFF\xFF", 4);
    // The record claims 0x7FFFFFFF numbers, about 16 GiB as doubles, and brings none of them. The
    // reader mustn't set memory aside on the word of this count alone.
    std::string huge = Frame(2, std::string("\x07\x1D\x10\x00", 4) + std::string(4, '\0') +
                                    std::string("\xE0\x01\0\0\0\0\0", 7) + std::string("\x02\0\0\0", 4) +
                                    std::string("\xFF\xFF\xFF\x7F", 4));
    // bComplete is the reader's result, titles what it keeps. Reading stops at the first damage,
    // so a good page behind it is lost, but an unknown frame kind is stepped over by its size. A
    // page cut inside its first item is dropped, as Summary is at 200 bytes; one cut inside its
    // second item stays.
    const Case cases[] = {
        {"good", good, {"Isotherm", "Summary"}, true},
        {"bad tag", Magic() + frames[0] + frames[1] + Frame(3, "", 870) + frames[3], {}, false},
        {"unknown frame skipped", Magic() + Frame(9, "garbage!") + frames[0] + frames[1] + frames[2] + frames[4],
         {"Isotherm"}, true},
        {"negative item count", Magic() + negative + frames[2], {}, false},
        {"huge numeric count", Magic() + huge + frames[2], {}, false},
        {"truncated last page", Magic() + frames[0] + frames[1] + frames[2] + frames[3].substr(0, 200),
         {"Isotherm"}, false},
        {"page cut inside its second item", Magic() + frames[0] + frames[1] + frames[2].substr(0, frames[2].size() - 50),
         {"Isotherm"}, false},
        {"truncated header", Magic() + frames[0] + frames[1] + frames[2] + frames[4].substr(0, 10), {"Isotherm"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rmtest::SaveFuzzSeed(c.bytes);
        CReportModel back;
        EXPECT_EQ(ReadFrom(back, c.bytes), c.bComplete);
        EXPECT_EQ(Titles(back), c.titles);
    }
}

TEST(ReportFile, UnknownItemKindEndsReadingKeepingEarlierItems)
{
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"P"));
    page.AddTextItem().SetCaptionText(CStr(u"kept"));
    page.AddTextItem();
    model.AddPage(CStr(u"later"));
    std::string bytes = Written(model);
    // The second item's kind follows its key; the key is its name.
    const CStr& key = page.GetItem(1)->GetName();
    std::ostringstream os(std::ios::out | std::ios::binary);
    key.WriteBinary(os);
    // The key is sought together with a zero kind, which means text. The item's name inside its
    // record has the same bytes, but the key stands before the record, so the first hit is the
    // right one.
    const std::size_t at = bytes.find(os.str() + std::string("\0\0\0\0", 4));
    ASSERT_NE(at, std::string::npos);
    bytes[at + os.str().size()] = 9;   // a kind without a reader
    CReportModel back;
    EXPECT_FALSE(ReadFrom(back, bytes));
    ASSERT_EQ(Titles(back), (std::vector<std::string>{"P"}));
    ASSERT_EQ(back.GetPage(0)->GetItemCount(), 1u);
    EXPECT_EQ(U(static_cast<CReportTextData*>(back.GetPage(0)->GetItem(0))->GetText()), "kept");
}

TEST(ReportFile, EveryCutOfAGoodFileReadsWithoutHarm)
{
    CReportModel model;
    BuildSample(model);
    const std::string good = Written(model);
    for (std::size_t n = 0; n < good.size(); n += 3) {
        CReportModel back;
        // The result is ignored, since what counts is that reading ends without a crash at each
        // cut. Steps of 3 bytes shift the cuts against fields of 2, 4 and 8 bytes, so these are
        // cut at changing places.
        ReadFrom(back, good.substr(0, n));
        EXPECT_LE(back.GetPageCount(), 2u);
    }
}

// ---- saving and reopening report files ------------------------------------------------------------------

TEST(ReportFile, SaveAndLoadThroughTheFile)
{
    const std::filesystem::path folder = FreshFolder();
    const CStr path = CStr::FromUtf8((folder / "report.rep").string());
    CReportModel model;
    BuildSample(model);
    ASSERT_EQ(model.SaveToFile(path), 0);
    EXPECT_EQ(ReadFileText(folder / "report.rep"), Written(model));

    CReportModel back;
    ASSERT_EQ(back.LoadFromFile(path), 0);
    EXPECT_EQ(Titles(back), (std::vector<std::string>{"Isotherm", "Summary"}));
    CReportModel missing;
    // Saving and loading return 0 or an errno value, here ENOENT for a path that doesn't exist,
    // and the model stays empty.
    EXPECT_EQ(missing.LoadFromFile(CStr::FromUtf8((folder / "none.rep").string())), ENOENT);
    EXPECT_EQ(missing.GetPageCount(), 0u);
}

TEST(ReportFile, FailedSaveKeepsTheOldFile)
{
    const std::filesystem::path folder = FreshFolder();
    const std::filesystem::path file = folder / "report.rep";
    CReportModel old;
    old.AddPage(CStr(u"old"));
    ASSERT_EQ(old.SaveToFile(CStr::FromUtf8(file.string())), 0);
    const std::string oldBytes = ReadFileText(file);

    // A large report on a disk that takes no more than 4 KiB.
    CReportModel model;
    BuildSample(model);
    CDataSetColumn& big = model.NewColumn();
    // 20000 doubles take 160000 bytes, far more than the 4096 allowed below, so the save must fail
    // while writing.
    std::vector<double> values(20000, 1.5);
    big.SetDouble(values.data(), values.size());
    struct rlimit limit {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    // Going over the file size limit raises SIGXFSZ, whose default action ends the process. With
    // the signal ignored the write fails with EFBIG instead, which SaveToFile has to pass on.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = limit;
    // Just the soft limit is lowered. An ordinary process may raise it again up to the hard limit,
    // but couldn't undo a lowered hard limit.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const int error = model.SaveToFile(CStr::FromUtf8(file.string()));
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // Limit and signal handling hold for the whole process, so both are put back before the
    // checks, which may themselves write output.
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(ReadFileText(file), oldBytes);
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        entries.push_back(entry.path().filename().string());
    // The failed save may leave no half-written file beside the old one.
    EXPECT_EQ(entries, std::vector<std::string>{"report.rep"});
}

TEST(ReportFile, APictureItemReadsBackWithTheItemsAfterIt)
{
    const std::filesystem::path folder = FreshFolder();
    const CStr path = CStr::FromUtf8((folder / "picture.rep").string());
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr::FromUtf8("Header"));
    CReportDataItemBase* picture = page.AddItem(CReportDataItemBase::kImage);
    ASSERT_NE(picture, nullptr);
    const std::vector<unsigned char> bytes{1, 2, 3, 4, 5};
    // The text item follows the picture in the file, so the picture's record must be read to its
    // exact end. One byte too many or too few, and the next key would be read from the wrong
    // place.
    static_cast<CReportImageData*>(picture)->SetEmbedded(bytes);
    ASSERT_NE(page.AddItem(CReportDataItemBase::kText), nullptr);
    ASSERT_EQ(model.SaveToFile(path), 0);

    CReportModel back;
    ASSERT_EQ(back.LoadFromFile(path), 0);
    ASSERT_EQ(back.GetPageCount(), 1u);
    const CReportTypeData* read = back.GetPage(0);
    ASSERT_EQ(read->GetItemCount(), 2u);
    const auto* image = dynamic_cast<const CReportImageData*>(read->GetItem(0));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetEmbeddedData(), bytes);
    EXPECT_NE(dynamic_cast<const CReportTextData*>(read->GetItem(1)), nullptr);
}
