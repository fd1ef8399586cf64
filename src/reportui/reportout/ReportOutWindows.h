#pragma once
// The windows of the report output that the lower layers reach through
// their seams: the sub-editors and dialogs of the report and export
// destinations, the report options' editors (Edit and the simple sample
// editor's combo), and the hooks by which the main window keeps its list of
// open report frames. The application installs them once at start-up;
// until then a destination or options Edit opens nothing and the frames
// are listed nowhere.
#include "reportui/reportout/ReportFrameList.h"

void InstallReportOutWindows(ReportFrameListHook addFrame, ReportFrameListHook removeFrame);
