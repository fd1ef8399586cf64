/*
 * Implements the Horvath-Kawazoe pore report: its stored settings, its calculation run, and the
 * pages and values drawn from that run. Settings start from defaults and are then replaced by a
 * versioned record, a copy of another report or an older options record. DoPlotReport turns the
 * data sets into calculation inputs and results; once it has data it calls FreeResults, so
 * pointers obtained earlier from GetCalc, GetResult or GetModelResult are dead from then on. The
 * page and value getters read what the last run left behind. Editing is handed to functions looked
 * up by report code.
 */
#include "reports/mesopore/HKReportType.h"

#include <algorithm>
#include <sstream>

#include "core/BinaryIO.h"
#include "core/EditorRegistry.h"
#include "core/Format.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ImportedPoreData.h"
#include "reports/framework/ReportList.h"
#include "reports/framework/SummaryMarkers.h"
#include "reports/mesopore/PoreReportHelpers.h"
#include "reports/params/AdsParameters.h"

using namespace NBinaryIO;

namespace {

constexpr UINT IDS_HK_USABLE_NOTE = 6610;
// A data set with fewer than two points in the range (or no analysis
// temperature) gets the HK text of its own; string 8121 is the framework's
// "report not available" page title and would tell the user something else.
constexpr UINT IDS_HK_TOO_FEW_POINTS = 7370;
constexpr UINT IDS_HK_SAMPLE_FAILED = 7371;
constexpr UINT IDS_CORRECTION_DROPPED = 7375;
constexpr UINT IDS_CORRECTION_KEPT = 7376;
constexpr UINT IDS_PAGE_TABULAR = 7310;
constexpr UINT IDS_PAGE_CUMULATIVE = 7360;
constexpr UINT IDS_PAGE_DERIVATIVE = 7361;
constexpr UINT IDS_HK_TYPE_NAME = 7221;

// Offsets of the HK block in an older "SM" report-options record.
constexpr std::size_t kOldBlock = 156;
// Five 4-byte floats (0-19), the tabular flag (20), six column kinds (21-26) and two plot blocks
// of 20 bytes at 27 and 47: 27 + 2 * 20 = 67.
constexpr std::size_t kOldBlockSize = 67;
// Counted from the start of the whole record, not from kOldBlock.
constexpr std::size_t kOldSummaryByte = 43;

using NPoreReport::CopyByRecord;

} // namespace

// Both getters read state kept per summary source rather than per report. ReadData sets the record
// flag and OnLegacySelect the selection, so the last report to do so decides the value.
bool GetHKSummaryRecordFlag() { return GetSummaryRecordFlag(ESummarySource::HK); }
bool GetHKSummarySelected() { return GetSummarySelected(ESummarySource::HK); }

// ---- construction ------------------------------------------------------------------------------

CHKReportType::CHKReportType(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode,
                             const SReportKindInfo& kind)
    : CReportType(pManager, fileSpec, openMode, kind.nOptionKey, kind.nCode, kind.nNameId, kind.nTitleId,
                  kind.nStoredFlag),
      m_pParams(std::make_unique<CHKPhysicalParams>())
{
    CHKReportType::SetDefaults();
}

// Copies settings only. Calculation inputs and results are not taken over, so the copy has none
// until its own DoPlotReport.
CHKReportType::CHKReportType(const CHKReportType& other, CCoordSubset* pOwner)
    : CReportType(other, pOwner), m_pParams(std::make_unique<CHKPhysicalParams>())
{
    CHKReportType::SetDefaults();
    CopySettings(other);
}

CHKReportType::~CHKReportType() { FreeResults(); }

// The parameter object is assigned by value, so both reports keep separate tables and editing one
// leaves the other alone. A new stored setting must be added here as well as in SetDefaults,
// GetSize, WriteData and ReadData, or clones will silently lose it.
void CHKReportType::CopySettings(const CHKReportType& other)
{
    m_aFlags = other.m_aFlags;
    m_nReserved = other.m_nReserved;
    m_nIPSource = other.m_nIPSource;
    m_dEnteredIP = other.m_dEnteredIP;
    m_nPoreModel = other.m_nPoreModel;
    m_nChengYang = other.m_nChengYang;
    *m_pParams = *other.m_pParams;
    CopyByRecord(m_Columns, other.m_Columns);
    for (std::size_t i = 0; i < m_aPlots.size(); ++i)
        CopyByRecord(m_aPlots[i], other.m_aPlots[i]);
    m_range = other.m_range;
    m_nSmoothed = other.m_nSmoothed;
}

