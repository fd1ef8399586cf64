/*
 * Cuts queued messages into pieces for the data link and rebuilds arriving ones. m_Queue is a
 * ring: GetNextPiece hands out pieces from the oldest unfinished message, and OnPieceAcknowledged
 * retires the entry at m_uiCurrentItem. OnFrameData gathers incoming pieces, and OnLinkReset gives
 * up both directions. Derived classes take part through the virtual hooks at the end, whose
 * defaults do nothing or return a fixed answer.
 */
#include "comm/CommTransport.h"

#include <algorithm>
#include <sstream>
#include <vector>

CCommTransport::CCommTransport(CCommDataLink* pLink, int nChannel)
    : CCommDataLinkChannel(pLink, nChannel)
{
    Register();
}

CCommTransport::~CCommTransport()
{
    Unregister();
}

bool CCommTransport::QueueMessage(BYTE id, const BYTE* pData, DWORD nSize)
{
    // One entry stays unused, so that equal indexes can mean an empty queue. A refused message is
    // reported through OnMessageDiscarded as well as by the result.
    if (Next(m_uiNextQueueItem) == m_uiCurrentItem || (pData == nullptr && nSize != 0)) {
        OnMessageDiscarded(id, pData, nSize);
        return false;
    }
    SEntry& entry = m_Queue[m_uiNextQueueItem];
    entry = SEntry{};
    entry.id = id;
    entry.nSize = nSize;
    // Only the pointer is stored: the bytes must stay valid until OnMessageSent or
    // OnMessageDiscarded hands them back.
    entry.pData = pData;
    m_uiNextQueueItem = Next(m_uiNextQueueItem);
    if (GetLink() != nullptr)
        GetLink()->Wake();
    return true;
}

int CCommTransport::GetQueuedCount() const
{
    // Adding kQueueEntries keeps the difference positive after a wrap: in a ring of 8, next 1 and
    // current 6 give (1 + 8 - 6) % 8 = 3.
    return (m_uiNextQueueItem + kQueueEntries - m_uiCurrentItem) % kQueueEntries;
}

// Messages that are wholly handed out and merely await acknowledgement do not count.
bool CCommTransport::HasDataToSend()
{
    for (int i = m_uiCurrentItem; i != m_uiNextQueueItem; i = Next(i))
        if (!AllHandedOut(m_Queue[i]))
            return true;
    return false;
}

void CCommTransport::GetNextPiece(const BYTE*& pUpper, std::size_t& nUpper, const BYTE*& pData,
                                  std::size_t& nData)
{
    pUpper = nullptr;
    nUpper = 0;
    pData = nullptr;
    nData = 0;
    int i = m_uiCurrentItem;
    while (i != m_uiNextQueueItem && AllHandedOut(m_Queue[i]))
        i = Next(i);
    if (i == m_uiNextQueueItem)
        return;
    SEntry& entry = m_Queue[i];
    // A negative count marks a message not yet begun, so the prefix goes with the first piece
    // only. A message that fits one piece sends just its id; a longer one adds its size, low byte
    // first: 0x12345 goes as 45 23 01 00.
    if (entry.nHandedOut < 0) {
        entry.prefix[0] = entry.id;
        entry.prefix[1] = static_cast<BYTE>(entry.nSize & 0xFF);
        entry.prefix[2] = static_cast<BYTE>((entry.nSize >> 8) & 0xFF);
        entry.prefix[3] = static_cast<BYTE>((entry.nSize >> 16) & 0xFF);
        entry.prefix[4] = static_cast<BYTE>((entry.nSize >> 24) & 0xFF);
        pUpper = entry.prefix;
        nUpper = entry.nSize <= kMaxPiece ? 1 : 5;
        entry.nHandedOut = 0;
    }
    const std::size_t nPiece =
        std::min<std::size_t>(kMaxPiece, static_cast<std::size_t>(entry.nSize - entry.nHandedOut));
    if (nPiece != 0)
        pData = entry.pData + entry.nHandedOut;
    nData = nPiece;
    entry.nHandedOut += static_cast<std::int64_t>(nPiece);
    // An empty message counts as one piece too, so its acknowledgement can complete it.
    ++entry.nOutstanding;
}

void CCommTransport::OnPieceAcknowledged()
{
    if (m_uiCurrentItem == m_uiNextQueueItem)
        return;
    // Each acknowledgement is credited to the oldest message, so they must arrive in the order in
    // which the pieces were handed out.
    SEntry& entry = m_Queue[m_uiCurrentItem];
    if (entry.nOutstanding > 0)
        --entry.nOutstanding;
    if (entry.nOutstanding == 0 && AllHandedOut(entry)) {
        // The entry is copied and its slot released before the hook runs, as the hook may queue
        // another message.
        const SEntry sent = entry;
        m_uiCurrentItem = Next(m_uiCurrentItem);
        OnMessageSent(sent.id, sent.pData, sent.nSize);
    }
}

