#include "numerics/Table2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

void Fill(SDoubleArray& array, const std::vector<double>& values)
{
    array.Assign(static_cast<DWORD>(values.size()), values.data());
}

// Pressures 10, 20, 30; temperatures 100, 200, 300; value = P + T/100.
Table2D MakeTable()
{
    Table2D table;
    table.m_dTcrit = 400.0;
    table.m_dPcrit = 1000.0;
    Fill(table.m_Pressures, {10, 20, 30});
    Fill(table.m_Temperatures, {100, 200, 300});
    table.m_Values.Resize(3, 3);
    for (DWORD i = 0; i < 3; ++i)
        for (DWORD j = 0; j < 3; ++j)
            table.m_Values(i, j) = table.m_Pressures[i] + table.m_Temperatures[j] / 100.0;
    // ln p = c + B/T with B = -1000, c = 10.
    std::vector<double> psat;
    for (double t : {100.0, 200.0, 300.0})
        psat.push_back(std::exp(10.0 - 1000.0 / t));
    Fill(table.m_Psat, psat);
    Fill(table.m_Psub, {0, 0, 0});
    Fill(table.m_Gamma, {1, 2, 3});
    Fill(table.m_VLiquid, {4, 5, 6});
    return table;
}

} // namespace

TEST(Table2DTest, BilinearLookupAndExtrapolation)
{
    const Table2D table = MakeTable();
    EXPECT_FALSE(table.IsEmpty());
    const struct
    {
        double p, t;
    } cases[] = {{10, 100}, {15, 150}, {25, 250}, {30, 300}, {5, 50}, {40, 350}, {25, 120}, {12, 290}};
    for (const auto& c : cases)
        EXPECT_NEAR(c.p + c.t / 100.0, table.Lookup(c.p, c.t), 1e-12) << c.p << " " << c.t;
}

TEST(Table2DTest, MissingNodes)
{
    Table2D table = MakeTable();
    // A node of 0 next to a valid one: the valid one without interpolation.
    table.m_Values(0, 0) = 0.0;
    EXPECT_DOUBLE_EQ(12.0, table.Lookup(10, 150));
    // Whole lower row missing on the interval: the upper row's value.
    table.m_Values(0, 1) = -5.0;
    EXPECT_DOUBLE_EQ(table.Lookup(20, 150), table.Lookup(15, 150));
    // Nothing around the point.
    table.m_Values(1, 0) = 0.0;
    table.m_Values(1, 1) = 0.0;
    EXPECT_EQ(-1.0, table.Lookup(15, 150));
}

TEST(Table2DTest, FewerThanTwoGridEntriesGiveOne)
{
    Table2D table = MakeTable();
    Fill(table.m_Temperatures, {150});
    EXPECT_EQ(1.0, table.Lookup(15, 150));
    Table2D empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(1.0, empty.Lookup(1, 1));
    double out = 42.0;
    EXPECT_FALSE(empty.SaturationPressure(100, false, out));
    EXPECT_FALSE(empty.SaturationTemperature(100, false, out));
    EXPECT_EQ(42.0, out);
}

TEST(Table2DTest, AValueTableSmallerThanItsGridsHasNoDataThere)
{
    Table2D table = MakeTable();
    table.m_Values.Resize(2, 2);
    EXPECT_DOUBLE_EQ(table.Lookup(20, 200), table.Lookup(25, 250));
    Table2D none = MakeTable();
    none.m_Values.Clear();
    EXPECT_EQ(-1.0, none.Lookup(15, 150));
}

TEST(Table2DTest, SaturationPressureAndTemperature)
{
    const Table2D table = MakeTable();
    double p = 0.0;
    ASSERT_TRUE(table.SaturationPressure(200.0, false, p));
    EXPECT_NEAR(table.m_Psat[1], p, 1e-12 * p);
    ASSERT_TRUE(table.SaturationPressure(250.0, false, p));
    EXPECT_NEAR(std::exp(10.0 - 1000.0 / 250.0), p, 1e-10 * p);

    double t = 0.0;
    ASSERT_TRUE(table.SaturationTemperature(std::exp(10.0 - 1000.0 / 250.0), false, t));
    EXPECT_NEAR(250.0, t, 1e-9);
    // The sublimation column is all 0: the preferred curve falls back to psat.
    ASSERT_TRUE(table.SaturationTemperature(std::exp(10.0 - 1000.0 / 150.0), true, t));
    EXPECT_NEAR(150.0, t, 1e-9);
    // The sublimation column itself has zeros: no form.
    EXPECT_FALSE(table.SaturationPressure(150.0, true, p));

    double unchanged = 7.0;
    EXPECT_FALSE(table.SaturationPressure(401.0, false, unchanged));
    EXPECT_FALSE(table.SaturationPressure(0.0, false, unchanged));
    EXPECT_FALSE(table.SaturationTemperature(1001.0, false, unchanged));
    EXPECT_FALSE(table.SaturationTemperature(-1.0, false, unchanged));
    EXPECT_EQ(7.0, unchanged);
}

