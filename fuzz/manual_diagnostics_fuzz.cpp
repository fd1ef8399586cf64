// Fuzz target: arbitrary bytes as the analyzer's status blocks and as a
// unit's diagnostics record.
//
// The input, cut into 320-byte blocks, is fed to a manual-control source
// one block after the other: every poll tells its sink only items in
// ascending order, ending with the update end exactly when something was
// told, and a sink connected afterwards hears all 33 items. The whole
// input is also read as a diagnostics record with the analyzer's four
// counters: a record that reads is written again, is as long as its size
// says, and reads back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "diagnostics/DiagCounters.h"
#include "diagnostics/DiagData.h"
#include "manualcontrol/ManualSrc.h"
#include "storage/FileManager.h"

namespace {

class COrderSink : public CManualSnk {
public:
    using CManualSnk::CManualSnk;
    std::vector<int> items;
    void OnValve(int n, int open) override
    {
        if (n < 1 || n > 17 || (open != 0 && open != 1))
            std::abort();
        items.push_back(n - 1);
    }
    void OnManifoldTemperature(double, double) override { items.push_back(17); }
    void OnPressure(int i, double, double) override
    {
        if (i < 0 || i > 5)
            std::abort();
        items.push_back(18 + i);
    }
    void OnServo(const SManualServo&) override { items.push_back(24); }
    void OnElevator(const SManualElevator&) override { items.push_back(25); }
    void OnCalibrationBlock(const BYTE*) override { items.push_back(26); }
    void OnGasName1(const CStr&) override { items.push_back(27); }
    void OnGasName2(const CStr&) override { items.push_back(28); }
    void OnGasName3(const CStr&) override { items.push_back(29); }
    void OnDeviceValue(float) override { items.push_back(30); }
    void OnDeviceFlag(std::int32_t) override { items.push_back(31); }
    void OnUpdateEnd() override { items.push_back(32); }
};

class CFuzzDiag : public CDiagData {
public:
    explicit CFuzzDiag(CFileManager* pManager) : CDiagData(pManager, CStr(u"Unit 1"))
    {
        AddDiag(std::make_unique<CAnalysisCountDiag>(this));
        AddDiag(std::make_unique<CPumpSvcDiag>(this, nullptr));
        AddDiag(std::make_unique<CManifoldOutgasRateDiag>(this, 10.0f));
        AddDiag(std::make_unique<CNitrogenP0Diag>(this));
    }
};

void FeedBlocks(const std::uint8_t* data, std::size_t size)
{
    CManualSrc source(nullptr, nullptr);
    COrderSink sink(&source);
    sink.Connect();
    for (std::size_t at = 0; at + CManualSrc::kBlockSize <= size; at += CManualSrc::kBlockSize) {
        sink.items.clear();
        source.UpdateStatus(data + at);
        for (std::size_t i = 1; i < sink.items.size(); ++i)
            if (sink.items[i] <= sink.items[i - 1])
                std::abort();
        if (!sink.items.empty() && (sink.items.back() != 32 || sink.items.size() < 2))
            std::abort();
    }
    COrderSink late(&source);
    late.Connect();
    if (late.items.size() != static_cast<std::size_t>(CManualSrc::kItemCount))
        std::abort();
}

std::string Written(CDataContainer& record)
{
    std::ostringstream os;
    if (!record.Write(os))
        std::abort();
    return os.str();
}

void ReadRecord(const std::uint8_t* data, std::size_t size)
{
    static CFileManager manager(CStr(u"HALDEN-1"), true);
    CFuzzDiag record(&manager);
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    if (!record.Read(in))
        return;
    const std::string first = Written(record);
    if (first.size() != record.GetSize())
        std::abort();
    CFuzzDiag again(&manager);
    std::istringstream back(first);
    if (!again.Read(back) || Written(again) != first)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FeedBlocks(data, size);
    ReadRecord(data, size);
    return 0;
}
