#pragma once
// CReportDataItemViewBase: the base of every window that shows one item of
// a report page (table, graph, picture, text, header).
//
// Geometry. The item keeps its rectangle in hundredths of an inch with
// right and bottom inclusive. The window converts it into pixels of the
// screen or of a printer:
//   hundredths -> pixels:  (v x resolution + 50) / 100
//   pixels -> hundredths:  (v x 100 + 50) / resolution
// in integer arithmetic, x with the x resolution, y with the y resolution.
// A screen rectangle (GetItemRect) carries right and bottom plus 1, a
// printer rectangle (GetPrinterRect) does not; writing a screen rectangle
// back through SetDeviceRect therefore grows the item by one hundredth on
// each side that rounds that way. The vertical offset (hundredths of an
// inch) moves the item down: it puts the body items of a printed page below
// its header; it is converted with the x resolution.
//
// Freezing. A frozen window keeps its own screen rectangle and no longer
// follows the item; every setter then works on the kept rectangle. There is
// no unfreeze.
//
// Pagination. Paginate lays the item onto printed pages: it fills the list
// of page pieces (one piece per page the item reaches) for the device
// context and print area of that pass. An item placed below another item
// continues below the lowest last piece of that item's side-by-side group.
//
// Change notices of the item arrive through OnChange; while changes are
// deferred (the window is busy with a gesture, a command or a dialog) they
// are queued, each code once, and delivered in order when deferral ends.
// No Qt here.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "core/Str.h"
#include "platform/ui/WinDefs.h"
#include "reports/model/LinkBase.h"
#include "reports/model/ReportDataItemBase.h"
#include "reportui/FocusItem.h"

class CDC;
class CWnd;
class CReportTypeWin;
class CWideTextStream;
class CEcdWriter;
class CReportDataItemViewBase;

// One piece of an item on one printed page. The rectangle is in printer
// pixels with right and bottom inclusive; a table keeps the first row line
// of the piece and the line after its last one.
struct PagePiece {
    std::int32_t nPage = 0;
    std::int32_t nFirstRow = 0;
    std::int32_t nEndRow = 0;
    CRect rect;
    bool bFirst = true;
};

// The placement links of an item window among the windows of its report
// window.
struct LinkRecord {
    static constexpr std::int32_t kNone = 4;
    static constexpr std::int32_t kRightOf = 1;
    static constexpr std::int32_t kBelow = 3;

    CReportDataItemViewBase* pLeftAnchor = nullptr;    // this window stands right of it
    CReportDataItemViewBase* pRightNeighbour = nullptr; // stands right of this window
    CReportDataItemViewBase* pUpperAnchor = nullptr;    // this window stands below it
    CReportDataItemViewBase* pLowerNeighbour = nullptr; // stands below this window
    CReportDataItemViewBase* pOwner = nullptr;
    std::int32_t nChanged = 0;
    std::int32_t nHorzMode = kNone;
    std::int32_t nVertMode = kNone;
};

class CReportDataItemViewBase : public CLinkView<CReportDataItemBase>, public CFocusItem {
public:
    // Change codes of items and pages.
    enum : std::int32_t { kChangeRefresh = 0, kChangeMoved = 1, kChangeResized = 2, kChangeRect = 3, kChangeRedraw = 5 };

    CReportDataItemViewBase();
    ~CReportDataItemViewBase() override;

    // The window class for an item kind (0 text, 1 table, 2 graph,
    // 3 picture, 4 header), named after the item; none for a kind without
    // a window. A registered maker takes the place of the window of its
    // kind (the graph window, which lies above, registers itself; tests
    // register stand-ins); registering an empty maker removes it.
    static std::unique_ptr<CReportDataItemViewBase> CreateItemWindow(std::int32_t nKind, CReportDataItemBase* pItem);
    using Maker = std::function<std::unique_ptr<CReportDataItemViewBase>()>;
    static void RegisterItemWindow(std::int32_t nKind, Maker maker);

    const CStr& GetName() const { return m_strName; }
    void SetName(const CStr& name) { m_strName = name; }
    CReportDataItemBase* GetItem() const { return GetLinked(); }
    // The window object of the item window (the concrete class itself).
    virtual CWnd* GetWnd() = 0;
    CReportTypeWin* GetOwnerWin() const { return m_pOwner; }

