#include "app/BaseApp.h"

#include <csignal>
#include <filesystem>
#include <poll.h>

#include "app/AppMutex.h"
#include "app/InstallationData.h"
#include "app/LogUI.h"
#include "app/AppServices.h"
#include "app/AppStartup.h"
#include "app/MainFrameBase.h"
#include "platform/PendingPackets.h"
#include "platform/ui/App.h"
#include "comm/DebugShowState.h"
#include "core/Defaults.h"
#include "core/FileSpec.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "core/ParallelQueue.h"
#include "core/RestartCounter.h"
#include "core/TimeOneShot.h"
#include "core/VersionInfo.h"
#include "gas/MassSpecTable.h"
#include "logs/InstConfigBase.h"
#include "storage/RepositoryMap.h"
#include "storage/SampleFiles.h"
#include "storage/ShellServices.h"
#include "ui/statemachine/InstrumentControllerBase.h"
#include "platform/InstallationFolder.h"
#include "platform/ProgramFolder.h"
#include "platform/TextConv.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Message.h"
#include "platform/ui/MessageBox.h"

CDefaults* g_pDefaults = nullptr;
CFileSubsystem* g_pFileSubsystem = nullptr;

namespace {

// Texts the start-up and the main loop show as they stand.
constexpr const char16_t* kInvalidDefaults = u"Invalid Defaults";
constexpr const char16_t* kInvalidFileSubsystem = u"Invalid File Subsystem";
// The log line of an end without display.
constexpr UINT kDisplayLostId = 103;
constexpr const char16_t* kUnexpectedError = u"Unexpected application error, application will be closed";
constexpr const char16_t* kRegistryKey = u"Zovanta";

// The period of the shared system timer in milliseconds.
constexpr UINT kSystemTimerPeriod = 100;
// The longest version text taken.
constexpr DWORD kMaxVersionText = 256;

CBaseApp* g_pBaseApp = nullptr;
UINT_PTR g_nSystemTimer = 0;

// The shared 100 ms timer: the one-shot timers, and the requests to end.
void SystemTimerProc(HWND, UINT, UINT_PTR, DWORD)
{
    TimeOneShotTick();
    if (g_pBaseApp != nullptr)
        g_pBaseApp->CheckShutdownRequest();
}

void StartSystemTimer()
{
    if (g_nSystemTimer == 0)
        g_nSystemTimer = ::SetTimer(nullptr, 0, kSystemTimerPeriod, &SystemTimerProc);
}

void StopSystemTimer()
{
    if (g_nSystemTimer != 0) {
        ::KillTimer(nullptr, g_nSystemTimer);
        g_nSystemTimer = 0;
    }
}

// Destroys the application menu's handle; a window that still shows it
// lets go of it first.
void DestroyAppMenuHandle(void* handle)
{
    auto* hMenu = static_cast<HMENU>(handle);
    if (HWND hOwner = platform::MenuOwner(hMenu); hOwner != nullptr && ::IsWindow(hOwner)) {
        CWnd* pOwner = CWnd::FromHandle(hOwner);
        if (pOwner != nullptr && pOwner->GetMenu() != nullptr && pOwner->GetMenu()->m_hMenu == hMenu)
            pOwner->SetMenu(nullptr);
    }
    CMenu menu;
    if (menu.Attach(hMenu))
        menu.DestroyMenu();
}

template <class T>
void DeleteAndClear(T*& pObject)
{
    T* p = pObject;
    pObject = nullptr;
    delete p;
}

} // namespace

zMenu* GetAppMenu()
{
    return g_pBaseApp != nullptr ? g_pBaseApp->GetAppMenu() : nullptr;
}

// ---- construction -------------------------------------------------------------------------

CBaseApp::CBaseApp(LPCTSTR appName)
    : CWinApp(appName)
    , m_pAppMenu(nullptr)
    , m_pMutex(nullptr)
    , m_pDebugShowState(nullptr)
    , m_nLogQueueMark(0)
{
    m_crashHandler.InstallProcessHandlers();
    m_crashHandler.InstallThreadHandlers();
    // A new run: nothing is closing yet.
    ResetAppClosing();
    g_pBaseApp = this;
}

