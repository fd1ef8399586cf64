// The collected data's calculations: relative pressures, quantities and
// their inverse, gas-mixture compositions against an independent scipy
// solution, thermal transpiration, report preparation, the upgrades of older
// amounts and the dates of older records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <sstream>
#include <string>

#include "analysiscond/AnlTestUtil.h"
#include "collecteddata/CollectedDataSettings.h"
#include "collecteddata/CollectedDataTestUtil.h"
#include "collecteddata/GasAdsCollectedData.h"
#include "analysiscond/PoAndTDC.h"
#include "gas/GasAdsAdsorptiveData.h"
#include "gas/GasFormulas.h"
#include "gas/MassSpecList.h"
#include "gas/MassSpecTable.h"
#include "reports/model/ExportOpts.h"
#include "support/TestSupport.h"

using namespace anltest;
using namespace cdtest;

namespace {

// Bilinear in P and T over P 0..1000 mmHg and T 50..400 K, with the values
// from 500 mmHg and 200 K on missing: high pressures at room temperature
// have no value.
CFluidPropertyModel PartialModel()
{
    CFluidPropertyModel model;
    const double p[] = {0.0, 500.0, 1000.0};
    const double t[] = {50.0, 200.0, 400.0};
    model.m_Pressures.ResizeKeep(3);
    model.m_Temperatures.ResizeKeep(3);
    model.m_Values.Resize(3, 3);
    for (int i = 0; i < 3; ++i) {
        model.m_Pressures[i] = p[i];
        model.m_Temperatures[i] = t[i];
    }
    // Values fall with pressure and rise with temperature; -1.0 marks a missing one. At 500 mmHg
    // and 50 K the value is 1 - 0.1 + 0.005 + 0.0025 = 0.9075, while the four nodes at 500 or 1000
    // mmHg with 200 or 400 K are missing.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            model.m_Values.GetRow(i)[j] =
                i >= 1 && j >= 1 ? -1.0 : 1.0 - 2e-4 * p[i] + 1e-4 * t[j] + 1e-7 * p[i] * t[j];
    model.ZeroPerTemperatureTables();
    return model;
}

// Report options with two switches, both off until a test sets them. Each range request gets mode
// 1 and the setters discard what they are given, so a test sees only the effect of the switches.
// The tube diameter of 3.0 is also what the tests pass to the correction when they work out an
// expected pressure.
class FixedOptions : public ICollectedReportOptions {
public:
    bool UsesThermalTranspiration() const override { return m_bTranspiration; }
    double GetTubeDiameter() const override { return 3.0; }
    bool SmoothsLowPressure() const override { return m_bSmooth; }
    bool GetRangeMode(WORD, int& mode) const override { mode = 1; return true; }
    void SetRange(WORD, double, double) override {}
    void SetSummaryPointPressures(double, double) override {}
    bool m_bTranspiration = false;
    bool m_bSmooth = false;
};

// One mixture problem with its expected answer, filled by position from the included table, so the
// order of the fields must follow that table. At most 5 gases and 10 masses fit; only the first
// `gases` and `masses` entries are read.
struct SCompositionCase {
    int gases;
    int masses;
    double mass[10];
    // Gas first, then mass. The cracking matrix built from it is the other way round, with a row
    // per mass and a column per gas.
    double abundance[5][10];
    double signal[10];
    double percent[5];
    double chi2;
    // Allowed error as a fraction: percentages are compared within 100 times this value, the
    // residual within this value times (1 + chi2).
    double tolerance;
    // Below 1e3 the percentages themselves are compared; from there on only the fitted signals and
    // the residual are.
    double condition;
};

// Case 0 has a special role: RecalculateFillsTheCompositionOfEveryPoint expects its percentages
// within 1e-9 and a residual of practically zero, so another case must not be put before it.
const SCompositionCase kCompositionCases[] = {
#include "GasCompositionCases.inc"
};

// Turns a case into the gas list that BuildCrackingMatrix takes, with gases G1, G2 and so on in
// the order of the case, so that column g of the matrix belongs to percent[g].
CMassSpecList GasList(const SCompositionCase& c)
{
    CMassSpecList list;
    for (int g = 0; g < c.gases; ++g) {
        SMassSpecGas gas;
        gas.m_strName = CStr::FromUtf8("G" + std::to_string(g + 1));
        // Counts stored peaks, not masses, so the peaks stay without gaps when an abundance is 0.
        // Abundances of 100, 0 and 8 give peak 0 at the first mass and peak 1 at the third.
        DWORD peak = 0;
        for (int m = 0; m < c.masses; ++m) {
            if (c.abundance[g][m] > 0.0)
                gas.SetPeak(peak++, c.mass[m], c.abundance[g][m]);
        }
        EXPECT_TRUE(list.Append(gas));
    }
    return list;
}

} // namespace

// ---- relative pressures and quantities -----------------------------------------------------------

TEST(CollectedCalc, APoOfZeroStopsTheRelativePressures)
{
    // Only the third point gets a Po of 0. The fourth has a good one, so its relative pressure
    // shows whether the calculation stopped or merely skipped a point.
    Fixture f;
    f.AddPoints({76.0, 152.0, 228.0, 304.0});
    CGasCollPoAndT& po = f.data->GetPoAndT();
    po.m_nPoOption = 5;   // a reading for every point
    for (WORD i = 0; i < 4; ++i)
        po.SetPoReading(i, i == 2 ? 0.0 : 760.0, i);
    EXPECT_FALSE(f.data->ComputeRelativePressures(1));
    // Column 0 of a row is the pressure, 1 the relative pressure, 2 the amount and 3 the quantity.
    // Here 152 / 760 = 0.2 was stored before the stop; row 3 would be 0.4 had the loop gone on.
    EXPECT_DOUBLE_EQ(Value(*f.data, 1, 1), 0.2);
    EXPECT_EQ(Value(*f.data, 2, 1), 0.0);
    EXPECT_EQ(Value(*f.data, 3, 1), 0.0);
    EXPECT_EQ(f.data->GetPressTable().m_Table.IsDerivedValid(), 0);
    // Recalculate needs the relative pressures of the whole table first. When they fail it returns
    // false before any quantity is stored, even for row 0, whose own Po is good.
    EXPECT_FALSE(f.data->Recalculate(-1, true));
    EXPECT_EQ(Value(*f.data, 0, 3), 0.0);   // no quantities

    po.SetPoReading(2, 760.0, 2);
    EXPECT_TRUE(f.data->Recalculate(-1, true));
    EXPECT_DOUBLE_EQ(Value(*f.data, 3, 1), 0.4);
    EXPECT_NE(Value(*f.data, 3, 3), 0.0);
    EXPECT_EQ(f.data->ToRelativePressure(380.0, 3), 0.5);
    // With a Po of 0 for the point there is nothing to divide by, and the pressure comes back
    // unchanged: 380, not 0.5. A caller cannot tell the two kinds of result apart by the call
    // alone.
    po.SetPoReading(3, 0.0, 3);
    EXPECT_EQ(f.data->ToRelativePressure(380.0, 3), 380.0);
    // The way back takes no point number and uses the mean Po, so with a Po per point it need not
    // undo ToRelativePressure exactly.
    EXPECT_EQ(f.data->ToAbsolutePressure(0.5), 0.5 * po.GetMeanPo());
}

