#pragma once
// The volume calibration wizard of an analyzer unit: the manifold volume,
// the volume the 10 mmHg transducer adds for krypton work, and the
// reference volume. The user re-sends the analyzer's values, types new
// ones, or lets the analyzer measure them one to nine times and sends the
// last measured values or their averages (device request 13).
//
// Phases: 0 idle (window closed), 1 choose (page 14018), 2 conditions
// (14019), 3 measuring (14020), 4 results (14021). Button 0 goes on or
// sends; button 3 closes, and during a measurement asks first whether to
// cancel it (CCalibConfirmCancel) and only then aborts the script.
//
// The wizard is a part of the unit's status file (code 1474), so that a
// measurement running when the program ends is followed again at the next
// start while the script channel is ready.
//
// User-interface thread only.
#include <memory>

#include "calibration/CalDataRequester.h"
#include "calibration/CalVolumeData.h"
#include "instrument/ScrCommTransport.h"
#include "storage/CoordSubset.h"
#include "ui/statemachine/InstrumentControllerBase.h"
#include "ui/statemachine/InstrumentSystemFrame.h"
#include "ui/statemachine/WizzardState.h"

class CCalibConfirmCancel;
class CCalVolume;
class CCalVolumeOperView;
class CFileManager;
class CInstConfigHalden;
class CManualSrc;
class CZVFormView;
namespace NInstLog {
class CInstLogBase;
}

class CCalVolumeWizard : public CWizzardHandler,
                         public CCoordSubset,
                         public CScrStateNotify,
                         public CCalDataRequester {
public:
    static constexpr WORD kCode = 1474;
    static constexpr WORD kStepNumber = 0xFFFF;
    static constexpr UINT IDD_TYPE = 14018;
    static constexpr UINT IDD_CONDITIONS = 14019;
    static constexpr UINT IDD_OPERATION = 14020;
    static constexpr UINT IDD_RESULTS = 14021;
    static constexpr UINT IDS_CANCEL_LOG = 13044;
    static constexpr UINT IDS_NO_NITROGEN = 13055;
    static constexpr UINT IDS_LOG_RESEND = 13083;     // %1% volume
    static constexpr UINT IDS_LOG_TYPED = 13084;      // %1% volume
    static constexpr UINT IDS_LOG_LAST = 13085;       // %1% volume
    static constexpr UINT IDS_LOG_AVERAGES = 13086;   // %1% count, %2% volume
    static constexpr UINT IDS_PROGRESS = 13090;       // %1% repeat, %2% repeats
    static constexpr UINT IDS_NOTICE = 13108;         // %1% unit
    static constexpr UINT IDS_NEXT = 4361;
    static constexpr UINT IDS_CANCEL = 4362;
    static constexpr UINT IDS_START = 4365;
    static constexpr UINT IDS_CLOSE = 4367;

    // Controls of the pages.
    enum : UINT {
        IDC_ACTION_FIRST = 100,   // + action
        IDC_CURRENT = 110,
        IDC_CURRENT_KR = 111,
        IDC_TYPED = 113,
        IDC_TYPED_KR = 114,
        IDC_TYPED_KR_LABEL = 112,
        IDC_AVERAGE_COUNT = 115,
        IDC_RESULT_LAST = 116,
        IDC_RESULT_LAST_KR = 117,
        IDC_RESULT_MEAN = 119,
        IDC_RESULT_MEAN_KR = 120,
        IDC_DEVIATION = 125,
        IDC_DEVIATION_KR = 126,
        IDC_REPEATS = 130,
        IDC_REFERENCE = 131,
        IDC_REFERENCE_UNITS = 132,
        IDC_REFERENCE_TEMP = 133,
        IDC_PROGRESS = 140,
        IDC_LAST = 142,
        IDC_LAST_KR = 143,
        IDC_AVERAGE_OF = 144,
        IDC_MEAN = 145,
        IDC_MEAN_KR = 146,
        IDC_KR_HEADING = 147,
    };

    CCalVolumeWizard(CCalVolume* pController, std::shared_ptr<CInstConfigHalden> pConfig, CManualSrc* pManual,
                     std::shared_ptr<NInstLog::CInstLogBase> pLog, CScrCommTransport* pChannel,
                     CFileManager* pManager = nullptr);
    ~CCalVolumeWizard() override;

    // ---- the part ------------------------------------------------------------------------
    WORD GetCode() const override { return kCode; }
    BYTE GetCurrentVersion() const override { return SCalVolumeValues::kVersion; }
    int RespondToRequest(const SEventSourceKey& key, CBaseRequest& request) override;
    void SetDefaults() override;
    DWORD GetSize() const override { return 1 + SCalVolumeValues::kRecordSize; }
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    // ---- the wizard ----------------------------------------------------------------------
    void OnEntry() override;
    void OnButtonEvent0() override;
    void OnButtonEvent3() override;
    void OnExit() override;
    CZVFrameInterface* CreateStateView(CWizzardView* pHost) override;

    // ---- the script channel --------------------------------------------------------------
    void OnScriptState(int nState) override;
    void OnDataReply(const BYTE* pBlock, DWORD nLength) override;

    // The page's button-0 caption after a change of its radio choice.
    void UpdateButtonCaption();
    // The results page's spin field changed: new averages shown.
    void OnAverageCountChanged();
    // The operation page's texts: progress, last values, averages.
    void FillOperationPage();
    void FillResultsPage();
    // The window of a resumed measurement was opened.
    void RefreshResumed();
    // A page's window is going: later updates skip it.
    void ForgetPage(const CZVFormView* pPage);

    SCalVolumeValues& Values() { return m_Values; }
    const SCalVolumeValues& Values() const { return m_Values; }
    WORD GetPhase() const { return m_Values.nPhase; }
    bool IsResumed() const { return m_bResumed; }
    CCalibConfirmCancel* GetCancelGuard() const { return m_pCancel.get(); }
    // The progress text of the operation page.
    CStr ProgressText() const;
    bool ShowsKrypton() const;
    const std::shared_ptr<CInstConfigHalden>& GetConfig() const { return m_pConfig; }
    CCalVolume* GetController() const { return m_pController; }

protected:
    BYTE& DataRequestedMark() override { return m_Values.bDataRequested; }
    bool IsMeasuring() const override { return m_Values.nPhase == SCalVolumeValues::PHASE_RUNNING; }

private:
    void Rebuild();
    void Save();
    void StartMeasurement();
    // Writes the calibration entry, posts the notice, sets the copy flag,
    // sends device request 13 and leaves the wizard.
    void Accept(const CStr& logText, double manifold, double krypton, double reference);
    CStr VolumeText(double value) const;

    SCalVolumeValues m_Values;
    CCalVolume* m_pController;
    std::shared_ptr<CInstConfigHalden> m_pConfig;
    CManualSrc* m_pManual;
    std::shared_ptr<NInstLog::CInstLogBase> m_pLog;
    CZVFormView* m_pPage = nullptr;
    std::unique_ptr<CCalibConfirmCancel> m_pCancel;
    bool m_bStored = false;
    bool m_bResumed = false;
};

