// Segments: records of open-ended length at the end of a container file,
// and the stream buffer over them.
#include <gtest/gtest.h>

#include <algorithm>
#include <istream>
#include <iterator>
#include <ostream>
#include <string>

#include "storage/Segment.h"
#include "storage/SegmentStreambuff.h"
#include "storage/SubsetFile.h"
#include "storage/SubsetFileTestUtil.h"

using namespace halden::test;
using namespace halden::test::container;

namespace {

// Runs segments through a real container file: a writer appends data to a record, the directory
// keeps its growing size, and a reader gets the bytes back, directly or through a stream buffer.
// SetUp opens a new file and makes m_Owner a holder of it, which reads opened with the holder
// check depend on. A writer has to be closed or destroyed before the next one is created, so tests
// end it with reset() or a scope. Failures come back as a segment object with an error code, so
// tests ask that object instead of testing for null.
class SegmentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pFile = OpenFile(m_Hub, m_Path);
        ASSERT_TRUE(m_pFile->IsValid());
        // The owner holds the file like a part does.
        ASSERT_FALSE(m_Hub.SendRequest(&m_Owner, 0, CStr::FromUtf8(m_Path.string()), Hub::ACCESS_WRITE).IsEmpty());
    }
    // Drops the old file object before opening the path again. A plain assignment would run
    // OpenFile while the old object still had the file open. Segments left over from the old
    // object are detached by this.
    void Reopen()
    {
        m_pFile.reset();
        m_pFile = OpenFile(m_Hub, m_Path);
        ASSERT_TRUE(m_pFile->IsValid());
    }
    // The code must be in the directory, since the result of Find goes to GetAt unchecked. Callers
    // take the field they need at once, because a later write can change the entry.
    const SDirectoryEntry& Entry(WORD code)
    {
        const CDirectoryData& dir = m_pFile->GetDirectory()->GetData();
        return dir.GetAt(WORD(dir.Find(code)));
    }
    // Splits the data because Write takes a 16-bit count: 70000 bytes go out as 60000 and then
    // 10000. A failed ASSERT leaves this helper but not the test that called it.
    static void WriteAll(CWriteSegment& segment, const Bytes& bytes)
    {
        std::size_t done = 0;
        while (done < bytes.size()) {
            // The minimum is taken before the cast; casting 70000 straight to WORD would give
            // 4464.
            const WORD n = WORD(std::min<std::size_t>(bytes.size() - done, 60000));
            ASSERT_TRUE(segment.Write(bytes.data() + done, n).IsOK());
            done += n;
        }
    }
    // Sizes the result by the segment's own data length, which leaves out the label, and reads
    // until that many bytes have come. It returns a value, so it has to use EXPECT, and a short
    // result shows up in the final comparison of counts.
    Bytes ReadAll(WORD code)
    {
        auto segment = m_pFile->OpenReadSegment(&m_Owner, code, true);
        EXPECT_TRUE(segment->IsOK());
        Bytes bytes(static_cast<std::size_t>(segment->GetDataLength()));
        std::size_t done = 0;
        while (done < bytes.size()) {
            WORD got = 0;
            segment->Read(bytes.data() + done, WORD(std::min<std::size_t>(bytes.size() - done, 65535)), &got);
            // A failed segment stays failed, so going on would never fill the rest.
            if (!segment->IsOK())
                break;
            done += got;
        }
        EXPECT_EQ(done, bytes.size());
        return bytes;
    }

    // The order of these members matters: the hub is built first and destroyed last, after the
    // owner and the file that were made with it.
    Hub m_Hub;
    std::filesystem::path m_Path = FreshFolder() / "segments.smp";
    std::unique_ptr<CSubsetFile> m_pFile;
    CRawPart m_Owner{&m_Hub, 500};
};

