#pragma once
// The instrument object of a networked degas unit once it is initialised:
// it owns the unit's script, manual and operation channels and the two
// status fan-outs, and polls the unit.
//
// Poll cycle, every 500 ms: with no cycle outstanding, a manual status
// request (manual request 0) starts one; its reply goes to the manual
// source and is followed by operation request 9, whose reply goes to the
// operation-status source and ends the cycle. A cycle takes one tick, or a
// multiple of 500 ms when the replies are slow.
//
// Watch: each tick with a cycle outstanding counts a miss (a demonstration
// unit never counts). After 61 missed ticks (about 30 s) the cycle is
// abandoned, its awaited replies withdrawn, the unit's event log notes that
// the unit stopped answering (string 11292), and a new cycle starts at
// once. While the unit stays silent, each tick abandons the outstanding
// cycle and starts another, so polling never stops for good and resumes
// within a tick of the unit's first answer; the first cycle completed after
// the note writes string 11293.
//
// Single-threaded (user-interface thread).
#include <cstdint>
#include <memory>
#include <vector>

#include "core/TimeOneShot.h"
#include "degas/unit/ComDGXMan.h"
#include "degas/unit/ComDGXOp.h"
#include "degas/unit/ManualDGX.h"
#include "degas/unit/OperDGX.h"
#include "platform/Types.h"

class CInstConfigBase;
class CScrCommTransport;
namespace NInstLog {
class CInstLogBase;
}

class CInstrumentDGX : public CTimeOneShotEvH {
public:
    static constexpr DWORD kPollPeriod = 500;
    static constexpr unsigned kMaxMissed = 60;
    static constexpr unsigned IDS_UNIT_SILENT = 11292;     // %1% the unit's display name
    static constexpr unsigned IDS_UNIT_ANSWERS = 11293;    // %1% the unit's display name

    // One of the unit's data parts, kept as long as the instrument object.
    // (The diagnostics record is made when the unit connects, by the degas
    // unit's editors, and kept by the unit object.)
    using DataPart = std::shared_ptr<void>;

    // Takes the three channels; the initial statuses are 152 and 192 bytes.
    // Starts the poll timer.
    CInstrumentDGX(std::unique_ptr<CScrCommTransport> pScript, std::unique_ptr<CComDGXOpFE> pOperation,
                   const BYTE* pInitialOperationStatus, std::unique_ptr<CComDGXManFE> pManual,
                   const BYTE* pInitialManualStatus, std::shared_ptr<CInstConfigBase> pConfig);
    ~CInstrumentDGX() override;
    CInstrumentDGX(const CInstrumentDGX&) = delete;
    CInstrumentDGX& operator=(const CInstrumentDGX&) = delete;

    // Where the watch writes its notes (none: no notes).
    void SetEventLog(std::shared_ptr<NInstLog::CInstLogBase> pLog) { m_pEventLog = std::move(pLog); }
    void AddDataPart(DataPart pPart) { m_DataParts.push_back(std::move(pPart)); }

    void OnTimeOut() override { OnPollTimer(); }
    void OnPollTimer();
    void OnManualStatus(const BYTE* p192);
    void OnOperationStatus(const BYTE* p152);

    const std::shared_ptr<CInstConfigBase>& GetConfig() const { return m_pConfig; }
    CScrCommTransport* GetScriptChannel() const { return m_pScript.get(); }
    CComDGXOpFE* GetOperationChannel() const { return m_pOperation.get(); }
    CComDGXManFE* GetManualChannel() const { return m_pManual.get(); }
    COperDGXSrc* GetOperationSource() const { return m_pOperSrc.get(); }
    CManualDGXSrc* GetManualSource() const { return m_pManualSrc.get(); }
    bool IsCycleOutstanding() const { return m_bOutstanding != 0; }
    unsigned GetMissedCount() const { return m_nMissed; }
    bool IsSilent() const { return m_bSilent; }

private:
    class COpNotify : public CComDGXOpFENotify {
    public:
        explicit COpNotify(CInstrumentDGX* pOwner) : m_pOwner(pOwner) {}
        void OnStatus(const BYTE* p) override { m_pOwner->OnOperationStatus(p); }

    private:
        CInstrumentDGX* m_pOwner;
    };
    class CManNotify : public CComDGXManFENotify {
    public:
        explicit CManNotify(CInstrumentDGX* pOwner) : m_pOwner(pOwner) {}
        void OnStatus(const BYTE* p) override { m_pOwner->OnManualStatus(p); }

    private:
        CInstrumentDGX* m_pOwner;
    };

    void StartCycle();
    void WriteNote(unsigned nStringId);

    std::shared_ptr<CInstConfigBase> m_pConfig;
    std::vector<DataPart> m_DataParts;
    std::unique_ptr<CScrCommTransport> m_pScript;
    std::unique_ptr<CComDGXManFE> m_pManual;
    std::unique_ptr<CComDGXOpFE> m_pOperation;
    std::unique_ptr<COperDGXSrc> m_pOperSrc;
    std::unique_ptr<CManualDGXSrc> m_pManualSrc;
    COpNotify m_OpNotify{this};
    CManNotify m_ManNotify{this};
    CTimeOneShot m_Timer;
    BYTE m_bOutstanding = 0;
    std::uint32_t m_nMissed = 0;
    bool m_bSilent = false;
    std::shared_ptr<NInstLog::CInstLogBase> m_pEventLog;
};
