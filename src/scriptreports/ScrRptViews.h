#pragma once
// What the script reports ask of their windows (scriptreports/editors): the
// settings dialogs of data reports, summaries, summary variables and
// sub-reports, the live log view of a log report and the entry-list view of
// a report in a service test's run window. The editors library installs
// them at start-up (InstallScriptReportEditors); until then, and in tools
// and tests without windows, every dialog answers false (nothing edited, no
// snapshot taken) and every view is null.
#include <cstdint>

class CSampleLog;
class CScrCollectedData;
class CScrRecordDataRegistry;
class CScrRpt;
class CScrRptData;
class CScrRptLog;
class CScrRptSummary;
class CScrRptSummaryVar;
class CScrSummarySubRpt;
class CWnd;

struct SScrRptWindows {
    // The settings dialogs; true on OK. Each edits its record in place; the
    // record's Edit takes care of the snapshot.
    bool (*pEditData)(CScrRptData& report, CWnd* pParent, CScrRecordDataRegistry* pRegistry) = nullptr;
    bool (*pEditSummary)(CScrRptSummary& summary, CWnd* pParent, CScrRecordDataRegistry* pRegistry) = nullptr;
    bool (*pEditVariable)(CScrRptSummaryVar& variable, CWnd* pParent, CScrRecordDataRegistry* pRegistry) = nullptr;
    bool (*pEditSubReport)(CScrSummarySubRpt& subReport, CWnd* pParent, CScrRecordDataRegistry* pRegistry) = nullptr;
    // The live log view of a log report.
    CWnd* (*pLogView)(CScrRptLog& report, CWnd* pParent, CWnd* pPane, std::int32_t left, std::int32_t top,
                      std::int32_t right, std::int32_t bottom, CSampleLog* pLog) = nullptr;
    // The entry-list view of a report; the report records reach it here.
    CWnd* (*pDataView)(CWnd* pParent, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                       CScrRpt& report, CScrRecordDataRegistry* pRegistry, CScrCollectedData* pData,
                       CSampleLog* pLog) = nullptr;
};

// The installed windows; all null until they are installed.
const SScrRptWindows& GetScrRptWindows();
// Installs the windows (a default-made value restores the defaults).
void SetScrRptWindows(const SScrRptWindows& windows);

// The entry-list view of the report; null without installed windows.
CWnd* CreateScrRptDataView(CWnd* pParent, std::int32_t left, std::int32_t top, std::int32_t right,
                           std::int32_t bottom, CScrRpt& report, CScrRecordDataRegistry* pRegistry,
                           CScrCollectedData* pData, CSampleLog* pLog);
