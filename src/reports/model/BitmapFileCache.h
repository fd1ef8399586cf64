#pragma once
// Picture files of report items: the checked reading of a named file, the
// check of a bitmap file's layout, and CBitmapFileCache, the program-wide
// cache that keeps the bytes of each bitmap file once however many items
// show it.
//
// A picture file is read only when it is a regular file of at most
// kMaxPictureFileBytes (a pipe or a device named in a report file cannot
// hang the program). A bitmap is drawn only when its data holds the 14-byte
// file header, the whole info header, and the bits from the stored bit
// offset on for the image size; otherwise its info and bits answer none.
//
// Names are compared exactly (case-sensitive). User-interface thread only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Str.h"

inline constexpr std::uint64_t kMaxPictureFileBytes = 64ull * 1024 * 1024;
inline constexpr std::size_t kBitmapFileHeaderSize = 14;

namespace NPictureFile {

// Reads at most `maxRead` bytes from the start of the file into `out`.
// False when the path names no regular file of at most
// kMaxPictureFileBytes, or it cannot be read.
bool ReadRegularFile(const CStr& path, std::vector<unsigned char>& out,
                     std::uint64_t maxRead = kMaxPictureFileBytes);

} // namespace NPictureFile

// The info header and the bits of a bitmap file image, or both none when the
// data does not hold them completely (see above).
struct SBitmapLayout {
    const unsigned char* info = nullptr;
    const unsigned char* bits = nullptr;
};
SBitmapLayout CheckBitmapLayout(const unsigned char* data, std::size_t size);

class CBitmapFileCache {
public:
    struct SEntry {
        CStr name;
        std::int32_t count = 0;
        std::vector<unsigned char> data;   // empty when the file could not be read
        SBitmapLayout layout;
    };

    // Raises the count of the named entry, or appends one with count 1 that
    // holds the file's bytes (none when the file cannot be read).
    void AddRef(const CStr& name);
    // Lowers the count; at 0 the entry goes and the last entry takes its
    // place. Unknown names are ignored.
    void Release(const CStr& name);
    const unsigned char* GetInfo(const CStr& name) const;
    const unsigned char* GetBits(const CStr& name) const;
    // The whole file image of a drawable bitmap (null and 0 otherwise).
    const unsigned char* GetData(const CStr& name, std::size_t& size) const;

    std::size_t GetCount() const { return m_entries.size(); }
    const SEntry* Find(const CStr& name) const;
    const SEntry& GetAt(std::size_t i) const { return m_entries[i]; }

private:
    std::vector<SEntry> m_entries;
};

// The program's cache.
CBitmapFileCache& GetBitmapFileCache();
