/*
 * Carries the operation requests of a degas unit and their replies, for the program's side and for
 * the unit's side. Requests that expect an answer go through Request, which queues the notify with
 * the expected reply code; DispatchReply takes the entry out again and calls the matching handler.
 * Degas, evacuate, backfill and port commands are sent directly and leave no entry. Both sides
 * check payload lengths against the same size tables, so a new code has to be added to the tables
 * as well as to the switches.
 */
#include "degas/unit/ComDGXOp.h"

#include <algorithm>

#include "instrument/WireBytes.h"

using namespace NWire;

long CComDGXOpTypes::RequestSize(int nCode)
{
    // Gives the exact payload length of a request, 0 for one without payload and -1 for an unknown
    // code. Both the size check and the dispatch on the unit's side rely on that difference.
    switch (nCode) {
    case kOpen: case kEndInitialisation: case kReadVacuumGauge: case kReadTransducer: case kRequestStatus: return 0;
    case kReadCalibration: return 4;
    case kWriteCalibration: return kCalibrationSize;
    case kSetPressureScale: case kSetVacuumLevel: case kRequest6: return 8;
    case kStartDegas: return DegasStartBlockKex::kSize;
    case kEvacuate: return EvacuateBlockKex::kSize;
    case kBackfill: return BackfillBlockKex::kSize;
    case kCheckPort: case kCancelPort: case kReleasePort: case kSkipStage: return 4;
    default: return -1;
    }
}

long CComDGXOpTypes::ReplySize(int nCode)
{
    // Here -1 means a known reply of any length, whose payload is not read, and -2 an unknown
    // code. Callers must keep the two apart; a plain test for negative values would drop valid
    // replies.
    switch (nCode) {
    case kReplyOpen: return kOpenReplySize;
    case kReplyCalibration: return kCalibrationSize;
    case kReplyCalibrationWritten: case kReplyInitialisationEnded: return -1;
    case kReplySetResult: case kReplyVacuumGauge: case kReplyTransducer: return 4;
    case kReplyStatus: return OperationStatusKex::kSize;
    default: return -2;
    }
}

BYTE CComDGXOpTypes::ExpectedReply(int nRequest)
{
    // Three set requests share one reply code, so only the order of the queue tells their answers
    // apart. Commands that get no reply fall to 0 and must not be sent through Request.
    switch (nRequest) {
    case kOpen: return kReplyOpen;
    case kReadCalibration: return kReplyCalibration;
    case kWriteCalibration: return kReplyCalibrationWritten;
    case kEndInitialisation: return kReplyInitialisationEnded;
    case kSetPressureScale: case kSetVacuumLevel: case kRequest6: return kReplySetResult;
    case kReadVacuumGauge: return kReplyVacuumGauge;
    case kReadTransducer: return kReplyTransducer;
    case kRequestStatus: return kReplyStatus;
    default: return 0;
    }
}

// ---- notify ------------------------------------------------------------------------------------

CComDGXOpFENotify::CComDGXOpFENotify(CComDGXOpFE* pChannel)
{
    if (pChannel != nullptr)
        pChannel->Register(this);
}

CComDGXOpFENotify::~CComDGXOpFENotify()
{
    // Forget edits m_Channels.
    while (!m_Channels.empty())
        m_Channels.back()->Forget(this);
}

// ---- the program's side ------------------------------------------------------------------------

CComDGXOpFE::CComDGXOpFE(CCommDataLink* pLink) : CComDGXOpBase(pLink) {}

CComDGXOpFE::~CComDGXOpFE()
{
    // Notifies may outlive the channel. Their back pointers are cleared here, so that their
    // destructors do not call Forget on a channel that is gone.
    for (CComDGXOpFENotify* p : m_Known) {
        std::erase(p->m_Channels, this);
        if (p->m_pRegistered == this)
            p->m_pRegistered = nullptr;
    }
}

void CComDGXOpFE::Know(CComDGXOpFENotify* pNotify)
{
    // Each notify is listed once however many requests it makes, and a request without a notify is
    // allowed.
    if (pNotify == nullptr || std::find(m_Known.begin(), m_Known.end(), pNotify) != m_Known.end())
        return;
    m_Known.push_back(pNotify);
    pNotify->m_Channels.push_back(this);
}

void CComDGXOpFE::Forget(CComDGXOpFENotify* pNotify)
{
    // The notify is removed from the queue, the slots and both lists, so that no pointer to it
    // stays behind when it is destroyed.
    m_Pending.Forget(pNotify);
    Unregister(pNotify);
    std::erase(m_Known, pNotify);
    std::erase(pNotify->m_Channels, this);
}

void CComDGXOpFE::Register(CComDGXOpFENotify* pNotify)
{
    if (pNotify == nullptr || IsRegistered(pNotify))
        return;
    // The first free slot is taken. When none is free, the notify stays unregistered and nothing
    // reports it; IsRegistered tells the caller.
    for (CComDGXOpFENotify*& slot : m_Registered)
        if (slot == nullptr) {
            slot = pNotify;
            pNotify->m_pRegistered = this;
            Know(pNotify);
            return;
        }
}

