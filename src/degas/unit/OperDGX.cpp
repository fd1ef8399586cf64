#include "degas/unit/OperDGX.h"

#include <algorithm>
#include <cstring>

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
    m_pSource = nullptr;
}

// ---- source ---------------------------------------------------------------------------------------

COperDGXSrc::COperDGXSrc(const BYTE* pInitialStatus, CComDGXOpFE* pChannel, std::shared_ptr<CInstConfigBase> pConfig)
    : m_pChannel(pChannel), m_pConfig(std::move(pConfig))
{
    if (pInitialStatus != nullptr)
        std::memcpy(m_Status, pInitialStatus, sizeof m_Status);
}

COperDGXSrc::~COperDGXSrc()
{
    std::vector<COperDGXSnk*> sinks;
    sinks.swap(m_Sinks);
    m_pReplaying = nullptr;
    for (COperDGXSnk* p : sinks) {
        p->m_bAttached = false;
        p->m_pSource = nullptr;
    }
    for (COperDGXSnk* p : sinks)
        p->OnSourceGone();
}

void COperDGXSrc::Attach(COperDGXSnk* pSink)
{
    if (pSink == nullptr || std::find(m_Sinks.begin(), m_Sinks.end(), pSink) != m_Sinks.end())
        return;
    if (pSink->m_pSource != nullptr && pSink->m_pSource != this)
        pSink->DetachFromSource();
    m_Sinks.push_back(pSink);
    pSink->m_pSource = this;
    pSink->m_bAttached = true;
    COperDGXSnk* pSaved = m_pReplaying;
    m_pReplaying = pSink;
    for (int nItem = 0; nItem < kItems && m_pReplaying == pSink; ++nItem)
        Dispatch(pSink, nItem);
    m_pReplaying = std::find(m_Sinks.begin(), m_Sinks.end(), pSaved) != m_Sinks.end() ? pSaved : nullptr;
}

void COperDGXSrc::Detach(COperDGXSnk* pSink)
{
    const auto it = std::find(m_Sinks.begin(), m_Sinks.end(), pSink);
    if (it == m_Sinks.end())
        return;
    const std::ptrdiff_t nAt = it - m_Sinks.begin();
    m_Sinks.erase(it);
    if (nAt <= m_nNotifying)
        --m_nNotifying;
    if (m_pReplaying == pSink)
        m_pReplaying = nullptr;
    pSink->m_bAttached = false;
}

void COperDGXSrc::SetPortText(int nPort, const CStr& text)
{
    if (!IsDegasPortKex(nPort))
        return;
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
    if (m_pPortSamples != nullptr)
        m_pPortSamples->SetPortSample(nPort, pSample);
}

void COperDGXSrc::Update(const BYTE* p152)
{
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
            m_StateText[i] =
                CInstMessageText(StateMessage(GetI32(n + kStateAt)), 4, values, m_pConfig).GetText();
            m_bStateTextBuilt[i] = true;
        }
        if (m_bPortTextPending[i]) {
            flags[6 + i] = true;
            m_bPortTextPending[i] = false;
        }
    }
    flags[12] = GetI32(m_Status + kUnitAt) != GetI32(p152 + kUnitAt);
    if (m_bOutgasPending) {
        flags[13] = true;
        m_bOutgasPending = false;
    }
    flags[14] = std::find(flags.begin(), flags.begin() + 14, true) != flags.begin() + 14;
    std::memcpy(m_Status, p152, sizeof m_Status);
    for (int nItem = 0; nItem < kItems; ++nItem) {
        if (!flags[static_cast<std::size_t>(nItem)])
            continue;
        const std::ptrdiff_t nSaved = m_nNotifying;
        for (m_nNotifying = 0; m_nNotifying >= 0 && m_nNotifying < static_cast<std::ptrdiff_t>(m_Sinks.size());
             ++m_nNotifying)
            Dispatch(m_Sinks[static_cast<std::size_t>(m_nNotifying)], nItem);
        m_nNotifying = nSaved;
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