// Runs the same points once as a whole and once row by row. Both must give identical bits, also
// when a point without model data lies between points that have it.
TEST(CollectedCalc, EachPointEqualsTheWholeRunAndMissingModelDataIsThePointsOwn)
{
    for (bool full : {false, true}) {
        // Capability 1032 decides the `full` argument of ComputeAmountAdsorbed in the expected
        // value below.
        Fixture whole(full ? std::initializer_list<LONG>{1032, 1065} : std::initializer_list<LONG>{1065});
        Fixture single(full ? std::initializer_list<LONG>{1032, 1065} : std::initializer_list<LONG>{1065});
        // Pressures above 500 mmHg have no model data at the ambient
        // temperature; the points after them do again.
        const std::vector<double> pressures = {50.0, 200.0, 990.0, 300.0, 999.0, 100.0};
        for (Fixture* f : {&whole, &single}) {
            f->AddPoints(pressures);
            f->data->GetFluidData().SetModel(PartialModel());
            f->data->GetPoAndT().m_AmbientTemp = DAmbientTemperature(300.0);
        }
        FixedSampleInfo info(0.25, 2.5);
        whole.data->SetSampleInformation(&info);
        single.data->SetSampleInformation(&info);
        ASSERT_TRUE(whole.data->Recalculate(-1, true));
        // One row per call, so nothing worked out for an earlier row may be needed by, or leak
        // into, a later one.
        for (WORD i = 0; i < pressures.size(); ++i)
            ASSERT_TRUE(single.data->Recalculate(static_cast<short>(i), true));
        const CFluidPropertyModel& model = whole.data->GetFluidData().GetModel();
        // The model has no value at the two highest pressures only.
        for (WORD i = 0; i < pressures.size(); ++i)
            ASSERT_EQ(model.Lookup(pressures[i], 300.0) > 0.0, pressures[i] < 900.0) << pressures[i];
        for (WORD i = 0; i < pressures.size(); ++i) {
            EXPECT_EQ(Value(*whole.data, i, 3), Value(*single.data, i, 3)) << i;
            // A point without model data is calculated with the bath temperature of 77.35 K in
            // place of the ambient 300 K. Only that point is: 990 mmHg uses 77.35, and 300 mmHg
            // right after it uses 300 again.
            const double ambient = pressures[i] > 900.0 ? 77.35 : 300.0;
            const double expected = whole.data->GetFreespace().ComputeAmountAdsorbed(
                Value(*whole.data, i, 2), pressures[i], i, whole.data->GetNonIdealityFactor(), ambient, 77.35, 0.25,
                2.5, 0.003, 0.1, full, model, 0.0);
            // The quantity is per gram, hence the division by the mass of 0.25. The comparison is
            // exact, so the arguments above have to be the very ones Recalculate uses.
            EXPECT_EQ(Value(*whole.data, i, 3), expected / 0.25) << i;
        }
    }
}

// Stores amounts made from known quantities and expects Recalculate to return those quantities,
// for both free-space calculations and with or without a sample mass. The negative quantity makes
// sure that no sign is cut off on the way.
TEST(CollectedCalc, QuantityToAmountIsTheInverse)
{
    const double quantities[] = {0.5, 12.0, 250.0, -3.0};
    const double pressures[] = {0.01, 7.6, 300.0, 745.0};
    for (bool full : {false, true}) {
        for (bool withInfo : {false, true}) {
            Fixture f(full ? std::initializer_list<LONG>{1032} : std::initializer_list<LONG>{});
            FixedSampleInfo info(0.3125, 2.2);
            if (withInfo)
                f.data->SetSampleInformation(&info);
            for (WORD i = 0; i < 4; ++i)
                f.data->SetPoint(i, pressures[i], f.data->QuantityToAmount(quantities[i], pressures[i]), i, 1);
            ASSERT_TRUE(f.data->Recalculate(-1, true));
            for (WORD i = 0; i < 4; ++i) {
                // The quantity is a difference between larger terms, so its rounding error follows
                // the amount as well. For a quantity of -3 and an amount of 997 the allowance is
                // 1e-12 * 1000 = 1e-9; scaling by the quantity alone would be too strict.
                const double scale = std::fabs(quantities[i]) + std::fabs(Value(*f.data, i, 2));
                EXPECT_NEAR(Value(*f.data, i, 3), quantities[i], 1e-12 * scale)
                    << "full " << full << " info " << withInfo << " point " << i;
            }
        }
    }
}

// Recalculate's second argument asks for quantities per gram. With false it stores the total, with
// true total / mass, but a mass of 0 or below leaves the total as it is.
TEST(CollectedCalc, RecalculateDividesByAPositiveMassOnly)
{
    for (double mass : {0.0, -1.0, 0.5}) {
        Fixture f;
        f.AddPoints({76.0, 152.0});
        FixedSampleInfo info(mass, 0.0);
        f.data->SetSampleInformation(&info);
        ASSERT_TRUE(f.data->Recalculate(-1, false));
        // Has to be read before the next call, which overwrites the same column. For a mass of 0.5
        // the second value is twice this one.
        const double total = Value(*f.data, 1, 3);
        ASSERT_TRUE(f.data->Recalculate(-1, true));
        EXPECT_EQ(Value(*f.data, 1, 3), mass > 0.0 ? total / mass : total) << mass;
    }
}

