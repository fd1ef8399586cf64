// The Halden analyzer application: the program's one application object and
// its entry point.
#include "app/HaldenApp.h"

// The application object owns the main window and the menus: it lives on
// the heap, not as a static object, so that an exit() of the window system
// (which runs the destructors of static objects) never deletes windows after
// the window system has gone. main deletes it after a normal end.
int main(int argc, char** argv)
{
    auto* pApp = new CHaldenApp;
    const int code = AfxWinMain(argc, argv);
    delete pApp;
    return code;
}
