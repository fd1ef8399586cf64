// Reads of a settings file: the program reads some 250 keys at every start
// and close, each through the private-profile functions. A file is parsed
// once and kept while it does not change; these measure a read from the
// kept file, the parse of a changed file, and a write followed by a read,
// for an ordinary file and a large (1 MiB) one.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/PrivateProfile.h"
#include "platform/TextConv.h"

namespace {

// A settings file of about the given size: two sections of the program's
// usual keys, then filler sections as other programs' keys would be.
std::u16string MakeSettingsFile(std::int64_t bytes)
{
    char folder[] = "/tmp/halden-bench-XXXXXX";
    const char* made = mkdtemp(folder);
    const std::string path = std::string(made ? made : "/tmp") + "/halden.INI";
    std::string text = "[public]\nLogSize=200\n\n[private]\nCommTimeout=10\nMainWinPos=1 0 1 -1 -1 -1 -1 100 100 900 700\n";
    for (int i = 0; i < 200; ++i)
        text += "Key" + std::to_string(i) + "=value of key " + std::to_string(i) + "\n";
    for (int s = 0; static_cast<std::int64_t>(text.size()) < bytes; ++s) {
        text += "[Other" + std::to_string(s) + "]\n";
        for (int i = 0; i < 40; ++i)
            text += "Entry" + std::to_string(i) + "=some stored text of another program " + std::to_string(i) + "\n";
    }
    std::ofstream(path, std::ios::binary) << text;
    return platform::Utf8ToUtf16(path);
}

// Marks the file changed (a new modification time), as another program's
// write would.
void Touch(const std::u16string& file)
{
    static long n = 0;
    const timespec times[2] = {{0, UTIME_OMIT}, {1000000 + ++n, 0}};
    utimensat(AT_FDCWD, platform::Utf16ToUtf8(file).c_str(), times, 0);
}

void BM_ReadKeyOfAnUnchangedFile(benchmark::State& state)
{
    const std::u16string file = MakeSettingsFile(state.range(0));
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::ReadProfileInt(file, u"private", u"CommTimeout", 0));
        benchmark::DoNotOptimize(platform::ReadProfileString(file, u"private", u"Key" + platform::Utf8ToUtf16(std::to_string(i++ % 200))));
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

void BM_ReadKeyOfAChangedFile(benchmark::State& state)
{
    const std::u16string file = MakeSettingsFile(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Touch(file);
        state.ResumeTiming();
        benchmark::DoNotOptimize(platform::ReadProfileInt(file, u"private", u"CommTimeout", 0));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_WriteThenReadKey(benchmark::State& state)
{
    const std::u16string file = MakeSettingsFile(state.range(0));
    int i = 0;
    for (auto _ : state) {
        platform::WriteProfileString(file, u"private", u"UserType", platform::Utf8ToUtf16(std::to_string(i++ % 2)));
        benchmark::DoNotOptimize(platform::ReadProfileInt(file, u"private", u"UserType", 0));
    }
}

// The reads of a start: 250 keys of a file that does not change meanwhile.
void BM_ReadsOfAStart(benchmark::State& state)
{
    const std::u16string file = MakeSettingsFile(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Touch(file);
        state.ResumeTiming();
        for (int i = 0; i < 250; ++i)
            benchmark::DoNotOptimize(platform::ReadProfileString(file, u"private", u"Key" + platform::Utf8ToUtf16(std::to_string(i % 200))));
    }
}

constexpr std::int64_t kOrdinary = 4 << 10;
constexpr std::int64_t kLarge = 1 << 20;

BENCHMARK(BM_ReadKeyOfAnUnchangedFile)->Arg(kOrdinary)->Arg(kLarge);
BENCHMARK(BM_ReadKeyOfAChangedFile)->Arg(kOrdinary)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteThenReadKey)->Arg(kOrdinary)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadsOfAStart)->Arg(kOrdinary)->Arg(kLarge)->Unit(benchmark::kMillisecond);

} // namespace
