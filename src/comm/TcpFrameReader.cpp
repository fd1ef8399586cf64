/*
 * Cuts a byte stream into length-prefixed frames and writes each one straight into a ring slot,
 * without a buffer between. Progress is kept in the members, so a frame may arrive over many Pump
 * calls and each call resumes where the last one stopped.
 */
#include "comm/TcpFrameReader.h"

CTcpFrameReader::EResult CTcpFrameReader::Pump(CCommPhysical& ring, const Available& available, const Read& read,
                                               const std::function<bool()>& bStop)
{
    for (;;) {
        if (bStop && bStop())
            return READ_DRAINED;
        if (m_uiReceived < 2) {
            if (available() == 0)
                return READ_DRAINED;
            const std::size_t n = read(m_Length + m_uiReceived, 2u - m_uiReceived);
            if (n == 0)
                return READ_DRAINED;
            m_uiReceived = static_cast<WORD>(m_uiReceived + n);
            if (m_uiReceived < 2)
                continue;
            m_uiExpected = static_cast<WORD>(m_Length[0] | (m_Length[1] << 8));
            if (m_uiExpected < kMinLength || m_uiExpected > kMaxLength)
                return READ_BAD_LENGTH;
        }
        // The length word is already stored when the ring turns out to be full, so the next call
        // skips the length step and asks for a slot again.
        if (m_pSlot == nullptr) {
            m_pSlot = ring.GetWriteSlot();
            if (m_pSlot == nullptr)
                return READ_RING_FULL;
        }
        if (m_uiReceived < m_uiExpected) {
            if (available() == 0)
                return READ_DRAINED;
            // The count includes the two length bytes, so the slot offset is two less: with a
            // total of 10 and 6 received, 4 bytes are asked for at offset 4.
            const std::size_t n = read(m_pSlot + (m_uiReceived - 2), static_cast<std::size_t>(m_uiExpected - m_uiReceived));
            if (n == 0)
                return READ_DRAINED;
            m_uiReceived = static_cast<WORD>(m_uiReceived + n);
        }
        if (m_uiReceived == m_uiExpected) {
            const std::size_t nLength = static_cast<std::size_t>(m_uiExpected - 2);
            // The state is cleared before the commit because the commit calls the ring's handler
            // at once; a Reset from there finds no slot to cancel.
            m_uiReceived = 0;
            m_uiExpected = 0;
            m_pSlot = nullptr;
            ring.CommitWriteSlot(nLength);
        }
    }
}

void CTcpFrameReader::Reset(CCommPhysical& ring)
{
    if (m_pSlot != nullptr)
        ring.CancelWriteSlot();
    m_pSlot = nullptr;
    m_uiReceived = 0;
    m_uiExpected = 0;
}
