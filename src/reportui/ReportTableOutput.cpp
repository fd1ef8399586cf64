// The table window's printed pages and its text and ECD output.
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/ui/Gdi.h"
#include "reports/model/ReportTableData.h"
#include "reportui/ReportFontGdi.h"
#include "reportui/ReportTableCells.h"
#include "reportui/ReportTableWin.h"
#include "reportui/ReportTextStreams.h"

namespace {

// n spaces, as a character conversion of field width n writes a space:
// one space for a width of 0.
std::u16string Pad(int n)
{
    // A negative n counts by its size, -3 giving three spaces.
    return std::u16string(static_cast<std::size_t>(std::max(1, std::abs(n))), u' ');
}

int Length(const std::u16string& text) { return static_cast<int>(text.size()); }

} // namespace

// Cuts the table into pieces on consecutive pages, stores them in m_pieces for PrintPage and
// WritePageText, and returns the last page's number. Rows here are lines of a block: with several
// blocks side by side one line runs across them. Measuring with pDC leaves the layout fields in
// that device's pixels until the next MeasureTable.
std::int32_t CReportTableWin::Paginate(CDC* pDC, const CRect& page, const CRect& area)
{
    MeasureTable(pDC);
    CRect r;
    std::int32_t p = 0;
    int y = 0;
    PlaceFirstPiece(pDC, page, area, r, p, y);
    const int per = GetRowsPerBlock();
    const bool bRowTable = UsesRowTable() && m_nRowCount > 0;
    // The title and headings never stand alone at the foot of a page: the
    // first rows (the keep-together count) go with them.
    const int k = Table() != nullptr ? std::min(KeepTogetherRows(*Table()), per) : 0;
    // Row tops start at 0, so the top of row k is the height of the first k rows.
    const int nRowsNeed = bRowTable ? m_rowTops[static_cast<std::size_t>(std::max(0, k))] : std::max(0, k) * m_nRowHeight;
    if (y + m_nHeadingHeight + nRowsNeed + m_nTitleHeight >= area.bottom) {
        ++p;
        y = area.top;
    }
    m_pieces.clear();
    PagePiece piece;
    piece.nPage = p;
    piece.nFirstRow = 0;
    piece.rect = r;
    piece.rect.top = y;
    piece.bFirst = true;
    y += m_nTitleHeight + m_nHeadingHeight;
    for (int line = 0; line < per; ++line) {
        const int h = bRowTable ? m_rowTops[static_cast<std::size_t>(line) + 1] - m_rowTops[static_cast<std::size_t>(line)]
                                : m_nRowHeight;
        // Title and headings take their height on each piece, since PrintPage draws them again.
        // With title 20, headings 30, rows of 25 and an area from 100 to 300, rows start at 150,
        // six rows end at exactly 300 and still fit, and the seventh opens a new piece with its
        // row at 150.
        if (y + h > area.bottom) {
            piece.rect.bottom = y;
            piece.nEndRow = line;
            m_pieces.push_back(piece);
            piece.bFirst = false;
            piece.nPage += 1;
            piece.rect.top = area.top;
            piece.nFirstRow = line;
            y = area.top + m_nTitleHeight + m_nHeadingHeight;
        }
        y += h;
    }
    piece.rect.bottom = y;
    piece.nEndRow = per;
    m_pieces.push_back(piece);
    // Pieces take one page apiece: three pieces from page 2 end on page 4.
    return p + static_cast<std::int32_t>(m_pieces.size()) - 1;
}

// Draws the piece that Paginate gave this page, using the heights measured then; measuring for the
// screen in between would spoil the layout. Headings and rows are drawn without highlight or
// background fill, leaving the paper as it is.
CRect CReportTableWin::PrintPage(CDC* pDC, std::int32_t nPage, const CRect& area)
{
    (void)area;
    const PagePiece* piece = GetPiece(nPage);
    if (piece == nullptr || Table() == nullptr || pDC == nullptr)
        return GetPieceRect(nPage);
    const CRect& r = piece->rect;
    int y = r.top;
    if (Table()->IsTableFlagSet(3)) {
        CSelectedReportFont font;
        font.SelectInto(Table()->GetTitleFont(), pDC);
        const std::u16string title = Table()->GetTitle().ToU16String();
        const int nOldMode = pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextAlign(TA_LEFT | TA_TOP);
        pDC->TextOut(r.left + (r.right - r.left + 1 - pDC->GetTextExtent(title).cx) / 2, y, title);
        pDC->SetBkMode(nOldMode);
        font.Restore(pDC);
        y += m_nTitleHeight;
    }
    const int nLines = piece->nEndRow - piece->nFirstRow;
    if (Table()->IsTableFlagSet(0)) {
        DrawHeadings(pDC, r.left + m_nXOffset, y, piece->nFirstRow, nLines, false);
        y += m_nHeadingHeight;
    }
    DrawRows(pDC, r.left + m_nXOffset, y, piece->nFirstRow, nLines, false);
    return r;
}

