// The seam registry: seams declare themselves, are listed in name order with
// their state, and leave the list when their registration ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "core/Seams.h"

namespace {

bool g_bFirstInstalled = false;

bool HasSeam(const std::string& name)
{
    const auto seams = ListSeams();
    return std::any_of(seams.begin(), seams.end(), [&](const SSeamState& s) { return s.name == name; });
}

TEST(SeamsTest, ListsEachSeamWithItsLibraryAndState)
{
    g_bFirstInstalled = false;
    CSeam second("zz test seam b", "tests/b", [] { return true; });
    CSeam first("zz test seam a", "tests/a", [] { return g_bFirstInstalled; });

    std::vector<SSeamState> mine;
    for (const SSeamState& state : ListSeams())
        if (state.name.rfind("zz test seam", 0) == 0)
            mine.push_back(state);
    ASSERT_EQ(mine.size(), 2u);
    EXPECT_EQ(mine[0].name, "zz test seam a");
    EXPECT_EQ(mine[0].library, "tests/a");
    EXPECT_FALSE(mine[0].bInstalled);
    EXPECT_EQ(mine[1].name, "zz test seam b");
    EXPECT_TRUE(mine[1].bInstalled);

    auto left = SeamsLeftWithDefault();
    EXPECT_NE(std::find(left.begin(), left.end(), "zz test seam a"), left.end());
    EXPECT_EQ(std::find(left.begin(), left.end(), "zz test seam b"), left.end());

    // Installing answers at once.
    g_bFirstInstalled = true;
    left = SeamsLeftWithDefault();
    EXPECT_EQ(std::find(left.begin(), left.end(), "zz test seam a"), left.end());
}

TEST(SeamsTest, ASeamLeavesWithItsRegistration)
{
    auto pSeam = std::make_unique<CSeam>("zz test seam gone", "tests/c", [] { return false; });
    EXPECT_TRUE(HasSeam("zz test seam gone"));
    pSeam.reset();
    EXPECT_FALSE(HasSeam("zz test seam gone"));
}

TEST(SeamsTest, ASeamWithoutAStateQueryCountsAsDefault)
{
    CSeam seam("zz test seam null", "tests/d", nullptr);
    EXPECT_FALSE(seam.IsInstalled());
}

} // namespace
