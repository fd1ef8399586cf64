/*
 * Keeps one table column's look and turns its data into cell text. A bound data-set column
 * supplies the rows; GetCellText passes numeric values through Format, which picks the notation
 * from the stored kind, digits and limits. Write and Read carry the names, id, flags, format and
 * widths but not the column pointer, so a new column filled by Read has no rows until Bind is
 * called.
 */
#include "reports/model/TableColumnInfo.h"

#include <cmath>
#include <istream>
#include <ostream>

#include "core/BinaryIO.h"
#include "core/Formatter.h"
#include "reports/model/NumberText.h"
#include "reports/model/ReportStream.h"

using namespace NBinaryIO;

STableColumnInfo::STableColumnInfo(std::uint32_t nPosition) : m_nPosition(static_cast<std::int32_t>(nPosition)) {}

STableColumnInfo::~STableColumnInfo() = default;

// A null column clears the pointer but keeps the id and name of the last one, so they can still be
// stored.
void STableColumnInfo::Bind(CDataSetColumn* pColumn)
{
    m_pColumn = pColumn;
    if (pColumn != nullptr) {
        m_nColumnId = pColumn->GetId();
        m_strColumnName = pColumn->GetCaption();
    }
}

void STableColumnInfo::SetVisible(bool bOn) { m_nFlags = bOn ? (m_nFlags | 1u) : (m_nFlags & ~1u); }

void STableColumnInfo::ClearJustify() { m_nFlags &= static_cast<std::uint8_t>(~0x06u); }

// Both justification bits are cleared before one is set, since the two together would read as 3.
// Flags 0x09 become 0x0B, and GetJustify gives 1.
void STableColumnInfo::SetJustifyCenter() { m_nFlags = static_cast<std::uint8_t>((m_nFlags & ~0x06u) | 0x02u); }

void STableColumnInfo::SetJustifyRight() { m_nFlags = static_cast<std::uint8_t>((m_nFlags & ~0x06u) | 0x04u); }

void STableColumnInfo::SetDecimals(std::int32_t nDigits)
{
    m_nFormatKind = kFixed;
    m_nDigits = nDigits;
}

void STableColumnInfo::SetAutoFormat(std::int32_t nDigits, double dUpper, double dLower, std::int32_t nExponentDigits)
{
    m_nFormatKind = kAutomatic;
    m_nDigits = nDigits;
    m_dUpperLimit = dUpper;
    m_dLowerLimit = dLower;
    m_nExponentDigits = nExponentDigits;
}

void STableColumnInfo::SetNumberFormat(const SNumberFormat& format)
{
    m_nFieldWidth = format.m_nWidth;
    switch (format.m_nKind) {
    case SNumberFormat::FIXED:
        SetDecimals(format.m_nPrecision);
        break;
    case SNumberFormat::SCIENTIFIC:
        m_nFormatKind = kExponent;
        m_nDigits = format.m_nPrecision;
        break;
    case SNumberFormat::SIGNIFICANT:
        m_nFormatKind = kGeneral;
        m_nDigits = format.m_nPrecision;
        break;
    case SNumberFormat::AUTOMATIC:
        SetAutoFormat(format.m_nPrecision, format.m_dFixedUpper, format.m_dFixedLower, format.m_nSciPrecision);
        break;
    // Any other kind changes only the field width set above.
    default:
        break;
    }
}

void STableColumnInfo::SetText(std::size_t row, const CStr& text)
{
    if (m_pColumn != nullptr)
        m_pColumn->SetText(row, text);
}

std::size_t STableColumnInfo::GetRowCount() const { return m_pColumn != nullptr ? m_pColumn->GetCount() : 0; }

// The result refers to one buffer per column that the next call overwrites, so copy the text
// before asking for another row.
const CStr& STableColumnInfo::GetCellText(std::size_t row)
{
    if (m_pColumn == nullptr)
        m_strCellText.Empty();
    else if (!m_pColumn->IsNumeric())
        m_strCellText = m_pColumn->GetText(row);
    else
        m_strCellText = Format(m_pColumn->GetValue(row));
    return m_strCellText;
}

