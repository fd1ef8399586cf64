/*
 * Runs the start, data collection and end of an analysis on up to three ports, talking to the unit
 * only through the link. Status items put request items in one queue, and Pump sends a request for
 * the head item and then waits. Each reply stores its data in the port's sample, takes its item
 * off the queue and starts the pump again. Port states decide what is accepted: a port must have
 * left STATE_NONE before its data are fetched or stored. Once the queue is empty and the started
 * ports are cancelled or stopped, the pump sends the finish message, and script state 0 then
 * settles the samples.
 */
#include "analysis/AnalysisRun.h"

#include <algorithm>
#include <ctime>

#include "analysis/ParameterBlock.h"
#include "analysiscond/GasAdsAnalysisCond.h"
#include "collecteddata/GasAdsCollectedData.h"
#include "analysiscond/SummaryOutput.h"
#include "core/Format.h"
#include "gas/AdsorptiveValues.h"
#include "instrument/ScrScriptHalden.h"
#include "instrument/WireBytes.h"
#include "sample/GasAdsSample.h"

namespace {

using NWire::GetFloat;
using NWire::GetU16;
using NWire::GetU32;

// Limits both the counts in table replies and the indexes in single-entry replies, so 999 is the
// highest index stored.
constexpr WORD kMaxEntries = 1000;

// Port numbers can come straight from reply bytes. The port accessors test them here and answer an
// out-of-range number with null, STATE_NONE or no action.
bool IsPort(int nPort) { return nPort >= 0 && nPort < CAnalysisRun::kPorts; }

CGasAdsCollectedData* Data(CGasAdsSample* pSample)
{
    return pSample ? pSample->GetGasAdsCollectedData() : nullptr;
}
const CGasAdsCollectedData* Data(const CGasAdsSample* pSample)
{
    return pSample ? pSample->GetGasAdsCollectedData() : nullptr;
}

} // namespace

// The link is held by reference, so it must outlive the run.
CAnalysisRun::CAnalysisRun(IAnalysisRunLink& link) : m_Link(link) {}

CAnalysisRun::~CAnalysisRun() = default;

// ---- ports ------------------------------------------------------------------------------

void CAnalysisRun::SetPortSample(int nPort, std::shared_ptr<CGasAdsSample> pSample)
{
    if (IsPort(nPort))
        m_Ports[static_cast<std::size_t>(nPort)].pSample = std::move(pSample);
}

CGasAdsSample* CAnalysisRun::GetPortSample(int nPort) const
{
    return IsPort(nPort) ? m_Ports[static_cast<std::size_t>(nPort)].pSample.get() : nullptr;
}

WORD CAnalysisRun::GetPortState(int nPort) const
{
    return IsPort(nPort) ? m_Ports[static_cast<std::size_t>(nPort)].nState : WORD{STATE_NONE};
}

// The hook runs even when the new state equals the old one, so a caller that wants to hear only of
// real changes has to compare first, as OnHeldFlags does.
void CAnalysisRun::SetPortState(int nPort, WORD nState)
{
    if (!IsPort(nPort))
        return;
    m_Ports[static_cast<std::size_t>(nPort)].nState = nState;
    OnPortStateChanged(nPort);
}

WORD CAnalysisRun::GetPreviousStatus(int nPort) const
{
    return IsPort(nPort) ? m_Ports[static_cast<std::size_t>(nPort)].nPreviousStatus : WORD{0};
}

// EndPort hands this status back to a sample that collected no rows. It must be set before the
// port ends, otherwise the sample gets the default 0.
void CAnalysisRun::SetPreviousStatus(int nPort, WORD nStatus)
{
    if (IsPort(nPort))
        m_Ports[static_cast<std::size_t>(nPort)].nPreviousStatus = nStatus;
}

WORD CAnalysisRun::GetSampleMask() const
{
    WORD nMask = 0;
    // Bit i stands for port i: samples on ports 0 and 2 give 1 | 4 = 5.
    for (int i = 0; i < kPorts; ++i)
        if (GetPortSample(i))
            nMask = static_cast<WORD>(nMask | (1u << i));
    return nMask;
}

