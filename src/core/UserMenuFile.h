#pragma once
// The user menu file "menu.txt": a laboratory's own menu entries, read from
// the program's folder when the main frame is set up, never written.
//
// One entry per line, UTF-8 (a line that is not valid UTF-8 is read as
// Windows-1252, as the settings files are); a leading byte-order mark is
// skipped, line ends may be "\n" or "\r\n", and a line is taken up to its
// first zero byte.
//   - An empty line, or one whose first character is "#", is ignored ("#"
//     counts only in the first column).
//   - Every other line is trimmed of white space at both ends. A line with a
//     comma is an item: the menu text before the first comma and the file
//     text after it, each trimmed. A line without a comma begins a submenu
//     with that text; a line of white space only ends the current submenu.
//   - A line longer than kMaxLineLength bytes ends the reading; the entries
//     before it stay.
//
// An item's file is always below the folder of "menu.txt": "\" and "/" both
// separate folders, empty and "." components are skipped (so a leading
// separator names a file in that folder), and the file text names
// folder/component/.../file. A text with a ".." component, a drive letter
// ("C:") or a network path ("\\server") names nothing: its item is dropped
// like one whose file does not exist, and so is one whose path leads out of
// the folder through a symbolic link (ResolveUserMenuFile).
//
// Plain C++: the parser takes bytes and gives entries, for the main frame,
// the tests and the fuzz target alike.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/Str.h"

struct SUserMenuEntry {
    enum EKind {
        kItem,          // an item: text and file
        kSubmenu,       // a submenu begins: text
        kEndSubmenu,    // a blank line: the items that follow go to the menu itself
    };
    EKind eKind = kItem;
    CStr strText;
    // Items: the file text as written, and the components of the path below
    // the folder of "menu.txt"; no components when the text names nothing
    // there (empty, "..", a drive or a network path).
    CStr strFile;
    std::vector<std::u16string> Components;
};

// The longest line, in bytes without its line end.
constexpr std::size_t kMaxUserMenuLine = 4094;

// The entries of the file's bytes, in order.
std::vector<SUserMenuEntry> ParseUserMenu(std::string_view bytes);

// The full path of an item's file below the folder (an absolute path, as
// UTF-16, without a trailing separator): the real path, after symbolic
// links, when the file (or folder) exists there and stays below the folder;
// otherwise empty.
std::u16string ResolveUserMenuFile(std::u16string_view folder, const SUserMenuEntry& entry);
