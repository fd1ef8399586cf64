#pragma once
// The byte link of the prep stations: one link object owns the serial port
// or the socket, up to ten channels (one per station address 0-9) queue
// commands on it, and the link puts exactly one command on the wire at a
// time, serving the channels in turn. Reads never block: they are driven by
// a 500 ms poll timer and a second, finer timer for the reply time-out, the
// pause after a command without reply and the 200 ms settling after a reply.
//
// Rules:
//  1. One command on the wire. A command either expects no reply (its pause
//     follows once the output has drained) or one reply, which ends at the
//     first ";".
//  2. Each channel keeps a ring of 72 entries (71 commands at most); a full
//     ring drops the new command.
//  3. Rotation in two passes (ServeNext): first the oldest command of the
//     next channel after the one that sent last; when no channel has one,
//     the next channel after the one polled last is asked for its idle poll.
//  4. A request without reply is written again when the rotation reaches
//     its channel; from the third consecutive time-out on each time-out
//     drops it (the count is reset only by a reply or a completed send).
//  5. Whatever waits on the line is read and thrown away before a command is
//     written, so a late reply or stray bytes never become the reply to the
//     next request, which may be another station's.
//  6. A reply keeps its first 2048 characters; bytes after its ";" are
//     dropped; the payload handed on is the reply without its first
//     character (a reply of ";" alone gives an empty payload).
//
// Every timing is divided by the instrument link's time scale
// (comm/CommTiming.h), so tests run the same paths faster.
//
// Link states:
//   0 Idle, 1 Sent (waiting for the output to drain), 2 Pausing, 3 Requested,
//   4 Receiving, 5 ReplyComplete (settling), 6 OpenFailed, 8 SetupFailed.
// A link in state 6 or above is unusable and is discarded by its creator
// after ReportOpenError.
//
// User-interface thread only. Channels are destroyed before their link; a
// destroyed link's timers never call back.
#include <array>
#include <cstddef>
#include <memory>
#include <string>

#include "core/Str.h"
#include "core/TimeOneShot.h"
#include "platform/Types.h"
#include "platform/net/MessageTimer.h"

class CSimpleComChannel;

class CSimpleCom : public CTimeOneShotEvH {
public:
    enum EState : int {
        STATE_IDLE = 0,
        STATE_SENT = 1,
        STATE_PAUSING = 2,
        STATE_REQUESTED = 3,
        STATE_RECEIVING = 4,
        STATE_REPLY_COMPLETE = 5,
        STATE_OPEN_FAILED = 6,
        STATE_SETUP_FAILED = 8,
    };
    static constexpr int kChannelCount = 10;
    static constexpr std::size_t kReplyLength = 2048;
    static constexpr DWORD kPollPeriod = 500;
    static constexpr DWORD kSettleTime = 200;
    static constexpr UINT IDS_OPEN_FAILED = 11070;
    static constexpr UINT IDS_SETUP_FAILED = 11072;

    CSimpleCom(const CSimpleCom&) = delete;
    CSimpleCom& operator=(const CSimpleCom&) = delete;

    // Virtual operations in slot order.
    ~CSimpleCom() override;
    // The link's name for display.
    virtual CStr GetDescription() const = 0;
    // Writes a command without reply (rule 1); its pause follows.
    virtual void Send(int nAddress, const std::string& text, DWORD nPause);
    // Writes a command that expects a reply within nTimeout (0: no limit).
    virtual void SendRequest(int nAddress, const std::string& text, DWORD nTimeout);

    // Sets or clears the channel of an address; outside 0-9 nothing.
    // Clearing does not check which channel is there.
    void Register(int nAddress, CSimpleComChannel* pChannel);
    void Unregister(int nAddress, CSimpleComChannel* pChannel);
    // Starts the next command when the link is idle.
    void Kick() { ServeNext(); }
    // The rotation (rule 3); only when idle and no pass runs.
    void ServeNext();
    bool IsUsable() const { return m_nState < STATE_OPEN_FAILED; }
    // Posts 11070 (state 6) or 11072 (state 8) as an error message.
    void ReportOpenError() const;

    int GetState() const { return m_nState; }
    bool IsReady() const { return m_bReady; }

protected:
    CSimpleCom();

    void SetState(int nState) { m_nState = nState; }
    // Stops both timers; the destructors of the kinds call it before their
    // port or socket goes.
    void StopTimers();

