/*
 * Implements a UTF-16 string over std::u16string, with conversions, searching, editing, comparison
 * and a binary stream form. Text from wide, narrow, UTF-8 or file-name sources is converted on the
 * way in, so searching and editing work directly on the code units in m_text, while comparison and
 * case changes go through wide text and the C locale. Lengths and indexes are ints that count code
 * units, not characters. Positions for searching and editing are clamped into the text, whereas
 * GetAt and SetAt throw on a bad index.
 */
#include "core/Str.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "core/BinaryIO.h"
#include "platform/StringTable.h"
#include "platform/TextConv.h"

namespace {

// Null becomes the empty text, because wcslen needs a real string. Otherwise the text runs up to
// its first zero.
std::u16string FromWidePtr(const wchar_t* text) {
    if (text == nullptr) {
        return {};
    }
    return platform::WideToUtf16(std::wstring_view(text, std::wcslen(text)));
}

std::u16string FromU16Ptr(const char16_t* text) {
    return text == nullptr ? std::u16string() : std::u16string(text);
}

// wcscoll promises only the sign of its result, so it is reduced to -1, 0 or 1 for callers.
int Sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

// The order follows the collation rules of the current C locale, so it can change with setlocale.
// wcscoll stops at the first zero, so anything after an embedded zero does not count.
int CollateWide(const std::wstring& a, const std::wstring& b) {
    return Sign(std::wcscoll(a.c_str(), b.c_str()));
}

// Each character is mapped to exactly one other by the current C locale, so the length stays the
// same.
std::wstring FoldLower(std::wstring text) {
    for (auto& ch : text) {
        ch = static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(ch)));
    }
    return text;
}

bool IsSpace(char16_t ch) { return std::iswspace(static_cast<std::wint_t>(ch)) != 0; }

// Brings an index into 0 to length, both included, since the place just past the end is valid for
// inserting. For length 5, -2 gives 0, 5 stays 5 and 9 gives 5. The negative test comes first
// because the cast would make such an index huge.
int ClampIndex(int index, std::size_t length) {
    if (index < 0) {
        return 0;
    }
    return static_cast<std::size_t>(index) > length ? static_cast<int>(length) : index;
}

} // namespace

// ---- construction and assignment -------------------------------------------

CStr::CStr() = default;
// Only the text is copied. The buffer behind GetNarrow belongs to each object, so a pointer taken
// from the source stays tied to the source.
CStr::CStr(const CStr& other) : m_text(other.m_text) {}
CStr::CStr(CStr&& other) noexcept : m_text(std::move(other.m_text)) {}
CStr::CStr(const char16_t* text) : m_text(FromU16Ptr(text)) {}
CStr::CStr(const wchar_t* text) : m_text(FromWidePtr(text)) {}
CStr::CStr(std::u16string text) : m_text(std::move(text)) {}
CStr::CStr(std::u16string_view text) : m_text(text) {}
// A negative count is raised to 0 before the cast, and substr cuts one that is too large: "abc"
// with 2 gives "ab", with 5 gives "abc".
CStr::CStr(const CStr& other, int count)
    : m_text(other.m_text.substr(0, static_cast<std::size_t>(std::max(count, 0)))) {}
CStr::CStr(UINT nStringID) { LoadResString(nStringID); }
CStr::~CStr() = default;

CStr& CStr::operator=(const CStr& other) {
    if (this != &other) {
        m_text = other.m_text;
    }
    return *this;
}

CStr& CStr::operator=(CStr&& other) noexcept {
    // Moving a std::u16string onto itself leaves its value unspecified, so that case is kept out.
    if (this != &other) {
        m_text = std::move(other.m_text);
    }
    return *this;
}

CStr& CStr::operator=(const char16_t* text) {
    m_text = FromU16Ptr(text);
    return *this;
}

CStr& CStr::operator=(const wchar_t* text) {
    m_text = FromWidePtr(text);
    return *this;
}

