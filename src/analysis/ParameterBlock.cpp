/*
 * Packs the analysis setup of one port into a block of fixed byte offsets. Build() clears the
 * block and then calls one helper after another, each filling its own ranges from the sample, the
 * gas inlets and the settings passed in. The pressure-table helper and the dose helper share the
 * bytes from 236 on, so one or the other runs, never both. The helpers do not check the buffer's
 * length, and a place they skip keeps the zero of the clearing.
 */
#include "analysis/ParameterBlock.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "analysiscond/GasAdsAnalysisCond.h"
#include "collecteddata/CollectedDataSettings.h"
#include "collecteddata/GasAdsCollectedData.h"
#include "core/Defaults.h"
#include "core/SettingsFile.h"
#include "instrument/InstConfigHalden.h"
#include "instrument/WireBytes.h"
#include "sample/GasAdsSample.h"
#include "sample/GasAdsSmpInfo.h"
#include "sample/SampleTube.h"

namespace NParameterBlock {

namespace {

using NWire::PutFloat;
using NWire::PutI32;
using NWire::PutU16;

// The temperatures of the free-space formula.
constexpr double kStandardTemperature = 273.15;
constexpr double kAmbientTemperature = 298.0;

void PutF(BYTE* p, double value) { PutFloat(p, static_cast<float>(value)); }
// Tests the whole word before storing a byte: a word of 256 gives 1, where plain narrowing to a
// byte would give 0.
void PutFlag(BYTE* p, WORD word) { *p = word != 0 ? 1 : 0; }

// A table's rows as the block sends them: at most its ten places.
int Places(int nRows) { return std::clamp(nRows, 0, kTablePlaces); }

// Steps 4 to 7 of the block: preparation, equilibration, backfill and free
// space.
void PutPreparation(const CGasAdsAnalysisCond& cond, const CInstConfigHalden& config, BYTE* b)
{
    const CGasAdsAnalysisBackf& backf = cond.GetBackf();
    b[228] = config.GetGasInletValve(backf.m_strBackfillGas);
    PutFlag(b + 229, backf.m_bBackfill);
    PutFlag(b + 230, backf.m_bTermBackfill);

    const CGasAdsAnalysisPrep& prep = cond.GetPrep();
    PutF(b + 12, prep.m_dEvacuationRate);
    PutF(b + 16, prep.m_dUnrestrictedPressure);
    PutF(b + 20, prep.m_VacSetPoint.GetValue());
    PutF(b + 24, prep.m_dEvacuationTime);
    PutFlag(b + 28, prep.m_bFastEvacuation);
    PutFlag(b + 29, prep.m_bTimedStep);
    PutU16(b + 30, prep.m_nTimedStepDuration);
    PutFlag(b + 231, prep.m_bAdditional);

    const CGasAdsAnalysisEquil& equil = cond.GetEquil();
    // The count and both loops' places depend on this clipped number. An eleventh interval would
    // be written at 168 + 2 * 10 = 188, over the first pressure.
    const int nEquil = Places(equil.GetRowCount());
    PutU16(b + 164, static_cast<WORD>(nEquil));
    PutU16(b + 166, equil.GetHighPressureDelay());
    for (int i = 0; i < nEquil; ++i) {
        PutU16(b + 168 + 2 * i, equil.GetRowInterval(static_cast<WORD>(i)));
        PutF(b + 188 + 4 * i, equil.GetRowPressure(static_cast<WORD>(i)));
    }
}

// Relies on Build() having checked that the sample has analysis conditions. The entered free
// spaces are the starting values, and only the calculated type replaces them with the tube's
// values less the sample's own volume.
void PutFreeSpace(CGasAdsSample& sample, const CInstConfigHalden& config, const SSettings& settings, BYTE* b)
{
    const CGasAdsAnalysisCond& cond = *sample.GetAnalysisCond();
    const CGasAdsFreespace& fs = cond.GetFreespace();
    b[32] = config.GetGasInletValve(CStr(u"He"));
    PutFlag(b + 33, fs.m_eType == FREESPACE_MEASURED ? 1 : 0);
    PutFlag(b + 34, fs.m_bEvacuate);
    PutFlag(b + 35, fs.m_bOutgasTest);
    PutU16(b + 36, 5);
    // The step through a signed 32-bit integer drops the fraction, so 90.7 goes out as 90, and
    // keeps a negative value from being converted straight to an unsigned type, which C++ leaves
    // undefined.
    PutU16(b + 38, static_cast<WORD>(static_cast<std::int32_t>(fs.m_OutgasDuration.GetValue())));
    PutF(b + OFS_FREE_SPACE_FACTOR, settings.dFreeSpaceFactor);

    double dAmbient = fs.m_WarmFreeSpace.GetValue();
    double dAnalysis = fs.m_ColdFreeSpace.GetValue();
    if (fs.m_eType == FREESPACE_CALCULATED) {
        const CGasAdsSmpInfo* pInfo = sample.GetGasAdsSmpInfo();
        const double dMass = pInfo ? pInfo->GetSampleMass().GetValue() : 0.0;
        const double dDensity = pInfo ? pInfo->GetSampleDensity().GetValue() : 0.0;
        // Without a density above 0 the volume is 0, which avoids the division and sends the
        // tube's free space unreduced.
        const double dVolume = dDensity > 0.0 ? dMass / dDensity : 0.0;
        const CSampleTubeData& tube = sample.GetSampleTube()->GetData();
        // The sample's volume is restated at standard temperature before it is taken off. For 0.5
        // g at a density of 2 the volume is 0.25 cm³: the ambient value drops by 0.25 * 273.15 /
        // 298, about 0.229, and the analysis value at 77.35 K by about 0.883.
        dAmbient = tube.GetWarmFreeSpace().GetValue() - dVolume * kStandardTemperature / kAmbientTemperature;
        dAnalysis = tube.GetColdFreeSpace().GetValue();
        // Without a temperature above 0 the tube's volume goes uncorrected.
        const double dTemperature = FreeSpaceTemperature(cond.GetPoAndT());
        if (dTemperature > 0.0)
            dAnalysis -= dVolume * kStandardTemperature / dTemperature;
    }
    PutF(b + OFS_AMBIENT_FREE_SPACE, dAmbient);
    PutF(b + OFS_ANALYSIS_FREE_SPACE, dAnalysis);
    PutF(b + 52, fs.m_EvacuationTime.GetValue());
    PutI32(b + OFS_PURGE_INTERVAL, settings.nPurgeInterval);
    PutI32(b + OFS_PURGE_TIME, settings.nPurgeTime);
}

void PutPressureTableTargets(const CGasAdsAnalysisCond& cond, const SLeftOut& leftOut, BYTE* b)
{
    std::vector<DPressureAbs> absolute;
    std::vector<DPressureRel> relative;
    std::vector<DVolumeAds> dose;
    std::vector<DEquilibrationInterval> interval;
    WORD nRising = 0;
    cond.GetPressureTable().ExpandTargets(absolute, relative, dose, interval, nRising);

    const bool bAbsolute = cond.IsAbsolutePressure();
    // The relative list sets the count for both forms, so the absolute list has to be at least as
    // long.
    const int nTargets = static_cast<int>(relative.size());
    int n = 0;
    for (int k = 0; k < nTargets && k < kMaxTargets; ++k) {
        // k walks the expanded table and n the places sent, so dropping targets leaves no gap.
        // With nFirst 20 and nCount 5, k 20 to 24 are skipped and k 25 is written to place 20.
        if (leftOut.nCount > 0 && k >= leftOut.nFirst && k - leftOut.nFirst < leftOut.nCount)
            continue;
        const double value = bAbsolute ? absolute[static_cast<std::size_t>(k)].GetValue() / 1000.0
                                       : relative[static_cast<std::size_t>(k)].GetValue();
        PutF(b + OFS_TARGETS + 4 * static_cast<DWORD>(n), value);
        ++n;
    }
    PutU16(b + OFS_TARGET_COUNT, static_cast<WORD>(n));
    // With targets left out, the adsorption part ends where the gap begins. Of 40 targets with 25
    // rising, leaving out 20 to 24 sends 35 targets and an adsorption length of 20.
    const int nLength = leftOut.nCount > 0 ? leftOut.nFirst : nRising;
    PutU16(b + OFS_ADSORPTION_LENGTH, static_cast<WORD>(std::clamp(nLength, 0, kMaxTargets)));

    const CGasAdsPressureOpt& opt = cond.GetPressureOpt();
    // The order is not grouped by option: the first low-pressure dose at 16 sits between the lower
    // and upper bounds of the second one. Keep each field at its offset when adding or moving
    // lines.
    BYTE* p = b + OFS_PRESSURE_OPTIONS;
    PutI32(p + 0, opt.m_bSecondLowPressDose);
    PutF(p + 4, opt.m_dSecondLowPressDose);
    PutI32(p + 8, opt.m_bLowPressDose);
    PutF(p + 12, opt.m_dSecondLowerBound);
    PutF(p + 16, opt.m_dLowPressDose);
    PutF(p + 20, opt.m_dSecondUpperBound);
    PutI32(p + 24, opt.m_bLimitVolumeInc);
    PutF(p + 28, opt.m_dMaxVolumeInc);
    PutF(p + 32, opt.m_dAbsTolerance);
    PutF(p + 36, opt.m_dRelTolerance);
}

void PutDoseTargets(const CGasAdsAnalysisCond& cond, BYTE* b)
{
    const CGasAdsDoseOpt& opt = cond.GetDoseOpt();
    const int m = Places(opt.GetCount());
    // The rising count is held to the entries really sent: 12 entries with 11 ascending go out as
    // 10 and 10.
    PutI32(b + OFS_DOSE_RISING, std::min<int>(opt.GetAscendingCount(), m));
    PutI32(b + OFS_DOSE_COUNT, m);
    for (int i = 0; i < m; ++i) {
        const CGasAdsDoseOptEntry* pEntry = opt.GetEntry(static_cast<WORD>(i));
        // A missing entry is still counted in m, and its three places stay zero.
        if (pEntry == nullptr)
            continue;
        const bool bIncrement = pEntry->GetDoseType() == CGasAdsDoseOptEntry::DOSE_BY_INCREMENT;
        PutI32(b + 244 + 4 * i, bIncrement ? 1 : 0);
        // One place serves both dose types, so the flag written just before is needed to tell an
        // increment from a dose value.
        PutF(b + 284 + 4 * i, bIncrement ? pEntry->GetDoseIncrement().GetValue() : pEntry->GetDoseValue());
        PutF(b + 324 + 4 * i, pEntry->GetRelativePressure().GetValue());
    }
    PutI32(b + 364, opt.m_bSecondLowPressDose);
    PutF(b + 368, opt.m_dSecondLowPressDose);
    PutF(b + 372, opt.m_dSecondLowerBound);
    PutF(b + 376, opt.m_dSecondUpperBound);
}

void PutPoAndTemperature(const CGasAdsAnalysisCond& cond, const CInstConfigHalden& config, BYTE* b)
{
    const PoAndTDC& poT = cond.GetPoAndT();
    // Tested before the cast, since -1 would otherwise be stored as 255.
    if (const int nCode = PoSourceCode(poT.GetPoSelection()); nCode >= 0)
        b[OFS_PO_SOURCE] = static_cast<BYTE>(nCode);
    double dPo = poT.GetPoSelection() == PO_ONCE ? poT.m_InitialPo.GetValue() : poT.m_Po.GetValue();
    // Belongs with the division by 1000 in PutPressureTableTargets(): an absolute target of 760 is
    // sent as 0.76, and 0.76 times this Po is 760 again. Change the two together.
    if (cond.IsAbsolutePressure())
        dPo = 1000.0;
    PutF(b + OFS_PO, dPo);
    PutF(b + 72, poT.m_BathTemp.GetValue());
    PutU16(b + 66, static_cast<WORD>(static_cast<std::int32_t>(poT.m_PoInterval.GetValue())));
    const int nRows = Places(poT.m_PsatTable.GetCount());
    PutI32(b + OFS_PO_TABLE_ROWS, nRows);
    for (int i = 0; i < nRows; ++i) {
        const CZVPoint& row = poT.m_PsatTable.GetAt(static_cast<WORD>(i));
        PutF(b + 76 + 4 * i, row.GetX());
        PutF(b + 116 + 4 * i, row.GetY());
    }
    PutF(b + 160, poT.m_dPsatGasManifoldPressure);
    b[65] = config.GetGasInletValve(poT.m_sPsatGasFormula);
}

void PutAdsorptive(const CGasAdsAdsorptiveData& gas, BYTE* b)
{
    const double dManifold = gas.GetManifoldPressure().GetValue();
    PutF(b + OFS_MANIFOLD, dManifold);
    PutF(b + 8284, gas.GetNonIdealityFactor());
    // Rows hold pressure in X and temperature in Y, but here the temperatures take the first
    // range, the reverse of the Po table at 76 and 116.
    const CPSatTable& table = gas.GetPSatTable();
    const int nRows = Places(table.GetCount());
    PutI32(b + 8368, nRows);
    for (int i = 0; i < nRows; ++i) {
        const CZVPoint& row = table.GetAt(static_cast<WORD>(i));
        PutF(b + 8288 + 4 * i, row.GetY());   // temperature, K
        PutF(b + 8328 + 4 * i, row.GetX());   // saturation pressure, mmHg
    }
    // The same manifold pressure is sent in two places, here and at OFS_MANIFOLD; both must come
    // from one value.
    PutF(b + 8, dManifold);
    PutI32(b + 8372, gas.GetDosingMode() == CGasAdsAdsorptiveData::DOSING_SECOND ? 1 : 0);
}

} // namespace

// Halving the row count rounds down: 5 rows give index 2, the true middle, 4 rows also give index
// 2, the later of the two middle rows, and 1 row gives index 0. PutFreeSpace() takes a result of 0
// as no temperature.
double FreeSpaceTemperature(const PoAndTDC& poT)
{
    if (poT.GetTemperatureMode() != TEMP_FROM_PO)
        return poT.m_BathTemp.GetValue();
    const WORD nRows = poT.m_PsatTable.GetCount();
    if (nRows == 0)
        return 0.0;
    return poT.m_PsatTable.GetAt(static_cast<WORD>(nRows / 2)).GetY();
}

SSettings ReadSettings()
{
    SSettings settings;
    // Declared outside the branch because pFile may point into it until the last value is read. It
    // is filled only when the program's defaults offer no open private settings.
    std::optional<CSettingsFile> own;
    const CSettingsFile* pFile = nullptr;
    if (CDefaults* pDefaults = GetDefaults(); pDefaults != nullptr && pDefaults->GetPrivateSettings()) {
        pFile = pDefaults->GetPrivateSettings();
    } else {
        own.emplace(MakePrivateSettingsFileSpec());
        pFile = &*own;
    }
    const CStr privateSection = GetSettingsSectionName(SETTINGS_PRIVATE);
    int nValue = 0;
    ProfileGetIntNamed(*pFile, privateSection, CStr(u"PurgeTime"), nValue, 30);
    settings.nPurgeTime = nValue;
    ProfileGetIntNamed(*pFile, privateSection, CStr(u"PurgeInterval"), nValue, 24);
    settings.nPurgeInterval = nValue;
    settings.dFreeSpaceFactor = NCollectedDataSettings::DefaultFreeSpaceFactor();
    return settings;
}

// Selection 5 has the real code 0, so an unknown selection needs a different answer, -1.
int PoSourceCode(WORD nPoSelection)
{
    switch (nPoSelection) {
    case 0: return 1;
    case 2: return 2;
    case 4: return 3;
    case 5: return 0;
    case 6: return 4;
    case 7: return 5;
    default: return -1;
    }
}

bool Build(int nPort, CGasAdsSample* pSample, const CInstConfigHalden& config, const SLeftOut& leftOut,
           const SSettings& settings, BYTE* b)
{
    // Clearing comes before the sample check, so a failed build also leaves zeros and nothing of
    // an earlier port. The buffer must hold kSize bytes.
    std::memset(b, 0, kSize);
    if (pSample == nullptr || pSample->GetAnalysisCond() == nullptr)
        return false;
    const CGasAdsAnalysisCond& cond = *pSample->GetAnalysisCond();
    const CGasAdsAdsorptiveData& gas = cond.GetAdsorptiveData();

    PutU16(b + OFS_PORT, static_cast<WORD>(nPort));
    PutU16(b + 2, config.GetGasInletValve(gas.GetFormula()));
    const CGasAdsSmpInfo* pInfo = pSample->GetGasAdsSmpInfo();
    PutF(b + 4, pInfo ? pInfo->GetSampleMass().GetValue() : 0.0);
    PutPreparation(cond, config, b);
    PutFreeSpace(*pSample, config, settings, b);

    const bool bFromTable = cond.GetIsoCollectType() == CGasAdsAnalysisCond::COLLECT_BY_TABLE;
    b[OFS_FROM_TABLE] = bFromTable ? 1 : 0;
    if (bFromTable)
        PutPressureTableTargets(cond, leftOut, b);
    else
        PutDoseTargets(cond, b);
    PutPoAndTemperature(cond, config, b);
    PutAdsorptive(gas, b);

    // A side effect on the sample, not on the block: its collected pressure table takes the same
    // absolute or relative mode as the targets just packed.
    if (CGasAdsCollectedData* pData = pSample->GetGasAdsCollectedData())
        pData->GetPressTable().m_Table.SetAbsoluteOnly(cond.IsAbsolutePressure() ? 1 : 0);
    return true;
}

} // namespace NParameterBlock
