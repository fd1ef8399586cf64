#pragma once
// Helpers of the file-manager, coordinated-part and attribute-cache tests:
// a stand-in part with a 32-bit payload, container files written with chosen
// records and attributes, posted texts and a log window that answers
// questions.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FileSpecOf.h"
#include "PostWatch.h"
#include "core/BinaryIO.h"
#include "storage/CoordSubset.h"
#include "storage/FileManager.h"
#include "storage/Hub.h"
#include "storage/ShellServices.h"
#include "storage/SubsetFile.h"
#include "support/TestSupport.h"

namespace halden::test::filemgr {

namespace fs = std::filesystem;

// A folder's own file specification (its drive and directory).
inline CFileSpec FolderSpec(const fs::path& folder)
{
    return CFileSpec(CStr::FromFileSystem(folder.native() + "/"));
}

inline std::string Utf8(const CStr& text) { return text.ToUtf8(); }

// A record of one data code: a 32-bit value.
class CValueRecord : public CFileZVI {
public:
    CValueRecord(Hub* hub, WORD code, std::int32_t value) : CFileZVI(hub), m_wCode(code), m_nValue(value) {}
    void SetDefaults() override { m_nValue = 0; }
    DWORD GetSize() const override { return 1 + 4; }
    WORD ReadData(std::istream& is) override { return NBinaryIO::ReadI32(is, m_nValue) ? 1 : 0; }
    WORD WriteData(std::ostream& os) override { return NBinaryIO::WriteI32(os, m_nValue) ? 1 : 0; }
    WORD GetCode() const override { return m_wCode; }

    WORD m_wCode;
    std::int32_t m_nValue;
};

// Writes a container file holding one record {code, value} per code and the
// attributes, without a file manager.
inline void WriteContainer(const fs::path& path, const std::vector<WORD>& codes, const CFAttrValueList& attributes,
                           std::int32_t value = 7)
{
    Hub hub;
    SEventSourceKey key;
    key.name = CStr::FromFileSystem(path.native());
    CSubsetFile file(&hub, SpecOf(path), key, NSubsetFile::ACCESS_READ_WRITE);
    ASSERT_TRUE(file.IsValid()) << path;
    for (WORD code : codes) {
        CValueRecord record(&hub, code, value);
        ASSERT_NE(file.WriteSubset(record), 0) << path;
    }
    file.SetAttributeValues(attributes);
    file.WriteAttributes();
}

// A stand-in document part: a 32-bit value, nested parts written and read
// after its own record, and the root attributes when written as a root.
class CTestPart : public CCoordSubset {
public:
    // A root part on the path, attached at once unless told otherwise.
    CTestPart(CFileManager* manager, const fs::path& path, LONG kind, WORD code, bool attach = true,
              bool useCache = false)
        : CCoordSubset(manager, SpecOf(path), kind, useCache), m_wCode(code)
    {
        if (attach)
            AttachToFile();
    }
    // A nested part.
    CTestPart(CCoordSubset* parent, WORD code) : CCoordSubset(parent), m_wCode(code) {}
    CTestPart(const CTestPart& other) = default;
    // A copy of another part made as a nested part of `parent`.
    CTestPart(const CTestPart& other, CCoordSubset* parent)
        : CCoordSubset(other, parent), m_wCode(other.m_wCode), m_nValue(other.m_nValue),
          m_bFailWrite(other.m_bFailWrite), m_strKind(other.m_strKind)
    {
    }

    WORD GetCode() const override { return m_wCode; }
    void SetDefaults() override { m_nValue = 0; }
    DWORD GetSize() const override { return 1 + 4; }
    WORD ReadData(std::istream& is) override { return NBinaryIO::ReadI32(is, m_nValue) ? 1 : 0; }
    WORD WriteData(std::ostream& os) override
    {
        if (m_bFailWrite)
            return 0;
        return NBinaryIO::WriteI32(os, m_nValue) ? 1 : 0;
    }
    WORD ReadParts(CSubsetFile* file) override
    {
        WORD result = CCoordSubset::ReadParts(file);
        for (CCoordSubset* child : GetChildren())
            result = child->ReadParts(file) ? result : 0;
        return result;
    }
    WORD WriteParts(CSubsetFile* file) override
    {
        WORD result = CCoordSubset::WriteParts(file);
        for (CCoordSubset* child : GetChildren())
            result = child->WriteParts(file) ? result : 0;
        if (result && file && !GetParent())
            WriteRootAttributes(*file, m_strKind, CStr(u"test part"));
        return result;
    }

    WORD m_wCode;
    std::int32_t m_nValue = 0;
    bool m_bFailWrite = false;
    CStr m_strKind = CStr(u"Sample");
};

using halden::test::CPostWatch;

// Installs a shell for the storage layer while it lives.
struct SScopedShell {
    explicit SScopedShell(CShellServices* shell) { SetShellServices(shell); }
    ~SScopedShell() { SetShellServices(nullptr); }
};

// Every test starts with its own manager (the program's one while it lives)
// and an empty folder.
class CManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Folder = FreshFolder();
        m_pManager = std::make_unique<CFileManager>(CStr(u"HALDEN-1"), false);
    }
    void TearDown() override { m_pManager.reset(); }

    fs::path Path(const std::string& name) const { return m_Folder / name; }

    fs::path m_Folder;
    std::unique_ptr<CFileManager> m_pManager;
};

} // namespace halden::test::filemgr
