#pragma once
// The one place where report items put cells on a worksheet.
#include "core/Str.h"

class CXlsSheetWriter;

namespace NSheetCells {

void Text(CXlsSheetWriter& sheet, int nRow, int nColumn, const CStr& text);
void Number(CXlsSheetWriter& sheet, int nRow, int nColumn, double value);

} // namespace NSheetCells
