/*
 * Turns the points of one isotherm branch into a series of cylindrical pore classes and picks
 * those inside the size limits. PreparePoints must run first: it orders the points from high to
 * low pressure and adds a closing row. CalcPoreDistribution then checks its input, runs one of
 * three recursions and selects the range. The recursions fill L, A, B and P from the high-pressure
 * end down and count the classes in g. A kernel in trouble sets m_bKernelFailed and returns a
 * fixed fallback number, so a recursion has to test the flag before it counts a class.
 */
#include "reports/mesopore/BJHCalc.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "core/Format.h"

namespace {

constexpr UINT IDS_TOO_FEW_POINTS = 6733;
constexpr UINT IDS_NO_USABLE_POINTS = 6734;

// Patterns with a single %lg ignore b, since printf drops surplus arguments. A text longer than
// 255 characters is cut rather than written past the buffer.
CStr FormatCalcMessage(const char* pattern, double a, double b = 0.0)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, pattern, a, b);
    return CStr::FromUtf8(buffer);
}

} // namespace

namespace NBJHText {

CStr KelvinTooLow(double p)
{
    return FormatCalcMessage("1036- INTERNAL: rel press (%lg) too low, in BJH::KelvinRad", p);
}
CStr DenominatorTooSmall(double g)
{
    return FormatCalcMessage("1037- INTERNAL: denominator (%lg) too small in BJH::WgtAvgRelPress", g);
}
CStr LogTooBig(double x)
{
    return FormatCalcMessage("1038- INTERNAL: log(relP=%lg) too big in BJH::WgtAvgRelPress", x);
}
CStr CapDiamDenominator(double s, double q)
{
    return FormatCalcMessage("1039- INTERNAL: denom (%lg) too small, result= %lg in BJH::WgtAvgCapDiam", s, q);
}
// Only the first %s is filled and the inserted name is not scanned again. A pattern without %s
// comes back unchanged.
CStr WithName(const char16_t* pattern, const CStr& name)
{
    const std::u16string text(pattern);
    const std::size_t at = text.find(u"%s");
    if (at == std::u16string::npos)
        return CStr(text);
    CStr result(text.substr(0, at));
    result.Append(name);
    result.Append(CStr(text.substr(at + 2)));
    return result;
}

CStr NoValidPoints(const CStr& name) { return WithName(u"1041- No valid points resulted from %s calculations.", name); }
CStr NoPointsInInterval(const CStr& name)
{
    return WithName(u"1042- No points within the specified %s pore size interval.", name);
}

} // namespace NBJHText

// ---- result ------------------------------------------------------------------------------------

SBJHResult::SBJHResult(WORD n) : capacity(n)
{
    // Boundaries need one slot more than classes because class k also uses B[k + 1]. An allocation
    // failure does not leave the constructor; capacity still says n then, so allocFailed has to be
    // tested as well.
    try {
        L.assign(static_cast<std::size_t>(n) + 1, 0.0);
        A.assign(static_cast<std::size_t>(n) + 1, 0.0);
        B.assign(static_cast<std::size_t>(n) + 2, 0.0);
        P.assign(static_cast<std::size_t>(n) + 2, 0.0);
    } catch (...) {
        allocFailed = 1;
    }
}

double SBJHResult::PoreVolume(std::size_t k) const
{
    if (k >= L.size() || k >= A.size())
        return 0.0;
    // 1e-16 turns Å² into cm². With L = 1e11 cm/g and A = 100 Å the volume is 1e11 * 3.1416 * 2500
    // * 1e-16 = 0.0785 cm³/g.
    return L[k] * CBJHKernel::kPi * (A[k] / 2.0) * (A[k] / 2.0) * 1e-16;
}

double SBJHResult::PoreArea(std::size_t k) const
{
    if (k >= L.size() || k >= A.size())
        return 0.0;
    // The wall of a cylinder in metres: 0.01 converts L from cm, 1e-10 converts A from Å. L = 1e11
    // and A = 100 give 31.4 m²/g.
    return L[k] * CBJHKernel::kPi * 0.01 * A[k] * 1e-10;
}

// ---- kernels -----------------------------------------------------------------------------------

CBJHKernel::~CBJHKernel() = default;

void CBJHKernel::Fail(const CStr& text)
{
    m_bKernelFailed = true;
    AddCalcMessage(text);
}

