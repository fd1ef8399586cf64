/*
 * Stores, restores and scripts four calibrations. Each has a version-checked record reader, a
 * matching writer and a builder that adds its operation to a script. The port volumes also take in
 * recorded rows and keep statistics per port, which the means, the deviations and the completeness
 * test read. The readers assign members only after the whole record has been read, so a short
 * record or one of an unknown version changes nothing.
 */
#include "calibration/CalWizardData.h"

#include <istream>
#include <ostream>

#include "calibration/CalDataReply.h"
#include "core/BinaryIO.h"
#include "instrument/ScrScriptHalden.h"

namespace {

// A record's version that this program reads.
bool KnownVersion(BYTE nVersion, BYTE nCurrent) { return nVersion >= 1 && nVersion <= nCurrent; }

// Reduces a flag to 0 or 1 before it is narrowed to a byte; a plain cast would turn 0x0100 into 0.
WORD Flag(WORD value) { return value != 0 ? 1 : 0; }

} // namespace

// ---- port volumes ------------------------------------------------------------------------------

bool SCalPortVolumesValues::ReadRecord(std::istream& is, BYTE nVersion)
{
    std::int32_t nValue = 0;
    if (!KnownVersion(nVersion, kVersion) || !NBinaryIO::ReadI32(is, nValue))
        return false;
    nPhase = nValue;
    return true;
}

bool SCalPortVolumesValues::WriteRecord(std::ostream& os) const { return NBinaryIO::WriteI32(os, nPhase); }

void SCalPortVolumesValues::ClearMeasurement()
{
    for (auto& port : volumes)
        port.fill(0.0);
    for (Stats1D& s : stats)
        s.Reset();
    newest.fill(0.0);
    nRounds = 0;
}

bool SCalPortVolumesValues::TakeDataReply(const BYTE* pBlock, DWORD nLength)
{
    bDataRequested = 0;
    CCalDataReply reply;
    if (!reply.Parse(pBlock, nLength, 1))
        return false;
    const DWORD nRows = reply.GetRowCount();
    // Each reply is taken as starting at port 0, repeat 0, so the old statistics must go or values
    // would be counted twice.
    for (Stats1D& s : stats)
        s.Reset();
    int p = 0;
    int k = 0;
    // Rows run through the ports first and then the repeats: row 4 is port 1, repeat 1. The loop
    // ends after nine rows, when k reaches 3.
    for (DWORD r = 0; r < nRows && k < kRepeats; ++r) {
        const double value = reply.GetValue(r, 0);
        volumes[static_cast<std::size_t>(p)][static_cast<std::size_t>(k)] = value;
        stats[static_cast<std::size_t>(p)].Add(value);
        newest[static_cast<std::size_t>(p)] = value;
        if (++p == kPorts) {
            p = 0;
            ++k;
        }
    }
    // Only full rounds count: 7 rows give 2, although port 0 then already has its third value.
    nRounds = k;
    return true;
}

double SCalPortVolumesValues::Mean(int p) const
{
    const Stats1D& s = stats[static_cast<std::size_t>(p)];
    return s.Count() > 0 ? s.Mean() : 0.0;
}

double SCalPortVolumesValues::Deviation(int p) const
{
    const Stats1D& s = stats[static_cast<std::size_t>(p)];
    return s.Count() > 0 ? s.StdDev() : 0.0;
}

bool SCalPortVolumesValues::AllPortsMeasured() const
{
    // One value per port is enough, so a first full round of three rows passes.
    for (const Stats1D& s : stats)
        if (s.Count() <= 0)
            return false;
    return true;
}

void BuildCalPortVolumesScript(CScrScriptHalden& script, BYTE nInletValve)
{
    script.AddRecordSetCount(1);
    script.AddRecordSetSize(0, 1);
    script.AddPortVolumes(SCalPortVolumesValues::kScriptConstant, nInletValve);
}

// ---- servo valve -------------------------------------------------------------------------------

bool SCalServoValues::ReadRecord(std::istream& is, BYTE nVersion)
{
    std::int16_t nValue = 0;
    if (!KnownVersion(nVersion, kVersion) || !NBinaryIO::ReadI16(is, nValue))
        return false;
    nPhase = nValue;
    return true;
}

bool SCalServoValues::WriteRecord(std::ostream& os) const
{
    // The phase is 32 bits wide in memory but 16 bits in this record, as ReadRecord expects.
    return NBinaryIO::WriteI16(os, static_cast<std::int16_t>(nPhase));
}