void CCommTransport::EndReceive()
{
    m_fRecieving = false;
    m_fRefused = false;
    m_pRcvBuffer = nullptr;
    m_uiRecieved = 0;
}

void CCommTransport::OnFrameData(const BYTE* pData, std::size_t nLength)
{
    if (pData == nullptr || nLength == 0)
        return;
    const BYTE* p = pData;
    std::size_t n = nLength;
    if (!m_fRecieving) {
        const BYTE id = p[0];
        ++p;
        --n;
        DWORD nSize = static_cast<DWORD>(n);
        // The length alone tells the two prefixes apart: after the id, a short message has at most
        // kMaxPiece bytes, while a long one has its four size bytes and a full piece.
        if (n > kMaxPiece) {
            nSize = static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
                    (static_cast<DWORD>(p[3]) << 24);
            p += 4;
            n -= 4;
        }
        m_RcvHeader.uiID = id;
        m_RcvHeader.uiSize = nSize;
        m_uiRecieved = 0;
        m_fRecieving = true;
        // A refused message is still counted to its end, so that the next frame after it is read
        // as a new message.
        m_fRefused = !AcceptMessageSize(id, nSize);
        m_pRcvBuffer = !m_fRefused && nSize != 0 ? AllocReceiveBuffer(id, nSize) : nullptr;
    }
    const BYTE id = m_RcvHeader.uiID;
    const DWORD nSize = m_RcvHeader.uiSize;
    if (n > static_cast<std::size_t>(nSize - m_uiRecieved)) {
        // More than the far end announced: the message is given up.
        BYTE* pBuffer = m_pRcvBuffer;
        const bool bRefused = m_fRefused;
        EndReceive();
        if (!bRefused && pBuffer != nullptr)
            OnReceiveDiscarded(id, pBuffer, nSize);
        return;
    }
    if (!m_fRefused && n != 0) {
        if (m_pRcvBuffer != nullptr)
            std::copy(p, p + n, m_pRcvBuffer + m_uiRecieved);
        else
            OnReceivePiece(id, p, static_cast<DWORD>(n));
    }
    m_uiRecieved += static_cast<DWORD>(n);
    // Also true at once for a message of size 0, which completes with its first frame.
    if (m_fRecieving && m_uiRecieved == nSize) {
        BYTE* pBuffer = m_pRcvBuffer;
        const bool bRefused = m_fRefused;
        EndReceive();
        if (!bRefused)
            OnMessageReceived(id, pBuffer, nSize);
    }
}

void CCommTransport::OnLinkReset()
{
    std::vector<SEntry> gone;
    // The entries are copied and both directions cleared before any hook runs, so a message queued
    // from a hook is not discarded with the old ones.
    for (int i = m_uiCurrentItem; i != m_uiNextQueueItem; i = Next(i))
        gone.push_back(m_Queue[i]);
    m_uiCurrentItem = m_uiNextQueueItem;
    const bool bReceiving = m_fRecieving && !m_fRefused;
    BYTE* pBuffer = m_pRcvBuffer;
    const BYTE id = m_RcvHeader.uiID;
    const DWORD nSize = m_RcvHeader.uiSize;
    EndReceive();
    for (const SEntry& entry : gone)
        OnMessageDiscarded(entry.id, entry.pData, entry.nSize);
    if (bReceiving && pBuffer != nullptr)
        OnReceiveDiscarded(id, pBuffer, nSize);
}

void CCommTransport::GetStateText(std::string& text) const
{
    std::ostringstream out;
    out << "channel " << GetChannel() << " queued " << GetQueuedCount() << " current " << m_uiCurrentItem
        << " next " << m_uiNextQueueItem;
    if (m_fRecieving)
        out << " receiving id " << static_cast<int>(m_RcvHeader.uiID) << " " << m_uiRecieved << "/"
            << m_RcvHeader.uiSize;
    text = out.str();
}

void CCommTransport::OnMessageSent(BYTE, const BYTE*, DWORD)
{
}

void CCommTransport::OnMessageDiscarded(BYTE, const BYTE*, DWORD)
{
}

const BYTE* CCommTransport::GetPieceData(BYTE, DWORD)
{
    return nullptr;
}

void CCommTransport::ReleasePieceData(BYTE, const BYTE*)
{
}

bool CCommTransport::AcceptMessageSize(BYTE, DWORD)
{
    return true;
}

// Without a buffer the data goes to OnReceivePiece as it comes, and OnMessageReceived gets a null
// pointer.
BYTE* CCommTransport::AllocReceiveBuffer(BYTE, DWORD)
{
    return nullptr;
}

void CCommTransport::OnMessageReceived(BYTE, BYTE*, DWORD)
{
}

void CCommTransport::OnReceiveDiscarded(BYTE, BYTE*, DWORD)
{
}

void CCommTransport::OnReceivePiece(BYTE, const BYTE*, DWORD)
{
}
