/*
 * Checks how passwords are hashed, verified and kept in the settings. NPasswordHash makes and
 * verifies the hash strings; the options password functions store one in the private settings
 * file, and CheckServiceAccessCode compares an entry with a hash the program holds. The hashing
 * cost and the replaced service code hash are state of the whole process, so a test that changes
 * them has to put them back. The fixture does so for the cost and also removes the settings files.
 */
#include <gtest/gtest.h>

#include <sodium.h>

#include <string>

#include "core/PasswordHash.h"
#include "core/SettingsFile.h"
#include "SettingsTestUtil.h"

using settingstest::CPostWatch;
using settingstest::ReadSettings;
using settingstest::WriteSettings;

namespace {

class PasswordHashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The least work and memory, so that the tests run fast.
        NPasswordHash::SetCostForTest(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
    }
    void TearDown() override
    {
        // Two zeros bring back the program's own cost, which PasswordHashCostTest needs when it
        // runs later in the same process.
        NPasswordHash::SetCostForTest(0, 0);
        settingstest::RemoveSettings();
    }

    static CSettingsFile Settings() { return CSettingsFile(MakePrivateSettingsFileSpec()); }

    // Gives the entry as it is stored, so that a test can tell a plain text from a hash and see
    // whether a check has rewritten it.
    static CStr Stored()
    {
        CStr value;
        ProfileGetString(Settings(), SETTINGS_PRIVATE, CStr(NPasswordHash::kOptionsPasswordKey), value, 256, CStr());
        return value;
    }
};

TEST_F(PasswordHashTest, AHashIsSaltedAndVerifiesOnlyItsPassword)
{
    CStr first, second;
    ASSERT_TRUE(NPasswordHash::MakeHash(CStr(u"sesame"), first));
    ASSERT_TRUE(NPasswordHash::MakeHash(CStr(u"sesame"), second));
    EXPECT_TRUE(NPasswordHash::IsHash(first));
    EXPECT_NE(first, second);   // a new salt each time
    EXPECT_EQ(first.Find(u"sesame"), -1);
    EXPECT_TRUE(NPasswordHash::VerifyHash(first, CStr(u"sesame")));
    EXPECT_TRUE(NPasswordHash::VerifyHash(second, CStr(u"sesame")));
    EXPECT_FALSE(NPasswordHash::VerifyHash(first, CStr(u"Sesame")));
    EXPECT_FALSE(NPasswordHash::VerifyHash(first, CStr()));
    // Text beyond ASCII goes in as UTF-8.
    CStr umlaut;
    ASSERT_TRUE(NPasswordHash::MakeHash(CStr(u"s\u00e9same"), umlaut));
    EXPECT_TRUE(NPasswordHash::VerifyHash(umlaut, CStr(u"s\u00e9same")));
    EXPECT_FALSE(NPasswordHash::VerifyHash(umlaut, CStr(u"sesame")));
}

TEST_F(PasswordHashTest, PlainTextsAndDamagedHashesAreNoHashes)
{
    EXPECT_FALSE(NPasswordHash::IsHash(CStr()));
    EXPECT_FALSE(NPasswordHash::IsHash(CStr(u"secret")));
    // Equal texts still fail: VerifyHash does not fall back to a plain comparison. Older plain
    // values are the business of ConfirmOptionsPassword.
    EXPECT_FALSE(NPasswordHash::VerifyHash(CStr(u"secret"), CStr(u"secret")));
    EXPECT_FALSE(NPasswordHash::VerifyHash(CStr(u"$argon2id$garbage"), CStr(u"x")));
    // A hash that asks for 4 GiB of memory or a million passes is never computed.
    CStr hash;
    ASSERT_TRUE(NPasswordHash::MakeHash(CStr(u"x"), hash));
    std::string text = hash.ToUtf8();
    const std::size_t m = text.find("m=");
    const std::size_t comma = text.find(',', m);
    // m counts KiB, so 4194304 is 4 GiB. Only the digits up to the comma change; the salt and the
    // digest stay, and the string keeps the form of a hash.
    const std::string huge = text.substr(0, m) + "m=4194304" + text.substr(comma);
    EXPECT_FALSE(NPasswordHash::VerifyHash(CStr::FromUtf8(huge), CStr(u"x")));
    const std::size_t t = text.find("t=");
    const std::size_t comma2 = text.find(',', t);
    // Built from the undamaged text again, so the memory figure is normal and the number of passes
    // alone is out of range.
    const std::string slow = text.substr(0, t) + "t=1000000" + text.substr(comma2);
    EXPECT_FALSE(NPasswordHash::VerifyHash(CStr::FromUtf8(slow), CStr(u"x")));
}

