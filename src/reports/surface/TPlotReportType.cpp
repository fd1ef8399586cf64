/*
 * Keeps the settings of the t-plot report, reads and writes them as a versioned record, and splits
 * a sample's surface into external and micropore area by a straight-line fit of adsorbed quantity
 * against thickness. DoPlotReport gets the total area first, then FitSample turns each data set's
 * pressures into thicknesses, selects the points in the fit range and fits them. The outcome stays
 * in m_aResults, which validation, printing and the charts read, so a calculation must come before
 * them. The concrete type TPlot adds cloning, editing and the import of older setting layouts.
 */
#include "reports/surface/TPlotReportType.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>

#include "core/BinaryIO.h"
#include "core/EditorRegistry.h"
#include "reports/framework/ReportOptions.h"
#include "reports/framework/SummaryMarkers.h"
#include "reports/framework/SurfaceAreaSource.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/surface/LangmuirReportType.h"
#include "reports/surface/SurfacePrintSupport.h"

using namespace NBinaryIO;

namespace {

// The hooks are looked up at each call, so editors registered after this report was created are
// still found.
STPlotEditorHooks TPlotEditors()
{
    return GetEditors<STPlotEditorHooks>(ReportKindEditors(RC_TPLOT));
}

constexpr double kDefaultRangeLow = 0.05;
constexpr double kDefaultRangeHigh = 0.7;
constexpr double kDefaultEnteredArea = 1.0;
// The 10-byte flag block of records before version 3.
constexpr std::size_t kOldFlagBlock = 10;

// One entry has no text: GetEquationName answers the user-defined table's own name before it gets
// to this array. The array is indexed by the selector, so its order must follow the equation
// kinds.
constexpr UINT kEquationNameIds[Equation::kKindCount] = {6044, 6043, 6050, 6051, 0, 6053};
constexpr UINT kAreaSourceNameIds[3] = {6762, 6763, 6764};

// Equation records copy through their bytes, so that every stored field
// (the name and the points of the user-defined table too) is taken.
void CopyByRecord(CDataContainer& target, const CDataContainer& source)
{
    // Write is not a const method, hence the cast. If it fails, the target is not read into and
    // keeps what it held.
    std::stringstream bytes;
    if (const_cast<CDataContainer&>(source).Write(bytes) != 0)
        target.Read(bytes);
}

} // namespace

// ---- construction -------------------------------------------------------------------------------------

CTPlotReportType::CTPlotReportType(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode,
                                   const SReportKindInfo& kind)
    : CReportType(pManager, fileSpec, openMode, kind.nOptionKey, RC_TPLOT, kind.nNameId, kind.nTitleId,
                  kind.nStoredFlag)
{
    CTPlotReportType::SetDefaults();
}

// Settings are copied, calculated results are not: a copy has to be calculated before its results
// are used.
CTPlotReportType::CTPlotReportType(const CTPlotReportType& other, CCoordSubset* pOwner)
    : CReportType(other, pOwner),
      m_nSelector(other.m_nSelector),
      m_aParams(other.m_aParams),
      m_wTable(other.m_wTable),
      m_wPlot(other.m_wPlot),
      m_nAreaSource(other.m_nAreaSource),
      m_dEnteredArea(other.m_dEnteredArea)
{
    CopyByRecord(m_Halsey, other.m_Halsey);
    CopyByRecord(m_Harkins, other.m_Harkins);
    CopyByRecord(m_Carbon, other.m_Carbon);
    CopyByRecord(m_Broekhoff, other.m_Broekhoff);
    CopyByRecord(m_User, other.m_User);
    CopyByRecord(m_KJS, other.m_KJS);
    m_plot.CopyFrom(other.m_plot);
}

CTPlotReportType::~CTPlotReportType() = default;

// ---- record ---------------------------------------------------------------------------------------------

