#pragma once
// The data link of an instrument link: 32 numbered channels with in-order
// delivery over one physical layer (CommPhysical.h).
//
// Frames are numbered 0 to 30; up to 30 may be unacknowledged (go-back-N
// with a window of 30). A frame is [link header][payload]:
//
//   offset  width   field
//   0       uint16  CRC-16/XMODEM of bytes 2 to the end (0 over a reliable
//                   layer)
//   2       uint16  control word: bits 0-4 ack, 5-9 seq, 10-14 channel,
//                   bit 15 compressed
//   4       ...     payload: the channel's [upper header][data]; when
//                   compressed [pass count 0-15][that many passes' result]
//
// ack is the sequence number of the last frame received in order
// ((m_uiPacketExpected - 1) modulo 31, so 30 right after a reset). seq 31
// marks a control frame without payload: ack 0 reset request, ack 31 reset
// reply, ack 30 poll; other control frames are ignored. An
// acknowledgement-only frame carries seq = the next number the sender will
// use, channel 0 and no payload.
//
// Over an unreliable layer the link computes and checks CRCs, acknowledges,
// resends after a time-out and compresses data of more than 128 bytes. Over
// a reliable one (TCP, the in-process pair) it sends a CRC of 0, checks
// none, takes a frame as acknowledged once the layer has sent it and never
// compresses, but still expands a compressed frame from the far end.
//
// Over a reliable layer nothing is ever resent, so a data frame ahead of the
// expected number means frames were lost: the link resets itself (reset
// request and reply) rather than drop every later frame. A repeated older
// frame is only dropped. A reconnected layer also makes the link reset
// before any data goes.
//
// A resend time-out sends every unacknowledged frame again from the oldest
// (go-back-N), also when the last frame given to the layer was a control
// frame; only with nothing unacknowledged does it poll.
//
// Single-threaded (user-interface thread). Exactly one frame is in the
// physical layer at a time.
#include <cstddef>
#include <string>

#include "comm/CommPhysical.h"
#include "core/TimeOneShot.h"
#include "platform/Types.h"

class CCommDataLink;

// One channel's endpoint on a link (every channel of this system is a
// message transport, CommTransport.h).
class CCommDataLinkChannel {
public:
    // A number outside 0 to 31 becomes 0. Not registered yet.
    CCommDataLinkChannel(CCommDataLink* pLink, int nChannel);
    virtual ~CCommDataLinkChannel();
    CCommDataLinkChannel(const CCommDataLinkChannel&) = delete;
    CCommDataLinkChannel& operator=(const CCommDataLinkChannel&) = delete;

    // The link was reset: everything queued or half received is gone.
    virtual void OnLinkReset() = 0;
    // The oldest piece handed out has been acknowledged.
    virtual void OnPieceAcknowledged() = 0;
    // The payload of a frame received in order on this channel.
    virtual void OnFrameData(const BYTE* pData, std::size_t nLength) = 0;
    virtual bool HasDataToSend() = 0;
    // The next piece: an upper header and data that stay unchanged until
    // acknowledged. All zero when there is none.
    virtual void GetNextPiece(const BYTE*& pUpper, std::size_t& nUpper, const BYTE*& pData,
                              std::size_t& nData) = 0;
    virtual void GetStateText(std::string& text) const = 0;

    // Writes the endpoint into the link's table at its number (replacing any
    // entry there).
    void Register();
    void Unregister();
    bool IsRegistered() const { return m_bRegistered; }
    CCommDataLink* GetLink() const { return m_pLink; }
    int GetChannel() const { return m_nChannel; }

private:
    friend class CCommDataLink;
    CCommDataLink* m_pLink;
    bool m_bRegistered = false;
    int m_nChannel;
};

// The object a link reports resets and time-outs to.
class CCommMonitor {
public:
    explicit CCommMonitor(CCommDataLink* pLink);
    virtual ~CCommMonitor();
    CCommMonitor(const CCommMonitor&) = delete;
    CCommMonitor& operator=(const CCommMonitor&) = delete;

    // A reset this side asked for has completed.
    virtual void OnLinkUp();
    // Time-outs have piled up (every third in a row) or the physical layer
    // failed; true takes over and stops the link.
    virtual bool OnLinkTimeout(unsigned nRetryCount);

    void Register();
    CCommDataLink* GetLink() const { return m_pLink; }

private:
    friend class CCommDataLink;
    CCommDataLink* m_pLink;
    bool m_bRegistered = false;
};

class CCommDataLink : public CCommPhysicalEvH {
public:
    static constexpr int kSeqCount = 31;       // sequence numbers 0 to 30
    static constexpr int kWindow = 30;         // frames unacknowledged at most
    static constexpr int kChannels = 32;
    static constexpr int kPollTimer = 31;
    static constexpr int kControlTimer = 32;
    static constexpr std::size_t kWorkBuffer = 1159;
    static constexpr std::size_t kCompressAbove = 128;
    static constexpr DWORD kPollTimeout = 5000;
    static constexpr DWORD kDefaultResendTimeout = 2000;

