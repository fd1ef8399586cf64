#pragma once
// CXlsSheetWriter: one worksheet of an Excel workbook that the report
// exports fill cell by cell; the workbook is saved under its file name when
// the writer goes (or earlier through Save).
//
// Every cell is written at (row + origin row, column + origin column). A
// place past the sheet's last row (65,535) or column (255) is not written:
// the sums are kept wide, so they never wrap onto row or column 0 over other
// cells; such cells are counted (GetSkippedCells) so the caller can tell the
// user. A number that is not finite is skipped and counted the same way.
// The largest row and column follow the cells written.
//
// A workbook that cannot be written is posted as an error naming the file
// (string 3600) and the old file, if any, stays as it was. An empty file name
// saves nothing (the writer then only collects cells).
// No Qt here.
#include <cstdint>
#include <memory>

#include "core/Str.h"
#include "platform/Types.h"
#include "platform/XlsWorkbook.h"

class CXlsSheetWriter {
public:
    explicit CXlsSheetWriter(const CStr& fileName);
    // Saves the workbook unless Save already ran.
    virtual ~CXlsSheetWriter();
    CXlsSheetWriter(const CXlsSheetWriter&) = delete;
    CXlsSheetWriter& operator=(const CXlsSheetWriter&) = delete;

    void SetOrigin(WORD row, WORD column);
    void WriteText(WORD row, WORD column, const CStr& text);
    // The number shows in the number format (Excel's format code; empty
    // for "General").
    void WriteNumber(WORD row, WORD column, double value, const CStr& format = CStr());

    WORD GetOriginRow() const { return m_nOriginRow; }
    WORD GetOriginColumn() const { return m_nOriginColumn; }
    WORD GetMaxRow() const { return m_nMaxRow; }
    WORD GetMaxColumn() const { return m_nMaxColumn; }
    DWORD GetSkippedCells() const { return m_nSkipped; }
    const CStr& GetFileName() const { return m_strFileName; }
    const platform::CXlsWorkbook& GetWorkbook() const { return m_Workbook; }

    // Saves now: 0, or the errno of the failure (then posted as an error).
    // Later calls, and the destructor, do nothing more.
    int Save();

private:
    // Whether the sum lies in the sheet; updates the largest row and column.
    bool Place(WORD row, WORD column, unsigned& outRow, unsigned& outColumn);
    void Count(bool written);

    CStr m_strFileName;
    WORD m_nOriginRow = 0;
    WORD m_nOriginColumn = 0;
    WORD m_nMaxRow = 0;
    WORD m_nMaxColumn = 0;
    DWORD m_nSkipped = 0;
    bool m_bSaved = false;
    platform::CXlsWorkbook m_Workbook;
};
