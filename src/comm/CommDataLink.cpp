/*
 * Carries the data of several channels over one physical layer as numbered frames, with a sliding
 * window, acknowledgements and resends. Events from the physical layer, the timers and Wake lead
 * into Service, which repeats RunPass: it handles all received frames, then sends at most one. A
 * frame starts with four bytes, a CRC word and a control word holding acknowledgement, sequence
 * number and channel in five bits each and a compression flag on top. A reliable medium needs no
 * CRC and no acknowledgement frames, so there a sent frame counts as delivered. Both sides begin
 * with a reset request and its reply, and m_fWorking keeps callbacks from starting a second pass
 * inside a running one.
 */
#include "comm/CommDataLink.h"

#include <cstring>
#include <sstream>

#include "comm/CommTiming.h"
#include "comm/LinkCodec.h"

namespace {

// One value for all links of the process. A change takes effect when a timer is next started;
// timers already running keep their old time.
DWORD g_dwResendTimeout = CCommDataLink::kDefaultResendTimeout;

inline WORD NextSeq(WORD n)
{
    return static_cast<WORD>(n + 1 >= CCommDataLink::kSeqCount ? 0 : n + 1);
}

// Low byte first, as ProcessFrame reads it back: 0x08A4 goes out as A4 08.
inline void PutWord(BYTE* p, WORD w)
{
    p[0] = static_cast<BYTE>(w & 0xFF);
    p[1] = static_cast<BYTE>(w >> 8);
}

} // namespace

// ---- channel and monitor ----------------------------------------------------------------

CCommDataLinkChannel::CCommDataLinkChannel(CCommDataLink* pLink, int nChannel)
    : m_pLink(pLink)
    , m_nChannel(nChannel >= 0 && nChannel < CCommDataLink::kChannels ? nChannel : 0)
{
}

CCommDataLinkChannel::~CCommDataLinkChannel()
{
    Unregister();
}

void CCommDataLinkChannel::Register()
{
    if (m_pLink == nullptr)
        return;
    m_pLink->SetChannel(m_nChannel, this);
    m_bRegistered = true;
}

// The link's destructor clears m_pLink in its channels, so a channel that outlives the link only
// resets its own flag here.
void CCommDataLinkChannel::Unregister()
{
    if (m_bRegistered && m_pLink != nullptr)
        m_pLink->ClearChannel(this);
    m_bRegistered = false;
}

CCommMonitor::CCommMonitor(CCommDataLink* pLink)
    : m_pLink(pLink)
{
}

CCommMonitor::~CCommMonitor()
{
    if (m_bRegistered && m_pLink != nullptr)
        m_pLink->ClearMonitor(this);
}

void CCommMonitor::OnLinkUp()
{
}

// False tells the link to keep trying. A monitor that returns true leaves the link in the failed
// state.
bool CCommMonitor::OnLinkTimeout(unsigned)
{
    return false;
}

void CCommMonitor::Register()
{
    if (m_pLink == nullptr)
        return;
    m_pLink->SetMonitor(this);
    m_bRegistered = true;
}

// ---- the link -----------------------------------------------------------------------------

CCommDataLink::CCommDataLink(CCommPhysical* pPhysical)
    : CCommPhysicalEvH(pPhysical)
    , m_pPhysical(pPhysical)
{
    // Each timer carries its index, which comes back in OnTimeOut. The data frames use the timer
    // of their sequence number.
    for (int i = 0; i < 33; ++i)
        m_Timers[i].SetHandler(this, static_cast<unsigned long>(i));
    // The counters have to be in their starting state before registration, as events may arrive
    // from then on.
    Reset();
    RegisterWithPhysical();
}

CCommDataLink::~CCommDataLink()
{
    StopAllTimers();
    // Endpoints that outlive the link must not reach back into it.
    for (CCommDataLinkChannel*& pChannel : m_Channels) {
        if (pChannel != nullptr) {
            pChannel->m_pLink = nullptr;
            pChannel->m_bRegistered = false;
        }
        pChannel = nullptr;
    }
    if (m_pMonitor != nullptr) {
        m_pMonitor->m_pLink = nullptr;
        m_pMonitor->m_bRegistered = false;
    }
}

void CCommDataLink::SetResendTimeout(DWORD nMilliseconds)
{
    g_dwResendTimeout = nMilliseconds;
}

DWORD CCommDataLink::GetResendTimeout()
{
    return g_dwResendTimeout;
}