void CStr::Assign(const CStr& other) { *this = other; }
void CStr::SetText(const char16_t* text) { m_text = FromU16Ptr(text); }
void CStr::SetText(const wchar_t* text) { m_text = FromWidePtr(text); }
void CStr::AssignText(const char16_t* text) { m_text = FromU16Ptr(text); }
void CStr::AssignText(const wchar_t* text) { m_text = FromWidePtr(text); }

// A null answer from the string table leaves the text empty. The result is a copy, so changing it
// does not touch this object.
CStr CStr::LoadResString(UINT nStringID) {
    m_text = FromU16Ptr(platform::FindResourceString(nStringID));
    return *this;
}

void CStr::AssignNarrow(const char* text) {
    m_text = text == nullptr ? std::u16string() : platform::AnsiToUtf16(std::string_view(text));
}

// Takes exactly byteCount bytes, so the source needs no terminator and a zero byte does not end
// it, unlike the overload without a count.
void CStr::AssignNarrow(const char* text, std::size_t byteCount) {
    if (text == nullptr) {
        m_text.clear();
        return;
    }
    m_text = platform::AnsiToUtf16(std::string_view(text, byteCount));
}

void CStr::AssignNarrow(const std::string& text) { m_text = platform::AnsiToUtf16(text); }

bool CStr::AssignFromBuffer(std::istream& is, std::uint64_t count) {
    m_text.clear();
    // Nothing is consumed for a zero count, so success depends only on the state the stream was
    // already in.
    if (count < 1) {
        return !is.fail();
    }
    std::string bytes;
    const bool ok = NBinaryIO::ReadBytes(is, count, bytes);
    // The text ends at the first zero byte (what was read, on a short read).
    AssignNarrow(bytes.c_str());
    return ok;
}

CStr CStr::FromUtf8(std::string_view text) { return CStr(platform::Utf8ToUtf16(text)); }
CStr CStr::FromWide(std::wstring_view text) { return CStr(platform::WideToUtf16(text)); }
std::string CStr::ToUtf8() const { return platform::Utf16ToUtf8(m_text); }
CStr CStr::FromFileSystem(std::string_view bytes) { return CStr(platform::FileNameToUtf16(bytes)); }
std::string CStr::ToFileSystem() const { return platform::Utf16ToFileName(m_text); }
std::wstring CStr::ToWide() const { return platform::Utf16ToWide(m_text); }

// ---- appending -----------------------------------------------------------------

void CStr::Append(const CStr& other) { m_text += other.m_text; }

void CStr::Append(const char16_t* text) {
    if (text != nullptr) {
        m_text += text;
    }
}

// A null last means that first is zero-terminated. Otherwise the range is half-open, and an empty
// or reversed one adds nothing.
void CStr::Append(const char16_t* first, const char16_t* last) {
    if (first == nullptr) {
        return;
    }
    if (last == nullptr) {
        m_text += first;
    } else if (last > first) {
        m_text.append(first, static_cast<std::size_t>(last - first));
    }
}

void CStr::Append(const wchar_t* first, const wchar_t* last) {
    if (first == nullptr) {
        return;
    }
    if (last == nullptr) {
        m_text += FromWidePtr(first);
    } else if (last > first) {
        m_text += platform::WideToUtf16(std::wstring_view(first, static_cast<std::size_t>(last - first)));
    }
}

void CStr::AppendCount(const char16_t* text, int count) {
    if (text == nullptr || count < 1) {
        return;
    }
    std::size_t n = 0;
    // The count is tested before the unit is read, so text without a terminator is fine when it
    // holds at least count units. "abcd" with count 2 adds "ab", and "ab" with count 5 adds "ab".
    while (n < static_cast<std::size_t>(count) && text[n] != 0) {
        ++n;
    }
    m_text.append(text, n);
}

void CStr::AppendCount(const wchar_t* text, int count) {
    if (text == nullptr || count < 1) {
        return;
    }
    std::size_t n = 0;
    while (n < static_cast<std::size_t>(count) && text[n] != 0) {
        ++n;
    }
    m_text += platform::WideToUtf16(std::wstring_view(text, n));
}

