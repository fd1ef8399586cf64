// The calculations of the collected data: relative pressures, quantities
// adsorbed, the composition of a gas mixture, thermal transpiration and the
// preparation of a report's copy of the points.
#include <algorithm>
#include <cmath>
#include <vector>

#include "collecteddata/CollectedDataSettings.h"
#include "collecteddata/GasAdsCollectedData.h"
#include "core/Format.h"
#include "gas/GasAdsAdsorptiveData.h"
#include "gas/GasFormulas.h"
#include "numerics/NumNNLS.h"
#include "reports/model/PointInterpolator.h"

namespace {

constexpr double kWarmTemperature = 298.0;
constexpr double kLiquidDensityScale = 22414.0;

} // namespace

// The fallback stands in only when no sample information is attached. A recorded mass of 0 is
// returned as 0, so callers that divide by it must test it themselves.
double CGasAdsCollectedData::SampleMassOr(double fallback) const
{
    return m_pSampleInfo != nullptr ? m_pSampleInfo->GetCollectedSampleMass() : fallback;
}

double CGasAdsCollectedData::SampleDensityOr(double fallback) const
{
    return m_pSampleInfo != nullptr ? m_pSampleInfo->GetCollectedSampleDensity() : fallback;
}

// ---- pressures ----------------------------------------------------------------------------------

bool CGasAdsCollectedData::ComputeRelativePressures(int mode)
{
    // In each row value 0 is the absolute pressure and value 1 the relative one. Mode 1 forces
    // absolute to relative; with another mode the table's own flag picks the direction. With a Po
    // of 760, an absolute 190 gives 0.25, and a relative 0.25 gives 190.
    CPressureTable& table = m_PressTable.m_Table;
    const bool fromAbsolute = mode == 1 || table.IsAbsolutePrimary() != 0;
    bool all = true;
    for (WORD r = 0; r < table.GetCount(); ++r) {
        CPressureData& row = table.GetRow(r);
        const double po = PoOfTag(row.GetPoTag());
        // Written as a negated test so that a NaN Po stops the loop as well. Rows before this one
        // are already converted and later ones keep their old values, which is why the table is
        // then marked as not validly derived.
        if (!(po > 0.0)) {
            all = false;
            break;
        }
        if (fromAbsolute)
            row.GetValue(1) = row.GetValue(0) / po;
        else
            row.GetValue(0) = row.GetValue(1) * po;
    }
    table.SetDerivedValid(all ? 1 : 0);
    return all;
}

// Without a positive Po for the tag the absolute pressure comes back unchanged, so the result is a
// ratio only when Po is known.
double CGasAdsCollectedData::ToRelativePressure(double absolutePressure, WORD tag) const
{
    const double po = PoOfTag(tag);
    return po > 0.0 ? absolutePressure / po : absolutePressure;
}

// Takes no Po tag and scales by the mean Po, so it need not undo ToRelativePressure exactly for a
// point whose own Po differs from the mean.
double CGasAdsCollectedData::ToAbsolutePressure(double relativePressure) const
{
    return m_PoAndT.ScaleByMeanPo(relativePressure);
}

// ---- inputs of the gas amount -------------------------------------------------------------------

double CGasAdsCollectedData::GetNonIdealityFactor() const
{
    // Without the full form the factor is the one kept with the free space; with it, the factor
    // belongs to the adsorptive, and 0 is used when there is none.
    if (!HasCapability(CAP_FULL_FORM))
        return m_Freespace.GetNonIdeality().GetValue();
    return m_pAdsorptive != nullptr ? m_pAdsorptive->GetNonIdealityFactor() : 0.0;
}

double CGasAdsCollectedData::GetLiquidDensityTerm() const
{
    // The term is 0 unless fluid data are in use and an adsorptive is present.
    if (!m_FluidData.IsInUse() || m_pAdsorptive == nullptr)
        return 0.0;
    return m_pAdsorptive->GetDensityConversionAt(GetAnalysisTemperature(), m_FluidData) * kLiquidDensityScale;
}

// The settings can replace the stored factor for the whole program.
// GetEffectiveNonIdealityCorrection tests the same switch, so both values are overridden together
// or not at all.
double CGasAdsCollectedData::GetEffectiveFreeSpaceFactor() const
{
    return NCollectedDataSettings::OverridesStoredFactors() ? NCollectedDataSettings::DefaultFreeSpaceFactor()
                                                            : m_dFreeSpaceFactor;
}

