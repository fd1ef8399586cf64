#pragma once
// Where the program lives. The program's folder is the folder of the
// executable, unless the environment variable HALDEN_HOME names another one
// (every test runs in a temporary folder through it).
#include <string>

namespace platform {

// The program's folder, absolute, without a trailing separator.
std::u16string GetProgramFolder();

// The program file's full path: the program's folder joined with the
// executable's file name ("halden" when it cannot be found out).
std::u16string GetProgramFilePath();

} // namespace platform
