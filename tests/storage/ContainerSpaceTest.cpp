// The room a container file takes: records rewritten outside a save, of
// the same size or not, written one by one or beside an open segment, leave
// a file under twice the bytes it holds plus one directory; and a writer
// of these workloads stopped at any write, or killed, leaves every record
// old or new.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "ContainerWorkload.h"
#include "support/KillRounds.h"
#include "support/StopPictures.h"

using namespace halden::test;
using namespace halden::test::container;

namespace {

constexpr std::int64_t kLabel = CRecordLabel::kSize;

struct SWorkload {
    const char* name;
    std::vector<SOp> ops;
};

SOp RecordWrite(WORD code, std::size_t size, unsigned& version)
{
    SOp op;
    op.eKind = SOp::WRITE;
    op.writes.push_back({code, SRecordState{size, version++}});
    return op;
}

// A save of `count` records from code 300 on, sizes from `size(i)`.
template <class Size>
SOp Save(int count, Size size, unsigned& version)
{
    SOp op;
    op.eKind = SOp::GROUP;
    for (int i = 0; i < count; ++i)
        op.writes.push_back({WORD(300 + i), SRecordState{size(i), version++}});
    return op;
}

std::vector<SWorkload> Workloads()
{
    std::vector<SWorkload> workloads;
    std::mt19937 rng(4711u);
    const auto between = [&rng](std::size_t low, std::size_t high) { return low + rng() % (high - low + 1); };
    unsigned version = 1;
    {
        // A save of 24 records of 2,000 bytes, then 60 of them rewritten
        // one at a time with their own sizes.
        SWorkload w{"60 same-size rewrites of small records", {}};
        w.ops.push_back(Save(24, [](int) { return std::size_t(2000); }, version));
        for (int i = 0; i < 60; ++i)
            w.ops.push_back(RecordWrite(WORD(300 + (i * 7) % 24), 2000, version));
        workloads.push_back(std::move(w));
    }
    {
        // The same with every size drawn anew between 100 and 12,000 bytes.
        SWorkload w{"60 rewrites of mixed sizes", {}};
        w.ops.push_back(Save(24, [&](int) { return between(100, 12000); }, version));
        for (int i = 0; i < 60; ++i)
            w.ops.push_back(RecordWrite(WORD(300 + rng() % 24), between(100, 12000), version));
        workloads.push_back(std::move(w));
    }
    {
        SWorkload w{"25 small records written one by one", {}};
        for (int i = 0; i < 25; ++i)
            w.ops.push_back(RecordWrite(WORD(300 + i), 2400, version));
        workloads.push_back(std::move(w));
    }
    {
        // A long analysis: a stream of collected data with the status, the
        // data and a log rewritten beside it as they change, then a few
        // more rewrites once the stream has closed.
        SWorkload w{"a streamed segment with records written beside it", {}};
        w.ops.push_back(Save(6, [&](int) { return between(500, 3000); }, version));
        SOp open;
        open.eKind = SOp::SEG_OPEN;
        open.wCode = CDirectoryData::kDefaultSegmentThreshold;
        open.nSeed = version++;
        w.ops.push_back(open);
        for (int i = 0; i < 40; ++i) {
            SOp piece;
            piece.eKind = SOp::SEG_WRITE;
            piece.wCode = open.wCode;
            piece.nBytes = between(1000, 4000);
            w.ops.push_back(piece);
            w.ops.push_back(RecordWrite(WORD(300 + rng() % 6), between(500, 3000 + std::size_t(i) * 100), version));
        }
        SOp close;
        close.eKind = SOp::SEG_CLOSE;
        close.wCode = open.wCode;
        w.ops.push_back(close);
        for (int i = 0; i < 10; ++i)
            w.ops.push_back(RecordWrite(WORD(300 + rng() % 6), between(500, 3000), version));
        workloads.push_back(std::move(w));
    }
    {
        // Most records deleted from the front, one commit each: once more
        // than a third of the file is free it compacts itself. Then some
        // rewrites and a save.
        SWorkload w{"records deleted from the front, then a save", {}};
        w.ops.push_back(Save(16, [](int) { return std::size_t(12000); }, version));
        for (int i = 0; i < 11; ++i) {
            SOp op;
            op.eKind = SOp::DELETE;
            op.wCode = WORD(300 + i);
            w.ops.push_back(op);
        }
        for (int i = 0; i < 8; ++i)
            w.ops.push_back(RecordWrite(WORD(311 + rng() % 5), between(100, 12000), version));
        SOp save;
        save.eKind = SOp::GROUP;
        for (int i = 0; i < 3; ++i)
            save.writes.push_back({WORD(311 + i), SRecordState{between(100, 12000), version++}});
        w.ops.push_back(save);
        workloads.push_back(std::move(w));
    }
    return workloads;
}

// The bytes a file uses: the directory, every record and segment, and
// their labels.
std::int64_t LiveBytes(const CSubsetFile& file)
{
    const CDirectoryData& data = file.GetDirectory()->GetData();
    std::int64_t live = kLabel + file.GetHeader().GetDirectorySize();
    for (WORD i = 0; i < data.GetCount(); ++i) {
        const SDirectoryEntry& e = data.GetAt(i);
        live += e.nSize + (e.wCode >= file.GetSegmentThreshold() ? 0 : kLabel);
    }
    return live;
}

// Runs the workload on a new file at `path`; the model of what it holds.
SModel RunWorkload(const std::filesystem::path& path, const std::vector<SOp>& ops)
{
    Hub hub;
    auto file = OpenFile(hub, path);
    CWorkloadRunner runner(hub, *file);
    SModel model;
    for (std::size_t i = 0; i < ops.size(); ++i) {
        EXPECT_TRUE(runner.Run(ops[i])) << "op " << i;
        Apply(model, ops[i]);
    }
    return model;
}

} // namespace

