// Settings files with their key-by-key accessors, the option keys, and the
// audit (system) log of the secured mode.
#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "CoreTextUtil.h"
#include "core/OptionKeys.h"
#include "core/SettingsFile.h"
#include "core/SystemLog.h"
#include "platform/PrivateProfile.h"
#include "platform/ProgramFolder.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using halden::test::FreshFolder;
using halden::test::HexBytes;
using halden::test::ReadFileBytes;
using halden::test::ReadFileText;
using halden::test::WriteFileText;

// Runs the settings accessors, option keys and system log against files in fresh folders, checking
// both the values read back and the exact text or bytes on disk. Settings go through free
// functions that take a CSettingsFile and a section, by name or by index; the secured-mode option
// key decides where the private settings file lies. The system log functions share one
// process-wide log, so a fixture resets it around each test, and ReadEntries turns an audit file
// back into its records. SpecOf converts a path through UTF-8 into the spec that CSettingsFile
// takes, and stands outside the unnamed namespace so that other files can link to it.
CFileSpec coretest::SpecOf(const fs::path& path)
{
    return CFileSpec(CStr::FromUtf8(path.string()));
}

namespace {

// The output starts as "untouched", so an accessor that returns without storing anything is
// noticed, even where the expected text is empty.
CStr GetString(const CSettingsFile& file, const CStr& section, const CStr& key, int size,
               const CStr& def = CStr())
{
    CStr text(u"untouched");
    ProfileGetStringNamed(file, section, key, text, size, def);
    return text;
}

// Starts from a value that no test expects, so a read that stores nothing cannot pass.
int GetInt(const CSettingsFile& file, const CStr& section, const CStr& key, int def)
{
    int value = -12345;
    ProfileGetIntNamed(file, section, key, value, def);
    return value;
}

// Turns option key 9 off again however the test ends.
struct SSecuredModeGuard {
    // The option table outlives a test: a key left on would move the private settings file for the
    // tests that follow. A destructor also runs when an ASSERT leaves the test early.
    ~SSecuredModeGuard() { ClearOptionKey(kOptionKeySecuredMode); }
};

} // namespace

// ---- settings files ----------------------------------------------------------

TEST(SettingsFile, MissingFileReadsDefaultsAndWritingCreatesIt)
{
    const fs::path path = FreshFolder() / "halden.INI";
    const CSettingsFile missing(coretest::SpecOf(path));
    EXPECT_FALSE(missing.Existed());
    EXPECT_EQ(GetInt(missing, u"public", u"LogSize", 200), 200);
    EXPECT_EQ(GetString(missing, u"private", u"UserType", 100, u"basic"), CStr(u"basic"));
    // Reading defaults must not create the file; only the write below does.
    EXPECT_FALSE(fs::exists(path));

    ProfileWriteIntNamed(missing, u"public", u"LogSize", 300);
    ASSERT_TRUE(fs::exists(path));
    EXPECT_EQ(ReadFileText(path), "[public]\nLogSize=300\n");

    // A new object is needed here, since the first was built before the file was there.
    const CSettingsFile existing(coretest::SpecOf(path));
    EXPECT_TRUE(existing.Existed());
    EXPECT_EQ(GetInt(existing, u"PUBLIC", u"logsize", 200), 300);  // without regard to case
}

TEST(SettingsFile, StringReadIsCutToSizeLessOne)
{
    const fs::path path = FreshFolder() / "halden.INI";
    const CSettingsFile file(coretest::SpecOf(path));
    std::u16string value;
    // The letters cycle with the position, so a cut at the wrong place changes the text as well as
    // its length.
    for (int i = 0; i < 150; ++i)
        value.push_back(static_cast<char16_t>(u'a' + i % 26));
    ProfileWriteString(file, u"public", u"Long", CStr(value));

    struct SCase {
        int size;
        std::size_t expected;
    };
    // The size counts a terminating zero, so at most size - 1 characters come back: 150 still
    // loses the last one and 151 is the first to return all 150. Sizes of 1 and below, negative
    // ones included, give an empty text.
    for (const SCase& c : {SCase{100, 99}, SCase{150, 149}, SCase{151, 150}, SCase{1000, 150},
                           SCase{2, 1}, SCase{1, 0}, SCase{0, 0}, SCase{-5, 0}}) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(GetString(file, u"public", u"Long", c.size).ToU16String(),
                  value.substr(0, c.expected));
    }
    // A missing key gives the default, cut the same way.
    EXPECT_EQ(GetString(file, u"public", u"Missing", 4, u"abcdef"), CStr(u"abc"));
    EXPECT_EQ(GetString(file, u"public", u"Missing", 100, u"abcdef"), CStr(u"abcdef"));
}

