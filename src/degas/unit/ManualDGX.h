#pragma once
// The manual status fan-out of a networked degas unit and its manual
// commands.
//
// CManualDGXSrc keeps the last 192-byte manual status (ManualStatusKex) and
// numbers its parts for change detection:
//
//   item   part                              changed when          sink call
//   0-5    valve of port p                   truth value differs   OnValve(p, open)
//   6-11   heater of port p                  on, target, current   OnHeater(p, on, target,
//                                            or ramp differs         ramp, current)
//   12     vacuum gauge (28)                 value differs         OnVacuumGauge(gauge, transducer)
//   13     transducer (24)                   value differs         OnTransducer(transducer)
//   14     servo (12, 32)                    controlling or target OnServo({target, 0 when
//                                            differs                 negative; controlling})
//   15-17  valves 8, 7, 6 (0, 4, 8)          truth value differs   OnValve(8 / 7 / 6, open)
//   18     start request (16)                rises from 0          OnPortStartRequest(ports)
//   19     stop request (20)                 rises from 0          OnPortStopRequest(ports)
//   20-22  unit flags 0-2 (36, 40, 44)       truth value differs   OnPortFlag(i, value)
//   23     -                                 any of 0-22 changed   OnAnyChange()
//   24     -                                 always                OnStatus(record)
//
// Values compare by their bits. The ports of a request are those whose
// request flag (offset 8 of the port record) is set, ascending. A sink that
// attaches gets items 0 to 22 from the stored status (items 18 and 19 only
// while the request is raised: a replay never reports a request the unit
// has not made); sinks may detach themselves or others during a
// notification or replay: no remaining sink is skipped or called twice, and
// none is called after it left. A source that goes away tells its sinks,
// which are then detached.
//
// The commands are one-record scripts (CScrScriptDGX, 1024 bytes) sent on
// the manual channel; a valve outside 0 to 8 or a port outside 0 to 5 is
// refused before anything is sent. They return false when nothing was sent.
//
// Single-threaded (user-interface thread).
#include <array>
#include <cstdint>
#include <vector>

#include "degas/unit/ComDGXMan.h"
#include "degas/unit/DegasRecordsKex.h"
#include "degas/unit/DegasSinkList.h"
#include "platform/Types.h"

class CManualDGXSrc;

// The servo part handed to OnServo.
struct SServoStateDGX {
    float target = 0;
    std::int32_t controlling = 0;
};

class CManualDGXSnk : public CComDGXManTypes {
public:
    CManualDGXSnk() = default;
    // Detaches from its source.
    virtual ~CManualDGXSnk();
    CManualDGXSnk(const CManualDGXSnk&) = delete;
    CManualDGXSnk& operator=(const CManualDGXSnk&) = delete;

    virtual void OnVacuumGauge(float /*gauge*/, float /*transducer*/) {}
    virtual void OnTransducer(float /*transducer*/) {}
    virtual void OnServo(const SServoStateDGX* /*pServo*/) {}
    virtual void OnValve(int /*nValve*/, bool /*bOpen*/) {}
    virtual void OnHeater(int /*nPort*/, bool /*bOn*/, double /*target*/, double /*ramp*/, double /*current*/) {}
    virtual void OnPortStartRequest(const std::vector<int>& /*ports*/) {}
    virtual void OnPortStopRequest(const std::vector<int>& /*ports*/) {}
    virtual void OnPortFlag(int /*nFlag*/, bool /*bValue*/) {}
    virtual void OnAnyChange() {}
    virtual void OnStatus(const BYTE* /*p192*/) {}
    // The source went away; the sink is already detached.
    virtual void OnSourceGone() {}

    // Remembers the source when one is given, then attaches to the
    // remembered one (if any).
    void Attach(CManualDGXSrc* pSource = nullptr);
    void Detach();
    // Asks the source to replay items 0 to 22 to this sink.
    void Refresh();
    CManualDGXSrc* GetSource() const { return m_pSource; }
    bool IsAttached() const { return m_bAttached; }

private:
    friend class CManualDGXSrc;
    friend class CDegasSinkList<CManualDGXSrc, CManualDGXSnk>;
    CManualDGXSrc* m_pSource = nullptr;
    bool m_bAttached = false;
};

class CManualDGXSrc : public CComDGXManTypes {
public:
    static constexpr int kItems = 25;
    static constexpr int kReplayItems = 23;
    static constexpr int kItemAnyChange = 23;
    static constexpr int kItemStatus = 24;

    // The initial status (192 bytes) and the manual channel (may be null:
    // then commands send nothing).
    CManualDGXSrc(const BYTE* pInitialStatus, CComDGXManFE* pChannel);
    virtual ~CManualDGXSrc();
    CManualDGXSrc(const CManualDGXSrc&) = delete;
    CManualDGXSrc& operator=(const CManualDGXSrc&) = delete;

    void OnStatus(const BYTE* p192);
    void Attach(CManualDGXSnk* pSink);
    void Detach(CManualDGXSnk* pSink);
    void Replay(CManualDGXSnk* pSink);

    bool SetServo(bool bControlling, double target);
    bool OpenValve(int nValve);
    bool CloseValve(int nValve);
    bool PulseValve(int nValve);
    bool SetHeater(int nPort, bool bOn, double target, double ramp);
    bool AcknowledgePortRequests(bool bStart, bool bStop, const std::vector<int>& ports);

    const BYTE* GetStatus() const { return m_Status; }
    std::size_t GetSinkCount() const { return m_Sinks.GetCount(); }

    // Which items differ between two records (items 0 to 22).
    static std::array<bool, kReplayItems> Compare(const BYTE* pOld, const BYTE* pNew);
    // The ports whose request flag is set, ascending.
    static std::vector<int> RequestPorts(const BYTE* p192);

private:
    void Dispatch(CManualDGXSnk* pSink, int nItem);
    bool SendValves(int nValve, int nList);

    CComDGXManFE* m_pChannel;
    CDegasSinkList<CManualDGXSrc, CManualDGXSnk> m_Sinks;
    BYTE m_Status[kStatusSize] = {};
};
