// The item kinds that the report model itself defines: text, table, graph,
// picture and the page header.
#include <mutex>

#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportHeaderData.h"
#include "reports/model/ReportImageData.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTextData.h"

// Hands CReportDataItemBase one factory for each built-in kind, each making a default-constructed
// item; std::call_once turns later calls into no-ops and holds a concurrent caller until the first
// has finished, so a caller may create items of these kinds as soon as this returns.
void RegisterBuiltInReportItemKinds()
{
    static std::once_flag s_once;
    std::call_once(s_once, [] {
        CReportDataItemBase::RegisterKind(CReportDataItemBase::kText, [] { return std::make_unique<CReportTextData>(); });
        CReportDataItemBase::RegisterKind(CReportDataItemBase::kTable, [] { return std::make_unique<CReportTableData>(); });
        CReportDataItemBase::RegisterKind(CReportDataItemBase::kGraph, [] { return std::make_unique<CReportGraphData>(); });
        CReportDataItemBase::RegisterKind(CReportDataItemBase::kImage, [] { return std::make_unique<CReportImageData>(); });
        CReportDataItemBase::RegisterKind(CReportDataItemBase::kHeader,
                                          [] { return std::make_unique<CReportHeaderData>(); });
    });
}
