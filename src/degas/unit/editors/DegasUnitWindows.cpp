/*
 * Pairs the status, schematic and diagnostics windows of a degas unit with a function that creates
 * the view and with a preferred size in pixels. DegasUnitView hands out the pair; the creating
 * function then gets the unit as an untyped context, which UnitOf turns back into a unit. Creation
 * gives null when the unit lacks what its view needs.
 */
#include "degas/unit/editors/DegasUnitWindows.h"

#include "degas/unit/editors/CalSystemDGX.h"
#include "degas/unit/editors/DGXStatusView.h"
#include "degas/unit/editors/DiagDataDGX.h"
#include "degas/unit/editors/DiagViewDGX.h"
#include "degas/unit/editors/ManualControlViewDGX.h"
#include "ui/DialogFonts.h"

namespace {

// The static_cast must name the type the pointer had before it became void*; only then can the
// dynamic_cast test the real class. A null context or a unit of another class gives null.
CInstrumentSystemKex* UnitOf(void* pContext)
{
    return dynamic_cast<CInstrumentSystemKex*>(static_cast<CInstrumentSystemBase*>(pContext));
}

CWnd* MakeStatusView(void* pContext, CInstrumentSystemFrame* pFrame, const CRect& rect)
{
    CInstrumentSystemKex* pUnit = UnitOf(pContext);
    CInstrumentDGX* pInstrument = pUnit != nullptr ? pUnit->GetInstrument() : nullptr;
    // The instrument is also null when there is no unit, so this one test covers both before pUnit
    // is used.
    if (pInstrument == nullptr || pUnit->GetKexConfig() == nullptr)
        return nullptr;
    const CInstConfigKex& config = *pUnit->GetKexConfig();
    // The view keeps its own copy of both colours, so they are those of the moment of creation.
    return new CDGXStatusView(pFrame, rect, pInstrument->GetOperationChannel(), pInstrument->GetOperationSource(),
                              static_cast<COLORREF>(config.GetForeColor()),
                              static_cast<COLORREF>(config.GetBackColor()));
}

CWnd* MakeSchematicView(void* pContext, CInstrumentSystemFrame* pFrame, const CRect& rect)
{
    CInstrumentSystemKex* pUnit = UnitOf(pContext);
    CInstrumentDGX* pInstrument = pUnit != nullptr ? pUnit->GetInstrument() : nullptr;
    if (pInstrument == nullptr)
        return nullptr;
    return new CManualControlViewDGX(pFrame, rect, pInstrument->GetManualSource(), pUnit->GetKexConfig());
}

CWnd* MakeDiagView(void* pContext, CInstrumentSystemFrame* pFrame, const CRect& rect)
{
    CInstrumentSystemKex* pUnit = UnitOf(pContext);
    if (pUnit == nullptr)
        return nullptr;
    // A window restored at the start comes before the unit's connection has
    // made the record.
    std::shared_ptr<CDiagDataDGX> pData = EnsureDegasDiagnostics(*pUnit);
    return pData != nullptr ? new CDiagViewDGX(std::move(pData), pFrame, rect) : nullptr;
}

} // namespace

SDegasUnitView DegasUnitView(EDegasUnitView kind)
{
    const TEXTMETRIC& tm = GetHeavyDialogFontMetrics();
    // A line includes the external leading: a height of 16 with a leading of 2 gives 18 pixels.
    const int nLine = static_cast<int>(tm.tmHeight + tm.tmExternalLeading);
    const int nChar = static_cast<int>(tm.tmAveCharWidth);
    SDegasUnitView view;
    switch (kind) {
    case EDegasUnitView::kStatus:
        view.pfnCreate = &MakeStatusView;
        view.nHeight = CDGXStatusView::GetMinHeight();
        view.nWidth = CDGXStatusView::GetMinWidth();
        break;
    case EDegasUnitView::kSchematic:
        view.pfnCreate = &MakeSchematicView;
        view.nHeight = CManualControlViewDGX::kPreferredLines * nLine;
        view.nWidth = CManualControlViewDGX::kPreferredChars * nChar;
        break;
    case EDegasUnitView::kDiagnostics:
        view.pfnCreate = &MakeDiagView;
        view.nHeight = CDiagDataDGX::ViewHeight(nLine);
        view.nWidth = CDiagDataDGX::ViewWidth(nChar);
        break;
    }
    return view;
}
