// Container file against raw file I/O on the same bytes, in one run.
//
// Records of 1 KiB, 64 KiB, 1 MiB and 8 MiB are written into a container
// file (one record rewritten per iteration) and read back from it; the same
// bytes are written with write() and read with pread() into a plain file.
// An 8 MiB segment is written in 65,535-byte transfers and read back the
// same way, against raw write()/read() of 8 MiB in transfers of that size
// (the raw file for the reads is written in such transfers too).
// Every container write commits as the container does (directory and header,
// R4). Each write benchmark runs twice: with fsync=0 the commit's fsync calls
// are left out (a file double passes everything else to the real file) and
// the container is compared with plain pwrite()/write(); with fsync=1 the
// syncs are real and the raw side ends with one fsync() of its own. A 1 KiB
// record write with fsync=0 is the container's own cost; with fsync=1 it
// adds what the disk takes. A segment is also written through the
// container's stream buffer at its default size. "us_per_op" is the time of
// one record or segment. Every container benchmark prints "ratio_to_raw":
// the container's throughput as a fraction of the raw one (the goal for
// large records and segments is at least 0.5). The raw benchmarks run first
// and leave their time per byte for the ratio.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <istream>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/BinaryIO.h"
#include "storage/Hub.h"
#include "storage/Segment.h"
#include "storage/SegmentStreambuff.h"
#include "storage/SubsetFile.h"
#include "storage/SubsetFileIO.h"

#include "ContainerBench.h"

namespace fs = std::filesystem;

