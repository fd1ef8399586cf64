/*
 * Provides the common part of an instrument unit: configuration, log, windows, menu, calibration
 * files, diagnostics schedule and shutdown. AttachConfig comes first, because most other methods
 * do nothing or return empty results without a configuration. The start-up table then has the unit
 * insert its menu, whose commands come back as events and are told apart by their offset from the
 * configuration's unit index. Timer events, busy-state changes and schedule edits all lead to
 * CheckDiagnosticSchedule, which starts an entry or sets the timer again. ShutDown hands the unit
 * to its table, which deletes it, and the destructor releases the parts in a fixed order.
 */
#include "instrument/units/InstrumentSystemBase.h"

#include <map>

#include "instrument/units/ConfigIdleNotifier.h"
#include "instrument/units/SchedStartOrNotDlg.h"
#include "instrument/units/ScheduleCheck.h"
#include "instrument/units/ScriptSampleCommands.h"
#include "instrument/units/UnitWindowLink.h"
#include "comm/CommPhysicalTCP.h"
#include "core/DateTime.h"
#include "core/Defaults.h"
#include "core/Event.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "core/SettingsFile.h"
#include "diagnostics/ProblemDiagnosticData.h"
#include "diagnostics/ScrScheduleDiagnosticData.h"
#include "logs/InstConfigBase.h"
#include "logs/InstLog.h"
#include "platform/AtomicFile.h"
#include "platform/ui/App.h"
#include "platform/ui/Menu.h"
#include "servicetest/editors/ServiceTestController.h"
#include "ui/FileSelector.h"
#include "ui/FileSelectorPreset.h"

CUnitSystemServices& GetUnitSystemServices()
{
    static CUnitSystemServices services;
    return services;
}

namespace {

CUnitSystemServices& SystemServices()
{
    return GetUnitSystemServices();
}

// The log entries, file dates and schedule checks here take their time from this one function, so
// a replaced clock moves them all together.
std::time_t Now()
{
    return SystemServices().now ? SystemServices().now() : std::time(nullptr);
}

bool HasMainWindow()
{
    return SystemServices().hasMainWindow ? SystemServices().hasMainWindow() : AfxGetMainWnd() != nullptr;
}

bool IsServiceMode()
{
    if (SystemServices().isServiceMode)
        return SystemServices().isServiceMode();
    // Without program defaults the answer is no, which leaves the service commands of SetupMenu
    // greyed.
    const CDefaults* pDefaults = GetDefaults();
    return pDefaults != nullptr && pDefaults->IsServiceMode();
}

void PostError(UINT nStringId)
{
    if (SystemServices().postError)
        SystemServices().postError(nStringId);
    else
        LogPostErrorId(nStringId);
}

void PostMessageText(const CStr& strText)
{
    if (SystemServices().postMessage)
        SystemServices().postMessage(strText);
    else
        LogPostMessage(strText);
}

zMenu* AppMenu()
{
    if (SystemServices().appMenu)
        return SystemServices().appMenu();
    // The result is null when there is no menu server or when it is not a zMenu; callers have to
    // allow for both.
    return dynamic_cast<zMenu*>(CInstrumentControllerBase::GetMenuServer());
}

// Null stands for a missing menu as well as for one without a handle, so callers need a single
// test.
CMenu* MenuOf(zMenu* pMenu)
{
    if (pMenu == nullptr || pMenu->GetHandle() == nullptr)
        return nullptr;
    return CMenu::FromHandle(static_cast<HMENU>(pMenu->GetHandle()));
}

// The chooser of the calibration commands: the preset of kind 1 (load) or 2
// (save) titled by 4954, mask "*.CAL", one file; a loaded file must exist.
bool ChooseCalibrationFile(bool bSave, const CFileSpec& start, CFileSpec& chosen)
{
    if (SystemServices().chooseCalibrationFile)
        return SystemServices().chooseCalibrationFile(bSave, start, chosen);
    const SFileSelectorPreset* pPreset = GetFileSelectorPreset(bSave ? 2 : 1);
    if (pPreset == nullptr)
        return false;
    // The title, mask and flags are changed in a copy, so the shared preset stays as it is for its
    // other users.
    SFileSelectorPreset preset = *pPreset;
    preset.m_strTitle = CStr(CInstrumentSystemBase::IDS_CALIBRATION_FILE);
    preset.m_strFileMask = CStr(u"*.CAL");
    preset.SetFlag(kMultipleFiles, false);
    preset.SetFlag(kMustExist, !bSave);
    CFileSelector chooser(&preset, start, nullptr, 0, CStr());
    chooser.DoModal();
    // A nonzero result or an empty name counts as cancelled, and the caller's chosen file is left
    // untouched.
    if (chooser.GetResult() != 0 || chooser.GetFirstSelectedFile().IsEmpty())
        return false;
    chosen = CFileSpec(chooser.GetFirstSelectedFile());
    return true;
}

// The configuration registry: configuration (by identity) -> start-up table.
// Weak references keep an ended configuration's identity from being taken
// by a new one at the same address.
using ConfigRegistry = std::map<std::weak_ptr<CInstConfigBase>, int, std::owner_less<std::weak_ptr<CInstConfigBase>>>;

ConfigRegistry& Registry()
{
    static ConfigRegistry registry;
    return registry;
}

// Shared by all units: it is 1 while any ShutDown runs, and a nested call returns it as its
// result.
WORD g_nShutDownGuard = 0;

const std::u16string kCrLf = u"\r\n";

// The problem report's view of a unit.
class CUnitProblemReport : public CProblemReportUnit {
public:
    // Holds the unit by reference only, so it must not outlive the unit; OnServiceTestCommand
    // keeps it on the stack for one dialog run.
    explicit CUnitProblemReport(CInstrumentSystemBase& unit) : m_Unit(unit) {}
    std::shared_ptr<CInstConfigBase> GetConfig() const override { return m_Unit.GetConfig(); }
    bool WriteUnitInfoFile() override { return m_Unit.WriteUnitInfoFile(); }

private:
    CInstrumentSystemBase& m_Unit;
};

} // namespace

