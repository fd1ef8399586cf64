// Two processes on one container file: the second writer is refused with
// 1000, as a second writer in one process is; a reader in the other process
// sees every record the writer commits, whole, even while the writer
// commits; nothing is lost.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>

#include "storage/FileManager.h"
#include "storage/SubsetFileTestUtil.h"

using namespace halden::test;
using namespace halden::test::container;

namespace {

// The other process's checks, collected as texts ("" when all held).
class CChildChecks {
public:
    void Expect(bool condition, const std::string& what)
    {
        if (!condition)
            m_Failures += what + "; ";
    }
    const std::string& Failures() const { return m_Failures; }

private:
    std::string m_Failures;
};

Bytes ReadRecordOf(CSubsetFile& file, Hub& hub, WORD code)
{
    CRawPart part(&hub, code);
    if (!file.ReadSubset(part))
        return {};
    return part.m_Payload;
}

} // namespace

TEST(SubsetFileSharingTest, SecondProcessIsRefusedAsWriterAndReadsWhatTheFirstCommits)
{
    const auto path = FreshFolder() / "shared.smp";
    Hub hub;
    auto writer = OpenFile(hub, path);
    CRawPart first(&hub, 300, Payload(50, 1));
    ASSERT_TRUE(writer->WriteSubset(first));
    ASSERT_TRUE(writer->HasWriteHold());

    int toChild[2];
    int toParent[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(toParent), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(toChild[1]);
        ::close(toParent[0]);
        // The copy of the writer's descriptor that fork made is not this
        // process's own open of the file.
        writer.reset();
        CChildChecks checks;
        {
            Hub otherHub;
            auto other = OpenFile(otherHub, path);
            checks.Expect(other->IsValid(), "the file opens");
            checks.Expect(!other->TakeWriteHold(), "the write hold is refused");
            checks.Expect(other->GetLastError() == NSubsetFile::ERR_LOCKED, "with 1000");
            CRawPart mine(&otherHub, 400, Payload(10, 9));
            checks.Expect(other->WriteSubset(mine) == 0, "a write is refused");
            checks.Expect(other->GetLastError() == NSubsetFile::ERR_LOCKED, "the write with 1000");
            checks.Expect(ReadRecordOf(*other, otherHub, 300) == Payload(50, 1), "the first record reads");

            // The file manager refuses a write hold the same way, and grants
            // a read hold.
            CFileManager manager(CStr(u"HALDEN"), true);
            CRawPart part(&manager, 500);
            checks.Expect(manager.Open(&part, SpecOf(path), Hub::ACCESS_WRITE, false,
                                       NSubsetFile::ACCESS_READ_WRITE) == nullptr,
                          "the manager refuses the write hold");
            checks.Expect(manager.GetLastOpenError() == CFileManager::ERR_REFUSED, "with 1000 too");
            CRawPart reader(&manager, 501);
            CSubsetFile* shared = manager.Open(&reader, SpecOf(path), Hub::ACCESS_READ, false,
                                               NSubsetFile::ACCESS_READ_WRITE);
            checks.Expect(shared != nullptr, "a read hold is granted");

            SendLine(toParent[1], "ready");
            ReceiveLine(toChild[0]);   // the writer committed more
            checks.Expect(ReadRecordOf(*other, otherHub, 300) == Payload(80, 2), "the rewritten record reads new");
            checks.Expect(ReadRecordOf(*other, otherHub, 301) == Payload(2000, 3), "the new record reads");
            checks.Expect(other->GetCodes().count(301) == 1, "the new record is listed");
            if (shared != nullptr) {
                checks.Expect(ReadRecordOf(*shared, manager, 301) == Payload(2000, 3), "the manager's file reads it");
                manager.Release(&reader, shared);
            }
            SendLine(toParent[1], "read");
            ReceiveLine(toChild[0]);   // the writer let go
            checks.Expect(other->TakeWriteHold(), "the hold is free once the writer closed");
            CRawPart later(&otherHub, 302, Payload(30, 4));
            checks.Expect(other->WriteSubset(later) == 1, "and the second process writes");
        }
        SendLine(toParent[1], checks.Failures().empty() ? "ok" : checks.Failures());
        ::_exit(0);
    }
    ::close(toChild[0]);
    ::close(toParent[1]);
    EXPECT_EQ(ReceiveLine(toParent[0]), "ready");
    CRawPart grown(&hub, 300, Payload(80, 2));
    CRawPart second(&hub, 301, Payload(2000, 3));
    {
        CSubsetFile::CCommitGroup save(writer.get());
        ASSERT_TRUE(writer->WriteSubset(grown));
        ASSERT_TRUE(writer->WriteSubset(second));
        ASSERT_TRUE(save.Commit());
    }
    SendLine(toChild[1], "committed");
    EXPECT_EQ(ReceiveLine(toParent[0]), "read");
    writer.reset();
    SendLine(toChild[1], "closed");
    EXPECT_EQ(ReceiveLine(toParent[0]), "ok");
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // Nothing is lost: both processes' committed records, not the refused one.
    auto check = OpenFile(hub, path, NSubsetFile::ACCESS_READ);
    ASSERT_TRUE(check->IsValid());
    EXPECT_EQ(check->GetCodes(), (std::set<WORD>{300, 301, 302}));
    EXPECT_EQ(ReadRecordOf(*check, hub, 300), Payload(80, 2));
    EXPECT_EQ(ReadRecordOf(*check, hub, 301), Payload(2000, 3));
    EXPECT_EQ(ReadRecordOf(*check, hub, 302), Payload(30, 4));
}

