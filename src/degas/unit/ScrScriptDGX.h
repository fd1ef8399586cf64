#pragma once
// The compiled script of a networked degas unit: the generic records of
// CScrScriptBase and the sixteen degas-unit operations, opcodes 0 to 15.
//
// A record is [int32 opcode][int32 P][payload], P the payload size rounded
// up to a multiple of 8; pad bytes are written as zero. The base's capacity
// rule holds: a record is written only when the bytes used after it stay
// strictly below the capacity; otherwise the overflow flag is set and
// nothing is written.
//
//   op  payload (bytes)
//   0   int32 wait ms (4)
//   1   int32 0, int32 prompt index (8)
//   2   f64 pressure, int32 hold ms, bool32 held, comparison word, gauge word (24)
//   3   f32 slope limit, int32 hold ms, bool32 held, gauge word (16)
//   4   f32 temperature, int32 hold ms, bool32 held, int32 mantle (16)
//   5   f32 slope limit, int32 hold ms, bool32 held, int32 mantle (16)
//   6   int32[10] open, int32[10] close, int32[10] pulse; a list of fewer
//       than 10 valves ends with 255 (120)
//   7   f32 target, bool32 controlling (8)
//   8   f32 target, f32 rate, int32 time ms, bool32 controlling (16)
//   9   f32 target, f32 ramp, bool32 on, int32 port (16)
//   10  six {f32 temperature, f32 ramp, bool32 include, bool32 heat},
//       bool32 step flag, 4 bytes 0 (104)
//   11  int32[10]: ports, 6 when start requests are acknowledged, 7 when
//       stop requests are, then 8; the rest 0 (40)
//   12  four 32-bit words (16)
//   13  bool32 flag A, bool32 gauge flag B, int32 duration ms, int32 series (16)
//   14, 15  no payload
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "instrument/ScrScriptBase.h"

class CScrDGXTypes {
public:
    enum : std::int32_t {
        kWait = 0,
        kWaitOperator = 1,
        kWaitPressure = 2,
        kWaitPressureSlope = 3,
        kWaitTemperature = 4,
        kWaitTemperatureSlope = 5,
        kSetValves = 6,
        kSetServo = 7,
        kRampServo = 8,
        kSetHeater = 9,
        kSetTemperatures = 10,
        kAcknowledgePortRequests = 11,
        kOpcode12 = 12,
        kMeasureOutgas = 13,
        kCalibrateZero = 14,
        kCalibrateServo = 15,
    };
    static constexpr int kValveListEntries = 10;
    static constexpr std::int32_t kListEnd = 255;
    static constexpr int kValveCount = 9;   // valves 0 to 8
    // The words of opcode 11 after the ports.
    static constexpr std::int32_t kAckStart = 6;
    static constexpr std::int32_t kAckStop = 7;
    static constexpr std::int32_t kAckEnd = 8;
    // Capacities the callers use.
    static constexpr DWORD kManualCapacity = 1024;
    static constexpr DWORD kCalibrationCapacity = 2048;
};

// The three valve lists of opcode 6.
struct SValveListsDGX {
    std::vector<std::int32_t> open;
    std::vector<std::int32_t> close;
    std::vector<std::int32_t> pulse;
};

// One port entry of opcode 10.
struct SPortTemperatureDGX {
    float temperature = 0;
    float ramp = 0;
    bool include = false;
    bool heat = false;
};

// The 16-byte condition of the degas unit's repeat-until record.
struct SStableConditionDGX {
    float slopeLimit = 0;
    std::int32_t interval = 0;
    std::int32_t stablePoints = 0;
};

class CScrScriptDGX : public CScrScriptBase, public CScrDGXTypes {
public:
    explicit CScrScriptDGX(DWORD nCapacity) : CScrScriptBase(nCapacity) {}

    void Wait(std::int32_t nMs);
    void WaitOperator(std::int32_t nPrompt);
    void WaitPressure(double target, std::int32_t nHoldMs, bool bHeld, std::int32_t nComparison, std::int32_t nGauge);
    void WaitPressureSlope(float limit, std::int32_t nHoldMs, bool bHeld, std::int32_t nGauge);
    void WaitTemperature(float temperature, std::int32_t nHoldMs, bool bHeld, std::int32_t nMantle);
    void WaitTemperatureSlope(float limit, std::int32_t nHoldMs, bool bHeld, std::int32_t nMantle);
    // Each list takes at most 10 valves (more are cut off); a shorter list
    // ends with 255.
    void SetValves(const SValveListsDGX& lists);
    void SetServo(float target, bool bControlling);
    void RampServo(float target, float rate, std::int32_t nMs, bool bControlling);
    void SetHeater(float target, float ramp, bool bOn, std::int32_t nPort);
    void SetTemperatures(const std::array<SPortTemperatureDGX, 6>& ports, bool bStepFlag);
    // The ports in list order (at most 7 are taken, so that the words after
    // them fit), then 6, 7 and 8 as asked.
    void AcknowledgePortRequests(bool bStart, bool bStop, const std::vector<int>& ports);
    void Opcode12(const std::array<std::int32_t, 4>& words);
    void MeasureOutgas(bool bFlagA, bool bGaugeB, std::int32_t nDurationMs, std::int32_t nSeries);
    void CalibrateZero();
    void CalibrateServo();

    // The base's repeat-until record with the 16-byte stability condition.
    void RepeatUntilStable(WORD nMaxCount, WORD nKind, const SStableConditionDGX& condition);

    // The buffer, handed to the caller (read GetLength first); the builder
    // owns none afterwards.
    std::unique_ptr<BYTE[]> DetachBuffer() { return Detach(); }

private:
    BYTE* Begin(std::int32_t nOpcode, DWORD nSize) { return BeginRecord(nOpcode, ScrSlot(nSize)); }
};