TEST_F(SegmentTest, NewSegmentGrowsWithItsWrites)
{
    auto segment = m_pFile->CreateSegment(&m_Owner, 0);
    ASSERT_TRUE(segment->IsOK());
    EXPECT_EQ(segment->GetCode(), 2000);
    EXPECT_TRUE(segment->IsWriting());
    // An empty segment is just its label: the code takes two bytes at 12 and the size four bytes
    // at 14, which ends at 18.
    EXPECT_EQ(Entry(2000).nSize, 18);
    EXPECT_EQ(m_pFile->GetRecordSize(2000), 18);
    // The label says size 0; only the directory tracks the length.
    const Bytes bytes = ReadFileBytes(m_Path);
    const std::int32_t at = Entry(2000).nOffset;
    EXPECT_EQ(ReadU16At(bytes, std::size_t(at) + 12), 2000u);
    EXPECT_EQ(ReadI32At(bytes, std::size_t(at) + 14), 0);

    const Bytes data = Payload(1000, 1);
    ASSERT_TRUE(segment->Write(data.data(), 1000).IsOK());
    EXPECT_EQ(segment->GetLastTransfer(), 1000u);
    // Record sizes count the label, 18 + 1000 = 1018, while GetDataLength counts the data alone.
    EXPECT_EQ(m_pFile->GetRecordSize(2000), 1018);
    EXPECT_EQ(segment->GetDataLength(), 1000);
    // Ends the writing before the file is reopened, so the length found afterwards is the one
    // stored in the directory.
    segment.reset();
    Reopen();
    EXPECT_EQ(m_pFile->GetRecordSize(2000), 1018);
    EXPECT_EQ(ReadAll(2000), data);
    OfferSeed(m_Path);
}

TEST_F(SegmentTest, CodesAndTheOneWriter)
{
    auto first = m_pFile->CreateSegment(&m_Owner, 0);
    ASSERT_TRUE(first->IsOK());
    // The first writer is still open, so this one is refused; the error is in the returned object.
    auto second = m_pFile->CreateSegment(&m_Owner, 0);
    EXPECT_EQ(second->GetErrorCode(), CSeqFileSegment::SEG_WRITER_OPEN);
    first.reset();

    // The argument is a base added to 2000, so 1409 asks for 3409, the last code a segment can
    // have.
    auto high = m_pFile->CreateSegment(&m_Owner, 1409);
    ASSERT_TRUE(high->IsOK());
    EXPECT_EQ(high->GetCode(), 3409);
    high.reset();
    // The search goes upward from the base. 3409 is now taken with nothing after it, and a base of
    // 2000 starts beyond the range.
    EXPECT_EQ(m_pFile->CreateSegment(&m_Owner, 1409)->GetErrorCode(), CSeqFileSegment::SEG_NO_CODE);
    EXPECT_EQ(m_pFile->CreateSegment(&m_Owner, 2000)->GetErrorCode(), CSeqFileSegment::SEG_NO_CODE);

    // A code given outright has to be the next free one. With 2000 and 3409 present that is 2001,
    // so 2002 is refused.
    EXPECT_EQ(m_pFile->CreateSegmentWithCode(2002, &m_Owner)->GetErrorCode(), CSeqFileSegment::SEG_NO_CODE);
    auto next = m_pFile->CreateSegmentWithCode(2001, &m_Owner);
    EXPECT_TRUE(next->IsOK());
    EXPECT_EQ(next->GetCode(), 2001);
}

TEST_F(SegmentTest, ReadsStopAtTheEndOfTheData)
{
    auto writer = m_pFile->CreateSegment(&m_Owner, 0);
    WriteAll(*writer, Payload(5000, 2));
    writer.reset();
    std::vector<unsigned char> buffer(4096);
    {
        auto reader = m_pFile->OpenReadSegment(&m_Owner, 2000, true);
        WORD count = 0;
        ASSERT_TRUE(reader->Read(buffer.data(), 4096, &count).IsOK());
        EXPECT_EQ(count, 4096);
        // Of 5000 bytes 904 remain after the first 4096. A short read succeeds here because the
        // count tells the caller how much came.
        ASSERT_TRUE(reader->Read(buffer.data(), 4096, &count).IsOK());
        EXPECT_EQ(count, 904);
        const Bytes data = Payload(5000, 2);
        EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 904), Bytes(data.begin() + 4096, data.end()));
        // With no bytes left at all, even a read that takes a count fails.
        EXPECT_EQ(reader->Read(buffer.data(), 4096, &count).GetCode(), CSeqFileSegment::SEG_SHORT_READ)
            << "nothing left to read";
    }
    {
        auto reader = m_pFile->OpenReadSegment(&m_Owner, 2000, false);
        ASSERT_TRUE(reader->Read(buffer.data(), 4096).IsOK());
        // The same 904 bytes are left, but without a count the caller could not learn that fewer
        // than 4096 came, so the read is an error.
        const ResultCode status = reader->Read(buffer.data(), 4096);
        EXPECT_EQ(status.GetKind(), 1);
        EXPECT_EQ(status.GetCode(), CSeqFileSegment::SEG_SHORT_READ);
        EXPECT_FALSE(reader->IsAttached()) << "a failed segment is detached";
        // A single byte is asked for, yet the first error is reported again: a failed segment does
        // not recover.
        EXPECT_EQ(reader->Read(buffer.data(), 1).GetCode(), CSeqFileSegment::SEG_SHORT_READ) << "and stays failed";
    }
}

