#pragma once
// The reports of a script sample: one page per report of its list that is
// marked for output and has something to show for the recorded data,
// titled "<title> - <position>" (positions count every report of the list,
// from 1), the header every such page carries, the information report and
// the items that an export of the sample holds.
//
// Header of a report page, in this order: option 1; caption 4542; the
// program's name; the run's date and time; the analysis-information line;
// prompt 1 and, unless omitted, prompts 2 and 3; the run's start and end;
// the report time; the file, its path shortened to 54 characters; and the
// information part's description on the page of the list's first report
// only. The information report and exported data carry caption 4534, no
// logo, prompt 1, the file and the report time.
#include "core/FileSpec.h"
#include "core/Str.h"
#include "platform/Types.h"

class CReportDataItemBase;
class CReportHeaderData;
class CReportModel;
class CReportTypeData;
class CScrSample;

namespace NScrSampleReports {

constexpr UINT IDS_ITEM_CAPTION = 4542;
constexpr UINT IDS_INFO_CAPTION = 4534;
constexpr UINT IDS_FILE_LABEL = 4535;
constexpr UINT IDS_RUN_START = 4547;
constexpr UINT IDS_RUN_END = 4548;
constexpr UINT IDS_REPORT_TIME = 4549;
constexpr UINT IDS_INFO_TITLE = 4432;
constexpr UINT IDS_LIST_TITLE = 4433;
constexpr int kFileLineLength = 54;
constexpr const char16_t* kProgramName = u"Halden";
constexpr const char16_t* kRunResultExtension = u"ecd";
constexpr const char16_t* kNativeReportExtension = u"REP";
constexpr const char16_t* kAnalyzerTestMask = u"*.SVT";

// A prompt's caption as a header label: with the colon the header's other
// labels end with ("Test" becomes "Test:"); empty stays empty.
CStr HeaderLabel(const CStr& caption);

enum EHeaderKind { HEADER_ITEM_PAGE, HEADER_INFORMATION, HEADER_EXPORT };

// Fills a page's header for the kind; the information's comment text, as
// the header's paragraph, only when asked (item pages).
void FillHeader(const CScrSample& sample, CReportHeaderData& header, EHeaderKind kind, bool bDescription);

// The pages of the selected reports that show something; the count of
// pages added.
int PrintReports(CScrSample& sample, CReportModel& model);

// The header and the items of an export (or of the information report)
// after `pAfter`: the information, the conditions, the report options, the
// recorded data unless the sample's status is 8, 32 or 64, and the sample
// log; the last item.
CReportDataItemBase* AddExportItems(CScrSample& sample, CReportTypeData& page, CReportModel& model,
                                    CReportDataItemBase* pAfter, EHeaderKind kind = HEADER_EXPORT);

// The information report of one sample into the model: its title
// "<4432>  :  <file name>" and one page.
void BuildInformationReport(CScrSample& sample, CReportModel& model);

// Whether a sample of that status holds recorded data to list.
bool HasRecordedDataToList(WORD nStatus);

// A file of a run's results beside the test, with that extension: "ecd"
// for the run result, "REP" for a user diagnostic's native report. An
// analyzer's test ("<name>.SVT", or a name without extension) gives
// "<name>.ecd"; any other test, a degas unit's "<name>.SVT-Kex", keeps its
// whole name ("<name>.SVT-Kex.ecd"), so that the two kinds of test of one
// name never write their results into one file.
CFileSpec RunResultSpec(const CFileSpec& sampleSpec, const char16_t* pszExtension = kRunResultExtension);

// Whether results of a run of that test lie beside it (either file).
bool HasRunResults(const CFileSpec& sampleSpec);

} // namespace NScrSampleReports
