#pragma once
// The width a text takes in a report font, before a device measures it: for
// laying out a table's columns when the model is built, so that what a
// column holds shows whole when it is printed.
#include <cstdint>

#include "core/Str.h"
#include "reports/model/ReportFont.h"

// The width of the text on one line, in hundredths of an inch: the advance
// widths of the sans-serif face the reports use (the metrics that face and
// its metric-compatible stand-ins share), scaled to the font's height and
// rounded up; bold text counts a tenth wider, and a character outside
// printable ASCII counts as one em. An upper estimate.
std::int32_t EstimateReportTextWidth(const CStr& text, const ReportFont& font);

// The width of the widest word of the text (words split at blanks): the
// narrowest a column can be where the text may wrap.
std::int32_t EstimateReportWordWidth(const CStr& text, const ReportFont& font);
