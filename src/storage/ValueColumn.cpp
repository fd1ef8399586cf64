/*
 * Manages the one heap block behind a column, with a capacity that can exceed the count. Resize
 * clears the values and Grow keeps them; both reuse the block while n fits its capacity.
 * Construction and assignment go through Resize, so a failed allocation there yields an empty
 * column.
 */
#include "storage/ValueColumn.h"

#include <algorithm>
#include <new>

CMColumn::CMColumn(WORD n)
{
    Resize(n);
}

CMColumn::CMColumn(const CMColumn& other)
{
    *this = other;
}

CMColumn& CMColumn::operator=(const CMColumn& other)
{
    if (this == &other)
        return *this;
    if (Resize(other.m_wCount))
        std::copy(other.m_pValues, other.m_pValues + other.m_wCount, m_pValues);
    return *this;
}

CMColumn::~CMColumn()
{
    delete[] m_pValues;
}

int CMColumn::Resize(WORD n)
{
    if (n > m_wCapacity) {
        // The old block goes first, so its values are lost even when the allocation fails.
        delete[] m_pValues;
        m_pValues = new (std::nothrow) double[n];
        if (m_pValues == nullptr) {
            m_wCount = 0;
            m_wCapacity = 0;
            return 0;
        }
        m_wCapacity = n;
    }
    // Clears the whole capacity, not just n rows.
    std::fill(m_pValues, m_pValues + m_wCapacity, 0.0);
    m_wCount = n;
    return 1;
}

int CMColumn::Grow(WORD n)
{
    if (n > m_wCapacity) {
        double* block = new (std::nothrow) double[n];
        if (block == nullptr)
            return 0;
        std::copy(m_pValues, m_pValues + m_wCount, block);
        std::fill(block + m_wCount, block + n, 0.0);
        delete[] m_pValues;
        m_pValues = block;
        m_wCapacity = n;
    } else if (n > m_wCount) {
        // Values below the capacity but past the count were dropped earlier;
        // rows that come back start at 0.
        std::fill(m_pValues + m_wCount, m_pValues + n, 0.0);
    }
    m_wCount = n;
    return 1;
}

double& CMColumn::At(WORD i)
{
    if (i < m_wCount)
        return m_pValues[i];
    // Reset on each call, so an earlier stray write is not read back.
    m_dScratch = 0.0;
    return m_dScratch;
}

double CMColumn::Value(WORD i) const
{
    return i < m_wCount ? m_pValues[i] : 0.0;
}
