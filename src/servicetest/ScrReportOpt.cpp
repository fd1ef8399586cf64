#include "servicetest/ScrReportOpt.h"

#include "reports/model/ReportTableBuilders.h"

CScrReportOpt::CScrReportOpt(int nKind, CCoordSubset* pParent) : CScrSideRecordPart(nKind, pParent), m_List(nKind)
{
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
    return m_List.AddSettingsTables(page, model, &table.GetTableData());
}
