// The table window: measuring, painting, selection, mouse and keys.
#include "reportui/ReportTableWin.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Gdi.h"
#include "platform/ui/ScrollBar.h"
#include "reports/model/ReportTableData.h"
#include "reportui/ReportFontGdi.h"
#include "reportui/ReportTableCells.h"
#include "reportui/ReportTypeWin.h"

CReportTableWin::CReportTableWin() = default;

CReportTableWin::~CReportTableWin()
{
    // Done in this destructor so that messages sent while the window goes down can still reach
    // this class's handlers; in a base destructor the overrides would no longer apply.
    Unlink();
    DestroyWindow();
}

// The cast relies on the kind test. Null means that no item is linked or that it is no table, and
// the methods here check for it.
CReportTableData* CReportTableWin::Table() const
{
    CReportDataItemBase* pItem = GetItem();
    return pItem != nullptr && pItem->GetKind() == CReportDataItemBase::kTable ? static_cast<CReportTableData*>(pItem)
                                                                              : nullptr;
}

std::vector<STableColumnInfo*> CReportTableWin::VisibleColumns() const
{
    std::vector<STableColumnInfo*> columns;
    if (Table() == nullptr)
        return columns;
    for (std::size_t i = 0; i < Table()->GetInfoCount(); ++i)
        if (STableColumnInfo* p = Table()->GetInfo(i); p != nullptr && p->IsVisible())
            columns.push_back(p);
    return columns;
}

// Converts hundredths of an inch to pixels: 150 at 96 pixels per inch is 144. A negative width
// counts as 0.
int CReportTableWin::SlotWidth(const STableColumnInfo& column) const
{
    return static_cast<int>(static_cast<unsigned>(std::max(0, column.m_nColumnWidth)) *
                            static_cast<unsigned>(m_nPixelsX) / 100u);
}

// The cell is 6 hundredths of an inch narrower than its slot, which leaves a gap between columns:
// 150 at 96 per inch gives 138 of the slot's 144 pixels.
int CReportTableWin::CellWidth(const STableColumnInfo& column) const
{
    return std::max(0, (column.m_nColumnWidth - 6) * m_nPixelsX / 100);
}

// The item's right edge belongs to it, hence the + 1: 0 to 599 is 600 hundredths, or 576 pixels at
// 96 per inch. The 64-bit product keeps a wide item on a fine printer from overflowing.
int CReportTableWin::ItemWidthPixels() const
{
    const SReportRect h = GetItemRectHundredths();
    return static_cast<int>(static_cast<std::int64_t>(h.right - h.left + 1) * m_nPixelsX / 100);
}

int CReportTableWin::GetMaxRows() const
{
    int nRows = 0;
    for (const STableColumnInfo* p : VisibleColumns())
        nRows = std::max(nRows, static_cast<int>(p->GetRowCount()));
    return nRows;
}

int CReportTableWin::GetRowsPerBlock() const
{
    const int nBlocks = std::max(1, m_nBlockCount);
    return (GetMaxRows() + nBlocks - 1) / nBlocks;
}

// Measures with the font selected in pDC, so the caller must select the heading font first;
// MeasureTable and DrawHeadings both do, so that the height measured fits the lines drawn.
std::u16string CReportTableWin::HeadingText(CDC* pDC, const STableColumnInfo& column, int nWidth)
{
    const auto lines = BreakHeading(column.m_strHeading.ToU16String(), nWidth,
                                    [pDC](std::u16string_view line) { return pDC->GetTextExtent(line).cx; });
    std::u16string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += u'\n';
        text += lines[i];
    }
    return text;
}

int CReportTableWin::RowOf(int nLine, int nBlock) const { return nBlock * m_nRowsPerBlock + nLine; }

// ---------------------------------------------------------------------------
// Item-window operations.

void CReportTableWin::Link(CReportDataItemBase* pItem)
{
    CReportDataItemViewBase::Link(pItem);
    if (Table() == nullptr)
        return;
    // A backspace in a heading marks a line break.
    for (std::size_t i = 0; i < Table()->GetInfoCount(); ++i)
        if (STableColumnInfo* p = Table()->GetInfo(i)) {
            std::u16string heading = p->m_strHeading.ToU16String();
            if (heading.find(u'\b') == std::u16string::npos)
                continue;
            std::replace(heading.begin(), heading.end(), u'\b', u'\n');
            // Written back into the table's own column, so that text output and the heading dialog
            // get the line feed as well.
            p->m_strHeading = CStr(std::move(heading));
        }
}

