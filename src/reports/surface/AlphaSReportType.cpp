/*
 * Calculates the alpha-s comparison and keeps its settings as a binary record. Each measured
 * pressure is turned into an alpha-s value by interpolating in the reference curve, and a line is
 * fitted to the quantities whose alpha-s lies in the fit range. CalculateAlphaS leaves its points,
 * flags and line in members that hold one data set at a time, so ComputeSurfaceArea and the
 * printing code depend on which set was calculated last. GetSize, WriteData and ReadData describe
 * the same record and must change together.
 */
#include "reports/surface/AlphaSReportType.h"
#include "reports/surface/SurfaceEditorHooks.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <ostream>
#include <vector>

#include "core/BinaryIO.h"
#include "core/UnitTables.h"
#include "reports/model/PointInterpolator.h"

using namespace NBinaryIO;

HALDEN_FORMATTED_VALUE_BODY(DAlphaS, double)
TFormatter<double>& DAlphaS::Formatter()
{
    // The upper limit is more than an entry check: ReadData compares a stored fit range with it to
    // recognise the widest range.
    static TFormatter<double> s_formatter(0.0, 1000.0, 1.0, SNumberFormat(9, 4, SNumberFormat::FIXED),
                                          SNumberFormat(0, 4, SNumberFormat::FIXED), CUnitList());
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DSurfaceArea0, double)
TFormatter<double>& DSurfaceArea0::Formatter()
{
    static TFormatter<double> s_formatter(0.0, 9999.9999, 0.0, SNumberFormat(9, 4, SNumberFormat::FIXED),
                                          SNumberFormat(0, 4, SNumberFormat::FIXED),
                                          CUnitList(SurfaceArea_T::Instance()));
    return s_formatter;
}

namespace {

// String ids of the calculation pass.
constexpr UINT IDS_ALPHAS_TOO_FEW_FITTED = 9236;

// The default reference curve: one point that no measured point reaches.
const CZVPoint kDefaultCurvePoint(1e-9, 0.0001);

// The points of a reference curve (the interpolator thins a long curve
// evenly itself, keeping its ends).
std::vector<CZVPoint> Knots(const GAD::PointTable& curve)
{
    return std::vector<CZVPoint>(curve.begin(), curve.end());
}

} // namespace

// The reference curve as the calculation reads it: alpha-s interpolated in
// the curve between its first and last pressure.
class CAlphaSReportType::CReference {
public:
    // The first and last entries are taken as the lowest and highest pressure, so the curve must
    // be in ascending order. An empty curve gives 0 for both, and m_n then keeps them from being
    // used.
    explicit CReference(const PointTable& curve)
        : m_n(curve.GetCount()), m_first(m_n > 0 ? curve.GetAt(0).x : 0.0),
          m_last(m_n > 0 ? curve.GetAt(static_cast<WORD>(m_n - 1)).x : 0.0)
    {
        const std::vector<CZVPoint> knots = Knots(curve);
        m_interpolator.Build(knots, knots.size(), 0);
    }
    // Both ends of the curve count as inside, and nothing is extrapolated. On false, a is left
    // untouched. A NaN pressure fails the comparison and is refused as well.
    bool At(double p, double& a) const
    {
        if (m_n == 0 || !(m_first <= p && p <= m_last))
            return false;
        a = m_interpolator.Evaluate(p);
        return true;
    }
    bool Span(double& first, double& last) const
    {
        first = m_first;
        last = m_last;
        return m_n > 0;
    }

private:
    // Must stay declared before the two pressures: members are initialised in the order of
    // declaration, and both initialisers read m_n.
    WORD m_n;
    double m_first;
    double m_last;
    // Evaluating keeps the interpolator's place in the curve.
    mutable CPointInterpolator m_interpolator;
};

// Builds the interpolator for this single value. A loop over many points should keep one
// CReference, as CalculateAlphaS does.
bool CAlphaSReportType::AlphaSAt(double p, double& a) const { return CReference(m_curve).At(p, a); }

bool CAlphaSReportType::ReferenceSpan(double& dFirst, double& dLast) const
{
    return CReference(m_curve).Span(dFirst, dLast);
}

