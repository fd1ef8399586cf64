// Picture items: the record in every version, embedded data in pieces, the
// file kinds of SetFile, the shared bitmap file cache and the layout check.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ReportModelTestUtil.h"
#include "core/BinaryIO.h"
#include "reports/model/BitmapFileCache.h"
#include "reports/model/ReportImageData.h"

using namespace NBinaryIO;

namespace {

// A 24-bit bitmap file image of w x h pixels.
std::vector<unsigned char> Bitmap(int w, int h)
{
    std::ostringstream os(std::ios::binary);
    // Bitmap rows are padded to a multiple of 4 bytes: a width of 1 needs 3 bytes and takes 4, a
    // width of 2 needs 6 and takes 8.
    const int stride = (w * 24 + 31) / 32 * 4;
    os << "BM";
    WriteU32(os, static_cast<std::uint32_t>(54 + stride * h));
    WriteU32(os, 0);
    // The pixels start at 54, after 14 bytes of file header and 40 of info header. The tests below
    // rely on these offsets.
    WriteU32(os, 54);
    WriteU32(os, 40);
    WriteI32(os, w);
    WriteI32(os, h);
    WriteU16(os, 1);
    WriteU16(os, 24);
    WriteU32(os, 0);
    WriteU32(os, 0);
    WriteZeros(os, 16);
    for (int i = 0; i < stride * h; ++i)
        WriteU8(os, static_cast<std::uint8_t>(i));
    const std::string s = os.str();
    return {s.begin(), s.end()};
}

void WriteFile(const std::string& name, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Records the size of every transfer of a stream.
class PieceBuf : public std::stringbuf {
public:
    // Each entry is the size asked for in one bulk call, noted before the base class does the
    // transfer, so the lists show how the data was divided.
    std::vector<std::streamsize> puts;
    std::vector<std::streamsize> gets;

protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        puts.push_back(n);
        return std::stringbuf::xsputn(s, n);
    }
    std::streamsize xsgetn(char* s, std::streamsize n) override
    {
        gets.push_back(n);
        return std::stringbuf::xsgetn(s, n);
    }
};

std::string WrittenPicture(const CReportImageData& item)
{
    std::ostringstream os(std::ios::binary);
    item.Write(os);
    // Passes the record on as a fuzz seed as well, so a test that uses this helper adds its record
    // to the seeds.
    rmtest::SaveFuzzSeed(os.str());
    return os.str();
}

} // namespace

TEST(PictureItem, EmbeddedDataMovesInPiecesOf32768)
{
    // 70000 is 2 * 32768 + 4464: two full pieces and a shorter last one.
    std::vector<unsigned char> data(70000);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>(i * 7);
    CReportImageData item;
    item.SetEmbedded(data);
    PieceBuf out;
    std::ostream os(&out);
    ASSERT_TRUE(item.Write(os));
    ASSERT_GE(out.puts.size(), 3u);
    // Only the last three transfers belong to the data; those before them carry the common part
    // and the size. The check on the count above keeps end() - 3 inside the list.
    const std::vector<std::streamsize> last(out.puts.end() - 3, out.puts.end());
    EXPECT_EQ(last, (std::vector<std::streamsize>{32768, 32768, 4464}));

    PieceBuf in;
    in.str(out.str());
    std::istream is(&in);
    CReportImageData back;
    ASSERT_TRUE(back.Read(is));
    const std::vector<std::streamsize> lastGets(in.gets.end() - 3, in.gets.end());
    EXPECT_EQ(lastGets, (std::vector<std::streamsize>{32768, 32768, 4464}));
    EXPECT_EQ(back.GetPictureKind(), CReportImageData::kEmbedded);
    // Data that isn't a bitmap is still kept and returned whole; only the bitmap pointers stay
    // null.
    EXPECT_EQ(back.GetEmbeddedData(), data);
    EXPECT_EQ(back.GetBitmapInfo(), nullptr);   // not a bitmap layout
}

