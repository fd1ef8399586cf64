#pragma once
// CInstrumentSystemBase: one configured instrument unit inside the program.
// It binds what the program keeps per unit: the unit's configuration and
// event log, the controllers of its instrument windows, its popup in the
// main menu with the unit commands, the commands that load and save
// calibration files, the unit information file, the diagnostics schedule
// with the timer that starts scheduled diagnostics, and the problem-report
// settings. The analyzer and the networked degas unit derive from it.
//
// Unit commands (B = the configuration's first command id, GetUnitIndex):
//   B      manual control on/off (checked while on, grey while locked)
//   B+1, B+2, B+4   instrument, status and event-log windows (controllers)
//   B+3    configure (the configuration registers it)
//   B+6, B+8, B+19, B+9, B+10   script samples and their reports (with the
//          service-test controllers; B+6 to B+10 only in the service mode)
//   B+20, B+21   diagnostics schedule, problem-report settings
//   B+60, B+61   load and save a calibration file (grey while busy)
//
// Lifetime: a unit set-up object makes the unit with its communication
// owner (the unit takes the first free of the owner's eight slots), attaches
// the configuration and makes the windows; the start-up table inserts the
// menu and later closes the unit (ShutDownUnit), which removes the menu and
// deletes the object. The derived destructor deletes the window controllers
// (DeleteWindowControllers); the base then closes an open scheduled-start
// dialog, stops the timer, drops the configuration observer, leaves the
// owner's slots (the unit that empties them deletes the owner) and deletes
// the diagnostics parts. User-interface thread only.
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "instrument/units/InitStartupType.h"
#include "core/FileSpec.h"
#include "core/Str.h"
#include "core/TimeOneShot.h"
#include "platform/Types.h"
#include "ui/statemachine/InstrumentSimpleController.h"

class CCommPhysicalTCP;
class CConfigIdleNotifier;
class CInstConfigBase;
class CInstLog;
class CInstrumentWindowUnit;
class CProblemDiagnosticData;
class CScrCommTransport;
class CSchedDiagWizard;
class CSchedStartOrNotDlg;
class CScrScheduleDiagnosticData;
class CServiceTestController;
class zMenu;
class CMenu;
struct zEvent;

// The program around the unit objects. An empty member uses the program's
// own: the current time, WM_COMMAND posted to the main window, the file
// chooser, the service mode of the defaults, the error log, the application
// menu (the instrument controllers' menu server) and the scheduled-start
// dialog.
struct CUnitSystemServices {
    std::function<std::time_t()> now;
    std::function<bool()> hasMainWindow;
    std::function<void(UINT nCommandId)> postCommand;
    // Runs the calibration file chooser (save: the save dialog) from the start
    // specification; false when the user cancelled.
    std::function<bool(bool bSave, const CFileSpec& start, CFileSpec& chosen)> chooseCalibrationFile;
    std::function<bool()> isServiceMode;
    std::function<void(UINT nStringId)> postError;
    std::function<void(const CStr& strText)> postMessage;
    std::function<zMenu*()> appMenu;
};
CUnitSystemServices& GetUnitSystemServices();
// Posts a menu command to the program: the services' postCommand, else
// WM_COMMAND to the main window.
void PostUnitCommand(UINT nCommandId);

// The three window kinds of every unit.
const SInstrumentWindowInfo& GetInstrumentWindowInfo();
const SInstrumentWindowInfo& GetStatusWindowInfo();
const SInstrumentWindowInfo& GetLogWindowInfo();

class CInstrumentSystemBase : public CUnitObject, public CTimeOneShotEvH {
public:
    // Unit command offsets from the configuration's first command id.
    enum : int {
        kManualControl = 0,
        kInstrumentWindow = 1,
        kStatusWindow = 2,
        kLogWindow = 4,
        kOpenScriptSamples = 6,
        kShowScriptReports = 8,
        kPrintScriptReports = 9,
        kReportSampleSet = 10,
        kShowSavedReports = 19,
        kEditSchedule = 20,
        kEditProblemReport = 21,
        kLoadCalibration = 60,
        kSaveCalibration = 61,
    };
    // The ids of a unit menu template are these offsets plus this base; the
    // inserted popup carries the unit's own ids.
    static constexpr UINT kMenuTemplateIdBase = 10000;
    static constexpr UINT IDS_UNIT_SHUT_DOWN = 4322;   // %1% unit title
    static constexpr UINT IDS_UNIT_MENU = 4351;        // %1% unit number
    static constexpr UINT IDS_CALIBRATION_FILE = 4954;
    static constexpr UINT IDS_INFO_WRITE_FAILED = 4980;
    static constexpr UINT IDS_INFO_HEADING = 4983;
    static constexpr UINT IDS_INFO_PROGRAM = 4984;
    static constexpr UINT IDS_INFO_UNIT = 4985;
    static constexpr UINT IDS_INFO_DATE = 4986;
    // The scheduled-start dialog's template.
    static constexpr UINT kScheduledStartTemplate = 2228;

