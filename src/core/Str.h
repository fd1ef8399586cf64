#pragma once
// CStr: the program's string value. It keeps UTF-16 code units; lengths,
// indexes and counts are in code units. Comparisons are collations of the
// process's current C locale (code-unit order under the default "C" locale,
// the user's collation once the main frame has set the user's locale).
//
// Stored record (little-endian):
//   E0, u16 form (written 1, ignored on read), u32 byte count n
//   (2 * length + 2, or 0 when empty), then n bytes: the code units and one
//   terminating zero unit.
// Older narrow record (read only): u32 magic 0x05765768, u32 count m, m bytes
// in the ANSI code page (Windows-1252), one zero byte.
#include <boost/format/format_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include "platform/Types.h"

class CStr {
public:
    // ---- construction and assignment ----------------------------------
    CStr();
    CStr(const CStr& other);
    CStr(CStr&& other) noexcept;
    CStr(const char16_t* text);              // nullptr gives the empty string
    CStr(const wchar_t* text);               // converted from UTF-32; nullptr gives empty
    CStr(std::u16string text);
    explicit CStr(std::u16string_view text);
    CStr(const CStr& other, int count);      // the first `count` units (all when count > length)
    explicit CStr(UINT nStringID);           // string-table text; empty when the id is missing
    CStr(const boost::wformat& message);     // the composed message's text (Format.cpp)
    virtual ~CStr();

    CStr& operator=(const CStr& other);
    CStr& operator=(CStr&& other) noexcept;
    CStr& operator=(const char16_t* text);
    CStr& operator=(const wchar_t* text);
    // Takes the composed message's text; on any failure of the formatting
    // library the string keeps its previous value (Format.cpp).
    CStr& operator=(const boost::wformat& message);

    void Assign(const CStr& other);
    void SetText(const char16_t* text);
    void SetText(const wchar_t* text);
    void AssignText(const char16_t* text);
    void AssignText(const wchar_t* text);

    // Loads the string-table entry `nStringID` into this string (empty when
    // missing) and returns a copy of it.
    CStr LoadResString(UINT nStringID);

    // From narrow text in the ANSI code page (Windows-1252). The
    // zero-terminated form stops at the first zero byte; nullptr gives empty.
    void AssignNarrow(const char* text);
    void AssignNarrow(const char* text, std::size_t byteCount);
    void AssignNarrow(const std::string& text);
    // Empties the string; when count >= 1 reads `count` bytes from the binary
    // stream and assigns them as narrow text ending at the first zero byte.
    // Returns whether all bytes were read (the stream is failed otherwise).
    bool AssignFromBuffer(std::istream& is, std::uint64_t count);

    // UTF-8 and wide (UTF-32) bridges for the edges of the program.
    static CStr FromUtf8(std::string_view text);
    static CStr FromWide(std::wstring_view text);
    std::string ToUtf8() const;
    // File names and paths: the bytes the file system holds, every byte that
    // is not UTF-8 kept as a lone surrogate U+DC80 .. U+DCFF (see
    // platform/TextConv.h), so that the path opens the same file again.
    static CStr FromFileSystem(std::string_view bytes);
    std::string ToFileSystem() const;
    std::wstring ToWide() const;
    const std::u16string& ToU16String() const { return m_text; }

    // ---- appending ------------------------------------------------------
    void Append(const CStr& other);
    void Append(const char16_t* text);
    // The units from `first` up to `last` (exclusive); a null `last` appends
    // the whole zero-terminated text; a null `first` appends nothing.
    void Append(const char16_t* first, const char16_t* last);
    void Append(const wchar_t* first, const wchar_t* last);
    // The first `count` units of a text (fewer when it is shorter).
    void AppendCount(const char16_t* text, int count);
    void AppendCount(const wchar_t* text, int count);
    void AppendChar(char16_t ch);
    void AppendRepeated(char16_t ch, int count);
    void AppendFormat(const boost::wformat& message);   // Format.cpp
    // Nothing when `item` is empty; else the separator (when this string is
    // not empty) and the item.
    void AppendWithSeparator(const CStr& item, const CStr& separator);

    CStr& operator+=(const CStr& other);
    CStr& operator+=(const char16_t* text);
    CStr& operator+=(char16_t ch);

    // A null text on either side gives the empty string.
    static CStr Concat(const CStr& left, const CStr& right);
    static CStr Concat(const char16_t* left, const CStr& right);
    static CStr Concat(const CStr& left, const char16_t* right);

    // ---- access ---------------------------------------------------------
    const char16_t* GetString() const { return m_text.c_str(); }
    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty();
    // Index 0 .. length (length gives the terminating zero); otherwise
    // std::invalid_argument.
    char16_t GetAt(int index) const;
    // Index 0 .. length - 1; otherwise std::invalid_argument.
    void SetAt(int index, char16_t ch);
    // The text in the ANSI code page; valid until the next call or change.
    const char* GetNarrow() const;
    // Copies `count` units (the whole text when count < 1 or count > length)
    // and a terminating zero into `buffer`; returns the units copied. A null
    // buffer copies nothing and returns 0.
    int CopyTo(char16_t* buffer, int count) const;
    int GetAllocLength() const;
    void Preallocate(int count);

