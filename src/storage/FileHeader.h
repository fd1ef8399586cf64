#pragma once
// CFileHeader: the 32 bytes at offset 0 of every container file.
//
//   0  12  magic "^vZOV##&&FS" and a zero byte ("C++ IS GOOD" and a zero
//          byte in older files)
//  12   2  format version, two ASCII digits: "02" written; "01" means the
//          directory record carries no free-space list
//  14   2  revision, always "00"
//  16   4  created: signed seconds since 1970
//  20   4  modified: signed seconds since 1970
//  24   4  directory offset: the directory record's label (-1: none yet)
//  28   4  directory size: the directory record without its label
//
// The modified time and the directory position reach the disk only when the
// header is rewritten: at every commit, since each commit writes its
// directory at a new place. That 32-byte write is the commit point.
#include <cstdint>
#include <istream>
#include <ostream>

#include "platform/Types.h"

class CFileHeader {
public:
    static constexpr std::size_t kSize = 32;
    static constexpr std::size_t kMagicSize = 12;

    // A header prepared for a file that does not exist yet: magic, "02",
    // "00", both times `now`, directory offset -1 and size 0.
    CFileHeader();
    void Prepare(std::int32_t now);

    // Magic (all 12 bytes) one of the two accepted, version "02" or "01",
    // revision "00".
    bool IsValid() const;
    // Version "01": the directory record has no free-space list.
    bool IsVersion01() const;
    // Whether the header names a directory record.
    bool HasDirectory() const { return m_nDirectorySize > 0 && m_nDirectoryOffset >= 0; }

    // The 32 bytes, field by field.
    bool Write(std::ostream& os) const;
    // Reads 32 bytes; false on a short read (the header is then not valid).
    bool Read(std::istream& is);
    // The same from 32 bytes in memory.
    void Decode(const unsigned char* bytes);
    // The 32 bytes Write writes, into memory.
    void Encode(unsigned char* bytes) const;

    std::int32_t GetCreated() const { return m_nCreated; }
    std::int32_t GetModified() const { return m_nModified; }
    std::int32_t GetDirectoryOffset() const { return m_nDirectoryOffset; }
    std::int32_t GetDirectorySize() const { return m_nDirectorySize; }
    void SetCreated(std::int32_t time) { m_nCreated = time; }
    void SetModified(std::int32_t time) { m_nModified = time; }
    void SetDirectory(std::int32_t offset, std::int32_t size)
    {
        m_nDirectoryOffset = offset;
        m_nDirectorySize = size;
    }
    const char* GetMagic() const { return m_szMagic; }
    const char* GetFormatVersion() const { return m_szVersion; }

    static const char kMagic[kMagicSize];
    static const char kOldMagic[kMagicSize];

private:
    char m_szMagic[kMagicSize];
    char m_szVersion[2];
    char m_szRevision[2];
    std::int32_t m_nCreated;
    std::int32_t m_nModified;
    std::int32_t m_nDirectoryOffset;
    std::int32_t m_nDirectorySize;
};

// Seconds since 1970 as the 32-bit field of the header.
std::int32_t ContainerFileNow();
