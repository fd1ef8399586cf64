/*
 * Counts the script commands that reach it instead of carrying them out, but does real file work
 * in two helpers: finding a free sample file name and copying a sample file. The counters and the
 * sample folder are function-local statics handed out by reference, so they keep their values
 * between calls.
 */
#include "app/units/ScriptSamplesStandIn.h"

#include <cstdio>
#include <string>

#include "platform/AtomicFile.h"

SScriptCommandCalls& GetScriptCommandCalls()
{
    static SScriptCommandCalls calls;
    return calls;
}

void EditScriptSamples(int)
{
    ++GetScriptCommandCalls().nEdit;
}

void ShowScriptReports(int, int nFlag)
{
    if (nFlag == 0)
        ++GetScriptCommandCalls().nShow;
    else
        ++GetScriptCommandCalls().nShowSaved;
}

void PrintScriptSampleReports(int)
{
    ++GetScriptCommandCalls().nPrint;
}

void ReportScriptSampleSet(int)
{
    ++GetScriptCommandCalls().nReportSet;
}

namespace {
CFileSpec& Folder()
{
    static CFileSpec folder;
    return folder;
}
} // namespace

void SetScriptSampleFolder(const CFileSpec& folder)
{
    Folder() = folder;
}

const CFileSpec& GetScriptSampleFolder()
{
    return Folder();
}

CFileSpec MakeSampleFileName(const CFileSpec& folder, std::uint16_t& nCounter, const CStr& strUnitName)
{
    const std::u16string& name = strUnitName.ToU16String();
    const CStr strPrefix(std::u16string_view(name).substr(0, 4));
    // The bound lets each 16-bit number be tried once, then an empty CFileSpec is returned. The
    // caller's counter moves on with every try and wraps from 65535 to 0: unit name "ABCDE" with
    // counter 7 tries ABCD00007.SVT and leaves 8.
    for (int nTries = 0; nTries <= 0xFFFF; ++nTries) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%05u", static_cast<unsigned>(nCounter));
        ++nCounter;
        CFileSpec spec(folder);
        spec.SetFileName(strPrefix + CStr::FromUtf8(digits) + CStr(u".SVT"));
        if (!spec.Exists())
            return spec;
    }
    return CFileSpec();
}

bool SaveScriptSampleAs(int, const CFileSpec& testFile, const CFileSpec& newFile)
{
    std::string bytes;
    if (platform::ReadWholeFile(testFile.GetPath().ToUtf8(), bytes) != 0)
        return false;
    return platform::WriteFileAtomically(newFile.GetPath().ToUtf8(), bytes) == 0;
}
