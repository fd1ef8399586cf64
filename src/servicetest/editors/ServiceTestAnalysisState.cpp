/*
 * Runs one service test as a wizard state, from checking its script to writing its results.
 * OnEntry opens the files, refuses a script that fails the check, gives a good one to the channel
 * and starts the monitor base class, whose questions and events the other methods answer from
 * entry 0 of the samples list. Records gather in the test's collected data, and OnFinished saves
 * the file before any report is made from it. The channel, the log monitor and the run view hold
 * pointers into the test file or this state, so these are withdrawn before the files are released.
 * In mode 3 the run ends by entering the owner again, without buttons or reports.
 */
#include "servicetest/editors/ServiceTestAnalysisState.h"

#include <map>

#include "core/DateTime.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "instrument/ScrCommTransport.h"
#include "sample/SampleReports.h"
#include "servicetest/editors/ServiceTestRunView.h"
#include "ui/statemachine/WizzardView.h"
#include "instrument/ScrScriptBase.h"
#include "logs/InstConfigBase.h"
#include "scripts/ScrAnlScript.h"
#include "scripts/ScrLogMonitor.h"
#include "servicetest/ScrAnalysisCond.h"
#include "servicetest/ScrCollectedData.h"
#include "servicetest/ScrSample.h"
#include "servicetest/ScrSampleReports.h"
#include "servicetest/ServiceTestSamplesData.h"
#include "servicetest/ServiceTestScriptCheck.h"
#include "servicetest/editors/ScrSampleReportCommands.h"
#include "storage/ReportDest.h"
#include "ui/Container.h"
#include "ui/statemachine/WizardHeader.h"

CServiceTestRunOwner::~CServiceTestRunOwner() = default;

namespace {

// The result points into the sample's conditions and lives no longer than the sample. It is null
// without a sample or without conditions.
CScrAnlScript* ScriptOf(CScrSample* pSample)
{
    return pSample != nullptr && pSample->GetConditions() != nullptr ? &pSample->GetConditions()->GetScript()
                                                                      : nullptr;
}

} // namespace

// The base class is built before the members, so it still reads pList and pConfig before they are
// moved from.
CServiceTestAnalysisState::CServiceTestAnalysisState(CWizzardStateMgr* pOwner, CWizardHeader* pHeader,
                                                     std::shared_ptr<CServiceTestSamplesData> pList,
                                                     CReportDest& dest, CScrCommTransport* pChannel,
                                                     std::shared_ptr<CInstConfigBase> pConfig, int nMode)
    : CScrAnlMon(pOwner, pChannel, pList ? pList->GetInstrumentKind() : 0,
                 pConfig ? pConfig->GetUnitName() : CStr()),
      m_pList(std::move(pList)),
      m_pChannel(pChannel),
      m_Dest(dest),
      m_pHeader(pHeader),
      m_pConfig(std::move(pConfig)),
      m_nMode(nMode)
{
}

CServiceTestAnalysisState::~CServiceTestAnalysisState()
{
    // Still set only when OnExit has not run since the view was made; the view must not call a
    // state that is gone.
    if (m_pRunView != nullptr)
        m_pRunView->ForgetState();
    // The header may already serve another run, which must stay active.
    if (m_pHeader != nullptr && m_pHeader->GetRun() == this)
        m_pHeader->Deactivate();
}

std::shared_ptr<CScrSample> CServiceTestAnalysisState::GetTestFile() const
{
    return m_pList ? m_pList->GetTestSample(0) : nullptr;
}

// ---- owner ----------------------------------------------------------------------------------------

void CServiceTestAnalysisState::Transition(int nEvent)
{
    if (m_pOwner != nullptr)
        m_pOwner->OnEvent(nEvent);
}

void CServiceTestAnalysisState::ShowOwnerButton(int nButton, bool bShow)
{
    // Only an owner that is also a CWizzardHandler has buttons to show; for others the call does
    // nothing.
    if (auto* pHandler = dynamic_cast<CWizzardHandler*>(m_pOwner))
        pHandler->ShowButton(nButton, bShow ? 1 : 0);
}

