/*
 * Runs a wizard that goes from a confirmation page to a monitored instrument script and then to a
 * finished state. The wizard holds the phase, the type supplies pages, texts and decisions, and
 * the operation sends the script and turns channel states into events for the wizard. Button 0
 * starts the run and button 3 cancels, aborts or closes, depending on the phase. The phase is kept
 * in a status file together with the type's data, so a run whose script is still active can be
 * resumed when the wizard is constructed again.
 */
#include "instrument/confmon/WizConfMon.h"

#include <istream>
#include <ostream>

#include "core/BinaryIO.h"
#include "core/DateTime.h"
#include "core/RestartCounter.h"
#include "instrument/ScrScriptBase.h"
#include "logs/InstConfigBase.h"
#include "logs/InstLog.h"
#include "platform/ui/Wnd.h"
#include "storage/BaseRequest.h"
#include "storage/Hub.h"
#include "ui/DialogFonts.h"
#include "ui/ZVFormView.h"
#include "ui/statemachine/WizzardView.h"
#include "instrument/confmon/WizConfMonDlg.h"

namespace {

CFileSpec StatusFile(const std::shared_ptr<CInstConfigBase>& pConfig)
{
    // Without a configuration the file spec is the default one.
    return pConfig ? pConfig->GetStatusFileSpec() : CFileSpec();
}

} // namespace

CWizConfMonUnit::~CWizConfMonUnit() = default;

// ---- the cancel question ------------------------------------------------------------------------

CCalibConfirmCancel::CCalibConfirmCancel(CWizzardState* pWizard, std::shared_ptr<NInstLog::CInstLogBase> pLog,
                                         CWnd* pParent, const CStr& logText, const CStr& text, const CStr& caption)
    : m_pParent(pParent),
      m_pWizard(pWizard),
      m_pLog(std::move(pLog)),
      m_LogText(logText),
      m_Text(text),
      m_Caption(caption.IsEmpty() ? CStr(IDS_DEFAULT_CAPTION) : caption)
{
}

CCalibConfirmCancel::~CCalibConfirmCancel()
{
    // Only a dialog that is still open needs its window destroyed, and this must happen before
    // m_pDlg frees the object.
    if (m_pDlg && m_bOpen && m_pDlg->GetSafeHwnd() != nullptr)
        m_pDlg->DestroyWindow();
}

// Asks without blocking, over two calls. The first opens the dialog and returns false; OK then
// sets m_fConfirmed and repeats the button event, and the next call returns true. Callers must
// therefore read false as "not yet", not as a refusal.
bool CCalibConfirmCancel::Query()
{
    if (m_fConfirmed != 0) {
        // The log entry is made when the confirmed answer is picked up, not when OK is pressed.
        if (m_pLog && !m_LogText.IsEmpty()) {
            CDateTime now;
            now.SetNow();
            InstLogWriteCalibration(*m_pLog, now, m_LogText, true);
        }
        return true;
    }
    // Pressing the button again while the question is open must not create a second dialog.
    if (m_bOpen)
        return false;
    // A dialog closed before is released only here, never while it runs.
    m_pDlg = std::make_unique<CCalibConfirmCancelDlg>(*this, m_pParent, m_Caption, m_Text);
    // If the window cannot be created m_bOpen stays false, and the next call tries again.
    m_bOpen = m_pDlg->CreateWithTemplate(m_pParent, IDD_CONFIRM_CANCEL);
    return false;
}

void CCalibConfirmCancel::OnDialogOK()
{
    // Both flags must be set before the event, because its handling can lead straight back into
    // Query.
    m_fConfirmed = 1;
    m_bOpen = false;
    if (m_pWizard != nullptr)
        m_pWizard->OnButtonEvent(3);
}

// Leaves m_fConfirmed alone, so the next Query asks anew.
void CCalibConfirmCancel::OnDialogCancel() { m_bOpen = false; }

// ---- operations ---------------------------------------------------------------------------------

CWizConfMonOp::~CWizConfMonOp() = default;

void CWizConfMonOp::OnScriptEvent(int nEvent)
{
    // The wizard's destructor clears this pointer, so events that come later are dropped.
    if (m_pWizard != nullptr)
        m_pWizard->OnOperationEvent(nEvent);
}