// Tests whether n lies in the circular range from lo up to but not including hi. From kSeqCount -
// 2 to 1 the width is 3: kSeqCount - 1 has offset 1 and is inside, 1 has offset 3 and is outside.
// Equal bounds make an empty range.
bool CCommDataLink::InWindow(unsigned n, unsigned lo, unsigned hi)
{
    if (n >= static_cast<unsigned>(kSeqCount))
        return false;
    const unsigned offset = (n + kSeqCount - lo) % kSeqCount;
    const unsigned width = (hi + kSeqCount - lo) % kSeqCount;
    return offset < width;
}

void CCommDataLink::SetChannel(int nChannel, CCommDataLinkChannel* pChannel)
{
    if (nChannel < 0 || nChannel >= kChannels)
        return;
    CCommDataLinkChannel* pOld = m_Channels[nChannel];
    // The displaced channel is marked as unregistered, and ClearChannel compares pointers, so its
    // later destruction cannot remove its successor.
    if (pOld != nullptr && pOld != pChannel)
        pOld->m_bRegistered = false;
    m_Channels[nChannel] = pChannel;
}

void CCommDataLink::ClearChannel(CCommDataLinkChannel* pChannel)
{
    for (CCommDataLinkChannel*& p : m_Channels)
        if (p == pChannel)
            p = nullptr;
}

CCommDataLinkChannel* CCommDataLink::GetChannel(int nChannel) const
{
    return nChannel >= 0 && nChannel < kChannels ? m_Channels[nChannel] : nullptr;
}

void CCommDataLink::SetMonitor(CCommMonitor* pMonitor)
{
    if (m_pMonitor != nullptr && m_pMonitor != pMonitor)
        m_pMonitor->m_bRegistered = false;
    m_pMonitor = pMonitor;
}

void CCommDataLink::ClearMonitor(CCommMonitor* pMonitor)
{
    if (m_pMonitor == pMonitor)
        m_pMonitor = nullptr;
}

void CCommDataLink::SetSequenceState(WORD uiAckExpected, WORD uiNextPacket, WORD uiPacketExpected)
{
    m_uiAckExpected = static_cast<WORD>(uiAckExpected % kSeqCount);
    m_uiNextPacket = static_cast<WORD>(uiNextPacket % kSeqCount);
    // A resend position equal to the next packet means that nothing waits to be resent.
    m_uiNextResend = m_uiNextPacket;
    m_uiPacketExpected = static_cast<WORD>(uiPacketExpected % kSeqCount);
    // The number of frames in flight follows from the two positions, also across the wrap: from
    // kSeqCount - 1 to 2 there are 3.
    m_uiNumBuffered = static_cast<WORD>((m_uiNextPacket + kSeqCount - m_uiAckExpected) % kSeqCount);
}

// The number of the last frame received in order. Before the first one this is kSeqCount - 1,
// which lies outside the sender's window and so acknowledges nothing.
WORD CCommDataLink::AckValue() const
{
    return static_cast<WORD>(m_uiPacketExpected == 0 ? kSeqCount - 1 : m_uiPacketExpected - 1);
}

void CCommDataLink::StopAllTimers()
{
    for (auto& timer : m_Timers)
        timer.Cancel();
}

// Returns the link to its starting state and drops all frames waiting in either direction. The
// channels are told last, when every counter is already reset, because they may queue data again
// in response.
void CCommDataLink::Reset()
{
    if (m_pPhysical != nullptr) {
        m_pPhysical->AbortSend();
        const BYTE* pFrame = nullptr;
        std::size_t nLength = 0;
        while (m_pPhysical->GetReadFrame(pFrame, nLength))
            m_pPhysical->ReleaseReadFrame();
    }
    m_fInTransit = false;
    m_uiNumRcv = 0;
    StopAllTimers();
    m_fInitializing = false;
    m_fDoInit = false;
    m_uiAckExpected = 0;
    m_uiPacketExpected = 0;
    m_uiNextPacket = 0;
    m_uiNextResend = 0;
    m_uiNumBuffered = 0;
    m_uiRetryCount = 0;
    m_uiLastChanel = 31;
    m_fAckSent = true;
    m_fFailed = false;
    for (int i = 0; i < kChannels; ++i)
        if (m_Channels[i] != nullptr)
            m_Channels[i]->OnLinkReset();
}

