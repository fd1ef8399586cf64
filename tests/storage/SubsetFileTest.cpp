// The container file: its bytes on the disk, opening, reading and writing
// records, the error numbers, damaged and older files.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "core/OptionKeys.h"
#include "storage/BaseRequest.h"
#include "storage/FileAttributes.h"
#include "storage/FileHeader.h"
#include "storage/RecordLabel.h"
#include "storage/SubsetFile.h"
#include "storage/SubsetFileTestUtil.h"

using namespace halden::test;
using namespace halden::test::container;

namespace {

constexpr std::int32_t kDirectorySize = 14516;   // 1 + 2 + 14100 + 1 + 4 + 8 * 51
constexpr std::size_t kFirstRecord = 32 + 18 + kDirectorySize;   // 14566

class SubsetFileTest : public ::testing::Test {
protected:
    std::filesystem::path Path(const std::string& name = "file.smp") { return m_Folder / name; }

    Hub m_Hub;
    std::filesystem::path m_Folder = FreshFolder();
};

// Fake file-manager services.
class CDefaultSource : public CSubsetFileDefaultSourceInterface {
public:
    WORD ReadFromDefaultFile(CFileZVI& part, WORD code) override
    {
        calls.push_back(code);
        if (auto* raw = dynamic_cast<CRawPart*>(&part)) {
            raw->m_Payload = {'D', 'E', 'F'};
            return 1;
        }
        return 0;
    }
    std::vector<WORD> calls;
};

class CAttributeCache : public CSubsetFileAttributeCacheInterface {
public:
    void UpdateFile(const CFileSpec& file, const CFAttrGroup& group, __time64_t time) override
    {
        path = file.GetPath().ToUtf8();
        description = group.GetText(FATTR_DESCRIPTION).ToUtf8();
        lastWrite = time;
        ++calls;
    }
    std::string path;
    std::string description;
    __time64_t lastWrite = 0;
    int calls = 0;
};

// Installs a service for the length of one test.
template <class T, void (*Set)(T*)>
struct ScopedService {
    explicit ScopedService(T* service) { Set(service); }
    ~ScopedService() { Set(nullptr); }
};
using ScopedDefaultSource = ScopedService<CSubsetFileDefaultSourceInterface, &SetSubsetFileDefaultSource>;
using ScopedAttributeCache = ScopedService<CSubsetFileAttributeCacheInterface, &SetSubsetFileAttributeCache>;

std::string TextAt(const Bytes& bytes, std::size_t at, std::size_t n)
{
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                       bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
}

// ---- the bytes of a new file --------------------------------------------------

TEST_F(SubsetFileTest, CreatingAFileLaysOutHeaderAndDirectory)
{
    const auto path = Path();
    auto file = OpenFile(m_Hub, path);
    ASSERT_TRUE(file->IsValid());
    EXPECT_FALSE(file->HasStream());
    EXPECT_FALSE(std::filesystem::exists(path)) << "nothing is written before the first write";
    EXPECT_EQ(file->GetHeader().GetDirectoryOffset(), -1);
    EXPECT_EQ(file->GetHeader().GetDirectorySize(), 0);

    ASSERT_TRUE(file->WriteSubset(*file->GetDirectory()));
    const Bytes bytes = ReadFileBytes(path);
    ASSERT_EQ(bytes.size(), kFirstRecord);
    EXPECT_EQ(TextAt(bytes, 0, 12), std::string("^vZOV##&&FS\0", 12));
    EXPECT_EQ(TextAt(bytes, 12, 4), "0200");
    EXPECT_EQ(ReadI32At(bytes, 24), 32);
    EXPECT_EQ(ReadI32At(bytes, 28), kDirectorySize);
    EXPECT_EQ(ReadI32At(bytes, 16), ReadI32At(bytes, 20));
    // The directory's label at 32, its record at 50.
    EXPECT_EQ(TextAt(bytes, 32, 6), "SUBSET");
    EXPECT_EQ(TextAt(bytes, 38, 6), std::string("101\0\0\0", 6));
    EXPECT_EQ(ReadU16At(bytes, 44), 101u);
    EXPECT_EQ(ReadI32At(bytes, 46), kDirectorySize);
    EXPECT_EQ(bytes[50], 2) << "directory version byte";
    EXPECT_EQ(ReadU16At(bytes, 51), 0u) << "no entries";
    // The free list at its end: version 1, capacity 51, count 2, sentinels.
    const std::size_t freeList = 50 + 1 + 2 + 14100;
    EXPECT_EQ(bytes[freeList], 1);
    EXPECT_EQ(ReadU16At(bytes, freeList + 1), 51u);
    EXPECT_EQ(ReadU16At(bytes, freeList + 3), 2u);
    EXPECT_EQ(ReadI32At(bytes, freeList + 5), -1);
    EXPECT_EQ(ReadI32At(bytes, freeList + 9), 0);
    EXPECT_EQ(ReadI32At(bytes, freeList + 13), 0x7FFFFFFF);
    EXPECT_EQ(ReadI32At(bytes, freeList + 17), 0);
    OfferSeed(path);
}

TEST_F(SubsetFileTest, FirstRecordFollowsTheDirectory)
{
    const auto path = Path();
    auto file = OpenFile(m_Hub, path);
    CRawPart part(&m_Hub, 300, Payload(100, 1));
    ASSERT_EQ(file->WriteSubset(part), 1);
    // The record, then the directory that names it at a new place: the
    // first directory was never written over, and is free now.
    const Bytes bytes = ReadFileBytes(path);
    ASSERT_EQ(bytes.size(), kFirstRecord + 18 + 105 + 18 + kDirectorySize);
    EXPECT_EQ(ReadI32At(bytes, 24), std::int32_t(kFirstRecord + 18 + 105));
    const CFreeList& free = file->GetDirectory()->GetData().GetFreeList();
    ASSERT_EQ(free.GetCount(), 3);
    EXPECT_EQ(free.GetAt(1).nOffset, 32);
    EXPECT_EQ(free.GetAt(1).nLength, 18 + kDirectorySize);
    EXPECT_EQ(ReadU16At(bytes, kFirstRecord + 12), 300u);
    EXPECT_EQ(ReadI32At(bytes, kFirstRecord + 14), 105);
    EXPECT_EQ(file->GetRecordSize(300), 105);
    EXPECT_EQ(file->GetCodes(), std::set<WORD>{300});
}

TEST(RecordLabelTest, DecimalCodeIsDigitsAndZeros)
{
    struct Case {
        WORD code;
        std::string decimal;
    } cases[] = {
        {3409, std::string("3409\0\0", 6)},
        {101, std::string("101\0\0\0", 6)},
        {65535, std::string("65535\0", 6)},
        {1, std::string("1\0\0\0\0\0", 6)},
    };
    for (const Case& c : cases) {
        std::ostringstream os;
        ASSERT_TRUE(CRecordLabel(c.code, 7).Write(os));
        const std::string bytes = os.str();
        ASSERT_EQ(bytes.size(), 18u);
        EXPECT_EQ(bytes.substr(0, 6), "SUBSET");
        EXPECT_EQ(bytes.substr(6, 6), c.decimal) << c.code;
        EXPECT_EQ(static_cast<unsigned char>(bytes[12]) | (static_cast<unsigned char>(bytes[13]) << 8), c.code);
    }
    std::ostringstream os;
    CRecordLabel::MakeFree(65418).Write(os);
    EXPECT_EQ(os.str().substr(0, 12), std::string("FREE  1\0\0\0\0\0", 12));
    EXPECT_EQ(HexBytes(os.str().substr(12)), "01 00 8A FF 00 00");
}

TEST_F(SubsetFileTest, EmptyAttributeRecordIsSeventeenBytes)
{
    CFAttrSubset attributes(&m_Hub, nullptr);
    std::ostringstream os;
    ASSERT_TRUE(attributes.Write(os));
    EXPECT_EQ(HexBytes(os.str()), "02 FF FF 01 00 00 00 00 FF 7F E0 01 00 00 00 00 00");
    EXPECT_EQ(attributes.GetSize(), 17u);

    // The same bytes in a file.
    const auto path = Path();
    auto file = OpenFile(m_Hub, path);
    CRawPart part(&m_Hub, 300, Payload(3, 1));
    ASSERT_TRUE(file->WriteSubset(part));
    file->WriteAttributes();
    const Bytes bytes = ReadFileBytes(path);
    const CDirectoryData& dir = file->GetDirectory()->GetData();
    ASSERT_GE(dir.Find(100), 0);
    const std::size_t at = std::size_t(dir.GetAt(WORD(dir.Find(100))).nOffset);
    EXPECT_EQ(ReadU16At(bytes, at + 12), 100u);
    EXPECT_EQ(ReadI32At(bytes, at + 14), 17);
    EXPECT_EQ(HexBytes(Bytes(bytes.begin() + at + 18, bytes.begin() + at + 35)),
              "02 FF FF 01 00 00 00 00 FF 7F E0 01 00 00 00 00 00");
}

// ---- reading and writing records ----------------------------------------------

TEST_F(SubsetFileTest, RecordsSurviveReopening)
{
    const auto path = Path();
    {
        auto file = OpenFile(m_Hub, path);
        CRawPart a(&m_Hub, 300, Payload(40, 1));
        CRawPart b(&m_Hub, 301, Payload(4000, 2));
        ASSERT_TRUE(file->WriteSubset(a));
        ASSERT_TRUE(file->WriteSubset(b));
        file->SetAttribute(FATTR_DESCRIPTION, u"Alumina 3");
        file->SetStatusAttribute(12);
        file->WriteAttributes();
    }
    auto file = OpenFile(m_Hub, path, NSubsetFile::ACCESS_READ);
    ASSERT_TRUE(file->IsValid());
    EXPECT_TRUE(file->IsReadOnly());
    EXPECT_EQ(file->GetAttribute(FATTR_DESCRIPTION), CStr(u"Alumina 3"));
    EXPECT_EQ(file->GetAttribute(FATTR_STATUS), CStr(u"12"));
    CRawPart a(&m_Hub, 300);
    CRawPart b(&m_Hub, 301);
    ASSERT_TRUE(file->ReadSubset(a));
    ASSERT_TRUE(file->ReadSubset(b));
    EXPECT_EQ(a.m_Payload, Payload(40, 1));
    EXPECT_EQ(b.m_Payload, Payload(4000, 2));
    OfferSeed(path);
}

TEST_F(SubsetFileTest, SameSizeRewriteGoesToANewPlaceAndLeavesTheOldOneUntilCommitted)
{
    const auto path = Path();
    auto file = OpenFile(m_Hub, path);
    CRawPart a(&m_Hub, 300, Payload(64, 1));
    CRawPart b(&m_Hub, 301, Payload(64, 2));
    ASSERT_TRUE(file->WriteSubset(a));
    ASSERT_TRUE(file->WriteSubset(b));
    const CDirectoryData& dir = file->GetDirectory()->GetData();
    const std::int32_t oldAt = dir.GetAt(WORD(dir.Find(300))).nOffset;
    const std::int32_t bAt = dir.GetAt(WORD(dir.Find(301))).nOffset;
    const Bytes before = ReadFileBytes(path);
    a.m_Payload = Payload(64, 3);
    ASSERT_TRUE(file->WriteSubset(a));
    const Bytes after = ReadFileBytes(path);
    // The record went elsewhere; its old place was not written over, nor
    // was the other record.
    const std::int32_t newAt = dir.GetAt(WORD(dir.Find(300))).nOffset;
    EXPECT_NE(newAt, oldAt);
    EXPECT_TRUE(std::equal(before.begin() + oldAt, before.begin() + oldAt + 18 + 69, after.begin() + oldAt));
    EXPECT_TRUE(std::equal(before.begin() + bAt, before.begin() + bAt + 18 + 69, after.begin() + bAt));
    // When the write hold ends, the old label says "FREE  " (its data stay).
    file->DropWriteHold();
    const Bytes released = ReadFileBytes(path);
    EXPECT_EQ(TextAt(released, std::size_t(oldAt), 6), "FREE  ");
    EXPECT_TRUE(std::equal(before.begin() + oldAt + 18, before.begin() + oldAt + 18 + 69,
                           released.begin() + oldAt + 18));
    // Rewriting again and again reuses the places given back: the file
    // stops growing.
    for (unsigned i = 0; i < 6; ++i) {
        a.m_Payload = Payload(64, 10 + i);
        ASSERT_TRUE(file->WriteSubset(a));
    }
    const auto steady = std::filesystem::file_size(path);
    for (unsigned i = 0; i < 6; ++i) {
        a.m_Payload = Payload(64, 20 + i);
        ASSERT_TRUE(file->WriteSubset(a));
    }
    EXPECT_EQ(std::filesystem::file_size(path), steady);
    file.reset();
    auto reopened = OpenFile(m_Hub, path);
    CRawPart check(&m_Hub, 300);
    ASSERT_TRUE(reopened->ReadSubset(check));
    EXPECT_EQ(check.m_Payload, Payload(64, 25));
}

// The state of a file that a close or the end of a hold must not change.
struct SFileState {
    explicit SFileState(const std::filesystem::path& path)
        : bytes(ReadFileBytes(path)), time(std::filesystem::last_write_time(path))
    {
    }
    bool operator==(const SFileState&) const = default;
    Bytes bytes;
    std::filesystem::file_time_type time;
};

TEST_F(SubsetFileTest, AFileClosedWithoutASaveOrAfterItsSaveIsNotWritten)
{
    const auto path = Path();
    {
        auto file = OpenFile(m_Hub, path);
        CRawPart a(&m_Hub, 300, Payload(95, 1));
        CRawPart b(&m_Hub, 301, Payload(45, 2));
        ASSERT_TRUE(file->WriteSubset(a));
        ASSERT_TRUE(file->WriteSubset(b));
        a.m_Payload = Payload(195, 3);
        ASSERT_TRUE(file->WriteSubset(a));
    }
    // Bytes past the used end (room an earlier run left, a crash): an open
    // that only reads, held for writing or not, leaves them.
    {
        std::ofstream tail(path, std::ios::binary | std::ios::app);
        tail << std::string(300, 'x');
    }
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) - std::chrono::seconds(5));
    const SFileState untouched(path);
    for (bool hold : {false, true}) {
        auto file = OpenFile(m_Hub, path);
        if (hold) {
            ASSERT_TRUE(file->TakeWriteHold());
        }
        CRawPart read(&m_Hub, 300);
        ASSERT_TRUE(file->ReadSubset(read));
        EXPECT_EQ(read.m_Payload, Payload(195, 3));
        if (hold)
            file->DropWriteHold();
        file.reset();
        EXPECT_TRUE(SFileState(path) == untouched) << (hold ? "held" : "read");
    }

    // A save writes, and its end (Flush) tidies: labels written, free end
    // cut; the close after it writes nothing.
    auto file = OpenFile(m_Hub, path);
    ASSERT_TRUE(file->TakeWriteHold());
    CRawPart a(&m_Hub, 300, Payload(40, 4));
    ASSERT_TRUE(file->WriteSubset(a));
    ASSERT_EQ(file->Flush(), 1);
    const SFileState saved(path);
    EXPECT_FALSE(saved == untouched);
    EXPECT_LT(saved.bytes.size(), untouched.bytes.size());
    std::filesystem::last_write_time(path, saved.time - std::chrono::seconds(5));
    const SFileState before(path);
    file->DropWriteHold();
    file.reset();
    EXPECT_TRUE(SFileState(path) == before);
    auto reopened = OpenFile(m_Hub, path);
    CRawPart check(&m_Hub, 300);
    ASSERT_TRUE(reopened->ReadSubset(check));
    EXPECT_EQ(check.m_Payload, Payload(40, 4));
}

