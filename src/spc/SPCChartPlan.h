#pragma once
// What the process-control reports draw, worked out from the settings and
// the finished value table: per chart its height on the page, its points,
// axis ranges, lines and statistics. The report pages are built from these.
#include <vector>

#include "spc/SPCStatistics.h"

class CSPCControl;
class CSPCRegression;
class CSPCSampleList;

struct SSPCAxisRange {
    bool bAutomatic = true;
    double dMin = 0.0;
    double dMax = 0.0;
};

struct SSPCHorizontalLine {
    double dValue = 0.0;
    int nStyle = 0;   // 0 the centre line, 1 a limit line
};

struct SSPCControlChartPlan {
    int nGraph = 0;    // the report's graph (0 to 2)
    int nColumn = 0;   // the table column it plots
    int nHeight = 0;   // 650 / number of charts
    std::vector<double> x;
    std::vector<double> y;
    SSPCControlStatistics stats;
    SSPCAxisRange xAxis;
    SSPCAxisRange yAxis;
    // The centre line first, then the upper and the lower limit.
    std::vector<SSPCHorizontalLine> lines;
};

// One chart per graph with a variable, in graph order; a chart without
// points has no statistics and no lines. Values, statistics and lines are in
// the display units of the chart's variable.
std::vector<SSPCControlChartPlan> PlanControlCharts(CSPCControl& report, const CSPCSampleList& table);
// An automatic y axis keeps every centre and limit line in view: when a line
// lies beyond the points, the axis takes a fixed range over the points and
// the lines, widened by a twentieth of the span and rounded out to a round
// step. Otherwise (no line beyond the points, a fixed axis) nothing changes.
void KeepLinesInView(SSPCControlChartPlan& chart);

struct SSPCRegressionPlan {
    int nEntry = 0;    // the dependent entry (1 to 3)
    int nColumn = 0;   // its table column
    int nHeight = 0;   // 650 / number of dependent columns
    std::vector<double> x;
    std::vector<double> y;
    std::vector<int> labels;   // sorted row numbers from 1, with labelled points
    SSPCRegressionStatistics stats;
    SSPCAxisRange xAxis;
    SSPCAxisRange yAxis;
};

// One graph per dependent variable against column 0, in display units.
std::vector<SSPCRegressionPlan> PlanRegressions(CSPCRegression& report, const CSPCSampleList& table);
