/*
 * Passes frames between two ends in one process through the main window's message queue. SendFrame
 * records the pieces, and Post registers a pending packet and posts its handle; the delivery
 * reaches DeliverPosted, which copies the frame into the peer's ring. The pieces are kept by
 * pointer, so they must stay valid until the frame is delivered or aborted.
 */
#include "comm/CommPhysicalLocal.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "comm/CommDataLink.h"
#include "core/Defaults.h"
#include "platform/PendingPackets.h"

namespace {

std::set<UINT>& NumbersInUse()
{
    static std::set<UINT> s_numbers;
    return s_numbers;
}

// The insert itself tests whether a number is free: with 1524 and 1526 taken, 1525 is returned.
// The result 0 means that the range is used up.
UINT TakeMessageNumber()
{
    auto& used = NumbersInUse();
    for (UINT n = CCommPhysicalLocalBase::kFirstMessage; n <= CCommPhysicalLocalBase::kLastMessage; ++n)
        if (used.insert(n).second)
            return n;
    return 0;
}

} // namespace

CCommPhysicalLocalBase::CCommPhysicalLocalBase()
    : m_nMessage(TakeMessageNumber())
{
}

CCommPhysicalLocalBase::~CCommPhysicalLocalBase()
{
    if (m_dwHandle != 0)
        CPendingPacketTable::Cancel(m_dwHandle);
    // The peer is unlinked only if it still points here; an end paired anew keeps its new partner.
    if (m_pPeer != nullptr && m_pPeer->m_pPeer == this)
        m_pPeer->m_pPeer = nullptr;
    if (m_nMessage != 0)
        NumbersInUse().erase(m_nMessage);
}

void CCommPhysicalLocalBase::SendFrame(const BYTE* pLink, std::size_t nLink, const BYTE* pUpper, std::size_t nUpper,
                                       const BYTE* pData, std::size_t nData)
{
    m_pLink = pLink;
    m_nLink = pLink != nullptr ? nLink : 0;
    m_pUpper = pUpper;
    m_nUpper = pUpper != nullptr ? nUpper : 0;
    m_pData = pData;
    m_nData = pData != nullptr ? nData : 0;
    m_bAbort = false;
    m_bPending = true;
    m_bWaitingForSlot = false;
    Post();
}

void CCommPhysicalLocalBase::Post()
{
    if (m_dwHandle != 0)
        CPendingPacketTable::Cancel(m_dwHandle);
    m_dwHandle = 0;
    if (m_nMessage == 0)
        return;
    const UINT nMessage = m_nMessage;
    // The handle is cleared before the delivery, not after: a frame sent from within it stores a
    // new handle, which must not be wiped.
    m_dwHandle = CPendingPacketTable::Add(nMessage, [this, nMessage] {
        m_dwHandle = 0;
        DeliverPosted(nMessage);
    });
    if (m_dwHandle == 0)
        return;
    if (CMainWindowServices* pServices = GetMainWindowServices(); pServices != nullptr)
        pServices->PostMainWindowMessage(nMessage, 0, static_cast<std::intptr_t>(m_dwHandle));
}

void CCommPhysicalLocalBase::AbortSend()
{
    m_bAbort = true;
    m_bPending = false;
    m_bWaitingForSlot = false;
    if (m_dwHandle != 0)
        CPendingPacketTable::Cancel(m_dwHandle);
    m_dwHandle = 0;
}

void CCommPhysicalLocalBase::DeliverPosted(UINT nMessage)
{
    if (m_bAbort || !m_bPending || nMessage != m_nMessage)
        return;
    if (m_pPeer != nullptr) {
        BYTE* pSlot = m_pPeer->GetWriteSlot();
        if (pSlot == nullptr) {
            // The frame waits until the far end frees a slot.
            m_bWaitingForSlot = true;
            return;
        }
        std::size_t nLeft = CCommPhysical::kMaxFrame;
        std::size_t nCopied = 0;
        for (const auto& [p, n] : {std::pair{m_pLink, m_nLink}, std::pair{m_pUpper, m_nUpper},
                                   std::pair{m_pData, m_nData}}) {
            const std::size_t nTake = std::min(n, nLeft);
            if (nTake != 0)
                std::memcpy(pSlot + nCopied, p, nTake);
            nCopied += nTake;
            nLeft -= nTake;
        }
        m_bPending = false;
        m_pPeer->CommitWriteSlot(nCopied);
    }
    // Without a peer the frame goes nowhere but still counts as sent, so the data link is told.
    m_bPending = false;
    NotifyFrameSent();
}

// Runs on the receiving end and posts the peer's waiting frame again, through the same message
// path as the first time.
void CCommPhysicalLocalBase::OnRingSlotFreed()
{
    if (m_pPeer != nullptr && m_pPeer->m_bWaitingForSlot && m_pPeer->m_bPending) {
        m_pPeer->m_bWaitingForSlot = false;
        m_pPeer->Post();
    }
}

CCommPhysicalLocal::CCommPhysicalLocal()
    : m_pPeerEnd(std::make_unique<CCommPhysicalLocalBase>())
{
    SetPeer(m_pPeerEnd.get());
    m_pPeerEnd->SetPeer(this);
    m_pPeerLink = std::make_unique<CCommDataLink>(m_pPeerEnd.get());
}

CCommPhysicalLocal::~CCommPhysicalLocal()
{
    // The link was built on the peer end, so it goes first.
    m_pPeerLink.reset();
    m_pPeerEnd.reset();
}
