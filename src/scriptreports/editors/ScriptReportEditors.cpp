/*
 * Connects the record library, which opens no windows by itself, to the code that builds them. One
 * call runs the two item installers, then hands SetScrRptWindows a table of six function pointers:
 * four that edit an object and two that make a view.
 */
#include "scriptreports/editors/ScriptReportEditors.h"

#include <cstdint>

#include "scriptreports/ScrRptViews.h"

// The pieces of the library's other files: the statistics items' and the
// table, graph and histogram items' dialogs and views install themselves;
// the reports' windows come together here.
void InstallScrStatEditors();
void InstallScrRptItemEditors();
// These signatures are repeated by hand, so a change to a definition has to be made here too, and
// it must still fit the pointer type of its field in the table below.
bool EditScrRptData(CScrRptData& report, CWnd* pParent, CScrRecordDataRegistry* pRegistry);
bool EditScrRptSummary(CScrRptSummary& summary, CWnd* pParent, CScrRecordDataRegistry* pRegistry);
bool EditScrRptSummaryVar(CScrRptSummaryVar& variable, CWnd* pParent, CScrRecordDataRegistry* pRegistry);
bool EditScrSummarySubRpt(CScrSummarySubRpt& subReport, CWnd* pParent, CScrRecordDataRegistry* pRegistry);
CWnd* MakeScrRptLogView(CScrRptLog& report, CWnd* pParent, CWnd* pPane, std::int32_t left, std::int32_t top,
                        std::int32_t right, std::int32_t bottom, CSampleLog* pLog);
CWnd* MakeScrRptDataView(CWnd* pParent, std::int32_t left, std::int32_t top, std::int32_t right,
                         std::int32_t bottom, CScrRpt& report, CScrRecordDataRegistry* pRegistry,
                         CScrCollectedData* pData, CSampleLog* pLog);

void InstallScriptReportEditors()
{
    InstallScrStatEditors();
    InstallScrRptItemEditors();
    SetScrRptWindows({.pEditData = &EditScrRptData,
                      .pEditSummary = &EditScrRptSummary,
                      .pEditVariable = &EditScrRptSummaryVar,
                      .pEditSubReport = &EditScrSummarySubRpt,
                      .pLogView = &MakeScrRptLogView,
                      .pDataView = &MakeScrRptDataView});
}
