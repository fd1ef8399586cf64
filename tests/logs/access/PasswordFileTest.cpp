// Password files: the 804-byte layout, the history and dates, the lock files,
// that no password text reaches a file, and the access-control lists read
// back with getfacl.
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/PasswordHash.h"
#include "logs/access/PasswordFile.h"
#include "platform/PrivateProfile.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// The account the files are written for: a system account that is not the
// test's own, so that its entry shows in the lists.
const char* const kAccount = "daemon";

// Gives an empty string for an id without a group entry. The name is copied at once, because
// getgrgid returns a pointer to storage that a later call may overwrite.
std::string GroupName(gid_t gid)
{
    const struct group* pGroup = ::getgrgid(gid);
    return pGroup ? pGroup->gr_name : std::string();
}

// The shell's error output is merged in, so a failed getfacl shows its reason in the assertion
// messages that print the list. The single quotes hold for a path with spaces, but not for one
// that contains a single quote.
std::string RunGetfacl(const fs::path& path)
{
    const std::string command = "getfacl --omit-header --absolute-names '" + path.string() + "' 2>&1";
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return output;
    std::array<char, 256> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe))
        output += buffer.data();
    ::pclose(pipe);
    return output;
}

std::string ReadBytes(const fs::path& path)
{
    // Binary mode keeps the byte count exact for the size check. A file that does not open gives
    // an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Whether the bytes hold the text as UTF-16LE or as UTF-8, in any case.
bool HoldsText(const std::string& bytes, const std::string& text)
{
    std::string upper = bytes;
    for (char& ch : upper)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    std::string wanted;
    std::string wide;
    // Both search texts are built in one pass: "Hu" becomes the bytes H U in one and H 0 U 0 in
    // the other. Each character is taken as one byte, so the text passed in must be ASCII.
    for (const char ch : text) {
        wanted += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        wide += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        wide += '\0';
    }
    return upper.find(wanted) != std::string::npos || upper.find(wide) != std::string::npos;
}

// Gives each test its own folder, a settings file in it and a real group as administrators. The
// hash costs and the clock belong to no fixture object and outlive a test, so TearDown has to put
// them back.
class PasswordFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both costs are set before a test makes its first record, so the password hashes and the
        // history entries of a test are made under the same settings.
        NPasswordHash::SetCostForTest(1, 8192);
        CPasswordFile::SetHistoryCostForTest(1, 8192);
        // The process id keeps test processes that run in the same directory apart. Removing the
        // folder first clears what an aborted run with the same id left behind.
        m_Folder = fs::current_path() / ("psw_" + std::to_string(::getpid()));
        fs::remove_all(m_Folder);
        fs::create_directories(m_Folder);
        m_Settings = m_Folder / "Ostrand.ini";
        // The process's own effective group is one that securing a file can look up.
        // FailedWriteKeepsTheOldFile later replaces the key with a name that does not exist.
        m_Admins = GroupName(::getegid());
        Settings(u"CFRAdminGroup", CStr::FromUtf8(m_Admins).ToU16String());
    }
    void TearDown() override
    {
        NPasswordHash::SetCostForTest(0, 0);
        CPasswordFile::SetHistoryCostForTest(0, 0);
        CPasswordFile::SetNowForTest(0);
        fs::remove_all(m_Folder);
    }
    // Writing a key again replaces its value, and the calls under test are handed the settings
    // path each time, so a test can change the mode between two calls.
    void Settings(const std::u16string& key, const std::u16string& value)
    {
        platform::WriteProfileString(CStr::FromUtf8(m_Settings.string()).ToU16String(), u"NetworkInstall", key, value);
    }
    CStr Folder() const { return CStr::FromUtf8(m_Folder.string()); }
    CStr SettingsPath() const { return CStr::FromUtf8(m_Settings.string()); }
    CPasswordFile Record() const
    {
        CPasswordFile record;
        record.SetAccount(CStr::FromUtf8(kAccount));
        record.SetUserName(CStr(u"Dana O'Neill"));
        return record;
    }

    fs::path m_Folder;
    fs::path m_Settings;
    std::string m_Admins;
};

