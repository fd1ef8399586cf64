// The per-class quantities of the BJH and Dollimore-Heal results: the
// columns of the tabular sub-report, the curves' values and the summary
// values of data set 0.
#include <cmath>

#include "core/BaseUnits.h"
#include "core/UnitList.h"
#include "core/UnitTables.h"
#include "numerics/InterpolationTable.h"
#include "reports/mesopore/BJHQuantities.h"
#include "reports/mesopore/BJHReportType.h"
#include "reports/model/PointInterpolator.h"

namespace {

constexpr double kTinyLog = 1e-9;

// Keeps the logarithm defined for zero or negative sizes; the result is practically 0, the
// logarithm of 1.
double Log10OrTiny(double v) { return v > 0.0 ? std::log10(v) : kTinyLog; }

} // namespace

namespace NBJHQuantities {

// The combined unit list is static, so it is built once, on the first call.
double ToDisplayDiameter(double d)
{
    static const CUnitList units = CUnitList::Combine(SmallLength_T::Instance(), BJHPoreDim_T::Instance());
    return CBaseUnits::Instance().ToDisplay(d, units);
}

double ToDisplayPerDiameter(double v)
{
    static const CUnitList units = CUnitList::Combine(SmallLength_Inv_T::Instance(), BJHPoreDim_Inv_T::Instance());
    return CBaseUnits::Instance().ToDisplay(v, units);
}

// Only these two kinds carry a unit of one over length. The derivatives by log10 D divide by the
// logarithm of a ratio, which has no unit, and must not be converted.
bool IsPerDiameter(WORD kind) { return kind == BJH_COL_DV_DD || kind == BJH_COL_DA_DD; }

// Returns one value per class in the range, largest index last, except for BJH_COL_RANGE, which
// returns one more because c classes have c + 1 boundaries. An empty range or an unknown kind
// gives an empty vector.
std::vector<double> ClassValues(const SBJHResult& r, WORD kind, const SBJHColumnOptions& options)
{
    std::vector<double> out;
    if (kind == BJH_COL_NONE || kind >= BJH_COL_COUNT || r.rangeEnd <= r.rangeFirst)
        return out;
    const std::size_t first = r.rangeFirst;
    const std::size_t c = static_cast<std::size_t>(r.rangeEnd - r.rangeFirst);
    // Depends on the order of the column kinds: the volume kinds that use inc must not come after
    // BJH_COL_DV_DLOGD, and the area kinds must.
    const bool bVolume = kind <= BJH_COL_DV_DLOGD;
    auto inc = [&](std::size_t i) { return bVolume ? r.PoreVolume(first + i) : r.PoreArea(first + i); };
    switch (kind) {
    case BJH_COL_AVG_DIAMETER:
        for (std::size_t i = 0; i < c; ++i)
            out.push_back(ToDisplayDiameter(r.A[first + i]));
        return out;
    case BJH_COL_RANGE:
        for (std::size_t i = 0; i <= c; ++i)
            out.push_back(ToDisplayDiameter(r.B[first + i]));
        return out;
    case BJH_COL_PRESSURE:
        for (std::size_t i = 0; i < c; ++i)
            out.push_back(r.P[first + i]);
        return out;
    case BJH_COL_INC_VOLUME:
    case BJH_COL_INC_AREA:
        for (std::size_t i = 0; i < c; ++i)
            out.push_back(inc(i));
        return out;
    case BJH_COL_CUM_VOLUME:
    case BJH_COL_CUM_AREA: {
        out.assign(c, 0.0);
        double sum = 0.0;
        // Direction 1 sums from the last class back to the first, any other value from the first
        // on. Increments 1, 2, 3 give 6, 5, 3 in direction 1 and 1, 3, 6 otherwise.
        if (options.nCumDirection == 1) {
            for (std::size_t i = c; i-- > 0;) {
                sum += inc(i);
                out[i] = sum;
            }
        } else {
            for (std::size_t i = 0; i < c; ++i) {
                sum += inc(i);
                out[i] = sum;
            }
        }
        return out;
    }
    default:
        break;
    }
    // Derivatives by D or by log10 D.
    const bool bPerLog = kind == BJH_COL_DV_DLOGD || kind == BJH_COL_DA_DLOGD;
    if (options.nSmoothed == 0) {
        for (std::size_t i = 0; i < c; ++i) {
            const double hi = r.B[first + i];
            const double lo = r.B[first + i + 1];
            // Boundaries are still in Å here; the change to display units follows after both
            // branches. A zero lower boundary or a width that is not positive ends up with the
            // divisor 1e-9, so the division never meets 0.
            double divisor = bPerLog ? (lo != 0.0 ? std::log10(hi / lo) : 0.0) : hi - lo;
            if (!(divisor > 0.0))
                divisor = 1e-9;
            out.push_back(inc(i) / divisor);
        }
    } else {
        // The smoothed form differentiates the running sum over the boundaries. It has c + 1
        // points, starting with 0 at the upper boundary of the first class, and the slopes are
        // read back from the same points, skipping that first one.
        std::vector<CZVPoint> pts;
        pts.emplace_back(r.B[first], 0.0);
        double sum = 0.0;
        for (std::size_t j = 1; j <= c; ++j) {
            sum += inc(j - 1);
            pts.emplace_back(r.B[first + j], sum);
        }
        CPointInterpolator interpolator;
        interpolator.Derivative(pts, 0, bPerLog ? 1 : 0);
        for (std::size_t i = 0; i < c; ++i)
            out.push_back(pts[i + 1].y);
    }
    if (IsPerDiameter(kind))
        for (double& v : out)
            v = ToDisplayPerDiameter(v);
    return out;
}

// Compares in Å, so it has to run before the sizes are converted for display. Both ends of the
// range are included and the given order is kept.
std::vector<double> InRangeSizes(const SBJHResult& r, const std::vector<double>& sizes)
{
    std::vector<double> out;
    if (r.rangeEnd <= r.rangeFirst)
        return out;
    const double hi = r.B[r.rangeFirst];
    const double lo = r.B[r.rangeEnd];
    for (double s : sizes)
        if (s >= lo && s <= hi)
            out.push_back(s);
    return out;
}

// Reports at the user's fixed sizes instead of the calculated classes. Sizes outside the range are
// dropped first, then neighbours are averaged: 100, 50, 20 give the midpoints 75 and 35, so n
// sizes make n - 1 intervals.
std::vector<double> FixedValues(const SBJHResult& r, WORD kind, const SBJHColumnOptions& options)
{
    std::vector<double> out;
    if (kind == BJH_COL_NONE || kind >= BJH_COL_COUNT || r.rangeEnd <= r.rangeFirst)
        return out;
    std::vector<double> sizes = InRangeSizes(r, options.fixedSizes);
    for (double& s : sizes)
        s = ToDisplayDiameter(s);
    std::vector<double> mids;
    for (std::size_t i = 0; i + 1 < sizes.size(); ++i)
        mids.push_back((sizes[i] + sizes[i + 1]) / 2.0);
    if (kind == BJH_COL_RANGE)
        return sizes;
    if (kind == BJH_COL_AVG_DIAMETER)
        return mids;
    // The quantity over the classes, interpolated on log10 of the diameter.
    SBJHColumnOptions classOptions = options;
    classOptions.nIntervalMode = 1;
    std::vector<double> y = ClassValues(r, kind, classOptions);
    const std::size_t first = r.rangeFirst;
    std::vector<double> x;
    for (std::size_t i = 0; i < y.size(); ++i) {
        double d = 0.0;
        if (kind == BJH_COL_CUM_VOLUME || kind == BJH_COL_CUM_AREA)
            d = r.B[first + i + 1];
        else if (kind == BJH_COL_PRESSURE)
            d = r.B[first + i];
        else
            d = r.A[first + i];
        x.push_back(Log10OrTiny(ToDisplayDiameter(d)));
    }
    InterpolationTable table(InterpolationTable::Smooth);
    table.SetData(static_cast<DWORD>(x.size()), x.data(), y.data());
    // Cumulative values and pressures belong to a boundary and are read at the sizes themselves;
    // the others belong to an interval and are read at its midpoint. The former therefore yield
    // one row more.
    const bool bAtSizes = kind == BJH_COL_CUM_VOLUME || kind == BJH_COL_CUM_AREA || kind == BJH_COL_PRESSURE;
    for (double at : bAtSizes ? sizes : mids)
        out.push_back(table.Evaluate(Log10OrTiny(at)));
    return out;
}

std::vector<double> Values(const SBJHResult& r, WORD kind, const SBJHColumnOptions& options)
{
    return options.nIntervalMode == 0 ? FixedValues(r, kind, options) : ClassValues(r, kind, options);
}

} // namespace NBJHQuantities

