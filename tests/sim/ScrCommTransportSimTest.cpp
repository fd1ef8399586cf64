// The simulated script runner: records one a second, repeat blocks, abort,
// the hold of the last record, record sets in the status and data replies.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "comm/LossyPhysical.h"
#include "comm/TestTransport.h"
#include "comm/VirtualClock.h"
#include "instrument/WireBytes.h"
#include "sim/ScrCommTransportSim.h"

namespace {

using Bytes = std::vector<BYTE>;

// Stands in for the device: it notes each record handed on with its virtual time, and can end a
// hold after a set number of them.
class CSteps : public CScrStepSim {
public:
    std::vector<std::int32_t> opcodes;
    std::vector<std::uint64_t> times;
    int nHoldFor = 0;   // clears the hold after this many hand-ons
    void Execute(CScrCommTransportSim& channel, std::int32_t nOpcode, DWORD, const BYTE*) override
    {
        opcodes.push_back(nOpcode);
        times.push_back(CVirtualClock::Now());
        // With nHoldFor at 3 the first two calls only count down and the third clears the hold. At
        // 0 the hold is never touched.
        if (nHoldFor > 0 && --nHoldFor == 0)
            channel.SetHold(false);
    }
};

// A record with the generic head [A][B][0] (or no payload).
void Add(Bytes& script, std::int32_t nOpcode, int a = -1, int b = 0)
{
    // A record is an opcode and a payload length of four bytes each, then the payload. Without one
    // it takes 8 bytes and the length stays 0 from the fill; with a and b it takes 16.
    const std::size_t at = script.size();
    script.resize(at + (a < 0 ? 8 : 16), 0);
    NWire::PutI32(script.data() + at, nOpcode);
    if (a >= 0) {
        NWire::PutI32(script.data() + at + 4, 8);
        NWire::PutI16(script.data() + at + 8, static_cast<std::int16_t>(a));
        NWire::PutI16(script.data() + at + 10, static_cast<std::int16_t>(b));
    }
}

// The program's end is a recording transport on link a, the runner sits on link b, and both use
// channel 2. Tests send messages with Send and read the answers from program.received.
class ScrCommTransportSimTest : public ::testing::Test {
protected:
    ScrCommTransportSimTest()
    {
        medium.SetReliable(true);
        sim.SetStepSimulator(&steps);
    }
    void Send(BYTE id, Bytes bytes = {})
    {
        // Each buffer is kept for the whole test, because the transport gets only a pointer.
        // Appending to a deque does not move the elements already in it.
        out.push_back(std::move(bytes));
        program.QueueMessage(id, out.back().data(), static_cast<DWORD>(out.back().size()));
    }
    // The condition never holds, so the medium runs to its limits; this lets replies still under
    // way reach the program.
    void Settle() { medium.Run([] { return false; }, 50, 1000); }
    // Runs until the runner's state is n; the virtual time that took.
    std::uint64_t RunUntilState(int n)
    {
        const std::uint64_t start = CVirtualClock::Now();
        // Also returns when the limits are reached, so the result alone does not prove that state
        // n was seen.
        medium.Run([&] { return sim.GetScriptState() == n; }, 5000, 600000);
        return CVirtualClock::Now() - start;
    }
    const Bytes& LastStatus() const
    {
        // Searches from the newest message back, since the runner may have reported its status,
        // message 11, several times.
        for (auto it = program.received.rbegin(); it != program.received.rend(); ++it)
            if (it->id == 11)
                return it->bytes;
        static const Bytes none;
        return none;
    }

