/*
 * Lays out, measures and draws axis labels made of a mantissa and a raised exponent.
 * MeasureAxisLabel and DrawAxisLabel share LayOut, so a label takes the measured size as long as
 * the same font is selected in the device context for both.
 */
#include "reportui/graph/AxisLabel.h"

#include <algorithm>

namespace {

struct SLabelBoxes {
    CRect mantissa;
    CRect exponent;
    CRect all;
};

SLabelBoxes LayOut(CDC& dc, const CStr& mantissaText, const CStr& exponentText)
{
    const CSize m = dc.GetTextExtent(mantissaText.ToU16String());
    const CSize x = exponentText.IsEmpty() ? CSize(0, 0) : CSize(dc.GetTextExtent(exponentText.ToU16String()));
    SLabelBoxes boxes;
    // The mantissa drops by half the exponent's height. With texts of 30 x 12 and 10 x 12 it spans
    // 6 to 18, and the whole label is 40 x 18; without an exponent it starts at 0.
    boxes.mantissa = CRect(0, x.cy / 2, m.cx, x.cy / 2 + m.cy);
    boxes.exponent = CRect(m.cx, 0, m.cx + x.cx, x.cy);
    boxes.all = CRect(std::min(boxes.mantissa.left, boxes.exponent.left), std::min(boxes.mantissa.top, boxes.exponent.top),
                      std::max(boxes.mantissa.right, boxes.exponent.right),
                      std::max(boxes.mantissa.bottom, boxes.exponent.bottom));
    return boxes;
}

} // namespace

CRect MeasureAxisLabel(CDC& dc, const CStr& mantissaText, const CStr& exponentText)
{
    return LayOut(dc, mantissaText, exponentText).all;
}

void DrawAxisLabel(CDC& dc, const CStr& mantissaText, const CStr& exponentText, int x, int y, int nPosition)
{
    SLabelBoxes boxes = LayOut(dc, mantissaText, exponentText);
    const int w = boxes.all.Width();
    const int h = boxes.all.Height();
    int dx = 0;
    int dy = 0;
    // That 40 x 18 label at (100, 50) in position 4 shifts by (-40, -9), so its box starts at (60,
    // 41).
    switch (nPosition) {
    case 0: dx = -w / 2; break;
    case 1: dx = -w / 2; dy = -h; break;
    case 3:
    case 5: dy = -h / 2; break;
    default: dx = -w; dy = -h / 2; break;
    }
    boxes.mantissa.OffsetRect(x + dx, y + dy);
    boxes.exponent.OffsetRect(x + dx, y + dy);
    // The boxes hold top-left corners, which TextOut takes only under this alignment; the caller's
    // setting is put back afterwards.
    const UINT previous = dc.SetTextAlign(TA_LEFT | TA_TOP);
    dc.TextOut(boxes.mantissa.left, boxes.mantissa.top, mantissaText.ToU16String());
    if (!exponentText.IsEmpty())
        dc.TextOut(boxes.exponent.left, boxes.exponent.top, exponentText.ToU16String());
    dc.SetTextAlign(previous);
}
