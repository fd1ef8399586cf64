/*
 * Puts a pressure table and a saturation-pressure table on screen as editable grids, and keeps
 * grid and table row for row in step. FillGrid and FillRow turn stored values into cell text;
 * ValidateCell judges typed text, and StoreCell parses it back into the table. Rows added or
 * removed change the table first and the grid second, and an insertion the grid refuses is taken
 * back from the table. The tables are held by plain pointer and not deleted here. Data rows and
 * columns count from 0, while the grid control has a heading row and a label column before them,
 * hence the + 1 wherever it is addressed directly.
 */
#include "analysiscond/editors/PTable.h"

#include <algorithm>
#include <cmath>

#include "analysiscond/PressureTable.h"
#include "analysiscond/ReportListLink.h"
#include "analysiscond/editors/EditorSupport.h"
#include "analysiscond/editors/PTableRules.h"
#include "gas/PSatTable.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WinConst.h"
#include "ui/ZVBaseView.h"
#include "ui/ZVGridField.h"
#include "ui/ZVNumericEditField.h"

namespace {

// Texts of the columns.
enum : UINT {
    IDS_COL_RELATIVE = 8001,
    IDS_COL_ABSOLUTE = 8002,
    IDS_COL_QUANTITY = 8003,
    IDS_PROMPT_RELATIVE = 7774,
    IDS_PROMPT_ABSOLUTE = 7776,
    IDS_COL_ASSIGNMENT = 7778,
    IDS_PROMPT_ASSIGNMENT = 6071,
    IDS_COL_DOSE_INC = 24305,
    IDS_COL_INTERVAL = 24306,
    IDS_PROMPT_PRESSURE_INC = 24307,
    IDS_PROMPT_DOSE_INC = 24308,
    IDS_PROMPT_INTERVAL = 24309,
    IDS_TITLE_SET_SELECTED = 5664,
    IDS_TITLE_SET_ALL = 5665,
    IDS_LABEL_PRESSURE_INC = 24312,
    IDS_LABEL_DOSE_INC = 24313,
    IDS_LABEL_INTERVAL = 24314,
    IDS_PROMPT_PSAT_TEMP = 8220,
    IDS_PROMPT_PSAT_PRESSURE = 8221,
    IDS_COL_PSAT_TEMP = 8222,
    IDS_COL_PSAT_PRESSURE = 8223,
};

// Rows of fewer than 100 size the number column for three digits.
constexpr int kNumberColumnRows = 100;

// Trim changes its string in place, so it works on a copy and the caller's text stays as typed.
CStr Trimmed(const CStr& strText)
{
    CStr text(strText);
    text.Trim();
    return text;
}

// A text of a cell shown empty at 0: empty is 0.
double ParseOrZero(const TFormatter<double>& formatter, const CStr& strText)
{
    double dValue = 0.0;
    // Set again on failure, so the result does not depend on what a failed parse left in dValue.
    if (!NGridCells::ParseTrimmed(formatter, strText, dValue))
        dValue = 0.0;
    return dValue;
}

} // namespace

// ---- CPTable -----------------------------------------------------------------------------

CPTable::CPTable(CZVBaseView* pOwner, UINT nGridId, int nLayout, CPressureTable* pTable, bool bHighRange,
                 int nMaxRows)
    : CZVGridSubEditor(pOwner, nGridId),
      m_pTable(pTable),
      m_eLayout(nLayout),
      m_pAbsFormatter(bHighRange ? &DPressureAbsHigh::Formatter() : &DPressureAbs::Formatter())
{
    // InsertRow and AppendRow test for a limit above 0, so 0 means that the number of rows is not
    // limited here.
    SetMaxRows(nMaxRows);
}

CPTable::~CPTable() = default;

// Gives the formatter for what the column shows, which is not always what the row stores: absolute
// targets are shown with the absolute formatter although the row keeps value 1, and FillRow
// bridges the gap with Factor().
TFormatter<double>& CPTable::PressureFormatter() const
{
    if (m_eLayout == LAYOUT_ABSOLUTE_LIST || m_eLayout == LAYOUT_POINTS || m_bAbsoluteTargets)
        return *m_pAbsFormatter;
    return DPressureRel::Formatter();
}

// Depends on the layout alone. Absolute targets therefore still use value 1, and
// SetAbsolutePressure can switch the display without touching the rows.
double& CPTable::PressureOf(CPressureData& row) const
{
    return row.GetValue(IsAbsoluteLayout() ? 0 : 1);
}

// The values come in stored units, so whatever is compared with them must be in stored units too;
// CheckPressureOrder scales the typed number for that reason. Without a table the list is empty.
std::vector<double> CPTable::ComparedValues() const
{
    std::vector<double> w;
    if (!m_pTable)
        return w;
    const int nIndex = IsAbsoluteLayout() ? 0 : 1;
    for (WORD i = 0; i < m_pTable->GetCount(); ++i)
        w.push_back(static_cast<const CPressureTable*>(m_pTable)->GetRow(i).GetValue(nIndex));
    return w;
}

void CPTable::Rebuild()
{
    // SetUpColumns adds columns behind those already counted and removes none, so the grid has to
    // be set up before it runs.
    SetUpGrid();
    SetUpColumns();
}

// The column goes behind the existing ones, while FillRow and StoreCell expect the pressure in
// column 0. It must therefore be the first data column added.
void CPTable::AddPressureColumn()
{
    const bool bAbsolute = m_eLayout == LAYOUT_ABSOLUTE_LIST || m_bAbsoluteTargets;
    AddDoubleColumn(GetDataColumnCount(), CStr(bAbsolute ? IDS_COL_ABSOLUTE : IDS_COL_RELATIVE),
                    CStr(bAbsolute ? IDS_PROMPT_ABSOLUTE : IDS_PROMPT_RELATIVE), PressureFormatter(),
                    GetGridField());
}