    CVirtualClock clock;
    CLossyMedium medium;
    CCommDataLink a{&medium.End(0)};
    CCommDataLink b{&medium.End(1)};
    CRecordingTransport program{&a, 2};
    CScrCommTransportSim sim{&b, 2};
    CSteps steps;
    std::deque<Bytes> out;
};

TEST_F(ScrCommTransportSimTest, FiveOperationsTakeFourAndAHalfSeconds)
{
    Bytes script;
    for (int i = 0; i < 5; ++i)
        Add(script, i);
    Send(3, script);
    const std::uint64_t nTook = RunUntilState(3);
    EXPECT_EQ(steps.opcodes, (std::vector<std::int32_t>{0, 1, 2, 3, 4}));
    ASSERT_EQ(steps.times.size(), 5u);
    for (std::size_t i = 1; i < 5; ++i)
        EXPECT_EQ(steps.times[i] - steps.times[i - 1], 1000u);
    // Four gaps of 1000 ms make 4000 ms; the bounds leave between 500 and 600 ms for everything
    // before the first record and after the last.
    EXPECT_GE(nTook, 4500u);
    EXPECT_LT(nTook, 4600u);
    Settle();
    EXPECT_EQ(LastStatus().size(), 28u);
    EXPECT_EQ(LastStatus()[4], 3);
    EXPECT_EQ(LastStatus()[19], 1);
}

TEST_F(ScrCommTransportSimTest, RepeatBlocks)
{
    // Pairs of repeat count and expected runs: a count of 0 still runs the block once.
    const std::pair<int, int> cases[] = {{3, 3}, {1, 1}, {0, 1}};
    for (const auto& [nCount, nRuns] : cases) {
        steps.opcodes.clear();
        Bytes script;
        // The records from 0x7FF2 to 0x7FF3 enclose the block, with the count in the first. The
        // runner handles these itself, so only opcode 7 reaches the step simulator.
        Add(script, 0x7FF2, nCount);
        Add(script, 7);
        Add(script, 0x7FF3);
        Add(script, 0x7FFD, 12);
        Send(3, script);
        RunUntilState(3);
        EXPECT_EQ(steps.opcodes, std::vector<std::int32_t>(static_cast<std::size_t>(nRuns), 7)) << nCount;
        EXPECT_EQ(NWire::GetU16(sim.GetStatusBlock() + 6), 12);
        // Message 10 takes the ended runner back to state 0. Without it the next wait for state 3
        // could be met by the run just finished.
        Send(10);
        RunUntilState(0);
    }
}

TEST_F(ScrCommTransportSimTest, AbortStopsAtOnce)
{
    Bytes script;
    for (int i = 0; i < 5; ++i)
        Add(script, i);
    Send(3, script);
    // Stops waiting as soon as the second of five records is handed on, so the abort falls in the
    // middle of the run.
    medium.Run([&] { return steps.opcodes.size() == 2; }, 5000, 60000);
    Send(9);
    medium.Run([&] { return sim.GetScriptState() == 4; }, 100, 1000);
    EXPECT_EQ(sim.GetScriptState(), 4);
    Settle();
    // Runs on well past the time the next record was due, to show that none follows.
    medium.Run([] { return false; }, 5000, 10000);
    EXPECT_EQ(steps.opcodes.size(), 2u);
    EXPECT_EQ(LastStatus()[4], 4);
}

TEST_F(ScrCommTransportSimTest, TheLastRecordRepeatsWhileHolding)
{
    Bytes script;
    Add(script, 14);
    Add(script, 15);
    sim.SetHold(false);
    Send(3, script);
    medium.Run([&] { return steps.opcodes.size() == 1; }, 5000, 60000);
    // Set once record 14 has been handed on, so the hold meets only record 15, the last one.
    sim.SetHold(true);
    steps.nHoldFor = 3;
    RunUntilState(3);
    // Handed on while held (3 times, the last clearing the hold), then run.
    EXPECT_EQ(steps.opcodes, (std::vector<std::int32_t>{14, 15, 15, 15, 15}));
}

TEST_F(ScrCommTransportSimTest, RecordSetsInTheStatusAndTheDataReplies)
{
    Bytes script;
    Add(script, 0x7FF8, 3);
    Add(script, 0x7FF9, 1, 2);
    Add(script, 0x7FFC, 1, 5);   // more values than the set has: 2 stored
    Add(script, 0x7FFC, 1, 2);
    Add(script, 0x7FFC, 9, 2);   // no such set: the spare takes it
    Send(3, script);
    RunUntilState(3);
    Settle();
    const Bytes& status = LastStatus();
    // The 28 fixed bytes are followed by 8 for each configured set, 52 in all. The part for set 1
    // starts at 36 and its entry count is at 40.
    ASSERT_EQ(status.size(), 28u + 3 * 8);
    EXPECT_EQ(NWire::GetU16(status.data() + 26), 3);
    EXPECT_EQ(NWire::GetU16(status.data() + 28 + 8 + 4), 2);   // set 1: 2 entries
    EXPECT_EQ(NWire::GetU16(status.data() + 28 + 4), 0);

    // Clears the statuses received so far, so that the one message counted below is the answer to
    // the request.
    program.received.clear();
    Bytes ask(4, 0);
    NWire::PutU16(ask.data(), 1);
    Send(2, ask);
    Settle();
    ASSERT_EQ(program.received.size(), 1u);
    const Bytes& block = program.received[0].bytes;
    EXPECT_EQ(program.received[0].id, 13);
    // A head of 12 bytes and two entries of 12, each a four-byte stamp and two floats: 36 bytes.
    ASSERT_EQ(block.size(), 12u + 2 * 12);
    EXPECT_EQ(NWire::GetU16(block.data()), 1);
    EXPECT_EQ(NWire::GetU16(block.data() + 2), 2);
    EXPECT_EQ(NWire::GetU16(block.data() + 4), 1);   // full: the recording ended
    for (int e = 0; e < 2; ++e)
        for (int v = 0; v < 2; ++v) {
            const float x = NWire::GetFloat(block.data() + 12 + 12 * e + 4 + 4 * v);
            EXPECT_GE(x, 0.0F);
            EXPECT_LE(x, 9.0F);
            // A float equal to its own integer part is a whole number, so the simulated values are
            // the digits 0 to 9.
            EXPECT_EQ(x, static_cast<float>(static_cast<int>(x)));
        }
    // A set that is not configured answers the spare block.
    program.received.clear();
    NWire::PutU16(ask.data(), 40);
    Send(2, ask);
    Settle();
    ASSERT_EQ(program.received.size(), 1u);
    EXPECT_EQ(program.received[0].bytes.size(), 12u);
}

TEST_F(ScrCommTransportSimTest, ARecordRunningPastTheEndEndsTheRun)
{
    Bytes script;
    Add(script, 1);
    Add(script, 2);
    // The first record takes bytes 0 to 7, so the second one's length field is at 12. Nothing
    // follows it, so the runner ends without handing that record on.
    NWire::PutI32(script.data() + 12, 64);   // the second record claims 64 bytes
    Send(3, script);
    RunUntilState(3);
    EXPECT_EQ(steps.opcodes, std::vector<std::int32_t>{1});

    // Continue with no script: nothing happens.
    Send(10);
    RunUntilState(0);
    // Message 4 finds no script after the reset, and the state has to remain 0.
    Send(4);
    Settle();
    EXPECT_EQ(sim.GetScriptState(), 0);
}

} // namespace
