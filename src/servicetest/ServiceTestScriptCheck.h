#pragma once
// The check of a service test's step script before it goes to the
// instrument, shared by the file selection and the run: a script without
// steps (5020 with the file's path), one that does not fit the script
// builder (4715) and one that defines more than 128 record sets (4720) are
// not sent.
//
// Plain C++: no window code.
#include "core/Str.h"
#include "platform/Types.h"

class CScrSample;

enum class EScriptCheck { Ok, NoFile, NoSteps, TooLarge, TooManyRecordSets };

// Compiles the script into a builder of the capacity (the run's 1,024,000
// bytes unless a caller asks otherwise) and answers the first fault.
EScriptCheck CheckTestScript(CScrSample* pSample, DWORD nCapacity = 1024000);

// The message of a fault (empty for Ok and NoFile); 5020 names the file.
CStr ScriptCheckMessage(EScriptCheck eCheck, const CStr& strPath);

inline constexpr UINT IDS_SCRIPT_NO_STEPS = 5020;
inline constexpr UINT IDS_SCRIPT_TOO_LARGE = 4715;
inline constexpr UINT IDS_SCRIPT_TOO_MANY_SETS = 4720;