    // Empty; takes the first free of the owner's eight slots (none when all
    // are taken, and then never deletes the owner).
    explicit CInstrumentSystemBase(CInstrumentComBase* pOwner);
    CInstrumentSystemBase(const CInstrumentSystemBase&) = delete;
    CInstrumentSystemBase& operator=(const CInstrumentSystemBase&) = delete;

    // Virtual operations in slot order.
    ~CInstrumentSystemBase() override;
    // The schedule timer expired: CheckDiagnosticSchedule.
    void OnTimeOut() override;
    void InsertUnitMenu(int nUnit, int nPosition, int nMenuId) override;
    void RemoveUnitMenu(int nPosition) override;
    // The calibration system's load and save, and the body of the unit
    // information text; nothing here.
    virtual void LoadCalibration(const CFileSpec& file);
    virtual void SaveCalibration(const CFileSpec& file);
    virtual void WriteUnitInfoBody(std::u16string& text);
    // Enables, greys and checks the unit's menu items.
    virtual void SetupMenu();

    // ---- configuration -----------------------------------------------------------
    // Keeps the configuration, makes its event log, observes its busy state,
    // records its start-up table and makes the diagnostics parts.
    void AttachConfig(std::shared_ptr<CInstConfigBase> pConfig, int nTable);
    std::shared_ptr<CInstConfigBase> GetConfig() const { return m_pConfig; }
    const std::shared_ptr<CInstLog>& GetInstLog() const { return m_pInstLog; }
    CInstrumentComBase* GetOwner() const { return m_pOwner; }
    // The configuration's title, or empty.
    CStr GetUnitTitle() const override;

    // ---- windows ---------------------------------------------------------------------
    // The instrument, status and event-log windows; returns the log's.
    CInstrumentControllerBase* CreateUnitWindows(InstrumentViewCallback pfnInstrument, int nInstHeight,
                                                 int nInstWidth, InstrumentViewCallback pfnStatus,
                                                 int nStatusHeight, int nStatusWidth,
                                                 InstrumentViewCallback pfnLastPoint, int nLastPointHeight,
                                                 InstrumentViewCallback pfnExtra, int nExtraHeight);
    CInstrumentControllerBase* AddWindowController(const SInstrumentWindowInfo& info, InstrumentViewCallback pfnMain,
                                                   int nHeight, int nWidth, InstrumentViewCallback pfnBottom,
                                                   int nBottomHeight, InstrumentViewCallback pfnMiddle,
                                                   int nMiddleHeight, bool bGlobalCommand = false);
    // A service-test controller of the mode; mode 3 becomes the scheduled-
    // diagnostics controller. The view factory makes the unit's schematic
    // (an InstrumentViewCallback with the unit as context); the script
    // channel runs the tests. Registers the service-test commands.
    // A unit has one controller per mode: when it has one already (the
    // unit connected again over a new link) that controller follows the
    // script channel given and is answered; nothing is added or registered
    // twice. Called while the old channel still exists.
    CServiceTestController* AddServiceTestController(void* pViewFactory, int nMode,
                                                     CScrCommTransport* pScript = nullptr);
    // The unit's controller of the mode, or none.
    CServiceTestController* FindServiceTestController(int nMode) const;
    // Every service-test controller of the unit follows the script channel
    // (none: the unit has no channel now).
    void RebindServiceTestControllers(CScrCommTransport* pScript);
    std::size_t GetServiceTestControllerCount() const { return m_ServiceControllers.size(); }
    // Deletes every controller in order (derived destructors call it).
    void DeleteWindowControllers();
    const std::vector<CInstrumentControllerBase*>& GetWindowControllers() const { return m_Controllers; }
    CServiceTestController* GetScheduleController() const { return m_pScheduleController; }
    CSchedDiagWizard* GetScheduleWizard() const { return m_pScheduleWizard; }
    // What the windows know of the unit.
    const std::shared_ptr<CInstrumentWindowUnit>& GetWindowUnit();

