#pragma once
// STableColumnInfo: one column of a report table: its heading, visibility,
// justification, widths and number format, and the data-set column it shows.
//
// Info flags: bit 0 visible; bits 1-2 justification (0 left, 1 centred,
// 2 right); bit 3 the width may be changed.
// Format kinds: 0 exponent, 1 fixed, 2 general, 4 automatic (exponent
// outside the limits, fixed inside); 3 occurs only in older records and is
// read as 4.
//
// Stored record (little-endian): heading, column name (string records),
// i32 column id, u8 flags, i32 format kind, i32 digits, and only for kind 4:
// f64 upper limit, f64 lower limit, i32 exponent digits; then i32 field
// width, i32 column width.
#include <cstddef>
#include <cstdint>
#include <iosfwd>

#include "core/Str.h"
#include "reports/model/DataSetColumn.h"

struct SNumberFormat;

struct STableColumnInfo {
    enum EFormat : std::int32_t { kExponent = 0, kFixed = 1, kGeneral = 2, kOlderAuto = 3, kAutomatic = 4 };

    explicit STableColumnInfo(std::uint32_t nPosition = 0);
    virtual ~STableColumnInfo();

    // Remembers the column, its id and its caption as the column name.
    void Bind(CDataSetColumn* pColumn);
    void Unbind() { m_pColumn = nullptr; }
    void SetVisible(bool bOn);
    bool IsVisible() const { return m_nFlags & 1u; }
    void ClearJustify();
    void SetJustifyCenter();
    void SetJustifyRight();
    int GetJustify() const { return (m_nFlags >> 1) & 3; }
    bool IsWidthChangeable() const { return (m_nFlags >> 3) & 1u; }
    // Fixed notation with that many decimals.
    void SetDecimals(std::int32_t nDigits);
    void SetAutoFormat(std::int32_t nDigits, double dUpper, double dLower, std::int32_t nExponentDigits);
    // The display format of a quantity's formatter: its width becomes the
    // field width; its kinds fixed, exponent, general and automatic become 1,
    // 0, 2 and 4.
    void SetNumberFormat(const SNumberFormat& format);

    // Sets the text at a row of the bound column (a text column).
    void SetText(std::size_t row, const CStr& text);
    std::size_t GetRowCount() const;
    // The text of a cell: a text column's text, a numeric column's number
    // formatted by Format. The result lands in the cell-text buffer.
    const CStr& GetCellText(std::size_t row);
    CStr Format(double x) const;
    bool UsesExponent(std::size_t row) const;
    bool ExponentTest(double x) const;

    bool Write(std::ostream& os) const;
    bool Read(std::istream& is);

    CStr m_strHeading;
    std::int32_t m_nFieldWidth = 5;
    std::int32_t m_nColumnWidth = 100;
    std::int32_t m_nPosition;
    std::uint8_t m_nFlags = 0x09;
    std::int32_t m_nFormatKind = kFixed;
    std::int32_t m_nDigits = 2;
    std::int32_t m_nExponentDigits = 0;
    double m_dUpperLimit = 0.0;
    double m_dLowerLimit = 0.0;
    std::int32_t m_nColumnId = -1;
    CStr m_strColumnName;
    CDataSetColumn* m_pColumn = nullptr;
    CStr m_strCellText;
};
