// Fuzz target: arbitrary bytes read as the records of the report framework.
//
// The input is read
//   - as a pressure range. Whatever the bytes, the range ends
// as what was read or as the defaults (0, 1, relative); a record that reads
// is written again, in exactly GetSize bytes of version 2, and the written
// record reads back to the same bytes;
//   - as the settings block of a report type: a failed read changes nothing,
//     and a block that reads writes GetDataSize bytes that read back to the
//     same block, with the code the object had;
//   - as the record of a report type (the stand-in kind of the BET row): a
//     failed read leaves the type's defaults; a record that reads
//     writes GetSize bytes that read back to the same bytes;
//   - as an overlay list and as the report options of every record version
//     (the selection, the older bodies and trailing blocks): a failed read
//     leaves the defaults; a record that reads writes GetSize bytes of
//     version 4 that read back to the same bytes, with no more than 30
//     selected codes, each of a registered type;
//   - as a list of sub-report definitions (an owning list of two): a record
//     that reads writes GetSize bytes that read back to the same bytes; a
//     list that does not own its entries refuses every record;
//   - as graph axis options: a failed read leaves the defaults; a record
//     that reads writes 21 bytes of version 2 that read back to the same
//     bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "reports/framework/PressureRange.h"
#include "reports/framework/ReportList.h"
#include "reports/framework/ReportOptions.h"
#include "reports/framework/ReportTypeBlock.h"
#include "reports/model/BaseReport.h"
#include "reports/model/GraphAxisOptions.h"
#include "support/TestReportKinds.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

std::string Written(CDataContainer& record)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    Check(record.Write(os) != 0);
    return os.str();
}

void ReadPressureRange(const std::string& bytes)
{
    CPressureRange r(5.0, 6.0, 0);
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    if (r.Read(is) == 0) {
        Check(r == CPressureRange());
        return;
    }
    Check(r.GetVersion() == 1 || r.GetVersion() == 2);
    const std::string first = Written(r);
    Check(first.size() == r.GetSize() && first.size() == 19 && first[0] == 2);
    CPressureRange back;
    std::istringstream again(first, std::ios::in | std::ios::binary);
    Check(back.Read(again) != 0);
    Check(Written(back) == first);
}

void ReadReportTypeBlock(const std::string& bytes)
{
    SReportTypeBlock b;
    b.strTitle = CStr(u"title");
    b.nCode = 103;
    b.nStoredFlag = 7;
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    if (b.ReadData(is) == 0) {
        Check(b.strTitle == CStr(u"title") && b.strName.IsEmpty() && b.nCode == 103 && b.nStoredFlag == 7);
        return;
    }
    Check(b.nCode == 103);
    std::ostringstream os(std::ios::out | std::ios::binary);
    Check(b.WriteData(os) != 0);
    const std::string first = os.str();
    Check(first.size() == b.GetDataSize());
    SReportTypeBlock back;
    back.nCode = 103;
    std::istringstream again(first, std::ios::in | std::ios::binary);
    Check(back.ReadData(again) != 0);
    Check(back.strTitle == b.strTitle && back.strName == b.strName && back.nStoredFlag == b.nStoredFlag);
}

// The registered kinds as stand-in types without a file.
const ReportList& Prototypes()
{
    static ReportList* s_pList = [] {
        auto* pList = new ReportList;
        pList->SetOwning(1);
        for (const SReportKindInfo* pKind : GetRegisteredReportKinds(true))
            pList->Add(new halden::test::CTestReportType(halden::test::ConfigForReportKind(*pKind)));
        return pList;
    }();
    return *s_pList;
}

