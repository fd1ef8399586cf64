/*
 * Turns numbers into little-endian bytes and back, and bytes into lowercase hex text and back. The
 * float functions pass their bit pattern through the integer ones, so byte order is fixed in one
 * place per direction. Nothing checks bounds: the caller must supply four bytes at the given
 * offset.
 */
#pragma once
// Little-endian reading and writing of test bytes, written apart from the
// program's own helpers.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace degastest {

inline std::int32_t I32(const unsigned char* p, std::size_t at)
{
    // Each byte is widened to unsigned before it is shifted, since a byte of 0x80 or more moved up
    // by 24 would not fit a signed int.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[at]) | (static_cast<std::uint32_t>(p[at + 1]) << 8) |
                                     (static_cast<std::uint32_t>(p[at + 2]) << 16) |
                                     (static_cast<std::uint32_t>(p[at + 3]) << 24));
}
inline float F32(const unsigned char* p, std::size_t at)
{
    const std::uint32_t bits = static_cast<std::uint32_t>(I32(p, at));
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}
inline void SetI32(unsigned char* p, std::size_t at, std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        p[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(u >> (8 * i));
}
inline void SetF32(unsigned char* p, std::size_t at, float v)
{
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    SetI32(p, at, static_cast<std::int32_t>(bits));
}
inline std::string Hex(const unsigned char* p, std::size_t n)
{
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}
inline std::string Hex(const std::vector<unsigned char>& v) { return Hex(v.data(), v.size()); }
inline std::vector<unsigned char> FromHex(const std::string& hex)
{
    std::vector<unsigned char> out;
    // Digits are taken in pairs, so "0aff" gives 0x0a and 0xff, and a lone last digit is ignored.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

} // namespace degastest
