#pragma once
// The start of the networked degas units. CInstInitKex::RegisterStartup
// runs from the degas start-up table once the program has started and
// starts unit 1; each unit advances the chain once (unit n + 1, or the end
// of a restart task for a unit started alone) when it is in service, when
// it has been given up, when it is still unconnected at the 30 s notice,
// or when its first calibration report carries a Mode other than 0: one
// unplugged or uncalibrated unit never holds up the units after it.
//
// CInstInitKex sets one unit up: it makes the unit's configuration and
// unit object, shows the progress, chooses the physical layer (the
// in-process demonstration unit for a serial beginning with DEMO, TCP on
// the unit's "TCPPort" otherwise) and runs the start-up channel. After a
// good start-up CInstInitInitKex opens the script (28), operation (26) and
// manual (27) channels and runs the initialisation:
//
//   operation 0 -> 100; operation 1 (mode 0) -> 101: the calibration block
//   to the unit (a Mode other than 0 stops here: the unit stays out of
//   service); operation 3 -> 103: script message 0, then operation 9 ->
//   107: the status kept; manual 0 -> 100: the instrument object is made
//   and handed to the unit object, the unit enters the start-up table
//   (its popup appears), the progress closes and event 4922 is written.
//
// Failures: a connection that cannot be made (4693), a failed start-up, or
// more than five link time-outs (4322 lost connection) post 4352 with the
// unit name; 10 ms later the unit's reconnect popup goes into the degas
// menu and the unit object is deleted (with it this object).
//
// The unit object owns this object (it registers with it as its
// communication owner). User-interface thread only; removals run from the
// one-shot timer so that they never happen inside a call of the objects
// they delete.
#include <cstdint>
#include <functional>
#include <memory>

#include "instrument/units/InitStartupType.h"
#include "comm/CommPhysicalTCP.h"
#include "core/FileSpec.h"
#include "core/TimeOneShot.h"
#include "degas/unit/ComDGXMan.h"
#include "degas/unit/ComDGXOp.h"
#include "instrument/CommInstInitBase.h"
#include "logs/InstConfigBase.h"

class CCommDataLink;
class CCommPhysical;
class CInstConfigKex;
class CInstInitInitKex;
class CInstInitKex;
class CInstInitStartup;
class CInstrumentSystemKex;
class CScrCommTransport;

// The progress of one unit's start as the operator sees it: its title,
// the identity and firmware texts and the progress text. The user-interface
// layer shows it.
class CInstInitProgressKex {
public:
    virtual ~CInstInitProgressKex() = default;
    virtual void SetTitle(const CStr& text) { m_Title = text; }
    virtual void SetIdentity(const CStr& text) { m_Identity = text; }
    virtual void SetFirmware(const CStr& text) { m_Firmware = text; }
    virtual void SetProgress(const CStr& text) { m_Progress = text; }
    virtual void* GetWindow() { return nullptr; }
    const CStr& GetTitle() const { return m_Title; }
    const CStr& GetIdentity() const { return m_Identity; }
    const CStr& GetFirmware() const { return m_Firmware; }
    const CStr& GetProgress() const { return m_Progress; }

private:
    CStr m_Title, m_Identity, m_Firmware, m_Progress;
};

// The program around the degas units' start; an empty member uses the
// program's own. Tests replace them.
struct SDegasStartServices {
    // Posts a non-modal message.
    std::function<void(const CStr& text)> post;
    std::function<std::unique_ptr<CInstInitProgressKex>(CInstInitKex* pSetup)> makeProgress;
    // The firmware file the start-up compares, when not the configuration's.
    std::function<CFileSpec(const CInstConfigKex& config)> firmwareFile;
    // Told of every set-up object made.
    std::function<void(CInstInitKex* pSetup)> onSetupCreated;
    // The degas unit's script kind (its step kinds fill it); run when the
    // units start.
    std::function<void()> installScriptKind;
};
SDegasStartServices& GetDegasStartServices();

