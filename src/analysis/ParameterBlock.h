#pragma once
// The analysis-parameter block: everything the analyzer needs to run one
// port by itself, built from the sample's analysis conditions, adsorptive,
// sample information and tube, the unit's gas inlets and three settings, and
// sent as device request 16 (8376 bytes, little-endian; floats are IEEE
// singles, doubles of the sample are narrowed).
//
//   0    u16 port                         2    u16 inlet of the adsorptive
//   4    sample mass, g                   8    manifold pressure, mmHg
//   12   evacuation rate                  16   unrestricted-evacuation pressure
//   20   vacuum set point                 24   evacuation time
//   28   fast evacuation (flag byte)      29   timed step (flag byte)
//   30   u16 timed-step duration          32   helium inlet (7)
//   33   free space measured (flag)       34   evacuation flag (flag)
//   35   outgas test (flag)               36   u16 5
//   38   u16 outgas duration (truncated)  40   free-space factor
//   44   ambient free space, cm³          48   analysis free space, cm³
//   52   free-space evacuation time       56   i32 "PurgeInterval" (24)
//   60   i32 "PurgeTime" (30)             64   Po source code (selections
//        0, 2, 4, 5, 6, 7 give 1, 2, 3, 0, 4, 5; others leave 0)
//   65   inlet of the Po gas              66   u16 Po interval (truncated)
//   68   Po, mmHg (1000 in absolute mode) 72   analysis temperature, K
//   76   Po table pressures, 10 floats    116  Po table temperatures
//   156  i32 Po table rows (at most 10)   160  Psat-gas manifold pressure
//   164  u16 equilibration rows (<= 10)   166  u16 high-pressure delay
//   168  10 u16 intervals                 188  10 floats pressures
//   228  backfill inlet                   229  backfill (flag)
//   230  termination backfill (flag)     231  Quorlen step (flag)
//   232  targets from the pressure table (flag)
//   236  target section, pressure-table form:
//          236 u16 target count n (<= 1000), 238 u16 adsorption length,
//          240 n floats (relative, or absolute / 1000), 8240 the pressure
//          options (i32 word, float, i32 word, 3 floats, i32 word, 3 floats)
//        or dose form:
//          236 i32 rising entries, 240 i32 entries m (<= 10), 244 10 i32
//          by-increment flags, 284 10 floats doses, 324 10 floats relative
//          pressures, 364 i32 word, 368 3 floats of the dosing options
//   8280 manifold pressure                8284 non-ideality factor
//   8288 adsorptive Psat table temperatures, 10 floats
//   8328 its saturation pressures, 10 floats
//   8368 i32 its rows (at most 10)        8372 i32 krypton dosing (1/0)
//
// Every block starts from zeros, so no byte of one port's block reaches the
// analyzer with another port's settings. Tables longer than their ten places
// send their first ten rows and a count of 10.
//
// Plain C++: no window code.
#include <cstdint>

#include "platform/Types.h"

class PoAndTDC;

class CGasAdsSample;
class CInstConfigHalden;

namespace NParameterBlock {

constexpr DWORD kSize = 8376;
constexpr int kTablePlaces = 10;
constexpr int kMaxTargets = 1000;

// Offsets the run and its tests name.
enum : DWORD {
    OFS_PORT = 0,
    OFS_FREE_SPACE_FACTOR = 40,
    OFS_AMBIENT_FREE_SPACE = 44,
    OFS_ANALYSIS_FREE_SPACE = 48,
    OFS_PURGE_INTERVAL = 56,
    OFS_PURGE_TIME = 60,
    OFS_PO_SOURCE = 64,
    OFS_PO = 68,
    OFS_PO_TABLE_ROWS = 156,
    OFS_FROM_TABLE = 232,
    OFS_TARGET_COUNT = 236,
    OFS_ADSORPTION_LENGTH = 238,
    OFS_TARGETS = 240,
    OFS_TARGETS_END = 4240,
    OFS_PRESSURE_OPTIONS = 8240,
    OFS_DOSE_RISING = 236,
    OFS_DOSE_COUNT = 240,
    OFS_DOSE_END = 380,
    OFS_MANIFOLD = 8280,
};

// The settings a block takes besides the sample.
struct SSettings {
    std::int32_t nPurgeTime = 30;
    std::int32_t nPurgeInterval = 24;
    double dFreeSpaceFactor = 0.003;
};

// The targets of the pressure table the run leaves out (count 0: none).
struct SLeftOut {
    int nFirst = 0;
    int nCount = 0;
};

// "PurgeTime" and "PurgeInterval" of the private settings, read now, and the
// free-space factor in force for this program run.
SSettings ReadSettings();

// The analysis temperature the free-space computation takes: the bath
// temperature, or with the temperature taken from the Po table the
// temperature of its middle row (0 for an empty table).
double FreeSpaceTemperature(const PoAndTDC& poT);

// The source code of byte 64 for a Po selection; -1 leaves the byte 0.
int PoSourceCode(WORD nPoSelection);

// Clears the block and, when there is a sample, fills it for the port and
// sets the absolute-pressure flag of the sample's collected pressure table.
// Answers whether a sample was there.
bool Build(int nPort, CGasAdsSample* pSample, const CInstConfigHalden& config, const SLeftOut& leftOut,
           const SSettings& settings, BYTE* pBlock);

} // namespace NParameterBlock
