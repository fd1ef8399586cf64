#pragma once
// Access checks on data files shared by the storage parts.
#include "core/FileSpec.h"

namespace NFileAccess {

// True when the file may be written; false also when the check itself fails.
bool IsWritable(const CFileSpec& spec);

} // namespace NFileAccess
