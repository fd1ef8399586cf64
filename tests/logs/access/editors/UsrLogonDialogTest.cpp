// The logon dialogs over the utility peer: a free logon typed and accepted,
// the utility's user id shown disabled, a failed check that keeps the dialog
// open, and a compulsory password change through the second dialog; each
// dialog is pictured.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/Logger.h"
#include "logs/access/UtilityPeer.h"
#include "logs/access/editors/UsrLogonDialog.h"
#include "platform/PrivateProfile.h"
#include "platform/ui/App.h"
#include "platform/ui/TestHooks.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVTextEditField.h"

namespace {

namespace fs = std::filesystem;
using logontest::CPeer;

// Saves a picture of the dialog in the test's folder and, when
// HALDEN_SCREENSHOT_DIR names one, there too.
void Picture(CWnd* pDialog, const char* name)
{
    halden::test::SaveShot(pDialog, name);
}

class UsrLogonDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first because the tests open real windows.
        platform::EnsureWindowSystem();
        // The prefix differs from that of UsrLogonTest, so the two fixtures do not delete each
        // other's folder when they share a process.
        m_Folder = fs::current_path() / ("logon_" + std::to_string(::getpid()));
        fs::remove_all(m_Folder);
        fs::create_directories(m_Folder);
        m_Settings = m_Folder / "Ostrand.ini";
        CUsrLogon::SetSettingsFileForTest(CStr::FromUtf8(m_Settings.string()));
        // Puts the real dialogs behind CUsrLogon::Logon, where UsrLogonTest has its scripted
        // runner.
        InstallUsrLogonDialogs();
    }
    // Runner and wait pump are taken out as well, so that a later test in the same process does
    // not open a real dialog by accident.
    void TearDown() override
    {
        CUsrLogon::ClearTarget();
        CUsrLogon::SetSettingsFileForTest(CStr());
        NUsrLogon::SetLogonDialogRunner(nullptr);
        NUsrLogon::SetWaitPump(nullptr);
        fs::remove_all(m_Folder);
    }
    void Target(const CPeer& peer) { CUsrLogon::SetTarget(peer.Socket(), CStr::FromUtf8(logontest::Me())); }
    // The mode is taken by value, so what Logon writes back to it is lost. A test that needs the
    // log-out choice calls CUsrLogon::Logon itself.
    bool Logon(int nMode, int& nLevel, CStr& strId, CStr& strName, CStr& strMessage)
    {
        return CUsrLogon::Logon(CStr(u"halden"), nLevel, strName, strId, strMessage, nMode, false, nullptr);
    }

    fs::path m_Folder;
    fs::path m_Settings;
};