// Without an adsorptive Recalculate fails. The non-ideality factor then comes from the free space
// data, except with capability 1032, where it is 0.
TEST(CollectedCalc, WithoutAnAdsorptiveNoQuantities)
{
    Fixture f;
    f.AddPoints({76.0});
    f.data->SetAdsorptive(nullptr, nullptr);
    EXPECT_FALSE(f.data->Recalculate(-1, true));
    EXPECT_EQ(f.data->GetNonIdealityFactor(), f.data->GetFreespace().GetNonIdeality().GetValue());
    Fixture full({1032});
    full.data->SetAdsorptive(nullptr, nullptr);
    EXPECT_EQ(full.data->GetNonIdealityFactor(), 0.0);
}

// ---- gas mixtures ------------------------------------------------------------------------------------------

TEST(CollectedCalc, CompositionsMatchAnIndependentSolution)
{
    int index = 0;
    for (const SCompositionCase& c : kCompositionCases) {
        Fixture f;
        // One row of signals for one point, one column per mass, in the order of the mass array.
        DoubleMatrix signals(1, DWORD(c.masses));
        SDoubleArray masses(DWORD(c.masses));
        for (int m = 0; m < c.masses; ++m) {
            signals(0, DWORD(m)) = c.signal[m];
            masses[DWORD(m)] = c.mass[m];
        }
        f.data->SetMassSignals(signals, masses);
        const DoubleMatrix cracking = f.data->BuildCrackingMatrix(GasList(c));
        SDoubleArray x;
        // Neither start value can pass for a result: a residual of -1 is below any chi-square, and
        // x starts empty, so its size check shows that the fit filled it.
        double residual = -1.0;
        f.data->ComputeGasComposition(0, cracking, x, residual);
        ASSERT_EQ(x.GetCount(), DWORD(c.gases)) << index;
        // The shares are bounded at 0, so even badly separated spectra must not be fitted with a
        // negative gas.
        for (double v : x)
            EXPECT_GE(v, 0.0) << index;
        if (c.condition < 1e3) {
            for (int g = 0; g < c.gases; ++g)
                EXPECT_NEAR(x[DWORD(g)], c.percent[g], 100.0 * c.tolerance) << "case " << index << " gas " << g;
            EXPECT_NEAR(residual, c.chi2, c.tolerance * (1.0 + c.chi2)) << "case " << index;
        } else {
            // Nearly equal spectra leave the shares between them open: the
            // fitted signals and the fit's quality must agree.
            for (DWORD m = 0; m < cracking.GetRows(); ++m) {
                // Signal at this mass as predicted by each of the two solutions. Two gases with
                // almost the same spectrum can trade shares and still give the same sum.
                double ours = 0.0;
                double theirs = 0.0;
                for (int g = 0; g < c.gases; ++g) {
                    ours += cracking(m, DWORD(g)) * x[DWORD(g)];
                    theirs += cracking(m, DWORD(g)) * c.percent[g];
                }
                EXPECT_NEAR(ours, theirs, 1e-5 * 100.0) << "case " << index << " mass " << m;
            }
            // One-sided on purpose: a fit better than the reference passes, and only a worse one
            // fails.
            EXPECT_LE(residual, c.chi2 + 1e-7) << "case " << index;
        }
        ++index;
    }
    // The known three-gas mixture comes back within 1e-9.
    const SCompositionCase& known = kCompositionCases[0];
    // The loop has already compared the fit; this line limits the tolerance stored in the table,
    // so that a looser entry cannot weaken the check unnoticed. At 1e-9 the percentages must agree
    // within 1e-7.
    EXPECT_LE(known.tolerance, 1.01e-9);
}

// Takes the composition through Recalculate rather than calling the fit directly, so the gas list,
// the gas table, the signals and the points all have to agree.
TEST(CollectedCalc, RecalculateFillsTheCompositionOfEveryPoint)
{
    const SCompositionCase& c = kCompositionCases[0];
    Fixture f;
    const std::filesystem::path folder = halden::test::FreshFolder();
    CMassSpecTable gasTable(nullptr, CFileSpec(CStr::FromUtf8((folder / "MS-GAS.DAT").string())));
    const CMassSpecList gases = GasList(c);
    // The same gases go into the table and into the adsorptive's own list.
    for (int g = 0; g < gases.GetCount(); ++g)
        gasTable.Store(gases.GetAt(g));
    f.adsorptive->GetGasList() = gases;
    f.data->SetGasTable(&gasTable);
    f.AddPoints({76.0, 152.0});
    DoubleMatrix signals(2, DWORD(c.masses));
    SDoubleArray masses(DWORD(c.masses));
    for (int m = 0; m < c.masses; ++m) {
        signals(0, DWORD(m)) = c.signal[m];
        // Twice the signals for the second point. Shares are scaled to a sum of 100, so both rows
        // must show the same percentages.
        signals(1, DWORD(m)) = 2.0 * c.signal[m];
        masses[DWORD(m)] = c.mass[m];
    }
    f.data->SetMassSignals(signals, masses);
    // One signal row per point and one column per mass: an empty message means that the data fit
    // together.
    EXPECT_TRUE(f.data->CheckMassSpecData().IsEmpty());
    ASSERT_TRUE(f.data->Recalculate(-1, true));
    for (WORD row = 0; row < 2; ++row) {
        // Gas percentages start at column 4. Five gases at most fill columns 4 to 8, and the
        // residual follows in column 9.
        for (int g = 0; g < c.gases; ++g)
            EXPECT_NEAR(Value(*f.data, row, 4 + g), c.percent[g], 1e-9) << row << " " << g;
        EXPECT_NEAR(Value(*f.data, row, 9), 0.0, 1e-12);
    }
}

TEST(CollectedCalc, MassDataThatDoNotFitGiveTheirMessage)
{
    Fixture f;
    EXPECT_EQ(U(f.data->CheckMassSpecData()), L(CGasAdsCollectedData::IDS_NO_MASS_DATA));
    f.AddPoints({76.0, 152.0, 228.0});
    // Two rows for three points, while the 3 columns match the 3 masses, so only the row check can
    // speak up.
    DoubleMatrix signals(2, 3);
    SDoubleArray masses(3);
    f.data->SetMassSignals(signals, masses);
    EXPECT_EQ(U(f.data->CheckMassSpecData()), "The mass signals hold 2 rows for 3 collected points.");
    // Now the rows match the points and only the columns are wrong: 3 for 2 masses.
    DoubleMatrix fits(3, 3);
    SDoubleArray two(2);
    f.data->SetMassSignals(fits, two);
    EXPECT_EQ(U(f.data->CheckMassSpecData()), "The mass signals hold 3 columns for 2 masses.");
}

