#include "app/HaldenApp.h"

#include <algorithm>
#include <vector>

#include "app/AnalyzerModels.h"
#include "app/AppStartup.h"
#include "app/MainFrameBase.h"
#include "app/RirOveFileSubsystem.h"
#include "app/RirOveMainFrame.h"
#include "app/ReportKindCreators.h"
#include "instrument/units/InitStartupType.h"
#include "app/analyzer/AnalyzerSetup.h"
#include "app/analyzer/InstInitHalden.h"
#include "collecteddata/SampleTubeData.h"
#include "reports/framework/ReportList.h"
#include "reports/framework/ReportOptions.h"
#include "core/BaseUnits.h"
#include "core/Defaults.h"
#include "core/OptionKeys.h"
#include "core/UnitTables.h"
#include "sample/GasAdsMethod.h"
#include "scripts/ScrInstrumentKind.h"
#include "degas/prep/TornellChain.h"
#include "servicetest/ScrAnalysisCond.h"
#include "servicetest/ScrCollectedData.h"
#include "servicetest/ScrReportOpt.h"
#include "spc/SPCSampleResults.h"
#include "degas/unit/DegixChain.h"
#include "reports/dft/DFTReportType.h"
#include "reports/framework/editors/ExportOptsEditor.h"
#include "reports/hoa/editors/HOAReportEditor.h"
#include "reports/listing/ListingReportTypes.h"
#include "reports/mesopore/MesoporeReportTypes.h"
#include "reports/micropore/DubininReportType.h"
#include "udr/UserDefReportType.h"
#include "reports/surface/SurfaceReportTypes.h"
#include "reports/model/ExportOpts.h"
#include "storage/FileManager.h"
#include "storage/FileSubsystem.h"
#include "storage/SampleStatus.h"
#include "ui/Container.h"
#include "ui/FileLibraries.h"
#include "ui/FileSelectorPreset.h"
#include "platform/ui/Resources.h"
#include "sample/SampleReports.h"
#include "reportui/live/LiveGraphBase.h"

namespace {

// The unit selection dialog (template 11935): per row the quantity type, its
// first radio button, the number of buttons and their units.
constexpr WORD kUnitDialogTemplate = 11935;
constexpr short N = 32767;   // no unit in a place beyond the count

const SUnitSelRow* UnitSelectionRows()
{
    static const SUnitSelRow rows[] = {
        {&GasAmountAdsorbed_T::Instance(), 600, 3, {26, 27, 28, N, 0, 0, 0, 0}},
        {&SmallLength_T::Instance(), 610, 2, {0, 1, N, N, 0, 0, 0, 0}},
        {&BJHPoreDim_T::Instance(), 620, 3, {29, 31, 30, N, 0, 0, 0, 0}},
        {&GasPressure_T::Instance(), 630, 3, {32, 33, 34, N, 0, 0, 0, 0}},
        {&GasPressureSym_T::Instance(), 640, 2, {38, 39, N, N, 0, 0, 0, 0}},
        {&AbsTemp_T::Instance(), 650, 2, {54, 53, N, N, 0, 0, 0, 0}},
        {&AbsAnlTemp_T::Instance(), 661, 2, {57, 56, N, N, 0, 0, 0, 0}},
    };
    return rows;
}
constexpr WORD kUnitSelectionRowCount = 7;

// The statuses the file chooser offers for sample files: the sample states,
// less the prepared state that the analyzer's samples never take.
const SFileStatusSource* SampleStatusTable()
{
    static const std::vector<SFileStatusSource> table = [] {
        std::vector<SFileStatusSource> rows;
        for (const NSampleStatus::SRow& row : NSampleStatus::GetRows())
            if (row.nCode != NSampleStatus::STATUS_PREPARED)
                rows.push_back({static_cast<LONG>(row.nStringId), static_cast<LONG>(row.nCode)});
        rows.push_back({0, -1});
        return rows;
    }();
    return table.data();
}

// The kinds of older data file that File > Import Older Files offers (the
// chooser lists only files of the chosen kind): all of them, the analyzer
// files and the sample files of the older programs. A second start in one
// process finds them there.
void RegisterOlderFileTypes()
{
    static const struct {
        LONG nDescriptionId;
        LONG nMaskId;
        LONG nCode;
    } kTypes[] = {{3893, 3894, 1}, {3895, 3896, 2}, {3897, 3898, 3}};
    for (const auto& type : kTypes) {
        const std::vector<SConversionType>& known = GetConversionTypes();
        if (std::none_of(known.begin(), known.end(),
                         [&type](const SConversionType& entry) { return entry.m_nCode == type.nCode; }))
            (void)AddConversionType(type.nDescriptionId, type.nMaskId, type.nCode);
    }
}

// The first command of the prep-station chain's menu.
constexpr UINT kPrepChainFirstCommand = 1500;
// The file categories whose libraries the program registers.
const std::vector<LONG> kLibraryCategories = {0, 1, 2, 3, 4, 5, 8};

// The report-start handler: the export options and the report destination
// in dialog 12900.
bool AskExportOptions(CWnd* pParent, CReportDest* pDest, void* pUserData, bool bSampleOrMethod, bool bSample,
                      bool bAnyParts, DWORD nValue)
{
    return ShowExportOptions(pParent, pDest, static_cast<CExportOpts*>(pUserData), bSampleOrMethod, bSample,
                             bAnyParts, static_cast<UINT>(nValue));
}

} // namespace

