/*
 * Holds one sample's isotherm for the report calculations: its own copy of the pressure table, the
 * sample's properties and the point counts of the two branches. TakePrepared or the setters fill
 * it; the selections then find a branch's rows, test them against exclusion mask, pressure range
 * and sign, and hand out quantities per gram. The bulk readers work on flat columns that Columns
 * derives from the table on demand, so code that changes rows has to set the stale flag first.
 * Changed exclusion marks are also written to the sample's collected points, through the sample's
 * own list of reports.
 */
#include "reports/framework/GAD.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "collecteddata/GasAdsCollectedData.h"
#include "core/Format.h"
#include "numerics/InterpolationTable.h"
#include "numerics/NumVectorOps.h"
#include "numerics/NumVectorWidth.h"
#include "numerics/Table2D.h"
#include "reports/framework/PressureRange.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportList.h"
#include "reports/framework/ReportOptions.h"
#include "reports/model/ZVPoint.h"

namespace {

// The list gives exclusion codes their bit positions. A data set without a sample, or a sample
// without report options, gets null here.
const IFileTypeReportList* SampleReportList(IReportSample* pSample)
{
    CReportOptionsBase* pOptions = pSample != nullptr ? pSample->GetReportOptions() : nullptr;
    return pOptions != nullptr ? &pOptions->GetReportList() : nullptr;
}

} // namespace

IReportSample::~IReportSample() = default;

// The table is built from the parameter and not from m_pSample, so the order in which the two
// members are declared does not matter.
GAD::GAD(IReportSample* pSample) : m_points(SampleReportList(pSample)), m_pSample(pSample)
{
    SetDefaults();
}

GAD::~GAD() = default;

// The mass becomes 0 as well, and PerGram then hands quantities out undivided until a mass is set.
void GAD::SetDefaults()
{
    m_aProperty.fill(0.0);
    m_aBranchCount.fill(0);
    m_strAdsorptive = CStr(u"N2");
    m_points.RemoveAll();
    m_bColumnsStale = true;
}

CFileSpec GAD::GetSampleFile() const { return m_pSample != nullptr ? m_pSample->GetSampleFileSpec() : CFileSpec(); }

CReportTypeBase* GAD::GetReportType(WORD nCode) const
{
    CReportOptionsBase* pOptions = m_pSample != nullptr ? m_pSample->GetReportOptions() : nullptr;
    return pOptions != nullptr ? pOptions->GetReportList().FindByCode(nCode) : nullptr;
}

// An index outside the table reads as 0.0, and SetProperty ignores it, so neither can touch memory
// past the array.
double GAD::GetProperty(int i) const
{
    return i >= 0 && i < kPropertyCount ? m_aProperty[static_cast<std::size_t>(i)] : 0.0;
}

CStr GAD::NoMassMessage() const
{
    return FormatToStr(MakeFormat(CStr(u"The sample mass is zero (%.4f g): no result per gram can be reported. "
                                       u"Enter the sample mass and report again.")) %
                       m_aProperty[PROP_SAMPLE_MASS]);
}

void GAD::SetProperty(int i, double value)
{
    if (i >= 0 && i < kPropertyCount)
        m_aProperty[static_cast<std::size_t>(i)] = value;
}

// Index 0 is the adsorption count and 1 the desorption count; another index reads as 0.
WORD GAD::GetBranchCount(int i) const { return i == 0 || i == 1 ? m_aBranchCount[static_cast<std::size_t>(i)] : 0; }

void GAD::SetBranchCount(int i, WORD nCount)
{
    if (i == 0 || i == 1)
        m_aBranchCount[static_cast<std::size_t>(i)] = nCount;
}

WORD GAD::BranchStart(bool bAdsorption) const
{
    const int rows = m_points.GetCount();
    const int a = m_aBranchCount[0];
    const int d = m_aBranchCount[1];
    int start = 0;
    // When the counts do not add up to the rows, the branches share the turning point and
    // desorption starts on the last adsorption row. With counts 10 and 8, a table of 17 rows
    // starts desorption at row 9, a table of 18 rows at row 10. The lower bound of 0 covers an
    // empty adsorption branch.
    if (!bAdsorption)
        start = a + d != rows ? std::max(a - 1, 0) : a;
    // Counts and rows are set separately and may disagree for a while; the clamp keeps the row
    // inside the table.
    return static_cast<WORD>(std::clamp(start, 0, rows));
}

