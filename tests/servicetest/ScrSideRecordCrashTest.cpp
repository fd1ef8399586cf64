// The conditions of a service test written again and again, the writer
// stopped after each of its writes (and with the write cut at its first
// page boundary): every picture of the file opens, its conditions read, and
// they are the old or the new version whole, the script matching the title.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "scripts/ScrAnlStep.h"
#include "scripts/ScrInstrumentKind.h"
#include "servicetest/ScrAnalysisCond.h"
#include "storage/FileManager.h"
#include "storage/Hub.h"
#include "storage/SubsetFile.h"
#include "storage/SubsetFileIO.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kPage = 4096;

CFileSpec SpecOf(const fs::path& path) { return CFileSpec(CStr::FromUtf8(path.string())); }

class CTestFile : public CCoordSubset {
public:
    CTestFile(CFileManager* pManager, const fs::path& path) : CCoordSubset(pManager, SpecOf(path), Hub::ACCESS_WRITE, false)
    {
        AttachToFile();
    }
    WORD GetCode() const override { return 1050; }
    void SetDefaults() override {}
    DWORD GetSize() const override { return 1; }
    WORD ReadData(std::istream&) override { return 1; }
    WORD WriteData(std::ostream& os) override { return os.good() ? 1 : 0; }
    WORD WriteParts(CSubsetFile* pFile) override
    {
        if (CCoordSubset::WriteParts(pFile) == 0)
            return 0;
        for (CCoordSubset* child : GetChildren())
            if (child->WriteParts(pFile) == 0)
                return 0;
        return 1;
    }
};

// Version v: title "v<v>" and 1 + (v * 37) % 300 steps (scripts of a few
// bytes to a few pages).
WORD StepsOf(unsigned version) { return WORD(1 + (version * 37u) % 300u); }

void SetVersion(CScrAnalysisCond& conditions, unsigned version)
{
    conditions.SetTitle(CStr::FromUtf8("v" + std::to_string(version)));
    CScrAnlScript& script = conditions.GetScript();
    script.Clear();
    for (WORD i = 0; i < StepsOf(version); ++i)
        script.InsertStep(std::unique_ptr<CScrAnlStep>(CreateRepeatStopStep(CScrAnlStep::TYPE_REPEAT_STOP)), i);
}

struct SCheck {
    fs::path picture;
    unsigned nVersion = 0;
    bool bActive = false;
    bool bInCheck = false;
    long nPictures = 0;
    long nOld = 0;
    long nNew = 0;
};
SCheck* g_pCheck = nullptr;

void CheckPicture(SCheck& check, const std::string& where)
{
    CFileManager manager(CStr(u"HALDEN-1"), false);
    CScrAnalysisCond conditions(0, &manager, SpecOf(check.picture), Hub::ACCESS_READ);
    ASSERT_TRUE(conditions.IsValid()) << where;
    const std::string title = conditions.GetTitle().ToUtf8();
    ASSERT_TRUE(title.size() > 1 && title[0] == 'v') << where << ": title " << title;
    const unsigned version = unsigned(std::stoul(title.substr(1)));
    ASSERT_TRUE(version + 1 == check.nVersion || version == check.nVersion) << where << ": version " << version;
    (version == check.nVersion ? check.nNew : check.nOld) += 1;
    EXPECT_EQ(conditions.GetScript().GetStepCount(), StepsOf(version)) << where << ": the script of " << title;
}

