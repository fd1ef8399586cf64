/*
 * Carries scripts and requests out over one transport channel and spreads the replies to attached
 * observers. Outgoing bytes are held in m_Outgoing, keyed by address, from Queue until the link
 * reports them sent or discarded. Incoming messages pass a size check, get a buffer and reach
 * OnMessageReceived, which hands them to a handler by id. A status is compared with the stored one
 * so that observers hear mainly of changes, and an observer that attaches later is brought up to
 * date from the stored copy. Records and data replies go to the one requester remembered for each
 * kind, so a request must name its requester before it is queued.
 */
#include "instrument/ScrCommTransport.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <ostream>
#include <string>
#include <vector>

#include "core/Logger.h"
#include "instrument/ScrScriptBase.h"
#include "instrument/WireBytes.h"

using namespace NWire;

namespace {

// The text is widened char by char to UTF-16, which is right only for ASCII, so reasons passed
// here must stay ASCII.
void LogDroppedMessage(BYTE id, const char* why)
{
    const std::string text = "Script channel: message " + std::to_string(id) + " dropped (" + why + ")";
    LogPostLogOnly(CStr(std::u16string(text.begin(), text.end())));
}

// Ids 6 to 8 have no names here because SendServiceTestCommand passes them through by number.
enum : BYTE {
    MSG_START_REPORTING = 0,
    MSG_REQUEST_RECORDS = 1,
    MSG_REQUEST_DATA = 2,
    MSG_SCRIPT = 3,
    MSG_CONTINUE = 4,
    MSG_VALUE = 5,
    MSG_ABORT = 9,
    MSG_FINISH = 10,
    MSG_STATUS = 11,
    MSG_RECORDS = 12,
    MSG_DATA_REPLY = 13,
};

} // namespace

// ---- observers ----------------------------------------------------------

CScrStateNotify::~CScrStateNotify() { Detach(); }

bool CScrStateNotify::Attach()
{
    // A second Attach would otherwise take another slot, and the observer would get its calls
    // twice.
    if (m_bAttached)
        return true;
    return m_pChannel != nullptr && m_pChannel->AttachState(this);
}

void CScrStateNotify::Detach()
{
    if (m_bAttached && m_pChannel != nullptr)
        m_pChannel->DetachState(this);
    m_bAttached = false;
}

void CScrStateNotify::Rebind(CScrCommTransport* pChannel)
{
    // Detach clears the flag, so it is saved first; Detach must also run before m_pChannel
    // changes, or the old channel would keep a pointer to this observer.
    const bool bWas = m_bAttached;
    Detach();
    m_pChannel = pChannel;
    if (bWas && pChannel != nullptr)
        Attach();
}

CScrDataNotify::~CScrDataNotify() { Detach(); }

bool CScrDataNotify::Attach()
{
    if (m_bAttached)
        return true;
    return m_pChannel != nullptr && m_pChannel->AttachData(this);
}

void CScrDataNotify::Detach()
{
    // A requester withdraws even when it was never attached.
    if (m_pChannel != nullptr)
        m_pChannel->DetachData(this);
    // Cleared here as well because DetachData only empties the channel's slots and request
    // pointers.
    m_bAttached = false;
}

void CScrDataNotify::Rebind(CScrCommTransport* pChannel)
{
    const bool bWas = m_bAttached;
    Detach();
    m_pChannel = pChannel;
    if (bWas && pChannel != nullptr)
        Attach();
}

// ---- channel ------------------------------------------------------------

CScrCommTransport::CScrCommTransport(CCommDataLink* pLink, int nChannel)
    : CCommTransport(pLink, nChannel)
{
}

CScrCommTransport::~CScrCommTransport()
{
    Unregister();
    // Observers may outlive the channel. Clearing their back pointer keeps a later Detach, which
    // their destructors also run, from calling into a destroyed object.
    for (CScrStateNotify*& p : m_State)
        if (p != nullptr) {
            p->m_bAttached = false;
            p->m_pChannel = nullptr;
            p = nullptr;
        }
    for (CScrDataNotify*& p : m_Data)
        if (p != nullptr) {
            p->m_bAttached = false;
            p->m_pChannel = nullptr;
            p = nullptr;
        }
}

// The slot is read afresh at each index, so an observer that detaches during a callback, itself or
// another, is skipped from then on. One that attaches to a later slot during the walk is still
// reached by it.
template <class F> void CScrCommTransport::ForState(F f)
{
    for (int i = 0; i < kObservers; ++i)
        if (CScrStateNotify* p = m_State[i])
            f(p);
}