    // ---- menu and commands ---------------------------------------------------------
    int OnSetupUnitMenu(zEvent* pEvent);
    int ToggleManualControl(zEvent* pEvent);
    int OnLoadCalibration(zEvent* pEvent);
    int OnSaveCalibration(zEvent* pEvent);
    int OnServiceTestCommand(zEvent* pEvent);
    // The popup of the unit's commands from the menu template (or its kind's
    // first template), with the unit's own ids; false when none was made.
    bool BuildUnitPopup(CMenu& popup, int nMenuId) const;
    // The handlers of the unit's commands (B, B+60, B+61) on the menu's
    // server, and their removal (with the service-test commands); for units
    // whose popup stands elsewhere than in the menu bar.
    void AddUnitMenuHandlers(zMenu* pAppMenu);
    void RemoveUnitMenuHandlers();
    // The application menu (the services' or the instrument controllers').
    static zMenu* GetAppMenu();
    void RegisterServiceTestCommands();
    void UnregisterServiceTestCommands();
    bool AreServiceTestCommandsRegistered() const { return m_bServiceCommands != 0; }
    // Today's local date as yyyy-mm-dd; empty without a main window.
    CStr& GetDateText(CStr& text) const;
    // Loads the chosen calibration file, saving the current calibration as
    // <unit>LAST.CAL in its folder first unless it is that file.
    void LoadCalibrationFile(const CFileSpec& chosen);

    // ---- information file ------------------------------------------------------------
    // Writes "info<unit>.dat"; false (and error 4980 posted) when it failed.
    bool WriteUnitInfoFile();
    // The whole text of the file (byte-order mark first); empty without a
    // configuration.
    std::u16string BuildUnitInfoText();

    // ---- diagnostics schedule -------------------------------------------------------
    void CheckDiagnosticSchedule() override;
    bool IsScheduleEntryDue(int nEntry, std::time_t now) const;
    void StartScheduleEntry(int nEntry);
    CScrScheduleDiagnosticData* GetSchedule() const { return m_pSchedule.get(); }
    CProblemDiagnosticData* GetProblemData() const { return m_pProblemData.get(); }
    const CTimeOneShot& GetScheduleTimer() const { return m_ScheduleTimer; }
    // The scheduled-start dialog now open, or null; the dialog reports its
    // end here. A unit that goes closes it first.
    CSchedStartOrNotDlg* GetScheduleDialog() const { return m_pScheduleDialog; }
    void OnScheduleDialogGone(CSchedStartOrNotDlg* pDialog);
    void CloseScheduleDialog();

    // ---- the tables' side ---------------------------------------------------------------
    void WriteLogMessage(const CStr& strText) override;
    void CloseAllWindows() override;
    void ShutDownUnit(bool bEndIfLast, bool bAnnounce) override;
    // The shut-down with its result: the guard's value when one runs already,
    // 0 for a unit its table does not hold, else 1 after the table closed
    // (and deleted) it.
    int ShutDown(bool bEndIfLast, bool bAnnounce);
    static WORD GetShutDownGuard();

private:
    void CreateDiagnosticData();
    CStr FormatId(UINT nStringId) const;
    CFileSpec CalibrationSpec(const CStr& strBaseName) const;

    CInstrumentComBase* m_pOwner;
    std::shared_ptr<CInstLog> m_pInstLog;
    std::vector<CInstrumentControllerBase*> m_Controllers;
    std::vector<std::unique_ptr<CServiceTestController>> m_ServiceControllers;
    BYTE m_bServiceCommands = 0;
    std::unique_ptr<CProblemDiagnosticData> m_pProblemData;
    std::unique_ptr<CScrScheduleDiagnosticData> m_pSchedule;
    CTimeOneShot m_ScheduleTimer;
    CServiceTestController* m_pScheduleController = nullptr;
    CSchedDiagWizard* m_pScheduleWizard = nullptr;
    std::unique_ptr<CConfigIdleNotifier> m_pObserver;
    std::shared_ptr<CInstConfigBase> m_pConfig;
    std::shared_ptr<CInstrumentWindowUnit> m_pWindowUnit;
    CSchedStartOrNotDlg* m_pScheduleDialog = nullptr;
    zMenu* m_pMenuServer = nullptr;     // where InsertUnitMenu registered
    zMenu* m_pServiceServer = nullptr;  // where the service-test commands are
    int m_nCommandBase = 0;
};

// The link settings of a unit: "Model", "Serial" and "TCPAddr" of its
// section, "PCIP" of "private", each read with its default and written
// back, and the port 1040.
struct STcpLinkAddresses {
    CStr strModel;
    CStr strSerial;
    CStr strAddress;
    std::uint16_t nPort = 1040;
    CStr strLocalAddress;
};
STcpLinkAddresses ReadUnitTcpLink(const CInstConfigBase& config, const CStr& strDefaultModel);
// Reads the settings as above and hands them to the TCP layer.
void ConfigureUnitTcpLink(CInstrumentSystemBase* pUnit, const CStr& strDefaultModel, CCommPhysicalTCP* pTcp);

// The start-up table of the configuration's registered index (table 0 when
// it is not registered).
CInitStartupType* FindInitStartupType(const std::shared_ptr<CInstConfigBase>& pConfig);
// Records the configuration's table (an entry already made stays).
void RegisterConfigTable(const std::shared_ptr<CInstConfigBase>& pConfig, int nTable);