TEST(SettingsFile, IntegersAreWrittenAsSignedDecimalText)
{
    const fs::path path = FreshFolder() / "halden.INI";
    const CSettingsFile file(coretest::SpecOf(path));
    // The smallest int is written as a subtraction because 2147483648 does not fit an int, so
    // negating that literal would give a wider type.
    for (int value : {0, 7, -1, 2147483647, -2147483647 - 1}) {
        SCOPED_TRACE(value);
        ProfileWriteIntNamed(file, u"Unit 1", u"Value", value);
        // The default of 99 is not among the written values, so a failed read cannot look like a
        // good one.
        EXPECT_EQ(GetInt(file, u"Unit 1", u"Value", 99), value);
        EXPECT_EQ(GetString(file, u"Unit 1", u"Value", 100), CStr::FromUtf8(std::to_string(value)));
    }
    // Every pass writes the same key, and a write replaces the old line: only the last value is
    // left.
    EXPECT_EQ(ReadFileText(path), "[Unit 1]\nValue=-2147483648\n");
}

TEST(SettingsFile, SectionIndexesNamePublicAndPrivate)
{
    const fs::path path = FreshFolder() / "halden.INI";
    const CSettingsFile file(coretest::SpecOf(path));
    ProfileWriteIntIdx(file, SETTINGS_PUBLIC, u"LogSize", 250);
    ProfileWriteStringIdx(file, SETTINGS_PRIVATE, u"ReportDest", u"Screen");
    ProfileWriteIntIdx(file, 2, u"Other", 1);          // no such section: nothing written
    ProfileWriteStringIdx(file, -1, u"Other", u"x");
    EXPECT_EQ(ReadFileText(path), "[public]\nLogSize=250\n[private]\nReportDest=Screen\n");

    int value = 0;
    ProfileGetInt(file, SETTINGS_PUBLIC, u"LogSize", value, 200);
    EXPECT_EQ(value, 250);
    // The variable still holds 250 from the read above, so 200 shows that the default was stored
    // over it. The key exists only in the other section.
    ProfileGetInt(file, SETTINGS_PRIVATE, u"LogSize", value, 200);
    EXPECT_EQ(value, 200);
    // An index that names no section reads like a missing key and gives the default.
    ProfileGetInt(file, 2, u"LogSize", value, 17);
    EXPECT_EQ(value, 17);

    CStr text;
    ProfileGetString(file, SETTINGS_PRIVATE, u"ReportDest", text, 100, u"Printer");
    EXPECT_EQ(text, CStr(u"Screen"));
    ProfileGetString(file, SETTINGS_PUBLIC, u"ReportDest", text, 100, u"Printer");
    EXPECT_EQ(text, CStr(u"Printer"));
    // The default for an unknown section is cut to the size too: 4 leaves "Pri".
    ProfileGetString(file, 5, u"ReportDest", text, 4, u"Printer");
    EXPECT_EQ(text, CStr(u"Pri"));

    EXPECT_EQ(GetSettingsSectionName(0), CStr(u"public"));
    EXPECT_EQ(GetSettingsSectionName(1), CStr(u"private"));
    EXPECT_TRUE(GetSettingsSectionName(2).IsEmpty());
}

