#pragma once
// GAD: the data set of one sample in a report run: the sample, a copy of its
// collected points and the values of the sample the calculations need.
// GADList: the data sets of a run, entry 0 the sample's own, then one per
// readable overlay sample in overlay order; it owns them.
//
// The framework knows no sample: a sample reaches it through IReportSample.
// The collected data's report preparation fills a data set (TakePrepared).
//
// Branch bounds: with A adsorption and D desorption points of N rows, the
// adsorption branch is rows 0 to A - 1; the desorption branch starts at
// A - 1 when A + D differs from N (the last adsorption point is shared),
// else at A, and has D rows; both branches run from row 0 to the end of the
// desorption branch.
#include <array>
#include <memory>

#include "analysiscond/PressureTable.h"
#include "core/DynamicTable.h"
#include "core/FileSpec.h"
#include "core/Str.h"
#include "platform/Types.h"

class CReportOptionsBase;
class GAD;
class CReportTypeBase;
struct SPreparedCollectedData;

// A sample as the report framework sees it.
class IReportSample {
public:
    virtual ~IReportSample();
    // The sample's report options (with the report list its data sets and
    // point tables number their report types by), or null.
    virtual CReportOptionsBase* GetReportOptions() = 0;
    // The sample file.
    virtual CFileSpec GetSampleFileSpec() const = 0;
    // The sample's collected point table, whose exclusion bits a data set
    // copies back; null when the sample has none.
    virtual CPressureTableBase* GetCollectedPoints() = 0;
    // Has the sample's collected data prepare the data set for reports
    // (values, branch counts, adsorptive, points): 0, or the failure code.
    virtual WORD PrepareDataSet(GAD& dataSet) = 0;
};

class GAD {
public:
    enum EProperty : int {
        PROP_DENSITY_CONVERSION = 0,
        PROP_SAMPLE_MASS = 1,
        PROP_CROSS_SECTION = 2,
        PROP_HARD_SPHERE_DIAMETER = 3,
        PROP_ANALYSIS_TEMPERATURE = 4,
    };
    enum EBranch : int { BRANCH_ADSORPTION = 0, BRANCH_DESORPTION = 1, BRANCH_BOTH = 2 };
    static constexpr int kPropertyCount = 5;

    // The points are bound to the report list of the sample's options; then
    // the defaults.
    explicit GAD(IReportSample* pSample);
    GAD(const GAD&) = delete;
    GAD& operator=(const GAD&) = delete;
    ~GAD();

    // Values 0, counts 0, adsorptive "N2", no points.
    void SetDefaults();

    IReportSample* GetSample() const { return m_pSample; }
    CFileSpec GetSampleFile() const;
    // The report type of the code in the sample's options, or null.
    CReportTypeBase* GetReportType(WORD nCode) const;
    // Value i (0 to 4); 0 for another index.
    double GetProperty(int i) const;
    void SetProperty(int i, double value);
    // Count i (0 adsorption, 1 desorption); 0 for another index.
    WORD GetBranchCount(int i) const;
    void SetBranchCount(int i, WORD nCount);
    const CStr& GetAdsorptive() const { return m_strAdsorptive; }
    void SetAdsorptive(const CStr& name) { m_strAdsorptive = name; }
    CPressureTable& GetPoints() { return m_points; }
    const CPressureTable& GetPoints() const { return m_points; }

    // First row and one past the last row of the adsorption branch (flag
    // set) or the desorption branch, clamped to the rows there are.
    WORD BranchStart(bool bAdsorption) const;
    WORD BranchEnd(bool bAdsorption) const;

    // Takes over what the collected data's report preparation made: values,
    // counts, the adsorptive and a copy of the rows.
    void TakePrepared(const SPreparedCollectedData& data);
    // Copies the rows into the points and returns them.
    CPressureTable& CopyPoints(const CPressureTableBase& rows);

private:
    std::array<double, kPropertyCount> m_aProperty{};
    std::array<WORD, 2> m_aBranchCount{};
    CStr m_strAdsorptive;
    CPressureTable m_points;
    IReportSample* m_pSample;
};

// The data sets of a run; owns them.
class GADList : public PtrTable<GAD> {
public:
    GADList() : PtrTable<GAD>(true) {}
};