// Gives a half-open span, nFirst up to but without nEnd. The default case covers both branches
// from row 0, so a shared turning point is visited once.
void GAD::BranchRows(int nBranch, WORD& nFirst, WORD& nEnd) const
{
    switch (nBranch) {
    case BRANCH_ADSORPTION:
        nFirst = BranchStart(true);
        nEnd = BranchEnd(true);
        break;
    case BRANCH_DESORPTION:
        nFirst = BranchStart(false);
        nEnd = BranchEnd(false);
        break;
    default:
        nFirst = 0;
        nEnd = std::max(BranchEnd(true), BranchEnd(false));
        break;
    }
}

// The two desorption reports select from both branches, every other code from adsorption alone.
int GAD::BranchOf(WORD nCode) { return nCode == RC_BJH_DES || nCode == RC_DH_DES ? BRANCH_BOTH : BRANCH_ADSORPTION; }

WORD GAD::BranchEnd(bool bAdsorption) const
{
    const int rows = m_points.GetCount();
    // Built on BranchStart, so a shared turning point is counted in both branches: counts 10 and 8
    // over 17 rows give the spans 0 to 10 and 9 to 17, ends not included.
    const int end = bAdsorption ? m_aBranchCount[0] : BranchStart(false) + m_aBranchCount[1];
    return static_cast<WORD>(std::clamp(end, 0, rows));
}

// Counts and rows are taken from the same prepared data, because the branch limits are computed
// from both together.
void GAD::TakePrepared(const SPreparedCollectedData& data)
{
    for (int i = 0; i < kPropertyCount; ++i)
        m_aProperty[static_cast<std::size_t>(i)] = data.properties[static_cast<std::size_t>(i)];
    m_aBranchCount[0] = data.counts[0];
    m_aBranchCount[1] = data.counts[1];
    m_strAdsorptive = data.adsorptiveName;
    CopyPoints(data.table);
}

CPressureTable& GAD::CopyPoints(const CPressureTableBase& rows)
{
    // Set before the returned reference can be used. A caller that keeps the reference and changes
    // rows after a later read bypasses this flag, which the check in Columns catches in debug
    // builds.
    m_bColumnsStale = true;
    m_points.RemoveAll();
    for (WORD i = 0; i < rows.GetCount(); ++i)
        m_points.Append(rows.GetAt(i));
    return m_points;
}

// ---- points for the calculations ------------------------------------------------------------

int GAD::ExclusionBit(WORD nCode) const
{
    // The bit is the report's position in the table's assignment list, negative for a code that is
    // not in it; IsExcluded treats a negative bit as not excluded.
    return FindReportIndexByCode(m_points.GetAssignmentList(), nCode);
}

bool GAD::IsExcluded(DWORD mask, int nBit)
{
    // The range test comes first, since a shift by a negative or too large count is undefined.
    // With mask 5 (binary 101), bit 2 is excluded and bit 1 is not.
    return nBit >= 0 && nBit < CPressureData::kMaxCodes && (mask & (DWORD(1) << nBit)) != 0;
}

// A NaN quantity marks a row without a usable measurement; it has to be caught here because a NaN
// also passes the test for negative values.
bool GAD::IsUsable(DWORD mask, double quantity, int nBit) { return !IsExcluded(mask, nBit) && !std::isnan(quantity); }

bool GAD::Takes(DWORD mask, double quantity, double pressure, int nBit, const SPressureBounds& bounds,
                bool bSkipNegative)
{
    // Without branches, so that the selections' loops run on vectors.
    const int usable = IsUsable(mask, quantity, nBit) ? 1 : 0;
    const int negative = bSkipNegative && quantity < 0.0 ? 1 : 0;
    const int within = bounds.Contains(pressure) ? 1 : 0;
    // The three operands are 0 or 1, so the bitwise operators give the same answer as logical
    // ones; the ^ 1 turns the negative mark over.
    return (usable & (negative ^ 1) & within) != 0;
}

