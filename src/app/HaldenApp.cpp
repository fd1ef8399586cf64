#include "app/HaldenApp.h"

#include "app/AnalyzerFileSubsystemStandIn.h"
#include "app/AnalyzerFrameStandIn.h"
#include "app/DefaultSampleStandIn.h"
#include "app/UnitStartTablesStandIn.h"
#include "core/OptionKeys.h"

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
    return new CDefaultSampleStandIn(pManager, spec, nMode);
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

void CHaldenApp::GlobalSetup()
{
    // (The model table, the file-type factory and the sample-tube default
    // come with the analyzer's personality.)
    SetStartupOptionKeys();
}

CMainFrameBase* CHaldenApp::CreateMainFrame()
{
    return new CAnalyzerFrameStandIn;
}

CFileSubsystem* CHaldenApp::CreateFileSubsystem()
{
    return new CAnalyzerFileSubsystemStandIn;
}

bool CHaldenApp::InitFileSubsystem(CFileSubsystem*)
{
    // The report-type registry fills the report list here once the report
    // types exist; with none there is nothing that can fail.
    return true;
}

void CHaldenApp::SetupMainWindow(CMainFrameBase* pFrame)
{
    if (pFrame != nullptr)
        pFrame->SetReportStartHandler(nullptr, &CAnalyzerFrameStandIn::StartReports, 0);
}

void CHaldenApp::AfterStartup()
{
    // The analyzer units start one after the other from the main frame's
    // message; the networked degas units come with their own list.
    if (CWnd* pMain = GetMainWnd(); pMain != nullptr && ::IsWindow(pMain->m_hWnd))
        pMain->PostMessage(WM_START_ANALYZERS);
}

int CHaldenApp::ExitInstance()
{
    m_pPrepChain.reset();
    CUnitStartTablesStandIn::CloseStartupTable(1);
    CUnitStartTablesStandIn::CloseStartupTable(0);
    return CBaseApp::ExitInstance();
}
