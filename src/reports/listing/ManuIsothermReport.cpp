/*
 * Keeps the settings of the manufacturing isotherm, runs its calculation pass and supplies the
 * points that printing draws. DoPlotReport picks a limit family from the first data set, fills the
 * four limit sets and builds one point set for each data set it is given; printing then maps
 * sub-report numbers to graphs and asks DataCurve and LimitY for curves in stored units. The pass
 * has to run before printing, because construction and copying leave limit curves and point sets
 * empty. The saved record holds the graph selection, overlay option and calibration volume, not
 * the results.
 */
#include "reports/listing/ManuIsothermReport.h"
#include "reports/listing/ListingEditorHooks.h"

#include <algorithm>
#include <istream>
#include <new>
#include <ostream>

#include "collecteddata/GasAdsCollectedData.h"
#include "core/BinaryIO.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportList.h"
#include "sample/GasAdsSample.h"
#include "runlink/CapabilityRegistry.h"
#include "runlink/IdFlagMap.h"

using namespace NBinaryIO;

namespace {

// AddCurve takes five x, y pairs; a curve with fewer points fills the remaining arguments with
// this mark.
constexpr double L = SManuIsothermLimitSet::kEndMark;

constexpr UINT IDS_OVERLAY_LIST = 6605;
constexpr UINT IDS_OVERLAY_FILE = 6606;
constexpr UINT IDS_SEPARATOR = 6607;
constexpr UINT IDS_HAS_POINTS = 6610;
constexpr UINT IDS_NO_POINTS = 20735;
constexpr UINT IDS_SAMPLE_NO_POINTS = 6074;

// The fixed properties of a graph, which are not part of the saved record. The position in kGraphs
// is the graph number. A nonzero bScaled means that the set's y values are multiples of the
// calibration volume.
struct SGraphInfo {
    std::int32_t nTitleId;
    BYTE bScaled;
    const char16_t* pszSubtitle;
};

// The graph titles' string ids (8142 to 8144 name texts of the report
// options, so graphs 0, 2 and 3 have ids of their own).
constexpr SGraphInfo kGraphs[CManuIsothermReport::kGraphCount] = {
    {8146, 0, u""},
    {8145, 1, u"Calibration Volume : %.3f cm³"},
    {8147, 0, u""},
    {8148, 0, u""},
};

// The y values of a three-point limit curve at x = 0, 1, 2.
struct SBand {
    double y0, y1, y2;
};

struct SFamilyTable {
    double dYRange;                    // graph 0: -dYRange to dYRange
    std::array<SBand, 3> aUpper;       // the lower curves mirror these
    std::array<DWORD, 3> aColour;
    std::array<const char16_t*, 3> aLabel;
    // Tells how many entries of the three arrays are in use. The rest are zero or null, so a loop
    // over them must stop at nBands.
    int nBands;
    double dVolumeLow, dVolumeHigh;    // graph 1 axis, times the volume
    double dLimitLow, dLimitHigh;      // graph 1 limits, times the volume
};

const SFamilyTable& FamilyTable(EManuLimitFamily family)
{
    using R = CManuIsothermReport;
    // The tables are function-local constants that live until the program ends, so the returned
    // reference stays valid.
    static const SFamilyTable kA{0.075,
                                 {{{0.006, 0.026, 0.006}, {0.017, 0.073, 0.017}, {0.039, 0.167, 0.039}}},
                                 {{R::kTeal, R::kBlue, R::kRed}},
                                 {{u"1/4\" Tube Limits", u"3/8\" Tube Limits", u"1/2\" Tube Limits"}},
                                 3, 0.99, 1.01, 0.995, 1.005};
    static const SFamilyTable kB{0.55, {{{0.15, 0.5, 0.15}}}, {{R::kBlue}}, {{nullptr}}, 1, 0.99, 1.01, 0.995, 1.005};
    static const SFamilyTable kC{0.028, {{{0.006, 0.026, 0.006}}}, {{R::kBlue}}, {{nullptr}}, 1, 0.98, 1.02, 0.99, 1.01};
    static const SFamilyTable kD{0.35, {{{0.05, 0.3, 0.15}}}, {{R::kBlue}}, {{nullptr}}, 1, 0.99, 1.01, 0.995, 1.005};
    switch (family) {
    case EManuLimitFamily::A: return kA;
    case EManuLimitFamily::B: return kB;
    case EManuLimitFamily::C: return kC;
    case EManuLimitFamily::D: break;
    }
    return kD;
}


} // namespace