TEST_F(SubsetFileTest, ChangedSizeMovesTheRecordAndFreesItsPlace)
{
    const auto path = Path();
    auto file = OpenFile(m_Hub, path);
    CRawPart a(&m_Hub, 300, Payload(95, 1));   // record 100 bytes, 118 with label
    CRawPart b(&m_Hub, 301, Payload(45, 2));
    ASSERT_TRUE(file->WriteSubset(a));
    ASSERT_TRUE(file->WriteSubset(b));
    const CDirectoryData& dir = file->GetDirectory()->GetData();
    const CFreeList& free = dir.GetFreeList();
    const std::int32_t oldAt = dir.GetAt(WORD(dir.Find(300))).nOffset;
    a.m_Payload = Payload(195, 3);
    ASSERT_TRUE(file->WriteSubset(a));

    const SDirectoryEntry& entry = dir.GetAt(WORD(dir.Find(300)));
    EXPECT_NE(entry.nOffset, oldAt);
    EXPECT_EQ(entry.nSize, 200);
    // The old place, label included, is a free region (or part of one).
    auto isFree = [&](std::int32_t at, std::int32_t length) {
        for (WORD i = 1; i + 1 < free.GetCount(); ++i) {
            if (free.GetAt(i).nOffset <= at && free.GetAt(i).nOffset + free.GetAt(i).nLength >= at + length)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(isFree(oldAt, 118));
    EXPECT_FALSE(isFree(entry.nOffset, 1));
    // Once the write hold ends, the old label says "FREE  ", code 1, the old
    // size.
    file->DropWriteHold();
    const Bytes bytes = ReadFileBytes(path);
    EXPECT_EQ(TextAt(bytes, std::size_t(oldAt), 6), "FREE  ");
    EXPECT_EQ(ReadU16At(bytes, std::size_t(oldAt) + 12), 1u);
    EXPECT_EQ(ReadI32At(bytes, std::size_t(oldAt) + 14), 100);

    // A record that fits takes the first free region large enough.
    std::int32_t firstFit = 0;
    for (WORD i = 1; i + 1 < free.GetCount() && firstFit == 0; ++i) {
        if (free.GetAt(i).nLength >= 43)
            firstFit = free.GetAt(i).nOffset;
    }
    CRawPart c(&m_Hub, 302, Payload(20, 4));
    ASSERT_TRUE(file->WriteSubset(c));
    EXPECT_EQ(dir.GetAt(WORD(dir.Find(302))).nOffset, firstFit);
}

TEST_F(SubsetFileTest, WrongGetSizeNeverWritesOverNeighbours)
{
    const auto path = Path();
    auto file = OpenFile(m_Hub, path);
    CRawPart before(&m_Hub, 300, Payload(50, 1));
    CLyingPart liar(&m_Hub, 301, 10, 10);
    CRawPart after(&m_Hub, 302, Payload(50, 2));
    ASSERT_TRUE(file->WriteSubset(before));
    ASSERT_TRUE(file->WriteSubset(liar));
    ASSERT_TRUE(file->WriteSubset(after));

    // Now it writes 500 bytes while still announcing 10.
    CLyingPart bigger(&m_Hub, 301, 10, 500);
    CPostWatch posts;
    EXPECT_EQ(file->WriteSubset(bigger), 1);
    EXPECT_EQ(file->GetLastError(), NSubsetFile::ERR_SIZE);
    ASSERT_EQ(posts.Count(), 1u);
    EXPECT_NE(posts.Posted()[0].find("500"), std::string::npos);
    EXPECT_NE(posts.Posted()[0].find("file.smp"), std::string::npos);
    // Its directory entry and label carry the size written.
    EXPECT_EQ(file->GetRecordSize(301), 500);

    // Announcing more than it writes is caught the same way.
    CLyingPart smaller(&m_Hub, 302, 900, 20);
    EXPECT_EQ(file->WriteSubset(smaller), 1);
    EXPECT_EQ(file->GetRecordSize(302), 20);

    file.reset();
    auto reopened = OpenFile(m_Hub, path);
    ASSERT_TRUE(reopened->IsValid());
    CRawPart check(&m_Hub, 300);
    ASSERT_TRUE(reopened->ReadSubset(check));
    EXPECT_EQ(check.m_Payload, Payload(50, 1));
    // The record written by the liar keeps its actual size.
    EXPECT_EQ(reopened->GetRecordSize(301), 500);
    CRawPart last(&m_Hub, 303, Payload(5, 5));
    ASSERT_TRUE(reopened->WriteSubset(last));
    ASSERT_TRUE(reopened->ReadSubset(check));
    EXPECT_EQ(check.m_Payload, Payload(50, 1));
}

// A part that looks around in its record while it reads: it asks where it
// is, how much is left, jumps to the end and back, as older-record readers do.
class CSeekingPart : public CRawPart {
public:
    using CRawPart::CRawPart;
    WORD ReadData(std::istream& is) override
    {
        std::uint32_t n = 0;
        if (!NBinaryIO::ReadU32(is, n))
            return 0;
        start = is.tellg();
        remaining = NBinaryIO::RemainingBytes(is);
        is.seekg(0, std::ios::end);
        end = is.tellg();
        is.seekg(start);
        return NBinaryIO::ReadBytes(is, n, m_Payload) ? 1 : 0;
    }
    std::streampos start = -1;
    std::streampos end = -1;
    std::int64_t remaining = -1;
};

// Records of every size, from parts that announce their size right or wrong
// (too small by far: the block grows while the part writes), come back byte
// for byte, and the reader sees exactly the record's bytes: positions count
// from the record's first byte, its end is the record's end.
TEST_F(SubsetFileTest, RecordsRoundTripWhateverTheirSize)
{
    const auto path = Path();
    for (std::size_t n : {std::size_t(0), std::size_t(1), std::size_t(1000), std::size_t(65536 + 7),
                          std::size_t(3u << 20) + 3}) {
        SCOPED_TRACE(n);
        const Bytes payload = Payload(n, unsigned(n));
        {
            auto file = OpenFile(m_Hub, path);
            CRawPart part(&m_Hub, 300, payload);
            ASSERT_TRUE(file->WriteSubset(part));
            CLyingPart liar(&m_Hub, 301, 1, n + 100);   // announces one byte
            CPostWatch posts;
            ASSERT_TRUE(file->WriteSubset(liar));
            EXPECT_EQ(file->GetRecordSize(301), std::int32_t(n + 100));
        }
        auto file = OpenFile(m_Hub, path);
        ASSERT_TRUE(file->IsValid());
        CSeekingPart check(&m_Hub, 300);
        ASSERT_TRUE(file->ReadSubset(check));
        EXPECT_EQ(check.m_Payload, payload);
        EXPECT_EQ(check.start, std::streampos(5));
        EXPECT_EQ(check.end, std::streampos(std::streamoff(5 + n)));
        EXPECT_EQ(check.remaining, std::int64_t(n));
    }
}

// A part that writes its payload in pieces of changing sizes (tiny ones,
// ones larger than any staging block, a last byte) while announcing a size of
// its own choosing.
class CPiecewisePart : public CFileZVI {
public:
    CPiecewisePart(Hub* hub, WORD code, Bytes payload, DWORD announced)
        : CFileZVI(hub), m_wCode(code), m_Payload(std::move(payload)), m_nAnnounced(announced)
    {
    }
    void SetDefaults() override {}
    DWORD GetSize() const override { return m_nAnnounced; }
    WORD ReadData(std::istream&) override { return 1; }
    WORD Write(std::ostream& os) override
    {
        const std::size_t steps[] = {1, 7, 70000, 3, 200000, 65536, 12, 131072};
        std::size_t at = 0;
        for (std::size_t i = 0; at < m_Payload.size(); ++i) {
            const std::size_t n = std::min(steps[i % std::size(steps)], m_Payload.size() - at);
            if (n == 1)
                os.put(char(m_Payload[at]));
            else
                os.write(reinterpret_cast<const char*>(m_Payload.data() + at), std::streamsize(n));
            at += n;
        }
        return os ? 1 : 0;
    }
    WORD WriteData(std::ostream&) override { return 1; }
    WORD GetCode() const override { return m_wCode; }
    // Reads the whole record back in the same pieces (single bytes with
    // get(), after a look at where it is and how much is left).
    WORD Read(std::istream& is) override
    {
        const std::size_t steps[] = {1, 7, 70000, 3, 200000, 65536, 12, 131072};
        const auto size = static_cast<std::size_t>(is.rdbuf()->in_avail());
        Bytes bytes(size);
        std::size_t at = 0;
        for (std::size_t i = 0; at < size; ++i) {
            if (std::size_t(is.tellg()) != at)
                return 0;
            const std::size_t n = std::min(steps[i % std::size(steps)], size - at);
            if (n == 1) {
                const int c = is.get();
                if (c == std::char_traits<char>::eof())
                    return 0;
                bytes[at] = static_cast<unsigned char>(c);
            } else if (!is.read(reinterpret_cast<char*>(bytes.data() + at), std::streamsize(n))) {
                return 0;
            }
            at += n;
        }
        if (is.get() != std::char_traits<char>::eof())
            return 0;
        m_Payload = std::move(bytes);
        return 1;
    }
    const Bytes& GetPayload() const { return m_Payload; }

private:
    WORD m_wCode;
    Bytes m_Payload;
    DWORD m_nAnnounced;
};

// Large records leave straight from the part's memory. Announced right, too
// small (the bytes never pass the room: the record is taken into memory and
// placed anew) or too large (the label and directory carry the real size and
// the rest of the room is given back), into a new file's end or into places
// given back: every record reads back byte for byte, its neighbours
// untouched, and the file reopens with the same records.
TEST_F(SubsetFileTest, LargeRecordsLeaveFromThePartsMemoryWhateverTheyAnnounce)
{
    const auto path = Path();
    struct SCase {
        std::size_t actual;
        std::size_t announced;
    };
    const SCase cases[] = {{600000, 600000}, {600000, 300000}, {300000, 600000}, {1u << 20, 1u << 20},
                           {262200, 262144}, {500000, 499999}, {400000, 400001}, {2000000, 262144}};
    std::map<WORD, Bytes> expected;
    auto file = OpenFile(m_Hub, path);
    CRawPart small(&m_Hub, 320, Payload(100, 9));
    ASSERT_TRUE(file->WriteSubset(small));
    unsigned seed = 1;
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", case " << i);
            const WORD code = WORD(300 + i % 3);
            Bytes payload = Payload(cases[i].actual, seed++);
            CPiecewisePart part(&m_Hub, code, payload, DWORD(cases[i].announced));
            CPostWatch posts;
            ASSERT_EQ(file->WriteSubset(part), 1);
            EXPECT_EQ(posts.Count(), cases[i].actual == cases[i].announced ? 0u : 1u);
            EXPECT_EQ(file->GetRecordSize(code), std::int32_t(cases[i].actual));
            expected[code] = std::move(payload);
            const Bytes all = ReadFileBytes(path);
            for (const auto& [c, bytes] : expected) {
                const CDirectoryData& dir = file->GetDirectory()->GetData();
                const SDirectoryEntry& e = dir.GetAt(WORD(dir.Find(c)));
                ASSERT_LE(std::size_t(e.nOffset) + 18 + bytes.size(), all.size());
                EXPECT_EQ(TextAt(all, std::size_t(e.nOffset), 6), "SUBSET");
                EXPECT_EQ(ReadI32At(all, std::size_t(e.nOffset) + 14), std::int32_t(bytes.size()));
                EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), all.begin() + e.nOffset + 18)) << "code " << c;
            }
        }
    }
    file.reset();
    auto reopened = OpenFile(m_Hub, path);
    ASSERT_TRUE(reopened->IsValid());
    EXPECT_FALSE(reopened->WasSalvaged());
    const Bytes all = ReadFileBytes(path);
    for (const auto& [c, bytes] : expected) {
        const CDirectoryData& dir = reopened->GetDirectory()->GetData();
        const SDirectoryEntry& e = dir.GetAt(WORD(dir.Find(c)));
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), all.begin() + e.nOffset + 18)) << "code " << c;
        // Read back through the file in pieces of every size.
        CPiecewisePart back(&m_Hub, c, {}, 0);
        ASSERT_TRUE(reopened->ReadSubset(back));
        EXPECT_TRUE(back.GetPayload() == bytes) << "code " << c;
    }
    CRawPart check(&m_Hub, 320);
    ASSERT_TRUE(reopened->ReadSubset(check));
    EXPECT_EQ(check.m_Payload, small.m_Payload);
}