CHaldenApp::CHaldenApp()
    : CBaseApp(u"Halden")
{
}

CHaldenApp::~CHaldenApp()
{
    m_pPrepChain.reset();
}

CCoordSubset* CHaldenApp::CreateDefaultSample(CFileManager* pManager, const CFileSpec& spec, LONG nMode)
{
    return CreateDefaultSampleForFile(pManager, spec, nMode);
}

void CHaldenApp::SetStartupOptionKeys()
{
    SetOptionKey(0);
    SetOptionKey(8);
    SetOptionKey(1);
    ClearOptionKey(3);
    ClearOptionKey(2);
    if (IsOptionKeyOn(4))
        SetOptionKey(6);
    SetOptionKey(16);
}

void CHaldenApp::RegisterFilePartFactories()
{
    // A second start in one process finds the creators already there.
    RegisterSampleFactories();
    (void)CGasAdsReportOpt::RegisterFactory();
    NScrCollected::RegisterServiceTestFiles();
    // The values objects of the SPC data files.
    RegisterSPCDataMaker();
}

void CHaldenApp::GlobalSetup()
{
    NAnalyzerModels::InstallModelTable();
    RegisterFilePartFactories();
    CSampleTubeData::SetDefaultTubeMode(2);
    SetStartupOptionKeys();
    // The seams that need the defaults and the option keys
    // (app/AppStartup.cpp).
    SStartupContext startup;
    startup.appName = CStr(m_pszAppName);
    RunStartupStage(EStartupStage::kGlobal, startup);
}

CMainFrameBase* CHaldenApp::CreateMainFrame()
{
    auto* pFrame = new CRirOveMainFrame;
    // The web pages of the Help menu are the laboratory's settings.
    if (const CDefaults* pDefaults = GetDefaults(); pDefaults != nullptr && pDefaults->GetPublicSettings() != nullptr)
        pFrame->ReadWebPages(*pDefaults->GetPublicSettings());
    return pFrame;
}

CFileSubsystem* CHaldenApp::CreateFileSubsystem()
{
    return new CRirOveFileSubsystem;
}

CExportOpts& CHaldenApp::GetExportOptions()
{
    static CExportOpts s_options;
    return s_options;
}

bool CHaldenApp::InitFileSubsystem(CFileSubsystem* pFileSubsystem)
{
    // The report-type registry: one prototype of every report kind, in the
    // order the report lists show them, on "*.SMP" in the program folder.
    if (pFileSubsystem == nullptr)
        return false;
    CFileSpec folder;
    if (const CDefaults* pDefaults = GetDefaults())
        folder.SetDirectoryPath(pDefaults->GetProgramFolder());
    // Each report library puts the creators into its kinds' rows (in the
    // order of the layers; the rows are the registry's own order).
    RegisterReportKindCreators();
    return RegisterReportTypes(*pFileSubsystem, pFileSubsystem->GetFileManager(), folder);
}

