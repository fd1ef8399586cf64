#pragma once
// The installation folder: the folder of the executable, whatever
// HALDEN_HOME says. The program only reads it; a program folder of one's
// own (HALDEN_HOME, see ProgramFolder.h) is laid out from it at its first
// start, and everything the program writes goes there.
#include <string>

namespace platform {

// The executable's folder, absolute, without a trailing separator.
std::u16string GetInstallationFolder();

} // namespace platform