void CTPlotReportType::SetDefaults()
{
    CReportType::SetDefaults();
    m_nSelector = Equation::HARKINS_JURA;
    // Resets the constants of each equation kind, not just the selected one, so a later change of
    // selector starts from defaults too.
    for (int i = 0; i < Equation::kKindCount; ++i)
        GetEquation(i).SetDefaults();
    // In order: the low and high thickness of the fit range and the surface area correction
    // factor.
    m_aParams = {3.5, 5.0, 1.0};
    m_wTable = 1;
    m_wPlot = 1;
    m_plot.SetDefaults();
    m_nAreaSource = TPLOT_AREA_BET;
    m_dEnteredArea = kDefaultEnteredArea;
    m_range.SetDefaults();
    m_range.SetLow(kDefaultRangeLow);
    m_range.SetHigh(kDefaultRangeHigh);
}

DWORD CTPlotReportType::GetSize() const
{
    // The sum must match WriteData field for field: 2 for the selector, 24 for three doubles, 4
    // for the two output words, then 2 and 8 for the area source and the entered area. The rest is
    // asked from the members themselves.
    return CReportTypeBase::GetSize() + 2 + m_Halsey.GetSize() + m_Harkins.GetSize() + m_plot.GetSize() + 24 + 4 +
           m_Carbon.GetSize() + m_range.GetSize() + m_Broekhoff.GetSize() + m_User.GetSize() + m_KJS.GetSize() + 2 +
           8;
}

WORD CTPlotReportType::WriteData(std::ostream& os)
{
    // The order of these writes is the record format. ReadData takes the fields in the same order,
    // so a field moved here would make stored records unreadable.
    if (CReportTypeBase::WriteData(os) == 0 || !WriteU16(os, m_nSelector))
        return 0;
    if (m_Halsey.Write(os) == 0 || m_Harkins.Write(os) == 0 || m_plot.Write(os) == 0)
        return 0;
    for (double d : m_aParams)
        if (!WriteDouble(os, d))
            return 0;
    if (!WriteU16(os, m_wTable) || !WriteU16(os, m_wPlot))
        return 0;
    if (m_Carbon.Write(os) == 0 || m_range.Write(os) == 0 || m_Broekhoff.Write(os) == 0 || m_User.Write(os) == 0 ||
        m_KJS.Write(os) == 0)
        return 0;
    return WriteU16(os, m_nAreaSource) && WriteDouble(os, m_dEnteredArea) ? 1 : 0;
}

bool CTPlotReportType::ReadEquation(std::istream& is, Equation& eq)
{
    // An equation record with the version byte 0 holds no data: its
    // defaults are right and the stream goes on.
    return eq.Read(is) != 0 || eq.GetVersion() == 0;
}

// The version decides which fields the stream holds. Below 2 there is no carbon-black equation and
// no pressure range. Below 3 a 10-byte block stands for the two output words, and the record ends
// before the Broekhoff equation. Version 3 lacks only the KJS equation. Fields that are absent get
// defaults, so that old values in the object do not survive a read.
WORD CTPlotReportType::ReadData(std::istream& is)
{
    const BYTE v = GetVersion();
    if (CReportTypeBase::ReadData(is) == 0 || !ReadU16(is, m_nSelector))
        return 0;
    if (!ReadEquation(is, m_Halsey) || !ReadEquation(is, m_Harkins) || m_plot.Read(is) == 0)
        return 0;
    for (double& d : m_aParams)
        if (!ReadDouble(is, d))
            return 0;
    // The words are stored low byte first: bytes 0 and 1 are the table flag, 2 and 3 the plot
    // flag, 6 and 7 the summary flag. The remaining four bytes are read just to bring the stream
    // to the next field.
    if (v < 3) {
        BYTE block[kOldFlagBlock] = {};
        if (!is.read(reinterpret_cast<char*>(block), sizeof block))
            return 0;
        m_wTable = static_cast<WORD>(block[0] | (block[1] << 8));
        m_wPlot = static_cast<WORD>(block[2] | (block[3] << 8));
        const WORD summary = static_cast<WORD>(block[6] | (block[7] << 8));
        SetSummaryRecordFlag(ESummarySource::TPlot, summary != 0);
    } else if (!ReadU16(is, m_wTable) || !ReadU16(is, m_wPlot)) {
        return 0;
    }
    if (v < 2) {
        m_Carbon.SetDefaults();
        m_range.SetDefaults();
    } else if (!ReadEquation(is, m_Carbon) || m_range.Read(is) == 0) {
        return 0;
    }
    if (v < 3) {
        m_Broekhoff.SetDefaults();
        m_User.SetDefaults();
        m_KJS.SetDefaults();
        m_nAreaSource = TPLOT_AREA_BET;
        m_dEnteredArea = kDefaultEnteredArea;
        return is.good() ? 1 : 0;
    }
    if (!ReadEquation(is, m_Broekhoff) || !ReadEquation(is, m_User))
        return 0;
    // This equation lies between the user-defined table and the area source. Reading it from a
    // version 3 record would consume the area fields.
    if (v >= 4) {
        if (!ReadEquation(is, m_KJS))
            return 0;
    } else {
        m_KJS.SetDefaults();
    }
    if (!ReadU16(is, m_nAreaSource) || !ReadDouble(is, m_dEnteredArea))
        return 0;
    return is.good() ? 1 : 0;
}

