/*
 * Builds the part that holds a test's title and step script, and lays both out in a report. The
 * constructors with a file behind them reset first and read second, since a reset afterwards would
 * discard what was read.
 */
#include "servicetest/ScrAnalysisCond.h"

#include "reports/model/ReportTableBuilders.h"

CScrAnalysisCond::CScrAnalysisCond(int nKind, CCoordSubset* pParent)
    : CScrSideRecordPart(nKind, pParent), m_Script(nKind)
{
    SetDefaults();
    AttachAndRead();
}

CScrAnalysisCond::CScrAnalysisCond(int nKind, CFileManager* pManager, const CFileSpec& fileSpec, LONG kind)
    : CScrSideRecordPart(nKind, pManager, fileSpec, kind), m_Script(nKind)
{
    SetDefaults();
    AttachAndRead();
}

CScrAnalysisCond::CScrAnalysisCond(int nKind, CFileManager* pManager) : CScrSideRecordPart(nKind, pManager), m_Script(nKind)
{
    SetDefaults();
}

CScrAnalysisCond::~CScrAnalysisCond() = default;

CReportDataItemBase* CScrAnalysisCond::AddSettingsTable(CReportTypeData& page, CReportModel& model,
                                                        CReportDataItemBase* pAfter)
{
    CReportParamTable table(&page, pAfter, CStr(IDS_SETTINGS_CAPTION), 75, 775, model);
    table.SetWidthFraction(0.5);
    table.AddTextRow(IDS_TITLE_LABEL, GetTitle());
    // The script's table is placed behind the title table's item, which is therefore passed on as
    // the anchor.
    return m_Script.AddReportTable(page, model, &table.GetTableData());
}