CHorvathKawazoe::CHorvathKawazoe(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode,
                                 const SReportKindInfo& kind)
    : CHKReportType(pManager, fileSpec, openMode, kind)
{
    // Defaults must be in place before attaching, so that they cannot overwrite anything attaching
    // brings in. Attaching waits for this constructor because virtual calls made from a base
    // constructor would not reach this class's overrides.
    SetDefaults();
    AttachToFile();
}

CHorvathKawazoe::CHorvathKawazoe(const CHorvathKawazoe& other, CCoordSubset* pOwner)
    : CHKReportType(other, pOwner), CBexaEditReportType()
{
    // The settings were just copied from the other report, so this path attaches without the read
    // that could replace them.
    AttachWithoutReading();
}

std::unique_ptr<CReportTypeBase> CHorvathKawazoe::Clone(CCoordSubset* pOwner) const
{
    return std::make_unique<CHorvathKawazoe>(*this, pOwner);
}

// ---- record ------------------------------------------------------------------------------------

void CHKReportType::SetDefaults()
{
    CReportType::SetDefaults();
    // Index 0 is the tabular page, 1 and 2 are the two plots, and 3 is the summary flag, which is
    // not a page and is the only one off by default.
    m_aFlags = {1, 1, 1, 0};
    m_nReserved = 0;
    m_nIPSource = HK_IP_COMPUTED;
    m_dEnteredIP = kDefaultEntered;
    m_nPoreModel = HK_MODEL_SLIT;
    m_nChengYang = 0;
    if (m_pParams)
        m_pParams->SetDefaults();
    m_Columns.SetDefaults();
    for (std::size_t i = 0; i < m_aPlots.size(); ++i) {
        m_aPlots[i].SetDefaults();
        // The plots start with different kinds: 2 for the first, 3 for the second. RepairPlotKinds
        // falls back to the same numbers.
        m_aPlots[i].m_nPlotKind = static_cast<std::int32_t>(i + 2);
    }
    m_range.Set(kDefaultLow, kDefaultHigh, 1);
    m_nSmoothed = 0;
}

// The 26 covers the loose fields: four flags (8), reserved, source, model, Cheng-Yang and smoothed
// words (10) and the entered double (8). It must change together with WriteData.
DWORD CHKReportType::GetSize() const
{
    return CReportTypeBase::GetSize() + m_pParams->GetSize() + m_Columns.GetSize() + 2 * m_aPlots[0].GetSize() +
           m_range.GetSize() + 26;
}

// The order of the fields is the file format: it has to match the newest layout in ReadData and
// the total in GetSize. The first failed write ends the record and returns 0.
WORD CHKReportType::WriteData(std::ostream& os)
{
    if (CReportTypeBase::WriteData(os) == 0)
        return 0;
    for (WORD w : m_aFlags)
        if (!WriteU16(os, w))
            return 0;
    if (!WriteU16(os, m_nReserved) || !WriteU16(os, m_nIPSource) || !WriteDouble(os, m_dEnteredIP) ||
        !WriteU16(os, m_nPoreModel) || !WriteU16(os, m_nChengYang))
        return 0;
    if (m_pParams->Write(os) == 0 || m_Columns.Write(os) == 0)
        return 0;
    for (HKPlotData& plot : m_aPlots)
        if (plot.Write(os) == 0)
            return 0;
    if (m_range.Write(os) == 0)
        return 0;
    return WriteU16(os, m_nSmoothed) ? 1 : 0;
}

// Kinds 2 to 7 are accepted. Anything else gets the default of its position, so a 0 in the second
// plot becomes 3.
void CHKReportType::RepairPlotKinds()
{
    for (std::size_t i = 0; i < m_aPlots.size(); ++i)
        if (m_aPlots[i].m_nPlotKind < 2 || m_aPlots[i].m_nPlotKind > 7)
            m_aPlots[i].m_nPlotKind = static_cast<std::int32_t>(i + 2);
}