class CCalVolume : public CInstrumentControllerBase {
public:
    static constexpr UINT IDS_TITLE = 13082;
    static constexpr WORD kCommandOffset = 38;
    static const SInstrumentWindowInfo& WindowInfo();

    CCalVolume(std::shared_ptr<CInstrumentWindowUnit> pUnit, std::shared_ptr<CInstConfigHalden> pConfig,
               CManualSrc* pManual, std::shared_ptr<NInstLog::CInstLogBase> pLog, CScrCommTransport* pChannel,
               CFileManager* pManager = nullptr);
    ~CCalVolume() override;

    // The command acts only while its item would be enabled.
    int OnMenuCommand(zEvent* pEvent) override;
    void OnCloseCommand(UINT nCommandId) override;
    CInstrumentSystemFrame* CreateFrame() override;
    void OnMenuSetup(UINT nCommandId) override;
    // In the service mode, while this wizard holds the unit or the unit is
    // free; in the secured mode also a logged-on user with the audit log on.
    bool IsCommandEnabled() const;
    // In the secured mode an idle window closes.
    void CloseForSecuredMode();

    CCalVolumeWizard* GetWizard() const { return m_pWizard; }

private:
    std::shared_ptr<CInstConfigHalden> m_pConfig;
    CCalVolumeWizard* m_pWizard = nullptr;
};

class CCalVolumeFrame : public CInstrumentSystemFrame {
public:
    CCalVolumeFrame(CCalVolume* pController, CCalVolumeWizard* pWizard);
    bool Open();
    int GetInitialWidth() override { return m_nWidth; }
    int GetInitialHeight() override { return m_nHeight; }

private:
    CCalVolumeWizard* m_pWizard;
    int m_nWidth;
    int m_nHeight;
};
