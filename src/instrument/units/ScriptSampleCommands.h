#pragma once
// The unit commands of the script samples and their reports: each hands
// over to the command the program installs (the service tests' editors,
// SetScriptSampleCommands) and counts its call; the script samples' file
// names and the copy of a test file as a new script sample.
#include <cstdint>

#include "core/FileSpec.h"
#include "core/Str.h"

// The unit commands B+6, B+8 / B+19, B+9 and B+10 for an instrument kind
// (0 analyzer, 1 degas unit).
void EditScriptSamples(int nKind);
void ShowScriptReports(int nKind, int nFlag);
void PrintScriptSampleReports(int nKind);
void ReportScriptSampleSet(int nKind);
// The script-sample commands the program installs (the service tests'
// editors); a command without an installed one only counts its call.
struct SScriptSampleCommands {
    void (*pfnEdit)(int nKind) = nullptr;
    void (*pfnReports)(int nKind, bool bOpenSaved) = nullptr;
    void (*pfnInformation)(int nKind) = nullptr;
    void (*pfnList)(int nKind) = nullptr;
};
void SetScriptSampleCommands(const SScriptSampleCommands& commands);
// How often each of the four was called (tests).
struct SScriptCommandCalls {
    int nEdit = 0;
    int nShow = 0;
    int nShowSaved = 0;
    int nPrint = 0;
    int nReportSet = 0;
};
SScriptCommandCalls& GetScriptCommandCalls();

// The next free name of a script sample of the unit in the folder (the
// script samples' generated names): the folder, the first four characters
// of the unit name, the counter in five digits, ".SVT"; the counter then
// stands after the name given. Empty, with the user told, when every
// number is taken; no file is deleted.
CFileSpec MakeSampleFileName(const CFileSpec& folder, std::uint16_t& nCounter, const CStr& strUnitName);
// Opens the test file as a script sample of the kind and saves it under the
// new name; false when it could not be read or written.
bool SaveScriptSampleAs(int nKind, const CFileSpec& testFile, const CFileSpec& newFile);
