#include "gas/PSatTable.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Format.h"
#include "core/UnitTables.h"
#include "reports/model/ReportTableBuilders.h"

namespace {

// The ten default points: saturation pressure (mmHg), temperature (K).
constexpr double kDefaultPoints[10][2] = {
    {600.193, 75.4},  {634.512, 75.85}, {674.383, 76.35}, {720.42, 76.9},   {742.119, 77.15},
    {759.833, 77.35}, {777.867, 77.55}, {805.525, 77.85}, {853.268, 78.35}, {903.122, 78.85},
};

// ---- Householder least squares (Lawson and Hanson) -------------------------
//
// Indexes of the two routines below are 1-based, as in the published
// algorithm, so that the reflections read as they are usually written.

// Constructs (mode 1) or applies (mode 2) the Householder reflection that
// zeroes elements l1 .. m of the pivot vector u into element lpivot, and
// applies it to ncv vectors of c. Element j of u is u[(j - 1) * iue];
// element i of vector k of c is c[(i - 1) * ice + (k - 1) * icv]. `up` keeps
// the reflection's extra value between construction and application.
void H12(int mode, int lpivot, int l1, int m, double* u, int iue, double& up, double* c, int ice, int icv,
         int ncv)
{
    if (0 >= lpivot || lpivot >= l1 || l1 > m)
        return;
    auto U = [u, iue](int j) -> double& { return u[(j - 1) * iue]; };
    double cl = std::fabs(U(lpivot));
    if (mode != 2) {
        for (int j = l1; j <= m; ++j)
            cl = std::max(std::fabs(U(j)), cl);
        if (cl <= 0.0)
            return;
        const double clinv = 1.0 / cl;
        double sm = (U(lpivot) * clinv) * (U(lpivot) * clinv);
        for (int j = l1; j <= m; ++j)
            sm += (U(j) * clinv) * (U(j) * clinv);
        cl = cl * std::sqrt(sm);
        if (U(lpivot) > 0.0)
            cl = -cl;
        up = U(lpivot) - cl;
        U(lpivot) = cl;
    } else if (cl <= 0.0) {
        return;
    }
    if (ncv <= 0)
        return;
    double b = up * U(lpivot);
    // b is not positive here; 0 means there is nothing to apply.
    if (b >= 0.0)
        return;
    b = 1.0 / b;
    for (int k = 1; k <= ncv; ++k) {
        double* vector = c + (k - 1) * icv;
        auto C = [vector, ice](int i) -> double& { return vector[(i - 1) * ice]; };
        double sm = C(lpivot) * up;
        for (int i = l1; i <= m; ++i)
            sm += C(i) * U(i);
        if (sm != 0.0) {
            sm *= b;
            C(lpivot) += sm * up;
            for (int i = l1; i <= m; ++i)
                C(i) += sm * U(i);
        }
    }
}

// Least-squares solution of A x = b with column interchanges and a
// pseudo-rank cut relative to the first diagonal element. A is m x n, row
// by row; b holds max(m, n) values and receives x in its first n. The
// solution of minimal length is returned when the pseudo-rank is below n.
void Hfti(std::vector<double>& A, int m, int n, std::vector<double>& b)
{
    constexpr double kFactor = 0.001;
    constexpr double kRelativeRank = 1e-20;
    auto a = [&A, n](int i, int j) -> double& { return A[std::size_t(i - 1) * n + (j - 1)]; };

    const int ldiag = std::min(m, n);
    std::vector<double> h(std::size_t(n) + 1, 0.0);
    std::vector<double> g(std::size_t(n) + 1, 0.0);
    std::vector<int> ip(std::size_t(n) + 1, 0);
    double hmax = 0.0;

    for (int j = 1; j <= ldiag; ++j) {
        int lmax = j;
        bool recompute = j == 1;
        if (!recompute) {
            // Downdate the remaining column norms.
            for (int l = j; l <= n; ++l) {
                h[l] -= a(j - 1, l) * a(j - 1, l);
                if (h[l] > h[lmax])
                    lmax = l;
            }
            recompute = (hmax + kFactor * h[lmax]) - hmax <= 0.0;
        }
        if (recompute) {
            lmax = j;
            for (int l = j; l <= n; ++l) {
                h[l] = 0.0;
                for (int i = j; i <= m; ++i)
                    h[l] += a(i, l) * a(i, l);
                if (h[l] > h[lmax])
                    lmax = l;
            }
            hmax = h[lmax];
        }
        ip[j] = lmax;
        if (lmax != j) {
            for (int i = 1; i <= m; ++i)
                std::swap(a(i, j), a(i, lmax));
            h[lmax] = h[j];
        }
        H12(1, j, j + 1, m, &a(1, j), n, h[j], j < n ? &a(1, j + 1) : nullptr, n, 1, n - j);
        H12(2, j, j + 1, m, &a(1, j), n, h[j], b.data(), 1, 1, 1);
    }

    // Pseudo-rank.
    int k = 0;
    if (ldiag > 0) {
        const double r11 = std::fabs(a(1, 1));
        if (!(r11 < kRelativeRank)) {
            const double tau = kRelativeRank * r11;
            while (k < ldiag && std::fabs(a(k + 1, k + 1)) > tau)
                ++k;
        }
    }
    if (k == 0) {
        for (int j = 0; j < n; ++j)
            b[std::size_t(j)] = 0.0;
        return;
    }
    const int kp1 = k + 1;
    if (k < n) {
        // Householder decomposition of the first k rows from the right.
        for (int i = k; i >= 1; --i)
            H12(1, i, kp1, n, &a(i, 1), 1, g[i], &A[0], 1, n, i - 1);
    }
    // The k x k triangular system.
    for (int i = k; i >= 1; --i) {
        double sm = 0.0;
        for (int j = i + 1; j <= k; ++j)
            sm += a(i, j) * b[std::size_t(j - 1)];
        b[std::size_t(i - 1)] = (b[std::size_t(i - 1)] - sm) / a(i, i);
    }
    if (k < n) {
        for (int j = kp1; j <= n; ++j)
            b[std::size_t(j - 1)] = 0.0;
        for (int i = 1; i <= k; ++i)
            H12(2, i, kp1, n, &a(i, 1), 1, g[i], b.data(), 1, 1, 1);
    }
    // Undo the column interchanges.
    for (int j = ldiag; j >= 1; --j) {
        if (ip[j] != j)
            std::swap(b[std::size_t(ip[j] - 1)], b[std::size_t(j - 1)]);
    }
}

} // namespace

