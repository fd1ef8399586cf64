/*
 * Stores the points and name of a user-defined curve, evaluates its thickness at a pressure, and
 * reads and writes its record. Whatever alters the points also sets a shared flag, and
 * GetThickness rebuilds the interpolator when it finds that flag set. Rising pressure is a
 * precondition that callers keep: the editing methods check only the index and the table's size.
 */
#include "reports/params/UserDefinedEquation.h"

#include "analysiscond/AnalysisCondValues.h"
#include "core/BinaryIO.h"
#include "core/Format.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/model/Thickness.h"
#include "reports/params/EquationStrings.h"

namespace {

constexpr double kFloorPressure = 1e-9;
const char16_t* const kDefaultName = u"User-Defined";

template <class T>
CStr WithUnits(const T& value)
{
    CStr text;
    value.FormatWithUnits(text, 0);
    return text;
}

} // namespace

UserDefinedEquation::UserDefinedEquation() : Equation(0.0, 0.0, 0.0, USER_DEFINED, IDS_EQ_NAME_USER_DEFINED)
{
    UserDefinedEquation::SetDefaults();
}

UserDefinedEquation::UserDefinedEquation(const UserDefinedEquation& other) = default;
UserDefinedEquation& UserDefinedEquation::operator=(const UserDefinedEquation& other) = default;
UserDefinedEquation::~UserDefinedEquation() = default;

void UserDefinedEquation::SetDefaults()
{
    Equation::SetDefaults();
    m_Points.assign(1, CZVPoint(kFloorPressure, DThickness().GetValue()));
    m_strUserName = kDefaultName;
    Changed();
}

double UserDefinedEquation::GetThickness(double x)
{
    // The end points stand for the whole range, which holds only while the points are in order.
    // For a table from 0.1 to 0.9, x = 0.90000005 is still evaluated and 0.9000002 gives -1. An x
    // out of range returns before any preparation.
    const CZVPoint first = GetPoint(0);
    const CZVPoint last = m_Points.empty() ? CZVPoint() : m_Points.back();
    if (x < first.x - kTableTolerance || x > last.x + kTableTolerance)
        return -1.0;
    if (m_bNeedsPreparing) {
        m_Interpolator.Clear();
        (void)m_Interpolator.Build(m_Points, m_Points.size(), 0);   // not built: -1 below
        // Cleared even when the build failed, so a table that cannot be interpolated is not tried
        // again on every call; the answer stays -1 until the next change.
        m_bNeedsPreparing = 0;
        ++m_nPreparations;
    }
    return m_Interpolator.IsBuilt() ? m_Interpolator.Evaluate(x) : -1.0;
}

void UserDefinedEquation::AddParameterRows(CReportParamTable& table) const
{
    table.AddRow(CStr(IDS_EQ_HEADING_USER_DEFINED), CStr(u" "));
    for (std::size_t i = 0; i < m_Points.size(); ++i) {
        const CStr label =
            MakeFormat(CStr(u"%1%: %2%")) % static_cast<int>(i + 1) % WithUnits(DPressureRel(m_Points[i].x));
        table.AddRow(label, WithUnits(DThickness(m_Points[i].y)));
    }
}

DWORD UserDefinedEquation::GetSize() const
{
    // The 1 counts the version byte, which WriteData does not write itself, and the 2 is the point
    // count. The sum has to follow any change of the record's layout.
    return static_cast<DWORD>(1 + 2 + CZVPoint::kRecordSize * m_Points.size() + m_strUserName.GetStreamSize());
}

// Reads in place: on failure the old points are already gone and those read so far remain, so a
// caller that needs the former curve must keep a copy.
WORD UserDefinedEquation::ReadData(std::istream& is)
{
    m_Points.clear();
    // Marked before the first read, so that every early return also leaves the curve due for
    // preparing.
    Changed();
    WORD count = 0;
    if (!NBinaryIO::ReadU16(is, count))
        return 0;
    for (WORD i = 0; i < count; ++i) {
        // The point being read stays in the table as (0, 0) when it fails.
        m_Points.emplace_back();
        if (!m_Points.back().ReadData(is))
            return 0;
    }
    const BYTE version = GetVersion();
    // The version must be set before this call, since it alone tells which form of the name
    // follows the points.
    if (version >= 4) {
        if (!m_strUserName.ReadBinary(is))
            return 0;
    } else if (version == 3) {
        if (!m_strUserName.AssignFromBuffer(is, kNarrowNameLength))
            return 0;
    } else {
        m_strUserName = kDefaultName;
    }
    return is.fail() ? 0 : 1;
}

WORD UserDefinedEquation::WriteData(std::ostream& os)
{
    if (!NBinaryIO::WriteU16(os, GetPointCount()))
        return 0;
    for (CZVPoint& point : m_Points) {
        if (!point.WriteData(os))
            return 0;
    }
    if (!m_strUserName.WriteBinary(os))
        return 0;
    return os.good() ? 1 : 0;
}

bool UserDefinedEquation::AddPoint(const CZVPoint& point) { return InsertPoint(GetPointCount(), point); }

bool UserDefinedEquation::InsertPoint(WORD i, const CZVPoint& point)
{
    // An index equal to the count is allowed and appends, which is how AddPoint works. The size
    // limit of 65,535 keeps the count within the WORD of GetPointCount and the record's u16.
    if (i > m_Points.size() || m_Points.size() >= kMaxPoints)
        return false;
    m_Points.insert(m_Points.begin() + i, point);
    Changed();
    return true;
}

bool UserDefinedEquation::SetPoint(WORD i, const CZVPoint& point)
{
    if (i >= m_Points.size())
        return false;
    m_Points[i] = point;
    Changed();
    return true;
}

bool UserDefinedEquation::DeletePoint(WORD i)
{
    if (i >= m_Points.size())
        return false;
    m_Points.erase(m_Points.begin() + i);
    Changed();
    return true;
}

// Leaves no point at all, unlike SetDefaults, and keeps the name.
void UserDefinedEquation::RemoveAllPoints()
{
    m_Points.clear();
    Changed();
}
