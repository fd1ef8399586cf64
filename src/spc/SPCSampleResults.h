#pragma once
// CSPCSampleResults: what a sample file gives its process-control values.
//
// The sample is opened a second time, on its own and read-only, so that the
// reports run with the settings stored in the file and nothing of the
// caller's sample changes. One data set of the sample (entry 0 of the list)
// carries its points. Then, for the listed variables:
//
//   1 marking: each id marks the report types it needs (GetNeededTypes);
//   2 calculation, in this fixed order, of every marked type the sample's
//     report list holds: MP (110), BET (103), Langmuir (104), Dubinin (109),
//     t-Plot (105), BJH adsorption (106), BJH desorption (107), Dollimore-
//     Heal adsorption (120) and desorption (121), summary (100), alpha-s
//     (116), Horvath-Kawazoe (108), DFT pore size (118), DFT surface energy
//     (119), DFT dual model (125). A type is available when its calculation
//     answers nonzero (the DFT types also need a result); the summary is
//     available when the list holds it, and is prepared instead of
//     calculated: BET and Langmuir (unless this pass calculated them
//     already), its single-point total pore volumes and its 4V/A widths;
//   3 values: each id's value is taken from its type's result access when
//     that type is available and the id's own condition holds (GetValue).
//     A type that answers its calculation without a result for the sample
//     (t-Plot, BJH, Dollimore-Heal, Dubinin, MP, Horvath-Kawazoe), a branch
//     without its single-point pore volume or its 4V/A width: no value,
//     never a zero in its place.
//
// A type the sample's list does not hold (the dual model while option key
// 16 is on) stays unavailable, so its ids get no value. Values are in the
// quantities' stored units.
#include <array>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "core/FileSpec.h"
#include "reports/framework/GAD.h"
#include "spc/SPCRecalculate.h"

class CFileManager;
class CGasAdsSample;
class CReportType;

class CSPCSampleResults : public ISPCSampleResults {
public:
    // The sample of the file opened read-only with its data set; null when
    // it cannot be opened.
    static std::unique_ptr<CSPCSampleResults> Open(CFileManager* pManager, const CFileSpec& sampleSpec);
    ~CSPCSampleResults() override;
    CSPCSampleResults(const CSPCSampleResults&) = delete;
    CSPCSampleResults& operator=(const CSPCSampleResults&) = delete;

    int GetStatus() const override;
    // The collected data's analysis end time; 0 without one.
    __time64_t GetAnalysisEnd() const override;
    void Mark(short id) override;
    void Calculate() override;
    bool GetValue(short id, double& value) override;

    // The report types (type codes) a variable id needs, in the order of the
    // calculation pass; none for the sample's own values and for ids
    // outside the catalogue.
    static std::vector<WORD> GetNeededTypes(short id);
    // The calculation pass's order.
    static const std::array<WORD, 15>& GetCalculationOrder();

    // What the pass did: the marked types, the available ones, and how many
    // calculations of a type this object asked for (the pass, the summary's
    // preparation and the values together).
    bool IsMarked(WORD code) const { return m_Marked.count(code) != 0; }
    bool IsAvailable(WORD code) const { return m_Available.count(code) != 0; }
    int GetCalculationCount(WORD code) const;
    const std::vector<WORD>& GetCalculated() const { return m_Calculated; }

    // The type of the code in the sample's own report list, or null.
    CReportType* GetType(WORD code) const { return FindType(code); }

private:
    explicit CSPCSampleResults(std::unique_ptr<CGasAdsSample> sample);
    CReportType* FindType(WORD code) const;
    // Calculates the type once more for this object; its answer.
    WORD CalculateType(CReportType& type);
    void PrepareSummary(CReportType& summary);
    bool Available(WORD code) const { return IsAvailable(code); }
    GAD* FirstDataSet() const;

    std::unique_ptr<CGasAdsSample> m_pSample;   // before the data sets, which point at it
    GADList m_DataSets;
    std::set<WORD> m_Marked;
    std::set<WORD> m_Available;
    std::map<WORD, int> m_Calculations;
    std::vector<WORD> m_Calculated;   // every calculation asked for, in order
};

// The program's maker of sample results (SPCRecalculate.h).
std::unique_ptr<ISPCSampleResults> MakeSPCSampleResults(CFileManager* pManager, const CFileSpec& sampleSpec);

// The start-up's step: the program's maker of per-sample values objects
// (one CRirOveMakeSPCData for the whole run). Safe to call more than once.
void RegisterSPCDataMaker();
