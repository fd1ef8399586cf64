/*
 * Holds the settings of the Dubinin report, reads and writes them in every record version, and
 * runs its calculation. DoPlotReport first has PrepareDataSets load the inputs and allocate the
 * results, then calculates each data set; index 0 is the sample and the others are overlays.
 * PrintReport and the value getters read those stored results, so a pass must come first. The
 * pages are not stored but worked out from the option words on each request. CDubinin adds file
 * attachment, cloning, import of old settings and the editors.
 */
#include "reports/micropore/DubininReportType.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <sstream>

#include "core/BinaryIO.h"
#include "core/EditorRegistry.h"
#include "core/Format.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportList.h"
#include "reports/framework/SummaryMarkers.h"

using namespace NBinaryIO;

namespace {

constexpr UINT IDS_SAMPLE_HEAD = 6612;
// The notice goes into the error list directly before the overlay's head line.
constexpr UINT IDS_OVERLAY_NOTICE = 6607;
constexpr UINT IDS_OVERLAY_HEAD = 6606;
constexpr UINT IDS_SUCCESS = 6610;
constexpr UINT IDS_SAMPLE_FAILED = 6074;
constexpr UINT IDS_TITLE_DA_TABLE = 7125;
constexpr UINT IDS_TITLE_DR_TABLE = 7126;
constexpr UINT IDS_TITLE_PLOT = 7165;
constexpr UINT IDS_TITLE_DISTRIBUTION = 7170;
// The methods' names.
constexpr UINT IDS_RADUSHKEVICH = 7657;
constexpr UINT IDS_ASTAKHOV = 7660;

// Copies by writing the source's record into memory and reading it back, so just what the record
// holds is carried over. If the writing fails, the target stays as it was. The cast is needed
// because Write is not const.
void CopyByRecord(CDataContainer& target, const CDataContainer& source)
{
    std::stringstream bytes;
    if (const_cast<CDataContainer&>(source).Write(bytes) != 0)
        target.Read(bytes);
}

// log10 of a range limit; a limit that is not positive counts as 1e-9.
double LimitLog(double v) { return v > 0.0 ? std::log10(v) : 1e-9; }

} // namespace

// ---- columns and plot options -------------------------------------------------------------------

WORD CDUBColumnArray::ReadData(std::istream& is)
{
    if (CColumnArray<EDUBColumnEnum>::ReadData(is) == 0)
        return 0;
    // A stored kind may lie outside the range known here, so each one is set again through the
    // bounded setter, which turns such a kind into 0.
    for (WORD i = 0; i < GetCount(); ++i)
        SetKindBounded(i, GetColumn(i).GetKindWord());
    return 1;
}

// Takes an int so that negative bytes from old settings can be recognized: -1 and COL_COUNT both
// become 0, the kind that PointTable leaves out.
void CDUBColumnArray::SetKindBounded(WORD i, int kind)
{
    SetColumnKind(i, static_cast<EDUBColumnEnum>(kind >= 0 && kind < NDub::COL_COUNT ? kind : 0));
}

WORD CDubXIsoPlotData::ReadData(std::istream& is)
{
    // Cleared before anything is read, so that reading a newer record into the same object does
    // not leave the old range marked as present.
    m_bOldRange = false;
    if (CPlotData::ReadData(is) == 0)
        return 0;
    // Plot records of version 1 carry two more doubles, the range limits. They are kept aside
    // here, and CDubininReportType::ReadData takes them over when its own record is of version 2.
    if (GetVersion() == 1) {
        if (!ReadDouble(is, m_aOld[0]) || !ReadDouble(is, m_aOld[1]))
            return 0;
        m_bOldRange = true;
    }
    return 1;
}

// ---- construction ------------------------------------------------------------------------------

CDubininReportType::CDubininReportType(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode,
                                       const SReportKindInfo& kind)
    : CReportType(pManager, fileSpec, openMode, kind.nOptionKey, kind.nCode, kind.nNameId, kind.nTitleId,
                  kind.nStoredFlag)
{
    // The qualified name binds the call to this class's version; parts of a derived class do not
    // exist yet at this point.
    CDubininReportType::SetDefaults();
}

CDubininReportType::CDubininReportType(const CDubininReportType& other, CCoordSubset* pOwner)
    : CReportType(other, pOwner)
{
    // Defaults come first because CopySettings transfers settings only; whatever it leaves out
    // must still start from a defined state.
    CDubininReportType::SetDefaults();
    CopySettings(other);
}

