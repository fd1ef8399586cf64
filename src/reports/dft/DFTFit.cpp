/*
 * Fits a pore-size distribution to measured quantities by regularized non-negative least squares
 * and derives the plotted quantities from it. The CDFTFit constructor does the whole job: it
 * builds the system, solves it and, only after convergence, stores the fit curve and the
 * distribution in the result. The solution has one value per used width class, in ascending class
 * order, and each method that reads it must skip unused classes in the same way. DFTFitErrorText
 * turns the status into the user's message.
 */
#include "reports/dft/DFTFit.h"

#include <algorithm>
#include <cmath>

#include "core/Format.h"
#include "numerics/NumNNLS.h"
#include "reports/dft/DFTDualModel.h"

namespace {

constexpr UINT IDS_MODEL_UNUSABLE = 9321;
constexpr UINT IDS_NOT_CONVERGED = 9322;
constexpr UINT IDS_MODEL_NOT_PREPARED = 9323;

} // namespace

// ---- CDFTResult --------------------------------------------------------------

double CDFTResult::WidthStep(std::size_t i) const
{
    // The ends use the distance to their only neighbour, an inner class half the distance between
    // its two neighbours. Widths 10, 12 and 16 give steps of 2, 3 and 4.
    const std::size_t n = m_width.size();
    if (n < 2 || i >= n)
        return 0.0;
    if (i == 0)
        return m_width[1] - m_width[0];
    if (i == n - 1)
        return m_width[n - 1] - m_width[n - 2];
    return (m_width[i + 1] - m_width[i - 1]) / 2.0;
}

// The same scheme on a logarithmic scale; the square root halves the span of an inner class.
// Widths 10, 100 and 1000 give 1 for each class, the middle one as log10 of the root of 100. With
// no usable ratio the step is 1e-9, as GetQuantity divides by it.
double CDFTResult::LogWidthStep(std::size_t i) const
{
    const std::size_t n = m_width.size();
    if (n < 2 || i >= n)
        return 1e-9;
    double ratio = 0.0;
    bool inside = false;
    if (i == 0)
        ratio = m_width[1] / m_width[0];
    else if (i == n - 1)
        ratio = m_width[n - 1] / m_width[n - 2];
    else {
        ratio = m_width[i + 1] / m_width[i - 1];
        inside = true;
    }
    // Written as a negation so that a NaN ratio is caught too.
    if (!(ratio > 0.0))
        return 1e-9;
    return inside ? std::log10(std::sqrt(ratio)) : std::log10(ratio);
}

double CDFTResult::GetQuantity(int type, std::size_t i) const
{
    if (i >= m_width.size())
        return 0.0;
    switch (type) {
    case CumulativeArea: return m_cumArea[i];
    case IncrementalArea: return m_incArea[i];
    case AreaPerLogWidth: return m_incArea[i] / LogWidthStep(i);
    case CumulativeVolume: return m_cumVolume[i];
    case IncrementalVolume: return m_incVolume[i];
    case VolumePerLogWidth: return m_incVolume[i] / LogWidthStep(i);
    case AreaPerWidth: return m_incArea[i] / WidthStep(i);
    case VolumePerWidth: return m_incVolume[i] / WidthStep(i);
    default: return 0.0;
    }
}

double CDFTResult::GetResidual(std::size_t k) const
{
    return k < m_fitMeasured.size() ? m_fitMeasured[k] - m_fitModel[k] : 0.0;
}

// Limits the error to plus or minus kMaxRelativeError. The comparisons multiply by the measured
// value and do not divide, so a measured 0 with a nonzero residual returns the limit of the
// residual's sign before the division is reached.
double CDFTResult::GetRelativeError(std::size_t k) const
{
    const double residual = GetResidual(k);
    if (residual == 0.0 || k >= m_fitMeasured.size())
        return 0.0;
    const double measured = m_fitMeasured[k];
    if (residual >= kMaxRelativeError * measured)
        return kMaxRelativeError;
    if (residual <= -kMaxRelativeError * measured)
        return -kMaxRelativeError;
    return residual / measured;
}

double CDFTResult::GetFitStdDev() const
{
    const std::size_t n = m_fitMeasured.size();
    double sum = 0.0;
    for (std::size_t k = 0; k < n; ++k)
        sum += GetResidual(k) * GetResidual(k);
    if (n == 0 || sum == 0.0)
        return 0.0;
    return std::sqrt(sum / static_cast<double>(n));
}

// ---- CDFTFit -------------------------------------------------------------------