bool STableColumnInfo::ExponentTest(double x) const
{
    // Zero is kept out of exponent notation; without this it would pass the lower-limit test even
    // with a limit of 0.0.
    if (x == 0.0)
        return false;
    const double a = std::fabs(x);
    return a >= m_dUpperLimit || a <= m_dLowerLimit;
}

bool STableColumnInfo::UsesExponent(std::size_t row) const
{
    return m_pColumn != nullptr && m_pColumn->IsNumeric() && row < m_pColumn->GetCount() &&
           ExponentTest(m_pColumn->GetValue(row));
}

CStr STableColumnInfo::Format(double x) const
{
    if (std::isnan(x))
        return CStr();
    // The automatic kind is resolved in local copies, so the stored kind stays automatic for the
    // next value. With limits 1000 and 0.001, 3 digits and 2 exponent digits, 999.5 prints with
    // 'f' and 3 digits, 1000 with 'e' and 2.
    std::int32_t nKind = m_nFormatKind;
    std::int32_t nDigits = m_nDigits;
    if (nKind == kAutomatic) {
        if (ExponentTest(x)) {
            nKind = kExponent;
            nDigits = m_nExponentDigits;
        } else {
            nKind = kFixed;
        }
    }
    switch (nKind) {
    case kExponent:
        return CStr::FromUtf8(NReportNumber::Printf(x, 'e', m_nFieldWidth, nDigits));
    case kFixed:
        return CStr::FromUtf8(NReportNumber::Printf(x, 'f', m_nFieldWidth, nDigits));
    case kGeneral:
        return CStr::FromUtf8(NReportNumber::Printf(x, 'g', m_nFieldWidth, nDigits));
    default:
        return CStr::FromUtf8(NReportNumber::Printf(x, 'f', 0, 6));
    }
}

bool STableColumnInfo::Write(std::ostream& os) const
{
    NReportStream::WriteStr(os, m_strHeading);
    NReportStream::WriteStr(os, m_strColumnName);
    WriteI32(os, m_nColumnId);
    WriteU8(os, m_nFlags);
    WriteI32(os, m_nFormatKind);
    WriteI32(os, m_nDigits);
    // Read decides by the kind whether these three fields follow, so both conditions must change
    // together.
    if (m_nFormatKind == kAutomatic) {
        WriteDouble(os, m_dUpperLimit);
        WriteDouble(os, m_dLowerLimit);
        WriteI32(os, m_nExponentDigits);
    }
    WriteI32(os, m_nFieldWidth);
    return WriteI32(os, m_nColumnWidth);
}

bool STableColumnInfo::Read(std::istream& is)
{
    if (!NReportStream::ReadStr(is, m_strHeading) || !NReportStream::ReadStr(is, m_strColumnName) ||
        !ReadI32(is, m_nColumnId) || !ReadU8(is, m_nFlags) || !ReadI32(is, m_nFormatKind) || !ReadI32(is, m_nDigits))
        return false;
    if (m_nFormatKind == kAutomatic) {
        if (!ReadDouble(is, m_dUpperLimit) || !ReadDouble(is, m_dLowerLimit) || !ReadI32(is, m_nExponentDigits))
            return false;
    } else if (m_nFormatKind == kOlderAuto) {
        // The older record has no lower limit. With 0.0 no nonzero value reaches it, so small
        // numbers stay fixed; as the kind becomes automatic, Write then stores the longer form.
        if (!ReadDouble(is, m_dUpperLimit) || !ReadI32(is, m_nExponentDigits))
            return false;
        m_dLowerLimit = 0.0;
        m_nFormatKind = kAutomatic;
    }
    return ReadI32(is, m_nFieldWidth) && ReadI32(is, m_nColumnWidth);
}