TEST(CollectedCalc, ChiSquareAndNormalise)
{
    DoubleMatrix A(3, 2);
    A.Fill(0.0);
    A(0, 0) = 1;
    A(1, 1) = 1;
    A(2, 0) = 1;
    A(2, 1) = 1;
    SDoubleArray x(2);
    x[0] = 2;
    x[1] = 3;
    SDoubleArray b(3);
    b[0] = 1;
    b[1] = 0;    // left out: no division by zero
    b[2] = 4;
    // A times x is {2, 3, 5}. The terms are (2 - 1)^2 / 1 = 1 and (5 - 4)^2 / 4 = 0.25; the middle
    // row is left out.
    EXPECT_DOUBLE_EQ(ChiSquare(A, x, b), 1.0 + 0.25);
    b[1] = -2;
    // A negative signal is left out like a zero one. Counted, it would add (3 + 2)^2 / -2 = -12.5
    // and make a bad fit look good.
    EXPECT_DOUBLE_EQ(ChiSquare(A, x, b), 1.25);
    NormaliseToSum(x, 100.0);
    // 2 and 3 add up to 5, so the factor is 20. An all-zero array has no such factor and stays as
    // it is.
    EXPECT_DOUBLE_EQ(x[0], 40.0);
    EXPECT_DOUBLE_EQ(x[1], 60.0);
    SDoubleArray zero(3);
    zero.Fill(0.0);
    NormaliseToSum(zero, 100.0);
    for (double v : zero)
        EXPECT_EQ(v, 0.0);
}

// ---- thermal transpiration ------------------------------------------------------------------------------

TEST(CollectedCalc, TranspirationStopsAboveTheRatioLimit)
{
    Fixture f;
    f.AddPoints({0.0, 100.0, 200.0, 300.0});
    CPressureTable& table = f.data->GetPressTable().m_Table;
    // The correction is replaced by a function with chosen ratios. It would halve 300, so a last
    // row still at 300 proves that the pass ended and did not just skip the row before.
    CGasAdsCollectedData::CorrectPressuresWhileLarge(table, [](double p) {
        return p == 100.0 ? 99.0 : p == 200.0 ? 199.0 : p / 2;
    });
    EXPECT_EQ(Value(*f.data, 0, 0), 0.0);     // skipped
    EXPECT_EQ(Value(*f.data, 1, 0), 99.0);    // exactly 0.99: applied
    EXPECT_EQ(Value(*f.data, 2, 0), 200.0);   // 0.995: the pass ends
    EXPECT_EQ(Value(*f.data, 3, 0), 300.0);

    // The correction itself, and the relative pressures of every row.
    Fixture g;
    // The last pressure is low enough to be corrected but comes after 300, where the pass ends.
    g.AddPoints({0.001, 0.01, 0.1, 300.0, 0.002});
    CPressureTable copy(g.data->GetPressTable().m_Table);
    // The result counts every row of the table, not just the corrected ones: 5, although the rows
    // from 300 on keep their pressure.
    EXPECT_EQ(g.data->ApplyThermalTranspiration(copy, 3.0), 5);
    const double first = ThermalTranspirationPressure(0.001, 3.0, 3.6, 77.35, 298.0);
    // Guards the example itself: at a ratio of 0.99 or more the row might be left alone and the
    // checks below would prove little.
    ASSERT_LT(first / 0.001, 0.99);
    EXPECT_EQ(copy.GetRow(0).GetValue(0), first);
    EXPECT_EQ(copy.GetRow(3).GetValue(0), 300.0);
    EXPECT_EQ(copy.GetRow(4).GetValue(0), 0.002);   // after the stop
    // Relative pressures are renewed for all rows, from the corrected pressure where there is one
    // and from the measured pressure after the stop.
    EXPECT_EQ(copy.GetRow(4).GetValue(1), 0.002 / 760.0);
    EXPECT_EQ(copy.GetRow(0).GetValue(1), first / 760.0);
}

// ---- report preparation ---------------------------------------------------------------------------------

TEST(CollectedCalc, PrepareForReportResults)
{
    {
        Fixture f;
        f.AddPoints({76.0, 152.0, 228.0});
        // A fourth point with 0 as its last argument. It is part of the prepared table, which has
        // 4 rows, but is not included in counts[0], which stays 3.
        f.data->GetPressTable().SetPoint(3, 100.0, 5.0, 3, 0);
        FixedSampleInfo info(0.5, 2.0);
        f.data->SetSampleInformation(&info);
        f.data->SetInstrumentKind(5);
        SPreparedCollectedData prepared;
        EXPECT_EQ(f.data->PrepareForReport(prepared, nullptr), CGasAdsCollectedData::PREPARED);
        EXPECT_EQ(prepared.counts[0], 3);
        EXPECT_EQ(prepared.counts[1], 2);   // one more: no measured Po yet
        EXPECT_EQ(prepared.properties[SPreparedCollectedData::PROP_ANALYSIS_TEMPERATURE], 77.35);
        EXPECT_EQ(prepared.properties[SPreparedCollectedData::PROP_SAMPLE_MASS], 0.5);
        EXPECT_EQ(prepared.properties[SPreparedCollectedData::PROP_CROSS_SECTION], 0.162);
        EXPECT_EQ(prepared.properties[SPreparedCollectedData::PROP_HARD_SPHERE_DIAMETER], 3.6);
        // The letter is derived from the instrument kind, 5 giving F; the summary test expects the
        // same pair.
        EXPECT_EQ(prepared.letter, 'F');
        EXPECT_EQ(prepared.table.GetCount(), 4);
        EXPECT_DOUBLE_EQ(prepared.table.GetRow(1).GetValue(1), 0.2);
        // The report's copy holds the quantities (not per gram); the
        // collected table is untouched.
        f.data->Recalculate(-1, false);
        EXPECT_EQ(prepared.table.GetRow(2).GetValue(3), Value(*f.data, 2, 3));
    }
    {
        // No analysis temperature: 1, even with a Po missing.
        Fixture f;
        f.AddPoints({76.0});
        f.data->GetPoAndT().m_BathTemp = DBathTemp(0.0);
        f.data->GetPoAndT().m_Po = DPoPress(0.0);
        SPreparedCollectedData prepared;
        EXPECT_EQ(f.data->PrepareForReport(prepared, nullptr), CGasAdsCollectedData::PREPARE_NO_TEMPERATURE);
    }
    {
        Fixture f;
        f.AddPoints({76.0});
        // The temperature is in place here, so the Po alone decides the result.
        f.data->GetPoAndT().m_Po = DPoPress(0.0);
        SPreparedCollectedData prepared;
        EXPECT_EQ(f.data->PrepareForReport(prepared, nullptr), CGasAdsCollectedData::PREPARE_NO_PO);
    }
    {
        // Too few points to smooth.
        Fixture f;
        f.AddPoints({76.0, 152.0});
        FixedOptions options;
        options.m_bSmooth = true;
        SPreparedCollectedData prepared;
        EXPECT_EQ(f.data->PrepareForReport(prepared, &options), CGasAdsCollectedData::PREPARE_SMOOTHING_FAILED);
    }
    {
        Fixture f;
        // The first pressure is low enough to be corrected and the second ends the pass. The
        // correction goes into the report's copy, and the collected data keep 0.001.
        f.AddPoints({0.001, 300.0});
        FixedOptions options;
        options.m_bTranspiration = true;
        SPreparedCollectedData prepared;
        EXPECT_EQ(f.data->PrepareForReport(prepared, &options), CGasAdsCollectedData::PREPARED);
        EXPECT_EQ(prepared.table.GetRow(0).GetValue(0), f.data->CorrectThermalTranspiration(0.001, 3.0));
        EXPECT_EQ(Value(*f.data, 0, 0), 0.001);
    }
    // Code 0 has no text; each of the three failure codes has one to show.
    EXPECT_TRUE(CGasAdsCollectedData::GetPrepareMessage(0).IsEmpty());
    for (WORD code : {1, 2, 3})
        EXPECT_FALSE(CGasAdsCollectedData::GetPrepareMessage(code).IsEmpty()) << code;
    EXPECT_EQ(U(CGasAdsCollectedData::GetPrepareMessage(1)), L(CGasAdsCollectedData::IDS_PREPARE_NO_TEMPERATURE));
}

