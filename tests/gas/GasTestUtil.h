#pragma once
// Helpers of the adsorptive tests: a byte builder for stored records, a
// record part that writes given bytes under a code, and a test fixture with
// its own file manager, folder and capability profile.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/BinaryIO.h"
#include "core/Str.h"
#include "runlink/CapabilityRegistry.h"
#include "storage/FileManager.h"
#include "storage/FileZVI.h"
#include "storage/Hub.h"
#include "storage/SubsetFile.h"
#include "support/TestSupport.h"

namespace halden::test::gas {

namespace fs = std::filesystem;

inline CFileSpec SpecOf(const fs::path& path)
{
    return CFileSpec(CStr::FromUtf8(path.string()));
}

// When HALDEN_FUZZ_SEED_DIR names a folder, inputs the tests build are
// written there to seed the fuzz target's corpus.
inline void OfferSeed(const std::string& name, const std::string& bytes)
{
    const char* folder = std::getenv("HALDEN_FUZZ_SEED_DIR");
    if (folder == nullptr || *folder == 0 || bytes.size() > 256 * 1024)
        return;
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::ofstream os(fs::path(folder) / ("gas_" + name), std::ios::binary | std::ios::trunc);
    os.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
inline void OfferSeedFile(const std::string& name, const fs::path& path)
{
    std::ifstream is(path, std::ios::binary);
    OfferSeed(name, std::string(std::istreambuf_iterator<char>(is), std::istreambuf_iterator<char>()));
}

// Little-endian bytes of a stored record.
class CBytes {
public:
    CBytes& U8(std::uint8_t v) { m_bytes.push_back(static_cast<char>(v)); return *this; }
    CBytes& U16(std::uint16_t v) { return Le(v, 2); }
    CBytes& I16(std::int16_t v) { return Le(static_cast<std::uint16_t>(v), 2); }
    CBytes& U32(std::uint32_t v) { return Le(v, 4); }
    CBytes& I32(std::int32_t v) { return Le(static_cast<std::uint32_t>(v), 4); }
    CBytes& Dbl(double v) { return Le(std::bit_cast<std::uint64_t>(v), 8); }
    CBytes& Str(const CStr& text)
    {
        std::ostringstream os(std::ios::out | std::ios::binary);
        text.WriteBinary(os);
        m_bytes += os.str();
        return *this;
    }
    // The older narrow string form: magic, length, characters, a zero.
    CBytes& NarrowStr(const std::string& text)
    {
        U32(CStr::kLegacyMagic).U32(static_cast<std::uint32_t>(text.size()));
        m_bytes += text;
        return U8(0);
    }
    // A fixed narrow field of n bytes, zero-padded.
    CBytes& Field(const std::string& text, std::size_t n)
    {
        std::string field = text.substr(0, n);
        field.resize(n, '\0');
        m_bytes += field;
        return *this;
    }
    CBytes& Array(const std::vector<double>& values)
    {
        I32(static_cast<std::int32_t>(values.size()));
        for (double v : values)
            Dbl(v);
        return *this;
    }
    CBytes& Raw(const std::string& bytes) { m_bytes += bytes; return *this; }
    const std::string& Get() const { return m_bytes; }
    std::size_t Size() const { return m_bytes.size(); }

private:
    CBytes& Le(std::uint64_t v, int n)
    {
        for (int i = 0; i < n; ++i)
            m_bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        return *this;
    }
    std::string m_bytes;
};

// Writes a version byte and a body under a code; reads capture the bytes.
class CRawRecord : public CFileZVI {
public:
    CRawRecord(Hub* hub, WORD code, BYTE version, std::string body)
        : CFileZVI(hub), m_wCode(code), m_byVersion(version), m_body(std::move(body))
    {
    }
    WORD GetCode() const override { return m_wCode; }
    BYTE GetCurrentVersion() const override { return m_byVersion; }
    bool AcceptNewerVersion(BYTE) override { return true; }
    void SetDefaults() override {}
    DWORD GetSize() const override { return static_cast<DWORD>(1 + m_body.size()); }
    WORD ReadData(std::istream& is) override
    {
        m_body.assign(std::istreambuf_iterator<char>(is), std::istreambuf_iterator<char>());
        return 1;
    }
    WORD WriteData(std::ostream& os) override
    {
        os.write(m_body.data(), static_cast<std::streamsize>(m_body.size()));
        return os.good() ? 1 : 0;
    }

    WORD m_wCode;
    BYTE m_byVersion;
    std::string m_body;
};

struct SRawRecord {
    WORD code;
    BYTE version;
    std::string body;
};

// Writes a container file holding the records, without a file manager.
inline void WriteRecords(const fs::path& path, const std::vector<SRawRecord>& records)
{
    Hub hub;
    SEventSourceKey key;
    key.name = CStr::FromUtf8(path.string());
    CSubsetFile file(&hub, SpecOf(path), key, NSubsetFile::ACCESS_READ_WRITE);
    ASSERT_TRUE(file.IsValid()) << path;
    for (const SRawRecord& record : records) {
        CRawRecord part(&hub, record.code, record.version, record.body);
        ASSERT_NE(file.WriteSubset(part), 0) << path << " " << record.code;
    }
    file.WriteAttributes();
}

// The version byte and body of a record of a container file, and one of
// its attributes.
struct SReadRecord {
    bool found = false;
    int version = -1;
    std::string body;
};
inline SReadRecord ReadRecord(const fs::path& path, WORD code)
{
    Hub hub;
    SEventSourceKey key;
    key.name = CStr::FromUtf8(path.string());
    CSubsetFile file(&hub, SpecOf(path), key, NSubsetFile::ACCESS_READ);
    CRawRecord part(&hub, code, 0, std::string());
    SReadRecord result;
    if (file.IsValid() && file.ReadSubset(part) != 0) {
        result.found = true;
        result.version = part.GetVersion();
        result.body = part.m_body;
    }
    return result;
}
inline CStr ReadAttribute(const fs::path& path, short number)
{
    Hub hub;
    SEventSourceKey key;
    key.name = CStr::FromUtf8(path.string());
    CSubsetFile file(&hub, SpecOf(path), key, NSubsetFile::ACCESS_READ);
    return file.GetAttribute(number);
}

// Each test has its own folder, file manager and capability profile (the
// current map, which new files take).
class CGasFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Folder = FreshFolder();
        m_pManager = std::make_unique<CFileManager>(CStr(u"HALDEN-1"), true);
        UseCapabilities({1037, 1041, 1045, 1056});
    }
    void TearDown() override
    {
        m_pManager.reset();
        CapabilityRegistry::Instance().Clear();
    }

    // The capability profile that records without a known model use.
    static void UseCapabilities(const std::vector<LONG>& codes)
    {
        CapabilityRegistry::Instance().Clear();
        RegisterModelCapabilities(CStr(u"TEST-PROFILE"), CIdFlagMap::WithCodesOn(codes));
        SelectCurrentModel(CStr(u"TEST-PROFILE"));
    }

    fs::path Path(const std::string& name) const { return m_Folder / name; }

    fs::path m_Folder;
    std::unique_ptr<CFileManager> m_pManager;
};

} // namespace halden::test::gas