void PostUnitCommand(UINT nCommandId)
{
    if (SystemServices().postCommand) {
        SystemServices().postCommand(nCommandId);
        return;
    }
    // The command is posted, not sent, so it runs after the present handler has returned. The low
    // word of the parameter carries the command id, and the zero high word marks a menu command.
    if (CWnd* pMain = AfxGetMainWnd())
        pMain->PostMessage(WM_COMMAND, nCommandId & 0xFFFF, 0);
}

// ---- window descriptors ------------------------------------------------------

const SInstrumentWindowInfo& GetInstrumentWindowInfo()
{
    static const SInstrumentWindowInfo info{1, 1, CStr(u"InstrumentWindow"), 4959, 2013, 4960};
    return info;
}

const SInstrumentWindowInfo& GetStatusWindowInfo()
{
    static const SInstrumentWindowInfo info{2, 1, CStr(u"StatusWindow"), 4961, 2014, 4962};
    return info;
}

const SInstrumentWindowInfo& GetLogWindowInfo()
{
    static const SInstrumentWindowInfo info{4, 0, CStr(u"LogWindow"), 4570, 2010, 4600};
    return info;
}

// ---- construction ------------------------------------------------------------

CInstrumentSystemBase::CInstrumentSystemBase(CInstrumentComBase* pOwner)
    : m_pOwner(pOwner)
{
    // The owner stores just the pointer; the destructor takes it out again.
    if (m_pOwner)
        m_pOwner->AddUnitObject(this);
}

CInstrumentSystemBase::~CInstrumentSystemBase()
{
    // The dialog, the timer and the observer go first. Each of them can call back into the unit or
    // use its schedule, which must not happen once the parts below are being released.
    CloseScheduleDialog();
    m_ScheduleTimer.Cancel();
    m_ScheduleTimer.SetHandler(nullptr);
    m_pObserver.reset();
    UnregisterServiceTestCommands();
    // The menu server keeps handlers that point to this object, so they have to leave even when
    // RemoveUnitMenu was not called before.
    if (m_pMenuServer != nullptr) {
        m_pMenuServer->RemoveMenuSetupHandlers(this);
        m_pMenuServer->RemoveMenuCommandHandlers(this);
        m_pMenuServer = nullptr;
    }
    // Controllers the derived class left are deleted here, before the parts
    // they may use.
    DeleteWindowControllers();
    // The unit that clears the last used slot also ends the owner, at once or after the owner's
    // walk over its units. The pointer is dropped next, as the owner may be gone.
    if (m_pOwner && m_pOwner->RemoveUnitObject(this))
        m_pOwner->DeleteOwner();
    m_pOwner = nullptr;
    m_pSchedule.reset();
    m_pProblemData.reset();
}

void CInstrumentSystemBase::OnTimeOut()
{
    CheckDiagnosticSchedule();
}

void CInstrumentSystemBase::LoadCalibration(const CFileSpec&) {}

void CInstrumentSystemBase::SaveCalibration(const CFileSpec&) {}

void CInstrumentSystemBase::WriteUnitInfoBody(std::u16string&) {}

CStr CInstrumentSystemBase::FormatId(UINT nStringId) const
{
    return CStr(nStringId);
}

// ---- configuration -----------------------------------------------------------

void CInstrumentSystemBase::AttachConfig(std::shared_ptr<CInstConfigBase> pConfig, int nTable)
{
    // A null configuration is stored and ends the call, leaving the unit without log, observer and
    // schedule from this call.
    m_pConfig = std::move(pConfig);
    if (!m_pConfig)
        return;
    m_pInstLog = CreateFileInstLog(m_pConfig);
    // From here on busy changes can reach the unit, even before the schedule exists;
    // CheckDiagnosticSchedule returns early in that case.
    m_pObserver = std::make_unique<CConfigIdleNotifier>(this, m_pConfig);
    // ShutDown finds the unit's table through this registration.
    RegisterConfigTable(m_pConfig, nTable);
    CreateDiagnosticData();
}

void CInstrumentSystemBase::CreateDiagnosticData()
{
    // Needs a configuration; AttachConfig has checked it. Each data object is loaded from its file
    // before the timer gets its handler, so no time-out meets a half-built schedule.
    m_pSchedule = std::make_unique<CScrScheduleDiagnosticData>(m_pConfig->GetDiagScheduleFileSpec(), m_pConfig);
    m_pSchedule->Load();
    m_pProblemData = std::make_unique<CProblemDiagnosticData>(m_pConfig->GetProblemReportFileSpec());
    m_pProblemData->Load();
    m_ScheduleTimer.SetHandler(this);
}