void CCommDataLink::Initialize()
{
    // Inside a running pass the reset is only noted. Service carries it out after the pass, when
    // no frame is being processed any more.
    if (m_fWorking) {
        m_fDoInit = true;
        return;
    }
    // What the channels do when they hear of the reset (queue again) must
    // wait until the reset request is out.
    m_fWorking = true;
    Reset();
    // Set after Reset, which clears this flag. Until the reply arrives it holds back data and
    // polls.
    m_fInitializing = true;
    m_fDoInit = false;
    SendControlFrame(CONTROL_RESET_REQUEST);
    if (m_pPhysical != nullptr)
        m_pPhysical->Restart();
    m_fWorking = false;
}

void CCommDataLink::Wake()
{
    Service();
}

// True means the monitor accepts the failure: the caller leaves m_fFailed set, which stops passes,
// polls and resends. False, also the answer without a monitor, makes the caller clear the flag and
// go on.
bool CCommDataLink::AskMonitor()
{
    return m_pMonitor != nullptr && m_pMonitor->OnLinkTimeout(m_uiRetryCount);
}

void CCommDataLink::Service()
{
    if (m_fWorking || m_pPhysical == nullptr)
        return;
    m_fWorking = true;
    // A failed physical layer is put to the monitor by the pass itself.
    while (RunPass()) {
    }
    // Cleared before the postponed Initialize, which would otherwise only note the request again.
    m_fWorking = false;
    if (m_fDoInit) {
        m_fDoInit = false;
        Initialize();
    }
}

// Returns true when it did something and another pass is worthwhile. Receiving comes before
// sending so that the outgoing frame carries the newest acknowledgement.
bool CCommDataLink::RunPass()
{
    if (m_pPhysical->HasFailed()) {
        m_fFailed = true;
        if (AskMonitor())
            return false;
        m_fFailed = false;
    }
    if (m_fFailed)
        return false;
    bool bDid = false;
    const BYTE* pFrame = nullptr;
    std::size_t nLength = 0;
    // The loop ends only because ProcessFrame releases the frame on each of its paths; a path that
    // kept it would deliver the same frame again.
    while (m_pPhysical->GetReadFrame(pFrame, nLength)) {
        ProcessFrame(pFrame, nLength);
        bDid = true;
    }
    if (!m_fInTransit && !m_fDoInit && TransmitStep())
        bDid = true;
    return bDid;
}

void CCommDataLink::ReleaseFrame()
{
    m_pPhysical->ReleaseReadFrame();
    // Reset may have set the count to zero already, so it must not be lowered further.
    if (m_uiNumRcv > 0)
        --m_uiNumRcv;
}