// Within one process two opens of the file are two writers as well.
TEST(SubsetFileSharingTest, SecondOpenInOneProcessIsRefusedAsWriter)
{
    const auto path = FreshFolder() / "twice.smp";
    Hub hub;
    auto a = OpenFile(hub, path);
    CRawPart record(&hub, 300, Payload(20, 1));
    ASSERT_TRUE(a->WriteSubset(record));
    auto b = OpenFile(hub, path);
    ASSERT_TRUE(b->IsValid());
    EXPECT_FALSE(b->TakeWriteHold());
    EXPECT_EQ(b->GetLastError(), NSubsetFile::ERR_LOCKED);
    a->DropWriteHold();
    EXPECT_TRUE(b->TakeWriteHold());
    CRawPart other(&hub, 301, Payload(20, 2));
    EXPECT_TRUE(b->WriteSubset(other));
    EXPECT_EQ(ReadRecordOf(*b, hub, 300), Payload(20, 1));
}

// A folder the user may read but not write: its files open read-only, with
// or without an attribute cache for the folder. (Checked in a process of
// its own, which leaves the superuser's rights when it has them.)
TEST(SubsetFileSharingTest, FileInAReadOnlyFolderOpensReadOnly)
{
    const auto folder = std::filesystem::temp_directory_path() / ("halden-ro-" + std::to_string(::getpid()));
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder);
    const auto path = folder / "locked.smp";
    {
        Hub hub;
        auto file = OpenFile(hub, path);
        CRawPart record(&hub, 300, Payload(20, 1));
        ASSERT_TRUE(file->WriteSubset(record));
    }
    using std::filesystem::perms;
    std::filesystem::permissions(path, perms::owner_read | perms::group_read | perms::others_read,
                                 std::filesystem::perm_options::replace);
    std::filesystem::permissions(folder,
                                 perms::owner_read | perms::owner_exec | perms::group_read | perms::group_exec |
                                     perms::others_read | perms::others_exec,
                                 std::filesystem::perm_options::replace);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(10);
        int code = 0;
        {
            CFileManager manager(CStr(u"HALDEN"), false);
            CRawPart part(&manager, 500);
            CSubsetFile* file =
                manager.Open(&part, SpecOf(path), Hub::ACCESS_WRITE, true, NSubsetFile::ACCESS_READ_WRITE);
            if (file == nullptr)
                code = 11;
            else if (!file->IsReadOnly())
                code = 12;
            else if (ReadRecordOf(*file, manager, 300) != Payload(20, 1))
                code = 13;
            if (file != nullptr)
                manager.Release(&part, file);
        }
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    std::filesystem::permissions(folder, perms::owner_all, std::filesystem::perm_options::replace);
    std::filesystem::remove_all(folder, ec);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: rights not dropped, 11: refused, 12: opened for writing, 13: not read";
}

