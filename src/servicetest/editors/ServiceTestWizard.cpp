/*
 * Runs the service test wizard: the operator chooses a test file or a template, the run follows,
 * and the progress is stored so that a run can be taken up after a restart. The selection page
 * keeps Start in step with the shared sample list, and the selection state checks and saves the
 * script before it sends event 1 to the wizard. The wizard's transition table then decides the
 * next state, which CreateState builds on the same list, channel and configuration. m_Progress
 * writes the current index and calls back into the wizard for the run's own data.
 */
#include "servicetest/editors/ServiceTestWizard.h"

#include <functional>

#include "storage/BaseRequest.h"

#include "core/Format.h"
#include "core/Logger.h"
#include "core/RestartCounter.h"
#include "logs/InstConfigBase.h"
#include "reportui/reportout/ReportDestEditors.h"
#include "servicetest/ScrSample.h"
#include "servicetest/ServiceTestSamplesData.h"
#include "servicetest/ServiceTestScriptCheck.h"
#include "servicetest/ServiceTestTemplates.h"
#include "sample/SampleInformationBase.h"
#include "storage/Hub.h"
#include "servicetest/editors/AnalysisSamplesSubEditor.h"
#include "servicetest/editors/DiagSelectPage.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVFormView.h"
#include "ui/statemachine/WizzardView.h"

namespace {

constexpr UINT IDD_SELECT_TEST = 1060;
constexpr UINT IDC_DESTINATION = 1460;

// The run list of the file selection page: every change of an entry (a
// file browsed, made new or cleared) tells the page.
class CSelectTestSubEditor : public CAnalysisSamplesSubEditor {
public:
    CSelectTestSubEditor(CZVFormView* pHost, std::shared_ptr<CAnalysisSamplesData> pList,
                         std::function<void()> onChanged)
        : CAnalysisSamplesSubEditor(pHost, std::move(pList), false, 0), m_OnChanged(std::move(onChanged))
    {
    }
    bool OnEntryChanged(int i) override
    {
        // The base handles the change first, so the callback reads the list as it is afterwards.
        // The callback cannot alter the result, which stays that of the base.
        const bool bResult = CAnalysisSamplesSubEditor::OnEntryChanged(i);
        if (m_OnChanged)
            m_OnChanged();
        return bResult;
    }

private:
    std::function<void()> m_OnChanged;
};

// The file selection page of the service test. Start (button 1) is usable
// while entry 0 of the list is a test file and no enabled field has an
// error.
class CServiceTestSelectSamplesStateView : public CZVFormView {
public:
    CServiceTestSelectSamplesStateView(CWnd* pFrame, std::shared_ptr<CServiceTestSamplesData> pList,
                                       CServiceTestWizard* pWizard)
        : CZVFormView(pFrame, IDD_SELECT_TEST), m_pWizard(pWizard), m_pList(pList)
    {
        // The destination button is created only if the dialog has the control, so a dialog
        // without it still works.
        if (GetDlgItem(static_cast<int>(IDC_DESTINATION)) != nullptr) {
            auto* pButton = new CZVButtonField(IDC_DESTINATION);
            AddField(pButton);
            pButton->AddHandler<EVT_CLICK>(this, &CServiceTestSelectSamplesStateView::OnDestination);
        }
        AttachFields();
        // m_pList took its own share of the list before this move, so UpdateStartButton can still
        // read entry 0.
        new CSelectTestSubEditor(this, std::move(pList), [this] { UpdateStartButton(); });
        AttachFields();
    }
    int OnDestination(zEvent*)
    {
        if (m_pWizard != nullptr)
            m_pWizard->EditReportDestination();
        return 1;
    }
    void SetFieldError(CZVField* pField) override
    {
        // As in the two overrides below, the base goes first: UpdateStartButton asks
        // AnyEnabledFieldHasError, which has to see the new error state.
        CZVFormView::SetFieldError(pField);
        UpdateStartButton();
    }
    void ClearFieldError(CZVField* pField) override
    {
        CZVFormView::ClearFieldError(pField);
        UpdateStartButton();
    }
    void UpdateAllFields() override
    {
        CZVFormView::UpdateAllFields();
        UpdateStartButton();
    }

private:
    // Works out Start anew from the list and the field errors. Any other wizard index is left
    // alone, because button 1 has another use during a run. The result goes to the list as well as
    // to the button, since SetButtonsForState reads it back from there when it sets the buttons
    // again.
    void UpdateStartButton()
    {
        if (m_pWizard == nullptr || m_pWizard->GetCurrentIndex() != CServiceTestProgress::INDEX_SELECT)
            return;
        const bool bReady = m_pList && m_pList->GetTestSample(0) != nullptr && !AnyEnabledFieldHasError();
        m_pWizard->SetListReady(bReady);
        m_pWizard->EnableButton(1, bReady ? 1 : 0);
    }

