#pragma once
// The byte codecs of the data link: the frame CRC and the predictor
// compression.
//
// CRC-16/XMODEM: polynomial 0x1021, initial value 0, no reflection, no
// final XOR; the CRC of "123456789" is 0x31C3.
//
// Compression, one pass: a 256-byte guess table and an 8-bit hash, both zero
// at the start of the pass; after each byte c the hash becomes
// ((hash * 4) ^ c) & 0xFF. The input is cut into groups of up to 8 bytes,
// each written as a flag byte followed by the group's unpredicted bytes:
// bit i of the flag (least significant first) is 1 when table[hash] equals
// byte i (nothing else is written), else 0, and the byte is written and
// stored in table[hash]. Bits beyond the end of the input stay 0. A pass
// writes at most n + ceil(n / 8) bytes.
//
// Decoding reads a flag byte; for each bit: 1 outputs table[hash]; 0 ends
// the pass when the input is used up, otherwise takes the next byte, stores
// it in table[hash] and outputs it; the hash follows the output byte. After
// the eighth bit the pass ends when the input is used up, otherwise the next
// flag byte follows.
#include <cstddef>

#include "platform/Types.h"

namespace NLinkCodec {

WORD Crc16(WORD crc, const BYTE* pData, std::size_t nLength);

// The largest result of one compression pass over n bytes.
constexpr std::size_t CompressBound(std::size_t n)
{
    return n + (n + 7) / 8;
}

// One compression pass; pOut holds CompressBound(nIn) bytes. Returns the
// length written.
std::size_t CompressPass(const BYTE* pIn, std::size_t nIn, BYTE* pOut);

// One decoding pass into at most nCapacity bytes. False when the output
// would not fit (the input is then no frame this link sends).
bool ExpandPass(const BYTE* pIn, std::size_t nIn, BYTE* pOut, std::size_t nCapacity, std::size_t& nOut);

} // namespace NLinkCodec
