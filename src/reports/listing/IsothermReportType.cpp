/*
 * Checks the data sets of an isotherm report run, works out which sub-reports can be shown,
 * dispatches their printing, and loads, saves and converts the settings behind them. DoPlotReport
 * has to run first: it fills the plot caches, the exclusion flags, m_bErrors and m_bPlotsPossible,
 * and the sub-report list is derived from the last two and the output flags. PrintReport and
 * GetSubReportTitle take a position in that list, not a fixed kind. Isotherm adds file attachment,
 * cloning and the import of older option records, and is the class the registry creates.
 */
#include "reports/listing/IsothermReportType.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <ostream>

#include "core/BinaryIO.h"
#include "core/Format.h"
#include "core/FormattedNumeric.h"
#include "core/UnitList.h"
#include "core/UnitTables.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportList.h"
#include "reports/framework/ReportOptions.h"
#include "reports/framework/SurfaceAreaSource.h"
#include "reports/listing/IsothermChecks.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportTableBuilders.h"

using namespace NBinaryIO;

namespace {

// String ids of the pass, the titles and the settings summary.
constexpr UINT IDS_SAMPLE_FAILED = 6074;
constexpr UINT IDS_OVERLAY_HEAD = 6606;
constexpr UINT IDS_OVERLAY_NOTICE = 6607;
constexpr UINT IDS_NO_PROBLEM = 6610;
constexpr UINT IDS_SAMPLE_HEAD = 6612;
constexpr UINT IDS_NO_AREA = 6673;
constexpr UINT IDS_NEGATIVE_PRESSURE = 6674;
constexpr UINT IDS_TEMPERATURE_SHIFT = 6675;
constexpr UINT IDS_NO_GAS_PROPERTY = 6676;
constexpr UINT IDS_TITLE = 6678;
constexpr UINT IDS_TABULAR = 6679;
constexpr UINT IDS_ERROR_PAGE = kErrorPageNameId;
constexpr UINT IDS_NO_ADSORPTION = 20735;
// Indexed like GetPlot: linear, logarithmic, linear absolute, logarithmic absolute, pressure
// composition. Plot k belongs to output flag k + 1, because output 0 is the table.
constexpr UINT IDS_PLOT_TITLES[CIsothermReportType::kPlotCount] = {9555, 9556, 20710, 20712, 20711};
constexpr UINT IDS_ELAPSED_COLUMN = 8757;
constexpr UINT IDS_INTERVAL_COLUMN = 8760;
constexpr UINT IDS_ADSORPTION_BRANCH = 8754;
constexpr UINT IDS_DESORPTION_BRANCH = 8755;
constexpr UINT IDS_BASIS = 8763;
constexpr UINT IDS_BASIS_ENTERED = 8768;
constexpr UINT IDS_BASIS_BET = 8769;
constexpr UINT IDS_BASIS_GRAM = 8770;
// Indexed by EOutput, the table first, so entry k labels m_OutputFlags[k] without an offset.
constexpr UINT IDS_OUTPUT_ROWS[CIsothermReportType::kOutputCount] = {8751, 8753, 8756, 8761, 8764, 8765};

// Stops at the first word that cannot be read. The words before it are already overwritten, so a
// failed ReadData leaves the settings partly replaced.
bool ReadWordArray(std::istream& is, WORD* words, int count)
{
    for (int k = 0; k < count; ++k)
        if (!ReadU16(is, words[k]))
            return false;
    return true;
}

bool WriteWordArray(std::ostream& os, const WORD* words, int count)
{
    for (int k = 0; k < count; ++k)
        if (!WriteU16(os, words[k]))
            return false;
    return true;
}

} // namespace

// ---- construction ------------------------------------------------------------------------------

CIsothermReportType::CIsothermReportType(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode,
                                         const SReportKindInfo& kind)
    : CReportType(pManager, fileSpec, openMode, kind.nOptionKey, RC_ISOTHERM, kind.nNameId, kind.nTitleId,
                  kind.nStoredFlag)
{
    // Runs before a derived constructor attaches the object to its file, so every setting has a
    // value before a record is read. The qualified name states what holds in a constructor anyway:
    // an override in a derived class is not reached from here.
    CIsothermReportType::SetDefaults();
}

// Copies the settings and m_bOldRecord but not the results of a pass. The copy starts without
// errors, exclusions, caches or remembered texts, and with m_bPlotsPossible 0, so it lists no
// plots until its own DoPlotReport has run.
CIsothermReportType::CIsothermReportType(const CIsothermReportType& other, CCoordSubset* pOwner)
    : CReportType(other, pOwner),
      m_LinearIsoPlot(other.m_LinearIsoPlot),
      m_LogIsoPlot(other.m_LogIsoPlot),
      m_LinearAbsPlot(other.m_LinearAbsPlot),
      m_LogAbsPlot(other.m_LogAbsPlot),
      m_PressCompPlot(other.m_PressCompPlot),
      m_ColumnFlags(other.m_ColumnFlags),
      m_eVolAds(other.m_eVolAds),
      m_SurfaceArea(other.m_SurfaceArea),
      m_BranchFlags(other.m_BranchFlags),
      m_OutputFlags(other.m_OutputFlags),
      m_MolWeight(other.m_MolWeight),
      m_eInterPlotType(other.m_eInterPlotType),
      m_bOldRecord(other.m_bOldRecord)
{
}