CDubininReportType::~CDubininReportType() { FreeResults(); }

// Copies settings, not work data: inputs, results and remembered messages stay behind, so the copy
// needs its own calculation pass. m_drColumns is left out too, because GenerateColumns derives it
// from m_Columns. A new setting has to be added here as well as in SetDefaults, GetSize, WriteData
// and ReadData.
void CDubininReportType::CopySettings(const CDubininReportType& other)
{
    for (int i = 0; i < 7; ++i)
        OutputWord(i) = other.GetOutputWord(i);
    m_dExponent = other.m_dExponent;
    CopyByRecord(m_DistributionPlot, other.m_DistributionPlot);
    m_TransformPlot.CopyFrom(other.m_TransformPlot);
    m_dRadushkevichMin = other.m_dRadushkevichMin;
    m_dRadushkevichMax = other.m_dRadushkevichMax;
    m_dAstakhovMin = other.m_dAstakhovMin;
    m_dAstakhovMax = other.m_dAstakhovMax;
    m_wReserved = other.m_wReserved;
    CopyByRecord(m_Columns, other.m_Columns);
    m_AdsParams = other.m_AdsParams;
    m_range = other.m_range;
}

// Goes through the non-const version so that the mapping from index to field exists once; the cast
// is harmless because the word is merely read.
WORD CDubininReportType::GetOutputWord(int i) const
{
    return const_cast<CDubininReportType*>(this)->OutputWord(i);
}

// The index is the position in the record, since WriteData and ReadData loop from 0 to 6.
// Reordering the cases would change the file format. Index 6 and any index outside the range lead
// to the summary word.
WORD& CDubininReportType::OutputWord(int i)
{
    switch (i) {
    case 0: return m_wAstakhov;
    case 1: return m_wRadushkevich;
    case 2: return m_wFitExponent;
    case 3: return m_wTables;
    case 4: return m_wTransformPlots;
    case 5: return m_wDistributionPlot;
    default: return m_wSummary;
    }
}

// ---- record ------------------------------------------------------------------------------------

void CDubininReportType::SetDefaults()
{
    CReportType::SetDefaults();
    m_wAstakhov = 1;
    m_wRadushkevich = 0;
    m_wFitExponent = 1;
    m_wTables = 1;
    m_wTransformPlots = 0;
    m_wDistributionPlot = 0;
    m_wSummary = 0;
    m_dExponent = 2.0;
    m_DistributionPlot.SetDefaults();
    m_TransformPlot.SetDefaults();
    // Both methods start with the same fit range.
    m_dRadushkevichMin = m_dAstakhovMin = kDefaultMin;
    m_dRadushkevichMax = m_dAstakhovMax = kDefaultMax;
    m_wReserved = 0;
    m_Columns.SetDefaults();
    m_AdsParams.SetDefaults();
    // The first number is the affinity coefficient that PrepareDataSets looks up by the
    // adsorptive's name. These entries are set after the defaults of the parameter list, so that
    // they have the last word.
    m_AdsParams.Set(CStr(u"N2"), 0.33, 0.0);
    m_AdsParams.Set(CStr(u"Ar"), 0.267, 0.0);
    m_AdsParams.Set(CStr(u"CO2"), 0.461, 0.0);
    m_range.SetDefaults();
}

DWORD CDubininReportType::GetSize() const
{
    // Must agree with what WriteData puts out. The fields written there directly are seven words,
    // five doubles and the reserved word, which makes 14 + 40 + 2 = 56 bytes; the nested
    // containers report their own sizes.
    return CReportTypeBase::GetSize() + m_DistributionPlot.GetSize() + m_TransformPlot.GetSize() +
           m_Columns.GetSize() + m_AdsParams.GetSize() + m_range.GetSize() + kFixedBytes;
}

// Writes the current layout in a fixed order that ReadData has to follow item by item. The first
// failure ends the writing with 0, so the stream may then hold part of a record.
WORD CDubininReportType::WriteData(std::ostream& os)
{
    if (CReportTypeBase::WriteData(os) == 0)
        return 0;
    for (int i = 0; i < 7; ++i)
        if (!WriteU16(os, GetOutputWord(i)))
            return 0;
    if (!WriteDouble(os, m_dExponent) || m_DistributionPlot.Write(os) == 0 || m_TransformPlot.Write(os) == 0 ||
        !WriteDouble(os, m_dRadushkevichMin) || !WriteDouble(os, m_dRadushkevichMax) ||
        !WriteDouble(os, m_dAstakhovMin) || !WriteDouble(os, m_dAstakhovMax) || !WriteU16(os, m_wReserved) ||
        m_Columns.Write(os) == 0 || m_AdsParams.Write(os) == 0 || m_range.Write(os) == 0)
        return 0;
    // Checks the stream once more, so that an error state left by a nested container is reported
    // as well.
    return os.good() ? 1 : 0;
}

