#include "degas/prep/TornellServices.h"
#include "core/Seams.h"

ITornellStatusWindow::~ITornellStatusWindow() = default;

CTornellServices& GetTornellServices()
{
    static CTornellServices s_services;
    return s_services;
}

const CSeam kTornellWindowsSeam("Prep station windows", "degas/prep", [] {
    const CTornellServices& s = GetTornellServices();
    return s.createStatusWindow && s.runStartDialog && s.showInfo && s.insertChainMenu && s.appendStationMenu &&
           s.registerCommands && s.unregisterCommands && s.redrawMenuBar;
});
