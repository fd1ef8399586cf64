#pragma once
// CAnlysisState: the analysis wizard's running state. It prepares the
// samples of the run's ports, sends their parameter blocks and the start
// script, follows the unit's status source and script channel, fetches the
// data into the samples (CAnalysisRun), carries the operator's commands and
// the Quorlen prompt to the analyzer, and leads on to the review when every
// port has ended. Its record is the review's followed by each entry's sample
// status from before the run.
//
// Every change the run makes to a sample is saved at once, so that a run
// taken up again after the program ended (Resume) goes on from what the
// files hold. A sample file written elsewhere during the run is read again
// (its collected points recomputed), except while the run saves or reloads
// a sample itself (the reload guard) and in the secured mode.
#include <array>
#include <memory>
#include <vector>

#include "analysis/AnalysisRun.h"
#include "analysis/editors/GasReviewState.h"
#include "analysis/ParameterBlock.h"
#include "analysis/editors/QuorlenPrompt.h"
#include "instrument/DeviceHalden.h"
#include "instrument/ScrCommTransport.h"
#include "manualcontrol/ManualSrc.h"
#include "sample/SampleBase.h"
#include "status/StatusSrc.h"

class CDiagDataHalvik;
class CInstConfigHalden;
class CScrLogMonitor;
struct SCalBlock;

namespace NAnalysisUnit {
// The unit's calibration block; the defaults without a calibration.
SCalBlock CalibrationOf(const CInstConfigHalden* pConfig);
} // namespace NAnalysisUnit

