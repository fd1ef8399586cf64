#pragma once
// The run's wizard states below the running one:
//  - CGasReviewState shows the run's samples after the run (and is the base
//    of the run states): its entry opens the samples for review, its exit
//    lets them go; button 1 resets the list and moves on (transition 1),
//    button 3 asks for transition 3. Its record is the 16-bit version 1.
//  - CGasAnalysisState adds the commands the run header offers (cancel,
//    suspend, resume, continue; the running state sends them), which ports
//    a command applies to, and the header's command buttons.
#include <iosfwd>
#include <memory>
#include <vector>

#include "analysis/AnalysisRunOutput.h"
#include "platform/Types.h"
#include "ui/statemachine/AnalysisStateInterface.h"
#include "ui/statemachine/WizzardState.h"

class CAnalysisSamplesData;
class CWizardHeader;

class CGasReviewState : public CWizzardState {
public:
    static constexpr WORD kStateVersion = 1;
    // Open modes of the run's sample files.
    static constexpr LONG kOpenReview = 3;
    static constexpr LONG kOpenRun = 5;

    CGasReviewState(CWizzardStateMgr* pOwner, CWizardHeader* pFrame, std::shared_ptr<CAnalysisSamplesData> pList);
    ~CGasReviewState() override;

    void OnEntry() override;
    void OnExit() override;
    void OnButtonEvent1() override;
    void OnButtonEvent3() override;
    UINT GetStateSize() override { return 2; }
    bool ReadState(std::istream& is) override;
    bool WriteState(std::ostream& os) override;

    void SetRunFrame(CWizardHeader* pFrame);
    virtual void RefreshRunViews();

    // The state view: the live graph of the run's samples
    // (CGasAnalysisStateView), in a host that has its frame; none without.
    CZVFrameInterface* CreateStateView(CWizzardView* pHost) override;

    CWizardHeader* GetRunFrame() const { return m_pFrame; }
    const std::shared_ptr<CAnalysisSamplesData>& GetSampleList() const { return m_pList; }

protected:
    std::shared_ptr<CAnalysisSamplesData> m_pList;
    CWizardHeader* m_pFrame;
};

class CGasAnalysisState : public CGasReviewState, public CAnalysisStateInterface {
public:
    enum ECommand : int { CMD_CANCEL = 0, CMD_SUSPEND = 1, CMD_RESUME = 2, CMD_CONTINUE = 3 };

    CGasAnalysisState(CWizzardStateMgr* pOwner, CWizardHeader* pFrame, std::shared_ptr<CAnalysisSamplesData> pList);
    ~CGasAnalysisState() override;

    // The after-analysis steps of every entry, then the review's exit.
    void OnExit() override;
    void RefreshRunViews() override;
    // Cancel and suspend while an entry runs, resume while one is suspended.
    void UpdateCommandButtons();
    // Whether the command applies to the entry: cancel to a running or
    // suspended entry, and to one whose sample's start never reached the
    // analyzer; suspend and continue to a running one, resume to a suspended
    // one; nothing to a cancelled, stopped or finished entry.
    bool IsCommandAvailable(int nCommand, int nEntry) const;

    // ---- CAnalysisStateInterface: the header's prompts -----------------------------------
    void AbortRun() override { CancelSelected(); }
    void PauseRun() override { SuspendSelected(); }
    void ContinueRun() override { ResumeSelected(); }
    void StopRun() override { ContinueSelected(); }
    bool CommandAppliesTo(int nKind, int nPort) override { return IsCommandAvailable(nKind, nPort); }

    // The commands for the ticked entries; the running state sends them.
    virtual void CancelSelected() {}
    virtual void SuspendSelected() {}
    virtual void ResumeSelected() {}
    virtual void ContinueSelected() {}

    // Where the event-log texts and the after-analysis steps go; a stand-in
    // without a log until the analysis windows give their own.
    void SetRunOutput(std::shared_ptr<IAnalysisRunOutput> pOutput);
    IAnalysisRunOutput& GetRunOutput() const { return *m_pOutput; }
    // The after-analysis steps of an entry with a sample, once: a port that
    // ended had them already when the state is left.
    void RunAfterAnalysisSteps(int nEntry);
    // A new run: every entry may have its steps again.
    void ResetAfterAnalysisSteps() { m_AfterAnalysisDone.clear(); }

private:
    std::shared_ptr<IAnalysisRunOutput> m_pOutput;
    std::vector<bool> m_AfterAnalysisDone;
};