CIsothermReportType::~CIsothermReportType() = default;

std::unique_ptr<CReportTypeBase> CIsothermReportType::Clone(CCoordSubset* pOwner) const
{
    auto pClone = std::unique_ptr<CIsothermReportType>(new CIsothermReportType(*this, pOwner));
    // The copy constructor of this class does not attach the copy, so it is done here. Isotherm
    // attaches in its own copy constructor, which is why its Clone has no such step.
    pClone->AttachWithoutReading();
    return pClone;
}

// An index outside 0 to 4 gives the linear plot. The order follows the output flags and differs
// from EPlotKind, where PLOT_LOG is 0 and PLOT_LINEAR is 1, so the two numberings must not be
// mixed.
CIsoPlotData& CIsothermReportType::GetPlot(int i)
{
    switch (i) {
    case 1: return m_LogIsoPlot;
    case 2: return m_LinearAbsPlot;
    case 3: return m_LogAbsPlot;
    case 4: return m_PressCompPlot;
    default: return m_LinearIsoPlot;
    }
}

const CIsoPlotData& CIsothermReportType::GetPlot(int i) const
{
    // Casting const away is harmless here because the other overload only picks a member, and the
    // result is handed back as const.
    return const_cast<CIsothermReportType*>(this)->GetPlot(i);
}

// ---- record ------------------------------------------------------------------------------------

void CIsothermReportType::SetDefaults()
{
    CReportType::SetDefaults();
    for (int k = 0; k < kPlotCount; ++k)
        GetPlot(k).SetDefaults();
    // The elapsed-time column is on, the other two are off. Both branches and all six outputs
    // start switched on. m_bOldRecord is left alone, as only ReadData sets it.
    m_ColumnFlags = {1, 0, 0};
    m_eVolAds = VOLADS_PER_GRAM;
    m_SurfaceArea = DSurfaceArea();
    m_BranchFlags = {1, 1};
    m_OutputFlags.fill(1);
    m_MolWeight = DAdsorbateMolWeight();
    m_eInterPlotType = INTER_RELATIVE;
}

DWORD CIsothermReportType::GetSize() const
{
    // Must agree with what WriteData puts out. The fixed part is 3 + 1 + 2 + 6 + 1 = 13 words of 2
    // bytes and two doubles of 8 bytes: 26 + 16 = 42. A new field needs a change here, in
    // WriteData and in ReadData, together with a new version number.
    DWORD size = CReportTypeBase::GetSize() + kFixedFieldBytes;
    for (int k = 0; k < kPlotCount; ++k)
        size += GetPlot(k).GetSize();
    return size;
}

WORD CIsothermReportType::WriteData(std::ostream& os)
{
    if (CReportTypeBase::WriteData(os) == 0)
        return 0;
    for (int k = 0; k < kPlotCount; ++k)
        if (GetPlot(k).Write(os) == 0)
            return 0;
    // The order of these calls is the record layout, and the last branch of ReadData reads it back
    // in the same order. The first failing write ends the chain, and the record then counts as not
    // written.
    if (!WriteWordArray(os, m_ColumnFlags.data(), 3) || !WriteU16(os, m_eVolAds) || !m_SurfaceArea.WriteData(os) ||
        !WriteWordArray(os, m_BranchFlags.data(), 2) || !WriteWordArray(os, m_OutputFlags.data(), kOutputCount) ||
        !m_MolWeight.WriteData(os) || !WriteU16(os, m_eInterPlotType))
        return 0;
    return 1;
}

