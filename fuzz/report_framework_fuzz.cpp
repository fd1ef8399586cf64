// Fuzz target: arbitrary bytes read as the records of the report framework.
//
// The input is read as a pressure range. Whatever the bytes, the range ends
// as what was read or as the defaults (0, 1, relative); a record that reads
// is written again, in exactly GetSize bytes of version 2, and the written
// record reads back to the same bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "reports/framework/PressureRange.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

std::string Written(CDataContainer& record)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    Check(record.Write(os) != 0);
    return os.str();
}

void ReadPressureRange(const std::string& bytes)
{
    CPressureRange r(5.0, 6.0, 0);
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    if (r.Read(is) == 0) {
        Check(r == CPressureRange());
        return;
    }
    Check(r.GetVersion() == 1 || r.GetVersion() == 2);
    const std::string first = Written(r);
    Check(first.size() == r.GetSize() && first.size() == 19 && first[0] == 2);
    CPressureRange back;
    std::istringstream again(first, std::ios::in | std::ios::binary);
    Check(back.Read(again) != 0);
    Check(Written(back) == first);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ReadPressureRange(bytes);
    return 0;
}
