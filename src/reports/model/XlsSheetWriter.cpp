// The worksheet writer of the report exports.
#include "reports/model/XlsSheetWriter.h"

#include <algorithm>

#include "core/Logger.h"

CXlsSheetWriter::CXlsSheetWriter(const CStr& fileName) : m_strFileName(fileName) {}

CXlsSheetWriter::~CXlsSheetWriter()
{
    (void)Save(); // a failure is posted by Save
}

void CXlsSheetWriter::SetOrigin(WORD row, WORD column)
{
    m_nOriginRow = row;
    m_nOriginColumn = column;
}

// Only computes and checks the place; the callers raise the largest row and column once the
// workbook has taken the cell.
bool CXlsSheetWriter::Place(WORD row, WORD column, unsigned& outRow, unsigned& outColumn)
{
    outRow = unsigned(row) + m_nOriginRow;
    outColumn = unsigned(column) + m_nOriginColumn;
    return outRow <= platform::CXlsWorkbook::kMaxRow && outColumn <= platform::CXlsWorkbook::kMaxColumn;
}

void CXlsSheetWriter::WriteText(WORD row, WORD column, const CStr& text)
{
    unsigned r = 0, c = 0;
    // Place runs first, so SetText gets only places inside the sheet, and the casts to WORD below
    // lose nothing.
    const bool written = Place(row, column, r, c) && m_Workbook.SetText(r, c, text.ToU16String());
    if (written) {
        m_nMaxRow = std::max<WORD>(m_nMaxRow, static_cast<WORD>(r));
        m_nMaxColumn = std::max<WORD>(m_nMaxColumn, static_cast<WORD>(c));
    }
    Count(written);
}

void CXlsSheetWriter::WriteNumber(WORD row, WORD column, double value, const CStr& format)
{
    unsigned r = 0, c = 0;
    // A number the workbook refuses counts as skipped, just like a place outside the sheet.
    const bool written = Place(row, column, r, c) && m_Workbook.SetNumber(r, c, value, format.ToU16String());
    if (written) {
        m_nMaxRow = std::max<WORD>(m_nMaxRow, static_cast<WORD>(r));
        m_nMaxColumn = std::max<WORD>(m_nMaxColumn, static_cast<WORD>(c));
    }
    Count(written);
}

void CXlsSheetWriter::Count(bool written)
{
    if (!written)
        ++m_nSkipped;
}

int CXlsSheetWriter::Save()
{
    if (m_bSaved)
        return 0;
    // Set before the attempt, so after a failure neither a later call nor the destructor tries
    // again or posts the error twice; a later call then returns 0. Cells written after this point
    // do not reach the file.
    m_bSaved = true;
    if (m_strFileName.IsEmpty())
        return 0;
    const int error = m_Workbook.Save(m_strFileName.ToUtf8());
    if (error != 0)
        LogPostErrorCodeText(error, m_strFileName);
    return error;
}