// The target column has to be added first, so that the three others land on their fixed COL_
// indices. The pressure increment shares the target's formatter, as both switch together between
// relative and absolute.
void CPTable::AddTargetColumns()
{
    AddPressureColumn();
    const bool bAbs = m_bAbsoluteTargets;
    AddDoubleColumn(COL_PRESSURE_INC, CStr(bAbs ? IDS_COL_ABSOLUTE : IDS_COL_RELATIVE),
                    CStr(bAbs ? IDS_PROMPT_ABSOLUTE : IDS_PROMPT_PRESSURE_INC), PressureFormatter(), GetGridField());
    AddDoubleColumn(COL_DOSE_INC, CStr(IDS_COL_DOSE_INC), CStr(IDS_PROMPT_DOSE_INC), DDoseIncrement::Formatter(),
                    GetGridField());
    AddDoubleColumn(COL_INTERVAL, CStr(IDS_COL_INTERVAL), CStr(IDS_PROMPT_INTERVAL),
                    DEquilibrationInterval::Formatter(), GetGridField());
}

// The order must match FillRow, which counts the columns the same way: absolute in 0, relative in
// 1 unless the table is absolute-only, then the quantity in 1 or 2.
void CPTable::AddPointColumns()
{
    AddDoubleColumn(GetDataColumnCount(), CStr(IDS_COL_ABSOLUTE), CStr(), *m_pAbsFormatter, GetGridField());
    if (!m_pTable->IsAbsoluteOnly())
        AddDoubleColumn(GetDataColumnCount(), CStr(IDS_COL_RELATIVE), CStr(), DPressureRel::Formatter(),
                        GetGridField());
    AddDoubleColumn(GetDataColumnCount(), CStr(IDS_COL_QUANTITY), CStr(), DVolumeAds::Formatter(), GetGridField());
}

// The first check column is whatever comes next after the number columns: 2 for an absolute-only
// table, otherwise 3. It is recorded before the list is looked at, since SetUpColumns uses it as
// the end of the read-only columns even when there is no list. Column i of the check boxes stands
// for type i of the list, the same index that SetAssigned and IsAssigned take.
void CPTable::AddAssignmentColumns()
{
    m_nFirstAssignmentColumn = GetDataColumnCount();
    const IReportList* pList = m_pTable->GetAssignmentList();
    if (!pList)
        return;
    CStr heading(IDS_COL_ASSIGNMENT);
    // One word per line keeps the column narrow; SizeColumns measures such a heading line by line.
    heading.Replace(CStr(u" "), CStr(u"\n"));
    for (int i = 0; i < pList->GetTypeCount(); ++i) {
        const int nCol = AddColumn(heading, 7, CStr(IDS_PROMPT_ASSIGNMENT));
        // Width 0 is what marks a column as hidden: SizeColumns passes over it until
        // ShowAssignmentColumn gives it a width.
        SetColumnWidthChars(nCol + 1, 0);
    }
}

// Adds the columns of the layout and then fills the rows, in that order because FillRow writes to
// fixed column positions. The points layout leaves early, as it needs read-only flags on single
// cells, and those cells exist only after FillGrid.
void CPTable::SetUpColumns()
{
    // Reset first, since IsCheckColumn takes a first column of 0 to mean that there are no check
    // boxes.
    m_bShowAssignments = false;
    m_nFirstAssignmentColumn = 0;
    CZVGridField* pGrid = GetGridField();
    pGrid->SetRedraw(FALSE);
    pGrid->SetRangeCheck(false);
    switch (m_eLayout) {
    case LAYOUT_RELATIVE:
        pGrid->SetRangeCheck(true);
        AddPressureColumn();
        break;
    case LAYOUT_TARGETS:
        pGrid->SetRangeCheck(true);
        AddTargetColumns();
        break;
    case LAYOUT_POINTS:
        m_bShowAssignments = true;
        AddPointColumns();
        FillGrid();
        SetEditable(false);
        // The numbers of collected points are locked cell by cell, because one grid holds both
        // fixed numbers and check boxes that can be clicked.
        for (int c = 0; c < m_nFirstAssignmentColumn; ++c)
            for (int r = 0; r < GetDataRowCount(); ++r)
                if (CGridCellBase* pCell = GetCell(r, c))
                    pCell->SetState(pCell->GetState() | GVIS_READONLY);
        // The check boxes stay editable.
        for (int c = m_nFirstAssignmentColumn; c < GetDataColumnCount(); ++c)
            for (int r = 0; r < GetDataRowCount(); ++r)
                if (CGridCellBase* pCell = GetCell(r, c))
                    pCell->SetState(pCell->GetState() & ~static_cast<UINT>(GVIS_READONLY));
        // The grid as a whole must accept editing for the check boxes to work; the read-only flags
        // set above still hold the number cells back. The qualified call goes straight to
        // CGridCtrl, past any override in the field class.
        pGrid->CGridCtrl::SetEditable(true);
        pGrid->SetRedraw(TRUE);
        return;
    default:   // 4 and 5
        AddPressureColumn();
        break;
    }
    FillGrid();
    pGrid->SetRedraw(TRUE);
}

