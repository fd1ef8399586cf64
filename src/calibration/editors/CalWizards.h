#pragma once
// The calibration wizards that hand the work to the analyzer: sample port
// volumes, servo valve, pressure zero and transducer match. Each sends one
// script; while it runs the window shows what the analyzer reports, and
// button 3 asks before it aborts the script (CCalibConfirmCancel).
//
// Servo valve, pressure zero and transducer match: phases 0 idle, 1 the
// instructions or the transducer choice, 2 running. When the analyzer
// reports the script finished, the unit gets a notice and a calibration
// entry in its event log, and its calibration block is marked to be copied
// (the analyzer reports the new block afterwards); the window closes when
// the script is gone.
//
// Port volumes: phases 0 idle, 1 instructions, 2 measuring, 3 results. The
// analyzer measures every port three times and records the volumes; the
// results page shows each port's third value, mean and deviation, and
// button 0 sends the means (device request 12) once every port has a value
// from this measurement.
//
// Each wizard is a part of the unit's status file, so that a script running
// when the program ends is followed again at the next start while the
// script channel is ready.
//
// User-interface thread only.
#include <memory>

#include "calibration/CalDataRequester.h"
#include "calibration/CalWizardData.h"
#include "instrument/ScrCommTransport.h"
#include "manualcontrol/ManualSrc.h"
#include "status/StatusSrc.h"
#include "storage/CoordSubset.h"
#include "ui/ZVFormView.h"
#include "ui/statemachine/InstrumentControllerBase.h"
#include "ui/statemachine/InstrumentSystemFrame.h"
#include "ui/statemachine/WizzardState.h"

class CCalibConfirmCancel;
class CCalScriptWizard;
class CCalWizardFrame;
class CFileManager;
class CInstConfigHalden;
namespace NInstLog {
class CInstLogBase;
}

// What a calibration wizard's controller and its pages share.
struct SCalWizardUnit {
    std::shared_ptr<CInstConfigHalden> pConfig;
    CManualSrc* pManual = nullptr;
    std::shared_ptr<NInstLog::CInstLogBase> pLog;
    CScrCommTransport* pChannel = nullptr;
    CStatusSrc* pStatus = nullptr;
    CFileManager* pManager = nullptr;
};

// A page of a calibration wizard: the wizard forgets it when its window goes.
class CCalWizardPage : public CZVFormView {
public:
    CCalWizardPage(CWnd* pFrame, UINT nTemplateId, CCalScriptWizard* pWizard);
    void Close() override;
    // The wizard goes before the page.
    void Orphan() { m_pWizard = nullptr; }
    void SetText(UINT nId, const CStr& text);
    void Show(UINT nId, bool bShow);

protected:
    CCalScriptWizard* m_pWizard;
};

// A running page with the live transducer readings (controls 100 + i) and
// the analyzer's status text of port 0 (control 112).
class CCalReadingsView : public CCalWizardPage, public CManualSnk, public CStatusSnk {
public:
    enum : UINT { IDC_READING_FIRST = 100, IDC_LABEL_FIRST = 106, IDC_PO_CAPTION = 110, IDC_STATUS = 112 };
    CCalReadingsView(CWnd* pFrame, UINT nTemplateId, CCalScriptWizard* pWizard, CManualSrc* pManual,
                     CStatusSrc* pStatus);
    ~CCalReadingsView() override;
    // Joins the sources, which replay their state.
    void Connect();

    void OnPressure(int nIndex, double value, double second) override;
    void OnPortMessage(int nPort, BYTE nInProgress, CStr strText) override;
    // The text of a reading; empty leaves the control as it is.
    virtual CStr ReadingText(int nTransducer, double value) const = 0;
};

// The shared part of the four wizards.
class CCalScriptWizard : public CWizzardHandler, public CCoordSubset, public CScrStateNotify {
public:
    static constexpr WORD kStepNumber = 0xFFFF;
    static constexpr int kRunning = 2;
    static constexpr UINT IDS_NO_NITROGEN = 13055;
    static constexpr UINT IDS_CANCEL = 4362;
    static constexpr UINT IDS_START = 4365;
    static constexpr UINT IDS_CLOSE = 4367;
    static constexpr UINT IDS_PO_CAPTION = 13400;   // %1% unit

    CCalScriptWizard(const SCalWizardUnit& unit);
    ~CCalScriptWizard() override;

    // ---- the part ------------------------------------------------------------------------
    int RespondToRequest(const SEventSourceKey& key, CBaseRequest& request) override;

    // ---- the wizard ----------------------------------------------------------------------
    void OnEntry() override;
    void OnButtonEvent3() override;
    void OnExit() override;
    void OnScriptState(int nState) override;

