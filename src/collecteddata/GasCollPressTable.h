#pragma once
// CGasCollPressTable: the collected points of a sample, one CPressureTable
// row per point (value 0 absolute pressure in mmHg, value 2 the amount the
// analysis recorded, the Po tag and the exclusion mask; the other values
// are recomputed by the collected data), and the number of points of the
// adsorption branch, counted from the first point.
//
// Record (version 3, after the version byte; little-endian):
//   the pressure table's own record (its version byte first), u16
//   adsorption count, u16 auxiliary word; versions 1 and 2 add an i16 that
//   chose how the version-1 upgrade turns selections into exclusions.
//
// Bit i of a row's mask excludes the point from report type i of the
// table's assignment list. Version-1 tables marked the points *selected*
// for a report; UpgradeVersion1 turns them into a pressure range per report
// type and exclusions inside it.
//
// Branches: with the top-shared flag clear the last adsorption point is
// also the first desorption point; set, desorption starts after it.
#include <istream>
#include <ostream>
#include <vector>

#include "analysiscond/PressureTable.h"
#include "core/DataContainer.h"
#include "platform/Types.h"

class ICollectedReportOptions;
class ICollectedPointSource;

// The point arrays of an older program's collected-data record, as the
// older-file import hands them over.
struct SOlderPointRecord {
    std::vector<float> pressures;    // mmHg
    std::vector<float> quantities;   // quantity adsorbed, not per gram
    std::vector<WORD> tags;          // Po tags
    WORD nStoredCount = 0;           // the record's adsorption count
    BYTE nKind = 0;                  // 4: pressures are relative to the saturation pressure
    double dSampleMass = 1.0;
    // The record bytes the per-point selection flags are taken from (none:
    // every point stays in every report).
    const std::vector<unsigned char>* pFlagRecord = nullptr;
};

class CGasCollPressTable : public CDataContainer {
public:
    static constexpr BYTE kVersion = 3;
    // Report codes of the desorption report types and of the two reports
    // that take every point.
    static constexpr WORD kCodeSummary = 100;
    static constexpr WORD kCodeIsotherm = 102;
    static constexpr WORD kCodeBjhDesorption = 107;
    static constexpr WORD kCodeDollimoreHealDesorption = 121;
    // The upper limit of an absolute-pressure range.
    static constexpr double kAbsoluteTop = 1000.0;

    enum EOlderFill { FILL_A, FILL_B, FILL_C, FILL_D };

    explicit CGasCollPressTable(const IFileTypeReportList* pRecord);
    CGasCollPressTable(const CGasCollPressTable&) = delete;
    CGasCollPressTable& operator=(const CGasCollPressTable&) = delete;
    ~CGasCollPressTable() override;

    // ---- data container ---------------------------------------------------------------
    // No rows, the table's own settings reset, count and auxiliary word 0.
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return kVersion; }

    // ---- points ------------------------------------------------------------------------
    // SetDefaults, then one all-zero row and count 1.
    void ResetToOneRow();
    // index + 1 rows (later rows dropped, all-zero rows added); the row's
    // value 0, value 2 and tag; an adsorption point raises the count to
    // index + 1, and the count never stays above index + 1.
    void SetPoint(WORD index, double absolutePressure, double amount, WORD poTag, WORD isAdsorption);
    // Appends a row (values 0, 1, 3 and 2); a relative pressure above the
    // previous last row's (0 for none) makes the count the row count.
    void AppendPoint(double absolutePressure, double relativePressure, double quantity, double amount);
    // Values 1 and 3, value 0, or the tags of the first n rows (n within the
    // row count; nothing for an empty table).
    void GetRelativePressuresAndQuantities(double* relative, double* quantity, WORD n) const;
    void GetAbsolutePressures(double* values, WORD n) const;
    void GetPoTags(WORD* tags, WORD n) const;

    // ---- branches ------------------------------------------------------------------------
    WORD GetRowCount() const { return m_Table.GetCount(); }
    WORD GetAdsorptionCount() const { return m_AdsorptionCount; }
    void SetAdsorptionCount(WORD n) { m_AdsorptionCount = n; }
    WORD GetDesorptionCount() const;
    WORD GetFirstDesorptionRow() const;
    BYTE IsTopShared() const { return m_TopShared; }
    void SetTopShared(BYTE flag) { m_TopShared = flag; }

    // ---- merges --------------------------------------------------------------------------
    // Takes another holder's copy of the file's table: its count and top
    // flag; its rows beyond this table's; then value 0, value 2 and the tag
    // of the rows this table had. 0 when the other is shorter (only count
    // and flag taken, the count kept within this table's rows) or the counts
    // still differ; 1 otherwise.
    WORD MergeFrom(const CGasCollPressTable& other);
    // Every row of `other`: its 30 lowest exclusion bits; the row count of
    // `other`. Rows this table lacks are left alone.
    WORD CopyExclusions(const CGasCollPressTable& other);

    // ---- older data ------------------------------------------------------------------------
    void FillFromOlderRecord(EOlderFill variant, const SOlderPointRecord& record, const ICollectedPointSource& data);
    // The version-1 upgrade; false for any other stored version.
    bool UpgradeVersion1(ICollectedReportOptions& options, const ICollectedPointSource& data);

    CPressureTable m_Table;
    WORD m_AdsorptionCount = 0;
    BYTE m_TopShared = 0;
    WORD m_AuxWord = 0;
    short m_RangeUpgrade = 1;
};
