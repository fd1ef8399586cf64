/*
 * Measures and draws the title block and the legend of a report graph. Both work in two passes:
 * Measure stores sizes in the drawer, and Draw places the text from them, so a changed text, font
 * or placement needs a new Measure first. The title block also needs the plot rectangle before it
 * is drawn. The legend picks its entries anew from the shared curve list in each pass and leaves
 * the drawing of each entry to its curve drawer.
 */
#include "reportui/graph/GraphLegendDrawer.h"

#include <algorithm>

#include "reports/model/RSGraphRecords.h"
#include "reports/model/ReportTextData.h"
#include "reportui/ReportFontGdi.h"
#include "reportui/graph/GraphCurveDrawer.h"

namespace {

// The subtitle's lines (split at line feeds).
std::vector<std::u16string> Lines(const CStr& text)
{
    std::vector<std::u16string> lines;
    std::u16string line;
    for (char16_t ch : text.ToU16String()) {
        if (ch == u'\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line.push_back(ch);
        }
    }
    // The text after the last line feed is added even when empty, so the result has at least one
    // line and a trailing line feed yields an extra empty one.
    lines.push_back(line);
    return lines;
}

} // namespace

CGraphTitleDrawer::CGraphTitleDrawer(CReportTextData& title, CReportTextData& subTitle)
    : m_title(title), m_subTitle(subTitle)
{
}

void CGraphTitleDrawer::Measure(CDC& dc)
{
    CSelectedReportFont font;
    font.SelectInto(m_title.GetFont(), &dc);
    const CSize title = dc.GetTextExtent(m_title.GetText().ToU16String());
    // The title font is put back before the same helper object selects the subtitle font, so each
    // selection is undone on its own.
    font.Restore(&dc);
    m_nTitleWidth = title.cx;
    // About one and a half title heights, in integer steps: a title 20 high gives 25 + 5 = 30, one
    // 18 high gives 22 + 4 = 26.
    m_nTitlePitch = title.cy * 5 / 4 + title.cy / 4;
    font.SelectInto(m_subTitle.GetFont(), &dc);
    int nHeight = 0;
    m_nSubWidth = 0;
    for (const auto& line : Lines(m_subTitle.GetText())) {
        const CSize size = dc.GetTextExtent(line);
        nHeight += size.cy;
        m_nSubWidth = std::max(m_nSubWidth, static_cast<int>(size.cx));
    }
    font.Restore(&dc);
    m_nBlockHeight = nHeight + m_nTitlePitch;
    m_nBlockWidth = std::max(m_nTitleWidth, m_nSubWidth);
}

void CGraphTitleDrawer::SetPlotRect(int nLeft, int nBottom, int nRight, int nTop)
{
    m_nLeft = nLeft;
    m_nBottom = nBottom;
    m_nRight = nRight;
    m_nTop = nTop;
}

// Works down from the top of the block. With the plot top at 100, a gap of 5, a pitch of 30 and
// two subtitle lines of 15, the block is 60 high: the title starts at 35 and the lines at 65 and
// 80.
void CGraphTitleDrawer::Draw(CDC& dc, int nGap)
{
    const UINT oldAlign = dc.SetTextAlign(TA_LEFT | TA_TOP);
    int y = m_nTop - nGap - m_nBlockHeight;
    CSelectedReportFont font;
    font.SelectInto(m_title.GetFont(), &dc);
    dc.TextOut((m_nLeft + m_nRight - m_nTitleWidth) / 2, y, m_title.GetText().ToU16String());
    font.Restore(&dc);
    y += m_nTitlePitch;
    font.SelectInto(m_subTitle.GetFont(), &dc);
    for (const auto& line : Lines(m_subTitle.GetText())) {
        // Each line is measured again because Measure keeps only the widest one, and every line is
        // centred by its own width.
        const CSize size = dc.GetTextExtent(line);
        dc.TextOut((m_nLeft + m_nRight - size.cx) / 2, y, line);
        y += size.cy;
    }
    font.Restore(&dc);
    dc.SetTextAlign(oldAlign);
}

// Only references are kept, so the legend record and the curve list must outlive this drawer.
CGraphLegendDrawer::CGraphLegendDrawer(CRSGraphLegendData& legend, const CurveList& curves)
    : m_legend(legend), m_curves(curves)
{
}