void CCommDataLink::ProcessFrame(const BYTE* pFrame, std::size_t nLength)
{
    const bool bReliable = m_pPhysical->IsReliable();
    if (nLength < 4) {
        ReleaseFrame();
        return;
    }
    const WORD control = static_cast<WORD>(pFrame[2] | (pFrame[3] << 8));
    if (!bReliable) {
        const WORD crc = static_cast<WORD>(pFrame[0] | (pFrame[1] << 8));
        // The CRC covers everything after its own two bytes. A damaged frame is dropped without an
        // answer, and the sender's timer brings it again.
        if (NLinkCodec::Crc16(0, pFrame + 2, nLength - 2) != crc) {
            ReleaseFrame();
            return;
        }
    }
    const BYTE* pPayload = pFrame + 4;
    std::size_t nPayload = nLength - 4;
    // The first payload byte of a compressed frame is the number of passes to undo, from 0 to 15.
    // The passes alternate between two buffers so that input and output never overlap: with two
    // passes the data goes from the frame to m_Expand[0] and then to m_Expand[1].
    if ((control & 0x8000) != 0) {
        if (nPayload == 0 || pPayload[0] > 15) {
            ReleaseFrame();
            return;
        }
        const unsigned nPasses = pPayload[0];
        const BYTE* pIn = pPayload + 1;
        std::size_t nIn = nPayload - 1;
        if (nIn > kWorkBuffer) {
            ReleaseFrame();
            return;
        }
        for (unsigned pass = 0; pass < nPasses; ++pass) {
            BYTE* pOut = m_Expand[pass % 2];
            std::size_t nOut = 0;
            if (!NLinkCodec::ExpandPass(pIn, nIn, pOut, kWorkBuffer, nOut)) {
                ReleaseFrame();
                return;
            }
            pIn = pOut;
            nIn = nOut;
        }
        pPayload = pIn;
        nPayload = nIn;
    }

    const unsigned ack = control & 0x1F;
    const unsigned seq = (control >> 5) & 0x1F;
    const int channel = (control >> 10) & 0x1F;

    if (m_fInitializing) {
        // Released before Reset, which releases every frame still waiting; the other order would
        // release one too many.
        ReleaseFrame();
        if (seq == 31 && ack == 31) {
            Reset();
            if (m_pMonitor != nullptr)
                m_pMonitor->OnLinkUp();
        }
        return;
    }
    // Sequence number 31 is kept for control frames. Acknowledgement 0 makes it a reset request,
    // answered once this side is reset; the others are dropped silently.
    if (seq == 31) {
        ReleaseFrame();
        if (ack == 0) {
            Reset();
            SendControlFrame(CONTROL_RESET_REPLY);
        }
        return;
    }

    if (!bReliable) {
        // An acknowledgement covers all frames up to its number. With 3 as the oldest, 6 as the
        // next packet and 4 received, frames 3 and 4 are taken off; then the range is 5 up to 6
        // and the loop stops.
        while (m_uiNumBuffered > 0 && InWindow(ack, m_uiAckExpected, m_uiNextPacket))
            AcknowledgeOldest();
    }
    if (nPayload != 0) {
        if (seq == m_uiPacketExpected) {
            // Advanced before the channel is called, so the state already counts this frame. Data
            // for a channel nobody registered is discarded but still acknowledged, or the sender
            // would repeat it forever.
            m_uiPacketExpected = NextSeq(m_uiPacketExpected);
            if (!bReliable)
                m_fAckSent = false;
            if (CCommDataLinkChannel* pChannel = m_Channels[channel]; pChannel != nullptr)
                pChannel->OnFrameData(pPayload, nPayload);
        } else if (!bReliable) {
            // A repeated or early frame is not delivered, but an acknowledgement is owed again,
            // which shows the sender where this side stands.
            m_fAckSent = false;
        } else if (((seq + kSeqCount - m_uiPacketExpected) % kSeqCount) < kSeqCount / 2) {
            // Ahead of the expected frame over a medium that never resends:
            // frames were lost, and only a reset brings both sides together.
            m_fDoInit = true;
        }
    }
    // A reset (Initialize from a channel) may have emptied the ring already.
    const BYTE* pStill = nullptr;
    std::size_t nStill = 0;
    if (m_pPhysical->GetReadFrame(pStill, nStill) && pStill == pFrame)
        ReleaseFrame();
}

// Takes the oldest frame out of the window. The channel hears of it last, after the counters have
// moved, and only then is it done with the bytes of that piece.
void CCommDataLink::AcknowledgeOldest()
{
    if (m_uiNumBuffered == 0)
        return;
    const WORD n = m_uiAckExpected;
    const SSendEntry& entry = m_Send[n];
    m_Timers[n].Cancel();
    m_uiRetryCount = 0;
    --m_uiNumBuffered;
    m_uiAckExpected = NextSeq(m_uiAckExpected);
    // A resend never goes back to a frame the far end has acknowledged:
    // its bytes may be gone already.
    if (m_uiNextResend != m_uiNextPacket && !InWindow(m_uiNextResend, m_uiAckExpected, m_uiNextPacket))
        m_uiNextResend = m_uiAckExpected;
    CCommDataLinkChannel* pChannel = m_Channels[entry.nChannel];
    if (pChannel != nullptr && (entry.nUpper != 0 || entry.nData != 0))
        pChannel->OnPieceAcknowledged();
}

// Sends one frame at most, in this order: a resend, new data while the window has room, then a
// bare acknowledgement if no data frame has carried it.
bool CCommDataLink::TransmitStep()
{
    if (m_fInitializing)
        return false;
    if (m_uiNextResend != m_uiNextPacket) {
        const WORD n = m_uiNextResend;
        m_uiNextResend = NextSeq(m_uiNextResend);
        SendDataFrame(n);
        return true;
    }
    if (m_uiNumBuffered < kWindow) {
        for (int step = 1; step <= kChannels; ++step) {
            // The search starts behind the channel that sent last and ends with that channel, so a
            // busy one cannot starve the others. After channel 4 it begins at 5.
            const int c = (m_uiLastChanel + step) % kChannels;
            CCommDataLinkChannel* pChannel = m_Channels[c];
            if (pChannel == nullptr || !pChannel->HasDataToSend())
                continue;
            SSendEntry& entry = m_Send[m_uiNextPacket];
            // Clearing the entry also sets nPacked to 0; a leftover length would make
            // SendDataFrame send the packed bytes of an earlier piece.
            entry = SSendEntry{};
            pChannel->GetNextPiece(entry.pUpper, entry.nUpper, entry.pData, entry.nData);
            if (entry.pUpper == nullptr)
                entry.nUpper = 0;
            if (entry.pData == nullptr)
                entry.nData = 0;
            // An empty or oversized piece uses no sequence number, and the next channel's piece
            // overwrites the entry.
            if (entry.nUpper + entry.nData == 0 || entry.nUpper + entry.nData > CCommPhysical::kMaxFrame - 4)
                continue;
            entry.nChannel = c;
            const WORD n = m_uiNextPacket;
            m_uiNextPacket = NextSeq(m_uiNextPacket);
            m_uiNextResend = m_uiNextPacket;
            ++m_uiNumBuffered;
            m_uiLastChanel = static_cast<WORD>(c);
            SendDataFrame(n);
            return true;
        }
    }
    if (!m_fAckSent) {
        SendControlFrame(CONTROL_ACK);
        return true;
    }
    return false;
}

