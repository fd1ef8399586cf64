/*
 * Turns typed text into the numbers of grid cells and back, with limits, units and formats held
 * per column. A column information owns the formatter and the cells of that column only point to
 * it, so it must outlive their use of it. CodeOf rates a text, ValidateEdit stores its value only
 * when the code is valid, and UpdateColour shows the result; RefreshText goes the other way, from
 * value to text. AddDoubleColumn has to run before SetDoubleCell fills a column, since a cell gets
 * its formatter when it is made.
 */
#include "ui/ZVGridCells.h"

#include "core/UnitTables.h"
#include "ui/ZVEditField.h"
#include "ui/ZVGridField.h"

// ---- column informations ----------------------------------------------------------

CStr ReplacePlaceholder(const CStr& strText, const CStr& strPlaceholder, const CStr& strValue)
{
    const std::u16string placeholder = strPlaceholder.ToU16String();
    std::u16string text = strText.ToU16String();
    // An empty placeholder would be found at every position, and the loop below would never end.
    if (placeholder.empty())
        return strText;
    const std::u16string value = strValue.ToU16String();
    // The search goes on behind the inserted value, so a value that contains the placeholder is
    // not replaced again: "%min" replaced by "a%min" gives "a%min" and stops.
    for (std::size_t pos = text.find(placeholder); pos != std::u16string::npos;
         pos = text.find(placeholder, pos + value.size()))
        text.replace(pos, placeholder.size(), value);
    return CStr(text);
}

CZVBaseColumnInfo::CZVBaseColumnInfo(int nColumn, const CStr& strHeading, const CStr& strStatus)
    : m_nColumn(nColumn), m_strHeading(strHeading), m_strStatus(strStatus)
{
}

CZVBaseColumnInfo::~CZVBaseColumnInfo() = default;

CStr& CZVBaseColumnInfo::GetHeader(CStr& strOut) const
{
    strOut = m_strHeading;
    return strOut;
}

CStr& CZVBaseColumnInfo::GetDescription(CStr& strOut) const
{
    strOut = m_strStatus;
    return strOut;
}

CZVColumnInfo<double>::CZVColumnInfo(int nColumn, const CStr& strHeading, const CStr& strStatus,
                                     const TFormatter<double>& formatter)
    : CZVBaseColumnInfo(nColumn, strHeading, strStatus)
{
    // The column builds a formatter of its own, which its cells later point to. It must exist
    // before m_pValue, which is given its address.
    m_pFormatter = std::make_unique<TFormatter<double>>(formatter.GetLowerLimit(), formatter.GetUpperLimit(),
                                                        formatter.GetDefault(), formatter.GetRawDisplayFormat(),
                                                        formatter.GetRawEditFormat(), formatter.GetUnitList());
    m_pValue = std::make_unique<TFormattedNumeric<double>>(m_pFormatter.get(), formatter.GetDefault());
    // A heading that names the pore dimension shows its unit: a placeholder
    // left in a heading would only puzzle the user.
    m_bDimension = true;
}

CStr& CZVColumnInfo<double>::GetHeader(CStr& strOut) const
{
    // The text is put together on each call and nothing is cached. With the unit "nm", a heading
    // "Size [%Unit]" becomes "Size [nm]".
    CStr strUnit;
    m_pFormatter->GetUnitsText(strUnit);
    strOut = ReplacePlaceholder(m_strHeading, CStr(u"%Unit"), strUnit);
    if (m_bDimension) {
        CStr strDim;
        CBaseUnits::Instance().FormatUnitLabel(strDim, CUnitList(BJHPoreDim_T::Instance()), 1);
        strOut = ReplacePlaceholder(strOut, CStr(u"%BJHDim"), strDim);
    }
    return strOut;
}

