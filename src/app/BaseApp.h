#pragma once
// CBaseApp: the application object of every instrument application of this
// family. It fixes the order of the start-up and of the shut-down, guards
// against a second running copy, runs the message loop with its last-resort
// handler, and drives the idle-time jobs. Where the order needs something
// that depends on the kind of instrument it calls one of its hooks, which
// the instrument's own application class (CHaldenApp) overrides.
//
// Start-up (InitInstance), in this order: the registry key; the window
// system; the single-instance guard (a second copy shows string 101 and
// ends); socket support (string 102 when it fails); the help file and the
// settings file beside the program; the title from the version record; then
// the hooks: the defaults ("Invalid Defaults" when not valid), the global
// set-up, the main frame (loaded from resource 128, titled, with the
// application menu in place of its own), the debug state list (command
// 1262), the file subsystem and its initialisation ("Invalid File
// Subsystem" when it fails), the frame's post-create set-up, the
// main-window set-up, the menu handlers of the file subsystem and the
// defaults, the default objects, the error log's window on the log file,
// the post-start hook; finally the main window is shown.
//
// A start that fails shows why before it ends: the texts posted to the
// error log during the start (which has no window yet to show them) are
// shown first, then the failure's own message; a failure that has none
// gets one.
//
// Idle: from the third idle call of each idle period on (idle count 2 and
// more) every idle-time job queue steps once per call.
//
// Shut-down (ExitInstance): the debug state list, the file subsystem, the
// application menu, the defaults and the guard go, in this order. (The menu
// object's event source goes only after the defaults, which take their
// handlers off it when they go.)
//
// An exception that escapes the message loop releases the guard first (so
// that a new copy can start), saves the settings, shows "Unexpected
// application error, application will be closed" and ends the program with
// exit code 0 after the shut-down steps.
//
// SIGINT and SIGTERM close the main window as the user would.
#include <memory>

#include "app/AppServices.h"
#include "core/CrashHandler.h"
#include "core/Event.h"
#include "core/Str.h"
#include "platform/ui/App.h"
#include "platform/ui/ResourceData.h"
#include "storage/FileSubsystem.h"

class CAppMutex;
class CDebugShowState;
class CDefaults;
class CMainFrameBase;

// The program-wide objects of the start-up.
extern CDefaults* g_pDefaults;
extern CFileSubsystem* g_pFileSubsystem;

// The application menu, or null before the main frame exists.
zMenu* GetAppMenu();

class CBaseApp : public CWinApp, public CFileSubsystemApplication {
public:
    // String ids and texts of the start-up.
    static constexpr UINT IDS_ALREADY_RUNNING = 101;
    static constexpr UINT IDS_NO_SOCKETS = 102;
    // A data folder of one's own: laid out (folder, installation, count),
    // or not (folder, reason).
    static constexpr UINT IDS_DATA_FOLDER_LAID_OUT = 104;
    static constexpr UINT IDS_DATA_FOLDER_FAILED = 105;
    static constexpr UINT IDS_HELP_FILE = 1302;
    static constexpr UINT IDS_TITLE = 3813;
    static constexpr UINT IDS_NO_MAIN_WINDOW = 3815;
    static constexpr UINT IDS_NO_FRAME_SETUP = 3816;
    static constexpr UINT IDS_NO_DEFAULT_OBJECTS = 3817;
    static constexpr UINT IDS_START_FAILED = 3818;
    // The frame's resource and the debug state list's command.
    static constexpr UINT kFrameResource = MenuId(128);
    static constexpr UINT kDebugStateCommand = 1262;
    // The open mode of the default objects, and in the secured mode.
    static constexpr LONG kDefaultObjectMode = 4;
    static constexpr LONG kSecuredDefaultObjectMode = 512;

    explicit CBaseApp(LPCTSTR appName = nullptr);
    ~CBaseApp() override;

    BOOL InitInstance() override;
    int Run() override;
    BOOL OnIdle(LONG count) override;
    int ExitInstance() override;
    // The display is gone: the settings the normal end writes are written
    // (placement, defaults, file subsystem); open files keep their last
    // saved state, and a log line says that unsaved changes are lost.
    void OnDisplayLost() override;

    // ---- hooks, in slot order ------------------------------------------------------------
    // (CreateDefaultSample comes from CFileSubsystemApplication.)
    // A further default object, or null when there is none (the base).
    virtual CCoordSubset* CreateNextDefaultSample(CFileManager* pManager, const CFileSpec& spec, LONG nMode);
    virtual void GlobalSetup() = 0;
    // A new CDefaults (the base).
    virtual CDefaults* CreateDefaults();
    virtual CMainFrameBase* CreateMainFrame() = 0;
    virtual CFileSubsystem* CreateFileSubsystem() = 0;
    // True (the base).
    virtual bool InitFileSubsystem(CFileSubsystem* pFileSubsystem);
    virtual void SetupMainWindow(CMainFrameBase* pFrame) = 0;
    virtual void AfterStartup() = 0;

    CCoordSubset* CreateFurtherDefaultObject(CFileManager* pManager, const CFileSpec& spec, LONG nMode) final;

    // ---- state ----------------------------------------------------------------------------
    zMenu* GetAppMenu() const { return m_pAppMenu; }
    CAppMutex* GetMutex() const { return m_pMutex; }
    CDebugShowState* GetDebugShowState() const { return m_pDebugShowState; }
    // The guard's name for a program base name:
    // "Global\ZovantaCorporation<name>ApplicationRuning".
    static CStr MakeMutexName(const CStr& programBaseName);
    // The error log's file: the program's path from the defaults with the
    // program's base name and the extension "LOG", in the "status" folder
    // of the program folder in the secured mode.
    static CFileSpec MakeLogFileSpec(const CDefaults& defaults);
    // Watches the shutdown requests of SIGINT and SIGTERM: a pending one
    // closes the main window. Called by the 100 ms system timer.
    void CheckShutdownRequest();
    // Ends the program on the system's request without asking anything.
    void EndOnRequest();

protected:
    // Socket support; false when it cannot be had. (Sockets need no set-up
    // on this system; a broken connection must not end the program, so the
    // pipe signal is ignored.)
    virtual bool InitSockets();
    // The version texts of the title: the product name, and the product
    // version unless the file version is exactly 1.0.0.0.
    virtual void GetTitleTexts(CStr& productName, CStr& productVersion);
    // A program folder of its own (HALDEN_HOME) without a settings file is
    // laid out from the installation, when the executable's folder is one,
    // and the log says so; false (after telling why) when it could not be.
    bool LayOutOwnDataFolder(const CFileSpec& programFile);
    // Shows a message box of the start-up (OK, over no window).
    void ShowStartupMessage(const CStr& text);
    // Shows, as one message, what the error log received during the start
    // and was not shown, followed by the text (when it is not empty).
    void ShowStartFailure(const CStr& text);
    // What an exception that left the message loop leaves to do: the
    // settings are saved and the shut-down steps run.
    void RunShutdownAfterFailure();

    CCrashHandler m_crashHandler;
    zMenu* m_pAppMenu;
    CAppMutex* m_pMutex;
    // The program's debug-state registry while this application made it.
    CDebugShowState* m_pDebugShowState;

private:
    // Deletes the registry when this application made it.
    void DestroyDebugShowState();
    void SaveSettingsAfterFailure();

    std::size_t m_nLogQueueMark;
    bool m_bEndRequested = false;
};
