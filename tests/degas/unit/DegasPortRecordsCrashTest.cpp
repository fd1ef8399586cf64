// The port records of a degas unit saved again and again into the unit's
// status file, the writer stopped after each of its writes (and with the
// write cut at its first page boundary): every picture of the file reads,
// and its port records are those before or after the change, whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "degas/unit/DegasSamplesData.h"
#include "gas/GasTestUtil.h"
#include "sample/DegasCond.h"
#include "storage/FileManager.h"
#include "support/StopPictures.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
namespace gt = halden::test::gas;

namespace {

using Names = std::vector<std::string>;

// The port texts after change n: change k puts "v<k>" on port k % 6.
Names After(unsigned n)
{
    Names names(6);
    for (unsigned k = 1; k <= n; ++k)
        names[k % 6] = "v" + std::to_string(k);
    return names;
}

struct SCheck {
    fs::path picture;
    unsigned nChange = 0;
    bool bActive = false;
    long nPictures = 0, nOld = 0, nNew = 0;
};

void CheckPicture(SCheck& check, const std::string& where)
{
    const gt::SReadRecord record = gt::ReadRecord(check.picture, NDGX::kDegasPartsId);
    ASSERT_TRUE(record.found) << where;
    NDGX::CDegasSamplesData data{CFileSpec()};
    std::istringstream is(std::string(1, static_cast<char>(record.version)) + record.body);
    ASSERT_NE(0, data.Read(is)) << where;
    Names names;
    for (int p = 0; p < 6; ++p)
        names.push_back(data.GetPortName(p).ToUtf8());
    const bool bOld = names == After(check.nChange - 1);
    const bool bNew = names == After(check.nChange);
    ASSERT_TRUE(bOld || bNew) << where;
    (bNew ? check.nNew : check.nOld) += 1;
}

} // namespace

TEST(DegasPortRecordsCrash, StatusFileWrittenAgainStopAnywhereOldOrNew)
{
    const fs::path folder = halden::test::FreshFolder();
    SCheck check;
    check.picture = folder / "picture.sst";
    auto pictures = std::make_unique<halden::test::CStopPictures>([&check](const std::string& bytes,
                                                                           const std::string& where) {
        if (!check.bActive)
            return;
        halden::test::WriteFileText(check.picture, bytes);
        CheckPicture(check, "change " + std::to_string(check.nChange) + ", " + where);
        ++check.nPictures;
    });
    {
        CFileManager manager(CStr(u"HALDEN-1"), false);
        CDegasCond cond(&manager, gt::SpecOf(folder / "c.DEG"), 4);
        ASSERT_NE(cond.SaveToFile(CFileSpec()), 0);
        NDGX::CDegasSamplesData data(gt::SpecOf(folder / "KX0001.sst"), &manager);
        ASSERT_TRUE(data.IsFileBacked());
        check.bActive = true;
        for (unsigned n = 1; n < 20 && !::testing::Test::HasFailure(); ++n) {
            check.nChange = n;
            DegasPortParamsKex entry;
            data.SetPort(static_cast<int>(n % 6), CStr::FromUtf8("v" + std::to_string(n)), cond, entry, CStr());
        }
        check.bActive = false;
        pictures.reset();
    }
    EXPECT_GT(check.nPictures, 20);
    EXPECT_GT(check.nOld, 5);
    EXPECT_GT(check.nNew, 5);
}
