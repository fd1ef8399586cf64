/*
 * Applies the records of a compiled degas script, or of a manual command, to a simulated unit by
 * writing its state directly. Both entry points lead to one dispatch, which picks a handler by
 * opcode: valves, servo and heater change the manual channel's status, the two calibrations change
 * the operation channel's record. SetUnit must have supplied the channel a handler needs,
 * otherwise that handler returns without effect. Results appear at once, with no ramp or waiting
 * time.
 */
#include "degas/unit/ScrSimDGX.h"

#include <cstring>

#include "instrument/WireBytes.h"

namespace {

// A word of a record, zero past its end.
std::int32_t WordAt(const BYTE* p, DWORD nLength, DWORD at)
{
    // The whole word must fit: in a 12-byte record the field at 12 gives 0, because 16 exceeds 12.
    return at + 4 <= nLength ? NWire::GetI32(p + at) : 0;
}

float FloatAt(const BYTE* p, DWORD nLength, DWORD at)
{
    return at + 4 <= nLength ? NWire::GetFloat(p + at) : 0.0f;
}

constexpr int kListWords = 9;

} // namespace

void CScrSimDGX::Execute(CScrCommTransportSim&, std::int32_t nOpcode, DWORD nLength, const BYTE* pPayload)
{
    Dispatch(nOpcode, nLength, pPayload);
}

void CScrSimDGX::ExecuteRecord(std::int32_t nOpcode, DWORD nLength, const BYTE* pPayload)
{
    Dispatch(nOpcode, nLength, pPayload);
}

void CScrSimDGX::Dispatch(std::int32_t nOpcode, DWORD nLength, const BYTE* pPayload)
{
    // With length 0 the field readers return zero before they touch the null pointer.
    if (pPayload == nullptr)
        nLength = 0;
    switch (nOpcode) {
    case kSetValves: SetValves(nLength, pPayload); break;
    case kSetServo: SetServo(nLength, pPayload); break;
    case kSetHeater: SetHeater(nLength, pPayload); break;
    case kCalibrateZero: CalibrateZero(); break;
    case kCalibrateServo: CalibrateServo(); break;
    default: break;
    }
}

void CScrSimDGX::SetValves(DWORD nLength, const BYTE* pPayload)
{
    if (m_pManual == nullptr)
        return;
    ManualStatusKex& s = m_pManual->GetStatus();
    for (int nList = 0; nList < 2; ++nList) {
        // The open list runs first, so a valve named in both lists ends closed.
        const std::int32_t nState = nList == 0 ? 1 : 0;
        for (int i = 0; i < kListWords; ++i) {
            // Lists lie 10 words apart although 9 are read: entry 2 of the close list is at 4 *
            // (10 + 2) = 48.
            const std::int32_t nValve = WordAt(pPayload, nLength, static_cast<DWORD>(4 * (kValveListEntries * nList + i)));
            if (nValve == kListEnd)
                break;
            if (nValve == 8)
                s.valve8 = nState;
            else if (nValve == 7)
                s.valve7 = nState;
            else if (nValve == 6)
                s.valve6 = nState;
            else if (IsDegasPortKex(nValve))
                s.ports[nValve].valve = nState;
        }
    }
}

void CScrSimDGX::SetServo(DWORD nLength, const BYTE* pPayload)
{
    if (m_pManual == nullptr)
        return;
    ManualStatusKex& s = m_pManual->GetStatus();
    const float target = FloatAt(pPayload, nLength, 0);
    s.servoControlling = WordAt(pPayload, nLength, 4);
    s.servoTarget = target;
    s.transducer = target;
}

void CScrSimDGX::SetHeater(DWORD nLength, const BYTE* pPayload)
{
    if (m_pManual == nullptr)
        return;
    const std::int32_t nPort = WordAt(pPayload, nLength, 12);
    if (!IsDegasPortKex(nPort))
        return;
    ManualStatusKex::SPort& port = m_pManual->GetStatus().ports[nPort];
    port.heater = WordAt(pPayload, nLength, 8);
    // Switching off leaves target, current temperature and ramp as they were.
    if (port.heater != 0) {
        port.target = FloatAt(pPayload, nLength, 0);
        port.current = port.target;
        port.ramp = FloatAt(pPayload, nLength, 4);
    }
}

void CScrSimDGX::CalibrateZero()
{
    if (m_pOperation == nullptr)
        return;
    SCalRecordKex& c = m_pOperation->GetCalibration().record;
    c.offsetDate = -1;
    c.pressureOffset = static_cast<float>(SCalRecordKex::kNominalOffset);
}

void CScrSimDGX::CalibrateServo()
{
    if (m_pOperation == nullptr)
        return;
    SCalRecordKex& c = m_pOperation->GetCalibration().record;
    // One clock reading serves both dates, so they are equal.
    c.servoLowDate = c.servoHighDate = CSimulateDGXOperation::Now();
    c.servoLowSetting = 982.0f;
    c.servoHighSetting = 4095.0f;
    c.servoLowReading = static_cast<float>(SCalRecordKex::kNominalOffset);
    c.servoHighReading = static_cast<float>(SCalRecordKex::kFullScaleCounts);
}
