/*
 * Turns variable ids into numbers by recalculating reports on a privately opened sample. Callers
 * open the object, mark the ids they want, run the calculation pass once and then read the values;
 * reading before the pass finds no report type available. Marks decide which types the pass
 * visits, and availability, rebuilt by the pass, decides which types the reads may query. The
 * calculation counts and log are shared by the pass, the summary's preparation and the BET area
 * reads, and are kept for the object's lifetime. Ids for the sample's own properties skip marking
 * and read the sample directly.
 */
#include "spc/SPCSampleResults.h"

#include <algorithm>

#include "analysiscond/GasAdsAnalysisCond.h"
#include "collecteddata/GasAdsCollectedData.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportList.h"
#include "reports/framework/SummaryRows.h"
#include "reports/listing/SummaryReportType.h"
#include "sample/GasAdsSample.h"
#include "sample/GasAdsSmpInfo.h"
#include "spc/SPCData.h"

namespace {

// BET and Langmuir must stand before the summary: its preparation looks at their counts and would
// otherwise calculate them itself, after which the pass would calculate them again.
constexpr std::array<WORD, 15> kCalculationOrder{
    RC_MP,    RC_BET,   RC_LANGMUIR, RC_DUBININ, RC_TPLOT,         RC_BJH_ADS,            RC_BJH_DES,      RC_DH_ADS,
    RC_DH_DES, RC_SUMMARY, RC_ALPHA_S, RC_HK,     RC_DFT_PORE_SIZE, RC_DFT_SURFACE_ENERGY, RC_DFT_DUAL_MODEL,
};

// The ids whose value is a result of one report type, and which result.
struct SKindValueId {
    short id;
    WORD code;
    EKindValue value;
};

// An id listed here needs exactly one type to be available. That type must also be among those
// GetNeededTypes gives for the id, or the pass never makes it available and the value is refused.
// Ids 107, 108 and 146 are left to the switch in GetValue because they have extra conditions or
// count an extra BET calculation.
constexpr SKindValueId kKindValueIds[] = {
    {119, RC_BET, EKindValue::BETC},
    {120, RC_BET, EKindValue::BETQm},
    {121, RC_BET, EKindValue::BETCorrelation},
    {114, RC_SUMMARY, EKindValue::AdsTotalVolume},
    {115, RC_SUMMARY, EKindValue::DesTotalVolume},
    {153, RC_SUMMARY, EKindValue::AdsAverageWidth},
    {154, RC_SUMMARY, EKindValue::DesAverageWidth},
    {109, RC_LANGMUIR, EKindValue::LangmuirArea},
    {122, RC_LANGMUIR, EKindValue::LangmuirConstant},
    {123, RC_LANGMUIR, EKindValue::LangmuirCapacity},
    {124, RC_LANGMUIR, EKindValue::LangmuirCorrelation},
    {110, RC_TPLOT, EKindValue::MicroporeArea},
    {111, RC_TPLOT, EKindValue::ExternalArea},
    {116, RC_TPLOT, EKindValue::MicroporeVolume},
    {112, RC_BJH_ADS, EKindValue::PoreArea},
    {117, RC_BJH_ADS, EKindValue::PoreVolume},
    {125, RC_BJH_ADS, EKindValue::PoreWidth},
    {113, RC_BJH_DES, EKindValue::PoreArea},
    {118, RC_BJH_DES, EKindValue::PoreVolume},
    {126, RC_BJH_DES, EKindValue::PoreWidth},
    {147, RC_DH_ADS, EKindValue::PoreArea},
    {149, RC_DH_ADS, EKindValue::PoreVolume},
    {151, RC_DH_ADS, EKindValue::PoreWidth},
    {148, RC_DH_DES, EKindValue::PoreArea},
    {150, RC_DH_DES, EKindValue::PoreVolume},
    {152, RC_DH_DES, EKindValue::PoreWidth},
    {127, RC_DUBININ, EKindValue::DAArea},
    {128, RC_DUBININ, EKindValue::DAVolume},
    {129, RC_DUBININ, EKindValue::DRArea},
    {130, RC_DUBININ, EKindValue::DRVolume},
    {131, RC_MP, EKindValue::MPArea},
    {132, RC_MP, EKindValue::MPVolume},
    {133, RC_MP, EKindValue::MPRadius},
    {136, RC_ALPHA_S, EKindValue::AlphaSSlope},
    {137, RC_ALPHA_S, EKindValue::AlphaSIntercept},
    {138, RC_DFT_PORE_SIZE, EKindValue::DFTArea},
    {139, RC_DFT_PORE_SIZE, EKindValue::DFTVolume},
    {140, RC_DFT_SURFACE_ENERGY, EKindValue::DFTArea},
    {155, RC_DFT_DUAL_MODEL, EKindValue::DFTArea},
    {156, RC_DFT_DUAL_MODEL, EKindValue::DFTVolume},
    {141, RC_HK, EKindValue::HKVolume},
    {142, RC_HK, EKindValue::HKWidth},
};

} // namespace