void CComDGXOpFE::Unregister(CComDGXOpFENotify* pNotify)
{
    for (CComDGXOpFENotify*& slot : m_Registered)
        if (slot == pNotify && pNotify != nullptr) {
            slot = nullptr;
            // A notify can hold slots in several channels while m_pRegistered names only the
            // latest, so the pointer is cleared only if it names this channel.
            if (pNotify->m_pRegistered == this)
                pNotify->m_pRegistered = nullptr;
        }
}

bool CComDGXOpFE::IsRegistered(const CComDGXOpFENotify* pNotify) const
{
    // A null pointer would match a free slot, so null has to be ruled out before the call, as
    // Register does.
    return std::find(std::begin(m_Registered), std::end(m_Registered), pNotify) != std::end(m_Registered);
}

void CComDGXOpFE::WithdrawPending(CComDGXOpFENotify* pNotify) { m_Pending.Withdraw(pNotify); }

bool CComDGXOpFE::Request(BYTE nCode, const BYTE* pData, DWORD nSize, CComDGXOpFENotify* pNotify)
{
    if (m_Pending.IsFull())
        return false;
    // The notify is made known before it is queued, so that its destructor can reach this channel
    // and clear the entry.
    Know(pNotify);
    m_Pending.Push(pNotify, ExpectedReply(nCode));
    // If the entry of a refused request stayed in the queue, later replies would be matched
    // against a request the unit never got.
    if (!SendCopy(nCode, pData, nSize)) {
        m_Pending.DropNewest();
        return false;
    }
    return true;
}

bool CComDGXOpFE::Open(CComDGXOpFENotify* pNotify) { return Request(kOpen, nullptr, 0, pNotify); }

bool CComDGXOpFE::ReadCalibration(std::int32_t nMode, CComDGXOpFENotify* pNotify)
{
    BYTE b[4];
    PutI32(b, nMode);
    return Request(kReadCalibration, b, sizeof b, pNotify);
}

bool CComDGXOpFE::WriteCalibration(const BYTE* pRecord72, CComDGXOpFENotify* pNotify)
{
    if (pRecord72 == nullptr)
        return false;
    return Request(kWriteCalibration, pRecord72, kCalibrationSize, pNotify);
}

bool CComDGXOpFE::EndInitialisation(CComDGXOpFENotify* pNotify)
{
    return Request(kEndInitialisation, nullptr, 0, pNotify);
}

bool CComDGXOpFE::SetPressureScale(float pressure, std::int32_t nDate, CComDGXOpFENotify* pNotify)
{
    // The pressure goes to offset 0 and the date to offset 4; DispatchRequest reads them back from
    // the same places.
    BYTE b[8];
    PutFloat(b, pressure);
    PutI32(b + 4, nDate);
    return Request(kSetPressureScale, b, sizeof b, pNotify);
}

bool CComDGXOpFE::SetVacuumLevel(float pressure, std::int32_t nDate, CComDGXOpFENotify* pNotify)
{
    BYTE b[8];
    PutFloat(b, pressure);
    PutI32(b + 4, nDate);
    return Request(kSetVacuumLevel, b, sizeof b, pNotify);
}

bool CComDGXOpFE::SendRequest6(const BYTE* pPayload8, CComDGXOpFENotify* pNotify)
{
    if (pPayload8 == nullptr)
        return false;
    return Request(kRequest6, pPayload8, 8, pNotify);
}

bool CComDGXOpFE::ReadVacuumGauge(CComDGXOpFENotify* pNotify) { return Request(kReadVacuumGauge, nullptr, 0, pNotify); }
bool CComDGXOpFE::ReadTransducer(CComDGXOpFENotify* pNotify) { return Request(kReadTransducer, nullptr, 0, pNotify); }
bool CComDGXOpFE::RequestStatus(CComDGXOpFENotify* pNotify) { return Request(kRequestStatus, nullptr, 0, pNotify); }

bool CComDGXOpFE::StartDegas(const DegasStartBlockKex& block)
{
    // An invalid block is refused before anything is sent. No reply is awaited for this command,
    // so true means only that the message was handed over, not that the unit has started.
    if (!block.IsValid())
        return false;
    BYTE b[DegasStartBlockKex::kSize];
    block.Write(b);
    return SendCopy(kStartDegas, b, sizeof b);
}

bool CComDGXOpFE::Evacuate(const EvacuateBlockKex& block)
{
    if (!block.IsValid())
        return false;
    BYTE b[EvacuateBlockKex::kSize];
    block.Write(b);
    return SendCopy(kEvacuate, b, sizeof b);
}

bool CComDGXOpFE::Backfill(const BackfillBlockKex& block)
{
    if (!block.IsValid())
        return false;
    BYTE b[BackfillBlockKex::kSize];
    block.Write(b);
    return SendCopy(kBackfill, b, sizeof b);
}

