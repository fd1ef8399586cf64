#include "gas/PSatTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

namespace {

std::string WrittenTable(CPSatTable& table)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    table.Write(os);
    return os.str();
}

TEST(PSatTableTest, DefaultRecordIs203Bytes)
{
    CPSatTable table;
    ASSERT_EQ(table.GetCount(), 10);
    EXPECT_EQ(table.GetAt(0).x, 600.193);
    EXPECT_EQ(table.GetAt(9).y, 78.85);
    EXPECT_EQ(table.GetSize(), 203u);
    const std::string bytes = WrittenTable(table);
    ASSERT_EQ(bytes.size(), 203u);
    // Version 1, count 10, reserved 0, the template point (word 2, 0, 0).
    EXPECT_EQ(bytes.substr(0, 7), std::string("\x01\x0A\x00\x00\x00\x02\x00", 7));
    EXPECT_EQ(bytes.substr(7, 16), std::string(16, '\0'));
}

TEST(PSatTableTest, WrittenAndReadBack)
{
    CPSatTable table;
    table.RemoveAll();
    table.Append(CZVPoint(100.5, 70.25));
    table.Append(CZVPoint(200.75, 75.5));
    const std::string bytes = WrittenTable(table);
    EXPECT_EQ(bytes.size(), table.GetSize());

    CPSatTable read;
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    ASSERT_NE(read.Read(is), 0);
    ASSERT_EQ(read.GetCount(), 2);
    EXPECT_EQ(read.GetAt(1), CZVPoint(200.75, 75.5));
}

TEST(PSatTableTest, DefaultPointsFitClosely)
{
    CPSatTable table;
    EXPECT_NEAR(table.GetSaturationPressure(77.35), 759.833, 0.01);
    EXPECT_EQ(table.GetTermCount(), 5);
    const double t = table.GetSaturationTemperature(760.0);
    EXPECT_NEAR(t, 77.352, 0.001);
    EXPECT_LE(std::fabs(table.EvaluatePressure(t) - 760.0), 0.00001 * 760.0);
    // Every point is reproduced closely.
    for (WORD i = 0; i < table.GetCount(); ++i)
        EXPECT_NEAR(table.EvaluatePressure(table.GetAt(i).y), table.GetAt(i).x, 0.05) << i;
}

TEST(PSatTableTest, OneAndTwoPoints)
{
    CPSatTable one;
    one.RemoveAll();
    one.Append(CZVPoint(760.0, 77.35));
    for (double t : {77.0, 77.35, 80.0})
        EXPECT_NEAR(one.GetSaturationPressure(t), 760.0, 1e-9);
    EXPECT_EQ(one.GetTermCount(), 1);

    // ln P = c0 + c1 / T through both points exactly.
    CPSatTable two;
    two.RemoveAll();
    two.Append(CZVPoint(600.0, 75.0));
    two.Append(CZVPoint(900.0, 79.0));
    two.Fit();
    EXPECT_EQ(two.GetTermCount(), 2);
    const double c1 = (std::log(900.0) - std::log(600.0)) / (1.0 / 79.0 - 1.0 / 75.0);
    const double c0 = std::log(600.0) - c1 / 75.0;
    EXPECT_NEAR(two.GetCoefficient(0), c0, 1e-9 * std::fabs(c0));
    EXPECT_NEAR(two.GetCoefficient(1), c1, 1e-9 * std::fabs(c1));
    EXPECT_NEAR(two.GetSaturationPressure(77.0), std::exp(c0 + c1 / 77.0), 1e-9);
}

TEST(PSatTableTest, EndsAreNotExtrapolated)
{
    CPSatTable table;
    EXPECT_EQ(table.GetSaturationPressure(70.0), 600.193);
    EXPECT_EQ(table.GetSaturationPressure(90.0), 903.122);
    // No fitted pressure exceeds 10000: the last temperature; a pressure
    // below the first point's: the first temperature.
    EXPECT_EQ(table.GetSaturationTemperature(10000.0), 78.85);
    EXPECT_EQ(table.GetSaturationTemperature(1.0), 75.4);
}

TEST(PSatTableTest, EmptyTableGivesTheTemplatePoint)
{
    CPSatTable table;
    table.RemoveAll();
    EXPECT_EQ(table.GetSaturationPressure(77.0), 0.0);
    EXPECT_EQ(table.GetTermCount(), 0);
    EXPECT_EQ(table.GetSaturationTemperature(760.0), 0.0);
}

TEST(PSatTableTest, SearchStaysInRangeAndEnds)
{
    // Points whose fitted pressure first exceeds P near the lower end while
    // the fit bends back: the search must end inside the table.
    CPSatTable table;
    table.RemoveAll();
    table.Append(CZVPoint(500.0, 70.0));
    table.Append(CZVPoint(900.0, 71.0));
    table.Append(CZVPoint(400.0, 72.0));
    table.Append(CZVPoint(950.0, 73.0));
    table.Append(CZVPoint(300.0, 74.0));
    table.Append(CZVPoint(990.0, 75.0));
    for (double p : {350.0, 600.0, 880.0, 960.0}) {
        const double t = table.GetSaturationTemperature(p);
        EXPECT_GE(t, 70.0) << p;
        EXPECT_LE(t, 75.0) << p;
    }
    // A table entered from warm to cold: between its ends the evaluation
    // jumps from one end point's pressure to the other's and never meets
    // 760, so an unbounded search would step on for ever.
    CPSatTable reversed;
    reversed.RemoveAll();
    reversed.Append(CZVPoint(903.122, 78.85));
    reversed.Append(CZVPoint(600.193, 75.4));
    const double t = reversed.GetSaturationTemperature(760.0);
    EXPECT_GE(t, 75.4);
    EXPECT_LE(t, 78.85);
}

TEST(PSatTableTest, AssignCopiesPointsAndFit)
{
    CPSatTable source;
    source.Fit();
    CPSatTable target;
    target.RemoveAll();
    target.Assign(source);
    EXPECT_EQ(target.GetCount(), 10);
    EXPECT_EQ(target.GetTermCount(), 5);
    EXPECT_EQ(target.GetCoefficient(3), source.GetCoefficient(3));
    CPSatTable copy(source);
    EXPECT_EQ(copy.GetCoefficient(4), source.GetCoefficient(4));
}

TEST(PSatTableTest, TemperatureValue)
{
    DPsatTemperature t;
    EXPECT_EQ(t.GetValue(), 0.0);
    EXPECT_EQ(t.GetLowerLimit(), 0.0);
    EXPECT_EQ(t.GetUpperLimit(), 999.0);
    EXPECT_EQ(DPsatTemperature(77.35).GetValue(), 77.35);
}

} // namespace