// A region given back gets its "FREE  " label only while it is still free:
// a record placed there before the labels are written keeps its own label.
TEST_F(SubsetFileTest, FreeLabelNeverLandsOnARecordPlacedThereMeanwhile)
{
    const auto path = Path();
    auto file = OpenFile(m_Hub, path);
    CRawPart a(&m_Hub, 300, Payload(64, 1));
    CRawPart b(&m_Hub, 301, Payload(64, 2));
    ASSERT_TRUE(file->WriteSubset(a));
    ASSERT_TRUE(file->WriteSubset(b));
    const CDirectoryData& dir = file->GetDirectory()->GetData();
    const std::int32_t firstAt = dir.GetAt(WORD(dir.Find(300))).nOffset;
    std::set<std::int32_t> places{firstAt};
    // Rewrites of the same size walk through the places given back (an odd
    // number of them: the last one leaves its previous place inside the
    // file, not at its end, which is cut off).
    bool reused = false;
    for (unsigned i = 0; i < 9; ++i) {
        a.m_Payload = Payload(64, 10 + i);
        ASSERT_TRUE(file->WriteSubset(a));
        reused = reused || !places.insert(dir.GetAt(WORD(dir.Find(300))).nOffset).second;
    }
    EXPECT_TRUE(reused);
    const std::int32_t at = dir.GetAt(WORD(dir.Find(300))).nOffset;
    file->DropWriteHold();
    const Bytes bytes = ReadFileBytes(path);
    EXPECT_EQ(TextAt(bytes, std::size_t(at), 6), "SUBSET");
    EXPECT_EQ(ReadU16At(bytes, std::size_t(at) + 12), 300u);
    // Earlier places still free carry the label (a place that a directory
    // took and gave back meanwhile lies inside that directory's region; one
    // past the file's end went with it).
    int labelled = 0;
    for (std::int32_t place : places) {
        if (place != at && std::size_t(place) + 18 <= bytes.size() &&
            TextAt(bytes, std::size_t(place), 6) == "FREE  ") {
            EXPECT_TRUE(dir.GetFreeList().Contains(place, 18 + 69)) << place;
            ++labelled;
        }
    }
    EXPECT_GT(labelled, 0);
    file.reset();
    auto reopened = OpenFile(m_Hub, path);
    CRawPart check(&m_Hub, 300);
    ASSERT_TRUE(reopened->ReadSubset(check));
    EXPECT_EQ(check.m_Payload, Payload(64, 18));
}

