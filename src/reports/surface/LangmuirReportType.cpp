/*
 * Fits the line p/Q against p through a data set's selected points and derives surface area, K and
 * Vm from its slope and intercept; it also keeps, reads, writes and imports the settings that
 * steer the fit. DoPlotReport gives CalculateSample to the pass object as its callback.
 * CalculateSample overwrites the result members on every call, so GetResults and the getters speak
 * of the data set calculated last. GetSize, WriteData and ReadData describe one binary layout and
 * have to change together. CLangmuir adds cloning, the editor hooks and three importers for older
 * record layouts, which all end in FinishOldImport.
 */
#include "reports/surface/LangmuirReportType.h"

#include <istream>
#include <ostream>
#include <sstream>

#include "core/BinaryIO.h"
#include "core/EditorRegistry.h"
#include "core/UnitTables.h"
#include "numerics/NumVectorWidth.h"
#include "reports/framework/GAD.h"
#include "reports/framework/PressureRange.h"
#include "reports/model/PointInterpolator.h"

using namespace NBinaryIO;

HALDEN_FORMATTED_VALUE_BODY(DLangmuirTransform, double)
TFormatter<double>& DLangmuirTransform::Formatter()
{
    // One formatter serves all values of the type; being local to the function, it is built at the
    // first call and not at program start.
    static TFormatter<double> s_formatter(0.0, 99999.999, 1.0, SNumberFormat(9, 3, SNumberFormat::FIXED),
                                          SNumberFormat(0, 3, SNumberFormat::FIXED),
                                          CUnitList::Combine(GasPressure_T::Instance(), GasAmountAdsorbedInv_T::Instance()));
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DInversePressure, double)
TFormatter<double>& DInversePressure::Formatter()
{
    static TFormatter<double> s_formatter(0.0, 99.999999, 1.0, SNumberFormat(9, 6, SNumberFormat::FIXED),
                                          SNumberFormat(0, 6, SNumberFormat::FIXED),
                                          CUnitList(GasPressureInv_T::Instance()));
    return s_formatter;
}

namespace {

SLangmuirEditorHooks LangmuirEditors()
{
    return GetEditors<SLangmuirEditorHooks>(ReportKindEditors(RC_LANGMUIR));
}

// Absolute pressures in mmHg, in steps of 0.05 of the 760 that ReadData uses to convert relative
// pressures: 0.05 * 760 = 38 up to 0.30 * 760 = 228.
constexpr double kLangmuirDefaultTable[] = {38.0, 76.0, 114.0, 152.0, 190.0, 228.0};
// The interpolator takes at most this many knots.
constexpr std::size_t kInterpolationKnots = 2500;

// The order of the array is the order in the record. Reading stops at the first failure, and the
// flags before it have been overwritten by then.
bool ReadFlags(std::istream& is, short* const* flags, int count)
{
    for (int k = 0; k < count; ++k)
        if (!ReadI16(is, *flags[k]))
            return false;
    return true;
}

// The table's copy leaves out its default row and insertion parameters:
// its record carries them all.
void CopyTableRecord(const CPressureTable& from, CPressureTable& to)
{
    // The record goes through memory: written from one table, read into the other. Write is not
    // const, hence the cast; when it returns 0, the target is left as it was.
    std::stringstream bytes;
    if (const_cast<CPressureTable&>(from).Write(bytes) != 0)
        to.Read(bytes);
}

} // namespace

// ---- construction -----------------------------------------------------------------------------------

CLangmuirReportType::CLangmuirReportType(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode,
                                         const SReportKindInfo& kind)
    : CReportType(pManager, fileSpec, openMode, kind.nOptionKey, RC_LANGMUIR, kind.nNameId, kind.nTitleId,
                  kind.nStoredFlag),
      m_table(nullptr)
{
    m_pass.SetHeadsEveryPass(true);
    m_fit.Reset();
    // Inside a constructor this call reaches this class's SetDefaults, not an override in a class
    // derived from it.
    SetDefaults();
}

