#pragma once
// Helpers of the service-test file tests.
#include <filesystem>

#include "core/FileSpec.h"
#include "core/Str.h"

namespace scrfiletest {

// The file spec of a path.
inline CFileSpec SpecOf(const std::filesystem::path& path) { return CFileSpec(CStr::FromUtf8(path.string())); }

} // namespace scrfiletest