// ---- settings -----------------------------------------------------------------------------------------------

double* CTPlotReportType::GetParameter(int i)
{
    // Gives the address of the stored value, so a caller can change the setting through it; an
    // index outside the three values gives null.
    return i >= 0 && i < static_cast<int>(m_aParams.size()) ? &m_aParams[static_cast<std::size_t>(i)] : nullptr;
}

Equation& CTPlotReportType::GetEquation(int i)
{
    switch (i) {
    case Equation::HARKINS_JURA:
        return m_Harkins;
    case Equation::CARBON_BLACK:
        return m_Carbon;
    case Equation::BROEKHOFF_DE_BOER:
        return m_Broekhoff;
    case Equation::USER_DEFINED:
        return m_User;
    case Equation::KRUK_JARONIEC_SAYARI:
        return m_KJS;
    // An unknown selector, as a damaged record might hold, is answered with Halsey, so callers
    // always get an equation.
    default:
        return m_Halsey;
    }
}

Equation& CTPlotReportType::GetThicknessEquation() { return GetEquation(m_nSelector); }

bool CTPlotReportType::ThicknessSpan(double& dLow, double& dHigh)
{
    // Samples the equation at 0.001, 0.002 and so on, and keeps the first and last pressure with a
    // usable thickness. Gaps between those two are not noticed. If no sample is usable, the result
    // is false and the caller's variables stay as they were.
    Equation& eq = GetThicknessEquation();
    // The equation gives -1 where no thickness exists.
    constexpr int kSteps = 1000;
    bool bFound = false;
    for (int k = 1; k <= kSteps; ++k) {
        // The last sample stops just short of 1, where an equation such as Halsey's divides by the
        // logarithm of 1, which is 0.
        const double x = k < kSteps ? static_cast<double>(k) / kSteps : 1.0 - 1e-6;
        const double t = eq.GetThickness(x);
        if (!std::isfinite(t) || t < 0.0)
            continue;
        if (!bFound)
            dLow = x;
        dHigh = x;
        bFound = true;
    }
    return bFound;
}

double CTPlotReportType::PressureAtThickness(double t)
{
    // Inverts the equation by bisection, which relies on the thickness rising with pressure. A
    // thickness outside the span gives the nearer end of it; an equation with no usable thickness
    // gives 0.
    double lo = 0.0;
    double hi = 0.0;
    if (!ThicknessSpan(lo, hi))
        return 0.0;
    Equation& eq = GetThicknessEquation();
    if (t <= eq.GetThickness(lo))
        return lo;
    if (t >= eq.GetThickness(hi))
        return hi;
    // Sixty halvings of a span shorter than 1 leave less than 1e-18, finer than a double resolves
    // near the middle of the range.
    for (int i = 0; i < 60; ++i) {
        const double mid = 0.5 * (lo + hi);
        const double v = eq.GetThickness(mid);
        // A midpoint without a finite thickness counts as too low, so the search moves towards
        // higher pressure.
        if (std::isfinite(v) && v >= t)
            hi = mid;
        else
            lo = mid;
    }
    return 0.5 * (lo + hi);
}

double CTPlotReportType::ThicknessAtPressure(double p)
{
    const double t = GetThicknessEquation().GetThickness(p);
    if (std::isfinite(t) && t >= 0.0)
        return t;
    double lo = 0.0;
    double hi = 0.0;
    if (!ThicknessSpan(lo, hi))
        return 0.0;
    // Reached when the equation has no thickness at p. The nearest end of the span is used: 1.2 is
    // evaluated at 0.999999 if the span goes up to there.
    return GetThicknessEquation().GetThickness(std::clamp(p, lo, hi));
}

