// The script editor's edits without its window: the indented, numbered
// lines, block starts inserted with their ends, deletion with the block
// partner, moves that never cross block boundaries, duplication, steps
// inserted from another script, and the types offered at a position.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "scripts/ScrAnlRecordSteps.h"
#include "scripts/ScrAnlScript.h"
#include "scripts/ScrAnlSteps.h"
#include "scripts/ScrInstrumentKind.h"
#include "scripts/ScrRecordData.h"
#include "scripts/ScrScriptEditing.h"
#include "scripts/ScrShowIf.h"
#include "scripts/ScrValveSteps.h"

namespace {

namespace E = NScrScriptEditing;

// Tests build scripts from cloned prototypes and edit them by step index. The index equal to the
// step count is the end line: a valid place to insert, but with no step to move or duplicate.
class ScrScriptEditingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The condition counts and the installed kind outlive a single test, so both are set up
        // afresh before each one. New relies on the kind being installed.
        ResetShowIfConditionCounts();
        InstallHaldenScriptKind();
    }
    void TearDown() override { ReleaseStepPrototypes(); }

    // The clone belongs to the caller, so a test may change its fields without touching the
    // prototype that later clones are made from.
    static std::unique_ptr<CScrAnlStep> New(WORD nType)
    {
        return std::unique_ptr<CScrAnlStep>(
            GetScriptInstrumentKind(CScrInstrumentKind::KIND_ANALYZER).GetStepPrototype(nType)->Clone());
    }
    static std::vector<std::string> Lines(const CScrAnlScript& script)
    {
        std::vector<std::string> lines;
        // The bound is <= on purpose: the end line is asked for too, so two steps give three
        // texts, the last of them empty.
        for (WORD i = 0; i <= script.GetStepCount(); ++i)
            lines.push_back(E::GetLineText(script, i).ToUtf8());
        return lines;
    }
    static std::vector<WORD> Types(const CScrAnlScript& script)
    {
        std::vector<WORD> types;
        for (WORD i = 0; i < script.GetStepCount(); ++i)
            types.push_back(script.GetStep(i)->GetTypeId());
        return types;
    }
    // The record set is not registered here. A test that depends on name clashes has to call
    // RegisterRecordSet on the step itself, with the registry of the script that will own it.
    static std::unique_ptr<CScrAnlStep> Recording(const char16_t* name, std::vector<WORD> channels)
    {
        auto pStep = std::make_unique<CScrAnlRecordStart>();
        pStep->GetRecordData().SetNameAndSelection(CStr(name), channels);
        return pStep;
    }
};

TEST_F(ScrScriptEditingTest, ARepeatBlockIsInsertedWithItsEndAndIndentsItsSteps)
{
    CScrAnlScript script(CScrInstrumentKind::KIND_ANALYZER);
    // One insertion gives two steps, because the block start brings its stop along.
    ASSERT_TRUE(E::InsertStep(script, New(CScrAnlStep::TYPE_REPEAT_START), 0));
    ASSERT_EQ(script.GetStepCount(), 2);
    // The names are read from the steps, so the expected lines check numbering and indentation but
    // do not depend on the wording.
    const std::string start = script.GetStep(0)->GetDisplayName().ToUtf8();
    const std::string stop = script.GetStep(1)->GetDisplayName().ToUtf8();
    EXPECT_EQ(Lines(script), (std::vector<std::string>{"  1  " + start, "  2  " + stop, ""}));
    EXPECT_TRUE(E::IsBlockLine(script, 0));
    EXPECT_TRUE(E::IsBlockLine(script, 1));
    EXPECT_FALSE(E::IsBlockLine(script, 2));
    // A wait between them stands one level further in.
    ASSERT_TRUE(E::InsertStep(script, New(CScrAnlStep::TYPE_WAIT), 1));
    const std::string wait = script.GetStep(1)->GetDisplayName().ToUtf8();
    EXPECT_EQ(Lines(script), (std::vector<std::string>{"  1  " + start, "  2    " + wait, "  3  " + stop, ""}));
    EXPECT_FALSE(E::IsBlockLine(script, 1));
}

