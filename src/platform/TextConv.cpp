// Text conversions between UTF-16 (the program's inner form), UTF-8, UTF-32
// (wchar_t) and Windows-1252. Written by hand: they are small, and we want
// exact, locale-independent behaviour.
#include "platform/TextConv.h"

#include <cstdint>

namespace platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Reads one code point from UTF-16 at text[i], advancing i. Unpaired
// surrogates give U+FFFD.
char32_t NextUtf16(std::u16string_view text, std::size_t& i)
{
    const char32_t c = text[i++];
    if (IsHighSurrogate(c)) {
        if (i < text.size() && IsLowSurrogate(text[i])) {
            const char32_t low = text[i++];
            return 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        }
        return kReplacement;
    }
    if (IsLowSurrogate(c))
        return kReplacement;
    return c;
}

void AppendUtf16(std::u16string& out, char32_t c)
{
    if (c >= 0x10000) {
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(c));
    }
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Reads one code point from UTF-8 at text[i], advancing i. A malformed
// sequence (bad lead byte, missing continuation, overlong form, surrogate or
// value above U+10FFFF) gives one U+FFFD for its longest valid prefix, the way
// the Unicode standard recommends, so that the next character is not lost.
char32_t NextUtf8(std::string_view text, std::size_t& i, bool& malformed)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int length;
    char32_t c;
    unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        c = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        c = b0 & 0x0F;
        if (b0 == 0xE0)
            lo = 0xA0; // overlong
        else if (b0 == 0xED)
            hi = 0x9F; // surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        c = b0 & 0x07;
        if (b0 == 0xF0)
            lo = 0x90; // overlong
        else if (b0 == 0xF4)
            hi = 0x8F; // above U+10FFFF
    } else {
        ++i;
        malformed = true;
        return kReplacement;
    }
    ++i;
    for (int k = 1; k < length; ++k) {
        if (i >= text.size()) {
            malformed = true;
            return kReplacement;
        }
        const unsigned char b = byte(i);
        const unsigned char low = (k == 1) ? lo : 0x80;
        const unsigned char high = (k == 1) ? hi : 0xBF;
        if (b < low || b > high) {
            malformed = true;
            return kReplacement; // the offending byte starts the next character
        }
        c = (c << 6) | (b & 0x3F);
        ++i;
    }
    return c;
}

// Windows-1252 bytes 0x80-0x9F. The five bytes the code page leaves undefined
// (81 8D 8F 90 9D) map to the C1 control of the same value so that every byte
// survives a round trip.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t AnsiByteToUtf16(unsigned char b)
{
    if (b >= 0x80 && b <= 0x9F)
        return kCp1252High[b - 0x80];
    return b;
}

// The byte for a code point, or -1 when Windows-1252 has none.
int Utf16ToAnsiByte(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<int>(c);
    for (int k = 0; k < 32; ++k) {
        if (kCp1252High[k] == c)
            return 0x80 + k;
    }
    return -1;
}

} // namespace

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
        AppendUtf8(out, NextUtf16(text, i));
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    bool malformed = false;
    for (std::size_t i = 0; i < text.size();)
        AppendUtf16(out, NextUtf8(text, i, malformed));
    return out;
}

std::u16string FileNameToUtf16(std::string_view bytes)
{
    std::u16string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t start = i;
        bool malformed = false;
        const char32_t c = NextUtf8(bytes, i, malformed);
        if (!malformed) {
            AppendUtf16(out, c);
            continue;
        }
        // Each byte of the malformed prefix (all at or above 0x80) on its own.
        for (std::size_t k = start; k < i; ++k)
            out.push_back(static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(bytes[k])));
    }
    return out;
}

std::string Utf16ToFileName(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (IsEscapedByte(text[i])) {
            // Never the second half of a pair: the pair's first half takes
            // it along below.
            out.push_back(static_cast<char>(text[i++] - 0xDC00));
            continue;
        }
        AppendUtf8(out, NextUtf16(text, i));
    }
    return out;
}

bool IsValidUtf8(std::string_view text)
{
    bool malformed = false;
    for (std::size_t i = 0; i < text.size() && !malformed;)
        NextUtf8(text, i, malformed);
    return !malformed;
}

std::wstring Utf16ToWide(std::u16string_view text)
{
    static_assert(sizeof(wchar_t) == 4, "wchar_t is expected to hold UTF-32");
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
        out.push_back(static_cast<wchar_t>(NextUtf16(text, i)));
    return out;
}

std::u16string WideToUtf16(std::wstring_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (const wchar_t w : text) {
        auto c = static_cast<char32_t>(w);
        if (IsSurrogate(c) || c > 0x10FFFF)
            c = kReplacement;
        AppendUtf16(out, c);
    }
    return out;
}

std::string Utf16ToAnsi(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const int b = Utf16ToAnsiByte(NextUtf16(text, i));
        out.push_back(b < 0 ? '?' : static_cast<char>(b));
    }
    return out;
}

std::u16string AnsiToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (const char ch : text)
        out.push_back(AnsiByteToUtf16(static_cast<unsigned char>(ch)));
    return out;
}

} // namespace platform
