#include "app/AppStartup.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "analysis/editors/GasAnalysisStateView.h"
#include "analysiscond/editors/AnalysisCondEditors.h"
#include "analysiscond/editors/PTable.h"
#include "app/AppServices.h"
#include "app/MainFrameBase.h"
#include "app/OverlayChooser.h"
#include "app/PrepStationLinks.h"
#include "app/analyzer/AnalysisControllerFactory.h"
#include "app/analyzer/AnalyzerSetup.h"
#include "calibration/editors/CalConfigFields.h"
#include "core/Defaults.h"
#include "core/OptionKeys.h"
#include "core/TimeOneShot.h"
#include "degas/prep/editors/TornellWindows.h"
#include "degas/unit/DegasSystemKex.h"
#include "degas/unit/editors/CalDGXCommands.h"
#include "degas/unit/editors/CalSystemDGX.h"
#include "degas/unit/editors/DegasUnitWindows.h"
#include "degas/unit/editors/DegasWizards.h"
#include "degas/unit/editors/DegixDialogs.h"
#include "degas/unit/editors/DegixStepEditors.h"
#include "diagnostics/editors/DiagnosticsEditors.h"
#include "gas/editors/AdsorptiveEditors.h"
#include "instrument/editors/HaldenConfigDlg.h"
#include "instrument/editors/StartupConfigDlgs.h"
#include "instrument/units/InitStartupType.h"
#include "instrument/units/ScriptSampleCommands.h"
#include "logs/InstConfigBase.h"
#include "logs/access/UsrLogon.h"
#include "logs/access/editors/UsrLogonDialog.h"
#include "logs/editors/InstLogView.h"
#include "platform/ui/App.h"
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
#include "sample/SampleReportServices.h"
#include "sample/SampleReports.h"
#include "sample/editors/SampleEditors.h"
#include "sample/editors/SampleWindowServices.h"
#include "scriptreports/ScrRptData.h"
#include "scriptreports/ScrStatItemUi.h"
#include "scriptreports/editors/ScrRptDataView.h"
#include "scriptreports/editors/ScrRptItemEditors.h"
#include "scriptreports/editors/ScrStatEditors.h"
#include "scripts/ScrInstrumentKind.h"
#include "scripts/editors/ScrStepEditors.h"
#include "servicetest/ScrRecordTableAccess.h"
#include "servicetest/ScrSample.h"
#include "servicetest/editors/ScrPartEditors.h"
#include "servicetest/editors/ScrRptListField.h"
#include "servicetest/editors/ScrSampleCommands.h"
#include "servicetest/editors/ScrSampleReportCommands.h"
#include "spc/SPCSampleResults.h"
#include "spc/editors/SPCMenuCommands.h"
#include "spc/editors/SPCReportDialogs.h"
#include "spc/editors/SPCVariableEditors.h"
#include "storage/RepositoryMap.h"
#include "storage/ShellServices.h"
#include "ui/FrameServices.h"
#include "ui/statemachine/InstrumentControllerBase.h"
#include "udr/ScriptApiModule.h"
#include "udr/ScriptResults.h"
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

// The sample windows' report services, with the main window's table of
// import types once the main window is set up.
class CAppSampleServices : public CSampleWindowServices {
public:
    void SetMainFrame(CMainFrameBase* pFrame) { m_pFrame = pFrame; }
    void RegisterImportType(LONG nType, const CStr& mask) override
    {
        if (m_pFrame != nullptr && CMainFrameBase::IsLiveFrame(m_pFrame))
            m_pFrame->RegisterImportType(nType, mask);
    }

private:
    CMainFrameBase* m_pFrame = nullptr;
};

CAppSampleServices g_SampleServices;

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

// What the unit start tables need of the main window.
void InstallUnitTableWindowServices()
{
    auto& services = GetUnitTableServices();
    services.postToMainWindow = [](unsigned nMessage) {
        if (CMainFrameBase* pFrame = LiveMainFrame())
            pFrame->PostMessage(nMessage);
    };
    services.hasMainWindow = [] { return LiveMainFrame() != nullptr; };
    services.closeMainWithMessage = [](unsigned nStringId) {
        if (CMainFrameBase* pFrame = LiveMainFrame())
            pFrame->CloseWithMessage(nStringId);
    };
    services.isActiveChildMaximized = [] {
        BOOL bMaximized = FALSE;
        if (CMainFrameBase* pFrame = LiveMainFrame())
            pFrame->MDIGetActive(&bMaximized);
        return bMaximized != FALSE;
    };
    services.redrawMenuBar = [] {
        if (CMainFrameBase* pFrame = LiveMainFrame())
            pFrame->DrawMenuBar();
    };
}