    // Null if the state's owner is not a CServiceTestWizard; both methods that use it test for
    // that.
    CServiceTestWizard* m_pWizard;
    std::shared_ptr<CServiceTestSamplesData> m_pList;
};

// The wizard's constructor needs the file before its own members exist, hence a free function.
// Without a configuration the file spec is empty.
CFileSpec StateFile(const std::shared_ptr<CInstConfigBase>& pConfig)
{
    return pConfig ? pConfig->GetStatusFileSpec() : CFileSpec();
}

} // namespace

// Reduces the flag to 1 or 0; a missing configuration counts as 0.
int NServiceTestWizard::KindOf(const std::shared_ptr<CInstConfigBase>& pConfig)
{
    return pConfig && pConfig->GetKindFlag() ? 1 : 0;
}

// ---- the file selection ---------------------------------------------------------------------------------

CServiceTestSelectSamplesState::CServiceTestSelectSamplesState(CWizzardStateMgr* pOwner,
                                                               std::shared_ptr<CServiceTestSamplesData> pList,
                                                               std::shared_ptr<CInstConfigBase> pConfig, int nMode)
    : CWizzardState(pOwner), m_pList(std::move(pList)), m_pConfig(std::move(pConfig)), m_nMode(nMode)
{
    // This is the page's own copy of the counter. The wizard gets it back only in TakeNewTestFile,
    // once a file has been created, so leaving the page without a start does not change the
    // wizard's counter.
    if (const auto* pWizard = dynamic_cast<const CServiceTestWizard*>(pOwner))
        m_nCounter = pWizard->GetFileCounter();
}

// An empty spec is ignored and leaves the earlier template, file name and Start button as they
// were. Otherwise the new file's name is made at once, and readiness is stored in the list too, so
// that it outlasts a new setting of the buttons.
void CServiceTestSelectSamplesState::SetTemplateFile(const CFileSpec& templateFile)
{
    if (templateFile.IsEmpty())
        return;
    m_TemplateFile = templateFile;
    MakeNewTestFileName();
    EnableButton(1, 1);
    if (auto* pWizard = dynamic_cast<CServiceTestWizard*>(m_pOwner))
        pWizard->SetListReady(true);
}

// Builds the name from the instrument kind, the template, the counter and the unit name, with 0
// and an empty name standing in for a missing list or configuration. The name goes through a fresh
// local, so nothing of an earlier template's name is left in m_NewTestFile.
void CServiceTestSelectSamplesState::MakeNewTestFileName()
{
    if (m_TemplateFile.IsEmpty())
        return;
    CFileSpec newFile;
    (void)::MakeNewTestFileName(m_pList ? m_pList->GetInstrumentKind() : 0, m_TemplateFile, m_nCounter,
                                m_pConfig ? m_pConfig->GetUnitName() : CStr(), newFile);
    m_NewTestFile = newFile;
}

void CServiceTestSelectSamplesState::SetOperatorText(const CStr& text)
{
    const std::u16string chars = text.ToU16String();
    // Keeps at most 41 UTF-16 units: of a text of 50 the first 41 remain, while a shorter or empty
    // text is kept whole.
    m_OperatorText = CStr(chars.substr(0, 41));
}

