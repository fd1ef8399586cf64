/*
 * Keeps the Temkin settings, stores them as a versioned block, and fits quantity against ln p to
 * get the heat result and the binding constant. A calculation fills m_points, then FitTemkin
 * derives m_transformed, m_sources, m_fit, the four result values and m_fitted, which the printing
 * code reads. Settings and results are held in mmHg-based and internal units; conversion to the
 * active units takes place inside the fit, so the results belong to the units active at that
 * moment. The concrete class adds cloning, the editor and the import of older records.
 */
#include "reports/surface/TemkinReportType.h"
#include "reports/surface/SurfaceEditorHooks.h"

#include <cmath>
#include <istream>
#include <ostream>

#include "analysiscond/AnalysisCondValues.h"
#include "core/BinaryIO.h"
#include "core/HeatOfAdsorptionValues.h"
#include "core/UnitTables.h"
#include "reports/framework/GAD.h"
#include "reports/model/SurfaceArea.h"

using namespace NBinaryIO;
using NFitPrint::Display;

HALDEN_FORMATTED_VALUE_BODY(DLnPressureAbs, double)
TFormatter<double>& DLnPressureAbs::Formatter()
{
    // The limits correspond to about 0.000006 and 1097 mmHg. The unit list works by an offset, not
    // a factor: changing the pressure unit shifts a logarithm and leaves differences between
    // logarithms alone. FitTemkin relies on this.
    static TFormatter<double> s_formatter(-12.0, 7.0, 0.0, SNumberFormat(8, 5, SNumberFormat::FIXED),
                                          SNumberFormat(0, 5, SNumberFormat::FIXED),
                                          CUnitList(GasLnPressure_T::Instance()));
    return s_formatter;
}

namespace {


// The report's title and the suffixes of its table, Temkin plot and isotherm
// plot.
constexpr SLineFitTitles kTemkinTitles{9161, 5661, 5662, 24344};

} // namespace

// ---- settings and calculation ---------------------------------------------------------------------

CTemkinReportTypeBase::CTemkinReportTypeBase() : CLineFitIsotherm(IDS_FIT_FAILED)
{
    // During construction a virtual call goes no further than this class, so an override in a
    // derived class would not run here.
    SetBlockDefaults();
}

// The four result values are not copied and start at 0, so a copy needs its own calculation before
// its results mean anything.
CTemkinReportTypeBase::CTemkinReportTypeBase(const CTemkinReportTypeBase& other)
    : CLineFitIsotherm(other),
      m_wHeat(other.m_wHeat),
      m_dHeatOfAdsorption(other.m_dHeatOfAdsorption),
      m_wTemkinPlot(other.m_wTemkinPlot),
      m_bBlockVersion(other.m_bBlockVersion)
{
    m_temkinPlot.CopyFrom(other.m_temkinPlot);
}

CTemkinReportTypeBase::~CTemkinReportTypeBase() = default;

void CTemkinReportTypeBase::SetBlockDefaults()
{
    SetSharedDefaults();
    m_wHeat = 0;
    m_dHeatOfAdsorption = DHeatOfAdsorption().GetValue();
    m_wTemkinPlot = 1;
    m_temkinPlot.SetDefaults();
}

DWORD CTemkinReportTypeBase::GetBlockSize() const
{
    // 17 is the version byte plus eight 16-bit flags: capacity, heat, table, Temkin plot, isotherm
    // plot and three more. The 2 * 8 are the capacity and the heat. A field added to the block
    // must be counted here as well.
    return 17 + 2 * 8 + m_temkinPlot.GetSize() + m_isothermPlot.GetSize();
}

// The order of the reads is the stored layout and must match WriteBlock. A short stream returns 0
// with the fields read so far already overwritten.
WORD CTemkinReportTypeBase::ReadBlock(std::istream& is)
{
    std::uint8_t version = 0;
    if (!ReadU8(is, version))
        return 0;
    m_bBlockVersion = version;
    if (!ReadI16(is, m_wCapacity) || !ReadDouble(is, m_dCapacity) || !ReadI16(is, m_wHeat) ||
        !ReadDouble(is, m_dHeatOfAdsorption) || !ReadI16(is, m_wTable) || !ReadI16(is, m_wTemkinPlot) ||
        m_temkinPlot.Read(is) == 0)
        return 0;
    // Only what is out of range takes its defaults: a bad plot range does
    // not cost the user the capacity and heat entered.
    if (!DMonolayerCapacity().IsInRange(m_dCapacity))
        m_dCapacity = DMonolayerCapacity().GetValue();
    // FitTemkin divides by this value when the heat option is on, so a number outside the type's
    // range is not kept.
    if (!DHeatOfAdsorption().IsInRange(m_dHeatOfAdsorption))
        m_dHeatOfAdsorption = DHeatOfAdsorption().GetValue();
    const DLnPressureAbs ln;
    const DVolumeAds q;
    if (!PlotLimitsWithin(m_temkinPlot, ln.GetLowerLimit(), ln.GetUpperLimit(), q.GetLowerLimit(), q.GetUpperLimit()))
        m_temkinPlot.SetDefaults();
    // The tail needs the version because older blocks end earlier. It is read even after a reset
    // above, since the bytes still have to be taken from the stream.
    return ReadBlockTail(is, version);
}

