/*
 * Derives a pore distribution from how the curve of adsorbed quantity against thickness flattens,
 * and keeps the settings, record and sub-report list of the report that shows it. DoPlotReport
 * drives a pass: it collects the points of each data set, then CalculateMP turns them into
 * thicknesses with the selected equation, and CalculateFromThicknesses builds a chain, cuts it at
 * the boundaries of MakeBoundaries and fills the result arrays. Failures go into per-set flags and
 * an error page, which shifts the sub-report indices. The result getters read data set 0 and give
 * 0 until a pass has stored a result. Reading, writing and sizing the record follow one field
 * order and must change together.
 */
#include "reports/mesopore/MPMethodReportType.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <istream>
#include <new>
#include <ostream>
#include <sstream>

#include "core/BinaryIO.h"
#include "core/EditorRegistry.h"
#include "reports/framework/SummaryMarkers.h"
#include "reports/mesopore/PoreReportHelpers.h"
#include "reports/model/PointInterpolator.h"

using namespace NBinaryIO;

namespace {

SMPEditorHooks MPEditors()
{
    return GetEditors<SMPEditorHooks>(ReportKindEditors(RC_MP));
}

constexpr UINT kTitleKindIds[5] = {7410, 7411, 7412, 7413, 7414};

using NPoreReport::CopyByRecord;

// The format must take exactly two doubles, since both are passed unconditionally. Text beyond 127
// characters is cut off by snprintf rather than overrunning the buffer.
CStr FormatIntervalMessage(const char* format, double a, double b)
{
    char text[128];
    std::snprintf(text, sizeof text, format, a, b);
    return CStr::FromUtf8(text);
}

} // namespace

// ---- result -----------------------------------------------------------------------------------------

SMPResult::SMPResult(WORD nBoundaries) : n(nBoundaries)
{
    // Each array gets one element more than there are boundaries, all zero, so the running sums
    // can start from element 0 without a special case. A failed allocation is recorded instead of
    // thrown; the creator has to test allocFailed before indexing the arrays.
    try {
        for (std::vector<double>& v : a)
            v.assign(static_cast<std::size_t>(nBoundaries) + 1, 0.0);
    } catch (const std::bad_alloc&) {
        allocFailed = 1;
    }
}

// The array number counts from 1 while the storage counts from 0, so A(4, k) reads a[3][k]. A
// number outside 1 to 8 or an index outside the array yields 0, which also covers arrays left
// empty by a failed allocation.
double SMPResult::A(int nArray, int k) const
{
    if (nArray < 1 || nArray > 8 || k < 0)
        return 0.0;
    const std::vector<double>& v = a[static_cast<std::size_t>(nArray - 1)];
    return static_cast<std::size_t>(k) < v.size() ? v[static_cast<std::size_t>(k)] : 0.0;
}

// ---- construction ------------------------------------------------------------------------------------

CMPMethodReportType::CMPMethodReportType(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode,
                                         const SReportKindInfo& kind)
    : CReportType(pManager, fileSpec, openMode, kind.nOptionKey, RC_MP, kind.nNameId, kind.nTitleId,
                  kind.nStoredFlag)
{
    // The qualified name states that this class's version runs: during construction a virtual call
    // would not reach an override in a derived class anyway.
    CMPMethodReportType::SetDefaults();
}

// Takes over settings only. The point sets, results and failure flags of the last pass are not
// copied, so the result getters of a copy give 0 until its own DoPlotReport has run.
CMPMethodReportType::CMPMethodReportType(const CMPMethodReportType& other, CCoordSubset* pOwner)
    : CReportType(other, pOwner), m_nEquation(other.m_nEquation), m_aEnable(other.m_aEnable), m_Columns(other.m_Columns)
{
    CopyByRecord(m_Halsey, other.m_Halsey);
    CopyByRecord(m_Harkins, other.m_Harkins);
    for (std::size_t i = 0; i < m_aPlots.size(); ++i)
        CopyByRecord(m_aPlots[i], other.m_aPlots[i]);
}

CMPMethodReportType::~CMPMethodReportType() = default;

// ---- record ----------------------------------------------------------------------------------------------

