/*
 * Plays the unit's side of the manual and operation channels for a demonstration. Requests are
 * answered from a kept status and calibration record, while degas, evacuate, backfill and port
 * requests only edit a queue of stages per port. A repeating timer tick copies the front stage of
 * each queue into the operation status, passes it to the port's heater and usually removes it. A
 * request that edits a queue therefore shows in the status at the next tick, not at once. Manual
 * scripts are split into records and handed to an executor, which changes the manual status.
 */
#include "degas/unit/SimulateDGX.h"

#include <algorithm>
#include <ctime>

#include "comm/CommTiming.h"
#include "instrument/WireBytes.h"

using namespace NWire;

// ---- manual channel ------------------------------------------------------------------------

CSimulateDGXManual::CSimulateDGXManual(CCommDataLink* pLink, CExecutor* pExecutor)
    : CComDGXManDemoBase(pLink), m_pExecutor(pExecutor)
{
    m_Status.valve8 = 1;
    m_Status.valve7 = 0;
    m_Status.valve6 = 0;
    m_Status.servoControlling = 1;
    m_Status.transducer = 759.12f;
    m_Status.gauge = 759.1234f;
    m_Status.servoTarget = 760.0f;
    for (ManualStatusKex::SPort& port : m_Status.ports) {
        port.valve = 0;
        port.heater = 1;
        port.request = 0;
        port.current = 280.0f;
        port.target = 280.0f;
        port.ramp = 10.0f;
    }
}

void CSimulateDGXManual::OnStatusRequest()
{
    BYTE b[kStatusSize];
    m_Status.Write(b);
    SendStatus(b);
}

void CSimulateDGXManual::OnScript(DWORD nLength, const BYTE* pBytes)
{
    // Without an executor the script is dropped and the status stays unchanged.
    if (m_pExecutor != nullptr)
        WalkRecords(nLength, pBytes, *m_pExecutor);
}

void CSimulateDGXManual::WalkRecords(DWORD nLength, const BYTE* pBytes, CExecutor& executor)
{
    // The loop condition guarantees a full 8-byte header, so nLength - at - 8 cannot wrap below
    // zero. With 24 bytes and a first record of length 8, the next header is at 16 and may only
    // have length 0.
    DWORD at = 0;
    while (pBytes != nullptr && at + 8 <= nLength) {
        const std::int32_t nOpcode = GetI32(pBytes + at);
        const std::int32_t nRecord = GetI32(pBytes + at + 4);
        // The sign is tested before the cast, since a negative length would turn into a huge
        // unsigned one. Records already executed keep their effect when the walk stops here.
        if (nRecord < 0 || static_cast<DWORD>(nRecord) > nLength - at - 8)
            return;
        // The payload points into the script's own bytes, so it is valid only as long as they are.
        executor.ExecuteRecord(nOpcode, static_cast<DWORD>(nRecord), pBytes + at + 8);
        at += 8 + static_cast<DWORD>(nRecord);
    }
}

// ---- operation channel ---------------------------------------------------------------------

CSimulateDGXOperation::CSimulateDGXOperation(CCommDataLink* pLink) : CComDGXOpDemoBase(pLink)
{
    // The handler must be set before the first tick, because that tick already starts the timer.
    // With all queues empty it sets every port to idle.
    m_Timer.SetHandler(this);
    OnTick();
}

// A pending timeout must not call back into an object that is being destroyed.
CSimulateDGXOperation::~CSimulateDGXOperation() { m_Timer.Cancel(); }

std::int32_t CSimulateDGXOperation::Now() { return static_cast<std::int32_t>(std::time(nullptr)); }

void CSimulateDGXOperation::ReplyInt(BYTE nCode, std::int32_t nValue)
{
    BYTE b[4];
    PutI32(b, nValue);
    SendReply(nCode, b, sizeof b);
}

void CSimulateDGXOperation::ReplyFloat(BYTE nCode, float value)
{
    BYTE b[4];
    PutFloat(b, value);
    SendReply(nCode, b, sizeof b);
}

void CSimulateDGXOperation::OnOpenRequest() { SendReply(kReplyOpen, m_OpenReply, sizeof m_OpenReply); }

void CSimulateDGXOperation::OnReadCalibrationRequest(std::int32_t nMode)
{
    // The mode is stored before the block is written, so the reply carries it and the kept block
    // retains it.
    m_Calibration.mode = nMode;
    BYTE b[SCalBlockKex::kSize];
    m_Calibration.Write(b);
    SendReply(kReplyCalibration, b, sizeof b);
}

void CSimulateDGXOperation::OnWriteCalibrationRequest(const BYTE*) { SendReply(kReplyCalibrationWritten, nullptr, 0); }

