#pragma once
// Text and path helpers shared by the core tests.
#include <filesystem>
#include <string>

#include "core/FileSpec.h"
#include "core/Str.h"

namespace coretest {

// The text as UTF-8, for comparisons with string literals.
std::string Utf8(const CStr& text);

// The file spec of a path on the test's file system.
CFileSpec SpecOf(const std::filesystem::path& path);

} // namespace coretest
