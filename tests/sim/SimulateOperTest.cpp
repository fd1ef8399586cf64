// The demonstration unit's device simulator, driven through the program's
// own device channel: its state at the start, the requests that change it,
// and simulated runs polled tick by tick.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "comm/LossyPhysical.h"
#include "comm/VirtualClock.h"
#include "instrument/DeviceHalden.h"
#include "instrument/WireBytes.h"
#include "sim/SimulateOper.h"

namespace {

using Bytes = std::vector<BYTE>;

class CNotify : public CDeviceHaldenNotify {
public:
    Bytes status, r103, r104, r105, r106, r107, r108;
    std::vector<float> readings;
    std::vector<int> states, accepted;
    int nCalibrations = 0;
    void OnStatus(const BYTE* p, DWORD n) override { status.assign(p, p + n); }
    void OnReading(float v) override { readings.push_back(v); }
    void OnAnalysisBlockAccepted(int nPort) override { accepted.push_back(nPort); }
    void OnCalibrationAccepted() override { ++nCalibrations; }
    void OnPortData103(const BYTE* p, DWORD n) override { r103.assign(p, p + n); }
    void OnPortData104(const BYTE* p, DWORD n) override { r104.assign(p, p + n); }
    void OnPortData105(const BYTE* p, DWORD n) override { r105.assign(p, p + n); }
    void OnPortData106(const BYTE* p, DWORD n) override { r106.assign(p, p + n); }
    void OnPortData107(const BYTE* p, DWORD n) override { r107.assign(p, p + n); }
    void OnPortData108(const BYTE* p, DWORD n) override { r108.assign(p, p + n); }
    void OnState(bool b) override { states.push_back(b ? 1 : 0); }
};

// The calibration block at the start, built from its table.
Bytes StartCalibration()
{
    Bytes c(244, 0);
    for (int at : {0, 4, 8, 12, 16})
        NWire::PutI32(c.data() + at, 268435456);
    NWire::PutI32(c.data() + 20, 1422000);
    for (int at : {24, 28, 32, 36, 40})
        NWire::PutFloat(c.data() + at, 5.1e-6F);
    NWire::PutFloat(c.data() + 44, 2.536e-8F);
    NWire::PutI32(c.data() + 48, 10800000);
    const std::pair<int, float> floats[] = {{52, 2.39851e-5F}, {56, -74410.0F}, {60, 3530.0F}, {64, 50.0F},
                                            {68, 760.0F},      {72, 19.0F},      {76, 7.0F}};
    for (const auto& [at, v] : floats)
        NWire::PutFloat(c.data() + at, v);
    NWire::PutI32(c.data() + 228, 1);
    return c;
}

class SimulateOperTest : public ::testing::Test {
protected:
    SimulateOperTest()
    {
        medium.SetReliable(true);
        device.SetReadingReceiver(&notify);
        device.SetStateReceiver(&notify);
    }
    void Settle() { medium.Run([] { return false; }, 100, 5000); }
    const BYTE* Status() const { return sim.GetStatusBlock(); }
    Bytes Elevator() const { return Bytes(Status() + 72, Status() + 76); }
    // A block for the port: free space measured, saturation pressures
    // measured, no operator wait, points at 0.1, 0.2, ... with 2 of them
    // on adsorption and the values 100 + k; p° as given (0: none).
    static Bytes Block(int nPort, int nPoints, BYTE bWait = 0, float po = 0.0F)
    {
        Bytes b(CSimulateOper::kAnalysisBlock, 0);
        NWire::PutU16(b.data(), static_cast<WORD>(nPort));
        NWire::PutFloat(b.data() + 68, po);
        b[33] = 1;
        b[231] = bWait;
        NWire::PutU16(b.data() + 236, static_cast<WORD>(nPoints));
        NWire::PutU16(b.data() + 238, 2);
        for (int k = 0; k < std::min(nPoints, 1000); ++k) {
            NWire::PutFloat(b.data() + 240 + 4 * k, 0.1F * static_cast<float>(k + 1));
            NWire::PutI32(b.data() + 4240 + 4 * k, 100 + k);
        }
        return b;
    }
    // Each poll comes nPollMs after the one before.
    void Poll()
    {
        nNow += nPollMs;
        ASSERT_TRUE(device.RequestStatus(&notify));
        Settle();
    }
    // Runs a started analysis on the port to its end: the polls it took.
    int RunToEnd(int nPort)
    {
        int nTicks = 0;
        while (sim.GetStatusBlock()[324 + 52 * nPort + 2] != 0 && nTicks < 100) {
            Poll();
            ++nTicks;
        }
        return nTicks;
    }