namespace {

constexpr WORD kRecordCode = 300;
constexpr WORD kSegmentCode = 2000;
constexpr std::size_t kSegmentBytes = 8u << 20;
constexpr std::size_t kTransfer = 65535;

// The real file without its fsync calls (fsync=0).
class CNoSyncIO : public CForwardingSubsetFileIO {
public:
    explicit CNoSyncIO(std::unique_ptr<CSubsetFileIO> real) : CForwardingSubsetFileIO(std::move(real)) {}
    bool Sync() override { return true; }
};

std::unique_ptr<CSubsetFileIO> WithoutSync(std::unique_ptr<CSubsetFileIO> io)
{
    return std::make_unique<CNoSyncIO>(std::move(io));
}

// Installs the file double for the benchmark's files when `sync` is 0.
struct SSyncMode {
    explicit SSyncMode(bool sync) { SetSubsetFileIOWrapper(sync ? nullptr : &WithoutSync); }
    ~SSyncMode() { SetSubsetFileIOWrapper(nullptr); }
};

const fs::path& BenchFolder()
{
    static const SBenchFolder folder;
    return folder.path;
}

std::unique_ptr<CSubsetFile> OpenContainer(Hub& hub, const fs::path& path, LONG access)
{
    SEventSourceKey key;
    key.name = CStr::FromUtf8(path.string());
    return std::make_unique<CSubsetFile>(&hub, CFileSpec(key.name), key, access);
}

// Seconds per byte of the raw runs, by name and size.
std::map<std::string, double>& RawSecondsPerByte()
{
    static std::map<std::string, double> table;
    return table;
}

std::string Key(const std::string& what, std::size_t bytes)
{
    return std::string(what) + ":" + std::to_string(bytes);
}

void Report(benchmark::State& state, std::string what, std::size_t bytes, double seconds, bool raw)
{
    const double perByte = seconds / static_cast<double>(state.iterations()) / static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
    state.counters["us_per_op"] = perByte * static_cast<double>(bytes) * 1e6;
    if (raw) {
        RawSecondsPerByte()[Key(what, bytes)] = perByte;
        return;
    }
    const auto it = RawSecondsPerByte().find(Key(what, bytes));
    if (it != RawSecondsPerByte().end() && perByte > 0)
        state.counters["ratio_to_raw"] = it->second / perByte;
}

template <class Body>
double Timed(Body body)
{
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// ---- records ---------------------------------------------------------------------

std::string WriteKey(const char* what, bool sync)
{
    return std::string(what) + (sync ? "-fsync" : "");
}

void BM_RawRecordWrite(benchmark::State& state)
{
    const auto bytes = static_cast<std::size_t>(state.range(0));
    const bool sync = state.range(1) != 0;
    const std::vector<unsigned char> data(bytes, 0xA5);
    const fs::path path = BenchFolder() / "raw-record.bin";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    double seconds = 0;
    for (auto _ : state) {
        seconds += Timed([&] {
            if (::pwrite(fd, data.data(), bytes, 0) != static_cast<ssize_t>(bytes))
                std::abort();
            if (sync && ::fsync(fd) != 0)
                std::abort();
        });
    }
    ::close(fd);
    Report(state, WriteKey("record-write", sync), bytes, seconds, true);
}

void BM_ContainerRecordWrite(benchmark::State& state)
{
    const auto bytes = static_cast<std::size_t>(state.range(0));
    const bool sync = state.range(1) != 0;
    const SSyncMode mode(sync);
    Hub hub;
    const fs::path path = BenchFolder() / ("record-" + std::to_string(bytes) + ".smp");
    std::error_code ec;
    fs::remove(path, ec);
    auto file = OpenContainer(hub, path, NSubsetFile::ACCESS_READ_WRITE);
    CBlockPart part(&hub, kRecordCode, std::vector<unsigned char>(bytes, 0xA5));
    if (!file->WriteSubset(part))
        std::abort();
    double seconds = 0;
    for (auto _ : state) {
        seconds += Timed([&] {
            if (!file->WriteSubset(part))
                std::abort();
        });
    }
    Report(state, WriteKey("record-write", sync), bytes, seconds, false);
}

void BM_RawRecordRead(benchmark::State& state)
{
    const auto bytes = static_cast<std::size_t>(state.range(0));
    const fs::path path = BenchFolder() / "raw-record.bin";
    {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
        const std::vector<unsigned char> data(bytes, 0xA5);
        if (::pwrite(fd, data.data(), bytes, 0) != static_cast<ssize_t>(bytes))
            std::abort();
        ::close(fd);
    }
    const int fd = ::open(path.c_str(), O_RDONLY);
    double seconds = 0;
    for (auto _ : state) {
        seconds += Timed([&] {
            std::vector<unsigned char> data(bytes);
            if (::pread(fd, data.data(), bytes, 0) != static_cast<ssize_t>(bytes))
                std::abort();
            benchmark::DoNotOptimize(data.data());
        });
    }
    ::close(fd);
    Report(state, "record-read", bytes, seconds, true);
}

void BM_ContainerRecordRead(benchmark::State& state)
{
    const auto bytes = static_cast<std::size_t>(state.range(0));
    Hub hub;
    const fs::path path = BenchFolder() / ("read-" + std::to_string(bytes) + ".smp");
    {
        std::error_code ec;
        fs::remove(path, ec);
        auto file = OpenContainer(hub, path, NSubsetFile::ACCESS_READ_WRITE);
        CBlockPart part(&hub, kRecordCode, std::vector<unsigned char>(bytes, 0xA5));
        if (!file->WriteSubset(part))
            std::abort();
    }
    auto file = OpenContainer(hub, path, NSubsetFile::ACCESS_READ);
    double seconds = 0;
    for (auto _ : state) {
        seconds += Timed([&] {
            CBlockPart part(&hub, kRecordCode);
            if (!file->ReadSubset(part) || part.GetByteCount() != bytes)
                std::abort();
            benchmark::DoNotOptimize(part);
        });
    }
    Report(state, "record-read", bytes, seconds, false);
}

// Raw first in each pair, so that its figure is there for the ratio.
#define HALDEN_RECORD_SIZES Arg(1 << 10)->Arg(64 << 10)->Arg(1 << 20)->Arg(8 << 20)->Unit(benchmark::kMicrosecond)
#define HALDEN_RECORD_WRITES                                                                                    \
    ArgsProduct({{1 << 10, 64 << 10, 1 << 20, 8 << 20}, {0, 1}})->ArgNames({"bytes", "fsync"})                \
        ->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_RawRecordWrite)->HALDEN_RECORD_WRITES;
BENCHMARK(BM_ContainerRecordWrite)->HALDEN_RECORD_WRITES;
BENCHMARK(BM_RawRecordRead)->HALDEN_RECORD_SIZES;
BENCHMARK(BM_ContainerRecordRead)->HALDEN_RECORD_SIZES;

// ---- segments --------------------------------------------------------------------

void BM_RawSegmentWrite(benchmark::State& state)
{
    const bool sync = state.range(0) != 0;
    const std::vector<unsigned char> data(kTransfer, 0x5A);
    const fs::path path = BenchFolder() / "raw-segment.bin";
    double seconds = 0;
    for (auto _ : state) {
        // A new, empty file each time, as the container's segment goes into
        // a new file; making it is not timed on either side.
        state.PauseTiming();
        std::error_code ec;
        fs::remove(path, ec);
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
        state.ResumeTiming();
        seconds += Timed([&] {
            for (std::size_t done = 0; done < kSegmentBytes; done += kTransfer) {
                const std::size_t n = std::min(kTransfer, kSegmentBytes - done);
                if (::write(fd, data.data(), n) != static_cast<ssize_t>(n))
                    std::abort();
            }
            if (sync && ::fsync(fd) != 0)
                std::abort();
        });
        state.PauseTiming();
        ::close(fd);
        state.ResumeTiming();
    }
    Report(state, WriteKey("segment-write", sync), kSegmentBytes, seconds, true);
}
BENCHMARK(BM_RawSegmentWrite)->ArgName("fsync")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// range(0): fsync; range(1): through the stream buffer at its default size.
void BM_ContainerSegmentWrite(benchmark::State& state)
{
    const bool sync = state.range(0) != 0;
    const bool streamed = state.range(1) != 0;
    const SSyncMode mode(sync);
    Hub hub;
    const fs::path path = BenchFolder() / "segment.smp";
    const std::vector<unsigned char> data(kTransfer, 0x5A);
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::error_code ec;
        fs::remove(path, ec);
        auto file = OpenContainer(hub, path, NSubsetFile::ACCESS_READ_WRITE);
        CBlockPart owner(&hub, 500);
        if (hub.SendRequest(&owner, 0, CStr::FromUtf8(path.string()), Hub::ACCESS_WRITE).IsEmpty())
            std::abort();
        // The file is made on the disk untimed, as the raw side's is.
        if (!file->Commit())
            std::abort();
        state.ResumeTiming();
        seconds += Timed([&] {
            auto segment = file->CreateSegmentWithCode(kSegmentCode, &owner);
            if (streamed) {
                CSeqSegmentStreambuff buffer(*segment);
                std::ostream os(&buffer);
                for (std::size_t done = 0; done < kSegmentBytes; done += kTransfer) {
                    const auto n = std::min(kTransfer, kSegmentBytes - done);
                    os.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(n));
                }
                if (!os.flush())
                    std::abort();
            } else {
                for (std::size_t done = 0; done < kSegmentBytes && segment->IsOK(); done += kTransfer) {
                    const auto n = static_cast<WORD>(std::min(kTransfer, kSegmentBytes - done));
                    if (!segment->Write(data.data(), n).IsOK())
                        std::abort();
                }
            }
            if (!segment->IsOK())
                std::abort();
            segment->Close();
        });
        state.PauseTiming();
        file.reset();
        state.ResumeTiming();
    }
    Report(state, WriteKey("segment-write", sync), kSegmentBytes, seconds, false);
}
BENCHMARK(BM_ContainerSegmentWrite)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"fsync", "stream"})
    ->Unit(benchmark::kMillisecond);

