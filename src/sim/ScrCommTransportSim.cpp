/*
 * Plays the instrument's end of the script channel. Requests arrive in OnMessageReceived; a script
 * is copied by StartScript, and from then on each expiry of the one-shot m_Stepper runs at most
 * one record in OnTimeOut and arms the next. Step carries out the runner's own records and passes
 * the others to the step simulator through HandOn. Progress is kept in m_Status and recorded data
 * in m_Store, and SendStatus combines both into the message the program's side sees.
 */
#include "sim/ScrCommTransportSim.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "instrument/WireBytes.h"

using NWire::GetI16;
using NWire::GetI32;
using NWire::GetU16;
using NWire::PutU16;

namespace {

enum : std::int32_t {
    kStepNumber16 = 0x7FF1,
    kRepeatStart = 0x7FF2,
    kRepeatEnd = 0x7FF3,
    kDoIf = 0x7FF6,
    kDoIfEnd = 0x7FF7,
    kSetCount = 0x7FF8,
    kSetSize = 0x7FF9,
    kStoreRecording = 0x7FFC,
    kStepNumber = 0x7FFD,
};

} // namespace

CScrCommTransportSim::CScrCommTransportSim(CCommDataLink* pLink, int nChannel)
    : CCommTransport(pLink, nChannel)
    , m_Random(static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()))
{
    m_Status[19] = 1;
    m_Stepper.SetHandler(this);
}

// The stepper calls back into this object, so it must not outlive it armed.
CScrCommTransportSim::~CScrCommTransportSim() { m_Stepper.Cancel(); }

// Updates may nest: only the outermost end sends, and it covers the requests SendStatus put off
// meanwhile.
void CScrCommTransportSim::EndUpdate()
{
    if (--m_nUpdateDepth == 0)
        SendStatus();
}

void CScrCommTransportSim::ConfigureSets(int nCount)
{
    BeginUpdate();
    m_Store.ConfigureSets(nCount);
    EndUpdate();
}

void CScrCommTransportSim::DefineSet(int nSet, int nValues)
{
    BeginUpdate();
    m_Store.DefineSet(nSet, nValues);
    EndUpdate();
}

void CScrCommTransportSim::CommitEntry(int nSet)
{
    BeginUpdate();
    m_Store.CommitEntry(nSet);
    EndUpdate();
}

void CScrCommTransportSim::SendStatus()
{
    // The queued message uses m_StatusMessage itself, so the buffer must not be rebuilt until
    // Released has seen it come back. However many requests arrive before then, one flag holds
    // them, and a single status with the newest values follows.
    if (m_nUpdateDepth > 0 || m_bStatusInFlight) {
        m_bStatusWanted = true;
        return;
    }
    m_bStatusWanted = false;
    const int nSets = m_Store.GetSetCount();
    // With two sets the message has 28 + 8 * 2 = 44 bytes.
    m_StatusMessage.assign(kStatusBlock + 8 * static_cast<std::size_t>(nSets), 0);
    std::memcpy(m_StatusMessage.data(), m_Status, kStatusBlock);
    PutU16(m_StatusMessage.data() + 26, static_cast<WORD>(nSets));
    for (int i = 0; i < nSets; ++i) {
        BYTE* e = m_StatusMessage.data() + kStatusBlock + 8 * i;
        PutU16(e, m_Store.GetFirstRecord(i));
        PutU16(e + 2, m_Store.GetLastRecord(i));
        PutU16(e + 4, m_Store.GetLastEntries(i));
    }
    m_bStatusInFlight = true;
    QueueMessage(11, m_StatusMessage.data(), static_cast<DWORD>(m_StatusMessage.size()));
}

// Reached for sent and for discarded messages alike; if a discarded status did not clear the flag,
// no further status would ever go out. The buffer address tells the status from the replies, which
// m_Replies owns.
void CScrCommTransportSim::Released(BYTE id, const BYTE* pData)
{
    if (id != 11 || pData != m_StatusMessage.data()) {
        m_Replies.Release(pData);
        return;
    }
    m_bStatusInFlight = false;
    if (m_bStatusWanted)
        SendStatus();
}

void CScrCommTransportSim::OnMessageSent(BYTE id, const BYTE* pData, DWORD) { Released(id, pData); }

void CScrCommTransportSim::OnMessageDiscarded(BYTE id, const BYTE* pData, DWORD) { Released(id, pData); }

bool CScrCommTransportSim::AcceptMessageSize(BYTE id, DWORD nSize) { return nSize <= (id == 3 ? kMaxScript : 4u); }

BYTE* CScrCommTransportSim::AllocReceiveBuffer(BYTE, DWORD nSize)
{
    // At least four bytes, so that even an empty message gets a real buffer.
    m_Receive.assign(std::max<DWORD>(nSize, 4), 0);
    return m_Receive.data();
}

