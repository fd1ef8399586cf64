#pragma once
// The two plain records of the manufacturing-isotherm report: the points of
// one data set (SManuIsothermPointSet) and what one of its graphs draws
// besides the data (SManuIsothermLimitSet: title, subtitle format, axis
// ranges and up to eight limit curves of up to five points each). Neither
// is written to a file.
//
// Units are the stored ones: relative pressure, absolute pressure in mmHg,
// quantity adsorbed in cm³ STP, sample mass in g.
#include <array>
#include <cstdint>
#include <limits>

#include "core/DynamicTable.h"
#include "core/Str.h"
#include "platform/Types.h"
#include "reports/model/ZVPoint.h"

class GAD;

struct SManuIsothermPointSet {
    using PointTable = TDynamicTableBase<CZVPoint, 0>;
    static constexpr double kStandardAtmosphere = 760.0; // mmHg

    // Both tables from the data set's pressure table: x relative pressure
    // (m_relative) or absolute pressure (m_absolute), y the quantity per
    // gram when the sample mass is above 0, else the quantity itself.
    explicit SManuIsothermPointSet(const GAD& dataSet);
    SManuIsothermPointSet(const SManuIsothermPointSet&) = delete;
    SManuIsothermPointSet& operator=(const SManuIsothermPointSet&) = delete;

    // x and y of point n of the relative-pressure table; 0 at or past its end.
    double GetX(WORD n) const;
    double GetY(WORD n) const;
    // GetY(n) x 760 / the point's absolute pressure in mmHg: the quantity
    // per standard atmosphere; 0 at or past the end and at a pressure of 0.
    double GetYPerAtmosphere(WORD n) const;

    WORD m_nAdsorptionCount = 0; // the leading rows that form the adsorption branch
    WORD m_bHasPoints = 0;       // 1 when the relative-pressure table has a point
    PointTable m_relative;
    PointTable m_absolute;
};

struct SManuIsothermLimitCurve {
    static constexpr int kMaxPoints = 5;

    WORD m_nPoints = 0;
    std::array<double, 2 * kMaxPoints> m_aPoints{}; // x0, y0, x1, y1, ...
    DWORD m_colour = 0;                             // red in the low byte
    CStr m_text;                                    // legend caption; empty: a numbered default

    double GetX(int i) const { return m_aPoints[static_cast<std::size_t>(2 * i)]; }
    double GetY(int i) const { return m_aPoints[static_cast<std::size_t>(2 * i + 1)]; }
};

struct SManuIsothermLimitSet {
    static constexpr int kMaxCurves = 8;
    // Ends the points given to AddCurve (compared with x only, from the second pair on).
    static constexpr double kEndMark = std::numeric_limits<double>::max();
    static constexpr DWORD kBlue = 0x00FF0000;

    SManuIsothermLimitSet(std::int32_t nTitleId, WORD nNumber, BYTE bScaled, const CStr& subtitleFormat);

    // Ranges in the order x minimum, y minimum, x maximum, y maximum.
    void SetAxisRanges(double dXMin, double dYMin, double dXMax, double dYMax);
    // Appends a curve of (x1, y1) and the pairs after it up to the first
    // whose x is kEndMark, blue and without text; false when eight curves
    // are in use (nothing changes then).
    bool AddCurve(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4, double x5,
                  double y5);
    // Colour or text of curve nIndex (-1: the last one); false with no
    // curve in use or an index outside the curves in use.
    bool SetCurveColor(DWORD colour, int nIndex);
    bool SetCurveText(const CStr& text, int nIndex);
    // Empties the curve list (a report run sets the limits up anew).
    void ClearCurves() { m_nCurves = 0; }

    std::int32_t m_nTitleId;
    CStr m_subtitleFormat;
    WORD m_nNumber;
    BYTE m_bScaled; // 1: y values are multiples of the calibration volume
    double m_dXMin = 0.0;
    double m_dXMax = 0.0;
    double m_dYMin = 0.0;
    double m_dYMax = 0.0;
    WORD m_nCurves = 0;
    std::array<SManuIsothermLimitCurve, kMaxCurves> m_aCurves{};

private:
    SManuIsothermLimitCurve* CurveAt(int nIndex);
};