// Creates the test file from the template and makes it entry 0, where OnButtonEvent1 then picks it
// up. The caller must have checked m_pList. The old entry files are released before the creation,
// so they are released even when this returns false; the counter is handed on only after success.
bool CServiceTestSelectSamplesState::TakeNewTestFile()
{
    m_pList->ReleaseEntryFiles();
    std::shared_ptr<CScrSample> pTest =
        CreateTestFileFromTemplate(m_pList->GetInstrumentKind(), m_TemplateFile, m_NewTestFile);
    if (!pTest)
        return false;
    // The operator's text has to be set before the save below, or the file on disk would lack it.
    if (CSampleInformationBase* pInfo = pTest->GetSampleInfo())
        pInfo->SetPromptValue(kOperatorPrompt, m_OperatorText);
    (void)pTest->SaveToFile(CFileSpec());   // a failed save was posted by the file
    m_pList->SetSample(0, std::move(pTest));
    if (auto* pWizard = dynamic_cast<CServiceTestWizard*>(m_pOwner))
        pWizard->SetFileCounter(m_nCounter);
    return true;
}

void CServiceTestSelectSamplesState::OnEntry()
{
    m_nStatus = STATUS_ACTIVE;
    EnableButton(0, 0);
}

void CServiceTestSelectSamplesState::OnExit() { m_nStatus = STATUS_IDLE; }

// Only the NoSteps result counts as having no steps: a script with another error still gives true
// here and is stopped later by OnButtonEvent1. A missing test gives false.
bool CServiceTestSelectSamplesState::HasSteps() const
{
    const std::shared_ptr<CScrSample> pTest = m_pList ? m_pList->GetTestSample(0) : nullptr;
    return CheckTestScript(pTest.get(), 1) != EScriptCheck::NoSteps && pTest != nullptr;
}

// Start. Modes 2 and 3 first create the file from the template; the other modes need entry files
// that can be closed. The script check comes next, and each failure returns before event 1 is
// sent, so the wizard stays on this page.
void CServiceTestSelectSamplesState::OnButtonEvent1()
{
    if (!m_pList)
        return;
    if (m_nMode == 2 || m_nMode == 3) {
        // The new file takes the operator's name as the page shows it now.
        if (m_pPage != nullptr)
            m_pPage->StoreOperatorText();
        if (!TakeNewTestFile())
            return;
    } else if (!m_pList->CanCloseEntryFiles()) {
        return;
    }
    std::shared_ptr<CScrSample> pTest = m_pList->GetTestSample(0);
    if (!pTest)
        return;
    const EScriptCheck eCheck = CheckTestScript(pTest.get());
    if (eCheck == EScriptCheck::NoSteps) {
        // Shown without stopping the window: the page stays as it is.
        LogPostMessage(ScriptCheckMessage(eCheck, pTest->GetFileSpec().GetPath()));
        return;
    }
    if (eCheck != EScriptCheck::Ok) {
        LogPostError(ScriptCheckMessage(eCheck, CStr()));
        return;
    }
    (void)pTest->SaveToFile(CFileSpec());
    // The run opens the file anew: nothing here may still hold it.
    pTest.reset();
    // Comes last because event 1 moves the wizard on to the run, and this state's work is over by
    // then.
    if (m_pOwner != nullptr)
        m_pOwner->OnEvent(1);
}

int CServiceTestSelectSamplesState::GetKind() const
{
    return NServiceTestWizard::KindOf(m_pConfig);
}

CZVFrameInterface* CServiceTestSelectSamplesState::CreateStateView(CWizzardView* pHost)
{
    if (pHost == nullptr || pHost->GetOwnerFrame() == nullptr)
        return nullptr;
    // The user diagnostics choose a template in place of a test file.
    if (m_nMode == 2 || m_nMode == 3) {
        // m_pPage is set only in these two modes; OnButtonEvent1 uses it to fetch the operator's
        // text before the file is created.
        m_pPage = new CDiagSelectPage(pHost->GetOwnerFrame(), this, dynamic_cast<CServiceTestWizard*>(m_pOwner));
        return m_pPage;
    }
    return new CServiceTestSelectSamplesStateView(pHost->GetOwnerFrame(), m_pList,
                                                  dynamic_cast<CServiceTestWizard*>(m_pOwner));
}

