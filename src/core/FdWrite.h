#pragma once
// Writing whole buffers to an open file descriptor; safe to use from the
// crash handler (no allocation, no locks).
#include <cstddef>

namespace NFdWrite {

// Writes all `count` bytes of `data` to `fd`, retrying short and interrupted
// writes; true when every byte was written.
bool WriteAll(int fd, const char* data, std::size_t count);

} // namespace NFdWrite
