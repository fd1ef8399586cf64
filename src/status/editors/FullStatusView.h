#pragma once
// CFullStatusView: the full status view of an analyzer unit's instrument
// window: every port's block in the unit's colours ("ForeColor" for the
// text, "BackColor" for the background), fed by its own status sink.
#include <memory>

#include "status/editors/GasAdsStatusView.h"
#include "status/editors/StatusViewSnk.h"

class CInstConfigBase;
class CStatusSrc;

class CFullStatusView : public CGasAdsStatusView {
public:
    static constexpr int kPorts = 3;

    // The sink registers with the source at once and the view shows the
    // source's current status.
    CFullStatusView(CStatusSrc* pSource, CWnd* pParent, const std::shared_ptr<CInstConfigBase>& pConfig,
                    const CRect& rect = CRect());
    ~CFullStatusView() override;

    CStatusViewSnk& GetSink() { return m_Sink; }

private:
    CStatusViewSnk m_Sink;
};
