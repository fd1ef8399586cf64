/*
 * Builds two table reports, one of event-log entries and one of a file list, and passes each to
 * the output routine with its destination and a default file. Each writer splits the work the same
 * way: Build fills a report model without sending it anywhere, and Run builds and outputs it under
 * a wait cursor. Both share the header and column helpers and the same page margins. File details
 * come from a replaceable source function, with the file manager as the fallback.
 */
#include "logs/editors/ListReportWriters.h"

#include <cstdlib>
#include <string>

#include "core/DateTime.h"
#include "core/Format.h"
#include "platform/ui/App.h"
#include "platform/ui/Shell.h"
#include "reports/model/ReportDataItemBase.h"
#include "reports/model/ReportHeaderData.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/model/ReportTypeData.h"
#include "reports/model/TableColumnInfo.h"
#include "reportui/reportout/ReportFrame.h"
#include "storage/FileManager.h"
#include "ui/FileSelectorPreset.h"

namespace {

// The margins leave 700 units for the columns. The event table uses 670 and the file list 645, so
// a wider column has to fit into what remains.
constexpr std::int32_t kLeft = 75;
constexpr std::int32_t kRight = 775;

CStr ApplicationName()
{
    return CStr(u"Halden");
}

// The page's header item, filled as the list reports fill it.
CReportHeaderData* AddHeader(CReportTypeData& page, const CStr& strCaption)
{
    // The cast gives null when the page returns no item or one of another type; callers must cope
    // with a missing header.
    auto* pHeader = dynamic_cast<CReportHeaderData*>(page.AddItem(CReportDataItemBase::kHeader));
    if (!pHeader)
        return nullptr;
    pHeader->SetFlag(1);
    pHeader->SetCaption(strCaption);
    pHeader->SetSampleLine(ApplicationName());
    return pHeader;
}

void SetColumn(CReportColumnTable& table, int nColumn, UINT nHeading, std::int32_t nWidth, bool bRight = false)
{
    table.AddCell(nColumn, CStr(nHeading));
    // The heading is added first; width and justification are set only if the table has an info
    // record for the column.
    if (STableColumnInfo* pInfo = table.GetColumnInfo(nColumn)) {
        pInfo->m_nColumnWidth = nWidth;
        if (bRight)
            pInfo->SetJustifyRight();
        else
            pInfo->ClearJustify();
    }
}

// The status table's name of a status attribute (a decimal number kept in
// 16 bits), as the file chooser's status column shows it; empty for a text
// that is no number.
CStr StatusName(const CStr& strStatus)
{
    const std::string text = strStatus.ToUtf8();
    char* pEnd = nullptr;
    const long nCode = std::strtol(text.c_str(), &pEnd, 10);
    // The whole text has to be a number: "12" passes, while "12x", "12 " and an empty text give an
    // empty name.
    if (text.empty() || pEnd == text.c_str() || *pEnd != '\0')
        return CStr();
    // Only the low 16 bits select the status, so "-1" looks up 65535 and "65537" looks up 1.
    return GetStatusText(static_cast<LONG>(static_cast<std::uint16_t>(nCode)));
}

CFileListReportWriter::SFileInfo FileManagerInfo(const CFileSpec& file)
{
    CFileListReportWriter::SFileInfo info;
    CFileManager* pManager = GetFileManager();
    // Without a file manager the time is 0, and the date and time texts are formatted from that
    // value.
    const __time64_t nTime = pManager ? pManager->GetFileTime(file) : 0;
    CDateTime when(nTime);
    info.strDate = when.FormatDate();
    info.strTime = when.FormatTime();
    if (pManager)
        info.strDescription = pManager->GetAttributeText(file, 4);
    // Sample files carry a status (attribute 3), which the list names as
    // the file chooser does.
    const CStr strExt = file.GetExtension();
    // Both spellings are compared, so the test holds whether or not the extension comes with its
    // dot; case does not matter.
    if (strExt.CompareNoCase(CStr(u".SMP")) == 0 || strExt.CompareNoCase(CStr(u"SMP")) == 0) {
        // Set for every sample file, even when no status name is found, because Build uses it to
        // decide whether the status column is shown.
        info.bHasStatus = true;
        if (pManager)
            info.strStatus = StatusName(pManager->GetAttributeText(file, 3));
    }
    return info;
}

CFileListReportWriter::FileInfoSource& Source()
{
    // One source for the whole program, created on first use, so it can be set even during static
    // initialisation. It starts empty, which selects FileManagerInfo.
    static CFileListReportWriter::FileInfoSource source;
    return source;
}

} // namespace

// ---- the event-log report -----------------------------------------------------------------------

