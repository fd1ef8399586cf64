// The application object and the program's start.
#include "platform/ui/App.h"
#include "platform/ui/QtText.h"
#include "platform/ui/Shell.h"
#include "platform/ui/WinImpl.h"

#include <QApplication>
#include <QDialog>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace platform;

namespace {
CWinApp* g_app = nullptr;
int g_argc = 1;
char g_arg0[] = "halden";
char* g_argv[] = {g_arg0, nullptr};
QApplication* g_qapp = nullptr;
} // namespace

CWinApp::CWinApp(LPCTSTR appName)
{
    if (appName) m_pszAppName = appName;
    g_app = this;
}

CWinApp::~CWinApp()
{
    if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run()
{
    EnsureWindowSystem();
    StartIdleCalls();
    ExecApplication();
    StopIdleCalls();
    RethrowLoopException();
    return ExitInstance();
}

BOOL CWinApp::OnIdle(LONG count)
{
    // The first call of an idle period asks for one more.
    return count < 1 ? TRUE : FALSE;
}

int CWinApp::ExitInstance() { return 0; }

void CWinApp::OnDisplayLost() {}

BOOL CWinApp::OnCmdMsg(UINT id, int)
{
    if (id == ID_APP_EXIT && m_pMainWnd) {
        m_pMainWnd->PostMessage(WM_CLOSE);
        return TRUE;
    }
    return FALSE;
}

BOOL CWinApp::PreTranslateMessage(MSG*) { return FALSE; }

void CWinApp::SetRegistryKey(LPCTSTR key)
{
    m_pszRegistryKey = key ? key : u"";
    if (m_pszProfileName.empty()) m_pszProfileName = m_pszAppName;
}

void CWinApp::BeginWaitCursor() { platform::BeginWaitCursor(); }
void CWinApp::EndWaitCursor() { platform::EndWaitCursor(); }

CWinApp* AfxGetApp() { return g_app; }

CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }

namespace platform {

int EndModalDialogs()
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible() || !widget->isModal())
            continue;
        ++count;
        if (auto* dialog = qobject_cast<QDialog*>(widget))
            dialog->reject();
        else
            widget->close();
    }
    return count;
}

void EnsureWindowSystem()
{
    if (QApplication::instance()) {
        InitMessageQueue();
        return;
    }
    g_qapp = new QApplication(g_argc, g_argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setFont(DialogFont());
    InitMessageQueue();
}

} // namespace platform

namespace {

// The exit code of a start that failed (the window system, or the
// application's own start).
constexpr int kStartFailedExitCode = 1;

const char* ProgramName()
{
    const char* name = g_argv[0];
    if (const char* slash = std::strrchr(name, '/')) name = slash + 1;
    return name;
}

void SayNoDisplay()
{
    const char* display = std::getenv("DISPLAY");
    std::fprintf(stderr, "%s: no graphical display could be opened (DISPLAY=%s); the program needs a desktop.\n",
                 ProgramName(), display && *display ? display : "not set");
    std::fflush(stderr);
}

// While the window system starts, a failure to reach the display is the
// user's situation, not a fault of the program: it is said plainly and the
// program ends without a crash report.
void StartupMessages(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type != QtFatalMsg) {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        return;
    }
    SayNoDisplay();
    std::_Exit(kStartFailedExitCode);
}

// The X11 connection broke while the program ran: Qt's window-system layer
// says so, then ends the process through exit(). The application saves what
// it can first, and the process ends here, at once: exit() would run the
// destructors of static objects after the window system has gone.
constexpr int kDisplayLostExitCode = 1;
QtMessageHandler g_pRunMessages = nullptr;

void RunMessages(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (g_pRunMessages)
        g_pRunMessages(type, context, text);
    else
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    if (type == QtFatalMsg || !text.startsWith(QLatin1String("The X11 connection broke")))
        return;
    static bool s_bEnding = false;
    if (s_bEnding)
        return;
    s_bEnding = true;
    if (g_app) {
        try {
            g_app->OnDisplayLost();
        } catch (...) {
        }
    }
    std::fflush(nullptr);
    std::_Exit(kDisplayLostExitCode);
}

// Whether Qt can be asked for a display at all: without a chosen platform it
// takes X11 or Wayland, and neither has a display to connect to.
bool AnyDisplayNamed()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform) return true;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name); value && *value) return true;
    return false;
}

} // namespace

int AfxWinMain(int argc, char** argv)
{
    if (argc > 0 && argv && argv[0]) g_argv[0] = argv[0];
    if (!QApplication::instance()) {
        if (!AnyDisplayNamed()) {
            SayNoDisplay();
            return kStartFailedExitCode;
        }
        const QtMessageHandler previous = qInstallMessageHandler(StartupMessages);
        EnsureWindowSystem();
        qInstallMessageHandler(previous);
    }
    EnsureWindowSystem();
    CWinApp* app = AfxGetApp();
    if (!app) {
        std::fprintf(stderr, "no application object\n");
        return 1;
    }
    if (app->m_pszAppName.empty()) app->m_pszAppName = u"Halden";
    // (Once per process: a second run keeps the handler it has.)
    if (const QtMessageHandler previous = qInstallMessageHandler(RunMessages); previous != RunMessages)
        g_pRunMessages = previous;
    QApplication::setApplicationName(ToQString(app->m_pszAppName));
    int code = 0;
    if (!app->InitInstance()) {
        if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd) app->m_pMainWnd->DestroyWindow();
        // The clean-up runs; the start failed whatever it returns.
        app->ExitInstance();
        code = kStartFailedExitCode;
    } else {
        code = app->Run();
    }
    return code;
}