// The list, in the order of cmake/layers.txt by the library an entry
// installs: one entry per library and stage, which calls the library's one
// installer (or fills the library's seam itself where the application
// answers for it). A library whose pieces need different stages has one
// entry per stage.
const SEntry kEntries[] = {
    // core
    {EStage::kServices, "core", "MainWindowServices",
     [](const SContext&) { SetMainWindowServices(std::make_unique<CAppWindowServices>()); }},
    {EStage::kServices, "core", "OneShotTimerStarter",
     [](const SContext& c) { SetOneShotTimerStarter(c.startSystemTimer); }},
    // storage
    {EStage::kServices, "storage", "ShellServices", [](const SContext&) { SetShellServices(&g_ShellServices); }},
    {EStage::kServices, "storage", "RepositoryMapSecurity",
     [](const SContext&) {
         if (IsOptionKeyOn(kOptionKeySecuredMode))
             CRepositoryMap::SetFileSecurityHook(&SecureRepositoryMap);
     }},
    // ui
    {EStage::kServices, "ui", "FrameServices", [](const SContext&) { SetFrameServices(&g_FrameServices); }},
    // Instrument windows register their menu commands on the application
    // menu.
    {EStage::kAppMenu, "ui/statemachine", "InstrumentMenuServer",
     [](const SContext& c) { CInstrumentControllerBase::SetMenuServer(c.pAppMenu); }},
    // gas, analysiscond
    {EStage::kGlobal, "gas", "AdsorptiveEditors", [](const SContext&) { RegisterAdsorptiveEditors(); }},
    {EStage::kGlobal, "gas", "PSatGridCreator",
     [](const SContext&) {
         SetPSatGridCreator([](CZVBaseView* pOwner, UINT nGridId, CPSatTable* pTable) -> CZVGridSubEditor* {
             return new CPSatVTTable(pOwner, nGridId, pTable);
         });
     }},
    {EStage::kGlobal, "analysiscond", "AnalysisCondEditors", [](const SContext&) { RegisterAnalysisCondEditors(); }},
    // reports/framework: the sample files to overlay on a report.
    {EStage::kGlobal, "reports/framework", "OverlayFileChooser",
     [](const SContext&) { SetOverlayFileChooser(&ChooseOverlaySampleFiles); }},
    // reports/framework/editors: the graph axis sub-editor, the report
    // selection dialog and the imported pore data dialogs.
    {EStage::kServices, "reports/framework/editors", "ReportFrameworkEditors",
     [](const SContext&) { InstallReportFrameworkEditors(); }},
    // sample: the sample reports go to report frames, find the sample the user is
    // looking at through the file windows, ask for the surface area of their
    // thickness-curve export and open the interactive reports in the file
    // frames.
    {EStage::kGlobal, "sample", "SampleReportServices",
     [](const SContext&) { SetSampleReportServices(&g_SampleServices); }},
    // The import types the samples register go to the frame's table.
    {EStage::kMainWindow, "sample", "ImportTypeTable",
     [](const SContext& c) { g_SampleServices.SetMainFrame(c.pFrame); }},
    // reportui/graph: graph items of report pages are shown in graph
    // windows; reportui/live: live graphs redraw with new grid lines on the
    // frame's message 1324.
    {EStage::kGlobal, "reportui/graph", "ReportGraphWindow", [](const SContext&) { RegisterReportGraphWindow(); }},
    {EStage::kAppMenu, "reportui/live", "LiveGraphMainEvents",
     [](const SContext& c) { CLiveGraphBase::SetMainEvents(c.pFrame); }},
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
    {EStage::kGlobal, "reports/micropore/editors", "DubininEditors", [](const SContext&) { InstallDubininEditors(); }},
    // The DFT editors with the program, the model list dialog once the
    // main window's menu is there.
    {EStage::kGlobal, "reports/dft/editors", "DFTEditors", [](const SContext&) { InstallDFTEditors(); }},
    {EStage::kMainWindow, "reports/dft/editors", "DFTModelListDialog",
     [](const SContext&) { RegisterModelListDialog(); }},
    {EStage::kGlobal, "reports/listing/editors", "ListingReportEditors",
     [](const SContext&) { InstallListingReportEditors(); }},
    // logs
    {EStage::kAppMenu, "logs", "InstConfigCommandServer",
     [](const SContext& c) { CInstConfigBase::SetCommandServer(c.pAppMenu); }},
    {EStage::kMainWindow, "logs", "InstLogViews", [](const SContext&) { CInstLogViewFactory::Install(); }},
    // The administration utility of the secured mode: its socket from its
    // settings file, the logon dialogs over it.
    {EStage::kServices, "logs/access", "UsrLogonDialogs",
     [](const SContext&) {
         if (IsOptionKeyOn(kOptionKeySecuredMode)) {
             CUsrLogon::SetTargetFromSettings(CUsrLogon::GetSettingsFile());
             InstallUsrLogonDialogs();
         }
     }},
    // instrument: analyzer configurations name their script condition in
    // the analyzer's script descriptor.
    {EStage::kGlobal, "instrument", "HaldenConditionNames", [](const SContext&) { InstallHaldenConditionNames(); }},
    {EStage::kGlobal, "instrument", "HaldenConfigDialog", [](const SContext&) { InstallHaldenConfigDialog(); }},
    {EStage::kGlobal, "instrument", "StartupConfigControls",
     [](const SContext&) { NStartupDlgs::InstallStartupConfigControls(); }},
    // scripts: the editors of the analyzer's script steps; script samples of
    // each instrument kind open through the data factory.
    {EStage::kServices, "scripts", "ScrStepEditors", [](const SContext&) { InstallScrStepEditors(); }},
    {EStage::kServices, "scripts", "ScriptSampleFactoryHook",
     [](const SContext&) { CScrInstrumentKind::SetInstallHook(&RegisterScriptSampleFactory); }},
    // scriptreports: the statistics items read the record tables of the
    // service tests; the table, graph and histogram items of data reports
    // with their dialogs and live views; the log and data reports.
    {EStage::kServices, "scriptreports", "ScrRecordTableAccess", [](const SContext&) { InstallScrRecordTableAccess(); }},
    {EStage::kServices, "scriptreports", "ScrStatItemKinds", [](const SContext&) { RegisterScrStatItemKinds(); }},
    {EStage::kServices, "scriptreports", "ScrStatEditors", [](const SContext&) { InstallScrStatEditors(); }},
    {EStage::kServices, "scriptreports", "ScrRptItemEditors", [](const SContext&) { InstallScrRptItemEditors(); }},
    {EStage::kServices, "scriptreports", "ScrRptKinds", [](const SContext&) { InstallScrRptKinds(); }},
    {EStage::kServices, "scriptreports", "ScrRptViews", [](const SContext&) { InstallScrRptViews(); }},
    // servicetest: the dialog of the reports to print; the editors of a
    // service test's information, conditions and report options; saved
    // reports open in the main window.
    {EStage::kServices, "servicetest", "ScrRptListDialog", [](const SContext&) { InstallScrRptListDialog(); }},
    {EStage::kServices, "servicetest", "ScrTestEditors", [](const SContext&) { InstallScrTestEditors(); }},
    {EStage::kServices, "servicetest", "SavedReportOpener",
     [](const SContext&) {
         NScrSampleReportCommands::SetSavedReportOpener([](const CStr& path) {
             CMainFrameBase* pFrame = GetMainFrame();
             return pFrame != nullptr && pFrame->OpenSavedReport(path);
         });
     }},
    // diagnostics: the problem-report and diagnostic-schedule dialogs of
    // every unit.
    {EStage::kServices, "diagnostics", "DiagnosticsEditors", [](const SContext&) { InstallDiagnosticsEditors(); }},
    // instrument/units: the unit commands that edit script samples, print
    // their reports and information and list them; what the unit start
    // tables need of the main window.
    {EStage::kServices, "instrument/units", "ScriptSampleCommands",
     [](const SContext&) {
         SScriptSampleCommands commands;
         commands.pfnEdit = &NScrSampleCommands::EditScriptSamples;
         commands.pfnReports = &NScrSampleReportCommands::PrintScriptSampleReports;
         commands.pfnInformation = &NScrSampleReportCommands::PrintScriptSampleInformation;
         commands.pfnList = &NScrSampleReportCommands::ListScriptSamples;
         SetScriptSampleCommands(commands);
     }},
    {EStage::kMainWindow, "instrument/units", "UnitTableWindowServices",
     [](const SContext&) { InstallUnitTableWindowServices(); }},
    // calibration: its fields on the configuration dialog.
    {EStage::kGlobal, "calibration", "CalibrationEditors", [](const SContext&) { InstallCalibrationEditors(); }},
    // analysis/editors: the review views of a run and the refresh of its
    // live graphs when the program's live-graph options change.
    {EStage::kGlobal, "analysis/editors", "AnalysisStateViews", [](const SContext&) { CGasAnalysisStateView::Install(); }},
    // udr: user-defined reports (offered only while option key 16 is off).
    {EStage::kGlobal, "udr", "UDRScriptApiModule", [](const SContext&) { InstallUDRScriptApiModule(); }},
    {EStage::kGlobal, "udr", "GasAdsScriptResults", [](const SContext&) { InstallGasAdsScriptResults(); }},
    {EStage::kGlobal, "udr", "UDREditors", [](const SContext&) { InstallUDREditors(); }},
    // degas, degas/prep, degas/unit, spc
    {EStage::kMainWindow, "degas/unit", "DegasUnitEditors", [](const SContext&) { InstallDegasUnitEditors(); }},
    {EStage::kMainWindow, "degas/unit", "DegixStepEditors", [](const SContext&) { InstallDegixStepEditors(); }},
    {EStage::kMainWindow, "degas/unit", "DegasSystems", [](const SContext&) { InstallDegasSystems(); }},
    {EStage::kMainWindow, "degas/unit", "DegasWizards", [](const SContext&) { InstallDegasWizards(); }},
    {EStage::kMainWindow, "degas/unit", "DegasCalibration", [](const SContext&) { InstallDegasCalibration(); }},
    {EStage::kMainWindow, "degas/unit", "DegasCalibrationCommands",
     [](const SContext&) { InstallDegasCalibrationCommands(); }},
    {EStage::kMainWindow, "degas/unit", "DegasUnitWindows", [](const SContext&) { InstallDegasUnitWindows(); }},
    {EStage::kMainWindow, "degas/prep", "TornellWindowServices",
     [](const SContext& c) {
         CMainFrameBase* pFrame = c.pFrame;
         InstallTornellWindowServices(
             [pFrame]() { return CMainFrameBase::IsLiveFrame(pFrame) ? pFrame->GetAppMenu() : nullptr; },
             c.appName);
     }},
    {EStage::kGlobal, "spc", "SPCEditors", [](const SContext&) { InstallSPCEditors(); }},
    {EStage::kGlobal, "spc", "SPCReportDialogs", [](const SContext&) { InstallSPCReportDialogs(); }},
    {EStage::kGlobal, "spc", "SPCSampleResults", [](const SContext&) { InstallSPCSampleResults(); }},
    // SPC reports leave through the main window as it is when a job ends.
    {EStage::kGlobal, "spc", "SPCReportOutput", [](const SContext&) { InstallSPCReportOutput(); }},
    // app/analyzer: the prep-station links and the analysis windows of the
    // analyzer units; the add-analyzer command and the start without unit.
    {EStage::kMainWindow, "app/analyzer", "PrepStationLinkFactory",
     [](const SContext&) { InstallPrepStationLinkFactory(); }},
    {EStage::kMainWindow, "app/analyzer", "AnalysisWindows", [](const SContext&) { InstallAnalysisWindows(); }},
    {EStage::kMainWindow, "app/analyzer", "AnalyzerSetup",
     [](const SContext& c) { NAnalyzerSetup::Install(c.pAppMenu); }},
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