TEST(SettingsFile, ClearSectionRemovesItsKeysOnly)
{
    const fs::path path = FreshFolder() / "halden.INI";
    WriteFileText(path, "; settings\n[A]\nx=1\ny=2\n\n[B]\nz=3\n");
    const CSettingsFile file(coretest::SpecOf(path));
    // The section is matched without regard to case, as keys are. Only the key lines go; the
    // header, the comment and the blank line stay, as the final text shows.
    ProfileClearSection(file, u"a");
    EXPECT_EQ(GetInt(file, u"A", u"x", -1), -1);
    EXPECT_EQ(GetInt(file, u"A", u"y", -1), -1);
    EXPECT_EQ(GetInt(file, u"B", u"z", -1), 3);
    EXPECT_EQ(ReadFileText(path), "; settings\n[A]\n\n[B]\nz=3\n");
}

TEST(SettingsFile, SwappingTwoSectionsTwiceRestoresBoth)
{
    const fs::path path = FreshFolder() / "halden.INI";
    WriteFileText(path, "[A]\nx=1\ny=two\n[B]\nz=3\n[C]\nkeep=yes\n");
    const CSettingsFile file(coretest::SpecOf(path));

    // The keys change places while the headers stay where they are, so afterwards [A] still comes
    // first but holds z.
    ProfileSwapSections(file, u"A", u"B");
    EXPECT_EQ(GetInt(file, u"A", u"z", -1), 3);
    EXPECT_EQ(GetInt(file, u"A", u"x", -1), -1);
    EXPECT_EQ(GetInt(file, u"B", u"x", -1), 1);
    EXPECT_EQ(GetString(file, u"B", u"y", 100), CStr(u"two"));
    EXPECT_EQ(GetInt(file, u"B", u"z", -1), -1);

    ProfileSwapSections(file, u"A", u"B");
    // Comparing the whole text also shows that the order of the keys survives both moves and that
    // [C] is not touched.
    EXPECT_EQ(ReadFileText(path), "[A]\nx=1\ny=two\n[B]\nz=3\n[C]\nkeep=yes\n");
}

TEST(SettingsFile, SwapWithAMissingSectionMovesTheKeys)
{
    const fs::path path = FreshFolder() / "halden.INI";
    WriteFileText(path, "[A]\nx=1\n");
    const CSettingsFile file(coretest::SpecOf(path));
    // The target section is created by the swap, and [A] is left without keys.
    ProfileSwapSections(file, u"A", u"New");
    EXPECT_EQ(GetInt(file, u"A", u"x", -1), -1);
    EXPECT_EQ(GetInt(file, u"New", u"x", -1), 1);
}

TEST(SettingsFile, SectionsLongerThan32767CharactersAreSwappedWhole)
{
    const fs::path path = FreshFolder() / "halden.INI";
    std::string text = "[Big]\n";
    const int keys = 1000;   // about 43,000 characters
    for (int i = 0; i < keys; ++i)
        text += "Key" + std::to_string(i) + "=value number " + std::to_string(i) + " of the big section\n";
    text += "[Small]\nonly=1\n";
    // Keeps the test meaningful: with shorter lines or fewer keys the section could drop below
    // 32767 characters, and a cut at that limit would no longer be noticed.
    ASSERT_GT(text.size(), 40000u);
    WriteFileText(path, text);
    const CSettingsFile file(coretest::SpecOf(path));

    ProfileSwapSections(file, u"Big", u"Small");
    EXPECT_EQ(GetInt(file, u"Big", u"only", -1), 1);
    // Reads the section as whole "key=value" lines below the accessors, so the number and order of
    // the keys can be checked along with their values.
    const std::vector<std::u16string> moved = platform::ReadProfileSection(path.u16string(), u"Small");
    ASSERT_EQ(moved.size(), static_cast<std::size_t>(keys));
    for (int i = 0; i < keys; ++i) {
        const std::string line = "Key" + std::to_string(i) + "=value number " + std::to_string(i) + " of the big section";
        // ASSERT ends the test at the first difference; EXPECT could report up to a thousand.
        ASSERT_EQ(CStr(moved[static_cast<std::size_t>(i)]).ToUtf8(), line);
    }
    EXPECT_EQ(GetString(file, u"Small", u"Key999", 200).ToUtf8(), "value number 999 of the big section");
    ProfileSwapSections(file, u"Big", u"Small");
    EXPECT_EQ(ReadFileText(path), text);
}

