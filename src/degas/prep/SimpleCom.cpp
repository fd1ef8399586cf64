/*
 * Shares one line among several station channels, one exchange at a time. Each channel keeps a
 * ring of framed commands, and ServeNext lets the channels take turns in handing over their oldest
 * entry while the line is idle. OnPoll follows the bytes out and in, and OnTimer ends pauses,
 * timeouts and finished replies. Both report to the channel that sent last, which removes or keeps
 * its entry, and then ServeNext goes on. The same callbacks drive a channel through its
 * identification steps.
 */
#include "degas/prep/SimpleCom.h"

#include <algorithm>
#include <cstring>

#include "comm/CommTiming.h"
#include "core/Logger.h"
#include "degas/prep/TornellReplies.h"

namespace {

constexpr const char* kSerialCommand = "GSN";
constexpr const char* kQueryCommand = "QRY";
constexpr const char* kStartCommand = "EXE";

bool IsAddress(int nAddress)
{
    return nAddress >= 0 && nAddress < CSimpleCom::kChannelCount;
}

// The address becomes one character counted from '0', so it must stay a single digit: address 3
// with QRY gives ";3QRY;".
std::string Frame(int nAddress, const std::string& command)
{
    std::string text = ";";
    text.push_back(static_cast<char>('0' + nAddress));
    text += command;
    text.push_back(';');
    return text;
}

} // namespace

// ---- CSimpleCom -----------------------------------------------------------

CSimpleCom::CSimpleCom()
    : m_Timer([this] { OnTimer(); })
{
    m_PollTimer.SetHandler(this);
}

// OnPoll and OnTimer hold their own share of the alive flag. Clearing it tells them, after a
// callback that destroyed this object, to return without touching a member.
CSimpleCom::~CSimpleCom()
{
    *m_pAlive = false;
    StopTimers();
}

void CSimpleCom::StopTimers()
{
    m_PollTimer.Cancel();
    m_Timer.Cancel();
}

void CSimpleCom::Register(int nAddress, CSimpleComChannel* pChannel)
{
    if (IsAddress(nAddress))
        m_apChannels[static_cast<std::size_t>(nAddress)] = pChannel;
}

void CSimpleCom::Unregister(int nAddress, CSimpleComChannel*)
{
    if (IsAddress(nAddress))
        m_apChannels[static_cast<std::size_t>(nAddress)] = nullptr;
}

CSimpleComChannel* CSimpleCom::Current() const
{
    return IsAddress(m_nCurrent) ? m_apChannels[static_cast<std::size_t>(m_nCurrent)] : nullptr;
}

void CSimpleCom::ReportOpenError() const
{
    if (m_nState == STATE_OPEN_FAILED)
        LogPostErrorId(IDS_OPEN_FAILED);
    else if (m_nState == STATE_SETUP_FAILED)
        LogPostErrorId(IDS_SETUP_FAILED);
}

void CSimpleCom::ServeNext()
{
    if (m_nState != STATE_IDLE || !m_bReady)
        return;
    // False while the channels are asked, so a ServeNext reached from within SendNext or Poll
    // returns at once instead of starting a second round.
    m_bReady = false;
    // First pass: the oldest queued command of the next channel that has one.
    for (int i = 1; i <= kChannelCount; ++i) {
        // The search starts behind the last sender and ends with it, so no channel can starve the
        // others. With four channels and last sender 2 the order is 3, 0, 1, 2.
        const int slot = (m_nLastSender + i) % kChannelCount;
        CSimpleComChannel* pChannel = m_apChannels[static_cast<std::size_t>(slot)];
        if (pChannel == nullptr)
            continue;
        pChannel->SendNext();
        // SendNext returns nothing; a state that is no longer idle is the sign that an entry went
        // out.
        if (m_nState != STATE_IDLE) {
            m_nLastSender = slot;
            m_bReady = true;
            return;
        }
    }
    // Second pass: nothing was queued anywhere; the idle polls in turn.
    for (int i = 1; i <= kChannelCount; ++i) {
        const int slot = (m_nLastPolled + i) % kChannelCount;
        CSimpleComChannel* pChannel = m_apChannels[static_cast<std::size_t>(slot)];
        if (pChannel == nullptr)
            continue;
        // Poll may queue a command, which the SendNext after it puts on the line. The polls keep
        // their own turn, apart from that of the queued commands.
        pChannel->Poll();
        pChannel->SendNext();
        if (m_nState != STATE_IDLE) {
            m_nLastPolled = slot;
            m_bReady = true;
            return;
        }
    }
    m_bReady = true;
}

void CSimpleCom::Write(int nAddress, const std::string& text)
{
    // Drops what is left of an earlier exchange, so that it is not read as the reply to this text.
    DiscardInput();
    WriteBytes(text);
    m_nCurrent = nAddress;
    m_PollTimer.Start(NCommTiming::Scaled(kPollPeriod));
}

