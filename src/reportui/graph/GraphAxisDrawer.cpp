// The drawing half of the axis drawer: measuring labels, the axis line,
// ticks, labels, grid, caption and the cursor read-outs.
#include "reportui/graph/GraphAxisDrawer.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/ui/Wnd.h"
#include "reportui/ReportFontGdi.h"
#include "reportui/graph/AxisLabel.h"

// Sizes the text of one axis and paints the axis, its grid and its cursor read-outs. Measure
// stores the caption height, label depth, tick length and overhangs; placing the axis derives the
// label budget from the overhangs, and the drawing code positions everything from these stored
// numbers. Drawing therefore expects measuring and placing to have run before. Labels to measure
// and labels to draw come from the same tick walk, so their texts agree. ShowReadout only stores a
// text and a box and invalidates window areas; the painting follows when DrawAxis ends with
// DrawReadouts.
void CGraphAxisDrawer::Measure(CDC& dc, int nWidth, int nHeight, bool& bLabelsChanged, bool& bOverhangsChanged)
{
    // Without a label step the label walk below visits nothing, so a first measurement needs
    // provisional steps. ChooseSteps caps the 25 at 15.
    if (!m_bPlaced)
        ChooseSteps(25);
    int nCaption = 0;
    if (!m_axis.GetCaption().IsEmpty()) {
        CSelectedReportFont font;
        font.SelectInto(m_axis.GetCaptionFont(), &dc);
        CRect rc(0, 0, 0, 0);
        // DT_CALCRECT only fills in the rectangle, and DT_NOPREFIX keeps an ampersand as text, as
        // TextOut draws it later.
        dc.DrawText(m_axis.GetCaption().ToU16String(), &rc, DT_CALCRECT | DT_NOPREFIX);
        nCaption = rc.Height();
    }
    int nMaxW = 0;
    int nMaxH = 0;
    int nTick = 0;
    {
        CSelectedReportFont font;
        font.SelectInto(m_axis.GetLabelFont(), &dc);
        ForEachLabel([&](double, const CStr& mantissa, const CStr& exponent) {
            const CRect rc = MeasureAxisLabel(dc, mantissa, exponent);
            nMaxW = std::max(nMaxW, rc.Width());
            nMaxH = std::max(nMaxH, rc.Height());
        });
        // The tick length is a letter's width, so ticks grow with the label font. It must be read
        // while that font is still selected.
        nTick = dc.GetTextExtent(u"A").cx;
    }
    const bool bAlong = IsHorizontal() || IsDepth();
    const int nDepth = bAlong ? nMaxH : nMaxW;
    // A label is centred on its tick, so half of the largest one sticks out past the axis end:
    // labels 40 pixels wide give 40 / 2 + 1 = 21.
    const int nOverhang = (bAlong ? nMaxW : nMaxH) / 2 + 1;
    // Both comparisons must come before the members are overwritten, or a change could not be
    // noticed.
    bLabelsChanged = nCaption != m_nCaptionHeight || nDepth != m_nLabelDepth || nTick != m_nTickLength;
    bOverhangsChanged = nOverhang != m_nOverhang[0] || nOverhang != m_nOverhang[1];
    m_nCaptionHeight = nCaption;
    m_nLabelDepth = nDepth;
    m_nTickLength = nTick;
    m_nOverhang = {nOverhang, nOverhang};
    m_nDepthX = IsDepth() ? nWidth / 4 : 0;
    m_nDepthY = IsDepth() ? nHeight / 4 : 0;
}

