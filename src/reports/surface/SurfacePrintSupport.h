#pragma once
// What the printed pages of the alpha-s, f-ratio and BET reports share
// beyond the report types' common printing helpers: the plot frame of a
// report graph (x 75 to 775, y 0 to 650, x axis id 1 at the bottom, y axis
// id 2 on the left).
#include <cstdint>

#include "reports/framework/ReportPrintText.h"
#include "reports/model/PlotData.h"
#include "reports/model/RSGraphAxisData.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportTypeData.h"
#include "reports/surface/TemkinFitPass.h"

namespace NSurfacePrint {

inline constexpr std::int32_t kLeft = 75;
inline constexpr std::int32_t kRight = 775;
inline constexpr std::int32_t kGraphBottom = 650;

// The texts, units, display values, links and grids every report's printing
// shares.
using reportprint::ApplyGrids;
using reportprint::Display;
using reportprint::Formatted;
using reportprint::LinkAfter;
using reportprint::UnitText;
// The prompt 1 text of a data set's sample.
using NFitPrint::PromptOf;

// The x axis of plot options: automatic (minimum 0) with flag 2, else fixed
// between the limit points' x, range flag 1 when they are not rising.
inline void ScaleX(CRSGraphAxisData& axis, const CPlotData& options)
{
    if (options.SelectFlag(2) != 0) {
        axis.SetAutoScale(false, true);
        axis.SetMinimum(0.0);
        return;
    }
    const double x0 = options.AxisLimits(0).x;
    const double x1 = options.AxisLimits(1).x;
    axis.SetAutoScale(false, false);
    if (x1 > x0) {
        axis.SetRange(x0, x1);
        axis.SetFixedRangeFlag(0);
    } else {
        axis.SetRange(x1, x0);
        axis.SetFixedRangeFlag(1);
    }
}

// The y axis of plot options: automatic (minimum 0) with flag 3, else fixed
// from the limit points' y as given; range flag 0.
inline void ScaleY(CRSGraphAxisData& axis, const CPlotData& options, double dLow, double dHigh)
{
    if (options.SelectFlag(3) != 0) {
        axis.SetAutoScale(false, true);
        axis.SetMinimum(0.0);
    } else {
        axis.SetAutoScale(false, false);
        axis.SetRange(dLow, dHigh);
    }
    axis.SetFixedRangeFlag(0);
}

// A graph item after `pAfter` with its title and its two axes.
inline CReportGraphData& NewGraph(CReportTypeData& page, CReportDataItemBase* pAfter, std::int32_t nLink,
                                  const CStr& title, const CStr& xCaption, const CStr& yCaption,
                                  CRSGraphAxisData*& pX, CRSGraphAxisData*& pY)
{
    CReportGraphData& graph = page.AddGraphItem();
    graph.SetRect(SReportRect{kLeft, 0, kRight, kGraphBottom}, true);
    LinkAfter(graph, pAfter, nLink);
    graph.SetTitle(title);
    pX = &graph.AddAxis(CRSGraphAxisData::kBottom, CReportGraphData::kXAxis, xCaption);
    pY = &graph.AddAxis(CRSGraphAxisData::kLeft, CReportGraphData::kLeftAxis, yCaption);
    return graph;
}

} // namespace NSurfacePrint
