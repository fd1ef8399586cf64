/*
 * Runs a calculation supplied by the caller over a report's data sets in order and remembers which
 * ones failed. That failure state, cleared at the start of a pass, then decides how many
 * sub-reports there are and which title an index gets. The free functions at the end store and
 * load point tables and read the relative-pressure range.
 */
#include "reports/surface/ComparisonRun.h"

#include <algorithm>
#include <istream>
#include <ostream>

#include "core/BinaryIO.h"
#include "reports/framework/PressureRange.h"

#include "reports/framework/GAD.h"
#include "reports/framework/ReportType.h"

namespace {

constexpr UINT IDS_SUCCESS_HEAD = 6610;
constexpr UINT IDS_TABLE_NAME = 5661;
constexpr UINT IDS_COMPARISON_PLOT_NAME = 5662;

} // namespace

WORD CComparisonRun::Pass(CReportType& type, GADList& dataSets, int nCount, const Calculation& calculate)
{
    const int n = std::min({nCount, static_cast<int>(dataSets.GetCount()), kDataSetCount});
    if (n <= 0 || dataSets.GetAt(0) == nullptr) {
        type.ReportNoData();
        return 0;
    }
    Begin();
    for (int j = 0; j < n; ++j) {
        const GAD* pSet = dataSets.GetAt(static_cast<WORD>(j));
        if (pSet == nullptr)
            continue;
        AddHead(type, j, *pSet);
        const WORD nAnswer = calculate(*pSet);
        if (nAnswer == kSucceeded) {
            AddSuccess(type);
            continue;
        }
        // kFailed adds no message here; any other unsuccessful answer is itself the resource
        // number of the message.
        if (nAnswer != kFailed)
            type.AddErrorRes(nAnswer);
        MarkFailed(j);
        // A failure of the first data set ends the pass with 0; a later one is only marked, and
        // the pass still returns 1.
        if (j == 0)
            return 0;
    }
    return 1;
}

void CComparisonRun::Begin()
{
    m_bFailed = 0;
    m_aFailed.fill(0);
}

void CComparisonRun::AddHead(CReportType& type, int j, const GAD& dataSet) { m_Heads.Add(type, j, dataSet); }

void CComparisonRun::AddSuccess(CReportType& type)
{
    // Successes with the same text add it once; Begin does not clear the stored copy.
    const CStr success(IDS_SUCCESS_HEAD);
    if (success != m_strSuccessHead) {
        type.AddError(success);
        m_strSuccessHead = success;
    }
}

void CComparisonRun::MarkFailed(int j)
{
    m_bFailed = 1;
    if (j > 0 && j < kDataSetCount)
        m_aFailed[static_cast<std::size_t>(j)] = 1;
}

int CComparisonRun::GetSubReportCount(WORD wTable, WORD wPlot) const
{
    return (m_bFailed != 0 ? 1 : 0) + (wTable != 0 ? 1 : 0) + (wPlot != 0 ? 1 : 0);
}

CStr CComparisonRun::GetSubReportTitle(UINT nBase, WORD wTable, WORD wPlot, int nIndex) const
{
    // The order gives each index its page: after a failure with wTable 0 and wPlot 1, index 0 is
    // the error page and index 1 the plot.
    UINT ids[3] = {};
    int n = 0;
    if (m_bFailed != 0)
        ids[n++] = kErrorPageNameId;
    if (wTable != 0)
        ids[n++] = IDS_TABLE_NAME;
    if (wPlot != 0)
        ids[n++] = IDS_COMPARISON_PLOT_NAME;
    if (nIndex < 0 || nIndex >= n)
        return CStr();
    return CStr::Concat(CStr(nBase), CStr(ids[nIndex]));
}

bool WritePointRecords(std::ostream& os, GAD::PointTable& table)
{
    if (!NBinaryIO::WriteU16(os, table.GetCount()))
        return false;
    for (CZVPoint& point : table)
        if (point.WriteData(os) == 0)
            return false;
    return true;
}

void ReadPointRecords(std::istream& is, GAD::PointTable& table)
{
    WORD nPoints = 0;
    NBinaryIO::ReadU16(is, nPoints);
    table.RemoveAll();
    // A stream that runs short ends the loop early, keeping the points appended so far.
    for (WORD k = 0; k < nPoints && is.good(); ++k) {
        if (!table.Append(CZVPoint(0.0, 0.0)))
            break;
        table.GetAt(static_cast<WORD>(table.GetCount() - 1)).ReadData(is);
    }
}

void ReadRelativeRange(std::istream& is, BYTE version, CPressureRange& range)
{
    // Up to version 2 the range is two bare doubles, low then high.
    if (version > 2) {
        range.Read(is);
        return;
    }
    double low = 0.0;
    double high = 0.0;
    NBinaryIO::ReadDouble(is, low);
    NBinaryIO::ReadDouble(is, high);
    range.Set(low, high, 1);
}