CLangmuirReportType::CLangmuirReportType(const CLangmuirReportType& other, CCoordSubset* pOwner)
    : CReportType(other, pOwner),
      m_wTable(other.m_wTable),
      m_wLangmuirPlot(other.m_wLangmuirPlot),
      m_wIsothermPlot(other.m_wIsothermPlot),
      m_table(other.m_table),
      m_dFitLow(other.m_dFitLow),
      m_dFitHigh(other.m_dFitHigh),
      m_wInterpolate(other.m_wInterpolate)
{
    m_plot.CopyFrom(other.m_plot);
    m_data.CopyFrom(other.m_data);
    CopyTableRecord(other.m_table, m_table);
    // The pass state and the results are not taken over from the other report: the copy starts
    // without them and has to calculate its data sets itself.
    m_pass.SetHeadsEveryPass(true);
    m_fit.Reset();
}

CLangmuirReportType::~CLangmuirReportType() = default;

// ---- record -------------------------------------------------------------------------------------------

void CLangmuirReportType::SetDefaults()
{
    CReportType::SetDefaults();
    m_wTable = 1;
    m_wLangmuirPlot = 1;
    m_wIsothermPlot = 0;
    m_plot.SetDefaults();
    m_data.SetDefaults();
    m_range.Set(0.0, 760.0, 0);
    // Emptied first, so that defaults taken after a partly read record hold
    // the six rows alone.
    m_table.SetDefaults();
    m_table.RemoveAll();
    m_table.SetAbsolutePrimaryIfEmpty(1);
    for (double p : kLangmuirDefaultTable)
        m_table.Append(CPressureData(p, 0.0, 0.0, 0.0, 0));
    m_dFitLow = 0.0;
    m_dFitHigh = 760.0;
}

DWORD CLangmuirReportType::GetSize() const
{
    // The 8 + 8 bytes are the two fit bounds; the 22 are the ten 16-bit words WriteData puts out
    // first (20) and the interpolation mode at the end (2).
    return CReportTypeBase::GetSize() + 4 * CZVPoint::kRecordSize + m_table.GetSize() + m_range.GetSize() + 8 + 8 +
           22;
}

WORD CLangmuirReportType::WriteData(std::ostream& os)
{
    if (CReportTypeBase::WriteData(os) == 0)
        return 0;
    // Data flag 4 comes before 2 and 3 here, and ReadData lists them the same way. The closing
    // zero fills the word that ReadData reads into an unused variable; it is typed as short
    // because a braced list needs one element type.
    for (short w : {m_plot.SelectFlag(2), m_plot.SelectFlag(3), m_plot.SelectFlag(4), m_data.SelectFlag(4),
                    m_data.SelectFlag(2), m_data.SelectFlag(3), m_wTable, m_wLangmuirPlot, m_wIsothermPlot,
                    short{0}})
        if (!WriteI16(os, w))
            return 0;
    // In memory AxisLimits(0) holds both minima and AxisLimits(1) both maxima; the record holds a
    // (min, max) pair for each axis. Limits (0, 0) and (1000, 5) are therefore written as (0,
    // 1000) and (0, 5).
    CZVPoint points[4] = {
        CZVPoint(m_plot.AxisLimits(0).x, m_plot.AxisLimits(1).x), CZVPoint(m_plot.AxisLimits(0).y, m_plot.AxisLimits(1).y),
        CZVPoint(m_data.AxisLimits(0).x, m_data.AxisLimits(1).x), CZVPoint(m_data.AxisLimits(0).y, m_data.AxisLimits(1).y)};
    for (CZVPoint& p : points)
        if (p.WriteData(os) == 0)
            return 0;
    if (m_table.Write(os) == 0 || m_range.Write(os) == 0)
        return 0;
    return WriteDouble(os, m_dFitLow) && WriteDouble(os, m_dFitHigh) && WriteU16(os, m_wInterpolate) ? 1 : 0;
}