TEST_F(SubsetFileTest, FailedOrEmptyPartWriteLeavesTheFileAlone)
{
    const auto path = Path();
    auto file = OpenFile(m_Hub, path);
    CRawPart a(&m_Hub, 300, Payload(50, 1));
    ASSERT_TRUE(file->WriteSubset(a));
    const Bytes before = ReadFileBytes(path);

    struct Case {
        std::size_t actual;
        bool fail;
    } cases[] = {{0, false}, {40, true}};
    for (const Case& c : cases) {
        CLyingPart part(&m_Hub, 300, 55, c.actual, c.fail);
        CPostWatch posts;
        EXPECT_EQ(file->WriteSubset(part), 0);
        EXPECT_EQ(file->GetLastError(), NSubsetFile::ERR_SIZE);
        ASSERT_EQ(posts.Count(), 1u);
        EXPECT_NE(posts.Posted()[0].find("file.smp"), std::string::npos);
        EXPECT_EQ(ReadFileBytes(path), before);
    }
}

TEST_F(SubsetFileTest, ReadOnlyFileRefusesWrites)
{
    const auto path = Path();
    {
        auto file = OpenFile(m_Hub, path);
        CRawPart a(&m_Hub, 300, Payload(5, 1));
        ASSERT_TRUE(file->WriteSubset(a));
    }
    const Bytes before = ReadFileBytes(path);
    for (LONG access : {NSubsetFile::ACCESS_READ, NSubsetFile::ACCESS_READ_FORCED}) {
        auto file = OpenFile(m_Hub, path, access);
        ASSERT_TRUE(file->IsValid());
        CRawPart a(&m_Hub, 300, Payload(500, 2));
        CPostWatch posts;
        EXPECT_EQ(file->WriteSubset(a), 0);
        EXPECT_EQ(file->GetLastError(), NSubsetFile::ERR_READ_ONLY);
        EXPECT_EQ(posts.Count(), 0u);
        file->WriteAttributes();
        auto segment = file->CreateSegment(&a, 0);
        EXPECT_EQ(segment->GetErrorCode(), CSeqFileSegment::SEG_READ_ONLY);
    }
    EXPECT_EQ(ReadFileBytes(path), before);
}

