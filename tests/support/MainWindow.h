#pragma once
// The tests' one stand-in for the program's main window: an MDI frame that
// the application object knows as its main window, so that child frames
// and dialogs open below it as they do in the program.
//
//   CWinApp m_App;
//   halden::test::CMainWindow m_Main{m_App};
//   m_pMain = m_Main.Open({1000, 760});   // in SetUp; null when not made
//   m_Main.Close();                       // in TearDown, or at the end
#include "platform/ui/App.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Message.h"
#include "platform/ui/WinConst.h"

namespace halden::test {

class CMainWindow {
public:
    // The main window of the application object; AfxGetApp()'s when null
    // (without any application object the window is only a top window).
    explicit CMainWindow(CWinApp* pApp = nullptr) : m_pApp(pApp) {}
    explicit CMainWindow(CWinApp& app) : m_pApp(&app) {}
    ~CMainWindow() { Close(); }
    CMainWindow(const CMainWindow&) = delete;
    CMainWindow& operator=(const CMainWindow&) = delete;

    // Makes the window (an MDI frame of class TFrame) visible at (0, 0) in
    // the size and caption and the application's main window; returns it,
    // or null when it could not be made.
    template <class TFrame = CMDIFrameWnd>
    TFrame* Open(CSize size = {1000, 760}, LPCTSTR pszTitle = u"Main")
    {
        platform::EnsureWindowSystem();
        auto* pMain = new TFrame;
        if (!pMain->Create(nullptr, pszTitle, WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, size.cx, size.cy),
                           nullptr, 0))
            return nullptr;
        m_pMain = pMain;
        if (CWinApp* pApp = App())
            pApp->m_pMainWnd = m_pMain;
        return pMain;
    }
    // Destroys the window, and with it its child frames and their views,
    // and leaves the application without a main window. Nothing when the
    // window is not open.
    void Close()
    {
        if (m_pMain == nullptr)
            return;
        if (::IsWindow(m_pMain->GetSafeHwnd()))
            m_pMain->DestroyWindow();   // the frame deletes itself
        platform::PumpMessages();
        if (CWinApp* pApp = App(); pApp != nullptr && pApp->m_pMainWnd == m_pMain)
            pApp->m_pMainWnd = nullptr;
        m_pMain = nullptr;
    }
    CMDIFrameWnd* Get() const { return m_pMain; }

private:
    CWinApp* App() const { return m_pApp != nullptr ? m_pApp : AfxGetApp(); }

    CWinApp* m_pApp;
    CMDIFrameWnd* m_pMain = nullptr;
};

} // namespace halden::test
