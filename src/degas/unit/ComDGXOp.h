#pragma once
// The operation channel of a networked degas unit (data-link channel 26).
//
// Requests 0 to 16 go to the unit, replies 100 to 107 come back:
//
//   request                    payload (bytes)            reply
//   0  Open                    none                       100 (8 bytes)
//   1  ReadCalibration         int32 mode (4)             101 (72-byte record)
//   2  WriteCalibration        calibration record (72)    102 (any length)
//   3  EndInitialisation       none                       103 (any length)
//   4  SetPressureScale        f32 pressure, int32 date   104 (int32 result)
//   5  SetVacuumLevel          f32 pressure, int32 date   104
//   6  SendRequest6            8 bytes                    104
//   7  ReadVacuumGauge         none                       105 (f32)
//   8  ReadTransducer          none                       106 (f32)
//   9  RequestStatus           none                       107 (152-byte status)
//   10 StartDegas              DegasStartBlockKex (704)   none
//   11 Evacuate                EvacuateBlockKex (48)      none
//   12 Backfill                BackfillBlockKex (32)      none
//   13-16 CheckPort, CancelPort, ReleasePort, SkipStage: int32 port (4), none
//
// Replies carry no request identifier; they are matched to the requests in
// order through the queue of awaiting requests (PendingReplies.h), each
// entry keeping the reply code its request expects. A reply of 100, 101 or
// 104 to 107 whose length is not the listed one is dropped and leaves the
// queue untouched; 102 and 103 are taken at any length. A request the
// transport refuses is not queued, a 33rd awaiting request is refused, a
// link reset empties the queue, and a notify destroyed before its reply
// leaves its entry without requester. Requests 10 to 16 are not answered
// on this channel; a block or a port number outside the unit's ports is
// refused before anything is sent. Every request operation returns false
// when nothing was sent.
//
// Single-threaded (user-interface thread).
#include <cstdint>
#include <vector>

#include "degas/unit/DegasChannelBase.h"
#include "degas/unit/DegasRecordsKex.h"
#include "degas/unit/PendingReplies.h"
#include "platform/Types.h"

class CComDGXOpFE;

class CComDGXOpTypes {
public:
    static constexpr int kChannel = 26;
    enum : BYTE {
        kOpen = 0,
        kReadCalibration = 1,
        kWriteCalibration = 2,
        kEndInitialisation = 3,
        kSetPressureScale = 4,
        kSetVacuumLevel = 5,
        kRequest6 = 6,
        kReadVacuumGauge = 7,
        kReadTransducer = 8,
        kRequestStatus = 9,
        kStartDegas = 10,
        kEvacuate = 11,
        kBackfill = 12,
        kCheckPort = 13,
        kCancelPort = 14,
        kReleasePort = 15,
        kSkipStage = 16,
        kRequestCount = 17,
    };
    enum : BYTE {
        kReplyOpen = 100,
        kReplyCalibration = 101,
        kReplyCalibrationWritten = 102,
        kReplyInitialisationEnded = 103,
        kReplySetResult = 104,
        kReplyVacuumGauge = 105,
        kReplyTransducer = 106,
        kReplyStatus = 107,
    };
    static constexpr DWORD kCalibrationSize = 72;
    static constexpr DWORD kOpenReplySize = 8;
    // The length a request's payload must have (0 for none), -1 for no
    // request code.
    static long RequestSize(int nCode);
    // The length a reply must have, -1 when any length is taken, -2 for no
    // reply code.
    static long ReplySize(int nCode);
    // The reply a request 0 to 9 expects, 0 for the others.
    static BYTE ExpectedReply(int nRequest);
};

// A receiver of operation replies: the n-th operation takes reply 100 + n.
class CComDGXOpFENotify : public CComDGXOpTypes {
public:
    CComDGXOpFENotify() = default;
    // Registers with the channel at once.
    explicit CComDGXOpFENotify(CComDGXOpFE* pChannel);
    // Unregisters; replies to its requests that are still awaited are
    // consumed and dropped.
    virtual ~CComDGXOpFENotify();
    CComDGXOpFENotify(const CComDGXOpFENotify&) = delete;
    CComDGXOpFENotify& operator=(const CComDGXOpFENotify&) = delete;

    virtual void OnOpen(const BYTE* /*p8*/) {}
    virtual void OnCalibration(const BYTE* /*p72*/) {}
    virtual void OnCalibrationWritten() {}
    virtual void OnInitialisationEnded() {}
    virtual void OnSetResult(std::int32_t /*nResult*/) {}
    virtual void OnVacuumGauge(float /*value*/) {}
    virtual void OnTransducer(float /*value*/) {}
    virtual void OnStatus(const BYTE* /*p152*/) {}

    // The channel it registered with, or null.
    CComDGXOpFE* GetRegisteredChannel() const { return m_pRegistered; }

private:
    friend class CComDGXOpFE;
    CComDGXOpFE* m_pRegistered = nullptr;
    std::vector<CComDGXOpFE*> m_Channels;   // channels that know it
};

class CComDGXOpBase : public CComDGXChannelBase, public CComDGXOpTypes {
public:
    explicit CComDGXOpBase(CCommDataLink* pLink) : CComDGXChannelBase(pLink, kChannel) {}
};