const std::array<DWORD, 16> CManuIsothermReport::kPalette = {
    0x000000FF, 0x0000FF00, 0x00FF0000, 0x00808000, 0x00800080, 0x00008080, 0x00000000, 0x00808080,
    0x00FFFF00, 0x00FF00FF, 0x00FFFF00, 0x0000FFFF, 0x00808000, 0x00800080, 0x00008000, 0x00800000,
};

// The first match wins, so the order of the tests matters: a file with capability 1024 whose
// program text holds "Corvale" is family B, not C. Find is compared with >= 0 because a match at
// the start of the text has position 0.
EManuLimitFamily ChooseManuLimitFamily(const CIdFlagMap& capabilities, const CStr& programText)
{
    if (LookUpCapability(capabilities, CManuIsothermReport::kCapabilityTalvis) || programText.Find(u"Talvis") >= 0)
        return EManuLimitFamily::A;
    if (LookUpCapability(capabilities, CManuIsothermReport::kCapabilityB))
        return EManuLimitFamily::B;
    if (LookUpCapability(capabilities, CManuIsothermReport::kCapabilityCorvale) || programText.Find(u"Corvale") >= 0)
        return EManuLimitFamily::C;
    return EManuLimitFamily::D;
}

// ---- construction and record -------------------------------------------------------------------------

CManuIsothermReport::CManuIsothermReport(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode,
                                         const SReportKindInfo& kind)
    : CReportType(pManager, fileSpec, openMode, kind.nOptionKey, RC_MANU_ISOTHERM, kind.nNameId, kind.nTitleId, 0)
{
    // Entry k of m_limits has to be graph k, since GetGraphLimits and SetupLimits index it
    // directly. The axis ranges and curves come later, from SetupLimits.
    for (int k = 0; k < kGraphCount; ++k)
        m_limits.emplace_back(kGraphs[k].nTitleId, static_cast<WORD>(k), kGraphs[k].bScaled,
                              CStr(kGraphs[k].pszSubtitle));
    // Called here because a virtual call made while the base class is being constructed would not
    // reach this class's override.
    SetDefaults();
}

// Copies the settings but none of the results: limit curves, point sets, no-data flags and the
// error page start out empty, so the copy needs its own DoPlotReport before it is printed.
CManuIsothermReport::CManuIsothermReport(const CManuIsothermReport& other, CCoordSubset* pOwner)
    : CReportType(other, pOwner),
      m_aGraphs(other.m_aGraphs),
      m_wOverlays(other.m_wOverlays),
      m_dVolume(other.m_dVolume)
{
    for (int k = 0; k < kGraphCount; ++k)
        m_limits.emplace_back(kGraphs[k].nTitleId, static_cast<WORD>(k), kGraphs[k].bScaled,
                              CStr(kGraphs[k].pszSubtitle));
}

CManuIsothermReport::~CManuIsothermReport() = default;

void CManuIsothermReport::SetDefaults()
{
    CReportType::SetDefaults();
    // By default graph 2 alone is printed, the one without limit curves.
    m_aGraphs = {0, 0, 1, 0};
    m_wOverlays = 1;
    m_dVolume = kDefaultVolume;
}

// kFieldBytes is 4 x 2 bytes of selection, 2 of overlay option and 8 of volume, 18 in all. It has
// to change together with ReadData and WriteData.
DWORD CManuIsothermReport::GetSize() const { return CReportTypeBase::GetSize() + kFieldBytes; }

// Reads straight into the members, so on a short stream the result is 0 and the fields read up to
// then are already replaced.
WORD CManuIsothermReport::ReadData(std::istream& is)
{
    if (CReportTypeBase::ReadData(is) == 0)
        return 0;
    for (WORD& w : m_aGraphs)
        if (!ReadU16(is, w))
            return 0;
    return ReadU16(is, m_wOverlays) && ReadDouble(is, m_dVolume) ? 1 : 0;
}

WORD CManuIsothermReport::WriteData(std::ostream& os)
{
    if (CReportTypeBase::WriteData(os) == 0)
        return 0;
    // The order must stay that of ReadData, because the fields carry no tags.
    for (WORD w : m_aGraphs)
        if (!WriteU16(os, w))
            return 0;
    return WriteU16(os, m_wOverlays) && WriteDouble(os, m_dVolume) ? 1 : 0;
}

// ---- sub-reports -------------------------------------------------------------------------------------

