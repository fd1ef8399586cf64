#pragma once
// CServiceTestAnalysisState: the run state (state 2) of a service-test
// window. It runs the step script of entry 0 of the run list on the unit
// through the script monitor it derives from: the script is checked,
// compiled and sent; every recorded-data packet goes into the test file,
// which is saved after each; the run header's commands pause, continue, stop
// and abort it; at the end the file is stored with status 1 and, by the
// controller mode, its reports go out.
//
// Modes: 0 service test, 2 user diagnostic, 3 scheduled diagnostic.
//   finish, modes 0 and 2: buttons 0, 1, 3 on (button 1 reads 4361), 2 off;
//     status 1, run status 5; the reports to the destination when its report
//     flag is set; always the ECD file beside the test; mode 2 also the
//     native "REP" file.
//   finish, mode 3: status 1, run status 5, no reports; the owner's entry
//     action starts the next queued test.
//
// Header buttons (EnableHeaderButtons (a, b, c): 500 stop by a, 501 pause by
// b, 502 continue by c): (1, 1, 1) when the header is attached, (1, 1, 0)
// when recording starts and after continue, (0, 0, 1) after pause, (0, 0, 0)
// on abort.
//
// The script is checked before it is sent (no steps, too large, more than
// 128 record sets): a refused script is not sent; in modes 0 and 2 the
// message is shown and the window goes back to the file selection, in mode 3
// the unit's event log records it and the sequence goes on with its next
// test.
//
// User-interface thread only.
#include <functional>
#include <memory>

#include "core/Str.h"
#include "scripts/editors/ScrRunPrompts.h"
#include "ui/statemachine/AnalysisStateInterface.h"

class CInstConfigBase;
class CReportDest;
class CScrCommTransport;
class CScrLogMonitor;
class CScrSample;
class CServiceTestAnalysisStateView;
class CServiceTestSamplesData;
class CWizardHeader;

// What the run state asks of the wizard that owns it.
class CServiceTestRunOwner {
public:
    virtual ~CServiceTestRunOwner();
    virtual void SaveProgress() = 0;
};

class CServiceTestAnalysisState : public CScrAnlMon, public CAnalysisStateInterface {
public:
    enum : UINT { IDS_FINISH_CAPTION = 4361, IDS_RUN_DESCRIPTION = 4561, IDS_ABORT_PROMPT = 4518 };
    enum : int { EVENT_RUN_AGAIN = 0, EVENT_BACK = 1, EVENT_ABORTED = 2, EVENT_CLOSE = 3 };
    enum : WORD { RUN_STARTED = 0, RUN_RUNNING = 1, RUN_PAUSED = 2, RUN_FINISHED = 5 };
    enum : WORD { FILE_DONE = 1, FILE_RUNNING = 2, FILE_EMPTY = 8 };
    static constexpr int kTitleLength = 35;

    CServiceTestAnalysisState(CWizzardStateMgr* pOwner, CWizardHeader* pHeader,
                              std::shared_ptr<CServiceTestSamplesData> pList, CReportDest& dest,
                              CScrCommTransport* pChannel, std::shared_ptr<CInstConfigBase> pConfig, int nMode);
    ~CServiceTestAnalysisState() override;

    // ---- the wizard state ----------------------------------------------------------------
    void OnButtonEvent0() override;   // run again
    void OnButtonEvent1() override;   // back to the file selection
    void OnButtonEvent2() override;   // abort
    void OnButtonEvent3() override;   // close
    void OnEntry() override;
    void OnExit() override;
    bool Resume() override;

    // ---- the header's commands -------------------------------------------------------------
    void AbortRun() override;
    void PauseRun() override;
    void ContinueRun() override;
    void StopRun() override;

