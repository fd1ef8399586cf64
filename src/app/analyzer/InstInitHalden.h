#pragma once
// The start of the analyzer units. StartAnalyzerUnits runs from the
// analyzers' start-up table once the program has started: it starts unit 1,
// and each unit starts the next one when it is ready or has been given up,
// so that the units come up one after another, never together.
//
// CInstInitHalden sets one unit up: it makes the unit's system object and
// configuration, shows the progress dialog, chooses the physical layer (the
// in-process demonstration analyzer for a demonstration serial, TCP
// otherwise) and, once the layer can carry frames, builds the data link,
// the device-operation channel and the start-up channel. After a good
// start-up CInstInitInitHalden opens the script channel, sends the
// calibration, reads the first status and makes the instrument object, the
// unit's windows and its analysis controllers.
//
// The system object owns the set-up object (it registers with it as its
// communication owner): deleting the system object deletes the set-up and
// with it, in this order, the initialisation, the device channel while it
// has not been handed to the instrument, the start-up channel, the data
// link, the physical layer and the progress dialog.
//
// User-interface thread only; the removals run from one-shot timers so that
// they never happen inside a call of the objects they delete.
#include <cstdint>
#include <functional>
#include <memory>

#include "instrument/units/InitStartupType.h"
#include "comm/CommPhysicalTCP.h"
#include "core/TimeOneShot.h"
#include "instrument/CommInstInitBase.h"
#include "instrument/DeviceHalden.h"
#include "instrument/InitItem.h"

class CCommDataLink;
class CCommPhysical;
class CDeviceHalden;
class CInstConfigHalden;
class CInstInitHalden;
class CInstInitStartup;
class CInstrumentSystemHalden;
class CScrCommTransport;

// The progress of one unit's start-up as the operator sees it: the title
// (string 4330 with the unit's name), the identity text (field 1016), the
// firmware text (1032) and the progress text (1044). The user-interface
// layer shows it; a cancel gives the unit up.
class CCommInstInitDialog {
public:
    enum : UINT { kTemplateId = 1036, kIdentityField = 1016, kFirmwareField = 1032, kProgressField = 1044 };
    static constexpr UINT IDS_TITLE = 4330;

    explicit CCommInstInitDialog(CInstInitHalden* pOwner, CStr strTitle);
    virtual ~CCommInstInitDialog();
    CCommInstInitDialog(const CCommInstInitDialog&) = delete;
    CCommInstInitDialog& operator=(const CCommInstInitDialog&) = delete;

    virtual void SetFieldText(UINT nField, const CStr& text);
    CStr GetFieldText(UINT nField) const;
    const CStr& GetTitle() const { return m_Title; }
    // The window the unit's questions are asked over (null here).
    virtual void* GetWindow() { return nullptr; }
    // Cancel button or Esc: the unit is given up.
    void Cancel();

protected:
    CInstInitHalden* GetOwner() const { return m_pOwner; }

private:
    CInstInitHalden* m_pOwner;
    CStr m_Title;
    CStr m_Identity;
    CStr m_Firmware;
    CStr m_Progress;
};

// The program around the analyzer units' start; an empty member uses the
// program's own. Tests replace them.
struct SAnalyzerStartServices {
    // Posts a text of a CLogger kind and answers as the log does.
    std::function<int(const CStr& text, int nKind, void* pParent)> post;
    // Makes the progress dialog; without one the dialog on screen
    // (CCommInstInitForm) is made.
    std::function<std::unique_ptr<CCommInstInitDialog>(CInstInitHalden* pOwner, const CStr& strTitle)> makeDialog;
    // The firmware file of the demonstration analyzer, when not the
    // configuration's.
    std::function<CFileSpec(const CInstConfigHalden& config)> firmwareFile;
    // Told of every set-up object made (tests follow the units with it).
    std::function<void(CInstInitHalden* pSetup)> onSetupCreated;
    // Told when a set-up object goes, so that no one keeps a dangling pointer.
    std::function<void(CInstInitHalden* pSetup)> onSetupRemoved;
    // Runs when the start found no analyzer configured; the program's own
    // offers to add one (NAnalyzerSetup::OfferSetupWithoutUnit).
    std::function<void()> onNoUnit;
    // Runs before a demonstration unit builds its link; the program's own
    // makes the demonstration analyzer's files that are missing
    // (NAnalyzerSetup::MakeDemoUnitFiles).
    std::function<void(const CInstConfigHalden& config)> onDemoUnit;
};
SAnalyzerStartServices& GetAnalyzerStartServices();

// The analyzers' start callback, posted by the program with id 1020.
void StartAnalyzerUnits();
// Starts unit n, or ends the chain when n is above the configured count.
void StartAnalyzerUnit(int nUnit);
// Starts the chain at unit n outside the program's start (a unit added
// while the program runs): one more running operation, ended by the chain.
void BeginAnalyzerStartChain(int nUnit);
// Whether a chain of unit starts is under way.
bool IsAnalyzerStartRunning();

class CInstInitInitHalden;