// Reads all record versions. Version 1 has neither a transform plot nor ranges, version 2 takes
// the range from the plot's record, version 3 has one range for both methods, and later versions
// have one for each. Fields that an old record lacks mostly keep their present values, so defaults
// should be set beforehand. A return of 0 can leave the object partly overwritten.
WORD CDubininReportType::ReadData(std::istream& is)
{
    const BYTE v = GetVersion();
    if (CReportTypeBase::ReadData(is) == 0)
        return 0;
    for (int i = 0; i < 7; ++i)
        if (!ReadU16(is, OutputWord(i)))
            return 0;
    if (v == 1) {
        char old[24];
        if (!is.read(old, sizeof old))
            return 0;
        // Of the 24 bytes just the first eight are used, as the exponent; the others are read to
        // move the stream on to the distribution plot. Copying the bytes avoids reading a double
        // from a buffer that may not be aligned for one.
        std::memcpy(&m_dExponent, old, sizeof m_dExponent);
        if (m_DistributionPlot.Read(is) == 0)
            return 0;
        m_TransformPlot.SetDefaults();
    } else {
        if (!ReadDouble(is, m_dExponent) || m_DistributionPlot.Read(is) == 0 || m_TransformPlot.Read(is) == 0)
            return 0;
        if (v == 2) {
            // Depends on the transform plot having been read just before. If that plot's record
            // was not of version 1, it has no old range, and the present limits remain.
            if (m_TransformPlot.HasOldRange()) {
                m_dRadushkevichMin = m_TransformPlot.GetOldMin();
                m_dRadushkevichMax = m_TransformPlot.GetOldMax();
            }
            m_dAstakhovMin = m_dRadushkevichMin;
            m_dAstakhovMax = m_dRadushkevichMax;
        } else {
            if (!ReadDouble(is, m_dRadushkevichMin) || !ReadDouble(is, m_dRadushkevichMax))
                return 0;
            if (v == 3) {
                // Version 3 stored a single range, which then applied to both methods.
                m_dAstakhovMin = m_dRadushkevichMin;
                m_dAstakhovMax = m_dRadushkevichMax;
            } else if (!ReadDouble(is, m_dAstakhovMin) || !ReadDouble(is, m_dAstakhovMax)) {
                return 0;
            }
        }
    }
    if (!ReadU16(is, m_wReserved) || m_Columns.Read(is) == 0 || m_AdsParams.Read(is) == 0)
        return 0;
    // The range object entered the record with version 3, so for older ones there is nothing to
    // read and it is reset.
    if (v <= 2)
        m_range.SetDefaults();
    else if (m_range.Read(is) == 0)
        return 0;
    // Done last, because the markers depend on the summary word that was read above; a failed read
    // leaves them untouched.
    ApplySummaryMarkers();
    return 1;
}

// One summary setting drives two markers, since the report is a source for both the DA and the DR
// entries of the summary.
void CDubininReportType::ApplySummaryMarkers() const
{
    SetSummaryRecordFlag(ESummarySource::Dubinin, m_wSummary != 0);
    SetSummaryRecordFlag(ESummarySource::DubininRadushkevich, m_wSummary != 0);
}

void CDubininReportType::OnLegacySelect(BYTE bSelected)
{
    SetSummarySelected(ESummarySource::Dubinin, bSelected != 0);
    SetSummarySelected(ESummarySource::DubininRadushkevich, bSelected != 0);
}

// ---- sub-reports -------------------------------------------------------------------------------

bool CDubininReportType::NeedsOverlays() const
{
    // A plot counts here only if it will be printed. The distribution exists for Astakhov alone,
    // so it needs that method switched on as well as its own option.
    return (m_wTransformPlots != 0 && m_TransformPlot.SelectFlag(4) != 0) ||
           (m_wAstakhov != 0 && m_wDistributionPlot != 0 && m_DistributionPlot.SelectFlag(4) != 0);
}

