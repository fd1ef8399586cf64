// The Halden analyzer application: the application object starts the main
// frame (menu bar and MDI client area) and runs the message loop.
#include "platform/ui/App.h"
#include "platform/ui/Frame.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ResourceData.h"

#include <cstdio>
#include <exception>

namespace {

class CStartApp : public CWinApp {
public:
    CStartApp() : CWinApp(u"Halden") {}

    BOOL InitInstance() override
    {
        auto* frame = new CMDIFrameWnd;
        if (!frame->LoadFrame(MenuId(128), WS_OVERLAPPEDWINDOW | WS_HSCROLL | WS_VSCROLL)) {
            delete frame;
            return FALSE;
        }
        m_pMainWnd = frame;
        frame->SetTitle(m_pszAppName);
        frame->OnUpdateFrameTitle(TRUE);
        frame->ShowWindow(m_nCmdShow);
        frame->UpdateWindow();
        return TRUE;
    }

    int Run() override
    {
        try {
            return CWinApp::Run();
        } catch (...) {
            AfxMessageBox(u"Unexpected application error, application will be closed", MB_OK | MB_ICONERROR);
            return 0;
        }
    }
};

CStartApp theApp;

} // namespace

int main(int argc, char** argv)
{
    return AfxWinMain(argc, argv);
}
