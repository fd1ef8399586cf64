/*
 * Keeps the Freundlich settings block, fits the log-log line and builds the concrete report
 * object. FitFreundlich takes the measured points in m_points, fills m_transformed and m_sources,
 * fits them through m_fit and derives n, K and the curve in m_fitted. ReadBlock, WriteBlock and
 * GetBlockSize describe the same byte layout, so a change to one has to be made in all three.
 */
#include "reports/surface/FreundlichReportType.h"
#include "reports/surface/SurfaceEditorHooks.h"

#include <cmath>
#include <istream>
#include <ostream>

#include "analysiscond/AnalysisCondValues.h"
#include "core/BinaryIO.h"
#include "core/UnitTables.h"
#include "reports/framework/GAD.h"
#include "reports/model/QuantityTransforms.h"
#include "reports/model/SurfaceArea.h"

using namespace NBinaryIO;
using NFitPrint::Display;

HALDEN_FORMATTED_VALUE_BODY(DLogPressureAbs, double)
TFormatter<double>& DLogPressureAbs::Formatter()
{
    // One formatter is built on first use and shared by all callers. Its limits of -5 and 3, which
    // stand for 0.00001 and 1000 mmHg, also decide in ReadBlock whether stored x limits are
    // accepted.
    static TFormatter<double> s_formatter(-5.0, 3.0, 0.0, SNumberFormat(7, 5, SNumberFormat::FIXED),
                                          SNumberFormat(7, 5, SNumberFormat::FIXED),
                                          CUnitList(GasLogPressure_T::Instance()));
    return s_formatter;
}

namespace {


// The report's title and the suffixes of its table, Freundlich plot and isotherm
// plot.
constexpr SLineFitTitles kFreundlichTitles{9131, 5661, 5662, 24344};

} // namespace

// ---- settings and calculation ---------------------------------------------------------------------

CFreundlichReportTypeBase::CFreundlichReportTypeBase() : CLineFitIsotherm(IDS_FIT_FAILED)
{
    SetBlockDefaults();
}

// The four result members are not copied and start at 0, so a copy has to be calculated before its
// n and K mean anything.
CFreundlichReportTypeBase::CFreundlichReportTypeBase(const CFreundlichReportTypeBase& other)
    : CLineFitIsotherm(other), m_wFreundlichPlot(other.m_wFreundlichPlot), m_bBlockVersion(other.m_bBlockVersion)
{
    m_freundlichPlot.CopyFrom(other.m_freundlichPlot);
}

CFreundlichReportTypeBase::~CFreundlichReportTypeBase() = default;

void CFreundlichReportTypeBase::SetFreundlichPlotDefaults()
{
    m_freundlichPlot.SetDefaults();
    // Point 0 holds the lower ends of both axes and point 1 the upper ends: x runs from -5 to 3
    // and y from -4 to 4. They are set after SetDefaults so that they win over the general
    // defaults.
    m_freundlichPlot.AxisLimits(0) = CZVPoint(-5.0, -4.0);
    m_freundlichPlot.AxisLimits(1) = CZVPoint(3.0, 4.0);
}

void CFreundlichReportTypeBase::SetBlockDefaults()
{
    SetSharedDefaults();
    m_wFreundlichPlot = 1;
    SetFreundlichPlotDefaults();
}

DWORD CFreundlichReportTypeBase::GetBlockSize() const
{
    // 15 is version 1 + capacity flag 2 + capacity 8 + two flags of 2 each; 8 is the isotherm plot
    // flag and the three further flags, 2 bytes each.
    return 15 + 8 + m_freundlichPlot.GetSize() + m_isothermPlot.GetSize();
}

// Returns 0 as soon as a read fails; fields read up to then keep their new values, so the caller
// must not use the settings after a 0.
WORD CFreundlichReportTypeBase::ReadBlock(std::istream& is)
{
    std::uint8_t version = 0;
    if (!ReadU8(is, version))
        return 0;
    m_bBlockVersion = version;
    if (!ReadI16(is, m_wCapacity) || !ReadDouble(is, m_dCapacity) || !ReadI16(is, m_wTable) ||
        !ReadI16(is, m_wFreundlichPlot) || m_freundlichPlot.Read(is) == 0)
        return 0;
    // Only what is out of range takes its defaults.
    if (!DMonolayerCapacity().IsInRange(m_dCapacity))
        m_dCapacity = DMonolayerCapacity().GetValue();
    const DLogPressureAbs x;
    const DLogVolumeAds y;
    if (!PlotLimitsWithin(m_freundlichPlot, x.GetLowerLimit(), x.GetUpperLimit(), y.GetLowerLimit(),
                          y.GetUpperLimit()))
        SetFreundlichPlotDefaults();
    return ReadBlockTail(is, version);
}

WORD CFreundlichReportTypeBase::WriteBlock(std::ostream& os)
{
    // Writing uses the current layout whatever version was read, so the member is brought up to
    // date first.
    m_bBlockVersion = kBlockVersion;
    if (!WriteU8(os, kBlockVersion) || !WriteI16(os, m_wCapacity) || !WriteDouble(os, m_dCapacity) ||
        !WriteI16(os, m_wTable) || !WriteI16(os, m_wFreundlichPlot) || m_freundlichPlot.Write(os) == 0)
        return 0;
    return WriteBlockTail(os);
}

void CFreundlichReportTypeBase::ClearResults()
{
    m_fitted.clear();
    m_dExponent = 0.0;
    m_dExponentError = 0.0;
    m_dConstant = 0.0;
    m_dConstantError = 0.0;
}

bool CFreundlichReportTypeBase::FitDataSet(const GAD& /*dataSet*/) { return FitFreundlich(); }

