/*
 * Lets the user edit an equilibration table and a heating-ramp table in grids, with the table
 * object as the master copy and the grid as its text form. Setting up the columns ends in Rebuild,
 * which gives an empty table a default row and then fills the grid from it. Edits go the other
 * way: cell text is parsed into the table, and row commands change table and grid together so that
 * grid row i stays table row i. The pressure rules at the top are free functions on plain vectors;
 * the equilibration editor uses them to judge a typed pressure and to choose one for a new row.
 */
#include "analysiscond/editors/PrepEquilTables.h"

#include <algorithm>
#include <map>
#include <memory>

#include "analysiscond/AnalysisCondValues.h"
#include "analysiscond/DegasTable.h"
#include "analysiscond/GasAdsAnalysisEquil.h"
#include "analysiscond/editors/EditorSupport.h"
#include "core/FormattedNumeric.h"
#include "ui/ZVBaseView.h"
#include "ui/ZVGridCells.h"
#include "ui/ZVGridField.h"

namespace {

// Texts of the columns.
enum : UINT {
    IDS_EQUIL_COL_RELATIVE = 8001,
    IDS_EQUIL_COL_ABSOLUTE = 8002,
    IDS_EQUIL_COL_INTERVAL = 7672,
    IDS_EQUIL_PROMPT_RELATIVE = 7673,
    IDS_EQUIL_PROMPT_INTERVAL = 7674,
    IDS_EQUIL_PROMPT_ABSOLUTE = 7675,
    IDS_DEGAS_COL_TEMP = 11013,
    IDS_DEGAS_COL_RATE = 11014,
    IDS_DEGAS_COL_TIME = 11015,
    IDS_DEGAS_PROMPT_TEMP = 11016,
    IDS_DEGAS_PROMPT_RATE = 11019,
    IDS_DEGAS_PROMPT_TIME = 11022,
};

// A whole number of a 16-bit column; false when it is none or out of the
// type's range.
bool ParseWord(const TFormatter<unsigned short>& formatter, const CStr& strText, unsigned short& nValue)
{
    CStr trimmed(strText);
    trimmed.Trim();
    if (trimmed.IsEmpty())
        return false;
    int nEnd = 0;
    // The text counts as a number only if the reported end of the parse is the end of the trimmed
    // text, so a number followed by other characters is refused.
    return formatter.Parse(trimmed, nEnd, nValue) && nEnd == static_cast<int>(trimmed.GetLength());
}

// Every column (the row numbers too) as wide as its widest text.
void SizeGridColumns(CZVGridSubEditor& editor)
{
    CZVGridField* pGrid = editor.GetGridField();
    for (int c = 0; c < pGrid->GetColumnCount(); ++c) {
        int nWidth = 0;
        for (int r = 0; r < pGrid->GetRowCount(); ++r)
            nWidth = std::max<int>(nWidth, pGrid->GetTextExtent(pGrid->GetItemText(r, c)).cx);
        // The margin is one character's width, but at least 4, so that neighbouring columns stay
        // apart even with a very narrow font.
        pGrid->SetColumnWidth(c, nWidth + std::max(4, editor.GetCharWidth()));
    }
}

} // namespace

// ---- the equilibration-table rules ----------------------------------------------------------