void CReportTableWin::Unlink()
{
    CReportDataItemViewBase::Unlink();
}

void CReportTableWin::RespondToChange(std::int32_t nCode)
{
    // Codes in this range take the longer way through TableChanged, which fits the height and then
    // comes back here with 0.
    if (nCode >= CReportTableData::kColumnsCleared && nCode <= CReportTableData::kWidthOrLayout) {
        TableChanged(nCode);
        return;
    }
    FollowChange(nCode);
    MeasureTable(nullptr);
}

void CReportTableWin::TableChanged(int nCode)
{
    (void)nCode;
    FitToContent();
    // Code 0 must stay outside the range RespondToChange sends here, or the two would call each
    // other without end.
    RespondToChange(0);
    if (GetSafeHwnd() != nullptr)
        Invalidate();
}

void CReportTableWin::Redraw()
{
    if (GetSafeHwnd() != nullptr)
        Invalidate(TRUE);
}

void CReportTableWin::OnRectChanged() { PlaceWindowAtItem(); }

void CReportTableWin::OnMoved() { MoveWindowToItem(); }

void CReportTableWin::OnResized() { SizeWindowToItem(); }

bool CReportTableWin::CreateWindow(CReportDataItemBase* pItem, CWnd* pParent)
{
    AttachToParent(pItem, pParent);
    const CRect r = pItem != nullptr ? WindowRectInParent() : CRect();
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_BORDER | WS_TABSTOP;
    const auto nId = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(this));
    return CWnd::CreateEx(0, u"ZovReportTableWin", GetName().GetString(), style, r, pParent, nId) != FALSE;
}

void CReportTableWin::FitToContent()
{
    if (GetSafeHwnd() == nullptr)
        return;
    MeasureTable(nullptr);
    // The last entry of m_rowTops is the height of all rows together. Without a row table the
    // lines of a block, rounded up, are multiplied by the common row height; the division comes
    // first, so the rounding is to whole lines.
    const int nRows = UsesRowTable() && m_nRowCount > 0
                          ? m_rowTops[static_cast<std::size_t>(m_nRowCount)]
                          : (GetMaxRows() + std::max(1, m_nBlockCount) - 1) / std::max(1, m_nBlockCount) * m_nRowHeight;
    SetDeviceHeight(m_nTitleHeight + m_nHeadingHeight + nRows + 2 * GetSystemMetrics(SM_CYFRAME) + 4, true);
}

void CReportTableWin::SetVisiblePart(int nTop, int nHeight, int nViewLeft, int nViewWidth)
{
    if (GetSafeHwnd() != nullptr) {
        CRect client;
        GetClientRect(&client);
        nHeight = std::min(nHeight, client.Height());
    }
    // Headings stay at the top of the visible band and rows are chosen from it, so a vertical
    // change needs a repaint. The horizontal values are merely kept for SelectCell, which scrolls
    // a column into view.
    if (nTop != m_nBandTop || nHeight != m_nBandHeight) {
        m_nBandTop = nTop;
        m_nBandHeight = nHeight;
        if (GetSafeHwnd() != nullptr)
            Invalidate();
    }
    m_nViewLeft = nViewLeft;
    m_nViewWidth = nViewWidth;
}

void CReportTableWin::TakeFocus()
{
    CReportDataItemViewBase::TakeFocus();
}

void CReportTableWin::SetCellText(int nRow, int nColumn, const CStr& text)
{
    if (Table() == nullptr || nRow < 0 || nColumn < 0)
        return;
    STableColumnInfo* p = Table()->GetInfo(static_cast<std::size_t>(nColumn));
    if (p != nullptr && p->m_pColumn != nullptr && p->m_pColumn->IsText())
        p->m_pColumn->SetText(static_cast<std::size_t>(nRow), text);
}

// ---------------------------------------------------------------------------
// Measuring.

bool CReportTableWin::UsesRowTable() const
{
    // Rows get their own heights when there is one block and no visible column has the automatic
    // format; otherwise they share m_nRowHeight. The answer depends on m_nBlockCount, so
    // MeasureTable must settle the blocks before it asks.
    if (m_nBlockCount != 1)
        return false;
    for (const STableColumnInfo* p : VisibleColumns())
        if (p->m_nFormatKind == STableColumnInfo::kAutomatic)
            return false;
    return true;
}

