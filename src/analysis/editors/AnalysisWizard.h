#pragma once
// The analysis wizard: the state machine of one analysis window. It leads
// the operator through three sub-states: 1 the sample selection, 2 the run
// (CAnlysisState), 3 the review (CGasReviewState). It owns the window's
// three-port sample list, the values the selection page edits for every
// port (Po, bath temperature, the PCP kind, serial text and reference
// volume), two report destinations and the counters of generated file
// names, and it checks every selected sample before a run starts.
//
// The wizard is a part of the unit's state file "<serial>.sst" under the
// part code of its window kind (1477 analysis, 1479 krypton, 1478 quick
// start, 1480 blank tube, 1481 PCP), so that a run that was going on when
// the program ended is taken up again at the next start.
//
// Record (after the version byte 3; little-endian):
//   u8 marker 1; the sample list's versioned record; the second and the
//   first report destination (versioned); f64 Po; f64 bath temperature;
//   u16 PCP kind; 3 x u16 blank-tube counters; 5 x u16 PCP counters; the
//   serial text (CStr record); f64 reference volume; i16 sub-state index;
//   the run state's record when the index is 2.
// A stored version below 3 is not read (the defaults stay); another marker
// fails the read. Only a run (index 2) is restored, and only while the
// script channel is ready; a saved selection or review starts idle.
//
// While the wizard is in a sub-state the unit is busy and a running
// instrument operation is counted for the restart after a reboot.
//
// User-interface thread only.
#include <array>
#include <iosfwd>
#include <memory>
#include <vector>

#include "analysis/editors/AnlysisState.h"
#include "analysis/GasAnalysisSamplesData.h"
#include "calibration/CalValues.h"
#include "core/Event.h"
#include "core/FileSpec.h"
#include "core/FileStamp.h"
#include "core/FormattedNumeric.h"
#include "core/Str.h"
#include "storage/CoordSubset.h"
#include "storage/ReportDest.h"
#include "ui/statemachine/WizzardState.h"

class CDeviceHalden;
class CDiagDataHalvik;
class CFileManager;
class CGasAdsSample;
class CInstConfigHalden;
class CManualSrc;
class CScrCommTransport;
class CScrLogMonitor;
class CStatusSrc;
class CWizardHeader;
class CZVButtonField;
namespace NInstLog {
class CInstLogBase;
}

// What a wizard works with: the unit's objects, none of them owned.
struct SAnalysisWizardContext {
    std::shared_ptr<CInstConfigHalden> pConfig;
    CStatusSrc* pSource = nullptr;
    CDeviceHalden* pDevice = nullptr;
    CScrCommTransport* pScript = nullptr;
    CManualSrc* pManual = nullptr;
    std::shared_ptr<NInstLog::CInstLogBase> pEventLog;
    std::shared_ptr<CDiagDataHalvik> pDiag;
    CScrLogMonitor* pLiveLog = nullptr;
    // The file manager of the state file; the program's when null.
    CFileManager* pManager = nullptr;
    // 0 analysis, 1 krypton, 2 quick start, 3 blank tube, 4 PCP.
    int nKind = 0;
};

// The wizard's after-analysis steps: the event-log texts into the unit's
// log, and each ended sample's report to the first report destination when
// that destination is switched on.
class CAnalysisWizardRunOutput : public CAnalysisRunOutputStandIn {
public:
    CAnalysisWizardRunOutput(std::shared_ptr<NInstLog::CInstLogBase> pLog, const CReportDest& dest);
    ~CAnalysisWizardRunOutput() override;
    void AfterAnalysis(int nEntry, const std::shared_ptr<CGasAdsSample>& pSample) override;

private:
    CReportDest m_Dest;
};

