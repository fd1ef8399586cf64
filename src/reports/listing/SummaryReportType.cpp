/*
 * Holds the settings of the summary report, reads and writes them in all their record versions,
 * and calculates the few results the summary makes itself: the single-point area, the total pore
 * volumes, the average pore widths and the nanoparticle size. Other results are fetched from the
 * report types in the first data set's options. The calculations leave their outcome in members
 * beside validity flags, and later steps rely on them: the average widths need the volumes, and
 * perhaps the single-point area, calculated first. Printing, charts and pass/fail checks share
 * these members, so each may overwrite what another left.
 */
#include "reports/listing/SummaryReportType.h"
#include "reports/listing/ListingEditorHooks.h"

#include <cmath>
#include <istream>
#include <ostream>

#include "analysiscond/AnalysisCondValues.h"
#include "collecteddata/CollectedDataLinks.h"
#include "core/BinaryIO.h"
#include "core/Format.h"
#include "reports/framework/GAD.h"
#include "reports/framework/PressureRange.h"
#include "reports/framework/ReportList.h"
#include "reports/framework/ReportOptions.h"
#include "reports/framework/SummaryMarkers.h"
#include "reports/framework/SummaryRows.h"
#include "sample/GasAdsSample.h"
#include "sample/GasAdsSmpInfo.h"

using namespace NBinaryIO;

namespace {

// These three name the area behind the average pore widths; CalcAveragePoreWidths stores the
// matching one in m_strAreaSource.
constexpr UINT IDS_SOURCE_BET = 7525;
constexpr UINT IDS_SOURCE_LANGMUIR = 7526;
constexpr UINT IDS_SOURCE_SINGLE_POINT = 7527;
// Format of the pressure that GetPassFailValue appends to the label of a total volume check.
constexpr UINT IDS_PASS_FAIL_PRESSURE = 7612;
// Avogadro's number over the molar volume of a gas at STP (cm³): molecules
// per cm³ STP; with σ in nm² (1e-18 m²) the area comes out in m².
constexpr double kAvogadro = 6.02214129e23;
constexpr double kMolarVolume = 2.2414e22;
// Above this relative pressure no pore width is computed.
constexpr double kHighestWidthPressure = 0.9998;


// Creator function handed over by RegisterSummaryReportType; the caller receives ownership of the
// new report.
std::unique_ptr<CReportTypeBase> CreateSummary(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode,
                                               const SReportKindInfo& kind)
{
    return std::make_unique<CSummaryReport>(pManager, fileSpec, openMode, kind);
}

// Keeps the low eight bits, so 0x0101 becomes 1 and 0x0100 becomes 0, which means off.
WORD LowByte(WORD n) { return static_cast<WORD>(n & 0xFF); }

CReportType* TypeOf(CReportOptionsBase* pOptions, WORD nCode) { return FindReportTypeIn(pOptions, nCode); }

// Follows data set, sample and options, and returns null as soon as one of them is missing. Only
// the first data set is looked at.
CReportOptionsBase* OptionsOf(GADList& dataSets)
{
    GAD* pFirst = dataSets.GetCount() > 0 ? dataSets.GetAt(0) : nullptr;
    IReportSample* pSample = pFirst != nullptr ? pFirst->GetSample() : nullptr;
    return pSample != nullptr ? pSample->GetReportOptions() : nullptr;
}

// A missing type counts as one that failed to calculate, so callers need no null test of their own
// before using a type that passed.
bool Calculates(CReportType* pType, GADList& dataSets) { return pType != nullptr && pType->Calculate(dataSets) != 0; }

} // namespace

// ---- construction and record ----------------------------------------------------------------------

CSummaryReportType::CSummaryReportType(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode,
                                       const SReportKindInfo& kind)
    : CReportType(pManager, fileSpec, openMode, kind.nOptionKey, kind.nCode, kind.nNameId, kind.nTitleId, 1)
{
    // Result members get defined values here. SetDefaults is virtual, but inside this constructor
    // the version of this class runs, whatever a derived class overrides.
    ClearResults();
    SetDefaults();
}

// Copies the settings one by one, so a new setting has to be added here as well as to the item
// list, the record size, the reader and the writer. A member forgotten here would silently keep
// its initial value in every copy.
CSummaryReportType::CSummaryReportType(const CSummaryReportType& other, CCoordSubset* pOwner)
    : CReportType(other, pOwner),
      m_wOutput(other.m_wOutput),
      m_wSinglePointArea(other.m_wSinglePointArea),
      m_dSinglePointPressure(other.m_dSinglePointPressure),
      m_wBETArea(other.m_wBETArea),
      m_wLangmuirArea(other.m_wLangmuirArea),
      m_wTPlotMicroporeArea(other.m_wTPlotMicroporeArea),
      m_wTPlotExternalArea(other.m_wTPlotExternalArea),
      m_wBJHAdsArea(other.m_wBJHAdsArea),
      m_wBJHDesArea(other.m_wBJHDesArea),
      m_wAdsTotalVolume(other.m_wAdsTotalVolume),
      m_dAdsTotalVolumePressure(other.m_dAdsTotalVolumePressure),
      m_wDesTotalVolume(other.m_wDesTotalVolume),
      m_dDesTotalVolumePressure(other.m_dDesTotalVolumePressure),
      m_wTPlotMicroporeVolume(other.m_wTPlotMicroporeVolume),
      m_wBJHAdsVolume(other.m_wBJHAdsVolume),
      m_wBJHDesVolume(other.m_wBJHDesVolume),
      m_wAverageWidth(other.m_wAverageWidth),
      m_wBJHAdsWidth(other.m_wBJHAdsWidth),
      m_wBJHDesWidth(other.m_wBJHDesWidth),
      m_wFreundlich(other.m_wFreundlich),
      m_wTemkin(other.m_wTemkin),
      m_wAlphaS(other.m_wAlphaS),
      m_wDFTPoreSize(other.m_wDFTPoreSize),
      m_wDFTSurfaceEnergy(other.m_wDFTSurfaceEnergy),
      m_wNanoparticleSize(other.m_wNanoparticleSize),
      m_wHKPoreVolume(other.m_wHKPoreVolume),
      m_wHKPoreWidth(other.m_wHKPoreWidth),
      m_wDRArea(other.m_wDRArea),
      m_wDRVolume(other.m_wDRVolume),
      m_wDAArea(other.m_wDAArea),
      m_wDAVolume(other.m_wDAVolume),
      m_wMPArea(other.m_wMPArea),
      m_wMPVolume(other.m_wMPVolume),
      m_wMPHydraulicRadius(other.m_wMPHydraulicRadius),
      m_PassFail(other.m_PassFail),
      m_wDHAdsArea(other.m_wDHAdsArea),
      m_wDHDesArea(other.m_wDHDesArea),
      m_wDHAdsVolume(other.m_wDHAdsVolume),
      m_wDHDesVolume(other.m_wDHDesVolume),
      m_wDHAdsWidth(other.m_wDHAdsWidth),
      m_wDHDesWidth(other.m_wDHDesWidth),
      m_wDFTDualModel(other.m_wDFTDualModel)
{
    // Results belong to a calculation and not to the settings, so the copy starts with none and
    // has to calculate its own.
    ClearResults();
}