// Keeps ln p finite and below zero for the Kelvin equation: at p = 1 the logarithm is 0 and the
// radius would be infinite.
double CBJHKernel::ClampRelPressure(double p)
{
    if (p > kHighestPressure)
        return kHighestPressure;
    if (p < kLowestPressure)
        return kLowestPressure;
    return p;
}

double CBJHKernel::CircleArea(double d) { return (d / 2.0) * (d / 2.0) * kPi * 1e-16; }

double CBJHKernel::AnnulusArea(double d, double w)
{
    const double r = d / 2.0;
    return ((r + w) * (r + w) - r * r) * kPi * 1e-16;
}

double CBJHKernel::KelvinRad(double p, double F, double f, bool bOffset)
{
    // Written as a negated comparison so that a NaN pressure fails too.
    if (!(p >= kMinNormal)) {
        Fail(NBJHText::KelvinTooLow(p));
        return 0.0;
    }
    double r = -F / std::log(p);
    if (IsBJH()) {
        r = r / (1.0 + f);
        if (bOffset)
            r += 3.0;
    }
    return r;
}

// Inverts KelvinRad, but takes a diameter where that returns a radius, hence the factor 2 on F and
// the 6 Å that undo a 3 Å offset. Both must change together, or a pressure no longer maps back to
// itself.
double CBJHKernel::WgtAvgRelPress(double d, double F, double f, bool bOffset)
{
    const bool bBJH = IsBJH();
    if (bBJH && bOffset)
        d -= 6.0;
    const double g = bBJH ? d * (1.0 + f) : d;
    if (!(g >= kMinNormal)) {
        Fail(NBJHText::DenominatorTooSmall(g));
        return kHighestPressure;
    }
    const double x = -2.0 * F / g;
    if (x >= 11.51292) {
        Fail(NBJHText::LogTooBig(x));
        return 99999.0;
    }
    return std::exp(x);
}

// Takes two Kelvin radii and returns a diameter: a = b = r gives 2r. The mean leans towards the
// smaller radius: 20 and 10 give 12000 / 500 = 24, where the plain sum would be 30.
double CBJHKernel::WgtAvgCapDiam(double a, double b)
{
    const double s = a * a + b * b;
    const double q = 2.0 * a * b * (a + b);
    if (!(s >= kMinNormal)) {
        Fail(NBJHText::CapDiamDenominator(s, q / s));
        return 0.0;
    }
    return q / s;
}

// Uses the bare Kelvin equation plus the film on both walls; the fraction f and the 3 Å offset
// play no part here.
double CBJHKernel::PoreDiameterAt(double x, const CStr& adsorptive)
{
    const double F = GetPropertyFactor(adsorptive);
    return 2.0 * (-F / std::log(x) + Thickness(x));
}

// ---- points ------------------------------------------------------------------------------------

