#pragma once
// The resizable arrays of the numeric library and the matrix of doubles.
//
// SDoubleArray and SByteArray keep a count, a capacity and owned storage.
// Resizing never carries values over when the storage has to grow: new
// storage is not initialised and the old values are gone. When the capacity
// already suffices, the storage and its values stay. Resizing to 0 releases
// the storage. The numeric routines rely on this (work arrays are sized once
// and only re-counted afterwards); callers that need zeros write them.
//
// DoubleMatrix holds its rows as SDoubleArray, each with count = columns.
//
// Stored forms (little-endian, no version byte):
//   SDoubleArray: 32-bit count, then count doubles.
//   DoubleMatrix: 32-bit rows, 32-bit columns, then the rows in order.
#include <cstddef>
#include <istream>
#include <ostream>

#include "platform/Types.h"

struct SDoubleArray {
    // Largest count a stored record may carry.
    static constexpr DWORD kMaxStoredCount = 10000000;
    // A request for this many values or more cannot be satisfied
    // (std::bad_alloc).
    static constexpr DWORD kMaxCount = 536870912;

    SDoubleArray() = default;
    explicit SDoubleArray(DWORD n);
    SDoubleArray(const SDoubleArray& other);
    SDoubleArray(SDoubleArray&& other) noexcept;
    SDoubleArray& operator=(const SDoubleArray& other);
    SDoubleArray& operator=(SDoubleArray&& other) noexcept;
    ~SDoubleArray();

    // Count n. When the capacity is below n, or n is 0, the storage is
    // released and n fresh (uninitialised) values are allocated; otherwise
    // the storage and its values stay.
    void Resize(DWORD n);
    void ResizeKeep(DWORD n) { Resize(n); }
    // Resize(0): the storage is released.
    void Clear() { Resize(0); }
    void Free() { Resize(0); }
    // ResizeKeep to the other's count, then a copy of its values.
    void Assign(const SDoubleArray& other);
    // Copies n values from a plain array.
    void Assign(DWORD n, const double* values);
    // Sets every value in use.
    void Fill(double value);
    // Multiplies every value in use by the factor.
    void Scale(double factor);

    DWORD GetCount() const { return m_nCount; }
    DWORD GetCapacity() const { return m_nCapacity; }
    bool IsEmpty() const { return m_nCount == 0; }
    double* GetData() { return m_pData; }
    const double* GetData() const { return m_pData; }
    // Address of element i; no range check.
    double* At(DWORD i) { return m_pData + i; }
    const double* At(DWORD i) const { return m_pData + i; }
    double& operator[](std::size_t i) { return m_pData[i]; }
    const double& operator[](std::size_t i) const { return m_pData[i]; }
    double* begin() { return m_pData; }
    double* end() { return m_pData + m_nCount; }
    const double* begin() const { return m_pData; }
    const double* end() const { return m_pData + m_nCount; }

    // Stored record: 4 + 8 x count bytes.
    DWORD GetSize() const { return 4 + 8 * m_nCount; }
    // A count above kMaxStoredCount, or a record that ends early, fails the
    // stream and leaves the array unchanged. Returns the stream's state.
    WORD ReadData(std::istream& is);
    WORD WriteData(std::ostream& os) const;

private:
    void Release();

    DWORD m_nCount = 0;
    DWORD m_nCapacity = 0;
    double* m_pData = nullptr;
};

// out = M x v: out gets M's row count of values, value i being the sum over
// j of M[i][j] x v[j]. v must hold at least M's column count of values.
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
struct SByteArray {
    SByteArray() = default;
    explicit SByteArray(DWORD n);
    SByteArray(const SByteArray& other);
    SByteArray(SByteArray&& other) noexcept;
    SByteArray& operator=(const SByteArray& other);
    SByteArray& operator=(SByteArray&& other) noexcept;
    ~SByteArray();

    void Resize(DWORD n);
    // Copies count and bytes.
    void Assign(const SByteArray& other);
    // Equal counts and equal bytes.
    bool Equals(const SByteArray& other) const;
    void Fill(BYTE value);

    DWORD GetCount() const { return m_nCount; }
    BYTE* GetData() { return m_pData; }
    const BYTE* GetData() const { return m_pData; }
    // Address of byte i; no range check.
    BYTE* At(DWORD i) { return m_pData + i; }
    const BYTE* At(DWORD i) const { return m_pData + i; }
    BYTE& operator[](std::size_t i) { return m_pData[i]; }
    const BYTE& operator[](std::size_t i) const { return m_pData[i]; }

private:
    void Release();

    DWORD m_nCount = 0;
    DWORD m_nCapacity = 0;
    BYTE* m_pData = nullptr;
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
