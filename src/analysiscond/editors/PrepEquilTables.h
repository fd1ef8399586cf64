#pragma once
// Grids of the preparation and equilibration editors.
//
// CEquilIntTableEditor edits the equilibration table: 1 to 10 rows of an
// end pressure and an interval. The pressures rise strictly and may then
// fall strictly; no two neighbours are equal. With absolute pressures the
// rows keep mmHg / 1000 and the grid shows and takes mmHg.
//
// CDegasTableEditor edits a heating-ramp table: 1 to 5 steps of soak
// temperature, ramp rate (of the table's kind) and soak time. The degas
// conditions use it too.
#include <vector>

#include "core/Formatter.h"
#include "ui/ZVGridSubEditor.h"

class CDegasTable;
class CGasAdsAnalysisEquil;

namespace equiltable {

constexpr int kMaxRows = 10;
constexpr int kMinRows = 1;
constexpr unsigned short kDefaultInterval = 5;

// Whether the pressures rise strictly and then, from the first fall on,
// fall strictly.
bool IsOrderKept(const std::vector<double>& pressures);
// The pressure of a row appended after the rows: half-way from the last to
// 1.0, or half the last where it is 1.0 or the rows already fall; 1.0 for
// no rows.
double AppendedPressure(const std::vector<double>& pressures);
// The pressure of a row inserted before row r: the mean of its neighbours,
// half of row 0's before row 0 (1.0 for no rows); r at or past the count
// appends.
double InsertedPressure(const std::vector<double>& pressures, int r);

} // namespace equiltable

// A double formatter with the limits, default, formats and units of a
// 16-bit formatter, for grid columns of 16-bit values (whole numbers).
TFormatter<double>& WordColumnFormatter(const TFormatter<unsigned short>& source);

class CEquilIntTableEditor : public CZVGridSubEditor {
public:
    // bHighRange: absolute pressures up to 7500 mmHg (else 1000).
    CEquilIntTableEditor(CZVBaseView* pOwner, UINT nGridId, CGasAdsAnalysisEquil* pBlock, bool bAbsolute,
                         bool bHighRange = false);

    void SetUpColumns() override;
    bool ValidateCell(int nRow, int nCol, const CStr& strText, bool& bShowError) override;
    void StoreCell(int nRow, int nCol, const CStr& strText) override;
    bool InsertRow(int nRow) override;
    bool DeleteRow(int nRow) override;
    void DeleteAllRows() override;
    bool AppendRow() override;

    // Columns and rows again in the other pressure mode.
    void SetAbsolutePressure(bool bAbsolute);
    bool IsAbsolutePressure() const { return m_bAbsolute; }
    // One grid row per table row (an empty table first gets {5 s, 1.0}).
    void Rebuild();
    CGasAdsAnalysisEquil* GetBlock() const { return m_pBlock; }

private:
    TFormatter<double>& PressureFormatter() const;
    double Factor() const { return m_bAbsolute ? 1000.0 : 1.0; }
    // The stored pressure of a text of column 0; false when it is no number.
    bool ParsePressure(const CStr& strText, double& dStored) const;
    std::vector<double> Pressures() const;
    void FillRow(int nRow);
    void SizeColumns();
    void MarkModified();

    CGasAdsAnalysisEquil* m_pBlock;
    bool m_bAbsolute;
    bool m_bHighRange;
};

class CDegasTableEditor : public CZVGridSubEditor {
public:
    CDegasTableEditor(CZVBaseView* pOwner, UINT nGridId, CDegasTable* pTable);

    void SetUpColumns() override;
    void StoreCell(int nRow, int nCol, const CStr& strText) override;
    bool InsertRow(int nRow) override;
    bool DeleteRow(int nRow) override;
    void DeleteAllRows() override;
    bool AppendRow() override;

    // One grid row per step (an empty table first gets its default step).
    void Rebuild();
    // The formatter of the ramp-rate column for the table's kind.
    const TFormatter<double>& RateFormatter() const;
    CDegasTable* GetTable() const { return m_pTable; }

private:
    void FillRow(int nRow);
    void SizeColumns();

    CDegasTable* m_pTable;
};