    // Observer operations.
    void OnChange(std::int32_t nCode) final;
    virtual void Link(CReportDataItemBase* pItem);
    virtual void Unlink();
    virtual void RespondToChange(std::int32_t nCode) = 0;
    virtual void Redraw() {}
    virtual void OnRectChanged() = 0;
    virtual void OnMoved() = 0;
    virtual void OnResized() = 0;
    virtual bool CreateWindow(CReportDataItemBase* pItem, CWnd* pParent) = 0;
    virtual void FitToContent() {}
    // The size the window asks for in a report window of that client size:
    // the size of GetItemRect (a graph takes the whole client area).
    virtual CSize SizeForClient(CSize client);
    virtual void SetVisiblePart(int nClipTop, int nVisibleHeight, int nClipLeft, int nVisibleWidth);
    virtual void SetResolutionFromWindow(CWnd* pWnd);
    virtual void SetVerticalOffset(std::int32_t nOffset);
    virtual void SetPrintOffsets(int x, int y);
    // The last page index the item reaches (Paginate: see the header).
    virtual std::int32_t Paginate(CDC* pDC, const CRect& page, const CRect& area);
    virtual std::int32_t PaginateOnOnePage(CDC* pDC, const CRect& page, const CRect& area);
    // Draws the item's piece of the page; the piece's rectangle, empty
    // when the item has no piece there.
    virtual CRect PrintPage(CDC* pDC, std::int32_t nPage, const CRect& area) = 0;
    virtual void WriteText(CWideTextStream& stream) = 0;
    // The item's text on a printed page (after Paginate): the whole text on
    // the page of its first piece (a page past the last counts as the last,
    // an item without pieces stands on the first); true when it wrote.
    virtual bool WritePageText(CWideTextStream& stream, std::int32_t nPage, std::int32_t nLastPage);
    virtual void WriteECD(CEcdWriter& writer) = 0;
    // The header window puts the printed page number into its page (the
    // other kinds ignore it).
    virtual void SetPageNumber(int nPage) { (void)nPage; }

    // CFocusItem: an item window can hold the focus when its item is
    // interactive; taking the focus gives the keyboard focus to the window.
    bool CanFocus() const override;
    void TakeFocus() override;

    // Common first step of CreateWindow: the parent becomes the owner when
    // it is a report window; the screen resolution is taken from it; the
    // item is linked.
    void AttachToParent(CReportDataItemBase* pItem, CWnd* pParent);

    // Geometry.
    CRect GetItemRect() const;
    SReportRect GetItemRectHundredths() const;
    // Inclusive printer rectangle; keeps the context's resolutions.
    CRect GetPrinterRect(CDC* pDC);
    void SetPrinterRect(CDC* pDC, const CRect& rect);
    CRect ToTwips(const CRect& rect) const;
    void FreezeItemRect();
    bool IsFrozen() const { return m_bFrozen; }
    void SetItemRect(const SReportRect& rect, bool bNotify);
    void SetDeviceRect(const CRect& rect, bool bNotify);
    void MoveItemTo(std::int32_t x, std::int32_t y, bool bNotify);
    void MoveDeviceTo(int x, int y, bool bNotify);
    void SetItemSize(std::int32_t nWidth, std::int32_t nHeight, bool bNotify);
    void SetDeviceSize(int nWidth, int nHeight, bool bNotify);
    void SetDeviceHeight(int nHeight, bool bNotify);
    void SetScreenResolution(int x, int y) { m_nScreenX = x; m_nScreenY = y; }
    int GetScreenResolutionX() const { return m_nScreenX; }
    int GetScreenResolutionY() const { return m_nScreenY; }
    int GetPrinterResolutionX() const { return m_nPrinterX; }
    int GetPrinterResolutionY() const { return m_nPrinterY; }
    std::int32_t GetVerticalOffset() const { return m_nVerticalOffset; }
    // Pixels of a length in hundredths of an inch, and back.
    static int ToPixels(std::int64_t v, int nResolution);
    static int ToHundredths(std::int64_t v, int nResolution);

