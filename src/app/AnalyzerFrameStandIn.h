#pragma once
// Stand-in for the analyzer's main frame, until the analyzer personality is
// built: the base frame with the analyzer's report-start and units
// commands, which tell the user that they are not available yet.
#include "app/MainFrameBase.h"

class CAnalyzerFrameStandIn : public CMainFrameBase {
public:
    static constexpr UINT ID_UNITS_DIALOG = 1100;

    // The base's set-up, then the units command.
    bool OnCreateSetup() override;
    int OnUnitsDialog(zEvent* pEvt);
    // The report-start handler the analyzer's main-window set-up installs.
    static int StartReports(void* pUserData, zEvent* pEvt);
};
