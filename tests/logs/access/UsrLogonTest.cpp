// The exchange with the administration utility, against a utility peer of
// ours in Python: the audit-log file name, the lock query, the credentials
// and their answers, the rights, refused partners, and that no password
// reaches a file.
#include <gtest/gtest.h>

#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/Logger.h"
#include "logs/access/UsrLogon.h"
#include "platform/PrivateProfile.h"
#include "logs/access/UtilityPeer.h"

namespace {

namespace fs = std::filesystem;
using namespace NUsrLogon;
using logontest::CPeer;
using logontest::Me;
using logontest::ReadAll;

// A user interface that records what the logon asks of it.
class CTestUI : public CLogonUI {
public:
    // Texts are kept as UTF-8 so that the tests can compare them with plain string literals.
    void PostError(const CStr& strText) override { errors.push_back(strText.ToUtf8()); }
    // A question is answered No unless a test sets bYes first, and the text is recorded either
    // way.
    bool AskYesNo(const CStr& strText) override
    {
        questions.push_back(strText.ToUtf8());
        return bYes;
    }
    // Opens no dialog. It sends the same new password twice through SetNewPassword, so the request
    // really reaches the peer, and hands the utility's text back in strAnswerText, from where it
    // ends up in the message of Logon.
    bool RunSetPassword(const CStr& strUserId, CStr& strAnswerText) override
    {
        setPasswordFor.push_back(strUserId.ToUtf8());
        CStr strError;
        return CUsrLogon::SetNewPassword(strUserId, CStr(u"N3w-pass"), CStr(u"N3w-pass"), strError, strAnswerText);
    }
    bool bYes = false;
    std::vector<std::string> errors;
    std::vector<std::string> questions;
    std::vector<std::string> setPasswordFor;
};

// The dialog runner of the tests: types the id and password and presses OK
// until the dialog closes (at most three times).
struct SRunnerScript {
    std::string password = "Pa55-word";
    bool bCancel = false;
    int nOkPresses = 0;
    std::string shownUserId;
    // A start value that no logon in these tests passes on. If it is still -9 after a Logon call,
    // the runner was never started.
    int nDialogMode = -9;
    CTestUI ui;
};
// The runner is installed as a plain function and ignores its second argument, so it finds its
// script here. SetUp must have set the pointer before a Logon can run the runner.
SRunnerScript* g_pScript = nullptr;

// A true result means that the dialog closed, not that the logon was accepted: a refused answer
// with AppLocked set also ends the loop at the first press, and Logon still fails.
bool TestRunner(SLogonValues& values, void*)
{
    g_pScript->shownUserId = values.strUserId.ToUtf8();
    g_pScript->nDialogMode = values.nDialogMode;
    if (g_pScript->bCancel)
        return false;
    // Only a free logon gets "dana". An id that came with the values, such as "osuser7" or
    // "current", is left as it was shown.
    if (values.strUserId.IsEmpty())
        values.strUserId = CStr(u"dana");
    // The limit keeps a peer that refuses every time from holding the test forever. With the
    // answers "0" and then "1", nOkPresses ends at 2.
    for (int i = 0; i < 3; ++i) {
        // Typed again for each press, so a retry does not depend on what the failed check left in
        // the values.
        values.strPassword = CStr::FromUtf8(g_pScript->password);
        ++g_pScript->nOkPresses;
        if (CUsrLogon::CheckUserInfo(values, g_pScript->ui))
            return true;
    }
    return false;
}

class UsrLogonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run side by side apart. The folder is emptied
        // first because an earlier run with the same id may have left files behind.
        m_Folder = fs::current_path() / ("usr_" + std::to_string(::getpid()));
        fs::remove_all(m_Folder);
        fs::create_directories(m_Folder);
        m_Settings = m_Folder / "Ostrand.ini";
        // From here on the logon reads this file, which does not exist until a test calls Setting.
        // Without a call, a test therefore runs on the defaults.
        CUsrLogon::SetSettingsFileForTest(CStr::FromUtf8(m_Settings.string()));
        NUsrLogon::SetLogonDialogRunner(&TestRunner);
        // Points at the fixture's own member, so a test may assign a new SRunnerScript to m_Script
        // halfway without setting the pointer again.
        g_pScript = &m_Script;
    }
    // Target, settings file and runner outlive a single test, so each is put back here. The peers
    // are locals of the test bodies and have already been stopped when the folder goes.
    void TearDown() override
    {
        CUsrLogon::ClearTarget();
        CUsrLogon::SetSettingsFileForTest(CStr());
        NUsrLogon::SetLogonDialogRunner(nullptr);
        g_pScript = nullptr;
        fs::remove_all(m_Folder);
    }
    // May also be called between two logons of one test: MustMatchOSUserShowsTheUtilitysId changes
    // its setting that way and expects the next logon to follow the new value.
    void Setting(const std::u16string& section, const std::u16string& key, const std::string& value)
    {
        platform::WriteProfileString(CStr::FromUtf8(m_Settings.string()).ToU16String(), section, key,
                                     CStr::FromUtf8(value).ToU16String());
    }
    // The second argument names the account that must own the socket. The peer is started by the
    // test process, so that account is the one Me() returns.
    void Target(const CPeer& peer) { CUsrLogon::SetTarget(peer.Socket(), CStr::FromUtf8(Me())); }

    // The order of the arguments differs from CUsrLogon::Logon, with the mode first here. All of
    // them are references because the call writes its results back, the mode included.
    bool Logon(int& nMode, int& nLevel, CStr& strId, CStr& strName, CStr& strMessage)
    {
        return CUsrLogon::Logon(CStr(u"halden"), nLevel, strName, strId, strMessage, nMode, false, nullptr);
    }

    fs::path m_Folder;
    fs::path m_Settings;
    SRunnerScript m_Script;
};

