#pragma once
// CHaldenApp: the analyzer application. The program creates exactly one, as
// a global object; the window system's start-up finds it and runs it.
//
// Its hooks give the start-up what is particular to the analyzer: the
// default sample, the global set-up (among it the option keys), the main
// frame, the file subsystem of the model "Halden", the report types, the
// main-window set-up and the start of the instrument units. Its shut-down
// first lets go of the prep-station chain and closes the start-up tables of
// the degas units and then of the analyzers.
//
// Parts of the analyzer that are not built yet are stand-ins here (the
// personality's frame and file subsystem, the default sample, the report
// types, the start routines of the units); see the StandIn classes.
#include <memory>

#include "app/BaseApp.h"

class CGasAdsTornellChain;

class CHaldenApp : public CBaseApp {
public:
    // The window message that starts the analyzer units.
    static constexpr UINT WM_START_ANALYZERS = 1334;

    CHaldenApp();
    ~CHaldenApp() override;

    CCoordSubset* CreateDefaultSample(CFileManager* pManager, const CFileSpec& spec, LONG nMode) override;
    void GlobalSetup() override;
    CMainFrameBase* CreateMainFrame() override;
    CFileSubsystem* CreateFileSubsystem() override;
    bool InitFileSubsystem(CFileSubsystem* pFileSubsystem) override;
    void SetupMainWindow(CMainFrameBase* pFrame) override;
    void AfterStartup() override;
    int ExitInstance() override;

    // The option keys of the analyzer: set 0, 8 and 1, clear 3 and 2, set 6
    // when 4 is set, set 16.
    static void SetStartupOptionKeys();

protected:
    // The chain of serial prep stations; empty until the main-window set-up
    // makes one.
    std::shared_ptr<CGasAdsTornellChain> m_pPrepChain;
};
