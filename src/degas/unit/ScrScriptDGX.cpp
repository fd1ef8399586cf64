/*
 * Turns degas unit commands into the parameter blocks of a compiled script. A command method
 * passes Begin an opcode and a byte count, then writes its arguments at fixed offsets into the
 * block it gets back; when Begin returns null, nothing is written. The calibration commands carry
 * no parameters, and the repeat-until-stable condition is built in a local block and handed to
 * AddConditionalRepeat instead. Sizes and offsets form the record layout, so a change to one must
 * be matched in the other and in whatever reads the script.
 */
#include "degas/unit/ScrScriptDGX.h"

#include <algorithm>
#include <bit>

#include "instrument/WireBytes.h"

using namespace NWire;

namespace {

// Writes the low 32 bits first, then the high 32 bits. For 1.0, whose bits are 0x3FF0000000000000,
// p receives 0 and p + 4 receives 0x3FF00000.
void PutF64(BYTE* p, double v)
{
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
    PutU32(p, static_cast<std::uint32_t>(bits));
    PutU32(p + 4, static_cast<std::uint32_t>(bits >> 32));
}

// A flag takes a full 32-bit word, so the offset after it moves on by 4.
void PutBool(BYTE* p, bool b) { PutI32(p, b ? 1 : 0); }

// Entries beyond kValveListEntries are dropped. The end marker is written only if a slot is left,
// so a full list has none; valves 0 and 3 give 0, 3, kListEnd, and an empty list gives the marker
// alone. Slots after the marker are not touched.
void PutList(BYTE* p, const std::vector<std::int32_t>& list)
{
    const std::size_t n = std::min<std::size_t>(list.size(), CScrDGXTypes::kValveListEntries);
    for (std::size_t i = 0; i < n; ++i)
        PutI32(p + 4 * i, list[i]);
    if (n < CScrDGXTypes::kValveListEntries)
        PutI32(p + 4 * n, CScrDGXTypes::kListEnd);
}

} // namespace

void CScrScriptDGX::Wait(std::int32_t nMs)
{
    if (BYTE* p = Begin(kWait, 4))
        PutI32(p, nMs);
}

void CScrScriptDGX::WaitOperator(std::int32_t nPrompt)
{
    // The prompt number goes in the second word; the first is not written here.
    if (BYTE* p = Begin(kWaitOperator, 8))
        PutI32(p + 4, nPrompt);
}

void CScrScriptDGX::WaitPressure(double target, std::int32_t nHoldMs, bool bHeld, std::int32_t nComparison,
                                 std::int32_t nGauge)
{
    // The target is a double here, which moves the later fields to offset 8 and beyond, so this
    // wait cannot share PutWaitShape.
    if (BYTE* p = Begin(kWaitPressure, 24)) {
        PutF64(p, target);
        PutI32(p + 8, nHoldMs);
        PutBool(p + 12, bHeld);
        PutI32(p + 16, nComparison);
        PutI32(p + 20, nGauge);
    }
}

namespace {

// The 16-byte layout shared by the slope and temperature waits; the last word is a gauge or a
// mantle number, depending on the caller.
void PutWaitShape(BYTE* p, float value, std::int32_t nHoldMs, bool bHeld, std::int32_t nLast)
{
    PutFloat(p, value);
    PutI32(p + 4, nHoldMs);
    PutBool(p + 8, bHeld);
    PutI32(p + 12, nLast);
}

} // namespace

void CScrScriptDGX::WaitPressureSlope(float limit, std::int32_t nHoldMs, bool bHeld, std::int32_t nGauge)
{
    if (BYTE* p = Begin(kWaitPressureSlope, 16))
        PutWaitShape(p, limit, nHoldMs, bHeld, nGauge);
}

void CScrScriptDGX::WaitTemperature(float temperature, std::int32_t nHoldMs, bool bHeld, std::int32_t nMantle)
{
    if (BYTE* p = Begin(kWaitTemperature, 16))
        PutWaitShape(p, temperature, nHoldMs, bHeld, nMantle);
}

void CScrScriptDGX::WaitTemperatureSlope(float limit, std::int32_t nHoldMs, bool bHeld, std::int32_t nMantle)
{
    if (BYTE* p = Begin(kWaitTemperatureSlope, 16))
        PutWaitShape(p, limit, nHoldMs, bHeld, nMantle);
}

