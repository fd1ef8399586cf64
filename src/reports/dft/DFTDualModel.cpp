/*
 * Stacks two prepared kernels into one model that CDFTFit can solve like a single one. MergeWidths
 * settles the common columns first, because AppendRows spreads each model's rows over that grid. A
 * failed merge leaves the status bad and the kernel without rows.
 */
#include "reports/dft/DFTDualModel.h"

#include <algorithm>
#include <cmath>

CDFTDualModel::CDFTDualModel(const std::shared_ptr<CDFTModelBase>& first, const std::shared_ptr<CDFTModelBase>& second)
{
    m_status.SetSuccess();
    if (!first || !second) {
        m_status.Set(0, 0);
        return;
    }
    const CDFTModelID& a = first->m_id;
    m_id = CDFTModelID(0, a.GetChoice1(), a.GetChoice2(), a.GetTemperature(), a.GetAdsorptive(), u"Dual", u"Dual",
                       u"Dual");
    if (!MergeWidths(first->m_widths, second->m_widths, m_widths)) {
        m_status.Set(0, 1);
        return;
    }
    AppendRows(*first);
    m_nSplit = m_pressures.size();
    AppendRows(*second);

    const std::size_t rows = m_pressures.size();
    // AppendRows copied used rows only, so every stacked row is marked as used.
    m_usedPressures.Reset(rows);
    std::fill(m_usedPressures.m_flags.begin(), m_usedPressures.m_flags.end(), 1);
    m_usedPressures.m_nFirst = 0;
    m_usedPressures.m_nLast = static_cast<int32_t>(rows) - 1;
    m_usedPressures.m_nUsed = static_cast<int32_t>(rows);

    const auto m = static_cast<int32_t>(m_widths.size());
    const auto clamp = [m](int32_t index) { return std::clamp(index, 0, std::max(m - 1, 0)); };
    const int32_t firstClass = clamp(std::min(first->m_usedWidths.m_nFirst, second->m_usedWidths.m_nFirst));
    const int32_t lastClass = clamp(std::max(first->m_usedWidths.m_nLast, second->m_usedWidths.m_nLast));
    m_usedWidths.Reset(m_widths.size());
    m_usedWidths.m_nFirst = firstClass;
    m_usedWidths.m_nLast = lastClass;
    // Classes up to two beyond the last one take part, and so does the final class. With 10
    // classes and a last class of 5, classes 0 to 7 and 9 are used and 8 is not.
    for (int32_t j = 0; j < m; ++j)
        if (j <= lastClass + 2 || j == m - 1) {
            m_usedWidths.m_flags[static_cast<std::size_t>(j)] = 1;
            ++m_usedWidths.m_nUsed;
        }
}

CDFTDualModel::~CDFTDualModel() = default;

bool CDFTDualModel::MergeWidths(const std::vector<double>& a, const std::vector<double>& b,
                                std::vector<double>& merged)
{
    const std::size_t n = std::max(a.size(), b.size());
    merged.assign(n, 0.0);
    double sumSquares = 0.0;
    std::size_t common = 0;
    bool ok = true;
    for (std::size_t k = 0; k < n; ++k) {
        if (k < a.size() && k < b.size()) {
            merged[k] = (a[k] + b[k]) / 2.0;
            const double difference = std::fabs(a[k] - b[k]);
            // A NaN width disagrees with everything.
            if (!(difference <= 2.0 * kWidthTolerance))
                ok = false;
            sumSquares += difference * difference;
            ++common;
        } else
            merged[k] = k < a.size() ? a[k] : b[k];
    }
    // The second limit catches grids that are off throughout: two differences of 0.5 each pass the
    // single limit of 0.6, but their root mean square of 0.5 exceeds 0.3. Without a common class
    // there is nothing to disagree.
    if (common > 0 && !(std::sqrt(sumSquares / static_cast<double>(common)) <= kWidthTolerance))
        ok = false;
    return ok;
}

void CDFTDualModel::AppendRows(const CDFTModelBase& model)
{
    const std::size_t m = m_widths.size();
    const std::size_t own = model.GetClassCount();
    for (std::size_t i = 0; i < model.GetPressureCount(); ++i) {
        if (!model.m_usedPressures.IsUsed(i))
            continue;
        m_pressures.push_back(model.m_pressures[i]);
        // A row without a measured value counts as 0, which keeps m_measured as long as
        // m_pressures.
        m_measured.push_back(i < model.m_measured.size() ? model.m_measured[i] : 0.0);
        for (std::size_t j = 0; j < m; ++j)
            m_kernel.push_back(j < own ? model.Kernel(i, j) : 0.0);
    }
}
