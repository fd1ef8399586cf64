#pragma once
// The run of one compiled step script on a unit, without its windows: the
// script goes out, the recorded blocks of the running script's record sets
// are fetched into the file being run, the unit's log numbering is followed,
// and the run ends only when the unit has ended the script, both fetches are
// flushed and the unit reports no script any more.
//
// Three observers of the script channel do the work:
//   CScrAnlMonCtrl   starts the script, follows the script state and the
//                    operator-request fields (the prompts themselves are
//                    windows, opened and closed through the run);
//   CScrAnlMonTable  fetches the blocks of the 128 entries of the channel
//                    table: completed blocks first (largest backlog, ties to
//                    the lower entry), a growing partial block at most every
//                    5 s per entry while running and at once while flushing;
//   CScrAnlMonLog    follows the numbering of the unit's log records so that
//                    the end waits for the last one.
// The end is a join of three count-downs: the end timer (2 s after the
// script ended), the completed log flush and the completed table flush.
// Then the finish message goes out and the unit's script state is polled
// every second until it is 0, when OnRunComplete runs.
//
// Persisted state (1290 bytes, little-endian): u16 version 1; the log
// (u16 version 1, u16 expected last index, u16 received last index); the
// table (u16 version 1, then five arrays of 128 u16: current block, first
// block, current-block fill, block being fetched, entries of that block
// already stored). A version other than 1 at any level fails the read.
//
// Everything runs on the user-interface thread.
#include <array>
#include <cstdint>
#include <iosfwd>

#include "core/Stopwatch.h"
#include "core/Str.h"
#include "core/TimeOneShot.h"
#include "instrument/ScrCommTransport.h"
#include "platform/Types.h"

class CScrAnlMonRun;

class CScrAnlMonTable : public CScrDataNotify, public CTimeOneShotEvH {
public:
    static constexpr int kEntries = 128;
    static constexpr UINT kStateSize = 2 + 5 * 2 * kEntries;   // 1282
    static constexpr std::uint64_t kRetryMs = 5000;
    enum EMode : std::int32_t { MODE_IDLE = 0, MODE_RUNNING = 1, MODE_FLUSHING = 2 };

    CScrAnlMonTable(CScrAnlMonRun& run, CScrCommTransport* pChannel);
    ~CScrAnlMonTable() override;

    void OnChannel(int nIndex, WORD v0, WORD v1, WORD v2) override;
    void OnDataReply(const BYTE* pBlock, DWORD nLength) override;
    // A request lost in a link reset is released and asked again.
    void OnRequestLost(BYTE nMessage) override;
    // The retry timer.
    void OnTimeOut() override;

    void SetMode(EMode eMode) { m_eMode = eMode; }
    EMode GetMode() const { return m_eMode; }
    // Mode 2, OnFlushStart, then the fetches without the 5 s rule until
    // nothing is left (then mode 0 and the run's count-down).
    void Flush();
    void ChooseNext();

    bool ReadState(std::istream& is);
    bool WriteState(std::ostream& os) const;

    bool IsRequestOutstanding() const { return m_bOutstanding; }
    bool IsRetryArmed() const { return m_bRetryArmed; }
    WORD GetRequestedChannel() const { return m_nReqChannel; }
    WORD GetRequestedBlock() const { return m_nReqBlock; }

    std::array<WORD, kEntries> m_Current{};
    std::array<WORD, kEntries> m_First{};
    std::array<WORD, kEntries> m_Fill{};
    std::array<WORD, kEntries> m_Fetch{};
    std::array<WORD, kEntries> m_Got{};

private:
    void ArmRetry();

    CScrAnlMonRun& m_Run;
    bool m_bOutstanding = false;
    bool m_bRetryArmed = false;
    std::array<CStopwatch, kEntries> m_Age;
    CTimeOneShot m_Retry;
    EMode m_eMode = MODE_IDLE;
    WORD m_nReqChannel = 0;
    WORD m_nReqBlock = 0;
};

class CScrAnlMonLog : public CScrDataNotify {
public:
    static constexpr UINT kStateSize = 6;

    CScrAnlMonLog(CScrAnlMonRun& run, CScrCommTransport* pChannel);

    void OnRecordCounts(WORD a, WORD n) override;
    void OnRecordNumber(WORD nNumber) override;

    void SetMode(CScrAnlMonTable::EMode eMode) { m_eMode = eMode; }
    CScrAnlMonTable::EMode GetMode() const { return m_eMode; }
    // Mode 2; complete at once when nothing is pending.
    void Flush();

    bool ReadState(std::istream& is);
    bool WriteState(std::ostream& os) const;

    WORD m_nExpected = 0;
    WORD m_nReceived = 0;

private:
    void Complete();

    CScrAnlMonRun& m_Run;
    CScrAnlMonTable::EMode m_eMode = CScrAnlMonTable::MODE_IDLE;
};

class CScrAnlMonCtrl : public CScrStateNotify, public CTimeOneShotEvH {
public:
    static constexpr DWORD kEndDelayMs = 2000;

