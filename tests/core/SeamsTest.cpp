// The seam registry: seams declare themselves, are listed in name order with
// their state, and leave the list when their registration ends. A seam slot
// is the seam's storage, setter and registration at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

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

bool StateOf(const std::string& name)
{
    for (const SSeamState& state : ListSeams())
        if (state.name == name)
            return state.bInstalled;
    ADD_FAILURE() << "no seam " << name;
    return false;
}

int Twice(int n) { return 2 * n; }
int Thrice(int n) { return 3 * n; }
int Zero(int) { return 0; }

TEST(SeamSlotTest, ASlotIsDeclaredByItsDefinitionAndInstalledBySettingIt)
{
    auto pSlot = std::make_unique<CSeamSlot<int (*)(int)>>("zz test slot", "tests/e");
    EXPECT_TRUE(HasSeam("zz test slot"));
    EXPECT_FALSE(StateOf("zz test slot"));
    EXPECT_EQ(pSlot->Get(), nullptr);
    EXPECT_FALSE(pSlot->IsSet());

    pSlot->Set(&Twice);
    EXPECT_TRUE(StateOf("zz test slot"));
    EXPECT_EQ(pSlot->Get()(4), 8);
    // Setting nothing is leaving it with its default again.
    pSlot->Set(nullptr);
    EXPECT_FALSE(StateOf("zz test slot"));
    EXPECT_EQ(pSlot->Get(), nullptr);
    pSlot.reset();
    EXPECT_FALSE(HasSeam("zz test slot"));
}

TEST(SeamSlotTest, TheFallbackAnswersUntilSomethingIsSet)
{
    CSeamSlot<std::function<int(int)>> slot("zz test slot fallback", "tests/f", &Zero);
    // (value set, answer to 5, installed)
    const struct {
        std::function<int(int)> value;
        int nAnswer;
        bool bInstalled;
    } kCases[] = {
        {nullptr, 0, false},
        {&Thrice, 15, true},
        {&Twice, 10, true},
        {std::function<int(int)>(), 0, false},
    };
    EXPECT_EQ(slot.Get()(5), 0);
    EXPECT_FALSE(StateOf("zz test slot fallback"));
    for (const auto& c : kCases) {
        slot.Set(c.value);
        EXPECT_EQ(slot.Get()(5), c.nAnswer);
        EXPECT_EQ(slot.IsSet(), c.bInstalled);
        EXPECT_EQ(StateOf("zz test slot fallback"), c.bInstalled);
    }
}

bool g_bModeOn = false;

TEST(SeamSlotTest, ASeamOfOneModeCountsAsInstalledOutsideIt)
{
    g_bModeOn = false;
    CSeamSlot<int (*)(int)> slot("zz test slot mode", "tests/g", nullptr, [] { return g_bModeOn; });
    EXPECT_TRUE(StateOf("zz test slot mode"));
    g_bModeOn = true;
    EXPECT_FALSE(StateOf("zz test slot mode"));
    slot.Set(&Twice);
    EXPECT_TRUE(StateOf("zz test slot mode"));
    // The slot itself answers as set or not, whatever the mode.
    slot.Set(nullptr);
    g_bModeOn = false;
    EXPECT_FALSE(slot.IsSet());
}

TEST(SeamSlotTest, AKeyedSlotIsInstalledOnceAKeyHasAValue)
{
    CSeamSlotMap<short, int (*)(int)> slot("zz test slot map", "tests/h");
    EXPECT_FALSE(StateOf("zz test slot map"));
    EXPECT_EQ(slot.Get(3), nullptr);
    slot.Set(3, &Twice);
    slot.Set(4, &Thrice);
    EXPECT_TRUE(StateOf("zz test slot map"));
    EXPECT_EQ(slot.Get(3)(1), 2);
    EXPECT_EQ(slot.Get(4)(1), 3);
    EXPECT_EQ(slot.Get(5), nullptr);
    slot.Set(3, nullptr);
    EXPECT_EQ(slot.Get(3), nullptr);
    EXPECT_TRUE(StateOf("zz test slot map"));
    slot.Clear();
    EXPECT_EQ(slot.Get(4), nullptr);
    EXPECT_FALSE(StateOf("zz test slot map"));
}

} // namespace
