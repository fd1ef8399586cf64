#pragma once
// CMainFrameBase: the application's one top-level window, a multiple-document
// frame that is also an event source.
//
// It owns the menu bar (the application menu, a zMenu that the application
// object creates and hands over), paints the background of its client area
// (the picture "Bkgnd.png" stretched over it, the logo "ZovCenterIcon.emf"
// as a faint watermark in the middle; both from the program's folder, dark
// grey without them), keeps the lists of open file windows and report
// windows, remembers its own place between runs (key "MainWinPos" of
// section "private"), and decides whether the program may close.
//
// Dispatch: everything the window system delivers to the frame becomes an
// event for the subsystems, so that each adds its own commands and menu
// states without the frame knowing them:
//   - WM_COMMAND from a menu or an accelerator (notification code 0 or 1)
//     with a nonzero id raises a menu-command event (type 9, id = command)
//     on the application menu, after the frame's own command routing, and
//     not any more once the program is closing;
//   - WM_INITMENU (for the menu bar) and WM_INITMENUPOPUP (not for the
//     system menu) run the frame's own menu set-up and then raise a
//     menu-setup event (type 8, id 0) on the application menu;
//   - application messages (0x401 to 0x7FFE), registered messages (0xC001
//     to 0xFFFE) and WM_CLOSE raise a window-message event (type 10, id =
//     message) on the frame itself, before the frame handles them; the
//     messages 1524 to 1533 raise nothing: they deliver a pending packet of
//     the demonstration link (platform/PendingPackets.h).
// Handlers run newest first; the first that returns nonzero ends the
// dispatch. The frame sends itself as the sender and 0 as both parameters.
//
// Closing (WM_CLOSE): the placement is saved; a forced close shows its
// message; every open file window and then the instrument units are asked
// whether they may close (a refusal keeps the program open unless the close
// is forced); then the program-wide closing flag is set, the defaults write
// their settings, the instrument units are closed and the window goes.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "core/Event.h"
#include "core/FileSpec.h"
#include "core/Str.h"
#include "core/WindowPlacement.h"
#include "platform/ui/Frame.h"
#include "storage/FileAttributes.h"

class CContainer;
class CCoordSubset;
class CFileSelector;
class CReportDest;
class CReportModel;
class CZVViewFrame;

// ---- program-wide state of the dispatch -----------------------------------------------

// The closing flag: clear at the start of a run, set once by the frame's
// close sequence and never cleared within the run. While it is set no
// menu-command event is raised.
bool IsAppClosing();
void SetAppClosing();
// A new run begins (the application object does this when it is made).
void ResetAppClosing();

// The application's main window, or null.
CWnd* GetMainWindow();

// ---- records of the frame's tables ------------------------------------------------------

// One registered file type (the flags are the file commands').
struct SFileTypeEntry {
    BYTE bFirst = 0;
    BYTE bSecond = 0;
    CStr strMask;
};

// The report-start record: the data id of the files that reports start on
// and the chooser's option value.
struct SReportStartType {
    WORD nDataId = 0;
    LONG nChooserOption = 0;
};

// The handler of the report start (command 1016): given the parent window,
// the destination to fill, the user data given at installation, whether a
// sample or method, a sample, and a sample, method or analysis-conditions
// file are among the chosen files, and the value given at installation, it
// lets the user choose the options and the destination. True: cancelled.
using ReportStartHandlerFunc = bool (*)(CWnd* pParent, CReportDest* pDest, void* pUserData, bool bSampleOrMethod,
                                        bool bSample, bool bAnyParts, DWORD nValue);

// The three kinds of the chosen files the report-start handler is told.
struct SReportStartFlags {
    bool bSampleOrMethod = false;   // a sample (300) or method (338) file
    bool bSample = false;           // a sample file
    bool bAnyParts = false;         // a sample, method or analysis-conditions (302) file
    bool operator==(const SReportStartFlags&) const = default;
};

class CSettingsFile;

