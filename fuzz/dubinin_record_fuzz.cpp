// Fuzz target: arbitrary bytes read as the Dubinin settings record and
// handed to its older-record import hooks (the checks of
// ReportRecordFuzz.h); the same bytes as an older "SM" file's report
// options under an adsorptive of their own, after which the type must still
// write its record whole; and as the column array and transform options.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "ReportRecordFuzz.h"
#include "reports/framework/ReportKinds.h"
#include "reports/micropore/DubininReportType.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto newType = [] { return std::make_unique<CDubinin>(nullptr, CFileSpec(), 3, *FindReportKind(RC_DUBININ)); };
    halden::fuzz::FuzzReportTypeRecord(newType, data, size);
    auto type = newType();
    const std::size_t nameLength = size > 0 ? data[0] % 8 : 0;
    std::u16string name;
    for (std::size_t i = 1; i <= nameLength && i < size; ++i)
        name.push_back(static_cast<char16_t>(data[i]));
    type->ImportFromSMRecord(data, size, CStr(name));
    type->ImportFromSMRecord(data, size, CStr(u"N2"));
    for (WORD i = 0; i < type->m_Columns.GetCount(); ++i)
        if (type->m_Columns.GetColumn(i).GetKindWord() > 7)
            __builtin_trap();
    halden::fuzz::WrittenRecord(*type);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CDUBColumnArray columns;
    std::istringstream cs(bytes, std::ios::in | std::ios::binary);
    columns.Read(cs);
    for (WORD i = 0; i < columns.GetCount(); ++i)
        if (columns.GetColumn(i).GetKindWord() > 7)
            __builtin_trap();
    CDubXIsoPlotData plot;
    std::istringstream ps(bytes, std::ios::in | std::ios::binary);
    plot.Read(ps);
    halden::fuzz::WrittenRecord(plot);
    return 0;
}
