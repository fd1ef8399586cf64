// The live views of a service test's data report rebuild their items from
// the record table at every recorded-data packet, so each rebuild must stay
// well under 100 ms with a long recording: 100,000 records of 11 channels.
//   TableRefresh     the default table (elapsed time and seven channels)
//                    over the last 2,000 records;
//   HistogramRefill  the default histogram (128 bins) over every record.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/model/ReportTypeData.h"
#include "scriptreports/ScrRptHistogram.h"
#include "scriptreports/ScrRptTable.h"
#include "servicetest/ScrCollTableReader.h"
#include "scripts/ScrInstrumentKind.h"
#include "scripts/ScrRecordData.h"
#include "servicetest/ScrCollectedData.h"

namespace {

// Times refilling a report table and a histogram from one long synthetic recording. SRecording
// encodes the records as 100 binary packets and feeds them to the collected data in order;
// Recording() builds it once and both benchmarks share it. Each benchmark prepares its columns, or
// its axes and curves, before the loop, and a pass then makes a new reader over the record table
// and refills them.
constexpr unsigned kRecords = 100000;
constexpr unsigned kChannels = 11;
// Must divide kRecords, or the remainder is never sent, and must fit the packet's 16-bit count.
constexpr unsigned kPerPacket = 1000;

// Appends the low 16 bits, low byte first: 0x1234 becomes 34 12.
void PutU16(std::string& s, unsigned v)
{
    s.push_back(char(v & 0xFF));
    s.push_back(char((v >> 8) & 0xFF));
}

void PutU32(std::string& s, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s.push_back(char((v >> (8 * i)) & 0xFF));
}

struct SRecording {
    SRecording() : data(nullptr), registry(0)
    {
        WORD nCount = 0;
        const SScrChannelInfo* pTable = GetHaldenChannelTable(nCount);
        GetScriptInstrumentKind(0).SetChannels(nCount, pTable);
        pSet = registry.Create(CStr(u"Bench"));
        pSet->SetChannelCount(kChannels);
        for (WORD i = 0; i < kChannels; ++i)
            pSet->SetChannel(i, i);
        for (unsigned segment = 0; segment < kRecords / kPerPacket; ++segment) {
            std::string packet;
            // Six 16-bit words come before the records; the second is the channel count, the
            // fourth the segment number and the fifth the record count. With 48 bytes a record, a
            // packet has 12 + 48,000 bytes.
            PutU16(packet, 0);
            PutU16(packet, kChannels);
            PutU16(packet, 1);
            PutU16(packet, segment);
            PutU16(packet, kPerPacket);
            PutU16(packet, 0);
            for (unsigned i = 0; i < kPerPacket; ++i) {
                // Numbers the records across packets, so times keep rising: segment 1 starts at
                // record 1,000 with time 500,000.
                const unsigned r = segment * kPerPacket + i;
                PutU32(packet, 500u * r);
                for (unsigned c = 0; c < kChannels; ++c) {
                    // Repeatable values from 0 to 0.999: record 1 of channel 0 gives 7919 % 1000 =
                    // 919, so 0.919.
                    const float value = float((r * 7919u + c * 104729u) % 1000u) / 1000.0f;
                    std::uint32_t bits = 0;
                    static_assert(sizeof bits == sizeof value);
                    // Copies the float's bit pattern; a cast would convert the value instead.
                    __builtin_memcpy(&bits, &value, sizeof bits);
                    PutU32(packet, bits);
                }
            }
            data.AddDataRecords(reinterpret_cast<const BYTE*>(packet.data()), packet.size());
        }
    }
    CScrCollectedData data;
    CScrRecordDataRegistry registry;
    CScrRecordSet* pSet = nullptr;
};

SRecording& Recording()
{
    // Built on the first call, which both benchmarks make before their timed loop.
    static SRecording s_Recording;
    return s_Recording;
}

void TableRefresh(benchmark::State& state)
{
    SRecording& recording = Recording();
    CScrCollTableData& records = recording.data.GetRecordTable(0);
    CScrRptTable table(0);
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"Bench"));
    std::unique_ptr<CReportColumnTable> pBuilder = table.BuildTable(page, model, recording.pSet);
    for (auto _ : state) {
        // A new reader each pass, so no reader state carries over from the last.
        CScrCollTableReader reader(records);
        table.FillRows(*pBuilder, recording.pSet, &reader);
        benchmark::DoNotOptimize(pBuilder->GetColumn(0));
    }
    state.counters["records"] = double(records.GetRecordCount());
    state.counters["rows"] = double(pBuilder->GetColumn(0)->GetCount());
}
BENCHMARK(TableRefresh)->Unit(benchmark::kMillisecond);

void HistogramRefill(benchmark::State& state)
{
    SRecording& recording = Recording();
    CScrCollTableData& records = recording.data.GetRecordTable(0);
    CScrRptHistogram histogram(0);
    CReportModel model;
    CReportGraphData graph;
    histogram.SetUpAxesAndCurves(graph, model, recording.pSet);
    for (auto _ : state) {
        CScrCollTableReader reader(records);
        histogram.FillBins(graph, recording.pSet, &reader);
        benchmark::DoNotOptimize(graph.GetCurve(0));
    }
    state.counters["records"] = double(records.GetRecordCount());
}
BENCHMARK(HistogramRefill)->Unit(benchmark::kMillisecond);

} // namespace
