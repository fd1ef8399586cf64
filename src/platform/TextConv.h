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