// Takes the row's data instead of its index, so that FitColumns can also write a row that the
// table does not hold.
void CPTable::FillRow(int nGridRow, const CPressureData& row)
{
    CZVGridField* pGrid = GetGridField();
    if (IsAbsoluteLayout()) {
        SetDoubleCell(nGridRow, 0, pGrid, row.GetValue(0), false);
    } else {
        // Factor() is 1000 with absolute targets and 1 otherwise: a stored 0.76 is shown as 760.
        // ParsePressure divides by the same 1000 on the way back, so the two have to change
        // together.
        SetDoubleCell(nGridRow, 0, pGrid, row.GetValue(1) * Factor(), false);
    }
    if (m_eLayout == LAYOUT_TARGETS) {
        // The last argument is true for the two increments, which are shown empty at 0, and false
        // for the interval, which shows its 0.
        SetDoubleCell(nGridRow, COL_PRESSURE_INC, pGrid, row.GetPressureIncrement().GetValue() * Factor(), true);
        SetDoubleCell(nGridRow, COL_DOSE_INC, pGrid, row.GetDoseIncrement().GetValue(), true);
        SetDoubleCell(nGridRow, COL_INTERVAL, pGrid, row.GetEquilInterval().GetValue(), false);
    } else if (m_eLayout == LAYOUT_POINTS) {
        // Counts on in the order of AddPointColumns, so the quantity lands in column 1 or 2
        // depending on whether the relative column exists.
        int nCol = 1;
        if (!m_pTable->IsAbsoluteOnly())
            SetDoubleCell(nGridRow, nCol++, pGrid, row.GetValue(1), false);
        SetDoubleCell(nGridRow, nCol, pGrid, row.GetValue(3), false);
        if (m_bShowAssignments && m_pTable->GetAssignmentList()) {
            for (int i = 0; i < m_pTable->GetAssignmentList()->GetTypeCount(); ++i)
                SetCheckCell(nGridRow, m_nFirstAssignmentColumn + i, row.IsAssigned(i));
        }
    }
    SetRowLabel(nGridRow);
}

void CPTable::FillRow(int nGridRow, int nTableRow)
{
    FillRow(nGridRow, static_cast<const CPressureTable*>(m_pTable)->GetRow(static_cast<WORD>(nTableRow)));
}

// Makes the rows anew from the table, so that anything StoreCell has changed there becomes
// visible. In the points layout it also adds the check columns, and so expects number columns that
// have just been set up.
void CPTable::FillGrid()
{
    CZVGridField* pGrid = GetGridField();
    pGrid->SetRedraw(FALSE);
    // The placeholder goes into the table itself, not just into the grid, so merely showing an
    // empty table changes it. DeleteAllRows relies on this to end with one row. All four values
    // are cleared first because PressureOf sets only the one that the layout uses.
    if (m_pTable->GetCount() == 0 && m_eLayout != LAYOUT_POINTS) {
        CPressureData placeholder;
        for (int i = 0; i < 4; ++i)
            placeholder.GetValue(i) = 0.0;
        PressureOf(placeholder) = ptable::kMinPressure;
        m_pTable->Append(placeholder);
    }
    // Has to come before the rows are filled, as FillRow writes the check cells into these
    // columns.
    if (m_eLayout == LAYOUT_POINTS)
        AddAssignmentColumns();
    pGrid->DeleteNonFixedRows();
    for (WORD i = 0; i < m_pTable->GetCount(); ++i)
        FillRow(i, i);
    SetEditable(IsReadOnly());
    FitColumns();
    // The points layout starts on its first cell. The others keep the focus where it was and give
    // it up only when the refilled grid no longer has that cell.
    if (m_eLayout == LAYOUT_POINTS && GetDataRowCount() > 0)
        SelectCell(0, 0);
    else if (GetDataRowCount() > 0 && !pGrid->IsValid(pGrid->GetFocusCell()))
        SelectCell(-1, -1);
    pGrid->SetRedraw(TRUE);
}

void CPTable::SizeColumns()
{
    CZVGridField* pGrid = GetGridField();
    const int nPad = std::max(4, GetCharWidth());
    for (int c = 0; c < pGrid->GetColumnCount(); ++c) {
        // Column 0, the row labels, is measured even at width 0; only the data columns can be
        // hidden this way.
        if (pGrid->GetColumnWidth(c) == 0 && c > 0)
            continue;   // a hidden column stays hidden
        int nWidth = 0;
        for (int r = 0; r < pGrid->GetRowCount(); ++r) {
            std::u16string text = pGrid->GetItemText(r, c);
            // A heading is measured line by line.
            std::size_t nStart = 0;
            // Using <= lets an empty text pass once and end. For "A\nBCD", 5 characters long, the
            // first pass measures "A" and moves nStart to 2; the second finds no further break,
            // takes 5 as the end, measures "BCD" and sets nStart to 6, which ends the loop.
            while (nStart <= text.size()) {
                const std::size_t nEnd = std::min(text.find(u'\n', nStart), text.size());
                nWidth = std::max<int>(nWidth, pGrid->GetTextExtent(text.substr(nStart, nEnd - nStart)).cx);
                nStart = nEnd + 1;
            }
        }
        pGrid->SetColumnWidth(c, nWidth + nPad);
    }
}

void CPTable::FitColumns()
{
    CZVGridField* pGrid = GetGridField();
    // Widths for the largest numbers the columns hold, measured on an extra
    // row that the table never sees.
    CPressureData widest;
    // Each value goes through FillRow like real data, so a relative 1.0 is measured as 1000 when
    // absolute targets are shown.
    widest.GetValue(0) = 1000.0;
    widest.GetValue(1) = 1.0;
    widest.GetValue(3) = 10000.0;
    widest.GetPressureIncrement() = DPressureRel(1.0);
    widest.GetDoseIncrement() = DDoseIncrement(999.0);
    widest.GetEquilInterval() = UIEquilibrationInterval(10000);
    const int nExtra = GetDataRowCount();
    const bool bWideNumbers = m_pTable->GetCount() < kNumberColumnRows;
    FillRow(nExtra, widest);
    if (bWideNumbers)
        pGrid->SetItemText(nExtra + 1, 0, u" 100");
    SizeColumns();
    // Data row nExtra is grid row nExtra + 1, below the heading. The table never received this
    // row, so only the grid control drops it; it must be gone before anyone counts the rows again.
    pGrid->CGridCtrl::DeleteRow(nExtra + 1);
    // ShowDoseColumns only sets the flag, which takes effect here at the next fill. Once the
    // columns are at width 0, SizeColumns passes over them, so showing them again calls for
    // columns that have been set up anew.
    if (m_eLayout == LAYOUT_TARGETS && !m_bShowDoseColumns) {
        pGrid->SetColumnWidth(COL_DOSE_INC + 1, 0);
        pGrid->SetColumnWidth(COL_INTERVAL + 1, 0);
    }
}