WORD CIsothermReportType::ReadData(std::istream& is)
{
    const BYTE version = GetVersion();
    if (CReportTypeBase::ReadData(is) == 0)
        return 0;
    // Version 1 has one plot, a word for its scale, and output flags for the table and that plot
    // only. With scale 0 and the plot flag 1 the options move to the logarithmic plot and the
    // flags become linear 0, log 1; with another scale the plot stays linear.
    if (version == 1) {
        WORD scale = 0;
        if (!ReadU16(is, scale) || m_LinearIsoPlot.Read(is) == 0 || !ReadWordArray(is, m_BranchFlags.data(), 2) ||
            !ReadWordArray(is, m_OutputFlags.data(), 2))
            return 0;
        m_OutputFlags[OUT_LOG] = 0;
        m_LogIsoPlot.SetDefaults();
        // The old plot was a logarithmic one.
        if (m_OutputFlags[OUT_LINEAR] == 1 && scale == 0) {
            m_OutputFlags[OUT_LINEAR] = 0;
            m_OutputFlags[OUT_LOG] = 1;
            m_LogIsoPlot.CopyFrom(m_LinearIsoPlot);
        }
    } else if (version == 2) {
        // Version 2 has separate linear and logarithmic plots, so its output flags are three:
        // table, linear and log.
        if (m_LinearIsoPlot.Read(is) == 0 || m_LogIsoPlot.Read(is) == 0 ||
            !ReadWordArray(is, m_BranchFlags.data(), 2) || !ReadWordArray(is, m_OutputFlags.data(), 3))
            return 0;
    } else if (version == 3) {
        // Version 3 has the first four plots, two column flags and five output flags. The
        // pressure-composition plot, the molecular weight and the x quantity of the interactive
        // editor are filled in further down.
        for (int k = 0; k < 4; ++k)
            if (GetPlot(k).Read(is) == 0)
                return 0;
        if (!ReadWordArray(is, m_ColumnFlags.data(), 2) || !ReadU16(is, m_eVolAds) || !m_SurfaceArea.ReadData(is) ||
            !ReadWordArray(is, m_BranchFlags.data(), 2) || !ReadWordArray(is, m_OutputFlags.data(), 5))
            return 0;
    } else {
        for (int k = 0; k < kPlotCount; ++k)
            if (GetPlot(k).Read(is) == 0)
                return 0;
        if (!ReadWordArray(is, m_ColumnFlags.data(), 3) || !ReadU16(is, m_eVolAds) || !m_SurfaceArea.ReadData(is) ||
            !ReadWordArray(is, m_BranchFlags.data(), 2) || !ReadWordArray(is, m_OutputFlags.data(), kOutputCount) ||
            !m_MolWeight.ReadData(is))
            return 0;
        // Versions 4 and 5 differ only in this last word. A version above 6 would also come
        // through this branch and be read with the version 6 layout.
        if (version >= 5 && !ReadU16(is, m_eInterPlotType))
            return 0;
    }
    // What the stored version does not hold.
    if (version < 3) {
        // The object may have held other settings before this read, so fields the record lacks are
        // set explicitly and not left over. The three tests build on each other: a version 2
        // record passes through all of them, a version 4 record only through the last.
        m_LinearAbsPlot.SetDefaults();
        m_LogAbsPlot.SetDefaults();
        m_ColumnFlags = {1, 0, 0};
        m_OutputFlags[OUT_LINEAR_ABS] = 0;
        m_OutputFlags[OUT_LOG_ABS] = 0;
        m_eVolAds = VOLADS_PER_GRAM;
        m_SurfaceArea = DSurfaceArea();
    }
    if (version < 4) {
        m_PressCompPlot.SetDefaults();
        m_MolWeight = DAdsorbateMolWeight();
    }
    if (version < 5)
        m_eInterPlotType = INTER_RELATIVE;
    // Handed on through UsesAdsorbateMolWeight, which tells the sample whether the molecular
    // weight stored here still counts.
    m_bOldRecord = version < 6 ? 1 : 0;
    return is.good() ? 1 : 0;
}

// ---- sub-reports -------------------------------------------------------------------------------

bool CIsothermReportType::NeedsOverlays() const
{
    // Looks at the plot options alone: a plot whose output flag is off still counts.
    // CheckQuantityBases is stricter and also wants the output selected.
    for (int k = 0; k < kPlotCount; ++k)
        if (GetPlot(k).ShowsOverlays())
            return true;
    return false;
}

// Builds the list anew on each call from the state of the last pass. With errors, the table, the
// linear and the pressure-composition plot, positions 0 to 3 are those four; without errors the
// table moves to position 0. Positions are therefore comparable only while m_bErrors,
// m_bPlotsPossible and the output flags stay the same.
std::vector<CIsothermReportType::ESubReport> CIsothermReportType::EnabledSubReports() const
{
    std::vector<ESubReport> kinds;
    if (m_bErrors != 0)
        kinds.push_back(SUB_ERRORS);
    if (m_OutputFlags[OUT_TABULAR] != 0)
        kinds.push_back(SUB_TABULAR);
    if (m_bPlotsPossible != 0)
        for (int k = OUT_LINEAR; k <= OUT_PRESS_COMP; ++k)
            if (m_OutputFlags[static_cast<std::size_t>(k)] != 0)
                kinds.push_back(static_cast<ESubReport>(SUB_LINEAR + (k - OUT_LINEAR)));
    return kinds;
}

CIsothermReportType::ESubReport CIsothermReportType::GetSubReportKind(int nIndex) const
{
    const std::vector<ESubReport> kinds = EnabledSubReports();
    if (nIndex < 0 || static_cast<std::size_t>(nIndex) >= kinds.size())
        return SUB_UNKNOWN;
    return kinds[static_cast<std::size_t>(nIndex)];
}

int CIsothermReportType::GetSubReportCount() const { return static_cast<int>(EnabledSubReports().size()); }

CStr CIsothermReportType::GetSubReportTitle(int nIndex) const
{
    const ESubReport kind = GetSubReportKind(nIndex);
    switch (kind) {
    case SUB_ERRORS: return CStr::Concat(CStr(IDS_TITLE), CStr(IDS_ERROR_PAGE));
    case SUB_TABULAR: return CStr(IDS_TABULAR);
    case SUB_UNKNOWN: return CStr::Concat(CStr(IDS_TITLE), u" Unknown");
    // SUB_UNKNOWN has been dealt with above, so only the five plot kinds get here and the index
    // runs from 0 to 4.
    default: return CStr(IDS_PLOT_TITLES[kind - SUB_LINEAR]);
    }
}