void CMPMethodReportType::SetDefaults()
{
    CReportType::SetDefaults();
    m_nEquation = Equation::HARKINS_JURA;
    m_Halsey.SetDefaults();
    m_Harkins.SetDefaults();
    // Slot 0 enables the table, slots 1 to 4 the plots, and slot 5 is the summary marker, which is
    // no sub-report. By default only the table is shown.
    m_aEnable = {1, 0, 0, 0, 0, 0};
    m_Columns.SetDefaults();
    for (std::size_t i = 0; i < m_aPlots.size(); ++i) {
        m_aPlots[i].SetDefaults();
        // Plot kinds start at 2, so the plots default to kinds 2, 3, 4 and so on, each showing
        // something different.
        m_aPlots[i].m_nPlotKind = static_cast<std::int32_t>(i + 2);
    }
    m_range.SetDefaults();
}

DWORD CMPMethodReportType::GetSize() const
{
    // The 14 bytes are seven 16-bit words: the equation choice and the six enable flags. A field
    // added to WriteData must be counted here too.
    DWORD n = CReportTypeBase::GetSize() + m_Halsey.GetSize() + m_Harkins.GetSize() + m_Columns.GetSize() +
              m_range.GetSize() + 14;
    for (const MPPlotData& plot : m_aPlots)
        n += plot.GetSize();
    return n;
}

// The field order is the file format and ReadData expects the same one. Both equations are written
// whichever is selected, so switching between them loses no coefficients. The first failed write
// ends the method with 0.
WORD CMPMethodReportType::WriteData(std::ostream& os)
{
    if (CReportTypeBase::WriteData(os) == 0 || !WriteU16(os, m_nEquation))
        return 0;
    if (m_Halsey.Write(os) == 0 || m_Harkins.Write(os) == 0)
        return 0;
    for (WORD w : m_aEnable)
        if (!WriteU16(os, w))
            return 0;
    if (m_Columns.Write(os) == 0)
        return 0;
    for (MPPlotData& plot : m_aPlots)
        if (plot.Write(os) == 0)
            return 0;
    return m_range.Write(os) != 0 ? 1 : 0;
}

// An equation whose version is 0 counts as read even when its Read returns 0, so such a record
// does not make the whole report fail.
bool CMPMethodReportType::ReadEquation(std::istream& is, Equation& eq)
{
    return eq.Read(is) != 0 || eq.GetVersion() == 0;
}

WORD CMPMethodReportType::ReadData(std::istream& is)
{
    const BYTE v = GetVersion();
    if (CReportTypeBase::ReadData(is) == 0 || !ReadU16(is, m_nEquation))
        return 0;
    if (!ReadEquation(is, m_Halsey) || !ReadEquation(is, m_Harkins))
        return 0;
    for (WORD& w : m_aEnable)
        if (!ReadU16(is, w))
            return 0;
    // Every read record sets the program-wide marker, whichever file it
    // belongs to.
    SetSummaryRecordFlag(ESummarySource::MP, m_aEnable[5] != 0);
    if (m_Columns.Read(is) == 0)
        return 0;
    for (std::size_t i = 0; i < m_aPlots.size(); ++i) {
        if (m_aPlots[i].Read(is) == 0)
            return 0;
        const std::int32_t kind = m_aPlots[i].m_nPlotKind;
        // An unknown plot kind is replaced by the plot's default instead of rejecting the record,
        // so the rest of the settings survives.
        if (kind < 2 || kind > 6)
            m_aPlots[i].m_nPlotKind = static_cast<std::int32_t>(i + 2);
    }
    // Version 2 alone has six extra words after the plots, and all six must be consumed or the
    // range would be read from the wrong place. Values 1 to 4 stand for plot kinds 2 to 5 and
    // override the kind just read: a stored 3 becomes kind 4. Other values leave the plot as it
    // is.
    if (v == 2) {
        std::array<WORD, 6> kinds{};
        for (WORD& w : kinds)
            if (!ReadU16(is, w))
                return 0;
        for (std::size_t i = 0; i < m_aPlots.size(); ++i)
            if (kinds[i] >= 1 && kinds[i] <= 4)
                m_aPlots[i].m_nPlotKind = static_cast<std::int32_t>(kinds[i] + 1);
    }
    // The pressure range exists from version 2 on; a version 1 record ends after the plots and
    // gets the default range.
    if (v >= 2) {
        if (m_range.Read(is) == 0)
            return 0;
    } else {
        m_range.SetDefaults();
    }
    return is.good() ? 1 : 0;
}