// The first curve of each style wins, and the entries keep the order of the curve list. The
// pointers still belong to that list and are valid only while its drawers exist.
std::vector<CGraphCurveDrawer*> CGraphLegendDrawer::ShownEntries() const
{
    std::vector<CGraphCurveDrawer*> shown;
    for (std::size_t i = 0; i < m_curves.size(); ++i) {
        CGraphCurveDrawer& drawer = *m_curves[i];
        if (!drawer.HasLegendEntry())
            continue;
        bool bSame = false;
        for (std::size_t j = 0; j < i && !bSame; ++j)
            bSame = m_curves[j]->SameLegendStyle(drawer);
        if (!bSame)
            shown.push_back(&drawer);
    }
    return shown;
}

void CGraphLegendDrawer::Measure(CDC& /*dc*/, int nAvailableHeight, int nAvailableWidth)
{
    (void)nAvailableHeight;
    // Cleared first so that a hidden legend, placement 0, reports no size.
    m_nHeight = 0;
    m_nWidth = 0;
    m_nColumns = 1;
    m_nCellWidth = 0;
    m_nCellHeight = 0;
    const int placement = m_legend.GetPlacement();
    if (placement == 0)
        return;
    const auto shown = ShownEntries();
    switch (placement) {
    case 2:
    case 5: {
        const int k = static_cast<int>(shown.size());
        for (const auto* pEntry : shown) {
            m_nCellHeight = std::max(m_nCellHeight, pEntry->GetChainedHeight());
            m_nCellWidth = std::max(m_nCellWidth, pEntry->GetChainedWidth());
        }
        // At least one column is kept, even if a cell is wider than the space, because Draw
        // divides by this number.
        m_nColumns = m_nCellWidth == 0 ? 1 : std::max(1, nAvailableWidth / m_nCellWidth);
        m_nWidth = m_nCellWidth * m_nColumns;
        // Rounds the row count up: 7 entries in 3 columns give (7 + 2) / 3 = 3 rows.
        m_nHeight = m_nCellHeight * ((k + m_nColumns - 1) / m_nColumns);
        break;
    }
    case 1:
    case 3:
    case 4:
        for (const auto* pEntry : shown) {
            m_nHeight += pEntry->GetChainedHeight();
            m_nWidth = std::max(m_nWidth, pEntry->GetChainedWidth());
        }
        break;
    // Any other placement is one row: widths add up and the tallest entry sets the height.
    default:
        for (const auto* pEntry : shown) {
            m_nWidth += pEntry->GetChainedWidth();
            m_nHeight = std::max(m_nHeight, pEntry->GetChainedHeight());
        }
        break;
    }
}

void CGraphLegendDrawer::Draw(CDC& dc, int x, int y)
{
    const int placement = m_legend.GetPlacement();
    if (placement == 0)
        return;
    // The meaning of x and y depends on the placement: for 4, x is the right edge, and for 1 and
    // 2, y is the bottom edge. With y at 200 and a height of 45, drawing starts at 155.
    if (placement == 4)
        x -= m_nWidth;
    if (placement == 1 || placement == 2)
        y -= m_nHeight;
    CSelectedReportFont font;
    font.SelectInto(m_legend.GetFont(), &dc);
    const UINT oldAlign = dc.SetTextAlign(TA_LEFT | TA_TOP);
    const auto shown = ShownEntries();
    int j = 0;
    for (CGraphCurveDrawer* pEntry : shown) {
        // These groups must match those in Measure, or the entries leave the measured area. In a
        // grid of 3 columns, entry 5 goes to column 2, row 1, both counted from 0.
        if (placement == 2 || placement == 5) {
            pEntry->DrawLegendEntry(dc, x + (j % m_nColumns) * m_nCellWidth, y + (j / m_nColumns) * m_nCellHeight);
        } else if (placement == 1 || placement == 3 || placement == 4) {
            pEntry->DrawLegendEntry(dc, x, y);
            y += pEntry->GetChainedHeight();
        } else {
            pEntry->DrawLegendEntry(dc, x, y);
            x += pEntry->GetChainedWidth();
        }
        ++j;
    }
    dc.SetTextAlign(oldAlign);
    font.Restore(&dc);
}
