// The valve steps: their stored records (today's and the older set-valves
// form), the records they compile to, their texts, the previous state the
// set-valves editor copies, and the valve mark of the select-valve prompt.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "instrument/ScrScriptHalden.h"
#include "scripts/ScrAnlSteps.h"
#include "scripts/ScrInstrumentKind.h"
#include "scripts/ScrTestBytes.h"
#include "scripts/ScrValveSteps.h"
#include "support/TestSupport.h"

namespace {

using scrtest::Bytes;
using scrtest::Hex;

// The factory's raw pointer goes straight into a unique_ptr, so the step is deleted even when an
// ASSERT leaves the test early. The test keeps no pointer to the configuration and asks the step
// for it with GetConfig().
std::unique_ptr<NScrSetValves::CStep> NewSetValves()
{
    return std::unique_ptr<NScrSetValves::CStep>(NScrSetValves::CreateSetValvesStep(new CScrAnlSetValvesConfig));
}

std::unique_ptr<NScrSelectValve::CStep> NewSelectValve()
{
    return std::unique_ptr<NScrSelectValve::CStep>(
        NScrSelectValve::CreateSelectValveStep(new CScrAnlSelectValveConfig));
}

// Checks on every use that GetSize() tells exactly the bytes that Write() puts out, so a change to
// the record must change both.
std::string StoredValveStep(CScrAnlStep& step)
{
    std::ostringstream os;
    EXPECT_NE(step.Write(os), 0);
    EXPECT_EQ(os.str().size(), step.GetSize());
    // The selector byte precedes the fuzz seed only; the returned string starts with the record's
    // own version byte. A step that is not a set-valves step counts as a select-valve step here.
    const char selector = step.GetTypeId() == CScrAnlStep::TYPE_SET_VALVES ? 1 : 2;
    halden::test::OfferFuzzSeed("script_run_step", std::string(1, selector) + os.str());
    return os.str();
}

// The one record a step compiles to: opcode and payload.
std::pair<std::int32_t, std::string> CompiledRecord(CScrAnlStep& step)
{
    CScrScriptHalden builder(CScrScriptBase::kOperationCapacity);
    // The valve steps compile without a record-set registry, so null is enough here.
    step.Compile(builder, 0, nullptr);
    // EXPECT rather than ASSERT, because gtest's fatal checks work only in functions returning
    // void.
    EXPECT_GE(builder.GetLength(), 8U);
    std::int32_t opcode = -1;
    std::int32_t length = 0;
    // The header is a four-byte opcode and a four-byte length; memcpy reads them without asking
    // for alignment.
    std::memcpy(&opcode, builder.GetBuffer(), 4);
    std::memcpy(&length, builder.GetBuffer() + 4, 4);
    // The length counts the payload alone. A set-valves record has 16 payload bytes, so the buffer
    // must hold 24; a second record behind it would break the equality.
    EXPECT_EQ(builder.GetLength(), DWORD(8 + length));
    return {opcode, std::string(reinterpret_cast<const char*>(builder.GetBuffer() + 8), std::size_t(length))};
}

// Builds the word by shifting, so the low byte comes first on any host: 0x0102 gives the bytes 02
// 01.
std::string U16Le(WORD value)
{
    std::string s(2, '\0');
    s[0] = char(value & 0xFF);
    s[1] = char(value >> 8);
    return s;
}

} // namespace

// Valve indexes count from 0 and names from 1. Index 16 is the last valve; an index outside 0 to
// 16 gives an empty name, not an error.
TEST(ScrValveSteps, HaldenValveNames)
{
    EXPECT_EQ(GetHaldenValveName(0).ToUtf8(), "1");
    EXPECT_EQ(GetHaldenValveName(3).ToUtf8(), "4");
    EXPECT_EQ(GetHaldenValveName(16).ToUtf8(), "17");
    EXPECT_TRUE(GetHaldenValveName(17).IsEmpty());
    EXPECT_TRUE(GetHaldenValveName(-1).IsEmpty());
}

