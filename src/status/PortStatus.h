#pragma once
// The per-port part of the analyzer's status reply (reply 100: 320 bytes of
// instrument block, then these 196 bytes), decoded field by field from its
// little-endian bytes.
//
//   SPortStatusBlock (196 bytes)
//   offset  size  field
//   0       4     unit value, float (one for the whole unit)
//   4       52    port 0 (SPortStatus)
//   56      52    port 1
//   108     52    port 2
//   160     12    free-space availability: per port uint16 first, uint16 second
//   172     12    saturation-pressure availability: per port uint8 table flag,
//                 uint8 single-value flag, uint16 table entries
//   184     12    point availability: per port uint16 ready, uint16 measured
//
//   SPortStatus (52 bytes)
//   0  uint8 active        1  uint8 held          2  uint8 in progress
//   3  uint8 pressures ok  4  uint8 quantity ok   5  uint8 Po ok
//   6  uint16 message      8  4 x float message parameters
//   24 uint16 progress     26 uint16 progress total
//   28 float pressure      32 float second pressure
//   36 float quantity      40 float saturation pressure
//   44 uint16 time (s)     46 uint8 Quorlen prompt wanted
//   47 uint8 run code      48 uint32 run value
//
// Plain C++.
#include <array>
#include <cstdint>

#include "platform/Types.h"

struct SPortStatus {
    static constexpr DWORD kSize = 52;

    BYTE bActive = 0;
    BYTE bHeld = 0;
    BYTE bInProgress = 0;
    BYTE bPressuresValid = 0;
    BYTE bQuantityValid = 0;
    BYTE bSatPressureValid = 0;
    WORD nMessage = 0;
    std::array<float, 4> messageParams{};
    WORD nProgressCount = 0;
    WORD nProgressTotal = 0;
    float pressure = 0.0f;
    float secondPressure = 0.0f;
    float quantity = 0.0f;
    float satPressure = 0.0f;
    WORD nTime = 0;
    BYTE bQuorlen = 0;
    BYTE nRunCode = 0;
    DWORD nRunValue = 0;

    // pData holds at least kSize bytes.
    static SPortStatus Decode(const BYTE* pData);
    void Encode(BYTE* pData) const;
};

struct SPortStatusBlock {
    static constexpr DWORD kSize = 196;
    static constexpr DWORD kReplyOffset = 320;   // where it sits in the status reply
    static constexpr DWORD kReplySize = kReplyOffset + kSize;
    static constexpr int kPorts = 3;

    struct SSatAvailability {
        BYTE bTable = 0;
        BYTE bSingle = 0;
        WORD nTableCount = 0;
    };

    float unitValue = 0.0f;
    std::array<SPortStatus, kPorts> ports{};
    std::array<WORD, kPorts> freeSpaceFirst{};
    std::array<WORD, kPorts> freeSpaceSecond{};
    std::array<SSatAvailability, kPorts> satAvailable{};
    std::array<WORD, kPorts> pointsReady{};
    std::array<WORD, kPorts> pointsMeasured{};

    // pData holds at least kSize bytes.
    static SPortStatusBlock Decode(const BYTE* pData);
    void Encode(BYTE* pData) const;
};
