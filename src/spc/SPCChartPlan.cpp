/*
 * Turns report settings and a filled value table into drawing plans, without drawing anything.
 * Both planners walk the report's slots and the table's columns side by side, advancing the column
 * only for slots that have a variable, so the table must hold its columns in slot order. Points
 * are converted to display units first, and statistics and computed lines are then derived from
 * the converted values.
 */
#include "spc/SPCChartPlan.h"

#include <algorithm>
#include <cmath>

#include "spc/SPCReport.h"

namespace {

// The display value of a table cell: the column variable's value class in
// the active units.
double DisplayValue(const CSPCSampleList& table, WORD row, WORD column)
{
    const double stored = table.GetValue(row, column);
    const CBaseSPCVariable* pVariable = table.GetTableVariable(column);
    return pVariable != nullptr ? pVariable->ToDisplay(stored) : stored;
}

// For an automatic axis the limits stay 0 and carry no meaning; readers must test bAutomatic
// first.
SSPCAxisRange RangeOf(const CGraphAxisOptions& options)
{
    SSPCAxisRange range;
    range.bAutomatic = options.IsAutomatic();
    if (!range.bAutomatic) {
        range.dMin = options.GetMinimum().GetValue();
        range.dMax = options.GetMaximum().GetValue();
    }
    return range;
}

} // namespace

// Points from 10 to 20 with a line at 25 give a span of 15 and widened ends of 9.25 and 25.75. A
// fifth of that is 3.3, which rounds up to a step of 5, so the axis runs from 5 to 30.
void KeepLinesInView(SSPCControlChartPlan& chart)
{
    if (!chart.yAxis.bAutomatic || chart.y.empty() || chart.lines.empty())
        return;
    const auto [pLow, pHigh] = std::minmax_element(chart.y.begin(), chart.y.end());
    double lo = *pLow;
    double hi = *pHigh;
    bool bOutside = false;
    for (const SSPCHorizontalLine& line : chart.lines) {
        // An infinite or NaN line would spoil the range, so it has no say in it.
        if (!std::isfinite(line.dValue))
            continue;
        // Compared with the points' own extremes, not with lo and hi, which earlier lines may
        // already have widened.
        bOutside = bOutside || line.dValue < *pLow || line.dValue > *pHigh;
        lo = std::min(lo, line.dValue);
        hi = std::max(hi, line.dValue);
    }
    if (!bOutside || !std::isfinite(lo) || !std::isfinite(hi))
        return;
    // A margin of a twentieth of the span on either side, then out to the
    // next multiple of a round step (1, 2 or 5 times a power of ten, about a
    // fifth of the span), so that no line sits on the frame.
    const double span = hi > lo ? hi - lo : std::max(std::fabs(hi), 1.0);
    lo -= span / 20.0;
    hi += span / 20.0;
    const double raw = (hi - lo) / 5.0;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double normal = raw / magnitude;
    const double step = (normal <= 1.0 ? 1.0 : normal <= 2.0 ? 2.0 : normal <= 5.0 ? 5.0 : 10.0) * magnitude;
    chart.yAxis.bAutomatic = false;
    chart.yAxis.dMin = std::floor(lo / step) * step;
    chart.yAxis.dMax = std::ceil(hi / step) * step;
}