// Cancelled, stopped and finished ports still count as live, so data measured before the end can
// be fetched and stored after it.
bool CAnalysisRun::IsLivePort(int nPort) const
{
    return GetPortSample(nPort) != nullptr && GetPortState(nPort) != STATE_NONE;
}

// ---- start --------------------------------------------------------------------------------

void CAnalysisRun::SendBlocks()
{
    m_nBlocksOutstanding = 0;
    m_bScriptSent = false;
    std::vector<BYTE> block(NParameterBlock::kSize, 0);
    for (int i = 0; i < kPorts; ++i) {
        if (!GetPortSample(i))
            continue;
        ++m_nBlocksOutstanding;
        // One buffer serves all the ports. Without clearing it, bytes that BuildBlock leaves unset
        // would carry over from the previous port's block.
        std::fill(block.begin(), block.end(), BYTE{0});
        BuildBlock(i, block.data());
        m_Link.SendBlock(block.data());
    }
}

void CAnalysisRun::AddStartScript(CScrScriptHalden& script, WORD nMask)
{
    script.AddStartAnalysis(nMask);
    script.AddAnalysisMark();
    script.AddWaitAnalysisEnd(nMask);
}

std::vector<BYTE> CAnalysisRun::BuildStartScript(WORD nMask)
{
    CScrScriptHalden script(kScriptCapacity);
    AddStartScript(script, nMask);
    return std::vector<BYTE>(script.GetBuffer(), script.GetBuffer() + script.GetLength());
}

// Only the number of replies matters, not which port they name. With three samples the count goes
// 3, 2, 1, 0 and the third reply sends the script; a further reply finds 0 and is ignored, so the
// script is not sent twice.
void CAnalysisRun::OnBlockAccepted(int /*nPort*/)
{
    if (m_nBlocksOutstanding <= 0)
        return;
    if (--m_nBlocksOutstanding > 0)
        return;
    // Set before the send, so a script state 0 reported from inside the call already finds the
    // flag and can end ports that never became active.
    m_bScriptSent = true;
    m_Link.SendStartScript(GetSampleMask());
}

// ---- status items -----------------------------------------------------------------------------

void CAnalysisRun::OnActiveFlags(BYTE a0, BYTE a1, BYTE a2)
{
    // Only the exact value 1 starts a port, and only from STATE_NONE, so a late active flag cannot
    // revive a cancelled or finished port.
    const BYTE flags[kPorts] = {a0, a1, a2};
    for (int i = 0; i < kPorts; ++i)
        if (GetPortSample(i) && GetPortState(i) == STATE_NONE && flags[i] == 1)
            SetPortState(i, STATE_RUNNING);
}

void CAnalysisRun::OnHeldFlags(BYTE h0, BYTE h1, BYTE h2)
{
    const BYTE flags[kPorts] = {h0, h1, h2};
    for (int i = 0; i < kPorts; ++i) {
        const WORD nState = GetPortState(i);
        if (!GetPortSample(i) || (nState != STATE_RUNNING && nState != STATE_SUSPENDED))
            continue;
        const WORD nNew = flags[i] != 0 ? WORD{STATE_SUSPENDED} : WORD{STATE_RUNNING};
        // Status items may repeat the same flag; the comparison keeps the state hook from running
        // when nothing changed.
        if (nNew != nState)
            SetPortState(i, nNew);
    }
}

void CAnalysisRun::OnFreeSpaceAvailable(int nPort, WORD nFirst, WORD nSecond)
{
    if (!IsLivePort(nPort))
        return;
    const CGasCollFreespace& fs = Data(GetPortSample(nPort))->GetFreespace();
    if (fs.m_bWarmMeasured != 0 || fs.m_bColdMeasured != 0)
        return;
    // Both counters must be non-zero before anything is queued. The pump runs either way, so this
    // item can also set off a waiting request or the finish check.
    if (nFirst != 0 && nSecond != 0) {
        SDataRequestItem item;
        item.nKind = SDataRequestItem::KIND_FREE_SPACE;
        item.nPort = nPort;
        item.nFirstCounter = nFirst;
        item.nSecondCounter = nSecond;
        m_Queue.push_back(item);
    }
    Pump();
}