// Copies the script, since the receive buffer is used again by the next request. An empty script
// is accepted too: it counts as running until the first step finds nothing and ends it.
void CScrCommTransportSim::StartScript(const BYTE* pData, DWORD nSize)
{
    m_Script.assign(pData, pData + nSize);
    m_nCursor = 0;
    m_bScript = true;
    m_bAborting = false;
    m_bWaiting = false;
    m_bHolding = false;
    m_nRepeat = 0;
    m_Status[4] = kRunning;
    // Going through zero sets matters: the store ignores an unchanged count, so a script with as
    // many sets as the last one would otherwise keep the old data. The store is called directly to
    // avoid an extra status.
    m_Store.ConfigureSets(0);
    m_Store.StartRecording();
    if (m_bKeepsLog)
        AddLogRecord(kLogMessage, kLogFlags, static_cast<float>(nSize));
    else
        SendStatus();
    m_Stepper.Start(kFirstStep);
}

void CScrCommTransportSim::AddLogRecord(WORD nMessage, WORD nFlags, float value)
{
    std::vector<BYTE> record(20, 0);
    PutU16(record.data(), static_cast<WORD>(record.size()));
    // Numbers run on when old records are dropped. With records 0 to 63 held, the next one gets
    // number 64, record 0 goes, and the status then tells first 1 and end 65.
    PutU16(record.data() + 2, static_cast<WORD>(m_nLogFirst + m_Log.size()));
    PutU16(record.data() + 8, nMessage);
    PutU16(record.data() + 10, nFlags);
    NWire::PutFloat(record.data() + 16, value);
    m_Log.push_back(std::move(record));
    if (m_Log.size() > kLogCapacity) {
        m_Log.erase(m_Log.begin());
        ++m_nLogFirst;
    }
    PutU16(m_Status + 22, m_nLogFirst);
    PutU16(m_Status + 24, static_cast<WORD>(m_nLogFirst + m_Log.size()));
    SendStatus();
}

void CScrCommTransportSim::SendLogRecords(WORD nFrom)
{
    std::vector<BYTE> reply;
    // The 16-bit difference stays right when the numbers wrap: from 2 with first 65530 skips 8
    // records. A number already dropped gives a huge skip and so an empty reply.
    const WORD nSkip = static_cast<WORD>(nFrom - m_nLogFirst);
    for (std::size_t i = nSkip; i < m_Log.size(); ++i)
        reply.insert(reply.end(), m_Log[i].begin(), m_Log[i].end());
    m_Replies.Send(*this, 12, reply.data(), static_cast<DWORD>(reply.size()));
}

void CScrCommTransportSim::FinishScript()
{
    m_Stepper.Cancel();
    m_Script.clear();
    m_Script.shrink_to_fit();
    m_nCursor = 0;
    m_bScript = false;
    // The end's log line is counted in a status before the one that tells
    // the end, so that the run waits for it.
    const BYTE nEnd = m_bAborting ? kAborted : kEnded;
    if (m_bKeepsLog)
        AddLogRecord(kLogMessage, kLogFlags, static_cast<float>(nEnd));
    m_Status[4] = nEnd;
    SendStatus();
    m_Store.StopRecording();
}

void CScrCommTransportSim::OnMessageReceived(BYTE id, BYTE* pBuffer, DWORD nSize)
{
    // Without a buffer the size counts as 0, so the length checks below keep null from being read.
    if (pBuffer == nullptr)
        nSize = 0;
    if (m_pJournal)
        m_pJournal->push_back({1, false, id, nSize});
    switch (id) {
    case 0: SendStatus(); break;
    case 1:
        if (nSize >= 2)
            SendLogRecords(GetU16(pBuffer));
        break;
    case 2: {
        if (nSize < 4)
            break;
        DWORD nLength = 0;
        const BYTE* pBlock = m_Store.GetBlock(GetU16(pBuffer), GetU16(pBuffer + 2), nLength);
        m_Replies.Send(*this, 13, pBlock, nLength);
        break;
    }
    case 3: StartScript(pBuffer, nSize); break;
    case 4:
        m_bWaiting = false;
        // While the script is paused this only arms the stepper again; no record runs.
        if (m_bScript)
            OnTimeOut();
        break;
    case 7:
    case 8:
        m_Status[5] = id == 7 ? 1 : 0;
        SendStatus();
        break;
    case 9:
        m_bAborting = true;
        // With the cursor at the end, the next step finds no record and closes the run through
        // FinishScript; the status shows the abort at once.
        m_nCursor = m_Script.size();
        m_Status[4] = kAborted;
        SendStatus();
        break;
    case 10:
        PutU16(m_Status + 6, 0);
        PutU16(m_Status + 8, 0);
        m_Status[4] = kIdle;
        m_Store.ConfigureSets(0);
        m_Stepper.Cancel();
        m_bHolding = false;
        SendStatus();
        break;
    default: break;   // 5, 6: nothing prompted
    }
}