    virtual std::int32_t GetPhase() const = 0;
    // In the secured mode an idle, not running window closes.
    void CloseForSecuredMode();
    // The window of a resumed run was opened.
    void RefreshResumed();
    bool IsResumed() const { return m_bResumed; }
    void ForgetPage(const CZVFormView* pPage);
    CCalibConfirmCancel* GetCancelGuard() const { return m_pCancel.get(); }
    const SCalWizardUnit& Unit() const { return m_Unit; }
    bool Has10mmHg() const;
    // String 13400 with the saturation-pressure unit.
    static CStr PoCaption();

protected:
    // The last step of a derived constructor: the stored record, the
    // resumption of a running script, the buttons, the observers.
    void Start();
    virtual void SetPhase(std::int32_t nPhase) = 0;
    // Called on entering before the page is built.
    virtual void OnEntering() {}
    // The script finished (true) or stopped (false), before request 10.
    virtual void OnScriptEnded(bool /*bFinished*/) {}
    // The script is gone: by default the wizard is left.
    virtual void OnScriptGone() { OnExit(); }
    // Sends the script and guards the run with a cancel question whose
    // confirmation logs the text of nCancelLogId.
    void SendAndRun(CScrScriptHalden& script, UINT nCancelLogId);
    // The notice of a finished calibration: posted, written to the event
    // log, and the block the analyzer reports next is also copied.
    void Notify(UINT nTextId);
    // The nitrogen inlet's valve; 0 when the unit has none.
    BYTE NitrogenValve() const;
    void Rebuild();
    void Save();
    CCalWizardPage* Page() const { return m_pPage; }
    void SetPage(CCalWizardPage* pPage) { m_pPage = pPage; }

    SCalWizardUnit m_Unit;
    std::unique_ptr<CCalibConfirmCancel> m_pCancel;

private:
    CCalWizardPage* m_pPage = nullptr;
    bool m_bStored = false;
    bool m_bResumed = false;
};

// ---- port volumes ------------------------------------------------------------------------------

class CCalPortVolumesWizard : public CCalScriptWizard, public CCalDataRequester {
public:
    static constexpr WORD kCode = 1482;
    static constexpr UINT IDD_INSTRUCTIONS = 14016;
    static constexpr UINT IDD_OPERATION = 14017;
    static constexpr UINT IDS_CANCEL_LOG = 13047;
    static constexpr UINT IDS_PROGRESS = 13133;   // %1% round, %2% rounds
    static constexpr UINT IDS_LOG = 13134;        // %1% .. %6%: value, units of ports 1 to 3
    static constexpr UINT IDS_NOTICE = 13135;     // %1% unit
    enum : UINT { IDC_NEWEST = 150, IDC_MEAN = 153, IDC_DEVIATION = 156, IDC_PROGRESS = 159 };

    explicit CCalPortVolumesWizard(const SCalWizardUnit& unit);
    ~CCalPortVolumesWizard() override;

    WORD GetCode() const override { return kCode; }
    BYTE GetCurrentVersion() const override { return SCalPortVolumesValues::kVersion; }
    void SetDefaults() override { m_Values.SetDefaults(); }
    DWORD GetSize() const override { return 1 + SCalPortVolumesValues::kRecordSize; }
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    void OnButtonEvent0() override;
    CZVFrameInterface* CreateStateView(CWizzardView* pHost) override;
    void OnDataReply(const BYTE* pBlock, DWORD nLength) override;

    std::int32_t GetPhase() const override { return m_Values.nPhase; }
    const SCalPortVolumesValues& Values() const { return m_Values; }
    CStr ProgressText() const;
    // The text of a port volume with its units.
    static CStr VolumeText(double value);

protected:
    void SetPhase(std::int32_t nPhase) override { m_Values.nPhase = nPhase; }
    void OnEntering() override;
    void OnScriptEnded(bool bFinished) override;
    void OnScriptGone() override;
    BYTE& DataRequestedMark() override { return m_Values.bDataRequested; }
    bool IsMeasuring() const override { return m_Values.nPhase == SCalPortVolumesValues::PHASE_RUNNING; }

private:
    void FillPage(bool bResults);
    void SendMeans();

    SCalPortVolumesValues m_Values;
    CCalWizardPage* m_pOperation = nullptr;
};

// ---- servo valve -------------------------------------------------------------------------------

class CCalServoView : public CCalReadingsView {
public:
    static constexpr UINT IDS_READING = 13074;   // %1% pressure, %2% units
    using CCalReadingsView::CCalReadingsView;
    // Only transducer 0, as a calibration pressure.
    CStr ReadingText(int nTransducer, double value) const override;
};

