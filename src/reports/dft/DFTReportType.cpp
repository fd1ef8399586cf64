/*
 * Holds the settings, stored record, calculation passes and range checks shared by three report
 * kinds that fit DFT models to sample data. DoPlotReport either computes every data set at once
 * or, when interactive, computes one more slot of a smoothing sweep on each call. Both ways go
 * through CalculateDataSet and leave their outcome in m_results, m_fitted, m_bErrors and
 * m_bPrimaryOK, which the page counts, titles and summary values then read. The sub-report list is
 * built by the kinds' own constructors and must exist before the record is written, sized or
 * plotted.
 */
#include "reports/dft/DFTReportType.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <typeinfo>

#include "core/EditorRegistry.h"
#include "core/FileSpec.h"
#include "core/Format.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportList.h"
#include "reports/framework/ReportOptions.h"
#include "reports/model/ReportTableBuilders.h"

namespace {

constexpr std::int32_t kParamTableLeft = 75;
constexpr std::int32_t kParamTableRight = 775;

// Copies a definition's stored settings into another of the same class.
bool CopyRecord(CBaseReport& from, CBaseReport& to)
{
    // The settings go through the same Write and Read that serve the file, so the two definitions
    // must be of one class; callers compare typeid first or build both lists alike.
    std::stringstream bytes;
    return from.Write(bytes) != 0 && to.Read(bytes) != 0;
}

// Each instantiation yields a plain function with one common signature, which
// RegisterDFTReportTypes hands over as the creator for a report code.
template <class T>
std::unique_ptr<CReportTypeBase> Create(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode,
                                        const SReportKindInfo& kind)
{
    auto type = std::make_unique<T>(pManager, fileSpec, openMode, kind);
    return type;
}

} // namespace

// ---- construction -----------------------------------------------------------------------------

CDFTReportType::CDFTReportType(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode,
                               const SReportKindInfo& kind)
    : CReportType(pManager, fileSpec, openMode, kind.nOptionKey, kind.nCode, kind.nNameId, kind.nTitleId,
                  kind.nStoredFlag),
      m_secondRange(1e-9, 1.0, 1), m_smoothingGraph(this)
{
}

// The sub-reports are not copied here: the kinds' copy constructors build a new list and copy the
// settings across. The smoothing graph is likewise made anew with this object, since a copied one
// would still refer to the other report.
CDFTReportType::CDFTReportType(const CDFTReportType& other, CCoordSubset* pOwner)
    : CReportType(other, pOwner), CBexaEditReportType(), m_regularization(other.m_regularization),
      m_model(other.m_model), m_strSecondSample(other.m_strSecondSample), m_secondModel(other.m_secondModel),
      m_secondRange(other.m_secondRange), m_smoothingGraph(this)
{
}

CDFTReportType::~CDFTReportType() = default;

// Builds a fresh list in the order in which the record stores it: 12 entries for the pore size
// kind, 7 for the others. ReadData addresses entries by position, so inserting or moving one here
// also means changing kNewPosition and the fixed indexes there.
std::unique_ptr<CDFTSubReportList> CDFTReportType::NewSubReportList() const
{
    // The volume graphs take a non-const pointer to their report, while this method has to stay
    // const for ListMatchesKind. A list therefore belongs to the report that built it and can't be
    // handed to another.
    auto* pSelf = const_cast<CDFTReportType*>(this);
    const WORD kind = GetModelKind();
    using G = CDFTResultGraph;
    std::vector<CBaseReport*> entries;
    entries.push_back(new CDFTResultTable(kind));
    entries.push_back(new CDFTIsothermTable());
    entries.push_back(new G(kind, G::CumulativeArea));
    entries.push_back(new G(kind, G::IncrementalArea));
    entries.push_back(new G(kind, G::AreaPerWidth));
    if (IsPoreSize()) {
        entries.push_back(new G(kind, G::AreaPerLogWidth));
        entries.push_back(new G(kind, G::CumulativeVolume, pSelf));
        entries.push_back(new G(kind, G::IncrementalVolume, pSelf));
        entries.push_back(new G(kind, G::VolumePerWidth, pSelf));
        entries.push_back(new G(kind, G::VolumePerLogWidth, pSelf));
    }
    entries.push_back(new CDFTGoodnessOfFitGraph(1));
    entries.push_back(new CDFTGoodnessOfFitGraph(0));
    auto list = std::make_unique<CDFTSubReportList>(static_cast<WORD>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i)
        list->SetAt(static_cast<WORD>(i), entries[i]);
    return list;
}