template <class F> void CScrCommTransport::ForData(F f)
{
    for (int i = 0; i < kObservers; ++i)
        if (CScrDataNotify* p = m_Data[i])
            f(p);
}

bool CScrCommTransport::AttachState(CScrStateNotify* p)
{
    for (CScrStateNotify*& slot : m_State)
        if (slot == nullptr) {
            slot = p;
            // Set before the replay, so that an observer which detaches inside a replayed call is
            // really taken out of its slot.
            p->m_bAttached = true;
            ReplayState(p);
            return true;
        }
    return false;
}

void CScrCommTransport::DetachState(CScrStateNotify* p)
{
    for (CScrStateNotify*& slot : m_State)
        if (slot == p)
            slot = nullptr;
}

bool CScrCommTransport::AttachData(CScrDataNotify* p)
{
    for (CScrDataNotify*& slot : m_Data)
        if (slot == nullptr) {
            slot = p;
            p->m_bAttached = true;
            ReplayData(p);
            return true;
        }
    return false;
}

// Withdraws the observer from three places: its slots, the two waiting-requester pointers and the
// requests still queued. The queued bytes stay and may still go out; a reply to them then finds no
// requester and is ignored.
void CScrCommTransport::DetachData(CScrDataNotify* p)
{
    for (CScrDataNotify*& slot : m_Data)
        if (slot == p)
            slot = nullptr;
    if (m_pLogRequester == p)
        m_pLogRequester = nullptr;
    if (m_pDataRequester == p)
        m_pDataRequester = nullptr;
    for (auto& [pData, outgoing] : m_Outgoing)
        if (outgoing.pRequester == p)
            outgoing.pRequester = nullptr;
}

// Brings a new observer up to date in the order of a live status, with OnStatusDone last. Before
// the first status nothing is replayed, not even a script name or step number already set.
void CScrCommTransport::ReplayState(CScrStateNotify* p)
{
    if (!m_bStatusReceived)
        return;
    const BYTE* s = m_Status;
    p->OnScript(m_ScriptName, m_pScript);
    p->OnStepNumber(m_nStepNumber);
    p->OnScriptState(static_cast<std::int8_t>(s[4]));
    p->OnPaused(s[5] != 0);
    p->OnStepPosition(GetU16(s + 6), GetU16(s + 8));
    p->OnPromptRequest(s[12] != 0, s[13], GetU16(s + 14));
    p->OnValueRequest(s[18] != 0, GetU16(s + 20));
    p->OnStatusDone();
}

void CScrCommTransport::ReplayData(CScrDataNotify* p)
{
    if (!m_bStatusReceived)
        return;
    p->OnRecordCounts(GetU16(m_Status + 22), GetU16(m_Status + 24));
    // m_nEntriesRead counts entries beyond the table too: after a status with 200 entries, 128 are
    // replayed.
    const DWORD n = std::min<DWORD>(m_nEntriesRead, kTableEntries);
    for (DWORD i = 0; i < n; ++i)
        p->OnChannel(static_cast<int>(i), GetU16(m_Table[i]), GetU16(m_Table[i] + 2), GetU16(m_Table[i] + 4));
}

// ---- sending ------------------------------------------------------------

bool CScrCommTransport::Queue(BYTE id, std::unique_ptr<BYTE[]> pBytes, DWORD nSize)
{
    // An empty message still needs an address of its own, because m_Outgoing finds its entry by
    // that address.
    if (!pBytes)
        pBytes.reset(new BYTE[1]());
    // Taken before the move, after which pBytes is null.
    const BYTE* pData = pBytes.get();
    SOutgoing outgoing;
    outgoing.pBytes = std::move(pBytes);
    if (id == MSG_REQUEST_RECORDS)
        outgoing.pRequester = m_pLogRequester;
    else if (id == MSG_REQUEST_DATA)
        outgoing.pRequester = m_pDataRequester;
    // The entry must exist before QueueMessage runs, since the link may discard the message during
    // that call and OnMessageDiscarded looks it up.
    m_Outgoing.emplace(pData, std::move(outgoing));
    // While this flag is set, a discard means that the link refused the message at once;
    // OnMessageDiscarded then sets m_bRefused, which becomes the false result.
    m_bQueueing = true;
    m_bRefused = false;
    QueueMessage(id, pData, nSize);
    m_bQueueing = false;
    return !m_bRefused;
}

bool CScrCommTransport::QueueEmpty(BYTE id) { return Queue(id, nullptr, 0); }

bool CScrCommTransport::StartReporting() { return QueueEmpty(MSG_START_REPORTING); }