TEST(UsrLogonCodecTest, RequestsAndAnswers)
{
    std::string bytes;
    ASSERT_TRUE(EncodeRequest("ZOVM_CFRAPP__CheckUserInfo", {{"UserID", "a=b"}, {"UserPass", "50%\nx"}}, bytes));
    // A '=' inside a value stays as it is, while '%' becomes %25 and the line feed %0A, so a value
    // can never end its own line. The empty line closes the request.
    EXPECT_EQ(bytes, "ZOVM_CFRAPP__CheckUserInfo\nUserID=a=b\nUserPass=50%25%0Ax\n\n");
    // Names are not escaped: one with a line feed, or an empty one, makes the whole request fail.
    EXPECT_FALSE(EncodeRequest("ZOVM", {{"User\nID", "x"}}, bytes));
    EXPECT_FALSE(EncodeRequest("ZOVM", {{"", "x"}}, bytes));
    CAnswer answer;
    // With the variable set, a well-formed sample answer is also left in that folder. The process
    // id in the name keeps runs from overwriting each other's sample.
    if (const char* folder = std::getenv("HALDEN_FUZZ_SEED_DIR"); folder && *folder) {
        std::ofstream(fs::path(folder) / ("answer_" + std::to_string(::getpid()) + ".txt"), std::ios::binary)
            << "hResult=1\nszError=a%0Ab\nUserName=Dana\nUserRights=272\nAppLocked=0\n\n";
    }
    // Covers four rules at once: a carriage return before the line feed is dropped, %0A is
    // decoded, only the first '=' splits a line, and reading stops at the empty line. "ignored"
    // has no '=' and would otherwise fail the decoding.
    ASSERT_TRUE(DecodeAnswer("hResult=1\r\nszError=a%0Ab=c\n\nignored\n", answer));
    EXPECT_EQ(answer.size(), 2u);
    EXPECT_EQ(answer["szError"], "a\nb=c");
    // In turn: a line without '=', an escape that is not hexadecimal, a name with a space, and an
    // empty name.
    for (const char* bad : {"novalue\n", "k=%zz\n", "bad key=1\n", "=1\n"})
        EXPECT_FALSE(DecodeAnswer(bad, answer)) << bad;
    // One byte above the limit is enough to be refused.
    EXPECT_FALSE(DecodeAnswer(std::string(kMaxAnswerBytes + 1, 'a'), answer));
    // No empty line ends this answer, and it is still accepted. Of the 600 characters 511 remain,
    // one fewer than the 512 asked for, and "10" counts as a set flag just as "1" does.
    ASSERT_TRUE(DecodeAnswer("UserName=" + std::string(600, 'n') + "\nAppLocked=10\n", answer));
    EXPECT_EQ(AnswerText(answer, "UserName", 512).GetLength(), 511);
    EXPECT_TRUE(AnswerFlag(answer, "AppLocked"));
    EXPECT_FALSE(AnswerFlag(answer, "MustChangeFlag"));
    // What the utility's side writes reads back the same.
    const CAnswer written = {{"hResult", "1"}, {"szError", "50%\r\nline"}, {"UserName", ""}};
    // The keys come out in byte order, where capitals sort before small letters, so UserName
    // precedes hResult. An empty value keeps its line.
    EXPECT_EQ(EncodeAnswer(written), "UserName=\nhResult=1\nszError=50%25%0D%0Aline\n\n");
    ASSERT_TRUE(DecodeAnswer(EncodeAnswer(written), answer));
    EXPECT_EQ(answer, written);
}