// Gives the pore size list as stored by records below version 2: ten entries, without the
// AreaPerWidth and VolumePerWidth graphs. It is used only as a target for reading, and its order
// must not change.
std::unique_ptr<CDFTSubReportList> CDFTReportType::NewOldPoreSizeList()
{
    using G = CDFTResultGraph;
    CBaseReport* entries[] = {
        new CDFTResultTable(0), new CDFTIsothermTable(), new G(0, G::CumulativeArea), new G(0, G::IncrementalArea),
        new G(0, G::AreaPerLogWidth), new G(0, G::CumulativeVolume, this), new G(0, G::IncrementalVolume, this),
        new G(0, G::VolumePerLogWidth, this), new CDFTGoodnessOfFitGraph(1), new CDFTGoodnessOfFitGraph(0),
    };
    auto list = std::make_unique<CDFTSubReportList>(static_cast<WORD>(std::size(entries)));
    for (std::size_t i = 0; i < std::size(entries); ++i)
        list->SetAt(static_cast<WORD>(i), entries[i]);
    return list;
}

void CDFTReportType::BuildSubReports()
{
    m_pReports = NewSubReportList();
}

// Compares a list just read with a newly built one, by count and by class at each position. Result
// graphs share one class, so the quantity a graph plots plays no part in the comparison.
bool CDFTReportType::ListMatchesKind(const CDFTSubReportList& list) const
{
    const auto expected = NewSubReportList();
    if (list.GetCount() != expected->GetCount())
        return false;
    for (WORD i = 0; i < list.GetCount(); ++i) {
        const CBaseReport* pHave = list.GetAt(i);
        const CBaseReport* pWant = expected->GetAt(i);
        if (pHave == nullptr || typeid(*pHave) != typeid(*pWant))
            return false;
    }
    return true;
}

// Prefers to copy the settings into the sub-reports already held, so that pointers to them stay
// valid. The new list replaces the held one when none is held, when count or classes differ, or
// when a copy fails halfway; in the last case the partly changed entries go away with the old
// list.
void CDFTReportType::TakeSubReports(std::unique_ptr<CDFTSubReportList> list)
{
    bool bSame = m_pReports != nullptr && m_pReports->GetCount() == list->GetCount();
    for (WORD i = 0; bSame && i < list->GetCount(); ++i) {
        const CBaseReport* pHeld = m_pReports->GetAt(i);
        const CBaseReport* pRead = list->GetAt(i);
        bSame = pHeld != nullptr && pRead != nullptr && typeid(*pHeld) == typeid(*pRead);
    }
    for (WORD i = 0; bSame && i < list->GetCount(); ++i)
        bSame = CopyRecord(*list->GetAt(i), *m_pReports->GetAt(i));
    if (!bSame)
        m_pReports = std::move(list);
}

// ---- record -------------------------------------------------------------------------------------

void CDFTReportType::SetDefaults()
{
    CReportType::SetDefaults();
    m_regularization.SetDefaults();
    m_model.SetDefaults();
    // The kind follows from the report type and is not a user setting, so it is put back after the
    // model has taken its defaults. The second model gets the same treatment below.
    m_model.SetKind(GetModelKind());
    m_range.Set(0.0, 1.0, 1);
    if (m_pReports)
        m_pReports->SetDefaults();
    m_strSecondSample = CStr();
    m_secondModel.SetDefaults();
    m_secondModel.SetKind(GetModelKind());
    m_secondRange.Set(1e-9, 1.0, 1);
}

// Adds up the same blocks that WriteData writes, so a field added to one must be added to the
// other and to ReadData. The sub-report list is used without a null check.
DWORD CDFTReportType::GetSize() const
{
    return CReportTypeBase::GetSize() + m_regularization.GetSize() + m_model.GetSize() + m_range.GetSize() +
           m_pReports->GetSize() + static_cast<DWORD>(m_strSecondSample.GetStreamSize()) + m_secondModel.GetSize() +
           m_secondRange.GetSize();
}