TEST(SettingsFile, FileNamesFollowTheProgramFile)
{
    SSecuredModeGuard guard;
    const CFileSpec program{CStr(platform::GetProgramFilePath())};
    const CFileSpec publicSpec = MakePublicSettingsFileSpec();
    EXPECT_EQ(publicSpec.GetName(), program.GetName());
    EXPECT_EQ(publicSpec.GetExtension(), CStr(u".INI"));
    EXPECT_EQ(publicSpec.GetDriveDirectory(), program.GetDriveDirectory());
    // Asked before the option key is set: outside secured mode the private settings share the
    // public file.
    EXPECT_EQ(MakePrivateSettingsFileSpec(), publicSpec);

    SetOptionKey(kOptionKeySecuredMode);
    const CFileSpec securedSpec = MakePrivateSettingsFileSpec();
    // In secured mode only the folder changes, to "status/" below the program's folder. The file
    // name stays the same, and the public file does not move.
    EXPECT_EQ(securedSpec.GetDriveDirectory(), program.GetDriveDirectory() + CStr(u"status/"));
    EXPECT_EQ(securedSpec.GetFileName(), publicSpec.GetFileName());
    EXPECT_EQ(MakePublicSettingsFileSpec(), publicSpec);
}

// ---- option keys -----------------------------------------------------------------

TEST(OptionKeys, SwitchOnAndOffWithinTheTable)
{
    SSecuredModeGuard guard;
    EXPECT_FALSE(IsOptionKeyOn(kOptionKeySecuredMode));
    SetOptionKey(kOptionKeySecuredMode);
    EXPECT_TRUE(IsOptionKeyOn(kOptionKeySecuredMode));
    // A neighbouring key must stay off, which shows that keys are switched one at a time.
    EXPECT_FALSE(IsOptionKeyOn(8));
    ClearOptionKey(kOptionKeySecuredMode);
    EXPECT_FALSE(IsOptionKeyOn(kOptionKeySecuredMode));

    SetOptionKey(31);
    EXPECT_TRUE(IsOptionKeyOn(31));
    // Cleared by hand because the guard only turns the secured-mode key off.
    ClearOptionKey(31);
    // Valid keys run from 0 to 31. Setting one outside that range is ignored, and asking for it
    // answers false.
    for (int key : {-1, 32, 1000}) {
        SetOptionKey(key);
        EXPECT_FALSE(IsOptionKeyOn(key)) << key;
    }
}

// ---- system log -------------------------------------------------------------------

namespace {

// The CStr records of an audit file, grouped by entry; fails the test when
// the file is not a sequence of whole six-record entries.
std::vector<std::vector<std::u16string>> ReadEntries(const fs::path& path)
{
    const std::vector<unsigned char> bytes = ReadFileBytes(path);
    std::istringstream is(std::string(bytes.begin(), bytes.end()), std::ios::in | std::ios::binary);
    std::vector<std::vector<std::u16string>> entries;
    // Peeking finds the end of the file without consuming a byte. The end is accepted only between
    // entries; a file that stops inside one goes on into the inner loop and fails there.
    while (is.peek() != std::char_traits<char>::eof()) {
        std::vector<std::u16string> entry;
        for (int i = 0; i < 6; ++i) {
            CStr record;
            // Each record starts with the byte E0, and peeking leaves it in place for ReadBinary.
            // EXPECT is used because the ASSERT macros cannot return from a function that has a
            // result.
            EXPECT_EQ(is.peek(), 0xE0) << "entry " << entries.size() << " record " << i;
            if (!record.ReadBinary(is)) {
                // Returns the entries completed so far and drops the partial one, since nothing
                // after a short record can be lined up again.
                ADD_FAILURE() << "short record in " << path;
                return entries;
            }
            entry.push_back(record.ToU16String());
        }
        entries.push_back(entry);
    }
    return entries;
}

// Resets the process's system log before and after a test.
class SystemLogTest : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    static void Clean()
    {
        // The reset leaves the user and lock states alone, so they are set back separately.
        SystemLogReset();
        SystemLogSetUserState(0);
        SystemLogSetLockState(0);
    }
};

