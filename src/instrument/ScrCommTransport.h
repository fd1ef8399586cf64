#pragma once
// The script channel (channel 2 of an analyzer's link): compiled scripts
// and the operator's answers go out, the script's status, recorded records
// and data replies come back.
//
// Messages sent: 0 start reporting; 1 [uint16 position][2 bytes] ask for
// recorded records; 2 [uint16 A][uint16 B] ask for a data reply; 3 the
// compiled script; 4 continue; 5 [float] a prompted value; 6, 7, 8 the
// service test's continue, pause and resume; 9 abort; 10 finish.
//
// Status (11), at least 28 bytes:
//   0 int32 status word          4 int8 script state (0 none, 1 running,
//   5 byte paused                  3 ended, 4 aborted or failed)
//   6 uint16 current step        8 uint16 step value
//   10 uint16 wait-prompt tag    12 byte requested  13 byte kind  14 uint16 value
//   16 uint16 value-prompt tag   18 byte requested  19 -          20 uint16 value
//   22 uint16 record count A     24 uint16 record count B
//   26 uint16 entry count        28 entries of 8 bytes: uint16 value0..2, 2 bytes
// Only the entries inside the message are read; the first 128 are kept in
// the channel table, later ones are reported every time and not kept.
//
// Recorded records (12): records of [uint16 length incl. header][uint16
// record number][...]; the walk stops at a length below 4 or one that runs
// past the message.
//
// Data reply (13): a 12-byte header [uint16 set][uint16 n][uint16 full]
// [uint16 record number][uint16 count][2 bytes] and count entries of
// [uint32 ms][n floats]; it must hold 12 + count * (4 + 4n) bytes.
//
// Messages that fail these checks are dropped with an error-log line, and
// incoming sizes are capped per id. A request for records or data that a
// full queue refuses returns false; one lost in a link reset, or waiting
// for its reply then, is reported to its requester (OnRequestLost).
#include <cstdint>
#include <map>
#include <memory>

#include "instrument/ReceiveBuffer.h"
#include "comm/CommTransport.h"
#include "comm/DebugShowState.h"
#include "core/Str.h"
#include "instrument/InitItem.h"
#include "platform/Types.h"

class CScript;
class CScrCommTransport;
class CScrScriptBase;

// What the script channel stamps on the unit's script log monitor: the
// start of a run when a script goes out, its end at the finish.
class CScrLogMonitorBase {
public:
    virtual ~CScrLogMonitorBase() = default;
    virtual void SetRunStart(__time64_t nStart) = 0;
    virtual void ClearRunStart() = 0;
};

// Observer of the status stream.
class CScrStateNotify {
public:
    explicit CScrStateNotify(CScrCommTransport* pChannel = nullptr) : m_pChannel(pChannel) {}
    virtual ~CScrStateNotify();
    CScrStateNotify(const CScrStateNotify&) = delete;
    CScrStateNotify& operator=(const CScrStateNotify&) = delete;

    virtual void OnScriptState(int /*nState*/) {}
    virtual void OnPaused(bool /*bPaused*/) {}
    virtual void OnStatusWord(std::int32_t /*nWord*/) {}
    virtual void OnStepPosition(WORD /*nStep*/, WORD /*nValue*/) {}
    virtual void OnStepNumber(WORD /*nNumber*/) {}
    virtual void OnPromptRequest(bool /*bRequested*/, BYTE /*nKind*/, WORD /*nValue*/) {}
    virtual void OnValueRequest(bool /*bRequested*/, WORD /*nValue*/) {}
    virtual void OnStatusDone() {}
    virtual void OnScript(const CStr& /*name*/, const CScript* /*pScript*/) {}

    // False when the channel is none or its 20 places are taken.
    bool Attach();
    void Detach();
    // Detaches, changes the channel and attaches again if it was attached
    // and the new channel is not none.
    void Rebind(CScrCommTransport* pChannel);
    bool IsAttached() const { return m_bAttached; }
    CScrCommTransport* GetChannel() const { return m_pChannel; }

private:
    friend class CScrCommTransport;
    CScrCommTransport* m_pChannel;
    bool m_bAttached = false;
};

// Observer of recorded data.
class CScrDataNotify {
public:
    explicit CScrDataNotify(CScrCommTransport* pChannel = nullptr) : m_pChannel(pChannel) {}
    virtual ~CScrDataNotify();
    CScrDataNotify(const CScrDataNotify&) = delete;
    CScrDataNotify& operator=(const CScrDataNotify&) = delete;

    virtual void OnRecordCounts(WORD /*a*/, WORD /*b*/) {}
    virtual void OnChannel(int /*nIndex*/, WORD /*v0*/, WORD /*v1*/, WORD /*v2*/) {}
    virtual void OnRecord(const BYTE* /*pRecord*/, DWORD /*nLength*/) {}
    virtual void OnRecordsDone() {}
    virtual void OnRecordNumber(WORD /*nNumber*/) {}
    virtual void OnDataReply(const BYTE* /*pBlock*/, DWORD /*nLength*/) {}
    // The request (message 1 or 2) was lost in a link reset; ask again.
    virtual void OnRequestLost(BYTE /*nMessage*/) {}