TEST_F(ScrScriptEditingTest, DeletingABlockStepDeletesItsPartnerAndKeepsTheInnerSteps)
{
    struct SCase {
        WORD nDelete;
        std::vector<WORD> left;
        WORD nSelect;
        WORD nFirst;
    };
    const WORD R = CScrAnlStep::TYPE_REPEAT_START, RS = CScrAnlStep::TYPE_REPEAT_STOP, W = CScrAnlStep::TYPE_WAIT;
    // Positions refer to wait, start, wait, stop, wait. Deleting 3 also removes 1, so the wait
    // formerly at 4 is selected at 2. Deleting 1 also removes 3 and selects the inner wait, now at
    // 1. The last value is the lowest index that changed, which is the start's place in both
    // cases.
    const SCase cases[] = {
        {3, {W, W, W}, 2, 1},   // the repeat stop: its start goes too
        {1, {W, W, W}, 1, 1},   // the repeat start: its stop goes too
        {2, {W, R, RS, W}, 2, 2},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.nDelete);
        CScrAnlScript script(CScrInstrumentKind::KIND_ANALYZER);
        E::InsertStep(script, New(W), 0);
        E::InsertStep(script, New(R), 1);   // 1 start, 2 stop
        // Inserting at 2 takes the place of the stop and pushes it to 3, so the wait lands inside
        // the block and the next free place behind the block is 4.
        E::InsertStep(script, New(W), 2);   // inside
        E::InsertStep(script, New(W), 4);   // after
        ASSERT_EQ(Types(script), (std::vector<WORD>{W, R, W, RS, W}));
        // Both start at 0, a value no row expects, so a result that DeleteStep failed to set would
        // show.
        WORD nSelect = 0;
        WORD nFirst = 0;
        ASSERT_TRUE(E::DeleteStep(script, c.nDelete, nSelect, nFirst));
        EXPECT_EQ(Types(script), c.left);
        EXPECT_EQ(nSelect, c.nSelect);
        EXPECT_EQ(nFirst, c.nFirst);
    }
}