CStr CInstrumentSystemBase::GetUnitTitle() const
{
    return m_pConfig ? m_pConfig->GetDisplayName() : CStr();
}

// ---- windows -------------------------------------------------------------------

const std::shared_ptr<CInstrumentWindowUnit>& CInstrumentSystemBase::GetWindowUnit()
{
    // The link is made once, with the configuration and log of that moment. Calling this before
    // AttachConfig would fix it to null ones, as it is not rebuilt later.
    if (!m_pWindowUnit)
        m_pWindowUnit = std::make_shared<CUnitWindowLink>(m_pConfig, m_pInstLog);
    return m_pWindowUnit;
}

namespace {

// The event-log window's view: the unit's log makes it.
CWnd* CreateUnitLogView(void* pContext, CInstrumentSystemFrame* pFrame, const CRect& rect)
{
    // The context must be the CInstrumentSystemBase pointer itself, since a cast from void* cannot
    // adjust a pointer to another base class.
    auto* pUnit = static_cast<CInstrumentSystemBase*>(pContext);
    if (pUnit == nullptr || !pUnit->GetInstLog())
        return nullptr;
    return InstLogDispatch(pUnit->GetInstLog(), pFrame, rect, 0);
}

} // namespace

CInstrumentControllerBase* CInstrumentSystemBase::CreateUnitWindows(
    InstrumentViewCallback pfnInstrument, int nInstHeight, int nInstWidth, InstrumentViewCallback pfnStatus,
    int nStatusHeight, int nStatusWidth, InstrumentViewCallback pfnLastPoint, int nLastPointHeight,
    InstrumentViewCallback pfnExtra, int nExtraHeight)
{
    // The extra view is used twice: as the middle part of the instrument window here and as the
    // bottom part of the status window below. The last-point view is the bottom part of this
    // window.
    AddWindowController(GetInstrumentWindowInfo(), pfnInstrument, nInstHeight, nInstWidth, pfnLastPoint,
                        nLastPointHeight, pfnExtra, nExtraHeight);
    AddWindowController(GetStatusWindowInfo(), pfnStatus, nStatusHeight, nStatusWidth, pfnExtra, nExtraHeight,
                        nullptr, 0);
    // The caller gets the controller of the log window; the other two are reachable through
    // m_Controllers only.
    return AddWindowController(GetLogWindowInfo(), &CreateUnitLogView, 200, 550, nullptr, 0, nullptr, 0);
}

CInstrumentControllerBase* CInstrumentSystemBase::AddWindowController(
    const SInstrumentWindowInfo& info, InstrumentViewCallback pfnMain, int nHeight, int nWidth,
    InstrumentViewCallback pfnBottom, int nBottomHeight, InstrumentViewCallback pfnMiddle, int nMiddleHeight,
    bool bGlobalCommand)
{
    // A part without a view callback is passed with size 0, so sizes given for a missing part have
    // no effect.
    auto* pController = new CInstrumentSimpleController(
        GetWindowUnit(), this, info, pfnMain, pfnMain ? nHeight : 0, pfnMain ? nWidth : 0, pfnBottom,
        pfnBottom ? nBottomHeight : 0, pfnMiddle, pfnMiddle ? nMiddleHeight : 0, bGlobalCommand);
    // The list owns the controller from here on; DeleteWindowControllers deletes it.
    m_Controllers.push_back(pController);
    return pController;
}

CServiceTestController* CInstrumentSystemBase::AddServiceTestController(void* pViewFactory, int nMode,
                                                                       CScrCommTransport* pScript)
{
    // There is one controller for each mode. Asking for a known mode only gives it the new script
    // transport; the view factory of this call is then ignored.
    if (CServiceTestController* pKnown = FindServiceTestController(nMode)) {
        pKnown->SetScriptTransport(pScript);
        return pKnown;
    }
    SServiceTestUnit unit;
    unit.pWindowUnit = GetWindowUnit();
    unit.pConfig = m_pConfig;
    unit.pScript = pScript;
    unit.pContext = this;
    // The untyped pointer must hold a function with exactly the signature of
    // InstrumentViewCallback, because the cast switches off the compiler's check.
    unit.pfnSchematic = reinterpret_cast<InstrumentViewCallback>(pViewFactory);
    unit.pfnLogView = &CreateUnitLogView;
    auto pController = std::make_unique<CServiceTestController>(unit, nMode);
    CServiceTestController* pResult = pController.get();
    m_ServiceControllers.push_back(std::move(pController));
    if (nMode == CServiceTestController::kScheduledDiagnosticsMode) {
        // These are plain pointers into an object that m_ServiceControllers owns.
        // StartScheduleEntry needs both, and DeleteWindowControllers sets them to null before the
        // owner list is cleared.
        m_pScheduleController = pResult;
        m_pScheduleWizard = pResult->GetSchedWizard();
    }
    RegisterServiceTestCommands();
    return pResult;
}

CServiceTestController* CInstrumentSystemBase::FindServiceTestController(int nMode) const
{
    for (const auto& pController : m_ServiceControllers)
        if (pController->GetMode() == nMode)
            return pController.get();
    return nullptr;
}

void CInstrumentSystemBase::RebindServiceTestControllers(CScrCommTransport* pScript)
{
    // Passes the transport to every service-test controller, so that none keeps using the previous
    // one.
    for (const auto& pController : m_ServiceControllers)
        pController->SetScriptTransport(pScript);
}