CStr& CZVColumnInfo<double>::GetDescription(CStr& strOut) const
{
    CStr strUnit;
    m_pFormatter->GetUnitsText(strUnit);
    CStr strMin;
    CStr strMax;
    // The limits use the edit format, so they read the way the user types them. Trimming drops
    // padding that would otherwise end up in the middle of the sentence.
    m_pFormatter->FormatEdit(strMin, m_pFormatter->GetLowerLimit());
    m_pFormatter->FormatEdit(strMax, m_pFormatter->GetUpperLimit());
    strMin.Trim();
    strMax.Trim();
    strOut = ReplacePlaceholder(m_strStatus, CStr(u"%Unit"), strUnit);
    strOut = ReplacePlaceholder(strOut, CStr(u"%min"), strMin);
    strOut = ReplacePlaceholder(strOut, CStr(u"%max"), strMax);
    return strOut;
}

// ---- cells ---------------------------------------------------------------------------

CZVGridCellPart::CZVGridCellPart(bool bKeepColour) : m_bKeepColour(bKeepColour)
{
}

CZVGridCellPart::~CZVGridCellPart() = default;

CZVGridCellPart* CZVGridCellPart::Of(CGridCellBase* pCell)
{
    // Null for a null pointer and for a cell that lacks this part.
    return dynamic_cast<CZVGridCellPart*>(pCell);
}

bool CZVGridCellPart::ValidateInGrid(int /*nRow*/, int /*nCol*/, const CStr& /*strText*/)
{
    // A cell kind that does not override these checks accepts every text.
    return true;
}

bool CZVGridCellPart::CheckCurrentText()
{
    return true;
}

bool CZVGridCellPart::TakeText()
{
    return true;
}

bool CZVGridCellPart::IsModified() const
{
    return (Cell().GetState() & GVIS_MODIFIED) != 0;
}

void CZVGridCellPart::SetModified(bool bModified)
{
    if (IsModified() == bModified)
        return;
    const UINT nState = Cell().GetState();
    // Only the modified bit changes; the other state bits of the cell are kept.
    Cell().SetState(bModified ? (nState | GVIS_MODIFIED) : (nState & ~static_cast<UINT>(GVIS_MODIFIED)));
}

void CZVGridCellPart::RefreshText()
{
}

void CZVGridCellPart::SetColumnInfo(CZVBaseColumnInfo* /*pInfo*/)
{
}

void CZVGridCellPart::SetErrorCode(int nCode)
{
    // Both members are set together so that they cannot disagree. The colour does not follow by
    // itself: UpdateColour has to be called afterwards.
    m_nErrorCode = nCode;
    m_bError = nCode != 0;
}

void CZVGridCellPart::UpdateColour()
{
    // Numeric heading cells are built with this flag, so they keep the heading colour even when
    // their value is out of range.
    if (m_bKeepColour)
        return;
    // An error is tested first, so it shows on a read-only cell too.
    if (m_bError)
        Cell().SetBackClr(RGB(255, 0, 0));
    else if (Cell().IsReadOnly())
        Cell().SetBackClr(CGridCtrl::GetButtonFaceColour());
    else
        Cell().SetBackClr(RGB(255, 255, 255));
}

CZVBaseGridCell::CZVBaseGridCell(bool bKeepColour) : CZVGridCellPart(bKeepColour)
{
}

CZVGridCellCombo::CZVGridCellCombo(bool bKeepColour) : CZVGridCellPart(bKeepColour)
{
}

// ---- numeric cells ---------------------------------------------------------------------

CZVNumericGridCell<double>::CZVNumericGridCell(double dValue, bool bHeading, bool bBlankWhenZero)
    : CZVBaseGridCell(bHeading), m_dValue(dValue), m_bBlankWhenZero(bBlankWhenZero)
{
}

void CZVNumericGridCell<double>::SetFormatter(TFormatter<double>* pFormatter)
{
    // The cell does not own the formatter. With null, the checks accept every text and RefreshText
    // leaves the text alone.
    m_pFormatter = pFormatter;
    m_dwEditStyle = EDIT_NUMBER;
    // A display width of 8 allows 11 characters to be typed.
    if (m_pFormatter)
        SetTextLimit(m_pFormatter->GetDisplayFormat().m_nWidth + 3);
}

void CZVNumericGridCell<double>::SetColumnInfo(CZVBaseColumnInfo* pInfo)
{
    SetFormatter(pInfo ? pInfo->GetFormatter() : nullptr);
}