CStr CTPlotReportType::GetEquationName() const
{
    // Tested before the array is indexed, since the selector may come from a stored record.
    if (m_nSelector >= Equation::kKindCount)
        return CStr();
    if (m_nSelector == Equation::USER_DEFINED)
        return m_User.GetName();
    return CStr(kEquationNameIds[m_nSelector]);
}

CStr CTPlotReportType::GetTotalAreaSourceName() const
{
    return m_nAreaSource < 3 ? CStr(kAreaSourceNameIds[m_nAreaSource]) : CStr();
}

void CTPlotReportType::OnLegacySelect(BYTE bSelected) { SetSummarySelected(ESummarySource::TPlot, bSelected != 0); }

int CTPlotReportType::GetSubReportCount() const
{
    // Must count the same pages that GetSubReportTitle and PrintReport step through. m_bErrorPage
    // is set during calculation, so the count can change after a run.
    return (m_bErrorPage != 0 ? 1 : 0) + (m_wTable != 0 ? 1 : 0) + (m_wPlot != 0 ? 1 : 0);
}

void CTPlotReportType::GetResults(std::vector<double>& values, int nDataSet)
{
    if (nDataSet < 0 || nDataSet >= kDataSets)
        return;
    // Appends external area, then micropore volume, behind whatever the vector already holds. A
    // data-set index out of range adds nothing.
    const STPlotResult& r = m_aResults[static_cast<std::size_t>(nDataSet)];
    values.push_back(r.dExternalArea);
    values.push_back(r.dMicroVolume);
}

// ---- calculation ----------------------------------------------------------------------------------------------

CTPlotReportType& CTPlotReportType::OwnSettings(const GAD& dataSet)
{
    // A data set whose file has no t-plot report, or one of another type, is handled with the
    // settings of this report.
    auto* pOwn = dynamic_cast<CTPlotReportType*>(dataSet.GetReportType(RC_TPLOT));
    return pOwn != nullptr ? *pOwn : *this;
}

double CTPlotReportType::GetTotalSurfaceArea(GADList& dataSets)
{
    // An entered area needs no data set. For the other sources any missing link on the way to the
    // source report gives 0, which DoPlotReport turns into an error message.
    if (m_nAreaSource == TPLOT_AREA_ENTERED)
        return m_dEnteredArea;
    const GAD* pSet = dataSets.GetCount() > 0 ? dataSets.GetAt(0) : nullptr;
    IReportSample* pSample = pSet != nullptr ? pSet->GetSample() : nullptr;
    CReportOptionsBase* pOptions = pSample != nullptr ? pSample->GetReportOptions() : nullptr;
    if (pOptions == nullptr)
        return 0.0;
    CReportListBase& list = pOptions->GetReportList();
    if (m_nAreaSource == TPLOT_AREA_BET) {
        CReportTypeBase* pType = list.FindByCode(RC_BET);
        auto* pSource = dynamic_cast<IBETSurfaceArea*>(pType);
        return pSource != nullptr ? pSource->GetResultValue(dataSets, 0) : 0.0;
    }
    // The Langmuir type answers the area of the data set it calculated
    // last: it is given data set 0 alone.
    CReportTypeBase* pType = list.FindByCode(RC_LANGMUIR);
    // Two views of one object are needed: CReportType to run the calculation and
    // ILangmuirSurfaceArea to read the area afterwards.
    auto* pLangmuir = dynamic_cast<ILangmuirSurfaceArea*>(pType);
    auto* pReport = dynamic_cast<CReportType*>(pType);
    if (pLangmuir == nullptr || pReport == nullptr)
        return 0.0;
    (void)pReport->CalculateSets(dataSets, 1);
    return pLangmuir->GetSurfaceArea().GetValue();
}

