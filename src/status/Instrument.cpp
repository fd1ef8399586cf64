/*
 * Keeps a one-shot timer going that requests the status when no request is outstanding, and passes
 * each full reply to the status and manual sources. m_bPollOutstanding ties the steps together:
 * Poll sets it, and a reply, a loss, a refusal or an expired wait clears it. StartPolling must be
 * called once; after that each tick starts the next.
 */
#include "status/Instrument.h"

#include "comm/CommDataLink.h"
#include "comm/CommTiming.h"
#include "instrument/InstConfigHalden.h"
#include "instrument/ScrCommTransport.h"
#include "manualcontrol/ManualSrc.h"
#include "status/DiagDataHalvik.h"
#include "status/PortStatus.h"
#include "status/StatusSrc.h"

CInstrument::CInstrument(std::unique_ptr<CDeviceHalden> pDevice, const BYTE* pStartupReply,
                         std::unique_ptr<CScrCommTransport> pScript, std::shared_ptr<CInstConfigHalden> pConfig,
                         CFileManager* pManager)
    : m_pDevice(std::move(pDevice)), m_pScript(std::move(pScript)), m_pConfig(std::move(pConfig))
{
    m_pStatus = std::make_unique<CStatusSrc>(
        m_pDevice.get(), m_pConfig, pStartupReply != nullptr ? pStartupReply + SPortStatusBlock::kReplyOffset : nullptr);
    m_pManual = std::make_unique<CManualSrc>(pStartupReply, m_pDevice.get());
    // The record is given the raw status source, so the source has to be made first.
    m_DiagData.push_back(std::make_shared<CDiagDataHalvik>(m_pConfig, m_pStatus.get(), pManager));
    if (m_pDevice) {
        m_pDevice->SetReadingReceiver(this);
        m_pDevice->SetStateReceiver(this);
    }
}

CInstrument::~CInstrument()
{
    // The timer is stopped and requests are withdrawn before the sources they feed go away. The
    // device is destroyed last because both sources were given its raw pointer.
    m_Timer.Cancel();
    if (m_pDevice)
        m_pDevice->CancelRequests(this);
    m_pManual.reset();
    // The diagnostics records may outlive the instrument in their views;
    // the source lets them go as it is destroyed.
    m_pStatus.reset();
    m_pScript.reset();
    m_pDevice.reset();
}

DWORD CInstrument::GetPollTimeout()
{
    return NCommTiming::Scaled(CCommDataLink::GetResendTimeout());
}

void CInstrument::StartPolling()
{
    m_Timer.SetHandler(this);
    m_Timer.Start(NCommTiming::Scaled(kPollPeriod));
}

void CInstrument::OnTimeOut()
{
    // A request unanswered for longer than the link's resend time-out is
    // given up.
    if (m_bPollOutstanding && m_PollAge.GetElapsed() >= GetPollTimeout())
        m_bPollOutstanding = 0;
    // A request given up just above is replaced within the same tick.
    if (!m_bPollOutstanding)
        Poll();
    m_Timer.Start(NCommTiming::Scaled(kPollPeriod));
}

void CInstrument::Poll()
{
    if (!m_pDevice)
        return;
    // Set before the request, so that a reply or loss reported from inside RequestStatus can clear
    // it without being overwritten afterwards.
    m_bPollOutstanding = 1;
    m_PollAge.Reset();
    if (!m_pDevice->RequestStatus(this))
        m_bPollOutstanding = 0;
}

void CInstrument::OnStatus(const BYTE* pData, DWORD nSize)
{
    // A shorter reply is not passed on, as the decoding reads fixed offsets, but it still ends the
    // outstanding request.
    if (nSize >= SPortStatusBlock::kReplySize) {
        m_pStatus->SendStatusBlock(pData, nSize);
        m_pStatus->UpdatePortStatus(pData + SPortStatusBlock::kReplyOffset);
        m_pManual->UpdateStatus(pData);
    }
    m_bPollOutstanding = 0;
}

void CInstrument::OnReading(float value)
{
    m_pManual->SetDeviceValue(value);
}

void CInstrument::OnState(bool bOn)
{
    m_pManual->SetDeviceFlag(bOn ? 1 : 0);
}

void CInstrument::OnRequestLost(BYTE nRequest)
{
    // Request 0 is the status request; losing another one leaves the poll waiting.
    if (nRequest == 0)
        m_bPollOutstanding = 0;
}
