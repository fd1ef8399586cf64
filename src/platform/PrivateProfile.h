#pragma once
// Private-profile (INI) files: sections in brackets, one "key=value" line per
// key. Section and key names are matched without regard to case; values are
// trimmed of white space and stripped of one pair of surrounding quotes.
//
// Every write reads the file, changes it in memory and writes it back whole
// through WriteFileAtomically: every line the write does not change stays
// byte for byte as it was (comments, blank lines, line ends, order, letter
// case). Files are UTF-8 (a byte-order mark is kept); a line that is not valid
// UTF-8 is read as Windows-1252, as files of older programs are. A file that
// begins with a UTF-16 byte-order mark (either byte order) is read as UTF-16
// and written back in its own encoding. Lines end at CR LF, LF or a lone CR;
// new lines take the line end of the file's first line. A NUL inside a line
// reads as a blank. A file that does not exist reads as empty. Each call
// holds a process-wide lock.
//
// A file is parsed once and kept while its identity (device, inode, size,
// modification time) stays the same: every read still sees every write, this
// process's (which replace the file) and any other program's.
#include "platform/Types.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Reads a string into buffer (size characters including the terminating
// zero); a longer value is cut to size - 1 characters. Returns the number of
// characters copied, without the zero. A missing section or key gives the
// default (nullptr means ""; trailing blanks of the default are dropped).
// A null section gives the list of section names, a null key the list of the
// section's key names, each name ended by a zero and the list by a second
// zero; a list that does not fit is cut and ended by two zeros, and the call
// then returns size - 2.
DWORD GetPrivateProfileString(const char16_t* section, const char16_t* key,
                              const char16_t* defaultValue, char16_t* buffer, DWORD size,
                              const std::u16string& file);

// Reads an integer: optional white space, an optional sign and decimal digits
// up to the first other character ("0x" is not taken as hexadecimal; digits
// beyond 32 bits wrap around). A missing key or an empty value gives the
// default; a value without digits gives 0.
int GetPrivateProfileInt(const char16_t* section, const char16_t* key, int defaultValue,
                         const std::u16string& file);

// Reads a whole section: its "key=value" lines as stored (trimmed of white
// space at both ends; comment and blank lines skipped), each ended by a zero,
// the list by a second zero. Cut as GetPrivateProfileString cuts lists.
DWORD GetPrivateProfileSection(const char16_t* section, char16_t* buffer, DWORD size,
                               const std::u16string& file);

// The names of the file's sections in the file's order, in the same list form.
DWORD GetPrivateProfileSectionNames(char16_t* buffer, DWORD size, const std::u16string& file);

// Writes one key, creating the file and the section when needed. A null value
// deletes the key; a null key deletes the whole section. Line breaks in the
// value become blanks (a value is one line). A key or section name that could
// not be read back as the same name (a line break, '=' in a key, ']' in a
// section, a key that reads as a comment or section line) is refused. Returns
// false when the write fails (missing folder, unreadable file ...); the file
// is then unchanged.
bool WritePrivateProfileString(const char16_t* section, const char16_t* key,
                               const char16_t* value, const std::u16string& file);

// Replaces a section's lines (keys and comments; blank lines that end it stay)
// by the given lines, a list of zero-ended strings ended by an empty one;
// creates the section when it is absent. A null list deletes the section.
// A line that would read as a section line is refused (the write fails).
bool WritePrivateProfileSection(const char16_t* section, const char16_t* lines,
                                const std::u16string& file);

// Convenient forms of the same.

// The value, or the default, cut to size - 1 characters (size 0 gives "").
std::u16string ReadProfileString(const std::u16string& file, std::u16string_view section,
                                 std::u16string_view key, std::u16string_view defaultValue = {},
                                 std::size_t size = 32767);
int ReadProfileInt(const std::u16string& file, std::u16string_view section,
                   std::u16string_view key, int defaultValue);
std::vector<std::u16string> ReadProfileSection(const std::u16string& file,
                                               std::u16string_view section);
std::vector<std::u16string> ReadProfileKeyNames(const std::u16string& file,
                                                std::u16string_view section);
std::vector<std::u16string> ReadProfileSectionNames(const std::u16string& file);

bool WriteProfileString(const std::u16string& file, std::u16string_view section,
                        std::u16string_view key, std::u16string_view value);
bool DeleteProfileKey(const std::u16string& file, std::u16string_view section,
                      std::u16string_view key);
bool DeleteProfileSection(const std::u16string& file, std::u16string_view section);
bool WriteProfileSection(const std::u16string& file, std::u16string_view section,
                         const std::vector<std::u16string>& lines);

// How many times a file was read and parsed since the program started (the
// reads the kept files saved do not count).
std::size_t ProfileFilesParsed();

} // namespace platform