TEST(CollectedCalc, FreeSpaceTermsDivideByTheDensityOnce)
{
    Fixture f;
    f.data->GetFreespace().m_eMode = 5;   // total free space less the sample
    f.data->GetFreespace().m_dTotalFreeSpace = 50.0;
    FixedSampleInfo info(2.0, 4.0);
    f.data->SetSampleInformation(&info);
    double warm = -1.0;
    double cold = -1.0;
    f.data->ComputeFreeSpaceTerms(warm, cold);
    double ew = 0.0;
    double ec = 0.0;
    f.data->GetFreespace().ComputeTotalFreeSpace(ew, ec, 2.0, 4.0, 77.35);
    // The cold term must equal what the free space data work out from the same mass, density and
    // bath temperature.
    EXPECT_EQ(cold, ec);
    // Checks the same term by hand. The sample volume is 2 / 4 = 0.5, which at 77.35 K holds 0.5 *
    // 273.15 / 77.35 = 1.766, leaving 48.234. Dividing by the density a second time would take off
    // only a quarter of that.
    EXPECT_NEAR(cold, 50.0 - 0.5 * 273.15 / 77.35, 1e-12);
    // A density that shows as 0: no sample volume.
    FixedSampleInfo zero(2.0, 0.00001);
    f.data->SetSampleInformation(&zero);
    f.data->ComputeFreeSpaceTerms(warm, cold);
    EXPECT_EQ(cold, 50.0);
}

// ---- upgrades of older amounts ------------------------------------------------------------------------------

TEST(CollectedCalc, UpgradeBelowVersion7AddsTheColdFreeSpaceGas)
{
    for (bool cap : {true, false}) {
        Fixture f(cap ? std::initializer_list<LONG>{1032} : std::initializer_list<LONG>{});
        f.AddPoints({0.0, 100.0, 500.0});
        f.data->GetFreespace().m_dTotalFreeSpace = 40.0;
        // Copied first, because the upgrade changes the amounts in place.
        const double before[] = {Value(*f.data, 0, 2), Value(*f.data, 1, 2), Value(*f.data, 2, 2)};
        f.data->UpgradeBelowVersion7();
        double warm = 0.0;
        double C = 0.0;
        f.data->GetFreespace().ComputeTotalFreeSpace(warm, C, 1.0, 1.0, 77.35);
        for (WORD i = 0; i < 3; ++i) {
            const double p = Value(*f.data, i, 0);
            // With capability 1032 the upgrade adds the gas in the cold free space C, with its
            // non-ideality term. At 100 mmHg that is C * 0.99868 * 100 * 1.0062 / 760, about
            // 0.1322 C. Without the capability the amount stays. The comparison is exact, so
            // regrouping the factors could change the last bit and fail it.
            const double expected =
                cap ? before[i] + 0.9986842105263158 * C * p * (6.2e-5 * p + 1) / 760 : before[i];
            EXPECT_EQ(Value(*f.data, i, 2), expected) << cap << " " << i;
        }
        EXPECT_EQ(Value(*f.data, 0, 2), before[0]);   // p = 0 leaves the amount
    }
}

// The upgrade changes the stored amounts so that the current calculation gives the quantities the
// older one gave. The old quantities are therefore worked out first, then the upgrade runs, then
// Recalculate.
TEST(CollectedCalc, UpgradeBelowVersion5KeepsTheQuantities)
{
    for (double mass : {0.4, 0.0}) {
        Fixture f({1032});
        f.AddPoints({7.6, 76.0, 380.0});
        FixedSampleInfo info(mass, 2.0);
        f.data->SetSampleInformation(&info);
        // The quantities under the older model (not simple).
        std::vector<double> old;
        for (WORD i = 0; i < 3; ++i)
            old.push_back(f.data->GetFreespace().ComputeAmountAdsorbed(
                Value(*f.data, i, 2), Value(*f.data, i, 0), i, f.data->GetNonIdealityFactor(), 298.0, 77.35, mass,
                2.0, 0.003, 0.1, false, f.data->GetFluidData().GetModel(), 0.0));
        f.data->UpgradeBelowVersion5();
        ASSERT_TRUE(f.data->Recalculate(-1, true));
        // Recalculate divides by a positive mass only, so for a mass of 0 the old total itself is
        // expected.
        const double divisor = mass > 0.0 ? mass : 1.0;
        for (WORD i = 0; i < 3; ++i)
            EXPECT_NEAR(Value(*f.data, i, 3), old[i] / divisor, 1e-12 * (1.0 + std::fabs(old[i] / divisor)))
                << mass << " " << i;
    }
    // Without capability 1032 nothing changes, whatever the version.
    Fixture plain;
    plain.AddPoints({7.6});
    const double before = Value(*plain.data, 0, 2);
    plain.data->UpgradeBelowVersion5();
    plain.data->RunUpgrades(5);
    EXPECT_EQ(Value(*plain.data, 0, 2), before);
}