// Copies the settings into a plain structure, so that the functions in NBJHQuantities need no
// access to the report type.
SBJHColumnOptions CBJHBaseReportType::ColumnOptions() const
{
    SBJHColumnOptions options;
    options.nIntervalMode = m_nInterval;
    options.nSmoothed = m_nSmoothed;
    options.nCumDirection = m_nCumDirection;
    for (WORD i = 0; i < m_FixedPores.GetCount(); ++i)
        options.fixedSizes.push_back(m_FixedPores.Size(i));
    return options;
}

// Besides the column it may write a total into the result, although the method is const. If the
// column cannot be resized, neither is touched further.
bool CBJHBaseReportType::FillColumn(CColumn<BJHColumnEnum>& column, SBJHResult& result) const
{
    const WORD kind = column.GetKindWord();
    const std::vector<double> values = NBJHQuantities::Values(result, kind, ColumnOptions());
    if (!column.Resize(values.size()))
        return false;
    for (std::size_t i = 0; i < values.size(); ++i)
        column.SetAt(i, values[i]);
    // The full sum of a cumulative column is the result's total.
    if ((kind == BJH_COL_CUM_VOLUME || kind == BJH_COL_CUM_AREA) && result.rangeEnd > result.rangeFirst) {
        double total = 0.0;
        // Summed over the classes rather than taken from the column, whose values may be
        // interpolated at fixed sizes and need not reach the full sum.
        for (std::size_t k = result.rangeFirst; k < result.rangeEnd; ++k)
            total += kind == BJH_COL_CUM_VOLUME ? result.PoreVolume(k) : result.PoreArea(k);
        (kind == BJH_COL_CUM_VOLUME ? result.totalVolume : result.totalArea) = total;
    }
    return true;
}