// The version decides which parts are present: the table from 2, all flags and four axis pairs
// from 4, the pressure range, fit range and interpolation mode from 5. Version 5 stores the fit
// range as a CPressureRange, version 6 as two doubles. A return of 0 does not undo what was read
// before the failure.
WORD CLangmuirReportType::ReadData(std::istream& is)
{
    const BYTE version = GetVersion();
    if (CReportTypeBase::ReadData(is) == 0)
        return 0;
    const bool bFull = version >= 4;
    if (bFull) {
        short* const flags[] = {&m_plot.SelectFlag(2), &m_plot.SelectFlag(3), &m_plot.SelectFlag(4),
                                &m_data.SelectFlag(4), &m_data.SelectFlag(2), &m_data.SelectFlag(3),
                                &m_wTable,             &m_wLangmuirPlot,      &m_wIsothermPlot};
        short unused = 0;
        if (!ReadFlags(is, flags, 9) || !ReadI16(is, unused))
            return 0;
    } else {
        short unused = 0;
        // Shorter records have five flags and one word to skip. They carry no isotherm plot flag,
        // so that plot is switched off below.
        short* const flags[] = {&m_plot.SelectFlag(2), &m_plot.SelectFlag(3), &m_plot.SelectFlag(4), &m_wTable,
                                &m_wLangmuirPlot,      &unused};
        if (!ReadFlags(is, flags, 6))
            return 0;
        m_wIsothermPlot = 0;
    }
    CZVPoint points[4];
    // The two pairs of a shorter record still have to be read, or the table after them would be
    // read from the wrong position.
    for (int k = 0; k < (bFull ? 4 : 2); ++k)
        if (points[k].ReadData(is) == 0)
            return 0;
    if (bFull) {
        // Turns the pairs per axis back into minima and maxima, the reverse of the arrangement in
        // WriteData.
        m_plot.AxisLimits(0) = CZVPoint(points[0].x, points[1].x);
        m_plot.AxisLimits(1) = CZVPoint(points[0].y, points[1].y);
        m_data.AxisLimits(0) = CZVPoint(points[2].x, points[3].x);
        m_data.AxisLimits(1) = CZVPoint(points[2].y, points[3].y);
    } else {
        // Such a record's plot options are read past, not kept.
        m_plot.SetDefaults();
        m_data.SetDefaults();
    }
    // Version 1 has no table, so the object keeps the rows it already has. In a table that was
    // read, an absolute pressure of 0 in the first row marks all rows as relative: 0.05 becomes
    // 0.05 * 760 = 38 mmHg.
    if (version >= 2 && is.good()) {
        if (m_table.Read(is) == 0)
            return 0;
        // Older tables held relative pressures only.
        if (m_table.GetCount() > 0 && m_table.GetRow(0).GetValue(0) == 0.0)
            for (WORD i = 0; i < m_table.GetCount(); ++i)
                m_table.GetRow(i).GetValue(0) = m_table.GetRow(i).GetValue(1) * 760.0;
    }
    // Records before version 5 store neither range. They get these fixed ones, which differ from
    // the 0 to 760 of SetDefaults.
    if (version < 5) {
        m_range.Set(10.0, 500.0, 0);
        SetFitRange(0.0, 1000.0);
    } else {
        if (m_range.Read(is) == 0)
            return 0;
        m_range.Set(m_range.GetLow(), m_range.GetHigh(), 0);
        if (version == 5) {
            CPressureRange fit;
            if (fit.Read(is) == 0)
                return 0;
            SetFitRange(fit.GetLow(), fit.GetHigh());
        } else {
            double low = 0.0;
            double high = 0.0;
            if (!ReadDouble(is, low) || !ReadDouble(is, high))
                return 0;
            SetFitRange(low, high);
        }
    }
    if (version > 4 && !ReadU16(is, m_wInterpolate))
        return 0;
    return is.good() ? 1 : 0;
}

// ---- calculation ----------------------------------------------------------------------------------------

void CLangmuirReportType::ClearResults()
{
    // With Vm and K at 0, LangmuirQuantity gives 0 / (0 + 1) = 0, so a fitted curve computed from
    // cleared results is flat at zero.
    m_fit.Reset();
    m_dArea = 0.0;
    m_dAreaError = 0.0;
    m_dK = 0.0;
    m_dVm = 0.0;
}

const CLangmuirReportType& CLangmuirReportType::OwnSettings(const GAD& dataSet) const
{
    // A data set may carry its own Langmuir report, whose settings then take precedence. The cast
    // yields null for a null pointer or another type, and this report's settings apply.
    const auto* pOwn = dynamic_cast<const CLangmuirReportType*>(dataSet.GetReportType(RC_LANGMUIR));
    return pOwn != nullptr ? *pOwn : *this;
}