void CSimulateDGXOperation::OnEndInitialisationRequest() { SendReply(kReplyInitialisationEnded, nullptr, 0); }

void CSimulateDGXOperation::OnSetPressureScaleRequest(float, std::int32_t)
{
    m_Calibration.record.scaleDate = Now();
    m_Calibration.record.pressureScale = static_cast<float>(SCalRecordKex::kNominalScale);
    ReplyInt(kReplySetResult, 1);
}

void CSimulateDGXOperation::OnSetVacuumLevelRequest(float pressure, std::int32_t nDate)
{
    m_Calibration.record.vacuumPointDate = nDate;
    m_Calibration.record.atmospherePointDate = nDate;
    m_Calibration.record.vacuumPointPressure = pressure;
    m_Calibration.record.atmospherePointPressure = pressure;
    // The subtraction is done in double and rounded once to float; a pressure of 0.005 gives a
    // reading of about 0.0049.
    const float reading = static_cast<float>(static_cast<double>(pressure) - 0.0001);
    m_Calibration.record.vacuumPointReading = reading;
    m_Calibration.record.atmospherePointReading = reading;
    ReplyInt(kReplySetResult, 1);
}

void CSimulateDGXOperation::OnRequest6(const BYTE*) { ReplyInt(kReplySetResult, 1); }
void CSimulateDGXOperation::OnReadVacuumGaugeRequest() { ReplyFloat(kReplyVacuumGauge, 0.001f); }
void CSimulateDGXOperation::OnReadTransducerRequest() { ReplyFloat(kReplyTransducer, 800.0f); }

void CSimulateDGXOperation::OnStatusRequest()
{
    BYTE b[OperationStatusKex::kSize];
    m_Status.Write(b);
    SendReply(kReplyStatus, b, sizeof b);
}

void CSimulateDGXOperation::Append(int nPort, std::int32_t nCode, float v0, float v1, float v2, float v3)
{
    m_Stages[nPort].push_back({nCode, {v0, v1, v2, v3}});
}

void CSimulateDGXOperation::OnStartDegasRequest(const BYTE* p704)
{
    const DegasStartBlockKex block = DegasStartBlockKex::Read(p704);
    // The count comes from the request, so it is clamped before it indexes the block's arrays: -1
    // handles no entry, and a count that is too large stops at the number of ports.
    const int n = std::min<int>(std::max<int>(block.count, 0), kDegasPortsKex);
    for (int k = 0; k < n; ++k) {
        const int nPort = block.ports[k];
        if (!IsDegasPortKex(nPort))
            continue;
        // Parameters go by position in the list, not by port number: if ports[0] is 4, port 4 uses
        // params[0].
        const DegasPortParamsKex& e = block.params[k];
        // The queue is not cleared first, so these stages wait behind whatever the port still
        // holds. A finished stage stays in front, so a release beforehand lets the new program
        // show at the next tick.
        Append(nPort, 7);
        Append(nPort, e.backfill ? 20 : 9);
        Append(nPort, 10, e.evacRate, e.unresEvac);
        Append(nPort, 11, e.vacLevel);
        Append(nPort, 12, static_cast<float>(e.evacTime) * 60.0f);
        // Steps are numbered from 1 for display but stored from 0. Two steps with soak
        // temperatures 90 and 300 give heating (1, 2, ramp, 90), soaking (1, 2, 90), heating (2,
        // 2, ramp, 300), soaking (2, 2, 300).
        const int nSteps = std::min<int>(std::max<int>(e.stepCount, 0), DegasPortParamsKex::kStepEntries);
        for (int s = 1; s <= nSteps; ++s) {
            const float soak = static_cast<float>(e.stepSoakTemp[s - 1]);
            Append(nPort, kHeating, static_cast<float>(s), static_cast<float>(nSteps), e.stepRampRate[s - 1], soak);
            Append(nPort, kSoaking, static_cast<float>(s), static_cast<float>(nSteps), soak);
        }
        Append(nPort, kCooling);
        if (e.backfill) {
            // OnTick does not remove stage 16, so the port waits there until a skip request lets
            // 17 and the finish follow.
            if (e.backfillType1)
                Append(nPort, 16);
            Append(nPort, 17);
        }
        Append(nPort, kFinished);
    }
}

