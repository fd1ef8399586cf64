#pragma once
// Helpers the surface-area report tests share: texts as UTF-8, the columns
// of printed tables, new report types with their defaults, records written
// to strings and patched in place, evenly spaced values and comparisons
// within a relative tolerance.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/DataContainer.h"
#include "core/FileSpec.h"
#include "core/Str.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportKinds.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTypeData.h"
#include "reports/surface/BETReportType.h"
#include "reports/surface/FreundlichReportType.h"
#include "reports/surface/TPlotReportType.h"
#include "reports/surface/TemkinReportType.h"

namespace surftest {

inline std::string U(const CStr& s) { return s.ToUtf8(); }

// The texts of column c of a table item.
inline std::vector<std::string> ColumnTexts(const CReportDataItemBase* pItem, std::size_t c)
{
    std::vector<std::string> out;
    const auto* pTable = dynamic_cast<const CReportTableData*>(pItem);
    if (pTable == nullptr || pTable->GetInfo(c) == nullptr || pTable->GetInfo(c)->m_pColumn == nullptr)
        return out;
    for (const CStr& t : pTable->GetInfo(c)->m_pColumn->GetTexts())
        out.push_back(U(t));
    return out;
}

// The numbers of a data column (none without one).
inline const std::vector<double>& ColumnNumbers(const CDataSetColumn* pColumn)
{
    static const std::vector<double> none;
    return pColumn != nullptr ? pColumn->GetNumbers() : none;
}

// n values from `first` on, `step` apart.
inline std::vector<double> Steps(double first, double step, int n)
{
    std::vector<double> x;
    for (int k = 0; k < n; ++k)
        x.push_back(first + step * k);
    return x;
}

// Prints every sub-report of a calculated type, one page each, as the
// report generator does; answers the item each call returned.
template <class T>
std::vector<CReportDataItemBase*> PrintAll(T& type, CReportModel& model, GADList& list)
{
    std::vector<CReportDataItemBase*> items;
    for (int s = 0; s < type.GetSubReportCount(); ++s) {
        CReportTypeData& page = model.AddPage(type.GetSubReportTitle(s));
        items.push_back(type.PrintReport(s, model, page, list, nullptr));
    }
    return items;
}

inline void ExpectRel(double got, double want, double rel, const std::string& what)
{
    EXPECT_LE(std::fabs(got - want), rel * std::fabs(want)) << what << ": " << got << " vs " << want;
}

// Free-standing report types with their defaults.
inline std::unique_ptr<CBETReportType> NewBET()
{
    return std::make_unique<CBETReportType>(nullptr, CFileSpec(), 3, *FindReportKind(RC_BET));
}

inline std::unique_ptr<CTemkin> NewTemkin()
{
    return std::make_unique<CTemkin>(nullptr, CFileSpec(), 3, *FindReportKind(RC_TEMKIN));
}

inline std::unique_ptr<CFreundlich> NewFreundlich()
{
    return std::make_unique<CFreundlich>(nullptr, CFileSpec(), 3, *FindReportKind(RC_FREUNDLICH));
}

inline std::unique_ptr<TPlot> NewTPlot()
{
    return std::make_unique<TPlot>(nullptr, CFileSpec(), 3, *FindReportKind(RC_TPLOT));
}

// The record a part writes.
inline std::string Written(CDataContainer& part)
{
    std::ostringstream os;
    EXPECT_NE(part.Write(os), 0);
    return os.str();
}

// A float stored into a record at the given offset.
inline void PutFloat(std::vector<BYTE>& record, std::size_t offset, float value)
{
    std::memcpy(record.data() + offset, &value, sizeof value);
}

} // namespace surftest