void CBaseApp::DestroyDebugShowState()
{
    if (m_pDebugShowState != nullptr && CDebugShowState::Get() == m_pDebugShowState)
        CDebugShowState::Destroy();
    m_pDebugShowState = nullptr;
}

CBaseApp::~CBaseApp()
{
    if (g_pBaseApp == this)
        g_pBaseApp = nullptr;
    DestroyDebugShowState();
    if (CInstConfigBase::GetCommandServer() == m_pAppMenu)
        CInstConfigBase::SetCommandServer(nullptr);
    if (CInstrumentControllerBase::GetMenuServer() == m_pAppMenu)
        CInstrumentControllerBase::SetMenuServer(nullptr);
    DeleteAndClear(m_pAppMenu);
    DeleteAndClear(m_pMutex);
}

CStr CBaseApp::MakeMutexName(const CStr& programBaseName)
{
    return MakeFormat(u"Global\\ZovantaCorporation%sApplicationRuning") % programBaseName;
}

CFileSpec CBaseApp::MakeLogFileSpec(const CDefaults& defaults)
{
    CFileSpec spec(defaults.GetProgramFile());
    if (IsOptionKeyOn(kOptionKeySecuredMode)) {
        CStr folder = defaults.GetProgramFolder();
        folder.Append(u"status/");
        spec.SetDirectoryPath(folder);
    }
    spec.SetBaseName(defaults.GetProgramFile().GetName());
    spec.SetExtension(u"LOG");
    return spec;
}

bool CBaseApp::InitSockets()
{
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    return sigaction(SIGPIPE, &action, nullptr) == 0;
}

void CBaseApp::GetTitleTexts(CStr& productName, CStr& productVersion)
{
    productName.Empty();
    productVersion.Empty();
    CFileVersionInfo info;
    if (!info.Create(GetProgramModuleHandle()))
        return;
    char16_t buffer[kMaxVersionText + 1] = {};
    if (info.QueryString(u"ProductName", buffer, kMaxVersionText + 1))
        productName = CStr(buffer);
    const bool bFirstVersion = info.GetFileVersionMajor() == 1 && info.GetFileVersionMinor() == 0 &&
                               info.GetFileVersionBuild() == 0 && info.GetFileVersionRevision() == 0;
    if (!bFirstVersion && info.QueryString(u"ProductVersion", buffer, kMaxVersionText + 1))
        productVersion = CStr(buffer);
}

bool CBaseApp::LayOutOwnDataFolder(const CFileSpec& programFile)
{
    namespace fs = std::filesystem;
    const fs::path installation(platform::Utf16ToUtf8(platform::GetInstallationFolder()));
    const fs::path data(platform::Utf16ToUtf8(platform::GetProgramFolder()));
    const std::string program = programFile.GetName().ToUtf8();
    std::error_code ec;
    if (installation == data || fs::equivalent(installation, data, ec))
        return true;
    if (fs::exists(data / (program + ".INI"), ec) || !NInstallationData::IsInstallation(installation, program))
        return true;
    std::vector<fs::path> written;
    std::string error;
    if (!NInstallationData::LayOutDataFolder(installation, data, program, written, error)) {
        ShowStartFailure(MakeFormatFromId(IDS_DATA_FOLDER_FAILED) % CStr::FromUtf8(data.string()) %
                         CStr::FromUtf8(error));
        return false;
    }
    LogPostLogOnly(MakeFormatFromId(IDS_DATA_FOLDER_LAID_OUT) % CStr::FromUtf8(data.string()) %
                   CStr::FromUtf8(installation.string()) % static_cast<unsigned long long>(written.size()));
    return true;
}

void CBaseApp::ShowStartupMessage(const CStr& text)
{
    // No window of this run is there to own it, and a window of another
    // run (the copy already running, with its own start-up question) may
    // be in front: it comes above them all and takes the focus.
    ::MessageBox(nullptr, text.ToU16String(), m_pszAppName,
                 MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST | MB_SETFOREGROUND);
}