int CManuIsothermReport::GetSubReportCount() const
{
    // Counts words equal to 1, not nonzero ones, to agree with the test in GetSubReportGraph;
    // otherwise the count would include pages that cannot be found.
    const int nGraphs = static_cast<int>(std::count(m_aGraphs.begin(), m_aGraphs.end(), WORD{1}));
    return nGraphs + (m_wErrorPage != 0 ? 1 : 0);
}

int CManuIsothermReport::GetSubReportGraph(int nIndex) const
{
    if (m_wErrorPage != 0) {
        if (nIndex == 0)
            return -1;
        --nIndex;
    }
    // Counts nIndex down over the selected graphs. With an error page and the selection {1, 0, 1,
    // 0}, sub-report 2 becomes 1 above, graph 0 lowers it to 0, and graph 2 is returned. A
    // negative index matches nothing and ends at kGraphCount.
    for (int k = 0; k < kGraphCount; ++k) {
        if (m_aGraphs[static_cast<std::size_t>(k)] != 1)
            continue;
        if (nIndex-- == 0)
            return k;
    }
    return kGraphCount; // past the selected graphs
}

CStr CManuIsothermReport::GetSubReportTitle(int nIndex) const
{
    const int k = GetSubReportGraph(nIndex);
    if (k < 0)
        return CStr(u"Manufacturing Error Report");
    // A position past the selected graphs has an empty title here, while PrintReport draws graph 0
    // for it.
    if (k >= kGraphCount)
        return CStr();
    return CStr(static_cast<UINT>(m_limits[static_cast<std::size_t>(k)].m_nTitleId));
}

SManuIsothermLimitSet* CManuIsothermReport::GetGraphLimits(int k)
{
    return k >= 0 && k < kGraphCount ? &m_limits[static_cast<std::size_t>(k)] : nullptr;
}

const SManuIsothermLimitSet* CManuIsothermReport::GetGraphLimits(int k) const
{
    return k >= 0 && k < kGraphCount ? &m_limits[static_cast<std::size_t>(k)] : nullptr;
}

// The pointer leads into the stored selection, so writing through it changes what is saved and
// printed. Printing needs the value 1 exactly.
WORD* CManuIsothermReport::GetGraphSelection(int k)
{
    return k >= 0 && k < kGraphCount ? &m_aGraphs[static_cast<std::size_t>(k)] : nullptr;
}

// Null means an index out of range or a slot that the last pass did not fill.
const SManuIsothermPointSet* CManuIsothermReport::GetPointSet(int i) const
{
    return i >= 0 && i < kDataSetCount ? m_aPoints[static_cast<std::size_t>(i)].get() : nullptr;
}

WORD CManuIsothermReport::GetNoDataFlag(int i) const
{
    return i >= 0 && i < kDataSetCount ? m_aNoData[static_cast<std::size_t>(i)] : 0;
}

// ---- limits ------------------------------------------------------------------------------------------

void CManuIsothermReport::SetupLimits(EManuLimitFamily family)
{
    // The pass calls this each time it runs, so without clearing first the curves would pile up.
    for (SManuIsothermLimitSet& set : m_limits)
        set.ClearCurves();
    const SFamilyTable& t = FamilyTable(family);

    SManuIsothermLimitSet& g0 = m_limits[0];
    // The arguments are x min, y min, x max, y max. The x axis runs to 2.1 to make room for the
    // folded desorption branch, which can reach 2.000001.
    g0.SetAxisRanges(0.0, -t.dYRange, 2.1, t.dYRange);
    for (int b = 0; b < t.nBands; ++b) {
        const SBand& u = t.aUpper[static_cast<std::size_t>(b)];
        const DWORD colour = t.aColour[static_cast<std::size_t>(b)];
        // The lower limit is the upper one with its sign changed: 0.15, 0.5, 0.15 gives -0.15,
        // -0.5, -0.15. The label is set after the upper curve, so the lower one goes without text.
        g0.AddCurve(0, -u.y0, 1, -u.y1, 2, -u.y2, L, L, L, L);
        g0.SetCurveColor(colour, -1);
        g0.AddCurve(0, u.y0, 1, u.y1, 2, u.y2, L, L, L, L);
        g0.SetCurveColor(colour, -1);
        if (const char16_t* pLabel = t.aLabel[static_cast<std::size_t>(b)])
            g0.SetCurveText(CStr(pLabel), -1);
    }

    SManuIsothermLimitSet& g1 = m_limits[1];
    g1.SetAxisRanges(0.4, t.dVolumeLow, 1.6, t.dVolumeHigh);
    const double l = t.dLimitLow;
    const double u = t.dLimitHigh;
    // A closed rectangle from x 0.5 to 1.5, whose fifth point repeats the first. It uses all five
    // pairs, so no end mark is needed. Its y values stay fractions until LimitY multiplies them by
    // the volume.
    g1.AddCurve(0.5, l, 1.5, l, 1.5, u, 0.5, u, 0.5, l);
    g1.SetCurveColor(kBlue, -1);

    SManuIsothermLimitSet& g2 = m_limits[2];
    // All zeros make PrintGraph scale both axes automatically.
    g2.SetAxisRanges(0.0, 0.0, 0.0, 0.0);

    SManuIsothermLimitSet& g3 = m_limits[3];
    // Unlike those of graphs 0 and 1, these limits are the same for every family.
    g3.SetAxisRanges(0.0, -0.0015, 0.35, 0.004);
    g3.AddCurve(0.06, -0.0005, 0.12, -0.0006, 0.18, -0.0007, 0.24, -0.001, 0.3, -0.0012);
    g3.SetCurveColor(kBlue, -1);
    g3.AddCurve(0.06, 0.0022, 0.12, 0.0027, 0.18, 0.0031, 0.24, 0.0035, 0.3, 0.0039);
    g3.SetCurveColor(kBlue, -1);
}

