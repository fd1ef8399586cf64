#pragma once
// The user-defined thickness curve: a table of (relative pressure,
// thickness) points, ordered by rising pressure, interpolated by an Akima
// curve. The curve is prepared lazily: every change of the table marks it,
// and the next GetThickness prepares it once (at most 2,500 knots), so a
// series of edits costs one preparation.
//
// Record (after the version byte, 4; little-endian):
//   n        u16 point count
//   points   n x CZVPoint record (u16 2, x, y)
//   name     version 4 and above: CStr record; version 3: 40 narrow
//            characters; versions 1 and 2: absent ("User-Defined")
// The constants, the word and the name of the base are not stored.
#include <vector>

#include "reports/model/PointInterpolator.h"
#include "reports/model/ZVPoint.h"
#include "reports/params/Equation.h"

class UserDefinedEquation : public Equation {
public:
    // Points lying no further than this outside the table still count.
    static constexpr double kTableTolerance = 1e-7;
    // Width of the narrow name field of version-3 records.
    static constexpr int kNarrowNameLength = 40;
    static constexpr std::size_t kMaxPoints = 0xFFFF;

    UserDefinedEquation();
    UserDefinedEquation(const UserDefinedEquation& other);
    UserDefinedEquation& operator=(const UserDefinedEquation& other);
    ~UserDefinedEquation() override;

    // -1 more than kTableTolerance outside the table's first and last x,
    // and when the table cannot be interpolated.
    double GetThickness(double x) override;
    CStr GetName() const override { return m_strUserName; }
    void SetName(const CStr& name) { m_strUserName = name; }
    // The name itself, for the field that edits it.
    CStr* GetNameAddress() { return &m_strUserName; }
    // The heading, then per point "i: <pressure>" and the thickness.
    void AddParameterRows(CReportParamTable& table) const override;

    // One point (1e-9, the default thickness), the name "User-Defined".
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    // ---- the point table; every change marks the curve for preparing ----
    const std::vector<CZVPoint>& GetPoints() const { return m_Points; }
    WORD GetPointCount() const { return static_cast<WORD>(m_Points.size()); }
    // Point i, or (0, 0) past the end.
    CZVPoint GetPoint(WORD i) const { return i < m_Points.size() ? m_Points[i] : CZVPoint(); }
    // False (nothing changes) for a full table or an index past the end.
    bool AddPoint(const CZVPoint& point);
    bool InsertPoint(WORD i, const CZVPoint& point);
    bool SetPoint(WORD i, const CZVPoint& point);
    bool DeletePoint(WORD i);
    void RemoveAllPoints();

    bool NeedsPreparing() const { return m_bNeedsPreparing != 0; }
    // How many times the curve was prepared since construction.
    unsigned GetPreparationCount() const { return m_nPreparations; }

private:
    void Changed() { m_bNeedsPreparing = 1; }

    std::vector<CZVPoint> m_Points;
    CPointInterpolator m_Interpolator;
    BYTE m_bNeedsPreparing = 1;
    CStr m_strUserName;
    unsigned m_nPreparations = 0;
};