// Version 1 has a layout of its own; later versions share one layout with additions chosen by
// version. A failed read returns 0 at once, leaving the fields read so far already overwritten and
// the shared summary flag untouched.
WORD CHKReportType::ReadData(std::istream& is)
{
    const BYTE v = GetVersion();
    if (CReportTypeBase::ReadData(is) == 0)
        return 0;
    // Version 1 begins with three doubles: the adsorbent's diameter, its second length and the
    // interaction parameter. It has no source, pore model, range or smoothing, so those are filled
    // in below.
    if (v == 1) {
        double d0 = 0.0, d1 = 0.0, d2 = 0.0;
        if (!ReadDouble(is, d0) || !ReadDouble(is, d1) || !ReadDouble(is, d2))
            return 0;
        for (WORD& w : m_aFlags)
            if (!ReadU16(is, w))
                return 0;
        if (!ReadU16(is, m_nReserved) || m_Columns.Read(is) == 0)
            return 0;
        // The old adsorbate list must be read even though only some entries are used, because the
        // plots follow it in the stream.
        AdsParameters oldList;
        if (oldList.Read(is) == 0)
            return 0;
        for (HKPlotData& plot : m_aPlots)
            if (plot.Read(is) == 0)
                return 0;
        // The old record held a plain number, so the source becomes "entered". It was stored
        // without its power of ten: 3.0 in the file becomes 3e-43 here.
        m_nIPSource = HK_IP_ENTERED;
        m_dEnteredIP = d2 * 1e-43;
        m_nPoreModel = HK_MODEL_SLIT;
        m_nChengYang = 0;
        // Defaults come first so that both tables are in a known state before the old values are
        // laid over single rows.
        m_pParams->SetDefaults();
        // The old file names no adsorbent, so its two lengths go into row 5 and that row is
        // selected, which makes them the ones in use.
        m_pParams->SetSelectedAdsorbent(5);
        CPhysParameter& solid = m_pParams->GetAdsorbentTable().GetAt(5);
        solid.m_dDiameter = d0;
        solid.m_dSecondLength = d1;
        for (int i = 0; i < oldList.GetCount(); ++i) {
            const AdsData& e = oldList.GetEntry(i);
            if (e.GetName().IsEmpty())
                continue;
            // Old entries are matched by name. One that the current table lacks is dropped, not
            // added, and matched rows keep their other properties from the defaults.
            const int row = m_pParams->FindAdsorbate(e.GetName());
            if (row < 0)
                continue;
            CPhysParameter& gas = m_pParams->GetAdsorbateTable().GetAt(static_cast<WORD>(row));
            gas.m_dDiameter = e.Value(0);
            gas.m_dSecondLength = e.Value(1);
        }
        m_range.SetDefaults();
        m_nSmoothed = 0;
    } else {
        for (WORD& w : m_aFlags)
            if (!ReadU16(is, w))
                return 0;
        if (!ReadU16(is, m_nReserved) || !ReadU16(is, m_nIPSource) || !ReadDouble(is, m_dEnteredIP) ||
            !ReadU16(is, m_nPoreModel) || !ReadU16(is, m_nChengYang))
            return 0;
        if (m_pParams->Read(is) == 0 || m_Columns.Read(is) == 0)
            return 0;
        for (HKPlotData& plot : m_aPlots)
            if (plot.Read(is) == 0)
                return 0;
        // Only versions 3 and 4 carry these four words. All four must be consumed to keep the
        // stream in step, though just the last two are used.
        if (v == 3 || v == 4) {
            std::array<WORD, 4> words{};
            for (WORD& w : words)
                if (!ReadU16(is, w))
                    return 0;
            // The first plot takes word 2 and the second word 3. With words {x, x, 2, 1} the first
            // becomes a derivative plot and the second a cumulative one, replacing the kinds read
            // with the plots.
            for (std::size_t i = 0; i < m_aPlots.size(); ++i)
                m_aPlots[i].m_nPlotKind = words[i + 2] == 2 ? NHK::PLOT_DERIVATIVE : NHK::PLOT_CUMULATIVE;
        }
        // Version 2 has no range in its record; reading one would eat the bytes that follow.
        if (v == 2) {
            m_range.SetDefaults();
        } else if (m_range.Read(is) == 0) {
            return 0;
        }
        // Versions 2 and 3 end before this word, so they load as not smoothed.
        m_nSmoothed = 0;
        if (v == 4 || v >= 5)
            if (!ReadU16(is, m_nSmoothed))
                return 0;
    }
    // Runs for every version, so the page code can rely on kinds between 2 and 7 whatever the
    // record held.
    RepairPlotKinds();
    // Publishes the loaded summary flag to the state shared by all reports of this source.
    SetSummaryRecordFlag(ESummarySource::HK, m_aFlags[3] != 0);
    return 1;
}