// The order of the blocks is the file format. The second sample, its model and its range come last
// because records below version 2 end before them.
WORD CDFTReportType::WriteData(std::ostream& os)
{
    if (CReportTypeBase::WriteData(os) == 0 || m_regularization.Write(os) == 0 || m_model.Write(os) == 0 ||
        m_range.Write(os) == 0 || m_pReports->Write(os) == 0)
        return 0;
    // The result of this write is not returned, so the stream's own state is tested before going
    // on.
    m_strSecondSample.WriteBinary(os);
    if (!os || m_secondModel.Write(os) == 0 || m_secondRange.Write(os) == 0)
        return 0;
    return os.good() ? 1 : 0;
}

// Reads three layouts: a bare settings block, a record below version 2 without second-sample
// fields, and the current one. Returns 0 as soon as a block fails to read or the sub-reports don't
// fit the kind.
WORD CDFTReportType::ReadData(std::istream& is)
{
    const BYTE version = GetVersion();
    if (CReportTypeBase::ReadData(is) == 0)
        return 0;
    // Files written while the program had no DFT class kept the settings
    // block alone: the rest takes its defaults.
    if (is.peek() == std::char_traits<char>::eof()) {
        // The peek that found the end has set eofbit; it is cleared so that reaching the end here
        // doesn't look like a failed read to the caller. Other error bits are kept.
        is.clear(is.rdstate() & ~std::ios::eofbit);
        SetDefaults();
        return 1;
    }
    if (m_regularization.Read(is) == 0 || m_model.Read(is) == 0 || m_range.Read(is) == 0)
        return 0;
    // The record is read into a separate list, so the sub-reports in use stay untouched until the
    // stored ones have been read and checked.
    std::unique_ptr<CDFTSubReportList> list = NewSubReportList();
    if (version < 2 && IsPoreSize()) {
        std::unique_ptr<CDFTSubReportList> old = NewOldPoreSizeList();
        if (old->Read(is) == 0 || old->GetCount() != 10)
            return 0;
        // Entry i of the old list goes to position kNewPosition[i] of the new one. Old entry 4,
        // AreaPerLogWidth, lands at 5 because AreaPerWidth now sits at 4; old entry 7,
        // VolumePerLogWidth, lands at 9 because VolumePerWidth was also added at 8.
        static constexpr WORD kNewPosition[] = {0, 1, 2, 3, 5, 6, 7, 9, 10, 11};
        for (WORD i = 0; i < 10; ++i) {
            CBaseReport* pFrom = old->GetAt(i);
            CBaseReport* pTo = list->GetAt(kNewPosition[i]);
            if (pFrom == nullptr || pTo == nullptr || typeid(*pFrom) != typeid(*pTo) || !CopyRecord(*pFrom, *pTo))
                return 0;
        }
        // Positions 4 and 8 have no counterpart in the old record. They are switched off so that
        // an old file doesn't gain two pages when opened.
        list->GetAt(4)->SetEnabled(0);
        list->GetAt(8)->SetEnabled(0);
    } else if (list->Read(is) == 0 || !ListMatchesKind(*list))
        return 0;
    TakeSubReports(std::move(list));
    // Nothing more is stored in these records, so the second-sample fields get the same values as
    // in SetDefaults instead of being read.
    if (version < 2) {
        m_strSecondSample = CStr();
        m_secondModel.SetDefaults();
        m_secondModel.SetKind(GetModelKind());
        m_secondRange.Set(1e-9, 1.0, 1);
        return 1;
    }
    if (!m_strSecondSample.ReadBinary(is) || m_secondModel.Read(is) == 0 || m_secondRange.Read(is) == 0)
        return 0;
    return 1;
}

// ---- report type -----------------------------------------------------------------------------

CStr CDFTReportType::GetTitle() const
{
    CStr title = GetTitleText();
    title += CStr(IDS_TITLE_SUFFIX);
    return title;
}

int CDFTReportType::CountEnabledSubReports() const
{
    int count = 0;
    for (WORD i = 0; i < m_pReports->GetCount(); ++i)
        if (const CBaseReport* p = m_pReports->GetAt(i); p != nullptr && p->IsEnabled())
            ++count;
    return count;
}

