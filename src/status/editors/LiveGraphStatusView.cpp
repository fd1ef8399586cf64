/*
 * Paints one text line per port, with the label at the left and the instrument message in the rest
 * of the width. DrawPortBlock sets the geometry: the label's box fixes where the message starts
 * and how tall the line is, and that height is also the result. The concrete view adds the sink
 * that supplies the data.
 */
#include "status/editors/LiveGraphStatusView.h"

#include "core/Format.h"

CGasAdsLiveGraphStatusView::CGasAdsLiveGraphStatusView(CWnd* pParent, const CRect& rect, int nPorts)
    : CGasAdsStatusView(pParent, rect, nPorts, RGB(0, 0, 0), RGB(255, 255, 255))
{
}

CGasAdsLiveGraphStatusView::~CGasAdsLiveGraphStatusView() = default;

CRect CGasAdsLiveGraphStatusView::DrawPortLabel(CDC* pDC, const SPortData& port, const CRect& block)
{
    const SMetrics& m = Metrics();
    const CRect box(block.left, block.top, block.left + 9 * m.W, block.top + m.H);
    DrawCellText(pDC, FormatToStr(MakeFormatFromId(IDS_LIVE_GRAPH_PORT) % (port.nPort + 1)), box,
               DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    return box;
}

void CGasAdsLiveGraphStatusView::DrawPortMessage(CDC* pDC, const SPortData& port, const CRect& row)
{
    DrawCellText(pDC, GetShownMessage(port), row, DT_LEFT | DT_TOP | DT_WORDBREAK);
}

int CGasAdsLiveGraphStatusView::GetTopMargin(int nLineHeight) const
{
    return nLineHeight / 8;
}

int CGasAdsLiveGraphStatusView::DrawPortBlock(CDC* pDC, const SPortData& port, const CRect& block)
{
    const int nSaved = pDC->SaveDC();
    const CRect label = DrawPortLabel(pDC, port, block);
    // The message gets the label's top and bottom, so however long the text is, the block stays
    // one line high.
    DrawPortMessage(pDC, port, CRect(label.right, label.top, block.right, label.bottom));
    pDC->RestoreDC(nSaved);
    return label.Height();
}

int CGasAdsLiveGraphStatusView::GetPreferredWidth()
{
    return 130 * Metrics().W;
}

int CGasAdsLiveGraphStatusView::GetPreferredHeight()
{
    return 3 * Metrics().H + 10;
}

// The sink comes after the base because its constructor already delivers status to the view.
CLiveGraphStatusView::CLiveGraphStatusView(CStatusSrc* pSource, CWnd* pParent, const CRect& rect)
    : CGasAdsLiveGraphStatusView(pParent, rect, kPorts), m_Sink(pSource, this)
{
}

CLiveGraphStatusView::~CLiveGraphStatusView() = default;