SHKSettings CHKReportType::Settings() const
{
    SHKSettings s;
    // A source out of range reads as computed, as the editor shows it.
    s.nSource = m_nIPSource == HK_IP_ENTERED ? HK_IP_ENTERED : HK_IP_COMPUTED;
    s.dEntered = m_dEnteredIP;
    s.bChengYang = m_nChengYang;
    s.bSmoothed = m_nSmoothed;
    // A borrowed pointer: the settings must not be used after this report, which owns the
    // parameters, is gone.
    s.pParams = m_pParams.get();
    return s;
}

// Selects the named adsorbate, first adding a row with default-constructed values if there is
// none. When the row cannot be stored it returns false and the old selection stays.
bool CHKReportType::UseParameterSet(const CStr& name)
{
    if (m_pParams->FindAdsorbate(name) < 0) {
        CPhysParameter set;
        set.m_strName = name;
        if (m_pParams->StoreAdsorbate(set) < 0)
            return false;
    }
    m_pParams->SetSelectedAdsorbate(name);
    return true;
}

// ---- sub-reports -------------------------------------------------------------------------------

int CHKReportType::GetSubReportCount() const
{
    // The error page counts as one more page, so the count can change with each run. SubReportId
    // must apply the same tests, or page numbers and pages drift apart.
    int n = m_bErrors ? 1 : 0;
    for (int i = 0; i < 3; ++i)
        if (m_aFlags[static_cast<std::size_t>(i)] == 1)
            ++n;
    return n;
}

// Maps a displayed page to 0 (tabular), 1 or 2 (plots) or 3 (errors). With errors and flags {1, 0,
// 1}, page 0 is 3, page 1 is 0 and page 2 is 2. A page past the end also gives 3.
int CHKReportType::SubReportId(int nDisplay) const
{
    int a = nDisplay;
    if (m_bErrors) {
        if (a == 0)
            return 3;
        --a;
    }
    // The flag is tested first, so the countdown moves only on pages that are switched on.
    for (int i = 0; i < 3; ++i)
        if (m_aFlags[static_cast<std::size_t>(i)] == 1 && a-- == 0)
            return i;
    return 3;
}

int CHKReportType::SubReportKind(int nDisplay) const
{
    const int id = SubReportId(nDisplay);
    if (id == 3)
        return NHK::SUB_ERROR;
    if (id == 0)
        return NHK::SUB_TABULAR;
    // Ids 1 and 2 stand for plots 0 and 1. A plot whose kind is neither cumulative nor derivative
    // is shown as a tabular page.
    const std::int32_t kind = GetPlot(id - 1).m_nPlotKind;
    return kind == NHK::PLOT_CUMULATIVE ? NHK::SUB_CUMULATIVE
                                        : kind == NHK::PLOT_DERIVATIVE ? NHK::SUB_DERIVATIVE : NHK::SUB_TABULAR;
}