// Brings typed text to the unit the row stores. With absolute targets a typed 760 becomes 0.76,
// the reverse of Factor() in FillRow. StoreCell uses it for both the target and the pressure
// increment.
bool CPTable::ParsePressure(const CStr& strText, double& dStored) const
{
    if (m_eLayout == LAYOUT_ABSOLUTE_LIST)
        return NGridCells::ParseTrimmed(DPressureAbsHigh::Formatter(), strText, dStored);
    if (m_bAbsoluteTargets) {
        if (!NGridCells::ParseTrimmed(DPressureAbsHigh::Formatter(), strText, dStored))
            return false;
        dStored /= 1000.0;
        return true;
    }
    return NGridCells::ParseTrimmed(DPressureRel::Formatter(), strText, dStored);
}

// Formats the value as the user would see it and parses that text back, so a new row holds exactly
// the number on display. If the text does not parse, the value comes back unrounded.
double CPTable::RoundPressure(double dValue) const
{
    const TFormatter<double>& formatter = IsAbsoluteLayout() ? *m_pAbsFormatter : DPressureRel::Formatter();
    CStr text;
    formatter.FormatDisplay(text, dValue);
    double dRounded = dValue;
    return NGridCells::ParseTrimmed(formatter, text, dRounded) ? dRounded : dValue;
}

// Compares in stored units: with absolute targets the typed number is divided by 1000 to match
// ComparedValues. Text that is no number is refused before any comparison.
bool CPTable::CheckPressureOrder(int nRow, const CStr& strText) const
{
    double v = 0.0;
    const bool bRelative = !IsAbsoluteLayout() && !m_bAbsoluteTargets;
    if (!NGridCells::ParseTrimmed(bRelative ? DPressureRel::Formatter() : DPressureAbsHigh::Formatter(), strText, v))
        return false;
    if (m_bAbsoluteTargets)
        v /= 1000.0;
    return ptable::CheckOrder(ComparedValues(), nRow, v);
}

bool CPTable::ValidateCell(int nRow, int nCol, const CStr& strText, bool& bShowError)
{
    // Check boxes and the points layout have no text that could be wrong, so they pass without an
    // error message.
    if (IsCheckColumn(nCol) || m_eLayout == LAYOUT_POINTS) {
        bShowError = false;
        return true;
    }
    bShowError = true;
    // Only the target column has an order to keep. Other columns are let through here, and
    // StoreCell decides what an unreadable text means for them.
    if (nCol != 0)
        return true;
    return CheckPressureOrder(nRow, strText);
}

// Writes one cell's text into the table but does not redraw it; callers that store without typing,
// such as ApplyToColumn, have to refill the grid. Rows outside the table are ignored.
void CPTable::StoreCell(int nRow, int nCol, const CStr& strText)
{
    if (nRow < 0 || nRow >= m_pTable->GetCount())
        return;
    CPressureData& row = m_pTable->GetRow(static_cast<WORD>(nRow));
    if (nCol == 0 && !(m_eLayout == LAYOUT_POINTS)) {
        double dValue = 0.0;
        // Text that does not parse leaves both the stored pressure and the modified flag as they
        // were.
        if (ParsePressure(strText, dValue)) {
            row.GetValue(m_eLayout == LAYOUT_ABSOLUTE_LIST ? 0 : 1) = dValue;
            GetGridField()->SetModified(true);
        }
    } else if (m_eLayout == LAYOUT_POINTS && IsCheckColumn(nCol)) {
        // A check cell delivers its state as text, "1" for checked; everything else clears the
        // bit.
        row.SetAssigned(nCol - m_nFirstAssignmentColumn, Trimmed(strText) == CStr(u"1"));
        GetGridField()->SetModified(true);
    } else if (m_eLayout == LAYOUT_TARGETS) {
        if (nCol == COL_PRESSURE_INC) {
            double dValue = 0.0;
            // An empty or unreadable text means an increment of 0, which the grid shows as blank
            // again. This is how the clear commands, which pass an empty text, empty the cell.
            if (Trimmed(strText).IsEmpty() || !ParsePressure(strText, dValue))
                dValue = 0.0;
            row.GetPressureIncrement() = DPressureRel(dValue);
        } else if (nCol == COL_DOSE_INC) {
            row.GetDoseIncrement() = DDoseIncrement(ParseOrZero(DDoseIncrement::Formatter(), strText));
        } else if (nCol == COL_INTERVAL) {
            // Unlike the increments, the interval keeps its old value when the text is empty or
            // unreadable. The number is rounded and limited before it is narrowed to 16 bits: 12.5
            // becomes 13, -3 becomes 0 and 70000 becomes 65535, where a bare conversion to
            // unsigned short would wrap 70000 round to 4464.
            double dValue = 0.0;
            if (NGridCells::ParseTrimmed(DEquilibrationInterval::Formatter(), strText, dValue))
                row.GetEquilInterval() =
                    UIEquilibrationInterval(static_cast<unsigned short>(std::clamp(std::lround(dValue), 0L, 65535L)));
        }
        GetGridField()->SetModified(true);
    }
    OnCellCommitted(nRow, nCol, strText);
}

// Reads the same text as StoreCell and so ends with the same bit. StoreCell has already turned
// away negative rows; a direct caller must do so itself, as only the upper end is tested here.
void CPTable::OnCellCommitted(int nRow, int nCol, const CStr& strText)
{
    if (m_eLayout == LAYOUT_POINTS && IsCheckColumn(nCol) && nRow < m_pTable->GetCount()) {
        m_pTable->GetRow(static_cast<WORD>(nRow))
            .SetAssigned(nCol - m_nFirstAssignmentColumn, Trimmed(strText) == CStr(u"1"));
        GetGridField()->SetModified(true);
    }
}

