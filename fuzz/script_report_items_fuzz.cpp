// Reads arbitrary bytes as the record of a data report's table, graph or
// histogram item (the first byte chooses which), checks that what was read
// writes exactly GetSize bytes, and turns it into report items over a few
// records of a seven-channel set: nothing may crash, hang or allocate
// without bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "reports/model/ReportModel.h"
#include "reports/model/ReportTypeData.h"
#include "scriptreports/ScrRecordWindow.h"
#include "scriptreports/ScrRptGraph.h"
#include "scriptreports/ScrRptHistogram.h"
#include "scriptreports/ScrRptTable.h"
#include "scripts/ScrInstrumentKind.h"
#include "scripts/ScrRecordData.h"

namespace {

class CFewRecords : public CScrRecordReader {
public:
    DWORD GetRecordCount() override { return 12; }
    DWORD GetRecordTime(DWORD i) override { return i < 12 ? 5000 + i * 45000 : 0; }
    float GetRecordValue(DWORD i, WORD j) override { return float(i) * 0.1f - float(j); }
    DWORD FindFirstRecordAtOrAfter(DWORD t) override
    {
        for (DWORD i = 0; i < 12; ++i)
            if (GetRecordTime(i) >= t)
                return i;
        return 12;
    }
};

template <typename Item>
void Exercise(const std::string& bytes, int nKind)
{
    Item item(nKind);
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    item.Read(is);
    std::ostringstream os(std::ios::out | std::ios::binary);
    item.Write(os);
    if (os.str().size() != item.GetSize())
        std::abort();
    static CScrRecordDataRegistry s_Registry(0);
    static CScrRecordSet* s_pSet = [] {
        CScrRecordSet* pSet = s_Registry.Create(CStr(u"Fuzz"));
        pSet->SetChannelCount(7);
        for (WORD i = 0; i < 7; ++i)
            pSet->SetChannel(i, i);
        return pSet;
    }();
    CFewRecords records;
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"Fuzz"));
    CReportDataItemBase* pItem = item.AddSettings(page, model, nullptr);
    item.AddResults(page, model, pItem, s_pSet, &records, false);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const bool s_bChannels = [] {
        WORD nCount = 0;
        const SScrChannelInfo* pTable = GetHaldenChannelTable(nCount);
        GetScriptInstrumentKind(0).SetChannels(nCount, pTable);
        return true;
    }();
    (void)s_bChannels;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
    case 0:
        Exercise<CScrRptTable>(bytes, 0);
        break;
    case 1:
        Exercise<CScrRptGraph>(bytes, 0);
        break;
    default:
        Exercise<CScrRptHistogram>(bytes, 0);
        break;
    }
    return 0;
}