// Half a line of extra room above a scientific cell, for its exponent; 0 for the other kinds. The
// font must already be selected in pDC.
int CReportTableWin::CellRaise(CDC* pDC, STableColumnInfo& column, int nRow)
{
    if (TableCellClass(column, static_cast<std::size_t>(nRow)) != ECellClass::kScientific)
        return 0;
    TEXTMETRIC tm;
    pDC->GetTextMetrics(&tm);
    return (tm.tmHeight + tm.tmExternalLeading) / 2;
}

int CReportTableWin::CellHeight(CDC* pDC, const CRect& rect, STableColumnInfo& column, int nRow)
{
    TEXTMETRIC tm;
    pDC->GetTextMetrics(&tm);
    const int L = tm.tmHeight + tm.tmExternalLeading;
    switch (TableCellClass(column, static_cast<std::size_t>(nRow))) {
    case ECellClass::kEmpty: return 0;
    case ECellClass::kScientific: return L * 3 / 2;
    case ECellClass::kDecimal: return L;
    case ECellClass::kText: break;
    }
    const CStr& text = column.GetCellText(static_cast<std::size_t>(nRow));
    return WrappedTextHeight(pDC, text.ToU16String(), rect.Width(), column.GetJustify());
}

// Computes the whole layout: pixel scale, title and heading heights, blocks, offset and row
// heights. Painting, printing and hit testing read those fields, so it must run after a change in
// columns, fonts or width. With a null pDC it measures for the window, and without a window it
// then leaves the fields as they were.
void CReportTableWin::MeasureTable(CDC* pDC)
{
    if (Table() == nullptr)
        return;
    CClientDC* pOwn = nullptr;
    if (pDC == nullptr) {
        if (GetSafeHwnd() == nullptr)
            return;
        // Deleted at the very end; a return added in between would leak the device context.
        pOwn = new CClientDC(this);
        pDC = pOwn;
    }
    m_nPixelsX = std::max(1, pDC->GetDeviceCaps(LOGPIXELSX));
    m_nPixelsY = std::max(1, pDC->GetDeviceCaps(LOGPIXELSY));
    const std::vector<STableColumnInfo*> columns = VisibleColumns();

    m_nTitleHeight = 0;
    if (Table()->IsTableFlagSet(3)) {
        CSelectedReportFont font;
        font.SelectInto(Table()->GetTitleFont(), pDC);
        m_nTitleHeight = pDC->GetTextExtent(Table()->GetTitle().ToU16String()).cy * 5 / 4;
        font.Restore(pDC);
    }

    m_nHeadingHeight = 0;
    if (Table()->IsTableFlagSet(0)) {
        CSelectedReportFont font;
        font.SelectInto(Table()->GetHeadingFont(), pDC);
        int nTallest = 0;
        for (STableColumnInfo* p : columns) {
            CRect r(0, 0, CellWidth(*p), 0);
            nTallest = std::max(nTallest, pDC->DrawText(HeadingText(pDC, *p, CellWidth(*p)), &r,
                                                         DT_CENTER | DT_NOPREFIX | DT_CALCRECT));
        }
        // The strip below the text, 14 pixels at 96 per inch, holds the line that DrawHeadings
        // draws.
        m_nHeadingHeight = nTallest + m_nPixelsY / 8 + 2;
        font.Restore(pDC);
    }

    // Blocks of rows side by side.
    int S = 0;
    for (const STableColumnInfo* p : columns)
        S += SlotWidth(*p);
    const int A = ItemWidthPixels();
    m_nBlockCount = 1;
    m_nBlockGap = 0;
    // Flag 4 sets as many blocks side by side as fit. With A = 600 and S = 140 that is 4 blocks
    // and a gap of (600 - 560) / 3 = 13. A single block has no gap, which also avoids dividing by
    // 0.
    if (Table()->IsTableFlagSet(4) && S > 0) {
        m_nBlockCount = A / S;
        if (m_nBlockCount >= 2)
            m_nBlockGap = (A - m_nBlockCount * S) / (m_nBlockCount - 1);
        else
            m_nBlockCount = 1;
    }
    const int R = GetMaxRows();
    const int per = (R + m_nBlockCount - 1) / m_nBlockCount;
    // Rounding up may leave the last blocks empty, so the count is taken again: 5 rows in 4 blocks
    // give 2 lines, and 2 lines need 3 blocks. Without rows per is 0, and the count becomes 1
    // rather than dividing by it.
    m_nBlockCount = per > 0 ? (R + per - 1) / per : 1;
    m_nRowsPerBlock = per;
    // The selected block may have vanished. A selection then goes to column 0 of block 0, while
    // -1, no selection, stays.
    if (m_nSelectedBlock >= m_nBlockCount) {
        m_nSelectedColumn = m_nSelectedColumn >= 0 ? 0 : m_nSelectedColumn;
        m_nSelectedBlock = 0;
    }
    m_nXOffset = (A - S * m_nBlockCount - (m_nBlockCount - 1) * m_nBlockGap) / 2;

    // Rows.
    m_rowTops.clear();
    m_rowRaises.clear();
    m_nRowCount = 0;
    m_nRowHeight = 0;
    m_nRowRaise = 0;
    CSelectedReportFont font;
    font.SelectInto(Table()->GetDataFont(), pDC);
    TEXTMETRIC tm;
    pDC->GetTextMetrics(&tm);
    const int L = tm.tmHeight + tm.tmExternalLeading;
    if (UsesRowTable()) {
        m_nRowCount = R;
        m_rowTops.assign(static_cast<std::size_t>(R) + 1, 0);
        m_rowRaises.assign(static_cast<std::size_t>(R), 0);
        CCellMeasure measure(pDC, L);
        for (STableColumnInfo* p : columns) {
            const int nWidth = CellWidth(*p);
            const int nRows = std::min(R, static_cast<int>(p->GetRowCount()));
            for (int r = 0; r < nRows; ++r) {
                // Raise and body are kept apart because DrawCell lines the texts of a row up below
                // the common raise. A cell of h 24, e 8 beside one of 16, 0 gives a raise of 8 and
                // a body of 16, so a row of 24. The body waits in the next row's entry.
                const auto [h, e] = measure.Measure(*p, static_cast<std::size_t>(r), nWidth);
                m_rowRaises[static_cast<std::size_t>(r)] = std::max(m_rowRaises[static_cast<std::size_t>(r)], e);
                int& top = m_rowTops[static_cast<std::size_t>(r) + 1];
                top = std::max(top, h - e);
            }
        }
        // Turns the bodies into running tops: bodies 16, 16 with raises 8, 0 give 0, 24, 40. The
        // extra entry at the end lets a row's height be read as a difference, the last one
        // included.
        for (int r = 0; r < R; ++r)
            m_rowTops[static_cast<std::size_t>(r) + 1] +=
                m_rowTops[static_cast<std::size_t>(r)] + m_rowRaises[static_cast<std::size_t>(r)];
    } else {
        int nHeight = 0;
        int nRaise = 0;
        for (STableColumnInfo* p : columns) {
            int h = L;
            int e = 0;
            const bool bNumeric = p->m_pColumn != nullptr && p->m_pColumn->IsNumeric();
            bool bScientific = bNumeric && p->m_nFormatKind == STableColumnInfo::kExponent;
            // One number that needs an exponent makes every row of this layout taller, so the scan
            // stops at the first; NaN entries are passed over.
            if (bNumeric && p->m_nFormatKind == STableColumnInfo::kAutomatic)
                for (double v : p->m_pColumn->GetNumbers())
                    if (!std::isnan(v) && p->ExponentTest(v)) {
                        bScientific = true;
                        break;
                    }
            if (bScientific) {
                h = L * 3 / 2;
                e = L / 2;
            } else if (p->m_pColumn != nullptr && p->m_pColumn->IsText()) {
                CCellMeasure measure(pDC, L);
                const int nWidth = CellWidth(*p);
                for (std::size_t r = 0; r < p->GetRowCount(); ++r)
                    h = std::max(h, measure.Measure(*p, r, nWidth).first);
            }
            // The two maxima are taken apart: a scientific column with 24, 8 and a text column
            // with 32, 0 give 8 + 32 = 40, since the text starts below the raise.
            nRaise = std::max(nRaise, e);
            nHeight = std::max(nHeight, h - e);
        }
        m_nRowRaise = nRaise;
        m_nRowHeight = nHeight + nRaise;
    }
    font.Restore(pDC);
    delete pOwn;
}