bool CPTable::ValidateAll(int /*nRow*/, int /*nCol*/)
{
    GetGridField()->UpdateCornerCell();
    GetGridField()->NotifyView();
    return true;
}

// Headings, prompts and cell texts are all produced anew from the table, so no cell is left with
// text from the former units.
bool CPTable::OnUnitsChanged(CUnitsType /*type*/)
{
    Rebuild();
    return true;
}

// Works out a pressure from the neighbours, puts the row into the table, then into the grid, and
// writes the texts last. An index outside the table is moved to its nearest end.
bool CPTable::InsertRow(int a)
{
    const int nCount = m_pTable->GetCount();
    if (GetMaxRows() > 0 && nCount >= GetMaxRows())
        return false;
    a = std::clamp(a, 0, nCount);
    const std::vector<double> w = ComparedValues();
    // These limits are in stored units: with absolute targets 5e-10 is what the grid shows as
    // 5e-7. The absolute layouts replace both limits with those of their formatter.
    double lo = m_bAbsoluteTargets ? 5e-10 : ptable::kMinPressure;
    double hi = 1.0;
    if (IsAbsoluteLayout()) {
        lo = m_pAbsFormatter->GetLowerLimit();
        hi = m_pAbsFormatter->GetUpperLimit();
    }
    CPressureData row;
    for (int i = 0; i < 4; ++i)
        row.GetValue(i) = 0.0;
    double p = ptable::InsertedPressure(w, a, lo, hi);
    // Dose increment and interval come from the row above, or from the first row when inserting at
    // the top. The pressure increment is not carried over. The source row is read before Insert
    // changes the table.
    if (nCount >= 1) {
        const CPressureData& from =
            static_cast<const CPressureTable*>(m_pTable)->GetRow(static_cast<WORD>(a > 0 ? a - 1 : 0));
        row.GetDoseIncrement() = from.GetDoseIncrement();
        row.GetEquilInterval() = from.GetEquilInterval();
    }
    p = RoundPressure(p);
    PressureOf(row) = p;
    if (!m_pTable->Insert(row, static_cast<WORD>(a)))
        return false;
    // If the grid refuses the row, the table must lose it again; otherwise every later row index
    // would point to different rows in grid and table.
    if (!CZVGridSubEditor::InsertRow(a)) {
        m_pTable->Delete(static_cast<WORD>(a));
        return false;
    }
    FillRow(a, a);
    SetEditable(IsReadOnly());
    return true;
}

bool CPTable::AppendRow()
{
    const int nCount = m_pTable->GetCount();
    if (GetMaxRows() > 0 && nCount >= GetMaxRows())
        return false;
    const std::vector<double> w = ComparedValues();
    double lo = m_bAbsoluteTargets ? 5e-10 : ptable::kMinPressure;
    double hi = 1.0;
    if (IsAbsoluteLayout()) {
        lo = m_pAbsFormatter->GetLowerLimit();
        hi = m_pAbsFormatter->GetUpperLimit();
    }
    CPressureData row;
    for (int i = 0; i < 4; ++i)
        row.GetValue(i) = 0.0;
    // The rule receives RoundPressure as a callback and can so work with values as displayed. Its
    // result is still rounded once more before it is stored.
    double p = ptable::AppendedPressure(w, lo, hi, [this](double d) { return RoundPressure(d); });
    if (nCount >= 1) {
        const CPressureData& from = static_cast<const CPressureTable*>(m_pTable)->GetRow(static_cast<WORD>(nCount - 1));
        row.GetDoseIncrement() = from.GetDoseIncrement();
        row.GetEquilInterval() = from.GetEquilInterval();
    }
    PressureOf(row) = RoundPressure(p);
    // Inserting at index nCount puts the row behind the last one.
    if (!m_pTable->Insert(row, static_cast<WORD>(nCount)))
        return false;
    if (!CZVGridSubEditor::AppendRow()) {
        m_pTable->Delete(static_cast<WORD>(nCount));
        return false;
    }
    FillRow(nCount, nCount);
    SetEditable(IsReadOnly());
    return true;
}

// The last remaining row cannot be deleted, so the grid does not become empty this way.
bool CPTable::DeleteRow(int a)
{
    if (m_pTable->GetCount() < 2 || a < 0 || a >= m_pTable->GetCount())
        return false;
    m_pTable->Delete(static_cast<WORD>(a));
    return CZVGridSubEditor::DeleteRow(a);
}

// Deletes from the end, so no remaining row changes its index. Rebuild then adds the placeholder
// row, except in the points layout, which may stay empty.
void CPTable::DeleteAllRows()
{
    while (m_pTable->GetCount() > 0)
        m_pTable->Delete(static_cast<WORD>(m_pTable->GetCount() - 1));
    CZVGridSubEditor::DeleteAllRows();
    Rebuild();
    GetGridField()->SetModified(true);
}

void CPTable::SetAbsolutePressure(bool bAbsolute)
{
    // Set before the rebuild, which reads it for headings, formatters and Factor(). The stored
    // rows stay as they are: 0.5 is shown as 500 after switching to absolute.
    m_bAbsoluteTargets = bAbsolute;
    CZVGridField* pGrid = GetGridField();
    pGrid->SetRedraw(FALSE);
    TrimColumns(0);
    pGrid->DeleteNonFixedRows();
    AddRows(1);
    Rebuild();
    pGrid->SetRedraw(TRUE);
}

