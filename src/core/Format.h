#pragma once
// Composed messages: wide boost::format objects with every error bit off, so
// that a text with fewer or more placeholders than arguments, or a malformed
// placeholder, still yields a text and nothing throws.
//
//   CStr msg = MakeFormatFromId(IDS_FILE_NOT_FOUND) % path;
//   CStr s = MakeFormat(u"%1% of %2%") % 3 % 7;
//
// A CStr is fed into a format through its wide-stream output operator.
// Converting between the format library's wchar_t text and our UTF-16 text
// happens only here (Format.cpp).
#include <boost/format.hpp>

#include "core/Str.h"
#include "platform/Types.h"

// A format object of `text` with all error bits off.
boost::wformat MakeFormat(const CStr& text);
// MakeFormat of the string-table text `nStringID` (empty when missing).
boost::wformat MakeFormatFromId(UINT nStringID);

// The text a composed message produces, never throwing: on a failure of the
// formatting library the result is empty.
CStr FormatToStr(const boost::wformat& message);