// ---------------------------------------------------------------------------
// Drawing.

void CReportTableWin::DrawHeadings(CDC* pDC, int x, int y, int nFirst, int nCount, bool bHighlight)
{
    (void)nCount;
    if (Table() == nullptr)
        return;
    CSelectedReportFont font;
    font.SelectInto(Table()->GetHeadingFont(), pDC);
    const COLORREF headingColour = Table()->GetHeadingFont().GetColor();
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    for (int b = 0; b < m_nBlockCount; ++b) {
        for (std::size_t i = 0; i < Table()->GetInfoCount(); ++i) {
            STableColumnInfo* p = Table()->GetInfo(i);
            if (p == nullptr || !p->IsVisible())
                continue;
            CRect r(x, y, x + CellWidth(*p), y + m_nHeadingHeight);
            const int nRow = RowOf(nFirst, b);
            // A block whose first row lies past the column's end gets no heading, but x still
            // moves on, so the later columns keep their places.
            if (nRow >= 0 && static_cast<std::size_t>(nRow) < p->GetRowCount()) {
                const bool bSelected =
                    bHighlight && static_cast<int>(i) == m_nSelectedColumn && b == m_nSelectedBlock;
                const COLORREF bk = bSelected ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_WINDOW);
                const COLORREF fg = bSelected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : headingColour;
                pDC->SetBkColor(bk);
                pDC->SetTextColor(fg);
                if (bHighlight)
                    pDC->FillSolidRect(r, bk);
                CRect text = r;
                // A unit wider than its column shows whole rather than cut.
                pDC->DrawText(HeadingText(pDC, *p, text.Width()), &text, DT_CENTER | DT_NOPREFIX | DT_NOCLIP);
                // The line lies about midway in the strip MeasureTable added: 7 of 14 pixels above
                // the bottom at 96 per inch.
                const int nLineBottom = r.bottom - (m_nPixelsY / 16 + 1);
                pDC->FillSolidRect(CRect(r.left + 1, nLineBottom - 1, r.right - 1, nLineBottom), fg);
            }
            x += SlotWidth(*p);
        }
        x += m_nBlockGap;
    }
    pDC->SetBkMode(nOldMode);
    font.Restore(pDC);
}