    // Control words of the control frames.
    static constexpr WORD kResetRequest = 0x03E0;
    static constexpr WORD kResetReply = 0x03FF;
    static constexpr WORD kPoll = 0x03FE;

    // Idle and not initialising: accepts frames and sends data at once.
    explicit CCommDataLink(CCommPhysical* pPhysical);
    ~CCommDataLink() override;

    // Starts a link reset from this side.
    void Initialize();
    // Runs the service loop (the transports call it after queueing).
    void Wake();

    // The program-wide resend time-out in milliseconds (2000 until the
    // first unit starts; the unit start sets it from "CommTimeout").
    static void SetResendTimeout(DWORD nMilliseconds);
    static DWORD GetResendTimeout();

    // The physical layer's events.
    void OnFrameSent() override;
    void OnFrameReceived() override;
    void OnPhysicalReconnected() override;
    // The timers: 0 to 30 packet timers, 31 poll, 32 control frame.
    void OnTimeOut(unsigned long nTimer);

    void SetChannel(int nChannel, CCommDataLinkChannel* pChannel);
    void ClearChannel(CCommDataLinkChannel* pChannel);
    CCommDataLinkChannel* GetChannel(int nChannel) const;
    void SetMonitor(CCommMonitor* pMonitor);
    void ClearMonitor(CCommMonitor* pMonitor);

    CCommPhysical* GetPhysicalLayer() const { return m_pPhysical; }
    WORD GetAckExpected() const { return m_uiAckExpected; }
    WORD GetNextPacket() const { return m_uiNextPacket; }
    WORD GetNextResend() const { return m_uiNextResend; }
    WORD GetPacketExpected() const { return m_uiPacketExpected; }
    WORD GetNumBuffered() const { return m_uiNumBuffered; }
    unsigned GetRetryCount() const { return m_uiRetryCount; }
    bool IsInitializing() const { return m_fInitializing; }
    bool IsFailed() const { return m_fFailed; }
    bool IsFrameInTransit() const { return m_fInTransit; }
    const CTimeOneShot& GetTimer(int nTimer) const { return m_Timers[nTimer]; }
    void GetStateText(std::string& text) const;

    // Test seam: the link's numbers as they would be after frames went
    // back and forth (all 0 to 30).
    void SetSequenceState(WORD uiAckExpected, WORD uiNextPacket, WORD uiPacketExpected);

    // Whether sequence number n lies in [lo, hi) counted circularly over 0
    // to 30.
    static bool InWindow(unsigned n, unsigned lo, unsigned hi);

private:
    enum EControl { CONTROL_RESET_REQUEST, CONTROL_RESET_REPLY, CONTROL_ACK, CONTROL_POLL };
    struct SSendEntry {
        const BYTE* pUpper = nullptr;
        std::size_t nUpper = 0;
        const BYTE* pData = nullptr;
        std::size_t nData = 0;
        int nChannel = 0;
        BYTE header[4] = {0, 0, 0, 0};
        // The length of the compressed payload in m_Packed once made (0
        // before): a resend sends it again rather than compress anew.
        std::size_t nPacked = 0;
    };

    void Service();
    bool RunPass();
    void ProcessFrame(const BYTE* pFrame, std::size_t nLength);
    void ReleaseFrame();
    bool TransmitStep();
    void SendDataFrame(unsigned n);
    void SendControlFrame(EControl eKind);
    void AcknowledgeOldest();
    void OnResendTimeout();
    void StopAllTimers();
    void Reset();
    WORD AckValue() const;
    bool AskMonitor();

    CCommPhysical* m_pPhysical;
    CCommDataLinkChannel* m_Channels[kChannels] = {};
    CCommMonitor* m_pMonitor = nullptr;
    CTimeIDOneShot<CCommDataLink, unsigned long> m_Timers[33];
    SSendEntry m_Send[kSeqCount];
    BYTE m_ControlHeader[4] = {0, 0, 0, 0};

    WORD m_uiAckExpected = 0;
    WORD m_uiNextPacket = 0;
    WORD m_uiNextResend = 0;
    WORD m_uiPacketExpected = 0;
    WORD m_uiNumBuffered = 0;
    WORD m_uiNumRcv = 0;
    WORD m_uiLastChanel = 31;
    unsigned m_uiRetryCount = 0;

    bool m_fInTransit = false;
    bool m_fLastSpecial = false;
    bool m_fAckSent = true;
    bool m_fFailed = false;
    bool m_fWorking = false;
    bool m_fInitializing = false;
    bool m_fDoInit = false;

    // Compression and expansion work buffers; m_Packed[n] holds the pass
    // count and the result of the last pass of frame n, which stay as they
    // are until the frame is acknowledged (its piece does not change).
    BYTE m_Work[2][kWorkBuffer];
    BYTE m_Packed[kSeqCount][1 + kWorkBuffer];
    BYTE m_Expand[2][kWorkBuffer];
};
