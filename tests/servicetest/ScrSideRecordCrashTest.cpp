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
#include "servicetest/ScrFileTestUtil.h"
#include "storage/FileManager.h"
#include "storage/Hub.h"
#include "storage/SubsetFile.h"
#include "storage/SubsetFileIO.h"
#include "support/StopPictures.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using scrfiletest::SpecOf;

class CSideRecordTestFile : public CCoordSubset {
public:
    CSideRecordTestFile(CFileManager* pManager, const fs::path& path)
        : CCoordSubset(pManager, SpecOf(path), Hub::ACCESS_WRITE, false)
    {
        AttachToFile();
    }
    WORD GetCode() const override { return 1050; }
    void SetDefaults() override {}
    DWORD GetSize() const override { return 1; }
    WORD ReadData(std::istream&) override { return 1; }
    WORD WriteData(std::ostream& os) override { return os.good() ? 1 : 0; }
    // Writes the root's own record first and then each nested part, stopping at the first failure.
    // This is how saving the file reaches the conditions.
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
    // Without clearing, the new steps would be put in front of the old ones and the count would
    // grow from version to version.
    script.Clear();
    // Version 2 has 1 + 74 = 75 steps, version 8 has 297 and version 9 drops to 34, so the script
    // both grows and shrinks. No two versions used here have the same count, which is why a count
    // can expose a script that belongs to another title.
    for (WORD i = 0; i < StepsOf(version); ++i)
        script.InsertStep(std::unique_ptr<CScrAnlStep>(CreateRepeatStopStep(CScrAnlStep::TYPE_REPEAT_STOP)), i);
}

struct SCheck {
    fs::path picture;
    // The version being written. The callback runs inside the save, so this must be set before the
    // save starts.
    unsigned nVersion = 0;
    bool bActive = false;
    long nPictures = 0;
    long nOld = 0;
    long nNew = 0;
};

void CheckPicture(SCheck& check, const std::string& where)
{
    // A manager of its own, so the picture is opened independently of the one the writer is still
    // using.
    CFileManager manager(CStr(u"HALDEN-1"), false);
    CScrAnalysisCond conditions(0, &manager, SpecOf(check.picture), Hub::ACCESS_READ);
    ASSERT_TRUE(conditions.IsValid()) << where;
    const std::string title = conditions.GetTitle().ToUtf8();
    // Checked before the digits are taken, since std::stoul throws on text without a number.
    ASSERT_TRUE(title.size() > 1 && title[0] == 'v') << where << ": title " << title;
    const unsigned version = unsigned(std::stoul(title.substr(1)));
    ASSERT_TRUE(version + 1 == check.nVersion || version == check.nVersion) << where << ": version " << version;
    (version == check.nVersion ? check.nNew : check.nOld) += 1;
    EXPECT_EQ(conditions.GetScript().GetStepCount(), StepsOf(version)) << where << ": the script of " << title;
}

} // namespace

TEST(ScrSideRecordCrash, ConditionsWrittenAgainStopAnywhereOldOrNew)
{
    InstallHaldenScriptKind();
    const fs::path folder = halden::test::FreshFolder();
    SCheck check;
    check.picture = folder / "picture.SVT";
    auto pictures = std::make_unique<halden::test::CStopPictures>([&check](const std::string& bytes, const std::string& where) {
        // The first save is not checked, as no older version exists yet that a stopped writer
        // could leave behind.
        if (!check.bActive)
            return;
        halden::test::WriteFileText(check.picture, bytes);
        CheckPicture(check, "version " + std::to_string(check.nVersion) + ", " + where);
        ++check.nPictures;
    });
    {
        CFileManager manager(CStr(u"HALDEN-1"), false);
        CSideRecordTestFile file(&manager, folder / "test.SVT");
        CScrAnalysisCond conditions(0, &file);
        check.nVersion = 1;
        SetVersion(conditions, 1);
        ASSERT_NE(file.SaveToFile(CFileSpec()), 0);
        check.bActive = true;
        // A fatal check inside CheckPicture leaves just that function, so the loop itself has to
        // look for failures and stop.
        for (unsigned version = 2; version < 24 && !::testing::Test::HasFailure(); ++version) {
            check.nVersion = version;
            SetVersion(conditions, version);
            ASSERT_NE(file.SaveToFile(CFileSpec()), 0) << version;
            std::size_t sides = 0;
            for (WORD code : file.GetSubsetFile()->GetCodes())
                sides += code >= 3100 ? 1 : 0;
            // One side record after a complete save means the previous version's record was freed.
            EXPECT_EQ(sides, 1u);
        }
        // Switched off before the block ends, so writes made while the file closes are not taken
        // for stops within a save.
        check.bActive = false;
    }
    pictures.reset();
    GetScriptInstrumentKind(CScrInstrumentKind::KIND_ANALYZER).ReleasePrototypes();
    // Guards against passing without checking: the 22 saves must give about three pictures each,
    // with both old and new versions among them.
    EXPECT_GT(check.nPictures, 60);
    EXPECT_GT(check.nOld, 20);
    EXPECT_GT(check.nNew, 20);
}