void CScrCommTransportSim::HandOn(std::int32_t nOpcode, DWORD nLength, const BYTE* pPayload)
{
    // Sent first, so that the current step is reported before the record acts. Without a step
    // simulator the record has no other effect.
    SendStatus();
    if (m_pStepSim != nullptr)
        m_pStepSim->Execute(*this, nOpcode, nLength, pPayload);
}

void CScrCommTransportSim::OnTimeOut()
{
    if (!m_bScript)
        return;
    // An abort overrides waiting; otherwise the run would go on polling and never reach its end.
    if (m_bAborting)
        m_bWaiting = false;
    // The cursor stays where it is, so the same record is tried again a second later.
    if (m_bWaiting || m_Status[5] != 0) {
        m_Stepper.Start(kStep);
        return;
    }
    const std::size_t nEnd = m_Script.size();
    // A record starts with two 4-byte fields, opcode and length; fewer than 8 bytes cannot hold
    // them.
    if (m_nCursor >= nEnd || nEnd - m_nCursor < 8) {
        FinishScript();
        return;
    }
    const BYTE* pRecord = m_Script.data() + m_nCursor;
    const std::int32_t nOpcode = GetI32(pRecord);
    const std::int32_t nLength = GetI32(pRecord + 4);
    // The check above keeps the subtraction from going below zero. With 20 bytes left, a length of
    // 12 just fits and 13 ends the run.
    if (nLength < 0 || static_cast<std::size_t>(nLength) > nEnd - m_nCursor - 8) {
        FinishScript();   // the record runs past the end
        return;
    }
    const DWORD nPayload = static_cast<DWORD>(nLength);
    const std::size_t nNext = m_nCursor + 8 + nPayload;
    // The cursor is not moved, so this record comes up again until the hold is released; then it
    // passes through Step once and the run ends. The hold must be on before the last record is
    // reached.
    if (nNext == nEnd && m_bHolding) {
        HandOn(nOpcode, nPayload, pRecord + 8);
        m_Stepper.Start(kStep);
        return;
    }
    // Moved on before the record runs, because the repeat records read and change the cursor.
    m_nCursor = nNext;
    Step(nOpcode, nPayload, pRecord + 8);
    if (!m_bScript)
        return;
    if (m_nCursor < m_Script.size())
        m_Stepper.Start(kStep);
    else
        FinishScript();
}

void CScrCommTransportSim::Step(std::int32_t nOpcode, DWORD nLength, const BYTE* pPayload)
{
    // A payload too short for a parameter yields 0 for it.
    const int a = nLength >= 2 ? GetI16(pPayload) : 0;
    const int b = nLength >= 4 ? GetI16(pPayload + 2) : 0;
    switch (nOpcode) {
    case kStepNumber16:
    case kStepNumber:
        PutU16(m_Status + 6, static_cast<WORD>(a));
        // The highest step does not fall back in a repeat: after steps 3, 5 and 3 again, the
        // current step is 3 and the highest 5.
        PutU16(m_Status + 8, std::max<WORD>(GetU16(m_Status + 8), static_cast<WORD>(a)));
        break;
    case kRepeatStart:
        m_nRepeat = a;
        // The cursor already points behind this record, so a repeat does not set the count again.
        m_nRepeatReturn = m_nCursor;
        break;
    case kRepeatEnd:
        // The first pass counts: with a count of 3 the end jumps back twice, and with 1 or less
        // the block runs once.
        if (m_nRepeat > 1) {
            --m_nRepeat;
            m_nCursor = m_nRepeatReturn;
        }
        break;
    // The condition is not evaluated; the records between the two run like any others.
    case kDoIf:
    case kDoIfEnd: break;
    case kSetCount: ConfigureSets(a); break;
    case kSetSize: DefineSet(a, b); break;
    case kStoreRecording: {
        BYTE* pEntry = NewEntry(a);
        // Limited to the set's own size, so the floats stay inside the entry; values not given
        // remain 0 from the cleared block. The entry's first four bytes are left for CommitEntry's
        // time stamp.
        const int nValues = std::min(b, m_Store.GetValues(a));
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        // A draw of 0.37 becomes 3; the upper limit covers a draw that rounding has brought to
        // 1.0.
        for (int i = 0; i < nValues; ++i)
            NWire::PutFloat(pEntry + 4 + 4 * i, static_cast<float>(std::min(static_cast<int>(unit(m_Random) * kRandomRange), kRandomRange - 1)));
        CommitEntry(a);
        break;
    }
    default: HandOn(nOpcode, nLength, pPayload); break;
    }
}