TEST(PictureItem, RecordLayoutAndKinds)
{
    CReportImageData item;
    const auto bmp = Bitmap(2, 2);
    item.SetEmbedded(bmp);
    const std::string bytes = WrittenPicture(item);
    // Common part, u16 7429, u16 18, kind 1, u32 size, data.
    const std::size_t tail = 2 + 2 + 1 + 4 + bmp.size();
    ASSERT_GT(bytes.size(), tail);
    // The record's own part is cut off from the end, so the test needn't know the length of the
    // common part before it.
    const std::string own = bytes.substr(bytes.size() - tail);
    // The numbers are little-endian: 05 1D is 7429, 12 00 is 18, and 46 00 00 00 is 70, the 54
    // header bytes plus two rows of 8. The lengths are given because the strings contain zero
    // bytes, which would otherwise end them.
    EXPECT_EQ(own.substr(0, 9), std::string("\x05\x1d\x12\x00\x01", 5) + std::string("\x46\x00\x00\x00", 4));
    std::istringstream is(bytes, std::ios::binary);
    CReportImageData back;
    ASSERT_TRUE(back.Read(is));
    ASSERT_NE(back.GetBitmapInfo(), nullptr);
    // Both pointers lead into the item's own data, not to a copy: the info header follows the
    // 14-byte file header, the pixels begin at 54. They are valid only while that data stays
    // unchanged.
    EXPECT_EQ(back.GetBitmapInfo(), back.GetEmbeddedData().data() + 14);
    EXPECT_EQ(back.GetBitmapBits(), back.GetEmbeddedData().data() + 54);
    EXPECT_TRUE(back.IsBitmap());

    // Version 17: no kind byte; the size follows the version.
    std::string v17 = bytes.substr(0, bytes.size() - tail) + std::string("\x05\x1d\x11\x00", 4);
    {
        std::ostringstream os(std::ios::binary);
        WriteU32(os, static_cast<std::uint32_t>(bmp.size()));
        os.write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
        v17 += os.str();
    }
    std::istringstream is17(v17, std::ios::binary);
    CReportImageData old;
    ASSERT_TRUE(old.Read(is17));
    // With no kind byte in the record, version 17 must be taken as embedded data.
    EXPECT_EQ(old.GetPictureKind(), CReportImageData::kEmbedded);
    EXPECT_EQ(old.GetEmbeddedData(), bmp);
    EXPECT_EQ(is17.peek(), EOF);

    // Kinds 0, 2, 3 round trip; kind 4 fails.
    for (std::uint8_t kind : {0, 2, 3}) {
        std::string rec = bytes.substr(0, bytes.size() - tail) + std::string("\x05\x1d\x12\x00", 4);
        rec += static_cast<char>(kind);
        // Kind 0 ends with its kind byte, kinds 2 and 3 continue with the file name. The named
        // file doesn't exist, so reading and writing a record must not depend on it.
        if (kind != 0) {
            std::ostringstream os(std::ios::binary);
            CStr(u"/nowhere/logo.svg").WriteBinary(os);
            rec += os.str();
        }
        std::istringstream isK(rec, std::ios::binary);
        CReportImageData k;
        ASSERT_TRUE(k.Read(isK)) << int(kind);
        EXPECT_EQ(k.GetPictureKind(), kind);
        EXPECT_EQ(WrittenPicture(k), rec);
    }
    std::string bad = bytes.substr(0, bytes.size() - tail) + std::string("\x05\x1d\x12\x00\x04", 5);
    std::istringstream isBad(bad, std::ios::binary);
    CReportImageData b;
    EXPECT_FALSE(b.Read(isBad));
}

