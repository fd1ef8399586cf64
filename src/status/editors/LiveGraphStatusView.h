#pragma once
// The live-graph status view: one line per port under the live graph of a
// running analysis, the port's label and its latest instrument message
// (word-wrapped and clipped to the line), black on white whatever the
// unit's colours.
//
// CGasAdsLiveGraphStatusView draws; CLiveGraphStatusView adds the status
// sink.
#include "status/editors/GasAdsStatusView.h"
#include "status/editors/StatusViewSnk.h"

class CStatusSrc;

class CGasAdsLiveGraphStatusView : public CGasAdsStatusView {
public:
    CGasAdsLiveGraphStatusView(CWnd* pParent, const CRect& rect, int nPorts);
    ~CGasAdsLiveGraphStatusView() override;

    CRect DrawPortLabel(CDC* pDC, const SPortData& port, const CRect& block) override;
    void DrawPortMessage(CDC* pDC, const SPortData& port, const CRect& row) override;
    int GetTopMargin(int nLineHeight) const override;
    int DrawPortBlock(CDC* pDC, const SPortData& port, const CRect& block) override;

    int GetPreferredWidth() override;
    int GetPreferredHeight() override;
};

class CLiveGraphStatusView : public CGasAdsLiveGraphStatusView {
public:
    static constexpr int kPorts = 3;

    CLiveGraphStatusView(CStatusSrc* pSource, CWnd* pParent, const CRect& rect = CRect());
    ~CLiveGraphStatusView() override;

private:
    CStatusViewSnk m_Sink;
};
