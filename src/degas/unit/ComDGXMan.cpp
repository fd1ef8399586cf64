#include "degas/unit/ComDGXMan.h"

#include <algorithm>
#include <cstring>

#include "degas/unit/ScrScriptDGX.h"

CComDGXManFENotify::~CComDGXManFENotify()
{
    while (!m_Channels.empty())
        m_Channels.back()->Forget(this);
}

bool CComDGXManBase::Send(BYTE nCode, std::unique_ptr<BYTE[]> pBytes, DWORD nSize)
{
    const BYTE* pKey = pBytes.get();
    m_Outgoing.emplace(pKey, std::move(pBytes));
    m_bQueueing = true;
    m_bRefused = false;
    QueueMessage(nCode, pKey, nSize);
    m_bQueueing = false;
    return !m_bRefused;
}

bool CComDGXManBase::SendCopy(BYTE nCode, const BYTE* pData, DWORD nSize)
{
    auto pBytes = std::make_unique<BYTE[]>(std::max<DWORD>(nSize, 1));
    if (nSize != 0)
        std::memcpy(pBytes.get(), pData, nSize);
    return Send(nCode, std::move(pBytes), nSize);
}

void CComDGXManBase::OnMessageSent(BYTE, const BYTE* pData, DWORD) { m_Outgoing.erase(pData); }

void CComDGXManBase::OnMessageDiscarded(BYTE, const BYTE* pData, DWORD)
{
    m_Outgoing.erase(pData);
    if (m_bQueueing)
        m_bRefused = true;
}

void CComDGXManBase::OnReceiveDiscarded(BYTE, BYTE* pBuffer, DWORD) { m_receive.Discarded(pBuffer); }

CComDGXManFE::~CComDGXManFE()
{
    for (CComDGXManFENotify* p : m_Known)
        std::erase(p->m_Channels, this);
}

void CComDGXManFE::Know(CComDGXManFENotify* pNotify)
{
    if (pNotify == nullptr || std::find(m_Known.begin(), m_Known.end(), pNotify) != m_Known.end())
        return;
    m_Known.push_back(pNotify);
    pNotify->m_Channels.push_back(this);
}

void CComDGXManFE::Forget(CComDGXManFENotify* pNotify)
{
    m_Pending.Forget(pNotify);
    std::erase(m_Known, pNotify);
    std::erase(pNotify->m_Channels, this);
}

bool CComDGXManFE::RequestStatus(CComDGXManFENotify* pNotify)
{
    if (m_Pending.IsFull())
        return false;
    Know(pNotify);
    m_Pending.Push(pNotify, kReplyStatus);
    if (!SendCopy(kRequestStatus, nullptr, 0)) {
        m_Pending.DropNewest();
        return false;
    }
    return true;
}

bool CComDGXManFE::SendScript(DWORD nLength, const BYTE* pBytes)
{
    if (nLength == 0 || pBytes == nullptr || nLength > kMaxScript)
        return false;
    return SendCopy(kSendScript, pBytes, nLength);
}

bool CComDGXManFE::SendScript(CScrScriptDGX& script)
{
    const DWORD nLength = script.GetLength();
    if (nLength == 0 || script.IsOverflowed())
        return false;
    return Send(kSendScript, script.DetachBuffer(), nLength);
}

void CComDGXManFE::WithdrawPending(CComDGXManFENotify* pNotify) { m_Pending.Withdraw(pNotify); }

void CComDGXManFE::OnLinkReset()
{
    m_Pending.Clear();
    CComDGXManBase::OnLinkReset();
}

bool CComDGXManFE::AcceptMessageSize(BYTE id, DWORD nSize) { return id == kReplyStatus && nSize <= 4096; }

BYTE* CComDGXManFE::AllocReceiveBuffer(BYTE id, DWORD nSize)
{
    return AcceptMessageSize(id, nSize) ? Receive(nSize) : nullptr;
}

void CComDGXManFE::OnMessageReceived(BYTE id, BYTE* pBuffer, DWORD nSize)
{
    std::unique_ptr<BYTE[]> pHeld;
    const BYTE* p = TakeReceived(pBuffer, nSize, pHeld);
    if (p != nullptr)
        DispatchReply(id, p, nSize);
}

void CComDGXManFE::DispatchReply(BYTE nCode, const BYTE* p, DWORD nSize)
{
    if (nCode != kReplyStatus || nSize != kStatusSize)
        return;
    CComDGXManFENotify* pTo = nullptr;
    if (m_Pending.Take(nCode, pTo) && pTo != nullptr)
        pTo->OnStatus(p);
}

bool CComDGXManDemoBase::AcceptMessageSize(BYTE id, DWORD nSize)
{
    return (id == kRequestStatus || id == kSendScript) && nSize <= kMaxScript;
}

BYTE* CComDGXManDemoBase::AllocReceiveBuffer(BYTE id, DWORD nSize)
{
    return AcceptMessageSize(id, nSize) ? Receive(nSize) : nullptr;
}

void CComDGXManDemoBase::OnMessageReceived(BYTE id, BYTE* pBuffer, DWORD nSize)
{
    std::unique_ptr<BYTE[]> pHeld;
    const BYTE* p = TakeReceived(pBuffer, nSize, pHeld);
    if (p != nullptr)
        DispatchRequest(id, p, nSize);
}

void CComDGXManDemoBase::DispatchRequest(BYTE nCode, const BYTE* p, DWORD nSize)
{
    if (nCode == kRequestStatus)
        OnStatusRequest();
    else if (nCode == kSendScript)
        OnScript(nSize, p);
}