TEST_F(SystemLogTest, WriteBeforeOpenReturnsZeroAndCreatesNoFile)
{
    const fs::path folder = FreshFolder();
    // The result is 0 with a given time and with 0 alike; a separate log object behaves the same
    // way.
    EXPECT_EQ(SystemLogWrite(5, u"Nothing"), 0);
    EXPECT_EQ(SystemLogWrite(0, u"Nothing"), 0);
    CSystemLog log;
    EXPECT_FALSE(log.IsOpen());
    EXPECT_EQ(log.Write(5, u"Nothing"), 0);
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(SystemLogTest, EntryIsSixRecordsBeginningWithTheZeroPaddedTime)
{
    const fs::path path = FreshFolder() / "audit.bin";
    ASSERT_TRUE(SystemLogOpen(CStr::FromUtf8(path.string())));
    SystemLogSetUserName(u"Anna");
    EXPECT_EQ(SystemLogWrite(5, u"Logon"), 1);
    // Closed before the file is read back, so that the whole entry is on disk.
    SystemLogClose();

    const auto entries = ReadEntries(path);
    ASSERT_EQ(entries.size(), 1u);
    // The separators and the line end are records of their own. The time 5 is padded to eight
    // digits.
    EXPECT_EQ(entries[0], (std::vector<std::u16string>{u"00000005", u"\t", u"Anna", u"\t", u"Logon", u"\r\n"}));

    // The first record byte for byte: E0, form 1, 18 bytes of text and zero.
    const std::vector<unsigned char> bytes = ReadFileBytes(path);
    ASSERT_GE(bytes.size(), 25u);
    const std::vector<unsigned char> first(bytes.begin(), bytes.begin() + 25);
    EXPECT_EQ(HexBytes(first), "E0 01 00 12 00 00 00 30 00 30 00 30 00 30 00 30 00 30 00 30 00 35 00 00 00");
    // A record that is not empty takes 7 bytes of header and 2 for each character plus the zero: 7
    // + 2 * 9 = 25 for the time, 11 for a tab, 17 for "Anna", 11 for the second tab, 19 for
    // "Logon" and 13 for the line end.
    EXPECT_EQ(bytes.size(), 25u + 11u + 17u + 11u + 19u + 13u);
}

TEST_F(SystemLogTest, TimesAndEmptyUserName)
{
    const fs::path path = FreshFolder() / "audit.bin";
    CSystemLog log;
    ASSERT_TRUE(log.Open(CStr::FromUtf8(path.string())));
    // A time of 0 is stamped with the current time. Reading the clock before and after gives a
    // range that holds even when the second changes in between.
    const std::int64_t before = std::time(nullptr);
    EXPECT_EQ(log.Write(0, u"now"), 1);
    const std::int64_t after = std::time(nullptr);
    EXPECT_EQ(log.Write(1700000000, u"long"), 1);
    EXPECT_EQ(log.Write(12345678, u"eight"), 1);
    log.Close();

    const auto entries = ReadEntries(path);
    ASSERT_EQ(entries.size(), 3u);
    const std::int64_t stamped = std::stoll(CStr(entries[0][0]).ToUtf8());
    EXPECT_GE(stamped, before);
    EXPECT_LE(stamped, after);
    // Eight digits are a minimum width: ten digits are kept whole, and exactly eight get no
    // padding.
    EXPECT_EQ(entries[1][0], u"1700000000");
    EXPECT_EQ(entries[2][0], u"12345678");
    // Nobody logged on: the user-name record is the empty record, 7 bytes.
    EXPECT_EQ(entries[1][2], u"");
    const std::string expected = CSystemLog::BuildEntry(5, CStr(), u"x");
    EXPECT_EQ(expected.size(), 25u + 11u + 7u + 11u + 11u + 13u);
    // The user name is the third record, after 25 bytes of time and 11 of tab, hence offset 36. An
    // empty text has a length of 0 and stores not even the terminating zero.
    EXPECT_EQ(HexBytes(expected.substr(36, 7)), "E0 01 00 00 00 00 00");
}

TEST_F(SystemLogTest, OpeningAnExistingFileAppends)
{
    const fs::path path = FreshFolder() / "audit.bin";
    const CStr name = CStr::FromUtf8(path.string());
    ASSERT_TRUE(SystemLogOpen(name));
    EXPECT_EQ(SystemLogWrite(5, u"first run"), 1);
    // The reset stands for the end of a run; the next open must add to the file instead of
    // emptying it.
    SystemLogReset();
    ASSERT_TRUE(SystemLogOpen(name));
    ASSERT_TRUE(SystemLogOpen(name));   // opening again while open closes the first handle
    EXPECT_EQ(SystemLogWrite(6, u"second run"), 1);
    SystemLogClose();
    // A write after closing returns 0 and adds nothing, so two entries are expected below.
    EXPECT_EQ(SystemLogWrite(7, u"closed"), 0);

    const auto entries = ReadEntries(path);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0][4], u"first run");
    EXPECT_EQ(entries[1][4], u"second run");
}