std::unique_ptr<CReportModel> CInstLogReportWriter::Build(const std::vector<CStr>& dates,
                                                          const std::vector<CStr>& times,
                                                          const std::vector<CStr>& events,
                                                          const std::vector<CStr>& numbers,
                                                          const std::vector<CStr>& messages, const CStr& strSerial,
                                                          int nUnit)
{
    auto pModel = std::make_unique<CReportModel>();
    const CStr strTitle(static_cast<UINT>(IDS_TITLE));
    pModel->SetTitle(strTitle);
    CReportTypeData& page = pModel->AddPage(strTitle);
    if (CReportHeaderData* pHeader = AddHeader(page, strTitle)) {
        // The unit's line takes the first row beside the program's name,
        // which the sample line shows already: the header names the unit
        // instead of the program twice.
        CReportHeaderData::SSampleInfo info;
        info.instrumentText = strSerial;
        info.instrumentValue = nUnit;
        pHeader->SetSampleInfo(info);
        pHeader->SetAnalysisInfo(1);
    }
    page.SetTitle(strTitle);
    CReportColumnTable table(&page, nullptr, CStr(u" "), 8, kLeft, kRight, *pModel);
    // A non-empty number list widens the event column by 30 and narrows the message column by the
    // same amount, so the total width stays 670.
    const bool bNumbers = !numbers.empty();
    SetColumn(table, 0, IDS_DATE, 70);
    SetColumn(table, 1, IDS_TIME, 100);
    SetColumn(table, 2, IDS_EVENT, bNumbers ? 130 : 100);
    SetColumn(table, 3, IDS_MESSAGE, bNumbers ? 370 : 400);
    std::size_t nNumber = 0;
    // The dates decide the number of rows. Shorter lists leave blank cells, and surplus entries in
    // the other lists are ignored.
    for (std::size_t i = 0; i < dates.size(); ++i) {
        table.AppendValue(0, dates[i]);
        table.AppendValue(1, i < times.size() ? times[i] : CStr());
        CStr strEvent = i < events.size() ? events[i] : CStr();
        if (nNumber < numbers.size()) {
            // The index advances for empty strings too, so numbers must hold a placeholder for
            // each row without a number. With "" and "12", the first row shows only its event name
            // and the second has 12 appended, padded to eight characters.
            const CStr& strNumber = numbers[nNumber++];
            if (!strNumber.IsEmpty())
                strEvent += FormatToStr(MakeFormat(CStr(u" %-8s")) % strNumber);
        }
        table.AppendValue(2, strEvent);
        table.AppendValue(3, i < messages.size() ? messages[i] : CStr());
    }
    return pModel;
}

void CInstLogReportWriter::Run(const std::vector<CStr>& dates, const std::vector<CStr>& times,
                               const std::vector<CStr>& events, const std::vector<CStr>& numbers,
                               const std::vector<CStr>& messages, const CFileSpec& defaultFile,
                               const CReportDest& dest, const CStr& strSerial, int nUnit)
{
    // The wait cursor lasts until the function returns, covering both the building and the output.
    CWaitCursor wait;
    OutputReportModel(AfxGetMainWnd(), Build(dates, times, events, numbers, messages, strSerial, nUnit), dest,
                      defaultFile);
}

// ---- the file-list report -----------------------------------------------------------------------

void CFileListReportWriter::SetFileInfoSource(FileInfoSource source)
{
    // Passing an empty function restores the file manager as the source.
    Source() = std::move(source);
}

CFileListReportWriter::SFileInfo CFileListReportWriter::GetFileInfo(const CFileSpec& file)
{
    return Source() ? Source()(file) : FileManagerInfo(file);
}

std::unique_ptr<CReportModel> CFileListReportWriter::Build(const CStr& strTitle, const std::vector<CFileSpec>& files)
{
    auto pModel = std::make_unique<CReportModel>();
    const CStr strPageTitle(static_cast<UINT>(IDS_TITLE));
    // The caller's title names the report and its header, while the page and the table carry the
    // fixed title from the resources.
    pModel->SetTitle(strTitle);
    CReportTypeData& page = pModel->AddPage(strPageTitle);
    AddHeader(page, strTitle);
    page.SetTitle(strPageTitle);
    CReportColumnTable table(&page, nullptr, strPageTitle, 6, kLeft, kRight, *pModel);
    SetColumn(table, 0, IDS_NUMBER, 45, true);
    SetColumn(table, 1, IDS_FILE, 110);
    SetColumn(table, 2, CInstLogReportWriter::IDS_DATE, 70);
    SetColumn(table, 3, CInstLogReportWriter::IDS_TIME, 100);
    SetColumn(table, 4, IDS_DESCRIPTION, 200);
    SetColumn(table, 5, IDS_STATUS, 120);
    bool bAnyStatus = false;
    // Rows are counted with a 16-bit index.
    const std::size_t nFiles = std::min<std::size_t>(files.size(), 0xFFFF);
    for (std::size_t i = 0; i < nFiles; ++i) {
        const SFileInfo info = GetFileInfo(files[i]);
        // Numbering starts at 1 and follows the order of the list; files after the 65535th are
        // left out.
        table.AppendValue(0, FormatToStr(MakeFormat(CStr(u"%d")) % (i + 1)));
        table.AppendValue(1, files[i].GetFileName());
        table.AppendValue(2, info.strDate);
        table.AppendValue(3, info.strTime);
        table.AppendValue(4, info.strDescription);
        // A cell is appended even for a file without a status, since values go in column by column
        // and a skipped one would shift later statuses up a row.
        table.AppendValue(5, info.bHasStatus ? info.strStatus : CStr());
        bAnyStatus = bAnyStatus || info.bHasStatus;
    }
    // Whether a sample file is present is known only after the loop, so the column is always built
    // and then hidden if none was found, as with an empty list.
    if (!bAnyStatus)
        if (STableColumnInfo* pInfo = table.GetColumnInfo(5))
            pInfo->SetVisible(false);
    return pModel;
}

CFileSpec CFileListReportWriter::DefaultFile(const std::vector<CFileSpec>& files)
{
    CFileSpec file;
    // Suggests the folder of the first file; an empty list leaves the folder unset and gives only
    // the name.
    if (!files.empty())
        file.SetDirectoryPath(files.front().GetDriveDirectory());
    file.SetFileName(CStr(u"List"));
    return file;
}

void CFileListReportWriter::Run(const CStr& strTitle, const std::vector<CFileSpec>& files, const CReportDest& dest)
{
    CWaitCursor wait;
    OutputReportModel(AfxGetMainWnd(), Build(strTitle, files), dest, DefaultFile(files));
}
