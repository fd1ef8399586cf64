#pragma once
// The command set of a serial prep station (six ports 0-5, a valve each,
// ramp-and-soak heating) on its channel of the link: identification, the
// status poll and its decoding, and the commands that start, cancel, skip
// and acknowledge runs, set temperatures and move valves.
//
// Commands with a reply (GSN, QRY, STT) are requests with a 10 s time-out;
// the others carry a pause of 10 ms (EXE, in the identification: 3 s):
//   DEG p n s*   run a program: port digit, step-count digit (0-5), then
//                per step "%d %d %d " (soak temperature, ramp rate, soak time)
//   CAN p, SKP p, CLR p     cancel, skip a step, clear the port's message
//   VAL p O, VAL p C        open or close the port's valve
//   TMP p t      temperature 0-999 without leading zeros (the last three
//                digits of a larger value)
// Each decoded status record goes to the notify target, port by port:
// readings, run state, message, end of record.
#include <string>
#include <vector>

#include "degas/prep/SimpleCom.h"
#include "degas/prep/TornellReplies.h"

// The station object's side of the protocol; every operation does nothing
// unless overridden. Ports are 0-5.
class CTornellSnk {
public:
    virtual ~CTornellSnk();
    // The identity texts and serial (fit for display); false refuses the
    // station.
    virtual bool OnIdentify(const CStr& second, const CStr& first, const CStr& serial);
    virtual void OnLost() {}
    virtual void OnReadings(int /*port*/, std::uint16_t /*temperature*/, std::uint16_t /*setPoint*/,
                            bool /*valveOpen*/) {}
    virtual void OnIdle(int /*port*/) {}
    virtual void OnRamp(int /*port*/, std::uint16_t /*step*/) {}
    virtual void OnSoak(int /*port*/, std::uint16_t /*step*/, std::uint16_t /*soakValue*/) {}
    virtual void OnComplete(int /*port*/) {}
    virtual void OnNoMessage(int /*port*/) {}
    virtual void OnStepMessage(int /*port*/, std::uint16_t /*step*/, std::uint16_t /*minutes*/) {}
    virtual void OnMessageF(int /*port*/, std::uint16_t /*minutes*/) {}
    virtual void OnMessageT(int /*port*/, std::uint16_t /*minutes*/, std::uint16_t /*temperature1*/,
                            std::uint16_t /*temperature2*/) {}
    virtual void OnMessageE(int /*port*/, std::uint16_t /*minutes*/) {}
    virtual void OnMessageK(int /*port*/, std::uint16_t /*minutes*/) {}
    virtual void OnMessageC(int /*port*/, std::uint16_t /*minutes*/) {}
    virtual void OnPortDone(int /*port*/) {}
};

// One heating step of a DEG command.
struct STornellStep {
    int nSoakTemperature = 0;
    int nRampRate = 0;
    int nSoakTime = 0;
};

class CTornellCom : public CSimpleComChannel {
public:
    static constexpr int kPortCount = 6;
    static constexpr int kMaxSteps = 5;
    static constexpr DWORD kCommandPause = 10;

    CTornellCom(CSimpleCom* pOwner, int nAddress) : CSimpleComChannel(pOwner, nAddress) {}

    void SetNotify(CTornellSnk* pSnk) { m_pSnk = pSnk; }
    void ClearNotify() { m_pSnk = nullptr; }
    bool IsReady() const { return GetIdentStep() == IDENT_READY; }

    // The commands; false (and nothing queued) for a port outside 0-5, more
    // than five steps, or a full ring.
    bool RequestStatus();
    bool SendDegasProgram(int nPort, const std::vector<STornellStep>& steps);
    bool Cancel(int nPort);
    bool Skip(int nPort);
    bool ClearMessage(int nPort);
    bool OpenValve(int nPort);
    bool CloseValve(int nPort);
    bool SetTemperature(int nPort, unsigned nTemperature);

    // The command texts, without framing.
    static std::string DegasProgramText(int nPort, const std::vector<STornellStep>& steps);
    static std::string TemperatureText(int nPort, unsigned nTemperature);

    // Hands a decoded status to a notify target in the dispatch order.
    static void Dispatch(const TornellStatusReply& reply, CTornellSnk& snk);

    // The channel's operations: in step 5 the idle poll asks for the status.
    void Poll() override;
    bool OnIdentified(const CStr& second, const CStr& first, const CStr& serial) override;
    // The status parser: a reply that breaks the grammar makes no call.
    void OnData(const std::string& payload) override;
    void OnLost() override;

private:
    bool PortCommand(const char* pCommand, int nPort, const char* pSuffix = "");

    CTornellSnk* m_pSnk = nullptr;
};
