/*
 * Keeps one process-wide table of window callbacks and registers a seam that names those not set.
 * The seam's lambda fetches the table whenever it runs, so it sees the callbacks installed by
 * then.
 */
#include "degas/prep/TornellServices.h"
#include "core/Seams.h"

#include <utility>

ITornellStatusWindow::~ITornellStatusWindow() = default;

CTornellServices& GetTornellServices()
{
    // Built on first use, so it is ready even for calls made during static initialisation.
    static CTornellServices s_services;
    return s_services;
}

// Replaces the whole table: a callback left empty in the argument is unset afterwards.
void SetTornellServices(CTornellServices services) { GetTornellServices() = std::move(services); }

const CSeam kTornellWindowsSeam("Prep station windows", "degas/prep", CSeam::FMissingParts([] {
    const CTornellServices& s = GetTornellServices();
    return MissingSeamParts({{"createStatusWindow", static_cast<bool>(s.createStatusWindow)},
                             {"runStartDialog", static_cast<bool>(s.runStartDialog)},
                             {"showInfo", static_cast<bool>(s.showInfo)},
                             {"insertChainMenu", static_cast<bool>(s.insertChainMenu)},
                             {"appendStationMenu", static_cast<bool>(s.appendStationMenu)},
                             {"registerCommands", static_cast<bool>(s.registerCommands)},
                             {"unregisterCommands", static_cast<bool>(s.unregisterCommands)},
                             {"redrawMenuBar", static_cast<bool>(s.redrawMenuBar)}});
}));
