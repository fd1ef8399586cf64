#include "spc/SPCChartPlan.h"

#include "spc/SPCReport.h"

namespace {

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
            if (!table.HasValue(r, static_cast<WORD>(column)))
                continue;
            chart.x.push_back(table.GetXValue(report.m_nXAxisKind, r));
            chart.y.push_back(table.GetValue(r, static_cast<WORD>(column)));
        }
        if (!chart.y.empty()) {
            if (report.m_nXAxisKind == kSPCXSampleNumber || report.m_nXAxisKind == kSPCXFileName) {
                chart.xAxis.bAutomatic = false;
                chart.xAxis.dMin = 0.0;
                chart.xAxis.dMax = table.NumRows() + 1.0;
            }
            chart.yAxis = RangeOf(graph.GetAxisOptions());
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
        }
        charts.push_back(std::move(chart));
        ++column;
    }
    return charts;
}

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
            if (!table.HasValue(r, 0) || !table.HasValue(r, static_cast<WORD>(column)))
                continue;
            plan.x.push_back(table.GetValue(r, 0));
            plan.y.push_back(table.GetValue(r, static_cast<WORD>(column)));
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