// Finds the n-th enabled entry, counting from 0. n is decremented only at enabled entries: with
// flags 1, 0, 1 and n = 1, entry 0 lowers n to 0, entry 1 is passed over and entry 2 is returned.
// A negative or too large n gives null.
CBaseReport* CDFTReportType::GetEnabledSubReport(int n) const
{
    for (WORD i = 0; i < m_pReports->GetCount(); ++i) {
        CBaseReport* p = m_pReports->GetAt(i);
        if (p != nullptr && p->IsEnabled() && n-- == 0)
            return p;
    }
    return nullptr;
}

// The errors page counts as one page, and the sub-reports count only if the first data set was
// calculated. With five enabled, an overlay failure gives 6 pages, while a failure of the first
// data set leaves 1.
int CDFTReportType::GetSubReportCount() const
{
    return (m_bErrors ? 1 : 0) + (m_bPrimaryOK ? CountEnabledSubReports() : 0);
}

CStr CDFTReportType::GetSubReportTitle(int nIndex) const
{
    CStr title = GetNameText();
    title += CStr(u" ");
    if (m_bErrors && nIndex == 0) {
        title += CStr(u" ");
        title += CStr(IDS_ERRORS_PAGE);
        return title;
    }
    // With an errors page at index 0 the sub-reports start at index 1, so the index is shifted
    // back by one. An index past the end leaves just the name and a space.
    if (const CBaseReport* p = GetEnabledSubReport(nIndex - (m_bErrors ? 1 : 0)))
        title += p->GetName();
    return title;
}

bool CDFTReportType::NeedsOverlays() const
{
    for (WORD i = 0; i < m_pReports->GetCount(); ++i)
        if (const auto* p = dynamic_cast<const CDFTResultGraph*>(m_pReports->GetAt(i));
            p != nullptr && p->IsEnabled() && p->OverlaysDataSets())
            return true;
    return false;
}

// The dual model kind keeps interactive overlays off whatever the caller asks for.
void CDFTReportType::SetInteractiveOverlays(WORD nOn)
{
    CReportType::SetInteractiveOverlays(nOn != 0 && !IsDualModel() ? 1 : 0);
}

// Appends three values in a fixed order: total pore volume, total area, cumulative area. Without a
// usable first result nothing is appended, so the caller has to check the size.
void CDFTReportType::GetResults(std::vector<double>& values, int /*nDataSet*/)
{
    if (!m_bPrimaryOK || GetResult(0) == nullptr)
        return;
    values.push_back(GetTotalPoreVolume());
    values.push_back(GetTotalArea());
    values.push_back(GetCumulativeArea());
}

// Appends to x and y without clearing them. The loop ends with the shorter of the two arrays, so x
// and y always grow by the same number of points.
void CDFTReportType::GetResultCurve(std::size_t nSlot, std::vector<double>& x, std::vector<double>& y) const
{
    const CDFTResult* p = GetResult(nSlot);
    if (p == nullptr)
        return;
    for (std::size_t i = 0; i < p->m_width.size() && i < p->m_incVolume.size(); ++i) {
        x.push_back(p->m_width[i]);
        y.push_back(p->m_incVolume[i]);
    }
}

double CDFTReportType::GetTotalPoreVolume() const
{
    const CDFTResult* p = GetResult(0);
    return p != nullptr ? p->GetTotalPoreVolume() : 0.0;
}

double CDFTReportType::GetTotalArea() const
{
    const CDFTResult* p = GetResult(0);
    return p != nullptr ? p->GetTotalArea() : 0.0;
}

double CDFTReportType::GetCumulativeArea() const
{
    const CDFTResult* p = GetResult(0);
    return p != nullptr ? p->GetCumulativeArea() : 0.0;
}

// ---- calculation ------------------------------------------------------------------------------

SDFTCalcSettings CDFTReportType::GetCalcSettings() const
{
    SDFTCalcSettings settings;
    settings.model = m_model;
    settings.range = m_range;
    settings.nCode = GetReportCode();
    settings.bDual = IsDualModel();
    settings.strSecondSample = m_strSecondSample;
    settings.secondModel = m_secondModel;
    settings.secondRange = m_secondRange;
    return settings;
}

// A data set that carries its own report of this code is calculated with that report's settings;
// any other uses the settings of this one. Overlays can thus differ from the first data set in
// model, range and smoothing.
const CDFTReportType& CDFTReportType::SettingsFor(const GAD& dataSet) const
{
    const auto* pOwn = dynamic_cast<const CDFTReportType*>(dataSet.GetReportType(GetReportCode()));
    return pOwn != nullptr ? *pOwn : *this;
}

