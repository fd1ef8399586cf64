/*
 * Simulates the analyzer behind a request channel: OnMessageReceived pads a request with zeros,
 * Request carries it out, and Reply queues a copy of the answer. Nearly all visible state lives in
 * the status block, which script calls and requests both change. Simulated time moves only in
 * Tick, which status request 0 calls before it answers: active ports advance through their phases
 * first, then the pressure readings follow. A run needs its analysis block (request 16) before
 * StartAnalysis, because taking in a block resets the port.
 */
#include "sim/SimulateOper.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "instrument/WireBytes.h"

namespace {

using NWire::GetFloat;
using NWire::GetI32;
using NWire::GetU16;
using NWire::GetU32;
using NWire::PutFloat;
using NWire::PutI16;
using NWire::PutI32;
using NWire::PutU16;
using NWire::PutU32;

// Port record fields.
constexpr DWORD kRunning = 0;
constexpr DWORD kSuspended = 1;
constexpr DWORD kActive = 2;
constexpr DWORD kRunWord = 6;
constexpr DWORD kPointsTaken = 24;
constexpr DWORD kTotalPoints = 26;
constexpr DWORD kPressure = 28;
constexpr DWORD kRelative = 32;
constexpr DWORD kThird = 36;
constexpr DWORD kSaturation = 40;
constexpr DWORD kRunTime = 44;
constexpr DWORD kWaiting = 46;
constexpr DWORD kDisplayPhase = 47;
constexpr DWORD kProgress = 48;

// Readiness entries of the status block.
constexpr DWORD kFreeSpaceReady = 480;
constexpr DWORD kSaturationReady = 492;
constexpr DWORD kPointsReady = 504;

// Analysis-parameter block fields.
constexpr DWORD kSampleMass = 4;
constexpr DWORD kMeasureFreeSpace = 33;
constexpr DWORD kNoSaturation = 64;
constexpr DWORD kSaturationPressure = 68;
constexpr DWORD kWaitOperator = 231;
constexpr DWORD kPointCount = 236;
constexpr DWORD kAdsorptionCount = 238;
constexpr DWORD kTargets = 240;
// The targets take 4 bytes each for up to 1000 points: 240 + 4000 = 4240, where these values
// begin.
constexpr DWORD kPointValues = 4240;

// A 4-byte head and 8 bytes an entry, 8004 bytes in all; the point list below has an 8-byte head
// and 16 bytes a point, 16008 bytes.
constexpr DWORD kList105 = 4 + 8 * CSimulateOper::kMaxPoints;
constexpr DWORD kList107 = 8 + 16 * CSimulateOper::kMaxPoints;

// Ports named by the bits 0 to 2 of a mask.
template <class F>
void ForPorts(DWORD nMask, F f)
{
    // Mask bits from 3 upwards name no port and are passed over.
    for (int i = 0; i < CSimulateOper::kPorts; ++i)
        if (nMask & (1u << i))
            f(i);
}

} // namespace

CSimulateOper::CSimulateOper(CCommDataLink* pLink) : CCommOperationBase(pLink)
{
    // An empty clock makes SetClock install the steady clock, so m_Clock can be called from here
    // on.
    SetClock({});
    const float start[8] = {25.0F, 1000.0F, 20.0F, 30.0F, 40.0F, 12.34F, 9.2F, 25.0F};
    for (int i = 0; i < 8; ++i)
        PutFloat(m_Status + 4 + 4 * i, start[i]);
    for (int i = 0; i < 6; ++i)
        PutFloat(m_Status + 40 + 4 * i, start[i + 1]);
    PutFloat(m_Status + 64, 760.0F);

    BYTE* c = Calibration();
    for (DWORD at = 0; at <= 16; at += 4)
        PutI32(c + at, 268435456);
    PutI32(c + 20, 1422000);
    for (DWORD at = 24; at <= 40; at += 4)
        PutFloat(c + at, 5.1e-6F);
    PutFloat(c + 44, 2.536e-8F);
    PutI32(c + 48, 10800000);
    PutFloat(c + 52, 2.39851e-5F);
    PutFloat(c + 56, -74410.0F);
    PutFloat(c + 60, 3530.0F);
    PutFloat(c + 64, 50.0F);
    PutFloat(c + 68, 760.0F);
    PutFloat(c + 72, 19.0F);
    PutFloat(c + 76, 7.0F);
    PutI32(c + 228, 1);

    // The port buffers are empty vectors until ResetPort sizes them, and the code that reads them
    // does not check their size.
    for (int i = 0; i < kPorts; ++i)
        ResetPort(i);
}