// ---------------------------------------------------------------------------

CPSatTable::CPSatTable()
{
    CPSatTable::SetDefaults();
}

CPSatTable::CPSatTable(const CPSatTable& other) : Base(other)
{
    std::copy(std::begin(other.m_aCoefficients), std::end(other.m_aCoefficients), std::begin(m_aCoefficients));
    m_nTermCount = other.m_nTermCount;
}

CPSatTable::~CPSatTable() = default;

void CPSatTable::SetDefaults()
{
    RemoveAll();
    for (const auto& point : kDefaultPoints)
        Append(CZVPoint(point[0], point[1]));
}

CPSatTable& CPSatTable::Assign(const CPSatTable& other)
{
    if (&other == this)
        return *this;
    CDataContainer::operator=(other);
    TDynamicTableBase<CZVPoint, 0>::Assign(other);
    std::copy(std::begin(other.m_aCoefficients), std::end(other.m_aCoefficients), std::begin(m_aCoefficients));
    m_nTermCount = other.m_nTermCount;
    return *this;
}

double CPSatTable::GetSaturationPressure(double temperature)
{
    Fit();
    return EvaluatePressure(temperature);
}

double CPSatTable::GetSaturationTemperature(double pressure)
{
    Fit();
    return SolveTemperature(pressure);
}

void CPSatTable::Fit()
{
    const int points = GetCount();
    const int terms = points <= 4 ? points : kMaxTerms;
    std::fill(std::begin(m_aCoefficients), std::end(m_aCoefficients), 0.0);
    m_nTermCount = static_cast<WORD>(terms);
    if (terms == 0)
        return;

    std::vector<double> A(std::size_t(points) * terms);
    std::vector<double> b(std::size_t(std::max(points, terms)), 0.0);
    for (int i = 0; i < points; ++i) {
        const CZVPoint& point = GetAt(static_cast<WORD>(i));
        const double t = point.y;
        const double row[kMaxTerms] = {1.0, 1.0 / t, std::log(t), t, t * t};
        for (int j = 0; j < terms; ++j)
            A[std::size_t(i) * terms + j] = row[j];
        b[std::size_t(i)] = std::log(point.x);
    }
    Hfti(A, points, terms, b);
    for (int j = 0; j < terms; ++j)
        m_aCoefficients[j] = b[std::size_t(j)];
}

double CPSatTable::EvaluatePressure(double temperature) const
{
    const WORD count = GetCount();
    const CZVPoint& first = GetAt(0);
    const CZVPoint& last = count > 0 ? GetAt(static_cast<WORD>(count - 1)) : GetDefault();
    if (temperature < first.y)
        return first.x;
    if (temperature > last.y)
        return last.x;
    const double* c = m_aCoefficients;
    double sum = 0.0;
    if (m_nTermCount >= 1)
        sum = c[0];
    if (m_nTermCount >= 2)
        sum += c[1] / temperature;
    if (m_nTermCount >= 3)
        sum += c[2] * std::log(temperature);
    if (m_nTermCount >= 4)
        sum += c[3] * temperature;
    if (m_nTermCount >= 5)
        sum += c[4] * temperature * temperature;
    return std::exp(sum);
}