void CInstrumentSystemBase::DeleteWindowControllers()
{
    // The scheduled-start dialog uses the scheduled-diagnostics controller.
    CloseScheduleDialog();
    // The list is emptied before the first delete, so code that a controller's destructor calls
    // does not find half-deleted entries in m_Controllers.
    std::vector<CInstrumentControllerBase*> controllers;
    controllers.swap(m_Controllers);
    for (CInstrumentControllerBase* pController : controllers)
        delete pController;
    m_pScheduleController = nullptr;
    m_pScheduleWizard = nullptr;
    m_ServiceControllers.clear();
}

// ---- menu ----------------------------------------------------------------------

void CInstrumentSystemBase::InsertUnitMenu(int nUnit, int nPosition, int nMenuId)
{
    zMenu* pAppMenu = AppMenu();
    CMenu* pBar = MenuOf(pAppMenu);
    // The unit index is the first command id of this unit; the menu entries and handlers add their
    // offsets to it.
    m_nCommandBase = m_pConfig ? m_pConfig->GetUnitIndex() : 0;
    if (pBar != nullptr) {
        CMenu popup;
        if (BuildUnitPopup(popup, nMenuId)) {
            const CStr caption(MakeFormatFromId(IDS_UNIT_MENU) % nUnit);
            pBar->InsertMenu(static_cast<UINT>(nPosition), MF_BYPOSITION | MF_POPUP | MF_STRING,
                             reinterpret_cast<UINT_PTR>(popup.m_hMenu), caption.GetString());
            // The menu bar owns the popup's handle now. Without the detach the local object would
            // destroy the inserted menu when it leaves the scope.
            popup.Detach();
        }
    }
    // The handlers are added even when no menu bar exists or the popup could not be built.
    AddUnitMenuHandlers(pAppMenu);
}

bool CInstrumentSystemBase::BuildUnitPopup(CMenu& popup, int nMenuId) const
{
    // Only this failure gives false; when no template loads, the result is an empty popup and
    // still true.
    if (!popup.CreatePopupMenu())
        return false;
    const int nCommandBase = m_pConfig ? m_pConfig->GetUnitIndex() : 0;
    CMenu templ;
    // The units of one kind share their kind's first template.
    const UINT nKindTemplate = m_pConfig && m_pConfig->GetKindFlag() ? kPrepUnitMenuBase : kAnalyzerMenuBase;
    // The unit's own template is tried first and the kind's template after it, so a unit with no
    // template of its own still gets its entries.
    const bool bLoaded = templ.LoadMenu(static_cast<UINT>(nMenuId)) || templ.LoadMenu(nKindTemplate);
    CMenu* pItems = bLoaded ? templ.GetSubMenu(0) : nullptr;
    const int nCount = pItems ? pItems->GetMenuItemCount() : 0;
    for (int i = 0; i < nCount; ++i) {
        const UINT nId = pItems->GetMenuItemID(i);
        std::u16string text;
        pItems->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        // An entry without an id or without text is taken as a separator.
        if (nId == 0 || text.empty()) {
            popup.AppendMenu(MF_SEPARATOR);
            continue;
        }
        // Moves the template's ids into the unit's own range: kMenuTemplateIdBase + 3 becomes the
        // command base + 3. Ids below the template base are the same for all units and stay
        // unchanged.
        const UINT nUnitId = nId >= kMenuTemplateIdBase ? nId - kMenuTemplateIdBase + nCommandBase : nId;
        popup.AppendMenu(MF_STRING, nUnitId, text.c_str());
    }
    return true;
}

void CInstrumentSystemBase::AddUnitMenuHandlers(zMenu* pAppMenu)
{
    m_nCommandBase = m_pConfig ? m_pConfig->GetUnitIndex() : 0;
    if (pAppMenu != nullptr && m_pConfig) {
        const DWORD b = static_cast<DWORD>(m_nCommandBase);
        // The same member serves menu setup for the base id alone; the service commands register
        // their own range for it.
        pAppMenu->AddHandler<EVT_MENU_SETUP>(this, &CInstrumentSystemBase::OnSetupUnitMenu, b);
        pAppMenu->AddHandler<EVT_MENU_COMMAND>(this, &CInstrumentSystemBase::ToggleManualControl, b);
        pAppMenu->AddHandler<EVT_MENU_COMMAND>(this, &CInstrumentSystemBase::OnSaveCalibration, b + kSaveCalibration);
        pAppMenu->AddHandler<EVT_MENU_COMMAND>(this, &CInstrumentSystemBase::OnLoadCalibration, b + kLoadCalibration);
        // Remembers the server that really holds the handlers, so they are removed from that one
        // even if AppMenu answers differently later.
        m_pMenuServer = pAppMenu;
    }
}

void CInstrumentSystemBase::RemoveUnitMenu(int nPosition)
{
    // The pointer is copied because RemoveUnitMenuHandlers sets the member to null, and the menu
    // bar is still needed afterwards.
    zMenu* pServer = m_pMenuServer;
    RemoveUnitMenuHandlers();
    if (pServer != nullptr)
        if (CMenu* pBar = MenuOf(pServer))
            pBar->DeleteMenu(static_cast<UINT>(nPosition), MF_BYPOSITION);
}