TEST(ScrValveSteps, NewSetValvesStepStoresSeventeenUnchangedStatesAndTheExtraState)
{
    auto step = NewSetValves();
    EXPECT_EQ(step->GetTypeId(), CScrAnlStep::TYPE_SET_VALVES);
    const std::string bytes = StoredValveStep(*step);
    // One version byte, 17 valve words and the extra word: 1 + 34 + 2 = 37.
    ASSERT_EQ(bytes.size(), 37U);
    std::string expected = "02";
    for (int i = 0; i < 18; ++i)
        expected += "0200";
    EXPECT_EQ(Hex(bytes), expected);
    EXPECT_TRUE(step->GetDescription().IsEmpty());
    EXPECT_TRUE(step->CanInsertAt(0, nullptr, 0));
    EXPECT_FALSE(step->IsBlockStart());
    EXPECT_FALSE(step->IsBlockEnd());
}

// A valve in state 0 sets its bit in the close mask, one in state 1 its bit in the open mask, and
// state 2 sets neither. In the first case valve 0 is closed, giving 0x1, and valve 16 is opened,
// giving 1 << 16 = 0x10000.
TEST(ScrValveSteps, SetValvesCompilesCloseAndOpenMasksAndTheExtraCode)
{
    struct SCase {
        WORD valve0, valve16, extra;
        DWORD close, open, extraCode;
    };
    const SCase cases[] = {
        {0, 1, 2, 0x1, 0x10000, 2},
        {1, 0, 0, 0x10000, 0x1, 0},
        {2, 2, 1, 0, 0, 1},
        {2, 2, 3, 0, 0, 2},   // no extra item compiles like unchanged
        {0, 0, 2, 0x10001, 0, 2},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.valve0 << " " << c.valve16 << " " << c.extra);
        // The fifteen valves not set below keep the default 2 and so add no bits to either mask.
        auto step = NewSetValves();
        step->m_State.valves[0] = c.valve0;
        step->m_State.valves[16] = c.valve16;
        step->m_State.extra = c.extra;
        const auto [opcode, payload] = CompiledRecord(*step);
        EXPECT_EQ(opcode, CScrScriptHalden::kSetValves);
        ASSERT_EQ(payload.size(), 16U);
        DWORD fields[4];
        std::memcpy(fields, payload.data(), 16);
        EXPECT_EQ(fields[0], c.close);
        EXPECT_EQ(fields[1], c.open);
        EXPECT_EQ(fields[2], 0U);
        EXPECT_EQ(fields[3], c.extraCode);
    }
}

TEST(ScrValveSteps, SetValvesReadsTheOlderRecordWithOpenAndCloseSwapped)
{
    // The older record is the version byte 1 and 17 valve words, 35 bytes in all, with no word for
    // the extra state.
    std::string v1 = "\x01";
    v1 += U16Le(0);   // closed in the old sense: open today
    v1 += U16Le(1);   // open in the old sense: closed today
    for (int i = 2; i < 17; ++i)
        v1 += U16Le(2);
    auto step = NewSetValves();
    // Moves the extra state off its default, so the check below proves that Read() itself sets it
    // to unchanged when the record has no word for it.
    step->m_State.extra = 0;
    std::istringstream is(v1);
    ASSERT_NE(step->Read(is), 0);
    EXPECT_EQ(step->m_State.valves[0], NScrSetValves::OPEN);
    EXPECT_EQ(step->m_State.valves[1], NScrSetValves::CLOSE);
    EXPECT_EQ(step->m_State.valves[2], NScrSetValves::UNCHANGED);
    EXPECT_EQ(step->m_State.extra, NScrSetValves::UNCHANGED);
    // Written back in today's form.
    const std::string bytes = StoredValveStep(*step);
    // Version 2, then 0100 for the open valve 0 and 0000 for the closed valve 1.
    EXPECT_EQ(Hex(bytes.substr(0, 5)), "0201000000");
    EXPECT_EQ(bytes.size(), 37U);
}

TEST(ScrValveSteps, SetValvesRecordRoundTripsAndAShortRecordFails)
{
    auto step = NewSetValves();
    // Cycles through the three states 0, 1 and 2, so that each one goes through the stream.
    for (int i = 0; i < 17; ++i)
        step->m_State.valves[std::size_t(i)] = WORD(i % 3);
    step->m_State.extra = 1;
    const std::string bytes = StoredValveStep(*step);
    auto copy = NewSetValves();
    std::istringstream is(bytes);
    ASSERT_NE(copy->Read(is), 0);
    EXPECT_EQ(copy->m_State.valves, step->m_State.valves);
    EXPECT_EQ(copy->m_State.extra, 1);
    // The cuts leave the version byte alone, then nine whole words and half of the tenth, then
    // everything but the last byte of the extra word.
    for (std::size_t cut : {std::size_t(1), std::size_t(20), bytes.size() - 1}) {
        auto shortStep = NewSetValves();
        std::istringstream shortIs(bytes.substr(0, cut));
        shortStep->Read(shortIs);
        EXPECT_TRUE(shortIs.fail()) << cut;
        // A failed read leaves the defaults.
        EXPECT_EQ(Hex(StoredValveStep(*shortStep)).substr(2, 8), "02000200") << cut;
    }
}