void CServiceTestAnalysisState::SaveOwnerProgress()
{
    if (auto* pWizard = dynamic_cast<CServiceTestRunOwner*>(m_pOwner))
        pWizard->SaveProgress();
}

void CServiceTestAnalysisState::EnableHeaderButtons(BYTE a, BYTE b, BYTE c)
{
    // Kept even without a header, so the last request can still be read.
    m_HeaderState = {a, b, c};
    if (m_pHeader == nullptr)
        return;
    m_pHeader->EnablePromptButton0(a);
    m_pHeader->EnablePromptButton1(b);
    m_pHeader->EnablePromptButton2(c);
}

void CServiceTestAnalysisState::SetHeader(CWizardHeader* pHeader)
{
    m_pHeader = pHeader;
    if (m_pHeader == nullptr)
        return;
    m_pHeader->Activate(this, m_pList);
    m_pHeader->SetSamples(m_pList);
    EnableHeaderButtons(1, 1, 1);
}

void CServiceTestAnalysisState::RebindChannel(CScrCommTransport* pChannel)
{
    if (pChannel == m_pChannel)
        return;
    m_pChannel = pChannel;
    CScrAnlMon::RebindChannel(pChannel);
    // A finished or refused run does not offer its script to the new channel, whose watchers would
    // otherwise follow a test that is over.
    if (m_pChannel == nullptr || m_bFinished)
        return;
    if (const std::shared_ptr<CScrSample> pTest = GetTestFile()) {
        // The count goes first, so that it is in place when the watchers are told of the script.
        m_pChannel->SetStepNumber(GetStepCount());
        GiveChannelScript(*pTest);
    }
}

// ---- entry and exit -------------------------------------------------------------------------------------

void CServiceTestAnalysisState::OnEntry()
{
    m_bFinished = false;
    if (m_pList) {
        m_pList->ReleaseEntryFiles();
        m_pList->OpenEntryFiles(5);
    }
    const std::shared_ptr<CScrSample> pTest = GetTestFile();
    if (!pTest) {
        if (m_pList)
            m_pList->ReleaseEntryFiles();
        // Without a test there is nothing to run: the list is released again and the wizard is
        // told to close.
        Transition(EVENT_CLOSE);
        return;
    }
    // A script that cannot run whole never reaches the instrument.
    const EScriptCheck eCheck = CheckTestScript(pTest.get());
    if (eCheck != EScriptCheck::Ok) {
        RefuseScript(ScriptCheckMessage(eCheck, pTest->GetFileSpec().GetPath()));
        return;
    }
    // Set before SaveOwnerProgress, as OnExit does with STATUS_IDLE, so the owner saves while the
    // state already has its new status.
    m_nStatus = STATUS_ACTIVE;
    if (m_pChannel != nullptr) {
        m_pChannel->SetStepNumber(GetStepCount());
        GiveChannelScript(*pTest);
    }
    SaveOwnerProgress();
    if (m_pHeader != nullptr) {
        m_pHeader->Activate(this, m_pList);
        m_pHeader->SetSamples(m_pList);
    }
    // Called once the channel has the script and the header knows this run, because the monitor
    // may start asking this object questions from here on.
    CScrAnlMon::OnEntry();
    pTest->SetStatus(FILE_RUNNING);
    (void)pTest->SaveToFile(CFileSpec());   // a failed save was posted by the file
    // During the run only button 2, the cancel prompt, can be pressed; OnFinished turns this
    // round.
    EnableButton(0, 0);
    EnableButton(1, 0);
    EnableButton(3, 0);
    EnableButton(2, 1);
}

void CServiceTestAnalysisState::GiveChannelScript(const CScrSample& test)
{
    // The channel's watchers (the window's status strip) show the test's
    // name and follow its steps.
    if (m_pChannel == nullptr || test.GetConditions() == nullptr)
        return;
    // The cast only carries the pointer. The status strip casts it back to CScrAnlScript, so both
    // ends must agree on that type and nothing between may use it as a CScript.
    m_pChannel->SetScript(test.GetFileSpec().GetFileName(),
                          reinterpret_cast<const CScript*>(&test.GetConditions()->GetScript()));
}