void ReadReportTypeRecord(const std::string& bytes)
{
    using halden::test::CTestReportType;
    CTestReportType type(*static_cast<const CTestReportType*>(Prototypes().FindByCode(103)), nullptr);
    type.m_nSetting = 0x1234;
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    if (type.Read(is) == 0) {
        Check(type.m_nSetting == 7);
        return;
    }
    Check(type.GetReportCode() == 103);
    const std::string first = Written(type);
    Check(first.size() == type.GetSize());
    CTestReportType back(*static_cast<const CTestReportType*>(Prototypes().FindByCode(103)), nullptr);
    std::istringstream again(first, std::ios::in | std::ios::binary);
    Check(back.Read(again) != 0);
    Check(back.m_nSetting == type.m_nSetting);
    Check(Written(back) == first);
}

void ReadOverlays(const std::string& bytes)
{
    OverlayList list;
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    if (list.Read(is) == 0) {
        Check(list.IsEmpty());
        return;
    }
    const std::string first = Written(list);
    Check(first.size() == list.GetSize());
    OverlayList back;
    std::istringstream again(first, std::ios::in | std::ios::binary);
    Check(back.Read(again) != 0);
    Check(Written(back) == first);
}

void ReadOptions(const std::string& bytes)
{
    CGasAdsReportOpt options(static_cast<CCoordSubset*>(nullptr), &Prototypes());
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    if (options.Read(is) == 0) {
        Check(options.GetSelectedCount() == 0 && options.GetDescription() == CStr(u"Report Options"));
        return;
    }
    Check(options.GetSelectedCount() <= CReportOptionsBase::kMaxSelected);
    for (int i = 0; i < options.GetSelectedCount(); ++i)
        Check(Prototypes().FindByCode(options.GetSelectedCode(i)) != nullptr);
    const std::string first = Written(options);
    Check(first.size() == options.GetSize() && first[0] == 4);
    CGasAdsReportOpt back(static_cast<CCoordSubset*>(nullptr), &Prototypes());
    std::istringstream again(first, std::ios::in | std::ios::binary);
    Check(back.Read(again) != 0);
    Check(Written(back) == first);
}

void ReadBaseReportList(const std::string& bytes)
{
    CBaseReportList list(2, true);
    list.SetAt(0, list.CreateRow());
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    if (list.Read(is) == 0)
        return;
    const std::string first = Written(list);
    Check(first.size() == list.GetSize() && first[0] == 1);
    CBaseReportList back(0, true);
    std::istringstream again(first, std::ios::in | std::ios::binary);
    Check(back.Read(again) != 0);
    Check(back.GetCount() == list.GetCount());
    Check(Written(back) == first);

    CBaseReport kept;
    CBaseReportList borrowed(1, false);
    borrowed.SetAt(0, &kept);
    std::istringstream refused(bytes, std::ios::in | std::ios::binary);
    Check(borrowed.Read(refused) == 0);
    Check(borrowed.GetCount() == 1 && borrowed.GetAt(0) == &kept);
    borrowed.SetAt(0, nullptr);
}

TFormatter<double>& AxisFormatter()
{
    static TFormatter<double> s_formatter(0.5, 500.0, 20.0, SNumberFormat(8, 2, 0), SNumberFormat(8, 2, 0));
    return s_formatter;
}

void ReadAxisOptions(const std::string& bytes)
{
    CGraphAxisOptions options(TFormattedNumeric<double>(&AxisFormatter(), 20.0));
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    if (options.Read(is) == 0) {
        Check(options.IsAutomatic() && options.GetMinimum().GetValue() == 0.5 &&
              options.GetMaximum().GetValue() == 500.0 && options.GetScale() == AXIS_SCALE_FIRST);
        return;
    }
    const std::string first = Written(options);
    Check(first.size() == options.GetSize() && first.size() == 21 && first[0] == 2);
    CGraphAxisOptions back(TFormattedNumeric<double>(&AxisFormatter(), 20.0));
    std::istringstream again(first, std::ios::in | std::ios::binary);
    Check(back.Read(again) != 0);
    Check(Written(back) == first);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ReadPressureRange(bytes);
    ReadReportTypeBlock(bytes);
    ReadReportTypeRecord(bytes);
    ReadOverlays(bytes);
    ReadOptions(bytes);
    ReadBaseReportList(bytes);
    ReadAxisOptions(bytes);
    return 0;
}
