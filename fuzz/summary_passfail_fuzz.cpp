// Fuzz target: arbitrary bytes read as one pass/fail record of the summary
// report (version byte first). A record that reads writes GetSize bytes,
// reads back and writes the same bytes; its notes never exceed 80
// characters; its limits carry the formatter of its kind.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "ReportRecordFuzz.h"
#include "reports/listing/SummaryPassFail.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using halden::fuzz::CheckRecord;
    const std::string input(reinterpret_cast<const char*>(data), size);
    CSummaryPassFail record;
    std::istringstream is(input, std::ios::in | std::ios::binary);
    const bool bRead = record.Read(is) != 0;
    const std::string first = halden::fuzz::WrittenRecord(record);
    CheckRecord(record.m_strLowerNote.GetLength() <= 80 && record.m_strUpperNote.GetLength() <= 80);
    if (!bRead)
        return 0;
    CheckRecord(record.m_LowerLimit.GetFormatter() == &CSummaryPassFail::LimitFormatter(record.m_wKind));
    CSummaryPassFail again;
    std::istringstream back(first, std::ios::in | std::ios::binary);
    CheckRecord(again.Read(back) != 0);
    CheckRecord(halden::fuzz::WrittenRecord(again) == first);
    CStr label = record.GetLabel();
    (void)label;
    return 0;
}
