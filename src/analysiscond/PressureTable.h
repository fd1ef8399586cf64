#pragma once
// CPressureTable: the ordered table of pressure points: the target
// pressures of an analysis, the collected points of a sample and the point
// lists of report parameters. CPressureTableBase carries the rows and what
// every use shares; CPressureTable adds the parameters of the editor's two
// insertion dialogs and the absolute-only flag.
//
// Record of a CPressureTable (version 6, after the version byte,
// little-endian):
//   u16 row count N, u16 reserved (0), the default row, N rows (row records
//   of CPressureData), u16 absolute-primary flag, the insert-range record
//   (version byte 1 and 20 bytes), the predefined-sets record (version byte
//   1 and 14 bytes), u16 absolute-only flag.
// A CPressureTableBase stored by itself writes version 1 and the fields up
// to the absolute-primary flag. Versions 1 to 5 of the CPressureTable record
// are read too (see ReadData).
//
// In analysis conditions the table's value 1 of each row is the target
// (relative, or absolute mmHg / 1000); the rows rise to a top and may then
// fall. The assignment list numbers the report types that may leave points
// out; rows are stored with report codes, so a table read with another list
// still leaves out the same report types.
#include <istream>
#include <memory>
#include <ostream>
#include <vector>

#include "analysiscond/AnalysisCondValues.h"
#include "analysiscond/PressureData.h"
#include "analysiscond/ReportListLink.h"
#include "analysiscond/SummaryOutput.h"
#include "core/DataContainer.h"
#include "core/DynamicTable.h"
#include "core/Formatter.h"
#include "gas/MassSpecList.h"
#include "reports/model/ZVPoint.h"
#include "platform/Types.h"

class CMassSpecTable;

// The rows of a table as a report walks them.
class AssignmentTable {
public:
    virtual ~AssignmentTable();
    // The assignment part of a row (the default row's past the end).
    virtual AssignmentData& GetRowAssignment(WORD nIndex) = 0;
    // The report index given to every row.
    virtual void SetReportIndex(int n) = 0;
    virtual WORD GetRowCount() const = 0;
};

// Parameters of the pressure-table editor's insert-range dialog.
class CGasAdsInsPRange : public CDataContainer {
public:
    enum EnumProgressionType : WORD {
        PROGRESSION_LINEAR = 0,
        PROGRESSION_LOG = 1,
        PROGRESSION_LOG_ONE_MINUS = 2,   // logarithmic in 1 - p
    };

    CGasAdsInsPRange();
    void SetDefaults() override;
    DWORD GetSize() const override;   // 21
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return 1; }

    // Point i of the range (0 to count - 1): the last is the end exactly;
    // every point is computed from start, end and count, so that errors of
    // the step do not add up. 0 for an unknown progression.
    double GetPoint(int i) const;

    double m_dStart;      // 0.01
    double m_dEnd;        // 0.9
    WORD m_nCount;        // 10 (1 to 999)
    WORD m_eProgression;  // EnumProgressionType, 0
};

// Choices of the pressure-table editor's predefined-sets dialog.
class CGasAdsInsPPredef : public CDataContainer {
public:
    CGasAdsInsPPredef();
    void SetDefaults() override;
    DWORD GetSize() const override;   // 15
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return 1; }

    WORD m_nLowPressureSet;    // 0 to 4
    WORD m_nSurfaceAreaSet;    // 0 to 3
    WORD m_nAdsorptionSet;     // 0 to 3, inserted rising
    WORD m_nDesorptionSet;     // 0 to 3, inserted falling
    WORD m_bAdd0984Rising;     // 1
    WORD m_bAdd0984Falling;    // 1
    WORD m_bAdd10Rising;       // 0
};

class CPressureTableBase : public TDynamicTableDC<CPressureData, 0, true>, public AssignmentTable {
    using RowTable = TDynamicTableDC<CPressureData, 0, true>;

public:
    // The most targets an analysis takes.
    static constexpr std::size_t kMaxAnalysisTargets = 1000;
    // Two target pressures closer than this are the same target.
    static constexpr double kSameTarget = 1e-9;
    // Measurement noise that FindBranchEnd tolerates.
    static constexpr double kBranchNoise = 4e-5;

    // The assignment list is a shared copy of the registered report list
    // (none without one), then pruned to the report types that select points.
    explicit CPressureTableBase(const IFileTypeReportList* pRecord);
    // As the constructor without a list of its own, then Assign.
    CPressureTableBase(const CPressureTableBase& other);
    CPressureTableBase& operator=(const CPressureTableBase& other);
    ~CPressureTableBase() override;

