#pragma once
// CAnalysisRun: the protocol side of an analysis on up to three ports, the
// part of the run state that needs no window.
//
// It starts the ports (one parameter block each, then, once the analyzer
// accepted every block, the start script [14 mask][32756][15 mask]), follows
// the status items, fetches every new piece of data one request at a time
// (free space 17, Po 18, Po table 19 or entry 20, all points 21 or point 22)
// and stores each reply (103 to 108) in the port's collected data, ends the
// ports on the script states 0, 3 and 4, and sends the finish message when
// every started port is cancelled or stopped and nothing is left to fetch.
//
// Port states: 0 not started (or no sample), 1 running, 2 suspended,
// 3 cancelled, 4 stopped, 5 finished.
//
// Rules beyond the plain protocol:
//  - a head request item that needs no request (data already held, counts
//    reached, the port without a sample) is dropped and the pump goes on;
//  - the finish message goes only when at least one port was cancelled or
//    stopped: a run whose ports have not started yet is never finished by a
//    status item;
//  - held flags leave cancelled, stopped and finished ports alone;
//  - once the start script was sent, script state 0 also ends the ports that
//    never became active: their samples get their previous status back;
//  - a request lost with a link reset is sent again; reply 108 without a
//    queued point item stores nothing;
//  - replies 106 and 108 whose index is not below 1000 (the analyzer's
//    limit) store nothing: a damaged index would fill the table with empty
//    rows up to it.
//
// Plain C++: no window code.
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "core/Str.h"
#include "platform/Types.h"

class CGasAdsSample;
class CScrScriptHalden;

struct SDataRequestItem {
    enum : std::int32_t { KIND_NONE = 0, KIND_FREE_SPACE = 1, KIND_PO = 2, KIND_PO_TABLE = 4, KIND_POINTS = 5 };
    std::int32_t nKind = KIND_NONE;
    std::int32_t nPort = -1;
    WORD nFirstCounter = 0;
    WORD nSecondCounter = 0;
    WORD bTable = 0;
    WORD bSingle = 0;
    WORD nTableCount = 0;
    WORD nPointsReady = 0;
    WORD nPointsMeasured = 0;
};

// What the run sends to the analyzer.
class IAnalysisRunLink {
public:
    virtual ~IAnalysisRunLink() = default;
    // Device request 16 (8376 bytes).
    virtual bool SendBlock(const BYTE* pBlock) = 0;
    // Device requests 17 to 22; nIndex only for 20 and 22.
    virtual bool RequestData(BYTE nRequest, int nPort, WORD nIndex) = 0;
    // Device requests 23 to 26 with a port mask.
    virtual bool SendPortCommand(BYTE nRequest, WORD nMask) = 0;
    // The start script for the ports (CAnalysisRun::AddStartScript) as
    // script message 3 with the channel word 0xFFFF.
    virtual bool SendStartScript(WORD nMask) = 0;
    // Script message 10.
    virtual void FinishScript() = 0;
    // A demonstration unit (no analyzer behind the link).
    virtual bool IsDemo() const = 0;
};

class CAnalysisRun {
public:
    enum : WORD {
        STATE_NONE = 0,
        STATE_RUNNING = 1,
        STATE_SUSPENDED = 2,
        STATE_CANCELLED = 3,
        STATE_STOPPED = 4,
        STATE_FINISHED = 5,
    };
    enum : BYTE {
        REQ_BLOCK = 16,
        REQ_FREE_SPACE = 17,
        REQ_PO = 18,
        REQ_PO_TABLE = 19,
        REQ_PO_ENTRY = 20,
        REQ_POINTS = 21,
        REQ_POINT = 22,
        REQ_CONTINUE = 23,
        REQ_SUSPEND = 24,
        REQ_RESUME = 25,
        REQ_CANCEL = 26,
    };
    // Sample statuses.
    enum : WORD { SAMPLE_ANALYSED = 1, SAMPLE_BEING_ANALYSED = 2 };
    // Log texts of an ended port: cancelled, any other end.
    static constexpr UINT IDS_PORT_CANCELLED = 5015;
    static constexpr UINT IDS_PORT_ENDED = 5016;
    // Log text of a measured saturation pressure (the value with its unit).
    static constexpr UINT IDS_PO_MEASURED = 13157;
    static constexpr int kPathChars = 54;
    static constexpr int kPorts = 3;
    static constexpr DWORD kScriptCapacity = 1024;
    static constexpr WORD kScriptChannelWord = 0xFFFF;

    explicit CAnalysisRun(IAnalysisRunLink& link);
    virtual ~CAnalysisRun();
    CAnalysisRun(const CAnalysisRun&) = delete;
    CAnalysisRun& operator=(const CAnalysisRun&) = delete;

    // ---- ports -------------------------------------------------------------------------
    // The port's sample (none clears it); its state stays.
    void SetPortSample(int nPort, std::shared_ptr<CGasAdsSample> pSample);
    CGasAdsSample* GetPortSample(int nPort) const;
    WORD GetPortState(int nPort) const;
    void SetPortState(int nPort, WORD nState);
    WORD GetPreviousStatus(int nPort) const;
    void SetPreviousStatus(int nPort, WORD nStatus);
    // The port mask of the ports with a sample.
    WORD GetSampleMask() const;