class CMainFrameBase : public CMDIFrameWnd, public CEventServer {
public:
    // Menu commands and window messages the frame handles.
    enum : UINT {
        ID_FILE_SAVE_AS = 1000,
        ID_FILE_SAVE_ALL = 1001,
        ID_FILE_SAVE = 1002,
        ID_FILE_CLOSE_ONE = 1003,
        ID_FILE_CLOSE_ALL = 1004,
        ID_FILE_LIST = 1011,
        ID_REPORT_START = 1016,
        ID_IMPORT_OLDER = 1017,
        ID_REPORT_TO_DEST = 1018,
        ID_CLOSE_REPORTS = 1019,
        ID_OPEN_SAVED_REPORTS = 1030,
        ID_GRID_OPTIONS = 1031,
        ID_EDIT_DEFAULT_OBJECT = 1033,
        ID_FILE_OPEN = 1052,
        ID_SHOW_ERROR_LOG = 1091,
        ID_SERVICE_MODE = 1097,
        ID_UNITS = 1100,
        ID_LIBRARY_MANAGER = 1101,
        ID_LOG_ON = 1260,
        ID_LOG_OFF = 1261,
        ID_REPOSITORY_ADD = 1262,
        ID_NEW_FILE = 1293,
        ID_PRODUCT_PAGE = 1298,
        ID_NEW_METHOD = 1300,
        ID_HOME_PAGE = 1301,
        ID_MANUAL = 1303,
        ID_VIDEOS = 1304,
        ID_USER_MENU_FIRST = 1400,
        ID_WINDOW_FIRST = 0xFF00,   // the Window menu's entries 1 to 9
        ID_WINDOW_MORE = 0xFF09,    // "&More Windows..."
        ID_SERVICE_ITEM = 22,
        WM_REPORT_OPTIONS_CHANGED = 1324,
        WM_UNIT_START_FIRST = 1334,
        WM_UNIT_START_LAST = 1344,
        TIMER_SERVICE_MODE = 12,
    };
    // The fixed height of the status bars of file windows and dialogs.
    static constexpr int kStatusBarHeight = 23;
    // The opacity of the centre logo, out of 255.
    static constexpr int kLogoOpacity = 37;

    // Empty lists, not forced to close; the runtime library's locale follows
    // the user's settings from now on.
    CMainFrameBase();
    ~CMainFrameBase() override;

    // ---- virtual operations, in slot order -------------------------------------------
    // Post-create set-up, called once by the application after the window
    // exists: the placement is read and applied (hidden), the secured mode
    // opens its audit log, the user menu is loaded and the frame's command
    // handlers are registered. True.
    virtual bool OnCreateSetup();
    // Enables and greys the frame's own menu items.
    virtual void DoSetupMenu();
    // Secured mode only: greys or enables whole menus.
    virtual void LockMenus(bool bLocked);
    // The data id the new-file command creates; found false when none.
    virtual WORD GetNewFileType(bool& bFound);
    virtual WORD GetFileTypeForSpec(const CFileSpec& spec, int nIgnored, bool& bFound);
    virtual WORD GetDefaultObjectType(bool& bFound);
    // True and nothing done here.
    virtual bool NewMethod();
    // Asks every open file window to close, the last opened first; a window
    // that refuses is brought forward and the others are still asked. True
    // when none refused.
    virtual bool CloseAllContainers(int nIgnored = 0);
    // Save-as of a part (null: the active file).
    virtual void CfrDoSaveAs(int nIgnored, CCoordSubset* pPart, int nIgnored2);
    // Nothing here.
    virtual void OnFrameHook(int nArgument);
    // Secured mode only: locks the menus unless a user is logged on and the
    // application is not locked.
    virtual void UpdateLockState();

    // ---- the application menu ---------------------------------------------------------
    // Makes the menu the frame's menu bar (and default menu) in place of the
    // one the frame loaded, which is destroyed. The menu stays the
    // application's.
    void SetAppMenu(zMenu* pMenu);
    zMenu* GetAppMenu() const { return m_pAppMenu; }