    // ---- data container -------------------------------------------------------
    // Every existing row (and the default row) becomes an all-zero row; the
    // row count stays; absolute-primary 1, derived-valid 0.
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return 1; }
    // The record; a read that fails or is refused leaves the defaults with
    // exactly one row, the default row (never N copies of it: equal
    // neighbouring targets would break the table's ordering rule).
    WORD Read(std::istream& is) override;

    // ---- further virtual operations, in slot order --------------------------------
    // Sets the flag only when the table has no rows; answers the flag in force.
    virtual WORD SetAbsolutePrimaryIfEmpty(WORD bFlag);
    // The row, or the default row at or past the end.
    virtual CPressureData& GetRow(WORD nIndex);
    // Rows (not the default row), version byte, report index, axis, flags,
    // a copy of the assignment list and the gas list.
    virtual CPressureTableBase& Assign(const CPressureTableBase& other);
    virtual void SetAxis(int nAxis);
    virtual bool IsAbsoluteOnly() const;
    // The old row-vector form of versions 3 and 4.
    virtual WORD ReadOldForm(std::istream& is);
    // Removes every report type whose point-selection word is 0.
    virtual void PruneAssignmentList();
    virtual const SNumberFormat& GetQuantityFormat() const;   // width 8, 4 decimals
    virtual const SNumberFormat& GetPressureFormat() const;   // width 11, 9 decimals
    // Called after the rows and the primary flag were read; does nothing.
    virtual void OnRowsRead();

    // ---- AssignmentTable ----------------------------------------------------------------
    AssignmentData& GetRowAssignment(WORD nIndex) override;
    void SetReportIndex(int n) override;
    WORD GetRowCount() const override { return GetCount(); }

    const CPressureData& GetRow(WORD nIndex) const { return GetAt(nIndex); }
    // The rows-only assignment of the row table stays reachable.
    using TDynamicTableBase<CPressureData, 0>::Assign;

    // ---- insertion and branches -------------------------------------------------------
    // Inserts a target into the rising branch whose top row is nTop; answers
    // the index of the new or matching row (a target within 1e-9 of a row of
    // the searched range is not inserted).
    WORD InsertAscending(double x, WORD& nTop);
    // Inserts a target into the falling branch after the top row nTop.
    WORD InsertDescending(double x, WORD& nTop);
    // The last row of the first falling run after the top, allowing for
    // measurement noise of 4e-5.
    WORD FindBranchEnd() const;

    // ---- pressure kinds -------------------------------------------------------------------
    void SetAbsolutePrimary(WORD bFlag) { m_bAbsolutePrimary = bFlag; }
    WORD IsAbsolutePrimary() const { return m_bAbsolutePrimary; }
    WORD HasAbsolutePressures() const { return (m_bAbsolutePrimary != 0 || m_bDerivedValid != 0) ? 1 : 0; }
    WORD HasRelativePressures() const { return (m_bAbsolutePrimary == 0 || m_bDerivedValid != 0) ? 1 : 0; }
    void SetDerivedValid(short bValid) { m_bDerivedValid = bValid; }
    short IsDerivedValid() const { return m_bDerivedValid; }

    // ---- assignment ---------------------------------------------------------------------------
    const IReportList* GetAssignmentList() const { return m_pAssignmentList.get(); }
    void SetAllAssigned(bool bOn);
    int GetReportIndex() const { return m_nReportIndex; }
    int GetAxis() const { return m_nAxis; }

    // ---- targets for the analysis run --------------------------------------------------------
    // The targets an analysis visits, with intermediate targets where a row
    // has a pressure increment: absolute (x 1000), relative, dose and
    // interval lists of equal length, and the number of targets of the
    // rising steps. At most 1000 targets are made: an increment that would
    // make more (or that is negative, and so never reaches its target) ends
    // the expansion there and the answer is false.
    bool ExpandTargets(std::vector<DPressureAbs>& absolute, std::vector<DPressureRel>& relative,
                       std::vector<DVolumeAds>& dose,
                       std::vector<DEquilibrationInterval>& interval,
                       WORD& nAdsorptionCount) const;

    // ---- points for reports ------------------------------------------------------------------
    // Empties the point table, then one point per row: x = value
    // [nValueIndex], y = value 3 divided by the sample mass when the mass is
    // positive, else value 3.
    void BuildPointTable(TDynamicTableBase<CZVPoint, 0>& points, int nValueIndex, double dSampleMass) const;
    // Value [nValueIndex] of row i becomes coordinate nCoordinate (0 x, 1 y)
    // of point i, for the rows and points both have.
    void SetValuesFromPoints(const TDynamicTableBase<CZVPoint, 0>& points, int nCoordinate, int nValueIndex);

    // ---- gases of a mixture analysis -----------------------------------------------------------
    // The gases of the mixture, in the order of the per-gas values 4 to 8.
    const CMassSpecList& GetMassSpecList() const { return m_MassSpecList; }
    // Empties the list, then merges the source's gases.
    void SetMassSpecList(const CMassSpecList& source, const CMassSpecTable* pGasTable = nullptr);
    // Drops the gases the source lacks, then merges the source's gases.
    void UpdateMassSpecList(const CMassSpecList& source, const CMassSpecTable* pGasTable = nullptr);
    // Appends each gas of the source that the gas table holds with a
    // positive first value and that the target lacks. The gas table is the
    // program's (CMassSpecTable::GetTable) unless one is given.
    static void MergeMassSpecGases(const CMassSpecList& source, CMassSpecList& target,
                                   const CMassSpecTable* pGasTable = nullptr);

    // ---- summaries ------------------------------------------------------------------------------
    // The target table of the analysis-conditions summary; answers the last
    // item (pAfter when there are no export options).
    CReportDataItemBase* AddTargetSummaryItems(CReportModel& report, CReportTypeData& page,
                                               CReportDataItemBase* pAfter, bool bAbsolute, bool bWithDose,
                                               const CExportOpts* pOptions) const;
    // The table of collected points; answers the last item.
    CReportDataItemBase* AddPointTableItems(CReportModel& report, CReportTypeData& page,
                                            CReportDataItemBase* pAfter, bool bTitleChoice,
                                            const CExportOpts* pOptions) const;