class CComDGXOpFE : public CComDGXOpBase {
public:
    static constexpr int kRegistered = 32;
    static constexpr DWORD kMaxReply = 4096;

    explicit CComDGXOpFE(CCommDataLink* pLink);
    ~CComDGXOpFE() override;

    bool Open(CComDGXOpFENotify* pNotify);
    bool ReadCalibration(std::int32_t nMode, CComDGXOpFENotify* pNotify);
    bool WriteCalibration(const BYTE* pRecord72, CComDGXOpFENotify* pNotify);
    bool EndInitialisation(CComDGXOpFENotify* pNotify);
    bool SetPressureScale(float pressure, std::int32_t nDate, CComDGXOpFENotify* pNotify);
    bool SetVacuumLevel(float pressure, std::int32_t nDate, CComDGXOpFENotify* pNotify);
    bool SendRequest6(const BYTE* pPayload8, CComDGXOpFENotify* pNotify);
    bool ReadVacuumGauge(CComDGXOpFENotify* pNotify);
    bool ReadTransducer(CComDGXOpFENotify* pNotify);
    bool RequestStatus(CComDGXOpFENotify* pNotify);
    bool StartDegas(const DegasStartBlockKex& block);
    bool Evacuate(const EvacuateBlockKex& block);
    bool Backfill(const BackfillBlockKex& block);
    bool CheckPort(int nPort);
    bool CancelPort(int nPort);
    bool ReleasePort(int nPort);
    bool SkipStage(int nPort);

    // The registered list: the first free of 32 places; a full list
    // ignores the call.
    void Register(CComDGXOpFENotify* pNotify);
    void Unregister(CComDGXOpFENotify* pNotify);
    bool IsRegistered(const CComDGXOpFENotify* pNotify) const;

    // The notify gives up the replies it awaits: its entries leave the
    // queue, so that a late reply can only reach a later request of the
    // same reply code.
    void WithdrawPending(CComDGXOpFENotify* pNotify);
    std::size_t GetPendingCount() const { return m_Pending.GetCount(); }

    void OnLinkReset() override;
    bool AcceptMessageSize(BYTE id, DWORD nSize) override;

    // The reply dispatch (also the fuzz target's entry).
    void DispatchReply(BYTE nCode, const BYTE* p, DWORD nSize);

protected:
    void HandleMessage(BYTE nCode, const BYTE* p, DWORD nSize) override { DispatchReply(nCode, p, nSize); }

private:
    friend class CComDGXOpFENotify;
    bool Request(BYTE nCode, const BYTE* pData, DWORD nSize, CComDGXOpFENotify* pNotify);
    bool SendPort(BYTE nCode, int nPort);
    void Know(CComDGXOpFENotify* pNotify);
    void Forget(CComDGXOpFENotify* pNotify);

    CPendingReplies<CComDGXOpFENotify> m_Pending;
    CComDGXOpFENotify* m_Registered[kRegistered] = {};
    std::vector<CComDGXOpFENotify*> m_Known;
};

// The unit's side of the channel, used by the demonstration unit: requests
// are checked against their payload length (a request that carries one of
// another length is dropped) and handed to one handler per code.
class CComDGXOpDemoBase : public CComDGXOpBase {
public:
    explicit CComDGXOpDemoBase(CCommDataLink* pLink) : CComDGXOpBase(pLink) {}

    bool AcceptMessageSize(BYTE id, DWORD nSize) override;

    // Sends a reply (code 100 to 107) with a copy of the payload.
    bool SendReply(BYTE nCode, const BYTE* pData, DWORD nSize) { return SendCopy(nCode, pData, nSize); }

    // The request dispatch (also the fuzz target's entry).
    void DispatchRequest(BYTE nCode, const BYTE* p, DWORD nSize);

protected:
    void HandleMessage(BYTE nCode, const BYTE* p, DWORD nSize) override { DispatchRequest(nCode, p, nSize); }
    virtual void OnOpenRequest() {}
    virtual void OnReadCalibrationRequest(std::int32_t /*nMode*/) {}
    virtual void OnWriteCalibrationRequest(const BYTE* /*p72*/) {}
    virtual void OnEndInitialisationRequest() {}
    virtual void OnSetPressureScaleRequest(float /*pressure*/, std::int32_t /*nDate*/) {}
    virtual void OnSetVacuumLevelRequest(float /*pressure*/, std::int32_t /*nDate*/) {}
    virtual void OnRequest6(const BYTE* /*p8*/) {}
    virtual void OnReadVacuumGaugeRequest() {}
    virtual void OnReadTransducerRequest() {}
    virtual void OnStatusRequest() {}
    virtual void OnStartDegasRequest(const BYTE* /*p704*/) {}
    virtual void OnEvacuateRequest(const BYTE* /*p48*/) {}
    virtual void OnBackfillRequest(const BYTE* /*p32*/) {}
    virtual void OnCheckPortRequest(std::int32_t /*nPort*/) {}
    virtual void OnCancelPortRequest(std::int32_t /*nPort*/) {}
    virtual void OnReleasePortRequest(std::int32_t /*nPort*/) {}
    virtual void OnSkipStageRequest(std::int32_t /*nPort*/) {}
};
