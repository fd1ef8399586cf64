/*
 * Wraps the report table builders and the string-table formatter for the summaries: an empty unit
 * text becomes a null pointer, and texts are filled into a format loaded by its id.
 */
#include "analysiscond/SummaryOutput.h"

#include "core/BaseUnits.h"
#include "core/Format.h"
#include "core/UnitTables.h"

namespace NSummary {

CStr Text(UINT nStringId) { return CStr(nStringId); }

CStr DoubleText(double dValue, int nDecimals, const CStr& strUnit)
{
    return CReportParamTable::DoubleText(nDecimals, dValue, strUnit.IsEmpty() ? nullptr : &strUnit);
}

void AddDoubleRow(CReportParamTable& table, UINT nLabelId, double dValue, int nDecimals, const CStr& strUnit)
{
    table.AddDoubleRow(nLabelId, nDecimals, dValue, strUnit.IsEmpty() ? nullptr : &strUnit);
}

void SetColumnFormat(CReportColumnTable& table, int nColumn, bool bJustifyRight, int nWidth, int nDecimals)
{
    STableColumnInfo* pInfo = table.GetColumnInfo(nColumn);
    // Without a record for the column there is nothing to format, and the call leaves the table
    // unchanged.
    if (pInfo == nullptr)
        return;
    if (bJustifyRight)
        pInfo->SetJustifyRight();
    else
        pInfo->ClearJustify();
    pInfo->m_nColumnWidth = nWidth;
    if (nDecimals >= 0)
        pInfo->SetDecimals(nDecimals);
}

CStr FormatId(UINT nStringId, const CStr& strArg1)
{
    return CStr(MakeFormatFromId(nStringId) % strArg1);
}

CStr FormatId(UINT nStringId, const CStr& strArg1, const CStr& strArg2)
{
    return CStr(MakeFormatFromId(nStringId) % strArg1 % strArg2);
}

CStr FormatId(UINT nStringId, const CStr& strArg1, const CStr& strArg2, const CStr& strArg3)
{
    return CStr(MakeFormatFromId(nStringId) % strArg1 % strArg2 % strArg3);
}

CStr PoUnitsLabel()
{
    // The label follows the unit active at the time of the call, so a caption made from it must be
    // set again after a unit change.
    return CBaseUnits::Instance().GetUnitLabel(CUnitList(GasPo_T::Instance()), 1);
}

} // namespace NSummary