bool CDFTReportType::SecondSampleExists() const
{
    return !dft::CanonicalSampleFile(m_strSecondSample).IsEmpty();
}

std::unique_ptr<IReportSample> CDFTReportType::OpenSecondSample() const
{
    const CStr path = dft::CanonicalSampleFile(m_strSecondSample);
    return path.IsEmpty() ? nullptr : dft::OpenSample(path);
}

IReportSample* CDFTReportType::GetOwnSample() const
{
    const auto* pOptions = dynamic_cast<const CReportOptionsBase*>(GetParent());
    return pOptions != nullptr ? pOptions->GetReportSample() : nullptr;
}

// The file and sample names are filled in before the calculation, so a result kept after a failure
// still tells which sample it belongs to. Messages go to the error list, and the return value
// tells whether the fit succeeded.
bool CDFTReportType::CalculateDataSet(CDFTResult& result, const GAD& dataSet)
{
    if (IReportSample* pSample = dataSet.GetSample()) {
        result.m_strFile = pSample->GetSampleFileSpec().GetPath();
        result.m_strSample = pSample->GetPromptValue(1);
    }
    ClearSecondSample();
    // An interactive sweep prepares each kernel once for all its slots.
    return dft::CalculateDataSet(result, dataSet, SettingsFor(dataSet).GetCalcSettings(), GetErrorList(), &m_second,
                                 IsInteractive() ? &m_preparedModels : nullptr);
}

// Puts a heading in the error list before a data set's own messages, once for each distinct text.
// Overlays are told apart by their shortened path, so two paths that shorten to the same text
// share one heading.
void CDFTReportType::AddHeading(int nDataSet, const GAD& dataSet)
{
    if (nDataSet == 0) {
        const CStr heading(IDS_SAMPLE_HEADING);
        if (heading != m_strFirstHeading) {
            AddError(heading);
            m_strFirstHeading = heading;
        }
        return;
    }
    CStr heading(IDS_OVERLAY_HEADING);
    heading += dataSet.GetSampleFile().GetCompactPath(static_cast<int>(kCompactPathLength));
    for (const CStr& known : m_overlayHeadings)
        if (known == heading)
            return;
    AddError(CStr(IDS_OVERLAY_NOTE));
    AddError(heading);
    // The heading takes the first empty place in a fixed array. Once the array is full, a further
    // heading is still written but not remembered.
    for (CStr& known : m_overlayHeadings)
        if (known.IsEmpty()) {
            known = heading;
            break;
        }
}

// Returns 0 only when there is no data set to work on. A failed calculation still returns 1 and
// shows up through m_bErrors and m_bPrimaryOK.
WORD CDFTReportType::DoPlotReport(GADList& dataSets, int nCount)
{
    const int count = std::min(nCount, static_cast<int>(dataSets.GetCount()));
    if (count <= 0) {
        ReportNoData();
        return 0;
    }
    if (IsInteractive())
        RunInteractivePass(dataSets, count);
    else
        RunNormalPass(dataSets, count);
    return 1;
}

// Calculates every data set in one go, result i belonging to data set i. Clearing m_computed here
// also makes the next interactive pass start a new sweep, because its size no longer matches.
void CDFTReportType::RunNormalPass(GADList& dataSets, int nCount)
{
    m_results.clear();
    m_computed.clear();
    m_fitted.clear();
    m_preparedModels.Clear();
    m_bErrors = false;
    m_bPrimaryOK = true;
    // The error list starts empty with every calculation, and so do the
    // headings in it.
    m_strFirstHeading = CStr();
    m_overlayHeadings.fill(CStr());
    m_results.resize(static_cast<std::size_t>(nCount));
    for (int i = 0; i < nCount; ++i) {
        const GAD* pSet = dataSets.GetAt(static_cast<WORD>(i));
        if (pSet == nullptr)
            continue;
        auto result = std::make_unique<CDFTResult>(SettingsFor(*pSet).m_regularization);
        AddHeading(i, *pSet);
        if (!CalculateDataSet(*result, *pSet)) {
            m_bErrors = true;
            if (i == 0) {
                // Overlays mean nothing without the first data set, so the pass stops here. A
                // failed overlay only leaves its entry null, and the remaining ones are still
                // calculated.
                m_bPrimaryOK = false;
                break;
            }
            continue;
        }
        m_results[static_cast<std::size_t>(i)] = std::move(result);
    }
    m_fitted.assign(m_results.size(), 0);
    for (std::size_t i = 0; i < m_results.size(); ++i)
        m_fitted[i] = m_results[i] ? 1 : 0;
}

