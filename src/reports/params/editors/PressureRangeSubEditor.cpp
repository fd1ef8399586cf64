/*
 * Puts the two ends of a pressure range on a form as numeric fields that edit the range's own
 * values. The constructor picks one formatter from the range's relative flag, and MakeField takes
 * the number format, unit list and upper limit of both fields from it. Create is the entry point
 * that also copes with a missing range.
 */
#include "reports/params/editors/PressureRangeSubEditor.h"

#include <new>

#include "analysiscond/AnalysisCondValues.h"
#include "reports/framework/PressureRange.h"

CPressureRangeSubEditor::CPressureRangeSubEditor(CZVBaseView* pView, CPressureRange* pRange, UINT nLowId,
                                                 UINT nLowUnitsId, UINT nHighId, UINT nHighUnitsId)
    : CSubEditor(pView),
      m_pRange(pRange),
      m_pQuantity(pRange->IsRelative() ? &DPressureRel::Formatter() : &DPressureAbsHigh::Formatter())
{
    // MakeField reads m_pQuantity, so that is set in the initializer list; the min-max tie needs
    // both fields and comes last.
    m_pLow = MakeField(nLowId, pRange->GetLowAddress(), nLowUnitsId);
    m_pHigh = MakeField(nHighId, pRange->GetHighAddress(), nHighUnitsId);
    m_pMinMax = new CZVMinMaxSubEditor<double>(pView, m_pLow, m_pHigh, 0.0);
}

CPressureRangeSubEditor::~CPressureRangeSubEditor() = default;

CZVNumericEditField<double>* CPressureRangeSubEditor::MakeField(UINT nId, double* pValue, UINT nUnitsId)
{
    const SNumberFormat format = m_pQuantity->GetRawDisplayFormat();
    auto* pField = new CZVNumericEditField<double>(nId, pValue, format.m_nWidth, format.m_nPrecision, format.m_nKind,
                                                   0, static_cast<int>(nUnitsId), m_pQuantity->GetUnitList());
    pField->SetLimits(0.0, GetUpperLimit());
    AddField(pField);
    return pField;
}

double CPressureRangeSubEditor::GetUpperLimit() const
{
    return m_pQuantity->GetUpperLimit();
}

CSubEditor* CPressureRangeSubEditor::Create(CZVBaseView* pView, CPressureRange* pRange, UINT nLowId, UINT nLowUnitsId,
                                            UINT nHighId, UINT nHighUnitsId)
{
    // The constructor dereferences the range at once, so null has to be caught here.
    if (pRange == nullptr)
        return nullptr;
    return new (std::nothrow) CPressureRangeSubEditor(pView, pRange, nLowId, nLowUnitsId, nHighId, nHighUnitsId);
}