// Single bytes are checked at fixed offsets as well as through Decode. A layout change made alike
// in Encode and Decode would pass the round trip, but not these offsets.
TEST_F(PasswordFileTest, LayoutRoundTrip)
{
    CPasswordFile record = Record();
    ASSERT_TRUE(record.SetPassword(CStr(u"Secret-1"), 20, 5));
    ASSERT_TRUE(record.SetPassword(CStr(u"Secret-2"), 20, 5));
    const std::string bytes = record.Encode();
    ASSERT_EQ(bytes.size(), 804u);
    // An empty variable counts as unset. The stream is a temporary, so the seed file is closed at
    // the end of the statement.
    if (const char* folder = std::getenv("HALDEN_FUZZ_SEED_DIR"); folder && *folder)
        std::ofstream(fs::path(folder) / ("psw_" + std::to_string(::getpid()) + ".psw"), std::ios::binary) << bytes;
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 6u);     // "daemon"
    EXPECT_EQ(static_cast<unsigned char>(bytes[2]), 12u);    // the user's name
    EXPECT_EQ(static_cast<unsigned char>(bytes[452]), 0u);   // flag byte
    // The value is stored low byte first across 453 and 454: 0 + 1 * 256 = 256.
    EXPECT_EQ(static_cast<unsigned char>(bytes[453]), 0u);   // 256
    EXPECT_EQ(static_cast<unsigned char>(bytes[454]), 1u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[455]), 2u);   // history count
    EXPECT_EQ(static_cast<unsigned char>(bytes[457]), 1u);   // active
    EXPECT_EQ(bytes.substr(748, 40), std::string(40, '\0'));
    CPasswordFile read;
    ASSERT_TRUE(read.Decode(bytes));
    EXPECT_EQ(read.GetAccount().ToUtf8(), kAccount);
    EXPECT_EQ(read.GetUserName().ToUtf8(), "Dana O'Neill");
    EXPECT_EQ(read.GetPasswordHash(), record.GetPasswordHash());
    EXPECT_EQ(read.GetHistoryCount(), 2);
    EXPECT_EQ(read.GetHistoryEntry(0), record.GetHistoryEntry(0));
    EXPECT_EQ(read.GetExpiryTime(), record.GetExpiryTime());
    EXPECT_EQ(read.GetWarningTime(), record.GetWarningTime());
    // Encoding again must give identical bytes, which also covers fields that have no check of
    // their own above.
    EXPECT_EQ(read.Encode(), bytes);
    // This object was never given the passwords as text, so both answers come from the decoded
    // hashes: "secret-1" is found one step back in the history, and "SECRET-2" is the current
    // password.
    EXPECT_FALSE(read.IsNewPassword(CStr(u"secret-1"), 1));
    EXPECT_FALSE(read.IsNewPassword(CStr(u"SECRET-2"), 0));
}

TEST_F(PasswordFileTest, DamagedFilesDoNotRead)
{
    CPasswordFile record = Record();
    ASSERT_TRUE(record.SetPassword(CStr(u"pw"), 0, 0));
    const std::string good = record.Encode();
    struct SCase {
        std::size_t at;
        unsigned char value;
    };
    // Each case damages one byte of a fresh copy. The values for bytes 0 and 455 lie one above
    // their limits: 21 for the account length and 9 for the history count.
    for (const SCase& c : {SCase{0, 22}, SCase{2, 102}, SCase{4, 102}, SCase{455, 10}}) {
        std::string bad = good;
        bad[c.at] = static_cast<char>(c.value);
        CPasswordFile read;
        EXPECT_FALSE(read.Decode(bad)) << c.at;
    }
    CPasswordFile read;
    EXPECT_FALSE(read.Decode(good.substr(0, 803)));
    EXPECT_FALSE(read.Decode(good + "x"));
    const fs::path path = m_Folder / "short.psw";
    std::ofstream(path, std::ios::binary) << good.substr(0, 500);
    EXPECT_FALSE(read.Read(CStr::FromUtf8(path.string())));
    // The stored length decides, not the text: the bytes after "daemon" now count as part of the
    // name, so the length is 21 and not 6.
    std::string account21 = good;
    account21[0] = 21;   // the longest account: the whole slot
    EXPECT_TRUE(read.Decode(account21));
    EXPECT_EQ(read.GetAccount().GetLength(), 21);
}

