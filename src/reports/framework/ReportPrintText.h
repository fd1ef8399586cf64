#pragma once
// What the printing of the report types shares: string-table texts filled
// with unit labels, the unit text and the display value of a quantity, and
// linking a new item below the one before it, and the default grid lines
// of a graph's axes. Header-only.
#include <cstdint>

#include "core/BaseUnits.h"
#include "core/Defaults.h"
#include "core/Format.h"
#include "core/Str.h"
#include "core/UnitList.h"
#include "reports/model/RSGraphAxisData.h"
#include "reports/model/ReportDataItemBase.h"

namespace reportprint {

// The text of the string id with its placeholders %1% and %2% filled.
inline CStr Formatted(UINT nId, const CStr& first, const CStr& second = CStr())
{
    return FormatToStr(MakeFormatFromId(nId) % first % second);
}

// The active unit's label of a units type, as axis captions show it.
inline CStr UnitLabel(CUnitsType type) { return CBaseUnits::Instance().GetUnitLabel(CUnitList(type), 1); }

// The active unit's text of a value class.
template <class V>
CStr UnitText()
{
    CStr text;
    V().GetUnitsText(text);
    return text;
}

// A stored value of the value class in the active display unit.
template <class V>
double Display(double dStored)
{
    return V(dStored).GetDisplayValue();
}

// Links the item below pAfter with the link kind, or resets its links
// when there is no item before it.
inline void LinkAfter(CReportDataItemBase& item, CReportDataItemBase* pAfter, std::int32_t nKind)
{
    if (pAfter != nullptr)
        item.LinkTo(pAfter, nKind);
    else
        item.ResetLinks();
}

// The user's default grid lines: those of horizontal axes on x, those of
// vertical axes on y.
inline void ApplyGrids(CRSGraphAxisData& x, CRSGraphAxisData& y)
{
    const CDefaults* pDefaults = GetDefaults();
    if (pDefaults == nullptr)
        return;
    const SAxisGridModes xModes = pDefaults->SetGridOptions(true);
    x.SetMajorGrid(static_cast<std::uint8_t>(xModes.nFirst));
    x.SetMinorGrid(static_cast<std::uint8_t>(xModes.nSecond));
    const SAxisGridModes yModes = pDefaults->SetGridOptionsAlt(true);
    y.SetMajorGrid(static_cast<std::uint8_t>(yModes.nFirst));
    y.SetMinorGrid(static_cast<std::uint8_t>(yModes.nSecond));
}

} // namespace reportprint