// ---- marking -------------------------------------------------------------------------------

std::vector<WORD> CSPCSampleResults::GetNeededTypes(short id)
{
    // The BET group also asks for the summary, so marking 119 alone puts two types in the pass.
    // Ids read straight from the sample, such as 100 or 143, fall to the default and mark nothing.
    switch (id) {
    case 107: case 108: case 119: case 120: case 121: case 146: return {RC_BET, RC_SUMMARY};
    case 109: case 122: case 123: case 124: return {RC_LANGMUIR};
    case 110: case 111: case 116: return {RC_TPLOT};
    case 112: case 117: case 125: return {RC_BJH_ADS};
    case 113: case 118: case 126: return {RC_BJH_DES};
    case 147: case 149: case 151: return {RC_DH_ADS};
    case 148: case 150: case 152: return {RC_DH_DES};
    case 114: case 115: case 153: case 154: return {RC_SUMMARY};
    case 127: case 128: case 129: case 130: return {RC_DUBININ};
    case 131: case 132: case 133: return {RC_MP};
    case 136: case 137: return {RC_ALPHA_S};
    case 138: case 139: return {RC_DFT_PORE_SIZE};
    case 140: return {RC_DFT_SURFACE_ENERGY};
    case 155: case 156: return {RC_DFT_DUAL_MODEL};
    case 141: case 142: return {RC_HK};
    default: return {};
    }
}

const std::array<WORD, 15>& CSPCSampleResults::GetCalculationOrder() { return kCalculationOrder; }

// ---- the sample ----------------------------------------------------------------------------

CSPCSampleResults::CSPCSampleResults(std::unique_ptr<CGasAdsSample> sample) : m_pSample(std::move(sample))
{
    auto pDataSet = std::make_unique<GAD>(m_pSample.get());
    // A sample whose points cannot be prepared keeps an empty data set: its
    // report types then find nothing to calculate.
    (void)m_pSample->PrepareDataSet(*pDataSet);
    // Ownership passes only when Append succeeds; on failure the unique_ptr still deletes the data
    // set and the list stays empty.
    if (m_DataSets.Append(pDataSet.get()))
        (void)pDataSet.release();   // the list owns it
}

// Defined here because the header only forward-declares CGasAdsSample, and unique_ptr needs the
// complete type to delete it.
CSPCSampleResults::~CSPCSampleResults() = default;

std::unique_ptr<CSPCSampleResults> CSPCSampleResults::Open(CFileManager* pManager, const CFileSpec& sampleSpec)
{
    // A sample object on a file that is not there would answer its
    // defaults: no results for it.
    if (pManager == nullptr || !sampleSpec.Exists())
        return nullptr;
    auto sample = std::make_unique<CGasAdsSample>(pManager, sampleSpec, CSampleBase::MODE_READ);
    if (!sample->IsValid())
        return nullptr;
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<CSPCSampleResults>(new CSPCSampleResults(std::move(sample)));
}

int CSPCSampleResults::GetStatus() const { return m_pSample->GetStatus(); }

__time64_t CSPCSampleResults::GetAnalysisEnd() const
{
    const CDateTime end = m_pSample->GetEndTime();
    // A zero date is answered as 0 before any conversion to a time is tried.
    return end.IsZero() ? 0 : end.GetTime();
}

