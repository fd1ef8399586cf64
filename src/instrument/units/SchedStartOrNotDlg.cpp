/*
 * Shows one due schedule entry to the operator and turns it into a run queue. The constructor
 * builds the message and OnInitDialog arms the timer; OK or the timeout then leads into
 * StartScheduledTests, while Cancel goes back to the unit. StartScheduledTests cancels the timer
 * itself, so a start by OK leaves no timeout pending. The object frees itself in PostNcDestroy or
 * Abandon, so it must live on the heap and be left alone once its window is destroyed.
 */
#include "instrument/units/SchedStartOrNotDlg.h"

#include "instrument/units/InstrumentSystemBase.h"
#include "instrument/units/ScriptSampleCommands.h"
#include "instrument/units/TimeSpan.h"
#include "core/Format.h"
#include "diagnostics/ScrScheduleDiagnosticData.h"
#include "logs/InstConfigBase.h"
#include "platform/ui/App.h"
#include "servicetest/ScrSample.h"
#include "servicetest/editors/SchedDiagWizard.h"
#include "servicetest/editors/ServiceTestController.h"
#include "storage/FileManager.h"
#include "ui/ZVTextEditField.h"

CSchedStartOrNotDlg::CSchedStartOrNotDlg(CSchedDiagWizard* pWizard, CServiceTestController* pController,
                                         CScrScheduleDiagnosticData* pSchedule, CInstrumentSystemBase* pUnit,
                                         int nEntry)
    : CZVFormDialog(kTemplateId, nullptr, CStr())
    , m_pWizard(pWizard)
    , m_pController(pController)
    , m_pSchedule(pSchedule)
    , m_pUnit(pUnit)
    , m_nEntry(nEntry)
{
    // The message must exist before AddField, because the text field is bound to the address of
    // m_strMessage.
    m_strMessage = BuildMessage();
    if (CWinApp* pApp = AfxGetApp())
        SetTitle(CStr(std::u16string_view(pApp->m_pszAppName)));
    AddField(new CZVTextEditField(kTextId, &m_strMessage, 0, 0, 0, 0));
    m_StartTimer.SetHandler(this);
}

CSchedStartOrNotDlg::~CSchedStartOrNotDlg()
{
    // A one-time entry runs once: it is reset once its run is decided.
    if (m_pSchedule && m_nEntry == eOnce && m_pSchedule->IsStarted(m_nEntry)) {
        m_pSchedule->ResetOnceEntry();
        (void)m_pSchedule->Save();   // a failed write was told by the file
    }
    m_StartTimer.Cancel();
    // After Abandon m_pUnit is null, so the unit is not called back for a dialog it has closed
    // itself.
    if (m_pUnit)
        m_pUnit->OnScheduleDialogGone(this);
}

CStr CSchedStartOrNotDlg::BuildMessage() const
{
    std::u16string lines;
    if (m_pSchedule) {
        CFileManager* pManager = GetFileManager();
        // Each file gives one line: its path, a colon and the manager's attribute text. Without a
        // file manager nothing follows the colon.
        for (const CFileSpec& file : m_pSchedule->GetEntry(m_nEntry).m_files) {
            lines += file.GetPath().ToU16String();
            lines += u" : ";
            if (pManager)
                lines += pManager->GetAttributeText(file, 4).ToU16String();
            lines += u"\r\n";
        }
    }
    return CStr(MakeFormatFromId(IDS_MESSAGE) % CStr(static_cast<UINT>(IDS_ENTRY_NAME + m_nEntry)) % CStr(lines)
                % m_nWaitMinutes);
}

BOOL CSchedStartOrNotDlg::OnInitDialog()
{
    m_StartTimer.Start(MinutesToMilliseconds(static_cast<std::uint32_t>(m_nWaitMinutes)));
    return CZVFormDialog::OnInitDialog();
}

bool CSchedStartOrNotDlg::OnOKProcessing()
{
    ShowWindow(SW_HIDE);
    StartScheduledTests();
    return true;
}

bool CSchedStartOrNotDlg::OnCancelProcessing()
{
    m_StartTimer.Cancel();
    if (m_pUnit)
        m_pUnit->CheckDiagnosticSchedule();
    return true;
}

void CSchedStartOrNotDlg::OnTimeOut()
{
    StartScheduledTests();
    // The timeout does not pass through OnOKProcessing, so the window is destroyed here. That must
    // come last, as PostNcDestroy deletes the object.
    if (::IsWindow(GetSafeHwnd())) {
        DetachFields();
        DestroyWindow();
    }
}

void CSchedStartOrNotDlg::PostNcDestroy()
{
    CZVFormDialog::PostNcDestroy();
    delete this;
}

void CSchedStartOrNotDlg::StartScheduledTests()
{
    m_StartTimer.Cancel();
    m_NewFiles.clear();
    m_nCounter = 0;
    if (!m_pSchedule || !m_pUnit)
        return;
    const auto pConfig = m_pUnit->GetConfig();
    const int nKind = pConfig && pConfig->GetKindFlag() ? 1 : 0;
    const CStr strUnit = pConfig ? pConfig->GetNameText() : CStr();
    const SSchedDiagEntry& entry = m_pSchedule->GetEntry(m_nEntry);
    // The new tests go to the user-diagnostics script folder, where the
    // user diagnostics put theirs (beside the test file without the
    // program's file subsystem).
    const CFileSpec diagnostics = UserDiagnosticsFolder();
    for (const CFileSpec& file : entry.m_files) {
        const CFileSpec& folder = diagnostics.IsEmpty() ? file : diagnostics;
        const CFileSpec newFile = MakeSampleFileName(folder, m_nCounter, strUnit);
        // A file that gets no free name or cannot be copied is left out and the rest go on. If
        // none succeeds, the wizard still receives an empty queue and the controller's window
        // opens.
        if (!newFile.IsEmpty() && SaveScriptSampleAs(nKind, file, newFile))
            m_NewFiles.push_back(newFile);
    }
    if (m_pWizard) {
        m_pWizard->SetRunQueue(m_NewFiles);
        // The entry's own prompt option, set or clear: an earlier entry's
        // option must not carry over into this run.
        m_pWizard->SetPromptFlag(m_pSchedule->IsPromptSet(m_nEntry) ? 1 : 0);
        m_pWizard->SetPromptMinutes(m_pSchedule->IsPromptSet(m_nEntry) ? entry.m_nPromptMinutes : 0);
    }
    if (m_pController)
        m_pController->OpenOrRestore();
}

void CSchedStartOrNotDlg::Abandon()
{
    m_StartTimer.Cancel();
    // The links are cleared before the window goes, so that the destructor does not call back into
    // the unit. m_pSchedule stays set, because the destructor may still reset and save the
    // one-time entry; the schedule must outlive this call.
    m_pUnit = nullptr;
    m_pController = nullptr;
    m_pWizard = nullptr;
    if (::IsWindow(GetSafeHwnd())) {
        DetachFields();
        DestroyWindow();
    } else {
        // Without a window no PostNcDestroy will come, so the object is deleted here.
        delete this;
    }
}