// Does nothing before SetUpColumns has run for the points layout, or for a code that the list does
// not hold. Each Rebuild creates the check columns with width 0 again, including the one in
// SetAssignmentForAll, so the width has to be given again afterwards.
void CPTable::ShowAssignmentColumn(WORD nReportCode, int nWidth)
{
    if (!m_bShowAssignments)
        return;
    const int nIndex = FindReportIndexByCode(m_pTable->GetAssignmentList(), nReportCode);
    if (nIndex < 0)
        return;
    SetColumnWidthChars(m_nFirstAssignmentColumn + nIndex + 1, nWidth);
}

void CPTable::SetAssignmentForAll(WORD nReportCode, bool bOn)
{
    if (!m_bShowAssignments)
        return;
    const int nIndex = FindReportIndexByCode(m_pTable->GetAssignmentList(), nReportCode);
    if (nIndex < 0)
        return;
    for (WORD i = 0; i < m_pTable->GetCount(); ++i)
        m_pTable->GetRow(i).SetAssigned(nIndex, bOn);
    // The bits were changed only in the table; the check boxes get their new state when the rows
    // are filled again.
    Rebuild();
}

void CPTable::MarkOwnerModified()
{
    if (m_pOwner)
        m_pOwner->SetModified(true);
}

// Sends the text through StoreCell for each row, so it is read exactly as if typed there. The
// clicked row nRow counts only when the focus is on no data row. The refill afterwards is needed
// because StoreCell leaves the cell texts alone.
void CPTable::ApplyToColumn(int nRow, int nCol, const CStr& strText, bool bAllRows)
{
    bool bAny = false;
    const int nFocusRow = GetFocusRow();
    for (int r = 0; r < GetDataRowCount(); ++r) {
        if (bAllRows || r == nFocusRow) {
            StoreCell(r, nCol, strText);
            bAny = true;
        }
    }
    if (!bAny && nRow >= 0)
        StoreCell(nRow, nCol, strText);
    FillGrid();
    MarkOwnerModified();
    GetGridField()->NotifyView();
}

bool CPTable::EditColumnValue(int nCol, CStr& strText, bool bAllRows)
{
    CWnd* pParent = m_pOwner ? m_pOwner->GetViewWindow() : nullptr;
    CPTableColumnEditor dlg(pParent, strText, nCol, m_bAbsoluteTargets,
                            bAllRows ? IDS_TITLE_SET_ALL : IDS_TITLE_SET_SELECTED);
    // Cancel leaves strText as the caller passed it.
    if (!dlg.RunModal())
        return false;
    strText = dlg.GetValueText();
    return true;
}

// The return value tells whether the command applied to this cell, not whether something changed.
bool CPTable::RunColumnCommand(int nRow, int nCol, UINT nCommand)
{
    if (m_eLayout != LAYOUT_TARGETS || nRow < 0 || nRow >= GetDataRowCount() || nCol < 1 || nCol > 3)
        return false;
    CStr text = GetCellText(nRow, nCol);
    switch (nCommand) {
    case ID_PTABLE_SET_SELECTED:
    case ID_PTABLE_SET_ALL: {
        const bool bAll = nCommand == ID_PTABLE_SET_ALL;
        // Cancelling the dialog still counts as handled, but leaves the column untouched.
        if (!EditColumnValue(nCol, text, bAll))
            return true;
        ApplyToColumn(nRow, nCol, text, bAll);
        return true;
    }
    case ID_PTABLE_CLEAR_SELECTED:
        ApplyToColumn(nRow, nCol, CStr(), false);
        return true;
    case ID_PTABLE_CLEAR_ALL:
        ApplyToColumn(nRow, nCol, CStr(), true);
        return true;
    default:
        return false;
    }
}

void CPTable::OnRightButtonDown(UINT /*nFlags*/, CPoint point)
{
    if (m_eLayout != LAYOUT_TARGETS || IsReadOnly())
        return;
    // The grid has put the focus on the clicked cell.
    const int nRow = GetFocusRow();
    const int nCol = GetFocusColumn();
    // The target column has no menu: one value in neighbouring rows would break the rule that
    // neighbours differ.
    if (nRow < 0 || nCol < 1 || nCol > 3)
        return;
    CMenu menu;
    if (!menu.LoadMenu(nCol == COL_INTERVAL ? IDR_PTABLE_INTERVAL_MENU : IDR_PTABLE_COLUMN_MENU))
        return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (!pPopup)
        return;
    // The click arrives in client coordinates of the grid, but TrackPopupMenu places the menu in
    // screen coordinates.
    POINT screen{point.x, point.y};
    GetGridField()->ClientToScreen(&screen);
    // TPM_RETURNCMD makes the call return the chosen command instead of sending it as a message; 0
    // means that the menu was closed without a choice.
    const UINT nCommand = static_cast<UINT>(
        pPopup->TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, GetGridField()));
    if (nCommand != 0)
        RunColumnCommand(nRow, nCol, nCommand);
}

// ---- CPSatVTTable ---------------------------------------------------------------------------

CPSatVTTable::CPSatVTTable(CZVBaseView* pOwner, UINT nGridId, CPSatTable* pTable)
    : CZVGridSubEditor(pOwner, nGridId), m_pTable(pTable)
{
    SetMinRows(kMinPoints);
    SetMaxRows(kMaxPoints);
}

// Column 0 holds the pressure, the x of a point, and column 1 the temperature, its y. FillRow,
// StoreCell and ValidateCell depend on this order.
void CPSatVTTable::SetUpColumns()
{
    GetGridField()->SetRedraw(FALSE);
    SetMinRows(kMinPoints);
    SetMaxRows(kMaxPoints);
    AddDoubleColumn(0, CStr(IDS_COL_PSAT_PRESSURE), CStr(IDS_PROMPT_PSAT_PRESSURE), DPoPress::Formatter(),
                    GetGridField());
    AddDoubleColumn(1, CStr(IDS_COL_PSAT_TEMP), CStr(IDS_PROMPT_PSAT_TEMP), DPsatTemperature::Formatter(),
                    GetGridField());
    FillGrid();
    GetGridField()->SetRedraw(TRUE);
}