class CAnalysisWizard : public CWizzardHandler, public CCoordSubset {
public:
    enum EKind : int { KIND_ANALYSIS = 0, KIND_KRYPTON = 1, KIND_QUICK_START = 2, KIND_BLANK = 3, KIND_PCP = 4 };
    enum EPCPKind : WORD { PCP_NB = 0, PCP_VB = 1, PCP_NR = 2, PCP_KB = 3, PCP_KR = 4, PCP_KINDS = 5 };
    enum : int { SUBSTATE_SELECT = 1, SUBSTATE_RUN = 2, SUBSTATE_REVIEW = 3 };
    static constexpr BYTE kVersion = 3;
    static constexpr BYTE kMarker = 1;
    static constexpr int kPorts = 3;
    // The part codes of the window kinds 0 to 4.
    static constexpr WORD kPartCodes[5] = {1477, 1479, 1478, 1480, 1481};
    // The selection pages of the window kinds.
    static constexpr UINT IDD_SELECT = 14025;
    static constexpr UINT IDD_SELECT_QUICK = 14027;
    static constexpr UINT IDD_SELECT_BLANK = 14030;
    static constexpr UINT IDD_SELECT_PCP = 14031;
    // Captions of the buttons.
    static constexpr UINT IDS_NEXT = 4361;
    static constexpr UINT IDS_CANCEL = 4362;
    static constexpr UINT IDS_FINISH = 4363;
    static constexpr UINT IDS_START = 4365;
    static constexpr UINT IDS_DESTINATIONS_CAPTION = 10252;
    static constexpr UINT IDS_CLOSE_VALVES = 13189;
    static constexpr UINT IDC_CLOSE_VALVES = 504;

    CAnalysisWizard(const SAnalysisWizardContext& context);
    ~CAnalysisWizard() override;

    // ---- the part -----------------------------------------------------------------------------
    WORD GetCode() const override;
    static WORD PartCodeOf(int nKind);
    int RespondToRequest(const SEventSourceKey& key, CBaseRequest& request) override;
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return kVersion; }

    // ---- wizard ------------------------------------------------------------------------------------
    // Only while in sub-state 1, 2 or 3: the sub-state's view, the button
    // table applied, the wizard saved.
    CZVFrameInterface* CreateStateView(CWizzardView* pHost) override;
    bool IsInSubState() const { return m_nCurrentIndex != 0 && m_nCurrentIndex != -1; }
    bool IsRunning() const { return m_nCurrentIndex == SUBSTATE_RUN; }
    // Writes the part to the state file unless saving is suppressed.
    virtual void SaveState();
    // The button table of a sub-state.
    void ApplyButtons(int nIndex);
    // The header of the window (none: forgotten).
    virtual void AttachHeader(CWizardHeader* pHeader);
    CWizardHeader* GetHeader() const { return m_pHeader; }
    // The close-valves button of the header (control 504): every valve of
    // the unit closed through the status source.
    int OnCloseValves(zEvent* pEvt);
    void ShowCloseValves(bool bShow);
    CZVButtonField* GetCloseValvesButton() const { return m_pCloseValves; }
    // The report destination dialog with both destinations; 1.
    int EditReportDestinations();
    int OnDestinationsButton(zEvent* /*pEvt*/) { return EditReportDestinations(); }

    // ---- what the selection page edits -------------------------------------------------------
    WORD& PCPKindRef() { return m_nPCPKind; }
    WORD GetPCPKind() const { return m_nPCPKind; }
    WORD& PCPCounterRef(int nKind);
    WORD GetPCPCounter(int nKind) const;
    // The PCP counter of the current kind: + 1, or 0 past 9.
    void AdvancePCPCounter();
    CStr& SerialRef() { return m_strSerial; }
    DRefVolume& RefVolumeRef() { return m_RefVolume; }
    DPoPress& PoRef() { return m_Po; }
    DBathTemp& BathTempRef() { return m_BathTemp; }
    WORD GetBlankCounter(int nPort) const;
    void SetBlankCounter(int nPort, WORD nValue);
    const std::shared_ptr<CGasAnalysisSamplesData>& GetSampleList() const { return m_pList; }
    CReportDest& GetFirstDest() { return m_FirstDest; }
    CReportDest& GetSecondDest() { return m_SecondDest; }
    int GetKind() const { return m_Context.nKind; }
    const SAnalysisWizardContext& GetContext() const { return m_Context; }
    bool IsSaveSuppressed() const { return m_bSaveSuppressed != 0; }