CSimulateOper::~CSimulateOper() = default;

// Puts a port back to phase 0 with no hold, empty lists, a zeroed block and a cleared status
// record. The record's active flag goes too, so a run under way ends here. Request 16 must
// therefore copy its block in after this call, not before.
void CSimulateOper::ResetPort(int nPort)
{
    SPort& port = m_Ports[nPort];
    port = SPort();
    port.r105.assign(kList105, 0);
    port.r107.assign(kList107, 0);
    port.block.assign(kAnalysisBlock, 0);
    PutFloat(port.r104 + 4, 740.0F);
    std::memset(Record(nPort), 0, kPortRecord);
    std::memset(m_Status + kFreeSpaceReady + 4 * nPort, 0, 4);
    std::memset(m_Status + kSaturationReady + 4 * nPort, 0, 4);
    std::memset(m_Status + kPointsReady + 4 * nPort, 0, 4);
}

float CSimulateOper::RunSaturationPressure(int nPort) const
{
    const float po = GetFloat(m_Ports[nPort].block.data() + kSaturationPressure);
    // A NaN fails the comparison with 0 and an infinity fails isfinite, so both give the default,
    // as do 0 and negative values.
    return po > 0.0F && std::isfinite(po) ? po : kDefaultSaturationPressure;
}

int CSimulateOper::TotalPoints(int nPort) const
{
    // The cap keeps point indexes inside the 105 and 107 lists, which have room for kMaxPoints
    // entries: a block asking for 1500 points gives 1000.
    return std::min<int>(GetU16(m_Ports[nPort].block.data() + kPointCount), kMaxPoints);
}

