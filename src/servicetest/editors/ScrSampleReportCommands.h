#pragma once
// The unit commands of script-sample reports: the reports of chosen script
// samples (the report selection is asked only when one file was chosen;
// several files print each file's stored selection), the saved "*.REP"
// reports of the user-diagnostics folder, the information reports of chosen
// samples, the list of chosen samples, and the run result written beside a
// sample after a service-test run.
#include <vector>

#include "core/FileSpec.h"
#include "platform/Types.h"

class CReportDest;

namespace NScrSampleReportCommands {

constexpr UINT IDS_REPORTS_TITLE = 4420;
constexpr UINT IDS_SAVED_REPORTS_TITLE = 3830;
constexpr LONG kSavedReportsPreset = 1;
constexpr LONG kSavedReportsFileType = 26;

// Each file's report run to the destination, with the selection asked
// only when there is exactly one file.
void ReportScriptSampleFiles(const std::vector<CFileSpec>& files, const CReportDest& dest);
// One information report per file that opens as a script sample of the
// kind (a file that does not gives an empty report after its message).
void ReportScriptSampleInformation(int nKind, const std::vector<CFileSpec>& files, const CReportDest& dest);
// The list title: string 4433, " - " and the first file's drive and folder.
CStr ListTitle(const std::vector<CFileSpec>& files);

// The commands: the choosers, then the above to the screen.
void PrintScriptSampleReports(int nKind, bool bOpenSaved);
void PrintScriptSampleInformation(int nKind);
void ListScriptSamples(int nKind);
// The run result of the sample's file beside it ("<sample>.ecd", for a degas
// unit's test "<sample>.SVT-Kex.ecd": NScrSampleReports::RunResultSpec), without
// asking for the selection.
void ExportRunResult(const CFileSpec& sampleSpec);

// Opens a saved native report file in a report window (the program's main
// window installs it); false when it could not.
using FSavedReportOpener = bool (*)(const CStr& path);
void SetSavedReportOpener(FSavedReportOpener opener);

} // namespace NScrSampleReportCommands
