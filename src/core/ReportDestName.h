#pragma once
// The display names of the report destination codes, shared by the report
// destination record, its editors and the settings reader of the defaults.
//
//   code  0 screen, 1 printer, 2 file, 3 and 4 export (kinds; only 0 to 2
//         are destination kinds a record keeps)
//   code  5 report file, 6 workbook, 7 PDF, 8 text (the file formats 0 to 3
//         in that order; the ECD format has no name here)
#include "core/Str.h"
#include "platform/Types.h"

// The number of named codes.
inline constexpr int kReportDestNameCount = 9;
// The first code that names a file format.
inline constexpr int kReportDestFirstFormatCode = 5;

// The string id of a code's name; 0 for a code outside 0 to 8.
UINT GetReportDestNameId(int nCode);
// The name of a code from the string table; empty for a code outside 0 to 8.
CStr GetReportDestName(int nCode);
