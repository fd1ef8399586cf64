#pragma once
// The scheduled diagnostics of a unit: the wizard of its mode-3 service-test
// window, which runs a queue of test files (copies of a due schedule entry's
// files, handed over by the unit's scheduler) one after the other.
//
//   state             event 1      event 2          event 3
//   0 idle            skip-or-run
//   1 skip-or-run     run          skip-or-run      close
//   2 run                                           close
//
// (the service-test wizard's rows come first; these are added behind them).
//
// Each skip-or-run state (CSchedDiagState) takes the first queued file: a
// test whose option flag is clear runs; one whose flag is set is skipped
// when the prompt flag is clear, and otherwise asked for with
// CSchedSkipOrRunDlg (2228, string 5291): OK runs it, Cancel skips it, and
// the prompt minutes passing without an answer skip it. A finished run calls
// the wizard's entry action, which goes on with the next file; an empty
// queue or the run list's stop mark (set by the run header's abort prompt)
// closes the window.
//
// The unit is marked busy from the first entry to the exit. Unlike the other
// service-test windows the sequence registers no restart, never saves its
// progress and is never taken up again after a restart.
//
// User-interface thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/FileSpec.h"
#include "core/Str.h"
#include "core/TimeOneShot.h"
#include "servicetest/editors/ServiceTestWizard.h"
#include "ui/ZVFormDialog.h"

class CInstConfigBase;
class CSchedDiagState;
class CServiceTestSamplesData;

// The question of a test that asks for confirmation (template 2228): the
// message in 1007, titled with the program's name.
class CSchedSkipOrRunDlg : public CZVFormDialog {
public:
    static constexpr UINT kTemplateId = 2228;
    static constexpr UINT kTextId = 1007;

    CSchedSkipOrRunDlg(const CStr& strMessage, CSchedDiagState* pState);
    // Cancels the state's timer.
    ~CSchedSkipOrRunDlg() override;

    const CStr& GetMessageText() const { return m_strMessage; }
    CSchedDiagState* GetState() const { return m_pState; }

private:
    CStr m_strMessage;
    CSchedDiagState* m_pState;
};

class CSchedDiagState : public CWizzardState, public CTimeOneShotEvH {
public:
    // %1% the test file's full path and a line feed.
    static constexpr UINT IDS_QUESTION = 5291;

    CSchedDiagState(CWizzardStateMgr* pOwner, std::shared_ptr<CInstConfigBase> pConfig,
                    std::shared_ptr<CServiceTestSamplesData> pList, std::vector<CFileSpec>* pQueue, BYTE bPrompt,
                    std::uint32_t nPromptMinutes);
    ~CSchedDiagState() override;

    // One skip-or-run decision for the first queued file (see above).
    void OnEntry() override;
    // Closes the window.
    void OnButtonEvent2() override;
    // The prompt minutes have passed: the question ends with Cancel.
    void OnTimeOut() override;

    void CancelTimer() { m_Timer.Cancel(); }
    const CTimeOneShot& GetTimer() const { return m_Timer; }
    CSchedSkipOrRunDlg* GetQuestion() const { return m_pQuestion; }
    BYTE GetPromptFlag() const { return m_bPrompt; }
    std::uint32_t GetPromptMinutes() const { return m_nPromptMinutes; }

private:
    void Raise(int nEvent);
    bool AsksForConfirmation(const CFileSpec& file) const;

    std::shared_ptr<CInstConfigBase> m_pConfig;
    CTimeOneShot m_Timer;
    CSchedSkipOrRunDlg* m_pQuestion = nullptr;
    std::shared_ptr<CServiceTestSamplesData> m_pList;
    std::vector<CFileSpec>* m_pQueue;
    BYTE m_bPrompt;
    std::uint32_t m_nPromptMinutes;
};

class CSchedDiagWizard : public CServiceTestWizard {
public:
    enum : int { INDEX_SKIP_OR_RUN = 1, INDEX_RUN = 2 };

    // A mode-3 service-test wizard, idle whatever its stored record says.
    CSchedDiagWizard(CScrCommTransport* pChannel, std::shared_ptr<CInstConfigBase> pConfig, CFileManager* pManager);
    ~CSchedDiagWizard() override;

    // Only without a state: the list's defaults, event 3, then the exit.
    void OnButtonEvent2() override;
    void OnButtonEvent3() override;
    // Starts (or goes on with) the sequence: the window closes when the
    // stop mark is set; otherwise the finished state is left, the unit is
    // marked busy and a skip-or-run state takes the next file.
    void OnEntry() override;
    // Leaves the state, closes the window, gives the list its defaults and
    // clears the unit's busy mark.
    void OnExit() override;
    // A view only for the run state; the buttons as CreateState sets them.
    CZVFrameInterface* CreateStateView(CWizzardView* pHost) override;
    bool Resume() override { return false; }
    void SaveProgress() override {}
    // 1 skip-or-run, 2 the run (mode 3); buttons 0, 1 and 3 hidden, 2 shown.
    CWizzardState* CreateState(int nIndex) override;

    // ---- for the unit's scheduler --------------------------------------------------------
    void SetRunQueue(const std::vector<CFileSpec>& files) { m_RunQueue = files; }
    void SetPromptFlag(WORD bFlag) { m_bPromptFlag = bFlag; }
    void SetPromptMinutes(WORD nMinutes) { m_nPromptMinutes = nMinutes; }

    const std::vector<CFileSpec>& GetRunQueue() const { return m_RunQueue; }
    WORD GetPromptFlag() const { return m_bPromptFlag; }
    WORD GetPromptMinutes() const { return m_nPromptMinutes; }

private:
    void SetSequenceButtons();

    std::vector<CFileSpec> m_RunQueue;
    WORD m_nPromptMinutes = 0;
    WORD m_bPromptFlag = 0;
};