GAD* CSPCSampleResults::FirstDataSet() const { return m_DataSets.GetCount() > 0 ? m_DataSets.GetAt(0) : nullptr; }

CReportType* CSPCSampleResults::FindType(WORD code) const
{
    CGasAdsReportOpt* pOptions = m_pSample->GetReportOptions();
    return FindReportTypeIn(pOptions, code);
}

int CSPCSampleResults::GetCalculationCount(WORD code) const
{
    // Uses find because operator[] would insert an entry and cannot be called in a const method.
    const auto it = m_Calculations.find(code);
    return it != m_Calculations.end() ? it->second : 0;
}

WORD CSPCSampleResults::CalculateType(CReportType& type)
{
    // Counted before the calculation runs, so a type that answers 0 still counts as calculated and
    // PrepareSummary does not try it again.
    ++m_Calculations[type.GetReportCode()];
    m_Calculated.push_back(type.GetReportCode());
    return type.Calculate(m_DataSets);
}

void CSPCSampleResults::Mark(short id)
{
    // The set absorbs repeats: ids 119 and 120 together still leave just BET and the summary
    // marked.
    for (WORD code : GetNeededTypes(id))
        m_Marked.insert(code);
}

// ---- the calculation pass --------------------------------------------------------------------

void CSPCSampleResults::PrepareSummary(CReportType& summary)
{
    // The summary's widths take the BET (else Langmuir) area: both are
    // calculated unless this pass did so already.
    CReportType* pBET = FindType(RC_BET);
    CReportType* pLangmuir = FindType(RC_LANGMUIR);
    // With only id 114 marked, BET and Langmuir are both calculated here. They do not become
    // available through this, because only the pass adds to m_Available.
    if (pBET != nullptr && GetCalculationCount(RC_BET) == 0)
        (void)CalculateType(*pBET);
    if (pLangmuir != nullptr && GetCalculationCount(RC_LANGMUIR) == 0)
        (void)CalculateType(*pLangmuir);
    // Must follow the two area calculations. It does not go through CalculateType, so the
    // summary's own count stays 0.
    summary.PrepareChartValues(m_DataSets);
}

void CSPCSampleResults::Calculate()
{
    // Availability is rebuilt on each call, while marks and calculation counts carry over from
    // earlier calls.
    m_Available.clear();
    for (WORD code : kCalculationOrder) {
        if (!IsMarked(code))
            continue;
        CReportType* pType = FindType(code);
        if (pType == nullptr)
            continue;
        if (code == RC_SUMMARY) {
            PrepareSummary(*pType);
            // Being in the report list is enough here; a result the summary lacks shows up later
            // as an empty optional in GetValue.
            m_Available.insert(code);
            continue;
        }
        // The order matters: the result is asked for only after a calculation that answered
        // nonzero.
        if (CalculateType(*pType) == 0 || !pType->HasChartResult())
            continue;
        m_Available.insert(code);
    }
}

// ---- the values ------------------------------------------------------------------------------

