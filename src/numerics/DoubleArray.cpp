#include "numerics/DoubleArray.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "core/BinaryIO.h"

// ---------------------------------------------------------------------------
// SDoubleArray

void SDoubleArray::Scale(double factor)
{
    for (double& value : *this)
        value *= factor;
}

namespace {

// Reads `count` doubles into `out`: straight into its storage when the
// stream holds them all or the values are few, otherwise collected in
// bounded steps, so that a damaged count on a short record fails when the
// bytes run out instead of first claiming memory for all of them. On
// failure `out` is left as it was.
bool ReadValues(std::istream& is, DWORD count, SDoubleArray& out)
{
    SDoubleArray read;
    if (static_cast<std::uint64_t>(count) * sizeof(double) <= NBinaryIO::kReadChunkSize ||
        NBinaryIO::HasBytes(is, static_cast<std::uint64_t>(count) * sizeof(double))) {
        read.Resize(count);
        if (!NBinaryIO::ReadDoublesInto(is, read.GetData(), count))
            return false;
    } else {
        std::vector<double> values;
        if (!NBinaryIO::ReadDoubles(is, count, values))
            return false;
        read.Assign(count, values.data());
    }
    out = std::move(read);
    return true;
}

} // namespace

WORD SDoubleArray::ReadData(std::istream& is)
{
    DWORD count = 0;
    if (!NBinaryIO::ReadU32(is, count))
        return 0;
    if (count > kMaxStoredCount) {
        is.setstate(std::ios::failbit);
        return 0;
    }
    if (!ReadValues(is, count, *this))
        return 0;
    return is.good() ? 1 : 0;
}

WORD SDoubleArray::WriteData(std::ostream& os) const
{
    NBinaryIO::WriteU32(os, GetCount());
    NBinaryIO::WriteDoubles(os, GetData(), GetCount());
    return os.good() ? 1 : 0;
}

// ---------------------------------------------------------------------------
// DoubleMatrix

DoubleMatrix::DoubleMatrix(DWORD rows, DWORD columns)
{
    Resize(rows, columns);
}

DoubleMatrix::DoubleMatrix(const DoubleMatrix& other)
{
    Assign(other);
}

DoubleMatrix::DoubleMatrix(DoubleMatrix&& other) noexcept
    : m_nRowCapacity(std::exchange(other.m_nRowCapacity, 0)),
      m_nRows(std::exchange(other.m_nRows, 0)),
      m_nColumns(std::exchange(other.m_nColumns, 0)),
      m_pRows(std::exchange(other.m_pRows, nullptr))
{
}