// A reader's open segment while another open of the file (here in the same
// process, as it would be in another) deletes the segment or moves it, and
// then puts a record where the segment was: what the reader had read ahead
// before the commit is the segment's own; its next transfers from the file
// read the segment where it now is, or fail with 3 when it is gone; they
// never hand out the record's bytes as the segment's.
TEST(SubsetFileSharingTest, AReaderNeverReadsASegmentAnotherWriterDeletedOrMoved)
{
    constexpr WORD kCode = 2000;
    constexpr std::size_t kTransfer = 65535;
    constexpr std::size_t kAhead = CSubsetFile::kSegmentReadAhead;
    constexpr std::size_t kSegmentBytes = kAhead + 2 * kTransfer;
    const Bytes segmentBytes = Payload(kSegmentBytes, 77);
    for (const bool deleted : {true, false}) {
        SCOPED_TRACE(deleted ? "deleted" : "moved");
        const auto path = FreshFolder() / "segment.smp";
        Hub writerHub;
        Hub readerHub;
        CRawPart owner(&writerHub, 1);
        auto writer = OpenFile(writerHub, path);
        CRawPart small(&writerHub, 300, Payload(100, 1));
        ASSERT_TRUE(writer->WriteSubset(small));
        auto segment = writer->CreateSegmentWithCode(kCode, &owner);
        ASSERT_TRUE(segment->IsOK());
        for (std::size_t done = 0; done < kSegmentBytes; done += kTransfer)
            ASSERT_TRUE(segment->Write(segmentBytes.data() + done, WORD(std::min(kTransfer, kSegmentBytes - done))).IsOK());
        if (deleted)
            segment.reset();   // closed and committed
        else
            ASSERT_TRUE(writer->Commit());   // stays open for writing
        const std::int64_t oldStart = deleted ? 0 : segment->GetDataStart();

        auto reader = OpenFile(readerHub, path, NSubsetFile::ACCESS_READ);
        CRawPart readerOwner(&readerHub, 1);
        auto reading = reader->OpenReadSegment(&readerOwner, kCode, false);
        ASSERT_TRUE(reading->IsOK());
        Bytes got(kTransfer);
        WORD count = 0;
        ASSERT_TRUE(reading->Read(got.data(), WORD(kTransfer), &count).IsOK());
        ASSERT_EQ(count, kTransfer);
        EXPECT_TRUE(std::equal(got.begin(), got.end(), segmentBytes.begin()));

        if (deleted) {
            writer->DeleteRecord(kCode);
            ASSERT_TRUE(writer->Commit());
        } else {
            // No free place holds this record: the open segment moves up.
            CRawPart large(&writerHub, 301, Payload(kSegmentBytes + 1000, 2));
            ASSERT_TRUE(writer->WriteSubset(large));
            ASSERT_NE(segment->GetDataStart(), oldStart) << "the segment should have moved";
        }
        // The place given back takes a new record.
        CRawPart filler(&writerHub, 302, Payload(kSegmentBytes - 20000, 3));
        ASSERT_TRUE(writer->WriteSubset(filler));

        // The rest of the block read ahead: the segment's bytes as they were.
        for (std::size_t position = kTransfer; position < kAhead;) {
            const auto n = WORD(std::min(kTransfer, kAhead - position));
            count = 0;
            ASSERT_TRUE(reading->Read(got.data(), n, &count).IsOK()) << reading->GetErrorCode();
            ASSERT_EQ(count, n);
            EXPECT_TRUE(std::equal(got.begin(), got.begin() + n, segmentBytes.begin() + std::ptrdiff_t(position)));
            position += n;
        }
        ASSERT_EQ(reading->GetPosition(), std::int64_t(kAhead));

        std::fill(got.begin(), got.end(), 0);
        count = 0;
        reading->Read(got.data(), WORD(kTransfer), &count);
        if (deleted) {
            EXPECT_FALSE(reading->IsOK());
            EXPECT_EQ(reading->GetErrorCode(), CSeqFileSegment::SEG_NO_RECORD);
            EXPECT_EQ(count, 0);
        } else {
            ASSERT_TRUE(reading->IsOK()) << reading->GetErrorCode();
            ASSERT_EQ(count, kTransfer);
            EXPECT_TRUE(std::equal(got.begin(), got.end(), segmentBytes.begin() + std::ptrdiff_t(kAhead)))
                << "the reader read where the segment was";
            EXPECT_NE(reading->GetDataStart(), oldStart + 0);
        }
        reading.reset();
        segment.reset();
    }
}