    CVirtualClock clock;
    CLossyMedium medium;
    CCommDataLink program{&medium.End(0)};
    CCommDataLink analyzer{&medium.End(1)};
    CDeviceHalden device{&program, nullptr};
    CSimulateOper sim{&analyzer};
    CNotify notify;
    // The simulator's clock: nPollMs on with every poll.
    std::int64_t nNow = 1000000;
    std::int64_t nPollMs = 500;
    const int nClockSet = (sim.SetClock([this] { return nNow; }), 0);
};

TEST_F(SimulateOperTest, StateAtTheStart)
{
    Poll();
    ASSERT_EQ(notify.status.size(), 516u);
    EXPECT_EQ(Bytes(notify.status.begin() + 76, notify.status.begin() + 320), StartCalibration());
    const float start[8] = {25, 1000, 20, 30, 40, 12.34F, 9.2F, 25};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(NWire::GetFloat(notify.status.data() + 4 + 4 * i), start[i]) << i;
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(NWire::GetFloat(notify.status.data() + 40 + 4 * i), start[i + 1]) << i;
    EXPECT_EQ(NWire::GetFloat(notify.status.data() + 64), 760.0F);

    ASSERT_TRUE(device.RequestReading());
    Settle();
    EXPECT_EQ(notify.readings, std::vector<float>{735.0F});
}

TEST_F(SimulateOperTest, ReadingsFollowTheOpenValves)
{
    const auto reading = [this](int i) { return NWire::GetFloat(Status() + 8 + 4 * i); };
    // Nothing open: the readings stay as they started.
    Poll();
    Poll();
    EXPECT_EQ(reading(0), 1000.0F);
    EXPECT_EQ(reading(1), 20.0F);
    // The vapour (valve 10) reaches the manifold through valve 6: halfway at
    // every poll.
    sim.SetValves((1u << 9) | (1u << 5), 0);
    Poll();
    EXPECT_FLOAT_EQ(reading(0), 1000.0F + (CSimulateOper::kVaporPressure - 1000.0F) / 2.0F);
    Poll();
    EXPECT_FLOAT_EQ(reading(0), 1000.0F + (CSimulateOper::kVaporPressure - 1000.0F) * 0.75F);
    // Valve 1 shares the manifold's pressure with port 1; the others keep theirs.
    sim.SetValves(0, (1u << 9) | (1u << 5));
    sim.SetValves(1u << 0, 0);
    const float manifold = reading(0);
    const float port = reading(1);
    Poll();
    const float mean = (manifold + port) / 2.0F;
    EXPECT_FLOAT_EQ(reading(0), manifold + (mean - manifold) / 2.0F);
    EXPECT_FLOAT_EQ(reading(1), port + (mean - port) / 2.0F);
    EXPECT_EQ(reading(2), 30.0F);
    EXPECT_EQ(reading(3), 40.0F);
}

TEST_F(SimulateOperTest, CalibrationRequests)
{
    Bytes block(244, 0xAB);
    ASSERT_TRUE(device.SendCalibrationBlock(block.data(), &notify));
    ASSERT_TRUE(device.SendCalibrationBlock15(block.data(), &notify));
    Settle();
    EXPECT_EQ(notify.nCalibrations, 1);   // the second request took the first's place
    Bytes expected = block;
    NWire::PutI32(expected.data() + 228, 1);
    EXPECT_EQ(Bytes(Status() + 76, Status() + 320), expected);

    ASSERT_TRUE(device.SendPressureCalibration(1.5, 4321, 0x11));
    Settle();
    const BYTE* c = Status() + 76;
    EXPECT_EQ(NWire::GetI32(c + 100), 4321);
    EXPECT_EQ(NWire::GetI32(c + 104), 4321);
    EXPECT_EQ(NWire::GetU32(c + 108), 0xABABABABu);
    EXPECT_EQ(NWire::GetU32(c + 172), 0u);
    EXPECT_EQ(NWire::GetU32(c + 176), 0u);
    EXPECT_EQ(NWire::GetU32(c + 180), 0xABABABABu);
    EXPECT_EQ(notify.states, std::vector<int>{1});

    const double volumes[3] = {1.25, 2.5, 3.75};
    ASSERT_TRUE(device.SendPortVolumes(volumes, 77));
    ASSERT_TRUE(device.SendVolumes(volumes, 88));
    ASSERT_TRUE(device.SendTemperatureCalibration(0, 99));
    Settle();
    EXPECT_EQ(NWire::GetI32(c + 92), 77);
    EXPECT_EQ(NWire::GetFloat(c + 236), 2.5F);
    EXPECT_EQ(NWire::GetI32(c + 96), 88);
    EXPECT_EQ(NWire::GetFloat(c + 80), 3.75F);
    EXPECT_EQ(NWire::GetI32(c + 148), 99);
    for (int at : {164, 168, 220})
        EXPECT_EQ(NWire::GetU32(c + at), 0u) << at;
}

TEST_F(SimulateOperTest, ElevatorServoAndValves)
{
    ASSERT_TRUE(device.SendElevator(1));
    ASSERT_TRUE(device.SendElevator(0));
    Settle();
    EXPECT_EQ(Elevator(), (Bytes{1, 0, 0, 0}));
    ASSERT_TRUE(device.SendElevator(5));
    Settle();
    EXPECT_EQ(Elevator(), (Bytes{1, 0, 0, 0}));
    sim.MoveElevator(0);
    EXPECT_EQ(Elevator(), (Bytes{0, 0, 0, 1}));
    sim.MoveElevator(2);   // stops the lowering elevator: it reads lowered
    EXPECT_EQ(Elevator(), (Bytes{0, 1, 0, 0}));
    sim.MoveElevator(0);   // lowered already: nothing
    EXPECT_EQ(Elevator(), (Bytes{0, 1, 0, 0}));

    ASSERT_TRUE(device.SendServo(1, 3, 123.5));
    Settle();
    EXPECT_EQ(NWire::GetU16(Status() + 70), 1);
    EXPECT_EQ(NWire::GetU16(Status() + 68), 3);
    EXPECT_EQ(NWire::GetFloat(Status() + 64), 123.5F);
    EXPECT_EQ(NWire::GetFloat(Status() + 8), 123.5F);
    EXPECT_EQ(NWire::GetFloat(Status() + 28), 123.5F);
    sim.SetServo(0, 0xFF, 10.0F);
    EXPECT_EQ(NWire::GetI16(Status() + 68), -1);

    ASSERT_TRUE(device.SendValveMasks(0, 0x5));
    Settle();
    EXPECT_EQ(NWire::GetU32(Status()), 0x5u);
    ASSERT_TRUE(device.SendValveMasks(0x1, 0x100));
    Settle();
    EXPECT_EQ(NWire::GetU32(Status()), 0x104u);
    sim.SetValves(1u << 16, 1u);   // opens 16, closes 0
    EXPECT_EQ(NWire::GetU32(Status()) & 1u, 0u);
    EXPECT_NE(NWire::GetU32(Status()) & (1u << 16), 0u);
}

TEST_F(SimulateOperTest, AThreePointRun)
{
    // 20 seconds a poll: a run of a few minutes.
    nPollMs = 20000;
    const int nPort = 1;
    const Bytes block = Block(nPort, 3);
    ASSERT_TRUE(device.SendAnalysisBlock(block.data(), &notify));
    Settle();
    EXPECT_EQ(notify.accepted, std::vector<int>{nPort});
    sim.StartAnalysis(1 << nPort);
    std::vector<int> phases;
    int nTicks = 0;
    while (sim.GetStatusBlock()[324 + 52 * nPort + 2] != 0 && nTicks < 100) {
        Poll();
        ++nTicks;
        if (phases.empty() || phases.back() != sim.GetPhase(nPort))
            phases.push_back(sim.GetPhase(nPort));
    }
    // 1 tick to start, 4 for each free-space value and the saturation
    // pressure, 1 past the operator, 4 per point and 4 to finish.
    EXPECT_EQ(nTicks, 1 + 4 + 4 + 4 + 1 + 3 * 4 + 4);
    EXPECT_EQ(phases, (std::vector<int>{1, 2, 3, 4, 5, 6, 0}));

    ASSERT_TRUE(device.RequestPortData21(nPort, &notify));
    ASSERT_TRUE(device.RequestPortData17(nPort, &notify));
    Settle();
    ASSERT_EQ(notify.r107.size(), 16008u);
    EXPECT_EQ(NWire::GetU16(notify.r107.data()), nPort);
    EXPECT_EQ(NWire::GetU16(notify.r107.data() + 2), 3);
    EXPECT_EQ(NWire::GetU16(notify.r107.data() + 4), 2);
    for (int k = 0; k < 3; ++k) {
        const BYTE* point = notify.r107.data() + 8 + 16 * k;
        // No p° in the block: the run doses against 760 mmHg.
        const float p = 0.1F * static_cast<float>(k + 1) * 760.0F;
        EXPECT_FLOAT_EQ(NWire::GetFloat(point), p) << k;
        EXPECT_FLOAT_EQ(NWire::GetFloat(point + 4), p / 10.0F) << k;
        EXPECT_EQ(NWire::GetI32(point + 12), 100 + k);
        // Points at the 18th, 22nd and 26th poll: 360, 440 and 520 s on the
        // clock, as many minutes of the demonstration's run time.
        EXPECT_EQ(NWire::GetI32(point + 8), 360 + 80 * k) << k;
    }
    ASSERT_EQ(notify.r103.size(), 16u);
    EXPECT_EQ(NWire::GetI32(notify.r103.data()), nPort);
    // The first value (taken first) and its tag come first. A tag is the
    // whole minutes of run time since the start, a minute for each second
    // on the clock: the first value at the 5th poll (100 s after the
    // start), the second at the 9th (180 s).
    EXPECT_EQ(NWire::GetU16(notify.r103.data() + 4), 100);
    EXPECT_EQ(NWire::GetU16(notify.r103.data() + 6), 180);
    EXPECT_FLOAT_EQ(NWire::GetFloat(notify.r103.data() + 8), nPort + 11.1234F);
    EXPECT_FLOAT_EQ(NWire::GetFloat(notify.r103.data() + 12), nPort + 28.1234F);

    const BYTE* record = sim.GetStatusBlock() + 324 + 52 * nPort;
    EXPECT_EQ(NWire::GetU16(record + 24), 3);
    EXPECT_EQ(NWire::GetU16(sim.GetStatusBlock() + 504 + 4 * nPort), 3);
    EXPECT_EQ(NWire::GetU16(sim.GetStatusBlock() + 506 + 4 * nPort), 2);
}

// While a port takes its points, the manifold reads the pressure of the
// port's last point, and the second group of readings reads what the first
// does after every poll, through the run and after it.
TEST_F(SimulateOperTest, TheManifoldAndBothReadingGroupsFollowARun)
{
    nPollMs = 20000;
    const int nPort = 2;
    const Bytes block = Block(nPort, 3);
    ASSERT_TRUE(device.SendAnalysisBlock(block.data(), &notify));
    Settle();
    sim.StartAnalysis(1 << nPort);
    const auto reading = [this](DWORD at, int i) { return NWire::GetFloat(sim.GetStatusBlock() + at + 4 * i); };
    std::vector<float> manifold;
    int nTicks = 0;
    while (sim.GetStatusBlock()[324 + 52 * nPort + 2] != 0 && nTicks < 100) {
        Poll();
        ++nTicks;
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(reading(40, i), reading(8, i)) << "poll " << nTicks << ", reading " << i;
        if (manifold.empty() || manifold.back() != reading(8, 0))
            manifold.push_back(reading(8, 0));
    }
    // 1000 mmHg until the first point, then each point's p = t x 760 + 0.
    std::vector<float> expected{1000.0F};
    for (int k = 0; k < 3; ++k)
        expected.push_back(0.1F * static_cast<float>(k + 1) * 760.0F);
    ASSERT_EQ(manifold.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k)
        EXPECT_FLOAT_EQ(manifold[k], expected[k]) << k;
    // The run over, the readings stay where the run left them.
    Poll();
    EXPECT_FLOAT_EQ(reading(8, 0), expected.back());
    EXPECT_EQ(reading(40, 0), reading(8, 0));
    EXPECT_EQ(reading(40, nPort + 1), reading(8, nPort + 1));
}

// The port record's quantity (float at 36) is the quantity adsorbed per
// gram, the unit the status views give it: the point's amount q = p / 10
// less p / 40, over the sample mass of the port's block (offset 4); no
// mass above 0 gives 0. The point itself keeps the amount q.
TEST_F(SimulateOperTest, TheStatusQuantityIsPerGramOfTheBlocksSampleMass)
{
    const int nPort = 2;
    // p = 0.1 x 780 = 78 mmHg: the amount 7.8 - 1.95 = 5.85 cm³ STP.
    const struct {
        float mass;
        float expected;
    } cases[] = {{0.25F, 23.4F}, {0.5F, 11.7F}, {2.0F, 2.925F}, {0.0F, 0.0F}, {-1.0F, 0.0F}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mass);
        Bytes block = Block(nPort, 1, 0, 780.0F);
        NWire::PutFloat(block.data() + 4, c.mass);
        ASSERT_TRUE(device.SendAnalysisBlock(block.data(), &notify));
        Settle();
        sim.StartAnalysis(1 << nPort);
        RunToEnd(nPort);
        const BYTE* record = sim.GetStatusBlock() + 324 + 52 * nPort;
        ASSERT_EQ(NWire::GetU16(record + 24), 1);
        EXPECT_FLOAT_EQ(NWire::GetFloat(record + 28), 78.0F);
        EXPECT_FLOAT_EQ(NWire::GetFloat(record + 36), c.expected);
        notify.r107.clear();
        ASSERT_TRUE(device.RequestPortData21(nPort, &notify));
        Settle();
        ASSERT_EQ(notify.r107.size(), 16008u);
        EXPECT_FLOAT_EQ(NWire::GetFloat(notify.r107.data() + 8 + 4), 7.8F);
    }
}

