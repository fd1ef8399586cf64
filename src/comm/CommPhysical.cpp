/*
 * Passes received frames from a physical layer to its one handler through a ring of slots. The
 * layer fills the slot at the write index and commits it, which calls the handler; the reader then
 * takes the frame at the read index and releases it. Each slot's state, not the two indices, tells
 * a full ring from an empty one, since the indices are equal in both cases.
 */
#include "comm/CommPhysical.h"

CCommPhysicalEvH::CCommPhysicalEvH(CCommPhysical* pPhysical)
    : m_pPhysical(pPhysical)
{
}

CCommPhysicalEvH::~CCommPhysicalEvH()
{
    // Another handler may have registered since, and it must stay in place. A registered handler
    // must be destroyed before its layer, which is used here.
    if (m_bRegistered && m_pPhysical != nullptr && m_pPhysical->GetHandler() == this)
        m_pPhysical->SetHandler(nullptr);
}

void CCommPhysicalEvH::OnPhysicalReconnected()
{
}

void CCommPhysicalEvH::RegisterWithPhysical()
{
    if (m_pPhysical == nullptr)
        return;
    m_pPhysical->SetHandler(this);
    m_bRegistered = true;
}

CCommPhysical::CCommPhysical() = default;

CCommPhysical::~CCommPhysical() = default;

void CCommPhysical::Restart()
{
}

bool CCommPhysical::IsCompressionOff() const
{
    return false;
}

bool CCommPhysical::IsReliable() const
{
    return false;
}

bool CCommPhysical::IsReady() const
{
    return true;
}

bool CCommPhysical::HasFailed() const
{
    return false;
}

void CCommPhysical::GetStateText(std::string& text) const
{
    text.clear();
}

void CCommPhysical::OnRingSlotFreed()
{
}

bool CCommPhysical::GetReadFrame(const BYTE*& pFrame, std::size_t& nLength) const
{
    const SSlot& slot = m_Ring[m_nRead];
    if (slot.eState != SLOT_FULL) {
        pFrame = nullptr;
        nLength = 0;
        return false;
    }
    pFrame = slot.data;
    nLength = slot.nLength;
    return true;
}

void CCommPhysical::ReleaseReadFrame()
{
    SSlot& slot = m_Ring[m_nRead];
    if (slot.eState != SLOT_FULL)
        return;
    // The frame pointer from GetReadFrame is invalid from here on, as the slot may be refilled.
    slot.eState = SLOT_FREE;
    slot.nLength = 0;
    m_nRead = (m_nRead + 1) % kRingSlots;
    OnRingSlotFreed();
}

BYTE* CCommPhysical::GetWriteSlot()
{
    SSlot& slot = m_Ring[m_nWrite];
    // A slot already being filled is handed out again, so a second call before the commit returns
    // the same buffer.
    if (slot.eState == SLOT_FULL)
        return nullptr;
    slot.eState = SLOT_FILLING;
    return slot.data;
}

void CCommPhysical::CommitWriteSlot(std::size_t nLength)
{
    SSlot& slot = m_Ring[m_nWrite];
    if (slot.eState != SLOT_FILLING)
        return;
    slot.eState = SLOT_FULL;
    slot.nLength = static_cast<DWORD>(nLength > kMaxFrame ? kMaxFrame : nLength);
    // Slot 7 wraps to 0. The index moves before the handler runs, so a handler that releases the
    // frame at once finds the ring consistent.
    m_nWrite = (m_nWrite + 1) % kRingSlots;
    if (m_pHandler != nullptr)
        m_pHandler->OnFrameReceived();
}

void CCommPhysical::CancelWriteSlot()
{
    SSlot& slot = m_Ring[m_nWrite];
    if (slot.eState == SLOT_FILLING)
        slot.eState = SLOT_FREE;
}

void CCommPhysical::NotifyFrameSent()
{
    if (m_pHandler != nullptr)
        m_pHandler->OnFrameSent();
}

void CCommPhysical::NotifyReconnected()
{
    if (m_pHandler != nullptr)
        m_pHandler->OnPhysicalReconnected();
}

int CCommPhysical::GetFullSlots() const
{
    int n = 0;
    for (const SSlot& slot : m_Ring)
        n += slot.eState == SLOT_FULL ? 1 : 0;
    return n;
}
