#pragma once
// The confirm-and-monitor wizard: the frame of every one-operation
// instrument wizard (a confirmation page, Start, following the running
// operation, an end).
//
// CWizConfMonType describes one kind of wizard: its texts, views and the
// reactions of the run, plus what a derived kind stores. CWizConfMonOp is
// the operation the wizard starts, follows and aborts;
// NWizConfMon::CWizOpScriptCal runs a one-operation compiled script on the
// unit's script channel. CWizConfMonWizard is the wizard itself, four phases
// (0 idle, 1 confirm, 2 running, 3 finished) with buttons 0 (Start) and 3
// (Cancel or Close), kept as a part of the unit's status file so that a
// running operation survives a restart of the program. CWizConfMon binds it
// to a unit menu command and opens its CWizConfMonFrame.
//
// CCalibConfirmCancel is the modeless question whether to cancel a running
// operation; confirmed, it writes its text as a calibration event and every
// further Cancel aborts at once.
//
// The wizard's stored part, after its version byte 1: int32 phase, then the
// type's record as the type writes it (its version byte and data).
//
// Everything runs on the user-interface thread.
#include <cstdint>
#include <memory>

#include "core/Str.h"
#include "instrument/ScrCommTransport.h"
#include "platform/Types.h"
#include "storage/CoordSubset.h"
#include "ui/statemachine/InstrumentControllerBase.h"
#include "ui/statemachine/InstrumentSystemFrame.h"
#include "ui/statemachine/WizzardState.h"

class CInstConfigBase;
class CScrScriptBase;
class CWnd;
class CZVFrameInterface;
class CZVViewFrame;
class CWizConfMon;
class CWizConfMonWizard;
class CCalibConfirmCancelDlg;
namespace NInstLog {
class CInstLogBase;
}

// The unit object of a derived kind, told when a wizard begins and ends.
class CWizConfMonUnit {
public:
    virtual ~CWizConfMonUnit();
    virtual void OnWizardBegin() {}
    virtual void OnWizardEnd() {}
};

// The static record of a wizard kind.
struct SWizConfMonKind {
    // The data code of the wizard's part in the status file (low 16 bits).
    DWORD nCode = 0;
    // The window the controller opens (command offset, key, placement).
    const SInstrumentWindowInfo* pWindow = nullptr;
    // The dialog template of the confirmation page.
    DWORD nConfirmTemplate = 0;
};

class CCalibConfirmCancel {
public:
    static constexpr UINT IDS_DEFAULT_CAPTION = 4618;
    static constexpr UINT IDD_CONFIRM_CANCEL = 1075;
    static constexpr UINT IDC_TEXT = 100;

    // pWizard is the state whose button 3 is pressed again after OK (the
    // confirm-and-monitor wizard or a calibration wizard). An empty caption
    // takes string 4618.
    CCalibConfirmCancel(CWizzardState* pWizard, std::shared_ptr<NInstLog::CInstLogBase> pLog, CWnd* pParent,
                        const CStr& logText, const CStr& text, const CStr& caption);
    // Destroys an open dialog.
    virtual ~CCalibConfirmCancel();
    CCalibConfirmCancel(const CCalibConfirmCancel&) = delete;
    CCalibConfirmCancel& operator=(const CCalibConfirmCancel&) = delete;

    // Confirmed: writes the log text as a calibration event (audited) and
    // answers true. Otherwise opens the dialog when it is not open; false.
    bool Query();

    // The dialog's side: OK confirms and presses the wizard's button 3
    // again; Cancel only forgets the dialog.
    void OnDialogOK();
    void OnDialogCancel();