CStr CHKReportType::GetSubReportTitle(int nIndex) const
{
    const int kind = SubReportKind(nIndex);
    if (kind == NHK::SUB_ERROR)
        return CStr::Concat(CStr(IDS_HK_TYPE_NAME), CStr(kErrorPageNameId));
    // Indexed by the sub-report kind, so the order here must follow the NHK::SUB_ values. The
    // error kind has no entry and has to be handled above.
    static constexpr std::array<UINT, 3> kIds{IDS_PAGE_TABULAR, IDS_PAGE_CUMULATIVE, IDS_PAGE_DERIVATIVE};
    const CStr text(kIds[static_cast<std::size_t>(kind)]);
    // Pages of the same kind are told apart by number, starting with the second: two derivative
    // plots get the plain title and the title followed by 2.
    unsigned n = 0;
    for (int i = 0; i < nIndex; ++i)
        if (SubReportKind(i) == kind)
            ++n;
    if (n == 0)
        return text;
    return FormatToStr(MakeFormat(CStr(u"%s %u")) % text % (n + 1));
}

bool CHKReportType::WantsAllDataSets() const
{
    for (int i = 0; i < 2; ++i)
        if (m_aFlags[static_cast<std::size_t>(i + 1)] != 0 && m_aPlots[static_cast<std::size_t>(i)].m_nOverlay == 1)
            return true;
    return false;
}

void CHKReportType::OnLegacySelect(BYTE bSelected) { SetSummarySelected(ESummarySource::HK, bSelected != 0); }

// ---- calculation pass --------------------------------------------------------------------------

const HKCalcData* CHKReportType::GetCalc(int i) const
{
    // Null means an index out of range or a data set without inputs, so callers have to check.
    return i >= 0 && i < kDataSets ? m_aCalcs[static_cast<std::size_t>(i)].get() : nullptr;
}

const HKResultData* CHKReportType::GetResult(int i) const
{
    return i >= 0 && i < kDataSets ? m_aResults[static_cast<std::size_t>(i)].get() : nullptr;
}

const HKResultData* CHKReportType::GetModelResult(WORD nModel) const
{
    return nModel < m_aModelResults.size() ? m_aModelResults[nModel].get() : nullptr;
}

// Results go before the inputs because each result was built with the address of its HKCalcData.
void CHKReportType::FreeResults()
{
    for (auto& p : m_aResults)
        p.reset();
    for (auto& p : m_aModelResults)
        p.reset();
    for (auto& p : m_aCalcs)
        p.reset();
}

// Makes room for the pore models the plots overlay on the first data set. On failure it clears all
// model slots, so the caller's loop over them finds nothing to calculate.
bool CHKReportType::AllocModelResults(const HKCalcData& calc)
{
    for (const HKPlotData& plot : m_aPlots) {
        const WORD overlay = static_cast<WORD>(plot.m_nOverlay);
        // Overlays outside the slit-to-sphere span are not pore models and need no result here.
        if (overlay < NHK::OV_SLIT || overlay > NHK::OV_SPHERE)
            continue;
        // The slot index is the overlay's distance from OV_SLIT, and DoPlotReport later passes
        // that index as the pore model, so both numberings must keep the same order. Two plots
        // with the same overlay share one slot.
        auto& slot = m_aModelResults[static_cast<std::size_t>(overlay - NHK::OV_SLIT)];
        if (slot)
            continue;
        slot = std::make_unique<HKResultData>(static_cast<WORD>(calc.m_points.size()), &calc);
        if (slot->m_bAllocFailed) {
            for (auto& p : m_aModelResults)
                p.reset();
            return false;
        }
    }
    return true;
}

namespace {

std::vector<CZVPoint> TablePoints(const GAD::PointTable& table)
{
    std::vector<CZVPoint> out;
    out.reserve(table.GetCount());
    for (WORD k = 0; k < table.GetCount(); ++k)
        out.push_back(table.GetAt(k));
    return out;
}

} // namespace

