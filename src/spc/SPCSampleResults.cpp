#include "spc/SPCSampleResults.h"

#include <algorithm>

#include "analysiscond/GasAdsAnalysisCond.h"
#include "collecteddata/GasAdsCollectedData.h"
#include "reports/dft/DFTReportType.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportList.h"
#include "reports/listing/SummaryReportType.h"
#include "reports/mesopore/BJHReportType.h"
#include "reports/mesopore/HKReportType.h"
#include "reports/mesopore/MPMethodReportType.h"
#include "reports/micropore/DubininReportType.h"
#include "reports/surface/AlphaSReportType.h"
#include "reports/surface/BETReportType.h"
#include "reports/surface/LangmuirReportType.h"
#include "reports/surface/TPlotReportType.h"
#include "sample/GasAdsSample.h"
#include "sample/GasAdsSmpInfo.h"
#include "spc/SPCData.h"

namespace {

constexpr std::array<WORD, 15> kCalculationOrder{
    RC_MP,    RC_BET,   RC_LANGMUIR, RC_DUBININ, RC_TPLOT,         RC_BJH_ADS,            RC_BJH_DES,      RC_DH_ADS,
    RC_DH_DES, RC_SUMMARY, RC_ALPHA_S, RC_HK,     RC_DFT_PORE_SIZE, RC_DFT_SURFACE_ENERGY, RC_DFT_DUAL_MODEL,
};

// Which of the three pore values of a BJH or Dollimore-Heal type an id is.
enum EPoreValue { kPoreAreaValue, kPoreVolumeValue, kPoreWidthValue };

bool IsDFT(WORD code)
{
    return code == RC_DFT_PORE_SIZE || code == RC_DFT_SURFACE_ENERGY || code == RC_DFT_DUAL_MODEL;
}

} // namespace

// ---- marking -------------------------------------------------------------------------------

std::vector<WORD> CSPCSampleResults::GetNeededTypes(short id)
{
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
    if (m_DataSets.Append(pDataSet.get()))
        (void)pDataSet.release();   // the list owns it
}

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
    return std::unique_ptr<CSPCSampleResults>(new CSPCSampleResults(std::move(sample)));
}

int CSPCSampleResults::GetStatus() const { return m_pSample->GetStatus(); }

__time64_t CSPCSampleResults::GetAnalysisEnd() const
{
    const CDateTime end = m_pSample->GetEndTime();
    return end.IsZero() ? 0 : end.GetTime();
}

GAD* CSPCSampleResults::FirstDataSet() const { return m_DataSets.GetCount() > 0 ? m_DataSets.GetAt(0) : nullptr; }

CReportType* CSPCSampleResults::FindType(WORD code) const
{
    CGasAdsReportOpt* pOptions = m_pSample->GetReportOptions();
    return pOptions != nullptr ? dynamic_cast<CReportType*>(pOptions->GetReportList().FindByCode(code)) : nullptr;
}

int CSPCSampleResults::GetCalculationCount(WORD code) const
{
    const auto it = m_Calculations.find(code);
    return it != m_Calculations.end() ? it->second : 0;
}

WORD CSPCSampleResults::CalculateType(CReportType& type)
{
    ++m_Calculations[type.GetReportCode()];
    m_Calculated.push_back(type.GetReportCode());
    return type.Calculate(m_DataSets);
}

void CSPCSampleResults::Mark(short id)
{
    for (WORD code : GetNeededTypes(id))
        m_Marked.insert(code);
}

// ---- the calculation pass --------------------------------------------------------------------

void CSPCSampleResults::PrepareSummary(CReportType& summaryType)
{
    auto* pSummary = dynamic_cast<CSummaryReportType*>(&summaryType);
    if (pSummary == nullptr)
        return;
    // The summary's widths take the BET (else Langmuir) area: both are
    // calculated unless this pass did so already.
    CReportType* pBET = FindType(RC_BET);
    CReportType* pLangmuir = FindType(RC_LANGMUIR);
    if (pBET != nullptr && GetCalculationCount(RC_BET) == 0)
        (void)CalculateType(*pBET);
    if (pLangmuir != nullptr && GetCalculationCount(RC_LANGMUIR) == 0)
        (void)CalculateType(*pLangmuir);
    CReportOptionsBase* pOptions = m_pSample->GetReportOptions();
    (void)pSummary->CalcSinglePointVolumes(m_DataSets, pOptions);
    (void)pSummary->CalcAveragePoreWidths(m_DataSets, pOptions, pBET, pLangmuir);
}

