#pragma once
// Reading helpers of the native report file ("*.REP"). Every count read from
// the file is checked against the bytes left before it is used, so that a
// damaged count never drives a long loop or a large allocation.
#include <cstdint>
#include <iosfwd>

#include "core/Str.h"

namespace NReportStream {

// The smallest stored string record: E0, u16 form, u32 count 0.
inline constexpr std::int64_t kMinStrBytes = 7;

// True when `count` records of at least `minBytes` each can still follow in
// the stream: the count is not negative and the bytes left hold them (a
// stream that cannot tell its size only refuses negative counts). A refused
// count fails the stream.
bool CountFits(std::istream& is, std::int32_t count, std::int64_t minBytes);

bool WriteStr(std::ostream& os, const CStr& text);
bool ReadStr(std::istream& is, CStr& text);

} // namespace NReportStream
