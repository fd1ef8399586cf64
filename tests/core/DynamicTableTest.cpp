/*
 * Checks the dynamic tables: how rows are edited, and how a table is written to a stream and read
 * back. The value tables have a default row, which answers reads past the end and fills new rows;
 * the pointer tables use null for new rows and may own their objects. Three stored forms are
 * compared byte by byte: plain records, row records after a reserved word, and pointer rows with a
 * marker. Damaged streams must fail without growing the table. SCountedParam counts live objects,
 * so that leaks and double deletes show as a wrong total.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/BinaryIO.h"
#include "core/DynamicTable.h"
#include "core/Str.h"
#include "support/TestSupport.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Write puts the version byte in front of what WriteData stores, so the result is the complete
// record.
Bytes WriteToBytes(CDataContainer& container)
{
    std::ostringstream os(std::ios::binary);
    EXPECT_NE(container.Write(os), 0);
    const std::string s = os.str();
    return Bytes(s.begin(), s.end());
}

std::istringstream StreamOf(const Bytes& bytes)
{
    return std::istringstream(std::string(bytes.begin(), bytes.end()), std::ios::binary);
}

// The low byte comes first, so 3 gives 03 00.
Bytes Le16(unsigned v) { return {static_cast<unsigned char>(v & 0xFF), static_cast<unsigned char>(v >> 8)}; }

// Uses the library's own double writer, so the comparisons below check the order of the records
// and not the coding of a double.
Bytes LeDouble(double d)
{
    std::ostringstream os(std::ios::binary);
    NBinaryIO::WriteDouble(os, d);
    const std::string s = os.str();
    return Bytes(s.begin(), s.end());
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A point as a record of its own (no version byte): two doubles.
struct SPoint : CBaseDataContainer {
    double x = 0;
    double y = 0;
    SPoint() = default;
    SPoint(double ax, double ay) : x(ax), y(ay) {}
    void SetDefaults() override { x = y = 0; }
    // Two doubles and no version byte.
    DWORD GetSize() const override { return 16; }
    WORD ReadData(std::istream& is) override
    {
        // The && stops at the first failure, so after a failed read x may already hold a new value
        // while y keeps the old one.
        return NBinaryIO::ReadDouble(is, x) && NBinaryIO::ReadDouble(is, y) ? 1 : 0;
    }
    WORD WriteData(std::ostream& os) override
    {
        return NBinaryIO::WriteDouble(os, x) && NBinaryIO::WriteDouble(os, y) ? 1 : 0;
    }
};

// A versioned record with a name: version byte, CStr record, u32 value.
struct SParam : CDataContainer {
    CStr name;
    DWORD value = 0;
    SParam() = default;
    SParam(const char16_t* n, DWORD v) : name(n), value(v) {}
    void SetDefaults() override
    {
        // These differ from the empty name and 0 of a new object, so a test can tell a row that
        // was reset from one that was just constructed.
        name = u"unset";
        value = 99;
    }
    // The leading 1 is the version byte. ReadData and WriteData below do not handle it; Read and
    // Write do.
    DWORD GetSize() const override { return 1 + name.GetStreamSize() + 4; }
    WORD ReadData(std::istream& is) override { return name.ReadBinary(is) && NBinaryIO::ReadU32(is, value) ? 1 : 0; }
    WORD WriteData(std::ostream& os) override { return name.WriteBinary(os) && NBinaryIO::WriteU32(os, value) ? 1 : 0; }
};

// A row of numbers stored in the plain form through its own record.
struct SRange {
    short low = 0;
    int high = 0;
};

} // namespace

// A specialization has to stand in the namespace of its template, so it is outside the unnamed
// one, and before the first table of SRange is used.
template <>
struct TablePlainRecord<SRange> {
    static constexpr bool Defined = true;
    // Two bytes for low and four for high, without the padding the struct may have in memory. It
    // must agree with what Write puts out, as the table's GetSize is reckoned from it.
    static constexpr std::size_t Size = 6;
    static bool Write(std::ostream& os, const SRange& r)
    {
        return NBinaryIO::WriteI16(os, r.low) && NBinaryIO::WriteI32(os, r.high);
    }
    static bool Read(std::istream& is, SRange& r)
    {
        return NBinaryIO::ReadI16(is, r.low) && NBinaryIO::ReadI32(is, r.high);
    }
};

// ---- editing -----------------------------------------------------------------

TEST(DynamicTableBase, ReadsPastTheEndGiveTheDefaultRow)
{
    TDynamicTableBase<SPoint> points;
    EXPECT_EQ(points.GetCount(), 0);
    // The index one past the last row is accepted and gives the default row.
    EXPECT_EQ(points.GetAt(points.GetCount()).x, 0.0);
    EXPECT_EQ(points.GetAt(0).y, 0.0);

    TDynamicTableBase<int> table;
    table.SetDefault(-1);
    table.Append(5);
    EXPECT_EQ(table.GetAt(0), 5);
    EXPECT_EQ(table.GetAt(1), -1);
    int wide = 0x10000;
    // 0x10000 has 17 bits, and the low 16 are all 0.
    EXPECT_EQ(table.GetAt(wide), 5);    // cut to its low 16 bits: row 0
    table.GetAt(1) = 8;                 // a write past the end changes the default row
    EXPECT_EQ(table.GetDefault(), 8);
    EXPECT_EQ(table.GetCount(), 1);
}

// g++ 12 at -O2, inlining the inserts below after it has seen the table
// emptied (SetSize(0)), takes the standard library's move of the rows behind
// the insert for one of some 2^64 bytes and warns of an overflow that no run
// can reach: a false warning of that compiler at that optimization (clang
// does not give it), silenced for this test alone.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#endif
TEST(DynamicTableBase, InsertDeleteAndSetSize)
{
    TDynamicTableBase<int> t;
    t.SetDefault(7);
    EXPECT_TRUE(t.Insert(1, 0));
    EXPECT_TRUE(t.Insert(3, t.GetCount()));            // appends
    EXPECT_TRUE(t.Insert(2, 1));
    // Positions from 0 up to the count are accepted; one beyond that is not.
    EXPECT_FALSE(t.Insert(9, t.GetCount() + 1));       // refused, nothing changes
    ASSERT_EQ(t.GetCount(), 3);
    EXPECT_EQ(std::vector<int>(t.begin(), t.end()), (std::vector<int>{1, 2, 3}));

    EXPECT_FALSE(t.Delete(t.GetCount()));
    EXPECT_TRUE(t.Delete(t.GetCount() - 1));           // the last row
    EXPECT_EQ(std::vector<int>(t.begin(), t.end()), (std::vector<int>{1, 2}));

    EXPECT_EQ(t.SetSize(5), 5);
    // The new rows are copies of the default row, 7.
    EXPECT_EQ(std::vector<int>(t.begin(), t.end()), (std::vector<int>{1, 2, 7, 7, 7}));
    EXPECT_EQ(t.SetSize(0), 0);
    EXPECT_EQ(t.GetDefault(), 7);

    // Inserting a row of the table itself copies it safely.
    t.Append(4);
    t.Insert(t.GetAt(0), 0);
    EXPECT_EQ(std::vector<int>(t.begin(), t.end()), (std::vector<int>{4, 4}));
}
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#pragma GCC diagnostic pop
#endif

TEST(DynamicTableBase, HoldsAtMost65535Rows)
{
    TDynamicTableBase<BYTE> t;
    // 65535 is the largest count the 16-bit count field can hold. One more row is refused, so the
    // count cannot wrap round to 0.
    EXPECT_EQ(t.SetSize(0xFFFF), 0xFFFF);
    EXPECT_FALSE(t.Append(1));
    EXPECT_FALSE(t.Insert(1, 0));
    EXPECT_EQ(t.GetCount(), 0xFFFF);
}

TEST(DynamicTableBase, FixedTableKeepsItsRows)
{
    // The row count 3 in the type makes the table fixed: it starts with three rows and turns down
    // whatever would change their number.
    TDynamicTableDC<SParam, 3, false> params;
    EXPECT_EQ(params.GetCount(), 3);
    EXPECT_FALSE(params.Insert(SParam(u"x", 1), 0));
    EXPECT_FALSE(params.Append(SParam(u"x", 1)));
    EXPECT_FALSE(params.Delete(0));
    params.RemoveAll();
    EXPECT_EQ(params.GetCount(), 3);
    // SetSize returns the count the table really has, so a refused change shows as 3.
    EXPECT_EQ(params.SetSize(4), 3);
    EXPECT_EQ(params.SetSize(0), 3);
    EXPECT_EQ(params.SetSize(3), 3);
}

TEST(DynamicTableBase, AssignKeepsTheDefaultRowCopyTakesIt)
{
    TDynamicTable<int> source;
    source.SetDefault(5);
    source.Append(1);
    source.Append(2);

    TDynamicTable<int> target;
    target.SetDefault(9);
    target.Append(3);
    // The rows 1 and 2 replace the 3, but the target keeps its own default row 9.
    target = source;
    EXPECT_EQ(target.GetCount(), 2);
    EXPECT_EQ(target.GetAt(1), 2);
    EXPECT_EQ(target.GetDefault(), 9);
    const auto& self = target;
    target = self;   // self-assignment changes nothing
    EXPECT_EQ(target.GetCount(), 2);

    TDynamicTable<int> copy(source);
    // Unlike assignment, copy construction takes the default row as well.
    EXPECT_EQ(copy.GetDefault(), 5);
    EXPECT_EQ(copy.GetCount(), 2);
}

// ---- the plain stored form -------------------------------------------------

TEST(DynamicTable, ThreeDoublesTake35BytesAndRoundTrip)
{
    TDynamicTable<double> table;
    table.SetDefault(-1.5);
    table.Append(1.0);
    table.Append(2.5);
    table.Append(1e300);
    // One version byte, two for the count and four doubles of 8 bytes, the default row being
    // stored with the three rows: 1 + 2 + 32.
    EXPECT_EQ(table.GetSize(), 35u);

    const Bytes bytes = WriteToBytes(table);
    const Bytes expected = Concat({{0x01}, Le16(3), LeDouble(-1.5), LeDouble(1.0), LeDouble(2.5), LeDouble(1e300)});
    EXPECT_EQ(halden::test::HexBytes(bytes), halden::test::HexBytes(expected));

    TDynamicTable<double> back;
    // The row already there must be replaced, not added to.
    back.Append(42.0);
    auto is = StreamOf(bytes);
    EXPECT_NE(back.Read(is), 0);
    EXPECT_EQ(back.GetVersion(), 1);
    ASSERT_EQ(back.GetCount(), 3);
    EXPECT_EQ(back.GetDefault(), -1.5);
    EXPECT_EQ(back.GetAt(0), 1.0);
    EXPECT_EQ(back.GetAt(1), 2.5);
    EXPECT_EQ(back.GetAt(2), 1e300);
    EXPECT_EQ(back.GetAt(3), -1.5);
}

TEST(DynamicTable, StoredCountZeroEmptiesTheTableAndReplacesTheDefault)
{
    TDynamicTable<double> table;
    table.Append(1.0);
    table.Append(2.0);
    // The default row follows the count even when no rows do.
    auto is = StreamOf(Concat({{0x01}, Le16(0), LeDouble(4.25)}));
    EXPECT_NE(table.Read(is), 0);
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(table.GetDefault(), 4.25);
}

TEST(DynamicTable, RowRecordsOfTheirOwnInThePlainForm)
{
    TDynamicTable<SRange> table;
    table.Append({-2, 70000});
    // The version byte, the count and two records of six bytes, the default row and the one
    // appended.
    EXPECT_EQ(table.GetSize(), 1u + 2 + 6 * 2);
    const Bytes bytes = WriteToBytes(table);
    // After the version and the count come six zero bytes for the default row. FE FF is -2, and 70
    // 11 01 00 is 0x00011170, or 70000.
    EXPECT_EQ(halden::test::HexBytes(bytes),
              "01 01 00 00 00 00 00 00 00 FE FF 70 11 01 00");
    TDynamicTable<SRange> back;
    auto is = StreamOf(bytes);
    ASSERT_NE(back.Read(is), 0);
    EXPECT_EQ(back.GetAt(0).low, -2);
    EXPECT_EQ(back.GetAt(0).high, 70000);
}

TEST(DynamicTable, DamagedCountsFailBeforeTheTableGrows)
{
    // Counts that promise more rows than the stream holds; the table keeps
    // its rows (reset to the default row by the failed read).
    struct SCase {
        const char* what;
        Bytes bytes;
    };
    const SCase cases[] = {
        {"count 0xFFFF, no rows", Concat({{0x01}, Le16(0xFFFF), LeDouble(0)})},
        {"count 3, two rows", Concat({{0x01}, Le16(3), LeDouble(0), LeDouble(1), LeDouble(2)})},
        {"count without default row", Concat({{0x01}, Le16(1)})},
        {"half a count", Bytes{0x01, 0x05}},
    };
    for (const SCase& c : cases) {
        TDynamicTable<double> table;
        table.SetDefault(3.0);
        table.Append(1.0);
        auto is = StreamOf(c.bytes);
        EXPECT_EQ(table.Read(is), 0) << c.what;
        EXPECT_EQ(table.GetCount(), 1) << c.what;
        // The row was 1.0 and now holds the table's own default. The 0 that the first two streams
        // carry as default row is not taken over.
        EXPECT_EQ(table.GetAt(0), 3.0) << c.what;
        EXPECT_EQ(table.GetDefault(), 3.0) << c.what;
    }
}

TEST(DynamicTable, FixedTableReadsItsOwnCountOfRecords)
{
    TDynamicTable<int, 3> table;
    EXPECT_EQ(table.GetCount(), 3);
    // Stored count 1, yet three records follow the default row.
    Bytes bytes = Concat({{0x01}, Le16(1), {9, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}});
    auto is = StreamOf(bytes);
    ASSERT_NE(table.Read(is), 0);
    EXPECT_EQ(table.GetCount(), 3);
    EXPECT_EQ(table.GetAt(2), 3);
    EXPECT_EQ(table.GetDefault(), 9);
}

TEST(DynamicTable, NewerVersionIsRefused)
{
    TDynamicTable<double> table;
    table.Append(1.0);
    auto is = StreamOf(Concat({{0x02}, Le16(0), LeDouble(4.25)}));
    EXPECT_EQ(table.Read(is), 0);
    // The stored count 0 is not applied, so the table still has its row.
    EXPECT_EQ(table.GetCount(), 1);
}

TEST(DynamicTable, RowsWithoutAPlainRecordAreKeptInMemoryOnly)
{
    TDynamicTable<CStr> names;
    names.Append(CStr(u"N2"));
    // CStr has no plain record, so the size covers just the version byte.
    EXPECT_EQ(names.GetSize(), 1u);
    std::ostringstream os(std::ios::binary);
    // The write fails after the version byte has gone out, which is why the stream then holds one
    // byte.
    EXPECT_EQ(names.Write(os), 0);
    EXPECT_EQ(os.str().size(), names.GetSize());
    auto is = StreamOf(Concat({{0x01}, Le16(0)}));
    EXPECT_EQ(names.Read(is), 0);
    EXPECT_EQ(names.GetCount(), 1);
}

TEST(DynamicTable, SnapshotRestoresRows)
{
    TDynamicTable<double> table;
    table.Append(1.0);
    table.PushSnapshot();
    table.Append(2.0);
    // Changes a row in place, so the restore has to bring back values as well as the count.
    table.GetAt(0) = 5.0;
    table.RestoreSnapshot();
    ASSERT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table.GetAt(0), 1.0);
    table.DropSnapshot();
}

// ---- the records form ------------------------------------------------------

TEST(DynamicTableDC, WritesRowRecordsWithAReservedWord)
{
    TDynamicTableDC<SPoint> points;
    points.Append(SPoint(1, 2));
    points.SetDefault(SPoint(-1, -1));
    // The version byte, four bytes for the count and the reserved word, then 16 each for the
    // default row and the one row.
    EXPECT_EQ(points.GetSize(), 1u + 4 + 16 + 16);
    const Bytes bytes = WriteToBytes(points);
    EXPECT_EQ(bytes.size(), points.GetSize());
    // 01 is the version, 01 00 the count and 00 00 the reserved word.
    EXPECT_EQ(halden::test::HexBytes(Bytes(bytes.begin(), bytes.begin() + 5)), "01 01 00 00 00");

    // Whatever word stands after the count is skipped.
    Bytes damaged = bytes;
    damaged[3] = 0xAB;
    damaged[4] = 0xCD;
    TDynamicTableDC<SPoint> back;
    auto is = StreamOf(damaged);
    ASSERT_NE(back.Read(is), 0);
    ASSERT_EQ(back.GetCount(), 1);
    EXPECT_EQ(back.GetAt(0).y, 2.0);
    EXPECT_EQ(back.GetDefault().x, -1.0);
}

TEST(DynamicTableDC, VersionedRowsRoundTripAndAFailedRowResetsEveryRow)
{
    TDynamicTableDC<SParam, 0, false> params;
    // Default construction put every row (none yet) to its defaults; the
    // default row is value-initialised.
    params.Append(SParam(u"alpha", 1));
    params.Append(SParam(u"beta", 2));
    // A stored name takes 7 bytes, two for each character and two more: 19 for "alpha" and 17 for
    // "beta". With its version byte and the four-byte value, a row comes to 24 or 22 bytes.
    EXPECT_EQ(params.GetSize(), 1u + 4 + params.GetDefault().GetSize() + 1 + (7 + 12) + 4 + 1 + (7 + 10) + 4);
    const Bytes bytes = WriteToBytes(params);
    EXPECT_EQ(bytes.size(), params.GetSize());

    TDynamicTableDC<SParam, 0, false> back;
    auto is = StreamOf(bytes);
    ASSERT_NE(back.Read(is), 0);
    ASSERT_EQ(back.GetCount(), 2);
    EXPECT_TRUE(back.GetAt(1).name == CStr(u"beta"));
    EXPECT_EQ(back.GetAt(1).value, 2u);

    // Cut inside the second row: the read fails, the count is kept and every
    // row goes to its own defaults.
    Bytes cut(bytes.begin(), bytes.end() - 3);
    TDynamicTableDC<SParam, 0, false> partial;
    auto is2 = StreamOf(cut);
    EXPECT_EQ(partial.Read(is2), 0);
    ASSERT_EQ(partial.GetCount(), 2);
    EXPECT_TRUE(partial.GetAt(0).name == CStr(u"unset"));
    EXPECT_EQ(partial.GetAt(1).value, 99u);
}

TEST(DynamicTableDC, DamagedCountFailsBeforeTheTableGrows)
{
    TDynamicTableDC<SPoint> points;
    // The default row is complete, but none of the 65535 promised rows of 16 bytes follows it.
    auto is = StreamOf(Concat({{0x01}, Le16(0xFFFF), Le16(0), LeDouble(0), LeDouble(0)}));
    EXPECT_EQ(points.Read(is), 0);
    EXPECT_EQ(points.GetCount(), 0);
}

// ---- pointer tables ----------------------------------------------------------

namespace {

// The number of SCountedParam objects alive. Each test that checks it sets it to 0 first.
int g_liveParams = 0;

// Both constructors count up and the destructor counts down. The implicit copy constructor does
// not count, so the objects must be made with these two for the total to hold.
struct SCountedParam : SParam {
    SCountedParam() { ++g_liveParams; }
    SCountedParam(const char16_t* n, DWORD v) : SParam(n, v) { ++g_liveParams; }
    ~SCountedParam() override { --g_liveParams; }
};

class CParamPtrTable : public TDynamicPtrTable<SCountedParam> {
public:
    explicit CParamPtrTable(bool owns) : TDynamicPtrTable<SCountedParam>(owns) {}
    // Supplies the objects for stored rows that are not null; the table takes them over.
    SCountedParam* CreateRow() override { return new SCountedParam(); }
};

} // namespace

TEST(DynamicPtrTable, NullRowsWriteTheMarkerOneAndReadBackNull)
{
    g_liveParams = 0;
    {
        CParamPtrTable table(true);
        table.Append(new SCountedParam(u"a", 1));
        table.Append(nullptr);
        table.Append(new SCountedParam(u"c", 3));
        // This form stores no default row. A row that is not null takes a two-byte marker and its
        // record, 18 bytes here, and a null row the marker alone, so the total is 41.
        EXPECT_EQ(table.GetSize(), 1u + 2 + (2 + 1 + 11 + 4) + 2 + (2 + 1 + 11 + 4));
        const Bytes bytes = WriteToBytes(table);
        EXPECT_EQ(bytes.size(), table.GetSize());
        // The version, the count 3 and the marker 0 of a row that holds an object.
        EXPECT_EQ(halden::test::HexBytes(Bytes(bytes.begin(), bytes.begin() + 5)), "01 03 00 00 00");
        // The second row begins at 21, after three bytes of head and 18 of the first row. Its
        // marker 1 stands for null, and the marker 0 of the third row follows directly.
        EXPECT_EQ(halden::test::HexBytes(Bytes(bytes.begin() + 21, bytes.begin() + 25)), "01 00 00 00");

        CParamPtrTable back(true);
        back.Append(new SCountedParam(u"old", 0));
        back.Append(new SCountedParam(u"gone", 0));   // its row is read as null
        auto is = StreamOf(bytes);
        ASSERT_NE(back.Read(is), 0);
        ASSERT_EQ(back.GetCount(), 3);
        EXPECT_TRUE(back.GetAt(0)->name == CStr(u"a"));
        EXPECT_EQ(back.GetAt(1), nullptr);
        EXPECT_EQ(back.GetAt(2)->value, 3u);
        // Two objects in each table: nothing is left of "gone", nor a second object for row 0.
        EXPECT_EQ(g_liveParams, 4);
    }
    EXPECT_EQ(g_liveParams, 0);
}

TEST(DynamicPtrTable, TableThatDoesNotOwnRefusesToRead)
{
    g_liveParams = 0;
    // Lives on the stack, so the table must not delete it; hence a table that does not own.
    SCountedParam kept(u"kept", 5);
    CParamPtrTable table(false);
    table.Append(&kept);
    std::istringstream empty;
    // Called directly, past the version byte. The refusal leaves both the pointer and the object
    // it points to unchanged.
    EXPECT_EQ(table.ReadData(empty), 0);
    ASSERT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table.GetAt(0), &kept);
    EXPECT_TRUE(kept.name == CStr(u"kept"));
}

TEST(DynamicPtrTable, AssignBetweenOwningTablesLeavesTheTarget)
{
    g_liveParams = 0;
    {
        CParamPtrTable source(true), target(true), shared(false);
        source.Append(new SCountedParam(u"s", 1));
        target.Append(new SCountedParam(u"t", 2));
        // Had the pointers been copied, both tables would delete the same object, so the target
        // keeps its own row.
        target = source;
        ASSERT_EQ(target.GetCount(), 1);
        EXPECT_TRUE(target.GetAt(0)->name == CStr(u"t"));
        shared = source;   // a table that does not own copies the pointers
        EXPECT_EQ(shared.GetAt(0), source.GetAt(0));
        // Empty for the same reason: an object can have only one owner.
        CParamPtrTable copy(source);   // a copy of an owning table starts empty
        EXPECT_EQ(copy.GetCount(), 0);
    }
    EXPECT_EQ(g_liveParams, 0);
}

TEST(DynamicPtrTable, OwnedObjectsGoWithTheirRows)
{
    g_liveParams = 0;
    CParamPtrTable table(true);
    for (int i = 0; i < 4; ++i)
        table.Append(new SCountedParam(u"x", i));
    EXPECT_TRUE(table.Delete(0));
    EXPECT_EQ(g_liveParams, 3);
    EXPECT_EQ(table.SetSize(1), 1);
    // Shrinking deletes the objects of the rows cut off.
    EXPECT_EQ(g_liveParams, 1);
    EXPECT_EQ(table.SetSize(3), 3);
    // Rows gained by growing hold null, so code that walks the table has to expect it.
    EXPECT_EQ(table.GetAt(2), nullptr);
    SCountedParam* fresh = new SCountedParam(u"y", 7);
    EXPECT_EQ(table.SetAt(0, fresh), fresh);
    // SetAt deleted the object it replaced, so the total stays at 1.
    EXPECT_EQ(g_liveParams, 1);
    SCountedParam* outside = new SCountedParam(u"z", 8);
    EXPECT_EQ(table.SetAt(9, outside), nullptr);   // out of range: nothing stored
    // A refused object still belongs to the caller.
    delete outside;
    // Reaches the object in row 0 and has to pass over the null rows 1 and 2.
    table.SetDefaults();
    EXPECT_EQ(fresh->value, 99u);
    table.RemoveAll();
    EXPECT_EQ(g_liveParams, 0);
    EXPECT_EQ(table.GetCount(), 0);
}

TEST(DynamicPtrTable, DamagedCountFailsBeforeTheTableGrows)
{
    CParamPtrTable table(true);
    // Promises 65535 rows but holds the marker of a single null row.
    auto is = StreamOf(Concat({{0x01}, Le16(0xFFFF), Le16(1)}));
    EXPECT_EQ(table.Read(is), 0);
    EXPECT_EQ(table.GetCount(), 0);
}

TEST(PtrTableTest, OwningTableDeletesAndCopiesNothing)
{
    g_liveParams = 0;
    {
        PtrTable<SCountedParam> owning(true);
        owning.Append(new SCountedParam(u"a", 1));
        owning.Append(new SCountedParam(u"b", 2));
        owning.Append(new SCountedParam(u"c", 3));
        EXPECT_TRUE(owning.Delete(1));
        EXPECT_EQ(g_liveParams, 2);
        owning.SetSize(1);
        EXPECT_EQ(g_liveParams, 1);
        // The row gained is null; no object is made for it.
        owning.SetSize(2);
        EXPECT_EQ(owning.GetAt(1), nullptr);

        PtrTable<SCountedParam> view(false);
        view = owning;
        // Even a table that does not own takes no pointers by assignment here, unlike
        // TDynamicPtrTable above.
        EXPECT_EQ(view.GetCount(), 0);
        view.Append(owning.GetAt(0));
        view.RemoveAll();
        // Emptying the view does not delete the object, which still belongs to the owning table.
        EXPECT_EQ(g_liveParams, 1);
    }
    EXPECT_EQ(g_liveParams, 0);
}