void CReportTableWin::DrawRows(CDC* pDC, int x, int y, int nFirst, int nCount, bool bBackground)
{
    if (Table() == nullptr)
        return;
    CSelectedReportFont font;
    font.SelectInto(Table()->GetDataFont(), pDC);
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    int nOldMode = 0;
    if (bBackground) {
        pDC->SetBkColor(window);
        nOldMode = pDC->SetBkMode(TRANSPARENT);
    }
    const bool bRowTable = UsesRowTable() && m_nRowCount > 0;
    for (int k = 0; k < nCount; ++k) {
        const int nLine = nFirst + k;
        int nHeight = m_nRowHeight;
        int nRaise = m_nRowRaise;
        if (bRowTable) {
            if (nLine < 0 || nLine >= m_nRowCount)
                break;
            nHeight = m_rowTops[static_cast<std::size_t>(nLine) + 1] - m_rowTops[static_cast<std::size_t>(nLine)];
            nRaise = m_rowRaises[static_cast<std::size_t>(nLine)];
        }
        int left = x;
        for (int b = 0; b < m_nBlockCount; ++b) {
            const int nRow = RowOf(nLine, b);
            for (std::size_t i = 0; i < Table()->GetInfoCount(); ++i) {
                STableColumnInfo* p = Table()->GetInfo(i);
                if (p == nullptr || !p->IsVisible())
                    continue;
                const CRect cell(left, y, left + CellWidth(*p), y + nHeight);
                if (bBackground)
                    pDC->FillSolidRect(cell, window);
                // Lines past the block's end are left blank; RowOf would otherwise run into the
                // rows of the next block.
                if (nLine < m_nRowsPerBlock && static_cast<std::size_t>(nRow) < p->GetRowCount())
                    DrawCell(pDC, cell, nRaise, *p, nRow);
                left += SlotWidth(*p);
            }
            left += m_nBlockGap;
        }
        y += nHeight;
    }
    if (bBackground)
        pDC->SetBkMode(nOldMode);
    font.Restore(pDC);
}

