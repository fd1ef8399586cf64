/*
 * Decides what the Horvath-Kawazoe editors offer and accept. The free functions act directly on
 * the plot or report type they are given. The session works in three layers: the caller's
 * parameters, a working copy of them, and the two sets being edited, one solid and one gas. The
 * constructor loads from the top down, choosing another row or name stores the edited set in the
 * working copy before loading the next, and Accept hands the result to the caller in a single
 * assignment.
 */
#include "reports/mesopore/HKEditorLogic.h"


#include "core/Format.h"
#include "reports/framework/ReportEditRules.h"

namespace NHKEditor {

std::vector<WORD> OverlayChoices(std::int32_t nKind)
{
    std::vector<WORD> out;
    // For kind 2 the cumulative overlay drops out and seven values remain; a kind equal to no
    // overlay value leaves all eight.
    for (WORD v : {NHK::OV_NONE, NHK::OV_OVERLAYS, NHK::OV_IMPORTED, NHK::OV_CUMULATIVE, NHK::OV_DERIVATIVE,
                   NHK::OV_SLIT, NHK::OV_CYLINDER, NHK::OV_SPHERE})
        if (static_cast<std::int32_t>(v) != nKind)
            out.push_back(v);
    return out;
}

bool FixOverlay(HKPlotData& plot)
{
    if (static_cast<std::int32_t>(plot.m_nOverlay) != plot.m_nPlotKind)
        return false;
    plot.m_nOverlay = static_cast<HKOverlayEnum>(NHK::OV_NONE);
    return true;
}

int KeepOneCurve(HKPlotData& plot, int nCleared)
{
    if (plot.SelectFlag(0) != 0 || plot.SelectFlag(1) != 0)
        return -1;
    const int other = nCleared == 0 ? 1 : 0;
    plot.SelectFlag(other) = 1;
    return other;
}

bool NormalizeSource(CHKReportType& type)
{
    if (type.GetIPSource() <= HK_IP_ENTERED)
        return false;
    type.SetIPSource(HK_IP_COMPUTED);
    return true;
}

std::vector<SSubReportLine> SubReportLines(const CHKReportType& type)
{
    // Plot j owns flag j + 1 whatever the list holds, so plot 1 keeps flag 2 even when plot 0 adds
    // no line.
    std::vector<SSubReportLine> lines{{7226, 0}};
    for (int j = 0; j < 2; ++j) {
        const std::int32_t kind = type.GetPlot(j).m_nPlotKind;
        if (kind == NHK::PLOT_CUMULATIVE)
            lines.push_back({7227, j + 1});
        else if (kind == NHK::PLOT_DERIVATIVE)
            lines.push_back({7228, j + 1});
    }
    return lines;
}

CStr ComputedParameterText(const CHKPhysicalParams& params)
{
    return FormatToStr(MakeFormat(CStr(u"%8.2e")) % params.GetInteractionParameter(params.GetSelectedAdsorbate()));
}

// The leading :: picks the global function; without it the call would resolve to this one and
// recurse.
bool SameFolder(const CStr& first, const CStr& second) { return ::SameFolder(first, second); }

// ---- the parameters session --------------------------------------------------------------------

CAdsOptionsSession::CAdsOptionsSession(CHKPhysicalParams& params, bool bComputed, bool bReadOnly)
    : m_target(params), m_work(params), m_bComputed(bComputed), m_bReadOnly(bReadOnly)
{
    m_nSolidRow = m_work.GetSelectedAdsorbent();
    m_solid = m_work.GetAdsorbent(m_nSolidRow);
    const int row = m_work.FindAdsorbate(m_work.GetSelectedAdsorbate());
    if (row >= 0) {
        m_gas = m_work.GetAdsorbate(row);
    } else {
        m_gas = CPhysParameter();
        m_gas.m_strName = m_work.GetSelectedAdsorbate();
    }
}

std::vector<CStr> CAdsOptionsSession::AdsorbentNames() const
{
    std::vector<CStr> out;
    for (WORD i = 0; i < CHKPhysicalParams::kRowCount; ++i)
        if (!m_work.GetAdsorbent(i).m_strName.IsEmpty())
            out.push_back(m_work.GetAdsorbent(i).m_strName);
    return out;
}

std::vector<int> CAdsOptionsSession::AdsorbentRows() const
{
    std::vector<int> out;
    for (WORD i = 0; i < CHKPhysicalParams::kRowCount; ++i)
        if (!m_work.GetAdsorbent(i).m_strName.IsEmpty())
            out.push_back(i);
    return out;
}

std::vector<CStr> CAdsOptionsSession::AdsorbateNames() const
{
    std::vector<CStr> out;
    for (WORD i = 0; i < CHKPhysicalParams::kRowCount; ++i)
        if (!m_work.GetAdsorbate(i).m_strName.IsEmpty())
            out.push_back(m_work.GetAdsorbate(i).m_strName);
    return out;
}

void CAdsOptionsSession::ChooseAdsorbent(int nRow)
{
    if (nRow < 0 || nRow >= CHKPhysicalParams::kRowCount || m_bReadOnly)
        return;
    // Stored before m_nSolidRow changes, since the copy belongs to the old row. Choosing the
    // current row again therefore keeps its edits.
    m_work.GetAdsorbentTable().GetAt(static_cast<WORD>(m_nSolidRow)) = m_solid;
    m_nSolidRow = nRow;
    m_solid = m_work.GetAdsorbent(nRow);
}

void CAdsOptionsSession::ChooseAdsorbate(const CStr& name)
{
    if (m_bReadOnly)
        return;
    // Storing comes before the lookup, so choosing the same name again finds the edited values and
    // not the older ones.
    if (!m_gas.m_strName.IsEmpty())
        m_work.StoreAdsorbate(m_gas);
    const int row = m_work.FindAdsorbate(name);
    if (row >= 0) {
        m_gas = m_work.GetAdsorbate(row);
    } else {
        m_gas = CPhysParameter();
        m_gas.m_strName = name;
    }
}

namespace {

// Both limits count as inside, and a NaN is outside because its comparisons are false.
bool Within(double v, double lo, double hi) { return v >= lo && v <= hi; }

bool SetValid(const CPhysParameter& p, bool bDispersion)
{
    if (!Within(p.m_dDiameter, kMinDiameter, kMaxDiameter) || !Within(p.m_dSecondLength, kMinSigma, kMaxSigma))
        return false;
    // The dispersion fields count only while they can be edited, so with an entered interaction
    // parameter a polarizability of 0 does not block Accept.
    if (!bDispersion)
        return true;
    return Within(p.m_dPolarizability, kMinPolarizability, kMaxPolarizability) &&
           Within(p.m_dSusceptibility, kMinSusceptibility, kMaxSusceptibility) &&
           Within(p.m_dDensity, kMinSurfaceDensity, kMaxSurfaceDensity);
}

} // namespace

bool CAdsOptionsSession::IsValid() const
{
    return SetValid(m_solid, DispersionEnabled()) && SetValid(m_gas, DispersionEnabled());
}

bool CAdsOptionsSession::Accept()
{
    if (m_bReadOnly || !IsValid())
        return false;
    // Built on a further copy, so that a failed store leaves both m_target and m_work untouched.
    CHKPhysicalParams result(m_work);
    result.SetSelectedAdsorbent(static_cast<WORD>(m_nSolidRow));
    result.GetAdsorbentTable().GetAt(static_cast<WORD>(m_nSolidRow)) = m_solid;
    if (!m_gas.m_strName.IsEmpty() && result.StoreAdsorbate(m_gas) < 0)
        return false;   // the table is full: nothing changes
    result.SetSelectedAdsorbate(m_gas.m_strName);
    m_target = result;
    return true;
}

} // namespace NHKEditor