WORD CTemkinReportTypeBase::WriteBlock(std::ostream& os)
{
    // A block read in an older version is written back in the current one, so the remembered
    // version moves along with it.
    m_bBlockVersion = kBlockVersion;
    if (!WriteU8(os, kBlockVersion) || !WriteI16(os, m_wCapacity) || !WriteDouble(os, m_dCapacity) ||
        !WriteI16(os, m_wHeat) || !WriteDouble(os, m_dHeatOfAdsorption) || !WriteI16(os, m_wTable) ||
        !WriteI16(os, m_wTemkinPlot) || m_temkinPlot.Write(os) == 0)
        return 0;
    return WriteBlockTail(os);
}

void CTemkinReportTypeBase::ClearResults()
{
    m_fitted.clear();
    m_dHeat = 0.0;
    m_dHeatError = 0.0;
    m_dBinding = 0.0;
    m_dBindingError = 0.0;
}

bool CTemkinReportTypeBase::FitDataSet(const GAD& dataSet)
{
    return FitTemkin(dataSet.GetProperty(GAD::PROP_ANALYSIS_TEMPERATURE));
}

// Fits q = s·ln p + b. Points are appended to m_transformed, m_sources and m_fitted, so these must
// be empty on entry; ClearResults empties just m_fitted. On false the four result values keep what
// they had before the call.
bool CTemkinReportTypeBase::FitTemkin(double dTemperature)
{
    m_fit.Reset();
    bool bNegative = false;
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        const CZVPoint& p = m_points[i];
        if (p.x < 0.0)
            bNegative = true;
        // ln 0 has no value: a point at zero pressure stays out of the fit.
        if (p.x > 0.0) {
            m_transformed.emplace_back(std::log(p.x), p.y);
            m_sources.push_back(i);
        }
    }
    // One negative pressure rejects the whole data set, but only after the loop, so the positive
    // points are still in m_transformed. A line needs at least two points.
    if (bNegative || m_transformed.size() < 2)
        return false;
    // The slope is a divisor in everything below.
    if (m_fit.Fit(m_transformed) == 0 || m_fit.m_dSlope == 0.0)
        return false;
    // A unit change only shifts ln p, so the slope needs the quantity conversion alone.
    const double s = Display<DVolumeAds>(m_fit.m_dSlope);
    const double ss = Display<DVolumeAds>(m_fit.m_dSlopeError);
    const double rt = dTemperature * kGasConstant;
    m_dHeat = rt / s;
    // Error of rt / s for an error ss of s. At 300 K rt is 2.4943; with s = 0.5 and ss = 0.01 the
    // heat is 4.989 and its error 2.4943 * 0.01 / 0.25 = 0.0998. Squaring s keeps the error
    // positive for a falling line.
    m_dHeatError = rt * ss / (s * s);
    // The entered capacity and heat count as exact: they scale value and error alike. A capacity
    // of 20 turns 4.989 into 99.77, and a heat of 50 then gives 1.995.
    if (m_wCapacity != 0) {
        const double qm = Display<DMonolayerCapacity>(m_dCapacity);
        m_dHeat *= qm;
        m_dHeatError *= qm;
    }
    if (m_wHeat != 0) {
        const double dh = Display<DHeatOfAdsorption>(m_dHeatOfAdsorption);
        m_dHeat /= dh;
        m_dHeatError /= dh;
    }
    // Moves the intercept to the active pressure unit: Display of 0 is the logarithm of 1 mmHg in
    // that unit. For b = 1 and s = 0.5 the constant is exp(2) = 7.389 per mmHg; in kPa the shift
    // is -2.015, c becomes 2.007 and the constant 55.4 per kPa.
    const double c = Display<DVolumeAds>(m_fit.m_dIntercept) - s * Display<DLnPressureAbs>(0.0);
    m_dBinding = std::exp(c / s);
    // g and h are the shares of the intercept error and the slope error, K / s and -c·K / s² times
    // each error, added as independent. With c = 1, s = 0.5 and errors 0.02 and 0.01 both are
    // 0.296 in size, giving 0.418.
    const double g = Display<DVolumeAds>(m_fit.m_dInterceptError) * m_dBinding / s;
    const double h = -c * m_dBinding / (s * s) * ss;
    m_dBindingError = std::sqrt(g * g + h * h);
    // The fitted curve takes its x from the original pressure through m_sources, so it can be
    // drawn over the isotherm, and its y stays in internal units like m_points.
    for (std::size_t k = 0; k < m_transformed.size(); ++k)
        m_fitted.emplace_back(m_points[m_sources[k]].x, m_transformed[k].x * m_fit.m_dSlope + m_fit.m_dIntercept);
    return true;
}