void CScrScriptDGX::SetValves(const SValveListsDGX& lists)
{
    // Three lists of 40 bytes, ten words apiece, so kValveListEntries must not exceed 10 or one
    // list would run into the next.
    if (BYTE* p = Begin(kSetValves, 120)) {
        PutList(p, lists.open);
        PutList(p + 40, lists.close);
        PutList(p + 80, lists.pulse);
    }
}

void CScrScriptDGX::SetServo(float target, bool bControlling)
{
    if (BYTE* p = Begin(kSetServo, 8)) {
        PutFloat(p, target);
        PutBool(p + 4, bControlling);
    }
}

void CScrScriptDGX::RampServo(float target, float rate, std::int32_t nMs, bool bControlling)
{
    if (BYTE* p = Begin(kRampServo, 16)) {
        PutFloat(p, target);
        PutFloat(p + 4, rate);
        PutI32(p + 8, nMs);
        PutBool(p + 12, bControlling);
    }
}

void CScrScriptDGX::SetHeater(float target, float ramp, bool bOn, std::int32_t nPort)
{
    if (BYTE* p = Begin(kSetHeater, 16)) {
        PutFloat(p, target);
        PutFloat(p + 4, ramp);
        PutBool(p + 8, bOn);
        PutI32(p + 12, nPort);
    }
}

void CScrScriptDGX::SetTemperatures(const std::array<SPortTemperatureDGX, 6>& ports, bool bStepFlag)
{
    if (BYTE* p = Begin(kSetTemperatures, 104)) {
        for (std::size_t k = 0; k < ports.size(); ++k) {
            BYTE* q = p + 16 * k;
            PutFloat(q, ports[k].temperature);
            PutFloat(q + 4, ports[k].ramp);
            PutBool(q + 8, ports[k].include);
            PutBool(q + 12, ports[k].heat);
        }
        // Six ports of 16 bytes fill offsets 0 to 95, which puts the step flag at 96.
        PutBool(p + 96, bStepFlag);
    }
}

void CScrScriptDGX::AcknowledgePortRequests(bool bStart, bool bStop, const std::vector<int>& ports)
{
    // Seven ports at most, because the start, stop and end words may follow and the block holds
    // ten words (40 bytes). Port 2 with bStart alone gives 2, kAckStart, kAckEnd.
    std::vector<std::int32_t> words(ports.begin(), ports.begin() + std::min<std::size_t>(ports.size(), 7));
    if (bStart)
        words.push_back(kAckStart);
    if (bStop)
        words.push_back(kAckStop);
    words.push_back(kAckEnd);
    if (BYTE* p = Begin(kAcknowledgePortRequests, 40))
        for (std::size_t i = 0; i < words.size() && i < 10; ++i)
            PutI32(p + 4 * i, words[i]);
}

void CScrScriptDGX::Opcode12(const std::array<std::int32_t, 4>& words)
{
    if (BYTE* p = Begin(kOpcode12, 16))
        for (std::size_t i = 0; i < words.size(); ++i)
            PutI32(p + 4 * i, words[i]);
}

void CScrScriptDGX::MeasureOutgas(bool bFlagA, bool bGaugeB, std::int32_t nDurationMs, std::int32_t nSeries)
{
    if (BYTE* p = Begin(kMeasureOutgas, 16)) {
        PutBool(p, bFlagA);
        PutBool(p + 4, bGaugeB);
        PutI32(p + 8, nDurationMs);
        PutI32(p + 12, nSeries);
    }
}

void CScrScriptDGX::CalibrateZero() { Begin(kCalibrateZero, 0); }
void CScrScriptDGX::CalibrateServo() { Begin(kCalibrateServo, 0); }

void CScrScriptDGX::RepeatUntilStable(WORD nMaxCount, WORD nKind, const SStableConditionDGX& condition)
{
    // Only the first 12 bytes are filled; the zero initialiser keeps the last word at 0 in the
    // block passed on.
    BYTE block[16] = {};
    PutFloat(block, condition.slopeLimit);
    PutI32(block + 4, condition.interval);
    PutI32(block + 8, condition.stablePoints);
    AddConditionalRepeat(nMaxCount, nKind, block, sizeof block);
}
