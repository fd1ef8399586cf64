#pragma once
// The job that runs one user-defined report script on the Python worker and
// reads back what it made: graphs, tables and summaries through the script
// API module "zov", or, when the script failed or wrote to sys.stderr, its
// captured output.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Str.h"
#include "core/Thread.h"
#include "python/PyWorker.h"

namespace NPython {
class CPyDict;
}

struct SUDROutput {
    CStr caption;  // the job's caption and string 5660
    CStr stdoutText;
    CStr stderrText;
    CStr text;     // stdout, stderr and the last-error text joined
};

struct SUDRCurve {
    CStr name;
    bool yaxis = true;     // false: the second y axis
    std::int32_t color = -1; // red + 256 green + 65536 blue, -1 automatic
    std::int32_t linestyle = 0;
    std::int32_t marker = 10;
    std::int32_t graphtype = 3;
    std::vector<std::pair<double, double>> points;
};

struct SUDRGraph {
    CStr title;
    CStr xlabel, ylabel, yylabel;
    bool xlinear = true, ylinear = true, yylinear = true;
    std::vector<SUDRCurve> curves;
};

struct SUDRSubTable {
    CStr name;
    std::vector<std::vector<CStr>> columns; // cells in row order, the heading first
};

struct SUDRTable {
    CStr title;
    std::vector<SUDRSubTable> tables;
};

struct SUDRSection {
    CStr name;
    std::vector<std::pair<CStr, CStr>> rows; // label, value
};

struct SUDRSummary {
    CStr title;
    std::vector<SUDRSection> sections;
};

// One result of a script: exactly one of the four is set.
struct CUDRSubReport {
    std::shared_ptr<SUDROutput> output;
    std::shared_ptr<SUDRGraph> graph;
    std::shared_ptr<SUDRTable> table;
    std::shared_ptr<SUDRSummary> summary;
};

using UDRResults = std::vector<std::shared_ptr<CUDRSubReport>>;

// The source of the script API module "zov", built afresh for every run.
void SetScriptApiSource(const std::string& source);
std::string GetScriptApiSource();

class CUDRScript : public CPyScriptBase {
public:
    CUDRScript(std::shared_ptr<UDRResults> results, CStr caption, CStr text);

    bool Run() override;
    void Done() override;
    void Failed() override;
    // Waits until the job was done or failed; 0 then.
    std::uint32_t Wait();

    virtual CStr GetDataType() = 0;
    // Adds the input entries; false stops the run.
    virtual bool FillParameters(NPython::CPyDict& parameters);

private:
    std::shared_ptr<UDRResults> m_pResults;
    CStr m_caption;
    CStr m_text;
    NThread::CSemaphore m_completion{0, 1};
};
