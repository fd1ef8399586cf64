#pragma once
// The statistics of recorded channels that the one- and two-variable
// statistics items and the summary variables report, and the rows of a
// statistics item: per statistic a switch, label, decimals and two limit
// sets whose verdicts state pass or fail.
#include <cstddef>
#include <functional>
#include <istream>
#include <ostream>
#include <utility>
#include <vector>

#include "core/Str.h"
#include "platform/Types.h"

class CReportDataItemBase;
class CReportModel;
class CReportParamTable;
class CReportTypeData;
class CScrCollTableData;
class CScrRecordSet;
class CScr1DComboBoxData;
class C2DCommonDataInterface;
class CScr2DComboBoxData;
class Regression2D;
class Stats1D;

// A statistic that cannot be computed (fewer than two points in the band of
// a rise): compared exactly.
inline constexpr double kScrNoValue = 2.2250738585072014e-308;

// ---- one variable ---------------------------------------------------------
inline constexpr WORD kScr1DStatCount = 7;

// Adds every value at the channel position to the accumulator and raises
// the largest change to the largest spread within consecutive windows of
// `windowMinutes` (a window closes at the first record whose distance from
// its first record reaches the window length).
void Collect1DValues(Stats1D& stats, WORD nPosition, CScrCollTableData* pTable, double& largestChange,
                     short windowMinutes);
// Mean, standard deviation, coefficient of variation, minimum, maximum,
// elapsed minutes, largest change for 0 to 6; 0 and not known otherwise.
double Get1DStatistic(WORD nStatistic, const Stats1D& stats, CScrCollTableData* pTable, double largestChange,
                      bool& bKnown);
// Whole minutes from the first to the last record, 29 s added before the
// division; 0 for a table without records.
DWORD GetElapsedMinutes(CScrCollTableData* pTable);
// The value in the choice's display unit (the coefficient and the elapsed
// time unchanged).
double Convert1DValue(int nKind, WORD nStatistic, double value, const CScr1DComboBoxData& choice);
// "%.<d>lf" for 0 to 9 decimals; empty for any other number.
CStr FormatWithDecimals(double value, int nDecimals);

// ---- two variables ----------------------------------------------------------
inline constexpr WORD kScr2DStatCount = 15;

// What the second pass finds beside the band line.
struct SScr2DExtras {
    double dLargestRelDeviation = 0.0;
    double dYRange = 0.0;
    double dBandBottom = 0.0;
    double dBandTop = 0.0;
    double dLargestXYDifference = 0.0;
};

// Every point whose x passes the x-range test goes into the line and both
// accumulators.
void Collect2DValues(const CScrRecordSet* pRecordSet, CScrCollTableData* pTable, Regression2D& regression,
                     Stats1D& xStats, Stats1D& yStats, C2DCommonDataInterface& choice);
// Sets the band (10 % to 90 % of the y range of yStats) into the extras,
// then adds the band's points to the band line and raises the largest
// relative deviation from the first line and the largest |x - y|.
void Collect2DBandValues(const CScrRecordSet* pRecordSet, CScrCollTableData* pTable, const Regression2D& regression,
                         Regression2D& band, const Stats1D& yStats, SScr2DExtras& extras,
                         C2DCommonDataInterface& choice);
// The statistic 0 to 14 (others: 0, not known); bFit for the statistics of
// the first line (0, 1, 2, 3, 6, 11).
double Get2DStatistic(WORD nStatistic, const Regression2D& regression, const Regression2D& band,
                      const Stats1D& xStats, const Stats1D& yStats, const SScr2DExtras& extras, bool& bKnown,
                      bool& bFit);
// The value in the choice's display units; the covariance scales as x unit
// times y unit.
double Convert2DValue(int nKind, WORD nStatistic, double value, const CScr2DComboBoxData& choice);

// ---- rows -------------------------------------------------------------------------
struct SScrStatRow {
    WORD wShown = 0;
    WORD wLow1On = 0;
    WORD wHigh1On = 0;
    double dLow1 = 0.0;
    double dHigh1 = 0.0;
    WORD wLow2On = 0;
    WORD wHigh2On = 0;
    double dLow2 = 0.0;
    double dHigh2 = 0.0;
    CStr below1;
    CStr above1;
    CStr below2;
    CStr above2;
    CStr label;
    CStr decimals;

    bool AnyLimit() const { return wLow1On != 0 || wHigh1On != 0 || wLow2On != 0 || wHigh2On != 0; }
};

// The rows of an item and their stored arrays (one array of all rows each).
class CScrStatRows {
public:
    explicit CScrStatRows(std::size_t nRows) : m_Rows(nRows) {}

    std::size_t GetCount() const { return m_Rows.size(); }
    SScrStatRow& operator[](std::size_t i) { return m_Rows[i]; }
    const SScrStatRow& operator[](std::size_t i) const { return m_Rows[i]; }
    void SetDefaults();
    // Limit set 1 or 2 switched off and zero.
    void ClearLimits(int nSet);
    void ClearTexts();

    // Flags and limits of both sets: 5 x 2 + 4 x 8 bytes per row.
    DWORD GetFixedSize() const { return DWORD(m_Rows.size()) * 42u; }
    // The decimals texts, labels and the four verdict texts.
    DWORD GetTextsSize() const;

    // The first `nCount` shown flags (the others off).
    bool ReadShown(std::istream& is, std::size_t nCount);
    bool WriteShown(std::ostream& os) const;
    bool ReadLimits(std::istream& is, int nSet);
    bool WriteLimits(std::ostream& os, int nSet) const;
    bool ReadDecimalsAndLabels(std::istream& is);
    bool WriteDecimalsAndLabels(std::ostream& os) const;
    bool ReadVerdictTexts(std::istream& is);
    bool WriteVerdictTexts(std::ostream& os) const;
    // Older records: decimals as fields of 2 narrow characters, labels of 16.
    bool ReadNarrowDecimalsAndLabels(std::istream& is);

private:
    std::vector<SScrStatRow> m_Rows;
};

// The decimals text as a whole decimal integer (an optional sign, then
// digits only, within int); false for anything else.
bool ParseStatDecimals(const CStr& text, int& nDecimals);
// FormatWithDecimals of the row's decimals; empty without usable decimals.
CStr FormatStatDecimals(const CStr& decimalsText, double value);

using FScrStatFormat = std::function<CStr(double)>;
// The result pair of a row: (value text, unit) without limits or with the
// suppress flag, else (empty, the verdict line with the limit descriptions).
std::pair<CStr, CStr> MakeStatResultTexts(const SScrStatRow& row, double v, const CStr& valueText, const CStr& unit,
                                          bool bSuppress, const FScrStatFormat& format);
// A set's limits for the settings ("from ... to ...", "at least", "at most"),
// a single blank when neither limit is on.
CStr DescribeStatLimits(WORD wLowOn, WORD wHighOn, double dLow, double dHigh, const CStr& unit,
                        const FScrStatFormat& format);
// The settings row of a shown statistic and its limit rows.
void AddStatSettingsRows(CReportParamTable& table, const CStr& label, const SScrStatRow& row, const CStr& unit,
                         const FScrStatFormat& format);
// The settings table's beginning: heading, title row, show-if rows.
struct SScrStatEntry {
    CStr label;
    CStr first;
    CStr second;
};
// List mode: a five-column table at the end of the page with the report
// title and the item title in front of every entry; its item.
CReportDataItemBase* AddStatListTable(CReportTypeData* pPage, CReportModel& model, const CStr& reportTitle,
                                      const CStr& itemTitle, const std::vector<SScrStatEntry>& entries);
