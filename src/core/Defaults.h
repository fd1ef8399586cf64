#pragma once
// CDefaults: the application defaults. Created early in the start-up, it
// lives until shut-down. It finds the program's folder and its settings
// files, reads the program-wide display defaults (graph grids, histogram
// fill, the destination of printing from the screen, two start flags), owns
// the three idle-time job queues, maps data ids to file extensions, handles
// three menu commands (grid options, histogram fill, service mode) and runs
// the time-limited service mode. The start-up refuses to go on when the
// defaults are not valid.
//
// The core has no windows: what the defaults and the file subsystem need of
// the main window and of dialogs goes through CMainWindowServices, which the
// window layer installs once the main frame exists.
#include <cstdint>
#include <memory>

#include "core/FileSpec.h"
#include "core/SettingsFile.h"
#include "core/Str.h"
#include "platform/Types.h"

class CBaseUnits;
class CParallelQueue;
class zMenu;
struct zEvent;

// The choice of a grid style.
enum EGridStyle : LONG {
    GRID_STYLE_PLAIN = 0,    // plain lines
    GRID_STYLE_STYLED = 1,   // styled lines
};

// The grid options the grid options dialog edits: the flags H1 to H4 and V1
// to V4 (0 or 1) and the two styles.
struct SGridOptions {
    BYTE bHorz[4] = {0, 0, 0, 0};
    BYTE bVert[4] = {0, 0, 0, 0};
    EGridStyle eHorzStyle = GRID_STYLE_PLAIN;
    EGridStyle eVertStyle = GRID_STYLE_PLAIN;
};

// The grid modes of one graph axis: for its first and its second grid, 0 no
// grid, 1 lines, 2 styled lines.
struct SAxisGridModes {
    int nFirst = 0;
    int nSecond = 0;
};

// What the defaults and the file subsystem need of the main window and its
// dialogs. The window layer implements it; without one installed, menu
// marks, messages and timers go nowhere and every dialog and password
// prompt answers "not accepted".
class CMainWindowServices {
public:
    virtual ~CMainWindowServices();
    // Checks or unchecks an item of the main window's menu.
    virtual void CheckMenuItem(UINT nCommand, bool bChecked) = 0;
    // Posts a window message to the main window.
    virtual void PostMainWindowMessage(UINT nMessage, std::uintptr_t wParam, std::intptr_t lParam) = 0;
    // Starts (or restarts) a timer of the main window; true when it runs.
    virtual bool SetMainWindowTimer(UINT nTimerId, UINT nElapse) = 0;
    virtual void KillMainWindowTimer(UINT nTimerId) = 0;
    // Enables or disables the main window's file commands for the
    // restricted user mode.
    virtual void SetRestrictedMenus(bool bRestricted) = 0;
    // The grid options dialog (template 1136), modal; true when confirmed,
    // with the edited values in `options`.
    virtual bool EditGridOptions(SGridOptions& options) = 0;
    // The service-mode password prompt over the main window, captioned with
    // the application's name; true when it accepted the entry.
    virtual bool ServiceModePasswordPrompt(const CStr& strScope) = 0;
    // The options password dialog, modal, in mode 1 (confirm the stored
    // password) or 0 (set a new one); true when it was accepted.
    virtual bool RunOptionsPassword(int nMode) = 0;
    // Opens a new modeless unit selection dialog over the main window for
    // the units' dialog rows; nothing here.
    virtual void OpenUnitSelectionDialog(CBaseUnits& units);
};

// Installs the window side (the previous one is deleted); nullptr removes it.
void SetMainWindowServices(std::unique_ptr<CMainWindowServices> pServices);
// The installed window side, or null.
CMainWindowServices* GetMainWindowServices();

class CDefaults {
public:
    // Menu commands and window ids.
    enum : UINT {
        ID_GRID_OPTIONS = 1031,
        ID_FILL_HISTOGRAMS = 1032,
        ID_SERVICE_MODE = 1097,
        WM_REPORT_OPTIONS_CHANGED = 1324,
        SERVICE_TIMER_ID = 12,
        SERVICE_TIMER_PERIOD = 60000,
    };
    // The option key of the service mode.
    static constexpr int kServiceModeOptionKey = 6;
    // The service mode ends once more whole hours than this have passed.
    static constexpr std::int64_t kServiceModeHours = 72;

    // Finds the program file and its settings files and, when both settings
    // files exist, reads the settings and creates the idle queues (valid);
    // otherwise posts string 3803 as an error (not valid). Becomes the
    // process's defaults (GetDefaults).
    CDefaults();
    CDefaults(const CDefaults&) = delete;
    CDefaults& operator=(const CDefaults&) = delete;

    // Virtual operations in slot order.
    virtual ~CDefaults();
    // The file extension of a data id (taken as 16-bit), "*.$$$" for an
    // unknown one; also returned.
    virtual CStr& GetExtension(CStr& strExt, int nDataId) const;
    // Registers the menu handlers on the application menu: SetReportOptions
    // for 1032 and 1031, ToggleServiceMode for 1097, DoSetupMenu for the
    // menu set-up. They are removed again when the defaults go, so the menu
    // must outlive the defaults.
    virtual void SetupMenuProcessing(zMenu* pMenu);

