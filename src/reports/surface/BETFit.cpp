/*
 * Turns pressure and quantity points into a BET line fit and keeps the results, the split points
 * and a status word in one object. Every constructor that takes points, and Recalculate, ends in
 * the moving Calculate. It clears the object, stores the points, sorts them by flag into fitted
 * and other, transforms both groups, fits the line and then fills the model isotherm. That order
 * matters, because Fit reads the transformed fitted points and ModelIsotherm reads the constants
 * Fit leaves. Failures show only in the status.
 */
#include "reports/surface/BETFit.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "numerics/NumVectorWidth.h"
#include "numerics/Regression2D.h"

namespace {

// Avogadro's number and the molar volume of 22414 cm³ STP times 1e18 nm²/m².
constexpr double kAvogadro = 6.02214129e23;
constexpr double kMolarVolumeNm2 = 2.2414e22;
constexpr double kTiny = 1e-30;

// Keeps divisors away from zero. A tiny negative value also becomes +1e-30, so x = 0.5 with q = 0
// transforms to 5e29 instead of infinity.
double Guarded(double d)
{
    // NaN fails the comparison and stays NaN.
    return std::fabs(d) < kTiny ? kTiny : d;
}

} // namespace

CBETFit::CBETFit()
{
    // The numeric members have no initialisers of their own, so the other constructors delegate
    // here before calculating.
    ClearResults();
    SetStatus(KindValid, 0);
}

CBETFit::CBETFit(const std::vector<double>& x, const std::vector<double>& q, double sigma)
    : CBETFit()
{
    Calculate(x, q, sigma, {});
}

CBETFit::CBETFit(const std::vector<double>& x, const std::vector<double>& q, double sigma,
                 const std::vector<std::uint16_t>& flags)
    : CBETFit()
{
    Calculate(x, q, sigma, flags);
}

void CBETFit::SetStatus(std::uint16_t kind, std::uint16_t subCode)
{
    // The kind takes the low 4 bits and the sub-code the upper 12: kind 1 with sub-code 3 gives 1
    // + 3 * 16 = 49.
    m_wStatus = static_cast<std::uint16_t>((kind & 0x000F) | ((subCode & 0x0FFF) << 4));
}

void CBETFit::ClearResults()
{
    m_dArea = 0.0;
    m_dAreaError = 0.0;
    m_dSlope = 0.0;
    m_dSlopeError = 0.0;
    m_dIntercept = 0.0;
    m_dInterceptError = 0.0;
    m_dC = 0.0;
    m_dQm = 0.0;
    m_dCorrelation = 0.0;
    m_dSigma = 0.0;
}

void CBETFit::Clear(std::uint16_t kind, std::uint16_t subCode)
{
    ClearResults();
    SetStatus(kind, subCode);
    for (auto* v : {&m_q, &m_x, &m_fitQ, &m_fitX, &m_otherQ, &m_otherX, &m_model, &m_fitY, &m_otherY, &m_fitR,
                    &m_otherR})
        v->clear();
    m_flags.clear();
}

void CBETFit::ReleasePoints(std::vector<double>& x, std::vector<double>& q, std::vector<std::uint16_t>& flags)
{
    // The swaps leave the caller's old contents in the members, and Clear then empties those.
    x.swap(m_x);
    q.swap(m_q);
    flags.swap(m_flags);
    Clear(KindValid, 0);
}

double CBETFit::BETTransform(double x, double q)
{
    return x / Guarded((1.0 - x) * q);
}

double CBETFit::ModelQuantity(double x, double c, double qm)
{
    return qm * c * x / Guarded((1.0 - x) * ((c - 1.0) * x + 1.0));
}

bool CBETFit::Recalculate(const std::vector<double>& x, const std::vector<double>& q, double sigma)
{
    return Calculate(x, q, sigma, {});
}

bool CBETFit::Calculate(const std::vector<double>& x, const std::vector<double>& q, double sigma,
                        const std::vector<std::uint16_t>& flags)
{
    // Copies first: the arguments may be this object's own arrays.
    return Calculate(std::vector<double>(x), std::vector<double>(q), sigma, std::vector<std::uint16_t>(flags));
}

