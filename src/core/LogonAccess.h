#pragma once
// The access flag of the user logged on in the secured mode, as the logon
// stored it from the administration utility's answer: 0 is a restricted user
// (no file commands, no report output to files), nonzero a full one.
//
// The secured mode's logon installs the source of the flag. Until it does,
// nobody is restricted: the flag reads 1. (Nobody can be logged on either:
// the logged-on user's name stays empty, core/SystemLog.h.)
#include "platform/Types.h"

using LogonAccessFlagSource = WORD (*)();

// The flag of the logged-on user; 1 without an installed source.
WORD GetLogonAccessFlag();
// Installs the source; null restores the unrestricted default.
void SetLogonAccessFlagSource(LogonAccessFlagSource pSource);