bool CComDGXOpFE::SendPort(BYTE nCode, int nPort)
{
    // The four port commands share this check and the same 4-byte payload; they differ only in
    // their code.
    if (!IsDegasPortKex(nPort))
        return false;
    BYTE b[4];
    PutI32(b, nPort);
    return SendCopy(nCode, b, sizeof b);
}

bool CComDGXOpFE::CheckPort(int nPort) { return SendPort(kCheckPort, nPort); }
bool CComDGXOpFE::CancelPort(int nPort) { return SendPort(kCancelPort, nPort); }
bool CComDGXOpFE::ReleasePort(int nPort) { return SendPort(kReleasePort, nPort); }
bool CComDGXOpFE::SkipStage(int nPort) { return SendPort(kSkipStage, nPort); }

void CComDGXOpFE::OnLinkReset()
{
    // Whatever was asked before the reset will not be answered after it.
    m_Pending.Clear();
    CComDGXOpBase::OnLinkReset();
}

// This is a first filter by code and upper limit. The exact length is compared in DispatchReply.
bool CComDGXOpFE::AcceptMessageSize(BYTE id, DWORD nSize) { return ReplySize(id) != -2 && nSize <= kMaxReply; }

void CComDGXOpFE::DispatchReply(BYTE nCode, const BYTE* p, DWORD nSize)
{
    const long nWanted = ReplySize(nCode);
    // The length is tested before the queue is touched, so a malformed reply does not use up the
    // entry of a request still waiting.
    if (nWanted == -2 || (nWanted >= 0 && nSize != static_cast<DWORD>(nWanted)))
        return;
    CComDGXOpFENotify* pTo = nullptr;
    // The entry is consumed even when it has no notify any more, which keeps the following replies
    // in step with their requests.
    if (!m_Pending.Take(nCode, pTo) || pTo == nullptr)
        return;
    // The 4-byte reads below rely on the length test above. The two replies of free length pass no
    // data on.
    switch (nCode) {
    case kReplyOpen: pTo->OnOpen(p); break;
    case kReplyCalibration: pTo->OnCalibration(p); break;
    case kReplyCalibrationWritten: pTo->OnCalibrationWritten(); break;
    case kReplyInitialisationEnded: pTo->OnInitialisationEnded(); break;
    case kReplySetResult: pTo->OnSetResult(GetI32(p)); break;
    case kReplyVacuumGauge: pTo->OnVacuumGauge(GetFloat(p)); break;
    case kReplyTransducer: pTo->OnTransducer(GetFloat(p)); break;
    case kReplyStatus: pTo->OnStatus(p); break;
    default: break;
    }
}

// ---- the unit's side ---------------------------------------------------------------------------

bool CComDGXOpDemoBase::AcceptMessageSize(BYTE id, DWORD nSize)
{
    // An unknown code gives -1 and is refused, while 0 is a valid size. The upper limit for
    // replies serves for requests too.
    return RequestSize(id) >= 0 && nSize <= CComDGXOpFE::kMaxReply;
}

void CComDGXOpDemoBase::DispatchRequest(BYTE nCode, const BYTE* p, DWORD nSize)
{
    const long nWanted = RequestSize(nCode);
    if (nWanted < 0)
        return;
    // Requests without payload are taken as they come; the others must
    // carry exactly their payload.
    if (nWanted > 0 && nSize != static_cast<DWORD>(nWanted))
        return;
    // From here on p holds the full payload wherever a case reads it. Blocks are passed on as raw
    // bytes, and the handler has to decode them.
    switch (nCode) {
    case kOpen: OnOpenRequest(); break;
    case kReadCalibration: OnReadCalibrationRequest(GetI32(p)); break;
    case kWriteCalibration: OnWriteCalibrationRequest(p); break;
    case kEndInitialisation: OnEndInitialisationRequest(); break;
    case kSetPressureScale: OnSetPressureScaleRequest(GetFloat(p), GetI32(p + 4)); break;
    case kSetVacuumLevel: OnSetVacuumLevelRequest(GetFloat(p), GetI32(p + 4)); break;
    case kRequest6: OnRequest6(p); break;
    case kReadVacuumGauge: OnReadVacuumGaugeRequest(); break;
    case kReadTransducer: OnReadTransducerRequest(); break;
    case kRequestStatus: OnStatusRequest(); break;
    case kStartDegas: OnStartDegasRequest(p); break;
    case kEvacuate: OnEvacuateRequest(p); break;
    case kBackfill: OnBackfillRequest(p); break;
    case kCheckPort: OnCheckPortRequest(GetI32(p)); break;
    case kCancelPort: OnCancelPortRequest(GetI32(p)); break;
    case kReleasePort: OnReleasePortRequest(GetI32(p)); break;
    case kSkipStage: OnSkipStageRequest(GetI32(p)); break;
    default: break;
    }
}