CReportDataItemBase* CIsothermReportType::PrintReport(int nSubReport, CReportModel& model, CReportTypeData& page,
                                                      GADList& dataSets, CReportDataItemBase* pAfter)
{
    // Translates the position into a kind and pairs each plot's options with its EPlotKind value.
    // A position past the enabled sub-reports prints nothing and gives back pAfter, so the
    // caller's chain of items stays intact.
    switch (GetSubReportKind(nSubReport)) {
    case SUB_ERRORS: return DoError(page, model, pAfter);
    case SUB_TABULAR: return PrintTabular(page, model, dataSets, pAfter);
    case SUB_LINEAR: return PrintPlot(page, model, dataSets, pAfter, m_LinearIsoPlot, PLOT_LINEAR);
    case SUB_LOG: return PrintPlot(page, model, dataSets, pAfter, m_LogIsoPlot, PLOT_LOG);
    case SUB_LINEAR_ABS: return PrintPlot(page, model, dataSets, pAfter, m_LinearAbsPlot, PLOT_LINEAR_ABS);
    case SUB_LOG_ABS: return PrintPlot(page, model, dataSets, pAfter, m_LogAbsPlot, PLOT_LOG_ABS);
    case SUB_PRESS_COMP: return PrintPlot(page, model, dataSets, pAfter, m_PressCompPlot, PLOT_PRESS_COMP);
    default: return pAfter;
    }
}

// ---- calculation pass --------------------------------------------------------------------------

void CIsothermReportType::ForgetRememberedTexts()
{
    m_strLastSampleHead.Empty();
    m_strLastNote.Empty();
}

WORD CIsothermReportType::DoPlotReport(GADList& dataSets, int nCount)
{
    // The framework empties the list for each run: that run's error page
    // shows the sample's heading and the no-problem text again.
    if (GetErrorList().GetErrors().empty())
        ForgetRememberedTexts();
    // m_Excluded and m_PlotCache have 26 slots, one for the sample and 25 for overlays, so further
    // data sets are not looked at. A negative count ends in the no-data branch below.
    const int n = std::min({nCount, static_cast<int>(dataSets.GetCount()), kDataSetCount});
    if (n <= 0 || dataSets.GetAt(0) == nullptr) {
        AddError(CStr(kNoDataSets));
        m_bErrors = 1;
        ReportNoData();
        return 0;
    }
    // Results of the previous pass are cleared before the loop because CheckDataSet only ever sets
    // these flags. Clearing one inside the loop would lose what an earlier data set found.
    m_Excluded.fill(0);
    m_bErrors = 0;
    m_bPlotsPossible = 0;
    // CheckDataSet gives false only when the sample itself, data set 0, has no adsorption data. An
    // overlay with the same problem is excluded and the pass goes on.
    for (int i = 0; i < n; ++i)
        if (!CheckDataSet(dataSets, i))
            return 0;
    bool bPlots = false;
    for (int k = OUT_LINEAR; k <= OUT_PRESS_COMP; ++k)
        bPlots = bPlots || m_OutputFlags[static_cast<std::size_t>(k)] != 0;
    // m_bPlotsPossible is still 0 when no data set offers a branch that is selected for plotting.
    // The message appears only if some plot was asked for; a run for the table alone does not need
    // a branch.
    if (bPlots && m_bPlotsPossible == 0) {
        AddError(CStr(kNoBranch));
        m_bErrors = 1;
    }
    CheckQuantityBases(dataSets, n);
    return 1;
}

// Limits the search for negative pressures to the selected branches, relying on adsorption points
// coming first in the cache. With 40 points, 25 of them adsorption and 15 desorption, adsorption
// alone scans 0 to 24, desorption alone 25 to 39, and both scan all 40. With neither branch
// selected the range is empty and the answer is false.
bool CIsothermReportType::ScanNegativePressures(const CIsoPlotCache& cache, bool& bSkip) const
{
    bSkip = false;
    const std::size_t count = cache.GetPointCount();
    std::size_t first = 0;
    std::size_t end = 0;
    if (m_BranchFlags[0] != 0) {
        end = m_BranchFlags[1] != 0 ? count : std::min<std::size_t>(cache.GetAdsorptionCount(), count);
    } else if (m_BranchFlags[1] != 0) {
        // One desorption point makes no curve, so the data set is passed over with bSkip and not
        // reported as having negative pressures.
        if (cache.GetDesorptionCount() < 2) {
            bSkip = true;
            return false;
        }
        first = count - std::min<std::size_t>(cache.GetDesorptionCount(), count);
        end = count;
    }
    const std::vector<CZVPoint>& points = cache.GetAbsolutePoints();
    for (std::size_t k = first; k < end && k < points.size(); ++k)
        if (points[k].x < 0.0)
            return true;
    return false;
}