void CTPlotReportType::ComputeThicknesses(STPlotResult& result)
{
    Equation& eq = GetThicknessEquation();
    const std::size_t n = result.points.GetCount();
    // Sized to the points, so that index i means the same point in both arrays; the selection, the
    // data table and the plot rely on this.
    result.thicknesses.resize(n);
    std::vector<double> pressures(n);
    std::size_t i = 0;
    for (const CZVPoint& point : result.points)
        pressures[i++] = point.x;
    eq.GetThicknesses(pressures.data(), result.thicknesses.data(), n);
}

bool CTPlotReportType::SelectFitPoints(std::vector<CZVPoint>& fit, STPlotResult& result) const
{
    result.nUsed = 0;
    fit.clear();
    const std::size_t n = result.points.GetCount();
    result.fitFlags.assign(n, 0);
    fit.reserve(n);
    for (std::size_t i = 0; i < n && i < result.thicknesses.size(); ++i) {
        const double t = result.thicknesses[i];
        const double q = result.points.GetAt(static_cast<WORD>(i)).y;
        // Negative quantities are kept out of the fit even when their thickness is in range. With
        // a range of 3.5 to 5.0, thicknesses 3.2, 3.6, 4.4 and 5.2 with positive quantities give
        // flags 0, 1, 1, 0 and nUsed 2, just enough for a line.
        if (InFitRange(t) && q >= 0.0) {
            fit.emplace_back(t, q);
            result.fitFlags[i] = 1;
            ++result.nUsed;
        }
    }
    return fit.size() > 1;
}

void CTPlotReportType::ResetResult(STPlotResult& result)
{
    // The total area is left alone, because DoPlotReport sets it before the fits. The points and
    // thicknesses stay as well, so the plot can still show the data.
    result.dSlope = result.dSlopeError = result.dIntercept = result.dInterceptError = result.dCorrelation = 0.0;
    result.dMicroVolume = result.dMicroVolumeError = 0.0;
    result.dMicroArea = 0.0;
    result.dExternalArea = result.dExternalAreaError = 0.0;
    result.valid = 0;
    result.nUsed = 0;
}

bool CTPlotReportType::FitSample(const GAD& dataSet, STPlotResult& result)
{
    CTPlotReportType& own = OwnSettings(dataSet);
    // The data set's own settings choose points, equation and fit range, while the result goes
    // into the record handed in by this report.
    dataSet.GetPoints(result.points, 1, own);
    if (result.points.GetCount() < 2) {
        result.nUsed = 0;
        AddErrorRes(IDS_TOO_FEW_POINTS);
        return false;
    }
    own.ComputeThicknesses(result);
    std::vector<CZVPoint> fit;
    CLineFit line;
    // Two points of one thickness give no line: the data set fails as one
    // with too few points does, rather than showing an area of 0.
    if (!own.SelectFitPoints(fit, result) || line.Fit(fit) == 0 || line.m_bValid == 0) {
        AddErrorRes(IDS_TOO_FEW_FIT_POINTS);
        ResetResult(result);
        return false;
    }
    result.dSlope = line.m_dSlope;
    result.dSlopeError = line.m_dSlopeError;
    result.dIntercept = line.m_dIntercept;
    result.dInterceptError = line.m_dInterceptError;
    result.dCorrelation = line.m_dCorrelation;
    const double d = dataSet.GetProperty(GAD::PROP_DENSITY_CONVERSION);
    const double f = m_aParams[2];
    // With f at 1 the scale is d times 10000: a slope of 2 and a d of 0.0015 give an external area
    // of 30. A correction factor of 2 halves that to 15.
    const double scale = d * 1e10 / (f * 1e6);
    result.dExternalArea = result.dSlope * scale;
    result.dExternalAreaError = result.dSlopeError * scale;
    // The micropore area is what the external area leaves of the total, so it turns negative when
    // the line is too steep for that total. ValidationFailed and MicroporeAreaHidden look for
    // this.
    result.dMicroArea = result.dTotalArea - result.dExternalArea;
    // The intercept is the quantity at thickness 0, converted to a volume: 10 with a d of 0.0015
    // gives 0.015.
    result.dMicroVolume = result.dIntercept * d;
    result.dMicroVolumeError = result.dInterceptError * d;
    result.valid = 1;
    return true;
}