void CPSatVTTable::FillRow(int nRow)
{
    const CZVPoint& point = m_pTable->GetAt(static_cast<WORD>(nRow));
    SetDoubleCell(nRow, 0, GetGridField(), point.x, false);
    SetDoubleCell(nRow, 1, GetGridField(), point.y, false);
    SetRowLabel(nRow);
}

void CPSatVTTable::FillGrid()
{
    CZVGridField* pGrid = GetGridField();
    pGrid->SetRedraw(FALSE);
    pGrid->DeleteNonFixedRows();
    // A table that is too short is filled up in place, each new point one step above the one
    // before so that pressures keep rising. With step s an empty table gets s and 2s, and a single
    // point x is followed by x + s. The loop runs only with at most one point present, so point 0
    // is also the last.
    const double dStep = DPoPress::Formatter().GetLowerLimit();
    double dPressure = m_pTable->GetCount() > 0 ? m_pTable->GetAt(0).x : 0.0;
    while (m_pTable->GetCount() < kMinPoints) {
        dPressure += dStep;
        m_pTable->Append(CZVPoint(dPressure, 0.0));
    }
    for (WORD i = 0; i < m_pTable->GetCount(); ++i)
        FillRow(i);
    SetEditable(IsReadOnly());
    SizeColumns();
    if (!pGrid->IsValid(pGrid->GetFocusCell()))
        SelectCell(-1, -1);
    pGrid->SetRedraw(TRUE);
}

void CPSatVTTable::SizeColumns()
{
    CZVGridField* pGrid = GetGridField();
    // Starts at 1, so the row label column keeps its width.
    for (int c = 1; c < pGrid->GetColumnCount(); ++c) {
        int nWidth = 0;
        for (int r = 0; r < pGrid->GetRowCount(); ++r)
            nWidth = std::max<int>(nWidth, pGrid->GetTextExtent(pGrid->GetItemText(r, c)).cx);
        pGrid->SetColumnWidth(c, nWidth + std::max(4, GetCharWidth()));
    }
}

// Checks the pressure against the texts of the rows above and below, not against the table. With
// one point or none there is no neighbour to compare with, and everything passes.
bool CPSatVTTable::ValidateCell(int nRow, int nCol, const CStr& strText, bool& /*bShowError*/)
{
    if (nCol != 0 || m_pTable->GetCount() <= 1)
        return true;
    const TFormatter<double>& formatter = DPoPress::Formatter();
    double v = 0.0;
    if (!NGridCells::ParseTrimmed(formatter, strText, v))
        return false;
    // A neighbour whose text does not parse counts as the limit on its side, the upper one for the
    // next row and the lower one for the previous row.
    auto neighbour = [&](int r, double dFallback) {
        double d = dFallback;
        if (!NGridCells::ParseTrimmed(formatter, GetCellText(r, 0), d))
            d = dFallback;
        return d;
    };
    // Equal pressures are refused as well: between 100 and 300 a 200 passes, but 300 does not. The
    // first and last rows are compared on one side only.
    if (nRow + 1 < GetDataRowCount() && !(neighbour(nRow + 1, formatter.GetUpperLimit()) > v))
        return false;
    if (nRow > 0 && !(neighbour(nRow - 1, formatter.GetLowerLimit()) < v))
        return false;
    return true;
}

void CPSatVTTable::StoreCell(int nRow, int nCol, const CStr& strText)
{
    if (nRow < 0)
        return;
    // Adds zero points until index nRow exists. The reference below is taken only after that,
    // since growing the table may move its points.
    while (nRow >= m_pTable->GetCount())
        m_pTable->Append(CZVPoint(0.0, 0.0));
    CZVPoint& point = m_pTable->GetAt(static_cast<WORD>(nRow));
    double d = 0.0;
    if (nCol == 0 && NGridCells::ParseTrimmed(DPoPress::Formatter(), strText, d))
        point.x = d;
    else if (nCol == 1 && NGridCells::ParseTrimmed(DPsatTemperature::Formatter(), strText, d))
        point.y = d;
    GetGridField()->SetModified(true);
}

// Makes a point that continues the curve and inserts it into the table only; InsertRow and
// AppendRow add the grid row afterwards. An empty table starts at both lower limits, and a single
// point is followed by one that lies a lower limit higher in each value.
void CPSatVTTable::MakePoint(int a)
{
    const double pLo = DPoPress::Formatter().GetLowerLimit();
    const double pHi = DPoPress::Formatter().GetUpperLimit();
    const double tLo = DPsatTemperature::Formatter().GetLowerLimit();
    const double tHi = DPsatTemperature::Formatter().GetUpperLimit();
    const int n = m_pTable->GetCount();
    a = std::clamp(a, 0, n);
    CZVPoint point(pLo, tLo);
    auto at = [this](int i) { return m_pTable->GetAt(static_cast<WORD>(i)); };
    // A temperature above the range is cut to its upper limit, while one below the range becomes
    // half of the nearest point's temperature instead of the lower limit.
    auto clampT = [&](double y, double dHalf) { return y > tHi ? tHi : (y < tLo ? dHalf : y); };
    if (n == 1) {
        point = CZVPoint(at(0).x + pLo, at(0).y + tLo);
    } else if (n >= 2 && a == n) {
        // Continues the last step: pressures 100 and 150 give 200, capped at the upper limit.
        point.x = std::min(2.0 * at(a - 1).x - at(a - 2).x, pHi);
        point.y = clampT(2.0 * at(a - 1).y - at(a - 2).y, at(a - 1).y / 2.0);
    } else if (n >= 2 && a > 0) {
        // Between two points the new one is their midpoint: 100 and 200 give 150, which keeps the
        // pressures rising.
        point = CZVPoint((at(a - 1).x + at(a).x) / 2.0, (at(a - 1).y + at(a).y) / 2.0);
    } else if (n >= 2) {
        // Continues the first step backwards: 100 and 150 give 50, but not less than the lower
        // limit.
        point.x = std::max(2.0 * at(0).x - at(1).x, pLo);
        point.y = clampT(2.0 * at(0).y - at(1).y, at(0).y / 2.0);
    }
    m_pTable->Insert(point, static_cast<WORD>(a));
}

