#pragma once
// CComparisonRun: what the alpha-s and f-ratio calculation passes keep
// about one report run: the error-page flag, the failed overlays, and the
// heads already put on the error list (the sample head 6612, up to 25
// overlay heads 6606 + path, the success head 6610), so that each head is
// listed once while the report type lives. Also the sub-report order both
// types share: error page, table, plot.
#include <array>
#include <cstddef>
#include <functional>
#include <iosfwd>

#include "core/Str.h"
#include "platform/Types.h"
#include "reports/framework/GAD.h"
#include "reports/framework/PassHeads.h"

class CReportType;

// The point tables of both settings records: a u16 count, then that many
// point records. The reader empties the table and appends a point (0, 0)
// for each stored point, read in place, until the stream fails; the
// relative-pressure range that follows is two doubles in records older than
// version 3 (flag on), else its own record.
bool WritePointRecords(std::ostream& os, GAD::PointTable& table);
void ReadPointRecords(std::istream& is, GAD::PointTable& table);
void ReadRelativeRange(std::istream& is, BYTE version, CPressureRange& range);

class CComparisonRun {
public:
    static constexpr int kDataSetCount = 26;
    static constexpr int kOverlayCount = 25;
    static constexpr int kHeadPathChars = 54;

    // What a data set's calculation answers to the pass: success, a
    // failure already on the error list, or else a string id to add.
    static constexpr WORD kSucceeded = 0;
    static constexpr WORD kFailed = 1;
    using Calculation = std::function<WORD(const GAD& dataSet)>;

    // The calculation pass over the first nCount data sets (at most 26):
    // for each its head, its calculation, then the success head or the
    // failure. The sample's failure ends the pass with 0; an overlay's is
    // marked and the pass goes on. No data sets: the framework's message
    // and 0. Otherwise 1.
    WORD Pass(CReportType& type, GADList& dataSets, int nCount, const Calculation& calculate);

    // A new pass: no failure marked (the heads stay).
    void Begin();
    // The head of data set j: 6612 for the sample, 6607 then 6606 + the
    // compact path for an overlay; each only when not yet listed.
    void AddHead(CReportType& type, int j, const GAD& dataSet);
    // 6610, once.
    void AddSuccess(CReportType& type);
    // Marks data set j failed (the error page is then shown).
    void MarkFailed(int j);

    BYTE GetFailureFlag() const { return m_bFailed; }
    BYTE GetFailureMark(int i) const
    {
        return i >= 0 && i < kDataSetCount ? m_aFailed[static_cast<std::size_t>(i)] : 0;
    }

    // The sub-reports produced in the order error page, table, plot.
    int GetSubReportCount(WORD wTable, WORD wPlot) const;
    // The title base followed by 5658, 5661 or 5662; empty for an index that
    // names none.
    CStr GetSubReportTitle(UINT nBase, WORD wTable, WORD wPlot, int nIndex) const;

private:
    BYTE m_bFailed = 0;
    std::array<BYTE, kDataSetCount> m_aFailed{};
    CPassHeads m_Heads{kOverlayCount};
    CStr m_strSuccessHead;
};
