#pragma once
// CGridCtrl: the grid control of the table editors. A grid of cell objects
// with a fixed heading row and a fixed heading column; the other cells are
// edited in place. Each cell is an object of its own (a text, check-box or
// drop-down cell, or a kind derived from them) with state bits, a text
// format (DT_* flags), a background colour and a text limit for its editor.
//
// What the grid does by itself: it draws the cells (the focus cell framed),
// moves the focus cell with the mouse and the arrow keys, moves it with Tab
// and Shift+Tab from cell to cell and lets the focus leave the grid after
// the last (before the first) data cell, starts an in-place edit on a double
// click, F2 or a typed character, inserts and deletes rows. When an edit
// ends with a text, the grid asks ValidateEdit and then tells
// OnEndEditCell; when the user moves the focus cell, the parent hears a
// WM_NOTIFY with LVN_ITEMCHANGED (an NM_GRIDVIEW record), which it may offer
// back to the grid (OnChildNotify).
//
// The grid keeps its cells whether or not its window exists; the window
// shows them. Row and column indexes count from 0 and include the fixed row
// and column. No Qt here.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Gdi.h"
#include "platform/ui/Wnd.h"

// Cell state bits.
enum : UINT {
    GVIS_FOCUSED = 0x0001,
    GVIS_SELECTED = 0x0002,
    GVIS_READONLY = 0x0008,
    GVIS_FIXED = 0x0010,
    GVIS_MODIFIED = 0x0080,
};

// A cell background or text colour that leaves the choice to the grid.
constexpr COLORREF GRID_CLR_DEFAULT = 0xFF000000;

// A cell position; (-1, -1) is no cell.
struct CCellID {
    int row = -1;
    int col = -1;
    CCellID() = default;
    CCellID(int nRow, int nCol) : row(nRow), col(nCol) {}
    bool IsValid() const { return row >= 0 && col >= 0; }
    bool operator==(const CCellID& other) const = default;
};

// The WM_NOTIFY record of the grid.
struct NM_GRIDVIEW {
    NMHDR hdr;
    int iRow = -1;
    int iColumn = -1;
};

class CGridCtrl;

// A cell: text, format, state, colours, the text limit of its editor and a
// user value. A cell belongs to one grid, which deletes it.
class CGridCellBase {
public:
    enum class EKind { Text, Check, Combo };

    CGridCellBase() = default;
    virtual ~CGridCellBase();
    CGridCellBase(const CGridCellBase&) = delete;
    CGridCellBase& operator=(const CGridCellBase&) = delete;

    virtual EKind GetKind() const { return EKind::Text; }
    // Takes over another cell's text, format, state, colours, text limit and
    // user value (a new cell that replaces an old one).
    virtual void CopyProperties(const CGridCellBase& other);
    // The cell's own check of an edited text; it may store the text. True
    // here.
    virtual bool ValidateEdit(const std::u16string& strText);
    // Whether a typed character may go into the cell's editor; true here.
    virtual bool IsValidChar(UINT nChar) const;

    virtual void SetText(const std::u16string& strText) { m_strText = strText; }
    virtual std::u16string GetText() const { return m_strText; }
    void SetFormat(UINT nFormat) { m_nFormat = nFormat; }
    UINT GetFormat() const { return m_nFormat; }
    void SetState(UINT nState) { m_nState = nState; }
    UINT GetState() const { return m_nState; }
    void SetBackClr(COLORREF colour) { m_crBack = colour; }
    COLORREF GetBackClr() const { return m_crBack; }
    void SetTextClr(COLORREF colour) { m_crText = colour; }
    COLORREF GetTextClr() const { return m_crText; }
    // The most characters the in-place editor takes; 0 no limit.
    void SetTextLimit(int nLimit) { m_nTextLimit = nLimit; }
    int GetTextLimit() const { return m_nTextLimit; }
    void SetData(LPARAM lParam) { m_lParam = lParam; }
    LPARAM GetData() const { return m_lParam; }
    bool IsReadOnly() const { return (m_nState & GVIS_READONLY) != 0; }