TEST_F(UsrLogonTest, NextLogFileName)
{
    Setting(u"SystemLogDirectoryInfo", u"Directory", "/audit/D");
    CStr path;
    EXPECT_FALSE(CUsrLogon::NextLogFileName(CStr(u"halden"), path));   // no partner
    struct SCase {
        const char* answer;
        bool ok;
        const char* path;
    };
    // The number is padded to six digits, so 42 gives 000042, and 0 is raised to 1. 999999 is the
    // last that fits; a seventh digit, a sign or a trailing letter is refused.
    for (const SCase& c : {SCase{"42", true, "/audit/D/000042.log"}, SCase{"0", true, "/audit/D/000001.log"},
                           SCase{"999999", true, "/audit/D/999999.log"}, SCase{"1000000", false, ""},
                           SCase{"-3", false, ""}, SCase{"4x", false, ""}}) {
        CPeer peer(m_Folder, std::string("{\"ZOVM_CFRAPP__NextLogFileName\": {\"hResult\": \"") + c.answer +
                                 "\", \"curTime\": \"12:00\"}}");
        ASSERT_TRUE(peer.Ready());
        Target(peer);
        // Cleared for each case, so that a refused answer is compared with an empty path and not
        // with the path of the case before.
        path = CStr();
        EXPECT_EQ(CUsrLogon::NextLogFileName(CStr(u"halden"), path), c.ok) << c.answer;
        EXPECT_EQ(path.ToUtf8(), c.path) << c.answer;
    }
    CPeer peer(m_Folder, "{\"ZOVM_CFRAPP__NextLogFileName\": {\"hResult\": \"7\"}}");
    Target(peer);
    // The peer still offers a valid number, 7, so the failure comes from the empty directory
    // alone.
    Setting(u"SystemLogDirectoryInfo", u"Directory", "");
    EXPECT_FALSE(CUsrLogon::NextLogFileName(CStr(u"halden"), path));
}

TEST_F(UsrLogonTest, LockQuery)
{
    // The query answers "locked" whenever it cannot learn otherwise: without a partner, without
    // the key in the answer, and after the peer has gone. In this test only an explicit "0"
    // unlocks. Each block ends its peer before the next one starts.
    EXPECT_TRUE(CUsrLogon::IsAppLocked());   // no partner
    {
        CPeer peer(m_Folder, "{\"ZOVM_CFRAPP__IsAppLocked\": {\"AppLocked\": \"0\"}}");
        ASSERT_TRUE(peer.Ready());
        Target(peer);
        EXPECT_FALSE(CUsrLogon::IsAppLocked());
    }
    {
        CPeer peer(m_Folder, "{\"ZOVM_CFRAPP__IsAppLocked\": {\"AppLocked\": \"1\"}}");
        Target(peer);
        EXPECT_TRUE(CUsrLogon::IsAppLocked());
    }
    {
        CPeer peer(m_Folder, "{\"ZOVM_CFRAPP__IsAppLocked\": {}}");   // an answer without the key
        Target(peer);
        EXPECT_TRUE(CUsrLogon::IsAppLocked());
    }
    // A partner that is gone: locked.
    EXPECT_TRUE(CUsrLogon::IsAppLocked());
}