// Resets the validity flags together with the values they guard. The values are meaningful only
// while their flag is set, because the calculations clear a flag without clearing its value.
void CSummaryReportType::ClearResults()
{
    m_bSinglePointArea = 0;
    m_dSinglePointArea = 0.0;
    m_dSinglePointShown = 0.0;
    m_aFound = {};
    m_aVolume = {};
    m_aWidth = {};
    m_aAverageValid = {};
    m_aAverage = {};
    m_strAreaSource = CStr();
    m_bBETValid = 0;
    m_bLangmuirValid = 0;
}

void CSummaryReportType::SetDefaults()
{
    CReportType::SetDefaults();
    m_wOutput = 1;
    SetItemDefaults();
}

// Kept apart from SetDefaults because ReadData also uses it for the oldest records, after the
// output word has been read; resetting that word here would lose the stored value.
void CSummaryReportType::SetItemDefaults()
{
    // Switches every item on, including those a record may turn off again later.
    for (WORD* p : GetItemWords())
        *p = 1;
    // A positive value asks for this very pressure; zero or less would select the automatic mode
    // of CalcSinglePointArea.
    m_dSinglePointPressure = 0.3;
    m_dAdsTotalVolumePressure = 0.95;
    m_dDesTotalVolumePressure = 0.95;
    for (CSummaryPassFail& record : m_PassFail)
        record.SetDefaults();
}

// The one list of all on/off words, 37 in number, used to set them together. The output word, the
// pressures and the pass/fail records are not items and stay out. The pointers refer into this
// object and are good only as long as it lives.
std::vector<WORD*> CSummaryReportType::GetItemWords()
{
    return {&m_wSinglePointArea, &m_wBETArea, &m_wLangmuirArea, &m_wTPlotMicroporeArea, &m_wTPlotExternalArea,
            &m_wBJHAdsArea, &m_wBJHDesArea, &m_wAdsTotalVolume, &m_wDesTotalVolume, &m_wTPlotMicroporeVolume,
            &m_wBJHAdsVolume, &m_wBJHDesVolume, &m_wAverageWidth, &m_wBJHAdsWidth, &m_wBJHDesWidth,
            &m_wFreundlich, &m_wTemkin, &m_wAlphaS, &m_wDFTPoreSize, &m_wDFTSurfaceEnergy, &m_wNanoparticleSize,
            &m_wHKPoreVolume, &m_wHKPoreWidth, &m_wDRArea, &m_wDRVolume, &m_wDAArea, &m_wDAVolume, &m_wMPArea,
            &m_wMPVolume, &m_wMPHydraulicRadius, &m_wDHAdsArea, &m_wDHDesArea, &m_wDHAdsVolume, &m_wDHDesVolume,
            &m_wDHAdsWidth, &m_wDHDesWidth, &m_wDFTDualModel};
}

// Has to agree with what WriteData stores. Besides the base part and the pass/fail records that is
// 38 words and three pressures, 38 × 2 + 3 × 8 = 100 bytes, so a new stored field has to be
// counted in kItemBytes too.
DWORD CSummaryReportType::GetSize() const
{
    DWORD size = CReportTypeBase::GetSize() + kItemBytes;
    for (const CSummaryPassFail& record : m_PassFail)
        size += record.GetSize();
    return size;
}

namespace {

// Reads the words in the order listed, which is therefore part of the record layout. On a failure
// the words before it have already been changed.
bool ReadWords(std::istream& is, std::initializer_list<WORD*> words)
{
    for (WORD* p : words) {
        if (!ReadU16(is, *p))
            return false;
    }
    return true;
}

// Counterpart of ReadWords, taking values instead of pointers; it stops at the first word that
// cannot be written.
bool WriteWords(std::ostream& os, std::initializer_list<WORD> words)
{
    for (WORD w : words) {
        if (!WriteU16(os, w))
            return false;
    }
    return true;
}

} // namespace

// Reads each version by testing, field by field, since when it has been stored. Fields added later
// sit in the middle of the record as well as at its end, so the order of the steps is the layout
// and must not be changed. On failure it returns 0 and leaves the members read so far changed.
WORD CSummaryReportType::ReadData(std::istream& is)
{
    const BYTE version = GetVersion();
    if (CReportTypeBase::ReadData(is) == 0 || !ReadU16(is, m_wOutput))
        return 0;
    // Such a record ends after the output word. All items are first switched on, then the marker
    // groups are set from the older records' markers; items without a marker, such as the total
    // volumes, stay on.
    if (version < 2) {
        SetItemDefaults();
        ApplyLegacyMarkers();
        return is.fail() ? 0 : 1;
    }
    if (!ReadU16(is, m_wSinglePointArea))
        return 0;
    if (version >= 8) {
        if (!ReadDouble(is, m_dSinglePointPressure))
            return 0;
    } else {
        // Without a stored pressure, an item that was on gets 0, which makes CalcSinglePointArea
        // choose the point itself. An item that was off gets the usual 0.3, ready for being
        // switched on.
        m_dSinglePointPressure = m_wSinglePointArea == 0 ? 0.3 : 0.0;
    }
    // The two volume pressures are stored right after their own on/off words, which is why this is
    // not a single list of words.
    if (!ReadWords(is, {&m_wBETArea, &m_wLangmuirArea, &m_wTPlotMicroporeArea, &m_wTPlotExternalArea, &m_wBJHAdsArea,
                        &m_wBJHDesArea, &m_wAdsTotalVolume}) ||
        !ReadDouble(is, m_dAdsTotalVolumePressure) || !ReadU16(is, m_wDesTotalVolume) ||
        !ReadDouble(is, m_dDesTotalVolumePressure) ||
        !ReadWords(is, {&m_wTPlotMicroporeVolume, &m_wBJHAdsVolume, &m_wBJHDesVolume, &m_wAverageWidth,
                        &m_wBJHAdsWidth, &m_wBJHDesWidth}))
        return 0;
    // A version 2 record has no words for these three items, and they keep the values they had
    // before the read.
    if (version >= 3 && !ReadWords(is, {&m_wFreundlich, &m_wTemkin, &m_wAlphaS}))
        return 0;
    if (version >= 4 && !ReadWords(is, {&m_wDFTPoreSize, &m_wDFTSurfaceEnergy}))
        return 0;
    // This word lies between the DFT words and the HK words, so it has to be read here and not
    // with the other late additions at the end. Older records leave the item off.
    if (version >= 6) {
        if (!ReadU16(is, m_wNanoparticleSize))
            return 0;
    } else {
        m_wNanoparticleSize = 0;
    }
    if (!ReadWords(is, {&m_wHKPoreVolume, &m_wHKPoreWidth, &m_wDRArea, &m_wDRVolume, &m_wDAArea, &m_wDAVolume,
                        &m_wMPArea, &m_wMPVolume, &m_wMPHydraulicRadius}))
        return 0;
    // Each check stores a version of its own, so its layout can change without a new summary
    // version. Records before version 5 have no checks, and all of them are reset instead.
    for (CSummaryPassFail& record : m_PassFail) {
        if (version < 5) {
            record.SetDefaults();
        } else if (record.Read(is) == 0) {
            return 0;
        }
    }
    // The Dollimore-Heal words came in at the end of the record, after the checks. For older
    // records these items are off, so a summary saved earlier does not gain new rows.
    if (version >= 7) {
        if (!ReadWords(is, {&m_wDHAdsArea, &m_wDHDesArea, &m_wDHAdsVolume, &m_wDHDesVolume, &m_wDHAdsWidth,
                            &m_wDHDesWidth}))
            return 0;
    } else {
        m_wDHAdsArea = m_wDHDesArea = m_wDHAdsVolume = m_wDHDesVolume = m_wDHAdsWidth = m_wDHDesWidth = 0;
    }
    // The newest field; the next one would follow here under a version test of its own, with a
    // value for older records.
    if (version >= 9) {
        if (!ReadU16(is, m_wDFTDualModel))
            return 0;
    } else {
        m_wDFTDualModel = 0;
    }
    return is.fail() ? 0 : 1;
}