    CGridCtrl* GetGrid() const { return m_pGrid; }
    void SetGrid(CGridCtrl* pGrid) { m_pGrid = pGrid; }

private:
    std::u16string m_strText;
    UINT m_nFormat = 0;
    UINT m_nState = 0;
    COLORREF m_crBack = GRID_CLR_DEFAULT;
    COLORREF m_crText = GRID_CLR_DEFAULT;
    int m_nTextLimit = 0;
    LPARAM m_lParam = 0;
    CGridCtrl* m_pGrid = nullptr;
};

// A text cell.
class CGridCell : public CGridCellBase {
};

// A check-box cell: a click or the space bar toggles its check.
class CGridCellCheck : public CGridCell {
public:
    EKind GetKind() const override { return EKind::Check; }
    void SetCheck(bool bChecked) { m_bChecked = bChecked; }
    bool GetCheck() const { return m_bChecked; }

private:
    bool m_bChecked = false;
};

// A drop-down cell: its editor offers the options (and takes other text).
class CGridCellCombo : public CGridCell {
public:
    EKind GetKind() const override { return EKind::Combo; }
    void SetOptions(const std::vector<std::u16string>& options) { m_Options = options; }
    const std::vector<std::u16string>& GetOptions() const { return m_Options; }

private:
    std::vector<std::u16string> m_Options;
};

class CGridCtrl : public CWnd {
public:
    CGridCtrl();
    ~CGridCtrl() override;

    // Creates the grid's window as a child of the parent.
    BOOL Create(const RECT& rect, CWnd* pParent, UINT nID, DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER);
    // Takes the place of the control nID of the parent (a dialog template's
    // placeholder): the same id, rectangle, style and tab position.
    BOOL SubclassGridItem(UINT nID, CWnd* pParent);

    // ---- size --------------------------------------------------------------
    int GetRowCount() const { return static_cast<int>(m_Rows.size()); }
    int GetColumnCount() const { return m_nCols; }
    int GetFixedRowCount() const { return m_nFixedRows; }
    int GetFixedColumnCount() const { return m_nFixedCols; }
    // New rows and columns get text cells; false when a count is negative.
    BOOL SetRowCount(int nRows);
    BOOL SetColumnCount(int nCols);
    BOOL SetFixedRowCount(int nFixedRows);
    BOOL SetFixedColumnCount(int nFixedCols);
    // Inserts a row of text cells before nBefore (-1 or the row count: at
    // the end); the new row's index, or -1 when refused.
    int InsertRow(const std::u16string& strHeading, int nBefore = -1);
    BOOL DeleteRow(int nRow);
    BOOL DeleteColumn(int nCol);
    // Deletes every row below the fixed rows.
    BOOL DeleteNonFixedRows();

    // ---- cells ---------------------------------------------------------------
    bool IsValid(int nRow, int nCol) const;
    bool IsValid(const CCellID& cell) const { return IsValid(cell.row, cell.col); }
    CGridCellBase* GetCell(int nRow, int nCol) const;
    // Puts a cell at a position and deletes the old one; false (the cell
    // stays the caller's) outside the grid.
    BOOL SetCell(int nRow, int nCol, CGridCellBase* pCell);
    // The cell whose properties new cells of the fixed row or column (or of
    // the data cells) start from.
    CGridCellBase* GetDefaultCell(bool bFixedRow, bool bFixedCol);
    BOOL SetItemText(int nRow, int nCol, const std::u16string& strText);
    std::u16string GetItemText(int nRow, int nCol) const;
    BOOL SetItemFormat(int nRow, int nCol, UINT nFormat);
    UINT GetItemFormat(int nRow, int nCol) const;
    BOOL SetItemState(int nRow, int nCol, UINT nState);
    UINT GetItemState(int nRow, int nCol) const;
    BOOL SetItemBkColour(int nRow, int nCol, COLORREF colour);
    COLORREF GetItemBkColour(int nRow, int nCol) const;
    // The grid's default cell background (white).
    COLORREF GetDefaultBkColour() const { return m_crDefaultBack; }