bool CLangmuirReportType::CoversInterpolationTable(const GAD& dataSet) const
{
    const WORD n = m_table.GetCount();
    const CPressureTable& rows = dataSet.GetPoints();
    if (n < 2 || rows.GetCount() == 0)
        return false;
    const double d0 = rows.GetRow(0).GetValue(0);
    // Written as a negated "greater than" so that a pressure that is not a number counts as not
    // covered.
    if (!(m_table.GetRow(0).GetValue(0) > d0 && m_table.GetRow(1).GetValue(0) > d0))
        return false;
    // n is at least 2 here, so the index cannot go below 0. With the six default rows the bound is
    // 190, and a later point at 200 mmHg is enough although the last row is 228.
    const double last = m_table.GetRow(static_cast<WORD>(n - 2)).GetValue(0);
    for (WORD i = 1; i < rows.GetCount(); ++i)
        if (rows.GetRow(i).GetValue(0) > last)
            return true;
    return false;
}

// Tests this object's own range, whereas CalculateSample tests the range of the settings that
// OwnSettings picks for the data set.
bool CLangmuirReportType::InFitRange(double p) const { return PressureWithin(m_dFitLow, p, m_dFitHigh); }

void CLangmuirReportType::Transform(double* transformed, const double* p, const double* q, std::size_t n)
{
    NNumVector::RunWidest([&]() HALDEN_VECTOR_LOOP {
        // __restrict promises the compiler that the output overlaps neither input, which lets it
        // vectorize the loop. Callers must not pass the same array for both.
        double* __restrict pOut = transformed;
        for (std::size_t i = 0; i < n; ++i)
            pOut[i] = PressureOverQuantity(p[i], q[i]);
    });
}

void CLangmuirReportType::FittedIsotherm(double* fitted, const double* p, std::size_t n, double dVm, double dK)
{
    NNumVector::RunWidest([&]() HALDEN_VECTOR_LOOP {
        double* __restrict pOut = fitted;
        // Local copies, so that the loop need not reload the captured values after each store to
        // the output.
        const double vm = dVm;
        const double k = dK;
        for (std::size_t i = 0; i < n; ++i)
            pOut[i] = LangmuirQuantity(p[i], vm, k);
    });
}

