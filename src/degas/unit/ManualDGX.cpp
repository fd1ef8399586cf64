/*
 * Turns successive status records into calls on the attached sinks, and manual commands into
 * scripts for the manual channel. OnStatus compares the new record with the stored one, stores it
 * and sends the changed items through Dispatch, which reads only the stored record. Replay uses
 * the same Dispatch to bring one sink up to date, so late and early sinks get values in the same
 * form. The commands leave the stored record alone: sinks see the effect of a command only when a
 * later record reports it.
 */
#include "degas/unit/ManualDGX.h"

#include <algorithm>
#include <cstring>

#include "degas/unit/ScrScriptDGX.h"
#include "instrument/WireBytes.h"

using namespace NWire;

namespace {

constexpr DWORD kPortBase = ManualStatusKex::kPortBase;
constexpr DWORD kPortStride = ManualStatusKex::kPortStride;

const BYTE* Port(const BYTE* p, int nPort) { return p + kPortBase + kPortStride * nPort; }
// Any nonzero word counts as true, so a change from 1 to 2 is no change for TruthDiffers.
bool Truth(const BYTE* p) { return GetI32(p) != 0; }
bool TruthDiffers(const BYTE* a, const BYTE* b) { return Truth(a) != Truth(b); }
// Compares the raw four bytes, not floats: a NaN that stays the same is not reported with every
// record, while a step from 0.0 to -0.0 is.
bool BitsDiffer(const BYTE* a, const BYTE* b) { return std::memcmp(a, b, 4) != 0; }

// Offsets of the common valves 8, 7 and 6 (items 15 to 17).
constexpr DWORD kCommonValve[3] = {0, 4, 8};
constexpr int kCommonValveNumber[3] = {8, 7, 6};

} // namespace

// ---- sink -----------------------------------------------------------------------------------------

CManualDGXSnk::~CManualDGXSnk() { Detach(); }

void CManualDGXSnk::Attach(CManualDGXSrc* pSource)
{
    // The old source must be left before m_pSource is overwritten, because m_bAttached speaks for
    // one source only.
    if (pSource != nullptr && pSource != m_pSource) {
        Detach();
        m_pSource = pSource;
    }
    if (m_pSource != nullptr && !m_bAttached)
        m_pSource->Attach(this);
}

// Leaves m_pSource set, so a later Attach() without an argument goes back to the same source.
void CManualDGXSnk::Detach()
{
    if (m_pSource != nullptr && m_bAttached)
        m_pSource->Detach(this);
}

void CManualDGXSnk::Refresh()
{
    if (m_pSource != nullptr && m_bAttached)
        m_pSource->Replay(this);
}

// ---- source ---------------------------------------------------------------------------------------

CManualDGXSrc::CManualDGXSrc(const BYTE* pInitialStatus, CComDGXManFE* pChannel) : m_pChannel(pChannel)
{
    if (pInitialStatus != nullptr)
        std::memcpy(m_Status, pInitialStatus, kStatusSize);
}

CManualDGXSrc::~CManualDGXSrc() { m_Sinks.ReleaseAll(); }

void CManualDGXSrc::Attach(CManualDGXSnk* pSink)
{
    if (m_Sinks.Add(this, pSink))
        Replay(pSink);
}

void CManualDGXSrc::Detach(CManualDGXSnk* pSink) { m_Sinks.Remove(pSink); }

void CManualDGXSrc::Replay(CManualDGXSnk* pSink)
{
    if (!m_Sinks.Contains(pSink))
        return;
    m_Sinks.Replay(pSink, kReplayItems, [&](int nItem) {
        // Dispatch does not look at the request word itself, so a request that is not raised has
        // to be held back here.
        if ((nItem == 18 && GetI32(m_Status + 16) == 0) || (nItem == 19 && GetI32(m_Status + 20) == 0))
            return;
        Dispatch(pSink, nItem);
    });
}

std::array<bool, CManualDGXSrc::kReplayItems> CManualDGXSrc::Compare(const BYTE* o, const BYTE* n)
{
    std::array<bool, kReplayItems> changed{};
    for (int p = 0; p < kDegasPortsKex; ++p) {
        const BYTE* a = Port(o, p);
        const BYTE* b = Port(n, p);
        changed[p] = TruthDiffers(a, b);
        // The port's request flag at offset 8 is left out: when it alone changes, no item from 0
        // to 22 is marked.
        changed[6 + p] = TruthDiffers(a + 4, b + 4) || BitsDiffer(a + 12, b + 12) || BitsDiffer(a + 16, b + 16) ||
                         BitsDiffer(a + 20, b + 20);
    }
    // A change of the transducer alone marks item 13 and not 12, although OnVacuumGauge hands over
    // both values.
    changed[12] = BitsDiffer(o + 28, n + 28);
    changed[13] = BitsDiffer(o + 24, n + 24);
    changed[14] = TruthDiffers(o + 12, n + 12) || BitsDiffer(o + 32, n + 32);
    for (int i = 0; i < 3; ++i)
        changed[15 + i] = TruthDiffers(o + kCommonValve[i], n + kCommonValve[i]);
    // Only the step from zero to nonzero counts: 0 to 1 fires, 1 to 0 and 1 to 2 do not. Ports
    // that join while the request stays raised do not fire it again.
    changed[18] = GetI32(o + 16) == 0 && GetI32(n + 16) != 0;
    changed[19] = GetI32(o + 20) == 0 && GetI32(n + 20) != 0;
    for (int i = 0; i < 3; ++i)
        changed[20 + i] = TruthDiffers(o + 36 + 4 * i, n + 36 + 4 * i);
    return changed;
}

