#pragma once
// CReportHeaderWin: the item window of a report page's header (item kind
// 4): a logo, a title, tables with the sample and analysis information and
// an optional note, each shown by an item window of its own kind.
//
// Sub-windows. The header makes one item window per sub-item through
// CreateItemWindow (a kind without a window is left out), freezes it, so
// that its rectangle is the header's to set and never the sub-item's, and
// creates it as a further child of the header's parent (the report window),
// beside the header window. The header window lies on top of them: it takes
// the mouse over the whole header, paints only its frame and lets the
// sub-windows show through. The wheel it passes on to the report window.
//
// Layout (LayoutHeader, hundredths of an inch; sizes as the header stores
// them, right - left and bottom - top; e the system edge sizes taken as
// they are): a running bottom starts at the header's top + e.y; the shown
// sub-windows, in list order, stand one below the other, each 6 below the
// one before:
//   title  (when shown)  the title item's height, full width inside e.x;
//   logo   (when shown)  its window's width and the logo item's height,
//                        centred in the header;
//   note   (when its text is not empty) and every other sub-window
//                        its own height after FitToContent, full width.
// A sub-window that is not shown is put out of sight at (32767, 0, 0, 0).
// The header's height is the running bottom + e.y - its top.
//
// Printing: the report window puts the page number into row 0, column 2 of
// the first table ("Page 3") before it prints the header on each page.
// No Qt here.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Str.h"
#include "platform/ui/Wnd.h"
#include "reportui/ReportDataItemViewBase.h"

class CMenu;
class CReportHeaderData;

// The stacking arithmetic of LayoutHeader.
class CHeaderStack {
public:
    CHeaderStack(const SReportRect& header, CSize edge);
    // A place of the full width inside the edges, from the running bottom
    // down by the height; the running bottom moves below it.
    SReportRect Stack(std::int32_t nHeight);
    // A place of the width, centred in the header, from the running bottom
    // down by the height; the running bottom moves below it.
    SReportRect Centre(std::int32_t nWidth, std::int32_t nHeight);
    // The place that puts a window out of sight.
    static SReportRect Hidden() { return {32767, 0, 0, 0}; }
    std::int32_t Bottom() const { return m_nBottom; }
    // The header's height: the running bottom and the edge below it.
    std::int32_t Height() const;

    static constexpr std::int32_t kGap = 6;

private:
    SReportRect m_header;
    CSize m_edge;
    std::int32_t m_nBottom;
};

// The logo's rectangle for a size in inches: it keeps its top, and its
// width is centred on a line 4.25 inches from the left edge (each size
// times 100 truncated toward zero). False (nothing changed) for a size
// beyond what a rectangle can hold.
bool LogoRectForSize(SReportRect& rect, double dHeight, double dWidth);

class CReportHeaderWin : public CWnd, public CReportDataItemViewBase {
public:
    enum : UINT { kCmdEditHeader = 34017, kCmdCopy = 34018, kMenuId = 208 };
    // "Page": the label before the page number.
    static constexpr UINT IDS_PAGE = 3702;
    // The rectangle the title window gets after the header dialog.
    static constexpr SReportRect kTitleRect{75, 25, 775, 50};

    CReportHeaderWin();
    ~CReportHeaderWin() override;

    CWnd* GetWnd() override { return this; }
    CReportHeaderData* GetHeader() const;

    // Item-window operations.
    bool CreateWindow(CReportDataItemBase* pItem, CWnd* pParent) override;
    void RespondToChange(std::int32_t nCode) override;
    void Redraw() override;
    void OnRectChanged() override;
    void OnMoved() override;
    void OnResized() override;
    void FitToContent() override;
    void SetPrintOffsets(int x, int y) override;
    std::int32_t Paginate(CDC* pDC, const CRect& page, const CRect& area) override;
    CRect PrintPage(CDC* pDC, std::int32_t nPage, const CRect& area) override;
    void WriteText(CWideTextStream& stream) override;
    void WriteECD(CEcdWriter& writer) override;
    void SetPageNumber(int nPage) override;

    // Places the shown sub-windows one below the other; the header's height
    // in hundredths of an inch (0 without a header item).
    std::int32_t LayoutHeader();
    // Runs the header dialog and applies its answer; IDOK or IDCANCEL.
    int EditHeader();
    // Puts the header's text (WriteText) on the clipboard.
    void CopyHeaderText();
    // Shows the context menu at a point of the window (client pixels);
    // nothing unless the header is interactive.
    void ShowContextMenu(CPoint point);

    // The sub-windows in list order, and the one that shows a sub-item.
    std::size_t GetSubWindowCount() const { return m_subWindows.size(); }
    CReportDataItemViewBase* GetSubWindow(std::size_t i) const;
    CReportDataItemViewBase* FindSubWindow(const CReportDataItemBase* pItem) const;
    // Whether the layout shows the sub-item: the title and the logo by
    // their flags, the note when its text is not empty, the rest always.
    bool IsSubItemShown(const CReportDataItemBase* pItem) const;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnRButtonUp(UINT flags, CPoint point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void UpdateSubWindows();

    std::vector<std::unique_ptr<CReportDataItemViewBase>> m_subWindows;
    CWnd* m_pParentWnd = nullptr;
};