namespace {

// The one place that decides which pages exist and in what order; count, kind and title all derive
// from it. An index is therefore valid only until an option changes. With tables, both methods and
// the distribution on, no transform plots and no error page, the list is DR table, DA table,
// distribution, and index 2 is the distribution.
std::vector<int> SubReportKinds(const CDubininReportType& t)
{
    std::vector<int> kinds;
    // An error page takes index 0 and moves all other pages back by one.
    if (t.HasErrorPage())
        kinds.push_back(NDub::SUB_ERROR);
    if (t.m_wTables != 0) {
        if (t.m_wRadushkevich != 0)
            kinds.push_back(NDub::SUB_DR_TABLE);
        if (t.m_wAstakhov != 0)
            kinds.push_back(NDub::SUB_DA_TABLE);
    }
    if (t.m_wTransformPlots != 0) {
        if (t.m_wRadushkevich != 0)
            kinds.push_back(NDub::SUB_DR_PLOT);
        if (t.m_wAstakhov != 0)
            kinds.push_back(NDub::SUB_DA_PLOT);
    }
    if (t.m_wDistributionPlot != 0 && t.m_wAstakhov != 0)
        kinds.push_back(NDub::SUB_DISTRIBUTION);
    return kinds;
}

} // namespace

int CDubininReportType::GetSubReportCount() const { return static_cast<int>(SubReportKinds(*this).size()); }

// An index outside the list is answered with the error kind, so PrintReport prints the error page
// for it instead of failing.
int CDubininReportType::GetSubReportKind(int nIndex) const
{
    const std::vector<int> kinds = SubReportKinds(*this);
    return nIndex >= 0 && nIndex < static_cast<int>(kinds.size()) ? kinds[static_cast<std::size_t>(nIndex)]
                                                                   : NDub::SUB_ERROR;
}

CStr CDubininReportType::GetSubReportTitle(int nIndex) const
{
    switch (GetSubReportKind(nIndex)) {
    case NDub::SUB_DR_TABLE: return CStr(IDS_TITLE_DR_TABLE);
    case NDub::SUB_DA_TABLE: return CStr(IDS_TITLE_DA_TABLE);
    case NDub::SUB_DR_PLOT: return FormatToStr(MakeFormatFromId(IDS_TITLE_PLOT) % CStr(u"Radushkevich"));
    case NDub::SUB_DA_PLOT: return FormatToStr(MakeFormatFromId(IDS_TITLE_PLOT) % CStr(u"Astakhov"));
    case NDub::SUB_DISTRIBUTION: {
        const SDubininResults* p = GetResult(0);
        // The title names the exponent calculated for data set 0; before a calculation there is
        // none and the title shows 0.
        return FormatToStr(MakeFormatFromId(IDS_TITLE_DISTRIBUTION) % (p != nullptr ? p->m_dDaExponent : 0.0));
    }
    default: return CStr(u"Dubinin Error Report");
    }
}

// Warns when a fit range spans less than two decades of relative pressure. From 0.0001 to 0.1 the
// logs differ by 3 and there is no warning; from 0.01 to 0.1 they differ by 1 and there is one.
// Both ranges are checked, even if a method is switched off.
bool CDubininReportType::HasParameterWarnings() const
{
    return LimitLog(m_dRadushkevichMax) - LimitLog(m_dRadushkevichMin) < 2.0 ||
           LimitLog(m_dAstakhovMax) - LimitLog(m_dAstakhovMin) < 2.0;
}

// Range 0 is Radushkevich and 1 is Astakhov, the same numbering as in GetPassMethods and the
// interactive editors. Other numbers are ignored, and the limits are stored as given, without a
// check of their order.
void CDubininReportType::SetRange(int nWhich, double dMin, double dMax)
{
    if (nWhich == 0) {
        m_dRadushkevichMin = dMin;
        m_dRadushkevichMax = dMax;
    } else if (nWhich == 1) {
        m_dAstakhovMin = dMin;
        m_dAstakhovMax = dMax;
    }
}

// Builds the DR columns from the chosen ones by dropping the kinds that belong to the distribution
// and closing the gaps. Relative pressure, width, quantity becomes relative pressure, quantity. It
// stops after five columns, the number that the DR table prints.
void CDubininReportType::DeriveRadushkevichColumns()
{
    m_nDrColumns = 0;
    for (WORD i = 0; i < m_Columns.GetCount() && m_nDrColumns < 5; ++i) {
        const WORD kind = m_Columns.GetColumn(i).GetKindWord();
        if (kind < NDub::COL_DISTRIBUTION)
            m_drColumns.SetKindBounded(static_cast<WORD>(m_nDrColumns++), kind);
    }
    // Clears the places left over, so that kinds from an earlier, longer choice do not show up
    // again.
    for (int i = m_nDrColumns; i < 6; ++i)
        m_drColumns.SetKindBounded(static_cast<WORD>(i), 0);
}

