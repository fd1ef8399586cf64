#pragma once
// The script job of a user-defined report on gas-adsorption samples. Built
// on the user-interface thread, it copies everything a script may read out
// of the report's data sets (the isotherm points inside the slot's range,
// free spaces, sample and adsorptive values, the results of the built-in
// reports the scripts name, the imported pore-size data sets); on the worker
// it turns that copy into the script's input dictionary.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "core/Str.h"
#include "platform/Types.h"
#include "python/UDRScript.h"
#include "reports/framework/ScriptSampleValues.h"

class CPressureRange;
class CReportTypeBase;
class GAD;
class GADList;

// The results of one report type for one data set, or one imported set.
struct SReportResults {
    std::vector<double> values;
    std::vector<double> x;
    std::vector<double> y;
    CStr name;
};

// A report-list entry of the report's keywords: the type's code and the
// keyword its scripts name it by.
using UDRKeyword = std::pair<WORD, CStr>;
using UDRKeywordList = std::vector<UDRKeyword>;

// Adds a report type's results for data-set index i to the record (the
// report type's script results, ScriptResults.cpp): the single values of
// BET and t-plot, the pore-size distributions of BJH, Dollimore-Heal,
// Horvath-Kawazoe and DFT; a code of another type adds nothing.
void GetScriptResults(CReportTypeBase& type, WORD code, SReportResults& results, int i);

// One point of a data set as the script input takes it.
struct SScriptPointRow {
    double relative = 0.0;
    double absolute = 0.0;
    double quantity = 0.0;   // as stored
};

class CGasAdsPyScript : public CUDRScript {
public:
    // The copy of one data set.
    struct SData {
        SData() = default;
        SData(const GAD& dataSet, const CPressureRange& range);

        // Fills the three point vectors and the adsorption count from the
        // rows and the two branches' exclusion flags (one per row of the
        // branch) within [low, high], quantities per gram when mass > 0.
        void SelectPoints(const std::vector<SScriptPointRow>& rows, const std::vector<WORD>& adsorptionFlags,
                          const std::vector<WORD>& desorptionFlags, double low, double high, double mass);

        std::vector<double> relative;
        std::vector<double> absolute;
        std::vector<double> quantities;
        std::int32_t adsorptionCount = 0;
        double warmFreeSpace = 0.0;
        double coldFreeSpace = 0.0;
        std::map<std::u16string, double> numbers;
        std::map<std::u16string, CStr> texts;
    };

    CGasAdsPyScript(std::shared_ptr<UDRResults> results, CStr caption, const UDRKeywordList& keywords,
                    const CPressureRange& range, GADList& dataSets, int count, CStr text);
    // A job over copies made elsewhere (tests, other data kinds).
    CGasAdsPyScript(std::shared_ptr<UDRResults> results, CStr caption, CStr text,
                    std::vector<std::shared_ptr<SData>> data,
                    std::vector<std::vector<std::shared_ptr<SReportResults>>> reportResults,
                    std::vector<std::shared_ptr<SReportResults>> imports);

    CStr GetDataType() override;
    bool FillParameters(NPython::CPyDict& parameters) override;

    const std::vector<std::shared_ptr<SData>>& GetData() const { return m_data; }
    const std::vector<std::vector<std::shared_ptr<SReportResults>>>& GetResults() const { return m_results; }
    const std::vector<std::shared_ptr<SReportResults>>& GetImports() const { return m_imports; }

private:
    std::vector<std::shared_ptr<SData>> m_data;
    std::vector<std::vector<std::shared_ptr<SReportResults>>> m_results;
    std::vector<std::shared_ptr<SReportResults>> m_imports;
};