TEST_F(SubsetFileTest, MissingFileOrFolder)
{
    struct Case {
        const char* name;
        std::filesystem::path path;
        LONG access;
        bool valid;
    } cases[] = {
        {"read-only access to a missing file", Path("none.smp"), NSubsetFile::ACCESS_READ, false},
        {"missing folder", m_Folder / "nofolder" / "x.smp", NSubsetFile::ACCESS_READ_WRITE, false},
        {"new file", Path("new.smp"), NSubsetFile::ACCESS_READ_WRITE, true},
    };
    for (const Case& c : cases) {
        CPostWatch posts;
        auto file = OpenFile(m_Hub, c.path, c.access);
        EXPECT_EQ(file->IsValid(), c.valid) << c.name;
        if (!c.valid) {
            EXPECT_EQ(file->GetLastError(), NSubsetFile::ERR_NO_FILE) << c.name;
            EXPECT_EQ(posts.Count(), 1u) << c.name;
        }
    }
}

TEST_F(SubsetFileTest, SecuredModePreparesMissingFilesForAnyAccess)
{
    SetOptionKey(kOptionKeySecuredMode);
    auto file = OpenFile(m_Hub, Path("new.smp"), NSubsetFile::ACCESS_READ);
    ClearOptionKey(kOptionKeySecuredMode);
    EXPECT_TRUE(file->IsValid());
}

TEST_F(SubsetFileTest, NewFileIsNeverCreatedOverAFileThatAppeared)
{
    const auto path = Path();
    auto file = OpenFile(m_Hub, path);
    ASSERT_TRUE(file->IsValid());
    WriteFileText(path, "someone else's data");
    CRawPart a(&m_Hub, 300, Payload(5, 1));
    CPostWatch posts;
    EXPECT_EQ(file->WriteSubset(a), 0);
    EXPECT_EQ(file->GetLastError(), EEXIST);
    EXPECT_EQ(posts.Count(), 1u);
    EXPECT_EQ(ReadFileText(path), "someone else's data");
}

TEST_F(SubsetFileTest, MissingRecordComesFromTheDefaultFileButADamagedOneDoesNot)
{
    const auto path = Path();
    std::int32_t bAt = 0;
    {
        auto file = OpenFile(m_Hub, path);
        CRawPart a(&m_Hub, 300, Payload(30, 1));
        CRawPart b(&m_Hub, 301, Payload(30, 2));
        ASSERT_TRUE(file->WriteSubset(a));
        ASSERT_TRUE(file->WriteSubset(b));
        bAt = file->GetDirectory()->GetData().GetAt(WORD(file->GetDirectory()->GetData().Find(301))).nOffset;
    }
    // Damage record 301's label (its size field).
    Bytes bytes = ReadFileBytes(path);
    const std::size_t b = std::size_t(bAt);
    ASSERT_EQ(ReadU16At(bytes, b + 12), 301u);
    bytes[b + 14] ^= 0x40;
    WriteFileBytes(path, bytes);

    CDefaultSource source;
    ScopedDefaultSource scope(&source);
    auto file = OpenFile(m_Hub, path);
    ASSERT_TRUE(file->IsValid());
    EXPECT_EQ(source.calls, std::vector<WORD>{CFAttrSubset::kCode}) << "the file has no attributes record";
    source.calls.clear();

    {   // Not in the file at all: the default file supplies it, nothing posted.
        CRawPart missing(&m_Hub, 555);
        CPostWatch posts;
        EXPECT_EQ(file->ReadSubset(missing), 1);
        EXPECT_EQ(file->GetLastError(), NSubsetFile::ERR_NOT_FOUND);
        EXPECT_EQ(missing.m_Payload, (Bytes{'D', 'E', 'F'}));
        EXPECT_EQ(posts.Count(), 0u);
    }
    {   // Damaged: an error, and the default file is not asked.
        CRawPart damaged(&m_Hub, 301, Payload(3, 9));
        CPostWatch posts;
        EXPECT_EQ(file->ReadSubset(damaged), 0);
        EXPECT_EQ(file->GetLastError(), NSubsetFile::ERR_LABEL);
        EXPECT_TRUE(damaged.m_Payload.empty()) << "left at its defaults";
        ASSERT_EQ(posts.Count(), 1u);
        EXPECT_NE(posts.Posted()[0].find("1003"), std::string::npos);
        EXPECT_NE(posts.Posted()[0].find("file.smp"), std::string::npos);
    }
    {   // Codes 101 and 102 never come from the default file.
        CRawPart reserved(&m_Hub, 102);
        EXPECT_EQ(file->ReadSubset(reserved), 0);
    }
    EXPECT_TRUE(source.calls.size() == 1 && source.calls[0] == 555);
    CRawPart intact(&m_Hub, 300);
    EXPECT_TRUE(file->ReadSubset(intact));
    EXPECT_EQ(intact.m_Payload, Payload(30, 1));
}

TEST_F(SubsetFileTest, SharedReadAsksTheOtherHolder)
{
    const auto path = Path();
    auto file = OpenFile(m_Hub, path);
    CRawPart onDisk(&m_Hub, 300, Payload(10, 1));
    ASSERT_TRUE(file->WriteSubset(onDisk));
    file->AddHolder();
    file->AddHolder();

    // Another part holding record 300 of this file, answering as told.
    class CHolder : public CRawPart {
    public:
        CHolder(Hub* hub, int answer) : CRawPart(hub, 300, Payload(7, 5)), m_nAnswer(answer) {}
        int RespondToRequest(const SEventSourceKey&, CBaseRequest& request) override
        {
            if (request.GetKind() != CBaseRequest::KIND_DATA)
                return ANSWER_AGREE;   // an access request
            if (m_nAnswer == 1)
                Write(static_cast<CDataRequest&>(request).GetStream());
            return m_nAnswer;
        }
        int m_nAnswer;
    };
    const CStr name = CStr::FromUtf8(path.string());
    struct Case {
        int answer;
        WORD result;
        Bytes payload;
        int error;
    } cases[] = {
        {1, 1, Payload(7, 5), 0},
        {2, 1, Payload(10, 1), 0},
        {0, 0, Bytes{}, NSubsetFile::ERR_REFUSED},
    };
    for (const Case& c : cases) {
        CHolder holder(&m_Hub, c.answer);
        ASSERT_FALSE(m_Hub.SendRequest(&holder, 300, name, Hub::ACCESS_WRITE).IsEmpty());
        CRawPart reader(&m_Hub, 300);
        ASSERT_FALSE(m_Hub.SendRequest(&reader, 300, name, Hub::ACCESS_READ).IsEmpty());
        file->ClearLastError();
        EXPECT_EQ(file->ReadSubsetShared(reader, true), c.result) << c.answer;
        EXPECT_EQ(reader.m_Payload, c.payload) << c.answer;
        EXPECT_EQ(file->GetLastError(), c.error) << c.answer;
    }
}

TEST_F(SubsetFileTest, AttributeWriteTellsTheCache)
{
    CAttributeCache cache;
    ScopedAttributeCache scope(&cache);
    const auto path = Path();
    auto file = OpenFile(m_Hub, path);
    file->SetAttribute(FATTR_DESCRIPTION, u"Silica");
    file->WriteAttributes();
    EXPECT_EQ(cache.calls, 0) << "no stream yet";
    CRawPart a(&m_Hub, 300, Payload(5, 1));
    ASSERT_TRUE(file->WriteSubset(a));
    file->WriteAttributes();
    EXPECT_EQ(cache.calls, 1);
    EXPECT_EQ(cache.path, path.string());
    EXPECT_EQ(cache.description, "Silica");
    EXPECT_GT(cache.lastWrite, 0);
}