void CBaseApp::ShowStartFailure(const CStr& text)
{
    // The error log has no window during the start: what it received would
    // never be seen.
    CStr received;
    const std::vector<CStr>& queue = GetLogger()->GetQueue();
    for (std::size_t i = m_nLogQueueMark; i < queue.size(); ++i)
        received.AppendWithSeparator(queue[i], CStr(u"\n\n"));
    if (!received.IsEmpty())
        ShowStartupMessage(received);
    if (!text.IsEmpty())
        ShowStartupMessage(text);
    else if (received.IsEmpty())
        ShowStartupMessage(CStr(IDS_START_FAILED));
}

// ---- start-up ------------------------------------------------------------------------------

BOOL CBaseApp::InitInstance()
{
    m_nLogQueueMark = GetLogger()->GetQueue().size();

    // 1 to 4: the registry key, the window system and the class library.
    SetRegistryKey(kRegistryKey);
    platform::EnsureWindowSystem();
    if (!CWinApp::InitInstance())
        return FALSE;

    // 5: one running copy per data folder.
    const CFileSpec programFile{CStr(platform::GetProgramFilePath())};
    m_pMutex = new CAppMutex(MakeMutexName(programFile.GetName()), programFile.GetDriveDirectory());
    if (m_pMutex->GetLastError() == CAppMutex::kErrorAlreadyExists) {
        DeleteAndClear(m_pMutex);
        ShowStartupMessage(CStr(IDS_ALREADY_RUNNING));
        return FALSE;
    }
    // A data folder of one's own, at its first start.
    if (!LayOutOwnDataFolder(programFile)) {
        DeleteAndClear(m_pMutex);
        return FALSE;
    }
    // The registration that brought the program back after a restart of the
    // computer has done its work.
    RestartTaskRemoveRegistration();

    // 6: sockets.
    if (!InitSockets()) {
        ShowStartFailure(CStr(IDS_NO_SOCKETS));
        return FALSE;
    }

    // 7: the help file beside the program.
    CFileSpec help(m_pszHelpFilePath.empty() ? programFile.GetPath() : CStr(m_pszHelpFilePath));
    if (m_pszHelpFilePath.empty())
        help.SetExtension(u"HLP");
    help.SetFileName(CStr(IDS_HELP_FILE));
    m_pszHelpFilePath = help.GetPath().ToU16String();

    // 8: the settings file beside it.
    CFileSpec profile(help);
    profile.SetBaseName(CStr(m_pszProfileName));
    profile.SetExtension(u"INI");
    m_pszProfileName = profile.GetPath().ToU16String();

    // 9: the title.
    CStr productName;
    CStr productVersion;
    GetTitleTexts(productName, productVersion);
    CStr title = MakeFormatFromId(IDS_TITLE) % productName % productVersion;
    title.Trim();
    if (!title.IsEmpty())
        m_pszAppName = title.ToU16String();

    // The seams of the lower libraries that need nothing of the defaults or
    // the main window (app/AppStartup.cpp), and the shared system timer.
    SStartupContext startup;
    startup.appName = CStr(m_pszAppName);
    startup.startSystemTimer = &StartSystemTimer;
    RunStartupStage(EStartupStage::kServices, startup);
    StartSystemTimer();

    // 10: the defaults.
    g_pDefaults = CreateDefaults();
    if (g_pDefaults == nullptr || !g_pDefaults->IsValid()) {
        DeleteAndClear(g_pDefaults);
        ShowStartFailure(CStr(kInvalidDefaults));
        return FALSE;
    }

    // 11.
    GlobalSetup();

    // 12 and 13: the main frame.
    CMainFrameBase* pFrame = CreateMainFrame();
    if (pFrame == nullptr) {
        ShowStartFailure(CStr(IDS_NO_MAIN_WINDOW));
        return FALSE;
    }
    m_pMainWnd = pFrame;
    if (!pFrame->LoadFrame(kFrameResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr)) {
        // A frame whose window was made and failed deleted itself with its
        // window; one that never had a window is still ours.
        if (CMainFrameBase::IsLiveFrame(pFrame) && !::IsWindow(pFrame->m_hWnd))
            delete pFrame;
        m_pMainWnd = nullptr;
        ShowStartFailure(CStr(IDS_NO_MAIN_WINDOW));
        return FALSE;
    }

    // 14.
    pFrame->SetTitle(m_pszAppName);
    pFrame->OnUpdateFrameTitle(TRUE);

    // 15: the application menu in place of the frame's own.
    m_pAppMenu = new zMenu;
    {
        CMenu loader;
        if (loader.LoadMenu(kFrameResource))
            m_pAppMenu->Attach(loader.Detach(), &DestroyAppMenuHandle);
    }
    pFrame->SetAppMenu(m_pAppMenu);
    // Instrument units and windows register their commands on it.
    startup.pFrame = pFrame;
    startup.pAppMenu = m_pAppMenu;
    RunStartupStage(EStartupStage::kAppMenu, startup);

    // 16.
    m_pDebugShowState = CDebugShowState::Create(m_pAppMenu, kDebugStateCommand);

    // 17 to 19: the file subsystem.
    g_pFileSubsystem = CreateFileSubsystem();
    if (g_pFileSubsystem != nullptr && !InitFileSubsystem(g_pFileSubsystem))
        g_pFileSubsystem->Invalidate();
    if (g_pFileSubsystem == nullptr || !g_pFileSubsystem->IsValid()) {
        DeleteAndClear(g_pDefaults);
        ShowStartFailure(CStr(kInvalidFileSubsystem));
        DeleteAndClear(g_pFileSubsystem);
        return FALSE;
    }

    // 20 and 21.
    if (!pFrame->OnCreateSetup()) {
        ShowStartFailure(CStr(IDS_NO_FRAME_SETUP));
        return FALSE;
    }
    SetupMainWindow(pFrame);

    // 22.
    g_pFileSubsystem->SetupMenuProcessing(m_pAppMenu);
    g_pDefaults->SetupMenuProcessing(m_pAppMenu);

    // 23: the default objects.
    if (!g_pFileSubsystem->LoadDefaultObjects(*this)) {
        const CStr sample = g_pDefaults->GetDefaultSampleSpec().GetPath();
        DeleteAndClear(g_pDefaults);
        DeleteAndClear(g_pFileSubsystem);
        ShowStartFailure(MakeFormatFromId(IDS_NO_DEFAULT_OBJECTS) % sample);
        return FALSE;
    }

    // 24 and 25: the error log's window on its file.
    const CFileSpec logFile = MakeLogFileSpec(*g_pDefaults);
    if (!LogAttachWindow(std::make_unique<CLogUI>(logFile, *g_pDefaults->GetPrivateSettings()))) {
        ShowStartFailure(CStr());
        return FALSE;
    }

    // 26.
    AfterStartup();

    // 27.
    pFrame->ShowMainWindow(m_nCmdShow);
    CCrashHandler::SetOrderlyShutdown(true);
    // A crash of the last run is told once the program is up.
    if (const CStr crash = CCrashHandler::ReportPreviousCrash(); !crash.IsEmpty())
        LogPostError(crash);
    return TRUE;
}