void CReportTableWin::DrawCell(CDC* pDC, const CRect& rect, int nRaise, STableColumnInfo& column, int nRow)
{
    const ECellClass kind = TableCellClass(column, static_cast<std::size_t>(nRow));
    if (kind == ECellClass::kEmpty)
        return;
    CRect cell = rect;
    // Lowers a cell without exponent to the row's common text line: in a row with raise 8 plain
    // text starts 8 further down and a scientific cell at the top.
    cell.top = rect.top + nRaise - CellRaise(pDC, column, nRow);
    const std::u16string text = column.GetCellText(static_cast<std::size_t>(nRow)).ToU16String();
    constexpr UINT kLine = DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX | DT_LEFT;
    switch (kind) {
    case ECellClass::kScientific: {
        const SScientificText parts = SplitScientific(text);
        const CSize m = pDC->GetTextExtent(parts.mantissa);
        const CSize e = pDC->GetTextExtent(parts.exponent);
        const SScientificBoxes boxes = PlaceScientific(m, e, cell, column.GetJustify());
        CRect mr = boxes.mantissa;
        CRect er = boxes.exponent;
        pDC->DrawText(parts.mantissa, &mr, kLine);
        pDC->DrawText(parts.exponent, &er, kLine);
        break;
    }
    case ECellClass::kDecimal: {
        const auto [whole, fraction] = SplitDecimal(text);
        // Both parts meet at the middle of the cell, whole part right-aligned and fraction
        // left-aligned, so the split lies at one x down the column whatever the justification.
        const int m = (cell.left + cell.right) / 2;
        CRect left(cell.left, cell.top, m, cell.bottom);
        CRect right(m, cell.top, cell.right, cell.bottom);
        pDC->DrawText(whole, &left, DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX | DT_RIGHT);
        pDC->DrawText(fraction, &right, kLine);
        break;
    }
    default: {
        const int nJustify = column.GetJustify();
        const UINT align = nJustify == 1 ? DT_CENTER : nJustify == 2 ? DT_RIGHT : DT_LEFT;
        pDC->DrawText(text, &cell, DT_WORDBREAK | DT_NOCLIP | DT_NOPREFIX | align);
        break;
    }
    }
}

void CReportTableWin::DrawBand(CDC* pDC)
{
    if (Table() == nullptr)
        return;
    const int A = ItemWidthPixels();
    int y = m_nBandTop;
    if (m_nBandTop < m_nTitleHeight && Table()->IsTableFlagSet(3)) {
        CSelectedReportFont font;
        font.SelectInto(Table()->GetTitleFont(), pDC);
        const std::u16string title = Table()->GetTitle().ToU16String();
        const int nOldMode = pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextAlign(TA_LEFT | TA_TOP);
        pDC->TextOut((A - pDC->GetTextExtent(title).cx) >> 1, 0, title);
        pDC->SetBkMode(nOldMode);
        font.Restore(pDC);
        y = m_nTitleHeight;
    }
    // Headings stick to the top of the band when the title has scrolled away. With title 20,
    // headings 30 and band top 70 they stand at 70, rows start at y = 100, and d = 50 is the depth
    // scrolled into the rows; at a common row height of 25 the first row drawn is 2.
    const int nHeadingTop = std::max(m_nTitleHeight, m_nBandTop);
    if (Table()->IsTableFlagSet(0))
        y = nHeadingTop + m_nHeadingHeight;
    int nFirst = 0;
    int nCount = 0;
    const int d = y - m_nTitleHeight - m_nHeadingHeight;
    // A band of 0, 0 stands for no visible part given, so the whole block is drawn.
    if (m_nBandTop == 0 && m_nBandHeight == 0) {
        nCount = m_nRowsPerBlock;
    } else if (UsesRowTable() && m_nRowCount > 0) {
        nFirst = m_nRowCount;
        // Picks the first row that begins at or below d, skipping one cut by the top edge: tops 0,
        // 24, 40 and d = 10 give row 1. If none does, nFirst stays past the end and no row is
        // drawn.
        for (int r = 0; r < m_nRowCount; ++r)
            if (m_rowTops[static_cast<std::size_t>(r)] >= d) {
                nFirst = r;
                break;
            }
        const int nRoom = m_nBandTop + m_nBandHeight - y;
        int nUsed = 0;
        for (int r = nFirst; r < m_nRowCount; ++r) {
            const int h = m_rowTops[static_cast<std::size_t>(r) + 1] - m_rowTops[static_cast<std::size_t>(r)];
            // The first row is drawn even if it is taller than the room, so that one too tall for
            // the band can still be seen; further rows must fit whole.
            if (nUsed + h > nRoom && nCount > 0)
                break;
            nUsed += h;
            ++nCount;
            if (nUsed > nRoom)
                break;
        }
    } else if (m_nRowHeight > 0) {
        nFirst = std::max(0, d / m_nRowHeight);
        nCount = std::max(0, (m_nBandTop + m_nBandHeight - y) / m_nRowHeight);
        nCount = std::min(nCount, std::max(0, m_nRowsPerBlock - nFirst));
    }
    if (Table()->IsTableFlagSet(0))
        DrawHeadings(pDC, m_nXOffset, nHeadingTop, nFirst, nCount, true);
    DrawRows(pDC, m_nXOffset, y, nFirst, nCount, true);
}

