/*
 * Interpolates a property value over pressure and temperature and converts between temperature and
 * saturation pressure. Lookup finds the grid interval on each axis and blends the four surrounding
 * nodes; LookupWithFallback retries at the saturation temperature when that yields no data. Both
 * saturation methods fit a line through two curve points with ClausiusClapeyron and write their
 * output only on success.
 */
#include "numerics/Table2D.h"

#include <algorithm>
#include <cmath>

namespace {

// Interval [g[i], g[i+1]] of x in an increasing grid of n entries, searched
// from a cache index; outside the grid the first or last interval.
std::uint32_t FindInterval(const SDoubleArray& grid, double x, std::uint32_t cache)
{
    // The cache serves as the start only if its interval exists in this grid. With fewer than two
    // entries the result is 0, so callers must check that a second entry exists.
    const std::int64_t n = grid.GetCount();
    std::int64_t index = n >= static_cast<std::int64_t>(cache) + 2 ? cache : 0;
    while (index > 0 && x < grid[index])
        --index;
    // In the grid 1, 2, 4, 8 with x = 5 and cache 0, the index steps past 2 and 4 and stops at 2,
    // the interval [4, 8].
    while (index + 2 < n && x > grid[index + 1])
        ++index;
    return static_cast<std::uint32_t>(index);
}

// Linear interpolation between two nodes of which either may have no data.
double InterpolateNodes(double a, double fa, double b, double fb, double x)
{
    // The -1 itself counts as no data, so Lookup can pass a row without data on to the pressure
    // step.
    if (fa <= 0.0 && fb <= 0.0)
        return -1.0;
    if (fa <= 0.0)
        return fb;
    if (fb <= 0.0)
        return fa;
    // x is not clamped to the interval: 0.9 at 100 and 0.8 at 200 give 0.75 at x = 250.
    return fa + (fb - fa) * (x - a) / (b - a);
}

// Entry k of a column, 0 (no data) past its end.
double Entry(const SDoubleArray& column, std::uint32_t k)
{
    return k < column.GetCount() ? column[k] : 0.0;
}

} // namespace

bool Table2D::IsEmpty() const
{
    return m_Pressures.GetCount() == 0 || m_Temperatures.GetCount() == 0;
}

double Table2D::Value(std::uint32_t i, std::uint32_t j) const
{
    // A value table smaller than the grids has no data at the missing nodes.
    if (i >= m_Values.GetRows() || j >= m_Values.GetColumns())
        return 0.0;
    return m_Values(i, j);
}

double Table2D::Lookup(double pressure, double temperature) const
{
    if (m_Pressures.GetCount() < 2 || m_Temperatures.GetCount() < 2)
        return 1.0;
    const std::uint32_t i = FindInterval(m_Pressures, pressure, m_nPressureCache);
    const std::uint32_t j = FindInterval(m_Temperatures, temperature, m_nTemperatureCache);
    m_nPressureCache = i;
    m_nTemperatureCache = j;

    const double t0 = m_Temperatures[j];
    const double t1 = m_Temperatures[j + 1];
    const double lower = InterpolateNodes(t0, Value(i, j), t1, Value(i, j + 1), temperature);
    const double upper = InterpolateNodes(t0, Value(i + 1, j), t1, Value(i + 1, j + 1), temperature);
    return InterpolateNodes(m_Pressures[i], lower, m_Pressures[i + 1], upper, pressure);
}

double Table2D::LookupWithFallback(double pressure, double temperature, double* temperatureUsed) const
{
    double value = Lookup(pressure, temperature);
    if (temperatureUsed)
        *temperatureUsed = temperature;
    if (value <= 0.0)
    {
        double saturation = 0.0;
        if (SaturationTemperature(pressure, true, saturation))
        {
            if (temperatureUsed)
                *temperatureUsed = saturation;
            // Asked for 300 K with saturation at 296 K, the lookup is repeated at 296 K; at 290 K
            // it is not, and the caller receives the value at or below 0.
            if (std::fabs(saturation - temperature) <= 5.0)
                value = Lookup(pressure, saturation);
        }
    }
    return value;
}