    // ---- open files and report windows ------------------------------------------------
    // The open file window that holds the active child window: the outermost
    // one, or with bExact the innermost; with a nonzero data id only when its
    // data object has that id.
    CZVViewFrame* GetActiveContainer(WORD nDataId = 0, bool bExact = false) const;
    // Appends the window to the open file windows unless it is null or there.
    void AddChildFrame(CZVViewFrame* pFrame);
    // Removes the window; nothing when it is absent or null.
    void RemoveChildFrame(CZVViewFrame* pFrame);
    // The first open file window whose data object's file has the same full
    // path (compared with regard to case).
    CZVViewFrame* FindOpenFile(const CFileSpec& spec) const;
    bool IsFileOpen(const CFileSpec& spec) const { return FindOpenFile(spec) != nullptr; }
    const std::vector<CZVViewFrame*>& GetOpenContainers() const { return m_OpenContainers; }
    void AddReportFrame(CWnd* pFrame);
    void RemoveReportFrame(CWnd* pFrame);
    const std::vector<CWnd*>& GetReportFrames() const { return m_ReportFrames; }
    // The report output's frame-list hooks: report windows join the list of
    // the main frame they are made for (the program's main window when none
    // is named) and leave it as they close.
    static void ListReportFrame(CWnd* pMain, CWnd* pFrame);
    static void UnlistReportFrame(CWnd* pMain, CWnd* pFrame);

    // ---- closing ----------------------------------------------------------------------
    // Closes the program with a message: the close cannot be refused, and
    // the message (a string id) is shown while it closes.
    void CloseWithMessage(UINT nStringId);
    // Closes the program asking nothing (the system ends it): open files
    // drop their unsaved changes with a log line, the units close as they
    // do at every end.
    void CloseWithoutQuestions();
    bool IsForcedClose() const { return m_bForcedClose != 0; }
    // Whether the instrument units may close.
    bool QueryUnitsClose();
    // Asks one open file window to close; false when it refused.
    static bool CloseContainer(CZVViewFrame* pFrame);

    // ---- sizes, attributes, pages -------------------------------------------------------
    // The client area's width and the fixed status-bar height.
    std::pair<int, int> GetStatusBarSize() const;
    // Keeps a copy of the attributes of a file that does not exist yet,
    // unless the path is kept already or the file exists.
    void CacheFileAttributes(const CFileSpec& path, const CFAttrGroup& group);
    void ForgetFileAttributes(const CFileSpec& path);
    // Attribute n of a kept file, or an empty text.
    CStr GetCachedAttribute(const CFileSpec& path, short n) const;
    // The addresses of the Help menu's web pages (commands 1301 and 1298):
    // settings of the program's settings file; an item without an address
    // is greyed and says so.
    void SetHomePage(const CStr& address) { m_strHomePage = address; }
    const CStr& GetHomePage() const { return m_strHomePage; }
    void SetProductPage(const CStr& address) { m_strProductPage = address; }
    const CStr& GetProductPage() const { return m_strProductPage; }
    // Reads both addresses from the section "public" of the settings file
    // (keys "HomePage" and "ProductPage"; empty when missing).
    void ReadWebPages(const CSettingsFile& settings);

    // ---- file types (used by the file commands) --------------------------------------------
    void AddFileTypeEntry(WORD nDataId, const SFileTypeEntry& entry) { m_FileTypes[nDataId] = entry; }
    const std::map<WORD, SFileTypeEntry>& GetFileTypes() const { return m_FileTypes; }
    // Sets the entry of the data id; the first registration also registers
    // the commands new file (1293), new method (1300), open (1052) and list
    // (1011).
    void RegisterFileType(WORD nDataId, const CStr& strMask, bool bFirst, bool bSecond);
    // Sets the entry with both flags clear; no command.
    void AddFileMask(WORD nDataId, const CStr& strMask);
    // ORs the mask into the report mask and keeps it for the data id; the
    // first one registers the report command (1018).
    void RegisterReportKind(WORD nDataId, DWORD nMask);
    DWORD GetReportKindMask() const { return m_nReportKindMask; }
    const std::map<WORD, DWORD>& GetReportKinds() const { return m_ReportKinds; }
    // The first type (ascending data id) whose mask has the extension (any
    // case); with a part, only the part's own kind or kinds it holds.
    WORD FindTypeByExtension(const CStr& strExtension, bool& bFound, const CCoordSubset* pPart = nullptr) const;
    // A type with the first flag has the extension.
    bool IsSampleFileExtension(const CFileSpec& spec) const;
    // Offers every registered type in the chooser.
    void AddAllFileTypes(CFileSelector& chooser) const;
    // The chooser's type filter of the open, list and report commands: the
    // registered types whose file-type record has a library category.
    void AddTypeFilter(CFileSelector& chooser) const;
    // The open command's work on the chosen files: an open file is brought
    // forward, an existing file is opened (a method's status 0 becomes 8), a
    // new name of a registered type is created (with bAcceptedNew the
    // identifier sequence advances); a file that cannot be opened stops the
    // rest.
    void OpenChosenFiles(const std::vector<CStr>& files, bool bAcceptedNew);
    // The import of older files into new samples (".SMP" beside them in the
    // folder); the report of the import in a modeless dialog.
    void ImportOlderFiles(const std::vector<CStr>& files, const CStr& folder);
    // A new file of the data id, named as the next new sample, in a frame
    // marked as holding a new file; null (and string 3605) when it failed.
    CContainer* CreateNewFile(WORD nDataId);

