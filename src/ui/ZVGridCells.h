#pragma once
// The framework's grid cells and column informations.
//
// A column information names one column of a grid field: its heading and
// the status text shown while a cell of the column is the focus cell. The
// numeric one (CZVColumnInfo<double>) carries its own copy of the column
// quantity's formatter and fills the placeholders of both texts:
//   "%Unit"   the label of the quantity's active unit (heading and status);
//   "%BJHDim" the label of the active pore-dimension unit (heading; replaced
//             unless the information's dimension flag is cleared);
//   "%min", "%max" the formatter's limits as edit text in display units
//             (status text).
//
// The framework's cells (CZVBaseGridCell, a text cell, and CZVGridCellCombo,
// a drop-down cell) carry an error code with its mark, a keep-colour flag
// (heading cells: the framework never recolours them), an edit-flag word for
// the typed characters (8 at construction) and a range-check flag (on). Their
// background follows their state: red while marked in error, the button face
// while read-only, white otherwise. CZVNumericGridCell<double> holds one
// value in internal units and shows it with its column's formatter.
#include <memory>

#include "core/FormattedNumeric.h"
#include "core/Formatter.h"
#include "core/Str.h"
#include "platform/ui/GridCtrl.h"

class CZVGridField;

// Text formats of the framework's cells.
enum : UINT {
    GRID_HEADING_FORMAT = DT_CENTER | DT_WORDBREAK | DT_EDITCONTROL,           // 0x2011
    GRID_NUMBER_FORMAT = DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX,  // 0x826
};

// Error codes of grid cells (besides the field codes 0, 1, 2 and 4).
enum : int {
    GRID_CELL_REFUSED = 6,   // the table editor refused the text
};

// ---- column informations ----------------------------------------------------------

class CZVBaseColumnInfo {
public:
    CZVBaseColumnInfo(int nColumn, const CStr& strHeading, const CStr& strStatus);
    virtual ~CZVBaseColumnInfo();
    CZVBaseColumnInfo(const CZVBaseColumnInfo&) = delete;
    CZVBaseColumnInfo& operator=(const CZVBaseColumnInfo&) = delete;

    // The heading and the status text; the templates unchanged here.
    virtual CStr& GetHeader(CStr& strOut) const;
    virtual CStr& GetDescription(CStr& strOut) const;

    int GetColumn() const { return m_nColumn; }
    void SetColumn(int nColumn) { m_nColumn = nColumn; }
    // The column's formatter (owned), or null.
    TFormatter<double>* GetFormatter() const { return m_pFormatter.get(); }
    // The value object over the column's formatter (owned, holding the
    // formatter's default), or null without a formatter.
    TFormattedNumeric<double>* GetValue() const { return m_pValue.get(); }
    bool GetDimensionFlag() const { return m_bDimension; }
    void SetDimensionFlag(bool bDimension) { m_bDimension = bDimension; }

protected:
    std::unique_ptr<TFormatter<double>> m_pFormatter;
    std::unique_ptr<TFormattedNumeric<double>> m_pValue;
    bool m_bDimension = false;
    int m_nColumn;
    CStr m_strHeading;
    CStr m_strStatus;
};

template <class T>
class CZVColumnInfo;

template <>
class CZVColumnInfo<double> : public CZVBaseColumnInfo {
public:
    // Copies the formatter (limits, default, formats, units): later changes
    // of the quantity's formatter do not reach the column. The dimension
    // flag is set.
    CZVColumnInfo(int nColumn, const CStr& strHeading, const CStr& strStatus, const TFormatter<double>& formatter);

    CStr& GetHeader(CStr& strOut) const override;
    CStr& GetDescription(CStr& strOut) const override;
};

// Every occurrence of a placeholder replaced.
CStr ReplacePlaceholder(const CStr& strText, const CStr& strPlaceholder, const CStr& strValue);

// ---- cells ------------------------------------------------------------------------------

// The framework's part of a cell; the grid field works with its cells
// through it.
class CZVGridCellPart {
public:
    explicit CZVGridCellPart(bool bKeepColour);
    virtual ~CZVGridCellPart();

    // The cell's check of a text in the grid (row and column of the grid):
    // its own check, then the grid field's ValidateCell; a refusal there
    // gives code 6. True here.
    virtual bool ValidateInGrid(int nRow, int nCol, const CStr& strText);
    // The cell's own check of the text it shows now (the rows' and columns'
    // validation): sets an error code of its own when the text fails, else
    // changes nothing; true here.
    virtual bool CheckCurrentText();
    // A text refused earlier became valid: the cell takes it (numeric cells
    // parse and re-format it). True when the text is new to the cell's value
    // and must be handed to the edited data; true here.
    virtual bool TakeText();
    virtual bool IsModified() const;
    // Sets or clears the modified state bit (0x80) when it changes.
    virtual void SetModified(bool bModified);
    // Re-formats the value in the active units; nothing here.
    virtual void RefreshText();
    virtual void SetColumnInfo(CZVBaseColumnInfo* pInfo);

