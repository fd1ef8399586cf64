#pragma once
// The degas unit's step simulator: what the records of a compiled degas
// script (and of a manual command) do to a demonstration unit.
//
//   6   open list, then close list (up to 9 words each, ending at 255):
//       valve 8, 7, 6 the manual status's own words, 0..5 the port's valve;
//       other numbers are ignored; the pulse list is not simulated
//   7   servo controlling := the flag; servo target and transducer := target
//   9   the port's heater := the flag; when on, its target and current
//       temperature := target and its ramp := ramp (port outside 0..5:
//       ignored)
//   14  calibration: OffsetDate := -1, PressureOffset := nominal
//   15  calibration: both servo dates := now, nominal settings and readings
// Every other opcode does nothing. Fields past the end of a short record
// read as zero.
#include <cstdint>

#include "degas/unit/ScrScriptDGX.h"
#include "degas/unit/SimulateDGX.h"
#include "sim/ScrCommTransportSim.h"

class CScrSimDGX : public CScrDGXTypes, public CScrStepSim, public CSimulateDGXManual::CExecutor {
public:
    CScrSimDGX() = default;
    void SetUnit(CSimulateDGXManual* pManual, CSimulateDGXOperation* pOperation)
    {
        m_pManual = pManual;
        m_pOperation = pOperation;
    }

    // The script runner's records.
    void Execute(CScrCommTransportSim& channel, std::int32_t nOpcode, DWORD nLength, const BYTE* pPayload) override;
    // The manual channel's records.
    void ExecuteRecord(std::int32_t nOpcode, DWORD nLength, const BYTE* pPayload) override;

protected:
    virtual void Dispatch(std::int32_t nOpcode, DWORD nLength, const BYTE* pPayload);
    virtual void SetValves(DWORD nLength, const BYTE* pPayload);
    virtual void SetServo(DWORD nLength, const BYTE* pPayload);
    virtual void SetHeater(DWORD nLength, const BYTE* pPayload);
    virtual void CalibrateZero();
    virtual void CalibrateServo();

private:
    CSimulateDGXManual* m_pManual = nullptr;
    CSimulateDGXOperation* m_pOperation = nullptr;
};
