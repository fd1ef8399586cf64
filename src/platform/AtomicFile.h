#pragma once
// Whole-file reads and writes. A file the program writes whole (settings,
// logs, exports, reports) goes through WriteFileAtomically, so that a crash or
// a full disk never leaves a half-written file behind.
#include <cstddef>
#include <string>
#include <string_view>

struct stat;

namespace platform {

// Writes every byte to a file descriptor, resuming after interruptions and
// partial writes. Returns 0, or the errno of the failure (EIO when the file
// takes no more bytes). Async-signal-safe: it calls write(2) only.
int WriteAllToFd(int fd, const char* data, std::size_t count);

// The folder part of a slash-separated path: "." for a bare name, "/" for an
// entry of the root folder.
std::string ParentFolderOf(const std::string& path);

// Writes the bytes to a temporary file in the same folder, flushes it to the
// disk and renames it over the file at the path. Returns 0 on success, else
// the errno of the step that failed; on failure the old file (if any) is left
// as it was and the temporary file is removed. A new file gets the usual
// permissions (0666 less the umask); a replaced file keeps its permission
// bits. A file the user may not write (no write permission for the user, or
// none at all) is never replaced: the write fails with EACCES. When the path is a symbolic link, the file it points to is replaced
// and the link stays.
// When written is given, it receives the status of the new file (its device,
// inode, size and modification time are those of the file at the path after
// the rename).
int WriteFileAtomically(const std::string& utf8Path, std::string_view bytes,
                        struct stat* written = nullptr);

// Reads a whole file. Returns 0 on success, else the errno of the failure
// (ENOENT when there is no such file); a file larger than maxBytes is not read
// and gives EFBIG, so that a damaged or foreign file never causes a huge
// allocation.
int ReadWholeFile(const std::string& utf8Path, std::string& bytes,
                  std::size_t maxBytes = std::size_t(64) << 20);

} // namespace platform
