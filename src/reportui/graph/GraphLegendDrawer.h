#pragma once
// The title block above the plot of a report graph (the title and its
// multi-line subtitle, centred) and the legend: one entry per distinct
// curve, stacked on one side of the plot, in a grid above or below it, or
// side by side in one row. No Qt here.
#include <memory>
#include <vector>

#include "platform/ui/Gdi.h"

class CModalDlgManager;
class CGraphCurveDrawer;
class CRSGraphLegendData;
class CReportTextData;

class CGraphTitleDrawer {
public:
    CGraphTitleDrawer(CReportTextData& title, CReportTextData& subTitle);

    void Measure(CDC& dc);
    void SetPlotRect(int nLeft, int nBottom, int nRight, int nTop);
    // Draws the block above the plot top, nGap pixels higher.
    void Draw(CDC& dc, int nGap);
    // The option dialog on the record; on OK the record takes the values.
    // The dialog's result (3 when the owner went while it ran: the drawer
    // is then gone too).
    int Edit(CModalDlgManager* pManager);

    CReportTextData& GetTitle() const { return m_title; }
    int GetBlockHeight() const { return m_nBlockHeight; }
    int GetBlockWidth() const { return m_nBlockWidth; }
    int GetTitlePitch() const { return m_nTitlePitch; }

private:
    CReportTextData& m_title;
    CReportTextData& m_subTitle;
    int m_nBlockHeight = 0;
    int m_nBlockWidth = 0;
    int m_nTitlePitch = 0;
    int m_nTitleWidth = 0;
    int m_nSubWidth = 0;
    int m_nLeft = 0;
    int m_nBottom = 0;
    int m_nRight = 0;
    int m_nTop = 0;
};

class CGraphLegendDrawer {
public:
    using CurveList = std::vector<std::unique_ptr<CGraphCurveDrawer>>;

    CGraphLegendDrawer(CRSGraphLegendData& legend, const CurveList& curves);

    // The curve drawers that get an entry: a drawn curve (a caption and at
    // least one point) or a drawn sub-curve chained to it, and no earlier
    // drawer of the same legend style. Only curves that are drawn appear.
    std::vector<CGraphCurveDrawer*> ShownEntries() const;
    // Legend metrics; the curve entries must have been measured.
    void Measure(CDC& dc, int nAvailableHeight, int nAvailableWidth);
    void Draw(CDC& dc, int x, int y);
    // The option dialog on the record; on OK the record takes the values.
    // The dialog's result (3 when the owner went while it ran: the drawer
    // is then gone too).
    int Edit(CModalDlgManager* pManager);

    CRSGraphLegendData& GetLegend() const { return m_legend; }
    int GetHeight() const { return m_nHeight; }
    int GetWidth() const { return m_nWidth; }
    int GetColumns() const { return m_nColumns; }
    int GetCellWidth() const { return m_nCellWidth; }
    int GetCellHeight() const { return m_nCellHeight; }

private:
    CRSGraphLegendData& m_legend;
    const CurveList& m_curves;
    int m_nHeight = 0;
    int m_nWidth = 0;
    int m_nColumns = 1;
    int m_nCellWidth = 0;
    int m_nCellHeight = 0;
};