    CScrAnlMonCtrl(CScrAnlMonRun& run, CScrCommTransport* pChannel);
    ~CScrAnlMonCtrl() override;

    void OnScriptState(int nState) override;
    void OnPaused(bool bPaused) override;
    void OnPromptRequest(bool bRequested, BYTE nKind, WORD nValue) override;
    void OnValueRequest(bool bRequested, WORD nChannel) override;
    // The end timer.
    void OnTimeOut() override;

    // The operator's answers: continue (message 4) or abort (9); a value
    // (5) or abort (9).
    void AnswerWait(bool bContinue);
    void AnswerValue(bool bSend, float value);

    bool IsRunning() const { return m_bRunning; }
    void SetRunning(bool bRunning) { m_bRunning = bRunning; }
    bool IsEndTimerRunning() const { return m_EndTimer.IsRunning(); }

private:
    CScrAnlMonRun& m_Run;
    bool m_bRunning = false;
    CTimeOneShot m_EndTimer;
};

// The run. What depends on the file being run (compiling its script,
// storing records, the entry states of the run's list, what happens at the
// end) and the prompt windows are supplied by a derived class.
class CScrAnlMonRun : public CTimeOneShotEvH {
public:
    static constexpr UINT kStateSize = 2 + CScrAnlMonLog::kStateSize + CScrAnlMonTable::kStateSize;   // 1290
    static constexpr DWORD kScriptCapacity = 1024000;
    static constexpr DWORD kFinishPollMs = 2000;
    static constexpr DWORD kStatePollMs = 1000;

    explicit CScrAnlMonRun(CScrCommTransport* pChannel);
    ~CScrAnlMonRun() override;
    CScrAnlMonRun(const CScrAnlMonRun&) = delete;
    CScrAnlMonRun& operator=(const CScrAnlMonRun&) = delete;

    // The entry: the count-down is 3, the log and the table run, and the
    // script is compiled and sent when the run has a file.
    void StartRun();
    // The program restarted during a run: false when the unit reports no
    // script; else the three parts run again without sending the script.
    bool ResumeRun();

    // The join of three.
    void CountDown();
    // The finish poll timer.
    void OnTimeOut() override;

    bool ReadRunState(std::istream& is);
    bool WriteRunState(std::ostream& os) const;

    CScrCommTransport* GetChannel() const { return m_pChannel; }
    // The unit's link was made anew: the three observers leave the old
    // channel (withdrawing what they asked of it) and follow the new one as
    // far as they followed the old (the new channel replays its status); a
    // block fetch that the old channel still owed is asked of the new one.
    // Called while the old channel still exists.
    void RebindChannel(CScrCommTransport* pChannel);
    CScrAnlMonCtrl& GetCtrl() { return *m_pCtrl; }
    CScrAnlMonTable& GetTable() { return *m_pTable; }
    CScrAnlMonLog& GetLog() { return *m_pLog; }
    WORD GetPending() const { return m_nPending; }
    int GetLastState() const { return m_nLastState; }
    void SetLastState(int nState) { m_nLastState = nState; }

    // ---- supplied by the derived run -------------------------------------------------------
    virtual bool HasRunFile() const = 0;
    virtual int GetEntryState() const = 0;
    virtual void SetEntryState(int nState) = 0;
    // Puts the unit's condition values into the run file's recorded data.
    virtual void InsertConditionValues() {}
    virtual bool CompileScript(CScrScriptBase& script) = 0;
    // The instrument kind whose compiled script the run sends (its steps
    // compile only into their own instrument's script); the analyzer.
    virtual int GetScriptKind() const { return 0; }
    virtual WORD GetStepCount() = 0;
    // Paused: entry state 2 while paused, 1 again when running (only while
    // the run has a file whose entry state is not 0).
    virtual void OnRunPaused(bool bPaused);
    virtual void OnFlushStart() = 0;
    virtual void OnRunStart() = 0;
    virtual void OnRunLogStart() = 0;
    virtual void StoreRecords(const BYTE* pReply, DWORD nLength, WORD nStored) = 0;
    virtual void OnLogComplete() = 0;
    virtual void OnLogStart() = 0;
    virtual void OnRunComplete() = 0;
    // Saves the file being run to its own file.
    virtual void SaveRunFile() = 0;
    // The prompt windows: close the open one, open a new one.
    virtual void CloseWaitPrompt() {}
    virtual void OpenWaitPrompt(BYTE /*nKind*/, WORD /*nPrompt*/) {}
    virtual void CloseValuePrompt() {}
    virtual void OpenValuePrompt(WORD /*nStep*/, WORD /*nChannel*/) {}

private:
    CScrCommTransport* m_pChannel;
    WORD m_nPending = 0;
    CScrAnlMonCtrl* m_pCtrl;
    CScrAnlMonTable* m_pTable;
    CScrAnlMonLog* m_pLog;
    CTimeOneShot m_Timer;
    int m_nLastState = 0;
};
