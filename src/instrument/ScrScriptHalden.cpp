/*
 * Encodes the analyzer operations as records in the buffer of CScrScriptBase. Each Add method
 * reserves a payload of fixed size with BeginRecord and writes its fields at fixed offsets,
 * leaving gaps and padding at the zero they already have. A record that does not fit is dropped
 * without a return value, so the caller has to look at IsOverflowed once the script is built. The
 * two mask helpers turn valve and port numbers into bits that can be combined with OR.
 */
#include "instrument/ScrScriptHalden.h"

#include <cstring>

#include "instrument/WireBytes.h"

using namespace NWire;

DWORD CScrScriptHalden::ValveMaskBit(int nValve)
{
    // Index 16 gives 0x10000, which is why the mask needs more than 16 bits.
    return nValve >= 0 && nValve < kValveCount ? DWORD{1} << nValve : 0;
}

WORD CScrScriptHalden::PortMaskBit(int nPort)
{
    // Ports count from 1, so port 3 gives 1 << 2 = 4.
    return nPort >= 1 && nPort <= 3 ? static_cast<WORD>(1u << (nPort - 1)) : 0;
}

void CScrScriptHalden::AddWaitTime(std::int32_t nMs)
{
    if (BYTE* p = BeginRecord(kWaitTime, 8))
        PutI32(p, nMs);
}

void CScrScriptHalden::AddWaitOperator(std::int16_t nPrompt)
{
    if (BYTE* p = BeginRecord(kWaitOperator, 16))
        PutI16(p + 8, nPrompt);   // slot 0 is the byte 0
}

void CScrScriptHalden::AddCondition(std::int32_t nOpcode, const SScrCondition& condition)
{
    // The 12-byte block is padded to 16. Bytes 8 and 9 are the reserved ones and stay zero, so the
    // flag and the transducer land at 10 and 11.
    BYTE* p = BeginRecord(nOpcode, ScrSlot(12));
    if (p == nullptr)
        return;
    PutFloat(p, condition.target);
    PutI32(p + 4, condition.timeMs);
    p[10] = condition.timeFlag;
    p[11] = condition.transducer;
}

void CScrScriptHalden::AddPressureCondition(const SScrCondition& condition)
{
    AddCondition(kPressureCondition, condition);
}

void CScrScriptHalden::AddSlopeCondition(const SScrCondition& condition) { AddCondition(kSlopeCondition, condition); }

void CScrScriptHalden::AddServo(BYTE bOpen, BYTE bMode, float target)
{
    // Three slots of 8 bytes: the two bytes at 0 and 8, the float at 16.
    BYTE* p = BeginRecord(kServo, 24);
    if (p == nullptr)
        return;
    p[0] = bOpen;
    p[8] = bMode;
    PutFloat(p + 16, target);
}

void CScrScriptHalden::AddElevator(BYTE nAction, BYTE bWaitUntilDone)
{
    BYTE* p = BeginRecord(kElevator, 8);
    if (p == nullptr)
        return;
    // Both bytes share one slot, as a two-byte block.
    p[0] = nAction;
    p[1] = bWaitUntilDone;
}

void CScrScriptHalden::AddSetValves(DWORD nCloseMask, DWORD nOpenMask, DWORD nExtraCode)
{
    BYTE* p = BeginRecord(kSetValves, 16);
    if (p == nullptr)
        return;
    // The masks and the code form one 16-byte block; bytes 8 to 11 between them stay zero.
    PutU32(p, nCloseMask);
    PutU32(p + 4, nOpenMask);
    PutU32(p + 12, nExtraCode);
}

void CScrScriptHalden::AddSelectValve(BYTE bFixed)
{
    if (BYTE* p = BeginRecord(kSelectValve, 8))
        p[0] = bFixed;
}

// pByte is a pointer so that "no extra byte" (null, payload 16) differs from an extra byte of
// value 0 (payload 24).
void CScrScriptHalden::AddCalibration(std::int32_t nOpcode, const SScrCalibration& block, const BYTE* pByte)
{
    BYTE* p = BeginRecord(nOpcode, pByte != nullptr ? 24 : 16);
    if (p == nullptr)
        return;
    std::memcpy(p, block.flags.data(), block.flags.size());
    PutI32(p + 8, block.timeStamp);
    if (pByte != nullptr)
        p[16] = *pByte;
}

void CScrScriptHalden::AddPressureZero(const SScrCalibration& block) { AddCalibration(kPressureZero, block, nullptr); }

void CScrScriptHalden::AddOperation9(const SScrCalibration& block, BYTE nValue)
{
    // The address of the parameter is enough, because AddCalibration reads the byte before it
    // returns.
    AddCalibration(kOperation9, block, &nValue);
}

void CScrScriptHalden::AddMatchTransducers(const SScrCalibration& block, BYTE nGasCode)
{
    AddCalibration(kMatchTransducers, block, &nGasCode);
}

void CScrScriptHalden::AddServoCalibration(std::int32_t nTimeStamp, BYTE nGasCode)
{
    BYTE* p = BeginRecord(kServoCalibration, 16);
    if (p == nullptr)
        return;
    PutI32(p, nTimeStamp);
    p[8] = nGasCode;
}

void CScrScriptHalden::AddPortVolumes(std::int16_t nCount, BYTE nGasCode)
{
    BYTE* p = BeginRecord(kPortVolumes, 16);
    if (p == nullptr)
        return;
    PutI16(p, nCount);
    p[8] = nGasCode;
}

void CScrScriptHalden::AddVolume(std::int16_t nRepeat, std::int16_t nGasCode, float referenceVolume,
                                 float referenceTemperature)
{
    // Four slots of 8 bytes, one for each value.
    BYTE* p = BeginRecord(kVolume, 32);
    if (p == nullptr)
        return;
    PutI16(p, nRepeat);
    PutI16(p + 8, nGasCode);
    PutFloat(p + 16, referenceVolume);
    PutFloat(p + 24, referenceTemperature);
}

void CScrScriptHalden::AddStartAnalysis(WORD nPortMask)
{
    if (BYTE* p = BeginRecord(kStartAnalysis, 8))
        PutU16(p, nPortMask);
}

void CScrScriptHalden::AddWaitAnalysisEnd(WORD nPortMask)
{
    if (BYTE* p = BeginRecord(kWaitAnalysisEnd, 8))
        PutU16(p, nPortMask);
}