TEST_F(SubsetFileTest, DeletedRecordsLeaveTheOthersAndReachTheDiskWithTheDirectory)
{
    const auto path = Path();
    auto file = OpenFile(m_Hub, path);
    for (WORD code : {150, 200, 250, 300}) {
        CRawPart part(&m_Hub, code, Payload(20, code));
        ASSERT_TRUE(file->WriteSubset(part));
    }
    file->DeletePartRecords();
    EXPECT_EQ(file->GetCodes(), std::set<WORD>{150});
    // Until a directory write the disk still holds the old directory.
    {
        Hub other;
        auto copy = OpenFile(other, path, NSubsetFile::ACCESS_READ);
        EXPECT_EQ(copy->GetCodes().size(), 4u);
    }
    CRawPart part(&m_Hub, 400, Payload(1, 1));
    ASSERT_TRUE(file->WriteSubset(part));
    Hub other;
    auto copy = OpenFile(other, path, NSubsetFile::ACCESS_READ);
    EXPECT_EQ(copy->GetCodes(), (std::set<WORD>{150, 400}));
    CRawPart check(&m_Hub, 150);
    ASSERT_TRUE(copy->ReadSubset(check));
    EXPECT_EQ(check.m_Payload, Payload(20, 150));
}

TEST_F(SubsetFileTest, DirectoryHoldsAtMost1410Entries)
{
    const auto path = Path();
    auto file = OpenFile(m_Hub, path);
    for (WORD i = 0; i < 1410; ++i) {
        CRawPart part(&m_Hub, WORD(200 + i), {});
        ASSERT_TRUE(file->WriteSubset(part)) << i;
    }
    CRawPart extra(&m_Hub, 1700, {});
    CPostWatch posts;
    EXPECT_EQ(file->WriteSubset(extra), 0);
    EXPECT_EQ(file->GetLastError(), NSubsetFile::ERR_SIZE);
    EXPECT_EQ(posts.Count(), 1u);
    // Existing records are still written.
    CRawPart again(&m_Hub, 200, Payload(9, 1));
    EXPECT_EQ(file->WriteSubset(again), 1);
}

// ---- crash safety: the old place stays intact until the disk no longer needs it ----

TEST_F(SubsetFileTest, MovedRecordStaysIntactUntilADirectoryNamesItsNewPlace)
{
    const auto path = Path();
    auto file = OpenFile(m_Hub, path);
    const CDirectoryData& dir = file->GetDirectory()->GetData();
    // A record large enough that the space freed below stays too small a
    // share of the file for it to compact itself, a record A big enough to
    // hold the directory, then 95 small ones in one save (side by side).
    CRawPart large(&m_Hub, 301, Payload(200000, 7));
    ASSERT_TRUE(file->WriteSubset(large));
    CRawPart a(&m_Hub, 300, Payload(15000, 1));
    ASSERT_TRUE(file->WriteSubset(a));
    {
        CSubsetFile::CCommitGroup save(file.get());
        for (WORD i = 0; i < 95; ++i) {
            CRawPart small(&m_Hub, WORD(1000 + i), Payload(10, i));
            ASSERT_TRUE(file->WriteSubset(small));
        }
    }
    // 47 separate free regions: the free list is then nearly full, so the
    // next move makes it grow and the directory move as well.
    for (WORD i = 1; i < 95; i += 2)
        file->DeleteRecord(WORD(1000 + i));
    CRawPart commit(&m_Hub, 2, Payload(1, 1));
    ASSERT_TRUE(file->WriteSubset(commit));
    ASSERT_GE(dir.GetFreeList().GetCount(), 49);
    const std::int32_t oldDirectory = file->GetHeader().GetDirectoryOffset();

    const std::int32_t oldOffset = dir.GetAt(WORD(dir.Find(300))).nOffset;
    a.m_Payload = Payload(15001, 2);
    ASSERT_TRUE(file->WriteSubset(a));

    // The directory moved, but not into A's old place, which was still the
    // only copy of A on the disk while the new directory was being written.
    EXPECT_NE(file->GetHeader().GetDirectoryOffset(), oldDirectory);
    EXPECT_NE(file->GetHeader().GetDirectoryOffset(), oldOffset);
    const Bytes bytes = ReadFileBytes(path);
    const Bytes oldData(bytes.begin() + oldOffset + 18 + 5, bytes.begin() + oldOffset + 18 + 5 + 15000);
    EXPECT_EQ(oldData, Payload(15000, 1));
    // Now it is free, merged with the directory's old place in front of it.
    bool found = false;
    for (WORD i = 1; i + 1 < dir.GetFreeList().GetCount(); ++i) {
        const CFreeList::SFreeEntry& f = dir.GetFreeList().GetAt(i);
        found = found || (f.nOffset <= oldOffset && f.nOffset + f.nLength >= oldOffset + 18 + 15005);
    }
    EXPECT_TRUE(found);

    file.reset();
    auto reopened = OpenFile(m_Hub, path);
    ASSERT_TRUE(reopened->IsValid());
    CRawPart check(&m_Hub, 300);
    ASSERT_TRUE(reopened->ReadSubset(check));
    EXPECT_EQ(check.m_Payload, Payload(15001, 2));
    OfferSeed(path);
}

TEST_F(SubsetFileTest, DeletedPlaceIsNotReusedBeforeTheDirectoryForgetsIt)
{
    const auto path = Path();
    auto file = OpenFile(m_Hub, path);
    CRawPart a(&m_Hub, 300, Payload(100, 1));
    CRawPart b(&m_Hub, 301, Payload(5, 2));
    ASSERT_TRUE(file->WriteSubset(a));
    ASSERT_TRUE(file->WriteSubset(b));
    const std::int32_t aOffset = file->GetDirectory()->GetData().GetAt(0).nOffset;
    file->DeleteRecord(300);
    CRawPart c(&m_Hub, 302, Payload(100, 3));
    ASSERT_TRUE(file->WriteSubset(c));
    const CDirectoryData& dir = file->GetDirectory()->GetData();
    EXPECT_NE(dir.GetAt(WORD(dir.Find(302))).nOffset, aOffset);
    // That write took the deletion to the disk; the place is free from now on.
    bool isFree = false;
    for (WORD i = 1; i + 1 < dir.GetFreeList().GetCount(); ++i) {
        const CFreeList::SFreeEntry& f = dir.GetFreeList().GetAt(i);
        isFree = isFree || (f.nOffset <= aOffset && f.nOffset + f.nLength >= aOffset + 123);
    }
    EXPECT_TRUE(isFree);
}

// ---- headers, damaged and older files ----------------------------------------------

TEST_F(SubsetFileTest, HeaderCheck)
{
    struct Case {
        const char* name;
        std::string magic;
        std::string version;
        std::string revision;
        bool valid;
    } cases[] = {
        {"current", std::string("^vZOV##&&FS\0", 12), "02", "00", true},
        {"older magic", std::string("C++ IS GOOD\0", 12), "02", "00", true},
        {"version 01", std::string("^vZOV##&&FS\0", 12), "01", "00", true},
        {"version 03", std::string("^vZOV##&&FS\0", 12), "03", "00", false},
        {"revision 01", std::string("C++ IS GOOD\0", 12), "02", "01", false},
        {"magic without zero", std::string("^vZOV##&&FSX", 12), "02", "00", false},
        {"other magic", std::string("^vZOV##&&FT\0", 12), "02", "00", false},
    };
    for (const Case& c : cases) {
        CByteWriter w;
        w.Text(c.magic).Text(c.version).Text(c.revision).Zeros(16);
        std::istringstream is(std::string(w.Get().begin(), w.Get().end()));
        CFileHeader header;
        ASSERT_TRUE(header.Read(is)) << c.name;
        EXPECT_EQ(header.IsValid(), c.valid) << c.name;
    }
    // A file with a refused header: 1005, not posted, not usable.
    const auto path = Path();
    CByteWriter w;
    w.Text("C++ IS GOOD").U8(0).Text("02").Text("01").Zeros(16);
    WriteFileBytes(path, w.Get());
    CPostWatch posts;
    auto file = OpenFile(m_Hub, path);
    EXPECT_FALSE(file->IsValid());
    EXPECT_FALSE(file->HasStream());
    EXPECT_EQ(file->GetLastError(), NSubsetFile::ERR_NOT_CONTAINER);
    EXPECT_EQ(posts.Count(), 0u);
    CRawPart a(&m_Hub, 300, Payload(5, 1));
    EXPECT_EQ(file->WriteSubset(a), 0);
    EXPECT_EQ(ReadFileBytes(path), w.Get());
}

