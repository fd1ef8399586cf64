#pragma once
// The physical layer of an instrument link: the base of every layer that
// carries whole frames between the data link (CommDataLink.h) and the far
// end.
//
// A frame's content is [link header (4 bytes)][upper header][data]; the
// physical layer never looks inside it. Received frames wait in an 8-slot
// ring until the data link has read and released them. Besides carrying
// frames a layer answers four questions that steer the data link:
//   - IsCompressionOff: the link never compresses what it sends;
//   - IsReliable: every frame arrives intact and in order, so the link
//     neither computes nor checks CRCs and takes a frame as acknowledged
//     once it has been sent;
//   - IsReady / HasFailed.
// The base answers as a layer over an unreliable medium (a serial line)
// would: compression on, not reliable, ready, not failed.
//
// Single-threaded: everything runs on the user-interface thread. A layer
// holds at most one frame to send; the data link gives it the next one only
// after OnFrameSent.
#include <cstddef>
#include <string>

#include "platform/Types.h"

class CCommPhysical;

// The receiver of a physical layer's events (the data link). Bound to one
// layer; Register makes it the layer's handler, and the destructor clears
// that again when it had registered.
class CCommPhysicalEvH {
public:
    explicit CCommPhysicalEvH(CCommPhysical* pPhysical);
    virtual ~CCommPhysicalEvH();
    CCommPhysicalEvH(const CCommPhysicalEvH&) = delete;
    CCommPhysicalEvH& operator=(const CCommPhysicalEvH&) = delete;

    // The frame given to SendFrame has left completely.
    virtual void OnFrameSent() = 0;
    // A frame was committed to the receive ring.
    virtual void OnFrameReceived() = 0;
    // A connection that had been lost is up again (a new connection: what
    // was in flight on the old one is gone). Nothing by default.
    virtual void OnPhysicalReconnected();

    void RegisterWithPhysical();
    CCommPhysical* GetPhysical() const { return m_pPhysical; }

private:
    CCommPhysical* m_pPhysical;
    bool m_bRegistered = false;
};

class CCommPhysical {
public:
    static constexpr int kRingSlots = 8;
    // The largest frame content a slot holds (and a TCP frame may carry).
    static constexpr std::size_t kMaxFrame = 1036;
    enum ESlotState : int { SLOT_FREE = 0, SLOT_FILLING = 1, SLOT_FULL = 2 };

    CCommPhysical();
    CCommPhysical(const CCommPhysical&) = delete;
    CCommPhysical& operator=(const CCommPhysical&) = delete;

    // Virtual operations in slot order.
    virtual ~CCommPhysical();
    // Drops the connection and builds it again (nothing here).
    virtual void Restart();
    virtual bool IsCompressionOff() const;
    virtual bool IsReliable() const;
    virtual bool IsReady() const;
    // Sends one frame made of the three pieces in this order; the pieces
    // stay unchanged until OnFrameSent. When it has left the layer calls
    // the handler's OnFrameSent.
    virtual void SendFrame(const BYTE* pLink, std::size_t nLink, const BYTE* pUpper, std::size_t nUpper,
                           const BYTE* pData, std::size_t nData) = 0;
    // Forgets a frame that has not yet left (no OnFrameSent follows).
    virtual void AbortSend() = 0;
    virtual bool HasFailed() const;
    // A text report of the layer's fields (empty here).
    virtual void GetStateText(std::string& text) const;

    // The ring. GetReadFrame answers false when the slot at the read index
    // is not full.
    bool GetReadFrame(const BYTE*& pFrame, std::size_t& nLength) const;
    void ReleaseReadFrame();
    // The slot at the write index, marked as being filled, or null when it
    // is not free.
    BYTE* GetWriteSlot();
    // Marks the slot being filled as full with nLength bytes (at most
    // kMaxFrame), advances the write index and tells the handler.
    void CommitWriteSlot(std::size_t nLength);
    // Gives the slot being filled back unused.
    void CancelWriteSlot();
    void NotifyFrameSent();
    void NotifyReconnected();
    // The number of full slots.
    int GetFullSlots() const;

    void SetHandler(CCommPhysicalEvH* pHandler) { m_pHandler = pHandler; }
    CCommPhysicalEvH* GetHandler() const { return m_pHandler; }
    DWORD GetErrorCode() const { return m_dwError; }

protected:
    // A slot was released: a layer that left bytes waiting because the ring
    // was full may read them now. Nothing here.
    virtual void OnRingSlotFreed();

    DWORD m_dwError = 0;

private:
    struct SSlot {
        int eState = SLOT_FREE;
        DWORD nLength = 0;
        BYTE data[kMaxFrame];
    };
    SSlot m_Ring[kRingSlots];
    int m_nRead = 0;
    int m_nWrite = 0;
    CCommPhysicalEvH* m_pHandler = nullptr;
};
