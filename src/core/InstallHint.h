#pragma once
// The log line that tells, once a run, where a file the installation lays
// out (an adsorptive, a library file, the DFT models) was looked for and how
// to add it.
#include "core/Str.h"
#include "platform/Types.h"

// Posts the string (formatted with the folder) to the log only, the first
// time this string and folder come; later calls do nothing.
void LogMissingInstallFile(UINT nStringID, const CStr& strFolder);

namespace installhinttest {
// Forgets what was told, so that a test sees it told again.
void Forget();
} // namespace installhinttest