// A valid file's bytes with two records (codes 300 and 301) and two free
// regions, for damaging.
Bytes GoodFileBytes(Hub& hub, const std::filesystem::path& path)
{
    auto file = OpenFile(hub, path);
    for (WORD code : {300, 301, 302, 303}) {
        CRawPart part(&hub, code, Payload(30, code));
        file->WriteSubset(part);
    }
    file->DeleteRecord(301);
    file->DeleteRecord(303);
    CRawPart commit(&hub, 300, Payload(31, 7));
    file->WriteSubset(commit);
    file.reset();
    return ReadFileBytes(path);
}

TEST_F(SubsetFileTest, DamagedFilesAreRefusedCleanly)
{
    const auto goodPath = Path("good.smp");
    const Bytes good = GoodFileBytes(m_Hub, goodPath);
    {
        auto file = OpenFile(m_Hub, goodPath);
        ASSERT_TRUE(file->IsValid());
        ASSERT_GE(file->GetDirectory()->GetData().GetFreeList().GetCount(), 4);
    }
    OfferSeed(goodPath);
    // The directory is wherever the last commit put it.
    const std::size_t label = std::size_t(ReadI32At(good, 24));
    const std::size_t count = label + 18 + 1;                  // directory count
    const std::size_t entry0 = count + 2;                      // first entry
    const std::size_t freeList = label + 18 + 1 + 2 + 14100;   // free list version byte
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
        int error;
    } cases[] = {
        {"count 0xFFFF", [&](Bytes& b) { b[count] = 0xFF; b[count + 1] = 0xFF; }, NSubsetFile::ERR_LABEL},
        {"count 1411", [&](Bytes& b) { b[count] = 0x83; b[count + 1] = 0x05; }, NSubsetFile::ERR_LABEL},
        {"free capacity 0xFFFF", [&](Bytes& b) { b[freeList + 1] = 0xFF; b[freeList + 2] = 0xFF; }, NSubsetFile::ERR_LABEL},
        {"free count above capacity", [&](Bytes& b) { b[freeList + 3] = 52; }, NSubsetFile::ERR_LABEL},
        {"free list without its sentinel", [&](Bytes& b) { b[freeList + 5] = 0; }, NSubsetFile::ERR_LABEL},
        {"entry past the end", [&](Bytes& b) { b[entry0 + 5] = 0x7F; }, NSubsetFile::ERR_LABEL},
        {"entry with negative size", [&](Bytes& b) { b[entry0 + 9] = 0x80; }, NSubsetFile::ERR_LABEL},
        {"entry inside the header", [&](Bytes& b) { b[entry0 + 2] = 4; b[entry0 + 3] = 0; b[entry0 + 4] = 0; }, NSubsetFile::ERR_LABEL},
        {"entry code 0", [&](Bytes& b) { b[entry0] = 0; b[entry0 + 1] = 0; }, NSubsetFile::ERR_LABEL},
        {"two entries of one code", [&](Bytes& b) { b[entry0 + 10] = b[entry0]; b[entry0 + 11] = b[entry0 + 1]; }, NSubsetFile::ERR_LABEL},
        {"directory offset past the end", [&](Bytes& b) { b[27] = 0x40; }, NSubsetFile::ERR_SEEK},
        {"directory offset negative", [&](Bytes& b) { b[27] = 0xFF; }, NSubsetFile::ERR_SEEK},
        {"directory size huge", [&](Bytes& b) { b[31] = 0x7F; }, NSubsetFile::ERR_LABEL},
        {"directory label code", [&](Bytes& b) { b[label + 12] = 102; }, NSubsetFile::ERR_LABEL},
        {"truncated in the directory", [&](Bytes& b) { b.resize(label + 5000); }, NSubsetFile::ERR_LABEL},
        {"truncated in the header", [&](Bytes& b) { b.resize(20); }, NSubsetFile::ERR_NOT_CONTAINER},
        {"empty file", [&](Bytes& b) { b.clear(); }, NSubsetFile::ERR_NOT_CONTAINER},
    };
    for (const Case& c : cases) {
        Bytes bytes = good;
        c.damage(bytes);
        const auto path = Path("damaged.smp");
        WriteFileBytes(path, bytes);
        CPostWatch posts;
        auto file = OpenFile(m_Hub, path);
        EXPECT_FALSE(file->IsValid()) << c.name;
        EXPECT_EQ(file->GetLastError(), c.error) << c.name;
        EXPECT_EQ(posts.Count(), c.error == NSubsetFile::ERR_NOT_CONTAINER ? 0u : 1u) << c.name;
        CRawPart part(&m_Hub, 300, Payload(3, 3));
        EXPECT_EQ(file->WriteSubset(part), 0) << c.name;
        EXPECT_EQ(ReadFileBytes(path), bytes) << c.name << ": a refused file is never written";
    }
}

// A free list that names space an entry uses (or space past the end of the
// file) is rebuilt from the entries: the file opens with every record, says
// so once in the log, and the next commit writes a directory that is right.
TEST_F(SubsetFileTest, FreeListThatContradictsTheEntriesIsRebuilt)
{
    const auto goodPath = Path("good.smp");
    const Bytes good = GoodFileBytes(m_Hub, goodPath);
    const std::size_t label = std::size_t(ReadI32At(good, 24));
    const std::size_t entry0 = label + 18 + 3;
    const std::size_t free1 = label + 18 + 1 + 2 + 14100 + 5 + 8;   // first region after the sentinel
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
    } cases[] = {
        {"free region over a record", [&](Bytes& b) {
             // The first free region moves onto a record's label, staying in
             // order before the next region.
             const std::int32_t length = ReadI32At(b, free1 + 4);
             const std::int32_t next = ReadI32At(b, free1 + 8);
             std::int32_t at = -1;
             for (std::size_t i = 0; i < 3 && at < 0; ++i) {
                 const std::int32_t candidate = ReadI32At(b, entry0 + 10 * i + 2);
                 if (std::int64_t(candidate) + length <= next)
                     at = candidate;
             }
             ASSERT_GE(at, 0);
             for (int i = 0; i < 4; ++i) b[free1 + i] = static_cast<unsigned char>((std::uint32_t(at) >> (8 * i)) & 0xFF);
         }},
        {"free region past the end", [&](Bytes& b) {
             // The last region before the sentinel grows by a megabyte.
             const std::size_t list = label + 18 + 1 + 2 + 14100;
             const std::size_t last = list + 5 + 8 * (ReadU16At(b, list + 3) - 2);
             b[last + 6] = 0x10;
         }},
    };
    for (const Case& c : cases) {
        Bytes bytes = good;
        c.damage(bytes);
        const auto path = Path("salvaged.smp");
        WriteFileBytes(path, bytes);
        {
            CPostWatch posts;
            auto file = OpenFile(m_Hub, path);
            ASSERT_TRUE(file->IsValid()) << c.name;
            EXPECT_TRUE(file->WasSalvaged()) << c.name;
            EXPECT_EQ(posts.Count(), 1u) << c.name << ": the repair is logged once";
            EXPECT_EQ(file->GetCodes(), (std::set<WORD>{300, 302})) << c.name;
            const CDirectoryData& dir = file->GetDirectory()->GetData();
            EXPECT_TRUE(dir.Validate(std::int64_t(bytes.size()), file->GetHeader().GetDirectoryOffset(),
                                     file->GetHeader().GetDirectorySize(), file->GetSegmentThreshold()))
                << c.name;
            CRawPart a(&m_Hub, 300);
            ASSERT_TRUE(file->ReadSubset(a)) << c.name;
            EXPECT_EQ(a.m_Payload, Payload(31, 7)) << c.name;
            // The next save writes the repaired directory.
            CRawPart d(&m_Hub, 304, Payload(40, 9));
            ASSERT_TRUE(file->WriteSubset(d)) << c.name;
        }
        CPostWatch posts;
        auto reopened = OpenFile(m_Hub, path);
        ASSERT_TRUE(reopened->IsValid()) << c.name;
        EXPECT_FALSE(reopened->WasSalvaged()) << c.name;
        EXPECT_EQ(posts.Count(), 0u) << c.name;
        for (auto [code, payload] : {std::pair{300, Payload(31, 7)}, {302, Payload(30, 302)}, {304, Payload(40, 9)}}) {
            CRawPart check(&m_Hub, WORD(code));
            ASSERT_TRUE(reopened->ReadSubset(check)) << c.name << " " << code;
            EXPECT_EQ(check.m_Payload, payload) << c.name << " " << code;
        }
    }
}

