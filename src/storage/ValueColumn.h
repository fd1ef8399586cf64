#pragma once
// CMColumn: the counted array of doubles behind each result column of the
// column-based report tables (one column per quantity, one value per row).
// The column classes of the report types derive from it and add the
// quantity kind.
//
// Rows at or past the count read as 0; a write there is lost. A failed
// allocation leaves a column of count 0 (Resize) or the column as it was
// (Grow); nothing throws.
#include <cstddef>

#include "platform/Types.h"

class CMColumn {
public:
    // A column of n values, all 0 (count 0 when the block cannot be had).
    explicit CMColumn(WORD n = 0);
    CMColumn(const CMColumn& other);
    CMColumn& operator=(const CMColumn& other);
    ~CMColumn();

    // When n exceeds the count the block is replaced by one of n values;
    // then every value is 0 and the count is n. Returns 1, or 0 (count 0)
    // when no block could be allocated.
    int Resize(WORD n);
    // When n exceeds the count a new block of n values receives the old
    // values, the rest 0; a smaller n only lowers the count and keeps the
    // values. Returns 1, or 0 when no block could be allocated (the column
    // stays as it was).
    int Grow(WORD n);

    // The value at row i for reading and writing; at or past the count it
    // reads 0 and a write there goes nowhere.
    double& At(WORD i);
    // The value at row i, or 0 at or past the count.
    double Value(WORD i) const;

    WORD GetCount() const { return m_wCount; }
    const double* GetValues() const { return m_pValues; }

private:
    double* m_pValues = nullptr;   // block of m_wCapacity values
    WORD m_wCount = 0;
    WORD m_wCapacity = 0;          // values the block holds (at least the count)
    double m_dScratch = 0.0;       // target of reads and writes past the count
};