// Returns 1 when the first data set was calculated, else 0. Failure of the first set ends the run;
// a later set that fails is marked in m_aFailed and the loop goes on.
WORD CHKReportType::DoPlotReport(GADList& dataSets, int nCount)
{
    // An empty list means the framework began a new run: its error page
    // shows each data set's head again.
    if (GetErrorList().GetErrors().empty()) {
        m_Heads.Forget();
        m_strNote.Empty();
    }
    // The count is limited by the request, the list and the fixed arrays, so j is always a valid
    // index into m_aCalcs, m_aResults and m_aFailed.
    const int n = std::min({nCount, static_cast<int>(dataSets.GetCount()), kDataSets});
    if (n <= 0 || dataSets.GetAt(0) == nullptr) {
        ReportNoData();
        return 0;
    }
    m_bErrors = false;
    m_aFailed.fill(0);
    FreeResults();
    for (int j = 0; j < n; ++j) {
        const GAD* pSet = dataSets.GetAt(static_cast<WORD>(j));
        // Only a later entry can be null here, since the first was checked above. Its slots stay
        // empty and it is not marked as failed.
        if (pSet == nullptr)
            continue;
        const std::size_t js = static_cast<std::size_t>(j);
        m_Heads.Add(*this, j, *pSet);
        // The data set's own sample's settings; the pore model is the one of
        // the report being run.
        const CHKReportType* pOwn = dynamic_cast<const CHKReportType*>(pSet->GetReportType(GetReportCode()));
        // A data set without a report of this kind falls back to the settings of the report being
        // run.
        const CHKReportType& own = pOwn != nullptr ? *pOwn : *this;
        std::vector<double> relative;
        std::vector<double> absolute;
        std::vector<double> quantity;
        pSet->GetPointColumns(relative, absolute, quantity, own);
        std::vector<CZVPoint> points;
        std::vector<CZVPoint> absPoints;
        points.reserve(quantity.size());
        absPoints.reserve(quantity.size());
        for (std::size_t i = 0; i < quantity.size(); ++i) {
            points.emplace_back(relative[i], quantity[i]);
            absPoints.emplace_back(absolute[i], quantity[i]);
        }
        // Stays empty unless the data set's own settings ask for the Cheng-Yang correction, which
        // needs the Langmuir range of the adsorption branch.
        GAD::PointTable fit;
        if (own.GetChengYang() != 0)
            pSet->SelectPoints(fit, 1, GetReportCode(),
                               CPressureRange(HKCalcData::kLangmuirLow, HKCalcData::kLangmuirHigh, 1),
                               GAD::BRANCH_ADSORPTION, true);
        auto pCalc = std::make_unique<HKCalcData>();
        // Counts are cast to WORD further down, where 65536 points would wrap to 0. Emptying the
        // list makes such a set fail as one with too few points.
        if (points.size() > 0xFFFF)
            points.clear();
        pCalc->Init(std::move(points), std::move(absPoints), pSet->GetProperty(GAD::PROP_ANALYSIS_TEMPERATURE),
                    pSet->GetProperty(GAD::PROP_DENSITY_CONVERSION), pSet->GetAdsorptive(), own.Settings(),
                    TablePoints(fit));
        // The reference stays good after the move below, which hands over ownership without moving
        // the object. The result can therefore keep its address.
        HKCalcData& calc = *pCalc;
        m_aCalcs[js] = std::move(pCalc);
        if (!calc.m_bValid) {
            m_aFailed[js] = 1;
            m_bErrors = true;
            AddErrorRes(IDS_HK_TOO_FEW_POINTS);
            if (j == 0) {
                AddErrorRes(IDS_HK_SAMPLE_FAILED);
                return 0;
            }
            continue;
        }
        // Neither case stops the calculation. Without a valid Langmuir fit the message says the
        // correction was dropped; with the "over" message it says it was kept. Both bring up the
        // error page.
        if (calc.m_bChengYang) {
            if (calc.m_nLangmuirValid == 0) {
                AddErrorRes(calc.m_nLangmuirMessage);
                AddErrorRes(IDS_CORRECTION_DROPPED);
                m_bErrors = true;
            } else if (calc.m_nLangmuirMessage == IDS_HK_LANGMUIR_OVER) {
                AddErrorRes(IDS_HK_LANGMUIR_OVER);
                AddErrorRes(IDS_CORRECTION_KEPT);
                m_bErrors = true;
            }
        }
        auto pResult = std::make_unique<HKResultData>(static_cast<WORD>(calc.m_points.size()), &calc);
        if (pResult->m_bAllocFailed) {
            m_bErrors = true;
            ReportOutOfMemory();
            return 0;
        }
        NHKCalc::Calculate(calc, *pResult, m_nPoreModel);
        const bool bOk = pResult->m_nOk == 1;
        // Stored even when the calculation failed, so a non-null GetResult does not mean success;
        // IsFailed has to be asked too.
        m_aResults[js] = std::move(pResult);
        if (bOk) {
            // Several data sets would repeat the same note, so it is added only when it differs
            // from the last one. It does not set m_bErrors and so does not add an error page by
            // itself.
            const CStr note(IDS_HK_USABLE_NOTE);
            if (note != m_strNote) {
                AddError(note);
                m_strNote = note;
            }
        } else {
            // A later data set that fails here is marked without a message; only the first one
            // reports and ends the run.
            m_aFailed[js] = 1;
            if (j == 0) {
                m_bErrors = true;
                AddErrorRes(IDS_HK_SAMPLE_FAILED);
                return 0;
            }
        }
    }
    // Never null at this point: the first data set exists, and every failure of it has already
    // returned.
    const HKCalcData& first = *m_aCalcs[0];
    // Running out of memory for the overlays costs only the overlays: the main results stay and
    // the run still returns 1.
    if (!AllocModelResults(first)) {
        ReportOutOfMemory();
        m_bErrors = true;
    }
    for (WORD m = 0; m < m_aModelResults.size(); ++m)
        if (m_aModelResults[m])
            NHKCalc::Calculate(first, *m_aModelResults[m], m);
    return 1;
}