TEST_F(PasswordFileTest, HistoryOfThree)
{
    // The password being replaced moves into slot 0 and older ones move back. After "first" the
    // history holds one empty entry, after "second" it is "first", empty, and after "third" it is
    // "second", "first", empty.
    CPasswordFile record = Record();
    for (const char16_t* pw : {u"first", u"second", u"third"})
        ASSERT_TRUE(record.SetPassword(CStr(pw), 0, 0));
    EXPECT_EQ(record.GetHistoryCount(), 3);
    // Slot 0 holds the second password, slot 1 the first; the password
    // before the first was none.
    EXPECT_FALSE(record.IsNewPassword(CStr(u"Second"), 1));
    // A depth of 1 looks at slot 0, so "first" in slot 1 passes as new; a depth of 2 reaches it.
    EXPECT_TRUE(record.IsNewPassword(CStr(u"first"), 1));
    EXPECT_FALSE(record.IsNewPassword(CStr(u"FIRST"), 2));
    // The count of 3 includes the empty entry, so an entry within the count may hold no hash.
    EXPECT_EQ(record.GetHistoryEntry(0).size(), 28u);
    EXPECT_TRUE(record.GetHistoryEntry(2).empty());
    // The current password in another case is not new; with n = 0 only the
    // current one counts.
    EXPECT_FALSE(record.IsNewPassword(CStr(u"THIRD"), 0));
    EXPECT_TRUE(record.IsNewPassword(CStr(u"second"), 0));
    EXPECT_TRUE(record.IsNewPassword(CStr(u"fourth"), 9));
    // The count stops at nine.
    for (int n = 0; n < 10; ++n)
        ASSERT_TRUE(record.SetPassword(CStr::FromUtf8("p" + std::to_string(n)), 0, 0));
    // Thirteen passwords have been set by now. The current one is "p9", which leaves "p8" in slot
    // 0.
    EXPECT_EQ(record.GetHistoryCount(), 9);
    EXPECT_FALSE(record.IsNewPassword(CStr(u"p8"), 1));
}

TEST_F(PasswordFileTest, VerifiedPasswordOfAReadFileGoesIntoTheHistory)
{
    // Follows a password change on a record read from bytes: decode, verify the old password, set
    // the new one. Verifying is the step that gives this object the old text, here in another
    // case, and the history must then refuse it.
    CPasswordFile record = Record();
    ASSERT_TRUE(record.SetPassword(CStr(u"old one"), 0, 0));
    CPasswordFile read;
    ASSERT_TRUE(read.Decode(record.Encode()));
    ASSERT_TRUE(read.VerifyPassword(CStr(u"OLD ONE")));
    ASSERT_TRUE(read.SetPassword(CStr(u"new one"), 0, 0));
    EXPECT_FALSE(read.IsNewPassword(CStr(u"old one"), 1));
}

TEST_F(PasswordFileTest, ExpiryAndWarning)
{
    // The fixed clock makes the dates exact. With 20 days and a warning 5 days ahead, the warning
    // falls at now + 15 * 86400 = 1801296000 and the expiry at now + 20 * 86400 = 1801728000.
    const std::int64_t now = 1800000000;
    CPasswordFile::SetNowForTest(now);
    CPasswordFile record = Record();
    record.SetExpiry(20, 5);
    EXPECT_EQ(record.GetExpiryTime(), now + 20 * 86400);
    EXPECT_EQ(record.GetWarningTime(), now + 15 * 86400);
    EXPECT_FALSE(record.IsExpired());
    EXPECT_FALSE(record.IsWarningDue());
    CPasswordFile::SetNowForTest(now + 15 * 86400 + 1);
    EXPECT_TRUE(record.IsWarningDue());
    EXPECT_FALSE(record.IsExpired());
    CPasswordFile::SetNowForTest(now + 20 * 86400 + 1);
    EXPECT_TRUE(record.IsExpired());
    // No expiry means no warning either, even though 5 warning days are passed.
    record.SetExpiry(0, 5);
    EXPECT_EQ(record.GetExpiryTime(), 0);
    EXPECT_EQ(record.GetWarningTime(), 0);
    EXPECT_FALSE(record.IsExpired());
    record.SetExpiry(20, 0);
    EXPECT_EQ(record.GetWarningTime(), 0);
}