class CInstInitKex : public CInstrumentComBase,
                     public CCommInstInitBase,
                     public CTimeOneShotEvH,
                     public CCommPhysicalTCPNotify {
public:
    enum : UINT {
        IDS_LINK_LOST = 4322,
        IDS_UNIT_FAILED = 4352,
        IDS_CONNECT_FAILED = 4693,
        IDS_PROGRESS_START = 4700,
        IDS_PROGRESS_NO_CONNECTION = 4701,
        IDS_UNIT_READY = 4922,
        IDS_TITLE = 4330,
        IDS_FIRMWARE_QUESTION = 4691,
    };
    // The configuration dialog's controls of the start-up channel's address
    // and board pages.
    enum : UINT { kAddressField = 158, kAddressButton = 156, kBoardButton = 157 };
    enum EState : std::int32_t { kRunning = 0, kAwaitingConnection = 1, kFailed = 2 };
    static constexpr DWORD kConnectWait = 30000;
    static constexpr DWORD kRemovalDelay = 10;
    static constexpr int kMaximumUnits = 4;
    static constexpr int kMaxLinkTimeouts = 5;

    // ---- the chain -------------------------------------------------------------------
    // The degas table's start callback: reads "Degixs" (at most 4), installs
    // the degas script kind and starts unit 1 when there is one.
    static void RegisterStartup();
    // Starts unit n, or ends the chain when n is above the configured count.
    static void StartUnit(int nUnit);
    // Re-reads the count and restarts unit n (adding and reconnecting).
    static void RequestRestart(int nUnit);
    static void RestartUnit(int nUnit);

    CInstInitKex(int nUnit, bool bRestart);
    ~CInstInitKex() override;

    // ---- the start-up channel's side ----------------------------------------------------
    CStr GetUnitName() const override;
    void OnStartupDone(bool bStarted) override;
    void PostUnitMessage(UINT nStringId) override;
    UINT GetFirmwareQuestionId(const CStr& reported, const CStr& fileVersion) override;
    bool OnLinkTimeout(unsigned nRetryCount) override;
    void ShowIdentityText(const CStr& text) override;
    void ShowFirmwareText(const CStr& text) override;
    void ShowProgressText(UINT nStringId) override;
    void* GetDialogWindow() override;
    void CloseStartupDialog() override;

    void OnStartupFailed();
    // The initialisation is complete: the unit is in service.
    void OnInitialised();
    // The unit's first calibration report was not a plain report (Mode not
    // 0): the unit stays out of service, the chain goes on.
    void OnCalibrationRefused();
    void WriteUnitInfo(std::u16string& text) const;

    // ---- the TCP layer and the timer --------------------------------------------------
    void OnConnected(CCommPhysicalTCP* pLayer) override;
    void OnFailed(CCommPhysicalTCP* pLayer, int nCode) override;
    void OnClosed(CCommPhysicalTCP* pLayer) override;
    void OnTimeOut() override;

    // ---- what the initialisation and the tests see ------------------------------------
    int GetUnitNumber() const { return m_nUnit; }
    bool IsRestart() const { return m_bRestart; }
    EState GetState() const { return m_nState; }
    bool HasAdvancedChain() const { return m_bChainAdvanced; }
    bool IsInService() const { return m_bInService; }
    CInstrumentSystemKex* GetSystem() const { return m_pSystem; }
    CCommPhysical* GetPhysical() const { return m_pPhysical.get(); }
    CCommDataLink* GetLink() const { return m_pLink.get(); }
    CInstInitStartup* GetStartup() const { return m_pStartup.get(); }
    CInstInitInitKex* GetInit() const { return m_pInit.get(); }
    CInstInitProgressKex* GetProgress() const { return m_pProgress.get(); }
    const std::shared_ptr<CInstConfigKex>& GetConfig() const { return m_pConfig; }

private:
    void SetProgressText(UINT nStringId);
    void BuildLinkStack(CCommPhysical* pLayer);
    // Advances the chain, once per unit.
    void AdvanceChain();

    std::unique_ptr<CInstInitProgressKex> m_pProgress;
    EState m_nState = kRunning;
    CTimeOneShot m_Timer;
    std::int16_t m_nUnit;
    bool m_bRestart;
    bool m_bChainAdvanced = false;
    bool m_bInService = false;
    CInstrumentSystemKex* m_pSystem = nullptr;
    std::shared_ptr<CInstConfigKex> m_pConfig;
    std::unique_ptr<CCommPhysical> m_pPhysical;
    std::unique_ptr<CCommDataLink> m_pLink;
    std::unique_ptr<CInstInitStartup> m_pStartup;
    std::unique_ptr<CInstInitInitKex> m_pInit;
};

class CInstInitInitKex : public CComDGXOpFENotify, public CInstConfigData {
public:
    static constexpr int kScriptChannel = 28;
    enum EStep : int { kOpening, kReadingCalibration, kEndingInitialisation, kReadingStatus, kReadingManual, kDone,
                       kStopped };

    CInstInitInitKex(CCommDataLink* pLink, CInstInitKex* pSetup, CInstrumentSystemKex* pSystem,
                     std::shared_ptr<CInstConfigKex> pConfig);
    ~CInstInitInitKex() override;

    // Operation request 0.
    void Begin();
    void OnOpen(const BYTE* p8) override;
    void OnCalibration(const BYTE* p72) override;
    void OnInitialisationEnded() override;
    void OnStatus(const BYTE* p152) override;
    // The manual channel's status.
    void OnManualStatus(const BYTE* p192);

    EStep GetStep() const { return m_nStep; }

private:
    class CManualNotify : public CComDGXManFENotify {
    public:
        explicit CManualNotify(CInstInitInitKex* pOwner) : m_pOwner(pOwner) {}
        void OnStatus(const BYTE* p) override { m_pOwner->OnManualStatus(p); }

    private:
        CInstInitInitKex* m_pOwner;
    };
    void Stop();

    CInstInitKex* m_pSetup;
    CInstrumentSystemKex* m_pSystem;
    std::shared_ptr<CInstConfigKex> m_pConfig;
    std::unique_ptr<CScrCommTransport> m_pScript;
    std::unique_ptr<CComDGXOpFE> m_pOperation;
    std::unique_ptr<CComDGXManFE> m_pManual;
    CManualNotify m_ManualNotify{this};
    BYTE m_Status[152] = {};
    EStep m_nStep = kOpening;
};
