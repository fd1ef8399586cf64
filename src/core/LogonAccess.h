#pragma once
// The access flag of the user logged on in the secured mode, as the logon
// stored it from the administration utility's answer: 0 is a restricted user
// (no file commands, no report output to files), nonzero a full one.
//
// No code of the program installs a source: the program never turns the
// secured mode (option key 9) on, and its logon command stores no access
// flag, so nobody is restricted: the flag reads 1. (Nobody is logged on
// either: the logged-on user's name stays empty, core/SystemLog.h.) Tests
// install a source to see what a restricted user's report destinations
// and exports do.
#include "platform/Types.h"

using LogonAccessFlagSource = WORD (*)();

// The flag of the logged-on user; 1 without an installed source.
WORD GetLogonAccessFlag();
// Installs the source; null restores the unrestricted default.
void SetLogonAccessFlagSource(LogonAccessFlagSource pSource);