bool CSPCSampleResults::GetValue(short id, double& value)
{
    // Each of these pointers may be null, so every case below tests the ones it uses before
    // reading.
    const CGasAdsSmpInfo* pInfo = m_pSample->GetGasAdsSmpInfo();
    const CGasAdsCollectedData* pCollected = m_pSample->GetGasAdsCollectedData();
    const CGasAdsAnalysisCond* pConditions = m_pSample->GetAnalysisCond();

    // Gives null for a type the pass did not make available, even if the report list holds it.
    auto available = [this](WORD code) { return Available(code) ? FindType(code) : nullptr; };
    // The BET area as the BET report gives it: it calculates once more.
    auto betArea = [this](CReportType& type) {
        // GetChartValue bypasses CalculateType here, so the count and the log are updated by hand.
        // With 108 and 146 marked and each read once, BET reaches 3: one from the pass and one
        // from each read.
        ++m_Calculations[RC_BET];
        m_Calculated.push_back(RC_BET);
        return type.GetChartValue(EKindValue::BETArea, m_DataSets);
    };
    for (const SKindValueId& entry : kKindValueIds) {
        if (entry.id != id)
            continue;
        // An id found in the table is settled here and never reaches the switch.
        CReportType* pType = available(entry.code);
        const std::optional<double> result =
            pType != nullptr ? pType->GetChartValue(entry.value, m_DataSets) : std::nullopt;
        // On failure the caller's value is left untouched, so the return must be tested before
        // value is used.
        if (!result)
            return false;
        value = *result;
        return true;
    }

    switch (id) {
    // ---- the sample's own values
    case 100:
        if (pInfo == nullptr)
            return false;
        value = pInfo->GetSampleMass().GetValue();
        return true;
    case 101: case 134: case 135: {
        if (pCollected == nullptr)
            return false;
        double first = 0.0;
        double second = 0.0;
        pCollected->ComputeFreeSpaceTerms(first, second);
        // Ids 101 and 134 both give the first term; only 135 gives the second.
        value = id == 135 ? first : second;
        return true;
    }
    case 102:
        if (pConditions == nullptr)
            return false;
        value = static_cast<double>(pConditions->GetEquil().GetRowInterval(0));
        return true;
    case 103:
        if (pConditions == nullptr)
            return false;
        value = pConditions->GetPrep().GetEvacuationRate();
        return true;
    case 104:
        if (pConditions == nullptr)
            return false;
        value = pConditions->GetPrep().m_dEvacuationRateMin;
        return true;
    case 105:
        if (pCollected == nullptr)
            return false;
        value = pCollected->GetAnalysisTemperature();
        return true;
    case 106:
        if (pCollected == nullptr)
            return false;
        value = pCollected->GetSaturationPressure();
        return true;
    case 143: case 144: case 145: {
        if (pInfo == nullptr)
            return false;
        // Ids 143 to 145 map to list positions 0 to 2, so 144 reads position 1.
        const CUserParameter& parameter = pInfo->GetUserParameterList().GetAt(static_cast<WORD>(id - 143));
        // An omitted parameter gives no value, even though m_Value may still hold a number.
        if (parameter.m_Omit != 0)
            return false;
        value = parameter.m_Value;
        return true;
    }
    // ---- BET and the summary
    case 107: {
        CReportType* pSummary = available(RC_SUMMARY);
        // The area comes from the summary, yet BET must be available too; either one missing
        // refuses the value.
        if (available(RC_BET) == nullptr || pSummary == nullptr)
            return false;
        const std::optional<double> area = pSummary->GetChartValue(EKindValue::SinglePointArea, m_DataSets);
        if (!area)
            return false;
        value = *area;
        return true;
    }
    case 108: {
        CReportType* pBET = available(RC_BET);
        // Marking 108 also marks the summary, but the value depends on BET alone.
        const std::optional<double> area = pBET != nullptr ? betArea(*pBET) : std::nullopt;
        if (!area)
            return false;
        value = *area;
        return true;
    }
    case 146: {
        CReportType* pBET = available(RC_BET);
        // The summary is a condition only: the size is worked out from the BET area and the sample
        // density.
        if (pBET == nullptr || available(RC_SUMMARY) == nullptr || pInfo == nullptr)
            return false;
        const std::optional<double> area = betArea(*pBET);
        if (!area)
            return false;
        value = CSummaryReportType::MakeNanoparticleSize(*area, pInfo->GetSampleDensity().GetValue());
        return true;
    }
    default:
        return false;
    }
}

// ---- installation ----------------------------------------------------------------------------

std::unique_ptr<ISPCSampleResults> MakeSPCSampleResults(CFileManager* pManager, const CFileSpec& sampleSpec)
{
    return CSPCSampleResults::Open(pManager, sampleSpec);
}

void RegisterSPCDataMaker()
{
    // The first maker constructed is the program's; this one lives until
    // the program ends (a maker already registered stays the program's).
    static std::unique_ptr<CRirOveMakeSPCData> s_pMaker;
    // Without this test a second call would replace s_pMaker and destroy the maker created by the
    // first.
    if (CMakeSPCData::GetRegistered() == nullptr)
        s_pMaker = std::make_unique<CRirOveMakeSPCData>();
}