// ---- hooks of the base -------------------------------------------------------------------------

CCoordSubset* CBaseApp::CreateNextDefaultSample(CFileManager*, const CFileSpec&, LONG)
{
    return nullptr;
}

CDefaults* CBaseApp::CreateDefaults()
{
    return new CDefaults;
}

bool CBaseApp::InitFileSubsystem(CFileSubsystem*)
{
    return true;
}

CCoordSubset* CBaseApp::CreateFurtherDefaultObject(CFileManager* pManager, const CFileSpec& spec, LONG nMode)
{
    return CreateNextDefaultSample(pManager, spec, nMode);
}

// ---- main loop and idle ----------------------------------------------------------------------------

int CBaseApp::Run()
{
    try {
        return CWinApp::Run();
    } catch (...) {
        // A new copy may start while this one still tells the user.
        DeleteAndClear(m_pMutex);
        SaveSettingsAfterFailure();
        ShowStartupMessage(CStr(kUnexpectedError));
        RunShutdownAfterFailure();
        return 0;
    }
}

void CBaseApp::SaveSettingsAfterFailure()
{
    // Each on its own: one that fails does not keep the others from saving.
    if (CMainFrameBase* pFrame = GetMainFrame()) {
        try {
            pFrame->SavePlacement();
        } catch (...) {
        }
    }
    if (g_pDefaults != nullptr) {
        try {
            g_pDefaults->WriteINI();
        } catch (...) {
        }
    }
    if (g_pFileSubsystem != nullptr) {
        try {
            g_pFileSubsystem->WriteINIValues();
        } catch (...) {
        }
    }
}