// Each workload on a file of its own; after a reopen the file is under
// twice its live bytes plus one directory, and every record is intact.
TEST(ContainerSpaceTest, WorkloadsStayUnderTwiceTheLiveBytes)
{
    const auto folder = FreshFolder();
    for (const SWorkload& workload : Workloads()) {
        SCOPED_TRACE(workload.name);
        const auto path = folder / "space.smp";
        std::error_code ec;
        std::filesystem::remove(path, ec);
        const SModel model = RunWorkload(path, workload.ops);
        Hub hub;
        auto file = OpenFile(hub, path, NSubsetFile::ACCESS_READ);
        ASSERT_TRUE(file->IsValid());
        EXPECT_FALSE(file->WasSalvaged());
        const std::int64_t live = LiveBytes(*file);
        const std::int64_t directory = kLabel + file->GetHeader().GetDirectorySize();
        const auto size = std::int64_t(std::filesystem::file_size(path));
        std::printf("%-52s file %7lld  live %7lld  file/live %.2f\n", workload.name, static_cast<long long>(size),
                    static_cast<long long>(live), double(size) / double(live));
        EXPECT_LT(size, 2 * live + directory) << "live " << live;
        file.reset();
        CheckOldOrNew(path, model, model, nullptr, workload.name);
    }
}

// Each workload stopped at every write call (right after it, and with it
// cut at a page boundary): the file opens with every record old or new.
TEST(ContainerSpaceTest, EveryStopPointOfTheWorkloadsLeavesOldOrNew)
{
    const auto folder = FreshFolder();
    const auto picture = folder / "picture.smp";
    for (const SWorkload& workload : Workloads()) {
        SCOPED_TRACE(workload.name);
        const auto path = folder / "stopped.smp";
        std::error_code ec;
        std::filesystem::remove(path, ec);
        SModel before;
        SModel after;
        const SOp* pInFlight = nullptr;
        std::size_t nOp = 0;
        bool bActive = false;   // the file exists under its name
        long pictures = 0;
        SModel model;
        {
            CStopPictures stops([&](const std::string& bytes, const std::string& where) {
                if (!bActive)
                    return;
                std::ofstream(picture, std::ios::binary | std::ios::trunc)
                    .write(bytes.data(), std::streamsize(bytes.size()));
                CheckOldOrNew(picture, before, after, pInFlight, "op " + std::to_string(nOp) + ", " + where);
                ++pictures;
            });
            Hub hub;
            auto file = OpenFile(hub, path);
            CWorkloadRunner runner(hub, *file);
            for (std::size_t i = 0; i < workload.ops.size() && !HasFailure(); ++i) {
                nOp = i;
                before = model;
                Apply(model, workload.ops[i]);
                after = model;
                pInFlight = &workload.ops[i];
                ASSERT_TRUE(runner.Run(workload.ops[i])) << "op " << i;
                bActive = true;
            }
            // The file closes: the labels of the regions still free are written.
            before = after = model;
            pInFlight = nullptr;
        }
        EXPECT_GT(pictures, long(workload.ops.size()));
        CheckOldOrNew(path, model, model, nullptr, "closed");
    }
}

