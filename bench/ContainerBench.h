#pragma once
// What the container benchmarks share: a part whose record is a version
// byte, a u32 length and its bytes, and a temporary folder for their files.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "core/BinaryIO.h"
#include "storage/FileZVI.h"

// A part whose record is a version byte, a u32 length and its bytes.
class CBlockPart : public CFileZVI {
public:
    CBlockPart(Hub* hub, WORD code, std::vector<unsigned char> bytes = {})
        : CFileZVI(hub), m_wCode(code), m_Bytes(std::move(bytes))
    {
    }
    void SetDefaults() override { m_Bytes.clear(); }
    DWORD GetSize() const override { return static_cast<DWORD>(1 + 4 + m_Bytes.size()); }
    WORD ReadData(std::istream& is) override
    {
        std::uint32_t n = 0;
        return NBinaryIO::ReadU32(is, n) && NBinaryIO::ReadBytes(is, n, m_Bytes) ? 1 : 0;
    }
    WORD WriteData(std::ostream& os) override
    {
        return NBinaryIO::WriteU32(os, static_cast<std::uint32_t>(m_Bytes.size())) &&
                       NBinaryIO::WriteBytes(os, m_Bytes.data(), m_Bytes.size())
                   ? 1
                   : 0;
    }
    WORD GetCode() const override { return m_wCode; }
    std::size_t GetByteCount() const { return m_Bytes.size(); }

private:
    WORD m_wCode;
    std::vector<unsigned char> m_Bytes;
};

// A temporary folder for a benchmark's files, removed at the end.
struct SBenchFolder {
    SBenchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "halden-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        path = pattern;
    }
    ~SBenchFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};
