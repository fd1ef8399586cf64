/*
 * Keeps the latest operation status, works out what changed and passes it to the sinks in item
 * order. Update makes the state texts, collects what was set since the last status, stores the
 * record and only then notifies. SetPortText and SetOutgasRate just store a value and raise a
 * pending flag, so attached sinks hear of it with the next Update. Dispatch serves both updates
 * and newly attached sinks, reading only the stored members.
 */
#include "degas/unit/OperDGX.h"

#include <algorithm>
#include <cstring>

#include "degas/unit/InstConfigKex.h"
#include "instrument/WireBytes.h"
#include "logs/InstMessageText.h"

using namespace NWire;

namespace {

constexpr DWORD kStride = OperationStatusKex::kPortStride;
constexpr DWORD kStateAt = OperationStatusKex::kStateOffset;
constexpr DWORD kUnitAt = OperationStatusKex::kUnitStateOffset;

// The unit message of a state code (codes far outside any message give a
// number without text rather than an overflow).
int StateMessage(std::int32_t nState)
{
    // State 5 gives message 2005; 2147483647 is held to 1000000 and gives 1002000.
    return COperDGXSrc::kStateMessageBase + std::clamp<std::int32_t>(nState, -1000000, 1000000);
}

} // namespace

// ---- sink -----------------------------------------------------------------------------------------

COperDGXSnk::~COperDGXSnk() { DetachFromSource(); }

void COperDGXSnk::Attach(COperDGXSrc* pSource)
{
    if (pSource != nullptr && pSource != m_pSource) {
        DetachFromSource();
        m_pSource = pSource;
    }
    if (m_pSource != nullptr && !m_bAttached)
        m_pSource->Attach(this);
}

void COperDGXSnk::DetachFromSource()
{
    if (m_pSource != nullptr && m_bAttached)
        m_pSource->Detach(this);
    // After this an Attach() without an argument does nothing. Attach therefore sets its new
    // source after this call, not before.
    m_pSource = nullptr;
}

// ---- source ---------------------------------------------------------------------------------------

COperDGXSrc::COperDGXSrc(const BYTE* pInitialStatus, CComDGXOpFE* pChannel, std::shared_ptr<CInstConfigBase> pConfig)
    : m_pChannel(pChannel), m_pConfig(std::move(pConfig))
{
    if (pInitialStatus != nullptr)
        std::memcpy(m_Status, pInitialStatus, sizeof m_Status);
}

COperDGXSrc::~COperDGXSrc() { m_Sinks.ReleaseAll(); }

void COperDGXSrc::Attach(COperDGXSnk* pSink)
{
    // Pending flags are not cleared here, so a text still waiting reaches a new sink now and again
    // with the next status. Before the first Update the state texts are still empty.
    if (m_Sinks.Add(this, pSink))
        m_Sinks.Replay(pSink, kItems, [&](int nItem) { Dispatch(pSink, nItem); });
}

void COperDGXSrc::Detach(COperDGXSnk* pSink) { m_Sinks.Remove(pSink); }

void COperDGXSrc::SetPortText(int nPort, const CStr& text)
{
    if (!IsDegasPortKex(nPort))
        return;
    // A second text before the next status replaces the first. The flag is raised without
    // comparing, so an equal text is delivered too.
    m_PortText[static_cast<std::size_t>(nPort)] = text;
    m_bPortTextPending[static_cast<std::size_t>(nPort)] = true;
}

void COperDGXSrc::SetOutgasRate(float rate)
{
    m_OutgasRate = rate;
    m_bOutgasPending = true;
}

void COperDGXSrc::SetPortSample(int nPort, const std::shared_ptr<CGasAdsSample>& pSample)
{
    // Passed on at once and not kept: a table set later does not learn of earlier samples.
    if (m_pPortSamples != nullptr)
        m_pPortSamples->SetPortSample(nPort, pSample);
}

void COperDGXSrc::Update(const BYTE* p152)
{
    // Pending texts and rate stay pending for the next real record.
    if (p152 == nullptr)
        return;
    std::array<bool, kItems> flags{};
    for (int p = 0; p < kDegasPortsKex; ++p) {
        const BYTE* o = m_Status + kStride * p;
        const BYTE* n = p152 + kStride * p;
        const auto i = static_cast<std::size_t>(p);
        if (GetI32(o + kStateAt) != GetI32(n + kStateAt) || std::memcmp(o, n, 16) != 0 || !m_bStateTextBuilt[i]) {
            flags[i] = true;
            float values[4];
            for (int k = 0; k < 4; ++k)
                values[k] = GetFloat(n + 4 * k);
            // The values come from the new record, because m_Status still holds the old one here.
            m_StateText[i] =
                CInstMessageText(StateMessage(GetI32(n + kStateAt)), 4, values, m_pConfig).GetText();
            if (m_StateText[i].IsEmpty())
                m_StateText[i] = FormatDegixFallback(IDS_DEGIX_STATE_ANY, GetI32(n + kStateAt), 4, values);
            m_bStateTextBuilt[i] = true;
        }
        // Cleared before the sinks are called, so a text that a sink sets during the notification
        // stays pending for the next status.
        if (m_bPortTextPending[i]) {
            flags[6 + i] = true;
            m_bPortTextPending[i] = false;
        }
    }
    // Compares all 32 bits while the sink gets the low 16: a step from 0x10001 to 0x20001 fires
    // with the value 1 again.
    flags[12] = GetI32(m_Status + kUnitAt) != GetI32(p152 + kUnitAt);
    if (m_bOutgasPending) {
        flags[13] = true;
        m_bOutgasPending = false;
    }
    flags[14] = std::find(flags.begin(), flags.begin() + 14, true) != flags.begin() + 14;
    // Must follow the comparisons above and precede the notifications, since Dispatch reads the
    // codes from m_Status.
    std::memcpy(m_Status, p152, sizeof m_Status);
    for (int nItem = 0; nItem < kItems; ++nItem) {
        if (!flags[static_cast<std::size_t>(nItem)])
            continue;
        m_Sinks.Notify([&](COperDGXSnk* pSink) { Dispatch(pSink, nItem); });
    }
}

void COperDGXSrc::Dispatch(COperDGXSnk* pSink, int nItem)
{
    if (nItem < 6) {
        const BYTE* q = m_Status + kStride * nItem;
        pSink->OnPortState(nItem, GetI32(q + kStateAt), m_StateText[static_cast<std::size_t>(nItem)]);
    } else if (nItem < 12) {
        pSink->OnPortText(nItem - 6, m_PortText[static_cast<std::size_t>(nItem - 6)]);
    } else if (nItem == 12) {
        pSink->OnUnitState(static_cast<WORD>(GetU32(m_Status + kUnitAt) & 0xFFFF));
    } else if (nItem == 13) {
        pSink->OnOutgasRate(m_OutgasRate);
    } else if (nItem == 14) {
        pSink->OnStatusChanged();
    }
}