// Does one slot per call, so the caller repeats the call while IsInteractiveIncomplete is true.
// The first kSmoothingSlots slots hold the first data set at each smoothing index; each further
// data set has one slot after them. With three data sets there are kSmoothingSlots + 2 slots.
void CDFTReportType::RunInteractivePass(GADList& dataSets, int nCount)
{
    const std::size_t slots = kSmoothingSlots + static_cast<std::size_t>(nCount) - 1;
    const GAD* pFirst = dataSets.GetAt(0);
    if (pFirst == nullptr)
        return;
    // A new sweep starts when the number of slots has changed or no slot is marked as computed,
    // which is the state ClearComputedFlags brings about.
    if (m_results.size() != slots || m_computed.size() != slots || CountComputed() == 0) {
        m_results.clear();
        m_results.resize(slots);
        m_computed.assign(slots, 0);
        m_fitted.assign(slots, 0);
        m_slotErrors.assign(slots, {});
        // A new sweep reads the models again: the library may have changed.
        m_preparedModels.Clear();
        m_bErrors = false;
        // The selected smoothing is computed first, so the result being looked at is there after
        // one pass. Later passes fill the other slots from the lowest index up.
        const WORD selected = m_regularization.GetIndex();
        ComputeSlot(*pFirst, selected, selected);
    } else if (IsInteractiveIncomplete()) {
        std::size_t j = 0;
        while (j < slots && m_computed[j] != 0)
            ++j;
        if (j < kSmoothingSlots)
            ComputeSlot(*pFirst, j, static_cast<WORD>(j));
        else if (const GAD* pSet = dataSets.GetAt(static_cast<WORD>(j - kSmoothingSlots + 1)))
            ComputeSlot(*pSet, j, SettingsFor(*pSet).m_regularization.GetIndex());
        else
            m_computed[j] = 1;
    }
    // Judged anew on each pass from the selected index, because the selection may have moved to a
    // slot that is not computed yet or has no fit.
    m_bPrimaryOK = GetFittedResult(m_regularization.GetIndex()) != nullptr;
}

// Computes one slot, replacing whatever it held, and files the messages of that calculation under
// the slot. The flags keep two things apart: m_computed says the slot has been tried, m_fitted
// that it succeeded, so a failed slot isn't tried again in the same sweep.
void CDFTReportType::ComputeSlot(const GAD& dataSet, std::size_t nSlot, WORD nIndex)
{
    if (nSlot >= m_results.size())
        return;
    if (m_computed.size() < m_results.size())
        m_computed.resize(m_results.size(), 0);
    if (m_fitted.size() < m_results.size())
        m_fitted.resize(m_results.size(), 0);
    m_results[nSlot].reset();
    // Works on a copy, so the smoothing index the user has selected stays as it is.
    CDFTRegularization smoothing(m_regularization);
    smoothing.SetIndex(nIndex);
    auto result = std::make_unique<CDFTResult>(smoothing);
    const std::size_t nBefore = GetErrorList().GetErrors().size();
    const bool bFitted = CalculateDataSet(*result, dataSet);
    if (!bFitted)
        m_bErrors = true;
    // The slot keeps its result whether or not the calculation succeeded.
    m_results[nSlot] = std::move(result);
    m_computed[nSlot] = 1;
    m_fitted[nSlot] = bFitted ? 1 : 0;
    if (m_slotErrors.size() < m_results.size())
        m_slotErrors.resize(m_results.size());
    const std::vector<CStr>& errors = GetErrorList().GetErrors();
    // The slot's messages are those added since nBefore: with 2 before and 5 now, the last 3 are
    // copied. The minimum keeps the start within the list should it have become shorter. The copy
    // must be made before CollectSlotErrors clears the list.
    m_slotErrors[nSlot].assign(errors.begin() + static_cast<std::ptrdiff_t>(std::min(nBefore, errors.size())),
                               errors.end());
    CollectSlotErrors();
}