// Writes the newest layout only, so its order has to match the path ReadData takes when every
// version test passes. A field moved on one side alone would shift everything read after it.
WORD CSummaryReportType::WriteData(std::ostream& os)
{
    // The chain of && stops at the first failure, so nothing further is written behind a gap.
    bool ok = CReportTypeBase::WriteData(os) != 0 && WriteWords(os, {m_wOutput, m_wSinglePointArea}) &&
              WriteDouble(os, m_dSinglePointPressure) &&
              WriteWords(os, {m_wBETArea, m_wLangmuirArea, m_wTPlotMicroporeArea, m_wTPlotExternalArea, m_wBJHAdsArea,
                              m_wBJHDesArea, m_wAdsTotalVolume}) &&
              WriteDouble(os, m_dAdsTotalVolumePressure) && WriteU16(os, m_wDesTotalVolume) &&
              WriteDouble(os, m_dDesTotalVolumePressure) &&
              WriteWords(os, {m_wTPlotMicroporeVolume, m_wBJHAdsVolume, m_wBJHDesVolume, m_wAverageWidth,
                              m_wBJHAdsWidth, m_wBJHDesWidth, m_wFreundlich, m_wTemkin, m_wAlphaS, m_wDFTPoreSize,
                              m_wDFTSurfaceEnergy, m_wNanoparticleSize, m_wHKPoreVolume, m_wHKPoreWidth, m_wDRArea,
                              m_wDRVolume, m_wDAArea, m_wDAVolume, m_wMPArea, m_wMPVolume, m_wMPHydraulicRadius});
    // The loop runs to its end even after a failure, but ok is tested first, so no further record
    // is written.
    for (CSummaryPassFail& record : m_PassFail)
        ok = ok && record.Write(os) != 0;
    ok = ok && WriteWords(os, {m_wDHAdsArea, m_wDHDesArea, m_wDHAdsVolume, m_wDHDesVolume, m_wDHAdsWidth,
                               m_wDHDesWidth, m_wDFTDualModel});
    return ok && os.good() ? 1 : 0;
}

// ---- item selection --------------------------------------------------------------------------------

void CSummaryReportType::SetItemPressure(int nIndex, double dValue)
{
    switch (nIndex) {
    case ITEM_ADS_VOLUME: m_dAdsTotalVolumePressure = dValue; break;
    case ITEM_DES_VOLUME: m_dDesTotalVolumePressure = dValue; break;
    case ITEM_SINGLE_POINT_AREA: m_dSinglePointPressure = dValue; break;
    default: break;
    }
}

// Unlike the setter, an unknown index is answered, with the adsorption pressure. The value for the
// single-point area may be 0 or less, which stands for the automatic mode and is not a real
// pressure.
double CSummaryReportType::GetItemPressure(int nIndex) const
{
    switch (nIndex) {
    case ITEM_DES_VOLUME: return m_dDesTotalVolumePressure;
    case ITEM_SINGLE_POINT_AREA: return m_dSinglePointPressure;
    default: return m_dAdsTotalVolumePressure;
    }
}

// Only the low byte of the switch counts, as in SetAllItems.
void CSummaryReportType::SetPressureItem(int nIndex, WORD nOn)
{
    switch (nIndex) {
    case ITEM_ADS_VOLUME: m_wAdsTotalVolume = LowByte(nOn); break;
    case ITEM_DES_VOLUME: m_wDesTotalVolume = LowByte(nOn); break;
    case ITEM_SINGLE_POINT_AREA: m_wSinglePointArea = LowByte(nOn); break;
    default: break;
    }
}

// As with GetItemPressure, an index that is not listed gets the answer for the adsorption volume.
bool CSummaryReportType::IsPressureItemOn(int nIndex) const
{
    switch (nIndex) {
    case ITEM_DES_VOLUME: return m_wDesTotalVolume != 0;
    case ITEM_SINGLE_POINT_AREA: return m_wSinglePointArea != 0;
    default: return m_wAdsTotalVolume != 0;
    }
}

// Sets the item words alone; pressures, checks and the output word keep their values.
void CSummaryReportType::SetAllItems(WORD nOn)
{
    for (WORD* p : GetItemWords())
        *p = LowByte(nOn);
}

