#include "analysiscond/editors/PTableRules.h"

namespace ptable {

namespace {

// w[from] .. w[to] never fall (each not above the next).
bool NeverFalls(const std::vector<double>& w, int from, int to)
{
    for (int i = from; i < to; ++i)
        if (w[i] > w[i + 1])
            return false;
    return true;
}

// w[from] .. w[to] never rise (each not below the next).
bool NeverRises(const std::vector<double>& w, int from, int to)
{
    for (int i = from; i < to; ++i)
        if (w[i] < w[i + 1])
            return false;
    return true;
}

} // namespace

bool CheckOrder(const std::vector<double>& w, int r, double v)
{
    const int n = static_cast<int>(w.size());
    if (r >= n)
        return true;
    if (!(v >= kMinPressure))
        return false;
    if (n == 1)
        return true;
    if (r == 0) {
        if (n == 2 || !(w[2] > w[1]))   // the table falls after row 1
            return v != w[1];
        return v < w[1];
    }
    if (r == n - 1) {
        if (n == 2 || !(w[n - 3] > w[n - 2]))   // the table rises into row n - 2
            return v != w[n - 2];
        return v < w[n - 2];
    }
    const double p = w[r - 1];
    const double q = w[r + 1];
    if (v > p && v > q)   // a new highest point
        return NeverFalls(w, 0, r - 1) && NeverRises(w, r + 1, n - 1);
    const double lower = p < q ? p : q;
    const double upper = p < q ? q : p;
    return v > lower && v < upper;
}

double InsertedPressure(const std::vector<double>& w, int a, double lo, double hi)
{
    const int n = static_cast<int>(w.size());
    if (n == 0)
        return hi;
    if (n == 1)
        return w[0] / 2.0;
    if (a <= 0) {
        const double e = 2.0 * w[0] - w[1];
        if (e > hi)
            return w[1];
        return e < lo ? w[0] / 2.0 : e;
    }
    if (a >= n)
        a = n;   // past the end: between the last row and nothing, as append
    return (w[a - 1] + w[a < n ? a : n - 1]) / 2.0;
}

double AppendedPressure(const std::vector<double>& w, double lo, double hi,
                        const std::function<double(double)>& round)
{
    const int m = static_cast<int>(w.size());
    if (m == 0)
        return hi;
    const double last = round(w[m - 1]);
    const double prev = m >= 2 ? round(w[m - 2]) : 0.0;
    double e = round(2.0 * last - prev);
    if (e > lo) {
        if (e > hi)
            e = m == 1 ? last / 2.0 : prev;
    } else {
        e = last / 2.0;
        if (!(e > lo))
            e = lo;
    }
    return e;
}

} // namespace ptable