// The range set in the sample's own options for this report. Null when there is no such report or
// its type is not a CReportType; the cast also passes a null type through.
const CPressureRange* GAD::SampleRange(WORD nCode) const
{
    const auto* pType = dynamic_cast<const CReportType*>(GetReportType(nCode));
    return pType != nullptr ? &pType->GetPressureRange() : nullptr;
}

// Rebuilds what is out of date and returns a reference to the shared cache. It changes members
// although it is const, so concurrent first reads of one data set need outside locking. The
// reference shows new values after the next rebuild.
const GAD::SColumns& GAD::Columns() const
{
    const std::size_t n = m_points.GetCount();
    if (m_bColumnsStale) {
        m_columns.absolute.resize(n);
        m_columns.relative.resize(n);
        m_columns.quantity.resize(n);
        m_columns.mask.resize(n);
        std::size_t r = 0;
        for (const CPressureData& row : m_points) {
            m_columns.absolute[r] = row.GetValue(0);
            m_columns.relative[r] = row.GetValue(1);
            m_columns.quantity[r] = row.GetValue(3);
            m_columns.mask[r] = row.GetAssignMask();
            ++r;
        }
        m_bColumnsStale = false;
        // The quotients come from the quantity column just replaced, so they are stale even if the
        // mass has not changed.
        m_columns.bPerGram = false;
    }
    const double mass = m_aProperty[PROP_SAMPLE_MASS];
    // The mass has its own check because SetProperty does not set the stale flag. Written as a
    // negated equality, the test also recomputes for a NaN mass.
    if (!m_columns.bPerGram || !(mass == m_columns.perGramMass)) {
        // Divided as PerGram divides one quantity, so that a value is the
        // same taken alone or from the column.
        m_columns.perGram.resize(n);
        // A quantity of 10 with a mass of 2 gives 5; with a mass of 0 the column holds 10, the
        // same as PerGram returns.
        if (mass > 0.0)
            NNumVector::Divide(m_columns.perGram.data(), m_columns.quantity.data(), mass, n);
        else
            std::copy(m_columns.quantity.begin(), m_columns.quantity.end(), m_columns.perGram.begin());
        m_columns.perGramMass = mass;
        m_columns.bPerGram = true;
    }
#ifndef NDEBUG
    // A change of the rows through a reference kept from before the last
    // read would go unseen: the builds with checks stop on it.
    bool bSame = m_columns.absolute.size() == n;
    std::size_t r = 0;
    for (const CPressureData& row : m_points) {
        // The sizes are compared before any element is read, so that a grown table is reported and
        // not read past the columns.
        if (!bSame)
            break;
        // NaN differs from itself, so two NaN values have to be accepted as equal or a table with
        // a missing value would stop the program.
        const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
        bSame = same(m_columns.absolute[r], row.GetValue(0)) && same(m_columns.relative[r], row.GetValue(1)) &&
                same(m_columns.quantity[r], row.GetValue(3)) && m_columns.mask[r] == row.GetAssignMask() &&
                same(m_columns.perGram[r], PerGram(row.GetValue(3)));
        ++r;
    }
    if (!bSame) {
        std::fprintf(stderr, "GAD: the points changed without the data set being told\n");
        std::abort();
    }
#endif
    return m_columns;
}

// Only values 0, 1 and 3 have columns; another index goes to the table row itself. The columns
// passed must be those of the current table.
double GAD::ValueAt(const SColumns& columns, int nIndex, WORD r) const
{
    switch (nIndex) {
    case 0:
        return columns.absolute[r];
    case 1:
        return columns.relative[r];
    case 3:
        return columns.quantity[r];
    default:
        return m_points.GetRow(r).GetValue(nIndex);
    }
}

double GAD::PerGram(double quantity) const
{
    const double mass = m_aProperty[PROP_SAMPLE_MASS];
    return mass > 0.0 ? quantity / mass : quantity;
}

