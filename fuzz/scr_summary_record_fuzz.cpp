// Reads arbitrary bytes as the record of a summary report (first byte 0
// modulo 3), of a summary variable (1) or of a sub-report (2), checks that
// what was read writes exactly GetSize bytes and reads back to the same
// bytes, and computes settings and results over a small recorded table in
// both layouts: nothing may crash, hang or allocate without bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "reports/model/ReportModel.h"
#include "reports/model/ReportTypeData.h"
#include "scriptreports/ScrRptSummary.h"
#include "scriptreports/ScrSummaryFormula.h"
#include "scripts/ScrInstrumentKind.h"
#include "scripts/ScrRecordData.h"
#include "servicetest/ScrCollectedData.h"
#include "servicetest/ScrRecordTableAccess.h"

namespace {

// Built once, on the first non-empty input, and then handed to Report for every input, so the
// installs in the constructor run a single time. The registry's set has two channels, matching the
// two value words in each row of the packet below.
struct SContext {
    CScrRecordDataRegistry registry{0};
    CScrCollectedData data{nullptr};

    SContext()
    {
        InstallHaldenScriptKind();
        InstallScrRecordTableAccess();
        CScrRecordSet* pSet = registry.Create(CStr(u"Continuous"));
        pSet->SetChannelCount(2);
        pSet->SetChannel(0, 0);
        pSet->SetChannel(1, 1);
        // The packet is 12 header bytes and six rows of three 32-bit words, 84 bytes in all. u16
        // puts the low byte first and the wider words go out low half first, so the bytes are
        // little-endian on any host.
        std::string packet;
        auto u16 = [&packet](unsigned v) {
            packet.push_back(char(v & 0xFF));
            packet.push_back(char((v >> 8) & 0xFF));
        };
        for (unsigned v : {0u, 2u, 1u, 0u, 6u, 0u})
            u16(v);
        for (unsigned r = 0; r < 6; ++r)
            for (unsigned w = 0; w < 3; ++w) {
                // Word 0 steps by 20000, so row 5 holds 100000, which needs the high half too. The
                // (w + 1) factor keeps the two value columns apart: row 5 gets 0x3F8A0000 and
                // 0x3F8F0000.
                const std::uint32_t v = w == 0 ? 20000u * r : 0x3F800000u + r * 0x10000u * (w + 1);
                u16(v & 0xFFFF);
                u16(v >> 16);
            }
        data.AddDataRecords(reinterpret_cast<const BYTE*>(packet.data()), packet.size());
    }
};

// The caller passes a fresh object of the same kind as again. What Read returns is not looked at,
// so a record whose reading broke off must still write a state that agrees with GetSize and
// survives a second reading.
void CheckRoundTrip(CDataContainer& record, CDataContainer& again)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    record.Write(os);
    if (os.str().size() != record.GetSize())
        std::abort();
    std::istringstream is(os.str(), std::ios::in | std::ios::binary);
    again.Read(is);
    std::ostringstream twice(std::ios::out | std::ios::binary);
    again.Write(twice);
    if (twice.str() != os.str())
        std::abort();
}

// Runs once the variables and sub-reports are in place, because the formula context is built over
// summary.GetVariables(). The results and error texts are dropped; getting through the calls is
// the whole test.
void Report(CScrRptSummary& summary, SContext& context)
{
    CReportModel model;
    CReportTypeData& page = model.AddPage(summary.GetTitle());
    CReportDataItemBase* pLast = summary.AddSettingsTable(page, model, nullptr);
    summary.AnyItemShown(&context.data);
    summary.AddResults(page, model, pLast, &context.registry, &context.data, nullptr, false);
    summary.AddResults(page, model, pLast, &context.registry, &context.data, nullptr, true);
    CSymExpressionContextScrFormula check(0, summary.GetVariables(), &context.registry, nullptr);
    CStr errors;
    for (const auto& pSub : summary.GetSubReports())
        pSub->CheckFormula(check, errors);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static SContext s_Context;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    CScrRptSummary summary(0);
    switch (data[0] % 3) {
    case 0: {
        summary.Read(is);
        CScrRptSummary again(0);
        CheckRoundTrip(summary, again);
        std::unique_ptr<CScrRpt> pClone = summary.Clone();
        break;
    }
    case 1: {
        auto pVariable = summary.NewVariable();
        pVariable->Read(is);
        auto pAgain = summary.NewVariable();
        CheckRoundTrip(*pVariable, *pAgain);
        // The round trip has to come before this move, which leaves pVariable null.
        summary.GetVariables().push_back(std::move(pVariable));
        auto pSub = summary.NewSubReport();
        pSub->SetFormula(CStr(u"Variable*2+log(Variable)"));
        summary.GetSubReports().push_back(std::move(pSub));
        break;
    }
    default: {
        auto pSub = summary.NewSubReport();
        pSub->Read(is);
        auto pAgain = summary.NewSubReport();
        CheckRoundTrip(*pSub, *pAgain);
        // The reverse of case 1: the sub-report comes from the input and the variable is newly
        // made, so the formula check still has a variable in its list.
        summary.GetVariables().push_back(summary.NewVariable());
        summary.GetSubReports().push_back(std::move(pSub));
        break;
    }
    }
    Report(summary, s_Context);
    return 0;
}
