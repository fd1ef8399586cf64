/*
 * Connects two menu commands of a degas unit to its calibration dialogs. The constructor derives
 * the command numbers from the unit's configuration and registers handlers for the command and for
 * the menu setup; the destructor removes them. Both handlers ask the same enable test, so the
 * greyed state and the refusal of a late command agree. A hook creates the object when a unit has
 * a calibration part, and the unit then keeps it.
 */
#include "degas/unit/editors/CalDGXCommands.h"

#include "core/Defaults.h"
#include "core/Event.h"
#include "degas/unit/InstConfigKex.h"
#include "degas/unit/InstrumentSystemKex.h"
#include "degas/unit/editors/CalDGXDialogs.h"
#include "degas/unit/editors/CalSystemDGX.h"
#include "platform/ui/App.h"
#include "platform/ui/Menu.h"
#include "ui/statemachine/InstrumentControllerBase.h"

CCalDGXCommands::CCalDGXCommands(CCalSystemDGX& cal, std::weak_ptr<CInstConfigKex> pConfig, CEventServer* pServer,
                                 ServiceMode serviceMode)
    : m_Cal(cal), m_pConfig(std::move(pConfig)), m_pServer(pServer), m_ServiceMode(std::move(serviceMode))
{
    // The default asks the program's settings at every call, so a change of mode takes effect
    // without a new object; without settings it counts as off.
    if (!m_ServiceMode)
        m_ServiceMode = [] {
            const CDefaults* pDefaults = GetDefaults();
            return pDefaults != nullptr && pDefaults->IsServiceMode();
        };
    // The base must be known before the handlers are registered under the numbers it yields: 100
    // gives 137 and 139. An expired configuration leaves it 0.
    if (const auto p = m_pConfig.lock())
        m_nBase = static_cast<UINT>(p->GetUnitIndex());
    if (m_pServer != nullptr) {
        for (UINT nId : {GetVacuumCommand(), GetPressureCommand()}) {
            m_pServer->AddHandler<EVT_MENU_COMMAND>(this, &CCalDGXCommands::OnCommand, nId, nId);
            m_pServer->AddHandler<EVT_MENU_SETUP>(this, &CCalDGXCommands::OnSetupMenu, nId, nId);
        }
    }
}

CCalDGXCommands::~CCalDGXCommands()
{
    // The stored pointer is used only if it is still the current menu server; otherwise it is
    // compared but not followed.
    if (m_pServer != nullptr && m_pServer == CInstrumentControllerBase::GetMenuServer()) {
        m_pServer->RemoveMenuCommandHandlers(this);
        m_pServer->RemoveMenuSetupHandlers(this);
    }
}

bool CCalDGXCommands::IsEnabled() const
{
    // The lock keeps the configuration alive during the test; an expired one is passed on as null.
    const auto pConfig = m_pConfig.lock();
    return CCalSystemDGX::CanOpenDialogs(pConfig.get(), m_ServiceMode());
}

int CCalDGXCommands::OnCommand(zEvent* pEvt)
{
    // A posted command may arrive while its item is greyed: nothing then.
    if (pEvt == nullptr || !IsEnabled())
        return 1;
    if (pEvt->id == GetVacuumCommand())
        CCalDGXVacLevel::Run(m_Cal, AfxGetMainWnd());
    else if (pEvt->id == GetPressureCommand())
        CCalDGXPressScale::Run(m_Cal, AfxGetMainWnd());
    return 1;
}

int CCalDGXCommands::OnSetupMenu(zEvent*)
{
    // One test serves both items, so the setup event of either refreshes both.
    const UINT nFlags = MF_BYCOMMAND | (IsEnabled() ? MF_ENABLED : MF_GRAYED);
    if (CWnd* pMain = AfxGetMainWnd())
        if (CMenu* pMenu = pMain->GetMenu()) {
            pMenu->EnableMenuItem(GetVacuumCommand(), nFlags);
            pMenu->EnableMenuItem(GetPressureCommand(), nFlags);
        }
    return 0;
}

void AddDegasCalibrationCommands(SDegasUnitHooks& hooks)
{
    hooks.addCalibrationCommands = [](CInstrumentSystemKex& unit) {
        // A unit without a calibration part gets no commands. The menu server is looked up when
        // the hook runs, not when it is installed.
        if (CCalSystemDGX* pCal = FindDegasCalibration(&unit))
            unit.KeepPart(std::make_shared<CCalDGXCommands>(*pCal, unit.GetKexConfig(),
                                                            CInstrumentControllerBase::GetMenuServer()));
    };
}
