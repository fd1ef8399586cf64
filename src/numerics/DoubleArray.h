#pragma once
// The resizable arrays of the numeric library and the matrix of doubles.
//
// SDoubleArray and SByteArray keep a count, a capacity and owned storage
// (TArrayStorage). Resizing never carries values over when the storage has
// to grow: new storage is not initialised and the old values are gone. When
// the capacity already suffices, the storage and its values stay. Resizing
// to 0 releases the storage. The numeric routines rely on this (work arrays
// are sized once and only re-counted afterwards); callers that need zeros
// write them.
//
// DoubleMatrix holds its rows as SDoubleArray, each with count = columns.
//
// Stored forms (little-endian, no version byte):
//   SDoubleArray: 32-bit count, then count doubles.
//   DoubleMatrix: 32-bit rows, 32-bit columns, then the rows in order.
#include <cstddef>
#include <istream>
#include <ostream>

#include "numerics/ArrayStorage.h"
#include "platform/Types.h"

// Counts from this on cannot be allocated in an SDoubleArray.
inline constexpr DWORD kDoubleArrayMaxCount = 536870912;

struct SDoubleArray : public TArrayStorage<double, kDoubleArrayMaxCount> {
    // Largest count a stored record may carry.
    static constexpr DWORD kMaxStoredCount = 10000000;
    // A request for this many values or more cannot be satisfied
    // (std::bad_alloc).
    static constexpr DWORD kMaxCount = kDoubleArrayMaxCount;

    SDoubleArray() = default;
    explicit SDoubleArray(DWORD n) : TArrayStorage(n) {}

    void ResizeKeep(DWORD n) { Resize(n); }
    // Resize(0): the storage is released.
    void Clear() { Resize(0); }
    void Free() { Resize(0); }
    // Multiplies every value in use by the factor.
    void Scale(double factor);

    // Stored record: 4 + 8 x count bytes.
    DWORD GetSize() const { return 4 + 8 * GetCount(); }
    // A count above kMaxStoredCount, or a record that ends early, fails the
    // stream and leaves the array unchanged. Returns the stream's state.
    WORD ReadData(std::istream& is);
    WORD WriteData(std::ostream& os) const;
};

// out = M x v: out gets M's row count of values, value i being the sum over
// j of M[i][j] x v[j]. A v with fewer values than M has columns gives
// zeros.
class DoubleMatrix;
void MultiplyMatrixVector(SDoubleArray& out, const DoubleMatrix& M, const SDoubleArray& v);

class DoubleMatrix {
public:
    static constexpr DWORD kMaxStoredRows = 357913941;
    static constexpr DWORD kMaxStoredColumns = 536870911;

    DoubleMatrix() = default;
    DoubleMatrix(DWORD rows, DWORD columns);
    DoubleMatrix(const DoubleMatrix& other);
    DoubleMatrix(DoubleMatrix&& other) noexcept;
    DoubleMatrix& operator=(const DoubleMatrix& other);
    DoubleMatrix& operator=(DoubleMatrix&& other) noexcept;
    ~DoubleMatrix();

    // rows x columns. The row storage is rebuilt (empty rows) only when its
    // capacity is below rows or rows is 0; when the shape changes every row
    // is resized to columns (values kept only where a row's capacity
    // suffices). Values are never cleared.
    void Resize(DWORD rows, DWORD columns);
    // 0 x 0: the row storage is released.
    void Clear() { Resize(0, 0); }
    // Sizes this matrix to the other's shape and copies every row.
    void Assign(const DoubleMatrix& other);
    // Sets every value.
    void Fill(double value);

    DWORD GetRows() const { return m_nRows; }
    DWORD GetColumns() const { return m_nColumns; }
    // Row i; no range check.
    SDoubleArray& GetRow(DWORD i) { return m_pRows[i]; }
    const SDoubleArray& GetRow(DWORD i) const { return m_pRows[i]; }
    SDoubleArray& operator[](std::size_t i) { return m_pRows[i]; }
    const SDoubleArray& operator[](std::size_t i) const { return m_pRows[i]; }
    double& operator()(DWORD i, DWORD j) { return m_pRows[i][j]; }
    double operator()(DWORD i, DWORD j) const { return m_pRows[i][j]; }

    // Stored record: 8 + 8 x rows x columns bytes.
    DWORD GetSize() const { return 8 + 8 * m_nRows * m_nColumns; }
    // A shape beyond the limits, or a record that ends early, fails the
    // stream and leaves the matrix unchanged. Returns the stream's state.
    WORD ReadData(std::istream& is);
    WORD WriteData(std::ostream& os) const;

private:
    void ReleaseRows();

    DWORD m_nRowCapacity = 0;
    DWORD m_nRows = 0;
    DWORD m_nColumns = 0;
    SDoubleArray* m_pRows = nullptr;
};

// A resizable array of 8-bit values with the same growth rule as
// SDoubleArray: growing (or resizing to 0) replaces the storage and loses
// the contents.
struct SByteArray : public TArrayStorage<BYTE> {
    SByteArray() = default;
    explicit SByteArray(DWORD n) : TArrayStorage(n) {}

    // Equal counts and equal bytes.
    bool Equals(const SByteArray& other) const;
};

// A list of byte arrays of one length.
class SByteArrayList {
public:
    // n arrays; when the count or the length changes every array is resized
    // to `length` bytes (contents are not cleared).
    void Resize(DWORD n, DWORD length);
    DWORD GetCount() const { return m_nCount; }
    DWORD GetLength() const { return m_nLength; }
    // Array i; no range check.
    SByteArray& operator[](std::size_t i) { return m_pArrays[i]; }
    const SByteArray& operator[](std::size_t i) const { return m_pArrays[i]; }
    SByteArray& GetAt(DWORD i) { return m_pArrays[i]; }
    const SByteArray& GetAt(DWORD i) const { return m_pArrays[i]; }

    SByteArrayList() = default;
    SByteArrayList(const SByteArrayList& other);
    SByteArrayList& operator=(const SByteArrayList& other);
    ~SByteArrayList();

private:
    DWORD m_nCount = 0;
    DWORD m_nLength = 0;
    SByteArray* m_pArrays = nullptr;
};