void CSimulateDGXOperation::OnEvacuateRequest(const BYTE* p48)
{
    const EvacuateBlockKex block = EvacuateBlockKex::Read(p48);
    const int n = std::min<int>(std::max<int>(block.count, 0), kDegasPortsKex);
    for (int k = 0; k < n; ++k) {
        const int nPort = block.ports[k];
        if (!IsDegasPortKex(nPort))
            continue;
        // Unlike a degas start, this replaces the port's queue, and the idle stage in front makes
        // the next tick show state 0 first.
        m_Stages[nPort].clear();
        Append(nPort, kIdle);
        Append(nPort, 7);
        Append(nPort, 10, block.evacRate, block.unresEvac);
        Append(nPort, 11, block.vacLevel);
        Append(nPort, kFinished);
    }
}

void CSimulateDGXOperation::OnBackfillRequest(const BYTE* p32)
{
    const BackfillBlockKex block = BackfillBlockKex::Read(p32);
    const int n = std::min<int>(std::max<int>(block.count, 0), kDegasPortsKex);
    for (int k = 0; k < n; ++k) {
        const int nPort = block.ports[k];
        if (!IsDegasPortKex(nPort))
            continue;
        m_Stages[nPort].clear();
        Append(nPort, kIdle);
        Append(nPort, 7);
        Append(nPort, 20);
        Append(nPort, kFinished);
    }
}

void CSimulateDGXOperation::OnCheckPortRequest(std::int32_t nPort)
{
    if (IsDegasPortKex(nPort))
        m_Stages[nPort].push_front({kChecking, {}});
}

void CSimulateDGXOperation::OnCancelPortRequest(std::int32_t nPort)
{
    if (!IsDegasPortKex(nPort))
        return;
    m_Stages[nPort].clear();
    // The cancelled stage stays in the queue so that the next tick can show it and turn the heater
    // off.
    Append(nPort, kCancelled);
}

void CSimulateDGXOperation::OnReleasePortRequest(std::int32_t nPort)
{
    if (IsDegasPortKex(nPort))
        m_Stages[nPort].clear();
}

void CSimulateDGXOperation::OnSkipStageRequest(std::int32_t nPort)
{
    // The last stage is kept, so a skip cannot empty the queue: 16, 17, 1 becomes 17, 1, while a
    // lone 1 stays.
    if (IsDegasPortKex(nPort) && m_Stages[nPort].size() >= 2)
        m_Stages[nPort].pop_front();
}

// The value positions read here must match the order in which OnStartDegasRequest appends them.
// The manual status is held by plain pointer and must outlive the ticks that use it.
void CSimulateDGXOperation::FollowHeater(int nPort, const SimStageEntry& stage)
{
    if (m_pManual == nullptr)
        return;
    ManualStatusKex::SPort& heater = m_pManual->ports[nPort];
    switch (stage.code) {
    // Only the target and ramp change here; the current temperature jumps to the soak temperature
    // when the soaking stage shows.
    case kHeating:   // (k, n, ramp, soak temperature)
        heater.heater = 1;
        heater.target = stage.values[3];
        heater.ramp = stage.values[2];
        break;
    case kSoaking:   // (k, n, soak temperature)
        heater.heater = 1;
        heater.target = stage.values[2];
        heater.current = stage.values[2];
        break;
    case kCooling:
    case kCancelled:
        heater.heater = 0;
        break;
    default:
        break;
    }
}

void CSimulateDGXOperation::OnTick()
{
    for (int p = 0; p < kDegasPortsKex; ++p) {
        OperationStatusKex::SPort& entry = m_Status.ports[p];
        entry.values = {};
        std::deque<SimStageEntry>& stages = m_Stages[p];
        if (stages.empty()) {
            entry.state = kIdle;
            continue;
        }
        // A copy is needed, because the stage is still read after pop_front has destroyed the
        // queue's own element.
        const SimStageEntry front = stages.front();
        entry.state = front.code;
        entry.values = front.values;
        FollowHeater(p, front);
        // These stages stay in front until a request changes the queue. The test comes after
        // FollowHeater so that a cancelled port still has its heater switched off.
        if (front.code == kFinished || front.code == kCancelled || front.code == kStopped || front.code == kHeld)
            continue;
        stages.pop_front();
        if (front.code == kChecking) {
            const int r = static_cast<int>(m_Random() % 32768u);
            SimStageEntry next = front;
            next.values[0] += 1.0f;
            // The step lies between about -1 and +1: r = 0 gives -32766 / 32767, r = 16383 gives
            // 0.
            next.values[1] = static_cast<float>(next.values[1] + (r - 16383) * 2.0 / 32767.0);
            // The renewed check returns to the front, so the stages behind it do not advance.
            stages.push_front(next);
        }
    }
    // The timer fires once per start, so each tick must arm the next or the ports would stop
    // advancing.
    m_Timer.Start(NCommTiming::Scaled(kTickPeriod));
}