void CSPCSampleResults::Calculate()
{
    m_Available.clear();
    for (WORD code : kCalculationOrder) {
        if (!IsMarked(code))
            continue;
        CReportType* pType = FindType(code);
        if (pType == nullptr)
            continue;
        if (code == RC_SUMMARY) {
            PrepareSummary(*pType);
            m_Available.insert(code);
            continue;
        }
        if (CalculateType(*pType) == 0)
            continue;
        if (IsDFT(code)) {
            const auto* pDFT = dynamic_cast<const CDFTReportType*>(pType);
            if (pDFT == nullptr || !pDFT->HasPrimaryResult() || pDFT->GetResult(0) == nullptr)
                continue;
        }
        m_Available.insert(code);
    }
}

// ---- the values ------------------------------------------------------------------------------

bool CSPCSampleResults::GetValue(short id, double& value)
{
    const CGasAdsSmpInfo* pInfo = m_pSample->GetGasAdsSmpInfo();
    const CGasAdsCollectedData* pCollected = m_pSample->GetGasAdsCollectedData();
    const CGasAdsAnalysisCond* pConditions = m_pSample->GetAnalysisCond();
    GAD* pFirst = FirstDataSet();

    auto bet = [this]() { return Available(RC_BET) ? dynamic_cast<CBETReportType*>(FindType(RC_BET)) : nullptr; };
    auto summary = [this]() {
        return Available(RC_SUMMARY) ? dynamic_cast<CSummaryReportType*>(FindType(RC_SUMMARY)) : nullptr;
    };
    // The BET area as the BET report gives it: it calculates once more.
    auto betArea = [this](CBETReportType& type) {
        ++m_Calculations[RC_BET];
        m_Calculated.push_back(RC_BET);
        return type.GetSurfaceArea(m_DataSets, 0);
    };
    auto pore = [this, &value](WORD code, EPoreValue which) {
        auto* pType = Available(code) ? dynamic_cast<CBJHBaseReportType*>(FindType(code)) : nullptr;
        const SBJHResult* pResult = pType != nullptr ? pType->GetResult(0) : nullptr;
        if (pResult == nullptr || pResult->valid == 0)
            return false;
        value = which == kPoreAreaValue     ? pType->GetCumulativeAreaValue()
                : which == kPoreVolumeValue ? pType->GetCumulativeVolumeValue()
                                            : pType->GetAverageWidthValue();
        return true;
    };
    auto dft = [this, &value](WORD code, bool bArea) {
        auto* pType = Available(code) ? dynamic_cast<CDFTReportType*>(FindType(code)) : nullptr;
        if (pType == nullptr)
            return false;
        value = bArea ? pType->GetCumulativeArea() : pType->GetTotalPoreVolume();
        return true;
    };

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
        const CUserParameter& parameter = pInfo->GetUserParameterList().GetAt(static_cast<WORD>(id - 143));
        if (parameter.m_Omit != 0)
            return false;
        value = parameter.m_Value;
        return true;
    }
    // ---- BET and the summary
    case 107: {
        CSummaryReportType* pSummary = summary();
        if (bet() == nullptr || pSummary == nullptr || pFirst == nullptr || !pSummary->CalcSinglePointArea(*pFirst))
            return false;
        value = pSummary->GetSinglePointArea();
        return true;
    }
    case 108: {
        CBETReportType* pBET = bet();
        if (pBET == nullptr)
            return false;
        value = betArea(*pBET);
        return true;
    }
    case 119: case 120: case 121: {
        CBETReportType* pBET = bet();
        if (pBET == nullptr)
            return false;
        const CBETFit fit = pBET->GetFit(0);
        value = id == 119 ? fit.GetC() : id == 120 ? fit.GetQm() : fit.GetCorrelation();
        return true;
    }
    case 146: {
        CBETReportType* pBET = bet();
        if (pBET == nullptr || summary() == nullptr || pInfo == nullptr)
            return false;
        value = CSummaryReportType::MakeNanoparticleSize(betArea(*pBET), pInfo->GetSampleDensity().GetValue());
        return true;
    }
    case 114: case 115: {
        // The branch's own volume: a branch the sample lacks gives no value
        // rather than a stale or zero one.
        CSummaryReportType* pSummary = summary();
        const int branch = id == 114 ? 0 : 1;
        if (pSummary == nullptr || !pSummary->IsVolumeFound(branch))
            return false;
        value = branch == 0 ? pSummary->GetAdsTotalVolume() : pSummary->GetDesTotalVolume();
        return true;
    }
    case 153: case 154: {
        CSummaryReportType* pSummary = summary();
        const int branch = id == 153 ? 0 : 1;
        if (pSummary == nullptr || !pSummary->IsAverageWidthValid(branch))
            return false;
        value = pSummary->GetAverageWidth(branch);
        return true;
    }
    // ---- Langmuir
    case 109: case 122: case 123: case 124: {
        auto* pType = Available(RC_LANGMUIR) ? dynamic_cast<CLangmuirReportType*>(FindType(RC_LANGMUIR)) : nullptr;
        if (pType == nullptr)
            return false;
        value = id == 109   ? pType->GetSurfaceArea().GetValue()
                : id == 122 ? pType->GetLangmuirConstant()
                : id == 123 ? pType->GetMonolayerCapacity().GetValue()
                            : pType->GetCorrelation();
        return true;
    }
    // ---- t-Plot
    case 110: case 111: case 116: {
        auto* pType = Available(RC_TPLOT) ? dynamic_cast<CTPlotReportType*>(FindType(RC_TPLOT)) : nullptr;
        if (pType == nullptr || pType->GetResult(0).valid == 0)
            return false;
        value = id == 110   ? pType->GetMicroporeArea().GetValue()
                : id == 111 ? pType->GetExternalSurfaceArea().GetValue()
                            : pType->GetMicroporeVolume().GetValue();
        return true;
    }
    // ---- BJH and Dollimore-Heal
    case 112: return pore(RC_BJH_ADS, kPoreAreaValue);
    case 117: return pore(RC_BJH_ADS, kPoreVolumeValue);
    case 125: return pore(RC_BJH_ADS, kPoreWidthValue);
    case 113: return pore(RC_BJH_DES, kPoreAreaValue);
    case 118: return pore(RC_BJH_DES, kPoreVolumeValue);
    case 126: return pore(RC_BJH_DES, kPoreWidthValue);
    case 147: return pore(RC_DH_ADS, kPoreAreaValue);
    case 149: return pore(RC_DH_ADS, kPoreVolumeValue);
    case 151: return pore(RC_DH_ADS, kPoreWidthValue);
    case 148: return pore(RC_DH_DES, kPoreAreaValue);
    case 150: return pore(RC_DH_DES, kPoreVolumeValue);
    case 152: return pore(RC_DH_DES, kPoreWidthValue);
    // ---- Dubinin: the first method (output word 0) and the second (word 1)
    case 127: case 128: case 129: case 130: {
        auto* pType = Available(RC_DUBININ) ? dynamic_cast<CDubininReportType*>(FindType(RC_DUBININ)) : nullptr;
        const int word = id <= 128 ? 0 : 1;
        if (pType == nullptr || pType->GetOutputWord(word) == 0 || pType->GetResult(0) == nullptr)
            return false;
        value = id == 127   ? pType->GetAstakhovAreaValue()
                : id == 128 ? pType->GetAstakhovVolumeValue()
                : id == 129 ? pType->GetRadushkevichAreaValue()
                            : pType->GetRadushkevichVolumeValue();
        return true;
    }
    // ---- MP
    case 131: case 132: case 133: {
        auto* pType = Available(RC_MP) ? dynamic_cast<CMPMethodReportType*>(FindType(RC_MP)) : nullptr;
        if (pType == nullptr || pType->GetResult(0) == nullptr)
            return false;
        value = id == 131   ? pType->GetTotalSurfaceArea().GetValue()
                : id == 132 ? pType->GetTotalPoreVolume().GetValue()
                            : pType->GetMeanHydraulicRadius().GetValue();
        return true;
    }
    // ---- alpha-s: the line fit as it is
    case 136: case 137: {
        auto* pType = Available(RC_ALPHA_S) ? dynamic_cast<CAlphaSReportType*>(FindType(RC_ALPHA_S)) : nullptr;
        if (pType == nullptr)
            return false;
        value = id == 136 ? pType->GetLineFit().m_dSlope : pType->GetLineFit().m_dIntercept;
        return true;
    }
    // ---- DFT
    case 138: return dft(RC_DFT_PORE_SIZE, true);
    case 139: return dft(RC_DFT_PORE_SIZE, false);
    case 140: return dft(RC_DFT_SURFACE_ENERGY, true);
    case 155: return dft(RC_DFT_DUAL_MODEL, true);
    case 156: return dft(RC_DFT_DUAL_MODEL, false);
    // ---- Horvath-Kawazoe
    case 141: case 142: {
        auto* pType = Available(RC_HK) ? dynamic_cast<CHKReportType*>(FindType(RC_HK)) : nullptr;
        if (pType == nullptr || pType->GetResult(0) == nullptr)
            return false;
        value = id == 141 ? pType->GetResultVolumeValue() : pType->GetResultWidthValue();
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

void InstallSPCSampleResults()
{
    // The first maker constructed is the program's; this one lives until
    // the program ends (a maker already registered stays the program's).
    static std::unique_ptr<CRirOveMakeSPCData> s_pMaker;
    if (CMakeSPCData::GetRegistered() == nullptr)
        s_pMaker = std::make_unique<CRirOveMakeSPCData>();
    SetSPCSampleResultsMaker(&MakeSPCSampleResults);
}