TEST(PictureItem, EmbeddedSizeBeyondTheStreamFailsWithoutAllocating)
{
    CReportImageData item;
    item.SetEmbedded(Bitmap(1, 1));
    std::string bytes = WrittenPicture(item);
    // The size field is the last 4 bytes before the data, which ends the record.
    const std::size_t sizeAt = bytes.size() - Bitmap(1, 1).size() - 4;
    // The real data is 58 bytes long, so 59 is the smallest size that is too large. The other two
    // are the largest unsigned and signed 32-bit values.
    for (std::uint32_t size : {0xFFFFFFFFu, 0x7FFFFFFFu, 59u}) {
        std::string bad = bytes;
        for (int i = 0; i < 4; ++i)
            bad[sizeAt + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
        std::istringstream is(bad, std::ios::binary);
        CReportImageData back;
        EXPECT_FALSE(back.Read(is));
        EXPECT_TRUE(is.fail());
        // Checks the capacity, not just the size: a vector that was enlarged and then cleared
        // would be empty but still hold its memory. The size must be compared with the bytes left
        // before space is reserved.
        EXPECT_EQ(back.GetEmbeddedData().capacity(), 0u);
        EXPECT_EQ(back.GetBitmapInfo(), nullptr);
    }
    // Every cut of the record fails cleanly.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        std::istringstream is(bytes.substr(0, n), std::ios::binary);
        CReportImageData back;
        EXPECT_FALSE(back.Read(is)) << n;
    }
}

TEST(PictureItem, SetFileTakesTheKindFromTheFile)
{
    WriteFile("a.bmp", Bitmap(2, 2));
    WriteFile("logo.svg", std::vector<unsigned char>(20, 'x'));
    WriteFile("short.bin", std::vector<unsigned char>(13, 'x'));
    ::mkfifo("pipe.bmp", 0600);
    struct Case {
        const char16_t* name;
        bool ok;
        std::uint8_t kind;
    };
    // 13 bytes are too few for the 14-byte header of a bitmap file. The pipe has a bitmap's name
    // but isn't a regular file, and an ordinary open for reading would wait for a writer. "." is a
    // folder.
    for (const Case& c : {Case{u"missing.bmp", false, 0}, Case{u"a.bmp", true, 2}, Case{u"logo.svg", true, 3},
                          Case{u"short.bin", false, 0}, Case{u"pipe.bmp", false, 0}, Case{u".", false, 0}}) {
        CReportImageData item;
        // Starts from embedded data to show that SetFile drops it even when it refuses the file.
        // The new name is kept in both cases, with kind 0 after a refusal.
        item.SetEmbedded(Bitmap(1, 1));
        EXPECT_EQ(item.SetFile(CStr(c.name)), c.ok) << CStr(c.name).ToUtf8();
        EXPECT_EQ(item.GetPictureKind(), c.kind);
        EXPECT_EQ(item.GetFileName(), CStr(c.name));
        EXPECT_TRUE(item.GetEmbeddedData().empty());
    }
}

TEST(PictureItem, ItemsShareTheBitmapFileCache)
{
    WriteFile("one.bmp", Bitmap(3, 2));
    WriteFile("two.bmp", Bitmap(1, 1));
    CBitmapFileCache& cache = GetBitmapFileCache();
    // The cache is shared by the whole program, so the counts are compared with this starting
    // value and not with 0.
    const std::size_t before = cache.GetCount();
    auto first = std::make_unique<CReportImageData>();
    auto second = std::make_unique<CReportImageData>();
    ASSERT_TRUE(first->SetFile(CStr(u"one.bmp")));
    ASSERT_TRUE(second->SetFile(CStr(u"one.bmp")));
    EXPECT_EQ(cache.GetCount(), before);   // no reference before the first draw
    // Asking for the bitmap takes the item's reference in the cache; SetFile alone did not.
    const unsigned char* info = first->GetBitmapInfo();
    ASSERT_NE(info, nullptr);
    // The second item's pixels lie 40 bytes after the first item's info header, so both use one
    // loaded copy. This call also takes the second reference.
    EXPECT_EQ(second->GetBitmapBits(), info + 40);
    ASSERT_NE(cache.Find(CStr(u"one.bmp")), nullptr);
    EXPECT_EQ(cache.Find(CStr(u"one.bmp"))->count, 2);
    EXPECT_EQ(cache.GetCount(), before + 1);
    first.reset();
    ASSERT_NE(cache.Find(CStr(u"one.bmp")), nullptr);
    EXPECT_EQ(cache.Find(CStr(u"one.bmp"))->count, 1);

    // A new file releases the old reference; the next draw takes the new.
    ASSERT_TRUE(second->SetFile(CStr(u"two.bmp")));
    // The second item held the last reference, so changing its file removes the entry at once,
    // before the new file is asked for.
    EXPECT_EQ(cache.Find(CStr(u"one.bmp")), nullptr);
    EXPECT_FALSE(second->IsCached());
    EXPECT_NE(second->GetBitmapInfo(), nullptr);
    EXPECT_EQ(cache.Find(CStr(u"two.bmp"))->count, 1);
    second.reset();
    EXPECT_EQ(cache.GetCount(), before);
    // Names are compared exactly.
    cache.AddRef(CStr(u"two.bmp"));
    // Two spellings of one file make two entries, as paths aren't normalised.
    cache.AddRef(CStr(u"./two.bmp"));
    EXPECT_EQ(cache.GetCount(), before + 2);
    cache.Release(CStr(u"two.bmp"));
    // Releasing a name that isn't in the cache changes nothing.
    cache.Release(CStr(u"unknown"));
    // Positions in the cache don't last: "./two.bmp" was at before + 1 and is now at before. An
    // index must not be kept across a Release.
    EXPECT_EQ(cache.GetAt(before).name, CStr(u"./two.bmp"));   // the last moved into the freed place
    cache.Release(CStr(u"./two.bmp"));
    EXPECT_EQ(cache.GetCount(), before);
}

