#pragma once
// The manual channel of a networked degas unit (data-link channel 27).
//
//   request 0  no payload                  reply 100: ManualStatusKex (192 bytes)
//   request 1  one compiled script record   no reply (the unit runs it at once)
//
// Status replies are matched to the requests in order through the queue of
// awaiting requests (PendingReplies.h): a reply of another code or length
// is dropped without taking an entry, a reply with nothing awaiting is
// dropped, a request the transport refuses is not queued, a 33rd awaiting
// request is refused, a link reset empties the queue, and a notify
// destroyed before its reply leaves its entry without requester.
//
// Single-threaded (user-interface thread).
#include <memory>
#include <vector>

#include "degas/unit/DegasChannelBase.h"
#include "degas/unit/PendingReplies.h"
#include "platform/Types.h"

class CComDGXManFE;
class CScrScriptDGX;

class CComDGXManTypes {
public:
    static constexpr int kChannel = 27;
    enum : BYTE { kRequestStatus = 0, kSendScript = 1, kReplyStatus = 100 };
    static constexpr DWORD kStatusSize = 192;
    static constexpr DWORD kMaxScript = 64 * 1024;
};

class CComDGXManFENotify : public CComDGXManTypes {
public:
    CComDGXManFENotify() = default;
    // Replies to its requests still awaited are consumed and dropped.
    virtual ~CComDGXManFENotify();
    CComDGXManFENotify(const CComDGXManFENotify&) = delete;
    CComDGXManFENotify& operator=(const CComDGXManFENotify&) = delete;

    virtual void OnStatus(const BYTE* /*p192*/) {}

private:
    friend class CComDGXManFE;
    std::vector<CComDGXManFE*> m_Channels;
};

class CComDGXManBase : public CComDGXChannelBase, public CComDGXManTypes {
public:
    explicit CComDGXManBase(CCommDataLink* pLink) : CComDGXChannelBase(pLink, kChannel) {}
};

class CComDGXManFE : public CComDGXManBase {
public:
    explicit CComDGXManFE(CCommDataLink* pLink) : CComDGXManBase(pLink) {}
    ~CComDGXManFE() override;

    // Request 0; false when nothing was sent (queue of awaiting requests
    // full, or the transport refused it).
    bool RequestStatus(CComDGXManFENotify* pNotify);
    // Request 1 with a copy of the bytes; an empty script sends nothing.
    bool SendScript(DWORD nLength, const BYTE* pBytes);
    // Request 1 with the builder's bytes (the builder is left without a
    // buffer); an overflowed or empty script sends nothing.
    bool SendScript(CScrScriptDGX& script);

    // The notify gives up the replies it awaits (its entries leave the queue).
    void WithdrawPending(CComDGXManFENotify* pNotify);
    std::size_t GetPendingCount() const { return m_Pending.GetCount(); }

    void OnLinkReset() override;
    bool AcceptMessageSize(BYTE id, DWORD nSize) override;

    void DispatchReply(BYTE nCode, const BYTE* p, DWORD nSize);

protected:
    void HandleMessage(BYTE nCode, const BYTE* p, DWORD nSize) override { DispatchReply(nCode, p, nSize); }

private:
    friend class CComDGXManFENotify;
    void Know(CComDGXManFENotify* pNotify);
    void Forget(CComDGXManFENotify* pNotify);

    CPendingReplies<CComDGXManFENotify> m_Pending;
    std::vector<CComDGXManFENotify*> m_Known;
};

// The unit's side, used by the demonstration unit.
class CComDGXManDemoBase : public CComDGXManBase {
public:
    explicit CComDGXManDemoBase(CCommDataLink* pLink) : CComDGXManBase(pLink) {}

    bool AcceptMessageSize(BYTE id, DWORD nSize) override;

    bool SendStatus(const BYTE* p192) { return SendCopy(kReplyStatus, p192, kStatusSize); }
    void DispatchRequest(BYTE nCode, const BYTE* p, DWORD nSize);

protected:
    void HandleMessage(BYTE nCode, const BYTE* p, DWORD nSize) override { DispatchRequest(nCode, p, nSize); }
    virtual void OnStatusRequest() {}
    virtual void OnScript(DWORD /*nLength*/, const BYTE* /*pBytes*/) {}
};
