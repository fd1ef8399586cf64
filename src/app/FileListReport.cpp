/*
 * Turns a list of file paths into a one-page, two-column report and sends it out under a name
 * built from the first path.
 */
#include "app/FileListReport.h"

#include "core/FileSpec.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableBuilders.h"
#include "sample/SampleReports.h"
#include "storage/ReportDest.h"

namespace {

constexpr std::int32_t kTableLeft = 75;
constexpr std::int32_t kTableRight = 775;

} // namespace

void BuildFileListReport(CReportModel& model, const std::vector<CStr>& files, const CStr& title)
{
    model.SetTitle(title);
    CReportTypeData& page = model.AddPage(title);
    CReportColumnTable table(&page, nullptr, CStr(static_cast<UINT>(kFileListTitleId)), 2, kTableLeft, kTableRight,
                             model);
    table.AddCell(0, CStr(u"File"));
    table.AddCell(1, CStr(u"Folder"));
    for (const CStr& file : files) {
        const CFileSpec spec(file);
        // One value goes to each column per file, which keeps name and folder on the same row; a
        // repeated path is listed again.
        table.AppendValue(0, spec.GetFileName());
        table.AppendValue(1, spec.GetDriveDirectory());
    }
}

void WriteFileListReport(const std::vector<CStr>& files, const CReportDest& dest, const CStr& title,
                         const CStr& outputName)
{
    // The call to front() below needs at least one file.
    if (files.empty())
        return;
    CReportModel model;
    BuildFileListReport(model, files, title);
    // The caller's destination is const, so the new file name goes into a copy.
    CReportDest target(dest);
    CFileSpec output(files.front());
    // With output name LIST and destination extension TXT, C:\data\a.SMP becomes C:\data\LIST.TXT.
    output.SetBaseName(outputName);
    if (!dest.GetFileSpec().GetExtension().IsEmpty())
        output.SetExtension(dest.GetFileSpec().GetExtension());
    target.SetFileSpec(output);
    (void)OutputSampleReportModel(nullptr, model, target, output);
}
