/*
 * Converts the degas unit's command blocks and status records between structs and fixed byte
 * layouts. Each Write clears the whole record and then places its fields at set offsets, and the
 * matching Read takes them from the same offsets, so the two must change together. Read does not
 * judge what it gets: a block's port list is checked separately through IsValid. The buffer passed
 * in must hold the full record size.
 */
#include "degas/unit/DegasRecordsKex.h"

#include <algorithm>
#include <cstring>

#include "instrument/WireBytes.h"

using namespace NWire;

namespace {

// Bounds the loops that write port entries, so a count out of range cannot run past the arrays: -1
// becomes 0, and a count above the number of ports becomes that number.
int ListedCount(std::int32_t nCount) { return std::clamp<std::int32_t>(nCount, 0, kDegasPortsKex); }

bool PortsValid(std::int32_t nCount, const std::array<std::int32_t, kDegasPortsKex>& ports)
{
    // Must come before the search below, which would otherwise step outside the array. A count of
    // 0 passes with no port looked at, and a port listed twice passes as well.
    if (nCount < 0 || nCount > kDegasPortsKex)
        return false;
    return std::all_of(ports.begin(), ports.begin() + nCount, [](std::int32_t n) { return IsDegasPortKex(n); });
}

void WritePorts(BYTE* p, std::int32_t nCount, const std::array<std::int32_t, kDegasPortsKex>& ports)
{
    for (int k = 0; k < ListedCount(nCount); ++k)
        PutI32(p + 4 * k, ports[k]);
}

void ReadPorts(const BYTE* p, std::array<std::int32_t, kDegasPortsKex>& ports)
{
    // Takes every entry whatever the count says; those past the count are zero when the record
    // came from WritePorts.
    for (int k = 0; k < kDegasPortsKex; ++k)
        ports[k] = GetI32(p + 4 * k);
}

} // namespace

void DegasPortParamsKex::Write(BYTE* p) const
{
    // Steps past the count are not written below, so they go out as zeros rather than as old
    // buffer contents.
    std::memset(p, 0, kSize);
    PutFloat(p + 0, rampRate);
    PutFloat(p + 4, evacRate);
    PutI32(p + 8, tempTarget);
    PutFloat(p + 12, unresEvac);
    PutFloat(p + 16, vacLevel);
    PutI32(p + 20, evacTime);
    // Stored as it stands, while the loop below uses a clamped copy; a reader of the steps has to
    // bound the count itself.
    PutI32(p + 24, stepCount);
    PutI32(p + 28, holdPressure);
    PutI32(p + 32, backfill ? 1 : 0);
    PutI32(p + 36, backfillType1 ? 1 : 0);
    const int nSteps = std::clamp<std::int32_t>(stepCount, 0, kStepsWritten);
    for (int i = 0; i < nSteps; ++i) {
        // Three parallel arrays, 24 bytes apart, with four bytes per entry: step 2 has its ramp
        // rate at 48, its soak temperature at 72 and its soak time at 96.
        PutFloat(p + 40 + 4 * i, stepRampRate[i]);
        PutI32(p + 64 + 4 * i, stepSoakTemp[i]);
        PutI32(p + 88 + 4 * i, stepSoakTime[i]);
    }
}

DegasPortParamsKex DegasPortParamsKex::Read(const BYTE* p)
{
    DegasPortParamsKex r;
    r.rampRate = GetFloat(p + 0);
    r.evacRate = GetFloat(p + 4);
    r.tempTarget = GetI32(p + 8);
    r.unresEvac = GetFloat(p + 12);
    r.vacLevel = GetFloat(p + 16);
    r.evacTime = GetI32(p + 20);
    r.stepCount = GetI32(p + 24);
    r.holdPressure = GetI32(p + 28);
    // Any nonzero value reads as true, though Write produces only 0 and 1.
    r.backfill = GetI32(p + 32) != 0;
    r.backfillType1 = GetI32(p + 36) != 0;
    for (int i = 0; i < kStepEntries; ++i) {
        r.stepRampRate[i] = GetFloat(p + 40 + 4 * i);
        r.stepSoakTemp[i] = GetI32(p + 64 + 4 * i);
        r.stepSoakTime[i] = GetI32(p + 88 + 4 * i);
    }
    return r;
}

bool DegasStartBlockKex::IsValid() const { return PortsValid(count, ports); }

void DegasStartBlockKex::Write(BYTE* p) const
{
    std::memset(p, 0, kSize);
    // The count is not clamped, so the reading side's IsValid still sees and rejects a bad one.
    PutI32(p, count);
    WritePorts(p + 8, count, ports);
    // Parameters follow the order of the list, not the port number. With ports 4 and 1 listed,
    // port 4 has the set at byte 32 and port 1 the next one, one parameter size further on.
    for (int k = 0; k < ListedCount(count); ++k)
        params[k].Write(p + 32 + DegasPortParamsKex::kSize * k);
}

DegasStartBlockKex DegasStartBlockKex::Read(const BYTE* p)
{
    DegasStartBlockKex r;
    r.count = GetI32(p);
    ReadPorts(p + 8, r.ports);
    for (int k = 0; k < kDegasPortsKex; ++k)
        r.params[k] = DegasPortParamsKex::Read(p + 32 + DegasPortParamsKex::kSize * k);
    return r;
}