// ---- the calculation pass -------------------------------------------------------------------------

const SDubininInput* CDubininReportType::GetInput(int i) const
{
    // Null for an index out of range and for a data set that has not been prepared; callers have
    // to test for both at once.
    return i >= 0 && i < kDataSets ? m_aInputs[static_cast<std::size_t>(i)].get() : nullptr;
}

const SDubininResults* CDubininReportType::GetResult(int i) const
{
    return i >= 0 && i < kDataSets ? m_aResults[static_cast<std::size_t>(i)].get() : nullptr;
}

// Leaves the inputs alone, because PrepareDataSets uses their storage again.
void CDubininReportType::FreeResults()
{
    for (auto& p : m_aResults)
        p.reset();
}

// Puts a head line in front of a data set's messages. The heads already given are remembered in
// the object, so that repeated runs do not add the same line again.
void CDubininReportType::AddHead(int nDataSet, const GAD& dataSet)
{
    if (nDataSet == 0) {
        const CStr head(IDS_SAMPLE_HEAD);
        // Resource texts: the same text has the same code units (no
        // collating comparison needed).
        if (head.ToU16String() != m_strSampleHead.ToU16String()) {
            AddError(head);
            m_strSampleHead = head;
        }
        return;
    }
    const CStr head = CStr::Concat(CStr(IDS_OVERLAY_HEAD), dataSet.GetSampleFile().GetCompactPath(kHeadPathChars));
    // The comparison uses the finished head with its shortened path, so two files whose heads come
    // out the same share one line.
    if (std::find(m_aOverlayHeads.begin(), m_aOverlayHeads.end(), head) != m_aOverlayHeads.end())
        return;
    AddErrorRes(IDS_OVERLAY_NOTICE);
    AddError(head);
    const auto empty =
        std::find_if(m_aOverlayHeads.begin(), m_aOverlayHeads.end(), [](const CStr& s) { return s.IsEmpty(); });
    // With no empty place left the head has still been added to the messages, but it is not
    // remembered and will appear again in the next run.
    if (empty != m_aOverlayHeads.end())
        *empty = head;
}

