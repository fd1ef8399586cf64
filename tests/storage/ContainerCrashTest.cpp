// Writers that stop anywhere: a file double that takes a picture of the file
// as a writer stopped after (or in the middle of) each of its write calls
// would leave it, a writer process killed with SIGKILL at random moments,
// and the commit order (data and directory synced before the header).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>
#include <utility>
#include <vector>

#include "ContainerWorkload.h"
#include "PictureFile.h"
#include "storage/SubsetFileIO.h"
#include "support/KillRounds.h"

using namespace halden::test;
using namespace halden::test::container;

// Present in the sanitizer build: gives the memory the sanitizer keeps for
// freed blocks back, so that each fork below copies less.
extern "C" void __sanitizer_purge_allocator() __attribute__((weak));

namespace {

constexpr std::int64_t kPage = 4096;

// The sweep's state: the operation under way and the models around it.
struct SSweep {
    bool bActive = false;      // the file exists under its name
    bool bInCheck = false;
    SModel before;
    SModel after;
    const SOp* pInFlight = nullptr;
    std::size_t nOp = 0;
    CPictureFile* pPicture = nullptr;
    long nWrites = 0;
    long nPictures = 0;
    long nCuts = 0;
    bool bUnsynced = false;    // bytes written since the last sync
    long nHeaderWrites = 0;
    long nFreeLabels = 0;      // "FREE  " labels written into given-back regions
    long nJoinedWrites = 0;    // two pieces in one call (a record with its directory, a large record)
};
SSweep* g_pSweep = nullptr;

// Passes everything to the real file; before each write it checks the file
// as a writer stopped right after that write would leave it, and as one
// whose write was cut at a page boundary.
class CPictureIO : public CForwardingSubsetFileIO {
public:
    explicit CPictureIO(std::unique_ptr<CSubsetFileIO> real) : CForwardingSubsetFileIO(std::move(real)) {}
    ~CPictureIO() override
    {
        if (g_pSweep != nullptr)
            g_pSweep->pPicture->Forget(this);
    }