bool CIsothermReportType::CheckDataSet(GADList& dataSets, int i)
{
    const GAD* pSet = dataSets.GetAt(static_cast<WORD>(i));
    if (pSet == nullptr)
        return true;
    if (i == 0) {
        const CStr head(IDS_SAMPLE_HEAD);
        // The heading is added once per run, however often the pass is repeated, until the error
        // list is found empty and ForgetRememberedTexts clears the memory.
        if (head != m_strLastSampleHead) {
            AddError(head);
            m_strLastSampleHead = head;
        }
    } else {
        AddErrorRes(IDS_OVERLAY_NOTICE);
        AddError(CStr::Concat(CStr(IDS_OVERLAY_HEAD), pSet->GetSampleFile().GetCompactPath(kHeadPathChars)));
    }
    std::unique_ptr<CIsoPlotCache>& pCache = m_PlotCache[static_cast<std::size_t>(i)];
    // Replaces the cache of an earlier pass, so a pointer taken from GetPlotCache before this pass
    // is no longer valid. The cache is built before the checks, and an overlay that is excluded
    // below has one too.
    pCache = std::make_unique<CIsoPlotCache>(*pSet);
    const CIsoPlotCache& cache = *pCache;
    // Selecting adsorption is enough here, while desorption also needs two points. One suitable
    // data set makes the plots possible for the whole run.
    if (m_BranchFlags[0] != 0 || (m_BranchFlags[1] != 0 && cache.GetDesorptionCount() > 1))
        m_bPlotsPossible = 1;

    bool bNegative = false;
    if (cache.GetPointCount() > 0 && cache.HasAdsorption()) {
        bool bSkip = false;
        bNegative = ScanNegativePressures(cache, bSkip);
        if (bSkip)
            return true;
    }
    // This test comes after the skip above, so a data set passed over for its short desorption
    // branch is neither excluded nor reported.
    if (cache.GetAdsorptionCount() == 0 || !cache.HasAdsorption()) {
        AddErrorRes(IDS_NO_ADSORPTION);
        m_bErrors = 1;
        if (i == 0) {
            AddErrorRes(IDS_SAMPLE_FAILED);
            return false;
        }
        m_Excluded[static_cast<std::size_t>(i)] = 1;
        return true;
    }

    // Collects the findings of one data set in a single text, so a negative pressure and a missing
    // gas property end up in one entry of the error list. An empty text at the end means nothing
    // was found.
    CStr text;
    if (bNegative)
        text = CStr(IDS_NEGATIVE_PRESSURE);
    double shift = 0.0;
    const double value = pSet->LookupAtLastAdsorptionPoint(&shift);
    // Written as a negated comparison so that a NaN counts as a missing property, as 0 and
    // negative values do. The shift is looked at only when the property was found.
    if (!(value > 0.0)) {
        text.Append(CStr(IDS_NO_GAS_PROPERTY));
    } else if (shift != 0.0) {
        const DBathTemp shifted(shift);
        CStr shiftText;
        CStr zeroText;
        shifted.FormatForEdit(shiftText);
        DBathTemp(0.0).FormatForEdit(zeroText);
        // Compares the shift as the user would see it. A shift so small that it formats to the
        // same text as 0 is not reported, which avoids a message about a change of zero.
        if (shiftText != zeroText) {
            CStr units;
            shifted.GetUnitsText(units);
            text.Append(CStr(MakeFormatFromId(IDS_TEMPERATURE_SHIFT) % shiftText % units));
        }
    }
    if (text.IsEmpty()) {
        const CStr note(IDS_NO_PROBLEM);
        // For a run of clean data sets the no-problem text appears once, after the first of them.
        // It does not set m_bErrors, so on its own it brings up no error page.
        if (note != m_strLastNote) {
            AddError(note);
            m_strLastNote = note;
        }
    } else {
        AddError(text);
        m_bErrors = 1;
    }
    return true;
}

void CIsothermReportType::CheckQuantityBases(GADList& dataSets, int n)
{
    // Quantities per gram need no area, so there is nothing to check.
    if (m_eVolAds == VOLADS_PER_GRAM)
        return;
    bool bOverlays = false;
    // The flag index is k + 1 because output 0 is the table. Overlays matter only if a plot is
    // both selected and set to show them.
    for (int k = 0; k < kPlotCount; ++k)
        bOverlays = bOverlays || (m_OutputFlags[static_cast<std::size_t>(k + 1)] != 0 && GetPlot(k).ShowsOverlays());
    // Without overlay plots the sample's own basis is still checked, so that
    // a missing area is reported instead of printing quantities of 0.
    const int last = bOverlays ? n : 1;
    if (bOverlays)
        AddErrorRes(IDS_OVERLAY_NOTICE);
    for (int i = 0; i < last; ++i) {
        const GAD* pSet = dataSets.GetAt(static_cast<WORD>(i));
        // Excluded data sets already have their message, so a missing area is not reported for
        // them as well.
        if (pSet == nullptr || m_Excluded[static_cast<std::size_t>(i)] != 0)
            continue;
        double factor = 0.0;
        // Only the success of the call matters here, the factor is thrown away. The printing
        // depends on the same test, so what fails here would fail there too.
        if (!GetQuantityFactor(dataSets, i, factor)) {
            AddError(CStr::Concat(CStr(IDS_NO_AREA), pSet->GetSampleFile().GetCompactPath(kHeadPathChars)));
            m_bErrors = 1;
        }
    }
}

// ---- quantities --------------------------------------------------------------------------------

namespace {

// The BET area of data set i through the BET type of its own sample; 0
// when the sample has none.
double BETArea(CReportTypeBase* pType, GADList& dataSets, int i)
{
    auto* pSource = dynamic_cast<IBETSurfaceArea*>(pType);
    return pSource != nullptr ? pSource->GetResultValue(dataSets, i) : 0.0;
}

} // namespace

