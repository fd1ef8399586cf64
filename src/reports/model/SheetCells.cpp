#include "reports/model/SheetCells.h"

#include "reports/model/XlsSheetWriter.h"

namespace NSheetCells {

namespace {
// A cell outside the sheet's rows and columns is not written: a cut-off
// 16-bit index would land on another cell.
bool InSheet(int nRow, int nColumn) { return nRow >= 0 && nRow <= 0xFFFF && nColumn >= 0 && nColumn <= 0xFF; }
} // namespace

void Text(CXlsSheetWriter& sheet, int nRow, int nColumn, const CStr& text)
{
    if (InSheet(nRow, nColumn))
        sheet.WriteText(static_cast<WORD>(nRow), static_cast<WORD>(nColumn), text);
}

void Number(CXlsSheetWriter& sheet, int nRow, int nColumn, double value)
{
    if (InSheet(nRow, nColumn))
        sheet.WriteNumber(static_cast<WORD>(nRow), static_cast<WORD>(nColumn), value);
}

} // namespace NSheetCells