void CServiceTestAnalysisState::TakeChannelScript()
{
    // The watchers hear that the script is gone before the test file may go.
    if (m_pChannel != nullptr)
        m_pChannel->SetScript(CStr(), nullptr);
}

void CServiceTestAnalysisState::RefuseScript(const CStr& strMessage)
{
    // Keeps RebindChannel from giving the refused script to another channel.
    m_bFinished = true;
    // Mode 3 posts no error: the text goes to the event log callback or, without one, to the log
    // alone. The entry is marked finished before the owner is entered again. In the other modes
    // the error is posted and the wizard steps back.
    if (m_nMode == 3) {
        if (m_EventLog)
            m_EventLog(strMessage);
        else
            LogPostLogOnly(strMessage);
        if (m_pList)
            m_pList->SetRunStatus(0, RUN_FINISHED);
        if (m_pOwner != nullptr)
            m_pOwner->OnEntry();
        return;
    }
    LogPostError(strMessage);
    ReleaseRunFiles();
    Transition(EVENT_BACK);
}

CZVFrameInterface* CServiceTestAnalysisState::CreateStateView(CWizzardView* pHost)
{
    if (pHost == nullptr || pHost->GetOwnerFrame() == nullptr)
        return nullptr;
    auto* pView = new CServiceTestAnalysisStateView(pHost->GetOwnerFrame(), this);
    // A plain reference: this state closes the view's panes and unlinks it, but does not delete
    // it.
    m_pRunView = pView;
    return pView;
}

CScrLogMonitor* CServiceTestAnalysisState::GetLogMonitor() const
{
    // A monitor of another kind gives null, and the log methods below then do nothing.
    return m_pChannel != nullptr ? dynamic_cast<CScrLogMonitor*>(m_pChannel->GetLogMonitor()) : nullptr;
}

void CServiceTestAnalysisState::OnLogStart()
{
    CScrLogMonitor* pMonitor = GetLogMonitor();
    const std::shared_ptr<CScrSample> pTest = GetTestFile();
    if (pMonitor == nullptr || !pTest)
        return;
    // The monitor now holds pointers into the test file. OnLogComplete has to take them back
    // before the file is released.
    pMonitor->SetPortSampleLog(0, pTest->GetSampleLog());
    if (pTest->GetConditions() != nullptr)
        pMonitor->SetLogScript(&pTest->GetConditions()->GetScript());
}

void CServiceTestAnalysisState::OnLogComplete()
{
    CScrLogMonitor* pMonitor = GetLogMonitor();
    if (pMonitor == nullptr)
        return;
    // The test file keeps its whole log: the last lines came after the
    // last save of the records.
    const std::shared_ptr<CScrSample> pTest = GetTestFile();
    // Saves only while port 0 still has this test's log. OnExit calls this method again after a
    // normal end; the port is empty by then, so the file is not saved a second time.
    if (pTest && pTest->GetSampleLog() != nullptr && pMonitor->GetPortSampleLog(0) == pTest->GetSampleLog())
        (void)pTest->SaveToFile(CFileSpec());   // a failed save was posted by the file
    pMonitor->SetPortSampleLog(0, nullptr);
    pMonitor->SetLogScript(nullptr);
}

void CServiceTestAnalysisState::InsertConditionValues()
{
    const std::shared_ptr<CScrSample> pTest = GetTestFile();
    if (!m_pConfig || !pTest || pTest->GetCollectedData() == nullptr)
        return;
    // A condition that comes twice keeps its last value.
    std::map<DWORD, WORD> outcomes;
    for (const auto& [nCondition, nValue] : m_pConfig->RefreshValues())
        outcomes[static_cast<DWORD>(nCondition)] = static_cast<WORD>(nValue);
    pTest->GetCollectedData()->SetConditionOutcomes(outcomes);
}

