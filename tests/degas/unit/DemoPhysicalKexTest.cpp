// The demonstration degas unit as the program sees it: the program's own
// operation, manual and script channels on the in-process pair, answered by
// the simulated unit.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Bytes.h"
#include "MainQueue.h"
#include "comm/CommDataLink.h"
#include "degas/unit/ComDGXMan.h"
#include "degas/unit/ComDGXOp.h"
#include "degas/unit/DemoPhysicalKex.h"
#include "degas/unit/ScrScriptDGX.h"

using namespace degastest;

namespace {

// Collects the replies of the operation channel. Calibration records (72 bytes) and statuses (152
// bytes) are copied whole, so a test can still compare an earlier reply after more traffic.
class COpReplies : public CComDGXOpFENotify {
public:
    std::vector<std::vector<BYTE>> calibrations;
    std::vector<std::vector<BYTE>> statuses;
    std::vector<std::int32_t> results;
    void OnCalibration(const BYTE* p) override { calibrations.emplace_back(p, p + 72); }
    void OnStatus(const BYTE* p) override { statuses.emplace_back(p, p + 152); }
    void OnSetResult(std::int32_t n) override { results.push_back(n); }
};

class CManReplies : public CComDGXManFENotify {
public:
    std::vector<std::vector<BYTE>> statuses;
    void OnStatus(const BYTE* p) override { statuses.emplace_back(p, p + 192); }
};

// Joins the program's two channels to one simulated unit. Declaration order matters: link takes
// demo's pointer, and operation and manual take link's address, so each is built after what it
// uses and destroyed before it. A request is answered when the queue is pumped, while the unit's
// stages move on when Tick runs the queue for one period.
class DemoPhysicalKexTest : public ::testing::Test {
protected:
    CInProcessLink queue;
    std::unique_ptr<CDemoPhysicalKex> demo = std::make_unique<CDemoPhysicalKex>();
    CCommDataLink link{demo.get()};
    CComDGXOpFE operation{&link};
    CComDGXManFE manual{&link};
    COpReplies opReplies;
    CManReplies manReplies;

