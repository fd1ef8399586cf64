#pragma once
// The application object: one per program, created before the message loop
// starts. The program's main function calls AfxWinMain, which sets up the
// window system, calls InitInstance, runs the message loop (Run) and ends
// with ExitInstance. While the loop has nothing to do it calls OnIdle with
// an idle count that starts at 0 and grows with each call until input (a
// key, a mouse button, a posted message) arrives, which starts it at 0 again;
// the calls stop when OnIdle answers false and resume after the next input.
// No Qt here.
#include "platform/ui/Wnd.h"

#include <string>

class CWinApp {
public:
    explicit CWinApp(LPCTSTR appName = nullptr);
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance();
    // The message loop. An exception that escapes a message handler ends the
    // loop and leaves Run through the exception.
    virtual int Run();
    virtual BOOL OnIdle(LONG count);
    virtual int ExitInstance();
    // Commands that no window took (menu commands routed last to the app).
    virtual BOOL OnCmdMsg(UINT id, int code);
    virtual BOOL PreTranslateMessage(MSG* msg);
    // The display went away while the program ran: no window can be shown
    // or asked any more, and the process ends as soon as this returns
    // (without the destructors of static objects, which may own windows).
    // Saves what can be saved without the user.
    virtual void OnDisplayLost();

    CWnd* m_pMainWnd = nullptr;
    std::u16string m_pszAppName;
    std::u16string m_pszProfileName;
    std::u16string m_pszHelpFilePath;
    std::u16string m_pszRegistryKey;
    int m_nCmdShow = SW_SHOWNORMAL;

    void SetRegistryKey(LPCTSTR key);
    CWnd* GetMainWnd() const { return m_pMainWnd; }
    void BeginWaitCursor();
    void EndWaitCursor();
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();

// The program's start: sets up the window system (headless when
// QT_QPA_PLATFORM says so), runs the application object's InitInstance,
// Run and ExitInstance, and returns the exit code.
int AfxWinMain(int argc, char** argv);

namespace platform {
// Sets up the window system for code that runs windows without an
// application object's loop (tests); safe to call more than once.
void EnsureWindowSystem();
// The idle calls of the application object, started and stopped as Run
// does; for code that runs the message loop itself (tests).
void StartIdleCalls();
void StopIdleCalls();
// Ends every modal dialog and message box that is open, as Escape would
// (a message box answers Cancel or No); their modal loops return when the
// event loop next runs. Answers how many there were.
int EndModalDialogs();
} // namespace platform