// The pointers already stand on the first row of the span, and taken needs room for n bytes. The
// arrays must not overlap, as the loop promises the compiler. Each byte becomes exactly 0 or 1,
// which the search for runs depends on.
void GAD::MarkTaken(BYTE* taken, const DWORD* mask, const double* quantity, const double* pressure, std::size_t n,
                    int nBit, const SPressureBounds& bounds, bool bSkipNegative)
{
    NNumVector::RunWidest([&]() HALDEN_VECTOR_LOOP {
        // Local copies: a byte store may alias anything the lambda refers to.
        BYTE* __restrict pTaken = taken;
        const DWORD* __restrict pMask = mask;
        const double* __restrict pQuantity = quantity;
        const double* __restrict pPressure = pressure;
        const std::size_t count = n;
        const int bit = nBit;
        const SPressureBounds within = bounds;
        const bool bSkip = bSkipNegative;
        for (std::size_t i = 0; i < count; ++i)
            pTaken[i] = Takes(pMask[i], pQuantity[i], pPressure[i], bit, within, bSkip) ? 1 : 0;
    });
}

// Calls take(start, stop) for each unbroken run of selected rows, in table order, stop not
// included. Handing over runs lets callers copy whole blocks of a column. Marks 0 1 1 0 1 in a
// span that begins at row 10 give the runs 11 to 13 and 14 to 15.
template <class TakeRun>
void GAD::ForEachSelectedRun(const SColumns& columns, WORD nCode, const CPressureRange& range, int nBranch,
                             bool bSkipNegative, TakeRun take) const
{
    WORD first = 0;
    WORD end = 0;
    BranchRows(nBranch, first, end);
    if (end <= first)
        return;
    const std::size_t n = end - first;
    // The bounds are in the range's own kind of pressure, so the column compared with them must be
    // of the same kind, whatever x the caller wants.
    const std::vector<double>& pressure = range.IsRelative() != 0 ? columns.relative : columns.absolute;
    const std::unique_ptr<BYTE[]> taken(new BYTE[n]);
    MarkTaken(taken.get(), columns.mask.data() + first, columns.quantity.data() + first, pressure.data() + first, n,
              ExclusionBit(nCode), SPressureBounds(range.GetLow(), range.GetHigh()), bSkipNegative);
    // The runs' ends are where the marks change.
    const BYTE* const pBegin = taken.get();
    const BYTE* const pEnd = pBegin + n;
    const BYTE* p = pBegin;
    while (p < pEnd) {
        const auto* pStart = static_cast<const BYTE*>(std::memchr(p, 1, static_cast<std::size_t>(pEnd - p)));
        if (pStart == nullptr)
            break;
        const auto* pStop = static_cast<const BYTE*>(std::memchr(pStart, 0, static_cast<std::size_t>(pEnd - pStart)));
        // No mark of 0 after the start means that the run reaches the end of the span.
        if (pStop == nullptr)
            pStop = pEnd;
        take(static_cast<WORD>(first + (pStart - pBegin)), static_cast<WORD>(first + (pStop - pBegin)));
        p = pStop;
    }
}

// Replaces the contents of points with the selected rows, x being the table value nXIndex and y
// the quantity per gram. The list stays empty when the branch has no rows.
void GAD::SelectPoints(PointTable& points, int nXIndex, WORD nCode, const CPressureRange& range, int nBranch,
                       bool bSkipNegative) const
{
    points.RemoveAll();
    WORD first = 0;
    WORD end = 0;
    BranchRows(nBranch, first, end);
    // Space for the whole span, the most that can be selected, avoids growing the list inside the
    // loop.
    points.Reserve(end > first ? end - first : 0);
    const SColumns& columns = Columns();
    ForEachSelectedRun(columns, nCode, range, nBranch, bSkipNegative, [&](WORD start, WORD stop) {
        for (WORD r = start; r < stop; ++r)
            points.Emplace(ValueAt(columns, nXIndex, r), columns.perGram[r]);
    });
}

const CPressureRange& GAD::RangeOf(const CReportTypeBase& type) const
{
    // The range in the sample's options wins over that of the type passed in, which may be another
    // object with the same code. A type without a range takes all points.
    const CPressureRange* pRange = SampleRange(type.GetReportCode());
    if (pRange == nullptr) {
        const auto* pType = dynamic_cast<const CReportType*>(&type);
        pRange = pType != nullptr ? &pType->GetPressureRange() : &AllPointsPressureRange();
    }
    return *pRange;
}