    // The background by the error mark and the read-only state (nothing with
    // the keep-colour flag).
    void UpdateColour();
    int GetErrorCode() const { return m_nErrorCode; }
    // Sets the code; the error mark follows it.
    void SetErrorCode(int nCode);
    bool HasErrorMark() const { return m_bError; }
    void SetErrorMark(bool bError) { m_bError = bError; }
    bool KeepsColour() const { return m_bKeepColour; }
    DWORD GetEditStyle() const { return m_dwEditStyle; }
    void SetEditStyle(DWORD dwStyle) { m_dwEditStyle = dwStyle; }
    bool GetRangeCheck() const { return m_bRangeCheck; }
    void SetRangeCheck(bool bCheck) { m_bRangeCheck = bCheck; }

    virtual CGridCellBase& Cell() = 0;
    const CGridCellBase& Cell() const { return const_cast<CZVGridCellPart*>(this)->Cell(); }
    // The framework part of a grid cell, or null for other cells.
    static CZVGridCellPart* Of(CGridCellBase* pCell);

protected:
    int m_nErrorCode = 0;
    bool m_bError = false;
    bool m_bKeepColour;
    DWORD m_dwEditStyle = 8;
    bool m_bRangeCheck = true;
};

class CZVBaseGridCell : public CGridCell, public CZVGridCellPart {
public:
    explicit CZVBaseGridCell(bool bKeepColour = false);
    CGridCellBase& Cell() override { return *this; }
};

class CZVGridCellCombo : public CGridCellCombo, public CZVGridCellPart {
public:
    explicit CZVGridCellCombo(bool bKeepColour = false);
    CGridCellBase& Cell() override { return *this; }
};

template <class T>
class CZVNumericGridCell;

template <>
class CZVNumericGridCell<double> : public CZVBaseGridCell {
public:
    CZVNumericGridCell(double dValue, bool bHeading, bool bBlankWhenZero);

    // Parses the trimmed text with the formatter (display units): empty is 0
    // in a blank-when-zero cell, else code 1; no number code 4 (2 when the
    // parser cannot tell where it stopped); outside the limits with the
    // range check on code 2 and the value kept; otherwise stored. True when
    // the code is 0. Without a formatter true at once.
    bool ValidateEdit(const std::u16string& strText) override;
    // The characters of the edit flags (all with flags 0).
    bool IsValidChar(UINT nChar) const override;
    bool ValidateInGrid(int nRow, int nCol, const CStr& strText) override;
    // A text that still shows the stored value is only range-checked (the
    // value keeps its full precision); another text is parsed. Nothing is
    // stored.
    bool CheckCurrentText() override;
    // A text other than the stored value's is parsed and stored.
    bool TakeText() override;
    // The value formatted for display (empty for a blank zero); code 2 while
    // the range check is on and the value lies outside the limits.
    void RefreshText() override;
    void SetColumnInfo(CZVBaseColumnInfo* pInfo) override;
    // Takes the formatter (not owned); edit flags 8, and the editor's text
    // limit the display width plus 3.
    void SetFormatter(TFormatter<double>* pFormatter);

    double GetValue() const { return m_dValue; }
    void SetValue(double dValue) { m_dValue = dValue; }
    TFormatter<double>* GetFormatter() const { return m_pFormatter; }
    bool IsBlankWhenZero() const { return m_bBlankWhenZero; }

private:
    bool RangeOk(double dValue) const;
    // The text the stored value shows (empty for a blank zero).
    CStr ShownText() const;
    // The code of a text: 0, 1, 2 or 4; the parsed value in dValue.
    int CodeOf(const CStr& strTrimmed, double& dValue) const;

    double m_dValue;
    TFormatter<double>* m_pFormatter = nullptr;
    bool m_bBlankWhenZero;
};

// Adds data column nIndex (grid column nIndex + 1) with a numeric column
// information and its heading (format 0x2011); null and nothing changed
// unless the grid has exactly nIndex + 1 columns.
CZVColumnInfo<double>* AddDoubleColumn(int nIndex, const CStr& strHeading, const CStr& strStatus,
                                       const TFormatter<double>& formatter, CZVGridField* pGrid);
// Puts a numeric cell with the value at data row nRow and data column nCol
// (-1: the heading row), growing the grid to that row first; the grid's
// answer.
bool SetDoubleCell(int nRow, int nCol, CZVGridField* pGrid, double dValue, bool bBlankWhenZero);