namespace NWizConfMon {

// Without a channel the operation counts as not running, so the wizard does not resume it.
bool CWizOpScriptCal::IsRunning() { return GetChannel() != nullptr && GetChannel()->GetScriptState() != 0; }

void CWizOpScriptCal::Start()
{
    // The script is built anew for each start; without a channel it is discarded unsent.
    CScrScriptBase script(CScrScriptBase::kOperationCapacity);
    BuildScript(script);
    if (GetChannel() != nullptr)
        GetChannel()->SendScript(script, kStepNumber);
}

void CWizOpScriptCal::Abort()
{
    if (GetChannel() != nullptr)
        GetChannel()->AbortScript();
}

void CWizOpScriptCal::Finish(bool)
{
    if (GetChannel() != nullptr)
        GetChannel()->FinishScript();
}

// Translates channel states into wizard events: 3 becomes 1 (completed), 4 becomes 2 (aborted) and
// 0 becomes 0 (script gone). Other states are ignored.
void CWizOpScriptCal::OnScriptState(int nState)
{
    switch (nState) {
    case 0:
        OnScriptEvent(0);
        break;
    case 3:
        OnScriptEvent(1);
        break;
    case 4:
        OnScriptEvent(2);
        break;
    default:
        break;
    }
}

} // namespace NWizConfMon

// ---- the type -----------------------------------------------------------------------------------

CWizConfMonType::CWizConfMonType(const SWizConfMonKind& kind) : m_Kind(kind) {}

CWizConfMonType::~CWizConfMonType() = default;

void CWizConfMonType::OnWizardBegin()
{
    if (m_Unit)
        m_Unit->OnWizardBegin();
}

void CWizConfMonType::OnWizardEnd()
{
    if (m_Unit)
        m_Unit->OnWizardEnd();
}

// By default the confirmation page may be left without a question, since no script has been
// started yet.
bool CWizConfMonType::ConfirmCancel(CWizConfMonWizard&, CWnd*) { return true; }

bool CWizConfMonType::ConfirmAbort(CWizConfMonWizard& wizard, CWnd* pParent)
{
    // An empty log text means that this type wants no question, and the abort goes ahead at once.
    const CStr logText = GetCancelLogText();
    if (logText.IsEmpty())
        return true;
    // The question object is kept between button events, because it holds the answer that the
    // second Query call returns.
    if (!m_pCancel)
        m_pCancel = std::make_unique<CCalibConfirmCancel>(&wizard, m_InstLog, pParent, logText, GetCancelText(),
                                                          GetCancelTitle());
    return m_pCancel->Query();
}

CZVFrameInterface* CWizConfMonType::CreateConfirmView(CWizzardView* pHost, CWizConfMonWizard&)
{
    if (pHost == nullptr || pHost->GetOwnerFrame() == nullptr)
        return nullptr;
    return new CZVFormView(pHost->GetOwnerFrame(), m_Kind.nConfirmTemplate);
}

int CWizConfMonType::GetFrameWidth()
{
    // Measured in characters of the dialog font, so the frame grows with the font.
    return kDefaultWidthChars * static_cast<int>(GetHeavyDialogFontMetrics().tmAveCharWidth);
}

int CWizConfMonType::GetFrameHeight()
{
    const TEXTMETRIC& tm = GetHeavyDialogFontMetrics();
    return kDefaultHeightLines * static_cast<int>(tm.tmHeight + tm.tmExternalLeading);
}

// ---- the wizard ---------------------------------------------------------------------------------

CWizConfMonWizard::CWizConfMonWizard(CWizConfMon* pController, std::shared_ptr<CWizConfMonType> pType,
                                     std::shared_ptr<CInstConfigBase> pConfig, CFileManager* pManager)
    : CWizzardHandler(),
      CCoordSubset(pManager, StatusFile(pConfig), Hub::ACCESS_WRITE, false),
      m_pController(pController),
      m_pConfig(std::move(pConfig)),
      m_pType(std::move(pType))
{
    // The defaults must be set before AttachToFile, so that stored values replace them and not the
    // reverse.
    m_pOperation = m_pType->CreateOperation();
    m_pOperation->SetWizard(this);
    SetDefaults();
    AttachToFile();

    // SetDefaults has just set PHASE_IDLE, so PHASE_RUNNING can only come from the status file. It
    // counts only if the script is still active.
    if (m_ePhase == PHASE_RUNNING && m_pOperation->IsRunning()) {
        CWizzardState::Resume();
        m_pType->OnWizardBegin();
        RestartTaskBegin();
        EnableButton(0, 0);
        // The operation is not attached yet; RefreshResumed does that and clears the flag.
        m_fResumed = 1;
    } else {
        // A confirmation page or a finished run is not brought back.
        m_ePhase = PHASE_IDLE;
    }
    // Written once the phase is decided, so that a phase that was not
    // resumed cannot come back at a later start. A status file that cannot
    // be written now is not written later.
    m_bStored = CCoordSubset::IsValid() && SaveToFile(CFileSpec()) != 0;
    ShowButton(1, 0);
    ShowButton(2, 0);
    SetButtonText(0, CStr(IDS_START));
    SetButtonText(3, CStr(IDS_CANCEL));
}

