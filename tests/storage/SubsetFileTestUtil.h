#pragma once
// Helpers shared by the container-file tests: parts with chosen payloads,
// byte builders for hand-made files and a look at the error log's queue.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FileSpecOf.h"
#include "PostWatch.h"
#include "core/BinaryIO.h"
#include "storage/FileZVI.h"
#include "storage/Hub.h"
#include "storage/SubsetFile.h"
#include "storage/SubsetFileIO.h"
#include "support/TestSupport.h"

namespace halden::test::container {

using Bytes = std::vector<unsigned char>;

// A part whose record is a version byte, a u32 length and that many bytes.
class CRawPart : public CFileZVI {
public:
    CRawPart(Hub* hub, WORD code, Bytes payload = {}) : CFileZVI(hub), m_wCode(code), m_Payload(std::move(payload)) {}

    void SetDefaults() override { m_Payload.clear(); }
    DWORD GetSize() const override { return static_cast<DWORD>(1 + 4 + m_Payload.size()); }
    WORD ReadData(std::istream& is) override
    {
        std::uint32_t n = 0;
        if (!NBinaryIO::ReadU32(is, n))
            return 0;
        return NBinaryIO::ReadBytes(is, n, m_Payload) ? 1 : 0;
    }
    WORD WriteData(std::ostream& os) override
    {
        if (!NBinaryIO::WriteU32(os, static_cast<std::uint32_t>(m_Payload.size())))
            return 0;
        return NBinaryIO::WriteBytes(os, m_Payload.data(), m_Payload.size()) ? 1 : 0;
    }
    WORD GetCode() const override { return m_wCode; }

private:
    WORD m_wCode;

public:
    Bytes m_Payload;
};

// A part that announces `announced` bytes but writes `actual` (or fails).
class CLyingPart : public CFileZVI {
public:
    CLyingPart(Hub* hub, WORD code, DWORD announced, std::size_t actual, bool failWrite = false)
        : CFileZVI(hub), m_wCode(code), m_nAnnounced(announced), m_nActual(actual), m_bFail(failWrite)
    {
    }
    void SetDefaults() override {}
    DWORD GetSize() const override { return m_nAnnounced; }
    WORD ReadData(std::istream&) override { return 1; }
    WORD Write(std::ostream& os) override
    {
        NBinaryIO::WriteBytes(os, std::string(m_nActual, 'L').data(), m_nActual);
        return m_bFail ? 0 : 1;
    }
    WORD WriteData(std::ostream&) override { return 1; }
    WORD GetCode() const override { return m_wCode; }

private:
    WORD m_wCode;
    DWORD m_nAnnounced;
    std::size_t m_nActual;
    bool m_bFail;
};

// The bytes of Payload(n, seed), a piece at a time: a writer that appends
// and a check that compares need not build the whole payload.
class CPayloadStream {
public:
    explicit CPayloadStream(unsigned seed) : m_nX(seed * 2654435761u + 12345u) {}

