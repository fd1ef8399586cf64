// Segments read through the stream buffer by a reader with and without the
// write hold: large requests land in the caller's memory, the buffer's own
// block is filled straight from the file, small and large reads mix across
// the buffer's fills, and another writer's commit in the middle of a stream
// never hands out bytes that are not the segment's.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <istream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "storage/FileHeader.h"
#include "storage/Segment.h"
#include "storage/SegmentStreambuff.h"
#include "storage/SubsetFile.h"
#include "storage/SubsetFileIO.h"
#include "storage/SubsetFileTestUtil.h"

using namespace halden::test;
using namespace halden::test::container;

namespace {

constexpr WORD kCode = 2000;
constexpr std::size_t kTransfer = 65535;

// One read of the file: where it went and how much it asked for.
struct SReadCall {
    const char* pData;
    std::size_t nCount;
};

std::vector<SReadCall>& ReadCalls()
{
    static std::vector<SReadCall> calls;
    return calls;
}

// The real file, noting every read.
class CRecordingIO : public CForwardingSubsetFileIO {
public:
    explicit CRecordingIO(std::unique_ptr<CSubsetFileIO> real) : CForwardingSubsetFileIO(std::move(real)) {}
    std::int64_t ReadAt(std::int64_t offset, void* data, std::size_t count) override
    {
        ReadCalls().push_back(SReadCall{static_cast<const char*>(data), count});
        return Inner().ReadAt(offset, data, count);
    }
};

std::unique_ptr<CSubsetFileIO> Recording(std::unique_ptr<CSubsetFileIO> io)
{
    return std::make_unique<CRecordingIO>(std::move(io));
}

// Reads the file made larger than this: the checks against other
// programs' commits read header and label, a few dozen bytes.
std::vector<SReadCall> LargeReads()
{
    std::vector<SReadCall> large;
    for (const SReadCall& call : ReadCalls()) {
        if (call.nCount > 64)
            large.push_back(call);
    }
    return large;
}

bool Inside(const char* p, const char* begin, std::size_t size)
{
    return p >= begin && p < begin + size;
}

class SegmentStreamTest : public ::testing::TestWithParam<bool> {
protected:
    // The segment, written in odd transfers and committed; the writer keeps
    // the file (and its write hold).
    void SetUp() override
    {
        m_pWriter = OpenFile(m_WriterHub, m_Path);
        ASSERT_TRUE(m_pWriter->IsValid());
        CRawPart small(&m_WriterHub, 300, Payload(100, 1));
        ASSERT_TRUE(m_pWriter->WriteSubset(small));
        auto segment = m_pWriter->CreateSegmentWithCode(kCode, &m_WriterOwner);
        ASSERT_TRUE(segment->IsOK());
        for (std::size_t done = 0; done < m_Data.size();) {
            const std::size_t n = std::min<std::size_t>(m_Data.size() - done, 40000 + done % 25535);
            ASSERT_TRUE(segment->Write(m_Data.data() + done, WORD(n)).IsOK());
            done += n;
        }
        segment.reset();   // closed and committed
    }
    void TearDown() override { ReadCalls().clear(); }

    // Held: the writer's own file reads; else a read-only open of the file,
    // as another program's.
    CSubsetFile& ReaderFile()
    {
        if (Held())
            return *m_pWriter;
        if (!m_pReader)
            m_pReader = OpenFile(m_ReaderHub, m_Path, NSubsetFile::ACCESS_READ);
        return *m_pReader;
    }
    CBaseZVI* ReaderOwner() { return Held() ? static_cast<CBaseZVI*>(&m_WriterOwner) : &m_ReaderOwner; }
    static bool Held() { return GetParam(); }