    // ---- the monitor's questions ---------------------------------------------------------
    CStr GetPromptTitle() override { return GetInstrumentTitle(); }
    CStr GetWaitPromptText(BYTE nKind, WORD nPrompt) override { return GetOperatorMessage(nKind, nPrompt); }
    CStr GetValuePromptText(WORD nStep, WORD nChannel) override;
    CScrWaitPromptData* CreateValuePrompt(WORD nStep, WORD nChannel, const CStr& title) override;
    bool HasRunFile() const override;
    int GetEntryState() const override;
    void SetEntryState(int nState) override;
    bool CompileScript(CScrScriptBase& script) override;
    WORD GetStepCount() override;
    void OnFlushStart() override;    // recording ends
    void OnRunStart() override;      // recording starts
    void OnRunLogStart() override;   // the run's description
    void StoreRecords(const BYTE* pReply, DWORD nLength, WORD nStored) override;
    // The instrument's log lines go into the test file's sample log while
    // the run's log part runs.
    void OnLogComplete() override;
    void OnLogStart() override;
    // The unit's conditions of now into the test file's recorded data, so
    // that the reports' show-if items follow them.
    void InsertConditionValues() override;
    void OnRunComplete() override { OnFinished(); }
    void SaveRunFile() override;

    // ---- own ----------------------------------------------------------------------------
    CStr GetInstrumentTitle() const;
    CStr GetOperatorMessage(BYTE nKind, WORD nNumber) const;
    virtual void OnFinished();
    void SetHeader(CWizardHeader* pHeader);
    // The unit's link was made anew: the run follows the new script channel
    // (the old one hears nothing more from it); a run going on gives the new
    // channel the test's title, script and step count, so that its watchers
    // (the window's status strip) show the run. Called while the old
    // channel still exists.
    void RebindChannel(CScrCommTransport* pChannel);
    CScrCommTransport* GetScriptChannel() const { return m_pChannel; }
    bool IsFinished() const { return m_bFinished; }
    int GetMode() const { return m_nMode; }
    std::shared_ptr<CScrSample> GetTestFile() const;
    // The run page with the test's reports (CServiceTestAnalysisStateView).
    CZVFrameInterface* CreateStateView(CWizzardView* pHost) override;
    void SetRunView(CServiceTestAnalysisStateView* pView) { m_pRunView = pView; }
    CServiceTestAnalysisStateView* GetRunView() const { return m_pRunView; }
    // Where a refused scheduled script is recorded (the unit's event log);
    // the program's log without one.
    void SetEventLogWriter(std::function<void(const CStr&)> writer) { m_EventLog = std::move(writer); }

    // The header's enabling, kept for the window and its tests.
    virtual void EnableHeaderButtons(BYTE a, BYTE b, BYTE c);
    struct SHeaderState {
        BYTE a = 0, b = 0, c = 0;
        bool operator==(const SHeaderState&) const = default;
    };
    SHeaderState GetHeaderState() const { return m_HeaderState; }

    // The reports of a finished run (the destination when its report flag
    // is set, the ECD file, the native file in mode 2); hooks so that the
    // windows' report output can be replaced in tests.
    virtual void ReportToDestination(const CFileSpec& file);
    virtual void WriteRunResult(const CFileSpec& file);
    virtual void WriteNativeReport(const CFileSpec& file);

private:
    // The unit's script log monitor (null without one).
    CScrLogMonitor* GetLogMonitor() const;
    // Closes the report panes, then lets the run's files go.
    void ReleaseRunFiles();
    void Transition(int nEvent);
    void ShowOwnerButton(int nButton, bool bShow);
    void SaveOwnerProgress();
    void RefuseScript(const CStr& strMessage);
    void GiveChannelScript(const CScrSample& test);
    void TakeChannelScript();

    std::shared_ptr<CServiceTestSamplesData> m_pList;
    CScrCommTransport* m_pChannel;
    CReportDest& m_Dest;
    CWizardHeader* m_pHeader;
    std::shared_ptr<CInstConfigBase> m_pConfig;
    int m_nMode;
    bool m_bFinished = false;
    CServiceTestAnalysisStateView* m_pRunView = nullptr;
    SHeaderState m_HeaderState;
    std::function<void(const CStr&)> m_EventLog;
};
