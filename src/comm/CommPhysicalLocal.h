#pragma once
// The in-process physical layers: a pair of ends that carry frames between
// the application's data link and the demonstration simulator's.
//
// SendFrame keeps the frame's three pieces (not copied) and posts the end's
// message number (1524 to 1533) to the main window, with the handle of a
// pending packet (platform/PendingPackets.h) as lParam; when the main frame
// delivers it, the frame is copied into the peer's receive ring and the
// sending end tells its data link that the frame has gone. AbortSend before
// the delivery makes the frame disappear, without OnFrameSent.
//
// Both ends answer that the medium is reliable and compression is off, are
// ready at once and never fail.
//
// Chosen on purpose:
//   - While the peer's ring is full the frame waits and goes when a slot
//     frees, instead of being lost.
//   - Message numbers are reused: an end takes the lowest number no live
//     end uses, so any number of demonstration units can be built in one
//     run (at most ten ends live at once; an eleventh end gets 0 and sends
//     nothing).
#include <cstddef>
#include <memory>

#include "comm/CommPhysical.h"
#include "platform/Types.h"

class CCommDataLink;

class CCommPhysicalLocalBase : public CCommPhysical {
public:
    static constexpr UINT kFirstMessage = 1524;
    static constexpr UINT kLastMessage = 1533;

    CCommPhysicalLocalBase();
    ~CCommPhysicalLocalBase() override;

    void SetPeer(CCommPhysicalLocalBase* pPeer) { m_pPeer = pPeer; }
    CCommPhysicalLocalBase* GetPeer() const { return m_pPeer; }
    UINT GetMessageNumber() const { return m_nMessage; }

    bool IsCompressionOff() const override { return true; }
    bool IsReliable() const override { return true; }
    void SendFrame(const BYTE* pLink, std::size_t nLink, const BYTE* pUpper, std::size_t nUpper, const BYTE* pData,
                   std::size_t nData) override;
    void AbortSend() override;

    // The posted message has come back (the main frame's delivery).
    void DeliverPosted(UINT nMessage);

protected:
    void OnRingSlotFreed() override;

private:
    void Post();

    CCommPhysicalLocalBase* m_pPeer = nullptr;
    const BYTE* m_pLink = nullptr;
    std::size_t m_nLink = 0;
    const BYTE* m_pUpper = nullptr;
    std::size_t m_nUpper = 0;
    const BYTE* m_pData = nullptr;
    std::size_t m_nData = 0;
    bool m_bPending = false;
    bool m_bAbort = false;
    bool m_bWaitingForSlot = false;
    DWORD m_dwHandle = 0;
    UINT m_nMessage;
};

// The application's end: it owns the simulator's end and the simulator's
// data link on it, on which the simulated analyzer's channels register.
class CCommPhysicalLocal : public CCommPhysicalLocalBase {
public:
    CCommPhysicalLocal();
    ~CCommPhysicalLocal() override;

    CCommPhysicalLocalBase& GetPeerEnd() { return *m_pPeerEnd; }
    CCommDataLink& GetPeerLink() { return *m_pPeerLink; }

private:
    std::unique_ptr<CCommPhysicalLocalBase> m_pPeerEnd;
    std::unique_ptr<CCommDataLink> m_pPeerLink;
};
