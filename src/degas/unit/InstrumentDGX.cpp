#include "degas/unit/InstrumentDGX.h"

#include "core/DateTime.h"
#include "core/Format.h"
#include "instrument/ScrCommTransport.h"
#include "logs/InstConfigBase.h"
#include "logs/InstLog.h"

CInstrumentDGX::CInstrumentDGX(std::unique_ptr<CScrCommTransport> pScript, std::unique_ptr<CComDGXOpFE> pOperation,
                               const BYTE* pInitialOperationStatus, std::unique_ptr<CComDGXManFE> pManual,
                               const BYTE* pInitialManualStatus, std::shared_ptr<CInstConfigBase> pConfig)
    : m_pConfig(std::move(pConfig)),
      m_pScript(std::move(pScript)),
      m_pManual(std::move(pManual)),
      m_pOperation(std::move(pOperation))
{
    m_pOperSrc = std::make_unique<COperDGXSrc>(pInitialOperationStatus, m_pOperation.get(), m_pConfig);
    m_pManualSrc = std::make_unique<CManualDGXSrc>(pInitialManualStatus, m_pManual.get());
    m_Timer.SetHandler(this);
    m_Timer.Start(kPollPeriod);
}

CInstrumentDGX::~CInstrumentDGX()
{
    m_Timer.Cancel();
    m_DataParts.clear();
    m_pOperation.reset();
    m_pManual.reset();
    m_pManualSrc.reset();
    m_pOperSrc.reset();
    m_pScript.reset();
}

void CInstrumentDGX::StartCycle()
{
    if (m_pManual != nullptr && m_pManual->RequestStatus(&m_ManNotify))
        m_bOutstanding = 1;
}

void CInstrumentDGX::OnPollTimer()
{
    if (m_bOutstanding == 0) {
        m_nMissed = 0;
        StartCycle();
    } else if (m_pConfig == nullptr || !m_pConfig->IsDemo()) {
        // After about 30 s without an answer the cycle is given up (its
        // awaited replies withdrawn, so that a late one can only reach a
        // later poll) and another starts; while the unit stays silent every
        // tick asks afresh, so polling resumes as soon as it answers.
        if (m_bSilent || ++m_nMissed > kMaxMissed) {
            if (m_pManual != nullptr)
                m_pManual->WithdrawPending(&m_ManNotify);
            if (m_pOperation != nullptr)
                m_pOperation->WithdrawPending(&m_OpNotify);
            m_bOutstanding = 0;
            m_nMissed = 0;
            if (!m_bSilent) {
                m_bSilent = true;
                WriteNote(IDS_UNIT_SILENT);
            }
            StartCycle();
        }
    }
    m_Timer.Start(kPollPeriod);
}

void CInstrumentDGX::OnManualStatus(const BYTE* p192)
{
    m_pManualSrc->OnStatus(p192);
    // A refused request ends the cycle; the next tick starts another.
    if (m_pOperation == nullptr || !m_pOperation->RequestStatus(&m_OpNotify))
        m_bOutstanding = 0;
}

void CInstrumentDGX::OnOperationStatus(const BYTE* p152)
{
    m_pOperSrc->Update(p152);
    m_bOutstanding = 0;
    m_nMissed = 0;
    if (m_bSilent) {
        m_bSilent = false;
        WriteNote(IDS_UNIT_ANSWERS);
    }
}

void CInstrumentDGX::WriteNote(unsigned nStringId)
{
    if (m_pEventLog == nullptr)
        return;
    const CStr name = m_pConfig != nullptr ? m_pConfig->GetDisplayName() : CStr();
    CDateTime now;
    now.SetNow();
    InstLogWriteMessage(*m_pEventLog, now, CStr(MakeFormatFromId(nStringId) % name), false);
}
