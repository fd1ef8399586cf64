/*
 * Checks the numeric arrays, matrices and byte arrays: which resizes keep values, that copies own
 * their storage, and how the binary records are laid out and read back. Arrays and matrices are
 * filled by index, written to a string stream and compared with bytes built by hand or by
 * FieldByField. The same bytes are then read into a second object. Damaged records go into objects
 * that already hold values, because a failed read must leave these as they were. The bulk tests
 * repeat this for large sizes and for a stream that cannot seek, comparing bits rather than
 * numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <limits>
#include <string>
#include <vector>

#include "core/BinaryIO.h"

#include "NumTestUtil.h"
#include "numerics/DoubleArray.h"
#include "support/TestSupport.h"

using numtest::Bytes;

namespace {

TEST(SDoubleArrayTest, ResizeKeepsValuesOnlyWhenCapacitySuffices)
{
    SDoubleArray a(4);
    for (DWORD i = 0; i < 4; ++i)
        a[i] = i + 1.0;
    // The address is kept so that the next resize can be shown to reuse the block and not merely
    // to copy the values into another one.
    const double* storage = a.GetData();

    a.ResizeKeep(2);   // capacity suffices: same storage, same values
    EXPECT_EQ(a.GetCount(), 2u);
    EXPECT_EQ(a.GetCapacity(), 4u);
    EXPECT_EQ(a.GetData(), storage);
    // Going back to 4 writes nothing: the element with index 3 left the count but not the storage,
    // so it still reads 3 + 1.0 = 4.0.
    a.ResizeKeep(4);
    EXPECT_EQ(a[3], 4.0);

    // Only count and capacity are checked after growing. Values are kept only while the capacity
    // suffices, so a caller must refill the array here.
    a.ResizeKeep(8);   // grows: new storage, capacity 8
    EXPECT_EQ(a.GetCount(), 8u);
    EXPECT_EQ(a.GetCapacity(), 8u);

    a.Clear();
    EXPECT_EQ(a.GetCount(), 0u);
    EXPECT_EQ(a.GetCapacity(), 0u);
    EXPECT_EQ(a.GetData(), nullptr);
}

TEST(SDoubleArrayTest, CopyAssignScale)
{
    SDoubleArray a(3);
    a[0] = 1;
    a[1] = 2;
    a[2] = 3;
    SDoubleArray b(a);
    // Scaling the copy gives 3 * 2 = 6 in b while a stays at 3, which fails if both share one
    // block.
    b.Scale(2);
    EXPECT_EQ(a[2], 3.0);
    EXPECT_EQ(b[2], 6.0);
    SDoubleArray c;
    c.Assign(b);
    EXPECT_EQ(c.GetCount(), 3u);
    EXPECT_EQ(c[0], 2.0);
    // The reference names c itself. An assignment that released the target before copying would
    // lose the 4.0 (2 * 2) read back below.
    const auto& self = c;
    c = self;   // self-assignment keeps the values
    EXPECT_EQ(c[1], 4.0);
    SDoubleArray d(std::move(c));
    EXPECT_EQ(d.GetCount(), 3u);
    // The move must also reset the source's count; otherwise c would still claim three values it
    // no longer owns.
    EXPECT_EQ(c.GetCount(), 0u);
}

TEST(SDoubleArrayTest, RecordLayoutAndRoundTrip)
{
    SDoubleArray a(2);
    a[0] = 1.0;
    a[1] = -2.0;
    std::ostringstream os;
    ASSERT_TRUE(a.WriteData(os));
    // A 32-bit count comes first, then 8 bytes per value, lowest byte first. 1.0 is
    // 0x3FF0000000000000 and -2.0 is 0xC000000000000000, so their sign and exponent bytes end each
    // group. The total is 4 + 2 * 8 = 20 bytes, which GetSize must report too.
    const std::string expected = Bytes({0x02, 0, 0, 0,
                                        0, 0, 0, 0, 0, 0, 0xF0, 0x3F,
                                        0, 0, 0, 0, 0, 0, 0x00, 0xC0});
    EXPECT_EQ(halden::test::HexBytes(os.str()), halden::test::HexBytes(expected));
    EXPECT_EQ(a.GetSize(), os.str().size());

    std::istringstream is(os.str());
    SDoubleArray b;
    EXPECT_TRUE(b.ReadData(is));
    ASSERT_EQ(b.GetCount(), 2u);
    EXPECT_EQ(b[1], -2.0);
}

TEST(SDoubleArrayTest, DamagedCountsFailWithoutChangingTheArray)
{
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The third record announces 10,000,000 values but has three bytes after the count, less than
    // one double. The last one ends after two of the four count bytes.
    const Case cases[] = {
        {"count above the limit", Bytes({0x81, 0x96, 0x98, 0x00})},   // 10,000,001
        {"count of 0xFFFFFFFF", Bytes({0xFF, 0xFF, 0xFF, 0xFF})},
        {"limit count on a short record", Bytes({0x80, 0x96, 0x98, 0x00, 1, 2, 3})},
        {"short count", Bytes({0x01, 0x00})},
    };
    for (const Case& c : cases) {
        SDoubleArray a(1);
        a[0] = 7.0;
        std::istringstream is(c.bytes);
        EXPECT_FALSE(a.ReadData(is)) << c.name;
        // The failure has to show on the stream as well as in the return value, so code reading
        // several records in a row can test either.
        EXPECT_TRUE(is.fail()) << c.name;
        // The count is asserted first, so that a[0] is not read from an array the failed read has
        // emptied.
        ASSERT_EQ(a.GetCount(), 1u) << c.name;
        EXPECT_EQ(a[0], 7.0) << c.name;
    }
}

TEST(DoubleMatrixTest, ResizeKeepsRowsWhereCapacitySuffices)
{
    DoubleMatrix m(2, 3);
    EXPECT_EQ(m.GetRows(), 2u);
    EXPECT_EQ(m.GetColumns(), 3u);
    m(1, 2) = 5.0;
    // Dropping to one row and returning to two must not rebuild the second row: its 5.0 is read
    // again without being written.
    m.Resize(1, 3);
    m.Resize(2, 3);
    EXPECT_EQ(m(1, 2), 5.0);   // row storage and row capacity suffice
    m.Resize(2, 2);
    EXPECT_EQ(m.GetRow(1).GetCount(), 2u);
    // Four rows are more than the matrix has had so far. The added rows must take the current
    // width of 2, just like those already there.
    m.Resize(4, 2);
    EXPECT_EQ(m.GetRows(), 4u);
    for (DWORD i = 0; i < 4; ++i)
        EXPECT_EQ(m.GetRow(i).GetCount(), 2u);
    m.Clear();
    EXPECT_EQ(m.GetRows(), 0u);
    EXPECT_EQ(m.GetColumns(), 0u);
}

TEST(DoubleMatrixTest, AssignAndMultiply)
{
    DoubleMatrix m(2, 2);
    m(0, 0) = 1;
    m(0, 1) = 2;
    m(1, 0) = 3;
    m(1, 1) = 4;
    DoubleMatrix copy;
    // The copy is taken before m(0, 0) becomes 100, and the product uses the copy: 1 * 1 + 2 * -1
    // = -1 and 3 * 1 + 4 * -1 = -1. Shared rows would give 98 for the first.
    copy.Assign(m);
    m(0, 0) = 100;
    SDoubleArray v(2);
    v[0] = 1;
    v[1] = -1;
    SDoubleArray out;
    MultiplyMatrixVector(out, copy, v);
    ASSERT_EQ(out.GetCount(), 2u);
    EXPECT_EQ(out[0], -1.0);
    EXPECT_EQ(out[1], -1.0);
}

TEST(DoubleMatrixTest, AVectorShorterThanARowGivesZeros)
{
    DoubleMatrix m(3, 4);
    for (DWORD i = 0; i < 3; ++i)
        for (DWORD j = 0; j < 4; ++j)
            m(i, j) = 1.0 + i + j;
    // Two values against four columns: the product is not cut down to the part that fits, which
    // would give 1 * 5 + 2 * 7 = 19 for the first row. Each row still gets its element, set to
    // zero.
    SDoubleArray v(2);
    v[0] = 5;
    v[1] = 7;
    SDoubleArray out;
    MultiplyMatrixVector(out, m, v);
    ASSERT_EQ(out.GetCount(), 3u);
    for (DWORD i = 0; i < 3; ++i)
        EXPECT_EQ(out[i], 0.0) << i;
    // One more value than a row holds: the extra value is not used.
    SDoubleArray w(5);
    for (DWORD j = 0; j < 5; ++j)
        w[j] = 1.0;
    // The output array is used again, so the zeros from the call before must be overwritten: row 0
    // gives 10 and row 2 gives 18.
    MultiplyMatrixVector(out, m, w);
    EXPECT_EQ(out[0], 1.0 + 2.0 + 3.0 + 4.0);
    EXPECT_EQ(out[2], 3.0 + 4.0 + 5.0 + 6.0);
}

TEST(DoubleMatrixTest, RecordRoundTripAndLimits)
{
    // No rows but five columns is a shape of its own: the record is just the two counts, rows
    // first, and reading it keeps the 5 while dropping the one row r had.
    DoubleMatrix m(0, 5);
    std::ostringstream os;
    ASSERT_TRUE(m.WriteData(os));
    EXPECT_EQ(os.str(), Bytes({0, 0, 0, 0, 5, 0, 0, 0}));
    std::istringstream is(os.str());
    DoubleMatrix r(1, 1);
    EXPECT_TRUE(r.ReadData(is));
    EXPECT_EQ(r.GetRows(), 0u);
    EXPECT_EQ(r.GetColumns(), 5u);

    DoubleMatrix full(2, 1);
    full(0, 0) = 1.5;
    full(1, 0) = 2.5;
    std::ostringstream os2;
    full.WriteData(os2);
    // Two counts and two doubles: 8 + 2 * 8 = 24 bytes.
    EXPECT_EQ(full.GetSize(), os2.str().size());
    std::istringstream is2(os2.str());
    DoubleMatrix back;
    EXPECT_TRUE(back.ReadData(is2));
    EXPECT_EQ(back(1, 0), 2.5);

    // These shapes strain the size arithmetic. 536,870,912 columns of 8 bytes are exactly 2^32
    // bytes, which is 0 in 32 bits, so a wrapped size would look like a tiny record. The last
    // shape, 65,535 by 65,535, has only two bytes behind it.
    const std::string damaged[] = {
        Bytes({0x76, 0x0E, 0x55, 0x15, 1, 0, 0, 0}),   // 357,913,942 rows
        Bytes({1, 0, 0, 0, 0x00, 0x00, 0x00, 0x20}),   // 536,870,912 columns
        Bytes({0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 1, 2}),   // short
    };
    for (const std::string& bytes : damaged) {
        std::istringstream in(bytes);
        DoubleMatrix keep(1, 1);
        keep(0, 0) = 3.0;
        EXPECT_FALSE(keep.ReadData(in));
        EXPECT_EQ(keep.GetRows(), 1u);
        EXPECT_EQ(keep(0, 0), 3.0);
    }
}

TEST(SByteArrayTest, ResizeAssignEquals)
{
    SByteArray a(3);
    a.Fill(1);
    SByteArray b;
    b.Assign(a);
    EXPECT_TRUE(a.Equals(b));
    b[2] = 0;
    EXPECT_FALSE(a.Equals(b));
    // Lengths 2 and 3 differ, so the arrays are unequal whatever bytes they share; two arrays
    // without any bytes are equal.
    b.Resize(2);
    EXPECT_FALSE(a.Equals(b));
    SByteArray e1, e2;
    EXPECT_TRUE(e1.Equals(e2));
    EXPECT_EQ(*a.At(1), 1);
}

TEST(SByteArrayListTest, ResizeSizesEveryArray)
{
    SByteArrayList list;
    // The first argument is the number of arrays, the second the length given to each of them.
    list.Resize(3, 5);
    ASSERT_EQ(list.GetCount(), 3u);
    for (DWORD i = 0; i < 3; ++i)
        EXPECT_EQ(list[i].GetCount(), 5u);
    list[1].Fill(9);
    list.Resize(3, 5);   // unchanged: contents stay
    EXPECT_EQ(list[1][4], 9);
    list.Resize(3, 7);
    EXPECT_EQ(list.GetAt(2).GetCount(), 7u);
    // The copy must take over the common length as well as the arrays, since GetLength is asked of
    // the list and not of an element.
    SByteArrayList copy(list);
    EXPECT_EQ(copy.GetLength(), 7u);
}

} // namespace

// A stored shape with rows but no columns holds no values: it reads at once
// as the empty matrix, however many rows it names.
TEST(DoubleMatrixTest, AShapeWithoutColumnsReadsAsTheEmptyMatrix)
{
    // 300,000,000 is there because making even an empty row object for each would cost a great
    // deal of time and memory before the result turned out empty.
    for (const std::uint32_t rows : {1u, 300000000u}) {
        std::string bytes(8, '\0');
        // Only the first four bytes are set, so the column count in the last four stays 0.
        std::memcpy(bytes.data(), &rows, 4);
        std::istringstream is(bytes);
        DoubleMatrix m(2, 2);
        EXPECT_EQ(m.ReadData(is), 1);
        EXPECT_EQ(m.GetRows(), 0u);
        EXPECT_EQ(m.GetColumns(), 0u);
    }
}

namespace bulk_values {

// Values of every kind a double can hold, bit patterns included.
std::vector<double> Values(std::size_t n)
{
    // The NaN carries the payload 0xABCD, and both zeros are present. A comparison with == would
    // fail on the first and miss a lost sign on the second, which is why SameBits is used on the
    // results.
    const double specials[] = {0.0, -0.0, 1.0, -2.5, 1e-310, -4.9e-324, 1.7976931348623157e308,
                               std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                               std::bit_cast<double>(std::uint64_t{0x7FF800000000ABCDull})};
    std::vector<double> values(n);
    // The seed is fixed and the arithmetic wraps modulo 2^64, so equal n gives equal values on
    // each run and each call.
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    for (std::size_t i = 0; i < n; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // Indices divisible by 7 take the specials in turn: i = 14 takes entry 2, which is 1.0.
        // The others are raw bit patterns; the shift clears the top bit, so their sign is plus.
        values[i] = i % 7 == 0 ? specials[(i / 7) % std::size(specials)] : std::bit_cast<double>(state >> 1);
    }
    return values;
}

// The record as written one field at a time.
std::string FieldByField(const std::vector<std::vector<double>>& rows, bool matrix)
{
    // At least one row is needed, since the length comes from the first: an empty array is passed
    // as one row without values. Rows of differing lengths would give a count that does not match
    // the data.
    std::ostringstream os;
    if (matrix) {
        NBinaryIO::WriteU32(os, static_cast<std::uint32_t>(rows.size()));
        NBinaryIO::WriteU32(os, static_cast<std::uint32_t>(rows.front().size()));
    } else {
        NBinaryIO::WriteU32(os, static_cast<std::uint32_t>(rows.front().size()));
    }
    for (const auto& row : rows)
        for (double v : row)
            NBinaryIO::WriteDouble(os, v);
    return os.str();
}

// A stream that cannot seek and hands out its bytes a few at a time.
class CTrickle : public std::streambuf {
public:
    // The bytes are owned here because underflow points the read area straight into them.
    explicit CTrickle(std::string bytes) : m_bytes(std::move(bytes)) {}

protected:
    // Called when the current piece is used up; it offers the next 13 bytes or what is left. As 13
    // is no multiple of 8, values straddle the pieces: after a 4-byte count, the second double
    // takes bytes 12 to 19 and crosses the edge at 13.
    int_type underflow() override
    {
        if (m_at >= m_bytes.size())
            return traits_type::eof();
        const std::size_t n = std::min<std::size_t>(13, m_bytes.size() - m_at);
        char* first = m_bytes.data() + m_at;
        setg(first, first, first + n);
        m_at += n;
        // The conversion keeps a byte 0xFF apart from the end-of-file value, which a plain signed
        // char would turn into -1.
        return traits_type::to_int_type(*first);
    }

private:
    std::string m_bytes;
    std::size_t m_at = 0;
};

bool SameBits(const double* a, const double* b, std::size_t n)
{
    // With no values either pointer may be null, and memcmp must not be given a null pointer even
    // for length 0.
    return n == 0 || std::memcmp(a, b, n * sizeof(double)) == 0;
}

TEST(DoubleArrayBulk, ArraysAndMatricesKeepTheFieldByFieldBytes)
{
    // The sizes cover no value, a single one, both sides of 8,192 values (65,536 bytes) and a long
    // run, so reading or writing in blocks is tested with full and partly filled ones.
    for (std::size_t n : {0u, 1u, 7u, 8191u, 8193u, 300000u}) {
        SCOPED_TRACE(std::to_string(n) + " values");
        const std::vector<double> values = Values(n);
        SDoubleArray a;
        a.Assign(static_cast<DWORD>(n), values.data());
        std::ostringstream os;
        ASSERT_TRUE(a.WriteData(os));
        const std::string expected = FieldByField({values}, false);
        ASSERT_EQ(os.str(), expected);

        // Read from memory (every byte held) and from a trickling stream.
        SDoubleArray held;
        std::istringstream is(expected);
        ASSERT_TRUE(held.ReadData(is));
        ASSERT_EQ(held.GetCount(), n);
        EXPECT_TRUE(SameBits(held.GetData(), values.data(), n));
        CTrickle trickle(expected);
        std::istream slow(&trickle);
        SDoubleArray trickled;
        ASSERT_TRUE(trickled.ReadData(slow));
        ASSERT_EQ(trickled.GetCount(), n);
        EXPECT_TRUE(SameBits(trickled.GetData(), values.data(), n));
    }

    std::vector<std::vector<double>> rows;
    for (std::size_t i = 0; i < 120; ++i) {
        rows.push_back(Values(700));
        // Values(700) returns the same numbers each time, so row i is turned by i places. Without
        // this, rows stored in the wrong order or read twice would go unnoticed.
        std::rotate(rows.back().begin(), rows.back().begin() + static_cast<std::ptrdiff_t>(i), rows.back().end());
    }
    DoubleMatrix m(120, 700);
    for (DWORD i = 0; i < 120; ++i)
        std::memcpy(m.GetRow(i).GetData(), rows[i].data(), 700 * sizeof(double));
    std::ostringstream os;
    ASSERT_TRUE(m.WriteData(os));
    const std::string expected = FieldByField(rows, true);
    ASSERT_EQ(os.str(), expected);
    for (bool trickling : {false, true}) {
        CTrickle trickle(expected);
        std::istringstream held(expected);
        std::istream slow(&trickle);
        std::istream& in = trickling ? slow : static_cast<std::istream&>(held);
        // The target starts as 3 x 3, so the read has to replace an existing shape.
        DoubleMatrix back(3, 3);
        ASSERT_TRUE(back.ReadData(in)) << trickling;
        ASSERT_EQ(back.GetRows(), 120u);
        ASSERT_EQ(back.GetColumns(), 700u);
        for (DWORD i = 0; i < 120; ++i)
            EXPECT_TRUE(SameBits(back.GetRow(i).GetData(), rows[i].data(), 700)) << i;
    }
}

TEST(DoubleArrayBulk, ALargeCountOnAShortUnseekableRecordFailsAndKeepsTheArray)
{
    std::string bytes = Bytes({0x80, 0x96, 0x98, 0x00});   // 10,000,000 values
    // 20,000 whole values and three bytes of another follow. As the stream cannot tell its length,
    // the shortage shows only after much has been read, and even then the old value must survive.
    bytes.append(8 * 20000 + 3, '\x01');
    CTrickle trickle(bytes);
    std::istream in(&trickle);
    SDoubleArray a(1);
    a[0] = 7.0;
    EXPECT_FALSE(a.ReadData(in));
    EXPECT_TRUE(in.fail());
    ASSERT_EQ(a.GetCount(), 1u);
    EXPECT_EQ(a[0], 7.0);

    std::string matrix = Bytes({2, 0, 0, 0, 0x40, 0x42, 0x0F, 0x00});   // 2 x 1,000,000
    // The first row is complete and the second stops after 10 values, so a finished row must not
    // reach the matrix before the rest has arrived.
    matrix.append(8 * 1000000 + 8 * 10, '\x02');
    CTrickle short_matrix(matrix);
    std::istream in2(&short_matrix);
    DoubleMatrix keep(1, 1);
    keep(0, 0) = 3.0;
    EXPECT_FALSE(keep.ReadData(in2));
    EXPECT_EQ(keep.GetRows(), 1u);
    EXPECT_EQ(keep(0, 0), 3.0);
}

} // namespace bulk_values