    void SetUp() override
    {
        // A fixed seed makes the wandering values of the checking stage the same in each run.
        demo->GetOperationSim().Seed(7);
        queue.Pump();
    }
    // Port p's state as the unit reports it now.
    std::int32_t ReportedState(int nPort)
    {
        EXPECT_TRUE(operation.RequestStatus(&opReplies));
        queue.Pump();
        // A port's block in the operation status is 24 bytes long, with four floats first and the
        // state code at byte 16; port 2's state is thus at 24 * 2 + 16 = 64. Asking for the status
        // does not advance a stage, so this can be called between ticks.
        return I32(opReplies.statuses.back().data(), 24 * static_cast<std::size_t>(nPort) + 16);
    }
    // Requests the record and returns a copy of the newest reply, so two results can be held side
    // by side.
    std::vector<BYTE> ReadCalibration(std::int32_t nMode)
    {
        EXPECT_TRUE(operation.ReadCalibration(nMode, &opReplies));
        queue.Pump();
        return opReplies.calibrations.back();
    }
    // One tick of the unit's stages.
    void Tick() { queue.Run(1, CSimulateDGXOperation::kTickPeriod); }
};

// Samples both statuses after each tick of a run with two heating steps. The pair 13, 14 appears
// once per step, then 15, and then 1, which stays until the port is released.
TEST_F(DemoPhysicalKexTest, ADegasRunWalksThePortThroughItsStagesOnePerTick)
{
    DegasStartBlockKex block;
    block.count = 1;
    block.ports[0] = 2;
    DegasPortParamsKex& e = block.params[0];
    e.evacRate = 5.0f;
    e.unresEvac = 10.0f;
    e.vacLevel = 0.05f;
    e.evacTime = 3;
    e.stepCount = 2;
    e.stepRampRate = {10.0f, 5.0f};
    e.stepSoakTemp = {90, 300};
    EXPECT_EQ(ReportedState(2), 0);
    ASSERT_TRUE(operation.StartDegas(block));
    queue.Pump();

    std::vector<std::int32_t> states;
    std::vector<std::vector<float>> values;
    // Port 2's heater in the manual status at each tick: on, current,
    // target, ramp.
    std::vector<std::vector<float>> heaters;
    for (int i = 0; i < 14; ++i) {
        Tick();
        states.push_back(ReportedState(2));
        // Port 2's block starts at 24 * 2 = 48.
        const BYTE* p = opReplies.statuses.back().data() + 48;
        values.push_back({F32(p, 0), F32(p, 4), F32(p, 8), F32(p, 12)});
        EXPECT_TRUE(manual.RequestStatus(&manReplies));
        queue.Pump();
        // In the manual status the port blocks follow a 48-byte head, so port 2's block starts at
        // 48 + 24 * 2 = 96. Inside it the on word is at 4 and the current temperature, target and
        // ramp are at 12, 16 and 20.
        const BYTE* h = manReplies.statuses.back().data() + 48 + 24 * 2;
        heaters.push_back({static_cast<float>(I32(h, 4)), F32(h, 12), F32(h, 16), F32(h, 20)});
    }
    // With 14 ticks for ten stages the last four samples show that state 1 does not move on by
    // itself.
    EXPECT_EQ(states, (std::vector<std::int32_t>{7, 9, 10, 11, 12, 13, 14, 13, 14, 15, 1, 1, 1, 1}));
    // What the four values mean depends on the state. Sample 2 is state 10 and carries evacRate
    // and unresEvac; sample 3 is state 11 and carries vacLevel.
    EXPECT_EQ(values[2], (std::vector<float>{5.0f, 10.0f, 0, 0}));
    EXPECT_EQ(values[3], (std::vector<float>{0.05f, 0, 0, 0}));
    // State 12 reports evacTime times 60: 3 becomes 180.
    EXPECT_EQ(values[4], (std::vector<float>{180.0f, 0, 0, 0}));
    // State 13 reports the step number counted from 1, the step count, the ramp rate and the soak
    // temperature; state 14 reports the step numbers and the soak temperature.
    EXPECT_EQ(values[5], (std::vector<float>{1, 2, 10.0f, 90.0f}));
    EXPECT_EQ(values[6], (std::vector<float>{1, 2, 90.0f, 0}));
    EXPECT_EQ(values[7], (std::vector<float>{2, 2, 5.0f, 300.0f}));
    // The other ports stayed idle.
    EXPECT_EQ(I32(opReplies.statuses.back().data(), 16), 0);
    // The port's heater reports the temperatures its stages name: as it
    // started (on at 280 °C) until the first heating step, which sets the
    // step's target and ramp; soaking at the step's temperature; off from
    // cooling on, where it was.
    const std::vector<std::vector<float>> expected{
        {1, 280, 280, 10}, {1, 280, 280, 10}, {1, 280, 280, 10}, {1, 280, 280, 10}, {1, 280, 280, 10},
        {1, 280, 90, 10},  {1, 90, 90, 10},   {1, 90, 300, 5},   {1, 300, 300, 5},  {0, 300, 300, 5},
        {0, 300, 300, 5},  {0, 300, 300, 5},  {0, 300, 300, 5},  {0, 300, 300, 5}};
    EXPECT_EQ(heaters, expected);
    // The other ports' heaters are as they started.
    const BYTE* m = manReplies.statuses.back().data();
    // Port 2 is left out because its run has changed its heater. Byte 52 + 24 * p is the on word
    // and 60 + 24 * p the current temperature.
    for (std::size_t p : {0u, 1u, 3u, 4u, 5u}) {
        EXPECT_EQ(I32(m, 52 + 24 * p), 1) << p;
        EXPECT_FLOAT_EQ(F32(m, 60 + 24 * p), 280.0f) << p;
    }

    ASSERT_TRUE(operation.ReleasePort(2));
    Tick();
    EXPECT_EQ(ReportedState(2), 0);
}

// With backfill set and no heating step given, the second stage is 20 where the run above has 9,
// and states 13 and 14 do not occur. State 16 follows 15 and is still reported on the last three
// ticks, where the other run settles in state 1.
TEST_F(DemoPhysicalKexTest, ABackfilledRunEndsWithTheBackfillStages)
{
    DegasStartBlockKex block;
    block.count = 1;
    block.ports[0] = 4;
    block.params[0].backfill = true;
    block.params[0].backfillType1 = true;
    ASSERT_TRUE(operation.StartDegas(block));
    queue.Pump();
    std::vector<std::int32_t> states;
    for (int i = 0; i < 9; ++i) {
        Tick();
        states.push_back(ReportedState(4));
    }
    EXPECT_EQ(states, (std::vector<std::int32_t>{7, 20, 10, 11, 12, 15, 16, 16, 16}));
}

// A degas cancelled while its port heats turns the port's heater off.
TEST_F(DemoPhysicalKexTest, ACancelledDegasTurnsThePortsHeaterOff)
{
    DegasStartBlockKex block;
    block.count = 1;
    block.ports[0] = 0;
    block.params[0].stepCount = 1;
    block.params[0].stepRampRate = {2.5f};
    block.params[0].stepSoakTemp = {120};
    ASSERT_TRUE(operation.StartDegas(block));
    queue.Pump();
    // Reads port 0's heater from a new manual status, as on, current, target and ramp. The port's
    // block is the first one after the 48-byte head.
    auto heater = [&] {
        EXPECT_TRUE(manual.RequestStatus(&manReplies));
        queue.Pump();
        const BYTE* h = manReplies.statuses.back().data() + 48;
        return std::vector<float>{static_cast<float>(I32(h, 4)), F32(h, 12), F32(h, 16), F32(h, 20)};
    };
    // The stages 7, 9, 10, 11 and 12 take five ticks, so the sixth is the first one in the heating
    // state 13.
    for (int i = 0; i < 6; ++i)
        Tick();
    ASSERT_EQ(ReportedState(0), 13);
    // The heating stage has set target and ramp, but the current temperature stays at 280 until
    // the soak stage takes over the target.
    EXPECT_EQ(heater(), (std::vector<float>{1, 280, 120, 2.5f}));
    ASSERT_TRUE(operation.CancelPort(0));
    queue.Pump();
    Tick();
    ASSERT_EQ(ReportedState(0), 2);
    // Cancelling clears the on word alone; temperature, target and ramp keep what the heating
    // stage left.
    EXPECT_EQ(heater(), (std::vector<float>{0, 280, 120, 2.5f}));
}

// A check started by itself stays in state 19 however many ticks pass here, so a skip has no
// following stage to go to. A cancel is accepted at once but shows as state 2 after the next tick,
// and stays there.
TEST_F(DemoPhysicalKexTest, SkipOnALoneCheckDoesNothingAndCancelEndsIt)
{
    ASSERT_TRUE(operation.CheckPort(1));
    queue.Pump();
    Tick();
    EXPECT_EQ(ReportedState(1), 19);
    // Port 1's block starts at byte 24, so its second value is at 24 + 4. It is kept to measure
    // the move made by the next tick.
    const float wander0 = F32(opReplies.statuses.back().data(), 24 + 4);
    EXPECT_FLOAT_EQ(F32(opReplies.statuses.back().data(), 24), 0.0f);
    ASSERT_TRUE(operation.SkipStage(1));
    queue.Pump();
    Tick();
    EXPECT_EQ(ReportedState(1), 19);
    // The tick count goes up by one, the second value moves by at most one.
    EXPECT_FLOAT_EQ(F32(opReplies.statuses.back().data(), 24), 1.0f);
    // The small extra allowance covers float rounding in the difference.
    EXPECT_LE(std::abs(F32(opReplies.statuses.back().data(), 24 + 4) - wander0), 1.0f + 1e-6f);
    ASSERT_TRUE(operation.CancelPort(1));
    queue.Pump();
    EXPECT_EQ(ReportedState(1), 19);   // until the next tick
    Tick();
    EXPECT_EQ(ReportedState(1), 2);
    Tick();
    EXPECT_EQ(ReportedState(1), 2);
}

TEST_F(DemoPhysicalKexTest, TheCheckingStageWandersTheSameWayForTheSameSeed)
{
    // Each run builds its own simulation, so nothing carries over but the seed. Requests and ticks
    // go to it directly, without link or queue.
    auto run = [&](std::uint32_t nSeed) {
        CSimulateDGXOperation sim(nullptr);
        sim.Seed(nSeed);
        // The port number is a four-byte integer with its low byte first, here 3.
        BYTE port[4] = {3, 0, 0, 0};
        sim.DispatchRequest(CComDGXOpTypes::kCheckPort, port, 4);
        std::vector<float> wander;
        for (int i = 0; i < 5; ++i) {
            sim.OnTick();
            wander.push_back(sim.GetStatus().ports[3].values[1]);
            // The first value counts ticks from 0, so the first tick after the request reports 0
            // and the fifth reports 4.
            EXPECT_FLOAT_EQ(sim.GetStatus().ports[3].values[0], static_cast<float>(i));
        }
        return wander;
    };
    const std::vector<float> a = run(11);
    EXPECT_EQ(a, run(11));
    // One differing sample among the five is enough here.
    EXPECT_NE(a, run(12));
    for (std::size_t i = 1; i < a.size(); ++i)
        EXPECT_LE(std::abs(a[i] - a[i - 1]), 1.0f + 1e-6f);
}

TEST_F(DemoPhysicalKexTest, TheCalibrationRecordStartsAtItsDefaultsAndTakesTheGaugePoint)
{
    const std::vector<BYTE> first = ReadCalibration(0);
    const BYTE* p = first.data();
    EXPECT_EQ(I32(p, 0), 0);
    EXPECT_FLOAT_EQ(F32(p, 8), 64424508.0f);
    // The word at 12 is 1000 divided by the distance between the words at 60 and 56: 1000 /
    // (268435456 - 64424508) = 1000 / 204010948, about 4.9017e-6.
    EXPECT_FLOAT_EQ(F32(p, 12), static_cast<float>(1000.0 / (268435456.0 - 64424508.0)));
    EXPECT_FLOAT_EQ(F32(p, 24), 252329328.0f);
    EXPECT_FLOAT_EQ(F32(p, 28), 7717519.5f);
    EXPECT_FLOAT_EQ(F32(p, 32), 0.001f);
    EXPECT_FLOAT_EQ(F32(p, 36), 760.0f);
    EXPECT_FLOAT_EQ(F32(p, 48), 982.0f);
    EXPECT_FLOAT_EQ(F32(p, 52), 4095.0f);
    EXPECT_FLOAT_EQ(F32(p, 56), 64424508.0f);
    EXPECT_FLOAT_EQ(F32(p, 60), 268435456.0f);
    EXPECT_EQ(I32(p, 64), 0);
    EXPECT_EQ(I32(p, 68), 0);

    // One gauge point fills both halves of the pairs: the date goes to bytes 16 and 20 and the
    // level to 32 and 36, replacing the defaults 0.001 and 760. The words at 24 and 28 also become
    // equal.
    ASSERT_TRUE(operation.SetVacuumLevel(0.01f, 1234567, &opReplies));
    queue.Pump();
    EXPECT_EQ(opReplies.results, std::vector<std::int32_t>{1});
    const std::vector<BYTE> second = ReadCalibration(1);
    p = second.data();
    EXPECT_EQ(I32(p, 16), 1234567);
    EXPECT_EQ(I32(p, 20), 1234567);
    EXPECT_EQ(F32(p, 32), 0.01f);
    EXPECT_EQ(F32(p, 36), 0.01f);
    EXPECT_EQ(F32(p, 24), 0.0099f);
    EXPECT_EQ(F32(p, 28), 0.0099f);
    // The word at 64 repeats the mode of the read request. It returns to 0 with the next read in
    // mode 0, so it belongs to the reply and not to the stored calibration.
    EXPECT_EQ(I32(p, 64), 1);
    EXPECT_EQ(I32(ReadCalibration(0).data(), 64), 0);
}

TEST_F(DemoPhysicalKexTest, TheManualStatusStartsPlausibleAndFollowsManualCommands)
{
    ASSERT_TRUE(manual.RequestStatus(&manReplies));
    queue.Pump();
    ASSERT_EQ(manReplies.statuses.size(), 1u);
    const BYTE* s = manReplies.statuses[0].data();
    // The words at 0, 4 and 8 are valves 8, 7 and 6, so valve 8 starts open and the other two
    // closed; the word at 12 says that the servo is controlling.
    EXPECT_EQ(I32(s, 0), 1);
    EXPECT_EQ(I32(s, 4), 0);
    EXPECT_EQ(I32(s, 8), 0);
    EXPECT_EQ(I32(s, 12), 1);
    EXPECT_FLOAT_EQ(F32(s, 24), 759.12f);
    EXPECT_FLOAT_EQ(F32(s, 28), 759.1234f);
    EXPECT_FLOAT_EQ(F32(s, 32), 760.0f);
    for (std::size_t p = 0; p < 6; ++p) {
        EXPECT_EQ(I32(s, 48 + 24 * p), 0);
        EXPECT_EQ(I32(s, 52 + 24 * p), 1);
        EXPECT_FLOAT_EQ(F32(s, 60 + 24 * p), 280.0f);
        EXPECT_FLOAT_EQ(F32(s, 64 + 24 * p), 280.0f);
        EXPECT_FLOAT_EQ(F32(s, 68 + 24 * p), 10.0f);
    }

    CScrScriptDGX servo(CScrScriptDGX::kManualCapacity);
    servo.SetServo(500.0f, true);
    ASSERT_TRUE(manual.SendScript(servo));
    CScrScriptDGX valves(CScrScriptDGX::kManualCapacity);
    // Valves in the first list are opened and those in the second closed, so 7 and 3 open while 8
    // closes.
    valves.SetValves({{7, 3}, {8}, {}});
    ASSERT_TRUE(manual.SendScript(valves));
    CScrScriptDGX heater(CScrScriptDGX::kManualCapacity);
    heater.SetHeater(150.0f, 4.0f, true, 5);
    ASSERT_TRUE(manual.SendScript(heater));
    // Nothing has been pumped since the first script was sent. The status request is queued behind
    // all three scripts, so a single pump runs them first and the reply shows their combined
    // effect.
    ASSERT_TRUE(manual.RequestStatus(&manReplies));
    queue.Pump();
    ASSERT_EQ(manReplies.statuses.size(), 2u);
    s = manReplies.statuses[1].data();
    EXPECT_FLOAT_EQ(F32(s, 32), 500.0f);
    // The transducer reading takes over the servo target at once, going from 759.12 to 500 without
    // a tick.
    EXPECT_FLOAT_EQ(F32(s, 24), 500.0f);
    EXPECT_EQ(I32(s, 12), 1);
    EXPECT_EQ(I32(s, 0), 0);            // valve 8 closed
    EXPECT_EQ(I32(s, 4), 1);            // valve 7 open
    EXPECT_EQ(I32(s, 48 + 24 * 3), 1);  // port 3's valve open
    // Port 5's current temperature is at 60 + 24 * 5 = 180. A manual heater command moves it
    // straight to its target, unlike a heating stage, which leaves it until the soak.
    EXPECT_FLOAT_EQ(F32(s, 60 + 24 * 5), 150.0f);
    EXPECT_FLOAT_EQ(F32(s, 64 + 24 * 5), 150.0f);
    EXPECT_FLOAT_EQ(F32(s, 68 + 24 * 5), 4.0f);
}

TEST_F(DemoPhysicalKexTest, CalibrationOpcodesOfAScriptChangeTheRecord)
{
    CScrScriptDGX script(CScrScriptDGX::kCalibrationCapacity);
    script.CalibrateZero();
    script.CalibrateServo();
    // The records are walked straight into the unit, past link and queue, so their effect can be
    // read on the next line.
    CSimulateDGXManual::WalkRecords(script.GetLength(), script.GetBuffer(), *demo);
    const SCalRecordKex& c = demo->GetOperationSim().GetCalibration().record;
    // Calibrating the zero marks its date with -1 and leaves the offset at its default number,
    // while calibrating the servo puts one and the same date on both of its points.
    EXPECT_EQ(c.offsetDate, -1);
    EXPECT_FLOAT_EQ(c.pressureOffset, 64424508.0f);
    EXPECT_GT(c.servoLowDate, 0);
    EXPECT_EQ(c.servoLowDate, c.servoHighDate);
}

TEST(ScrSimDGX, RecordsOutsideTheUnitChangeNothing)
{
    CSimulateDGXManual manual(nullptr, nullptr);
    CSimulateDGXOperation operation(nullptr);
    CScrSimDGX sim;
    sim.SetUnit(&manual, &operation);
    const ManualStatusKex before = manual.GetStatus();
    BYTE heater[16] = {};
    SetI32(heater, 8, 1);
    // Ports run from 0 to 5, so this is the first number past the end.
    SetI32(heater, 12, 6);   // no port 6
    sim.ExecuteRecord(CScrDGXTypes::kSetHeater, sizeof heater, heater);
    BYTE valves[120];
    // The record has room for 30 valve numbers of four bytes each. The first two are 9 and 10,
    // just past the highest valve 8, and the other 28 are 255.
    for (int i = 0; i < 30; ++i)
        SetI32(valves, 4 * static_cast<std::size_t>(i), i < 2 ? 9 + i : 255);
    sim.ExecuteRecord(CScrDGXTypes::kSetValves, sizeof valves, valves);
    // A short record reads zeros past its end.
    sim.ExecuteRecord(CScrDGXTypes::kSetServo, 0, nullptr);
    BYTE before192[192], after192[192];
    before.Write(before192);
    // The empty servo record is the one that does have an effect: read as zeros, it switches the
    // servo off with target 0, and the transducer follows to 0. Comparing all 192 bytes shows that
    // the heater and valve records touched no other field.
    ManualStatusKex expected = before;
    expected.servoControlling = 0;
    expected.servoTarget = 0;
    expected.transducer = 0;
    expected.Write(before192);
    manual.GetStatus().Write(after192);
    EXPECT_EQ(std::vector<BYTE>(before192, before192 + 192), std::vector<BYTE>(after192, after192 + 192));
    // A record running past the end stops the walk.
    BYTE broken[12] = {};
    SetI32(broken, 0, CScrDGXTypes::kSetServo);
    // The eight bytes of opcode and length leave 12 - 8 = 4 bytes, but the record claims 8.
    SetI32(broken, 4, 8);
    CSimulateDGXManual::WalkRecords(sizeof broken, broken, sim);
}

} // namespace
