/*
 * Sends status requests and script records to the unit and hands each status reply to the notify
 * that has waited longest. RequestStatus queues the notify and sends; DispatchReply later takes
 * the entry out and calls OnStatus. Channel and notify keep pointers to each other, so whichever
 * is destroyed first removes itself from the other's list.
 */
#include "degas/unit/ComDGXMan.h"

#include <algorithm>

#include "degas/unit/ScrScriptDGX.h"

CComDGXManFENotify::~CComDGXManFENotify()
{
    // Forget removes the channel from m_Channels, which ends the loop; iterating over the vector
    // would break while it shrinks.
    while (!m_Channels.empty())
        m_Channels.back()->Forget(this);
}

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
    // A refused request must give its entry back, or the next reply would go to the wrong notify.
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
    // The length is read before DetachBuffer takes the bytes away from the builder.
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

void CComDGXManFE::DispatchReply(BYTE nCode, const BYTE* p, DWORD nSize)
{
    // The exact length is tested here; AcceptMessageSize only sets an upper limit.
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

void CComDGXManDemoBase::DispatchRequest(BYTE nCode, const BYTE* p, DWORD nSize)
{
    if (nCode == kRequestStatus)
        OnStatusRequest();
    else if (nCode == kSendScript)
        OnScript(nSize, p);
}
