#pragma once
// The storage of the numeric library's resizable arrays (SDoubleArray,
// SByteArray): a count, a capacity and owned values.
//
// Resizing never carries values over when the storage has to grow: new
// storage is not initialised and the old values are gone. When the capacity
// already suffices, the storage and its values stay. Resizing to 0 releases
// the storage.
//
// MaxCount is the count from which a request cannot be satisfied
// (std::bad_alloc); 0 leaves every 32-bit count to the allocator.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <utility>

#include "platform/Types.h"

template <class T, DWORD MaxCount = 0>
class TArrayStorage {
public:
    TArrayStorage() = default;
    explicit TArrayStorage(DWORD n) { Resize(n); }
    TArrayStorage(const TArrayStorage& other) { Assign(other); }
    TArrayStorage(TArrayStorage&& other) noexcept
        : m_nCount(std::exchange(other.m_nCount, 0)),
          m_nCapacity(std::exchange(other.m_nCapacity, 0)),
          m_pData(std::exchange(other.m_pData, nullptr))
    {
    }
    TArrayStorage& operator=(const TArrayStorage& other)
    {
        if (this != &other)
            Assign(other);
        return *this;
    }
    TArrayStorage& operator=(TArrayStorage&& other) noexcept
    {
        if (this != &other) {
            Release();
            m_nCount = std::exchange(other.m_nCount, 0);
            m_nCapacity = std::exchange(other.m_nCapacity, 0);
            m_pData = std::exchange(other.m_pData, nullptr);
        }
        return *this;
    }
    ~TArrayStorage() { Release(); }

    // Count n. When the capacity is below n, or n is 0, the storage is
    // released and n fresh (uninitialised) values are allocated; otherwise
    // the storage and its values stay.
    void Resize(DWORD n)
    {
        if (m_nCapacity < n || n == 0) {
            Release();
            if (n != 0) {
                if constexpr (MaxCount != 0) {
                    if (n >= MaxCount)
                        throw std::bad_alloc();
                }
                m_pData = new T[n];
                m_nCapacity = n;
            }
        }
        m_nCount = n;
    }
    // Resize to the other's count, then a copy of its values.
    void Assign(const TArrayStorage& other)
    {
        if (this == &other)
            return;
        Assign(other.m_nCount, other.m_pData);
    }
    // Copies n values from a plain array.
    void Assign(DWORD n, const T* values)
    {
        Resize(n);
        if (n != 0)
            std::memmove(m_pData, values, sizeof(T) * n);
    }
    // Sets every value in use.
    void Fill(T value) { std::fill(m_pData, m_pData + m_nCount, value); }

    DWORD GetCount() const { return m_nCount; }
    DWORD GetCapacity() const { return m_nCapacity; }
    bool IsEmpty() const { return m_nCount == 0; }
    T* GetData() { return m_pData; }
    const T* GetData() const { return m_pData; }
    // Address of element i; no range check.
    T* At(DWORD i) { return m_pData + i; }
    const T* At(DWORD i) const { return m_pData + i; }
    T& operator[](std::size_t i) { return m_pData[i]; }
    const T& operator[](std::size_t i) const { return m_pData[i]; }
    T* begin() { return m_pData; }
    T* end() { return m_pData + m_nCount; }
    const T* begin() const { return m_pData; }
    const T* end() const { return m_pData + m_nCount; }

private:
    void Release()
    {
        delete[] m_pData;
        m_pData = nullptr;
        m_nCapacity = 0;
        m_nCount = 0;
    }

    DWORD m_nCount = 0;
    DWORD m_nCapacity = 0;
    T* m_pData = nullptr;
};