WORD CTPlotReportType::DoPlotReport(GADList& dataSets, int nCount)
{
    // An empty list means the framework began a new run: its error page
    // shows each data set's head again.
    if (GetErrorList().GetErrors().empty()) {
        m_Heads.Forget();
        m_strSuccessHead.Empty();
    }
    // Three limits apply: the count asked for, the sets present and the kDataSets limit on stored
    // results.
    const int n = std::min({nCount, static_cast<int>(dataSets.GetCount()), kDataSets});
    if (n <= 0 || dataSets.GetAt(0) == nullptr) {
        ReportNoData();
        return 0;
    }
    m_bErrorPage = 0;
    // Must come before the loop, as FitSample subtracts the external area from it.
    m_aResults[0].dTotalArea = GetTotalSurfaceArea(dataSets);
    if (!(m_aResults[0].dTotalArea > 0.0)) {
        // A missing total area does not stop the run. It brings up the error page, while the fit
        // still gives external area and micropore volume.
        AddErrorRes(m_nAreaSource == TPLOT_AREA_BET ? IDS_NO_BET_AREA : IDS_NO_TOTAL_AREA);
        m_bErrorPage = 1;
    }
    for (int j = 0; j < n; ++j) {
        const GAD* pSet = dataSets.GetAt(static_cast<WORD>(j));
        if (pSet == nullptr)
            continue;
        // The data set's head is entered before the fit, so that messages from FitSample follow
        // the head they belong to.
        m_Heads.Add(*this, j, *pSet);
        if (FitSample(*pSet, m_aResults[static_cast<std::size_t>(j)])) {
            const CStr note(IDS_USABLE_NOTE);
            // The remembered text keeps the note from being repeated for each data set that fits;
            // an empty error list at the next run clears it.
            if (note != m_strSuccessHead) {
                AddError(note);
                m_strSuccessHead = note;
            }
        } else {
            m_bErrorPage = 1;
            // The tables and the main curve show data set 0, so its failure ends the run. A failed
            // overlay just adds the error page, and the sets after it are still fitted.
            if (j == 0)
                return 0;
        }
    }
    return 1;
}

// ---- validation ------------------------------------------------------------------------------------------------

bool CTPlotReportType::ValidationFailed() const
{
    // A value of exactly 0 passes; one negative value is enough to fail.
    return GetExternalSurfaceArea().GetValue() < 0.0 || GetMicroporeArea().GetValue() < 0.0 ||
           GetMicroporeVolume().GetValue() < 0.0;
}

bool CTPlotReportType::HasParameterRows(const GADList& dataSets) const
{
    // The answer depends on results, so this const check has to run the calculation first; the
    // casts are there because Calculate changes the report.
    auto& self = const_cast<CTPlotReportType&>(*this);
    self.Calculate(const_cast<GADList&>(dataSets));
    return ValidationFailed();
}

CReportDataItemBase* CTPlotReportType::PrintParameterTable(CReportTypeData& page, CReportModel& model,
                                                           GADList& dataSets, CReportDataItemBase* pAfter)
{
    CReportDataItemBase* pItem = PrintNotGenerated(dataSets, page, pAfter);
    // A changed end of the chain means that PrintNotGenerated has printed its own item, and the
    // check table is then left out.
    if (pItem != pAfter)
        return pItem;
    CReportParamTable table(&page, pAfter, GetTitle(), NSurfacePrint::kLeft, NSurfacePrint::kRight, model);
    const double values[3] = {GetExternalSurfaceArea().GetValue(), GetMicroporeArea().GetValue(),
                              GetMicroporeVolume().GetValue()};
    const UINT labels[3] = {IDS_EXTERNAL_AREA, IDS_MICROPORE_AREA, IDS_MICROPORE_VOLUME};
    for (int i = 0; i < 3; ++i) {
        // The same limit as in ValidationFailed, applied value by value, so the table shows which
        // of the three caused the failure.
        const bool bFailed = values[i] < 0.0;
        table.AddRowAndNote(CStr(labels[i]), CStr(bFailed ? IDS_CHECK_FAILED : kCheckPassedId),
                            bFailed ? CStr(IDS_CHECK_FAILED_NOTE) : CStr());
    }
    table.AddBlankRow();
    return &table.GetTableData();
}

// ---- the concrete type ------------------------------------------------------------------------------------------