// Only switches items on. To end up with just the items of one type, call SetAllItems with 0
// first; several calls in a row add up. The total volumes, average width, nanoparticle size and
// dual model items belong to no code here and are left as they are.
void CSummaryReportType::SelectItemsForType(WORD nCode)
{
    auto on = [](std::initializer_list<WORD*> words) {
        for (WORD* p : words)
            *p = 1;
    };
    switch (nCode) {
    // BET also brings the single-point area, which PrintPage shows only when a BET type is
    // present.
    case RC_BET: on({&m_wSinglePointArea, &m_wBETArea}); break;
    case RC_LANGMUIR: on({&m_wLangmuirArea}); break;
    case RC_TPLOT: on({&m_wTPlotMicroporeArea, &m_wTPlotExternalArea, &m_wTPlotMicroporeVolume}); break;
    case RC_BJH_ADS: on({&m_wBJHAdsArea, &m_wBJHAdsVolume, &m_wBJHAdsWidth}); break;
    case RC_BJH_DES: on({&m_wBJHDesArea, &m_wBJHDesVolume, &m_wBJHDesWidth}); break;
    case RC_HK: on({&m_wHKPoreVolume, &m_wHKPoreWidth}); break;
    case RC_DUBININ: on({&m_wDRArea, &m_wDRVolume, &m_wDAArea, &m_wDAVolume}); break;
    case RC_MP: on({&m_wMPArea, &m_wMPVolume, &m_wMPHydraulicRadius}); break;
    case RC_FREUNDLICH: on({&m_wFreundlich}); break;
    case RC_TEMKIN: on({&m_wTemkin}); break;
    case RC_ALPHA_S: on({&m_wAlphaS}); break;
    case RC_DFT_PORE_SIZE: on({&m_wDFTPoreSize}); break;
    case RC_DFT_SURFACE_ENERGY: on({&m_wDFTSurfaceEnergy}); break;
    case RC_DH_ADS: on({&m_wDHAdsArea, &m_wDHAdsVolume, &m_wDHAdsWidth}); break;
    case RC_DH_DES: on({&m_wDHDesArea, &m_wDHDesVolume, &m_wDHDesWidth}); break;
    default: break;
    }
}

// Overwrites the marker groups in both directions: a source that is offered switches its items on,
// one that is not switches them off. The markers are held outside this object, so they have to be
// in place before the call. Items without a marker are not touched.
void CSummaryReportType::ApplyLegacyMarkers()
{
    auto set = [](ESummarySource source, std::initializer_list<WORD*> words) {
        const WORD on = IsSummaryOffered(source) ? 1 : 0;
        for (WORD* p : words)
            *p = on;
    };
    set(ESummarySource::BET, {&m_wBETArea});
    // No older Langmuir record leaves a marker: its item is off.
    m_wLangmuirArea = 0;
    set(ESummarySource::TPlot, {&m_wTPlotMicroporeArea, &m_wTPlotExternalArea, &m_wTPlotMicroporeVolume});
    set(ESummarySource::BJH, {&m_wBJHAdsArea, &m_wBJHAdsVolume, &m_wBJHAdsWidth});
    set(ESummarySource::BJHDesorption, {&m_wBJHDesArea, &m_wBJHDesVolume, &m_wBJHDesWidth});
    set(ESummarySource::HK, {&m_wHKPoreVolume, &m_wHKPoreWidth});
    set(ESummarySource::DubininRadushkevich, {&m_wDRArea, &m_wDRVolume});
    set(ESummarySource::Dubinin, {&m_wDAArea, &m_wDAVolume});
    set(ESummarySource::MP, {&m_wMPArea, &m_wMPVolume, &m_wMPHydraulicRadius});
}

// Sets the same groups from the markers as they stand at the time of the call, replacing what
// ReadData may have derived from them earlier. The list itself is not consulted.
void CSummaryReportType::ApplyLegacySelections(CReportListBase& /*list*/)
{
    ApplyLegacyMarkers();
}

// Allows at most two data sets, and not two from the same end group. With ten positions, a head of
// 3 and a tail of 3, position 1 may join 5 or 8 but not 2, and position 8 may not join 9. Two
// positions from the middle, such as 4 and 5, are allowed.
bool CSummaryReportType::IsDataSetAllowed(WORD nPosition, const std::vector<bool>& selected, WORD nHead, WORD nTail)
{
    int nOthers = 0;
    WORD nFirst = 0;
    // Positions are 16-bit words, so entries beyond 65535 could not be named and are not looked
    // at.
    for (std::size_t i = 0; i < selected.size() && i <= 0xFFFF; ++i) {
        // The position asked about is skipped, so the answer is the same whether or not it is
        // already selected.
        if (i == nPosition || !selected[i])
            continue;
        if (nOthers == 0)
            nFirst = static_cast<WORD>(i);
        ++nOthers;
    }
    if (nOthers == 0)
        return true;
    if (nOthers > 1)
        return false;
    if (nFirst < nHead && nPosition < nHead)
        return false;
    // First position of the tail group. The tail must not be longer than the list, because the
    // difference is cut to 16 bits and would wrap to a large number.
    const WORD nEnd = static_cast<WORD>(static_cast<WORD>(selected.size()) - nTail);
    return !(nFirst >= nEnd && nPosition >= nEnd);
}

// ---- calculations -------------------------------------------------------------------------------------

bool CSummaryReportType::CalcSinglePointArea(GAD& dataSet)
{
    // Looks up the adsorbed quantity at one pressure and turns it into an area by the single-point
    // BET formula. The area, its flag and the pressure to show are left in members, and the flag
    // is returned. The shown pressure may keep an older value when no point is found, so read it
    // only after a true result.
    double x = m_dSinglePointPressure;
    const bool bAutomatic = x <= 0.0;
    CPressureRange range(0.0, 1.0, 1);
    if (bAutomatic) {
        // The automatic mode aims at 0.3 and, if the BET type offers a range, confines the search
        // to it. Without such a range the full span from 0 to 1 is used.
        x = 0.3;
        CReportTypeBase* pBET = dataSet.GetReportType(RC_BET);
        double low = 0.0;
        double high = 1.0;
        if (auto* pType = dynamic_cast<CReportType*>(pBET); pType != nullptr && pType->GetSinglePointRange(low, high))
            range = CPressureRange(low, high, 1);
    }
    double q = 0.0;
    // x goes in as the wanted pressure and comes back as that of the point used, so every later
    // use of x means the point and not the setting.
    const bool bFound = dataSet.GetQuantityAtPressure(x, q, RC_BET, range, GAD::BRANCH_ADSORPTION, false);
    // A point with no positive quantity counts as not found, since it could only give an area of
    // zero or less.
    m_bSinglePointArea = bFound && q > 0.0 ? 1 : 0;
    // The pressure the reports print: the setting itself, a double as the
    // user gave it (the point nearest to it may sit a little off, and its
    // pressure carries the stored point's float digits), or in the
    // automatic mode the pressure of the point chosen.
    if (!bAutomatic)
        m_dSinglePointShown = m_dSinglePointPressure;
    else if (bFound)
        m_dSinglePointShown = x;
    const double sigma = dataSet.GetProperty(GAD::PROP_CROSS_SECTION);
    // The factor 1 - x stands in for the intercept that a single point cannot give. Example: x =
    // 0.3, q = 10 cm³ STP and σ = 0.162 nm² give 0.7 × 10 × 0.162 × 26.868, about 30.47 m².
    m_dSinglePointArea = m_bSinglePointArea != 0 ? (1.0 - x) * q * sigma * kAvogadro / kMolarVolume : 0.0;
    return m_bSinglePointArea != 0;
}