// A writer of the workloads killed at random moments: the file it leaves
// opens with every record old or new.
TEST(ContainerSpaceTest, KilledWriterOfTheWorkloadsLeavesOldOrNew)
{
    const CCrashFolder folder("space");
    const std::vector<SWorkload> workloads = Workloads();
    std::mt19937 rng(20261215u);
    // 60 rounds, and more until 20 kills came before the writer's last
    // operation ended.
    CKillQuota quota(20, 240, 60);
    for (int round = 0; quota.More() && !HasFailure(); ++round) {
        const SWorkload& workload = workloads[std::size_t(round) % workloads.size()];
        const std::vector<SOp>& ops = workload.ops;
        const auto path = folder.Path() / "killed.smp";
        const auto scratch = folder.Path() / "warm.smp";
        std::error_code ec;
        std::filesystem::remove(path, ec);
        const SKillRound killed = KillWriterAtRandom(
            0, rng, unsigned(ops.size()), 400,
            [&](int doneFd, int readyFd) {
                const bool bWarmUp = doneFd < 0;
                Hub hub;
                auto file = OpenFile(hub, bWarmUp ? scratch : path);
                CWorkloadRunner runner(hub, *file);
                if (!bWarmUp)
                    (void)!::write(readyFd, "r", 1);
                for (std::size_t i = 0; i < ops.size(); ++i) {
                    if (!runner.Run(ops[i])) {
                        if (!bWarmUp)
                            ::_exit(3);
                        break;
                    }
                    if (!bWarmUp)
                        SendLine(doneFd, std::to_string(i));
                }
                file.reset();
                std::filesystem::remove(scratch, ec);
                // Done before the kill: it waits for it.
                while (!bWarmUp)
                    ::pause();
            },
            round == 0);
        ASSERT_TRUE(killed.bStarted);
        ASSERT_NE(killed.nExitCode, 3) << "round " << round << ": an operation failed";
        ASSERT_TRUE(killed.bKilled) << "round " << round;
        SModel before;
        for (long i = 0; i <= killed.nLastDone; ++i)
            Apply(before, ops[std::size_t(i)]);
        SModel after = before;
        const SOp* pInFlight = nullptr;
        if (std::size_t(killed.nLastDone + 1) < ops.size()) {
            pInFlight = &ops[std::size_t(killed.nLastDone + 1)];
            Apply(after, *pInFlight);
        }
        quota.Count(pInFlight != nullptr);
        if (!std::filesystem::exists(path)) {
            // Killed while the file was being created: nothing was committed.
            EXPECT_TRUE(before.records.empty() && before.segments.empty()) << "round " << round;
            continue;
        }
        CheckOldOrNew(path, before, after, pInFlight, std::string(workload.name) + ", round " + std::to_string(round));
    }
    EXPECT_TRUE(quota.Enough()) << quota.Report();
}

