/*
 * Decodes the per-port part of a status reply, finds the numbered items that differ from the
 * stored part and tells the attached sinks. UpdatePortStatus stores the new part before raising
 * anything, and SendItem turns an item number into one sink call from stored data, for broadcasts
 * and for the replay a new sink gets. Sinks may come and go in mid-call, so running broadcasts and
 * replays are registered in lists that DetachSink corrects. Data requests go another way: one
 * requester is noted per port, and Route hands it the next reply for that port and forgets it.
 */
#include "status/StatusSrc.h"

#include <algorithm>
#include <bit>

#include "instrument/InstConfigHalden.h"
#include "instrument/WireBytes.h"

using namespace NWire;

// ---- the sink ------------------------------------------------------------------------

CStatusSnk::CStatusSnk(CStatusSrc* pSource) : m_pSource(pSource) {}

CStatusSnk::~CStatusSnk()
{
    Detach();
}

void CStatusSnk::OnPortSample(int, WORD, const CStr&, const CStr&, BYTE) {}
void CStatusSnk::OnPortState(int, BYTE, bool, DWORD) {}
void CStatusSnk::OnPortProgress(int, BYTE, WORD, WORD) {}
void CStatusSnk::OnPortPressures(int, BYTE, float, float) {}
void CStatusSnk::OnPortQuantity(int, BYTE, float) {}
void CStatusSnk::OnPortSatPressure(int, BYTE, float) {}
void CStatusSnk::OnPortMessage(int, BYTE, CStr) {}
void CStatusSnk::OnHeldFlags(BYTE, BYTE, BYTE) {}
void CStatusSnk::OnActiveFlags(BYTE, BYTE, BYTE) {}
void CStatusSnk::OnProgressFlags(BYTE, BYTE, BYTE) {}
void CStatusSnk::OnPortTime(int, BYTE, int, int) {}
void CStatusSnk::OnReserved(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}
void CStatusSnk::OnFreeSpaceAvailable(int, WORD, WORD) {}
void CStatusSnk::OnSatPressureAvailable(int, BYTE, BYTE, WORD) {}
void CStatusSnk::OnPointsAvailable(int, WORD, WORD) {}
void CStatusSnk::OnFreeSpaceReply(const BYTE*, DWORD) {}
void CStatusSnk::OnSatPressureReply(const BYTE*, DWORD) {}
void CStatusSnk::OnSatPressureEntryReply(const BYTE*, DWORD) {}
void CStatusSnk::OnSatPressureTableReply(const BYTE*, DWORD) {}
void CStatusSnk::OnPointReply(const BYTE*, DWORD) {}
void CStatusSnk::OnPointsReply(const BYTE*, DWORD) {}
void CStatusSnk::OnQuorlenRequest(BYTE, BYTE, BYTE) {}
void CStatusSnk::OnUnitValue(float) {}
void CStatusSnk::OnStatusBlock(const BYTE*, DWORD) {}

// Call it once the derived sink is fully built: from this class's constructor the replay would
// reach the empty operations above.
void CStatusSnk::Attach()
{
    if (m_bAttached || m_pSource == nullptr)
        return;
    // Set before the call, because the replay runs inside AttachSink: a nested Attach then returns
    // at once, and a Detach made by a notification leaves the flag at 0.
    m_bAttached = 1;
    m_pSource->AttachSink(this);
}

void CStatusSnk::Detach()
{
    // The source's destructor clears this flag too, so a sink that outlives the source stops here
    // without following the stale m_pSource.
    if (!m_bAttached)
        return;
    m_bAttached = 0;
    if (m_pSource != nullptr)
        m_pSource->DetachSink(this);
}

// ---- the source ----------------------------------------------------------------------

CStatusSrc::CStatusSrc(CDeviceHalden* pDevice, std::shared_ptr<CInstConfigBase> pConfig, const BYTE* pInitialPart)
    : m_pDevice(pDevice), m_pConfig(std::move(pConfig))
{
    if (pInitialPart != nullptr)
        m_Stored = SPortStatusBlock::Decode(pInitialPart);
}