// ---- dates of older records ------------------------------------------------------------------------------------

namespace {

// Sets a fixed time zone for as long as the object lives and restores the previous one afterwards.
// The zone belongs to the whole process, so later tests depend on the destructor running.
class FixedZone {
public:
    FixedZone()
    {
        const char* tz = std::getenv("TZ");
        m_bHad = tz != nullptr;
        if (m_bHad)
            m_Old = tz;
        // Five hours behind UTC with daylight-saving time from March to November. A zone without
        // it could not show a summer date being shifted wrongly. tzset makes the C library take up
        // the new value.
        setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
        tzset();
    }
    ~FixedZone()
    {
        // A variable that was not set has to be removed again; an empty TZ is not the same as
        // none.
        if (m_bHad)
            setenv("TZ", m_Old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // Whether TZ existed before, as m_Old is empty both for an unset and for an empty variable.
    bool m_bHad = false;
    std::string m_Old;
};

// Seconds since 1970 of a UTC calendar time.
__time64_t Utc(int year, int month, int day, int hour, int minute, int second)
{
    // std::tm counts years from 1900 and months from 0. timegm reads the fields as UTC whatever TZ
    // says, so expected values do not depend on the zone under test.
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    return static_cast<__time64_t>(timegm(&tm));
}

} // namespace

TEST(LegacyDateTime, TextsGiveLocalStandardTime)
{
    FixedZone zone;
    // Standard time is UTC - 5 all year: no daylight-saving shift.
    EXPECT_EQ(ParseLegacyDateTime("Feb 29 96", "13:05:09"), Utc(1996, 2, 29, 18, 5, 9));
    // Noon plus 5 hours is 17:00 UTC; with daylight-saving time it would be 16:00.
    EXPECT_EQ(ParseLegacyDateTime("Jul 04 96", "12:00:00"), Utc(1996, 7, 4, 17, 0, 0));
    // Two-digit years from 80 on belong to the 1900s and those below to the 2000s. So 79 means
    // 2079, and 5 hours after its last second is already 2080.
    EXPECT_EQ(ParseLegacyDateTime("Dec 31 79", "23:59:59"), Utc(2080, 1, 1, 4, 59, 59));
    EXPECT_EQ(ParseLegacyDateTime("Jan 01 80", "00:00:00"), Utc(1980, 1, 1, 5, 0, 0));
    EXPECT_EQ(ParseLegacyDateTime("Xyz 02 01", "00:00:00"), Utc(2001, 1, 2, 5, 0, 0));   // unknown: January
    // Numeric dates: months count from 1.
    EXPECT_EQ(ParseLegacyDateTime("02/29/96", "13:05:09"), Utc(1996, 2, 29, 18, 5, 9));
    // The third argument selects day before month; by default the month comes first.
    EXPECT_EQ(ParseLegacyDateTime("29/02/96", "13:05:09", true), Utc(1996, 2, 29, 18, 5, 9));
    // Short texts read their missing digits as 0.
    EXPECT_EQ(ParseLegacyDateTime("03/04/9", "1"), Utc(1990, 3, 4, 15, 0, 0));   // year 90, hour 10
    const CDateTime t(ParseLegacyDateTime("Feb 29 96", "13:05:09"));
    // CDateTime counts the year from 1900 and the month from 0, so 1 is February. The hour is
    // local again, 13 and not 18.
    EXPECT_EQ(t.GetYear(), 96);
    EXPECT_EQ(t.GetMonth(), 1);
    EXPECT_EQ(t.GetDay(), 29);
    EXPECT_EQ(t.GetHour(), 13);
}

TEST(LegacyConverters, RecordsFillTheHeaderAndPoints)
{
    FixedZone zone;
    Fixture f;
    std::vector<unsigned char> record(300, 0);
    record[155] = 3;   // port 3
    const std::string start = "10:20:30";
    const std::string date = "Mar 15 95";
    // Each time takes 8 characters and each date 9, at fixed offsets. Both pairs carry the same
    // moment, so this test does not tell which pair the start time is read from.
    std::copy(start.begin(), start.end(), record.begin() + 157);
    std::copy(date.begin(), date.end(), record.begin() + 166);
    std::copy(start.begin(), start.end(), record.begin() + 175);
    std::copy(date.begin(), date.end(), record.begin() + 184);
    record[201] = 2;
    SOlderPointRecord points;
    points.pressures = {10.f, 20.f};
    points.quantities = {1.f, 2.f};
    points.tags = {0, 1};
    points.nStoredCount = 2;
    // Set to 1 beforehand so that the expected 0 can only come from the import.
    f.data->SetHeaderOption(1);
    f.data->ImportSiRecord(record, points);
    EXPECT_EQ(f.data->GetHeaderOption(), 0);
    EXPECT_EQ(f.data->GetPortNumber(), 3);
    EXPECT_EQ(f.data->GetInstrumentKind(), 15);
    EXPECT_EQ(f.data->GetUnitNumber(), 1);
    EXPECT_EQ(U(f.data->GetProgramText()), U(CStr(CGasAdsCollectedData::kSiModel)));
    EXPECT_EQ(f.data->GetStoredFreeSpaceFactor(), 0.0075);
    EXPECT_EQ(f.data->GetStartTime().GetTime(), ParseLegacyDateTime("Mar 15 95", "10:20:30"));
    EXPECT_EQ(f.data->GetRowCount(), 2);
    EXPECT_EQ(Value(*f.data, 1, 0), 20.0);
    // Older records hold quantities, while the table holds amounts. The import converts them, so
    // 2.0 at 20 mmHg is stored as the amount that gives 2.0 back.
    EXPECT_NEAR(Value(*f.data, 1, 2), f.data->QuantityToAmount(2.0, 20.0), 1e-12);

    // The imports below reuse the same object, so each must overwrite the instrument kind and unit
    // number left by the one before.
    f.data->ImportSkRecord(record, points);
    EXPECT_EQ(f.data->GetInstrumentKind(), 17);
    EXPECT_EQ(f.data->GetUnitNumber(), 3);
    f.data->ImportSmOrvaneRecord(record, points);
    EXPECT_EQ(U(f.data->GetProgramText()), "Orvane");
    EXPECT_EQ(U(f.data->GetInstrumentName()), "ENTERED");
    EXPECT_EQ(f.data->GetUnitNumber(), 9);
    EXPECT_EQ(f.data->GetInstrumentKind(), 0);

    std::vector<unsigned char> vqt(8600, 0);
    vqt[144] = 1;
    const std::string program = "VQT program";
    std::copy(program.begin(), program.end(), vqt.begin() + 148);
    // Day first in this kind of record: the text has to give the same start time as Mar 15 95.
    const std::string vdate = "15/03/95";
    std::copy(vdate.begin(), vdate.end(), vqt.begin() + 8566);
    std::copy(start.begin(), start.end(), vqt.begin() + 8556);
    f.data->ImportVqtRecord(vqt, points);
    EXPECT_EQ(f.data->GetInstrumentKind(), 20);
    EXPECT_EQ(U(f.data->GetProgramText()), "VQT program");
    EXPECT_EQ(f.data->GetStartTime().GetTime(), ParseLegacyDateTime("Mar 15 95", "10:20:30"));
    // A record too short for its fields converts without reading past it.
    f.data->ImportVqtRecord(std::vector<unsigned char>(10, 0x39), points);
    f.data->ImportSiRecord(std::vector<unsigned char>(3, 0x39), points);
}

// ---- summaries ---------------------------------------------------------------------------------------------------

TEST(CollectedSummary, HeaderPoFreeSpaceAndPoints)
{
    Fixture f;
    f.AddPoints({76.0, 152.0});
    f.data->SetInstrumentKind(5);
    f.data->SetUnitNumber(12);
    f.data->SetInstrumentName(CStr(u"Unit 12"));
    f.data->SetHeaderOption(1);
    FixedSampleInfo info(0.5, 0.0);
    f.data->SetSampleInformation(&info);
    CExportOpts options;
    options.Set(CExportOpts::kCollectedData2, 1);
    SummaryPage page;
    // The returned item is the last table added to the page, so a caller can place further items
    // after it.
    CReportDataItemBase* pLast = f.data->PrintSummary(page.report, page.page, &options, nullptr);
    const auto& tables = page.tables();
    ASSERT_GE(tables.size(), 4u);
    EXPECT_EQ(tables.back()->pSelf, pLast);
    EXPECT_EQ(tables[0]->title, L(8721) + " " + L(8728));
    const auto& rows = tables[0]->rows;
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].first, L(8723));
    EXPECT_EQ(rows[2].second, "F");
    EXPECT_EQ(rows[3].second, "12");
    EXPECT_EQ(rows[4].second, "Unit 12");
    EXPECT_EQ(rows[5].first, L(8730));
    // Po and temperature, then free space (entered: warm and cold).
    EXPECT_EQ(tables[2]->title, L(8400));
    ASSERT_EQ(tables[2]->rows.size(), 3u);
    EXPECT_EQ(tables[2]->rows[0].second, L(8352));
    EXPECT_EQ(tables[2]->rows[1].first, L(8353));
    EXPECT_EQ(tables[2]->rows[2].first, L(8354));
    // The points are recalculated per gram.
    EXPECT_EQ(Value(*f.data, 1, 3), f.data->GetFreespace().ComputeAmountAdsorbed(
                                        Value(*f.data, 1, 2), 152.0, 1, f.data->GetNonIdealityFactor(), 298.0, 77.35,
                                        0.5, 0.0, 0.003, 0.1, false, f.data->GetFluidData().GetModel(), 0.0) /
                                        0.5);