// With variables in graphs 0 and 2 only, graph 0 plots column 0 and graph 2 plots column 1.
std::vector<SSPCControlChartPlan> PlanControlCharts(CSPCControl& report, const CSPCSampleList& table)
{
    std::vector<SSPCControlChartPlan> charts;
    const int count = table.NumCols();
    int column = 0;
    for (int g = 0; g < CSPCControl::kGraphCount && column < count; ++g) {
        CControlGraph& graph = report.GetGraph(g);
        if (!graph.HasVariable())
            continue;
        SSPCControlChartPlan chart;
        chart.nGraph = g;
        chart.nColumn = column;
        chart.nHeight = SPCChartHeight(count);
        for (WORD r = 0; r < table.NumRows(); ++r) {
            // A missing value drops the x as well, so x[i] and y[i] belong to the same sample.
            if (!table.HasValue(r, static_cast<WORD>(column)))
                continue;
            chart.x.push_back(table.GetXValue(report.m_nXAxisKind, r));
            chart.y.push_back(DisplayValue(table, r, static_cast<WORD>(column)));
        }
        if (!chart.y.empty()) {
            // These axes count table rows, including rows without a value, and leave one free
            // place at either end: 12 rows give 0 to 13.
            if (report.m_nXAxisKind == kSPCXSampleNumber || report.m_nXAxisKind == kSPCXFileName) {
                chart.xAxis.bAutomatic = false;
                chart.xAxis.dMin = 0.0;
                chart.xAxis.dMax = table.NumRows() + 1.0;
            }
            chart.yAxis = RangeOf(graph.GetAxisOptions());
            // The mean and sigma lines below inherit display units from chart.y, while entered
            // centre and limit values are used as they stand.
            chart.stats = ComputeSPCControlStatistics(chart.y);
            if (graph.m_nCenter == CControlGraph::kCenterMean)
                chart.lines.push_back({chart.stats.dMean, 0});
            else if (graph.m_nCenter == CControlGraph::kCenterValue)
                chart.lines.push_back({graph.m_dCenterValue, 0});
            if (graph.m_nLimit == CControlGraph::kLimitSigma) {
                chart.lines.push_back({SPCUpperLimit(chart.stats, graph.m_dNSigma), 1});
                chart.lines.push_back({SPCLowerLimit(chart.stats, graph.m_dNSigma), 1});
            } else if (graph.m_nLimit == CControlGraph::kLimitValues) {
                chart.lines.push_back({graph.m_dUpperLimit, 1});
                chart.lines.push_back({graph.m_dLowerLimit, 1});
            }
            // Has to follow both the axis range and the lines, since it reads them and may replace
            // the range.
            KeepLinesInView(chart);
        }
        // A chart without points is still added and still uses up its column, which keeps the
        // later graphs matched to theirs.
        charts.push_back(std::move(chart));
        ++column;
    }
    return charts;
}

// Column 0 supplies x for every plan, so the dependent entries start at column 1 and a table with
// fewer than two columns yields no plans.
std::vector<SSPCRegressionPlan> PlanRegressions(CSPCRegression& report, const CSPCSampleList& table)
{
    std::vector<SSPCRegressionPlan> plans;
    const int count = table.NumCols();
    if (count < 2)
        return plans;
    int column = 1;
    for (int e = 1; e < CSPCRegression::kEntryCount && column < count; ++e) {
        SRegressionVariable& entry = report.GetEntry(e);
        if (!entry.HasVariable())
            continue;
        SSPCRegressionPlan plan;
        plan.nEntry = e;
        plan.nColumn = column;
        plan.nHeight = SPCChartHeight(count - 1);
        for (WORD r = 0; r < table.NumRows(); ++r) {
            // A row counts only when both values are present, because the regression works on
            // pairs.
            if (!table.HasValue(r, 0) || !table.HasValue(r, static_cast<WORD>(column)))
                continue;
            plan.x.push_back(DisplayValue(table, r, 0));
            plan.y.push_back(DisplayValue(table, r, static_cast<WORD>(column)));
            // The label keeps the table's row number when rows are skipped: points from rows 0 and
            // 2 are labelled 1 and 3.
            if (report.m_bLabelPoints)
                plan.labels.push_back(r + 1);
        }
        if (!plan.x.empty()) {
            plan.xAxis = RangeOf(report.GetEntry(0).axis);
            plan.yAxis = RangeOf(entry.axis);
            plan.stats = ComputeSPCRegressionStatistics(plan.x, plan.y);
        }
        plans.push_back(std::move(plan));
        ++column;
    }
    return plans;
}