// Valves come in index order with the extra state last, each phrase ending in a period and a
// space, the last one too. Unchanged valves are left out.
TEST(ScrValveSteps, SetValvesDescriptionNamesEachChangedValve)
{
    auto step = NewSetValves();
    step->m_State.valves[0] = NScrSetValves::CLOSE;
    step->m_State.valves[16] = NScrSetValves::OPEN;
    step->m_State.extra = NScrSetValves::OPEN;
    EXPECT_EQ(step->GetDescription().ToUtf8(), "Close 1. Open 17. Open Evacuation. ");
    EXPECT_EQ(step->GetReportText().ToUtf8(), step->GetDescription().ToUtf8());
}

TEST(ScrValveSteps, ClonesShareTheConfigurationAndCopyTheState)
{
    auto step = NewSetValves();
    step->m_State.valves[5] = NScrSetValves::OPEN;
    std::unique_ptr<CScrAnlStep> copy(step->Clone());
    auto* pCopy = dynamic_cast<NScrSetValves::CStep*>(copy.get());
    ASSERT_NE(pCopy, nullptr);
    // Compares addresses: the clone must refer to the same configuration object, not to an equal
    // copy.
    EXPECT_EQ(&pCopy->GetConfig(), &step->GetConfig());
    EXPECT_EQ(pCopy->m_State.valves, step->m_State.valves);

    auto select = NewSelectValve();
    select->m_Data.flags[2] = 1;
    std::unique_ptr<CScrAnlStep> selectCopy(select->Clone());
    auto* pSelectCopy = dynamic_cast<NScrSelectValve::CStep*>(selectCopy.get());
    ASSERT_NE(pSelectCopy, nullptr);
    EXPECT_EQ(&pSelectCopy->GetConfig(), &select->GetConfig());
    EXPECT_EQ(pSelectCopy->m_Data.flags, select->m_Data.flags);
}

TEST(ScrValveSteps, PreviousStateComesFromTheNearestSetValvesStepOnly)
{
    auto first = NewSetValves();
    first->m_State.valves[4] = NScrSetValves::OPEN;
    auto second = NewSetValves();
    second->m_State.valves[4] = NScrSetValves::CLOSE;
    CScrAnlRepeatStart repeat;
    // The array only borrows the steps, so the one repeat step can stand in it twice.
    CScrAnlStep* steps[] = {first.get(), &repeat, second.get(), &repeat};
    const NScrSetValves::CConfig& config = first->GetConfig();
    // The first set-valves step of a script has none: its copy button is off.
    EXPECT_EQ(NScrSetValves::CStep::FindPreviousState(config, steps, 0), nullptr);
    EXPECT_EQ(NScrSetValves::CStep::FindPreviousState(config, nullptr, 3), nullptr);
    // The search looks at the steps before the given position and skips other types: from 2 it
    // passes the repeat at 1 and finds the step at 0. The set-valves step at 2 itself does not
    // count.
    auto previous = NScrSetValves::CStep::FindPreviousState(config, steps, 2);
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(previous->valves[4], NScrSetValves::OPEN);
    // Position 4 is the end of the array, as for a step about to be appended; the nearest
    // set-valves step is now the one at 2.
    previous = NScrSetValves::CStep::FindPreviousState(config, steps, 4);
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(previous->valves[4], NScrSetValves::CLOSE);
}

