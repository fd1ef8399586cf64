// The analyzer's script steps: their stored records (the current and every
// older version), the records they compile to, their texts, the do-if
// start's conditions, and the recording steps' shared record sets.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/BinaryIO.h"
#include "instrument/ScrScriptHalden.h"
#include "scripts/ScrAnlRecordSteps.h"
#include "scripts/ScrAnlScript.h"
#include "scripts/ScrAnlSteps.h"
#include "scripts/ScrInstrumentKind.h"
#include "scripts/ScrRecordData.h"
#include "scripts/ScrShowIf.h"
#include "scripts/ScrTestBytes.h"
#include "support/TestSupport.h"

namespace {

using scrtest::Bytes;
using scrtest::Hex;

// Turns the text into UTF-8 so that it compares with plain literals and prints readably on a
// failure.
std::string U(const CStr& text) { return text.ToUtf8(); }

// One compiled record taken apart. The payload is a string because it holds raw bytes, zeros
// included, and can be cut and compared easily.
struct SRecord {
    std::int32_t opcode;
    std::string payload;
};

// The compiled records of one step (first prompt number nPrompt).
std::vector<SRecord> Compiled(CScrAnlStep& step, WORD nPrompt = 0, CScrRecordDataRegistry* pRegistry = nullptr)
{
    // Compiles the step into a fresh builder and splits its buffer. A step that adds no record
    // gives an empty list, which the tests use to show that nothing was compiled.
    CScrScriptHalden builder(CScrScriptBase::kOperationCapacity);
    step.Compile(builder, nPrompt, pRegistry);
    std::vector<SRecord> records;
    const BYTE* p = builder.GetBuffer();
    // Each record is a 4-byte opcode, a 4-byte payload length and the payload. The length excludes
    // the 8 header bytes, so a record with an 8-byte payload moves the position on by 16.
    for (DWORD at = 0; at + 8 <= builder.GetLength();) {
        std::int32_t opcode = 0;
        std::int32_t length = 0;
        // Copied rather than read through a cast pointer, as a record need not start at an address
        // aligned for an int32.
        std::memcpy(&opcode, p + at, 4);
        std::memcpy(&length, p + at + 4, 4);
        records.push_back({opcode, std::string(reinterpret_cast<const char*>(p + at + 8), std::size_t(length))});
        at += 8 + DWORD(length);
    }
    return records;
}

// The caller must make sure that four bytes exist at the offset; the tests assert the payload size
// first.
std::int32_t I32At(const std::string& payload, std::size_t at)
{
    std::int32_t value = 0;
    std::memcpy(&value, payload.data() + at, 4);
    return value;
}

float FloatAt(const std::string& payload, std::size_t at)
{
    float value = 0;
    std::memcpy(&value, payload.data() + at, 4);
    return value;
}

// Writes the step and also checks that GetSize foretells the exact number of bytes, so every test
// that stores a step covers both. The checks are EXPECT because ASSERT cannot be used in a
// function that returns a value.
std::string Stored(CScrAnlStep& step)
{
    std::ostringstream os;
    EXPECT_NE(step.Write(os), 0);
    EXPECT_EQ(os.str().size(), step.GetSize());
    return os.str();
}

// Gives back the result of Read, where 0 means the record was refused. Bytes left over after the
// record are not noticed here.
WORD ReadInto(CScrAnlStep& step, const std::string& bytes)
{
    std::istringstream is(bytes);
    return step.Read(is);
}

// Low byte first, as in the stored records. The brace form builds the string from two characters,
// so a zero byte is kept.
std::string U16(WORD value) { return std::string{char(value & 0xFF), char(value >> 8)}; }

std::string F64(double value)
{
    std::string bytes(8, '\0');
    std::memcpy(bytes.data(), &value, 8);
    return bytes;
}

// A fixed field as the older versions stored it: the text, then zeros up to n bytes. The text must
// not be longer than n.
std::string Narrow(const char* text, std::size_t n)
{
    std::string field(n, '\0');
    std::memcpy(field.data(), text, std::strlen(text));
    return field;
}

// Sets up the analyzer's script kind anew for each test. The condition counts and the step
// prototypes outlive a single test, so they are reset before and released after, and no test
// depends on which one ran earlier.
class ScriptsTestSteps : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetShowIfConditionCounts();
        InstallHaldenScriptKind();
    }
    void TearDown() override { ReleaseStepPrototypes(); }
};

// ---- wait ------------------------------------------------------------------------------------------------