TEST_F(SystemLogTest, AFileThatCannotBeCreatedLeavesTheLogClosed)
{
    // The parent folder does not exist, and opening the log does not create it.
    const fs::path path = FreshFolder() / "missing" / "audit.bin";
    EXPECT_FALSE(SystemLogOpen(CStr::FromUtf8(path.string())));
    // A failed open leaves nothing to write to, so the entry is dropped and the caller gets 0.
    EXPECT_EQ(SystemLogWrite(5, u"lost"), 0);
    EXPECT_FALSE(SystemLogOpen(CStr()));
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(SystemLogTest, AFailedWriteIsReported)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    CSystemLog log;
    // This Linux device opens normally but refuses data with "no space left". A buffered stream
    // may notice that only when flushed, so Write has to get the data out before it reports
    // success.
    ASSERT_TRUE(log.Open(u"/dev/full"));
    EXPECT_EQ(log.Write(5, u"disk full"), 0);
}

TEST_F(SystemLogTest, UserStateAndReset)
{
    SystemLogSetUserName(u"Jörg");
    SystemLogSetUserState(1);
    // The lock state is kept as given, sign included, and is not reduced to 0 or 1.
    SystemLogSetLockState(-1);
    // The text has to come before the flag, because setting a text clears the flag.
    SystemLogSetUserText(u"Supervisor");
    SystemLogSetUserFlag(4);
    EXPECT_EQ(SystemLogGetUserName(), CStr(u"Jörg"));
    // The length counts characters: "Jörg" is 4, although it takes 5 bytes in UTF-8.
    EXPECT_EQ(SystemLogUserNameLength(), 4);
    EXPECT_EQ(SystemLogIsEnabled(), 1);
    EXPECT_EQ(SystemLogGetLockState(), -1);
    EXPECT_EQ(GetSystemLog().GetUserText(), CStr(u"Supervisor"));
    EXPECT_EQ(GetSystemLog().GetUserFlag(), 4);

    SystemLogSetUserText(u"Operator");   // a new text clears the flag
    EXPECT_EQ(GetSystemLog().GetUserFlag(), 0);
    // Set again so that the 0 after the reset is the reset's doing and not left from the new text.
    SystemLogSetUserFlag(2);

    SystemLogReset();
    EXPECT_EQ(SystemLogUserNameLength(), 0);
    EXPECT_TRUE(GetSystemLog().GetUserText().IsEmpty());
    EXPECT_EQ(GetSystemLog().GetUserFlag(), 0);
    EXPECT_EQ(SystemLogIsEnabled(), 1);   // the logon state is the logon's business
    EXPECT_EQ(SystemLogGetLockState(), -1);

    // A separate log object has its own state: it starts at 0 while the process-wide log still
    // holds 1 and -1.
    CSystemLog fresh;
    EXPECT_EQ(fresh.GetUserState(), 0);
    EXPECT_EQ(fresh.GetLockState(), 0);
    EXPECT_TRUE(fresh.GetUserName().IsEmpty());
}

} // namespace