// ---- sub-reports ----------------------------------------------------------------------------------------------

int CMPMethodReportType::GetSubReportCount() const
{
    int n = m_bErrorPage != 0 ? 1 : 0;
    for (int i = 0; i < 5; ++i)
        if (m_aEnable[static_cast<std::size_t>(i)] == 1)
            ++n;
    return n;
}

// Maps a display index to a sub-report id: 0 for the table, 1 to 4 for the plots. The error page,
// when there is one, comes first and pushes the others back by one. With an error page and only
// slots 0 and 2 enabled, indices 0, 1 and 2 give SUB_ERRORS, 0 and 2. An index past the end also
// gives SUB_ERRORS.
int CMPMethodReportType::GetSubReportId(int nIndex) const
{
    int d = nIndex;
    if (m_bErrorPage != 0) {
        if (d == 0)
            return SUB_ERRORS;
        --d;
    }
    // The test order matters: the short circuit lets d count down only on enabled slots, so
    // disabled ones take up no index.
    for (int i = 0; i < 5; ++i)
        if (m_aEnable[static_cast<std::size_t>(i)] != 0 && d-- == 0)
            return i;
    return SUB_ERRORS;
}

// Title kinds index kTitleKindIds: 0 is the table, and plot kinds 2 to 5 become 1 to 4, so a plot
// of kind 3 gets title 7412. The result 5 lies outside that table and makes GetTitleOfKind use the
// error page's name.
int CMPMethodReportType::GetTitleKind(int nId) const
{
    if (nId == SUB_TABULAR)
        return 0;
    if (nId >= 1 && nId <= 4) {
        const std::int32_t kind = m_aPlots[static_cast<std::size_t>(nId - 1)].m_nPlotKind;
        return kind >= 2 && kind <= 5 ? kind - 1 : 0;
    }
    return 5;
}

CStr CMPMethodReportType::GetTitleOfKind(int nKind) const
{
    const CStr name = nKind >= 0 && nKind <= 4 ? CStr(kTitleKindIds[nKind]) : CStr(kErrorPageNameId);
    return CStr::Concat(CStr::Concat(CStr(IDS_REPORT_NAME), CStr(u" ")), name);
}

// Several plots may show the same kind, so a title is numbered by how many earlier sub-reports
// share it. Three plots of one kind read "X", "X 1" and "X 2"; the first stays without a number.
CStr CMPMethodReportType::GetSubReportTitle(int nIndex) const
{
    const int kind = GetTitleKind(GetSubReportId(nIndex));
    unsigned same = 0;
    for (int d = 0; d < nIndex; ++d)
        if (GetTitleKind(GetSubReportId(d)) == kind)
            ++same;
    const CStr title = GetTitleOfKind(kind);
    if (same == 0)
        return title;
    return CStr::Concat(title, CStr::FromUtf8(" " + std::to_string(same)));
}

// One enabled plot that overlays samples is enough; a disabled plot's overlay choice does not
// count.
bool CMPMethodReportType::WantsAllDataSets() const
{
    for (std::size_t i = 0; i < m_aPlots.size(); ++i)
        if (m_aEnable[i + 1] != 0 && static_cast<WORD>(m_aPlots[i].m_nOverlay) == MP_OVERLAY_SAMPLES)
            return true;
    return false;
}

void CMPMethodReportType::OnLegacySelect(BYTE bSelected) { SetSummarySelected(ESummarySource::MP, bSelected != 0); }

// ---- calculation ----------------------------------------------------------------------------------------------

Equation& CMPMethodReportType::GetSelectedEquation()
{
    // Every value other than HARKINS_JURA selects Halsey, so an unexpected number in a record
    // still yields a usable equation.
    return m_nEquation == Equation::HARKINS_JURA ? static_cast<Equation&>(m_Harkins) : m_Halsey;
}