class CInstInitHalden : public CInstrumentComBase,
                        public CCommInstInitBase,
                        public CTimeOneShotEvH,
                        public CCommPhysicalTCPNotify {
public:
    enum : UINT {
        IDS_LINK_LOST = 4322,
        IDS_UNIT_FAILED = 4352,
        IDS_PROGRESS_START = 4700,
        IDS_UNIT_READY = 4922,
    };
    enum EState : std::int32_t { kNothingAwaited = 0, kAwaitingConnection = 1, kFailed = 2, kClosing = 3 };
    static constexpr DWORD kConnectWait = 30000;
    static constexpr DWORD kRemovalDelay = 10;
    static constexpr std::uint16_t kDevicePort = 1040;
    // The controls the start-up channel places in the unit's configuration
    // dialog: the address, the address button, the board button.
    enum : WORD { kAddressFieldId = 100, kAddressButtonId = 179, kBoardButtonId = 178 };

    explicit CInstInitHalden(int nUnit);
    ~CInstInitHalden() override;

    // ---- the start-up channel's side --------------------------------------------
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

    // Gives the unit up: message 4352, removal at the next timer tick.
    void OnStartupFailed();
    // The initialisation's verdict: the unit is ready, or given up.
    void Finish(bool bReady);
    void SetProgressText(UINT nStringId);
    void ShowStartupDialog();

    // ---- the TCP layer and the timer --------------------------------------------
    void OnConnected(CCommPhysicalTCP* pLayer) override;
    void OnFailed(CCommPhysicalTCP* pLayer, int nCode) override;
    void OnClosed(CCommPhysicalTCP* pLayer) override;
    void OnTimeOut() override;

    // ---- what the initialisation and the tests see ------------------------------
    int GetUnitNumber() const { return m_nUnit; }
    EState GetState() const { return m_nState; }
    CInstrumentSystemHalden* GetSystem() const { return m_pSystem; }
    CCommPhysical* GetPhysical() const { return m_pPhysical.get(); }
    CCommDataLink* GetLink() const { return m_pLink.get(); }
    CDeviceHalden* GetDevice() const { return m_pDeviceRef; }
    CInstInitStartup* GetStartup() const { return m_pStartup.get(); }
    CInstInitInitHalden* GetInit() const { return m_pInit.get(); }
    CCommInstInitDialog* GetDialog() const { return m_pDialog.get(); }
    const CTimeOneShot& GetTimer() const { return m_Timer; }
    bool IsStarted() const { return m_bStarted; }
    // Hands the device channel to the instrument object.
    std::unique_ptr<CDeviceHalden> TakeDevice();
    const std::shared_ptr<CInstConfigHalden>& GetConfig() const { return m_pConfig; }

private:
    void BuildLinkStack(CCommPhysical* pLayer);

    std::unique_ptr<CCommInstInitDialog> m_pDialog;
    EState m_nState = kNothingAwaited;
    CTimeOneShot m_Timer;
    CInstrumentSystemHalden* m_pSystem = nullptr;
    std::int16_t m_nUnit;
    bool m_bStarted = false;
    std::shared_ptr<CInstConfigHalden> m_pConfig;
    std::unique_ptr<CCommPhysical> m_pPhysical;
    std::unique_ptr<CCommDataLink> m_pLink;
    std::unique_ptr<CDeviceHalden> m_pDevice;
    CDeviceHalden* m_pDeviceRef = nullptr;
    std::unique_ptr<CInstInitStartup> m_pStartup;
    std::unique_ptr<CInstInitInitHalden> m_pInit;
};

// The initialisation after a good start-up: script channel, calibration,
// first status, the unit's objects.
class CInstInitInitHalden : public CDeviceHaldenNotify, public CInitItemNotify {
public:
    enum : UINT { IDS_PORT_BUSY = 4353, IDS_TAKING_OVER = 4354 };
    enum : int { kScriptChannel = 2, kControllerCount = 5 };
    static constexpr std::uint16_t kTakeOverMask = 0x10;
    static constexpr DWORD kInstrumentPart = 320;
    static constexpr DWORD kPortRecord = 52;
    // The kinds of the analysis controllers in the order they are made.
    static constexpr int kControllerKinds[kControllerCount] = {0, 2, 1, 3, 4};

    CInstInitInitHalden(CCommDataLink* pLink, CDeviceHalden* pDevice, CInstInitHalden* pSetup,
                        CInstrumentSystemHalden* pSystem, std::shared_ptr<CInstConfigHalden> pConfig);
    ~CInstInitInitHalden() override;

    void Start();
    void OnItemReady(CInitItem* pItem) override;
    void OnCalibrationAccepted() override;
    void OnStatus(const BYTE* pData, DWORD nSize) override;

    int GetState() const { return m_nState; }
    CScrCommTransport* GetScriptChannel() const { return m_pScriptRef; }
    // Whether any of the three ports of a status is busy.
    static bool IsAnyPortBusy(const BYTE* pData, DWORD nSize);

private:
    CInstInitHalden* m_pSetup;
    CInstrumentSystemHalden* m_pSystem;
    std::shared_ptr<CInstConfigHalden> m_pConfig;
    CCommDataLink* m_pLink;
    std::unique_ptr<CScrCommTransport> m_pScript;
    CScrCommTransport* m_pScriptRef = nullptr;
    CDeviceHalden* m_pDevice;
    int m_nState = 0;
    int m_nPending = 1;
};