void CReportTableWin::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const int nWidth = std::max(1, m_nLastWidth > 0 ? m_nLastWidth : client.Width());
    const int nHeight = std::max(1, m_nLastHeight > 0 ? m_nLastHeight : client.Height());
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, nWidth, nHeight);
    CBitmap* pOld = memory.SelectObject(&bitmap);
    memory.FillSolidRect(CRect(0, 0, nWidth, nHeight), dc.GetBkColor());
    // Content is drawn at 0, 0 in memory and copied in one step, which avoids flicker;
    // ContentOrigin shifts it, and the mouse handlers take the same shift off.
    DrawBand(&memory);
    const CPoint origin = ContentOrigin();
    dc.BitBlt(origin.x, origin.y, nWidth, nHeight, &memory, 0, 0, SRCCOPY);
    // The bitmap must be out of the memory context before its destructor runs.
    memory.SelectObject(pOld);
    DrawFrame(&dc);
}

BOOL CReportTableWin::OnEraseBkgnd(CDC* pDC)
{
    CRect r;
    GetClientRect(&r);
    pDC->FillSolidRect(r, GetSysColor(COLOR_WINDOW));
    return TRUE;
}

void CReportTableWin::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    if (cx != m_nLastWidth || cy != m_nLastHeight) {
        m_nLastWidth = cx;
        m_nLastHeight = cy;
        MeasureTable(nullptr);
        Invalidate();
    }
}

// ---------------------------------------------------------------------------
// Selection, mouse and keys.

int CReportTableWin::ColumnAt(int x) const
{
    if (Table() == nullptr)
        return -1;
    // Steps through slots and gaps just as DrawHeadings does, so the two must change together.
    // With offset 10 and slots of 100 and 50, x = 115 hits the second visible column. Returned is
    // the table index, or -1 beside the columns or in a block gap.
    int left = m_nXOffset;
    for (int b = 0; b < m_nBlockCount; ++b) {
        for (std::size_t i = 0; i < Table()->GetInfoCount(); ++i) {
            const STableColumnInfo* p = Table()->GetInfo(i);
            if (p == nullptr || !p->IsVisible())
                continue;
            const int w = SlotWidth(*p);
            if (x >= left && x < left + w)
                return static_cast<int>(i);
            left += w;
        }
        left += m_nBlockGap;
    }
    return -1;
}

int CReportTableWin::BlockAt(int x) const
{
    if (Table() == nullptr)
        return 0;
    int left = m_nXOffset;
    for (int b = 0; b < m_nBlockCount; ++b) {
        for (std::size_t i = 0; i < Table()->GetInfoCount(); ++i) {
            const STableColumnInfo* p = Table()->GetInfo(i);
            if (p == nullptr || !p->IsVisible())
                continue;
            const int w = SlotWidth(*p);
            if (x >= left && x < left + w)
                return b;
            left += w;
        }
        left += m_nBlockGap;
    }
    // A miss gives block 0, which goes with ColumnAt's -1 as the empty selection.
    return 0;
}

std::pair<int, int> CReportTableWin::ColumnSpan(int nColumn, int nBlock) const
{
    if (Table() == nullptr)
        return {0, 0};
    int left = m_nXOffset;
    for (int b = 0; b < m_nBlockCount; ++b) {
        for (std::size_t i = 0; i < Table()->GetInfoCount(); ++i) {
            const STableColumnInfo* p = Table()->GetInfo(i);
            if (p == nullptr || !p->IsVisible())
                continue;
            const int w = SlotWidth(*p);
            if (b == nBlock && static_cast<int>(i) == nColumn)
                return {left, left + w};
            left += w;
        }
        left += m_nBlockGap;
    }
    return {0, 0};
}

