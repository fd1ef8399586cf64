#include "app/FileListReport.h"

#include "core/Logger.h"

namespace {

constexpr UINT IDS_NOT_AVAILABLE = 3814;

FileListReportWriter g_Writer = nullptr;

} // namespace

void WriteFileListReport(const std::vector<CStr>& files, const CReportDest& dest, const CStr& title,
                         const CStr& outputName)
{
    if (g_Writer) {
        g_Writer(files, dest, title, outputName);
        return;
    }
    LogPostNoticeId(IDS_NOT_AVAILABLE);
}

void SetFileListReportWriter(FileListReportWriter writer)
{
    g_Writer = writer;
}