// The saturation-pressure tube (readings at 24 and 56) reads 12.34 mmHg
// until a port takes a point; then the p° of that port's last point, the
// value its status record reports and the p° of the port's block, and keeps
// it when the run has ended.
TEST_F(SimulateOperTest, TheTubeReadsThePortsSaturationPressure)
{
    const auto tube = [this] {
        return std::pair(NWire::GetFloat(Status() + 24), NWire::GetFloat(Status() + 56));
    };
    Poll();
    EXPECT_EQ(tube(), std::pair(12.34F, 12.34F));
    const int nPort = 2;
    const Bytes block = Block(nPort, 3, 0, 741.5F);
    ASSERT_TRUE(device.SendAnalysisBlock(block.data(), &notify));
    Settle();
    sim.StartAnalysis(1 << nPort);
    const BYTE* record = Status() + 324 + 52 * nPort;
    std::vector<float> seen;
    for (int nTicks = 0; record[2] != 0 && nTicks < 100; ++nTicks) {
        Poll();
        if (NWire::GetU16(record + 24) == 0) {
            EXPECT_EQ(tube(), std::pair(12.34F, 12.34F));
            continue;
        }
        const float po = NWire::GetFloat(record + 40);
        EXPECT_EQ(tube(), std::pair(po, po));
        if (seen.empty() || seen.back() != po)
            seen.push_back(po);
    }
    const std::vector<float> expected = {741.5F};
    EXPECT_EQ(seen, expected);
    Poll();
    EXPECT_EQ(tube(), std::pair(expected.back(), expected.back()));
}

