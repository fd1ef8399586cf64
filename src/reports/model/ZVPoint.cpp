/*
 * Stores a point as a fixed-size record and reads it back.
 */
#include "reports/model/ZVPoint.h"

#include "core/BinaryIO.h"

void CZVPoint::SetDefaults()
{
    x = 0.0;
    y = 0.0;
}

WORD CZVPoint::ReadData(std::istream& is)
{
    std::uint16_t word = 0;
    double dx = 0.0;
    double dy = 0.0;
    // Reading into locals first leaves the point as it was when the record is short; the leading
    // word is read but not checked.
    if (!NBinaryIO::ReadU16(is, word) || !NBinaryIO::ReadDouble(is, dx) || !NBinaryIO::ReadDouble(is, dy))
        return 0;
    x = dx;
    y = dy;
    return is.good() ? 1 : 0;
}

WORD CZVPoint::WriteData(std::ostream& os)
{
    NBinaryIO::WriteU16(os, 2);
    NBinaryIO::WriteDouble(os, x);
    NBinaryIO::WriteDouble(os, y);
    return os.good() ? 1 : 0;
}
