#pragma once
// CFileSpecTable: a list of file specifications (the sample files of a
// report page header, the sample list of process-control charts). Rows past
// the end read as the template row, an empty path; SetDefaults empties every
// row. Kept in memory only.
#include "core/DynamicTable.h"
#include "core/FileSpec.h"

using CFileSpecTable = TDynamicTable<CFileSpec, 0>;