// Returns the volume instead of storing it, so a check can ask for its own pressure without
// disturbing the summary's results.
std::optional<double> CSummaryReportType::VolumeAtPressure(GAD& dataSet, double x, int nBranch)
{
    // The lookup may change the pressure handed to it; the changed value is not needed here.
    double p = x;
    double q = 0.0;
    // Writing the test as !(q > 0.0) also turns away a quantity that is not a number, which q <=
    // 0.0 would let through.
    if (!dataSet.GetQuantityAtPressure(p, q, RC_SUMMARY, CPressureRange(0.0, 1.0, 1), nBranch, true) || !(q > 0.0))
        return std::nullopt;
    return q * dataSet.GetProperty(GAD::PROP_DENSITY_CONVERSION);
}

// Fills flag, volume and width for both branches from the summary's own pressures, whether or not
// the items are on. It returns true if at least one branch was found, so a caller interested in
// one branch has to test m_aFound for it.
bool CSummaryReportType::CalcSinglePointVolumes(GADList& dataSets, CReportOptionsBase* pOptions)
{
    GAD* pFirst = dataSets.GetCount() > 0 ? dataSets.GetAt(0) : nullptr;
    for (int i = 0; i < 2; ++i) {
        // The flag is cleared first, while volume and width keep old values when nothing is found;
        // they must not be read without testing the flag.
        m_aFound[i] = 0;
        if (pFirst == nullptr)
            continue;
        const double x = i == 0 ? m_dAdsTotalVolumePressure : m_dDesTotalVolumePressure;
        // The loop index is passed as the branch, which relies on adsorption being branch 0 and
        // desorption branch 1.
        const std::optional<double> volume = VolumeAtPressure(*pFirst, x, i);
        if (!volume)
            continue;
        m_aFound[i] = 1;
        m_aVolume[i] = *volume;
        // The width belongs to the pressure set by the user, not to that of the point found. Close
        // to saturation it is reported as 0 instead of a huge number.
        m_aWidth[i] = x > kHighestWidthPressure ? 0.0 : GetPoreWidthAtPressure(pOptions, x, pFirst->GetAdsorptive());
    }
    return m_aFound[0] != 0 || m_aFound[1] != 0;
}

// The BJH adsorption type gives the diameter for both branches. If it is missing or has no answer
// the result is 0, so 0 means unknown and not a real width.
double CSummaryReportType::GetPoreWidthAtPressure(CReportOptionsBase* pOptions, double x, const CStr& adsorptive)
{
    CReportType* pBJH = TypeOf(pOptions, RC_BJH_ADS);
    return pBJH != nullptr ? pBJH->GetPoreDiameterAt(x, adsorptive).value_or(0.0) : 0.0;
}

// Asks for the fit areas with an empty list of data sets, so the answer has to come from what the
// types already hold; calculate them before this call. The flags say only that a fit area exists,
// not that it is above zero.
void CSummaryReportType::NoteAreaSources(CReportType* pBET, CReportType* pLangmuir)
{
    GADList none;
    m_bBETValid = pBET != nullptr && pBET->GetChartValue(EKindValue::BETFitArea, none) ? 1 : 0;
    m_bLangmuirValid = pLangmuir != nullptr && pLangmuir->GetChartValue(EKindValue::LangmuirFitArea, none) ? 1 : 0;
}

// Takes the first positive area in the order BET, Langmuir, single point, and divides the volumes
// already found by it. CalcSinglePointVolumes has to run before, and CalcSinglePointArea too if
// its area is to serve as the last choice. Returns false when no source has a positive area.
bool CSummaryReportType::CalcAveragePoreWidths(GADList& dataSets, CReportOptionsBase* /*pOptions*/,
                                               CReportType* pBET, CReportType* pLangmuir)
{
    // Cleared before anything can return, so widths of an earlier call are not taken for new ones.
    m_aAverageValid = {};
    NoteAreaSources(pBET, pLangmuir);
    double area = 0.0;
    if (pBET != nullptr && m_bBETValid != 0) {
        area = pBET->GetChartValue(EKindValue::BETArea, dataSets).value_or(0.0);
        // Stored even if the area turns out to be 0; the next source in line then replaces the
        // name. After a return of false the name means nothing.
        m_strAreaSource = CStr(IDS_SOURCE_BET);
    }
    // Also true for an area that is not a number, which is then reset to 0 before the next source
    // is tried.
    if (!(area > 0.0)) {
        area = 0.0;
        if (pLangmuir != nullptr && m_bLangmuirValid != 0) {
            area = pLangmuir->GetChartValue(EKindValue::LangmuirArea, dataSets).value_or(0.0);
            m_strAreaSource = CStr(IDS_SOURCE_LANGMUIR);
        }
    }
    // Uses the area and flag as the last CalcSinglePointArea left them; nothing is calculated
    // here.
    if (!(area > 0.0) && m_bSinglePointArea != 0) {
        area = m_dSinglePointArea;
        m_strAreaSource = CStr(IDS_SOURCE_SINGLE_POINT);
    }
    if (!(area > 0.0))
        return false;
    for (int i = 0; i < 2; ++i) {
        if (m_aFound[i] == 0)
            continue;
        // The mean width of cylindrical pores, 4V/A, taken from cm³ to m³ and from metres to
        // ångströms. Example: 0.5 cm³/g and 200 m²/g give 4 × 0.5 / 200 = 0.01, then 1e-8 m, which
        // is 100 Å.
        m_aAverage[i] = m_aVolume[i] * 4.0 / area * 1e-6 * 1e10;
        m_aAverageValid[i] = 1;
    }
    return true;
}

// The diameter of equal solid spheres with this area, 6 divided by area times density, in
// ångströms. Example: 100 m²/g and 2 g/cm³ give 6 / 200 × 10000 = 300 Å. A zero area or density
// gives 0, which callers can take as no size.
double CSummaryReportType::MakeNanoparticleSize(double dArea, double dDensity)
{
    const double product = dArea * dDensity;
    return product != 0.0 ? 6.0 / product * 10000.0 : 0.0;
}

