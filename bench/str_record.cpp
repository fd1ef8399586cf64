// Writing and reading CStr records of a few lengths: every stored text of the
// program goes through these two operations.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "core/Str.h"

namespace {

CStr MakeText(std::int64_t length) {
    std::u16string text;
    text.reserve(static_cast<std::size_t>(length));
    for (std::int64_t i = 0; i < length; ++i) {
        // The letters cycle from a to z, so a length of 28 ends in "ab" and a length of 0 gives an
        // empty text.
        text.push_back(static_cast<char16_t>(u'a' + i % 26));
    }
    return CStr(std::move(text));
}

void BM_WriteStrRecord(benchmark::State& state) {
    const CStr text = MakeText(state.range(0));
    for (auto _ : state) {
        // A new stream for each pass keeps the output from growing with the iteration count; its
        // construction is part of the measured time.
        std::ostringstream os(std::ios::out | std::ios::binary);
        text.WriteBinary(os);
        benchmark::DoNotOptimize(os.tellp());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.GetStreamSize()));
}

void BM_ReadStrRecord(benchmark::State& state) {
    const CStr text = MakeText(state.range(0));
    std::ostringstream os(std::ios::out | std::ios::binary);
    text.WriteBinary(os);
    // The record is made once, before the timed loop, so only reading is measured.
    const std::string record = os.str();
    CStr back;
    for (auto _ : state) {
        // Each pass needs a stream positioned at the record's start; copying the record into it is
        // timed too.
        std::istringstream is(record, std::ios::in | std::ios::binary);
        back.ReadBinary(is);
        benchmark::DoNotOptimize(back.GetLength());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(record.size()));
}

} // namespace

// Length 0 shows the fixed cost of a record without characters.
BENCHMARK(BM_WriteStrRecord)->Arg(0)->Arg(8)->Arg(64)->Arg(1024)->Arg(65536);
BENCHMARK(BM_ReadStrRecord)->Arg(0)->Arg(8)->Arg(64)->Arg(1024)->Arg(65536);
