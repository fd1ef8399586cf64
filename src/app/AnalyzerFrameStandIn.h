#pragma once
// Stand-in for the analyzer's main frame, until the analyzer personality is
// built: the base frame with the analyzer's report-start command, which
// tells the user that it is not available yet.
#include "app/MainFrameBase.h"

class CAnalyzerFrameStandIn : public CMainFrameBase {
public:
    // The report-start handler the analyzer's main-window set-up installs.
    static int StartReports(void* pUserData, zEvent* pEvt);
};