void CServiceTestAnalysisState::OnExit()
{
    // The monitor never keeps a log of a file the run lets go.
    OnLogComplete();
    if (m_pRunView != nullptr) {
        // The panes close while the view still knows the state. Clearing the pointer afterwards
        // keeps the destructor from touching the view again.
        m_pRunView->CloseReportPanes();
        m_pRunView->ForgetState();
        m_pRunView = nullptr;
    }
    if (m_pHeader != nullptr) {
        m_pHeader->Deactivate();
        m_pHeader->ClearSamples();
    }
    m_nStatus = STATUS_IDLE;
    SaveOwnerProgress();
}

bool CServiceTestAnalysisState::Resume()
{
    // Asked before the files are touched, so a channel that is not ready leaves the list as it
    // was.
    if (m_pChannel == nullptr || !m_pChannel->IsReady())
        return false;
    if (m_pList) {
        m_pList->ReleaseEntryFiles();
        m_pList->OpenEntryFiles(5);
    }
    // The order matters: the base class resumes only when the list is there and ready.
    if (!m_pList || !m_pList->IsReady() || !CScrAnlMon::Resume())
        return false;
    if (!GetTestFile())
        return false;
    // As in OnEntry, the count goes before the script, so the watchers can follow the resumed run.
    m_pChannel->SetStepNumber(GetStepCount());
    if (const std::shared_ptr<CScrSample> pTest = GetTestFile())
        GiveChannelScript(*pTest);
    return true;
}

// ---- the header's commands -------------------------------------------------------------------------------

void CServiceTestAnalysisState::AbortRun()
{
    // All three go off, so no other header command can follow the abort.
    EnableHeaderButtons(0, 0, 0);
    if (m_pChannel != nullptr)
        m_pChannel->AbortScript();
    if (m_pList)
        m_pList->SetStopMark(false);
}

void CServiceTestAnalysisState::PauseRun()
{
    // Only the third button stays on, the one for a paused run; ContinueRun sets the opposite.
    // Both switch with the request and do not wait for the instrument's answer.
    EnableHeaderButtons(0, 0, 1);
    if (m_pChannel != nullptr)
        m_pChannel->SendServiceTestCommand(7);
}

void CServiceTestAnalysisState::ContinueRun()
{
    EnableHeaderButtons(1, 1, 0);
    if (m_pChannel != nullptr)
        m_pChannel->SendServiceTestCommand(8);
}

void CServiceTestAnalysisState::StopRun()
{
    // Leaves the header buttons as they are, unlike the other three commands.
    if (m_pChannel != nullptr)
        m_pChannel->SendServiceTestCommand(6);
}

// ---- buttons ------------------------------------------------------------------------------------------

void CServiceTestAnalysisState::OnButtonEvent0()
{
    const std::shared_ptr<CScrSample> pTest = GetTestFile();
    if (!pTest)
        return;
    // The old results are cleared and saved before the transition: OnEntry opens the entry files
    // afresh, so changes left only in memory could be lost.
    if (CScrCollectedData* pData = pTest->GetCollectedData())
        pData->SetDefaults();
    pTest->SetStatus(FILE_EMPTY);
    (void)pTest->SaveToFile(CFileSpec());
    Transition(EVENT_RUN_AGAIN);
}

void CServiceTestAnalysisState::OnButtonEvent1()
{
    // The files are released first, while this state is surely still the current one; the
    // transition may lead the owner to another state.
    ReleaseRunFiles();
    Transition(EVENT_BACK);
}

void CServiceTestAnalysisState::OnButtonEvent2()
{
    // The buttons go off before the prompt opens. Nothing is sent to the channel here, so the run
    // itself goes on.
    EnableHeaderButtons(0, 0, 0);
    if (m_pHeader != nullptr)
        (void)m_pHeader->OpenCancelPrompt();
}

void CServiceTestAnalysisState::OnButtonEvent3()
{
    ReleaseRunFiles();
    Transition(EVENT_CLOSE);
}