    // Change handling.
    void FollowChange(std::int32_t nCode);
    void SetDeferChanges(bool bOn);
    void QueueChange(std::int32_t nCode);
    bool IsDeferringChanges() const { return m_bDefer; }

    // Placement links.
    void ClearLinks();
    void SetRightOf(CReportDataItemViewBase* pAnchor);
    void SetBelow(CReportDataItemViewBase* pAnchor);
    const LinkRecord& GetLinks() const { return m_links; }
    // The largest bottom (hundredths) of the side-by-side group plus 1;
    // direction 0 walks left, 1 right, 3 both ways.
    std::int32_t GroupBottom(int nDirection) const;
    // The member of the side-by-side group whose last piece lies on the
    // highest page and, on equal pages, ends lowest; none when no member
    // has a piece.
    CReportDataItemViewBase* LowestInGroup(int nDirection);
    // Whether the item is placed below another item (its vertical link).
    static bool IsPlacedBelow(const CReportDataItemBase* pItem);
    // Whether the item is placed right of another item (its horizontal link).
    static bool IsPlacedRightOf(const CReportDataItemBase* pItem);

    // Page pieces.
    bool HasPiece(std::int32_t nPage) const;
    const PagePiece* GetPiece(std::int32_t nPage) const;
    CRect GetPieceRect(std::int32_t nPage) const;
    const PagePiece* LastPiece() const;
    const std::vector<PagePiece>& GetPieces() const { return m_pieces; }

    // Window messages that all item windows share; true when the message
    // is done.
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    bool IsHovering() const { return m_bHover; }
    bool HasFocusFrame() const { return m_bFocusFrame; }
    // The width and height of the frame around an interactive item.
    CSize GetEdgeSize() const { return {m_nEdgeWidth, m_nEdgeHeight}; }
    // Where the item's drawing starts in its window: inside the frame of an
    // interactive item, which takes the edge of the window.
    CPoint ContentOrigin() const;

protected:
    bool IsInteractive() const;
    // Where the window stands in its parent: the item's screen rectangle
    // less the owner's scroll positions.
    CRect WindowRectInParent() const;
    // What OnRectChanged, OnMoved and OnResized do for a window that simply
    // follows its item: move and size it, only move it or only size it
    // (without activation and keeping the z-order).
    void PlaceWindowAtItem();
    void MoveWindowToItem();
    void SizeWindowToItem();
    // The frames, drawn on the window's whole-window context.
    void EraseFrame(CDC* pDC);
    void DrawFocusFrame();
    void DrawHoverFrame();
    void ClearFrame();
    void PaintFrame();
    // Draws the frame of the window's state along the edge of its client
    // area: the end of every item window's painting.
    void DrawFrame(CDC* pDC);
    void HandleKey(UINT key);

    std::vector<PagePiece> m_pieces;
    int m_nPrintOffsetX = 0;
    int m_nPrintOffsetY = 0;
    CReportTypeWin* m_pOwner = nullptr;

    // Where the item starts on the printed pages: its printer rectangle r,
    // the page n and the top y on that page (below the lowest last piece
    // of the anchor's group for an item placed below another one).
    void PlaceFirstPiece(CDC* pDC, const CRect& page, const CRect& area, CRect& r, std::int32_t& n, int& y);

private:
    std::vector<CReportDataItemViewBase*> GroupMembers(int nDirection) const;

    CStr m_strName;
    int m_nScreenX = 0;
    int m_nScreenY = 0;
    int m_nPrinterX = 0;
    int m_nPrinterY = 0;
    std::deque<std::int32_t> m_deferred;
    bool m_bDefer = false;
    bool m_bFrozen = false;
    CRect m_kept;
    std::int32_t m_nVerticalOffset = 0;
    CRect m_lastPlaced;
    COLORREF m_background = 1;
    int m_nEdgeWidth = 0;
    int m_nEdgeHeight = 0;
    bool m_bHover = false;
    bool m_bFocusFrame = false;
    LinkRecord m_links;
};

// Reads the keep-together row count of a table item (stored with the
// table, default 2).
class CReportTableData;
std::int32_t KeepTogetherRows(const CReportTableData& table);
