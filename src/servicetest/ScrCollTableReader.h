#pragma once
// The record reader of a service test's record table: the items of data
// reports read the records of a CScrCollTableData through it.
#include <memory>
#include <vector>

#include "scriptreports/ScrRecordWindow.h"

class CScrCollTableData;

// A reader lives while one item is rebuilt: it keeps the records of the
// block it read last, which stay in place until the table loads another
// block (only through this reader while it lives).
class CScrCollTableReader : public CScrRecordReader {
public:
    explicit CScrCollTableReader(CScrCollTableData& table);
    DWORD GetRecordCount() override;
    DWORD GetRecordTime(DWORD nRecord) override;
    float GetRecordValue(DWORD nRecord, WORD nValue) override;
    DWORD FindFirstRecordAtOrAfter(DWORD nTime) override;

private:
    // Whether the stamps never decrease (checked once).
    bool IsSorted();
    // The record, from the kept block or through the table.
    const BYTE* Record(DWORD nRecord);

    CScrCollTableData& m_Table;
    std::size_t m_nRecordBytes;
    // The first record of each block, and one past the last.
    std::vector<DWORD> m_BlockStarts;
    DWORD m_nKeptFirst = 0;
    DWORD m_nKeptEnd = 0;
    const BYTE* m_pKept = nullptr;
    int m_nSorted = -1;
};