namespace {

// The real file without its fsync calls: the writer below commits as often
// as it can.
class CNoSyncIO : public CForwardingSubsetFileIO {
public:
    explicit CNoSyncIO(std::unique_ptr<CSubsetFileIO> real) : CForwardingSubsetFileIO(std::move(real)) {}
    bool Sync() override { return true; }
};

std::unique_ptr<CSubsetFileIO> WithoutSync(std::unique_ptr<CSubsetFileIO> io)
{
    return std::make_unique<CNoSyncIO>(std::move(io));
}

// Version v of record `code`: v in its first four bytes, then bytes of its
// own; the sizes differ from version to version, so places freed by one
// commit are taken by the records of the next ones.
Bytes Version(WORD code, std::uint32_t v)
{
    Bytes bytes = Payload(64 + (v * 997u + code * 131u) % 6000u, v * 16u + code);
    for (int i = 0; i < 4; ++i)
        bytes[std::size_t(i)] = static_cast<unsigned char>(v >> (8 * i));
    return bytes;
}

std::uint32_t VersionOf(const Bytes& bytes)
{
    std::uint32_t v = 0;
    for (int i = 0; i < 4 && std::size_t(i) < bytes.size(); ++i)
        v |= std::uint32_t(bytes[std::size_t(i)]) << (8 * i);
    return v;
}

bool LineWaiting(int fd)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

} // namespace

