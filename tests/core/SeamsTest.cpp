// The seam registry: seams declare themselves, are listed in name order with
// their state, and leave the list when their registration ends. A seam slot
// is the seam's storage, setter and registration at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Seams.h"

namespace {

// Exercises a process-wide list of seams through objects that join it when constructed and leave
// it when destroyed. A seam's state is asked for anew at each listing, so the tests change a flag,
// slot or hook and look at ListSeams or SeamsLeftWithDefault straight after. The list may also
// hold seams of other code in the program, so lookups go by names and prefixes starting with "zz
// test". Keyed slots and hook records also report which of their parts are absent.
bool g_bFirstInstalled = false;

// Takes a new listing at each call, so a seam that joined or left since the last call is seen
// correctly.
bool HasSeam(const std::string& name)
{
    const auto seams = ListSeams();
    return std::any_of(seams.begin(), seams.end(), [&](const SSeamState& s) { return s.name == name; });
}

TEST(SeamsTest, ListsEachSeamWithItsLibraryAndState)
{
    // The flag is a global and stays true after this test, so a repeated run in the same process
    // needs the reset.
    g_bFirstInstalled = false;
    // Constructed before "a" on purpose: finding "a" first below shows that the list is sorted by
    // name and not by registration.
    CSeam second("zz test seam b", "tests/b", [] { return true; });
    CSeam first("zz test seam a", "tests/a", [] { return g_bFirstInstalled; });

    std::vector<SSeamState> mine;
    // rfind with position 0 matches only at the start of the name, which makes it a prefix test.
    for (const SSeamState& state : ListSeams())
        if (state.name.rfind("zz test seam", 0) == 0)
            mine.push_back(state);
    // Stops the test here on a wrong count, since the lines below index both elements.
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
    // The earlier result is a snapshot, so the list has to be fetched again to see the new state.
    left = SeamsLeftWithDefault();
    EXPECT_EQ(std::find(left.begin(), left.end(), "zz test seam a"), left.end());
}

TEST(SeamsTest, ASeamLeavesWithItsRegistration)
{
    // Held by pointer so that the registration can be ended in the middle of the test.
    auto pSeam = std::make_unique<CSeam>("zz test seam gone", "tests/c", [] { return false; });
    EXPECT_TRUE(HasSeam("zz test seam gone"));
    pSeam.reset();
    EXPECT_FALSE(HasSeam("zz test seam gone"));
}

TEST(SeamsTest, ASeamWithoutAStateQueryCountsAsDefault)
{
    // A default-constructed query holds nothing to call, so the seam has to answer false without
    // calling it.
    CSeam seam("zz test seam null", "tests/d", CSeam::FInstalled());
    EXPECT_FALSE(seam.IsInstalled());
}

// An unknown name fails the test before returning false; otherwise a seam missing from the list
// would pass as one that is not installed.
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
    // Without a fallback, Get returns null until a value is set, so a caller has to check before
    // calling through it.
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
    // With a fallback the result of Get can be called from the start, yet the slot still counts as
    // not installed.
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
    // The rows run in order on one slot. The last one therefore shows that an empty std::function
    // set after Twice brings Zero back, just as nullptr does: the answer to 5 goes 0, 15, 10, 0.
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
    // The third argument is the absent fallback, the fourth asks whether the mode is on. While it
    // is off the seam counts as installed because nothing needs it; once it is on, the slot's own
    // value decides.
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

// The prefix also matches longer names: "zz test slot map" would pick up "zz test slot map values"
// if both were alive. Tests that use it must not let such names overlap in time.
std::vector<std::string> LeftWithDefault(const std::string& prefix)
{
    std::vector<std::string> mine;
    for (const std::string& text : SeamsLeftWithDefault())
        if (text.rfind(prefix, 0) == 0)
            mine.push_back(text);
    return mine;
}

TEST(SeamSlotTest, AKeyedSlotIsInstalledOnceEveryKeyItNamesHasAValue)
{
    // The pairs list the keys that must have a value and the texts used to report them. Other keys
    // can be set as well but do not count towards installation.
    CSeamSlotMap<short, int (*)(int)> slot("zz test slot map", "tests/h", {{3, "three"}, {4, "four"}});
    // (keys set, installed, what the test names)
    const struct {
        std::vector<short> keys;
        bool bInstalled;
        std::vector<std::string> left;
    } kCases[] = {
        {{}, false, {"zz test slot map: three, four"}},
        // A key it does not name installs nothing.
        {{5}, false, {"zz test slot map: three, four"}},
        {{4, 5}, false, {"zz test slot map: three"}},
        {{3}, false, {"zz test slot map: four"}},
        {{3, 4}, true, {}},
        {{3, 4, 5}, true, {}},
    };
    for (const auto& c : kCases) {
        // Each row starts from an empty map, so keys set by the row before cannot fill a gap.
        slot.Clear();
        for (short nKey : c.keys)
            slot.Set(nKey, &Twice);
        // With keys 4 and 5 set, 4 is satisfied and 5 is not a named key, so "three" remains and
        // the text is "zz test slot map: three". Several missing keys are joined with a comma, and
        // with none missing the seam leaves the list.
        EXPECT_EQ(StateOf("zz test slot map"), c.bInstalled) << c.keys.size();
        EXPECT_EQ(LeftWithDefault("zz test slot map"), c.left) << c.keys.size();
    }
}

TEST(SeamSlotTest, AKeyedSlotAnswersEachKeyWithItsOwnValue)
{
    CSeamSlotMap<short, int (*)(int)> slot("zz test slot map values", "tests/i", {{3, "three"}, {4, "four"}});
    EXPECT_EQ(slot.Get(3), nullptr);
    slot.Set(3, &Twice);
    slot.Set(4, &Thrice);
    // Different functions under the two keys show that they do not share one value: 1 gives 2
    // through Twice and 3 through Thrice.
    EXPECT_EQ(slot.Get(3)(1), 2);
    EXPECT_EQ(slot.Get(4)(1), 3);
    EXPECT_EQ(slot.Get(5), nullptr);
    EXPECT_TRUE(StateOf("zz test slot map values"));
    // Setting nothing removes the key: the seam misses it again.
    slot.Set(3, nullptr);
    EXPECT_EQ(slot.Get(3), nullptr);
    EXPECT_EQ(slot.MissingKeys(), std::vector<std::string>{"three"});
    slot.Clear();
    EXPECT_EQ(slot.Get(4), nullptr);
    EXPECT_TRUE(slot.IsEmpty());
    EXPECT_FALSE(StateOf("zz test slot map values"));
}

struct SHooks {
    std::function<void()> onOpen;
    std::function<void()> onClose;
};

TEST(SeamsTest, ARecordOfHooksNamesEachMemberLeftEmpty)
{
    SHooks hooks;
    // The hooks are captured by reference, so assignments made later are seen at the next query.
    // They are declared before the seam and so outlive it. FMissingParts supplies a list of absent
    // parts instead of a yes or no, and the seam is installed when that list is empty.
    CSeam seam("zz test seam record", "tests/j", CSeam::FMissingParts([&hooks] {
                   return MissingSeamParts({{"onOpen", static_cast<bool>(hooks.onOpen)},
                                            {"onClose", static_cast<bool>(hooks.onClose)}});
               }));
    // (open set, close set, installed, what the test names)
    const struct {
        bool bOpen;
        bool bClose;
        bool bInstalled;
        std::vector<std::string> left;
    } kCases[] = {
        {false, false, false, {"zz test seam record: onOpen, onClose"}},
        {true, false, false, {"zz test seam record: onClose"}},
        {false, true, false, {"zz test seam record: onOpen"}},
        {true, true, true, {}},
    };
    for (const auto& c : kCases) {
        // Both hooks are assigned in every row, nullptr included, so none is left over from the
        // row before.
        hooks.onOpen = c.bOpen ? std::function<void()>([] {}) : nullptr;
        hooks.onClose = c.bClose ? std::function<void()>([] {}) : nullptr;
        EXPECT_EQ(seam.IsInstalled(), c.bInstalled);
        EXPECT_EQ(StateOf("zz test seam record"), c.bInstalled);
        EXPECT_EQ(LeftWithDefault("zz test seam record"), c.left);
    }
    // A seam without parts names itself alone.
    CSeam plain("zz test seam record plain", "tests/j", [] { return false; });
    // This seam is created only after the loop because its name begins with the record's name, and
    // the prefix search there would have found it too.
    EXPECT_EQ(LeftWithDefault("zz test seam record plain"), std::vector<std::string>{"zz test seam record plain"});
}

} // namespace
