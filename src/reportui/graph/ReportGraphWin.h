#pragma once
// CReportGraphWin: the item window of a graph item. It builds the drawers
// of the graph engine from the item, works out the data range of every
// axis, lays axes, title, legend and plot out in three passes and paints
// them through an off-screen bitmap. The user gets two data cursors with
// read-outs on every axis, rubber-band zoom, unzoom and automatic scaling,
// showing and hiding of curves, and copies of the graph as text.
//
// Cursor lines and the band are inverted pixels over the painted bitmap:
// drawing them twice restores the picture, so they never rebuild the
// drawers. No Qt here.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/Wnd.h"
#include "reportui/ModalDlgManager.h"
#include "reportui/ReportDataItemViewBase.h"
#include "reportui/graph/GraphAxisDrawer.h"
#include "reportui/graph/GraphCurveDrawer.h"
#include "reportui/graph/GraphLegendDrawer.h"

class CMenu;
class CReportGraphData;

// A context-menu extension of a graph window (interactive reports add
// their own items and commands through it).
class CContext {
public:
    virtual ~CContext() = default;
    // Inserts items into the popup from position nFirst; the number of
    // items inserted.
    virtual int AddItems(CMenu& popup, int nFirst) = 0;
    // Handles a command; false when it is not this extension's.
    virtual bool Command(UINT nCommand, LPARAM lParam) = 0;
};

class CReportGraphWin : public CWnd, public CReportDataItemViewBase, public CModalDlgManager {
public:
    enum : UINT {
        kCmdAutoScale = 34019,
        kCmdUnzoom = 34020,
        kCmdTitle = 34021,
        kCmdLegend = 34022,
        kCmdCopyPicture = 34023,
        kCmdCopyData = 34024,
        kCmdShowCurve = 34100,
        kCmdHideCurve = 34200,
        kCmdEditCurve = 34300,
        kCmdEditAxis = 34400,
        kMaxListed = 100
    };
    // The smallest band that zooms, in pixels each way.
    static constexpr int kMinBand = 5;

    CReportGraphWin();
    ~CReportGraphWin() override;

    CWnd* GetWnd() override { return this; }
    CReportGraphData* GetGraph() const;

    // Item-window operations.
    void Link(CReportDataItemBase* pItem) override;
    void RespondToChange(std::int32_t nCode) override;
    void Redraw() override;
    void OnRectChanged() override;
    void OnMoved() override;
    void OnResized() override;
    bool CreateWindow(CReportDataItemBase* pItem, CWnd* pParent) override;
    CSize SizeForClient(CSize client) override { return client; }
    CRect PrintPage(CDC* pDC, std::int32_t nPage, const CRect& area) override;
    void WriteText(CWideTextStream& stream) override;
    void WriteECD(CEcdWriter& writer) override { (void)writer; }
    void TakeFocus() override;

    // Extensions of the context menu, in the order added (not owned).
    void AddContext(CContext* pContext) { m_contexts.push_back(pContext); }
    void SetKeepDataRanges(bool bKeep) { m_bKeepDataRanges = bKeep; }
    // A graph that has nothing to show says why: while the message is not
    // empty the window draws the graph's title and the message in the plot
    // area, and no axis, grid, curve, legend or frame (an axis scaled over
    // no data would show numbers that mean nothing); a screen reader reads
    // the message. An empty message shows the graph again.
    void SetMessage(const CStr& message);
    const CStr& GetMessage() const { return m_strMessage; }
    bool ShowsMessage() const { return !m_strMessage.IsEmpty(); }
    // Lets a derived window widen an axis's data range.
    virtual bool GetExtraDataRange(CGraphAxisDrawer& axis, double& lo, double& hi);
    virtual void OnContextClick(int x, int y);
    virtual void ShowContextMenu(CPoint point);
    // Paints the whole graph with the last layout.
    virtual void DrawGraph(CDC& dc);

