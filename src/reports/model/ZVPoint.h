#pragma once
// CZVPoint: an (x, y) pair of doubles, the row of every point table (isotherm
// points, curves, saturation-pressure tables).
//
// Record (no version byte, 18 bytes, little-endian): u16 2, x, y (doubles).
// The reader drops the leading word.
#include <istream>
#include <ostream>

#include "core/DataContainer.h"
#include "platform/Types.h"

// Final, with its destructor inline: the tables of points that every report
// copies destroy their points without a call each.
class CZVPoint final : public CBaseDataContainer {
public:
    static constexpr DWORD kRecordSize = 18;

    CZVPoint() = default;
    CZVPoint(double dx, double dy) : x(dx), y(dy) {}
    CZVPoint(const CZVPoint&) = default;
    CZVPoint& operator=(const CZVPoint&) = default;
    ~CZVPoint() override = default;

    void SetDefaults() override;
    DWORD GetSize() const override { return kRecordSize; }
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    void Assign(const CZVPoint& other) { *this = other; }
    double GetX() const { return x; }
    double GetY() const { return y; }
    // Coordinate 0 is x, any other y.
    double GetAt(int index) const { return index == 0 ? x : y; }
    // Coordinate i modulo 2: x for an even index, y for an odd one.
    double& Coord(int i) { return (i % 2 == 0) ? x : y; }
    const double& GetCoord(int i) const { return (i % 2 == 0) ? x : y; }

    CZVPoint& operator+=(const CZVPoint& o) { x += o.x; y += o.y; return *this; }
    CZVPoint& operator-=(const CZVPoint& o) { x -= o.x; y -= o.y; return *this; }
    CZVPoint& operator*=(double s) { x *= s; y *= s; return *this; }
    CZVPoint& operator/=(double s) { x /= s; y /= s; return *this; }
    friend CZVPoint operator+(CZVPoint a, const CZVPoint& b) { return a += b; }
    friend CZVPoint operator-(CZVPoint a, const CZVPoint& b) { return a -= b; }
    friend CZVPoint operator*(CZVPoint a, double s) { return a *= s; }
    friend CZVPoint operator/(CZVPoint a, double s) { return a /= s; }

    bool operator==(const CZVPoint& other) const { return x == other.x && y == other.y; }
    bool operator!=(const CZVPoint& other) const { return !(*this == other); }

    double x = 0.0;
    double y = 0.0;
};
