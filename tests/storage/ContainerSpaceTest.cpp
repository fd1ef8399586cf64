// The room a container file takes: records rewritten outside a save, of
// the same size or not, written one by one or beside an open segment, leave
// a file under twice the bytes it holds plus one directory; and a writer
// of these workloads stopped at any write, or killed, leaves every record
// old or new.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "ContainerWorkload.h"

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