bool CScrCommTransport::RequestRecords(WORD nPosition, CScrDataNotify* pRequester)
{
    // Set before Queue, which copies the requester from this member into the outgoing entry.
    m_pLogRequester = pRequester;
    // The trailing parentheses zero the buffer, so the two bytes after the position go out as
    // zero.
    std::unique_ptr<BYTE[]> p(new BYTE[4]());
    PutU16(p.get(), nPosition);
    return Queue(MSG_REQUEST_RECORDS, std::move(p), 4);
}

bool CScrCommTransport::RequestData(WORD a, WORD b, CScrDataNotify* pRequester)
{
    m_pDataRequester = pRequester;
    std::unique_ptr<BYTE[]> p(new BYTE[4]());
    PutU16(p.get(), a);
    PutU16(p.get() + 2, b);
    return Queue(MSG_REQUEST_DATA, std::move(p), 4);
}

bool CScrCommTransport::SendScript(CScrScriptBase& script, WORD nStepNumber)
{
    ForState([&](CScrStateNotify* p) { p->OnStepNumber(nStepNumber); });
    // The next status is compared with a zeroed table, so its non-zero entries among the first 128
    // are reported again even if they equal those of the previous run.
    std::memset(m_Table, 0, sizeof m_Table);
    // The length is read before Detach, which takes the bytes away from the script object.
    const DWORD nLength = script.GetLength();
    std::unique_ptr<BYTE[]> pBytes = script.Detach();
    const bool bQueued = Queue(MSG_SCRIPT, std::move(pBytes), nLength);
    if (m_pLogMonitor != nullptr)
        m_pLogMonitor->SetRunStart(static_cast<__time64_t>(std::time(nullptr)));
    return bQueued;
}

bool CScrCommTransport::Continue() { return QueueEmpty(MSG_CONTINUE); }

bool CScrCommTransport::SendValue(float value)
{
    std::unique_ptr<BYTE[]> p(new BYTE[4]);
    PutFloat(p.get(), value);
    return Queue(MSG_VALUE, std::move(p), 4);
}

bool CScrCommTransport::SendServiceTestCommand(BYTE id)
{
    if (id < 6 || id > 8)
        return false;
    return QueueEmpty(id);
}

bool CScrCommTransport::AbortScript() { return QueueEmpty(MSG_ABORT); }
bool CScrCommTransport::FinishScript()
{
    const bool bQueued = QueueEmpty(MSG_FINISH);
    if (m_pLogMonitor != nullptr)
        m_pLogMonitor->ClearRunStart();
    return bQueued;
}

void CScrCommTransport::SetScript(const CStr& name, const CScript* pScript)
{
    // Only the pointer is kept and later observers get it in the replay, so the script must stay
    // alive until it is replaced or ClearScript is called.
    m_ScriptName = name;
    m_pScript = pScript;
    ForState([&](CScrStateNotify* p) { p->OnScript(name, pScript); });
}

void CScrCommTransport::SetStepNumber(WORD nNumber)
{
    // Stored, unlike the number passed to SendScript, so that ReplayState can give it to later
    // observers.
    m_nStepNumber = nNumber;
    ForState([&](CScrStateNotify* p) { p->OnStepNumber(nNumber); });
}

void CScrCommTransport::WriteDebugState(std::ostream& out) const
{
    std::string text;
    GetStateText(text);
    out << text << "\n"
        << "status " << (m_bStatusReceived ? "received" : "none") << " state " << GetScriptState() << " step "
        << GetCurrentStep() << " entries " << m_nEntriesRead << " step number " << m_nStepNumber << " log requester "
        << (m_pLogRequester != nullptr ? "waiting" : "none") << " data requester "
        << (m_pDataRequester != nullptr ? "waiting" : "none") << "\n";
}

// The byte is signed: 0xFF reads as -1, not 255.
int CScrCommTransport::GetScriptState() const { return static_cast<std::int8_t>(m_Status[4]); }
WORD CScrCommTransport::GetCurrentStep() const { return GetU16(m_Status + 6); }

void CScrCommTransport::GetChannelEntry(int nIndex, WORD& v0, WORD& v1, WORD& v2) const
{
    // An index out of range yields three zeros, the same as an entry that was never filled.
    v0 = v1 = v2 = 0;
    if (nIndex < 0 || nIndex >= kTableEntries)
        return;
    v0 = GetU16(m_Table[nIndex]);
    v1 = GetU16(m_Table[nIndex] + 2);
    v2 = GetU16(m_Table[nIndex] + 4);
}

// Erasing the entry frees the message bytes, so they must not be used after this call.
void CScrCommTransport::OnMessageSent(BYTE, const BYTE* pData, DWORD) { m_Outgoing.erase(pData); }