void CGraphAxisDrawer::DrawGrid(CDC& dc)
{
    if (IsDepth())
        return;
    auto drawStyle = [&](std::uint8_t nStyle, double step) {
        // Any style other than 1 (solid) and 2 (dotted) draws no grid lines.
        if (nStyle != 1 && nStyle != 2)
            return;
        CPen pen(nStyle == 1 ? PS_SOLID : PS_DOT, 1, static_cast<COLORREF>(m_axis.GetAxisColor()));
        CPen* pOld = dc.SelectObject(&pen);
        const int nOldMode = dc.SetBkMode(OPAQUE);
        ForEachTick(m_dFirstTick, m_dMax, step, [&](double t) {
            const int p = ToPixel(TickCoord(t));
            if (IsHorizontal()) {
                // A line that falls on the plot's edge is left out, because the axis line of an
                // axis without offset lies there.
                if (p == m_nLeft || p == m_nRight)
                    return;
                dc.MoveTo(p, m_nTop);
                dc.LineTo(p, m_nBottom);
            } else {
                if (p == m_nTop || p == m_nBottom)
                    return;
                dc.MoveTo(m_nLeft, p);
                dc.LineTo(m_nRight, p);
            }
        });
        dc.SetBkMode(nOldMode);
        dc.SelectObject(pOld);
    };
    // The minor grid goes first so that major lines cover it where both fall on the same pixel.
    drawStyle(m_axis.GetMinorGrid(), m_dMinorStep);
    drawStyle(m_axis.GetMajorGrid(), m_dLabelStep);
}