void CInstrumentSystemBase::RemoveUnitMenuHandlers()
{
    UnregisterServiceTestCommands();
    if (m_pMenuServer != nullptr) {
        m_pMenuServer->RemoveMenuSetupHandlers(this);
        m_pMenuServer->RemoveMenuCommandHandlers(this);
        m_pMenuServer = nullptr;
    }
}

zMenu* CInstrumentSystemBase::GetAppMenu()
{
    return AppMenu();
}

// The service-test commands are registered under their own owner key (the
// flag's address), so that they leave without the unit menu's handlers.
void CInstrumentSystemBase::RegisterServiceTestCommands()
{
    // Each new service-test controller calls this, and the flag keeps the commands from being
    // registered twice.
    if (m_bServiceCommands != 0 || !m_pConfig)
        return;
    zMenu* pAppMenu = AppMenu();
    if (pAppMenu == nullptr)
        return;
    m_bServiceCommands = 1;
    m_pServiceServer = pAppMenu;
    const DWORD b = static_cast<DWORD>(m_pConfig->GetUnitIndex());
    const void* pKey = &m_bServiceCommands;
    for (int nOffset : {kOpenScriptSamples, kShowScriptReports, kShowSavedReports, kEditSchedule, kEditProblemReport,
                        kReportSampleSet, kPrintScriptReports}) {
        const DWORD nId = b + static_cast<DWORD>(nOffset);
        // Each command gets a range of one id, so other ids lying between the offsets do not reach
        // this handler.
        pAppMenu->AddHandlerRecord(EVT_MENU_COMMAND, pKey, [this](zEvent* pEvent) { return OnServiceTestCommand(pEvent); },
                                   nId, nId);
    }
    // Setup is registered for the whole range from the first to the last offset, in contrast to
    // the single ids above.
    pAppMenu->AddHandlerRecord(EVT_MENU_SETUP, pKey, [this](zEvent* pEvent) { return OnSetupUnitMenu(pEvent); },
                               b + kOpenScriptSamples, b + kReportSampleSet);
}

void CInstrumentSystemBase::UnregisterServiceTestCommands()
{
    if (m_bServiceCommands == 0)
        return;
    // The flag's value is cleared, but its address stays the key under which the handlers are
    // removed.
    m_bServiceCommands = 0;
    if (m_pServiceServer != nullptr) {
        m_pServiceServer->RemoveMenuCommandHandlers(&m_bServiceCommands);
        m_pServiceServer->RemoveMenuSetupHandlers(&m_bServiceCommands);
        m_pServiceServer = nullptr;
    }
}

int CInstrumentSystemBase::OnSetupUnitMenu(zEvent*)
{
    if (!m_pConfig)
        return 1;
    SetupMenu();
    return 0;
}

void CInstrumentSystemBase::SetupMenu()
{
    if (!m_pConfig)
        return;
    CMenu* pMenu = MenuOf(AppMenu());
    if (pMenu == nullptr)
        return;
    const UINT b = static_cast<UINT>(m_pConfig->GetUnitIndex());
    // The base id itself is the manual-control entry: greyed while the control is locked and
    // checked while it is on.
    pMenu->EnableMenuItem(b, MF_BYCOMMAND | (m_pConfig->IsManualControlLocked() ? MF_GRAYED : MF_ENABLED));
    pMenu->CheckMenuItem(b, MF_BYCOMMAND | (m_pConfig->IsManualControlEnabled() ? MF_CHECKED : MF_UNCHECKED));
    const UINT nBusy = MF_BYCOMMAND | (m_pConfig->IsBusy() ? MF_GRAYED : MF_ENABLED);
    // Both calibration entries are greyed while the unit is busy, and become available again at
    // the next setup after it is idle.
    pMenu->EnableMenuItem(b + kSaveCalibration, nBusy);
    pMenu->EnableMenuItem(b + kLoadCalibration, nBusy);
    if (m_bServiceCommands != 0) {
        const UINT nService = MF_BYCOMMAND | (IsServiceMode() ? MF_ENABLED : MF_GRAYED);
        // Only these four depend on the service mode; saved reports, the schedule and the problem
        // report are not touched here.
        for (int nOffset : {kOpenScriptSamples, kShowScriptReports, kPrintScriptReports, kReportSampleSet})
            pMenu->EnableMenuItem(b + static_cast<UINT>(nOffset), nService);
    }
}

int CInstrumentSystemBase::ToggleManualControl(zEvent*)
{
    if (!m_pConfig)
        return 1;
    const bool bWasOn = m_pConfig->IsManualControlEnabled();
    m_pConfig->SetManualControlEnabled(!bWasOn);
    // The state is read again because the configuration may not have accepted the change. The
    // window is opened only when the control really went from off to on.
    if (!bWasOn && m_pConfig->IsManualControlEnabled()) {
        // The instrument window's command closes the window while it is
        // open: an open window is only brought to the front.
        const UINT nCommand = static_cast<UINT>(m_pConfig->GetUnitIndex() + kInstrumentWindow);
        for (CInstrumentControllerBase* pController : m_Controllers)
            if (pController != nullptr && pController->GetCommandId() == nCommand && pController->GetFrame() != nullptr) {
                pController->OpenOrRestore();
                return 1;
            }
        PostUnitCommand(nCommand);
    }
    return 1;
}