TEST_F(UsrLogonDialogTest, FreeLogonWithARetry)
{
    // The script goes by order, not by the password typed: the first check is refused and the
    // second accepted.
    CPeer peer(m_Folder, "{\"ZOVM_CFRAPP__InitLogon\": {\"hResult\": \"1\"},"
                         "\"ZOVM_CFRAPP__CheckUserInfo\": [{\"hResult\": \"0\", \"szError\": \"Wrong password\"},"
                         " {\"hResult\": \"1\", \"UserName\": \"Dana Lee\", \"UserRights\": \"272\"}]}");
    ASSERT_TRUE(peer.Ready());
    Target(peer);
    // Has to be registered before Logon, which does not return until the modal dialog has closed.
    // The lambda then plays the user from inside that call, so the locals it captures are still
    // alive.
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        auto& d = static_cast<CUsrLogonDialog&>(dlg);
        // A failed ASSERT leaves only this lambda, not the test; the checks after Logon still run.
        ASSERT_NE(d.GetUserIdField(), nullptr);
        EXPECT_TRUE(d.GetUserIdField()->IsEnabled());
        EXPECT_EQ(d.GetDlgItemText(CUsrLogonDialog::kPasswordId), u"");
        EXPECT_TRUE(platform::test::TypeText(&d, CUsrLogonDialog::kUserIdId, u"dana"));
        EXPECT_TRUE(platform::test::TypeText(&d, CUsrLogonDialog::kPasswordId, u"wrong"));
        Picture(&d, "logon-dialog.png");
        // Taken just before the click, so that exactly one new line can be put down to the refused
        // check.
        const std::size_t before = GetLogger()->GetQueue().size();
        platform::test::ClickControl(&d, IDOK);
        EXPECT_TRUE(::IsWindow(d.GetSafeHwnd()));   // stays open for another try
        ASSERT_EQ(GetLogger()->GetQueue().size(), before + 1);
        EXPECT_EQ(GetLogger()->GetQueue().back().ToUtf8(), "Wrong password");
        // The button must be usable again after the refusal, or the second try below could not be
        // made.
        EXPECT_TRUE(d.GetOKField()->IsEnabled());
        EXPECT_TRUE(platform::test::TypeText(&d, CUsrLogonDialog::kPasswordId, u"right"));
        EXPECT_TRUE(platform::test::ClickControl(&d, IDOK));
    });
    // Starts at 5 so that the 0 expected for rights of 272 must come from the logon.
    int nLevel = 5;
    CStr strId, strName, strMessage;
    EXPECT_TRUE(Logon(0, nLevel, strId, strName, strMessage));
    EXPECT_EQ(nLevel, 0);
    EXPECT_EQ(strId.ToUtf8(), "dana");
    EXPECT_EQ(strName.ToUtf8(), "Dana Lee");
    EXPECT_EQ(logontest::ReadAll(m_Settings).find("right"), std::string::npos);
}

TEST_F(UsrLogonDialogTest, UtilitysUserIdIsShownDisabled)
{
    // Written before Logon, which takes the id from the utility's first answer only with this
    // setting.
    platform::WriteProfileString(CStr::FromUtf8(m_Settings.string()).ToU16String(), u"Configuration",
                                 u"MustMatchOSUser", u"1");
    // AppLocked "1" makes the refusal final: unlike the wrong password in FreeLogonWithARetry, it
    // closes the dialog.
    CPeer peer(m_Folder, "{\"ZOVM_CFRAPP__InitLogon\": {\"hResult\": \"1\", \"UserID\": \"osuser7\"},"
                         "\"ZOVM_CFRAPP__CheckUserInfo\": {\"hResult\": \"0\", \"szError\": \"Locked\","
                         " \"AppLocked\": \"1\"}}");
    Target(peer);
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        auto& d = static_cast<CUsrLogonDialog&>(dlg);
        EXPECT_EQ(d.GetDlgItemText(CUsrLogonDialog::kUserIdId), u"osuser7");
        EXPECT_FALSE(d.GetUserIdField()->IsEnabled());
        EXPECT_TRUE(platform::test::TypeText(&d, CUsrLogonDialog::kPasswordId, u"x"));
        platform::test::ClickControl(&d, IDOK);   // locked: the dialog closes
    });
    int nLevel = 5;
    CStr strId, strName, strMessage;
    // Reaching this result at all shows that the dialog closed; its closing does not count as a
    // logon.
    EXPECT_FALSE(Logon(0, nLevel, strId, strName, strMessage));
}

TEST_F(UsrLogonDialogTest, RelogonOffersToLogOut)
{
    CPeer peer(m_Folder, "{\"ZOVM_CFRAPP__InitLogon\": {\"hResult\": \"1\"},"
                         "\"ZOVM_CFRAPP__CheckUserInfo\": {\"hResult\": \"1\", \"UserRights\": \"16\"}}");
    Target(peer);
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        auto& d = static_cast<CUsrLogonDialog&>(dlg);
        // The caller's id is shown and locked against editing although MustMatchOSUser is not set:
        // logging on again is for the current user only.
        EXPECT_EQ(d.GetDlgItemText(CUsrLogonDialog::kUserIdId), u"current");
        EXPECT_FALSE(d.GetUserIdField()->IsEnabled());
        EXPECT_EQ(d.GetDlgItemText(CUsrLogonDialog::kCheckId), u"&Log out after start)");
        // Decides what comes back in nMode: ticked gives 1, while the runner of UsrLogonTest,
        // which ticks nothing, gets 0.
        d.CheckDlgButton(CUsrLogonDialog::kCheckId, 1);
        EXPECT_TRUE(platform::test::TypeText(&d, CUsrLogonDialog::kPasswordId, u"pw"));
        EXPECT_TRUE(platform::test::ClickControl(&d, IDOK));
    });
    int nMode = 1;
    int nLevel = 5;
    CStr strId(u"current"), strName, strMessage;
    // Called directly because the Logon helper would drop the mode that is checked below.
    EXPECT_TRUE(CUsrLogon::Logon(CStr(u"halden"), nLevel, strName, strId, strMessage, nMode, false, nullptr));
    EXPECT_EQ(nLevel, 1);
    EXPECT_EQ(nMode, 1);   // log out after the start
}

