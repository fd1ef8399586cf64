#pragma once
// The curve defaults: one process-wide record of the graph styles that
// curves and graph windows fall back on: the line width and fill hatch of a
// curve that uses the defaults, and the pen width of the frame around the
// plot. Built-in values: width 1, hatch 0, frame width 1.
//
// File "curve.dta" in the program's folder (24 bytes, little-endian):
//   u16 magic 13398 (0x3456), u16 reserved, u32 record size 8, 8 reserved
//   bytes (written as zeros, not read), then the record: u16 line width,
//   i32 fill hatch (-1 solid, else a hatch style 0 to 5), u16 frame width.
// A file of another magic or record size, or shorter, is refused and leaves
// the defaults as they were. It is written through a temporary file renamed
// over the old one, so a failed save leaves the old file.
// No Qt here.
#include <string>
#include <string_view>

#include "core/Str.h"
#include "platform/Types.h"

struct CurveDefaults {
    WORD lineWidth = 1;
    LONG fillHatch = 0;
    WORD frameWidth = 1;
    bool operator==(const CurveDefaults&) const = default;
};

inline constexpr WORD kCurveFileMagic = 13398;
inline constexpr std::size_t kCurveFileSize = 24;

// Writes the current record to the file; true on success.
bool SaveCurveDefaults();
// Reads the file into the current record; true on success.
bool LoadCurveDefaults();
// A copy of the current record, reading the file on the first call of the
// run (whatever that gives).
void GetCurveDefaults(CurveDefaults& record);
// Replaces the current record (the default-style dialog, before saving).
void SetCurveDefaults(const CurveDefaults& record);
// The built-in record and "not read yet" again (a new run; tests).
void ResetCurveDefaults();
CStr GetCurveDefaultsPath();

std::string EncodeCurveDefaults(const CurveDefaults& record);
bool DecodeCurveDefaults(std::string_view bytes, CurveDefaults& record);