CStatusSrc::~CStatusSrc()
{
    for (CStatusSnk* pSink : m_Sinks)
        pSink->m_bAttached = 0;
    m_Sinks.clear();
    for (CStatusSnk** ppTarget : m_Replays)
        *ppTarget = nullptr;
}

void CStatusSrc::AttachSink(CStatusSnk* pSink)
{
    if (pSink == nullptr || std::find(m_Sinks.begin(), m_Sinks.end(), pSink) != m_Sinks.end())
        return;
    pSink->m_bAttached = 1;
    m_Sinks.push_back(pSink);
    // DetachSink nulls this local through its address in m_Replays. The loop tests it before each
    // item, so a sink that was detached, and perhaps deleted, during item 5 gets no item 6. If it
    // attaches again meanwhile, the inner call replays from item 0 and this one still stops.
    CStatusSnk* pTarget = pSink;
    m_Replays.push_back(&pTarget);
    for (int nItem = 0; nItem < kItemCount && pTarget != nullptr; ++nItem)
        SendItem(pTarget, nItem);
    std::erase(m_Replays, &pTarget);
}

void CStatusSrc::DetachSink(CStatusSnk* pSink)
{
    const auto it = std::find(m_Sinks.begin(), m_Sinks.end(), pSink);
    if (it == m_Sinks.end())
        return;
    const std::ptrdiff_t nAt = it - m_Sinks.begin();
    m_Sinks.erase(it);
    pSink->m_bAttached = 0;
    // Keeps running broadcasts on course after the list closes up. With sinks A, B, C and B being
    // told (nAt 1, nEnd 3), removing B gives nAt 0 and nEnd 2, and the loop's increment moves on
    // to C at index 1. Removing C instead leaves nAt at 1 and sets nEnd to 2, so the loop ends.
    // Removing A while it is told takes nAt to -1, hence the signed type.
    for (SDispatch* pDispatch : m_Dispatches) {
        if (nAt <= pDispatch->nAt)
            --pDispatch->nAt;
        if (nAt < pDispatch->nEnd)
            --pDispatch->nEnd;
    }
    for (CStatusSnk** ppTarget : m_Replays)
        if (*ppTarget == pSink)
            *ppTarget = nullptr;
    for (CStatusSnk*& pPending : m_Pending)
        if (pPending == pSink)
            pPending = nullptr;
}

// Walks the list by index, since an attach may reallocate the vector and a detach shifts it, and
// either would spoil an iterator. Broadcasts nest when a notification raises another item; each
// has its own entry in m_Dispatches.
template <class F>
void CStatusSrc::ForEachSink(F&& tell)
{
    // Sinks that attach meanwhile were brought up to date by their replay
    // and are not told again.
    SDispatch dispatch{0, static_cast<std::ptrdiff_t>(m_Sinks.size())};
    m_Dispatches.push_back(&dispatch);
    for (; dispatch.nAt < dispatch.nEnd; ++dispatch.nAt)
        tell(m_Sinks[static_cast<std::size_t>(dispatch.nAt)]);
    std::erase(m_Dispatches, &dispatch);
}