// Start and stop requests share these port flags. Flags set on ports 1 and 4 give {1, 4}; none set
// gives an empty list.
std::vector<int> CManualDGXSrc::RequestPorts(const BYTE* p192)
{
    std::vector<int> ports;
    for (int p = 0; p < kDegasPortsKex; ++p)
        if (Truth(Port(p192, p) + 8))
            ports.push_back(p);
    return ports;
}

void CManualDGXSrc::OnStatus(const BYTE* p192)
{
    if (p192 == nullptr)
        return;
    // The comparison must come before the copy, or both records would be equal, and the copy
    // before the notifications, since Dispatch reads m_Status. If only the current of port 2's
    // heater changed, the sinks get items 8, 23 and 24, in that order.
    const auto changed = Compare(m_Status, p192);
    std::memcpy(m_Status, p192, kStatusSize);
    const bool bAny = std::find(changed.begin(), changed.end(), true) != changed.end();
    auto notify = [this](int nItem) { m_Sinks.Notify([&](CManualDGXSnk* pSink) { Dispatch(pSink, nItem); }); };
    for (int nItem = 0; nItem < kReplayItems; ++nItem)
        if (changed[nItem])
            notify(nItem);
    if (bAny)
        notify(kItemAnyChange);
    notify(kItemStatus);
}

// The tests run in ascending order and each relies on the ones before it. Item 16, for example,
// gives i = 1, which is valve 7 at offset 4.
void CManualDGXSrc::Dispatch(CManualDGXSnk* pSink, int nItem)
{
    const BYTE* s = m_Status;
    if (nItem < 6) {
        pSink->OnValve(nItem, Truth(Port(s, nItem)));
    } else if (nItem < 12) {
        const int p = nItem - 6;
        const BYTE* q = Port(s, p);
        // The record holds current, target and ramp at 12, 16 and 20, but the call takes target,
        // ramp, current.
        pSink->OnHeater(p, Truth(q + 4), GetFloat(q + 16), GetFloat(q + 20), GetFloat(q + 12));
    } else if (nItem == 12) {
        pSink->OnVacuumGauge(GetFloat(s + 28), GetFloat(s + 24));
    } else if (nItem == 13) {
        pSink->OnTransducer(GetFloat(s + 24));
    } else if (nItem == 14) {
        SServoStateDGX servo;
        const float target = GetFloat(s + 32);
        // Only the value handed out is raised to 0; the stored one stays negative. A change from
        // -1 to -2 therefore still fires the item, with target 0 both times.
        servo.target = target < 0.0f ? 0.0f : target;
        servo.controlling = Truth(s + 12) ? 1 : 0;
        // The structure lives only for this call, so a sink must copy what it wants to keep.
        pSink->OnServo(&servo);
    } else if (nItem < 18) {
        const int i = nItem - 15;
        pSink->OnValve(kCommonValveNumber[i], Truth(s + kCommonValve[i]));
    } else if (nItem == 18) {
        pSink->OnPortStartRequest(RequestPorts(s));
    } else if (nItem == 19) {
        pSink->OnPortStopRequest(RequestPorts(s));
    } else if (nItem < 23) {
        pSink->OnPortFlag(nItem - 20, Truth(s + 36 + 4 * (nItem - 20)));
    } else if (nItem == kItemAnyChange) {
        pSink->OnAnyChange();
    } else if (nItem == kItemStatus) {
        // Points into m_Status, which the next record overwrites.
        pSink->OnStatus(s);
    }
}

namespace {

bool Send(CComDGXManFE* pChannel, CScrScriptDGX& script)
{
    return pChannel != nullptr && pChannel->SendScript(script);
}

} // namespace

bool CManualDGXSrc::SetServo(bool bControlling, double target)
{
    CScrScriptDGX script(CScrScriptDGX::kManualCapacity);
    script.SetServo(static_cast<float>(target), bControlling);
    return Send(m_pChannel, script);
}

// nList picks the list: 0 opens, 1 closes, any other value pulses.
bool CManualDGXSrc::SendValves(int nValve, int nList)
{
    if (nValve < 0 || nValve >= CScrScriptDGX::kValveCount)
        return false;
    SValveListsDGX lists;
    (nList == 0 ? lists.open : nList == 1 ? lists.close : lists.pulse).push_back(nValve);
    CScrScriptDGX script(CScrScriptDGX::kManualCapacity);
    script.SetValves(lists);
    return Send(m_pChannel, script);
}

bool CManualDGXSrc::OpenValve(int nValve) { return SendValves(nValve, 0); }
bool CManualDGXSrc::CloseValve(int nValve) { return SendValves(nValve, 1); }
bool CManualDGXSrc::PulseValve(int nValve) { return SendValves(nValve, 2); }

bool CManualDGXSrc::SetHeater(int nPort, bool bOn, double target, double ramp)
{
    if (!IsDegasPortKex(nPort))
        return false;
    CScrScriptDGX script(CScrScriptDGX::kManualCapacity);
    script.SetHeater(static_cast<float>(target), static_cast<float>(ramp), bOn, nPort);
    return Send(m_pChannel, script);
}

// An empty port list passes the check, and so do duplicates such as {1, 1}; more than six entries
// or one port out of range refuses the whole call.
bool CManualDGXSrc::AcknowledgePortRequests(bool bStart, bool bStop, const std::vector<int>& ports)
{
    if (ports.size() > static_cast<std::size_t>(kDegasPortsKex) ||
        !std::all_of(ports.begin(), ports.end(), [](int n) { return IsDegasPortKex(n); }))
        return false;
    CScrScriptDGX script(CScrScriptDGX::kManualCapacity);
    script.AcknowledgePortRequests(bStart, bStop, ports);
    return Send(m_pChannel, script);
}