class CCalServoWizard : public CCalScriptWizard {
public:
    static constexpr WORD kCode = 1473;
    static constexpr UINT IDD_INSTRUCTIONS = 14014;
    static constexpr UINT IDD_RUNNING = 14015;
    static constexpr UINT IDS_CANCEL_LOG = 13045;
    static constexpr UINT IDS_NOTICE = 13107;   // %1% unit

    explicit CCalServoWizard(const SCalWizardUnit& unit);
    ~CCalServoWizard() override;

    WORD GetCode() const override { return kCode; }
    BYTE GetCurrentVersion() const override { return SCalServoValues::kVersion; }
    void SetDefaults() override { m_Values.SetDefaults(); }
    DWORD GetSize() const override { return 1 + SCalServoValues::kRecordSize; }
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    void OnButtonEvent0() override;
    CZVFrameInterface* CreateStateView(CWizzardView* pHost) override;
    std::int32_t GetPhase() const override { return m_Values.nPhase; }

protected:
    void SetPhase(std::int32_t nPhase) override { m_Values.nPhase = nPhase; }
    void OnScriptEnded(bool bFinished) override;

private:
    SCalServoValues m_Values;
};

// ---- pressure zero -----------------------------------------------------------------------------

class CCalPressZeroView : public CCalReadingsView {
public:
    static constexpr UINT IDS_READING = 13074;   // %1% pressure, %2% units
    using CCalReadingsView::CCalReadingsView;
    // Transducer 5 with five decimals, the others with three.
    CStr ReadingText(int nTransducer, double value) const override;
};

class CCalPressZeroWizard : public CCalScriptWizard {
public:
    static constexpr WORD kCode = 1475;
    static constexpr UINT IDD_CHOOSE = 14012;
    static constexpr UINT IDD_RUNNING = 14013;
    static constexpr UINT IDS_CANCEL_LOG = 13046;
    static constexpr UINT IDS_NOTICE = 13102;   // %1% unit
    enum : UINT { IDC_FLAG_FIRST = 100 };

    explicit CCalPressZeroWizard(const SCalWizardUnit& unit);
    ~CCalPressZeroWizard() override;

    WORD GetCode() const override { return kCode; }
    BYTE GetCurrentVersion() const override { return SCalPressZeroValues::kVersion; }
    void SetDefaults() override;
    DWORD GetSize() const override { return 1 + SCalPressZeroValues::kRecordSize; }
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    void OnButtonEvent0() override;
    CZVFrameInterface* CreateStateView(CWizzardView* pHost) override;
    std::int32_t GetPhase() const override { return m_Values.nPhase; }
    SCalPressZeroValues& Values() { return m_Values; }

protected:
    void SetPhase(std::int32_t nPhase) override { m_Values.nPhase = nPhase; }
    void OnScriptEnded(bool bFinished) override;

private:
    SCalPressZeroValues m_Values;
};

// ---- transducer match --------------------------------------------------------------------------

class CCalMatchXDucerView : public CCalReadingsView {
public:
    static constexpr UINT IDS_READING = 13118;   // %1% pressure, %2% units
    using CCalReadingsView::CCalReadingsView;
    // Every transducer, as a calibration pressure.
    CStr ReadingText(int nTransducer, double value) const override;
};

class CCalMatchXDucerWizard : public CCalScriptWizard {
public:
    static constexpr WORD kCode = 1476;
    static constexpr UINT IDD_CHOOSE = 14022;
    static constexpr UINT IDD_RUNNING = 14023;
    static constexpr UINT IDS_CANCEL_LOG = 13043;
    static constexpr UINT IDS_NOTICE = 13122;   // %1% unit
    enum : UINT { IDC_FLAG_FIRST = 101 };

    explicit CCalMatchXDucerWizard(const SCalWizardUnit& unit);
    ~CCalMatchXDucerWizard() override;

    WORD GetCode() const override { return kCode; }
    BYTE GetCurrentVersion() const override { return SCalMatchValues::kVersion; }
    void SetDefaults() override { m_Values.SetDefaults(); }
    DWORD GetSize() const override { return 1 + SCalMatchValues::kRecordSize; }
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    void OnButtonEvent0() override;
    CZVFrameInterface* CreateStateView(CWizzardView* pHost) override;
    std::int32_t GetPhase() const override { return m_Values.nPhase; }
    SCalMatchValues& Values() { return m_Values; }

protected:
    void SetPhase(std::int32_t nPhase) override { m_Values.nPhase = nPhase; }
    void OnScriptEnded(bool bFinished) override;

private:
    SCalMatchValues m_Values;
};

// ---- controllers and frames --------------------------------------------------------------------

