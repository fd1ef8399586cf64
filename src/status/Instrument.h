#pragma once
// CInstrument: the status poller of one analyzer unit.
//
// Every 500 ms it asks the analyzer for its status (device request 0) unless
// a request is outstanding, and fans the reply out: OnStatusBlock on every
// status sink, the per-port part (bytes 320 to 515) to the status source,
// then the instrument block (bytes 0 to 319) to the manual-control source.
// Unsolicited replies 109 and 110 go to the manual-control source as they
// stand.
//
// At most one status request is outstanding. Polling never stops: a request
// unanswered within the link's resend time-out, discarded by a link reset or
// refused by the transport queue is given up, and the next tick sends a new
// one. (Otherwise one lost reply would end status, run data and calibration
// reception for good.) Periods are scaled by the link's time scale
// (NCommTiming) for tests.
//
// It owns the device channel, the status source, the manual-control source,
// the script channel and the unit's diagnostics records (the first one made
// here and registered as a status sink).
//
// Plain C++; user-interface thread only.
#include <memory>
#include <vector>

#include "core/Stopwatch.h"
#include "core/TimeOneShot.h"
#include "instrument/DeviceHalden.h"
#include "instrument/ScrCommTransport.h"

class CDiagDataHalvik;
class CFileManager;
class CInstConfigHalden;
class CManualSrc;
class CScrCommTransport;
class CStatusSrc;

class CInstrument : public CTimeOneShotEvH, public CDeviceHaldenNotify {
public:
    static constexpr DWORD kPollPeriod = 500;

    // pStartupReply: the 516-byte status reply of the start-up (null: zeros).
    // The device and the script channel may be null (a unit without a link).
    CInstrument(std::unique_ptr<CDeviceHalden> pDevice, const BYTE* pStartupReply,
                std::unique_ptr<CScrCommTransport> pScript, std::shared_ptr<CInstConfigHalden> pConfig,
                CFileManager* pManager = nullptr);
    ~CInstrument() override;
    CInstrument(const CInstrument&) = delete;
    CInstrument& operator=(const CInstrument&) = delete;

    // Starts the poll timer.
    void StartPolling();
    bool IsPolling() const { return m_Timer.IsRunning(); }
    bool IsPollOutstanding() const { return m_bPollOutstanding != 0; }

    // The timer's tick: see above.
    void OnTimeOut() override;

    // The device channel's replies.
    void OnStatus(const BYTE* pData, DWORD nSize) override;
    void OnReading(float value) override;
    void OnState(bool bOn) override;
    void OnRequestLost(BYTE nRequest) override;

    CDeviceHalden* GetDevice() const { return m_pDevice.get(); }
    CStatusSrc* GetStatusSource() const { return m_pStatus.get(); }
    CManualSrc* GetManualSource() const { return m_pManual.get(); }
    CScrCommTransport* GetScriptChannel() const { return m_pScript.get(); }
    const std::shared_ptr<CDiagDataHalvik>& GetDiagData() const { return m_DiagData.front(); }
    const std::vector<std::shared_ptr<CDiagDataHalvik>>& GetDiagDataList() const { return m_DiagData; }
    const std::shared_ptr<CInstConfigHalden>& GetConfig() const { return m_pConfig; }

    // The time after which an unanswered status request is given up.
    static DWORD GetPollTimeout();

private:
    void Poll();

    std::unique_ptr<CDeviceHalden> m_pDevice;
    std::unique_ptr<CStatusSrc> m_pStatus;
    std::unique_ptr<CManualSrc> m_pManual;
    std::unique_ptr<CScrCommTransport> m_pScript;
    std::vector<std::shared_ptr<CDiagDataHalvik>> m_DiagData;
    CTimeOneShot m_Timer;
    WORD m_bPollOutstanding = 0;
    CStopwatch m_PollAge;
    std::shared_ptr<CInstConfigHalden> m_pConfig;
};