// Prepares the average widths alone, and only while their item is on. The BET and Langmuir types
// are calculated first because the widths take their area from them. The result is 1 even when no
// width could be made; the validity flags tell the difference.
WORD CSummaryReportType::DoPlotReport(GADList& dataSets, int /*nCount*/)
{
    CReportOptionsBase* pOptions = OptionsOf(dataSets);
    CReportType* pBET = TypeOf(pOptions, RC_BET);
    CReportType* pLangmuir = TypeOf(pOptions, RC_LANGMUIR);
    if (m_wAverageWidth != 0) {
        if (pBET != nullptr)
            pBET->Calculate(dataSets);
        if (pLangmuir != nullptr)
            pLangmuir->Calculate(dataSets);
        CalcSinglePointVolumes(dataSets, pOptions);
        CalcAveragePoreWidths(dataSets, pOptions, pBET, pLangmuir);
    }
    return 1;
}

namespace {

// The kind and result a check of a kind's value reads.
struct SCheckSource {
    // The check's kind, compared with the record's m_wKind.
    WORD nKind;
    // The report type that is asked.
    WORD nCode;
    // The result wanted from that type; adsorption and desorption share the same pore values and
    // differ only in nCode.
    EKindValue eValue;
};

// Covers 25 of the 31 kinds, those whose value is read straight from another report type. The
// other six need the summary's own calculations or an extra test and are handled by the switch in
// GetPassFailValue. A new kind has to appear in one of the two places, or its check will find no
// value.
constexpr SCheckSource kCheckSources[] = {
    {CSummaryPassFail::KIND_LANGMUIR_AREA, RC_LANGMUIR, EKindValue::LangmuirArea},
    {CSummaryPassFail::KIND_TPLOT_MICRO_AREA, RC_TPLOT, EKindValue::MicroporeArea},
    {CSummaryPassFail::KIND_TPLOT_EXTERNAL_AREA, RC_TPLOT, EKindValue::ExternalArea},
    {CSummaryPassFail::KIND_TPLOT_MICRO_VOLUME, RC_TPLOT, EKindValue::MicroporeVolume},
    {CSummaryPassFail::KIND_BJH_ADS_AREA, RC_BJH_ADS, EKindValue::PoreArea},
    {CSummaryPassFail::KIND_BJH_ADS_VOLUME, RC_BJH_ADS, EKindValue::PoreVolume},
    {CSummaryPassFail::KIND_BJH_ADS_WIDTH, RC_BJH_ADS, EKindValue::PoreWidth},
    {CSummaryPassFail::KIND_BJH_DES_AREA, RC_BJH_DES, EKindValue::PoreArea},
    {CSummaryPassFail::KIND_BJH_DES_VOLUME, RC_BJH_DES, EKindValue::PoreVolume},
    {CSummaryPassFail::KIND_BJH_DES_WIDTH, RC_BJH_DES, EKindValue::PoreWidth},
    {CSummaryPassFail::KIND_DA_AREA, RC_DUBININ, EKindValue::DAArea},
    {CSummaryPassFail::KIND_DA_VOLUME, RC_DUBININ, EKindValue::DAVolume},
    {CSummaryPassFail::KIND_DR_AREA, RC_DUBININ, EKindValue::DRArea},
    {CSummaryPassFail::KIND_DR_CAPACITY, RC_DUBININ, EKindValue::DRVolume},
    {CSummaryPassFail::KIND_MP_AREA, RC_MP, EKindValue::MPArea},
    {CSummaryPassFail::KIND_MP_VOLUME, RC_MP, EKindValue::MPVolume},
    {CSummaryPassFail::KIND_MP_RADIUS, RC_MP, EKindValue::MPRadius},
    {CSummaryPassFail::KIND_HK_VOLUME, RC_HK, EKindValue::HKVolume},
    {CSummaryPassFail::KIND_HK_WIDTH, RC_HK, EKindValue::HKWidth},
    {CSummaryPassFail::KIND_DH_ADS_AREA, RC_DH_ADS, EKindValue::PoreArea},
    {CSummaryPassFail::KIND_DH_ADS_VOLUME, RC_DH_ADS, EKindValue::PoreVolume},
    {CSummaryPassFail::KIND_DH_ADS_WIDTH, RC_DH_ADS, EKindValue::PoreWidth},
    {CSummaryPassFail::KIND_DH_DES_AREA, RC_DH_DES, EKindValue::PoreArea},
    {CSummaryPassFail::KIND_DH_DES_VOLUME, RC_DH_DES, EKindValue::PoreVolume},
    {CSummaryPassFail::KIND_DH_DES_WIDTH, RC_DH_DES, EKindValue::PoreWidth},
};

} // namespace

