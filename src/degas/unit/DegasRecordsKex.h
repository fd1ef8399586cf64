#pragma once
// The wire records of a networked degas unit (all little-endian; reals are
// 32-bit floats; truth values are 32-bit words holding 0 or 1). Each record
// is written field by field into a zeroed buffer of its exact size and read
// back the same way; nothing depends on the compiler's struct layout.
//
// DegasStartBlockKex (704 bytes, operation request 10):
//   0 int32 n (0..6)   4 int32 0   8 int32[6] ports (entries from n on 0)
//   32 + 112k  DegasPortParamsKex of port entry k (entries from n on 0)
// DegasPortParamsKex (112 bytes):
//   0 f32 ramp rate  4 f32 evacuation rate  8 int32 target temperature
//   12 f32 unrestricted-evacuation pressure  16 f32 vacuum level
//   20 int32 evacuation time  24 int32 heating-step count  28 int32 hold
//   pressure  32 bool32 backfill  36 bool32 backfill type 1
//   40 f32[6] step ramp rates  64 int32[6] soak temperatures
//   88 int32[6] soak times; only the first min(5, step count) steps are
//   written, the sixth entries are always 0.
// EvacuateBlockKex (48 bytes, request 11):
//   0 int32 n  4 int32 0  8 int32[6] ports  32 f32 evacuation rate
//   36 f32 unrestricted-evacuation pressure  40 f32 vacuum level  44 int32 0
// BackfillBlockKex (32 bytes, request 12; the count stands at 4):
//   0 f32 target pressure  4 int32 n  8 int32[6] ports
// OperationStatusKex (152 bytes, reply 107):
//   0 + 24p f32[4] values of port p's state  16 + 24p int32 state code
//   20 + 24p 4 bytes not read  144 int32 unit state  148 4 bytes not read
// ManualStatusKex (192 bytes, manual reply 100):
//   0 valve 8  4 valve 7  8 valve 6  12 servo controlling  16 start request
//   20 stop request (bool32 each)  24 f32 transducer  28 f32 vacuum gauge
//   32 f32 servo target  36, 40, 44 bool32 unit flags 0-2
//   48 + 24p port record p: 0 valve p, 4 heater on, 8 port in the raised
//   request (bool32 each), 12 f32 current temperature, 16 f32 target,
//   20 f32 ramp rate
#include <array>
#include <cstdint>

#include "platform/Types.h"

constexpr int kDegasPortsKex = 6;

// Whether a port number names one of the unit's six ports.
constexpr bool IsDegasPortKex(int nPort) { return nPort >= 0 && nPort < kDegasPortsKex; }

struct DegasPortParamsKex {
    static constexpr DWORD kSize = 112;
    static constexpr int kStepEntries = 6;
    static constexpr int kStepsWritten = 5;

    float rampRate = 0;
    float evacRate = 0;
    std::int32_t tempTarget = 0;
    float unresEvac = 0;
    float vacLevel = 0;
    std::int32_t evacTime = 0;
    std::int32_t stepCount = 0;
    std::int32_t holdPressure = 0;
    bool backfill = false;
    bool backfillType1 = false;
    std::array<float, kStepEntries> stepRampRate{};
    std::array<std::int32_t, kStepEntries> stepSoakTemp{};
    std::array<std::int32_t, kStepEntries> stepSoakTime{};

    // Writes the 112 bytes (the step entries beyond min(5, count) as 0).
    void Write(BYTE* p) const;
    static DegasPortParamsKex Read(const BYTE* p);
};

struct DegasStartBlockKex {
    static constexpr DWORD kSize = 704;
    std::int32_t count = 0;
    std::array<std::int32_t, kDegasPortsKex> ports{};
    std::array<DegasPortParamsKex, kDegasPortsKex> params{};

    // Whether the count lies in 0 to 6 and each listed port in 0 to 5.
    bool IsValid() const;
    void Write(BYTE* p) const;
    static DegasStartBlockKex Read(const BYTE* p);
};

struct EvacuateBlockKex {
    static constexpr DWORD kSize = 48;
    std::int32_t count = 0;
    std::array<std::int32_t, kDegasPortsKex> ports{};
    float evacRate = 0;
    float unresEvac = 0;
    float vacLevel = 0;

    bool IsValid() const;
    void Write(BYTE* p) const;
    static EvacuateBlockKex Read(const BYTE* p);
};

struct BackfillBlockKex {
    static constexpr DWORD kSize = 32;
    float target = 0;
    std::int32_t count = 0;
    std::array<std::int32_t, kDegasPortsKex> ports{};

    bool IsValid() const;
    void Write(BYTE* p) const;
    static BackfillBlockKex Read(const BYTE* p);
};

struct OperationStatusKex {
    static constexpr DWORD kSize = 152;
    static constexpr DWORD kPortStride = 24;
    static constexpr DWORD kStateOffset = 16;
    static constexpr DWORD kUnitStateOffset = 144;
    struct SPort {
        std::array<float, 4> values{};
        std::int32_t state = 0;
    };
    std::array<SPort, kDegasPortsKex> ports{};
    std::int32_t unitState = 0;

    // Writes every field; the bytes not read stay 0.
    void Write(BYTE* p) const;
    static OperationStatusKex Read(const BYTE* p);
};

struct ManualStatusKex {
    static constexpr DWORD kSize = 192;
    static constexpr DWORD kPortBase = 48;
    static constexpr DWORD kPortStride = 24;
    struct SPort {
        std::int32_t valve = 0;
        std::int32_t heater = 0;
        std::int32_t request = 0;
        float current = 0;
        float target = 0;
        float ramp = 0;
    };
    // The words as they stand on the wire (truth value: not 0).
    std::int32_t valve8 = 0;
    std::int32_t valve7 = 0;
    std::int32_t valve6 = 0;
    std::int32_t servoControlling = 0;
    std::int32_t startRequest = 0;
    std::int32_t stopRequest = 0;
    float transducer = 0;
    float gauge = 0;
    float servoTarget = 0;
    std::array<std::int32_t, 3> flags{};
    std::array<SPort, kDegasPortsKex> ports{};

    void Write(BYTE* p) const;
    static ManualStatusKex Read(const BYTE* p);
};