// Marks the items whose fields differ; one field can count for several. In-progress changing on
// port 1 marks 8 (7 + 1), 20 (19 + 1) and 27, and held changing on port 2 marks 5 and 26. The
// numbers must agree with the ranges SendItem tests.
std::array<bool, CStatusSrc::kItemCount> CStatusSrc::CompareParts(const SPortStatusBlock& a,
                                                                 const SPortStatusBlock& b)
{
    std::array<bool, kItemCount> items{};
    for (std::size_t p = 0; p < kPorts; ++p) {
        const SPortStatus& o = a.ports[p];
        const SPortStatus& n = b.ports[p];
        // Floats compare as floats, so that a NaN always counts as changed.
        if (o.nRunCode != n.nRunCode || o.bHeld != n.bHeld || o.nRunValue != n.nRunValue)
            items[3 + p] = true;
        if (o.bActive != n.bActive)
            items[6] = true;
        if (o.bInProgress != n.bInProgress || o.nProgressCount != n.nProgressCount ||
            o.nProgressTotal != n.nProgressTotal)
            items[7 + p] = true;
        if (o.bPressuresValid != n.bPressuresValid || o.pressure != n.pressure)
            items[10 + p] = true;
        if (o.bQuantityValid != n.bQuantityValid || o.quantity != n.quantity)
            items[13 + p] = true;
        if (o.bSatPressureValid != n.bSatPressureValid || o.satPressure != n.satPressure)
            items[16 + p] = true;
        if (o.bInProgress != n.bInProgress || o.nTime != n.nTime)
            items[19 + p] = true;
        // The parameters compare bytewise: their bit patterns.
        bool bParams = false;
        // Unlike the floats above, a parameter that stays the same NaN does not count as changed,
        // while 0.0 turning into -0.0 does.
        for (std::size_t i = 0; i < 4; ++i)
            bParams = bParams || std::bit_cast<std::uint32_t>(o.messageParams[i]) !=
                                     std::bit_cast<std::uint32_t>(n.messageParams[i]);
        if (o.nMessage != n.nMessage || bParams)
            items[22 + p] = true;
        if (o.bQuorlen != n.bQuorlen)
            items[25] = true;
        if (o.bHeld != n.bHeld)
            items[26] = true;
        if (o.bInProgress != n.bInProgress)
            items[27] = true;
        if (a.freeSpaceFirst[p] != b.freeSpaceFirst[p] || a.freeSpaceSecond[p] != b.freeSpaceSecond[p])
            items[28 + p] = true;
        if (a.satAvailable[p].bTable != b.satAvailable[p].bTable ||
            a.satAvailable[p].bSingle != b.satAvailable[p].bSingle ||
            a.satAvailable[p].nTableCount != b.satAvailable[p].nTableCount)
            items[31 + p] = true;
        if (a.pointsReady[p] != b.pointsReady[p] || a.pointsMeasured[p] != b.pointsMeasured[p])
            items[34 + p] = true;
    }
    // A unit value first reported after 0 raises nothing.
    if (a.unitValue != 0.0f && a.unitValue != b.unitValue)
        items[37] = true;
    return items;
}

void CStatusSrc::UpdatePortStatus(const BYTE* pPart)
{
    if (pPart == nullptr)
        return;
    const SPortStatusBlock next = SPortStatusBlock::Decode(pPart);
    const std::array<bool, kItemCount> items = CompareParts(m_Stored, next);
    // Stored before anything is raised, since SendItem reads m_Stored and a sink may ask for
    // GetStoredPart or GetMessageText. A unit value going from 0 to 2.5 is kept here without a
    // notification, and a later step from 2.5 to 3 raises item 37.
    m_Stored = next;
    for (int nItem = 0; nItem < kItemCount; ++nItem)
        if (items[static_cast<std::size_t>(nItem)])
            Raise(nItem);
}

void CStatusSrc::SendStatusBlock(const BYTE* pReply, DWORD nSize)
{
    ForEachSink([&](CStatusSnk* pSink) { pSink->OnStatusBlock(pReply, nSize); });
}

void CStatusSrc::SetPortSample(int nPort, WORD nLoaded, const CStr& strFileName, const CStr& strDescription,
                               BYTE bNoSecondValues, const SPortSampleBasis& basis)
{
    if (nPort < 0 || nPort >= kPorts)
        return;
    SPortSample& sample = m_Samples[static_cast<std::size_t>(nPort)];
    sample.nLoaded = nLoaded;
    sample.strFileName = strFileName;
    sample.strDescription = strDescription;
    sample.bNoSecondValues = bNoSecondValues;
    // The basis parameter defaults to 0, so a loaded sample given without one resets poInUse
    // instead of inheriting the last sample's.
    if (nLoaded != 0)
        sample.basis = basis;
    // Items 0 to 2 are the ports themselves, so the port number is the item number. It is raised
    // even when no value changed.
    Raise(nPort);
}

