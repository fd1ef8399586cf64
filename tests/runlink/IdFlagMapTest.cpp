// The capability flag table.
#include <gtest/gtest.h>

#include <array>

#include "runlink/IdFlagMap.h"

TEST(IdFlagMap, FirstFlagOfACodeStandsAndAbsentCodesAreZero)
{
    // The first pair for a code wins, so 1032 keeps its 1 and the repeat adds nothing to the
    // count.
    const CIdFlagMap map{{1032, 1}, {1032, 0}};
    EXPECT_EQ(map.GetFlag(1032), 1);
    EXPECT_EQ(map.GetFlag(1034), 0);
    EXPECT_EQ(map.GetCount(), 1u);
}

TEST(IdFlagMap, BuiltFromAnArrayOfPairs)
{
    // Codes may come unsorted and negative. 1049 keeps its stored 0 although a later pair says 1.
    const std::array<CIdFlagMap::Pair, 4> pairs{{{1049, 0}, {1063, 2}, {1049, 1}, {-5, 1}}};
    const CIdFlagMap map(pairs);
    EXPECT_EQ(map.GetFlag(1049), 0);
    EXPECT_EQ(map.GetFlag(1063), 2);
    EXPECT_EQ(map.GetFlag(-5), 1);
    EXPECT_EQ(map.GetFlag(0), 0);
    EXPECT_EQ(CIdFlagMap().GetFlag(1032), 0);
}

TEST(IdFlagMap, WithCodesOnSetsFlagOne)
{
    // The repeated 1025 is stored once, so three codes give a count of 2.
    const CIdFlagMap map = CIdFlagMap::WithCodesOn({1025, 1037, 1025});
    EXPECT_EQ(map.GetFlag(1025), 1);
    EXPECT_EQ(map.GetFlag(1037), 1);
    EXPECT_EQ(map.GetFlag(1034), 0);
    EXPECT_EQ(map.GetCount(), 2u);
}