// Loads each data set's points and properties and makes room for its results. It returns false if
// memory runs out or the sample has too few points, which ends the pass; an overlay with too few
// points is just marked as failed.
bool CDubininReportType::PrepareDataSets(GADList& dataSets, int nCount)
{
    // The last pass's results lend their arrays' storage to this pass's.
    std::array<std::unique_ptr<SDubininResults>, kDataSets> spare = std::move(m_aResults);
    // From here on no result of the last pass is visible, so a data set that is skipped below
    // cannot show old numbers.
    FreeResults();
    const int n = std::min({nCount, static_cast<int>(dataSets.GetCount()), kDataSets});
    for (int s = 0; s < n; ++s) {
        const GAD* pSet = dataSets.GetAt(static_cast<WORD>(s));
        if (pSet == nullptr)
            continue;
        const std::size_t ss = static_cast<std::size_t>(s);
        // The heads are added once per run, here, before the data set's
        // first message.
        AddHead(s, *pSet);
        const auto* pOwn = dynamic_cast<const CDubininReportType*>(pSet->GetReportType(GetReportCode()));
        // Ranges and method switches come from the data set's own Dubinin report if it has one,
        // otherwise from this one.
        const CDubininReportType& own = pOwn != nullptr ? *pOwn : *this;
        try {
            // The input is taken out of its place and put back once it is complete. If an
            // allocation throws in between, the place stays null and no half-filled input is left
            // behind.
            std::unique_ptr<SDubininInput> pIn = std::move(m_aInputs[ss]);
            if (pIn != nullptr)
                pIn->Reset();
            else
                pIn = std::make_unique<SDubininInput>();
            pSet->GetPointColumns(pIn->m_x, pIn->m_pressure, pIn->m_quantity, own);
            pIn->m_bEnoughPoints = pIn->GetCount() > 1 ? 1 : 0;
            pIn->m_dDensity = pSet->GetProperty(GAD::PROP_DENSITY_CONVERSION);
            pIn->m_dCrossSection = pSet->GetProperty(GAD::PROP_CROSS_SECTION);
            pIn->m_dTemperature = pSet->GetProperty(GAD::PROP_ANALYSIS_TEMPERATURE);
            // Unlike the ranges, the affinity is looked up in this report's parameter list, also
            // for overlays that have a report of their own.
            pIn->m_dAffinity = m_AdsParams.Find(pSet->GetAdsorptive()).Value(0);
            pIn->m_dRadushkevichMin = own.m_dRadushkevichMin;
            pIn->m_dRadushkevichMax = own.m_dRadushkevichMax;
            pIn->m_dAstakhovMin = own.m_dAstakhovMin;
            pIn->m_dAstakhovMax = own.m_dAstakhovMax;
            pIn->m_wAstakhov = own.m_wAstakhov;
            pIn->m_wRadushkevich = own.m_wRadushkevich;
            m_aInputs[ss] = std::move(pIn);
            // A data set without enough points gets no result object; the null tells the printers
            // and CalculateDataSet that there is nothing to use.
            if (m_aInputs[ss]->m_bEnoughPoints != 0) {
                if (spare[ss] != nullptr) {
                    // The reset fits the old object to the new point count before it is used
                    // again.
                    spare[ss]->Reset(m_aInputs[ss]->GetCount());
                    m_aResults[ss] = std::move(spare[ss]);
                } else {
                    m_aResults[ss] = std::make_unique<SDubininResults>(m_aInputs[ss]->GetCount());
                }
            }
        } catch (const std::bad_alloc&) {
            m_aResults[ss].reset();
            ReportOutOfMemory();
            return false;
        }
        if (m_aInputs[ss]->m_bEnoughPoints == 0) {
            m_aFailed[ss] = 1;
            m_bErrors = true;
            AddErrorRes(NDubinin::IDS_TOO_FEW_POINTS);
            // The sample carries the report, so its failure stops everything. Overlays go on to
            // the next data set.
            if (s == 0) {
                AddErrorRes(IDS_SAMPLE_FAILED);
                return false;
            }
        }
    }
    return true;
}

bool CDubininReportType::CalculateDataSet(int nDataSet)
{
    const SDubininInput* pIn = GetInput(nDataSet);
    SDubininResults* pOut = nDataSet >= 0 && nDataSet < kDataSets ? m_aResults[static_cast<std::size_t>(nDataSet)].get()
                                                                   : nullptr;
    if (pIn == nullptr || pOut == nullptr)
        return false;
    // Works on a copy that takes its exponent settings from the options. Only the last exponent is
    // carried back, so that the next calculation can see it while the settings themselves stay
    // untouched.
    SDubininExponent e = m_exponent;
    e.m_wFitExponent = m_wFitExponent;
    e.m_dExponent = m_dExponent;
    const bool ok = NDubinin::CalculateDataSet(*pIn, *pOut, e, GetErrorList(), GetPassMethods());
    m_exponent.m_dLastExponent = e.m_dLastExponent;
    return ok;
}

// A method is calculated if it is switched on or if it is the one being shown. With Astakhov on,
// Radushkevich off and m_nShownMethod at 0, both bits are set, so the shown method has results
// although it is not printed.
WORD CDubininReportType::GetPassMethods() const
{
    WORD methods = 0;
    if (m_wAstakhov != 0 || m_nShownMethod == 1)
        methods |= NDubinin::kMethodAstakhov;
    if (m_wRadushkevich != 0 || m_nShownMethod == 0)
        methods |= NDubinin::kMethodRadushkevich;
    return methods;
}

// Runs a whole pass. The return value speaks for the sample: 0 means that there are no data, that
// the preparation failed or that the sample could not be calculated. A failed overlay still gives
// 1 and shows up through m_bErrors and m_aFailed.
WORD CDubininReportType::DoPlotReport(GADList& dataSets, int nCount)
{
    const int n = std::min({nCount, static_cast<int>(dataSets.GetCount()), kDataSets});
    if (n <= 0 || dataSets.GetAt(0) == nullptr) {
        ReportNoData();
        return 0;
    }
    // Both are cleared before the preparation, which already sets them for overlays with too few
    // points.
    m_bErrors = false;
    m_aFailed.fill(0);
    if (!PrepareDataSets(dataSets, n))
        return 0;
    for (int j = 0; j < n; ++j) {
        const GAD* pSet = dataSets.GetAt(static_cast<WORD>(j));
        const std::size_t js = static_cast<std::size_t>(j);
        if (pSet == nullptr || m_aFailed[js] != 0)
            continue;
        if (CalculateDataSet(j)) {
            const CStr success(IDS_SUCCESS);
            // The success line is added when it differs from the remembered one, so several data
            // sets or repeated runs do not pile it up.
            if (success.ToU16String() != m_strSuccess.ToU16String()) {
                AddError(success);
                m_strSuccess = success;
            }
        } else {
            m_bErrors = true;
            if (j == 0)
                return 0;
            // Marks the overlay as failed and goes on with the remaining ones.
            m_aFailed[js] = 1;
        }
    }
    return 1;
}

