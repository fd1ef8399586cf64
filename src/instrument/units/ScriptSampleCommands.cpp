/*
 * Forwards the script-sample commands to functions installed at run time, and names and copies
 * script samples. The four commands share one table, which SetScriptSampleCommands replaces as a
 * whole, so a pointer left null in the new table switches that command off. For a scheduled run,
 * MakeSampleFileName gives the target name and SaveScriptSampleAs then fills it.
 */
#include "instrument/units/ScriptSampleCommands.h"
#include "core/Seams.h"

#include <string>

#include "platform/AtomicFile.h"
#include "servicetest/ScrSample.h"

SScriptCommandCalls& GetScriptCommandCalls()
{
    static SScriptCommandCalls calls;
    return calls;
}

namespace {
SScriptSampleCommands& Commands()
{
    // A function-local static is built on first use, so the table is ready even when another
    // static object's set-up asks for it.
    static SScriptSampleCommands commands;
    return commands;
}
} // namespace

void SetScriptSampleCommands(const SScriptSampleCommands& commands)
{
    Commands() = commands;
}

void EditScriptSamples(int nKind)
{
    ++GetScriptCommandCalls().nEdit;
    if (Commands().pfnEdit)
        Commands().pfnEdit(nKind);
}

void ShowScriptReports(int nKind, int nFlag)
{
    if (nFlag == 0)
        ++GetScriptCommandCalls().nShow;
    else
        ++GetScriptCommandCalls().nShowSaved;
    if (Commands().pfnReports)
        Commands().pfnReports(nKind, nFlag != 0);
}

void PrintScriptSampleReports(int nKind)
{
    ++GetScriptCommandCalls().nPrint;
    if (Commands().pfnInformation)
        Commands().pfnInformation(nKind);
}

void ReportScriptSampleSet(int nKind)
{
    ++GetScriptCommandCalls().nReportSet;
    if (Commands().pfnList)
        Commands().pfnList(nKind);
}

CFileSpec MakeSampleFileName(const CFileSpec& folder, std::uint16_t& nCounter, const CStr& strUnitName)
{
    CFileSpec spec;
    WORD nNumber = nCounter;
    if (!NewScriptSampleName(folder, CStr(), spec, nNumber, strUnitName)) {
        nCounter = nNumber;
        return CFileSpec();
    }
    // If the name given has number 7, the counter becomes 8, so the caller's next request does not
    // start at 7 again.
    nCounter = static_cast<std::uint16_t>(nNumber + 1);
    return spec;
}

bool SaveScriptSampleAs(int, const CFileSpec& testFile, const CFileSpec& newFile)
{
    // The bytes are copied unchanged whatever the kind, and nothing is written unless the test
    // file could be read.
    std::string bytes;
    if (platform::ReadWholeFile(testFile.GetPath().ToUtf8(), bytes) != 0)
        return false;
    return platform::WriteFileAtomically(newFile.GetPath().ToUtf8(), bytes) == 0;
}

// This library's seam (core/Seams.h).
const CSeam kScriptSampleCommandsSeam("Script sample commands", "instrument/units", CSeam::FMissingParts([] {
    const auto& c = Commands();
    return MissingSeamParts({{"pfnEdit", c.pfnEdit != nullptr},
                             {"pfnReports", c.pfnReports != nullptr},
                             {"pfnInformation", c.pfnInformation != nullptr},
                             {"pfnList", c.pfnList != nullptr}});
}));