protected:
    // Every row and the default row become copies of the given row.
    void ResetRows(const CPressureData& row);
    // Shared parts of both row-vector forms.
    void AfterRowsRead(bool bMasks);

    int m_nReportIndex = 0;
    int m_nAxis = 1;
    WORD m_bAbsolutePrimary = 1;
    short m_bDerivedValid = 0;
    std::unique_ptr<IReportList> m_pAssignmentList;
    CMassSpecList m_MassSpecList;

private:
    // The start both insertions share: an empty table takes the new row as
    // its first row and top (true: nothing more to do, the row is index 0);
    // otherwise a top beyond the rows is brought back to the last row.
    bool StartInsert(const CPressureData& newRow, WORD& nTop);
};

class CPressureTable : public CPressureTableBase {
public:
    explicit CPressureTable(const IFileTypeReportList* pRecord);
    // Takes the other's rows and absolute-only flag; the insertion
    // parameters hold their defaults.
    CPressureTable(const CPressureTable& other);
    CPressureTable& operator=(const CPressureTable& other);
    ~CPressureTable() override;

    // Every row and the default row become (value 0 = 0.00001, value 1 =
    // 1e-9); absolute-only 0; both parameter records their defaults.
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return 6; }
    // Clears the absolute-only flag, then the base's Assign.
    using CPressureTableBase::Assign;
    CPressureTableBase& Assign(const CPressureTableBase& other) override;
    bool IsAbsoluteOnly() const override { return m_bAbsoluteOnly != 0; }
    // Assign, then the other's absolute-only flag.
    void AssignAll(const CPressureTable& other);

    void SetAbsoluteOnly(WORD bFlag) { m_bAbsoluteOnly = bFlag; }
    // 1 (and the absolute-primary flag cleared) when the record just read
    // was of version 0 or 1; else 0 without change.
    WORD ClearAbsolutePrimaryIfOld();

    // ---- older per-point flags ---------------------------------------------------------------
    // The byte of row 0's flags in the records the first two take.
    static constexpr std::size_t kLegacyPointFlagOffset = 827;
    // Each leaves every row out of every report type and then takes the
    // points an older record used back in. False, with nothing changed,
    // when the record is too short for the table's rows.
    bool ApplyLegacyPointFlags(const std::vector<unsigned char>& record);
    bool ApplyLegacyMicroporeFlags(const std::vector<unsigned char>& record);
    bool ApplyLegacyFloatFlags(const std::vector<unsigned char>& record);

    CGasAdsInsPRange m_InsertRange;
    CGasAdsInsPPredef m_Predefined;

private:
    // Clears the row's bit of a report code the list holds.
    void ClearCode(CPressureData& row, WORD nCode) const;
    // Clears BET and Langmuir, only when the list holds both.
    void ClearBetAndLangmuir(CPressureData& row) const;
    bool ApplyFlagBytes(const std::vector<unsigned char>& record, const WORD codes[4]);

    WORD m_bAbsoluteOnly = 0;
};
