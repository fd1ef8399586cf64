/*
 * Works through a queue of diagnostic test files, running or skipping each. CSchedDiagState takes
 * the front file and raises an event: 1 runs it, 2 skips to the next, 3 ends the sequence. The
 * wizard's transition table turns these into state changes, and a finished run leads back to idle,
 * from where OnEntry starts the next round. The queue belongs to the wizard and outlives the
 * single states, each of which works on it through a pointer.
 */
#include "servicetest/editors/SchedDiagWizard.h"

#include "core/Format.h"
#include "core/OptionKeys.h"
#include "logs/InstConfigBase.h"
#include "platform/ui/App.h"
#include "servicetest/ScrSample.h"
#include "servicetest/ScrSampleInfo.h"
#include "servicetest/ServiceTestProgress.h"
#include "servicetest/ServiceTestSamplesData.h"
#include "servicetest/editors/ServiceTestAnalysisState.h"
#include "storage/FileManager.h"
#include "storage/Hub.h"
#include "ui/ZVTextEditField.h"

namespace {

// Both the base wizard and the run state are given this mode, so the two agree.
constexpr int kScheduledMode = 3;

} // namespace

// ---- the question ---------------------------------------------------------------------------------

CSchedSkipOrRunDlg::CSchedSkipOrRunDlg(const CStr& strMessage, CSchedDiagState* pState)
    : CZVFormDialog(kTemplateId, nullptr, CStr()), m_strMessage(strMessage), m_pState(pState)
{
    if (CWinApp* pApp = AfxGetApp())
        SetTitle(CStr(std::u16string_view(pApp->m_pszAppName)));
    AddField(new CZVTextEditField(kTextId, &m_strMessage, 0, 0, 0, 0));
}

CSchedSkipOrRunDlg::~CSchedSkipOrRunDlg()
{
    // Stops the countdown however the question ends. The state must outlive the dialog, which
    // holds because OnEntry keeps the dialog on its stack.
    if (m_pState != nullptr)
        m_pState->CancelTimer();
}

// ---- one skip-or-run decision ------------------------------------------------------------------------

CSchedDiagState::CSchedDiagState(CWizzardStateMgr* pOwner, std::shared_ptr<CInstConfigBase> pConfig,
                                 std::shared_ptr<CServiceTestSamplesData> pList, std::vector<CFileSpec>* pQueue,
                                 BYTE bPrompt, std::uint32_t nPromptMinutes)
    : CWizzardState(pOwner),
      m_pConfig(std::move(pConfig)),
      m_pList(std::move(pList)),
      m_pQueue(pQueue),
      m_bPrompt(bPrompt),
      m_nPromptMinutes(nPromptMinutes)
{
    m_Timer.SetHandler(this);
}

CSchedDiagState::~CSchedDiagState()
{
    // The timer is stopped and its handler removed so that it cannot call into a deleted state.
    m_Timer.Cancel();
    m_Timer.SetHandler(nullptr);
}

void CSchedDiagState::Raise(int nEvent)
{
    // The transition may delete this state: nothing of it is touched after.
    if (m_pOwner != nullptr)
        m_pOwner->OnEvent(nEvent);
}

bool CSchedDiagState::AsksForConfirmation(const CFileSpec& file) const
{
    // The wizard's own file manager is preferred; the global one serves only when the owner is not
    // a CCoordSubset.
    const auto* pWizard = dynamic_cast<const CCoordSubset*>(m_pOwner);
    CFileManager* pManager = pWizard != nullptr ? pWizard->GetManager() : GetFileManager();
    // A copy that cannot be opened reads as a test that runs at once; the
    // run then finds no test file and ends the sequence.
    CScrSample test(NServiceTestWizard::KindOf(m_pConfig), pManager, file, CSampleBase::MODE_READ, false);
    return test.IsValid() && test.GetScrSampleInfo() != nullptr && test.GetScrSampleInfo()->IsOptionSet();
}

// Handles one file per entry. With three files queued and the first two skipped, event 2 enters
// this state twice more and the third file runs with the queue empty. Every Raise is followed by a
// return or the end of the method, since the state may be gone by then.
void CSchedDiagState::OnEntry()
{
    m_nStatus = STATUS_ACTIVE;
    if (auto* pOwner = dynamic_cast<CServiceTestRunOwner*>(m_pOwner))
        pOwner->SaveProgress();
    if (m_pList)
        m_pList->ReleaseEntry(0);
    if (m_pQueue == nullptr || m_pQueue->empty() || !m_pList || m_pList->IsStopMarked()) {
        Raise(3);
        return;
    }
    // A copy, not a reference: the front element is erased below while the path is still needed
    // for the question.
    const CFileSpec file = m_pQueue->front();
    // The flag is read through a separate read-only sample, which is closed again before LoadEntry
    // opens the same file.
    const bool bAsks = AsksForConfirmation(file);
    m_pList->LoadEntry(0, file, IsOptionKeyOn(kOptionKeySecuredMode) ? Hub::ACCESS_EDIT_SHARED : Hub::ACCESS_WRITE,
                       true);
    // The file leaves the queue before any event is raised; otherwise a skip would find it at the
    // front again and never get past it.
    m_pQueue->erase(m_pQueue->begin());
    if (bAsks) {
        // With prompting off nobody can confirm, so a test that asks is skipped, not run.
        if (m_bPrompt == 0) {
            Raise(2);
            return;
        }
        // Minutes become milliseconds: 5 gives 300000. The product is 32 bits wide, so values up
        // to 71582 minutes fit.
        m_Timer.Start(static_cast<DWORD>(m_nPromptMinutes) * 60000u);
        CStr strPath = file.GetPath();
        strPath += u"\n";
        INT_PTR nAnswer = IDCANCEL;
        {
            // The question goes before any transition can delete this state.
            CSchedSkipOrRunDlg question(FormatToStr(MakeFormatFromId(IDS_QUESTION) % strPath), this);
            // Set only while the dialog is up, so that OnTimeOut can reach it and holds no pointer
            // to a dialog that is gone.
            m_pQuestion = &question;
            nAnswer = question.DoModal();
            m_pQuestion = nullptr;
        }
        m_Timer.Cancel();
        // Only OK runs a test that asks: Cancel, the time running out and a
        // question that could not be shown skip it.
        if (nAnswer != IDOK) {
            Raise(2);
            return;
        }
    }
    m_nStatus = STATUS_ACTIVE;
    Raise(1);
}

