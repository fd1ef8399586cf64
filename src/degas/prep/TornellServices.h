#pragma once
// What a prep station asks of the program around it: its windows (the
// status window, the start dialog, the information box) and the main
// window's menu. The station objects are plain C++; the window library
// installs these services at start-up. A member left empty does nothing:
// no window opens, the start dialog counts as cancelled, no menu is touched.
//
// User-interface thread only.
#include <array>
#include <functional>
#include <memory>

#include "core/FileSpec.h"
#include "core/Str.h"
#include "platform/Types.h"

class CDegasCond;
class CTornell;
class CTornellSample;

// The unit's view of its status window (an MDI child the window library
// owns). The unit pushes every change of a port; the window tells the unit
// when it goes (CTornell::ForgetStatusWindow).
class ITornellStatusWindow {
public:
    virtual ~ITornellStatusWindow();
    virtual void SetSampleText(int nPort, const CStr& text) = 0;
    virtual void SetStatusText(int nPort, const CStr& text) = 0;
    virtual void SetTemperature(int nPort, WORD nTemperature) = 0;
    virtual void SetSetPoint(int nPort, WORD nSetPoint) = 0;
    virtual void SetValve(int nPort, WORD nValve) = 0;
    // The unit is going: button commands then do nothing.
    virtual void ForgetUnit() = 0;
    // Shown normally and brought to the top.
    virtual void Restore() = 0;
    // Closes and destroys the window (the unit has forgotten it).
    virtual void Destroy() = 0;
};

// One port while the start dialog is open: the port's sample record, its
// degas-conditions part ("%d.DEG" of the port number in the unit's folder)
// and whether the port already had a record (a run is going on).
struct TornellStartEntry {
    std::shared_ptr<CTornellSample> pSample;
    std::shared_ptr<CDegasCond> pConditions;
    BYTE bBusy = 1;
};
using TornellStartEntries = std::array<TornellStartEntry, 6>;
using TornellChosenPorts = std::array<BYTE, 6>;

// The information box of a station (form 7007).
struct STornellInfo {
    CStr strTitle;        // 11079 with station number and serial
    CStr strLink;         // field 400: 11121 or 11122 with the link's name
    CStr strStation;      // 401
    CStr strSerial;       // 402
    CStr strFirstIdentity;   // 403
    CStr strSecondIdentity;  // 404
};

struct CTornellServices {
    // ---- windows -----------------------------------------------------------
    // Creates and shows the unit's status window; null when it could not be
    // made.
    std::function<ITornellStatusWindow*(CTornell& unit)> createStatusWindow;
    // Runs the start dialog modally on the entries, owned by the status
    // window when there is one; true for OK, with the chosen ports set.
    std::function<bool(CTornell& unit, TornellStartEntries& entries, TornellChosenPorts& chosen,
                       const CStr& title, ITornellStatusWindow* pOwner)>
        runStartDialog;
    // The information box, modal, owned by the main window.
    std::function<void(const STornellInfo& info)> showInfo;

    // ---- the main window's menu ----------------------------------------------
    // Inserts the chain's pop-up at position 1 of the main menu; a handle
    // for the station menus (null: the chain has none).
    std::function<void*(const CStr& title)> insertChainMenu;
    // Appends a station's pop-up (its three commands from the first id,
    // titled with the three texts) to the chain's pop-up.
    std::function<void(void* pChainMenu, const CStr& title, UINT nFirstCommand,
                       const std::array<CStr, 3>& items)>
        appendStationMenu;
    // Registers the three command handlers and the menu-setup handler of a
    // unit's ids (first id to first id + 2), and takes them away again.
    std::function<void(UINT nFirstCommand, CTornell& unit)> registerCommands;
    std::function<void(UINT nFirstCommand, CTornell& unit)> unregisterCommands;
    std::function<void()> redrawMenuBar;
};
// The installed services; tests replace members.
CTornellServices& GetTornellServices();
// Installs the services whole (the window library, once at start-up).
void SetTornellServices(CTornellServices services);
