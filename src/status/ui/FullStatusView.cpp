/*
 * Sets up the full status view: the colours come from the unit's configuration, or are black on
 * white without one, and the sink member feeds the view as soon as the base is built.
 */
#include "status/ui/FullStatusView.h"

#include "logs/InstConfigBase.h"

namespace {

COLORREF ForeColour(const std::shared_ptr<CInstConfigBase>& pConfig)
{
    return pConfig ? static_cast<COLORREF>(pConfig->GetForeColor()) : RGB(0, 0, 0);
}

COLORREF BackColour(const std::shared_ptr<CInstConfigBase>& pConfig)
{
    return pConfig ? static_cast<COLORREF>(pConfig->GetBackColor()) : RGB(255, 255, 255);
}

} // namespace

CFullStatusView::CFullStatusView(CStatusSrc* pSource, CWnd* pParent, const std::shared_ptr<CInstConfigBase>& pConfig,
                                 const CRect& rect)
    : CGasAdsStatusView(pParent, rect, kPorts, ForeColour(pConfig), BackColour(pConfig)), m_Sink(pSource, this)
{
}

CFullStatusView::~CFullStatusView() = default;