TPlot::TPlot(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode, const SReportKindInfo& kind)
    : CTPlotReportType(pManager, fileSpec, openMode, kind)
{
    AttachToFile();
}

TPlot::TPlot(const TPlot& other, CCoordSubset* pOwner) : CTPlotReportType(other, pOwner), CBexaEditReportType()
{
    // The settings were already taken from the other report, so the copy is attached without a
    // read that would replace them.
    AttachWithoutReading();
}

TPlot::~TPlot() = default;

std::unique_ptr<CReportTypeBase> TPlot::Clone(CCoordSubset* pOwner) const
{
    return std::make_unique<TPlot>(*this, pOwner);
}

bool TPlot::Edit(void* pParentWindow)
{
    const auto pEdit = TPlotEditors().pEdit;
    // With no editor registered the hook is null, and the result is false, as if nothing had been
    // edited.
    return pEdit != nullptr && pEdit(*this, pParentWindow);
}

bool TPlot::EditInteractive(void* pParentWindow, CReportType* /*pIsotherm*/, GADList* pDataSets, int /*nEditor*/)
{
    const auto pEdit = TPlotEditors().pInteractive;
    return pEdit != nullptr && pDataSets != nullptr && pEdit(*this, pParentWindow, pDataSets);
}

void CTPlotReportType::FinishOldImport()
{
    // The old layouts hold no values for these settings, so they are reset; otherwise an import
    // would leave earlier choices in place.
    m_Broekhoff.SetDefaults();
    m_User.SetDefaults();
    m_nAreaSource = TPLOT_AREA_BET;
    m_dEnteredArea = kDefaultEnteredArea;
}

// Reads three constants into an equation. A negative offset means that the value at its absolute
// offset is stored with the opposite sign: -8314 reads at 8314 and negates. The constants are
// stored only after all three were read, so a short record leaves the equation unchanged.
bool TPlot::TakeConstants(const BYTE* pRecord, std::size_t nSize, Equation& eq, const std::array<long, 3>& offsets)
{
    double c[3] = {};
    for (int i = 0; i < 3; ++i) {
        const long offset = offsets[static_cast<std::size_t>(i)];
        if (!ReadOldFloat(pRecord, nSize, static_cast<std::size_t>(offset < 0 ? -offset : offset), c[i]))
            return false;
        if (offset < 0)
            c[i] = -c[i];
    }
    for (int i = 0; i < 3; ++i)
        *eq.Coefficient(i) = c[i];
    return true;
}

void TPlot::ImportOldSettings1(CStr& /*notes*/, const BYTE* pRecord, std::size_t nSize)
{
    constexpr long kBlock = 8286;
    constexpr std::size_t kPlotWord = 8470;
    WORD plot = 0;
    BYTE kind = 0;
    double low = 0.0;
    double high = 0.0;
    double f = 0.0;
    // A record too short for the highest offset changes nothing.
    if (pRecord == nullptr || !ReadOldWord(pRecord, nSize, kPlotWord, plot) ||
        !ReadOldByte(pRecord, nSize, kBlock + 22, kind) || !ReadOldFloat(pRecord, nSize, kBlock + 36, low) ||
        !ReadOldFloat(pRecord, nSize, kBlock + 40, high) || !ReadOldFloat(pRecord, nSize, kBlock + 44, f))
        return;
    switch (kind) {
    case 0:
        m_nSelector = Equation::HARKINS_JURA;
        TakeConstants(pRecord, nSize, m_Harkins, {kBlock + 24, kBlock + 28, kBlock + 32});
        break;
    case 1:
        m_nSelector = Equation::HALSEY;
        // The first two constants come in the opposite order for Halsey, and the first of them
        // changes sign.
        TakeConstants(pRecord, nSize, m_Halsey, {-(kBlock + 28), kBlock + 24, kBlock + 32});
        break;
    case 2:
        m_nSelector = Equation::CARBON_BLACK;
        TakeConstants(pRecord, nSize, m_Carbon, {kBlock + 24, kBlock + 28, kBlock + 32});
        break;
    // An unknown kind keeps the current selector and constants, while the settings below are still
    // imported.
    default:
        break;
    }
    m_wTable = 1;
    m_wPlot = plot != 0 ? 1 : 0;
    SetFitRange(low, high);
    m_aParams[2] = f;
    // This import takes no axis limits from the record, so both axes are set to automatic scaling.
    m_plot.SelectFlag(2) = 1;
    m_plot.SelectFlag(3) = 1;
    FinishOldImport();
}