class CStopIO : public CSubsetFileIO {
public:
    explicit CStopIO(std::unique_ptr<CSubsetFileIO> real) : m_pReal(std::move(real)) {}
    bool WriteAt(std::int64_t offset, const void* data, std::size_t count) override
    {
        Picture(offset, static_cast<const unsigned char*>(data), count);
        return m_pReal->WriteAt(offset, data, count);
    }
    bool WriteAt2(std::int64_t offset, const void* first, std::size_t firstCount, const void* second,
                  std::size_t secondCount) override
    {
        const auto* a = static_cast<const unsigned char*>(first);
        const auto* b = static_cast<const unsigned char*>(second);
        std::vector<unsigned char> joined(a, a + firstCount);
        joined.insert(joined.end(), b, b + secondCount);
        Picture(offset, joined.data(), joined.size());
        return m_pReal->WriteAt2(offset, first, firstCount, second, secondCount);
    }
    std::int64_t ReadAt(std::int64_t offset, void* data, std::size_t count) override
    {
        return m_pReal->ReadAt(offset, data, count);
    }
    bool Sync() override { return m_pReal->Sync(); }
    std::int64_t Size() override { return m_pReal->Size(); }
    bool Lock(std::int64_t at, bool exclusive) override { return m_pReal->Lock(at, exclusive); }
    void Unlock(std::int64_t at) override { m_pReal->Unlock(at); }

private:
    void Picture(std::int64_t offset, const unsigned char* data, std::size_t count)
    {
        SCheck* check = g_pCheck;
        if (check == nullptr || !check->bActive || check->bInCheck)
            return;
        check->bInCheck = true;
        std::string now(std::size_t(std::max<std::int64_t>(m_pReal->Size(), 0)), '\0');
        EXPECT_EQ(m_pReal->ReadAt(0, now.data(), now.size()), std::int64_t(now.size()));
        const std::int64_t end = offset + std::int64_t(count);
        const std::int64_t boundary = (offset / kPage + 1) * kPage;
        std::vector<std::int64_t> cuts{end};
        if (boundary < end)
            cuts.push_back(boundary);
        for (std::int64_t cut : cuts) {
            std::string bytes = now;
            if (std::int64_t(bytes.size()) < cut)
                bytes.resize(std::size_t(cut), '\0');
            std::copy(data, data + (cut - offset), bytes.begin() + offset);
            {
                std::ofstream out(check->picture, std::ios::binary | std::ios::trunc);
                out.write(bytes.data(), std::streamsize(bytes.size()));
            }
            CheckPicture(*check, "version " + std::to_string(check->nVersion) + ", write at " +
                                     std::to_string(offset) + " cut at " + std::to_string(cut));
            ++check->nPictures;
        }
        check->bInCheck = false;
    }

    std::unique_ptr<CSubsetFileIO> m_pReal;
};

std::unique_ptr<CSubsetFileIO> WrapInStop(std::unique_ptr<CSubsetFileIO> io)
{
    return std::make_unique<CStopIO>(std::move(io));
}

} // namespace

TEST(ScrSideRecordCrash, ConditionsWrittenAgainStopAnywhereOldOrNew)
{
    InstallHaldenScriptKind();
    const fs::path folder = halden::test::FreshFolder();
    SCheck check;
    check.picture = folder / "picture.SVT";
    SetSubsetFileIOWrapper(&WrapInStop);
    g_pCheck = &check;
    {
        CFileManager manager(CStr(u"HALDEN-1"), false);
        CTestFile file(&manager, folder / "test.SVT");
        CScrAnalysisCond conditions(0, &file);
        check.nVersion = 1;
        SetVersion(conditions, 1);
        ASSERT_NE(file.SaveToFile(CFileSpec()), 0);
        check.bActive = true;
        for (unsigned version = 2; version < 24 && !::testing::Test::HasFailure(); ++version) {
            check.nVersion = version;
            SetVersion(conditions, version);
            ASSERT_NE(file.SaveToFile(CFileSpec()), 0) << version;
            std::size_t sides = 0;
            for (WORD code : file.GetSubsetFile()->GetCodes())
                sides += code >= 3100 ? 1 : 0;
            EXPECT_EQ(sides, 1u);
        }
        check.bActive = false;
    }
    g_pCheck = nullptr;
    SetSubsetFileIOWrapper(nullptr);
    GetScriptInstrumentKind(CScrInstrumentKind::KIND_ANALYZER).ReleasePrototypes();
    EXPECT_GT(check.nPictures, 60);
    EXPECT_GT(check.nOld, 20);
    EXPECT_GT(check.nNew, 20);
}