TEST(PictureItem, IncompleteBitmapsAreNotDrawn)
{
    // 4 x 3 pixels give rows of 12 bytes, 54 + 36 = 90 in total, with nothing to spare at the end.
    const auto good = Bitmap(4, 3);
    EXPECT_NE(CheckBitmapLayout(good.data(), good.size()).info, nullptr);
    // Every truncation is refused.
    for (std::size_t n = 0; n < good.size(); ++n)
        EXPECT_EQ(CheckBitmapLayout(good.data(), n).bits, nullptr) << n;
    // A bit offset past the data, or inside the headers.
    for (std::uint32_t offset : {0u, 53u, 55u, 1000u, 0xFFFFFFFFu}) {
        // 0 and 53 point into the headers. 55 is just one too far: 55 + 36 = 91 exceeds the 90
        // bytes. With 0xFFFFFFFF a 32-bit sum would wrap to 35 and seem to fit.
        auto bad = good;
        for (int i = 0; i < 4; ++i)
            bad[10 + i] = static_cast<unsigned char>((offset >> (8 * i)) & 0xFF);
        EXPECT_EQ(CheckBitmapLayout(bad.data(), bad.size()).info, nullptr) << offset;
    }
    // An info header larger than the data, a huge width.
    auto bad = good;
    // Makes the info header's size 65535, while 76 bytes follow the file header.
    bad[14] = 0xFF;
    bad[15] = 0xFF;
    EXPECT_EQ(CheckBitmapLayout(bad.data(), bad.size()).info, nullptr);
    bad = good;
    // Sets the top byte of the width, giving 0x7F000004. Times 24 bits this no longer fits in 32
    // bits, so the row size must be computed in a wider type or limited first.
    bad[18 + 3] = 0x7F;
    EXPECT_EQ(CheckBitmapLayout(bad.data(), bad.size()).info, nullptr);

    // Through an item and the cache.
    std::vector<unsigned char> cut(good.begin(), good.end() - 1);
    CReportImageData item;
    item.SetEmbedded(cut);
    EXPECT_EQ(item.GetBitmapInfo(), nullptr);
    EXPECT_EQ(item.GetBitmapBits(), nullptr);
    WriteFile("cut.bmp", cut);
    rmtest::SaveFuzzSeed(std::string(good.begin(), good.end()));
    CReportImageData fileItem;
    // SetFile accepts a bitmap that lacks its last byte; the full layout is checked only when the
    // bitmap is asked for.
    ASSERT_TRUE(fileItem.SetFile(CStr(u"cut.bmp")));
    EXPECT_EQ(fileItem.GetPictureKind(), CReportImageData::kBitmapFile);
    EXPECT_EQ(fileItem.GetBitmapInfo(), nullptr);
    EXPECT_EQ(fileItem.GetBitmapBits(), nullptr);
    // The item holds its cache reference even though the bitmap can't be drawn, so a null pointer
    // doesn't mean that there is nothing to release.
    EXPECT_TRUE(fileItem.IsCached());
}