class CAnlysisState : public CGasAnalysisState,
                      public CStatusSnk,
                      public CDeviceHaldenNotify,
                      public CScrStateNotify,
                      public CManualNotify,
                      public CSampleBaseEvtNotify,
                      public IQuorlenPrompt {
public:
    // Log texts of a port's start: the sample and port, then the system
    // volume in force (with the 10 mmHg transducer's for a krypton
    // analysis); the free space entered into a reference sample.
    static constexpr UINT IDS_PORT_STARTED = 13183;
    static constexpr UINT IDS_SYSTEM_VOLUME = 13191;
    static constexpr UINT IDS_SYSTEM_VOLUME_KR = 13192;
    static constexpr UINT IDS_REFERENCE_FREE_SPACE = 13156;
    // A run cut off by the program's end: %1% the sample file, %2% the
    // port, %3% the points kept; without points kept, %1% and %2% only.
    static constexpr UINT IDS_RUN_INTERRUPTED = 13244;
    static constexpr UINT IDS_RUN_INTERRUPTED_EMPTY = 13245;
    // The option key of the secured mode.
    static constexpr int kSecuredModeKey = 9;
    // The run kind of a blank tube, whose samples take a unit mass.
    static constexpr std::int32_t kBlankTubeRun = 3;

    struct SContext {
        CStatusSrc* pSource = nullptr;
        CDeviceHalden* pDevice = nullptr;
        CScrCommTransport* pScript = nullptr;
        CManualSrc* pManual = nullptr;
        std::shared_ptr<CInstConfigHalden> pConfig;
        std::shared_ptr<CDiagDataHalvik> pDiag;
        std::int32_t nRunKind = 0;
        WORD nReferenceFlag = 0;
        // Event-log texts and after-analysis steps; none: the stand-in.
        std::shared_ptr<IAnalysisRunOutput> pOutput;
        // The unit's live log: the script log monitor, whose port slots take
        // the samples' logs while the run lasts.
        CScrLogMonitor* pLiveLog = nullptr;
    };

    CAnlysisState(CWizzardStateMgr* pOwner, CWizardHeader* pFrame, std::shared_ptr<CAnalysisSamplesData> pList,
                  const SContext& context);
    ~CAnlysisState() override;

    // The port's block: see NParameterBlock.
    static void BuildParameterBlock(int nPort, CGasAdsSample* pSample, const CInstConfigHalden& config,
                                    const NParameterBlock::SLeftOut& leftOut, BYTE* pBlock);

    // ---- wizard state ---------------------------------------------------------------------
    void OnEntry() override;
    void OnExit() override;
    void OnButtonEvent2() override;
    // Takes the run up again while the analyzer still runs its script. A run
    // the analyzer no longer carries (the program's end took the
    // demonstration analyzer's run with it; the analyzer ended its script
    // meanwhile; the channel has no status yet) is not resumed: each sample
    // still marked as being analysed ends as a port ends, with the points
    // stored so far (an analysed sample, reported as any other, whose
    // analysis ended when the run last stored its data) or, with none, with
    // its status from before the run back; its log, the unit's event log and
    // the user are told how many points it keeps.
    bool Resume() override;
    UINT GetStateSize() override;
    bool ReadState(std::istream& is) override;
    bool WriteState(std::ostream& os) override;

    // ---- commands for the ticked entries ------------------------------------------------
    void CancelSelected() override;
    void SuspendSelected() override;
    void ResumeSelected() override;
    void ContinueSelected() override;

    // ---- status source ----------------------------------------------------------------------
    void OnActiveFlags(BYTE a0, BYTE a1, BYTE a2) override { m_Run.OnActiveFlags(a0, a1, a2); }
    void OnHeldFlags(BYTE h0, BYTE h1, BYTE h2) override { m_Run.OnHeldFlags(h0, h1, h2); }
    void OnFreeSpaceAvailable(int nPort, WORD nFirst, WORD nSecond) override;
    void OnSatPressureAvailable(int nPort, BYTE bTable, BYTE bSingle, WORD nCount) override;
    void OnPointsAvailable(int nPort, WORD nReady, WORD nMeasured) override;
    void OnFreeSpaceReply(const BYTE* p, DWORD n) override { m_Run.OnFreeSpaceReply(p, n); }
    void OnSatPressureReply(const BYTE* p, DWORD n) override { m_Run.OnSatPressureReply(p, n); }
    void OnSatPressureEntryReply(const BYTE* p, DWORD n) override { m_Run.OnSatPressureEntryReply(p, n); }
    void OnSatPressureTableReply(const BYTE* p, DWORD n) override { m_Run.OnSatPressureTableReply(p, n); }
    void OnPointReply(const BYTE* p, DWORD n) override { m_Run.OnPointReply(p, n); }
    void OnPointsReply(const BYTE* p, DWORD n) override { m_Run.OnPointsReply(p, n); }
    void OnQuorlenRequest(BYTE w0, BYTE w1, BYTE w2) override;

    // ---- device channel and script channel ------------------------------------------------
    void OnAnalysisBlockAccepted(int nPort) override { m_Run.OnBlockAccepted(nPort); }
    void OnRequestLost(BYTE nRequest) override;
    void OnScriptState(int nState) override { m_Run.OnScriptState(nState); }
    // A manual operation's text goes into every port's sample log.
    void OnManualCommand(const CStr& strText) override { m_Run.AddManualText(strText); }

    // ---- sample files ----------------------------------------------------------------------------
    // A sample file was written: a port whose sample it is reads it again.
    void OnSampleWritten(const CFileSpec& ownFile, const CFileSpec& writtenFile) override;
    bool IsReloadGuardSet() const { return m_bReloadGuard != 0; }

    // ---- Quorlen prompt --------------------------------------------------------------------------
    void OnQuorlenConfirmed(const std::vector<bool>& ports) override;
    void OnQuorlenDismissed() override;
    CQuorlenPrompt* GetQuorlenPrompt() const { return m_pQuorlen.get(); }

    CAnalysisRun& GetRun() { return m_Run; }
    bool IsReferenceRun() const { return m_Context.nRunKind == 4 && m_Context.nReferenceFlag == 1; }
    CGasAdsSample* GetReferenceSample() const { return m_pReferenceSample.get(); }

private:
    class CLink : public IAnalysisRunLink {
    public:
        explicit CLink(CAnlysisState& state) : m_State(state) {}
        bool SendBlock(const BYTE* pBlock) override;
        bool RequestData(BYTE nRequest, int nPort, WORD nIndex) override;
        bool SendPortCommand(BYTE nRequest, WORD nMask) override;
        bool SendStartScript(WORD nMask) override;
        void FinishScript() override;
        bool IsDemo() const override;

    private:
        CAnlysisState& m_State;
    };
    class CRun : public CAnalysisRun {
    public:
        CRun(CAnlysisState& state, IAnalysisRunLink& link) : CAnalysisRun(link), m_State(state) {}

    protected:
        void BuildBlock(int nPort, BYTE* pBlock) override;
        void OnPortStateChanged(int nPort) override;
        void OnSampleChanged(int nPort) override;
        void OnPortLog(int nPort, const CStr& strText, bool bEventLog) override;
        void OnAnalysisComplete(int nPort) override;
        void OnNitrogenPo(float value) override;
        void OnPortEnded(int nPort) override;
        void OnRunEnded() override;
        void OnReferenceFreeSpace(float warm, float cold) override;

    private:
        CAnlysisState& m_State;
    };

    // The entries' samples into the run and the status source; with bStart
    // the samples are prepared for a new analysis.
    void TakeSamples(bool bStart);
    // Puts the port's sample, with the basis of its readings, on the
    // status source.
    void ShowPortSample(int nPort, CGasAdsSample& sample);
    WORD TickedMask() const;
    void CloseQuorlenPrompt(const std::vector<bool>* pRemoved);
    void AttachObservers();
    // Every port's slot of the live log emptied.
    void ClearLiveLog();
    // Saves the sample with the reload guard set.
    void SaveSample(CGasAdsSample* pSample);
    // The start's sample-log texts of a port (13183 also into the event log).
    void LogPortStart(int nPort, CGasAdsSample& sample);

    SContext m_Context;
    CLink m_Link;
    CRun m_Run;
    std::unique_ptr<CQuorlenPrompt> m_pQuorlen;
    std::array<WORD, CAnalysisRun::kPorts> m_PreviousStatus{};
    void AbandonInterruptedRun();
    std::shared_ptr<CGasAdsSample> m_pReferenceSample;
    WORD m_bReloadGuard = 0;
};