void GAD::GetPoints(PointTable& points, int nXIndex, const CReportTypeBase& type) const
{
    const WORD code = type.GetReportCode();
    SelectPoints(points, nXIndex, code, RangeOf(type), BranchOf(code), true);
}

// The selection of GetPoints with both pressures at once. The three vectors are overwritten and
// end with equal lengths, entry i of each coming from the same row.
void GAD::GetPointColumns(std::vector<double>& relative, std::vector<double>& absolute, std::vector<double>& quantity,
                          const CReportTypeBase& type) const
{
    const WORD code = type.GetReportCode();
    const int branch = BranchOf(code);
    WORD first = 0;
    WORD end = 0;
    BranchRows(branch, first, end);
    // Room for every row of the span, cut to the rows taken at the end.
    const std::size_t most = end > first ? end - first : 0;
    relative.resize(most);
    absolute.resize(most);
    quantity.resize(most);
    std::size_t n = 0;
    const SColumns& columns = Columns();
    ForEachSelectedRun(columns, code, RangeOf(type), branch, true, [&](WORD start, WORD stop) {
        std::copy(columns.relative.begin() + start, columns.relative.begin() + stop, relative.begin() + n);
        std::copy(columns.absolute.begin() + start, columns.absolute.begin() + stop, absolute.begin() + n);
        std::copy(columns.perGram.begin() + start, columns.perGram.begin() + stop, quantity.begin() + n);
        // n is where the next run goes, so the runs close up without gaps.
        n += stop - start;
    });
    relative.resize(n);
    absolute.resize(n);
    quantity.resize(n);
}

// The isotherm holds every row of both branches, with excluded and negative ones; the selected
// points are the subset that GetPoints would give for the type.
void GAD::GetPointsAndIsotherm(std::vector<double>& selectedX, std::vector<double>& selectedY,
                               std::vector<double>& isothermX, std::vector<double>& isothermY, int nXIndex,
                               const CReportTypeBase& type) const
{
    const WORD code = type.GetReportCode();
    const int branch = BranchOf(code);
    const WORD rows = m_points.GetCount();
    const SColumns& columns = Columns();
    // Every row goes to the isotherm, the runs of rows the selection takes
    // to the selected points.
    isothermX.resize(rows);
    isothermY.resize(rows);
    // The two pressures can be copied as whole columns; another x value is read row by row.
    if (nXIndex == 0 || nXIndex == 1) {
        const std::vector<double>& x = nXIndex == 0 ? columns.absolute : columns.relative;
        std::copy(x.begin(), x.end(), isothermX.begin());
    } else {
        for (WORD r = 0; r < rows; ++r)
            isothermX[r] = ValueAt(columns, nXIndex, r);
    }
    std::copy(columns.perGram.begin(), columns.perGram.end(), isothermY.begin());
    // Room for every row, cut to the rows taken at the end.
    selectedX.resize(rows);
    selectedY.resize(rows);
    std::size_t n = 0;
    ForEachSelectedRun(columns, code, RangeOf(type), branch, true, [&](WORD start, WORD stop) {
        // Taken from isothermX, which is already filled, so a selected point has the very x of its
        // isotherm point.
        std::copy(isothermX.begin() + start, isothermX.begin() + stop, selectedX.begin() + n);
        std::copy(columns.perGram.begin() + start, columns.perGram.begin() + stop, selectedY.begin() + n);
        n += stop - start;
    });
    selectedX.resize(n);
    selectedY.resize(n);
}

// nIndex counts from the start of the adsorption branch; past its end the result is null and
// bSelected false. The row is returned even when it is not selected. It belongs to the table, so
// the pointer is good only while the rows stay as they are.
const CPressureData* GAD::GetAdsorptionRow(std::size_t nIndex, const CReportTypeBase& type, bool& bSelected) const
{
    bSelected = false;
    const WORD first = BranchStart(true);
    const WORD end = BranchEnd(true);
    if (nIndex >= static_cast<std::size_t>(end - first))
        return nullptr;
    const CPressureData& row = m_points.GetRow(static_cast<WORD>(first + nIndex));
    // The exclusion aside: -1 is no bit.
    const CPressureRange& range = RangeOf(type);
    bSelected = Takes(row.GetAssignMask(), row.GetValue(3), row.GetValue(range.IsRelative() != 0 ? 1 : 0), -1,
                      SPressureBounds(range.GetLow(), range.GetHigh()), true);
    return &row;
}

