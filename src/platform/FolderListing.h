#pragma once
// The entries of a folder as the file system holds them, for the file
// dialog. Names are bytes here: each is given as text through
// FileNameToUtf16 (TextConv.h), so that a name that is not UTF-8, or one
// with a backslash, a tab or surrounding spaces, is listed and its path
// (Utf16ToFileName) opens the same entry again. No Qt here: Qt's own file
// classes turn such names into other bytes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct SFolderEntry {
    std::u16string strName;       // as the folder holds it
    bool bFolder = false;         // a folder, or a link to one
    std::int64_t nSize = 0;       // bytes; 0 for a folder
    std::int64_t nModified = 0;   // seconds since 1970
};

// The entries of `folder` ("." and ".." and entries that cannot be examined,
// such as links to nothing, left out), in the order the file system gives
// them. False, with no entries, when the folder cannot be read.
bool ListFolder(std::u16string_view folder, std::vector<SFolderEntry>& entries);

// What is at a path (links followed).
bool IsFolderPath(std::u16string_view path);
bool IsFilePath(std::u16string_view path);
bool PathExists(std::u16string_view path);

} // namespace platform