int CInstrumentSystemBase::OnServiceTestCommand(zEvent* pEvent)
{
    if (!m_pConfig || pEvent == nullptr)
        return 1;
    const int nKind = m_pConfig->GetKindFlag() ? 1 : 0;
    // Subtracting the unit index turns the id back into the offset used at registration, so the
    // same cases serve every unit.
    switch (static_cast<int>(pEvent->id) - m_pConfig->GetUnitIndex()) {
    case kOpenScriptSamples:
        EditScriptSamples(nKind);
        break;
    case kShowScriptReports:
        ShowScriptReports(nKind, 0);
        break;
    case kShowSavedReports:
        ShowScriptReports(nKind, 1);
        break;
    case kPrintScriptReports:
        PrintScriptSampleReports(nKind);
        break;
    case kReportSampleSet:
        ReportScriptSampleSet(nKind);
        break;
    case kEditSchedule:
        // The dialog edits the schedule as its file holds it; the edits are
        // kept or dropped, and either way the check runs again.
        m_ScheduleTimer.Cancel();
        if (m_pSchedule) {
            m_pSchedule->Load();
            if (m_pSchedule->Edit())
                (void)m_pSchedule->Save();   // a failed write was told by the file
            else
                m_pSchedule->Load();
        }
        CheckDiagnosticSchedule();
        break;
    case kEditProblemReport:
        // The contact details are kept only when the dialog ends with OK.
        if (m_pProblemData) {
            CUnitProblemReport unit(*this);
            m_pProblemData->Load();
            if (m_pProblemData->RunDialog(&unit))
                (void)m_pProblemData->Save();   // a failed write was told by the file
            else
                m_pProblemData->Load();
        }
        break;
    default:
        break;
    }
    return 1;
}

// ---- calibration files -----------------------------------------------------------

CStr& CInstrumentSystemBase::GetDateText(CStr& text) const
{
    // Without a main window the text stays empty, and the name proposed by OnSaveCalibration then
    // ends with the hyphen.
    text.Empty();
    if (!HasMainWindow())
        return text;
    const std::time_t now = Now();
    std::tm tm{};
    localtime_r(&now, &tm);
    char buffer[48];
    // The year counts from 1900 and the month from 0, so tm_year 100 and tm_mon 2 are written as
    // 2000-03. The zero padding makes file names sort by date.
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    text = CStr::FromUtf8(buffer);
    return text;
}

// Needs a configuration, which both callers have checked. The base name "*" gives "*.CAL" in the
// calibration folder as the starting point for loading.
CFileSpec CInstrumentSystemBase::CalibrationSpec(const CStr& strBaseName) const
{
    CFileSpec spec(m_pConfig->GetCalibrationFolder());
    spec.SetBaseName(strBaseName);
    spec.SetExtension(u"CAL");
    return spec;
}

int CInstrumentSystemBase::OnLoadCalibration(zEvent*)
{
    if (!m_pConfig)
        return 1;
    CFileSpec chosen;
    if (!ChooseCalibrationFile(false, CalibrationSpec(CStr(u"*")), chosen))
        return 1;
    LoadCalibrationFile(chosen);
    return 1;
}

void CInstrumentSystemBase::LoadCalibrationFile(const CFileSpec& chosen)
{
    if (!m_pConfig)
        return;
    // The present calibration is saved before the chosen file replaces it. The backup keeps the
    // chosen file's folder and extension and takes the unit's name with "LAST" as its base name.
    CFileSpec backup(chosen);
    backup.SetBaseName(m_pConfig->GetNameText() + CStr(u"LAST"));
    // When the user loads the backup itself, saving first would overwrite it with the present
    // calibration before it is read.
    if (backup.GetPath() != chosen.GetPath())
        SaveCalibration(backup);
    LoadCalibration(chosen);
}

int CInstrumentSystemBase::OnSaveCalibration(zEvent*)
{
    if (!m_pConfig)
        return 1;
    CStr strDate;
    GetDateText(strDate);
    CFileSpec chosen;
    if (!ChooseCalibrationFile(true, CalibrationSpec(m_pConfig->GetNameText() + CStr(u"-") + strDate), chosen))
        return 1;
    SaveCalibration(chosen);
    // The information file is written after each save, so that it describes the unit as it was for
    // that calibration.
    WriteUnitInfoFile();
    return 1;
}

// ---- information file ------------------------------------------------------------

std::u16string CInstrumentSystemBase::BuildUnitInfoText()
{
    std::u16string text;
    if (!m_pConfig)
        return text;
    // The byte order mark comes first and tells readers of the file the encoding;
    // WriteUnitInfoFile turns it into the bytes FF FE.
    text += u'\xFEFF';
    text += FormatId(IDS_INFO_HEADING).ToU16String() + kCrLf;
    CStr strProgram;
    if (CWinApp* pApp = AfxGetApp())
        strProgram = CStr(std::u16string_view(pApp->m_pszAppName));
    text += FormatId(IDS_INFO_PROGRAM).ToU16String() + strProgram.ToU16String() + kCrLf;
    text += FormatId(IDS_INFO_UNIT).ToU16String() + m_pConfig->GetNameText().ToU16String() + kCrLf;
    CDateTime now(static_cast<__time64_t>(Now()));
    text += FormatId(IDS_INFO_DATE).ToU16String() + now.GetDateTimeText().ToU16String() + kCrLf;
    text += kCrLf;
    text += std::u16string(80, u'-') + kCrLf;
    // The derived class appends its own part after the common heading; the version in this class
    // adds nothing.
    WriteUnitInfoBody(text);
    return text;
}

