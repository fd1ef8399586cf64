/*
 * Keeps a service test's report list together with its title, lets a dialog change the list and
 * prints both as settings tables. Constructors that have a parent or a file set defaults and then
 * read the stored record over them. The dialog comes from a slot shared by every instance and
 * edits the list in place, with a snapshot to undo a cancelled edit.
 */
#include "servicetest/ScrReportOpt.h"

#include "core/Seams.h"
#include "reports/model/ReportTableBuilders.h"

namespace {

CSeamSlot<CScrReportOpt::FReportListDialog> g_ReportListDialog("Service test report list dialog", "servicetest");

} // namespace

void CScrReportOpt::SetReportListDialog(FReportListDialog dialog) { g_ReportListDialog.Set(dialog); }

bool CScrReportOpt::EditReportList(CWnd* pParent)
{
    // The dialog works on the live list, so the snapshot must exist before it runs.
    m_List.PushSnapshot();
    const FReportListDialog pDialog = g_ReportListDialog.Get();
    const bool confirmed = pDialog != nullptr && pDialog(pParent, m_List);
    if (!confirmed)
        m_List.RestoreSnapshot();
    // Dropped on both paths, so each push is matched and no snapshot is left behind.
    m_List.DropSnapshot();
    return confirmed;
}

CScrReportOpt::CScrReportOpt(int nKind, CCoordSubset* pParent) : CScrSideRecordPart(nKind, pParent), m_List(nKind)
{
    // Defaults come first; set after the read, they would overwrite the values just read.
    SetDefaults();
    AttachAndRead();
}

CScrReportOpt::CScrReportOpt(int nKind, CFileManager* pManager, const CFileSpec& fileSpec, LONG kind)
    : CScrSideRecordPart(nKind, pManager, fileSpec, kind), m_List(nKind)
{
    SetDefaults();
    AttachAndRead();
}

CScrReportOpt::CScrReportOpt(int nKind, CFileManager* pManager) : CScrSideRecordPart(nKind, pManager), m_List(nKind)
{
    SetDefaults();
}

CScrReportOpt::~CScrReportOpt() = default;

CReportDataItemBase* CScrReportOpt::AddSettingsTable(CReportTypeData& page, CReportModel& model,
                                                     CReportDataItemBase* pAfter)
{
    CReportParamTable table(&page, pAfter, CStr(IDS_SETTINGS_CAPTION), 75, 775, model);
    table.SetWidthFraction(0.5);
    table.AddTextRow(IDS_TITLE_LABEL, GetTitle());
    // The list's tables are chained behind the title table.
    return m_List.AddSettingsTables(page, model, &table.GetTableData());
}
