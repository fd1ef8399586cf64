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
// desorption branch (never short of the adsorption branch's end).
//
// Point operations leave out a row whose exclusion bit for the report type
// is set (the bit of the type's position in the list the points are bound
// to; a type the list lacks, or one at position 31 and above, excludes
// nothing) and a row whose quantity is not a number (a point the analysis
// could not compute).
#include <array>
#include <memory>
#include <vector>

#include "analysiscond/PressureTable.h"
#include "collecteddata/ShortArray.h"
#include "core/DynamicTable.h"
#include "core/FileSpec.h"
#include "core/Str.h"
#include "platform/Types.h"

class CPressureRange;
struct SPressureBounds;
class CReportOptionsBase;
class GAD;
class CReportTypeBase;
class CZVPoint;
class Table2D;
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
    // The collected data's analysis (bath) temperature, K; 0 without.
    virtual double GetAnalysisTemperature() const { return 0.0; }
    // The collected data's property table over pressure and temperature;
    // null without.
    virtual const Table2D* GetPropertyTable() const { return nullptr; }
    // The text of sample-information prompt i (1 to 4; curves are captioned
    // with prompt 1); empty for another index or without information.
    virtual CStr GetPromptValue(int i) const
    {
        (void)i;
        return CStr();
    }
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
    // Whether the data set's quantities can be given per gram: the sample
    // mass is above 0. A report gives no figure per gram of a data set
    // without a mass (CReportType::Calculate, the report run's overlays);
    // NoMassMessage says why, in the words of the report.
    bool HasSampleMass() const { return m_aProperty[PROP_SAMPLE_MASS] > 0.0; }
    CStr NoMassMessage() const;
    // Count i (0 adsorption, 1 desorption); 0 for another index.
    WORD GetBranchCount(int i) const;
    void SetBranchCount(int i, WORD nCount);
    const CStr& GetAdsorptive() const { return m_strAdsorptive; }
    void SetAdsorptive(const CStr& name) { m_strAdsorptive = name; }
    // The points. The non-const access counts as a change of the points:
    // the point operations below read the rows again afterwards.
    CPressureTable& GetPoints()
    {
        PointsChanged();
        return m_points;
    }
    const CPressureTable& GetPoints() const { return m_points; }
    // Tells the data set that its points changed through a reference taken
    // earlier (an editor that kept the table while it was open).
    void PointsChanged() { m_bColumnsStale = true; }

    // First row and one past the last row of the adsorption branch (flag
    // set) or the desorption branch, clamped to the rows there are.
    WORD BranchStart(bool bAdsorption) const;
    WORD BranchEnd(bool bAdsorption) const;

    // Takes over what the collected data's report preparation made: values,
    // counts, the adsorptive and a copy of the rows.
    void TakePrepared(const SPreparedCollectedData& data);
    // Copies the rows into the points and returns them.
    CPressureTable& CopyPoints(const CPressureTableBase& rows);

    // ---- points for the calculations ------------------------------------------------
    using PointTable = TDynamicTableBase<CZVPoint, 0>;

    // Empties `points`, then appends (x, y) for every row of the branch
    // that the type's exclusion bit does not leave out, whose quantity y is
    // a number (not below 0 with bSkipNegative) and whose pressure lies
    // within the range, both ends included (relative pressure for a
    // relative range, else absolute); x is the row's value nXIndex, y the
    // quantity per gram when the sample mass is above 0.
    void SelectPoints(PointTable& points, int nXIndex, WORD nCode, const CPressureRange& range, int nBranch,
                      bool bSkipNegative) const;
    // SelectPoints over the range of the sample's own type of that code
    // (the given type's when the sample has none), both branches for BJH
    // and Dollimore-Heal desorption (107, 121), else the adsorption branch;
    // negative quantities left out.
    void GetPoints(PointTable& points, int nXIndex, const CReportTypeBase& type) const;
    // The points GetPoints of the type takes, column by column in one walk
    // over the rows: relative pressure, absolute pressure, quantity per
    // gram.
    void GetPointColumns(std::vector<double>& relative, std::vector<double>& absolute, std::vector<double>& quantity,
                         const CReportTypeBase& type) const;
    // GetPoints of the type with x the value nXIndex, as columns, and
    // beside them the isotherm: every row's value nXIndex and quantity per
    // gram, as CPressureTableBase::BuildPointTable gives them.
    void GetPointsAndIsotherm(std::vector<double>& selectedX, std::vector<double>& selectedY,
                              std::vector<double>& isothermX, std::vector<double>& isothermY, int nXIndex,
                              const CReportTypeBase& type) const;
    // Row nIndex of the adsorption branch (from its first row; null past its
    // end), and in bSelected whether GetPoints of the type takes it, its
    // exclusion aside.
    const CPressureData* GetAdsorptionRow(std::size_t nIndex, const CReportTypeBase& type, bool& bSelected) const;
    // The quantity at relative pressure p among the branch's rows whose
    // relative pressure lies in the range's limits (the sample's own type's
    // limits when the high one is not above the low one): a row at exactly
    // p; else, interpolating, the smooth curve through the rows (false when
    // p lies outside them); else the nearest row, whose pressure p becomes.
    // q is per gram when the sample mass is above 0. False, with p and q
    // unchanged, when no row answers; otherwise whether q is above 0.
    bool GetQuantityAtPressure(double& p, double& q, WORD nCode, const CPressureRange& range, int nBranch,
                               bool bInterpolate) const;

    // The adsorption branch's rows as columns, in one walk: x the value
    // nXIndex, q the quantity per gram (when the sample mass is above 0),
    // excluded 1 where the type's exclusion bit is set, else 0.
    void GetAdsorptionColumns(WORD nCode, int nXIndex, std::vector<double>& x, std::vector<double>& q,
                              std::vector<BYTE>& excluded) const;

    // ---- exclusion bits -------------------------------------------------------------------
    // One value per row of the branch: 1 when the type's exclusion bit is
    // set, else 0.
    void GetPointFlags(bool bAdsorption, WORD nCode, ShortArray& flags) const;
    // Sets or clears the type's exclusion bit in the branch's rows, from the
    // branch's first row on, one row per flag, here and in the same rows of
    // the sample's collected points (so that the choice is stored).
    void SetPointFlags(bool bAdsorption, WORD nCode, const ShortArray& flags);
    // Copies the type's exclusion bit of every row into the same row of the
    // sample's collected points.
    void CopyExclusionsToSample(WORD nCode) const;

    // The collected data's property value at the last adsorption point's
    // absolute pressure and the analysis temperature, with the table's
    // fallback to a nearby saturation temperature; *pShift (when given) the
    // temperature the lookup moved to minus the analysis temperature. 0
    // without adsorption points or a property table.
    double LookupAtLastAdsorptionPoint(double* pShift) const;

