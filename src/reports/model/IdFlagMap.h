#pragma once
// CIdFlagMap: an unchanging table from a 32-bit code (a capability code,
// 1024 and up) to a byte flag, built once from (code, flag) pairs.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <span>
#include <utility>

#include "platform/Types.h"

class CIdFlagMap {
public:
    using Pair = std::pair<std::int32_t, BYTE>;

    CIdFlagMap() = default;
    // A code given twice keeps its first flag.
    explicit CIdFlagMap(std::span<const Pair> pairs);
    CIdFlagMap(std::initializer_list<Pair> pairs) : CIdFlagMap(std::span<const Pair>(pairs.begin(), pairs.size())) {}

    // The code's flag; 0 when the map lacks the code.
    BYTE GetFlag(std::int32_t code) const;
    std::size_t GetCount() const { return m_flags.size(); }

private:
    std::map<std::int32_t, BYTE> m_flags;
};