    // Entered data, without the parameter parts: no header table.
    info.m_nMode = 1;
    options.Set(CExportOpts::kParameterParts, 0);
    options.Set(CExportOpts::kCollectedData2, 0);
    SummaryPage second;
    f.data->PrintSummary(second.report, second.page, &options, nullptr);
    for (const auto& table : second.tables())
        EXPECT_NE(table->title, L(8720) + " " + L(8728));
}

TEST(CollectedSummary, FreeSpaceRowsByModeAndCapabilities)
{
    struct Case {
        WORD mode;
        std::initializer_list<LONG> caps;
        std::vector<UINT> labels;   // 0: the empty label of the mode row
    };
    // Mode and capabilities together choose the rows. In mode 0 the two rows 8353 and 8354 become
    // the single row 24320 with capability 1032. Mode 8 still creates a table, but without rows.
    const Case cases[] = {
        {0, {}, {0, 8353, 8354}},
        {0, {1032}, {0, 24320}},
        {1, {1034}, {0, 8380, 8381}},
        {3, {}, {8350}},
        {5, {1032, 1037}, {0, 24320, 22382}},
        {6, {}, {0, 24320}},
        {7, {}, {0}},
        {8, {}, {}},
    };
    for (const Case& c : cases) {
        Fixture f(c.caps);
        f.data->GetFreespace().m_eMode = c.mode;
        SummaryPage page;
        f.data->PrintFreeSpaceSummary(page.report, page.page, nullptr, true);
        const auto& tables = page.tables();
        ASSERT_GE(tables.size(), 1u);
        std::vector<std::string> expected;
        for (UINT id : c.labels)
            expected.push_back(id == 0 ? std::string() : L(id));
        // Compares the whole list in order, so an extra or moved row fails as well as a missing
        // one.
        EXPECT_EQ(tables[0]->Labels(), expected) << c.mode;
    }
}

TEST(CollectedSummary, PoDescriptions)
{
    Fixture f;
    // Only the number is looked for, which leaves the wording around it free. Option 4 has no
    // description at all.
    EXPECT_NE(U(f.data->GetPoDescription(1)).find("760"), std::string::npos) << U(f.data->GetPoDescription(1));
    EXPECT_EQ(U(f.data->GetPoDescription(3)), L(8113));
    EXPECT_FALSE(f.data->GetPoDescription(2).IsEmpty());
    EXPECT_TRUE(f.data->GetPoDescription(4).IsEmpty());
}

// ---- links and conditions ----------------------------------------------------------------------------------------

CGasAdsFreespace* NewConditionFreeSpace(WORD type, double cold, double warm, double cold1, double warm1);
// Counterpart of NewConditionFreeSpace and the deleter of the test's unique_ptr; what one creates
// has to be released by the other.
void DeleteConditionFreeSpace(CGasAdsFreespace* pFreeSpace);