TEST_F(UsrLogonTest, PartnerOfAnotherAccountIsRefused)
{
    // This peer would answer "not locked", so each "locked" below shows that the partner was
    // refused and not that it said so.
    CPeer peer(m_Folder, "{\"ZOVM_CFRAPP__IsAppLocked\": {\"AppLocked\": \"0\"}}");
    ASSERT_TRUE(peer.Ready());
    CUsrLogon::SetTarget(peer.Socket(), CStr(u"daemon"));
    EXPECT_TRUE(CUsrLogon::IsAppLocked());
    // An empty account name must not mean that any owner will do.
    CUsrLogon::SetTarget(peer.Socket(), CStr());
    EXPECT_TRUE(CUsrLogon::IsAppLocked());
    // A plain file in the socket's place.
    std::ofstream(m_Folder / "plain") << "x";
    CUsrLogon::SetTarget(CStr::FromUtf8((m_Folder / "plain").string()), CStr::FromUtf8(Me()));
    EXPECT_TRUE(CUsrLogon::IsAppLocked());
    // The peer logs the requests it gets, so an empty log shows that the owner was checked before
    // anything was sent.
    EXPECT_EQ(peer.Log(), "");
}

TEST_F(UsrLogonTest, UnansweredExchangeTimesOut)
{
    // The null stands for a request that the peer leaves unanswered, as opposed to an empty
    // answer.
    CPeer peer(m_Folder, "{\"ZOVM_CFRAPP__IsAppLocked\": null}");
    Target(peer);
    static int s_nPumped = 0;
    // The counter is static so that the lambda can use it without a capture. It therefore survives
    // a repeated run of the test and has to be reset.
    s_nPumped = 0;
    NUsrLogon::SetWaitPump([] { ++s_nPumped; });
    CAnswer answer;
    EXPECT_FALSE(CUsrLogon::Exchange(kIsAppLocked, {}, 300, answer));
    // TearDown of this fixture does not remove the pump, so it has to be done here.
    NUsrLogon::SetWaitPump(nullptr);
    EXPECT_GT(s_nPumped, 0);   // the windows painted while it waited
}

TEST_F(UsrLogonTest, RightsLevels)
{
    struct SCase {
        const char* rights;
        int nMode;
        bool ok;
        int nLevel;
    };
    // 16 gives level 1, and 272, which is 16 plus 256, gives level 0. Rights of 0 refuse the
    // logon, except in mode -1, where it succeeds and the level stays at -1.
    for (const SCase& c : {SCase{"272", 0, true, 0}, SCase{"16", 0, true, 1}, SCase{"0", 0, false, -1},
                           SCase{"0", -1, true, -1}}) {
        CPeer peer(m_Folder, std::string("{\"ZOVM_CFRAPP__InitLogon\": {\"hResult\": \"1\", \"UserID\": \"u1\"},"
                                         "\"ZOVM_CFRAPP__CheckUserInfo\": {\"hResult\": \"1\", \"UserName\": \"Dana\","
                                         " \"UserRights\": \"") +
                                 c.rights + "\"}}");
        ASSERT_TRUE(peer.Ready());
        Target(peer);
        int nMode = c.nMode;
        // No case expects 5, so the level compared below must have been written by Logon.
        int nLevel = 5;
        CStr strId, strName, strMessage;
        EXPECT_EQ(Logon(nMode, nLevel, strId, strName, strMessage), c.ok) << c.rights;
        EXPECT_EQ(nLevel, c.nLevel) << c.rights;
        // The name is handed back even in the case where the rights refuse the logon.
        EXPECT_EQ(strName.ToUtf8(), "Dana");
        // Mode -1 is what the utility is told as IsAdminUtil; mode 0 sends the flag as "0".
        EXPECT_NE(peer.Log().find(c.nMode == -1 ? "\"IsAdminUtil\": \"1\"" : "\"IsAdminUtil\": \"0\""),
                  std::string::npos);
    }
}