TEST_F(SimulateOperTest, TagsAndTheRunTimeCountTheRunsMinutesAndSeconds)
{
    // Each point's saturation pressure carries the point's own tag; the
    // tags count the minutes of the run, not the polls, and the port's
    // record the seconds. The run time passes a minute for each second on
    // the clock: a demonstration run of half-second polls, some 15 s, has
    // points of their own minutes. The record's seconds stop at the largest
    // 16-bit number.
    struct Case {
        std::int64_t nPollMs;
        std::vector<int> pointTags;
        int nRunSeconds;   // the record's time when the run ended
    };
    for (const Case& c : {Case{500, {9, 11, 13}, 900}, Case{20000, {360, 440, 520}, 36000},
                          Case{90000, {1620, 1980, 2340}, 65535}}) {
        nPollMs = c.nPollMs;
        const Bytes block = Block(0, 3);
        ASSERT_TRUE(device.SendAnalysisBlock(block.data(), &notify));
        Settle();
        sim.StartAnalysis(1);
        EXPECT_EQ(RunToEnd(0), 30);
        EXPECT_EQ(NWire::GetU16(sim.GetStatusBlock() + 324 + 44), c.nRunSeconds) << c.nPollMs;
        // 18 and 19 share a request slot: one after the other.
        ASSERT_TRUE(device.RequestPortData21(0, &notify));
        ASSERT_TRUE(device.RequestPortData19(0, &notify));
        Settle();
        ASSERT_TRUE(device.RequestPortData18(0, &notify));
        Settle();
        ASSERT_EQ(notify.r107.size(), 16008u);
        ASSERT_EQ(notify.r105.size(), 8004u);
        ASSERT_EQ(notify.r104.size(), 12u);
        std::vector<int> points;
        std::vector<int> readings;
        for (int k = 0; k < 3; ++k) {
            points.push_back(NWire::GetI32(notify.r107.data() + 8 + 16 * k + 8));
            readings.push_back(NWire::GetI32(notify.r105.data() + 8 + 8 * k));
        }
        EXPECT_EQ(points, c.pointTags) << c.nPollMs;
        EXPECT_EQ(readings, c.pointTags) << c.nPollMs;
        // The last saturation-pressure measurement follows the last point.
        EXPECT_EQ(NWire::GetI32(notify.r104.data() + 8), c.pointTags.back()) << c.nPollMs;
    }
}