// A failed column does not stop the loop: the remaining ones are still filled, and message 1029 is
// added only once however many fail.
bool CBJHBaseReportType::BuildColumns()
{
    SBJHResult* pResult = GetResult(0);
    if (pResult == nullptr || pResult->rangeCount <= 1) {
        AddError(NBJHText::WithName(u"1028- Cannot make %s tabular report columns: less than 2 report intervals.",
                                                 GetDisplayName()));
        return false;
    }
    bool bOk = true;
    bool bReported = false;
    for (WORD i = 0; i < m_Columns.GetCount(); ++i) {
        if (FillColumn(m_Columns.GetColumn(i), *pResult))
            continue;
        bOk = false;
        if (!bReported) {
            AddError(NBJHText::WithName(u"1029- INTERNAL: one or more %s tabular columns failed.",
                                                     GetDisplayName()));
            bReported = true;
        }
    }
    return bOk;
}

void CBJHBaseReportType::ComputeTotals(SBJHResult& result) const
{
    // A negative total means not yet computed. When only one cumulative column was filled the
    // other total is still -1, and both are then summed again over the same classes, which gives
    // the filled one the same value.
    if (result.totalVolume < 0.0 || result.totalArea < 0.0) {
        double v = 0.0;
        double a = 0.0;
        for (std::size_t k = result.rangeFirst; k < result.rangeEnd; ++k) {
            v += result.PoreVolume(k);
            a += result.PoreArea(k);
        }
        result.totalVolume = v;
        result.totalArea = a;
    }
}

// Without a valid result the answer is 0, so the -1 that marks an uncomputed total does not reach
// the summary.
double CBJHBaseReportType::GetCumulativeVolumeValue()
{
    SBJHResult* pResult = GetResult(0);
    if (pResult == nullptr || pResult->valid == 0)
        return 0.0;
    ComputeTotals(*pResult);
    return pResult->totalVolume;
}

double CBJHBaseReportType::GetCumulativeAreaValue()
{
    SBJHResult* pResult = GetResult(0);
    if (pResult == nullptr || pResult->valid == 0)
        return 0.0;
    ComputeTotals(*pResult);
    return pResult->totalArea;
}

double CBJHBaseReportType::GetAverageWidthValue()
{
    SBJHResult* pResult = GetResult(0);
    if (pResult == nullptr || pResult->valid == 0)
        return 0.0;
    ComputeTotals(*pResult);
    if (!(pResult->totalArea > 0.0))
        return 0.0;
    // For a cylinder the diameter is 4V / A. The factor 1e-6 turns cm³ into m³ and 1e10 turns
    // metres into Å: 0.5 cm³/g over 200 m²/g gives 0.01 * 1e4 = 100 Å.
    return 4.0 * pResult->totalVolume / pResult->totalArea * 1e-6 * 1e10;
}