void CSchedDiagState::OnButtonEvent2()
{
    Raise(3);
}

void CSchedDiagState::OnTimeOut()
{
    // Ending the dialog with IDCANCEL makes DoModal return in OnEntry, which then skips the test
    // as if the operator had cancelled.
    m_Timer.Cancel();
    if (m_pQuestion != nullptr && ::IsWindow(m_pQuestion->GetSafeHwnd()))
        m_pQuestion->EndDialog(IDCANCEL);
}

// ---- the wizard ------------------------------------------------------------------------------------------

CSchedDiagWizard::CSchedDiagWizard(CScrCommTransport* pChannel, std::shared_ptr<CInstConfigBase> pConfig,
                                   CFileManager* pManager)
    : CServiceTestWizard(pChannel, std::move(pConfig), kScheduledMode, pManager)
{
    // Idle, whatever the stored record says: the service-test wizard takes
    // up no run of this mode.
    m_nCurrentIndex = 0;
    // Each row reads: from state, event, to state. Event 2 leads from the skip-or-run state to
    // itself, which fetches the next file; event 3 leads from either working state to idle (0).
    AddTransition(0, 1, INDEX_SKIP_OR_RUN);
    AddTransition(INDEX_SKIP_OR_RUN, 1, INDEX_RUN);
    AddTransition(INDEX_SKIP_OR_RUN, 2, INDEX_SKIP_OR_RUN);
    AddTransition(INDEX_SKIP_OR_RUN, 3, 0);
    AddTransition(INDEX_RUN, 3, 0);
}

CSchedDiagWizard::~CSchedDiagWizard() = default;

void CSchedDiagWizard::SetSequenceButtons()
{
    // Only button 2 stays visible. CreateState and CreateStateView both call this last, so it
    // overrides what making the state or view did to these buttons.
    ShowButton(0, 0);
    ShowButton(1, 0);
    ShowButton(3, 0);
    EnableButton(0, 0);
    EnableButton(1, 0);
    EnableButton(3, 0);
    ShowButton(2, 1);
}

CWizzardState* CSchedDiagWizard::CreateState(int nIndex)
{
    CWizzardState* pState = nullptr;
    // The state gets the address of m_RunQueue, so the files it removes are also gone for the
    // states made after it.
    if (nIndex == INDEX_SKIP_OR_RUN)
        pState = new CSchedDiagState(this, GetConfig(), GetList(), &m_RunQueue, static_cast<BYTE>(m_bPromptFlag),
                                     m_nPromptMinutes);
    else if (nIndex == INDEX_RUN)
        pState = new CServiceTestAnalysisState(this, GetHeaderView(), GetList(), GetReportDest(), GetChannel(),
                                               GetConfig(), kScheduledMode);
    else
        return nullptr;
    SetSequenceButtons();
    return pState;
}

CZVFrameInterface* CSchedDiagWizard::CreateStateView(CWizzardView* pHost)
{
    CZVFrameInterface* pView = nullptr;
    // Only the run has a view in the window; the skip-or-run state asks through its own dialog and
    // gets null here.
    if (m_nCurrentIndex == INDEX_RUN)
        pView = CWizzardStateMgr::CreateStateView(pHost);
    SetSequenceButtons();
    return pView;
}

void CSchedDiagWizard::OnEntry()
{
    if (GetList()->IsStopMarked()) {
        OnExit();
        return;
    }
    m_nStatus = STATUS_ACTIVE;
    // The finished run (if any) is left; the wizard is idle for a moment.
    SetCurrentState(nullptr, 0, 1);
    GetList()->SetDefaults();
    // Marked busy before the event, because the state it enters may hold the call with its
    // question. OnExit clears the mark.
    if (GetConfig())
        GetConfig()->SetBusy();
    // Event 1 starts a round only from idle: the run state has no row for it, which is why the
    // index is set to 0 above.
    OnEvent(1);
}

void CSchedDiagWizard::OnExit()
{
    // Leaves the state (index -1) and asks the window to close.
    CWizzardHandler::OnExit();
    GetList()->SetDefaults();
    if (GetConfig())
        GetConfig()->ClearBusy();
}

void CSchedDiagWizard::OnButtonEvent2()
{
    // Event 3 takes either working state to idle before OnExit closes the wizard and clears the
    // busy mark.
    GetList()->SetDefaults();
    OnEvent(3);
    OnExit();
}

void CSchedDiagWizard::OnButtonEvent3()
{
    GetList()->SetDefaults();
    OnEvent(3);
    OnExit();
}
