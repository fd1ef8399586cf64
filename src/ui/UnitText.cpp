/*
 * Shows the label of a unit between a prefix and a suffix. The label comes from the unit list if
 * that has entries, otherwise from the string paired with the type's active unit. Attaching and
 * unit changes both end in UpdateFromValue.
 */
#include "ui/UnitText.h"

#include "core/UnitTables.h"

CUnitText::CUnitText(const SCreate& create)
    : CZVStaticField(create.nID),
      m_Type(create.type),
      m_nLabelVariant(1),
      m_strPrefix(create.strPrefix),
      m_strSuffix(create.strSuffix)
{
    for (int i = 0; i < 3; ++i)
        m_Pairs[i] = create.pairs[i];
}

CUnitText::CUnitText(UINT nID, const CUnitList& units, int nLabelVariant)
    : CZVStaticField(nID), m_Type(InvalidUnits_T::Instance()), m_Units(units), m_nLabelVariant(nLabelVariant)
{
}

CUnitText::~CUnitText() = default;

bool CUnitText::Attach(CZVBaseView* pView)
{
    if (GetWindow())
        return true;
    if (!CZVStaticField::Attach(pView))
        return false;
    // This must follow the base Attach, because UpdateFromValue does nothing without a view.
    UpdateFromValue();
    return true;
}

void CUnitText::UpdateFromValue()
{
    if (!m_pView)
        return;
    CStr strText;
    if (m_Units.GetCount() != 0) {
        CBaseUnits::Instance().FormatUnitLabel(strText, m_Units, m_nLabelVariant);
    } else {
        const short nUnit = CBaseUnits::Instance().GetActiveUnit(m_Type);
        // If no pair matches the active unit, the label stays empty and only prefix and suffix are
        // shown.
        for (const SUnitString& pair : m_Pairs) {
            if (pair.nUnitId == nUnit) {
                strText.LoadResString(pair.nStringId);
                break;
            }
        }
    }
    SetText(m_strPrefix + strText + m_strSuffix);
}

void CUnitText::OnUnitChanged(CUnitsType /*type*/, short /*nUnit*/)
{
    // The arguments are ignored; the label is rebuilt from the current units.
    UpdateFromValue();
}