    // ---- geometry ------------------------------------------------------------
    BOOL SetColumnWidth(int nCol, int nWidth);
    int GetColumnWidth(int nCol) const;
    // The pixel size of a text in the grid's font.
    CSize GetTextExtent(const std::u16string& strText) const;
    void EnsureVisible(int nRow, int nCol);

    // ---- focus and editing ---------------------------------------------------
    CCellID GetFocusCell() const { return m_Focus; }
    // Makes the cell the focus cell (no notification); (-1, -1) none.
    CCellID SetFocusCell(int nRow, int nCol);
    void SetEditable(bool bEditable);
    bool IsEditable() const { return m_bEditable; }
    // The first column whose cells the focus may reach (never below the
    // fixed columns).
    void SetFirstSelectableColumn(int nCol) { m_nFirstSelectableCol = nCol; }
    int GetFirstSelectableColumn() const;
    // Starts the in-place editor on a cell (as F2 would).
    bool EditCell(int nRow, int nCol);
    // Whether an in-place editor is open.
    bool IsEditing() const;
    // Ends an edit of a cell with a text as the in-place editor does:
    // the cell gets the text, then ValidateEdit and OnEndEditCell.
    void EndEditCell(int nRow, int nCol, const std::u16string& strText);

    // ---- drawing -------------------------------------------------------------
    // Off: changes of cells and rows are not drawn until drawing is on again,
    // which shows them all at once. Calls nest.
    void SetRedraw(BOOL bAllowDraw, BOOL bResetScrollBars = FALSE);
    bool IsRedrawOn() const { return m_nRedrawOff == 0; }
    void RedrawCell(int nRow, int nCol);
    void RedrawRow(int nRow);
    void RedrawColumn(int nCol);

    // ---- hooks of derived grids ----------------------------------------------
    // An edited text; true accepts it. Here: the cell's own ValidateEdit.
    virtual BOOL ValidateEdit(int nRow, int nCol, const std::u16string& strText);
    // After an edit ended (accepted or not); nothing here.
    virtual void OnEndEditCell(int nRow, int nCol, const std::u16string& strText);
    // The user moved the focus cell: the parent gets WM_NOTIFY LVN_ITEMCHANGED.
    virtual void OnFocusCellMoved(int nRow, int nCol);

    void OnDestroy() override;

    // The next (previous) data cell after the cell in Tab order, row by row
    // from the first selectable column; invalid after the last (before the
    // first). From no cell: the first data cell (forward).
    CCellID NextTabCellOf(const CCellID& from, bool bBackward) const;
    // The background of read-only cells: the palette's button colour.
    static COLORREF GetButtonFaceColour();

    // The window layer's side of the grid (the view, its model).
    struct SImpl;
    SImpl* GetImpl() const { return m_pImpl.get(); }

private:
    friend struct SImpl;
    using Row = std::vector<std::unique_ptr<CGridCellBase>>;

    std::unique_ptr<CGridCellBase> NewCell(int nRow, int nCol);
    void Adopt(CGridCellBase* pCell) { pCell->SetGrid(this); }
    // Tells the window of a change (unless drawing is off).
    void StructureChanged();
    void CellsChanged(int nRow1, int nCol1, int nRow2, int nCol2);

    std::vector<Row> m_Rows;
    std::vector<int> m_ColWidths;
    int m_nCols = 0;
    int m_nFixedRows = 0;
    int m_nFixedCols = 0;
    int m_nFirstSelectableCol = 1;
    CCellID m_Focus;
    bool m_bEditable = true;
    int m_nRedrawOff = 0;
    bool m_bPendingRedraw = false;
    COLORREF m_crDefaultBack;
    CGridCell m_DefaultCell;
    CGridCell m_DefaultFixedCell;
    std::unique_ptr<SImpl> m_pImpl;
};