bool CLangmuirReportType::CalculateSample(const GAD& dataSet)
{
    ClearResults();
    // Every array is written whole below: sizes carried over from the last
    // pass spare the allocations.
    dataSet.GetPointsAndIsotherm(m_selectedP, m_selectedQ, m_isothermP, m_isothermQ, 0, *this);

    if (InterpolationActive()) {
        // A table that is too short is reported, but the calculation goes on with the measured
        // points; a table that is not covered ends it.
        if (m_table.GetCount() < 3) {
            AddError(CStr(kShortTable));
        } else if (!CoversInterpolationTable(dataSet)) {
            AddErrorRes(IDS_TABLE_NOT_COVERED);
            // m_transformed and m_fitted still hold the previous data set at this point. The
            // selected points stay, so their count no longer matches the emptied m_transformed.
            m_transformed.clear();
            m_isothermP.clear();
            m_isothermQ.clear();
            m_fitted.clear();
            return false;
        } else {
            // The measured points are set aside first because the selected arrays are about to be
            // overwritten with the table's pressures and their interpolated quantities. Everything
            // after this block, the getters included, then sees the table rows as the selected
            // points.
            std::vector<CZVPoint> measured(m_selectedP.size());
            for (std::size_t i = 0; i < measured.size(); ++i)
                measured[i] = CZVPoint(m_selectedP[i], m_selectedQ[i]);
            CPointInterpolator interpolator;
            interpolator.Build(measured, std::min(measured.size(), kInterpolationKnots), 0);
            m_selectedP.resize(m_table.GetCount());
            m_selectedQ.resize(m_table.GetCount());
            for (WORD i = 0; i < m_table.GetCount(); ++i) {
                const double p = m_table.GetRow(i).GetValue(0);
                m_selectedP[i] = p;
                m_selectedQ[i] = interpolator.Evaluate(p);
            }
        }
    }
    const std::size_t n = m_selectedP.size();
    // Only a message: with fewer than two points no fit is made below, the results stay 0 and the
    // method returns false.
    if (n < 2)
        AddErrorRes(IDS_TOO_FEW_POINTS);
    const CLangmuirReportType& own = OwnSettings(dataSet);
    const SPressureBounds fitRange(own.m_dFitLow, own.m_dFitHigh);
    m_transformed.resize(n);
    Transform(m_transformed.data(), m_selectedP.data(), m_selectedQ.data(), n);
    // The fit table: the transformed points inside the fit range
    // (InFitRange); the whole table when every point is.
    std::size_t fitted = 0;
    // Counted first, so that the usual arrays can go to the fit uncopied when no point lies
    // outside the range.
    for (std::size_t i = 0; i < n; ++i)
        fitted += fitRange.Contains(m_selectedP[i]) ? 1 : 0;
    const double* pFitX = m_selectedP.data();
    const double* pFitY = m_transformed.data();
    if (fitted < n) {
        m_fitX.resize(n);
        m_fitY.resize(n);
        std::size_t k = 0;
        for (std::size_t i = 0; i < n; ++i) {
            // Each point is written to slot k, and k moves on only if the point is in range, so
            // the next one overwrites a rejected one. For pressures 5, 50, 100, 900 and a range of
            // 10 to 500, slots 0 and 1 end up with 50 and 100; 900 lands in slot 2, beyond the
            // fitted count of 2. Rejected points are written too, which is why the arrays have n
            // elements.
            m_fitX[k] = m_selectedP[i];
            m_fitY[k] = m_transformed[i];
            k += fitRange.Contains(m_selectedP[i]) ? 1 : 0;
        }
        pFitX = m_fitX.data();
        pFitY = m_fitY.data();
    }
    // Taken before the fit, so that GetCrossSection answers for this data set even when the fit
    // fails.
    m_dSigma = dataSet.GetProperty(GAD::PROP_CROSS_SECTION);
    bool bUsable = false;
    if (fitted > 1) {
        // A line without slope or intercept has no capacity or constant:
        // the data set fails as a line through points of one pressure does.
        if (m_fit.Fit(pFitX, pFitY, fitted) == 0 || m_fit.m_bValid == 0 || m_fit.m_dSlope == 0.0 ||
            m_fit.m_dIntercept == 0.0) {
            AddErrorRes(IDS_FIT_FAILED);
            ClearResults();
            // Zeros in the length of the isotherm, so that the fitted array still matches the
            // pressures point for point.
            m_fitted.assign(m_isothermP.size(), 0.0);
            return false;
        }
        const double slope = m_fit.m_dSlope;
        // This is Vm times the area of one mole of molecules. A slope of 0.02 and an intercept of
        // 0.5 give Vm = 50 cm³/g and K = 1 / (50 * 0.5) = 0.04 per mmHg; a cross section of 0.162
        // nm² then gives about 217.6 m²/g.
        m_dArea = m_dSigma * kAvogadro / (kMolarVolumeArea * slope);
        // The area varies as 1/slope, so its relative error is taken as that of the slope: 2 % on
        // the slope is 2 % on the area.
        m_dAreaError = m_dArea * m_fit.m_dSlopeError / slope;
        m_dVm = 1.0 / slope;
        m_dK = 1.0 / (m_dVm * m_fit.m_dIntercept);
        bUsable = n > 1;
    }
    m_fitted.resize(m_isothermP.size());
    // Evaluated at every isotherm pressure, not just at the selected points.
    FittedIsotherm(m_fitted.data(), m_isothermP.data(), m_isothermP.size(), m_dVm, m_dK);
    return bUsable;
}

WORD CLangmuirReportType::DoPlotReport(GADList& dataSets, int nCount)
{
    return m_pass.Run(*this, dataSets, nCount, [this](const GAD& dataSet) { return CalculateSample(dataSet); });
}

void CLangmuirReportType::GetResults(std::vector<double>& values, int /*nDataSet*/)
{
    // Nothing is appended without a valid fit, so a caller has to check how many values arrived.
    // The order is area, K, Vm.
    if (m_fit.m_bValid == 0)
        return;
    values.push_back(m_dArea);
    values.push_back(m_dK);
    values.push_back(m_dVm);
}

bool CLangmuirReportType::PrintsOverlays() const
{
    return (m_wLangmuirPlot != 0 && m_plot.SelectFlag(4) != 0) || (m_wIsothermPlot != 0 && m_data.SelectFlag(4) != 0);
}

// ---- the concrete type ------------------------------------------------------------------------------------

CLangmuir::CLangmuir(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode, const SReportKindInfo& kind)
    : CLangmuirReportType(pManager, fileSpec, openMode, kind)
{
    AttachToFile();
}

// The settings come from the other report through the base class; the editing base starts afresh.
CLangmuir::CLangmuir(const CLangmuir& other, CCoordSubset* pOwner)
    : CLangmuirReportType(other, pOwner), CBexaEditReportType()
{
    AttachWithoutReading();
}

CLangmuir::~CLangmuir() = default;

