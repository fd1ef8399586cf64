#pragma once
// CIdFlagMap: an unchanging table from a 32-bit code (a capability code,
// 1024 and up) to a byte flag, built once from (code, flag) pairs. It is
// the capability map of an instrument family: the capability registry
// shares one map per model among the file parts that ask it.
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

    // Flag 1 for each of the codes.
    static CIdFlagMap WithCodesOn(std::span<const std::int32_t> codes);
    static CIdFlagMap WithCodesOn(std::initializer_list<std::int32_t> codes)
    {
        return WithCodesOn(std::span<const std::int32_t>(codes.begin(), codes.size()));
    }

    // The code's flag; 0 when the map lacks the code.
    BYTE GetFlag(std::int32_t code) const;
    std::size_t GetCount() const { return m_flags.size(); }

private:
    std::map<std::int32_t, BYTE> m_flags;
};