void CScrCommTransport::OnMessageDiscarded(BYTE id, const BYTE* pData, DWORD)
{
    const auto it = m_Outgoing.find(pData);
    if (it == m_Outgoing.end())
        return;
    CScrDataNotify* pRequester = it->second.pRequester;
    m_Outgoing.erase(it);
    // A refusal inside Queue is told by the return value, so the waiting requester is cleared here
    // and gets no OnRequestLost. A later discard leaves the pointer for OnLinkReset to report.
    if (m_bQueueing) {
        // Refused at once: the sending operation says so.
        m_bRefused = true;
        if (id == MSG_REQUEST_RECORDS && m_pLogRequester == pRequester)
            m_pLogRequester = nullptr;
        if (id == MSG_REQUEST_DATA && m_pDataRequester == pRequester)
            m_pDataRequester = nullptr;
        return;
    }
    if (id == MSG_SCRIPT)
        LogDroppedMessage(id, "the link was reset before the script went");
}

void CScrCommTransport::OnLinkReset()
{
    CCommTransport::OnLinkReset();
    // Requests that went out, or were discarded just now, get no answer.
    CScrDataNotify* pLog = m_pLogRequester;
    // Both pointers are copied and cleared before either call, so a requester may ask again inside
    // OnRequestLost without its new request being wiped.
    CScrDataNotify* pData = m_pDataRequester;
    m_pLogRequester = nullptr;
    m_pDataRequester = nullptr;
    if (pLog != nullptr)
        pLog->OnRequestLost(MSG_REQUEST_RECORDS);
    if (pData != nullptr)
        pData->OnRequestLost(MSG_REQUEST_DATA);
}

// ---- receiving ----------------------------------------------------------

bool CScrCommTransport::AcceptMessageSize(BYTE id, DWORD nSize)
{
    // Ids that the channel does not expect to receive are refused whatever their size.
    switch (id) {
    case MSG_STATUS: return nSize <= kMaxStatus;
    case MSG_RECORDS: return nSize <= kMaxRecords;
    case MSG_DATA_REPLY: return nSize <= kMaxDataReply;
    default: return false;
    }
}

BYTE* CScrCommTransport::AllocReceiveBuffer(BYTE id, DWORD nSize)
{
    if (!AcceptMessageSize(id, nSize))
        return nullptr;
    return m_receive.Alloc(nSize);
}

void CScrCommTransport::OnReceiveDiscarded(BYTE, BYTE* pBuffer, DWORD)
{
    m_receive.Discarded(pBuffer);
}

void CScrCommTransport::OnMessageReceived(BYTE id, BYTE* pBuffer, DWORD nSize)
{
    // Holds the buffer until the handler returns, since p points into it and a callback may cause
    // a new receive buffer to be made.
    std::unique_ptr<BYTE[]> pHeld;
    const BYTE* p = m_receive.Take(pBuffer, nSize, pHeld);
    if (p == nullptr)
        return;   // accepted messages always get a buffer
    switch (id) {
    case MSG_STATUS: OnStatus(p, nSize); break;
    case MSG_RECORDS: OnRecords(p, nSize); break;
    case MSG_DATA_REPLY: OnDataReplyMessage(p, nSize); break;
    default: break;
    }
}