bool CPSatVTTable::InsertRow(int nRow)
{
    if (m_pTable->GetCount() >= kMaxPoints)
        return false;
    nRow = std::clamp(nRow, 0, static_cast<int>(m_pTable->GetCount()));
    MakePoint(nRow);
    // MakePoint has already changed the table, so a refusal by the grid has to be undone there.
    if (!CZVGridSubEditor::InsertRow(nRow)) {
        m_pTable->Delete(static_cast<WORD>(nRow));
        return false;
    }
    FillRow(nRow);
    SetEditable(IsReadOnly());
    SizeColumns();
    return true;
}

bool CPSatVTTable::AppendRow()
{
    if (m_pTable->GetCount() >= kMaxPoints)
        return false;
    const int n = m_pTable->GetCount();
    MakePoint(n);
    if (!CZVGridSubEditor::AppendRow()) {
        m_pTable->Delete(static_cast<WORD>(n));
        return false;
    }
    FillRow(n);
    SetEditable(IsReadOnly());
    SizeColumns();
    return true;
}

// Refuses to go below the minimum, which FillGrid would otherwise fill up again with made-up
// points.
bool CPSatVTTable::DeleteRow(int nRow)
{
    if (m_pTable->GetCount() <= kMinPoints || nRow < 0 || nRow >= m_pTable->GetCount())
        return false;
    m_pTable->Delete(static_cast<WORD>(nRow));
    return CZVGridSubEditor::DeleteRow(nRow);
}

// The first two points stay with their values, since the table may not hold fewer; only those
// behind them go, from the end forward.
void CPSatVTTable::DeleteAllRows()
{
    while (m_pTable->GetCount() > kMinPoints)
        m_pTable->Delete(static_cast<WORD>(m_pTable->GetCount() - 1));
    FillGrid();
}

// ---- CPTableColumnEditor --------------------------------------------------------------------

CPTableColumnEditor::CPTableColumnEditor(CWnd* pParent, const CStr& strText, int nCol, bool bAbsolute,
                                         UINT nTitleId)
    : CMessageFormDlg(pParent, IDD_PTABLE_COLUMN_VALUE), m_strValue(strText), m_nTitleId(nTitleId)
{
    // Each case reads the cell's text into the member that matches the column and ties the input
    // field to that member by pointer. An increment cell that is blank or unreadable starts the
    // dialog at 0.
    double d = 0.0;
    switch (nCol) {
    case CPTable::COL_PRESSURE_INC:
        m_strLabel = CStr(IDS_LABEL_PRESSURE_INC);
        if (bAbsolute) {
            m_PressureAbs =
                DPressureAbs(NGridCells::ParseTrimmed(DPressureAbs::Formatter(), strText, d) ? d : 0.0);
            m_pField = AddField(new CZVNumericEditField<double>(IDC_PTABLE_COLUMN_VALUE, &m_PressureAbs, 0,
                                                                IDC_PTABLE_COLUMN_UNITS));
        } else {
            m_PressureRel =
                DPressureRel(NGridCells::ParseTrimmed(DPressureRel::Formatter(), strText, d) ? d : 0.0);
            m_pField = AddField(new CZVNumericEditField<double>(IDC_PTABLE_COLUMN_VALUE, &m_PressureRel, 0,
                                                                IDC_PTABLE_COLUMN_UNITS));
        }
        break;
    case CPTable::COL_DOSE_INC:
        m_strLabel = CStr(IDS_LABEL_DOSE_INC);
        m_DoseIncrement =
            DDoseIncrement(NGridCells::ParseTrimmed(DDoseIncrement::Formatter(), strText, d) ? d : 0.0);
        m_pField = AddField(new CZVNumericEditField<double>(IDC_PTABLE_COLUMN_VALUE, &m_DoseIncrement, 0,
                                                            IDC_PTABLE_COLUMN_UNITS));
        break;
    default: {
        m_strLabel = CStr(IDS_LABEL_INTERVAL);
        int nEnd = 0;
        unsigned short n = 0;
        // If the text does not parse, m_Interval keeps the value it was constructed with.
        if (UIEquilibrationInterval::Formatter().Parse(Trimmed(strText), nEnd, n))
            m_Interval = UIEquilibrationInterval(n);
        m_pField = AddField(new CZVNumericEditField<unsigned short>(IDC_PTABLE_COLUMN_VALUE, &m_Interval, 0,
                                                                    IDC_PTABLE_COLUMN_UNITS));
        break;
    }
    }
}

CPTableColumnEditor::~CPTableColumnEditor() = default;

BOOL CPTableColumnEditor::OnInitDialog()
{
    // The base class goes first; title and label are set afterwards because they depend on the
    // column and the command.
    const BOOL bResult = CMessageFormDlg::OnInitDialog();
    SetWindowText(CStr(m_nTitleId).ToU16String());
    if (CWnd* pLabel = GetDlgItem(IDC_PTABLE_COLUMN_LABEL))
        pLabel->SetWindowText(m_strLabel.ToU16String());
    return bResult;
}

void CPTableColumnEditor::OnOK()
{
    // The text is taken while the edit control still exists, as GetValueText is called after the
    // dialog has closed. It is kept as text, so StoreCell later parses it just like a typed cell.
    if (CWnd* pEdit = GetDlgItem(IDC_PTABLE_COLUMN_VALUE))
        m_strValue = Trimmed(CStr(pEdit->GetWindowText()));
    CMessageFormDlg::OnOK();
}