bool CIsothermReportType::GetQuantityFactor(GADList& dataSets, int nIndex, double& factor)
{
    factor = 0.0;
    if (nIndex < 0 || nIndex >= static_cast<int>(dataSets.GetCount()))
        return false;
    const GAD* pSet = dataSets.GetAt(static_cast<WORD>(nIndex));
    if (pSet == nullptr)
        return false;
    if (m_eVolAds == VOLADS_PER_GRAM) {
        factor = 1.0;
        return true;
    }
    double mass = pSet->GetProperty(GAD::PROP_SAMPLE_MASS);
    // A mass that is missing, negative or NaN becomes 1, so that it cannot make the area test
    // below fail.
    if (!(mass > 0.0))
        mass = 1.0;
    // Two settings are involved: this report decides whether an area is wanted at all, and the
    // data set's own isotherm settings decide which one. If those say per gram, the switch ends in
    // its default and there is no factor, even though this report asks for an area.
    const auto* pOwn = dynamic_cast<const CIsothermReportType*>(pSet->GetReportType(RC_ISOTHERM));
    if (pOwn == nullptr)
        pOwn = this;
    double area = 0.0;
    switch (pOwn->m_eVolAds) {
    case VOLADS_PER_ENTERED_AREA: area = pOwn->m_SurfaceArea.GetValue(); break;
    // Without a BET type in the sample the cast gives null and the area is 0, which the test below
    // turns away.
    case VOLADS_PER_BET_AREA: area = BETArea(pSet->GetReportType(RC_BET), dataSets, nIndex); break;
    default: return false;
    }
    // An area that is not above 0 gives no basis (not a factor of 0).
    if (!std::isfinite(area) || !(area * mass > 0.0))
        return false;
    // For an area of 250 the factor is 0.004, so a quantity of 100 per gram becomes 0.4 per unit
    // of area.
    factor = 1.0 / area;
    return true;
}

double CIsothermReportType::GetMolWeight(const GADList& dataSets, int nIndex) const
{
    const GAD* pSet = nIndex >= 0 && nIndex < static_cast<int>(dataSets.GetCount())
                          ? dataSets.GetAt(static_cast<WORD>(nIndex))
                          : nullptr;
    double weight = 0.0;
    if (pSet != nullptr) {
        std::unique_ptr<IIsothermSampleData> holder;
        if (const IIsothermSampleData* pData = FindIsothermSampleData(*pSet, holder))
            weight = pData->GetAdsorptiveMolWeight();
    }
    // A weight of 0 stands for not known, whether the data set is absent, has no isotherm data or
    // carries no weight. The stored setting then takes its place.
    return weight != 0.0 ? weight : m_MolWeight.GetValue();
}

// ---- data checks -------------------------------------------------------------------------------

bool CIsothermReportType::RunChecks(const GADList& dataSets, CReportParamTable* pTable, bool bStopAtFirst) const
{
    // Runs four checks in a fixed order: free space, saturation pressures, pressure sequence,
    // desorption branch. The first two need the isotherm sample data and are left out without it;
    // the other two work on the sample itself. Without a sample the answer is false.
    const GAD* pSample = dataSets.GetCount() > 0 ? dataSets.GetAt(0) : nullptr;
    if (pSample == nullptr)
        return false;
    std::unique_ptr<IIsothermSampleData> holder;
    const IIsothermSampleData* pData = FindIsothermSampleData(*pSample, holder);
    bool bProblem = false;
    if (pData != nullptr && !pData->SkipsFreeSpaceCheck())
        bProblem = CheckFreeSpaceRatio(*pData, pTable);
    if (bProblem && bStopAtFirst)
        return true;
    if (pData != nullptr)
        bProblem = CheckSaturationPressures(*pData, pTable) || bProblem;
    if (bProblem && bStopAtFirst)
        return true;
    bProblem = CheckPressureSequence(*pSample, pTable) || bProblem;
    if (bProblem && bStopAtFirst)
        return true;
    const WORD mode = pData != nullptr ? pData->GetFreeSpaceMode() : 0;
    return CheckDesorptionBranch(*pSample, mode, pTable) || bProblem;
}

bool CIsothermReportType::HasParameterWarnings(const GADList& dataSets) const
{
    // Without a table and with the early stop, only the answer counts and the remaining checks are
    // spared.
    return RunChecks(dataSets, nullptr, true);
}

CReportDataItemBase* CIsothermReportType::PrintParameterTable(CReportTypeData& page, CReportModel& model,
                                                              GADList& dataSets, CReportDataItemBase* pAfter)
{
    CReportDataItemBase* pNote = PrintNotGenerated(dataSets, page, pAfter);
    // A different item than pAfter means that a note was printed, and it takes the place of the
    // table.
    if (pNote != pAfter)
        return pNote;
    CReportParamTable table(&page, pAfter, GetTitle(), 75, 775, model);
    RunChecks(dataSets, &table, false);
    table.AddBlankRow();
    return &table.GetTableData();
}

// ---- settings summary --------------------------------------------------------------------------

