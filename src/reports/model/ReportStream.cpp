/*
 * Moves string records to and from a stream and refuses record counts that the remaining bytes
 * cannot hold, failing the stream so that later reads stop too.
 */
#include "reports/model/ReportStream.h"

#include <istream>

#include "core/BinaryIO.h"

namespace NReportStream {

bool CountFits(std::istream& is, std::int32_t count, std::int64_t minBytes)
{
    if (!is.good() || count < 0) {
        is.setstate(std::ios::failbit);
        return false;
    }
    const std::int64_t left = NBinaryIO::RemainingBytes(is);
    // Multiplied in 64 bits, as 2147483647 records of 7 bytes overflow 32.
    if (left >= 0 && static_cast<std::int64_t>(count) * minBytes > left) {
        is.setstate(std::ios::failbit);
        return false;
    }
    return true;
}

bool WriteStr(std::ostream& os, const CStr& text) { return text.WriteBinary(os); }

bool ReadStr(std::istream& is, CStr& text) { return is.good() && text.ReadBinary(is); }

} // namespace NReportStream
