#pragma once
// The settings block at the head of every report type's record, after the
// version byte:
//
//   title          CStr record
//   name           CStr record
//   reserved       4 bytes, written as zero, skipped on reading
//   code           u16, the type code; skipped on reading (a report type
//                  keeps the code of its class)
//   stored flag    u16
//
// Records of older programs hold the two texts as fixed fields of 80 narrow
// characters each (the text ends at the first zero byte); a first byte other
// than the CStr record's 0xE0 selects that form.
#include <iosfwd>

#include "core/Str.h"
#include "platform/Types.h"

struct SReportTypeBlock {
    // Width of each narrow text field of the older form.
    static constexpr int kNarrowTextLength = 80;
    // First byte of a CStr record.
    static constexpr unsigned char kStrRecordMark = 0xE0;

    CStr strTitle;
    CStr strName;
    WORD nCode = 0;
    WORD nStoredFlag = 0;

    // Bytes WriteData produces (the version byte not included).
    DWORD GetDataSize() const;
    // Reads the block into this one; the code read is skipped and nCode
    // keeps its value. On failure nothing changes and the result is 0.
    WORD ReadData(std::istream& is);
    // Whether the stream is still good after the block.
    WORD WriteData(std::ostream& os) const;
};
