// The event-log view's settings part saved again and again into the unit's
// status file, which also holds another part, the writer stopped after each
// of its writes (and with the write cut at its first page boundary): every
// picture of the file opens, both parts read, the settings are the old or
// the new version whole and the other part is untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/BinaryIO.h"
#include "gas/GasTestUtil.h"
#include "logs/editors/InstLogViewSettings.h"
#include "storage/BaseRequest.h"
#include "storage/BaseZVI.h"
#include "storage/FileManager.h"
#include "storage/Hub.h"
#include "storage/SubsetFileIO.h"
#include "support/OtherPart.h"
#include "support/StopPictures.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
namespace gt = halden::test::gas;
using halden::test::COtherPart;

namespace {

// Version v: the text "v<v>-" and a padding to at most 128 characters, and
// flag 0 set when v is odd.
CStr TextOf(unsigned version)
{
    return CStr::FromUtf8("v" + std::to_string(version) + "-" + std::string((version * 37u) % 120u, 'x'));
}

struct SCheck {
    fs::path picture;
    unsigned nVersion = 0;
    bool bActive = false;
    long nPictures = 0;
    long nOld = 0;
    long nNew = 0;
};

void CheckPicture(SCheck& check, const std::string& where)
{
    const gt::SReadRecord other = gt::ReadRecord(check.picture, COtherPart::kCode);
    ASSERT_TRUE(other.found) << where;
    CStr strOther;
    std::istringstream os(other.body);
    ASSERT_TRUE(strOther.ReadBinary(os)) << where;
    EXPECT_EQ("other", strOther.ToUtf8()) << where;
    const gt::SReadRecord record = gt::ReadRecord(check.picture, CInstLogViewSettings::kDataId);
    ASSERT_TRUE(record.found) << where;
    CInstLogViewSettings settings(nullptr, CFileSpec());
    std::istringstream is(std::string(1, static_cast<char>(record.version)) + record.body);
    ASSERT_NE(0, settings.Read(is)) << where;
    const std::string text = settings.GetText().ToUtf8();
    const std::size_t nDash = text.find('-');
    ASSERT_TRUE(text.size() > 1 && text[0] == 'v' && nDash != std::string::npos) << where;
    const unsigned version = unsigned(std::stoul(text.substr(1, nDash - 1)));
    ASSERT_TRUE(version + 1 == check.nVersion || version == check.nVersion) << where << ": version " << version;
    EXPECT_EQ(TextOf(version).ToUtf8(), text) << where;
    EXPECT_EQ(version % 2, settings.GetFlag(0)) << where;
    (version == check.nVersion ? check.nNew : check.nOld) += 1;
}

} // namespace

TEST(InstLogViewSettingsCrash, StatusFileWrittenAgainStopAnywhereOldOrNew)
{
    const fs::path folder = halden::test::FreshFolder();
    SCheck check;
    check.picture = folder / "picture.sst";
    auto pictures = std::make_unique<halden::test::CStopPictures>([&check](const std::string& bytes, const std::string& where) {
        if (!check.bActive)
            return;
        halden::test::WriteFileText(check.picture, bytes);
        CheckPicture(check, "version " + std::to_string(check.nVersion) + ", " + where);
        ++check.nPictures;
    });
    {
        CFileManager manager(CStr(u"HALDEN-1"), false);
        const CFileSpec file = gt::SpecOf(folder / "CRASH1.sst");
        COtherPart other(&manager, file);
        other.Attach();
        other.m_strText = CStr(u"other");
        ASSERT_NE(0, other.SaveToFile(CFileSpec()));
        other.Flush();
        CInstLogViewSettings settings(&manager, file);
        settings.AttachToStatusFile();
        check.nVersion = 1;
        settings.GetText() = TextOf(1);
        settings.SetFlag(0, 1);
        ASSERT_TRUE(settings.Save());
        check.bActive = true;
        for (unsigned version = 2; version < 40 && !::testing::Test::HasFailure(); ++version) {
            check.nVersion = version;
            settings.GetText() = TextOf(version);
            settings.SetFlag(0, static_cast<WORD>(version % 2));
            settings.Save();
        }
        check.bActive = false;
        pictures.reset();
    }
    // The file itself holds the last version.
    const gt::SReadRecord last = gt::ReadRecord(folder / "CRASH1.sst", CInstLogViewSettings::kDataId);
    ASSERT_TRUE(last.found);
    CInstLogViewSettings back(nullptr, CFileSpec());
    std::istringstream is(std::string(1, static_cast<char>(last.version)) + last.body);
    ASSERT_NE(0, back.Read(is));
    EXPECT_EQ(TextOf(39).ToUtf8(), back.GetText().ToUtf8());
    EXPECT_GT(check.nPictures, 40);
    EXPECT_GT(check.nOld, 10);
    EXPECT_GT(check.nNew, 10);
}