TEST(Table2DTest, SublimationCurveIsPreferredWhereItHasData)
{
    Table2D table = MakeTable();
    // ln p = 12 - 1500/T on the sublimation curve.
    std::vector<double> psub;
    for (double t : {100.0, 200.0, 300.0})
        psub.push_back(std::exp(12.0 - 1500.0 / t));
    Fill(table.m_Psub, psub);
    double t = 0.0;
    const double p = std::exp(12.0 - 1500.0 / 180.0);
    ASSERT_TRUE(table.SaturationTemperature(p, true, t));
    EXPECT_NEAR(180.0, t, 1e-9);
    ASSERT_TRUE(table.SaturationTemperature(std::exp(10.0 - 1000.0 / 180.0), false, t));
    EXPECT_NEAR(180.0, t, 1e-9);
}

TEST(Table2DTest, FormsThatCannotBeSetUp)
{
    const struct
    {
        std::vector<double> temperatures;
        std::vector<double> psat;
    } cases[] = {
        {{100, 100, 300}, {1, 2, 3}},  // equal grid temperatures
        {{0, 200, 300}, {1, 2, 3}},    // a zero temperature
        {{100, 200, 300}, {2, 2, 3}},  // equal pressures
        {{100, 200, 300}, {-1, 2, 3}}, // a pressure below 0
        {{100, 200, 300}, {1}},        // a column shorter than the grid
    };
    for (const auto& c : cases)
    {
        Table2D table = MakeTable();
        Fill(table.m_Temperatures, c.temperatures);
        Fill(table.m_Psat, c.psat);
        double p = 5.0;
        EXPECT_FALSE(table.SaturationPressure(100.0, false, p));
        EXPECT_EQ(5.0, p);
    }
}

TEST(Table2DTest, NonFiniteSaturationResultsAreRefused)
{
    const double nan = std::nan("");
    {
        // NaN asked for: no answer, the out value stays.
        const Table2D table = MakeTable();
        double p = 5.0;
        EXPECT_FALSE(table.SaturationPressure(nan, false, p));
        EXPECT_EQ(5.0, p);
        double t = 7.0;
        EXPECT_FALSE(table.SaturationTemperature(nan, false, t));
        EXPECT_FALSE(table.SaturationTemperature(nan, true, t));
        EXPECT_EQ(7.0, t);
    }
    {
        // psat falling from 1e300 at 1 K to 1 at 2 K: B = 2 ln 1e300 and
        // c = -ln 1e300, so at 0.5 K exp(3 ln 1e300) overflows; at 1.5 K the
        // value is finite (exp(ln 1e300 / 3) = 1e100).
        Table2D table = MakeTable();
        Fill(table.m_Temperatures, {1.0, 2.0});
        Fill(table.m_Psat, {1e300, 1.0});
        double p = 5.0;
        EXPECT_FALSE(table.SaturationPressure(0.5, false, p));
        EXPECT_EQ(5.0, p);
        ASSERT_TRUE(table.SaturationPressure(1.5, false, p));
        EXPECT_NEAR(1e100, p, 1e100 * 1e-12);
    }
}

TEST(Table2DTest, SaturationTemperatureWhereLnPEqualsC)
{
    Table2D table = MakeTable();
    // T 1 and 2 with p 0.5 and 1: B = 2 ln 0.5 and c = -ln 0.5 = ln 2.
    Fill(table.m_Temperatures, {1.0, 2.0});
    Fill(table.m_Psat, {0.5, 1.0});
    double t = 0.0;
    ASSERT_TRUE(table.SaturationTemperature(2.0, false, t));
    EXPECT_EQ(273.15, t);
    ASSERT_TRUE(table.SaturationTemperature(0.75, false, t));
    EXPECT_NEAR(2.0 * std::log(0.5) / (std::log(0.75) - std::log(2.0)), t, 1e-12);
}