protected:
    // The sub-state made without entering it, and forgotten without its
    // exit (a run that is not taken up again leaves nothing behind).
    void DropSubState();

    SAnalysisWizardContext m_Context;
    CReportDest m_FirstDest;
    CReportDest m_SecondDest;
    DPoPress m_Po;
    DBathTemp m_BathTemp;
    std::array<WORD, kPorts> m_BlankCounters{};
    std::array<WORD, PCP_KINDS> m_PCPCounters{};
    WORD m_nPCPKind = 0;
    CStr m_strSerial;
    DRefVolume m_RefVolume;
    std::shared_ptr<CGasAnalysisSamplesData> m_pList;
    WORD m_bSaveSuppressed = 1;
    CWizardHeader* m_pHeader = nullptr;
    CZVButtonField* m_pCloseValves = nullptr;
};

class CAnalysisWizardNormal : public CAnalysisWizard {
public:
    // Question and messages of the pre-run check.
    enum : UINT {
        IDS_NOT_READY = 5012,
        IDS_SAMPLE_HEADER = 5013,
        IDS_NO_PRESSURES = 5017,
        IDS_NO_DOSES = 5018,
        IDS_FOLDER_MISSING = 5026,
        IDS_NOT_WRITABLE = 5027,
        IDS_REUSE_SAMPLE = 5509,
        IDS_NO_BACKFILL = 8266,
        IDS_NEEDS_KRYPTON = 13151,
        IDS_KRYPTON_PO = 13152,
        IDS_KRYPTON_ONLY = 13153,
        IDS_PO_PAIRING = 13158,
        IDS_KRYPTON_PO_TUBE = 13159,
        IDS_BACKFILL_INLET = 24037,
        IDS_PO_GAS_INLET = 24038,
        IDS_ADSORPTIVES_DIFFER = 24039,
        IDS_ADSORPTIVE_INLET = 24040,
        IDS_PORT_VOLUME = 24041,
        IDS_NO_TEMPERATURE = 24042,
    };
    static constexpr int kHeaderPathLength = 54;
    static constexpr WORD kStatusNew = 8;

    // Builds the wizard, reads its part, takes up a saved run and saves.
    explicit CAnalysisWizardNormal(const SAnalysisWizardContext& context);
    ~CAnalysisWizardNormal() override;

    void OnEntry() override;
    void OnExit() override;
    bool Resume() override;
    CWizzardState* CreateState(int nIndex) override { return CreateSubState(nIndex); }
    virtual CWizzardState* CreateSubState(int nIndex);
    void AttachHeader(CWizardHeader* pHeader) override;

    // The wizard's own button handlers (the selection hands them on).
    void HandleButton1();
    void HandleButton3();

    // ---- the pre-run check ----------------------------------------------------------------------
    // True to start; the problems go to ShowCheckErrors in one text.
    bool CheckSamplesBeforeRun();
    // Whether the two samples' Po can be paired (case-sensitive names).
    static bool CanPairPo(const CGasAdsSample* pFirst, const CGasAdsSample* pSecond);
    const CStr& GetLastCheckErrors() const { return m_strLastCheckErrors; }

    // ---- generated samples ----------------------------------------------------------------------
    std::shared_ptr<CGasAdsSample> MakeBlankTubeSample(int nPort);
    std::shared_ptr<CGasAdsSample> MakeQuickStartSample();
    // "<program folder>/data/<name>".
    static CFileSpec DataSubFolder(const CStr& strName);

    // Writes the part unless saving is suppressed, and keeps the count of
    // running instrument operations: one while the run is the current
    // sub-state (resumed or started), none otherwise.
    void SaveState() override;

protected:
    // Shows the check's problems in the modeless error dialog.
    virtual void ShowCheckErrors(const CStr& strText);
    // The port's volume of the unit's calibration (the defaults without one).
    virtual double GetCalibratedPortVolume(int nPort) const;
    CAnlysisState::SContext RunContext() const;

    CStr m_strLastCheckErrors;

private:
    void CountRun();
    // Removes the quick-start samples that the selection made and no run
    // took: a quick start the user did not start leaves no file behind. A
    // file that an editor window still holds stays, and so does a file
    // that differs from what the selection wrote (the user saved it).
    void DiscardUnstartedSamples();

    bool m_bRunCounted = false;
    // The files the current selection made for the ports, each as written.
    std::vector<CFileStamp> m_MadeFiles;
};
