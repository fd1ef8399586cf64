#pragma once
// Text conversions at the edges of the program. Inside, text is UTF-16 code
// units (std::u16string); wchar_t is 32-bit here, files and the terminal are
// UTF-8, and the narrow forms of the stored records use Windows-1252, the
// system's "ANSI code page" of the files we read.
#include <string>
#include <string_view>

namespace platform {

// UTF-16 <-> UTF-8. Unpaired surrogates and malformed UTF-8 become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);

// File names and paths: bytes on this system, UTF-16 inside. Every byte
// that is no part of well-formed UTF-8 becomes the lone surrogate U+DC80 ..
// U+DCFF (U+DC00 + the byte), and such a surrogate becomes its byte again,
// so that every name the file system holds survives the round trip and
// opens again. Well-formed UTF-8 never encodes those surrogates, so no
// other name maps onto the same text. Other unpaired surrogates become
// U+FFFD, as above.
std::u16string FileNameToUtf16(std::string_view bytes);
std::string Utf16ToFileName(std::u16string_view text);
// Whether the unit stands for an undecodable byte of a file name.
constexpr bool IsEscapedByte(char16_t unit) { return unit >= 0xDC80 && unit <= 0xDCFF; }

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF, no cut-off sequence).
bool IsValidUtf8(std::string_view text);

// UTF-16 <-> wchar_t (UTF-32 here). Characters outside the Basic Multilingual
// Plane become surrogate pairs in UTF-16 and single wchar_t values.
std::wstring Utf16ToWide(std::u16string_view text);
std::u16string WideToUtf16(std::wstring_view text);

// UTF-16 <-> Windows-1252 (the ANSI code page). A character that code page
// cannot hold becomes '?'; the five undefined bytes 81 8D 8F 90 9D map to the
// C1 controls of the same value, so that every byte reads and writes back.
std::string Utf16ToAnsi(std::u16string_view text);
std::u16string AnsiToUtf16(std::string_view text);

} // namespace platform
