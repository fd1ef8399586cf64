#pragma once
// Running a process-control report: the idle-time print job that builds the
// value table, lays out the pages (header, charts or regressions, the
// optional table of values) and hands the model to the report output.
//
// States of the job, one per idle call:
//   0 refresh an all-samples list, start the table job      -> 1
//   1 one step of the table job; when it has ended           -> 2
//   2 page 1 (string 4656), its header and the kind's graphs -> 3
//   3 print-value-table on                                   -> 4, else 6
//   4 page 2 (the report's title), header and value table    -> 5
//   5                                                         -> 6
//   6 output beside the first chosen sample; the job ends
#include <functional>
#include <memory>

#include "core/FileSpec.h"
#include "core/ParallelQueue.h"
#include "reports/model/ReportModel.h"
#include "storage/ReportDest.h"

class CBaseSPCVarList;
class CFileManager;
class CSPCReport;
class CSPCSampleList;
class CReportDataItemBase;
class CReportTypeData;
class CSPCControl;
class CSPCRegression;
struct SSPCWriteBackSettings;

// Where a finished model goes (the program installs the report output; the
// model is the output's from then on) and how a missing folder is told.
struct SSPCOutputSink {
    std::function<void(std::unique_ptr<CReportModel> model, const CReportDest& dest, const CFileSpec& spec)> output;
    std::function<void(const CStr& text)> error;
    // The sample folder an all-samples list is refilled from.
    std::function<CStr()> sampleFolder;
};
void SetSPCOutputSink(SSPCOutputSink sink);
const SSPCOutputSink& GetSPCOutputSink();

class CSPCPrint : public CInteruptFunc {
public:
    // Owns the report and the model from now on; sets the model's title.
    CSPCPrint(std::unique_ptr<CSPCReport> report, std::unique_ptr<CReportModel> model);
    ~CSPCPrint() override;
    CInteruptFunc* Step() override;

    int GetState() const { return m_nState; }
    CReportModel& GetModel() { return *m_pModel; }

private:
    void Output();

    std::unique_ptr<CSPCReport> m_pReport;
    std::unique_ptr<CReportModel> m_pModel;
    CInteruptFunc* m_pJob = nullptr;   // the table job while it runs
    int m_nState = 0;
};

// ---- the pages ------------------------------------------------------------
// The picture the header shows for the report's logo file: the file itself
// when it is a picture that can be drawn (SVG, PNG, BMP ...), else the file
// of that name in the program's folder, else the program's own logo there
// ("zovlogo.emf", an SVG drawing); empty when none of them is there. An
// enhanced metafile draws nothing here and counts as missing.
CStr FindSPCLogo(const CStr& logoFile, const CStr& programFolder);
// The page's header item: the title (shown when the report says so), the
// logo at its size centred on the page, the program's name, and the dates of
// the earliest and the latest analysis (string 4629 when there is none) and
// of the report. Returns the header (for linking below).
CReportDataItemBase* PrintSPCHeader(CSPCReport& report, CReportTypeData& page);
// One chart per graph with a variable: the values as points, the centre and
// limit lines as value-line overlays, the statistics below.
CReportDataItemBase* PrintSPCControlGraphs(CSPCControl& report, CReportTypeData& page, CReportModel& model,
                                           CReportDataItemBase* pAfter);
// One graph per dependent variable with its regression line overlay and
// its statistics; labelled points carry their sorted row numbers.
CReportDataItemBase* PrintSPCRegressionGraphs(CSPCRegression& report, CReportTypeData& page,
                                              CReportModel& model, CReportDataItemBase* pAfter);
// The kind's graphs.
CReportDataItemBase* PrintSPCGraphs(CSPCReport& report, CReportTypeData& page, CReportModel& model,
                                    CReportDataItemBase* pAfter);
// The table of values under `title`.
CReportDataItemBase* PrintSPCTable(const CSPCSampleList& list, CReportTypeData& page, CReportModel& model,
                                   CReportDataItemBase* pAfter, const CStr& title);

// ---- running a report -------------------------------------------------------
// The write-back decision, a new model and the print job added to `queue`;
// the result is the queue's.
bool PrintSPCReports(std::unique_ptr<CSPCReport> report, CParallelQueue& queue,
                     const SSPCWriteBackSettings& settings);
// A report of `kind` (0 control chart, 1 regression) read from the data
// file, its options edited by `edit` (true for OK) and, accepted, printed.
// Nothing is printed after Cancel.
bool GenerateSPCReport(CFileManager* pManager, const CFileSpec& dataFile, int kind,
                       std::unique_ptr<CBaseSPCVarList> list, const std::function<bool(CSPCReport&)>& edit,
                       CParallelQueue& queue, const SSPCWriteBackSettings& settings);
