// The curve defaults file: its 24 bytes, a round trip, refused files that
// leave the built-in values, and a save that cannot replace the file.
#include "reports/model/CurveDefaults.h"

#include <gtest/gtest.h>

#include "ModelTestUtil.h"
#include "support/TestSupport.h"

using namespace modeltest;
namespace fs = std::filesystem;

namespace {

// Saves, damages and reloads the curve defaults file in the program folder and checks which values
// are then in force. The values are shared by the whole process and read from the file on first
// use, so the fixture clears both the file and the loaded values around each test. Within a test,
// ResetCurveDefaults makes the next read go to the file again.
class CurveDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    // remove_all also takes away the folder that the failed-save test leaves in the file's place.
    // A missing file is no error here.
    static void Clean()
    {
        std::error_code ec;
        fs::remove_all(ProgramFile("curve.dta"), ec);
        ResetCurveDefaults();
    }
};

CurveDefaults Current()
{
    CurveDefaults d;
    GetCurveDefaults(d);
    return d;
}

TEST_F(CurveDefaultsTest, FileIsTwentyFourBytesAndRoundTrips)
{
    SetCurveDefaults({3, 4, 2});
    ASSERT_TRUE(SaveCurveDefaults());
    const std::string bytes = halden::test::ReadFileText(ProgramFile("curve.dta"));
    // A 16-byte header, with the size field 8 at offset 4, precedes the record: 3 in two bytes, 4
    // in four and 2 in two, low byte first.
    EXPECT_EQ(halden::test::HexBytes(bytes),
              halden::test::HexBytes(Bytes({0x56, 0x34, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 4, 0, 0, 0, 2, 0})));
    KeepSeed("curve-342.dta", bytes);

    // Drops the values in memory, so the next read has to come from the file.
    ResetCurveDefaults();
    EXPECT_EQ(Current(), (CurveDefaults{3, 4, 2}));
}

TEST_F(CurveDefaultsTest, BuiltInValuesWithoutAFile)
{
    EXPECT_EQ(Current(), (CurveDefaults{1, 0, 1}));
    EXPECT_FALSE(LoadCurveDefaults());
}

TEST_F(CurveDefaultsTest, RefusedFilesLeaveTheBuiltInValues)
{
    // All three values differ from the built-in 1, 0, 1, so even a partly accepted file would
    // show.
    const std::string good = EncodeCurveDefaults({3, -1, 2});
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string wrongMagic = good;
    wrongMagic[0] = 0x57;
    std::string size9 = good;
    size9[4] = 9;
    const Case cases[] = {
        {"wrong magic", wrongMagic},
        {"size field 9", size9},
        {"short by one byte", good.substr(0, 23)},
        {"header only", good.substr(0, 16)},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetCurveDefaults();
        halden::test::WriteFileText(ProgramFile("curve.dta"), c.bytes);
        EXPECT_FALSE(LoadCurveDefaults());
        EXPECT_EQ(Current(), (CurveDefaults{1, 0, 1}));
        KeepSeed(std::string("curve-") + c.name + ".dta", c.bytes);
    }
    // The reserved bytes are not checked; a longer file reads its record.
    std::string reserved = good + "trailing";
    reserved[2] = 0x7F;
    reserved[9] = 0x11;
    halden::test::WriteFileText(ProgramFile("curve.dta"), reserved);
    ResetCurveDefaults();
    EXPECT_TRUE(LoadCurveDefaults());
    EXPECT_EQ(Current(), (CurveDefaults{3, -1, 2}));
}

TEST_F(CurveDefaultsTest, LoadedOnlyOnceEvenWhenTheFileIsMissing)
{
    // This first read finds no file and settles on the built-in values; only an explicit load
    // looks again.
    EXPECT_EQ(Current(), (CurveDefaults{1, 0, 1}));
    halden::test::WriteFileText(ProgramFile("curve.dta"), EncodeCurveDefaults({5, 5, 5}));
    EXPECT_EQ(Current(), (CurveDefaults{1, 0, 1})) << "the file is read on first use only";
    EXPECT_TRUE(LoadCurveDefaults());
    EXPECT_EQ(Current(), (CurveDefaults{5, 5, 5}));
}

TEST_F(CurveDefaultsTest, FailedSaveReportsFalse)
{
    // A folder in the file's place cannot be replaced by a file.
    fs::create_directory(ProgramFile("curve.dta"));
    SetCurveDefaults({2, 2, 2});
    EXPECT_FALSE(SaveCurveDefaults());
    EXPECT_TRUE(fs::is_directory(ProgramFile("curve.dta")));
}

} // namespace