    // ---- save as --------------------------------------------------------------------------------
    // Asks for a new file and writes the frame's object (or its part of the
    // chosen kind) there; true when a file was written.
    bool SaveContainerAs(CContainer* pContainer, bool bReopen);
    // The active outermost (or, with bExact, innermost) file frame.
    CContainer* GetActiveFileFrame(bool bExact = false) const;
    // The writing part of SaveContainerAs, once the new file is chosen.
    bool SaveContainerAsFile(CContainer* pContainer, const CFileSpec& newFile, bool bReopen);
    // The writing part of the part save-as: the part, or its held part of the
    // kind of the target's extension, writes itself with the typed
    // description (the old one when empty).
    void SavePartAs(CCoordSubset* pPart, CContainer* pActive, const CFileSpec& target, const CStr& typed);
    // SaveContainerAs when the object's kind is registered, else false.
    bool SaveContainerAsIfRegistered(CContainer* pContainer, bool bReopen);
    // The file the user chooses for the part; empty when cancelled.
    CFileSpec ChooseSaveAsFile(CCoordSubset* pPart);
    void AddSaveAsTypes(CCoordSubset* pPart, CFileSelector& chooser);
    // Adds the file-type kinds of the part's related file types (a part's
    // own export kinds) to the set.
    void AddSubKinds(std::set<LONG>& kinds, CCoordSubset* pPart, WORD nDataId);
    // Replaces the frame by one on a new object of the kind on the file, at
    // the same place; the new object, or null.
    CCoordSubset* ReopenContainerAs(CContainer* pContainer, WORD nKind, const CFileSpec& file);
    // ---- reports (MainFrameReports.cpp) -----------------------------------------------------
    // Installs the report-start handler with its user data and value and
    // registers command 1016.
    void SetReportStartHandler(void* pUserData, ReportStartHandlerFunc pHandler, DWORD nValue);
    // Command 1016: the report start with the handler, else from the
    // report-start list. 1.
    int OnStartReport(zEvent* pEvt);
    // Chooses files and a destination, asks the handler and reports each
    // chosen file (RunReportsForFiles).
    void StartReportForFiles();
    // Chooses files with the report-start list's data id and reports each
    // chosen file to the chooser's destination.
    void StartReportFromTypes();
    // The kinds of the files by their extensions (any case) against the
    // extensions of data ids 300, 338 and 302.
    static SReportStartFlags GetReportStartFlags(const std::vector<CStr>& files);
    // For each file in order: its object is read; a page titled with string
    // 4826 and the file's name gets the object's items (the options are the
    // handler's user data); the model goes to the destination. A file
    // without an object is skipped.
    void RunReportsForFiles(const std::vector<CStr>& files, const CReportDest& dest, void* pUserData);
    // The same for one object read already.
    void ReportObjectToDestination(CCoordSubset& object, const CReportDest& dest, void* pUserData);
    // Where the report choosers start: the active sample's file when its
    // report kinds are not 0 (with bMatchReportKind: when they share a bit
    // with the report-kind mask of its data id), else "*.SMP" in the sample
    // data location's folder.
    CFileSpec ReportStartSpec(bool bMatchReportKind) const;
    // Command 1018: chosen files reported to the chooser's destination. 1.
    int OnReportToDest(zEvent* pEvt);
    // Command 1030: saved report files opened one after the other (nothing
    // under option key 9). 1.
    int OpenPromptReportSystem(zEvent* pEvt);
    // Reads a saved report file into a model and sends it to a screen
    // destination; a file that holds no page gives message 3808 with its
    // path. True when the model was sent.
    bool OpenSavedReport(const CStr& path);

