// Reads arbitrary bytes as a calibration wizard's part of the unit's status
// file: the version byte and the record of the volume, port-volume, servo,
// zero or match wizard. A record that was read must write exactly its size
// and read back the same; bytes after the first byte also go through the
// volume and port-volume recorded-data reply readers. Nothing may
// crash, hang or allocate without bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "calibration/CalVolumeData.h"
#include "calibration/CalWizardData.h"

namespace {

template <class TValues>
std::string Write(const TValues& values)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    values.WriteRecord(os);
    return os.str();
}

void VolumeRecord(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return;
    const BYTE nVersion = data[0];
    std::istringstream is(std::string(reinterpret_cast<const char*>(data + 1), size - 1),
                          std::ios::in | std::ios::binary);
    SCalVolumeValues values;
    if (!values.ReadRecord(is, nVersion))
        return;
    const std::string once = Write(values);
    if (once.size() != SCalVolumeValues::kRecordSize)
        std::abort();
    std::istringstream again(once, std::ios::in | std::ios::binary);
    SCalVolumeValues reread;
    if (!reread.ReadRecord(again, SCalVolumeValues::kVersion) || Write(reread) != once)
        std::abort();
}

void DataReply(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return;
    SCalVolumeValues values;
    values.repeats = UCalRepeatCount(static_cast<unsigned short>(data[0] % 12));
    if (values.TakeDataReply(data + 1, static_cast<DWORD>(size - 1), (data[0] & 0x80) != 0)) {
        if (values.nCompleted == 0 || values.ProgressRepeat() < 1)
            std::abort();
        values.ComputeAverages(false, true);
    }
}

template <class TValues>
void WizardRecord(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return;
    std::istringstream is(std::string(reinterpret_cast<const char*>(data + 1), size - 1),
                          std::ios::in | std::ios::binary);
    TValues values;
    if (!values.ReadRecord(is, data[0]))
        return;
    const std::string once = Write(values);
    if (once.size() != TValues::kRecordSize)
        std::abort();
    std::istringstream again(once, std::ios::in | std::ios::binary);
    TValues reread;
    if (!reread.ReadRecord(again, TValues::kVersion) || Write(reread) != once)
        std::abort();
}

void PortVolumesReply(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return;
    SCalPortVolumesValues values;
    if (!values.TakeDataReply(data + 1, static_cast<DWORD>(size - 1)))
        return;
    if (values.nRounds < 0 || values.nRounds > SCalPortVolumesValues::kRepeats)
        std::abort();
    for (int p = 0; p < SCalPortVolumesValues::kPorts; ++p)
        (void)values.Deviation(p);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VolumeRecord(data, size);
    DataReply(data, size);
    WizardRecord<SCalPortVolumesValues>(data, size);
    WizardRecord<SCalServoValues>(data, size);
    WizardRecord<SCalPressZeroValues>(data, size);
    WizardRecord<SCalMatchValues>(data, size);
    PortVolumesReply(data, size);
    return 0;
}