CWizConfMonWizard::~CWizConfMonWizard()
{
    if (m_pOperation) {
        // Detached first, then cut off from the wizard, so that the operation keeps no pointer to
        // a destroyed object.
        m_pOperation->Detach();
        m_pOperation->SetWizard(nullptr);
    }
}

WORD CWizConfMonWizard::GetCode() const { return static_cast<WORD>(m_pType->GetKind().nCode & 0xFFFF); }

int CWizConfMonWizard::RespondToRequest(const SEventSourceKey& key, CBaseRequest& request)
{
    // Request code 0 is agreed to here and does not reach the base class.
    if (request.GetCode() == 0)
        return CBaseZVI::ANSWER_AGREE;
    return CCoordSubset::RespondToRequest(key, request);
}

void CWizConfMonWizard::SetDefaults()
{
    m_pType->SetDefaults();
    m_ePhase = PHASE_IDLE;
}

DWORD CWizConfMonWizard::GetSize() const { return 1 + 4 + m_pType->GetSize(); }

WORD CWizConfMonWizard::ReadData(std::istream& is)
{
    // The phase goes into a local first, so a failed read of the type's data leaves m_ePhase
    // unchanged. The order, phase and then type data, must match WriteData.
    std::int32_t phase = 0;
    if (!NBinaryIO::ReadI32(is, phase))
        return 0;
    if (m_pType->Read(is) == 0)
        return 0;
    m_ePhase = phase;
    return 1;
}

WORD CWizConfMonWizard::WriteData(std::ostream& os)
{
    NBinaryIO::WriteI32(os, m_ePhase);
    if (m_pType->Write(os) == 0)
        return 0;
    // Stream errors persist, so this check also catches a failed write of the phase.
    return os.good() ? 1 : 0;
}

void CWizConfMonWizard::Save()
{
    if (!m_bStored)
        return;
    // After one failed write m_bStored stays false and later calls do nothing.
    if (SaveToFile(CFileSpec()) == 0)
        m_bStored = false;
    else
        Flush();
}

void CWizConfMonWizard::OnEntry()
{
    CWizzardStateMgr::OnEntry();
    SetButtonText(0, CStr(IDS_START));
    SetButtonText(3, CStr(IDS_CANCEL));
    // Start stays disabled until the type has finished its own preparation.
    EnableButton(0, 0);
    m_pType->OnWizardBegin();
    // Must precede UpdateView, because CreateStateView picks the page by phase.
    m_ePhase = PHASE_CONFIRM;
    EnableButton(0, 1);
    if (m_pWizardView)
        m_pWizardView->m_bRebuild = 1;
    UpdateView();
    Save();
}

void CWizConfMonWizard::OnButtonEvent0()
{
    if (m_ePhase != PHASE_CONFIRM)
        return;
    if (!m_pType->CanStart())
        return;
    // A type without an operation is done once its page is accepted; it never enters
    // PHASE_RUNNING.
    if (!m_pType->HasOperation()) {
        OnExit();
        return;
    }
    if (!m_pType->ConfirmStart())
        return;
    m_pOperation->Start();
    m_pOperation->Attach();
    // OnOperationEvent ignores events until this phase is set.
    m_ePhase = PHASE_RUNNING;
    RestartTaskBegin();
    EnableButton(0, 0);
    if (m_pWizardView)
        m_pWizardView->m_bRebuild = 1;
    UpdateView();
    // Saved last, so that the file holds PHASE_RUNNING and a restart can resume the run.
    Save();
}