void CSimpleCom::Send(int nAddress, const std::string& text, DWORD nPause)
{
    m_nPause = nPause;
    m_nState = STATE_SENT;
    Write(nAddress, text);
}

void CSimpleCom::SendRequest(int nAddress, const std::string& text, DWORD nTimeout)
{
    m_nState = STATE_REQUESTED;
    Write(nAddress, text);
    m_Timer.Cancel();
    // With a timeout of 0 no timer runs, and the request waits until a reply is complete.
    if (nTimeout > 0)
        m_Timer.Start(NCommTiming::Scaled(nTimeout));
}

void CSimpleCom::TakeByte(char c)
{
    if (m_nState != STATE_RECEIVING)
        return;   // outside a reply, and after its ";": thrown away
    if (c == ';') {
        // The position can equal kReplyLength here, so the buffer needs one character more than
        // that. The reply is handed over by OnTimer after the settle time, and bytes that arrive
        // until then are dropped.
        m_acReceive[m_nWritePos] = '\0';
        m_nState = STATE_REPLY_COMPLETE;
        m_Timer.Cancel();
        m_Timer.Start(NCommTiming::Scaled(kSettleTime));
        return;
    }
    // A longer reply is cut without a report; its ";" still completes it.
    if (m_nWritePos < kReplyLength)
        m_acReceive[m_nWritePos++] = c;
}

void CSimpleCom::OnPoll()
{
    if (m_bBusy)
        return;
    m_bBusy = true;
    m_PollTimer.Cancel();
    const std::shared_ptr<bool> alive = m_pAlive;
    bool bProgress = true;
    while (bProgress) {
        bProgress = false;
        // Pauses and replies count from the moment the output has left, so no state moves on
        // before that.
        if (OutputQueued()) {
            m_PollTimer.Start(NCommTiming::Scaled(kPollPeriod));
            m_bBusy = false;
            return;
        }
        if (m_nState == STATE_SENT) {
            bProgress = true;
            if (m_nPause > 0) {
                m_Timer.Cancel();
                m_Timer.Start(NCommTiming::Scaled(m_nPause));
                m_nState = STATE_PAUSING;
            } else {
                // OnSent runs before the state turns idle, so commands it queues cannot go out
                // until the ServeNext below.
                if (CSimpleComChannel* pChannel = Current())
                    pChannel->OnSent();
                if (!*alive)
                    return;
                m_nState = STATE_IDLE;
                ServeNext();
            }
        } else if (m_nState == STATE_REQUESTED) {
            bProgress = true;
            m_nState = STATE_RECEIVING;
            m_nWritePos = 0;
        }
        char chunk[256];
        const std::size_t nChunk = std::min(ReadChunk(), sizeof chunk);
        for (;;) {
            const std::size_t n = ReadBytes(chunk, nChunk);
            if (n == 0)
                break;
            bProgress = true;
            for (std::size_t i = 0; i < n; ++i)
                TakeByte(chunk[i]);
        }
        // Only an unfinished reply needs further polling; a pause or a settling reply is ended by
        // m_Timer, and the next Write starts the poll timer itself.
        if (!bProgress && m_nState == STATE_RECEIVING)
            m_PollTimer.Start(NCommTiming::Scaled(kPollPeriod));
    }
    m_bBusy = false;
}

void CSimpleCom::OnTimer()
{
    m_Timer.Cancel();
    const std::shared_ptr<bool> alive = m_pAlive;
    CSimpleComChannel* pChannel = Current();
    switch (m_nState) {
    case STATE_REQUESTED:
    case STATE_RECEIVING:
        m_nState = STATE_IDLE;
        if (pChannel != nullptr)
            pChannel->OnTimeout();
        break;
    case STATE_PAUSING:
        if (pChannel != nullptr)
            pChannel->OnSent();
        if (!*alive)
            return;
        m_nState = STATE_IDLE;
        break;
    case STATE_REPLY_COMPLETE: {
        m_nState = STATE_IDLE;
        // Copied before the callback, as a new request would reuse the buffer. A zero byte inside
        // the reply ends the text early.
        const std::string text(m_acReceive.data(), strnlen(m_acReceive.data(), m_nWritePos));
        if (pChannel != nullptr)
            pChannel->OnReply(text);
        break;
    }
    default:
        return;
    }
    if (*alive)
        ServeNext();
}

// ---- CSimpleComChannel ----------------------------------------------------

CSimpleComChannel::CSimpleComChannel(CSimpleCom* pOwner, int nAddress)
    : m_pOwner(pOwner)
    , m_nAddress(nAddress)
{
    if (m_pOwner != nullptr)
        m_pOwner->Register(m_nAddress, this);
}

CSimpleComChannel::~CSimpleComChannel()
{
    if (m_pOwner != nullptr)
        m_pOwner->Unregister(m_nAddress, this);
}

bool CSimpleComChannel::OnIdentified(const CStr&, const CStr&, const CStr&)
{
    return false;
}

void CSimpleComChannel::OnData(const std::string&) {}

