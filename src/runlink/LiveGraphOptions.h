#pragma once
// The options of the live graphs of the analysis windows: which pressure
// they plot (mode 0 or 1) and whether the thermal-transpiration correction
// is applied. The analyzer's file subsystem keeps them (settings keys
// "LiveGraphMode" and "ThermalTransp" of section "private") and publishes
// them here for the windows that draw the graphs; the windows install the
// refresher that redraws them after a change.
//
// User-interface thread only.
#include <functional>

#include "platform/Types.h"

struct SLiveGraphOptions {
    LONG nMode = 1;
    bool bThermalTransp = false;
};

// The options in force (the defaults until the file subsystem publishes).
const SLiveGraphOptions& GetLiveGraphOptions();
void PublishLiveGraphOptions(const SLiveGraphOptions& options);

// Redraws the open live graphs through the installed refresher (nothing
// without one).
void SetLiveGraphRefresher(std::function<void()> refresher);
void RefreshLiveGraphs();