void BM_RawSegmentRead(benchmark::State& state)
{
    const fs::path path = BenchFolder() / "raw-segment-read.bin";
    {
        // Written in transfers, as the container's segment is: the page
        // cache keeps a file written in one 8 MiB call in larger pieces,
        // which read back half as fast again, and that would be measured
        // instead of the container.
        const std::vector<unsigned char> data(kTransfer, 0x5A);
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
        for (std::size_t done = 0; done < kSegmentBytes; done += kTransfer) {
            const std::size_t n = std::min(kTransfer, kSegmentBytes - done);
            if (::write(fd, data.data(), n) != static_cast<ssize_t>(n))
                std::abort();
        }
        ::close(fd);
    }
    std::vector<unsigned char> buffer(kTransfer);
    double seconds = 0;
    for (auto _ : state) {
        seconds += Timed([&] {
            const int fd = ::open(path.c_str(), O_RDONLY);
            std::size_t done = 0;
            for (ssize_t got = 1; got > 0; done += static_cast<std::size_t>(got))
                got = ::read(fd, buffer.data(), kTransfer);
            ::close(fd);
            if (done < kSegmentBytes)
                std::abort();
        });
    }
    Report(state, "segment-read", kSegmentBytes, seconds, true);
}
BENCHMARK(BM_RawSegmentRead)->Unit(benchmark::kMillisecond);

