#pragma once
// CReportTypeWin: the window of one report page. It holds one item window
// per shown item, places them by their stored rectangles and placement
// links, keeps the scroll bars and the visible parts of the item windows
// right, breaks the page into printed pages, draws one printed page, and
// writes the page as UTF-16 text and as ECD output.
//
// Modes (fixed at construction):
//   0  the header only (the top pane of a report view);
//   1  every item except the header (the bottom pane);
//   2  every item, the body below the header (printing and export; the
//      window has an empty rectangle).
// For printing, SetupPrintPage must precede GetPageCount, and GetPageCount
// must precede DrawPage: pagination stores in each item window where its
// pieces fall.
//
// Placement links come from report files and may form a cycle: laying out
// and paginating stop at an item already in progress, which then keeps its
// stored place.
// No Qt here.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/Str.h"
#include "platform/ui/Wnd.h"
#include "reports/model/LinkBase.h"
#include "reports/model/ReportTypeData.h"

class CDC;
class CFocusItem;
class CReportDataItemViewBase;
class CWideTextStream;
class CEcdWriter;

class CReportTypeWin : public CWnd, public CLinkView<CReportTypeData> {
public:
    static constexpr UINT kControlId = 7453;
    static constexpr std::uint32_t kTagHigh = 0x371D;

    explicit CReportTypeWin(int nMode);
    ~CReportTypeWin() override;

    // True when the window is a report window (its tag carries 0x371D).
    static bool IsReportTypeWin(const CWnd* pWnd);
    std::uint32_t GetTag() const { return m_nTag; }
    int GetMode() const { return m_nMode; }

    using CWnd::Create;
    BOOL Create(const CStr& title, const RECT& rect, CWnd* pParent);

    // Leaves any earlier page, destroys the item windows, links the page
    // and rebuilds.
    void Link(CReportTypeData* pPage);
    void Unlink();
    CReportTypeData* GetPage() const { return GetLinked(); }
    void OnChange(std::int32_t nCode) override { RespondToChange(nCode); }
    virtual void RespondToChange(std::int32_t nCode);
    virtual void InvalidateItems();
    virtual void Relayout(int nIgnored);

    void SetupPrintPage(CDC* pDC, const CRect& page, const void* pPrinterSettings = nullptr);
    int GetPageCount(CDC* pDC);
    CRect DrawPage(CDC* pDC, int nPage, int nRunningPage);
    void WriteText(CWideTextStream& stream);
    // One printed page as text (after GetPageCount, like DrawPage): the
    // header with the page's running number (from 0; it shows number + 1),
    // then, in order of their tops, the text of every item on that page
    // (WritePageText), each followed by "\r\n".
    void WritePageText(CWideTextStream& stream, int nPage, int nRunningPage);
    void WriteECD(CEcdWriter& writer);
    void JoinFocusRing(CFocusItem* pRing);
    void EnsureItemVisible(CReportDataItemViewBase* pWindow);
    void ScrollHorizontallyBy(int n);

    // The item windows in list order.
    std::size_t GetItemWindowCount() const { return m_items.size(); }
    CReportDataItemViewBase* GetItemWindow(std::size_t index) const;
    CReportDataItemViewBase* FindItemWindowByName(const CStr& name) const;
    CReportDataItemViewBase* GetHeaderWindow() const { return m_pHeaderWindow; }
    const CRect& GetPageRect() const { return m_pageRect; }
    const CRect& GetPrintArea() const { return m_printArea; }
    int GetStoredPageCount() const { return m_nPageCount; }

    // Scroll state: position, range and page of each bar (SB_HORZ, SB_VERT).
    int GetScrollPosition(int nBar) const { return m_bars[nBar].nPos; }
    int GetScrollMinimum(int nBar) const { return m_bars[nBar].nMin; }
    int GetScrollMaximum(int nBar) const { return m_bars[nBar].nMax; }
    int GetScrollPage(int nBar) const { return m_bars[nBar].nPage; }
    // A scroll request (an SB_ code) on a bar, as the bar or a key sends it.
    void Scroll(int nBar, UINT nCode, int nThumb = 0);
    // A key pressed on the page, an item of it or its frame: Up, Down, Page
    // Up and Page Down scroll by a line or a page (across with Ctrl), Home
    // and End to the top and the bottom; other keys do nothing.
    void ScrollByKey(UINT key);

    void LayoutItems();
    void UpdateScrollBars();
    void PositionItemWindows();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void OnPaint() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnSetFocus(CWnd* pOldWnd) override;

private:
    struct Bar {
        int nMin = 0;
        int nMax = 0;
        int nPage = 0;
        int nPos = 0;
        bool bSet = false;
    };
    using Entry = std::pair<CStr, std::unique_ptr<CReportDataItemViewBase>>;
    // Sorts the item windows by the tops of their items; equal tops keep
    // their order.
    void SortByTop();

    void DestroyItemWindows();
    void ResolveLinks();
    CReportDataItemViewBase* FindItemWindow(std::int32_t nId, const CStr& name) const;
    void LayoutItem(CReportDataItemViewBase* pWindow, std::vector<std::int32_t>& placed,
                    std::vector<std::int32_t>& inProgress);
    std::int32_t PaginateItem(CDC* pDC, CReportDataItemViewBase* pWindow, std::vector<std::int32_t>& placed,
                              std::vector<std::int32_t>& inProgress);
    CSize ClientSize() const;
    void ScrollTo(int nBar, int nPos);
    void ApplyBar(int nBar);

    int m_nMode;
    std::uint32_t m_nTag;
    std::vector<Entry> m_items;
    CReportDataItemViewBase* m_pHeaderWindow = nullptr;
    CRect m_pageRect;
    CRect m_printArea;
    int m_nPageCount = 0;
    int m_nPrintOffsetX = 0;
    int m_nPrintOffsetY = 0;
    Bar m_bars[2];
};