std::size_t CDFTFit::DataRowCount(const CDFTModelBase& model)
{
    // Must count the same rows that BuildSystem places first: the gram cache is sized by this
    // number and used only when the two agree.
    std::size_t r = 0;
    for (std::size_t i = 0; i < model.GetPressureCount(); ++i)
        r += model.m_usedPressures.IsUsed(i) ? 1 : 0;
    return r;
}

// Lays out the data rows first and the smoothing rows below them, one column per used class. Data
// rows do not depend on the weight, which is what lets a gram cache serve fits with other weights.
void CDFTFit::BuildSystem(const CDFTModelBase& model, double weight, DoubleMatrix& A, SDoubleArray& b)
{
    std::vector<std::size_t> rows;
    std::vector<std::size_t> columns;
    for (std::size_t i = 0; i < model.GetPressureCount(); ++i)
        if (model.m_usedPressures.IsUsed(i))
            rows.push_back(i);
    for (std::size_t j = 0; j < model.GetClassCount(); ++j)
        if (model.m_usedWidths.IsUsed(j))
            columns.push_back(j);
    const std::size_t r = rows.size();
    const std::size_t c = columns.size();
    // A second difference needs three neighbouring columns, so c columns give c - 2 smoothing
    // rows; a zero weight gives none.
    const std::size_t s = (weight != 0.0 && c >= 3) ? c - 2 : 0;
    A.Resize(static_cast<DWORD>(r + s), static_cast<DWORD>(c));
    A.Fill(0.0);
    b.Resize(static_cast<DWORD>(r + s));
    b.Fill(0.0);
    double sum = 0.0;
    for (std::size_t k = 0; k < r; ++k) {
        for (std::size_t l = 0; l < c; ++l) {
            const double value = model.Kernel(rows[k], columns[l]);
            A(static_cast<DWORD>(k), static_cast<DWORD>(l)) = value;
            sum += value * value;
        }
        b[k] = model.m_measured[rows[k]];
    }
    if (s == 0)
        return;
    // Scales the smoothing rows so that their sum of squares is the squared weight times that of
    // the kernel; 6 is 1 + 4 + 1 from the pattern 1, -2, 1. With 5 columns, a kernel sum of 72 and
    // weight 1, d is the root of 72 / 18, that is 2, and three rows of 4 + 16 + 4 make 72 again.
    const double d = weight * std::sqrt(sum / (static_cast<double>(c - 2) * 6.0));
    for (std::size_t j = 1; j <= c - 2; ++j) {
        const auto row = static_cast<DWORD>(r + j - 1);
        A(row, static_cast<DWORD>(j - 1)) = d;
        A(row, static_cast<DWORD>(j)) = -2.0 * d;
        A(row, static_cast<DWORD>(j + 1)) = d;
    }
}

// The root mean square of the second differences, without the weight, so fits with different
// smoothing can be compared. A straight line gives 0; values 0, 1, 0 give 2.
double CDFTFit::Roughness(const SDoubleArray& x)
{
    const DWORD n = x.GetCount();
    if (n < 3)
        return 0.0;
    double sum = 0.0;
    for (DWORD k = 0; k + 2 < n; ++k) {
        const double second = x[k] - 2.0 * x[k + 1] + x[k + 2];
        sum += second * second;
    }
    return std::sqrt(sum / static_cast<double>(n - 2));
}

CDFTFit::CDFTFit(CDFTResult& result, const std::shared_ptr<CDFTModelBase>& model, double weight,
                 CNumNNLSGramCache* pGram)
    : m_dWeight(weight)
{
    m_status.SetSuccess();
    if (!model) {
        m_status.Set(0, 0);
        return;
    }
    if (!model->m_status.IsOK()) {
        m_status.Set(0, 3);
        return;
    }
    DoubleMatrix A;
    SDoubleArray b;
    BuildSystem(*model, weight, A, b);
    // The gradient tolerance below follows the size of the data. The smoothing rows hold 0 in b
    // and cannot raise it.
    double largest = 0.0;
    for (DWORD i = 0; i < b.GetCount(); ++i)
        largest = std::max(largest, b[i]);

    CNumNNLS solver;
    solver.SetProblem(A, b);
    solver.SetTolerance(kTolerance);
    solver.SetMaxIterations(kMaxIterations);
    solver.SetSolveUnconstrainedFirst(1);
    solver.SetGradientTolerance(kDualFactor * largest);
    // The data rows lead the system and do not depend on the weight.
    if (pGram != nullptr && pGram->GetFixedRows() == DataRowCount(*model))
        solver.SetGramCache(pGram);
    SDoubleArray x;
    x = solver.GetSolution();
    if (solver.StoppedAtIterationLimit() || solver.GetError() != CNumNNLS::ErrorNone) {
        // An unconverged distribution is not stored as a valid one.
        m_status.Set(0, 2);
        return;
    }
    StoreFitCurve(result, *model, x);
    StoreDistribution(result, *model, x);
    result.m_dRoughness = Roughness(x);
}