bool CZVNumericGridCell<double>::IsValidChar(UINT nChar) const
{
    return IsAllowedChar(nChar, m_dwEditStyle);
}

bool CZVNumericGridCell<double>::RangeOk(double dValue) const
{
    // With the range check on, a formatter is required; the callers have tested for it before they
    // come here.
    return !m_bRangeCheck || m_pFormatter->IsInRange(dValue);
}

int CZVNumericGridCell<double>::CodeOf(const CStr& strTrimmed, double& dValue) const
{
    if (strTrimmed.IsEmpty()) {
        dValue = 0.0;
        return m_bBlankWhenZero ? FIELD_VALID : FIELD_EMPTY;
    }
    int nEnd = 0;
    // nEnd tells how far the parser got. If it stops at index 2 of "12x", 2 is less than the
    // length 3 and the code is FIELD_BAD_CHARS; a failure with the whole text read means a number
    // outside the limits.
    if (!m_pFormatter->Parse(strTrimmed, nEnd, dValue))
        return nEnd < strTrimmed.GetLength() ? FIELD_BAD_CHARS : FIELD_OUT_OF_RANGE;
    return RangeOk(dValue) ? FIELD_VALID : FIELD_OUT_OF_RANGE;
}

CStr CZVNumericGridCell<double>::ShownText() const
{
    CStr strShown;
    // Must give the same text that RefreshText writes, because CheckCurrentText and TakeText
    // compare it with the cell's text to find out whether the user changed anything.
    if (!(m_bBlankWhenZero && m_dValue == 0.0)) {
        m_pFormatter->FormatDisplay(strShown, m_dValue);
        strShown.Trim();
    }
    return strShown;
}

bool CZVNumericGridCell<double>::ValidateEdit(const std::u16string& strText)
{
    if (!m_pFormatter)
        return true;
    CStr strTrimmed(strText);
    strTrimmed.Trim();
    // CodeOf may write its output even when the text is refused, so it works on a copy.
    double dValue = m_dValue;
    const int nCode = CodeOf(strTrimmed, dValue);
    if (nCode == FIELD_VALID)
        m_dValue = dValue;   // otherwise the previous value stays
    // A "0" typed into a cell that is blank when zero disappears again.
    if (nCode == FIELD_VALID && m_bBlankWhenZero && m_dValue == 0.0)
        SetText(u"");
    SetErrorCode(nCode);
    UpdateColour();
    return nCode == FIELD_VALID;
}

bool CZVNumericGridCell<double>::ValidateInGrid(int nRow, int nCol, const CStr& strText)
{
    if (ValidateEdit(strText.ToU16String())) {
        bool bShowError = true;
        auto* pGrid = dynamic_cast<CZVGridField*>(GetGrid());
        // The grid counts its heading row and column, while ValidateCellText is asked without
        // them: grid cell (1, 1) is passed as (0, 0).
        if (pGrid && !pGrid->ValidateCellText(nRow - 1, nCol - 1, strText, bShowError))
            SetErrorCode(GRID_CELL_REFUSED);
    }
    // Needed again, because a refusal by the grid sets its code after ValidateEdit has coloured
    // the cell.
    UpdateColour();
    return m_nErrorCode == FIELD_VALID;
}

bool CZVNumericGridCell<double>::CheckCurrentText()
{
    if (!m_pFormatter)
        return true;
    CStr strText(GetText());
    strText.Trim();
    int nCode = FIELD_VALID;
    // An unchanged text is judged by the stored value, since the shown one may be rounded. With an
    // upper limit of 1.996, a value of 1.996 shown as "2.00" would fail if the text were parsed
    // again. Nothing is stored in either case.
    if (strText.ToU16String() == ShownText().ToU16String()) {
        nCode = RangeOk(m_dValue) ? FIELD_VALID : FIELD_OUT_OF_RANGE;
    } else {
        double dValue = m_dValue;
        nCode = CodeOf(strText, dValue);
    }
    if (nCode == FIELD_VALID)
        return true;
    SetErrorCode(nCode);
    UpdateColour();
    return false;
}

