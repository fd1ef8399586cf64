// The sample information as the collected data sees it.
#include <gtest/gtest.h>

#include "collecteddata/CollectedDataLinks.h"
#include "sample/GasAdsSmpInfo.h"

// The values are read through the interface while the concrete object is changed, so a density set
// to 0 later shows at once. 0.3125 and 2.5 are exact in binary, which lets EXPECT_EQ compare them.
TEST(SampleInfoForCollectedData, MassDensityAndModeWord)
{
    CGasAdsSmpInfo info;
    info.GetSampleMassBlock().m_Mass = DSampleMass(0.3125);
    info.GetSampleMassBlock().m_Density = DSampleDensity(2.5);
    info.m_SampleType = 1;
    const ICollectedSampleInfo& seen = info;
    EXPECT_EQ(seen.GetCollectedSampleMass(), 0.3125);
    EXPECT_EQ(seen.GetCollectedSampleDensity(), 2.5);
    EXPECT_FALSE(seen.IsDensityShownAsZero());
    EXPECT_EQ(seen.GetCollectedModeWord(), 1);
    info.GetSampleMassBlock().m_Density = DSampleDensity(0.0);
    EXPECT_TRUE(seen.IsDensityShownAsZero());
}