    // The next n bytes.
    void Fill(unsigned char* out, std::size_t n)
    {
        unsigned x = m_nX;
        for (std::size_t i = 0; i < n; ++i) {
            x = x * 1103515245u + 12345u;
            out[i] = static_cast<unsigned char>(x >> 16);
        }
        m_nX = x;
    }
    // Whether `bytes` are the next n bytes; stops at the first difference.
    bool Matches(const unsigned char* bytes, std::size_t n)
    {
        unsigned x = m_nX;
        for (std::size_t i = 0; i < n; ++i) {
            x = x * 1103515245u + 12345u;
            if (bytes[i] != static_cast<unsigned char>(x >> 16))
                return false;
        }
        m_nX = x;
        return true;
    }

private:
    unsigned m_nX;
};

// A payload of n bytes that differs per code and per generation.
inline Bytes Payload(std::size_t n, unsigned seed)
{
    Bytes bytes(n);
    CPayloadStream(seed).Fill(bytes.data(), n);
    return bytes;
}

// Whether `bytes` equal Payload(n, seed), without building it.
inline bool IsPayload(const Bytes& bytes, std::size_t n, unsigned seed)
{
    return bytes.size() == n && CPayloadStream(seed).Matches(bytes.data(), n);
}

// Little-endian byte builder for hand-made files.
class CByteWriter {
public:
    CByteWriter& U8(unsigned v) { m_Bytes.push_back(static_cast<unsigned char>(v)); return *this; }
    CByteWriter& U16(unsigned v) { return U8(v & 0xFF).U8((v >> 8) & 0xFF); }
    CByteWriter& I32(std::int32_t v)
    {
        const auto u = static_cast<std::uint32_t>(v);
        return U8(u & 0xFF).U8((u >> 8) & 0xFF).U8((u >> 16) & 0xFF).U8(u >> 24);
    }
    CByteWriter& Text(const std::string& s) { m_Bytes.insert(m_Bytes.end(), s.begin(), s.end()); return *this; }
    CByteWriter& Zeros(std::size_t n) { m_Bytes.insert(m_Bytes.end(), n, 0); return *this; }
    CByteWriter& Raw(const Bytes& b) { m_Bytes.insert(m_Bytes.end(), b.begin(), b.end()); return *this; }
    // A record label: kind, decimal code, code, size.
    CByteWriter& Label(unsigned code, std::int32_t size)
    {
        std::string decimal = std::to_string(code);
        decimal.resize(6, '\0');
        return Text("SUBSET").Text(decimal).U16(code).I32(size);
    }
    // A header with the given magic, version and directory place.
    CByteWriter& Header(const std::string& version, std::int32_t dirOffset, std::int32_t dirSize,
                        const std::string& magic = std::string("^vZOV##&&FS", 11))
    {
        Text(magic).U8(0).Text(version).Text("00").I32(1000).I32(2000).I32(dirOffset).I32(dirSize);
        return *this;
    }
    std::size_t Size() const { return m_Bytes.size(); }
    Bytes& Get() { return m_Bytes; }
    // Overwrites 4 bytes at `at`.
    void PatchI32(std::size_t at, std::int32_t v)
    {
        const auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            m_Bytes[at + i] = static_cast<unsigned char>((u >> (8 * i)) & 0xFF);
    }

private:
    Bytes m_Bytes;
};

inline std::int32_t ReadI32At(const Bytes& b, std::size_t at)
{
    return static_cast<std::int32_t>(std::uint32_t(b[at]) | (std::uint32_t(b[at + 1]) << 8) |
                                     (std::uint32_t(b[at + 2]) << 16) | (std::uint32_t(b[at + 3]) << 24));
}
inline unsigned ReadU16At(const Bytes& b, std::size_t at)
{
    return unsigned(b[at]) | (unsigned(b[at + 1]) << 8);
}

using halden::test::CPostWatch;

inline SEventSourceKey KeyOf(const std::filesystem::path& path)
{
    SEventSourceKey key;
    key.nCode = 0;
    key.name = CStr::FromUtf8(path.string());
    return key;
}

// A file object on `path` with the fixture's hub.
inline std::unique_ptr<CSubsetFile> OpenFile(Hub& hub, const std::filesystem::path& path,
                                             LONG accessType = NSubsetFile::ACCESS_READ_WRITE)
{
    return std::make_unique<CSubsetFile>(&hub, SpecOf(path), KeyOf(path), accessType);
}

// Wraps the IO of the files opened while it lives (see SetSubsetFileIOWrapper).
struct ScopedWrapper {
    explicit ScopedWrapper(SubsetFileIOWrapper wrapper) { SetSubsetFileIOWrapper(wrapper); }
    ScopedWrapper(const ScopedWrapper&) = delete;
    ScopedWrapper& operator=(const ScopedWrapper&) = delete;
    ~ScopedWrapper() { SetSubsetFileIOWrapper(nullptr); }
};

// When HALDEN_FUZZ_SEED_DIR names a folder, the container files the tests
// write are copied there to seed the fuzz targets' corpus.
inline void OfferSeed(const std::filesystem::path& path)
{
    const char* folder = std::getenv("HALDEN_FUZZ_SEED_DIR");
    if (folder == nullptr || *folder == 0)
        return;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > 256 * 1024)
        return;
    std::filesystem::create_directories(folder, ec);
    const std::string name = path.parent_path().filename().string() + "_" + path.filename().string();
    std::filesystem::copy_file(path, std::filesystem::path(folder) / name,
                               std::filesystem::copy_options::overwrite_existing, ec);
}

// One line through a pipe to or from another process of a test.
inline void SendLine(int fd, const std::string& text)
{
    const std::string line = text + "\n";
    (void)!::write(fd, line.data(), line.size());
}

inline std::string ReceiveLine(int fd)
{
    std::string line;
    char c = 0;
    while (::read(fd, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

} // namespace halden::test::container