SPortSampleBasis CStatusSrc::GetPortSampleBasis(int nPort) const
{
    if (nPort < 0 || nPort >= kPorts)
        return {};
    return m_Samples[static_cast<std::size_t>(nPort)].basis;
}

void CStatusSrc::PostPortMessage(int nPort)
{
    if (nPort < 0 || nPort >= kPorts)
        return;
    // Only the number is replaced; the old parameters stay. The next reply that carries another
    // message number differs from 33 and raises the port's message item again.
    m_Stored.ports[static_cast<std::size_t>(nPort)].nMessage = kPreparedMessage;
    const CStr strText(IDS_PORT_PREPARED);
    // Passes 0 for in-progress, whatever the stored flag says; a sink attaching later gets the
    // stored flag and the text from GetMessageText instead.
    ForEachSink([&](CStatusSnk* pSink) { pSink->OnPortMessage(nPort, 0, strText); });
}

CStr CStatusSrc::GetMessageText(int nPort) const
{
    if (nPort < 0 || nPort >= kPorts)
        return CStr();
    const SPortStatus& port = m_Stored.ports[static_cast<std::size_t>(nPort)];
    if (port.nMessage == 0)
        return CStr();
    return CInstConfigHalden::FormatAnalyzerMessage(CInstConfigHalden::EMessages::Port, port.nMessage, 4,
                                                    port.messageParams.data());
}

void CStatusSrc::Raise(int nItem)
{
    ForEachSink([&](CStatusSnk* pSink) { SendItem(pSink, nItem); });
}

void CStatusSrc::SendItem(CStatusSnk* pSink, int nItem)
{
    const SPortStatusBlock& s = m_Stored;
    const auto& port = [&s](int p) -> const SPortStatus& { return s.ports[static_cast<std::size_t>(p)]; };
    // The ranges are tested in rising order, so each test needs an upper bound alone, and
    // subtracting a range's start gives the port: item 20 is below 22, and 20 - 19 is port 1.
    // nItem must not be negative, as any number below 3 is used as a sample index; one above 37
    // does nothing.
    if (nItem < 3) {
        const SPortSample& sample = m_Samples[static_cast<std::size_t>(nItem)];
        pSink->OnPortSample(nItem, sample.nLoaded, sample.strFileName, sample.strDescription, sample.bNoSecondValues);
    } else if (nItem < 6) {
        const SPortStatus& r = port(nItem - 3);
        pSink->OnPortState(nItem - 3, r.nRunCode, r.bHeld != 0, r.nRunValue);
    } else if (nItem == 6) {
        pSink->OnActiveFlags(port(0).bActive, port(1).bActive, port(2).bActive);
    } else if (nItem < 10) {
        const SPortStatus& r = port(nItem - 7);
        pSink->OnPortProgress(nItem - 7, r.bInProgress, r.nProgressCount, r.nProgressTotal);
    } else if (nItem < 13) {
        const SPortStatus& r = port(nItem - 10);
        pSink->OnPortPressures(nItem - 10, r.bPressuresValid, r.pressure, r.secondPressure);
    } else if (nItem < 16) {
        const SPortStatus& r = port(nItem - 13);
        pSink->OnPortQuantity(nItem - 13, r.bQuantityValid, r.quantity);
    } else if (nItem < 19) {
        const SPortStatus& r = port(nItem - 16);
        pSink->OnPortSatPressure(nItem - 16, r.bSatPressureValid, r.satPressure);
    } else if (nItem < 22) {
        const SPortStatus& r = port(nItem - 19);
        // The reported time is in seconds: 125 goes out as 2 minutes and 5 seconds.
        pSink->OnPortTime(nItem - 19, r.bInProgress, r.nTime / 60, r.nTime % 60);
    } else if (nItem < 25) {
        pSink->OnPortMessage(nItem - 22, port(nItem - 22).bInProgress, GetMessageText(nItem - 22));
    } else if (nItem == 25) {
        pSink->OnQuorlenRequest(port(0).bQuorlen, port(1).bQuorlen, port(2).bQuorlen);
    } else if (nItem == 26) {
        pSink->OnHeldFlags(port(0).bHeld, port(1).bHeld, port(2).bHeld);
    } else if (nItem == 27) {
        pSink->OnProgressFlags(port(0).bInProgress, port(1).bInProgress, port(2).bInProgress);
    } else if (nItem < 31) {
        const std::size_t p = static_cast<std::size_t>(nItem - 28);
        pSink->OnFreeSpaceAvailable(nItem - 28, s.freeSpaceFirst[p], s.freeSpaceSecond[p]);
    } else if (nItem < 34) {
        const std::size_t p = static_cast<std::size_t>(nItem - 31);
        pSink->OnSatPressureAvailable(nItem - 31, s.satAvailable[p].bTable, s.satAvailable[p].bSingle,
                                      s.satAvailable[p].nTableCount);
    } else if (nItem < 37) {
        const std::size_t p = static_cast<std::size_t>(nItem - 34);
        pSink->OnPointsAvailable(nItem - 34, s.pointsReady[p], s.pointsMeasured[p]);
    } else if (nItem == 37) {
        pSink->OnUnitValue(s.unitValue);
    }
}