// The inverse of AlphaSAt, found by halving the pressure span, which needs alpha-s to rise with
// pressure. On a span of 0.1 to 0.9 the first middle is 0.5; if alpha-s there is 1.0 and 0.8 is
// wanted, the search goes on between 0.1 and 0.5. Values beyond the curve give its nearer end, and
// an empty curve gives 0.
double CAlphaSReportType::PressureAtAlphaS(double a) const
{
    const CReference reference(m_curve);
    double lo = 0.0;
    double hi = 0.0;
    if (!reference.Span(lo, hi))
        return 0.0;
    double v = 0.0;
    if (reference.At(lo, v) && a <= v)
        return lo;
    if (reference.At(hi, v) && a >= v)
        return hi;
    // Sixty halvings shrink the span by a factor of 2 to the 60th, finer than a double can
    // resolve, so no tolerance is needed.
    for (int i = 0; i < 60; ++i) {
        const double mid = 0.5 * (lo + hi);
        if (reference.At(mid, v) && v >= a)
            hi = mid;
        else
            lo = mid;
    }
    return 0.5 * (lo + hi);
}

CAlphaSReportType::CAlphaSReportType(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode,
                                     const SReportKindInfo& kind)
    : CReportType(pManager, fileSpec, openMode, kind.nOptionKey, RC_ALPHA_S, kind.nNameId, kind.nTitleId,
                  kind.nStoredFlag)
{
    // The defaults must come before attaching; the other way round they would overwrite whatever
    // attaching had set.
    SetDefaults();
    AttachToFile();
}

// Copies the settings but not the calculated points, flags or line. A copy has to run
// CalculateAlphaS before its results are read.
CAlphaSReportType::CAlphaSReportType(const CAlphaSReportType& other, CCoordSubset* pOwner)
    : CReportType(other, pOwner),
      CBexaEditReportType(),
      m_strReferenceName(other.m_strReferenceName),
      m_curve(other.m_curve),
      m_dFitLow(other.m_dFitLow),
      m_dFitHigh(other.m_dFitHigh),
      m_wTable(other.m_wTable),
      m_wPlot(other.m_wPlot),
      m_plot(other.m_plot),
      m_referenceArea(other.m_referenceArea)
{
    AttachWithoutReading();
}

CAlphaSReportType::~CAlphaSReportType() = default;

std::unique_ptr<CReportTypeBase> CAlphaSReportType::Clone(CCoordSubset* pOwner) const
{
    return std::make_unique<CAlphaSReportType>(*this, pOwner);
}

// ---- record ------------------------------------------------------------------------------------

void CAlphaSReportType::TakeDefaults()
{
    m_strReferenceName.Empty();
    m_curve.RemoveAll();
    m_curve.Append(kDefaultCurvePoint);
    m_dFitLow = 0.2;
    m_dFitHigh = 0.4;
    m_range.Set(0.0, 1.0, 1);
    m_wTable = 1;
    m_wPlot = 1;
    m_plot.SetDefaults();
    m_referenceArea.SetStoredValue(0.0);
}

// The base class goes first so that this report's own defaults have the last word. The
// old-settings imports call TakeDefaults alone and leave the base's settings as they are.
void CAlphaSReportType::SetDefaults()
{
    CReportType::SetDefaults();
    TakeDefaults();
}

// Each term matches something WriteData writes: the curve, the two fit limits (2 * 8), the range,
// the two page flags (2 * 2), the plot settings, the name and the reference area (8). A field
// added there must be added here too.
DWORD CAlphaSReportType::GetSize() const
{
    return CReportTypeBase::GetSize() + 2 + m_curve.GetCount() * CZVPoint::kRecordSize + 2 * 8 + m_range.GetSize() +
           2 * 2 + m_plot.GetSize() + m_strReferenceName.GetStreamSize() + 8;
}