private:
    // Rows [first, end) of a branch selector.
    void BranchRows(int nBranch, WORD& nFirst, WORD& nEnd) const;
    // The branch GetPoints of a type of this code selects from: both for
    // BJH and Dollimore-Heal desorption, else the adsorption branch.
    static int BranchOf(WORD nCode);
    // The exclusion bit of the type in the points' list; -1 when absent.
    int ExclusionBit(WORD nCode) const;
    // Whether a point of this exclusion mask has the exclusion bit nBit set
    // (as CPressureData::IsAssigned).
    static bool IsExcluded(DWORD mask, int nBit);
    // Whether a point of this mask and quantity takes part in the
    // calculations of the exclusion bit: the bit clear, the quantity a
    // number.
    static bool IsUsable(DWORD mask, double quantity, int nBit);
    // Whether SelectPoints takes a point of these values: usable, the
    // quantity not below 0 with bSkipNegative, the pressure (relative or
    // absolute, as the range is) within the range's bounds.
    static bool Takes(DWORD mask, double quantity, double pressure, int nBit, const SPressureBounds& bounds,
                      bool bSkipNegative);
    // The pressure range of the sample's own type of the code; null when
    // it has none.
    const CPressureRange* SampleRange(WORD nCode) const;
    // The range GetPoints selects by: the sample's own type's, else the
    // type's, else every point.
    const CPressureRange& RangeOf(const CReportTypeBase& type) const;
    // The rows' values that the point operations read, packed: a report
    // pass reads them from every row, and a row holds some 250 bytes of
    // which they need 28. Made from the rows when first read after a
    // change of the points (the non-const GetPoints, CopyPoints,
    // TakePrepared, SetDefaults, SetPointFlags); a build with checks
    // compares them with the rows at every read.
    // The quantities per gram beside them are made again when the sample
    // mass differs from the one they were made with.
    struct SColumns {
        std::vector<double> absolute;   // value 0
        std::vector<double> relative;   // value 1
        std::vector<double> quantity;   // value 3
        std::vector<DWORD> mask;        // the exclusion bits
        std::vector<double> perGram;    // PerGram(quantity)
        double perGramMass = 0.0;       // the mass perGram was made with
        bool bPerGram = false;          // perGram is of these quantities
    };
    const SColumns& Columns() const;
    // Row r's value nIndex, from the columns where they hold it.
    double ValueAt(const SColumns& columns, int nIndex, WORD r) const;
    // Calls take(first row, end row) for each run of consecutive rows that
    // SelectPoints takes, in row order: most selections are one run of a
    // pressure range, copied column by column.
    template <class TakeRun>
    void ForEachSelectedRun(const SColumns& columns, WORD nCode, const CPressureRange& range, int nBranch,
                            bool bSkipNegative, TakeRun take) const;
    // taken[i] = Takes(mask[i], quantity[i], pressure[i], ...) as 1 or 0.
    static void MarkTaken(BYTE* taken, const DWORD* mask, const double* quantity, const double* pressure,
                          std::size_t n, int nBit, const SPressureBounds& bounds, bool bSkipNegative);
    // A quantity per gram when the sample mass is above 0.
    double PerGram(double quantity) const;
    // Writes the bit into the sample's collected row.
    void SetSampleExclusion(WORD nRow, WORD nCode, bool bOn) const;

    std::array<double, kPropertyCount> m_aProperty{};
    std::array<WORD, 2> m_aBranchCount{};
    CStr m_strAdsorptive;
    CPressureTable m_points;
    IReportSample* m_pSample;
    mutable SColumns m_columns;
    mutable bool m_bColumnsStale = true;
};

// The data sets of a run; owns them.
class GADList : public PtrTable<GAD> {
public:
    GADList() : PtrTable<GAD>(true) {}
};

// The number of entries of a pointer table (report lists, data-set lists).
template <class T>
int GetReportCount(const PtrTable<T>& table)
{
    return table.GetCount();
}
