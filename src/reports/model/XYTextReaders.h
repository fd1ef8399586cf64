#pragma once
// Readers of numbers in text streams: a line of two numbers, a run of such
// lines, and the position just after a keyword.
#include <cstddef>
#include <istream>
#include <string_view>
#include <vector>

// The first two fields of a line split at blanks, commas, tabs and line
// feeds, read as numbers; false unless both are there and both read (x may
// be set when only the first reads).
bool ParseXYLine(std::string_view line, double& x, double& y);

// Appends the pairs of the following lines to xs and ys until they hold
// `maximum` values or the stream ends; lines without a pair are skipped.
// With `end` other than -1, stops once the stream passes `end` and moves it
// back to just after the last line that gave a pair (or to where it
// started). False for a stream without a position or `end` below -1.
bool ReadXYPairs(std::istream& is, std::vector<double>& xs, std::vector<double>& ys, std::size_t maximum,
                 std::streamoff end);

// The stream position just after the next occurrence of `keyword` (from
// `start`, or from the current position when start is -1), or -1. The
// keyword's first letter matches as given or upper-cased, the rest in any
// case: "temp" finds TEMP, Temp and temp; "Temp" finds TEMP and Temp only.
std::streamoff FindKeyword(std::istream& is, std::string_view keyword, std::streamoff start);