bool CBJHKernel::PreparePoints(std::vector<CZVPoint>& points)
{
    if (points.size() < 2) {
        AddCalcMessage(FormatToStr(MakeFormatFromId(IDS_TOO_FEW_POINTS) % GetDisplayName() % GetBranchName()));
        return false;
    }
    // The adsorption branch is walked from its last point back, which reverses it. A point stays
    // only if its successor in the given order is strictly higher in both x and y. Two points
    // clamped to the same 0.9998 therefore leave just the later one.
    if (IsAdsorption()) {
        for (CZVPoint& pt : points)
            pt.x = ClampRelPressure(pt.x);
        std::vector<CZVPoint> kept;
        kept.reserve(points.size() + 1);
        kept.push_back(points.back());
        for (std::size_t i = points.size() - 1; i-- > 0;) {
            const CZVPoint& next = points[i + 1];
            if (next.x > points[i].x && next.y > points[i].y)
                kept.push_back(points[i]);
        }
        points.swap(kept);
    } else {
        // A point that rises above the one before it (in x or in y) while
        // the next one rises above it is dropped; the comparisons are of the
        // points as given (the first one clamped), the kept points are
        // clamped, all but the last one. One walk, compacting in place.
        points[0].x = ClampRelPressure(points[0].x);
        CZVPoint cur = points[0];
        // Starting from (0, 0) makes a positive first point count as a rise, so it is dropped when
        // the second point lies above it.
        CZVPoint prev(0.0, 0.0);
        std::size_t count = 0;
        // Compacting in place works because count never passes k, while the next point is read
        // from k + 1, which has not been overwritten yet.
        for (std::size_t k = 0; k + 1 < points.size(); ++k) {
            CZVPoint here = points[k];
            here.x = ClampRelPressure(here.x);
            const CZVPoint next = points[k + 1];
            if (!((next.x > cur.x || next.y > cur.y) && (cur.x > prev.x || cur.y > prev.y)))
                points[count++] = here;
            prev = cur;
            cur = next;
        }
        points[count++] = points.back();
        points.resize(count);
        std::vector<CZVPoint> kept;
        kept.reserve(points.size() + 1);
        CZVPoint last = points[0];
        // The second pass enforces the falling order: a point above the last kept one in x or y is
        // skipped, equal values pass. The first point is compared with itself and so is always
        // kept.
        for (const CZVPoint& pt : points) {
            if (pt.x > last.x || pt.y > last.y)
                continue;
            kept.push_back(pt);
            last = pt;
        }
        points.swap(kept);
    }
    // The count is tested before the closing row is added, so one remaining point is still a
    // failure. The recursions never make a class from the last row, so without (0, 0) the last
    // measured point would not serve as a class boundary.
    if (points.size() > 1) {
        if (points.back().x != 0.0 && points.back().y != 0.0)
            points.emplace_back(0.0, 0.0);
        return true;
    }
    AddCalcMessage(FormatToStr(MakeFormatFromId(IDS_NO_USABLE_POINTS) % GetDisplayName() % GetBranchName() %
                               GetDisplayName()));
    return false;
}

// ---- the recursion -----------------------------------------------------------------------------

// Every class found so far widens by the same amount at each step: the
// classes keep their diameters less the common widening `off`, and the sums
// over the classes that a step needs (the length, and the length times the
// stored diameter) are kept as running sums. Each step then costs the same
// however many classes there are.
bool CBJHKernel::CalcFilm(const SBJHInput& in, SBJHResult& r, double F, double f, WORD& g)
{
    const std::vector<CZVPoint>& p = in.points;
    const double D = in.dDensity;
    const std::size_t N = p.size() - 1;
    auto K = [&](double x) { return KelvinRad(x, F, f, false); };
    double off = 0.0;     // widening (Å) of every class (A) and boundary (B) so far
    double sumL = 0.0;    // Σ L[u]
    double sumLA = 0.0;   // Σ L[u] (A[u] - off)
    auto finish = [&] {
        for (std::size_t u = 0; u < g; ++u)
            r.A[u] += off;
        for (std::size_t u = 0; u <= g; ++u)
            r.B[u] += off;
    };
    // Only the open core is stored here, without the film thickness. The film is added later
    // through `off`, as it thins step by step.
    r.B[0] = 2.0 * K(p[0].x);
    r.P[0] = p[0].x;
    if (m_bKernelFailed)
        return false;
    double tHere = Thickness(p[0].x);   // each point's thickness taken once
    for (std::size_t m = 0; m < N; ++m) {
        const double tNext = Thickness(p[m + 1].x);
        double dt = tHere - tNext;
        tHere = tNext;
        // Σ L (annulus of width dt around A) = π 1e-16 Σ L (A dt + dt²).
        const double sumLAWide = sumLA + off * sumL;
        // Volume released by film thinning in the classes already open. Only what dV holds beyond
        // S can come from newly emptied pores.
        const double S = kPi * 1e-16 * (dt * sumLAWide + dt * dt * sumL);
        double dV = D * p[m].y - D * p[m + 1].y;
        bool added = false;
        double newA = 0.0;
        if (S < dV) {
            // The last row only thins the film. Opening a class there would ask for the Kelvin
            // radius at pressure 0 and raise message 1036.
            if (m + 1 < N) {
                dV -= S;
                r.B[g + 1u] = 2.0 * K(p[m + 1].x);
                r.P[g + 1u] = p[m + 1].x;
                newA = WgtAvgCapDiam(K(p[m].x), K(p[m + 1].x));
                if (m_bKernelFailed) {
                    finish();
                    return false;
                }
                const double pbar = WgtAvgRelPress(newA, F, f, false);
                if (m_bKernelFailed) {
                    finish();
                    return false;
                }
                // The new pores empty at the mean pressure pbar, so their film has already thinned
                // by dt2 when the step ends. The length therefore divides by core plus ring, and
                // the diameter grows by both walls.
                const double dt2 = Thickness(pbar) - tNext;
                r.L[g] = dV / (CircleArea(newA) + AnnulusArea(newA, dt2));
                newA += 2.0 * dt2;
                added = true;
            }
        } else {
            // The step desorbed less than the full thinning would release, so dt is cut to the
            // volume spread over the wall area. W is in m²/g, dV * 1e-6 in m³/g, and the division
            // by 1e-10 gives Å.
            const double W = sumLAWide * (kPi * 1e-12);
            if (W != 0.0)
                dt = dV * 1e-6 / (W * 1e-10);
        }
        off += 2.0 * dt;
        // `off` already includes this step, so it is subtracted in advance. If off is 6 and newA
        // is 50, 44 is stored; a later step that brings off to 7 ends with 51.
        if (added) {
            // The new class and its lower boundary widen from the next step on.
            r.A[g] = newA - off;
            r.B[g + 1u] -= off;
            sumL += r.L[g];
            sumLA += r.L[g] * r.A[g];
            ++g;
        }
    }
    finish();
    return true;
}