// A calibration wizard's window: its menu command (acting only while its
// item would be enabled), its frame and its secured-mode close.
class CCalWizardController : public CInstrumentControllerBase {
public:
    CCalWizardController(std::shared_ptr<CInstrumentWindowUnit> pUnit, const SInstrumentWindowInfo& info,
                         std::shared_ptr<CInstConfigHalden> pConfig);
    ~CCalWizardController() override;

    int OnMenuCommand(zEvent* pEvent) override;
    void OnCloseCommand(UINT nCommandId) override;
    CInstrumentSystemFrame* CreateFrame() override;
    void OnMenuSetup(UINT nCommandId) override;
    virtual bool IsCommandEnabled() const;
    void CloseForSecuredMode();
    CCalScriptWizard* GetScriptWizard() const { return m_pScriptWizard; }

protected:
    virtual CCalWizardFrame* MakeFrame() = 0;
    // Takes the wizard; the last step of a derived constructor.
    void Own(std::unique_ptr<CCalScriptWizard> pWizard, int nWidthChars, int nHeightLines);

    std::shared_ptr<CInstConfigHalden> m_pConfig;
    CCalScriptWizard* m_pScriptWizard = nullptr;
    int m_nWidthChars = 65;
    int m_nHeightLines = 22;
};

class CCalWizardFrame : public CInstrumentSystemFrame {
public:
    CCalWizardFrame(CInstrumentControllerBase* pController, CCalScriptWizard* pWizard, int nWidthChars,
                    int nHeightLines);
    bool Open();
    int GetInitialWidth() override { return m_nWidth; }
    int GetInitialHeight() override { return m_nHeight; }

private:
    CCalScriptWizard* m_pWizard;
    int m_nWidth;
    int m_nHeight;
};

class CCalPortVolumesFrame : public CCalWizardFrame {
public:
    using CCalWizardFrame::CCalWizardFrame;
};
class CCalServoFrame : public CCalWizardFrame {
public:
    using CCalWizardFrame::CCalWizardFrame;
};
class CCalPressZeroFrame : public CCalWizardFrame {
public:
    using CCalWizardFrame::CCalWizardFrame;
};
class CCalMatchXDucerFrame : public CCalWizardFrame {
public:
    using CCalWizardFrame::CCalWizardFrame;
};

// The controller of one wizard class, shown in one frame class of the
// given size (in the heavy dialog font's characters and lines).
template <class TWizard, class TFrame>
class TCalWizardController : public CCalWizardController {
public:
    TWizard* GetWizard() const { return m_pWizard; }

protected:
    TCalWizardController(std::shared_ptr<CInstrumentWindowUnit> pUnit, const SInstrumentWindowInfo& info,
                         const SCalWizardUnit& unit, int nWidthChars, int nHeightLines)
        : CCalWizardController(std::move(pUnit), info, unit.pConfig)
    {
        auto pWizard = std::make_unique<TWizard>(unit);
        m_pWizard = pWizard.get();
        Own(std::move(pWizard), nWidthChars, nHeightLines);
    }
    CCalWizardFrame* MakeFrame() override { return new TFrame(this, m_pWizard, m_nWidthChars, m_nHeightLines); }

private:
    TWizard* m_pWizard = nullptr;
};

class CCalPortVolumes : public TCalWizardController<CCalPortVolumesWizard, CCalPortVolumesFrame> {
public:
    static constexpr UINT IDS_TITLE = 13131;
    static const SInstrumentWindowInfo& WindowInfo();
    CCalPortVolumes(std::shared_ptr<CInstrumentWindowUnit> pUnit, const SCalWizardUnit& unit);
    // In the service mode while the unit is free.
    bool IsCommandEnabled() const override;
};

class CCalServo : public TCalWizardController<CCalServoWizard, CCalServoFrame> {
public:
    static constexpr UINT IDS_TITLE = 13077;
    static const SInstrumentWindowInfo& WindowInfo();
    CCalServo(std::shared_ptr<CInstrumentWindowUnit> pUnit, const SCalWizardUnit& unit);
};

class CCalPressZero : public TCalWizardController<CCalPressZeroWizard, CCalPressZeroFrame> {
public:
    static constexpr UINT IDS_TITLE = 13073;
    static const SInstrumentWindowInfo& WindowInfo();
    CCalPressZero(std::shared_ptr<CInstrumentWindowUnit> pUnit, const SCalWizardUnit& unit);
};

class CCalMatchXDucer : public TCalWizardController<CCalMatchXDucerWizard, CCalMatchXDucerFrame> {
public:
    static constexpr UINT IDS_TITLE = 13117;
    static const SInstrumentWindowInfo& WindowInfo();
    CCalMatchXDucer(std::shared_ptr<CInstrumentWindowUnit> pUnit, const SCalWizardUnit& unit);
};
