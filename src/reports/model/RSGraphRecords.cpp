/*
 * Saves and restores the overlay, surface and legend records of a graph, and turns curves and
 * surfaces into text or sheet cells. A surface keeps column ids in its record and plain column
 * pointers in memory: ReadFrom fills the ids, and LinkColumns must then find the columns before
 * WriteToSheet or WriteText has any rows to output. The pointers are borrowed, so the columns must
 * outlive their use here. Both text outputs format their numbers through FormatG6.
 */
#include "reports/model/RSGraphRecords.h"

#include <algorithm>
#include <istream>
#include <limits>
#include <locale>
#include <ostream>
#include <sstream>

#include "core/BinaryIO.h"
#include "reports/model/ReportStream.h"
#include "reports/model/SheetCells.h"
#include "reports/model/XlsSheetWriter.h"

using namespace NBinaryIO;

// ---- overlay -------------------------------------------------------------

bool CRSGraphOverlayData::WriteTo(std::ostream& os) const
{
    // The order of these writes is the record format. ReadFrom follows the same sequence, so a new
    // field needs a higher kVersion and a matching version test there.
    WriteU8(os, kVersion);
    WriteU16(os, m_nKind);
    BoundedPolynomial function(m_function);
    function.Write(os);
    WriteDouble(os, m_dX);
    WriteU8(os, m_nVisible);
    WriteI32(os, m_nColor);
    WriteI32(os, m_nPenStyle);
    WriteI32(os, m_nXAxis);
    return WriteI32(os, m_nYAxis);
}

bool CRSGraphOverlayData::ReadFrom(std::istream& is)
{
    std::uint8_t nVersion = 0;
    if (!ReadU8(is, nVersion))
        return false;
    if (nVersion < 1 || nVersion > kVersion) {
        is.setstate(std::ios::failbit);
        return false;
    }
    bool ok = true;
    // Version 1 stores neither the kind nor the x position. Both are set here so that an object
    // read a second time does not keep them from its earlier record.
    m_nKind = kFunctionLine;
    m_dX = 0;
    if (nVersion >= 2)
        ok = ReadU16(is, m_nKind);
    if (ok && nVersion >= 3) {
        ok = m_function.Read(is) != 0 && is.good();
    } else if (ok) {
        double dSlope = 0;
        double dIntercept = 0;
        ok = ReadDouble(is, dSlope) && ReadDouble(is, dIntercept);
        // The record holds the slope first, while the polynomial is built with the intercept
        // first: slope 2 and intercept 5 become SparsePolynomial(5, 2).
        if (ok)
            m_function = BoundedPolynomial(SparsePolynomial(dIntercept, dSlope));
    }
    if (ok && nVersion >= 2)
        ok = ReadDouble(is, m_dX);
    // Each read runs only if those before it succeeded. Fields already read keep their new values,
    // so after a false result the object may be partly changed.
    ok = ok && ReadU8(is, m_nVisible) && ReadI32(is, m_nColor) && ReadI32(is, m_nPenStyle) &&
         ReadI32(is, m_nXAxis) && ReadI32(is, m_nYAxis);
    if (!ok)
        is.setstate(std::ios::failbit);
    return ok;
}

// ---- surface -------------------------------------------------------------

CRSGraphSurfaceData::~CRSGraphSurfaceData() = default;

bool CRSGraphSurfaceData::WriteTo(std::ostream& os) const
{
    WriteU8(os, kVersion);
    WriteI32(os, m_nXAxis);
    WriteI32(os, m_nValueAxis);
    WriteI32(os, m_nDepthAxis);
    WriteI32(os, m_nXColumn);
    WriteI32(os, m_nDepthColumn);
    // The count is stored in 16 bits. The loop uses the same capped n, so count and ids agree: of
    // 70000 ids the first 65535 are written.
    const auto n = static_cast<std::uint16_t>(std::min<std::size_t>(m_valueIds.size(), 0xFFFF));
    WriteU16(os, n);
    for (std::size_t i = 0; i < n; ++i)
        WriteI32(os, m_valueIds[i]);
    return os.good();
}

bool CRSGraphSurfaceData::ReadFrom(std::istream& is)
{
    std::uint8_t nVersion = 0;
    if (!ReadU8(is, nVersion))
        return false;
    if (nVersion < 1 || nVersion > kVersion) {
        is.setstate(std::ios::failbit);
        return false;
    }
    // Version 1 has no depth column; 0 is the id that LinkColumns takes as none.
    m_nDepthColumn = 0;
    bool ok = ReadI32(is, m_nXAxis) && ReadI32(is, m_nValueAxis) && ReadI32(is, m_nDepthAxis) &&
              ReadI32(is, m_nXColumn);
    if (ok && nVersion >= 2)
        ok = ReadI32(is, m_nDepthColumn);
    std::uint16_t n = 0;
    ok = ok && ReadU16(is, n);
    // The count comes from the stream, so it is checked at 4 bytes per id before the vector is
    // sized by it.
    ok = ok && NReportStream::CountFits(is, n, 4);
    if (ok) {
        m_valueIds.assign(n, 0);
        for (std::size_t i = 0; ok && i < n; ++i)
            ok = ReadI32(is, m_valueIds[i]);
    }
    // Pointers found for the previous ids do not belong to the new ones. LinkColumns has to run
    // again after reading.
    m_pXColumn = nullptr;
    m_pDepthColumn = nullptr;
    m_valueColumns.clear();
    if (!ok)
        is.setstate(std::ios::failbit);
    return ok;
}