double CGasAdsCollectedData::GetEffectiveNonIdealityCorrection() const
{
    return NCollectedDataSettings::OverridesStoredFactors() ? NCollectedDataSettings::DefaultNonIdealityCorrection()
                                                            : m_dNonIdealityCorrection;
}

// ---- quantities -----------------------------------------------------------------------------------

bool CGasAdsCollectedData::ComputeQuantities(short point, CPressureTableBase& table) const
{
    // The full form selects the simple variant of the amount calculation; QuantityToAmount passes
    // the same flag, so both directions use one model.
    const bool simple = HasCapability(CAP_FULL_FORM);
    const WORD rows = table.GetCount();
    if (!table.HasAbsolutePressures())
        return false;
    const double alpha = GetNonIdealityFactor();
    const double ambientT = m_PoAndT.GetAmbientTemperature();
    const double analysisT = GetAnalysisTemperature();
    const double mass = SampleMassOr(1.0);
    const double density = SampleDensityOr(0.0);
    const double ell = GetLiquidDensityTerm();
    const double fsFactor = GetEffectiveFreeSpaceFactor();
    const double correction = GetEffectiveNonIdealityCorrection();
    WORD first = 0;
    WORD end = rows;
    // A point of -1 means the whole table. An index outside the table computes nothing and still
    // reports success, even without an adsorptive, because this test comes first. Point 3 gives
    // the half-open range from 3 to 4.
    if (point != -1) {
        if (point < 0 || point >= rows)
            return true;
        first = static_cast<WORD>(point);
        end = static_cast<WORD>(point + 1);
    }
    if (m_pAdsorptive == nullptr)
        return false;

    // The gas list must be refreshed before the cracking matrix is built, since the matrix takes
    // its columns from this list.
    table.UpdateMassSpecList(m_pAdsorptive->GetGasList(), m_pGasTable);
    // An empty message means that the signals fit the mass list and the collected rows.
    const bool mixture = CheckMassSpecData().IsEmpty();
    DoubleMatrix cracking;
    if (mixture)
        cracking = BuildCrackingMatrix(table.GetMassSpecList());

    const CFluidPropertyModel& model = m_FluidData.GetModel();
    SDoubleArray composition;
    for (WORD i = first; i < end; ++i) {
        CPressureData& row = table.GetRow(i);
        const double p = row.GetValue(0);
        // Without fluid-property data at the ambient temperature the point
        // is computed at the analysis temperature; the next point asks again.
        const double pointAmbientT = model.Lookup(p, ambientT) > 0.0 ? ambientT : analysisT;
        // Value 2, the recorded amount, is only read, so the calculation can be repeated. Value 3
        // receives the quantity for the whole sample; dividing by the mass is left to Recalculate
        // and PrepareForReport.
        row.GetValue(3) =
            m_Freespace.ComputeAmountAdsorbed(row.GetValue(2), p, row.GetPoTag(), alpha, pointAmbientT, analysisT,
                                              mass, density, fsFactor, correction, simple, model, ell);
        // The table passed in may have more rows than there are signals; such rows keep their
        // composition values. CheckMassSpecData has already matched columns to masses, so
        // ComputeGasComposition does not return early here.
        if (mixture && i < m_MassSignals.GetRows()) {
            double residual = 0.0;
            ComputeGasComposition(i, cracking, composition, residual);
            // Gas g goes to value 4 + g and the residual to value 9; gases beyond kMaxGases are
            // not stored.
            const DWORD gases = std::min<DWORD>(composition.GetCount(), kMaxGases);
            for (DWORD g = 0; g < gases; ++g)
                row.GetValue(4 + int(g)) = composition[g];
            row.GetValue(9) = residual;
        }
    }
    return true;
}

bool CGasAdsCollectedData::ComputeQuantitiesOfCollectedPoints(short point)
{
    return ComputeQuantities(point, m_PressTable.m_Table);
}