    bool WriteAt(std::int64_t offset, const void* data, std::size_t count) override
    {
        SSweep* sweep = g_pSweep;
        const auto* bytes = static_cast<const unsigned char*>(data);
        if (sweep != nullptr && !sweep->bInCheck) {
            ++sweep->nWrites;
            if (offset == 0 && count == CFileHeader::kSize) {
                // The commit point: whatever it names must be on the disk.
                ++sweep->nHeaderWrites;
                EXPECT_FALSE(sweep->bUnsynced) << "the header was written before the data were synced, op "
                                               << sweep->nOp;
            } else {
                sweep->bUnsynced = true;
                if (count == CRecordLabel::kSize && std::memcmp(data, "FREE  ", 6) == 0)
                    ++sweep->nFreeLabels;
            }
            if (sweep->bActive)
                Picture(*sweep, offset, bytes, count, nullptr, 0);
        }
        const bool ok = Inner().WriteAt(offset, data, count);
        if (sweep != nullptr)
            sweep->pPicture->Mirror(this, ok, offset, bytes, count, nullptr, 0);
        return ok;
    }
    // One call, one stop point: the system may have taken any part of it,
    // so it is also cut where its pieces meet and at its first and last
    // page boundaries.
    bool WriteAt2(std::int64_t offset, const void* first, std::size_t firstCount, const void* second,
                  std::size_t secondCount) override
    {
        SSweep* sweep = g_pSweep;
        const auto* a = static_cast<const unsigned char*>(first);
        const auto* b = static_cast<const unsigned char*>(second);
        if (sweep != nullptr && !sweep->bInCheck) {
            ++sweep->nWrites;
            ++sweep->nJoinedWrites;
            EXPECT_NE(offset, 0) << "the header goes alone, op " << sweep->nOp;
            sweep->bUnsynced = true;
            if (sweep->bActive)
                Picture(*sweep, offset, a, firstCount, b, secondCount);
        }
        const bool ok = Inner().WriteAt2(offset, first, firstCount, second, secondCount);
        if (sweep != nullptr)
            sweep->pPicture->Mirror(this, ok, offset, a, firstCount, b, secondCount);
        return ok;
    }
    // A cut of the file's end is a stop point too: the file as it stands
    // right after it.
    bool Truncate(std::int64_t length) override
    {
        SSweep* sweep = g_pSweep;
        const bool ok = Inner().Truncate(length);
        if (sweep == nullptr)
            return ok;
        sweep->pPicture->MirrorCut(this, ok, length);
        if (ok && !sweep->bInCheck && sweep->bActive) {
            sweep->bInCheck = true;
            EXPECT_TRUE(sweep->pPicture->Show(this, Inner(), length, length, nullptr, 0, nullptr));
            CheckOldOrNew(sweep->pPicture->Path(), sweep->before, sweep->after, sweep->pInFlight,
                          "op " + std::to_string(sweep->nOp) + ", end cut at " + std::to_string(length));
            EXPECT_TRUE(sweep->pPicture->Hide());
            sweep->bInCheck = false;
        }
        return ok;
    }
    bool Sync() override
    {
        if (g_pSweep != nullptr && !g_pSweep->bInCheck) {
            g_pSweep->bUnsynced = false;
            return true;   // a stopped process loses nothing the system holds
        }
        return Inner().Sync();
    }

private:
    void Picture(SSweep& sweep, std::int64_t offset, const unsigned char* first, std::size_t firstCount,
                 const unsigned char* second, std::size_t secondCount)
    {
        sweep.bInCheck = true;
        // Stopped after this write; then stopped with it cut at the first
        // page boundary it crosses.
        const std::int64_t boundary = (offset / kPage + 1) * kPage;
        const std::int64_t end = offset + std::int64_t(firstCount + secondCount);
        const std::int64_t seam = second != nullptr ? offset + std::int64_t(firstCount) : -1;
        std::vector<std::int64_t> cuts{end};
        if (boundary < end)
            cuts.push_back(boundary);
        if (seam > offset && seam < end) {
            cuts.push_back(seam);
            const std::int64_t last = (end - 1) / kPage * kPage;
            if (last > boundary && last > offset)
                cuts.push_back(last);
        }
        for (std::int64_t cut : cuts) {
            ASSERT_TRUE(sweep.pPicture->Show(this, Inner(), offset, cut, first, firstCount, second));
            const std::string where = "op " + std::to_string(sweep.nOp) + ", write " +
                                      std::to_string(sweep.nWrites) + (cut == end ? "" : " cut at " + std::to_string(cut));
            CheckOldOrNew(sweep.pPicture->Path(), sweep.before, sweep.after, sweep.pInFlight, where);
            ++sweep.nPictures;
            if (cut != end)
                ++sweep.nCuts;
            ASSERT_TRUE(sweep.pPicture->Hide());
        }
        sweep.bInCheck = false;
    }

};

std::unique_ptr<CSubsetFileIO> WrapInPicture(std::unique_ptr<CSubsetFileIO> io)
{
    return std::make_unique<CPictureIO>(std::move(io));
}

// `count` operations from the model on; the model's next version number
// moves past every version they use.
std::vector<SOp> MakeWorkload(SModel& start, unsigned seed, std::size_t count)
{
    std::mt19937 rng(seed);
    SModel model = start;
    std::vector<SOp> ops;
    for (std::size_t i = 0; i < count; ++i) {
        ops.push_back(NextOp(model, rng, model.nNextVersion));
        Apply(model, ops.back());
    }
    start.nNextVersion = model.nNextVersion;
    return ops;
}


// Runs the operations against a new file, taking a picture of the file at
// every write call (stopped after it, and cut at a page boundary); each
// picture must open with every record old or new.
void Sweep(SSweep& sweep, const std::filesystem::path& folder, const std::vector<SOp>& ops, int* pShifts)
{
    const auto path = folder / "sweep.smp";
    CPictureFile picture(folder / "picture.smp");
    ASSERT_TRUE(picture.IsOpen());
    sweep.pPicture = &picture;
    struct SActive {
        explicit SActive(SSweep& sweep) { g_pSweep = &sweep; }
        ~SActive() { g_pSweep = nullptr; }
    } active(sweep);
    ScopedWrapper wrapper(&WrapInPicture);
    {
        Hub hub;
        auto file = OpenFile(hub, path);
        ASSERT_TRUE(file->IsValid());
        CWorkloadRunner runner(hub, *file);
        SModel model;
        for (std::size_t i = 0; i < ops.size(); ++i) {
            sweep.nOp = i;
            sweep.before = model;
            Apply(model, ops[i]);
            sweep.after = model;
            sweep.pInFlight = &ops[i];
            ASSERT_TRUE(runner.Run(ops[i])) << "op " << i;
            sweep.bActive = true;
            if (::testing::Test::HasFailure())
                break;
        }
        if (pShifts != nullptr)
            *pShifts = runner.Shifts();
        // The file closes: the labels of the regions still free are written.
        sweep.before = sweep.after = model;
        sweep.pInFlight = nullptr;
    }
}

} // namespace