DoubleMatrix& DoubleMatrix::operator=(const DoubleMatrix& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

DoubleMatrix& DoubleMatrix::operator=(DoubleMatrix&& other) noexcept
{
    if (this != &other) {
        ReleaseRows();
        m_nRowCapacity = std::exchange(other.m_nRowCapacity, 0);
        m_nRows = std::exchange(other.m_nRows, 0);
        m_nColumns = std::exchange(other.m_nColumns, 0);
        m_pRows = std::exchange(other.m_pRows, nullptr);
    }
    return *this;
}

DoubleMatrix::~DoubleMatrix()
{
    ReleaseRows();
}

void DoubleMatrix::ReleaseRows()
{
    delete[] m_pRows;
    m_pRows = nullptr;
    m_nRowCapacity = 0;
    m_nRows = 0;
}

void DoubleMatrix::Resize(DWORD rows, DWORD columns)
{
    const DWORD oldRows = m_nRows;
    if (m_nRowCapacity < rows || rows == 0) {
        ReleaseRows();
        if (rows != 0) {
            if (rows > kMaxStoredRows)
                throw std::bad_alloc();
            m_pRows = new SDoubleArray[rows];
            m_nRowCapacity = rows;
        }
    }
    // A rebuilt row storage always comes with a new row count, so its empty
    // rows are sized here too.
    if (rows != oldRows || columns != m_nColumns) {
        for (DWORD i = 0; i < rows; ++i)
            m_pRows[i].ResizeKeep(columns);
    }
    m_nRows = rows;
    m_nColumns = columns;
}

void DoubleMatrix::Assign(const DoubleMatrix& other)
{
    if (this == &other)
        return;
    Resize(other.m_nRows, other.m_nColumns);
    for (DWORD i = 0; i < m_nRows; ++i)
        m_pRows[i].Assign(other.m_pRows[i]);
}

void DoubleMatrix::Fill(double value)
{
    for (DWORD i = 0; i < m_nRows; ++i)
        m_pRows[i].Fill(value);
}

WORD DoubleMatrix::ReadData(std::istream& is)
{
    DWORD rows = 0;
    DWORD columns = 0;
    if (!NBinaryIO::ReadU32(is, rows) || !NBinaryIO::ReadU32(is, columns))
        return 0;
    if (rows > kMaxStoredRows || columns > kMaxStoredColumns) {
        is.setstate(std::ios::failbit);
        return 0;
    }
    // A shape without columns holds no values, whatever its row count: it
    // reads as the empty matrix (a damaged count of millions of empty rows
    // would otherwise cost minutes and gigabytes).
    if (columns == 0) {
        Resize(0, 0);
        return is.good() ? 1 : 0;
    }
    // Rows are read into separate arrays as they arrive, so a damaged shape
    // on a short record fails when the bytes run out, and the matrix keeps
    // its contents; the rows read then become the matrix's rows.
    if (rows == 0) {
        Resize(0, columns);
        return is.good() ? 1 : 0;
    }
    std::vector<SDoubleArray> read;
    read.reserve(NBinaryIO::BoundedReserve(rows, sizeof(SDoubleArray) + 8ull * columns));
    for (DWORD i = 0; i < rows; ++i) {
        read.emplace_back();
        if (!ReadValues(is, columns, read.back()))
            return 0;
    }
    auto* taken = new SDoubleArray[rows];
    for (DWORD i = 0; i < rows; ++i)
        taken[i] = std::move(read[i]);
    ReleaseRows();
    m_pRows = taken;
    m_nRowCapacity = rows;
    m_nRows = rows;
    m_nColumns = columns;
    return is.good() ? 1 : 0;
}

WORD DoubleMatrix::WriteData(std::ostream& os) const
{
    NBinaryIO::WriteU32(os, m_nRows);
    NBinaryIO::WriteU32(os, m_nColumns);
    for (DWORD i = 0; i < m_nRows; ++i)
        NBinaryIO::WriteDoubles(os, m_pRows[i].GetData(), m_nColumns);
    return os.good() ? 1 : 0;
}

void MultiplyMatrixVector(SDoubleArray& out, const DoubleMatrix& M, const SDoubleArray& v)
{
    const DWORD rows = M.GetRows();
    const DWORD columns = M.GetColumns();
    out.Resize(rows);
    if (v.GetCount() < columns) {
        // A vector shorter than a row: nothing to multiply, and nothing read
        // past its end.
        for (DWORD i = 0; i < rows; ++i)
            out[i] = 0.0;
        return;
    }
    for (DWORD i = 0; i < rows; ++i) {
        const double* row = M.GetRow(i).GetData();
        double sum = 0;
        for (DWORD j = 0; j < columns; ++j)
            sum += row[j] * v[j];
        out[i] = sum;
    }
}

// ---------------------------------------------------------------------------
// SByteArray

bool SByteArray::Equals(const SByteArray& other) const
{
    if (GetCount() != other.GetCount())
        return false;
    return GetCount() == 0 || std::memcmp(GetData(), other.GetData(), GetCount()) == 0;
}

// ---------------------------------------------------------------------------
// SByteArrayList

SByteArrayList::SByteArrayList(const SByteArrayList& other)
{
    *this = other;
}

SByteArrayList& SByteArrayList::operator=(const SByteArrayList& other)
{
    if (this == &other)
        return *this;
    Resize(other.m_nCount, other.m_nLength);
    for (DWORD i = 0; i < m_nCount; ++i)
        m_pArrays[i].Assign(other.m_pArrays[i]);
    return *this;
}

SByteArrayList::~SByteArrayList()
{
    delete[] m_pArrays;
}

void SByteArrayList::Resize(DWORD n, DWORD length)
{
    if (n == m_nCount && length == m_nLength)
        return;
    if (n != m_nCount) {
        delete[] m_pArrays;
        m_pArrays = n != 0 ? new SByteArray[n] : nullptr;
        m_nCount = n;
    }
    m_nLength = length;
    for (DWORD i = 0; i < n; ++i)
        m_pArrays[i].Resize(length);
}