// Goes the opposite way to ComputeQuantities, from a quantity per gram to a recorded amount. It
// picks the ambient temperature by the same lookup, so that both directions agree on the
// temperature of a point.
double CGasAdsCollectedData::QuantityToAmount(double quantityPerGram, double absolutePressure) const
{
    const double ambientT = m_PoAndT.GetAmbientTemperature();
    const double analysisT = GetAnalysisTemperature();
    const CFluidPropertyModel& model = m_FluidData.GetModel();
    const double pointAmbientT = model.Lookup(absolutePressure, ambientT) > 0.0 ? ambientT : analysisT;
    return m_Freespace.ComputeAmountRecorded(quantityPerGram, absolutePressure, GetNonIdealityFactor(),
                                             pointAmbientT, analysisT, SampleMassOr(1.0), SampleDensityOr(0.0),
                                             GetEffectiveFreeSpaceFactor(), GetEffectiveNonIdealityCorrection(),
                                             HasCapability(CAP_FULL_FORM), model);
}

double CGasAdsCollectedData::AmountFromQuantity(double quantityPerMass, double absolutePressure) const
{
    return QuantityToAmount(quantityPerMass, absolutePressure);
}

// ---- gas mixtures ------------------------------------------------------------------------------------

CStr CGasAdsCollectedData::CheckMassSpecData() const
{
    // The tests run from missing data to mismatched shape, so the message names the first problem.
    // An empty text means that the data can be used.
    if (m_MassList.GetCount() == 0 || m_MassSignals.GetRows() == 0 || m_MassSignals.GetColumns() == 0)
        return CStr(IDS_NO_MASS_DATA);
    if (m_MassSignals.GetRows() != GetRowCount())
        return CStr(MakeFormat(CStr(IDS_SIGNAL_ROWS)) % m_MassSignals.GetRows() % GetRowCount());
    if (m_MassSignals.GetColumns() != m_MassList.GetCount())
        return CStr(MakeFormat(CStr(IDS_SIGNAL_COLUMNS)) % m_MassSignals.GetColumns() % m_MassList.GetCount());
    return CStr();
}

DoubleMatrix CGasAdsCollectedData::BuildCrackingMatrix(const CMassSpecList& gases) const
{
    const DWORD masses = m_MassList.GetCount();
    // A negative count becomes 0 before the cast, which would otherwise wrap it to a huge column
    // count.
    const DWORD count = static_cast<DWORD>(std::max(gases.GetCount(), 0));
    DoubleMatrix cracking(masses, count);
    for (DWORD m = 0; m < masses; ++m) {
        // One row for each mass and one column for each gas, so that the matrix times a
        // composition predicts the measured signals.
        for (DWORD g = 0; g < count; ++g)
            cracking(m, g) = gases.GetAt(int(g)).GetPeakFraction(m_MassList[m]);
    }
    return cracking;
}

void CGasAdsCollectedData::ComputeGasComposition(WORD point, const DoubleMatrix& cracking,
                                                 SDoubleArray& composition, double& residual) const
{
    // On a mismatch both outputs keep what the caller put in them.
    if (point >= m_MassSignals.GetRows() || cracking.GetRows() != m_MassSignals.GetColumns())
        return;
    const SDoubleArray& signals = m_MassSignals.GetRow(point);
    // Non-negative least squares keeps the fit from giving a gas a negative share.
    CNumNNLS nnls(cracking, signals);
    composition = nnls.GetSolution();
    // The residual must be taken before the scaling: once the composition sums to 100 it no longer
    // reproduces the signals in their own scale.
    residual = ChiSquare(cracking, composition, signals);
    NormaliseToSum(composition, 100.0);
}

// Sums the squared misfit divided by the measured value. A fitted 12 against a measured 10 adds 4
// / 10 = 0.4. Where the sizes differ, only the common part is compared.
double ChiSquare(const DoubleMatrix& A, const SDoubleArray& x, const SDoubleArray& b)
{
    double sum = 0.0;
    const DWORD columns = std::min(A.GetColumns(), x.GetCount());
    for (DWORD i = 0; i < A.GetRows() && i < b.GetCount(); ++i) {
        // Signals of 0, below 0 or NaN are left out, because the measured value is the divisor.
        if (!(b[i] > 0.0))
            continue;
        double fitted = 0.0;
        for (DWORD j = 0; j < columns; ++j)
            fitted += A(i, j) * x[j];
        const double d = fitted - b[i];
        sum += d * d / b[i];
    }
    return sum;
}

// The values 1 and 3 with a total of 100 get the factor 25 and become 25 and 75. A sum of 0 has no
// scale, so the values are then left as they are.
void NormaliseToSum(SDoubleArray& v, double total)
{
    double sum = 0.0;
    for (double value : v)
        sum += value;
    if (sum == 0.0)
        return;
    const double factor = total / sum;
    for (double& value : v)
        value *= factor;
}