// ---- requests ------------------------------------------------------------------------

bool CStatusSrc::SetPending(int nPort, CStatusSnk* pRequester)
{
    if (nPort < 0 || nPort >= kPorts || m_pDevice == nullptr)
        return false;
    // One slot serves all six request kinds, and a null requester is accepted: the request is sent
    // and its reply dropped.
    m_Pending[static_cast<std::size_t>(nPort)] = pRequester;
    return true;
}

CStatusSnk* CStatusSrc::GetPendingRequester(int nPort) const
{
    return nPort >= 0 && nPort < kPorts ? m_Pending[static_cast<std::size_t>(nPort)] : nullptr;
}

template <class FSend>
bool CStatusSrc::SendRequest(int nPort, CStatusSnk* pRequester, FSend&& send)
{
    // The requester is noted before the send, so a reply delivered from inside send already finds
    // it. When the send fails the slot is emptied; a requester it replaced is not put back.
    if (!SetPending(nPort, pRequester))
        return false;
    if (send())
        return true;
    m_Pending[static_cast<std::size_t>(nPort)] = nullptr;
    return false;
}

bool CStatusSrc::RequestFreeSpace(int nPort, CStatusSnk* pRequester)
{
    return SendRequest(nPort, pRequester, [&] { return m_pDevice->RequestPortData17(nPort, this); });
}

bool CStatusSrc::RequestSatPressure(int nPort, CStatusSnk* pRequester)
{
    return SendRequest(nPort, pRequester, [&] { return m_pDevice->RequestPortData18(nPort, this); });
}

bool CStatusSrc::RequestSatPressureTable(int nPort, CStatusSnk* pRequester)
{
    return SendRequest(nPort, pRequester, [&] { return m_pDevice->RequestPortData19(nPort, this); });
}

bool CStatusSrc::RequestSatPressureEntry(int nPort, WORD nEntry, CStatusSnk* pRequester)
{
    return SendRequest(nPort, pRequester, [&] {
        return m_pDevice->RequestPortData20(static_cast<std::int16_t>(nEntry), nPort, this);
    });
}

bool CStatusSrc::RequestPoints(int nPort, CStatusSnk* pRequester)
{
    return SendRequest(nPort, pRequester, [&] { return m_pDevice->RequestPortData21(nPort, this); });
}

bool CStatusSrc::RequestPoint(int nPort, WORD nIndex, CStatusSnk* pRequester)
{
    return SendRequest(nPort, pRequester, [&] {
        return m_pDevice->RequestPortData22(static_cast<std::int16_t>(nIndex), nPort, this);
    });
}