TEST_F(SegmentTest, OpeningErrors)
{
    EXPECT_EQ(m_pFile->OpenReadSegment(&m_Owner, 2000, true)->GetErrorCode(), CSeqFileSegment::SEG_NO_RECORD)
        << "no stream yet";
    auto writer = m_pFile->CreateSegment(&m_Owner, 0);
    // Closing the writer without any data still leaves record 2000 behind, so the next check fails
    // for 2001 alone.
    writer.reset();
    EXPECT_EQ(m_pFile->OpenReadSegment(&m_Owner, 2001, true)->GetErrorCode(), CSeqFileSegment::SEG_NO_RECORD);
    // This part never asks the hub for the file. The last argument of OpenReadSegment decides
    // whether that matters: true demands a holder, false lets anyone read.
    CRawPart stranger(&m_Hub, 501);
    EXPECT_EQ(m_pFile->OpenReadSegment(&stranger, 2000, true)->GetErrorCode(), CSeqFileSegment::SEG_NOT_HELD);
    EXPECT_TRUE(m_pFile->OpenReadSegment(&stranger, 2000, false)->IsOK());
}

TEST_F(SegmentTest, DestroyingTheFileDetachesItsSegments)
{
    auto writer = m_pFile->CreateSegment(&m_Owner, 0);
    WriteAll(*writer, Payload(10, 1));
    auto reader = m_pFile->OpenReadSegment(&m_Owner, 2000, true);
    ASSERT_TRUE(writer->IsOK() && reader->IsOK());
    // The segments outlive their file here. The file has to detach them as it goes, or their next
    // call would reach into a destroyed object.
    m_pFile.reset();
    // The list needs one element type, so both pointers are cast to the common base.
    for (CSeqFileSegment* s : {static_cast<CSeqFileSegment*>(writer.get()), static_cast<CSeqFileSegment*>(reader.get())}) {
        EXPECT_FALSE(s->IsAttached());
        EXPECT_EQ(s->GetStatus().GetKind(), 1);
        EXPECT_EQ(s->GetStatus().GetCode(), CSeqFileSegment::SEG_CLOSED);
    }
    EXPECT_FALSE(writer->Write("x", 1).IsOK());
}

TEST_F(SegmentTest, ReleaseDetachesSegmentsWhoseOwnerLetGo)
{
    // Two holders are added so that Release brings the count down to 1 and the file stays open;
    // otherwise both segments would end with the file.
    m_pFile->AddHolder();
    m_pFile->AddHolder();
    auto writer = m_pFile->CreateSegment(&m_Owner, 0);
    CRawPart other(&m_Hub, 501);
    ASSERT_FALSE(m_Hub.SendRequest(&other, 0, CStr::FromUtf8(m_Path.string()), Hub::ACCESS_READ).IsEmpty());
    auto reader = m_pFile->OpenReadSegment(&other, 2000, true);
    // The part lets go before Release is called, because Release is where segments whose owner no
    // longer holds the file are cut off. The writer's owner still holds it, so the writer goes on.
    m_Hub.RemoveAll(&other);
    EXPECT_EQ(m_pFile->Release(), 1);
    EXPECT_TRUE(writer->IsOK());
    EXPECT_EQ(reader->GetErrorCode(), CSeqFileSegment::SEG_NOT_HELD);
}