void CBaseApp::OnDisplayLost()
{
    LogPostLogOnly(CStr(kDisplayLostId));
    SaveSettingsAfterFailure();
}

void CBaseApp::RunShutdownAfterFailure()
{
    try {
        if (m_pMainWnd != nullptr && ::IsWindow(m_pMainWnd->m_hWnd)) {
            SetAppClosing();
            m_pMainWnd->DestroyWindow();
        }
    } catch (...) {
    }
    try {
        ExitInstance();
    } catch (...) {
    }
}

BOOL CBaseApp::OnIdle(LONG count)
{
    const bool bLibraryWantsMore = CWinApp::OnIdle(count) != FALSE;
    return RunIdleQueuesForIdleCount(count, bLibraryWantsMore) ? TRUE : FALSE;
}

void CBaseApp::CheckShutdownRequest()
{
    if (m_bEndRequested) {
        EndOnRequest();
        return;
    }
    const int fd = CCrashHandler::GetShutdownRequestFd();
    if (fd < 0)
        return;
    pollfd request{fd, POLLIN, 0};
    if (poll(&request, 1, 0) <= 0 || (request.revents & POLLIN) == 0)
        return;
    CCrashHandler::TakeShutdownRequest();
    m_bEndRequested = true;
    EndOnRequest();
}

void CBaseApp::EndOnRequest()
{
    // The system ends the program (a signal, the end of the session) and
    // nobody may be there to answer: open dialogs and message boxes are
    // cancelled first, and once their loops have returned (a later tick)
    // the main window closes asking nothing.
    if (platform::EndModalDialogs() > 0)
        return;
    m_bEndRequested = false;
    if (CMainFrameBase* pFrame = GetMainFrame(); pFrame != nullptr && ::IsWindow(pFrame->m_hWnd))
        pFrame->CloseWithoutQuestions();
    else if (m_pMainWnd != nullptr && ::IsWindow(m_pMainWnd->m_hWnd))
        m_pMainWnd->PostMessage(WM_CLOSE);
}

// ---- shut-down ---------------------------------------------------------------------------------------

int CBaseApp::ExitInstance()
{
    CCrashHandler::SetOrderlyShutdown(false);
    DestroyDebugShowState();
    // The gas library read on demand is a part of the file manager's: it
    // goes before the file manager does, or its end at the program's exit
    // would reach a manager that is gone.
    CMassSpecTable::ReleaseTable();
    DeleteAndClear(g_pFileSubsystem);
    // The menu goes now; its event source lives until the defaults, which
    // take their handlers off it as they go, are gone too.
    if (m_pAppMenu != nullptr)
        m_pAppMenu->DestroyMenu();
    DeleteAndClear(g_pDefaults);
    if (CInstConfigBase::GetCommandServer() == m_pAppMenu)
        CInstConfigBase::SetCommandServer(nullptr);
    if (CInstrumentControllerBase::GetMenuServer() == m_pAppMenu)
        CInstrumentControllerBase::SetMenuServer(nullptr);
    DeleteAndClear(m_pAppMenu);
    DeleteAndClear(m_pMutex);

    // The window side of the error log and of the core goes with the
    // windows.
    GetLogger()->Detach();
    SetMainWindowServices(nullptr);
    SetShellServices(nullptr);
    SetFrameServices(nullptr);
    SetSampleFiles(nullptr);
    CRepositoryMap::SetFileSecurityHook(nullptr);
    StopSystemTimer();
    CPendingPacketTable::Clear();
    return CWinApp::ExitInstance();
}