void CServiceTestAnalysisState::ReleaseRunFiles()
{
    // The report panes read the test file's record tables: they close
    // before the file goes.
    if (m_pRunView != nullptr)
        m_pRunView->CloseReportPanes();
    if (m_pList)
        m_pList->ReleaseEntryFiles();
}

// ---- the monitor's questions ------------------------------------------------------------------------------

CStr CServiceTestAnalysisState::GetInstrumentTitle() const
{
    return m_pConfig ? CStr(MakeFormatFromId(CInstConfigBase::IDS_DISPLAY_NAME) % m_pConfig->GetInfo() %
                            m_pConfig->GetUnitName())
                     : CStr();
}

CStr CServiceTestAnalysisState::GetOperatorMessage(BYTE, WORD nNumber) const
{
    // The local shared pointer keeps the sample alive while the script inside it is used;
    // CreateValuePrompt and GetValuePromptText do the same.
    const std::shared_ptr<CScrSample> pTest = GetTestFile();
    const CScrAnlScript* pScript = ScriptOf(pTest.get());
    return pScript != nullptr ? pScript->GetPromptText(nNumber) : CStr();
}

CStr CServiceTestAnalysisState::GetValuePromptText(WORD nStep, WORD nChannel)
{
    const std::shared_ptr<CScrSample> pTest = GetTestFile();
    const CScrAnlScript* pScript = ScriptOf(pTest.get());
    // Steps count from 0: with 5 steps, 0 to 4 pass and 5 gets an empty text.
    if (pScript == nullptr || nStep >= pScript->GetStepCount())
        return CStr();
    return pScript->GetValuePromptText(nStep, nChannel);
}

CScrWaitPromptData* CServiceTestAnalysisState::CreateValuePrompt(WORD nStep, WORD nChannel, const CStr& title)
{
    const std::shared_ptr<CScrSample> pTest = GetTestFile();
    CScrAnlScript* pScript = ScriptOf(pTest.get());
    // The same limit as for the prompt's text; the caller gets null and has to cope without a
    // prompt.
    if (pScript == nullptr || nStep >= pScript->GetStepCount())
        return nullptr;
    // A step's own prompt window is a value prompt made for the test file.
    return static_cast<CScrWaitPromptData*>(
        pScript->CreateValuePrompt(nStep, nChannel, title, static_cast<CSampleBase*>(pTest.get())));
}

bool CServiceTestAnalysisState::HasRunFile() const { return GetTestFile() != nullptr; }

int CServiceTestAnalysisState::GetEntryState() const { return m_pList ? m_pList->GetRunStatus(0) : 0; }

void CServiceTestAnalysisState::SetEntryState(int nState)
{
    if (m_pList)
        m_pList->SetRunStatus(0, static_cast<WORD>(nState));
}

bool CServiceTestAnalysisState::CompileScript(CScrScriptBase& script)
{
    CScrAnlScript* pScript = ScriptOf(GetTestFile().get());
    // False tells the caller that nothing was compiled and its script object is unchanged.
    if (pScript == nullptr)
        return false;
    pScript->Compile(script);
    return true;
}

WORD CServiceTestAnalysisState::GetStepCount()
{
    const CScrAnlScript* pScript = ScriptOf(GetTestFile().get());
    return pScript != nullptr ? pScript->GetStepCount() : WORD(0);
}

void CServiceTestAnalysisState::OnRunStart()
{
    const std::shared_ptr<CScrSample> pTest = GetTestFile();
    // The start time goes only into the data in memory; SaveRunFile or OnFinished writes it to the
    // file.
    if (pTest && pTest->GetCollectedData() != nullptr)
        pTest->GetCollectedData()->SetStartTime(CDateTime().SetNow());
    SetEntryState(RUN_RUNNING);
    EnableHeaderButtons(1, 1, 0);
}

void CServiceTestAnalysisState::OnRunLogStart()
{
    const std::shared_ptr<CScrSample> pTest = GetTestFile();
    // Without a configuration there is no unit to name, and the description stays as it was.
    if (pTest && pTest->GetCollectedData() != nullptr && m_pConfig)
        pTest->GetCollectedData()->SetDescription(
            CStr(MakeFormatFromId(IDS_RUN_DESCRIPTION) % m_pConfig->GetInfo() % m_pConfig->GetUnitName()));
}