TEST_F(ScriptsTestSteps, WaitCompilesByKind)
{
    struct SCase {
        WORD kind;
        double value;   // the time of the kind (seconds, minutes)
        std::int32_t opcode;
        std::int32_t ms;
    };
    // Minutes are multiplied by 60000 and seconds by 1000. 35791.39 min gives 2147483400, just
    // under the int32 limit of 2147483647, while 99999.99 min would give 5999999400 and is held at
    // the limit.
    const SCase cases[] = {
        {CScrAnlWaitStep::KIND_MINUTES, 1.0, 0, 60000},
        {CScrAnlWaitStep::KIND_SECONDS, 0.01, 0, 10},
        {CScrAnlWaitStep::KIND_SECONDS, 1.0005, 0, 1000},
        // Beyond the int32 milliseconds: the longest wait, not a negative one.
        {CScrAnlWaitStep::KIND_MINUTES, 99999.99, 0, std::numeric_limits<std::int32_t>::max()},
        {CScrAnlWaitStep::KIND_MINUTES, 35791.39, 0, 2147483400},
    };
    for (const SCase& c : cases) {
        CScrAnlWaitStep step;
        step.m_nKind = c.kind;
        (c.kind == CScrAnlWaitStep::KIND_MINUTES ? step.m_Minutes : step.m_Seconds) = DScrTime(c.value);
        const std::vector<SRecord> records = Compiled(step);
        ASSERT_EQ(records.size(), 1U) << c.value;
        EXPECT_EQ(records[0].opcode, c.opcode);
        ASSERT_EQ(records[0].payload.size(), 8U);
        EXPECT_EQ(I32At(records[0].payload, 0), c.ms) << c.value;
    }

    // Slope with time on the 10 mmHg transducer.
    CScrAnlWaitStep slope;
    // The payload holds the slope as a float at 0, the time in milliseconds at 4, the time flag at
    // 10 and the transducer at 11. 2.0 min becomes 120000.
    slope.m_nKind = CScrAnlWaitStep::KIND_SLOPE_TIME;
    slope.m_nTransducer = 1;
    slope.m_Slope = DScrHaldenSlope(0.5);
    slope.m_SlopeTime = DScrTime(2.0);
    std::vector<SRecord> records = Compiled(slope);
    ASSERT_EQ(records.size(), 1U);
    EXPECT_EQ(records[0].opcode, 3);
    ASSERT_EQ(records[0].payload.size(), 16U);
    EXPECT_EQ(FloatAt(records[0].payload, 0), 0.5f);
    EXPECT_EQ(I32At(records[0].payload, 4), 120000);
    EXPECT_EQ(records[0].payload[10], 1);   // time flag
    EXPECT_EQ(records[0].payload[11], 1);   // transducer

    // Pressure without time: time 0, flag 0.
    CScrAnlWaitStep pressure;
    // The same layout under another opcode. The transducer is left at its default, 0.
    pressure.m_nKind = CScrAnlWaitStep::KIND_PRESSURE;
    pressure.m_Pressure = DScrHaldenWaitPressure(500.0);
    records = Compiled(pressure);
    ASSERT_EQ(records.size(), 1U);
    EXPECT_EQ(records[0].opcode, 2);
    EXPECT_EQ(FloatAt(records[0].payload, 0), 500.0f);
    EXPECT_EQ(I32At(records[0].payload, 4), 0);
    EXPECT_EQ(records[0].payload[10], 0);
    EXPECT_EQ(records[0].payload[11], 0);

    // Another kind compiles to nothing.
    CScrAnlWaitStep odd;
    // 7 is one past the last kind. Such a step must add no record, rather than one the unit would
    // misread, and its name is empty.
    odd.m_nKind = 7;
    EXPECT_TRUE(Compiled(odd).empty());
    EXPECT_EQ(U(odd.GetDisplayName()), "");
}

