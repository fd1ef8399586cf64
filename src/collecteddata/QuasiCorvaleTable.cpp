/*
 * Stores tagged pairs of amount and pressure, finds the pair that belongs to a tag and lays all
 * pairs out as a report table. Both getters go through FindByTag, so the amount and the pressure
 * of one tag come from the same row. Each point reads and writes its own fields, while the rows
 * themselves are kept by the table's base class.
 */
#include "collecteddata/QuasiCorvaleTable.h"

#include "analysiscond/AnalysisCondValues.h"
#include "analysiscond/SummaryOutput.h"
#include "collecteddata/CollectedDataValues.h"
#include "core/BinaryIO.h"
#include "core/Format.h"
#include "reports/model/ReportTableBuilders.h"

namespace {

constexpr UINT IDS_QUASI_TITLE = 9040;
constexpr UINT IDS_TAG = 9041;
constexpr UINT IDS_PRESSURE = 9042;
constexpr UINT IDS_AMOUNT = 9043;

} // namespace

// ---- CQuasiCorvalePoint --------------------------------------------------------------

CQuasiCorvalePoint::~CQuasiCorvalePoint() = default;

void CQuasiCorvalePoint::SetDefaults()
{
    m_dAmount = 0.0;
    m_dPressure = 760.0;
    m_nTag = 0;
}

// The reads follow the order of WriteData. A failure partway leaves the fields already read
// changed, so a point that returned 0 should not be used.
WORD CQuasiCorvalePoint::ReadData(std::istream& is)
{
    using namespace NBinaryIO;
    if (!ReadDouble(is, m_dAmount) || !ReadDouble(is, m_dPressure) || !ReadU16(is, m_nTag))
        return 0;
    return is.good() ? 1 : 0;
}

WORD CQuasiCorvalePoint::WriteData(std::ostream& os)
{
    using namespace NBinaryIO;
    WriteDouble(os, m_dAmount);
    WriteDouble(os, m_dPressure);
    WriteU16(os, m_nTag);
    return os.good() ? 1 : 0;
}

// ---- CQuasiCorvaleTable --------------------------------------------------------------

CQuasiCorvaleTable::~CQuasiCorvaleTable() = default;

void CQuasiCorvaleTable::SetDefaults()
{
    TDynamicTableDC::SetDefaults();
}

const CQuasiCorvalePoint* CQuasiCorvaleTable::FindByTag(WORD nTag) const
{
    const WORD nCount = GetCount();
    if (nCount == 0)
        return nullptr;
    // The last row is left out because it is the fallback whatever its tag. With tags 5, 10 and
    // 20, tag 7 gives the row of 10 and tag 25 the row of 20. The first match wins, so the rows
    // have to be in rising tag order for it to be the nearest tag above.
    for (WORD i = 0; i + 1 < nCount; ++i) {
        if (GetAt(i).m_nTag >= nTag)
            return &GetAt(i);
    }
    return &GetAt(nCount - 1);
}

// The pressure plays no part in the choice of the row; the tag alone decides.
double CQuasiCorvaleTable::GetQuasiAmount(WORD nTag, double /*dPressure*/) const
{
    const CQuasiCorvalePoint* pPoint = FindByTag(nTag);
    return pPoint != nullptr ? pPoint->m_dAmount : 0.0;
}

double CQuasiCorvaleTable::GetQuasiPressure(WORD nTag, double /*dPressure*/) const
{
    const CQuasiCorvalePoint* pPoint = FindByTag(nTag);
    return pPoint != nullptr ? pPoint->m_dPressure : 0.0;
}

CReportDataItemBase* CQuasiCorvaleTable::AddReportTable(CReportModel& report, CReportTypeData& page,
                                                        CReportDataItemBase* pAfter, bool bShowLabels) const
{
    using namespace NSummary;
    // Handing back pAfter lets the caller go on placing items after the same one.
    if (GetCount() == 0)
        return pAfter;
    CReportColumnTable table(bShowLabels, &page, pAfter, Text(IDS_QUASI_TITLE), 4, kSummaryLeft, kSummaryRight, report);
    table.AddCell(0, CStr(u" "));
    table.AddCell(1, Text(IDS_TAG));
    table.AddCell(2, FormatId(IDS_PRESSURE, UnitsText(DPressureAbs())));
    table.AddCell(3, Text(IDS_AMOUNT));
    for (WORD i = 0; i < GetCount(); ++i) {
        const CQuasiCorvalePoint& point = GetAt(i);
        // The first column is the row index, counted from 0.
        table.AppendDouble(0, static_cast<double>(i));
        table.AppendDouble(1, static_cast<double>(point.m_nTag));
        CStr pressure;
        DPressureAbs(point.m_dPressure).FormatForDisplay(pressure);
        table.AppendValue(2, pressure);
        CStr amount;
        DDoseAmount(point.m_dAmount).FormatForDisplay(amount);
        table.AppendValue(3, amount);
    }
    return &table.GetTableData();
}
