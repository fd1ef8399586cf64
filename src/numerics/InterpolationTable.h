#pragma once
// A function of x given by measured (x, y) points: piecewise linear, or a
// smooth cubic Hermite curve with Akima-type slopes. Points with equal x are
// merged into one point with the mean y, and the smooth curve is clipped on
// every interval to the range of the interval's two y values, so it never
// overshoots the data between two points.
#include <cstdint>
#include <istream>
#include <ostream>

#include "core/DataContainer.h"
#include "numerics/DoubleArray.h"

class InterpolationTable : public CBaseDataContainer
{
public:
    enum : std::uint32_t { Linear = 0, Smooth = 1 };

    explicit InterpolationTable(std::uint32_t mode = Linear);
    InterpolationTable(const SDoubleArray& x, const SDoubleArray& y, std::uint32_t mode = Linear);
    InterpolationTable(DWORD count, const double* x, const double* y, std::uint32_t mode = Linear);

    // Copies the points, sorts them by x and merges runs of equal x into one
    // point with the mean y.
    void SetData(DWORD count, const double* x, const double* y);
    // Uses the x array's count; never more points than the y array holds.
    void SetData(const SDoubleArray& x, const SDoubleArray& y);
    // Keeps the first point and then every point whose x is above the last
    // kept one; no sorting and no merging.
    void SetDataIncreasing(DWORD count, const double* x, const double* y);
    // The same, walking from the last point towards the first, so that data
    // given in decreasing x come out increasing.
    void SetDataIncreasingFromEnd(DWORD count, const double* x, const double* y);
    void SetMode(std::uint32_t mode);

    std::uint32_t GetMode() const { return m_mode; }
    DWORD GetCount() const { return m_x.GetCount(); }
    const SDoubleArray& GetX() const { return m_x; }
    const SDoubleArray& GetY() const { return m_y; }

    double Evaluate(double x) const;
    SDoubleArray EvaluateAll(const SDoubleArray& x) const;
    double Derivative(double x) const;
    // The first x' above x at which the smooth curve has zero slope; the last
    // point's x when there is none.
    double NextStationaryPoint(double x) const;

    // Stored form: the mode (32-bit), then x and y as array records. A table
    // read back is sorted and merged like one built in memory.
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    // Text form: the mode, the count, then one line "x y" per point.
    void WriteText(std::ostream& os) const;
    // Reads what WriteText writes; stops at the first pair that cannot be
    // read. Returns whether the whole table was read.
    bool ReadText(std::istream& is);

private:
    // The smooth curve's cubic on one interval: its width, its chord slope
    // and the slopes at its two ends. At distance d from the interval's
    // start the curve's derivative is t0 + B() d + CC() d².
    struct SCubicPiece {
        double h;
        double c;
        double t0;
        double t1;
        double B() const { return 2.0 * (3.0 * c - 2.0 * t0 - t1) / h; }
        double CC() const { return 3.0 * (t0 + t1 - 2.0 * c) / (h * h); }
    };

    void Invalidate() const;
    void Prepare() const;
    DWORD FindInterval(double x) const;
    // The cubic on interval k (after Prepare).
    SCubicPiece PieceAt(DWORD k) const;
    void AssignIncreasing(DWORD count, const double* x, const double* y, bool fromEnd);

    std::uint32_t m_mode;
    SDoubleArray m_x;
    SDoubleArray m_y;
    // Evaluation caches: the interval of the last lookup and the slopes of
    // the smooth curve, computed at the first evaluation after a change.
    mutable std::int32_t m_segment;
    mutable std::uint8_t m_prepared;
    mutable SDoubleArray m_chordSlopes;  // n + 4 entries; [k + 2] is the chord from point k to k + 1
    mutable SDoubleArray m_pointSlopes;  // n entries
};

std::ostream& operator<<(std::ostream& os, const InterpolationTable& table);
std::istream& operator>>(std::istream& is, InterpolationTable& table);
