/*
 * Hands the diagnostics data and a grey background to the base view, and answers size wishes from
 * font metrics that each instance works out on the first call and keeps, zero marking a size not
 * yet computed.
 */
#include "status/editors/DiagViewHalvik.h"

#include "status/DiagDataHalvik.h"
#include "ui/DialogFonts.h"

CDiagViewHalvik::CDiagViewHalvik(std::shared_ptr<CDiagDataHalvik> pData, CWnd* pFrame, const CRect& rect)
    : CDiagViewBase(pFrame, rect, RGB(105, 105, 105), std::move(pData))
{
}

CDiagViewHalvik::~CDiagViewHalvik() = default;

int CDiagViewHalvik::GetPreferredWidth()
{
    if (m_nWidth == 0)
        m_nWidth = static_cast<int>(113.2 * GetHeavyDialogFontMetrics().tmAveCharWidth);
    return m_nWidth;
}

int CDiagViewHalvik::GetPreferredHeight()
{
    if (m_nHeight == 0) {
        const TEXTMETRIC& metrics = GetHeavyDialogFontMetrics();
        m_nHeight = 18 * (metrics.tmHeight + metrics.tmExternalLeading);
    }
    return m_nHeight;
}