    // ---- comparison (collation in the current C locale) ----------------
    int Compare(const CStr& other) const;
    int CompareNoCase(const CStr& other) const;
    int Collate(const char16_t* text) const;        // -1 for nullptr
    int Collate(const wchar_t* text) const;
    int CollateNoCase(const char16_t* text) const;  // -1 for nullptr
    int CollateNoCase(const wchar_t* text) const;
    bool EqualsText(const char16_t* text) const;    // false for nullptr
    bool EqualsText(std::nullptr_t) const { return false; }
    bool NotEqualsText(const char16_t* text) const; // false for nullptr
    bool NotEqualsText(std::nullptr_t) const { return false; }

    bool operator==(const CStr& other) const { return Compare(other) == 0; }
    bool operator!=(const CStr& other) const { return Compare(other) != 0; }
    bool operator<(const CStr& other) const { return Compare(other) < 0; }
    bool operator<=(const CStr& other) const { return Compare(other) <= 0; }
    bool operator>(const CStr& other) const { return Compare(other) > 0; }
    bool operator>=(const CStr& other) const { return Compare(other) >= 0; }

    // ---- search (indexes clamp to the text) ----------------------------
    int Find(const char16_t* text, int start = 0) const;  // -1 for nullptr, empty or absent
    int Find(const CStr& text, int start = 0) const;
    int Find(char16_t ch, int start = 0) const;
    // The last occurrence of `ch` when it lies at or after `start` (and start
    // is below the length); otherwise -1.
    int ReverseFindFrom(char16_t ch, int start) const;
    int ReverseFind(char16_t ch) const;                   // last occurrence, -1 when absent
    // The last occurrence that begins at or after `start`; -1 for nullptr, a
    // start at or beyond the length, or no such occurrence.
    int FindLast(const char16_t* text, int start) const;
    int FindLast(const CStr& text, int start) const;

    // ---- editing --------------------------------------------------------
    int Insert(int index, const char16_t* text);  // new length; -1 (no change) for nullptr
    int Insert(int index, const CStr& text);
    int Insert(int index, char16_t ch);
    int Delete(int index, int count = 1);          // new length
    // Removes the first occurrence at or after `start`; the new length, or 0
    // when `sub` is empty or absent.
    int DeleteFirst(const CStr& sub, int start = 0);
    // Removes occurrences one at a time until none is left; the index of the
    // first one found, -1 when `sub` is empty or absent.
    int DeleteAll(const CStr& sub);
    // Replaces repeatedly until no occurrence is left ("a****b" with "**" ->
    // "*" gives "a*b"); the count of the first pass, -1 when nothing was
    // replaced. When `newText` contains `oldText` only one pass is made.
    int Replace(const CStr& oldText, const CStr& newText);
    // One pass over the part from `start` on; -1 (no change) when this
    // string, old or new is empty or old occurs nowhere; otherwise the count
    // of replacements plus start.
    int ReplaceFrom(const CStr& oldText, const CStr& newText, int start);
    int ReplaceChar(char16_t oldCh, char16_t newCh);
    int ReplaceCharFrom(char16_t oldCh, char16_t newCh, int start);
    void MakeLower();
    void MakeUpper();
    void Trim();
    void TrimLeft();
    void TrimRight();
    CStr Left(int count) const;
    CStr Right(int count) const;
    // The last `count` units of the first start + count units ("abcdef".Mid(4, 5)
    // is "bcdef").
    CStr Mid(int start, int count) const;

    // ---- streams --------------------------------------------------------
    DWORD GetStreamSize() const;                  // 7 + byte count
    bool WriteBinary(std::ostream& os) const;     // whether the stream is good
    // Reads either record form; false (and a failed stream) on a short or
    // damaged record, with the string holding what was read.
    bool ReadBinary(std::istream& is);
    // True when the next four bytes are the narrow-record magic; the read
    // position is restored.
    static bool PeekLegacyForm(std::istream& is);
    // The characters only, as wide text.
    void WriteToStream(std::wostream& os) const;

    static constexpr BYTE kRecordMarker = 0xE0;
    static constexpr DWORD kLegacyMagic = 0x05765768;

private:
    std::u16string m_text;
    mutable std::string m_narrow;   // last result of GetNarrow only
};

CStr operator+(const CStr& left, const CStr& right);
CStr operator+(const char16_t* left, const CStr& right);
CStr operator+(const CStr& left, const char16_t* right);

// Text on the left: false for nullptr, else Collate is 0.
bool operator==(const char16_t* text, const CStr& str);
bool operator!=(const char16_t* text, const CStr& str);
bool operator==(const CStr& str, const char16_t* text);
bool operator!=(const CStr& str, const char16_t* text);

// Output operator for wide text streams (and for feeding a CStr into a
// boost::wformat with `%`).
std::wostream& operator<<(std::wostream& os, const CStr& str);

// The text as quoted UTF-8, for readable messages of failed test assertions
// (GoogleTest finds it by argument-dependent lookup).
void PrintTo(const CStr& str, std::ostream* os);

// Hash over the code units: consistent with operator== wherever collation
// equality means equal code units (as in the "C" locale).
template <>
struct std::hash<CStr> {
    std::size_t operator()(const CStr& s) const noexcept {
        return std::hash<std::u16string>()(s.ToU16String());
    }
};