// Finds the value a check is judged by and the label it is printed under. No value means the
// result could not be obtained, which is different from a value of 0. Some kinds recalculate the
// summary's result members on the way, so these may differ after the call.
std::optional<double> CSummaryReportType::GetPassFailValue(const CSummaryPassFail& record, GADList& dataSets,
                                                           CStr& label)
{
    // Set before the first return, so a check without a value still has its label.
    label = record.GetLabel();
    GAD* pFirst = dataSets.GetCount() > 0 ? dataSets.GetAt(0) : nullptr;
    CReportOptionsBase* pOptions = OptionsOf(dataSets);
    if (pFirst == nullptr)
        return std::nullopt;
    for (const SCheckSource& source : kCheckSources) {
        if (source.nKind != record.m_wKind)
            continue;
        CReportType* pType = TypeOf(pOptions, source.nCode);
        // A kind found in the table is settled here, with or without a value; it does not go on to
        // the switch.
        return pType != nullptr ? pType->GetCheckValue(source.eValue, dataSets) : std::nullopt;
    }
    CReportType* pBET = TypeOf(pOptions, RC_BET);
    switch (record.m_wKind) {
    case CSummaryPassFail::KIND_SINGLE_POINT_AREA:
        // A BET type is required here as on the page, although the area itself is calculated from
        // the data set. The item word is not consulted, so the check works with the item off.
        if (pBET == nullptr || !CalcSinglePointArea(*pFirst))
            return std::nullopt;
        return m_dSinglePointArea;
    case CSummaryPassFail::KIND_BET_AREA: {
        const std::optional<double> area =
            pBET != nullptr ? pBET->GetChartValue(EKindValue::BETArea, dataSets) : std::nullopt;
        // An area of zero or less counts as not available instead of being compared with the
        // limits.
        return area && *area > 0.0 ? area : std::nullopt;
    }
    case CSummaryPassFail::KIND_ADS_TOTAL_VOLUME:
    case CSummaryPassFail::KIND_DES_TOTAL_VOLUME: {
        // The volume at the record's own pressure, the one its label shows.
        const bool bAds = record.m_wKind == CSummaryPassFail::KIND_ADS_TOTAL_VOLUME;
        const double x = bAds ? record.m_dAdsPressure : record.m_dDesPressure;
        CStr pressure;
        DPressureRel(x).FormatForEdit(pressure);
        // Appended to the label made above, because the label of the kind alone does not say which
        // pressure the volume was taken at.
        label.Append(FormatToStr(MakeFormatFromId(IDS_PASS_FAIL_PRESSURE) % pressure));
        // Goes through VolumeAtPressure and not the summary's stored volumes, which belong to the
        // summary's own pressures.
        return VolumeAtPressure(*pFirst, x, bAds ? GAD::BRANCH_ADSORPTION : GAD::BRANCH_DESORPTION);
    }
    case CSummaryPassFail::KIND_AVERAGE_WIDTH: {
        // Renews the volumes at the summary's pressures, since CalcAveragePoreWidths divides
        // whatever volumes are stored. The record's own pressures play no part for this kind.
        CalcSinglePointVolumes(dataSets, pOptions);
        if (!CalcAveragePoreWidths(dataSets, pOptions, pBET, TypeOf(pOptions, RC_LANGMUIR)))
            return std::nullopt;
        // The adsorption width is preferred; the desorption width serves only when the adsorption
        // branch gave none.
        if (m_aAverageValid[0] != 0)
            return m_aAverage[0];
        if (m_aAverageValid[1] != 0)
            return m_aAverage[1];
        return std::nullopt;
    }
    case CSummaryPassFail::KIND_NANOPARTICLE_SIZE: {
        if (!Calculates(pBET, dataSets))
            return std::nullopt;
        const std::optional<double> area = pBET->GetChartValue(EKindValue::BETArea, dataSets);
        if (!area)
            return std::nullopt;
        const double size = MakeNanoparticleSize(*area, GetSampleDensity(dataSets));
        // A size of 0 comes from a missing density or a zero area and is reported as no value, so
        // that it cannot pass an upper limit.
        return size > 0.0 ? std::optional<double>(size) : std::nullopt;
    }
    default: return std::nullopt;
    }
}

// Maps the item codes that the rows use to the settings words. The switch has no default, so a
// compiler that warns about unhandled enumerators can point out a new item; one without a case
// counts as off.
bool CSummaryReportType::IsItemOn(ESummaryItem item) const
{
    WORD nWord = 0;
    switch (item) {
    case SI_SINGLE_POINT_AREA: nWord = m_wSinglePointArea; break;
    case SI_BET_AREA: nWord = m_wBETArea; break;
    case SI_LANGMUIR_AREA: nWord = m_wLangmuirArea; break;
    case SI_TPLOT_MICROPORE_AREA: nWord = m_wTPlotMicroporeArea; break;
    case SI_TPLOT_EXTERNAL_AREA: nWord = m_wTPlotExternalArea; break;
    case SI_BJH_ADS_AREA: nWord = m_wBJHAdsArea; break;
    case SI_BJH_DES_AREA: nWord = m_wBJHDesArea; break;
    case SI_DH_ADS_AREA: nWord = m_wDHAdsArea; break;
    case SI_DH_DES_AREA: nWord = m_wDHDesArea; break;
    case SI_ADS_TOTAL_VOLUME: nWord = m_wAdsTotalVolume; break;
    case SI_DES_TOTAL_VOLUME: nWord = m_wDesTotalVolume; break;
    case SI_TPLOT_MICROPORE_VOLUME: nWord = m_wTPlotMicroporeVolume; break;
    case SI_BJH_ADS_VOLUME: nWord = m_wBJHAdsVolume; break;
    case SI_BJH_DES_VOLUME: nWord = m_wBJHDesVolume; break;
    case SI_DH_ADS_VOLUME: nWord = m_wDHAdsVolume; break;
    case SI_DH_DES_VOLUME: nWord = m_wDHDesVolume; break;
    case SI_AVERAGE_WIDTH: nWord = m_wAverageWidth; break;
    case SI_BJH_ADS_WIDTH: nWord = m_wBJHAdsWidth; break;
    case SI_BJH_DES_WIDTH: nWord = m_wBJHDesWidth; break;
    case SI_DH_ADS_WIDTH: nWord = m_wDHAdsWidth; break;
    case SI_DH_DES_WIDTH: nWord = m_wDHDesWidth; break;
    case SI_FREUNDLICH: nWord = m_wFreundlich; break;
    case SI_TEMKIN: nWord = m_wTemkin; break;
    case SI_ALPHA_S: nWord = m_wAlphaS; break;
    case SI_DFT_PORE_SIZE: nWord = m_wDFTPoreSize; break;
    case SI_DFT_SURFACE_ENERGY: nWord = m_wDFTSurfaceEnergy; break;
    case SI_DFT_DUAL_MODEL: nWord = m_wDFTDualModel; break;
    case SI_NANOPARTICLE_SIZE: nWord = m_wNanoparticleSize; break;
    case SI_HK_PORE_VOLUME: nWord = m_wHKPoreVolume; break;
    case SI_HK_PORE_WIDTH: nWord = m_wHKPoreWidth; break;
    case SI_DR_AREA: nWord = m_wDRArea; break;
    case SI_DR_VOLUME: nWord = m_wDRVolume; break;
    case SI_DA_AREA: nWord = m_wDAArea; break;
    case SI_DA_VOLUME: nWord = m_wDAVolume; break;
    case SI_MP_AREA: nWord = m_wMPArea; break;
    case SI_MP_VOLUME: nWord = m_wMPVolume; break;
    case SI_MP_HYDRAULIC_RADIUS: nWord = m_wMPHydraulicRadius; break;
    }
    return nWord != 0;
}

// ---- the summary's values for the control charts -----------------------------------------------------

std::optional<double> CSummaryReportType::GetChartValue(EKindValue which, GADList& dataSets)
{
    // The single-point area is calculated on request. The volumes and widths are only read from
    // members, so PrepareChartValues has to run for the same data sets before they are asked for.
    switch (which) {
    case EKindValue::SinglePointArea: {
        GAD* pFirst = dataSets.GetCount() > 0 ? dataSets.GetAt(0) : nullptr;
        if (pFirst == nullptr || !CalcSinglePointArea(*pFirst))
            return std::nullopt;
        return m_dSinglePointArea;
    }
    // A branch without its own volume or width gives no value rather than
    // a stale or zero one.
    case EKindValue::AdsTotalVolume:
        return IsVolumeFound(0) ? std::optional<double>(GetAdsTotalVolume()) : std::nullopt;
    case EKindValue::DesTotalVolume:
        return IsVolumeFound(1) ? std::optional<double>(GetDesTotalVolume()) : std::nullopt;
    case EKindValue::AdsAverageWidth:
        return IsAverageWidthValid(0) ? std::optional<double>(GetAverageWidth(0)) : std::nullopt;
    case EKindValue::DesAverageWidth:
        return IsAverageWidthValid(1) ? std::optional<double>(GetAverageWidth(1)) : std::nullopt;
    default: return std::nullopt;
    }
}

