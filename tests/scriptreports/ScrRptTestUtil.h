#pragma once
// Helpers of the script report tests: texts as UTF-8, records written to
// bytes and read back, and the rows of two-column result tables.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/DataContainer.h"
#include "core/Str.h"
#include "reports/model/ReportTableData.h"

namespace scrrpttest {

inline std::string U8(const CStr& text) { return text.ToUtf8(); }

// The record's bytes; the write must succeed and give GetSize bytes.
inline std::string Written(CDataContainer& record)
{
    std::ostringstream os(std::ios::binary);
    EXPECT_NE(record.Write(os), 0);
    EXPECT_EQ(os.str().size(), record.GetSize());
    return os.str();
}

inline bool ReadBack(CDataContainer& record, const std::string& bytes)
{
    std::istringstream is(bytes, std::ios::binary);
    return record.Read(is) != 0;
}

// The rows of a two-column table item as "label|value" (none for any other
// item).
inline std::vector<std::string> Rows(CReportDataItemBase* pItem)
{
    std::vector<std::string> rows;
    auto* pTable = dynamic_cast<CReportTableData*>(pItem);
    if (pTable == nullptr || pTable->GetInfoCount() < 2)
        return rows;
    for (std::size_t r = 0; r < pTable->GetInfo(0)->GetRowCount(); ++r)
        rows.push_back(U8(pTable->GetInfo(0)->GetCellText(r)) + "|" + U8(pTable->GetInfo(1)->GetCellText(r)));
    return rows;
}

} // namespace scrrpttest