void CServiceTestSelectSamplesState::OnButtonEvent3()
{
    if (m_pOwner != nullptr)
        m_pOwner->OnEvent(3);
}

// ---- the wizard -----------------------------------------------------------------------------------------

CServiceTestWizard::CServiceTestWizard(CScrCommTransport* pChannel, std::shared_ptr<CInstConfigBase> pConfig,
                                       int nMode, CFileManager* pManager)
    : CWizzardHandler(),
      CCoordSubset(pManager, StateFile(pConfig), Hub::ACCESS_WRITE, false),
      m_Progress(nMode, NServiceTestWizard::KindOf(pConfig)),
      m_pChannel(pChannel),
      m_pConfig(std::move(pConfig)),
      m_nMode(nMode)
{
    m_nCurrentIndex = 0;
    // Each row reads state, event, next state, the events being the button numbers. From state 1,
    // event 1 leads to 2 and event 3 to the idle 0; from state 2, event 0 starts state 2 again,
    // while events 1 and 2 both go back to 1.
    AddTransition(0, 0, 1);
    AddTransition(1, 1, 2);
    AddTransition(1, 3, 0);
    AddTransition(2, 0, 2);
    AddTransition(2, 1, 1);
    AddTransition(2, 2, 1);
    AddTransition(2, 3, 0);
    // The order matters from here on. The taker must be known before AttachToFile, so that a
    // stored run can reach TakeUpRun, and that accepts a run only while m_bConstructing is set.
    // SaveProgress does nothing until the flag is cleared, so the first save comes last.
    m_Progress.SetRunTaker(this);
    SetDefaults();
    AttachToFile();
    if (Resume() && HasActiveState())
        RestartTaskBegin();
    m_bConstructing = 0;
    SaveProgress();
}

// Agrees to requests with code 0 without asking the base; all others get the base's answer.
int CServiceTestWizard::RespondToRequest(const SEventSourceKey& key, CBaseRequest& request)
{
    if (request.GetCode() == 0)
        return CBaseZVI::ANSWER_AGREE;
    return CCoordSubset::RespondToRequest(key, request);
}

CServiceTestWizard::~CServiceTestWizard()
{
    // m_Progress was given this object as taker and perhaps as record, so both pointers are
    // withdrawn before the members and bases are destroyed.
    m_Progress.SetRunTaker(nullptr);
    m_Progress.SetRunRecord(nullptr);
}

// Gives null unless the index is that of the run and the current state really is a run state.
// Callers therefore need only test the pointer.
CServiceTestAnalysisState* CServiceTestWizard::GetRunState() const
{
    return m_nCurrentIndex == CServiceTestProgress::INDEX_RUN
               ? dynamic_cast<CServiceTestAnalysisState*>(m_pCurrentState)
               : nullptr;
}

void CServiceTestWizard::RebindChannel(CScrCommTransport* pChannel)
{
    // Stored for run states created later, and passed on to the one that exists now.
    m_pChannel = pChannel;
    if (CServiceTestAnalysisState* pRun = GetRunState())
        pRun->RebindChannel(pChannel);
}

// ---- the part ----------------------------------------------------------------------------------------------

void CServiceTestWizard::SetDefaults()
{
    m_Progress.SetDefaults();
}

DWORD CServiceTestWizard::GetSize() const
{
    // Sets the same index and run record as WriteData does, so that the size is worked out for the
    // fields that will be written. The record is this wizard only while there is a run state.
    const_cast<CServiceTestWizard*>(this)->m_Progress.SetStateIndex(m_nCurrentIndex);
    const_cast<CServiceTestWizard*>(this)->m_Progress.SetRunRecord(
        GetRunState() != nullptr ? const_cast<CServiceTestWizard*>(this) : nullptr);
    return 1 + m_Progress.GetFieldsSize();
}