    Hub m_WriterHub;
    Hub m_ReaderHub;
    std::filesystem::path m_Path = FreshFolder() / "stream.smp";
    const Bytes m_Data = Payload(1600007, 23);
    std::unique_ptr<CSubsetFile> m_pWriter;
    std::unique_ptr<CSubsetFile> m_pReader;
    CRawPart m_WriterOwner{&m_WriterHub, 1};
    CRawPart m_ReaderOwner{&m_ReaderHub, 1};
};

// Requests of every size, each compared with the segment's bytes and its
// position: small ones inside a fill, ones that cross from one fill into
// the next, ones larger than the buffer, and byte by byte at the end.
TEST_P(SegmentStreamTest, MixedReadsAcrossFillsComeBackInOrder)
{
    auto reading = ReaderFile().OpenReadSegment(ReaderOwner(), kCode, false);
    ASSERT_TRUE(reading->IsOK());
    CSeqSegmentStreambuff buffer(*reading);
    const std::size_t size = buffer.GetBufferSize();
    std::istream is(&buffer);
    // (request, expected position afterwards)
    const std::vector<std::size_t> requests = {
        100,                 // inside the first fill
        size - 100 - 10,     // up to 10 bytes before its end
        30,                  // across into the second fill
        1,                   //
        size + 12345,        // larger than the buffer: part held, the rest straight
        7,                   //
        2 * size,            // two buffers' worth
        kTransfer,           //
        size - 1,            //
    };
    Bytes got(m_Data.size());
    std::size_t position = 0;
    for (const std::size_t n : requests) {
        SCOPED_TRACE(testing::Message() << "request " << n << " at " << position);
        const std::size_t expected = std::min(n, m_Data.size() - position);
        is.read(reinterpret_cast<char*>(got.data()) + position, std::streamsize(n));
        ASSERT_EQ(std::size_t(is.gcount()), expected);
        ASSERT_TRUE(std::equal(got.begin() + std::ptrdiff_t(position),
                               got.begin() + std::ptrdiff_t(position + expected),
                               m_Data.begin() + std::ptrdiff_t(position)));
        position += expected;
        ASSERT_EQ(is.tellg(), std::streampos(std::streamoff(position)));
    }
    ASSERT_LT(position, m_Data.size());
    std::string rest((std::istreambuf_iterator<char>(is)), std::istreambuf_iterator<char>());
    ASSERT_EQ(rest.size(), m_Data.size() - position);
    EXPECT_TRUE(std::equal(rest.begin(), rest.end(), m_Data.begin() + std::ptrdiff_t(position),
                           [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; }));
    EXPECT_TRUE(reading->IsOK()) << "reaching the end is not an error";
}

// A request larger than the buffer is read from the file straight into the
// caller's memory; the buffer's fills read into its own block at most its
// size at a time (the segment's own block read ahead is not used, so no
// byte is copied twice on its way), and no byte of the segment is read from
// the file twice.
TEST_P(SegmentStreamTest, LargeRequestsLandInTheCallersMemory)
{
    const ScopedWrapper wrapper(&Recording);
    std::unique_ptr<CSubsetFile> reader;
    CSubsetFile* file = &ReaderFile();
    if (Held()) {
        // The writer's file opened before the wrapper: a new one that takes
        // the hold reads through the double.
        m_pWriter.reset();
        reader = OpenFile(m_WriterHub, m_Path);
        ASSERT_TRUE(reader->TakeWriteHold());
        file = reader.get();
    }
    auto reading = file->OpenReadSegment(ReaderOwner(), kCode, false);
    ASSERT_TRUE(reading->IsOK());
    ReadCalls().clear();
    CSeqSegmentStreambuff buffer(*reading);
    const std::size_t size = buffer.GetBufferSize();
    std::istream is(&buffer);
    Bytes got(m_Data.size());
    char* const out = reinterpret_cast<char*>(got.data());
    is.read(out, 10);
    const std::size_t large = 3 * size + 5;
    is.read(out + 10, std::streamsize(large));
    ASSERT_EQ(std::size_t(is.gcount()), large);
    const std::size_t rest = m_Data.size() - 10 - large;
    is.read(out + 10 + large, std::streamsize(rest));
    ASSERT_EQ(std::size_t(is.gcount()), rest);
    EXPECT_EQ(got, m_Data);

    std::size_t total = 0;
    std::size_t straight = 0;
    for (const SReadCall& call : LargeReads()) {
        total += call.nCount;
        EXPECT_LE(call.nCount, std::max({size, large, rest})) << "no read larger than asked for";
        if (Inside(call.pData, out, got.size())) {
            straight += call.nCount;
        } else {
            EXPECT_LE(call.nCount, size) << "a fill reads at most the buffer's size";
        }
    }
    EXPECT_EQ(total, m_Data.size()) << "every byte read from the file once";
    EXPECT_GE(straight, large - size + rest - size) << "the large requests went straight to the caller";
}

// The segment's own block read ahead (plain reads without the hold) is
// handed on first when a stream buffer takes the segment over.
TEST_P(SegmentStreamTest, PlainReadsThenTheStreamBuffer)
{
    auto reading = ReaderFile().OpenReadSegment(ReaderOwner(), kCode, false);
    ASSERT_TRUE(reading->IsOK());
    Bytes got(m_Data.size());
    WORD count = 0;
    ASSERT_TRUE(reading->Read(got.data(), 1000, &count).IsOK());
    ASSERT_EQ(count, 1000);
    ASSERT_TRUE(reading->Read(got.data() + 1000, WORD(kTransfer), &count).IsOK());
    ASSERT_EQ(count, kTransfer);
    const std::size_t position = 1000 + kTransfer;
    CSeqSegmentStreambuff buffer(*reading);
    std::istream is(&buffer);
    is.read(reinterpret_cast<char*>(got.data()) + position, std::streamsize(m_Data.size()));
    EXPECT_EQ(std::size_t(is.gcount()), m_Data.size() - position);
    EXPECT_EQ(got, m_Data);
    EXPECT_TRUE(reading->IsOK());
}

INSTANTIATE_TEST_SUITE_P(HeldAndNot, SegmentStreamTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Held") : std::string("Unheld");
                         });