double CPSatTable::SolveTemperature(double pressure) const
{
    const WORD count = GetCount();
    int found = -1;
    for (WORD i = 0; i < count; ++i) {
        if (EvaluatePressure(GetAt(i).y) > pressure) {
            found = i;
            break;
        }
    }
    if (found < 0)
        return count > 0 ? GetAt(static_cast<WORD>(count - 1)).y : GetDefault().y;
    if (found == 0)
        return GetAt(0).y;

    // The search never leaves the temperatures at which the equation is
    // evaluated: beyond them the pressure is constant and a step search
    // would walk on without end.
    const double tFirst = GetAt(0).y;
    const double tLast = GetAt(static_cast<WORD>(count - 1)).y;
    const double lo = std::min(tFirst, tLast);
    const double hi = std::max(tFirst, tLast);

    double t = GetAt(static_cast<WORD>(found)).y;
    double step = (GetAt(static_cast<WORD>(found - 1)).y - t) / 2.0;
    double current = EvaluatePressure(t);
    double best = t;
    double bestError = std::fabs(current - pressure);
    for (int n = 0; n < kMaxSolveSteps; ++n) {
        if (std::fabs(current - pressure) <= pressure * kSolveTolerance)
            return t;
        t = std::clamp(t + step, lo, hi);
        const double next = EvaluatePressure(t);
        if ((next - pressure) * (current - pressure) < 0.0)
            step = -step / 2.0;
        current = next;
        if (std::fabs(current - pressure) < bestError) {
            bestError = std::fabs(current - pressure);
            best = t;
        }
    }
    return std::fabs(current - pressure) <= pressure * kSolveTolerance ? t : best;
}

// ---------------------------------------------------------------------------

DPsatTemperature::DPsatTemperature() : TFormattedNumeric<double>(&Formatter(), Formatter().GetDefault()) {}
DPsatTemperature::DPsatTemperature(double value) : TFormattedNumeric<double>(&Formatter(), value) {}
DPsatTemperature::DPsatTemperature(const DPsatTemperature& other) : TFormattedNumeric<double>(other) {}
DPsatTemperature::~DPsatTemperature() = default;

TFormatter<double>& DPsatTemperature::Formatter()
{
    static TFormatter<double> s_formatter(0.0, 999.0, 0.0, SNumberFormat(7, 3, SNumberFormat::FIXED),
                                          SNumberFormat(0, 3, SNumberFormat::FIXED),
                                          CUnitList(AbsTemp_T::Instance()));
    return s_formatter;
}

// ---- report -------------------------------------------------------------------------------------------

namespace {

constexpr UINT IDS_PSAT_TABLE_TITLE = 7760;
constexpr UINT IDS_PSAT_PRESSURE = 7761;
constexpr UINT IDS_PSAT_TEMPERATURE = 7762;
// The texts of the stored units: mmHg and kelvin.
constexpr UINT IDS_MMHG = 3329;
constexpr UINT IDS_KELVIN = 3375;
constexpr std::int32_t kReportTableLeft = 75;
constexpr std::int32_t kReportTableRight = 775;

CStr Fixed3(double value)
{
    return FormatToStr(MakeFormat(u"%.3f") % value);
}

} // namespace

CReportDataItemBase* CPSatTable::AddReportTable(CReportTypeData& page, CReportModel& model,
                                                CReportDataItemBase* pAfter, bool bShowLabels) const
{
    CReportColumnTable table(bShowLabels, &page, pAfter, CStr(IDS_PSAT_TABLE_TITLE), 3, kReportTableLeft,
                             kReportTableRight, model);
    table.AddCell(0, CStr(u" "));
    table.AddCell(1, CStr(IDS_PSAT_PRESSURE) + CStr(u" (") + CStr(IDS_MMHG) + CStr(u")"));
    table.AddCell(2, CStr(IDS_PSAT_TEMPERATURE) + CStr(u" (") + CStr(IDS_KELVIN) + CStr(u")"));
    for (int column = 0; column < 3; ++column) {
        if (STableColumnInfo* pInfo = table.GetColumnInfo(column))
            pInfo->SetJustifyRight();
    }
    for (WORD i = 0; i < GetCount(); ++i) {
        const CZVPoint& point = GetAt(i);
        table.AppendValue(0, FormatToStr(MakeFormat(u"%d") % (i + 1)));
        table.AppendValue(1, Fixed3(point.x));
        table.AppendValue(2, Fixed3(point.y));
    }
    return &table.GetTableData();
}