TEST_F(UsrLogonTest, FailedCredentialsKeepTheDialogOpenUnlessLocked)
{
    {
        // A list is used up one answer per request: the first press is refused and the second
        // accepted.
        CPeer peer(m_Folder, "{\"ZOVM_CFRAPP__InitLogon\": {\"hResult\": \"1\"},"
                             "\"ZOVM_CFRAPP__CheckUserInfo\": [{\"hResult\": \"0\", \"szError\": \"Wrong password\"},"
                             " {\"hResult\": \"1\", \"UserRights\": \"16\"}]}");
        Target(peer);
        int nMode = 0, nLevel = 0;
        CStr strId, strName, strMessage;
        EXPECT_TRUE(Logon(nMode, nLevel, strId, strName, strMessage));
        EXPECT_EQ(m_Script.nOkPresses, 2);   // the first answer kept the dialog open
        EXPECT_EQ(m_Script.ui.errors, std::vector<std::string>{"Wrong password"});
    }
    // Clears the press count and the errors of the first half, which would otherwise add to the
    // figures checked below.
    m_Script = SRunnerScript();
    {
        // The refused answer carries rights of 272 on purpose: they must not let the user in.
        CPeer peer(m_Folder, "{\"ZOVM_CFRAPP__InitLogon\": {\"hResult\": \"1\"},"
                             "\"ZOVM_CFRAPP__CheckUserInfo\": {\"hResult\": \"0\", \"szError\": \"Locked out\","
                             " \"AppLocked\": \"1\", \"UserRights\": \"272\"}}");
        Target(peer);
        int nMode = 0, nLevel = 0;
        CStr strId, strName, strMessage;
        EXPECT_FALSE(Logon(nMode, nLevel, strId, strName, strMessage));
        EXPECT_EQ(m_Script.nOkPresses, 1);   // closed at once
        EXPECT_EQ(m_Script.ui.errors, std::vector<std::string>{"Locked out"});
    }
}

TEST_F(UsrLogonTest, LogonStartFailures)
{
    {
        CPeer peer(m_Folder, "{\"ZOVM_CFRAPP__InitLogon\": {\"hResult\": \"0\", \"szError\": \"Utility busy\"}}");
        Target(peer);
        // The queue belongs to the process and may hold lines of earlier tests, so the growth is
        // checked and not the size.
        const std::size_t before = GetLogger()->GetQueue().size();
        int nMode = 0, nLevel = 0;
        CStr strId, strName, strMessage;
        EXPECT_FALSE(Logon(nMode, nLevel, strId, strName, strMessage));
        EXPECT_EQ(strMessage.ToUtf8(), "Utility busy");
        ASSERT_EQ(GetLogger()->GetQueue().size(), before + 1);
        EXPECT_EQ(GetLogger()->GetQueue().back().ToUtf8(), "Utility busy");
        EXPECT_EQ(m_Script.nDialogMode, -9);   // no dialog
    }
    CUsrLogon::ClearTarget();
    int nMode = 0, nLevel = 0;
    CStr strId, strName, strMessage;
    EXPECT_FALSE(Logon(nMode, nLevel, strId, strName, strMessage));   // no partner
    EXPECT_EQ(m_Script.nDialogMode, -9);
}

TEST_F(UsrLogonTest, MustMatchOSUserShowsTheUtilitysId)
{
    Setting(u"Configuration", u"MustMatchOSUser", "1");
    CPeer peer(m_Folder, "{\"ZOVM_CFRAPP__InitLogon\": {\"hResult\": \"1\", \"UserID\": \"osuser7\"},"
                         "\"ZOVM_CFRAPP__CheckUserInfo\": {\"hResult\": \"1\", \"UserRights\": \"16\"}}");
    Target(peer);
    int nMode = 0, nLevel = 0;
    CStr strId, strName, strMessage;
    EXPECT_TRUE(Logon(nMode, nLevel, strId, strName, strMessage));
    EXPECT_EQ(m_Script.shownUserId, "osuser7");
    // The mode the dialog sees is not the caller's: a first logon, mode 0, becomes 1 because the
    // setting fixes the user id.
    EXPECT_EQ(m_Script.nDialogMode, 1);
    EXPECT_EQ(strId.ToUtf8(), "osuser7");
    // Re-logon of the current user: mode 3 (the re-logon flag), and still
    // the utility's id.
    int nRelogon = 1;
    // Differs from the utility's id on purpose, so that the shown id tells which of the two won.
    strId = CStr(u"current");
    EXPECT_TRUE(CUsrLogon::Logon(CStr(u"halden"), nLevel, strName, strId, strMessage, nRelogon, true, nullptr));
    EXPECT_EQ(m_Script.shownUserId, "osuser7");
    EXPECT_EQ(m_Script.nDialogMode, 3);
    EXPECT_EQ(nRelogon, 0);   // the log-out flag
    // Without the setting the caller's id stands.
    Setting(u"Configuration", u"MustMatchOSUser", "0");
    nRelogon = 1;
    strId = CStr(u"current");
    // With the setting off and the flag before the last argument false, the same caller's mode 1
    // reaches the dialog as 2 instead of 3.
    EXPECT_TRUE(CUsrLogon::Logon(CStr(u"halden"), nLevel, strName, strId, strMessage, nRelogon, false, nullptr));
    EXPECT_EQ(m_Script.shownUserId, "current");
    EXPECT_EQ(m_Script.nDialogMode, 2);
}

