#pragma once
// What the table, graph and histogram items read of a record table, and
// the record window that the table and graph items share.
//
// The record tables belong to the service-test file (CScrCollTableData);
// the items reach them through a reader that the service-test side makes
// for a table (SetScrRecordReaderHook, installed at start-up), so that the
// items' calculations run over any source of records.
//
// Record window over the records of a table (times in minutes):
//   1. first = 0, end = the record count, step = the record step (0 is 1),
//      T0 = the time stamp of record 0;
//   2. an enabled start gives first = the first record stamped at or after
//      start x 60000 ms (plus T0 with relative times);
//   3. an enabled end gives end the same way; end below first becomes first;
//   4. last N (selector 1): with M = N x step, first = end - M when M is
//      below end and first below end - M; first N (selector 0): end =
//      first + M when that is below end.
// A table takes the records first, first + step, ... below end; a graph
// the n = (end - first) / step records from first on.
#include <cstdint>
#include <memory>

#include "core/Str.h"
#include "platform/Types.h"

class CScrCollTableData;

class CScrRecordReader {
public:
    virtual ~CScrRecordReader();
    virtual DWORD GetRecordCount() = 0;
    // The time stamp (ms) of record i; 0 beyond the records.
    virtual DWORD GetRecordTime(DWORD nRecord) = 0;
    // Value j of record i; 0 beyond the records or their values.
    virtual float GetRecordValue(DWORD nRecord, WORD nValue) = 0;
    // The first record stamped at or after the time; the count when none.
    virtual DWORD FindFirstRecordAtOrAfter(DWORD nTime) = 0;
};

using FScrRecordReaderFor = std::unique_ptr<CScrRecordReader> (*)(CScrCollTableData* pTable);
void SetScrRecordReaderHook(FScrRecordReaderFor hook);
// A reader of the table; none without a table or before the hook is set.
std::unique_ptr<CScrRecordReader> MakeScrRecordReader(CScrCollTableData* pTable);

struct SScrRecordWindowSettings {
    WORD nStep = 1;
    WORD bStartEnabled = 0;
    WORD bEndEnabled = 0;
    double dStart = 0.0;
    double dEnd = 10000.0;
    WORD nSelector = 1;
    WORD nFirstCount = 2000;
    WORD nLastCount = 2000;
    WORD bRelative = 1;
};

struct SScrRecordWindow {
    DWORD nFirst = 0;
    DWORD nEnd = 0;
    DWORD nStep = 1;
    // The records of a table: first, first + step, ... below end.
    DWORD GetRowCount() const { return nEnd > nFirst ? (nEnd - nFirst + nStep - 1) / nStep : 0; }
    // The points of a graph: (end - first) / step.
    DWORD GetPointCount() const { return nEnd > nFirst ? (nEnd - nFirst) / nStep : 0; }
};

// The window over the reader's records (empty over no records).
SScrRecordWindow ComputeScrRecordWindow(const SScrRecordWindowSettings& settings, CScrRecordReader& reader);

// "%d:%02d:%02d.%02d": hours (not wrapped), minutes, seconds, hundredths.
CStr FormatScrRecordTime(DWORD nMilliseconds);
