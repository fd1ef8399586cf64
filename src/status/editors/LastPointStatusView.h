#pragma once
// The last-point status view: one table row per port with the latest
// reading of a running analysis, under one header row drawn above the first
// port. While no port is running (every phase 0) each row shows the port's
// message instead of the readings, and the header names the message column;
// as soon as one port runs, every row shows the seven reading columns. A
// sample text too wide for its column is shortened to a compact path.
//
// CGasAdsLastPointStatusView draws; CLastPointStatusView adds the status
// sink and the unit's colours.
#include <memory>

#include "status/editors/GasAdsStatusView.h"
#include "status/editors/StatusViewSnk.h"

class CInstConfigBase;
class CStatusSrc;

class CGasAdsLastPointStatusView : public CGasAdsStatusView {
public:
    CGasAdsLastPointStatusView(CWnd* pParent, const CRect& rect, int nPorts, COLORREF textColour,
                               COLORREF background);
    ~CGasAdsLastPointStatusView() override;

    // The port of the first filled record slot; -1 for none.
    int GetFirstPort() const;
    // Whether some port's phase is 1 or more.
    bool IsAnyPortRunning() const;
    // The sample text as drawn in a column of that width.
    static CStr FitSampleText(CDC* pDC, const CStr& strSample, int nWidth);

    CRect DrawPortLabel(CDC* pDC, const SPortData& port, const CRect& block) override;
    int GetTopMargin(int nLineHeight) const override;
    int DrawPortBlock(CDC* pDC, const SPortData& port, const CRect& block) override;
    void DrawColumnValues(CDC* pDC, const SPortData& port, const CRect& row) override;
    virtual void DrawLastPointHeader(CDC* pDC, const CRect& row);

    int GetPreferredWidth() override;
    int GetPreferredHeight() override;
};

class CLastPointStatusView : public CGasAdsLastPointStatusView {
public:
    static constexpr int kPorts = 3;

    CLastPointStatusView(CStatusSrc* pSource, CWnd* pParent, const std::shared_ptr<CInstConfigBase>& pConfig,
                         const CRect& rect = CRect());
    ~CLastPointStatusView() override;

private:
    CStatusViewSnk m_Sink;
};
