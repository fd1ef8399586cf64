#pragma once
// Helpers shared by the platform tests.
#include <filesystem>
#include <string>
#include <vector>

namespace platformtest {

// The names of the entries of a folder, sorted.
std::vector<std::string> FolderEntries(const std::filesystem::path& folder);

} // namespace platformtest