// The classes keep their diameters here; the sums over them that each step
// needs are running sums (see CalcFilm).
bool CBJHKernel::CalcSimple(const SBJHInput& in, SBJHResult& r, double F, double f, bool bOffset, WORD& g)
{
    const std::vector<CZVPoint>& p = in.points;
    const double D = in.dDensity;
    const std::size_t N = p.size() - 1;
    auto K = [&](double x) { return KelvinRad(x, F, f, bOffset); };
    double sumL = 0.0;    // Σ L[u]
    double sumLA = 0.0;   // Σ L[u] A[u]
    double to = Thickness(p[0].x);   // each point's thickness taken once
    r.B[0] = 2.0 * (K(p[0].x) + to);
    r.P[0] = p[0].x;
    if (m_bKernelFailed)
        return false;
    std::size_t o = 0;
    while (o < N) {
        const std::size_t v = o;
        const double tv = to;
        double net = 0.0;
        // Widens the interval until the desorbed volume covers the film loss of the open classes,
        // so one class may span several points. Both dV and S are measured from v, not from the
        // previous point. Reaching the last row ends the recursion without a class.
        for (;;) {
            ++o;
            if (o == N)
                return true;
            const double dV = D * (p[v].y - p[o].y);
            to = Thickness(p[o].x);
            // Σ L (circle of A/2 - to less circle of A/2 - tv)
            //   = π 1e-16 (tv - to) Σ L (A - to - tv).
            const double S = kPi * 1e-16 * (tv - to) * (sumLA - (to + tv) * sumL);
            net = dV - S;
            if (net >= 0.0)
                break;
        }
        r.B[g + 1u] = 2.0 * (K(p[o].x) + to);
        r.P[g + 1u] = p[o].x;
        const double rbar = WgtAvgCapDiam(K(p[v].x), K(p[o].x)) / 2.0;
        if (m_bKernelFailed)
            return false;
        const double pbar = WgtAvgRelPress(2.0 * rbar, F, f, bOffset);
        if (m_bKernelFailed)
            return false;
        const double tbar = Thickness(pbar);
        // The pore diameter includes the film at the mean pressure, but the length divides by the
        // core alone, because only the core emptied.
        r.A[g] = 2.0 * (rbar + tbar);
        r.L[g] = net / CircleArea(2.0 * rbar);
        sumL += r.L[g];
        sumLA += r.L[g] * r.A[g];
        ++g;
    }
    return true;
}