void CReportTableWin::SelectCell(int nColumn, int nBlock)
{
    if (nColumn == m_nSelectedColumn && nBlock == m_nSelectedBlock)
        return;
    m_nSelectedColumn = nColumn;
    m_nSelectedBlock = nBlock;
    // The selection shows in the headings alone, so just their band is repainted, shifted from
    // content to window coordinates.
    if (Table() != nullptr && Table()->IsTableFlagSet(0) && GetSafeHwnd() != nullptr) {
        const int top = std::max(m_nTitleHeight, m_nBandTop);
        CRect band(m_nXOffset, top, m_nXOffset + ItemWidthPixels(), top + m_nHeadingHeight);
        band.OffsetRect(ContentOrigin().x, ContentOrigin().y);
        InvalidateRect(&band, FALSE);
    }
    const auto [left, right] = ColumnSpan(nColumn, nBlock);
    if (m_pOwner == nullptr)
        return;
    // Scrolls by the least amount: with a view from 100, 300 wide, a column from 380 to 450 moves
    // it by 50.
    if (left < m_nViewLeft)
        m_pOwner->ScrollHorizontallyBy(left - m_nViewLeft);
    else if (right > m_nViewLeft + m_nViewWidth)
        m_pOwner->ScrollHorizontallyBy(right - (m_nViewLeft + m_nViewWidth));
}

void CReportTableWin::MoveSelection(bool bForward)
{
    if (Table() == nullptr || m_nSelectedColumn < 0)
        return;
    std::vector<int> visible;
    for (std::size_t i = 0; i < Table()->GetInfoCount(); ++i)
        if (const STableColumnInfo* p = Table()->GetInfo(i); p != nullptr && p->IsVisible())
            visible.push_back(static_cast<int>(i));
    if (visible.empty())
        return;
    int nColumn = m_nSelectedColumn;
    int nBlock = m_nSelectedBlock;
    const auto n = static_cast<std::ptrdiff_t>(visible.size());
    auto it = std::find(visible.begin(), visible.end(), nColumn);
    std::ptrdiff_t k = it - visible.begin();
    if (it == visible.end()) {
        // The selected column was hidden: the walk starts between its
        // visible neighbours, so that the next visible column follows.
        k = std::lower_bound(visible.begin(), visible.end(), nColumn) - visible.begin();
        // With 0, 2, 4 visible and 3 just hidden, lower_bound gives position 2; going forward
        // starts from 1 and reaches column 4, going back reaches column 2.
        if (bForward)
            --k;
    }
    if (bForward) {
        // Past the last column the walk goes to the first one of the next block, and from the last
        // block back to block 0; the other direction mirrors this.
        if (++k >= n) {
            k = 0;
            nBlock = nBlock + 1 >= m_nBlockCount ? 0 : nBlock + 1;
        }
    } else {
        if (--k < 0) {
            k = n - 1;
            nBlock = nBlock - 1 < 0 ? m_nBlockCount - 1 : nBlock - 1;
        }
    }
    nColumn = visible[static_cast<std::size_t>(k)];
    SelectCell(nColumn, nBlock);
}

void CReportTableWin::OnLButtonUp(UINT flags, CPoint point)
{
    const int x = point.x - ContentOrigin().x;
    SelectCell(ColumnAt(x), BlockAt(x));
    CWnd::OnLButtonUp(flags, point);
}

void CReportTableWin::OnRButtonUp(UINT flags, CPoint point)
{
    const int x = point.x - ContentOrigin().x;
    // Selected before the menu opens, so that its commands and grey items fit the column under the
    // pointer.
    SelectCell(ColumnAt(x), BlockAt(x));
    ShowContextMenu(point);
    CWnd::OnRButtonUp(flags, point);
}

void CReportTableWin::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    if (key == VK_LEFT)
        MoveSelection(false);
    else if (key == VK_RIGHT)
        MoveSelection(true);
    else if (key == VK_F9 && GetKeyState(VK_SHIFT) < 0)
        ShowContextMenu(CPoint(0, 0));
    CWnd::OnKeyDown(key, repeat, flags);
}

void CReportTableWin::OnSetFocus(CWnd* pOldWnd)
{
    CWnd::OnSetFocus(pOldWnd);
    SelectCell(0, 0);
}

void CReportTableWin::OnKillFocus(CWnd* pNewWnd)
{
    CWnd::OnKillFocus(pNewWnd);
    // The -1 clears the highlight when the focus leaves, also for a dialog opened from the menu.
    SelectCell(-1, 0);
}

LRESULT CReportTableWin::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // HandleMessage has the first say; a message it takes goes no further.
    if (HandleMessage(message, wParam, lParam, &result))
        return result;
    return CWnd::WindowProc(message, wParam, lParam);
}