    // The port or socket of the kind.
    // Writes every byte (a failure shows up as a missing reply).
    virtual void WriteBytes(const std::string& text) = 0;
    // Takes at most n bytes of what has arrived, without waiting.
    virtual std::size_t ReadBytes(char* pBuffer, std::size_t n) = 0;
    // Whether written bytes still wait to go out.
    virtual bool OutputQueued() const { return false; }
    // Throws away what has arrived and was not read (rule 5).
    virtual void DiscardInput() = 0;
    // The largest read of one call.
    virtual std::size_t ReadChunk() const { return 256; }

private:
    // The poll timer.
    void OnTimeOut() override { OnPoll(); }
    void OnPoll();
    // The reply time-out, the pause and the settling.
    void OnTimer();
    // One byte read while a reply may be collected.
    void TakeByte(char c);
    // Rule 5, then the bytes, the current address and the poll timer.
    void Write(int nAddress, const std::string& text);
    CSimpleComChannel* Current() const;

    int m_nState = STATE_IDLE;
    bool m_bReady = true;
    std::array<CSimpleComChannel*, kChannelCount> m_apChannels{};
    int m_nLastSender = 0;
    int m_nLastPolled = 0;
    int m_nCurrent = 0;
    DWORD m_nPause = 0;
    std::array<char, kReplyLength + 1> m_acReceive{};
    std::size_t m_nWritePos = 0;
    bool m_bBusy = false;
    // Cleared by the destructor: a callback that destroyed the link ends the
    // handler that called it.
    std::shared_ptr<bool> m_pAlive = std::make_shared<bool>(true);
    CTimeOneShot m_PollTimer;
    platform::net::CMessageTimer m_Timer;
};

// One station's channel on a link: its ring of queued commands, its
// identification and its count of consecutive time-outs.
//
// Identification steps: 0 none (nothing is polled), 1 GSN sent, 2 QRY sent,
// 3 EXE sent (the station reported no second identity text), 4 QRY sent
// again, 5 ready (the idle poll asks for the status).
class CSimpleComChannel {
public:
    enum EIdentStep : int {
        IDENT_NONE = 0,
        IDENT_SERIAL = 1,
        IDENT_QUERY = 2,
        IDENT_STARTING = 3,
        IDENT_REQUERY = 4,
        IDENT_READY = 5,
    };
    static constexpr int kRingSize = 72;
    static constexpr int kTimeoutsBeforeDrop = 3;
    static constexpr DWORD kRequestTimeout = 10000;
    static constexpr DWORD kStartPause = 3000;

    // Registers with the owner under the address.
    CSimpleComChannel(CSimpleCom* pOwner, int nAddress);
    CSimpleComChannel(const CSimpleComChannel&) = delete;
    CSimpleComChannel& operator=(const CSimpleComChannel&) = delete;

    // Virtual operations in slot order.
    // Unregisters; the queued commands go with the channel.
    virtual ~CSimpleComChannel();
    // The idle poll; may queue a command.
    virtual void Poll() {}
    // The station identified itself (texts made fit for display); false
    // refuses it.
    virtual bool OnIdentified(const CStr& second, const CStr& first, const CStr& serial);
    // A reply outside the identification.
    virtual void OnData(const std::string& payload);
    // The identified station stopped answering.
    virtual void OnLost() {}

    // Queue a command (framed ";" + address digit + command + ";"); false
    // when the ring was full and the command was dropped.
    bool Send(const std::string& command, DWORD nPause);
    bool Request(const std::string& command, DWORD nTimeout);
    // Hands the oldest entry to the owner; nothing when the ring is empty.
    void SendNext();
    // Starts the identification: step 1 and GSN.
    void Identify();

    // Called back by the owner.
    void OnSent();
    void OnTimeout();
    // The whole reply text (its leading character included).
    void OnReply(const std::string& text);

    int GetAddress() const { return m_nAddress; }
    int GetIdentStep() const { return m_nIdentStep; }
    const CStr& GetSerial() const { return m_Serial; }
    int GetQueuedCount() const { return (m_nTail - m_nHead + kRingSize) % kRingSize; }
    DWORD GetTimeoutCount() const { return m_nTimeouts; }

protected:
    void SetIdentStep(int nStep) { m_nIdentStep = nStep; }
    CSimpleCom* GetOwner() const { return m_pOwner; }

private:
    struct SEntry {
        bool bAwaitsReply = false;
        std::string text;
        DWORD nMilliseconds = 0;
    };

    bool Queue(const std::string& command, bool bAwaitsReply, DWORD nMilliseconds);
    // Removes the oldest entry; its text, or empty when none.
    std::string Pop();
    void OnIdentityReply(const std::string& payload);

    CSimpleCom* m_pOwner;
    int m_nAddress;
    int m_nIdentStep = IDENT_NONE;
    std::array<SEntry, kRingSize> m_aRing;
    int m_nHead = 0;
    int m_nTail = 0;
    CStr m_Serial;
    DWORD m_nTimeouts = 0;
};