// What the button does depends on the phase: leave the confirmation page, ask for an abort, or
// close a finished run.
void CWizConfMonWizard::OnButtonEvent3()
{
    switch (m_ePhase) {
    case PHASE_CONFIRM:
        if (m_pType->ConfirmCancel(*this, GetParentWindow())) {
            m_pType->OnCancelled();
            OnExit();
        }
        break;
    case PHASE_RUNNING:
        // The wizard stays until the unit reports that the script is gone.
        if (m_pType->ConfirmAbort(*this, GetParentWindow()))
            m_pOperation->Abort();
        break;
    case PHASE_FINISHED:
        m_pOperation->Detach();
        OnExit();
        break;
    default:
        break;
    }
}

// A run ends in two steps. Event 1 or 2 tells the type the outcome and has the operation finish
// the script, while the phase stays PHASE_RUNNING; only event 0 then leaves that phase.
void CWizConfMonWizard::OnOperationEvent(int nEvent)
{
    if (m_ePhase != PHASE_RUNNING)
        return;
    switch (nEvent) {
    case 1:
        m_pType->OnScriptCompleted();
        m_pOperation->Finish(true);
        break;
    case 2:
        m_pType->OnScriptAborted();
        m_pOperation->Finish(false);
        break;
    case 0:
        // An abort question still open has lost its purpose once the script is gone.
        m_pType->DeleteCancelQuestion();
        if (m_pType->CloseWhenFinished()) {
            m_pOperation->Detach();
            OnExit();
        } else {
            m_pType->OnFinished();
            SetButtonText(3, CStr(IDS_CLOSE));
            // This branch does not save. If the file still says PHASE_RUNNING at the next start,
            // the IsRunning test in the constructor decides.
            m_ePhase = PHASE_FINISHED;
            if (m_pWizardView)
                m_pWizardView->m_bRebuild = 1;
            UpdateView();
        }
        break;
    default:
        break;
    }
}

void CWizConfMonWizard::OnExit()
{
    m_pType->DeleteCancelQuestion();
    m_pType->OnWizardEnd();
    m_pType->OnClosed();
    // Balances RestartTaskBegin, which was called only for a run that started or resumed. The test
    // needs the old phase, so it comes before the reset.
    if (m_ePhase == PHASE_RUNNING || m_ePhase == PHASE_FINISHED)
        RestartTaskEnd();
    // Reset before Save, so that a closed wizard is not resumed later.
    m_ePhase = PHASE_IDLE;
    CWizzardHandler::OnExit();
    Save();
}

void CWizConfMonWizard::RefreshResumed()
{
    UpdateView();
    Save();
    m_fResumed = 0;
    // Attached last, after the page has been built for the resumed run.
    m_pOperation->Attach();
}

CZVFrameInterface* CWizConfMonWizard::CreateStateView(CWizzardView* pHost)
{
    // Only the confirmation and the running phase have a page of their own.
    switch (m_ePhase) {
    case PHASE_CONFIRM:
        return m_pType->CreateConfirmView(pHost, *this);
    case PHASE_RUNNING:
        return m_pType->CreateMonitorView(pHost, *this);
    default:
        return nullptr;
    }
}

CWnd* CWizConfMonWizard::GetParentWindow()
{
    CZVFrameInterface* pView = GetStateWindow();
    return pView != nullptr ? pView->GetViewWindow() : nullptr;
}

// This helper and the three after it let code that holds only a wizard pointer change buttons 0
// and 3; a null pointer is ignored.
void WizConfMonSetButton0Text(CWizConfMonWizard* pWizard, const CStr& text)
{
    if (pWizard != nullptr)
        pWizard->SetButtonText(0, text);
}

void WizConfMonSetButton3Text(CWizConfMonWizard* pWizard, const CStr& text)
{
    if (pWizard != nullptr)
        pWizard->SetButtonText(3, text);
}

void WizConfMonEnableButton0(CWizConfMonWizard* pWizard, bool bEnable)
{
    if (pWizard != nullptr)
        pWizard->EnableButton(0, bEnable ? 1 : 0);
}

void WizConfMonEnableButton3(CWizConfMonWizard* pWizard, bool bEnable)
{
    if (pWizard != nullptr)
        pWizard->EnableButton(3, bEnable ? 1 : 0);
}
