#pragma once
// The operation status fan-out of a networked degas unit.
//
// COperDGXSrc keeps the last 152-byte operation status (OperationStatusKex),
// a state text per port and the texts and outgas rate set since the last
// status, and tells its sinks what changed, 15 items:
//
//   item   when                                          sink call
//   0-5    port p's state code or its four values        OnPortState(p, code, text)
//          (bytes 0-15 of its block) changed, or its
//          state text has not been made yet (so the
//          first status fires all six; a state whose
//          message has no text fires only when it
//          changes, not with every status)
//   6-11   port p's text was set since the last status   OnPortText(p, text)
//   12     the unit state (144) changed                  OnUnitState(low 16 bits)
//   13     an outgas rate was set since the last status  OnOutgasRate(rate)
//   14     any of 0-13                                   OnStatusChanged()
//
// A state text is the unit message 2000 + state code expanded with the
// port's four values for the unit's configuration. A sink that attaches gets
// all 15 items at once; sinks may detach themselves or others during a
// notification or replay (no remaining sink is skipped or called twice). A
// source that goes away tells its sinks, which are then detached.
//
// Single-threaded (user-interface thread).
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Str.h"
#include "degas/unit/DegasRecordsKex.h"
#include "degas/unit/DegasSinkList.h"
#include "platform/Types.h"

class CComDGXOpFE;
class CInstConfigBase;
class COperDGXSrc;
class CGasAdsSample;

class COperDGXSnk {
public:
    COperDGXSnk() = default;
    // Detaches from its source.
    virtual ~COperDGXSnk();
    COperDGXSnk(const COperDGXSnk&) = delete;
    COperDGXSnk& operator=(const COperDGXSnk&) = delete;

    virtual void OnUnitState(WORD /*nState*/) {}
    virtual void OnPortState(int /*nPort*/, std::int32_t /*nState*/, const CStr& /*text*/) {}
    virtual void OnPortText(int /*nPort*/, const CStr& /*text*/) {}
    virtual void OnOutgasRate(float /*rate*/) {}
    virtual void OnStatusChanged() {}
    // The source went away; the sink is already detached.
    virtual void OnSourceGone() {}

    // Remembers the source when one is given and attaches to the remembered one.
    void Attach(COperDGXSrc* pSource = nullptr);
    // Detaches and forgets the source.
    void DetachFromSource();
    COperDGXSrc* GetSource() const { return m_pSource; }
    bool IsAttached() const { return m_bAttached; }

private:
    friend class COperDGXSrc;
    friend class CDegasSinkList<COperDGXSrc, COperDGXSnk>;
    COperDGXSrc* m_pSource = nullptr;
    bool m_bAttached = false;
};

// Where the source passes on which sample each port holds: the degas
// system tells the source (SetPortSample) as ports take and give up their
// samples, and the unit object attaches its script log monitor here, whose
// texts for a port go to that sample's log.
class COperDGXPortSamples {
public:
    virtual ~COperDGXPortSamples() = default;
    virtual void SetPortSample(int nPort, const std::shared_ptr<CGasAdsSample>& pSample) = 0;
};

class COperDGXSrc {
public:
    static constexpr int kItems = 15;
    static constexpr int kStateMessageBase = 2000;

    // The initial status (152 bytes), the operation channel and the unit's
    // configuration (the context of its message texts; may be empty).
    COperDGXSrc(const BYTE* pInitialStatus, CComDGXOpFE* pChannel, std::shared_ptr<CInstConfigBase> pConfig);
    virtual ~COperDGXSrc();
    COperDGXSrc(const COperDGXSrc&) = delete;
    COperDGXSrc& operator=(const COperDGXSrc&) = delete;

    void Update(const BYTE* p152);
    void Attach(COperDGXSnk* pSink);
    void Detach(COperDGXSnk* pSink);

    // Delivered as item 6 + port with the next status; a port outside 0 to
    // 5 is ignored.
    void SetPortText(int nPort, const CStr& text);
    // Delivered as item 13 with the next status.
    void SetOutgasRate(float rate);
    // Passed on to the attached per-port table, if any.
    void SetPortSample(int nPort, const std::shared_ptr<CGasAdsSample>& pSample);
    void SetPortSampleTable(COperDGXPortSamples* pTable) { m_pPortSamples = pTable; }

    const BYTE* GetStatus() const { return m_Status; }
    const CStr& GetStateText(int nPort) const { return m_StateText[static_cast<std::size_t>(nPort)]; }
    const CStr& GetPortText(int nPort) const { return m_PortText[static_cast<std::size_t>(nPort)]; }
    float GetOutgasRate() const { return m_OutgasRate; }
    CComDGXOpFE* GetChannel() const { return m_pChannel; }
    const std::shared_ptr<CInstConfigBase>& GetConfig() const { return m_pConfig; }
    std::size_t GetSinkCount() const { return m_Sinks.GetCount(); }

private:
    void Dispatch(COperDGXSnk* pSink, int nItem);

    BYTE m_Status[OperationStatusKex::kSize] = {};
    std::array<CStr, kDegasPortsKex> m_StateText;
    std::array<bool, kDegasPortsKex> m_bStateTextBuilt{};
    std::array<CStr, kDegasPortsKex> m_PortText;
    std::array<bool, kDegasPortsKex> m_bPortTextPending{};
    float m_OutgasRate = 0;
    bool m_bOutgasPending = false;
    CDegasSinkList<COperDGXSrc, COperDGXSnk> m_Sinks;
    CComDGXOpFE* m_pChannel;
    std::shared_ptr<CInstConfigBase> m_pConfig;
    COperDGXPortSamples* m_pPortSamples = nullptr;
};