void CStr::AppendChar(char16_t ch) { m_text.push_back(ch); }

void CStr::AppendRepeated(char16_t ch, int count) {
    if (count > 0) {
        m_text.append(static_cast<std::size_t>(count), ch);
    }
}

// The separator goes only between two non-empty pieces. Adding "a", "" and "b" in turn with ", "
// to an empty text gives "a, b", with no leading or doubled separator.
void CStr::AppendWithSeparator(const CStr& item, const CStr& separator) {
    if (item.IsEmpty()) {
        return;
    }
    if (!IsEmpty()) {
        m_text += separator.m_text;
    }
    m_text += item.m_text;
}

CStr& CStr::operator+=(const CStr& other) {
    Append(other);
    return *this;
}

CStr& CStr::operator+=(const char16_t* text) {
    Append(text);
    return *this;
}

CStr& CStr::operator+=(char16_t ch) {
    AppendChar(ch);
    return *this;
}

CStr CStr::Concat(const CStr& left, const CStr& right) { return CStr(left.m_text + right.m_text); }

// A null operand makes the whole result empty and the other operand is dropped. Append differs:
// there null leaves the text as it was.
CStr CStr::Concat(const char16_t* left, const CStr& right) {
    if (left == nullptr) {
        return CStr();
    }
    return CStr(std::u16string(left) + right.m_text);
}

CStr CStr::Concat(const CStr& left, const char16_t* right) {
    if (right == nullptr) {
        return CStr();
    }
    return CStr(left.m_text + right);
}

CStr operator+(const CStr& left, const CStr& right) { return CStr::Concat(left, right); }
CStr operator+(const char16_t* left, const CStr& right) { return CStr::Concat(left, right); }
CStr operator+(const CStr& left, const char16_t* right) { return CStr::Concat(left, right); }

// ---- access -----------------------------------------------------------------------

void CStr::Empty() { m_text.clear(); }

// The index equal to the length is allowed and reads as 0, like a terminator, so a loop may run
// until it meets 0. Anything further out throws.
char16_t CStr::GetAt(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) > m_text.size()) {
        throw std::invalid_argument("CStr::GetAt: index outside the text");
    }
    return static_cast<std::size_t>(index) == m_text.size() ? char16_t(0) : m_text[static_cast<std::size_t>(index)];
}

// Stricter than GetAt: the place just past the end can be read but not written.
void CStr::SetAt(int index, char16_t ch) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_text.size()) {
        throw std::invalid_argument("CStr::SetAt: index outside the text");
    }
    m_text[static_cast<std::size_t>(index)] = ch;
}

// The pointer leads into m_narrow, so it holds only until the next GetNarrow call on this object
// or the object's end. Later edits of the text do not show through it until GetNarrow is called
// again.
const char* CStr::GetNarrow() const {
    m_narrow = platform::Utf16ToAnsi(m_text);
    return m_narrow.c_str();
}

// A count below 1 or above the length means the whole text; it is not the size of the buffer. The
// buffer needs room for one unit more than the result, for the terminator: for "abcd", count 2
// writes 3 units and returns 2, while count 0 writes 5 and returns 4.
int CStr::CopyTo(char16_t* buffer, int count) const {
    if (buffer == nullptr) {
        return 0;
    }
    const int length = GetLength();
    const int n = (count < 1 || count > length) ? length : count;
    std::copy_n(m_text.data(), n, buffer);
    buffer[n] = 0;
    return n;
}

int CStr::GetAllocLength() const { return static_cast<int>(m_text.capacity()); }

void CStr::Preallocate(int count) {
    if (count > 0) {
        m_text.reserve(static_cast<std::size_t>(count));
    }
}

// ---- comparison ------------------------------------------------------------------

int CStr::Compare(const CStr& other) const { return CollateWide(ToWide(), other.ToWide()); }

