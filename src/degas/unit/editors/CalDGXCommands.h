#pragma once
// The unit commands of a degas unit's calibration dialogs: base + 37 opens
// the vacuum-level dialog, base + 39 the pressure-scale dialog. Both are
// greyed, and do nothing when a posted command arrives anyway, unless the
// unit is there, not busy and the program is in service mode. Registered on
// the instrument windows' menu server from construction to destruction;
// the unit keeps the object from its connection on.
//
// User-interface thread.
#include <functional>
#include <memory>

#include "platform/Types.h"

class CCalSystemDGX;
class CEventServer;
class CInstConfigKex;
struct zEvent;

class CCalDGXCommands {
public:
    // The service mode's state (the program's defaults when empty).
    using ServiceMode = std::function<bool()>;

    CCalDGXCommands(CCalSystemDGX& cal, std::weak_ptr<CInstConfigKex> pConfig, CEventServer* pServer,
                    ServiceMode serviceMode = {});
    ~CCalDGXCommands();
    CCalDGXCommands(const CCalDGXCommands&) = delete;
    CCalDGXCommands& operator=(const CCalDGXCommands&) = delete;

    UINT GetVacuumCommand() const { return m_nBase + 37; }
    UINT GetPressureCommand() const { return m_nBase + 39; }
    bool IsEnabled() const;

    int OnCommand(zEvent* pEvt);
    int OnSetupMenu(zEvent* pEvt);

private:
    CCalSystemDGX& m_Cal;
    std::weak_ptr<CInstConfigKex> m_pConfig;
    CEventServer* m_pServer;
    ServiceMode m_ServiceMode;
    UINT m_nBase = 0;
};
