#pragma once
// CReportTableWin: the item window of a table item. It measures the table
// in device pixels (title, column headings, rows and, for narrow tables,
// several blocks of rows side by side), paints the visible band through an
// off-screen bitmap with the headings kept at the top of the band, lets the
// user select a column cell of a block with mouse and keys, and breaks the
// table into printed pages and writes it as text and ECD.
//
// Measures (X, Y the device's pixels per inch, w a column's width in
// hundredths of an inch):
//   column slot        w x X / 100 (truncated)
//   drawing rectangle  (w - 6) x X / 100: 6 hundredths stay free at the right
//   title height       text height x 5 / 4
//   heading height     tallest wrapped heading + Y / 8 + 2
//   blocks             item width / sum of the slots (folding on, at least 2
//                      to fold), equal gaps between blocks; block l shows
//                      rows l x per .. l x per + per - 1
// With one block and no automatic-format column every row has its own
// height (the row table, a prefix sum of heights); otherwise all rows share
// one height.
//
// Context menu (menu 201, shown when the item allows restyling): rename,
// move, justify, hide and show columns, column width, cell and heading
// fonts, the title and its font, and a copy of the table's text. The
// visibility submenu lists columns 0 to 100: command 1244 + i hides column
// i and 1345 + i shows it, so a 102nd column would hide through the id
// that shows column 0.
//
// A multi-block table shown in part or printed over several pages: a piece
// holding row lines k of the first block shows, in block l, the rows
// l x per + k, so every block of every page continues its own column.
// No Qt here.
#include <cstdint>
#include <vector>

#include "core/Str.h"
#include "platform/ui/Wnd.h"
#include "reportui/ReportDataItemViewBase.h"

class CMenu;
class CReportTableData;
struct STableColumnInfo;

class CReportTableNotify {
public:
    virtual ~CReportTableNotify() = default;
    virtual void TableChanged(int nCode) = 0;
};

class CReportTableWin : public CWnd, public CReportTableNotify, public CReportDataItemViewBase {
public:
    CReportTableWin();
    ~CReportTableWin() override;

    CWnd* GetWnd() override { return this; }
    // The linked table item; none once the item has gone.
    CReportTableData* GetTable() const { return Table(); }

    // Item-window operations.
    void Link(CReportDataItemBase* pItem) override;
    void Unlink() override;
    void RespondToChange(std::int32_t nCode) override;
    void Redraw() override;
    void OnRectChanged() override;
    void OnMoved() override;
    void OnResized() override;
    bool CreateWindow(CReportDataItemBase* pItem, CWnd* pParent) override;
    void FitToContent() override;
    void SetVisiblePart(int nTop, int nHeight, int nViewLeft, int nViewWidth) override;
    std::int32_t Paginate(CDC* pDC, const CRect& page, const CRect& area) override;
    CRect PrintPage(CDC* pDC, std::int32_t nPage, const CRect& area) override;
    void WriteText(CWideTextStream& stream) override;
    // On a printed page: the table's title, headings and the rows of its
    // piece on that page, as the printed page shows them (a table of one
    // piece, or of several blocks, is written whole on its first page).
    bool WritePageText(CWideTextStream& stream, std::int32_t nPage, std::int32_t nLastPage) override;
    // The text output with the rows from the first up to the end (not
    // included) only; the columns keep the widths of the whole table.
    void WriteTextRows(CWideTextStream& stream, int nFirstRow, int nEndRow);
    void WriteECD(CEcdWriter& writer) override;
    void TakeFocus() override;
    void TableChanged(int nCode) override;

    // Replaces the text of a row of a text column (no redraw).
    void SetCellText(int nRow, int nColumn, const CStr& text);

    // Measuring; with no context the window's own is taken (nothing when
    // the window does not exist).
    void MeasureTable(CDC* pDC);
    bool UsesRowTable() const;
    int CellHeight(CDC* pDC, const CRect& rect, STableColumnInfo& column, int nRow);
    int CellRaise(CDC* pDC, STableColumnInfo& column, int nRow);

    // Drawing.
    void DrawBand(CDC* pDC);
    void DrawHeadings(CDC* pDC, int x, int y, int nFirst, int nCount, bool bHighlight);
    void DrawRows(CDC* pDC, int x, int y, int nFirst, int nCount, bool bBackground);
    void DrawCell(CDC* pDC, const CRect& rect, int nRaise, STableColumnInfo& column, int nRow);