// Finds the quantity per gram at the relative pressure p: an exact match first, else the nearest
// usable row or a smooth curve through the usable rows. In nearest mode p is changed to the
// pressure of the row used: for p = 0.30 with rows at 0.25 and 0.32 it becomes 0.32. When no value
// can be found, p and q keep their values.
bool GAD::GetQuantityAtPressure(double& p, double& q, WORD nCode, const CPressureRange& range, int nBranch,
                                bool bInterpolate) const
{
    const int bit = ExclusionBit(nCode);
    double lo = range.GetLow();
    double hi = range.GetHigh();
    // An empty range, with its high end not above its low end, stands for the range in the
    // sample's options, if the report has one there.
    if (hi <= lo) {
        if (const CPressureRange* pOwn = SampleRange(nCode)) {
            lo = pOwn->GetLow();
            hi = pOwn->GetHigh();
        }
    }
    WORD first = 0;
    WORD end = 0;
    BranchRows(nBranch, first, end);
    bool bFound = false;
    double found = 0.0;
    // Rows 10 or more away from p never count as nearest. The comparison is strict, so of two
    // equally near rows the first in the table is kept.
    double bestDistance = 10.0;
    const CPressureData* pNearest = nullptr;
    std::vector<double> xs;
    std::vector<double> ys;
    for (WORD r = first; r < end && !bFound; ++r) {
        const CPressureData& row = m_points.GetRow(r);
        const double x = row.GetValue(1);
        // The negated form also drops a row whose pressure is NaN. Negative quantities pass here,
        // unlike in the selections.
        if (!(x >= lo && x <= hi) || !IsUsable(row.GetAssignMask(), row.GetValue(3), bit))
            continue;
        const double y = row.GetValue(3);
        if (x == p) {
            found = y;
            bFound = true;
        } else if (!bInterpolate) {
            const double distance = std::fabs(x - p);
            if (distance < bestDistance) {
                bestDistance = distance;
                pNearest = &row;
            }
        } else {
            xs.push_back(x);
            ys.push_back(y);
        }
    }
    double result = found;
    if (!bFound) {
        if (!bInterpolate) {
            if (pNearest == nullptr)
                return false;
            p = pNearest->GetValue(1);
            result = pNearest->GetValue(3);
        } else {
            // Fewer than two points make no curve; a desorption branch
            // falls, so the bounds are the smallest and largest x.
            if (xs.size() < 2)
                return false;
            const auto [lowest, highest] = std::minmax_element(xs.begin(), xs.end());
            // No extrapolation: a pressure outside the usable points has no answer.
            if (p < *lowest || p > *highest)
                return false;
            const InterpolationTable curve(static_cast<DWORD>(xs.size()), xs.data(), ys.data(),
                                           InterpolationTable::Smooth);
            result = curve.Evaluate(p);
        }
    }
    const double mass = m_aProperty[PROP_SAMPLE_MASS];
    if (mass > 0.0)
        result /= mass;
    q = result;
    // q is already set here, so a result of zero or below is handed over together with false.
    return q > 0.0;
}

// ---- exclusion bits ------------------------------------------------------------------------

void GAD::GetPointFlags(bool bAdsorption, WORD nCode, ShortArray& flags) const
{
    const WORD first = BranchStart(bAdsorption);
    const WORD end = BranchEnd(bAdsorption);
    const int bit = ExclusionBit(nCode);
    // flags[0] belongs to the branch's first row. A shared turning point is the last flag of
    // adsorption and the first of desorption.
    flags.Resize(end - first);
    const SColumns& columns = Columns();
    for (WORD r = first; r < end; ++r)
        flags[r - first] = IsExcluded(columns.mask[r], bit) ? 1 : 0;
}