TEST_F(SimulateOperTest, TheOperatorHoldAndSaturationPressures)
{
    const Bytes block = Block(0, 2, 1, 2.5F);
    ASSERT_TRUE(device.SendAnalysisBlock(block.data(), &notify));
    Settle();
    sim.StartAnalysis(1);
    for (int i = 0; i < 40; ++i)
        Poll();
    EXPECT_EQ(sim.GetPhase(0), 4);
    EXPECT_TRUE(sim.IsHolding(0));
    EXPECT_EQ(sim.GetStatusBlock()[324 + 46], 1);
    ASSERT_TRUE(device.RequestPortData18(0, &notify));
    Settle();
    ASSERT_EQ(notify.r104.size(), 12u);
    // Each measurement reads the block's p°; the count goes up.
    EXPECT_EQ(NWire::GetFloat(notify.r104.data() + 4), 2.5F);
    EXPECT_EQ(NWire::GetU16(notify.r104.data() + 2), 1);

    ASSERT_TRUE(device.SendRunControl23(2));   // another port: still held
    Poll();
    EXPECT_EQ(sim.GetPhase(0), 4);
    ASSERT_TRUE(device.SendRunControl23(1));
    Settle();
    Poll();
    EXPECT_EQ(sim.GetPhase(0), 5);
    for (int i = 0; i < 4; ++i)
        Poll();
    ASSERT_TRUE(device.RequestPortData20(7, 0, &notify));
    Settle();
    ASSERT_EQ(notify.r106.size(), 12u);
    EXPECT_EQ(NWire::GetU16(notify.r106.data() + 2), 7);
    EXPECT_EQ(NWire::GetFloat(notify.r106.data() + 4), 2.5F);

    // Stopped: no further ticks, the phase stays.
    ASSERT_TRUE(device.SendRunControl26(1));
    Settle();
    for (int i = 0; i < 10; ++i)
        Poll();
    EXPECT_EQ(sim.GetPhase(0), 5);
    EXPECT_EQ(sim.GetStatusBlock()[324 + 2], 0);
}