    // Reads and writes the settings of the defaults (and the active units).
    void ReadINI();
    void WriteINI();

    // The program folder, the program's base name and ".SMP".
    CFileSpec GetDefaultSampleSpec() const;

    CSettingsFile* GetPrivateSettings() const { return m_pPrivateSettings.get(); }
    CSettingsFile* GetPublicSettings() const { return m_pPublicSettings.get(); }
    bool IsValid() const { return m_bValid != 0; }
    bool IsServiceMode() const { return m_bServiceMode != 0; }
    const CStr& GetProgramFolder() const { return m_strProgramFolder; }
    const CFileSpec& GetProgramFile() const { return m_ProgramFile; }
    const CFileSpec& GetPrivateSettingsFile() const { return m_PrivateSettingsFile; }
    const CFileSpec& GetPublicSettingsFile() const { return m_PublicSettingsFile; }
    WORD GetFillHist() const { return m_nFillHist; }
    WORD GetPrintFromScreenDest() const { return m_nPrintFromScreenDest; }
    bool IsZovmosCompatible() const { return m_bZovmosCompatible != 0; }
    DWORD GetServiceTimer() const { return m_nServiceTimer; }
    std::int64_t GetServiceStart() const { return m_tServiceStart; }

    CParallelQueue* GetIdleQueue2() const { return m_pIdleQueue2.get(); }
    CParallelQueue* GetIdleQueue4() const { return m_pIdleQueue4.get(); }
    CParallelQueue* GetIdleQueue8() const { return m_pIdleQueue8.get(); }

    // The grid options as they stand (a copy).
    SGridOptions GetGridOptions() const;

    // The grid modes of a graph's horizontal axis (SetGridOptions) and
    // vertical axis (SetGridOptionsAlt) for the axis's selector flag: with
    // the selector set the first and second grids follow H1 and H2 (V1 and
    // V2), otherwise H3 and H4 (V3 and V4). A clear flag gives 0; a set flag
    // 2 when the matching style (horizontal for the first grid, vertical for
    // the second) is nonzero, else 1.
    SAxisGridModes SetGridOptions(bool bSelector) const;
    SAxisGridModes SetGridOptionsAlt(bool bSelector) const;

    // Command 1031: the grid options dialog; command 1032: toggles the
    // histogram fill. After either, message 1324 goes to the main window so
    // that open reports redraw. Returns 1.
    int SetReportOptions(zEvent* pEvt);
    // Menu set-up: item 1097 checked while the service mode is on. Returns 0
    // so that the other set-up handlers run too.
    int DoSetupMenu(zEvent* pEvt);
    // Command 1097: switches the service mode off, or on when
    // "StartServiceMode" is set or the service-mode password prompt accepts.
    // Returns 1.
    int ToggleServiceMode(zEvent* pEvt);
    // Every tick of timer 12: ends the service mode once more than 72 whole
    // hours have passed since it began (or when it is off already).
    void CheckServiceMode();
    // The grid options dialog; confirmed values are kept and written.
    void EditGridOptions();

    // The clock of the service mode: seconds since 1970. Tests put their
    // own in place; nullptr restores the system's.
    using TimeSource = std::int64_t (*)();
    static void SetTimeSource(TimeSource source);

private:
    void StopServiceMode();
    static std::int64_t Now();

    WORD m_bValid;
    std::unique_ptr<CSettingsFile> m_pPrivateSettings;
    std::unique_ptr<CSettingsFile> m_pPublicSettings;
    std::unique_ptr<CParallelQueue> m_pIdleQueue2;
    std::unique_ptr<CParallelQueue> m_pIdleQueue4;
    std::unique_ptr<CParallelQueue> m_pIdleQueue8;
    CStr m_strProgramFolder;
    CFileSpec m_ProgramFile;
    CFileSpec m_PrivateSettingsFile;
    CFileSpec m_PublicSettingsFile;
    WORD m_nPrintFromScreenDest;
    WORD m_nFillHist;
    BYTE m_bGridHorz[4];
    BYTE m_bGridVert[4];
    EGridStyle m_eHorzStyle;
    EGridStyle m_eVertStyle;
    WORD m_bZovmosCompatible;
    WORD m_bServiceMode;
    DWORD m_nServiceTimer;
    std::int64_t m_tServiceStart;
    zMenu* m_pMenu;   // where the menu handlers are registered; not owned
};

// The process's defaults (the newest one constructed and not yet
// destroyed), or null.
CDefaults* GetDefaults();

// The plot palette: the colour of series n is entry n mod 16 of the
// palette, as 0x00BBGGRR (red in the low byte); the style of series n is
// n mod 9. Negative indexes count from the end of the table.
DWORD SeriesColor(int nIndex);
int SeriesStyle(int nIndex);