    void RebuildDrawers();
    void Layout(CDC& dc, const CRect& rect);
    void LayoutWindow();
    void ShowDataCursor(int nIndex, bool bShow, int x, int y);
    void HideDataCursors();
    void AutoScale();
    void Unzoom();
    void ZoomToBand();
    void ShowHideCurve(UINT nCommand);
    // The option dialogs; each returns the dialog's result (3: the window
    // went while the dialog ran and must not be touched).
    int EditTitle();
    int EditLegend();
    int EditCurve(int n);
    int EditAxis(int n);
    void CopyData();
    // Puts the graph on the clipboard as an SVG drawing (titled "meta") and
    // a PNG picture of the same drawing, both with the last layout; false
    // when the window has no size yet.
    bool CopyPicture();
    // The text CopyData puts on the clipboard.
    std::u16string DataText();
    // Fills the popup's sub-menus from position b (curves shown and hidden
    // at b + 3, curve options at b + 5, axis options at b + 6, b + 7 greyed
    // for a surface).
    void FillContextMenu(CMenu& popup, int b);
    // Runs a command of the context menu; false when it is not the graph's.
    // bGone is set when a dialog ended because the window went.
    bool RunCommand(UINT nCommand, bool& bGone);
    int ChooseIdentifyShape(const CGraphCurveDrawer& drawer) const;

    // Drawers and layout, for derived windows and tests.
    const std::vector<std::unique_ptr<CGraphAxisDrawer>>& GetAxisDrawers() const { return m_axes; }
    const std::vector<std::unique_ptr<CGraphCurveDrawer>>& GetCurveDrawers() const { return m_curves; }
    CGraphAxisDrawer* GetAxisDrawer(std::int32_t nId);
    // The axis drawers in menu order: left and right, bottom and top, depth.
    std::vector<CGraphAxisDrawer*> MenuAxes() const;
    CRect GetPlotRect() const { return CRect(m_nLeft, m_nTop, m_nRight, m_nBottom); }
    struct SCursor {
        int x = 0;
        int y = 0;
        bool bShown = false;
    };
    const SCursor& GetCursor(int i) const { return m_cursor[i & 1]; }
    bool IsBandActive() const { return m_bBand; }
    CGraphLegendDrawer* GetLegendDrawer() const { return m_pLegend.get(); }
    CGraphTitleDrawer* GetTitleDrawer() const { return m_pTitle.get(); }
    CPoint GetLegendAnchor() const { return CPoint(m_nLegendX, m_nLegendY); }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnRButtonUp(UINT flags, CPoint point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void ClearDrawers();
    void DrawMessage(CDC& dc);
    bool GetCurveExtent(const CRSGraphCurveData& curve, int nSlot, double& lo, double& hi) const;
    void SetDataRanges();
    // Inverts the cursor lines and the band on a picture of the window.
    void InvertOverlay(CDC& dc);
    bool InPlot(int x, int y) const { return x >= m_nLeft && x <= m_nRight && y >= m_nTop && y <= m_nBottom; }
    void Relayout();

    int m_nLastWidth = 0;
    int m_nLastHeight = 0;
    int m_nLeft = 0;
    int m_nBottom = 0;
    int m_nRight = 0;
    int m_nTop = 0;
    std::vector<std::unique_ptr<CGraphAxisDrawer>> m_axes;
    std::vector<std::unique_ptr<CGraphCurveDrawer>> m_curves;
    std::vector<std::unique_ptr<CGraphOverlayDrawer>> m_overlays;
    std::unique_ptr<CGraphSurfaceDrawer> m_pSurface;
    std::unique_ptr<CGraphTitleDrawer> m_pTitle;
    std::unique_ptr<CGraphLegendDrawer> m_pLegend;
    CGraphAxisDrawer* m_pDepthAxis = nullptr;
    int m_nLegendX = 0;
    int m_nLegendY = 0;
    int m_nTopExtent = 0;
    SCursor m_cursor[2];
    bool m_bBand = false;
    CPoint m_bandAnchor;
    CPoint m_bandCurrent;
    bool m_bKeepDataRanges = false;
    std::vector<CContext*> m_contexts;
    CStr m_strMessage;
};

// Registers the graph window as the item window of graph items (kind 2).
void InstallReportGraphWindow();
