#pragma once
// The unit's side of a demonstration degas unit's operation and manual
// channels: a plausible unit that answers every request, keeps a manual
// status and a calibration record, and walks each port through a list of
// stages, one stage per tick of 2 s (divided by the link's time scale).
//
// Operation channel (26), by request:
//   0   reply 100 with 8 zero bytes
//   1   the record's Mode := the requested mode; reply 101 with the record
//   2   the sent record is not kept; reply 102
//   3   reply 103
//   4   ScaleDate := now, PressureScale := nominal; reply 104 with 1
//   5   both gauge-point dates := the sent date, both pressures := the sent
//       pressure, both readings := pressure - 0.0001; reply 104 with 1
//   6   reply 104 with 1        7  reply 105 with 0.001
//   8   reply 106 with 800.0    9  reply 107 with the status
//   10  the degas stages appended to each listed port (below)
//   11  each listed port: 0; 7; 10 (rate, unrestricted pressure);
//       11 (vacuum level); 1
//   12  each listed port: 0; 7; 20; 1
//   13  stage 19 put in front of the port's stages
//   14  the port's stages := 2    15  the port's stages cleared
//   16  the port's current stage removed when it has at least two
// A port number outside 0..5 is ignored.
//
// Degas stages of one port entry: 7; 20 with backfill, else 9; 10 (rate,
// unrestricted pressure); 11 (vacuum level); 12 (evacuation time x 60);
// per heating step k of n: 13 (k, n, ramp, soak) and 14 (k, n, soak); 15;
// with backfill 16 when its type word is set, then 17; 1.
//
// Tick, per port: the four values cleared; no stage: state 0; else the
// front stage shows and leaves unless its code is 1, 2, 3 or 16. A stage 19
// that leaves is followed by a new 19 whose first value counts up by 1 and
// whose second wanders by (r - 16383) x 2 / 32767, r from the seeded random
// source (0..32767).
//
// The port's heater in the manual status follows the degas program that the
// stages show, so that the unit reports one temperature in both statuses:
// heating step k (13) turns it on with the step's soak temperature as
// target and the step's ramp; soaking (14) holds it there, the current
// temperature at the soak temperature; cooling (15) and a cancelled port
// (2) turn it off, the current temperature left where it was. Until a port
// runs a degas its heater keeps the manual status's start (on at 280 °C).
//
// Single-threaded (user-interface thread).
#include <array>
#include <cstdint>
#include <deque>
#include <random>

#include "core/TimeOneShot.h"
#include "degas/unit/CalDataKex.h"
#include "degas/unit/ComDGXMan.h"
#include "degas/unit/ComDGXOp.h"
#include "degas/unit/DegasRecordsKex.h"

// The 72-byte calibration block as the demonstration unit keeps it.
struct SimStageEntry {
    std::int32_t code = 0;
    std::array<float, 4> values{};
};

class CSimulateDGXManual : public CComDGXManDemoBase {
public:
    // Executes the records of a manual script (the demonstration layer).
    class CExecutor {
    public:
        virtual ~CExecutor() = default;
        virtual void ExecuteRecord(std::int32_t nOpcode, DWORD nLength, const BYTE* pPayload) = 0;
    };

    CSimulateDGXManual(CCommDataLink* pLink, CExecutor* pExecutor);

    ManualStatusKex& GetStatus() { return m_Status; }
    // Walks records [int32 opcode][int32 length][payload] (the next at 8 +
    // length); a record running past the end ends the walk.
    static void WalkRecords(DWORD nLength, const BYTE* pBytes, CExecutor& executor);

protected:
    void OnStatusRequest() override;
    void OnScript(DWORD nLength, const BYTE* pBytes) override;

private:
    ManualStatusKex m_Status;
    CExecutor* m_pExecutor;
};

class CSimulateDGXOperation : public CComDGXOpDemoBase, public CTimeOneShotEvH {
public:
    static constexpr DWORD kTickPeriod = 2000;
    enum : std::int32_t {
        kIdle = 0,
        kFinished = 1,
        kCancelled = 2,
        kStopped = 3,
        kHeating = 13,
        kSoaking = 14,
        kCooling = 15,
        kHeld = 16,
        kChecking = 19
    };

    explicit CSimulateDGXOperation(CCommDataLink* pLink);
    ~CSimulateDGXOperation() override;

    // The manual status whose port heaters follow the degas stages (none:
    // the stages move no heater).
    void SetManualStatus(ManualStatusKex* pManual) { m_pManual = pManual; }

    // The random source of the checking stage.
    void Seed(std::uint32_t nSeed) { m_Random.seed(nSeed); }
    void OnTimeOut() override { OnTick(); }
    void OnTick();

    SCalBlockKex& GetCalibration() { return m_Calibration; }
    const OperationStatusKex& GetStatus() const { return m_Status; }
    const std::deque<SimStageEntry>& GetStages(int nPort) const { return m_Stages[nPort]; }
    // The current time as the unit stores it (seconds since 1970, UTC).
    static std::int32_t Now();

protected:
    void OnOpenRequest() override;
    void OnReadCalibrationRequest(std::int32_t nMode) override;
    void OnWriteCalibrationRequest(const BYTE* p72) override;
    void OnEndInitialisationRequest() override;
    void OnSetPressureScaleRequest(float pressure, std::int32_t nDate) override;
    void OnSetVacuumLevelRequest(float pressure, std::int32_t nDate) override;
    void OnRequest6(const BYTE* p8) override;
    void OnReadVacuumGaugeRequest() override;
    void OnReadTransducerRequest() override;
    void OnStatusRequest() override;
    void OnStartDegasRequest(const BYTE* p704) override;
    void OnEvacuateRequest(const BYTE* p48) override;
    void OnBackfillRequest(const BYTE* p32) override;
    void OnCheckPortRequest(std::int32_t nPort) override;
    void OnCancelPortRequest(std::int32_t nPort) override;
    void OnReleasePortRequest(std::int32_t nPort) override;
    void OnSkipStageRequest(std::int32_t nPort) override;

private:
    void ReplyInt(BYTE nCode, std::int32_t nValue);
    void ReplyFloat(BYTE nCode, float value);
    void Append(int nPort, std::int32_t nCode, float v0 = 0, float v1 = 0, float v2 = 0, float v3 = 0);
    // The port's heater as the stage now shown has it.
    void FollowHeater(int nPort, const SimStageEntry& stage);

    BYTE m_OpenReply[8] = {};
    SCalBlockKex m_Calibration;
    OperationStatusKex m_Status;
    std::array<std::deque<SimStageEntry>, kDegasPortsKex> m_Stages;
    std::mt19937 m_Random;
    CTimeOneShot m_Timer;
    ManualStatusKex* m_pManual = nullptr;
};