// Prompts are numbered over the whole script, and every step here owns one whether it shows it or
// not. The comment takes 0 and the default wait takes 1, so the operator wait gets 2, and the
// compiled number must find the same text through GetPromptText.
TEST_F(ScriptsTestSteps, OperatorWaitCarriesItsScriptWidePromptNumber)
{
    CScrAnlScript script(CScrInstrumentKind::KIND_ANALYZER);
    script.InsertStep(std::make_unique<CScrAnlCommentStep>(), 0);
    script.InsertStep(std::make_unique<CScrAnlWaitStep>(), 1);
    auto operatorWait = std::make_unique<CScrAnlWaitStep>();
    operatorWait->m_nKind = CScrAnlWaitStep::KIND_OPERATOR;
    operatorWait->m_Prompt = CStr(u"Fill the dewar");
    script.InsertStep(std::move(operatorWait), 2);
    CScrScriptHalden builder(CScrScriptBase::kOperationCapacity);
    script.Compile(builder);
    // The last record: opcode 1, byte 0 in slot 0, the prompt number in slot 1.
    const BYTE* p = builder.GetBuffer();
    const DWORD nLength = builder.GetLength();
    // The last record is 24 bytes: an 8-byte header and two 8-byte slots. Counted from the end,
    // the opcode is at 24, slot 0 at 16 and slot 1 at 8.
    ASSERT_GE(nLength, 24U);
    std::int32_t opcode = 0;
    std::memcpy(&opcode, p + nLength - 24, 4);
    EXPECT_EQ(opcode, 1);
    EXPECT_EQ(p[nLength - 16], 0);
    std::int16_t prompt = 0;
    std::memcpy(&prompt, p + nLength - 8, 2);
    EXPECT_EQ(prompt, 2);
    EXPECT_EQ(U(script.GetPromptText(0)), "REM ");
    EXPECT_EQ(U(script.GetPromptText(1)), "Prompt");
    EXPECT_EQ(U(script.GetPromptText(2)), "Fill the dewar");
    halden::test::OfferFuzzSeed("steps-waits", Stored(*script.GetStep(2)));
}

// Checks the current layout, the older one with its fixed prompt field, and what a record that
// ends too early leaves behind.
TEST_F(ScriptsTestSteps, WaitRecordAndItsFirstVersion)
{
    CScrAnlWaitStep step;
    // Version byte, kind, six doubles, transducer, slope and prompt. Only the prompt varies in
    // length.
    EXPECT_EQ(step.GetSize(), 1U + 2U + 48U + 2U + 8U + CStr(u"Prompt").GetStreamSize());
    const std::string bytes = Stored(step);
    EXPECT_EQ(Hex(bytes.substr(0, 3)), "020000");
    CScrAnlWaitStep back;
    // A value different from the stored one, so the check below proves that the kind came from the
    // record and not from the constructor.
    back.m_nKind = 5;
    ASSERT_NE(ReadInto(back, bytes), 0);
    EXPECT_EQ(back.m_nKind, 0);
    EXPECT_EQ(U(back.m_Prompt), "Prompt");

    // Version 1: the prompt a field of 128 narrow characters.
    std::string v1 = "\x01" + U16(CScrAnlWaitStep::KIND_SECONDS);
    // The seconds come first and the timed pressure last, so the distinct values show whether a
    // field was read into the wrong place.
    for (double value : {2.5, 3.0, 4.0, 5.0, 600.0, 700.0})
        v1 += F64(value);
    v1 += U16(1) + F64(0.25) + Narrow("Prompt", 128);
    CScrAnlWaitStep old;
    ASSERT_NE(ReadInto(old, v1), 0);
    // The step keeps the version of the record it was read from.
    EXPECT_EQ(old.GetVersion(), 1);
    EXPECT_EQ(old.m_nKind, CScrAnlWaitStep::KIND_SECONDS);
    EXPECT_EQ(old.m_Seconds.GetValue(), 2.5);
    EXPECT_EQ(old.m_TimedPressure.GetValue(), 700.0);
    EXPECT_EQ(old.m_nTransducer, 1);
    EXPECT_EQ(old.m_Slope.GetValue(), 0.25);
    EXPECT_EQ(U(old.m_Prompt), "Prompt");
    double seconds = 0;
    EXPECT_TRUE(old.GetWaitSeconds(seconds));
    EXPECT_EQ(seconds, 2.5);
    // The two getters answer only for their own kind: a wait in seconds gives no minutes.
    EXPECT_FALSE(old.GetWaitMinutes(seconds));
    // A cut record restores the defaults.
    CScrAnlWaitStep cut;
    cut.m_nKind = 4;
    // The slope covers bytes 53 to 60, so a cut at 60 bytes ends one byte inside it. The kind was
    // already read as seconds by then, and must still go back to 0 instead of leaving a half-read
    // step.
    EXPECT_EQ(ReadInto(cut, v1.substr(0, 60)), 0);
    EXPECT_EQ(cut.m_nKind, 0);
    halden::test::OfferFuzzSeed("steps-wait-v1", v1);
}

