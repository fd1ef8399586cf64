#pragma once
// The two text forms a report page is written in.
//
// CWideTextStream collects UTF-16 text as it stands (the "*.TXT" export
// writes it with a byte-order mark; the clipboard copy takes it whole).
//
// CEcdWriter collects the bytes of an ECD file: one byte per character, a
// line feed written as carriage return and line feed, no byte-order mark;
// a character above 0xFF, which one byte cannot hold, is written as "?".
// No Qt here.
#include <string>
#include <string_view>

class CWideTextStream {
public:
    void Write(std::u16string_view text) { m_text.append(text); }
    void Write(char16_t ch) { m_text.push_back(ch); }
    const std::u16string& GetText() const { return m_text; }
    void Clear() { m_text.clear(); }

private:
    std::u16string m_text;
};

class CEcdWriter {
public:
    void Write(std::u16string_view text);
    void Write(char16_t ch);
    const std::string& GetBytes() const { return m_bytes; }
    void Clear() { m_bytes.clear(); }

private:
    std::string m_bytes;
};