TEST_F(PasswordFileTest, LockFiles)
{
    CPasswordFile record = Record();
    EXPECT_FALSE(record.IsUserLocked(Folder()));
    EXPECT_TRUE(record.IsActive());
    EXPECT_FALSE(record.IsLocked());
    EXPECT_FALSE(record.CreateUserLock(Folder()));   // no password file yet
    // An empty file is enough: the lock asks for the password file to exist, not for a readable
    // record.
    std::ofstream(m_Folder / "daemon.psw") << "";
    EXPECT_TRUE(record.CreateUserLock(Folder()));
    EXPECT_TRUE(fs::exists(m_Folder / "daemon.loc"));
    // A new object shows that the lock is found in the folder and not remembered by its creator.
    // IsActive and IsLocked take no folder, so IsUserLocked must run first for them to report it.
    CPasswordFile again = Record();
    EXPECT_TRUE(again.IsUserLocked(Folder()));
    EXPECT_FALSE(again.IsActive());
    EXPECT_TRUE(again.IsLocked());
    // The application lock needs neither an account nor a password file.
    CPasswordFile app;
    EXPECT_TRUE(app.CreateApplicationLock(Folder()));
    EXPECT_TRUE(app.CreateApplicationLock(Folder()));   // present already
    EXPECT_TRUE(fs::exists(m_Folder / "ApplicationLockFile.loc"));
    EXPECT_FALSE(app.CreateApplicationLock(CStr::FromUtf8((m_Folder / "missing").string())));
}

TEST_F(PasswordFileTest, WrittenFileHoldsNoPasswordAndIsSecured)
{
    CPasswordFile record = Record();
    ASSERT_TRUE(record.SetPassword(CStr(u"Hunter2-old"), 90, 10));
    ASSERT_TRUE(record.SetPassword(CStr(u"Hunter2-new"), 90, 10));
    ASSERT_TRUE(record.Write(Folder(), SettingsPath()));
    const fs::path path = m_Folder / "daemon.psw";
    const std::string bytes = ReadBytes(path);
    ASSERT_EQ(bytes.size(), 804u);
    // Both passwords start with "Hunter2", so one search covers the current password and the one
    // in the history.
    EXPECT_FALSE(HoldsText(bytes, "Hunter2"));
    EXPECT_FALSE(fs::exists(m_Folder / "daemon.psw.tmp"));
    // Fragments are searched for, so the order of the entries and extra ones such as the mask do
    // not matter.
    const std::string acl = RunGetfacl(path);
    EXPECT_NE(acl.find("user::rw-"), std::string::npos) << acl;
    EXPECT_NE(acl.find("user:daemon:rw-"), std::string::npos) << acl;
    EXPECT_NE(acl.find("group::---"), std::string::npos) << acl;
    EXPECT_NE(acl.find("group:" + m_Admins + ":rwx"), std::string::npos) << acl;
    EXPECT_NE(acl.find("other::r--"), std::string::npos) << acl;
    CPasswordFile read;
    EXPECT_TRUE(read.CheckCredentials(CStr::FromUtf8(path.string()), CStr(u"DAEMON"), CStr(u"hunter2-NEW")));
    // The old password is still in the file's history, but a history entry must not open the
    // account.
    EXPECT_FALSE(read.CheckCredentials(CStr::FromUtf8(path.string()), CStr(u"daemon"), CStr(u"Hunter2-old")));
    EXPECT_FALSE(read.CheckCredentials(CStr::FromUtf8(path.string()), CStr(u"bin"), CStr(u"Hunter2-new")));
}

