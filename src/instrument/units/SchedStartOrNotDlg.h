#pragma once
// CSchedStartOrNotDlg: the modeless dialog that opens when an entry of a
// unit's diagnostics schedule falls due. It lists the entry's test files and
// gives the operator one minute to refuse: OK starts the tests at once,
// Cancel skips this run (the entry stays marked as run inside its window),
// and when the minute passes without an answer the tests start as on OK.
// Starting copies each test file into a new script sample of the unit and
// hands the list to the unit's scheduled-diagnostics wizard, whose window
// then opens.
//
// The dialog deletes itself once its window is gone. The wizard, controller,
// schedule and unit are the unit's: the unit tracks its open dialog and,
// when it goes first, closes the dialog (Abandon) before any of them goes.
// Its end resets a one-time entry (entry 3) that ran and saves the schedule.
#include <cstdint>
#include <vector>

#include "core/FileSpec.h"
#include "core/Str.h"
#include "core/TimeOneShot.h"
#include "ui/ZVFormDialog.h"

class CInstrumentSystemBase;
class CSchedDiagWizard;
class CScrScheduleDiagnosticData;
class CServiceTestController;
class CZVTextEditField;

class CSchedStartOrNotDlg : public CZVFormDialog, public CTimeOneShotEvH {
public:
    static constexpr UINT kTemplateId = 2228;
    static constexpr UINT kTextId = 1007;
    // %1% entry name, %2% the file lines, %3% minutes.
    static constexpr UINT IDS_MESSAGE = 5290;
    // The names of entries 0 to 3.
    static constexpr UINT IDS_ENTRY_NAME = 5280;

    CSchedStartOrNotDlg(CSchedDiagWizard* pWizard, CServiceTestController* pController,
                        CScrScheduleDiagnosticData* pSchedule, CInstrumentSystemBase* pUnit, int nEntry);
    ~CSchedStartOrNotDlg() override;

    // Starts the one-minute timer.
    BOOL OnInitDialog() override;
    // OK: hides the window and starts the tests.
    bool OnOKProcessing() override;
    // Cancel: the unit checks its schedule again.
    bool OnCancelProcessing() override;
    // The minute passed: the tests start and the window goes.
    void OnTimeOut() override;
    void PostNcDestroy() override;

    // Copies the entry's test files into new script samples (consecutive
    // counters, in the entry's order), hands them to the wizard with the
    // entry's prompt option and minutes and opens the controller's window.
    void StartScheduledTests();
    // The unit goes: the window goes without starting anything; the dialog
    // deletes itself (also when it has no window).
    void Abandon();

    const CStr& GetMessageText() const { return m_strMessage; }
    const std::vector<CFileSpec>& GetNewFiles() const { return m_NewFiles; }
    const CTimeOneShot& GetStartTimer() const { return m_StartTimer; }
    int GetEntry() const { return m_nEntry; }

private:
    CStr BuildMessage() const;

    CStr m_strMessage;
    CSchedDiagWizard* m_pWizard;
    CServiceTestController* m_pController;
    CScrScheduleDiagnosticData* m_pSchedule;
    CInstrumentSystemBase* m_pUnit;
    int m_nEntry;
    CTimeOneShot m_StartTimer;
    int m_nWaitMinutes = 1;
    std::vector<CFileSpec> m_NewFiles;
    std::uint16_t m_nCounter = 0;
};