WORD CAlphaSReportType::WriteData(std::ostream& os)
{
    if (CReportTypeBase::WriteData(os) == 0 || !WritePointRecords(os, m_curve))
        return 0;
    if (!WriteDouble(os, m_dFitLow) || !WriteDouble(os, m_dFitHigh) || m_range.Write(os) == 0)
        return 0;
    if (!WriteU16(os, m_wTable) || !WriteU16(os, m_wPlot) || m_plot.Write(os) == 0)
        return 0;
    if (!m_strReferenceName.WriteBinary(os) || !WriteDouble(os, m_referenceArea.GetValue()))
        return 0;
    return os.good() ? 1 : 0;
}

WORD CAlphaSReportType::ReadData(std::istream& is)
{
    const BYTE version = GetVersion();
    if (CReportTypeBase::ReadData(is) == 0)
        return 0;
    // The single reads are not checked, because a failed stream stays failed and the test at the
    // end catches it. By then some settings may already have been replaced, so a result of 0 means
    // the object is not to be relied on.
    ReadPointRecords(is, m_curve);
    ReadDouble(is, m_dFitLow);
    ReadDouble(is, m_dFitHigh);
    ReadRelativeRange(is, version, m_range);
    ReadU16(is, m_wTable);
    ReadU16(is, m_wPlot);
    m_plot.Read(is);
    m_strReferenceName.ReadBinary(is);
    // Records before version 2 end without a reference area. They get 0, which leaves the surface
    // area out of the results.
    double area = 0.0;
    if (version >= 2)
        ReadDouble(is, area);
    m_referenceArea.SetStoredValue(area);
    // Older records could hold the widest fit range with no curve to use it:
    // such a record takes the default range.
    if (DAlphaS(m_dFitLow).DisplaysSame(0.0) && DAlphaS(m_dFitHigh).DisplaysSame(DAlphaS().GetUpperLimit()) &&
        m_curve.GetCount() < 2 && version < 4) {
        m_dFitLow = 0.2;
        m_dFitHigh = 0.4;
    }
    return is.good() ? 1 : 0;
}

// ---- report type -------------------------------------------------------------------------------

bool CAlphaSReportType::WantsAllDataSets() const { return m_wPlot != 0 && m_plot.SelectFlag(4) != 0; }

bool CAlphaSReportType::Edit(void* pParentWindow)
{
    // The editor is reached through a hook, so the calculation does not depend on the user
    // interface. Without a hook the result is false, as when the editor itself returns false.
    const auto pEdit = GetSurfaceEditors(*this).pAlphaSEditor;
    return pEdit != nullptr && pEdit(*this, pParentWindow);
}

bool CAlphaSReportType::EditInteractive(void* pParentWindow, CReportType* pIsotherm, GADList* pDataSets, int nEditor)
{
    const auto pEdit = GetSurfaceEditors(*this).pAlphaSInteractive;
    return pEdit != nullptr && pEdit(*this, pParentWindow, pIsotherm, pDataSets, nEditor);
}

void CAlphaSReportType::ImportOldSettings1(CStr& /*notes*/, const BYTE* /*pRecord*/, std::size_t /*nSize*/)
{
    TakeDefaults();
}

void CAlphaSReportType::ImportOldSettings2(const BYTE* /*pRecord*/, std::size_t /*nSize*/) { TakeDefaults(); }

void CAlphaSReportType::ImportOldSettings3(CStr& /*notes*/, const BYTE* /*pRecord*/, std::size_t /*nSize*/,
                                           int /*nArgument*/)
{
    TakeDefaults();
}

// ---- calculation -------------------------------------------------------------------------------