// A writer in one process rewrites records again and again, each write a
// commit of its own, while a reader in another process reads them (a few
// hundred rounds) and now and then opens the file anew. Neither takes a lock for it, yet every read
// gives a whole version the writer committed: never a piece of another
// record, an error, or a version older than one read before; and the
// reader's last reads see the writer's last commits.
TEST(SubsetFileSharingTest, AReaderReadsOnlyWholeCommittedRecordsWhileAnotherProgramCommits)
{
    constexpr WORD kFirst = 300;
    constexpr WORD kCount = 4;
    constexpr long kRounds = 200;   // of reads while the writer commits
    const auto path = FreshFolder() / "busy.smp";
    {
        Hub hub;
        auto file = OpenFile(hub, path);
        CSubsetFile::CCommitGroup group(file.get());
        for (WORD code = kFirst; code < kFirst + kCount; ++code) {
            CRawPart part(&hub, code, Version(code, 0));
            ASSERT_TRUE(file->WriteSubset(part));
        }
        file->SetStatusAttribute(0);
        file->WriteAttributes();
        ASSERT_TRUE(group.Commit());
    }
    int toChild[2];
    int toParent[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(toParent), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(toChild[1]);
        ::close(toParent[0]);
        CChildChecks checks;
        long reads = 0;
        long opens = 0;
        std::uint32_t seen[kCount] = {};
        int status = 0;
        {
            Hub hub;
            auto reader = OpenFile(hub, path, NSubsetFile::ACCESS_READ);
            SendLine(toParent[1], "ready");
            bool stopping = false;
            bool last = false;
            for (long round = 0; !last && checks.Failures().size() < 2000; ++round) {
                if (round == kRounds)
                    SendLine(toParent[1], "enough");
                if (stopping)
                    last = true;   // one more round after the writer's last commit
                else if (round % 4 == 0 && LineWaiting(toChild[0]))
                    stopping = ReceiveLine(toChild[0]) == "stop";
                if (round % 16 == 15) {
                    reader = OpenFile(hub, path, NSubsetFile::ACCESS_READ);
                    ++opens;
                    checks.Expect(reader->IsValid(), "the file opens");
                }
                for (WORD i = 0; i < kCount; ++i) {
                    const WORD code = WORD(kFirst + i);
                    CRawPart part(&hub, code);
                    const bool read = reader->ReadSubset(part) != 0;
                    ++reads;
                    const std::uint32_t v = VersionOf(part.m_Payload);
                    checks.Expect(read, "record " + std::to_string(code) + " reads (error " +
                                            std::to_string(reader->GetLastError()) + ")");
                    checks.Expect(!read || part.m_Payload == Version(code, v),
                                  "record " + std::to_string(code) + " is a whole version");
                    checks.Expect(!read || v >= seen[i], "record " + std::to_string(code) + " never goes back");
                    if (read && v > seen[i])
                        seen[i] = v;
                }
                const std::string text = reader->GetAttribute(FATTR_STATUS).ToUtf8();
                checks.Expect(!text.empty() && std::to_string(std::atoi(text.c_str())) == text,
                              "the status attribute reads");
                const int now = std::atoi(text.c_str());
                checks.Expect(now >= status, "the status attribute never goes back");
                status = std::max(status, now);
            }
        }
        std::string report = std::to_string(reads) + " " + std::to_string(opens);
        for (WORD i = 0; i < kCount; ++i)
            report += " " + std::to_string(seen[i]);
        report += " " + std::to_string(status) + " ";
        report += checks.Failures().empty() ? "ok" : checks.Failures().substr(0, 500);
        SendLine(toParent[1], report);
        ::_exit(0);
    }
    ::close(toChild[0]);
    ::close(toParent[1]);
    ASSERT_EQ(ReceiveLine(toParent[0]), "ready");
    std::uint32_t last[kCount] = {};
    int status = 0;
    std::string early;
    {
        ScopedWrapper noSync(&WithoutSync);
        Hub hub;
        auto writer = OpenFile(hub, path);
        // Commits until the reader has read its rounds (a minute at most,
        // should it hang).
        const auto start = std::chrono::steady_clock::now();
        bool enough = false;
        for (std::uint32_t n = 0; !enough; ++n) {
            if (n % 8 == 0 && LineWaiting(toParent[0])) {
                // "enough", or the reader's report when it stopped early.
                early = ReceiveLine(toParent[0]);
                enough = true;
                if (early == "enough")
                    early.clear();
            }
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(60)) {
                ADD_FAILURE() << "the reader hangs";
                break;
            }
            const WORD i = WORD(n % kCount);
            const WORD code = WORD(kFirst + i);
            CRawPart part(&hub, code, Version(code, ++last[i]));
            if (!writer->WriteSubset(part)) {
                ADD_FAILURE() << "the writer's write " << n << " failed";
                break;
            }
            if (n % 16 == 15) {
                writer->SetStatusAttribute(++status);
                writer->WriteAttributes();
            }
            // A moment between some commits, in which a read gets through
            // whole (one that meets a commit reads again).
            if (n % 4 == 3)
                ::usleep(100);
        }
    }
    SendLine(toChild[1], "stop");
    const std::string report = early.empty() ? ReceiveLine(toParent[0]) : early;
    int childStatus = 0;
    ::waitpid(child, &childStatus, 0);
    EXPECT_TRUE(WIFEXITED(childStatus) && WEXITSTATUS(childStatus) == 0);
    std::istringstream fields(report);
    long reads = 0;
    long opens = 0;
    std::uint32_t seen[kCount] = {};
    int seenStatus = -1;
    fields >> reads >> opens;
    for (std::uint32_t& v : seen)
        fields >> v;
    fields >> seenStatus;
    std::string failures;
    std::getline(fields >> std::ws, failures);
    EXPECT_EQ(failures, "ok");
    // The last reads see the last commits.
    for (WORD i = 0; i < kCount; ++i)
        EXPECT_EQ(seen[i], last[i]) << "record " << kFirst + i;
    EXPECT_EQ(seenStatus, status);
    // The reader read all its rounds while the writer committed.
    EXPECT_GE(reads, kRounds * kCount);
    EXPECT_GE(opens, kRounds / 16);
}
