#include "status/editors/FullStatusView.h"

#include "logs/InstConfigBase.h"

CFullStatusView::CFullStatusView(CStatusSrc* pSource, CWnd* pParent, const std::shared_ptr<CInstConfigBase>& pConfig,
                                 const CRect& rect)
    : CGasAdsStatusView(pParent, rect, kPorts, UnitTextColour(pConfig), UnitBackColour(pConfig)), m_Sink(pSource, this)
{
    // The columns keep their width and the ports their height: a smaller
    // window scrolls over them rather than cutting the headings.
    SetContentSize(CSize(GetPreferredWidth(), GetContentHeight()));
}

CFullStatusView::~CFullStatusView() = default;