    // ---- dispatch --------------------------------------------------------------------------
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The frame's own command routing: the help and About commands and the
    // Window menu's entries.
    BOOL OnCmdMsg(UINT nId, int nCode) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnInitMenu(CMenu* pMenu) override;
    void OnInitMenuPopup(CMenu* pPopup, UINT nIndex, BOOL bSysMenu) override;
    // Called by the file subsystem's menu set-up with the restricted flag.
    void SetupFileMenu(bool bRestricted);
    // Registers the frame's command handlers; once, from OnCreateSetup.
    void RegisterCommands();
    // Window messages 1334 to 1344: start instrument unit n = message - 1334.
    int OnUnitStartMessage(zEvent* pEvt);
    // Window message 1324: the report options changed; the open report
    // windows redraw. Other handlers of the message still run.
    int OnReportOptionsChanged(zEvent* pEvt);

    // ---- user menu, Window menu, About box and help ---------------------------------------------
    // The user menu's command ids 1400 + n: opens item n's file with the
    // shell; nothing for an id past the last item. 1.
    int OnUserMenuCommand(zEvent* pEvt);
    // The files of the user menu's items, by item.
    const std::vector<CFileSpec>& GetUserMenuFiles() const { return m_UserMenuFiles; }
    // Rebuilds the Window menu's list of windows (each time the menu bar
    // opens): the first three items stay; then a separator, the first nine
    // document windows of the window order as "&1 title" to "&9 title"
    // (0xFF00 to 0xFF08) and "&More Windows..." (0xFF09) when there are
    // more; the active window's entry is checked, or "&More Windows..." when
    // it is not among the nine, and then the order's first window moves to
    // its end so that the active one comes up by one at each opening. New
    // windows join the order at its end, closed or hidden ones leave it, and
    // activating a window does not change it.
    void RebuildWindowMenu();
    // 0xFF00 to 0xFF08: activates that window of the order when it is still
    // there; 0xFF09: the window manager dialog.
    void OnWindowCommand(UINT nId);
    // The document windows in the Window menu's order.
    const std::vector<HWND>& GetWindowOrder() const { return m_WindowOrder; }
    // The About box, modal.
    void OnAppAbout();
    // The help file (the application's help path) with the desktop's
    // handler; string 3610 when it cannot be opened.
    void OnHelp();
    // The files of the manual (1303) and the videos (1304) in the program's
    // folder.
    static constexpr const char16_t* kManualFile = u"manual/index.htm";
    static constexpr const char16_t* kVideosFile = u"video/videos.html";
    // The program's folder with a trailing separator: the folder of the
    // application's help path.
    CStr GetProgramFolderPath() const;

    // ---- window messages -------------------------------------------------------------------
    int OnCreate() override;
    void OnClose() override;
    void OnDestroy() override;
    BOOL OnQueryEndSession() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnTimer(UINT_PTR nId) override;
    BOOL OnEraseMDIClientBackground(CDC* pDC) override;

    // Whether the two pictures loaded (0) or the reason they did not.
    LONG GetBackgroundLoadResult() const { return m_nBackgroundLoad; }
    LONG GetLogoLoadResult() const { return m_nLogoLoad; }
    const CWindowPlacement& GetPlacement() const { return m_Placement; }
    // Stores the window's place now; it stays bound.
    void SavePlacement();
    // Shows the window with the show command of the program's start. A
    // place given while the window was hidden is given once more: only a
    // shown window knows the size of its frame, so the place would
    // otherwise come back larger by that size at each run.
    void ShowMainWindow(int nCmdShow);

    // Whether the object is a main frame that exists (not yet deleted).
    static bool IsLiveFrame(const CMainFrameBase* pFrame);
    // Posts why a document or page that the desktop had taken could not be
    // opened afterwards (the application installs it as the platform's
    // open failure handler, platform::SetOpenFailureHandler).
    void TellLateShellFailure(const std::u16string& target, INT_PTR nResult);

protected:
    BOOL PreCreateWindow(DWORD& style, DWORD& exStyle) override;

