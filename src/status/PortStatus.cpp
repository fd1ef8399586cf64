/*
 * Converts port status between the bytes of a device reply and plain structures. The block
 * routines handle the unit value and the per-port tables, and leave each port's record to
 * SPortStatus. Decode and Encode share the same fixed offsets, so a layout change must be made in
 * both. No length is checked: the caller must supply a whole block.
 */
#include "status/PortStatus.h"

#include "instrument/WireBytes.h"

using namespace NWire;

SPortStatus SPortStatus::Decode(const BYTE* p)
{
    SPortStatus s;
    s.bActive = p[0];
    s.bHeld = p[1];
    s.bInProgress = p[2];
    s.bPressuresValid = p[3];
    s.bQuantityValid = p[4];
    s.bSatPressureValid = p[5];
    s.nMessage = GetU16(p + 6);
    // The four floats lie at 8, 12, 16 and 20, ending where the progress count starts at 24.
    for (int i = 0; i < 4; ++i)
        s.messageParams[static_cast<std::size_t>(i)] = GetFloat(p + 8 + 4 * i);
    s.nProgressCount = GetU16(p + 24);
    s.nProgressTotal = GetU16(p + 26);
    s.pressure = GetFloat(p + 28);
    s.secondPressure = GetFloat(p + 32);
    s.quantity = GetFloat(p + 36);
    s.satPressure = GetFloat(p + 40);
    s.nTime = GetU16(p + 44);
    s.bQuorlen = p[46];
    s.nRunCode = p[47];
    s.nRunValue = GetU32(p + 48);
    return s;
}

// Bytes 0 to 51 are all written, so the target needs no clearing first.
void SPortStatus::Encode(BYTE* p) const
{
    p[0] = bActive;
    p[1] = bHeld;
    p[2] = bInProgress;
    p[3] = bPressuresValid;
    p[4] = bQuantityValid;
    p[5] = bSatPressureValid;
    PutU16(p + 6, nMessage);
    for (int i = 0; i < 4; ++i)
        PutFloat(p + 8 + 4 * i, messageParams[static_cast<std::size_t>(i)]);
    PutU16(p + 24, nProgressCount);
    PutU16(p + 26, nProgressTotal);
    PutFloat(p + 28, pressure);
    PutFloat(p + 32, secondPressure);
    PutFloat(p + 36, quantity);
    PutFloat(p + 40, satPressure);
    PutU16(p + 44, nTime);
    p[46] = bQuorlen;
    p[47] = nRunCode;
    PutU32(p + 48, nRunValue);
}

SPortStatusBlock SPortStatusBlock::Decode(const BYTE* p)
{
    SPortStatusBlock b;
    b.unitValue = GetFloat(p);
    // Port records follow the 4-byte unit value, and from byte 160 on come tables with four bytes
    // per port. Port 1, for example, has its record at 56, its free-space words at 164 and 166,
    // and its point counts at 188 and 190.
    for (std::size_t i = 0; i < kPorts; ++i) {
        b.ports[i] = SPortStatus::Decode(p + 4 + SPortStatus::kSize * i);
        b.freeSpaceFirst[i] = GetU16(p + 160 + 4 * i);
        b.freeSpaceSecond[i] = GetU16(p + 162 + 4 * i);
        // Two single bytes and a 16-bit count share each entry: port 2 uses 180, 181 and 182.
        b.satAvailable[i].bTable = p[172 + 4 * i];
        b.satAvailable[i].bSingle = p[173 + 4 * i];
        b.satAvailable[i].nTableCount = GetU16(p + 174 + 4 * i);
        b.pointsReady[i] = GetU16(p + 184 + 4 * i);
        b.pointsMeasured[i] = GetU16(p + 186 + 4 * i);
    }
    return b;
}

void SPortStatusBlock::Encode(BYTE* p) const
{
    PutFloat(p, unitValue);
    // With three ports the last word written is at 186 + 8 = 194, which ends the block at byte
    // 195.
    for (std::size_t i = 0; i < kPorts; ++i) {
        ports[i].Encode(p + 4 + SPortStatus::kSize * i);
        PutU16(p + 160 + 4 * i, freeSpaceFirst[i]);
        PutU16(p + 162 + 4 * i, freeSpaceSecond[i]);
        p[172 + 4 * i] = satAvailable[i].bTable;
        p[173 + 4 * i] = satAvailable[i].bSingle;
        PutU16(p + 174 + 4 * i, satAvailable[i].nTableCount);
        PutU16(p + 184 + 4 * i, pointsReady[i]);
        PutU16(p + 186 + 4 * i, pointsMeasured[i]);
    }
}