TEST_F(SegmentTest, RecordWrittenWhileASegmentIsOpenGoesInFrontOfIt)
{
    CRawPart before(&m_Hub, 300, Payload(20, 1));
    ASSERT_TRUE(m_pFile->WriteSubset(before));
    auto writer = m_pFile->CreateSegment(&m_Owner, 0);
    const Bytes first = Payload(70000, 2);   // longer than one shift
    WriteAll(*writer, first);
    // Offset and size are copied now, as the next WriteSubset moves the segment and changes its
    // entry.
    const std::int32_t segmentAt = Entry(2000).nOffset;
    const std::int32_t segmentSize = Entry(2000).nSize;
    ASSERT_EQ(segmentSize, 70018);

    // A record that no free region holds: the segment is copied up by whole
    // 64 KiB steps to a place that does not overlap its old one (which the
    // committed directory still named), and the record goes in front of it.
    CRawPart record(&m_Hub, 301, Payload(19995, 3));   // 20000 bytes, 20018 with its label
    ASSERT_TRUE(m_pFile->WriteSubset(record));
    const std::int32_t movedTo = Entry(2000).nOffset;
    // One step of 65536 would still overlap the 70018 bytes of the old place, so the smallest move
    // that passes is two steps, 131072.
    EXPECT_GE(movedTo, segmentAt + segmentSize);
    EXPECT_EQ((movedTo - segmentAt) % 65536, 0);
    // The open writer has to follow the move, or its next write would land in the old place.
    EXPECT_EQ(writer->GetDataStart(), movedTo + 18);
    // Record 301 may end exactly where the segment begins, but not a byte later.
    EXPECT_LT(Entry(301).nOffset + 20018, movedTo + 1);
    // The segment's old place is free now that the commit is done.
    const CFreeList& free = m_pFile->GetDirectory()->GetData().GetFreeList();
    bool oldPlaceFree = false;
    // Looks for one free region that covers the whole old place; the first and last entries of the
    // list are left out.
    for (WORD i = 1; i + 1 < free.GetCount(); ++i) {
        const CFreeList::SFreeEntry& f = free.GetAt(i);
        oldPlaceFree = oldPlaceFree || (f.nOffset <= segmentAt && f.nOffset + f.nLength >= segmentAt + segmentSize);
    }
    // If record 301 itself took part of the old place, no single region can cover it, so that
    // outcome counts as well.
    EXPECT_TRUE(oldPlaceFree || (Entry(301).nOffset >= segmentAt && Entry(301).nOffset < segmentAt + segmentSize));

    // A record larger than one step makes room in as many steps as it needs.
    CRawPart big(&m_Hub, 303, Payload(100000, 5));
    ASSERT_TRUE(m_pFile->WriteSubset(big));
    // The record takes 100000 bytes of payload, 5 more of its own and the 18-byte label, 100023 in
    // all.
    EXPECT_GE(Entry(2000).nOffset, Entry(303).nOffset + 100023);
    const Bytes second = Payload(3000, 6);
    // Goes through the same writer after the moves, so these bytes must join directly onto the
    // first 70000.
    WriteAll(*writer, second);
    writer.reset();

    Reopen();
    Bytes all = first;
    all.insert(all.end(), second.begin(), second.end());
    EXPECT_EQ(ReadAll(2000), all);
    // Record 300 was there before the segment, the other two were put in while it was open; the
    // copying may damage none of them.
    for (auto [code, payload] : {std::pair{300, Payload(20, 1)}, {301, Payload(19995, 3)}, {303, Payload(100000, 5)}}) {
        CRawPart check(&m_Hub, WORD(code));
        ASSERT_TRUE(m_pFile->ReadSubset(check)) << code;
        EXPECT_EQ(check.m_Payload, payload) << code;
    }
}

TEST_F(SegmentTest, DataPastTheLimitFails)
{
    auto writer = m_pFile->CreateSegment(&m_Owner, 0);
    const Bytes block(65535, 0x5A);
    std::int64_t written = 0;
    // Stops when one more full block would pass the limit, so the write after the loop is the
    // first to cross it.
    while (written + 65535 <= CSeqFileSegment::kMaxDataLength) {
        ASSERT_TRUE(writer->Write(block.data(), 65535).IsOK());
        written += 65535;
    }
    const ResultCode status = writer->Write(block.data(), 65535);
    EXPECT_EQ(status.GetCode(), CSeqFileSegment::SEG_TOO_LONG);
    // A failed status therefore does not mean an unchanged file: the record has grown by the
    // refused block too.
    EXPECT_EQ(m_pFile->GetRecordSize(2000), written + 65535 + 18) << "the bytes are written all the same";
}

