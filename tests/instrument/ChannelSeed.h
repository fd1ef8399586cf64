#pragma once
// Seeds of the channels' fuzz target (fuzz/instrument_channels_fuzz.cpp):
// requests that make every requester wait, then a message cut into the
// transport's pieces for one channel (op 0 device, 1 script, 11 start-up),
// optionally preceded by a firmware file (op 12).
#include <algorithm>
#include <string>
#include <vector>

#include "platform/Types.h"
#include "support/TestSupport.h"

inline void OfferChannelSeed(BYTE nChannelOp, BYTE id, const std::vector<BYTE>& bytes,
                             const std::vector<BYTE>* pFirmware = nullptr)
{
    std::string seed = {'\x02', '\x13', '\x23', '\x04', '\x14', '\x05', '\x06'};
    const auto add = [&seed](BYTE op, const std::string& piece) {
        if (piece.size() > 0xFFFF)
            return;
        seed.push_back(static_cast<char>(op));
        seed.push_back(static_cast<char>(piece.size() & 0xFF));
        seed.push_back(static_cast<char>(piece.size() >> 8));
        seed += piece;
    };
    if (pFirmware != nullptr)
        add(12, std::string(pFirmware->begin(), pFirmware->end()));
    std::string first(1, static_cast<char>(id));
    std::size_t at = 0;
    if (bytes.size() > 1024) {
        for (int i = 0; i < 4; ++i)
            first.push_back(static_cast<char>((bytes.size() >> (8 * i)) & 0xFF));
    }
    at = std::min<std::size_t>(bytes.size(), 1024);
    first.append(bytes.begin(), bytes.begin() + static_cast<long>(at));
    add(nChannelOp, first);
    while (at < bytes.size()) {
        const std::size_t n = std::min<std::size_t>(bytes.size() - at, 1024);
        add(nChannelOp, std::string(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + n)));
        at += n;
    }
    static int s_nSeed = 0;
    halden::test::OfferFuzzSeed("channel" + std::to_string(++s_nSeed), seed);
}