// Serves first sends and resends alike. The entry holds pointers, not bytes, so the channel must
// keep its piece unchanged until it is acknowledged. The acknowledgement in the header is formed
// anew each time.
void CCommDataLink::SendDataFrame(unsigned n)
{
    SSendEntry& entry = m_Send[n];
    WORD control = static_cast<WORD>(AckValue() | (n << 5) | (static_cast<unsigned>(entry.nChannel) << 10));
    const BYTE* pUpper = entry.pUpper;
    std::size_t nUpper = entry.nUpper;
    const BYTE* pData = entry.pData;
    std::size_t nData = entry.nData;
    if (!m_pPhysical->IsCompressionOff() && entry.nData > kCompressAbove) {
        BYTE* pPacked = m_Packed[n];
        // A nonzero length means the piece was packed before, so a resend reuses the result.
        if (entry.nPacked == 0) {
            // Passes as long as each one shrinks the result, at most 15.
            std::size_t nLength = entry.nUpper + entry.nData;
            if (entry.nUpper != 0)
                std::memcpy(m_Work[0], entry.pUpper, entry.nUpper);
            std::memcpy(m_Work[0] + entry.nUpper, entry.pData, entry.nData);
            unsigned nPasses = 0;
            int current = 0;
            while (nPasses < 15) {
                const std::size_t nNext = NLinkCodec::CompressPass(m_Work[current], nLength, m_Work[1 - current]);
                // A pass that does not shrink the data is thrown away. Lengths 600, 400, 380, 385
                // give two passes, and 381 bytes are stored with the leading count. If the first
                // pass already fails, the count is 0 and the bytes follow as they are.
                if (nNext >= nLength)
                    break;
                nLength = nNext;
                current = 1 - current;
                ++nPasses;
            }
            pPacked[0] = static_cast<BYTE>(nPasses);
            std::memcpy(pPacked + 1, m_Work[current], nLength);
            entry.nPacked = nLength + 1;
        }
        pUpper = nullptr;
        nUpper = 0;
        pData = pPacked;
        nData = entry.nPacked;
        control = static_cast<WORD>(control | 0x8000);
    }
    WORD crc = 0;
    PutWord(entry.header + 2, control);
    if (!m_pPhysical->IsReliable()) {
        // The CRC is carried on from part to part, which gives the value the receiver computes in
        // one run over the joined bytes.
        crc = NLinkCodec::Crc16(0, entry.header + 2, 2);
        if (nUpper != 0)
            crc = NLinkCodec::Crc16(crc, pUpper, nUpper);
        if (nData != 0)
            crc = NLinkCodec::Crc16(crc, pData, nData);
    }
    PutWord(entry.header, crc);
    // All flags and timers are set before SendFrame, so that OnFrameSent finds them in place
    // however soon it comes. The header has carried the acknowledgement, so none is owed now.
    m_fInTransit = true;
    m_fAckSent = true;
    m_Timers[n].Start(NCommTiming::Scaled(g_dwResendTimeout));
    m_Timers[kPollTimer].Cancel();
    m_fLastSpecial = false;
    m_pPhysical->SendFrame(entry.header, 4, pUpper, nUpper, pData, nData);
}

