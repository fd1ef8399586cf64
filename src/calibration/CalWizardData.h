#pragma once
// What the port-volume, servo-valve, pressure-zero and transducer-match
// calibrations keep and send, without a window: their stored records, their
// one-operation scripts and, for the port volumes, the recorded rows with
// their per-port statistics.
//
// Stored records (after the version byte, version 1, little-endian):
//   port volumes     int32 phase                                    4 bytes
//   servo valve      int16 phase                                    2 bytes
//   pressure zero    int16 phase, six int16 flags (transducers 0-5) 14 bytes
//   transducer match int32 phase, four int16 flags (transducers 1-4) 12 bytes
//
// Scripts (buffer of 2048 bytes):
//   port volumes      set count 1 (32760), set 0 with one value (32761),
//                     opcode 12 with the constant 3 and the nitrogen valve
//   servo valve       opcode 11 with the time and the nitrogen valve
//   pressure zero     opcode 8, flag bytes in the order 0, 5, 4, 1, 2, 3
//   transducer match  opcode 10, flag bytes 0, 0, 4, 1, 2, 3 and the valve
//
// Plain C++; user-interface thread only.
#include <array>
#include <cstdint>
#include <iosfwd>

#include "numerics/Stats1D.h"
#include "platform/Types.h"

class CScrScriptHalden;

// ---- port volumes ------------------------------------------------------------------------------

struct SCalPortVolumesValues {
    static constexpr BYTE kVersion = 1;
    static constexpr DWORD kRecordSize = 4;
    static constexpr int kPorts = 3;
    static constexpr int kRepeats = 3;
    static constexpr std::int16_t kScriptConstant = 3;
    static constexpr DWORD kScriptLength = 56;
    enum EPhase : std::int32_t { PHASE_IDLE = 0, PHASE_INSTRUCTIONS = 1, PHASE_RUNNING = 2, PHASE_RESULTS = 3 };

    std::int32_t nPhase = PHASE_IDLE;
    BYTE bDataRequested = 0;
    // Value of port p in repeat k.
    std::array<std::array<double, kRepeats>, kPorts> volumes{};
    std::array<Stats1D, kPorts> stats{};
    // Complete rounds of three rows in the last reply.
    int nRounds = 0;
    // The newest row's value of each port in the last reply.
    std::array<double, kPorts> newest{};

    void SetDefaults() { nPhase = PHASE_IDLE; }
    bool ReadRecord(std::istream& is, BYTE nVersion);
    bool WriteRecord(std::ostream& os) const;

    // A new measurement: no values, no statistics.
    void ClearMeasurement();
    // A recorded-data reply (12-byte head, rows of [uint32 ms][n floats]);
    // the statistics restart from its rows, at most nine, in port order.
    // False for a reply without rows or too short for them (then the
    // statistics are as before).
    bool TakeDataReply(const BYTE* pBlock, DWORD nLength);
    // The value that goes out for port p: its mean, 0 without values.
    double Mean(int p) const;
    double Deviation(int p) const;
    // Every port got at least one value from this measurement.
    bool AllPortsMeasured() const;
};

void BuildCalPortVolumesScript(CScrScriptHalden& script, BYTE nInletValve);

// ---- servo valve -------------------------------------------------------------------------------

struct SCalServoValues {
    static constexpr BYTE kVersion = 1;
    static constexpr DWORD kRecordSize = 2;
    static constexpr DWORD kScriptLength = 24;

    std::int32_t nPhase = 0;

    void SetDefaults() { nPhase = 0; }
    bool ReadRecord(std::istream& is, BYTE nVersion);
    bool WriteRecord(std::ostream& os) const;
};

void BuildCalServoScript(CScrScriptHalden& script, std::int32_t nTime, BYTE nInletValve);

// ---- pressure zero -----------------------------------------------------------------------------

struct SCalPressZeroValues {
    static constexpr BYTE kVersion = 1;
    static constexpr DWORD kRecordSize = 14;
    static constexpr int kTransducers = 6;
    static constexpr DWORD kScriptLength = 24;

    std::int32_t nPhase = 0;
    // Transducer i is to be zeroed; 5 is the 10 mmHg transducer.
    std::array<WORD, kTransducers> flags{1, 1, 1, 1, 1, 1};

    // Phase 0, every flag 1 but the sixth, which follows the transducer.
    void SetDefaults(bool bHas10mmHg);
    bool ReadRecord(std::istream& is, BYTE nVersion);
    bool WriteRecord(std::ostream& os) const;
    // Transducer i takes part (the sixth only on a unit that has it).
    bool Counts(int i, bool bHas10mmHg) const;
    bool AnyCounted(bool bHas10mmHg) const;
};

void BuildCalPressZeroScript(CScrScriptHalden& script, const SCalPressZeroValues& values, bool bHas10mmHg,
                             std::int32_t nTime);

// ---- transducer match --------------------------------------------------------------------------

struct SCalMatchValues {
    static constexpr BYTE kVersion = 1;
    static constexpr DWORD kRecordSize = 12;
    static constexpr DWORD kScriptLength = 32;

    std::int32_t nPhase = 0;
    // Transducers 1 to 4 take part.
    std::array<WORD, 4> flags{1, 1, 1, 1};

    void SetDefaults() { *this = SCalMatchValues(); }
    bool ReadRecord(std::istream& is, BYTE nVersion);
    bool WriteRecord(std::ostream& os) const;
    bool AnySet() const;
};

void BuildCalMatchScript(CScrScriptHalden& script, const SCalMatchValues& values, std::int32_t nTime,
                         BYTE nInletValve);