namespace equiltable {

// Walks the neighbouring pairs once. The first fall sets bFalling for good, and a later rise then
// fails: 0.2, 0.6, 0.4 passes, while 0.2, 0.6, 0.4, 0.5 fails at its last pair. A table that falls
// from its first row passes too, and so does one with no pair to compare.
bool IsOrderKept(const std::vector<double>& pressures)
{
    bool bFalling = false;
    for (std::size_t i = 1; i < pressures.size(); ++i) {
        const double a = pressures[i - 1];
        const double b = pressures[i];
        if (!(a != b))
            return false;
        if (b < a)
            bFalling = true;
        else if (bFalling)
            return false;
    }
    return true;
}

// Picks a value that keeps the order valid: 0.4 gives 0.7 and goes on rising, 1.0 gives 0.5 and
// starts the fall, and 0.8, 0.6 gives 0.3 and goes on falling. A last value above 1.0, possible
// with absolute pressures, comes down towards 1.0: 3.0 gives 2.0.
double AppendedPressure(const std::vector<double>& pressures)
{
    if (pressures.empty())
        return 1.0;
    const double dLast = pressures.back();
    const bool bFalls = pressures.size() >= 2 && dLast < pressures[pressures.size() - 2];
    if (dLast == 1.0 || bFalls)
        return dLast / 2.0;
    return dLast / 2.0 + 0.5;
}

// The mean of two different neighbours lies strictly between them, so the order holds on either
// branch: row 1 of 0.2, 0.6 gets 0.4. Half of row 0's pressure in front of it makes a rise, which
// may come before a rise or a fall.
double InsertedPressure(const std::vector<double>& pressures, int r)
{
    const int n = static_cast<int>(pressures.size());
    if (r >= n)
        return AppendedPressure(pressures);
    // An empty table with r of 0 has already taken the append branch above, so the test for n == 0
    // matters just for a negative r.
    if (r <= 0)
        return n == 0 ? 1.0 : pressures[0] / 2.0;
    return (pressures[static_cast<std::size_t>(r - 1)] + pressures[static_cast<std::size_t>(r)]) / 2.0;
}

} // namespace equiltable

TFormatter<double>& WordColumnFormatter(const TFormatter<unsigned short>& source)
{
    // One double formatter per 16-bit formatter, made on first use and kept
    // for the program's life (grid columns keep pointers to it).
    static std::map<const TFormatter<unsigned short>*, std::unique_ptr<TFormatter<double>>> s_formatters;
    // The key is the address of the source, so the source must stay in place for as long as its
    // columns are used. The limits and the default are taken over at the first call; changing them
    // in the source later does not reach the double formatter.
    auto& pFormatter = s_formatters[&source];
    if (!pFormatter) {
        pFormatter = std::make_unique<TFormatter<double>>(
            source.GetLowerLimit(), source.GetUpperLimit(), source.GetDefault(), source.GetRawDisplayFormat(),
            source.GetRawEditFormat(), source.GetUnitList());
    }
    return *pFormatter;
}

// ---- CEquilIntTableEditor --------------------------------------------------------------------

CEquilIntTableEditor::CEquilIntTableEditor(CZVBaseView* pOwner, UINT nGridId, CGasAdsAnalysisEquil* pBlock,
                                           bool bAbsolute, bool bHighRange)
    : CZVGridSubEditor(pOwner, nGridId), m_pBlock(pBlock), m_bAbsolute(bAbsolute), m_bHighRange(bHighRange)
{
    SetMinRows(equiltable::kMinRows);
    SetMaxRows(equiltable::kMaxRows);
}

// The high range matters with absolute pressures alone. The result has to suit Factor(), because
// cell text is parsed in the shown unit before it is scaled to the stored one.
TFormatter<double>& CEquilIntTableEditor::PressureFormatter() const
{
    if (!m_bAbsolute)
        return DPressureRel::Formatter();
    return m_bHighRange ? DPressureAbsHigh::Formatter() : DPressureAbs::Formatter();
}

void CEquilIntTableEditor::SetUpColumns()
{
    CZVGridField* pGrid = GetGridField();
    pGrid->SetRedraw(FALSE);
    pGrid->SetRangeCheck(true);
    AddDoubleColumn(0, CStr(m_bAbsolute ? IDS_EQUIL_COL_ABSOLUTE : IDS_EQUIL_COL_RELATIVE),
                    CStr(m_bAbsolute ? IDS_EQUIL_PROMPT_ABSOLUTE : IDS_EQUIL_PROMPT_RELATIVE), PressureFormatter(),
                    pGrid);
    AddDoubleColumn(1, CStr(IDS_EQUIL_COL_INTERVAL), CStr(IDS_EQUIL_PROMPT_INTERVAL),
                    WordColumnFormatter(UIEquilibrationInterval::Formatter()), pGrid);
    // The rows come after both columns, since FillRow writes a cell in each of them. The column
    // numbers 0 and 1 are the ones that ValidateCell and StoreCell test.
    Rebuild();
    pGrid->SetRedraw(TRUE);
}

