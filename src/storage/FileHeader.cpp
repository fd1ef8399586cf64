/*
 * Builds, checks and converts the fixed 32-byte header. A new object starts prepared for a fresh
 * file; Read or Decode then replaces every field with stored values, without judging them. The
 * caller therefore asks IsValid before relying on the directory position.
 */
#include "storage/FileHeader.h"

#include <cstring>
#include <ctime>

#include "core/BinaryIO.h"

const char CFileHeader::kMagic[kMagicSize] = {'^', 'v', 'Z', 'O', 'V', '#', '#', '&', '&', 'F', 'S', 0};
const char CFileHeader::kOldMagic[kMagicSize] = {'C', '+', '+', ' ', 'I', 'S', ' ', 'G', 'O', 'O', 'D', 0};

std::int32_t ContainerFileNow()
{
    return static_cast<std::int32_t>(std::time(nullptr));
}

CFileHeader::CFileHeader()
{
    Prepare(ContainerFileNow());
}

void CFileHeader::Prepare(std::int32_t now)
{
    std::memcpy(m_szMagic, kMagic, kMagicSize);
    m_szVersion[0] = '0';
    m_szVersion[1] = '2';
    m_szRevision[0] = '0';
    m_szRevision[1] = '0';
    m_nCreated = now;
    m_nModified = now;
    // Offset -1 and size 0 each make HasDirectory false until SetDirectory names a record.
    m_nDirectoryOffset = -1;
    m_nDirectorySize = 0;
}

bool CFileHeader::IsValid() const
{
    const bool magic = std::memcmp(m_szMagic, kMagic, kMagicSize) == 0 ||
                       std::memcmp(m_szMagic, kOldMagic, kMagicSize) == 0;
    const bool version = m_szVersion[0] == '0' && (m_szVersion[1] == '2' || m_szVersion[1] == '1');
    const bool revision = m_szRevision[0] == '0' && m_szRevision[1] == '0';
    return magic && version && revision;
}

bool CFileHeader::IsVersion01() const
{
    return m_szVersion[0] == '0' && m_szVersion[1] == '1';
}

bool CFileHeader::Write(std::ostream& os) const
{
    // The order of the calls is the disk layout. The chain stops at the first failure, so false
    // can leave part of the header written.
    return NBinaryIO::WriteBytes(os, m_szMagic, kMagicSize) && NBinaryIO::WriteBytes(os, m_szVersion, 2) &&
           NBinaryIO::WriteBytes(os, m_szRevision, 2) && NBinaryIO::WriteI32(os, m_nCreated) &&
           NBinaryIO::WriteI32(os, m_nModified) && NBinaryIO::WriteI32(os, m_nDirectoryOffset) &&
           NBinaryIO::WriteI32(os, m_nDirectorySize);
}

bool CFileHeader::Read(std::istream& is)
{
    // A local buffer keeps a short read from half-filling the fields: only the revision changes,
    // which is enough for IsValid to fail.
    unsigned char bytes[kSize];
    if (!NBinaryIO::ReadInto(is, bytes, kSize)) {
        m_szRevision[0] = 'X';   // never valid
        return false;
    }
    Decode(bytes);
    return true;
}

void CFileHeader::Encode(unsigned char* bytes) const
{
    const auto i32 = [&bytes](std::size_t at, std::int32_t value) {
        // Unsigned, so that negative values shift predictably. Low byte first: 300 becomes 2C 01
        // 00 00, and -1 becomes four FF bytes.
        const auto v = static_cast<std::uint32_t>(value);
        for (std::size_t i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
    };
    std::memcpy(bytes, m_szMagic, kMagicSize);
    std::memcpy(bytes + 12, m_szVersion, 2);
    std::memcpy(bytes + 14, m_szRevision, 2);
    i32(16, m_nCreated);
    i32(20, m_nModified);
    i32(24, m_nDirectoryOffset);
    i32(28, m_nDirectorySize);
}

void CFileHeader::Decode(const unsigned char* bytes)
{
    const auto i32 = [&bytes](std::size_t at) {
        // Each byte is widened before its shift; as a plain int, a top byte of 80 or more would
        // reach the sign bit. Four FF bytes give -1 again.
        const std::uint32_t v = std::uint32_t(bytes[at]) | (std::uint32_t(bytes[at + 1]) << 8) |
                                (std::uint32_t(bytes[at + 2]) << 16) | (std::uint32_t(bytes[at + 3]) << 24);
        return static_cast<std::int32_t>(v);
    };
    std::memcpy(m_szMagic, bytes, kMagicSize);
    std::memcpy(m_szVersion, bytes + 12, 2);
    std::memcpy(m_szRevision, bytes + 14, 2);
    m_nCreated = i32(16);
    m_nModified = i32(20);
    m_nDirectoryOffset = i32(24);
    m_nDirectorySize = i32(28);
}