// A reader without the hold streams a segment while the writer moves it (or
// deletes it) and puts other records where it was, committing between the
// reader's requests: the reader gets the segment's bytes from where it now
// is, or the stream ends with the segment failed (3); never the bytes of the
// records written in its old place.
TEST(SegmentStreamCommitTest, AStreamReaderFollowsAnotherWritersCommit)
{
    const Bytes data = Payload(CSeqSegmentStreambuff::kDefaultBuffer * 3 + 999, 41);
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "deleted" : "moved");
        const auto path = FreshFolder() / "commit.smp";
        Hub writerHub;
        Hub readerHub;
        CRawPart owner(&writerHub, 1);
        auto writer = OpenFile(writerHub, path);
        CRawPart small(&writerHub, 300, Payload(100, 1));
        ASSERT_TRUE(writer->WriteSubset(small));
        auto segment = writer->CreateSegmentWithCode(kCode, &owner);
        for (std::size_t done = 0; done < data.size(); done += kTransfer)
            ASSERT_TRUE(segment->Write(data.data() + done, WORD(std::min(kTransfer, data.size() - done))).IsOK());
        if (deleted)
            segment.reset();
        else
            ASSERT_TRUE(writer->Commit());
        const std::int64_t oldStart = deleted ? 0 : segment->GetDataStart();

        auto reader = OpenFile(readerHub, path, NSubsetFile::ACCESS_READ);
        CRawPart readerOwner(&readerHub, 1);
        auto reading = reader->OpenReadSegment(&readerOwner, kCode, false);
        ASSERT_TRUE(reading->IsOK());
        CSeqSegmentStreambuff buffer(*reading);
        const std::size_t size = buffer.GetBufferSize();
        std::istream is(&buffer);
        Bytes got(data.size(), 0);
        char* const out = reinterpret_cast<char*>(got.data());
        // Into the second fill, so that the buffer holds bytes read before
        // the commit.
        is.read(out, std::streamsize(size + 100));
        ASSERT_EQ(std::size_t(is.gcount()), size + 100);

        if (deleted) {
            writer->DeleteRecord(kCode);
            ASSERT_TRUE(writer->Commit());
        } else {
            CRawPart large(&writerHub, 301, Payload(data.size() + 1000, 2));
            ASSERT_TRUE(writer->WriteSubset(large));
            ASSERT_NE(segment->GetDataStart(), oldStart) << "the segment should have moved";
        }
        CRawPart filler(&writerHub, 302, Payload(data.size() - 20000, 3));
        ASSERT_TRUE(writer->WriteSubset(filler));

        // What the buffer holds, then a large request straight from the file,
        // then the rest through the buffer.
        std::size_t position = size + 100;
        for (const std::size_t n : {size - 100, size + 7, data.size()}) {
            is.read(out + position, std::streamsize(std::min(n, data.size() - position)));
            position += std::size_t(is.gcount());
            if (!is)
                break;
        }
        // Whatever came is the segment's.
        EXPECT_TRUE(std::equal(got.begin(), got.begin() + std::ptrdiff_t(position), data.begin()))
            << "the reader handed out bytes that are not the segment's";
        if (deleted) {
            EXPECT_EQ(position, 2 * size) << "the bytes buffered before the commit, and no more";
            EXPECT_FALSE(reading->IsOK());
            EXPECT_EQ(reading->GetErrorCode(), CSeqFileSegment::SEG_NO_RECORD);
        } else {
            EXPECT_EQ(position, data.size());
            EXPECT_TRUE(reading->IsOK()) << reading->GetErrorCode();
            EXPECT_NE(reading->GetDataStart(), oldStart);
        }
        reading.reset();
        segment.reset();
    }
}

