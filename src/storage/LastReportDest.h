#pragma once
// The destination Report to Destination was last given: its kind (0 screen,
// 1 printer, 2 file) and file format, kept in the private settings
// ("ReportDest", "ReportDestFormat"). The file subsystem reads them with its
// other settings; RememberReportDest keeps new ones and writes them at once.
#include "platform/Types.h"

WORD LastReportDestKind();
WORD LastReportDestFormat();
void RememberReportDest(WORD nKind, WORD nFormat);
