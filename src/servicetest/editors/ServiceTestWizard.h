#pragma once
// CServiceTestWizard: the state machine of a service-test window. Idle (0),
// the file selection (1, CServiceTestSelectSamplesState) and the run (2,
// CServiceTestAnalysisState); -1 after it was left.
//
//   state             event 0      event 1      event 2      event 3
//   0 idle            selection
//   1 selection                    run                       close
//   2 run             run again    selection    selection    close
//
// It owns the run list and the report destination (CServiceTestProgress),
// sets the captions and enabling of the four buttons, marks the unit busy
// from its entry to its exit, counts a restart registration while a test is
// pending, and keeps its progress as a part of the unit's state file (the
// record code by mode). A run that was going on when the program ended is
// taken up at the next start only while the script channel is ready; a
// stored file selection never is.
//
// User-interface thread only.
#include <memory>

#include "servicetest/ServiceTestProgress.h"
#include "servicetest/editors/ServiceTestAnalysisState.h"
#include "storage/CoordSubset.h"
#include "ui/statemachine/WizzardState.h"

class CDiagSelectPage;
class CFileManager;
class CInstConfigBase;
class CScrCommTransport;
class CServiceTestSamplesData;
class CWizardHeader;

// The file selection: the test file of the next run is chosen; Next checks
// its script before the run state starts it.
class CServiceTestSelectSamplesState : public CWizzardState {
public:
    CServiceTestSelectSamplesState(CWizzardStateMgr* pOwner, std::shared_ptr<CServiceTestSamplesData> pList,
                                   std::shared_ptr<CInstConfigBase> pConfig, int nMode);

    void OnEntry() override;
    void OnExit() override;
    void OnButtonEvent1() override;   // Next
    void OnButtonEvent3() override;   // close
    // The page (template 1060): the test file's field group and the
    // destination button.
    CZVFrameInterface* CreateStateView(CWizzardView* pHost) override;

    // Entry 0 is a test file whose script has a step.
    bool HasSteps() const;

    // Modes 2 and 3: the chosen template; the new file's name is made at
    // once and the list counts as ready.
    void SetTemplateFile(const CFileSpec& templateFile);
    const CFileSpec& GetTemplateFile() const { return m_TemplateFile; }
    const CFileSpec& GetNewTestFile() const { return m_NewTestFile; }
    void MakeNewTestFileName();
    // The operator's name, at most 41 characters, given to the new file as
    // prompt 2.
    void SetOperatorText(const CStr& text);
    const CStr& GetOperatorText() const { return m_OperatorText; }
    // The diagnostic page shown (modes 2 and 3), which holds the operator's
    // name as typed until it is stored; the page tells when it goes.
    void ForgetPage(const CDiagSelectPage* pPage)
    {
        if (m_pPage == pPage)
            m_pPage = nullptr;
    }
    WORD GetFileCounter() const { return m_nCounter; }
    int GetMode() const { return m_nMode; }
    // 0 analyzer, 1 degas unit.
    int GetKind() const;

private:
    bool TakeNewTestFile();

    std::shared_ptr<CServiceTestSamplesData> m_pList;
    std::shared_ptr<CInstConfigBase> m_pConfig;
    int m_nMode;
    WORD m_nCounter = 0;
    CFileSpec m_TemplateFile;
    CFileSpec m_NewTestFile;
    CStr m_OperatorText;
    CDiagSelectPage* m_pPage = nullptr;
};

class CServiceTestWizard : public CWizzardHandler,
                           public CCoordSubset,
                           public CServiceTestRunOwner,
                           public CServiceTestRunRecord,
                           public CServiceTestRunTaker {
public:
    enum : UINT { IDS_BACK = 4531, IDS_START = 4365, IDS_FINISH = 4363, IDS_ABORT = 4362 };

    CServiceTestWizard(CScrCommTransport* pChannel, std::shared_ptr<CInstConfigBase> pConfig, int nMode,
                       CFileManager* pManager);
    ~CServiceTestWizard() override;

    // ---- the state machine --------------------------------------------------------------
    void OnButtonEvent1() override;
    void OnButtonEvent3() override;
    void OnEntry() override;
    void OnExit() override;
    CZVFrameInterface* CreateStateView(CWizzardView* pHost) override;
    bool Resume() override;
    void SaveProgress() override;
    CWizzardState* CreateState(int nIndex) override;
    bool IsRunning() const { return m_nCurrentIndex == CServiceTestProgress::INDEX_RUN; }
    bool HasActiveState() const { return m_nCurrentIndex != 0 && m_nCurrentIndex != -1; }
    void SetHeaderView(CWizardHeader* pHeader);

    // ---- the part of the unit's state file ------------------------------------------------
    WORD GetCode() const override { return m_Progress.GetRecordCode(); }
    // The unit's state file is shared with its other wizards: their access
    // to the file is agreed to.
    int RespondToRequest(const SEventSourceKey& key, CBaseRequest& request) override;
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return CServiceTestProgress::kVersion; }
    UINT GetRunStateSize() override;
    bool WriteRunState(std::ostream& os) override;
    bool TakeUpRun(std::istream& is) override;

    // ---- further operations ----------------------------------------------------------------
    // The destination dialog; a cancelled dialog puts the destination back.
    void EditReportDestination();
    void SetListReady(bool bReady);
    // Sets the captions and enabling of the buttons for the state.
    void SetButtonsForState(int nIndex);

    int GetMode() const { return m_nMode; }
    const std::shared_ptr<CServiceTestSamplesData>& GetList() const { return m_Progress.GetList(); }
    CReportDest& GetReportDest() { return m_Progress.GetReportDest(); }
    WORD GetFileCounter() const { return m_Progress.GetFileCounter(); }
    void SetFileCounter(WORD nCounter) { m_Progress.SetFileCounter(nCounter); }
    CServiceTestAnalysisState* GetRunState() const;
    // The unit's link was made anew: the states made from now on, and a run
    // state that exists, use the new script channel. Called while the old
    // channel still exists.
    void RebindChannel(CScrCommTransport* pChannel);
    CScrCommTransport* GetScriptChannel() const { return m_pChannel; }

protected:
    // For the scheduled wizard, which builds its states from the same parts.
    CWizardHeader* GetHeaderView() const { return m_pHeader; }
    CScrCommTransport* GetChannel() const { return m_pChannel; }
    const std::shared_ptr<CInstConfigBase>& GetConfig() const { return m_pConfig; }

private:
    CServiceTestProgress m_Progress;
    short m_bConstructing = 1;
    CScrCommTransport* m_pChannel;
    std::shared_ptr<CInstConfigBase> m_pConfig;
    int m_nMode;
    CWizardHeader* m_pHeader = nullptr;
};

namespace NServiceTestWizard {

// The instrument kind the test files of a unit are for: 1 when the unit's
// configuration has its kind flag set, otherwise (or without one) 0.
int KindOf(const std::shared_ptr<CInstConfigBase>& pConfig);

} // namespace NServiceTestWizard