void TPlot::ImportOldSettings2(const BYTE* pRecord, std::size_t nSize)
{
    constexpr long kBlock = 110;
    constexpr std::size_t kPlotBlock = 20;
    // Asks for at least 156 bytes, which covers every offset read below; that is why the results
    // of the reads are not tested.
    if (pRecord == nullptr || nSize < kBlock + 26 + kPlotBlock)
        return;
    m_nSelector = pRecord[kBlock] == 1 ? Equation::HARKINS_JURA : Equation::HALSEY;
    // The selector has to be set first, because GetThicknessEquation picks the target by it.
    TakeConstants(pRecord, nSize, GetThicknessEquation(), {kBlock + 1, kBlock + 5, kBlock + 9});
    m_wTable = pRecord[kBlock + 21] != 0 ? 1 : 0;
    m_wPlot = pRecord[kBlock + 26] != 0 ? 1 : 0;
    double low = 0.0;
    double high = 0.0;
    double f = 0.0;
    ReadOldFloat(pRecord, nSize, kBlock + 13, low);
    ReadOldFloat(pRecord, nSize, kBlock + 17, high);
    ReadOldFloat(pRecord, nSize, kBlock + 22, f);
    SetFitRange(low, high);
    m_aParams[2] = f;
    SOldPlotOptions old;
    // The options block starts at the same byte that was just read as the plot flag. If it cannot
    // be decoded, the current plot options stay.
    if (old.FromBlock(pRecord + kBlock + 26, kPlotBlock))
        m_plot.ImportOldOptions(old);
    FinishOldImport();
}

void TPlot::ImportOldSettings3(CStr& /*notes*/, const BYTE* pRecord, std::size_t nSize, int /*nArgument*/)
{
    constexpr std::size_t kAxes = 116;
    // The four axis values at 116, 120, 124 and 128 end at byte 132, the highest position read
    // here.
    if (pRecord == nullptr || nSize < kAxes + 16)
        return;
    if (pRecord[88] == 1) {
        m_nSelector = Equation::HARKINS_JURA;
        TakeConstants(pRecord, nSize, m_Harkins, {89, 93, 97});
    } else {
        m_nSelector = Equation::HALSEY;
        // Here too Halsey's first two constants are swapped, but without a change of sign.
        TakeConstants(pRecord, nSize, m_Halsey, {93, 89, 97});
    }
    m_wTable = pRecord[102] != 0 ? 1 : 0;
    m_wPlot = pRecord[115] != 0 ? 1 : 0;
    double low = 0.0;
    double high = 0.0;
    double f = 0.0;
    ReadOldFloat(pRecord, nSize, 107, low);
    ReadOldFloat(pRecord, nSize, 111, high);
    ReadOldFloat(pRecord, nSize, 103, f);
    SetFitRange(low, high);
    m_aParams[2] = f;
    double axis[4] = {};
    for (std::size_t k = 0; k < 4; ++k)
        ReadOldFloat(pRecord, nSize, kAxes + 4 * k, axis[k]);
    for (int a = 0; a < 2; ++a) {
        const double lo = axis[2 * a];
        const double hi = axis[2 * a + 1];
        // The values are x low, x high, y low and y high. A pair of zeros means automatic scaling:
        // 0, 0, 0, 200 gives an automatic x axis and a y axis fixed from 0 to 200.
        if (lo == 0.0 && hi == 0.0) {
            m_plot.SelectFlag(2 + a) = 1;
        } else {
            m_plot.SelectFlag(2 + a) = 0;
            m_plot.AxisLimits(0).Coord(a) = lo;
            m_plot.AxisLimits(1).Coord(a) = hi;
        }
    }
    FinishOldImport();
}

std::unique_ptr<CReportTypeBase> CreateTPlotReportType(CFileManager* pManager, const CFileSpec& fileSpec,
                                                       LONG openMode, const SReportKindInfo& kind)
{
    return std::make_unique<TPlot>(pManager, fileSpec, openMode, kind);
}