    bool Attach();
    void Detach();
    // Detaches (withdrawing any request from the old channel), changes the
    // channel and attaches again if it was attached and the new channel is
    // not none.
    void Rebind(CScrCommTransport* pChannel);
    bool IsAttached() const { return m_bAttached; }
    CScrCommTransport* GetChannel() const { return m_pChannel; }

private:
    friend class CScrCommTransport;
    CScrCommTransport* m_pChannel;
    bool m_bAttached = false;
};

class CScrCommTransport : public CCommTransport, public CInitItem, public CDebugShowStateItem {
public:
    static constexpr int kDefaultChannel = 2;
    static constexpr int kObservers = 20;
    static constexpr int kTableEntries = 128;
    static constexpr DWORD kStatusSize = 28;
    static constexpr DWORD kEntrySize = 8;
    static constexpr DWORD kMaxStatus = kStatusSize + kEntrySize * 0xFFFF;
    static constexpr DWORD kMaxRecords = 4 * 1024 * 1024;
    static constexpr DWORD kMaxDataReply = 4 * 1024 * 1024;
    static constexpr WORD kNoStep = 0xFFFF;

    CScrCommTransport(CCommDataLink* pLink, int nChannel = kDefaultChannel);
    ~CScrCommTransport() override;

    bool StartReporting();
    bool RequestRecords(WORD nPosition, CScrDataNotify* pRequester);
    bool RequestData(WORD a, WORD b, CScrDataNotify* pRequester);
    // Tells every state observer the step number (not stored), clears the
    // channel table and sends the script's bytes as message 3; the script
    // object owns nothing afterwards.
    bool SendScript(CScrScriptBase& script, WORD nStepNumber);
    bool Continue();
    bool SendValue(float value);
    // 6, 7 or 8; other ids send nothing.
    bool SendServiceTestCommand(BYTE id);
    bool AbortScript();
    bool FinishScript();

    // The monitor stamped by SendScript and FinishScript, or none.
    void SetLogMonitor(CScrLogMonitorBase* pMonitor) { m_pLogMonitor = pMonitor; }
    CScrLogMonitorBase* GetLogMonitor() const { return m_pLogMonitor; }

    void SetScript(const CStr& name, const CScript* pScript);
    void SetStepNumber(WORD nNumber);
    void ClearScript() { m_pScript = nullptr; }
    const CScript* GetScript() const { return m_pScript; }

    int GetScriptState() const;
    WORD GetCurrentStep() const;
    // Whether a status has been received.
    bool IsReady() const { return m_bStatusReceived; }
    // The stored entry of the channel table (index below 128).
    void GetChannelEntry(int nIndex, WORD& v0, WORD& v1, WORD& v2) const;

    // The transport's side.
    void OnLinkReset() override;
    void OnMessageSent(BYTE id, const BYTE* pData, DWORD nSize) override;
    void OnMessageDiscarded(BYTE id, const BYTE* pData, DWORD nSize) override;
    bool AcceptMessageSize(BYTE id, DWORD nSize) override;
    BYTE* AllocReceiveBuffer(BYTE id, DWORD nSize) override;
    void OnMessageReceived(BYTE id, BYTE* pBuffer, DWORD nSize) override;
    void OnReceiveDiscarded(BYTE id, BYTE* pBuffer, DWORD nSize) override;

    // The debug-state dump: the name given here ("Script channel" unless
    // set), the transport's state and the last status.
    void SetDebugName(const CStr& name) { m_DebugName = name; }
    CStr GetDebugName() const override { return m_DebugName; }
    void WriteDebugState(std::ostream& out) const override;

private:
    friend class CScrStateNotify;
    friend class CScrDataNotify;

    bool Queue(BYTE id, std::unique_ptr<BYTE[]> pBytes, DWORD nSize);
    bool QueueEmpty(BYTE id);
    bool AttachState(CScrStateNotify* p);
    void DetachState(CScrStateNotify* p);
    bool AttachData(CScrDataNotify* p);
    void DetachData(CScrDataNotify* p);
    void ReplayState(CScrStateNotify* p);
    void ReplayData(CScrDataNotify* p);
    void OnStatus(const BYTE* p, DWORD nSize);
    void OnRecords(const BYTE* p, DWORD nSize);
    void OnDataReplyMessage(const BYTE* p, DWORD nSize);
    template <class F> void ForState(F f);
    template <class F> void ForData(F f);

    BYTE m_Status[kStatusSize] = {};
    bool m_bStatusReceived = false;
    bool m_bReadyReported = false;
    DWORD m_nEntriesRead = 0;
    BYTE m_Table[kTableEntries][kEntrySize] = {};
    CScrStateNotify* m_State[kObservers] = {};
    CScrDataNotify* m_Data[kObservers] = {};
    CScrDataNotify* m_pLogRequester = nullptr;
    CScrDataNotify* m_pDataRequester = nullptr;
    CStr m_ScriptName;
    const CScript* m_pScript = nullptr;
    WORD m_nStepNumber = kNoStep;

    struct SOutgoing {
        std::unique_ptr<BYTE[]> pBytes;
        CScrDataNotify* pRequester = nullptr;
    };
    std::map<const BYTE*, SOutgoing> m_Outgoing;
    CReceiveBuffer m_receive;
    bool m_bQueueing = false;
    bool m_bRefused = false;
    CStr m_DebugName = CStr(u"Script channel");
    CScrLogMonitorBase* m_pLogMonitor = nullptr;
};
