/*
 * Answers flag lookups from a map filled once; emplace ignores a repeated code's later flags.
 */
#include "reports/model/IdFlagMap.h"

CIdFlagMap::CIdFlagMap(std::span<const Pair> pairs)
{
    for (const Pair& p : pairs)
        m_flags.emplace(p.first, p.second);
}

BYTE CIdFlagMap::GetFlag(std::int32_t code) const
{
    const auto it = m_flags.find(code);
    return it == m_flags.end() ? 0 : it->second;
}