// An unknown slot gives a shared empty list, so the caller can use the reference without a check.
// The reference to a real slot holds only until the slot is computed again or the sweep restarts.
const std::vector<CStr>& CDFTReportType::GetSlotErrors(std::size_t nSlot) const
{
    static const std::vector<CStr> none;
    return nSlot < m_slotErrors.size() ? m_slotErrors[nSlot] : none;
}

void CDFTReportType::CollectSlotErrors()
{
    // Every pass of the sweep starts with an empty list; the messages of
    // the slots computed in earlier passes are kept here instead.
    std::vector<CStr> all;
    for (const std::vector<CStr>& slot : m_slotErrors)
        for (const CStr& text : slot)
            if (std::find(all.begin(), all.end(), text) == all.end())
                all.push_back(text);
    GetErrorList().Clear();
    for (const CStr& text : all)
        AddError(text);
}

int CDFTReportType::CountComputed() const
{
    int count = 0;
    for (WORD flag : m_computed)
        count += flag != 0 ? 1 : 0;
    return count;
}

bool CDFTReportType::HasFittedResult() const
{
    return std::any_of(m_fitted.begin(), m_fitted.end(), [](WORD flag) { return flag != 0; });
}

// True only partway through a sweep: of 12 slots, 5 computed gives true, while 0 and 12 both give
// false. A sweep not yet begun therefore doesn't count as incomplete.
bool CDFTReportType::IsInteractiveIncomplete() const
{
    const int computed = CountComputed();
    return computed > 0 && computed < static_cast<int>(m_computed.size());
}

// The results stay in place for now; with no slot marked as computed, the next interactive pass
// discards them and starts over.
void CDFTReportType::ClearComputedFlags()
{
    std::fill(m_computed.begin(), m_computed.end(), 0);
}

// Turns a position x on the smoothing scale into the closest index that has a fitted result.
// Overlay slots are left out, a tie goes to the lower index, and with no fitted slot the current
// index is returned.
WORD CDFTReportType::NearestSmoothingIndex(double x) const
{
    WORD best = m_regularization.GetIndex();
    double bestDistance = std::numeric_limits<double>::infinity();
    for (WORD j = 0; j < kSmoothingSlots && j < m_results.size(); ++j) {
        if (GetFittedResult(j) == nullptr)
            continue;
        // Index 0 is compared at 1e-6 instead of its value from GetValueAt.
        const double value = j == 0 ? 1e-6 : m_regularization.GetValueAt(j);
        const double distance = std::fabs(value - x);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = j;
        }
    }
    return best;
}

// ---- data-range checks ------------------------------------------------------------------------

std::vector<CDFTReportType::SRangeRow> CDFTReportType::CheckDataRange(const GADList& dataSets) const
{
    std::vector<SRangeRow> rows;
    const GAD* pFirst = dataSets.GetCount() > 0 ? dataSets.GetAt(0) : nullptr;
    if (pFirst == nullptr)
        return rows;
    const std::vector<SDFTPoint> points = dft::SelectPoints(*pFirst, m_range, GetReportCode());
    if (points.empty())
        return rows;
    double lowest = points.front().p;
    double highest = points.front().p;
    for (const SDFTPoint& point : points) {
        lowest = std::min(lowest, point.p);
        highest = std::max(highest, point.p);
    }
    SRangeRow low{IDS_RANGE_LABEL, IDS_RANGE_OK, 0, false};
    if (lowest > kLowestPressure)
        low = {IDS_RANGE_LABEL, 10007, 10008, true};
    rows.push_back(low);
    SRangeRow high{0, IDS_RANGE_OK, 0, false};
    // The upper limit depends on the kind: a highest pressure of 0.75 passes for pore size, where
    // the limit is 0.9, but gives a warning for the others, where it is 0.6. A value exactly at
    // the limit passes.
    if (IsPoreSize() && highest > 0.9)
        high = {0, 10009, 10010, true};
    else if (!IsPoreSize() && highest > 0.6)
        high = {0, 10011, 10012, true};
    rows.push_back(high);
    return rows;
}

// Only warnings count here, since CheckDataRange also returns rows for ends that are in order.
bool CDFTReportType::HasParameterRows(const GADList& dataSets) const
{
    for (const SRangeRow& row : CheckDataRange(dataSets))
        if (row.bWarning)
            return true;
    return false;
}