TEST_F(SegmentTest, CopySegmentsIntoAnotherFile)
{
    // Writes segments of 5000, 8000 and 11000 bytes. Each writer ends with its turn of the loop,
    // which frees the way for the next one.
    for (int i = 0; i < 3; ++i) {
        auto writer = m_pFile->CreateSegment(&m_Owner, 0);
        WriteAll(*writer, Payload(5000 + 3000 * i, i));
    }
    // An ordinary record beside the segments; the copy must leave it behind, so 300 is absent from
    // the target's codes.
    CRawPart record(&m_Hub, 300, Payload(10, 9));
    ASSERT_TRUE(m_pFile->WriteSubset(record));

    const auto targetPath = m_Path.parent_path() / "copy.smp";
    auto target = OpenFile(m_Hub, targetPath);
    ASSERT_EQ(m_pFile->CopySegments(&m_Owner, *target), 1);
    EXPECT_EQ(target->GetCodes(), (std::set<WORD>{2000, 2001, 2002}));
    for (int i = 0; i < 3; ++i) {
        // Opened without the holder check, since m_Owner asked the hub for the source file and not
        // for this one.
        auto reader = target->OpenReadSegment(&m_Owner, WORD(2000 + i), false);
        Bytes bytes(static_cast<std::size_t>(reader->GetDataLength()));
        WORD got = 0;
        std::size_t done = 0;
        // Asking for 4096 bytes near the end cannot overrun the vector: it is as long as the
        // segment's data, and a read stops there, as with 4096 + 904 for the first segment.
        while (done < bytes.size() && reader->Read(bytes.data() + done, 4096, &got).IsOK())
            done += got;
        EXPECT_EQ(bytes, Payload(5000 + 3000 * i, i));
    }
    // A target that already holds segment codes cannot take the copies.
    CRawPart stranger(&m_Hub, 501);
    EXPECT_EQ(target->CopySegments(&stranger, *m_pFile), 0);
    // The error is kept by the file that was asked to copy, not by the one that was to receive.
    EXPECT_EQ(target->GetLastError(), NSubsetFile::ERR_COPY_SEGMENTS);
}

TEST_F(SegmentTest, StreamBufferWritesAndReadsInBlocks)
{
    const Bytes data = Payload(5000, 7);
    {
        auto writer = m_pFile->CreateSegment(&m_Owner, 0);
        // The requested 100 bytes are raised to 1024. The buffer is declared after the writer so
        // that it is destroyed first and can still hand over what it holds.
        CSeqSegmentStreambuff buffer(*writer, 100);
        EXPECT_EQ(buffer.GetBufferSize(), 1024u);
        std::ostream os(&buffer);
        os.write(reinterpret_cast<const char*>(data.data()), 3000);
        // The position counts bytes still in the buffer: of 3000, two buffers or 2048 have reached
        // the segment and 952 wait for the flush.
        EXPECT_EQ(os.tellp(), std::streampos(3000));
        EXPECT_EQ(m_pFile->GetRecordSize(2000), 18 + 2048) << "handed over in whole buffers";
        os.flush();
        EXPECT_EQ(m_pFile->GetRecordSize(2000), 18 + 3000);
        os.write(reinterpret_cast<const char*>(data.data()) + 3000, 2000);
        // If the buffer answered with -1, seekp would set the fail bit and tellp would return -1
        // instead of 5000.
        os.seekp(0);
        EXPECT_EQ(os.tellp(), std::streampos(5000)) << "a positioned seek moves nothing";
    }
    EXPECT_EQ(m_pFile->GetRecordSize(2000), 18 + 5000) << "the rest is handed over at the end";

    auto reader = m_pFile->OpenReadSegment(&m_Owner, 2000, true);
    CSeqSegmentStreambuff buffer(*reader, 2048);
    std::istream is(&buffer);
    std::string first(100, '\0');
    is.read(first.data(), 100);
    EXPECT_EQ(is.tellg(), std::streampos(100));
    // Goes on at byte 100, where read stopped. The extra parentheses keep this from being parsed
    // as a function declaration.
    std::string rest((std::istreambuf_iterator<char>(is)), std::istreambuf_iterator<char>());
    EXPECT_EQ(Bytes(first.begin(), first.end()), Bytes(data.begin(), data.begin() + 100));
    EXPECT_EQ(Bytes(rest.begin(), rest.end()), Bytes(data.begin() + 100, data.end()));
    // A segment fails when it is read with nothing left, so the buffer has to notice the end
    // without asking for more.
    EXPECT_TRUE(reader->IsOK()) << "reaching the end is not an error";
}

