#pragma once
// CPressureRangeSubEditor: a CPressureRange on a form as two numeric fields,
// the lowest and the highest pressure, each with its units caption, tied so
// that the low may not exceed the high (a yellow field error that keeps the
// dialog's OK button disabled).
//
// The quantity is chosen once, from the range's flag when the sub-editor is
// built: a relative range takes 0 to 1 (DPressureRel), an absolute one 0 to
// 7,500 mmHg (DPressureAbsHigh), shown in the user's pressure unit. A later
// change of the flag needs a new sub-editor.
#include "ui/SubEditor.h"
#include "ui/ZVMinMaxSubEditor.h"
#include "ui/ZVNumericEditField.h"

class CPressureRange;
template <class T>
class TFormatter;

class CPressureRangeSubEditor : public CSubEditor {
public:
    // The fields and their min-max tie are registered with the view, which
    // owns them.
    CPressureRangeSubEditor(CZVBaseView* pView, CPressureRange* pRange, UINT nLowId, UINT nLowUnitsId, UINT nHighId,
                            UINT nHighUnitsId);
    ~CPressureRangeSubEditor() override;

    CPressureRange* GetRange() const { return m_pRange; }
    CZVNumericEditField<double>* GetLowField() const { return m_pLow; }
    CZVNumericEditField<double>* GetHighField() const { return m_pHigh; }
    CZVMinMaxSubEditor<double>* GetMinMax() const { return m_pMinMax; }
    // The quantity's formatter and its upper limit (stored units).
    const TFormatter<double>& GetQuantity() const { return *m_pQuantity; }
    double GetUpperLimit() const;

    // The creator that CPressureRange::AttachToForm reaches.
    static CSubEditor* Create(CZVBaseView* pView, CPressureRange* pRange, UINT nLowId, UINT nLowUnitsId,
                              UINT nHighId, UINT nHighUnitsId);

private:
    CZVNumericEditField<double>* MakeField(UINT nId, double* pValue, UINT nUnitsId);

    CPressureRange* m_pRange;
    const TFormatter<double>* m_pQuantity;
    CZVNumericEditField<double>* m_pLow = nullptr;
    CZVNumericEditField<double>* m_pHigh = nullptr;
    CZVMinMaxSubEditor<double>* m_pMinMax = nullptr;
};