    // Menu-command handlers of the frame (type 9).
    int OnFileSaveAs(zEvent* pEvt);
    int OnFileSaveAll(zEvent* pEvt);
    int OnFileSave(zEvent* pEvt);
    int OnFileCloseOne(zEvent* pEvt);
    int OnFileCloseAll(zEvent* pEvt);
    int OnCloseReports(zEvent* pEvt);
    int OnManual(zEvent* pEvt);
    int OnVideos(zEvent* pEvt);
    int OnHomePage(zEvent* pEvt);
    int OnProductPage(zEvent* pEvt);
    int OnShowErrorLog(zEvent* pEvt);
    int OnEditDefaultObject(zEvent* pEvt);
    int OnImportOlder(zEvent* pEvt);
    int OnLibraryManager(zEvent* pEvt);
    // The file commands of the first file-type registration.
    int OnFileOpen(zEvent* pEvt);
    int OnNewFile(zEvent* pEvt);
    int OnNewMethod(zEvent* pEvt);
    int OnFileList(zEvent* pEvt);

    // Secured mode.
    int OnLogOn(zEvent* pEvt);
    int OnLogOff(zEvent* pEvt);
    int OnRepository(zEvent* pEvt);
    int OnSecuredSaveAs(zEvent* pEvt);
    int OnSecuredIgnored(zEvent* pEvt);

    // Reads "menu.txt" of the program's folder (core/UserMenuFile.h) into
    // the last menu of the menu bar: its entries between two separators
    // just above that menu's last item, the items with the ids 1400 on;
    // items whose file is missing (or not below the folder) are left out.
    // Nothing at all without the file.
    void LoadUserMenu();
    // Opens a file, a folder or a web address with the shell, with the wait
    // cursor; on failure shows the message string with the target and the
    // shell's number. True when it opened.
    bool OpenWithShell(const CStr& target, UINT nFailureStringId);
    // Posts why the shell did not open the target (its result at or below
    // 32), naming the file or page.
    void TellShellFailure(const CStr& target, INT_PTR nResult, UINT nFailureStringId);
    // Greys or enables an item of the application menu by command id.
    void GrayItem(UINT nId, bool bGray);
    // The Help menu's manual, videos and web pages: greyed, with the reason
    // after the item's text, while their file is not installed or their
    // address is not set (the videos also while bVideosLimited).
    void SetupHelpItems(bool bVideosLimited);
    // Sets the item's text to its first text followed by the reason (none
    // for an empty reason) and greys it while there is a reason or bGray.
    void ShowItemReason(UINT nId, const CStr& reason, bool bGray);

private:
    // The frame's side of its placement record.
    class CFramePlacementWindow : public CPlacementWindow {
    public:
        explicit CFramePlacementWindow(CMainFrameBase* pWnd) : m_pWnd(pWnd) {}
        bool GetPlacement(SWindowPlacement& placement) override;
        void SetPlacement(const SWindowPlacement& placement) override;
        void Show(int showCmd) override;
        void RepaintMainWindow() override;

    private:
        CMainFrameBase* m_pWnd;
    };
    struct SPictures;

    void LoadPictures();
    void RemoveHandlersFromMenu();

    std::int16_t m_bForcedClose;
    WORD m_nForcedCloseMessage;
    std::unique_ptr<SPictures> m_pPictures;
    LONG m_nBackgroundLoad;
    LONG m_nLogoLoad;
    std::vector<CZVViewFrame*> m_OpenContainers;
    std::vector<CWnd*> m_ReportFrames;
    std::vector<HWND> m_WindowOrder;
    std::vector<CFileSpec> m_UserMenuFiles;
    CWindowPlacement m_Placement;
    CFramePlacementWindow m_PlacementWindow;
    std::map<WORD, SFileTypeEntry> m_FileTypes;
    DWORD m_nReportKindMask;
    std::map<WORD, DWORD> m_ReportKinds;
    const SReportStartType* m_pReportStartType;
    DWORD m_nReportStartValue;
    std::vector<std::pair<WORD, UINT>> m_ReportStartPairs;
    void* m_pReportStartData;
    ReportStartHandlerFunc m_pReportStartHandler;
    DWORD m_nReportStartHandlerValue;
    CStr m_strHomePage;
    CStr m_strProductPage;
    std::map<UINT, std::u16string> m_ItemBaseTexts;   // the first texts of items that show a reason
    bool m_bReportStartRegistered = false;
    std::map<std::u16string, CFAttrGroup> m_NewFileAttributes;
    zMenu* m_pAppMenu;   // the application's; not owned
    bool m_bSaveAsRegistered;
    LONG m_nImportOption = -1;                 // the import chooser's last option
    CContainer* m_pReplacedFrame = nullptr;    // the frame the last save-as replaced
};
