// Reads arbitrary bytes as the record of a service test's log report (first
// byte even) or data report (odd) with every item kind installed, checks
// that what was read writes exactly GetSize bytes and reads back to the
// same bytes, and turns it into settings and results over a small recorded
// table and sample log: nothing may crash, hang or allocate without bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "core/DateTime.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTypeData.h"
#include "sample/SampleLog.h"
#include "scriptreports/ScrRptData.h"
#include "scriptreports/ScrRptDataItems.h"
#include "scriptreports/ScrRptLog.h"
#include "scriptreports/ScrStatItemUi.h"
#include "scripts/ScrInstrumentKind.h"
#include "scripts/ScrRecordData.h"
#include "servicetest/ScrCollectedData.h"
#include "servicetest/ScrRecordTableAccess.h"

namespace {

struct SContext {
    CScrRecordDataRegistry registry{0};
    CScrCollectedData data{nullptr};
    CSampleLog log;

    SContext()
    {
        WORD nCount = 0;
        const SScrChannelInfo* pTable = GetHaldenChannelTable(nCount);
        GetScriptInstrumentKind(0).SetChannels(nCount, pTable);
        InstallScrRecordTableAccess();
        CScrRecordSet* pSet = registry.Create(CStr(u"Continuous"));
        pSet->SetChannelCount(2);
        pSet->SetChannel(0, 0);
        pSet->SetChannel(1, 1);
        // Table 0: six records of two values.
        std::string packet;
        auto u16 = [&packet](unsigned v) {
            packet.push_back(char(v & 0xFF));
            packet.push_back(char((v >> 8) & 0xFF));
        };
        u16(0);
        u16(2);
        u16(1);
        u16(0);
        u16(6);
        u16(0);
        for (unsigned r = 0; r < 6; ++r)
            for (unsigned w = 0; w < 3; ++w) {
                const std::uint32_t v = w == 0 ? 20000u * r : 0x3F800000u + r * 0x10000u;
                u16(v & 0xFFFF);
                u16(v >> 16);
            }
        data.AddDataRecords(reinterpret_cast<const BYTE*>(packet.data()), packet.size());
        log.AddEntry(CDateTime(), CStr(u"Entry"), 0);
    }
};

void Exercise(CScrRpt& report, const std::string& bytes, SContext& context)
{
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    report.Read(is);
    std::ostringstream os(std::ios::out | std::ios::binary);
    report.Write(os);
    if (os.str().size() != report.GetSize())
        std::abort();
    std::unique_ptr<CScrRpt> pCopy = report.Clone();
    std::ostringstream again(std::ios::out | std::ios::binary);
    pCopy->Write(again);
    if (again.str() != os.str())
        std::abort();
    CReportModel model;
    CReportTypeData& page = model.AddPage(report.GetTitle());
    CReportDataItemBase* pLast = report.AddSettingsTable(page, model, nullptr);
    report.AnyItemShown(&context.data);
    report.AddResults(page, model, pLast, &context.registry, &context.data, &context.log, false);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static SContext s_Context;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0) {
        CScrRptLog report;
        Exercise(report, bytes, s_Context);
    } else {
        CScrRptData report(0);
        Exercise(report, bytes, s_Context);
    }
    return 0;
}
