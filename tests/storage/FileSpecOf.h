#pragma once
// The file specification of a path, shared by the storage test helpers.
#include <filesystem>

#include "core/FileSpec.h"
#include "core/Str.h"

namespace halden::test {

inline CFileSpec SpecOf(const std::filesystem::path& path)
{
    return CFileSpec(CStr::FromFileSystem(path.native()));
}

} // namespace halden::test
