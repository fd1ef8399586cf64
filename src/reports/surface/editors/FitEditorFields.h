#pragma once
// The fields that the option editors of the surface-area reports build alike:
// number fields over a double with their formats, units and limits, fields
// over a stored value of a value class, and the enabling rules of a plot's
// check boxes.
#include <initializer_list>

#include "core/FormattedNumeric.h"
#include "core/UnitList.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVNumericEditField.h"

namespace NFitEditor {

// The upper limit of a quantity adsorbed (DVolumeAds) in the plot fields.
inline constexpr double kQuantityLimit = 10000.0;

// The settings' signed 16-bit flags as the unsigned words check fields take.
inline WORD* Flag(short& w) { return reinterpret_cast<WORD*>(&w); }

// A number field over a double: display and edit width and decimals, its
// first and second companion controls, its units (none: the value as
// stored) and its limits.
inline CZVNumericEditField<double>* NumberField(UINT nID, double* pValue, int nWidth, int nDecimals, int nFirst,
                                                int nSecond, const CUnitList& units, double dLower, double dUpper)
{
    auto* pField = new CZVNumericEditField<double>(nID, pValue, nWidth, nDecimals, nFirst, nSecond, units);
    pField->SetLimits(dLower, dUpper);
    return pField;
}

inline CZVNumericEditField<double>* Plain(UINT nID, double* pValue, int nWidth, int nDecimals, int nLabel,
                                          CUnitsType type, double dLower, double dUpper)
{
    return NumberField(nID, pValue, nWidth, nDecimals, nLabel, 0, CUnitList(type), dLower, dUpper);
}

// A field over a stored value with the formats and units of its class, its
// unit text in the second companion nUnit, and the class's limits.
template <class V>
CZVNumericEditField<double>* ValueField(UINT nID, double* pValue, int nUnit)
{
    const V v;
    const SNumberFormat format = v.GetDisplayFormat();
    return NumberField(nID, pValue, format.m_nWidth, format.m_nPrecision, 0, nUnit, v.GetFormatter()->GetUnitList(),
                       v.GetLowerLimit(), v.GetUpperLimit());
}

// The rules of a plot's fields: the plot's check enables its overlay box and
// its two automatic boxes; each automatic box enables its range fields (and
// the x unit text) while it is clear. Each rule cascades, so that a
// disabled box disables what it rules: with the plot off every field of it
// is off.
inline void TiePlotFields(CZVCheckField* pPlot, CZVField* pOverlays, CZVCheckField* pAutoX, CZVCheckField* pAutoY,
                          std::initializer_list<CZVField*> xFields, std::initializer_list<CZVField*> yFields)
{
    pPlot->EnableWhenChecked(pOverlays, true);
    pPlot->EnableWhenChecked(pAutoX, true);
    pPlot->EnableWhenChecked(pAutoY, true);
    for (CZVField* pField : xFields)
        pAutoX->EnableWhenUnchecked(pField, true);
    for (CZVField* pField : yFields)
        pAutoY->EnableWhenUnchecked(pField, true);
}

} // namespace NFitEditor