void CReportTableWin::WriteText(CWideTextStream& stream) { WriteTextRows(stream, 0, std::numeric_limits<int>::max()); }

bool CReportTableWin::WritePageText(CWideTextStream& stream, std::int32_t nPage, std::int32_t nLastPage)
{
    // With several blocks a piece's range counts lines of a block, not table rows, so
    // WriteTextRows could not use it; that case and a table on one page go to the base class.
    if (GetPieces().size() <= 1 || m_nBlockCount > 1)
        return CReportDataItemViewBase::WritePageText(stream, nPage, nLastPage);
    const PagePiece* piece = GetPiece(nPage);
    if (piece == nullptr)
        return false;
    WriteTextRows(stream, piece->nFirstRow, piece->nEndRow);
    return true;
}

// Sets the table as plain text with widths counted in characters. Widths come from all rows of the
// visible columns, not just the range asked for, so the pages of one table line up with one
// another. Without a table nothing is written.
void CReportTableWin::WriteTextRows(CWideTextStream& stream, int nFirstRow, int nEndRow)
{
    if (Table() == nullptr)
        return;
    struct SColumnText {
        STableColumnInfo* info;
        std::vector<std::u16string> lines;
        int width;
        int justify;
    };
    std::vector<SColumnText> columns;
    int R = 0;
    for (STableColumnInfo* p : VisibleColumns()) {
        SColumnText c{p, {p->m_strHeading.ToU16String()}, 0, p->GetJustify()};
        const int nRows = static_cast<int>(p->GetRowCount());
        for (int r = 0; r < nRows; ++r)
            c.width = std::max(c.width, p->GetCellText(static_cast<std::size_t>(r)).GetLength());
        R = std::max(R, nRows);
        columns.push_back(std::move(c));
    }

    // Long headings are wrapped into lines of about the column's width.
    for (SColumnText& c : columns) {
        const std::u16string heading = c.lines.front();
        // A heading with a line break is wrapped even when it is short, so
        // that no line feed lands inside a line of the table.
        if (Length(heading) <= c.width && heading.find(u'\n') == std::u16string::npos)
            continue;
        // Words break only between words, never inside a unit.
        m_words.clear();
        for (std::u16string& word : HeadingWords(heading))
            m_words.emplace_back(std::move(word));
        const int n = static_cast<int>(m_words.size());
        if (n <= 1)
            continue;
        auto len = [&](int i) { return m_words[static_cast<std::size_t>(i)].GetLength(); };
        // Wraps the words greedily. The target is the data width plus roughly the number of words
        // left, and at least the longest of them. "Peak Retention Time" over data 6 wide: 17
        // characters, average 5, so 3 + 6 = 9; "Peak" plus "Retention" passes 9, so "Peak" stands
        // alone, and the next rounds give "Retention" and "Time" with the column widened to 9.
        const int W0 = c.width;
        int line = 1;
        int i = 0;
        while (i < n) {
            int total = 0;
            int longest = 0;
            for (int j = i; j < n; ++j) {
                total += len(j);
                longest = std::max(longest, len(j));
            }
            const int avg = std::max(1, total / (n - i));
            int target = static_cast<int>((1.0 / avg) * total) + W0;
            c.width = std::max(c.width, longest);
            target = std::max(target, c.width);
            const int start = i;
            int length = len(i);
            while (length + i < target && i + 1 < n) {
                ++i;
                length += len(i);
            }
            // A word that brings the length to the target goes back and starts the next line. A
            // lone word, or a last one that still fits, stays, and i moves past it because the
            // line holds start to i - 1. In each case i ends beyond start, so the outer loop ends.
            if (length >= target && i > start)
                length -= len(i);
            else if (i == start || i + 1 >= n)
                ++i;
            length += (i - start) - 1;
            if (total - length == 1 && i + 1 < n) {
                ++i;
                length += len(i) + 1;
            }
            c.width = std::max(c.width, length);
            if (line > 1)
                c.lines.emplace_back();
            std::u16string joined;
            for (int j = start; j < i; ++j) {
                if (j > start)
                    joined += u' ';
                joined += m_words[static_cast<std::size_t>(j)].ToU16String();
            }
            c.lines[static_cast<std::size_t>(line) - 1] = joined;
            ++line;
        }
    }

    int Tw = 0;
    int H = 0;
    for (SColumnText& c : columns) {
        // Two blanks on either side of the text; the dash line below and the left-aligned cells
        // count on the same 4.
        c.width += 4;
        Tw += c.width;
        H = std::max(H, static_cast<int>(c.lines.size()));
    }
    if (!Table()->IsTableFlagSet(0))
        H = 0;

    if (Table()->IsTableFlagSet(3)) {
        const std::u16string title = Table()->GetTitle().ToU16String();
        const int pad = Length(title) < Tw ? (Tw - Length(title)) / 2 : 0;
        stream.Write(Pad(pad));
        stream.Write(title);
        stream.Write(u"\r\n");
    }
    stream.Write(u"\r\n");
    if (Table()->IsTableFlagSet(0)) {
        for (int h = 0; h < H; ++h) {
            for (const SColumnText& c : columns) {
                // Shorter headings sit at the bottom, next to the dashes: of H = 3 lines, a
                // one-line heading leaves b = 2 blank ones above.
                const int b = H - static_cast<int>(c.lines.size());
                if (h < b) {
                    stream.Write(Pad(c.width));
                    continue;
                }
                const std::u16string& t = c.lines[static_cast<std::size_t>(h - b)];
                int X = 0;
                int Z = 0;
                if (Length(t) < c.width) {
                    X = (c.width - Length(t)) / 2;
                    Z = c.width - X - Length(t);
                }
                stream.Write(Pad(X));
                stream.Write(t);
                stream.Write(Pad(Z));
            }
            stream.Write(u"\r\n");
        }
        for (const SColumnText& c : columns) {
            stream.Write(u"  ");
            stream.Write(std::u16string(static_cast<std::size_t>(std::max(0, c.width - 4)), u'-'));
            stream.Write(u"  ");
        }
        stream.Write(u"\r\n");
    }
    for (int r = std::max(0, nFirstRow); r < std::min(R, nEndRow); ++r) {
        for (const SColumnText& c : columns) {
            if (static_cast<std::size_t>(r) >= c.info->GetRowCount()) {
                stream.Write(Pad(c.width));
                continue;
            }
            const std::u16string t = c.info->GetCellText(static_cast<std::size_t>(r)).ToU16String();
            // For width 13 and a text of 5: left gives 2 before and 6 after, right (2) gives 6 and
            // 2, centred (1) gives 4 and 4.
            int N = 2;
            if (c.justify == 2)
                N = c.width - Length(t) - 2;
            else if (c.justify == 1)
                N = (c.width - Length(t)) / 2;
            const int Z = c.width - N - Length(t);
            stream.Write(Pad(N));
            stream.Write(t);
            stream.Write(Pad(Z));
        }
        stream.Write(u"\r\n");
    }
}

void CReportTableWin::WriteECD(CEcdWriter& writer)
{
    if (Table() == nullptr || Table()->GetInfoCount() == 0)
        return;
    const STableColumnInfo* pFirst = Table()->GetInfo(0);
    // The first column sets the number of rows. Hidden columns are written too, and a column that
    // is shorter leaves an empty field with its tab, so later fields keep their places.
    const std::size_t nRows = pFirst != nullptr ? pFirst->GetRowCount() : 0;
    for (std::size_t r = 0; r < nRows; ++r) {
        for (std::size_t i = 0; i < Table()->GetInfoCount(); ++i) {
            STableColumnInfo* p = Table()->GetInfo(i);
            if (i > 0)
                writer.Write(u'\t');
            if (p != nullptr && r < p->GetRowCount())
                writer.Write(p->GetCellText(r).ToU16String());
        }
        writer.Write(u'\n');
    }
}
