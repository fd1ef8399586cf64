#include "app/AppStartup.h"

#include <memory>

#include "analysis/editors/GasAnalysisStateView.h"
#include "analysiscond/editors/AnalysisCondEditors.h"
#include "app/AppServices.h"
#include "app/MainFrameBase.h"
#include "app/OverlayChooser.h"
#include "app/PrepStationLinks.h"
#include "calibration/editors/CalConfigFields.h"
#include "core/Defaults.h"
#include "core/OptionKeys.h"
#include "core/TimeOneShot.h"
#include "degas/prep/editors/TornellWindows.h"
#include "degas/unit/DegasSystemKex.h"
#include "degas/unit/editors/DegasUnitEditors.h"
#include "diagnostics/editors/DiagnosticsEditors.h"
#include "gas/editors/AdsorptiveEditors.h"
#include "instrument/editors/InstrumentEditors.h"
#include "instrument/units/InitStartupType.h"
#include "instrument/units/ScriptSampleCommands.h"
#include "logs/InstConfigBase.h"
#include "logs/access/UsrLogon.h"
#include "logs/access/editors/UsrLogonDialog.h"
#include "logs/editors/InstLogView.h"
#include "platform/ui/App.h"
#include "platform/ui/Shell.h"
#include "reports/dft/editors/DFTResultGraphEditor.h"
#include "reports/dft/editors/EditModelList.h"
#include "reports/framework/ReportOptions.h"
#include "reports/framework/editors/ReportFrameworkEditors.h"
#include "reports/listing/editors/ListingReportEditors.h"
#include "reports/mesopore/editors/MesoporeEditors.h"
#include "reports/micropore/editors/DubininEditors.h"
#include "reports/params/editors/ReportPressuresDialog.h"
#include "reports/surface/editors/SurfaceEditors.h"
#include "reportui/graph/ReportGraphWin.h"
#include "reportui/live/LiveGraphBase.h"
#include "reportui/reportout/ReportOutWindows.h"
#include "sample/GasAdsSampleFiles.h"
#include "sample/SampleReportServices.h"
#include "sample/editors/SampleEditors.h"
#include "sample/editors/SampleWindowServices.h"
#include "scriptreports/editors/ScriptReportEditors.h"
#include "scripts/ScrInstrumentKind.h"
#include "scripts/editors/ScrStepEditors.h"
#include "servicetest/ScrRecordTableAccess.h"
#include "servicetest/ScrSample.h"
#include "servicetest/editors/ScrSampleCommands.h"
#include "servicetest/editors/ServiceTestEditors.h"
#include "servicetest/editors/ScrSampleReportCommands.h"
#include "spc/editors/SPCEditors.h"
#include "storage/RepositoryMap.h"
#include "storage/ShellServices.h"
#include "ui/FrameServices.h"
#include "ui/statemachine/InstrumentControllerBase.h"
#include "udr/UDRScripting.h"
#include "udr/editors/UDREditor.h"