bool EvacuateBlockKex::IsValid() const { return PortsValid(count, ports); }

void EvacuateBlockKex::Write(BYTE* p) const
{
    std::memset(p, 0, kSize);
    PutI32(p, count);
    // The list starts at byte 8 in all three command blocks; bytes 4 to 7 stay zero here.
    WritePorts(p + 8, count, ports);
    PutFloat(p + 32, evacRate);
    PutFloat(p + 36, unresEvac);
    PutFloat(p + 40, vacLevel);
}

EvacuateBlockKex EvacuateBlockKex::Read(const BYTE* p)
{
    EvacuateBlockKex r;
    r.count = GetI32(p);
    ReadPorts(p + 8, r.ports);
    r.evacRate = GetFloat(p + 32);
    r.unresEvac = GetFloat(p + 36);
    r.vacLevel = GetFloat(p + 40);
    return r;
}

bool BackfillBlockKex::IsValid() const { return PortsValid(count, ports); }

void BackfillBlockKex::Write(BYTE* p) const
{
    std::memset(p, 0, kSize);
    // Here the target comes first and the count second, the reverse of a block that opens with its
    // count.
    PutFloat(p, target);
    PutI32(p + 4, count);
    WritePorts(p + 8, count, ports);
}

BackfillBlockKex BackfillBlockKex::Read(const BYTE* p)
{
    BackfillBlockKex r;
    r.target = GetFloat(p);
    r.count = GetI32(p + 4);
    ReadPorts(p + 8, r.ports);
    return r;
}

void OperationStatusKex::Write(BYTE* p) const
{
    std::memset(p, 0, kSize);
    // There is no port list in a status record: the position k is itself the port index, and all
    // ports are written.
    for (int k = 0; k < kDegasPortsKex; ++k) {
        BYTE* q = p + kPortStride * k;
        for (int i = 0; i < 4; ++i)
            PutFloat(q + 4 * i, ports[k].values[i]);
        PutI32(q + kStateOffset, ports[k].state);
    }
    // The unit's own state has a separate offset outside the per-port stride.
    PutI32(p + kUnitStateOffset, unitState);
}

OperationStatusKex OperationStatusKex::Read(const BYTE* p)
{
    OperationStatusKex r;
    for (int k = 0; k < kDegasPortsKex; ++k) {
        const BYTE* q = p + kPortStride * k;
        for (int i = 0; i < 4; ++i)
            r.ports[k].values[i] = GetFloat(q + 4 * i);
        r.ports[k].state = GetI32(q + kStateOffset);
    }
    r.unitState = GetI32(p + kUnitStateOffset);
    return r;
}

void ManualStatusKex::Write(BYTE* p) const
{
    std::memset(p, 0, kSize);
    PutI32(p + 0, valve8);
    PutI32(p + 4, valve7);
    PutI32(p + 8, valve6);
    PutI32(p + 12, servoControlling);
    PutI32(p + 16, startRequest);
    PutI32(p + 20, stopRequest);
    PutFloat(p + 24, transducer);
    PutFloat(p + 28, gauge);
    PutFloat(p + 32, servoTarget);
    for (int i = 0; i < 3; ++i)
        PutI32(p + 36 + 4 * i, flags[i]);
    // Port entries begin at kPortBase, behind the unit-wide fields, which end with the three flags
    // at bytes 36 to 47. Each entry fills 24 bytes, three integers and then three floats.
    for (int k = 0; k < kDegasPortsKex; ++k) {
        BYTE* q = p + kPortBase + kPortStride * k;
        PutI32(q + 0, ports[k].valve);
        PutI32(q + 4, ports[k].heater);
        PutI32(q + 8, ports[k].request);
        PutFloat(q + 12, ports[k].current);
        PutFloat(q + 16, ports[k].target);
        PutFloat(q + 20, ports[k].ramp);
    }
}

ManualStatusKex ManualStatusKex::Read(const BYTE* p)
{
    ManualStatusKex r;
    r.valve8 = GetI32(p + 0);
    r.valve7 = GetI32(p + 4);
    r.valve6 = GetI32(p + 8);
    r.servoControlling = GetI32(p + 12);
    r.startRequest = GetI32(p + 16);
    r.stopRequest = GetI32(p + 20);
    r.transducer = GetFloat(p + 24);
    r.gauge = GetFloat(p + 28);
    r.servoTarget = GetFloat(p + 32);
    for (int i = 0; i < 3; ++i)
        r.flags[i] = GetI32(p + 36 + 4 * i);
    for (int k = 0; k < kDegasPortsKex; ++k) {
        const BYTE* q = p + kPortBase + kPortStride * k;
        r.ports[k].valve = GetI32(q + 0);
        r.ports[k].heater = GetI32(q + 4);
        r.ports[k].request = GetI32(q + 8);
        r.ports[k].current = GetFloat(q + 12);
        r.ports[k].target = GetFloat(q + 16);
        r.ports[k].ramp = GetFloat(q + 20);
    }
    return r;
}
