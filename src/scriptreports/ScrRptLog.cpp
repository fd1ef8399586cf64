/*
 * Implements the log report, whose own data is a title and an output flag, and holds the table of
 * window functions shared by the script reports. The table lets reports open views and dialogs
 * without linking to them: SetScrRptWindows fills it, and callers fetch a pointer and test it for
 * null before the call. CreateScrRptDataView does so for the log and summary reports alike. The
 * printed rows come from the sample log passed to AddResults, not from the report itself.
 */
#include "scriptreports/ScrRptLog.h"
#include "core/Seams.h"

#include "core/BinaryIO.h"
#include "reports/model/ReportTableBuilders.h"
#include "sample/SampleLog.h"
#include "scriptreports/ScrRptViews.h"
#include "scripts/ScrAnlSteps.h"

namespace {

SScrRptWindows& Windows()
{
    // The one shared table, built on first use with static storage, which lets it be reached
    // during static setup.
    static SScrRptWindows s_Windows;
    return s_Windows;
}

} // namespace

const SScrRptWindows& GetScrRptWindows() { return Windows(); }

// Replaces the whole table, so a pointer left null in the argument is cleared even if it was set
// before.
void SetScrRptWindows(const SScrRptWindows& windows) { Windows() = windows; }

// The function reads the table when it is called, not when the seam is built, so it reflects the
// pointers installed by then.
const CSeam kScrRptWindowsSeam("Script report windows", "scriptreports", CSeam::FMissingParts([] {
    const SScrRptWindows& w = Windows();
    return MissingSeamParts({{"pEditData", w.pEditData != nullptr},
                             {"pEditSummary", w.pEditSummary != nullptr},
                             {"pEditVariable", w.pEditVariable != nullptr},
                             {"pEditSubReport", w.pEditSubReport != nullptr},
                             {"pLogView", w.pLogView != nullptr},
                             {"pDataView", w.pDataView != nullptr}});
}));

CWnd* CreateScrRptDataView(CWnd* pParent, std::int32_t left, std::int32_t top, std::int32_t right,
                           std::int32_t bottom, CScrRpt& report, CScrRecordDataRegistry* pRegistry,
                           CScrCollectedData* pData, CSampleLog* pLog)
{
    const auto pView = GetScrRptWindows().pDataView;
    return pView != nullptr ? pView(pParent, left, top, right, bottom, report, pRegistry, pData, pLog) : nullptr;
}

// A virtual call in a constructor runs this class's own SetDefaults, even when a derived object is
// being built.
CScrRptLog::CScrRptLog() { SetDefaults(); }

CScrRptLog::CScrRptLog(const CScrRptLog& other) = default;

CScrRptLog::~CScrRptLog() = default;

void CScrRptLog::SetDefaults()
{
    m_Title = CStr(IDS_DEFAULT_TITLE);
    m_bOutput = 1;
}

// 1 for the version byte and 2 for the u16 output flag, around the title's stored size.
DWORD CScrRptLog::GetSize() const { return 1u + m_Title.GetStreamSize() + 2u; }

WORD CScrRptLog::ReadData(std::istream& is)
{
    // The title has to be taken in the layout of its version, because the output flag starts right
    // behind it.
    const bool bTitle = GetVersion() == 1 ? ReadScrNarrowField(is, kNarrowTitle, m_Title) : m_Title.ReadBinary(is);
    WORD wOutput = 0;
    if (!bTitle || !NBinaryIO::ReadU16(is, wOutput))
        return 0;
    // Any nonzero flag becomes 1, so a stored 5 is written back as 1.
    m_bOutput = wOutput != 0 ? 1 : 0;
    return is.good() ? 1 : 0;
}

WORD CScrRptLog::WriteData(std::ostream& os)
{
    return m_Title.WriteBinary(os) && NBinaryIO::WriteU16(os, m_bOutput) ? 1 : 0;
}

// A member copy is enough here, since the report has no entries that point back to it.
std::unique_ptr<CScrRpt> CScrRptLog::Clone() const { return std::make_unique<CScrRptLog>(*this); }

CReportDataItemBase* CScrRptLog::AddSettingsTable(CReportTypeData& page, CReportModel& model,
                                                  CReportDataItemBase* pAfter)
{
    CReportParamTable table(&page, pAfter, CStr(), 75, 775, model);
    table.SetWidthFraction(0.5);
    table.AddTextRow(IDS_TITLE_LABEL, m_Title);
    table.AddYesNoRow(IDS_OUTPUT_LABEL, m_bOutput != 0);
    return &table.GetTableData();
}

CWnd* CScrRptLog::CreateView(CWnd* pParent, std::int32_t left, std::int32_t top, std::int32_t right,
                             std::int32_t bottom, CScrRecordDataRegistry* pRegistry, CScrCollectedData* pData,
                             CSampleLog* pLog)
{
    return CreateScrRptDataView(pParent, left, top, right, bottom, *this, pRegistry, pData, pLog);
}

// The last flag suppresses the table here, while CScrRptSummary takes the flag in the same place
// as its list layout. The registry and the collected data are not used.
CReportDataItemBase* CScrRptLog::AddResults(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter,
                                            CScrRecordDataRegistry*, CScrCollectedData*, CSampleLog* pLog,
                                            bool bSuppress)
{
    if (bSuppress || pLog == nullptr)
        return pAfter;
    return pLog->BuildReportTable(page, model, pAfter);
}

// Uses pLogView rather than the pDataView behind CreateView, and passes the report and the pane
// but no registry. The two untyped pointers are ignored.
CWnd* CScrRptLog::CreateLogView(CWnd* pParent, CWnd* pPane, std::int32_t left, std::int32_t top, std::int32_t right,
                                std::int32_t bottom, void*, void*, CSampleLog* pLog)
{
    const auto pView = GetScrRptWindows().pLogView;
    return pView != nullptr ? pView(*this, pParent, pPane, left, top, right, bottom, pLog) : nullptr;
}