bool CInstrumentSystemBase::WriteUnitInfoFile()
{
    if (!m_pConfig)
        return false;
    const CFileSpec file = m_pConfig->GetInfoFileSpec();
    const std::u16string text = BuildUnitInfoText();
    // UTF-16LE, two bytes per code unit whatever wchar_t is here.
    std::string bytes;
    bytes.reserve(text.size() * 2);
    // The low byte goes first: the letter A, 0x0041, is written as 41 00.
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>((c >> 8) & 0xFF));
    }
    // An empty file name counts as a failed write, so it also posts the error and returns false.
    const bool bOK = !file.IsEmpty() && platform::WriteFileAtomically(file.GetPath().ToUtf8(), bytes) == 0;
    if (!bOK)
        PostError(IDS_INFO_WRITE_FAILED);
    return bOK;
}

// ---- diagnostics schedule -----------------------------------------------------------

namespace {

SScheduleView MakeView(const CScrScheduleDiagnosticData& schedule)
{
    // Copies what the planning needs into plain values, so PlanScheduleCheck decides without
    // access to the schedule object or its file.
    SScheduleView view;
    for (int i = 0; i < CScrScheduleDiagnosticData::kEntryCount; ++i) {
        const SSchedDiagEntry& entry = schedule.GetEntry(i);
        view.entries[i].nStart = CScrScheduleDiagnosticData::LocalSecondOfDay(entry.m_tStart);
        view.entries[i].nEnd = CScrScheduleDiagnosticData::LocalSecondOfDay(entry.m_tEnd);
        view.entries[i].bHasTests = !entry.m_files.empty();
        view.entries[i].bRunMark = schedule.IsStarted(i);
    }
    view.nDayOfMonth = schedule.GetMonthDay();
    view.nWeekday = schedule.GetWeekday();
    return view;
}

} // namespace

void CInstrumentSystemBase::CheckDiagnosticSchedule()
{
    // Each check starts by cancelling the timer, so a pending time-out cannot come on top of the
    // new decision.
    m_ScheduleTimer.Cancel();
    if (!m_pSchedule)
        return;
    const std::time_t now = Now();
    // Passed start marks are cleared before planning, because the view hands the marks on to the
    // planner as bRunMark.
    m_pSchedule->ClearPassedStarts(now);
    if (m_pSchedule->IsEmpty())
        return;
    const SScheduleDecision decision = PlanScheduleCheck(MakeView(*m_pSchedule), MakeScheduleClock(now));
    // A due entry is started instead of setting the timer; StartScheduleEntry sees to the next
    // check itself where it needs one. A timer value of 0 means no timer is wanted.
    if (decision.nStartEntry >= 0) {
        StartScheduleEntry(decision.nStartEntry);
        return;
    }
    if (decision.nTimerMs != 0)
        m_ScheduleTimer.Start(decision.nTimerMs);
}

bool CInstrumentSystemBase::IsScheduleEntryDue(int nEntry, std::time_t now) const
{
    if (!m_pSchedule)
        return false;
    // The leading colons are needed to reach the free function, which the member of the same name
    // hides.
    return ::IsScheduleEntryDue(MakeView(*m_pSchedule), nEntry, MakeScheduleClock(now));
}

void CInstrumentSystemBase::StartScheduleEntry(int nEntry)
{
    m_ScheduleTimer.Cancel();
    if (!m_pSchedule)
        return;
    // An entry without test files has nothing to run, so it is not marked and the schedule is
    // checked again.
    if (m_pSchedule->GetFileCount(nEntry) == 0) {
        CheckDiagnosticSchedule();
        return;
    }
    // A busy unit starts nothing; its next busy-state change checks again.
    if (!m_pConfig || m_pConfig->IsBusy())
        return;
    // The mark is set and saved before anything opens, so a check that comes in while the dialog
    // is up already sees the entry as started.
    m_pSchedule->SetStarted(nEntry, 1);
    (void)m_pSchedule->Save();   // a failed write was told by the file
    // A unit without a scheduled-diagnostics wizard (the analyzer has none)
    // has nothing to run the tests: the entry counts as run and the schedule
    // waits for its next window.
    if (m_pScheduleWizard == nullptr || m_pScheduleController == nullptr) {
        CheckDiagnosticSchedule();
        return;
    }
    // There is at most one scheduled-start dialog for a unit; an earlier one is closed before the
    // new one takes its place.
    CloseScheduleDialog();
    auto* pDialog = new CSchedStartOrNotDlg(m_pScheduleWizard, m_pScheduleController, m_pSchedule.get(), this, nEntry);
    m_pScheduleDialog = pDialog;
    // A dialog that could not be created is deleted here, after the member has let go of it. The
    // entry keeps its start mark.
    if (!pDialog->CreateWithTemplate(AfxGetMainWnd(), kScheduledStartTemplate)) {
        m_pScheduleDialog = nullptr;
        delete pDialog;
    }
}