// range(0): through the stream buffer at its default size. range(1): the
// reader holds the file's write hold, as the program does for a sample it
// has open for editing; without it every transfer also reads the header and
// the commit counter, so that another program's commit never hands the
// reader bytes of a moved or deleted segment.
void BM_ContainerSegmentRead(benchmark::State& state)
{
    const bool streamed = state.range(0) != 0;
    const bool held = state.range(1) != 0;
    Hub hub;
    const fs::path path = BenchFolder() / "segment-read.smp";
    CBlockPart owner(&hub, 500);
    {
        std::error_code ec;
        fs::remove(path, ec);
        auto file = OpenContainer(hub, path, NSubsetFile::ACCESS_READ_WRITE);
        if (hub.SendRequest(&owner, 0, CStr::FromUtf8(path.string()), Hub::ACCESS_WRITE).IsEmpty()) {
            std::fprintf(stderr, "segment owner refused\n");
            std::abort();
        }
        const std::vector<unsigned char> data(kTransfer, 0x5A);
        auto segment = file->CreateSegmentWithCode(kSegmentCode, &owner);
        for (std::size_t done = 0; done < kSegmentBytes; done += kTransfer) {
            const auto n = static_cast<WORD>(std::min(kTransfer, kSegmentBytes - done));
            if (!segment->Write(data.data(), n).IsOK()) {
                std::fprintf(stderr, "segment write failed: %d\n", segment->GetErrorCode());
                std::abort();
            }
        }
        segment->Close();
    }
    auto file = OpenContainer(hub, path, held ? NSubsetFile::ACCESS_READ_WRITE : NSubsetFile::ACCESS_READ);
    if (held && !file->TakeWriteHold())
        std::abort();
    std::vector<unsigned char> buffer(kTransfer);
    double seconds = 0;
    for (auto _ : state) {
        seconds += Timed([&] {
            auto segment = file->OpenReadSegment(&owner, kSegmentCode, false);
            std::size_t done = 0;
            if (streamed) {
                CSeqSegmentStreambuff stream(*segment);
                std::istream is(&stream);
                while (is.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(kTransfer)))
                    done += kTransfer;
                done += static_cast<std::size_t>(is.gcount());
            } else {
                WORD got = 1;
                while (got > 0 && segment->IsOK()) {
                    got = 0;
                    segment->Read(buffer.data(), static_cast<WORD>(kTransfer), &got);
                    done += got;
                }
            }
            segment->Close();
            if (done < kSegmentBytes) {
                std::fprintf(stderr, "segment read %zu of %zu bytes\n", done, kSegmentBytes);
                std::abort();
            }
        });
    }
    Report(state, "segment-read", kSegmentBytes, seconds, false);
}
BENCHMARK(BM_ContainerSegmentRead)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"stream", "hold"})
    ->Unit(benchmark::kMillisecond);

} // namespace
