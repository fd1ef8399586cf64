#pragma once
// Rules every report option editor follows.
#include "core/FileSpec.h"
#include "core/Str.h"

// The file subsystem's user-mode word ("RestrictUser") is set: option
// editors show their fields disabled and refuse ranges picked on a graph.
bool IsRestrictedUser();

// Whether two folders are the same once made canonical (a link, ".." or a
// trailing separator does not make them differ); false when one is empty.
bool SameFolder(const CStr& first, const CStr& second);

// In the secured mode a report stored in the file subsystem's own data
// folder may not be edited.
bool IsSecuredDataFile(const CFileSpec& file);