// The default buffer holds at least 64 KiB and moves in transfers of at most
// 65,535 bytes; data of several buffers, written in odd pieces, come back
// whole through a default read buffer.
TEST_F(SegmentTest, DefaultStreamBufferHoldsWholeTransfers)
{
    const Bytes data = Payload(700001, 9);
    {
        auto writer = m_pFile->CreateSegment(&m_Owner, 0);
        CSeqSegmentStreambuff buffer(*writer);
        EXPECT_GE(buffer.GetBufferSize(), std::size_t(64 * 1024));
        std::ostream os(&buffer);
        for (std::size_t done = 0; done < data.size();) {
            // The pieces vary in length, 4093, then 8186, then 16372, so their ends fall at
            // changing places in the buffer.
            const std::size_t n = std::min<std::size_t>(data.size() - done, 4093 + done % 70001);
            os.write(reinterpret_cast<const char*>(data.data()) + done, std::streamsize(n));
            done += n;
        }
        EXPECT_EQ(os.tellp(), std::streampos(std::streamoff(data.size())));
        // The checks below run while the buffer still exists, so its rest has to be handed over
        // explicitly.
        os.flush();
        EXPECT_TRUE(writer->IsOK());
        EXPECT_LE(writer->GetLastTransfer(), 65535u);
        EXPECT_EQ(m_pFile->GetRecordSize(2000), std::int32_t(18 + data.size()));
    }
    auto reader = m_pFile->OpenReadSegment(&m_Owner, 2000, true);
    CSeqSegmentStreambuff buffer(*reader);
    std::istream is(&buffer);
    std::string all((std::istreambuf_iterator<char>(is)), std::istreambuf_iterator<char>());
    EXPECT_EQ(Bytes(all.begin(), all.end()), data);
    EXPECT_TRUE(reader->IsOK());
}

// Pieces larger than the buffer pass it by, in order with what it holds.
TEST_F(SegmentTest, LargePiecesPassTheStreamBufferInOrder)
{
    const Bytes data = Payload(1500000, 11);
    const char* bytes = reinterpret_cast<const char*>(data.data());
    {
        auto writer = m_pFile->CreateSegment(&m_Owner, 0);
        CSeqSegmentStreambuff buffer(*writer);
        std::ostream os(&buffer);
        os.write(bytes, 1000);
        // The 1000 bytes already waiting have to go out before this piece, or the data would
        // change places.
        os.write(bytes + 1000, 900000);   // more than the buffer holds
        os.write(bytes + 901000, 3);
        // The last 598997 bytes, again a large piece behind a few buffered ones.
        os.write(bytes + 901003, std::streamsize(data.size() - 901003));
        EXPECT_EQ(os.tellp(), std::streampos(std::streamoff(data.size())));
        os.flush();
        EXPECT_TRUE(os.good());
        EXPECT_LE(writer->GetLastTransfer(), 65535u);
    }
    EXPECT_EQ(m_pFile->GetRecordSize(2000), std::int32_t(18 + data.size()));
    auto reader = m_pFile->OpenReadSegment(&m_Owner, 2000, true);
    CSeqSegmentStreambuff buffer(*reader);
    std::istream is(&buffer);
    // Ten bytes too many, so that the last read runs past the end: it asks for 499910 and gets
    // 499900.
    std::string back(data.size() + 10, '\0');
    is.read(back.data(), 100);
    is.read(back.data() + 100, 1000000);
    EXPECT_EQ(is.tellg(), std::streampos(1000100));
    is.read(back.data() + 1000100, std::streamsize(data.size() + 10 - 1000100));
    EXPECT_EQ(std::size_t(is.gcount()), data.size() - 1000100) << "the end of the data ends the stream";
    back.resize(data.size());
    EXPECT_EQ(Bytes(back.begin(), back.end()), data);
}

TEST_F(SegmentTest, StreamBufferFailsWithItsSegment)
{
    auto writer = m_pFile->CreateSegment(&m_Owner, 0);
    CSeqSegmentStreambuff buffer(*writer, 1024);
    std::ostream os(&buffer);
    // Closes the segment under a buffer that still refers to it.
    writer->Close();
    os.write("abc", 3);
    // Three bytes fit in the buffer and need not fail when written; the flush has to pass them on,
    // and there the closed segment must show as a stream failure.
    os.flush();
    EXPECT_TRUE(os.fail());
}

} // namespace