bool Table2D::ClausiusClapeyron(std::uint32_t k, const SDoubleArray& column, double& b, double& c) const
{
    if (k + 1 >= m_Temperatures.GetCount())
        return false;
    const double t0 = m_Temperatures[k];
    const double t1 = m_Temperatures[k + 1];
    const double p0 = Entry(column, k);
    const double p1 = Entry(column, k + 1);
    if (t0 == 0.0 || t1 == 0.0 || t0 == t1 || p0 <= 0.0 || p1 <= 0.0 || p0 == p1)
        return false;
    // Solves ln p = b / T + c through both points. With p = 1 at 250 K and p = e at 500 K, b is 1
    // / (0.002 - 0.004) = -500 and c is 0 + 500 / 250 = 2.
    b = (std::log(p1) - std::log(p0)) / (1.0 / t1 - 1.0 / t0);
    c = std::log(p0) - b / t0;
    return true;
}

bool Table2D::SaturationPressure(double temperature, bool useSublimation, double& pressure) const
{
    if (IsEmpty() || temperature > m_dTcrit || temperature <= 0.0)
        return false;
    // The search starts at 0 and leaves the lookup caches alone. Outside the grid, the fit of the
    // end interval is extended.
    const std::uint32_t k = FindInterval(m_Temperatures, temperature, 0);
    double b = 0.0;
    double c = 0.0;
    if (!ClausiusClapeyron(k, useSublimation ? m_Psub : m_Psat, b, c))
        return false;
    // A result that overflows, or a NaN from a NaN temperature, is no
    // saturation pressure: the caller's value stays as it is.
    const double result = std::exp(b / temperature + c);
    if (!std::isfinite(result))
        return false;
    pressure = result;
    return true;
}

bool Table2D::SaturationTemperature(double pressure, bool preferSublimation, double& temperature) const
{
    if (IsEmpty() || pressure > m_dPcrit || pressure <= 0.0)
        return false;
    const SDoubleArray* column = &m_Psat;
    std::uint32_t k = 0;
    if (preferSublimation)
    {
        k = FindInterval(m_Psub, pressure, 0);
        // Sublimation is used only when both ends of the interval have data. For a column 1, 3, 0,
        // 0, pressure 2 stays on it with k = 0, while pressure 5 runs on to k = 2, finds zeros and
        // switches to m_Psat.
        if (Entry(m_Psub, k) == 0.0 || Entry(m_Psub, k + 1) == 0.0)
            k = FindInterval(m_Psat, pressure, 0);
        else
            column = &m_Psub;
    }
    else
    {
        k = FindInterval(m_Psat, pressure, 0);
    }
    double b = 0.0;
    double c = 0.0;
    if (!ClausiusClapeyron(k, *column, b, c))
        return false;
    const double lnP = std::log(pressure);
    // Inverts the fit; equality would divide by zero and yields 273.15 instead. With b = -500 and
    // c = 2, ln p = 1 gives 500 K.
    const double result = lnP == c ? 273.15 : b / (lnP - c);
    if (!std::isfinite(result))
        return false;
    temperature = result;
    return true;
}

bool Table2D::ExportBlock(STable2DBlock& block) const
{
    const std::uint32_t nP = m_Pressures.GetCount();
    const std::uint32_t nT = m_Temperatures.GetCount();
    if (nP > STable2DBlock::kMaxPressures || nT > STable2DBlock::kMaxTemperatures)
        return false;
    block.nPressures = nP;
    block.nTemperatures = nT;
    for (std::uint32_t i = 0; i < nP; ++i)
        block.pressures[i] = m_Pressures[i];
    // The order here fixes the slot numbers in the block and must match what its users expect. A
    // column shorter than the temperature grid is filled up with 0.
    const SDoubleArray* columns[5] = {&m_Temperatures, &m_Psat, &m_Psub, &m_Gamma, &m_VLiquid};
    for (int slot = 0; slot < 5; ++slot)
        for (std::uint32_t j = 0; j < nT; ++j)
            block.columns[slot][j] = Entry(*columns[slot], j);
    for (std::uint32_t i = 0; i < nP; ++i)
        for (std::uint32_t j = 0; j < nT; ++j)
            block.values[i][j] = Value(i, j);
    return true;
}

double Table2D::TemperatureWindow(double temperature, std::uint32_t width, std::uint32_t back, std::uint32_t& start,
                                  std::uint32_t& count) const
{
    const std::uint32_t n = m_Temperatures.GetCount();
    const std::uint32_t interval = FindInterval(m_Temperatures, temperature, 0);
    // Comparing first keeps the unsigned subtraction from wrapping. With 10 temperatures, interval
    // 4, back 2 and width 5, start is 2, count is 5 and the result is T[6] - T[2].
    start = interval > back ? interval - back : 0;
    count = start < n ? std::min(width, n - start) : 0;
    if (count == 0)
        return 0.0;
    return m_Temperatures[start + count - 1] - m_Temperatures[start];
}