TEST_F(SubsetFileTest, RecordPlacesAreCheckedBeforeReading)
{
    const auto path = Path();
    Bytes bytes = GoodFileBytes(m_Hub, path);
    // Record 302's label claims a size that disagrees with its entry.
    auto file = OpenFile(m_Hub, path);
    const SDirectoryEntry e = file->GetDirectory()->GetData().GetAt(WORD(file->GetDirectory()->GetData().Find(302)));
    file.reset();
    bytes[std::size_t(e.nOffset) + 14] = 0xFF;
    bytes[std::size_t(e.nOffset) + 17] = 0x7F;
    WriteFileBytes(path, bytes);
    file = OpenFile(m_Hub, path);
    ASSERT_TRUE(file->IsValid());
    CRawPart part(&m_Hub, 302);
    EXPECT_EQ(file->ReadSubset(part), 0);
    EXPECT_EQ(file->GetLastError(), NSubsetFile::ERR_LABEL);
}

// A file in the older form: header "01" (no free list), a directory record
// of version 1 with 60 entries, one record 300 and an attributes record of
// version 1.
Bytes OldFormFile(const std::string& version, bool withFreeList)
{
    CByteWriter w;
    const std::int32_t dirSize = 1 + 2 + 600 + (withFreeList ? 1 + 4 + 16 : 0);
    w.Header(version, 32, dirSize, std::string("C++ IS GOOD", 11));
    // Directory.
    const std::int32_t rec300 = 32 + 18 + dirSize;
    const std::int32_t rec100 = rec300 + 18 + 8;
    w.Label(101, dirSize).U8(1).U16(2);
    w.U16(300).I32(rec300).I32(8);
    w.U16(100).I32(rec100).I32(1 + 72 + 64);
    w.Zeros(580);
    if (withFreeList)
        w.U8(1).U16(2).U16(2).I32(-1).I32(0).I32(0x7FFFFFFF).I32(0);
    // Record 300: version byte, u32 3, three bytes.
    w.Label(300, 8).U8(1).I32(3).U8('a').U8('b').U8('c');
    // Attributes, version 1: 12 entries and a pool of 32 wide characters.
    w.Label(100, 1 + 72 + 64).U8(1);
    w.U16(2).U16(6).U16(0);      // "Sample"
    w.U16(4).U16(3).U16(6);      // "abc"
    w.U16(7).U16(0).U16(0);      // empty: stops here
    w.U16(9).U16(2).U16(0);
    w.Zeros(8 * 6);
    const std::u16string pool = u"Sampleabc";
    for (std::size_t i = 0; i < 32; ++i)
        w.U16(i < pool.size() ? pool[i] : 0);
    return w.Get();
}

TEST_F(SubsetFileTest, OlderFormsAreRead)
{
    struct Case {
        const char* name;
        std::string version;
        bool freeList;
    } cases[] = {{"01 without free list", "01", false}, {"02 with a version 1 directory", "02", true}};
    for (const Case& c : cases) {
        const auto path = Path(std::string(c.version) + ".smp");
        WriteFileBytes(path, OldFormFile(c.version, c.freeList));
        OfferSeed(path);
        auto file = OpenFile(m_Hub, path);
        ASSERT_TRUE(file->IsValid()) << c.name;
        EXPECT_EQ(file->GetDirectory()->GetData().GetNoFreeList(), !c.freeList);
        EXPECT_EQ(file->GetCodes(), (std::set<WORD>{100, 300})) << c.name;
        CRawPart part(&m_Hub, 300);
        ASSERT_TRUE(file->ReadSubset(part)) << c.name;
        EXPECT_EQ(part.m_Payload, (Bytes{'a', 'b', 'c'}));
        EXPECT_EQ(file->GetAttributeGroup().GetCount(), 2) << c.name;
        EXPECT_EQ(file->GetAttribute(2), CStr(u"Sample"));
        EXPECT_EQ(file->GetAttribute(4), CStr(u"abc"));

        // Writing into an older file keeps every record readable.
        CRawPart added(&m_Hub, 301, Payload(50, 1));
        ASSERT_TRUE(file->WriteSubset(added)) << c.name;
        file->SetAttribute(4, u"changed");
        file->WriteAttributes();
        file.reset();
        auto reopened = OpenFile(m_Hub, path);
        ASSERT_TRUE(reopened->IsValid()) << c.name;
        CRawPart again(&m_Hub, 300);
        ASSERT_TRUE(reopened->ReadSubset(again));
        EXPECT_EQ(again.m_Payload, (Bytes{'a', 'b', 'c'}));
        CRawPart second(&m_Hub, 301);
        ASSERT_TRUE(reopened->ReadSubset(second));
        EXPECT_EQ(second.m_Payload, Payload(50, 1));
        EXPECT_EQ(reopened->GetAttribute(4), CStr(u"changed"));
    }
}

TEST_F(SubsetFileTest, AttributeReaderReadsWithoutAFileObject)
{
    const auto path = Path();
    {
        auto file = OpenFile(m_Hub, path);
        file->SetAttribute(FATTR_MODEL, u"HA-2020");
        file->SetStatusAttribute(3);
        CRawPart a(&m_Hub, 300, Payload(5, 1));
        ASSERT_TRUE(file->WriteSubset(a));
        file->WriteAttributes();
    }
    {
        std::ifstream is(path, std::ios::binary);
        CSubsetFileAttributeReader reader(is);
        EXPECT_TRUE(reader.IsValid());
        EXPECT_EQ(reader.GetText(FATTR_MODEL), CStr(u"HA-2020"));
        EXPECT_EQ(reader.GetText(FATTR_STATUS), CStr(u"3"));
    }
    const auto old = Path("old.smp");
    WriteFileBytes(old, OldFormFile("01", false));
    {
        std::ifstream is(old, std::ios::binary);
        CSubsetFileAttributeReader reader(is);
        EXPECT_TRUE(reader.IsValid());
        EXPECT_EQ(reader.GetText(2), CStr(u"Sample"));
    }
    for (const std::string& junk : {std::string(), std::string(40, 'x'), std::string("^vZOV##&&FS\0" "0200", 16)}) {
        std::istringstream is(junk);
        CSubsetFileAttributeReader reader(is);
        EXPECT_FALSE(reader.IsValid());
        EXPECT_EQ(reader.GetGroup().GetCount(), 0);
    }
}

TEST_F(SubsetFileTest, ReleaseAndShareKind)
{
    const auto path = Path();
    auto file = OpenFile(m_Hub, path);
    CRawPart part(&m_Hub, 300);
    const CStr name = CStr::FromUtf8(path.string());
    ASSERT_FALSE(m_Hub.SendRequest(&part, 0, name, Hub::ACCESS_READ).IsEmpty());
    EXPECT_EQ(file->GetAccessKindOf(part), Hub::ACCESS_READ);
    file->SetShareKind(part, Hub::ACCESS_EDIT_SHARED);
    EXPECT_EQ(file->GetAccessKindOf(part), Hub::ACCESS_EDIT_SHARED);
    EXPECT_EQ(file->AddHolder(), 1);
    EXPECT_EQ(file->AddHolder(), 2);
    EXPECT_EQ(file->Release(), 1);
    EXPECT_EQ(file->Release(), 0);
    EXPECT_EQ(file->Release(), 0);
    CBaseRequest request(0, 4);
    EXPECT_EQ(file->RespondToRequest(file->GetFileKey(), request), 2);
}

TEST_F(SubsetFileTest, FlushAndReopen)
{
    const auto path = Path();
    auto file = OpenFile(m_Hub, path);
    EXPECT_EQ(file->Flush(), 0) << "no stream yet";
    EXPECT_EQ(file->Reopen(), 0);
    CRawPart a(&m_Hub, 300, Payload(5, 1));
    ASSERT_TRUE(file->WriteSubset(a));
    EXPECT_EQ(file->Flush(), 1);
    EXPECT_EQ(file->Reopen(), 1);
    CRawPart b(&m_Hub, 300);
    ASSERT_TRUE(file->ReadSubset(b));
    EXPECT_EQ(b.m_Payload, Payload(5, 1));
}

} // namespace
