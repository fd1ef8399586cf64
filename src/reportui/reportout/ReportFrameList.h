#pragma once
// The main window's list of open report frames: the hooks a report frame
// calls as it is listed (add) and as it closes (remove). The program
// installs them with the library's other windows (InstallReportOutWindows,
// ReportOutWindows.h); a test that needs the frame list alone installs it
// here. Without them the frames are listed nowhere.
#include <functional>

class CWnd;

using ReportFrameListHook = std::function<void(CWnd* pMainWnd, CWnd* pFrame)>;

void InstallReportFrameList(ReportFrameListHook add, ReportFrameListHook remove);