bool CZVNumericGridCell<double>::TakeText()
{
    if (!m_pFormatter)
        return true;
    CStr strText(GetText());
    strText.Trim();
    // A value of 1.23456 shown as "1.23" would otherwise shrink to 1.23 just by visiting the cell.
    if (strText.ToU16String() == ShownText().ToU16String())
        return false;   // the value keeps its full precision
    const bool bTaken = ValidateEdit(strText.ToU16String());
    // Writes the stored value back in display format. After a refused text the previous value
    // returns, and its own range check decides the colour.
    RefreshText();
    return bTaken;
}

void CZVNumericGridCell<double>::RefreshText()
{
    if (!m_pFormatter)
        return;
    // Replaces any earlier error code, GRID_CELL_REFUSED included, by one that rests on the stored
    // value alone.
    SetErrorCode(RangeOk(m_dValue) ? FIELD_VALID : FIELD_OUT_OF_RANGE);
    UpdateColour();
    if (m_bBlankWhenZero && m_dValue == 0.0) {
        SetText(u"");
        return;
    }
    CStr strText;
    m_pFormatter->FormatDisplay(strText, m_dValue);
    strText.Trim();
    SetText(strText.ToU16String());
}

// ---- building numeric grids -------------------------------------------------------------

CZVColumnInfo<double>* AddDoubleColumn(int nIndex, const CStr& strHeading, const CStr& strStatus,
                                       const TFormatter<double>& formatter, CZVGridField* pGrid)
{
    // Columns can only be added in order and without gaps, behind the heading column. Index 2
    // needs a grid of exactly three columns and becomes grid column 3; anything else gives null.
    if (!pGrid || nIndex < 0 || pGrid->GetColumnCount() != nIndex + 1)
        return nullptr;
    const int nCol = nIndex + 1;
    pGrid->SetColumnCount(nCol + 1);
    auto* pInfo = new CZVColumnInfo<double>(nCol, strHeading, strStatus, formatter);
    pGrid->SetColumnInfo(nCol, pInfo);
    CStr strHeader;
    pInfo->GetHeader(strHeader);
    pGrid->SetItemFormat(0, nCol, GRID_HEADING_FORMAT);
    pGrid->SetItemText(0, nCol, strHeader.ToU16String());
    return pInfo;
}

bool SetDoubleCell(int nRow, int nCol, CZVGridField* pGrid, double dValue, bool bBlankWhenZero)
{
    // Row and column are counted without the headings, and row -1 means the heading row: (-1, 0)
    // is grid cell (0, 1), and (4, 2) is grid cell (5, 3).
    if (!pGrid || nRow < -1 || nCol < 0)
        return false;
    const int nGridRow = nRow + 1;
    const int nGridCol = nCol + 1;
    // Rows grow on demand: row 9 in a grid of 5 rows makes it 11 rows. Columns do not grow here.
    if (nGridRow >= pGrid->GetRowCount())
        pGrid->SetRowCount(nGridRow + 1);
    const bool bHeading = nRow == -1;
    auto pCell = std::make_unique<CZVNumericGridCell<double>>(dValue, bHeading, bHeading ? false : bBlankWhenZero);
    if (bHeading) {
        // A heading takes the look of the grid's default heading cell; any other cell inherits
        // that of the cell it replaces.
        pCell->CopyProperties(*pGrid->GetDefaultCell(true, true));
    } else if (const CGridCellBase* pOld = pGrid->GetCell(nGridRow, nGridCol)) {
        pCell->CopyProperties(*pOld);
    }
    pCell->SetRangeCheck(pGrid->GetRangeCheck());
    // RefreshText uses the formatter and the range check, so both must be set before it. SetFormat
    // comes after CopyProperties, which could otherwise overwrite the number format.
    pCell->SetFormatter(pGrid->GetColumnFormatter(nGridCol));
    pCell->SetFormat(GRID_NUMBER_FORMAT);
    pCell->RefreshText();
    if (!pGrid->ReplaceCell(nGridRow, nGridCol, pCell.get()))
        return false;
    // The grid owns the cell only once ReplaceCell has answered true; after a refusal the unique
    // pointer still deletes it.
    pCell.release();
    return true;
}
