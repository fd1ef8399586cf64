#pragma once
// CUnitText: a static field that shows the active unit of a quantity (a
// column caption, a label beside a value) and follows unit changes. It shows
// either the label of a compound unit (a unit list) or, for one quantity
// type, the text of the string that one of three {unit id, string id} pairs
// gives for the active unit; a prefix and a suffix go around the text.
#include "core/BaseUnits.h"
#include "core/UnitList.h"
#include "core/UnitTables.h"
#include "core/UnitsType.h"
#include "ui/ZVStaticField.h"

class CUnitText : public CZVStaticField, public CBaseUnitsNotify {
public:
    // One unit's text: the string shown while that unit is active.
    struct SUnitString {
        short nUnitId = UNIT_NONE;
        WORD nStringId = 0;
    };
    // What the first constructor takes.
    struct SCreate {
        UINT nID = 0;
        CUnitsType type = InvalidUnits_T::Instance();
        SUnitString pairs[3];
        CStr strPrefix;
        CStr strSuffix;
    };

    explicit CUnitText(const SCreate& create);
    CUnitText(UINT nID, const CUnitList& units, int nLabelVariant);
    ~CUnitText() override;

    bool Attach(CZVBaseView* pView) override;
    // Shows prefix, the unit text and suffix (only while the field has a view).
    void UpdateFromValue() override;
    void OnUnitChanged(CUnitsType type, short nUnit) override;

private:
    CUnitsType m_Type;
    SUnitString m_Pairs[3];
    CUnitList m_Units;
    int m_nLabelVariant;
    CStr m_strPrefix;
    CStr m_strSuffix;
};