    // Selection.
    void SelectCell(int nColumn, int nBlock);
    int ColumnAt(int x) const;
    int BlockAt(int x) const;
    std::pair<int, int> ColumnSpan(int nColumn, int nBlock) const;
    int GetSelectedColumn() const { return m_nSelectedColumn; }
    int GetSelectedBlock() const { return m_nSelectedBlock; }
    void MoveSelection(bool bForward);

    // Measurements.
    int GetTitleHeight() const { return m_nTitleHeight; }
    int GetHeadingHeight() const { return m_nHeadingHeight; }
    int GetBlockCount() const { return m_nBlockCount; }
    int GetBlockGap() const { return m_nBlockGap; }
    int GetRowHeight() const { return m_nRowHeight; }
    int GetRowRaise() const { return m_nRowRaise; }
    int GetXOffset() const { return m_nXOffset; }
    const std::vector<int>& GetRowTops() const { return m_rowTops; }
    const std::vector<int>& GetRowRaises() const { return m_rowRaises; }
    int GetRowsPerBlock() const;
    // The row shown in block l for row line k of a band or a printed piece:
    // l x rows per block + k.
    int RowOf(int nLine, int nBlock) const;
    int GetMaxRows() const;
    // The pixels of a column's slot and of its drawing rectangle.
    int SlotWidth(const STableColumnInfo& column) const;
    int CellWidth(const STableColumnInfo& column) const;
    // The column's heading broken into lines that fit its cell with the
    // font selected in the context (BreakHeading), joined by line feeds.
    static std::u16string HeadingText(CDC* pDC, const STableColumnInfo& column, int nWidth);
    int GetBandTop() const { return m_nBandTop; }
    int GetBandHeight() const { return m_nBandHeight; }

    // Context menu and its commands.
    enum : UINT {
        kCmdColumnName = 34000,
        kCmdMoveLeft = 34001,
        kCmdMoveRight = 34002,
        kCmdJustifyLeft = 34003,
        kCmdJustifyRight = 34004,
        kCmdJustifyCenter = 34005,
        kCmdDataFont = 34006,
        kCmdHeadingFont = 34007,
        kCmdCopy = 34008,
        kCmdColumnWidth = 34015,
        kCmdTitle = 34016,
        kCmdHideColumn = 1244,
        kCmdShowColumn = 1345,
        kMenuId = 201,
    };
    static constexpr int kMaxListedColumns = 101;
    // Shows the context menu at a point of the window (client pixels);
    // nothing unless the item allows restyling.
    void ShowContextMenu(CPoint point);
    // Enables the items of the menu's popup and fills its visibility
    // submenu from the table and the selection.
    void FillContextMenu(CMenu& popup);
    // The text a column's heading shows in the visibility submenu: line
    // breaks become blanks, and only the text before the first "(" stays.
    static std::u16string ColumnMenuLabel(const CStr& heading);
    // Runs a menu command; false for an id that is not the table's.
    bool RunCommand(UINT nCommand);
    // The dialogs; IDOK or IDCANCEL.
    int EditColumnName(int nColumn);
    int EditColumnWidth(int nColumn);
    int EditTitle();
    // Puts the table's text (WriteText) on the clipboard as Unicode text.
    void CopyToClipboard();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnRButtonUp(UINT flags, CPoint point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;

private:
    CReportTableData* Table() const;
    std::vector<STableColumnInfo*> VisibleColumns() const;
    int ItemWidthPixels() const;
    bool IsValidColumn(int nColumn) const;
    // Measures again and fits the item's height to the table, then redraws.
    void Refit();

    int m_nBandTop = 0;
    int m_nBandHeight = 0;
    int m_nViewLeft = 0;
    int m_nViewWidth = 0;
    int m_nLastWidth = 0;
    int m_nLastHeight = 0;
    int m_nTitleHeight = 0;
    int m_nHeadingHeight = 0;
    int m_nBlockCount = 1;
    int m_nBlockGap = 0;
    int m_nRowHeight = 0;
    int m_nRowRaise = 0;
    std::vector<int> m_rowTops;
    std::vector<int> m_rowRaises;
    int m_nRowCount = 0;
    int m_nPixelsX = 96;
    int m_nPixelsY = 96;
    int m_nXOffset = 0;
    int m_nSelectedColumn = -1;
    int m_nSelectedBlock = 0;
    int m_nRowsPerBlock = 0;
    std::vector<CStr> m_words;
};
