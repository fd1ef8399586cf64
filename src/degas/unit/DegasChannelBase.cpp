/*
 * Owns the bytes of each outgoing message from queueing until the transport reports on them, and
 * passes accepted incoming messages on to HandleMessage.
 */
#include "degas/unit/DegasChannelBase.h"

#include <algorithm>
#include <cstring>

bool CComDGXChannelBase::Send(BYTE nCode, std::unique_ptr<BYTE[]> pBytes, DWORD nSize)
{
    const BYTE* pKey = pBytes.get();
    // Stored before queueing, because the transport may report on the buffer during the call; the
    // key is taken first, since the move empties pBytes.
    m_Outgoing.emplace(pKey, std::move(pBytes));
    m_bQueueing = true;
    m_bRefused = false;
    QueueMessage(nCode, pKey, nSize);
    m_bQueueing = false;
    return !m_bRefused;
}

bool CComDGXChannelBase::SendCopy(BYTE nCode, const BYTE* pData, DWORD nSize)
{
    auto pBytes = std::make_unique<BYTE[]>(std::max<DWORD>(nSize, 1));
    if (nSize != 0)
        std::memcpy(pBytes.get(), pData, nSize);
    return Send(nCode, std::move(pBytes), nSize);
}

void CComDGXChannelBase::OnMessageSent(BYTE, const BYTE* pData, DWORD) { m_Outgoing.erase(pData); }

void CComDGXChannelBase::OnMessageDiscarded(BYTE, const BYTE* pData, DWORD)
{
    m_Outgoing.erase(pData);
    // Only a discard that arrives inside QueueMessage counts as a refusal; a later one just frees
    // the buffer.
    if (m_bQueueing)
        m_bRefused = true;
}

void CComDGXChannelBase::OnReceiveDiscarded(BYTE, BYTE* pBuffer, DWORD) { m_receive.Discarded(pBuffer); }

BYTE* CComDGXChannelBase::AllocReceiveBuffer(BYTE id, DWORD nSize)
{
    return AcceptMessageSize(id, nSize) ? m_receive.Alloc(nSize) : nullptr;
}

void CComDGXChannelBase::OnMessageReceived(BYTE id, BYTE* pBuffer, DWORD nSize)
{
    // Declared out here so that whatever Take puts in it lives until HandleMessage returns.
    std::unique_ptr<BYTE[]> pHeld;
    const BYTE* p = m_receive.Take(pBuffer, nSize, pHeld);
    if (p != nullptr)
        HandleMessage(id, p, nSize);
}
