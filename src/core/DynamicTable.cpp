/*
 * Writes and reads the head of a stored table, weighing the count against the bytes left before
 * the caller sizes its rows.
 */
#include "core/DynamicTable.h"

namespace NDynamicTable {

bool StreamHolds(std::istream& is, std::uint64_t bytes)
{
    if (bytes == 0)
        return true;
    const std::int64_t left = NBinaryIO::RemainingBytes(is);
    if (left < 0)
        return true;
    // Negative values have returned above, so the cast cannot turn one into a huge count.
    return static_cast<std::uint64_t>(left) >= bytes;
}

WORD Refuse(std::istream& is)
{
    is.setstate(std::ios::failbit);
    return 0;
}

bool WriteCount(std::ostream& os, WORD count, bool reserved)
{
    if (!NBinaryIO::WriteU16(os, count))
        return false;
    return !reserved || NBinaryIO::WriteU16(os, 0);
}

bool ReadCount(std::istream& is, WORD& count, bool reserved, WORD fixedCount,
               std::uint64_t minRowBytes, std::uint64_t extraBytes)
{
    count = 0;
    if (!NBinaryIO::ReadU16(is, count))
        return false;
    WORD ignored = 0;
    if (reserved && !NBinaryIO::ReadU16(is, ignored))
        return false;
    const std::uint64_t rows = fixedCount != 0 ? fixedCount : count;
    // Three 8-byte rows plus an 8-byte default row need 3 * 8 + 8 = 32 bytes after the head.
    if (!StreamHolds(is, rows * minRowBytes + extraBytes)) {
        // The head itself was read successfully, so the stream shows no failure until it is set
        // here.
        Refuse(is);
        return false;
    }
    return true;
}

} // namespace NDynamicTable
