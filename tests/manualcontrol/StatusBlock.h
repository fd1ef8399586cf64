#pragma once
// Instrument blocks of the analyzer's status reply, as the tests build
// them: 320 bytes, little-endian fields put in place.
#include <bit>
#include <cstdint>
#include <vector>

#include "manualcontrol/ManualSrc.h"

namespace mctest {

using Block = std::vector<BYTE>;

inline Block EmptyBlock() { return Block(CManualSrc::kBlockSize, 0); }

inline void PutU32(Block& b, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<BYTE>(value >> (8 * i));
}

inline void PutFloat(Block& b, std::size_t at, float value)
{
    PutU32(b, at, std::bit_cast<std::uint32_t>(value));
}

} // namespace mctest
