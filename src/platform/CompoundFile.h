#pragma once
// Compound files (the container of the older office documents): a file of
// 512-byte sectors holding named streams, written here with one stream.
//
// Layout written (version 3, little-endian):
//   header sector   signature D0 CF 11 E0 A1 B1 1A E1, sector shift 9, mini
//                   sector shift 6, mini stream cutoff 4096, the first 109
//                   FAT sector numbers (DIFAT)
//   sectors         [stream, or the mini stream when the stream is shorter
//                   than 4096 bytes] [mini FAT] [directory] [FAT] [DIFAT]
// 1. Every sector is listed in the FAT: chains end with ENDOFCHAIN, the FAT's
//    own sectors are FATSECT, the DIFAT's DIFSECT.
// 2. A stream under 4096 bytes lives in 64-byte mini sectors inside the root
//    entry's stream (the mini stream), chained by the mini FAT.
// 3. More than 109 FAT sectors (a stream of about 7 MB and up) continue their
//    numbers in DIFAT sectors of 127 entries and a link to the next one.
// 4. The directory holds the root entry ("Root Entry", its child the stream)
//    and the stream's entry; unused entries have no siblings or child.
// No Qt here.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::uint32_t kCfbFreeSect = 0xFFFFFFFFu;
inline constexpr std::uint32_t kCfbEndOfChain = 0xFFFFFFFEu;
inline constexpr std::uint32_t kCfbFatSect = 0xFFFFFFFDu;
inline constexpr std::uint32_t kCfbDifSect = 0xFFFFFFFCu;
inline constexpr std::uint32_t kCfbNoStream = 0xFFFFFFFFu;
inline constexpr std::size_t kCfbSectorSize = 512;
inline constexpr std::size_t kCfbMiniSectorSize = 64;
inline constexpr std::size_t kCfbMiniStreamCutoff = 4096;

// The bytes of a compound file holding one stream of that name (at most 31
// characters; a longer name is cut).
std::string BuildCompoundFile(std::u16string_view streamName, std::string_view stream);

} // namespace platform