TEST(ScrValveSteps, SelectValveRecordAndDefaults)
{
    auto step = NewSelectValve();
    EXPECT_EQ(step->GetTypeId(), CScrAnlStep::TYPE_SELECT_VALVE);
    EXPECT_EQ(step->m_Data.prompt.ToUtf8(), "Select the valve for port #");
    step->m_Data.prompt = CStr(u"Pick");
    step->m_Data.flags[3] = 1;
    step->m_Data.flags[5] = 1;
    const std::string bytes = StoredValveStep(*step);
    CStr prompt(u"Pick");
    // Version byte, prompt record, 17 flag words (34 bytes) and the fixed word.
    EXPECT_EQ(bytes.size(), 1 + prompt.GetStreamSize() + 34 + 2);
    EXPECT_EQ(bytes[0], '\x01');
    std::string tail;
    for (int i = 0; i < 17; ++i)
        tail += U16Le(i == 3 || i == 5 ? 1 : 0);
    tail += U16Le(0);
    // Compared from the end, because the prompt in front of the flags varies in length.
    EXPECT_EQ(Hex(bytes.substr(bytes.size() - 36)), Hex(tail));
    auto copy = NewSelectValve();
    std::istringstream is(bytes);
    ASSERT_NE(copy->Read(is), 0);
    EXPECT_EQ(copy->m_Data.prompt.ToUtf8(), "Pick");
    EXPECT_EQ(copy->m_Data.flags, step->m_Data.flags);
    EXPECT_EQ(copy->GetValuePrompt(4).ToUtf8(), "Pick");
    EXPECT_EQ(copy->GetDescription().ToUtf8(), "Select a valve: Pick");
}

// Any fixed value other than 0 compiles to 1 in the first payload byte, so 7 gives the same byte
// as 1.
TEST(ScrValveSteps, SelectValveCompilesTheFixedFlag)
{
    for (WORD fixed : {WORD(0), WORD(1), WORD(7)}) {
        auto step = NewSelectValve();
        step->m_Data.fixed = fixed;
        const auto [opcode, payload] = CompiledRecord(*step);
        EXPECT_EQ(opcode, CScrScriptHalden::kSelectValve);
        ASSERT_EQ(payload.size(), 8U);
        EXPECT_EQ(BYTE(payload[0]), fixed != 0 ? 1 : 0);
    }
    auto fixedStep = NewSelectValve();
    fixedStep->m_Data.fixed = 1;
    EXPECT_EQ(fixedStep->GetDescription().ToUtf8(), "Select the fixed valve");
}

TEST(ScrValveSteps, ValueOfThePromptNamesTheValveInTheSampleText)
{
    CScrAnlSelectValveConfig config;
    std::vector<WORD> flags(17, 0);
    EXPECT_EQ(NScrSelectValve::FirstAllowedPosition(flags), -1);
    flags[3] = 1;
    flags[5] = 1;
    EXPECT_EQ(NScrSelectValve::FirstAllowedPosition(flags), 3);
    struct SCase {
        const char16_t* text;
        double value;
        const char* expected;
    };
    const SCase cases[] = {
        {u"port #", 3, "port 4"},
        {u"# and #", 16, "17 and 17"},
        {u"no mark", 5, "no mark"},
        {u"port #", 17, "port ???"},
        {u"port #", 2.6, "port 4"},
        {u"port #", -1, "port 1"},   // nothing chosen: the value -1 names valve index 0
    };
    for (const SCase& c : cases)
        EXPECT_EQ(NScrSelectValve::ReplaceValveMark(CStr(c.text), config, c.value).ToUtf8(), c.expected) << c.value;
}

TEST(ScrValveSteps, TheAnalyzerKindOffersBothValveSteps)
{
    InstallHaldenScriptKind();
    CScrInstrumentKind& kind = GetScriptInstrumentKind(CScrInstrumentKind::KIND_ANALYZER);
    ASSERT_NE(kind.GetStepPrototype(CScrAnlStep::TYPE_SET_VALVES), nullptr);
    ASSERT_NE(kind.GetStepPrototype(CScrAnlStep::TYPE_SELECT_VALVE), nullptr);
    EXPECT_EQ(kind.GetStepPrototype(CScrAnlStep::TYPE_SET_VALVES)->GetTypeName().ToUtf8(), "Set Valves");
    EXPECT_EQ(kind.GetStepPrototype(CScrAnlStep::TYPE_SELECT_VALVE)->GetTypeName().ToUtf8(), "Select Valve");
    // The kind descriptors outlive the test, so the prototypes installed above are released here.
    // Pointers from GetStepPrototype() must not be used after this.
    ReleaseStepPrototypes();
}