void CServiceTestAnalysisState::OnFlushStart()
{
    const std::shared_ptr<CScrSample> pTest = GetTestFile();
    // Stamped here and not in OnFinished, so the time spent between the two calls does not count
    // as part of the run.
    if (pTest && pTest->GetCollectedData() != nullptr)
        pTest->GetCollectedData()->SetEndTime(CDateTime().SetNow());
}

void CServiceTestAnalysisState::StoreRecords(const BYTE* pReply, DWORD nLength, WORD)
{
    const std::shared_ptr<CScrSample> pTest = GetTestFile();
    // Records are added in memory only, and a failed addition does not stop the run. They reach
    // the disk with the next save.
    if (pTest && pTest->GetCollectedData() != nullptr)
        (void)pTest->GetCollectedData()->AddDataRecords(pReply, nLength);
}

void CServiceTestAnalysisState::SaveRunFile()
{
    if (const std::shared_ptr<CScrSample> pTest = GetTestFile())
        (void)pTest->SaveToFile(CFileSpec());
}

// ---- the finish ------------------------------------------------------------------------------------------

void CServiceTestAnalysisState::OnFinished()
{
    // Set first, so a channel change from here on no longer brings the script back.
    m_bFinished = true;
    const std::shared_ptr<CScrSample> pTest = GetTestFile();
    if (m_nMode == 3) {
        if (pTest) {
            pTest->SetStatus(FILE_DONE);
            (void)pTest->SaveToFile(CFileSpec());
        }
        SetEntryState(RUN_FINISHED);
        // The watchers lose the script before the owner is entered again, because the owner may
        // then let the test file go.
        if (m_pChannel != nullptr)
            TakeChannelScript();
        if (m_pOwner != nullptr)
            m_pOwner->OnEntry();
        return;
    }
    ShowOwnerButton(0, true);
    ShowOwnerButton(1, true);
    // Button 1 gets the finish caption now that there is no run to return to.
    SetButtonText(1, CStr(IDS_FINISH_CAPTION));
    EnableButton(0, 1);
    EnableButton(1, 1);
    EnableButton(3, 1);
    EnableButton(2, 0);
    CFileSpec file;
    if (pTest) {
        // The outputs below take the file's path and not this object, so the final status and data
        // must be on disk first.
        pTest->SetStatus(FILE_DONE);
        (void)pTest->SaveToFile(CFileSpec());
        file = pTest->GetFileSpec();
    }
    SetEntryState(RUN_FINISHED);
    // The three outputs are independent: with report flag 0 and mode 2, the run result and the
    // native report are still written. Without a test the path stays empty and each writer does
    // nothing.
    if (m_Dest.GetReportFlag() != 0)
        ReportToDestination(file);
    WriteRunResult(file);
    if (m_nMode == 2)
        WriteNativeReport(file);
    // Taken back while the test file is still held; the files are released later, by button 1 or
    // 3.
    if (m_pChannel != nullptr)
        TakeChannelScript();
}

void CServiceTestAnalysisState::ReportToDestination(const CFileSpec& file)
{
    if (!file.IsEmpty())
        ::ReportSampleFile(file, m_Dest, false, false);
}

void CServiceTestAnalysisState::WriteRunResult(const CFileSpec& file)
{
    if (!file.IsEmpty())
        NScrSampleReportCommands::ExportRunResult(file);
}

void CServiceTestAnalysisState::WriteNativeReport(const CFileSpec& file)
{
    if (file.IsEmpty())
        return;
    // The report's path is derived from the test file's with the native extension. It has a file
    // destination of its own, so the settings in m_Dest play no part.
    const CFileSpec native = NScrSampleReports::RunResultSpec(file, NScrSampleReports::kNativeReportExtension);
    const CReportDest dest(REPORT_DEST_FILE, native, 1, 1, EXPORT_FILE_REP, 1);
    ::ReportSampleFile(file, dest, false, false);
}