// Every write call of a fixed workload of a few hundred operations: the file
// as a writer stopped right after it, or with it cut at a page boundary,
// opens and holds every record old or new.
TEST(ContainerCrashTest, EveryStopPointLeavesOldOrNew)
{
    const auto folder = FreshFolder();
    SSweep sweep;
    SModel start;
    const std::vector<SOp> ops = MakeWorkload(start, 20261213u, 300);
    int shifts = 0;
    Sweep(sweep, folder, ops, &shifts);
    EXPECT_GE(shifts, 2) << "the workload should move open segments";
    EXPECT_GT(sweep.nPictures, 1000);
    EXPECT_GT(sweep.nCuts, 200);
    EXPECT_GT(sweep.nHeaderWrites, 150);
    // Given-back regions get their labels after the commits, a few at a
    // time and when the file closes; those writes are stop points too.
    EXPECT_GT(sweep.nFreeLabels, 3);
    // A record written outside a commit group leaves with its directory in
    // one write.
    EXPECT_GT(sweep.nJoinedWrites, 50);
}

// Records large enough to go straight from the part's memory into the file:
// new ones, same-size rewrites, growing and shrinking ones that move into
// places given back, some in one commit with small ones; stopped at every
// write, each record is old or new.
TEST(ContainerCrashTest, LargeRecordsStopAnywhereOldOrNew)
{
    const auto folder = FreshFolder();
    SSweep sweep;
    std::vector<SOp> ops;
    unsigned version = 1;
    const std::size_t sizes[] = {300000, 300000, 700000, 280000, 450000, 450000, 262200, 900000};
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        SOp op;
        op.eKind = i % 3 == 2 ? SOp::GROUP : SOp::WRITE;
        op.writes.push_back({WORD(300 + i % 2), SRecordState{sizes[i], version++}});
        if (op.eKind == SOp::GROUP)
            op.writes.push_back({WORD(310), SRecordState{1000 + i, version++}});
        ops.push_back(op);
    }
    Sweep(sweep, folder, ops, nullptr);
    EXPECT_GT(sweep.nPictures, 40);
    EXPECT_GT(sweep.nCuts, 10);
    EXPECT_GE(sweep.nHeaderWrites, long(ops.size()));
}

namespace {

// Fails the write of a record (with its directory in one write, or alone)
// whose label names the plan's code, or the sync after it, once when armed.
struct SFailPlan {
    bool bFailJoined = false;
    bool bFailSync = false;
    WORD wCode = 0;
    int nFailed = 0;
};
SFailPlan* g_pFailPlan = nullptr;

class CFailingIO : public CForwardingSubsetFileIO {
public:
    explicit CFailingIO(std::unique_ptr<CSubsetFileIO> real) : CForwardingSubsetFileIO(std::move(real)) {}
    bool WriteAt2(std::int64_t offset, const void* first, std::size_t firstCount, const void* second,
                  std::size_t secondCount) override
    {
        if (FailsRecord(first, firstCount)) {
            // Part of it reached the file, as a full disk may leave it.
            (void)Inner().WriteAt(offset, first, firstCount);
            errno = ENOSPC;
            return false;
        }
        return Inner().WriteAt2(offset, first, firstCount, second, secondCount);
    }
    bool WriteAt(std::int64_t offset, const void* data, std::size_t count) override
    {
        if (FailsRecord(data, count)) {
            (void)Inner().WriteAt(offset, data, count / 2);
            errno = ENOSPC;
            return false;
        }
        return Inner().WriteAt(offset, data, count);
    }
    bool Sync() override
    {
        if (m_bArmSync && g_pFailPlan != nullptr && g_pFailPlan->bFailSync) {
            m_bArmSync = false;
            g_pFailPlan->bFailSync = false;
            ++g_pFailPlan->nFailed;
            errno = EIO;
            return false;
        }
        return Inner().Sync();
    }

private:
    // Whether this write of the plan's record fails; arms the sync after it
    // when that is to fail.
    bool FailsRecord(const void* data, std::size_t count)
    {
        SFailPlan* plan = g_pFailPlan;
        if (plan == nullptr || count < CRecordLabel::kSize)
            return false;
        CRecordLabel label;
        label.Decode(static_cast<const char*>(data));
        if (std::memcmp(data, "SUBSET", 6) != 0 || label.GetCode() != plan->wCode)
            return false;
        if (plan->bFailJoined) {
            plan->bFailJoined = false;
            ++plan->nFailed;
            return true;
        }
        if (plan->bFailSync)
            m_bArmSync = true;
        return false;
    }

