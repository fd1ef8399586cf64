/*
 * Checks the record structure of an enhanced metafile and converts it to SVG text through
 * libemf2svg. ConvertEnhancedMetafile runs CheckEnhancedMetafile first and relies on its result:
 * the header's length and size fields are used again without new tests. The converter then works
 * on a private copy in which some header fields are zeroed, so the caller's bytes stay unchanged.
 * An empty reason means success throughout.
 */
#include "reportui/EmfPicture.h"

#include <emf2svg.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr std::uint32_t kHeaderType = 1;
constexpr std::uint32_t kEofType = 14;
constexpr std::uint32_t kLastRecordType = 122;
constexpr std::size_t kHeaderSize = 88;
constexpr std::size_t kSignatureOffset = 40;
constexpr std::size_t kBytesOffset = 48;
constexpr std::size_t kRecordsOffset = 52;
constexpr std::size_t kDescriptionCountOffset = 60;
constexpr std::size_t kDescriptionOffset = 64;
constexpr std::size_t kPixelFormatSizeOffset = 88;
constexpr std::size_t kPixelFormatOffset = 92;
// Larger files are not pictures of a report page.
constexpr std::size_t kMaxBytes = 64u << 20;

// Assembles a little-endian value byte by byte, so neither the alignment of p nor the byte order
// of the machine matters.
std::uint32_t U32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

} // namespace

std::string CheckEnhancedMetafile(const unsigned char* data, std::size_t size)
{
    // The 88-byte minimum must come first: it makes the fixed header offsets read below, up to
    // byte 55, lie inside the data.
    if (data == nullptr || size < kHeaderSize)
        return "the file is shorter than a metafile header";
    if (size > kMaxBytes)
        return "the file is too large";
    if (U32(data) != kHeaderType || std::memcmp(data + kSignatureOffset, " EMF", 4) != 0)
        return "the file does not begin with a metafile header";
    const std::size_t nHeader = U32(data + 4);
    const std::size_t nBytes = U32(data + kBytesOffset);
    const std::size_t nRecords = U32(data + kRecordsOffset);
    if (nHeader < kHeaderSize || nHeader % 4 != 0 || nHeader > size)
        return "the metafile header has a wrong size";
    if (nBytes > size)
        return "the file is shorter than its header says (truncated)";
    if (nBytes % 4 != 0 || nBytes < nHeader)
        return "the metafile header gives a wrong length";
    std::size_t offset = 0;
    std::size_t count = 0;
    std::uint32_t type = 0;
    // The walk keeps offset <= nBytes, so the subtractions cannot wrap, and the minimum record
    // size of 8 makes every pass advance. For example, an 88-byte header and a 20-byte end record
    // take offset from 0 to 88 to 108, which needs nBytes 108 and nRecords 2.
    while (offset < nBytes) {
        if (nBytes - offset < 8)
            return "a record is cut off";
        type = U32(data + offset);
        const std::size_t nSize = U32(data + offset + 4);
        if (nSize < 8 || nSize % 4 != 0 || nSize > nBytes - offset)
            return "a record has a wrong size";
        if (type == 0 || type > kLastRecordType || (count > 0 && type == kHeaderType))
            return "a record has an unknown type";
        offset += nSize;
        ++count;
        if (type == kEofType)
            break;
    }
    // The loop also stops at an end record that comes too early; the offset test then rejects the
    // bytes left after it.
    if (type != kEofType || offset != nBytes)
        return "the metafile does not end with its end-of-file record (truncated)";
    if (count != nRecords)
        return "the metafile holds another number of records than its header says";
    return {};
}

bool ConvertEnhancedMetafile(const unsigned char* data, std::size_t size, std::string& svg, std::string& reason)
{
    svg.clear();
    reason = CheckEnhancedMetafile(data, size);
    if (!reason.empty())
        return false;
    // The converter takes its input as a writable buffer. The header's
    // description and pixel-format references play no part in the drawing
    // and the converter follows them unchecked: they are cleared.
    std::vector<char> input(data, data + U32(data + kBytesOffset));
    const std::size_t nHeader = U32(data + 4);
    // Clears a field only if it lies wholly inside the header. With an 88-byte header the fields
    // at 60 and 64 are cleared, while 88 and 92 already belong to the next record and must stay.
    auto clear = [&input, nHeader](std::size_t offset) {
        if (offset + 4 <= nHeader)
            std::memset(input.data() + offset, 0, 4);
    };
    for (std::size_t offset : {kDescriptionCountOffset, kDescriptionOffset, kPixelFormatSizeOffset,
                               kPixelFormatOffset})
        clear(offset);
    char empty[] = "";
    generatorOptions options{};
    options.nameSpace = empty;
    options.verbose = false;
    options.emfplus = true;
    options.svgDelimiter = true;
    options.imgHeight = 0;
    options.imgWidth = 0;
    char* pOut = nullptr;
    std::size_t nOut = 0;
    const int ok = emf2svg(input.data(), input.size(), &pOut, &nOut, &options);
    // Takes over the malloc'ed output before the result is tested, so the failure return frees it
    // too.
    const std::unique_ptr<char, decltype(&std::free)> out(pOut, &std::free);
    if (ok != 1 || pOut == nullptr || nOut == 0) {
        reason = "the metafile could not be converted";
        return false;
    }
    svg.assign(pOut, nOut);
    return true;
}
