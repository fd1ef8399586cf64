/*
 * Plays the device end of the link: OnMessageReceived picks the answer by message id, changes
 * m_Block where needed and replies through m_Replies. A download is a loop driven by the other
 * side: request 6 resets the counters, AskPiece requests a range, and OnPiece adds the data to the
 * checksum and asks again until m_nOffset reaches m_nTotal. Both the sent and the discarded
 * callback release a reply's data.
 */
#include "sim/SimulateStartupArm.h"

#include <algorithm>
#include <cstring>

#include "comm/LinkCodec.h"
#include "instrument/WireBytes.h"

namespace {

using NWire::GetU32;
using NWire::PutU32;

// Copies the terminator as well and checks no bounds, so the caller must have strlen + 1 bytes
// free at p.
void PutText(BYTE* p, const char* text) { std::memcpy(p, text, std::strlen(text) + 1); }

} // namespace

CSimulateStartupArm::CSimulateStartupArm(CCommDataLink* pLink, int nVariant)
    : CCommStartupBase(pLink), m_nVariant(nVariant)
{
    PutU32(m_Block, 1);
    PutText(m_Block + 12, "Demo Boot Block");
    PutText(m_Block + 44, "Demo Application");
    PutText(m_Block + 85, "mmddyy000/00000/00");
}

CSimulateStartupArm::~CSimulateStartupArm() = default;

bool CSimulateStartupArm::AcceptMessageSize(BYTE, DWORD nSize) { return nSize <= kPiece; }

BYTE* CSimulateStartupArm::AllocReceiveBuffer(BYTE, DWORD nSize)
{
    // At least one byte, so that data() is not null for an empty message. The one buffer is
    // reused, so a new allocation overwrites the previous message.
    m_Receive.assign(std::max<DWORD>(nSize, 1), 0);
    return m_Receive.data();
}

void CSimulateStartupArm::Reply(BYTE id, const BYTE* pData, DWORD nSize) { m_Replies.Send(*this, id, pData, nSize); }

void CSimulateStartupArm::OnMessageSent(BYTE, const BYTE* pData, DWORD) { m_Replies.Release(pData); }

void CSimulateStartupArm::OnMessageDiscarded(BYTE, const BYTE* pData, DWORD) { m_Replies.Release(pData); }

void CSimulateStartupArm::AskPiece()
{
    // The subtraction is unsigned and needs m_nOffset <= m_nTotal. A total of 70000 is asked for
    // as 31744, 31744 and 6512 bytes.
    const DWORD nLength = std::min(m_nLength, m_nTotal - m_nOffset);
    BYTE ask[8];
    PutU32(ask, m_nOffset);
    PutU32(ask + 4, nLength);
    m_nLength = nLength;
    Reply(7, ask, sizeof ask);
}

void CSimulateStartupArm::OnPiece(const BYTE* pData, DWORD nSize)
{
    if (!m_bDownloading)
        return;
    // Bytes beyond the length asked for stay out of the checksum, which continues from the value
    // kept at offset 8.
    const DWORD nTaken = std::min(nSize, m_nLength);
    const WORD nCrc = NLinkCodec::Crc16(static_cast<WORD>(GetU32(m_Block + 8)), pData, nTaken);
    PutU32(m_Block + 8, nCrc);
    m_nOffset += m_nLength;
    if (m_nOffset < m_nTotal) {
        m_nLength = kPiece;
        AskPiece();
        return;
    }
    m_bDownloading = false;
    std::memset(m_Block + 44, 0, 32);
    PutText(m_Block + 44, "Demo Application");
    m_nResult = 0;
    Reply(9, &m_nResult, 1);
}

void CSimulateStartupArm::OnMessageReceived(BYTE id, BYTE* pBuffer, DWORD nSize)
{
    const BYTE* p = pBuffer;
    // With a null buffer the size checks below keep p from being read.
    if (p == nullptr)
        nSize = 0;
    switch (id) {
    case 0:
        PutU32(m_Block + 4, 0);
        Reply(1, nullptr, 0);
        break;
    case 2:
        PutU32(m_Block + 4, 1);
        Reply(3, nullptr, 0);
        break;
    case 4:
        if (m_nVariant == kDegas)
            Reply(16, m_Block, kDeviceBlock);
        else
            Reply(14, m_Block, kIdentityRecord);
        break;
    case 6:
        // The size occupies bytes 1 to 4, so a shorter request leaves the download state as it
        // was.
        if (nSize < 5)
            break;
        m_nTotal = GetU32(p + 1);
        m_nOffset = 0;
        m_nLength = kPiece;
        PutU32(m_Block + 8, 0);
        m_bDownloading = true;
        if (m_nTotal == 0) {
            OnPiece(nullptr, 0);   // nothing to ask for: the download ends at once
            break;
        }
        AskPiece();
        break;
    case 8: OnPiece(p, nSize); break;
    case 10:
        if (nSize != 0)
            std::memcpy(m_Address, p, std::min<DWORD>(nSize, sizeof m_Address));
        break;
    case 11: {
        const BYTE ready[4] = {0, 0, 0, 0};
        Reply(15, ready, sizeof ready);
        break;
    }
    default: break;
    }
}