    bool m_bArmSync = false;
};

std::unique_ptr<CSubsetFileIO> WrapInFailing(std::unique_ptr<CSubsetFileIO> io)
{
    return std::make_unique<CFailingIO>(std::move(io));
}

// Bytes below the end of what a committed file uses that neither the
// header, the directory, a record or segment nor the free list holds: space
// no later write can ever take again.
std::int64_t LostBytes(const CSubsetFile& file)
{
    const CDirectoryData& data = file.GetDirectory()->GetData();
    const CFileHeader& header = file.GetHeader();
    const std::int64_t label = CRecordLabel::kSize;
    std::vector<std::pair<std::int64_t, std::int64_t>> regions;
    regions.emplace_back(0, std::int64_t(CFileHeader::kSize));
    regions.emplace_back(header.GetDirectoryOffset(),
                         std::int64_t(header.GetDirectoryOffset()) + label + header.GetDirectorySize());
    for (WORD i = 0; i < data.GetCount(); ++i) {
        const SDirectoryEntry& e = data.GetAt(i);
        const bool segment = e.wCode >= file.GetSegmentThreshold();
        regions.emplace_back(e.nOffset, std::int64_t(e.nOffset) + e.nSize + (segment ? 0 : label));
    }
    const CFreeList& free = data.GetFreeList();
    for (WORD i = 1; i + 1 < free.GetCount(); ++i)
        regions.emplace_back(free.GetAt(i).nOffset, std::int64_t(free.GetAt(i).nOffset) + free.GetAt(i).nLength);
    std::sort(regions.begin(), regions.end());
    std::int64_t covered = 0;
    std::int64_t lost = 0;
    for (const auto& [from, to] : regions) {
        lost += std::max<std::int64_t>(0, from - covered);
        covered = std::max(covered, to);
    }
    return lost;
}

} // namespace