TEST_F(ScriptsTestSteps, WaitTextsByKind)
{
    struct SCase {
        WORD kind;
        const char* text;
    };
    const SCase cases[] = {
        {0, "Wait 3.00 min"},
        {1, "Wait 2.00 s"},
        {2, "Wait for the operator: Check the trap"},
        {3, "Wait for 500.000000 mmHg on the 10 mmHg Transducer"},
        {4, "Wait on the 10 mmHg Transducer for a slope below 0.500000 mmHg/min"},
        {5, "Wait for 600.000000 mmHg on the 10 mmHg Transducer, time limited"},
        {6, "Wait on the 10 mmHg Transducer 4.00 min for a slope below 0.500000 mmHg/min"},
    };
    // All fields are filled once with distinct values and only the kind changes. Each text must
    // therefore pick its own fields, such as 500 for kind 3 and 600 for kind 5.
    CScrAnlWaitStep step;
    step.m_Minutes = DScrTime(3.0);
    step.m_Seconds = DScrTime(2.0);
    step.m_Prompt = CStr(u"Check the trap");
    step.m_Pressure = DScrHaldenWaitPressure(500.0);
    step.m_TimedPressure = DScrHaldenWaitPressure(600.0);
    step.m_SlopeTime = DScrTime(4.0);
    step.m_Slope = DScrHaldenSlope(0.5);
    step.m_nTransducer = 1;
    for (const SCase& c : cases) {
        step.m_nKind = c.kind;
        EXPECT_EQ(U(step.GetDisplayName()), c.text) << c.kind;
        EXPECT_EQ(U(step.GetDescription()), c.text) << c.kind;
        EXPECT_EQ(U(step.GetReportText()), c.text) << c.kind;
    }
    // Only transducers 0 and 1 have names; another number gives an empty text.
    EXPECT_EQ(U(CScrAnlWaitStep::TransducerName(0)), "1000 mmHg Transducer");
    EXPECT_EQ(U(CScrAnlWaitStep::TransducerName(2)), "");
    // The kind is 6 after the loop, yet the step still owns one prompt. The count must not depend
    // on the kind, or the prompt numbers of later steps would shift when a kind is changed.
    EXPECT_EQ(step.GetPromptCount(), 1);
    EXPECT_EQ(U(step.GetPromptText(0)), "Check the trap");
    EXPECT_EQ(U(step.GetPromptText(1)), "");
    // The editor's check of the int32 milliseconds.
    EXPECT_TRUE(step.TimesFit());
    // 35791.40 min is 2147484000 ms, just over the int32 limit, whereas 35791.39 still fits.
    step.m_SlopeTime = DScrTime(35791.40);
    EXPECT_FALSE(step.TimesFit());
}

// ---- comment, servo, elevator ---------------------------------------------------------------------------