void CSummaryReportType::PrepareChartValues(GADList& dataSets)
{
    // Volumes come first, as the widths are made from them. The BET and Langmuir types are used as
    // they stand, without a call of Calculate, unlike in DoPlotReport.
    CReportOptionsBase* pOptions = OptionsOf(dataSets);
    (void)CalcSinglePointVolumes(dataSets, pOptions);
    (void)CalcAveragePoreWidths(dataSets, pOptions, TypeOf(pOptions, RC_BET), TypeOf(pOptions, RC_LANGMUIR));
}

// Takes the density from whichever kind of sample the first data set has: a gas adsorption sample
// through its sample information, or one that offers the collected-sample interface. Everything
// else, including an empty list, gives 0, which MakeNanoparticleSize turns into a size of 0.
double CSummaryReportType::GetSampleDensity(GADList& dataSets)
{
    GAD* pFirst = dataSets.GetCount() > 0 ? dataSets.GetAt(0) : nullptr;
    IReportSample* pSample = pFirst != nullptr ? pFirst->GetSample() : nullptr;
    if (auto* pGasAds = dynamic_cast<CGasAdsSample*>(pSample)) {
        const CGasAdsSmpInfo* pInfo = pGasAds->GetGasAdsSmpInfo();
        return pInfo != nullptr ? pInfo->GetSampleDensity().GetValue() : 0.0;
    }
    if (auto* pInfo = dynamic_cast<const ICollectedSampleInfo*>(pSample))
        return pInfo->GetCollectedSampleDensity();
    return 0.0;
}

// ---- the concrete type --------------------------------------------------------------------------------

CSummaryReport::CSummaryReport(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode,
                               const SReportKindInfo& kind)
    : CSummaryReportType(pManager, fileSpec, openMode, kind)
{
    // Done in the concrete class and not in its base, so that virtual calls made while attaching
    // reach the overrides of this class.
    AttachToFile();
}

CSummaryReport::CSummaryReport(const CSummaryReport& other, CCoordSubset* pOwner)
    : CSummaryReportType(other, pOwner), CBexaEditReportType()
{
    // The settings were already copied by the base constructor, so the copy is attached without
    // reading a record over them.
    AttachWithoutReading();
}

std::unique_ptr<CReportTypeBase> CSummaryReport::Clone(CCoordSubset* pOwner) const
{
    // The new report is a separate object with the same settings, no results, and the given owner;
    // the caller owns it.
    return std::make_unique<CSummaryReport>(*this, pOwner);
}

bool CSummaryReport::Edit(void* pParentWindow)
{
    // The editor is looked up at run time, which keeps this code free of any window classes. Where
    // none is installed the answer is false, the same as when the editor itself returns false.
    const auto pEdit = GetListingEditors(*this).pSummaryEditor;
    return pEdit != nullptr && pEdit(*this, pParentWindow);
}

// Switches off the groups that the imports do not supply. The single-point area, total volumes,
// average width, Dollimore-Heal and dual model items are not touched and keep their earlier
// values.
void CSummaryReport::ClearImportedGroups()
{
    m_wFreundlich = m_wTemkin = m_wAlphaS = m_wDFTPoreSize = m_wDFTSurfaceEnergy = m_wNanoparticleSize = 0;
    m_wHKPoreVolume = m_wHKPoreWidth = m_wDRArea = m_wDRVolume = m_wDAArea = m_wDAVolume = 0;
    m_wMPArea = m_wMPVolume = m_wMPHydraulicRadius = 0;
}

// Turns the analysis flags of an older record into item words. All five bytes are read into locals
// first, so a record too short for any of them leaves every setting as it was.
void CSummaryReport::ImportOldSettings1(CStr& /*notes*/, const BYTE* pRecord, std::size_t nSize)
{
    BYTE bet = 0;
    BYTE langmuir = 0;
    BYTE tplot = 0;
    BYTE bjh = 0;
    BYTE branches = 0;
    if (!ReadOldByte(pRecord, nSize, kVqtBlock + kVqtBET, bet) ||
        !ReadOldByte(pRecord, nSize, kVqtBlock + kVqtLangmuir, langmuir) ||
        !ReadOldByte(pRecord, nSize, kVqtBlock + kVqtTPlot, tplot) ||
        !ReadOldByte(pRecord, nSize, kVqtBlock + kVqtBJH, bjh) ||
        !ReadOldByte(pRecord, nSize, kVqtBlock + kVqtBJHBranches, branches))
        return;
    m_wBETArea = bet != 0 ? 1 : 0;
    m_wLangmuirArea = langmuir != 0 ? 1 : 0;
    // One flag of the old record stands for all three t-plot items.
    m_wTPlotMicroporeArea = m_wTPlotExternalArea = m_wTPlotMicroporeVolume = tplot != 0 ? 1 : 0;
    // Bit 0 of the branch byte selects adsorption and bit 1 desorption, and both count only when
    // BJH itself was on. Example: a branch byte of 2 with BJH on gives the desorption items alone,
    // and 3 gives both sets.
    m_wBJHAdsArea = m_wBJHAdsVolume = m_wBJHAdsWidth = bjh != 0 && (branches & 1) != 0 ? 1 : 0;
    m_wBJHDesArea = m_wBJHDesVolume = m_wBJHDesWidth = bjh != 0 && (branches & 2) != 0 ? 1 : 0;
    ClearImportedGroups();
}

// Reads nothing from the record; it only switches off the groups that ImportOldSettings1 clears
// too.
void CSummaryReport::ImportOldSettings2(const BYTE* /*pRecord*/, std::size_t /*nSize*/) { ClearImportedGroups(); }

void CSummaryReport::ImportOldSettings3(CStr& /*notes*/, const BYTE* /*pRecord*/, std::size_t /*nSize*/,
                                        int /*nArgument*/)
{
    ClearImportedGroups();
}


// Has to run before a summary report can be created through its report code. The result is that of
// the registration.
bool RegisterSummaryReportType() { return SetReportTypeCreator(RC_SUMMARY, &CreateSummary); }