WORD CServiceTestWizard::WriteData(std::ostream& os)
{
    m_Progress.SetStateIndex(m_nCurrentIndex);
    m_Progress.SetRunRecord(GetRunState() != nullptr ? this : nullptr);
    return m_Progress.WriteFields(os);
}

WORD CServiceTestWizard::ReadData(std::istream& is)
{
    return m_Progress.ReadFields(is, GetVersion());
}

UINT CServiceTestWizard::GetRunStateSize()
{
    return m_pCurrentState != nullptr ? m_pCurrentState->GetStateSize() : 0;
}

bool CServiceTestWizard::WriteRunState(std::ostream& os)
{
    return m_pCurrentState != nullptr && m_pCurrentState->WriteState(os);
}

// True does not mean that a run was taken up: it is also returned when the stored run is passed
// over. Only a failed read gives false, and then the new state is deleted and the index is back at
// 0.
bool CServiceTestWizard::TakeUpRun(std::istream& is)
{
    // Taken up only while the channel has the unit's status; otherwise the
    // stored run is left and the wizard starts idle. A scheduled sequence
    // (mode 3) is never taken up.
    if (!m_bConstructing || m_nMode == 3 || m_pChannel == nullptr || !m_pChannel->IsReady())
        return true;
    CWizzardState* pState = CreateState(CServiceTestProgress::INDEX_RUN);
    if (pState == nullptr)
        return true;
    delete m_pCurrentState;
    // The state is made current before it reads, so GetRunState already finds it during ReadState.
    m_pCurrentState = pState;
    m_nCurrentIndex = CServiceTestProgress::INDEX_RUN;
    if (!pState->ReadState(is)) {
        delete m_pCurrentState;
        m_pCurrentState = nullptr;
        m_nCurrentIndex = 0;
        return false;
    }
    return true;
}

// Does nothing during construction or while the part is invalid. Flush follows only if SaveToFile
// returned something other than 0.
void CServiceTestWizard::SaveProgress()
{
    if (m_bConstructing)
        return;
    if (CCoordSubset::IsValid() && SaveToFile(CFileSpec()) != 0)
        Flush();
}

// ---- the state machine ------------------------------------------------------------------------------------

CWizzardState* CServiceTestWizard::CreateState(int nIndex)
{
    CWizzardState* pState = nullptr;
    if (nIndex == CServiceTestProgress::INDEX_SELECT) {
        GetList()->SetDefaults();
        pState = new CServiceTestSelectSamplesState(this, GetList(), m_pConfig, m_nMode);
    } else if (nIndex == CServiceTestProgress::INDEX_RUN) {
        pState = new CServiceTestAnalysisState(this, m_pHeader, GetList(), GetReportDest(), m_pChannel, m_pConfig,
                                               m_nMode);
    } else {
        return nullptr;
    }
    SetButtonsForState(nIndex);
    return pState;
}

void CServiceTestWizard::SetButtonsForState(int nIndex)
{
    if (nIndex == CServiceTestProgress::INDEX_SELECT) {
        SetButtonText(0, CStr(IDS_BACK));
        SetButtonText(1, CStr(IDS_START));
        SetButtonText(3, CStr(IDS_FINISH));
        ShowButton(0, 1);
        ShowButton(1, 1);
        ShowButton(2, 0);
        ShowButton(3, 1);
        EnableButton(1, GetList()->IsReady() ? 1 : 0);
        EnableButton(3, 1);
        return;
    }
    if (nIndex != CServiceTestProgress::INDEX_RUN)
        return;
    const CServiceTestAnalysisState* pRun = GetRunState();
    // No run state counts as a run in progress, because CreateState comes here before the new
    // state is current. Abort is then the only usable button; once the run is finished, it is the
    // other way round.
    if (pRun == nullptr || !pRun->IsFinished()) {
        SetButtonText(2, CStr(IDS_ABORT));
        ShowButton(2, 1);
        EnableButton(0, 0);
        EnableButton(1, 0);
        EnableButton(3, 0);
        EnableButton(2, 1);
        return;
    }
    EnableButton(0, 1);
    EnableButton(1, 1);
    EnableButton(3, 1);
    EnableButton(2, 0);
}

