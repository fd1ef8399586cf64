/*
 * Shows a diagnostics record in a window and derives its preferred size from the heavy dialog
 * font, leaving the line and character counts to the record class.
 */
#include "degas/unit/editors/DiagViewDGX.h"

#include "degas/unit/editors/DiagDataDGX.h"
#include "ui/DialogFonts.h"

CDiagViewDGX::CDiagViewDGX(std::shared_ptr<CDiagDataDGX> pData, CWnd* pFrame, const CRect& rect)
    : CDiagViewBase(pFrame, rect, kBackground, std::move(pData))
{
}

CDiagViewDGX::~CDiagViewDGX() = default;

int CDiagViewDGX::GetPreferredWidth()
{
    return CDiagDataDGX::ViewWidth(GetHeavyDialogFontMetrics().tmAveCharWidth);
}

int CDiagViewDGX::GetPreferredHeight()
{
    const TEXTMETRIC& metrics = GetHeavyDialogFontMetrics();
    // A line includes the external leading, so 20 + 2 pixels gives 9 * 22 = 198.
    return CDiagDataDGX::ViewHeight(metrics.tmHeight + metrics.tmExternalLeading);
}
