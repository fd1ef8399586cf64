#pragma once
// The four settings of the collected-data calculations, read from the
// program's settings file once per run and then kept:
//   "Testing" "DisableFSFactor"        nonzero: both defaults below are 0
//   "Testing" "OverrideFSFactor"       nonzero: the defaults replace the
//                                      factors stored with the data
//   "private" "FSFactor"               default free-space factor ("0.003")
//   "private" "NonidealityCorrection"  default non-ideality correction ("0.0")
// A text that is no number reads as 0.
#include "core/FileSpec.h"

namespace NCollectedDataSettings {

struct SValues {
    int nDisableFactor = 0;
    int nOverrideFactor = 0;
    double dFreeSpaceFactor = 0.003;
    double dNonIdealityCorrection = 0.0;
};

// The settings as read at the first call.
const SValues& Get();
// 0 when "DisableFSFactor" is set, else "FSFactor".
double DefaultFreeSpaceFactor();
// 0 when "DisableFSFactor" is set, else "NonidealityCorrection".
double DefaultNonIdealityCorrection();
bool OverridesStoredFactors();

// Tests: forget what was read; the next read takes the given file (an empty
// specification: the program's private settings file).
void ResetForTests(const CFileSpec& settingsFile = CFileSpec());

} // namespace NCollectedDataSettings