std::unique_ptr<CReportTypeBase> CLangmuir::Clone(CCoordSubset* pOwner) const
{
    return std::make_unique<CLangmuir>(*this, pOwner);
}

bool CLangmuir::Edit(void* pParentWindow)
{
    // The hook pointers are null by default, so Edit answers false where no editor has been
    // registered.
    const auto pEdit = LangmuirEditors().pEdit;
    return pEdit != nullptr && pEdit(*this, pParentWindow);
}

bool CLangmuir::EditInteractive(void* pParentWindow, CReportType* /*pIsotherm*/, GADList* pDataSets, int /*nEditor*/)
{
    const auto pEdit = LangmuirEditors().pInteractive;
    return pEdit != nullptr && pDataSets != nullptr && pEdit(*this, pParentWindow, pDataSets);
}

// Reads the low limit at nOffset and the high one four bytes on. Two zeros mean no fixed limits:
// the flag becomes 1 and the stored limits stay untouched. The callers pair flag 2 with coordinate
// 0 (x) and flag 3 with coordinate 1 (y).
void CLangmuir::TakeOldAxis(const BYTE* pRecord, std::size_t nSize, std::size_t nOffset, int nFlag,
                                      int nCoord)
{
    double low = 0.0;
    double high = 0.0;
    ReadOldFloat(pRecord, nSize, nOffset, low);
    ReadOldFloat(pRecord, nSize, nOffset + 4, high);
    if (low != 0.0 || high != 0.0) {
        m_plot.SelectFlag(nFlag) = 0;
        m_plot.AxisLimits(0).Coord(nCoord) = low;
        m_plot.AxisLimits(1).Coord(nCoord) = high;
    } else {
        m_plot.SelectFlag(nFlag) = 1;
    }
}

void CLangmuir::FinishOldImport()
{
    m_plot.SelectFlag(4) = 0;
    m_wIsothermPlot = 0;
    m_data.SelectFlag(2) = 1;
    m_data.SelectFlag(3) = 1;
    m_data.SelectFlag(4) = 0;
    m_data.AxisLimits(0) = CZVPoint(0.0, 0.0);
    m_data.AxisLimits(1) = CZVPoint(1000.0, 1000.0);
    // The same fit range that ReadData gives to records before version 5.
    SetFitRange(0.0, 1000.0);
}

void CLangmuir::ImportOldSettings1(CStr& /*notes*/, const BYTE* pRecord, std::size_t nSize)
{
    WORD plot = 0;
    // When the word cannot be read, the method returns before any setting has changed.
    if (!ReadOldWord(pRecord, nSize, 8468, plot))
        return;
    m_wTable = 1;
    m_wLangmuirPlot = plot != 0 ? 1 : 0;
    m_plot.SelectFlag(2) = 1;
    m_plot.SelectFlag(3) = 1;
    FinishOldImport();
}

void CLangmuir::ImportOldSettings2(const BYTE* pRecord, std::size_t nSize)
{
    // The y axis is read as two four-byte floats at 100 and 104, so byte 107 is the last one
    // needed and the record must have at least 108.
    if (pRecord == nullptr || nSize <= 107)
        return;
    m_wTable = pRecord[88] != 0 ? 1 : 0;
    m_wLangmuirPlot = pRecord[90] != 0 ? 1 : 0;
    TakeOldAxis(pRecord, nSize, 92, 2, 0);
    TakeOldAxis(pRecord, nSize, 100, 3, 1);
    FinishOldImport();
}

void CLangmuir::ImportOldSettings3(CStr& /*notes*/, const BYTE* pRecord, std::size_t nSize, int /*nArgument*/)
{
    // Here the last float occupies bytes 84 to 87, so at least 88 bytes are needed.
    if (pRecord == nullptr || nSize <= 87)
        return;
    m_wTable = pRecord[70] != 0 ? 1 : 0;
    m_wLangmuirPlot = pRecord[71] != 0 ? 1 : 0;
    TakeOldAxis(pRecord, nSize, 72, 2, 0);
    TakeOldAxis(pRecord, nSize, 80, 3, 1);
    FinishOldImport();
}

std::unique_ptr<CReportTypeBase> CreateLangmuirReportType(CFileManager* pManager, const CFileSpec& fileSpec,
                                                          LONG openMode, const SReportKindInfo& kind)
{
    return std::make_unique<CLangmuir>(pManager, fileSpec, openMode, kind);
}
