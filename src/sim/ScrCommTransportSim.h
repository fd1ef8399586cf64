#pragma once
// The far end of the script channel of a demonstration unit: takes a
// compiled script, walks its records one a second, keeps a simulated script
// status and a store of recorded data, and answers status and data requests
// as the analyzer does.
//
//   request  effect                                         answer
//   0        -                                              status
//   1 [N]    -                                              12: the log
//                                                           records from N
//   5, 6     nothing                                        -
//   2 [A][B] -                                              13: block B of set A
//   3        a new script: state 1, no record sets,         status
//            recording from now, first record in 0.5 s
//   4        not waiting; one step at once (while running)  -
//   7, 8     paused on, off                                 status
//   9        aborted: state 4, no further record runs       status
//   10       steps 0, state 0, no record sets, stopped      status
//
// Status (11): the 28-byte block (4 state, 5 paused, 6 current step, 8
// highest step, 19 = 1, 26 number of record sets), then per set [uint16
// first record][uint16 last record][uint16 entries in the last block]
// [2 bytes]. One status is in flight at a time; one wanted meanwhile
// follows it, and none goes out while the store is being updated.
//
// Records: the step numbers (0x7FF1, 0x7FFD), repeat blocks (0x7FF2 count,
// 0x7FF3), the record sets (0x7FF8 count, 0x7FF9 set and size) and stored
// recordings (0x7FFC: random whole numbers 0 to 9) are the runner's own;
// every other record goes to the step simulator after a status. With its
// log switched on (SetKeepsLog), the log (status words 22 first and 24 end)
// gets a record of message 5 when a script starts (its length in bytes)
// and when it ends (its end state), for the event log and log 0 (flags
// 0x11); it keeps the newest kLogCapacity records. A run waits for the log
// records it is told of, so the log is for units whose log monitor fetches
// them. While
// holding, the last record is handed on again every second. A record that
// runs past the end of the script ends the run.
#include <cstdint>
#include <random>
#include <vector>

#include "comm/CommTransport.h"
#include "core/TimeOneShot.h"
#include "platform/Types.h"
#include "sim/ScrRecBlockSet.h"
#include "sim/SimJournal.h"
#include "sim/SimReplies.h"

class CScrCommTransportSim;

// What acts on the simulated instrument for the records the runner hands
// on.
class CScrStepSim {
public:
    virtual ~CScrStepSim() = default;
    virtual void Execute(CScrCommTransportSim& channel, std::int32_t nOpcode, DWORD nLength, const BYTE* pPayload) = 0;
};

class CScrCommTransportSim : public CCommTransport, public CTimeOneShotEvH {
public:
    static constexpr DWORD kStatusBlock = 28;
    static constexpr DWORD kFirstStep = 500;
    static constexpr DWORD kStep = 1000;
    static constexpr DWORD kMaxScript = 1024000;
    static constexpr int kRandomRange = 10;
    static constexpr std::size_t kLogCapacity = 64;
    static constexpr WORD kLogMessage = 5;
    static constexpr WORD kLogFlags = 0x11;

    enum EState : BYTE { kIdle = 0, kRunning = 1, kEnded = 3, kAborted = 4 };

    CScrCommTransportSim(CCommDataLink* pLink, int nChannel);
    ~CScrCommTransportSim() override;

    void SetStepSimulator(CScrStepSim* pSimulator) { m_pStepSim = pSimulator; }
    // Where the requests are written down; none by default.
    void SetJournal(SimJournal* pJournal) { m_pJournal = pJournal; }
    void SetHold(bool bOn) { m_bHolding = bOn; }
    void SetKeepsLog(bool bOn) { m_bKeepsLog = bOn; }
    bool IsHolding() const { return m_bHolding; }
    void SetWaiting(bool bOn) { m_bWaiting = bOn; }
    int GetScriptState() const { return m_Status[4]; }
    const BYTE* GetStatusBlock() const { return m_Status; }

    // The store, each change followed by one status.
    void ConfigureSets(int nCount);
    void DefineSet(int nSet, int nValues);
    BYTE* NewEntry(int nSet) { return m_Store.NewEntry(nSet); }
    void CommitEntry(int nSet);
    const CScrRecBlockSet& GetStore() const { return m_Store; }

    // The stepper.
    void OnTimeOut() override;

    // The transport's side.
    bool AcceptMessageSize(BYTE id, DWORD nSize) override;
    BYTE* AllocReceiveBuffer(BYTE id, DWORD nSize) override;
    void OnMessageReceived(BYTE id, BYTE* pBuffer, DWORD nSize) override;
    void OnMessageSent(BYTE id, const BYTE* pData, DWORD nSize) override;
    void OnMessageDiscarded(BYTE id, const BYTE* pData, DWORD nSize) override;

private:
    SimJournal* m_pJournal = nullptr;
    void SendStatus();
    void Released(BYTE id, const BYTE* pData);
    void BeginUpdate() { ++m_nUpdateDepth; }
    void EndUpdate();
    void StartScript(const BYTE* pData, DWORD nSize);
    void FinishScript();
    void Step(std::int32_t nOpcode, DWORD nLength, const BYTE* pPayload);
    void HandOn(std::int32_t nOpcode, DWORD nLength, const BYTE* pPayload);
    // A log record [length][number][ms 0][message][flags][kind 0][2 bytes]
    // [one float]; the status that counts it follows.
    void AddLogRecord(WORD nMessage, WORD nFlags, float value);
    void SendLogRecords(WORD nFrom);

    BYTE m_Status[kStatusBlock] = {};
    std::vector<BYTE> m_StatusMessage;
    bool m_bStatusInFlight = false;
    bool m_bStatusWanted = false;
    int m_nUpdateDepth = 0;

    std::vector<BYTE> m_Script;
    std::size_t m_nCursor = 0;
    bool m_bScript = false;
    int m_nRepeat = 0;
    std::size_t m_nRepeatReturn = 0;
    bool m_bWaiting = false;
    bool m_bAborting = false;
    bool m_bHolding = false;

    CTimeOneShot m_Stepper;
    CScrStepSim* m_pStepSim = nullptr;
    CScrRecBlockSet m_Store;
    std::mt19937 m_Random;
    std::vector<BYTE> m_Receive;
    std::vector<std::vector<BYTE>> m_Log;   // oldest first
    WORD m_nLogFirst = 0;                   // number of m_Log[0]
    bool m_bKeepsLog = false;
    CSimReplies m_Replies;
};
