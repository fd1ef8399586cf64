#pragma once
// Library files: "<name>.library-ms", a small XML file of ours that lists
// folders shown together as one place (a library of method files, of
// sample files ...). The file belongs to the user: listing it never changes
// it, and it is only written whole, when the user adds or removes a folder.
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <library version="1">
//     <folder path="/home/lab/methods/"/>
//     <folder path="Methods/"/>
//   </library>
//
// A folder path that does not begin with '/' is relative to the program's
// folder (the data folder): the library files an installation starts with
// name their folders so, never by the path they were built in. "." is the
// program's folder itself.
//
// The file is outside input: a file larger than kMaxLibraryFileBytes, with
// more than kMaxLibraryFolders folders, a path longer than kMaxFolderPath
// characters, an unknown version or element, or bad XML is no library.
#include <string>
#include <string_view>
#include <vector>

#include "core/FileSpec.h"
#include "core/Str.h"

constexpr std::size_t kMaxLibraryFileBytes = 256 * 1024;
constexpr std::size_t kMaxLibraryFolders = 256;
constexpr int kMaxFolderPath = 4096;

// The folders of the text in file order; false (folders untouched) when the
// text is no library.
bool ParseLibraryText(std::string_view text, std::vector<CStr>& folders);
// The file's text for the folders.
std::string FormatLibraryText(const std::vector<CStr>& folders);

// Reads a library file; false when it cannot be read or is no library.
bool ReadLibraryFile(const CFileSpec& file, std::vector<CStr>& folders);
// Writes the file whole (the old file stays when writing fails): 0 or the
// errno of the failure; EINVAL for too many folders or a path too long.
int WriteLibraryFile(const CFileSpec& file, const std::vector<CStr>& folders);

// The folder as the program uses it: absolute, ending with '/'.
CStr ResolveLibraryFolder(const CStr& folder);

// Appends the library's folders that exist now to the list, each as a
// folder specification; missing folders (an unplugged drive, an offline
// share) are skipped and stay in the file. 0, or 1 when the file is no
// library.
int ListLibraryFolders(const CFileSpec& library, std::vector<CFileSpec>& folders);