EManuLimitFamily CManuIsothermReport::FamilyOf(const GAD& dataSet) const
{
    // The text stays empty if the sample is of another type or has no collected data; the
    // capabilities then decide alone.
    CStr program;
    if (const auto* pSample = dynamic_cast<const CGasAdsSample*>(dataSet.GetSample()))
        if (const CGasAdsCollectedData* pData = pSample->GetGasAdsCollectedData())
            program = pData->GetProgramText();
    return ChooseManuLimitFamily(GetPartMap(), program);
}

double CManuIsothermReport::LimitY(int nGraph, double y) const
{
    const SManuIsothermLimitSet* pSet = GetGraphLimits(nGraph);
    if (pSet == nullptr || pSet->m_bScaled == 0)
        return y;
    // At a volume of 400, the limit 0.995 gives 398, which is below 400 and moves down to 397.95;
    // 1.005 gives 402 and moves up to 402.05.
    double v = y * m_dVolume;
    if (nGraph == 1)
        v += v < m_dVolume ? -kVolumeMargin : kVolumeMargin;
    return v;
}

// ---- calculation pass ----------------------------------------------------------------------------------

WORD CManuIsothermReport::DoPlotReport(GADList& dataSets, int nCount)
{
    // The smallest of the requested count, the list's length and the 26 slots, so the loop below
    // stays inside both the list and the arrays.
    const int n = std::min({nCount, static_cast<int>(dataSets.GetCount()), kDataSetCount});
    if (n < 1 || dataSets.GetAt(0) == nullptr) {
        ReportNoData();
        return 0;
    }
    // The first data set decides the limits for all the overlays too, which is why a missing first
    // set ends the pass above.
    SetupLimits(FamilyOf(*dataSets.GetAt(0)));
    // Flags and error page are set below but not cleared there, so those of an earlier pass would
    // otherwise remain.
    m_aNoData.fill(0);
    m_wErrorPage = 0;
    for (int i = 0; i < n; ++i) {
        const GAD* pSet = dataSets.GetAt(static_cast<WORD>(i));
        if (i == 1)
            AddErrorRes(IDS_OVERLAY_LIST);
        if (i >= 1) {
            AddErrorRes(IDS_SEPARATOR);
            AddError(CStr::Concat(CStr(IDS_OVERLAY_FILE),
                                  pSet != nullptr ? pSet->GetSampleFile().GetCompactPath(kPathChars) : CStr()));
            AddErrorRes(IDS_SEPARATOR);
        }
        auto& pPoints = m_aPoints[static_cast<std::size_t>(i)];
        pPoints.reset();
        if (pSet != nullptr) {
            // The nothrow form returns null when there is no memory for the object, which lets the
            // pass report it and stop instead of throwing.
            pPoints.reset(new (std::nothrow) SManuIsothermPointSet(*pSet));
            if (!pPoints) {
                ReportOutOfMemory();
                return 0;
            }
        }
        if (pPoints && pPoints->m_bHasPoints != 0) {
            if (i >= 1)
                AddErrorRes(IDS_HAS_POINTS);
        } else {
            AddErrorRes(IDS_NO_POINTS);
            // An overlay without points is flagged and brings up the error page. The first data
            // set just gets a second message; its flag stays 0, so DataCurve also checks
            // m_bHasPoints.
            if (i >= 1) {
                m_aNoData[static_cast<std::size_t>(i)] = 1;
                m_wErrorPage = 1;
            } else {
                AddErrorRes(IDS_SAMPLE_NO_POINTS);
            }
        }
    }
    // Points of a longer earlier run no longer belong to this one.
    for (int i = n; i < kDataSetCount; ++i)
        m_aPoints[static_cast<std::size_t>(i)].reset();
    // Data sets without points do not make the pass fail; 0 is kept for missing data and lack of
    // memory.
    return 1;
}