TEST_F(PasswordFileTest, FailedWriteKeepsTheOldFile)
{
    CPasswordFile record = Record();
    ASSERT_TRUE(record.SetPassword(CStr(u"first"), 0, 0));
    ASSERT_TRUE(record.Write(Folder(), SettingsPath()));
    const std::string before = ReadBytes(m_Folder / "daemon.psw");
    // The administrators' group is missing: securing fails.
    Settings(u"CFRAdminGroup", u"no-such-group-here");
    // The record in memory now holds the new password while the file must keep the first one, byte
    // for byte.
    ASSERT_TRUE(record.SetPassword(CStr(u"second"), 0, 0));
    EXPECT_FALSE(record.Write(Folder(), SettingsPath()));
    EXPECT_EQ(ReadBytes(m_Folder / "daemon.psw"), before);
    EXPECT_FALSE(fs::exists(m_Folder / "daemon.psw.tmp"));
    // An unknown account writes nothing.
    CPasswordFile stranger;
    stranger.SetAccount(CStr(u"no-such-account"));
    EXPECT_FALSE(stranger.Write(Folder(), SettingsPath()));
    EXPECT_FALSE(fs::exists(m_Folder / "no-such-account.psw"));
}

TEST_F(PasswordFileTest, PasswordFolderIsStickyAndOwnedByRoot)
{
    const fs::path folder = m_Folder / "passwords";
    fs::create_directories(folder);
    // Giving the folder to root needs root rights, so the expected result follows the effective
    // user. The sticky bit must be set in either case.
    EXPECT_EQ(CPasswordFile::ProtectPasswordFolder(CStr::FromUtf8(folder.string())), ::geteuid() == 0);
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_ISVTX, 0u);
    if (::geteuid() == 0) {
        EXPECT_EQ(st.st_uid, 0u);
    }
    EXPECT_FALSE(CPasswordFile::ProtectPasswordFolder(CStr::FromUtf8((m_Folder / "missing").string())));
}

TEST_F(PasswordFileTest, DataFileAccessForEveryoneAndAdministrators)
{
    const fs::path data = m_Folder / "dir.db";
    std::ofstream(data) << "x";
    // With an empty domain, everyone is the "other" entry of the list.
    Settings(u"Domain", u"");
    ASSERT_TRUE(CPasswordFile::SecureDataFile(CStr::FromUtf8(data.string()), SettingsPath()));
    std::string acl = RunGetfacl(data);
    EXPECT_NE(acl.find("other::rwx"), std::string::npos) << acl;
    EXPECT_NE(acl.find("group:" + m_Admins + ":rwx"), std::string::npos) << acl;
    // Network mode: a domain and a path below the share; everyone is the
    // network group.
    const std::string everyone = GroupName(1);   // "daemon"
    Settings(u"Domain", u"LAB");
    Settings(u"NetShare", CStr::FromUtf8(m_Folder.string()).ToU16String());
    Settings(u"EveryoneGroup", CStr::FromUtf8(everyone).ToU16String());
    // The same file is secured a second time, so the access "other" received in the first mode
    // must be taken away again.
    ASSERT_TRUE(CPasswordFile::SecureDataFile(CStr::FromUtf8(data.string()), SettingsPath()));
    acl = RunGetfacl(data);
    EXPECT_NE(acl.find("group:" + everyone + ":rwx"), std::string::npos) << acl;
    EXPECT_NE(acl.find("other::---"), std::string::npos) << acl;
    Settings(u"EveryoneGroup", u"no-such-group-here");
    EXPECT_FALSE(CPasswordFile::SecureDataFile(CStr::FromUtf8(data.string()), SettingsPath()));
    EXPECT_FALSE(CPasswordFile::SecureDataFile(CStr::FromUtf8((m_Folder / "missing").string()), SettingsPath()));
}

} // namespace