// Appends to m_transformed, m_sources and m_fitted without emptying them, so they must be empty on
// entry. ClearResults empties only m_fitted.
bool CFreundlichReportTypeBase::FitFreundlich()
{
    m_fit.Reset();
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        const CZVPoint& p = m_points[i];
        if (p.x > 0.0 && p.y > 0.0) {
            m_transformed.emplace_back(std::log10(p.x), std::log10(p.y));
            // Keeps the index in m_points for each fitted point, since skipped points shift the
            // numbering: if point 0 has pressure 0, the first entry here is 1.
            m_sources.push_back(i);
        }
    }
    if (m_transformed.size() < 2)
        return false;
    // A slope of 0 is refused because n is its reciprocal.
    if (m_fit.Fit(m_transformed) == 0 || m_fit.m_dSlope == 0.0)
        return false;
    const double slope = m_fit.m_dSlope;
    m_dExponent = 1.0 / slope;
    // Error propagation for 1/slope: a slope of 0.5 with error 0.02 gives n = 2 with error 0.02 /
    // 0.25 = 0.08.
    m_dExponentError = m_fit.m_dSlopeError / (slope * slope);
    // Moves the intercept from stored to active units. Display of 0 yields the log offset of a
    // unit. With slope 0.5, intercept 1, quantity offset 0 and pressure offset -1 (one active unit
    // is 10 mmHg), the power is 1 + 0.5 = 1.5.
    const double power =
        (Display<DLogVolumeAds>(0.0) + m_fit.m_dIntercept) - Display<DLogPressureAbs>(0.0) * slope;
    m_dConstant = std::pow(10.0, power);
    // d(10^a) = ln 10 · 10^a · da.
    m_dConstantError = std::log(10.0) * m_dConstant * m_fit.m_dInterceptError;
    if (m_wCapacity != 0) {
        // K is already in the active quantity unit, so the capacity must be converted too before
        // dividing. It counts as exact and adds nothing to the error.
        const double qm = Display<DMonolayerCapacity>(m_dCapacity);
        m_dConstant /= qm;
        m_dConstantError /= qm;
    }
    // The fitted isotherm at the measured pressures; a pressure of 0 has no
    // log p and is left out (the line's value there is not K·0^(1/n)).
    for (const CZVPoint& p : m_points) {
        if (p.x > 0.0)
            m_fitted.emplace_back(p.x, std::pow(10.0, slope * std::log10(p.x) + m_fit.m_dIntercept));
    }
    return true;
}

// ---- report type -----------------------------------------------------------------------------------

CFreundlichReportType::CFreundlichReportType(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode,
                                             const SReportKindInfo& kind)
    : CFreundlichReportTypeBase(),
      CLineFitReportType(*this, pManager, fileSpec, openMode, kind, RC_FREUNDLICH, 0, 2, kFreundlichTitles)
{
    SetDefaults();
}

CFreundlichReportType::CFreundlichReportType(const CFreundlichReportType& other, CCoordSubset* pOwner)
    : CFreundlichReportTypeBase(other), CLineFitReportType(*this, other, pOwner)
{
}

CFreundlichReportType::~CFreundlichReportType() = default;

// ---- the concrete type ------------------------------------------------------------------------------

CFreundlich::CFreundlich(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode,
                         const SReportKindInfo& kind)
    : CFreundlichReportType(pManager, fileSpec, openMode, kind)
{
    AttachToFile();
}

CFreundlich::CFreundlich(const CFreundlich& other, CCoordSubset* pOwner)
    : CFreundlichReportType(other, pOwner), CBexaEditReportType()
{
    // The settings already came from the copied object.
    AttachWithoutReading();
}

CFreundlich::~CFreundlich() = default;

std::unique_ptr<CReportTypeBase> CFreundlich::Clone(CCoordSubset* pOwner) const
{
    return std::make_unique<CFreundlich>(*this, pOwner);
}

bool CFreundlich::Edit(void* pParentWindow)
{
    // Without a registered editor the result is false and nothing is changed.
    const auto pEdit = GetSurfaceEditors(*this).pFreundlichEditor;
    return pEdit != nullptr && pEdit(*this, pParentWindow);
}

void CFreundlich::ImportOld()
{
    // No byte of the older record is used, so each import ends in the same settings. SetDefaults
    // has to come first or it would undo the lines below.
    SetDefaults();
    m_wIsothermPlot = 0;
    m_isothermPlot.SelectFlag(2) = 1;
    m_isothermPlot.AxisLimits(0) = CZVPoint(0.0, 0.0);
    m_isothermPlot.AxisLimits(1) = CZVPoint(1000.0, 1000.0);
    m_isothermPlot.SelectFlag(3) = 1;
    m_isothermPlot.SelectFlag(4) = 0;
}

void CFreundlich::ImportOldSettings1(CStr& /*notes*/, const BYTE* /*pRecord*/, std::size_t /*nSize*/)
{
    ImportOld();
}
void CFreundlich::ImportOldSettings2(const BYTE* /*pRecord*/, std::size_t /*nSize*/) { ImportOld(); }
void CFreundlich::ImportOldSettings3(CStr& /*notes*/, const BYTE* /*pRecord*/, std::size_t /*nSize*/,
                                    int /*nArgument*/)
{
    ImportOld();
}


std::unique_ptr<CReportTypeBase> CreateFreundlichReportType(CFileManager* pManager, const CFileSpec& fileSpec,
                                                            LONG openMode, const SReportKindInfo& kind)
{
    return std::make_unique<CFreundlich>(pManager, fileSpec, openMode, kind);
}