    // ---- start -------------------------------------------------------------------------
    // Sends the block of each port with a sample (built by BuildBlock) and
    // counts it outstanding.
    void SendBlocks();
    // Reply 102: one block fewer outstanding; the last one sends the start
    // script.
    void OnBlockAccepted(int nPort);
    // The start script's records for a port mask, and the whole script.
    static void AddStartScript(CScrScriptHalden& script, WORD nMask);
    static std::vector<BYTE> BuildStartScript(WORD nMask);
    int GetBlocksOutstanding() const { return m_nBlocksOutstanding; }
    bool IsScriptSent() const { return m_bScriptSent; }
    // A run taken up again: its script runs already.
    void SetScriptSent(bool bSent) { m_bScriptSent = bSent; }

    // ---- status items -------------------------------------------------------------------
    void OnActiveFlags(BYTE a0, BYTE a1, BYTE a2);
    void OnHeldFlags(BYTE h0, BYTE h1, BYTE h2);
    void OnFreeSpaceAvailable(int nPort, WORD nFirst, WORD nSecond);
    void OnSatPressureAvailable(int nPort, BYTE bTable, BYTE bSingle, WORD nCount);
    void OnPointsAvailable(int nPort, WORD nReady, WORD nMeasured);

    // ---- replies -------------------------------------------------------------------------
    void OnFreeSpaceReply(const BYTE* p, DWORD nSize);          // 103
    void OnSatPressureReply(const BYTE* p, DWORD nSize);        // 104
    void OnSatPressureTableReply(const BYTE* p, DWORD nSize);   // 105
    void OnSatPressureEntryReply(const BYTE* p, DWORD nSize);   // 106
    void OnPointsReply(const BYTE* p, DWORD nSize);             // 107
    void OnPointReply(const BYTE* p, DWORD nSize);              // 108
    // A data request went with a link reset: it is sent again.
    void OnRequestLost();

    // ---- script states and commands -------------------------------------------------------
    void OnScriptState(int nState);
    // Device request 23 to 26 for the mask; a cancel on a demonstration unit
    // also cancels the ports here and sends the finish message.
    void SendCommand(BYTE nRequest, WORD nMask);

    // A manual operation's text for the log of every port's sample.
    void AddManualText(const CStr& strText);

    // ---- the request pump -------------------------------------------------------------------
    void Pump();
    const std::deque<SDataRequestItem>& GetQueue() const { return m_Queue; }
    bool IsBusy() const { return m_bBusy; }

    // Ends a port: the sample analysed (or back to its previous status when
    // it holds no rows), the log text, saved. Nothing for a port without a
    // sample or whose sample is not being analysed.
    void EndPort(int nPort);
    // The status a sample being analysed keeps when its analysis ends: with
    // collected rows it is an analysed sample whose analysis ended at
    // `endTime` (its rows reported as measured); without any it gets
    // `nPrevious` back and its collected data are cleared. Returns the rows
    // kept (0 for the second case).
    static int SettleSample(CGasAdsSample& sample, WORD nPrevious, __time64_t endTime);

protected:
    // Hooks of the run state; each does nothing here.
    // The port's block into the buffer (8376 bytes, cleared).
    virtual void BuildBlock(int nPort, BYTE* pBlock);
    // A port's state changed: the buttons and the run list follow.
    virtual void OnPortStateChanged(int nPort);
    // The port's sample changed: its observers are told and it is saved.
    virtual void OnSampleChanged(int nPort);
    // A text for the port's sample log (and the event log when bEventLog).
    virtual void OnPortLog(int nPort, const CStr& strText, bool bEventLog);
    // A port's analysis completed.
    virtual void OnAnalysisComplete(int nPort);
    // A nitrogen saturation pressure for the diagnostics record.
    virtual void OnNitrogenPo(float value);
    // A port ended (after-analysis steps).
    virtual void OnPortEnded(int nPort);
    // Every port ended: the wizard moves on to the review.
    virtual void OnRunEnded();
    // A free-space reply of port 1 for the reference sample.
    virtual void OnReferenceFreeSpace(float warm, float cold);

private:
    struct SPort {
        std::shared_ptr<CGasAdsSample> pSample;
        WORD nState = STATE_NONE;
        WORD nPreviousStatus = 0;
    };

    bool IsLivePort(int nPort) const;
    // Whether the head item was served (a request went out).
    bool ServeHead(const SDataRequestItem& item);
    // Removes the first queued item of the kind for the port (and gives it
    // back), clears busy and runs the pump.
    bool TakeItem(std::int32_t nKind, int nPort, SDataRequestItem* pItem);
    void ReplyDone(std::int32_t nKind, int nPort, SDataRequestItem* pItem = nullptr);
    bool IsSecondPoTable(int nPort) const;
    WORD PoTableCount(int nPort) const;
    void StorePoEntry(int nPort, WORD nIndex, float value, WORD nTag);
    bool AllPortsLeftTheRun() const;

    IAnalysisRunLink& m_Link;
    std::array<SPort, kPorts> m_Ports;
    std::deque<SDataRequestItem> m_Queue;
    bool m_bBusy = false;
    int m_nBlocksOutstanding = 0;
    bool m_bScriptSent = false;
};