TEST_F(UsrLogonTest, DemandedChangeAnsweredNoLogsOn)
{
    CPeer peer(m_Folder, "{\"ZOVM_CFRAPP__InitLogon\": {\"hResult\": \"1\"},"
                         "\"ZOVM_CFRAPP__CheckUserInfo\": {\"hResult\": \"1\", \"UserRights\": \"16\","
                         " \"ChangePasswordFlag\": \"1\", \"MustChangeFlag\": \"0\", \"szError\": \"Change it?\"},"
                         "\"ZOVM_CFRAPP__SetNewPassword\": {\"hResult\": \"1\", \"szError\": \" Changed.\"}}");
    Target(peer);
    int nMode = 0, nLevel = 0;
    CStr strId, strName, strMessage;
    m_Script.ui.bYes = false;
    EXPECT_TRUE(Logon(nMode, nLevel, strId, strName, strMessage));
    // With MustChangeFlag "0" the utility's text is put as a question, and a No still logs the
    // user on with the old password.
    EXPECT_EQ(m_Script.ui.questions, std::vector<std::string>{"Change it?"});
    EXPECT_TRUE(m_Script.ui.setPasswordFor.empty());
    EXPECT_EQ(peer.Log().find("SetNewPassword"), std::string::npos);
    // Answered Yes: the new password goes to the utility.
    m_Script.ui = CTestUI();
    m_Script.ui.bYes = true;
    EXPECT_TRUE(Logon(nMode, nLevel, strId, strName, strMessage));
    EXPECT_EQ(m_Script.ui.setPasswordFor, std::vector<std::string>{"dana"});
    // The text of the check and that of the change are simply joined; the space between them
    // belongs to the second answer.
    EXPECT_EQ(strMessage.ToUtf8(), "Change it? Changed.");
}

TEST_F(UsrLogonTest, PasswordsTravelOnlyThroughTheSocket)
{
    // Sends anything the logon writes to its log directory into the folder that is searched below.
    Setting(u"SystemLogDirectoryInfo", u"Directory", m_Folder.string());
    CPeer peer(m_Folder, "{\"ZOVM_CFRAPP__InitLogon\": {\"hResult\": \"1\"},"
                         "\"ZOVM_CFRAPP__CheckUserInfo\": {\"hResult\": \"1\", \"UserRights\": \"16\","
                         " \"ChangePasswordFlag\": \"1\", \"MustChangeFlag\": \"1\", \"szError\": \"Must change\"},"
                         "\"ZOVM_CFRAPP__SetNewPassword\": {\"hResult\": \"1\"}}");
    Target(peer);
    // An unusual word, so that a hit in a file cannot be a coincidence.
    m_Script.password = "Sekr1t-Logon";
    int nMode = 0, nLevel = 0;
    CStr strId, strName, strMessage;
    EXPECT_TRUE(Logon(nMode, nLevel, strId, strName, strMessage));
    EXPECT_EQ(m_Script.ui.errors, std::vector<std::string>{"Must change"});   // compulsory: told, then asked
    // The utility got both passwords (the peer logs their SHA-256).
    const std::string log = peer.Log();
    // Without these checks the search below would also pass if no password had been sent at all.
    EXPECT_NE(log.find("\"UserPass\": \"sha256:"), std::string::npos);
    EXPECT_NE(log.find("\"UserPass1\": \"sha256:"), std::string::npos);
    EXPECT_NE(log.find("\"UserID\": \"dana\""), std::string::npos);
    // No file of the folder holds a password.
    for (const auto& entry : fs::recursive_directory_iterator(m_Folder)) {
        // Skips the peer's socket, which lies in the same folder while the peer runs and cannot be
        // read as a file.
        if (!entry.is_regular_file())
            continue;
        const std::string bytes = ReadAll(entry.path());
        EXPECT_EQ(bytes.find("Sekr1t-Logon"), std::string::npos) << entry.path();
        // This is the password that CTestUI::RunSetPassword sends; if it changes there, it must
        // change here too, or the check no longer finds anything.
        EXPECT_EQ(bytes.find("N3w-pass"), std::string::npos) << entry.path();
    }
}

} // namespace