// The same with the writer in another process: it keeps the segment open
// for writing, and between two of the reader's requests moves it up (a
// record larger than any free place goes in front of it) and fills its old
// place with another record. The reader, streaming through the default
// buffer, gets every byte of the segment and nothing else.
TEST(SegmentStreamCommitTest, AnotherProgramsCommitInTheMiddleOfAStream)
{
    const auto path = FreshFolder() / "other.smp";
    const Bytes data = Payload(CSeqSegmentStreambuff::kDefaultBuffer * 3 + 4321, 43);
    int toChild[2];
    int toParent[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(toParent), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(toChild[1]);
        ::close(toParent[0]);
        std::string failures;
        const auto expect = [&failures](bool condition, const char* what) {
            if (!condition)
                failures += std::string(what) + "; ";
        };
        {
            Hub hub;
            CRawPart owner(&hub, 1);
            auto writer = OpenFile(hub, path);
            CRawPart small(&hub, 300, Payload(100, 1));
            expect(writer->WriteSubset(small) != 0, "the first record is written");
            auto segment = writer->CreateSegmentWithCode(kCode, &owner);
            for (std::size_t done = 0; done < data.size() && segment->IsOK(); done += kTransfer)
                segment->Write(data.data() + done, WORD(std::min(kTransfer, data.size() - done)));
            expect(segment->IsOK(), "the segment is written");
            expect(writer->Commit(), "and committed");
            const std::int64_t oldStart = segment->GetDataStart();
            SendLine(toParent[1], "ready");
            ReceiveLine(toChild[0]);   // the reader is in the middle
            CRawPart large(&hub, 301, Payload(data.size() + 1000, 2));
            expect(writer->WriteSubset(large) != 0, "the large record is written");
            expect(segment->GetDataStart() != oldStart, "the segment moved");
            CRawPart filler(&hub, 302, Payload(data.size() - 20000, 3));
            expect(writer->WriteSubset(filler) != 0, "its old place is filled");
            SendLine(toParent[1], failures.empty() ? "moved" : failures);
            ReceiveLine(toChild[0]);   // the reader is done
        }
        ::_exit(0);
    }
    ::close(toChild[0]);
    ::close(toParent[1]);
    ASSERT_EQ(ReceiveLine(toParent[0]), "ready");
    {
        Hub hub;
        CRawPart owner(&hub, 1);
        auto reader = OpenFile(hub, path, NSubsetFile::ACCESS_READ);
        auto reading = reader->OpenReadSegment(&owner, kCode, false);
        EXPECT_TRUE(reading->IsOK());
        CSeqSegmentStreambuff buffer(*reading);
        const std::size_t size = buffer.GetBufferSize();
        std::istream is(&buffer);
        Bytes got(data.size(), 0);
        char* const out = reinterpret_cast<char*>(got.data());
        is.read(out, std::streamsize(size + 100));
        EXPECT_EQ(std::size_t(is.gcount()), size + 100);
        SendLine(toChild[1], "go");
        EXPECT_EQ(ReceiveLine(toParent[0]), "moved");
        std::size_t position = size + 100;
        for (const std::size_t n : {std::size_t(1000), size + 7, std::size_t(3), data.size()}) {
            is.read(out + position, std::streamsize(std::min(n, data.size() - position)));
            position += std::size_t(is.gcount());
        }
        EXPECT_EQ(position, data.size());
        EXPECT_EQ(got, data) << "the reader handed out bytes that are not the segment's";
        EXPECT_TRUE(reading->IsOK()) << reading->GetErrorCode();
    }
    SendLine(toChild[1], "bye");
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(toChild[1]);
    ::close(toParent[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// The header goes to the file encoded in memory: the same 32 bytes as its
// field-by-field Write.
TEST(SegmentStreamCommitTest, HeaderEncodesAsItWrites)
{
    CFileHeader header;
    header.Prepare(0x12345678);
    header.SetModified(-2);
    header.SetDirectory(0x7FFFFFF0, 14510);
    std::ostringstream os;
    ASSERT_TRUE(header.Write(os));
    unsigned char bytes[CFileHeader::kSize] = {};
    header.Encode(bytes);
    const std::string written = os.str();
    ASSERT_EQ(written.size(), CFileHeader::kSize);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), sizeof bytes), written);
    const unsigned char tail[] = {0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF,
                                  0xF0, 0xFF, 0xFF, 0x7F, 0xAE, 0x38, 0x00, 0x00};
    EXPECT_TRUE(std::equal(std::begin(tail), std::end(tail), bytes + 16));
    CFileHeader back;
    back.Decode(bytes);
    EXPECT_EQ(back.GetModified(), -2);
    EXPECT_EQ(back.GetDirectorySize(), 14510);
}

} // namespace
