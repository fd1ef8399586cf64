#pragma once
// The program's one start-up list: every call that installs a seam of a
// lower library (a hook, a creator, a services interface; see core/Seams.h)
// is an entry of the table in AppStartup.cpp, in the order of the layers
// (cmake/layers.txt). The application runs the list stage by stage, as the
// start-up reaches the point where an installer has what it needs.
//
// Registrations that are data, not seams (file types, report-type rows,
// object factories, menu commands), stay in the start-up step that owns
// the data (CBaseApp / CHaldenApp).
#include <string>
#include <vector>

#include "core/Str.h"

class CFileSubsystem;
class CMainFrameBase;
class zMenu;

enum class EStartupStage {
    // Before the defaults: services of the core and the storage layer, the
    // report output, the service tests' editors.
    kServices,
    // After the defaults and the option keys (GlobalSetup).
    kGlobal,
    // Once the main frame's window and the application menu exist.
    kAppMenu,
    // When the main window is set up (SetupMainWindow).
    kMainWindow,
};

// What the installers of a stage may need; what a stage has not reached
// yet is null.
struct SStartupContext {
    CMainFrameBase* pFrame = nullptr;
    zMenu* pAppMenu = nullptr;
    CStr appName;
    // Starts the shared system timer (the one-shot timers' clock).
    void (*startSystemTimer)() = nullptr;
};

// Runs the entries of a stage in table order.
void RunStartupStage(EStartupStage stage, const SStartupContext& context);

// The entries' names in table order.
std::vector<std::string> StartupEntryNames();

// For tests: the entry of this name is left out of every later run (empty:
// none is). Tests use it to see the seam check name what the entry installs.
void SkipStartupEntryForTest(const std::string& name);