TEST_F(ScriptsTestSteps, CommentServoAndElevator)
{
    CScrAnlCommentStep comment;
    EXPECT_EQ(U(comment.m_Text), "REM ");
    // A comment sends nothing to the unit but does take a prompt number, which the script-wide
    // numbering has to count.
    EXPECT_TRUE(Compiled(comment).empty());
    EXPECT_EQ(comment.GetPromptCount(), 1);
    EXPECT_EQ(U(comment.GetDisplayName()), "REM ");
    CScrAnlCommentStep oldComment;
    // The older record held the text in a fixed field of 64 bytes.
    ASSERT_NE(ReadInto(oldComment, "\x01" + Narrow("Evacuate first", 64)), 0);
    EXPECT_EQ(U(oldComment.m_Text), "Evacuate first");
    // A step read from version 1 is written back as version 2. The rest is compared with itself,
    // so this line decides the version byte alone.
    EXPECT_EQ(Hex(Stored(oldComment)), "02" + Hex(Stored(oldComment)).substr(2));

    CScrAnlSetServoStep servo;
    // One version byte, two 16-bit values and one double.
    EXPECT_EQ(Stored(servo).size(), 13U);
    EXPECT_EQ(Hex(Stored(servo)), "01" "0100" "0000" + Hex(F64(760.0)));
    // The payload has three 8-byte slots: the open flag at 0, the mode at 8 and the target as a
    // float at 16. Mode and target are sent for a closed servo too, though its description leaves
    // them out.
    servo.m_nOpen = 0;
    servo.m_nMode = 1;
    servo.m_Target = DScrServoTarget(500.0);
    std::vector<SRecord> records = Compiled(servo);
    ASSERT_EQ(records.size(), 1U);
    EXPECT_EQ(records[0].opcode, 4);
    ASSERT_EQ(records[0].payload.size(), 24U);
    EXPECT_EQ(records[0].payload[0], 0);
    EXPECT_EQ(records[0].payload[8], 1);
    EXPECT_EQ(FloatAt(records[0].payload, 16), 500.0f);
    EXPECT_EQ(U(servo.GetDescription()), "Servo Close");
    EXPECT_EQ(U(servo.GetReportText()), "Set Servo: Servo Close");
    servo.m_nOpen = 3;
    servo.m_nMode = 0;
    // The stored 3 goes out as 1: the record carries a flag, not the stored number.
    EXPECT_EQ(Compiled(servo)[0].payload[0], 1);
    // Searching backwards from position 0 can match only at the start, so this checks the
    // beginning of the text and leaves the rest open.
    EXPECT_EQ(U(servo.GetDescription()).rfind("Servo Open: Dose to 500.0 ", 0), 0U) << U(servo.GetDescription());

    CScrAnlMoveElevatorStep elevator;
    // Version 2, action 2, wait flag 1. The compiled record carries the last two as single bytes.
    EXPECT_EQ(Hex(Stored(elevator)), "0202000100");
    records = Compiled(elevator);
    ASSERT_EQ(records.size(), 1U);
    EXPECT_EQ(records[0].opcode, 5);
    EXPECT_EQ(Hex(records[0].payload), "0201000000000000");
    EXPECT_EQ(U(elevator.GetDescription()), "Elevator Stop.\nWait until done.");
    // The report text is one line, so the line break of the description becomes three spaces.
    EXPECT_EQ(U(elevator.GetReportText()), "Move Elevator: Elevator Stop.   Wait until done.");
    CScrAnlMoveElevatorStep oldElevator;
    // Version 1 has the same five bytes. Both values are 0 here, unlike the defaults 2 and 1, so
    // the checks show that they were read.
    ASSERT_NE(ReadInto(oldElevator, Bytes("0100000000")), 0);
    EXPECT_EQ(oldElevator.m_nAction, 0);
    EXPECT_EQ(oldElevator.m_nWaitUntilDone, 0);
    EXPECT_EQ(U(oldElevator.GetDescription()), "Elevator Lower.");
}

// ---- blocks ----------------------------------------------------------------------------------------------