// ---- results -----------------------------------------------------------------------------------

double CHKReportType::GetResultPressureValue() const
{
    // This getter and the next two read the first data set and give 0.0 when it has no result, so
    // 0.0 can also mean "not calculated".
    const HKResultData* p = GetResult(0);
    return p != nullptr ? p->m_dPressureAtMax : 0.0;
}

double CHKReportType::GetResultVolumeValue() const
{
    const HKResultData* p = GetResult(0);
    return p != nullptr ? p->m_dMaxVolume : 0.0;
}

double CHKReportType::GetResultWidthValue() const
{
    const HKResultData* p = GetResult(0);
    return p != nullptr ? p->m_dMedianWidth : 0.0;
}

// Appends three values in a fixed order: pressure, volume, median width. A data set without a
// result appends nothing, so callers cannot assume three values per set.
void CHKReportType::GetResults(std::vector<double>& values, int nDataSet)
{
    const HKResultData* p = GetResult(nDataSet);
    if (p == nullptr)
        return;
    values.push_back(p->m_dPressureAtMax);
    values.push_back(p->m_dMaxVolume);
    values.push_back(p->m_dMedianWidth);
}

// Appends to both vectors, or leaves both as they were when the data set has no result, failed or
// cannot be converted.
void CHKReportType::GetPoreResults(std::vector<double>& widths, std::vector<double>& volumes, int nDataSet) const
{
    const HKResultData* p = nDataSet <= 25 ? GetResult(nDataSet) : nullptr;
    if (p == nullptr || IsFailed(nDataSet))
        return;
    // Only the first m_nCount entries are taken. They are copies because the conversion below
    // changes the volumes in place, and the stored result must stay cumulative.
    std::vector<double> w(p->m_aWidths.begin(), p->m_aWidths.begin() + p->m_nCount);
    std::vector<double> v(p->m_aVolumes.begin(), p->m_aVolumes.begin() + p->m_nCount);
    // Incremental volumes; a distribution that neither mostly rises nor
    // mostly falls gives nothing.
    if (!CumulativeToIncremental(v))
        return;
    widths.insert(widths.end(), w.begin(), w.end());
    volumes.insert(volumes.end(), v.begin(), v.end());
}

// ---- older settings ------------------------------------------------------------------------------

