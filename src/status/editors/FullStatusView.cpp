#include "status/editors/FullStatusView.h"

#include "logs/InstConfigBase.h"

CFullStatusView::CFullStatusView(CStatusSrc* pSource, CWnd* pParent, const std::shared_ptr<CInstConfigBase>& pConfig,
                                 const CRect& rect)
    : CGasAdsStatusView(pParent, rect, kPorts, UnitTextColour(pConfig), UnitBackColour(pConfig)), m_Sink(pSource, this)
{
}

CFullStatusView::~CFullStatusView() = default;