// Fills the interval limits: 0, the first chain thickness, then steps of kInterval on its
// multiples. For t1 = 3.5 and tLast = 4.45 the first multiple is 3.6, the count is 0.95 / 0.2 + 3
// = 7.75, cut to 7, and the limits are 0, 3.5, 3.6, 3.8, 4.0, 4.2, 4.4. It returns false when the
// table would be too long, with entries holding the number needed for the error message.
bool CMPMethodReportType::MakeBoundaries(double t1, double tLast, std::vector<double>& boundaries, unsigned& entries)
{
    boundaries = {0.0, t1};
    entries = 2;
    double first = std::floor(t1 / kInterval + 1.0) * kInterval;
    // A t1 on a multiple of 0.2 can round to a first boundary a hair above
    // it, whose near-empty interval would make its slope absurd: the
    // boundary moves up one step and the table loses that entry.
    const bool bShifted = first - t1 < kBoundaryGap;
    if (bShifted)
        first += kInterval;
    // When the chain ends before the first multiple, as a chain of one point does, only 0 and t1
    // remain. The negated comparison also takes this way out for a NaN.
    if (!(tLast >= first))
        return true;
    const double count = (tLast - t1) / kInterval + 3.0;
    // The count is capped before the cast, because converting a double that does not fit into
    // unsigned is undefined behaviour.
    entries = count >= 4294967295.0 ? 4294967295u : static_cast<unsigned>(count);
    if (entries > kMaxBoundaries)
        return false;
    if (bShifted && entries > 3)
        --entries;
    boundaries.push_back(first);
    for (unsigned k = 3; k < entries; ++k)
        boundaries.push_back(boundaries.back() + kInterval);
    entries = static_cast<unsigned>(boundaries.size());
    return true;
}

std::unique_ptr<SMPResult> CMPMethodReportType::CalculateMP(const std::vector<CZVPoint>& points, double dDensity)
{
    Equation& eq = GetSelectedEquation();
    std::vector<CZVPoint> thicknesses;
    thicknesses.reserve(points.size());
    for (const CZVPoint& p : points)
        thicknesses.emplace_back(eq.GetThickness(p.x), p.y);
    return CalculateFromThicknesses(thicknesses, dDensity);
}

