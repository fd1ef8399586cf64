// Fuzz target: the first 72 bytes as a degas unit's calibration report
// merged into the computer's record (replace when its Mode says so), the
// rest read as the stored calibration part. A merge never moves a date back
// and never touches the atmosphere point unless it replaces; a part that
// was read writes 65 bytes that read back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#include "degas/unit/CalDataKex.h"

namespace {

void Check(bool bOk)
{
    if (!bOk)
        __builtin_trap();
}

std::string Written(CCalDataKex& part)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    Check(part.Write(os) != 0);
    const std::string bytes = os.str();
    Check(bytes.size() == part.GetSize() && bytes.size() == 65);
    return bytes;
}

void MergeBlock(const BYTE* p72)
{
    const SCalBlockKex block = SCalBlockKex::Read(p72);
    SCalRecordKex mine;
    mine.offsetDate = 1000;
    mine.servoHighDate = 2000;
    const SCalRecordKex before = mine;
    const bool bReplace = block.mode == SCalBlockKex::kModeReplace;
    const SCalMergeKex flags = MergeCalRecordKex(mine, block.record, bReplace, 5000);
    if (bReplace) {
        Check(!flags.computerNewer && !flags.unitNewer && !flags.dateFilled);
        return;
    }
    Check(mine.offsetDate >= before.offsetDate && mine.scaleDate >= before.scaleDate);
    Check(mine.vacuumPointDate >= before.vacuumPointDate);
    Check(mine.servoLowDate >= before.servoLowDate && mine.servoHighDate >= before.servoHighDate);
    Check(mine.atmospherePointDate == before.atmospherePointDate);
    Check(std::memcmp(&mine.atmospherePointPressure, &before.atmospherePointPressure, sizeof(float)) == 0);
    Check(std::memcmp(&mine.atmospherePointReading, &before.atmospherePointReading, sizeof(float)) == 0);
    BYTE again[SCalBlockKex::kSize];
    SCalBlockKex merged{mine, block.mode};
    merged.Write(again);
    Check(SCalBlockKex::Read(again).record.offsetDate == mine.offsetDate);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size >= SCalBlockKex::kSize)
        MergeBlock(data);
    const std::string input(reinterpret_cast<const char*>(data), size);
    CCalDataKex first(nullptr);
    std::istringstream is(input, std::ios::in | std::ios::binary);
    const bool bRead = first.Read(is) != 0;
    const std::string written = Written(first);
    if (!bRead)
        return 0;
    CCalDataKex again(nullptr);
    std::istringstream is2(written, std::ios::in | std::ios::binary);
    Check(again.Read(is2) != 0);
    Check(Written(again) == written);
    return 0;
}