// ---- thermal transpiration ---------------------------------------------------------------------------

double CGasAdsCollectedData::CorrectThermalTranspiration(double pressure, double tubeValue) const
{
    // Without an adsorptive the diameter goes in as 0.
    const double sigma = m_pAdsorptive != nullptr ? m_pAdsorptive->GetHardSphereDiameter() : 0.0;
    return ThermalTranspirationPressure(pressure, tubeValue, sigma, GetAnalysisTemperature(), kWarmTemperature);
}

// Works on the table given, not on the collected points, and returns its row count, not the number
// of rows corrected.
WORD CGasAdsCollectedData::ApplyThermalTranspiration(CPressureTableBase& table, double tubeValue) const
{
    CorrectPressuresWhileLarge(table, [&](double p) { return CorrectThermalTranspiration(p, tubeValue); });
    // The relative pressures are derived again from value 0 after the correction; a row without a
    // positive Po keeps its old one.
    for (WORD r = 0; r < table.GetCount(); ++r) {
        CPressureData& row = table.GetRow(r);
        const double po = PoOfTag(row.GetPoTag());
        if (po > 0.0)
            row.GetValue(1) = row.GetValue(0) / po;
    }
    return table.GetCount();
}

// ---- recalculation -------------------------------------------------------------------------------------

bool CGasAdsCollectedData::Recalculate(short point, bool bPerGram)
{
    const bool absolute = m_PressTable.m_Table.IsAbsolutePrimary() != 0;
    // The mode follows the table's primary pressure, so the derived one is refreshed and the
    // primary kept. A missing Po ends the call before any quantity is computed.
    if (!ComputeRelativePressures(absolute ? 1 : 2) || !ComputeQuantitiesOfCollectedPoints(point))
        return false;
    // The division is right only because value 3 was just recomputed from value 2; on an old value
    // it would divide twice. A quantity of 50 with a mass of 0.25 becomes 200.
    if (bPerGram) {
        double mass = SampleMassOr(1.0);
        if (!(mass > 0.0))
            mass = 1.0;
        CPressureTable& table = m_PressTable.m_Table;
        for (WORD r = 0; r < table.GetCount(); ++r) {
            // Limits the division to the rows that were recomputed above.
            if (point == -1 || r == point)
                table.GetRow(r).GetValue(3) /= mass;
        }
    }
    return true;
}

// Not a plain read: the recalculation rewrites the stored table and leaves value 3 per gram. The
// two copying methods after it do the same.
void CGasAdsCollectedData::CopyPressuresAndQuantities(double* relative, double* quantity, WORD count)
{
    Recalculate(-1, true);
    m_PressTable.GetRelativePressuresAndQuantities(relative, quantity, count);
}

void CGasAdsCollectedData::CopyAbsolutePressures(double* values, WORD count)
{
    Recalculate(-1, true);
    m_PressTable.GetAbsolutePressures(values, count);
}

void CGasAdsCollectedData::CopyPoTags(WORD* tags, WORD count)
{
    Recalculate(-1, true);
    m_PressTable.GetPoTags(tags, count);
}

// ---- free space ------------------------------------------------------------------------------------------

void CGasAdsCollectedData::ComputeFreeSpaceTerms(double& warm, double& cold) const
{
    // The free-space part takes the sample mass and divides by the density
    // itself.
    double mass = 0.0;
    // Without sample information both stay 0. When the density is shown as zero, the density is
    // still passed on but the mass stays 0.
    double density = 0.0;
    if (m_pSampleInfo != nullptr) {
        density = m_pSampleInfo->GetCollectedSampleDensity();
        if (!m_pSampleInfo->IsDensityShownAsZero())
            mass = m_pSampleInfo->GetCollectedSampleMass();
    }
    m_Freespace.GetCurrentFreeSpace(warm, cold, mass, density, m_PoAndT.GetAmbientTemperature(),
                                    GetAnalysisTemperature());
}

// Uses 1 for a missing mass and density, where ComputeFreeSpaceTerms uses 0, so the two can differ
// when no sample information is attached.
void CGasAdsCollectedData::ComputeFreeSpaceForReport(double& warm, double& cold, CStr& text) const
{
    m_Freespace.GetFreeSpaceWithText(m_PoAndT.GetAmbientTemperature(), GetAnalysisTemperature(),
                                     SampleMassOr(1.0), SampleDensityOr(1.0), warm, cold, text);
}

