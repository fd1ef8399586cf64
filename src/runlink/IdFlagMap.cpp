/*
 * Builds a code-to-flag table and looks codes up in it; emplace ignores a repeated code, so (1024,
 * 1) followed by (1024, 0) reads as 1.
 */
#include "runlink/IdFlagMap.h"

CIdFlagMap::CIdFlagMap(std::span<const Pair> pairs)
{
    for (const Pair& p : pairs)
        m_flags.emplace(p.first, p.second);
}

CIdFlagMap CIdFlagMap::WithCodesOn(std::span<const std::int32_t> codes)
{
    CIdFlagMap map;
    for (std::int32_t code : codes)
        map.m_flags.emplace(code, 1);
    return map;
}

BYTE CIdFlagMap::GetFlag(std::int32_t code) const
{
    const auto it = m_flags.find(code);
    return it == m_flags.end() ? 0 : it->second;
}