// Changes how the pressures are shown, not the stored values: a stored 0.5 reads 0.5 in relative
// mode and 500 in absolute mode. The flag is set first because the captions, the formatter and
// Factor() depend on it.
void CEquilIntTableEditor::SetAbsolutePressure(bool bAbsolute)
{
    m_bAbsolute = bAbsolute;
    if (GetDataColumnCount() == 0)
        return;   // the columns come when the view attaches its fields
    CZVGridField* pGrid = GetGridField();
    pGrid->SetRedraw(FALSE);
    // The old columns and rows are taken out before SetUpColumns adds its two columns, or the grid
    // would hold both sets.
    TrimColumns(0);
    pGrid->DeleteNonFixedRows();
    SetUpGrid();
    SetUpColumns();
    pGrid->SetRedraw(TRUE);
}

void CEquilIntTableEditor::FillRow(int nRow)
{
    const WORD i = static_cast<WORD>(nRow);
    // The multiplication is undone by the division in ParsePressure: in absolute mode a stored
    // 0.76 is shown as 760, and a typed 760 is stored as 0.76.
    SetDoubleCell(nRow, 0, GetGridField(), m_pBlock->GetRowPressure(i) * Factor(), false);
    SetDoubleCell(nRow, 1, GetGridField(), static_cast<double>(m_pBlock->GetRowInterval(i)), false);
    SetRowLabel(nRow);
}

void CEquilIntTableEditor::Rebuild()
{
    CZVGridField* pGrid = GetGridField();
    pGrid->SetRedraw(FALSE);
    // A row count outside 1 to 10 is replaced by a single default row before the loop below uses
    // it as its bound. DeleteAllRows relies on this to get its first row back.
    if (m_pBlock->m_nRowCount == 0 || m_pBlock->m_nRowCount > equiltable::kMaxRows)
        m_pBlock->SetSingleInterval(equiltable::kDefaultInterval);
    pGrid->DeleteNonFixedRows();
    for (int i = 0; i < m_pBlock->m_nRowCount; ++i)
        FillRow(i);
    SetEditable(IsReadOnly());
    SizeColumns();
    SelectCell(-1, -1);
    pGrid->SetRedraw(TRUE);
}

void CEquilIntTableEditor::SizeColumns()
{
    SizeGridColumns(*this);
}

// Reads the text in the shown unit and scales it to the stored one, so 750 becomes 0.75 in
// absolute mode. When the text is refused the scaling is skipped and the caller must not use
// dStored.
bool CEquilIntTableEditor::ParsePressure(const CStr& strText, double& dStored) const
{
    if (!NGridCells::ParseTrimmed(PressureFormatter(), strText, dStored))
        return false;
    dStored /= Factor();
    return true;
}

std::vector<double> CEquilIntTableEditor::Pressures() const
{
    std::vector<double> pressures;
    // The second bound stops the reading at ten rows even if the block's count is larger and
    // Rebuild has not yet reset it.
    for (WORD i = 0; i < m_pBlock->m_nRowCount && i < equiltable::kMaxRows; ++i)
        pressures.push_back(m_pBlock->GetRowPressure(i));
    return pressures;
}

