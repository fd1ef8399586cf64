// The options password dialog: setting stores a hash, checking accepts only
// the stored password (a wrong one keeps the dialog open), Cancel accepts
// nothing.
#include "FieldsTest.h"

#include <sodium.h>

#include <filesystem>
#include <string>

#include "core/Logger.h"
#include "core/PasswordHash.h"
#include "core/SettingsFile.h"
#include "platform/ui/TestHooks.h"
#include "support/TestSupport.h"
#include "ui/OptionsPassword.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVTextEditField.h"

using namespace fieldtest;

namespace {

// Runs COptionsPassword as a modal dialog under script: a test queues an action with
// OnNextModalDialog, then starts the dialog, and the action types and clicks while the modal loop
// is running. The action has to be queued first, because the modal call returns only once the
// dialog has closed. The second constructor argument selects the mode, 0 for setting a password
// and 1 for checking one. Results are read from the private settings file, which SetUp rewrites
// for each test, and from the length of the logger's queue.
class OptionsPasswordTest : public FieldsTest {
protected:
    void SetUp() override
    {
        FieldsTest::SetUp();
        // libsodium's smallest cost keeps the argon2id hashing short; TearDown passes 0, 0 so that
        // this choice does not carry over into later tests.
        NPasswordHash::SetCostForTest(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
        // The section starts without keys, so no test sees a password stored by an earlier one.
        halden::test::WriteFileText(SettingsPath(), "[private]\n");
    }
    void TearDown() override
    {
        NPasswordHash::SetCostForTest(0, 0);
        std::error_code ec;
        std::filesystem::remove(SettingsPath(), ec);
        FieldsTest::TearDown();
    }
    static std::filesystem::path SettingsPath()
    {
        return std::filesystem::path(MakePrivateSettingsFileSpec().GetPath().ToUtf8());
    }
    static std::string Settings() { return halden::test::ReadFileText(SettingsPath()); }
    static std::size_t Posted() { return GetLogger()->GetQueue().size(); }
};

TEST_F(OptionsPasswordTest, SettingStoresTheHashOfTheEntry)
{
    COptionsPassword dialog(Top(), 0);
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        auto& d = static_cast<COptionsPassword&>(dlg);
        EXPECT_EQ(CStr(d.GetWindowText()), CStr(u"Set Password"));
        ASSERT_NE(d.GetEntryField(), nullptr);
        EXPECT_EQ(d.GetEntryField()->GetMaxLength(), 32);
        EXPECT_TRUE(platform::test::TypeText(&d, 1021, u"Opal-42"));
        EXPECT_TRUE(platform::test::ClickControl(&d, IDOK));
    });
    EXPECT_TRUE(dialog.RunModal());
    EXPECT_TRUE(dialog.IsAccepted());
    // The plain text must not appear anywhere in the file, not just not under the password's key.
    EXPECT_EQ(Settings().find("Opal-42"), std::string::npos);
    EXPECT_NE(Settings().find("OptionPresentationPassword=$argon2id$"), std::string::npos) << Settings();
}

TEST_F(OptionsPasswordTest, CheckingKeepsTheDialogOpenUntilThePasswordIsRight)
{
    // Stored directly instead of through the dialog, so this test depends on the checking mode
    // alone.
    ASSERT_TRUE(StoreOptionsPassword(CSettingsFile(MakePrivateSettingsFileSpec()), CStr(u"Opal-42")));
    const std::size_t before = Posted();
    COptionsPassword dialog(Top(), 1);
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        auto& d = static_cast<COptionsPassword&>(dlg);
        EXPECT_EQ(CStr(d.GetWindowText()), CStr(u"Password"));
        // Differs from the stored password only in the case of the first letter.
        EXPECT_TRUE(platform::test::TypeText(&d, 1021, u"opal-42"));
        platform::test::ClickControl(&d, IDOK);
        EXPECT_TRUE(::IsWindow(d.GetSafeHwnd()));   // still open
        EXPECT_FALSE(d.IsAccepted());
        // An assertion, because back() on an empty queue in the next step would be undefined.
        ASSERT_EQ(Posted(), before + 1);
        EXPECT_EQ(GetLogger()->GetQueue().back(), CStr(4313u));
        EXPECT_TRUE(platform::test::TypeText(&d, 1021, u"Opal-42"));
        EXPECT_TRUE(platform::test::ClickControl(&d, IDOK));
    });
    EXPECT_TRUE(dialog.RunModal());
    EXPECT_TRUE(dialog.IsAccepted());
    // The right password adds no post: the count still holds just the one from the wrong attempt.
    EXPECT_EQ(Posted(), before + 1);
}

TEST_F(OptionsPasswordTest, CancelAcceptsNothingAndWritesNothing)
{
    const std::string before = Settings();
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        EXPECT_TRUE(platform::test::TypeText(&dlg, 1021, u"new one"));
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDCANCEL));
    });
    EXPECT_FALSE(RunOptionsPasswordDialog(Top(), 0));
    EXPECT_EQ(Settings(), before);
}

TEST_F(OptionsPasswordTest, WithoutPasswordOnlyTheEmptyEntryIsAccepted)
{
    // Nothing is typed and the settings hold no password, so OK on the untouched field has to
    // pass.
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDOK));
    });
    EXPECT_TRUE(RunOptionsPasswordDialog(Top(), 1));
}

} // namespace