// Builds the chain, samples it at the boundaries and turns the drop in slope from one interval to
// the next into area and volume. It returns null after an overrun or failed allocation, with the
// error page already requested, and a result with n = 0 when no chain can be built.
std::unique_ptr<SMPResult> CMPMethodReportType::CalculateFromThicknesses(const std::vector<CZVPoint>& points,
                                                                         double dDensity)
{
    // The working arrays start at the origin and grow with the data set;
    // points without a positive thickness cannot lie on a chain from it.
    std::vector<double> T{0.0};
    std::vector<double> Q{0.0};
    T.reserve(points.size() + 1);
    Q.reserve(points.size() + 1);
    for (const CZVPoint& p : points) {
        if (!(p.x > 0.0) || !std::isfinite(p.x))
            continue;
        T.push_back(p.x);
        Q.push_back(p.y);
    }
    const std::size_t N = T.size();
    std::vector<CZVPoint> chain;
    std::size_t cur = 0;
    // From the current point the chain jumps to the later point with the steepest slope, which
    // drops points lying under that line. With (2, 10), (3, 12) and (4, 18) the slopes from the
    // origin are 5, 4 and 4.5, so (2, 10) is taken; from there 2 and 4 are compared and (4, 18)
    // follows, leaving out (3, 12). The search relies on thicknesses rising with the index.
    while (cur + 1 < N) {
        double best = -1.0;
        std::size_t candidate = 0;
        for (std::size_t j = cur + 1; j < N; ++j) {
            const double slope = (Q[j] - Q[cur]) / (T[j] - T[cur]);
            if (slope > best) {
                best = slope;
                candidate = j;
            }
        }
        // Once no later point lies higher, the curve has levelled off and the chain ends. Since
        // cur moves only to a later index, the loop must finish.
        if (!(best > 0.0))
            break;
        chain.emplace_back(T[candidate], Q[candidate]);
        cur = candidate;
    }
    if (chain.empty())
        return std::make_unique<SMPResult>(0);

    const double t1 = chain.front().x;
    const double tLast = chain.back().x;
    std::vector<double> t;
    unsigned entries = 0;
    if (!MakeBoundaries(t1, tLast, t, entries)) {
        AddError(CStr(u"1093- MP internal table overrun!"));
        AddError(FormatIntervalMessage("      first intvl= %#g, last intvl=%#g", t1, tLast));
        char text[96];
        std::snprintf(text, sizeof text, "      (last-first)/%g = %u entries needed.", kInterval, entries);
        AddError(CStr::FromUtf8(text));
        m_bErrorPage = 1;
        return nullptr;
    }
    // The narrowing relies on MakeBoundaries having refused anything longer than kMaxBoundaries,
    // which therefore has to fit in a WORD.
    const WORD n = static_cast<WORD>(t.size());
    auto pResult = std::make_unique<SMPResult>(n);
    if (pResult->allocFailed != 0) {
        m_bErrorPage = 1;
        ReportOutOfMemory();
        return nullptr;
    }
    SMPResult& r = *pResult;
    r.boundaries = t;
    r.c = static_cast<WORD>(n - 1);
    std::vector<double> q(n, 0.0);
    // q[0] stays 0 because the chain starts at the origin, and the second value is the first chain
    // point itself, so the first interval's slope needs no interpolation.
    q[1] = chain.front().y;
    if (n > 2) {
        CPointInterpolator interpolator;
        interpolator.Build(chain, chain.size(), 0);   // a long chain is thinned evenly by the interpolator
        for (WORD k = 2; k < n; ++k)
            q[k] = interpolator.Evaluate(t[k]);
    }
    auto& A1 = r.a[0];
    auto& A2 = r.a[1];
    auto& A3 = r.a[2];
    auto& A4 = r.a[3];
    auto& A5 = r.a[4];
    auto& A6 = r.a[5];
    auto& A7 = r.a[6];
    auto& A8 = r.a[7];
    const int c = r.c;
    std::vector<double> S(static_cast<std::size_t>(c), 0.0);
    for (int k = 0; k < c; ++k) {
        const std::size_t ks = static_cast<std::size_t>(k);
        // The slope of an interval expressed as an area. With thickness in Å and liquid volume in
        // cm³/g, 1 cm³/g per Å is 10000 m²/g, and dDensity converts the adsorbed quantity to
        // liquid volume. The first divisor is t1, which is positive because other points were
        // filtered out.
        S[ks] = 10000.0 * dDensity * (q[ks + 1] - q[ks]) / (t[ks + 1] - t[ks]);
        // The area of an interval is what the slope lost against the interval before. Interval 0
        // has no predecessor and keeps 0, so the distribution begins at interval 1.
        A1[ks] = k == 0 ? 0.0 : S[ks - 1] - S[ks];
        A7[ks] = t[ks + 1];
        A8[ks] = (t[ks] + t[ks + 1]) / 2.0;
    }
    r.dS0 = c > 0 ? S[0] : 0.0;
    // Area times mean thickness gives the volume, with 0.0001 turning m²/g times Å into cm³/g. If
    // the slope falls from 500 to 300 between 3.6 and 3.8, the area is 200, the volume 0.0001 *
    // 200 * 3.7 = 0.074, and the two derivatives are 200 / 0.2 = 1000 and 0.074 / 0.2 = 0.37. A2
    // and A5 are running sums and need ascending k.
    for (int k = 1; k < c; ++k) {
        const std::size_t ks = static_cast<std::size_t>(k);
        const double width = A7[ks] - A7[ks - 1];
        A2[ks] = A1[ks] + A2[ks - 1];
        A3[ks] = A1[ks] / width;
        A4[ks] = 0.0001 * A1[ks] * A8[ks];
        A5[ks] = A4[ks] + A5[ks - 1];
        A6[ks] = A4[ks] / width;
    }
    if (c > 0) {
        const std::size_t last = static_cast<std::size_t>(c - 1);
        r.dTotalArea = A2[last];
        r.dTotalVolume = A5[last];
        r.dLargest = A7[last];
        r.dSmallest = A7[0];
        // Volume over area is the mean thickness weighted by area; 10000 undoes the unit factor of
        // A4, so 0.074 and 200 give 3.7 again. Without any distributed area the radius is 0
        // instead of a division by zero.
        r.dMeanHydraulicRadius = r.dTotalArea != 0.0 ? 10000.0 * r.dTotalVolume / r.dTotalArea : 0.0;
    }
    r.valid = 1;
    return pResult;
}

void CMPMethodReportType::ClearRun()
{
    m_bErrorPage = 0;
    m_aFailed.fill(0);
}