CReportDataItemBase* CIsothermReportType::BuildSettingsTable(CReportTypeData& page, CReportModel& model,
                                                             CReportDataItemBase* pAfter, bool bShow) const
{
    CReportParamTable table(bShow, &page, pAfter, GetTitle(), 75, 775, model);
    table.AddYesNoRow(IDS_ELAPSED_COLUMN, m_ColumnFlags[0] != 0);
    table.AddYesNoRow(IDS_INTERVAL_COLUMN, m_ColumnFlags[1] != 0);
    // The branch rows appear when column 2 or one of the first four plots is on. The table and the
    // pressure-composition plot do not bring them in: with only those two outputs selected and
    // column 2 off, the rows are left out.
    bool bBranches = m_ColumnFlags[2] != 0;
    for (int k = OUT_LINEAR; k <= OUT_LOG_ABS; ++k)
        bBranches = bBranches || m_OutputFlags[static_cast<std::size_t>(k)] != 0;
    if (bBranches) {
        table.AddYesNoRow(IDS_ADSORPTION_BRANCH, m_BranchFlags[0] != 0);
        table.AddYesNoRow(IDS_DESORPTION_BRANCH, m_BranchFlags[1] != 0);
    }
    if (m_eVolAds == VOLADS_PER_ENTERED_AREA) {
        CStr area;
        m_SurfaceArea.FormatWithUnits(area, 0);
        table.AddTextRow(IDS_BASIS, area);
    }
    // A value outside the enumeration is shown as per gram.
    const UINT basis = m_eVolAds == VOLADS_PER_ENTERED_AREA ? IDS_BASIS_ENTERED
                       : m_eVolAds == VOLADS_PER_BET_AREA   ? IDS_BASIS_BET
                                                            : IDS_BASIS_GRAM;
    table.AddTextRow(IDS_BASIS, CStr(basis));
    table.AddBlankRow();
    for (int k = 0; k < kOutputCount; ++k)
        table.AddYesNoRow(IDS_OUTPUT_ROWS[k], m_OutputFlags[static_cast<std::size_t>(k)] != 0);
    CReportDataItemBase* pLast = &table.GetTableData();
    for (int k = 0; k < kPlotCount; ++k) {
        if (m_OutputFlags[static_cast<std::size_t>(k + 1)] == 0)
            continue;
        // Each axis table is placed after the previous item and becomes the anchor for the next
        // one. The last one is returned, or the settings table when no plot is selected.
        pLast = GetPlot(k).AddAxisDataTable(&page, model, 0.5, pLast, CUnitList(GasRelativePressure_T::Instance()),
                                            CUnitList(GasAmountAdsorbed_T::Instance()), CStr(IDS_PLOT_TITLES[k]),
                                            true, true, bShow);
    }
    return pLast;
}

// ---- older records -----------------------------------------------------------------------------

void Isotherm::TakeOldStyle(BYTE nStyle)
{
    // Code 0 sets both flags, 1 only the markers, 2 only the lines. Another code clears both.
    m_LinearIsoPlot.SelectFlag(0) = (nStyle == 0 || nStyle == 2) ? 1 : 0;
    m_LinearIsoPlot.SelectFlag(1) = (nStyle == 0 || nStyle == 1) ? 1 : 0;
}

// ---- Isotherm ----------------------------------------------------------------------------------

Isotherm::Isotherm(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode, const SReportKindInfo& kind)
    : CIsothermReportType(pManager, fileSpec, openMode, kind)
{
    // Comes after the base constructor has set the defaults, so values read from the file replace
    // them and not the other way round.
    AttachToFile();
}

Isotherm::Isotherm(const Isotherm& other, CCoordSubset* pOwner)
    : CIsothermReportType(other, pOwner), CBexaEditReportType()
{
    AttachWithoutReading();
}

Isotherm::~Isotherm() = default;

std::unique_ptr<CReportTypeBase> Isotherm::Clone(CCoordSubset* pOwner) const
{
    return std::make_unique<Isotherm>(*this, pOwner);
}

CReportDataItemBase* Isotherm::PrintOptions(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter,
                                            bool bShow)
{
    return BuildSettingsTable(page, model, pAfter, bShow);
}

void Isotherm::TakeOldAxis(const BYTE* pRecord, std::size_t nSize, std::size_t nOffset, int nAutoFlag,
                                      int nCoord, bool bBothIsothermPlots)
{
    double low = 0.0;
    double high = 0.0;
    ReadOldFloat(pRecord, nSize, nOffset, low);
    ReadOldFloat(pRecord, nSize, nOffset + 4, high);
    CIsoPlotData* plots[2] = {&m_LinearIsoPlot, bBothIsothermPlots ? &m_LogIsoPlot : nullptr};
    for (CIsoPlotData* pPlot : plots) {
        if (pPlot == nullptr)
            continue;
        // A range of 0 to 1 fixes the axis, since one nonzero end is enough. Only 0 to 0 counts as
        // automatic, and the limits stored in the plot are then left as they were.
        if (low != 0.0 || high != 0.0) {
            pPlot->SelectFlag(nAutoFlag) = 0;
            pPlot->AxisLimits(0).Coord(nCoord) = low;
            pPlot->AxisLimits(1).Coord(nCoord) = high;
        } else {
            pPlot->SelectFlag(nAutoFlag) = 1;
        }
    }
}

