/*
 * Converts a record label between its fields and its 18 bytes, in memory or on a stream. Write and
 * Read go through Encode and Decode, so the layout is known to those two alone. Numbers are
 * handled byte by byte, low byte first, which makes the result independent of the machine's byte
 * order.
 */
#include "storage/RecordLabel.h"

#include <cstring>
#include <string>

#include "core/BinaryIO.h"

CRecordLabel::CRecordLabel(WORD code, std::int32_t size) : m_wCode(code), m_nSize(size) {}

CRecordLabel CRecordLabel::MakeFree(std::int32_t size)
{
    CRecordLabel label(kFreeCode, size);
    label.m_bFree = true;
    return label;
}

void CRecordLabel::Encode(char* out) const
{
    std::memcpy(out, m_bFree ? "FREE  " : "SUBSET", 6);
    // Code 300 gives the digits "300" and three zero bytes here, then the bytes 2C 01 at offset
    // 12.
    std::memset(out + 6, 0, 6);
    const std::string digits = std::to_string(static_cast<unsigned>(m_wCode));   // at most 5 digits
    std::memcpy(out + 6, digits.data(), digits.size());
    out[12] = static_cast<char>(m_wCode & 0xFF);
    out[13] = static_cast<char>(m_wCode >> 8);
    const auto size = static_cast<std::uint32_t>(m_nSize);
    for (int i = 0; i < 4; ++i)
        out[14 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
}

void CRecordLabel::Decode(const char* in)
{
    const auto* b = reinterpret_cast<const unsigned char*>(in);
    m_bFree = std::memcmp(in, "FREE  ", 6) == 0;
    m_wCode = static_cast<WORD>(b[12] | (b[13] << 8));
    m_nSize = static_cast<std::int32_t>(std::uint32_t(b[14]) | (std::uint32_t(b[15]) << 8) |
                                        (std::uint32_t(b[16]) << 16) | (std::uint32_t(b[17]) << 24));
}

bool CRecordLabel::Write(std::ostream& os) const
{
    char bytes[kSize];
    Encode(bytes);
    return NBinaryIO::WriteBytes(os, bytes, kSize);
}

bool CRecordLabel::Read(std::istream& is)
{
    char bytes[kSize];
    // A short read returns before Decode, so the label keeps its former values.
    if (!NBinaryIO::ReadInto(is, bytes, kSize))
        return false;
    Decode(bytes);
    return true;
}
