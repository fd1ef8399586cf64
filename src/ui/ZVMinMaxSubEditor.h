#pragma once
// CZVMinMaxSubEditor: ties a lower and an upper numeric field of one view so
// that the upper value never lies below the lower value plus a minimum gap.
// A conflict shows as error code 5 (yellow) on the field being edited; the
// check runs when either field commits a value or its text changes validly,
// and once when the sub-editor is built. A field whose text is empty or no
// number shows its own error: no check runs then, and a code 5 is neither
// set nor cleared. Other error codes are never set or cleared here, and a
// field that shows one gets no code 5 on top.
#include "ui/SubEditor.h"
#include "ui/ZVNumericEditField.h"

struct zEvent;

template <class T>
class CZVMinMaxSubEditor;

template <>
class CZVMinMaxSubEditor<double> : public CSubEditor {
public:
    // nGap in the fields' internal units.
    CZVMinMaxSubEditor(CZVBaseView* pOwner, CZVNumericEditField<double>* pLower,
                       CZVNumericEditField<double>* pUpper, double dGap);
    ~CZVMinMaxSubEditor() override;

    // Runs the lower check.
    void Refresh() override;

    // The checks (event handlers): nonzero when they ran, 0 while one of the
    // same side is already running.
    int OnLowerChanged(zEvent* pEvt);
    int OnUpperChanged(zEvent* pEvt);

    CZVNumericEditField<double>* GetLowerField() const { return m_pLower; }
    CZVNumericEditField<double>* GetUpperField() const { return m_pUpper; }

private:
    CZVNumericEditField<double>* m_pLower;
    CZVNumericEditField<double>* m_pUpper;
    double m_dGap;

    // Process-wide: a check started from a lower (upper) field is running.
    static bool s_bInLowerCheck;
    static bool s_bInUpperCheck;
};