// ---- values ---------------------------------------------------------------------------------------

double CDubininReportType::GetAstakhovAreaValue() const
{
    // Like the other value getters this reads data set 0 and gives 0 when there is no result, so a
    // caller cannot tell a missing result from a calculated 0.
    const SDubininResults* p = GetResult(0);
    return p != nullptr ? p->m_dDaArea : 0.0;
}

double CDubininReportType::GetRadushkevichAreaValue() const
{
    const SDubininResults* p = GetResult(0);
    return p != nullptr ? p->m_dDrArea : 0.0;
}

double CDubininReportType::GetAstakhovVolumeValue() const
{
    const SDubininResults* p = GetResult(0);
    return p != nullptr ? p->m_dDaVolume : 0.0;
}

double CDubininReportType::GetRadushkevichVolumeValue() const
{
    const SDubininResults* p = GetResult(0);
    return p != nullptr ? p->m_dDrCapacity : 0.0;
}

void CDubininReportType::GetResults(std::vector<double>& values, int nDataSet)
{
    const SDubininResults* p = GetResult(nDataSet);
    // Without a result nothing is appended, so the caller's list keeps its length.
    if (p == nullptr)
        return;
    values.push_back(p->m_dDaArea);
    values.push_back(p->m_dDrArea);
    values.push_back(p->m_dDaVolume);
    values.push_back(p->m_dDrCapacity);
}

CReportDataItemBase* CDubininReportType::PrintReport(int nSubReport, CReportModel& model, CReportTypeData& page,
                                                     GADList& dataSets, CReportDataItemBase* pAfter)
{
    // The parameter block may print nothing and return null; the page then continues after the
    // item that was passed in.
    if (CReportDataItemBase* pLast = PrintParameters(dataSets, page, pAfter))
        pAfter = pLast;
    // Comes before the test for data, so that the error page can be printed even when there is no
    // data set to show.
    if (GetSubReportKind(nSubReport) == NDub::SUB_ERROR)
        return DoError(page, model, pAfter);
    if (dataSets.GetCount() == 0 || dataSets.GetAt(0) == nullptr) {
        ReportNoData();
        return pAfter;
    }
    switch (GetSubReportKind(nSubReport)) {
    case NDub::SUB_DR_TABLE: return PrintRadushkevichTable(page, model, pAfter);
    case NDub::SUB_DA_TABLE: return PrintAstakhovTable(page, model, pAfter);
    // The remaining kinds are plots, which also need the data sets.
    default: return PrintPlot(GetSubReportKind(nSubReport), page, model, dataSets, pAfter);
    }
}

// ---- the concrete type ------------------------------------------------------------------------------

CDubinin::CDubinin(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode, const SReportKindInfo& kind)
    : CDubininReportType(pManager, fileSpec, openMode, kind)
{
    // The defaults have to be in place before the file is attached, because ReadData leaves alone
    // what an old record does not hold, such as the ranges in version 1.
    SetDefaults();
    AttachToFile();
}

CDubinin::CDubinin(const CDubinin& other, CCoordSubset* pOwner) : CDubininReportType(other, pOwner), CBexaEditReportType()
{
    // The base class has already copied the settings from the other object, so there is nothing to
    // fetch from the file.
    AttachWithoutReading();
}

std::unique_ptr<CReportTypeBase> CDubinin::Clone(CCoordSubset* pOwner) const
{
    return std::make_unique<CDubinin>(*this, pOwner);
}

void CDubinin::ImportOldSettings2(const BYTE* pRecord, std::size_t nSize)
{
    // The old record does not name the adsorptive here, so the coefficient goes to the first entry
    // of the parameter list.
    ImportFromSMRecord(pRecord, nSize, m_AdsParams.GetEntry(0).GetName());
}

