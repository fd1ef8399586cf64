// The slots' script choice and the script list's add, replace and remove
// with the slots that use the scripts.
#include <gtest/gtest.h>

#include "udr/UDRScriptListLogic.h"

namespace {

// The two references point into the state of the same object. The state must stay the first
// member, since members are initialised in the order of declaration, and a copied fixture would
// still refer to the original's state.
struct SFixture {
    SUDRGasAdsState state{kUDRMaxScripts};
    CUDRScripts& scripts = *state.scripts;
    UDRConfigs& configs = state.configs;
};

TEST(UDRScriptListLogic, ReplaceKeepsTheNameMovesToTheEndAndRepointsTheSlots)
{
    SFixture f;
    const auto a = AddUDRScript(f.scripts, CStr(u"a"), CStr(u"1"));
    const auto b = AddUDRScript(f.scripts, CStr(u"b"), CStr(u"2"));
    f.configs[0]->enabled = 1;
    f.configs[0]->scriptId = a;
    f.configs[3]->enabled = 1;
    f.configs[3]->scriptId = a;
    f.configs[1]->enabled = 1;
    f.configs[1]->scriptId = b;
    // Ids 1 and 2 are taken, so the replacement gets 3. It is a new entry at the end of the list,
    // and the slots that used the old id are moved to the new one while slot 1 keeps its own.
    const auto c = ReplaceUDRScript(f.scripts, f.configs, a, CStr(u"new text"));
    EXPECT_EQ(c, 3);
    ASSERT_EQ(f.scripts.GetCount(), 2);
    EXPECT_EQ(f.scripts.GetEntries()[1].id, c);
    EXPECT_EQ(f.scripts.GetName(c), CStr(u"a"));
    EXPECT_EQ(f.scripts.GetText(c), CStr(u"new text"));
    EXPECT_EQ(f.configs[0]->scriptId, c);
    EXPECT_EQ(f.configs[3]->scriptId, c);
    EXPECT_EQ(f.configs[1]->scriptId, b);
    // The old id is gone after the replacement, so replacing it again finds nothing and returns 0.
    EXPECT_EQ(ReplaceUDRScript(f.scripts, f.configs, a, CStr(u"x")), 0);
}

// Removing a script must clear the slots that use it, or they would stay enabled with an id that
// names nothing. A second removal answers false.
TEST(UDRScriptListLogic, RemovingAScriptOfTwoSlotsDisablesBoth)
{
    SFixture f;
    const auto a = AddUDRScript(f.scripts, CStr(u"a"), CStr(u"1"));
    for (int i : {1, 4}) {
        f.configs[i]->enabled = 1;
        f.configs[i]->scriptId = a;
    }
    EXPECT_TRUE(RemoveUDRScript(f.scripts, f.configs, a));
    for (int i : {1, 4}) {
        EXPECT_EQ(f.configs[i]->enabled, 0);
        EXPECT_EQ(f.configs[i]->scriptId, 0);
    }
    EXPECT_FALSE(RemoveUDRScript(f.scripts, f.configs, a));
}

TEST(UDRScriptListLogic, ChoicesAndTheConsistencyRule)
{
    SFixture f;
    const auto a = AddUDRScript(f.scripts, CStr(u"first"), CStr(u"1"));
    const auto b = AddUDRScript(f.scripts, CStr(u"second"), CStr(u"2"));
    SUDRConfig& slot = *f.configs[2];
    slot.enabled = 1;
    slot.scriptId = b;
    int selected = -1;
    // The list starts with the "no script" entry of id 0, followed by the scripts in their order.
    // The script b is therefore at index 2, which is reported as selected.
    auto choices = GetUDRScriptChoices(slot, f.scripts, selected);
    ASSERT_EQ(choices.size(), 3u);
    EXPECT_EQ(choices[0].text, CStr(5351));
    EXPECT_EQ(choices[0].id, 0);
    EXPECT_EQ(choices[1].id, a);
    EXPECT_EQ(selected, 2);
    // "No script" disables the slot.
    EXPECT_TRUE(ApplyUDRScriptChoice(slot, choices, 0));
    EXPECT_EQ(slot.enabled, 0);
    EXPECT_EQ(slot.scriptId, 0);
    EXPECT_TRUE(ApplyUDRScriptChoice(slot, choices, 1));
    EXPECT_EQ(slot.enabled, 1);
    EXPECT_EQ(slot.scriptId, a);
    // The return value tells whether the slot changed; choosing the script it already has changes
    // nothing.
    EXPECT_FALSE(ApplyUDRScriptChoice(slot, choices, 1));
    // Enabled with a stored id that names no script, or disabled with one.
    const struct {
        std::int32_t enabled, id;
    } cases[] = {{1, 99}, {0, a}};
    for (const auto& c : cases) {
        slot.enabled = c.enabled;
        slot.scriptId = c.id;
        // Asking for the choices also puts the slot in order: enabled and script id must agree.
        // Enabled with the missing id 99 and disabled with the existing id a both end as disabled
        // with id 0, and "no script" is selected.
        choices = GetUDRScriptChoices(slot, f.scripts, selected);
        EXPECT_EQ(slot.enabled, 0);
        EXPECT_EQ(slot.scriptId, 0);
        EXPECT_EQ(selected, 0);
    }
}

} // namespace