// Decides which of the two saturation pressure tables is in use. PoTableCount and StorePoEntry
// both ask here, so the count compared with the announced one belongs to the table being filled.
bool CAnalysisRun::IsSecondPoTable(int nPort) const
{
    const CGasAdsSample* pSample = GetPortSample(nPort);
    return pSample && pSample->GetAnalysisCond() && pSample->GetAnalysisCond()->GetPoAndT().GetPoSelection() == PO_PSAT_TUBE;
}

WORD CAnalysisRun::PoTableCount(int nPort) const
{
    const CGasAdsCollectedData* pData = Data(GetPortSample(nPort));
    if (!pData)
        return 0;
    return IsSecondPoTable(nPort) ? pData->GetPoAndT().GetPsatGasReadingCount() : pData->GetPoAndT().GetPoReadingCount();
}

void CAnalysisRun::OnSatPressureAvailable(int nPort, BYTE bTable, BYTE bSingle, WORD nCount)
{
    if (!IsLivePort(nPort))
        return;
    SDataRequestItem item;
    item.nPort = nPort;
    item.bTable = bTable;
    item.bSingle = bSingle;
    item.nTableCount = nCount;
    // The single Po is queued ahead of the table, so it is requested first when one status item
    // announces both.
    if (bSingle != 0 && !Data(GetPortSample(nPort))->GetPoAndT().IsPoMeasured()) {
        item.nKind = SDataRequestItem::KIND_PO;
        m_Queue.push_back(item);
    }
    if (bTable != 0 && PoTableCount(nPort) < nCount) {
        item.nKind = SDataRequestItem::KIND_PO_TABLE;
        m_Queue.push_back(item);
    }
    Pump();
}

void CAnalysisRun::OnPointsAvailable(int nPort, WORD nReady, WORD nMeasured)
{
    if (!IsLivePort(nPort) || nReady == 0)
        return;
    const CGasAdsCollectedData* pData = Data(GetPortSample(nPort));
    if (pData->GetRowCount() < nReady || pData->GetPointCount() < nMeasured) {
        SDataRequestItem item;
        item.nKind = SDataRequestItem::KIND_POINTS;
        item.nPort = nPort;
        item.nPointsReady = nReady;
        item.nPointsMeasured = nMeasured;
        m_Queue.push_back(item);
    }
    Pump();
}

// ---- the pump ----------------------------------------------------------------------------------