void CServiceTestWizard::OnEntry()
{
    m_nStatus = STATUS_ACTIVE;
    SetCurrentState(CreateState(CServiceTestProgress::INDEX_SELECT), CServiceTestProgress::INDEX_SELECT, 1);
    RestartTaskBegin();
    if (m_pConfig)
        m_pConfig->SetBusy();
    SaveProgress();
}

// Ends the restart task begun in OnEntry or after a resumed run. The index is changed before
// SaveProgress, so the file records that the wizard was left and not the page it was on. The busy
// mark is cleared last.
void CServiceTestWizard::OnExit()
{
    if (!m_bConstructing)
        RestartTaskEnd();
    CWizzardHandler::OnExit();
    if (m_pCurrentState != nullptr) {
        m_pCurrentState->OnExit();
        delete m_pCurrentState;
        m_pCurrentState = nullptr;
    }
    m_nCurrentIndex = CServiceTestProgress::INDEX_LEFT;
    GetList()->SetDefaults();
    SaveProgress();
    if (m_pConfig)
        m_pConfig->ClearBusy();
}

CZVFrameInterface* CServiceTestWizard::CreateStateView(CWizzardView* pHost)
{
    if (m_nCurrentIndex != CServiceTestProgress::INDEX_SELECT && m_nCurrentIndex != CServiceTestProgress::INDEX_RUN)
        return nullptr;
    CZVFrameInterface* pView = CWizzardStateMgr::CreateStateView(pHost);
    // Repeated although CreateState has set the buttons: now the state is in place, so a run that
    // is already finished gets the buttons of a finished run.
    SetButtonsForState(m_nCurrentIndex);
    SaveProgress();
    return pView;
}

// Continues a run that TakeUpRun put in place; without a current state it returns false and
// changes nothing. If the state refuses, the busy mark is cleared, the state deleted and the index
// set to 0.
bool CServiceTestWizard::Resume()
{
    if (m_pCurrentState == nullptr)
        return false;
    if (m_pCurrentState->Resume()) {
        if (m_pConfig)
            m_pConfig->SetBusy();
        m_nStatus = STATUS_ACTIVE;
        return true;
    }
    if (m_pConfig)
        m_pConfig->ClearBusy();
    delete m_pCurrentState;
    m_pCurrentState = nullptr;
    m_nCurrentIndex = 0;
    return false;
}

void CServiceTestWizard::OnButtonEvent1()
{
    // The selection is not left while its entry files cannot be closed; on the other pages the
    // event goes straight through.
    if (m_nCurrentIndex == CServiceTestProgress::INDEX_SELECT && !GetList()->CanCloseEntryFiles())
        return;
    OnEvent(1);
}

void CServiceTestWizard::OnButtonEvent3()
{
    // The list is reset and saved before the event, so the stored progress no longer holds the
    // chosen files when the wizard moves on.
    GetList()->SetDefaults();
    SaveProgress();
    OnEvent(3);
}

void CServiceTestWizard::SetHeaderView(CWizardHeader* pHeader)
{
    // Kept because CreateState hands it to every later run state; a run that already exists gets
    // it directly.
    m_pHeader = pHeader;
    if (CServiceTestAnalysisState* pRun = GetRunState())
        pRun->SetHeader(pHeader);
}

void CServiceTestWizard::EditReportDestination()
{
    CReportDestDlg dialog(nullptr, &GetReportDest(), true, false);
    (void)dialog.RunModal();   // a cancelled dialog puts the destination back
    SaveProgress();
}

// SetButtonsForState reads this value to enable Start whenever it sets up the selection page.
void CServiceTestWizard::SetListReady(bool bReady) { GetList()->SetReady(bReady); }