TEST_F(UsrLogonDialogTest, CompulsoryChangeRunsTheSetPasswordDialog)
{
    // The new password is refused once and then accepted, so the second dialog has to survive a
    // failed try just as the first does.
    CPeer peer(m_Folder, "{\"ZOVM_CFRAPP__InitLogon\": {\"hResult\": \"1\"},"
                         "\"ZOVM_CFRAPP__CheckUserInfo\": {\"hResult\": \"1\", \"UserRights\": \"16\","
                         " \"ChangePasswordFlag\": \"1\", \"MustChangeFlag\": \"1\", \"szError\": \"Expired.\"},"
                         "\"ZOVM_CFRAPP__SetNewPassword\": [{\"hResult\": \"0\", \"szError\": \"Entries differ\"},"
                         " {\"hResult\": \"1\", \"szError\": \" Changed.\"}]}");
    Target(peer);
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        EXPECT_TRUE(platform::test::TypeText(&dlg, CUsrLogonDialog::kUserIdId, u"dana"));
        EXPECT_TRUE(platform::test::TypeText(&dlg, CUsrLogonDialog::kPasswordId, u"old"));
        // Registered while the logon dialog is still open and before its OK is clicked, because
        // the second dialog opens inside that click.
        platform::test::OnNextModalDialog([&](CDialog& inner) {
            EXPECT_EQ(inner.GetWindowText(), u"Set New Password");
            EXPECT_TRUE(platform::test::TypeText(&inner, CUsrLogonSetPasswordDialog::kPasswordId, u"new-1"));
            // The two entries differ on purpose. The dialog sends them all the same, and it is the
            // utility's answer that refuses them.
            EXPECT_TRUE(platform::test::TypeText(&inner, CUsrLogonSetPasswordDialog::kRepeatId, u"new-2"));
            Picture(&inner, "logon-set-password-dialog.png");
            platform::test::ClickControl(&inner, IDOK);
            EXPECT_TRUE(::IsWindow(inner.GetSafeHwnd()));   // the utility refused
            EXPECT_EQ(GetLogger()->GetQueue().back().ToUtf8(), "Entries differ");
            EXPECT_TRUE(platform::test::TypeText(&inner, CUsrLogonSetPasswordDialog::kRepeatId, u"new-1"));
            EXPECT_TRUE(platform::test::ClickControl(&inner, IDOK));
        });
        // Returns only after the inner dialog has closed, so the whole password change happens
        // within this one click.
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDOK));
    });
    int nLevel = 5;
    CStr strId, strName, strMessage;
    EXPECT_TRUE(Logon(0, nLevel, strId, strName, strMessage));
    // The text of the check, "Expired.", followed by that of the accepted change, " Changed."; the
    // refusal in between leaves no trace in the message.
    EXPECT_EQ(strMessage.ToUtf8(), "Expired. Changed.");
    const std::string log = peer.Log();
    EXPECT_EQ(log.find("new-1"), std::string::npos);   // the peer keeps hashes only
    // Shows that the change was really requested, which the absence of "new-1" alone would not
    // prove.
    EXPECT_NE(log.find("SetNewPassword"), std::string::npos);
}

} // namespace