CReportDataItemBase* CDFTReportType::PrintParameterTable(CReportTypeData& page, CReportModel& model,
                                                         GADList& dataSets, CReportDataItemBase* pAfter)
{
    // A changed item means that a notice was printed in place of the report, so the table is left
    // out.
    CReportDataItemBase* pItem = PrintNotGenerated(dataSets, page, pAfter);
    if (pItem != pAfter)
        return pItem;
    CReportParamTable table(&page, pAfter, GetTitle(), kParamTableLeft, kParamTableRight, model);
    for (const SRangeRow& row : CheckDataRange(dataSets))
        table.AddRowAndNote(row.nLabel != 0 ? CStr(row.nLabel) : CStr(u" "), CStr(row.nText),
                            row.nNote != 0 ? CStr(row.nNote) : CStr());
    return &table.GetTableData();
}

// ---- the kinds ---------------------------------------------------------------------------------

#define HALDEN_DFT_KIND_BODY(Class)                                                                              \
    Class::Class(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode, const SReportKindInfo& kind) \
        : CDFTReportType(pManager, fileSpec, openMode, kind)                                                     \
    {                                                                                                            \
        BuildSubReports();                                                                                       \
        m_model.SetKind(GetModelKind());                                                                         \
        m_secondModel.SetKind(GetModelKind());                                                                   \
        AttachToFile();                                                                                          \
    }                                                                                                            \
    Class::Class(const Class& other, CCoordSubset* pOwner) : CDFTReportType(other, pOwner)                       \
    {                                                                                                            \
        BuildSubReports();                                                                                       \
        for (WORD i = 0; i < m_pReports->GetCount() && i < other.GetSubReports().GetCount(); ++i)               \
            if (CBaseReport* pFrom = other.GetSubReports().GetAt(i))                                             \
                if (CBaseReport* pTo = GetSubReports().GetAt(i))                                                 \
                    CopyRecord(*pFrom, *pTo);                                                                    \
        AttachWithoutReading();                                                                                  \
    }                                                                                                            \
    Class::~Class() = default;                                                                                   \
    std::unique_ptr<CReportTypeBase> Class::Clone(CCoordSubset* pOwner) const                                    \
    {                                                                                                            \
        return std::make_unique<Class>(*this, pOwner);                                                           \
    }

// The kinds differ only in class. Each constructor builds the list and sets the model kinds before
// AttachToFile, so the object is complete when it meets its file. A copy instead takes the other's
// sub-report settings entry by entry and attaches without reading.
HALDEN_DFT_KIND_BODY(CDFTPoreSizeReportType)
HALDEN_DFT_KIND_BODY(CDFTSurfaceEnergyReportType)
HALDEN_DFT_KIND_BODY(CDFTDualModelReportType)

bool RegisterDFTReportTypes()
{
    // Registration stops at the first creator that is refused, and those accepted before it are
    // not taken back.
    return SetReportTypeCreator(RC_DFT_PORE_SIZE, &Create<CDFTPoreSizeReportType>) &&
           SetReportTypeCreator(RC_DFT_SURFACE_ENERGY, &Create<CDFTSurfaceEnergyReportType>) &&
           SetReportTypeCreator(RC_DFT_DUAL_MODEL, &Create<CDFTDualModelReportType>);
}

// ---- options page ------------------------------------------------------------------------------

namespace {

// The kind's row of the editor registry.
SDFTEditorHooks DFTEditorHooks(const CReportType& type)
{
    // Editors are looked up by report code, so this class needs no knowledge of any dialog. A hook
    // may be null, which the callers below treat as a cancelled edit by returning false.
    return GetEditors<SDFTEditorHooks>(ReportKindEditors(type.GetReportCode()));
}

} // namespace

bool CDFTReportType::Edit(void* pParentWindow)
{
    const auto pEdit = DFTEditorHooks(*this).pOptionEditor;
    return pEdit != nullptr && pEdit(*this, pParentWindow);
}

bool CDFTReportType::EditInteractive(void* pParentWindow, CReportType* /*pIsotherm*/, GADList* pDataSets,
                                     int /*nEditor*/)
{
    const auto pEdit = DFTEditorHooks(*this).pInteractiveEditor;
    // The tests run from left to right, so the list is dereferenced only after the null check, and
    // the editor is called only with at least one data set.
    return pEdit != nullptr && pDataSets != nullptr && pDataSets->GetCount() > 0 &&
           pEdit(*this, pParentWindow, *pDataSets);
}