// Both sides are folded to lower case before collating, so the locale decides which letters count
// as the same.
int CStr::CompareNoCase(const CStr& other) const {
    return CollateWide(FoldLower(ToWide()), FoldLower(other.ToWide()));
}

// Null gives -1, never 0, so it cannot pass for an equal text, not even for an empty one.
int CStr::Collate(const char16_t* text) const {
    if (text == nullptr) {
        return -1;
    }
    return CollateWide(ToWide(), platform::Utf16ToWide(text));
}

int CStr::Collate(const wchar_t* text) const {
    if (text == nullptr) {
        return -1;
    }
    return CollateWide(ToWide(), text);
}

int CStr::CollateNoCase(const char16_t* text) const {
    if (text == nullptr) {
        return -1;
    }
    return CollateWide(FoldLower(ToWide()), FoldLower(platform::Utf16ToWide(text)));
}

int CStr::CollateNoCase(const wchar_t* text) const {
    if (text == nullptr) {
        return -1;
    }
    return CollateWide(FoldLower(ToWide()), FoldLower(text));
}

// Null fails both tests, so EqualsText and NotEqualsText are opposites only for a real pointer.
bool CStr::EqualsText(const char16_t* text) const { return text != nullptr && Collate(text) == 0; }
bool CStr::NotEqualsText(const char16_t* text) const { return text != nullptr && Collate(text) != 0; }

bool operator==(const char16_t* text, const CStr& str) { return str.EqualsText(text); }
bool operator!=(const char16_t* text, const CStr& str) { return str.NotEqualsText(text); }
bool operator==(const CStr& str, const char16_t* text) { return str.EqualsText(text); }
bool operator!=(const CStr& str, const char16_t* text) { return str.NotEqualsText(text); }

// ---- search ------------------------------------------------------------------------