void CSimulateOper::SetClock(Clock clock)
{
    if (!clock)
        clock = [] {
            using namespace std::chrono;
            return static_cast<std::int64_t>(
                duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
        };
    m_Clock = std::move(clock);
}

std::int64_t CSimulateOper::RunSeconds(int nPort) const
{
    // Counts up to the time of the tick, not the present clock. Multiplying before dividing keeps
    // parts of a second: 1500 ms give 90000 / 1000 = 90 seconds of run time, where dividing first
    // would give 60.
    return (m_nTickTime - m_Ports[nPort].nStartedAt) * kTimeScale / 1000;
}

WORD CSimulateOper::TimeTag(int nPort) const
{
    // Whole minutes, cut down: 90 seconds give 1. The clamp keeps a clock that stands before the
    // start at 0 and a very long run at 65535 instead of wrapping.
    return static_cast<WORD>(std::clamp<std::int64_t>(RunSeconds(nPort) / 60, 0, 0xFFFF));
}

int CSimulateOper::GetPhase(int nPort) const
{
    // A port number out of range reads as phase 0, the same as a port with no run in progress.
    return nPort >= 0 && nPort < kPorts ? m_Ports[nPort].nPhase : 0;
}

bool CSimulateOper::IsHolding(int nPort) const { return nPort >= 0 && nPort < kPorts && m_Ports[nPort].bHold; }

void CSimulateOper::SetServo(BYTE nOpen, BYTE nMode, float target)
{
    PutU16(m_Status + 70, nOpen);
    PutFloat(m_Status + 64, target);
    // The mode byte is sign-extended to the 16-bit field, so 0xFF is stored as -1.
    PutI16(m_Status + 68, static_cast<std::int16_t>(static_cast<signed char>(nMode)));
}

void CSimulateOper::SetValves(std::uint32_t nSetMask, std::uint32_t nClearMask)
{
    // Closing is applied last, so a valve named in both masks ends closed. Request 1 works the
    // other way round.
    PutU32(m_Status, (GetU32(m_Status) | nSetMask) & ~nClearMask);
}

// Commands 0 and 1 only turn the elevator round: 0 starts lowering if it is up or rising, 1 starts
// raising if it is down or sinking. With all four flags at 0, as at the start, neither does
// anything; request 7 can set the first movement.
void CSimulateOper::MoveElevator(signed char nCommand)
{
    BYTE* e = m_Status + 72;   // raised, lowered, raising, lowering
    const bool bUp = e[0] != 0 || e[2] != 0;
    const bool bDown = e[1] != 0 || e[3] != 0;
    switch (nCommand) {
    case 0:
        if (bUp) {
            std::memset(e, 0, 4);
            e[3] = 1;
        }
        break;
    case 1:
        if (bDown) {
            std::memset(e, 0, 4);
            e[2] = 1;
        }
        break;
    case 2: {
        // Both flags are read before the clearing below wipes them; a movement under way then
        // counts as completed, raising becoming raised and lowering becoming lowered.
        const BYTE raised = e[2] != 0 ? 1 : 0;
        const BYTE lowered = e[3] != 0 ? 1 : 0;
        std::memset(e, 0, 4);
        e[0] = raised;
        e[1] = lowered;
        break;
    }
    default: break;
    }
}

// Marks the ports of the mask active, which is what makes Tick drive them; the phases themselves
// begin with the next tick. The total is taken from the block now, so the block has to be in
// place.
void CSimulateOper::StartAnalysis(WORD nPortMask)
{
    ForPorts(nPortMask, [this](int i) {
        BYTE* r = Record(i);
        r[kRunning] = 1;
        PutU16(r + kRunWord, 33);
        PutU16(r + kTotalPoints, static_cast<WORD>(TotalPoints(i)));
        r[kActive] = 1;
        // The clock is read afresh because m_nTickTime still holds the time of the last poll,
        // which may be long past.
        m_Ports[i].nStartedAt = m_Clock();
    });
}

// Takes the port out of the ticking by clearing its active flag. The points taken and the last
// pressures stay in the record and can still be polled.
void CSimulateOper::StopPort(int nPort)
{
    BYTE* r = Record(nPort);
    r[kRunning] = 0;
    r[kActive] = 0;
    PutU16(r + kRunWord, 0);
    r[kWaiting] = 0;
}

void CSimulateOper::Tick()
{
    // One reading of the clock for the whole tick: the run time a port
    // shows and the tags of what it measures in that tick agree.
    m_nTickTime = m_Clock();
    for (int i = 0; i < kPorts; ++i)
        if (Record(i)[kActive] != 0)
            TickPort(i);
    // Runs after the ports, so a point taken in this tick already shows in the readings of the
    // same poll.
    MoveReadings();
}

void CSimulateOper::MoveReadings()
{
    const std::uint32_t nValves = GetU32(m_Status);
    // Valve n is bit n - 1, so valve 7 is mask 0x40.
    const auto open = [nValves](int n) { return (nValves & (1u << (n - 1))) != 0; };
    float r[kReadings];
    for (int i = 0; i < kReadings; ++i)
        r[i] = GetFloat(m_Status + kReadingsAt + 4 * static_cast<DWORD>(i));
    // Each poll covers half the remaining distance: a manifold at 1000 under vacuum reads 500,
    // then 250. Joined volumes meet at their mean: 1000 and 20 have the mean 510 and become 755
    // and 265, which keeps their sum.
    const auto toward = [](float& value, float target) { value += (target - value) * 0.5F; };
    const auto share = [&toward](float& a, float& b) {
        const float mean = (a + b) / 2.0F;
        toward(a, mean);
        toward(b, mean);
    };

    // The inlet line: the vacuum (valve 7) wins over the gases (8, 9, 14),
    // and they over the vapour (10). It reaches the manifold through valve
    // 6, or through the open servo valve and valve 5.
    bool bFed = true;
    float line = 0.0F;
    if (open(7))
        line = 0.0F;
    else if (open(8) || open(9) || open(14))
        line = kSupplyPressure;
    else if (open(10))
        line = kVaporPressure;
    else
        bFed = false;
    // A line pressure of 0 is a real vacuum, so bFed, not the value, tells whether an inlet is
    // open.
    if (bFed && (open(6) || (GetU16(m_Status + 70) != 0 && open(5))))
        toward(r[0], line);
    // Ports 1 to 3 behind valves 1 to 3, with their vapour valves 11 to 13;
    // the saturation-pressure tube behind valve 4; the low-pressure
    // transducer behind valve 15.
    for (int k = 1; k <= kPorts; ++k) {
        // The ports are joined one after the other, so port 2 meets the manifold pressure that
        // port 1 has already changed.
        if (open(k))
            share(r[0], r[k]);
        if (open(10 + k))
            toward(r[k], kVaporPressure);
    }
    if (open(4))
        share(r[0], r[4]);
    // The transducer takes the manifold pressure at once, without the halving.
    if (open(15))
        r[5] = r[0];
    // A port under analysis reads the pressure of its last point, and so
    // does the manifold, which measured the dose; the saturation-pressure
    // tube reads the saturation pressure measured with it (of the highest
    // such port): the tube shows the p° that the port's status reports.
    for (int i = 0; i < kPorts; ++i)
        if (Record(i)[kActive] != 0 && GetU16(Record(i) + kPointsTaken) != 0) {
            // These values replace what the valves gave above. The test on points taken holds this
            // back until the first point, since the record's pressures are still 0 before it.
            r[i + 1] = GetFloat(Record(i) + kPressure);
            r[0] = r[i + 1];
            r[kTubeReading] = GetFloat(Record(i) + kSaturation);
        }

    // Both groups hold the same transducers: the second reads what the
    // first does.
    for (int i = 0; i < kReadings; ++i) {
        PutFloat(m_Status + kReadingsAt + 4 * static_cast<DWORD>(i), r[i]);
        PutFloat(m_Status + kSecondReadingsAt + 4 * static_cast<DWORD>(i), r[i]);
    }
}

// Moves to the next phase and restarts its tick count; phase 6 wraps to 0, which ends the run.
void CSimulateOper::Advance(int nPort)
{
    SPort& port = m_Ports[nPort];
    port.nPhase = (port.nPhase + 1) % 7;
    port.nPhaseTicks = 0;
    // Progress starts again from 0 here, because in phase 5 it counts points instead of
    // preparation steps.
    if (port.nPhase == 5) {
        Record(nPort)[kDisplayPhase] = 2;
        PutI32(Record(nPort) + kProgress, 0);
    }
}

// Records one reading of the saturation pressure in the 104 buffer and raises the count there and
// in the status block. Phase 3 calls it once and phase 5 after every point, so a run of 5 points
// counts 6 readings.
void CSimulateOper::MeasureSaturation(int nPort)
{
    SPort& port = m_Ports[nPort];
    PutFloat(port.r104 + 4, RunSaturationPressure(nPort));
    PutU16(port.r104 + 2, static_cast<WORD>(GetU16(port.r104 + 2) + 1));
    PutI32(port.r104 + 8, TimeTag(nPort));
    BYTE* ready = m_Status + kSaturationReady + 4 * nPort;
    ready[0] = 1;
    PutU16(ready + 2, static_cast<WORD>(GetU16(ready + 2) + 1));
}

// Measures the next point, whose index is the number already taken, and writes it to the 107 list,
// the 108 buffer, the 105 list and the port record. TickPort calls it once per measuring step.
void CSimulateOper::TakePoint(int nPort)
{
    SPort& port = m_Ports[nPort];
    BYTE* r = Record(nPort);
    const int k = GetU16(r + kPointsTaken);
    const int nTotal = TotalPoints(nPort);
    // Also covers a block with no points, which would otherwise divide by zero in the progress
    // below.
    if (k >= nTotal)
        return;
    const BYTE* block = port.block.data();
    const float t = GetFloat(block + kTargets + 4 * k);
    // The tube and the point agree on the saturation pressure, so whichever
    // way the program takes p° (entered, measured once, measured with every
    // point, or the per-point readings shifted through the single one) the
    // point lies at its target relative pressure.
    const float s = RunSaturationPressure(nPort);
    const float p = t * s;
    const float q = p / 10.0F;
    // The status item is the quantity adsorbed per gram, as the status views
    // show it (cm³/g STP): the amount q - p / 40 over the block's sample
    // mass; 0 when the block holds no mass above 0.
    const float mass = GetFloat(block + kSampleMass);
    // With target 0.5, saturation pressure 760 and mass 2: p = 380, q = 38, and the result is (38
    // - 9.5) / 2 = 14.25.
    const float third = mass > 0.0F && std::isfinite(mass) ? (q - p / 40.0F) / mass : 0.0F;
    const std::int32_t nTag = TimeTag(nPort);
    // The leading points of the block are the adsorption points: with a count of 5, indexes 0 to
    // 4.
    const bool bAdsorption = k < GetU16(block + kAdsorptionCount);

    // Built once and copied twice, so requests for the single point and for the list return the
    // same bytes.
    BYTE point[16];
    PutFloat(point, p);
    PutFloat(point + 4, q);
    PutI32(point + 8, nTag);
    PutI32(point + 12, GetI32(block + kPointValues + 4 * k));
    // This buffer holds just the latest point; each new one overwrites it.
    PutU16(port.r108, static_cast<WORD>(nPort));
    PutU16(port.r108 + 2, static_cast<WORD>(k));
    std::memcpy(port.r108 + 4, point, 16);

    std::memcpy(port.r107.data() + 8 + 16 * k, point, 16);
    PutU16(port.r107.data() + 2, static_cast<WORD>(k + 1));
    if (bAdsorption)
        PutU16(port.r107.data() + 4, static_cast<WORD>(GetU16(port.r107.data() + 4) + 1));

    const int nList = GetU16(port.r105.data() + 2);
    // The list keeps its own count, and this check stops a write past its last entry.
    if (nList < kMaxPoints) {
        PutFloat(port.r105.data() + 4 + 8 * nList, s);
        PutI32(port.r105.data() + 8 + 8 * nList, nTag);
        PutU16(port.r105.data() + 2, static_cast<WORD>(nList + 1));
    }

    r[3] = r[4] = r[5] = 1;
    PutU16(r + kPointsTaken, static_cast<WORD>(k + 1));
    PutFloat(r + kPressure, p);
    PutFloat(r + kRelative, t);
    PutFloat(r + kThird, third);
    PutFloat(r + kSaturation, s);
    BYTE* ready = m_Status + kPointsReady + 4 * nPort;
    PutU16(ready, static_cast<WORD>(GetU16(ready) + 1));
    if (bAdsorption)
        PutU16(ready + 2, static_cast<WORD>(GetU16(ready + 2) + 1));
    // Whole percent, cut down: the third of 8 points gives 300 / 8 = 37.
    PutI32(r + kProgress, (k + 1) * 100 / nTotal);
}

// Carries one active port through one tick. Tick must have set m_nTickTime before, since the run
// time and the tags are taken from it.
void CSimulateOper::TickPort(int nPort)
{
    SPort& port = m_Ports[nPort];
    BYTE* r = Record(nPort);
    const BYTE* block = port.block.data();
    PutU16(r + kRunTime, static_cast<WORD>(std::clamp<std::int64_t>(RunSeconds(nPort), 0, 0xFFFF)));
    // Counted before the phase looks at it, so a test for at most 3 waits three ticks and acts on
    // the fourth.
    ++port.nPhaseTicks;
    switch (port.nPhase) {
    case 0: Advance(nPort); break;
    case 1:
    case 2: {
        // Without a free-space measurement phases 1 and 2 pass in one tick each and leave no
        // values or ready marks.
        if (block[kMeasureFreeSpace] == 0) {
            Advance(nPort);
            break;
        }
        if (port.nPhaseTicks <= 3) {
            // Progress over the preparation: 20 at the first waiting tick, 40 after the first
            // value, 60 after the second, and 80 at the saturation pressure. The test for 0 keeps
            // phase 2 from falling back to 20.
            if (GetI32(r + kProgress) == 0)
                PutI32(r + kProgress, 20);
            break;
        }
        PutI32(r + kProgress, GetI32(r + kProgress) + 20);
        const bool bFirst = port.nPhase == 1;
        const float value = static_cast<float>(nPort) + (bFirst ? 11.1234F : 28.1234F);
        // [int32 port][tag of the first][tag of the second][first][second]
        PutI32(port.r103, nPort);
        PutU16(port.r103 + (bFirst ? 4 : 6), TimeTag(nPort));
        PutFloat(port.r103 + (bFirst ? 8 : 12), value);
        PutU16(m_Status + kFreeSpaceReady + 4 * nPort + (bFirst ? 0 : 2), 1);
        Advance(nPort);
        break;
    }
    case 3:
        // Only the value 1 skips the measurement; any other value of this byte measures.
        if (block[kNoSaturation] == 1) {
            Advance(nPort);
            break;
        }
        if (port.nPhaseTicks <= 3)
            break;
        PutI32(r + kProgress, 80);
        MeasureSaturation(nPort);
        Advance(nPort);
        break;
    case 4:
        // The waiting flag remembers that the operator has been asked. When request 23 clears
        // bHold, the flag is still 1 at the next tick, so the hold is not set again and the run
        // goes on.
        if (block[kWaitOperator] != 0 && r[kWaiting] == 0) {
            r[kWaiting] = 1;
            port.bHold = true;
        }
        if (port.bHold)
            break;
        r[kWaiting] = 0;
        Advance(nPort);
        break;
    case 5: {
        r[kRunning] = 1;
        if (port.nPhaseTicks <= 3)
            break;
        const int nTotal = TotalPoints(nPort);
        TakePoint(nPort);
        // A run without points takes no reading here and goes straight on to finishing.
        if (block[kNoSaturation] != 1 && nTotal > 0)
            MeasureSaturation(nPort);
        // Restarting the count gives every point its own four ticks, so 5 points take 20 ticks.
        if (GetU16(r + kPointsTaken) < nTotal)
            port.nPhaseTicks = 0;
        else
            Advance(nPort);
        break;
    }
    case 6:
        r[kDisplayPhase] = 3;
        PutI32(r + kProgress, 50);
        if (port.nPhaseTicks > 3) {
            // StopPort clears the active flag, so this is the run's last tick. Advance brings the
            // phase back to 0, the value GetPhase gives for a finished run, and the two display
            // fields set above are cleared last.
            StopPort(nPort);
            Advance(nPort);
            r[kDisplayPhase] = 0;
            PutI32(r + kProgress, 0);
        }
        break;
    default: break;
    }
}

// The analysis block is the longest request, so anything larger is turned down.
bool CSimulateOper::AcceptMessageSize(BYTE, DWORD nSize) { return nSize <= kAnalysisBlock; }

BYTE* CSimulateOper::AllocReceiveBuffer(BYTE, DWORD nSize)
{
    // At least one byte is kept so that an empty request still gets a usable pointer. The next
    // message reuses this buffer; OnMessageReceived works on its own copy.
    m_Receive.assign(std::max<DWORD>(nSize, 1), 0);
    return m_Receive.data();
}

void CSimulateOper::Reply(BYTE id, const BYTE* pData, DWORD nSize)
{
    if (m_pJournal)
        m_pJournal->push_back({0, true, id, nSize});
    // The caller's buffer may change as soon as this returns, because Send queues a copy.
    m_Replies.Send(*this, id, pData, nSize);
}

// The data pointer identifies the copy that Send made; releasing it here, or on discard below,
// frees it.
void CSimulateOper::OnMessageSent(BYTE, const BYTE* pData, DWORD) { m_Replies.Release(pData); }

void CSimulateOper::OnMessageDiscarded(BYTE, const BYTE* pData, DWORD) { m_Replies.Release(pData); }

void CSimulateOper::OnMessageReceived(BYTE id, BYTE* pBuffer, DWORD nSize)
{
    // A null buffer counts as an empty request, whatever size came with it.
    if (pBuffer == nullptr)
        nSize = 0;
    if (m_pJournal)
        m_pJournal->push_back({0, false, id, nSize});
    // Every request is read from a zero-filled buffer of its full layout, so
    // that a short request reads as zeros past its end.
    std::vector<BYTE> payload(std::max<DWORD>(nSize, 1) + kAnalysisBlock, 0);
    if (nSize != 0)
        std::memcpy(payload.data(), pBuffer, nSize);
    Request(id, payload.data());
}

void CSimulateOper::Request(BYTE id, const BYTE* p)
{
    BYTE* c = Calibration();
    // Port numbers read through this are single bytes and cannot be negative, so the cases below
    // test only the upper bound.
    const auto port = [p](DWORD at) { return static_cast<int>(p[at]); };
    switch (id) {
    case 0:
        // The tick comes first, so the reply shows the state after this poll's step.
        Tick();
        Reply(100, m_Status, kStatusBlock);
        break;
    // The first mask closes, the second opens, and opening is applied last: a valve in both ends
    // open.
    case 1: PutU32(m_Status, (GetU32(m_Status) & ~GetU32(p)) | GetU32(p + 4)); break;
    case 3: {
        const WORD nFlag = GetU16(p);
        PutU16(m_Status + 70, nFlag);
        PutU16(m_Status + 68, GetU16(p + 2));
        PutFloat(m_Status + 64, GetFloat(p + 4));
        // An open servo puts its target straight into the manifold and low-pressure transducer
        // readings; later polls move them on from there with the valves.
        if (nFlag != 0) {
            PutFloat(m_Status + 8, GetFloat(p + 4));
            PutFloat(m_Status + 28, GetFloat(p + 4));
        }
        break;
    }
    case 4: PutU16(m_Status + 70, p[0]); break;
    case 5: PutU16(m_Status + 68, p[0]); break;
    case 6: PutFloat(m_Status + 64, GetFloat(p)); break;
    case 7: {
        BYTE* e = m_Status + 72;
        // 1 starts raising and 2 starts lowering from whatever state the elevator is in. 0 stops
        // it: a movement becomes its end position, and an elevator already at rest keeps its
        // flags. Other values do nothing.
        if (p[0] == 1 || p[0] == 2) {
            std::memset(e, 0, 4);
            e[p[0] == 1 ? 2 : 3] = 1;
        } else if (p[0] == 0) {
            if (e[2] != 0)
                e[0] = 1;
            if (e[3] != 0)
                e[1] = 1;
            e[2] = e[3] = 0;
        }
        break;
    }
    case 8: {
        const WORD nMask = GetU16(p + 8);
        // Bit 0x10 selects the first of four neighbouring values, bits 1, 2 and 4 the next three.
        // Mask 0x12 thus writes offsets 100 and 108. The word 72 bytes behind each value is zeroed
        // with it, here at 172 and 180, and the requests up to 13 keep the same pairing.
        const WORD bits[4] = {0x10, 1, 2, 4};
        for (DWORD i = 0; i < 4; ++i) {
            if (nMask & bits[i]) {
                std::memcpy(c + 100 + 4 * i, p + 4, 4);
                PutU32(c + 172 + 4 * i, 0);
            }
        }
        const BYTE one = 1;
        Reply(110, &one, 1);
        break;
    }
    case 9:
        std::memset(c + 100, 0, 16);
        std::memset(c + 172, 0, 16);
        break;
    case 10:
        std::memset(c + 124, 0, 16);
        std::memset(c + 196, 0, 16);
        break;
    case 11:
        std::memcpy(c + 148, p + 4, 4);
        PutU32(c + 220, 0);
        break;
    case 12:
        std::memcpy(c + 92, p + 12, 4);
        PutU32(c + 164, 0);
        // The first 12 bytes of the request fill the end of the calibration block: 232 + 12 = 244.
        std::memcpy(c + 232, p, 12);
        break;
    case 13:
        std::memcpy(c + 96, p + 12, 4);
        PutU32(c + 168, 0);
        std::memcpy(c + 72, p, 12);
        break;
    case 14:
    case 15: {
        BYTE kept[4];
        std::memcpy(kept, c + 228, 4);
        // The zero-filled payload is longer than the calibration block, so a short request stays
        // within bounds but sets the remaining fields to 0.
        std::memcpy(c, p, kCalibrationBlock);
        std::memcpy(c + 228, kept, 4);
        Reply(101, nullptr, 0);
        break;
    }
    case 16: {
        // The block's first word names its port.
        const int n = GetU16(p);
        if (n >= kPorts)
            break;
        // Reset first, copy second: ResetPort zeroes the block. Results of an earlier run are gone
        // from here on.
        ResetPort(n);
        std::memcpy(m_Ports[n].block.data(), p, kAnalysisBlock);
        const BYTE nPortByte = static_cast<BYTE>(n);
        Reply(102, &nPortByte, 1);
        break;
    }
    case 17:
    case 18:
    case 19:
    case 21: {
        const int n = port(0);
        if (n >= kPorts)
            break;
        SPort& s = m_Ports[n];
        // The port number is stamped in just before sending, since ResetPort leaves that field 0.
        // Each reply has its full fixed size, however few entries are filled.
        switch (id) {
        case 17: PutI32(s.r103, n); Reply(103, s.r103, sizeof s.r103); break;
        case 18: PutU16(s.r104, static_cast<WORD>(n)); Reply(104, s.r104, sizeof s.r104); break;
        case 19: PutU16(s.r105.data(), static_cast<WORD>(n)); Reply(105, s.r105.data(), kList105); break;
        default: PutU16(s.r107.data(), static_cast<WORD>(n)); Reply(107, s.r107.data(), kList107); break;
        }
        break;
    }
    case 20:
    case 22: {
        const int n = port(2);
        if (n >= kPorts)
            break;
        SPort& s = m_Ports[n];
        // Twenty bytes hold the larger of the two layouts. The answer is built in a copy because
        // the request's word overwrites bytes 2 and 3, where the port's own buffers keep the count
        // or the point index.
        BYTE reply[20];
        const DWORD nReply = id == 20 ? sizeof s.r104 : sizeof s.r108;
        std::memcpy(reply, id == 20 ? s.r104 : s.r108, nReply);
        PutU16(reply, static_cast<WORD>(n));
        std::memcpy(reply + 2, p, 2);
        Reply(id == 20 ? 106 : 108, reply, nReply);
        break;
    }
    // Releases ports waiting for the operator in phase 4; they move on at their next tick.
    case 23: ForPorts(GetU16(p), [this](int i) { m_Ports[i].bHold = false; }); break;
    case 24: ForPorts(GetU16(p), [this](int i) { Record(i)[kSuspended] = 1; }); break;
    case 25: ForPorts(GetU16(p), [this](int i) { Record(i)[kSuspended] = 0; }); break;
    case 26:
        ForPorts(GetU16(p), [this](int i) {
            m_Ports[i].bHold = false;
            StopPort(i);
        });
        break;
    case 27: {
        BYTE reading[4];
        PutFloat(reading, kReading);
        Reply(109, reading, 4);
        break;
    }
    default: break;   // 2 and unknown requests
    }
}