void CCommDataLink::SendControlFrame(EControl eKind)
{
    WORD control = 0;
    switch (eKind) {
    case CONTROL_RESET_REQUEST:
        control = kResetRequest;
        break;
    case CONTROL_RESET_REPLY:
        control = kResetReply;
        break;
    case CONTROL_POLL:
        control = kPoll;
        break;
    case CONTROL_ACK:
        // Carries the next sequence number but no payload, so the receiver takes the
        // acknowledgement and does not advance its expected number.
        control = static_cast<WORD>(AckValue() | (m_uiNextPacket << 5));
        m_fAckSent = true;
        break;
    }
    PutWord(m_ControlHeader + 2, control);
    PutWord(m_ControlHeader, m_pPhysical->IsReliable() ? 0 : NLinkCodec::Crc16(0, m_ControlHeader + 2, 2));
    m_fInTransit = true;
    // Only a request and a poll are watched by a timer here. A lost reply is replaced when the far
    // end repeats its request.
    if (eKind == CONTROL_RESET_REQUEST)
        m_Timers[0].Start(NCommTiming::Scaled(g_dwResendTimeout));
    if (eKind == CONTROL_POLL) {
        m_Timers[kPollTimer].Cancel();
        m_Timers[kControlTimer].Start(NCommTiming::Scaled(g_dwResendTimeout));
    }
    m_fLastSpecial = true;
    m_pPhysical->SendFrame(m_ControlHeader, 4, nullptr, 0, nullptr, 0);
}

void CCommDataLink::OnFrameSent()
{
    // Ignores a report for a send that a reset or a timeout has already given up.
    if (!m_fInTransit)
        return;
    // On a reliable medium sending is the acknowledgement. The channel is told while m_fInTransit
    // is still set, so a Wake from it cannot start a frame before this method has finished.
    if (m_pPhysical->IsReliable() && !m_fLastSpecial)
        AcknowledgeOldest();
    else if (m_fLastSpecial)
        m_Timers[kControlTimer].Cancel();
    if (!m_fInitializing)
        m_Timers[kPollTimer].Start(NCommTiming::Scaled(kPollTimeout));
    m_fInTransit = false;
    Service();
}

void CCommDataLink::OnFrameReceived()
{
    ++m_uiNumRcv;
    Service();
}

void CCommDataLink::OnPhysicalReconnected()
{
    // Whatever was in flight on the old connection is gone: both sides
    // start again from a reset before any data.
    if (!m_fFailed)
        Initialize();
}

void CCommDataLink::OnTimeOut(unsigned long nTimer)
{
    if (nTimer == kPollTimer) {
        // A poll goes out only on an idle, working link; in the other states a different timer or
        // event moves things on.
        if (m_pPhysical->IsReady() && !m_fInTransit && !m_fInitializing && !m_fFailed)
            SendControlFrame(CONTROL_POLL);
        return;
    }
    OnResendTimeout();
}

// Stops the timers of all frames and goes back to the oldest unacknowledged one: with 3 oldest and
// 6 next, frames 3, 4 and 5 are sent again in order.
void CCommDataLink::OnResendTimeout()
{
    if (m_fFailed)
        return;
    for (int i = 0; i < kSeqCount; ++i)
        m_Timers[i].Cancel();
    m_Timers[kControlTimer].Cancel();
    ++m_uiRetryCount;
    // The monitor is asked at every third timeout in a row, so at 3, 6 and 9, or at once when the
    // physical layer has failed.
    if (m_uiRetryCount % 3 == 0 || m_pPhysical->HasFailed()) {
        m_fFailed = true;
        if (AskMonitor())
            return;
        m_fFailed = false;
    }
    m_pPhysical->AbortSend();
    m_fInTransit = false;
    if (m_fInitializing) {
        SendControlFrame(CONTROL_RESET_REQUEST);
    } else if (m_fLastSpecial && m_uiNumBuffered == 0) {
        SendControlFrame(CONTROL_POLL);
    } else {
        // Frames are still unacknowledged: they go again, even when an
        // acknowledgement or a poll went out after them. A poll alone would
        // not bring them back (the far end drops it without an answer) and
        // their timers are stopped, so a lost frame would never be resent.
        m_uiNextResend = m_uiAckExpected;
        Service();
    }
}

void CCommDataLink::GetStateText(std::string& text) const
{
    std::ostringstream out;
    out << "ackExpected " << m_uiAckExpected << " nextPacket " << m_uiNextPacket << " nextResend "
        << m_uiNextResend << " packetExpected " << m_uiPacketExpected << " buffered " << m_uiNumBuffered
        << " retries " << m_uiRetryCount << (m_fInitializing ? " initializing" : "")
        << (m_fFailed ? " failed" : "") << (m_fInTransit ? " in-transit" : "");
    text = out.str();
}