    bool IsOpen() const { return m_bOpen; }
    bool IsConfirmed() const { return m_fConfirmed != 0; }
    CCalibConfirmCancelDlg* GetDialog() const { return m_bOpen ? m_pDlg.get() : nullptr; }
    const CStr& GetCaption() const { return m_Caption; }
    const CStr& GetText() const { return m_Text; }

private:
    std::unique_ptr<CCalibConfirmCancelDlg> m_pDlg;
    bool m_bOpen = false;
    CWnd* m_pParent;
    CWizzardState* m_pWizard;
    BYTE m_fConfirmed = 0;
    std::shared_ptr<NInstLog::CInstLogBase> m_pLog;
    CStr m_LogText;
    CStr m_Text;
    CStr m_Caption;
};

class CWizConfMonOp {
public:
    virtual ~CWizConfMonOp();
    virtual bool IsRunning() = 0;
    virtual void Start() = 0;
    virtual void Attach() = 0;
    virtual void Abort() = 0;
    virtual void Finish(bool bCompleted) = 0;
    virtual void Detach() = 0;

    void SetWizard(CWizConfMonWizard* pWizard) { m_pWizard = pWizard; }
    CWizConfMonWizard* GetWizard() const { return m_pWizard; }
    // 0 idle again, 1 completed, 2 aborted: to the wizard when one is set.
    void OnScriptEvent(int nEvent);

private:
    CWizConfMonWizard* m_pWizard = nullptr;
};

namespace NWizConfMon {

// A one-operation compiled script on the unit's script channel.
class CWizOpScriptCal : public CWizConfMonOp, public CScrStateNotify {
public:
    static constexpr WORD kStepNumber = 0xFFFF;

    explicit CWizOpScriptCal(CScrCommTransport* pChannel) : CScrStateNotify(pChannel) {}

    // The channel reports a script state other than 0.
    bool IsRunning() override;
    // Fills a 2048-byte script through BuildScript and sends it.
    void Start() override;
    void Attach() override { CScrStateNotify::Attach(); }
    void Detach() override { CScrStateNotify::Detach(); }
    void Abort() override;
    // The finish message; the flag is not sent.
    void Finish(bool bCompleted) override;
    virtual void BuildScript(CScrScriptBase& script) = 0;

    // 0, 3 and 4 become the events 0, 1 and 2; other states are ignored.
    void OnScriptState(int nState) override;
};

} // namespace NWizConfMon

class CWizConfMonType : public CDataContainer {
public:
    static constexpr int kDefaultWidthChars = 65;
    static constexpr int kDefaultHeightLines = 22;

    explicit CWizConfMonType(const SWizConfMonKind& kind);
    ~CWizConfMonType() override;

    // The base stores nothing but its version byte.
    void SetDefaults() override {}
    DWORD GetSize() const override { return 1; }
    WORD ReadData(std::istream&) override { return 1; }
    WORD WriteData(std::ostream&) override { return 1; }

    virtual std::unique_ptr<CWizConfMonOp> CreateOperation() = 0;
    virtual bool IsAvailable() = 0;
    // The event-log text of a cancel; empty cancels without asking.
    virtual CStr GetCancelLogText() = 0;
    virtual CStr GetCancelTitle() { return CStr(); }
    virtual CStr GetCancelText() { return CStr(); }
    virtual bool HasOperation() { return true; }
    virtual bool ConfirmStart() { return true; }
    virtual void OnWizardBegin();
    virtual void OnWizardEnd();
    virtual bool ConfirmCancel(CWizConfMonWizard& wizard, CWnd* pParent);
    virtual bool CanStart() { return true; }
    virtual void OnCancelled() {}
    // The cancel question (none asked when the log text is empty).
    virtual bool ConfirmAbort(CWizConfMonWizard& wizard, CWnd* pParent);
    virtual void OnScriptCompleted() {}
    virtual void OnScriptAborted() {}
    virtual void OnFinished() {}
    virtual bool CloseWhenFinished() { return true; }
    virtual void OnClosed() {}
    // A form view of the kind's confirmation template.
    virtual CZVFrameInterface* CreateConfirmView(CWizzardView* pHost, CWizConfMonWizard& wizard);
    virtual CZVFrameInterface* CreateMonitorView(CWizzardView* pHost, CWizConfMonWizard& wizard) = 0;
    // 65 average characters and 22 lines of the dialog font.
    virtual int GetFrameWidth();
    virtual int GetFrameHeight();