TEST(CollectedLinks, AnalysisConditionsReachTheParts)
{
    for (WORD type : {1, 2}) {
        Fixture f({1030});
        PoAndTDC po(f.owner.get());
        po.SetPoSelection(1);
        // The two pairs of volumes differ, 40 and 14 against 41 and 15, so the result shows which
        // pair was taken: type 1 uses the second and type 2 the first.
        std::unique_ptr<CGasAdsFreespace, void (*)(CGasAdsFreespace*)> freeSpace(
            NewConditionFreeSpace(type, 40.0, 14.0, 41.0, 15.0), DeleteConditionFreeSpace);
        f.data->SetAnalysisConditions(po, *freeSpace, 5e-5, DPortVolume(0.0));
        EXPECT_EQ(f.data->GetPoAndT().GetPoOption(), 0);   // option 1 is stored as 0 with capability 1030
        EXPECT_EQ(f.data->GetFreespace().GetMode(), type);
        EXPECT_EQ(f.data->GetFreespace().m_EnteredCold.GetValue(), type == 1 ? 41.0 : 40.0);
        EXPECT_EQ(f.data->GetFreespace().m_EnteredWarm.GetValue(), type == 1 ? 15.0 : 14.0);
        EXPECT_EQ(f.data->GetPressTable().IsTopShared(), 0);

        po.SetPoSelection(4);
        CCompressibilityDataContainer fluid;
        fluid.SetUseFlag(1);
        // Linking, unlike the plain setting above, leaves the top of the pressure table shared and
        // also brings in the fluid file name and the use flag.
        f.data->LinkAnalysisConditions(po, *freeSpace, 1, 6e-5, CStr(u"n2.fpd"), fluid, DPortVolume(0.0));
        EXPECT_EQ(f.data->GetPressTable().IsTopShared(), 1);
        EXPECT_EQ(U(f.data->GetFluidFile()), "n2.fpd");
        EXPECT_EQ(f.data->GetFluidData().GetUseFlag(), 1);
        EXPECT_TRUE(f.data->GetFreespace().UsesNonIdealityFactor());
    }
}

TEST(CollectedLinks, OlderRecordsTakeTheAdsorptivesFluidData)
{
    Fixture f;
    f.adsorptive->SetPropertyFileName(CStr(u"ads.fpd"));
    Bytes v9;
    v9.U8(9);
    {
        // Supplies the parts of the record in their own stored form, so that only the fields after
        // them have to be written by hand.
        CGasAdsCollectedData fresh(static_cast<CFileManager*>(nullptr), CFileSpec(), 3);
        std::ostringstream os(std::ios::out | std::ios::binary);
        fresh.WriteHeader(os);
        v9.Raw(os.str()).Raw(Written(fresh.GetPressTable())).Raw(Written(fresh.GetPoAndT()))
            .Raw(Written(fresh.GetFreespace()));
    }
    v9.Fixed("p", 62).U16(1).F64(0.003).F64(0.0).Str(CStr()).U32(0).U32(0).U32(0);
    ASSERT_EQ(ReadFrom(*f.data, v9.str()), 1u);
    // Reading alone does not bring the name in; it is taken over when the adsorptive is set after
    // the read.
    f.data->SetAdsorptive(f.adsorptive.get(), nullptr);
    EXPECT_EQ(U(f.data->GetFluidFile()), "ads.fpd");
    // A current record keeps its own.
    Fixture g;
    g.adsorptive->SetPropertyFileName(CStr(u"ads.fpd"));
    ASSERT_EQ(ReadFrom(*g.data, Written(*f.data)), 1u);
    // A different name is offered, so keeping ads.fpd shows that the record's own name wins.
    f.adsorptive->SetPropertyFileName(CStr(u"other.fpd"));
    g.data->SetAdsorptive(f.adsorptive.get(), nullptr);
    EXPECT_EQ(U(g.data->GetFluidFile()), "ads.fpd");
}

TEST(CollectedLinks, RunUpgradesByVersionAndFreeSpaceOption)
{
    // Gives the fixture two points and a free space, then has it read itself back as a record of
    // the given version. RunUpgrades afterwards goes by the version that was read.
    const auto prepared = [](Fixture& f, unsigned version) {
        f.AddPoints({7.6, 76.0});
        f.data->GetFreespace().m_dTotalFreeSpace = 40.0;
        std::string bytes = Written(*f.data);
        // The same record stored under an older version: the version byte
        // only decides which upgrades run.
        Bytes older;
        older.U8(version);
        {
            std::ostringstream os(std::ios::out | std::ios::binary);
            f.data->WriteHeader(os);
            older.Raw(os.str());
        }
        older.Raw(Written(f.data->GetPressTable())).Raw(Written(f.data->GetPoAndT()))
            .Raw(Written(f.data->GetFreespace())).Fixed("p", 62).U16(1);
        // The layout grew with the versions: a version 4 record has the number but no text, a
        // version 6 record has both. Writing a field too many or too few would shift all that
        // follows.
        if (version >= 4)
            older.F64(0.003);
        if (version >= 6)
            older.Str(CStr());
        EXPECT_EQ(ReadFrom(*f.data, older.str()), 1u);
        return bytes;
    };
    Fixture both({1032});
    prepared(both, 4);
    Fixture manual({1032});
    prepared(manual, 4);
    // For a version 4 record the argument 5 runs both upgrades, and the amounts must equal those
    // of the two calls made by hand in the same order.
    both.data->RunUpgrades(5);
    manual.data->UpgradeBelowVersion5();
    manual.data->UpgradeBelowVersion7();
    for (WORD i = 0; i < 2; ++i)
        EXPECT_EQ(Value(*both.data, i, 2), Value(*manual.data, i, 2));

    Fixture only5({1032});
    prepared(only5, 4);
    Fixture fiveManual({1032});
    prepared(fiveManual, 4);
    // With 2 only the upgrade below version 5 runs. The last check compares with the fully
    // upgraded record, to be sure that the skipped step would have made a difference.
    only5.data->RunUpgrades(2);
    fiveManual.data->UpgradeBelowVersion5();
    EXPECT_EQ(Value(*only5.data, 1, 2), Value(*fiveManual.data, 1, 2));
    EXPECT_NE(Value(*only5.data, 1, 2), Value(*both.data, 1, 2));

    Fixture six({1032});
    prepared(six, 6);
    const double before = Value(*six.data, 1, 2);
    // Version 6 is past the first upgrade and the argument 2 rules out the second, so the amount
    // stays.
    six.data->RunUpgrades(2);
    EXPECT_EQ(Value(*six.data, 1, 2), before);
}
