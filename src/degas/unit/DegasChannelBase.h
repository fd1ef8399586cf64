#pragma once
// What both channels of a networked degas unit (operation and manual) share
// on either side of the link: every outgoing message travels in a buffer of
// its own, kept until the transport reports it sent or discarded, and a
// discard while the message is being queued tells the sender the transport
// refused it; incoming messages the channel takes land in a receive buffer
// and are handed whole to the channel's dispatch.
//
// Single-threaded (user-interface thread).
#include <map>
#include <memory>

#include "comm/CommTransport.h"
#include "instrument/ReceiveBuffer.h"
#include "platform/Types.h"

class CComDGXChannelBase : public CCommTransport {
public:
    CComDGXChannelBase(CCommDataLink* pLink, int nChannel) : CCommTransport(pLink, nChannel) {}

    void OnMessageSent(BYTE id, const BYTE* pData, DWORD nSize) override;
    void OnMessageDiscarded(BYTE id, const BYTE* pData, DWORD nSize) override;
    void OnReceiveDiscarded(BYTE id, BYTE* pBuffer, DWORD nSize) override;
    // A buffer only for a message AcceptMessageSize takes.
    BYTE* AllocReceiveBuffer(BYTE id, DWORD nSize) override;
    // Hands the whole message to HandleMessage.
    void OnMessageReceived(BYTE id, BYTE* pBuffer, DWORD nSize) override;

protected:
    // One whole incoming message.
    virtual void HandleMessage(BYTE nCode, const BYTE* p, DWORD nSize) = 0;

    // Queues the message in the given buffer (its address names the message
    // when the transport reports on it); false when the transport refused it.
    bool Send(BYTE nCode, std::unique_ptr<BYTE[]> pBytes, DWORD nSize);
    // Copies the payload into a buffer of its own (one byte at least) and
    // queues it; false when the transport refused it.
    bool SendCopy(BYTE nCode, const BYTE* pData, DWORD nSize);

private:
    std::map<const BYTE*, std::unique_ptr<BYTE[]>> m_Outgoing;
    CReceiveBuffer m_receive;
    bool m_bQueueing = false;
    bool m_bRefused = false;
};
