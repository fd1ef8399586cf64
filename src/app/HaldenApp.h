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
// The global set-up installs the model table (the current model "Halden"),
// the creators of the file parts and the sample-tube default; the main
// frame is a CRirOveMainFrame and the file subsystem a CRirOveFileSubsystem;
// the main-window set-up registers the file types, the chooser's statuses,
// the report kind of samples, the units dialog, the report start with the
// export options and the file libraries. After start-up the analyzer units
// start one after the other (app/analyzer), then the networked degas units.
#include <memory>

#include "app/BaseApp.h"

class CExportOpts;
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
    // The creators of the file parts by data id: 300 sample, 1021 sample
    // tube, 725 degas conditions, 320 adsorptive, 302 analysis conditions,
    // 304 report options, 338 method. A second call changes nothing.
    static void RegisterFilePartFactories();
    // The program's export options, which the report start edits.
    static CExportOpts& GetExportOptions();

protected:
    // The chain of serial prep stations; empty until the main-window set-up
    // makes one.
    std::shared_ptr<CGasAdsTornellChain> m_pPrepChain;
};
