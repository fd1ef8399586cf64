/*
 * Stores and loads numbers byte by byte with shifts, so the result depends neither on the byte
 * order of the host nor on the alignment of p. The signed and float versions convert to or from
 * the unsigned ones.
 */
#pragma once
// Little-endian numbers in the byte buffers of the analyzer's messages and
// scripts. The getters expect the caller to have checked the length.
#include <bit>
#include <cstdint>

#include "platform/Types.h"

namespace NWire {

inline void PutU16(BYTE* p, std::uint16_t v)
{
    // The low byte goes first: 0x1234 becomes 34 12.
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
}
inline void PutI16(BYTE* p, std::int16_t v) { PutU16(p, static_cast<std::uint16_t>(v)); }
inline void PutU32(BYTE* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<BYTE>(v >> (8 * i));
}
inline void PutI32(BYTE* p, std::int32_t v) { PutU32(p, static_cast<std::uint32_t>(v)); }
// Copies the bit pattern, not the rounded value: 1.0f is 0x3F800000 and becomes 00 00 80 3F.
inline void PutFloat(BYTE* p, float v) { PutU32(p, std::bit_cast<std::uint32_t>(v)); }

inline std::uint16_t GetU16(const BYTE* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline std::int16_t GetI16(const BYTE* p) { return static_cast<std::int16_t>(GetU16(p)); }
inline std::uint32_t GetU32(const BYTE* p)
{
    // Each byte is widened before the shift; as a plain int, a top byte of 0x80 or more would
    // reach the sign bit.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::int32_t GetI32(const BYTE* p) { return static_cast<std::int32_t>(GetU32(p)); }
inline float GetFloat(const BYTE* p) { return std::bit_cast<float>(GetU32(p)); }

} // namespace NWire