void CHorvathKawazoe::ImportHKBlock(const BYTE* pRecord, std::size_t nSize, const CStr& adsorptive)
{
    // Needs at least 156 + 67 = 223 bytes. A shorter record changes nothing, and this check is
    // what makes the direct byte reads below stay inside the record.
    if (pRecord == nullptr || nSize < kOldBlock + kOldBlockSize)
        return;
    std::array<double, 5> f{};
    for (std::size_t i = 0; i < f.size(); ++i)
        ReadOldFloat(pRecord, nSize, kOldBlock + 4 * i, f[i]);
    const BYTE* b = pRecord + kOldBlock;
    // The adsorbate of the older file's adsorptive; only rows the table holds
    // are written, never its template row.
    CPhysParameterTable& gases = m_pParams->GetAdsorbateTable();
    const int row = m_pParams->FindAdsorbate(adsorptive);
    // The old block holds only a diameter and a second length for the gas. Density, polarizability
    // and susceptibility are borrowed from row 5 of the table.
    const CPhysParameter& model = gases.GetAt(5);
    if (row < 0) {
        CPhysParameter set(adsorptive, f[0], f[1], model.m_dDensity, model.m_dPolarizability,
                           model.m_dSusceptibility);
        m_pParams->StoreAdsorbate(set);
    } else {
        const CPhysParameter source = model;
        CPhysParameter& gas = gases.GetAt(static_cast<WORD>(row));
        gas.m_dDiameter = f[0];
        gas.m_dSecondLength = f[1];
        gas.m_dDensity = source.m_dDensity;
        gas.m_dPolarizability = source.m_dPolarizability;
        gas.m_dSusceptibility = source.m_dSusceptibility;
    }
    // As with version 1 records, the old adsorbent goes into row 5 and is selected, here with the
    // third and fourth floats.
    m_pParams->SetSelectedAdsorbent(5);
    CPhysParameter& solid = m_pParams->GetAdsorbentTable().GetAt(5);
    solid.m_dDiameter = f[2];
    solid.m_dSecondLength = f[3];
    m_nPoreModel = HK_MODEL_SLIT;
    m_nChengYang = 0;
    m_nIPSource = HK_IP_ENTERED;
    // Same scaling as in ReadData: the old float lacks the factor 1e-43.
    m_dEnteredIP = f[4] * 1e-43;
    m_aFlags[0] = b[20] != 0 ? 1 : 0;
    // Bytes 27 and 47 are also the first bytes of the two plot blocks read below.
    m_aFlags[1] = b[27] != 0 ? 1 : 0;
    m_aFlags[2] = b[47] != 0 ? 1 : 0;
    m_aFlags[3] = pRecord[kOldSummaryByte] != 0 ? 1 : 0;
    for (WORD i = 0; i < 6; ++i) {
        const BYTE kind = b[21 + i];
        // The old numbering has kinds 1 and 2 the other way round: 1 becomes 2, 2 becomes 1, and a
        // 3 stays 3.
        const WORD mapped = kind == 1 ? 2 : kind == 2 ? 1 : kind;
        m_Columns.SetColumnKind(i, static_cast<HKColumnEnum>(mapped));
    }
    for (std::size_t k = 0; k < m_aPlots.size(); ++k) {
        SOldPlotOptions old;
        // A block that cannot be decoded leaves that plot's options as they were.
        if (old.FromBlock(b + 27 + 20 * k, 20))
            m_aPlots[k].ImportOldOptions(old);
    }
}

void CHorvathKawazoe::ImportOldSettings2(const BYTE* pRecord, std::size_t nSize)
{
    // This entry point is given no adsorptive, so the values go to the adsorbate currently
    // selected.
    ImportHKBlock(pRecord, nSize, GetPhysParams().GetSelectedAdsorbate());
}

// ---- editors -----------------------------------------------------------------------------------

namespace {

// The kind's row of the editor registry.
SHKEditorHooks HKEditorHooks(const CReportType& type)
{
    return GetEditors<SHKEditorHooks>(ReportKindEditors(type.GetReportCode()));
}

} // namespace

bool CHorvathKawazoe::Edit(void* pParentWindow)
{
    // The hooks are returned by value; binding them to a const reference keeps the temporary alive
    // to the end of the function. With no editor registered the result is false, as if nothing had
    // been edited.
    const SHKEditorHooks& hooks = HKEditorHooks(*this);
    return hooks.pOptionEditor != nullptr && hooks.pOptionEditor(*this, pParentWindow);
}

bool CHorvathKawazoe::EditInteractive(void* pParentWindow, CReportType* /*pIsotherm*/, GADList* pDataSets,
                                      int /*nEditor*/)
{
    const SHKEditorHooks& hooks = HKEditorHooks(*this);
    return hooks.pInteractiveEditor != nullptr && hooks.pInteractiveEditor(*this, pDataSets, pParentWindow);
}