// ---- report type -----------------------------------------------------------------------------------

CTemkinReportType::CTemkinReportType(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode,
                                     const SReportKindInfo& kind)
    : CTemkinReportTypeBase(),
      CLineFitReportType(*this, pManager, fileSpec, openMode, kind, RC_TEMKIN, 1, 1, kTemkinTitles)
{
    SetDefaults();
}

// The second base is given this object, not other, so that it works on the copy's own settings.
// CTemkinReportTypeBase is the first base and therefore already built.
CTemkinReportType::CTemkinReportType(const CTemkinReportType& other, CCoordSubset* pOwner)
    : CTemkinReportTypeBase(other), CLineFitReportType(*this, other, pOwner)
{
}

CTemkinReportType::~CTemkinReportType() = default;

// ---- the concrete type ------------------------------------------------------------------------------

CTemkin::CTemkin(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode, const SReportKindInfo& kind)
    : CTemkinReportType(pManager, fileSpec, openMode, kind)
{
    // Called in the body of the most derived class, where virtual calls reach the CTemkin
    // overrides.
    AttachToFile();
}

CTemkin::CTemkin(const CTemkin& other, CCoordSubset* pOwner) : CTemkinReportType(other, pOwner), CBexaEditReportType()
{
    // The settings have just been copied from other. The edit base is built fresh and takes
    // nothing over.
    AttachWithoutReading();
}

CTemkin::~CTemkin() = default;

std::unique_ptr<CReportTypeBase> CTemkin::Clone(CCoordSubset* pOwner) const
{
    return std::make_unique<CTemkin>(*this, pOwner);
}

bool CTemkin::Edit(void* pParentWindow)
{
    const auto pEdit = GetSurfaceEditors(*this).pTemkinEditor;
    // With no Temkin editor registered the result is false and the settings stay as they are.
    return pEdit != nullptr && pEdit(*this, pParentWindow);
}

// The defaults come first because they would overwrite the lines after them. Flags 2 and 3 are
// what ScaleAxes takes as automatic x and y, so the limits 0 to 999 and 0 to 9999 matter once
// those flags are turned off. The three import methods end here without reading their record, so
// they all give the same settings.
void CTemkin::ImportOld()
{
    SetDefaults();
    m_wIsothermPlot = 0;
    m_isothermPlot.SelectFlag(2) = 1;
    m_isothermPlot.AxisLimits(0) = CZVPoint(0.0, 0.0);
    m_isothermPlot.AxisLimits(1) = CZVPoint(999.0, 9999.0);
    m_isothermPlot.SelectFlag(3) = 1;
    m_isothermPlot.SelectFlag(4) = 0;
}

void CTemkin::ImportOldSettings1(CStr& /*notes*/, const BYTE* /*pRecord*/, std::size_t /*nSize*/) { ImportOld(); }
void CTemkin::ImportOldSettings2(const BYTE* /*pRecord*/, std::size_t /*nSize*/) { ImportOld(); }
void CTemkin::ImportOldSettings3(CStr& /*notes*/, const BYTE* /*pRecord*/, std::size_t /*nSize*/, int /*nArgument*/)
{
    ImportOld();
}


std::unique_ptr<CReportTypeBase> CreateTemkinReportType(CFileManager* pManager, const CFileSpec& fileSpec,
                                                        LONG openMode, const SReportKindInfo& kind)
{
    return std::make_unique<CTemkin>(pManager, fileSpec, openMode, kind);
}
