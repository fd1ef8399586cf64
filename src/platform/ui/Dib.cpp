// Device-independent bitmaps on a device context: the info block and the
// bits are checked against the bytes given, put together as a bitmap file
// and read by Qt's bitmap reader.
#include "platform/ui/Gdi.h"
#include "platform/ui/WinImpl.h"

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <cstring>

namespace {

// Draws a device-independent bitmap on a device context by rebuilding a bitmap file in memory.
// BitmapFileOf reads the header, works out where the colour table ends and how many pixel bytes
// follow, and gives up with an empty array when a value does not fit the bytes given.
// StretchDIBits passes the result to QImage, clips the source rectangle to the decoded image and
// paints it scaled. Nothing is allocated or copied until the sizes have been checked.
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::uint32_t kBiAlphaBitfields = 6;
constexpr std::int64_t kMaxSide = 32768;
constexpr std::int64_t kMaxPixelBytes = 256ll * 1024 * 1024;

// Little-endian reads that need no alignment: 28 00 00 00 gives 40. The top byte is widened to
// unsigned first, because shifting 0x80 or more by 24 would overflow an int.
std::uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// The bitmap file image of the info block and bits; empty when the sizes
// that the header claims go beyond the bytes given.
QByteArray BitmapFileOf(const unsigned char* info, std::size_t infoSize, const unsigned char* bits,
                        std::size_t bitsSize)
{
    if (info == nullptr || bits == nullptr || infoSize < 4)
        return {};
    const std::uint32_t headerSize = U32(info);
    // Either the 12-byte header or one of at least 40 bytes is taken, and it must lie wholly
    // inside the block; the fixed field offsets read below rely on this.
    if (headerSize > infoSize || (headerSize != kCoreHeaderSize && headerSize < kInfoHeaderSize))
        return {};
    std::int64_t width = 0, height = 0;
    unsigned bitCount = 0;
    std::uint32_t compression = kBiRgb, sizeImage = 0, colours = 0;
    std::size_t entrySize = 4;
    if (headerSize == kCoreHeaderSize) {
        width = U16(info + 4);
        height = U16(info + 6);
        bitCount = U16(info + 10);
        entrySize = 3;
    } else {
        width = static_cast<std::int32_t>(U32(info + 4));
        height = static_cast<std::int32_t>(U32(info + 8));
        bitCount = U16(info + 14);
        compression = U32(info + 16);
        sizeImage = U32(info + 20);
        colours = U32(info + 32);
    }
    // A negative height marks rows stored top down. Only this copy loses the sign; the header
    // copied into the file keeps it for the reader. In 64 bits even the lowest 32-bit value can be
    // negated.
    if (height < 0)
        height = -height;
    if (width <= 0 || height == 0 || width > kMaxSide || height > kMaxSide)
        return {};
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return {};
    // Zero colours in a palette format means a full table: 4 bits give 16 entries.
    if (colours == 0 && bitCount <= 8)
        colours = 1u << bitCount;
    if (colours > 256)
        return {};
    std::size_t tableEnd = headerSize + colours * entrySize;
    // With a 40-byte header the colour masks follow it as extra bytes, so they move the start of
    // the pixels. Larger headers hold the masks inside themselves.
    if (headerSize == kInfoHeaderSize && compression == kBiBitfields)
        tableEnd += 12;
    else if (headerSize == kInfoHeaderSize && compression == kBiAlphaBitfields)
        tableEnd += 16;
    if (tableEnd > infoSize)
        return {};
    std::int64_t pixelBytes = 0;
    if (compression == kBiRgb || compression == kBiBitfields || compression == kBiAlphaBitfields) {
        // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 * 4 = 16
        // bytes a row.
        pixelBytes = (width * bitCount + 31) / 32 * 4 * height;
    } else if ((compression == kBiRle8 && bitCount == 8) || (compression == kBiRle4 && bitCount == 4)) {
        // The length of run-length data does not follow from width and height, so the header must
        // state it; zero is refused below.
        pixelBytes = sizeImage;
    } else {
        return {};
    }
    if (pixelBytes <= 0 || pixelBytes > kMaxPixelBytes || static_cast<std::uint64_t>(pixelBytes) > bitsSize)
        return {};
    // The file header takes 14 bytes; an 8-bit image with a 40-byte header and full table has its
    // pixels at 14 + 40 + 1024 = 1078.
    const std::size_t offset = 14 + tableEnd;
    const std::size_t total = offset + static_cast<std::size_t>(pixelBytes);
    QByteArray file(static_cast<qsizetype>(total), '\0');
    auto* out = reinterpret_cast<unsigned char*>(file.data());
    auto put32 = [](unsigned char* p, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            p[i] = static_cast<unsigned char>(v >> (8 * i));
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(out + 2, static_cast<std::uint32_t>(total));
    put32(out + 10, static_cast<std::uint32_t>(offset));
    std::memcpy(out + 14, info, tableEnd);
    std::memcpy(out + offset, bits, static_cast<std::size_t>(pixelBytes));
    return file;
}

} // namespace

int CDC::StretchDIBits(int x, int y, int width, int height, int srcX, int srcY, int srcWidth, int srcHeight,
                       const void* bits, std::size_t bitsSize, const void* info, std::size_t infoSize, UINT usage,
                       DWORD rop)
{
    if (usage != DIB_RGB_COLORS || rop != SRCCOPY || width == 0 || height == 0 || srcWidth <= 0 || srcHeight <= 0)
        return 0;
    const QByteArray file = BitmapFileOf(static_cast<const unsigned char*>(info), infoSize,
                                         static_cast<const unsigned char*>(bits), bitsSize);
    QImage image;
    if (file.isEmpty() || !image.loadFromData(file, "BMP"))
        return 0;
    const QRect from = QRect(srcX, srcY, srcWidth, srcHeight).intersected(image.rect());
    if (from.isEmpty())
        return 0;
    if (QPainter* p = platform::ReadyPainter(*this)) {
        const QRect target = platform::MapToPainter(*this, CRect(x, y, x + width, y + height)).normalized();
        // Source mode replaces the target pixels instead of blending with them; the painter is
        // then set back to Qt's default mode for later drawing.
        p->setCompositionMode(QPainter::CompositionMode_Source);
        p->drawImage(target, image, from);
        p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    // The number of source rows used after clipping: rows 90 to 109 asked of a 100-row image give
    // 10. A context without a ready painter gets the same answer.
    return from.height();
}
