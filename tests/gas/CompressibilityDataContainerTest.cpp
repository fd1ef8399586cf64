/*
 * Checks the container that wraps a fluid-property model together with a use flag: its binary
 * round trip, its return to defaults after a failed read, and the liquid molar volume it computes
 * from the model's table. The volume tests fill temperatures first, then size the per-temperature
 * tables, then set the volumes. FillArray, which the other gas tests share through their header,
 * is defined here.
 */
#include "gas/CompressibilityDataContainer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "DoubleArrayTestUtil.h"

void halden::test::gas::FillArray(SDoubleArray& array, const std::vector<double>& values)
{
    array.Assign(static_cast<DWORD>(values.size()), values.data());
}

namespace {

using halden::test::gas::FillArray;

// A small model with two pressures and three temperatures, enough to give each stored array some
// content.
CFluidPropertyModel Model()
{
    CFluidPropertyModel model;
    model.SetMolecularWeight(28.0);
    FillArray(model.m_Pressures, {0, 100});
    FillArray(model.m_Temperatures, {70, 77, 87});
    // Zeroing sizes the per-temperature tables to the temperature grid, so it comes after the
    // temperatures are filled and before the volumes, which it would otherwise wipe.
    model.ZeroPerTemperatureTables();
    FillArray(model.m_VLiquid, {33.0, 34.7, 36.0});
    model.m_Values.Resize(2, 3);
    model.m_Values.Fill(0.99);
    return model;
}

TEST(CompressibilityDataContainerTest, RoundTripKeepsModelAndFlag)
{
    CCompressibilityDataContainer container;
    container.SetModel(Model());
    container.SetUseFlag(2);
    std::ostringstream os(std::ios::out | std::ios::binary);
    ASSERT_NE(container.Write(os), 0);
    EXPECT_EQ(os.str().size(), container.GetSize());
    // One byte comes before the model and two bytes of flag after it. This model takes 61 + 20 + 5
    // * 28 + 8 + 48 = 277 bytes, so the container takes 280.
    EXPECT_EQ(container.GetSize(), 1 + Model().GetBinarySize() + 2);

    CCompressibilityDataContainer read;
    std::istringstream is(os.str(), std::ios::in | std::ios::binary);
    ASSERT_NE(read.Read(is), 0);
    EXPECT_EQ(read.GetUseFlag(), 2);
    // The flag value 2 survives the round trip, yet it does not count as in use.
    EXPECT_FALSE(read.IsInUse());
    EXPECT_EQ(read.GetModel().GetMolecularWeight(), 28.0);
    EXPECT_EQ(read.GetModel().m_Values(1, 2), 0.99);

    // A damaged record restores the defaults.
    std::string damaged = os.str();
    // Cutting five bytes removes the two flag bytes and the last three of the model. The container
    // was filled by the read above, so the empty model and zero flag show a real reset.
    damaged.resize(damaged.size() - 5);
    std::istringstream bad(damaged, std::ios::in | std::ios::binary);
    EXPECT_EQ(read.Read(bad), 0);
    EXPECT_TRUE(read.GetModel().IsEmpty());
    EXPECT_EQ(read.GetUseFlag(), 0);
}

TEST(CompressibilityDataContainerTest, LiquidMolarVolumeUsesTheFirstPositiveRun)
{
    CCompressibilityDataContainer container;
    CFluidPropertyModel model;
    FillArray(model.m_Temperatures, {60, 65, 70, 75, 80});
    model.ZeroPerTemperatureTables();
    // The zero at 75 ends the run, so the volume at 80 is never used and both 70.5 and 80 lie
    // outside the fitted range and give 0.
    FillArray(model.m_VLiquid, {0, 34.7, 35.0, 0, 40.0});
    container.SetModel(model);
    // Only (65, 34.7) and (70, 35.0): the fit goes through both.
    EXPECT_NEAR(container.GetLiquidMolarVolume(65.0), 34.7, 1e-6);
    EXPECT_NEAR(container.GetLiquidMolarVolume(70.0), 35.0, 1e-6);
    EXPECT_EQ(container.GetLiquidMolarVolume(70.5), 0.0);
    EXPECT_EQ(container.GetLiquidMolarVolume(80.0), 0.0);

    CCompressibilityDataContainer none;
    CFluidPropertyModel zeros;
    FillArray(zeros.m_Temperatures, {60, 65});
    zeros.ZeroPerTemperatureTables();
    none.SetModel(zeros);
    // Without a positive volume there is nothing to fit, and the answer is 0 below the grid,
    // between its points and on a point.
    for (double t : {50.0, 62.0, 65.0})
        EXPECT_EQ(none.GetLiquidMolarVolume(t), 0.0);
}

// Six points fix a polynomial of degree five, so the fit should pass through each of them. At 80
// the fifth power is already about 3.3e9, which is why the tolerance is wider than for the
// two-point line.
TEST(CompressibilityDataContainerTest, SixPointsAreFittedByTheQuintic)
{
    CCompressibilityDataContainer container;
    CFluidPropertyModel model;
    FillArray(model.m_Temperatures, {70, 72, 74, 76, 78, 80});
    model.ZeroPerTemperatureTables();
    FillArray(model.m_VLiquid, {33.0, 33.4, 33.9, 34.5, 35.2, 36.0});
    container.SetModel(model);
    // Raw powers of T up to T^5 are poorly conditioned: close, not exact.
    EXPECT_NEAR(container.GetLiquidMolarVolume(74.0), 33.9, 1e-4);
}

} // namespace