// Works in two passes: the first collects points for every data set, the second calculates those
// not marked as failed. It returns 0 only when there is no data or the first set, the sample, has
// too few points; a later set, or a failed calculation, is merely flagged in m_aFailed while the
// others go on.
WORD CMPMethodReportType::DoPlotReport(GADList& dataSets, int nCount)
{
    // An empty list means the framework began a new run: its error page
    // shows each data set's head again.
    if (GetErrorList().GetErrors().empty()) {
        m_Heads.Forget();
        m_strNote.Empty();
    }
    // The limit is the smallest of the requested number, the list's length and the size of the
    // per-set arrays, so no index below can leave them.
    const int n = std::min({nCount, static_cast<int>(dataSets.GetCount()), kDataSets});
    if (n <= 0 || dataSets.GetAt(0) == nullptr) {
        ReportNoData();
        return 0;
    }
    ClearRun();
    // Preparing the data sets.
    m_Heads.Add(*this, 0, *dataSets.GetAt(0));
    for (int i = 0; i < n; ++i) {
        const GAD* pSet = dataSets.GetAt(static_cast<WORD>(i));
        const std::size_t is = static_cast<std::size_t>(i);
        if (pSet == nullptr) {
            m_aFailed[is] = 1;
            continue;
        }
        if (i > 0)
            m_Heads.Add(*this, i, *pSet);
        auto pPoints = std::make_unique<SMPPointSet>();
        GAD::PointTable table;
        pSet->GetPoints(table, 1, *this);
        for (WORD k = 0; k < table.GetCount(); ++k)
            pPoints->points.push_back(table.GetAt(k));
        pPoints->dDensity = pSet->GetProperty(GAD::PROP_DENSITY_CONVERSION);
        // One point is not enough for a result, so at least two are required.
        pPoints->valid = pPoints->points.size() > 1 ? 1 : 0;
        m_aPointSets[is] = std::move(pPoints);
        if (m_aPointSets[is]->valid == 0) {
            m_aFailed[is] = 1;
            m_bErrorPage = 1;
            AddErrorRes(IDS_NO_RESULT);
            if (i == 0)
                return 0;
            continue;
        }
        // Remembering the last text keeps the note from being repeated for each data set and for
        // further calls in the same run.
        const CStr note(IDS_USABLE_NOTE);
        if (note != m_strNote) {
            AddError(note);
            m_strNote = note;
        }
        m_aResults[is].reset();
    }
    for (int i = 0; i < n; ++i) {
        const std::size_t is = static_cast<std::size_t>(i);
        if (m_aFailed[is] != 0)
            continue;
        m_aResults[is] = CalculateMP(m_aPointSets[is]->points, m_aPointSets[is]->dDensity);
        // Catches both a null result and the n = 0 of an empty chain. After an overrun this
        // message follows the more detailed ones already added.
        if (!m_aResults[is] || m_aResults[is]->n < 2) {
            AddErrorRes(IDS_NO_RESULT);
            m_aFailed[is] = 1;
            m_bErrorPage = 1;
        }
    }
    return 1;
}

const SMPResult* CMPMethodReportType::GetResult(int i) const
{
    return i >= 0 && i < kDataSets ? m_aResults[static_cast<std::size_t>(i)].get() : nullptr;
}

const SMPPointSet* CMPMethodReportType::GetPointSet(int i) const
{
    return i >= 0 && i < kDataSets ? m_aPointSets[static_cast<std::size_t>(i)].get() : nullptr;
}

DLength CMPMethodReportType::GetSmallestThickness() const
{
    return DLength(m_aResults[0] ? m_aResults[0]->dSmallest : 0.0);
}

DLength CMPMethodReportType::GetLargestThickness() const
{
    return DLength(m_aResults[0] ? m_aResults[0]->dLargest : 0.0);
}

DLength CMPMethodReportType::GetMeanHydraulicRadius() const
{
    return DLength(m_aResults[0] ? m_aResults[0]->dMeanHydraulicRadius : 0.0);
}

DSurfaceArea CMPMethodReportType::GetTotalSurfaceArea() const
{
    return DSurfaceArea(m_aResults[0] ? m_aResults[0]->dTotalArea : 0.0);
}

