#pragma once
// CTornell: one serial prep station on a chain. It owns the station's
// channel, mirrors the six ports' readings and run states, writes the
// station's messages into the samples' logs, starts runs by sending each
// sample's heating program, closes a sample when its port is idle again,
// and serves the station's three menu commands (status window, start
// dialog, information box).
//
// Rules:
//  1. A port's start state is 0 (none), 1 (being prepared in the start
//     dialog with a fresh record) or 2 (program sent, the station has not
//     yet reported the port running). While it is not 0 an idle report does
//     not close the port.
//  2. A port still idle with start state 2 after more than 20 status
//     records gets its program again.
//  3. A port that runs on the station while the program holds no sample
//     record for it gets CAN with every status record.
//  4. A message (S, F, T, E, K, C) is logged once while its kind and
//     numbers stay the same; every report of it is acknowledged with CLR.
//     Log entries are dated at the run's start plus the message minutes.
//  5. Commands for the windows answer false, and queue nothing, while the
//     unit has no channel.
//
// User-interface thread only; the station's callbacks arrive from the
// link's timers.
#include <array>
#include <cstdint>
#include <memory>

#include "core/FileSpec.h"
#include "core/Str.h"
#include "degas/prep/TornellCom.h"
#include "degas/prep/TornellSampleArray.h"
#include "degas/prep/TornellServices.h"

class CDegasCond;
class CTornellChain;

// The unit's picture of one port.
struct TornellPortState {
    WORD nTemperature = 0;
    WORD nSetPoint = 0;
    WORD nValve = 0;           // 1 open, 0 closed
    std::int32_t nRunState = 0;   // 0 idle, 1 ramping, 2 soaking, 3 complete
    WORD nStep = 0;
    WORD nSoakValue = 0;
    CStr strStatus;
    std::int32_t nMessageKind = 0;   // 0 none, 1 S, 2 F, 3 T, 4 E, 5 K, 6 C
    WORD nMessageStep = 0;
    WORD nMessageMinutes = 0;
};

// What the status window shows of a port.
struct TornellPortInfo {
    CStr strSample;
    CStr strStatus;
    WORD nTemperature = 0;
    WORD nSetPoint = 0;
    WORD nValve = 0;
};

class CTornell : public CTornellSnk, public ITornellSampleFactory {
public:
    static constexpr int kPortCount = 6;
    // Status records a sent program waits for before it goes again.
    static constexpr WORD kStartRetries = 20;
    static constexpr int kPathChars = 54;
    static constexpr LONG kArrayAccess = 4;
    static constexpr LONG kConditionsKind = 725;

    enum ERunState : int { RUN_IDLE = 0, RUN_RAMP = 1, RUN_SOAK = 2, RUN_COMPLETE = 3 };
    enum EMessage : int { MSG_NONE = 0, MSG_S = 1, MSG_F = 2, MSG_T = 3, MSG_E = 4, MSG_K = 5, MSG_C = 6 };
    enum EStart : int { START_NONE = 0, START_PREPARING = 1, START_SENT = 2 };
    enum EIdent : int { IDENT_UNKNOWN = 0, IDENT_ACCEPTED = 1, IDENT_REJECTED = 2 };

    // The unit file (folder, base name, mask "*.TQ") holds the sample array.
    CTornell(CTornellChain* pChain, UINT nCommandBase, int nStationNumber, int nAddress, const CFileSpec& unitFile);
    CTornell(const CTornell&) = delete;
    CTornell& operator=(const CTornell&) = delete;
    // Writes 11117 into the system log, closes the status window, detaches.
    ~CTornell() override;

    // ---- link ------------------------------------------------------------------
    // A channel on the link with the unit's address; with bResetPorts every
    // port is reset in full. Then the identification starts.
    void Attach(CSimpleCom* pLink, bool bResetPorts);
    void Detach();
    CTornellCom* GetChannel() const { return m_pChannel.get(); }

    // ---- commands for the windows (rule 5) -----------------------------------------
    bool SetTemperature(int nPort, unsigned nTemperature);
    bool SetValve(int nPort, bool bOpen);
    bool Skip(int nPort);
    bool Cancel(int nPort);