bool CStatusSrc::ContinuePorts(WORD nPortMask) { return m_pDevice != nullptr && m_pDevice->SendRunControl23(nPortMask); }
bool CStatusSrc::SuspendPorts(WORD nPortMask) { return m_pDevice != nullptr && m_pDevice->SendRunControl24(nPortMask); }
bool CStatusSrc::ResumePorts(WORD nPortMask) { return m_pDevice != nullptr && m_pDevice->SendRunControl25(nPortMask); }
bool CStatusSrc::CancelPorts(WORD nPortMask) { return m_pDevice != nullptr && m_pDevice->SendRunControl26(nPortMask); }

bool CStatusSrc::CloseAllValves()
{
    if (m_pDevice == nullptr)
        return false;
    // Both results are kept in variables, since joining the calls with && would skip the valves
    // whenever the servo command failed. The mask 0x1FFFF has bits 0 to 16 set, one for each of
    // the 17 valves.
    const bool bServo = m_pDevice->SendServoEnable(false);
    const bool bValves = m_pDevice->SendValveMasks(0x1FFFF, 0);
    return bServo && bValves;
}

// ---- replies -------------------------------------------------------------------------

void CStatusSrc::Route(EReply eReply, int nPort, const BYTE* pData, DWORD nSize)
{
    if (nPort < 0 || nPort >= kPorts)
        return;
    CStatusSnk* pRequester = m_Pending[static_cast<std::size_t>(nPort)];
    // Emptied before the call, so the requester can send its next request for this port from
    // inside the reply; clearing afterwards would wipe that new entry.
    m_Pending[static_cast<std::size_t>(nPort)] = nullptr;
    if (pRequester == nullptr)
        return;
    switch (eReply) {
    case REPLY_103: pRequester->OnFreeSpaceReply(pData, nSize); break;
    case REPLY_104: pRequester->OnSatPressureReply(pData, nSize); break;
    case REPLY_105: pRequester->OnSatPressureTableReply(pData, nSize); break;
    case REPLY_106: pRequester->OnSatPressureEntryReply(pData, nSize); break;
    case REPLY_107: pRequester->OnPointsReply(pData, nSize); break;
    case REPLY_108: pRequester->OnPointReply(pData, nSize); break;
    }
}

// The device channel checks each reply's length before it is handed on
// (CDeviceHalden::MinReplySize); the port and the counts are checked here
// again, since they decide what the requester reads.
void CStatusSrc::OnPortData103(const BYTE* p, DWORD n)
{
    // This reply carries its port as a 4-byte integer, the others as 2 bytes; the length test
    // keeps the read inside the data.
    if (n >= 4)
        Route(REPLY_103, GetI32(p), p, n);
}

void CStatusSrc::OnPortData104(const BYTE* p, DWORD n)
{
    if (n >= 2)
        Route(REPLY_104, GetI16(p), p, n);
}

void CStatusSrc::OnPortData105(const BYTE* p, DWORD n)
{
    // Bytes 0 and 1 hold the port, 2 and 3 the count. A count of 1000 passes; with 1001 the whole
    // reply is dropped and the requester stays pending.
    if (n >= 4 && GetU16(p + 2) <= kMaxReplyCount)
        Route(REPLY_105, GetI16(p), p, n);
}

void CStatusSrc::OnPortData106(const BYTE* p, DWORD n)
{
    if (n >= 2)
        Route(REPLY_106, GetI16(p), p, n);
}

void CStatusSrc::OnPortData107(const BYTE* p, DWORD n)
{
    // The port is read unsigned here; 0xFFFF becomes 65535 and not -1, and Route refuses either.
    if (n >= 4 && GetU16(p + 2) <= kMaxReplyCount)
        Route(REPLY_107, GetU16(p), p, n);
}

void CStatusSrc::OnPortData108(const BYTE* p, DWORD n)
{
    if (n >= 2)
        Route(REPLY_108, GetI16(p), p, n);
}
