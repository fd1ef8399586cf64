/*
 * Decodes little-endian fields from bytes it only borrows, so those bytes must outlive the view
 * and every view made by From. Byte, Word and Float test the range with Holds before touching
 * memory; SignedWord, Count and Utf16Text build on Word, and NarrowText on Text. A caller cannot
 * tell a field outside the view from a stored zero.
 */
#include "core/OlderRecordView.h"

#include <algorithm>
#include <bit>

COlderRecordView::COlderRecordView(const unsigned char* pBytes, std::size_t nBytes)
    : m_pBytes(pBytes), m_nBytes(pBytes != nullptr ? nBytes : 0)
{
}

COlderRecordView::COlderRecordView(const std::vector<unsigned char>& bytes)
    : COlderRecordView(bytes.data(), bytes.size())
{
}

COlderRecordView COlderRecordView::From(std::size_t offset) const
{
    // Tested first, since the unsigned subtraction below would wrap for an offset past the end.
    if (offset >= m_nBytes)
        return COlderRecordView();
    return COlderRecordView(m_pBytes + offset, m_nBytes - offset);
}

std::vector<unsigned char> COlderRecordView::CopyFrom(std::size_t offset) const
{
    const COlderRecordView rest = From(offset);
    return std::vector<unsigned char>(rest.m_pBytes, rest.m_pBytes + rest.m_nBytes);
}

BYTE COlderRecordView::Byte(std::size_t offset) const
{
    return Holds(offset, 1) ? m_pBytes[offset] : BYTE(0);
}

WORD COlderRecordView::Word(std::size_t offset) const
{
    if (!Holds(offset, 2))
        return 0;
    return static_cast<WORD>(m_pBytes[offset] | (m_pBytes[offset + 1] << 8));
}

short COlderRecordView::SignedWord(std::size_t offset) const
{
    return static_cast<short>(Word(offset));
}

double COlderRecordView::Float(std::size_t offset) const
{
    if (!Holds(offset, 4))
        return 0.0;
    // Assembled byte by byte, so neither the field's alignment nor the host's byte order matters.
    const std::uint32_t bits = std::uint32_t(m_pBytes[offset]) | (std::uint32_t(m_pBytes[offset + 1]) << 8) |
                               (std::uint32_t(m_pBytes[offset + 2]) << 16) |
                               (std::uint32_t(m_pBytes[offset + 3]) << 24);
    return static_cast<double>(std::bit_cast<float>(bits));
}

std::string COlderRecordView::Text(std::size_t offset, std::size_t limit) const
{
    std::string text;
    for (std::size_t i = offset; i < m_nBytes && i - offset < limit && m_pBytes[i] != 0; ++i)
        text.push_back(static_cast<char>(m_pBytes[i]));
    return text;
}

CStr COlderRecordView::NarrowText(std::size_t offset, std::size_t limit) const
{
    CStr text;
    text.AssignNarrow(Text(offset, limit));
    return text;
}

WORD COlderRecordView::Count(std::size_t offset, WORD room) const
{
    // With room 3, a stored 5 gives 3, and the bytes FF FF, read as -1, give 0.
    const short stored = SignedWord(offset);
    return stored < 0 ? WORD(0) : std::min(static_cast<WORD>(stored), room);
}

CStr COlderRecordView::Utf16Text(std::size_t offset, std::size_t limit) const
{
    std::u16string text;
    // A single byte left over at the end fails Holds and ends the text.
    for (std::size_t i = 0; i < limit && Holds(offset + 2 * i, 2); ++i) {
        const char16_t ch = static_cast<char16_t>(Word(offset + 2 * i));
        if (ch == 0)
            break;
        text.push_back(ch);
    }
    return CStr(text.c_str());
}
