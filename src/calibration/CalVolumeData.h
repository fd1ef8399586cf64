#pragma once
// What the volume calibration keeps and computes, without a window: the
// entered and measured values, the stored record of the wizard, the
// one-operation script of a measurement, the recorded rows of the analyzer
// and their averages.
//
// Stored record (after its version byte; version 2, 56 bytes), little-endian:
//   current manifold volume, current krypton volume, typed manifold volume,
//   typed krypton volume, reference volume, reference temperature  6 doubles
//   repeats                                                       uint16
//   (version 1 only: 2 bytes, skipped when read, never written)
//   averaged repeats, phase, action                               3 x uint16
//
// Measurement script (72 bytes): record set count 1 (32760), record set 0
// with 2 values (32761), opcode 13 with the repeats, the nitrogen inlet
// valve, the reference volume and the reference temperature.
//
// Recorded data reply: a 12-byte head [set][values n][full][record][rows]
// [2], then rows of [uint32 ms][n floats]; value 0 of a row is the
// measured manifold volume, value 1 the krypton volume of that repeat.
//
// Plain C++; user-interface thread only.
#include <array>
#include <cstdint>
#include <iosfwd>

#include "calibration/CalValues.h"

class CScrScriptHalden;

// The reference temperature sent with a measurement; a plain number from
// -10 to 50, default 0, two decimals.
HALDEN_FORMATTED_VALUE_CLASS(DRefTemp, double);
// The number of measurement repeats; 1 to 9, default 3.
HALDEN_FORMATTED_VALUE_CLASS(UCalRepeatCount, unsigned short);

struct SCalVolumeValues {
    static constexpr BYTE kVersion = 2;
    static constexpr DWORD kRecordSize = 56;      // after the version byte
    static constexpr int kSeriesRows = 9;
    static constexpr std::int32_t kSetCountRecord = 32760;
    static constexpr std::int32_t kSetSizeRecord = 32761;
    static constexpr std::int32_t kVolumeOpcode = 13;
    static constexpr DWORD kScriptLength = 72;

    enum EPhase : WORD { PHASE_IDLE = 0, PHASE_TYPE = 1, PHASE_CONDITIONS = 2, PHASE_RUNNING = 3, PHASE_RESULTS = 4 };
    enum EType : WORD { RESEND = 0, TYPED = 1, MEASURE = 2, AVERAGES = 3 };

    WORD nPhase = PHASE_IDLE;
    WORD nAction = RESEND;
    BYTE bDataRequested = 0;
    DSysVolume current;
    DKrVolume currentKr;
    DSysVolume typed;
    DKrVolume typedKr;
    DRefVolume reference;
    DRefTemp referenceTemp;
    UCalRepeatCount repeats;
    UCalRepeatCount averaged;
    std::array<double, kSeriesRows> series{};
    std::array<double, kSeriesRows> krSeries{};
    double last = 0.0, lastKr = 0.0;
    double mean = 0.0, meanKr = 0.0;
    double deviation = 0.0, deviationKr = 0.0;
    WORD nCompleted = 0;

    // Every value at its formatter's default, statistics and series 0.
    void SetDefaults();
    // The record after its version byte (1 or 2); false leaves the values
    // as they were.
    bool ReadRecord(std::istream& is, BYTE nVersion);
    bool WriteRecord(std::ostream& os) const;

    // Averages and deviations of the recorded series: all rows, or (on the
    // results page) the last `repeats` rows, of at most the first nine. The
    // krypton values only with the 10 mmHg transducer; without it they keep
    // their values.
    void ComputeAverages(bool bAll, bool bHas10mmHg);
    // A recorded-data reply; false (nothing changed) for a reply without
    // rows, one too short, or one of fewer than two values per row.
    bool TakeDataReply(const BYTE* pBlock, DWORD nLength, bool bHas10mmHg);
    // The repeat the progress text names: the one running, or the last.
    int ProgressRepeat() const;
};

// The measurement script into a buffer of 2048 bytes.
void BuildCalVolumeScript(CScrScriptHalden& script, WORD nRepeats, WORD nInletValve, float referenceVolume,
                          float referenceTemperature);
