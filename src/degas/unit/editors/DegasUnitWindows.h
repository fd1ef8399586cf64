#pragma once
// The views of a networked degas unit's windows, handed to every unit
// object through its hooks: the status view (CDGXStatusView, in the unit's
// colours), the schematic (CManualControlViewDGX, also the schematic tab of
// the unit's service-test windows) and the diagnostics view (CDiagViewDGX
// of the unit's diagnostics record), with their preferred sizes.
//
// User-interface thread.
#include "degas/unit/InstrumentSystemKex.h"

// The view of one window kind with its preferred size.
SDegasUnitView DegasUnitView(EDegasUnitView kind);
