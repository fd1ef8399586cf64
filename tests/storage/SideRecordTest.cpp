// Side records: segments a part keeps beside its own record, found by the
// first free code from a base, read back, freed, and replaced in an order
// that a writer stopped anywhere cannot break.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "SubsetFileTestUtil.h"
#include "storage/Segment.h"

using namespace halden::test;
using namespace halden::test::container;

namespace {

// Takes side records through their life in a real file: created at the first free code from a
// base, written and closed, read back, freed, and their code used again. WriteSide and ReadSide
// carry the data for most tests and turn a refusal into 0 or an empty optional. Several tests
// close the file and open it again read-only, so that they see what was committed and not what the
// first object remembers. The last test sets freeing, deleting and FlushAndRewind against commit
// groups.
constexpr WORD kPartCode = 1052;
// Codes are 2000 plus the base, so the first side record gets 3100.
constexpr WORD kBase = 1100;

// Takes the seed first and the length second, the reverse of Payload.
Bytes SidePayload(unsigned seed, std::size_t n) { return Payload(n, seed); }

// Writes `data` as a new side record in pieces of at most 4096 bytes and
// closes it; its code, or 0 when the file refused it.
WORD WriteSide(CSubsetFile& file, CBaseZVI* pPart, const Bytes& data, WORD base = kBase)
{
    auto segment = file.CreateSideRecord(pPart, base);
    if (!segment->IsOK())
        return 0;
    // 10000 bytes go out as 4096, 4096 and 1808. Empty data skip the loop and leave a closed
    // record without content.
    for (std::size_t at = 0; at < data.size(); at += 4096) {
        const auto n = WORD(std::min<std::size_t>(4096, data.size() - at));
        if (!segment->Write(data.data() + at, n).IsOK())
            return 0;
    }
    const WORD code = segment->GetCode();
    segment->Close();
    return code;
}

// The whole side record, or nothing when it cannot be opened or read.
std::optional<Bytes> ReadSide(CSubsetFile& file, CBaseZVI* pPart, WORD code)
{
    auto segment = file.OpenSideRecord(pPart, code);
    if (!segment->IsOK())
        return std::nullopt;
    Bytes data(std::size_t(segment->GetDataLength()));
    std::size_t at = 0;
    while (at < data.size()) {
        WORD got = 0;
        // A read that succeeds but brings nothing counts as a failure too; otherwise the loop
        // would never end.
        if (!segment->Read(data.data() + at, WORD(std::min<std::size_t>(4096, data.size() - at)), &got).IsOK() ||
            got == 0)
            return std::nullopt;
        at += got;
    }
    // A record without data gives an empty Bytes, which differs from the nullopt of a failure.
    return data;
}

// A part's record that names its side record: the code and a version.
Bytes PartRecord(WORD side, unsigned version)
{
    // The low byte comes first: 3100 is 0x0C1C and is stored as 1C 0C. The version is cut to one
    // byte.
    return Bytes{static_cast<unsigned char>(side & 0xFF), static_cast<unsigned char>(side >> 8),
                 static_cast<unsigned char>(version)};
}

class SideRecordTest : public ::testing::Test {
protected:
    // Prepares just the path; each test opens the file itself, as the access it needs differs.
    void SetUp() override
    {
        m_Folder = FreshFolder();
        m_Path = m_Folder / "test.svt";
    }
    std::filesystem::path m_Folder;
    std::filesystem::path m_Path;
    Hub m_Hub;
};

TEST_F(SideRecordTest, CodesStartAtTheBaseAndReuseFreedOnes)
{
    auto file = OpenFile(m_Hub, m_Path);
    CRawPart part(&m_Hub, kPartCode);
    const Bytes a = SidePayload(1, 10000);
    const Bytes b = SidePayload(2, 17);
    EXPECT_EQ(WriteSide(*file, &part, a), 3100);
    EXPECT_EQ(WriteSide(*file, &part, b), 3101);
    // A segment below the base does not count.
    EXPECT_EQ(WriteSide(*file, &part, b, 0), 2000);
    EXPECT_TRUE(file->FreeSideRecord(3100));
    // Outside a commit group freeing commits at once.
    EXPECT_FALSE(file->HasUncommittedChanges());
    // The gap at 3100 is filled before 3102 would be considered.
    EXPECT_EQ(WriteSide(*file, &part, b), 3100);
    EXPECT_TRUE(file->FreeSideRecord(3100));
    // The writing object is closed before the path is opened again.
    file.reset();

    // Another open of the file reads what was committed.
    auto again = OpenFile(m_Hub, m_Path, NSubsetFile::ACCESS_READ);
    EXPECT_FALSE(ReadSide(*again, &part, 3100).has_value());
    EXPECT_EQ(ReadSide(*again, &part, 3101), b);
    EXPECT_EQ(ReadSide(*again, &part, 2000), b);
    const auto codes = again->GetCodes();
    EXPECT_EQ(codes.count(3100), 0u);
}

TEST_F(SideRecordTest, LongRecordReadsBackWhole)
{
    auto file = OpenFile(m_Hub, m_Path);
    CRawPart part(&m_Hub, kPartCode);
    // Longer than a 16-bit count can express: seventeen pieces of 4096 bytes and one of 368.
    const Bytes big = SidePayload(7, 70000);
    ASSERT_EQ(WriteSide(*file, &part, big), 3100);
    EXPECT_EQ(ReadSide(*file, &part, 3100), big);
    file.reset();
    auto again = OpenFile(m_Hub, m_Path, NSubsetFile::ACCESS_READ);
    EXPECT_EQ(ReadSide(*again, &part, 3100), big);
}

TEST_F(SideRecordTest, NoFreeCodeFailsAndKeepsTheOthers)
{
    auto file = OpenFile(m_Hub, m_Path);
    CRawPart part(&m_Hub, kPartCode);
    const Bytes a = SidePayload(3, 40);
    // Base 1409 leads to 3409, the last code there is, so this one record uses up everything from
    // that base.
    ASSERT_EQ(WriteSide(*file, &part, a, 1409), 3409);
    auto none = file->CreateSideRecord(&part, 1409);
    EXPECT_FALSE(none->IsOK());
    EXPECT_EQ(none->GetErrorCode(), CSeqFileSegment::SEG_NO_CODE);
    // Starts beyond the last code, so it is refused whether or not other codes are free.
    auto past = file->CreateSideRecord(&part, 1410);
    EXPECT_EQ(past->GetErrorCode(), CSeqFileSegment::SEG_NO_CODE);
    EXPECT_EQ(ReadSide(*file, &part, 3409), a);
}

TEST_F(SideRecordTest, ReadOnlyFileRefusesAndStaysReadable)
{
    const Bytes a = SidePayload(4, 300);
    CRawPart part(&m_Hub, kPartCode);
    {
        // The inner scope closes the writable file before it is opened read-only.
        auto file = OpenFile(m_Hub, m_Path);
        ASSERT_EQ(WriteSide(*file, &part, a), 3100);
    }
    auto file = OpenFile(m_Hub, m_Path, NSubsetFile::ACCESS_READ);
    ASSERT_TRUE(file->IsValid());
    auto segment = file->CreateSideRecord(&part, kBase);
    EXPECT_EQ(segment->GetErrorCode(), CSeqFileSegment::SEG_READ_ONLY);
    EXPECT_FALSE(file->FreeSideRecord(3100));
    EXPECT_EQ(ReadSide(*file, &part, 3100), a);
}

// Codes that are no side records, or records being written, are refused.
TEST_F(SideRecordTest, RefusesWhatIsNoClosedSideRecord)
{
    auto file = OpenFile(m_Hub, m_Path);
    // The part names side record 3100, which does not exist; being named must not make it count as
    // present.
    CRawPart part(&m_Hub, kPartCode, PartRecord(3100, 1));
    ASSERT_TRUE(file->WriteSubset(part));
    // 1999 and 3410 lie just outside the segment codes 2000 to 3409. The part's own code belongs
    // to a real record, but not to a segment.
    for (WORD code : {WORD(kPartCode), WORD(100), WORD(101), WORD(1999), WORD(3410), WORD(3100)}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(file->OpenSideRecord(&part, code)->IsOK());
        EXPECT_EQ(file->OpenSideRecord(&part, code)->GetErrorCode(), CSeqFileSegment::SEG_NO_RECORD);
        EXPECT_FALSE(file->FreeSideRecord(code));
    }
    // The refused FreeSideRecord must not have deleted the part's ordinary record.
    EXPECT_EQ(file->GetCodes().count(kPartCode), 1u);

    auto writing = file->CreateSideRecord(&part, kBase);
    ASSERT_TRUE(writing->IsOK());
    // A record still being written cannot be freed, and the refusal must leave its writer usable,
    // as the write below shows.
    EXPECT_FALSE(file->FreeSideRecord(writing->GetCode()));
    const Bytes a = SidePayload(5, 100);
    ASSERT_TRUE(writing->Write(a.data(), WORD(a.size())).IsOK());
    writing->Close();
    EXPECT_EQ(ReadSide(*file, &part, 3100), a);
}

TEST_F(SideRecordTest, FreeingStopsItsReaders)
{
    auto file = OpenFile(m_Hub, m_Path);
    CRawPart part(&m_Hub, kPartCode);
    ASSERT_EQ(WriteSide(*file, &part, SidePayload(6, 64)), 3100);
    auto reader = file->OpenSideRecord(&part, 3100);
    ASSERT_TRUE(reader->IsOK());
    // Unlike a writer, an open reader does not stop the freeing; it is cut off instead.
    EXPECT_TRUE(file->FreeSideRecord(3100));
    EXPECT_FALSE(reader->IsOK());
    unsigned char byte = 0;
    // If the reader stayed attached, it could return bytes of the next record, which gets the same
    // code.
    EXPECT_FALSE(reader->Read(&byte, 1).IsOK());
    // The place is reused by the next record.
    const Bytes b = SidePayload(8, 64);
    ASSERT_EQ(WriteSide(*file, &part, b), 3100);
    EXPECT_EQ(ReadSide(*file, &part, 3100), b);
}

// Inside a commit group the group's end commits; outside, FlushAndRewind
// does.
TEST_F(SideRecordTest, FlushAndRewindCommitsOutsideAGroup)
{
    auto file = OpenFile(m_Hub, m_Path);
    CRawPart part(&m_Hub, kPartCode);
    ASSERT_EQ(WriteSide(*file, &part, SidePayload(9, 10)), 3100);
    {
        CSubsetFile::CCommitGroup group(file.get());
        EXPECT_TRUE(file->FreeSideRecord(3100));
        EXPECT_TRUE(file->HasUncommittedChanges());
        // Reports success although nothing is committed yet, since the commit is left to the end
        // of the group.
        EXPECT_TRUE(file->FlushAndRewind());
        EXPECT_TRUE(file->HasUncommittedChanges());
    }
    // The group ended with the scope above, and that committed the freed record.
    EXPECT_FALSE(file->HasUncommittedChanges());
    file->DeleteRecord(kPartCode);
    ASSERT_TRUE(file->WriteSubset(part));
    // DeleteRecord leaves its change pending even outside a group, which gives FlushAndRewind
    // something to commit.
    file->DeleteRecord(kPartCode);
    EXPECT_TRUE(file->HasUncommittedChanges());
    const unsigned commits = file->GetCommitCount();
    EXPECT_TRUE(file->FlushAndRewind());
    EXPECT_FALSE(file->HasUncommittedChanges());
    // The pending changes go out together in a single commit.
    EXPECT_EQ(file->GetCommitCount(), commits + 1);
    EXPECT_TRUE(file->Reopen());

    Hub hub;
    // The folder does not exist, so there is no file to open, and FlushAndRewind must return false
    // on such an object.
    auto none = std::make_unique<CSubsetFile>(&hub, SpecOf(m_Folder / "missing" / "x.svt"),
                                              KeyOf(m_Folder / "missing" / "x.svt"), NSubsetFile::ACCESS_READ);
    EXPECT_FALSE(none->FlushAndRewind());
}

} // namespace