    // ---- information for the windows -------------------------------------------------
    TornellPortInfo GetPortInfo(int nPort) const;
    // Into the port's sample log dated now, else into the system log.
    void WriteLog(int nPort, const CStr& text);
    std::shared_ptr<CTornellSample> CreatePortSample() override;
    int GetStationNumber() const { return m_nStationNumber; }
    int GetAddress() const { return m_nAddress; }
    UINT GetCommandBase() const { return m_nCommandBase; }
    const CStr& GetSerial() const { return m_Serial; }
    bool IsLost() const { return m_bLost; }
    int GetIdentResult() const { return m_nIdentResult; }
    const CStr& GetFirstIdentity() const { return m_FirstIdentity; }
    const CStr& GetSecondIdentity() const { return m_SecondIdentity; }
    const CFileSpec& GetUnitFile() const { return m_UnitFile; }
    CTornellChain* GetChain() const { return m_pChain; }
    CTornellSampleArray& GetSampleArray() const { return *m_pSamples; }
    const TornellPortState& GetPortState(int nPort) const;
    int GetStartState(int nPort) const;
    WORD GetRetryCount(int nPort) const;
    // The port's degas-conditions file ("%d.DEG" of port + 1 in the unit's
    // folder).
    CFileSpec GetConditionsFile(int nPort) const;

    ITornellStatusWindow* GetStatusWindow() const { return m_pStatusWindow; }
    void ForgetStatusWindow() { m_pStatusWindow = nullptr; }
    void CloseStatusWindow();

    // ---- menu commands ------------------------------------------------------------
    bool ShowStatusWindow();
    bool StartDegas();
    bool ShowInfo();
    // Whether the command (base to base + 2) is enabled.
    bool UpdateMenu(UINT nCommand) const;

    // ---- runs --------------------------------------------------------------------
    void SendDegasProgram(int nPort);
    void FinishPortSample(int nPort);
    void ResetPort(int nPort, bool bFull);
    // The heating steps sent with DEG: at most five of the count, each from
    // the step getter.
    template <class Getter>
    static std::vector<STornellStep> TakeSteps(int nCount, Getter getStep)
    {
        std::vector<STornellStep> steps;
        for (int i = 0; i < nCount && i < CTornellCom::kMaxSteps; ++i)
            steps.push_back(getStep(i));
        return steps;
    }
    static std::vector<STornellStep> DegasSteps(const CDegasCond& conditions);

    // ---- the station's callbacks ---------------------------------------------------
    bool OnIdentify(const CStr& second, const CStr& first, const CStr& serial) override;
    void OnLost() override;
    void OnReadings(int nPort, std::uint16_t nTemperature, std::uint16_t nSetPoint, bool bValveOpen) override;
    void OnIdle(int nPort) override;
    void OnRamp(int nPort, std::uint16_t nStep) override;
    void OnSoak(int nPort, std::uint16_t nStep, std::uint16_t nSoakValue) override;
    void OnComplete(int nPort) override;
    void OnNoMessage(int nPort) override;
    void OnStepMessage(int nPort, std::uint16_t nStep, std::uint16_t nMinutes) override;
    void OnMessageF(int nPort, std::uint16_t nMinutes) override;
    void OnMessageT(int nPort, std::uint16_t nMinutes, std::uint16_t nTemperature1,
                    std::uint16_t nTemperature2) override;
    void OnMessageE(int nPort, std::uint16_t nMinutes) override;
    void OnMessageK(int nPort, std::uint16_t nMinutes) override;
    void OnMessageC(int nPort, std::uint16_t nMinutes) override;
    void OnPortDone(int nPort) override;

private:
    // Whether a message differs from the stored one; stores it.
    bool NewMessage(int nPort, int nKind, WORD nMinutes, WORD nStep = 0);
    void LogMessage(int nPort, WORD nMinutes, const CStr& text);
    void Acknowledge(int nPort);
    void ShowStatusText(int nPort);
    void OnFirstIdentify();
    void SaveSamples();

    int m_nIdentResult = IDENT_UNKNOWN;
    CStr m_FirstIdentity;
    CStr m_SecondIdentity;
    CFileSpec m_UnitFile;
    std::unique_ptr<CTornellCom> m_pChannel;
    CTornellChain* m_pChain;
    ITornellStatusWindow* m_pStatusWindow = nullptr;
    std::unique_ptr<CTornellSampleArray> m_pSamples;
    std::array<TornellPortState, kPortCount> m_Ports;
    std::array<int, kPortCount> m_StartStates{};
    std::array<WORD, kPortCount> m_Retries{};
    UINT m_nCommandBase;
    int m_nStationNumber;
    int m_nAddress;
    CStr m_Serial;
    bool m_bIdentifiedBefore = false;
    bool m_bLost = false;
};