// Recomputes each used row as kernel times solution. The index k moves on only for used classes,
// matching the column order of BuildSystem; counting unused ones would shift every later term.
void CDFTFit::StoreFitCurve(CDFTResult& result, const CDFTModelBase& model, const SDoubleArray& x) const
{
    result.m_fitPressure.clear();
    result.m_fitMeasured.clear();
    result.m_fitModel.clear();
    const auto& used = model.m_usedPressures;
    for (int i = used.m_nFirst; i <= used.m_nLast && i >= 0; ++i) {
        const auto row = static_cast<std::size_t>(i);
        if (!used.IsUsed(row))
            continue;
        double fitted = 0.0;
        std::size_t k = 0;
        for (std::size_t j = 0; j < model.GetClassCount(); ++j)
            if (model.m_usedWidths.IsUsed(j))
                fitted += model.Kernel(row, j) * x[k++];
        result.m_fitPressure.push_back(model.m_pressures[row]);
        result.m_fitMeasured.push_back(model.m_measured[row]);
        result.m_fitModel.push_back(fitted);
    }
    // A dual model's first rows belong to the first isotherm.
    const auto* pDual = dynamic_cast<const CDFTDualModel*>(&model);
    result.m_nFitSplit = static_cast<DWORD>(pDual != nullptr ? pDual->GetSplit() : result.m_fitPressure.size());
}

// Splits the solution at the first and last reported class. Classes in between form the
// distribution; what was fitted below goes into one volume and what was fitted above into one
// area.
void CDFTFit::StoreDistribution(CDFTResult& result, const CDFTModelBase& model, const SDoubleArray& x) const
{
    result.m_width.clear();
    result.m_incArea.clear();
    result.m_incVolume.clear();
    result.m_cumArea.clear();
    result.m_cumVolume.clear();
    const int first = model.m_usedWidths.m_nFirst;
    const int last = model.m_usedWidths.m_nLast;
    const bool poreSize = model.m_id.GetKind() == 0;
    double volumeBelow = 0.0;
    double areaAbove = 0.0;
    DWORD k = 0;
    // Every used class, whether or not the used classes are contiguous.
    for (std::size_t j = 0; j < model.GetClassCount() && k < x.GetCount(); ++j) {
        if (!model.m_usedWidths.IsUsed(j))
            continue;
        const double area = x[k++];
        const double volume = model.AreaToVolume(area, j);
        const int cls = static_cast<int>(j);
        if (cls < first)
            volumeBelow += volume;
        else if (cls <= last) {
            result.m_width.push_back(model.m_widths[j]);
            result.m_incArea.push_back(area);
            result.m_incVolume.push_back(volume);
        } else
            areaAbove += area;
    }
    double cumArea = 0.0;
    // For kind 0 the cumulative volume starts with the volume below the first reported class,
    // while the area starts at 0. With 0.02 below and increments 0.05 and 0.03, it reads 0.07 and
    // 0.10.
    double cumVolume = poreSize ? volumeBelow : 0.0;
    for (std::size_t i = 0; i < result.m_width.size(); ++i) {
        cumArea += result.m_incArea[i];
        cumVolume += result.m_incVolume[i];
        result.m_cumArea.push_back(cumArea);
        result.m_cumVolume.push_back(cumVolume);
    }
    const int m = static_cast<int>(model.GetClassCount());
    // There is an area above only if the model has classes beyond the last reported one.
    result.m_bAreaAbove = last < m - 1;
    result.m_dAreaAbove = result.m_bAreaAbove ? areaAbove : 0.0;
    result.m_bVolumeBelow = poreSize && first > 0;
    result.m_dVolumeBelow = result.m_bVolumeBelow ? volumeBelow : 0.0;
}

// An empty text means there is nothing to say, either for success or for a code without a message;
// RunFit then adds no entry but still fails.
CStr DFTFitErrorText(ResultCode code, const CStr& modelDescription)
{
    if (code.GetKind() == ResultCode::KIND_SUCCESS)
        return CStr();
    switch (code.GetCode()) {
    case 0:
    case 1: return FormatToStr(MakeFormatFromId(IDS_MODEL_UNUSABLE) % modelDescription);
    case 2: return CStr(IDS_NOT_CONVERGED);
    case 3: return CStr(IDS_MODEL_NOT_PREPARED);
    default: return CStr();
    }
}