void CHaldenApp::SetupMainWindow(CMainFrameBase* pFrame)
{
    if (pFrame == nullptr)
        return;
    pFrame->SetIcon(LoadIcon(IsOptionKeyOn(17) ? CRirOveMainFrame::IDI_MAIN_KEY17 : CRirOveMainFrame::IDI_MAIN), TRUE);
    CStr programPath;
    if (const CDefaults* pDefaults = GetDefaults())
        programPath = pDefaults->GetProgramFolder();
    CDFTModelID::Init(programPath, pFrame->GetAppMenu());
    if (CFileSubsystem* pFiles = GetFileSubsystem(); pFiles != nullptr)
        NAnalyzerModels::InstallCompatibleModels(*pFiles);
    // The seams that need the main window (app/AppStartup.cpp).
    SStartupContext startup;
    startup.pFrame = pFrame;
    startup.pAppMenu = pFrame->GetAppMenu();
    startup.appName = CStr(m_pszAppName);
    RunStartupStage(EStartupStage::kMainWindow, startup);
    // Options > Add Analyzer...
    NAnalyzerSetup::RegisterAddAnalyzerCommand(pFrame->GetAppMenu());
    if (!m_pPrepChain)
        m_pPrepChain = CreateSerialTornellChain(kPrepChainFirstCommand);
    // The kinds of files the analyzer works with.
    pFrame->RegisterFileType(300, CStr(u"*.SMP"), true, true);
    pFrame->RegisterFileType(338, CStr(u"*.MTH"), false, true);
    pFrame->RegisterFileType(1021, CStr(u"*.STB"), false, false);
    pFrame->RegisterFileType(725, CStr(u"*.DEG"), false, false);
    pFrame->RegisterFileType(302, CStr(u"*.ANC"), false, false);
    pFrame->RegisterFileType(320, CStr(u"*.ADP"), false, false);
    pFrame->AddFileMask(336, CStr(u"*.ADP"));
    pFrame->RegisterFileType(304, CStr(u"*.RPO"), false, false);
    // The service-test files of the analyzer and of the degas unit: script
    // samples, stand-alone conditions and report options, without flags.
    for (int nKind : {int(CScrInstrumentKind::KIND_ANALYZER), int(CScrInstrumentKind::KIND_DEGAS)}) {
        const CScrInstrumentKind& kind = GetScriptInstrumentKind(nKind);
        const bool bDegas = nKind == CScrInstrumentKind::KIND_DEGAS;
        pFrame->RegisterFileType(kind.GetScriptSampleDataId(), kind.GetScriptSampleFileMask(), false, false);
        pFrame->RegisterFileType(bDegas ? CScrAnalysisCond::kDegasCode : CScrAnalysisCond::kAnalyzerCode,
                                 kind.GetScriptCondFileMask(), false, false);
        pFrame->RegisterFileType(bDegas ? CScrReportOpt::kDegasCode : CScrReportOpt::kAnalyzerCode,
                                 kind.GetScriptReportOptionsFileMask(), false, false);
    }
    SetStatusTable(SampleStatusTable());
    RegisterOlderFileTypes();
    pFrame->RegisterReportKind(300, 7);
    CBaseUnits::Instance().SetSelectionDialog(kUnitDialogTemplate, kUnitSelectionRowCount, UnitSelectionRows(),
                                              pFrame->GetAppMenu());
    CHOAReportEditor::SetupMenuProcessing(pFrame->GetAppMenu(), pFrame, [pFrame](const CStr& path) {
        auto* pOpen = dynamic_cast<CContainer*>(pFrame->FindOpenFile(CFileSpec(path)));
        return pOpen != nullptr && pOpen->IsModified();
    });
    pFrame->SetReportStartHandler(&GetExportOptions(), &AskExportOptions, IDD_EXPORT_OPTIONS);
    RegisterFileLibraries(kLibraryCategories, true);
}

void CHaldenApp::AfterStartup()
{
    // The analyzer units start one after the other from the main frame's
    // message 1334, then the networked degas units from 1335, which the
    // degas-unit chain posts when it is made (it lives as long as the
    // program).
    PostUnitStartup(&StartAnalyzerUnits, kAnalyzerTable, kAnalyzerMenuBase);
    CDegixChain::GetChain();
}

int CHaldenApp::ExitInstance()
{
    // Units still in the tables (the main window went without its close
    // sequence, which closes them) go now, while the menu and the services
    // they took their commands from are still there.
    for (int nTable : {kAnalyzerTable, kPrepUnitTable})
        if (CInitStartupType* pTable = GetInitStartupType(nTable); pTable != nullptr && pTable->HasUnits())
            pTable->CloseAll();
    CLiveGraphBase::SetMainEvents(nullptr);
    m_pPrepChain.reset();
    CDegixChain::DeleteChain();
    GetInitStartupType(kPrepUnitTable)->CloseTable();
    GetInitStartupType(kAnalyzerTable)->CloseTable();
    return CBaseApp::ExitInstance();
}