TEST_F(ScriptsTestSteps, RepeatAndDoIfBlocks)
{
    CScrAnlRepeatStart repeat;
    // Version 1 and a count of 1; the compiled record starts with the same count.
    EXPECT_EQ(Hex(Stored(repeat)), "010100");
    std::vector<SRecord> records = Compiled(repeat);
    ASSERT_EQ(records.size(), 1U);
    EXPECT_EQ(records[0].opcode, 0x7FF2);
    EXPECT_EQ(Hex(records[0].payload), "0100000000000000");
    EXPECT_EQ(U(repeat.GetDisplayName()), "Repeat 1 times");
    // CreateEndStep returns a new step that the caller owns, hence the unique_ptr. The end's type
    // has to match its start.
    std::unique_ptr<CScrAnlStep> repeatEnd(repeat.CreateEndStep());
    ASSERT_NE(repeatEnd, nullptr);
    EXPECT_EQ(repeatEnd->GetTypeId(), CScrAnlStep::TYPE_REPEAT_STOP);

    CScrAnlDoIfStartHx doIf;
    EXPECT_EQ(GetShowIfConditionCount(CScrInstrumentKind::KIND_ANALYZER), 1);
    EXPECT_EQ(U(doIf.GetDisplayName()), "Always Do");
    EXPECT_EQ(U(doIf.GetDescription()), "Always Do");
    // The step's version, the version of the conditions inside it, the always flag and the state
    // of condition 0. A further condition would make the record longer.
    EXPECT_EQ(Hex(Stored(doIf)), "02" "01" "0100" "0200");
    EXPECT_EQ(doIf.GetSize(), 6U);
    records = Compiled(doIf);
    ASSERT_EQ(records.size(), 1U);
    EXPECT_EQ(records[0].opcode, 0x7FF6);
    // The state of condition 0 sits at offset 8, after eight zero bytes, and is 2 by default.
    EXPECT_EQ(Hex(records[0].payload), "0000000000000000" "02000000" "00000000");

    // The always flag must be cleared before the state shows in the texts; while it is set they
    // read "Always Do".
    doIf.GetConditions().SetAlwaysFlag(0);
    doIf.GetConditions().SetState(0, CScrShowIfData::STATE_FAILS);
    // Only the part from the states on is compared; the failing state goes out as 1.
    EXPECT_EQ(Hex(Compiled(doIf)[0].payload.substr(8)), "0100000000000000");
    EXPECT_EQ(U(doIf.GetDescription()), "Do If - Analyzer ready:clear");
    EXPECT_EQ(U(doIf.GetReportText()), "Do If - Analyzer ready:clear");
    EXPECT_EQ(U(doIf.GetDisplayName()), "Do If Analyzer ready clear");
    std::unique_ptr<CScrAnlStep> copy(doIf.Clone());
    EXPECT_EQ(Stored(*copy), Stored(doIf));
    // The clone must carry its own conditions, reached here through the base class as a script
    // would do it.
    EXPECT_EQ(copy->GetShowIfConditions()->GetConditions().GetState(0), CScrShowIfData::STATE_FAILS);

    // The first records: always and condition 0 without an inner version.
    CScrAnlDoIfStartHx old;
    // Five bytes against the six of version 2, because the inner version is absent. Reading it as
    // if it were there would shift the flag and the state by one byte.
    ASSERT_NE(ReadInto(old, Bytes("01" "0000" "0100")), 0);
    EXPECT_FALSE(old.GetConditions().IsAlways());
    EXPECT_EQ(old.GetConditions().GetState(0), 1);
    halden::test::OfferFuzzSeed("steps-doif-v1", Bytes("01" "0000" "0100"));

    // A do-if start is refused inside a do-if block, accepted inside a
    // repeat block.
    std::unique_ptr<CScrAnlStep> doIfEnd(doIf.CreateEndStep());
    ASSERT_NE(doIfEnd, nullptr);
    EXPECT_EQ(doIfEnd->GetTypeId(), CScrAnlStep::TYPE_DO_IF_STOP);
    CScrAnlStep* inDoIf[] = {&doIf, doIfEnd.get()};
    // The first argument is the number of steps and the last the position of the insertion.
    // Position 1 lies between start and end, inside the block; position 2 lies after the end and
    // is free again.
    EXPECT_FALSE(doIf.CanInsertAt(2, inDoIf, 1));
    EXPECT_TRUE(doIf.CanInsertAt(2, inDoIf, 2));
    CScrAnlStep* inRepeat[] = {&repeat, repeatEnd.get()};
    EXPECT_TRUE(doIf.CanInsertAt(2, inRepeat, 1));
    // The ban holds only for a do-if inside a do-if; a repeat may stand in one.
    EXPECT_TRUE(repeat.CanInsertAt(2, inDoIf, 1));
}

// ---- recording -------------------------------------------------------------------------------------------

TEST_F(ScriptsTestSteps, RecordSetsAreSharedByName)
{
    CScrRecordDataRegistry registry(CScrInstrumentKind::KIND_ANALYZER);
    CScrAnlRecordStart first;
    EXPECT_EQ(U(first.GetRecordSetName()), "Continuous");
    EXPECT_FALSE(first.GetRecordData().AnySelected());
    first.GetRecordData().Select(0, true);
    first.GetRecordData().Select(4, true);
    // Cloned after the selection, so it has both the name and the channels of the first and can
    // share its set.
    std::unique_ptr<CScrAnlStep> second(first.Clone());
    first.RegisterRecordSet(&registry);
    EXPECT_TRUE(second->IsRecordSetConsistent(&registry));
    second->RegisterRecordSet(&registry);
    ASSERT_EQ(registry.GetCount(), 1);
    EXPECT_EQ(registry.GetAt(0)->GetRefCount(), 2);
    EXPECT_EQ(registry.GetAt(0)->GetRecordedChannelCount(), 2);
    // The index runs over the recorded channels only: 0 is channel 0 and 1 is channel 4.
    EXPECT_EQ(registry.GetAt(0)->GetRecordedChannelId(1), 4);
    second->ReleaseRecordSet(&registry);
    // The set stays because the first step still uses it; only the last release removes it.
    ASSERT_EQ(registry.GetCount(), 1);
    EXPECT_EQ(registry.GetAt(0)->GetRefCount(), 1);

    // The name used for other channels.
    CScrAnlRecordStart other;
    // This step has the default name "Continuous" but channel 0 alone. The channels must match
    // exactly: missing 4 is refused, 0 and 4 are accepted, and adding 5 is refused again. It is
    // never registered, so the count stays at 1.
    other.GetRecordData().Select(0, true);
    EXPECT_FALSE(other.IsRecordSetConsistent(&registry));
    other.GetRecordData().Select(4, true);
    EXPECT_TRUE(other.IsRecordSetConsistent(&registry));
    other.GetRecordData().Select(5, true);
    EXPECT_FALSE(other.IsRecordSetConsistent(&registry));

    // Channels 0 and 4 every 1.5 s.
    first.m_Interval = DScrRecordInterval(1.5);
    const std::vector<SRecord> records = Compiled(first, 0, &registry);
    ASSERT_EQ(records.size(), 3U);
    EXPECT_EQ(records[0].opcode, 0x7FF8);
    EXPECT_EQ(Hex(records[0].payload), "0100000000000000");
    EXPECT_EQ(records[1].opcode, 0x7FF9);
    EXPECT_EQ(Hex(records[1].payload), "0000020000000000");
    EXPECT_EQ(records[2].opcode, 0x7FFA);
    // 1.5 s is 1500 ms, 05dc in hex and stored low byte first. The channel count 2 follows two
    // bytes later. The channels go out under other numbers than the step uses: 0 stays 0, but 4
    // becomes 1.
    EXPECT_EQ(Hex(records[2].payload), "dc050000" "0000" "0200" "0000" "0100" "00000000");
    EXPECT_EQ(U(first.GetDescription()).rfind("Record \"Continuous\" every 1.50 s: ", 0), 0U);

    std::unique_ptr<CScrAnlStep> end(first.CreateEndStep());
    ASSERT_NE(end, nullptr);
    CScrAnlStep* inRecording[] = {&first, end.get()};
    // A recording may not start inside another one, but may follow its end.
    EXPECT_FALSE(first.CanInsertAt(2, inRecording, 1));
    EXPECT_TRUE(first.CanInsertAt(2, inRecording, 2));
    first.ReleaseRecordSet(&registry);
    // The clone released its use earlier, so this was the last one and the set is gone.
    EXPECT_EQ(registry.GetCount(), 0);
}