TEST_F(PasswordHashTest, SettingAPasswordStoresItsHashNeverTheText)
{
    WriteSettings("[private]\n");
    EXPECT_TRUE(AcceptOptionsPassword(Settings(), 0, CStr(u"Opal-42")));
    EXPECT_EQ(ReadSettings().find("Opal-42"), std::string::npos);
    EXPECT_TRUE(NPasswordHash::IsHash(Stored()));
    // Watches from here on, so it sees only the two checks in mode 1: the right entry posts
    // nothing, the wrong one a single text.
    CPostWatch posts;
    EXPECT_TRUE(AcceptOptionsPassword(Settings(), 1, CStr(u"Opal-42")));
    EXPECT_TRUE(posts.Nothing());
    const CStr before = Stored();
    EXPECT_FALSE(AcceptOptionsPassword(Settings(), 1, CStr(u"opal-42")));
    ASSERT_EQ(posts.Posted().size(), 1u);
    EXPECT_EQ(posts.Posted()[0], CStr(4313u));
    // Each new hash gets a new salt, so an unchanged string proves that the failed check stored
    // nothing.
    EXPECT_EQ(Stored(), before);
}

TEST_F(PasswordHashTest, AnEmptyValueMeansNoPassword)
{
    WriteSettings("[private]\n");
    EXPECT_TRUE(ConfirmOptionsPassword(Settings(), CStr()));
    // Having no password does not mean that every entry passes; only the empty one matches.
    EXPECT_FALSE(ConfirmOptionsPassword(Settings(), CStr(u"anything")));
    // Setting the empty entry removes a password.
    ASSERT_TRUE(StoreOptionsPassword(Settings(), CStr(u"abc")));
    ASSERT_TRUE(StoreOptionsPassword(Settings(), CStr()));
    EXPECT_TRUE(Stored().IsEmpty());
    EXPECT_TRUE(ConfirmOptionsPassword(Settings(), CStr()));
}

TEST_F(PasswordHashTest, AnOlderPlainPasswordIsAcceptedOnceAndReplacedByItsHash)
{
    WriteSettings("[private]\nOptionPresentationPassword=old pass\n");
    // A wrong entry leaves the plain value alone.
    EXPECT_FALSE(ConfirmOptionsPassword(Settings(), CStr(u"old")));
    EXPECT_EQ(Stored(), CStr(u"old pass"));
    EXPECT_TRUE(ConfirmOptionsPassword(Settings(), CStr(u"old pass")));
    EXPECT_EQ(ReadSettings().find("old pass"), std::string::npos);
    EXPECT_TRUE(NPasswordHash::IsHash(Stored()));
    // This check runs against the new hash, since the plain value was replaced by the first
    // successful entry.
    EXPECT_TRUE(ConfirmOptionsPassword(Settings(), CStr(u"old pass")));
    EXPECT_FALSE(ConfirmOptionsPassword(Settings(), CStr(u"old")));
}

TEST_F(PasswordHashTest, TheServiceAccessCodeIsCheckedAgainstItsHash)
{
    // The program holds a hash, not the code.
    EXPECT_TRUE(NPasswordHash::IsHash(NPasswordHash::GetServiceCodeHash()));
    CStr hash;
    ASSERT_TRUE(NPasswordHash::MakeHash(CStr(u"abc.def"), hash));
    NPasswordHash::SetServiceCodeHashForTest(hash);
    EXPECT_TRUE(CheckServiceAccessCode(CStr(u"abc.def")));
    EXPECT_FALSE(CheckServiceAccessCode(CStr(u"abc.deF")));
    EXPECT_FALSE(CheckServiceAccessCode(CStr()));
    // The empty value brings the built-in hash back for later tests. No ASSERT stands between
    // setting and resetting, so a failed check cannot leave the test's hash in place.
    NPasswordHash::SetServiceCodeHashForTest(CStr());
    EXPECT_NE(NPasswordHash::GetServiceCodeHash(), hash);
}

TEST_F(PasswordHashTest, TheSettingsFileCannotReplaceTheServiceCode)
{
    // Whoever can write the user's settings cannot choose the code.
    const CStr builtIn = NPasswordHash::GetServiceCodeHash();
    CStr hash;
    ASSERT_TRUE(NPasswordHash::MakeHash(CStr(u"site-code"), hash));
    // Writes the hash to both sections of both files. It is a valid hash of "site-code", so a
    // program that read any of the four entries would accept that code below.
    for (int section : {SETTINGS_PUBLIC, SETTINGS_PRIVATE}) {
        ProfileWriteStringIdx(CSettingsFile(MakePublicSettingsFileSpec()), section, CStr(u"ServiceCodeHash"),
                              hash);
        ProfileWriteStringIdx(CSettingsFile(MakePrivateSettingsFileSpec()), section, CStr(u"ServiceCodeHash"),
                              hash);
    }
    EXPECT_EQ(NPasswordHash::GetServiceCodeHash(), builtIn);
    EXPECT_FALSE(CheckServiceAccessCode(CStr(u"site-code")));
    settingstest::RemoveSettings();
}

// Uses no fixture, so that MakeHash runs with the program's own cost instead of the reduced one.
TEST(PasswordHashCostTest, TheProgramsHashesUseTheInteractiveLimits)
{
    CStr hash;
    ASSERT_TRUE(NPasswordHash::MakeHash(CStr(u"p"), hash));
    const std::string text = hash.ToUtf8();
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(text.rfind("$argon2id$", 0), 0u) << text;
    // 65536 KiB are 64 MiB, and t=2 means two passes.
    EXPECT_NE(text.find("m=65536,t=2,"), std::string::npos) << text;
    EXPECT_TRUE(NPasswordHash::VerifyHash(hash, CStr(u"p")));
}

} // namespace