    const SWizConfMonKind& GetKind() const { return m_Kind; }
    void SetInstLog(std::shared_ptr<NInstLog::CInstLogBase> pLog) { m_InstLog = std::move(pLog); }
    const std::shared_ptr<NInstLog::CInstLogBase>& GetInstLog() const { return m_InstLog; }
    CCalibConfirmCancel* GetCancelQuestion() const { return m_pCancel.get(); }
    void DeleteCancelQuestion() { m_pCancel.reset(); }

private:
    SWizConfMonKind m_Kind;
    std::shared_ptr<CWizConfMonUnit> m_Unit;
    std::shared_ptr<NInstLog::CInstLogBase> m_InstLog;
    std::unique_ptr<CCalibConfirmCancel> m_pCancel;
};

class CWizConfMonWizard : public CWizzardHandler, public CCoordSubset {
public:
    enum EPhase : std::int32_t { PHASE_IDLE = 0, PHASE_CONFIRM = 1, PHASE_RUNNING = 2, PHASE_FINISHED = 3 };
    static constexpr UINT IDS_START = 4365;
    static constexpr UINT IDS_CANCEL = 4362;
    static constexpr UINT IDS_CLOSE = 4367;

    // A part of the configuration's status file: reads the stored phase and
    // the type's record, and resumes a running operation.
    CWizConfMonWizard(CWizConfMon* pController, std::shared_ptr<CWizConfMonType> pType,
                      std::shared_ptr<CInstConfigBase> pConfig, CFileManager* pManager);
    ~CWizConfMonWizard() override;

    // ---- the part ------------------------------------------------------------------------
    WORD GetCode() const override;
    int RespondToRequest(const SEventSourceKey& key, CBaseRequest& request) override;
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    // ---- the wizard ----------------------------------------------------------------------
    void OnEntry() override;
    void OnButtonEvent0() override;
    void OnButtonEvent3() override;
    void OnExit() override;
    CZVFrameInterface* CreateStateView(CWizzardView* pHost) override;
    // From the operation: 0 idle, 1 completed, 2 aborted.
    void OnOperationEvent(int nEvent);
    // The window of a resumed wizard was created: refresh and attach.
    void RefreshResumed();

    std::int32_t GetPhase() const { return m_ePhase; }
    bool IsResumed() const { return m_fResumed != 0; }
    CWizConfMonType& GetType() const { return *m_pType; }
    CWizConfMonOp& GetOperation() const { return *m_pOperation; }
    CWizConfMon* GetController() const { return m_pController; }
    // Whether the part is kept in the status file (its first save worked).
    bool IsStored() const { return m_bStored; }
    // The parent of the wizard's questions: the frame interface's window.
    CWnd* GetParentWindow();

private:
    void Save();

    std::int32_t m_ePhase = PHASE_IDLE;
    CWizConfMon* m_pController;
    std::shared_ptr<CInstConfigBase> m_pConfig;
    std::shared_ptr<CWizConfMonType> m_pType;
    std::unique_ptr<CWizConfMonOp> m_pOperation;
    BYTE m_fResumed = 0;
    bool m_bStored = false;
};

// Convenience operations of derived kinds; nothing without a wizard.
void WizConfMonSetButton0Text(CWizConfMonWizard* pWizard, const CStr& text);
void WizConfMonSetButton3Text(CWizConfMonWizard* pWizard, const CStr& text);
void WizConfMonEnableButton0(CWizConfMonWizard* pWizard, bool bEnable);
void WizConfMonEnableButton3(CWizConfMonWizard* pWizard, bool bEnable);
