#pragma once
// The analyzer's compiled script: the generic records of CScrScriptBase and
// the sixteen analyzer operations (opcodes 0 to 15).
//
// Payload rule of the analyzer operations: each field sits at the start of
// its own slot, the field's size rounded up to a multiple of 8, so a byte, a
// 16-bit value, a 32-bit value and a float each take 8 bytes and a 12-byte
// block takes 16 (pad bytes are zero).
//
// Condition block of opcodes 2 and 3 (12 bytes): float target, int32 time in
// ms, two reserved bytes, byte time flag, byte transducer.
// Calibration block of opcodes 8 to 10 (12 bytes): six flag bytes, two
// reserved bytes, int32 time stamp (seconds since 1970).
#include <array>
#include <cstdint>

#include "instrument/ScrScriptBase.h"

// The analyzer's opcode numbers.
class CScrHaldenTypes {
public:
    enum : std::int32_t {
        kWaitTime = 0,
        kWaitOperator = 1,
        kPressureCondition = 2,
        kSlopeCondition = 3,
        kServo = 4,
        kElevator = 5,
        kSetValves = 6,
        kSelectValve = 7,
        kPressureZero = 8,
        kOperation9 = 9,
        kMatchTransducers = 10,
        kServoCalibration = 11,
        kPortVolumes = 12,
        kVolume = 13,
        kStartAnalysis = 14,
        kWaitAnalysisEnd = 15,
    };
    static constexpr int kValveCount = 17;   // valve indices 0 to 16
};

struct SScrCondition {
    float target = 0;          // mmHg (opcode 2) or mmHg/min (opcode 3)
    std::int32_t timeMs = 0;   // 0 for the kinds without time
    BYTE timeFlag = 0;         // 1 for the kinds with time
    BYTE transducer = 0;       // 0 the 1000 mmHg transducer, 1 the 10 mmHg one
};

struct SScrCalibration {
    std::array<BYTE, 6> flags{};
    std::int32_t timeStamp = 0;   // seconds since 1970
};

class CScrScriptHalden : public CScrScriptBase, public CScrHaldenTypes {
public:
    explicit CScrScriptHalden(DWORD nCapacity) : CScrScriptBase(nCapacity) {}

    // Bit 1 << i for a valve index 0 to 16; 0 for any other index.
    static DWORD ValveMaskBit(int nValve);
    // Bit 0 port 1, bit 1 port 2, bit 2 port 3; other port numbers add none.
    static WORD PortMaskBit(int nPort);

    void AddWaitTime(std::int32_t nMs);
    void AddWaitOperator(std::int16_t nPrompt);
    void AddPressureCondition(const SScrCondition& condition);
    void AddSlopeCondition(const SScrCondition& condition);
    void AddServo(BYTE bOpen, BYTE bMode, float target);
    void AddElevator(BYTE nAction, BYTE bWaitUntilDone);
    void AddSetValves(DWORD nCloseMask, DWORD nOpenMask, DWORD nExtraCode);
    void AddSelectValve(BYTE bFixed);
    void AddPressureZero(const SScrCalibration& block);
    void AddOperation9(const SScrCalibration& block, BYTE nValue);
    void AddMatchTransducers(const SScrCalibration& block, BYTE nGasCode);
    void AddServoCalibration(std::int32_t nTimeStamp, BYTE nGasCode);
    void AddPortVolumes(std::int16_t nCount, BYTE nGasCode);
    void AddVolume(std::int16_t nRepeat, std::int16_t nGasCode, float referenceVolume, float referenceTemperature);
    void AddStartAnalysis(WORD nPortMask);
    void AddWaitAnalysisEnd(WORD nPortMask);

private:
    void AddCondition(std::int32_t nOpcode, const SScrCondition& condition);
    void AddCalibration(std::int32_t nOpcode, const SScrCalibration& block, const BYTE* pByte);
};
