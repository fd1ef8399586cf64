// Compound file writer: plans the sectors, then writes header, data,
// directory, FAT and DIFAT in one pass over a buffer of the final size.
#include "platform/CompoundFile.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform {

namespace {

void PutU16(std::string& out, std::size_t at, std::uint16_t v)
{
    out[at] = static_cast<char>(v & 0xFF);
    out[at + 1] = static_cast<char>(v >> 8);
}

void PutU32(std::string& out, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::size_t CeilDiv(std::size_t a, std::size_t b)
{
    return (a + b - 1) / b;
}

// Offset of sector n in the file (the header takes the first 512 bytes).
std::size_t SectorOffset(std::size_t n)
{
    return (n + 1) * kCfbSectorSize;
}

// One 128-byte directory entry.
void PutDirEntry(std::string& out, std::size_t at, std::u16string_view name, std::uint8_t type,
                 std::uint32_t child, std::uint32_t start, std::uint32_t size)
{
    const std::size_t n = std::min<std::size_t>(name.size(), 31);
    for (std::size_t i = 0; i < n; ++i)
        PutU16(out, at + 2 * i, static_cast<std::uint16_t>(name[i]));
    PutU16(out, at + 64, static_cast<std::uint16_t>(type == 0 ? 0 : 2 * (n + 1)));
    out[at + 66] = static_cast<char>(type);
    out[at + 67] = static_cast<char>(type == 0 ? 0 : 1); // black
    PutU32(out, at + 68, kCfbNoStream);                  // left sibling
    PutU32(out, at + 72, kCfbNoStream);                  // right sibling
    PutU32(out, at + 76, child);
    PutU32(out, at + 116, start);
    PutU32(out, at + 120, size); // the high half of the size stays 0
}

} // namespace

std::string BuildCompoundFile(std::u16string_view streamName, std::string_view stream)
{
    const std::size_t size = stream.size();
    const bool mini = size < kCfbMiniStreamCutoff;

    // The plan in sectors (rule 2 and 3 of the header).
    std::size_t dataSectors = 0;     // the stream itself, or the mini stream
    std::size_t miniSectors = 0;     // 64-byte sectors of the stream
    std::size_t miniFatSectors = 0;
    if (mini) {
        miniSectors = CeilDiv(size, kCfbMiniSectorSize);
        dataSectors = CeilDiv(miniSectors * kCfbMiniSectorSize, kCfbSectorSize);
        miniFatSectors = CeilDiv(miniSectors, kCfbSectorSize / 4);
    } else {
        dataSectors = CeilDiv(size, kCfbSectorSize);
    }
    const std::size_t dirSectors = 1;
    const std::size_t fixed = dataSectors + miniFatSectors + dirSectors;
    std::size_t fatSectors = 0;
    std::size_t difatSectors = 0;
    for (;;) {
        const std::size_t total = fixed + fatSectors + difatSectors;
        const std::size_t fat = CeilDiv(total, kCfbSectorSize / 4);
        const std::size_t difat = fat > 109 ? CeilDiv(fat - 109, kCfbSectorSize / 4 - 1) : 0;
        if (fat == fatSectors && difat == difatSectors)
            break;
        fatSectors = fat;
        difatSectors = difat;
    }
    const std::size_t firstMiniFat = dataSectors;
    const std::size_t firstDir = firstMiniFat + miniFatSectors;
    const std::size_t firstFat = firstDir + dirSectors;
    const std::size_t firstDifat = firstFat + fatSectors;
    const std::size_t totalSectors = firstDifat + difatSectors;

    std::string out(SectorOffset(totalSectors), '\0');

    // Header.
    static const unsigned char signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(out.data(), signature, sizeof signature);
    PutU16(out, 24, 0x003E);  // minor version
    PutU16(out, 26, 0x0003);  // major version 3: 512-byte sectors
    PutU16(out, 28, 0xFFFE);  // byte order mark
    PutU16(out, 30, 9);       // sector shift
    PutU16(out, 32, 6);       // mini sector shift
    PutU32(out, 44, static_cast<std::uint32_t>(fatSectors));
    PutU32(out, 48, static_cast<std::uint32_t>(firstDir));
    PutU32(out, 56, static_cast<std::uint32_t>(kCfbMiniStreamCutoff));
    PutU32(out, 60, miniFatSectors ? static_cast<std::uint32_t>(firstMiniFat) : kCfbEndOfChain);
    PutU32(out, 64, static_cast<std::uint32_t>(miniFatSectors));
    PutU32(out, 68, difatSectors ? static_cast<std::uint32_t>(firstDifat) : kCfbEndOfChain);
    PutU32(out, 72, static_cast<std::uint32_t>(difatSectors));
    for (std::size_t i = 0; i < 109; ++i)
        PutU32(out, 76 + 4 * i, i < fatSectors ? static_cast<std::uint32_t>(firstFat + i) : kCfbFreeSect);

    // The stream's bytes (or the mini stream: the same bytes, padded to 64).
    if (size)
        std::memcpy(out.data() + SectorOffset(0), stream.data(), size);

    // Mini FAT: one chain over the mini sectors.
    for (std::size_t i = 0; i < miniFatSectors * (kCfbSectorSize / 4); ++i) {
        const std::uint32_t v = i + 1 < miniSectors ? static_cast<std::uint32_t>(i + 1)
                                : i + 1 == miniSectors ? kCfbEndOfChain
                                                       : kCfbFreeSect;
        PutU32(out, SectorOffset(firstMiniFat) + 4 * i, v);
    }

    // Directory.
    const std::size_t dir = SectorOffset(firstDir);
    const bool hasData = size > 0;
    PutDirEntry(out, dir, u"Root Entry", 5, 1, mini && hasData ? 0 : kCfbEndOfChain,
                mini ? static_cast<std::uint32_t>(miniSectors * kCfbMiniSectorSize) : 0);
    PutDirEntry(out, dir + 128, streamName, 2, kCfbNoStream, hasData ? 0 : kCfbEndOfChain,
                static_cast<std::uint32_t>(size));
    PutDirEntry(out, dir + 256, u"", 0, kCfbNoStream, 0, 0);
    PutDirEntry(out, dir + 384, u"", 0, kCfbNoStream, 0, 0);

    // FAT (rule 1).
    std::vector<std::uint32_t> fat(fatSectors * (kCfbSectorSize / 4), kCfbFreeSect);
    auto chain = [&](std::size_t first, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            fat[first + i] = i + 1 < count ? static_cast<std::uint32_t>(first + i + 1) : kCfbEndOfChain;
    };
    chain(0, dataSectors);
    chain(firstMiniFat, miniFatSectors);
    chain(firstDir, dirSectors);
    for (std::size_t i = 0; i < fatSectors; ++i)
        fat[firstFat + i] = kCfbFatSect;
    for (std::size_t i = 0; i < difatSectors; ++i)
        fat[firstDifat + i] = kCfbDifSect;
    for (std::size_t i = 0; i < fat.size(); ++i)
        PutU32(out, SectorOffset(firstFat) + 4 * i, fat[i]);

    // DIFAT sectors (rule 3): FAT sector numbers from the 110th on.
    for (std::size_t d = 0; d < difatSectors; ++d) {
        const std::size_t at = SectorOffset(firstDifat + d);
        for (std::size_t i = 0; i < 127; ++i) {
            const std::size_t fatIndex = 109 + d * 127 + i;
            PutU32(out, at + 4 * i, fatIndex < fatSectors ? static_cast<std::uint32_t>(firstFat + fatIndex) : kCfbFreeSect);
        }
        PutU32(out, at + 508, d + 1 < difatSectors ? static_cast<std::uint32_t>(firstDifat + d + 1) : kCfbEndOfChain);
    }
    return out;
}

} // namespace platform