// Every adsorption row is returned, with no range or sign test; excluded only marks the rows, so
// the three vectors line up with the branch.
void GAD::GetAdsorptionColumns(WORD nCode, int nXIndex, std::vector<double>& x, std::vector<double>& q,
                               std::vector<BYTE>& excluded) const
{
    const WORD first = BranchStart(true);
    const WORD end = BranchEnd(true);
    const int bit = ExclusionBit(nCode);
    const std::size_t n = end > first ? end - first : 0;
    x.resize(n);
    q.resize(n);
    excluded.resize(n);
    const SColumns& columns = Columns();
    // Column by column: each loop is a plain copy or scaling.
    if (nXIndex == 0 || nXIndex == 1) {
        const double* pX = (nXIndex == 0 ? columns.absolute.data() : columns.relative.data()) + first;
        std::copy(pX, pX + n, x.begin());
    } else {
        for (std::size_t t = 0; t < n; ++t)
            x[t] = ValueAt(columns, nXIndex, static_cast<WORD>(first + t));
    }
    std::copy(columns.perGram.begin() + first, columns.perGram.begin() + first + n, q.begin());
    // IsExcluded with the bit's test taken out of the loop.
    const DWORD bitMask = IsExcluded(~DWORD(0), bit) ? DWORD(1) << bit : 0;
    const DWORD* pMask = columns.mask.data() + first;
    for (std::size_t t = 0; t < n; ++t)
        excluded[t] = (pMask[t] & bitMask) != 0 ? 1 : 0;
}

void GAD::SetSampleExclusion(WORD nRow, WORD nCode, bool bOn) const
{
    CPressureTableBase* pCollected = m_pSample != nullptr ? m_pSample->GetCollectedPoints() : nullptr;
    if (pCollected == nullptr || nRow >= pCollected->GetCount())
        return;
    // Looked up in the collected table's own list, as the same report may have another position
    // there than in this copy. Row numbers, however, are taken to be the same in both tables.
    const int bit = FindReportIndexByCode(pCollected->GetAssignmentList(), nCode);
    if (bit >= 0)
        pCollected->GetRow(nRow).SetAssigned(bit, bOn);
}

// Writes each flag to the own row and to the sample's, so a later copy from the sample carries the
// same marks. The array should have the branch's length, as GetPointFlags makes it: the loop stops
// at the end of the table, not of the branch.
void GAD::SetPointFlags(bool bAdsorption, WORD nCode, const ShortArray& flags)
{
    m_bColumnsStale = true;
    const WORD first = BranchStart(bAdsorption);
    const int bit = ExclusionBit(nCode);
    for (DWORD i = 0; i < flags.GetCount(); ++i) {
        const DWORD r = first + i;
        if (r >= m_points.GetCount())
            break;
        const bool bOn = flags[i] != 0;
        // The sample is updated even if this table has no bit for the code.
        if (bit >= 0)
            m_points.GetRow(static_cast<WORD>(r)).SetAssigned(bit, bOn);
        SetSampleExclusion(static_cast<WORD>(r), nCode, bOn);
    }
}

void GAD::CopyExclusionsToSample(WORD nCode) const
{
    const int bit = ExclusionBit(nCode);
    // Marks are cleared as well as set, so the sample's rows end up equal to these; a code without
    // a bit here clears its marks in the sample.
    for (WORD r = 0; r < m_points.GetCount(); ++r)
        SetSampleExclusion(r, nCode, bit >= 0 && m_points.GetRow(r).IsAssigned(bit));
}

// Reads the sample's property table at the analysis temperature and the absolute pressure of the
// last adsorption row. Without a table or an adsorption row the result is 0.0.
double GAD::LookupAtLastAdsorptionPoint(double* pShift) const
{
    // Cleared first, so that the early return leaves a defined shift too.
    if (pShift != nullptr)
        *pShift = 0.0;
    const WORD first = BranchStart(true);
    const WORD end = BranchEnd(true);
    const Table2D* pTable = m_pSample != nullptr ? m_pSample->GetPropertyTable() : nullptr;
    if (end <= first || pTable == nullptr)
        return 0.0;
    const double temperature = m_pSample->GetAnalysisTemperature();
    const double pressure = m_points.GetRow(static_cast<WORD>(end - 1)).GetValue(0);
    // Starts as the requested temperature, which makes the shift 0 unless the lookup reports
    // another one: 77.5 used for 77.0 requested gives 0.5.
    double used = temperature;
    const double value = pTable->LookupWithFallback(pressure, temperature, &used);
    if (pShift != nullptr)
        *pShift = used - temperature;
    return value;
}
