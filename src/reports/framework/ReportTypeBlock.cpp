/*
 * Reads, writes and measures the two texts, reserved bytes and two words that open a record.
 * ReadData accepts both text forms, but WriteData produces only the CStr form, so an old block
 * changes form when it is saved again. GetDataSize has to stay in step with what WriteData emits.
 */
#include "reports/framework/ReportTypeBlock.h"

#include <istream>
#include <ostream>

#include "core/BinaryIO.h"

namespace {

constexpr std::size_t kReservedBytes = 4;

bool ReadText(std::istream& is, bool narrow, CStr& text)
{
    if (narrow)
        return text.AssignFromBuffer(is, SReportTypeBlock::kNarrowTextLength);
    return text.ReadBinary(is);
}

} // namespace

DWORD SReportTypeBlock::GetDataSize() const
{
    return strTitle.GetStreamSize() + strName.GetStreamSize() + static_cast<DWORD>(kReservedBytes) + 2 + 2;
}

WORD SReportTypeBlock::ReadData(std::istream& is)
{
    // Peeking leaves the byte in the stream, where it still belongs to the first text.
    const std::istream::int_type first = is.peek();
    if (first == std::istream::traits_type::eof())
        return 0;
    const bool narrow = first != kStrRecordMark;
    // Everything is read into locals first, so a block cut short leaves the members untouched.
    CStr title;
    CStr name;
    if (!ReadText(is, narrow, title) || !ReadText(is, narrow, name))
        return 0;
    std::uint32_t reserved = 0;
    std::uint16_t storedCode = 0;
    std::uint16_t storedFlag = 0;
    if (!NBinaryIO::ReadU32(is, reserved) || !NBinaryIO::ReadU16(is, storedCode) ||
        !NBinaryIO::ReadU16(is, storedFlag))
        return 0;
    strTitle = title;
    strName = name;
    nStoredFlag = storedFlag;
    return is.fail() ? 0 : 1;
}

WORD SReportTypeBlock::WriteData(std::ostream& os) const
{
    if (!strTitle.WriteBinary(os) || !strName.WriteBinary(os) || !NBinaryIO::WriteZeros(os, kReservedBytes) ||
        !NBinaryIO::WriteU16(os, nCode) || !NBinaryIO::WriteU16(os, nStoredFlag))
        return 0;
    return os.good() ? 1 : 0;
}