bool CEquilIntTableEditor::ValidateCell(int nRow, int nCol, const CStr& strText, bool& /*bShowError*/)
{
    if (nCol != 0)
        return true;
    double dPressure = 0.0;
    if (!ParsePressure(strText, dPressure))
        return false;
    std::vector<double> pressures = Pressures();
    if (nRow < 0 || nRow >= static_cast<int>(pressures.size()))
        return false;
    pressures[static_cast<std::size_t>(nRow)] = dPressure;
    return equiltable::IsOrderKept(pressures);
}

// Text that cannot be parsed leaves the row's old value in place. The order of the pressures is
// not tested here; that is the part of ValidateCell.
void CEquilIntTableEditor::StoreCell(int nRow, int nCol, const CStr& strText)
{
    if (nRow < 0 || nRow >= m_pBlock->m_nRowCount)
        return;
    auto& row = m_pBlock->m_Rows[static_cast<std::size_t>(nRow)];
    if (nCol == 0) {
        double dPressure = 0.0;
        if (ParsePressure(strText, dPressure))
            row.dPressure = dPressure;
    } else if (nCol == 1) {
        unsigned short nInterval = 0;
        if (ParseWord(UIEquilibrationInterval::Formatter(), strText, nInterval))
            row.nInterval = nInterval;
    }
    MarkModified();
}

void CEquilIntTableEditor::MarkModified()
{
    GetGridField()->SetModified(true);
    if (m_pOwner)
        m_pOwner->SetModified(true);
}

// The new pressure is worked out from the rows as they stand before the shift. The grid goes
// first, so if it refuses the row the block is still unchanged.
bool CEquilIntTableEditor::InsertRow(int nRow)
{
    const int n = m_pBlock->m_nRowCount;
    if (n >= equiltable::kMaxRows)
        return false;
    nRow = std::clamp(nRow, 0, n);
    const double dPressure = equiltable::InsertedPressure(Pressures(), nRow);
    if (!CZVGridSubEditor::InsertRow(nRow))
        return false;
    // Moves the rows from the end backwards so that none is overwritten before it has been copied:
    // with 3 rows and nRow 1, row 2 goes to 3, then row 1 to 2, and row 1 is free.
    for (int i = n; i > nRow; --i)
        m_pBlock->m_Rows[static_cast<std::size_t>(i)] = m_pBlock->m_Rows[static_cast<std::size_t>(i - 1)];
    m_pBlock->m_Rows[static_cast<std::size_t>(nRow)] = {equiltable::kDefaultInterval, dPressure};
    m_pBlock->m_nRowCount = static_cast<WORD>(n + 1);
    // The rows from the new one on have moved by one, so their cells and labels are written again;
    // n is now the last index.
    for (int i = nRow; i <= n; ++i)
        FillRow(i);
    SetEditable(IsReadOnly());
    SizeColumns();
    MarkModified();
    return true;
}

// The old count n is the index of the new row. The other rows keep their places, so a single
// FillRow is enough.
bool CEquilIntTableEditor::AppendRow()
{
    const int n = m_pBlock->m_nRowCount;
    if (n >= equiltable::kMaxRows)
        return false;
    const double dPressure = equiltable::AppendedPressure(Pressures());
    if (!CZVGridSubEditor::AppendRow())
        return false;
    m_pBlock->m_Rows[static_cast<std::size_t>(n)] = {equiltable::kDefaultInterval, dPressure};
    m_pBlock->m_nRowCount = static_cast<WORD>(n + 1);
    FillRow(n);
    SetEditable(IsReadOnly());
    SizeColumns();
    MarkModified();
    return true;
}

bool CEquilIntTableEditor::DeleteRow(int nRow)
{
    const int n = m_pBlock->m_nRowCount;
    if (n <= equiltable::kMinRows || nRow < 0 || nRow >= n)
        return false;
    // Closes the gap from the front: with 4 rows and nRow 1, row 2 goes to 1 and row 3 to 2. What
    // stays in row 3 lies beyond the new count.
    for (int i = nRow; i + 1 < n; ++i)
        m_pBlock->m_Rows[static_cast<std::size_t>(i)] = m_pBlock->m_Rows[static_cast<std::size_t>(i + 1)];
    m_pBlock->m_nRowCount = static_cast<WORD>(n - 1);
    const bool bDone = CZVGridSubEditor::DeleteRow(nRow);
    RenumberRows();
    MarkModified();
    return bDone;
}