void CScrCommTransport::OnStatus(const BYTE* p, DWORD nSize)
{
    if (nSize < kStatusSize) {
        LogDroppedMessage(MSG_STATUS, "shorter than 28 bytes");
        return;
    }
    // The old bytes are saved and the new ones stored before any callback, so an observer that
    // calls GetScriptState or GetCurrentStep already gets the new values. The stored status starts
    // as zeros, so fields that are zero in the first status cause no change call.
    BYTE old[kStatusSize];
    std::memcpy(old, m_Status, kStatusSize);
    std::memcpy(m_Status, p, kStatusSize);
    const BYTE* s = m_Status;
    const auto changed = [&](int nAt, int nWidth) { return std::memcmp(old + nAt, s + nAt, nWidth) != 0; };

    if (changed(4, 1))
        ForState([&](CScrStateNotify* n) { n->OnScriptState(static_cast<std::int8_t>(s[4])); });
    if (changed(5, 1))
        ForState([&](CScrStateNotify* n) { n->OnPaused(s[5] != 0); });
    if (changed(0, 4))
        ForState([&](CScrStateNotify* n) { n->OnStatusWord(GetI32(s)); });
    // A changed status word repeats the step position even when step and value are the same.
    if (changed(0, 4) || changed(6, 4))
        ForState([&](CScrStateNotify* n) { n->OnStepPosition(GetU16(s + 6), GetU16(s + 8)); });
    // Six bytes from 10 cover the tag as well, so a new tag alone announces the same prompt again.
    // The value prompt below works likewise, leaving out byte 19.
    if (changed(10, 6))
        ForState([&](CScrStateNotify* n) { n->OnPromptRequest(s[12] != 0, s[13], GetU16(s + 14)); });
    if (changed(16, 3) || changed(20, 2))
        ForState([&](CScrStateNotify* n) { n->OnValueRequest(s[18] != 0, GetU16(s + 20)); });
    if (changed(22, 4))
        ForData([&](CScrDataNotify* n) { n->OnRecordCounts(GetU16(s + 22), GetU16(s + 24)); });

    const DWORD nCount = GetU16(s + 26);
    // The size check above keeps this unsigned subtraction from wrapping. A 48-byte status has
    // room for (48 - 28) / 8 = 2 whole entries, so a count of 5 is logged and cut to 2.
    const DWORD nInside = (nSize - kStatusSize) / kEntrySize;
    if (nCount > nInside)
        LogDroppedMessage(MSG_STATUS, "entries past the end of the message");
    m_nEntriesRead = std::min(nCount, nInside);
    for (DWORD i = 0; i < m_nEntriesRead; ++i) {
        const BYTE* e = p + kStatusSize + i * kEntrySize;
        const int nIndex = static_cast<int>(i);
        // Entries 0 to 127 are reported only when they differ from the table; from 128 on there is
        // nothing to compare with.
        if (i < kTableEntries) {
            if (std::memcmp(m_Table[i], e, kEntrySize) == 0)
                continue;
            std::memcpy(m_Table[i], e, kEntrySize);
        }
        ForData([&](CScrDataNotify* n) { n->OnChannel(nIndex, GetU16(e), GetU16(e + 2), GetU16(e + 4)); });
    }

    m_bStatusReceived = true;
    // Nothing here clears this flag, so ReportReady runs once in the channel's life, even across
    // link resets.
    if (!m_bReadyReported) {
        m_bReadyReported = true;
        ReportReady();
    }
    ForState([](CScrStateNotify* n) { n->OnStatusDone(); });
}

void CScrCommTransport::OnRecords(const BYTE* p, DWORD nSize)
{
    CScrDataNotify* pRequester = m_pLogRequester;
    if (pRequester == nullptr)
        return;
    DWORD nAt = 0;
    // The requester is compared again before each record, because a callback may withdraw it and
    // it may then no longer exist. One to three bytes left at the end are ignored.
    while (nAt + 4 <= nSize && m_pLogRequester == pRequester) {
        const DWORD nLength = GetU16(p + nAt);
        // In a 20-byte message whose first record has length 12, 8 bytes remain; a second length
        // of 10 ends the walk. The records before it stand, and OnRecordsDone still follows.
        if (nLength < 4 || nLength > nSize - nAt) {
            LogDroppedMessage(MSG_RECORDS, "a record length that does not fit");
            break;
        }
        const WORD nNumber = GetU16(p + nAt + 2);
        pRequester->OnRecord(p + nAt, nLength);
        ForData([&](CScrDataNotify* n) { n->OnRecordNumber(nNumber); });
        nAt += nLength;
    }
    if (m_pLogRequester != pRequester)
        return;   // it withdrew during the walk
    // Cleared before the call, so that OnRecordsDone can ask for the next records and its new
    // request stays in place.
    m_pLogRequester = nullptr;
    pRequester->OnRecordsDone();
}

void CScrCommTransport::OnDataReplyMessage(const BYTE* p, DWORD nSize)
{
    if (m_pDataRequester == nullptr)
        return;
    if (nSize < 12) {
        LogDroppedMessage(MSG_DATA_REPLY, "shorter than its header");
        return;
    }
    // 64-bit because the product can pass 32 bits: 65535 entries of 65535 floats need about 17
    // thousand million bytes. With 3 floats and 10 entries the message must hold 12 + 10 * 16 =
    // 172 bytes.
    const std::uint64_t nValues = GetU16(p + 2);
    const std::uint64_t nCount = GetU16(p + 8);
    if (12 + nCount * (4 + 4 * nValues) > nSize) {
        LogDroppedMessage(MSG_DATA_REPLY, "shorter than its entries");
        return;
    }
    CScrDataNotify* pRequester = m_pDataRequester;
    // Cleared first, so that the requester can send its next data request from inside OnDataReply.
    m_pDataRequester = nullptr;
    pRequester->OnDataReply(p, nSize);
}
