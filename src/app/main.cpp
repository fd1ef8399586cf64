// The Halden analyzer application: the program's one application object and
// its entry point.
#include "app/HaldenApp.h"

namespace {
CHaldenApp theApp;
}

int main(int argc, char** argv)
{
    return AfxWinMain(argc, argv);
}
