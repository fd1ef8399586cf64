/*
 * Computes the frame checksum from a table and packs bytes with a predictor that guesses each byte
 * from a hash of those before it. CompressPass and ExpandPass start from the same zeroed table and
 * hash and update both in the same order, so the decoder rebuilds the guesses without being sent
 * them. A change to one pass therefore needs the same change in the other.
 */
#include "comm/LinkCodec.h"

#include <array>

namespace {

const std::array<WORD, 256>& CrcTable()
{
    static const std::array<WORD, 256> s_table = [] {
        std::array<WORD, 256> table{};
        for (unsigned i = 0; i < 256; ++i) {
            unsigned crc = i << 8;
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc & 0x8000) != 0 ? (crc << 1) ^ 0x1021 : crc << 1;
            table[i] = static_cast<WORD>(crc);
        }
        return table;
    }();
    return s_table;
}

inline BYTE NextHash(BYTE hash, BYTE c)
{
    // Each step shifts older bytes up by two bits, so a byte has left the 8-bit hash after four
    // more steps: the guess depends on the last four bytes.
    return static_cast<BYTE>((hash << 2) ^ c);
}

} // namespace

namespace NLinkCodec {

WORD Crc16(WORD crc, const BYTE* pData, std::size_t nLength)
{
    // A plain pointer walk: every frame goes through here, sent and received.
    const WORD* pTable = CrcTable().data();
    unsigned value = crc;
    // The bits above the low 16 are left to pile up; the index mask and the final cast discard
    // them.
    for (const BYTE *p = pData, *pEnd = pData + nLength; p != pEnd; ++p)
        value = (value << 8) ^ pTable[((value >> 8) ^ *p) & 0xFF];
    return static_cast<WORD>(value);
}

std::size_t CompressPass(const BYTE* pIn, std::size_t nIn, BYTE* pOut)
{
    BYTE table[256] = {};
    BYTE hash = 0;
    std::size_t out = 0;
    std::size_t in = 0;
    while (in < nIn) {
        // The flag byte's place is reserved first because its value is known only after the group.
        // Eight zero bytes all match the zeroed table and come out as the single byte 0xFF.
        const std::size_t flagAt = out++;
        BYTE flags = 0;
        for (int bit = 0; bit < 8 && in < nIn; ++bit) {
            const BYTE c = pIn[in++];
            if (table[hash] == c) {
                flags = static_cast<BYTE>(flags | (1u << bit));
            } else {
                table[hash] = c;
                pOut[out++] = c;
            }
            hash = NextHash(hash, c);
        }
        pOut[flagAt] = flags;
    }
    return out;
}

bool ExpandPass(const BYTE* pIn, std::size_t nIn, BYTE* pOut, std::size_t nCapacity, std::size_t& nOut)
{
    BYTE table[256] = {};
    BYTE hash = 0;
    std::size_t in = 0;
    nOut = 0;
    while (in < nIn) {
        const BYTE flags = pIn[in++];
        for (int bit = 0; bit < 8; ++bit) {
            BYTE c;
            if ((flags & (1u << bit)) != 0) {
                c = table[hash];
            } else {
                // Input ending at a 0 bit is the regular end of a short last group, whose unused
                // flag bits are 0.
                if (in >= nIn)
                    return true;
                c = pIn[in++];
                table[hash] = c;
            }
            if (nOut >= nCapacity)
                return false;
            pOut[nOut++] = c;
            hash = NextHash(hash, c);
        }
    }
    return true;
}

} // namespace NLinkCodec