TEST_F(ScrScriptEditingTest, BlockBoundariesNeverCrossButOrdinaryStepsMoveAcrossThem)
{
    CScrAnlScript script(CScrInstrumentKind::KIND_ANALYZER);
    E::InsertStep(script, New(CScrAnlStep::TYPE_DO_IF_START), 0);
    // The do-if pair occupies 0 and 1, so 2 is the first place behind it; the recording fills 2
    // and 3 in the same way.
    E::InsertStep(script, Recording(u"Set", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 2);
    E::InsertStep(script, New(CScrAnlStep::TYPE_WAIT), 4);
    // do-if start, do-if stop, record start, record stop, wait
    ASSERT_EQ(script.GetStepCount(), 5);
    // The last argument is true for up and false for down. Letting this stop pass the record start
    // would leave two blocks that overlap without one containing the other.
    EXPECT_FALSE(E::CanMoveStep(script, 1, false));   // the do-if stop past the record start
    EXPECT_FALSE(E::MoveStep(script, 1, false));
    EXPECT_FALSE(E::CanMoveStep(script, 0, true));
    EXPECT_FALSE(E::CanMoveStep(script, 4, false));
    EXPECT_FALSE(E::CanMoveStep(script, 5, false));   // the end line
    // The wait moves up into the record block and on past its start.
    EXPECT_TRUE(E::MoveStep(script, 4, true));
    EXPECT_EQ(script.GetStep(3)->GetTypeId(), CScrAnlStep::TYPE_WAIT);
    EXPECT_TRUE(E::MoveStep(script, 3, true));
    EXPECT_TRUE(E::MoveStep(script, 2, true));
    EXPECT_EQ(script.GetStep(2)->GetTypeId(), CScrAnlStep::TYPE_DO_IF_STOP);
    EXPECT_EQ(script.GetStep(1)->GetTypeId(), CScrAnlStep::TYPE_WAIT);
    EXPECT_EQ(E::GetDepth(script, 1), 1);
}

TEST_F(ScrScriptEditingTest, DuplicatesOfOrdinaryStepsOnly)
{
    CScrAnlScript script(CScrInstrumentKind::KIND_ANALYZER);
    E::InsertStep(script, Recording(u"Set", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 0);
    // Index 0 is the record start and 1 its stop. A copy of either alone would have no partner, so
    // both are refused.
    EXPECT_FALSE(E::DuplicateStep(script, 0));
    EXPECT_FALSE(E::DuplicateStep(script, 1));
    auto pWait = New(CScrAnlStep::TYPE_WAIT);
    // Gives the wait a field value to compare, so the check covers the copied content and not just
    // the type.
    static_cast<CScrAnlWaitStep&>(*pWait).m_nKind = CScrAnlWaitStep::KIND_SECONDS;
    E::InsertStep(script, std::move(pWait), 2);
    E::InsertStep(script, New(CScrAnlStep::TYPE_COMMENT), 3);
    ASSERT_TRUE(E::DuplicateStep(script, 2));
    ASSERT_EQ(script.GetStepCount(), 5);
    // The copy stands above; the copied step is now at 3.
    EXPECT_NE(script.GetStep(2), script.GetStep(3));
    EXPECT_EQ(script.GetStep(2)->GetTypeId(), CScrAnlStep::TYPE_WAIT);
    EXPECT_EQ(static_cast<CScrAnlWaitStep*>(script.GetStep(2))->m_nKind, CScrAnlWaitStep::KIND_SECONDS);
    EXPECT_EQ(script.GetStep(4)->GetTypeId(), CScrAnlStep::TYPE_COMMENT);
    EXPECT_FALSE(E::DuplicateStep(script, 5));
}

TEST_F(ScrScriptEditingTest, StepsFromAnotherScriptGoOutsideBlocksAndWithoutRecordSetClashes)
{
    CScrAnlScript source(CScrInstrumentKind::KIND_ANALYZER);
    E::InsertStep(source, New(CScrAnlStep::TYPE_WAIT), 0);
    auto pSourceRecording = Recording(u"Pressures", {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // Registration has to come before the move into InsertStep, after which the pointer is null.
    pSourceRecording->RegisterRecordSet(source.GetRecordDataRegistry());
    E::InsertStep(source, std::move(pSourceRecording), 1);

    CScrAnlScript script(CScrInstrumentKind::KIND_ANALYZER);
    E::InsertStep(script, New(CScrAnlStep::TYPE_REPEAT_START), 0);
    CStr clash;
    WORD nInserted = 0;
    // Position 1 lies between the repeat start and its stop. The refusal must come before anything
    // is inserted, so the count stays at 2.
    EXPECT_EQ(E::InsertScript(script, source, 1, clash, nInserted), E::INSIDE_BLOCK);
    EXPECT_EQ(script.GetStepCount(), 2);

    // The same name as in the source, but with other channels selected.
    auto pOwn = Recording(u"Pressures", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
    pOwn->RegisterRecordSet(script.GetRecordDataRegistry());
    E::InsertStep(script, std::move(pOwn), 2);
    // Position 4 is the end line, outside both blocks, so the name is the only thing left to
    // object to. The clash comes back in the text, and the wait that precedes the recording in the
    // source must not slip in.
    EXPECT_EQ(E::InsertScript(script, source, 4, clash, nInserted), E::RECORD_SET_CLASH);
    EXPECT_EQ(clash.ToUtf8(), "Pressures");
    EXPECT_EQ(script.GetStepCount(), 4);
    EXPECT_EQ(nInserted, 0);

    CScrAnlScript plain(CScrInstrumentKind::KIND_ANALYZER);
    E::InsertStep(plain, New(CScrAnlStep::TYPE_COMMENT), 0);
    EXPECT_EQ(E::InsertScript(plain, source, 0, clash, nInserted), E::INSERTED);
    // The source was built with two insertions but holds three steps, because the recording
    // brought its stop. They go in ahead of the comment, which moves from 0 to 3.
    EXPECT_EQ(nInserted, 3);
    EXPECT_EQ(Types(plain), (std::vector<WORD>{CScrAnlStep::TYPE_WAIT, CScrAnlStep::TYPE_RECORD_START,
                                              CScrAnlStep::TYPE_RECORD_STOP, CScrAnlStep::TYPE_COMMENT}));
}

TEST_F(ScrScriptEditingTest, TheChooserOffersNoEndStepAndSortsByName)
{
    CScrAnlScript script(CScrInstrumentKind::KIND_ANALYZER);
    const std::vector<WORD> types = E::GetOfferedTypes(script, 0);
    ASSERT_FALSE(types.empty());
    const CScrInstrumentKind& kind = GetScriptInstrumentKind(CScrInstrumentKind::KIND_ANALYZER);
    for (std::size_t i = 0; i < types.size(); ++i) {
        // Block ends are not offered, because inserting a start already supplies its end.
        EXPECT_FALSE(kind.GetStepPrototype(types[i])->IsBlockEnd()) << types[i];
        if (i > 0) {
            // Comparing neighbours is enough to prove the whole list sorted. Equal names are
            // allowed, and the comparison is by collation, not by character code.
            EXPECT_LE(kind.GetStepPrototype(types[i - 1])->GetTypeName().Collate(
                          kind.GetStepPrototype(types[i])->GetTypeName().ToU16String().c_str()),
                      0);
        }
    }
    // Looks for single types and not for a fixed list, so a newly added step type does not break
    // the test.
    EXPECT_NE(std::find(types.begin(), types.end(), WORD(CScrAnlStep::TYPE_SET_VALVES)), types.end());
    EXPECT_NE(std::find(types.begin(), types.end(), WORD(CScrAnlStep::TYPE_SELECT_VALVE)), types.end());
}

} // namespace