void CEquilIntTableEditor::DeleteAllRows()
{
    CZVGridSubEditor::DeleteAllRows();
    // A count of 0 makes Rebuild put in the default row, so clearing the table leaves one row and
    // not none.
    m_pBlock->m_nRowCount = 0;
    Rebuild();
    MarkModified();
}

// ---- CDegasTableEditor -----------------------------------------------------------------------

CDegasTableEditor::CDegasTableEditor(CZVBaseView* pOwner, UINT nGridId, CDegasTable* pTable)
    : CZVGridSubEditor(pOwner, nGridId), m_pTable(pTable)
{
    SetMinRows(1);
    SetMaxRows(CDegasTable::kMaxSteps);
}

// Kinds other than the two named here, the degas units among them, share the default formatter.
// SetUpColumns asks for it when it adds the column, so a change of kind needs the columns set up
// again.
const TFormatter<double>& CDegasTableEditor::RateFormatter() const
{
    switch (m_pTable->GetKind()) {
    case CDegasTable::KIND_PREP_STATION:
        return DTQRampRate::Formatter();
    case CDegasTable::KIND_HEATING_MANTLE:
        return DHeatingMantleRampRate::Formatter();
    default:
        return DQxRampRate::Formatter();
    }
}

void CDegasTableEditor::SetUpColumns()
{
    CZVGridField* pGrid = GetGridField();
    pGrid->SetRedraw(FALSE);
    pGrid->SetRangeCheck(true);
    AddDoubleColumn(0, CStr(IDS_DEGAS_COL_TEMP), CStr(IDS_DEGAS_PROMPT_TEMP), DSoakTemp::Formatter(), pGrid);
    AddDoubleColumn(1, CStr(IDS_DEGAS_COL_RATE), CStr(IDS_DEGAS_PROMPT_RATE), RateFormatter(), pGrid);
    AddDoubleColumn(2, CStr(IDS_DEGAS_COL_TIME), CStr(IDS_DEGAS_PROMPT_TIME),
                    WordColumnFormatter(UISoakTime::Formatter()), pGrid);
    Rebuild();
    pGrid->SetRedraw(TRUE);
}

void CDegasTableEditor::FillRow(int nRow)
{
    // The cast selects the const GetStep, as the step is just read here; StoreCell uses the other
    // one to change it.
    const CDegasTableEntry& step = static_cast<const CDegasTable*>(m_pTable)->GetStep(static_cast<WORD>(nRow));
    const TFormattedNumeric<double>* pRate = m_pTable->GetKindRate(step);
    SetDoubleCell(nRow, 0, GetGridField(), step.m_SoakTemp.GetValue(), false);
    // A kind without a rate gives a null pointer, and its cell then shows 0.
    SetDoubleCell(nRow, 1, GetGridField(), pRate ? pRate->GetValue() : 0.0, false);
    SetDoubleCell(nRow, 2, GetGridField(), static_cast<double>(step.m_SoakTime.GetValue()), false);
    SetRowLabel(nRow);
}

void CDegasTableEditor::Rebuild()
{
    CZVGridField* pGrid = GetGridField();
    pGrid->SetRedraw(FALSE);
    if (m_pTable->GetStepCount() == 0)
        m_pTable->SetDefaults();
    pGrid->DeleteNonFixedRows();
    for (int i = 0; i < m_pTable->GetStepCount(); ++i)
        FillRow(i);
    SetEditable(IsReadOnly());
    SizeColumns();
    SelectCell(-1, -1);
    pGrid->SetRedraw(TRUE);
}

void CDegasTableEditor::SizeColumns()
{
    SizeGridColumns(*this);
}

