#include "reportui/reportout/ReportOutWindows.h"

#include <utility>

// The destination editors' and the options editors' files install their
// own.
void InstallReportDestEditors();
void InstallReportOptionsEditors();

void InstallReportOutWindows(ReportFrameListHook addFrame, ReportFrameListHook removeFrame)
{
    InstallReportDestEditors();
    InstallReportFrameList(std::move(addFrame), std::move(removeFrame));
    InstallReportOptionsEditors();
}
