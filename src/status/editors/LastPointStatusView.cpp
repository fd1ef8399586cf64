/*
 * Paints the status table port by port on top of the shared base view. DrawPortBlock handles one
 * port: label, header row if this is the first filled port, values, then the height used as its
 * result. Header and values take their cell edges from ColumnEdges on rows with the same left and
 * right, which keeps them aligned. Both ask IsAnyPortRunning, so heading and cells switch between
 * message and readings together.
 */
#include "status/editors/LastPointStatusView.h"

#include <algorithm>

#include "core/FileSpec.h"
#include "core/Format.h"

// Inside a constructor the virtual size functions resolve to this class's versions, so an override
// in a derived class has no effect on the content size set here.
CGasAdsLastPointStatusView::CGasAdsLastPointStatusView(CWnd* pParent, const CRect& rect, int nPorts,
                                                       COLORREF textColour, COLORREF background)
    : CGasAdsStatusView(pParent, rect, nPorts, textColour, background)
{
    // The columns keep their width: a smaller window scrolls over them.
    SetContentSize(CSize(GetPreferredWidth(), GetPreferredHeight()));
}

CGasAdsLastPointStatusView::~CGasAdsLastPointStatusView() = default;

int CGasAdsLastPointStatusView::GetFirstPort() const
{
    for (const auto& pPort : m_Ports)
        if (pPort != nullptr)
            return pPort->nPort;
    return -1;
}

bool CGasAdsLastPointStatusView::IsAnyPortRunning() const
{
    return std::any_of(m_Ports.begin(), m_Ports.end(), [](const auto& p) { return p != nullptr && p->nPhase >= 1; });
}

CStr CGasAdsLastPointStatusView::FitSampleText(CDC* pDC, const CStr& strSample, int nWidth)
{
    const std::u16string& text = strSample.ToU16String();
    if (pDC->GetTextExtent(text).cx <= nWidth)
        return strSample;
    // The number of leading characters that fit (extents grow with the
    // length, so the first that does not fit ends the search).
    int nFit = 0;
    int nLow = 0;
    int nHigh = static_cast<int>(text.size());
    // Binary search over prefix lengths, with nFit holding the longest one found to fit. With 10
    // characters of which 6 fit, the tries are 5 (fits), 8 (too wide), 6 (fits) and 7 (too wide),
    // which leaves 6.
    while (nLow <= nHigh) {
        const int nMid = (nLow + nHigh) / 2;
        if (pDC->GetTextExtent(std::u16string_view(text).substr(0, static_cast<std::size_t>(nMid))).cx <= nWidth) {
            nFit = nMid;
            nLow = nMid + 1;
        } else {
            nHigh = nMid - 1;
        }
    }
    return CFileSpec(strSample).GetCompactPath(nFit);
}

CRect CGasAdsLastPointStatusView::DrawPortLabel(CDC* pDC, const SPortData& port, const CRect& block)
{
    const SMetrics& m = Metrics();
    const CRect box(block.left, block.top, block.left + 2 * m.W, block.top + 2 * m.H);
    // The box is two lines tall. The first port has the header beside its upper line and its
    // values beside the lower, so its number goes to the bottom; other ports have their values
    // beside the upper line.
    const UINT nAlign = port.nPort == GetFirstPort() ? DT_BOTTOM : DT_TOP;
    DrawCellText(pDC, FormatToStr(MakeFormat(u"%d") % (port.nPort + 1)), box, DT_CENTER | DT_SINGLELINE | nAlign);
    return box;
}

int CGasAdsLastPointStatusView::GetTopMargin(int nLineHeight) const
{
    return nLineHeight / 8;
}

void CGasAdsLastPointStatusView::DrawLastPointHeader(CDC* pDC, const CRect& row)
{
    const SMetrics& m = Metrics();
    const std::array<int, kColumns + 1> edges = ColumnEdges(row);
    DrawCellText(pDC, m_strLastPoint[0], CRect(m.W, row.top, row.left, row.bottom),
               DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    DrawCellText(pDC, m_strLastPoint[1], CRect(edges[0], row.top, edges[1], row.bottom),
               DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (!IsAnyPortRunning()) {
        DrawCellText(pDC, m_strLastPoint[2], CRect(edges[1], row.top, row.right, row.bottom),
                   DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        return;
    }
    for (std::size_t i = 1; i < kColumns; ++i)
        DrawCellText(pDC, m_strHeaders[i], CRect(edges[i], row.top, edges[i + 1], row.bottom),
                   DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void CGasAdsLastPointStatusView::DrawColumnValues(CDC* pDC, const SPortData& port, const CRect& row)
{
    const std::array<int, kColumns + 1> edges = ColumnEdges(row);
    const CRect sample(edges[0], row.top, edges[1], row.bottom);
    DrawCellText(pDC, FitSampleText(pDC, port.strSample, sample.Width()), sample,
               DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (!IsAnyPortRunning()) {
        DrawCellText(pDC, port.strMessage, CRect(edges[1], row.top, row.right, row.bottom),
                   DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        return;
    }
    // The order must follow m_strHeaders from index 1 on, since column 0 is the sample. If
    // kColumns grows, add an entry here: a missing one would be a null pointer that the loop
    // dereferences.
    const CStr* texts[kColumns - 1] = {&port.strProgress, &port.strPressure, &port.strRelPressure,
                                       &port.strQuantity, &port.strPo,       &port.strElapsed};
    for (std::size_t i = 1; i < kColumns; ++i)
        DrawCellText(pDC, *texts[i - 1], CRect(edges[i], row.top, edges[i + 1], row.bottom),
                   DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

int CGasAdsLastPointStatusView::DrawPortBlock(CDC* pDC, const SPortData& port, const CRect& block)
{
    const SMetrics& m = Metrics();
    const int nSaved = pDC->SaveDC();
    const CRect label = DrawPortLabel(pDC, port, block);
    CRect row(label.right + m.W, label.top, block.right, label.top + m.H);
    // With H = 16 and a block at top 0, the first port has its header at 0 to 16, its values at 16
    // to 32, and returns 32; another port returns 16.
    if (port.nPort == GetFirstPort()) {
        DrawLastPointHeader(pDC, row);
        row.OffsetRect(0, m.H);
    }
    DrawColumnValues(pDC, port, row);
    pDC->RestoreDC(nSaved);
    return row.bottom - block.top;
}

int CGasAdsLastPointStatusView::GetPreferredWidth()
{
    return 130 * Metrics().W;
}

int CGasAdsLastPointStatusView::GetPreferredHeight()
{
    // The header row, one row for each of three ports, and 4 more.
    return 4 * Metrics().H + 4;
}

// As a member, the sink is built after the base view, which can then take the replayed status, and
// is destroyed before it, so it never outlives the view it feeds.
CLastPointStatusView::CLastPointStatusView(CStatusSrc* pSource, CWnd* pParent,
                                           const std::shared_ptr<CInstConfigBase>& pConfig, const CRect& rect)
    : CGasAdsLastPointStatusView(pParent, rect, kPorts,
                                 UnitTextColour(pConfig), UnitBackColour(pConfig)),
      m_Sink(pSource, this)
{
}

CLastPointStatusView::~CLastPointStatusView() = default;