TEST_F(ScriptsTestSteps, RecordingStepsReadEveryVersion)
{
    CScrAnlRecordStart start;
    start.GetRecordData().Select(9, true);
    start.m_Interval = DScrRecordInterval(2.0);
    const std::string v4 = Stored(start);
    EXPECT_EQ(Hex(v4.substr(0, 2)), "0401");
    // Version, a second version byte, the name, eleven 16-bit selections and the interval as a
    // double.
    EXPECT_EQ(v4.size(), 1U + 1U + CStr(u"Continuous").GetStreamSize() + 22U + 8U);

    // Version 1: channels 0 to 7, then 9 and 10; channel 8 reads 0.
    std::string v1 = "\x01" + Narrow("Leak", 64) + F64(0.5);
    // Ten values for eleven channels: the ninth belongs to channel 9, not 8. The ones therefore
    // select 0, 7 and 9, as the list of expected values shows.
    for (WORD value : {1, 0, 0, 0, 0, 0, 0, 1, 1, 0})
        v1 += U16(value);
    CScrAnlRecordStart old;
    ASSERT_NE(ReadInto(old, v1), 0);
    EXPECT_EQ(U(old.GetRecordSetName()), "Leak");
    EXPECT_EQ(old.m_Interval.GetValue(), 0.5);
    const std::vector<bool> expected = {true, false, false, false, false, false, false, true, false, true, false};
    for (WORD i = 0; i < CScrAnlRecordStart::kChannels; ++i)
        EXPECT_EQ(old.GetRecordData().IsSelected(i), expected[i]) << i;
    halden::test::OfferFuzzSeed("steps-record-v1", v1);

    // Version 3: the name a CStr, the interval, the eleven selections.
    std::ostringstream v3;
    v3 << '\x03';
    CStr(u"Leak").WriteBinary(v3);
    v3 << F64(0.75);
    // Channel 8 has its own place here, so index and channel agree and nothing is shifted.
    for (WORD i = 0; i < 11; ++i)
        v3 << U16(i == 8 ? 1 : 0);
    CScrAnlRecordStart three;
    ASSERT_NE(ReadInto(three, v3.str()), 0);
    EXPECT_TRUE(three.GetRecordData().IsSelected(8));
    EXPECT_EQ(three.m_Interval.GetValue(), 0.75);

    // Store recording, version 1: channels 0 to 7, then 9 to 12, the prompts.
    std::string s1 = "\x01" + Narrow("Store", 64);
    // Twelve values for thirteen channels, again without channel 8. The last two are channels 11
    // and 12, the ones whose values are asked from the operator.
    for (WORD value : {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1})
        s1 += U16(value);
    s1 += Narrow("Sample mass", 128) + Narrow("Bath level", 128);
    CScrAnlStoreRecording store;
    ASSERT_NE(ReadInto(store, s1), 0);
    EXPECT_TRUE(store.GetRecordData().IsSelected(1));
    EXPECT_FALSE(store.GetRecordData().IsSelected(8));
    EXPECT_TRUE(store.GetRecordData().IsSelected(11));
    EXPECT_TRUE(store.GetRecordData().IsSelected(12));
    EXPECT_EQ(U(store.GetValuePrompt(11)), "Sample mass");
    EXPECT_EQ(U(store.GetValuePrompt(12)), "Bath level");
    // Channel 10 has no prompt of its own, so its text is empty.
    EXPECT_EQ(U(store.GetValuePrompt(10)), "");
    const std::string storeV4 = Stored(store);
    CScrAnlStoreRecording back;
    ASSERT_NE(ReadInto(back, storeV4), 0);
    // Comparing the written bytes covers every stored field at once, including the two prompts
    // taken over from the old record.
    EXPECT_EQ(Stored(back), storeV4);
    halden::test::OfferFuzzSeed("steps-store-v1", s1);

    // The store recording compiles its set and its channels.
    CScrRecordDataRegistry registry(CScrInstrumentKind::KIND_ANALYZER);
    store.RegisterRecordSet(&registry);
    const std::vector<SRecord> records = Compiled(store, 0, &registry);
    ASSERT_EQ(records.size(), 3U);
    EXPECT_EQ(records[2].opcode, 0x7FFC);
    // The channel count is 3 and no interval is stored. Channel 1 goes out as 5, while 11 and 12
    // keep their numbers, 0b and 0c.
    EXPECT_EQ(Hex(records[2].payload), "0000" "0300" "00000000" "0500" "0b00" "0c00" "0000");
    store.ReleaseRecordSet(&registry);
}

