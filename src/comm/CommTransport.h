#pragma once
// The message transport: the channel endpoint of a data link that carries
// whole messages (a one-byte id and a byte string of any length).
//
// Piece layout (the upper header and data of one frame):
//   first piece, message of at most 1024 bytes: [id][the whole message]
//   first piece, message of more than 1024:     [id][size uint32 LE][first 1024 bytes]
//   each further piece:                          [next min(1024, remaining) bytes]
// A first piece longer than 1025 bytes carries the size field; a message of
// 0 bytes is the single byte [id].
//
// Outgoing messages wait in a queue of 64 (a ring of 65 entries). The bytes
// are not copied: the sender keeps them unchanged until OnMessageSent or
// OnMessageDiscarded names the message. A message the queue cannot take goes
// straight back through OnMessageDiscarded, never silently.
//
// Incoming messages: the size announced by a first piece is put to the
// channel (AcceptMessageSize; a refused message is dropped whole, piece by
// piece); AllocReceiveBuffer may give a buffer for it, otherwise the bytes
// arrive piece by piece through OnReceivePiece. A piece that would run past
// the announced size gives the message up.
//
// Single-threaded: called from the data link's service loop and from the
// owner on the user-interface thread.
#include <cstddef>
#include <cstdint>
#include <string>

#include "comm/CommDataLink.h"
#include "platform/Types.h"

class CCommTransport : public CCommDataLinkChannel {
public:
    static constexpr int kQueueEntries = 65;   // holds 64 messages
    static constexpr std::size_t kMaxPiece = 1024;

    // Registers the endpoint on the link under its channel number.
    CCommTransport(CCommDataLink* pLink, int nChannel);
    ~CCommTransport() override;

    // Queues the message and wakes the link. False when the queue is full:
    // the message has then been handed back through OnMessageDiscarded.
    bool QueueMessage(BYTE id, const BYTE* pData, DWORD nSize);
    // Messages queued and not yet reported sent.
    int GetQueuedCount() const;
    bool IsReceiving() const { return m_fRecieving; }

    // The link's side.
    void OnLinkReset() override;
    void OnPieceAcknowledged() override;
    void OnFrameData(const BYTE* pData, std::size_t nLength) override;
    bool HasDataToSend() override;
    void GetNextPiece(const BYTE*& pUpper, std::size_t& nUpper, const BYTE*& pData, std::size_t& nData) override;
    void GetStateText(std::string& text) const override;

    // The owner's side; nothing here unless said.
    virtual void OnMessageSent(BYTE id, const BYTE* pData, DWORD nSize);
    virtual void OnMessageDiscarded(BYTE id, const BYTE* pData, DWORD nSize);
    virtual const BYTE* GetPieceData(BYTE id, DWORD nLength);
    virtual void ReleasePieceData(BYTE id, const BYTE* pData);
    // Whether a message of this size may be received; true here.
    virtual bool AcceptMessageSize(BYTE id, DWORD nSize);
    // A buffer of at least nSize bytes for an incoming message, or null
    // (then the bytes come through OnReceivePiece).
    virtual BYTE* AllocReceiveBuffer(BYTE id, DWORD nSize);
    // A complete message (pBuffer null when AllocReceiveBuffer gave none).
    virtual void OnMessageReceived(BYTE id, BYTE* pBuffer, DWORD nSize);
    // A partly received message was dropped; the buffer goes back.
    virtual void OnReceiveDiscarded(BYTE id, BYTE* pBuffer, DWORD nSize);
    virtual void OnReceivePiece(BYTE id, const BYTE* pData, DWORD nLength);

private:
    struct SEntry {
        BYTE id = 0;
        DWORD nSize = 0;
        const BYTE* pData = nullptr;
        BYTE prefix[5] = {0, 0, 0, 0, 0};
        std::int64_t nHandedOut = -1;   // -1 before the first piece
        int nOutstanding = 0;
    };
    static int Next(int i) { return (i + 1) % kQueueEntries; }
    static bool AllHandedOut(const SEntry& e) { return e.nHandedOut >= 0 && e.nHandedOut >= e.nSize; }
    void EndReceive();

    SEntry m_Queue[kQueueEntries];
    int m_uiNextQueueItem = 0;
    int m_uiCurrentItem = 0;

    bool m_fRecieving = false;
    bool m_fRefused = false;
    struct {
        BYTE uiID = 0;
        DWORD uiSize = 0;
    } m_RcvHeader;
    BYTE* m_pRcvBuffer = nullptr;
    DWORD m_uiRecieved = 0;
};

// The start-up channel's transport (channel 0).
class CCommStartupBase : public CCommTransport {
public:
    static constexpr int kChannel = 0;
    explicit CCommStartupBase(CCommDataLink* pLink) : CCommTransport(pLink, kChannel) {}
};

// The analyzer's device-operation channel's transport (channel 1).
class CCommOperationBase : public CCommTransport {
public:
    static constexpr int kChannel = 1;
    explicit CCommOperationBase(CCommDataLink* pLink) : CCommTransport(pLink, kChannel) {}
};