int CStr::Find(const char16_t* text, int start) const {
    if (text == nullptr || *text == 0) {
        return -1;
    }
    const auto pos = m_text.find(text, static_cast<std::size_t>(ClampIndex(start, m_text.size())));
    return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

int CStr::Find(const CStr& text, int start) const {
    if (text.IsEmpty()) {
        return -1;
    }
    const auto pos = m_text.find(text.m_text, static_cast<std::size_t>(ClampIndex(start, m_text.size())));
    return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

int CStr::Find(char16_t ch, int start) const {
    const auto pos = m_text.find(ch, static_cast<std::size_t>(ClampIndex(start, m_text.size())));
    return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

// Finds the last occurrence in the whole text and accepts it only when it lies at or after start.
// In "abcabc", 'b' with start 2 gives 4, and with start 5 gives -1.
int CStr::ReverseFindFrom(char16_t ch, int start) const {
    const int from = std::max(start, 0);
    if (from >= GetLength()) {
        return -1;
    }
    const auto pos = m_text.rfind(ch);
    if (pos == std::u16string::npos || static_cast<int>(pos) < from) {
        return -1;
    }
    return static_cast<int>(pos);
}

int CStr::ReverseFind(char16_t ch) const {
    const auto pos = m_text.rfind(ch);
    return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

int CStr::FindLast(const char16_t* text, int start) const {
    if (text == nullptr) {
        return -1;
    }
    return FindLast(CStr(text), start);
}

// Follows the same rule as ReverseFindFrom, with the first unit of the match compared against
// start.
int CStr::FindLast(const CStr& text, int start) const {
    const int from = std::max(start, 0);
    if (text.IsEmpty() || from >= GetLength()) {
        return -1;
    }
    const auto pos = m_text.rfind(text.m_text);
    if (pos == std::u16string::npos || static_cast<int>(pos) < from) {
        return -1;
    }
    return static_cast<int>(pos);
}

// ---- editing ------------------------------------------------------------------------

int CStr::Insert(int index, const char16_t* text) {
    if (text == nullptr) {
        return -1;
    }
    m_text.insert(static_cast<std::size_t>(ClampIndex(index, m_text.size())), text);
    return GetLength();
}

int CStr::Insert(int index, const CStr& text) {
    m_text.insert(static_cast<std::size_t>(ClampIndex(index, m_text.size())), text.m_text);
    return GetLength();
}

int CStr::Insert(int index, char16_t ch) {
    m_text.insert(static_cast<std::size_t>(ClampIndex(index, m_text.size())), 1, ch);
    return GetLength();
}

int CStr::Delete(int index, int count) {
    const auto at = static_cast<std::size_t>(ClampIndex(index, m_text.size()));
    if (count > 0) {
        // The clamped index never exceeds the size, so the subtraction cannot wrap. On "abcdef",
        // index 4 with count 9 removes two units and the result is 4.
        m_text.erase(at, std::min(static_cast<std::size_t>(count), m_text.size() - at));
    }
    return GetLength();
}

int CStr::DeleteFirst(const CStr& sub, int start) {
    if (sub.IsEmpty()) {
        return 0;
    }
    const int pos = Find(sub, start);
    if (pos < 0) {
        return 0;
    }
    m_text.erase(static_cast<std::size_t>(pos), sub.m_text.size());
    return GetLength();
}

int CStr::DeleteAll(const CStr& sub) {
    if (sub.IsEmpty()) {
        return -1;
    }
    const int first = Find(sub, 0);
    if (first < 0) {
        return -1;
    }
    // The search starts over from the beginning each time because an erase can join a new
    // occurrence: taking "ab" out of "aabb" leaves "ab", which goes too. The text shrinks on each
    // round, so the loop ends. The result stays the place of the first hit, here 1.
    for (auto pos = m_text.find(sub.m_text); pos != std::u16string::npos; pos = m_text.find(sub.m_text)) {
        m_text.erase(pos, sub.m_text.size());
    }
    return first;
}

// Makes one pass from start and returns the number of replacements plus the clamped start, or -1
// when nothing can be replaced. In "abcabc", "b" to "x" from 2 gives "abcaxc" and 1 + 2 = 3. The
// check for an occurrence covers the whole text, so a hit that lies only before start gives start
// itself, not -1.
int CStr::ReplaceFrom(const CStr& oldText, const CStr& newText, int start) {
    if (IsEmpty() || oldText.IsEmpty() || newText.IsEmpty() ||
        m_text.find(oldText.m_text) == std::u16string::npos) {
        return -1;
    }
    const auto at = static_cast<std::size_t>(ClampIndex(start, m_text.size()));
    std::u16string result(m_text, 0, at);
    result.reserve(m_text.size());
    int count = 0;
    std::size_t pos = at;
    for (auto hit = m_text.find(oldText.m_text, pos); hit != std::u16string::npos;
         hit = m_text.find(oldText.m_text, pos)) {
        result.append(m_text, pos, hit - pos);
        result += newText.m_text;
        // The search goes on in the old text behind the match, so inserted text is not searched in
        // the same pass.
        pos = hit + oldText.m_text.size();
        ++count;
    }
    result.append(m_text, pos, std::u16string::npos);
    m_text = std::move(result);
    return count + static_cast<int>(at);
}

// Returns the result of the first pass; later passes are not counted. Replacing "ab" by "b" in
// "aab" gives "ab", then "b", and the answer is 1.
int CStr::Replace(const CStr& oldText, const CStr& newText) {
    const int first = ReplaceFrom(oldText, newText, 0);
    if (first < 0 || newText.Find(oldText) >= 0) {
        // A new text that holds the old one would be replaced for ever.
        return first;
    }
    // Repeat so that occurrences formed by a replacement go too. Each pass of
    // a shrinking replacement removes at least one unit; the bound stops a
    // growing one that keeps forming new occurrences.
    for (std::size_t passes = m_text.size() + 1; passes > 0; --passes) {
        if (ReplaceFrom(oldText, newText, 0) < 0) {
            break;
        }
    }
    return first;
}

// Changes units in place, so the length stays. Zero is refused as either character. The result is
// formed as in ReplaceFrom: "banana" with 'a' to 'o' from 2 becomes "banono" and gives 2 + 2 = 4.
int CStr::ReplaceCharFrom(char16_t oldCh, char16_t newCh, int start) {
    if (IsEmpty() || oldCh == 0 || newCh == 0 || m_text.find(oldCh) == std::u16string::npos) {
        return -1;
    }
    const auto at = static_cast<std::size_t>(ClampIndex(start, m_text.size()));
    int count = 0;
    for (std::size_t i = at; i < m_text.size(); ++i) {
        if (m_text[i] == oldCh) {
            m_text[i] = newCh;
            ++count;
        }
    }
    return count + static_cast<int>(at);
}

int CStr::ReplaceChar(char16_t oldCh, char16_t newCh) {
    // After one pass no old character is left (unless old and new are the
    // same character, where repeating would never end).
    return ReplaceCharFrom(oldCh, newCh, 0);
}

// towlower works on wide characters, so the text goes to wide form and back. Which letters change
// depends on the current C locale.
void CStr::MakeLower() {
    std::wstring wide = ToWide();
    for (auto& ch : wide) {
        ch = static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(ch)));
    }
    m_text = platform::WideToUtf16(wide);
}

void CStr::MakeUpper() {
    std::wstring wide = ToWide();
    for (auto& ch : wide) {
        ch = static_cast<wchar_t>(std::towupper(static_cast<std::wint_t>(ch)));
    }
    m_text = platform::WideToUtf16(wide);
}

void CStr::TrimLeft() {
    std::size_t i = 0;
    while (i < m_text.size() && IsSpace(m_text[i])) {
        ++i;
    }
    m_text.erase(0, i);
}

// Counts back first and erases once. A text of spaces alone ends with n at 0 and becomes empty.
void CStr::TrimRight() {
    std::size_t n = m_text.size();
    while (n > 0 && IsSpace(m_text[n - 1])) {
        --n;
    }
    m_text.erase(n);
}

void CStr::Trim() {
    // The right end goes first, so that the erase at the front has fewer units to move.
    TrimRight();
    TrimLeft();
}

CStr CStr::Left(int count) const {
    if (count < 1) {
        return CStr();
    }
    return CStr(m_text.substr(0, static_cast<std::size_t>(count)));
}

CStr CStr::Right(int count) const {
    if (count < 1) {
        return CStr();
    }
    // Capped before the subtraction below, which would otherwise wrap. For "abcde" and count 2 the
    // copy starts at 3 and gives "de".
    const std::size_t n = std::min(static_cast<std::size_t>(count), m_text.size());
    return CStr(m_text.substr(m_text.size() - n));
}

// When the range runs past the end, its window slides left to keep the full count where the text
// allows. For "abcde", start 4 and count 3 give end 5 and begin 2, so the result is "cde", not
// "e".
CStr CStr::Mid(int start, int count) const {
    if (count < 1) {
        return CStr();
    }
    // In 64 bits the sum of start and count cannot overflow, even with both near the int limit.
    const std::int64_t from = std::max(start, 0);
    const std::int64_t end = std::min<std::int64_t>(from + count, static_cast<std::int64_t>(m_text.size()));
    const std::int64_t begin = std::max<std::int64_t>(0, end - count);
    return CStr(m_text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
}

// ---- streams ------------------------------------------------------------------------

DWORD CStr::GetStreamSize() const {
    return m_text.empty() ? 7u : static_cast<DWORD>(7u + 2u * m_text.size() + 2u);
}

bool CStr::WriteBinary(std::ostream& os) const {
    // The byte count must fit its 32-bit field.
    if (m_text.size() > (0xFFFFFFFFull - 2u) / 2u) {
        os.setstate(std::ios::failbit);
        return false;
    }
    const DWORD count = m_text.empty() ? 0u : static_cast<DWORD>(2u * m_text.size() + 2u);
    NBinaryIO::WriteU8(os, kRecordMarker);
    NBinaryIO::WriteU16(os, 1);
    NBinaryIO::WriteU32(os, count);
    if (count != 0) {
        // The vector starts zero-filled and the loop leaves the last two bytes alone, so they form
        // the terminator. Units are stored low byte first, whatever the machine's own order.
        std::vector<unsigned char> bytes(count);
        for (std::size_t i = 0; i < m_text.size(); ++i) {
            bytes[2 * i] = static_cast<unsigned char>(m_text[i] & 0xFF);
            bytes[2 * i + 1] = static_cast<unsigned char>(m_text[i] >> 8);
        }
        NBinaryIO::WriteBytes(os, bytes.data(), bytes.size());
    }
    return os.good();
}

// The first byte is only peeked at, since it chooses the form: the older one reads it again as
// part of its four-byte mark. The text is cleared beforehand, so an early failure leaves it empty.
bool CStr::ReadBinary(std::istream& is) {
    m_text.clear();
    std::uint8_t first = 0;
    if (!NBinaryIO::PeekU8(is, first)) {
        return false;
    }
    if (first == kRecordMarker) {
        std::uint8_t marker = 0;
        std::uint16_t form = 0;
        std::uint32_t count = 0;
        if (!NBinaryIO::ReadU8(is, marker) || !NBinaryIO::ReadU16(is, form) || !NBinaryIO::ReadU32(is, count)) {
            return false;
        }
        if (count == 0) {
            return true;
        }
        // Read in bounded chunks: a damaged count fails when the data runs out.
        std::vector<unsigned char> bytes;
        const bool ok = NBinaryIO::ReadBytes(is, count, bytes);
        // The text runs up to the first zero code unit; an odd last byte is a
        // unit with a zero high byte.
        const std::size_t units = (bytes.size() + 1) / 2;
        // Five bytes make (5 + 1) / 2 = 3 units. After a short read the units that did arrive are
        // kept, while the result is false.
        m_text.reserve(units);
        for (std::size_t i = 0; i < units; ++i) {
            const char16_t lo = bytes[2 * i];
            const char16_t hi = 2 * i + 1 < bytes.size() ? bytes[2 * i + 1] : 0;
            const auto unit = static_cast<char16_t>(lo | (hi << 8));
            if (unit == 0) {
                break;
            }
            m_text.push_back(unit);
        }
        return ok;
    }
    // The older narrow form, or nothing we know: four bytes are consumed.
    std::uint32_t magic = 0;
    if (!NBinaryIO::ReadU32(is, magic)) {
        return false;
    }
    // An unknown mark is not reported as a failure: the text is empty and the result is true.
    if (magic != kLegacyMagic) {
        return true;
    }
    std::uint32_t count = 0;
    if (!NBinaryIO::ReadU32(is, count)) {
        return false;
    }
    // One byte beyond the stored count is read as well, so a count of 3 takes 4 bytes. Widening to
    // 64 bits first keeps the largest count from wrapping to 0.
    return AssignFromBuffer(is, static_cast<std::uint64_t>(count) + 1u);
}

bool CStr::PeekLegacyForm(std::istream& is) {
    if (is.fail()) {
        return false;
    }
    // The state is saved because the trial read may set fail or end-of-file bits, which the caller
    // must not see.
    const auto state = is.rdstate();
    const std::streampos here = is.tellg();
    if (here == std::streampos(-1)) {
        is.clear(state);
        return false;
    }
    std::uint32_t magic = 0;
    const bool read = NBinaryIO::ReadU32(is, magic);
    // The state has to be restored before seekg, which does nothing useful on a stream whose fail
    // bit is set.
    is.clear(state);
    is.seekg(here);
    return read && magic == kLegacyMagic;
}

void CStr::WriteToStream(std::wostream& os) const { os << ToWide(); }

std::wostream& operator<<(std::wostream& os, const CStr& str) {
    str.WriteToStream(os);
    return os;
}

// The stream is narrow, so the text goes out as UTF-8. The pointer must not be null.
void PrintTo(const CStr& str, std::ostream* os) { *os << '"' << str.ToUtf8() << '"'; }
