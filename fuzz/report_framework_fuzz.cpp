// Fuzz target: arbitrary bytes read as the records of the report framework.
//
// The input is read
//   - as a pressure range. Whatever the bytes, the range ends
// as what was read or as the defaults (0, 1, relative); a record that reads
// is written again, in exactly GetSize bytes of version 2, and the written
// record reads back to the same bytes;
//   - as the settings block of a report type: a failed read changes nothing,
//     and a block that reads writes GetDataSize bytes that read back to the
//     same block, with the code the object had.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "reports/framework/PressureRange.h"
#include "reports/framework/ReportTypeBlock.h"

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

void ReadReportTypeBlock(const std::string& bytes)
{
    SReportTypeBlock b;
    b.strTitle = CStr(u"title");
    b.nCode = 103;
    b.nStoredFlag = 7;
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    if (b.ReadData(is) == 0) {
        Check(b.strTitle == CStr(u"title") && b.strName.IsEmpty() && b.nCode == 103 && b.nStoredFlag == 7);
        return;
    }
    Check(b.nCode == 103);
    std::ostringstream os(std::ios::out | std::ios::binary);
    Check(b.WriteData(os) != 0);
    const std::string first = os.str();
    Check(first.size() == b.GetDataSize());
    SReportTypeBlock back;
    back.nCode = 103;
    std::istringstream again(first, std::ios::in | std::ios::binary);
    Check(back.ReadData(again) != 0);
    Check(back.strTitle == b.strTitle && back.strName == b.strName && back.nStoredFlag == b.nStoredFlag);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ReadPressureRange(bytes);
    ReadReportTypeBlock(bytes);
    return 0;
}
