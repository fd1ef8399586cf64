#pragma once
// COlderRecordView: a read-only view of a packed record written by an older
// program (little-endian, no padding). Every read names a byte offset from
// the start of the view; a field that does not lie wholly inside the view
// reads as 0, and a text stops at the view's end. The view never reads a
// byte outside the bytes it was given, so a damaged or short record can be
// handed to any reader of its fields.
//
// Counts stored in such records are trusted only within the room the record
// has for their entries (Count).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Str.h"
#include "platform/Types.h"

class COlderRecordView {
public:
    COlderRecordView() = default;
    COlderRecordView(const unsigned char* pBytes, std::size_t nBytes);
    explicit COlderRecordView(const std::vector<unsigned char>& bytes);

    const unsigned char* data() const { return m_pBytes; }
    std::size_t size() const { return m_nBytes; }

    // The bytes from `offset` to the end (empty at or past the end).
    COlderRecordView From(std::size_t offset) const;
    // A copy of the bytes from `offset` to the end.
    std::vector<unsigned char> CopyFrom(std::size_t offset) const;

    BYTE Byte(std::size_t offset) const;
    WORD Word(std::size_t offset) const;
    short SignedWord(std::size_t offset) const;
    // A 4-byte IEEE value, widened.
    double Float(std::size_t offset) const;
    // Narrow characters up to the first zero byte, at most `limit` of them.
    std::string Text(std::size_t offset, std::size_t limit) const;
    // The same text in the ANSI code page (Windows-1252) as a CStr.
    CStr NarrowText(std::size_t offset, std::size_t limit) const;
    // The signed 16-bit count at `offset`, kept within 0 and `room` (the
    // number of entries the record has space for): a negative count is 0.
    WORD Count(std::size_t offset, WORD room) const;
    // UTF-16LE characters up to the first zero character, at most
    // `limit` of them.
    CStr Utf16Text(std::size_t offset, std::size_t limit) const;

private:
    bool Holds(std::size_t offset, std::size_t width) const
    {
        return offset <= m_nBytes && width <= m_nBytes - offset;
    }

    const unsigned char* m_pBytes = nullptr;
    std::size_t m_nBytes = 0;
};