void CAlphaSReportType::CalculateAlphaS(const GAD& dataSet)
{
    m_samplePoints.RemoveAll();
    m_alphaPoints.RemoveAll();
    m_valid.RemoveAll();
    m_fitFlags.RemoveAll();
    // The range, the fit range and the curve are the data set's own.
    const auto* pOwn = dynamic_cast<const CAlphaSReportType*>(dataSet.GetReportType(RC_ALPHA_S));
    // A data set without an alpha-s report of its own is calculated with this report's settings.
    if (pOwn == nullptr)
        pOwn = this;
    dataSet.GetPoints(m_samplePoints, 1, *pOwn);
    const double low = pOwn->m_dFitLow;
    const double high = pOwn->m_dFitHigh;
    const CReference reference(pOwn->m_curve);

    std::vector<CZVPoint> fitted;
    for (const CZVPoint& point : m_samplePoints) {
        double a = 0.0;
        if (reference.At(point.x, a)) {
            m_alphaPoints.Append(CZVPoint(a, point.y));
            m_valid.Append(1);
            // Both limits belong to the fit range: with 0.2 to 0.4, an alpha-s of 0.2 or 0.4 is
            // fitted and 0.41 is not.
            const bool bFitted = low <= a && a <= high;
            if (bFitted)
                fitted.emplace_back(a, point.y);
            m_fitFlags.Append(bFitted ? 1 : 0);
        } else {
            // The placeholder keeps all arrays level with m_samplePoints, so one index means the
            // same point in each. Readers must look at m_valid before using the value.
            m_alphaPoints.Append(CZVPoint(-1.0, -1.0));
            m_valid.Append(0);
            m_fitFlags.Append(0);
        }
    }
    if (fitted.size() > 1) {
        m_lineFit.Fit(fitted);
        return;
    }
    AddErrorRes(IDS_ALPHAS_TOO_FEW_FITTED);
    // Clears the line of an earlier data set, which would otherwise pass for this one's.
    if (m_lineFit.m_bValid != 0)
        m_lineFit.Fit({});
}

// Scales the reference area by the slope over the quantity adsorbed at kAreaPressure. With an area
// of 100, a quantity of 50 and a slope of 60 the result is 120. The points and slope are those of
// the last CalculateAlphaS. False means the points do not reach that pressure or start above it.
bool CAlphaSReportType::ComputeSurfaceArea(DSurfaceArea0& area) const
{
    WORD i = 0;
    const WORD n = m_samplePoints.GetCount();
    while (i < n && !(m_samplePoints.GetAt(i).x >= kAreaPressure))
        ++i;
    if (i >= n)
        return false;
    const CZVPoint& found = m_samplePoints.GetAt(i);
    double v = 0.0;
    if (found.x == kAreaPressure) {
        v = found.y;
    } else {
        if (i == 0)
            return false;
        const CZVPoint& before = m_samplePoints.GetAt(static_cast<WORD>(i - 1));
        // Linear interpolation between the neighbours: a quarter of the way from 40 to 48 gives
        // 42. One point lies below the pressure and the other above it, so the divisor is not
        // zero.
        v = before.y + (kAreaPressure - before.x) / (found.x - before.x) * (found.y - before.y);
    }
    // A quantity of zero gives an area of zero instead of a division by zero.
    area.SetStoredValue(v == 0.0 ? 0.0 : m_referenceArea.GetValue() / v * m_lineFit.m_dSlope);
    return true;
}

// ---- calculation pass ----------------------------------------------------------------------------

WORD CAlphaSReportType::DoPlotReport(GADList& dataSets, int nCount)
{
    // A data set succeeds only with more than one measured point and a valid line; the run records
    // the outcome for each set.
    const WORD nResult = m_run.Pass(*this, dataSets, nCount, [this](const GAD& dataSet) {
        CalculateAlphaS(dataSet);
        return m_samplePoints.GetCount() > 1 && m_lineFit.m_bValid != 0 ? CComparisonRun::kSucceeded
                                                                         : CComparisonRun::kFailed;
    });
    if (nResult == 0)
        return 0;
    // The summary and the process-control reports read the sample's fit:
    // the state goes back to data set 0 after the overlays.
    if (std::min(nCount, static_cast<int>(dataSets.GetCount())) > 1)
        CalculateAlphaS(*dataSets.GetAt(0));
    return 1;
}

// ---- registration ------------------------------------------------------------------------------

std::unique_ptr<CReportTypeBase> CreateAlphaSReportType(CFileManager* pManager, const CFileSpec& fileSpec,
                                                        LONG openMode, const SReportKindInfo& kind)
{
    return std::make_unique<CAlphaSReportType>(pManager, fileSpec, openMode, kind);
}