void CDubinin::ImportFromSMRecord(const BYTE* pRecord, std::size_t nSize, const CStr& adsorptive)
{
    // The whole block, its distribution-plot options included, must lie
    // inside the record.
    if (pRecord == nullptr || nSize < kOldBlock + kOldBlockSize)
        return;
    // Offsets used with b count from the start of this block, while ReadOldFloat and the summary
    // byte take offsets from the start of the record.
    const BYTE* b = pRecord + kOldBlock;
    double inverse = 0.0;
    // If the read does not deliver a number, inverse remains 0 and the coefficient is not touched.
    // An inverse of 4 gives a coefficient of 0.25.
    ReadOldFloat(pRecord, nSize, kOldBlock, inverse);
    // An old inverse coefficient of 0 has no inverse: the entry stays.
    if (inverse != 0.0 && std::isfinite(1.0 / inverse))
        m_AdsParams.Set(adsorptive, 1.0 / inverse, 0.0);
    // The old bytes are signed, so a column byte of 255 arrives as -1 and SetKindBounded turns it
    // into 0.
    const auto sb = [b](std::size_t i) { return static_cast<signed char>(b[i]); };
    if (sb(4) == 0 || sb(4) == 2)
        m_wAstakhov = 1;
    if (sb(4) == 1 || sb(4) == 2)
        m_wRadushkevich = 1;
    m_wFitExponent = sb(5) != 0 ? 1 : 0;
    // Read into a local variable, so that a failed read leaves the present exponent as it is.
    double exponent = m_dExponent;
    if (ReadOldFloat(pRecord, nSize, kOldBlock + 6, exponent))
        m_dExponent = exponent;
    m_wTables = sb(10) != 0 ? 1 : 0;
    for (WORD i = 0; i < 6; ++i)
        m_Columns.SetKindBounded(i, sb(11 + i));
    m_wTransformPlots = sb(17) != 0 ? 1 : 0;
    m_wDistributionPlot = sb(37) != 0 ? 1 : 0;
    SOldPlotOptions old;
    // The 20 bytes of plot options begin with byte 37, the same byte that switches the
    // distribution plot on. If they cannot be decoded, the plot keeps its options.
    if (old.FromBlock(b + 37, 20))
        m_DistributionPlot.ImportOldOptions(old);
    m_wSummary = static_cast<signed char>(pRecord[kOldSummaryByte]) != 0 ? 1 : 0;
    m_wReserved = 6;
}

// ---- editors and registration -----------------------------------------------------------------------

namespace {

// The kind's row of the editor registry.
SDubininEditorHooks EditorHooks(const CReportType& type)
{
    // The row is found by the report code, so the editors are tied to the kind of report and not
    // to this class.
    return GetEditors<SDubininEditorHooks>(ReportKindEditors(type.GetReportCode()));
}

std::unique_ptr<CReportTypeBase> CreateDubinin(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode,
                                               const SReportKindInfo& kind)
{
    return std::make_unique<CDubinin>(pManager, fileSpec, openMode, kind);
}

} // namespace

bool CDubinin::Edit(void* pParentWindow)
{
    // The hooks are returned by value; binding them to a const reference keeps the temporary alive
    // until the end of the method.
    const SDubininEditorHooks& hooks = EditorHooks(*this);
    // Without a registered editor the answer is false, the same as when the editor itself returns
    // false.
    return hooks.pOptionEditor != nullptr && hooks.pOptionEditor(*this, pParentWindow);
}

CStr CDubinin::GetInteractiveTitle(int nEditor) const
{
    // The numbers match SetRange: 0 for Radushkevich, 1 for Astakhov. An empty title stands for an
    // editor that does not exist.
    switch (nEditor) {
    case 0:
        return CStr(IDS_RADUSHKEVICH);
    case 1:
        return CStr(IDS_ASTAKHOV);
    default:
        return CStr();
    }
}

bool CDubinin::EditInteractive(void* pParentWindow, CReportType* /*pIsotherm*/, GADList* pDataSets, int nEditor)
{
    const SDubininEditorHooks& hooks = EditorHooks(*this);
    // The editor gets this object by reference and may change it directly; the isotherm argument
    // is not used.
    return hooks.pInteractiveEditor != nullptr && hooks.pInteractiveEditor(*this, pDataSets, nEditor, pParentWindow);
}

// Has to run before a report with this code can be created through the registry; the result is
// passed on from the registration.
bool RegisterDubininReportType() { return SetReportTypeCreator(RC_DUBININ, &CreateDubinin); }