// A long run of rewrites, small records and large ones at random, as a
// sample rewritten through a long analysis: after every write the file is
// under twice its live bytes plus one directory.
TEST(ContainerSpaceTest, ALongRunOfRewritesStaysUnderTwiceTheLiveBytes)
{
    const CCrashFolder folder("long");
    const auto path = folder.Path() / "long.smp";
    std::mt19937 rng(1u);
    Hub hub;
    auto file = OpenFile(hub, path);
    std::map<WORD, unsigned> seeds;
    std::map<WORD, std::size_t> sizes;
    double worst = 0;
    for (unsigned i = 1; i <= 800 && !HasFailure(); ++i) {
        const WORD code = WORD(300 + rng() % 30);
        const std::size_t size = rng() % 4 == 0 ? 20000 + rng() % 40000 : 100 + rng() % 6000;
        CRawPart part(&hub, code, Payload(size, i));
        ASSERT_EQ(file->WriteSubset(part), 1);
        seeds[code] = i;
        sizes[code] = size;
        const std::int64_t live = LiveBytes(*file);
        const std::int64_t directory = kLabel + file->GetHeader().GetDirectorySize();
        const auto length = std::int64_t(std::filesystem::file_size(path));
        EXPECT_LT(length, 2 * live + directory) << "write " << i;
        worst = std::max(worst, double(length) / double(live));
    }
    std::printf("800 rewrites: the file at most %.2f times its live bytes\n", worst);
    file.reset();
    auto reopened = OpenFile(hub, path, NSubsetFile::ACCESS_READ);
    ASSERT_TRUE(reopened->IsValid());
    EXPECT_FALSE(reopened->WasSalvaged());
    for (const auto& [code, seed] : seeds) {
        CRawPart back(&hub, code);
        ASSERT_EQ(reopened->ReadSubset(back), 1);
        EXPECT_TRUE(IsPayload(back.m_Payload, sizes[code], seed)) << code;
    }
}

