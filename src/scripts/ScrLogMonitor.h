#pragma once
// The script log monitor of a unit: follows the numbered log records the
// analyzer keeps while a script runs, asks for the ones not yet handled,
// hands each to the unit's callback and offers the callback the places a
// text can go (a notice, the unit's event log, a port's sample log).
//
// It is a part of the unit's status file (data code 1056 for the analyzer),
// so that handled records are not handled again after a restart. Stored
// record, after the version byte: u16 first available, u16 end (one after
// the newest), u16 next to fetch, u16 run-start flag, the run start (the
// 18 bytes of a date-time).
//
// A log record: u16 length, u16 number, u32 milliseconds since the run
// start, u16 message number, u16 flags, u16 kind, 2 bytes, then
// (length - 16) / 4 values of 4 bytes.
//
// A fetch lost in a link reset clears the request-outstanding flag and
// fetches again, so a lost request never stops the monitor.
#include <cstdint>
#include <functional>
#include <memory>

#include "core/DateTime.h"
#include "core/Str.h"
#include "instrument/ScrCommTransport.h"
#include "platform/Types.h"
#include "storage/CoordSubset.h"

class CInstConfigBase;
class CSampleLog;
class CScrAnlScript;
class CScrLogMonitor;
namespace NInstLog {
class CInstLogBase;
}

// The monitor's observer on the script channel.
class CScrLogMonitorScriptCom : public CScrDataNotify {
public:
    CScrLogMonitorScriptCom(CScrCommTransport* pChannel, CScrLogMonitor* pMonitor)
        : CScrDataNotify(pChannel), m_pMonitor(pMonitor)
    {
    }
    void OnRecordCounts(WORD a, WORD b) override;
    void OnRecord(const BYTE* pRecord, DWORD nLength) override;
    void OnRecordsDone() override;
    void OnRequestLost(BYTE nMessage) override;
    // The script channel's RequestRecords(number, this).
    virtual bool FetchFrom(WORD nNumber);

private:
    CScrLogMonitor* m_pMonitor;
};

class CScrLogMonitor : public CCoordSubset, public CScrLogMonitorBase {
public:
    static constexpr WORD kAnalyzerCode = 1056;
    static constexpr UINT IDS_NOTICE = 4525;   // %1% the unit's display name, %2% the text
    static constexpr int kPorts = 12;
    static constexpr DWORD kRecordHead = 16;

    using FCallback = std::function<void(const BYTE* pRecord, DWORD nLength, CScrLogMonitor& monitor,
                                         CInstConfigBase* pConfig)>;

    // A part of the configuration's status file (through the manager), read
    // from it and written back at once.
    CScrLogMonitor(CScrCommTransport* pChannel, WORD nCode, std::shared_ptr<CInstConfigBase> pConfig,
                   std::shared_ptr<NInstLog::CInstLogBase> pEventLog, FCallback callback,
                   CFileManager* pManager);
    ~CScrLogMonitor() override;

    // ---- part and record --------------------------------------------------------------
    WORD GetCode() const override { return m_nCode; }
    int RespondToRequest(const SEventSourceKey& key, CBaseRequest& request) override;
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    // ---- the unit's side ------------------------------------------------------------
    void AttachToChannel();
    void SetRunStart(__time64_t nStart) override;
    void SetRunStart(const CDateTime& start);
    void ClearRunStart() override;
    void SetPortSampleLog(int nPort, CSampleLog* pLog);
    CSampleLog* GetPortSampleLog(int nPort) const
    {
        return nPort >= 0 && nPort < kPorts ? m_PortLogs[nPort] : nullptr;
    }
    void SetLogScript(const CScrAnlScript* pScript) { m_pScript = pScript; }
    const CScrAnlScript* GetLogScript() const { return m_pScript; }

    // ---- offered to the callback ----------------------------------------------------
    void PostNotice(const CStr& text);
    void LogText(const BYTE* pRecord, DWORD nLength, const CStr& text);
    void AddPortLogEntry(int nPort, const BYTE* pRecord, DWORD nLength, const CStr& text, WORD nFlag);
    // The record's time: the run start plus its whole seconds while a run
    // start is set and its milliseconds are not 0; else now.
    CDateTime GetRecordTime(const BYTE* pRecord, DWORD nLength) const;

    // ---- from the observer ----------------------------------------------------------
    void OnRecordCounts(WORD nFirst, WORD nEnd);
    void OnRecord(const BYTE* pRecord, DWORD nLength);
    void OnRecordsDone();
    void OnFetchLost();

    WORD GetFirst() const { return m_nFirst; }
    WORD GetEnd() const { return m_nEnd; }
    WORD GetNext() const { return m_nNext; }
    bool IsRequestOutstanding() const { return m_bOutstanding != 0; }
    bool HasRunStart() const { return m_bRunStart != 0; }
    const CDateTime& GetRunStart() const { return m_RunStart; }
    CScrLogMonitorScriptCom& GetObserver() { return *m_pObserver; }
    // Whether the part is kept in the status file (its first write worked).
    bool IsStored() const { return m_bStored; }

protected:
    // Replaceable in tests: asks the channel for records from the number.
    virtual bool FetchFrom(WORD nNumber) { return m_pObserver->FetchFrom(nNumber); }

private:
    void Fetch();
    void Save();

    std::shared_ptr<CInstConfigBase> m_pConfig;
    CDateTime m_RunStart;
    WORD m_bRunStart = 0;
    const CScrAnlScript* m_pScript = nullptr;
    std::shared_ptr<NInstLog::CInstLogBase> m_pEventLog;
    FCallback m_Callback;
    WORD m_nFirst = 0;
    WORD m_nEnd = 0;
    WORD m_nNext = 0;
    BYTE m_bOutstanding = 0;
    WORD m_nCode;
    bool m_bStored = false;
    std::unique_ptr<CScrLogMonitorScriptCom> m_pObserver;
    CSampleLog* m_PortLogs[kPorts] = {};
};