bool CBJHKernel::CalcDH(const SBJHInput& in, SBJHResult& r, double F, WORD& g)
{
    const std::vector<CZVPoint>& p = in.points;
    const double D = in.dDensity;
    const std::size_t N = p.size() - 1;
    auto K = [&](double x) { return KelvinRad(x, F, 0.0, false); };
    double sumA = 0.0;
    double sumL = 0.0;
    double vPrev = D * p[0].y;
    r.B[0] = 2.0 * (K(p[0].x) + Thickness(p[0].x));
    r.P[0] = p[0].x;
    if (m_bKernelFailed)
        return false;
    // Unlike CalcSimple, each interval gives a class, even one without volume, so neighbouring
    // classes keep sharing their boundary.
    for (std::size_t l = 1; l < N; ++l) {
        r.P[g + 1u] = p[l].x;
        r.B[g + 1u] = 2.0 * (K(p[l].x) + Thickness(p[l].x));
        r.A[g] = (r.B[g] + r.B[g + 1u]) / 2.0;
        const double dt = Thickness(r.P[g]) - Thickness(r.P[g + 1u]);
        const double rbar = (K(r.P[g]) + K(r.P[g + 1u])) / 2.0;
        if (m_bKernelFailed)
            return false;
        const double tw = (r.A[g] / 2.0 - rbar) * 1e-8;
        // Scales the emptied core volume up to the full pore, as the square of pore radius over
        // core radius.
        const double ratio = (r.A[g] / 2.0) / (rbar + dt);
        const double R = ratio * ratio;
        const double V = D * p[l].y;
        const double dV = vPrev - V;
        vPrev = V;
        const double X = (dV - dt * 1e-8 * (sumA - 6.2831853 * tw * sumL)) * R;
        // A film correction larger than the desorbed volume would give a negative pore volume; it
        // counts as 0 and adds nothing to the running sums.
        const double Vp = X >= 0.0 ? X : 0.0;
        const double a = 4.0 * Vp / (r.A[g] * 1e-8);
        r.L[g] = a / (kPi * r.A[g] * 1e-8);
        sumA += a;
        sumL += r.L[g];
        ++g;
    }
    return true;
}

bool CBJHKernel::CalcPoreDistribution(const SBJHInput& input, SBJHResult& result)
{
    m_bKernelFailed = false;
    result.valid = 0;
    const double F = GetPropertyFactor(input.strAdsorptive);
    if (!(F > 0.0)) {
        AddCalcMessage(CStr(NBJHText::kFactorNotPositive));
        return false;
    }
    if (!(input.dDensity > 0.0)) {
        AddCalcMessage(CStr(NBJHText::kDensityNotPositive));
        return false;
    }
    if (input.points.size() < 2 || result.allocFailed != 0 || result.capacity < input.points.size()) {
        AddCalcMessage(NBJHText::NoValidPoints(GetDisplayName()));
        return false;
    }
    WORD g = 0;
    bool bOk = true;
    if (IsBJH()) {
        const double f = GetFraction();
        const WORD correction = GetCorrection();
        if (correction == CORRECTION_FILM)
            bOk = CalcFilm(input, result, F, f, g);
        else
            bOk = CalcSimple(input, result, F, f, correction == CORRECTION_OFFSET, g);
    } else {
        bOk = CalcDH(input, result, F, g);
    }
    // Cleared before the failure test, so that a recursion that failed leaves an empty range.
    result.rangeCount = 0;
    result.rangeFirst = 0;
    result.rangeEnd = 0;
    result.classCount = 0;
    if (!bOk || m_bKernelFailed)
        return false;
    if (g == 0) {
        AddCalcMessage(NBJHText::NoValidPoints(GetDisplayName()));
        return false;
    }
    const double upper = GetUpperLimit();
    const double lower = GetLowerLimit();
    // The search relies on diameters that fall with the index. For A = 500, 200, 80, 30, 12 with
    // limits 300 and 17, first is 1, and the scan from the back stops at 30, so end is 4 and three
    // classes remain. If every class is above the upper limit, first and end are both 0.
    WORD first = g;
    for (WORD k = 0; k < g; ++k)
        if (result.A[k] <= upper) {
            first = k;
            break;
        }
    WORD end = 0;
    if (first < g) {
        end = first;
        for (WORD k = g; k-- > first;)
            if (result.A[k] >= lower) {
                end = static_cast<WORD>(k + 1);
                break;
            }
    } else {
        first = 0;
    }
    result.rangeFirst = first;
    result.rangeEnd = end;
    result.classCount = g;
    if (end <= first) {
        result.rangeCount = 0;
        AddCalcMessage(NBJHText::NoPointsInInterval(GetDisplayName()));
        return false;
    }
    result.rangeCount = static_cast<WORD>(end - first);
    result.valid = 1;
    return true;
}