// A record that leaves with its directory (in one write, or each in a
// region of its own): when the record's write or the sync after it fails,
// the write reports failure, the file object names the record's old place
// again, and no later commit takes the failed bytes in; the file on the
// disk keeps the old record. An open write segment that moved up for the
// failed record stays moved, and the place it left and the room in front
// of it become free with the next commit: no byte is lost.
TEST(ContainerCrashTest, FailedRecordWithItsDirectoryLeavesTheOldRecord)
{
    struct SCase {
        const char* name;
        bool bNewCode;
        bool bFailJoined;
        bool bFailSync;
        bool bSegmentOpen;   // an open write segment must move up for the record
    };
    const SCase cases[] = {
        {"rewrite, write fails", false, true, false, false},
        {"rewrite, sync fails", false, false, true, false},
        {"new record, write fails", true, true, false, false},
        {"new record, sync fails", true, false, true, false},
        {"segment moved, write fails", false, true, false, true},
        {"segment moved, sync fails", true, false, true, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto folder = FreshFolder();
        const auto path = folder / "failing.smp";
        ScopedWrapper wrapper(&WrapInFailing);
        SFailPlan plan;
        Hub hub;
        const WORD code = c.bNewCode ? 320 : 310;
        const Bytes segmentBytes = Payload(40000, 9);
        {
            auto file = OpenFile(hub, path);
            CRawPart old(&hub, 310, Payload(1000, 1));
            ASSERT_EQ(file->WriteSubset(old), 1);
            const LONG oldSize = file->GetRecordSize(code);
            CRawPart owner(&hub, 1);
            std::unique_ptr<CWriteSegment> segment;
            if (c.bSegmentOpen) {
                segment = file->CreateSegmentWithCode(2000, &owner);
                ASSERT_TRUE(segment->IsOK());
                ASSERT_TRUE(segment->Write(segmentBytes.data(), WORD(segmentBytes.size())).IsOK());
            }
            g_pFailPlan = &plan;
            plan.wCode = code;
            plan.bFailJoined = c.bFailJoined;
            plan.bFailSync = c.bFailSync;
            CPostWatch posts;
            const std::int64_t segmentStart = segment ? segment->GetDataStart() : 0;
            CRawPart failing(&hub, code, Payload(c.bSegmentOpen ? 120000 : 1200, 2));
            EXPECT_EQ(file->WriteSubset(failing), 0);
            if (segment) {
                EXPECT_NE(segment->GetDataStart(), segmentStart) << "the segment should have moved";
            }
            g_pFailPlan = nullptr;
            EXPECT_EQ(plan.nFailed, 1);
            EXPECT_GE(posts.Count(), 1u) << "the failure is posted";
            EXPECT_EQ(file->GetRecordSize(code), oldSize);
            // The moved segment is still to be committed; nothing else is.
            EXPECT_EQ(file->HasUncommittedChanges(), c.bSegmentOpen);
            // The next commit names what it names now, not the failed record.
            CRawPart other(&hub, 330, Payload(500, 3));
            ASSERT_EQ(file->WriteSubset(other), 1);
            EXPECT_EQ(file->GetRecordSize(code), oldSize);
            EXPECT_EQ(LostBytes(*file), 0);
            if (segment) {
                // More records beside the moved segment, then it closes.
                CRawPart more(&hub, 340, Payload(30000, 4));
                ASSERT_EQ(file->WriteSubset(more), 1);
                ASSERT_TRUE(segment->Write(segmentBytes.data(), 100).IsOK());
                segment.reset();
                EXPECT_FALSE(file->HasUncommittedChanges());
            }
        }
        auto reopened = OpenFile(hub, path, NSubsetFile::ACCESS_READ);
        ASSERT_TRUE(reopened->IsValid());
        EXPECT_FALSE(reopened->WasSalvaged());
        EXPECT_EQ(LostBytes(*reopened), 0);
        CRawPart back(&hub, 310);
        ASSERT_EQ(reopened->ReadSubset(back), 1);
        EXPECT_EQ(back.m_Payload, Payload(1000, 1));
        EXPECT_EQ(reopened->GetRecordSize(320), 0);
        CRawPart other(&hub, 330);
        ASSERT_EQ(reopened->ReadSubset(other), 1);
        EXPECT_EQ(other.m_Payload, Payload(500, 3));
        if (c.bSegmentOpen) {
            CRawPart more(&hub, 340);
            ASSERT_EQ(reopened->ReadSubset(more), 1);
            EXPECT_EQ(more.m_Payload, Payload(30000, 4));
            CRawPart reader(&hub, 1);
            auto segment = reopened->OpenReadSegment(&reader, 2000, false);
            ASSERT_TRUE(segment->IsOK());
            Bytes back(segmentBytes.size() + 100);
            std::size_t done = 0;
            while (done < back.size()) {
                WORD got = 0;
                segment->Read(back.data() + done, WORD(std::min<std::size_t>(back.size() - done, 65535)), &got);
                if (got == 0)
                    break;
                done += got;
            }
            ASSERT_EQ(done, back.size());
            EXPECT_TRUE(std::equal(segmentBytes.begin(), segmentBytes.end(), back.begin()));
            EXPECT_TRUE(std::equal(segmentBytes.begin(), segmentBytes.begin() + 100, back.begin() + 40000));
        }
    }
}

namespace {

// The killed writer: runs `ops` on the file at `path` and logs the start
// and the end of every operation, synced, so that the parent knows what was
// under way; writes a byte to `readyFd` once set up. In a child process it
// ends the process when done (exit code 0) or when an operation fails (3),
// leaving the file as it stands; else it answers whether every operation
// succeeded.
bool RunKilledWriter(const std::filesystem::path& path, const std::filesystem::path& log,
                     const std::vector<SOp>& ops, int readyFd, bool bChild)
{
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
    Hub hub;
    auto file = OpenFile(hub, path);
    CWorkloadRunner runner(hub, *file);
    // The parent's clock starts now, not while the process starts.
    (void)!::write(readyFd, "r", 1);
    bool ok = true;
    for (std::size_t i = 0; i < ops.size(); ++i) {
        const std::string start = "S " + std::to_string(i) + "\n";
        (void)!::write(fd, start.data(), start.size());
        ::fdatasync(fd);
        if (!runner.Run(ops[i])) {
            if (bChild)
                ::_exit(3);
            ok = false;
            break;
        }
        const std::string done = "D " + std::to_string(i) + "\n";
        (void)!::write(fd, done.data(), done.size());
        ::fdatasync(fd);
    }
    if (bChild)
        ::_exit(0);
    ::close(fd);
    return ok;
}

} // namespace

// A writer process killed with SIGKILL at random moments, again and again on
// the same file: after each kill the file opens and every record holds
// exactly its old or its new content. The rounds go on until 110 kills have
// landed inside an operation (a writer that finished its workload before
// the kill, or a kill between two operations, tests less).
TEST(ContainerCrashTest, KilledWriterLeavesOldOrNew)
{
    // In memory when the system offers it: the kills test the order of the
    // writes, not the speed of the disk's syncs.
    auto folder = FreshFolder();
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec)) {
        folder = std::filesystem::path("/dev/shm") / ("halden-crash-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder, ec);
        std::filesystem::create_directories(folder, ec);
    }
    struct SCleanup {
        std::filesystem::path folder;
        ~SCleanup()
        {
            std::error_code ignored;
            if (folder.string().rfind("/dev/shm/", 0) == 0)
                std::filesystem::remove_all(folder, ignored);
        }
    } cleanup{folder};
    const auto path = folder / "killed.smp";
    const auto log = folder / "log.txt";
    const auto warmPath = folder / "warm.smp";
    const auto warmLog = folder / "warm-log.txt";
    std::mt19937 rng(777u);
    SModel model;
    halden::test::CKillQuota quota(110, 600);
    // The kill comes a random moment below this after the writer's start; a
    // writer that finished its workload before it (a fast build, an idle
    // machine) brings the moments closer.
    unsigned maxDelayUs = 40000;
    for (int round = 0; quota.More() && !HasFailure(); ++round) {
        const std::vector<SOp> ops = MakeWorkload(model, 1000u + unsigned(round), 400);
        if (&__sanitizer_purge_allocator != nullptr)
            __sanitizer_purge_allocator();
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        // Before the first kill the writer runs once in this process, to its
        // end and on a file of its own, from the same call as in the
        // children: the sanitizer then holds the writer's allocation stacks
        // and its calls are bound, which every child would otherwise do
        // again, copying a page of this process each time.
        pid_t child = 0;
        for (int pass = round == 0 ? 0 : 1; pass < 2; ++pass) {
            const bool warm = pass == 0;
            child = warm ? 0 : ::fork();
            ASSERT_GE(child, 0);
            if (child != 0)
                break;
            if (!warm)
                ::close(ready[0]);
            const bool ok =
                RunKilledWriter(warm ? warmPath : path, warm ? warmLog : log, ops, warm ? -1 : ready[1], !warm);
            ASSERT_TRUE(ok) << "an operation failed in the writer's first run";
            std::filesystem::remove(warmPath, ec);
            std::filesystem::remove(warmLog, ec);
        }
        ::close(ready[1]);
        char byte = 0;
        (void)!::read(ready[0], &byte, 1);
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % maxDelayUs));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << "round " << round << ": an operation failed";
        if (WIFEXITED(status))
            maxDelayUs = std::max(500u, maxDelayUs / 3 * 2);

        long started = -1;
        long done = -1;
        std::ifstream in(log);
        std::string kind;
        long index = 0;
        while (in >> kind >> index)
            (kind == "S" ? started : done) = index;
        SModel before = model;
        for (long i = 0; i <= done; ++i)
            Apply(before, ops[std::size_t(i)]);
        SModel after = before;
        const SOp* pInFlight = nullptr;
        if (started > done) {
            pInFlight = &ops[std::size_t(started)];
            Apply(after, *pInFlight);
        }
        quota.Count(WIFSIGNALED(status) && pInFlight != nullptr);
        if (!std::filesystem::exists(path)) {
            // Killed while the file was being created: no name is taken,
            // and nothing had been committed.
            EXPECT_TRUE(before.records.empty() && before.segments.empty()) << "round " << round;
            continue;
        }
        const unsigned next = model.nNextVersion;
        model = CheckOldOrNew(path, before, after, pInFlight, "round " + std::to_string(round));
        model.nNextVersion = next;
    }
    EXPECT_TRUE(quota.Enough()) << quota.Report();
}