// A file that more than a third of its bytes left free compacts itself
// with the commit that freed them: the records at its top move down, and
// the file ends where they do. A save compacts a file with more than an
// eighth free; an ordinary commit leaves it.
TEST(ContainerSpaceTest, FreeSpacePastAShareOfTheFileIsCompactedAway)
{
    const auto folder = FreshFolder();
    struct SCase {
        const char* name;
        int nRecords;
        int nDeleted;
        bool bSave;          // a save follows the deletions
        bool bCompacts;      // a compaction follows the last commit
    };
    const SCase cases[] = {
        {"a third of the file deleted", 16, 6, false, true},
        {"a fifth deleted, no save", 40, 8, false, false},
        {"a fifth deleted, then a save", 40, 8, true, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = folder / "compact.smp";
        std::error_code ec;
        std::filesystem::remove(path, ec);
        Hub hub;
        auto file = OpenFile(hub, path);
        {
            CSubsetFile::CCommitGroup save(file.get());
            for (int i = 0; i < c.nRecords; ++i) {
                CRawPart part(&hub, WORD(300 + i), Payload(11995, unsigned(i)));
                ASSERT_EQ(file->WriteSubset(part), 1);
            }
        }
        const auto full = std::int64_t(std::filesystem::file_size(path));
        unsigned commits = file->GetCommitCount();
        // Deleted from the front, a commit each; the last one may compact.
        for (int i = 0; i < c.nDeleted; ++i) {
            commits = file->GetCommitCount();
            file->DeleteRecord(WORD(300 + i));
            ASSERT_TRUE(file->Commit());
        }
        if (c.bSave) {
            commits = file->GetCommitCount();
            CSubsetFile::CCommitGroup save(file.get());
            CRawPart part(&hub, WORD(300 + c.nRecords - 1), Payload(11995, 999));
            ASSERT_EQ(file->WriteSubset(part), 1);
            ASSERT_TRUE(save.Commit());
        }
        EXPECT_EQ(file->GetCommitCount() - commits, c.bCompacts ? 2u : 1u);
        const std::int64_t live = LiveBytes(*file);
        const std::int64_t directory = kLabel + file->GetHeader().GetDirectorySize();
        const std::int64_t freed = std::int64_t(c.nDeleted) * (12000 + kLabel);
        // Closed: the room kept for the next commit's writes is cut off too.
        file.reset();
        const auto length = std::int64_t(std::filesystem::file_size(path));
        if (c.bCompacts) {
            EXPECT_LT(length, live + 2 * directory) << "full " << full;
        } else {
            EXPECT_GE(length, full - 2 * (12000 + kLabel));
            EXPECT_GE(length - live, freed - 2 * (12000 + kLabel));
        }
        auto reopened = OpenFile(hub, path, NSubsetFile::ACCESS_READ);
        ASSERT_TRUE(reopened->IsValid());
        EXPECT_FALSE(reopened->WasSalvaged());
        for (int i = c.nDeleted; i < c.nRecords; ++i) {
            CRawPart back(&hub, WORD(300 + i));
            ASSERT_EQ(reopened->ReadSubset(back), 1);
            const unsigned seed = c.bSave && i == c.nRecords - 1 ? 999u : unsigned(i);
            EXPECT_EQ(back.m_Payload, Payload(11995, seed)) << i;
        }
    }
}

// A file as writers before this one left it: its free list names a region
// at its end (the place of the directory before the last one, say). This
// writer opens it as it is, reuses or cuts that region, and every reader
// finds every record.
TEST(ContainerSpaceTest, AnOlderFileWithAFreeEndIsWrittenOn)
{
    const auto folder = FreshFolder();
    const auto path = folder / "older.smp";
    Hub hub;
    {
        auto file = OpenFile(hub, path);
        CSubsetFile::CCommitGroup save(file.get());
        for (int i = 0; i < 6; ++i) {
            CRawPart part(&hub, WORD(300 + i), Payload(3000, unsigned(i)));
            ASSERT_EQ(file->WriteSubset(part), 1);
        }
        file->SetAttribute(FATTR_DESCRIPTION, u"older");
        file->WriteAttributes();
    }
    // 40,000 bytes more at the end, listed as the free list's last region.
    Bytes bytes = ReadFileBytes(path);
    const auto oldLength = std::int32_t(bytes.size());
    constexpr std::int32_t kTail = 40000;
    const std::size_t list = std::size_t(ReadI32At(bytes, 24)) + kLabel + 1 + 2 + 14100;
    const unsigned count = ReadU16At(bytes, list + 3);
    ASSERT_LT(count, ReadU16At(bytes, list + 1));
    const std::size_t high = list + 5 + 8 * (count - 1);
    const auto put = [&bytes](std::size_t at, std::int32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + std::size_t(i)] = static_cast<unsigned char>((std::uint32_t(value) >> (8 * i)) & 0xFF);
    };
    put(high, oldLength);
    put(high + 4, kTail);
    put(high + 8, 0x7FFFFFFF);
    put(high + 12, 0);
    bytes[list + 3] = static_cast<unsigned char>(count + 1);
    bytes.resize(bytes.size() + kTail, 0xEE);
    WriteFileBytes(path, bytes);

    std::map<WORD, Bytes> expected;
    for (int i = 0; i < 6; ++i)
        expected[WORD(300 + i)] = Payload(3000, unsigned(i));
    {
        auto file = OpenFile(hub, path);
        ASSERT_TRUE(file->IsValid());
        EXPECT_FALSE(file->WasSalvaged());
        for (unsigned i = 0; i < 12; ++i) {
            const WORD code = WORD(300 + i % 6);
            expected[code] = Payload(1000 + 700 * (i % 4), 100 + i);
            CRawPart part(&hub, code, expected[code]);
            ASSERT_EQ(file->WriteSubset(part), 1);
        }
    }
    EXPECT_LT(std::int64_t(std::filesystem::file_size(path)), std::int64_t(oldLength));
    auto reopened = OpenFile(hub, path, NSubsetFile::ACCESS_READ);
    ASSERT_TRUE(reopened->IsValid());
    EXPECT_FALSE(reopened->WasSalvaged());
    for (const auto& [code, payload] : expected) {
        CRawPart back(&hub, code);
        ASSERT_EQ(reopened->ReadSubset(back), 1) << code;
        EXPECT_EQ(back.m_Payload, payload) << code;
    }
    std::ifstream stream(path, std::ios::binary);
    const CSubsetFileAttributeReader attributes(stream);
    ASSERT_TRUE(attributes.IsValid());
    EXPECT_EQ(attributes.GetText(FATTR_DESCRIPTION), CStr(u"older"));
}