void CInstrumentSystemBase::OnScheduleDialogGone(CSchedStartOrNotDlg* pDialog)
{
    // Only the current dialog clears the pointer; a late call from a dialog already replaced must
    // not drop its successor.
    if (m_pScheduleDialog == pDialog)
        m_pScheduleDialog = nullptr;
}

void CInstrumentSystemBase::CloseScheduleDialog()
{
    CSchedStartOrNotDlg* pDialog = m_pScheduleDialog;
    if (pDialog == nullptr)
        return;
    // The member is cleared before the dialog is abandoned, so a nested call to this method finds
    // nothing left to close.
    m_pScheduleDialog = nullptr;
    pDialog->Abandon();
}

// ---- the tables' side ------------------------------------------------------------

void CInstrumentSystemBase::WriteLogMessage(const CStr& strText)
{
    // Messages before AttachConfig has made a log are dropped without an error.
    if (m_pInstLog)
        InstLogWriteMessage(*m_pInstLog, CDateTime(static_cast<__time64_t>(Now())), strText, true);
}

void CInstrumentSystemBase::CloseAllWindows()
{
    for (CInstrumentControllerBase* pController : m_Controllers)
        pController->CloseFrame();
}

void CInstrumentSystemBase::ShutDownUnit(bool bEndIfLast, bool bAnnounce)
{
    (void)ShutDown(bEndIfLast, bAnnounce);
}

int CInstrumentSystemBase::ShutDown(bool bEndIfLast, bool bAnnounce)
{
    // Closing a unit can lead back here through its windows or its owner. Such a nested call, for
    // whichever unit, returns 1 and neither announces nor closes anything.
    if (g_nShutDownGuard != 0)
        return g_nShutDownGuard;
    g_nShutDownGuard = 1;
    if (bAnnounce) {
        const CStr strText(MakeFormatFromId(IDS_UNIT_SHUT_DOWN) % GetUnitTitle());
        PostMessageText(strText);
        WriteLogMessage(strText);
    }
    CInitStartupType* pTable = FindInitStartupType(m_pConfig);
    // A unit that its table does not hold is not deleted, and the result is 0. The guard is
    // released on this path too, or no later shutdown could run.
    if (pTable == nullptr || !pTable->HoldsUnit(this)) {
        g_nShutDownGuard = 0;
        return 0;
    }
    // The table deletes this object: nothing of it is touched afterwards.
    pTable->CloseUnit(this, bEndIfLast);
    // This is a variable of the file and not a member, so it may still be written after the unit
    // has been deleted.
    g_nShutDownGuard = 0;
    return 1;
}

WORD CInstrumentSystemBase::GetShutDownGuard()
{
    return g_nShutDownGuard;
}

// ---- free operations -------------------------------------------------------------

STcpLinkAddresses ReadUnitTcpLink(const CInstConfigBase& config, const CStr& strDefaultModel)
{
    STcpLinkAddresses link;
    const CFileSpec settings = config.GetSettingsFileSpec();
    config.ReadString(CStr(u"Model"), link.strModel, strDefaultModel, &settings);
    // Every value read, default or not, is written back, so the entries are there to be edited
    // after the first run.
    config.WriteString(CStr(u"Model"), link.strModel);
    config.ReadString(CStr(u"Serial"), link.strSerial, CStr(u"000"), &settings);
    config.WriteString(CStr(u"Serial"), link.strSerial);
    config.ReadString(CStr(u"TCPAddr"), link.strAddress, CStr(u"0.0.0.0"), &settings);
    config.WriteString(CStr(u"TCPAddr"), link.strAddress);
    const CSettingsFile file(settings);
    ProfileGetString(file, 1, CStr(u"PCIP"), link.strLocalAddress, 512, CStr(u"0.0.0.0"));
    ProfileWriteStringIdx(file, 1, CStr(u"PCIP"), link.strLocalAddress);
    // The port is the fixed default of the TCP link and does not come from the settings file.
    link.nPort = CCommPhysicalTCP::kDefaultTcpPort;
    return link;
}

void ConfigureUnitTcpLink(CInstrumentSystemBase* pUnit, const CStr& strDefaultModel, CCommPhysicalTCP* pTcp)
{
    if (pUnit == nullptr || !pUnit->GetConfig())
        return;
    // The settings are read and written back even when no TCP link is passed; only handing over
    // the addresses depends on it.
    const STcpLinkAddresses link = ReadUnitTcpLink(*pUnit->GetConfig(), strDefaultModel);
    if (pTcp != nullptr)
        pTcp->SetAddresses(link.strModel, link.strSerial, link.strAddress, link.nPort, link.strLocalAddress);
}

void RegisterConfigTable(const std::shared_ptr<CInstConfigBase>& pConfig, int nTable)
{
    // The first registration of a configuration wins, as emplace leaves an existing entry and its
    // table number unchanged.
    if (pConfig)
        Registry().emplace(std::weak_ptr<CInstConfigBase>(pConfig), nTable);
}

CInitStartupType* FindInitStartupType(const std::shared_ptr<CInstConfigBase>& pConfig)
{
    // A null or unregistered configuration leads to the analyzer table, so callers that need
    // certainty ask HoldsUnit, as ShutDown does.
    int nTable = kAnalyzerTable;
    if (pConfig) {
        const auto it = Registry().find(std::weak_ptr<CInstConfigBase>(pConfig));
        if (it != Registry().end())
            nTable = it->second;
    }
    return GetInitStartupType(nTable);
}