DPoreVolume CMPMethodReportType::GetTotalPoreVolume() const
{
    return DPoreVolume(m_aResults[0] ? m_aResults[0]->dTotalVolume : 0.0);
}

// ---- the concrete type ----------------------------------------------------------------------------------------

CMPMethod::CMPMethod(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode, const SReportKindInfo& kind)
    : CMPMethodReportType(pManager, fileSpec, openMode, kind)
{
    AttachToFile();
}

// The settings arrive through the base's copy constructor, while the editor base is freshly
// constructed instead of being copied from the other object.
CMPMethod::CMPMethod(const CMPMethod& other, CCoordSubset* pOwner)
    : CMPMethodReportType(other, pOwner), CBexaEditReportType()
{
    AttachWithoutReading();
}

CMPMethod::~CMPMethod() = default;

std::unique_ptr<CReportTypeBase> CMPMethod::Clone(CCoordSubset* pOwner) const
{
    return std::make_unique<CMPMethod>(*this, pOwner);
}

bool CMPMethod::Edit(void* pParentWindow)
{
    // No option editor may be registered; Edit then returns false, as if nothing had been edited.
    const auto pEdit = MPEditors().pEdit;
    return pEdit != nullptr && pEdit(*this, pParentWindow);
}

// Reads the settings from fixed offsets of an older record. At least 298 + 20 + 4 * 20 = 398 bytes
// are needed, checked before any setting changes, so the plain byte accesses below stay inside the
// record.
void CMPMethod::ImportOldSettings2(const BYTE* pRecord, std::size_t nSize)
{
    constexpr std::size_t kBlock = 298;
    constexpr std::size_t kPlotBlock = 20;
    // The last plot block ends the MP block; a shorter record changes
    // nothing.
    if (pRecord == nullptr || nSize < kBlock + 20 + 4 * kPlotBlock)
        return;
    const BYTE* p = pRecord + kBlock;
    // The choice must be set before GetSelectedEquation is called, as the block holds one set of
    // three coefficients and they belong to the chosen equation. A coefficient that cannot be read
    // keeps its current value.
    m_nEquation = p[0] == 1 ? Equation::HARKINS_JURA : Equation::HALSEY;
    Equation& eq = GetSelectedEquation();
    for (int i = 0; i < 3; ++i) {
        double c = 0.0;
        if (ReadOldFloat(pRecord, nSize, kBlock + 1 + 4 * static_cast<std::size_t>(i), c))
            *eq.Coefficient(i) = c;
    }
    m_aEnable[0] = p[13] != 0 ? 1 : 0;
    m_Columns.SetColumnKind(0, static_cast<MPColumnEnum>(MP_COL_BOUNDARIES));
    m_Columns.SetColumnKind(1, static_cast<MPColumnEnum>(MP_COL_MEAN_THICKNESS));
    for (WORD i = 0; i < 4; ++i) {
        // The byte is widened with its sign, so 0xFF becomes -1 and then 65535 as a WORD, not 255.
        const auto kind = static_cast<std::int16_t>(static_cast<std::int8_t>(p[16 + i]));
        m_Columns.SetColumnKind(static_cast<WORD>(i + 2), static_cast<MPColumnEnum>(static_cast<WORD>(kind)));
    }
    for (std::size_t k = 0; k < 4; ++k) {
        // Each plot has a 20-byte block after the 20 bytes of general options; plot index 2 starts
        // at 298 + 20 + 40 = 358 in the record. Its first byte is the enable flag.
        const BYTE* pPlot = p + 20 + 20 * k;
        m_aEnable[k + 1] = pPlot[0] != 0 ? 1 : 0;
        SOldPlotOptions old;
        if (old.FromBlock(pPlot, kPlotBlock))
            m_aPlots[k].ImportOldOptions(old);
    }
    // The summary marker lies near the start of the record, outside the block, hence pRecord and
    // not p.
    m_aEnable[5] = pRecord[43] != 0 ? 1 : 0;
}

std::unique_ptr<CReportTypeBase> CreateMPMethodReportType(CFileManager* pManager, const CFileSpec& fileSpec,
                                                          LONG openMode, const SReportKindInfo& kind)
{
    return std::make_unique<CMPMethod>(pManager, fileSpec, openMode, kind);
}