void BuildCalServoScript(CScrScriptHalden& script, std::int32_t nTime, BYTE nInletValve)
{
    script.AddServoCalibration(nTime, nInletValve);
}

// ---- pressure zero -----------------------------------------------------------------------------

void SCalPressZeroValues::SetDefaults(bool bHas10mmHg)
{
    nPhase = 0;
    flags = {1, 1, 1, 1, 1, static_cast<WORD>(bHas10mmHg ? 1 : 0)};
}

bool SCalPressZeroValues::ReadRecord(std::istream& is, BYTE nVersion)
{
    if (!KnownVersion(nVersion, kVersion))
        return false;
    std::int16_t values[1 + kTransducers] = {};
    for (std::int16_t& value : values)
        if (!NBinaryIO::ReadI16(is, value))
            return false;
    nPhase = values[0];
    for (int i = 0; i < kTransducers; ++i)
        flags[static_cast<std::size_t>(i)] = static_cast<WORD>(values[i + 1]);
    return true;
}

bool SCalPressZeroValues::WriteRecord(std::ostream& os) const
{
    NBinaryIO::WriteI16(os, static_cast<std::int16_t>(nPhase));
    for (WORD flag : flags)
        NBinaryIO::WriteI16(os, static_cast<std::int16_t>(flag));
    return os.good();
}

bool SCalPressZeroValues::Counts(int i, bool bHas10mmHg) const
{
    if (i < 0 || i >= kTransducers || flags[static_cast<std::size_t>(i)] == 0)
        return false;
    // A stored flag for transducer 5 has no effect on a unit without it.
    return i != 5 || bHas10mmHg;
}

bool SCalPressZeroValues::AnyCounted(bool bHas10mmHg) const
{
    for (int i = 0; i < kTransducers; ++i)
        if (Counts(i, bHas10mmHg))
            return true;
    return false;
}

void BuildCalPressZeroScript(CScrScriptHalden& script, const SCalPressZeroValues& values, bool bHas10mmHg,
                             std::int32_t nTime)
{
    SScrCalibration block;
    // Maps a position in the block to a transducer: position 1 carries transducer 5 and position 2
    // transducer 4. The default flags of a unit without the 10 mmHg transducer give the bytes 1,
    // 0, 1, 1, 1, 1.
    const int order[6] = {0, 5, 4, 1, 2, 3};
    for (std::size_t b = 0; b < 6; ++b)
        block.flags[b] = values.Counts(order[b], bHas10mmHg) ? 1 : 0;
    block.timeStamp = nTime;
    script.AddPressureZero(block);
}

// ---- transducer match --------------------------------------------------------------------------

bool SCalMatchValues::ReadRecord(std::istream& is, BYTE nVersion)
{
    std::int32_t nValue = 0;
    if (!KnownVersion(nVersion, kVersion) || !NBinaryIO::ReadI32(is, nValue))
        return false;
    // The flags are gathered aside so that a failure at the third one does not leave two new and
    // two old.
    std::array<WORD, 4> newFlags{};
    for (WORD& flag : newFlags) {
        std::int16_t value = 0;
        if (!NBinaryIO::ReadI16(is, value))
            return false;
        flag = static_cast<WORD>(value);
    }
    nPhase = nValue;
    flags = newFlags;
    return true;
}

bool SCalMatchValues::WriteRecord(std::ostream& os) const
{
    NBinaryIO::WriteI32(os, nPhase);
    for (WORD flag : flags)
        NBinaryIO::WriteI16(os, static_cast<std::int16_t>(flag));
    return os.good();
}

bool SCalMatchValues::AnySet() const
{
    for (WORD flag : flags)
        if (flag != 0)
            return true;
    return false;
}

void BuildCalMatchScript(CScrScriptHalden& script, const SCalMatchValues& values, std::int32_t nTime,
                         BYTE nInletValve)
{
    SScrCalibration block;
    // flags[i] stands for transducer i + 1, so flags[3], transducer 4, goes third as in the
    // pressure zero. The first two positions, transducers 0 and 5 there, stay 0.
    block.flags = {0, 0, static_cast<BYTE>(Flag(values.flags[3])), static_cast<BYTE>(Flag(values.flags[0])),
                   static_cast<BYTE>(Flag(values.flags[1])), static_cast<BYTE>(Flag(values.flags[2]))};
    block.timeStamp = nTime;
    script.AddMatchTransducers(block, nInletValve);
}