namespace {

// Data only from 210 K up; psat follows ln p = 10 - 1000/T exactly.
Table2D MakeFallbackTable()
{
    Table2D table;
    table.m_dTcrit = 400.0;
    table.m_dPcrit = 1000.0;
    Fill(table.m_Pressures, {100, 300});
    const std::vector<double> temperatures{100, 200, 210, 300};
    Fill(table.m_Temperatures, temperatures);
    std::vector<double> psat;
    for (double t : temperatures)
        psat.push_back(std::exp(10.0 - 1000.0 / t));
    Fill(table.m_Psat, psat);
    Fill(table.m_Psub, {0, 0, 0, 0});
    table.m_Values.Resize(2, 4);
    table.m_Values.Fill(-1.0);
    for (DWORD i = 0; i < 2; ++i)
        for (DWORD j = 2; j < 4; ++j)
            table.m_Values(i, j) = 9.0;
    return table;
}

} // namespace

TEST(Table2DTest, FallbackToTheSaturationTemperature)
{
    const Table2D table = MakeFallbackTable();
    const double asked = 199.0;
    // Between 100 K and 200 K there is no data.
    const double near = std::exp(10.0 - 1000.0 / (asked + 4.9));
    const double far = std::exp(10.0 - 1000.0 / (asked + 5.1));
    EXPECT_EQ(-1.0, table.Lookup(near, asked));

    double used = 0.0;
    EXPECT_EQ(9.0, table.LookupWithFallback(near, asked, &used));
    EXPECT_NEAR(asked + 4.9, used, 1e-9);

    EXPECT_EQ(-1.0, table.LookupWithFallback(far, asked, &used));
    EXPECT_NEAR(asked + 5.1, used, 1e-9);

    // Above Pc there is no saturation temperature: the asked one is kept.
    EXPECT_EQ(-1.0, table.LookupWithFallback(2000.0, asked, &used));
    EXPECT_EQ(asked, used);
    // A positive value needs no fallback.
    EXPECT_EQ(9.0, table.LookupWithFallback(near, 250.0, &used));
    EXPECT_EQ(250.0, used);
    EXPECT_EQ(9.0, table.LookupWithFallback(near, 250.0));
}

TEST(Table2DTest, ExportBlock)
{
    const Table2D table = MakeTable();
    auto block = std::make_unique<STable2DBlock>();
    block->values[0][3] = -7.0;  // beyond the counts: left as it is
    ASSERT_TRUE(table.ExportBlock(*block));
    EXPECT_EQ(3u, block->nPressures);
    EXPECT_EQ(3u, block->nTemperatures);
    EXPECT_EQ(20.0, block->pressures[1]);
    EXPECT_EQ(300.0, block->columns[0][2]);
    EXPECT_EQ(table.m_Psat[1], block->columns[1][1]);
    EXPECT_EQ(0.0, block->columns[2][0]);
    EXPECT_EQ(2.0, block->columns[3][1]);
    EXPECT_EQ(6.0, block->columns[4][2]);
    EXPECT_EQ(table.m_Values(2, 1), block->values[2][1]);
    EXPECT_EQ(-7.0, block->values[0][3]);
    EXPECT_EQ(8u + 8u * (250 + 5 * 150 + 250 * 150), sizeof(STable2DBlock));

    Table2D wide = MakeTable();
    wide.m_Temperatures.Resize(151);
    block->nPressures = 0;
    EXPECT_FALSE(wide.ExportBlock(*block));
    EXPECT_EQ(0u, block->nPressures);
}

TEST(Table2DTest, TemperatureWindow)
{
    Table2D table = MakeTable();
    Fill(table.m_Temperatures, {100, 110, 120, 130, 140, 150});
    const struct
    {
        double t;
        std::uint32_t width, back, start, count;
        double span;
    } cases[] = {
        {125, 3, 1, 1, 3, 20},  // interval 2 ([120, 130]), one back
        {125, 3, 5, 0, 3, 20},  // not below entry 0
        {145, 4, 0, 4, 2, 10},  // fewer at the end of the grid
        {50, 2, 0, 0, 2, 10},   // below the grid: first interval
        {125, 0, 0, 2, 0, 0},   // empty window
    };
    for (const auto& c : cases)
    {
        std::uint32_t start = 99;
        std::uint32_t count = 99;
        EXPECT_DOUBLE_EQ(c.span, table.TemperatureWindow(c.t, c.width, c.back, start, count)) << c.t;
        EXPECT_EQ(c.start, start) << c.t;
        EXPECT_EQ(c.count, count) << c.t;
    }
    Table2D empty;
    std::uint32_t start = 9;
    std::uint32_t count = 9;
    EXPECT_EQ(0.0, empty.TemperatureWindow(100, 3, 1, start, count));
    EXPECT_EQ(0u, count);
}