void CGraphAxisDrawer::DrawAxis(CDC& dc)
{
    const std::uint8_t nKind = GetKind();
    // Caption.
    if (nKind != CRSGraphAxisData::kDepth4 && !m_axis.GetCaption().IsEmpty()) {
        CSelectedReportFont font;
        font.SelectInto(m_axis.GetCaptionFont(), &dc);
        // Centred along the text's own direction: the start of the baseline
        // lies half the text's width back from the anchor (also for the
        // turned captions of left and right axes).
        const UINT nOldAlign = dc.SetTextAlign(TA_LEFT | TA_TOP);
        // Distance from the plot's edge to the far side of the labels; the caption starts beyond
        // it.
        const int nOuter = m_nOffset + m_nTickLength + m_nLabelDepth;
        // One and a half caption heights, cut to whole pixels: a height of 13 gives 19.
        const int nSide = static_cast<int>(std::trunc(1.5 * m_nCaptionHeight));
        // Measure stores the same overhang for both ends, so the two cancel here and this is the
        // plain middle of the plot's height.
        const int yMid = (m_nBottom + m_nOverhang[0] + m_nTop - m_nOverhang[1]) / 2;
        int x = 0;
        int y = 0;
        switch (nKind) {
        case CRSGraphAxisData::kBottom:
            x = (m_nLeft + m_nRight + m_nOverhang[1] - m_nOverhang[0]) / 2;
            y = m_nBottom + nOuter;
            break;
        case CRSGraphAxisData::kTop:
            x = (m_nLeft + m_nRight + m_nOverhang[1] - m_nOverhang[0]) / 2;
            y = m_nTop - nOuter - m_nCaptionHeight;
            break;
        case CRSGraphAxisData::kLeft:
            x = m_nLeft - nOuter - nSide + 1;
            y = yMid;
            break;
        case CRSGraphAxisData::kRight:
            x = m_nRight + nOuter + nSide - 1;
            y = yMid;
            break;
        default:
            x = m_nRight + nOuter + 2 * m_nCaptionHeight + m_nDepthX / 2;
            y = m_nBottom - m_nLabelDepth / 2 - m_nDepthY / 2;
            break;
        }
        // The font angle is in tenths of a degree: 900 becomes 90 degrees, then pi / 2.
        const double angle = m_axis.GetCaptionFont().GetEffective().angle / 10.0 * 3.14159265358979323846 / 180.0;
        const double half = dc.GetTextExtent(m_axis.GetCaption().ToU16String()).cx / 2.0;
        // With a half width of 40, an angle of 0 moves the start 40 pixels left. At 90 degrees the
        // cosine is 0 and the sine 1, so the start moves 40 pixels down and the text runs up
        // through the anchor.
        dc.TextOut(x - static_cast<int>(std::lround(std::cos(angle) * half)),
                   y + static_cast<int>(std::lround(std::sin(angle) * half)), m_axis.GetCaption().ToU16String());
        dc.SetTextAlign(nOldAlign);
    }

    CPen pen(PS_SOLID, 1, static_cast<COLORREF>(m_axis.GetAxisColor()));
    CPen* pOldPen = dc.SelectObject(&pen);
    CSelectedReportFont font;
    font.SelectInto(m_axis.GetLabelFont(), &dc);
    switch (nKind) {
    case CRSGraphAxisData::kBottom:
        dc.MoveTo(m_nLeft, m_nBottom + m_nOffset);
        dc.LineTo(m_nRight, m_nBottom + m_nOffset);
        break;
    case CRSGraphAxisData::kTop:
        dc.MoveTo(m_nLeft, m_nTop - m_nOffset);
        dc.LineTo(m_nRight, m_nTop - m_nOffset);
        break;
    case CRSGraphAxisData::kLeft:
        dc.MoveTo(m_nLeft - m_nOffset, m_nBottom);
        dc.LineTo(m_nLeft - m_nOffset, m_nTop);
        break;
    case CRSGraphAxisData::kRight:
        dc.MoveTo(m_nRight + m_nOffset, m_nBottom);
        dc.LineTo(m_nRight + m_nOffset, m_nTop);
        break;
    // Depth axes get no line here, only ticks and labels.
    default:
        break;
    }
    // A tick of length n at value t; labelled ticks get their label at the
    // outer end.
    auto tick = [&](double t, int n, const CStr* pMantissa, const CStr* pExponent) {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // Ticks of a depth axis start on the slanted edge that leaves the plot's lower right
        // corner. DepthOffsetY is negative for a positive share of the depth, which moves them up
        // the screen.
        if (IsDepth()) {
            const double c = TickCoord(t);
            const int off = DepthOffsetX(c);
            x0 = m_nRight + off;
            x1 = x0 + n;
            y0 = y1 = m_nBottom + DepthOffsetY(c);
        } else {
            const int p = ToPixel(TickCoord(t));
            switch (nKind) {
            case CRSGraphAxisData::kBottom: x0 = x1 = p; y0 = m_nBottom + m_nOffset; y1 = y0 + n; break;
            case CRSGraphAxisData::kTop: x0 = x1 = p; y0 = m_nTop - m_nOffset; y1 = y0 - n; break;
            case CRSGraphAxisData::kLeft: y0 = y1 = p; x0 = m_nLeft - m_nOffset; x1 = x0 - n; break;
            default: y0 = y1 = p; x0 = m_nRight + m_nOffset; x1 = x0 + n; break;
            }
        }
        dc.MoveTo(x0, y0);
        dc.LineTo(x1, y1);
        // Minor ticks pass null texts and stay without a label.
        if (pMantissa)
            DrawAxisLabel(dc, *pMantissa, *pExponent, x1, y1, nKind);
    };
    ForEachLabel([&](double t, const CStr& mantissa, const CStr& exponent) {
        tick(t, m_nTickLength, &mantissa, &exponent);
    });
    // Minor ticks start at the first minor multiple inside the range, which can lie before the
    // first label: a fixed minimum of 0.3 with step 0.5 starts at 0.5. With a zero step this value
    // is unusable, and the next test skips the walk.
    const double minorStart = IsLogarithmic() ? LogCeil(m_dMin, m_dMinorStep) : CeilStep(m_dMin, m_dMinorStep);
    if (m_dMinorStep > 0)
        WalkMinor(minorStart, [&](double t) { tick(t, m_nTickLength / 2, nullptr, nullptr); });
    font.Restore(&dc);
    dc.SelectObject(pOldPen);
    // The read-outs come last so that they lie on top of ticks and labels.
    DrawReadouts(dc);
}