// ---- reports -----------------------------------------------------------------------------------------------

WORD CGasAdsCollectedData::PrepareForReport(SPreparedCollectedData& data,
                                            const ICollectedReportOptions* pOptions) const
{
    // Keeps the first problem found, in the order temperature, smoothing, Po. The preparation runs
    // on to the end in each case.
    WORD result = PREPARED;
    const int points = GetPointCount();
    const int rows = GetRowCount();
    data.counts[0] = static_cast<WORD>(points);
    // Counts the rows beyond the points, plus one when Po was not measured, and never below 0.
    // With 12 rows and 10 points that is 2 with a measured Po and 3 without.
    data.counts[1] = static_cast<WORD>(std::max(rows - points + (m_PoAndT.IsPoMeasured() ? 0 : 1), 0));
    const double analysisT = GetAnalysisTemperature();
    data.properties[SPreparedCollectedData::PROP_ANALYSIS_TEMPERATURE] = analysisT;
    // From here on the copy is changed, so the collected points stay as recorded.
    data.table.AssignAll(m_PressTable.m_Table);
    CPressureTable& table = data.table;
    if (!(analysisT > 0.0))
        result = PREPARE_NO_TEMPERATURE;

    // Without an adsorptive these entries keep what the caller had in them.
    if (m_pAdsorptive != nullptr) {
        data.adsorptiveName = m_pAdsorptive->GetFormula();
        data.properties[SPreparedCollectedData::PROP_DENSITY_CONVERSION] =
            m_pAdsorptive->GetDensityConversionAt(analysisT, m_FluidData);
        data.properties[SPreparedCollectedData::PROP_CROSS_SECTION] = m_pAdsorptive->GetCrossSectionalArea();
        data.properties[SPreparedCollectedData::PROP_HARD_SPHERE_DIAMETER] = m_pAdsorptive->GetHardSphereDiameter();
    }
    data.properties[SPreparedCollectedData::PROP_SAMPLE_MASS] = SampleMassOr(1.0);
    data.letter = GetInstrumentKindLetter();

    // Quantities are computed before the transpiration correction and the smoothing, so they rest
    // on the pressures as collected.
    ComputeQuantities(-1, table);
    if (pOptions != nullptr && pOptions->UsesThermalTranspiration())
        ApplyThermalTranspiration(table, pOptions->GetTubeDiameter());
    if (pOptions != nullptr && pOptions->SmoothsLowPressure()) {
        double mass = SampleMassOr(1.0);
        if (!(mass > 0.0))
            mass = 1.0;
        std::vector<CZVPoint> points(table.GetCount());
        // The smoothing sees quantities per unit of mass, while value 3 in the table stays that of
        // the whole sample.
        for (WORD r = 0; r < table.GetCount(); ++r)
            points[r] = CZVPoint(table.GetRow(r).GetValue(0), table.GetRow(r).GetValue(3) / mass);
        CPointInterpolator interpolator;
        if (interpolator.SmoothLowPressure(GetSaturationPressure(), points)) {
            // Only the pressures are taken back; the size test covers a smoothing that returns
            // fewer points.
            for (WORD r = 0; r < table.GetCount() && r < points.size(); ++r)
                table.GetRow(r).GetValue(0) = points[r].x;
        } else if (result == PREPARED) {
            result = PREPARE_SMOOTHING_FAILED;
        }
    }
    // Both steps above may have changed value 0, so the relative pressures are derived last. A row
    // without Po keeps the one it was copied with.
    for (WORD r = 0; r < table.GetCount(); ++r) {
        CPressureData& row = table.GetRow(r);
        const double po = PoOfTag(row.GetPoTag());
        if (po > 0.0)
            row.GetValue(1) = row.GetValue(0) / po;
        else if (result == PREPARED)
            result = PREPARE_NO_PO;
    }
    return result;
}

// A successful preparation and an unknown code both give an empty text.
CStr CGasAdsCollectedData::GetPrepareMessage(WORD code)
{
    switch (code) {
    case PREPARE_NO_TEMPERATURE:
        return CStr(IDS_PREPARE_NO_TEMPERATURE);
    case PREPARE_SMOOTHING_FAILED:
        return CStr(IDS_PREPARE_SMOOTHING);
    case PREPARE_NO_PO:
        return CStr(IDS_PREPARE_NO_PO);
    default:
        return CStr();
    }
}