void Isotherm::ImportOldSettings1(CStr& /*notes*/, const BYTE* pRecord, std::size_t nSize)
{
    WORD plot = 0;
    // Nothing has been changed yet at this point, so a record too short for the word leaves the
    // settings untouched.
    if (!ReadOldWord(pRecord, nSize, kVqtPlotWord, plot))
        return;
    m_OutputFlags[OUT_TABULAR] = 1;
    m_OutputFlags[OUT_LINEAR] = plot != 0 ? 1 : 0;
    m_BranchFlags = {1, 1};
    m_OutputFlags[OUT_LOG] = 0;
    // Lines and markers on, x and y axis automatic: this record gives only the plot word, no style
    // or ranges.
    for (int k = 0; k < 4; ++k)
        m_LinearIsoPlot.SelectFlag(k) = 1;
    m_LinearIsoPlot.SelectFlag(4) = 0;
}

void Isotherm::ImportOldSettings2(const BYTE* pRecord, std::size_t nSize)
{
    // The style byte at 64 is the highest offset used, so at least 65 bytes are needed. This also
    // covers the last y float, which ends at byte 63.
    if (pRecord == nullptr || nSize <= kSmStyle)
        return;
    m_OutputFlags[OUT_TABULAR] = pRecord[kSmTabular] != 0 ? 1 : 0;
    m_OutputFlags[OUT_LINEAR] = pRecord[kSmPlot] != 0 ? 1 : 0;
    m_BranchFlags = {1, 0};
    m_OutputFlags[OUT_LOG] = pRecord[kSmScale] == 0 ? 1 : 0;
    for (int k = OUT_LINEAR_ABS; k <= OUT_PRESS_COMP; ++k)
        m_OutputFlags[static_cast<std::size_t>(k)] = 0;
    TakeOldStyle(pRecord[kSmStyle]);
    // Flag 2 with coordinate 0 is the x axis, flag 3 with coordinate 1 the y axis. The ranges go
    // to both plots because the scale byte may have selected the logarithmic one.
    TakeOldAxis(pRecord, nSize, kSmXRange, 2, 0, true);
    TakeOldAxis(pRecord, nSize, kSmYRange, 3, 1, true);
    m_LinearIsoPlot.SelectFlag(4) = 0;
}

void Isotherm::ImportOldSettings3(CStr& /*notes*/, const BYTE* pRecord, std::size_t nSize, int /*nArgument*/)
{
    // The highest bytes used are the two y floats at 44 and 48, so 52 bytes are enough, and the
    // one test covers all reads below.
    if (pRecord == nullptr || nSize < kSiYRange + 8)
        return;
    m_OutputFlags[OUT_TABULAR] = pRecord[kSiTabular] != 0 ? 1 : 0;
    m_OutputFlags[OUT_LINEAR] = pRecord[kSiPlot] != 0 ? 1 : 0;
    for (int k = OUT_LOG; k <= OUT_PRESS_COMP; ++k)
        m_OutputFlags[static_cast<std::size_t>(k)] = 0;
    const BYTE branch = pRecord[kSiBranch];
    // Code 0 is adsorption, 1 desorption, 2 both. Another code selects neither branch.
    m_BranchFlags[0] = (branch == 0 || branch == 2) ? 1 : 0;
    m_BranchFlags[1] = (branch == 1 || branch == 2) ? 1 : 0;
    TakeOldStyle(pRecord[kSiStyle]);
    // This kind of record knows only the linear plot, whose flag was set above while the others
    // were cleared, so the ranges are not passed to the logarithmic one.
    TakeOldAxis(pRecord, nSize, kSiXRange, 2, 0, false);
    TakeOldAxis(pRecord, nSize, kSiYRange, 3, 1, false);
    m_LinearIsoPlot.SelectFlag(4) = 0;
}

// ---- registration ------------------------------------------------------------------------------

namespace {

// Gives null when the options are of another class, the list has no isotherm entry or that entry
// is no molecular weight source. The pointer refers to the entry in the report list and is not
// owned by the caller.
const IIsothermMolWeightSource* FindIsothermMolWeight(CCoordSubset& reportOptions)
{
    auto* pOptions = dynamic_cast<CReportOptionsBase*>(&reportOptions);
    if (pOptions == nullptr)
        return nullptr;
    return dynamic_cast<const IIsothermMolWeightSource*>(pOptions->GetReportList().FindByCode(RC_ISOTHERM));
}

} // namespace

std::unique_ptr<CReportTypeBase> CreateIsothermReportType(CFileManager* pManager, const CFileSpec& fileSpec,
                                                          LONG openMode, const SReportKindInfo& kind)
{
    return std::make_unique<Isotherm>(pManager, fileSpec, openMode, kind);
}

bool RegisterIsothermReportType()
{
    // The lookup is handed over as a function, so the code that asks for the weight needs no
    // knowledge of this class. The returned value tells only about the creator, not about the
    // lookup.
    SetIsothermMolWeightLookup(&FindIsothermMolWeight);
    return SetReportTypeCreator(RC_ISOTHERM, &CreateIsothermReportType);
}