// ---- the kind's prototypes ---------------------------------------------------------------------------------

TEST_F(ScriptsTestSteps, EveryStepIsTheKindsPrototypeUnderItsTypeId)
{
    CScrInstrumentKind& kind = GetScriptInstrumentKind(CScrInstrumentKind::KIND_ANALYZER);
    CScrAnlScript script(CScrInstrumentKind::KIND_ANALYZER);
    for (WORD id = 0; id < kind.GetStepTypeCount(); ++id) {
        CScrAnlStep* pPrototype = kind.GetStepPrototype(id);
        ASSERT_NE(pPrototype, nullptr) << id;
        // A stored script can find the class of a step by its type number only if prototype and
        // number agree.
        EXPECT_EQ(pPrototype->GetTypeId(), id);
        std::unique_ptr<CScrAnlStep> pCopy(pPrototype->Clone());
        ASSERT_NE(pCopy, nullptr);
        EXPECT_EQ(Stored(*pCopy), Stored(*pPrototype)) << id;
        EXPECT_FALSE(pPrototype->GetTypeName().IsEmpty()) << id;
        // This must come before the move below, which leaves pCopy empty. It also enters the
        // recording steps' sets in the script's own registry.
        pCopy->RegisterRecordSet(script.GetRecordDataRegistry());
        script.InsertStep(std::move(pCopy), script.GetStepCount());
    }
    // The same object is expected, not merely an equal one, so the pointers are compared.
    EXPECT_EQ(kind.FindDoIfPrototype(), kind.GetStepPrototype(CScrAnlStep::TYPE_DO_IF_START));
    EXPECT_EQ(kind.FindShowIfPrototype(), kind.GetStepPrototype(CScrAnlStep::TYPE_DO_IF_START));

    // The whole script goes through the stream and back.
    std::ostringstream os;
    ASSERT_NE(script.Write(os), 0);
    EXPECT_EQ(os.str().size(), script.GetSize());
    halden::test::OfferFuzzSeed("steps-every-step", os.str());
    CScrAnlScript back(CScrInstrumentKind::KIND_ANALYZER);
    std::istringstream is(os.str());
    ASSERT_NE(back.Read(is), 0);
    EXPECT_EQ(back.GetStepCount(), script.GetStepCount());
    std::ostringstream again;
    ASSERT_NE(back.Write(again), 0);
    // Writing the script that was read back and comparing every byte finds a lost field in any
    // step, without naming the fields. Hex keeps a mismatch readable.
    EXPECT_EQ(Hex(again.str()), Hex(os.str()));
}

} // namespace
