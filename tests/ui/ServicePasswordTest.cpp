// The service-mode password prompt: only the access code opens the service
// mode; a wrong code empties the entry and keeps the prompt open; option
// keys 4 and 5 let it pass without asking.
#include "FieldsTest.h"

#include <sodium.h>

#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "core/PasswordHash.h"
#include "platform/ui/TestHooks.h"
#include "ui/ServicePassword.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVTextEditField.h"

using namespace fieldtest;

namespace {

// Drives the modal prompt from a callback registered beforehand, because ServiceModePasswordPrompt
// does not return until its dialog closes. The fixture puts a test hash and a cheap hashing cost
// into shared state before each test, and resets both afterwards together with the option keys.
// The tests then check the return value: 1 when the prompt lets the user through, 0 when it is
// cancelled.
class ServicePasswordTest : public FieldsTest {
protected:
    void SetUp() override
    {
        FieldsTest::SetUp();
        // Comes before MakeHash, so that the hash is made at libsodium's minimum cost and the
        // tests stay quick.
        NPasswordHash::SetCostForTest(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
        CStr hash;
        ASSERT_TRUE(NPasswordHash::MakeHash(CStr(u"abc.def"), hash));
        NPasswordHash::SetServiceCodeHashForTest(hash);
    }
    void TearDown() override
    {
        NPasswordHash::SetServiceCodeHashForTest(CStr());
        NPasswordHash::SetCostForTest(0, 0);
        // A key left set would let the next test's prompt pass without opening its dialog.
        ClearOptionKey(kServicePromptSkipKeyA);
        ClearOptionKey(kServicePromptSkipKeyB);
        FieldsTest::TearDown();
    }
};

TEST_F(ServicePasswordTest, OnlyTheAccessCodeIsAccepted)
{
    const std::size_t before = GetLogger()->GetQueue().size();
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        auto& d = static_cast<CTestPasswordDlg&>(dlg);
        EXPECT_EQ(CStr(d.GetWindowText()), CStr(u"Halden"));
        // An empty entry is not accepted.
        ASSERT_NE(d.GetOKField(), nullptr);
        platform::test::ClickControl(&d, IDOK);
        EXPECT_TRUE(::IsWindow(d.GetSafeHwnd()));
        // Differs from the right code only in the case of the last letter.
        EXPECT_TRUE(platform::test::TypeText(&d, 1014, u"abc.deF"));
        EXPECT_TRUE(d.GetOKField()->IsEnabled());
        // Counted after the empty attempt, so the one new entry expected below belongs to the
        // wrong code alone.
        const std::size_t beforeWrong = GetLogger()->GetQueue().size();
        platform::test::ClickControl(&d, IDOK);
        EXPECT_TRUE(::IsWindow(d.GetSafeHwnd()));
        EXPECT_EQ(CStr(d.GetDlgItemText(1014)), CStr());   // emptied for another try
        EXPECT_EQ(GetLogger()->GetQueue().size(), beforeWrong + 1);
        EXPECT_EQ(GetLogger()->GetQueue().back(), CStr(4313u));
        EXPECT_GE(beforeWrong, before);
        EXPECT_TRUE(platform::test::TypeText(&d, 1014, u"abc.def"));
        EXPECT_TRUE(platform::test::ClickControl(&d, IDOK));
    });
    EXPECT_EQ(ServiceModePasswordPrompt(Top(), CStr(u"Halden"), CStr(u"ALL")), 1);
}

TEST_F(ServicePasswordTest, CancelRefuses)
{
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDCANCEL));
    });
    EXPECT_EQ(ServiceModePasswordPrompt(Top(), CStr(u"Halden"), CStr(u"ALL")), 0);
}

TEST_F(ServicePasswordTest, OptionKeysFourAndFivePassWithoutAsking)
{
    for (int key : {kServicePromptSkipKeyA, kServicePromptSkipKeyB}) {
        SetOptionKey(key);
        // With no callback waiting to answer a dialog, the 1 below has to come from the key.
        EXPECT_EQ(platform::test::PendingModalActions(), 0);
        EXPECT_EQ(ServiceModePasswordPrompt(Top(), CStr(u"Halden"), CStr(u"ALL")), 1);
        // Cleared inside the loop so that the second key is tested by itself.
        ClearOptionKey(key);
    }
}

} // namespace
