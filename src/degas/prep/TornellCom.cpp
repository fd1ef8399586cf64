/*
 * Translates between typed port calls and the station's text protocol. Outgoing commands are a
 * three-letter word, a port digit and any arguments, and are sent only after the port number has
 * been checked. Poll asks for the status; a payload reaching OnData is parsed as a whole and
 * Dispatch spreads it over the sink's callbacks, port by port. The sink may be null, in which case
 * incoming events are dropped.
 */
#include "degas/prep/TornellCom.h"

#include <cstdio>

namespace {

bool IsComPort(int nPort)
{
    return nPort >= 0 && nPort < CTornellCom::kPortCount;
}

// Yields one character, so it holds only for ports 0 to 9; the sending methods check the range
// before the text is built.
char PortDigit(int nPort)
{
    return static_cast<char>('0' + nPort);
}

} // namespace

CTornellSnk::~CTornellSnk() = default;

// A sink that does not override this answers false, and OnIdentified passes that on.
bool CTornellSnk::OnIdentify(const CStr&, const CStr&, const CStr&)
{
    return false;
}

bool CTornellCom::RequestStatus()
{
    return Request("STT", kRequestTimeout);
}

// The step count is a single digit, which the limit in SendDegasProgram guarantees. Port 2 with
// steps 90/10/60 and 300/10/120 gives "DEG2290 10 60 300 10 120 ", including the trailing blank.
std::string CTornellCom::DegasProgramText(int nPort, const std::vector<STornellStep>& steps)
{
    std::string text = "DEG";
    text.push_back(PortDigit(nPort));
    text.push_back(static_cast<char>('0' + static_cast<int>(steps.size())));
    for (const STornellStep& step : steps) {
        // Three 32-bit numbers of at most 11 characters, three blanks and the terminator need 37
        // bytes, so nothing is cut.
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%d %d %d ", step.nSoakTemperature, step.nRampRate, step.nSoakTime);
        text += buffer;
    }
    return text;
}

bool CTornellCom::SendDegasProgram(int nPort, const std::vector<STornellStep>& steps)
{
    if (!IsComPort(nPort) || steps.size() > static_cast<std::size_t>(kMaxSteps))
        return false;
    return Send(DegasProgramText(nPort, steps), kCommandPause);
}

// The suffix follows the port digit directly: opening the valve of port 3 sends "VAL3O".
bool CTornellCom::PortCommand(const char* pCommand, int nPort, const char* pSuffix)
{
    if (!IsComPort(nPort))
        return false;
    std::string text = pCommand;
    text.push_back(PortDigit(nPort));
    text += pSuffix;
    return Send(text, kCommandPause);
}

bool CTornellCom::Cancel(int nPort)
{
    return PortCommand("CAN", nPort);
}

bool CTornellCom::Skip(int nPort)
{
    return PortCommand("SKP", nPort);
}

bool CTornellCom::ClearMessage(int nPort)
{
    return PortCommand("CLR", nPort);
}

bool CTornellCom::OpenValve(int nPort)
{
    return PortCommand("VAL", nPort, "O");
}

bool CTornellCom::CloseValve(int nPort)
{
    return PortCommand("VAL", nPort, "C");
}

// Writes the number without leading zeros: port 1 at 45 gives "TMP145", at 350 "TMP1350". Each
// test looks at the whole number, so the inner zero of 305 is kept.
std::string CTornellCom::TemperatureText(int nPort, unsigned nTemperature)
{
    std::string text = "TMP";
    text.push_back(PortDigit(nPort));
    if (nTemperature > 99)
        text.push_back(static_cast<char>('0' + nTemperature / 100 % 10));
    if (nTemperature > 9)
        text.push_back(static_cast<char>('0' + nTemperature / 10 % 10));
    text.push_back(static_cast<char>('0' + nTemperature % 10));
    return text;
}

bool CTornellCom::SetTemperature(int nPort, unsigned nTemperature)
{
    if (!IsComPort(nPort))
        return false;
    return Send(TemperatureText(nPort, nTemperature), kCommandPause);
}

void CTornellCom::Poll()
{
    if (IsReady())
        (void)RequestStatus();   // a full ring asks again at the next poll
}

// Without a sink the answer is false.
bool CTornellCom::OnIdentified(const CStr& second, const CStr& first, const CStr& serial)
{
    return m_pSnk != nullptr && m_pSnk->OnIdentify(second, first, serial);
}

void CTornellCom::OnLost()
{
    if (m_pSnk != nullptr)
        m_pSnk->OnLost();
}

// A payload that does not parse is dropped whole, so the sink never sees part of a status record.
void CTornellCom::OnData(const std::string& payload)
{
    if (m_pSnk == nullptr)
        return;
    TornellStatusReply reply;
    if (ParseTornellStatus(payload, reply))
        Dispatch(reply, *m_pSnk);
}

// For each port the order is fixed: readings, one run-state callback, one message callback, then
// OnPortDone. A sink can therefore rely on the new readings and run state when a message arrives,
// and treat OnPortDone as the end of that port's record.
void CTornellCom::Dispatch(const TornellStatusReply& reply, CTornellSnk& snk)
{
    for (int port = 0; port < kPortCount; ++port) {
        const TornellPortStatus& s = reply[static_cast<std::size_t>(port)];
        snk.OnReadings(port, s.wTemperature, s.wSetPoint, s.byValveOpen != 0);
        switch (s.nRunState) {
        case TornellPortStatus::RUN_IDLE:
            snk.OnIdle(port);
            break;
        case TornellPortStatus::RUN_RAMP:
            snk.OnRamp(port, s.wStep);
            break;
        case TornellPortStatus::RUN_SOAK:
            snk.OnSoak(port, s.wStep, s.wSoakValue);
            break;
        // Any run state other than idle, ramp or soak is reported as complete.
        default:
            snk.OnComplete(port);
            break;
        }
        switch (s.nMessage) {
        case TornellPortStatus::MSG_NONE:
            snk.OnNoMessage(port);
            break;
        case TornellPortStatus::MSG_S:
            snk.OnStepMessage(port, s.wMessageStep, s.wMessageMinutes);
            break;
        case TornellPortStatus::MSG_F:
            snk.OnMessageF(port, s.wMessageMinutes);
            break;
        case TornellPortStatus::MSG_T:
            snk.OnMessageT(port, s.wMessageMinutes, s.wMessageTemp1, s.wMessageTemp2);
            break;
        case TornellPortStatus::MSG_E:
            snk.OnMessageE(port, s.wMessageMinutes);
            break;
        case TornellPortStatus::MSG_C:
            snk.OnMessageC(port, s.wMessageMinutes);
            break;
        // Every message kind without a case of its own ends up here as K.
        default:
            snk.OnMessageK(port, s.wMessageMinutes);
            break;
        }
        snk.OnPortDone(port);
    }
}