namespace {

using EStage = EStartupStage;
using SContext = SStartupContext;

struct SEntry {
    EStage stage;
    // The library the entry installs (its line in cmake/layers.txt).
    const char* library;
    const char* name;
    void (*install)(const SContext& context);
};

CAppShellServices g_ShellServices;
CAppFrameServices g_FrameServices;

// The secured mode protects the repository map before it is read, as it
// protects every data file.
bool SecureRepositoryMap(const CFileSpec& file)
{
    return GetShellServices().SetFileSecurity(file);
}

CMainFrameBase* LiveMainFrame()
{
    CWinApp* pApp = AfxGetApp();
    CWnd* pMain = pApp ? pApp->GetMainWnd() : nullptr;
    if (pMain == nullptr || !::IsWindow(pMain->m_hWnd))
        return nullptr;
    return dynamic_cast<CMainFrameBase*>(pMain);
}

// The sample windows' report services.
CSampleWindowServices g_SampleServices;

// The installers of the seams the application answers itself; each
// library's own installer is in the library.

// A document the desktop took but could not open is told as the command's
// failure, by the main window while it is there.
void InstallOpenFailureHandler(CMainFrameBase* pFrame)
{
    platform::SetOpenFailureHandler([pFrame](const std::u16string& target, INT_PTR nResult) {
        if (CMainFrameBase::IsLiveFrame(pFrame))
            pFrame->TellLateShellFailure(target, nResult);
    });
}

void InstallMainWindowServices()
{
    SetMainWindowServices(std::make_unique<CAppWindowServices>());
}

void InstallOneShotTimerStarter(void (*startSystemTimer)())
{
    SetOneShotTimerStarter(startSystemTimer);
}

void InstallShellServices()
{
    SetShellServices(&g_ShellServices);
}

// The secured mode protects the repository map before it is read.
void InstallRepositoryMapSecurity()
{
    if (IsOptionKeyOn(kOptionKeySecuredMode))
        CRepositoryMap::SetFileSecurityHook(&SecureRepositoryMap);
}

void InstallFrameServices()
{
    SetFrameServices(&g_FrameServices);
}

void InstallInstrumentMenuServer(zMenu* pAppMenu)
{
    CInstrumentControllerBase::SetMenuServer(pAppMenu);
}

void InstallOverlayFileChooser()
{
    SetOverlayFileChooser(&ChooseOverlaySampleFiles);
}

void InstallSampleReportServices()
{
    SetSampleReportServices(&g_SampleServices);
}

void InstallLiveGraphMainEvents(CMainFrameBase* pFrame)
{
    CLiveGraphBase::SetMainEvents(pFrame);
}

void InstallInstConfigCommandServer(zMenu* pAppMenu)
{
    CInstConfigBase::SetCommandServer(pAppMenu);
}

// The administration utility of the secured mode: its socket from its
// settings file, the logon dialogs over it.
void InstallSecuredModeLogon()
{
    if (IsOptionKeyOn(kOptionKeySecuredMode)) {
        CUsrLogon::SetTargetFromSettings(CUsrLogon::GetSettingsFile());
        InstallUsrLogonDialogs();
    }
}

// Saved reports of the service tests open in the main window.
bool OpenSavedReport(const CStr& path)
{
    CMainFrameBase* pFrame = GetMainFrame();
    return pFrame != nullptr && pFrame->OpenSavedReport(path);
}

// The unit commands that edit script samples, print their reports and
// information and list them.
void InstallScriptSampleCommands()
{
    SScriptSampleCommands commands;
    commands.pfnEdit = &NScrSampleCommands::EditScriptSamples;
    commands.pfnReports = &NScrSampleReportCommands::PrintScriptSampleReports;
    commands.pfnInformation = &NScrSampleReportCommands::PrintScriptSampleInformation;
    commands.pfnList = &NScrSampleReportCommands::ListScriptSamples;
    SetScriptSampleCommands(commands);
}

// What the unit start tables need of the main window.
void InstallUnitTableWindowServices()
{
    SetUnitTableWindowServices({
        .postToMainWindow =
            [](unsigned nMessage) {
                if (CMainFrameBase* pFrame = LiveMainFrame())
                    pFrame->PostMessage(nMessage);
            },
        .hasMainWindow = [] { return LiveMainFrame() != nullptr; },
        .closeMainWithMessage =
            [](unsigned nStringId) {
                if (CMainFrameBase* pFrame = LiveMainFrame())
                    pFrame->CloseWithMessage(nStringId);
            },
        .isActiveChildMaximized =
            [] {
                BOOL bMaximized = FALSE;
                if (CMainFrameBase* pFrame = LiveMainFrame())
                    pFrame->MDIGetActive(&bMaximized);
                return bMaximized != FALSE;
            },
        .redrawMenuBar =
            [] {
                if (CMainFrameBase* pFrame = LiveMainFrame())
                    pFrame->DrawMenuBar();
            },
    });
}

// The list, in the order of cmake/layers.txt by the library an entry
// installs: one entry per library and stage, each one call of an installer
// Install<X>: the library's own, or the application's above where the
// application answers for the library's seam. A library whose pieces need
// different stages has one entry per stage.
const SEntry kEntries[] = {
    // platform/ui: the opens that failed after the desktop took them.
    {EStage::kAppMenu, "platform/ui", "OpenFailureHandler",
     [](const SContext& c) { InstallOpenFailureHandler(c.pFrame); }},
    // core
    {EStage::kServices, "core", "MainWindowServices", [](const SContext&) { InstallMainWindowServices(); }},
    {EStage::kServices, "core", "OneShotTimerStarter",
     [](const SContext& c) { InstallOneShotTimerStarter(c.startSystemTimer); }},
    // storage
    {EStage::kServices, "storage", "ShellServices", [](const SContext&) { InstallShellServices(); }},
    {EStage::kServices, "storage", "RepositoryMapSecurity", [](const SContext&) { InstallRepositoryMapSecurity(); }},
    // ui
    {EStage::kServices, "ui", "FrameServices", [](const SContext&) { InstallFrameServices(); }},
    // Instrument windows register their menu commands on the application
    // menu.
    {EStage::kAppMenu, "ui/statemachine", "InstrumentMenuServer",
     [](const SContext& c) { InstallInstrumentMenuServer(c.pAppMenu); }},
    // gas/editors, analysiscond/editors: the adsorptives' and the analysis
    // conditions' editors (with the adsorptive editor's saturation-pressure
    // grid).
    {EStage::kGlobal, "gas/editors", "AdsorptiveEditors", [](const SContext&) { InstallAdsorptiveEditors(); }},
    {EStage::kGlobal, "analysiscond/editors", "AnalysisCondEditors",
     [](const SContext&) { InstallAnalysisCondEditors(); }},
    // reports/framework: the sample files to overlay on a report.
    {EStage::kGlobal, "reports/framework", "OverlayFileChooser", [](const SContext&) { InstallOverlayFileChooser(); }},
    // reports/framework/editors: the graph axis sub-editor, the report
    // selection dialog and the imported pore data dialogs.
    {EStage::kServices, "reports/framework/editors", "ReportFrameworkEditors",
     [](const SContext&) { InstallReportFrameworkEditors(); }},
    // sample: the samples answer what the file frames and file commands ask
    // about the records they hold.
    {EStage::kServices, "sample", "SampleFiles", [](const SContext&) { InstallSampleFiles(); }},
    // sample: the sample reports go to report frames, find the sample the
    // user is looking at through the file windows, ask for the surface area
    // of their thickness-curve export, open the interactive reports in the
    // file frames and register their import types on the main window.
    {EStage::kGlobal, "sample", "SampleReportServices", [](const SContext&) { InstallSampleReportServices(); }},
    // reportui/graph: graph items of report pages are shown in graph
    // windows; reportui/live: live graphs redraw with new grid lines on the
    // frame's message 1324.
    {EStage::kGlobal, "reportui/graph", "ReportGraphWindow", [](const SContext&) { InstallReportGraphWindow(); }},
    {EStage::kAppMenu, "reportui/live", "LiveGraphMainEvents",
     [](const SContext& c) { InstallLiveGraphMainEvents(c.pFrame); }},
    // reportui/reportout: the report and export destination editors and
    // dialogs, the report options' editors, and the main window's list of
    // report frames.
    {EStage::kServices, "reportui/reportout", "ReportOutWindows",
     [](const SContext&) {
         InstallReportOutWindows(&CMainFrameBase::ListReportFrame, &CMainFrameBase::UnlistReportFrame);
     }},
    // sample/editors: the sample parts' editors and dialogs; a sample's file
    // frame opens its interactive reports.
    {EStage::kGlobal, "sample/editors", "SampleEditors", [](const SContext&) { InstallSampleEditors(); }},
    // reports/params/editors: the report pressures and parameter dialogs.
    {EStage::kServices, "reports/params/editors", "ReportParamEditors",
     [](const SContext&) { InstallReportParamEditors(); }},
    // The report types' editors, one entry per library.
    {EStage::kGlobal, "reports/surface/editors", "SurfaceEditors", [](const SContext&) { InstallSurfaceEditors(); }},
    {EStage::kGlobal, "reports/mesopore/editors", "MesoporeEditors", [](const SContext&) { InstallMesoporeEditors(); }},
    {EStage::kGlobal, "reports/micropore/editors", "MicroporeEditors",
     [](const SContext&) { InstallMicroporeEditors(); }},
    // The DFT editors with the program, the model list dialog once the
    // main window's menu is there.
    {EStage::kGlobal, "reports/dft/editors", "DFTEditors", [](const SContext&) { InstallDFTEditors(); }},
    {EStage::kMainWindow, "reports/dft/editors", "DFTModelListDialog",
     [](const SContext&) { InstallDFTModelListDialog(); }},
    {EStage::kGlobal, "reports/listing/editors", "ListingReportEditors",
     [](const SContext&) { InstallListingReportEditors(); }},
    // logs: the instruments' configure commands on the application menu.
    {EStage::kAppMenu, "logs", "InstConfigCommandServer",
     [](const SContext& c) { InstallInstConfigCommandServer(c.pAppMenu); }},
    // logs/editors: the views of the instrument logs.
    {EStage::kMainWindow, "logs/editors", "InstLogViews", [](const SContext&) { InstallInstLogViews(); }},
    // logs/access/editors: the administration utility of the secured mode
    // and its logon dialogs.
    {EStage::kServices, "logs/access/editors", "UsrLogonDialogs",
     [](const SContext&) { InstallSecuredModeLogon(); }},
    // instrument/editors: the analyzer's configuration dialog and the
    // start-up channels' controls in the configuration dialogs.
    {EStage::kGlobal, "instrument/editors", "InstrumentEditors", [](const SContext&) { InstallInstrumentEditors(); }},
    // scripts: analyzer configurations name their script condition in the
    // analyzer's script descriptor.
    {EStage::kGlobal, "scripts", "HaldenConditionNames", [](const SContext&) { InstallHaldenConditionNames(); }},
    // scripts/editors: the editors of the analyzer's script steps.
    {EStage::kServices, "scripts/editors", "ScrStepEditors", [](const SContext&) { InstallScrStepEditors(); }},
    // servicetest: script samples of each instrument kind open through the
    // data factory and give the script editors their scripts, and the report
    // items read the record tables of the service tests.
    {EStage::kServices, "servicetest", "ScriptSamples", [](const SContext&) { InstallScriptSamples(); }},
    {EStage::kServices, "servicetest", "ScrRecordTableAccess",
     [](const SContext&) { InstallScrRecordTableAccess(); }},
    // scriptreports/editors: the items' dialogs and live views, the reports'
    // views and dialogs.
    {EStage::kServices, "scriptreports/editors", "ScriptReportEditors",
     [](const SContext&) { InstallScriptReportEditors(); }},
    // servicetest/editors: the dialog of the reports to print, the editors
    // of a service test's parts; saved reports open in the main window.
    {EStage::kServices, "servicetest/editors", "ServiceTestEditors",
     [](const SContext&) { InstallServiceTestEditors(&OpenSavedReport); }},
    // diagnostics/editors: the problem-report and diagnostic-schedule
    // dialogs of every unit.
    {EStage::kServices, "diagnostics/editors", "DiagnosticsEditors",
     [](const SContext&) { InstallDiagnosticsEditors(); }},
    // instrument/units: the unit commands on script samples; what the unit
    // start tables need of the main window.
    {EStage::kServices, "instrument/units", "ScriptSampleCommands",
     [](const SContext&) { InstallScriptSampleCommands(); }},
    {EStage::kMainWindow, "instrument/units", "UnitTableWindowServices",
     [](const SContext&) { InstallUnitTableWindowServices(); }},
    // calibration/editors: its fields on the configuration dialog.
    {EStage::kGlobal, "calibration/editors", "CalibrationEditors", [](const SContext&) { InstallCalibrationEditors(); }},
    // analysis/editors: the review views of a run and the refresh of its
    // live graphs when the program's live-graph options change.
    {EStage::kGlobal, "analysis/editors", "AnalysisStateViews", [](const SContext&) { InstallAnalysisStateViews(); }},
    // udr: user-defined reports (offered only while option key 16 is off).
    {EStage::kGlobal, "udr", "UDRScripting", [](const SContext&) { InstallUDRScripting(); }},
    {EStage::kGlobal, "udr/editors", "UDREditors", [](const SContext&) { InstallUDREditors(); }},
    // degas/unit: the degas-condition editors ask the units' ports for their
    // quick-start conditions.
    {EStage::kMainWindow, "degas/unit", "DegasUnitSource", [](const SContext&) { InstallDegasUnitSource(); }},
    // degas/prep/editors: the windows of the preparation stations.
    {EStage::kMainWindow, "degas/prep/editors", "DegasPrepEditors",
     [](const SContext& c) {
         CMainFrameBase* pFrame = c.pFrame;
         InstallDegasPrepEditors(
             [pFrame]() { return CMainFrameBase::IsLiveFrame(pFrame) ? pFrame->GetAppMenu() : nullptr; },
             c.appName);
     }},
    // degas/unit/editors: the degas unit's dialogs, step editors, windows
    // and calibration.
    {EStage::kMainWindow, "degas/unit/editors", "DegasUnitEditors", [](const SContext&) { InstallDegasUnitEditors(); }},
    // spc/editors: the SPC dialogs; SPC reports leave through the main
    // window as it is when a job ends.
    {EStage::kGlobal, "spc/editors", "SPCEditors", [](const SContext&) { InstallSPCEditors(); }},
    // app: the links of the preparation stations.
    {EStage::kMainWindow, "app", "PrepStationLinkFactory", [](const SContext&) { InstallPrepStationLinkFactory(); }},
};

std::string& SkippedEntry()
{
    static std::string s_name;
    return s_name;
}

} // namespace

void RunStartupStage(EStartupStage stage, const SStartupContext& context)
{
    for (const SEntry& entry : kEntries)
        if (entry.stage == stage && SkippedEntry() != entry.name)
            entry.install(context);
}

std::vector<std::string> StartupEntryNames()
{
    std::vector<std::string> names;
    for (const SEntry& entry : kEntries)
        names.emplace_back(entry.name);
    return names;
}

void SkipStartupEntryForTest(const std::string& name)
{
    SkippedEntry() = name;
}