// A value id without a column still gets its place in the list, so m_valueColumns[j] belongs to
// m_valueIds[j] and output columns do not shift. Call this again after SetColumnIds, which leaves
// the pointers as they were.
void CRSGraphSurfaceData::LinkColumns(const CDataSetColumnList& columns)
{
    m_pXColumn = FindColumnById(columns, m_nXColumn);
    m_pDepthColumn = m_nDepthColumn != 0 ? FindColumnById(columns, m_nDepthColumn) : nullptr;
    m_valueColumns.clear();
    for (std::int32_t nId : m_valueIds)
        m_valueColumns.push_back(FindColumnById(columns, nId));
}

// An unlinked x column counts as zero rows, which is why the output loops can use m_pXColumn
// without a null test.
std::size_t CRSGraphSurfaceData::XCount() const { return m_pXColumn ? m_pXColumn->GetNumbers().size() : 0; }

namespace {

// The value of a column at a row, or false where the column has none.
bool ValueAt(const CDataSetColumn* pColumn, std::size_t i, double& value)
{
    if (!pColumn || i >= pColumn->GetNumbers().size())
        return false;
    value = pColumn->GetNumbers()[i];
    return true;
}

} // namespace

void CRSGraphSurfaceData::WriteToSheet(CXlsSheetWriter& sheet, int nRow, int nColumn, int& nRows,
                                       int& nColumns) const
{
    const std::size_t nX = XCount();
    nRows = static_cast<int>(std::min<std::size_t>(nX, std::numeric_limits<int>::max()));
    // Counted from the stored ids, so columns that were not found are included: three ids give 4
    // columns, x and three values.
    nColumns = static_cast<int>(m_valueIds.size()) + 1;
    // Rows past the sheet's last one are not written (a cut-off row index
    // would land on another cell).
    const std::size_t nShown = std::min<std::size_t>(nX, 0x10000);
    for (std::size_t i = 0; i < nShown; ++i) {
        const int row = nRow + static_cast<int>(i);
        NSheetCells::Number(sheet, row, nColumn, m_pXColumn->GetNumbers()[i]);
        for (std::size_t j = 0; j < m_valueColumns.size() && j < 0x100; ++j) {
            double value = 0;
            if (ValueAt(m_valueColumns[j], i, value))
                NSheetCells::Number(sheet, row, nColumn + 1 + static_cast<int>(j), value);
        }
    }
}

void CRSGraphSurfaceData::WriteText(std::ostream& os) const
{
    const std::size_t nX = XCount();
    for (std::size_t i = 0; i < nX; ++i) {
        os << FormatG6(m_pXColumn->GetNumbers()[i]);
        for (const CDataSetColumn* pColumn : m_valueColumns) {
            os << '\t';
            double value = 0;
            if (ValueAt(pColumn, i, value))
                os << FormatG6(value);
        }
        os << '\n';
    }
}

// ---- legend --------------------------------------------------------------

CRSGraphLegendData::CRSGraphLegendData(std::uint8_t nPlacement) : m_nPlacement(nPlacement)
{
    m_font.SetUseDefault(true);
    m_font.SetDefaultIndex(9);
}

bool CRSGraphLegendData::WriteTo(std::ostream& os) const
{
    WriteU8(os, kVersion);
    WriteU8(os, m_nPlacement);
    return m_font.Write(os);
}

bool CRSGraphLegendData::ReadFrom(std::istream& is)
{
    std::uint8_t nVersion = 0;
    if (!ReadU8(is, nVersion))
        return false;
    if (nVersion != kVersion) {
        is.setstate(std::ios::failbit);
        return false;
    }
    if (ReadU8(is, m_nPlacement) && m_font.Read(is))
        return true;
    is.setstate(std::ios::failbit);
    return false;
}

// ---- text ------------------------------------------------------------------

std::string FormatG6(double value)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    // Default notation with six digits drops trailing zeros and changes to an exponent when
    // needed: 0.5 stays 0.5, and 1234567 becomes 1.23457e+06.
    text.precision(6);
    text << value;
    return text.str();
}

void WriteCurveText(std::ostream& os, const CStr& caption, const CStr& xCaption, const CStr& yCaption,
                    const CDataSetColumn* pX, const CDataSetColumn* pY)
{
    os << caption.ToUtf8() << '\n' << xCaption.ToUtf8() << '\t' << yCaption.ToUtf8() << '\n';
    if (!pX || !pY)
        return;
    const std::size_t n = std::min(pX->GetNumbers().size(), pY->GetNumbers().size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::string xText = FormatG6(pX->GetNumbers()[i]);
        const auto len = static_cast<long>(xText.size());
        // Text and padding together fill 16 characters: 0.5 gets 13 spaces. A long value such as
        // -1.23457e-300 has 13 characters and still gets 3.
        const long p = std::max(1L, std::labs(16 - len));
        os << xText << std::string(static_cast<std::size_t>(p), ' ') << "\t " << FormatG6(pY->GetNumbers()[i]) << '\n';
    }
}