bool CSimpleComChannel::Queue(const std::string& command, bool bAwaitsReply, DWORD nMilliseconds)
{
    // One slot stays free, since equal head and tail mean an empty ring. With 8 slots, head 0 and
    // tail 7, next is 0 and the command is refused.
    const int next = (m_nTail + 1) % kRingSize;
    if (next == m_nHead)
        return false;   // full: dropped without a report
    SEntry& entry = m_aRing[static_cast<std::size_t>(m_nTail)];
    entry.bAwaitsReply = bAwaitsReply;
    entry.text = Frame(m_nAddress, command);
    entry.nMilliseconds = nMilliseconds;
    m_nTail = next;
    if (m_pOwner != nullptr)
        m_pOwner->Kick();
    return true;
}

bool CSimpleComChannel::Send(const std::string& command, DWORD nPause)
{
    return Queue(command, false, nPause);
}

bool CSimpleComChannel::Request(const std::string& command, DWORD nTimeout)
{
    return Queue(command, true, nTimeout);
}

std::string CSimpleComChannel::Pop()
{
    if (m_nHead == m_nTail)
        return std::string();
    SEntry& entry = m_aRing[static_cast<std::size_t>(m_nHead)];
    std::string text = std::move(entry.text);
    entry = SEntry();
    m_nHead = (m_nHead + 1) % kRingSize;
    return text;
}

// The entry stays at the head while it is on the line; OnSent, OnReply or the last allowed timeout
// removes it. That is what lets a timed-out request be repeated.
void CSimpleComChannel::SendNext()
{
    if (m_nHead == m_nTail || m_pOwner == nullptr)
        return;
    const SEntry& entry = m_aRing[static_cast<std::size_t>(m_nHead)];
    if (entry.bAwaitsReply)
        m_pOwner->SendRequest(m_nAddress, entry.text, entry.nMilliseconds);
    else
        m_pOwner->Send(m_nAddress, entry.text, entry.nMilliseconds);
}

// Starts the sequence GSN, QRY and, when the second identity text is empty, EXE with a pause and
// QRY once more. The replies and OnSent move it on.
void CSimpleComChannel::Identify()
{
    m_nIdentStep = IDENT_SERIAL;
    Request(kSerialCommand, kRequestTimeout);
}

void CSimpleComChannel::OnSent()
{
    m_nTimeouts = 0;
    // Other commands may have been queued ahead of the start command, so the text is compared
    // before the step moves on.
    const std::string text = Pop();
    // The start command and its pause are over: ask again.
    if (m_nIdentStep == IDENT_STARTING && text == Frame(m_nAddress, kStartCommand)) {
        m_nIdentStep = IDENT_REQUERY;
        Request(kQueryCommand, kRequestTimeout);
    }
}

void CSimpleComChannel::OnTimeout()
{
    ++m_nTimeouts;
    if (m_nTimeouts < static_cast<DWORD>(kTimeoutsBeforeDrop))
        return;   // the entry stays and goes out again at its turn
    Pop();
    switch (m_nIdentStep) {
    case IDENT_SERIAL:
    case IDENT_QUERY:
    case IDENT_REQUERY:
        (void)OnIdentified(CStr(), CStr(), m_Serial);   // a failed identification: nothing to refuse
        m_nIdentStep = IDENT_NONE;
        break;
    case IDENT_READY:
        // Cleared before OnLost, so that an Identify called from there keeps the step it sets.
        m_nIdentStep = IDENT_NONE;
        OnLost();
        break;
    default:
        break;
    }
}

void CSimpleComChannel::OnReply(const std::string& text)
{
    m_nTimeouts = 0;
    Pop();
    // The first character is not part of the payload: "3AB" gives "AB". The test for an empty text
    // is needed because substr(1) would throw on it.
    const std::string payload = text.empty() ? std::string() : text.substr(1);
    switch (m_nIdentStep) {
    case IDENT_SERIAL:
        m_Serial = MakeStationText(payload);
        m_nIdentStep = IDENT_QUERY;
        Request(kQueryCommand, kRequestTimeout);
        break;
    case IDENT_QUERY:
    case IDENT_REQUERY:
        OnIdentityReply(payload);
        break;
    default:
        OnData(payload);
        break;
    }
}

void CSimpleComChannel::OnIdentityReply(const std::string& payload)
{
    std::string first;
    std::string second;
    ParseTornellIdentity(payload, first, second);
    // Only the first query leads to the start command. If the second text is still empty after the
    // requery, it is reported as it is, so the sequence cannot loop.
    if (second.empty() && m_nIdentStep == IDENT_QUERY) {
        m_nIdentStep = IDENT_STARTING;
        Send(kStartCommand, kStartPause);
        return;
    }
    m_nIdentStep = IDENT_READY;
    // A refusal takes the channel out of the ready step, so later timeouts do not report a lost
    // station.
    if (!OnIdentified(MakeStationText(second), MakeStationText(first), m_Serial))
        m_nIdentStep = IDENT_NONE;
}