bool CAnalysisRun::ServeHead(const SDataRequestItem& item)
{
    const int nPort = item.nPort;
    CGasAdsCollectedData* pData = Data(GetPortSample(nPort));
    if (!pData)
        return false;
    switch (item.nKind) {
    case SDataRequestItem::KIND_FREE_SPACE: {
        const CGasCollFreespace& fs = pData->GetFreespace();
        if (fs.m_bWarmMeasured != 0 && fs.m_bColdMeasured != 0)
            return false;
        // Busy is set before the request goes out. If a reply were handled inside RequestData,
        // setting it afterwards would leave the pump blocked.
        m_bBusy = true;
        m_Link.RequestData(REQ_FREE_SPACE, nPort, 0);
        return true;
    }
    case SDataRequestItem::KIND_PO:
        m_bBusy = true;
        m_Link.RequestData(REQ_PO, nPort, 0);
        return true;
    case SDataRequestItem::KIND_PO_TABLE: {
        const WORD d = PoTableCount(nPort);
        // Two or more missing entries are fetched as a whole table, exactly one as a single entry.
        // With 6 announced and 4 held, 5 < 6 asks for the table; with 5 held, 6 < 6 fails and
        // entry 5 is requested. The sum is computed as int, so it does not wrap at 65535.
        if (d + 1 < item.nTableCount) {
            m_bBusy = true;
            m_Link.RequestData(REQ_PO_TABLE, nPort, 0);
            return true;
        }
        if (item.bTable != 0 && d < item.nTableCount) {
            m_bBusy = true;
            m_Link.RequestData(REQ_PO_ENTRY, nPort, d);
            return true;
        }
        return false;
    }
    case SDataRequestItem::KIND_POINTS: {
        const WORD r = pData->GetRowCount();
        // Same choice as for the Po table, counted in rows: with 8 ready, 6 held rows request all
        // points, 7 held rows request only point 7, and 8 held rows drop the item.
        if (r + 1 < item.nPointsReady) {
            m_bBusy = true;
            m_Link.RequestData(REQ_POINTS, nPort, 0);
            return true;
        }
        if (r < item.nPointsReady) {
            m_bBusy = true;
            m_Link.RequestData(REQ_POINT, nPort, r);
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

void CAnalysisRun::Pump()
{
    if (m_bBusy)
        return;
    while (!m_Queue.empty()) {
        // A served item stays at the head until its reply takes it off. That is what lets
        // OnRequestLost repeat the request just by running the pump again.
        if (ServeHead(m_Queue.front()))
            return;
        // Nothing to fetch for the head item: it goes, and the next one is
        // looked at.
        m_Queue.pop_front();
    }
    bool bAnyEnded = false;
    for (int i = 0; i < kPorts; ++i) {
        const WORD nState = GetPortState(i);
        if (nState == STATE_NONE)
            continue;
        // One running, suspended or finished port holds back the finish message. States 3, 0, 4
        // let it go out, while 3, 1, 0 do not. After script state 0 has set the ports to finished,
        // this return also keeps the message from going again.
        if (nState != STATE_CANCELLED && nState != STATE_STOPPED)
            return;
        if (m_Link.IsDemo()) {
            const CGasAdsSample* pSample = GetPortSample(i);
            if (!pSample)
                return;
            const WORD nRows = Data(pSample)->GetRowCount();
            // A demonstration unit finishes only when the port has as many rows as its pressure
            // table has entries, even though the port is already cancelled or stopped.
            if (nRows < pSample->GetAnalysisCond()->GetPressureTable().GetCount())
                return;
        }
        bAnyEnded = true;
    }
    if (bAnyEnded)
        m_Link.FinishScript();
}

bool CAnalysisRun::TakeItem(std::int32_t nKind, int nPort, SDataRequestItem* pItem)
{
    // Finds the oldest item of this kind and port, which need not be the head. Later duplicates
    // stay queued and are judged again when they reach the head.
    const auto it = std::find_if(m_Queue.begin(), m_Queue.end(), [&](const SDataRequestItem& item) {
        return item.nKind == nKind && item.nPort == nPort;
    });
    if (it == m_Queue.end())
        return false;
    if (pItem)
        *pItem = *it;
    m_Queue.erase(it);
    return true;
}

void CAnalysisRun::ReplyDone(std::int32_t nKind, int nPort, SDataRequestItem* pItem)
{
    // The item has to go before the pump runs, or the pump would find it at the head and could ask
    // for the same data again.
    TakeItem(nKind, nPort, pItem);
    m_bBusy = false;
    Pump();
}

void CAnalysisRun::OnRequestLost()
{
    m_bBusy = false;
    Pump();
}

// ---- replies ---------------------------------------------------------------------------------------

void CAnalysisRun::OnFreeSpaceReply(const BYTE* p, DWORD nSize)
{
    // The last field read is the 4-byte float at offset 12, hence 16 bytes.
    if (nSize < 16)
        return;
    const int nPort = static_cast<int>(GetU32(p));
    if (IsLivePort(nPort)) {
        CGasAdsCollectedData* pData = Data(GetPortSample(nPort));
        // The warm free space (taken first, with the bath lowered) and its
        // tag come at 8 and 4, the cold free space and its tag at 12 and 6.
        const float warm = GetFloat(p + 8);
        const float cold = GetFloat(p + 12);
        pData->SetWarmFreeSpace(warm, GetU16(p + 4));
        pData->SetColdFreeSpace(cold, GetU16(p + 6));
        OnSampleChanged(nPort);
        // Ports count from 0, so this is the one shown as 2 in the log texts.
        if (nPort == 1)
            OnReferenceFreeSpace(warm, cold);
    }
    ReplyDone(SDataRequestItem::KIND_FREE_SPACE, nPort);
}

void CAnalysisRun::OnSatPressureReply(const BYTE* p, DWORD nSize)
{
    if (nSize < 12)
        return;
    const int nPort = GetU16(p);
    if (IsLivePort(nPort)) {
        const float value = GetFloat(p + 4);
        Data(GetPortSample(nPort))->SetMeasuredPo(value, GetU16(p + 8));
        OnPortLog(nPort, FormatToStr(MakeFormatFromId(IDS_PO_MEASURED) % NSummary::ValueWithUnits(DManifoldPress(value))),
                  false);
        OnSampleChanged(nPort);
    }
    ReplyDone(SDataRequestItem::KIND_PO, nPort);
}

void CAnalysisRun::StorePoEntry(int nPort, WORD nIndex, float value, WORD nTag)
{
    CGasAdsCollectedData* pData = Data(GetPortSample(nPort));
    if (IsSecondPoTable(nPort))
        pData->SetPsatGasReading(nIndex, value, nTag);
    else
        pData->SetPoReading(nIndex, value, nTag);
}

void CAnalysisRun::OnSatPressureTableReply(const BYTE* p, DWORD nSize)
{
    if (nSize < 4)
        return;
    const int nPort = GetU16(p);
    if (IsLivePort(nPort)) {
        // Only the entries the reply holds whole.
        const DWORD nFit = nSize >= 10 ? (nSize - 10) / 8 + 1 : 0;
        // Entries start at 4 and are 8 bytes apart, but only 6 bytes of each are read, so the
        // first needs 10 bytes in all. A 20-byte reply gives (20 - 10) / 8 + 1 = 2 entries, the
        // second ending at byte 18. The smallest of the announced count, the limit and this fit
        // wins.
        const WORD nCount = static_cast<WORD>(std::min<DWORD>({GetU16(p + 2), kMaxEntries, nFit}));
        for (WORD k = 0; k < nCount; ++k)
            StorePoEntry(nPort, k, GetFloat(p + 4 + 8 * k), GetU16(p + 8 + 8 * k));
        OnSampleChanged(nPort);
    }
    ReplyDone(SDataRequestItem::KIND_PO_TABLE, nPort);
}

void CAnalysisRun::OnSatPressureEntryReply(const BYTE* p, DWORD nSize)
{
    if (nSize < 12)
        return;
    const int nPort = GetU16(p);
    if (IsLivePort(nPort)) {
        const WORD nIndex = GetU16(p + 2);
        const float value = GetFloat(p + 4);
        const CGasAdsSample* pSample = GetPortSample(nPort);
        // The analyzer keeps at most 1000 entries: a damaged index would
        // fill the table with empty readings up to it.
        if (nIndex >= kMaxEntries) {
            // Nothing is stored, but the request still counts as answered, so the queue moves on
            // instead of waiting.
            ReplyDone(SDataRequestItem::KIND_PO_TABLE, nPort);
            return;
        }
        // Only an entry beyond those already held is reported, so a repeated one is not reported
        // again. The test has to come before StorePoEntry, because storing the entry can raise the
        // count it compares with.
        if (!IsSecondPoTable(nPort) && nIndex >= PoTableCount(nPort) &&
            pSample->GetAnalysisCond()->GetAdsorptiveData().GetFormula().CompareNoCase(CStr(u"N2")) == 0)
            OnNitrogenPo(value);
        StorePoEntry(nPort, nIndex, value, GetU16(p + 8));
        OnSampleChanged(nPort);
    }
    ReplyDone(SDataRequestItem::KIND_PO_TABLE, nPort);
}

void CAnalysisRun::OnPointsReply(const BYTE* p, DWORD nSize)
{
    if (nSize < 8)
        return;
    const int nPort = GetU16(p);
    if (IsLivePort(nPort)) {
        CGasAdsCollectedData* pData = Data(GetPortSample(nPort));
        // Points start at 8 and are 16 bytes apart, with 10 bytes read from each, so the first
        // needs 18. A 40-byte reply gives (40 - 18) / 16 + 1 = 2 points.
        const DWORD nFit = nSize >= 18 ? (nSize - 18) / 16 + 1 : 0;
        const WORD nCount = static_cast<WORD>(std::min<DWORD>({GetU16(p + 2), kMaxEntries, nFit}));
        const WORD nComplete = GetU16(p + 4);
        pData->BeginUpdate();
        for (WORD k = 0; k < nCount; ++k) {
            const BYTE* q = p + 8 + 16 * k;
            // Points below the reply's complete count are flagged 1: with 4 points and 3 complete,
            // indexes 0 to 2 get 1 and index 3 gets 0.
            pData->SetPoint(k, GetFloat(q), GetFloat(q + 4), GetU16(q + 8), k < nComplete ? 1 : 0);
        }
        OnSampleChanged(nPort);
        pData->Recalculate(-1, true);
        pData->EndUpdate();
    }
    ReplyDone(SDataRequestItem::KIND_POINTS, nPort);
}

void CAnalysisRun::OnPointReply(const BYTE* p, DWORD nSize)
{
    if (nSize < 14)
        return;
    const int nPort = GetU16(p);
    SDataRequestItem item;
    // Taken before storing, unlike in the other replies, because this reply carries no complete
    // count; the measured count comes from the queued item instead.
    if (!TakeItem(SDataRequestItem::KIND_POINTS, nPort, &item)) {
        // No point was asked for this port: nothing to store.
        m_bBusy = false;
        Pump();
        return;
    }
    const WORD nIndex = GetU16(p + 2);
    // At most 1000 points: a damaged index would add empty rows up to it.
    if (IsLivePort(nPort) && nIndex < kMaxEntries) {
        CGasAdsCollectedData* pData = Data(GetPortSample(nPort));
        pData->BeginUpdate();
        // With 5 points measured, index 4 is flagged 1 and index 5 is flagged 0.
        pData->SetPoint(nIndex, GetFloat(p + 4), GetFloat(p + 8), GetU16(p + 12),
                        nIndex < item.nPointsMeasured ? 1 : 0);
        OnSampleChanged(nPort);
        pData->Recalculate(-1, true);
        pData->EndUpdate();
    }
    m_bBusy = false;
    Pump();
}

// ---- script states and commands ----------------------------------------------------------------------

bool CAnalysisRun::AllPortsLeftTheRun() const
{
    // Ports without a sample are passed over, so a run with no samples at all also gives true.
    for (int i = 0; i < kPorts; ++i)
        if (GetPortSample(i) && GetPortState(i) != STATE_FINISHED)
            return false;
    return true;
}

void CAnalysisRun::OnScriptState(int nState)
{
    switch (nState) {
    case 0: {
        for (int i = 0; i < kPorts; ++i) {
            if (!GetPortSample(i))
                continue;
            const WORD nPortState = GetPortState(i);
            if (nPortState == STATE_FINISHED)
                continue;
            // A port that never became active ends as well once its script
            // was sent; before that it is still being started.
            if (nPortState == STATE_NONE && !m_bScriptSent)
                continue;
            // EndPort must come before the state change: it reads STATE_CANCELLED to choose the
            // log text, and STATE_FINISHED would hide how the port ended.
            EndPort(i);
            SetPortState(i, STATE_FINISHED);
        }
        if (AllPortsLeftTheRun())
            OnRunEnded();
        break;
    }
    case 3:
    case 4: {
        // The numbers cross over: script state 3 becomes port state 4 (stopped), and script state
        // 4 becomes port state 3 (cancelled).
        const WORD nNew = nState == 3 ? WORD{STATE_STOPPED} : WORD{STATE_CANCELLED};
        for (int i = 0; i < kPorts; ++i)
            if (GetPortSample(i))
                SetPortState(i, nNew);
        // Data still queued are fetched first; with an empty queue this call can send the finish
        // message at once.
        Pump();
        break;
    }
    default:
        break;
    }
}

void CAnalysisRun::SendCommand(BYTE nRequest, WORD nMask)
{
    m_Link.SendPortCommand(nRequest, nMask);
    // The command goes to the link in every case; only a cancel on a demonstration unit continues
    // below. A mask of 5 then cancels ports 0 and 2.
    if (nRequest != REQ_CANCEL || !m_Link.IsDemo())
        return;
    for (int i = 0; i < kPorts; ++i)
        if (nMask & (1u << i))
            SetPortState(i, STATE_CANCELLED);
    // Sent directly, without the pump's wait for queued items or for a full set of rows.
    m_Link.FinishScript();
}

void CAnalysisRun::AddManualText(const CStr& strText)
{
    for (int i = 0; i < kPorts; ++i) {
        if (!GetPortSample(i))
            continue;
        OnPortLog(i, strText, false);
        OnSampleChanged(i);
    }
}

void CAnalysisRun::EndPort(int nPort)
{
    CGasAdsSample* pSample = GetPortSample(nPort);
    // SettleSample marks a sample with rows as analysed, so a second call for the same port stops
    // here and logs nothing twice.
    if (!pSample || pSample->GetStatus() != SAMPLE_BEING_ANALYSED)
        return;
    // The completion hook runs only when rows were kept; the log text, the change notice and
    // OnPortEnded follow in both cases.
    if (SettleSample(*pSample, GetPreviousStatus(nPort), static_cast<__time64_t>(std::time(nullptr))) > 0)
        OnAnalysisComplete(nPort);
    const UINT nId = GetPortState(nPort) == STATE_CANCELLED ? IDS_PORT_CANCELLED : IDS_PORT_ENDED;
    const CStr strText =
        FormatToStr(MakeFormatFromId(nId) % pSample->GetFileSpec().GetCompactPath(kPathChars) % (nPort + 1));
    OnPortLog(nPort, strText, true);
    OnSampleChanged(nPort);
    OnPortEnded(nPort);
}

int CAnalysisRun::SettleSample(CGasAdsSample& sample, WORD nPrevious, __time64_t endTime)
{
    CGasAdsCollectedData* pData = Data(&sample);
    // Missing collected data count as no rows, so such a sample simply gets its previous status
    // back.
    const int nRows = pData != nullptr ? pData->GetRowCount() : 0;
    if (nRows > 0) {
        sample.SetStatus(SAMPLE_ANALYSED);
        pData->SetEndTime(endTime);
        return nRows;
    }
    sample.SetStatus(nPrevious);
    if (pData)
        pData->SetDefaults();
    return 0;
}

// ---- hooks -------------------------------------------------------------------------------------------

void CAnalysisRun::BuildBlock(int /*nPort*/, BYTE* /*pBlock*/) {}
void CAnalysisRun::OnPortStateChanged(int /*nPort*/) {}
void CAnalysisRun::OnSampleChanged(int /*nPort*/) {}
void CAnalysisRun::OnPortLog(int /*nPort*/, const CStr& /*strText*/, bool /*bEventLog*/) {}
void CAnalysisRun::OnAnalysisComplete(int /*nPort*/) {}
void CAnalysisRun::OnNitrogenPo(float /*value*/) {}
void CAnalysisRun::OnPortEnded(int /*nPort*/) {}
void CAnalysisRun::OnRunEnded() {}
void CAnalysisRun::OnReferenceFreeSpace(float /*warm*/, float /*cold*/) {}