bool CBETFit::Calculate(std::vector<double>&& x, std::vector<double>&& q, double sigma,
                        std::vector<std::uint16_t>&& flags)
{
    // All inputs move into locals before Clear, which would otherwise empty them when they are
    // this object's own arrays.
    std::vector<double> xs(std::move(x));
    std::vector<double> qs(std::move(q));
    const std::size_t n = std::min(xs.size(), qs.size());
    xs.resize(n);
    qs.resize(n);
    // Flags whose count differs from the shortened n are discarded whole, and every point becomes
    // used and fitted.
    std::vector<std::uint16_t> fs(flags.size() == n ? std::move(flags) : std::vector<std::uint16_t>(n, PointDefault));
    Clear(KindValid, 0);
    // Has to follow Clear, which zeroes sigma along with the results.
    m_dSigma = sigma;
    m_x = std::move(xs);
    m_q = std::move(qs);
    m_flags = std::move(fs);

    // The used points split into the fitted and the others, in point
    // order; a used or fitted point at or above 1 is dropped. Counted
    // first, so that the split writes into arrays of their final size.
    std::size_t fitted = 0;
    std::size_t other = 0;
    std::size_t dropped = 0;
    NNumVector::RunWidest([&]() HALDEN_VECTOR_LOOP {
        const std::uint16_t* __restrict pFlags = m_flags.data();
        const double* __restrict px = m_x.data();
        const std::size_t count = n;
        std::size_t nFitted = 0;
        std::size_t nOther = 0;
        std::size_t nDropped = 0;
        for (std::size_t t = 0; t < count; ++t) {
            const unsigned f = pFlags[t];
            // The conditions become 0 or 1 so that the counts are plain sums. Flags 7 at x = 1.0
            // count as dropped only; flags 3 at x = 0.3 count as other.
            const std::size_t taken = (f & (PointUsed | PointFitted)) != 0 && px[t] >= 1.0 ? 1 : 0;
            const std::size_t used = (f & PointUsed) != 0 ? taken ^ 1 : 0;
            const std::size_t fit = (f & PointFitted) != 0 ? 1 : 0;
            nDropped += taken;
            nFitted += used & fit;
            nOther += used & (fit ^ 1);
        }
        fitted = nFitted;
        other = nOther;
        dropped = nDropped;
    });
    if (dropped > 0)
        SetStatus(KindPointsDropped, ErrPointsDropped);
    m_fitX.resize(fitted);
    m_fitQ.resize(fitted);
    m_otherX.resize(other);
    m_otherQ.resize(other);
    // This pass must select exactly the points counted above, since the arrays are written by
    // index at their final size.
    std::size_t nextFitted = 0;
    std::size_t nextOther = 0;
    for (std::size_t t = 0; t < n; ++t) {
        const std::uint16_t flag = m_flags[t];
        if ((flag & PointUsed) == 0 || m_x[t] >= 1.0)
            continue;
        if ((flag & PointFitted) != 0) {
            m_fitX[nextFitted] = m_x[t];
            m_fitQ[nextFitted++] = m_q[t];
        } else {
            m_otherX[nextOther] = m_x[t];
            m_otherQ[nextOther++] = m_q[t];
        }
    }
    Transform(m_fitX, m_fitQ, m_fitY, m_fitR);
    Transform(m_otherX, m_otherQ, m_otherY, m_otherR);

    if (m_fitX.size() < 2) {
        ClearResults();
        SetStatus(KindFailed, ErrTooFewPoints);
    } else {
        Fit();
    }
    // Runs after a failed fit too: C and Qm are then 0, so finite pressures give 0 and the model
    // stays as long as the pressures.
    ModelIsotherm();
    return true;
}

void CBETFit::Fit()
{
    Regression2D line(Regression2D::Ordinary);
    for (std::size_t t = 0; t < m_fitX.size(); ++t)
        line.Add(m_fitX[t], m_fitY[t]);
    // Stored before the checks below, so a fit that fails there still reports its line and
    // correlation.
    m_dSlope = line.Slope();
    m_dIntercept = line.Intercept();
    m_dCorrelation = line.Correlation();
    // Scaled by the residual variance the factors become the variances. An
    // exact line has none: its errors are 0.
    if (line.GetCount() > 2 && line.ResidualStdDev() > 0.0) {
        line.Rescale();
        m_dSlopeError = std::sqrt(line.SlopeVarianceFactor());
        m_dInterceptError = std::sqrt(line.InterceptVarianceFactor());
    }

    if (m_dIntercept == 0.0) {
        SetStatus(KindFailed, ErrZeroIntercept);
        return;
    }
    const double sum = m_dSlope + m_dIntercept;
    // With slope 0.24, intercept 0.01 and sigma 0.162 the sum is 0.25 and the area 4.3526 / 0.25 =
    // 17.41.
    const double area = m_dSigma * kAvogadro / (sum * kMolarVolumeNm2);
    // The two errors combine as independent ones, relative to the sum: 0.003 and 0.004 give 0.005
    // * 17.41 / 0.25 = 0.35.
    const double areaError =
        std::sqrt(m_dSlopeError * m_dSlopeError + m_dInterceptError * m_dInterceptError) * area / sum;
    // Continuing the example, C = 0.25 / 0.01 = 25 and Qm = 1 / (25 * 0.01) = 4, which equals 1 /
    // sum.
    const double c = sum / m_dIntercept;
    const double qm = 1.0 / (c * m_dIntercept);
    // A line whose slope and intercept cancel has no finite area.
    if (sum == 0.0 || !std::isfinite(area) || !std::isfinite(c) || !std::isfinite(qm)) {
        SetStatus(KindFailed, ErrNoFiniteArea);
        return;
    }
    // Assigned only once all checks pass, so a failed fit keeps the zeros set by Clear.
    m_dArea = area;
    m_dAreaError = areaError;
    m_dC = c;
    m_dQm = qm;
}

void CBETFit::ModelIsotherm()
{
    const std::size_t n = m_x.size();
    m_model.resize(n);
    NNumVector::RunWidest([&]() HALDEN_VECTOR_LOOP {
        const double* __restrict x = m_x.data();
        double* __restrict model = m_model.data();
        const double c = m_dC;
        const double qm = m_dQm;
        for (std::size_t t = 0; t < n; ++t)
            model[t] = ModelQuantity(x[t], c, qm);
    });
}

void CBETFit::Transform(const std::vector<double>& x, const std::vector<double>& q, std::vector<double>& bet,
                        std::vector<double>& rouquerol)
{
    const std::size_t n = x.size();
    // Both outputs are sized before their pointers are taken, and they must be separate arrays
    // from the inputs because the loop's pointers are declared not to overlap.
    bet.resize(n);
    rouquerol.resize(n);
    NNumVector::RunWidest([&]() HALDEN_VECTOR_LOOP {
        const double* __restrict px = x.data();
        const double* __restrict pq = q.data();
        double* __restrict pBet = bet.data();
        double* __restrict pRouquerol = rouquerol.data();
        for (std::size_t t = 0; t < n; ++t) {
            pBet[t] = BETTransform(px[t], pq[t]);
            pRouquerol[t] = RouquerolTransform(px[t], pq[t]);
        }
    });
}