void CGraphAxisDrawer::ShowReadout(CWnd* pWnd, int nIndex, bool bShow, int x, int y)
{
    const std::uint8_t nKind = GetKind();
    // A depth axis has no pixel range of its own, so FromPixel could not turn a cursor position
    // into a value.
    if (nIndex < 0 || nIndex > 1 || IsDepth())
        return;
    SReadout& readout = m_readout[static_cast<std::size_t>(nIndex)];
    if (!bShow) {
        // Only a box that DrawReadouts has painted leaves something to erase.
        if (readout.bDrawn && pWnd)
            pWnd->InvalidateRect(&readout.box, TRUE);
        readout.bShown = false;
        readout.bDrawn = false;
        return;
    }
    const double value = FromPixel(IsHorizontal() ? x : y);
    // Passing a tenth of the minor step asks for a finer reading than the labels: a minor step of
    // 0.5 gives 0.05.
    FormatAxisLabel(value, m_dMinorStep / 10, !IsLogarithmic(), m_bScientific, true, readout.mantissa,
                    readout.exponent);
    CRect size;
    {
        std::unique_ptr<CDC> pDC;
        if (pWnd)
            pDC = std::make_unique<CClientDC>(pWnd);
        else {
            pDC = std::make_unique<CDC>();
            pDC->CreateIC();
        }
        CSelectedReportFont font;
        font.SelectInto(m_axis.GetLabelFont(), pDC.get());
        size = MeasureAxisLabel(*pDC, readout.mantissa, readout.exponent);
    }
    // One extra pixel on each side leaves room for the box's outline.
    const int w = size.Width() + 2;
    const int h = size.Height() + 2;
    CRect box;
    switch (nKind) {
    case CRSGraphAxisData::kBottom: {
        const int top = m_nBottom + m_nOffset + m_nTickLength;
        // The right edge is the left edge plus w, so an odd width loses no pixel: x = 100 and w =
        // 31 give 85 to 116.
        box = CRect(x - w / 2, top, x - w / 2 + w, top + h);
        break;
    }
    case CRSGraphAxisData::kTop: {
        const int bottom = m_nTop - m_nOffset - m_nTickLength;
        box = CRect(x - w / 2, bottom - h, x - w / 2 + w, bottom);
        break;
    }
    case CRSGraphAxisData::kLeft: {
        const int right = m_nLeft - m_nOffset - m_nTickLength;
        box = CRect(right - w, y - h / 2, right, y - h / 2 + h);
        break;
    }
    default: {
        const int left = m_nRight + m_nOffset + m_nTickLength;
        box = CRect(left, y - h / 2, left + w, y - h / 2 + h);
        break;
    }
    }
    // The old box must be invalidated before it is replaced, or its picture would stay behind as
    // the cursor moves.
    if (pWnd && readout.bShown)
        pWnd->InvalidateRect(&readout.box, TRUE);
    readout.box = box;
    readout.bShown = true;
    if (pWnd)
        pWnd->InvalidateRect(&readout.box, TRUE);
}

void CGraphAxisDrawer::DrawReadouts(CDC& dc)
{
    for (SReadout& readout : m_readout) {
        if (!readout.bShown)
            continue;
        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
        CBrush brush(RGB(255, 255, 128));
        CPen* pOldPen = dc.SelectObject(&pen);
        CBrush* pOldBrush = dc.SelectObject(&brush);
        dc.Rectangle(readout.box);
        CSelectedReportFont font;
        font.SelectInto(m_axis.GetLabelFont(), &dc);
        dc.SetTextColor(RGB(0, 0, 0));
        const int nOldMode = dc.SetBkMode(TRANSPARENT);
        // The text is measured again because this context can differ from the one on which the box
        // was sized.
        const CRect size = MeasureAxisLabel(dc, readout.mantissa, readout.exponent);
        const int y = readout.box.top + (readout.box.Height() - size.Height()) / 2;
        // Drawn as a label right of its anchor, vertically centred.
        DrawAxisLabel(dc, readout.mantissa, readout.exponent, readout.box.left + 1, y + size.Height() / 2, 3);
        dc.SetBkMode(nOldMode);
        font.Restore(&dc);
        dc.SelectObject(pOldBrush);
        dc.SelectObject(pOldPen);
        // Tells ShowReadout that hiding this read-out has to repaint its box.
        readout.bDrawn = true;
    }
}
