#include "gas/GasFormulas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "DoubleArrayTestUtil.h"
#include "gas/FluidPropertyModel.h"

namespace {

using halden::test::gas::FillArray;

// A model with a constant Z over 0 .. 1000 mmHg and 50 .. 400 K.
CFluidPropertyModel ConstantZModel(double z)
{
    CFluidPropertyModel model;
    FillArray(model.m_Pressures, {0, 1000});
    FillArray(model.m_Temperatures, {50, 400});
    model.m_Values.Resize(2, 2);
    model.m_Values.Fill(z);
    model.ZeroPerTemperatureTables();
    return model;
}

TEST(GasFormulasTest, StartupConstantsWithEmptyModel)
{
    const CFluidPropertyModel empty;
    EXPECT_EQ(GasAmountInVolume(0.00016666666666666666, 50, 300, empty), 9.983552631578946e-06);
    EXPECT_EQ(GasAmountInVolume(0.0004166666666666667, 13.5, 300, empty), 6.738898026315789e-06);
}

TEST(GasFormulasTest, ClampToRange)
{
    struct Case {
        double v, lo, hi, expected;
    };
    for (const Case& c : std::vector<Case>{{5, 0, 10, 5}, {-1, 0, 10, 0}, {11, 0, 10, 10}, {5, 10, 0, 10}}) {
        EXPECT_EQ(ClampToRange(c.v, c.lo, c.hi), c.expected) << c.v << " " << c.lo << " " << c.hi;
    }
}

TEST(GasFormulasTest, FreespaceColdPart)
{
    // Equal temperatures (within 0.000001 K) give Fc whatever Fw is.
    EXPECT_DOUBLE_EQ(FreespaceColdPart(99.0, 20.0, 298.0, 298.0), 20.0);
    EXPECT_DOUBLE_EQ(FreespaceColdPart(99.0, 20.0, 298.0, 298.0000005), 20.0);
    // Fw above Fc and Tc below Tw: the share is negative, so 0.
    EXPECT_DOUBLE_EQ(FreespaceColdPart(25.0, 20.0, 298.0, 77.0), 0.0);
    // A share above Fc gives Fc.
    EXPECT_DOUBLE_EQ(FreespaceColdPart(1.0, 20.0, 298.0, 77.0), 20.0);
    // Inside: (Fc - Fw) / (1 - Tc / Tw).
    const double e = (20.0 - 15.0) / (1.0 - 77.0 / 298.0);
    EXPECT_DOUBLE_EQ(FreespaceColdPart(15.0, 20.0, 298.0, 77.0), e);
}

TEST(GasFormulasTest, FreespaceAmountTerm)
{
    const double expected = (500.0 / 273.15) * (20.0 - 0.5 * 6.0 + 500.0 * 6.0 * 6.2e-5 * (1.0 - 0.25));
    EXPECT_DOUBLE_EQ(FreespaceAmountTerm(20.0, 6.0, 500.0, 6.2e-5, 0.25, 0.5), expected);
}

TEST(GasFormulasTest, FreespaceGasAmountUsesCorrectionsOnlyWhenCold)
{
    const double Fw = 15.0, Fc = 20.0, P = 500.0, alpha = 6.2e-5, c = 0.25, k = 0.5;
    // At 170 K c and k are used.
    {
        const double h = FreespaceColdPart(Fw, Fc, 298.0, 170.0);
        const double expected = FreespaceAmountTerm(Fc, h, P, alpha, c, k) * 273.15 / 760.0;
        EXPECT_DOUBLE_EQ(FreespaceGasAmount(Fw, Fc, P, 170.0, alpha, c, k), expected);
        EXPECT_NE(FreespaceGasAmount(Fw, Fc, P, 170.0, alpha, c, k),
                  FreespaceGasAmount(Fw, Fc, P, 170.0, alpha, 0.0, 0.0));
    }
    // Just above 170 K they are ignored.
    EXPECT_DOUBLE_EQ(FreespaceGasAmount(Fw, Fc, P, 170.0001, alpha, c, k),
              FreespaceGasAmount(Fw, Fc, P, 170.0001, alpha, 0.0, 0.0));
    // At 298 K the cold part is the whole free space.
    const double expected = FreespaceAmountTerm(Fc, Fc, P, alpha, 0.0, 0.0) * 273.15 / 760.0;
    EXPECT_DOUBLE_EQ(FreespaceGasAmount(Fw, Fc, P, 298.0, alpha, c, k), expected);
}

TEST(GasFormulasTest, RealGasFormsEqualIdealFormsWithEmptyModel)
{
    const CFluidPropertyModel empty;
    const double Fw = 15.0, Fc = 20.0, P = 500.0, Tw = 298.0, Tc = 77.35;
    const double h = FreespaceColdPart(Fw, Fc, Tw, Tc);
    const double ideal = (P / 273.15) * ((Fc - h) / 1.0 + h / 1.0) * 273.15 / 760.0;
    EXPECT_DOUBLE_EQ(FreespaceRealGasAmount(Fw, Fc, P, Tw, Tc, empty), ideal);
    EXPECT_DOUBLE_EQ(AddFreespaceAmount(3.0, Fw, Fc, P, Tw, Tc, empty), ideal + 3.0);

    const double Vm = 34.7;
    const double d = 40.0 - ideal;
    const double expected = d * 1.0 / (1.0 - P * Vm * 273.15 / (1.0 * 22414.0 * Tc * 760.0));
    EXPECT_DOUBLE_EQ(AbsoluteAmountAdsorbed(40.0, Fw, Fc, P, Tw, Tc, empty, Vm), expected);
    // Tc not above 0: the excess less the free-space gas.
    EXPECT_DOUBLE_EQ(AbsoluteAmountAdsorbed(40.0, Fw, Fc, P, Tw, 0.0, empty, Vm),
              40.0 - FreespaceRealGasAmount(Fw, Fc, P, Tw, 0.0, empty));
}

TEST(GasFormulasTest, RealGasFormsDivideByCompressibility)
{
    const CFluidPropertyModel model = ConstantZModel(0.5);
    EXPECT_DOUBLE_EQ(GasAmountInVolume(100.0, 10.0, 300.0, model), 100.0 * 10.0 / (300.0 * 0.5) * 273.15 / 760.0);
    const double h = FreespaceColdPart(15.0, 20.0, 298.0, 77.0);
    EXPECT_DOUBLE_EQ(FreespaceRealGasAmount(15.0, 20.0, 100.0, 298.0, 77.0, model),
              (100.0 / 273.15) * ((20.0 - h) / 0.5 + h / 0.5) * 273.15 / 760.0);

    // A Z that is not greater than 0 counts as missing: Z = 1.
    const CFluidPropertyModel missing = ConstantZModel(-1.0);
    const CFluidPropertyModel empty;
    EXPECT_DOUBLE_EQ(GasAmountInVolume(100.0, 10.0, 300.0, missing), GasAmountInVolume(100.0, 10.0, 300.0, empty));
    EXPECT_DOUBLE_EQ(AbsoluteAmountAdsorbed(40.0, 15.0, 20.0, 100.0, 298.0, 77.0, missing, 34.7),
              40.0 - FreespaceRealGasAmount(15.0, 20.0, 100.0, 298.0, 77.0, missing));
}

TEST(GasFormulasTest, ThermalTranspiration)
{
    // Unchanged for equal temperatures and for non-positive inputs.
    EXPECT_DOUBLE_EQ(ThermalTranspirationPressure(0.5, 0.4, 3.86, 298.0, 298.0), 0.5);
    for (double P : {0.0, -1.0})
        EXPECT_DOUBLE_EQ(ThermalTranspirationPressure(P, 0.4, 3.86, 77.0, 298.0), P);
    EXPECT_DOUBLE_EQ(ThermalTranspirationPressure(0.5, 0.4, 3.86, 0.0, 298.0), 0.5);
    EXPECT_DOUBLE_EQ(ThermalTranspirationPressure(0.5, 0.4, 3.86, 77.0, -298.0), 0.5);

    // The formula step by step.
    const double P = 0.01, D = 0.4, s = 3.86, Ts = 77.35, Tm = 298.0;
    const double tAvg = (Ts + Tm) / 2.0;
    const double X = P * D * s * s * 1000.0 / (2.33 * tAvg);
    const double R = (2.5 * X + 1.0) / (2.0 * X + 1.0);
    const double Q = 0.033 * X * X + 0.245 * X + R;
    EXPECT_DOUBLE_EQ(ThermalTranspirationPressure(P, D, s, Ts, Tm), P * (1.0 - (1.0 - std::sqrt(Ts / Tm)) / Q));

    // Small X tends to P sqrt(Ts / Tm), large X to P.
    EXPECT_NEAR(ThermalTranspirationPressure(1e-9, 0.4, 3.86, Ts, Tm) / 1e-9, std::sqrt(Ts / Tm), 1e-6);
    EXPECT_NEAR(ThermalTranspirationPressure(1e4, 0.4, 3.86, Ts, Tm) / 1e4, 1.0, 1e-6);
}

} // namespace