// With overlays on, 30 data sets give 26; with overlays off they give 1. An empty list gives 0
// either way.
int CManuIsothermReport::DrawnCount(int nDataSets) const
{
    const int n = std::min(nDataSets, kDataSetCount);
    return m_wOverlays != 0 ? n : std::min(n, 1);
}

std::vector<CZVPoint> CManuIsothermReport::DataCurve(int nGraph, int i, bool bAdsorption) const
{
    std::vector<CZVPoint> points;
    const SManuIsothermPointSet* pSet = GetPointSet(i);
    const SManuIsothermLimitSet* pLimits = GetGraphLimits(nGraph);
    if (pSet == nullptr || pLimits == nullptr || pSet->m_bHasPoints == 0 || GetNoDataFlag(i) == 1)
        return points;
    const WORD nRows = pSet->m_relative.GetCount();
    // Limits the adsorption count to the rows present, so the first loop cannot run past the data.
    const WORD nAds = std::min(pSet->m_nAdsorptionCount, nRows);
    auto y = [&](WORD r) { return pLimits->m_bScaled != 0 ? pSet->GetYPerAtmosphere(r) : pSet->GetY(r); };
    if (bAdsorption) {
        for (WORD r = 0; r < nAds; ++r)
            points.emplace_back(pSet->GetX(r), y(r));
    } else if (nRows > pSet->m_nAdsorptionCount) {
        // Starts at the last adsorption row so that the two branches share a measured point: with
        // 10 adsorption rows out of 25, rows 9 to 24 are taken. The case of 0 is separate because
        // subtracting 1 would wrap to 65535. A relative pressure of 0.3 is drawn at 1.700001.
        for (WORD r = nAds == 0 ? 0 : static_cast<WORD>(nAds - 1); r < nRows; ++r)
            points.emplace_back(kFoldOffset - pSet->GetX(r), y(r));
    }
    return points;
}

// ---- the concrete type -------------------------------------------------------------------------------

CManuIsotherm::CManuIsotherm(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode,
                             const SReportKindInfo& kind)
    : CManuIsothermReport(pManager, fileSpec, openMode, kind)
{
    // Done in the concrete class because the base parts are complete by now, and virtual calls
    // made from here reach the overrides of CManuIsotherm.
    AttachToFile();
}

CManuIsotherm::CManuIsotherm(const CManuIsotherm& other, CCoordSubset* pOwner)
    : CManuIsothermReport(other, pOwner), CBexaEditReportType()
{
    // The settings were already copied from the other object by the base class constructor.
    AttachWithoutReading();
}

CManuIsotherm::~CManuIsotherm() = default;

std::unique_ptr<CReportTypeBase> CManuIsotherm::Clone(CCoordSubset* pOwner) const
{
    return std::make_unique<CManuIsotherm>(*this, pOwner);
}

bool CManuIsotherm::Edit(void* pParentWindow)
{
    const auto pEdit = GetListingEditors(*this).pManuIsothermEditor;
    return pEdit != nullptr && pEdit(*this, pParentWindow);
}


namespace {

std::unique_ptr<CReportTypeBase> CreateManuIsotherm(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode,
                                                    const SReportKindInfo& kind)
{
    return std::make_unique<CManuIsotherm>(pManager, fileSpec, openMode, kind);
}

} // namespace

// The creator function is local to this file, so this call is what makes it known for the type
// code. It has to run before a report of this type is to be created through that code.
bool RegisterManuIsothermReportType() { return SetReportTypeCreator(RC_MANU_ISOTHERM, &CreateManuIsotherm); }