// The raw text goes to the step's own setters, with no parsing here. A step has separate rate
// setters for the station, the degas units and the mantle, so the kind has to choose the one whose
// rate FillRow shows.
void CDegasTableEditor::StoreCell(int nRow, int nCol, const CStr& strText)
{
    if (nRow < 0 || nRow >= m_pTable->GetStepCount())
        return;
    CDegasTableEntry& step = m_pTable->GetStep(static_cast<WORD>(nRow));
    switch (nCol) {
    case 0:
        step.SetSoakTemperatureText(strText);
        break;
    case 1:
        switch (m_pTable->GetKind()) {
        case CDegasTable::KIND_PREP_STATION:
            step.SetPrepStationRateText(strText);
            break;
        case CDegasTable::KIND_DEGAS_UNIT:
        case CDegasTable::KIND_DEGAS_UNIT_2:
            step.SetDegasUnitRateText(strText);
            break;
        case CDegasTable::KIND_HEATING_MANTLE:
            step.SetHeatingMantleRateText(strText);
            break;
        default:
            break;   // a kind without a rate keeps its steps' rates
        }
        break;
    case 2:
        step.SetSoakTimeText(strText);
        break;
    default:
        break;
    }
    GetGridField()->SetModified(true);
    if (m_pOwner)
        m_pOwner->SetModified(true);
}

// Changes the table first and the grid second, the reverse of the equilibration editor. If the
// grid refuses the row, the step is taken out again so that both keep the same number of rows.
bool CDegasTableEditor::InsertRow(int nRow)
{
    if (m_pTable->IsFull())
        return false;
    nRow = std::clamp(nRow, 0, static_cast<int>(m_pTable->GetStepCount()));
    CDegasTableEntry step;
    step.SetDefaults();
    if (!m_pTable->InsertStep(step, static_cast<WORD>(nRow)))
        return false;
    if (!CZVGridSubEditor::InsertRow(nRow)) {
        m_pTable->RemoveStep(static_cast<WORD>(nRow));
        return false;
    }
    for (int i = nRow; i < m_pTable->GetStepCount(); ++i)
        FillRow(i);
    SetEditable(IsReadOnly());
    SizeColumns();
    if (m_pOwner)
        m_pOwner->SetModified(true);
    return true;
}

bool CDegasTableEditor::AppendRow()
{
    if (m_pTable->IsFull())
        return false;
    // Taken before the insertion, so n is the index of the new step both for filling the row and
    // for undoing the insertion.
    const WORD n = m_pTable->GetStepCount();
    CDegasTableEntry step;
    step.SetDefaults();
    if (!m_pTable->InsertStep(step, n))
        return false;
    if (!CZVGridSubEditor::AppendRow()) {
        m_pTable->RemoveStep(n);
        return false;
    }
    FillRow(n);
    SetEditable(IsReadOnly());
    SizeColumns();
    if (m_pOwner)
        m_pOwner->SetModified(true);
    return true;
}

bool CDegasTableEditor::DeleteRow(int nRow)
{
    // The last remaining step cannot be deleted, which keeps the minimum of one row set in the
    // constructor.
    if (m_pTable->GetStepCount() < 2 || nRow < 0 || nRow >= m_pTable->GetStepCount())
        return false;
    m_pTable->RemoveStep(static_cast<WORD>(nRow));
    const bool bDone = CZVGridSubEditor::DeleteRow(nRow);
    RenumberRows();
    if (m_pOwner)
        m_pOwner->SetModified(true);
    return bDone;
}

void CDegasTableEditor::DeleteAllRows()
{
    CZVGridSubEditor::DeleteAllRows();
    // The table has to be empty before Rebuild runs, as that is what makes Rebuild supply the
    // default step.
    m_pTable->RemoveAll();
    Rebuild();
    if (m_pOwner)
        m_pOwner->SetModified(true);
}