TEST_F(SimulateOperTest, OversizedRunsAndPortsOutsideTheRange)
{
    Bytes block = Block(2, 1500);
    ASSERT_TRUE(device.SendAnalysisBlock(block.data(), &notify));
    Settle();
    sim.StartAnalysis(0xFFFC);   // port 2 and bits beyond the three ports
    EXPECT_EQ(NWire::GetU16(sim.GetStatusBlock() + 324 + 2 * 52 + 26), 1000);
    EXPECT_EQ(sim.GetStatusBlock()[324 + 2 * 52 + 2], 1);
    Bytes before(sim.GetStatusBlock(), sim.GetStatusBlock() + 516);
    // A block naming port 3 is not accepted.
    NWire::PutU16(block.data(), 3);
    sim.OnMessageReceived(16, block.data(), static_cast<DWORD>(block.size()));
    BYTE port3[4] = {3, 0, 3, 0};
    for (BYTE id : {17, 18, 19, 20, 21, 22})
        sim.OnMessageReceived(id, port3, sizeof port3);
    sim.OnMessageReceived(2, port3, sizeof port3);
    sim.OnMessageReceived(99, port3, sizeof port3);
    EXPECT_EQ(Bytes(sim.GetStatusBlock(), sim.GetStatusBlock() + 516), before);
    Settle();
    EXPECT_TRUE(notify.r103.empty());
    EXPECT_TRUE(notify.r104.empty());
    EXPECT_TRUE(notify.r108.empty());
}

} // namespace
